#include "trevix/geometry/vxLcsOps.h"

#include <algorithm>
#include <cstring>

#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {

namespace {

void readDoubles(TvxFile& f, std::initializer_list<double*> fields) {
    requireBytes(f, 8 * static_cast<int64_t>(fields.size()));
    for (double* x : fields) f.readDouble(*x);
}

void writeDoubles(TvxFile& f, std::initializer_list<double> values) {
    for (double x : values) f.writeDouble(x);
}

template <class T>
std::unique_ptr<T2atOp> cloneOf(const T& op) {
    auto copy = std::make_unique<T>();
    op.assignTo(*copy);
    return copy;
}

}  // namespace

// ---- T2atOp -------------------------------------------------------------------------------------

std::unique_ptr<T2atOp> T2atOp::createOfClass(uint8_t classId) {
    switch (classId) {
        case 0: return std::make_unique<T2atMatrix>();
        case 1: return std::make_unique<T2atTranslate>();
        case 2: return std::make_unique<T2atScale>();
        case 3: return std::make_unique<T2atRotate>();
        case 4: return std::make_unique<T2atSkewX>();
        case 5: return std::make_unique<T2atSkewY>();
        case 6: return std::make_unique<T2atReflectAL>();
        case 7: return std::make_unique<T2atStretch>();
        default: return nullptr;
    }
}

void T2atOp::read(TvxFile& f) {
    requireBytes(f, 1);
    f.readByte(flags);
}

void T2atOp::write(TvxFile& f) const {
    f.writeByte(classId());
    f.writeByte(flags);
}

void T2atOp::assignTo(T2atOp& other) const { other.flags = flags; }

// ---- T2atMatrix ---------------------------------------------------------------------------------

void T2atMatrix::read(TvxFile& f) {
    T2atOp::read(f);
    matrix = TM33{};
    readDoubles(f, {&matrix.m11, &matrix.m12, &matrix.m13, &matrix.m21, &matrix.m22, &matrix.m23});
}

void T2atMatrix::write(TvxFile& f) const {
    T2atOp::write(f);
    writeDoubles(f, {matrix.m11, matrix.m12, matrix.m13, matrix.m21, matrix.m22, matrix.m23});
}

void T2atMatrix::assignTo(T2atOp& other) const {
    T2atOp::assignTo(other);
    static_cast<T2atMatrix&>(other).matrix = matrix;
}

std::unique_ptr<T2atOp> T2atMatrix::clone() const { return cloneOf(*this); }

void T2atMatrix::applyTo(T2AT& t) const { t.concat(matrix); }

bool T2atMatrix::isEffective() const {
    static const TM33 identity;
    return std::memcmp(&matrix, &identity, sizeof(TM33)) != 0;
}

void T2atMatrix::mirrorY(double h) {
    const TM33 m = matrix;
    matrix.m12 = -m.m12;
    matrix.m21 = -m.m21;
    matrix.m13 = m.m12 * h + m.m13;
    matrix.m23 = h - m.m22 * h - m.m23;
}

bool T2atMatrix::resetIfSingular() {
    if (!nearlyZero(matrix.m11 * matrix.m22 - matrix.m12 * matrix.m21)) return false;
    matrix = TM33{};
    return true;
}

// ---- T2atTranslate ------------------------------------------------------------------------------

void T2atTranslate::read(TvxFile& f) {
    T2atOp::read(f);
    readDoubles(f, {&dx, &dy});
}

void T2atTranslate::write(TvxFile& f) const {
    T2atOp::write(f);
    writeDoubles(f, {dx, dy});
}

void T2atTranslate::assignTo(T2atOp& other) const {
    T2atOp::assignTo(other);
    auto& o = static_cast<T2atTranslate&>(other);
    o.dx = dx;
    o.dy = dy;
}

std::unique_ptr<T2atOp> T2atTranslate::clone() const { return cloneOf(*this); }

void T2atTranslate::applyTo(T2AT& t) const { t.translate(dx, dy); }

void T2atTranslate::mirrorY(double) { dy = -dy; }

// ---- T2atCpOp -----------------------------------------------------------------------------------

void T2atCpOp::read(TvxFile& f) {
    T2atOp::read(f);
    requireBytes(f, 1);
    f.readByte(centreMode);
    if (centreMode == 2) readDoubles(f, {&centre.x, &centre.y});
}

void T2atCpOp::write(TvxFile& f) const {
    T2atOp::write(f);
    f.writeByte(centreMode);
    if (centreMode == 2) writeDoubles(f, {centre.x, centre.y});
}

void T2atCpOp::assignTo(T2atOp& other) const {
    T2atOp::assignTo(other);
    auto& o = static_cast<T2atCpOp&>(other);
    o.centreMode = centreMode;
    o.centre = centre;
}

