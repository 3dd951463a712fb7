#include "trevix/geometry/vx2AT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/geometry/vxLcsOps.h"

namespace trevix {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

double toFullTurn(double a) {
    if (a >= 0) return a;
    a += kTwoPi;
    return a >= kTwoPi ? 0 : a;  // a tiny negative angle would round up to a whole turn
}

}  // namespace

// ---- TM33List -----------------------------------------------------------------------------------

void TM33List::add(const TM33& m) {
    if (count_ == capacity()) setCapacity(capacity() + growth);
    items_[count_++] = m;
}

bool TM33List::pop(TM33& m) {
    if (count_ == 0) return false;
    m = items_[--count_];
    return true;
}

void TM33List::clear() {
    count_ = 0;
    std::vector<TM33>().swap(items_);
}

void TM33List::setCapacity(int32_t n) {
    if (n < 0) n = 0;
    if (n == capacity()) return;
    items_.resize(static_cast<size_t>(n));
    items_.shrink_to_fit();
    count_ = std::min(count_, n);
}

// ---- state --------------------------------------------------------------------------------------

void T2AT::push() { saveStack.add(matrix); }

void T2AT::pop() {
    if (!saveStack.pop(matrix)) matrix = TM33{};
}

void T2AT::reset() {
    saveStack.clear();
    matrix = TM33{};
}

void T2AT::setIdentity() { matrix = TM33{}; }

std::unique_ptr<T2AT> T2AT::relativeTo(const TM33& m) const {
    TM33 inv;
    inverse(inv);
    inv.m31 = inv.m32 = 0;
    inv.m33 = 1;
    auto result = std::make_unique<T2AT>(inv);
    result->concat(m);
    return result;
}

void T2AT::applyOp(const T2atOp& op) { op.applyTo(*this); }

// ---- concatenating ------------------------------------------------------------------------------

void T2AT::concat(const TM33& m) { m33Multiply(matrix, m, matrix); }

void T2AT::translate(double dx, double dy) {
    matrix.m13 += matrix.m11 * dx + matrix.m12 * dy;
    matrix.m23 += matrix.m21 * dx + matrix.m22 * dy;
}

void T2AT::rotate(double angle) {
    if (angle == 0 || angle == kTwoPi) return;
    const double c = std::cos(angle), s = std::sin(angle);
    TM33 m;
    m.m11 = c, m.m12 = -s;
    m.m21 = s, m.m22 = c;
    concat(m);
}

void T2AT::rotateAt(double cx, double cy, double angle) {
    if (angle == 0 || angle == kTwoPi) return;
    const double c = std::cos(angle), s = std::sin(angle);
    TM33 m;
    m.m11 = c, m.m12 = -s, m.m13 = (1 - c) * cx + s * cy;
    m.m21 = s, m.m22 = c, m.m23 = (1 - c) * cy - s * cx;
    concat(m);
}

void T2AT::scale(double sx, double sy) {
    matrix.m11 *= sx;
    matrix.m21 *= sx;
    matrix.m12 *= sy;
    matrix.m22 *= sy;
}

void T2AT::scaleAt(double cx, double cy, double sx, double sy) {
    TM33 m;
    m.m11 = sx, m.m13 = (1 - sx) * cx;
    m.m22 = sy, m.m23 = (1 - sy) * cy;
    concat(m);
}

void T2AT::scaleRatio(double oldW, double oldH, double newW, double newH) {
    scale(oldW == 0 ? 1 : newW / oldW, oldH == 0 ? 1 : newH / oldH);
}

void T2AT::flipX(double w) {
    translate(w, 0);
    scale(-1, 1);
}

void T2AT::flipY(double h) {
    translate(0, h);
    scale(1, -1);
}

void T2AT::skewX(double angle) {
    const double t = std::tan(angle);
    matrix.m12 += t * matrix.m11;
    matrix.m22 += t * matrix.m21;
}

void T2AT::skewY(double angle) {
    const double t = std::tan(angle);
    matrix.m11 += t * matrix.m12;
    matrix.m21 += t * matrix.m22;
}

void T2AT::skewXAt(double cx, double cy, double angle) {
    translate(cx, cy);
    skewX(angle);
    translate(-cx, -cy);
}

void T2AT::skewYAt(double cx, double cy, double angle) {
    translate(cx, cy);
    skewY(angle);
    translate(-cx, -cy);
}

void T2AT::reflect(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    TM33 m;
    m.m11 = c, m.m12 = s;
    m.m21 = s, m.m22 = -c;
    concat(m);
}

void T2AT::reflectAt(double cx, double cy, double angle) {
    translate(cx, cy);
    reflect(angle);
    translate(-cx, -cy);
}

