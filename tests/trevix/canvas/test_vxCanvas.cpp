#include "trevix/canvas/vxCanvas.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <numbers>

#include "recordingCanvas.h"
#include "trevix/canvas/objectHooks.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {
namespace {

using test::TrecordingCanvas;

const TcoRect world{0, 500, 1000, 0, true};  // 1000 x 500 doc units

// A 200 x 100 pixel device showing the world rectangle above: 0.2 pixels per unit.
class CanvasMapping : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(canvas.mapWorldRect(world, 200, 100)); }
    TrecordingCanvas canvas;
};

TEST_F(CanvasMapping, WorldToDeviceFlipsYAndSubtractsTheScroll) {
    EXPECT_EQ(canvas.scaleX, 0.2);
    EXPECT_EQ(canvas.scaleY, 0.2);
    double px = 0, py = 0;
    canvas.worldToDeviceF(250, 400, px, py);
    EXPECT_DOUBLE_EQ(px, 50);
    EXPECT_DOUBLE_EQ(py, 20);

    canvas.scrollX = 3;
    canvas.scrollY = 7;
    canvas.worldToDeviceF(250, 400, px, py);
    EXPECT_DOUBLE_EQ(px, 47);
    EXPECT_DOUBLE_EQ(py, 13);

    // The top of the world lands on -scrollY; higher world points lie higher on the device.
    int32_t ix = 0, iy = 0;
    canvas.worldToDevice(0, 500, ix, iy);
    EXPECT_EQ(iy, -7);
    canvas.worldToDevice(0, 600, ix, iy);
    EXPECT_LT(iy, -7);

    // Halves round up before the scroll is subtracted: 2.5 -> 3, -2.5 -> -2.
    struct Case {
        double x, y;
        int32_t px, py;
    };
    const Case cases[] = {{12.5, 487.5, 3 - 3, 3 - 7}, {-12.5, 512.5, -2 - 3, -2 - 7}, {12.4, 487.6, 2 - 3, 2 - 7}};
    for (const Case& c : cases) {
        canvas.worldToDevice(c.x, c.y, ix, iy);
        EXPECT_EQ(ix, c.px) << c.x;
        EXPECT_EQ(iy, c.py) << c.y;
    }
}

TEST_F(CanvasMapping, DeviceToWorldInvertsTheMapping) {
    canvas.scrollX = -4;
    canvas.scrollY = 9;
    for (const TcoP p : {TcoP{250, 400}, TcoP{0, 0}, TcoP{-35, 612.5}}) {
        int32_t ix = 0, iy = 0;
        canvas.worldToDevice(p.x, p.y, ix, iy);
        double x = 0, y = 0;
        canvas.deviceToWorld(ix, iy, x, y);
        EXPECT_NEAR(x, p.x, 2.5);  // within one pixel of 5 units
        EXPECT_NEAR(y, p.y, 2.5);
    }
    double x = 0, y = 0;
    canvas.deviceToWorld(54, 11, x, y);
    EXPECT_DOUBLE_EQ(x, 250);
    EXPECT_DOUBLE_EQ(y, 400);
    EXPECT_DOUBLE_EQ(canvas.deviceLenToWorld(3), 15);

    // The visible rectangle in world coordinates: exact, and one pixel more to the right and below.
    canvas.scrollX = canvas.scrollY = 0;
    TcoRect visible, exact;
    canvas.getVisibleWorldRect(visible);
    canvas.getVisibleWorldRectExact(exact);
    EXPECT_DOUBLE_EQ(visible.right, 1000);
    EXPECT_DOUBLE_EQ(visible.bottom, 0);
    EXPECT_DOUBLE_EQ(exact.right, 995);
    EXPECT_DOUBLE_EQ(exact.bottom, 5);
    EXPECT_EQ(exact.left, 0);
    EXPECT_EQ(exact.top, 500);
}

