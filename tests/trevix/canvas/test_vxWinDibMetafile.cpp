// Metafiles played on the DIB canvas, checked by what they draw: a recorded picture against the
// same calls drawn directly, the records the canvas redraws itself, and the placement under a
// rotated canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "dibCanvas.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {
namespace {

using testing::TdibCanvas;
using testing::Tpicture;

// Sizes whose frame in hundredths of a millimetre is whole on the reference screen (1920 × 1080
// pixels, 508 × 286 mm), so that the picture plays back pixel for pixel.
constexpr int32_t sceneWidth = 168;
constexpr int32_t sceneHeight = 135;

// One call of each kind the canvas redraws itself, and some it leaves to the player.
// Text in Liberation Sans of the height (below 0: the em height in pixels), over what lies beneath.
void selectPlainText(DeviceContext& dc, int32_t height) {
    dc.setBkMode(bkTransparent);
    LogFont f;
    f.height = height;
    f.faceName = u"Liberation Sans";
    dc.selectFont(f);
}

void drawScene(DeviceContext& dc) {
    dc.selectPen(stockNullPen());
    dc.selectBrush(Brush{brushSolid, 0xFFF4F0E0, 0});
    dc.rectangle(0, 0, sceneWidth + 1, sceneHeight + 1);
    // a filled polygon with an outline, and one with a hairline
    dc.selectPen(Pen{penSolid, 3, 0xFF203080, false});
    dc.selectBrush(Brush{brushSolid, 0xFF80C0F0, 0});
    const TPoint triangle[3] = {{10, 10}, {70, 22}, {28, 62}};
    dc.polygon(triangle, 3);
    dc.selectPen(Pen{penSolid, 0, 0xFF000000, false});
    dc.selectBrush(Brush{brushSolid, 0xFFE09040, 0});
    const TPoint square[4] = {{90, 12}, {140, 12}, {140, 40}, {90, 40}};
    dc.polygon(square, 4);
    // polylines: a hairline, a wide one with flat ends, and one from the current position
    const TPoint zig[4] = {{10, 80}, {25, 68}, {40, 80}, {55, 68}};
    dc.polyline(zig, 4);
    dc.selectPen(Pen{penSolid | penEndcapFlat | penJoinRound | penGeometric, 5, 0xFF008000, true});
    const TPoint wide[3] = {{70, 90}, {90, 70}, {110, 90}};
    dc.polyline(wide, 3);
    dc.selectPen(Pen{penSolid, 2, 0xFF800080, false});
    dc.moveTo(120, 60);
    const TPoint to[2] = {{150, 60}, {150, 100}};
    dc.polylineTo(to, 2);
    dc.lineTo(120, 100);
    // arcs both ways
    dc.arc(TRect{10, 88, 50, 118}, TPoint{50, 103}, TPoint{10, 103});
    dc.setArcDirection(arcClockwise);
    dc.selectPen(Pen{penSolid, 0, 0xFFC00000, false});
    dc.arc(TRect{60, 95, 100, 118}, TPoint{100, 106}, TPoint{60, 106});
    // blits without a picture: a bar, a one-pixel rule and a white patch
    dc.selectBrush(Brush{brushSolid, 0xFF2060A0, 0});
    dc.patBlt(90, 46, 50, 8, ropPatCopy);
    dc.patBlt(90, 56, 50, 1, ropBlackness);
    dc.patBlt(100, 48, 10, 4, ropWhiteness);
    // what the player draws: an ellipse and text
    dc.selectPen(Pen{penSolid, 1, 0xFF000000, false});
    dc.selectBrush(Brush{brushSolid, 0xFFFFFF80, 0});
    dc.ellipse(112, 72, 146, 94);
    selectPlainText(dc, -14);
    dc.textOut(14, 36, 0, nullptr, u"EMF", 3);
}

// A picture recorded through the metafile canvas; its frame is w × h screen pixels.
void record(TMetafile& mf, int32_t w, int32_t h, const std::function<void(DeviceContext&)>& draw) {
    mf.setWidth(w);
    mf.setHeight(h);
    TMetafileCanvas canvas(mf, nullptr, u"", u"");
    draw(canvas.handle());
}

// The largest difference of one colour channel between two pictures of one size.
int worstChannel(const Tpicture& a, const Tpicture& b) {
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(int((a.pixels[i] >> shift) & 255) - int((b.pixels[i] >> shift) & 255)));
    return worst;
}

