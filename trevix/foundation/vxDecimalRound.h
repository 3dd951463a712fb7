// Decimal rounding under ten rounding modes with a relative error allowance, removal of
// representation noise, powers of ten, and comparison of the decimal digits of two values.
#pragma once

#include <cstdint>

namespace trevix {

// Decimal rounding modes: 0 none, 1 halves to even, 2 halves toward plus infinity, 3 halves toward
// minus infinity, 4 halves toward zero, 5 halves away from zero, 6 down (toward minus infinity),
// 7 up (toward plus infinity), 8 toward zero, 9 away from zero.

// Relative error allowances: a value that is a tie only up to its representation error rounds as
// the exact tie would.
inline constexpr long double doubleRelErr = 5.481726184209375e-16L;
inline constexpr long double extendedRelErr = 2.676624113359375e-19L;

// Rounds x to `decimals` places (negative: to tens, hundreds ...). A value whose rounding place
// lies below its precision comes back unchanged.
long double decimalRound(long double x, int32_t decimals, int32_t mode, long double maxRelErr);
long double decimalRoundDouble(int32_t decimals, int32_t mode, long double x);
long double decimalRoundExt(int32_t decimals, int32_t mode, long double x);
// The allowance chosen by the value; an overflow inside gives x unchanged.
long double roundDecimals(int32_t decimals, int32_t mode, long double x);
// Rounding kinds of quantities and number formats: 0 halves to even, 1 toward zero, 2 up, 3 down;
// any other kind gives x unchanged.
long double roundByKind(int32_t decimals, int32_t kind, long double x);
long double roundHalfEven(int32_t decimals, long double x);
// x rounded (halves to even) to n significant digits.
long double roundSignificant(int32_t n, long double x);
// A double with its representation noise removed (0.1 + 0.2 gives 0.3).
long double cleanDouble(double x);
// 10^n; exact for 0 <= n <= 27.
long double pow10(int32_t n);
// x = mantissa * 10^exponent with 1 <= |mantissa| < 10 (x itself for 0). False for a non-finite x
// or an overflow, which leave mantissa x and exponent 0.
bool decomposeDecimal(long double x, long double& mantissa, int32_t& exponent);

// The number formed by the leading decimal digits a and b share (18 significant digits);
// exponent receives the power of ten of the last shared digit. 0 when they share none.
long double commonDecimalPrefix(long double a, long double b, int32_t& exponent);
// A value between a and b (either may be the larger; both included) with the fewest significant
// digits: of those the one nearest their middle, the smaller on a tie. 0 when a and b lie on both
// sides of zero or one is not finite.
long double niceBetween(long double a, long double b);
// The digits of the smaller (digitS) and the larger (digitL) value at the first decimal position
// where they differ, read with `precision` significant digits; 255 and 255 when they do not differ.
void firstDifference(int32_t precision, long double a, long double b, int32_t& digitS, int32_t& digitL);
int32_t differenceWidth(int32_t precision, long double a, long double b);  // digitL - digitS

}  // namespace trevix
