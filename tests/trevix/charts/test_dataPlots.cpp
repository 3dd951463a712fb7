#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chartPictureSupport.h"
#include "chartsTestSupport.h"
#include "plotRecorder.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxAxisTransform.h"
#include "trevix/charts/vxBroadcast.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/charts/vxFitPlot.h"
#include "trevix/charts/vxFitlets.h"
#include "trevix/charts/vxFuncMesher.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Records what a plot hands to its drawer: besides the recorder's wedges, polylines and areas,
// the bars, lines, polygons and fills.
struct TrecordingDrawer : TplotRecorder {
    struct Bar {
        TcoRect whole, visible;
        bool clipped;
        Tcolor32 color;
    };
    std::vector<TcoPointArray> polygons;
    std::vector<Bar> bars;
    std::vector<std::pair<TcoP, TcoP>> lines;
    std::vector<TchRunRec> fills;

    TrecordingDrawer() { clipRect = TcoRect{0, 1e9, 1e9, 0, true}; }
    void line(const TcoP& a, const TcoP& b) override { lines.push_back({a, b}); }
    void drawBar(TchBarRec& bar) override { bars.push_back({bar.whole, bar.visible, bar.clipped, bar.color}); }
    void drawPolygon(const TcoPointArray& p, int32_t s, int32_t n) override { polygons.push_back(slicePoints(p, s, n)); }
    void fillPolygon(const TcoPointArray& p, int32_t s, int32_t n) override { polygons.push_back(slicePoints(p, s, n)); }
    void fillUnder(const TchRunRec& run) override { fills.push_back(run); }
};

// Points as (x, y) pairs, to compare polylines.
std::vector<std::vector<std::pair<double, double>>> pairsOf(const std::vector<TcoPointArray>& lines) {
    std::vector<std::vector<std::pair<double, double>>> r;
    for (const auto& l : lines) {
        r.emplace_back();
        for (const TcoP& p : l) r.back().push_back({p.x, p.y});
    }
    return r;
}
using Tlines = std::vector<std::vector<std::pair<double, double>>>;

// A chart whose data map one to one onto the world, scaled by s, over the given range.
void setView(TvxChart& chart, const Tch2Range& range, double s = 1) {
    chart.range2D = range;
    chart.userRange2D = range;
    chart.scale = {s, s};
    chart.offset = {0, 0};
}

// A list source of the chart with one row per x and one value column per entry of ys.
TListDataSrc* listOf(TvxChart& chart, const std::vector<double>& xs, const std::vector<std::vector<double>>& ys) {
    TListDataSrc* src = chart.addListSource();
    src->setColumnCount(int32_t(ys.size()));
    for (size_t r = 0; r < xs.size(); ++r) {
        src->addPoint(0, xs[r], ys[0][r]);
        for (size_t c = 1; c < ys.size(); ++c) src->setCell(int32_t(r), int32_t(c), ys[c][r]);
    }
    src->changed();
    return src;
}

// Binds the plot and brings its sub-plots in step with the columns, as a source's change does.
template <class P>
P* bound(P* plot, TdataSrc* src) {
    plot->setSource(src);
    plot->syncColumns();
    plot->syncSubPlots();
    return plot;
}

class DataPlots : public ::testing::Test {
protected:
    void SetUp() override { installCharts(); }
};

// ---- domain gaps, least squares ------------------------------------------------------------------

TEST(DomainGaps, MergeSearchAndStream) {
    TchDomainGaps gaps;
    int32_t notices = 0;
    gaps.onChange = [&](TObject*) { ++notices; };
    gaps.add(1, 0);  // reversed: nothing, and nobody told
    gaps.clear();
    EXPECT_EQ(notices, 0);
    gaps.add(0, 1);
    gaps.add(4, 5);
    gaps.add(2, 3);
    ASSERT_EQ(gaps.count(), 3);
    EXPECT_EQ(gaps.lo(1), 2);
    gaps.add(1, 4);  // touches all three
    ASSERT_EQ(gaps.count(), 1);
    EXPECT_EQ(gaps.lo(0), 0);
    EXPECT_EQ(gaps.hi(0), 5);
    EXPECT_EQ(notices, 4);

    TchDomainGaps open;
    open.add(-inf, -1);
    open.add(1, inf);
    ASSERT_EQ(open.count(), 2);
    int32_t hint = 5;
    double a = -3, b = -3;
    EXPECT_TRUE(open.findOverlap(a, b, hint));
    EXPECT_EQ(a, -inf);
    EXPECT_EQ(hint, 0);
    a = b = 0;  // between the gaps
    EXPECT_FALSE(open.findOverlap(a, b, hint));

    // Read back as stored, unsorted too; a count the bytes cannot hold is refused.
    TchDomainGaps odd;
    odd.intervals = {{5, 6}, {1, 2}};
    odd.joinAcrossGaps = true;
    auto f = TvxFile::createMemory();
    odd.write(*f);
    const std::string bytes = bytesOf(*f);
    TchDomainGaps back;
    auto in = fileOf(bytes);
    back.read(*in);
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(back.lo(0), 5);
    EXPECT_TRUE(back.joinAcrossGaps);
    std::string damaged = bytes;
    damaged[1] = '\x7F';
    auto bad = fileOf(damaged);
    EXPECT_THROW(back.read(*bad), TvxException);
}

TEST(FitMath, SolverFitsAndFormulaTexts) {
    // Collinear points: intercept and slope.
    TVector B;
    setMathErrorCode(0);
    polyFit({0, 1, 2}, {1, 3, 5}, 0, 2, 1, B);
    EXPECT_EQ(mathErrorCode(), 0);
    EXPECT_NEAR(B[0], 1, 1e-12);
    EXPECT_NEAR(B[1], 2, 1e-12);
    // All x equal: singular, the system stays unsolved.
    polyFit({2, 2, 2}, {1, 3, 5}, 0, 2, 1, B);
    EXPECT_EQ(mathErrorCode(), -2);
    polyFit({0, 1}, {1, 3}, 0, 1, 2, B);
    EXPECT_EQ(mathErrorCode(), -3);
    // A full pivot search solves what a plain elimination cannot start on.
    TMatrix A{{0, 1}, {1, 0}};
    TVector rhs{2, 3};
    double det = 0;
    gaussJordan(A, rhs, 0, 1, det);
    EXPECT_EQ(mathErrorCode(), 0);
    EXPECT_NEAR(rhs[0], 3, 1e-12);
    EXPECT_NEAR(rhs[1], 2, 1e-12);
    EXPECT_NEAR(det, -1, 1e-12);

    struct Case {
        uint8_t kind;
        std::vector<double> coefs;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, {0, 1}, "y = x"},
                                           {0, {1, 2, -1}, "y = 1+2*x-x^2"},
                                           {0, {0, 0, 0}, "y = 0"},
                                           {1, {2, 0.5}, "y = 2 * e^(0.5 * x)"},
                                           {2, {3, 0}, "y = 3"}}) {
        TplotFitlets fit;
        fit.kind = c.kind;
        fit.coefs = c.coefs;
        fit.fitState = 2;
        EXPECT_EQ(fit.formulaText(1), c.text);
    }
    TplotFitlets unfitted;
    EXPECT_EQ(unfitted.formulaText(1), "y = ?");
}

