// Closest points, distances and intersections between points, planes, lines, rays, segments,
// spheres, cylinders and boxes: the geometric half of the vector maths.
//
// A plane is a TVector4Single (a, b, c, d) holding the points with a x + b y + c z + d = 0; its
// normal (a, b, c) need not be of unit length. A line is a point and a direction of any non-zero
// length, a ray its points with t >= 0, a segment those with 0 <= t <= 1; every t reported is in
// units of the given direction, not of world length. A 2D line is (a, b, c) with a x + b y + c = 0.
//
// The try... operations never raise: they answer false and write their outputs only on success.
// A zero direction or line vector is not tested where no test is named; its infinities and NaNs
// make the comparisons fail, so the operation answers false.
#pragma once

#include <cstdint>

#include "vorx/base/qorBoxes3DDouble.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

// ---- closest points and distances ---------------------------------------------------------------------

TVector3Single pointOnPlaneClosestToPoint(const TVector4Single& plane, const TVector3Single& p);
// |p[coord] - value|: the distance to the plane where coordinate coord equals value.
float pointToSimplePlaneDistance(const TVector3Single& p, int32_t coord, float value);
TVector3Single pointOnLineClosestToPoint(const TVector3Single& line0, const TVector3Single& lineVector,
                                         const TVector3Single& p);
TVector2Single pointOnLine2DClosestToPoint(const TVector2Single& line0, const TVector2Single& lineVector,
                                           const TVector2Single& p);
float pointToLineDistanceSqr(const TVector3Single& p, const TVector3Single& line0, const TVector3Single& lineVector);
// For a point already on the line through s1 and s2: whether it lies between them, ends included
// (judged on the coordinate along which the segment extends most).
bool isPointOnSegmentLineWithinSegment(const TVector3Single& p, const TVector3Single& s1, const TVector3Single& s2);
bool isPointOnSegmentLineWithinSegment2D(const TVector2Single& p, const TVector2Single& s1, const TVector2Single& s2);

// ---- planes and 2D lines ---------------------------------------------------------------------------------

// The plane moved by v.
void planeMove(TVector4Single& plane, const TVector3Single& v);
// Whether a and b lie on one side of the plane through 0 with normal n (a vector on the plane
// counts as on both sides).
bool vectorsSameSideOfPlane(const TVector3Single& a, const TVector3Single& b, const TVector3Single& n);
// The plane carried by m (exact for rotations, translations and uniform scaling).
TVector4Single planeTransform(const TVector4Single& plane, const TMatrix4Single& m);
// A point on the common line of two planes and its direction; EPlanesParallel "Parallel planes:
// ..." for parallel planes.
void twoPlanesIntersectionLine(const TVector4Double& plane1, const TVector4Double& plane2, TVector3Double& linePoint,
                               TVector3Double& lineVector);
// The common point of three planes.
TVector3Double threePlanesIntersectionPoint(const TVector4Double& plane1, const TVector4Double& plane2,
                                            const TVector4Double& plane3);
// The 2D line through two points; one of a and b is always -1.
TVector3Single line2DFrom2Points(const TVector2Single& p1, const TVector2Single& p2);
// The common point of two 2D lines; ELinesParallel "ELinesIntersect (parallel)" for parallel ones.
TVector2Single lines2DIntersection(const TVector3Single& line1, const TVector3Single& line2);

// ---- planes with lines, rays and segments ------------------------------------------------------------------

// Fails when the line runs parallel to the plane (|lineVector . n| < 1e-7).
bool tryPlaneLineIntersectionParam(const TVector4Single& plane, const TVector3Single& line0,
                                   const TVector3Single& lineVector, float& t);
bool tryPlaneLineIntersection(const TVector4Single& plane, const TVector3Single& line0,
                              const TVector3Single& lineVector, TVector3Single& intersection);
bool tryPlaneRayIntersection(const TVector4Single& plane, const TVector3Single& rayOrigin,
                             const TVector3Single& rayDirection, TVector3Single& intersection);
bool tryPlaneRayIntersectionWithDistance(const TVector4Single& plane, const TVector3Single& rayOrigin,
                                         const TVector3Single& rayDirection, TVector3Single& intersection, float& t);
bool tryPlaneSegmentDirIntersection(const TVector4Single& plane, const TVector3Single& segment0,
                                    const TVector3Single& segmentVector, TVector3Single& intersection, float& t);
// The plane where coordinate coord equals value.
bool trySimplePlaneRayIntersection(int32_t coord, float value, const TVector3Single& rayOrigin,
                                   const TVector3Single& rayDirection, TVector3Single& intersection, float& t);
bool trySimplePlaneSegmentIntersection(int32_t coord, float value, const TVector3Single& p1, const TVector3Single& p2,
                                       TVector3Single& intersection);
bool trySimplePlaneSegmentIntersection(int32_t coord, float value, const TVector3Single& p1, const TVector3Single& p2,
                                       TVector3Single& intersection, float& t);

bool tryPlaneLineIntersectionParamDouble(const TVector4Double& plane, const TVector3Double& line0,
                                         const TVector3Double& lineVector, double& t);
bool tryPlaneLineIntersectionDouble(const TVector4Double& plane, const TVector3Double& line0,
                                    const TVector3Double& lineVector, TVector3Double& intersection);
bool trySimplePlaneRayIntersectionDouble(int32_t coord, double value, const TVector3Double& rayOrigin,
                                         const TVector3Double& rayDirection, TVector3Double& intersection, double& t);

// ---- spheres, cylinders, boxes -----------------------------------------------------------------------------

// The smallest non-negative root of A t^2 + B t + C = 0.
bool tryQuadraticRoot(float a, float b, float c, float& t);
// The first point where the ray meets the sphere (the exit point from inside).
bool tryRaySphereIntersection(const TVector3Single& center, float radius, const TVector3Single& rayOrigin,
                              const TVector3Single& rayDirection, TVector3Single& intersection);
// The same for the infinite cylinder around the line through axisOrigin along axis.
bool tryRayCylinderIntersection(const TVector3Single& axisOrigin, const TVector3Single& axis, float radius,
                                const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                                TVector3Single& intersection);
// The first point where the ray meets the faces of the box (the exit face from inside), bounds
// included; on equal t the earlier face wins (x, y, z; minimum before maximum).
bool tryRayClosestBoxIntersection(const TBox3DDouble& box, const TVector3Double& rayOrigin,
                                  const TVector3Double& rayDirection, TVector3Double& intersection, double& t);
// The same in single precision for the box with these corners.
bool tryRayClosestBoxIntersection(const TVector3Single& boxMin, const TVector3Single& boxMax,
                                  const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                                  TVector3Single& intersection, float& t);

}  // namespace vorx
