// Small numeric utilities: fixed-point shifts, wrapping counters, proportions and interpolation,
// fitting a size, snapping, and the roundest number between two bounds.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// Arithmetic (sign-keeping) shifts of the canvas's fixed-point texel arithmetic.
inline int32_t shiftRight4(int32_t n) { return n >> 4; }
inline int32_t shiftRight8(int32_t n) { return n >> 8; }
// a moved one ten-thousandth of the way to b.
long double towardByTenThousandth(long double a, long double b);

// ---- counters and stepping --------------------------------------------------------------------

void incCounterWrap(int32_t& n);  // wraps from 2147483647 to 0
void incCounter64Wrap(int64_t& n);  // wraps from 9223372036854775807 to 0
int32_t nextWrap(int32_t first, int32_t last, int32_t current);
int32_t prevWrap(int32_t first, int32_t last, int32_t current);
// Moves n one step toward 0; returns whether n was not 0.
bool stepTowardZero(int32_t& n);

// ---- proportions, interpolation, fitting ------------------------------------------------------

double lerpAtIndex(int32_t i0, int32_t i, int32_t i1, double startValue, double endValue);
double ruleOfThree(double a, double b, double c);  // a * b / c, 0 when c = 0
double shareOf(double a, double b);  // a / (a + b), 0 when a + b = 0
double offsetRatio(double a, double b, double c, double d, double e);  // (c*b + (a - d)) / e, 0 for e = 0
double splitByRatio(bool& overflow, bool& fits, double a, double b, double c);
// Scales w and h together so that the larger side reaches minSide, or comes down to maxSide
// (when maxSide > 0). Returns whether it scaled; nothing happens for a side that is not positive.
bool fitSize(double& w, double& h, double minSide, double maxSide);
// target when value lies within target +- tol, else value.
double snapTo(double value, double target, double tol);
TcoP snapPointToRectCenter(const TcoRect& rect, double x, double y, double tol);
double twipsToHundredthsMm(double x);
// A round value between a and b for axis and view labels (0 when they have opposite signs).
double roundestValueBetween(double a, double b, double step);

}  // namespace trevix
