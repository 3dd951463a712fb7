#include "vorx/base/qorNumeric.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <new>
#include <random>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace {

// The 4x4 kernels work on pairs of doubles (one SSE2 register, or what the target has), by rows of
// the matrix split in halves: columns 0-1 and columns 2-3. The Laplace expansion along those two
// column pairs gives twelve 2x2 minors, shared by the determinant and the adjugate.
typedef double TDouble2 __attribute__((vector_size(16)));

inline TDouble2 swapped(TDouble2 v) { return __builtin_shufflevector(v, v, 1, 0); }

struct TCofactors4 {
    TDouble2 lo[4], hi[4];  // row r with its pairs swapped: (m[1][r], m[0][r]) and (m[3][r], m[2][r])
    TDouble2 s[6], c[6];  // the minors of columns 0-1 (s) and 2-3 (c), each in both lanes
    double det;
};

// Minors over the row pairs (0,1) (0,2) (0,3) (1,2) (1,3) (2,3).
template <class M>
void cofactors4(const M& m, TCofactors4& k) {
    TDouble2 lo[4], hi[4];
    for (int r = 0; r < 4; ++r) {
        lo[r] = TDouble2{double(m[0][r]), double(m[1][r])};
        hi[r] = TDouble2{double(m[2][r]), double(m[3][r])};
        k.lo[r] = swapped(lo[r]);
        k.hi[r] = swapped(hi[r]);
    }
    static constexpr int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    double s[6], c[6];
    for (int i = 0; i < 6; ++i) {
        const int a = pairs[i][0], b = pairs[i][1];
        const TDouble2 p = lo[a] * k.lo[b];  // (m[0][a] m[1][b], m[1][a] m[0][b])
        const TDouble2 q = hi[a] * k.hi[b];
        s[i] = p[0] - p[1];
        c[i] = q[0] - q[1];
        k.s[i] = TDouble2{s[i], s[i]};
        k.c[i] = TDouble2{c[i], c[i]};
    }
    // The expansion's six products, grouped as the four-lane form below computes them.
    k.det = (s[0] * c[5] - s[1] * c[4] + s[2] * c[3]) + (c[0] * s[5] - c[1] * s[4] + c[2] * s[3]);
}

// The adjugate times f, column by column: rows 0-1 from the c minors, rows 2-3 from the s minors,
// the odd rows negated.
template <class M>
void adjugate4(const TCofactors4& k, double f, M& r) {
    const TDouble2 scale{f, -f};
    auto column = [&](int col, const TDouble2* rows, const TDouble2* minors) {
        const TDouble2* x = rows;
        const TDouble2* m = minors;
        TDouble2 v;
        switch (col) {
            case 0: v = (x[1] * m[5] - x[2] * m[4]) + x[3] * m[3]; break;
            case 1: v = (x[2] * m[2] - x[0] * m[5]) - x[3] * m[1]; break;
            case 2: v = (x[0] * m[4] - x[1] * m[2]) + x[3] * m[0]; break;
            default: v = (x[1] * m[1] - x[0] * m[3]) - x[2] * m[0]; break;
        }
        return v * scale;
    };
    for (int col = 0; col < 4; ++col) {
        const TDouble2 top = column(col, k.lo, k.c), bottom = column(col, k.hi, k.s);
        r[col][0] = static_cast<std::remove_cvref_t<decltype(r[col][0])>>(top[0]);
        r[col][1] = static_cast<std::remove_cvref_t<decltype(r[col][0])>>(top[1]);
        r[col][2] = static_cast<std::remove_cvref_t<decltype(r[col][0])>>(bottom[0]);
        r[col][3] = static_cast<std::remove_cvref_t<decltype(r[col][0])>>(bottom[1]);
    }
}

template <class M>
bool inverse4(const M& m, double minDet, M& inverse) {
    TCofactors4 k;
    cofactors4(m, k);
    if (std::fabs(k.det) < minDet) return false;
    adjugate4(k, 1 / k.det, inverse);
    return true;
}

}  // namespace

double matrix4Determinant(const TMatrix4Double& m) {
    TCofactors4 k;
    cofactors4(m, k);
    return k.det;
}

