#include "trevix/geometry/vx2AT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "trevix/foundation/memoryFile.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxLcsOps.h"
#include "expectRaises.h"

namespace trevix {
namespace {

using testing::fileOf;
using testing::streamed;

bool bitwiseEqual(const TM33& a, const TM33& b) { return std::memcmp(&a, &b, sizeof(TM33)) == 0; }

void expectNearRel(double a, double b, const char* what) {
    EXPECT_LE(std::fabs(a - b), 1e-9 * std::fmax(1, std::fmax(std::fabs(a), std::fabs(b)))) << what;
}

// ---- what each operation does to a point, written out geometrically

TcoP aboutCentre(const TcoP& p, const TcoP& c, double a, double b, double d, double e) {
    const double x = p.x - c.x, y = p.y - c.y;
    return TcoP{c.x + a * x + b * y, c.y + d * x + e * y};
}

TcoP opOnPoint(const T2atOp& op, const TcoP& p) {
    if (auto* m = dynamic_cast<const T2atMatrix*>(&op)) {
        const TM33& k = m->matrix;
        return TcoP{k.m11 * p.x + k.m12 * p.y + k.m13, k.m21 * p.x + k.m22 * p.y + k.m23};
    }
    if (auto* t = dynamic_cast<const T2atTranslate*>(&op)) return TcoP{p.x + t->dx, p.y + t->dy};
    if (auto* s = dynamic_cast<const T2atScale*>(&op)) return aboutCentre(p, s->centre, s->sx, 0, 0, s->sy);
    if (auto* r = dynamic_cast<const T2atRotate*>(&op)) {
        const double c = std::cos(r->angle), s = std::sin(r->angle);
        return aboutCentre(p, r->centre, c, -s, s, c);
    }
    if (auto* k = dynamic_cast<const T2atSkewX*>(&op)) return aboutCentre(p, k->centre, 1, std::tan(k->angle), 0, 1);
    if (auto* k = dynamic_cast<const T2atSkewY*>(&op)) return aboutCentre(p, k->centre, 1, 0, std::tan(k->angle), 1);
    if (auto* f = dynamic_cast<const T2atReflectAL*>(&op)) {
        const double c = std::cos(f->angle), s = std::sin(f->angle);
        return aboutCentre(p, f->centreMode != 0 ? f->centre : TcoP{}, c, s, s, -c);
    }
    if (auto* st = dynamic_cast<const T2atStretch*>(&op))
        return aboutCentre(p, st->centreMode != 0 ? st->centre : TcoP{}, st->m11, st->m12, st->m12, st->m22);
    ADD_FAILURE() << "unknown operation";
    return p;
}

// What an owner does before applying its list: its centre goes into the operations centred on it.
void writeOwnerCentre(TLcsOps& ops, const TcoP& c) {
    for (int32_t i = 0; i < ops.count(); ++i)
        if (auto* cp = dynamic_cast<T2atCpOp*>(ops.op(i)); cp && cp->centreMode == 1) cp->centre = c;
}

// A random chain with every kind of operation, centred on the origin, on the owner or on a point.
void randomChain(std::mt19937& rng, TLcsOps& ops, int n) {
    std::uniform_real_distribution<double> coord(-200, 200), factor(0.5, 2), angle(-3, 3), skew(-0.6, 0.6);
    std::uniform_int_distribution<int> kind(0, 7), mode(0, 2);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<T2atOp> op;
        switch (kind(rng)) {
            case 0: {
                TM33 m;
                m.m11 = factor(rng), m.m12 = skew(rng), m.m13 = coord(rng);
                m.m21 = skew(rng), m.m22 = factor(rng), m.m23 = coord(rng);
                op = std::make_unique<T2atMatrix>(m);
                break;
            }
            case 1: op = std::make_unique<T2atTranslate>(coord(rng), coord(rng)); break;
            case 2: op = std::make_unique<T2atScale>(0, factor(rng), -factor(rng)); break;
            case 3: op = std::make_unique<T2atRotate>(0, angle(rng)); break;
            case 4: op = std::make_unique<T2atSkewX>(0, skew(rng)); break;
            case 5: op = std::make_unique<T2atSkewY>(0, skew(rng)); break;
            case 6: {
                auto r = std::make_unique<T2atReflectAL>(0, angle(rng));
                r->reflectMode = 2;
                op = std::move(r);
                break;
            }
            default: {
                const double a = factor(rng), d = factor(rng);
                op = std::make_unique<T2atStretch>(0, a, d, 0.4 * std::sqrt(a * d) * skew(rng));
            }
        }
        op->flags = static_cast<uint8_t>(i);
        if (auto* cp = dynamic_cast<T2atCpOp*>(op.get())) {
            const int m = mode(rng);
            if (m != 0) cp->setCentre(static_cast<uint8_t>(m), TcoP{coord(rng), coord(rng)});
        }
        ops.add(op.release());
    }
}

T2AT applied(const TLcsOps& ops) {
    T2AT t;
    for (int32_t i = 0; i < ops.count(); ++i) t.applyOp(*ops.op(i));
    return t;
}

// Operation lists apply in list order (a later operation acts first on a point), invert,
// decompose and stream back to the same list.
TEST(TransformChains, ApplyInvertDecomposeAndStreamBack) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-500, 500);
    for (int round = 0; round < 200; ++round) {
        TLcsOps ops(2, 0);
        randomChain(rng, ops, 1 + round % 9);
        const TcoP owner{coord(rng), coord(rng)};
        writeOwnerCentre(ops, owner);
        const T2AT t = applied(ops);

        for (int k = 0; k < 5; ++k) {
            const TcoP p{coord(rng), coord(rng)};
            TcoP q = p;
            for (int32_t i = ops.count() - 1; i >= 0; --i) q = opOnPoint(*ops.op(i), q);
            double x, y;
            t.transformXY(p.x, p.y, x, y);
            expectNearRel(x, q.x, "x");
            expectNearRel(y, q.y, "y");
            // And back through the inverse.
            double bx, by;
            t.inverseTransformXY(x, y, bx, by);
            EXPECT_NEAR(bx, p.x, 1e-7 * std::fmax(1, std::fabs(p.x)));
            EXPECT_NEAR(by, p.y, 1e-7 * std::fmax(1, std::fabs(p.y)));
        }

        // Decomposed into rotation or reflection and a stretch, the linear part comes back.
        const TM33& m = t.matrix;
        bool isReflection = false;
        double angle = 0, sx = 0, sy = 0, skew = 0;
        ASSERT_TRUE(T2AT::decomposeMatrix(m.m11, m.m12, m.m21, m.m22, isReflection, angle, sx, sy, skew));
        EXPECT_EQ(isReflection, t.isMirrored());
        EXPECT_GE(angle, 0);
        EXPECT_LT(angle, 2 * M_PI);
        T2AT rebuilt;
        if (isReflection)
            rebuilt.reflect(angle);
        else
            rebuilt.rotate(angle);
        TM33 s;
        s.m11 = sx, s.m12 = skew, s.m21 = skew, s.m22 = sy;
        rebuilt.concat(s);
        expectNearRel(rebuilt.matrix.m11, m.m11, "m11");
        expectNearRel(rebuilt.matrix.m12, m.m12, "m12");
        expectNearRel(rebuilt.matrix.m21, m.m21, "m21");
        expectNearRel(rebuilt.matrix.m22, m.m22, "m22");

        // Streamed and read back: the same bytes again and bitwise the same transform.
        const std::vector<uint8_t> bytes = streamed(ops);
        TLcsOps back;
        auto f = fileOf(bytes);
        back.readFrom(*f);
        EXPECT_EQ(f->position(), static_cast<int64_t>(bytes.size()));
        ASSERT_EQ(back.count(), ops.count());
        EXPECT_EQ(back.option1, 2);
        EXPECT_EQ(streamed(back), bytes);
        writeOwnerCentre(back, owner);
        for (int32_t i = 0; i < ops.count(); ++i) EXPECT_EQ(back.op(i)->classId(), ops.op(i)->classId());
        EXPECT_TRUE(bitwiseEqual(applied(back).matrix, t.matrix));

        // Mirroring the list is the chain seen through the flip y -> h - y.
        const double h = coord(rng);
        TLcsOps mirrored;
        ops.copyTo(mirrored);
        mirrored.mirrorY(h);
        T2AT expected;
        expected.flipY(h);
        expected.concat(t.matrix);
        expected.flipY(h);
        const TM33& a = applied(mirrored).matrix;
        for (const auto& [u, v] : {std::pair{a.m11, expected.matrix.m11},
                                   {a.m12, expected.matrix.m12},
                                   {a.m13, expected.matrix.m13},
                                   {a.m21, expected.matrix.m21},
                                   {a.m22, expected.matrix.m22},
                                   {a.m23, expected.matrix.m23}})
            EXPECT_NEAR(u, v, 1e-9 * std::fmax(1, std::fmax(std::fabs(u), std::fabs(h))));
    }
}

