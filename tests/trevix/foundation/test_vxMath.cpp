#include "trevix/foundation/vxMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

#include "trevix/foundation/vxFastMath.h"
#include "trevix/foundation/vxFpuMode.h"

namespace trevix {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(NumericRanges, BoundsInEitherOrderAndNaNNeverInside) {
    EXPECT_TRUE(isBetween(2, 3, 1));
    EXPECT_TRUE(isBetween(3, 3, 1));
    EXPECT_FALSE(isBetween(kNaN, -kInf, kInf));
    EXPECT_TRUE(isBetweenExt(-1, 0, -2));
    EXPECT_TRUE(isBetweenInt(-5, 0, -5));
    EXPECT_TRUE(isBetweenWord(0x10005, 9, 1));  // only the low 16 bits count
    EXPECT_FALSE(isBetweenWord(0xFFFF, 0, 0x7FFF));
    EXPECT_TRUE(isBetweenInt64(INT64_MIN, INT64_MAX, INT64_MIN));
    EXPECT_FALSE(inRangeInt(2, 3, 1));
    EXPECT_TRUE(isBetweenTol(3.05, 1, 3, 0.1));
    EXPECT_FALSE(isInsideTol(2.9, 3, 1, 0.1));  // strict and narrowed
    EXPECT_TRUE(isInsideTol(2.8, 3, 1, 0.1));
    EXPECT_TRUE(isWithin(1.5, 1, 0.5));
    EXPECT_TRUE(isWithinAsym(0.2, 1, 1, 0));
    EXPECT_FALSE(isWithinAsym(1.2, 1, 1, 0));
    EXPECT_TRUE(rangesOverlap(5, 3, 4, 9));
    EXPECT_FALSE(rangesOverlap(1, 2, 3, 4));
    EXPECT_FALSE(rangesOverlapOrdered(5, 3, 4, 9));
    EXPECT_TRUE(isMonotone3(3, 2, 2));
    EXPECT_FALSE(isMonotone3(1, 3, 2));
}

TEST(NumericRanges, BetweenFiniteAllowsInfiniteBoundsOnly) {
    EXPECT_TRUE(isBetweenFinite(1e300, 0, kInf));
    EXPECT_FALSE(isBetweenFinite(kInf, 0, kInf));
    EXPECT_FALSE(isBetweenFinite(1, kNaN, 2));
    EXPECT_FALSE(isBetweenFinite(kNaN, -kInf, kInf));
}

TEST(NumericClamps, NaNHandling) {
    EXPECT_EQ(clampInt(5, 0, 3), 3);
    EXPECT_EQ(clampInt64(-5, 0, 3), 0);
    EXPECT_TRUE(std::isnan(clampDouble(kNaN, 0, 1)));
    EXPECT_TRUE(std::isnan(clampExtended(kNaN, 0, 1)));
    EXPECT_EQ(clampDouble(-kInf, 0, 1), 0.0);
    EXPECT_EQ(nonNegDouble(kNaN), 0.0);
    EXPECT_EQ(nonNegInt(-3), 0);
    double t = 1;
    raiseTo(t, kNaN);
    EXPECT_EQ(t, 1.0);
    raiseTo(t, 4);
    EXPECT_EQ(t, 4.0);
    t = kNaN;
    raiseTo(t, 4);
    EXPECT_TRUE(std::isnan(t));
    int32_t a = 5, b = 2;
    orderInts(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(maxInt(-1, -7), -1);
}

TEST(NumericCompare, RelationCodes) {
    struct Case {
        int32_t code;
        long double a, b;
        bool result;
    } cases[] = {
        {0, 1, 2, true},       {1, 2, 2, true},         {2, 2, 2, true},        {3, 2, 2, false},
        {4, 1, 2, false},      {5, 3, 2, true},         {6, 1, 2, false},       {-1, 1, 1, false},
        {3, kNaN, 1, true},    {2, kNaN, kNaN, false},  {1, kNaN, 1, false},    {4, 1, kNaN, false},
        {1, kInf, kInf, true}, {2, -kInf, -kInf, true}, {3, kInf, kInf, false}, {0, -kInf, kInf, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareByCode(c.code, c.a, c.b), c.result) << c.code << " " << (double)c.a << " " << (double)c.b;
}

TEST(NumericCompare, AbsoluteAndRelativeTolerances) {
    EXPECT_TRUE(isNear(1, 1.5, 0.5));
    EXPECT_FALSE(isNear(1, 1.5, -0.5));
    EXPECT_FALSE(isNear(kInf, kInf, 1));
    EXPECT_FALSE(isNear(1, 1, kNaN));
    EXPECT_FALSE(isNear(-1e4000L, 1e4000L, 1e4000L));  // the difference overflows

    EXPECT_FALSE(relEqualMax(1e-6, 0, 0.5));  // against 0: 1e-6 > 0.5 * 1e-7
    EXPECT_TRUE(relEqualMax(1e-9, 0, 0.5));
    EXPECT_TRUE(relEqualMax(1e-9, 1.2e-9, 0.5));
    EXPECT_TRUE(relEqualMax(1e-310L, 0, 0));  // below the smallest normal double counts as 0
    EXPECT_FALSE(relEqualMax(kInf, kInf, 0));
    EXPECT_FALSE(relEqualMax(1, 1, kNaN));
    EXPECT_TRUE(relEqualTo(0, 100, 101, 0.01));  // |b| = 101
    EXPECT_FALSE(relEqualTo(0, 101, 100, 0.0099));
    EXPECT_TRUE(relEqualTo(2, 100, 102, -0.02));  // tol taken as |tol|, mean 101
    EXPECT_FALSE(relEqualTo(7, 100, 101, 1));
    EXPECT_FALSE(relEqual(0, 1e-9, 0, 1, 0));  // no zero rule: the reference |b| is 0
    EXPECT_TRUE(relEqual(1, 2, 2, 0, -1));
}

TEST(NumericRounding, RoundHalfUpSendsHalvesUp) {
    selectFastTruncation();
    const struct {
        double x;
        int32_t r;
    } cases[] = {{2.5, 3},
                 {-2.5, -2},
                 {-0.5, 0},
                 {-0.7, -1},
                 {0.49999999999999994, 1},
                 {-2.2, -2},
                 {-3.0, -3},
                 {1e9 + 0.5, 1000000001},
                 {-1e9 - 0.5, -1000000000}};
    for (const auto& c : cases) EXPECT_EQ(roundHalfUp(c.x), c.r) << c.x;
    EXPECT_EQ(roundAwayFromZero(2.1), 3);
    EXPECT_EQ(roundAwayFromZero(-2.1), -3);
    EXPECT_EQ(roundAwayFromZero(-2.0), -2);
    EXPECT_EQ(roundAwayFromZero(kNaN), 0);  // the processor's out-of-range value, low 32 bits
}

TEST(NumericRounding, DecimalMagnitude) {
    const struct {
        double x;
        int32_t m;
    } cases[] = {{0, 0},    {1, 0},     {-1, 0},   {9.9, 1},  {10, 2},  {-123, 3},
                 {0.5, -1}, {0.05, -2}, {0.1, -2}, {kInf, 0}, {kNaN, 0}};
    for (const auto& c : cases) EXPECT_EQ(decimalMagnitude(c.x), c.m) << c.x;
}

TEST(NumericRounding, IntPowerDividesByZeroInTheCallersMode) {
    EXPECT_EQ(intPowerDouble(10, 2), 1024.0);
    EXPECT_EQ(intPowerDouble(-2, 4), 0.0625);
    EXPECT_EQ(intPowerDouble(0, 0), 1.0);
    swapFpuMode(fpuMaskedMode);
    EXPECT_EQ(intPowerDouble(-1, 0), kInf);
    swapFpuMode(fpuTrappingMode);
    EXPECT_THROW(intPowerDouble(-1, 0), EZeroDivide);
}

TEST(NumericRounding, FloorDivisionTakesTheDivisorsSign) {
    const struct {
        long double a, b, q, r;
    } cases[] = {{-7, 2, -4, 1}, {7, -2, -4, -1},    {7, 2, 3, 1},        {-7, -2, 3, -1},
                 {6, 3, 2, 0},   {5.5L, 2, 2, 1.5L}, {-0.5L, 2, -1, 1.5L}};
    for (const auto& c : cases) {
        long double q, r;
        ASSERT_TRUE(floorDivMod(c.a, c.b, q, r));
        EXPECT_EQ(q, c.q) << (double)c.a << "/" << (double)c.b;
        EXPECT_EQ(r, c.r) << (double)c.a << "/" << (double)c.b;
        EXPECT_EQ(floorDiv(c.a, c.b), c.q);
        EXPECT_EQ(floorMod(c.a, c.b), c.r);
    }
    long double q = 9, r = 9;
    EXPECT_FALSE(floorDivMod(1, 0, q, r));
    EXPECT_EQ(q, 9.0L);
    EXPECT_EQ(r, 9.0L);
    floorDivMod(6, -3, q, r);
    EXPECT_TRUE(r == 0 && std::signbit(r));  // a zero remainder with the sign of the divisor
    floorDivMod(0, -3, q, r);
    EXPECT_TRUE(q == 0 && std::signbit(q));
    EXPECT_TRUE(std::isnan(floorMod(1, 0)));
}

TEST(NumericRounding, Steps) {
    EXPECT_EQ(wholeSteps(0.3, 0.1), 3);  // 2.9999999999999996 is within 1e-10 of 3
    EXPECT_EQ(wholeSteps(0.35, 0.1), 3);  // truncated
    EXPECT_EQ(wholeSteps(-0.35, 0.1), -3);
    EXPECT_EQ(wholeStepsBetween(1, 1.7, 0.1), 7);
    EXPECT_DOUBLE_EQ(snapDownToStep(17, 5), 15);
    EXPECT_EQ(roundSteps(2.5, 1), 2);
    EXPECT_EQ(roundSteps(3.5, 1), 4);
    EXPECT_EQ(roundSteps(-7.5, 5), -2);
    EXPECT_DOUBLE_EQ(snapToStep(13, 5), 15);
    EXPECT_EQ(truncToInt64(1e30L), INT64_MIN);
    EXPECT_EQ(truncToInt64(-2.9L), -2);
}

// The inline hypot gives the library's result to the bit, on the axes, for whole and half pixel
// offsets, for nearly equal and widely different sides, over the whole range of exponents, and
// where it hands over to the library (huge, tiny, infinite and NaN sides).
TEST(NumericLengths, InlineHypotIsTheLibrarys) {
    auto same = [](double x, double y) {
        const double a = std::hypot(x, y), b = hypotInline(x, y);
        return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
    };
    const double cases[][2] = {{0, 0},           {3, 4},         {-3, 4},    {0, -7.5},          {1e-320, 0},
                               {1e-320, 3e-321}, {1e300, 1e300}, {1e200, 1}, {0x1p500, 0x1p500}, {0x1p501, 1},
                               {1, 0x1p-501},    {kInf, 1},      {1, kNaN},  {kInf, kNaN},       {1.5, 1.5},
                               {2, 1e-17},       {2, 2e-16}};
    for (const auto& c : cases) EXPECT_TRUE(same(c[0], c[1])) << c[0] << ", " << c[1];
    std::mt19937_64 random(177);
    std::uniform_real_distribution<double> wide(-2000, 2000), mantissa(1, 2), exponent(-600, 600);
    int32_t differing = 0;
    for (int32_t i = 0; i < 200000; ++i) {
        const double x = wide(random), y = wide(random);
        const double e1 = std::ldexp(mantissa(random), int32_t(exponent(random))),
                     e2 = std::ldexp(mantissa(random), int32_t(exponent(random)));
        for (const auto& [a, b] : {std::pair{x, y},
                                   {x, 0.0},
                                   {std::round(x * 2) / 2, std::round(y * 2) / 2},
                                   {x, x * (1 + 1e-9 * y)},
                                   {x, y * 1e-9},
                                   {e1, e2}})
            differing += same(a, b) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace trevix
