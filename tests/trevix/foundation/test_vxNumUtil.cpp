#include "trevix/foundation/vxNumUtil.h"

#include <gtest/gtest.h>

#include <limits>

namespace trevix {
namespace {

TEST(NumUtil, CountersWrap) {
    int32_t n = std::numeric_limits<int32_t>::max();
    incCounterWrap(n);
    EXPECT_EQ(n, 0);
    incCounterWrap(n);
    EXPECT_EQ(n, 1);
    int64_t m = std::numeric_limits<int64_t>::max();
    incCounter64Wrap(m);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(nextWrap(0, 3, 3), 0);
    EXPECT_EQ(nextWrap(0, 3, 1), 2);
    EXPECT_EQ(prevWrap(0, 3, 0), 3);
    EXPECT_EQ(prevWrap(0, 3, 2), 1);
    int32_t s = -2;
    EXPECT_TRUE(stepTowardZero(s));
    EXPECT_EQ(s, -1);
    s = 0;
    EXPECT_FALSE(stepTowardZero(s));
    EXPECT_EQ(shiftRight4(-33), -3);
    EXPECT_EQ(shiftRight8(-1), -1);
}

TEST(NumUtil, ProportionsNeverDivideByZero) {
    EXPECT_EQ(lerpAtIndex(2, 5, 2, 7, 9), 7.0);
    EXPECT_DOUBLE_EQ(lerpAtIndex(0, 1, 4, 0, 8), 2.0);
    EXPECT_EQ(ruleOfThree(2, 3, 0), 0.0);
    EXPECT_EQ(ruleOfThree(2, 3, 4), 1.5);
    EXPECT_EQ(shareOf(1, -1), 0.0);
    EXPECT_EQ(shareOf(1, 3), 0.25);
    EXPECT_EQ(offsetRatio(1, 2, 3, 4, 0), 0.0);
    EXPECT_EQ(offsetRatio(5, 2, 3, 1, 2), 5.0);
    EXPECT_DOUBLE_EQ(twipsToHundredthsMm(1440), 2540);
    EXPECT_EQ((double)towardByTenThousandth(0, 10000), 1.0);
}

TEST(NumUtil, SplitByRatio) {
    bool overflow = false, fits = true;
    // b > (b + c) * a: overflow, a * s / b
    EXPECT_DOUBLE_EQ(splitByRatio(overflow, fits, 0.5, 8, 2), 0.625);
    EXPECT_TRUE(overflow);
    EXPECT_FALSE(fits);
    EXPECT_DOUBLE_EQ(splitByRatio(overflow, fits, 0.5, 2, 8), 0.375);
    EXPECT_FALSE(overflow);
    EXPECT_TRUE(fits);
    EXPECT_EQ(splitByRatio(overflow, fits, 1, 2, 0), 0.0);  // c = 0 gives 0, never a division
}

TEST(NumUtil, FitSize) {
    double w = 10, h = 20;
    EXPECT_TRUE(fitSize(w, h, 50, 0));
    EXPECT_EQ(w, 25);
    EXPECT_EQ(h, 50);
    w = 10, h = 20;
    EXPECT_TRUE(fitSize(w, h, 0, 8));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 8);
    w = 10, h = 20;
    EXPECT_FALSE(fitSize(w, h, 5, 30));
    EXPECT_EQ(w, 10);
    w = 0, h = 20;
    EXPECT_FALSE(fitSize(w, h, 50, 0));
    EXPECT_EQ(h, 20);
}

TEST(NumUtil, Snapping) {
    EXPECT_EQ(snapTo(9.95, 10, 0.1), 10.0);
    EXPECT_EQ(snapTo(9.8, 10, 0.1), 9.8);
    TcoRect r{0, 0, 10, 20, true};
    const TcoP p = snapPointToRectCenter(r, 5.05, 12, 0.1);
    EXPECT_EQ(p.x, 5.0);
    EXPECT_EQ(p.y, 12.0);
}

TEST(NumUtil, RoundestValueBetween) {
    const struct {
        double a, b, step, result;
    } cases[] = {
        {12, 37, 1, 20}, {0.5, 0.7, 0.001, 0.5}, {3, -4, 1, 0}, {3, 4, 1, 3},          {-12, -37, 1, -20},
        {37, 12, 1, 20}, {101, 199, 1, 150},     {1, 9, 1, 5},  {1001, 1002, 1, 1001},  // m = 1002 = n: a unchanged
        {7, 9, 1, 8},    {11, 13, 1, 12},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundestValueBetween(c.a, c.b, c.step), c.result) << c.a << " " << c.b << " " << c.step;
}

}  // namespace
}  // namespace trevix