TEST_F(CanvasMapping, DeviceTransformAgreesWithTheMapping) {
    // A world window not starting at x = 0 and a scroll offset.
    ASSERT_TRUE(canvas.mapWorldRect(TcoRect{100, 300, 600, -200, true}, 250, 250));
    canvas.scrollX = 5;
    canvas.scrollY = -3;
    T2AT at;
    at.push();
    canvas.getDeviceAT(at);
    EXPECT_EQ(at.saveStack.count(), 1);  // the save stack is left alone
    for (const TcoP p : {TcoP{100, 300}, TcoP{250, 0}, TcoP{-40, 77}}) {
        double ax = 0, ay = 0, px = 0, py = 0;
        at.transformXY(p.x, p.y, ax, ay);
        canvas.worldToDeviceF(p.x, p.y, px, py);
        EXPECT_NEAR(ax, px, 1e-9);
        EXPECT_NEAR(ay, py, 1e-9);
    }
    // Its inverse takes device points back to the world.
    canvas.applyInverseDeviceAT();
    double x = 0, y = 0;
    canvas.transform->transformXY(-5, 3, x, y);
    EXPECT_NEAR(x, 100, 1e-9);
    EXPECT_NEAR(y, 300, 1e-9);
}

TEST_F(CanvasMapping, LocalTransformComesFirst) {
    canvas.transform->translate(10, 20);
    canvas.transform->scale(2, 2);
    double px = 0, py = 0;
    canvas.worldToDeviceF(5, 5, px, py);  // world (20, 30)
    EXPECT_DOUBLE_EQ(px, 4);
    EXPECT_DOUBLE_EQ(py, 94);
    EXPECT_DOUBLE_EQ(canvas.worldLenToDeviceF(10), 4);
    EXPECT_EQ(canvas.worldLenToDevice(6.25), 3);  // 2.5 rounds up
    EXPECT_DOUBLE_EQ(canvas.pixelsPerUnit(), 0.4);
    EXPECT_DOUBLE_EQ(canvas.deviceLenToLocal(1), 2.5);
    double x = 0, y = 0;
    canvas.deviceToLocal(4, 94, x, y);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);

    // Unequal scales: lengths take the mean, the max or each axis.
    canvas.transform->scale(1, 3);  // now 2 and 6
    EXPECT_DOUBLE_EQ(canvas.worldLenToDeviceF(1), 0.8);
    EXPECT_DOUBLE_EQ(canvas.worldLenMaxToDeviceF(1), 1.2);
    double lx = 0, ly = 0;
    canvas.deviceLenToLocalXY(1, lx, ly);
    EXPECT_DOUBLE_EQ(lx, 2.5);
    EXPECT_NEAR(ly, 5.0 / 6, 1e-12);
    EXPECT_DOUBLE_EQ(canvas.addDeviceLenToLocal(10, -2), 5);

    canvas.resetState();
    EXPECT_TRUE(canvas.transform->isIdentity());
}

// A polyline's device points are each point's own, bit for bit: through the plain mapping, a
// scroll, and a rotated and scaled local transform; signed zeros, infinities and NaNs included.
TEST_F(CanvasMapping, PolylinePointsMapAsEachPointAlone) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const TcoPointArray points{{250, 400}, {-0.0, -0.0}, {0.1, 1e-300}, {1e300, -3.7}, {inf, 2}, {5, -inf}, {nan, 1}, {123.456, 789.012}};
    for (int32_t setUp = 0; setUp < 3; ++setUp) {
        if (setUp == 1) canvas.scrollX = 3, canvas.scrollY = -7;
        if (setUp == 2) {
            canvas.transform->translate(10.5, -20.25);
            canvas.transform->rotate(0.3);
            canvas.transform->scale(2.5, 0.75);
        }
        const TcoPointArray device = canvas.worldPointsToDeviceF(points);
        ASSERT_EQ(device.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            double x = 0, y = 0;
            canvas.worldToDeviceF(points[i].x, points[i].y, x, y);
            EXPECT_EQ(std::bit_cast<uint64_t>(device[i].x), std::bit_cast<uint64_t>(x)) << setUp << ", point " << i;
            EXPECT_EQ(std::bit_cast<uint64_t>(device[i].y), std::bit_cast<uint64_t>(y)) << setUp << ", point " << i;
        }
    }
}

