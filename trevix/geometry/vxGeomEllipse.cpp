#include "trevix/geometry/vxGeomEllipse.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "trevix/foundation/vxMathVec.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

namespace {

constexpr double kFullTurn = 6.283185307179586;
// Arcs longer than this many quarter turns are not turned into Bezier pieces.
constexpr double kMaxArcPieces = 4096;

TcoP arcCentre(const TarcParams& arc) { return TcoP{arc.cx, arc.cy}; }

// The derivative of the arc's ellipse at parameter t.
TcoP ellipseTangent(const TarcParams& arc, double t) {
    const double dx = -arc.rx * std::sin(t), dy = arc.ry * std::cos(t);
    const double c = std::cos(arc.rotation), s = std::sin(arc.rotation);
    return TcoP{c * dx - s * dy, s * dx + c * dy};
}

}  // namespace

TcoP rotatedEllipsePoint(const TcoP& centre, double t, double rotation, double rx, double ry) {
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    const double c = std::cos(rotation), s = std::sin(rotation);
    return TcoP{centre.x + c * x - s * y, centre.y + s * x + c * y};
}

double arcParamAngle(const TarcParams& arc, const TcoP& p) {
    const TcoP centre = arcCentre(arc);
    const TcoP q = arc.rotation != 0 ? rotatePointAbout(centre, p, -arc.rotation) : p;
    return ellipseParamAngle(centre, q, arc.rx, arc.ry);
}

TcoP coRectEllipsePointToward(const TcoRect& r, const TcoP& target) {
    TcoP c;
    double rx, ry;
    coRectToEllipse(r, c, rx, ry);
    return ellipsePointToward(c, target, rx, ry);
}

void coRectOfEllipse(const TcoP& centre, double rx, double ry, TcoRect& r) {
    r.left = centre.x - rx;
    r.top = centre.y + ry;
    r.right = centre.x + rx;
    r.bottom = centre.y - ry;
}

void ellipseInscribedRectSize(double rx, double ry, double aspect, double& w, double& h) {
    const TcoP p = ellipsePointToward(TcoP{0, 0}, TcoP{rx, rx / aspect}, rx, ry);
    w = 2 * p.x;
    h = 2 * p.y;
}

void ellipseInscribedRectInset(double rx, double ry, double aspect, double& dx, double& dy) {
    double w, h;
    ellipseInscribedRectSize(rx, ry, aspect, w, h);
    dx = rx - w / 2;
    dy = ry - h / 2;
}

void ellipseAroundRectRadii(double w, double h, double k, double& a, double& b) {
    const double theta = angleOfVector(k * h / 2, w / 2);
    if (theta != 0) {
        b = (h / 2) / std::sin(theta);
        a = k * b;
    } else {
        a = (w / 2) / std::cos(theta);
        b = a / k;
    }
}

double ellipseCornerInset(double rx, double ry) {
    if (nearlyEqual(rx, ry)) return rx * 0.2929;
    const TcoPointArray& unit = unitCirclePoints();
    const int from = rx > ry ? 0 : 45, to = rx > ry ? 45 : 90;
    double bestGap = 0, result = 0;
    for (int i = from; i <= to; ++i) {
        const double hx = rx - rx * unit[i].x, hy = ry - ry * unit[i].y;
        const double gap = std::fabs(hx - hy);
        if (i == from || gap < bestGap) {
            bestGap = gap;
            result = std::fmax(hx, hy);
        }
    }
    return result;
}

TarcParams arcParamsOfRect(const TcoRect& r, double start, double end) {
    TcoP c;
    double rx, ry;
    coRectToEllipse(r, c, rx, ry);
    TarcParams arc;
    arc.cx = c.x, arc.cy = c.y, arc.rx = rx, arc.ry = ry;
    arc.rotation = 0, arc.start = start, arc.end = end, arc.flag = 0;
    return arc;
}

