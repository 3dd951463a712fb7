// The DIB canvas itself: its bitmap, pixel helpers, pen set-up and the line-like primitives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dibCanvas.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinFont.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {
namespace {

using testing::TdibCanvas;

constexpr Tcolor32 white = 0xFFFFFFFF;
constexpr Tcolor32 black = 0xFF000000;

int countPixels(const TdibCanvas& c, Tcolor32 colour) {
    int n = 0;
    for (int32_t i = 0; i < c.dib.pixelCount(); ++i) n += c.dib.pixelAt(i) == colour;
    return n;
}

TEST(WinDib, BitmapLifecycle) {
    TsmallWinDib dib;
    EXPECT_FALSE(dib.hasDib());
    ASSERT_TRUE(dib.createDib(8, 4));
    EXPECT_EQ(dib.width, 8);
    EXPECT_EQ(dib.height, 4);
    EXPECT_EQ(dib.bitmapInfo.header.biHeight, -4);  // top-down
    dib.pixels[5] = 0xFF123456;
    Tcolor32* before = dib.pixels;
    EXPECT_TRUE(dib.createDib(8, 4));  // the same size keeps the pixels
    EXPECT_EQ(dib.pixels, before);
    EXPECT_EQ(dib.pixels[5], 0xFF123456u);
    EXPECT_TRUE(dib.createDib(0, 0));  // frees everything
    EXPECT_FALSE(dib.hasDib());
    EXPECT_EQ(dib.width, 0);
    EXPECT_EQ(dib.memoryDC, nullptr);
    // a bitmap the memory cannot hold leaves the canvas without one
    EXPECT_FALSE(dib.createDib(200000, 200000));
    EXPECT_FALSE(dib.hasDib());
}

// A bitmap made in a colour at once must hold what making it and clearing it holds: new or kept,
// opaque or not (a colour that is not opaque blends onto zero, never onto old heap contents).
TEST(WinDib, ABitmapMadeClearedHoldsWhatClearingItAfterwardsHolds) {
    const TcoRect world{0, 300, 400, 0, true};
    for (const Tcolor32 colour : {white, 0x80336699u, 0u}) {
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(::testing::Message() << std::hex << colour << (kept ? " kept" : " new"));
            // A freed bitmap full of another colour makes it likely that the new one lands on
            // that memory.
            {
                TsmallWinDib old;
                ASSERT_TRUE(old.createDib(400, 300));
                old.clear(0xFF123456);
            }
            TsmallWinDib made, cleared;
            for (TsmallWinDib* d : {&made, &cleared}) {
                d->startDirtyTracking();
                if (kept) {
                    ASSERT_TRUE(d->mapWorldRect(world, 400, 300));
                    d->setPixelInClip(7, 9, 0xFF00FF00);
                    d->startDirtyTracking();
                }
            }
            ASSERT_TRUE(made.mapWorldRectCleared(world, 400, 300, colour));
            ASSERT_TRUE(cleared.mapWorldRect(world, 400, 300));
            cleared.clear(colour);
            ASSERT_EQ(made.width, 400);
            EXPECT_TRUE(std::equal(made.pixels, made.pixels + made.pixelCount(), cleared.pixels));
            EXPECT_EQ(made.dirtyRect.Left, cleared.dirtyRect.Left);
            EXPECT_EQ(made.dirtyRect.Top, cleared.dirtyRect.Top);
            EXPECT_EQ(made.dirtyRect.Right, cleared.dirtyRect.Right);
            EXPECT_EQ(made.dirtyRect.Bottom, cleared.dirtyRect.Bottom);
        }
    }
    TsmallWinDib dib;
    ASSERT_TRUE(dib.createClearedDib(3, 2, white));
    EXPECT_EQ(std::count(dib.pixels, dib.pixels + 6, white), 6);
    EXPECT_FALSE(dib.createClearedDib(200000, 200000, white));
    EXPECT_FALSE(dib.hasDib());
}

