#include "trevix/geometry/vxGeomHit.h"

#include <algorithm>
#include <cmath>

#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxSimple.h"

namespace trevix {

bool coRectsEqual(const TcoRect& a, const TcoRect& b) {
    return sameXY(a.left, a.top, b.left, b.top) && sameXY(a.right, a.bottom, b.right, b.bottom);
}

bool coRectIsInverted(const TcoRect& r) { return r.valid && (r.right < r.left || r.top < r.bottom); }
bool coRectIsProper(const TcoRect& r) { return r.valid && !coRectIsInverted(r); }
bool coRectHasArea(const TcoRect& r) { return r.valid && r.left < r.right && r.bottom < r.top; }

bool coRectContainsXY(const TcoRect& r, double x, double y) {
    return r.left <= x && x <= r.right && r.bottom <= y && y <= r.top;
}

bool coRectContainsMargins(const TcoRect& r, double dl, double dt, double dr, double db, double x, double y) {
    return r.left - dl <= x && x <= r.right + dr && r.bottom - db <= y && y <= r.top + dt;
}

bool coRectContainsTol(const TcoRect& r, double tol, double x, double y) {
    return coRectContainsMargins(r, tol, tol, tol, tol, x, y);
}

bool coRectInside(const TcoRect& inner, const TcoRect& outer) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.bottom <= inner.bottom &&
        inner.top <= outer.top;
}

bool coRectInsideYDown(const TcoRect& inner, const TcoRect& outer) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
        inner.bottom <= outer.bottom;
}

bool nearCoRectCorner(const TcoRect& r, double x, double y, double tol) {
    return (withinTol(x, r.left, tol) || withinTol(x, r.right, tol)) &&
        (withinTol(y, r.top, tol) || withinTol(y, r.bottom, tol));
}

int coRectSector(const TcoRect& r, double x, double y) {
    const TcoP p{x, y};
    const bool a = sideOf(p, coRectBottomRight(r), coRectTopLeft(r)) > 0;
    const bool b = sideOf(p, coRectBottomLeft(r), coRectTopRight(r)) > 0;
    if (a && b) return 1;
    if (b) return 3;
    if (a) return 2;
    return 0;
}

int pointSector(const TcoP& c, double x, double y) { return coRectSector(coRectAround(c.x, c.y, 2), x, y); }

int nearestCoRectSide(const TcoRect& r, double x, double y) {
    const TcoP p{x, y};
    const TcoP tl = coRectTopLeft(r), tr = coRectTopRight(r), bl = coRectBottomLeft(r), br = coRectBottomRight(r);
    int side = 2;
    double best = pointSegmentDistance(p, tl, tr);
    const struct {
        int code;
        TcoP a, b;
    } others[] = {{3, bl, br}, {0, bl, tl}, {1, br, tr}};
    for (const auto& s : others) {
        const double d = pointSegmentDistance(p, s.a, s.b);
        if (d < best) {
            best = d;
            side = s.code;
        }
    }
    return side;
}

bool pointsNearXY(double x1, double y1, double x2, double y2, double tol) {
    return withinTol(x1, x2, tol) && withinTol(y1, y2, tol);
}

bool pointsNear(const TcoP& p, const TcoP& q, double tol) { return pointsNearXY(p.x, p.y, q.x, q.y, tol); }

bool threePointsCoincide(const TcoP& p, const TcoP& q, const TcoP& r) {
    return sameCoPoint(p, q) && sameCoPoint(p, r) && sameCoPoint(q, r);
}

bool threePointsCoincideXY(double x1, double y1, double x2, double y2, double x3, double y3) {
    return threePointsCoincide(TcoP{x1, y1}, TcoP{x2, y2}, TcoP{x3, y3});
}

bool threePointsDistinct(const TcoP& p, const TcoP& q, const TcoP& r) {
    return !sameCoPoint(p, q) && !sameCoPoint(p, r) && !sameCoPoint(q, r);
}