TarcParams arcEndpointsToParams(const TarcEndpoints& e) {
    const double phi = e.rotation;
    double rx = std::fabs(e.rx), ry = std::fabs(e.ry);
    TarcParams arc;
    arc.rotation = phi;
    arc.flag = e.flag;
    const double mx = midpoint(e.x1, e.x2), my = midpoint(e.y1, e.y2);
    if (rx == 0 || ry == 0 || (e.x1 == e.x2 && e.y1 == e.y2)) {
        // No ellipse fits: an arc without sweep where the chord is.
        arc.cx = mx, arc.cy = my, arc.rx = rx, arc.ry = ry;
        return arc;
    }

    const double cphi = std::cos(phi), sphi = std::sin(phi);
    const double hx = (e.x1 - e.x2) / 2, hy = (e.y1 - e.y2) / 2;
    const double x1p = cphi * hx + sphi * hy;
    const double y1p = -sphi * hx + cphi * hy;
    const double g = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double c;
    if (g < 0) {
        const double rr = rx * ry;
        const double scale = std::sqrt(1 - g / (rr * rr));
        rx *= scale;
        ry *= scale;
        c = 0;
    } else {
        c = std::sqrt(g / ((y1p * rx) * (y1p * rx) + (x1p * ry) * (x1p * ry)));
        if (e.largeArc == e.sweep) c = -c;
    }
    const double cxp = c * rx * y1p / ry;
    const double cyp = -c * ry * x1p / rx;
    arc.cx = cphi * cxp - sphi * cyp + mx;
    arc.cy = sphi * cxp + cphi * cyp + my;
    arc.rx = rx;
    arc.ry = ry;

    const TcoP v1{(x1p - cxp) / rx, (y1p - cyp) / ry};
    const TcoP v2{(-x1p - cxp) / rx, (-y1p - cyp) / ry};
    arc.start = vectorTurnAngle(TcoP{1, 0}, v1);
    double d = vectorTurnAngle(v1, v2);
    if (!e.sweep && d > 0)
        d -= kFullTurn;
    else if (e.sweep && d < 0)
        d += kFullTurn;
    arc.end = arc.start + d;
    return arc;
}

TarcEndpoints arcParamsToEndpoints(const TarcParams& arc) {
    TarcEndpoints e;
    const TcoP c = arcCentre(arc);
    const TcoP p1 = rotatedEllipsePoint(c, arc.start, arc.rotation, arc.rx, arc.ry);
    const TcoP p2 = rotatedEllipsePoint(c, arc.end, arc.rotation, arc.rx, arc.ry);
    e.x1 = p1.x, e.y1 = p1.y, e.x2 = p2.x, e.y2 = p2.y;
    e.rx = arc.rx, e.ry = arc.ry;
    e.rotation = arc.rotation;
    e.flag = arc.flag;
    e.fromCentre = true;
    e.swept = arc.end - arc.start;
    e.sweep = e.swept >= 0;
    e.largeArc = std::fabs(e.swept) > std::numbers::pi;
    return e;
}

double vectorTurnAngle(const TcoP& u, const TcoP& v) {
    const double a = std::atan2(u.y, u.x), b = std::atan2(v.y, v.x);
    return a > b ? kFullTurn - (a - b) : b - a;
}

void appendArcBeziers(TcoPointArray& points, const TarcParams& arc) {
    if (points.empty()) return;
    const double sweep = arc.end - arc.start;
    if (!std::isfinite(sweep) || sweep == 0) return;
    const double quarters = std::fabs(sweep) / (std::numbers::pi / 2);
    if (quarters > kMaxArcPieces) return;
    const int count = static_cast<int>(std::ceil(quarters));
    const double step = sweep / count;
    const double s4 = std::sin(step / 4);
    const double h = (8.0 / 3) * s4 * s4 / std::sin(step / 2);

    const TcoP centre = arcCentre(arc);
    TcoP current = points.back();
    double t = arc.start;
    points.reserve(points.size() + 3 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double next = t + step;
        const TcoP d0 = ellipseTangent(arc, t), d1 = ellipseTangent(arc, next);
        const TcoP end = rotatedEllipsePoint(centre, next, arc.rotation, arc.rx, arc.ry);
        points.push_back(coPAdd(current, coPScale(d0, h)));
        points.push_back(coPSub(end, coPScale(d1, h)));
        points.push_back(end);
        current = end;
        t = next;
    }
}

