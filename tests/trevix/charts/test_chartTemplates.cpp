// The ready-made charts: what each template puts into a new chart, their docs written and read
// back, and where the insert-object dialog, trees and tables make them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "chartPictureSupport.h"
#include "chartsTestSupport.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartTemplates.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxFuncPlots.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxPiePlot.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/dialogs/vxInsertObj.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/scripting/scriptingTestSupport.h"
#include "trevix/tables/tablesTestSupport.h"

using namespace trevix;
using namespace trevix::testing;

namespace templatetest {

constexpr double none = std::numeric_limits<double>::quiet_NaN();
constexpr double thin = TvxSysBase::thinPenWidth;
constexpr double standard = TvxSysBase::stdPenWidth;

// One plot of a template: its kind and name, and either its list rows (label, colour and the
// values of each value column) or its formula with the domain of parameter 0.
struct TplotCase {
    int32_t classId;
    std::u16string name;
    std::vector<std::u16string> labels = {};
    std::vector<std::vector<double>> columns = {};
    std::vector<std::u16string> formula = {};
    double domainLow = none, domainHigh = none;
    double extent[4] = {none, none, none, none};  // x low, y low, x high, y high
};

struct TtemplateCase {
    int32_t number;
    double widthCm, heightCm;
    bool legend;
    bool axesShown;  // the left and bottom axes
    bool originAxesAndGrid;
    std::vector<TplotCase> plots;
};

const std::vector<TtemplateCase>& templateCases() {
    static const std::vector<TtemplateCase> cases = {
        {0, 6, 4, true, true, false,
         {{TLinePlot::classIdValue, u"Lineplot A", {}, {{3, 3.5, 3.2, 2, 5}}},
          {TLinePlot::classIdValue, u"Lineplot B", {}, {{2, 3, 3.5, 4, 4.5}}}}},
        {1, 3, 3, false, true, false, {{TbarsPlot::classIdValue, u"Barplot A", {u"x1", u"x2", u"x3"}, {{3, 4, 2}}}}},
        {2, 5, 3, true, true, false,
         {{TbarsPlot::classIdValue, u"Barplot A", {u"x1", u"x2", u"x3"}, {{3, 4, 2}, {2, 1, 4}}}}},
        {3, 5, 3, true, true, false,
         {{TbarsPlot::classIdValue, u"Barplot A", {u"x1", u"x2", u"x3"}, {{3, 4, 2}, {2, 1, 4}}}}},
        {4, 3, 2, false, false, false,
         {{TpiePlot::classIdValue, u"Pieplot A", {u"x1", u"x2", u"x3", u"x4"}, {{7, 6, 5, 3}}}}},
        {5, 3, 2, false, true, true,
         {{TyixPlot::classIdValue, u"Wave sin(x)", {}, {}, {u"y=sin(x)"}, -0.5, 6.2832, {none, -1.1, none, 1.1}}}},
        {6, 3, 2.5, false, true, true,
         {{TxyitPlot::classIdValue, u"Circle", {}, {}, {u"x=cos(t)", u"y=sin(t)"}, 0, 6.2832, {-1.5, -1.5, 1.5, 1.5}}}},
        {7, 3, 2.5, false, true, true,
         {{TriThetaPlot::classIdValue, u"Flower", {}, {}, {u"r=cos(4*theta)"}, 0, 6.2832, {-1.5, -1.5, 1.5, 1.5}}}},
        {8, 3, 2.5, false, true, true,
         {{TpolaritPlot::classIdValue, u"Flower", {}, {}, {u"theta=t", u"r=cos(4*theta)"}, 0, 6.2832,
           {-1.5, -1.5, 1.5, 1.5}}}},
        {18, 3, 2, false, true, false, {}},
        {-1, 3, 2, false, true, false, {}},
    };
    return cases;
}

std::u16string text(const TUnicodeCharArray& s) { return std::u16string(s.begin(), s.end()); }

class ChartTemplates : public TtablesTest {
protected:
    void SetUp() override {
        TtablesTest::SetUp();
        installCharts();
    }
};

void checkPlot(TvxChart& chart, const TplotCase& c, int32_t index) {
    SCOPED_TRACE(index);
    auto* plot = dynamic_cast<TcustomDataPlot*>(chart.plots->item(index));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->classid(), c.classId);
    EXPECT_EQ(text(plot->name), c.name);
    if (auto* data = dynamic_cast<TdataPlot*>(plot)) {
        TListDataSrc* list = data->listSource();
        ASSERT_EQ(list->columnCount(), int32_t(c.columns.size()));
        ASSERT_EQ(list->rowCount(), int32_t(c.columns[0].size()));
        for (int32_t row = 0; row < list->rowCount(); ++row) {
            if (!c.labels.empty()) {
                EXPECT_EQ(text(list->rowLabel(row)), c.labels[size_t(row)]);
            }
            for (size_t col = 0; col < c.columns.size(); ++col)
                EXPECT_EQ(list->value(row, int32_t(col)), c.columns[col][size_t(row)]) << row << ", " << col;
        }
        EXPECT_TRUE(c.formula.empty());
    }
    if (auto* f = dynamic_cast<TbasicFuncPlot*>(plot)) {
        std::vector<std::u16string> lines;
        for (const TUnicodeCharArray& l : f->formulaLines) lines.push_back(text(l));
        EXPECT_EQ(lines, c.formula);
        EXPECT_EQ(f->domainLow(0), c.domainLow);
        EXPECT_EQ(f->domainHigh(0), c.domainHigh);
        // Formula curves draw with a black standard pen and no fill.
        EXPECT_EQ(f->subPlotPen(0)->color, 0xFF000000u);
        EXPECT_EQ(f->subPlotPen(0)->width, standard);
        EXPECT_FALSE(f->subPlotFill(0)->isVisible());
    }
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plot->extent->hasBound(i), !std::isnan(c.extent[i])) << "bound " << i;
        if (!std::isnan(c.extent[i])) {
            EXPECT_EQ(plot->extent->bound(i), c.extent[i]) << "bound " << i;
        }
    }
}

