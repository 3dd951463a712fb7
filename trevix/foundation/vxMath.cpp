#include "trevix/foundation/vxMath.h"

#include <cmath>
#include <utility>

#include "trevix/foundation/vxFastMath.h"
#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxMathKernel.h"

namespace trevix {

// ---- range tests ------------------------------------------------------------------------------

namespace {
template <class T>
bool between(T value, T bound1, T bound2) {
    if (bound2 < bound1) std::swap(bound1, bound2);
    return bound1 <= value && value <= bound2;
}
}  // namespace

bool isBetween(double value, double bound1, double bound2) { return between(value, bound1, bound2); }

bool isBetweenExt(long double value, long double bound1, long double bound2) { return between(value, bound1, bound2); }

bool isBetweenInt(int32_t value, int32_t bound1, int32_t bound2) { return between(value, bound1, bound2); }

bool isBetweenWord(uint32_t value, uint32_t bound1, uint32_t bound2) {
    return between(uint16_t(value), uint16_t(bound1), uint16_t(bound2));
}

bool isBetweenInt64(int64_t value, int64_t bound1, int64_t bound2) { return between(value, bound1, bound2); }

bool inRangeInt(int32_t value, int32_t lo, int32_t hi) { return lo <= value && value <= hi; }

bool isBetweenTol(double value, double bound1, double bound2, double tol) {
    if (bound2 < bound1) std::swap(bound1, bound2);
    return bound1 - tol <= value && value <= bound2 + tol;
}

bool isInsideTol(double value, double bound1, double bound2, double tol) {
    if (bound2 < bound1) std::swap(bound1, bound2);
    return bound1 + tol < value && value < bound2 - tol;
}

bool isWithin(double value, double center, double tol) {
    const double lo = center - tol, hi = center + tol;
    return isBetween(value, lo, hi);
}

bool isWithinAsym(double value, double below, double center, double above) {
    return isBetween(value, center - below, center + above);
}

bool isBetweenFinite(double value, double bound1, double bound2) {
    if (!std::isfinite(value) || std::isnan(bound1) || std::isnan(bound2)) return false;
    TmaskedFpuScope masked;
    return isBetweenExt(value, bound1, bound2);
}

bool rangesOverlap(double a1, double a2, double b1, double b2) {
    if (a2 < a1) std::swap(a1, a2);
    if (b2 < b1) std::swap(b1, b2);
    return a1 <= b2 && b1 <= a2;
}

bool rangesOverlapOrdered(double lo1, double hi1, double lo2, double hi2) { return lo1 <= hi2 && lo2 <= hi1; }

bool isMonotone3(double a, double b, double c) { return (a <= b && b <= c) || (a >= b && b >= c); }

// ---- clamps and picks -------------------------------------------------------------------------

namespace {
template <class T>
T clampTo(T value, T lo, T hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}
}  // namespace

int32_t clampInt(int32_t value, int32_t lo, int32_t hi) { return clampTo(value, lo, hi); }
int64_t clampInt64(int64_t value, int64_t lo, int64_t hi) { return clampTo(value, lo, hi); }
double clampDouble(double value, double lo, double hi) { return clampTo(value, lo, hi); }
long double clampExtended(long double value, long double lo, long double hi) { return clampTo(value, lo, hi); }

int32_t nonNegInt(int32_t value) { return value < 0 ? 0 : value; }
double nonNegDouble(double value) { return value >= 0 ? value : 0.0; }
int32_t maxInt(int32_t a, int32_t b) { return a < b ? b : a; }

void raiseTo(double& target, double value) {
    if (target < value) target = value;
}

void orderInts(int32_t& a, int32_t& b) {
    if (b < a) std::swap(a, b);
}

bool compareByCode(int32_t code, long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) return code == 3;
    switch (code) {
        case 0: return a < b;
        case 1: return a <= b;
        case 2: return a == b;
        case 3: return a != b;
        case 4: return a >= b;
        case 5: return a > b;
        default: return false;
    }
}

// ---- tolerant comparisons ---------------------------------------------------------------------

bool isNear(long double a, long double b, long double tol) {
    if (!isFiniteExt(a) || !isFiniteExt(b) || std::isnan(tol) || tol < 0) return false;
    TmaskedFpuScope masked;
    return fabsl(a - b) <= tol;
}