void appendArcFromEndpoints(TcoPointArray& points, const TarcEndpoints& e) {
    if (points.empty()) return;
    if ((e.rx == 0 || e.ry == 0) && !(e.x1 == e.x2 && e.y1 == e.y2)) {
        // A flat ellipse is the straight line to the end point.
        const TcoP from = points.back(), to{e.x2, e.y2};
        const TcoP third = coPScale(coPSub(to, from), 1.0 / 3);
        points.push_back(coPAdd(from, third));
        points.push_back(coPSub(to, third));
        points.push_back(to);
        return;
    }
    appendArcBeziers(points, arcEndpointsToParams(e));
}

namespace {

// Runs an appender of the array form from the list's last point and adds what it appended.
template <class Append>
void appendToList(TPs& list, Append append) {
    if (list.count() == 0) return;
    TcoPointArray points{TcoP{list.lastX(), list.lastY()}};
    append(points);
    for (size_t i = 1; i < points.size(); ++i) list.add(points[i].x, points[i].y);
}

}  // namespace

void appendArcBeziers(TPs& list, const TarcParams& arc) {
    appendToList(list, [&](TcoPointArray& points) { appendArcBeziers(points, arc); });
}

void appendArcFromEndpoints(TPs& list, const TarcEndpoints& e) {
    appendToList(list, [&](TcoPointArray& points) { appendArcFromEndpoints(points, e); });
}

void arcAnglesFromPoints(TarcParams& arc, const TcoP& p, const TcoP& q, bool counterClockwise) {
    arc.start = arcParamAngle(arc, p);
    arc.end = arcParamAngle(arc, q);
    if (!counterClockwise) std::swap(arc.start, arc.end);
    if (arc.end < arc.start) arc.end += kFullTurn;
}

bool ellipseOfConic(double a, double b, double c, double d, double e, double f, TarcParams& arc) {
    const double m = 2 * (b * b - a * c);
    if (m == 0) return false;
    const double cx = (c * d - b * e) / m, cy = (a * e - b * d) / m;
    const double k = 2 * b * cx * cy + a * cx * cx + c * cy * cy - f;
    if (k == 0) return false;
    const double a1 = a / k, b1 = b / k, c1 = c / k;
    // A discriminant of 0 is a circle: both radii are then equal.
    const double disc = 4 * b1 * b1 + (a1 - c1) * (a1 - c1);
    if (!(disc >= 0)) return false;
    const double root = std::sqrt(disc);
    const double l1 = (a1 + c1 + root) / 2, l2 = (a1 + c1 - root) / 2;
    if (!(l1 > 0 && l2 > 0)) return false;
    arc.cx = cx;
    arc.cy = cy;
    arc.ry = 1 / std::sqrt(l1);
    arc.rx = 1 / std::sqrt(l2);
    if (a != c) {
        arc.rotation = 0.5 * std::atan(2 * b / (a - c));
        if (c < a) arc.rotation += (std::numbers::pi / 2);
    } else {
        arc.rotation = b > 0 ? -std::numbers::pi / 4 : (b < 0 ? std::numbers::pi / 4 : 0);
    }
    arc.start = 0;
    arc.end = kFullTurn;
    arc.flag = 0;
    return true;
}

bool arcInTangentTriangle(const TcoP& r, const TcoP& p, const TcoP& q, TarcParams& arc) {
    const double chord = coPDistance(p, q);
    if (nearlyZero(chord) || pointLineDistance(r, p, q) < 0.001 * chord) return false;
    const TcoP u = coPSub(p, r), v = coPSub(q, r);
    const double uu = coPDot(u, u), vv = coPDot(v, v);
    if (uu + vv == 0) return false;
    const double w = 4 * coPDot(u, v) / (uu + vv);
    const double det = u.x * v.y - v.x * u.y;
    if (det == 0) return false;

    // s and t as affine functions of x and y: X = r + s u + t v.
    const double s1 = v.y / det, s2 = -v.x / det, s0 = -(s1 * r.x + s2 * r.y);
    const double t1 = -u.y / det, t2 = u.x / det, t0 = -(t1 * r.x + t2 * r.y);
    // s^2 + w s t + t^2 - 2s - 2t + 1 = 0, which touches t = 0 at p and s = 0 at q.
    const double A = s1 * s1 + w * s1 * t1 + t1 * t1;
    const double B = (2 * s1 * s2 + w * (s1 * t2 + s2 * t1) + 2 * t1 * t2) / 2;
    const double C = s2 * s2 + w * s2 * t2 + t2 * t2;
    const double D = 2 * s1 * s0 + w * (s1 * t0 + s0 * t1) + 2 * t1 * t0 - 2 * s1 - 2 * t1;
    const double E = 2 * s2 * s0 + w * (s2 * t0 + s0 * t2) + 2 * t2 * t0 - 2 * s2 - 2 * t2;
    const double F = s0 * s0 + w * s0 * t0 + t0 * t0 - 2 * s0 - 2 * t0 + 1;
    return ellipseOfConic(A, B, C, D, E, F, arc);
}

