// The maths functions offered to users (script module, quantities, charts). Each settles NaN,
// infinities, zeros, poles and out-of-domain input by an explicit rule, computes in the masked
// floating-point mode and never raises. Power, root and logarithm also report why a result is NaN
// or infinite through a result code.
#pragma once

#include <cstdint>

namespace trevix {

// Argument record of the coded functions.
struct TmathArgs {
    // Power: 1 = base e (x is not read), else a general base. Logarithm: 0 = to the base x,
    // 1 = base 2, 2 = base 10, 3 = natural, any other value = to the base x.
    uint8_t kind = 0;
    long double x = 0;  // base of the power and the logarithm, radicand of the root
    long double y = 0;  // exponent of the power, degree of the root, argument of the logarithm
    uint8_t code = 0;
    long double result = 0;
};

// Codes: 0 done; 2 negative base with a non-integral exponent; 3 zero base with a negative exponent.
uint8_t guardedPower(TmathArgs& args);
// Codes: 0 done; 1 degree not finite or beyond 32 bits; 2 degree not within 1e-10 of an integer;
// 3 negative radicand with an even degree.
uint8_t guardedRoot(TmathArgs& args);
// Codes: 0 done; 1 negative base (kind 0); 2 negative argument; 3 zero argument giving an infinity.
uint8_t guardedLog(TmathArgs& args);
// x^y with a general base, the result only.
long double guardedPowerValue(long double x, long double y);

// Trigonometric functions: results that are zero up to rounding become exactly 0, poles give
// signed infinities.
long double guardedSin(long double x);
long double guardedCos(long double x);
long double guardedTan(long double x);
long double guardedCot(long double x);
long double guardedSec(long double x);
long double guardedCsc(long double x);
long double guardedAsin(long double x);
long double guardedAcos(long double x);
long double guardedAtan(long double x);
long double guardedAcot(long double x);
long double guardedAsec(long double x);
long double guardedAcsc(long double x);
long double guardedAtan2(long double y, long double x);
long double guardedAtan2XY(long double x, long double y);  // the same with (x, y)
long double guardedAtan2Positive(long double y, long double x);  // direction in [0, 2 pi)
long double normalizeAngle(long double x);  // into [-pi, pi]
long double normalizeAnglePositive(long double x);  // into [0, 2 pi)

long double guardedSinh(long double x);
long double guardedCosh(long double x);
long double guardedTanh(long double x);
long double guardedCoth(long double x);
long double guardedSech(long double x);
long double guardedCsch(long double x);
long double guardedAsinh(long double x);
long double guardedAcosh(long double x);
long double guardedAtanh(long double x);
long double guardedAcoth(long double x);
long double guardedAsech(long double x);
long double guardedAcsch(long double x);

// The fractional part; NaN for a non-finite x.
long double fracSafe(long double x);

}  // namespace trevix
