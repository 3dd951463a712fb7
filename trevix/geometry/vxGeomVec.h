// Points and vectors: TcoP used as a vector, normals, lengths, distances, angles, moving points
// along segments, the small 3D routines of face lighting, and the affine TM33 helpers.
//
// The left normal of v is v turned by +90 degrees, (-y, x); the right normal (y, -x). Points
// "coincide" when both coordinates are within 1e-7.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// Vector arithmetic.
TcoP coPAdd(const TcoP& a, const TcoP& b);
TcoP coPSub(const TcoP& a, const TcoP& b);
TcoP coPScale(const TcoP& v, double k);
TcoP coPNegated(const TcoP& v);
double coPDot(const TcoP& a, const TcoP& b);
double coPCross(const TcoP& a, const TcoP& b);
double coPLength(const TcoP& v);
double vectorLength(double x, double y);
// v / |v|; only a vector of length exactly 0 comes back unchanged.
TcoP coPNormalized(const TcoP& v);
TcoP coPTurnLeft(const TcoP& v);
TcoP coPTurnRight(const TcoP& v);
TcoP coPNormalLeft(const TcoP& v);
TcoP coPNormalRight(const TcoP& v);
TcoP coPNormalRightScaled(const TcoP& v, double len);
TcoP coPNormalLeftOf(const TcoP& p, const TcoP& q);
TcoP coPNormalRightOf(const TcoP& p, const TcoP& q);
TcoP normalLeftXY(double x1, double y1, double x2, double y2);
TcoP normalRightXY(double x1, double y1, double x2, double y2);
bool coPIsZero(const TcoP& v);
bool coPPointsUp(const TcoP& v);
bool coPPointsDown(const TcoP& v);
bool coPPointsRight(const TcoP& v);
bool coPPointsLeft(const TcoP& v);
bool coPHasUpward(const TcoP& v);
// The counter-clockwise angle from a to b in [0, 2pi); 0 for two zero vectors.
double coPAngleBetween(const TcoP& a, const TcoP& b);

// Points and distances.
TcoP coPVectorTo(const TcoP& a, const TcoP& b);
TcoP coPVectorXY(double x1, double y1, double x2, double y2);
TcoP coPUnitVectorTo(const TcoP& a, const TcoP& b);
TcoP coPVectorToward(const TcoP& a, const TcoP& b, double len);
double coPDistance(const TcoP& a, const TcoP& b);
double coPDistanceSq(const TcoP& a, const TcoP& b);
double pointDistance(const TPoint& a, const TPoint& b);
bool coPCoincide(const TcoP& a, const TcoP& b);
// b mirrored in a.
TcoP mirrorPoint(const TcoP& a, const TcoP& b);
// p mirrored in q, or p itself when the two coincide.
TcoP mirrorPointGuarded(const TcoP& p, const TcoP& q);
double lerpValue(double from, double to, double t);
TcoP scalePointAbout(const TcoP& p, double cx, double cy, double kx, double ky);
TcoP rotatePointAbout(const TcoP& c, const TcoP& p, double angle);
TcoP& coPOffset(TcoP& p, double dx, double dy);
TcoPointArray offsetPointArray(const TcoPointArray& points, double dx, double dy);
void addToThree(double& a, double& b, double& c, double x);
// 1 when a or b is 0, else sqrt(1 + (smaller/larger)^2) of their magnitudes.
double diagonalFactor(double a, double b);

