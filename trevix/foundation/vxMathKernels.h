// The numeric kernels behind the script maths: rounding to fraction digits, tolerant comparisons,
// powers, roots, logarithms, angles and Python-style remainders. Every kernel runs with the
// floating-point exceptions masked, so overflow gives infinities and invalid operations NaN.
#pragma once

#include <cstdint>

namespace trevix {

// x rounded to digits fraction digits (negative digits round to tens, hundreds ...): mode 0 to
// nearest, 1 toward zero, 2 up, 3 down; values within 5.48e-16 of the scaled value of a boundary
// count as on it. Any other mode returns x.
long double roundToFraction(int32_t digits, uint8_t mode, long double x);
// x - trunc(x); NaN when x is not finite.
long double maskedFrac(long double x);

// x lies between min and max (either order).
bool inRangeTest(long double max, long double min, long double x);
// Tolerant equality of a and b: mode 0 relative to b (the reference), 1 to the larger magnitude,
// 2 to the mean magnitude. Differences within 1e-7 of the scale count as equal too.
bool tolerantEqual(int32_t mode, long double relTol, long double b, long double a);

// Python's rules: the remainder takes the divisor's sign and the quotient is the floor; a
// remainder within 1e-17 of 0 or of |b| counts as 0. Both fail when b is 0.
bool maskedMod(long double& r, long double a, long double b);
bool maskedFloorDiv(long double& q, long double a, long double b);

// Status: 0 or 1 success, 2 complex result, 3 zero to a negative power, 4 underflow, 5 overflow,
// 6 other failure. With natE the result is e raised to the exponent.
struct TpowerArgs {
    bool natE = false;
    long double base = 0;
    long double exponent = 0;
};
uint8_t powerKernel(const TpowerArgs& args, long double& result);

// Status: 0 success, 1 n out of range, 2 n not an integer, 3 negative x with an even n.
struct TrootArgs {
    long double x = 0;
    long double n = 2;
};
uint8_t rootKernel(const TrootArgs& args, long double& result);

// Kind 0 any base, 1 base 2, 2 base 10, 3 base e. Status: 0 success, 1 unusable base, 2 p
// negative, 3 p equal to 0.
struct TlogArgs {
    int32_t kind = 0;
    long double base = 10;
    long double p = 0;
};
uint8_t logKernel(const TlogArgs& args, long double& result);

// atan2 in -pi .. pi, and in 0 .. 2 pi.
long double angleOfPoint(long double y, long double x);
long double angleOfPointFull(long double y, long double x);
// a reduced into -pi .. pi, and into 0 .. 2 pi (non-finite a unchanged).
long double reduceAngle(long double a);
long double reduceAngleFull(long double a);

}  // namespace trevix
