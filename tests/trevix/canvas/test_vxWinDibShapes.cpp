// Rectangles, discs, rings, frames and polygons on the DIB canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dibCanvas.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {
namespace {

using testing::TdibCanvas;

constexpr Tcolor32 white = 0xFFFFFFFF;
constexpr Tcolor32 black = 0xFF000000;

struct Tcount {
    int full = 0, partial = 0;
};
Tcount countInk(const TdibCanvas& c) {
    Tcount n;
    for (int32_t i = 0; i < c.dib.pixelCount(); ++i) {
        const Tcolor32 p = c.dib.pixelAt(i);
        n.full += p == black;
        n.partial += p != black && p != white;
    }
    return n;
}

// Under an upright uniform scale a rectangle fills whole pixels, wherever its edges lie; through
// the anti-aliased route an edge through pixel centres half covers them and an edge on pixel
// boundaries covers nothing partly.
TEST(WinDibShapes, RectanglesFillWholePixelsOrCoverExactly) {
    for (double offset : {0.0, 0.5, 0.3}) {
        TdibCanvas c(40, 40);
        c.dib.setFillColor(black);
        c.dib.fillRect({10 + offset, 30 + offset, 20 + offset, 10 + offset, true});
        const Tcount n = countInk(c);
        EXPECT_EQ(n.full, 200) << offset;
        EXPECT_EQ(n.partial, 0) << offset;
    }
    TdibCanvas centres(40, 40), edges(40, 40);
    centres.dib.setFillColor(black);
    edges.dib.setFillColor(black);
    centres.dib.fillPolygon({{10, 30}, {20, 30}, {20, 10}, {10, 10}});
    edges.dib.fillPolygon({{10.5, 30.5}, {20.5, 30.5}, {20.5, 10.5}, {10.5, 10.5}});
    EXPECT_EQ(countInk(edges).full, 200);
    EXPECT_EQ(countInk(edges).partial, 0);
    const Tcount n = countInk(centres);
    EXPECT_EQ(n.full, 9 * 19);
    EXPECT_EQ(n.partial, 2 * 9 + 2 * 19 + 4);
    Tcolor32 half = white, quarter = white;
    blendPixel(0x80000000, half);
    blendPixel(0x40000000, quarter);
    EXPECT_NEAR(int(centres.at(10, 20) & 0xFF), int(half & 0xFF), 2);  // an edge
    EXPECT_NEAR(int(centres.at(20, 10) & 0xFF), int(quarter & 0xFF), 2);  // a corner
}

TEST(WinDibShapes, RectangleFillEdgeCases) {
    TdibCanvas c(20, 20, 0x00000000);
    c.dib.setFillColor(0xFF102030);
    c.dib.fillRect({5, 10, 5.2, 9.9, true});  // thinner than a pixel: one pixel
    EXPECT_EQ(c.at(5, 10), 0xFF102030u);
    c.dib.setFillColor(0x00FF0000);  // fully transparent draws nothing
    c.dib.fillRect({0, 20, 20, 0, true});
    EXPECT_EQ(c.at(0, 0), 0u);
    // keeping chosen corners of the device rectangle
    TdibCanvas k(20, 20);
    k.dib.setFillColor(black);
    k.dib.fillRectOpt({2, 18, 12, 8, true}, uint8_t(0x10 | 0x80));
    EXPECT_EQ(k.at(2, 2), white);
    EXPECT_EQ(k.at(11, 11), white);
    EXPECT_EQ(k.at(11, 2), black);
    EXPECT_EQ(k.at(2, 11), black);
}

// The dotted selection frame's dashes are fixed to pixel positions: moving the rectangle by one
// pixel does not move them.
TEST(WinDibShapes, DottedFrameIsFixedToPixels) {
    TdibCanvas a(40, 40), b(40, 40);
    for (TdibCanvas* c : {&a, &b}) {
        TpenStyle p;
        p.kind = pkUnitPattern;
        p.width = 2;
        p.color = black;
        c->dib.setPen(p);
    }
    a.dib.strokeRect({5, 35, 30, 5, true});
    b.dib.strokeRect({6, 35, 31, 5, true});
    int compared = 0;
    for (int32_t x = 8; x < 28; ++x) {
        // the top band of both frames: the same colour at the same column
        EXPECT_EQ(a.at(x, 4), b.at(x, 4)) << x;
        compared += a.at(x, 4) == 0xFF0000FFu;
    }
    EXPECT_GT(compared, 6);
    EXPECT_EQ(a.at(8, 4), white);  // dashes of 2 start at even columns
    EXPECT_EQ(a.at(10, 4), 0xFF0000FFu);
}

TEST(WinDibShapes, TranslucentSmallDiscBlendsEachPixelOnce) {
    TdibCanvas c(20, 20);
    c.dib.setFillColor(0x80000000);
    c.dib.fillCircle(10, 10, 2);
    Tcolor32 once = white;
    blendPixel(0x80000000, once);
    int covered = 0;
    for (int32_t i = 0; i < c.dib.pixelCount(); ++i)
        if (c.dib.pixelAt(i) != white) {
            EXPECT_EQ(c.dib.pixelAt(i), once);
            ++covered;
        }
    EXPECT_EQ(covered, 21);  // radius 2: rows of 3, 5, 5, 5 and 3 pixels
}

TEST(WinDibShapes, LargeDiscIsSmoothAndRound) {
    TdibCanvas c(60, 60);
    c.dib.setFillColor(black);
    c.dib.fillCircle(30, 30, 20);
    const Tcount n = countInk(c);
    EXPECT_GT(n.partial, 80);
    // the ink adds up to the disc's area
    double ink = 0;
    for (int32_t i = 0; i < c.dib.pixelCount(); ++i) ink += (255 - (c.dib.pixelAt(i) & 0xFF)) / 255.0;
    EXPECT_NEAR(ink, M_PI * 400, 15);

    // Off the pixel grid the disc still sits on whole pixels: symmetric about its pixel centre.
    TdibCanvas off(15, 15);
    off.dib.setFillColor(black);
    off.dib.fillCircle(7.3, 15 - 6.7, 3.4);
    for (int32_t d = 1; d <= 4; ++d) EXPECT_EQ(off.at(7 - d, 7), off.at(7 + d, 7)) << d;
    EXPECT_EQ(off.at(7, 7), black);
}

// A view that paints before the program's start-up has built the lookup tables (or in a program
// that never runs it) gets the same pixels as after it, instead of reading empty tables.
TEST(WinDibShapes, DrawingBeforeTheStartUpGivesTheSamePixels) {
    const auto draw = [] {
        TdibCanvas c(60, 60);
        c.dib.setPenColorWidth(0xC0203040, 2.5);
        c.dib.polyline({{5, 5}, {50, 20}, {30, 55}, {8, 40}});
        c.dib.setPenColorWidth(black, 0);
        c.dib.polyline({{2, 58}, {57, 3}});
        c.dib.setFillColor(0xFF0000FF);
        c.dib.fillCircle(40.3, 40.6, 9.2);
        return c.picture().pixels;
    };
    bindBlendRoutines(plainBlendRoutines());  // what stays bound without the start-up
    const auto expected = draw();
    doneCanvasTables();
    doneBlendUnit();
    const auto drawn = draw();
    initBlendUnit();
    initCanvasTables();
    EXPECT_EQ(drawn, expected);
}

TEST(WinDibShapes, RingWidensPensBelowOnePixel) {
    TdibCanvas thin(40, 40), wide(40, 40);
    for (auto [c, w] : {std::pair{&thin, 0.8}, std::pair{&wide, 1.1}}) {
        c->dib.setPenColorWidth(black, w);
        c->dib.setFillColor(0xFFFF0000);
        c->dib.drawRing({10, 30, 30, 10});
    }
    EXPECT_EQ(thin.picture().pixels, wide.picture().pixels);
    EXPECT_EQ(wide.at(20, 20), 0xFFFF0000u);
    EXPECT_EQ(wide.at(20, 10), black);
}

TEST(WinDibShapes, TintAndInvertFromTheBuffer) {
    TdibCanvas buffer(20, 20, 0xFF204060);
    TdibCanvas c(20, 20, 0xFF000000);
    c.dib.bufferCanvas = &buffer.dib;
    c.dib.invertRect({2, 18, 6, 14, true});
    EXPECT_EQ(c.at(3, 3), 0xFFDFBF9Fu);
    EXPECT_EQ(c.at(8, 3), black);
    c.dib.setFillColor(0xFF00FF00);
    c.dib.tintRectFromBuffer({10, 10, 14, 6, true});  // 4 × 4: all border
    for (int32_t y = 10; y < 14; ++y)
        for (int32_t x = 10; x < 14; ++x) EXPECT_EQ(c.at(x, y), 0xFF00FF00u);
}

TEST(WinDibShapes, TripleFrameBands) {
    TdibCanvas c(40, 40);
    // Drawn through the canvas slot, as the objects call it.
    TvxCanvas& canvas = c.dib;
    canvas.drawTripleFrame({10, 30, 30, 10, true}, 0xFFFF0000, 2, 2, 3, 0xFF0000FF);
    // left side, middle row: the rectangle's left pixel column is 10; band A (2 pixels) ends there,
    // band B (3 pixels) lies outside it
    const int32_t y = 20;
    const Tcolor32 expected[7] = {white, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000, white};
    for (int32_t x = 5; x <= 11; ++x) EXPECT_EQ(c.at(x, y), expected[x - 5]) << x;
    EXPECT_EQ(c.at(31, y), 0xFFFF0000u);  // the right side mirrors it past column 30
    EXPECT_EQ(c.at(34, y), 0xFF0000FFu);
    EXPECT_EQ(c.at(7, 7), 0xFF0000FFu);  // the corners are covered
    EXPECT_EQ(c.at(5, 5), white);
}

// Temporary pens and fills come back also when the transform sends shapes through the face list.
TEST(WinDibShapes, FillAndStrokeOnlyKeepTheState) {
    TdibCanvas c(40, 40);
    c.dib.setPenColorWidth(0xFF00FF00, 3);
    c.dib.setFillColor(0xFFFF0000);
    c.dib.transform->rotateAt(20, 20, 0.5);
    c.dib.fillEllipse({5, 35, 35, 5, true});
    c.dib.strokeCircle(20, 20, 8);
    EXPECT_EQ(c.dib.pen->color, 0xFF00FF00u);
    EXPECT_EQ(c.dib.fill->color, 0xFFFF0000u);
    EXPECT_EQ(c.at(20, 20), 0xFFFF0000u);  // the fill inside the stroked circle
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

// Wild coordinates from a damaged doc draw what fits and never write outside the clip.
TEST(WinDibShapes, WildCoordinatesStayInTheClip) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const double wild[] = {1e300, -1e300, inf, -inf, nan, 3e9, -3e9, 1e15};
    TdibCanvas c(40, 40, 0xFF000000);
    c.dib.clipRect = {10, 10, 29, 29};
    TvxCanvas& v = c.dib;
    v.setFillColor(0x80FFFFFF);
    for (double w : wild) {
        for (double width : {1.0, 5.0, w}) {
            v.setPenColorWidth(0xC0FFFFFF, std::isfinite(width) ? width : 3);
            v.line(20, 20, w, 25);
            v.line(w, w, 20, 20);
            v.polyline({{20, 20}, {w, 30}, {25, w}, {15, 15}});
            v.hLine(w, 20, 20);
            v.vLine(20, -w, w);
            v.drawRect({15, 25, w, 12, true});
            v.drawEllipse({w, 25, 25, w, true});
            v.drawCircle(20, 20, w);
            v.fillCircle(w, 20, 5);
            v.drawPolygon({{20, 20}, {w, 25}, {25, -w}});
            v.drawRing({15, w, 25, 15, true});
            v.strokeRectSides(true, true, true, true, {w, 25, 25, 15, true}, false, false);
            v.drawExpandKnob(true, w, 20, 5, 1);
            v.drawEllipsisMark(w, 25, 20, 1);
            c.dib.drawThinPolyline({{20, 20}, {w, w}, {30, 5}}, 0xFFFFFFFF, false);
        }
        v.transform->rotateAt(20, 20, 0.3);
        v.line(20, 20, w, 25);
        v.drawRect({15, 25, w, 12, true});
        v.transform->reset();
    }
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x <= 29 && y >= 10 && y <= 29;
            EXPECT_TRUE(inside || c.at(x, y) == 0xFF000000u) << x << "," << y;
        }
}

}  // namespace
}  // namespace trevix
