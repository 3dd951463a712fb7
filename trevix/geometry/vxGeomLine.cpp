#include "trevix/geometry/vxGeomLine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

double signedLineDistance(const TcoP& p, const TcoP& a, const TcoP& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (nearlyZero(dx)) return dy >= 0 ? p.x - a.x : a.x - p.x;
    if (nearlyZero(dy)) return dx >= 0 ? a.y - p.y : p.y - a.y;
    return ((a.y - p.y) * dx - (a.x - p.x) * dy) / std::sqrt(dx * dx + dy * dy);
}

TlineEquation lineEquation(const TcoP& p1, const TcoP& p2) {
    TlineEquation e;
    if (!nearlyEqual(p2.x, p1.x)) {
        e.slope = (p2.y - p1.y) / (p2.x - p1.x);
        if (!std::isinf(e.slope)) {
            e.intercept = e.slope == 0 ? p1.y : p1.y - p1.x * e.slope;
            return e;
        }
    }
    e.slope = 0;
    e.intercept = 0;
    e.vertical = true;
    e.x = p1.x;
    return e;
}

double lineYAtX(double x, const TcoP& p1, const TcoP& p2) {
    const TlineEquation e = lineEquation(p1, p2);
    if (e.vertical) return p2.y;
    if (e.slope != 0) return e.slope * x + e.intercept;
    return e.intercept;
}

double lineXAtY(double y, const TcoP& p1, const TcoP& p2) {
    const TlineEquation e = lineEquation(p1, p2);
    if (e.vertical) return p1.x;
    if (e.slope != 0) return (y - e.intercept) / e.slope;
    return p2.x;
}

bool segmentYAtX(const TcoP& p1, const TcoP& p2, double x, double& y) {
    if (!isBetween(x, p1.x, p2.x)) return false;
    y = lineYAtX(x, p1, p2);
    return true;
}

bool segmentXAtY(const TcoP& p1, const TcoP& p2, double y, double& x) {
    if (!isBetween(y, p1.y, p2.y)) return false;
    x = lineXAtY(y, p1, p2);
    return true;
}

bool lineIntersectionCore(const TcoP& a1, const TcoP& a2, const TcoP& b1, const TcoP& b2, TcoP& p) {
    auto slope = [](const TcoP& u, const TcoP& v) {
        const double dx = v.x - u.x;
        return dx == 0 ? 1e10 : (v.y - u.y) / dx;
    };
    const double m1 = slope(a1, a2), m2 = slope(b1, b2);
    if (m1 == m2) return false;
    const double c1 = a1.y - m1 * a1.x, c2 = b1.y - m2 * b1.x;
    p = TcoP{(c1 - c2) / (m2 - m1), (c1 * m2 - c2 * m1) / (m2 - m1)};
    return true;
}

bool lineIntersection(const TcoP& a1, const TcoP& a2, const TcoP& b1, const TcoP& b2, TcoP& p) {
    if (lineIntersectionCore(a1, a2, b1, b2, p)) return true;
    p = a1;
    return false;
}

bool segmentIntersection(const TcoP& a1, const TcoP& a2, const TcoP& b1, const TcoP& b2, TcoP& p) {
    lineIntersection(a1, a2, b1, b2, p);
    constexpr double tol = 0.001;
    return isBetweenTol(p.x, a1.x, a2.x, tol) && isBetweenTol(p.y, a1.y, a2.y, tol) &&
        isBetweenTol(p.x, b1.x, b2.x, tol) && isBetweenTol(p.y, b1.y, b2.y, tol);
}

bool polylineSegmentHit(const TcoP& a, const TcoP& b, std::span<const TcoP> points, int32_t n, bool closed, TcoP& p) {
    n = std::min<int32_t>(n, static_cast<int32_t>(points.size()) - 1);
    if (n <= 0) return false;
    for (int32_t i = 0; i < n; ++i)
        if (segmentIntersection(a, b, points[i], points[i + 1], p)) return true;
    return closed && segmentIntersection(a, b, points[n], points[0], p);
}

bool samePointPairs(const TcoP& a1, const TcoP& a2, const TcoP& b1, const TcoP& b2) {
    return sameCoPoint(a1, a2) && sameCoPoint(b1, b2);
}

bool lineRectCrossings(const TcoRect& r, const TcoP& a, const TcoP& b, TcoP& q1, TcoP& q2) {
    // A crossing at a corner is met on two sides; the repeat must not hide the other end of the
    // chord, so q2 is the crossing farthest from the first. A line that only touches a corner
    // yields that corner twice.
    int found = 0;
    double farthest = -1;
    auto store = [&](double x, double y) {
        const TcoP p{x, y};
        if (found == 0) q1 = p;
        const double d = coPDistanceSq(q1, p);
        if (found > 0 && d > farthest) {
            q2 = p;
            farthest = d;
        }
        ++found;
    };
    const TlineEquation e = lineEquation(a, b);
    if (e.vertical) {
        if (isBetween(e.x, r.left, r.right)) {
            store(e.x, r.top);
            store(e.x, r.bottom);
        }
    } else if (e.slope == 0) {
        if (isBetween(e.intercept, r.bottom, r.top)) {
            store(r.left, e.intercept);
            store(r.right, e.intercept);
        }
    } else {
        for (double x : {r.left, r.right}) {
            const double y = e.slope * x + e.intercept;
            if (isBetween(y, r.bottom, r.top)) store(x, y);
        }
        for (double y : {r.top, r.bottom}) {
            const double x = (y - e.intercept) / e.slope;
            if (isBetween(x, r.left, r.right)) store(x, y);
        }
    }
    if (found < 2) return false;
    if ((a.x - b.x) * (q1.x - q2.x) < 0)
        std::swap(q1, q2);
    else if ((a.y - b.y) * (q1.y - q2.y) < 0)
        std::swap(q1, q2);
    return true;
}

