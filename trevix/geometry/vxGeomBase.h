// The geometry kernel's ground floor: tolerance predicates, making and taking apart world
// rectangles and points, the measures on points, segments and ellipses that everything else
// builds on, and the corner-radii records.
//
// World coordinates are doubles with y growing upward: a proper TcoRect has left <= right and
// bottom <= top. The geometry tolerance is 1e-7, absolute, per coordinate.
//
// Handle codes of rectangles: 0 left, 1 right, 2 top, 3 bottom edge; 4 top-left, 5 top-right,
// 6 bottom-left, 7 bottom-right corner.
#pragma once

#include <array>
#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// Four points of a quadrilateral, in the order the routine that fills it names.
using TcoQuad = std::array<TcoP, 4>;

// Tolerance predicates.
bool belowEps(double x);  // x < 1e-7 (signed)
bool atLeastEps(double x);  // x >= 1e-7
bool atMostMinusEps(double x);  // x <= -1e-7
bool outsideEps(double x);  // |x| >= 1e-7
bool nearlyZero12(double x);  // |x| < 1e-12
bool lessOrNearlyEqual(double a, double b);
bool definitelyLess(double a, double b);
bool greaterOrNearlyEqual(double a, double b);
bool definitelyGreater(double a, double b);
bool notNegativeTol(double x);
bool withinTol(double a, double b, double tol);  // |a - b| < tol, strict

// Rectangles and points made from parts; every rectangle made here is valid.
TcoRect makeCoRect(double left, double top, double right, double bottom);
// (x, y) is the top-left corner.
TcoRect makeCoRectXYWH(double x, double y, double w, double h);
TcoRect zeroCoRect();
// The neutral start of a min/max bounds accumulation (+inf, -inf, -inf, +inf). It is valid, so an
// accumulation from it must use min/max, not the valid flag.
TcoRect emptyBoundsCoRect();
TcoRect coRectFromTRect(const TRect& r);
TcoP tPointToCoP(const TPoint& p);
void tPointsToCoPs(const TPoint p[4], TcoP q[4]);
// Each coordinate rounded to the nearest integer, halves to even.
TPoint coPToTPoint(const TcoP& p);
void copyTPoint(const TPoint& src, TPoint& dst);
TcoP3 makeCoP3(double x, double y, double z);

// Corners, side midpoints and size.
TcoP coRectTopLeft(const TcoRect& r);
TcoP coRectTopRight(const TcoRect& r);
TcoP coRectBottomLeft(const TcoRect& r);
TcoP coRectBottomRight(const TcoRect& r);
// The corner of handle code 4..7; other codes leave p unchanged.
void coRectCorner(const TcoRect& r, int code, TcoP& p);
void coRectCorners(const TcoRect& r, TcoP& tl, TcoP& tr, TcoP& br, TcoP& bl);
// Top-left, top-right, bottom-right, bottom-left.
void coRectToQuad(const TcoRect& r, TcoQuad& q);
TcoP coRectLeftMid(const TcoRect& r);
TcoP coRectTopMid(const TcoRect& r);
TcoP coRectRightMid(const TcoRect& r);
TcoP coRectBottomMid(const TcoRect& r);
double coRectCenterX(const TcoRect& r);
double coRectCenterY(const TcoRect& r);
double coRectWidth(const TcoRect& r);
double coRectHeight(const TcoRect& r);
double coRectWidthRatio(const TcoRect& a, const TcoRect& b);
bool coRectHasSize(const TcoRect& r, double w, double h);
// Whether the closed quadrilateral q0-q1-q2-q3 is an axis-aligned rectangle (tolerantly); on
// success r receives it, valid; otherwise r is left unchanged.
bool quadToCoRect(const TcoQuad& q, TcoRect& r);

// Measures.
double distanceXY(double x1, double y1, double x2, double y2);
TcoP coPMidpoint(const TcoP& a, const TcoP& b);
// A valid copy grown by d on every side; the unchanged (valid) copy when that would leave it
// without width or height.
TcoRect coRectInflated(const TcoRect& r, double d);
// The square of half-size r around (cx, cy).
TcoRect coRectAround(double cx, double cy, double r);
TcoP coRectCenter(const TcoRect& r);
// The diamond inscribed in r: its vertices at the side midpoints and the midpoints of its
// sides, from the left vertex clockwise (8 points).
TcoPointArray coRectDiamond(const TcoRect& r);
// The perpendicular distance of p from segment a-b, or -2 when the foot of the perpendicular
// lies outside the segment; the distance to a when the segment has no length.
double pointSegmentDistance(const TcoP& p, const TcoP& a, const TcoP& b);
double pointSegmentDistance(double px, double py, double ax, double ay, double bx, double by);
// The parameter of the foot of p on the line a-b (0 at a, 1 at b); 0 for a segment without length.
double projectionParameter(const TcoP& p, const TcoP& a, const TcoP& b);
TcoP projectPointOnLine(const TcoP& p, const TcoP& a, const TcoP& b);
TcoP projectPointOnLine(double px, double py, double ax, double ay, double bx, double by);
// The distance of p from the infinite line through a and b; the distance to a when a and b are
// less than 1e-7 apart.
double pointLineDistance(const TcoP& p, const TcoP& a, const TcoP& b);
double pointLineDistance(double px, double py, double ax, double ay, double bx, double by);
// The kernel's collinearity test (tolerance 1e-5 on the two cross products).
bool threePointsCollinear(const TcoP& p, const TcoP& q, const TcoP& r);

// Axis-parallel ellipses: the point at parameter angle t is (cx + rx cos t, cy + ry sin t).
TcoP ellipsePoint(const TcoP& centre, double rx, double ry, double t);
// The parameter angle of p in [0, 2pi); a radius of exactly 0 counts as 0.0001.
double ellipseParamAngle(const TcoP& centre, const TcoP& p, double rx, double ry);
TcoP ellipsePointToward(const TcoP& centre, const TcoP& target, double rx, double ry);
// The ellipse inscribed in r.
void coRectToEllipse(const TcoRect& r, TcoP& centre, double& rx, double& ry);

// Corner radii, addressed by the corner handle codes 4 (top-left), 5 (top-right),
// 7 (bottom-right) and 6 (bottom-left).
TcornerRadii makeCornerRadii(double r);
TcornerRadii makeCornerRadiiXY(double rx, double ry);
void cornerRadiiFromRadius4(const TcornerRadius4& v, TcornerRadii& c);
void fillRadius4(TcornerRadius4& v, double r);
// (0, 0) for codes other than 4..7.
void getCornerRadius(const TcornerRadii& c, int code, double& rx, double& ry);
// Codes other than 4..7 change nothing.
void setCornerRadius(TcornerRadii& c, int code, double rx, double ry);
void setCornerRadiusR(TcornerRadii& c, int code, double r);
// Every one of the eight values below r becomes r.
void raiseRadiiTo(TcornerRadii& c, double r);
bool hasRoundCorner(const TcornerRadii& c);
bool radius4HasAny(const TcornerRadius4& v);
bool radius4HasZero(const TcornerRadius4& v);
// The largest horizontal (vertical) radius a corner of rect may take: nearly the whole side
// when the opposite corners on that side are square, else just under half of it.
double maxRadiusX(const TcoRect& rect, const TcornerRadii& c);
double maxRadiusY(const TcoRect& rect, const TcornerRadii& c);

}  // namespace trevix