bool pointInBox(const TcoP& p, const TcoP& a, const TcoP& b) {
    return isBetween(p.x, a.x, b.x) && isBetween(p.y, a.y, b.y);
}

bool coPInRange(const TcoP& p, double lo, double hi) { return isBetween(p.x, lo, hi) && isBetween(p.y, lo, hi); }

bool pointInSquareAround(double px, double py, double cx, double cy, double r) {
    return std::fabs(px - cx) <= r && std::fabs(py - cy) <= r;
}

bool coPInSquareAround(const TcoP& p, const TcoP& c, double r) { return pointInSquareAround(p.x, p.y, c.x, c.y, r); }

bool pointOnSegment(const TcoP& a, const TcoP& b, const TcoP& p) {
    return sameCoPoint(p, a) || sameCoPoint(p, b) || (pointInBox(p, a, b) && threePointsCollinear(a, p, b));
}

bool pointNearSegment(const TcoP& a, const TcoP& b, double x, double y, double tol) {
    const TcoP p{x, y};
    const double t = projectionParameter(p, a, b);
    return t >= 0 && t <= 1 && pointLineDistance(p, a, b) <= tol;
}

bool pointNearSegmentI(const TPoint& a, const TPoint& b, int32_t x, int32_t y, int32_t tol) {
    return pointNearSegment(tPointToCoP(a), tPointToCoP(b), x, y, tol);
}

int sideOf(const TcoP& a, const TcoP& b, const TcoP& c) {
    const double v = (b.y - a.y) * (c.x - b.x) - (b.x - a.x) * (c.y - b.y);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

bool turnsRight(const TcoP& a, const TcoP& b, const TcoP& c) { return sideOf(a, b, c) > 0; }

double isLeft(const TcoP& p0, const TcoP& p1, const TcoP& p) {
    return (p1.x - p0.x) * (p.y - p0.y) - (p.x - p0.x) * (p1.y - p0.y);
}

bool pointInTriangle(const TcoP& a, const TcoP& b, const TcoP& c, double x, double y) {
    return pointInQuad(TcoQuad{a, b, c, coPMidpoint(c, a)}, x, y);
}

bool pointInQuad(const TcoQuad& q, double x, double y) {
    const TcoP p{x, y};
    const int s1 = sideOf(p, q[0], q[1]), s2 = sideOf(p, q[1], q[2]);
    const int s3 = sideOf(p, q[2], q[3]), s4 = sideOf(p, q[3], q[0]);
    if (s1 == s2 && s2 == s3 && s3 == s4) return true;
    return (s1 == 0 && s2 == 0) || (s1 == 0 && s4 == 0) || (s2 == 0 && s3 == 0) || (s3 == 0 && s4 == 0);
}

bool coRectCornerInQuad(const TcoRect& r, const TcoQuad& q) {
    TcoQuad corners;
    coRectToQuad(r, corners);
    for (const TcoP& c : corners)
        if (pointInQuad(q, c.x, c.y)) return true;
    return false;
}

bool quadCornerInCoRect(const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3, const TcoRect& r) {
    for (const TcoP* q : {&q0, &q1, &q2, &q3})
        if (coRectContainsXY(r, q->x, q->y)) return true;
    return false;
}

bool pointInEllipse(const TcoRect& r, double x, double y) {
    TcoP c;
    double rx, ry;
    coRectToEllipse(r, c, rx, ry);
    const double u = (x - c.x) / rx, v = (y - c.y) / ry;
    return u * u + v * v <= 1;
}

namespace {

int windingNumber(const TcoPointArray& pts, double x, double y) {
    const TcoP p{x, y};
    int winding = 0;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const TcoP& a = pts[i];
        const TcoP& b = pts[(i + 1) % n];
        if (a.y <= y && y < b.y) {
            if (isLeft(a, b, p) > 0) ++winding;
        } else if (b.y <= y && y < a.y) {
            if (isLeft(a, b, p) < 0) --winding;
        }
    }
    return winding;
}

int crossingCount(const TcoPointArray& pts, double x, double y) {
    int count = 0;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const TcoP& a = pts[i];
        const TcoP& b = pts[(i + 1) % n];
        if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
            const double xi = a.x + (b.x - a.x) * ((y - a.y) / (b.y - a.y));
            if (x < xi) ++count;
        }
    }
    return count;
}

}  // namespace