TEST_F(ChartTemplates, EachTemplateMakesItsPlotsSizeAxesAndLegend) {
    for (const TtemplateCase& c : templateCases()) {
        SCOPED_TRACE(c.number);
        Tfocus doc;
        TvxChart* chart = newChartFromTemplate(doc, u"Chart", c.number);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->foc(), &doc);
        const TcoRect& r = chart->innerRect();
        EXPECT_DOUBLE_EQ(r.right - r.left, c.widthCm * TvxSysBase::unitsPerCm);
        EXPECT_DOUBLE_EQ(r.top - r.bottom, c.heightCm * TvxSysBase::unitsPerCm);
        EXPECT_EQ(chart->quantity->plainText(), u"Chart");
        EXPECT_EQ(chart->legend->visible, c.legend);
        EXPECT_EQ(chart->leftAxis()->visible, c.axesShown);
        EXPECT_EQ(chart->bottomAxis()->visible, c.axesShown);
        ASSERT_EQ(chart->plots->count(), int32_t(c.plots.size()));
        for (size_t i = 0; i < c.plots.size(); ++i) checkPlot(*chart, c.plots[i], int32_t(i));
        // Every data plot has its own list; no other source is left.
        int32_t dataPlots = 0;
        for (int32_t i = 0; i < chart->plots->count(); ++i) dataPlots += chart->plots->item(i)->isDataPlot();
        EXPECT_EQ(chart->dataSrcs->count(), dataPlots);
        // The 2D templates keep the chart's plain plot face and camera.
        EXPECT_FALSE(chart->plotFace->fill->isVisible());
        EXPECT_EQ(chart->aspect, -1.0);

        if (c.originAxesAndGrid) {
            ASSERT_EQ(chart->axes->count(), 4);
            for (int32_t i : {2, 3}) {
                const TchAxis* a = chart->axes->item(i);
                EXPECT_TRUE(a->crossesAtValue());
                EXPECT_EQ(a->crossValue, 0.0);
            }
            EXPECT_EQ(chart->axes->item(2)->position(), 0);
            EXPECT_EQ(chart->axes->item(3)->position(), 3);
            for (const TchAxis* a : {chart->leftAxis(), chart->bottomAxis()}) {
                EXPECT_EQ(a->gridPen->color, 0xFFC0C0C0u);
                EXPECT_EQ(a->gridPen->width, thin);
            }
        } else {
            EXPECT_EQ(chart->axes->count(), 2);
            EXPECT_FALSE(chart->leftAxis()->gridPen->isVisible());
        }
    }
}

