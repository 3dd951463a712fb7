// The angle of a vector and the cosine and sine of an angle, rounded to double exactly as the C
// library's extended-precision arctangent, cosine and sine rounded to double give them, at a
// fraction of their cost: each is computed in extended to within a few units of its last place
// with tables and short polynomials, and where that margin and the library's own error leave the
// rounding to double open, the routine says so and the caller asks the library. Drawing code whose
// pixels follow from those roundings (stroke joins) keeps its results to the last bit.
#pragma once

namespace trevix {

// The angle of (x, y) in [0, 2pi) as double(atan2l(y, x) [+ 2pi in extended]); false for a zero,
// infinite or NaN component or where the rounding is open.
bool roundedAngleOfVector(double y, double x, double& angle);
// double(cosl(m)) and double(sinl(m)) for m in [0, 16); false outside, near a multiple of pi/2 or
// where either rounding is open.
bool roundedCosSin(long double m, double& c, double& s);
// The same for a double x with |x| < 1024, as cosl and sinl give them in extended precision
// rounding to nearest, in double-double arithmetic alone, so the x87 unit's precision setting
// does not matter. False also while the rounding is not to nearest.
bool roundedCosSinOfDouble(double x, double& c, double& s);

}  // namespace trevix
