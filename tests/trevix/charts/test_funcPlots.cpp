#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "chartsTestSupport.h"
#include "plotRecorder.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/charts/vxFuncMesher.h"
#include "trevix/charts/vxFuncPlots.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/charts/formulaHome.h"
#include "trevix/scripting/scriptingTestSupport.h"

using namespace trevix;
using namespace trevix::testing;

namespace functest {

constexpr double inf = std::numeric_limits<double>::infinity();

// A chart showing data [x0, x1] x [y0, y1] at 100 world units per data unit, with the system's
// interpreter linked into a program folder but not started.
class FormulaPlots : public TformulaHome {
protected:
    TvxChart chart;

    void TearDown() override {
        chart.plots->clear();
        TformulaHome::TearDown();
    }
    void view(double x0, double y0, double x1, double y1) {
        chart.range2D = {x0, y0, x1, y1};
        chart.scale = {100, 100};
        chart.offset = {0, 0};
    }
    template <class P>
    P* plot(std::initializer_list<const char16_t*> lines) {
        auto* p = new P(&chart, -1);
        p->subPlotAt(0)->fill()->setNone();
        for (const char16_t* l : lines) p->addFormulaLine(ucText(l));
        return p;
    }
    // The x values of every polyline, each as its lowest and highest.
    static std::vector<std::pair<double, double>> spans(const TplotRecorder& d) {
        std::vector<std::pair<double, double>> r;
        for (const TcoPointArray& l : d.polylines) {
            double lo = inf, hi = -inf;
            for (const TcoP& p : l) {
                lo = std::min(lo, p.x / 100);
                hi = std::max(hi, p.x / 100);
            }
            r.push_back({lo, hi});
        }
        return r;
    }
};

TEST_F(FormulaPlots, NewPlotsHaveTheirDomainsAndGapsBoundThem) {
    auto* y = plot<TyixPlot>({});
    EXPECT_EQ(y->domainLow(0), -1);
    EXPECT_EQ(y->domainHigh(0), 1);
    EXPECT_EQ(y->getDataExtent2D().xmin, -1);
    auto* xy = plot<TxyitPlot>({});
    EXPECT_EQ(xy->domainLow(0), 0);
    EXPECT_EQ(xy->domainHigh(0), 6.2832);
    xy->setDomainHigh(0, 3);
    EXPECT_EQ(xy->domainHigh(0), 3);
    // Without its last gap the domain is open above; without any, below too.
    xy->domains[0]->intervals.pop_back();
    EXPECT_EQ(xy->domainHigh(0), inf);
    EXPECT_EQ(xy->domainLow(0), 0);
    xy->domains[0]->clear();
    EXPECT_EQ(xy->domainLow(0), -inf);
    xy->setDomainLow(0, 5);  // no gap to move
    EXPECT_EQ(xy->domainLow(0), -inf);
}

TEST_F(FormulaPlots, WithoutStatementsNothingIsDrawnAndTheEngineStaysDown) {
    view(-1, -1, 1, 1);
    auto* p = plot<TyixPlot>({});
    TplotRecorder d;
    p->draw(d);
    EXPECT_TRUE(d.polylines.empty());
    EXPECT_FALSE(engine->running);
    EXPECT_FALSE(pyIsInitialized(*engine));

    // Without an interpreter a formula draws nothing, silently.
    pySetFailure("no interpreter here");
    auto* q = plot<TyixPlot>({u"y=x"});
    q->reportMessages = true;
    EXPECT_NO_THROW(q->draw(d));
    EXPECT_TRUE(d.polylines.empty());
    EXPECT_FALSE(q->messagePending);
}

TEST_F(FormulaPlots, CurvesAreSampledOnTheInterpreter) {
    view(-1, -10, 1, 10);
    auto* p = plot<TyixPlot>({u"y=1/x"});
    TplotRecorder d;
    p->draw(d);
    ASSERT_GE(d.polylines.size(), 2u) << "the pole at 0 is a gap";
    for (const auto& [lo, hi] : spans(d)) EXPECT_FALSE(lo < 0 && hi > 0) << "a line crosses the pole";
    for (const TcoPointArray& l : d.polylines)
        for (const TcoP& q : l)
            if (std::fabs(q.x) > 20) {
                EXPECT_NEAR(q.y / 100, 100 / q.x, 1e-6);
            }
    EXPECT_FALSE(p->running);
    EXPECT_TRUE(engine->running);

    // Parametric kinds: a circle of radius 0.5 and a polar r = 0.5 give the same points.
    view(-1, -1, 1, 1);
    auto* circle = plot<TxyitPlot>({u"x=0.5*cos(t)", u"y=0.5*sin(t)"});
    auto* polar = plot<TriThetaPlot>({u"r=0.5"});
    auto* polarT = plot<TpolaritPlot>({u"theta=t", u"r=0.5"});
    for (T2FuncPlot* c : {static_cast<T2FuncPlot*>(circle), static_cast<T2FuncPlot*>(polar), static_cast<T2FuncPlot*>(polarT)}) {
        TplotRecorder r;
        c->draw(r);
        ASSERT_FALSE(r.polylines.empty());
        for (const TcoPointArray& l : r.polylines)
            for (const TcoP& q : l) EXPECT_NEAR(std::hypot(q.x, q.y), 50, 0.5);
    }

    // A polar function that returns two values defines no point.
    auto* two = plot<TriThetaPlot>({u"return poleX, r"});
    TplotRecorder none;
    two->draw(none);
    EXPECT_TRUE(none.polylines.empty());
}

TEST_F(FormulaPlots, AnOtherErrorEndsThePaintAndIsPrintedOnce) {
    view(-1, -1, 1, 1);
    auto* p = plot<TyixPlot>({u"y=undefinedName"});
    p->reportMessages = true;
    TplotRecorder d;
    try {
        p->draw(d);
        ADD_FAILURE() << "the paint went on";
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), "");
    }
    EXPECT_TRUE(p->messagePending);
    EXPECT_FALSE(p->running);
    EXPECT_EQ(p->pyFunction, nullptr);
    const std::string log = fileBytes(engine->takeLogFile());
    const std::string needle = utf16le("NameError");
    size_t n = 0;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    EXPECT_EQ(n, 1u);

    // A syntax error ends the paint as well, and a corrected formula draws again.
    p->clearFormula();
    p->addFormulaLine(ucText(u"y = (x"));
    EXPECT_THROW(p->draw(d), TvxException);
    p->clearFormula();
    p->addFormulaLine(ucText(u"y = x"));
    const uint32_t runs = formulaRunCount();
    p->draw(d);
    EXPECT_FALSE(d.polylines.empty());
    EXPECT_EQ(formulaRunCount(), runs + 1);
}