void T2AT::mapRect(const TcoRect& from, const TcoRect& to) {
    if (nearlyZero(coRectWidth(from)) || nearlyZero(coRectHeight(from))) return;
    const double sx = coRectWidth(to) / coRectWidth(from), sy = coRectHeight(to) / coRectHeight(from);
    translate(to.left - from.left * sx, to.top - from.top * sy);
    scale(sx, sy);
}

void T2AT::mapRectUniform(const TcoRect& from, const TcoRect& to) {
    if (nearlyZero(coRectWidth(from)) || nearlyZero(coRectHeight(from))) return;
    const double s = coRectHeight(to) / coRectHeight(from);
    translate(to.left - s * from.left, to.top - s * from.top);
    scaleUniform(s);
}

// ---- mapping ------------------------------------------------------------------------------------

void T2AT::transformXY(double x, double y, double& tx, double& ty) const {
    tx = matrix.m11 * x + matrix.m12 * y + matrix.m13;
    ty = matrix.m21 * x + matrix.m22 * y + matrix.m23;
}

TcoP T2AT::transformPoint(const TcoP& p) const {
    TcoP q;
    transformXY(p.x, p.y, q.x, q.y);
    return q;
}

void T2AT::transformPoints(const TcoPointArray& src, TcoPointArray& dst) const {
    for (size_t i = 0; i < src.size(); ++i) dst[i] = transformPoint(src[i]);
}

void T2AT::boundsOfTransformedPoints(const TcoPointArray& pts, TcoRect& r) const {
    r.valid = false;
    for (const TcoP& p : pts) coRectAddPoint(r, transformPoint(p));
}

