#include "trevix/canvas/vxDibImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/bmpFormat.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;

namespace {

constexpr Tcolor32 bg = 0xFF101010;

// A w × h canvas memory cleared to bg with the clip on all of it.
struct Tcanvas {
    std::vector<Tcolor32> px;
    TdibPixels dib;
    Tcanvas(int32_t w, int32_t h) : px(size_t(w) * size_t(h), bg) {
        dib.pixels = px.data();
        dib.width = w;
        dib.height = h;
        dib.stride = w;
        dib.clipRect = TRect{0, 0, w - 1, h - 1};
    }
    Tcolor32 at(int32_t x, int32_t y) const { return px[size_t(y) * size_t(dib.width) + size_t(x)]; }
};

// Pixel values that tell their position: 0xFF00yyxx.
std::vector<Tcolor32> numbered(int32_t w, int32_t h) {
    std::vector<Tcolor32> px;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) px.push_back(0xFF000000 | uint32_t(y) << 8 | uint32_t(x));
    return px;
}

void bmpStream(TMemoryStream& m, int32_t w, int32_t h, const std::vector<Tcolor32>& px, bool topDown = false) {
    writeBmp32(m, w, h, px.data(), topDown);
}

}  // namespace

TEST(DibImages, BitmapOfItsOwnSizeIsCopiedExactly) {
    const auto px = numbered(5, 3);
    for (bool topDown : {false, true}) {
        TMemoryStream m;
        bmpStream(m, 5, 3, px, topDown);
        Tcanvas c(8, 6);
        TRect touched;
        ASSERT_TRUE(drawBitmapInto(c.dib, TRect{2, 1, 6, 3}, m, TresampleMode{}, touched));
        EXPECT_EQ(touched.Left, 2);
        EXPECT_EQ(touched.Bottom, 3);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(c.at(2 + x, 1 + y), px[size_t(y * 5 + x)]);
        EXPECT_EQ(c.at(1, 1), bg);
        EXPECT_EQ(c.at(7, 1), bg);

        // Unscaled at a pixel, partly outside: the visible part lands in place.
        Tcanvas d(4, 4);
        ASSERT_TRUE(drawBitmapAtPixel(d.dib, -2, 2, m, TresampleMode{}, touched));
        EXPECT_EQ(d.at(0, 2), px[2]);
        EXPECT_EQ(d.at(2, 3), px[5 + 4]);
        EXPECT_EQ(d.at(0, 1), bg);
    }
}

TEST(DibImages, NearestPixelStretchingAndClipping) {
    const auto px = numbered(4, 4);
    TMemoryStream m;
    bmpStream(m, 4, 4, px);
    TRect touched;
    // Doubled: every source pixel covers 2 x 2.
    Tcanvas c(8, 8);
    ASSERT_TRUE(drawBitmapInto(c.dib, TRect{0, 0, 7, 7}, m, TresampleMode{}, touched));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(c.at(x, y), px[size_t(y / 2 * 4 + x / 2)]) << x << "," << y;

    // Only the right half inside the clip: the right half of the bitmap, the rest untouched.
    Tcanvas h(8, 8);
    h.dib.clipRect = TRect{4, 0, 7, 7};
    ASSERT_TRUE(drawBitmapInto(h.dib, TRect{0, 0, 7, 7}, m, TresampleMode{}, touched));
    EXPECT_EQ(touched.Left, 4);
    EXPECT_EQ(h.at(4, 0), px[2]);
    EXPECT_EQ(h.at(7, 7), px[15]);
    EXPECT_EQ(h.at(3, 3), bg);

    // One pixel high: the middle row; one pixel wide: the middle column.
    Tcanvas row(4, 1), col(1, 4);
    ASSERT_TRUE(drawBitmapInto(row.dib, TRect{0, 0, 3, 0}, m, TresampleMode{}, touched));
    EXPECT_EQ(row.at(0, 0), px[1 * 4 + 0]);
    EXPECT_EQ(row.at(3, 0), px[1 * 4 + 3]);
    ASSERT_TRUE(drawBitmapInto(col.dib, TRect{0, 0, 0, 3}, m, TresampleMode{}, touched));
    EXPECT_EQ(col.at(0, 2), px[2 * 4 + 1]);

    // Clipped parts of a magnified bitmap show what the whole drawing shows there, however
    // small the clip.
    Tcanvas whole(100, 100), part(100, 100);
    ASSERT_TRUE(drawBitmapInto(whole.dib, TRect{0, 0, 99, 99}, m, TresampleMode{}, touched));
    for (const TRect& clip : {TRect{45, 45, 46, 46}, TRect{10, 60, 70, 61}, TRect{99, 0, 99, 99}}) {
        part.dib.clipRect = clip;
        ASSERT_TRUE(drawBitmapInto(part.dib, TRect{0, 0, 99, 99}, m, TresampleMode{}, touched));
    }
    EXPECT_EQ(part.at(45, 45), whole.at(45, 45));
    EXPECT_EQ(part.at(45, 45), px[1 * 4 + 1]);
    for (int32_t x = 10; x <= 70; ++x) ASSERT_EQ(part.at(x, 61), whole.at(x, 61)) << x;
    EXPECT_EQ(part.at(99, 50), px[2 * 4 + 3]);
    EXPECT_EQ(part.at(44, 45), bg);

    // Outside the clip: nothing.
    Tcanvas none(4, 4);
    EXPECT_FALSE(drawBitmapInto(none.dib, TRect{10, 10, 13, 13}, m, TresampleMode{}, touched));
}

