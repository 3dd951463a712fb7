#include "vorx/base/qorNumeric.h"

#include "vorx/base/qorMatrixKernels.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <new>
#include <random>

namespace vorx {

// ---- comparisons and limits --------------------------------------------------------------------

void minVar(int32_t& x, int32_t v) {
    if (v < x) x = v;
}
void minVar(uint32_t& x, uint32_t v) {
    if (v < x) x = v;
}
void minVar(float& x, float v) {
    if (v < x) x = v;
}
void minVar(long double& x, long double v) {
    if (v < x) x = v;
}
void maxVar(int32_t& x, int32_t v) {
    if (v > x) x = v;
}
void maxVar(uint32_t& x, uint32_t v) {
    if (v > x) x = v;
}
void maxVar(float& x, float v) {
    if (v > x) x = v;
}
void maxVar(double& x, double v) {
    if (v > x) x = v;
}

long double minOf(long double a, long double b) { return a < b ? a : b; }
int64_t maxOf(int64_t a, int64_t b) { return a > b ? a : b; }
int32_t maxOf(int32_t a, int32_t b) { return a > b ? a : b; }
uint32_t maxOf(uint32_t a, uint32_t b) { return a > b ? a : b; }
float maxOf(float a, float b) { return a > b ? a : b; }

float min3(float a, float b, float c) {
    float m = a < b ? a : b;
    return c < m ? c : m;
}
float max3(float a, float b, float c) {
    float m = a > b ? a : b;
    return c > m ? c : m;
}
int32_t max3(int32_t a, int32_t b, int32_t c) {
    int32_t m = a > b ? a : b;
    return c > m ? c : m;
}

int32_t minIndex3(double a, double b, double c) {
    int32_t candidate = a >= b ? 1 : 0;
    const double smallest = candidate == 1 ? b : a;
    return c < smallest ? 2 : candidate;
}

namespace {

template <class T>
void minMax3Of(T& min, T& max, T first, T second, T third) {
    min = max = first;
    for (T v : {second, third}) {
        if (v < min)
            min = v;
        else if (v > max)
            max = v;
    }
}

}  // namespace

void minMax3(double& min, double& max, double first, double second, double third) {
    minMax3Of(min, max, first, second, third);
}
void minMax3(float& min, float& max, float first, float second, float third) {
    minMax3Of(min, max, first, second, third);
}

bool between(int32_t v, int32_t min, int32_t max) { return min <= v && v <= max; }
bool between(uint32_t v, uint32_t min, uint32_t max) { return min <= v && v <= max; }
bool between(long double v, long double min, long double max) { return min <= v && v <= max; }

int32_t clamped(int32_t v, int32_t min, int32_t max) { return v < min ? min : (v > max ? max : v); }
float clamped(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
int64_t clamped(int64_t v, int64_t min, int64_t max) { return v < min ? min : (v > max ? max : v); }
void clampVar(int32_t& v, int32_t min, int32_t max) { v = clamped(v, min, max); }
void clampVar(float& v, float min, float max) { v = clamped(v, min, max); }
void clampVar(double& v, double min, double max) { v = v < min ? min : (v > max ? max : v); }

void orderUp(float& a, float& b) {
    if (a > b) std::swap(a, b);
}
void swapValues(uint8_t& a, uint8_t& b) { std::swap(a, b); }
void swapValues(int32_t& a, int32_t& b) { std::swap(a, b); }
void swapValues(uint32_t& a, uint32_t& b) { std::swap(a, b); }

void restOf3DCoords(int32_t axis, int32_t& first, int32_t& second) {
    first = axis == 0 ? 1 : 0;
    second = axis == 2 ? 1 : 2;
}

// ---- interpolation and mapping ------------------------------------------------------------------

float lerp(float fraction, float low, float high) {
    return static_cast<float>(low + static_cast<long double>(fraction) * (static_cast<long double>(high) - low));
}
double lerp(double fraction, double low, double high) {
    return static_cast<double>(low + static_cast<long double>(fraction) * (static_cast<long double>(high) - low));
}
float lerp(float fraction, int32_t low, int32_t high) {
    const int64_t difference = int64_t{high} - low;
    return static_cast<float>(low + static_cast<long double>(fraction) * difference);
}

long double mapRange(long double x, long double a1, long double b1, long double a2, long double b2) {
    return a2 + (x - a1) / (b1 - a1) * (b2 - a2);
}
long double mapRangeInt(int32_t x, int32_t a1, int32_t b1, int32_t a2, int32_t b2) {
    return mapRange(x, a1, b1, a2, b2);
}

// ---- integers ------------------------------------------------------------------------------------

int32_t highestBit(uint32_t v) { return v == 0 ? -1 : 31 - std::countl_zero(v); }
bool isPowerOf2(uint32_t v) { return std::has_single_bit(v); }
int32_t divRoundUp(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) - 1u) / b;
}
uint32_t divRoundUp(uint32_t a, uint32_t b) { return (a + b - 1u) / b; }