// An object at (100, 0) drawn at twice its size.
class TdoubledObject : public TdimBase {
public:
    void u_localize_AT(T2AT& at, const TlocalizePurpose& purpose) override {
        purposeSeen = purpose.code;
        at.translate(100, 0);
        at.scale(2, 2);
    }
    int32_t purposeSeen = 0;
};

TEST_F(CanvasMapping, ObjectsPushTheirLocalTransform) {
    TdoubledObject obj;
    canvas.localizeAT(&obj, 455);
    EXPECT_EQ(obj.purposeSeen, 455);
    double px = 0, py = 0;
    canvas.worldToDeviceF(10, 0, px, py);  // world (120, 0)
    EXPECT_DOUBLE_EQ(px, 24);
    EXPECT_DOUBLE_EQ(py, 100);
    TObject other;  // adds nothing
    canvas.localizeATFor(&other, 452);
    canvas.worldToDeviceF(10, 0, px, py);
    EXPECT_DOUBLE_EQ(px, 24);
    canvas.restoreAT();
    canvas.restoreAT();
    EXPECT_TRUE(canvas.transform->isIdentity());
}

TEST_F(CanvasMapping, RefusedDeviceSizeKeepsTheOldScales) {
    canvas.refuseSize = true;
    EXPECT_FALSE(canvas.mapWorldRect(TcoRect{50, 100, 150, 0, true}, 400, 400));
    EXPECT_EQ(canvas.deviceWidth, 200);
    EXPECT_EQ(canvas.scaleX, 0.2);
    EXPECT_EQ(canvas.worldLeft, 50);  // the window is stored first

    canvas.refuseSize = false;
    EXPECT_TRUE(canvas.mapWorldRect(world, 0, -5));
    EXPECT_EQ(canvas.deviceWidth, 1);
    EXPECT_EQ(canvas.deviceHeight, 1);
}

TEST_F(CanvasMapping, ZoomAgainstTheNominalScreenSize) {
    // At 96 pixels per inch a screen pixel is 3810 / 96 = 39.6875 units.
    EXPECT_EQ(canvas.nominalWidthPx(), 25);  // 25.2
    EXPECT_EQ(canvas.nominalHeightPx(), 13);  // 12.6
    EXPECT_DOUBLE_EQ(canvas.zoom(), 8);
    ASSERT_TRUE(canvas.mapWorldRectAtZoom(TcoRect{0, 250, 500, 0, true}, 2));
    EXPECT_EQ(canvas.deviceWidth, 26);  // 12.6 -> 13, times 2
    EXPECT_EQ(canvas.deviceHeight, 12);  // 6.3 -> 6, times 2
    ASSERT_TRUE(canvas.mapWorldRectAtZoom(world, 1e-6));
    EXPECT_EQ(canvas.deviceWidth, 1);
    EXPECT_DOUBLE_EQ(TvxCanvas::percentToFactor(150), 1.5);
}

TEST(CanvasRects, EnsureMinPixelSize) {
    struct Case {
        TRect in;
        int32_t n;
        TRect out;
    };
    const Case cases[] = {
        {{0, 0, 9, 9}, 1, {0, 0, 9, 9}},
        {{5, 5, 3, 3}, 1, {4, 4, 4, 4}},  // inverted: one pixel
        {{0, 0, 1, 1}, 5, {-1, -1, 3, 3}},
        {{0, 10, 0, 10}, 4, {-1, 9, 2, 12}},
    };
    for (const Case& c : cases) {
        TRect r = c.in;
        TvxCanvas::ensureMinPixelSize(r, c.n);
        EXPECT_EQ(r.Left, c.out.Left);
        EXPECT_EQ(r.Top, c.out.Top);
        EXPECT_EQ(r.Right, c.out.Right);
        EXPECT_EQ(r.Bottom, c.out.Bottom);
    }
}

