#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "styleTestUtil.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/geometry/vxLcsOps.h"

using namespace trevix;
using styletest::bytesOf;

namespace {

TgradientStops twoStops(Tcolor32 a, Tcolor32 b) { return {{0, a}, {1, b}}; }

template <class G>
std::unique_ptr<G> readBack(const std::vector<uint8_t>& bytes) {
    auto f = TvxFile::createMemory();
    f->writeBuf(bytes.data(), static_cast<int32_t>(bytes.size()));
    f->rewind();
    auto g = std::make_unique<G>();
    g->read(*f);
    return g;
}

// The blend unit's combine: x * w + y * (255 - w), rounded, over 255.
Tcolor32 exactCombine(Tcolor32 x, Tcolor32 y, int w) {
    Tcolor32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (x >> shift) & 0xFF, b = (y >> shift) & 0xFF;
        out |= Tcolor32(std::lround((a * w + b * (255 - w)) / 255.0)) << shift;
    }
    return out;
}

// Colours equal within `tolerance` per channel.
::testing::AssertionResult near(Tcolor32 a, Tcolor32 b, int tolerance = 1) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << a << " vs " << b;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Gradient, LinearStreamLayout) {
    TLinearGradient g;
    g.setDirection(0, twoStops(0xFFFF0000, 0x800000FF));
    g.spread = spreadReflect;
    g.opacity = 200;
    auto bytes = bytesOf(g);
    ASSERT_EQ(bytes.size(), 1u + 1 + 1 + 4 + 32 + 1 + 32);
    EXPECT_EQ(bytes[0], 0);  // flags
    EXPECT_EQ(bytes[1], 0);  // units
    EXPECT_EQ(bytes[2], 200);  // opacity
    EXPECT_EQ(bytes[3], 2);  // stop count
    double offset = 0;
    std::memcpy(&offset, &bytes[7 + 16], 8);
    EXPECT_EQ(offset, 1.0);
    EXPECT_EQ(bytes[7 + 16 + 8], 0xFF);  // second colour, blue byte first
    EXPECT_EQ(bytes[7 + 32], spreadReflect);
    double x2 = 0;
    std::memcpy(&x2, &bytes[7 + 33 + 16], 8);
    EXPECT_EQ(x2, 1.0);
    auto back = readBack<TLinearGradient>(bytes);
    EXPECT_TRUE(back->equals(&g));
    EXPECT_EQ(bytesOf(*back), bytes);
}

TEST(Gradient, OptionalPartsRoundTrip) {
    TradialGradient g;
    g.setGeometry(0.3, 0.4, 0.6, 0.35, 0.45);
    g.stops = {{0, 0xFF000000}, {0.25, 0xFF00FF00}, {1, 0xFFFFFFFF}};
    g.legacyByte = 7;
    g.setAutoDirection(true);
    g.addOpLast(std::make_unique<T2atRotate>(1, 0.5));
    g.units = 3;
    auto bytes = bytesOf(g);
    EXPECT_EQ(bytes[0], TbaseGradient::sfOps | TbaseGradient::sfLegacy | TbaseGradient::sfAutoDirection);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(g.units, 0);
    auto back = readBack<TradialGradient>(bytes);
    EXPECT_EQ(back->opCount(), 1);
    EXPECT_EQ(back->legacyByte, 7);
    EXPECT_EQ(back->autoDirection, 1);
    EXPECT_EQ(back->cx, 0.3);
    EXPECT_EQ(back->fy, 0.45);
    EXPECT_EQ(back->stops.size(), 3u);
    EXPECT_EQ(bytesOf(*back), bytes);
    // A gradient with a transform equals nothing, not even its copy.
    auto copy = g.clone();
    EXPECT_FALSE(copy->equals(&g));
    g.ops.reset();
    copy = g.clone();
    EXPECT_TRUE(copy->equals(&g));
}

TEST(Gradient, DamagedStopCountFailsClearly) {
    std::vector<uint8_t> bytes = {0, 0, 255, 0xFF, 0xFF, 0xFF, 0x0F};
    auto f = TvxFile::createMemory();
    f->writeBuf(bytes.data(), static_cast<int32_t>(bytes.size()));
    f->rewind();
    TLinearGradient g;
    EXPECT_THROW(g.read(*f), TvxException);
}

