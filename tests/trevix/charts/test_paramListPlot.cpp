#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "plotRecorder.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxParamListPlot.h"
#include "trevix/charts/vxSubPlot.h"

using namespace trevix;
using namespace trevix::testing;

namespace listtest {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A chart over [0, 10] x [0, 10] with data mapped one to one onto the world, holding one
// parameter-list plot over the given points.
struct TlistHost {
    TvxChart chart;
    TparamListPlot* plot = nullptr;

    TlistHost(const std::vector<TcoP>& points, uint32_t style) {
        installCharts();
        chart.range2D = {0, 0, 10, 10};
        chart.scale = {1, 1};
        chart.offset = {0, 0};
        TListDataSrc* src = chart.addListSource();
        for (const TcoP& p : points) src->addPoint(0, p.x, p.y);
        src->changed();
        plot = new TparamListPlot(&chart, -1);
        plot->setSource(src);
        plot->syncColumns();
        plot->syncSubPlots();
        plot->subPlotAt(0)->fill()->setNone();
        plot->curveStyle = style;
    }
};

const std::vector<TcoP> six{{1, 1}, {2, 3}, {4, 4}, {5, 2}, {7, 3}, {8, 6}};

TEST(ParamListPlot, ControlPointsBecomeBezierPathsDrawnWhole) {
    struct Tcase {
        const char* name;
        std::vector<TcoP> points;
        uint32_t style;
        int32_t segments;  // -1: no curve
    };
    const std::vector<TcoP> four(six.begin(), six.begin() + 4);
    const std::vector<TcoP> three(six.begin(), six.begin() + 3);
    const std::vector<Tcase> cases = {
        {"3 points, control points", three, TparamListPlot::styleControlPoints, -1},
        {"3 points, B-spline", three, TparamListPlot::styleBSpline, -1},
        {"4 points, control points", four, TparamListPlot::styleControlPoints, 1},
        {"4 points, B-spline", four, TparamListPlot::styleBSpline, 1},
        {"6 points, control points", six, TparamListPlot::styleControlPoints, 1},
        {"6 points, B-spline", six, TparamListPlot::styleBSpline, 3},
        {"another style code", six, 0x02030001, -1},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        TlistHost h(c.points, c.style);
        TplotRecorder d;
        h.plot->draw(d);
        EXPECT_TRUE(d.polylines.empty());
        if (c.segments < 0) {
            EXPECT_TRUE(d.areas.empty());
            continue;
        }
        ASSERT_EQ(d.areas.size(), 1u);
        EXPECT_EQ(d.areas[0].size(), size_t(3 * c.segments + 1));
        EXPECT_EQ(d.areas[0].front().x, c.points.front().x);
    }

    // With exactly 4 points both styles give the list points as the one segment.
    TlistHost a(std::vector<TcoP>(six.begin(), six.begin() + 4), TparamListPlot::styleBSpline);
    TplotRecorder d;
    a.plot->draw(d);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(d.areas[0][i].y, six[i].y);

    // The B-spline keeps its end points and end tangents; inner anchors sit between their legs.
    TlistHost b(six, TparamListPlot::styleBSpline);
    b.plot->draw(d);
    const TcoPointArray& bz = b.plot->bezierPoints;
    ASSERT_EQ(bz.size(), 10u);
    EXPECT_EQ(bz[1].x, 2);
    EXPECT_EQ(bz[8].x, 7);
    EXPECT_DOUBLE_EQ(bz[2].x, (2 + 4) / 2.0);
    EXPECT_DOUBLE_EQ(bz[4].x, 4 * 2 / 3.0 + 5 / 3.0);
    EXPECT_DOUBLE_EQ(bz[3].x, (bz[2].x + bz[4].x) / 2);
}

TEST(ParamListPlot, NaNRowsAreDroppedAndFarSegmentsLeftOut) {
    std::vector<TcoP> pts = six;
    pts.insert(pts.begin() + 2, TcoP{nan, 5});
    TlistHost h(pts, TparamListPlot::styleControlPoints);
    TplotRecorder d;
    h.plot->draw(d);
    ASSERT_EQ(d.areas.size(), 1u) << "the curve runs on over the NaN row";
    EXPECT_EQ(d.areas[0][2].x, 4);

    // Three segments; the middle one lies wholly below the view.
    const std::vector<TcoP> far{{1, 1}, {2, 2}, {3, 2}, {4, -5}, {5, -6}, {6, -6}, {7, -5}, {8, 2}, {9, 3}, {9, 1}};
    TlistHost g(far, TparamListPlot::styleControlPoints);
    g.chart.range2D = {0, 0, 10, 10};
    TplotRecorder e;
    g.plot->draw(e);
    ASSERT_EQ(e.areas.size(), 1u);
    const TcoPointArray& c = e.areas[0];
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[4].x, 4);  // the last drawn point again
    EXPECT_EQ(c[5].x, 7);  // then the next kept segment's start twice
    EXPECT_EQ(c[6].x, 7);
    EXPECT_EQ(c[9].x, 9);

    // With a fill, a segment above the view whose points lie in its x range is kept.
    const std::vector<TcoP> above{{1, 20}, {2, 30}, {3, 30}, {4, 20}};
    TlistHost f(above, TparamListPlot::styleControlPoints);
    f.plot->subPlotAt(0)->fill()->setColor(0xFF00FF00);
    TplotRecorder ff;
    f.plot->draw(ff);
    ASSERT_EQ(ff.areas.size(), 1u);
    EXPECT_EQ(ff.areas[0].size(), 4u);
    f.plot->subPlotAt(0)->fill()->setNone();
    TplotRecorder nf;
    f.plot->draw(nf);
    ASSERT_EQ(nf.areas.size(), 1u);
    EXPECT_TRUE(nf.areas[0].empty());
}

TEST(ParamListPlot, LogAxesAndNonUniformDrawersSampleTheCurve) {
    TlistHost h(six, TparamListPlot::styleBSpline);
    TplotRecorder nonUniform;
    nonUniform.uniform = false;
    nonUniform.ppu = 100;
    h.plot->draw(nonUniform);
    EXPECT_TRUE(nonUniform.areas.empty());
    ASSERT_FALSE(nonUniform.polylines.empty());
    const TcoPointArray& l = nonUniform.polylines.front();
    EXPECT_NEAR(l.front().x, 1, 1e-6);
    EXPECT_NEAR(nonUniform.polylines.back().back().x, 8, 1e-3) << "the curve reaches its end";

    TlistHost g(six, TparamListPlot::styleBSpline);
    TchAxis* y = g.plot->yAxis();
    ASSERT_NE(y, nullptr);
    y->setLog10Scale();
    TplotRecorder logs;
    g.plot->draw(logs);
    EXPECT_TRUE(logs.areas.empty());

    // A configuration from a kind whose style is below 8 gives the B-spline style.
    TlistHost c(six, 0x00000002);
    TdiffPlotCfg cfg;
    c.plot->applyCfg(cfg);
    EXPECT_EQ(c.plot->curveStyle, TparamListPlot::styleBSpline);
}

}  // namespace listtest