// The styles that tell the plots of a template apart.
TEST_F(ChartTemplates, StylesOfLinesBarsAndPie) {
    Tfocus doc;
    TvxChart* lines = newChartFromTemplate(doc, u"Chart", 0);
    EXPECT_EQ(text(lines->leftAxis()->title->caption), u"Y axis");
    EXPECT_EQ(text(lines->bottomAxis()->title->caption), u"X axis");
    auto* a = static_cast<TLinePlot*>(lines->plots->item(0));
    auto* b = static_cast<TLinePlot*>(lines->plots->item(1));
    EXPECT_EQ(a->subPlotPen(0)->color, 0xFF000000u);
    EXPECT_EQ(b->subPlotPen(0)->color, 0xFFFF0000u);
    for (TLinePlot* p : {a, b}) {
        EXPECT_EQ(p->subPlotPen(0)->width, thin);
        EXPECT_FALSE(p->subPlotFill(0)->isVisible());
        EXPECT_TRUE(p->hasLine());
    }
    EXPECT_EQ(a->getPointSymbolIndex(0), 0);
    EXPECT_EQ(b->getPointSymbolIndex(0), 1);
    const TplotPntSym* symbol = b->subPlotPointSymbol(0, false);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->face->fill->color, 0xFFFF0000u);
    EXPECT_EQ(symbol->face->pen->color, 0xFF000000u);
    EXPECT_EQ(symbol->face->pen->width, thin);

    auto* bars = static_cast<TbarsPlot*>(newChartFromTemplate(doc, u"Chart", 1)->plots->item(0));
    EXPECT_TRUE(bars->getFillColorsVary(0));
    std::vector<Tcolor32> marks;
    for (int32_t row = 0; row < 3; ++row) {
        Tcolor32 m = 0;
        EXPECT_TRUE(bars->pointMarker(0, row, m));
        marks.push_back(m);
    }
    EXPECT_EQ(marks, (std::vector<Tcolor32>{0xFFFF0000, 0xFF008000, 0xFF0000FF}));

    for (int32_t number : {2, 3}) {
        SCOPED_TRACE(number);
        auto* group = static_cast<TbarsPlot*>(newChartFromTemplate(doc, u"Chart", number)->plots->item(0));
        EXPECT_EQ(group->singleColumn, -1);
        EXPECT_EQ(group->subPlotCount(), 2);
        EXPECT_EQ(group->assembly, number == 2 ? 1 : 0);
        EXPECT_EQ(group->isStacked(), number == 2);
        EXPECT_EQ(group->legend->mode, 1);
        EXPECT_EQ(text(group->subPlotAt(0)->name), u"Outvar 0");
        EXPECT_EQ(text(group->subPlotAt(1)->name), u"Outvar 1");
        EXPECT_FALSE(group->getFillColorsVary(0));
        EXPECT_FALSE(group->getFillColorsVary(1));
        EXPECT_EQ(group->getFillColor(0), 0xFFFF0000u);
        EXPECT_EQ(group->getFillColor(1), 0xFF0000FFu);
    }

    auto* pie = static_cast<TpiePlot*>(newChartFromTemplate(doc, u"Chart", 4)->plots->item(0));
    EXPECT_EQ(pie->subPlotPen(0)->color, 0xFF808000u);
    EXPECT_EQ(pie->subPlotPen(0)->width, thin);
    EXPECT_TRUE(pie->getFillColorsVary(0));
}

// A doc holding a template's chart writes, reads and writes again the same bytes; the docs seed
// the chart fuzzer.
TEST_F(ChartTemplates, DocsOfEveryTemplateRoundTrip) {
    for (int32_t number = -1; number < chartTemplateCount; ++number) {
        SCOPED_TRACE(number);
        Tfocus doc;
        TvxChart* chart = newChartFromTemplate(doc, u"Chart", number);
        chart->recalc();
        doc.layers->update();
        doc.updateExtent();
        const std::string once = bytesOfDoc(doc);
        Tfocus loaded;
        readDoc(loaded, once);
        EXPECT_EQ(bytesOfDoc(loaded), once);
        if (const char* dir = std::getenv("TREVIX_WRITE_SEEDS"); dir && number >= 0 && number < firstChartTemplate3D)
            std::ofstream(std::string(dir) + "/doc-template-" + std::to_string(number) + ".fc", std::ios::binary)
                << '\x05' + once;
    }
}

// The 3D templates get a white plot face and their camera even while the 3D plot kinds are not
// linked; their plots come from the plot factory when they are.
TEST_F(ChartTemplates, SpaceTemplatesSetTheirFaceAndCamera) {
    Tfocus doc;
    TvxChart* chart = newChartFromTemplate(doc, u"Chart", 14);
    EXPECT_EQ(chart->innerRect().right, 5 * TvxSysBase::unitsPerCm);
    EXPECT_EQ(chart->plotFace->fill->color, 0xFFFFFFFFu);
    EXPECT_TRUE(chart->plotFace->fill->isVisible());
    EXPECT_EQ(chart->aspect, 0.98966373);
    EXPECT_EQ(chart->viewCfg.projection, 0);
    EXPECT_EQ(chart->viewCfg.position[0], -3.73686075f);
    EXPECT_EQ(chart->viewCfg.direction[2], -0.58122313f);
    EXPECT_EQ(chart->viewCfg.up[1], 0.532202065f);
    EXPECT_EQ(chart->viewCfg.single2, 0.303027183f);
    TvxChart* twoSurfaces = newChartFromTemplate(doc, u"Chart", 13);
    EXPECT_EQ(twoSurfaces->aspect, 1.2939012);
    EXPECT_EQ(twoSurfaces->viewCfg.direction[2], -5.96046448e-08f);
    EXPECT_EQ(twoSurfaces->dataSrcs->count(), 0);
}