bool differs(Tcolor32 a, Tcolor32 b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return true;
    return false;
}

// Pixels that differ by more than a tolerance in a channel and are not on an edge of both
// pictures (a pixel whose 3 × 3 neighbourhood holds two colours that differ by more than it):
// anti-aliasing may vary where strokes and fills end, but nothing may be missing or added.
int differencesOffEdges(const Tpicture& a, const Tpicture& b, int tolerance) {
    const int32_t w = a.width, h = a.height;
    auto onEdge = [&](const Tpicture& p, int32_t x, int32_t y) {
        const Tcolor32 c = p.pixels[size_t(y) * w + x];
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t u = std::clamp(x + dx, 0, w - 1), v = std::clamp(y + dy, 0, h - 1);
                if (differs(p.pixels[size_t(v) * w + u], c, tolerance)) return true;
            }
        return false;
    };
    int n = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (differs(a.pixels[size_t(y) * w + x], b.pixels[size_t(y) * w + x], tolerance) &&
                !(onEdge(a, x, y) && onEdge(b, x, y)))
                ++n;
    return n;
}

void expectGolden(const std::string& name, const TdibCanvas& c) {
    const std::string diff = testing::compareWithGolden(name, c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST(DibMetafile, RecordedPicturePlaysAsDrawnDirectly) {
    TdibCanvas direct(sceneWidth, sceneHeight);
    drawScene(*direct.dib.memoryDC);

    TMetafile mf;
    record(mf, sceneWidth, sceneHeight, drawScene);
    const TcoRect all{0, double(sceneHeight), double(sceneWidth), 0, true};
    // The player draws what the context draws.
    TdibCanvas whole(sceneWidth, sceneHeight);
    whole.dib.drawMetafile(mf, all, false);
    EXPECT_TRUE(whole.dib.lastMetafileOk());
    EXPECT_LE(worstChannel(direct.picture(), whole.picture()), 2);
    for (Tcolor32 c : whole.picture().pixels) ASSERT_EQ(c >> 24, 255u);

    // The canvas's own renderer smooths strokes its own way, on the same geometry.
    TdibCanvas enumerated(sceneWidth, sceneHeight);
    enumerated.dib.drawMetafile(mf, all, true);
    EXPECT_TRUE(enumerated.dib.lastMetafileOk());
    EXPECT_EQ(differencesOffEdges(direct.picture(), enumerated.picture(), 24), 0);
    expectGolden("metafile_scene", enumerated);
    // The canvas keeps its own mapping.
    EXPECT_TRUE(enumerated.dib.transform->isIdentity());
}

TEST(DibMetafile, RotatedCanvasPlaysThroughTheWorldTransform) {
    TMetafile mf;
    record(mf, sceneWidth, sceneHeight, drawScene);
    TdibCanvas c(240, 240);
    c.dib.transform->rotateAt(120, 120, 0.5);
    c.dib.startDirtyTracking();
    c.dib.drawMetafile(mf, TcoRect{36, 188, 204, 53, true}, true);
    EXPECT_TRUE(c.dib.lastMetafileOk());
    expectGolden("metafile_rotated", c);
    // The dirty rectangle holds the rotated picture's corners.
    TPoint corners[4];
    c.dib.worldRectCornersToDevice(TcoRect{36, 188, 204, 53, true}, corners);
    for (const TPoint& p : corners) {
        EXPECT_GE(p.X, c.dib.dirtyRect.Left);
        EXPECT_LE(p.X, c.dib.dirtyRect.Right);
        EXPECT_GE(p.Y, c.dib.dirtyRect.Top);
        EXPECT_LE(p.Y, c.dib.dirtyRect.Bottom);
    }
    // The whole player draws the same picture.
    TdibCanvas whole(240, 240);
    whole.dib.transform->rotateAt(120, 120, 0.5);
    whole.dib.drawMetafile(mf, TcoRect{36, 188, 204, 53, true}, false);
    EXPECT_EQ(differencesOffEdges(whole.picture(), c.picture(), 24), 0);
}

TEST(DibMetafile, StaysInsideTheClipRectangle) {
    TMetafile mf;
    record(mf, sceneWidth, sceneHeight, drawScene);
    for (bool enumerate : {true, false}) {
        TdibCanvas c(sceneWidth, sceneHeight, 0xFF00FF00);
        c.dib.clipRect = TRect{40, 30, 119, 89};
        c.dib.drawMetafile(mf, TcoRect{0, double(sceneHeight), double(sceneWidth), 0, true}, enumerate);
        for (int32_t y = 0; y < sceneHeight; ++y)
            for (int32_t x = 0; x < sceneWidth; ++x) {
                const bool inside = x >= 40 && x <= 119 && y >= 30 && y <= 89;
                if (!inside) {
                    ASSERT_EQ(c.at(x, y), 0xFF00FF00u) << x << "," << y << (enumerate ? " enumerated" : "");
                }
            }
        EXPECT_NE(c.at(100, 50), 0xFF00FF00u);
    }

    // The metafile's own clip bounds what the canvas redraws, too; a clip it empties shows
    // nothing.
    TMetafile clipped;
    record(clipped, 96, 108, [](DeviceContext& dc) {
        dc.intersectClipRect(20, 30, 60, 70);
        dc.selectPen(Pen{penSolid, 3, 0xFF000000, false});
        dc.selectBrush(Brush{brushSolid, 0xFFFF0000, 0});
        const TPoint all[4] = {{0, 0}, {96, 0}, {96, 108}, {0, 108}};
        dc.polygon(all, 4);
        dc.polyline(all, 4);
        dc.patBlt(0, 50, 96, 2, ropBlackness);
        dc.intersectClipRect(0, 0, 10, 10);
        dc.polygon(all, 4);
    });
    for (bool enumerate : {true, false}) {
        TdibCanvas c(96, 108);
        c.dib.drawMetafile(clipped, TcoRect{0, 108, 96, 0, true}, enumerate);
        for (int32_t y = 0; y < 108; ++y)
            for (int32_t x = 0; x < 96; ++x) {
                const bool inside = x >= 20 && x < 60 && y >= 30 && y < 70;
                ASSERT_EQ(c.at(x, y) != 0xFFFFFFFFu, inside) << x << "," << y << (enumerate ? " enumerated" : "");
            }
    }
}

TEST(DibMetafile, BitmapOnlyPictureIsNotRecognised) {
    TMetafile mf;
    mf.loadFromFile(std::string(TREVIX_TEST_DATA) + "/metafiles/one-picture.emf");
    for (bool enumerate : {true, false}) {
        TdibCanvas c(20, 20);
        c.dib.drawMetafile(mf, TcoRect{0, 20, 20, 0, true}, enumerate);
        EXPECT_EQ(c.dib.lastMetafileOk(), !enumerate);
        // The picture shows either way: red top-left, blue bottom-left.
        EXPECT_EQ(c.at(4, 4), 0xFFFF0000u);
        EXPECT_EQ(c.at(4, 15), 0xFF0000FFu);
    }
    // Something that is no metafile draws nothing and counts as fine.
    TdibCanvas c(20, 20);
    TObject other;
    c.dib.drawMetafile(other, TcoRect{0, 20, 20, 0, true});
    EXPECT_TRUE(c.dib.lastMetafileOk());
}

// The rows of a column, from the top, that are not white.
std::vector<int32_t> inkedRows(const TdibCanvas& c, int32_t x) {
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < c.dib.height; ++y)
        if (c.at(x, y) != 0xFFFFFFFF) rows.push_back(y);
    return rows;
}

TEST(DibMetafile, ThinBarsLandOnWholePixels) {
    TMetafile mf;
    record(mf, 96, 108, [](DeviceContext& dc) {
        dc.selectPen(stockNullPen());
        dc.selectBrush(Brush{brushSolid, 0xFF000000, 0});
        const TPoint bar[4] = {{10, 10}, {80, 10}, {80, 11}, {10, 11}};
        dc.polygon(bar, 4);
        const TPoint upright[4] = {{30, 20}, {31, 20}, {31, 45}, {30, 45}};
        dc.polygon(upright, 4);
        dc.patBlt(10, 50, 70, 1, ropBlackness);
    });
    // Scaled by 1.25: the bar's edges 1.25 pixels apart become one whole row, as does the blit.
    TdibCanvas c(120, 135);
    c.dib.drawMetafile(mf, TcoRect{0, 135, 120, 0, true});
    const std::vector<int32_t> rows = inkedRows(c, 50);
    ASSERT_EQ(rows.size(), 2u);
    for (int32_t y : rows) EXPECT_EQ(c.at(50, y), 0xFF000000u) << y;
    // The upright bar: one whole column.
    int32_t columns = 0;
    for (int32_t x = 0; x < 120; ++x)
        if (c.at(x, 40) != 0xFFFFFFFF) {
            EXPECT_EQ(c.at(x, 40), 0xFF000000u) << x;
            ++columns;
        }
    EXPECT_EQ(columns, 1);
    // The same bar recorded through a y-up window is snapped as well.
    TMetafile up;
    record(up, 96, 108, [](DeviceContext& dc) {
        dc.setMapMode(mmAnisotropic);
        dc.setWindowExt(96, -108);
        dc.setWindowOrg(0, 108);
        dc.setViewportExt(96, 108);
        dc.selectPen(stockNullPen());
        dc.selectBrush(Brush{brushSolid, 0xFF000000, 0});
        const TPoint bar[4] = {{10, 98}, {80, 98}, {80, 97}, {10, 97}};
        dc.polygon(bar, 4);
    });
    TdibCanvas flipped(120, 135);
    flipped.dib.drawMetafile(up, TcoRect{0, 135, 120, 0, true});
    const std::vector<int32_t> upRows = inkedRows(flipped, 50);
    ASSERT_EQ(upRows.size(), 1u);
    EXPECT_EQ(flipped.at(50, upRows[0]), 0xFF000000u);

    // The one-pixel blit at scale 1 is that pixel row, end to end.
    TdibCanvas one(96, 108);
    one.dib.drawMetafile(mf, TcoRect{0, 108, 96, 0, true});
    for (int32_t x = 0; x < 96; ++x) {
        const bool on = x >= 10 && x < 80;
        EXPECT_EQ(one.at(x, 50), on ? 0xFF000000u : 0xFFFFFFFFu) << x;
        EXPECT_EQ(one.at(x, 49), 0xFFFFFFFFu) << x;
        EXPECT_EQ(one.at(x, 51), 0xFFFFFFFFu) << x;
    }
}

TEST(DibMetafile, NearlyEvenTextScalesBecomeEven) {
    TMetafile mf;
    record(mf, 96, 108, [](DeviceContext& dc) {
        selectPlainText(dc, -60);
        dc.textOut(10, 10, 0, nullptr, u"H", 1);
    });
    auto inkHeight = [&](double stretch) {
        TdibCanvas c(96, 130);
        c.dib.drawMetafile(mf, TcoRect{0, 130, 96, 130 - 108 * stretch, true});
        int32_t best = 0;
        for (int32_t x = 0; x < 96; ++x) {
            const std::vector<int32_t> rows = inkedRows(c, x);
            if (!rows.empty()) best = std::max(best, rows.back() - rows.front() + 1);
        }
        return best;
    };
    const int32_t even = inkHeight(1.0);
    ASSERT_GT(even, 30);
    EXPECT_EQ(inkHeight(1.05), even);
    EXPECT_GE(inkHeight(1.10), even + 3);
}

// A damaged copy of a recorded scene with a dashed pen a billion units wide draws at once.
TEST(DibMetafile, DamagedPictureWithAHugePenDrawsAtOnce) {
    TMetafile mf;
    mf.loadFromFile(std::string(TREVIX_TEST_DATA) + "/metafiles/huge-dashed-pen.emf");
    TdibCanvas enumerated(64, 48), whole(64, 48);
    enumerated.dib.drawMetafile(mf, TcoRect{0, 48, 64, 0, true}, true);
    whole.dib.drawMetafile(mf, TcoRect{0, 48, 64, 0, true}, false);
    EXPECT_EQ(enumerated.picture().pixels, whole.picture().pixels);
}

}  // namespace
}  // namespace trevix
