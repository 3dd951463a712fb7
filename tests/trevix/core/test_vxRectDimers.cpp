#include "trevix/canvas/dibCanvas.h"
#include "trevix/canvas/recordingCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/geometry/vxCanvasBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace trevix {

namespace {

// A canvas whose zoom is z: its world width is 3810 units (96 pixels at zoom 1).
void setZoom(test::TrecordingCanvas& c, double z) {
    c.worldWidth = 3810;
    c.deviceWidth = static_cast<int32_t>(std::lround(96 * z));
}

TSL& pointer(TSL& s, double x, double y) {
    s.world = TcoP{x, y};
    s.kind = TSL::noKind;
    s.hitCode = TSL::noHit;
    return s;
}

}  // namespace

TEST(TrectDimer, HotZones) {
    const TcoRect square{0, 100, 100, 0, true};
    TrectDimer corner(square, dimBottomRight);
    const TcoRect z = corner.hotZone();
    EXPECT_EQ(z.left, -50 + 100 - 100);
    EXPECT_EQ(z.right, 250);
    EXPECT_EQ(z.top, 150);
    EXPECT_EQ(z.bottom, -150);

    // 200 high: the shortening is half the height, so the edge's zone has no length left.
    TrectDimer edge(TcoRect{0, 200, 1000, 0, true}, false, dimLeft);
    const TcoRect e = edge.hotZone();
    EXPECT_EQ(e.top, 100);
    EXPECT_EQ(e.bottom, 100);
    EXPECT_EQ(e.left, -150);
    TrectDimer full(TcoRect{0, 200, 1000, 0, true}, true, dimTop);
    const TcoRect f = full.hotZone();
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.right, 1000);
    EXPECT_EQ(f.top, 350);
}

TEST(TrectDimers, KindsMakeTheirHandlesCornersFirst) {
    const TcoRect r{0, 100, 100, 0, true};
    struct Case {
        uint8_t kind;
        std::string codes;
    } cases[] = {{1, "45670123"}, {2, "45670123"}, {3, "4567"}, {4, "01"}, {5, "23"}, {0, ""}, {6, ""}};
    for (const Case& k : cases) {
        TrectDimers set(r, k.kind);
        std::string codes;
        for (int32_t i = 0; i < set.count(); ++i) codes += static_cast<char>('0' + set.dimer(i)->code);
        EXPECT_EQ(codes, k.codes) << int(k.kind);
        if (k.kind >= 4 && k.kind <= 5) {
            EXPECT_TRUE(set.dimer(0)->fullEdge);
        }
        TSL s(nullptr);
        EXPECT_EQ(set.hitTest(pointer(s, 0, 0)), !k.codes.empty());
    }
}

// Every handle of a kind-1 set at its centre, on the border of its zone and just outside it;
// unit 50 without a canvas: corner squares of 300, edge strips of 300 shortened by 540.
TEST(TrectDimers, HitTestOfEveryHandle) {
    TrectDimers set(TcoRect{0, 2000, 3000, 0, true}, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y;
        int32_t code;  // -1: no handle
    } cases[] = {
        {0, 2000, 4},           {3000, 2000, 5},      {0, 0, 6},        {3000, 0, 7},
        {0, 1000, 0},           {3000, 1000, 1},      {1500, 2000, 2},  {1500, 0, 3},
        {150, 2150, 4},         {3150, -150, 7},      {-150, 540, 0},   {2460, 150, 3},
        {-150.001, 2000, -1},   {3000, 2150.001, -1}, {0, 1700, -1},    {150.001, 1000, -1},
        {2460.001, -150.0, -1}, {2460, -150.001, -1}, {1500, 1000, -1}, {nan, 2000, -1},
        {0, nan, -1},
    };
    for (const Case& k : cases) {
        TSL s(nullptr);
        const bool hit = set.hitTest(pointer(s, k.x, k.y));
        EXPECT_EQ(hit, k.code >= 0) << k.x << ", " << k.y;
        EXPECT_EQ(s.kind, hit ? signalKindDimmer : TSL::noKind);
        if (hit) {
            EXPECT_EQ(s.hitCode, k.code) << k.x << ", " << k.y;
        }
    }
}

TEST(TrectDimers, HandleSizeFollowsTheZoomAndTheRectangle) {
    test::TrecordingCanvas canvas;
    TcurrentCanvasScope scope(&canvas);
    TrectDimers set(TcoRect{0, 2000, 3000, 0, true}, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double zoom, size;
    } cases[] = {{4, 25}, {3, 35}, {2, 45}, {1.5, 50}, {1.0, 50}, {0.5, 50}, {0.4, 65}, {nan, 50}};
    for (const Case& k : cases) {
        canvas.worldWidth = 3810;
        canvas.deviceWidth = std::isnan(k.zoom) ? 0 : static_cast<int32_t>(std::lround(96 * k.zoom));
        if (std::isnan(k.zoom)) canvas.worldWidth = 0;  // 0 / 0
        EXPECT_DOUBLE_EQ(set.zoomedHandleSize(), k.size) << k.zoom;
    }
    // A hit test after a zoom change uses the new size for every handle.
    setZoom(canvas, 4);
    TSL s(nullptr);
    EXPECT_FALSE(set.hitTest(pointer(s, 0, 2100)));  // inside at size 50, outside at 25
    EXPECT_TRUE(set.hitTest(pointer(s, 0, 2070)));
    for (int32_t i = 0; i < set.count(); ++i) EXPECT_EQ(set.dimer(i)->unit, 25);

    set.setRect(TcoRect{10, 20, 30, 0, true});
    for (int32_t i = 0; i < set.count(); ++i) EXPECT_EQ(set.dimer(i)->rect.right, 30);
}

