// Numeric helpers shared by the whole program: range tests and clamps, relation codes, tolerant
// comparisons, rounding to pixels and steps, floor division and modulo.
//
// Plain arguments are doubles; the extended forms take long double. Routines that say "masked"
// run in the masked floating-point mode and give NaN or infinities instead of failing.
#pragma once

#include <cmath>
#include <cstdint>

namespace trevix {

// ---- range tests (bounds in either order unless said; a NaN value is never inside) ------------

bool isBetween(double value, double bound1, double bound2);
bool isBetweenExt(long double value, long double bound1, long double bound2);
bool isBetweenInt(int32_t value, int32_t bound1, int32_t bound2);
bool isBetweenWord(uint32_t value, uint32_t bound1, uint32_t bound2);  // on the low 16 bits
bool isBetweenInt64(int64_t value, int64_t bound1, int64_t bound2);
bool inRangeInt(int32_t value, int32_t lo, int32_t hi);  // lo <= value <= hi, not reordered
bool isBetweenTol(double value, double bound1, double bound2, double tol);  // widened by tol
bool isInsideTol(double value, double bound1, double bound2, double tol);  // strictly, narrowed
bool isWithin(double value, double center, double tol);
bool isWithinAsym(double value, double below, double center, double above);
// False for a non-finite value or a NaN bound; infinite bounds are allowed (masked).
bool isBetweenFinite(double value, double bound1, double bound2);
bool rangesOverlap(double a1, double a2, double b1, double b2);
bool rangesOverlapOrdered(double lo1, double hi1, double lo2, double hi2);
bool isMonotone3(double a, double b, double c);

// ---- clamps and simple picks ------------------------------------------------------------------

int32_t clampInt(int32_t value, int32_t lo, int32_t hi);
int64_t clampInt64(int64_t value, int64_t lo, int64_t hi);
double clampDouble(double value, double lo, double hi);  // NaN passes through
long double clampExtended(long double value, long double lo, long double hi);
int32_t nonNegInt(int32_t value);
double nonNegDouble(double value);  // NaN gives 0
int32_t maxInt(int32_t a, int32_t b);
void raiseTo(double& target, double value);  // unchanged when either is NaN
void orderInts(int32_t& a, int32_t& b);

// Relation code: 0 <, 1 <=, 2 =, 3 <>, 4 >=, 5 >; any other code false. With a NaN only <> holds.
bool compareByCode(int32_t code, long double a, long double b);

// ---- tolerant comparisons (never raise) -------------------------------------------------------

// |a - b| <= tol; false for non-finite a or b, a NaN or negative tol.
bool isNear(long double a, long double b, long double tol);
// Relative equality: |a - b| <= |tol| * reference, the reference magnitude chosen by mode (0 |b|,
// 1 max(|a|, |b|), 2 their mean). With zeroScale > 0, values below the smallest normal double count
// as 0, and against 0 the test is |a - b| <= |tol| * zeroScale.
bool relEqual(int32_t mode, long double a, long double b, long double tol, long double zeroScale);
bool relEqualTo(int32_t mode, long double a, long double b, long double tol);  // zeroScale 1e-7
bool relEqualMax(long double a, long double b, long double tol);  // mode 1

// ---- rounding and integer steps ---------------------------------------------------------------

// floor(x + 0.5) as the canvas rounds to pixels: halves go up.
int32_t roundHalfUp(double x);
int32_t roundAwayFromZero(double x);
// The nearest integer, halves to the even neighbour, whatever the current rounding mode (the
// canvas builds its tables while the rasteriser's round-down mode may be in force).
double roundHalfEven(double x);
// Count of integer digits for |x| > 1, minus the count of leading decimal places for |x| < 1.
int32_t decimalMagnitude(double x);
// x^n by repeated squaring; x = 0 with n < 0 divides by zero in the caller's mode.
double intPowerDouble(int32_t n, double x);
// Floor division: the remainder takes the sign of the divisor. False (outputs untouched) for b = 0.
bool floorDivMod(long double a, long double b, long double& q, long double& r);
long double floorDiv(long double a, long double b);  // a / b when b = 0
long double floorMod(long double a, long double b);  // NaN when b = 0
// value / step in whole steps: the nearest integer when within 1e-10 of it, else truncated.
int64_t wholeSteps(double value, double step);
int64_t wholeStepsBetween(double from, double to, double step);
double snapDownToStep(double value, double step);
int64_t roundSteps(double value, double step);  // to nearest, ties to even
double snapToStep(double value, double step);

// hypot(x, y) worked out inline by the steps of the C library's own (the square root of the sum
// of the squares, then one correcting step), so with its result: the rasteriser asks for it at
// every segment, where the call costs as much as the arithmetic. Where the squares could
// overflow or lose their bits, and for infinities and NaN, the library's routine answers.
inline double hypotInline(double x, double y) {
    x = std::fabs(x);
    y = std::fabs(y);
    const double ax = x < y ? y : x, ay = x < y ? x : y;
    if (!(ax <= 0x1p500) || (ay < 0x1p-500 && ay != 0)) return std::hypot(x, y);
    if (ay <= ax * 0x1p-54) return ax + ay;
    const double h = std::sqrt(ax * ax + ay * ay);
    double t1, t2;
    if (h <= 2 * ay) {
        const double delta = h - ay;
        t1 = ax * (2 * delta - ax);
        t2 = (delta - 2 * (ax - ay)) * delta;
    } else {
        const double delta = h - ax;
        t1 = 2 * delta * (ax - 2 * ay);
        t2 = (4 * delta - ay) * ay + delta * delta;
    }
    return h - (t1 + t2) / (2 * h);
}

// The processor's conversions: NaN and out-of-range values give the "integer indefinite"
// 0x8000000000000000 instead of undefined behaviour.
int64_t truncToInt64(long double x);
int64_t roundToInt64(long double x);  // to nearest, ties to even

}  // namespace trevix
