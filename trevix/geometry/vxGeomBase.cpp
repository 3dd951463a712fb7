#include "trevix/geometry/vxGeomBase.h"

#include <cmath>
#include <limits>

#include "trevix/foundation/vxMathVec.h"
#include "trevix/foundation/vxSimple.h"

namespace trevix {

namespace {

constexpr double kEps = 1e-7;

// Index into TcornerRadii::r of a corner handle code, or -1.
int cornerSlot(int code) {
    switch (code) {
        case 4: return 0;
        case 5: return 1;
        case 7: return 2;
        case 6: return 3;
        default: return -1;
    }
}

}  // namespace

bool belowEps(double x) { return x < kEps; }
bool atLeastEps(double x) { return x >= kEps; }
bool atMostMinusEps(double x) { return x <= -kEps; }
bool outsideEps(double x) { return std::fabs(x) >= kEps; }
bool nearlyZero12(double x) { return std::fabs(x) < 1e-12; }
bool lessOrNearlyEqual(double a, double b) { return a < b || nearlyEqual(a, b); }
bool definitelyLess(double a, double b) { return a < b && !nearlyEqual(a, b); }
bool greaterOrNearlyEqual(double a, double b) { return a > b || nearlyEqual(a, b); }
bool definitelyGreater(double a, double b) { return a > b && !nearlyEqual(a, b); }
bool notNegativeTol(double x) { return greaterOrNearlyEqual(x, 0); }
bool withinTol(double a, double b, double tol) { return std::fabs(a - b) < tol; }

TcoRect makeCoRect(double left, double top, double right, double bottom) {
    return TcoRect{left, top, right, bottom, true};
}

TcoRect makeCoRectXYWH(double x, double y, double w, double h) { return makeCoRect(x, y, x + w, y - h); }

TcoRect zeroCoRect() { return makeCoRect(0, 0, 0, 0); }

TcoRect emptyBoundsCoRect() {
    const double inf = std::numeric_limits<double>::infinity();
    return makeCoRect(inf, -inf, -inf, inf);
}

TcoRect coRectFromTRect(const TRect& r) { return makeCoRect(r.Left, r.Top, r.Right, r.Bottom); }

TcoP tPointToCoP(const TPoint& p) { return TcoP{double(p.X), double(p.Y)}; }

void tPointsToCoPs(const TPoint p[4], TcoP q[4]) {
    for (int i = 0; i < 4; ++i) q[i] = tPointToCoP(p[i]);
}

TPoint coPToTPoint(const TcoP& p) {
    return TPoint{static_cast<int32_t>(std::lrint(p.x)), static_cast<int32_t>(std::lrint(p.y))};
}

void copyTPoint(const TPoint& src, TPoint& dst) { dst = src; }

TcoP3 makeCoP3(double x, double y, double z) { return TcoP3{x, y, z}; }

TcoP coRectTopLeft(const TcoRect& r) { return TcoP{r.left, r.top}; }
TcoP coRectTopRight(const TcoRect& r) { return TcoP{r.right, r.top}; }
TcoP coRectBottomLeft(const TcoRect& r) { return TcoP{r.left, r.bottom}; }
TcoP coRectBottomRight(const TcoRect& r) { return TcoP{r.right, r.bottom}; }

void coRectCorner(const TcoRect& r, int code, TcoP& p) {
    switch (code) {
        case 4: p = coRectTopLeft(r); break;
        case 5: p = coRectTopRight(r); break;
        case 6: p = coRectBottomLeft(r); break;
        case 7: p = coRectBottomRight(r); break;
        default: break;
    }
}

void coRectCorners(const TcoRect& r, TcoP& tl, TcoP& tr, TcoP& br, TcoP& bl) {
    tl = coRectTopLeft(r);
    tr = coRectTopRight(r);
    br = coRectBottomRight(r);
    bl = coRectBottomLeft(r);
}

void coRectToQuad(const TcoRect& r, TcoQuad& q) { coRectCorners(r, q[0], q[1], q[2], q[3]); }

TcoP coRectLeftMid(const TcoRect& r) { return TcoP{r.left, coRectCenterY(r)}; }
TcoP coRectTopMid(const TcoRect& r) { return TcoP{coRectCenterX(r), r.top}; }
TcoP coRectRightMid(const TcoRect& r) { return TcoP{r.right, coRectCenterY(r)}; }
TcoP coRectBottomMid(const TcoRect& r) { return TcoP{coRectCenterX(r), r.bottom}; }
double coRectCenterX(const TcoRect& r) { return midpoint(r.left, r.right); }
double coRectCenterY(const TcoRect& r) { return midpoint(r.bottom, r.top); }
double coRectWidth(const TcoRect& r) { return r.right - r.left; }
double coRectHeight(const TcoRect& r) { return r.top - r.bottom; }
double coRectWidthRatio(const TcoRect& a, const TcoRect& b) { return coRectWidth(a) / coRectWidth(b); }

bool coRectHasSize(const TcoRect& r, double w, double h) {
    return nearlyEqual(coRectWidth(r), w) && nearlyEqual(coRectHeight(r), h);
}

bool quadToCoRect(const TcoQuad& q, TcoRect& r) {
    double x1, x2, y1, y2;
    if (nearlyEqual(q[1].y, q[0].y)) {
        if (!(nearlyEqual(q[3].x, q[0].x) && nearlyEqual(q[2].x, q[1].x) && nearlyEqual(q[3].y, q[2].y))) return false;
        x1 = q[0].x, x2 = q[1].x, y1 = q[0].y, y2 = q[3].y;
    } else {
        if (!(nearlyEqual(q[1].x, q[0].x) && nearlyEqual(q[3].y, q[0].y) && nearlyEqual(q[2].y, q[1].y) &&
              nearlyEqual(q[2].x, q[3].x)))
            return false;
        x1 = q[0].x, x2 = q[3].x, y1 = q[0].y, y2 = q[1].y;
    }
    r = makeCoRect(std::fmin(x1, x2), std::fmax(y1, y2), std::fmax(x1, x2), std::fmin(y1, y2));
    return true;
}

double distanceXY(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

TcoP coPMidpoint(const TcoP& a, const TcoP& b) { return TcoP{midpoint(a.x, b.x), midpoint(a.y, b.y)}; }

TcoRect coRectInflated(const TcoRect& r, double d) {
    TcoRect out = makeCoRect(r.left - d, r.top + d, r.right + d, r.bottom - d);
    if (out.left >= out.right || out.bottom >= out.top) {
        out = r;
        out.valid = true;
    }
    return out;
}

TcoRect coRectAround(double cx, double cy, double r) { return makeCoRect(cx - r, cy + r, cx + r, cy - r); }

TcoP coRectCenter(const TcoRect& r) { return TcoP{coRectCenterX(r), coRectCenterY(r)}; }

TcoPointArray coRectDiamond(const TcoRect& r) {
    const double w = coRectWidth(r), h = coRectHeight(r);
    const double l = r.left, b = r.bottom;
    return TcoPointArray{
        {l, b + h / 2},       {l + w / 4, b + 3 * h / 4}, {l + w / 2, r.top}, {l + 3 * w / 4, b + 3 * h / 4},
        {r.right, b + h / 2}, {l + 3 * w / 4, b + h / 4}, {l + w / 2, b},     {l + w / 4, b + h / 4}};
}

double pointSegmentDistance(const TcoP& p, const TcoP& a, const TcoP& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (nearlyZero(std::sqrt(len2))) return distanceXY(p.x, p.y, a.x, a.y);
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    if (t < 0 || t > 1) return -2;
    return pointLineDistance(p, a, b);
}

double pointSegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    return pointSegmentDistance(TcoP{px, py}, TcoP{ax, ay}, TcoP{bx, by});
}

double projectionParameter(const TcoP& p, const TcoP& a, const TcoP& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (nearlyZero(std::sqrt(len2))) return 0;
    return ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
}

TcoP projectPointOnLine(const TcoP& p, const TcoP& a, const TcoP& b) {
    const double t = projectionParameter(p, a, b);
    return TcoP{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

TcoP projectPointOnLine(double px, double py, double ax, double ay, double bx, double by) {
    return projectPointOnLine(TcoP{px, py}, TcoP{ax, ay}, TcoP{bx, by});
}

double pointLineDistance(const TcoP& p, const TcoP& a, const TcoP& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len < kEps) return distanceXY(p.x, p.y, a.x, a.y);
    return std::fabs(dx * (a.y - p.y) - dy * (a.x - p.x)) / len;
}

double pointLineDistance(double px, double py, double ax, double ay, double bx, double by) {
    return pointLineDistance(TcoP{px, py}, TcoP{ax, ay}, TcoP{bx, by});
}

bool threePointsCollinear(const TcoP& p, const TcoP& q, const TcoP& r) {
    return std::fabs((q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y)) < 1e-5;
}

TcoP ellipsePoint(const TcoP& centre, double rx, double ry, double t) {
    return TcoP{centre.x + rx * std::cos(t), centre.y + ry * std::sin(t)};
}

double ellipseParamAngle(const TcoP& centre, const TcoP& p, double rx, double ry) {
    if (rx == 0) rx = 0.0001;
    if (ry == 0) ry = 0.0001;
    return angleOfVector((p.y - centre.y) / ry, (p.x - centre.x) / rx);
}

TcoP ellipsePointToward(const TcoP& centre, const TcoP& target, double rx, double ry) {
    return ellipsePoint(centre, rx, ry, ellipseParamAngle(centre, target, rx, ry));
}

void coRectToEllipse(const TcoRect& r, TcoP& centre, double& rx, double& ry) {
    centre = coRectCenter(r);
    rx = r.right - centre.x;
    ry = std::fabs(r.top - centre.y);
}

TcornerRadii makeCornerRadii(double r) { return makeCornerRadiiXY(r, r); }

TcornerRadii makeCornerRadiiXY(double rx, double ry) {
    TcornerRadii c;
    for (TcoP& p : c.r) p = TcoP{rx, ry};
    return c;
}

void cornerRadiiFromRadius4(const TcornerRadius4& v, TcornerRadii& c) {
    for (int i = 0; i < 4; ++i) c.r[i] = TcoP{v.r[i], v.r[i]};
}

void fillRadius4(TcornerRadius4& v, double r) {
    for (double& x : v.r) x = r;
}

void getCornerRadius(const TcornerRadii& c, int code, double& rx, double& ry) {
    const int i = cornerSlot(code);
    rx = i < 0 ? 0 : c.r[i].x;
    ry = i < 0 ? 0 : c.r[i].y;
}

void setCornerRadius(TcornerRadii& c, int code, double rx, double ry) {
    const int i = cornerSlot(code);
    if (i >= 0) c.r[i] = TcoP{rx, ry};
}

void setCornerRadiusR(TcornerRadii& c, int code, double r) { setCornerRadius(c, code, r, r); }

void raiseRadiiTo(TcornerRadii& c, double r) {
    for (TcoP& p : c.r) {
        if (p.x < r) p.x = r;
        if (p.y < r) p.y = r;
    }
}

bool hasRoundCorner(const TcornerRadii& c) {
    for (const TcoP& p : c.r)
        if (!nearlyZero(p.x) && !nearlyZero(p.y)) return true;
    return false;
}

bool radius4HasAny(const TcornerRadius4& v) {
    for (double x : v.r)
        if (!nearlyZero(x)) return true;
    return false;
}

bool radius4HasZero(const TcornerRadius4& v) {
    for (double x : v.r)
        if (nearlyZero(x)) return true;
    return false;
}

double maxRadiusX(const TcoRect& rect, const TcornerRadii& c) {
    const bool leftSquare = nearlyZero(c.r[0].x) && nearlyZero(c.r[3].x);
    const bool rightSquare = nearlyZero(c.r[1].x) && nearlyZero(c.r[2].x);
    return (leftSquare || rightSquare ? 0.99 : 0.499) * coRectWidth(rect);
}

double maxRadiusY(const TcoRect& rect, const TcornerRadii& c) {
    const bool topSquare = nearlyZero(c.r[0].y) && nearlyZero(c.r[1].y);
    const bool bottomSquare = nearlyZero(c.r[3].y) && nearlyZero(c.r[2].y);
    return (topSquare || bottomSquare ? 0.99 : 0.499) * coRectHeight(rect);
}

}  // namespace trevix