TEST(WinDib, PixelHelpersStayInTheClip) {
    TdibCanvas c(10, 10, 0xFF112233);
    c.dib.setAllAlpha(0x80);
    c.dib.clipRect = {2, 2, 5, 5};
    Tcolor32 v = 1;
    EXPECT_FALSE(c.dib.getPixelInClip(1, 3, v));
    EXPECT_EQ(v, 0u);
    EXPECT_TRUE(c.dib.getPixelInClip(5, 5, v));
    c.dib.setPixelInClip(6, 3, white);
    c.dib.setPixelInClip(-1, 3, white);
    c.dib.blendPixelInClip(3, 30, white);
    EXPECT_EQ(countPixels(c, white), 0);
    EXPECT_TRUE(c.dib.hasTransparency());
    c.dib.makeOpaque();
    EXPECT_FALSE(c.dib.hasTransparency());
    c.dib.setPixelInClip(3, 3, 0xFF445566);
    c.dib.clearAlphaOfColor(0x00112233);
    EXPECT_EQ(c.at(0, 0), 0x00112233u);
    EXPECT_EQ(c.at(3, 3), 0xFF445566u);
    c.dib.alphaToMask(0);
    EXPECT_EQ(c.at(0, 0) >> 24, 0u);
    EXPECT_EQ(c.at(3, 3) >> 24, 255u);
}

TEST(WinDib, PixelRectHash) {
    TdibCanvas c(20, 20, 0xFF336699);
    const TRect r{2, 2, 17, 17};
    // a uniform rectangle equal to the background hashes one pixel
    const uint64_t quick = c.dib.pixelRectHash(r, 0xFF336699);
    EXPECT_EQ(quick >> 32, 0u);
    const uint64_t full = c.dib.pixelRectHash(r, 0);
    EXPECT_NE(full, quick);
    EXPECT_EQ(c.dib.pixelRectHash(TRect{5, 5, 4, 4}, 0), 0u);
    // alpha does not count; any colour change does
    *c.dib.pixelAddr(9, 9) = 0x00336699;
    EXPECT_EQ(c.dib.pixelRectHash(r, 0), full);
    *c.dib.pixelAddr(9, 9) = 0xFF336698;
    EXPECT_NE(c.dib.pixelRectHash(r, 0), full);
}

TEST(WinDib, ThinPensAreNarrowedOnlyBetween105And16Pixels) {
    TdibCanvas c(20, 20);
    for (const auto& [w, expected] : std::vector<std::pair<double, double>>{{1.3, 1.05}, {1.7, 1.7}, {1.0, 1.0}}) {
        c.dib.setPenColorWidth(black, w);
        c.dib.adjustThinPen();
        EXPECT_NEAR(c.dib.penWidth(), expected, 1e-12) << w;
    }
}

TEST(WinDib, AlignRectToPixels) {
    TdibCanvas c(40, 40);
    TcoRect out;
    auto deviceLeft = [&](const TcoRect& r) {
        double x, y;
        c.dib.worldToDeviceF(r.left, r.top, x, y);
        return x;
    };
    c.dib.setPenColorWidth(black, 2);  // even: edges on pixel boundaries
    c.dib.alignRectToPixels({10.2, 30.3, 20.7, 10.1, true}, out, false);
    EXPECT_NEAR(deviceLeft(out) - std::floor(deviceLeft(out)), 0.5, 1e-9);
    c.dib.setPenColorWidth(black, 3);  // odd: on pixel centres
    c.dib.alignRectToPixels({10.2, 30.3, 20.7, 10.1, true}, out, false);
    EXPECT_NEAR(deviceLeft(out), std::round(deviceLeft(out)), 1e-9);
    c.dib.setPenColorWidth(black, 2.4);
    c.dib.alignRectToPixels({10.2, 30.3, 20.7, 10.1, true}, out, true);
    EXPECT_NEAR(c.dib.penWidth(), 2, 1e-12);
}

