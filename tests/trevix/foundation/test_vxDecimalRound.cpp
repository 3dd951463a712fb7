#include "trevix/foundation/vxDecimalRound.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxGuardedMath.h"

namespace trevix {
namespace {

const long double kInf = std::numeric_limits<long double>::infinity();
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();

TEST(DecimalRound, TenModesOnTiesAndNonTies) {
    // Columns: the ten modes 0..9 for each value, rounded to whole numbers with the double allowance.
    const struct {
        long double x;
        long double byMode[10];
    } cases[] = {
        {2.5L, {2.5L, 2, 3, 2, 2, 3, 2, 3, 2, 3}},
        {3.5L, {3.5L, 4, 4, 3, 3, 4, 3, 4, 3, 4}},
        {-2.5L, {-2.5L, -2, -2, -3, -2, -3, -3, -2, -2, -3}},
        {2.4L, {2.4L, 2, 2, 2, 2, 2, 2, 3, 2, 3}},
        {-2.6L, {-2.6L, -3, -3, -3, -3, -3, -3, -2, -2, -3}},
        {7, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    };
    for (const auto& c : cases)
        for (int32_t mode = 0; mode < 10; ++mode)
            EXPECT_EQ(decimalRoundDouble(0, mode, c.x), c.byMode[mode]) << (double)c.x << " mode " << mode;
    EXPECT_EQ(decimalRoundDouble(0, 12, 2.5L), 3.0L);  // modes above 9: nearest, halves away
    EXPECT_EQ(decimalRound(2.5L, 0, 1, 0), 3.0L);  // without an allowance ties cannot be told
}

TEST(DecimalRound, AllowanceMakesRepresentationTiesRoundAsExactTies) {
    EXPECT_EQ(decimalRoundDouble(2, 1, 2.675), 2.68L);
    EXPECT_EQ(decimalRoundDouble(2, 1, 2.665), 2.66L);
    EXPECT_EQ(decimalRoundDouble(1, 5, 0.15), 0.2L);
    EXPECT_EQ(decimalRoundDouble(-2, 1, 1250), 1200.0L);  // to hundreds
    EXPECT_EQ(decimalRoundDouble(-2, 1, 1350), 1400.0L);
    EXPECT_EQ(decimalRoundDouble(-1, 7, -11), -10.0L);
    // Beyond the allowance's reach the value comes back unchanged.
    EXPECT_EQ(decimalRoundDouble(2, 1, 1.9e12L + 0.125L), 1.9e12L + 0.125L);
    EXPECT_NE(decimalRoundDouble(2, 1, 1.7e12L + 0.125L), 1.7e12L + 0.125L);
    EXPECT_EQ(decimalRoundExt(2, 1, 3.8e15L + 0.125L), 3.8e15L + 0.125L);
    EXPECT_NE(decimalRoundExt(2, 1, 3.6e15L + 0.125L), 3.6e15L + 0.125L);
    EXPECT_TRUE(std::isnan(decimalRoundDouble(2, 1, kNaN)));
    EXPECT_EQ(decimalRoundDouble(2, 1, -kInf), -kInf);
}

TEST(DecimalRound, RoundingFrontEnds) {
    swapFpuMode(fpuTrappingMode);
    EXPECT_EQ(roundDecimals(2, 1, 2.675), 2.68L);
    EXPECT_EQ(roundDecimals(1, 1, 0.25L), 0.2L);  // extended value: the extended allowance
    EXPECT_EQ(roundDecimals(3, 1, LDBL_MAX), LDBL_MAX);  // the product overflows: unchanged
    EXPECT_EQ(roundDecimals(-5000, 1, 7), 7.0L);  // 10^5000 overflows: unchanged
    EXPECT_EQ(roundDecimals(2, 1, kInf), kInf);
    EXPECT_EQ(currentFpuMode(), fpuTrappingMode);
    EXPECT_NO_THROW(raisePendingFpuExceptions());
    // Kinds: 0 halves to even, 1 toward zero, 2 up, 3 down; others leave x.
    EXPECT_EQ(roundByKind(0, 0, 2.5L), 2.0L);
    EXPECT_EQ(roundByKind(0, 1, -2.7L), -2.0L);
    EXPECT_EQ(roundByKind(0, 2, 2.1L), 3.0L);
    EXPECT_EQ(roundByKind(0, 3, -2.1L), -3.0L);
    EXPECT_EQ(roundByKind(0, 4, 2.1L), 2.1L);
    EXPECT_EQ(roundHalfEven(1, 0.35), 0.4L);
    EXPECT_EQ(roundSignificant(3, 123456), 123000.0L);
    EXPECT_EQ(roundSignificant(3, 0.00012355L), 0.000124L);
    EXPECT_EQ(roundSignificant(5, 1.5L), 1.5L);
    EXPECT_TRUE(std::isnan(roundSignificant(2, kNaN)));
}

TEST(DecimalRound, CleanDouble) {
    EXPECT_EQ(cleanDouble(0.1 + 0.2), 0.3L);
    EXPECT_EQ(cleanDouble(1.0 / 3), (long double)(1.0 / 3));
    EXPECT_EQ(cleanDouble(0.3000000000001), 0.3000000000001L);  // its decimal value stays
    EXPECT_EQ(cleanDouble(1.1 * 1.1), 1.21L);  // 1.2100000000000002
    EXPECT_EQ(cleanDouble(-HUGE_VAL), -kInf);
}

TEST(DecimalRound, PowersOfTen) {
    EXPECT_EQ(pow10(0), 1.0L);
    EXPECT_EQ(pow10(27), 1e27L);
    EXPECT_EQ(pow10(-27), 1e-27L);
    EXPECT_EQ(pow10(-1), 1e-1L);
    EXPECT_EQ(pow10(28), guardedPowerValue(10, 28));
    EXPECT_TRUE(std::isinf(pow10(5000)));
    EXPECT_EQ(pow10(-5000), 0.0L);
}

TEST(DecimalRound, DecomposeDecimal) {
    const struct {
        long double x, m;
        int32_t e;
    } cases[] = {
        {9.9999999999999999999L, 1, 1},  {12345, 1.2345L, 4}, {-0.05L, -5, -2}, {0, 0, 0}, {1, 1, 0},
        {0.99999999999999999999L, 1, 0}, {1e300L, 1, 300},
    };
    for (const auto& c : cases) {
        long double m;
        int32_t e;
        EXPECT_TRUE(decomposeDecimal(c.x, m, e));
        EXPECT_LE(fabsl(m - c.m), 1e-17L) << (double)c.x;
        EXPECT_EQ(e, c.e) << (double)c.x;
    }
    long double m;
    int32_t e = 5;
    EXPECT_FALSE(decomposeDecimal(kInf, m, e));
    EXPECT_EQ(e, 0);
    EXPECT_FALSE(decomposeDecimal(1e-4940L, m, e));  // the power of ten overflows first
    EXPECT_EQ(m, 1e-4940L);
}

TEST(DecimalRound, DigitComparison) {
    int32_t e = 0;
    EXPECT_EQ(commonDecimalPrefix(1.234L, 1.237L, e), 1.23L);
    EXPECT_EQ(e, -2);
    EXPECT_EQ(commonDecimalPrefix(-4560, -4570, e), -4500.0L);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(commonDecimalPrefix(1.5L, -1.5L, e), 0.0L);
    EXPECT_EQ(commonDecimalPrefix(15, 150, e), 0.0L);
    EXPECT_EQ(commonDecimalPrefix(2, 3, e), 0.0L);

    EXPECT_EQ(differenceWidth(12, 1.5L, 1.7L), 2);
    EXPECT_EQ(differenceWidth(12, 1.5L, 1.6L), 1);
    EXPECT_EQ(differenceWidth(12, 1.25L, 1.3L), 5);
    EXPECT_EQ(differenceWidth(12, 1.3L, 1.25L), 5);  // the order of the arguments does not matter
    int32_t s = 0, l = 0;
    firstDifference(12, 2.5L, 2.5L, s, l);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(l, 255);
    firstDifference(12, -1, 1, s, l);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 0);
    firstDifference(12, 1.2L, 1.2005L, s, l);  // the shorter value ended: the next non-zero digit
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 5);
    EXPECT_EQ(differenceWidth(12, 0, 7), 7);
    EXPECT_EQ(differenceWidth(12, 9, 10), 1);  // exponents one apart: aligned by one place
    EXPECT_EQ(differenceWidth(12, 1e3L, 1e7L), 4);  // far apart: compares the exponents 3 and 7
    EXPECT_EQ(differenceWidth(12, 1e3L, 1e300L), 0);
}

// The value lies between the two, with the fewest significant digits.
TEST(DecimalRound, NiceBetween) {
    struct Tcase {
        long double a, b, nice;
    };
    const Tcase cases[] = {
        {1.234L, 1.239L, 1.236L},  // no value of three digits lies between
        {1.234L, 1.237L, 1.235L},
        {4560, 4570, 4560},  // the ends count; a tie takes the smaller
        {4570, 4560, 4560},
        {0.0123L, 0.0125L, 0.0124L},
        {2, 3, 2},
        {95, 105, 100},
        {15, 150, 100},
        {-4570, -4561, -4570},
        {1.5L, -1.5L, 0},
        {7, 7, 7},
        {0.001L, 0.0019L, 0.001L},
    };
    for (const Tcase& c : cases) EXPECT_EQ(niceBetween(c.a, c.b), c.nice) << double(c.a) << " " << double(c.b);
    EXPECT_EQ(niceBetween(std::numeric_limits<long double>::quiet_NaN(), 1), 0.0L);
}

}  // namespace
}  // namespace trevix
