// Fast truncation for the rasteriser's inner loops, reached through routine references that are
// chosen once at start-up by a processor test.
#pragma once

#include <cstdint>

namespace trevix {

using TtruncRoutine = int32_t (*)(double);  // double to int32, toward zero
using TfracRoutine = double (*)(double);  // fractional part

// The current routines; a second pair with the same content serves the raster image library.
extern TtruncRoutine truncRoutine;
extern TfracRoutine fracRoutine;
extern TtruncRoutine truncRoutine2;
extern TfracRoutine fracRoutine2;

inline int32_t truncFn(double x) { return truncRoutine(x); }
inline double fracFn(double x) { return fracRoutine(x); }
inline int32_t truncFn2(double x) { return truncRoutine2(x); }
inline double fracFn2(double x) { return fracRoutine2(x); }

// The two implementations. x87: converted to a 64-bit integer with chopping, low 32 bits kept.
// SSE2: the truncating conversion to 32 bits (out of range gives INT32_MIN).
int32_t truncX87(double x);
double fracX87(double x);  // x minus its integer part, in extended
int32_t truncSse2(double x);
double fracSse2(double x);  // x - truncSse2(x)

// Whether the processor has SSE2 (family 5 or later with the SSE2 feature bit); tested once.
bool hasSse2();
// Chooses the SSE2 routines when the processor has them, else the x87 ones, for both pairs.
void selectFastTruncation();

}  // namespace trevix
