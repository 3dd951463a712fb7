#include <gtest/gtest.h>

#include <stdexcept>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/vorxcall/vxVorxCall.h"

using namespace trevix;

namespace {

TEST(VorxCallGuard, AnExceptionInAGuardedCallLeavesTheModeAsItWas) {
    const uint16_t word = swapFpuMode(fpuTrappingMode);
    const uint32_t mx = readMxcsr();
    writeMxcsr((mx & ~0x3Fu & ~0x0200u) | 0x6000u);  // division by zero unmasked, round to zero
    const uint32_t before = readMxcsr() & ~0x3Fu;
    uint16_t inside = 0;
    uint32_t insideMx = 0;
    EXPECT_THROW(vorxGuarded([&]() -> int {
                     inside = currentFpuMode();
                     insideMx = readMxcsr();
                     throw std::runtime_error("inside");
                 }),
                 std::runtime_error);
    EXPECT_EQ(inside, vorxMaskedControlWord);
    EXPECT_EQ(insideMx & ~0x3Fu, vorxMaskedMxcsr);
    EXPECT_EQ(currentFpuMode(), fpuTrappingMode);
    EXPECT_EQ(readMxcsr() & ~0x3Fu, before);
    // A successful call restores as well.
    EXPECT_EQ(vorxGuarded([] { return 5; }), 5);
    EXPECT_EQ(readMxcsr() & ~0x3Fu, before);
    writeMxcsr(mx);
    swapFpuMode(word);
}

TEST(VorxCallGuard, NoLibraryFolderGivesNoInfo) {
    std::string path = "x";
    int32_t mode = -1;
    EXPECT_FALSE(vorxGlesLibInfo(path, mode));
    EXPECT_TRUE(path.empty());
}

}  // namespace
