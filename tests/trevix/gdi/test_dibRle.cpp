// Run-length encoded bitmaps as metafiles carry them.
#include <gtest/gtest.h>

#include <vector>

#include "trevix/foundation/byteOrder.h"
#include "trevix/gdi/dib.h"

namespace trevix {
namespace {

// A 4 x 3 bottom-up header of the compression with a palette of four colours.
std::vector<uint8_t> infoOf(uint32_t compression, uint16_t bits) {
    std::vector<uint8_t> info;
    for (uint32_t v : {40u, 4u, 3u}) appendLe32(info, v);
    appendLe16(info, 1);
    appendLe16(info, bits);
    for (uint32_t v : {compression, 0u, 0u, 0u, 4u, 0u}) appendLe32(info, v);
    for (uint32_t c : {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu}) appendLe32(info, c);
    return info;
}

constexpr uint32_t K = 0xFF000000, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, none = 0;

TEST(Dib, DecodesRunLengthEncodedBitmaps) {
    struct Case {
        uint32_t compression;
        uint16_t bits;
        std::vector<uint8_t> runs;
        std::vector<uint32_t> expect;  // top row first
    } cases[] = {
        // Bottom line: a run of three reds and the end of the line; then a literal run (padded to a
        // word), and a move one line up, which leaves the pixels passed untouched; then the end.
        {biRle8,
         8,
         {3, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 2, 0, 1, 1, 2, 0, 1},
         {none, none, none, G, G, B, R, none, R, R, R, none}},
        // Four bits: a run alternates its two indices, a literal run of three takes two bytes.
        {biRle4, 4, {4, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 1}, {none, none, none, none, B, G, R, none, R, G, R, G}},
        // A run longer than the line is cut at its end.
        {biRle8, 8, {9, 3, 0, 1}, {none, none, none, none, none, none, none, none, B, B, B, B}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> info = infoOf(c.compression, c.bits);
        DibImage image;
        ASSERT_TRUE(decodeDib(info.data(), info.size(), c.runs.data(), c.runs.size(), image)) << c.compression;
        EXPECT_EQ(image.width, 4);
        EXPECT_EQ(image.height, 3);
        EXPECT_EQ(image.pixels, c.expect) << c.compression;
    }
    // Damaged: a literal run past the end of the bits, a header of the wrong bit count.
    const std::vector<uint8_t> info = infoOf(biRle8, 8), short4 = infoOf(biRle8, 4);
    const std::vector<uint8_t> cut{0, 5, 1, 2};
    DibImage image;
    EXPECT_FALSE(decodeDib(info.data(), info.size(), cut.data(), cut.size(), image));
    EXPECT_FALSE(decodeDib(short4.data(), short4.size(), cut.data(), cut.size(), image));
}

}  // namespace
}  // namespace trevix