TEST(DibImages, ImageAlphaCompositesInsteadOfCopying) {
    const std::vector<Tcolor32> px = {0x00FF0000, 0x80FF0000, 0xFF00FF00, 0x00000000};
    TMemoryStream m;
    bmpStream(m, 2, 2, px, true);
    TRect touched;
    for (bool scaled : {false, true}) {
        SCOPED_TRACE(scaled);
        const int32_t k = scaled ? 2 : 1;
        Tcanvas copy(2 * k, 2 * k), blend(2 * k, 2 * k);
        const TRect r{0, 0, 2 * k - 1, 2 * k - 1};
        ASSERT_TRUE(drawBitmapInto(copy.dib, r, m, TresampleMode{0, false, 255}, touched));
        ASSERT_TRUE(drawBitmapInto(blend.dib, r, m, TresampleMode{0, true, 255}, touched));
        EXPECT_EQ(copy.at(0, 0), 0x00FF0000u);  // copied as it is
        EXPECT_EQ(blend.at(0, 0), bg);  // alpha 0 leaves the pixel
        EXPECT_EQ(blend.at(k - 1, k - 1), bg);  // also in the repeated row
        Tcolor32 half = bg;
        blendPixelScaled(0x80FF0000, half, 255);
        EXPECT_EQ(blend.at(k, 0), half);
        EXPECT_EQ(blend.at(2 * k - 1, k - 1), half);
    }
}

// A picture composited onto transparent or translucent ground at full opacity, in every blend
// family: its opaque pixels come out as they are (opaque), a translucent one keeps its colour at its
// alpha over transparent ground. Rows long enough for the vector steps and their tails.
TEST(DibImages, OpaquePicturesStayOpaqueOverTransparentGround) {
    std::vector<const TblendRoutines*> families = {&plainBlendRoutines()};
    for (const TblendRoutines* f : {sse2BlendRoutines(), avx2BlendRoutines()})
        if (f) families.push_back(f);
    struct Treselect {
        ~Treselect() { selectBlendRoutines(); }
    } reselect;
    const auto px = numbered(13, 3);
    for (const TblendRoutines* family : families) {
        bindBlendRoutines(*family);
        for (Tcolor32 ground : {0x00000000u, 0x40FFFFFFu}) {
            Tcanvas c(13, 3);
            std::fill(c.px.begin(), c.px.end(), ground);
            TRect touched;
            ASSERT_TRUE(drawPixelArrayInto(c.dib, TRect{0, 0, 12, 2}, px.data(), 13, 3, TresampleMode{0, true, 255},
                                           touched));
            EXPECT_EQ(c.px, px) << std::hex << ground;
        }
        Tcanvas c(13, 1);
        std::fill(c.px.begin(), c.px.end(), 0u);
        const std::vector<Tcolor32> translucent(13, 0x80FF8000u);
        TRect touched;
        ASSERT_TRUE(drawPixelArrayInto(c.dib, TRect{0, 0, 12, 0}, translucent.data(), 13, 1,
                                       TresampleMode{0, true, 255}, touched));
        EXPECT_EQ(c.px, translucent);
    }
}