void T2AT::transformBounds(const TcoRect& r, TcoRect& b) const {
    const TcoPointArray corners{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    boundsOfTransformedPoints(corners, b);
}

bool T2AT::inverse(TM33& m) const {
    const double d = m33AffineAdjugate(matrix, m);
    if (!(std::fabs(d) > 1e-7)) return false;
    m33DivideAdjugate(m, d);
    return true;
}

void T2AT::inverseTransformXY(double x, double y, double& tx, double& ty) const {
    TM33 m;
    inverse(m);
    tx = m.m11 * x + m.m12 * y + m.m13;
    ty = m.m21 * x + m.m22 * y + m.m23;
}

void T2AT::inverseTransformRect(const TcoRect& r, TcoP q[4]) const {
    inverseTransformXY(r.left, r.top, q[0].x, q[0].y);
    inverseTransformXY(r.right, r.top, q[1].x, q[1].y);
    inverseTransformXY(r.right, r.bottom, q[2].x, q[2].y);
    inverseTransformXY(r.left, r.bottom, q[3].x, q[3].y);
}

namespace {

// x * 4096 to the nearest int32 (halves to even); out-of-range values are held at the ends of
// the range and a value that is no number gives 0.
int32_t fixed12(double x) {
    const double v = std::nearbyint(x * 4096);
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

void T2AT::inverseFixed12(int32_t& i11, int32_t& i12, int32_t& i13, int32_t& i21, int32_t& i22, int32_t& i23) const {
    TM33 m;
    inverse(m);
    i11 = fixed12(m.m11), i12 = fixed12(m.m12), i13 = fixed12(m.m13);
    i21 = fixed12(m.m21), i22 = fixed12(m.m22), i23 = fixed12(m.m23);
}

// ---- queries ------------------------------------------------------------------------------------

bool T2AT::isIdentity() const {
    static const TM33 identity;
    return std::memcmp(&matrix, &identity, sizeof(TM33)) == 0;
}

bool T2AT::sameMatrix(const T2AT& other) const { return std::memcmp(&matrix, &other.matrix, sizeof(TM33)) == 0; }

double T2AT::rotationAngle() const {
    const TM33& m = matrix;
    const double d = determinant();
    double a = 0;
    if (d > 0)
        a = std::atan2(m.m21 - m.m12, m.m11 + m.m22);
    else if (d < 0)
        a = std::atan2(m.m21 + m.m12, m.m11 - m.m22);
    return toFullTurn(a);
}

double T2AT::rotationDegrees() const { return rotationAngle() / kPi * 180; }

bool T2AT::isRotated() const {
    const TM33& m = matrix;
    if (m.m21 == 0 && m.m12 == 0 && m.m11 > 0 && m.m22 > 0) return false;
    const double a = rotationAngle();
    return !nearlyZero(a) && !nearlyEqual(a, kTwoPi);
}

bool T2AT::isRotatedOblique() const {
    if (!isRotated()) return false;
    const double a = rotationAngle();
    for (double q : {kPi / 2, kPi, 3 * kPi / 2})
        if (std::fabs(a - q) < 0.01) return false;
    return true;
}

bool T2AT::isRotatedNotHalfTurn() const { return isRotated() && !(std::fabs(rotationAngle() - kPi) < 0.01); }

bool T2AT::isFlippedOrRotated() const { return matrix.m11 < 0 || matrix.m22 < 0 || isRotated(); }

bool T2AT::isUniformScale() const {
    const TM33& m = matrix;
    return m.m21 == 0 && m.m12 == 0 && m.m11 > 0 && m.m22 == m.m11;
}

bool T2AT::isUniformScaleAbs() const {
    const TM33& m = matrix;
    return m.m21 == 0 && m.m12 == 0 && std::fabs(m.m11) > 0 && nearlyEqual(std::fabs(m.m22), std::fabs(m.m11));
}

bool T2AT::isSimilarity() const {
    const TM33& m = matrix;
    return nearlyEqual(m.m22, m.m11) && determinant() > 0 && nearlyEqual(m.m21, -m.m12);
}

bool T2AT::isPositiveScaleOnly() const {
    const TM33& m = matrix;
    return m.m21 == 0 && m.m12 == 0 && m.m11 > 0 && m.m22 > 0;
}

void T2AT::scaleFactors(double& sx, double& sy) const {
    const TM33& m = matrix;
    if (determinant() > 0) {
        const double n = std::sqrt((m.m11 + m.m22) * (m.m11 + m.m22) + (m.m12 - m.m21) * (m.m12 - m.m21));
        if (n == 0) {
            sx = sy = 1;
            return;
        }
        const double c = (m.m11 + m.m22) / n, s = (m.m21 - m.m12) / n;
        sx = c * m.m11 + s * m.m21;
        sy = -s * m.m12 + c * m.m22;
    } else {
        const double n = std::sqrt((m.m11 - m.m22) * (m.m11 - m.m22) + (m.m12 + m.m21) * (m.m12 + m.m21));
        if (n == 0) {
            sx = sy = 1;
            return;
        }
        const double c = (m.m11 - m.m22) / n, s = (m.m12 + m.m21) / n;
        sx = c * m.m11 + s * m.m21;
        sy = s * m.m12 - c * m.m22;
    }
}

double T2AT::meanScale() const {
    double sx, sy;
    scaleFactors(sx, sy);
    return (sx + sy) / 2;
}

double T2AT::maxScale() const {
    double sx, sy;
    scaleFactors(sx, sy);
    return std::max(sx, sy);
}

double T2AT::scaleX() const {
    double sx, sy;
    scaleFactors(sx, sy);
    return sx;
}

namespace {

void snapDecomposition(double& angle, double& sx, double& sy, double& skew) {
    angle = toFullTurn(angle);
    if (nearlyZero(angle)) angle = 0;
    if (nearlyEqual(sx, 1)) sx = 1;
    if (nearlyEqual(sy, 1)) sy = 1;
    if (nearlyZero(skew)) skew = 0;
}

}  // namespace

void T2AT::decomposeRotation(double m11, double m12, double m21, double m22, double& angle, double& sx, double& sy,
                             double& skew) {
    const double n = std::sqrt((m11 + m22) * (m11 + m22) + (m12 - m21) * (m12 - m21));
    const double c = (m11 + m22) / n, s = (m21 - m12) / n;
    angle = std::atan2(s, c);
    sx = c * m11 + s * m21;
    sy = -s * m12 + c * m22;
    skew = -s * m11 + c * m21;
    snapDecomposition(angle, sx, sy, skew);
}

void T2AT::decomposeReflection(double m11, double m12, double m21, double m22, double& angle, double& sx, double& sy,
                               double& skew) {
    const double n = std::sqrt((m11 - m22) * (m11 - m22) + (m12 + m21) * (m12 + m21));
    const double c = (m11 - m22) / n, s = (m12 + m21) / n;
    angle = std::atan2(s, c);
    sx = c * m11 + s * m21;
    sy = s * m12 - c * m22;
    skew = s * m11 - c * m21;
    snapDecomposition(angle, sx, sy, skew);
}

bool T2AT::decomposeMatrix(double m11, double m12, double m21, double m22, bool& isReflection, double& angle,
                           double& sx, double& sy, double& skew) {
    const double d = m11 * m22 - m12 * m21;
    if (d > 0) {
        decomposeRotation(m11, m12, m21, m22, angle, sx, sy, skew);
        isReflection = false;
        return true;
    }
    if (d < 0) {
        decomposeReflection(m11, m12, m21, m22, angle, sx, sy, skew);
        isReflection = true;
        return true;
    }
    return false;
}

bool isStretchMatrix(double m11, double m12, double m21, double m22) {
    return m12 == m21 && m11 > 0 && m11 * m22 - m12 * m21 > 0;
}

}  // namespace trevix