TEST(WinDib, AxisLinesFillWholePixels) {
    TdibCanvas c(30, 30);
    c.dib.setPenColorWidth(black, 1);
    c.dib.hLine(5, 25, 15.2);
    EXPECT_EQ(countPixels(c, black), 21);
    int rows = 0;
    for (int32_t y = 0; y < 30; ++y) rows += c.at(10, y) == black;
    EXPECT_EQ(rows, 1);

    TdibCanvas a(30, 30), b(30, 30);
    a.dib.setPenColorWidth(black, 3);
    b.dib.setPenColorWidth(black, 3);
    a.dib.vLine(12, 4, 26);
    b.dib.vLine(12, 26, 4);
    EXPECT_EQ(a.picture().pixels, b.picture().pixels);
    EXPECT_EQ(countPixels(a, black), 3 * 23);
}

TEST(WinDib, ExpandKnobOfSmallRadius) {
    TdibCanvas c(20, 20);
    c.dib.drawExpandKnob(true, 10, 10, 3, 0);
    // radius 3: margin 1, bars one pixel thick from cx - 2 to cx + 2
    const int32_t cx = 10, cy = 10;
    for (int32_t i = -2; i <= 2; ++i) {
        EXPECT_EQ(c.at(cx + i, cy), black) << i;
        EXPECT_EQ(c.at(cx, cy + i), black) << i;
    }
    EXPECT_NE(c.at(cx + 1, cy + 1), black);
    EXPECT_NE(c.at(cx - 3, cy - 3), white);  // the border
    EXPECT_EQ(c.at(cx - 4, cy), white);
}

TEST(WinDib, DirtyRectangleCoversTheLines) {
    TdibCanvas c(60, 60);
    c.dib.startDirtyTracking();
    c.dib.setPenColorWidth(black, 4);
    c.dib.line(10, 10, 40, 30);
    const TRect d = c.dib.dirtyRect;
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            const bool inside = x >= d.Left && x <= d.Right && y >= d.Top && y <= d.Bottom;
            EXPECT_TRUE(inside || c.at(x, y) == white) << x << "," << y;
        }
    TcoRect world;
    c.dib.getUpdateWorldRect(world);
    EXPECT_LT(world.left, 10);
    EXPECT_GT(world.top, 30);
}

TEST(WinDib, ThinTextTurnedObliquelyIsMadeBold) {
    TdibCanvas c(20, 20);
    TvxFont f;
    f.size = 12;
    c.dib.setFont(f, 0);
    EXPECT_EQ(c.dib.font->logFont().weight, 400);
    EXPECT_EQ(c.dib.font->logFont().height, -12);
    c.dib.transform->rotateAt(10, 10, 0.3);
    c.dib.setFont(f, 0);
    EXPECT_EQ(c.dib.font->logFont().weight, 700);
    f.size = 30;  // tall text keeps its weight
    c.dib.setFont(f, 0);
    EXPECT_EQ(c.dib.font->logFont().weight, 400);
    c.dib.setFont(f, 2);  // measuring at the reference height
    EXPECT_EQ(c.dib.font->logFont().height, -200);
}

// A pen under a transform that stretches x: wide strokes follow the stretch (outline mode), so a
// vertical line gets wider and a horizontal one does not.
TEST(WinDib, WideStrokesFollowAStretch) {
    TdibCanvas c(100, 100);
    c.dib.transform->scale(3, 1);
    c.dib.setPenColorWidth(black, 4);
    c.dib.line(10, 50, 10, 90);  // vertical at device x = 30
    c.dib.line(20, 20, 30, 20);  // horizontal at device y = 80
    int across = 0, down = 0;
    for (int32_t x = 0; x < 60; ++x) across += c.at(x, 30) == black;
    for (int32_t y = 60; y < 100; ++y) down += c.at(75, y) == black;
    EXPECT_GE(across, 10);  // about 12 pixels
    EXPECT_LE(down, 4);  // about 4
}

