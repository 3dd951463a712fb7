// Hit tests and nearest-point searches on world rectangles, points, polygons, polylines and
// ellipses: what the objects ask when the mouse is over them.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vxGeomBase.h"

namespace trevix {

// Rectangle tests.
// Top-left and bottom-right corners each equal within 1e-7 per coordinate.
bool coRectsEqual(const TcoRect& a, const TcoRect& b);
bool coRectIsInverted(const TcoRect& r);
bool coRectIsProper(const TcoRect& r);
bool coRectHasArea(const TcoRect& r);
// Edges count as inside.
bool coRectContainsXY(const TcoRect& r, double x, double y);
bool coRectContainsMargins(const TcoRect& r, double dl, double dt, double dr, double db, double x, double y);
bool coRectContainsTol(const TcoRect& r, double tol, double x, double y);
bool coRectInside(const TcoRect& inner, const TcoRect& outer);
// The same for rectangles whose top is the smaller y.
bool coRectInsideYDown(const TcoRect& inner, const TcoRect& outer);
bool nearCoRectCorner(const TcoRect& r, double x, double y, double tol);
// Which sector cut by the diagonals holds (x, y): 0 left, 1 right, 2 top, 3 bottom.
int coRectSector(const TcoRect& r, double x, double y);
int pointSector(const TcoP& c, double x, double y);
// The edge code 0..3 of the side nearest to a point inside r.
int nearestCoRectSide(const TcoRect& r, double x, double y);

// Point tests.
bool pointsNearXY(double x1, double y1, double x2, double y2, double tol);
bool pointsNear(const TcoP& p, const TcoP& q, double tol);
bool threePointsCoincide(const TcoP& p, const TcoP& q, const TcoP& r);
bool threePointsCoincideXY(double x1, double y1, double x2, double y2, double x3, double y3);
bool threePointsDistinct(const TcoP& p, const TcoP& q, const TcoP& r);
// p lies in the box spanned by a and b (either order, edges included).
bool pointInBox(const TcoP& p, const TcoP& a, const TcoP& b);
bool coPInRange(const TcoP& p, double lo, double hi);
bool pointInSquareAround(double px, double py, double cx, double cy, double r);
bool coPInSquareAround(const TcoP& p, const TcoP& c, double r);
bool pointOnSegment(const TcoP& a, const TcoP& b, const TcoP& p);
bool pointNearSegment(const TcoP& a, const TcoP& b, double x, double y, double tol);
bool pointNearSegmentI(const TPoint& a, const TPoint& b, int32_t x, int32_t y, int32_t tol);
// +1 when c lies to the right of the directed line a->b, -1 to the left, 0 on it (exact).
int sideOf(const TcoP& a, const TcoP& b, const TcoP& c);
bool turnsRight(const TcoP& a, const TcoP& b, const TcoP& c);
// Positive when p lies left of p0->p1.
double isLeft(const TcoP& p0, const TcoP& p1, const TcoP& p);
bool pointInTriangle(const TcoP& a, const TcoP& b, const TcoP& c, double x, double y);
// Inside a consistently oriented quad or on one of its corners; a point on a side away from
// the corners is outside.
bool pointInQuad(const TcoQuad& q, double x, double y);
bool coRectCornerInQuad(const TcoRect& r, const TcoQuad& q);
bool quadCornerInCoRect(const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3, const TcoRect& r);
// Inside or on the ellipse inscribed in r.
bool pointInEllipse(const TcoRect& r, double x, double y);
bool pointInPolygonNonZero(const TcoPointArray& pts, double x, double y);
bool pointInPolygonNonZero(const TcoPointArray& pts, double x, double y, int& winding);
bool pointInPolygonEvenOdd(const TcoPointArray& pts, double x, double y);
bool pointInRingsNonZero(const TcoPointMatrix& rings, double x, double y);
bool pointInRingsEvenOdd(const TcoPointMatrix& rings, double x, double y);
// Inside by the non-zero rule, or (w > 0) within w/2 of the closed outline.
bool polygonHit(const TcoPointArray& pts, double w, double x, double y);

// Outline hits: the point hits when it lies within w/2 of the outline.
bool coRectOutlineHit(const TcoRect& r, TcoP& p, double x, double y, double w);
bool ellipseOutlineHit(const TcoRect& r, TcoP& p, double x, double y, double w);
bool ellipseOutlineHitI(const TPoint& c, int32_t rx, int32_t ry, int32_t x, int32_t y, int32_t w);
bool diamondPointHit(const TcoRect& r, TcoP& p, double x, double y, double w);
// The index of the polyline segment within tol of (x, y), or -1.
bool nearestPolylineSegment(const TcoPointArray& pts, bool closed, int32_t& i, double x, double y, double tol);
bool nearestPolylineSegment(const TcoPointArray& pts, int32_t& i, double x, double y, double tol);
// Whether (x, y) lies within w/2 of the polyline; p is the nearest vertex or foot.
bool nearestPointOnPolyline(const TcoPointArray& pts, bool closed, TcoP& p, double x, double y, double w);
bool nearestPointOnPolyline(const TcoPointArray& pts, bool closed, double x, double y, double w);

// Nearest-point searches over points n down to 0 (n is clipped to the array); ties go to the
// lower index.
void nearestPoint(const TcoPointArray& pts, int32_t n, TcoP& p, double x, double y);
// Within r of (x, y); r >= 1e150 means no limit.
bool nearestPointWithin(const TcoPointArray& pts, int32_t n, TcoP& p, double r, double x, double y);
bool nearestPointWithin(const TcoPointArray& pts, int32_t n, TcoP& p, int32_t& i, double r, double x, double y);
// By horizontal distance to x, within tol. The index form gives -1 and the x form 0 when none.
bool nearestByX(const TcoPointArray& pts, int32_t n, TcoP& p, double x, double tol);
bool nearestByX(const TcoPointArray& pts, int32_t n, int32_t& i, double x, double tol);
bool nearestByX(const TcoPointArray& pts, int32_t n, double& foundX, double x, double tol);
bool nearestByY(const TcoPointArray& pts, int32_t n, TcoP& p, double y, double tol);
bool nearestByY(const TcoPointArray& pts, int32_t n, int32_t& i, double y, double tol);
bool nearestByY(const TcoPointArray& pts, int32_t n, double& foundY, double y, double tol);
// The same over the anchors (indices divisible by 3) of a Bezier point array.
bool nearestNodeByX(const TcoPointArray& pts, int32_t n, TcoP& p, double x, double tol);
bool nearestNodeByX(const TcoPointArray& pts, int32_t n, int32_t& i, double x, double tol);
bool nearestNodeByY(const TcoPointArray& pts, int32_t n, TcoP& p, double y, double tol);
bool nearestNodeByY(const TcoPointArray& pts, int32_t n, int32_t& i, double y, double tol);

}  // namespace trevix