TEST(Gradient, StopEditing) {
    TLinearGradient g;
    g.stops = {{0.4, 0xFF112233}};
    g.completeStops();
    ASSERT_EQ(g.stops.size(), 3u);
    EXPECT_EQ(g.stops[0].offset, 0);
    EXPECT_EQ(g.stops[1].offset, 0.4);
    EXPECT_EQ(g.stops[2].offset, 1);
    EXPECT_EQ(g.stops[2].color, 0xFF112233u);

    g.stops = {{0.0005, 1}, {0.9995, 2}};
    g.completeStops();
    EXPECT_EQ(g.stops.size(), 2u);
    EXPECT_EQ(g.stops[0].offset, 0);
    EXPECT_EQ(g.stops[1].offset, 1);

    g.setStopCount(1);
    EXPECT_EQ(g.stops.size(), 2u);
    g.stops = {{0, 0xFF000001}, {0.2, 0xFF000002}, {1, 0xFF000003}};
    g.setStopCount(4);
    ASSERT_EQ(g.stops.size(), 4u);
    EXPECT_EQ(g.stops[1].offset, 0.2);  // kept: it lies between its new neighbours
    EXPECT_EQ(g.stops[2].offset, 2.0 / 3);
    EXPECT_EQ(g.stops[2].color, 0xFF000003u);
    EXPECT_EQ(g.stops[3].color, 0xFF0000FFu);

    g.stops = {{0, 1}, {0.3, 2}, {0.5, 3}, {0.9, 4}};
    g.moveStop(1, 0.7, true);
    EXPECT_EQ(g.stops[1].offset, 0.7);
    EXPECT_EQ(g.stops[2].offset, 0.7);  // pushed along
    EXPECT_EQ(g.stops[3].offset, 0.9);
    g.moveStop(1, 0.95, false);  // held below the next stop
    EXPECT_EQ(g.stops[1].offset, 0.7);
    g.moveStop(7, 0.5, true);  // no such stop

    g.stops = {{0, 1}, {0.25, 2}, {1, 3}};
    g.reverseStops();
    EXPECT_EQ(g.stops[0].color, 3u);
    EXPECT_EQ(g.stops[1].offset, 0.75);
    EXPECT_EQ(g.stops[2].offset, 1);

    g.stops.clear();
    g.insertFirstStop(5, 2);
    EXPECT_EQ(g.stops[0].offset, 1);
    g.appendStop(6, 0.5);
    EXPECT_EQ(g.stops[1].offset, 1);
}

TEST(Gradient, DominantColor) {
    TLinearGradient g;
    g.stops = {{0, 0xFF0000FF}, {0.2, 0xFFFF0000}, {0.6, 0xFF0000FF}, {1, 0xFF00FF00}};
    // shares: blue 0.1 + 0.4, red 0.3, green 0.2
    EXPECT_EQ(g.dominantColor(), 0xFF0000FFu);
    g.stops = {{0, 0xFF00FF00}, {1, 0xFFFF0000}};  // equal shares: the first keeps it
    EXPECT_EQ(g.dominantColor(), 0xFF00FF00u);
}

TEST(Gradient, RadialGeometry) {
    TradialGradient g;
    g.setGeometry(0.5, 0.5, 0.25, 1.5, 0.5);
    EXPECT_DOUBLE_EQ(g.fx, 0.75);
    EXPECT_DOUBLE_EQ(g.fy, 0.5);
    g.setRadius(0);
    EXPECT_EQ(g.r, 1e-6);
    g.setDefaultGeometry();
    EXPECT_EQ(g.focusHandle().x, 1.0);
    g.setCentreKeepOffset(TcoP{0.8, 0.5});
    EXPECT_DOUBLE_EQ(g.focusHandle().x, 0.3);  // fx + r would leave the box
    g.setGeometry(0.5, 0.5, 0.5, 0.7, 0.5);
    EXPECT_DOUBLE_EQ(g.focusHandle().x, 0.0);  // opposite the focus
}

TEST(Gradient, SpreadSvg) {
    TLinearGradient g;
    EXPECT_EQ(g.spreadSvg(false), "");
    EXPECT_EQ(g.spreadSvg(true), " spreadMethod=\"pad\"");
    g.spread = spreadRepeat;
    EXPECT_EQ(g.spreadSvg(false), " spreadMethod=\"repeat\"");
    g.spread = 3;
    EXPECT_EQ(g.spreadSvg(true), "");
}

TEST(Gradient, NormalizeUserSpaceIntoBoxUnits) {
    // An imported userSpaceOnUse gradient from x 10 to 30 at y 20 on an object spanning
    // x 0..40, y 10..30 of an SVG 100 units high (y downward).
    TLinearGradient g;
    g.units = 3;
    g.absoluteCoords = 1;
    g.placementLength = 100;
    g.refRect = TcoRect{0, 30, 40, 10, true};
    g.x1 = 10, g.y1 = 20, g.x2 = 30, g.y2 = 20;
    g.stops = twoStops(0xFF000000, 0xFFFFFFFF);
    g.normalize();
    EXPECT_EQ(g.units, 0);
    EXPECT_EQ(g.absoluteCoords, 0);
    EXPECT_FALSE(g.hasOps());
    EXPECT_NEAR(g.x1, 0.25, 1e-12);
    EXPECT_NEAR(g.x2, 0.75, 1e-12);
    EXPECT_EQ(g.y1, 0);  // a horizontal vector sits on the axis
    EXPECT_EQ(g.y2, 0);
    EXPECT_EQ(g.refRect.top, 30);
}