TEST_F(DataPlots, FitsOfTheFitPlot) {
    TvxChart chart;
    struct Case {
        const char* what;
        int32_t kindIndex;
        std::vector<double> xs, ys;
        bool fitted;
        std::vector<double> coefs;
    };
    const std::vector<Case> cases{
        {"collinear rows give intercept and slope", 0, {1, 2, 3}, {3, 5, 7}, true, {1, 2}},
        {"a power fit ignores x <= 0", 2, {-1, 0, 1, 2, 4}, {9, 9, 3, 12, 48}, true, {3, 2}},
        {"all-negative y fit an exponential of negative a", 1, {0, 1, 2}, {-1, -std::exp(1.0), -std::exp(2.0)}, true,
         {-1, 1}},
        {"all x equal is singular", 0, {2, 2, 2}, {1, 2, 3}, false, {0, 0}},
        {"two rows cannot carry degree 2", 3, {1, 2}, {1, 2}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* fit = new TfitPlot(&chart, -1);
        fit->setSource(listOf(chart, c.xs, {c.ys}));
        fit->setFitKindIndex(0, c.kindIndex);
        fit->ensureFit();
        EXPECT_EQ(fit->fit().fitState, c.fitted ? 2 : 1);
        ASSERT_EQ(fit->fit().coefCount(), int32_t(c.coefs.size()));
        for (size_t i = 0; i < c.coefs.size(); ++i) EXPECT_NEAR(fit->fit().coefs[i], c.coefs[i], 1e-9);
        TcoP p;
        fit->evaluate(p, 1);
        EXPECT_EQ(std::isnan(p.y), !c.fitted);
    }

    // The legend of content kind 3 reads the plot's name, a blank and the formula.
    auto* line = dynamic_cast<TfitPlot*>(chart.plots->item(0));
    line->setName(u16("Trend"));
    line->legend->content.kind = 3;
    EXPECT_EQ(line->getDisplayName(), u16("Trend y = 1+2*x"));
    EXPECT_EQ(line->getFitKindText(0, 4, 1), u16("y = a0 + a1*x + a2*x^2 + a3*x^3"));
    EXPECT_EQ(line->getFitKindText(0, 5, 0), u16("Polynomial deg 4"));

    // A fit range: only rows inside it count, and the curve is cut to it.
    auto* ranged = new TfitPlot(&chart, -1);
    ranged->setSource(listOf(chart, {0, 1, 2, 3}, {{100, 1, 2, 3}}));
    ranged->fit().range->setMin(1);
    ranged->fit().range->setHasMin(true);
    ranged->ensureFit();
    EXPECT_NEAR(ranged->fit().coefs[1], 1, 1e-9);
    EXPECT_EQ(ranged->getFitCaption(0), u16("Cust."));
    const auto gaps = ranged->makeGaps();
    ASSERT_EQ(gaps->count(), 2);
    EXPECT_EQ(gaps->hi(0), 1);
    EXPECT_EQ(gaps->lo(1), 3);
    ranged->fit().setUseRange(false);
    EXPECT_EQ(ranged->makeGaps()->count(), 0);

    // A stored fit of 40 coefficients (no dialog offers one) draws nothing rather than solve it.
    std::vector<double> xs(50), ys(50);
    for (size_t i = 0; i < xs.size(); ++i) xs[i] = ys[i] = double(i);
    auto* wide = new TfitPlot(&chart, -1);
    wide->setSource(listOf(chart, xs, {ys}));
    wide->fit().setCoefCount(40);
    wide->ensureFit();
    EXPECT_EQ(wide->fit().fitState, 1);
}

// Data far from x = 0: the fitted values against the exact least-squares solution, computed from
// the same rows with rational arithmetic (Python's fractions, the normal equations solved
// exactly). A row with an infinite y is no data point, as a NaN row is not.
TEST_F(DataPlots, TrendFitsFarFromZeroAgreeWithTheExactSolution) {
    TvxChart chart;
    struct Case {
        const char* what;
        int32_t kindIndex;
        double x0;
        std::vector<double> ys, exactFit, exactCoefs;
    };
    const std::vector<Case> cases{
        {"a cubic over the years 2000 to 2020", 4, 2000,
         {99.40,  102.81, 105.88, 107.17, 109.74, 110.65, 112.96, 115.23, 116.02, 118.39, 119.40,
          122.11, 125.08, 126.87, 130.54, 133.15, 137.76, 142.93, 147.22, 153.69, 159.40},
         {99.828289102202149, 102.68182382834557, 105.19058872477636, 107.41461846315393, 109.41394771513765,
          111.2486111523869,  112.97864344656107, 114.66407926931954, 116.36495329232172, 118.14130018722696,
          120.05315462569467, 122.16055127938424, 124.52352481995503, 127.20210991906644, 130.25634124837785,
          133.74625347954867, 137.73188128423826, 142.27325933410603, 147.43042230081133, 153.26340485601355,
          159.83224167137212},
         {-80861829.91603218, 120881.99825271347, -60.23707391007162, 0.010005778609897603}},
        {"a line over 1e6 to 1e6 + 20", 0, 1e6,
         {2.85, 3.65, 4.05, 4.45, 4.85, 5.65, 6.05, 6.45, 6.85, 7.65, 8.05,
          8.45, 8.85, 9.65, 10.05, 10.45, 10.85, 11.65, 12.05, 12.45, 12.85},
         {3.005844155844156, 3.5045454545454544, 4.0032467532467528, 4.5019480519480517, 5.0006493506493506,
          5.4993506493506494, 5.9980519480519483, 6.4967532467532472, 6.9954545454545451, 7.494155844155844,
          7.9928571428571429, 8.4915584415584409, 8.9902597402597397, 9.4889610389610386, 9.9876623376623375,
          10.486363636363636, 10.985064935064935, 11.483766233766234, 11.982467532467533, 12.481168831168832,
          12.979870129870131},
         {-498698.29285714286, 0.4987012987012987}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> xs, ys = c.ys;
        for (size_t k = 0; k < ys.size(); ++k) xs.push_back(c.x0 + double(k));
        xs.push_back(c.x0 + double(ys.size()));
        ys.push_back(std::numeric_limits<double>::infinity());
        auto* fit = new TfitPlot(&chart, -1);
        fit->setSource(listOf(chart, xs, {ys}));
        fit->setFitKindIndex(0, c.kindIndex);
        fit->ensureFit();
        ASSERT_EQ(fit->fit().fitState, 2);
        for (size_t k = 0; k < c.exactFit.size(); ++k) {
            TcoP p;
            fit->evaluate(p, xs[k]);
            EXPECT_NEAR(p.y, c.exactFit[k], 1e-9 * std::fabs(c.exactFit[k])) << xs[k];
        }
        // The stored coefficients (raw powers of x) keep their signs and leading digits.
        ASSERT_EQ(fit->fit().coefCount(), int32_t(c.exactCoefs.size()));
        for (size_t i = 0; i < c.exactCoefs.size(); ++i)
            EXPECT_NEAR(fit->fit().coefs[i], c.exactCoefs[i], 1e-6 * std::fabs(c.exactCoefs[i])) << i;
        EXPECT_EQ(fit->fit().formulaText(1).find("nan"), std::string::npos);
    }
}

// ---- mesher -----------------------------------------------------------------------------------------

// A y = f(x) host for the mesher: the fit plot, with its fill off.
struct TmeshHost {
    TvxChart chart;
    TfitPlot* plot;
    explicit TmeshHost(const Tch2Range& view) {
        setView(chart, view, 100);
        plot = new TfitPlot(&chart, -1);
        plot->subPlotAt(0)->fill()->setNone();
    }
};

TEST_F(DataPlots, MesherBreaksBisectsSkipsAndCancels) {
    {
        SCOPED_TRACE("y = 1/x breaks at 0");
        TmeshHost h({-1, -10, 1, 10});
        TplotFuncMesher m(*h.plot, 1, [](TcoP& p, double x) { p = {x, 1 / x}; }, nullptr);
        m.sampleWithGaps(-1, 1);
        ASSERT_GE(m.runLengths().size(), 2u);
        int32_t start = 0;
        for (int32_t len : m.runLengths()) {
            double lo = inf, hi = -inf;
            for (int32_t k = start; k < start + len; ++k) {
                lo = std::min(lo, m.points()[size_t(k)].x);
                hi = std::max(hi, m.points()[size_t(k)].x);
            }
            EXPECT_FALSE(lo < 0 && hi > 0) << "a run crosses the pole";
            start += len;
        }
    }
    {
        SCOPED_TRACE("sqrt over [-1, 1] starts at 0");
        TmeshHost h({-1, -1, 1, 1.5});
        TplotFuncMesher m(*h.plot, 1, [](TcoP& p, double x) { p = {x, x < 0 ? nan : std::sqrt(x)}; }, nullptr);
        m.sampleWithGaps(-1, 1);
        ASSERT_FALSE(m.points().empty());
        EXPECT_GE(m.points().front().x, 0);
        EXPECT_LT(m.points().front().x, 1e-6);
        EXPECT_NEAR(m.points().back().x, 1, 1e-9);
    }
    {
        SCOPED_TRACE("a range too narrow for its magnitude draws nothing");
        TmeshHost h({1e12, -1, 1e12 + 1, 1});
        TplotFuncMesher m(*h.plot, 1, [](TcoP& p, double x) { p = {x, 0}; }, nullptr);
        m.sampleWithGaps(1e12, 1e12 + 1e-3);
        EXPECT_TRUE(m.points().empty());
        EXPECT_TRUE(m.runLengths().empty());
    }
    {
        SCOPED_TRACE("a gap splits the line, a cancel empties it");
        TmeshHost h({-1, -1, 1, 1});
        TchDomainGaps gaps;
        gaps.add(-0.25, 0.25);
        TplotFuncMesher m(*h.plot, 1, [](TcoP& p, double x) { p = {x, x / 2}; }, &gaps);
        m.sampleWithGaps(-1, 1);
        EXPECT_EQ(m.runLengths().size(), 2u);
        TplotFuncMesher c(
            *h.plot, 1,
            [](TcoP& p, double x) {
                p = {x, x};
                if (x > 0) plotCancelFlag() = true;
            },
            nullptr);
        try {
            c.sampleWithGaps(-1, 1);
            ADD_FAILURE() << "no exception";
        } catch (const TvxException& e) {
            EXPECT_STREQ(e.what(), "Plot cancelled");
        }
        EXPECT_TRUE(c.points().empty());
        EXPECT_TRUE(c.runLengths().empty());
        plotCancelFlag() = false;
    }
    {
        SCOPED_TRACE("a straight line reduces to its two ends; the drawer gets world points");
        TmeshHost h({0, 0, 10, 10});
        TplotFuncMesher m(*h.plot, 1, [](TcoP& p, double x) { p = {x, x}; }, nullptr);
        TrecordingDrawer d;
        m.drawXRange(d);
        ASSERT_EQ(d.polylines.size(), 1u);
        ASSERT_EQ(d.polylines[0].size(), 2u);
        EXPECT_NEAR(d.polylines[0][1].x, 1000, 1e-6);
        EXPECT_TRUE(d.fills.empty());
    }
    TcoPointArray zigzag{{0, 0}, {1, 0.01}, {2, 0}, {3, 5}, {4, 0}};
    EXPECT_EQ(reducePolyline(zigzag, 0, 4, 0.1), (std::vector<int32_t>{0, 2, 3, 4}));
    EXPECT_TRUE(reducePolyline(zigzag, 0, 1, 0.1).empty());
}

// ---- plot cases ---------------------------------------------------------------------------------

TEST_F(DataPlots, BarWidthsGroupsAndExtents) {
    {
        SCOPED_TRACE("bars 0.7 wide at 1, 2, 3");
        TvxChart chart;
        setView(chart, {0, 0, 4, 10});
        auto* bars = new TbarsPlot(&chart, -1);
        bars->setSource(listOf(chart, {1, 2, 3}, {{5, 6, 7}}));
        const Tch2Range e = bars->getDataExtent2D();
        EXPECT_NEAR(e.xmin, 0.65, 1e-6);  // the width share is a single
        EXPECT_NEAR(e.xmax, 3.35, 1e-6);
        EXPECT_EQ(e.ymin, 0);  // the base value is in
        TrecordingDrawer d;
        bars->draw(d);
        ASSERT_EQ(d.bars.size(), 3u);
        EXPECT_NEAR(d.bars[1].whole.left, 1.65, 1e-6);
        EXPECT_NEAR(d.bars[1].whole.right, 2.35, 1e-6);
        EXPECT_FALSE(d.bars[1].clipped);
        // A bar beyond the range is cut and marked; one wholly outside is not drawn.
        chart.range2D = {0, 0, 2.5, 5.5};
        d.bars.clear();
        bars->draw(d);
        ASSERT_EQ(d.bars.size(), 2u);
        EXPECT_TRUE(d.bars[1].clipped);
        EXPECT_NEAR(d.bars[1].visible.top, 5.5, 1e-6);
    }
    {
        SCOPED_TRACE("width mode 1: each group as wide as its gap");
        TvxChart chart;
        setView(chart, {0, 0, 5, 10});
        auto* bars = new TbarsPlot(&chart, -1);
        bars->widthMode = 1;
        bars->setSource(listOf(chart, {1, 2, 4}, {{5, 6, 7}}));
        TrecordingDrawer d;
        bars->draw(d);
        ASSERT_EQ(d.bars.size(), 3u);
        EXPECT_NEAR(d.bars[0].whole.right - d.bars[0].whole.left, 0.7, 1e-6);
        EXPECT_NEAR(d.bars[2].whole.right - d.bars[2].whole.left, 1.4, 1e-6);
    }
    {
        SCOPED_TRACE("two grouped columns overlapping by half");
        TvxChart chart;
        setView(chart, {0, 0, 2, 10});
        auto* bars = new TbarsPlot(&chart, -1);
        bars->singleColumn = -1;
        bars->overlap = 0.5f;
        bars->setSource(listOf(chart, {1}, {{3}, {8}}));
        TrecordingDrawer d;
        bars->draw(d);
        ASSERT_EQ(d.bars.size(), 2u);
        // The taller second bar first, so that the shorter lies in front.
        EXPECT_NEAR(d.bars[0].whole.top, 8, 1e-12);
        const double w = d.bars[0].whole.right - d.bars[0].whole.left;
        EXPECT_NEAR(w, 0.7 / 1.5, 1e-6);
        EXPECT_NEAR(d.bars[0].whole.left - d.bars[1].whole.left, 0.7 / 3, 1e-6);
        // The bar centre a label or range symbol is drawn at.
        EXPECT_NEAR(bars->getPoint(0, 1).x, d.bars[0].whole.left + w / 2, 1e-6);
    }
    {
        SCOPED_TRACE("the smallest x step");
        TvxChart chart;
        auto* bars = new TbarsPlot(&chart, -1);
        bars->setSource(listOf(chart, {1, 2, 2, 4}, {{1, 1, 1, 1}}));
        bars->updateMinXStep();
        EXPECT_EQ(bars->minXStep, 1);
        bars->setSource(listOf(chart, {3, 3}, {{1, 1}}));
        bars->updateMinXStep();
        EXPECT_EQ(bars->minXStep, 1);
        bars->setSource(listOf(chart, {3, 7}, {{1, 1}}));
        bars->updateMinXStep();
        EXPECT_EQ(bars->minXStep, 4);
    }
}

TEST_F(DataPlots, LinesStepsGapsAndLongRuns) {
    TvxChart chart;
    setView(chart, {-1, -1, 5, 6}, 1000);
    auto* line = new TLinePlot(&chart, -1);
    line->ensurePenVisible(0, 0xFF000000, TvxSysBase::thinPenWidth);
    line->subPlotAt(0)->fill()->setNone();
    auto polylines = [&](uint8_t mode, const std::vector<double>& xs, const std::vector<double>& ys) {
        line->lineMode = mode;
        line->setSource(listOf(chart, xs, {ys}));
        TrecordingDrawer d;
        line->draw(d);
        std::vector<TcoPointArray> scaled;
        for (auto& pl : d.polylines) {
            TcoPointArray s;
            for (auto& p : pl) s.push_back({p.x / 1000, p.y / 1000});
            scaled.push_back(s);
        }
        return pairsOf(scaled);
    };
    EXPECT_EQ(polylines(3, {0, 1}, {1, 2}), (Tlines{{{0, 1}, {1, 1}, {1, 2}}}));
    EXPECT_EQ(polylines(4, {0, 1}, {1, 2}), (Tlines{{{0, 1}, {0, 2}, {1, 2}}}));
    // A NaN row ends the line; the lone first point draws no segment.
    EXPECT_EQ(polylines(1, {0, 1, 2, 3}, {1, nan, 3, 4}), (Tlines{{{2, 3}, {3, 4}}}));
    // Points closer than half the pen width collapse; the line still reaches the far point.
    EXPECT_EQ(polylines(1, {0, 0.001, 0.002, 2}, {0, 0, 0, 0}), (Tlines{{{0, 0}, {2, 0}}}));

    // 2,500,000 points make three polylines, each starting where the one before ended.
    line->lineMode = 1;
    line->view = {-inf, -inf, inf, inf};
    line->pointBuf.clear();
    for (int32_t i = 0; i < 2500000; ++i) line->pointBuf.push_back({double(i), double(i % 2)});
    TcoPointArray pts;
    std::vector<int32_t> starts;
    line->buildPolylines(*std::make_unique<TrecordingDrawer>(), 1, pts, starts);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(pts[size_t(starts[1])].x, pts[size_t(starts[1] - 1)].x);
    EXPECT_EQ(pts.back().x, 2499999.0 * 1000);
    // The same in a view that holds them all: the runs break at the same points.
    line->view = {-1, -1, 2500000, 2};
    TcoPointArray inView;
    std::vector<int32_t> inViewStarts;
    line->buildPolylines(*std::make_unique<TrecordingDrawer>(), 1, inView, inViewStarts);
    EXPECT_EQ(inViewStarts, starts);
    EXPECT_TRUE(inView.size() == pts.size() &&
                std::equal(pts.begin(), pts.end(), inView.begin(), [](const TcoP& a, const TcoP& b) { return a.x == b.x && a.y == b.y; }));

    // A segment through the view is cut at both bounds; one beside it is dropped.
    TcoP p{-2, 0}, q{6, 4};
    EXPECT_TRUE(clipSegment(p, q, {-1, -1, 5, 6}));
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 0.5);
    EXPECT_EQ(q.x, 5);
    TcoP a{-3, 7}, b{-2, 9};
    EXPECT_FALSE(clipSegment(a, b, {-1, -1, 5, 6}));
}

// Charts laid out by the chart itself (fitted axes, a log axis, a zoom that cuts the series at the
// plot box, NaN gaps, several columns, steps): the polylines a line plot hands its drawer are those
// built segment by segment from each row's own data point, bit for bit.
struct TlineChartCase {
    const char* name;
    uint8_t lineMode;
    bool logarithm;
    Tch2Range zoom;  // the user range, in parts of the whole; all of it where empty
    bool zoomed() const { return zoom.xmax > zoom.xmin; }
    int32_t columns;
};

const TlineChartCase lineChartCases[] = {
    {"fitted linear axes", 1, false, {0, 0, 0, 0}, 1},
    {"a logarithm on the value axis", 1, true, {0, 0, 0, 0}, 1},
    {"zoomed in: cut at every side of the plot box", 1, false, {0.2, 0.3, 0.7, 0.6}, 1},
    {"zoomed in on a log axis", 1, true, {0.1, 0.2, 0.9, 0.5}, 1},
    {"three columns, zoomed", 1, false, {0.05, 0.1, 0.95, 0.9}, 3},
    {"steps, zoomed", 3, false, {0.2, 0.3, 0.7, 0.6}, 2},
};

// A line chart of 3,000 rows laid out for a frame of 8000 × 6000: gaps in x and in the values,
// values of 0 and below (undefined on the log axis), runs of equal values and of points too close
// to draw apart.
void makeLineChart(TvxChart& chart, const TlineChartCase& c, TchDrawer& layoutDrawer) {
    std::vector<double> xs;
    std::vector<std::vector<double>> ys(size_t(c.columns));
    for (int32_t i = 0; i < 3000; ++i) {
        xs.push_back(i % 701 == 9 ? nan : i < 1500 ? i * 0.5 : 750 + (i - 1500) * 1e-5 * (i % 7));
        for (int32_t k = 0; k < c.columns; ++k)
            ys[size_t(k)].push_back(i % 409 == 3 + k        ? nan
                                    : (i / 50) % 9 == 4     ? 7.25
                                    : i % 263 == 11         ? -1
                                                            : std::sin(i * 0.02 + k) * 40 + 42 + std::sin(i * 1.3) * 3);
    }
    auto* line = bound(new TLinePlot(&chart, -1), listOf(chart, xs, ys));
    line->singleColumn = -1;
    line->lineMode = c.lineMode;
    for (int32_t k = 0; k < c.columns; ++k) {
        line->subPlotAt(k)->fill()->setNone();
        line->ensurePenVisible(k, 0xFF000000, TvxSysBase::thinPenWidth);
    }
    if (c.logarithm) {
        TchaxTransforms* values = line->yAxis()->transforms.get();
        values->add(std::make_unique<TchaxTransformLogarithm>(values));
    }
    if (c.zoomed()) chart.setUserRange(c.zoom);
    chart.drawChart(layoutDrawer, TcoRect{0, 6000, 8000, 0, true});
}

TEST_F(DataPlots, LinePolylinesAreThoseOfEachRowsPoint) {
    for (const TlineChartCase& c : lineChartCases) {
        TvxChart chart;
        TrecordingDrawer layout;
        makeLineChart(chart, c, layout);
        auto* line = static_cast<TLinePlot*>(chart.plots->item(0));
        TrecordingDrawer d;
        line->draw(d);
        const double tolerance = TvxSysBase::thinPenWidth / 2;
        std::vector<TcoPointArray> expected;
        for (int32_t col = line->firstSeries(); col <= line->lastValueColumn(); ++col) {
            bool haveFrom = false, joined = false;
            TcoP from{0, 0};
            auto segment = [&](const TcoP& a, const TcoP& b) {
                TcoP p = a, q = b;
                if (!clipSegment(p, q, line->view)) return true;
                const TcoP pw = chart.pointToWorld(p), qw = chart.pointToWorld(q);
                if (std::fabs(pw.x - qw.x) < tolerance && std::fabs(pw.y - qw.y) < tolerance) return false;
                if (!joined || expected.back().back().x != pw.x || expected.back().back().y != pw.y) expected.push_back({pw});
                expected.back().push_back(qw);
                joined = true;
                return true;
            };
            for (int32_t row = line->firstRow; row <= line->lastRow; ++row) {
                const TcoP b = line->dataPoint(row, col);
                if (std::isnan(b.x) || std::isnan(b.y)) {
                    haveFrom = false;
                    continue;
                }
                if (haveFrom && c.lineMode == 3) {
                    const TcoP corner{b.x, from.y};
                    TcoP start = from;
                    if (segment(start, corner)) start = corner;
                    if (segment(start, b)) start = b;
                    from = start;
                } else if (!haveFrom || segment(from, b)) {
                    from = b;
                }
                haveFrom = true;
            }
        }
        size_t cut = 0;
        for (const TcoPointArray& l : expected)
            for (const TcoP& p : l) cut += p.x == chart.xToWorld(line->view.xmin) || p.y == chart.yToWorld(line->view.ymax);
        if (c.zoomed()) {
            EXPECT_GT(cut, 0u) << c.name << ": the zoom cuts the series";
        }
        EXPECT_GT(expected.size(), 3u) << c.name;
        EXPECT_EQ(pairsOf(d.polylines), pairsOf(expected)) << c.name;
    }
}

// The margins a line plot asks for beyond the range 0..10 (1000 world units a value): half its pen
// where no axis lies at the edge, symbols at the edges, labels by the part that sticks out, and
// range symbols whose caps reach over an edge. Labels are measured by the recorder (100 units a
// character, 100 high) with their fill's margins: 140 by 120, 300 from their point.
TEST_F(DataPlots, MarginsForPensSymbolsLabelsAndRangesNearTheEdges) {
    const double thin = TvxSysBase::thinPenWidth;
    struct Case {
        const char* name;
        std::vector<double> xs, ys;
        std::function<void(TvxChart&, TLinePlot&)> setUp;
        TcoRect expected;  // left, top, right, bottom
    } cases[] = {
        {"pen: no margin where an axis lies at the edge", {2, 5}, {3, 4}, [](TvxChart&, TLinePlot&) {},
         {0, 20, 20, 0}},
        {"pen: a y axis crossing in the middle leaves the left edge", {2, 5}, {3, 4},
         [](TvxChart& c, TLinePlot&) { c.leftAxis()->crossValue = 50; }, {20, 20, 20, 0}},
        {"symbols at the left edge", {0, 5}, {5, 4},
         [](TvxChart&, TLinePlot& p) { p.setPointSymbolIndex(0, 1); }, {150 + thin, 20, 20, 0}},
        {"a label above a point 0.1 below the top sticks out by 320", {5}, {9.9},
         [](TvxChart&, TLinePlot& p) { p.setLabelPositionIndex(0, 1); }, {0, 320, 20, 0}},
        {"a label above a point at the right edge needs half its width", {10}, {5},
         [](TvxChart&, TLinePlot& p) { p.setLabelPositionIndex(0, 1); }, {0, 20, 70 + thin, 0}},
        {"a label below a point under the base, 0.2 above the bottom", {5}, {0.2},
         [](TvxChart&, TLinePlot& p) {
             p.setLabelPositionIndex(0, 1);
             p.hasBaseLevel = true;
             p.baseLevel = 1;
         },
         {0, 20, 20, 220}},
        {"y whiskers at the right edge: their caps", {10}, {5},
         [](TvxChart&, TLinePlot& p) {
             auto* src = static_cast<TListDataSrc*>(p.source());
             src->gdm()->setNumberAt(0, {gdkFuzY, makeFuzType(0, 0, 0, 1), 0}, 0.3);
             src->changed();
             p.subPlotAt(0)->rangeSymbol->setKind(2);
         },
         {0, 20, 150 + thin, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvxChart chart;
        setView(chart, {0, 0, 10, 10}, 1000);
        auto* line = bound(new TLinePlot(&chart, -1), listOf(chart, c.xs, {c.ys}));
        line->ensurePenVisible(0, 0xFF000000, 40);
        c.setUp(chart, *line);
        TplotRecorder rec;
        chart.layoutDrawer = &rec;
        TcoRect m{0, 0, 0, 0, true};
        line->addSymbolMargins(m);
        EXPECT_NEAR(m.left, c.expected.left, 1e-3);
        EXPECT_NEAR(m.top, c.expected.top, 1e-3);
        EXPECT_NEAR(m.right, c.expected.right, 1e-3);
        EXPECT_NEAR(m.bottom, c.expected.bottom, 1e-3);
    }

    // A range symbol asks its source for the sides it shows: y whiskers over 6 ± 0.3, then without
    // the low side; the plot's extent holds them.
    TvxChart chart;
    TListDataSrc* src = listOf(chart, {1, 2}, {{5, 6}});
    src->gdm()->setNumberAt(1, {gdkFuzY, makeFuzType(0, 0, 0, 1), 0}, 0.3);
    src->changed();
    auto* line = bound(new TLinePlot(&chart, -1), src);
    TplotFuzSym& sym = *line->subPlotAt(0)->rangeSymbol;
    sym.setKind(2);
    Tch2Range r = line->rangeOf(1, 0, line->rangeCodeOfColumn(0));
    EXPECT_EQ(r.xmin, r.xmax);
    EXPECT_NEAR(r.ymin, 5.7, 1e-12);
    EXPECT_NEAR(r.ymax, 6.3, 1e-12);
    EXPECT_NEAR(line->getDataExtent2D().ymax, 6.3, 1e-12);
    sym.yLowHidden = 1;
    r = line->rangeOf(1, 0, line->rangeCodeOfColumn(0));
    EXPECT_EQ(r.ymin, 6);
    EXPECT_NEAR(r.ymax, 6.3, 1e-12);
}

// A plot's extent lets the axes of its directions that no plot uses fit their transforms to its
// data too: a free top axis takes the x data, a free right axis the y data; a hidden axis and an
// axis another plot uses do not.
TEST_F(DataPlots, FreeAxesFitTheirTransformsToThePlotsData) {
    TvxChart chart;
    auto* line = bound(new TLinePlot(&chart, -1), listOf(chart, {2, 8}, {{1, 3}}));
    auto axisAt = [&](uint8_t position) {
        auto* a = new TchAxis(&chart);  // enters the chart's axes
        a->initPosition(position);
        return a;
    };
    TchAxis* freeTop = axisAt(1);
    TchAxis* freeRight = axisAt(2);
    TchAxis* hiddenTop = axisAt(1);
    hiddenTop->visible = false;
    TchAxis* usedTop = axisAt(1);
    auto* other = bound(new TLinePlot(&chart, -1), listOf(chart, {100, 200}, {{1, 3}}));
    other->xAxisId = int16_t(chart.axes->indexOf(usedTop));
    for (int32_t i = 0; i < chart.axes->count(); ++i) chart.axes->item(i)->transforms->reset();
    EXPECT_TRUE(chart.axisFree(line->xAxis(), freeTop));
    EXPECT_FALSE(chart.axisFree(line->xAxis(), line->xAxis())) << "not the plot's own axis";
    EXPECT_FALSE(chart.axisFree(line->xAxis(), freeRight)) << "not across";
    line->extent2D();
    other->extent2D();
    const Tch2Range data = line->getExtent2D();
    struct Case {
        const char* name;
        TchAxis* axis;
        double low, high;
    } cases[] = {
        {"free top axis", freeTop, 2, 200},  // offered by both plots
        {"free right axis", freeRight, data.ymin, data.ymax},
        {"hidden top axis", hiddenTop, inf, -inf},
        {"top axis of the other plot", usedTop, 100, 200},
    };
    for (const Case& c : cases) {
        const TchaxTransformLinearAuto* t = c.axis->transforms->autoTransform();
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->dataMin, c.low) << c.name;
        EXPECT_EQ(t->dataMax, c.high) << c.name;
    }
}

// Points read in blocks are the points read one by one, to the bit: across the blocks' edges,
// with gaps in both columns, under the fitted linear axis and under a logarithm before it, for a
// stacked second column and for the base line.
TEST_F(DataPlots, PointsReadInBlocksAreThePointsReadOneByOne) {
    std::vector<double> xs, a, b;
    for (int32_t i = 0; i < 2500; ++i) {
        xs.push_back(i % 997 == 5 ? nan : i * 0.37 - 20);
        a.push_back(i % 313 == 7 ? nan : std::sin(i * 0.01) * 1e3 + 1e3 + 1e-3);
        b.push_back(std::cos(i * 0.3) * 7 + 8);
    }
    struct Case {
        const char* name;
        bool logarithm, stacked;
        int32_t column;
    } cases[] = {{"fitted linear axes", false, false, 0},
                 {"a logarithm on the value axis", true, false, 0},
                 {"a stacked column", false, true, 1},
                 {"the base line", true, false, -1}};
    for (const Case& c : cases) {
        TvxChart chart;
        auto* line = bound(new TLinePlot(&chart, -1), listOf(chart, xs, {a, b}));
        line->singleColumn = -1;
        line->assembly = c.stacked ? 1 : 0;
        line->hasBaseLevel = true;
        line->baseLevel = 3.5;
        line->extent2D();
        TchaxTransforms* values = line->yAxis()->transforms.get();
        if (c.logarithm) values->add(std::make_unique<TchaxTransformLogarithm>(values));
        ASSERT_GT(std::fabs(values->autoTransform()->autoScale - 1), 1e-6L) << c.name << ": the fit maps the data";
        std::vector<TcoP> batch(xs.size());
        line->dataPoints(0, int32_t(xs.size()), c.column, batch.data());
        for (int32_t row = 0; row < int32_t(xs.size()); ++row) {
            const TcoP one = line->dataPoint(row, c.column);
            ASSERT_EQ(std::isnan(one.x), std::isnan(batch[size_t(row)].x)) << c.name << ", row " << row;
            ASSERT_EQ(std::isnan(one.y), std::isnan(batch[size_t(row)].y)) << c.name << ", row " << row;
            if (!std::isnan(one.x)) ASSERT_EQ(one.x, batch[size_t(row)].x) << c.name << ", row " << row;
            if (!std::isnan(one.y)) ASSERT_EQ(one.y, batch[size_t(row)].y) << c.name << ", row " << row;
        }
    }
}

TEST_F(DataPlots, StackedFillsAndDropLines) {
    TvxChart chart;
    setView(chart, {0, 0, 3, 10});
    auto* line = new TLinePlot(&chart, -1);
    line->singleColumn = -1;
    line->assembly = 1;
    bound(line, listOf(chart, {0, 1, 2, 3}, {{1, 1, nan, 1}, {2, 2, 2, 2}}));
    ASSERT_TRUE(line->isStacked());
    line->setDropLineColor(0xFF0000FF);
    TrecordingDrawer d;
    line->draw(d);
    // Two runs (the NaN row splits them) in two columns; the lone row after the NaN encloses no
    // area and fills nothing.
    EXPECT_EQ(d.polygons.size(), 2u);
    // Drop lines only from the top column (the NaN below counts 0 in the stack), down to the base.
    ASSERT_EQ(d.lines.size(), 4u);
    EXPECT_EQ(d.lines[0].first.y, 3);
    EXPECT_EQ(d.lines[0].second.y, 0);
}

TEST_F(DataPlots, SourcesFiltersLegendsAndNames) {
    TvxChart chart;
    setView(chart, {0, 0, 5, 10});
    TListDataSrc* src = listOf(chart, {1, 2, 3, 4}, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 9, 9, 9}});
    auto* line = new TLinePlot(&chart, -1);
    line->singleColumn = -1;
    bound(line, src);
    EXPECT_EQ(line->subPlots->count(), 3);
    EXPECT_FALSE(line->ownsFilter());
    line->setSubPlotShown(1, false);
    ASSERT_TRUE(line->ownsFilter());
    const auto& cols = line->filter()->columnList().items;
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_TRUE(cols[0].enabled);
    EXPECT_FALSE(cols[1].enabled);
    EXPECT_TRUE(cols[2].enabled);
    EXPECT_EQ(line->baseSource(), src);
    line->setSubPlotShown(1, true);
    EXPECT_FALSE(line->ownsFilter());  // the identity filter is dropped
    EXPECT_EQ(line->source(), src);
    // Reversed rows are for bars over texts only.
    line->setReversedRows(true);
    EXPECT_FALSE(line->reversedRows());

    // Legend mode 2: one item per row and column.
    auto* two = new TLinePlot(&chart, -1);
    two->singleColumn = -1;
    bound(two, listOf(chart, {1, 2, 3, 4}, {{1, 2, 3, 4}, {5, 6, 7, 8}}));
    two->legend->mode = 2;
    std::vector<TObject*> items;
    two->collectLegendItems(items);
    EXPECT_EQ(items.size(), 8u);
    for (TObject* o : items) delete o;

    // Label position on a sub-plot without label kind gives kind "y".
    two->subPlotAt(0)->labels->content.kind = 0;
    two->setLabelPositionIndex(0, 5);
    EXPECT_EQ(two->subPlotAt(0)->labels->position, 6);
    EXPECT_EQ(two->subPlotAt(0)->labels->content.kind, 6);
    two->setPointSymbolIndex(0, 9);
    EXPECT_EQ(two->getPointSymbolIndex(0), 9);
    two->setPointSymbolIndex(0, 11);
    EXPECT_EQ(two->subPlotAt(0)->pointSymbol->kind, 8);

    // Pen choices and a bar plot's data that does not come from a list.
    two->setPenWidthIndex(0, 0);
    EXPECT_TRUE(two->subPlotAt(0)->pen()->isInvisible());
    two->setPenColor(0, 0xFFFF0000);
    EXPECT_NEAR(two->subPlotAt(0)->pen()->width, TvxSysBase::thinPenWidth, 1e-12);
    EXPECT_EQ(two->getPenGridDeltaText(31), u16("20/tru"));
    EXPECT_EQ(two->penGridDeltaIndexOf(1, 1), 22);
    EXPECT_EQ(two->penGridDeltaIndexOf(0, 4.4f), 3);
    EXPECT_EQ(TcustomDataPlot::edgeLightingLevelText(2), u16("3D (4)"));

    // "List n": the first name no source has and no plot refers to.
    TvxChart names;
    names.addListSource();  // List 0
    names.addListSource()->name = u16("List 2");
    auto* ref = new TLinePlot(&names, -1);
    ref->sourceName = u16("List 1");
    EXPECT_EQ(names.uniqueListName(), u16("List 3"));

    // Deleting the last plot of a plain source drops the source too.
    TvxChart owner;
    auto* only = new TLinePlot(&owner, -1);
    only->setSource(listOf(owner, {1}, {{1}}));
    ASSERT_EQ(owner.dataSrcs->count(), 1);
    owner.deletePlot(only);
    EXPECT_EQ(owner.dataSrcs->count(), 0);

    // A bound list is needed to write values back.
    auto* bars = new TbarsPlot(&chart, -1);
    bars->setSource(line->filter() ? line->filter() : static_cast<TdataSrc*>(src));
    bars->appendValue(5);
    EXPECT_EQ(src->rowCount(), 5);
    EXPECT_EQ(src->xValue(4), 5);
}