TEST(TransformChains, ConcatenationOrderAndExactCases) {
    T2AT t;
    t.translate(5, 0);
    t.rotate(M_PI / 2);
    double x, y;
    t.transformXY(1, 0, x, y);
    EXPECT_NEAR(x, 5, 1e-15);
    EXPECT_NEAR(y, 1, 1e-15);

    T2AT s;
    s.scale(2, 3);
    const TM33 before = s.matrix;
    s.rotate(6.283185307179586);
    s.rotate(0);
    s.rotateAt(4, 5, 0);
    EXPECT_TRUE(bitwiseEqual(s.matrix, before));
    s.rotate(4 * M_PI);
    EXPECT_FALSE(bitwiseEqual(s.matrix, before));

    T2AT f;
    f.flipY(10);
    f.transformXY(3, 2, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 8);
    f.setIdentity();
    f.flipX(10);
    f.transformXY(3, 2, x, y);
    EXPECT_EQ(x, 7);

    T2AT r;
    r.mapRect(makeCoRect(0, 10, 10, 0), makeCoRect(100, 300, 200, 100));
    r.transformXY(10, 0, x, y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    const TM33 mapped = r.matrix;
    r.mapRect(makeCoRect(0, 10, 0, 0), makeCoRect(0, 1, 1, 0));  // no width: nothing
    EXPECT_TRUE(bitwiseEqual(r.matrix, mapped));
    T2AT u;
    u.mapRectUniform(makeCoRect(0, 10, 20, 0), makeCoRect(100, 300, 400, 100));
    u.transformXY(0, 10, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 300);
    EXPECT_TRUE(u.isUniformScale());
}

TEST(TransformChains, InverseAndFixedPoint) {
    T2AT t;
    t.matrix.m11 = 2, t.matrix.m12 = 1, t.matrix.m21 = 1, t.matrix.m22 = 1;  // determinant 1
    t.matrix.m13 = 3;
    TM33 m;
    ASSERT_TRUE(t.inverse(m));
    EXPECT_EQ(m.m11, 1);
    EXPECT_EQ(m.m12, -1);
    EXPECT_EQ(m.m22, 2);
    EXPECT_EQ(m.m13, -3);

    T2AT singular;
    singular.matrix.m11 = 5e-8;
    TM33 adj;
    adj.m31 = 7;
    EXPECT_FALSE(singular.inverse(adj));
    EXPECT_EQ(adj.m31, 7);  // the third row is not written
    EXPECT_EQ(adj.m22, 5e-8);

    T2AT id;
    int32_t i11, i12, i13, i21, i22, i23;
    id.inverseFixed12(i11, i12, i13, i21, i22, i23);
    EXPECT_EQ(i11, 4096);
    EXPECT_EQ(i12, 0);
    EXPECT_EQ(i13, 0);
    EXPECT_EQ(i21, 0);
    EXPECT_EQ(i22, 4096);
    EXPECT_EQ(i23, 0);
    T2AT tiny;
    tiny.scale(1e-3, 1e-3);  // an inverse beyond 12-bit fixed point is held at the range's end
    tiny.translate(1e9, 0);
    tiny.inverseFixed12(i11, i12, i13, i21, i22, i23);
    EXPECT_EQ(i11, 4096000);
    EXPECT_EQ(i13, INT32_MIN);

    T2AT a;
    a.scale(2, 2);
    a.translate(10, 20);
    std::unique_ptr<T2AT> rel = a.relativeTo(a.matrix);
    EXPECT_TRUE(rel->isIdentity());
}

TEST(TransformChains, DecompositionCasesAndScaleFactors) {
    bool refl = true;
    double angle = -1, sx = 0, sy = 0, skew = 1;
    ASSERT_TRUE(T2AT::decomposeMatrix(0, -2, 2, 0, refl, angle, sx, sy, skew));
    EXPECT_FALSE(refl);
    EXPECT_DOUBLE_EQ(angle, M_PI / 2);
    EXPECT_DOUBLE_EQ(sx, 2);
    EXPECT_DOUBLE_EQ(sy, 2);
    EXPECT_EQ(skew, 0);
    ASSERT_TRUE(T2AT::decomposeMatrix(1, 0, 0, -1, refl, angle, sx, sy, skew));
    EXPECT_TRUE(refl);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(skew, 0);
    angle = 9;
    EXPECT_FALSE(T2AT::decomposeMatrix(1, 2, 2, 4, refl, angle, sx, sy, skew));
    EXPECT_EQ(angle, 9);

    T2AT zero;
    zero.matrix.m11 = zero.matrix.m22 = 0;
    zero.scaleFactors(sx, sy);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(zero.rotationAngle(), 0);
    T2AT hair;  // turned a hair clockwise: still no turn, not a whole one
    hair.matrix.m12 = 1e-17;
    hair.matrix.m21 = -1e-17;
    EXPECT_EQ(hair.rotationAngle(), 0);

    T2AT t;
    t.rotate(0.5);
    t.scale(3, 2);
    t.scaleFactors(sx, sy);
    EXPECT_NEAR(sx, 3, 1e-12);
    EXPECT_NEAR(sy, 2, 1e-12);
    EXPECT_NEAR(t.maxScale(), 3, 1e-12);
    EXPECT_NEAR(t.scaleLength(10), 25, 1e-12);
    EXPECT_NEAR(t.rotationAngle(), 0.5, 1e-12);
    EXPECT_TRUE(t.isRotatedOblique());
    EXPECT_FALSE(t.isSimilarity());

    EXPECT_TRUE(isStretchMatrix(2, 0.5, 0.5, 1));
    EXPECT_FALSE(isStretchMatrix(2, 0.5, 0.4, 1));
    EXPECT_FALSE(isStretchMatrix(-2, 0, 0, -1));
}

// The DIB canvas takes a pen's width through an axis scale without the general form's square
// root: the mean scale must come to the mean of the two scales to the last bit.
TEST(TransformChains, MeanScaleOfAnAxisScaleIsTheMeanOfItsScalesExactly) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-120, 120), mantissa(1, 10);
    for (int i = 0; i < 20000; ++i) {
        T2AT t;
        t.matrix.m11 = mantissa(random) * std::pow(10.0, exponent(random) / 4);
        t.matrix.m22 = i % 3 == 0 ? t.matrix.m11 : mantissa(random) * std::pow(10.0, exponent(random) / 4);
        ASSERT_EQ(t.meanScale(), (t.matrix.m11 + t.matrix.m22) / 2) << t.matrix.m11 << " " << t.matrix.m22;
    }
}

