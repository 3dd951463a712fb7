// What the stroke painters make of the pixels a stroke covers: dashes, edge pens, profiles,
// raster modes, the lit bevel.
#include <gtest/gtest.h>

#include <cmath>

#include "dibLinesHost.h"
#include "trevix/gdi/vxBlend.h"

namespace trevix {
namespace {

using testing::solidPen;
using testing::TlinesHost;

constexpr Tcolor32 white = 0xFFFFFFFF;

uint8_t blue(Tcolor32 c) { return uint8_t(c); }

// A short-bar pen of core width 2 paints 4-pixel dashes every 12 pixels, and the pattern runs
// on across the vertices of a polyline.
TEST(DibPainters, DashesKeepTheirPhaseAcrossVertices) {
    TlinesHost host(80, 80, white);
    TdibLines lines(host);
    lines.pen = solidPen(0xFF000000, 2);
    lines.pen.kind = pkBarsShort;
    lines.pen.patternFactor = 6;
    lines.strokePolyline({{10, 10}, {40, 10}, {40, 70}}, {}, false);
    // How dark the centre pixel at a distance q along the line is, 0 .. 1.
    auto ink = [&](double q) {
        const Tcolor32 c = q <= 30 ? host.at(int32_t(10 + q), 10) : host.at(40, int32_t(10 + q - 30));
        return 1 - blue(c) / 255.0;
    };
    double sum = 0;
    for (int q = 12; q < 24; ++q) sum += ink(q);
    EXPECT_NEAR(sum, 4, 0.2);  // one dash's worth of ink per period
    for (int period = 0; period < 6; ++period) {
        const double q0 = 12.0 * period;
        if (q0 > 26 && q0 < 34) continue;  // the joint itself
        for (int i : {1, 2, 3}) EXPECT_GT(ink(q0 + i), 0.9) << q0 + i;
        for (int i : {6, 7, 8, 9, 10}) EXPECT_LT(ink(q0 + i), 0.05) << q0 + i;
    }
}

// A dashed line drawn across the rows and the same line drawn down the columns give the same
// picture turned by a quarter: the long rows of the one and the short rows of the other work out
// where the dashes lie in different ways.
TEST(DibPainters, DashesAlongRowsAndColumnsAgree) {
    for (uint8_t kind :
         {uint8_t(pkBarsShort), uint8_t(pkBarsLong), uint8_t(pkBarsLongShort), uint8_t(pkBarsLongShortShort)}) {
        for (double width : {3.0, 9.0}) {
            TlinesHost across(160, 24, 0xFFFFFFFF), down(24, 160, 0xFFFFFFFF);
            TdibLines a(across), b(down);
            for (TdibLines* lines : {&a, &b}) {
                lines->pen = solidPen(0xC0203040, width);
                lines->pen.kind = kind;
                lines->pen.patternFactor = 1.7f;
            }
            a.strokePolyline({{4.3, 11.6}, {150.7, 11.6}}, {}, false);
            b.strokePolyline({{11.6, 4.3}, {11.6, 150.7}}, {}, false);
            for (int32_t y = 0; y < 24; ++y)
                for (int32_t x = 0; x < 160; ++x)
                    ASSERT_EQ(across.at(x, y), down.at(y, x)) << int(kind) << " " << width << " at " << x << "," << y;
        }
    }
}

TEST(DibPainters, UnitPatternLeavesPixelsAlone) {
    TlinesHost host(40, 20, white);
    TdibLines lines(host);
    lines.pen = solidPen(0xFF000000, 3);
    lines.pen.kind = pkUnitPattern;
    lines.strokeThinSegment(5, 10, 35, 10);
    for (Tcolor32 c : host.picture.pixels) EXPECT_EQ(c, white);
}

TstrokePen edgedPen(uint8_t kind) {
    TstrokePen p = solidPen(0xFF0000FF, 12);  // blue core
    p.kind = kind;
    p.patternFactor = kind == pkBarsLong ? 12 : 1;
    p.coreRatio = kind == pkSolid ? 1 : 8.0 / 12;
    p.edge.present = true;
    p.edge.widthRatio = 2.0 / 12;
    p.edge.flags = 15;
    p.edge.paint.colour = 0xFFFF0000;  // red edge lines
    return p;
}

// Across a horizontal stroke 12 pixels wide with edge lines 2 pixels wide.
TEST(DibPainters, EdgePenDrawsLinesAlongBothSides) {
    TlinesHost host(60, 40, white);
    TdibLines lines(host);
    lines.pen = edgedPen(pkSolid);
    lines.strokeThinSegment(10, 20, 50, 20);
    EXPECT_EQ(host.at(30, 20), 0xFF0000FFu);
    EXPECT_EQ(host.at(30, 23), 0xFF0000FFu);
    EXPECT_EQ(host.at(30, 15), 0xFFFF0000u);  // centred 5 pixels from the centre line
    EXPECT_EQ(host.at(30, 25), 0xFFFF0000u);
    EXPECT_EQ(host.at(30, 28), white);
}

TEST(DibPainters, DashedEdgePenShowsDashesOverAContinuousBand) {
    TlinesHost host(80, 40, white);
    TdibLines lines(host);
    lines.pen = edgedPen(pkBarsLong);
    lines.strokeThinSegment(5, 20, 75, 20);
    // the core (8 pixels) is dashed with a period of 96 pixels: on for 64, off for 32
    EXPECT_EQ(host.at(30, 20), 0xFF0000FFu);
    EXPECT_EQ(host.at(72, 20), 0xFFFF0000u);  // in the gap the edge band shows through
    for (int32_t x = 10; x < 70; ++x) {
        EXPECT_NE(host.at(x, 15), white) << x;  // the band is continuous
        EXPECT_EQ(host.at(x, 27), white) << x;
    }
}

// Profile 2 is opaque along one edge and fades to nothing toward the other.
TEST(DibPainters, FadingProfile) {
    TlinesHost host(60, 40, white);
    TdibLines lines(host);
    lines.pen = solidPen(0xFF000000, 16);
    lines.pen.profileKind = 2;
    lines.pen.profileRatio = 1;
    lines.strokeThinSegment(10, 20, 50, 20);
    std::vector<int> column;  // ink across the stroke, from its upper to its lower side
    for (int32_t y = 12; y <= 28; ++y) column.push_back(255 - blue(host.at(30, y)));
    if (column.front() < column.back()) std::reverse(column.begin(), column.end());
    // soft outer border, opaque just inside it, then fading to nothing at the other side
    EXPECT_GE(column[1], 245);
    for (size_t i = 2; i < column.size(); ++i) EXPECT_LE(column[i], column[i - 1]) << i;
    EXPECT_NEAR(column[column.size() / 2], 128, 30);
    EXPECT_EQ(column.back(), 0);
}

TEST(DibPainters, XorTwiceRestoresThePixels) {
    TlinesHost host(50, 50, 0xFF336699);
    for (int32_t x = 0; x < 50; ++x) host.at(x, x) = 0xFF000000;
    const std::vector<Tcolor32> before = host.picture.pixels;
    host.crispLimit = 10;  // crisp: every pixel fully covered or not at all
    TdibLines lines(host);
    lines.pen = solidPen(0xFF000000, 5);
    lines.pen.blendMode = 1;
    lines.strokeThinSegment(10, 25, 40, 25);
    EXPECT_NE(host.picture.pixels, before);
    lines.strokeThinSegment(10, 25, 40, 25);
    EXPECT_EQ(host.picture.pixels, before);
}

TEST(DibPainters, RestoreModeCopiesTheBackground) {
    TlinesHost background(50, 50, 0xFF112233);
    for (int32_t i = 0; i < 50; ++i) background.at(i, 49 - i) = 0xFFAABBCC;
    TlinesHost host(50, 50, 0xFF112233);
    host.buffer = &background.dib;
    const std::vector<Tcolor32> original = background.picture.pixels;
    TdibLines lines(host);
    lines.pen = solidPen(0xFFFF0000, 6, 1);
    lines.strokePolyline({{5, 5}, {45, 30}, {10, 45}}, {}, false);  // draw a line ...
    EXPECT_NE(host.picture.pixels, original);
    for (int32_t i = 0; i < 50; ++i) host.at(i, 49 - i) = 0xFFAABBCC;
    lines.pen.blendMode = 2;  // ... and take it away again
    lines.strokePolyline({{5, 5}, {45, 30}, {10, 45}}, {}, false);
    EXPECT_EQ(host.picture.pixels, original);
}

// The lit bevel shades a grey face: brighter on the side facing the light than on the other.
TEST(DibPainters, LitBevelShadesTowardTheLight) {
    TlinesHost host(60, 60, 0xFF808080);
    TdibLines lines(host);
    lines.pen = solidPen(0, 10);
    lines.pen.edgeOnly = 1;
    TstrokeLighting& l = lines.pen.lighting;
    l.from = {0, 0};
    l.to = {1, 0};  // light along +x
    l.angle = M_PI / 4;
    for (int i = 0; i < 3; ++i) {
        l.c1[i] = 0.3;
        l.c3[i] = 0.2;
    }
    l.level = 8;
    // a square border: its left and right sides face opposite ways
    lines.strokePolyline({{15, 15}, {45, 15}, {45, 45}, {15, 45}}, {}, true);
    const int left = blue(host.at(15, 30)), right = blue(host.at(45, 30));
    EXPECT_NE(left, right);
    EXPECT_NE(left, 0x80);
    EXPECT_EQ(host.at(30, 30), 0xFF808080u);  // the inside stays
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

// Every kind of stroke the rasteriser knows, side by side.
TEST(DibGolden, StrokeFamilies) {
    TlinesHost host(320, 240, white);
    TdibLines lines(host);
    const TsegmentOutlines none;
    // caps at widths 1, 3 and 8: flat then round
    for (int cap = 0; cap < 2; ++cap)
        for (int i = 0; i < 3; ++i) {
            const double w[] = {1, 3, 8};
            lines.pen = solidPen(0xFF000000, w[i], uint8_t(cap));
            const double x = 12 + cap * 50 + i * 15;
            lines.strokeThinSegment(x, 12, x + 6, 60);
        }
    // joins: round, miter, miter beyond its limit; translucent
    const Tcolor32 joinColours[] = {0xFF204080, 0xFF802040, 0xA0208040};
    for (int j = 0; j < 3; ++j) {
        lines.pen = solidPen(joinColours[j], 9, 0, j == 0 ? 0 : 1);
        lines.pen.miterLimit = j == 1 ? 10 : 1.5f;
        const double x = 115 + j * 68;
        lines.strokePolyline({{x, 60}, {x + 20, 12}, {x + 32, 60}, {x + 56, 30}}, none, false);
    }
    // the four bar patterns on a bent line
    for (uint8_t k = pkBarsShort; k <= pkBarsLongShortShort; ++k) {
        lines.pen = solidPen(0xFF000000, 2.5);
        lines.pen.kind = k;
        const float factors[] = {6, 12, 18, 24};
        lines.pen.patternFactor = factors[k - pkBarsShort];
        const double y = 80 + (k - pkBarsShort) * 14;
        lines.strokePolyline({{10, y}, {90, y + 8}, {150, y}}, none, false);
    }
    // edge pens: solid and dashed, with round caps on the second
    lines.pen = edgedPen(pkSolid);
    lines.strokePolyline({{170, 85}, {230, 85}, {300, 125}}, none, false);
    lines.pen = edgedPen(pkBarsLong);
    lines.pen.cap = 1;
    lines.pen.patternFactor = 3;
    lines.strokePolyline({{170, 115}, {230, 140}, {300, 150}}, none, false);
    // profiles 2 and 5 on a closed triangle
    lines.pen = solidPen(0xFF6030A0, 12);
    lines.pen.profileKind = 2;
    lines.pen.profileRatio = 1;
    lines.strokePolyline({{20, 150}, {90, 150}, {55, 220}}, none, true);
    lines.pen.profileKind = 5;
    lines.strokePolyline({{110, 150}, {180, 150}, {145, 220}}, none, true);
    // a lit bevel round a grey square
    for (int32_t y = 160; y < 230; ++y)
        for (int32_t x = 210; x < 300; ++x) host.at(x, y) = 0xFF909090;
    lines.pen = solidPen(0, 10);
    lines.pen.edgeOnly = 1;
    TstrokeLighting& l = lines.pen.lighting;
    l.from = {0, 0};
    l.to = {1, 1};
    l.angle = M_PI / 4;
    for (int i = 0; i < 3; ++i) {
        l.c1[i] = 0.35;
        l.c3[i] = 0.25;
    }
    l.level = 6;
    lines.strokePolyline({{220, 170}, {290, 170}, {290, 220}, {220, 220}}, none, true);
    const std::string diff = testing::compareWithGolden("dib_strokes", host.picture, 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

}  // namespace
}  // namespace trevix
