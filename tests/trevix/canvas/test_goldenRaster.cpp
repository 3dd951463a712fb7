// The rasteriser checked by what it draws: small scenes compared with golden pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "goldenPng.h"
#include "trevix/canvas/vxCanvasVpr.h"
#include "trevix/canvas/vxLineJoins.h"

namespace trevix {
namespace {

using testing::compareWithGolden;
using testing::Tpicture;

// The blend forms differ by a unit per channel, so the goldens allow two.
constexpr int tolerance = 2;

struct Tscene {
    Tpicture picture;
    TdibPixels dib;

    Tscene(int32_t w, int32_t h, Tcolor32 background) {
        picture.width = w;
        picture.height = h;
        picture.pixels.assign(size_t(w * h), background);
        dib = TdibPixels{picture.pixels.data(), w, h, w, TRect{0, 0, w - 1, h - 1}};
    }
    void fill(const TfloatPolyPolygon& polygons, Tcolor32 colour, uint8_t mode = TPolygonRenderer32::fmNonZero) {
        TPolygonRenderer32 r(dib);
        r.setFillMode(mode);
        r.setColor(colour);
        r.render(polygons);
    }
};

TfloatPolygon regular(float cx, float cy, float r, int n, int step = 1, float turn = 0) {
    TfloatPolygon p;
    for (int k = 0; k < n; ++k) {
        const double a = turn + 2 * M_PI * (k * step % n) / n - M_PI / 2;
        p.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
    }
    return p;
}

TfloatPolygon reversed(TfloatPolygon p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// A stroke as the pen outline code makes it: for an open line the right side out and the left
// side back as one polygon, for a closed one the two sides as rings of opposite turn (filled
// non-zero, so the inside stays empty).
TfloatPolyPolygon strokeOf(const TcoPointArray& points, double width, uint8_t join, bool closed) {
    TLineJoins joins;
    joins.width = width;
    joins.joinKind = join;
    joins.endMode = closed ? TLineJoins::closedPath : 0;
    joins.setPoints(points.data(), int32_t(points.size()));
    TcoPointArray left, right;
    joins.rightOutline(right);
    joins.leftOutline(true, left);
    auto toCoverage = [](const TcoPointArray& a) {
        TfloatPolygon f;
        for (const TcoP& p : a) f.push_back({float(p.x + 0.5), float(p.y + 0.5)});
        return f;
    };
    if (closed) return {toCoverage(right), toCoverage(left)};
    TfloatPolygon ring = toCoverage(right);
    const TfloatPolygon back = toCoverage(left);
    ring.insert(ring.end(), back.begin(), back.end());
    return {ring};
}

TEST(GoldenRaster, PngRoundTrip) {
    Tpicture p;
    p.width = 3;
    p.height = 2;
    p.pixels = {0xFF102030, 0x80FF0000, 0x00000000, 0x7F00FF00, 0xFFFFFFFF, 0x01020304};
    const std::string path = ::testing::TempDir() + "trevix_roundtrip.png";
    ASSERT_TRUE(testing::writePng(path, p));
    Tpicture q;
    ASSERT_TRUE(testing::readPng(path, q));
    EXPECT_EQ(q.width, 3);
    EXPECT_EQ(q.pixels, p.pixels);
    EXPECT_FALSE(testing::readPng("no-such-file.png", q));
}

// Self-crossing stars and nested squares under both rules: the centre of the pentagram and the
// square between two of the same orientation are holes under even-odd only.
TEST(GoldenRaster, FillRules) {
    Tscene s(160, 120, 0xFFFFFFFF);
    const TfloatPolygon star = regular(40, 40, 34, 5, 2);
    const TfloatPolygon star2 = regular(120, 40, 34, 5, 2);
    s.fill({star}, 0xFF2050A0, TPolygonRenderer32::fmNonZero);
    s.fill({star2}, 0xFF2050A0, TPolygonRenderer32::fmEvenOdd);
    const TfloatPolygon outer = {{6.5f, 80.25f}, {72.5f, 80.25f}, {72.5f, 116.75f}, {6.5f, 116.75f}};
    const TfloatPolygon inner = {{20.3f, 90.6f}, {58.7f, 90.6f}, {58.7f, 106.4f}, {20.3f, 106.4f}};
    s.fill({outer, inner}, 0xFFC03020, TPolygonRenderer32::fmNonZero);  // same turn: filled
    s.fill({outer, reversed(inner)}, 0xFF30A040, TPolygonRenderer32::fmNonZero);  // opposite: a hole
    TfloatPolygon shiftedOuter = outer, shiftedInner = inner;
    for (auto& p : shiftedOuter) p.x += 80;
    for (auto& p : shiftedInner) p.x += 80;
    s.fill({shiftedOuter, shiftedInner}, 0xFFC03020, TPolygonRenderer32::fmEvenOdd);
    const std::string diff = compareWithGolden("fill_rules", s.picture, tolerance);
    EXPECT_TRUE(diff.empty()) << diff;
}

// Thick zigzags with each join kind, open and closed, and thin lines of 1.5 and 2.5 pixels.
TEST(GoldenRaster, StrokesWithEveryJoin) {
    Tscene s(240, 200, 0xFFFFFFFF);
    const uint8_t joins[] = {TLineJoins::jkClippedMiter, TLineJoins::jkRound, TLineJoins::jkMiter};
    for (int j = 0; j < 3; ++j) {
        const double x0 = 14 + 78.0 * j;
        // A zigzag with a right angle, a sharp turn and a U-turn.
        const TcoPointArray zig = {{x0, 50},      {x0 + 15, 15}, {x0 + 30, 50},  {x0 + 60, 50},
                                   {x0 + 45, 22}, {x0 + 60, 12}, {x0 + 30, 12.0}};
        s.fill(strokeOf(zig, 9, joins[j], false), 0xFF204080);
        const TcoPointArray tri = {{x0 + 5, 100}, {x0 + 55, 70}, {x0 + 45, 120}};
        s.fill(strokeOf(tri, 7, joins[j], true), 0xFFA03010);
        const TcoPointArray thin = {{x0, 140}, {x0 + 25, 180}, {x0 + 50, 140}, {x0 + 62, 190}};
        s.fill(strokeOf(thin, 1.5, joins[j], false), 0xFF000000);
        TcoPointArray thick = thin;
        for (auto& p : thick) p.x += 8;
        s.fill(strokeOf(thick, 2.5, joins[j], false), 0xC0008000);
    }
    const std::string diff = compareWithGolden("strokes", s.picture, tolerance);
    EXPECT_TRUE(diff.empty()) << diff;
}

// Translucent discs over each other and over opaque stripes, and a translucent stroke on top.
TEST(GoldenRaster, TranslucentOverlaps) {
    Tscene s(160, 120, 0xFFFFFFFF);
    for (int i = 0; i < 8; ++i)
        s.fill({{{float(i * 20), 0}, {float(i * 20 + 10), 0}, {float(i * 20 + 10), 120}, {float(i * 20), 120}}},
               0xFF303030);
    s.fill({regular(60, 45, 35, 64)}, 0x80FF0000);
    s.fill({regular(95, 45, 35, 64)}, 0x8000C000);
    s.fill({regular(78, 75, 35, 64)}, 0x800000FF);
    s.fill(strokeOf({{10, 110}, {80, 20.5}, {150, 110}}, 6, TLineJoins::jkRound, false), 0x60FFC000);
    const std::string diff = compareWithGolden("translucent", s.picture, tolerance);
    EXPECT_TRUE(diff.empty()) << diff;
}

}  // namespace
}  // namespace trevix