// A 2 × 2 picture in memory whose first pixel is fully transparent.
class Tpicture2x2 : public Tdib32Data {
public:
    Tpicture2x2() : Tdib32Data(nullptr) {
        load();
        hasAlpha = true;
    }
    Tcolor32* pixelPtr() override { return pixels.data(); }
    void load() override {
        pixels = {0x00FF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
        bitmapInfo.header.biSize = 40;
        bitmapInfo.header.biWidth = 2;
        bitmapInfo.header.biHeight = -2;
    }
};

TEST(WinDib, BitmapsKeepTheCallersAlphaAndAreCopiedByNearestPixel) {
    Tpicture2x2 pic;
    TdibCanvas c(6, 6, white);
    // Its own size, filter 0: an exact copy; without the image-alpha flag the transparent pixel
    // is stored as it is, with it the background stays.
    c.dib.imageAlpha = false;
    c.dib.drawBitmap(pic, {0, 6, 2, 4, true});
    EXPECT_EQ(c.at(0, 0), 0x00FF0000u);
    EXPECT_EQ(c.at(1, 0), 0xFF00FF00u);
    EXPECT_EQ(c.at(1, 1), 0xFF808080u);
    c.dib.imageAlpha = true;
    c.dib.masterOpacity = 255;
    c.dib.drawBitmap(pic, {2, 6, 4, 4, true});
    EXPECT_EQ(c.at(2, 0), white);
    EXPECT_LE(c.at(3, 0) & 0x00FF00FF, 0x00010001u);  // green, within the blend's rounding
    EXPECT_TRUE(c.dib.imageAlpha);
    // Stretched to 4 × 1: a destination one pixel high shows the middle source row, (0 + 1) / 2.
    c.dib.imageAlpha = false;
    c.dib.drawBitmap(pic, {0, 2, 4, 1, true});
    EXPECT_EQ(c.at(0, 4), 0x00FF0000u);
    EXPECT_EQ(c.at(1, 4), 0x00FF0000u);
    EXPECT_EQ(c.at(2, 4), 0xFF00FF00u);
    EXPECT_EQ(c.at(3, 4), 0xFF00FF00u);
    // At a point, unscaled.
    c.dib.drawBitmapAt(pic, 4, 2);
    EXPECT_EQ(c.at(4, 5), 0xFF0000FFu);
}

TEST(WinDib, AttachesToTheBitmapOfADeviceContext) {
    std::vector<uint32_t> memory(8 * 4, 0xFF000000);
    TdibPixels target{memory.data(), 8, 4, 8, {}};
    DeviceContext dc(target);
    dc.intersectClipRect(0, 0, 6, 4);
    TsmallWinDib dib;
    ASSERT_TRUE(dib.attachToDC(dc, 0xFFFFFFFF, 2.0));
    EXPECT_EQ(dib.pixels, reinterpret_cast<Tcolor32*>(memory.data()));
    EXPECT_EQ(dib.width, 8);
    EXPECT_EQ(dib.height, 4);
    EXPECT_DOUBLE_EQ(dib.worldWidth, 16.0);
    EXPECT_DOUBLE_EQ(dib.scaleX, 0.5);
    EXPECT_EQ(dib.clipRect.Right, 5);
    EXPECT_EQ(dib.clipRect.Bottom, 3);
    EXPECT_EQ(memory[0], 0xFFFFFFFFu);  // cleared
    dib.detachFromDC();
    EXPECT_FALSE(dib.hasDib());
    EXPECT_EQ(dib.width, 0);
    EXPECT_EQ(memory.size(), 32u);  // the pixels stay with their owner

    // A context without pixels of its own leaves the canvas without bitmap.
    DeviceContext empty(TdibPixels{});
    EXPECT_FALSE(dib.attachToDC(empty, 0, 1.0));
    EXPECT_FALSE(dib.hasDib());
}

}  // namespace
}  // namespace trevix