bool relEqual(int32_t mode, long double a, long double b, long double tol, long double zeroScale) {
    if (!isFiniteExt(a) || !isFiniteExt(b) || std::isnan(tol)) return false;
    if (a == b) return true;
    tol = fabsl(tol);
    TmaskedFpuScope masked;
    if (zeroScale > 0) {
        constexpr long double smallestNormal = 2.2250738585072014e-308L;
        if (fabsl(a) < smallestNormal) a = 0;
        if (fabsl(b) < smallestNormal) b = 0;
        if (a == 0 || b == 0) return fabsl(a - b) <= tol * zeroScale;
    }
    long double reference;
    switch (mode) {
        case 0: reference = fabsl(b); break;
        case 1: reference = fmaxl(fabsl(a), fabsl(b)); break;
        case 2: reference = 0.5L * (fabsl(a) + fabsl(b)); break;
        default: return false;
    }
    return fabsl(a - b) <= tol * reference;
}

bool relEqualTo(int32_t mode, long double a, long double b, long double tol) {
    return relEqual(mode, a, b, tol, 1e-7L);
}

bool relEqualMax(long double a, long double b, long double tol) { return relEqualTo(1, a, b, tol); }

// ---- rounding and integer steps ---------------------------------------------------------------

int64_t truncToInt64(long double x) {
    const long double t = truncl(x);
    if (!(t >= -0x1p63L && t < 0x1p63L)) return INT64_MIN;
    return int64_t(t);
}

int64_t roundToInt64(long double x) { return truncToInt64(rintl(x)); }

double roundHalfEven(double x) {
    const double f = std::floor(x);
    const double d = x - f;
    if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0)) return f + 1;
    return f;
}

int32_t roundHalfUp(double x) {
    const double t = x + 0.5;
    int32_t r = truncFn(t);
    if (x < -0.5 && x - r != -0.5) --r;
    return r;
}

int32_t roundAwayFromZero(double x) {
    const long double r = x < 0 ? floorl(x) : ceill(x);
    return int32_t(uint32_t(uint64_t(truncToInt64(r))));
}

int32_t decimalMagnitude(double x) {
    double a = std::fabs(x);
    if (a == 0 || a == 1 || !std::isfinite(a)) return 0;
    int32_t n = 0;
    if (a > 1) {
        while (a >= 1) {
            a /= 10;
            ++n;
        }
        return n;
    }
    while (!(a > 1)) {
        a *= 10;
        --n;
    }
    return n;
}

double intPowerDouble(int32_t n, double x) {
    if (n == 0) return 1;
    double base = x;
    if (n < 0) {
        if (x == 0) divideByZeroInCallerMode();
        base = 1 / x;
    }
    uint64_t m = n < 0 ? uint64_t(-int64_t(n)) : uint64_t(n);
    double result = 1;
    while (m) {
        if (m & 1) result *= base;
        m >>= 1;
        if (m) base *= base;
    }
    return result;
}

bool floorDivMod(long double a, long double b, long double& q, long double& r) {
    if (b == 0) return false;
    long double d = a / b;
    long double rem = 0;
    if (!isIntegral(d)) {
        rem = kFmod(a, b);
        if (fabsl(rem) < 1e-17L || fabsl(b) - fabsl(rem) < 1e-17L) rem = 0;
        d = (a - rem) / b;
    }
    if (rem == 0) {
        rem = copysignl(0.0L, b);
    } else if (std::signbit(rem) != std::signbit(b)) {
        rem += b;
        d -= 1;
    }
    long double fq = kFloor(d);
    if (d - fq > 0.5L) fq += 1;
    if (d == 0) fq = copysignl(0.0L, a / b);
    q = fq;
    r = rem;
    return true;
}

long double floorDiv(long double a, long double b) {
    long double q = a / b, r;
    floorDivMod(a, b, q, r);
    return q;
}

long double floorMod(long double a, long double b) {
    long double q, r = NAN;
    floorDivMod(a, b, q, r);
    return r;
}

int64_t wholeSteps(double value, double step) {
    const long double v = (long double)value / step;
    const long double n = rintl(v);
    if (fabsl(v - n) < 1e-10L) return truncToInt64(n);
    return truncToInt64(v);
}

int64_t wholeStepsBetween(double from, double to, double step) { return wholeSteps(to - from, step); }

double snapDownToStep(double value, double step) { return step * double(wholeSteps(value, step)); }

int64_t roundSteps(double value, double step) { return roundToInt64((long double)value / step); }

double snapToStep(double value, double step) { return step * double(roundSteps(value, step)); }

}  // namespace trevix