TEST(TransformChains, Predicates) {
    struct Case {
        const char* what;
        double m11, m12, m21, m22;
        bool rotated, oblique, notHalf, flipped, mirrored, uniform, similar;
    };
    const double c = std::cos(M_PI / 2), s = std::sin(M_PI / 2);
    const Case cases[] = {
        {"identity", 1, 0, 0, 1, false, false, false, false, false, true, true},
        {"half turn", -1, 0, 0, -1, true, false, false, true, false, false, true},
        {"quarter turn", c, -s, s, c, true, false, true, true, false, false, true},
        {"mirror in y", -1, 0, 0, 1, true, false, false, true, true, false, false},
        {"stretched", 2, 0, 0, 3, false, false, false, false, false, false, false},
        {"tiny turn", std::cos(1e-9), -std::sin(1e-9), std::sin(1e-9), std::cos(1e-9), false, false, false, false,
         false, false, true},
    };
    for (const Case& k : cases) {
        T2AT t;
        t.matrix.m11 = k.m11, t.matrix.m12 = k.m12, t.matrix.m21 = k.m21, t.matrix.m22 = k.m22;
        EXPECT_EQ(t.isRotated(), k.rotated) << k.what;
        EXPECT_EQ(t.isRotatedOblique(), k.oblique) << k.what;
        EXPECT_EQ(t.isRotatedNotHalfTurn(), k.notHalf) << k.what;
        EXPECT_EQ(t.isFlippedOrRotated(), k.flipped) << k.what;
        EXPECT_EQ(t.isMirrored(), k.mirrored) << k.what;
        EXPECT_EQ(t.isUniformScale(), k.uniform) << k.what;
        EXPECT_EQ(t.isSimilarity(), k.similar) << k.what;
    }
}

