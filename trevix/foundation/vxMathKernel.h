// Elementary-function kernels on the 80-bit extended type.
//
// The kernels neither guard their inputs nor touch the floating-point mode: the guarded front ends
// (vxGuardedMath.h) settle the special values, switch to the masked mode and are their callers.
// Out-of-domain input gives whatever the processor gives in the caller's mode.
#pragma once

#include <cstdint>

namespace trevix {

// Integer and fractional parts.
long double kTrunc(long double x);  // toward zero
long double kFrac(long double x);  // x - kTrunc(x)
long double kFloor(long double x);

// Roots, exponentials, logarithms.
long double kSqrt(long double x);
long double kExp(long double x);
long double kExp2(long double x);
long double kLn(long double x);
long double kLog10(long double x);
long double kLog2(long double x);
long double kLogN(long double base, long double x);
long double kLnXp1(long double x);  // ln(1 + x)
long double kCbrt(long double x);
long double kNthRoot(int32_t n, long double x);
long double kPower(long double x, long double y);  // x^y for finite x > 0, finite y
long double kIntPower(int32_t n, long double x);  // x^n by repeated squaring
long double kLdexp(int32_t n, long double x);  // x * 2^n
long double kFmod(long double x, long double y);  // remainder with the sign of x

// Trigonometric functions with careful argument reduction.
long double kSin(long double x);
long double kCos(long double x);
long double kTan(long double x);
long double kCot(long double x);
long double kSec(long double x);
long double kCsc(long double x);
long double kAtan(long double x);
long double kAtan2(long double y, long double x);  // angle of (x, y) in (-pi, pi]
long double kAsin(long double x);
long double kAcos(long double x);
long double kAcot(long double x);
long double kAsec(long double x);
long double kAcsc(long double x);

// Hyperbolic functions and their inverses.
long double kSinh(long double x);
long double kCosh(long double x);
long double kCoshm1(long double x);  // cosh x - 1
long double kTanh(long double x);
long double kCoth(long double x);
long double kSech(long double x);
long double kCsch(long double x);
long double kAsinh(long double x);
long double kAcosh1p(long double x);  // acosh(1 + x)
long double kAcosh(long double x);
long double kAtanh(long double x);
long double kAcoth(long double x);
long double kAsech(long double x);
long double kAcsch(long double x);

// Bit-level helpers.
long double kCopySign(long double x, long double y);  // magnitude of y, sign of x
long double kFrexp(long double x, int32_t& e);  // x = m * 2^e, 0.5 <= |m| < 1
int32_t kIlogb(long double x);
// The extended value of a 64-bit significand (with its explicit integer bit) and the word of sign
// and biased exponent.
long double kFromBits(uint64_t significand, uint16_t signExp);
bool kIsNaNorInf(long double x);
bool kIsNaNorInf(double x);
bool kIsNaN(long double x);
bool kIsNaN(double x);
bool kIsInf(long double x);
bool kIsInf(double x);
int32_t kSign(long double x);  // 0 for NaN and zeros, else -1 or +1
double kToDouble(long double x);  // saturates to +-infinity beyond the largest double

// Series. Coefficients are in ascending order (coefficients[0] belongs to x^0 or T0); the first
// min(degree + 1, n) of them are used.
long double kPoly(const long double* coefficients, int32_t degree, int32_t n, long double x);
// c0/2 + c1 T1(x) + c2 T2(x) + ... by Clenshaw's recurrence.
long double kCheb(const long double* coefficients, int32_t degree, int32_t n, long double x);

// Reduces x to r in [-pi/4, pi/4] (r + rTail, the tail a correction far below r's last bit) and
// the quadrant q in 0..7 with x = r + q * pi/2 modulo 2 pi. Exposed for tests.
void kReduceQuadrant(long double x, long double& r, long double& rTail, int32_t& q);

// Extended constants.
inline constexpr long double kPi = 3.14159265358979323846264338327950288L;
inline constexpr long double kPiOver2 = 1.57079632679489661923132169163975144L;
inline constexpr long double kPiOver4 = 0.785398163397448309615660845819875721L;
inline constexpr long double kTwoPi = 6.28318530717958647692528676655900577L;
inline constexpr long double kE = 2.71828182845904523536028747135266250L;
inline constexpr long double kLn2 = 0.693147180559945309417232121458176568L;
inline constexpr long double kLog2e = 1.44269504088896340735992468100189214L;

}  // namespace trevix
