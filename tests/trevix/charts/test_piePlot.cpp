#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "chartsTestSupport.h"
#include "plotRecorder.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxFuncPlots.h"
#include "trevix/charts/vxParamListPlot.h"
#include "trevix/charts/vxPiePlot.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxFile.h"

using namespace trevix;
using namespace trevix::testing;

namespace pietest {

constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A chart whose plot rectangle is 200 x 150 mm, away from the origin, holding one pie over rows
// (x, value).
struct TpieHost {
    TvxChart chart;
    TpiePlot* pie = nullptr;
    TListDataSrc* src = nullptr;

    explicit TpieHost(const std::vector<std::pair<double, double>>& rows) {
        installCharts();
        chart.plotRect = {10000, 40000, 40000, 17500, true};
        src = chart.addListSource();
        for (const auto& [x, v] : rows) src->addPoint(0, x, v);
        src->changed();
        pie = new TpiePlot(&chart, -1);
        pie->setSource(src);
        pie->syncColumns();
        pie->syncSubPlots();
    }
    std::unique_ptr<TplotRecorder> draw() {
        auto d = std::make_unique<TplotRecorder>();
        pie->draw(*d);
        return d;
    }
    TpntLblCfg& labels() { return *pie->subPlotAt(0)->labels; }
};

TEST(PiePlot, SlicesTakeTheirShareCounterClockwiseFromPlusX) {
    struct Tcase {
        const char* name;
        std::vector<std::pair<double, double>> rows;
        std::vector<std::pair<double, double>> wedges;  // start, sweep of every drawn slice
    };
    const std::vector<Tcase> cases = {
        {"1, 1, 2", {{1, 1}, {2, 1}, {3, 2}}, {{0, pi / 2}, {pi / 2, pi / 2}, {pi, pi}}},
        {"a NaN value takes no angle", {{1, 1}, {2, nan}, {3, 1}}, {{0, pi}, {pi, pi}}},
        {"a zero total gives zero sweeps", {{1, 0}, {2, 0}}, {{0, 0}, {0, 0}}},
        {"a NaN x keeps its angle, undrawn", {{nan, 1}, {2, 1}}, {{pi, pi}}},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        TpieHost h(c.rows);
        const auto d = h.draw();
        ASSERT_EQ(d->pies.size(), c.wedges.size());
        for (size_t i = 0; i < c.wedges.size(); ++i) {
            EXPECT_NEAR(d->pies[i].start, c.wedges[i].first, 1e-12);
            EXPECT_NEAR(d->pies[i].sweep, c.wedges[i].second, 1e-12);
        }
    }
}

TEST(PiePlot, RadiusFitsThePlotAndShrinksForAPulledSlice) {
    TpieHost h({{1, 1}, {2, 1}, {3, 2}});
    auto d = h.draw();
    const double whole = h.pie->radius;
    // The fitted pie with its 1 mm border fills the 150 mm height within the bisection's step.
    EXPECT_GT(whole, 11250 - 150 - 2);
    EXPECT_LE(whole, 11250 - 150 + 2);
    EXPECT_DOUBLE_EQ(d->pies[0].rect.right - d->pies[0].rect.left, 2 * whole);

    h.pie->setFaceOffset(0, 0, 1);
    EXPECT_EQ(h.pie->getFaceOffset(0, 0), 1);
    d = h.draw();
    const double pulled = h.pie->radius;
    EXPECT_LT(pulled, whole);
    const TpieSlice& s = h.pie->slices[0];
    const double m = s.middle();
    EXPECT_NEAR(s.center.x - h.pie->center.x, 0.2 * pulled * std::cos(m), 1e-9);
    EXPECT_NEAR(s.center.y - h.pie->center.y, 0.2 * pulled * std::sin(m), 1e-9);
    EXPECT_EQ(h.pie->slices[1].center.x, h.pie->center.x);

    // Removing the last offset removes the override; a fixed radius is taken as it is.
    h.pie->setFaceOffset(0, 0, 0);
    EXPECT_EQ(h.pie->getFaceOffset(0, 0), 0);
    h.pie->fixedRadius = 1e6;
    d = h.draw();
    EXPECT_EQ(h.pie->radius, 1e6);
    EXPECT_EQ(h.pie->getFaceOffsetLimit(0), 0);
    EXPECT_EQ(h.pie->defaultFaceOffsetLimit(0), 2);
}

// The extent of an unrotated label (100 units per character, 100 high, with its margins when it
// has a frame or fill) from its centre along the direction of angle a.
double extentToward(const TpntLblCfg& L, const TpieSlice& s, double a) {
    const double m = L.hasFrameOrFill() ? 1 : 0;
    const double hw = 50.0 * double(s.labelText.size()) + 20 * m, hh = 50 + 10 * m;
    return std::min(hw / std::fabs(std::cos(a)), hh / std::fabs(std::sin(a)));
}

TEST(PiePlot, OutsideLabelsOfNeighbouringSlicesKeepTheirDistance) {
    // Three thin slices near +x whose outside labels would sit on one another.
    TpieHost h({{1, 1}, {2, 1}, {3, 1}, {4, 97}});
    h.pie->setLabelPositionIndex(0, 2);
    TpntLblCfg& L = h.labels();
    L.visible = true;
    ASSERT_EQ(L.position, 1);
    const auto d = h.draw();
    const auto& s = h.pie->slices;
    ASSERT_EQ(s.size(), 4u);
    const double lh = 1.1 * (L.hasFrameOrFill() ? 120 : 100);
    EXPECT_GE(s[1].labelPos.y - s[0].labelPos.y, lh - 1e-9);
    EXPECT_GE(s[2].labelPos.y - s[1].labelPos.y, lh - 1e-9);
    EXPECT_LE(s[2].labelPos.y, h.chart.plotRect.top - 150 - lh / 2 + 1e-9);
    // Outside: the label's nearer edge keeps the label distance from the rim.
    const double m = s[3].middle();
    EXPECT_NEAR(s[3].labelPos.x, s[3].anchor.x + (L.distance + extentToward(L, s[3], m)) * std::cos(m), 1e-6);
    EXPECT_EQ(d->texts.size(), 4u);

    // With two labelled slices nothing is moved.
    TpieHost two({{1, 1}, {2, 99}});
    two.pie->setLabelPositionIndex(0, 2);
    two.labels().visible = true;
    two.draw();
    const TpieSlice& t = two.pie->slices[0];
    EXPECT_NEAR(t.labelPos.y, t.anchor.y + (two.labels().distance + extentToward(two.labels(), t, t.middle())) * std::sin(t.middle()),
                1e-6);
}

TEST(PiePlot, LabelChoicesStreamAndStyle) {
    TpieHost h({{1, 7}, {2, 6}});
    EXPECT_EQ(h.pie->getLabelPositionText(1), ucText(u"Inside"));
    EXPECT_EQ(h.pie->getLabelPositionText(2), ucText(u"Outside"));
    EXPECT_EQ(h.pie->getLabelPositionText(3), ucText(u"Left, Right"));
    h.pie->setLabelPositionIndex(0, 1);
    EXPECT_EQ(h.labels().position, 2);
    h.labels().position = 6;  // centre, which a pie shows inside
    h.pie->normalizeLabelConfig(h.labels(), 0);
    EXPECT_EQ(h.labels().position, 2);
    h.labels().position = 3;  // above: not a pie choice
    h.pie->normalizeLabelConfig(h.labels(), 0);
    EXPECT_EQ(h.labels().position, 1);

    // Varying fill colours take the rows' colours, as wedges and as labels' backs.
    h.src->addPoint(0xFF00FF00, 3, 5);
    h.pie->applyStyleFrom(nullptr);
    EXPECT_TRUE(h.pie->getFillColorsVary(0));
    const auto d = h.draw();
    ASSERT_EQ(d->pies.size(), 3u);
    EXPECT_EQ(d->pies[0].fill, 0xFFC0C0C0u);
    EXPECT_EQ(d->pies[2].fill, 0xFF00FF00u);

    h.pie->fixedRadius = 300;
    h.pie->reservedSingle = 2.5f;
    h.pie->rotateLabels = true;
    const std::string bytes = plotsBytes(*h.chart.plots);
    TvxChart other;
    other.plots->read(*fileOf(bytes));
    auto* copy = dynamic_cast<TpiePlot*>(other.plots->item(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->fixedRadius, 300);
    EXPECT_EQ(copy->reservedSingle, 2.5f);
    EXPECT_TRUE(copy->rotateLabels);
    EXPECT_EQ(plotsBytes(*other.plots), bytes);
}

}  // namespace pietest

namespace pietest {

// A chart record with a pie, the four formula kinds and a parameter-list curve reads back to the
// same bytes; it seeds the chart fuzzer.
TEST(PiePlot, ChartRecordWithTheNewKindsRoundTrips) {
    TpieHost h({{1, 7}, {2, 6}, {3, nan}});
    h.pie->setFaceOffset(0, 1, 2);
    h.pie->fixedRadius = 900;
    auto* y = new TyixPlot(&h.chart, -1);
    y->addFormulaLine(ucText(u"y=sin(x)"));
    y->setDomainLow(0, -0.5);
    new TxyitPlot(&h.chart, -1);
    auto* r = new TriThetaPlot(&h.chart, -1);
    r->addFormulaLine(ucText(u"r=cos(4*theta)"));
    auto* p = new TpolaritPlot(&h.chart, -1);
    p->storedRange = true;
    auto* list = new TparamListPlot(&h.chart, -1);
    list->setSource(h.src);
    list->syncColumns();
    list->syncSubPlots();
    list->curveStyle = TparamListPlot::styleControlPoints;
    auto f = TvxFile::createMemory();
    h.chart.writeChart(*f);
    const std::string bytes = bytesOf(*f);
    TvxChart back;
    auto in = fileOf(bytes);
    back.readChart(*in);
    EXPECT_EQ(in->position(), in->size());
    ASSERT_EQ(back.plots->count(), 6);
    EXPECT_NE(dynamic_cast<TparamListPlot*>(back.plots->item(5)), nullptr);
    auto again = TvxFile::createMemory();
    back.writeChart(*again);
    EXPECT_EQ(bytesOf(*again), bytes);
    if (const char* dir = std::getenv("TREVIX_WRITE_SEEDS")) {
        // The chart-record case of the fuzzer at the program's version, then the record.
        std::ofstream(std::string(dir) + "/chart-pie-formulas-list.bin", std::ios::binary)
            << std::string("\x04\x02", 2) + bytes;
    }
}

}  // namespace pietest