TEST(TransformChains, SaveStack) {
    T2AT t;
    t.translate(1, 2);
    t.push();
    t.scale(5, 5);
    t.pop();
    EXPECT_EQ(t.matrix.m11, 1);
    EXPECT_EQ(t.matrix.m13, 1);
    EXPECT_EQ(t.saveStack.capacity(), TM33List::growth);
    t.pop();  // unbalanced: identity
    EXPECT_TRUE(t.isIdentity());
    for (int i = 0; i <= TM33List::growth; ++i) t.push();
    EXPECT_EQ(t.saveStack.capacity(), 2 * TM33List::growth);
    t.reset();
    EXPECT_EQ(t.saveStack.capacity(), 0);
    EXPECT_EQ(t.saveStack.count(), 0);
}

TEST(OperationLists, StreamFormat) {
    TLcsOps empty(7, 9);
    EXPECT_EQ(streamed(empty), (std::vector<uint8_t>{0, 7, 9}));
    TLcsOps none;
    auto f = fileOf({0, 7, 9});
    none.readFrom(*f);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.option2, 9);

    // A rotation about the owner's centre stores no centre; about a point it does.
    TLcsOps ops;
    ops.add(new T2atRotate(1, 0.5));
    EXPECT_EQ(streamed(ops).size(), 1 + 1 + 1 + 1 + 8 + 2u);
    static_cast<T2atRotate*>(ops.op(0))->setCentre(2, TcoP{1, 2});
    EXPECT_EQ(streamed(ops).size(), 1 + 1 + 1 + 1 + 16 + 8 + 2u);

    // An unknown class id raises and keeps what was read; a record cut short is damaged data.
    std::vector<uint8_t> bytes = streamed(ops);
    bytes[0] = 2;
    bytes.insert(bytes.end() - 2, 8);
    TLcsOps partly;
    auto g = fileOf(bytes);
    expectRaises<TvxException>([&] { partly.readFrom(*g); }, "Unknown Class-ID");
    EXPECT_EQ(partly.count(), 1);
    const std::vector<uint8_t> whole = streamed(ops);
    for (size_t n = 1; n < whole.size(); ++n) {
        TLcsOps cut;
        auto h = fileOf(std::vector<uint8_t>(whole.begin(), whole.begin() + n));
        EXPECT_THROW(cut.readFrom(*h), TvxException) << n;
    }
    TLcsOps big;
    for (int i = 0; i < 256; ++i) big.add(new T2atTranslate(i, 0));
    EXPECT_THROW(streamed(big), TvxException);
}