// The x axis of a plot whose rows are named labels the rows with their names at their positions;
// a plot with numbers for x gets the axis's regular ticks.
TEST_F(DataPlots, RowNamesLabelTheXAxis) {
    TchartSvgSys sys;
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named rows" : "numbered rows");
        TvxChart chart;
        TListDataSrc* src = chart.addListSource();
        const char16_t* names[] = {u"Jan", u"Feb", u"Mar", u"Apr"};
        for (int32_t i = 0; i < 4; ++i) {
            if (named)
                src->addLabeledPoint(TUnicodeCharArray(names[i], names[i] + 3), 2 + i, 0);
            else
                src->addPoint(0, 1 + i * 0.5, 2 + i);
        }
        src->changed();
        bound(new TbarsPlot(&chart, -1), src);
        TplotRecorder d;
        chart.drawChart(d, TcoRect{0, 7200, 9600, 0, true});
        std::vector<std::u16string> texts;
        std::vector<double> values;
        for (const TchValueText& t : chart.bottomAxis()->ticks) {
            texts.emplace_back(t.text.begin(), t.text.end());
            values.push_back(t.value);
        }
        if (named) {
            EXPECT_EQ(texts, (std::vector<std::u16string>{u"Jan", u"Feb", u"Mar", u"Apr"}));
            EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4}));
        } else {
            EXPECT_GE(values.size(), 4u);
            EXPECT_EQ(std::count(texts.begin(), texts.end(), u"Jan"), 0);
        }
    }
}