TEST(TrectDimers, DrawsCornerMarksAndClearedEdges) {
    test::TrecordingCanvas canvas;
    setZoom(canvas, 1);
    TcurrentCanvasScope scope(&canvas);
    TrectDimers set(TcoRect{0, 2000, 100, 0, true}, 1);
    set.draw();
    // pen, four corner marks, pen, the left and right edges, the top and bottom edges
    ASSERT_EQ(canvas.calls.size(), 8u);
    EXPECT_EQ(canvas.calls[0].r, 60);
    const TcoRect tl = canvas.calls[1].rect;
    EXPECT_EQ(tl.right - tl.left, 50);
    EXPECT_EQ(tl.top - tl.bottom, 540);
    const TcoRect sides = canvas.calls[6].rect;
    EXPECT_EQ(sides.top, 2000 - 540);
    EXPECT_EQ(sides.bottom, 540);
    const TcoRect ends = canvas.calls[7].rect;
    EXPECT_EQ(ends.left, 50);
    EXPECT_EQ(ends.right, 50);

    canvas.calls.clear();
    setZoom(canvas, 4);
    TrectDimers arcs(TcoRect{0, 2000, 3000, 0, true}, 3);
    arcs.draw();
    ASSERT_EQ(canvas.calls.size(), 5u);
    EXPECT_EQ(canvas.calls[0].r, 25);
    EXPECT_EQ(canvas.calls[4].rect.right - canvas.calls[4].rect.left, 150);
}

// The five styles as they show on a DIB canvas at zoom 3.
TEST(TrectDimers, GoldenStyles) {
    for (uint8_t kind = 1; kind <= 5; ++kind) {
        testing::TdibCanvas c(1, 1);
        c.dib.mapWorldRectAtZoom(TcoRect{0, 2540, 3810, 0, true}, 3);
        c.dib.clear(0xFFFFFFFF);
        TcurrentCanvasScope scope(&c.dib);
        TrectDimers set(TcoRect{600, 2000, 3200, 500, true}, kind);
        if (kind == 2) set.frameColour = TrectDimers::greyedFrameColour;
        set.draw();
        const std::string diff = testing::compareWithGolden("rectDimers" + std::to_string(kind), c.picture(), 2);
        EXPECT_TRUE(diff.empty()) << diff;
    }
}

namespace {

class TsymWindow : public TfrontSymWindow {
public:
    test::TrecordingCanvas main, spare, overlay, other;
    TvxCanvas* current = &main;
    std::vector<TvxCanvas*> currents;
    TvxCanvas* currentCanvas() override { return current; }
    void setCurrentCanvas(TvxCanvas* c) override {
        current = c;
        currents.push_back(c);
    }
    TvxCanvas* mainScreenCanvas() override { return &main; }
    TvxCanvas* spareScreenCanvas() override { return &spare; }
    TvxCanvas* overlayCanvas() override { return &overlay; }
};

class TshownSym : public TfrontSym {
public:
    TfrontSymWindow* window = nullptr;
    TfrontSymWindow* view() const override { return window; }
};

}  // namespace

TEST(TfrontSym, ShrinksWithTheZoom) {
    test::TrecordingCanvas canvas;
    struct Case {
        double zoom, size;
    } cases[] = {{10, 20}, {8, 40}, {6, 60}, {4, 80}, {2.5, 140}, {1.6, 160}, {1.3, 200}, {1, 200}, {0.4, 260}};
    for (const Case& k : cases) {
        TfrontSym sym;
        sym.adjustToZoom();  // no canvas: unchanged
        EXPECT_EQ(sym.size, 200);
        setZoom(canvas, k.zoom);
        TcurrentCanvasScope scope(&canvas);
        sym.adjustToZoom();
        EXPECT_NEAR(sym.size, k.size, 1e-9) << k.zoom;
    }
    TfrontSym sym;
    sym.x = 100;
    sym.y = 50;
    EXPECT_EQ(sym.centreX(), 300);
    EXPECT_EQ(sym.centreY(), -150);
    sym.draw(0xFFFFFFFF, 0xFF000000);  // no window: nothing, no crash
}

TEST(TfrontSym, DrawsOnTheScreenCanvasOrThroughTheOverlay) {
    TsymWindow w;
    TshownSym sym;
    sym.window = &w;
    sym.size = 60;
    sym.draw(0xFFFFFFFF, 0xFF000000);
    ASSERT_EQ(w.main.calls.size(), 3u);  // fill, pen, ring: no copies on the main canvas
    EXPECT_EQ(w.main.calls[1].r, 20);
    EXPECT_EQ(w.main.calls[2].op, "drawRing");

    w.current = &w.other;  // e.g. a buffer canvas: the overlay draws and brings the area over
    sym.draw(0xFFFFFFFF, 0xFF000000);
    ASSERT_EQ(w.overlay.calls.size(), 4u);
    EXPECT_EQ(w.overlay.calls[0].op, "blitCanvas");
    const TcoRect area = w.overlay.calls[0].rect;
    EXPECT_EQ(area.left, -20);
    EXPECT_EQ(area.top, 20);
    EXPECT_EQ(area.right, 140);
    ASSERT_EQ(w.other.calls.size(), 1u);
    EXPECT_EQ(w.other.calls[0].op, "blitCanvas");
    EXPECT_EQ(w.current, &w.other);  // restored
}

}  // namespace trevix