TEST(OperationLists, OperationsAndListEdits) {
    T2atTranslate tr(3, 4);
    tr.mirrorY(100);
    EXPECT_EQ(tr.dy, -4);
    EXPECT_EQ(tr.dx, 3);

    T2atRotate rot(0, 0.5);
    rot.centre = TcoP{1, 3};
    rot.mirrorY(10);
    EXPECT_EQ(rot.centreMode, 2);
    EXPECT_EQ(rot.centre.y, 7);
    EXPECT_EQ(rot.angle, -0.5);
    T2atScale origin(2, 1, 1);
    origin.centre = TcoP{0, 10};
    origin.mirrorY(10);
    EXPECT_EQ(origin.centreMode, 0);

    EXPECT_EQ(T2atScale::createAt(TcoP{0, 0}, 2, 2)->centreMode, 0);
    EXPECT_EQ(T2atScale::createAt(TcoP{0, 1}, 2, 2)->centreMode, 2);
    EXPECT_EQ(T2atScale::createRatio(0, 10, 5, 20)->sx, 1);
    EXPECT_TRUE(T2atReflectAL().isEffective());
    EXPECT_FALSE(T2atRotate().isEffective());
    EXPECT_FALSE(T2atStretch().isEffective());
    EXPECT_FALSE(T2atMatrix().isEffective());

    T2atScale sc(0, 4, 2);
    double f = 0;
    ASSERT_TRUE(sc.extractScale(f));
    EXPECT_EQ(f, 4);
    EXPECT_EQ(sc.sx, 1);
    EXPECT_EQ(sc.sy, 0.5);
    EXPECT_FALSE(sc.extractScale(f));  // already at the target
    T2atStretch st(0, 2, 4, 1);
    ASSERT_TRUE(st.extractScaleTo(f, 2));
    EXPECT_EQ(f, 2);
    EXPECT_EQ(st.m12, 0.5);
    T2atMatrix sing;
    sing.matrix.m11 = 0;
    EXPECT_TRUE(sing.resetIfSingular());
    EXPECT_FALSE(sing.isEffective());

    T2atReflectAL refl(0, 2);
    for (const auto& [mode, expected] : {std::pair{0, 2.0}, {1, 2 - M_PI}, {2, 1.0}, {9, 2.0}}) {
        refl.reflectMode = static_cast<uint8_t>(mode);
        EXPECT_DOUBLE_EQ(refl.effectiveAngle(), expected);
    }

    TLcsOps a(2, 0), b;
    a.add(new T2atReflectAL(1, 1.5));
    a.add(new T2atStretch(1, 2, 3, 0.25));
    a.add(new T2atRotate(1, 0.7));
    bool isReflection = false;
    uint8_t reflectMode = 9;
    double angle = 0, sx = 0, sy = 0, skew = 0;
    a.getParams(isReflection, reflectMode, angle, sx, sy, skew);
    EXPECT_TRUE(isReflection);
    EXPECT_EQ(reflectMode, 0);
    EXPECT_EQ(angle, 1.5);  // the rotation is the third: not looked at
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(skew, 0.25);

    a.resolveCentre(TcoP{5, 6});
    EXPECT_EQ(static_cast<T2atCpOp*>(a.op(2))->centreMode, 2);
    EXPECT_EQ(static_cast<T2atCpOp*>(a.op(2))->centre.y, 6);

    b.add(new T2atTranslate(1, 1));
    b.prependClonesOf(b);
    b.appendClonesOf(a);
    b.prependClonesOf(a);
    ASSERT_EQ(b.count(), 8);
    EXPECT_EQ(b.op(0)->classId(), 6);
    EXPECT_EQ(b.op(2)->classId(), 3);
    EXPECT_EQ(b.op(3)->classId(), 1);
    EXPECT_EQ(b.op(5)->classId(), 6);
    EXPECT_NE(b.op(0), a.op(0));
    a.copyTo(b);
    EXPECT_EQ(b.count(), 3);
    EXPECT_EQ(b.option1, 2);
    EXPECT_TRUE(applied(a).sameMatrix(applied(b)));
}

}  // namespace
}  // namespace trevix
