#include "trevix/geometry/vxPointList.h"

#include <cmath>

#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomBezier.h"

namespace trevix {

int32_t TPs::add(double x, double y) {
    points.push_back(TcoP{x, y});
    return count() - 1;
}

int32_t TPs::addNoRepeat(const TcoP& p) {
    if (!points.empty() && points.back().x == p.x && points.back().y == p.y) return count() - 1;
    return addPoint(p);
}

int32_t TPs::addNudgedXY(double x, double y) {
    if (!points.empty()) {
        const TcoP& last = points.back();
        const bool sameX = x == last.x, sameY = y == last.y;
        if (sameX && sameY) return count() - 1;
        if (sameY) y += 1e-6;
        else if (sameX) x += 1e-6;
    }
    return add(x, y);
}

namespace {

constexpr int kMaxDepth = 30;
constexpr size_t kMaxPoints = (size_t(1) << 30) - 1;

// Both controls lie within the flatness of the chord's line and inside the circle on the chord.
bool isFlat(const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3, double flatness) {
    const double dx = q3.x - q0.x, dy = q3.y - q0.y;
    const double tol = std::sqrt(dx * dx + dy * dy) * flatness;
    const double c1 = (q1.x - q0.x) * dy - (q1.y - q0.y) * dx;
    const double c2 = dx * (q2.y - q0.y) - dy * (q2.x - q0.x);
    // Both tests let NaN pass: a curve that is not a number is never worth subdividing (it would
    // run to the full depth, 2^31 pieces).
    if (std::fabs(c1) > tol || std::fabs(c2) > tol) return false;
    const double in1 = (q1.x - q0.x) * (q1.x - q3.x) + (q1.y - q0.y) * (q1.y - q3.y);
    const double in2 = (q2.x - q0.x) * (q2.x - q3.x) + (q2.y - q0.y) * (q2.y - q3.y);
    return !(in1 > 0) && !(in2 > 0);
}

void subdivide(TPs& list, const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3, double flatness,
               int depth) {
    if (depth > kMaxDepth || list.points.size() > kMaxPoints || isFlat(q0, q1, q2, q3, flatness)) {
        list.addNudged(q0);
        return;
    }
    auto mid = [](const TcoP& a, const TcoP& b) { return TcoP{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const TcoP m01 = mid(q0, q1), m12 = mid(q1, q2), m23 = mid(q2, q3);
    const TcoP m012 = mid(m01, m12), m123 = mid(m12, m23);
    const TcoP m = mid(m012, m123);
    subdivide(list, q0, m01, m012, m, flatness, depth + 1);
    subdivide(list, m, m123, m23, q3, flatness, depth + 1);
}

}  // namespace

void TPs::addCubicBezier(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, double penWidth,
                         double pixelsPerUnit, bool addStart, bool addEnd) {
    if (sameCoPoint(p0, p1) && sameCoPoint(p2, p3)) {
        // A straight segment.
        if (addStart) addNoRepeat(p0);
        if (addEnd) addNoRepeat(p3);
        return;
    }
    if (pixelsPerUnit <= 0) pixelsPerUnit = 1.0 / 150;
    const double flatness = std::fmax(0.2 / pixelsPerUnit, 0.01 * penWidth);
    if (addStart) addNudged(p0);
    // The first flat piece brings the start point again; the appending rule drops it.
    if (!isFlat(p0, p1, p2, p3, flatness)) subdivide(*this, p0, p1, p2, p3, flatness, 0);
    if (addEnd) addNudged(p3);
}

void TPs::addQuadratic(const TcoP& p0, const TcoP& c, const TcoP& p2, double penWidth, double pixelsPerUnit,
                       bool addStart, bool addEnd) {
    const TbezierPiece q = quadToCubic(p0, c, p2);
    addCubicBezier(q[0], q[1], q[2], q[3], penWidth, pixelsPerUnit, addStart, addEnd);
}

}  // namespace trevix
