#include <gtest/gtest.h>

#include <memory>

#include "dibCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxPointList.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

// One canvas with the three shapes of a chart that the drawer builds itself: a bar cut by the
// plot range at its top, lit; a run of a line filled down to its base; a Bezier area filled to its
// base with its curve stroked.
Tpicture drawChartShapes() {
    TdibCanvas c(240, 120);
    TchCanvasDrawer d(c.dib);

    auto pen = TpenStyle::createColorWidth(0xFF000080, 2);
    TfillStyle fill;
    fill.setColor(0xFF60A0E0);
    d.setFill(&fill);
    d.setPen(pen.get());
    TchBarRec bar;
    bar.clipped = true;
    bar.whole = {20, 140, 60, 10, true};
    bar.visible = {20, 100, 60, 10, true};
    bar.color = 0xFF60A0E0;
    auto lit = TfaceStyle::create();
    lit->lighting = TfaceLighting::createForType(1, false);
    if (lit->lighting) lit->lighting->bandWidth = 4;
    bar.lighting = lit.get();
    TcoRect saved;
    d.pushClip({0, 100, 240, 0, true}, saved);
    d.drawBar(bar);
    d.popClip(saved);

    TcoPointArray pts{{80, 30}, {100, 70}, {120, 50}, {140, 90}};
    TchRunRec run = initRun(pts);
    run.fillKind = 1;
    run.base = 10;
    fill.setColor(0xFFE0A040);
    d.setFill(&fill);
    d.setPenColor(0xFF804000);
    d.drawLineRun(run);

    TchAreaRec area;
    area.controls = {{160, 20}, {170, 110}, {210, 0}, {230, 80}};
    area.fillKind = 1;
    area.base = 10;
    fill.setColor(0xFF60C060);
    d.setFill(&fill);
    d.setPenColor(0xFF006000);
    d.drawArea(area);
    return c.picture();
}

TEST(ChartDrawers, GoldenPictureOfABarARunAndAnArea) {
    const std::string diff = compareWithGolden("chartShapes", drawChartShapes(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST(ChartDrawers, OutlinesOfCutBarsStayOpenWhereCut) {
    TcurvePath open, closed;
    barOutline({0, 10, 4, 0, true}, {0, 6, 4, 0, true}, open);
    // One open figure of three sides: down the right edge, along the bottom, up the left edge.
    ASSERT_EQ(open.count(), 4);
    EXPECT_FALSE(open.seg(3)->closesFigure());
    barOutline({0, 10, 4, 0, true}, {0, 10, 4, 0, true}, closed);
    ASSERT_EQ(closed.count(), 1);  // an uncut bar is a closed rectangle
    EXPECT_TRUE(closed.seg(0)->closesFigure());
}

TEST(ChartDrawers, FillUnderABaseLineAddsTheBaseCorners) {
    struct Tcatch : TchCanvasDrawer {
        using TchCanvasDrawer::TchCanvasDrawer;
        TcoPointArray last;
        void fillPolygon(const TcoPointArray& pts, int32_t start, int32_t count) override {
            last.assign(pts.begin() + start, pts.begin() + start + count);
        }
    };
    TdibCanvas c(10, 10);
    Tcatch d(c.dib);
    TcoPointArray pts{{1, 5}, {2, 6}, {3, 4}};
    TchRunRec run = initRun(pts);
    run.fillKind = 1;
    run.base = 0;
    run.hasStart = true;
    run.startPoint = {1, 5};  // equal to the first point: not added twice
    run.hasEnd = true;
    run.endPoint = {4, 4};
    d.fillUnder(run);
    ASSERT_EQ(d.last.size(), 6u);
    EXPECT_EQ(d.last[3].x, 4);
    EXPECT_EQ(d.last[4].x, 4);
    EXPECT_EQ(d.last[4].y, 0);
    EXPECT_EQ(d.last[5].x, 1);
    run.fillKind = 2;
    run.base = -1;
    d.fillUnder(run);
    ASSERT_EQ(d.last.size(), 5u);  // start and end points play no part
    EXPECT_EQ(d.last[3].x, -1);
    EXPECT_EQ(d.last[3].y, 4);
}

TEST(ChartDrawers, ExportSizesStayBetween300And2048Pixels) {
    TdibCanvas c(10, 10);
    TchCanvasDrawer d(c.dib);
    int32_t w, h;
    d.exportSize({0, 100, 200, 0, true}, w, h);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(w, 600);
    d.exportSize({0, 1000, 10000, 0, true}, w, h);
    EXPECT_EQ(w, 2048);
    EXPECT_EQ(h, 205);
}

}  // namespace
