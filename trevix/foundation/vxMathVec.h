// Numeric vectors and matrices, the dense linear solver used by curve fitting, the table of
// unit-circle points, and the angle helpers shared by geometry, drawing and the object code.
//
// Angles are radians, counter-clockwise from +x in the y-up world. The helpers compute in
// long double and hand back doubles.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// A vector of doubles and a matrix held as one vector per row. Callers that want the
// solver's side effects (the inverse and the solution left in the arguments) pass their
// own objects by reference.
using TfVector = std::vector<double>;
using TfMatrix = std::vector<TfVector>;

// Resizes v to n elements; new elements are 0. A negative n empties v.
void setVectorLength(TfVector& v, int32_t n);
// Resizes m to rows rows of cols elements each.
void newMatrix(TfMatrix& m, int32_t rows, int32_t cols);

// Solves a * x = b by Gauss-Jordan elimination with full pivoting.
// Returns 0 on success: x holds the solution, a is replaced by its inverse and b by the
// solution. Returns -1 when a is not square or its size differs from b's length, -2 when a is
// (numerically) singular; x is left empty in both cases, and after -2 a and b are partly
// transformed.
int solveLinear(TfMatrix& a, TfVector& b, TfVector& x);

// The 91 points (cos i deg, sin i deg), i = 0..90, computed in double from i * (pi/180).
// Point 90 is (6.123e-17, 1), not exactly (0, 1).
const TcoPointArray& unitCirclePoints();

// The angle of the vector (x, y) in [0, 2pi).
double angleOfVector(double y, double x);
// a + b brought into [0, 2pi); a sum within 1e-7 of a full turn gives 0.
double addAngles(double a, double b);
// A full turn (2pi) for an angle within 1e-7 of zero, else the angle itself.
double zeroToFullTurn(double a);
// The angle brought into [0, 2pi); exactly 2pi (as a double) gives 0.
double normalizeRadians(double a);
// The angle brought into [0, 360); exactly 360 gives 0.
double normalizeDegrees(double a);
double radToDeg(double a);
double degToRad(double a);
double radToDegNormalized(double a);
double degToRadNormalized(double a);
// degToRadNormalized, with results within 1e-7 of 0 or of a full turn snapped to 0.
double degToRadSnapped(double a);
// True for angles within 1e-7 of pi/2 or 3pi/2.
bool isVerticalAngle(double a);
// The arccotangent without any floating-point mode handling.
long double acotPlain(long double x);

// The direction halving the counter-clockwise turn from vector a to vector b, and half
// that turn.
void bisector(TcoP& direction, double& halfAngle, double ax, double ay, double bx, double by);
// The join direction between two line segments of widths lenA and lenB (directions a and b):
// the plain bisector for equal widths meeting head-on, else a direction weighted by the
// widths. halfAngle is half the counter-clockwise turn from a to b.
void weightedBisector(TcoP& direction, double& halfAngle, double ax, double ay, double lenA, double bx, double by,
                      double lenB);

}  // namespace trevix
