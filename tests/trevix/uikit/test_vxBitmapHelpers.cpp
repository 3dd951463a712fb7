#include <gtest/gtest.h>

#include <vector>

#include "trevix/foundation/vxStream.h"
#include "trevix/uikit/vxBitmapHelpers.h"

namespace trevix {
namespace {

std::vector<uint8_t> bmpBytes(const Tbitmap& b, bool withV5) {
    TMemoryStream s;
    saveBitmap32Bmp(b, s, withV5);
    return {s.memory(), s.memory() + s.size()};
}

uint32_t u32At(const std::vector<uint8_t>& v, size_t at) {
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (uint32_t(v[at + 3]) << 24);
}

TEST(BitmapHelpers, Bmp32OfTwoByOneIsByteExact) {
    auto b = newBitmap32(2, 1);
    const uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::copy(px, px + 8, b->bits.begin());

    const std::vector<uint8_t> plain = bmpBytes(*b, false);
    const std::vector<uint8_t> expected = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                           2,   0,   0,  0, 1, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 8, 0,
                                           0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0,
                                           1,   2,   3,  4, 5, 6, 7, 8};
    EXPECT_EQ(plain, expected);

    const std::vector<uint8_t> v5 = bmpBytes(*b, true);
    ASSERT_EQ(v5.size(), 146u);
    EXPECT_EQ(u32At(v5, 2), 146u);
    EXPECT_EQ(u32At(v5, 10), 138u);
    EXPECT_EQ(u32At(v5, 14), 124u);
    EXPECT_EQ(u32At(v5, 30), 3u);  // bit fields
    EXPECT_EQ(u32At(v5, 54), 0xff0000u);
    EXPECT_EQ(u32At(v5, 58), 0xff00u);
    EXPECT_EQ(u32At(v5, 62), 0xffu);
    EXPECT_EQ(u32At(v5, 66), 0xff000000u);
    EXPECT_EQ(std::string(v5.begin() + 70, v5.begin() + 74), "BGRs");  // the tag 'sRGB' little-endian
    for (size_t i = 74; i < 122; ++i) EXPECT_EQ(v5[i], 0) << i;
    EXPECT_EQ(u32At(v5, 122), 2u);
    for (size_t i = 126; i < 138; ++i) EXPECT_EQ(v5[i], 0) << i;
    EXPECT_EQ(std::vector<uint8_t>(v5.begin() + 138, v5.end()), std::vector<uint8_t>(px, px + 8));
}

TEST(BitmapHelpers, Bmp32WritesBottomRowFirstAndSkipsOtherFormats) {
    auto b = newBitmap32(1, 2);
    b->bits = {1, 1, 1, 1, 2, 2, 2, 2};  // top row 1, bottom row 2
    const auto v = bmpBytes(*b, false);
    ASSERT_EQ(v.size(), 62u);
    EXPECT_EQ(v[54], 2);
    EXPECT_EQ(v[58], 1);
    EXPECT_TRUE(bmpBytes(*newBitmap24(2, 1), false).empty());
}

TEST(BitmapHelpers, AlphaUse) {
    struct Case {
        std::vector<uint8_t> alphas;
        bool uses;
    };
    const Case cases[] = {{{0, 255}, true}, {{255, 255}, false}, {{0, 0}, false}, {{255, 128}, true}};
    for (const Case& c : cases) {
        auto b = newBitmap32(2, 1);
        b->bits[3] = c.alphas[0];
        b->bits[7] = c.alphas[1];
        EXPECT_EQ(bitmapUsesAlpha(*b), c.uses) << int(c.alphas[0]) << "," << int(c.alphas[1]);
    }
    auto b24 = newBitmap24(2, 1);
    EXPECT_FALSE(bitmapUsesAlpha(*b24));
}

TEST(BitmapHelpers, GreyingChecksSilverAndKeepsFormat) {
    auto b = newBitmap32(3, 2);
    std::fill(b->bits.begin(), b->bits.end(), 10);
    auto g = makeGreyedBitmap(*b);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->format, TpixelFormat::pf32bit);
    EXPECT_EQ(g->colorAt(0, 0), lclRgb(192, 192, 192));
    EXPECT_EQ(g->pixel(0, 0)[3], 0);
    EXPECT_EQ(g->colorAt(1, 0), lclRgb(10, 10, 10));
    EXPECT_EQ(g->colorAt(1, 1), lclRgb(192, 192, 192));
    EXPECT_EQ(g->colorAt(0, 1), lclRgb(10, 10, 10));
}

TEST(BitmapHelpers, NewBitmapOfImpossibleSizeIsEmpty) {
    auto b = newBitmap32(1 << 20, 1 << 20);
    EXPECT_TRUE(b->empty());
    EXPECT_EQ(b->format, TpixelFormat::pf32bit);
    int32_t row = 5;
    EXPECT_FALSE(bitmapLastRow(*b, row));
    EXPECT_EQ(row, -1);
}

TEST(BitmapHelpers, TransparentColourComesFromBottomLeft) {
    auto b = newBitmap32(2, 2);
    b->pixel(0, 1)[2] = 255;  // bottom-left red
    EXPECT_EQ(transparentColorRGB(*b), 0u);
    make24AutoTransparent(*b);
    EXPECT_EQ(b->format, TpixelFormat::pf24bit);
    EXPECT_EQ(transparentColorRGB(*b), lclRgb(255, 0, 0));
    make24Opaque(*b);
    EXPECT_FALSE(bitmapHasTransparency(*b));
}

TEST(BitmapHelpers, ShadeColor) {
    EXPECT_EQ(shadeColor(lclRgb(10, 20, 30), 0x123456, 0, true), 0x123456u);
    EXPECT_EQ(shadeColor(clWhite, 0, 50, true), darkenColor(clWhite, 50));
    EXPECT_EQ(shadeColor(clBlack, 0, 100, false), clWhite);
}

TEST(BitmapHelpers, HiresGlyphsOnlyOnDenseScreens) {
    EXPECT_TRUE(wantHiresGlyphs(192, true));
    EXPECT_FALSE(wantHiresGlyphs(168, true));
    EXPECT_FALSE(wantHiresGlyphs(174, true));
    EXPECT_TRUE(wantHiresGlyphs(175, true));
    EXPECT_FALSE(wantHiresGlyphs(192, false));
}

TEST(BitmapHelpers, GlyphCountsAndFrames) {
    EXPECT_EQ(glyphCountOf(64, 16, 1), 4);
    EXPECT_EQ(glyphCountOf(100, 16, 2), 2);
    EXPECT_EQ(glyphCountOf(96, 16, 2), 1);
    EXPECT_EQ(glyphCountOf(16, 16, 3), 1);
    // state: up, disabled, pressed, down
    const int32_t frames[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 2, 2}, {0, 1, 2, 3}};
    for (int32_t n = 1; n <= 4; ++n)
        for (int32_t s = 0; s < 4; ++s) {
            bool greyed = false;
            EXPECT_EQ(glyphFrameOf(n, s, greyed), frames[n - 1][s]) << n << " " << s;
            EXPECT_EQ(greyed, n == 1 && s == 1);
        }
}

TEST(BitmapHelpers, ButtonRows) {
    EXPECT_EQ(countButtonRows({}, 100), 1);
    EXPECT_EQ(countButtonRows({49, 49}, 100), 1);  // 50 + 50 fits exactly
    EXPECT_EQ(countButtonRows({49, 50}, 100), 2);
    EXPECT_EQ(countButtonRows({60, 60, 60}, 100), 3);
}

}  // namespace
}  // namespace trevix
