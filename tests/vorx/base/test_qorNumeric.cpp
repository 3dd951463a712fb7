#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <csignal>
#include <limits>

#include "vorx/base/qorFloatMode.h"
#include "vorx/base/qorNumeric.h"
#include "vorx/base/qorUtils.h"

using namespace vorx;

TEST(Numeric, ComparisonsAndIntegers) {
    EXPECT_EQ(minIndex3(1, 1, 1), 1);
    EXPECT_EQ(minIndex3(0, 1, 0), 0);
    EXPECT_EQ(minIndex3(2, 1, 0), 2);
    double lo = 0, hi = 0;
    minMax3(lo, hi, 2, 1, 3);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    EXPECT_EQ(clamped(5, 0, 3), 3);
    EXPECT_EQ(clamped(-1, 0, 3), 0);
    EXPECT_EQ(clamped(int64_t{7}, int64_t{0}, int64_t{9}), 7);
    int32_t first = -1, second = -1;
    restOf3DCoords(1, first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    restOf3DCoords(2, first, second);
    EXPECT_EQ(second, 1);

    EXPECT_EQ(highestBit(0), -1);
    EXPECT_EQ(highestBit(1), 0);
    EXPECT_EQ(highestBit(2147483648u), 31);
    EXPECT_TRUE(isPowerOf2(2147483648u));
    EXPECT_FALSE(isPowerOf2(0));
    EXPECT_FALSE(isPowerOf2(6));
    EXPECT_EQ(divRoundUp(7, 2), 4);
    EXPECT_EQ(divRoundUp(8, 2), 4);
    EXPECT_EQ(divRoundUp(7u, 2u), 4u);
    int16_t q = 0;
    uint16_t r = 0;
    divFloorMod(-1, 3, q, r);
    EXPECT_EQ(q, -1);
    EXPECT_EQ(r, 2);
    divFloorMod(7, 3, q, r);
    EXPECT_EQ(q, 2);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(swapEndian32(0x11223344u), 0x44332211u);
    EXPECT_EQ(std::abs(randomPlusMinus()), 1);
}

TEST(Numeric, FloatingPoint) {
    EXPECT_EQ(floatModulo(7, 3), 1);
    EXPECT_EQ(floatModulo(-1, 3), 2);
    EXPECT_EQ(floatModulo(-3, 3), 3);
    EXPECT_EQ(floatModulo(6, 3), 0);
    EXPECT_FLOAT_EQ(lerp(0.25f, 2.0f, 6.0f), 3.0f);
    EXPECT_FLOAT_EQ(lerp(0.5f, INT32_MIN, INT32_MAX), -0.5f);  // the difference does not overflow
    EXPECT_EQ(mapRange(5, 0, 10, 100, 200), 150);
    EXPECT_TRUE(std::isinf(mapRangeInt(5, 1, 1, 0, 1)));

    const TMatrix3Single m3{{{{2, 0, 0}}, {{1, 3, 0}}, {{0, 0, 4}}}};  // columns
    const float det3 = matrix3Determinant(m3);
    EXPECT_EQ(det3, 24);
    const TMatrix3Single inv3 = matrix3Inverse(m3, det3);
    // m3 * inv3 is the identity.
    for (int c = 0; c < 3; ++c)
        for (int rr = 0; rr < 3; ++rr) {
            float sum = 0;
            for (int k = 0; k < 3; ++k) sum += m3[k][rr] * inv3[c][k];
            EXPECT_NEAR(sum, c == rr ? 1 : 0, 1e-6) << c << rr;
        }
    const TMatrix4Double m4{{{{1, 0, 0, 0}}, {{0, 2, 0, 0}}, {{0, 0, 3, 0}}, {{5, 6, 7, 1}}}};
    EXPECT_DOUBLE_EQ(matrix4Determinant(m4), 6);
    const TMatrix4Double inv4 = matrix4Inverse(m4, 6);
    EXPECT_DOUBLE_EQ(inv4[3][0], -5);
    EXPECT_DOUBLE_EQ(inv4[3][1], -3);
    EXPECT_DOUBLE_EQ(inv4[2][2], 1.0 / 3);
}

TEST(Numeric, MemoryBlocks) {
    void* p = getMemFilled(7, 0xAB);
    EXPECT_TRUE(isMemCharFilled(p, 7, 0xAB));
    static_cast<uint8_t*>(p)[6] = 0;
    EXPECT_FALSE(isMemCharFilled(p, 7, 0xAB));
    EXPECT_TRUE(isMemCharFilled(p, 6, 0xAB));
    EXPECT_TRUE(isMemCharFilled(p, 0, 1));
    freeMemNil(p);
    EXPECT_EQ(p, nullptr);
    const uint32_t words[3] = {5, 5, 6};
    EXPECT_TRUE(isMemDWordFilled(words, 2, 5));
    EXPECT_FALSE(isMemDWordFilled(words, 3, 5));
    EXPECT_EQ(pointersDiff(pointerAdd(words, 8), words), 8);
}

TEST(Numeric, FileNames) {
    EXPECT_EQ(extractFileDoubleExt("a/b.tar.gz"), ".tar.gz");
    EXPECT_EQ(extractFileDoubleExt("a.b/c.gz"), ".gz");
    EXPECT_EQ(extractFileDoubleExt("noext"), "");
    EXPECT_EQ(deleteFileExt("a.b\\c.d"), "a.b\\c");
    EXPECT_EQ(deleteFileExt("a.b/c"), "a.b/c");
    EXPECT_EQ(inclPathDelim("/a"), "/a/");
    EXPECT_EQ(inclPathDelim("C:\\a\\"), "C:\\a\\");
    EXPECT_TRUE(isPathAbsolute("C:x"));
    EXPECT_TRUE(isPathAbsolute("/x"));
    EXPECT_FALSE(isPathAbsolute("\\x"));
    EXPECT_TRUE(isPathAbsoluteOnDrive("\\x"));
    EXPECT_TRUE(specialDirName(".."));
    EXPECT_FALSE(specialDirName("..."));
    TSizingRect rect{10, 10, 15, 1000};
    EXPECT_EQ(windowSizingLimits(rect, 100, 50, 800, 600), -1);
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(rect.bottom, 610);
}

namespace {

volatile double zero = 0;

double divideByZeroOnce() { return 1.0 / zero; }

}  // namespace

TEST(FloatMode, GuardMasksAndRestoresTheCallersMode) {
    // The caller traps divisions by zero (with no failure pending from earlier work).
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO);
    const int trapping = fegetexcept();
    {
        TFloatModeGuard guard;
        EXPECT_EQ(fegetexcept(), 0);
        EXPECT_TRUE(std::isinf(divideByZeroOnce()));
        long double x = 1.0L / static_cast<long double>(zero);
        EXPECT_TRUE(std::isinf(x));
    }
    EXPECT_EQ(fegetexcept(), trapping);
    // Also when an exception leaves the guarded code.
    try {
        TFloatModeGuard guard;
        (void)divideByZeroOnce();
        throw std::runtime_error("out");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(fegetexcept(), trapping);
    fedisableexcept(FE_ALL_EXCEPT);

    TFloatModeState state;
    floatModeSave(state);
    EXPECT_EQ(state.sseControlWord & sseExceptionFlags, 0u);
    uint32_t csr;
    asm volatile("stmxcsr %0" : "=m"(csr));
    EXPECT_EQ(csr & ~sseExceptionFlags, sseMaskedControlWord);
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    EXPECT_EQ(cw & 0x1F3F, x87MaskedControlWord);  // bit 6 is reserved and reads as 1
    floatModeRestore(state);
    asm volatile("stmxcsr %0" : "=m"(csr));
    EXPECT_EQ(csr, state.sseControlWord);
}