void T2atCpOp::mirrorY(double h) {
    centreMode = 2;
    centre.y = h - centre.y;
    if (centre.y == 0 && centre.x == 0) centreMode = 0;
}

// ---- T2atScale ----------------------------------------------------------------------------------

std::unique_ptr<T2atScale> T2atScale::createScale(uint8_t centreMode, double sx, double sy) {
    return std::make_unique<T2atScale>(centreMode, sx, sy);
}

std::unique_ptr<T2atScale> T2atScale::createXY(double sx, double sy) { return createScale(0, sx, sy); }

std::unique_ptr<T2atScale> T2atScale::createAt(const TcoP& c, double sx, double sy) {
    auto op = createScale(0, sx, sy);
    if (c.x != 0 || c.y != 0) op->setCentre(2, c);
    return op;
}

std::unique_ptr<T2atScale> T2atScale::createRatio(double oldW, double oldH, double newW, double newH) {
    return createXY(oldW == 0 ? 1 : newW / oldW, oldH == 0 ? 1 : newH / oldH);
}

void T2atScale::read(TvxFile& f) {
    T2atCpOp::read(f);
    readDoubles(f, {&sx, &sy});
}

void T2atScale::write(TvxFile& f) const {
    T2atCpOp::write(f);
    writeDoubles(f, {sx, sy});
}

void T2atScale::assignTo(T2atOp& other) const {
    T2atCpOp::assignTo(other);
    auto& o = static_cast<T2atScale&>(other);
    o.sx = sx;
    o.sy = sy;
}

std::unique_ptr<T2atOp> T2atScale::clone() const { return cloneOf(*this); }

void T2atScale::applyTo(T2AT& t) const { t.scaleAt(centre.x, centre.y, sx, sy); }

bool T2atScale::extractScaleTo(double& f, double target) {
    const double m = std::max(sx, sy);
    if (!(sx > 0 && sy > 0) || m == target) return false;
    f = m / target;
    sx /= f;
    sy /= f;
    return true;
}

bool T2atScale::resetIfZero() {
    if (sx != 0 && sy != 0) return false;
    sx = sy = 1;
    return true;
}

// ---- angle operations ---------------------------------------------------------------------------

void T2atAngle::read(TvxFile& f) {
    T2atCpOp::read(f);
    readDoubles(f, {&angle});
}

void T2atAngle::write(TvxFile& f) const {
    T2atCpOp::write(f);
    writeDoubles(f, {angle});
}

void T2atAngle::assignTo(T2atOp& other) const {
    T2atCpOp::assignTo(other);
    static_cast<T2atAngle&>(other).angle = angle;
}

void T2atAngle::mirrorY(double h) {
    T2atCpOp::mirrorY(h);
    angle = -angle;
}

std::unique_ptr<T2atOp> T2atRotate::clone() const { return cloneOf(*this); }

void T2atRotate::applyTo(T2AT& t) const { t.rotateAtPoint(centre, angle); }

std::unique_ptr<T2atOp> T2atSkewX::clone() const { return cloneOf(*this); }

void T2atSkewX::applyTo(T2AT& t) const { t.skewXAt(centre.x, centre.y, angle); }

std::unique_ptr<T2atOp> T2atSkewY::clone() const { return cloneOf(*this); }

void T2atSkewY::applyTo(T2AT& t) const { t.skewYAt(centre.x, centre.y, angle); }

void T2atReflectAL::read(TvxFile& f) {
    T2atAngle::read(f);
    requireBytes(f, 1);
    f.readByte(reflectMode);
}

void T2atReflectAL::write(TvxFile& f) const {
    T2atAngle::write(f);
    f.writeByte(reflectMode);
}

void T2atReflectAL::assignTo(T2atOp& other) const {
    T2atAngle::assignTo(other);
    static_cast<T2atReflectAL&>(other).reflectMode = reflectMode;
}

std::unique_ptr<T2atOp> T2atReflectAL::clone() const { return cloneOf(*this); }

void T2atReflectAL::applyTo(T2AT& t) const {
    if (centreMode != 0)
        t.reflectAt(centre.x, centre.y, angle);
    else
        t.reflect(angle);
}

double T2atReflectAL::effectiveAngle() const {
    switch (reflectMode) {
        case 1: return angle - 3.141592653589793;
        case 2: return angle * 0.5;
        default: return angle;
    }
}

// ---- T2atStretch --------------------------------------------------------------------------------

void T2atStretch::read(TvxFile& f) {
    T2atCpOp::read(f);
    readDoubles(f, {&m11, &m22, &m12});
}

