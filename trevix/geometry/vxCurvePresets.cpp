#include "trevix/geometry/vxCurvePresets.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

constexpr double kHalfPi = M_PI / 2;
constexpr int32_t kLastPreset = 17;

// Proportion and angle factor of the presets of groups 0 and 1.
struct Tpreset {
    double b, c;
};

constexpr Tpreset kGroup0[kLastPreset + 1] = {{0, 0},       {0.25, 0.05}, {0.25, 0.1},  {0.25, 0.15}, {0.25, 0.2},
                                              {0.25, 0.25}, {0.3, 0.3},   {0.35, 0.35}, {0.4, 0.4},   {0.4, 0.45},
                                              {0.4, 0.5},   {0.4, 0.6},   {0.4, 0.7},   {0.4, 0.8},   {0.4, 0.9},
                                              {0.4, 1},     {0.45, 1},    {0.5, 1}};

constexpr Tpreset kGroup1[kLastPreset + 1] = {{0, 0},       {0.22, 0.1}, {0.22, 0.15}, {0.22, 0.2}, {0.26, 0.22},
                                              {0.32, 0.25}, {0.35, 0.3}, {0.38, 0.35}, {0.4, 0.4},  {0.4, 0.45},
                                              {0.4, 0.5},   {0.4, 0.6},  {0.4, 0.7},   {0.4, 0.8},  {0.4, 0.9},
                                              {0.4, 1},     {0.45, 1},   {0.5, 1}};

constexpr double kGroup2Angles[] = {0.3 * M_PI, 0.35 * M_PI, 0.4 * M_PI, 0.45 * M_PI, 0.5 * M_PI};

bool within(double a, double b) { return std::fabs(a - b) < 0.001; }

bool isZero(double x) { return std::fabs(x) < 1e-7; }

}  // namespace

bool applyCurvePreset(TwrCurveParams& r, int32_t group, int32_t k) {
    switch (group) {
        case 0:
            if (k < 0 || k > kLastPreset) return false;
            r.ratio0 = static_cast<float>(kGroup0[k].b);
            r.angle0 = static_cast<float>(kGroup0[k].c * kHalfPi);
            return true;
        case 1:
            if (k < 0 || k > kLastPreset) return false;
            if (r.raw1) {
                r.ratio1 = static_cast<float>(kGroup1[k].b * 1.5);
                r.angle1 = static_cast<float>(kGroup1[k].c);
            } else {
                r.ratio1 = static_cast<float>(kGroup1[k].b);
                r.angle1 = static_cast<float>(kGroup1[k].c * kHalfPi);
            }
            return true;
        case 2:
            if (r.mode2 == 0) {
                r.length2 = static_cast<float>(TvxSysBase::unitsPerCm * 0.5 + TvxSysBase::unitsPerCm * (k * 0.1));
                return true;
            }
            if (r.mode2 == 1) {
                if (k < 0 || k > 4) return false;
                r.angle2 = static_cast<float>(kGroup2Angles[k]);
            }
            return true;
        default: return false;
    }
}

int32_t curvePresetIndex(const TwrCurveParams& r, int32_t group, int32_t last) {
    for (int32_t k = 0; k <= last; ++k) {
        TwrCurveParams copy = r;
        if (!applyCurvePreset(copy, group, k)) return -1;
        if (curveGroupsEqual(r, copy, group)) return k;
    }
    return -1;
}

bool curveGroupsEqual(const TwrCurveParams& a, const TwrCurveParams& b, int32_t group) {
    switch (group) {
        case 0: return within(a.ratio0, b.ratio0) && within(a.angle0, b.angle0);
        case 1: return within(a.ratio1, b.ratio1) && within(a.angle1, b.angle1) && a.raw1 == b.raw1;
        case 2: return within(a.length2, b.length2) && within(a.angle2, b.angle2);
        default: return false;
    }
}

bool curveGroupHasZero(const TwrCurveParams& r, int32_t group) {
    switch (group) {
        case 0: return isZero(r.ratio0) || isZero(r.angle0);
        case 1: return isZero(r.ratio1) || isZero(r.angle1);
        case 2: return isZero(r.length2) || isZero(r.angle2);
        default: return true;
    }
}

bool curveParamsHaveZeroOther(const TwrCurveParams& r, int32_t group) {
    for (int32_t g = 0; g <= 2; ++g)
        if (g != group && curveGroupHasZero(r, g)) return true;
    return false;
}

bool curveParamPairHasZeroOther(const TwrCurveParamPair& pair, int32_t group) {
    return curveParamsHaveZeroOther(pair[0], group) || curveParamsHaveZeroOther(pair[1], group);
}

void clearCurveParams(TwrCurveParams& r) { r = TwrCurveParams{}; }

void swapCurveParamPair(TwrCurveParamPair& pair) { std::swap(pair[0], pair[1]); }

void toggleCurveGroup1Scaling(TwrCurveParams& r) {
    const int32_t k = curvePresetIndex(r, 1, 60);
    r.raw1 = !r.raw1;
    int32_t step = r.raw1 ? 2 : -2;
    for (;;) {
        if (applyCurvePreset(r, 1, std::max(k + step, 1))) return;
        if (step == 0) return;
        step += step > 0 ? -1 : 1;
    }
}

void toggleCurveGroup2Mode(TwrCurveParams& r) {
    if (r.mode2 == 0)
        r.mode2 = 1;
    else if (r.mode2 == 1)
        r.mode2 = 0;
}

}  // namespace trevix
