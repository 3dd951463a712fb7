#include "trevix/geometry/vxCurvePresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace trevix {
namespace {

// The record of a new connector.
TwrCurveParams defaultParams() {
    TwrCurveParams r;
    r.ratio0 = 0.25f;
    r.angle0 = float(0.1 * M_PI);
    r.ratio1 = 0.22f;
    r.angle1 = float(0.1 * M_PI);
    r.length2 = 1500;
    r.angle2 = float(0.3 * M_PI);
    return r;
}

TEST(CurvePresets, ApplyingPresets) {
    TwrCurveParams r;
    EXPECT_TRUE(applyCurvePreset(r, 0, 17));
    EXPECT_FLOAT_EQ(r.ratio0, 0.5f);
    EXPECT_FLOAT_EQ(r.angle0, float(M_PI / 2));
    const TwrCurveParams before = r;
    for (const auto& [group, k] : {std::pair{0, 18}, {0, -1}, {1, 18}, {3, 0}, {-1, 0}}) {
        EXPECT_FALSE(applyCurvePreset(r, group, k)) << group << " " << k;
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    }

    EXPECT_TRUE(applyCurvePreset(r, 2, 60));
    EXPECT_FLOAT_EQ(r.length2, 9750);
    r.mode2 = 1;
    EXPECT_TRUE(applyCurvePreset(r, 2, 4));
    EXPECT_FLOAT_EQ(r.angle2, float(M_PI / 2));
    EXPECT_FALSE(applyCurvePreset(r, 2, 5));
    r.mode2 = 7;
    EXPECT_TRUE(applyCurvePreset(r, 2, 3));
    EXPECT_FLOAT_EQ(r.angle2, float(M_PI / 2));

    r.raw1 = true;
    EXPECT_TRUE(applyCurvePreset(r, 1, 5));
    EXPECT_FLOAT_EQ(r.ratio1, 0.48f);
    EXPECT_FLOAT_EQ(r.angle1, 0.25f);
}

TEST(CurvePresets, FindingThePresetOfARecord) {
    TwrCurveParams r;
    r.ratio0 = 0.25f;
    r.angle0 = float(0.2 * M_PI / 2);
    EXPECT_EQ(curvePresetIndex(r, 0, 60), 4);
    EXPECT_EQ(curvePresetIndex(r, 0, 3), -1);
    r.angle0 = 0.123f;
    EXPECT_EQ(curvePresetIndex(r, 0, 60), -1);  // ends at the first missing preset
    const TwrCurveParams d = defaultParams();
    EXPECT_EQ(curvePresetIndex(d, 1, 60), 3);  // 0.1 pi = 0.2 x pi/2
    EXPECT_EQ(curvePresetIndex(d, 2, 60), 5);  // 1 cm = 0.5 cm + 5 x 0.1 cm
    EXPECT_FALSE(curveGroupsEqual(d, d, 3));
}

TEST(CurvePresets, ZeroValues) {
    TwrCurveParams fresh;
    const TwrCurveParams d = defaultParams();
    for (int g = 0; g <= 2; ++g) {
        EXPECT_TRUE(curveGroupHasZero(fresh, g));
        EXPECT_FALSE(curveGroupHasZero(d, g));
    }
    EXPECT_TRUE(curveGroupHasZero(d, 3));

    TwrCurveParams one = d;
    one.angle1 = 0;
    EXPECT_FALSE(curveParamsHaveZeroOther(one, 1));
    EXPECT_TRUE(curveParamsHaveZeroOther(one, 0));
    TwrCurveParamPair pair{d, one};
    EXPECT_TRUE(curveParamPairHasZeroOther(pair, 2));
    EXPECT_FALSE(curveParamPairHasZeroOther(pair, 1));
    swapCurveParamPair(pair);
    EXPECT_FLOAT_EQ(pair[0].angle1, 0);
    clearCurveParams(pair[1]);
    EXPECT_FLOAT_EQ(pair[1].length2, 0);
    EXPECT_FALSE(pair[1].raw1);
}

TEST(CurvePresets, TogglingForms) {
    TwrCurveParams r;
    applyCurvePreset(r, 1, 3);
    toggleCurveGroup1Scaling(r);
    EXPECT_TRUE(r.raw1);
    EXPECT_FLOAT_EQ(r.ratio1, 0.48f);
    EXPECT_FLOAT_EQ(r.angle1, 0.25f);
    toggleCurveGroup1Scaling(r);  // and two back
    EXPECT_FALSE(r.raw1);
    EXPECT_EQ(curvePresetIndex(r, 1, 60), 3);
    // At the top of the list the move stops at the last preset there is.
    applyCurvePreset(r, 1, 17);
    toggleCurveGroup1Scaling(r);
    EXPECT_FLOAT_EQ(r.ratio1, 0.75f);

    r.mode2 = 0;
    toggleCurveGroup2Mode(r);
    EXPECT_EQ(r.mode2, 1);
    toggleCurveGroup2Mode(r);
    EXPECT_EQ(r.mode2, 0);
    r.mode2 = 7;
    toggleCurveGroup2Mode(r);
    EXPECT_EQ(r.mode2, 7);
}

}  // namespace
}  // namespace trevix