TMatrix4Double matrix4Inverse(const TMatrix4Double& m, double det) {
    TCofactors4 k;
    cofactors4(m, k);
    TMatrix4Double r;
    adjugate4(k, 1 / det, r);
    return r;
}

namespace {

#if defined(__x86_64__)
__attribute__((target("avx"))) inline __m256d halvesSwapped(__m256d v) { return _mm256_permute2f128_pd(v, v, 1); }
__attribute__((target("avx"))) inline __m256d mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }

// The same computation as cofactors4 and adjugate4, four lanes at a time: each row of m whole,
// the minors as (s, s, c, c), the adjugate columns with their halves exchanged (rows 2, 3, 0, 1).
// Every lane performs the operations of its two-lane counterpart in the same order, so the
// results are the same bits.
__attribute__((target("avx"))) bool inverse4SingleAvx(const TMatrix4Single& m, double minDet, TMatrix4Single& inverse) {
    __m128 c0 = _mm_loadu_ps(m[0].data), c1 = _mm_loadu_ps(m[1].data), c2 = _mm_loadu_ps(m[2].data),
           c3 = _mm_loadu_ps(m[3].data);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    const __m256d rows[4] = {_mm256_cvtps_pd(c0), _mm256_cvtps_pd(c1), _mm256_cvtps_pd(c2), _mm256_cvtps_pd(c3)};
    __m256d pairSwapped[4], reversed[4];
    for (int r = 0; r < 4; ++r) {
        pairSwapped[r] = _mm256_permute_pd(rows[r], 0b0101);
        reversed[r] = _mm256_permute2f128_pd(pairSwapped[r], pairSwapped[r], 1);
    }
    static constexpr int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    __m256d k[6];
    for (int i = 0; i < 6; ++i) {
        const __m256d p = _mm256_mul_pd(rows[pairs[i][0]], pairSwapped[pairs[i][1]]);
        k[i] = _mm256_movedup_pd(_mm256_sub_pd(p, _mm256_permute_pd(p, 0b0101)));
    }
    const __m256d v =
        _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(k[0], halvesSwapped(k[5])), _mm256_mul_pd(k[1], halvesSwapped(k[4]))),
                      _mm256_mul_pd(k[2], halvesSwapped(k[3])));
    const double det = _mm256_cvtsd_f64(v) + _mm_cvtsd_f64(_mm256_extractf128_pd(v, 1));
    if (std::fabs(det) < minDet) return false;
    const double f = 1 / det;
    const __m256d scale = _mm256_setr_pd(f, -f, f, -f);
    const __m256d* x = reversed;
    const __m256d columns[4] = {
        _mm256_add_pd(_mm256_sub_pd(mul(x[1], k[5]), mul(x[2], k[4])), mul(x[3], k[3])),
        _mm256_sub_pd(_mm256_sub_pd(mul(x[2], k[2]), mul(x[0], k[5])), mul(x[3], k[1])),
        _mm256_add_pd(_mm256_sub_pd(mul(x[0], k[4]), mul(x[1], k[2])), mul(x[3], k[0])),
        _mm256_sub_pd(_mm256_sub_pd(mul(x[1], k[1]), mul(x[0], k[3])), mul(x[2], k[0])),
    };
    for (int col = 0; col < 4; ++col) {
        const __m128 q = _mm256_cvtpd_ps(_mm256_mul_pd(columns[col], scale));
        _mm_storeu_ps(inverse[col].data, _mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 0, 3, 2)));
    }
    return true;
}
#endif

bool inverse4SingleGeneric(const TMatrix4Single& m, double minDet, TMatrix4Single& inverse) {
    return inverse4(m, minDet, inverse);
}

using TInverse4Kernel = bool (*)(const TMatrix4Single&, double, TMatrix4Single&);

TInverse4Kernel chooseInverse4() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx")) return inverse4SingleAvx;
#endif
    return inverse4SingleGeneric;
}

}  // namespace

bool tryInverse4(const TMatrix4Single& m, double minDet, TMatrix4Single& inverse) {
    static const TInverse4Kernel kernel = chooseInverse4();
    return kernel(m, minDet, inverse);
}

bool tryInverse4(const TMatrix4Double& m, double minDet, TMatrix4Double& inverse) {
    return inverse4(m, minDet, inverse);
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