// Trees and tables make their sub-charts from templates; the tree kind is the charts' own.
TEST_F(ChartTemplates, TreesAndTablesMakeChartsFromTemplates) {
    ASSERT_TRUE(treeKinds().chart);
    std::unique_ptr<T2obj> made = treeKinds().chart(2);
    auto* chart = dynamic_cast<TvxChart*>(made.get());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->foc(), nullptr);
    EXPECT_EQ(chart->plots->count(), 1);
    EXPECT_EQ(chart->innerRect().right, 5 * TvxSysBase::unitsPerCm);
    EXPECT_EQ(chart->quantity->plainText(), u"Chart");
}

// The insert-object dialog's chart entries make their templates in one history step.
class InsertedCharts : public TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        unregisterTestParts();
        installShapes();
        installText();
        installFigures();
        installTables();
        installCharts();
        startTvx();
        if (!vx->history) vx->historyStart();
        auto made = std::make_unique<Tfocus>();
        made->initNew(nullptr, {});
        doc = made.get();
        library().adoptDoc(std::move(made));
        sl.setPoint(2000, -3000);
        doc->placeholder->signal = &sl;
    }
    void TearDown() override {
        freeDeferredObjects();
        stopAndDestroy();
        TmodelHome::TearDown();
    }
    Tfocus* doc = nullptr;
    TSL sl{nullptr};
};

TEST_F(InsertedCharts, ChartEntriesMakeTheirTemplatesInOneStep) {
    struct Tentry {
        int32_t id;
        int32_t plotClass;  // 0: no plot (the 3D kinds are not linked here)
    };
    for (const Tentry& e : {Tentry{42, TLinePlot::classIdValue}, Tentry{46, TpiePlot::classIdValue},
                            Tentry{49, TriThetaPlot::classIdValue}, Tentry{59, 0}}) {
        SCOPED_TRACE(e.id);
        const int32_t steps = vx->history->stepCount();
        auto* chart = dynamic_cast<TvxChart*>(createInsertEntry(*doc->placeholder, e.id));
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(vx->history->stepCount(), steps + 1);
        EXPECT_EQ(vx->history->currentStep()->caption, "Insert new Chart");
        EXPECT_EQ(chart->foc(), doc);
        EXPECT_EQ(chart->plots->count() > 0 ? chart->plots->item(0)->classid() : 0, e.plotClass);
        // Placed at the pointer, the body under the caption.
        EXPECT_NEAR(chart->left, 2000, 1);
        EXPECT_NEAR(chart->top, -3000, 1);
        EXPECT_GE(chart->innerRect().left, chart->left);
        EXPECT_LT(chart->innerRect().top, chart->top);
    }
    EXPECT_EQ(createInsertEntry(*doc->placeholder, 60), nullptr);
}

// The charts of the plane templates drawn at their own size through the DIB canvas, the formula
// curves sampled on the system's interpreter.
class TemplatePictures : public TpyHome {
protected:
    void SetUp() override {
        TpyHome::SetUp();
        installCharts();
        dropFormulaEngine();
        linkLibrary();
        linkStdLib();
        makeEngine();
    }
    void TearDown() override {
        dropFormulaEngine();
        TpyHome::TearDown();
    }
};

TEST_F(TemplatePictures, GoldenPicturesOfThePlaneTemplates) {
    TchartSvgSys sys;
    for (int32_t number = 0; number < firstChartTemplate3D; ++number) {
        SCOPED_TRACE(number);
        std::unique_ptr<TvxChart> chart = makeChartFromTemplate(u"Chart", number);
        const TcoRect r = chart->innerRect();
        const int32_t w = int32_t(std::lround((r.right - r.left) / unitsPerPixel));
        const int32_t h = int32_t(std::lround((r.top - r.bottom) / unitsPerPixel));
        TdibCanvas canvas(w, h, 0xFFFFFFFF, unitsPerPixel);
        TchCanvasDrawer drawer(canvas.dib);
        chart->drawChart(drawer, TcoRect{0, h * unitsPerPixel, w * unitsPerPixel, 0, true});
        const std::string diff = compareWithGolden("chartTemplate" + std::to_string(number), canvas.picture(), 2);
        EXPECT_TRUE(diff.empty()) << diff;
    }
}

}  // namespace templatetest