bool arcThroughPointWithTangents(const TcoP& p, const TcoP& dp, const TcoP& q, const TcoP& dq, const TcoP& m,
                                 TarcParams& arc) {
    const int sideP = sideOf(p, q, coPAdd(p, dp)), sideQ = sideOf(p, q, coPSub(q, dq));
    if (sideP == 0 || sideP != sideQ) return false;

    // x^2 + 2b xy + c y^2 + d x + e y + f = 0 through p, q and m, tangent to dp at p and dq at q.
    TfMatrix a;
    TfVector rhs;
    auto pointRow = [&](const TcoP& z) {
        a.push_back({2 * z.x * z.y, z.y * z.y, z.x, z.y, 1});
        rhs.push_back(-z.x * z.x);
    };
    auto tangentRow = [&](const TcoP& z, const TcoP& dir) {
        a.push_back({2 * (z.y * dir.x + z.x * dir.y), 2 * z.y * dir.y, dir.x, dir.y, 0});
        rhs.push_back(-2 * z.x * dir.x);
    };
    pointRow(p);
    pointRow(q);
    pointRow(m);
    tangentRow(p, dp);
    tangentRow(q, dq);
    TfVector k;
    if (solveLinear(a, rhs, k) != 0) return false;
    const double b = k[0], c = k[1];
    if (!(c > b * b)) return false;
    if (!ellipseOfConic(1, b, c, k[2], k[3], k[4], arc)) return false;
    arcAnglesFromPoints(arc, p, q, turnsRight(p, q, coPAdd(p, dp)));
    return true;
}

bool fitArcToTangents(const TcoP& p, const TcoP& a, const TcoP& b, const TcoP& q, TarcParams& arc) {
    if (sameCoPoint(p, a) || sameCoPoint(b, q) || turnsRight(p, q, a) != turnsRight(p, q, b)) return false;
    const double d = coPDistance(p, q);
    const TcoP mid = coPMidpoint(p, q);

    TcoP r;
    const bool crossing = lineIntersectionCore(p, a, b, q, r);
    const bool inBox = crossing && std::fabs(r.x - mid.x) <= 10 * d && std::fabs(r.y - mid.y) <= 10 * d;
    const double rm = crossing ? coPDistance(r, mid) : 0;
    if (inBox && rm <= 10 * d) {
        // The tangents meet near the chord.
        if (!arcInTangentTriangle(r, p, q, arc)) return false;
        arcAnglesFromPoints(arc, p, q, turnsRight(p, q, a));
        return true;
    }

    // The tangents are parallel or meet far away: fit through a third point on the bisecting
    // direction of the two tangents.
    const TcoP u1 = coPUnitVectorTo(p, a), u2 = coPUnitVectorTo(q, b);
    const TcoP v = coPNormalized(coPAdd(u1, u2));
    const double cosine = coPDot(u1, u2);
    double s;
    if (cosine > 0.9999) {
        s = d / 2;
    } else {
        const double m = std::acos(std::fmax(-1.0, std::fmin(1.0, cosine))) / std::numbers::pi;
        if (coPDistance(coPAdd(p, u1), coPAdd(q, u2)) < d) {
            s = d / 2 - (d / 2) * m;
            if (inBox) s = std::fmin(s, 0.4 * rm);
        } else {
            s = d / 2 + (d / 2) * m;
        }
    }
    return arcThroughPointWithTangents(p, coPSub(a, p), q, coPSub(q, b), coPAdd(mid, coPScale(v, s)), arc);
}

}  // namespace trevix
