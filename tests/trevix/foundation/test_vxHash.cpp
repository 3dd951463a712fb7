#include "trevix/foundation/vxHash.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <zlib.h>

using namespace trevix;

TEST(vxHash, KnownValuesAndZlibAgreement) {
    EXPECT_EQ(crc32("", 0), 0u);
    EXPECT_EQ(crc32("abc", 3), 0x352441C2u);
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
    EXPECT_TRUE(crc32TableBuilt());
    EXPECT_EQ(crc32Table()[1], 0x77073096u);

    std::mt19937 rng(3);
    std::vector<uint8_t> data(100000);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    for (size_t n : {1u, 2u, 3u, 7u, 8u, 255u, 4096u, 100000u})
        EXPECT_EQ(crc32(data.data(), n), ::crc32(0, data.data(), static_cast<uInt>(n))) << n;

    // Updating piece by piece gives the same checksum as one range.
    uint32_t c;
    crc32Start(c);
    c = crc32Update(c, data.data(), 1000);
    c = crc32Update(c, data.data() + 1000, 99000);
    EXPECT_EQ(~c, crc32(data.data(), data.size()));
}
