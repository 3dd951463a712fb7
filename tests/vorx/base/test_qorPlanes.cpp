#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorPlanes.h"
#include "expectRaises.h"

using namespace vorx;

namespace {

void expectNear(const TVector3Single& a, const TVector3Single& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

// The reference ray-box test: the slab method, in long double, reporting the entry parameter
// (or the exit one from inside).
bool slabRayBox(const TBox3DDouble& box, const TVector3Double& o, const TVector3Double& d, long double& t) {
    long double lo = 0, hi = INFINITY;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (o[i] < box[0][i] || o[i] > box[1][i]) return false;
            continue;
        }
        long double t1 = (box[0][i] - (long double)o[i]) / d[i], t2 = (box[1][i] - (long double)o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    const bool inside = lo == 0;
    t = inside ? hi : lo;
    return std::isfinite(t);
}

}  // namespace

TEST(Planes, PlanesWithRaysSegmentsAndLines) {
    const TVector4Single z0{{0, 0, 1, 0}};
    TVector3Single hit;
    float t;
    ASSERT_TRUE(tryPlaneRayIntersectionWithDistance(z0, {{0, 0, 5}}, {{0, 0, -2}}, hit, t));
    EXPECT_EQ(hit, (TVector3Single{{0, 0, 0}}));
    EXPECT_EQ(t, 2.5f);
    EXPECT_FALSE(tryPlaneRayIntersection(z0, {{0, 0, 5}}, {{0, 0, 2}}, hit));  // behind
    EXPECT_FALSE(tryPlaneRayIntersection(z0, {{0, 0, 5}}, {{1, 0, 0}}, hit));  // parallel
    EXPECT_TRUE(tryPlaneLineIntersection(z0, {{0, 0, 5}}, {{0, 0, 2}}, hit));  // a line reaches back

    // A segment ends at t = 1 inclusive.
    EXPECT_TRUE(tryPlaneSegmentDirIntersection({{0, 0, 1, -1}}, {{0, 0, 0}}, {{0, 0, 1}}, hit, t));
    EXPECT_EQ(t, 1);
    EXPECT_FALSE(tryPlaneSegmentDirIntersection({{0, 0, 1, -1.0000001f}}, {{0, 0, 0}}, {{0, 0, 1}}, hit, t));

    EXPECT_TRUE(trySimplePlaneSegmentIntersection(0, 2, {{0, 0, 0}}, {{4, 4, 0}}, hit, t));
    EXPECT_EQ(hit, (TVector3Single{{2, 2, 0}}));
    EXPECT_FALSE(trySimplePlaneSegmentIntersection(0, 5, {{0, 0, 0}}, {{4, 4, 0}}, hit));
    EXPECT_FALSE(trySimplePlaneRayIntersection(1, 2, {{0, 0, 0}}, {{1, 0, 0}}, hit, t));

    expectNear(pointOnPlaneClosestToPoint({{0, 0, 2, -2}}, {{3, 4, 7}}), {{3, 4, 1}});
    expectNear(pointOnLineClosestToPoint({{0, 0, 0}}, {{2, 0, 0}}, {{5, 3, 0}}), {{5, 0, 0}});
    EXPECT_FLOAT_EQ(pointToLineDistanceSqr({{5, 3, 4}}, {{0, 0, 0}}, {{2, 0, 0}}), 25);
    EXPECT_TRUE(isPointOnSegmentLineWithinSegment({{1, 1, 1}}, {{2, 2, 2}}, {{0, 0, 0}}));
    EXPECT_TRUE(isPointOnSegmentLineWithinSegment({{2, 2, 2}}, {{2, 2, 2}}, {{0, 0, 0}}));
    EXPECT_FALSE(isPointOnSegmentLineWithinSegment({{3, 3, 3}}, {{2, 2, 2}}, {{0, 0, 0}}));
    EXPECT_TRUE(vectorsSameSideOfPlane({{1, 0, 1}}, {{1, 0, 0}}, {{0, 0, 1}}));  // on the plane counts
    EXPECT_FALSE(vectorsSameSideOfPlane({{1, 0, 1}}, {{1, 0, -1}}, {{0, 0, 1}}));

    TVector4Single plane = z0;
    planeMove(plane, {{0, 0, 3}});
    EXPECT_EQ(plane, (TVector4Single{{0, 0, 1, -3}}));
    // A transformed plane holds the transformed points of the original one.
    const TMatrix4Single m = translationMatrix({{1, 2, 3}}) * rotationMatrixRad(0.7f, {{1, 1, 0}});
    const TVector4Single moved = planeTransform({{1, 2, 3, -4}}, m);
    for (const TVector3Single& p : {TVector3Single{{4, 0, 0}}, TVector3Single{{0, 2, 0}}, TVector3Single{{1, 0, 1}}}) {
        const TVector3Single q = matrixMultPoint(m, p);
        EXPECT_NEAR(vector3Dot(q, {{moved[0], moved[1], moved[2]}}) + moved[3], 0, 1e-5);
    }
}

TEST(Planes, LinesAndPlaneIntersections) {
    EXPECT_EQ(line2DFrom2Points({{0, 0}}, {{2, 1}}), (TVector3Single{{0.5f, -1, 0}}));
    EXPECT_EQ(lines2DIntersection({{1, 0, -1}}, {{0, 1, -2}}), (TVector2Single{{1, 2}}));
    const TVector2Single p =
        lines2DIntersection(line2DFrom2Points({{0, 0}}, {{2, 2}}), line2DFrom2Points({{0, 2}}, {{2, 0}}));
    EXPECT_NEAR(p[0], 1, 1e-6);
    EXPECT_NEAR(p[1], 1, 1e-6);
    expectRaises<ELinesParallel>([&] { lines2DIntersection({{1, 0, -1}}, {{2, 0, 5}}); }, "ELinesIntersect (parallel)");

    TVector3Double point, direction;
    twoPlanesIntersectionLine({{0, 0, 1, 0}}, {{1, 0, 0, 0}}, point, direction);
    EXPECT_EQ(direction, (TVector3Double{{0, 1, 0}}));
    EXPECT_EQ(point, (TVector3Double{{0, 0, 0}}));
    twoPlanesIntersectionLine({{0, 0, 1, -3}}, {{1, 1, 0, -2}}, point, direction);
    EXPECT_NEAR(point[2], 3, 1e-12);
    EXPECT_NEAR(point[0] + point[1], 2, 1e-12);
    expectRaises<EPlanesParallel>(
        [&] {
            twoPlanesIntersectionLine({{0, 0, 1, 0}}, {{0, 0, 2, 5}}, point, direction);
        },
        "Parallel planes: 0 0 1 0 , 0 0 2 5");
    const TVector3Double corner = threePlanesIntersectionPoint({{1, 0, 0, -1}}, {{0, 1, 0, -2}}, {{0, 0, 1, -3}});
    EXPECT_TRUE(vector3DoubleEquals(corner, {{1, 2, 3}}));
    expectRaises<Exception>(
        [&] {
            threePlanesIntersectionPoint({{1, 0, 0, -1}}, {{0, 1, 0, -2}}, {{1, 1, 0, 0}});
        },
        "PlanesIntersect.EPoint");
}

TEST(Planes, QuadraticsSpheresAndCylinders) {
    struct Case {
        float a, b, c;
        bool ok;
        float t;
    };
    for (const Case& k : {Case{1, 0, -4, true, 2}, Case{1, -6, 5, true, 1}, Case{1, 4, 3, false, 0},
                          Case{1, 2, 1, false, -1}, Case{1, 0, 1, false, 0}}) {
        float t = 0;
        EXPECT_EQ(tryQuadraticRoot(k.a, k.b, k.c, t), k.ok) << k.a << " " << k.b << " " << k.c;
        EXPECT_EQ(t, k.t);  // the exact-zero rule writes the negative root it refuses
    }

    TVector3Single hit;
    ASSERT_TRUE(tryRaySphereIntersection({{0, 0, 0}}, 1, {{-5, 0, 0}}, {{2, 0, 0}}, hit));
    EXPECT_EQ(hit, (TVector3Single{{-1, 0, 0}}));  // the near side from outside
    ASSERT_TRUE(tryRaySphereIntersection({{0, 0, 0}}, 1, {{0, 0, 0}}, {{0, 3, 0}}, hit));
    EXPECT_EQ(hit, (TVector3Single{{0, 1, 0}}));  // the exit from inside
    EXPECT_FALSE(tryRaySphereIntersection({{0, 0, 0}}, 1, {{-5, 0, 0}}, {{-1, 0, 0}}, hit));
    EXPECT_FALSE(tryRaySphereIntersection({{0, 0, 0}}, 1, {{-5, 2, 0}}, {{1, 0, 0}}, hit));
    EXPECT_FALSE(tryRaySphereIntersection({{0, 0, 0}}, 1, {{0, 0, 0}}, {{0, 0, 0}}, hit));  // no direction

    // A cylinder about (1, 0, 1) is the z-axis case turned by 45 degrees about y.
    const TMatrix4Single turn = rotationMatrixRad(std::numbers::pi_v<float> / 4, {{0, 1, 0}});
    TVector3Single straight, slanted;
    ASSERT_TRUE(tryRayCylinderIntersection({{0, 0, 0}}, {{0, 0, 1}}, 1, {{-5, 0, 0.5f}}, {{1, 0, 0}}, straight));
    EXPECT_EQ(straight, (TVector3Single{{-1, 0, 0.5f}}));
    ASSERT_TRUE(tryRayCylinderIntersection({{0, 0, 0}}, {{1, 0, 1}}, 1, matrixMultPoint(turn, {{-5, 0, 0.5f}}),
                                           DirToPnt(turn, {{1, 0, 0}}), slanted));
    expectNear(slanted, matrixMultPoint(turn, straight));
}

TEST(Planes, RayBoxAgreesWithTheSlabMethod) {
    const TBox3DDouble unit{{{{0, 0, 0}}, {{1, 1, 1}}}};
    TVector3Double hit;
    double t;
    ASSERT_TRUE(tryRayClosestBoxIntersection(unit, {{-1, 0.5, 0.5}}, {{1, 0, 0}}, hit, t));
    EXPECT_EQ(hit, (TVector3Double{{0, 0.5, 0.5}}));
    EXPECT_EQ(t, 1);
    ASSERT_TRUE(tryRayClosestBoxIntersection(unit, {{0.5, 0.5, 0.5}}, {{0, 0, -1}}, hit, t));
    EXPECT_EQ(hit, (TVector3Double{{0.5, 0.5, 0}}));  // the exit face from inside
    ASSERT_TRUE(tryRayClosestBoxIntersection(unit, {{-1, 0, 0}}, {{1, 0, 0}}, hit, t));
    EXPECT_EQ(hit, (TVector3Double{{0, 0, 0}}));  // along an edge: bounds are inclusive
    EXPECT_FALSE(tryRayClosestBoxIntersection(unit, {{-1, 0.5, 0.5}}, {{0, 0, 0}}, hit, t));
    EXPECT_FALSE(tryRayClosestBoxIntersection(emptyBox3DDouble(), {{-1, 0.5, 0.5}}, {{1, 0, 0}}, hit, t));

    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-3, 3);
    int hits = 0;
    for (int i = 0; i < 5000; ++i) {
        TBox3DDouble box;
        for (int a = 0; a < 3; ++a) {
            const double x = u(rng), y = u(rng);
            box[0][a] = std::min(x, y);
            box[1][a] = std::max(x, y);
        }
        const TVector3Double o{{u(rng), u(rng), u(rng)}};
        TVector3Double d{{u(rng), u(rng), u(rng)}};
        if (i % 5 == 0) d[i % 3] = 0;  // rays parallel to a face
        long double refT;
        const bool ref = slabRayBox(box, o, d, refT);
        const bool ours = tryRayClosestBoxIntersection(box, o, d, hit, t);
        ASSERT_EQ(ours, ref) << i;
        if (!ours) continue;
        ++hits;
        EXPECT_NEAR(t, refT, 1e-9) << i;
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(hit[a], o[a] + d[a] * refT, 1e-9);
        // The single-precision box test finds the same face.
        const TBox3D single{{vector3DoubleToSingle(box[0]), vector3DoubleToSingle(box[1])}};
        TVector3Single hitS;
        float tS;
        if (single.tryRayClosestIntersection(vector3DoubleToSingle(o), vector3DoubleToSingle(d), hitS, tS)) {
            EXPECT_NEAR(tS, refT, 1e-4 * (1 + refT)) << i;
        }
    }
    EXPECT_GT(hits, 300);
}
