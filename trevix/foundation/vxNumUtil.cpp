#include "trevix/foundation/vxNumUtil.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxSimple.h"

namespace trevix {

long double towardByTenThousandth(long double a, long double b) { return a - (a - b) * 0.0001L; }

// ---- counters and stepping --------------------------------------------------------------------

void incCounterWrap(int32_t& n) { n = n == std::numeric_limits<int32_t>::max() ? 0 : n + 1; }

void incCounter64Wrap(int64_t& n) { n = n == std::numeric_limits<int64_t>::max() ? 0 : n + 1; }

int32_t nextWrap(int32_t first, int32_t last, int32_t current) { return current < last ? current + 1 : first; }

int32_t prevWrap(int32_t first, int32_t last, int32_t current) { return current > first ? current - 1 : last; }

bool stepTowardZero(int32_t& n) {
    if (n > 0)
        --n;
    else if (n < 0)
        ++n;
    else
        return false;
    return true;
}

// ---- proportions, interpolation, fitting ------------------------------------------------------

double lerpAtIndex(int32_t i0, int32_t i, int32_t i1, double startValue, double endValue) {
    if (i0 == i1) return startValue;
    return (startValue * (double(i1) - i) + (double(i) - i0) * endValue) / (double(i1) - i0);
}

double ruleOfThree(double a, double b, double c) { return c == 0 ? 0.0 : a * b / c; }

double shareOf(double a, double b) {
    const double s = a + b;
    return s == 0 ? 0.0 : a / s;
}

double offsetRatio(double a, double b, double c, double d, double e) {
    if (e == 0) return 0;
    return (c * b + (a - d)) / e;
}

double splitByRatio(bool& overflow, bool& fits, double a, double b, double c) {
    const double s = b + c;
    if (b > s * a) {
        overflow = true;
        fits = false;
        return ruleOfThree(a, s, b);
    }
    overflow = false;
    fits = true;
    if (c == 0) return 0;
    const double r = (s * a - b) / c;
    return r < 0 ? 0.0 : r;
}

bool fitSize(double& w, double& h, double minSide, double maxSide) {
    if (!(w > 0) || !(h > 0)) return false;
    const double m = w < h ? h : w;
    double f;
    if (m < minSide)
        f = minSide / m;
    else if (0 < maxSide && maxSide < m)
        f = maxSide / m;
    else
        return false;
    w *= f;
    h *= f;
    return true;
}

double snapTo(double value, double target, double tol) {
    return isBetween(value, target - tol, target + tol) ? target : value;
}

TcoP snapPointToRectCenter(const TcoRect& rect, double x, double y, double tol) {
    return TcoP{snapTo(x, midpoint(rect.left, rect.right), tol), snapTo(y, midpoint(rect.top, rect.bottom), tol)};
}

double twipsToHundredthsMm(double x) { return x * 2540 / 1440; }

double roundestValueBetween(double a, double b, double step) {
    if ((a < 0 && b > 0) || (a > 0 && b < 0)) return 0;
    double lo = std::fabs(a), hi = std::fabs(b);
    if (hi < lo) std::swap(lo, hi);
    const int32_t m = int32_t(uint32_t(uint64_t(truncToInt64((long double)lo / step) + 1)));
    const int32_t n = int32_t(uint32_t(uint64_t(truncToInt64((long double)hi / step))));
    if (m >= n) return a;
    static const int32_t units[] = {100000, 50000, 20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2};
    for (int32_t u : units) {
        int32_t k;
        if (m % u == 0)
            k = m;
        else if (n % u == 0)
            k = n;
        else if (m / u != n / u)
            k = u * (n / u);
        else
            continue;
        const double r = step * k;
        return (a < 0 || b < 0) ? -r : r;
    }
    return a;
}

}  // namespace trevix
