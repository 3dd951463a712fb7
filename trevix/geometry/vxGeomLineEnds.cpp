#include "trevix/geometry/vxGeomLineEnds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

// ---- line-end symbols ---------------------------------------------------------------------------

void arrowTriangle(const TcoP& p1, const TcoP& p2, double w, std::array<TcoP, 3>& out) {
    const TcoP n = coPScale(coPNormalRight(coPSub(p2, p1)), w);
    out = {p2, coPSub(p1, n), coPAdd(p1, n)};
}

void arrowTriangleBack(const TcoP& p1, const TcoP& p2, double w, std::array<TcoP, 3>& out) {
    const TcoP n = coPScale(coPNormalRight(coPSub(p1, p2)), w);
    out = {p1, coPSub(p2, n), coPAdd(p2, n)};
}

void arrowNotched(const TcoP& p1, const TcoP& p2, double w, TcoQuad& out) {
    std::array<TcoP, 3> t;
    arrowTriangle(p1, p2, w, t);
    out = {t[0], t[1], t[2], pointToward(p1, p2, 0.333 * coPDistance(p1, p2))};
}

void arrowHeadAtEnd(const TcoP& p1, const TcoP& p2, double length, double w, std::array<TcoP, 3>& out) {
    TcoP base;
    pointBeforeEnd(p1, p2, length, base);
    arrowTriangle(base, p2, w, out);
}

void arrowDiamond(const TcoP& p1, const TcoP& p2, double w, TcoQuad& out) {
    const TcoP n = coPScale(coPNormalRight(coPSub(p2, p1)), w);
    const TcoP m = coPMidpoint(p1, p2);
    out = {p2, coPSub(m, n), p1, coPAdd(m, n)};
}

void segmentBox(const TcoP& p1, const TcoP& p2, double w, TcoQuad& out) {
    const TcoP n = coPScale(coPNormalRight(coPSub(p2, p1)), w);
    out = {coPAdd(p2, n), coPSub(p2, n), coPSub(p1, n), coPAdd(p1, n)};
}

void segmentMidCircle(const TcoP& p1, const TcoP& p2, double r, TcoP& centre, double& radius) {
    centre = coPMidpoint(p1, p2);
    radius = r;
}

// ---- outline gaps -------------------------------------------------------------------------------

bool otherLeg(double a, double b, double& value) {
    if (std::fabs(a) < std::fabs(b)) {
        value = std::sqrt(b * b - a * a);
        return true;
    }
    value = 0;
    return false;
}

void coRectSideAnchor(const TcoRect& r, ToutlineGap& g) {
    g.done = true;
    const TcoP& p = g.p;
    const double w = g.w;
    const int side = nearestCoRectSide(coRectInflated(r, TvxSysBase::stdLen10), p.x, p.y);
    double s = 0;
    switch (side) {
        case 0:
        case 1: {
            const double x = side == 0 ? r.left : r.right;
            // Towards the inside of the rectangle from this side.
            auto inward = [&](double d) { return side == 0 ? r.left + d : r.right - d; };
            g.a = TcoP{x, std::min(p.y + w / 2, r.top)};
            g.b = TcoP{x, std::max(p.y - w / 2, r.bottom)};
            if (g.q.y > r.top) {
                if (otherLeg(r.top - g.b.y, w, s)) g.a.x = inward(s);
            } else if (g.q.y < r.bottom) {
                if (otherLeg(r.bottom - g.a.y, w, s)) g.b.x = inward(s);
            }
            break;
        }
        case 2:
        case 3: {
            const double y = side == 2 ? r.top : r.bottom;
            auto inward = [&](double d) { return side == 2 ? r.top - d : r.bottom + d; };
            g.a = TcoP{std::max(p.x - w / 2, r.left), y};
            g.b = TcoP{std::min(p.x + w / 2, r.right), y};
            if (g.q.x < r.left) {
                if (otherLeg(r.left - g.b.x, w, s)) g.a.y = inward(s);
            } else if (g.q.x > r.right) {
                if (otherLeg(r.right - g.a.x, w, s)) g.b.y = inward(s);
            }
            break;
        }
        default: g.a = g.b = p;
    }
}

void ellipseGapEnds(const TcoRect& r, ToutlineGap& g) {
    g.done = true;
    const double w = g.w;
    if (nearlyZero(w)) {
        g.a = g.b = g.p;
        return;
    }
    TcoP c;
    double rx = 0, ry = 0;
    coRectToEllipse(r, c, rx, ry);
    const double theta = ellipseParamAngle(c, g.p, rx, ry);
    double delta = 0, step = M_PI / 180, e = 0;
    // Widen the gap a degree at a time; on overshooting, step back and refine tenfold. The
    // iteration bound only matters for a width far below the ellipse's precision.
    for (int round = 0; round < 10000; ++round) {
        delta += step;
        g.a = ellipsePoint(c, rx, ry, theta - delta);
        g.b = ellipsePoint(c, rx, ry, theta + delta);
        e = coPDistance(g.a, g.b) - w;
        if (e > 0) {
            delta -= step;
            step *= 0.1;
        }
        if (delta >= M_PI / 2 || std::fabs(e) <= 0.01 * w) break;
    }
}

// ---- segment labels -----------------------------------------------------------------------------