TEST(DibImages, SmoothDrawingResamplesTheWholeOrThePart) {
    const std::vector<Tcolor32> px = {0xFF000000, 0xFFFF00FF};
    TMemoryStream m;
    bmpStream(m, 2, 1, px);
    const TresampleMode triangle{resampleTriangle, false, 255};
    TRect touched;
    // 2 -> 5 pixels with the triangle kernel: weights 0, 64, 128, 192, 256 of the second pixel.
    Tcanvas c(5, 1);
    ASSERT_TRUE(drawBitmapInto(c.dib, TRect{0, 0, 4, 0}, m, triangle, touched));
    EXPECT_EQ(c.at(0, 0), 0xFF000000u);
    EXPECT_EQ(c.at(2, 0), 0xFF7F007Fu);  // sums truncate
    EXPECT_EQ(c.at(4, 0), 0xFFFF00FFu);
    // Read alone, the whole bitmap as its part gives the same.
    Tcanvas p(5, 1);
    TbmpRowReader reader(m);
    ASSERT_TRUE(drawBitmapPart(p.dib, TRect{0, 0, 4, 0}, reader, triangle, touched));
    EXPECT_EQ(p.px, c.px);
}

TEST(DibImages, PixelArraysAndDamagedStreams) {
    const auto px = numbered(3, 2);
    Tcanvas c(5, 4);
    c.dib.clipRect = TRect{0, 0, 3, 3};
    TRect touched;
    ASSERT_TRUE(drawPixelArrayInto(c.dib, TRect{1, 1, 3, 2}, px.data(), 3, 2, TresampleMode{}, touched));
    EXPECT_EQ(c.at(1, 1), px[0]);
    EXPECT_EQ(c.at(3, 2), px[5]);
    EXPECT_EQ(touched.Right, 3);
    EXPECT_FALSE(drawPixelArrayInto(c.dib, TRect{1, 1, 3, 2}, px.data(), 0, 2, TresampleMode{}, touched));
    EXPECT_FALSE(drawPixelArrayInto(c.dib, TRect{4, 1, 4, 2}, px.data(), 3, 2, TresampleMode{}, touched));

    TMemoryStream bad;
    bad.writeBuffer("BMnot a bitmap at all, really not one", 38);
    Tcanvas d(2, 2);
    EXPECT_THROW(drawBitmapInto(d.dib, TRect{0, 0, 1, 1}, bad, TresampleMode{}, touched), TvxException);
    EXPECT_EQ(d.at(0, 0), bg);
}

TEST(DibImages, BlitsCopyWithinBothMemories) {
    Tcanvas src(4, 4);
    src.px = numbered(4, 4);
    src.dib.pixels = src.px.data();
    Tcanvas dst(4, 4);
    TRect touched;
    // A 2 x 2 copy, as a narrow source rectangle still gives.
    ASSERT_TRUE(blitPixels(dst.dib, TRect{1, 1, 2, 2}, src.dib, 2, 0, touched));
    EXPECT_EQ(dst.at(1, 1), src.at(2, 0));
    EXPECT_EQ(dst.at(2, 2), src.at(3, 1));
    EXPECT_EQ(dst.at(3, 3), bg);
    // Reaching past the source's right edge: those pixels stay.
    Tcanvas edge(4, 4);
    ASSERT_TRUE(blitPixels(edge.dib, TRect{0, 0, 3, 0}, src.dib, 2, 3, touched));
    EXPECT_EQ(edge.at(1, 0), src.at(3, 3));
    EXPECT_EQ(edge.at(2, 0), bg);
    // Within one memory, moving down over itself.
    Tcanvas self(1, 4);
    self.px = {1, 2, 3, 4};
    self.dib.pixels = self.px.data();
    ASSERT_TRUE(blitPixels(self.dib, TRect{0, 1, 0, 3}, self.dib, 0, 0, touched));
    EXPECT_EQ(self.px, (std::vector<Tcolor32>{1, 1, 2, 3}));
}