TEST(Gradient, NormalizeFoldsAScaleIntoTheVector) {
    TLinearGradient g;
    g.x1 = 0.25, g.y1 = 0.5, g.x2 = 0.75, g.y2 = 0.5;
    g.addOpLast(std::make_unique<T2atScale>(1, 2, 3));
    g.normalize();
    EXPECT_FALSE(g.hasOps());
    EXPECT_DOUBLE_EQ(g.x1, 0);
    EXPECT_DOUBLE_EQ(g.x2, 1);

    // A rotation stays an operation, turning about the gradient's centre.
    TLinearGradient r;
    r.setDirection(0, twoStops(1, 2));
    r.addOpLast(std::make_unique<T2atTranslate>(0.1, 0));
    r.addOpLast(std::make_unique<T2atRotate>(1, std::numbers::pi / 2));
    r.normalize();
    ASSERT_EQ(r.opCount(), 1);
    EXPECT_EQ(r.ops->op(0)->classId(), 3);
    EXPECT_NEAR(r.centre().x, 0.6, 1e-12);  // the translation went into the geometry
}

TEST(Gradient, FitToBoxMovesRepeatingVectorsByWholePeriods) {
    for (uint8_t spread : {spreadRepeat, spreadReflect, spreadPad}) {
        TLinearGradient g;
        g.x1 = 3.2, g.y1 = 0.9, g.x2 = 3.7, g.y2 = 0.9;
        g.stops = twoStops(1, 2);
        g.spread = spread;
        g.fitToBox();
        EXPECT_DOUBLE_EQ(g.y1, 0.5) << int(spread);  // slid onto the box's centre line
        if (spread == spreadPad) {
            EXPECT_DOUBLE_EQ(g.x1, 3.2);
            continue;
        }
        EXPECT_NEAR(g.x1, 0.7, 1e-12) << int(spread);
        EXPECT_NEAR(g.x2, 1.2, 1e-12);
        // five steps of one period: a reflecting gradient turns its stops over
        EXPECT_EQ(g.stops[0].color, spread == spreadReflect ? 2u : 1u);
    }
}

TEST(Gradient, OrientAlongALine) {
    TLinearGradient g;
    g.setAutoDirection(true);
    g.orientAlong(TcoP{0, 0}, TcoP{0, 1});  // upward in the world, downward in the box
    EXPECT_NEAR(g.x1, 0.5, 1e-12);
    EXPECT_NEAR(g.y1, 0.6, 1e-12);
    EXPECT_NEAR(g.x2, 0.5, 1e-12);
    EXPECT_NEAR(g.y2, 0.4, 1e-12);
    g.inEditor = 1;
    g.orientAlong(TcoP{0, 0}, TcoP{1, 0});
    EXPECT_NEAR(g.y2, 0.4, 1e-12);
}

TEST(GradientRaster, ColourRampHitsTheStopsAndBlendsBetween) {
    TLinearGradient g;
    g.stops = {{0, 0xFFFF0000}, {0.5, 0xFF00FF00}, {1, 0x800000FF}};
    auto px = g.colourRamp(101);
    ASSERT_EQ(px.size(), 101u);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[50], 0xFF00FF00u);
    EXPECT_EQ(px[100], 0x800000FFu);
    EXPECT_TRUE(near(px[25], exactCombine(0xFF00FF00, 0xFFFF0000, 128)));
    EXPECT_TRUE(near(px[75], exactCombine(0x800000FF, 0xFF00FF00, 128)));
    EXPECT_TRUE(near(px[10], exactCombine(0xFF00FF00, 0xFFFF0000, 51)));
    EXPECT_EQ(g.colourRamp(1), Tcolor32Array{0x800000FF});
    EXPECT_TRUE(g.colourRamp(0).empty());
}

