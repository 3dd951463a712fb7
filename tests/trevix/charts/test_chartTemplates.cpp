// The ready-made charts: what each template puts into a new chart, their docs written and read
// back, and where the insert-object dialog, trees and tables make them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "chartPictureSupport.h"
#include "chartsTestSupport.h"
#include "dibCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChSvgDrawer.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChart3D.h"
#include "trevix/charts/vxChartTemplates.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxFuncPlots.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxPiePlot.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/dialogs/vxInsertObj.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/docsHome.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxVac.h"
#include "trevix/plots/vxChart3.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/charts/formulaHome.h"
#include "trevix/scripting/scriptingTestSupport.h"
#include "trevix/tables/tablesTestSupport.h"
#include "vorx/base/vorxApi.h"

using namespace trevix;
using namespace trevix::testing;

namespace templatetest {

constexpr double none = std::numeric_limits<double>::quiet_NaN();
constexpr double thin = TvxSysBase::thinPenWidth;
constexpr double standard = TvxSysBase::stdPenWidth;

// One plot of a template: its kind and name, and either its list rows (label, colour and the
// values of each value column) or its formula with the domains of its parameters.
struct TplotCase {
    int32_t classId;
    std::u16string name;
    std::vector<std::u16string> labels = {};
    std::vector<std::vector<double>> columns = {};
    std::vector<std::u16string> formula = {};
    double domainLow = none, domainHigh = none;
    // The plot's extent bounds: the lows of x, y (and z), then the highs; NaN where unset.
    std::vector<double> extent = {none, none, none, none};
    double domain1Low = none, domain1High = none;  // surfaces only
    Tcolor32 surfaceFill = 0;                       // the front fill of the surface's style; 0 for curves
};

// The space plots' style choices: curves a grey pen without fill, surfaces a front fill by preset.
constexpr Tcolor32 preset0Fill = 0xFF32CD32, preset1Fill = 0xFF4169E1, preset2Fill = 0xFFFF3333,
                   preset3Fill = 0xFF33FF33;
constexpr int32_t xyzit = 0x7FFFFFEE, raait = 0x7FFFFFEC, razit = 0x7FFFFFEB, zixy = 0x7FFFFFEF,
                  xyziuv = 0x7FFFFFED, raaiuv = 0x7FFFFFEA, riaa = 0x7FFFFFE9, raziuv = 0x7FFFFFE8;
constexpr double twoPi = 6.2832, pi = 3.1416, threeHalvesPi = 4.7124;
// x, y and z symmetric about 0.
std::vector<double> cube(double h) { return {-h, -h, -h, h, h, h}; }
std::vector<double> zOnly(double h) { return {none, none, -h, none, none, h}; }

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
        {9, 5, 3.5, false, true, false,
         {{xyzit, u"vorxCurve", {}, {}, {u"x=t", u"y=0", u"z=sin(t)"}, 0, twoPi, {-0.5, -1.5, -1.5, 6.5, 1.5, 1.5}}}},
        {10, 5, 3.5, false, true, false,
         {{raait, u"vorxCurve", {}, {}, {u"r=1", u"azm=t", u"colat=pi/2"}, 0, twoPi, cube(1.2)}}},
        {11, 5, 3.5, false, true, false,
         {{razit, u"vorxCurve", {}, {}, {u"r=1", u"azm=t", u"z=cos(20*t)"}, 0, twoPi, cube(1.2)}}},
        {12, 6, 4, false, true, false,
         {{zixy, u"Wave sin(xy)", {}, {}, {u"z=sin(x)*sin(y)"}, -0.5, twoPi, zOnly(1.1), -0.5, twoPi, preset0Fill}}},
        {13, 5, 3.5, false, true, false,
         {{zixy, u"Drop z(xy)", {}, {}, {u"z=1/4 * (x*x + y*y - 10)"}, -pi, pi, zOnly(2.5), -pi, pi, preset2Fill},
          {zixy, u"Wave z(xy)", {}, {}, {u"z=0.5 * (x*x*y - 1/3 * y*y*y) / sqrt(0.01 + x*x + y*y)"}, -pi, pi,
           zOnly(2.4), -pi, pi, preset3Fill}}},
        {14, 5, 4, false, true, false,
         {{xyziuv, u"Sphere", {}, {}, {u"x=sin(v)*cos(u)", u"y=sin(v)*sin(u)", u"z=cos(v)"}, 0, threeHalvesPi,
           cube(1.2), 0, pi, preset1Fill}}},
        {15, 5, 4, false, true, false,
         {{raaiuv, u"Sphere", {}, {}, {u"r=1", u"azm=u", u"colat=v"}, 0, threeHalvesPi, cube(1.2), 0, pi, preset1Fill}}},
        {16, 5, 4, false, true, false,
         {{riaa, u"Sphere", {}, {}, {u"r=1"}, 0, threeHalvesPi, cube(1.2), 0, pi, preset1Fill}}},
        {17, 5, 4, false, true, false,
         {{raziuv, u"Cylinder", {}, {}, {u"r=1", u"azm=u", u"z=v"}, 0, threeHalvesPi, cube(1.2), -1, 1, preset0Fill}}},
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
        installPlots3D();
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
        if (f->paramCount() > 1) {
            EXPECT_EQ(f->domainLow(1), c.domain1Low);
            EXPECT_EQ(f->domainHigh(1), c.domain1High);
        }
        if (f->dimensionCount() == 2) {
            // Plane formula curves draw with a black standard pen and no fill.
            EXPECT_EQ(f->subPlotPen(0)->color, 0xFF000000u);
            EXPECT_EQ(f->subPlotPen(0)->width, standard);
            EXPECT_FALSE(f->subPlotFill(0)->isVisible());
        } else if (c.surfaceFill) {
            EXPECT_EQ(f->getFillColor(0), c.surfaceFill);
        } else {
            EXPECT_EQ(f->subPlotPen(0)->color, 0xFFC0C0C0u);
            EXPECT_FALSE(f->subPlotFill(0)->isVisible());
        }
    }
    ASSERT_EQ(plot->extent->lastIndex() + 1, int32_t(c.extent.size()));
    for (int32_t i = 0; i < int32_t(c.extent.size()); ++i) {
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
        // The plane templates keep the chart's plain plot face and camera; the space ones have a
        // white face (their cameras are checked below).
        const bool space = c.number >= firstChartTemplate3D && c.number < chartTemplateCount;
        EXPECT_EQ(chart->plotFace->fill->isVisible(), space);
        if (space) {
            EXPECT_EQ(chart->plotFace->fill->color, 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(chart->aspect, -1.0);
        }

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
        } else if (space) {
            // The space plots name the chart's three 3D axes, x, y and z.
            ASSERT_EQ(chart->axes->count(), 5);
            for (int32_t k = 0; k < 3; ++k) {
                const TchAxis* a = chart->axes->item(2 + k);
                EXPECT_GE(a->position(), 4);
                EXPECT_EQ(a->axis3DKind, k);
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
        Tfocus loaded;
        const std::string once = expectReadsBackSame(doc, loaded);
        // A space chart's camera is in its record from its first save.
        if (number >= firstChartTemplate3D && number < chartTemplateCount) {
            TvxChart* back = nullptr;
            for (int32_t lid = 0; lid < loaded.lidTable->count() && !back; ++lid)
                back = dynamic_cast<TvxChart*>(loaded.lidTable->objAt(lid));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->plots->count(), chart->plots->count());
            EXPECT_EQ(+back->aspect, +chart->aspect);
            EXPECT_EQ(+back->viewCfg.position[1], +chart->viewCfg.position[1]);
            EXPECT_EQ(+back->viewCfg.single2, +chart->viewCfg.single2);
        }
        if (const char* dir = std::getenv("TREVIX_WRITE_SEEDS"); dir && number >= 0)
            std::ofstream(std::string(dir) + "/doc-template-" + std::to_string(number) + ".fc", std::ios::binary)
                << '\x05' + once;
    }
}