// ---- the record ---------------------------------------------------------------------------------

// A line chart (stacked columns with fills, a NaN row, drop lines, symbols, labels), a bar chart
// (grouped with overlap, one series hidden) and a fit plot (degree 2, fit range).
// A plot's own filter goes when the plot drops it (the identity filter) and when the plot itself
// is deleted: a watcher on the filter sees its broadcaster go.
TEST_F(DataPlots, OwnFilterIsFreedWhenDroppedAndWithThePlot) {
    TvxChart chart;
    setView(chart, {0, 0, 5, 10});
    TListDataSrc* src = listOf(chart, {1, 2, 3, 4}, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    auto* line = new TLinePlot(&chart, -1);
    line->singleColumn = -1;
    bound(line, src);
    for (const bool deletePlot : {false, true}) {
        SCOPED_TRACE(deletePlot ? "plot deleted" : "filter dropped");
        line->setSubPlotShown(1, false);
        ASSERT_TRUE(line->ownsFilter());
        TfilterDataSrc* watched = line->filter();
        TvxListener watcher(reinterpret_cast<void**>(&watched), [](TObject*) {});
        watched->broadcaster()->addListener(&watcher);
        if (deletePlot)
            chart.deletePlot(line);
        else
            line->setSubPlotShown(1, true);
        EXPECT_EQ(watched, nullptr);
    }
}

void furnishPlots(TvxChart& chart) {
    TListDataSrc* data = listOf(chart, {1, 2, 3, 4, 5}, {{1, 3, nan, 2, 4}, {2, 1, 2, 3, 1}, {1, 2, 1, 2, 1}});
    data->name = u16("Data");
    auto* line = new TLinePlot(&chart, -1);
    line->singleColumn = -1;
    line->assembly = 1;
    bound(line, data);
    line->subPlotAt(0)->fill()->setColor(0xFFB0D0FF);
    line->subPlotAt(1)->fill()->setColor(0xFFFFD0B0);
    line->ensurePenVisible(0, 0xFF2040A0, TvxSysBase::thinPenWidth);
    line->setDropLineColor(0xFF808080);
    line->setPointSymbolIndex(0, 1);
    line->setLabelPositionIndex(1, 3);
    line->setName(u16("Lines"));

    auto* bars = new TbarsPlot(&chart, -1);
    bars->singleColumn = -1;
    bars->overlap = 0.5f;
    bound(bars, data);
    bars->setSubPlotShown(2, false);
    bars->subPlotAt(1)->fill()->setColor(0xFF60A060);
    bars->setEdgeLightingLevel(1);
    bars->setName(u16("Bars"));

    auto* fit = bound(new TfitPlot(&chart, -1), data);
    fit->setFitKindIndex(0, 3);
    fit->fit().range->setMin(2);
    fit->fit().range->setHasMin(true);
    fit->subPlotAt(0)->fill()->setNone();
    fit->ensurePenVisible(0, 0xFFC00000, TvxSysBase::thinPenWidth * 2);
    chart.legend->visible = true;
    for (int32_t i = 0; i < chart.plots->count(); ++i) static_cast<TcustomDataPlot*>(chart.plots->item(i))->syncSubPlots();
}

TEST_F(DataPlots, ChartWithLinesBarsAndFitRoundTrips) {
    TvxChart chart;
    furnishPlots(chart);
    const std::string bytes = chartBytes(chart);
    TvxChart back;
    auto in = fileOf(bytes);
    back.readChart(*in);
    EXPECT_EQ(in->position(), in->size());
    const std::string again = chartBytes(back);
    size_t at = 0;
    while (at < again.size() && at < bytes.size() && again[at] == bytes[at]) ++at;
    EXPECT_EQ(again.size(), bytes.size());
    EXPECT_EQ(at, bytes.size()) << "first difference at byte " << at << " of " << bytes.size();
    ASSERT_EQ(back.plots->count(), 3);
    auto* bars = dynamic_cast<TbarsPlot*>(back.plots->item(1));
    ASSERT_NE(bars, nullptr);
    ASSERT_TRUE(bars->ownsFilter());
    EXPECT_FALSE(bars->isSubPlotShown(2));
    EXPECT_NEAR(bars->overlap, 0.5, 1e-7);
    auto* fit = dynamic_cast<TfitPlot*>(back.plots->item(2));
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->getFitKindIndex(0), 3);
    EXPECT_TRUE(fit->fit().range->hasMin());
    auto* line = dynamic_cast<TLinePlot*>(back.plots->item(0));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->hasDropLine());
    EXPECT_EQ(line->source(), back.findSource(u16("Data")));

    TvxChart copy;
    copy.copyChart(chart);
    ASSERT_EQ(copy.plots->count(), 3);
    auto* copiedFit = dynamic_cast<TfitPlot*>(copy.plots->item(2));
    ASSERT_NE(copiedFit, nullptr);
    EXPECT_EQ(copiedFit->getFitKindIndex(0), 3);
    EXPECT_TRUE(dynamic_cast<TbarsPlot*>(copy.plots->item(1))->ownsFilter());

    // The fuzzer's seed: the chart-record case and the record.
    if (const char* dir = std::getenv("TREVIX_WRITE_SEEDS")) {
        std::ofstream(std::string(dir) + "/chart-line-bars-fit.bin", std::ios::binary) << std::string(1, '\x04') + bytes;
    }
}

TEST_F(DataPlots, LinesBarsAndFitOnTheCanvasAndInSvg) {
    checkChartPictures(
        "chartLinesBarsFit",
        [](TvxChart& chart) {
            furnishPlots(chart);
            chart.margins->margins = {600, 600, 600, 600, true};
        },
        [](TvxChart& chart) {
            for (int32_t i = 0; i < chart.plots->count(); ++i) EXPECT_TRUE(chart.plots->item(i)->visible);
            auto* fit = dynamic_cast<TfitPlot*>(chart.plots->item(2));
            ASSERT_NE(fit, nullptr);
            EXPECT_EQ(fit->fit().fitState, 2);
        });
}

}  // namespace