bool segmentParamsInBox(double x0, double y0, double dx, double dy, double xMin, double yMin, double xMax,
                        double yMax, double& u0, double& u1) {
    u0 = 0;
    u1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xMin, xMax - x0, y0 - yMin, yMax - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double u = q[i] / p[i];
        if (p[i] < 0)
            u0 = std::max(u0, u);
        else
            u1 = std::min(u1, u);
        if (!(u0 <= u1)) return false;
    }
    return true;
}

bool segmentTouchesRect(const TcoRect& r, const TcoP& a, const TcoP& b) {
    if (coRectContainsXY(r, a.x, a.y) || coRectContainsXY(r, b.x, b.y)) return true;
    TcoP q1, q2;
    if (!lineRectCrossings(r, a, b, q1, q2)) return false;
    constexpr double tol = 1e-7;
    for (const TcoP& q : {q1, q2})
        if (isBetweenTol(q.x, a.x, b.x, tol) && isBetweenTol(q.y, a.y, b.y, tol)) return true;
    return false;
}

bool quadSegmentHit(const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3, const TcoP& a, const TcoP& b,
                    TcoP& p) {
    return segmentIntersection(a, b, q0, q1, p) || segmentIntersection(a, b, q1, q2, p) ||
        segmentIntersection(a, b, q2, q3, p) || segmentIntersection(a, b, q3, q0, p);
}

bool coRectSegmentHit(const TcoRect& r, const TcoP& a, const TcoP& b, TcoP& p) {
    TcoQuad q;
    coRectToQuad(r, q);
    return quadSegmentHit(q[0], q[1], q[2], q[3], a, b, p);
}

bool polygonIsCounterClockwise(std::span<const TcoP> points) {
    const size_t n = points.size();
    if (n == 0) return false;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const TcoP& p = points[i];
        const TcoP& q = points[(i + 1) % n];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum > 0;
}

bool polygonIsClockwise(std::span<const TcoP> points) { return !polygonIsCounterClockwise(points); }

namespace {

// The orientation of the first three points met in the given index order, skipping points
// that coincide with the one collected before; the three are judged in array order.
template <class Indices>
bool orientationOfThree(std::span<const TcoP> points, bool dflt, Indices indices, bool backwards) {
    if (points.size() <= 2) return dflt;
    TcoP three[3];
    int count = 0;
    for (size_t i : indices) {
        if (count > 0 && sameCoPoint(points[i], three[count - 1])) continue;
        three[count++] = points[i];
        if (count == 3) break;
    }
    if (count < 3) return dflt;
    if (backwards) std::swap(three[0], three[2]);
    return polygonIsCounterClockwise(three);
}

}  // namespace

bool orientationOfFirstThree(std::span<const TcoP> points, bool dflt) {
    std::vector<size_t> order(points.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    return orientationOfThree(points, dflt, order, false);
}

bool orientationOfLastThree(std::span<const TcoP> points, bool dflt) {
    std::vector<size_t> order(points.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
    return orientationOfThree(points, dflt, order, true);
}

bool axisParallel(const TcoP& p, const TcoP& q) { return nearlyEqual(p.x, q.x) || nearlyEqual(p.y, q.y); }

bool isOblique(const TcoP& p, const TcoP& q) { return !sameCoPoint(p, q) && !axisParallel(p, q); }

int axisDirectionCode(const TcoP& p, const TcoP& q) {
    if (nearlyEqual(p.y, q.y)) return 0;
    if (nearlyEqual(p.x, q.x)) return 1;
    return 2;
}

int axisDirectionCodeAlt(const TcoP& p, const TcoP& q) {
    if (nearlyEqual(p.y, q.y)) return 1;
    if (nearlyEqual(p.x, q.x)) return 0;
    return 2;
}

bool legsAxisParallel(const TcoP& p0, const TcoP& p1, const TcoP& p2) {
    return axisParallel(p0, p1) && axisParallel(p1, p2);
}

double orthoCornerRadius(const TcoP& p0, const TcoP& p1, const TcoP& p2, double r) {
    if (!legsAxisParallel(p0, p1, p2)) return 0;
    return std::min(std::min(coPDistance(p1, p2), coPDistance(p0, p1)) * 0.5, r);
}

TcoP cornerRoundingStart(const TcoP& p0, const TcoP& p1, const TcoP& p2, double r) {
    if (nearlyZero(r)) return p1;
    TcoP s;
    pointBeforeEnd(p0, p1, orthoCornerRadius(p0, p1, p2, r), s);
    return s;
}

}  // namespace trevix
