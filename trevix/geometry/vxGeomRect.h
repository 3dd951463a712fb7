// Rectangle routines beyond the basic ones: unions and intersections, growing, moving and
// scaling, bounding rectangles of points and thick lines, fitting a rectangle of a given aspect
// into another, and resizing by dragging one of the eight handles.
//
// Every routine that builds a rectangle sets its valid flag unless noted.
#pragma once

#include <cstdint>
#include <span>

#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vxGeomBase.h"

namespace trevix {

// Combining and comparing.
// An invalid r becomes a copy of s (flag included) and the result is true; otherwise r is
// widened to include s and the result tells whether any side moved.
bool coRectUnion(TcoRect& r, const TcoRect& s);
TcoRect coRectUnionOf(const TcoRect& a, const TcoRect& b);
void coRectAddPoint(TcoRect& r, const TcoP& p);
void coRectAddPoints(TcoRect& r, std::span<const TcoP> points);
bool coRectAddThickSegment(TcoRect& r, const TcoP& p1, const TcoP& p2, double w);
bool coRectIntersection(const TcoRect& a, const TcoRect& b, TcoRect& out);
// Touching rectangles overlap.
bool coRectsOverlap(const TcoRect& a, const TcoRect& b);
// Which of a's edges lie within b's extent, as a code 0..15 (0 when they do not overlap or
// none does, 1 when all four do).
int coRectEdgeOverlapCode(const TcoRect& a, const TcoRect& b);

// Moving, growing, scaling.
void coRectOffset(TcoRect& r, double dx, double dy);
TcoRect coRectOffsetted(const TcoRect& r, double dx, double dy);
// Grows r by d on every side; r is left as it was when that would leave it without width or
// height.
void coRectInflate(TcoRect& r, double d);
TcoRect coRectInflatedX(const TcoRect& r, double d);
TcoRect coRectInflatedY(const TcoRect& r, double d);
TcoRect coRectInsetForPen(const TcoRect& r, double w);
TcoRect coRectWithMinHeight(const TcoRect& r, double h);
void coRectScaleAboutCenter(TcoRect& r, double k);
TcoRect coRectScaledAboutCenter(const TcoRect& r, double k);
TcoRect coRectScaled(const TcoRect& r, double k);
TcoRect coRectScaledFromTopLeft(const TcoRect& r, double k);
TcoRect coRectCenteredAt(const TcoRect& r, const TcoP& p);
// Same centre, width and height exchanged.
TcoRect coRectTurned(const TcoRect& r);
TcoRect coRectAroundP(const TcoP& p, double r);
// Scales w and h alike so that the larger grows by d; nothing for a zero size.
void growSizePair(double& w, double& h, double d);
// '+' grows by d, '-' shrinks by d, other characters do nothing.
void growSizePairBySign(double& w, double& h, char sign, double d);
// The axis scales and offsets that map from onto to; the identity (1, 1, 0, 0) when from has
// no width or height or the mapping is not finite.
void coRectMapping(const TcoRect& from, const TcoRect& to, double& sx, double& sy, double& ox, double& oy);

// Measures.
double coRectMinSide(const TcoRect& r);
// width / height, or dflt when either is exactly 0.
double coRectAspect(const TcoRect& r, double dflt);

// Bounding rectangles. An empty point set gives a rectangle whose valid flag is off.
TcoRect coRectOfPoints(std::span<const TcoP> points);
TcoRect coRectOfPointArray(const TcoPointArray& points);
TcoRect coRectOfPointArray(const TcoP* points, size_t count);
TcoRect coRectOfQuad(const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3);
// Top-left, top-right, bottom-right, bottom-left of the points' bounds.
void boundingCornerPoints(std::span<const TcoP> points, TcoP& tl, TcoP& tr, TcoP& br, TcoP& bl);
// The band around p1->p2 reaching a to its left and b to its right, from the upper-left
// corner clockwise when the segment is axis-parallel.
void segmentQuadLR(const TcoP& p1, const TcoP& p2, double a, double b, TcoQuad& q);
void segmentQuad(const TcoP& p1, const TcoP& p2, double w, TcoQuad& q);
TcoRect coRectOfThickSegment(const TcoP& p1, const TcoP& p2, double w);
// The bounds of a polyline stroked with width w; the ends of an open one are not extended.
TcoRect coRectOfThickPolyline(const TcoPointArray& points, bool closed, double w);

// Corner points.
TcoPointArray coRectCornerArray(const TcoRect& r);
// Whether the drag rectangle p0..p3 is (tolerantly) square.
bool dragRectIsSquare(const TcoP& p0, const TcoP& p1, const TcoP& p3);
// Completes the drag rectangle that started at p0 (p1.x and p3.y come from the other
// corner), optionally forcing a square.
void dragRectCorners(TcoP& p0, TcoP& p1, TcoP& p2, TcoP& p3, bool square);
TcoRect coRectOfDragCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3);
void coRectDiamondAngles(const TcoRect& r, double& a, double& b);
// One of the eight symmetries of the unit square applied to (u, v).
void unitSquareOrientation(double& u, double& v, int code);

// Fitting and resizing.
void aspectFitSize(const TcoRect& r, double aspect, double& w, double& h);
void aspectFitSizeInt(int32_t width, int32_t height, double aspect, int32_t& w, int32_t& h);
// The largest rectangle of that aspect inside r, placed by the alignment code.
TcoRect coRectFitAspect(const TcoRect& r, int code, double aspect);
TcoRect coRectFitAspectInSize(int code, double w, double h, double aspect);
TcoRect coRectFitAspectTopLeft(const TcoRect& r, int code, double aspect);
TcoRect coRectResizeByHandle(const TcoRect& r, int handle, const TcoP& point, bool keepAspect);
// As coRectResizeByHandle, but the result keeps covering inner.
TcoRect coRectResizeByHandleAround(const TcoRect& r, const TcoRect& inner, int handle, const TcoP& point,
                                   bool keepAspect);

}  // namespace trevix