TEST(GradientRaster, AxisRampSpreads) {
    TLinearGradient g;
    g.setHorizontal(0.25, 0.75);
    g.stops = twoStops(0xFF000000, 0xFFFFFFFF);
    g.spread = spreadPad;
    auto pad = g.axisRamp(101);
    EXPECT_EQ(pad[0], 0xFF000000u);
    EXPECT_EQ(pad[25], 0xFF000000u);
    EXPECT_EQ(pad[75], 0xFFFFFFFFu);
    EXPECT_EQ(pad[100], 0xFFFFFFFFu);
    EXPECT_TRUE(near(pad[50], exactCombine(0xFFFFFFFF, 0xFF000000, 128)));

    g.spread = spreadRepeat;
    auto repeat = g.axisRamp(101);
    for (int x = 0; x < 25; ++x) EXPECT_EQ(repeat[x], repeat[x + 51]) << x;
    for (int x = 76; x < 101; ++x) EXPECT_EQ(repeat[x], repeat[x - 51]) << x;
    EXPECT_EQ(repeat[24], 0xFFFFFFFFu);  // the first quarter ends with the period's end

    g.spread = spreadReflect;
    auto reflect = g.axisRamp(101);
    for (int k = 0; k <= 24; ++k) EXPECT_EQ(reflect[24 - k], reflect[25 + k]) << k;
    for (int k = 0; k <= 24; ++k) EXPECT_EQ(reflect[76 + k], reflect[75 - k]) << k;

    // Damaged geometry read from a file (NaN ends, NaN stops) gives a ramp, not a wild write.
    for (const uint8_t spread : {spreadPad, spreadRepeat, spreadReflect}) {
        TLinearGradient bad;
        bad.setHorizontal(0.25, 0.75);
        bad.stops = g.stops;
        bad.spread = spread;
        bad.x1 = std::nan("");
        bad.stops[1].offset = std::nan("");
        EXPECT_EQ(bad.axisRamp(64).size(), 64u);
    }

    TLinearGradient rev;
    rev.setHorizontal(0.75, 0.25);
    rev.stops = g.stops;
    auto mirrored = rev.axisRamp(101);
    for (int x = 0; x < 101; ++x) EXPECT_TRUE(near(mirrored[x], pad[100 - x], 2)) << x;

    TLinearGradient vertical;
    vertical.setVertical(0, 1);
    vertical.stops = g.stops;
    EXPECT_EQ(vertical.axisRamp(3)[2], 0xFFFFFFFFu);
}

TEST(GradientRaster, CentredRadial) {
    TradialGradient g;
    g.stops = twoStops(0xFFFF0000, 0xFF0000FF);
    auto px = g.radialPixels(101);
    ASSERT_EQ(px.size(), 101u * 101u);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 101 + x]; };
    EXPECT_EQ(at(50, 50), 0xFFFF0000u);
    EXPECT_EQ(at(100, 50), 0xFF0000FFu);
    EXPECT_EQ(at(0, 0), 0xFF0000FFu);  // outside: pad
    EXPECT_TRUE(near(at(75, 50), exactCombine(0xFF0000FF, 0xFFFF0000, 128)));

    g.r = 0.25;
    g.spread = spreadReflect;
    px = g.radialPixels(101);
    EXPECT_TRUE(near(at(50 + 25 + 12, 50), at(50 + 13, 50), 6));  // mirrored back from the circle
    EXPECT_EQ(at(50 + 50, 50), 0xFFFF0000u);  // two radii out: the start again

    // More stops: the middle stop's colour at its radius.
    TradialGradient three;
    three.stops = {{0, 0xFF000000}, {0.5, 0xFF00FF00}, {1, 0xFFFFFFFF}};
    px = three.radialPixels(101);
    EXPECT_EQ(at(50 + 25, 50), 0xFF00FF00u);
    EXPECT_EQ(at(50, 0), 0xFFFFFFFFu);
}

TEST(GradientRaster, FocalRenderersAgree) {
    // The ray-fan renderer against the exact per-pixel one (an identity transform): exact on the
    // border pixels its rays run to, close in between.
    const int n = 64;
    for (TcoP focus : {TcoP{0.3, 0.4}, TcoP{0.7, 0.5}, TcoP{0.5, 0.8}, TcoP{0.1, 0.5}}) {
        TradialGradient fan;
        fan.setGeometry(0.5, 0.5, 0.45, focus.x, focus.y);
        fan.stops = {{0, 0xFFFF0000}, {0.6, 0xFF00FF00}, {1, 0xFF0000FF}};
        auto a = fan.radialPixels(n);
        TradialGradient exact;
        fan.assignTo(exact);
        exact.addOpLast(std::make_unique<T2atTranslate>(0, 0));
        auto b = exact.radialPixels(n);
        const int focusColumn = static_cast<int>(std::lround(fan.fx * (n - 1)));
        double total = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const Tcolor32 p = a[static_cast<size_t>(y) * n + x], q = b[static_cast<size_t>(y) * n + x];
                int d = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    d = std::max(d, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
                total += d;
                const bool border = x == 0 || y == 0 || x == n - 1 || y == n - 1;
                if (border && x != focusColumn && focus.x > 0.1) {
                    EXPECT_LE(d, 1) << x << "," << y;
                }
            }
        }
        EXPECT_LT(total / (n * n), 2.0) << focus.x << "," << focus.y;
        const size_t f = static_cast<size_t>(std::lround(fan.fy * (n - 1))) * n + focusColumn;
        EXPECT_TRUE(near(a[f], 0xFFFF0000, 40)) << focus.x << "," << focus.y;
    }
}