bool pointInPolygonNonZero(const TcoPointArray& pts, double x, double y) { return windingNumber(pts, x, y) != 0; }

bool pointInPolygonNonZero(const TcoPointArray& pts, double x, double y, int& winding) {
    winding = windingNumber(pts, x, y);
    return winding != 0;
}

bool pointInPolygonEvenOdd(const TcoPointArray& pts, double x, double y) { return crossingCount(pts, x, y) % 2 != 0; }

bool pointInRingsNonZero(const TcoPointMatrix& rings, double x, double y) {
    int sum = 0;
    for (const TcoPointArray& ring : rings) sum += windingNumber(ring, x, y);
    return sum != 0;
}

bool pointInRingsEvenOdd(const TcoPointMatrix& rings, double x, double y) {
    int sum = 0;
    for (const TcoPointArray& ring : rings) sum += crossingCount(ring, x, y);
    return sum % 2 != 0;
}

bool polygonHit(const TcoPointArray& pts, double w, double x, double y) {
    return pointInPolygonNonZero(pts, x, y) || (w > 0 && nearestPointOnPolyline(pts, true, x, y, w));
}

bool coRectOutlineHit(const TcoRect& r, TcoP& p, double x, double y, double w) {
    const double h = w / 2;
    if (!(r.left - h <= x && x <= r.right + h && r.bottom - h <= y && y <= r.top + h)) return false;
    switch (nearestCoRectSide(coRectInflated(r, h), x, y)) {
        case 2:
            if (std::fabs(y - r.top) > h) return false;
            p = TcoP{clampDouble(x, r.left, r.right), r.top};
            return true;
        case 3:
            if (std::fabs(y - r.bottom) > h) return false;
            p = TcoP{clampDouble(x, r.left, r.right), r.bottom};
            return true;
        case 0:
            if (std::fabs(x - r.left) > h) return false;
            p = TcoP{r.left, clampDouble(y, r.bottom, r.top)};
            return true;
        default:
            if (std::fabs(x - r.right) > h) return false;
            p = TcoP{r.right, clampDouble(y, r.bottom, r.top)};
            return true;
    }
}

namespace {

// Between the ellipses of radii (rx +- h, ry +- h) around c; the inner one only counts
// while both its radii are positive.
bool inEllipseBand(double cx, double cy, double rx, double ry, double x, double y, double h) {
    const double ou = (x - cx) / (rx + h), ov = (y - cy) / (ry + h);
    if (!(ou * ou + ov * ov <= 1)) return false;
    if (rx - h > 0 && ry - h > 0) {
        const double iu = (x - cx) / (rx - h), iv = (y - cy) / (ry - h);
        if (!(iu * iu + iv * iv >= 1)) return false;
    }
    return true;
}

}  // namespace

bool ellipseOutlineHit(const TcoRect& r, TcoP& p, double x, double y, double w) {
    TcoP c;
    double rx, ry;
    coRectToEllipse(r, c, rx, ry);
    if (!inEllipseBand(c.x, c.y, rx, ry, x, y, w / 2)) return false;
    p = ellipsePointToward(c, TcoP{x, y}, rx, ry);
    return true;
}

bool ellipseOutlineHitI(const TPoint& c, int32_t rx, int32_t ry, int32_t x, int32_t y, int32_t w) {
    return inEllipseBand(c.X, c.Y, rx, ry, x, y, w / 2.0);
}

bool diamondPointHit(const TcoRect& r, TcoP& p, double x, double y, double w) {
    for (const TcoP& q : coRectDiamond(r))
        if (pointsNearXY(q.x, q.y, x, y, w / 2)) {
            p = q;
            return true;
        }
    return false;
}

