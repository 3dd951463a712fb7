#include "trevix/foundation/vxDecimalRound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxGuardedMath.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxMathKernel.h"
#include "trevix/foundation/vxNumText.h"

namespace trevix {

// ---- decimal rounding -------------------------------------------------------------------------

namespace {

// Nearest integer, halves away from zero.
long double roundAway(long double v) { return roundl(v); }

// Parity of an integral value that may carry representation error.
bool isOddValue(long double k) { return kFrac(fabsl(k) / 2) > 0.1L; }

}  // namespace

long double decimalRound(long double x, int32_t decimals, int32_t mode, long double maxRelErr) {
    if (!isFiniteExt(x) || mode == 0) return x;
    const int32_t places = decimals < 0 ? -decimals : decimals;
    long double s = 1;
    for (int32_t i = 0; i < places && isFiniteExt(s); ++i) s *= 10;
    long double y, err;
    if (decimals >= 0) {
        y = x * s;
        err = maxRelErr * fabsl(y);
        if (err > 0.1L) return x;  // the rounding place lies below the value's precision
    } else {
        y = x / s;
        err = fabsl(maxRelErr * x) / s;
    }
    long double k;
    switch (mode) {
        case 1:
            k = roundAway(y - err);
            if (isOddValue(k)) k = roundAway(y + err);
            break;
        case 2: k = roundAway(y + err); break;
        case 3: k = roundAway(y - err); break;
        case 4: k = roundAway(fabsl(y) - err); break;
        case 5: k = roundAway(fabsl(y) + err); break;
        case 6: k = roundAway(y + err - 0.5L); break;
        case 7: k = roundAway(y - (err - 0.5L)); break;
        case 8: k = roundAway(fabsl(y) + (err - 0.5L)); break;
        case 9: k = roundAway(fabsl(y) - (err - 0.5L)); break;
        default: k = roundAway(y); break;
    }
    long double r = decimals >= 0 ? k / s : k * s;
    if ((mode == 4 || mode == 5 || mode == 8 || mode == 9) && x < 0) r = -r;
    return r;
}

long double decimalRoundDouble(int32_t decimals, int32_t mode, long double x) {
    return decimalRound(x, decimals, mode, doubleRelErr);
}

long double decimalRoundExt(int32_t decimals, int32_t mode, long double x) {
    return decimalRound(x, decimals, mode, extendedRelErr);
}

long double roundDecimals(int32_t decimals, int32_t mode, long double x) {
    if (!isFiniteExt(x)) return x;
    const bool asDouble = isDoubleExact(x) && decimals < 15;
    // With these bounds nothing inside overflows or is invalid: the result is the trapping
    // section's, without the mode switch around it.
    if (decimals >= -27 && decimals <= 27 && fabsl(x) < 1e4000L && fpuExtendedNearest())
        return asDouble ? decimalRoundDouble(decimals, mode, x) : decimalRoundExt(decimals, mode, x);
    TfpuModeScope trapping(fpuTrappingMode);
    long double r = asDouble ? decimalRoundDouble(decimals, mode, x) : decimalRoundExt(decimals, mode, x);
    fpuBarrier(r);
    return trapping.raised() ? x : r;
}

long double roundByKind(int32_t decimals, int32_t kind, long double x) {
    static const int32_t modeOfKind[] = {1, 8, 7, 6};
    if (kind < 0 || kind > 3) return x;
    return roundDecimals(decimals, modeOfKind[kind], x);
}

long double roundHalfEven(int32_t decimals, long double x) { return roundByKind(decimals, 0, x); }

long double roundSignificant(int32_t n, long double x) {
    if (!isFiniteExt(x)) return x;
    TfpuModeScope trapping(fpuTrappingMode);
    TdecimalExpansion ex;
    decimalExpansion(x, 18, noDecimalLimit, ex);
    long double r = x;
    if (ex.digitCount > n) r = decimalRoundExt(n - ex.exponent, 1, x);
    fpuBarrier(r);
    return trapping.raised() ? x : r;
}

long double cleanDouble(double x) {
    if (!std::isfinite(x)) return x;
    TfpuModeScope trapping(fpuTrappingMode);
    TdecimalExpansion ex;
    decimalExpansion(x, 18, noDecimalLimit, ex);
    long double r = x;
    if (ex.digitCount >= 16) {
        const char d14 = ex.digits[13], d15 = ex.digits[14];
        if ((d14 == '0' && d15 == '0') || (d14 == '9' && d15 == '9')) r = decimalRoundExt(15 - ex.exponent, 1, x);
    }
    fpuBarrier(r);
    return trapping.raised() ? (long double)x : r;
}

long double pow10(int32_t n) {
    static constexpr long double positive[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                               1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                               1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    static constexpr long double negative[] = {1e-1L,  1e-2L,  1e-3L,  1e-4L,  1e-5L,  1e-6L,  1e-7L,  1e-8L,  1e-9L,
                                               1e-10L, 1e-11L, 1e-12L, 1e-13L, 1e-14L, 1e-15L, 1e-16L, 1e-17L, 1e-18L,
                                               1e-19L, 1e-20L, 1e-21L, 1e-22L, 1e-23L, 1e-24L, 1e-25L, 1e-26L, 1e-27L};
    if (n >= 0 && n <= 27) return positive[n];
    if (n < 0 && n >= -27) return negative[-n - 1];
    return guardedPowerValue(10, n);
}

namespace {

// The powers of ten of the decade loop below: p(k) = trunc(p(k - 1) * 10) in the extended
// precision, exactly 10^k up to 10^27 and the loop's own rounded values beyond.
constexpr int32_t decadeCount = 400;
const long double* decadePowers() {
    static const std::array<long double, decadeCount> powers = [] {
        TfpuModeScope trapping(fpuTrappingMode);
        std::array<long double, decadeCount> p{};
        p[0] = 1;
        for (int32_t k = 1; k < decadeCount; ++k) p[k] = kTrunc(p[k - 1] * 10);
        return p;
    }();
    return powers.data();
}

// The decade loop's k for 1e-390 <= a < 1e390: the first k >= 1 at which a / p(k) < 10 (a >= 10)
// or p(k) * a >= 1 (a < 1), found from an estimate, since both tests turn only once as k grows.
int32_t decadeOf(long double a, const long double* p) {
    int32_t k = std::clamp(int32_t(std::abs(ilogbl(a)) * 0.30103), 1, decadeCount - 2);
    if (a >= 10) {
        while (k > 1 && a / p[k - 1] < 10) --k;
        while (a / p[k] >= 10) ++k;
    } else {
        while (k > 1 && p[k - 1] * a >= 1) --k;
        while (p[k] * a < 1) ++k;
    }
    return k;
}

}  // namespace

bool decomposeDecimal(long double x, long double& mantissa, int32_t& exponent) {
    if (!isFiniteExt(x)) {
        mantissa = x;
        exponent = 0;
        return false;
    }
    const long double a = fabsl(x);
    // In range and in the trapping mode's arithmetic nothing can fail: the powers come from the
    // table and no mode switch is needed. Elsewhere the loop runs in a trapping section.
    const bool inRange = a < 1e390L && !(a > 0 && a < 1e-390L) && fpuExtendedNearest();
    std::optional<TfpuModeScope> trapping;
    if (!inRange) trapping.emplace(fpuTrappingMode);
    long double m;
    int32_t e = 0;
    if (a > 0 && a < 1) {
        if (inRange) {
            const long double* p = decadePowers();
            const int32_t k = decadeOf(a, p);
            m = p[k] * a;
            e = -k;
        } else {
            long double p = 1;
            do {
                --e;
                p = kTrunc(p * 10);
                m = p * a;
            } while (m < 1);
        }
        if (10 - m <= 5e-18L) {
            m = 1;
            ++e;
        }
    } else if (a >= 10) {
        if (inRange) {
            const long double* p = decadePowers();
            const int32_t k = decadeOf(a, p);
            m = a / p[k];
            e = k;
        } else {
            long double p = 1;
            do {
                ++e;
                p = kTrunc(p * 10);
                m = a / p;
            } while (m >= 10);
        }
        if (10 - m <= 5e-18L) {
            m = 1;
            ++e;
        } else if (m < 0.9999999999999999995L) {
            m = 9.999999999999999995L;
            --e;
        }
    } else if (10 - a <= 5e-18L) {
        m = 1;
        e = 1;
    } else {
        m = a;
    }
    fpuBarrier(m);
    if (trapping && trapping->raised()) {
        mantissa = x;
        exponent = 0;
        return false;
    }
    mantissa = std::signbit(x) ? -m : m;
    exponent = e;
    return true;
}

// ---- digit comparison -------------------------------------------------------------------------

long double commonDecimalPrefix(long double a, long double b, int32_t& exponent) {
    TdecimalExpansion ea, eb;
    decimalExpansion(a, 18, noDecimalLimit, ea);
    decimalExpansion(b, 18, noDecimalLimit, eb);
    if (ea.negative != eb.negative || ea.exponent != eb.exponent) return 0;
    int32_t j = 0;
    while (j < 18 && j < ea.digitCount && ea.digits[j] == eb.digits[j]) ++j;
    if (j == 0) return 0;
    long double prefix = 0;
    for (int32_t i = 0; i < j; ++i) prefix = prefix * 10 + (ea.digits[i] - '0');
    const int32_t e = ea.exponent - j;
    long double r = e >= 0 ? prefix * pow10(e) : prefix / pow10(-e);
    if (ea.negative) r = -r;
    exponent = e;
    return r;
}

namespace {

// The 18 digits of an expansion as an integer.
int64_t digitsAsInteger(const TdecimalExpansion& ex) {
    int64_t v = 0;
    for (int32_t i = 0; i < 18; ++i) v = v * 10 + (i < ex.digitCount ? ex.digits[i] - '0' : 0);
    return v;
}

}  // namespace

long double niceBetween(long double a, long double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return 0;
    long double lo = std::min(a, b), hi = std::max(a, b);
    if (lo <= 0 && hi >= 0) return 0;
    const bool negative = hi < 0;
    if (negative) {
        const long double t = -lo;
        lo = -hi;
        hi = t;
    }
    // Both as whole numbers of units 10^(E - 18), E the decimal exponent of the larger one; the
    // smaller one rounded up to a whole unit.
    TdecimalExpansion el, eh;
    decimalExpansion(lo, 18, noDecimalLimit, el);
    decimalExpansion(hi, 18, noDecimalLimit, eh);
    const int32_t shift = eh.exponent - el.exponent;
    if (shift < 0) return negative ? -hi : hi;  // the two round to the same 18 digits
    const int64_t H = digitsAsInteger(eh);
    int64_t L = 1;
    if (shift <= 18) {
        const int64_t full = digitsAsInteger(el), unit = int64_t(pow10(shift));
        L = full / unit + (full % unit != 0 ? 1 : 0);
    }
    // The coarsest step with a multiple between the two; of its multiples there the one nearest
    // their middle (the smaller one on a tie).
    for (int32_t p = 18; p >= 0; --p) {
        const int64_t step = int64_t(pow10(p));
        const int64_t first = (L + step - 1) / step, last = H / step;
        if (first > last) continue;
        const int64_t twice = L + H;
        int64_t k = twice / (2 * step);
        if (twice - 2 * step * k > step) ++k;
        k = std::clamp(k, first, last);
        int32_t e = eh.exponent - 18 + p;
        while (k % 10 == 0) {
            k /= 10;
            ++e;
        }
        const long double v = e >= 0 ? (long double)k * pow10(e) : (long double)k / pow10(-e);
        return negative ? -v : v;
    }
    return negative ? -hi : hi;
}

namespace {

// Digit i of an expansion whose digits start `shift` places to the right: 0 before the start, -1
// after the last digit.
int32_t digitAt(const TdecimalExpansion& ex, int32_t shift, int32_t i) {
    const int32_t j = i - shift;
    if (j < 0) return 0;
    if (j < ex.digitCount) return ex.digits[j] - '0';
    return -1;
}

void firstDifferenceAt(int32_t precision, long double a, long double b, int32_t& digitS, int32_t& digitL,
                       int32_t depth) {
    const bool aSmaller = fabsl(b) >= fabsl(a);
    const long double small = aSmaller ? a : b;
    const long double large = aSmaller ? b : a;
    TdecimalExpansion es, el;
    decimalExpansion(small, precision, noDecimalLimit, es);
    decimalExpansion(large, precision, noDecimalLimit, el);

    if (small != 0 && large != 0) {
        if (es.negative != el.negative) {
            digitS = digitL = 0;
            return;
        }
        const int32_t expS = es.exponent - 1, expL = el.exponent - 1;
        if (std::abs(expS - expL) > 1) {
            // Values orders of magnitude apart: compare their exponents instead.
            TdecimalExpansion xs, xl;
            decimalExpansion(expS, precision, noDecimalLimit, xs);
            decimalExpansion(expL, precision, noDecimalLimit, xl);
            if (std::abs(xs.exponent - xl.exponent) > 1 || depth > 4) {
                digitS = digitL = 0;
                return;
            }
            firstDifferenceAt(precision, expS, expL, digitS, digitL, depth + 1);
            return;
        }
    }
    const int32_t shiftS = es.exponent < el.exponent ? 1 : 0;
    const int32_t shiftL = el.exponent < es.exponent ? 1 : 0;

    int32_t i = 0;
    int32_t s = 0, l = 0;
    for (;; ++i) {
        s = digitAt(es, shiftS, i);
        l = digitAt(el, shiftL, i);
        if (s != l) break;
        if (s < 0 || i >= 18) {
            digitS = digitL = 255;
            return;
        }
    }
    if (s < 0) {  // the smaller value ended: the larger one's next non-zero digit counts
        int32_t j = i;
        while (digitAt(el, shiftL, j) == 0) ++j;
        s = 0;
        l = digitAt(el, shiftL, j);
    }
    digitS = s;
    digitL = l < 0 ? 0 : l;
    if (!(s + 1 == l && i < 18 && digitAt(el, shiftL, i + 1) < 0)) return;
    bool smallGoesOn = false;
    for (int32_t k = i + 1; digitAt(es, shiftS, k) >= 0; ++k)
        if (digitAt(es, shiftS, k) > 0) smallGoesOn = true;
    if (!smallGoesOn) return;
    // One unit apart at the first difference: how far apart are they with all of S's digits?
    long double vS = s, vL = l;
    int32_t last = s;
    for (int32_t k = i + 1; digitAt(es, shiftS, k) >= 0; ++k) {
        last = digitAt(es, shiftS, k);
        vS = vS * 10 + last;
        vL = vL * 10;
    }
    if (fabsl(vL - vS) < 10) {
        digitS = last;
        digitL = 10;
    }
}

}  // namespace

void firstDifference(int32_t precision, long double a, long double b, int32_t& digitS, int32_t& digitL) {
    firstDifferenceAt(precision, a, b, digitS, digitL, 0);
}

int32_t differenceWidth(int32_t precision, long double a, long double b) {
    int32_t digitS = 0, digitL = 0;
    firstDifference(precision, a, b, digitS, digitL);
    return digitL - digitS;
}

}  // namespace trevix