void divFloorMod(int32_t dividend, uint16_t divisor, int16_t& quotient, uint16_t& remainder) {
    int32_t q = dividend / divisor;
    int32_t r = dividend % divisor;
    if (r < 0) {
        --q;
        r += divisor;
    }
    quotient = static_cast<int16_t>(q);
    remainder = static_cast<uint16_t>(r);
}

uint32_t swapEndian32(uint32_t v) { return __builtin_bswap32(v); }

namespace {

std::mt19937& randomGenerator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

bool randomBoolean() { return (randomGenerator()() & 1u) != 0; }
int32_t randomPlusMinus() { return randomBoolean() ? 1 : -1; }

bool vector2IntegerEquals(const TVector2Integer& a, const TVector2Integer& b) { return a[0] == b[0] && a[1] == b[1]; }

// ---- floating-point maths -----------------------------------------------------------------------

namespace {

// The remainder of a >= 0 by b in [0, b].
double positiveModulo(double a, double b) {
    const int64_t quotient = static_cast<int64_t>(a / b);
    double r = a - static_cast<double>(quotient) * b;
    if (r < 0) r = 0;
    if (r >= b) r -= b;
    return r < 0 ? 0 : (r > b ? b : r);
}

}  // namespace

double floatModulo(double a, double b) {
    if (a >= 0) return positiveModulo(a, b);
    const float result = static_cast<float>(b) - static_cast<float>(positiveModulo(-a, b));
    const float limit = static_cast<float>(b);
    return result < 0 ? 0 : (result > limit ? limit : result);
}

long double cotan(long double x) { return std::cos(x) / std::sin(x); }

namespace {

// Element (row r, column c) of a column-major matrix, widened.
template <class M>
long double at(const M& m, int r, int c) {
    return m[c][r];
}

template <int N, class M>
long double minorDeterminant(const M& m, int skipRow, int skipColumn) {
    // The (N-1)x(N-1) determinant by cofactor expansion along the first remaining row.
    long double sub[3][3];
    int rr = 0;
    for (int r = 0; r < N; ++r) {
        if (r == skipRow) continue;
        int cc = 0;
        for (int c = 0; c < N; ++c) {
            if (c == skipColumn) continue;
            sub[rr][cc++] = at(m, r, c);
        }
        ++rr;
    }
    if constexpr (N == 3) {
        return sub[0][0] * sub[1][1] - sub[0][1] * sub[1][0];
    } else {
        return sub[0][0] * (sub[1][1] * sub[2][2] - sub[1][2] * sub[2][1]) -
            sub[0][1] * (sub[1][0] * sub[2][2] - sub[1][2] * sub[2][0]) +
            sub[0][2] * (sub[1][0] * sub[2][1] - sub[1][1] * sub[2][0]);
    }
}

template <int N, class M>
long double determinant(const M& m) {
    long double det = 0;
    for (int c = 0; c < N; ++c) {
        const long double cofactor = ((c % 2) ? -1.0L : 1.0L) * minorDeterminant<N>(m, 0, c);
        det += at(m, 0, c) * cofactor;
    }
    return det;
}

template <int N, class M, class T>
M inverse(const M& m, T reciprocal) {
    M result{};
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) {
            // The adjugate is the transposed cofactor matrix.
            const long double cofactor = (((r + c) % 2) ? -1.0L : 1.0L) * minorDeterminant<N>(m, c, r);
            result[c][r] = static_cast<T>(cofactor * reciprocal);
        }
    return result;
}

}  // namespace

float matrix3Determinant(const TMatrix3Single& m) { return static_cast<float>(determinant<3>(m)); }

TMatrix3Single matrix3Inverse(const TMatrix3Single& m, float det) {
    const float reciprocal = static_cast<float>(1.0L / det);
    return inverse<3, TMatrix3Single, float>(m, reciprocal);
}

double matrix4Determinant(const TMatrix4Double& m) { return matrixKernels::determinant4(m); }

TMatrix4Double matrix4Inverse(const TMatrix4Double& m, double det) {
    TMatrix4Double r;
    matrixKernels::adjugate4(m, 1 / det, r);
    return r;
}

// ---- memory blocks ------------------------------------------------------------------------------

void* getMemFilled(size_t size, uint8_t value) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    std::memset(p, value, size);
    return p;
}

void freeMemNil(void*& p) {
    std::free(p);
    p = nullptr;
}

bool isMemCharFilled(const void* block, size_t size, uint8_t value) {
    const uint8_t* p = static_cast<const uint8_t*>(block);
    const uint32_t word = 0x01010101u * value;
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        uint32_t w;
        std::memcpy(&w, p + i, 4);
        if (w != word) return false;
    }
    for (; i < size; ++i)
        if (p[i] != value) return false;
    return true;
}

bool isMemDWordFilled(const void* block, size_t count, uint32_t value) {
    const uint8_t* p = static_cast<const uint8_t*>(block);
    for (size_t i = 0; i < count; ++i) {
        uint32_t w;
        std::memcpy(&w, p + 4 * i, 4);
        if (w != value) return false;
    }
    return true;
}

}  // namespace vorx