// The chart hides a plot whose paint fails; a mended formula shows it again, while a plot the
// user hid stays hidden.
TEST_F(FormulaPlots, AMendedFormulaShowsThePlotAFailedPaintHid) {
    const TcoRect rect{0, 20000, 20000, 0, true};
    auto* p = plot<TyixPlot>({u"y = (x"});
    TplotRecorder d;
    chart.drawChart(d, rect);
    EXPECT_FALSE(p->visible);
    p->clearFormula();
    p->addFormulaLine(ucText(u"y = x"));
    EXPECT_TRUE(p->visible);
    d.polylines.clear();
    chart.drawChart(d, rect);
    EXPECT_FALSE(d.polylines.empty());

    p->visible = false;
    p->clearFormula();
    p->addFormulaLine(ucText(u"y = 2*x"));
    EXPECT_FALSE(p->visible);
}

TEST_F(FormulaPlots, TheCancelWindowOfARunSetsThePlotCancelFlag) {
    view(-1, -1, 1, 1);
    auto* p = plot<TyixPlot>({u"y=x"});
    ASSERT_TRUE(p->prepareEngine());
    EXPECT_TRUE(p->running);
    EXPECT_TRUE(engine->holder);
    EXPECT_FALSE(p->prepareEngine()) << "a run in hand is not prepared again";
    p->compileFunction("y, x", "y");
    EXPECT_NE(p->pyFunction, nullptr);
    EXPECT_EQ(engine->mainModule()->dictItem(p->functionName), nullptr) << "the plot holds the only reference";
    p->startCancelWindow();
    TcaDlgThread* w = activeCancelWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cfg().caption, "Trevix: Click to Cancel Plot-Script");
    EXPECT_EQ(w->cfg().delayMs, 6000);
    EXPECT_EQ(w->cfg().width, 300);
    ASSERT_NE(w->cfg().onCancel, nullptr);
    w->cfg().onCancel();
    EXPECT_TRUE(plotCancelFlag());
    plotCancelFlag() = false;
    p->finishRun(false);
    EXPECT_EQ(activeCancelWindow(), nullptr);
    EXPECT_FALSE(engine->holder);
    EXPECT_FALSE(p->running);
}

TEST_F(FormulaPlots, RecordsRoundTripAndCopiesCompileAfresh) {
    // The plot dialog keeps the empty lines of its editor; an empty line is stored as an empty text.
    auto* p = plot<TyixPlot>({u"y=sin(x)", u"", u"# comment"});
    p->setDomainLow(0, -0.5);
    p->setDomainHigh(0, 6.2832);
    p->funcOptionByte = 3;
    p->storedYRange = true;
    p->yRangeMin = -1.5;
    p->yRangeMax = 2;
    auto* q = plot<TpolaritPlot>({u"theta=t", u"r=cos(4*theta)"});
    q->storedRange = true;
    q->rangeRect[2] = 7;
    const std::string bytes = plotsBytes(*chart.plots);
    TvxChart other;
    other.plots->read(*fileOf(bytes));
    ASSERT_EQ(other.plots->count(), 2);
    auto* r = dynamic_cast<TyixPlot*>(other.plots->item(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->formulaLines, p->formulaLines);
    EXPECT_EQ(r->domainLow(0), -0.5);
    EXPECT_EQ(r->getDataExtent2D().ymax, 2);
    EXPECT_EQ(plotsBytes(*other.plots), bytes);

    auto* copy = static_cast<TyixPlot*>(p->clone(&chart));
    EXPECT_EQ(copy->formulaLines, p->formulaLines);
    EXPECT_EQ(copy->domainHigh(0), 6.2832);
    EXPECT_EQ(copy->pyFunction, nullptr);
    EXPECT_EQ(copy->yRangeMax, 2);
}

}  // namespace functest