// The camera of each space template, the singles exactly as the template stores them.
TEST_F(ChartTemplates, SpaceTemplatesSetTheirCameraBitForBit) {
    struct Tcamera {
        std::vector<int32_t> numbers;
        double aspect;
        float position[3], direction[3], up[3];
        float fieldOfView;
    };
    const Tcamera cameras[] = {
        {{9},
         1.5606,
         {1.65940976f, -2.68755221f, 1.11446655f},
         {-0.453921229f, 0.805819154f, -0.380282521f},
         {-0.22866185f, 0.307147264f, 0.923784912f},
         0.52359879f},
        {{10, 11},
         1.2064,
         {1.90781593f, -5.12353992f, 4.24123716f},
         {-0.257000804f, 0.715698004f, -0.649405122f},
         {-0.230848894f, 0.607058883f, 0.760386944f},
         0.52359879f},
        {{12},
         1.2305224,
         {1.66154873f, -3.83430314f, 3.37574387f},
         {-0.323714286f, 0.66930151f, -0.668763161f},
         {-0.399761528f, 0.543881297f, 0.737823427f},
         0.52359879f},
        {{13},
         1.2939012,
         {-0.0622616187f, -4.73297596f, -0.0622620136f},
         {0.0f, 1.0f, -5.96046448e-08f},
         {0.0f, 5.96046448e-08f, 1.0f},
         0.52359879f},
        {{14, 15, 16, 17},
         0.98966373,
         {-3.73686075f, -8.42298794f, 6.36004353f},
         {0.347302973f, 0.735907853f, -0.58122313f},
         {0.233968943f, 0.532202065f, 0.81364584f},
         0.303027183f},
    };
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    Tfocus doc;
    for (const Tcamera& c : cameras)
        for (int32_t number : c.numbers) {
            SCOPED_TRACE(number);
            TvxChart* chart = newChartFromTemplate(doc, u"Chart", number);
            EXPECT_EQ(+chart->aspect, c.aspect);
            EXPECT_EQ(+chart->viewCfg.projection, 0);
            EXPECT_EQ(+chart->viewCfg.byte2, 0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(bits(chart->viewCfg.position[k]), bits(c.position[k])) << k;
                EXPECT_EQ(bits(chart->viewCfg.direction[k]), bits(c.direction[k])) << k;
                EXPECT_EQ(bits(chart->viewCfg.up[k]), bits(c.up[k])) << k;
            }
            EXPECT_EQ(bits(chart->viewCfg.single2), bits(c.fieldOfView));
        }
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
class InsertedCharts : public TrealPartsHome {
protected:
    InsertedCharts()
        : TrealPartsHome({.moreParts = {installFigures, installTables, installCharts, installPlots3D}, .history = true}) {}
    void SetUp() override {
        TrealPartsHome::SetUp();
        sl.setPoint(2000, -3000);
        doc->placeholder->signal = &sl;
    }
    TSL sl{nullptr};
};

TEST_F(InsertedCharts, ChartEntriesMakeTheirTemplatesInOneStep) {
    struct Tentry {
        int32_t id;
        int32_t plotClass;
    };
    for (const Tentry& e : {Tentry{42, TLinePlot::classIdValue}, Tentry{46, TpiePlot::classIdValue},
                            Tentry{49, TriThetaPlot::classIdValue}, Tentry{59, TraziuvPlot::classIdValue}}) {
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

// A chart made while the system has no default font (as a program of its own that puts a chart
// into a doc makes it) has texts of 10 points, and so has a chart read with fonts of no size:
// the screen drew those a pixel high, so that no axis or legend text showed, and an SVG export
// wrote them as font-size: 0px.
TEST_F(ChartTemplates, ChartTextsHaveASizeWithoutADefaultFont) {
    const double tenPoints = 10 * TvxSysBase::unitsPerPt;
    std::string bytes;
    {
        struct TbareSys : TvxSysBase {
            TvxSysBase* saved = &vxSys();
            TbareSys() { setVxSys(this); }
            ~TbareSys() override { setVxSys(saved); }
        } bare;
        ASSERT_EQ(vxSys().defaultFont(), nullptr);
        std::unique_ptr<TvxChart> chart = makeChartFromTemplate(u"Chart", 0);
        chart->legend->visible = true;
        EXPECT_DOUBLE_EQ(chart->bottomAxis()->marks().font->size, tenPoints);
        EXPECT_DOUBLE_EQ(chart->leftAxis()->title->font->size, tenPoints);
        EXPECT_DOUBLE_EQ(chart->legend->itemFont->size, tenPoints);
        // As the doc of an earlier chart holds them.
        chart->bottomAxis()->marks().font->size = 0;
        chart->leftAxis()->marks().font->size = 0;
        chart->legend->itemFont->size = 0;
        bytes = chartBytes(*chart);
    }
    TchartSvgSys sys;
    TvxChart chart;
    auto in = fileOf(bytes);
    chart.readChart(*in);
    EXPECT_DOUBLE_EQ(chart.bottomAxis()->marks().font->size, tenPoints);
    EXPECT_DOUBLE_EQ(chart.leftAxis()->marks().font->size, tenPoints);
    EXPECT_DOUBLE_EQ(chart.legend->itemFont->size, tenPoints);
    const TcoRect rect{0, pictureH * unitsPerPixel, pictureW * unitsPerPixel, 0, true};
    TdibCanvas measure(pictureW, pictureH, 0xFFFFFFFF, unitsPerPixel);
    auto f = TvxFile::createMemory();
    {
        TchSvgDrawer d(*f, sys.svg, measure.dib);
        chart.drawChart(d, rect);
    }
    const std::string svg = bytesOf(*f);
    EXPECT_NE(svg.find("<text"), std::string::npos);
    EXPECT_EQ(svg.find("font-size: 0px"), std::string::npos) << svg;
}

// The charts of the templates drawn at their own size through the DIB canvas, the formula curves
// and surfaces sampled on the system's interpreter.
class TemplatePictures : public TformulaHome {
protected:
    void SetUp() override {
        TformulaHome::SetUp();
        installPlots3D();
    }
    // The template's chart drawn into a picture of its inner rectangle.
    static Tpicture pictureOf(TvxChart& chart) {
        const TcoRect r = chart.innerRect();
        const int32_t w = int32_t(std::lround((r.right - r.left) / unitsPerPixel));
        const int32_t h = int32_t(std::lround((r.top - r.bottom) / unitsPerPixel));
        TdibCanvas canvas(w, h, 0xFFFFFFFF, unitsPerPixel);
        TchCanvasDrawer drawer(canvas.dib);
        chart.drawChart(drawer, TcoRect{0, h * unitsPerPixel, w * unitsPerPixel, 0, true});
        return canvas.picture();
    }
};

// A data chart as the insert dialog makes it, drawn with room around its content rectangle: the
// axis labels that reach the rectangle's left, top and bottom edges keep clear of them, so none
// touches or crosses the panel's frame there.
TEST_F(TemplatePictures, TheLabelsOfADataChartKeepClearOfItsFrame) {
    TchartSvgSys sys;
    const int32_t pad = 20;
    const double clear = 0.8 * TvxSysBase::unitsPerMm / unitsPerPixel;
    for (int32_t number : {0, 1, 2, 3}) {
        SCOPED_TRACE(number);
        std::unique_ptr<TvxChart> chart = makeChartFromTemplate(u"Chart", number);
        const TcoRect r = chart->innerRect();
        const int32_t w = int32_t(std::lround((r.right - r.left) / unitsPerPixel));
        const int32_t h = int32_t(std::lround((r.top - r.bottom) / unitsPerPixel));
        TdibCanvas canvas(w + 2 * pad, h + 2 * pad, 0xFFFFFFFF, unitsPerPixel);
        TchCanvasDrawer drawer(canvas.dib);
        chart->drawChart(drawer, TcoRect{pad * unitsPerPixel, (h + pad) * unitsPerPixel, (w + pad) * unitsPerPixel,
                                         pad * unitsPerPixel, true});
        int32_t left = w + 2 * pad, top = h + 2 * pad, bottom = -1;
        for (int32_t y = 0; y < h + 2 * pad; ++y)
            for (int32_t x = 0; x < w + 2 * pad; ++x)
                if ((canvas.at(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(left - pad, clear) << "the y labels reach the left edge";
        EXPECT_GE(top - pad, clear) << "the top label reaches the top edge";
        EXPECT_GE(pad + h - 1 - bottom, clear) << "the x labels reach the bottom edge";
    }
}

TEST_F(TemplatePictures, GoldenPicturesOfThePlaneTemplates) {
    TchartSvgSys sys;
    for (int32_t number = 0; number < firstChartTemplate3D; ++number) {
        SCOPED_TRACE(number);
        std::unique_ptr<TvxChart> chart = makeChartFromTemplate(u"Chart", number);
        const std::string diff = compareWithGolden("chartTemplate" + std::to_string(number), pictureOf(*chart), 2);
        EXPECT_TRUE(diff.empty()) << diff;
    }
}

// The wave z(x, y) and the open sphere rendered on Mesa: each surface in its fill colours with
// its parameter lines, the box with the tick labels of all three axes beside it.
TEST_F(TemplatePictures, GoldenPicturesOfTheSurfaceTemplatesOnMesa) {
    if (systemGlesFolder().empty()) GTEST_SKIP() << "no GL ES library";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // The library found stays registered in the module for the process; later tests start without.
    struct TforgetLibrary {
        ~TforgetLibrary() {
            resetGlesFolders();
            setGlesLibFolder(-1, nullptr, -1);
        }
    } forget;
    TchartSvgSys sys;
    for (int32_t number : {12, 14}) {
        SCOPED_TRACE(number);
        std::unique_ptr<TvxChart> chart = makeChartFromTemplate(u"Chart", number);
        const Tpicture picture = pictureOf(*chart);
        ASSERT_TRUE(chart->has3DPicture());
        ASSERT_EQ(chart->pic3D.exportBox.size(), sizeof(TExportBox));
        TExportBox box;
        std::memcpy(&box, chart->pic3D.exportBox.data(), sizeof box);
        for (int axis = 0; axis < 3; ++axis) {
            int32_t labelled = 0;
            for (const TBoxEdgeRec& e : box.edges[axis]) labelled += e.labelled;
            EXPECT_EQ(labelled, 1) << "axis " << axis;
        }
        const std::string diff = compareWithGolden("chartTemplate" + std::to_string(number), picture, 8);
        EXPECT_TRUE(diff.empty()) << diff;
    }
}

}  // namespace templatetest
