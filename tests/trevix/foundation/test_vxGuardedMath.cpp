#include "trevix/foundation/vxGuardedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxMathKernel.h"

namespace trevix {
namespace {

const long double kInf = std::numeric_limits<long double>::infinity();
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// A result to compare: NaN, or a value whose sign of zero counts too.
void expectSame(long double got, long double want, const char* what) {
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << what << " gave " << (double)got;
        return;
    }
    EXPECT_EQ(got, want) << what;
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << what << " (sign)";
}

struct CodedCase {
    const char* what;
    uint8_t kind;
    long double x, y;
    uint8_t code;
    long double result;
};

// The functions run from the program's resting (trapping) mode and must leave it as it was.
class GuardedMath : public ::testing::Test {
protected:
    void SetUp() override { swapFpuMode(fpuTrappingMode); }
    void TearDown() override {
        EXPECT_EQ(currentFpuMode(), fpuTrappingMode);
        EXPECT_NO_THROW(raisePendingFpuExceptions());
    }
};

// Each case through the function: it answers the case's code, keeps it, and leaves its result.
template <size_t N>
void expectCases(uint8_t (*guarded)(TmathArgs&), const CodedCase (&cases)[N]) {
    for (const CodedCase& c : cases) {
        TmathArgs a;
        a.kind = c.kind;
        a.x = c.x;
        a.y = c.y;
        EXPECT_EQ(guarded(a), c.code) << c.what;
        EXPECT_EQ(a.code, c.code) << c.what;
        expectSame(a.result, c.result, c.what);
    }
}

TEST_F(GuardedMath, PowerRules) {
    const CodedCase cases[] = {
        {"(-8, 1/3)", 0, -8, 1.0L / 3, 2, kNaN},
        {"(-0, -3)", 0, -0.0L, -3, 3, -kInf},
        {"(-0, -2)", 0, -0.0L, -2, 3, kInf},
        {"(0, -inf)", 0, 0, -kInf, 0, kInf},
        {"(-1, +inf)", 0, -1, kInf, 0, 1},
        {"(0.5, -inf)", 0, 0.5L, -kInf, 0, kInf},
        {"(2, -inf)", 0, 2, -kInf, 0, 0},
        {"(0.5, +inf)", 0, 0.5L, kInf, 0, 0},
        {"(NaN, 0)", 0, kNaN, 0, 0, 1},
        {"(NaN, 2)", 0, kNaN, 2, 0, kNaN},
        {"(1, NaN)", 0, 1, kNaN, 0, 1},
        {"(2, NaN)", 0, 2, kNaN, 0, kNaN},
        {"(-0, 3)", 0, -0.0L, 3, 0, -0.0L},
        {"(-0, 2)", 0, -0.0L, 2, 0, 0},
        {"(-inf, 3)", 0, -kInf, 3, 0, -kInf},
        {"(-inf, 2)", 0, -kInf, 2, 0, kInf},
        {"(-inf, -3)", 0, -kInf, -3, 0, -0.0L},
        {"(+inf, -1)", 0, kInf, -1, 0, 0},
        {"(+inf, 0.5)", 0, kInf, 0.5L, 0, kInf},
        {"(7, 1)", 0, 7, 1, 0, 7},
        {"(-2, 3)", 0, -2, 3, 0, -8},
        {"(2, 10)", 0, 2, 10, 0, 1024},
        {"(e, 1) kind 1", 1, 12345, 1, 0, kE},  // the base is not read for kind 1
        {"(e, 0) kind 1", 1, kNaN, 0, 0, 1},
    };
    expectCases(guardedPower, cases);
    TmathArgs a;
    a.kind = 1;
    a.y = 2;
    guardedPower(a);
    EXPECT_EQ(a.result, kExp(2));
    EXPECT_EQ(guardedPowerValue(10, 3), 1000.0L);
    EXPECT_TRUE(std::isinf(guardedPowerValue(10, 5000)));
}

TEST_F(GuardedMath, RootRules) {
    const CodedCase cases[] = {
        {"(-8, 3)", 0, -8, 3, 0, -2},
        {"(-16, 4)", 0, -16, 4, 3, kNaN},
        {"(27, 3.00000000005)", 0, 27, 3.00000000005L, 0, 3},
        {"(27, 3.001)", 0, 27, 3.001L, 2, kNaN},
        {"(5, 0)", 0, 5, 0, 0, kNaN},
        {"(NaN, 2)", 0, kNaN, 2, 0, kNaN},
        {"(8, inf)", 0, 8, kInf, 1, kNaN},
        {"(8, 3e9)", 0, 8, 3e9L, 1, kNaN},
        {"(4, -2)", 0, 4, -2, 0, 0.5L},
        {"(inf, 5)", 0, kInf, 5, 0, kInf},
        {"(-inf, 5)", 0, -kInf, 5, 0, -kInf},
    };
    expectCases(guardedRoot, cases);
}

TEST_F(GuardedMath, LogRules) {
    const CodedCase cases[] = {
        {"(0, 0.5)", 0, 0, 0.5L, 0, 0},
        {"(0, 2)", 0, 0, 2, 0, -0.0L},
        {"(0, 0)", 0, 0, 0, 0, kNaN},
        {"(10, 0)", 0, 10, 0, 3, -kInf},
        {"(0.5, 0)", 0, 0.5L, 0, 3, kInf},
        {"(0.5, inf)", 0, 0.5L, kInf, 0, -kInf},
        {"(1, 5)", 0, 1, 5, 0, kInf},
        {"(1, 0.5)", 0, 1, 0.5L, 0, -kInf},
        {"(2, 1)", 0, 2, 1, 0, 0},
        {"(10, inf)", 0, 10, kInf, 0, kInf},
        {"(-2, 4)", 0, -2, 4, 1, kNaN},
        {"(2, -4)", 0, 2, -4, 2, kNaN},
        {"(NaN, 4)", 0, kNaN, 4, 0, kNaN},
        {"(2, 8)", 0, 2, 8, 0, 3},
        {"(0.5, 4)", 0, 0.5L, 4, 0, -2},
        {"base 2 of 0", 1, 0, 0, 3, -kInf},
        {"base 2 of 1024", 1, 0, 1024, 0, 10},
        {"natural of -1", 3, 0, -1, 2, kNaN},
        {"kind 9 acts on base x", 9, 2, 8, 0, 3},
    };
    expectCases(guardedLog, cases);
    TmathArgs a;
    a.kind = 3;
    a.y = kE;
    guardedLog(a);
    EXPECT_LE(fabsl(a.result - 1), 1e-18L);
    a.kind = 2;
    a.x = -5;  // the base field is not read
    a.y = 1000;
    EXPECT_EQ(guardedLog(a), 0);
    EXPECT_LE(fabsl(a.result - 3), 1e-18L);
}

TEST_F(GuardedMath, TrigonometricZerosAndPoles) {
    EXPECT_EQ(guardedSin(kPi), 0.0L);
    EXPECT_EQ(guardedCos(kPiOver2), 0.0L);
    EXPECT_EQ(guardedTan(kPiOver2), kInf);
    EXPECT_EQ(guardedTan(-kPiOver2), -kInf);
    EXPECT_EQ(guardedTan(kPi), 0.0L);
    EXPECT_EQ(guardedCot(0), kInf);
    EXPECT_EQ(guardedCot(kPi), -kInf);
    EXPECT_EQ(guardedSec(kPiOver2), kInf);
    EXPECT_EQ(guardedCsc(kPi), kInf);
    EXPECT_EQ(guardedSin(0.5L), kSin(0.5L));
    EXPECT_TRUE(std::isnan(guardedSin(kInf)));
    EXPECT_TRUE(std::isnan(guardedAsin(2)));
    EXPECT_EQ(guardedAcos(-1), kPi);
    EXPECT_EQ(guardedAtan2XY(-1, 0), kPi);
    EXPECT_EQ(guardedAtan2(0, -1), kPi);
    EXPECT_NEAR((double)guardedAtan2Positive(-1, 0), 3 * M_PI / 2, 1e-15);
    EXPECT_EQ(guardedAtan2Positive(0, 1), 0.0L);
}

TEST_F(GuardedMath, AngleNormalisation) {
    EXPECT_NEAR((double)normalizeAngle(3 * kPiOver2), -M_PI / 2, 1e-17);
    EXPECT_EQ(normalizeAngle(4 * kPi), 0.0L);
    EXPECT_EQ(normalizeAngle(kPi), kPi);  // inside: unchanged
    EXPECT_EQ(normalizeAngle(-2.0L), -2.0L);
    EXPECT_NEAR((double)normalizeAngle(-3 * kPiOver2), M_PI / 2, 1e-17);
    EXPECT_TRUE(std::isinf(normalizeAngle(kInf)));
    EXPECT_NEAR((double)normalizeAnglePositive(-kPiOver2), 3 * M_PI / 2, 1e-17);
    EXPECT_EQ(normalizeAnglePositive(kTwoPi * 3), 0.0L);
    EXPECT_EQ(normalizeAnglePositive(1.0L), 1.0L);
    EXPECT_LE(fabsl(normalizeAnglePositive(7.0L) - (7.0L - kTwoPi)), 1e-18L);
    EXPECT_TRUE(std::isnan(normalizeAnglePositive(kNaN)));
}

TEST_F(GuardedMath, HyperbolicSpecialValues) {
    expectSame(guardedAcsch(-0.0L), -kInf, "acsch(-0)");
    expectSame(guardedAcsch(0.0L), kInf, "acsch(+0)");
    expectSame(guardedCosh(-kInf), kInf, "cosh(-inf)");
    expectSame(guardedSinh(-kInf), -kInf, "sinh(-inf)");
    expectSame(guardedCsch(-kInf), -0.0L, "csch(-inf)");
    expectSame(guardedCsch(kInf), 0.0L, "csch(+inf)");
    expectSame(guardedTanh(-kInf), -1, "tanh(-inf)");
    expectSame(guardedSech(kInf), 0, "sech(inf)");
    expectSame(guardedCoth(0), kInf, "coth(0)");
    expectSame(guardedAtanh(1), kInf, "atanh(1)");
    expectSame(guardedAtanh(2), kNaN, "atanh(2)");
    expectSame(guardedAcosh(0.5L), kNaN, "acosh(0.5)");
    expectSame(guardedAcoth(0.5L), kNaN, "acoth(0.5)");
    expectSame(guardedAsech(0), kInf, "asech(0)");
    expectSame(guardedAsinh(kInf), kInf, "asinh(inf)");
    expectSame(fracSafe(kInf), kNaN, "frac(inf)");
    expectSame(fracSafe(-2.5L), -0.5L, "frac(-2.5)");
}

}  // namespace
}  // namespace trevix