// Points along a segment p -> q.
// The point d along p->q; p when the points coincide.
TcoP pointToward(const TcoP& p, const TcoP& q, double d);
TcoP pointAtFraction(const TcoP& p, const TcoP& q, double t);
// The point d before q; false (and q) for a segment shorter than 1e-7, unless d is nearly 0.
bool pointBeforeEnd(const TcoP& p, const TcoP& q, double d, TcoP& r);
// The point d beyond q; p when the points coincide.
TcoP extendBeyondEnd(const TcoP& p, const TcoP& q, double d);
// q moved along the segment: beyond for d > 0, back toward p for d < 0.
TcoP moveSegmentEnd(const TcoP& p, const TcoP& q, double d);
TcoPointArray pushPointsFrom(const TcoP& c, const TcoPointArray& points, double d);
TcoP translateByEndMove(const TcoP& p, const TcoP& q, const TcoP& r, double d);
// Where a line p->q stops (e, b before q) and where an end symbol of length a begins (f).
bool pointsBeforeEnd(TcoP p, const TcoP& q, double a, double b, TcoP& e, TcoP& f);
// Arrays of fewer than two points are left alone.
void shortenArrayStart(TcoPointArray& points, double d);
void shortenArrayLast(TcoPointArray& points, double d);
void shortenArrayEnd(TcoPointArray& points, int which, double d);
void lengthenArrayStart(TcoPointArray& points, double d);
void lengthenArrayLast(TcoPointArray& points, double d);
// The corners of a line end of width w at q: first q + n, then q - n.
void endSidePoints(const TcoP& p, const TcoP& q, double w, TcoP& a, TcoP& b);
void cornerMarkPoints(const TcoP& p, const TcoP& c, const TcoP& q, double d, TcoP out[4]);

// Angles.
double angleAtFromTo(const TcoP& p, const TcoP& q, const TcoP& r);
double cornerAngle(const TcoP& p, const TcoP& q, const TcoP& r);
double directionAngle(const TcoP& p, const TcoP& q);

// 3D vectors.
TcoP3 coP3Add(const TcoP3& a, const TcoP3& b);
TcoP3 coP3Scale(const TcoP3& v, double k);
double coP3Dot(const TcoP3& a, const TcoP3& b);
double coP3Length(const TcoP3& v);
TcoP3 coP3Normalized(const TcoP3& v);
bool coP3SameWithin(const TcoP3& a, const TcoP3& b);
TcoP3 coP3VectorXY(double x1, double y1, double x2, double y2);
TcoP3 normalLeftXY3(double x1, double y1, double x2, double y2);
TcoP3 normalRightXY3(double x1, double y1, double x2, double y2);
TcoP3 unitNormalLeftXY3(double x1, double y1, double x2, double y2);
TcoP3 unitNormalRightXY3(double x1, double y1, double x2, double y2);

// Affine matrices: (x, y) goes to (m11 x + m12 y + m13, m21 x + m22 y + m23).
bool m33SameWithin(const TM33& a, const TM33& b);
// out = a * b: b applied first, then a.
void m33Multiply(const TM33& a, const TM33& b, TM33& out);
// The inverse of the affine part. The division by the determinant is skipped when it is
// within 1e-7 of 1; a zero determinant gives infinite entries.
void m33Inverse(const TM33& m, TM33& out);
// The two steps of m33Inverse: the adjugate of the affine part into the upper two rows of r (the
// third row untouched), answering the determinant; then the division by it (skipped within 1e-7
// of 1) and the third row 0 0 1.
double m33AffineAdjugate(const TM33& m, TM33& r);
void m33DivideAdjugate(TM33& r, double det);
TcoP m33Displacement(const TM33& m, const TcoP& p);
// The point (x, y) mapped by m.
inline TcoP m33Map(const TM33& m, double x, double y) {
    return TcoP{x * m.m11 + y * m.m12 + m.m13, x * m.m21 + y * m.m22 + m.m23};
}
inline double m33Determinant(const TM33& m) { return m.m11 * m.m22 - m.m21 * m.m12; }
// first, then next: next * first.
inline TM33 m33Then(const TM33& first, const TM33& next) {
    TM33 r;
    m33Multiply(next, first, r);
    return r;
}
// The matrix of a single-precision map (which multiplies row vectors).
inline TM33 m33OfXForm(const TxForm& x) { return TM33{x.m11, x.m21, x.dx, x.m12, x.m22, x.dy, 0, 0, 1}; }

}  // namespace trevix
