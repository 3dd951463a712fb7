// Cubic Bezier pieces and the program's Bezier point arrays.
//
// A Bezier array holds k cubic pieces sharing their anchors in 3k + 1 points:
// A0, C0+, C1-, A1, C1+, C2-, A2, ..., Ak. Anchor j sits at index 3j, its following control at
// 3j + 1 and its preceding control at 3j - 1. A closed curve repeats its first anchor as the
// last one; the control before anchor 0 is then the one at 3k - 1, and the control after the
// closing anchor the one at 1.
#pragma once

#include <array>
#include <cstdint>

#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vxGeomBase.h"

namespace trevix {

// A cubic piece: start anchor, two controls, end anchor.
using TbezierPiece = std::array<TcoP, 4>;

// The power form per axis: x(t) = c.x t^3 + b.x t^2 + a.x t + p0.x, likewise for y.
struct TcubicCoefficients {
    TcoP c, b, a, p0;
};

TcubicCoefficients bezierPowerCoefficients(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3);
TcoP evalCubicPoly(double t, const TcubicCoefficients& k);
// The parameter in [0, 1] at which the curve's x equals x, found by bisection to 0.001;
// x(t) is taken to be monotonic.
double bezierParamAtX(double x, const TcubicCoefficients& k);
// de Casteljau split at t.
void splitBezierAt(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, double t, TbezierPiece& left,
                   TbezierPiece& right);
// The second control of the left half (q) and the first control of the right half (r) at t = 0.5.
void bezierHalfInnerControls(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, TcoP& q, TcoP& r);
// The cubic equal to the quadratic piece p0, c, p2.
TbezierPiece quadToCubic(const TcoP& p0, const TcoP& c, const TcoP& p2);

// Index arithmetic of Bezier arrays.
int32_t bezierAnchorCount(const TcoPointArray& a);
int32_t bezierSegmentCount(const TcoPointArray& a);
// 0 anchor, 2 the control after an anchor, 1 the control before the next anchor (i >= 0).
int bezierPointKind(int32_t i);
int32_t bezierAnchorIndexOf(int32_t i);
int32_t bezierAnchorNumberOf(int32_t i);
int32_t bezierIndexOfAnchor(int32_t j);
int32_t alignIndexDown(int32_t a, int32_t b);

// Recomputes the controls of the inner nodes of the anchor range first..last so that the run
// becomes a C2 spline through its anchors; the end nodes keep their tangents. A closed curve
// with first = last = -1 is smoothed all round; on a closed curve first >= last wraps past the
// closing anchor. Arrays of the wrong length and ranges of fewer than three nodes are left alone.
void smoothBezierSpline(TcoPointArray& a, int32_t first, int32_t last, bool closed);
// The C2 spline all round a closed curve: every node's controls solve the cyclic system
// d(i-1) + 4 d(i) + d(i+1) = A(i+1) - A(i-1) exactly, d(i) the offset of the control after anchor
// i. Arrays that are not whole pieces or have fewer than two pieces are left alone.
void smoothBezierRing(TcoPointArray& a);
// Builds the run first..last from a control polygon taken as a uniform cubic B-spline. The
// polygon must have two points fewer than the run has nodes; otherwise nothing changes.
void controlPolygonToBezier(TcoPointArray& a, int32_t first, int32_t last, bool closed, const TcoPointArray& polygon);
void controlPolygonToBezierAll(TcoPointArray& a, const TcoPointArray& polygon, bool closed);

// The band around the chord p0->p3 that holds the whole piece: left and right are its reach on
// either side of the chord's direction.
void bezierFatLineBounds(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, double& left, double& right);
void bezierFatLineQuad(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, TcoQuad& q);
bool fatLineTouchesRect(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, const TcoRect& r);
// A conservative test: false only when the piece surely misses r.
bool bezierMayTouchRect(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, const TcoRect& r);

}  // namespace trevix
