#include "vorx/base/qorMatrixKernels.h"

#include <cmath>
#include <type_traits>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vorx::matrixKernels {

// ---- products ---------------------------------------------------------------------------------------

// Column i of a b is the sum over k of column k of a times b[i][k], in that order.
void multiply4Portable(const TMatrix4Single& a, const TMatrix4Single& b, TMatrix4Single& r) {
    TDouble4 a0, a1, a2, a3;
    widen(a[0], a0);
    widen(a[1], a1);
    widen(a[2], a2);
    widen(a[3], a3);
    for (int i = 0; i < 4; ++i) {
        const TVector4Single& bi = b[i];
        narrow(a0 * double(bi[0]) + a1 * double(bi[1]) + a2 * double(bi[2]) + a3 * double(bi[3]), r[i]);
    }
}

// ---- inverses ---------------------------------------------------------------------------------------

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
bool inverseFromCofactors(const M& m, double minDet, M& inverse) {
    TCofactors4 k;
    cofactors4(m, k);
    if (std::fabs(k.det) < minDet) return false;
    adjugate4(k, 1 / k.det, inverse);
    return true;
}

}  // namespace

bool inverse4Portable(const TMatrix4Single& m, double minDet, TMatrix4Single& inverse) {
    return inverseFromCofactors(m, minDet, inverse);
}

bool inverse4Portable(const TMatrix4Double& m, double minDet, TMatrix4Double& inverse) {
    return inverseFromCofactors(m, minDet, inverse);
}

double determinant4(const TMatrix4Double& m) {
    TCofactors4 k;
    cofactors4(m, k);
    return k.det;
}

void adjugate4(const TMatrix4Double& m, double f, TMatrix4Double& r) {
    TCofactors4 k;
    cofactors4(m, k);
    adjugate4(k, f, r);
}

// ---- the four-lane forms ------------------------------------------------------------------------------

#if defined(__x86_64__)

bool haveAvx() {
    static const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return avx;
}

__attribute__((target("avx"))) void multiply4Avx(const TMatrix4Single& a, const TMatrix4Single& b, TMatrix4Single& r) {
    const __m256d a0 = _mm256_cvtps_pd(_mm_loadu_ps(a[0].data)), a1 = _mm256_cvtps_pd(_mm_loadu_ps(a[1].data)),
                  a2 = _mm256_cvtps_pd(_mm_loadu_ps(a[2].data)), a3 = _mm256_cvtps_pd(_mm_loadu_ps(a[3].data));
    // b widened once into memory, so each element reaches all four lanes by a broadcast load
    // rather than by shuffles.
    alignas(32) double bd[16];
    for (int i = 0; i < 4; ++i) _mm256_store_pd(bd + 4 * i, _mm256_cvtps_pd(_mm_loadu_ps(b[i].data)));
    for (int i = 0; i < 4; ++i) {
        __m256d x = _mm256_mul_pd(a0, _mm256_broadcast_sd(bd + 4 * i));
        x = _mm256_add_pd(x, _mm256_mul_pd(a1, _mm256_broadcast_sd(bd + 4 * i + 1)));
        x = _mm256_add_pd(x, _mm256_mul_pd(a2, _mm256_broadcast_sd(bd + 4 * i + 2)));
        x = _mm256_add_pd(x, _mm256_mul_pd(a3, _mm256_broadcast_sd(bd + 4 * i + 3)));
        _mm_storeu_ps(r[i].data, _mm256_cvtpd_ps(x));
    }
}

namespace {

__attribute__((target("avx"))) inline __m256d halvesSwapped(__m256d v) { return _mm256_permute2f128_pd(v, v, 1); }
__attribute__((target("avx"))) inline __m256d mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }

// The same computation as cofactors4 and adjugate4, four lanes at a time: each row of m whole,
// the minors as (s, s, c, c), the adjugate columns with their halves exchanged (rows 2, 3, 0, 1).
// Every lane performs the operations of its two-lane counterpart in the same order, so the
// results are the same bits.
}  // namespace

__attribute__((target("avx"))) bool inverse4Avx(const TMatrix4Single& m, double minDet, TMatrix4Single& inverse) {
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

#else

bool haveAvx() { return false; }
void multiply4Avx(const TMatrix4Single& a, const TMatrix4Single& b, TMatrix4Single& r) { multiply4Portable(a, b, r); }
bool inverse4Avx(const TMatrix4Single& m, double minDet, TMatrix4Single& inverse) {
    return inverse4Portable(m, minDet, inverse);
}

#endif

// ---- the forms for this processor -------------------------------------------------------------------------

void multiply4(const TMatrix4Single& a, const TMatrix4Single& b, TMatrix4Single& r) {
    static const auto kernel = haveAvx() ? multiply4Avx : multiply4Portable;
    kernel(a, b, r);
}

bool inverse4(const TMatrix4Single& m, double minDet, TMatrix4Single& inverse) {
    static const auto kernel = haveAvx()
        ? inverse4Avx
        : static_cast<bool (*)(const TMatrix4Single&, double, TMatrix4Single&)>(inverse4Portable);
    return kernel(m, minDet, inverse);
}

}  // namespace vorx::matrixKernels
