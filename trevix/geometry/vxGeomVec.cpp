#include "trevix/geometry/vxGeomVec.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/foundation/vxMathVec.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomBase.h"

namespace trevix {

namespace {
constexpr double kFullTurn = 6.283185307179586;
}  // namespace

TcoP coPAdd(const TcoP& a, const TcoP& b) { return TcoP{a.x + b.x, a.y + b.y}; }
TcoP coPSub(const TcoP& a, const TcoP& b) { return TcoP{a.x - b.x, a.y - b.y}; }
TcoP coPScale(const TcoP& v, double k) { return TcoP{k * v.x, k * v.y}; }
TcoP coPNegated(const TcoP& v) { return TcoP{-v.x, -v.y}; }
double coPDot(const TcoP& a, const TcoP& b) { return a.x * b.x + a.y * b.y; }
double coPCross(const TcoP& a, const TcoP& b) { return a.x * b.y - a.y * b.x; }
double coPLength(const TcoP& v) { return vectorLength(v.x, v.y); }
double vectorLength(double x, double y) { return std::sqrt(x * x + y * y); }

TcoP coPNormalized(const TcoP& v) {
    const double len = coPLength(v);
    if (len == 0) return v;
    return TcoP{v.x / len, v.y / len};
}

TcoP coPTurnLeft(const TcoP& v) { return TcoP{-v.y, v.x}; }
TcoP coPTurnRight(const TcoP& v) { return TcoP{v.y, -v.x}; }
TcoP coPNormalLeft(const TcoP& v) { return coPNormalized(coPTurnLeft(v)); }
TcoP coPNormalRight(const TcoP& v) { return coPNormalized(coPTurnRight(v)); }
TcoP coPNormalRightScaled(const TcoP& v, double len) { return coPScale(coPNormalRight(v), len); }
TcoP coPNormalLeftOf(const TcoP& p, const TcoP& q) { return coPTurnLeft(coPSub(q, p)); }
TcoP coPNormalRightOf(const TcoP& p, const TcoP& q) { return coPTurnRight(coPSub(q, p)); }
TcoP normalLeftXY(double x1, double y1, double x2, double y2) { return coPNormalLeftOf({x1, y1}, {x2, y2}); }
TcoP normalRightXY(double x1, double y1, double x2, double y2) { return coPNormalRightOf({x1, y1}, {x2, y2}); }
bool coPIsZero(const TcoP& v) { return nearlyZero(v.x) && nearlyZero(v.y); }
bool coPPointsUp(const TcoP& v) { return nearlyZero(v.x) && v.y > 0; }
bool coPPointsDown(const TcoP& v) { return nearlyZero(v.x) && v.y < 0; }
bool coPPointsRight(const TcoP& v) { return nearlyZero(v.y) && v.x > 0; }
bool coPPointsLeft(const TcoP& v) { return nearlyZero(v.y) && v.x < 0; }
bool coPHasUpward(const TcoP& v) { return v.y > 0; }

double coPAngleBetween(const TcoP& a, const TcoP& b) {
    const double dot = coPDot(a, b), cross = coPCross(a, b);
    if (dot == 0 && cross == 0) return 0;
    return angleOfVector(cross, dot);
}

TcoP coPVectorTo(const TcoP& a, const TcoP& b) { return coPSub(b, a); }
TcoP coPVectorXY(double x1, double y1, double x2, double y2) { return TcoP{x2 - x1, y2 - y1}; }
TcoP coPUnitVectorTo(const TcoP& a, const TcoP& b) { return coPNormalized(coPSub(b, a)); }
TcoP coPVectorToward(const TcoP& a, const TcoP& b, double len) { return coPScale(coPUnitVectorTo(a, b), len); }
double coPDistance(const TcoP& a, const TcoP& b) { return distanceXY(a.x, a.y, b.x, b.y); }

double coPDistanceSq(const TcoP& a, const TcoP& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

double pointDistance(const TPoint& a, const TPoint& b) { return distanceXY(a.X, a.Y, b.X, b.Y); }
bool coPCoincide(const TcoP& a, const TcoP& b) { return nearlyZero(coPDistance(a, b)); }
TcoP mirrorPoint(const TcoP& a, const TcoP& b) { return TcoP{a.x + (a.x - b.x), a.y + (a.y - b.y)}; }

TcoP mirrorPointGuarded(const TcoP& p, const TcoP& q) {
    if (sameCoPoint(p, q)) return p;
    return TcoP{q.x + (q.x - p.x), q.y + (q.y - p.y)};
}

double lerpValue(double from, double to, double t) { return from + t * (to - from); }

TcoP scalePointAbout(const TcoP& p, double cx, double cy, double kx, double ky) {
    return TcoP{cx + kx * (p.x - cx), cy + ky * (p.y - cy)};
}

TcoP rotatePointAbout(const TcoP& c, const TcoP& p, double angle) {
    const double s = std::sin(angle), co = std::cos(angle);
    const double dx = p.x - c.x, dy = p.y - c.y;
    return TcoP{c.x + co * dx - s * dy, c.y + s * dx + co * dy};
}

TcoP& coPOffset(TcoP& p, double dx, double dy) {
    p.x += dx;
    p.y += dy;
    return p;
}

TcoPointArray offsetPointArray(const TcoPointArray& points, double dx, double dy) {
    TcoPointArray out(points);
    for (TcoP& p : out) coPOffset(p, dx, dy);
    return out;
}

void addToThree(double& a, double& b, double& c, double x) {
    a += x;
    b += x;
    c += x;
}

double diagonalFactor(double a, double b) {
    if (a == 0 || b == 0) return 1;
    const double s = std::min(std::fabs(a), std::fabs(b)), l = std::max(std::fabs(a), std::fabs(b));
    const double q = s / l;
    return std::sqrt(1 + q * q);
}

TcoP pointToward(const TcoP& p, const TcoP& q, double d) {
    if (sameCoPoint(p, q)) return p;
    return coPAdd(p, coPScale(coPUnitVectorTo(p, q), d));
}

TcoP pointAtFraction(const TcoP& p, const TcoP& q, double t) {
    if (nearlyZero(t)) return p;
    if (nearlyEqual(t, 1)) return q;
    if (nearlyEqual(t, 0.5)) return coPMidpoint(p, q);
    return pointToward(p, q, t * coPDistance(p, q));
}

bool pointBeforeEnd(const TcoP& p, const TcoP& q, double d, TcoP& r) {
    if (nearlyZero(d)) {
        r = q;
        return true;
    }
    const double len = coPDistance(p, q);
    if (len < 1e-7) {
        r = q;
        return false;
    }
    r = TcoP{q.x - d * (q.x - p.x) / len, q.y - d * (q.y - p.y) / len};
    return true;
}

TcoP extendBeyondEnd(const TcoP& p, const TcoP& q, double d) {
    if (nearlyZero(d)) return q;
    if (sameCoPoint(p, q)) return p;
    const double len = coPDistance(p, q);
    const double k = (len + d) / len;
    return TcoP{p.x + (q.x - p.x) * k, p.y + (q.y - p.y) * k};
}

TcoP moveSegmentEnd(const TcoP& p, const TcoP& q, double d) {
    if (nearlyZero(d)) return q;
    if (d < 0) {
        TcoP r;
        pointBeforeEnd(p, q, -d, r);
        return r;
    }
    return extendBeyondEnd(p, q, d);  // also for NaN
}

TcoPointArray pushPointsFrom(const TcoP& c, const TcoPointArray& points, double d) {
    TcoPointArray out(points.size());
    for (size_t i = 0; i < points.size(); ++i) out[i] = moveSegmentEnd(c, points[i], d);
    return out;
}

TcoP translateByEndMove(const TcoP& p, const TcoP& q, const TcoP& r, double d) {
    return coPAdd(r, coPSub(moveSegmentEnd(p, q, d), q));
}

bool pointsBeforeEnd(TcoP p, const TcoP& q, double a, double b, TcoP& e, TcoP& f) {
    if (b > 0 && b >= coPDistance(p, q)) p = moveSegmentEnd(q, p, b);
    e = moveSegmentEnd(p, q, -b);
    return pointBeforeEnd(p, e, a, f);
}

namespace {

// Moves the first (last) point of a line of two points or more to move(end, its neighbour).
template <class Move>
void moveArrayEnd(TcoPointArray& points, bool last, Move&& move) {
    const size_t n = points.size();
    if (n < 2) return;
    TcoP& end = points[last ? n - 1 : 0];
    end = move(end, points[last ? n - 2 : 1]);
}

}  // namespace

void shortenArrayStart(TcoPointArray& points, double d) {
    moveArrayEnd(points, false, [d](const TcoP& end, const TcoP& next) { return pointToward(end, next, d); });
}

void shortenArrayLast(TcoPointArray& points, double d) {
    moveArrayEnd(points, true, [d](const TcoP& end, const TcoP& next) { return pointToward(end, next, d); });
}

void shortenArrayEnd(TcoPointArray& points, int which, double d) {
    if (which == 0)
        shortenArrayStart(points, d);
    else if (which == 1)
        shortenArrayLast(points, d);
}

void lengthenArrayStart(TcoPointArray& points, double d) {
    moveArrayEnd(points, false, [d](const TcoP& end, const TcoP& next) { return extendBeyondEnd(next, end, d); });
}

void lengthenArrayLast(TcoPointArray& points, double d) {
    moveArrayEnd(points, true, [d](const TcoP& end, const TcoP& next) { return extendBeyondEnd(next, end, d); });
}

void endSidePoints(const TcoP& p, const TcoP& q, double w, TcoP& a, TcoP& b) {
    const TcoP n = coPScale(coPNormalRight(coPSub(q, p)), w / 2);
    a = coPAdd(q, n);
    b = coPSub(q, n);
}

void cornerMarkPoints(const TcoP& p, const TcoP& c, const TcoP& q, double d, TcoP out[4]) {
    const TcoP u = coPVectorToward(c, p, d), v = coPVectorToward(c, q, d);
    out[0] = coPAdd(c, u);
    out[1] = c;
    out[2] = coPAdd(c, v);
    out[3] = coPAdd(coPAdd(c, u), v);
}

double angleAtFromTo(const TcoP& p, const TcoP& q, const TcoP& r) {
    return coPAngleBetween(coPSub(q, p), coPSub(r, p));
}

double cornerAngle(const TcoP& p, const TcoP& q, const TcoP& r) {
    const double a = angleAtFromTo(p, q, r);
    return a > std::numbers::pi ? kFullTurn - a : a;
}

double directionAngle(const TcoP& p, const TcoP& q) { return angleAtFromTo(p, TcoP{p.x + 1, p.y}, q); }

TcoP3 coP3Add(const TcoP3& a, const TcoP3& b) { return TcoP3{a.x + b.x, a.y + b.y, a.z + b.z}; }
TcoP3 coP3Scale(const TcoP3& v, double k) { return TcoP3{k * v.x, k * v.y, k * v.z}; }
double coP3Dot(const TcoP3& a, const TcoP3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double coP3Length(const TcoP3& v) { return std::sqrt(coP3Dot(v, v)); }

TcoP3 coP3Normalized(const TcoP3& v) {
    const double len = coP3Length(v);
    if (len == 0) return v;
    return TcoP3{v.x / len, v.y / len, v.z / len};
}

bool coP3SameWithin(const TcoP3& a, const TcoP3& b) {
    return nearlyEqual(a.x, b.x) && nearlyEqual(a.y, b.y) && nearlyEqual(a.z, b.z);
}

TcoP3 coP3VectorXY(double x1, double y1, double x2, double y2) { return TcoP3{x2 - x1, y2 - y1, 0}; }

TcoP3 normalLeftXY3(double x1, double y1, double x2, double y2) {
    const TcoP n = normalLeftXY(x1, y1, x2, y2);
    return TcoP3{n.x, n.y, 0};
}

TcoP3 normalRightXY3(double x1, double y1, double x2, double y2) {
    const TcoP n = normalRightXY(x1, y1, x2, y2);
    return TcoP3{n.x, n.y, 0};
}

TcoP3 unitNormalLeftXY3(double x1, double y1, double x2, double y2) {
    return coP3Normalized(normalLeftXY3(x1, y1, x2, y2));
}

TcoP3 unitNormalRightXY3(double x1, double y1, double x2, double y2) {
    return coP3Normalized(normalRightXY3(x1, y1, x2, y2));
}

bool m33SameWithin(const TM33& a, const TM33& b) {
    for (double TM33::*f :
         {&TM33::m11, &TM33::m12, &TM33::m13, &TM33::m21, &TM33::m22, &TM33::m23, &TM33::m31, &TM33::m32, &TM33::m33})
        if (!nearlyEqual(a.*f, b.*f)) return false;
    return true;
}

void m33Multiply(const TM33& a, const TM33& b, TM33& out) {
    TM33 r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
    r.m13 = a.m11 * b.m13 + a.m12 * b.m23 + a.m13;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
    r.m23 = a.m21 * b.m13 + a.m22 * b.m23 + a.m23;
    r.m31 = 0, r.m32 = 0, r.m33 = 1;
    out = r;  // out may be a or b
}

double m33AffineAdjugate(const TM33& m, TM33& r) {
    r.m11 = m.m22;
    r.m12 = -m.m12;
    r.m13 = m.m23 * m.m12 - m.m22 * m.m13;
    r.m21 = -m.m21;
    r.m22 = m.m11;
    r.m23 = m.m21 * m.m13 - m.m23 * m.m11;
    return m.m11 * m.m22 - m.m21 * m.m12;
}

void m33DivideAdjugate(TM33& r, double det) {
    if (std::fabs(det - 1) > 1e-7) {
        const double k = 1 / det;
        for (double* v : {&r.m11, &r.m12, &r.m13, &r.m21, &r.m22, &r.m23}) *v *= k;
    }
    r.m31 = 0, r.m32 = 0, r.m33 = 1;
}

void m33Inverse(const TM33& m, TM33& out) {
    TM33 r;
    m33DivideAdjugate(r, m33AffineAdjugate(m, r));
    out = r;
}

TcoP m33Displacement(const TM33& m, const TcoP& p) {
    return TcoP{m.m11 * p.x + m.m12 * p.y + m.m13 - p.x, m.m21 * p.x + m.m22 * p.y + m.m23 - p.y};
}

}  // namespace trevix
