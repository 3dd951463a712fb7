#include "trevix/foundation/vxGuardedMath.h"

#include <cmath>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxMathKernel.h"

namespace trevix {

namespace {

const long double kInf = HUGE_VALL;

bool isOddInteger(long double y) { return isIntegral(y) && isOdd(y); }

// Results that are zero up to rounding become exactly 0.
long double snapZero(long double r) { return (isFiniteExt(r) && fabsl(r) < 1e-15L) ? 0.0L : r; }

uint8_t finish(TmathArgs& args, uint8_t code, long double result) {
    args.code = code;
    args.result = result;
    return code;
}

}  // namespace

// ---- power, root, logarithm -------------------------------------------------------------------

uint8_t guardedPower(TmathArgs& args) {
    const bool baseE = args.kind == 1;
    const long double x = baseE ? kE : args.x;
    const long double y = args.y;
    if (isNaNExt(x)) return finish(args, 0, y == 0 ? 1.0L : defaultNaN());
    if (isNaNExt(y)) return finish(args, 0, x == 1 ? 1.0L : defaultNaN());
    if (y == 0) return finish(args, 0, 1);
    if (y == 1) return finish(args, 0, x);
    if (x == 1) return finish(args, 0, 1);
    if (x == 0) {
        const bool negZeroOdd = std::signbit(x) && isOddInteger(y);
        if (y > 0) return finish(args, 0, negZeroOdd ? -0.0L : 0.0L);
        if (isFiniteExt(y)) return finish(args, 3, negZeroOdd ? -kInf : kInf);
        return finish(args, 0, kInf);  // y = -infinity
    }
    if (isNegInf(x)) {
        if (y > 0) return finish(args, 0, isOddInteger(y) ? -kInf : kInf);
        return finish(args, 0, isOddInteger(y) ? -0.0L : 0.0L);
    }
    if (isPosInf(x)) return finish(args, 0, y < 0 ? 0.0L : kInf);
    if (isInfExt(y)) {
        if (x == -1) return finish(args, 0, 1);
        const bool inside = fabsl(x) < 1;
        if (y < 0) return finish(args, 0, inside ? kInf : 0.0L);
        return finish(args, 0, inside ? 0.0L : kInf);
    }
    if (x < 0 && !isIntegral(y)) return finish(args, 2, defaultNaN());
    return finish(args, 0, masked([&] { return baseE ? kExp(y) : kPower(x, y); }));
}

long double guardedPowerValue(long double x, long double y) {
    TmathArgs args;
    args.kind = 0;
    args.x = x;
    args.y = y;
    guardedPower(args);
    return args.result;
}

uint8_t guardedRoot(TmathArgs& args) {
    const long double x = args.x, y = args.y;
    if (isNaNExt(x)) return finish(args, 0, defaultNaN());
    if (!isFiniteExt(y) || !isBetweenExt(y, -2147483648.0L, 2147483647.0L)) return finish(args, 1, defaultNaN());
    const long double rounded = rintl(y);
    if (fabsl(y - rounded) <= 1e-10L) {
        const int32_t n = int32_t(rounded);
        if (x < 0 && n % 2 == 0) return finish(args, 3, defaultNaN());
        if (n == 0) return finish(args, 0, defaultNaN());
        return finish(args, 0, masked([&] { return kNthRoot(n, x); }));
    }
    return finish(args, 2, defaultNaN());
}

uint8_t guardedLog(TmathArgs& args) {
    const uint8_t kind = args.kind;
    const bool toBase = kind < 1 || kind > 3;
    // The fixed bases are implied by the kind.
    const long double x = kind == 1 ? 2.0L : kind == 2 ? 10.0L : kind == 3 ? kE : args.x;
    const long double y = args.y;
    if (isNaNExt(x) || isNaNExt(y)) return finish(args, 0, defaultNaN());
    if (toBase && x < 0) return finish(args, 1, defaultNaN());
    if (y < 0) return finish(args, 2, defaultNaN());
    if (toBase) {
        if (x == 0) {
            if (y == 0) return finish(args, 0, defaultNaN());
            return finish(args, 0, y < 1 ? 0.0L : -0.0L);
        }
        if (x < 1) {
            if (y == 0) return finish(args, 3, kInf);
            if (isPosInf(y)) return finish(args, 0, -kInf);
        } else if (x == 1) {
            if (y < 1) return finish(args, 0, -kInf);
            if (y > 1) return finish(args, 0, kInf);
        }
    }
    if (x > 1) {
        if (y == 0) return finish(args, 3, -kInf);
        if (isPosInf(y)) return finish(args, 0, kInf);
    }
    if (y == 1) return finish(args, 0, 0.0L);
    return finish(args, 0, masked([&] {
                      switch (kind) {
                          case 1: return kLog2(y);
                          case 2: return kLog10(y);
                          case 3: return kLn(y);
                          default: return kLogN(x, y);
                      }
                  }));
}

// ---- trigonometric ----------------------------------------------------------------------------

long double guardedSin(long double x) {
    return snapZero(masked([&] { return kSin(x); }));
}

long double guardedCos(long double x) {
    return snapZero(masked([&] { return kCos(x); }));
}

long double guardedTan(long double x) {
    if (guardedCos(x) == 0) return guardedSin(x) < 0 ? -kInf : kInf;
    return snapZero(masked([&] { return kTan(x); }));
}

long double guardedCot(long double x) {
    if (guardedSin(x) == 0) return guardedCos(x) < 0 ? -kInf : kInf;
    return snapZero(masked([&] { return kCot(x); }));
}

long double guardedSec(long double x) {
    if (guardedCos(x) == 0) return kInf;
    return masked([&] { return kSec(x); });
}

long double guardedCsc(long double x) {
    if (guardedSin(x) == 0) return kInf;
    return masked([&] { return kCsc(x); });
}

long double guardedAsin(long double x) {
    return masked([&] { return kAsin(x); });
}
long double guardedAcos(long double x) {
    return masked([&] { return kAcos(x); });
}
long double guardedAtan(long double x) {
    return masked([&] { return kAtan(x); });
}
long double guardedAcot(long double x) {
    return masked([&] { return kAcot(x); });
}
long double guardedAsec(long double x) {
    return masked([&] { return kAsec(x); });
}
long double guardedAcsc(long double x) {
    return masked([&] { return kAcsc(x); });
}

long double guardedAtan2(long double y, long double x) {
    return masked([&] { return kAtan2(y, x); });
}

long double guardedAtan2XY(long double x, long double y) { return guardedAtan2(y, x); }

long double guardedAtan2Positive(long double y, long double x) {
    return masked([&] {
        long double r = kAtan2(y, x);
        if (isFiniteExt(r) && r < 0) r += kTwoPi;
        return r;
    });
}

namespace {
constexpr long double kInvTwoPi = 0.1591549430918953357690874L;
constexpr long double kTwoPiValue = 6.283185307179586477L;
constexpr long double kPiBelow = 3.14159265358979323830L;  // one unit below the rounded pi
}  // namespace

long double normalizeAngle(long double x) {
    if (!isFiniteExt(x) || (x >= -kPiBelow && x <= kPiBelow)) return x;
    return masked([&] {
        long double f = kFrac(x * kInvTwoPi);
        if (fabsl(f) < 1e-18L) return 0.0L;
        if (f + 0.5L < -1e-18L)
            f += 1;
        else if (f - 0.5L > 1e-18L)
            f -= 1;
        return f * kTwoPiValue;
    });
}

long double normalizeAnglePositive(long double x) {
    if (!isFiniteExt(x) || (x >= 0 && x < kTwoPi)) return x;
    return masked([&] {
        long double f = kFrac(x * kInvTwoPi);
        if (fabsl(f) < 1e-18L) return 0.0L;
        if (f < 0) f += 1;
        return f * kTwoPiValue;
    });
}

// ---- hyperbolic -------------------------------------------------------------------------------

long double guardedSinh(long double x) {
    if (!isFiniteExt(x)) return x;
    return masked([&] { return kSinh(x); });
}

long double guardedCosh(long double x) {
    if (isNegInf(x)) return kInf;
    if (!isFiniteExt(x)) return x;
    return masked([&] { return kCosh(x); });
}

long double guardedTanh(long double x) {
    return masked([&] { return kTanh(x); });
}
long double guardedCoth(long double x) {
    return masked([&] { return kCoth(x); });
}
long double guardedSech(long double x) {
    return masked([&] { return kSech(x); });
}

long double guardedCsch(long double x) {
    if (isNegInf(x)) return -0.0L;
    return masked([&] { return kCsch(x); });
}

long double guardedAsinh(long double x) {
    return masked([&] { return kAsinh(x); });
}
long double guardedAcosh(long double x) {
    return masked([&] { return kAcosh(x); });
}
long double guardedAtanh(long double x) {
    return masked([&] { return kAtanh(x); });
}
long double guardedAcoth(long double x) {
    return masked([&] { return kAcoth(x); });
}
long double guardedAsech(long double x) {
    return masked([&] { return kAsech(x); });
}

long double guardedAcsch(long double x) {
    if (x == 0) return std::signbit(x) ? -kInf : kInf;
    return masked([&] { return kAcsch(x); });
}

long double fracSafe(long double x) {
    if (!isFiniteExt(x)) return defaultNaN();
    return masked([&] { return kFrac(x); });
}

}  // namespace trevix