TEST_F(CanvasMapping, RectanglesToPixels) {
    const TcoRect r{100, 400, 200, 300, true};
    const TRect d = canvas.worldRectToDevice(r);
    EXPECT_EQ(d.Left, 20);
    EXPECT_EQ(d.Top, 20);
    EXPECT_EQ(d.Right, 40);
    EXPECT_EQ(d.Bottom, 40);
    const TRect p = canvas.worldRectToPixels(r, 1);
    EXPECT_EQ(p.Right, 39);
    EXPECT_EQ(p.Bottom, 39);
    EXPECT_TRUE(canvas.mapsToAxisRect(r));
    canvas.transform->rotate(0.3);
    EXPECT_FALSE(canvas.mapsToAxisRect(r));
    const TRect b = canvas.worldRectBoundsToDevice(r);
    EXPECT_LT(b.Left, b.Right);
    EXPECT_LT(b.Top, b.Bottom);

    canvas.transform->reset();
    const auto f = canvas.worldPointsToPixelCentres({{250, 400}});
    EXPECT_FLOAT_EQ(f[0].x, 50.5f);
    EXPECT_FLOAT_EQ(f[0].y, 20.5f);
    const auto i = canvas.worldPointsToDevice({{250, 400}, {12.5, 500}});
    EXPECT_EQ(i[1].X, 3);
}

TEST_F(CanvasMapping, SnappingPutsCornersOnPixelEdgesOrCentres) {
    const TcoRect r{1, 499, 13, 451, true};  // device 0.2 .. 2.6, 0.2 .. 9.8
    for (const double offset : {0.0, 0.5}) {
        TcoRect s;
        canvas.snapRectToPixels(r, s, offset);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        canvas.worldToDeviceF(s.left, s.top, x1, y1);
        canvas.worldToDeviceF(s.right, s.bottom, x2, y2);
        EXPECT_NEAR(x1, 0 - offset, 1e-9);
        EXPECT_NEAR(y1, 0 - offset, 1e-9);
        EXPECT_NEAR(x2, 3 - offset, 1e-9);
        EXPECT_NEAR(y2, 10 - offset, 1e-9);
    }
    canvas.transform->rotate(std::numbers::pi / 6);
    TcoRect s;
    canvas.snapRectToPixelCentres(r, s);
    EXPECT_EQ(s.left, r.left);
    EXPECT_EQ(s.bottom, r.bottom);
}

TEST_F(CanvasMapping, ClipsNestThroughTheCallers) {
    TRect outer, inner;
    canvas.pushClip(TcoRect{100, 400, 200, 300, true}, outer);
    EXPECT_EQ(canvas.clipRect.Left, 20);
    EXPECT_EQ(canvas.clipRect.Bottom, 39);
    canvas.pushClip(TcoRect{5000, 400, 6000, 300, true}, inner);  // wholly outside
    EXPECT_EQ(canvas.clipRect.Left, 0);
    EXPECT_EQ(canvas.clipRect.Right, -1);
    EXPECT_EQ(canvas.clipRect.Bottom, -1);
    canvas.popClip(inner);
    EXPECT_EQ(canvas.clipRect.Left, 20);
    canvas.popClip(outer);
    EXPECT_EQ(canvas.clipRect.Right, 199);

    TcoRect clipWorld;
    canvas.getClipWorldRect(clipWorld);
    EXPECT_DOUBLE_EQ(clipWorld.right, 1000);
    EXPECT_TRUE(canvas.clipMayTouch(TcoRect{900, 100, 1200, -50, true}));
    EXPECT_FALSE(canvas.clipMayTouch(TcoRect{-900, 100, -100, -50, true}));  // all left
    EXPECT_FALSE(canvas.clipMayTouch(TcoRect{100, 900, 200, 800, true}));  // all above
}