namespace {

constexpr double kGrow = TvxSysBase::stdLen3;  // 1 mm around the label where the line breaks
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Orders the crossing points along the given direction and keeps them only when both lie within
// the segment's box.
bool keepCrossings(TlabelLayout& L, double x1, double y1, double x2, double y2) {
    // Along x where the crossings differ in x, else along y (a nearly vertical segment gives two
    // crossings of the same x).
    const double along = (x2 - x1) * (L.c2.x - L.c1.x);
    const bool swap = along != 0 ? along < 0 : (y2 - y1) * (L.c2.y - L.c1.y) < 0;
    if (swap) std::swap(L.c1, L.c2);
    const TcoP a{x1, y1}, b{x2, y2};
    if (pointInBox(L.c1, a, b) && pointInBox(L.c2, a, b)) return true;
    L.c1.x = kNaN;
    return false;
}

}  // namespace

void placeSegmentLabel(TlabelLayout& L, double x1, double y1, double x2, double y2) {
    L.c1.x = kNaN;
    TcoP s{x2, y2}, e{x1, y1};
    if (x1 < x2) std::swap(s, e);
    if (std::fabs(s.x - e.x) < 1e-6 && s.y > e.y) std::swap(s.y, e.y);  // vertical lines run upward
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double len = coPDistance(s, e);
    if (len == 0) {
        L.x = s.x;
        L.y = s.y;
        L.angle = 0;
        return;
    }

    const TcoP given{x2 - x1, y2 - y1};
    const TcoP N = L.mode == 1 ? coPNormalRight(given) : coPNormalLeft(given);
    const double t = dx == given.x && dy == given.y ? L.t : 1 - L.t;
    const bool centring = isSubKind1(L.code);
    auto offsetAlong = [&](double k) {
        if (centring) return len - k > 0 ? (len - k) / 2 : 0.0;
        return len * t - k / 2;
    };
    const bool centred = L.mode == 2;

    if (coPPointsUp(N) || coPPointsDown(N)) {
        // Horizontal line: the label above or below.
        const bool above = coPPointsUp(N);
        L.x = s.x + offsetAlong(L.w);
        if (centred) {
            L.y = s.y + L.h / 2;
            L.c1 = TcoP{L.x - kGrow, s.y};
            L.c2 = TcoP{L.x + L.w + kGrow, s.y};
            if (keepCrossings(L, x1, y1, x2, y2)) return;
        }
        L.y = above ? s.y + L.gap + L.h : s.y - L.gap;
        return;
    }

    if (coPPointsRight(N) || coPPointsLeft(N)) {
        // Vertical line: the label to the right or left.
        const bool right = coPPointsRight(N);
        const double k = L.along ? L.w : L.h;
        const double from = s.y + offsetAlong(k);
        L.y = from + L.h;
        if (L.along) L.angle = M_PI / 2;
        if (centred) {
            L.x = L.along ? s.x + L.h / 2 : s.x - L.w / 2;
            L.c1 = TcoP{s.x, from - kGrow};
            L.c2 = TcoP{s.x, from + k + kGrow};
            if (keepCrossings(L, x1, y1, x2, y2)) return;
        }
        if (L.along)
            L.x = right ? s.x + L.gap + L.h : s.x - L.gap;
        else
            L.x = right ? s.x + L.gap + kGrow : s.x - L.gap - L.w - kGrow;
        return;
    }

    const bool up = N.y > 0;
    if (!L.along) {
        // Oblique line, the label upright: anchored at D on the line.
        double f;
        if (centring) {
            if (!centred && L.h >= std::fabs(dy))
                f = (up && dy >= 0) || (!up && dy < 0) ? (dx + L.w) / 2 : (dx - L.w) / 2;
            else
                f = dx / 2;
            if (f < 0) f = 0;
        } else {
            f = dx * t;
        }
        const TcoP D{s.x + f, s.y + dy * f / dx};
        if (centred) {
            L.x = D.x - L.w / 2;
            L.y = D.y + L.h / 2;
            const TcoRect grown = makeCoRect(L.x - kGrow, L.y + kGrow, L.x + L.w + kGrow, L.y - L.h - kGrow);
            if (lineRectCrossings(grown, s, e, L.c1, L.c2) && keepCrossings(L, x1, y1, x2, y2)) return;
            L.c1.x = kNaN;
        }
        const TcoP P = coPAdd(D, coPScale(N, TvxSysBase::stdLen + L.gap));
        if (up) {
            L.x = dy >= 0 ? P.x - L.w : P.x;  // bottom-right or bottom-left corner at P
            L.y = P.y + L.h;
        } else {
            L.x = dy >= 0 ? P.x : P.x - L.w;  // top-left or top-right corner at P
            L.y = P.y;
        }
        return;
    }

    // Oblique line, the label along it.
    const double off = offsetAlong(L.w);
    const TcoP D = pointToward(s, e, off);
    const TcoP u = coPScale(given, 1 / coPLength(given));
    TcoP P;
    bool placed = false;
    if (centred) {
        P = up ? coPSub(D, coPScale(N, L.h / 2)) : coPAdd(D, coPScale(N, L.h / 2));
        L.c1 = coPSub(D, coPScale(u, up ? kGrow : L.w + kGrow));
        L.c2 = coPAdd(D, coPScale(u, up ? L.w + kGrow : kGrow));
        placed = keepCrossings(L, x1, y1, x2, y2);
    }
    if (!placed) P = coPAdd(D, coPScale(N, up ? L.gap : L.h + L.gap));
    L.x = P.x;
    L.y = P.y + L.h;
    L.angle = directionAngle(s, e);
}

}  // namespace trevix
