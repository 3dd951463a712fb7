// Small numeric helpers the whole engine shares: comparisons and limits, interpolation, integer
// tricks, the floating remainder, byte order, determinant and inverse kernels and memory blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vorx/base/qorVectors.h"

namespace vorx {

// ---- comparisons and limits --------------------------------------------------------------------

// x becomes v when v < x (minVar) or v > x (maxVar).
void minVar(int32_t& x, int32_t v);
void minVar(uint32_t& x, uint32_t v);
void minVar(float& x, float v);
void minVar(long double& x, long double v);
void maxVar(int32_t& x, int32_t v);
void maxVar(uint32_t& x, uint32_t v);
void maxVar(float& x, float v);
void maxVar(double& x, double v);

long double minOf(long double a, long double b);
int64_t maxOf(int64_t a, int64_t b);
int32_t maxOf(int32_t a, int32_t b);
uint32_t maxOf(uint32_t a, uint32_t b);
float maxOf(float a, float b);
float min3(float a, float b, float c);
float max3(float a, float b, float c);
int32_t max3(int32_t a, int32_t b, int32_t c);
// The index (0, 1 or 2) of the smallest: b is the candidate when a >= b, else a; c wins only when
// strictly smaller than the candidate.
int32_t minIndex3(double a, double b, double c);
// min and max start at the first value; the second and the third lower min or raise max (a value
// that lowers min is not tested against max).
void minMax3(double& min, double& max, double first, double second, double third);
void minMax3(float& min, float& max, float first, float second, float third);

// min <= v <= max.
bool between(int32_t v, int32_t min, int32_t max);
bool between(uint32_t v, uint32_t min, uint32_t max);
bool between(long double v, long double min, long double max);
// min when v < min, else max when v > max, else v.
int32_t clamped(int32_t v, int32_t min, int32_t max);
float clamped(float v, float min, float max);
int64_t clamped(int64_t v, int64_t min, int64_t max);
void clampVar(int32_t& v, int32_t min, int32_t max);
void clampVar(float& v, float min, float max);
void clampVar(double& v, double min, double max);
// Exchanges a and b when a > b.
void orderUp(float& a, float& b);
void swapValues(uint8_t& a, uint8_t& b);
void swapValues(int32_t& a, int32_t& b);
void swapValues(uint32_t& a, uint32_t& b);
// The two other axes in ascending order.
void restOf3DCoords(int32_t axis, int32_t& first, int32_t& second);

// ---- interpolation and mapping ------------------------------------------------------------------

// low + fraction * (high - low).
float lerp(float fraction, float low, float high);
double lerp(double fraction, double low, double high);
float lerp(float fraction, int32_t low, int32_t high);  // the difference taken in 64 bits
// a2 + (x - a1) / (b1 - a1) * (b2 - a2); equal a1 and b1 give infinity or NaN.
long double mapRange(long double x, long double a1, long double b1, long double a2, long double b2);
long double mapRangeInt(int32_t x, int32_t a1, int32_t b1, int32_t a2, int32_t b2);

// ---- integers ------------------------------------------------------------------------------------

// The index of the highest set bit; -1 for 0.
int32_t highestBit(uint32_t v);
// v is 2 to a power 0 .. 31.
bool isPowerOf2(uint32_t v);
// (a + b - 1) div b, the sum formed in 32 bits.
int32_t divRoundUp(int32_t a, int32_t b);
uint32_t divRoundUp(uint32_t a, uint32_t b);
// Division whose remainder is always in 0 .. divisor - 1 (the quotient is lowered when the
// truncating division leaves a negative remainder).
void divFloorMod(int32_t dividend, uint16_t divisor, int16_t& quotient, uint16_t& remainder);
uint32_t swapEndian32(uint32_t v);
// A 32-bit float from little-endian storage (the bits as they are on this machine).
inline float leToN(float v) { return v; }

bool randomBoolean();
int32_t randomPlusMinus();  // -1 or +1
bool vector2IntegerEquals(const TVector2Integer& a, const TVector2Integer& b);

// ---- floating-point maths -----------------------------------------------------------------------

// The remainder of a by b (b > 0) in [0, b]; for a negative a it is b minus the remainder of -a,
// so a negative whole multiple of b gives b.
double floatModulo(double a, double b);
long double cotan(long double x);
float matrix3Determinant(const TMatrix3Single& m);
double matrix4Determinant(const TMatrix4Double& m);
// The adjugate times 1 / det (rounded to the matrix's precision). No test for a zero det: the
// callers make it.
TMatrix3Single matrix3Inverse(const TMatrix3Single& m, float det);
TMatrix4Double matrix4Inverse(const TMatrix4Double& m, double det);

// ---- memory blocks ------------------------------------------------------------------------------

inline void* pointerAdd(void* p, ptrdiff_t n) { return static_cast<uint8_t*>(p) + n; }
inline const void* pointerAdd(const void* p, ptrdiff_t n) { return static_cast<const uint8_t*>(p) + n; }
// The difference a - b in bytes.
inline ptrdiff_t pointersDiff(const void* a, const void* b) {
    return static_cast<const uint8_t*>(a) - static_cast<const uint8_t*>(b);
}
// A new block of size bytes, each set to value; freed with freeMemNil.
void* getMemFilled(size_t size, uint8_t value);
void freeMemNil(void*& p);
// Every byte (32-bit word) of the block equals value; true for an empty block.
bool isMemCharFilled(const void* block, size_t size, uint8_t value);
bool isMemDWordFilled(const void* block, size_t count, uint32_t value);

}  // namespace vorx