// The world is 1000 x 500 units on 200 x 100 pixels. Items drawn mirrored, scaled or turned are
// asked about where they land on the device, not where their own rectangle lies.
TEST_F(CanvasMapping, ClipMayTouchItemsWhereTheyLandOnTheDevice) {
    struct Tcase {
        double sx, sy, angle;
        TcoRect rect;
        bool touches;
    };
    const Tcase cases[] = {
        {1, 1, 0, {990, 10, 1100, -10, true}, true},  // the right column, 198 .. 220
        {1, 1, 0, {1005, 10, 1100, -10, true}, false},  // from column 201
        {1, 1, 0, {100, 560, 200, 503, true}, false},  // above the top row
        {-1, 1, 0, {-1200, 100, -900, 50, true}, true},  // mirrored onto columns 180 .. 240
        {-1, 1, 0, {100, 100, 900, 50, true}, false},  // mirrored left of column 0
        {1, -1, 0, {100, -100, 200, -50, true}, true},  // flipped onto rows 80 .. 90
        {1, -1, 0, {100, 100, 200, 50, true}, false},  // flipped below the last row
        {2, 2, 0, {450, 10, 600, -10, true}, true},  // doubled onto columns 180 .. 240
        {2, 2, 0, {520, 10, 600, -10, true}, false},
        {1, 1, M_PI / 2, {10, -100, 100, -200, true}, true},  // turned a quarter onto x 100 .. 200
        {1, 1, M_PI / 2, {10, 100, 100, 20, true}, false},  // turned onto negative x
    };
    for (const Tcase& c : cases) {
        canvas.resetState();
        canvas.transform->scale(c.sx, c.sy);
        canvas.transform->rotate(c.angle);
        EXPECT_EQ(canvas.clipMayTouch(c.rect), c.touches)
            << c.sx << " " << c.sy << " " << c.angle << " " << c.rect.left << "," << c.rect.top;
    }
}

// A box whose edge comes near a side of the clip touches it exactly when the edge's rounded
// pixel does, also where the edge falls within a pixel of the side, scrolled or far out.
TEST_F(CanvasMapping, ClipMayTouchFollowsTheRoundedEdgeNearEachSide) {
    for (const int32_t scroll : {0, 3}) {
        canvas.resetState();
        canvas.scrollX = canvas.scrollY = scroll;
        auto pixel = [&](double x, double y) {
            TPoint p;
            canvas.worldToDevice(x, y, p.X, p.Y);
            return p;
        };
        const TRect& clip = canvas.clipRect;
        // Each edge swept in a twentieth of a pixel across the side, the box 50 units deep.
        for (double at = -15; at <= 15; at += 0.25) {
            const double right = 1000 + at, left = at, top = 500 + at, bottom = at;
            const TcoRect past[] = {
                {right, 300, right + 50, 200, true},  // beyond the right side
                {left - 50, 300, left, 200, true},  // before the left side
                {400, top + 50, 500, top, true},  // above the top
                {400, bottom, 500, bottom - 50, true},  // below the bottom
            };
            const bool touches[] = {pixel(right, 0).X <= clip.Right, pixel(left, 0).X >= clip.Left,
                                    pixel(0, top).Y >= clip.Top, pixel(0, bottom).Y <= clip.Bottom};
            for (int side = 0; side < 4; ++side)
                EXPECT_EQ(canvas.clipMayTouch(past[side]), touches[side]) << scroll << ' ' << at << ' ' << side;
        }
        EXPECT_FALSE(canvas.clipMayTouch(TcoRect{1e15, 300, 2e15, 200, true}));
    }
}

TEST_F(CanvasMapping, KeptPixelLengthFollowsTheZoom) {
    canvas.setReferenceLength(100);
    EXPECT_DOUBLE_EQ(canvas.referenceDeviceLength, 20);
    ASSERT_TRUE(canvas.mapWorldRect(world, 400, 200));
    EXPECT_DOUBLE_EQ(canvas.keptPixelLength(), 50);
}

}  // namespace
}  // namespace trevix
