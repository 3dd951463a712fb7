#include "trevix/foundation/vxMathKernels.h"

#include <cmath>
#include <limits>

#include "trevix/foundation/vxFpuMode.h"

namespace trevix {

namespace {

constexpr long double piExt = 3.14159265358979323846264338327950288L;
constexpr long double boundaryTolerance = 5.48e-16L;
constexpr long double remainderZero = 1e-17L;

long double pow10Ext(int32_t n) { return std::pow(10.0L, static_cast<long double>(n)); }

}  // namespace

long double roundToFraction(int32_t digits, uint8_t mode, long double x) {
    if (mode > 3 || !isFiniteExt(x)) return x;
    return masked([&]() -> long double {
        const long double scale = pow10Ext(digits);
        const long double s = x * scale;
        if (!isFiniteExt(s)) return x;
        const long double eps = boundaryTolerance * std::fabs(s);
        const long double nearest = std::round(s);
        long double r = 0;
        switch (mode) {
            case 0: {
                // A value a hair below a half still rounds away from zero.
                const long double f = std::fabs(s - std::trunc(s));
                r = std::fabs(f - 0.5L) <= eps ? std::trunc(s) + (s < 0 ? -1 : 1) : nearest;
                break;
            }
            case 1: r = std::fabs(s - nearest) <= eps ? nearest : std::trunc(s); break;
            case 2: r = std::fabs(s - nearest) <= eps ? nearest : std::ceil(s); break;
            default: r = std::fabs(s - nearest) <= eps ? nearest : std::floor(s); break;
        }
        return r / scale;
    });
}

long double maskedFrac(long double x) {
    if (!isFiniteExt(x)) return defaultNaN();
    return masked([&] { return x - std::trunc(x); });
}

bool inRangeTest(long double max, long double min, long double x) {
    if (min > max) std::swap(min, max);
    return x >= min && x <= max;
}

bool tolerantEqual(int32_t mode, long double relTol, long double b, long double a) {
    if (a == b) return true;
    if (!isFiniteExt(a) || !isFiniteExt(b)) return false;
    return masked([&]() -> long double {
               long double scale = 0;
               switch (mode) {
                   case 0: scale = std::fabs(b); break;
                   case 1: scale = std::max(std::fabs(a), std::fabs(b)); break;
                   default: scale = (std::fabs(a) + std::fabs(b)) / 2; break;
               }
               // Around zero the scale vanishes: 1e-7 keeps a tolerance there.
               const long double tol = std::fabs(relTol) * std::max(scale, 1e-7L);
               return std::fabs(a - b) <= tol ? 1.0L : 0.0L;
           }) != 0;
}

bool maskedMod(long double& r, long double a, long double b) {
    if (b == 0) return false;
    r = masked([&]() -> long double {
        long double m = std::fmod(a, b);
        if (std::fabs(m) < remainderZero || std::fabs(std::fabs(m) - std::fabs(b)) < remainderZero) return 0;
        if ((m < 0) != (b < 0)) m += b;
        return m;
    });
    return true;
}

bool maskedFloorDiv(long double& q, long double a, long double b) {
    long double r = 0;
    if (!maskedMod(r, a, b)) return false;
    q = masked([&] { return std::round((a - r) / b); });
    return true;
}

uint8_t powerKernel(const TpowerArgs& args, long double& result) {
    const long double y = args.exponent;
    if (args.natE) {
        result = masked([&] { return std::exp(y); });
    } else {
        const long double x = args.base;
        if (x == 0 && y < 0) return 3;
        if (x < 0 && isFiniteExt(y) && std::trunc(y) != y) return 2;
        result = masked([&] { return std::pow(x, y); });
    }
    if (std::isnan(result) && !std::isnan(args.base) && !std::isnan(y)) return 6;
    if (std::isinf(result) && isFiniteExt(args.base) && isFiniteExt(y)) return 5;
    if (result == 0 && args.base != 0 && isFiniteExt(y) && !args.natE && std::fabs(args.base) != 1 &&
        std::fabs(y * std::log2(std::fabs(args.base))) > 16445)
        return 4;
    if (args.natE && result == 0 && isFiniteExt(y)) return 4;
    return 0;
}

uint8_t rootKernel(const TrootArgs& args, long double& result) {
    const long double n = args.n;
    if (!isFiniteExt(n) || std::fabs(n) > 2147483647.0L) return 1;
    if (std::trunc(n) != n) return 2;
    const long double x = args.x;
    if (n == 0) {
        result = 1;
        return 0;
    }
    const bool even = std::fmod(std::fabs(n), 2.0L) == 0;
    if (x < 0 && even) return 3;
    result = masked([&] {
        const long double r = n == 2 ? std::sqrt(std::fabs(x)) : n == 3 ? std::cbrt(std::fabs(x)) : std::pow(std::fabs(x), 1 / std::fabs(n));
        const long double signed_ = x < 0 ? -r : r;
        return n < 0 ? 1 / signed_ : signed_;
    });
    return 0;
}

uint8_t logKernel(const TlogArgs& args, long double& result) {
    long double base = args.base;
    switch (args.kind) {
        case 1: base = 2; break;
        case 2: base = 10; break;
        case 3: base = std::exp(1.0L); break;
        default: break;
    }
    if (!(base > 0) || base == 1) return 1;
    if (args.p == 0) return 3;
    if (!(args.p > 0)) return 2;
    result = masked([&] {
        switch (args.kind) {
            case 1: return std::log2(args.p);
            case 2: return std::log10(args.p);
            case 3: return std::log(args.p);
            default: return std::log(args.p) / std::log(base);
        }
    });
    return 0;
}

long double angleOfPoint(long double y, long double x) { return masked([&] { return std::atan2(y, x); }); }

long double angleOfPointFull(long double y, long double x) {
    const long double a = angleOfPoint(y, x);
    return a < 0 ? a + 2 * piExt : a;
}

long double reduceAngle(long double a) {
    if (!isFiniteExt(a)) return a;
    long double r = std::remainder(a, 2 * piExt);
    if (r <= -piExt) r += 2 * piExt;
    return r;
}

long double reduceAngleFull(long double a) {
    if (!isFiniteExt(a)) return a;
    long double r = std::fmod(a, 2 * piExt);
    if (r < 0) r += 2 * piExt;
    return r;
}

}  // namespace trevix