namespace {

// One scan over the segments of a polyline for the candidate nearest to (x, y): a segment whose
// foot lies on it counts with its perpendicular distance, otherwise with the distance to its
// start point; an open polyline (or one of fewer than three points) finally tries its last
// point alone. Only strictly smaller distances replace the best.
struct PolylineScan {
    double best;
    int32_t segment = -1;  // index of the best segment, or of its last point
    bool atVertex = false;
    int32_t vertex = -1;

    PolylineScan(const TcoPointArray& pts, bool closed, double x, double y, double start) : best(start) {
        const TcoP p{x, y};
        const int32_t last = static_cast<int32_t>(pts.size()) - 1;
        auto trySegment = [&](int32_t k, const TcoP& a, const TcoP& b) {
            double d = pointSegmentDistance(p, a, b);
            const bool vertexHit = d < 0;
            if (vertexHit) d = distanceXY(x, y, a.x, a.y);
            if (d < best) {
                best = d;
                segment = k;
                atVertex = vertexHit;
                vertex = k;
            }
        };
        for (int32_t k = 0; k < last; ++k) trySegment(k, pts[k], pts[k + 1]);
        if (closed && pts.size() >= 3) {
            trySegment(last, pts[last], pts[0]);
        } else if (last >= 0) {
            const double d = distanceXY(x, y, pts[last].x, pts[last].y);
            if (d < best) {
                best = d;
                segment = closed ? last : std::max(last - 1, 0);
                atVertex = true;
                vertex = last;
            }
        }
    }
};

}  // namespace

bool nearestPolylineSegment(const TcoPointArray& pts, bool closed, int32_t& i, double x, double y, double tol) {
    i = -1;
    if (pts.empty()) return false;
    const PolylineScan scan(pts, closed, x, y, 2 * tol);
    // Without any candidate (a tolerance of 0 or less) nothing was hit.
    if (scan.segment < 0 || !(tol >= scan.best)) return false;
    i = scan.segment;
    return true;
}

bool nearestPolylineSegment(const TcoPointArray& pts, int32_t& i, double x, double y, double tol) {
    return nearestPolylineSegment(pts, false, i, x, y, tol);
}

bool nearestPointOnPolyline(const TcoPointArray& pts, bool closed, TcoP& p, double x, double y, double w) {
    if (pts.empty()) return false;
    const PolylineScan scan(pts, closed, x, y, w);
    if (scan.segment < 0 || !(scan.best <= w / 2)) return false;
    if (scan.atVertex) {
        p = pts[scan.vertex];
    } else {
        const int32_t k = scan.segment;
        const TcoP& b = pts[(static_cast<size_t>(k) + 1) % pts.size()];
        p = projectPointOnLine(TcoP{x, y}, pts[k], b);
    }
    return true;
}

bool nearestPointOnPolyline(const TcoPointArray& pts, bool closed, double x, double y, double w) {
    TcoP p;
    return nearestPointOnPolyline(pts, closed, p, x, y, w);
}

namespace {

// Scans indices n down to 0 (every step-th from 0) and returns the one whose measure is
// least and within the limit, ties to the lower index; -1 when none.
template <class Measure>
int32_t scanNearest(const TcoPointArray& pts, int32_t n, int step, double limit, bool limited, Measure measure) {
    n = std::min<int32_t>(n, static_cast<int32_t>(pts.size()) - 1);
    int32_t found = -1;
    double best = 0;
    for (int32_t i = n; i >= 0; --i) {
        if (i % step != 0) continue;
        const double d = measure(pts[i]);
        if (limited && !(d <= limit)) continue;
        if (found < 0 || d <= best) {
            found = i;
            best = d;
        }
    }
    return found;
}

int32_t nearestWithin(const TcoPointArray& pts, int32_t n, double r, double x, double y) {
    return scanNearest(pts, n, 1, r * r + 1e-7, r < 1e150, [&](const TcoP& q) {
        const double dx = q.x - x, dy = q.y - y;
        return dx * dx + dy * dy;
    });
}

int32_t nearestAlong(const TcoPointArray& pts, int32_t n, int step, bool byX, double v, double tol) {
    return scanNearest(pts, n, step, tol + 1e-7, true, [&](const TcoP& q) { return std::fabs((byX ? q.x : q.y) - v); });
}

}  // namespace