void T2atStretch::write(TvxFile& f) const {
    T2atCpOp::write(f);
    writeDoubles(f, {m11, m22, m12});
}

void T2atStretch::assignTo(T2atOp& other) const {
    T2atCpOp::assignTo(other);
    auto& o = static_cast<T2atStretch&>(other);
    o.m11 = m11;
    o.m22 = m22;
    o.m12 = m12;
}

std::unique_ptr<T2atOp> T2atStretch::clone() const { return cloneOf(*this); }

void T2atStretch::applyTo(T2AT& t) const {
    if (centreMode != 0) t.translate(centre.x, centre.y);
    TM33 m;
    m.m11 = m11, m.m12 = m12;
    m.m21 = m12, m.m22 = m22;
    t.concat(m);
    if (centreMode != 0) t.translate(-centre.x, -centre.y);
}

void T2atStretch::mirrorY(double h) {
    T2atCpOp::mirrorY(h);
    m12 = -m12;
}

bool T2atStretch::extractScaleTo(double& f, double target) {
    const double m = std::max(m11, m22);
    if (!(m11 > 0 && m22 > 0) || m == target) return false;
    f = m / target;
    m11 /= f;
    m22 /= f;
    m12 /= f;
    return true;
}

// ---- TLcsOps ------------------------------------------------------------------------------------

TLcsOps::~TLcsOps() { freeAll(); }

void TLcsOps::readOp(TvxFile& f) {
    std::unique_ptr<T2atOp> op = readItemOfClassByte<T2atOp>(f);
    add(op.get());
    op.release();
}

void TLcsOps::readFrom(TvxFile& f) {
    requireBytes(f, 1);
    uint8_t n = 0;
    f.readByte(n);
    for (int i = 0; i < n; ++i) readOp(f);
    requireBytes(f, 2);
    f.readFields(option1, option2);
}

void TLcsOps::writeTo(TvxFile& f) const {
    if (count() > 255) throw TvxException("Too many items for the stored form of a list (at most 255)");
    f.writeByte(static_cast<uint8_t>(count()));
    for (int32_t i = 0; i < count(); ++i) op(i)->write(f);
    f.writeFields(option1, option2);
}

void TLcsOps::copyTo(TLcsOps& other) const {
    if (&other == this) return;
    other.freeAll();
    other.appendClonesOf(*this);
    other.option1 = option1;
    other.option2 = option2;
}

void TLcsOps::appendClonesOf(const TLcsOps& other) {
    const int32_t n = other.count();  // other may be this list
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<T2atOp> copy = other.op(i)->clone();
        add(copy.get());
        copy.release();
    }
}

void TLcsOps::prependClonesOf(const TLcsOps& other) {
    const int32_t n = other.count();
    for (int32_t i = 0; i < n; ++i) {
        // Inserting at i shifts other's later items when other is this list: they keep their
        // distance from the end.
        const int32_t from = &other == this ? i + i : i;
        std::unique_ptr<T2atOp> copy = other.op(from)->clone();
        insert(i, copy.get());
        copy.release();
    }
}

void TLcsOps::resolveCentre(const TcoP& c) {
    for (int32_t i = 0; i < count(); ++i) {
        auto* cp = dynamic_cast<T2atCpOp*>(op(i));
        if (cp && cp->centreMode == 1) cp->setCentre(2, c);
    }
}

void TLcsOps::mirrorY(double h) {
    for (int32_t i = 0; i < count(); ++i) op(i)->mirrorY(h);
}

void TLcsOps::defaultParams(bool& isReflection, uint8_t& reflectMode, double& angle, double& sx, double& sy,
                            double& skew) {
    isReflection = false;
    reflectMode = 0;
    angle = 0;
    sx = 1;
    sy = 1;
    skew = 0;
}

void TLcsOps::getParams(bool& isReflection, uint8_t& reflectMode, double& angle, double& sx, double& sy,
                        double& skew) const {
    defaultParams(isReflection, reflectMode, angle, sx, sy, skew);
    for (int32_t i = 0; i < std::min(count(), int32_t(2)); ++i) {
        T2atOp* o = op(i);
        if (auto* r = dynamic_cast<T2atRotate*>(o)) {
            isReflection = false;
            angle = r->angle;
        } else if (auto* m = dynamic_cast<T2atReflectAL*>(o)) {
            isReflection = true;
            reflectMode = m->reflectMode;
            angle = m->effectiveAngle();
        } else if (auto* s = dynamic_cast<T2atScale*>(o)) {
            sx = s->sx;
            sy = s->sy;
        } else if (auto* st = dynamic_cast<T2atStretch*>(o)) {
            sx = st->m11;
            sy = st->m22;
            skew = st->m12;
        }
    }
}

}  // namespace trevix
