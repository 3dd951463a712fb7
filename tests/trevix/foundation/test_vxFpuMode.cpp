#include "trevix/foundation/vxFpuMode.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "trevix/foundation/vxFastMath.h"

namespace trevix {
namespace {

const long double kInf = std::numeric_limits<long double>::infinity();
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Every test starts and ends in the program's resting mode.
class FpuMode : public ::testing::Test {
protected:
    void SetUp() override { swapFpuMode(fpuTrappingMode); }
    void TearDown() override { swapFpuMode(fpuTrappingMode); }
};

TEST_F(FpuMode, SwapReturnsThePreviousWordAndRemembersTheDefault) {
    EXPECT_EQ(swapFpuMode(fpuMaskedMode), fpuTrappingMode);
    EXPECT_EQ(currentFpuMode(), fpuMaskedMode);
    EXPECT_EQ(defaultFpuMode(), fpuMaskedMode);
    EXPECT_EQ(enterMaskedMode(), fpuMaskedMode);
    restoreFpuMode(fpuTrappingMode);
    EXPECT_EQ(currentFpuMode(), fpuTrappingMode);
}

TEST_F(FpuMode, ResetsKeepReservedBitsAndSwitchPrecision) {
    swapFpuMode(0x903F);  // a reserved bit set, everything masked
    doubleFpuControlWord();
    EXPECT_EQ(currentFpuMode(), 0x9232);
    // 53-bit precision: a sum below the double's last place is lost in extended arithmetic too.
    volatile long double one = 1, tiny = 0x1p-60L;
    long double sum = one + tiny;
    fpuBarrier(sum);
    EXPECT_EQ(sum, 1.0L);
    defaultFpuControlWord();
    EXPECT_EQ(currentFpuMode(), 0x9332);
    sum = one + tiny;
    fpuBarrier(sum);
    EXPECT_GT(sum, 1.0L);
}

TEST_F(FpuMode, ScopeRestoresTheModeAlsoWhenItsSectionThrows) {
    try {
        TmaskedFpuScope masked;
        EXPECT_EQ(currentFpuMode(), fpuMaskedMode);
        throw std::runtime_error("inside");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(currentFpuMode(), fpuTrappingMode);
}

TEST_F(FpuMode, TrappingSectionsSeeTheirOwnFailuresAndKeepOuterOnes) {
    volatile long double zero = 0;
    {
        TfpuModeScope trapping(fpuTrappingMode);
        long double r = 1 / zero;
        fpuBarrier(r);
        EXPECT_TRUE(trapping.raised());
        {
            // A masked section inside neither loses the outer flag nor leaks its own.
            TmaskedFpuScope masked;
            long double big = LDBL_MAX * (zero + 2);
            fpuBarrier(big);
            EXPECT_FALSE(masked.raised());
        }
        EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
        EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW));
    }
    TfpuModeScope masked(fpuMaskedMode);
    long double r = 1 / zero;
    fpuBarrier(r);
    EXPECT_FALSE(masked.raised());
}

TEST_F(FpuMode, PendingFailuresThrowOnlyWhenTheModeTrapsThem) {
    volatile long double zero = 0;
    swapFpuMode(fpuTrappingMode);
    long double r = 1 / zero;
    fpuBarrier(r);
    EXPECT_THROW(raisePendingFpuExceptions(), EZeroDivide);
    EXPECT_NO_THROW(raisePendingFpuExceptions());  // the flag was consumed
    r = zero / zero;
    fpuBarrier(r);
    EXPECT_THROW(raisePendingFpuExceptions(), EInvalidOp);
    r = LDBL_MAX * (zero + 2);
    fpuBarrier(r);
    EXPECT_THROW(raisePendingFpuExceptions(), EOverflow);
    swapFpuMode(fpuMaskedMode);
    r = 1 / zero;
    fpuBarrier(r);
    EXPECT_NO_THROW(raisePendingFpuExceptions());
}

TEST_F(FpuMode, MaskedArithmeticGivesIeeeResultsAndLeavesTheMode) {
    EXPECT_EQ(maskedDiv(1, 0), kInf);
    EXPECT_EQ(currentFpuMode(), fpuTrappingMode);
    EXPECT_TRUE(std::isnan(maskedDiv(0, 0)));
    EXPECT_EQ(maskedMul(LDBL_MAX, -2), -kInf);
    EXPECT_EQ(maskedAdd(LDBL_MAX, LDBL_MAX), kInf);
    EXPECT_EQ(maskedSub(2, 5), -3.0L);
    EXPECT_EQ(maskedAbs(-2), 2.0L);
    EXPECT_EQ(maskedNeg(2), -2.0L);
    EXPECT_EQ(maskedFloorDiv(-7, 2), -4.0L);
    EXPECT_EQ(maskedFloorMod(7, -2), -1.0L);
    EXPECT_EQ(maskedFloorDiv(1, 0), kInf);
    EXPECT_EQ(currentFpuMode(), fpuTrappingMode);
}

TEST(FpuClassification, DefaultNaNHasTheUnitsPattern) {
    const long double n = defaultNaN();
    unsigned char raw[10];
    std::memcpy(raw, &n, 10);
    uint64_t mant;
    uint16_t se;
    std::memcpy(&mant, raw, 8);
    std::memcpy(&se, raw + 8, 2);
    EXPECT_EQ(mant, 0xC000000000000000ull);
    EXPECT_EQ(se, 0xFFFF);
    EXPECT_TRUE(isNaNExt(n));
}

TEST(FpuClassification, SignsZerosAndSpecialValues) {
    EXPECT_EQ(signOf(-0.0L), 0);
    EXPECT_EQ(signBit(-0.0L), -1);
    EXPECT_EQ(signBit(-kNaN), -1);
    EXPECT_EQ(signBit(0.0L), 1);
    EXPECT_EQ(signOf(kNaN), 0);
    EXPECT_EQ(signOf(-kInf), -1);
    EXPECT_TRUE(isZeroExt(-0.0L));
    EXPECT_FALSE(isZeroExt(kNaN));
    EXPECT_TRUE(isPosInf(kInf) && !isPosInf(-kInf) && isNegInf(-kInf));
    EXPECT_TRUE(isNegInfDouble(-HUGE_VAL) && !isNegInfDouble(HUGE_VAL));
    EXPECT_TRUE(isInfExt(-kInf) && !isInfExt(kNaN));
    EXPECT_TRUE(isNaNDouble(std::nan("")) && isInfDouble(HUGE_VAL));
    EXPECT_FALSE(isFiniteExt(kNaN));
    EXPECT_TRUE(isFiniteExt(LDBL_MAX));
    EXPECT_FALSE(isNegative(-kNaN));
    EXPECT_TRUE(isNegative(-kInf));
}

TEST(FpuClassification, IntegralParity) {
    EXPECT_TRUE(isEven(4.0L));
    EXPECT_TRUE(isEven(4.5L));
    EXPECT_TRUE(isOdd(5.5L));
    EXPECT_TRUE(isOdd(-3.0L));
    EXPECT_FALSE(isEven(kInf));
    EXPECT_FALSE(isOdd(kInf));
    EXPECT_FALSE(isEven(kNaN));
    EXPECT_TRUE(isEven(0x1p70L));
    EXPECT_TRUE(isIntegral(-3.0L));
    EXPECT_FALSE(isIntegral(3.5L));
    EXPECT_FALSE(isIntegral(kInf));
}

TEST(FpuClassification, DoubleExactnessAndSaturation) {
    EXPECT_FALSE(isDoubleExact(0.1L));
    EXPECT_TRUE(isDoubleExact(0.5L));
    EXPECT_TRUE(isDoubleExact((long double)0.1));
    EXPECT_FALSE(isDoubleExact(1e400L));
    EXPECT_FALSE(isDoubleExact(kNaN));
    EXPECT_EQ(toDoubleSaturated(1e400L), HUGE_VAL);
    EXPECT_EQ(toDoubleSaturated(-1e400L), -HUGE_VAL);
    EXPECT_TRUE(std::isnan(toDoubleSaturated(kNaN)));
    EXPECT_EQ(toDoubleSaturated(-kInf), -HUGE_VAL);
}

TEST(FastTruncation, BothImplementationsTruncateTowardZero) {
    EXPECT_EQ(truncX87(-2.7), -2);
    EXPECT_EQ(truncSse2(-2.7), -2);
    EXPECT_EQ(truncX87(2.9999), 2);
    EXPECT_NEAR(fracX87(-2.7), -0.7, 1e-15);
    EXPECT_NEAR(fracSse2(-2.7), -0.7, 1e-15);
    // Out of the 32-bit range the two differ: the x87 form keeps the low 32 bits.
    EXPECT_EQ(truncSse2(3e9), INT32_MIN);
    EXPECT_EQ(truncX87(3e9), int32_t(3000000000u));
    EXPECT_EQ(truncX87(1e30), 0);
}

TEST(FastTruncation, SelectionFollowsTheProcessorTest) {
    EXPECT_EQ(hasSse2(), hasSse2());
    selectFastTruncation();
    EXPECT_EQ(truncRoutine, hasSse2() ? &truncSse2 : &truncX87);
    EXPECT_EQ(truncRoutine2, truncRoutine);
    EXPECT_EQ(fracRoutine2, fracRoutine);
    EXPECT_EQ(truncFn(-2.7), -2);
    EXPECT_EQ(truncFn2(7.9), 7);
}

}  // namespace
}  // namespace trevix
