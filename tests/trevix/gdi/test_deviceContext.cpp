#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/gdi/clipRegion.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/enhMetafile.h"
#include "trevix/canvas/dibDeviceContext.h"
#include "dibSurface.h"
#include "emfBuilder.h"
#include "resourceLimits.h"

namespace trevix {
namespace {

using testing::Tsurface;

// A scene of every kind of call the recorder writes.
void drawScene(DeviceContext& dc) {
    dc.selectPen(Pen{penSolid, 3, 0xFF0000C0, false});
    dc.selectBrush(Brush{brushSolid, 0xFFFFD040, 0});
    dc.rectangle(10, 10, 60, 40);
    dc.ellipse(70, 10, 120, 60);
    const TPoint tri[3] = {{10, 90}, {60, 50}, {60, 90}};
    dc.polygon(tri, 3);
    dc.selectPen(Pen{penSolid | penEndcapFlat | penJoinMiter | penGeometric, 5, 0xFF008000, true});
    const TPoint zig[4] = {{70, 90}, {85, 70}, {100, 90}, {115, 70}};
    dc.polyline(zig, 4);
    dc.selectPen(stockNullPen());
    dc.fillRect(TRect{10, 100, 40, 110}, Brush{brushSolid, 0xFFC00000, 0});
    dc.selectPen(Pen{penSolid, 0, 0xFF000000, false});
    dc.moveTo(50, 105);
    dc.lineTo(120, 105);
    const uint32_t img[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80000000};
    dc.stretchPixels(10, 115, 20, 20, ArgbImage{img, 2, 2, 2}, 0, 0, 2, 2);
}

// The bytes of a metafile of the canvas tests.
std::vector<uint8_t> metafileBytes(const char* name) {
    std::ifstream in(std::string(TREVIX_TEST_DATA) + "/../canvas/metafiles/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

TEST(DibDeviceContext, DrawsShapesAntiAliasedInsideTheClip) {
    Tsurface s(130, 140);
    TdibDeviceContext dc(s.dib);
    drawScene(dc);
    EXPECT_EQ(s.at(35, 25), 0xFFFFD040u);  // inside the rectangle
    EXPECT_EQ(s.at(10, 25) & 0xFFFFFF, 0x0000C0u);  // on its outline
    EXPECT_EQ(s.at(95, 35), 0xFFFFD040u);  // inside the ellipse
    EXPECT_EQ(s.at(20, 105), 0xFFC00000u);
    EXPECT_EQ(s.at(80, 105), 0xFF000000u);  // the one-pixel line on its row
    EXPECT_EQ(s.at(80, 107), 0xFFFFFFFFu);
    EXPECT_EQ(s.at(15, 120), 0xFFFF0000u);  // the picture's top-left texel
    EXPECT_EQ(s.at(25, 130) & 0xFFFFFF, 0x808080u);  // half-transparent black over white
    EXPECT_NE(s.at(72, 89), 0xFFFFFFFFu);  // the wide polyline

    // A clip of two rectangles: nothing outside them.
    Tsurface c(130, 140);
    TdibDeviceContext clipped(c.dib);
    clipped.selectClipRects({{0, 0, 30, 140}, {100, 0, 130, 140}});
    drawScene(clipped);
    for (int32_t y = 0; y < 140; ++y)
        for (int32_t x = 30; x < 100; ++x) ASSERT_EQ(c.at(x, y), 0xFFFFFFFFu) << x << "," << y;
    EXPECT_EQ(c.at(20, 105), 0xFFC00000u);
}

TEST(DibDeviceContext, RecordedMetafilePlaysBackAsDrawn) {
    Tsurface direct(130, 140);
    TdibDeviceContext dc(direct.dib);
    drawScene(dc);

    MetafileRecorder rec(screenDeviceCaps(), nullptr, u"");
    drawScene(rec);
    auto emf = rec.close();
    ASSERT_TRUE(emf);
    // The bounds hold what was drawn.
    EXPECT_LE(emf->header().bounds.Left, 9);
    EXPECT_GE(emf->header().bounds.Bottom, 134);

    Tsurface played(130, 140);
    TdibDeviceContext target(played.dib);
    // The frame is the drawing's bounds: place them where they were.
    const TRect b = emf->header().bounds;
    ASSERT_TRUE(playEnhMetafile(target, *emf, b));
    // The colours as drawn; the played picture leaves the opaque surface opaque.
    int32_t worst = 0;
    for (size_t i = 0; i < direct.pixels.size(); ++i) {
        ASSERT_EQ(played.pixels[i] >> 24, 255u);
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(
                worst,
                std::abs(int32_t((direct.pixels[i] >> shift) & 255) - int32_t((played.pixels[i] >> shift) & 255)));
    }
    EXPECT_LE(worst, 8);
}

// A drawing far beyond the integer range of the header (a world transform from a converted WMF
// can put it there) is bounded at the range's edge, not wrapped around to a negative size.
TEST(DibDeviceContext, RecordedBoundsBeyondTheIntegerRangeAreHeldAtItsEdge) {
    MetafileRecorder rec(screenDeviceCaps(), nullptr, u"");
    rec.setGraphicsMode(gmAdvanced);
    ASSERT_TRUE(rec.setWorldTransform(TxForm{1e6f, 0, 0, 1e6f, 0, 0}));
    rec.rectangle(-10000, -10000, 10000, 10000);
    auto emf = rec.close();
    ASSERT_TRUE(emf);
    const TRect b = emf->header().bounds;
    EXPECT_LT(b.Left, -1000000000);
    EXPECT_GT(b.Right, 1000000000);
    EXPECT_LT(b.Top, -1000000000);
    EXPECT_GT(b.Bottom, 1000000000);
}

// Each segment of a Bézier starts where the one before ended, also when the points of the curve
// outgrow their first storage: a curve of many segments stays in the box of its control points
// and reaches its last point. (The start point was once read from storage already freed.)
TEST(DibDeviceContext, LongBezierCurvesStartEachSegmentWhereTheLastEnded) {
    std::vector<TPoint> points{{10, 30}};
    for (int32_t k = 0; k < 12; ++k) {
        const int32_t x = 10 + 8 * k;
        points.insert(points.end(), {{x + 3, 10}, {x + 5, 50}, {x + 8, 30}});
    }
    for (bool fromPosition : {false, true}) {
        Tsurface s(120, 60);
        TdibDeviceContext dc(s.dib);
        if (fromPosition) {
            dc.moveTo(points[0].X, points[0].Y);
            ASSERT_TRUE(dc.polyBezierTo(points.data() + 1, int32_t(points.size()) - 1));
        } else {
            ASSERT_TRUE(dc.polyBezier(points.data(), int32_t(points.size())));
        }
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 120; ++x) {
                const bool outside = x < 8 || x > 108 || y < 8 || y > 52;
                ASSERT_TRUE(!outside || s.at(x, y) == 0xFFFFFFFFu) << x << "," << y;
            }
        EXPECT_NE(s.at(106, 30), 0xFFFFFFFFu);
        EXPECT_NE(s.at(10, 30), 0xFFFFFFFFu);
    }
}

// Counts what reaches the stroking backend.
class TcountingDC : public TdibDeviceContext {
public:
    using TdibDeviceContext::TdibDeviceContext;
    size_t strokes = 0;
    size_t points = 0;

protected:
    void strokeDevicePolylines(const TcoPointMatrix& lines, const std::vector<bool>& closed,
                               const DevicePen& pen) override {
        strokes += lines.size();
        for (const TcoPointArray& line : lines) points += line.size();
        TdibDeviceContext::strokeDevicePolylines(lines, closed, pen);
    }
};

TEST(DibDeviceContext, DashedLinesCostWhatShows) {
    // A dashed line from far outside the picture draws the same dashes where it shows as one that
    // starts in it a whole number of pattern periods (24 pixels) later, and only those dashes.
    Tsurface near(64, 16), far(64, 16);
    TcountingDC a(near.dib), b(far.dib);
    for (TcountingDC* dc : {&a, &b}) dc->selectPen(Pen{penDash, 1, 0xFF000000, false});
    a.moveTo(0, 8);
    a.lineTo(2000000000, 8);
    b.moveTo(-24 * 40000000, 8);
    b.lineTo(2000000000, 8);
    EXPECT_EQ(near.pixels, far.pixels);
    EXPECT_NE(near.at(5, 8), 0xFFFFFFFFu);  // on a dash
    EXPECT_EQ(near.at(20, 8), 0xFFFFFFFFu);  // in a gap
    EXPECT_LE(b.strokes, 5u);

    // Square ends close the gaps of a wide pen's dashes: the line is one stroke, however long; of
    // a huge ellipse through the picture, only the run of its sides near the picture is stroked.
    Tsurface wide(64, 48), solid(64, 48);
    TcountingDC c(wide.dib), e(solid.dib);
    c.selectPen(Pen{penDashDotDot | penEndcapSquare, 400, 0xFF000000, false});
    e.selectPen(Pen{penSolid | penEndcapSquare, 400, 0xFF000000, false});
    for (TcountingDC* dc : {&c, &e}) {
        dc->selectBrush(stockNullBrush());
        dc->ellipse(-400000000, 24, 400000000, 600000024);
        EXPECT_EQ(dc->strokes, 1u);
        EXPECT_LE(dc->points, 8u);
    }
    EXPECT_EQ(wide.at(32, 24), 0xFF000000u);
    EXPECT_EQ(solid.pixels, wide.pixels);

    // Thin dashes along a huge ellipse: only the part near the picture is dashed.
    Tsurface thin(64, 48);
    TcountingDC d(thin.dib);
    d.selectPen(Pen{penDot, 1, 0xFF000000, false});
    d.selectBrush(stockNullBrush());
    d.ellipse(-1000000, 20, 1000000, 2000000);
    EXPECT_LE(d.strokes, 20u);
    EXPECT_NE(thin.pixels, std::vector<Tcolor32>(64 * 48, 0xFFFFFFFF));
}

// An ellipse of large logical units drawn small gets the points its pixels need, about as many as
// the same ellipse drawn at its pixel size.
TEST(DibDeviceContext, ShrunkEllipsesCostTheirPixels) {
    Tsurface shrunk(64, 48), plain(64, 48);
    TcountingDC a(shrunk.dib), b(plain.dib);
    a.setGraphicsMode(gmAdvanced);
    ASSERT_TRUE(a.setWorldTransform(TxForm{0.01f, 0, 0, 0.01f, 0, 0}));
    for (TcountingDC* dc : {&a, &b}) dc->selectBrush(stockNullBrush());
    a.ellipse(1000, 400, 5100, 4500);
    b.ellipse(10, 4, 51, 45);
    EXPECT_LE(a.points, b.points + 2);
    for (const Tsurface* s : {&shrunk, &plain}) {
        EXPECT_NE(s->at(10, 24), 0xFFFFFFFFu);  // on the outline
        EXPECT_EQ(s->at(30, 24), 0xFFFFFFFFu);  // inside
    }

    // Corners near the ends of the integer range, drawn small: the centre is found without
    // overflowing.
    Tsurface edge(64, 48);
    TcountingDC c(edge.dib);
    c.setGraphicsMode(gmAdvanced);
    ASSERT_TRUE(c.setWorldTransform(TxForm{1e-8f, 0, 0, 1e-8f, 32, 24}));
    c.selectBrush(stockNullBrush());
    c.ellipse(2000000000, 2000000000, 2100000000, 2100000000);
    EXPECT_LE(c.points, 8u);
}

// A damaged copy of a recorded scene: a dashed pen a billion units wide around an ellipse four
// million units wide once took seconds to draw dash by dash.
TEST(DibDeviceContext, DamagedMetafileWithAHugeDashedPenDrawsAtOnce) {
    const std::vector<uint8_t> bytes = metafileBytes("huge-dashed-pen.emf");
    auto emf = EnhMetafile::fromBits(bytes.data(), bytes.size());
    ASSERT_TRUE(emf);
    Tsurface s(64, 48);
    TcountingDC dc(s.dib);
    ASSERT_TRUE(playEnhMetafile(dc, *emf, TRect{0, 0, 63, 47}));
    EXPECT_LE(dc.strokes, 2u);
}

// Glyphs thousands of pixels tall over a small target: only what lies in the target is rendered,
// so a damaged metafile's text of many such glyphs in one place draws at once, and right.
// Draws count H's of a font in one place, their baseline through (x, y).
bool drawHs(Tsurface& s, int32_t height, int32_t escapement, int32_t x, int32_t y, size_t count) {
    TdibDeviceContext dc(s.dib);
    LogFont f;
    f.height = height;
    f.escapement = escapement;
    f.faceName = u"Liberation Sans";
    dc.selectFont(f);
    dc.setBkMode(bkTransparent);
    dc.setTextAlign(textAlignBaseline);
    const std::u16string text(count, u'H');
    const std::vector<int32_t> advances(text.size(), 0);
    return dc.extTextOut(x, y, 0, nullptr, text.data(), int32_t(text.size()), advances.data());
}

TEST(DibDeviceContext, HugeGlyphsRenderOnlyWhatShows) {
    Tsurface s(64, 48);
    // The left stem of an H whose baseline lies far below the target covers all of it.
    ASSERT_TRUE(drawHs(s, -3000, 0, -300, 1000, 400));
    for (Tcolor32 p : s.pixels) ASSERT_EQ(p, 0xFF000000u);
}

// Text far beyond the largest font size (a damaged metafile's font of height -327925 over a
// 64 x 48 picture) is drawn from the outlines, cut to the target: the stem of an H covers it, and
// glyphs that lie wholly outside cost nothing.
TEST(DibDeviceContext, GlyphsBeyondTheLargestFontSizeDrawFromTheirOutlines) {
    struct Tcase {
        int32_t x, y;  // the glyph's origin, in em of the font
        double rotate;  // the escapement in degrees
        bool covered;  // the target is all stem; else it is untouched
    };
    const int32_t em = 327925;
    const Tcase cases[] = {
        {-10, 30, 0, true},  // the left stem over the target
        {-50, 10, 0, false},  // between its stems, below its bar
        {200, 30, 0, false},  // right of the target
        {-10, 3000, 0, false},  // far below
        {30, 13, 90, true},  // turned upright: the left stem lies across the target
    };
    for (const Tcase& c : cases) {
        const auto drawsAsExpected = [&] {
            Tsurface s(64, 48);
            const int32_t x = int32_t(int64_t(c.x) * em / 100), y = int32_t(int64_t(c.y) * em / 100);
            if (!drawHs(s, -em, int32_t(c.rotate * 10), x, y, 50)) return false;
            const Tcolor32 expected = c.covered ? 0xFF000000u : 0xFFFFFFFFu;
            for (Tcolor32 p : s.pixels)
                if (p != expected) return false;
            return true;
        };
        EXPECT_TRUE(testing::runsWithinLimits({5, size_t(1) << 30, 30}, drawsAsExpected))
            << c.x << ", " << c.y << ", " << c.rotate;
    }
}

// Each text drawn is laid out afresh: a short text drawn after a long one shows its own glyphs
// alone, as it does drawn first, whether it is shaped or given its advances.
TEST(DibDeviceContext, TextDrawnAfterALongerOneShowsOnlyItsOwnGlyphs) {
    const auto draw = [](Tsurface& s, const std::u16string& text, bool withAdvances) {
        TdibDeviceContext dc(s.dib);
        LogFont f;
        f.height = -12;
        f.faceName = u"Liberation Sans";
        dc.selectFont(f);
        dc.setBkMode(bkTransparent);
        dc.setTextAlign(textAlignBaseline);
        const std::vector<int32_t> advances(text.size(), 7);
        return dc.extTextOut(2, 20, 0, nullptr, text.data(), int32_t(text.size()),
                             withAdvances ? advances.data() : nullptr);
    };
    for (const bool withAdvances : {false, true}) {
        Tsurface first(200, 24), after(200, 24), longer(200, 24);
        ASSERT_TRUE(draw(first, u"Hi", withAdvances));
        ASSERT_TRUE(draw(longer, std::u16string(24, u'H'), withAdvances));
        ASSERT_TRUE(draw(after, u"Hi", withAdvances));
        EXPECT_TRUE(first.pixels == after.pixels) << withAdvances;
        EXPECT_TRUE(std::any_of(after.pixels.begin(), after.pixels.end(), [](Tcolor32 p) { return p != 0xFFFFFFFFu; }));
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = 40; x < 200; ++x)
                ASSERT_EQ(after.pixels[size_t(y) * 200 + size_t(x)], 0xFFFFFFFFu) << withAdvances << ' ' << x << ',' << y;
    }
}

// The recorded scene with its font's height set: the font record lies at byte 344, its height at
// byte 12 of the record.
std::vector<uint8_t> sceneWithFontHeight(int32_t height) {
    std::vector<uint8_t> bytes = metafileBytes("scene.emf");
    std::memcpy(bytes.data() + 356, &height, 4);
    return bytes;
}

// The scene of a damaged doc: text in a font 327925 pixels high over 64 x 48 pixels, played as
// the canvas plays pictures, draws at once.
TEST(DibDeviceContext, MetafileTextInAHugeFontPlaysAtOnce) {
    const std::vector<uint8_t> bytes = sceneWithFontHeight(-327925);
    auto emf = EnhMetafile::fromBits(bytes.data(), bytes.size());
    ASSERT_TRUE(emf);
    EXPECT_TRUE(testing::runsWithinLimits({5, size_t(1) << 30, 30}, [&] {
        Tsurface s(64, 48);
        TdibDeviceContext dc(s.dib);
        for (int i = 0; i < 10; ++i)
            if (!playEnhMetafile(dc, *emf, TRect{0, 0, 63, 47})) return false;
        return true;
    }));
}

// Saves without restores keep at most a bounded stack, whatever their number; restoring still
// works from the deepest state kept.
TEST(DeviceContext, SavedStatesAreBounded) {
    class TdepthDC : public TdibDeviceContext {
    public:
        using TdibDeviceContext::TdibDeviceContext;
        int32_t deepest = 0;
        int32_t saveDC() override {
            const int32_t depth = DeviceContext::saveDC();
            deepest = std::max(deepest, saveDepth());
            return depth;
        }
    };
    Tsurface small(4, 4);
    TdepthDC dc(small.dib);
    for (int32_t i = 0; i < DeviceContext::maxSaveDepth; ++i) ASSERT_EQ(dc.saveDC(), i + 1);
    dc.setTextColor(0xFF123456);
    EXPECT_EQ(dc.saveDC(), 0);
    EXPECT_EQ(dc.saveDepth(), DeviceContext::maxSaveDepth);
    EXPECT_TRUE(dc.restoreDC(-1));
    EXPECT_EQ(dc.saveDepth(), DeviceContext::maxSaveDepth - 1);
    EXPECT_TRUE(dc.restoreDC(1));
    EXPECT_EQ(dc.saveDepth(), 0);

    // A metafile of a million saves (8 MB), then a rectangle: the saves stop short of the bound,
    // leaving room for the drawing's own, and the rectangle is drawn.
    testing::TemfBuilder b(64, 48);
    for (int i = 0; i < 1000000; ++i) b.add(emr::saveDC);
    b.add(emr::rectangle, {10, 10, 50, 40});
    const auto emf = b.build();
    ASSERT_TRUE(emf);
    EXPECT_TRUE(testing::runsWithinLimits({10, size_t(1) << 30, 60}, [&] {
        Tsurface s(64, 48);
        TdepthDC player(s.dib);
        playEnhMetafile(player, *emf, TRect{0, 0, 63, 47});
        return player.deepest < DeviceContext::maxSaveDepth && player.saveDepth() == 0 && s.at(10, 25) != 0xFFFFFFFFu;
    }));
}


// A clip polygon of a metafile may lie far beyond the int range above the area: the coverage
// stays empty, and the first row is found without converting such a coordinate to int.
TEST(DibDeviceContext, ClipPolygonsBeyondTheIntRangeCoverNothing) {
    std::vector<uint8_t> coverage;
    const TcoPointArray far = {{0, -2.5e10}, {50, -2.5e10}, {50, -2.4e10}};
    rasterizeCoverage({far}, true, TRect{0, 0, 20, 20}, coverage);
    ASSERT_EQ(coverage.size(), 400u);
    EXPECT_EQ(std::count(coverage.begin(), coverage.end(), 0), 400);
    // One that crosses the area from far above covers its part of it.
    const TcoPointArray tall = {{0, -2.5e10}, {10, -2.5e10}, {10, 10}, {0, 10}};
    rasterizeCoverage({tall}, true, TRect{0, 0, 20, 20}, coverage);
    EXPECT_EQ(coverage[5 * 20 + 5], 255);
    EXPECT_EQ(coverage[19 * 20 + 19], 0);
}

}  // namespace
}  // namespace trevix