void nearestPoint(const TcoPointArray& pts, int32_t n, TcoP& p, double x, double y) {
    const int32_t i = nearestWithin(pts, n, 1e200, x, y);
    p = i < 0 ? TcoP{0, 0} : pts[i];
}

bool nearestPointWithin(const TcoPointArray& pts, int32_t n, TcoP& p, int32_t& i, double r, double x, double y) {
    i = nearestWithin(pts, n, r, x, y);
    if (i < 0) return false;
    p = pts[i];
    return true;
}

bool nearestPointWithin(const TcoPointArray& pts, int32_t n, TcoP& p, double r, double x, double y) {
    int32_t i;
    return nearestPointWithin(pts, n, p, i, r, x, y);
}

namespace {

bool nearestAlongPoint(const TcoPointArray& pts, int32_t n, int step, bool byX, TcoP& p, double v, double tol) {
    const int32_t i = nearestAlong(pts, n, step, byX, v, tol);
    if (i < 0) return false;
    p = pts[i];
    return true;
}

bool nearestAlongIndex(const TcoPointArray& pts, int32_t n, int step, bool byX, int32_t& i, double v, double tol) {
    i = nearestAlong(pts, n, step, byX, v, tol);
    return i >= 0;
}

bool nearestAlongValue(const TcoPointArray& pts, int32_t n, bool byX, double& found, double v, double tol) {
    const int32_t i = nearestAlong(pts, n, 1, byX, v, tol);
    found = i < 0 ? 0 : (byX ? pts[i].x : pts[i].y);
    return i >= 0;
}

}  // namespace

bool nearestByX(const TcoPointArray& pts, int32_t n, TcoP& p, double x, double tol) {
    return nearestAlongPoint(pts, n, 1, true, p, x, tol);
}
bool nearestByX(const TcoPointArray& pts, int32_t n, int32_t& i, double x, double tol) {
    return nearestAlongIndex(pts, n, 1, true, i, x, tol);
}
bool nearestByX(const TcoPointArray& pts, int32_t n, double& foundX, double x, double tol) {
    return nearestAlongValue(pts, n, true, foundX, x, tol);
}
bool nearestByY(const TcoPointArray& pts, int32_t n, TcoP& p, double y, double tol) {
    return nearestAlongPoint(pts, n, 1, false, p, y, tol);
}
bool nearestByY(const TcoPointArray& pts, int32_t n, int32_t& i, double y, double tol) {
    return nearestAlongIndex(pts, n, 1, false, i, y, tol);
}
bool nearestByY(const TcoPointArray& pts, int32_t n, double& foundY, double y, double tol) {
    return nearestAlongValue(pts, n, false, foundY, y, tol);
}
bool nearestNodeByX(const TcoPointArray& pts, int32_t n, TcoP& p, double x, double tol) {
    return nearestAlongPoint(pts, n, 3, true, p, x, tol);
}
bool nearestNodeByX(const TcoPointArray& pts, int32_t n, int32_t& i, double x, double tol) {
    return nearestAlongIndex(pts, n, 3, true, i, x, tol);
}
bool nearestNodeByY(const TcoPointArray& pts, int32_t n, TcoP& p, double y, double tol) {
    return nearestAlongPoint(pts, n, 3, false, p, y, tol);
}
bool nearestNodeByY(const TcoPointArray& pts, int32_t n, int32_t& i, double y, double tol) {
    return nearestAlongIndex(pts, n, 3, false, i, y, tol);
}

}  // namespace trevix
