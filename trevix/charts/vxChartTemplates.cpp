#include "trevix/charts/vxChartTemplates.h"

#include <initializer_list>
#include <vector>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxFuncPlots.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxPiePlot.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/text/vxQuantity.h"

namespace trevix {

namespace {

constexpr double thin = TvxSysBase::thinPenWidth;
constexpr double standard = TvxSysBase::stdPenWidth;

// The class ids of the 3D formula plots; their classes register with the plot factory from the
// 3D plots library, which links above this one.
constexpr int32_t zixyId = 0x7FFFFFEF;
constexpr int32_t xyzitId = 0x7FFFFFEE;
constexpr int32_t xyziuvId = 0x7FFFFFED;
constexpr int32_t raaitId = 0x7FFFFFEC;
constexpr int32_t razitId = 0x7FFFFFEB;
constexpr int32_t raaiuvId = 0x7FFFFFEA;
constexpr int32_t riaaId = 0x7FFFFFE9;
constexpr int32_t raziuvId = 0x7FFFFFE8;

struct TtemplateSize {
    double width, height;  // centimetres
};

TtemplateSize templateSize(int32_t number) {
    static const TtemplateSize sizes[chartTemplateCount] = {
        {6, 4}, {3, 3},   {5, 3},   {5, 3},   {3, 2}, {3, 2}, {3, 2.5}, {3, 2.5}, {3, 2.5},
        {5, 3.5}, {5, 3.5}, {5, 3.5}, {6, 4}, {5, 3.5}, {5, 4}, {5, 4}, {5, 4},     {5, 4},
    };
    if (number < 0 || number >= chartTemplateCount) return {3, 2};
    return sizes[number];
}

// The chart as the panel's sized constructor makes a panel: the caption in the default font and
// the content rectangle from (0, h) to (w, 0) with y up.
std::unique_ptr<TvxChart> sizedChart(const std::u16string& text, double width, double height) {
    auto chart = std::make_unique<TvxChart>();
    if (chart->quantity) {
        chart->quantity->setWideText(text, vxSys().defaultFont());
        chart->quantity->updateSize();
    }
    chart->setInnerRect(TcoRect{0, height * TvxSysBase::unitsPerCm, width * TvxSysBase::unitsPerCm, 0, true});
    chart->layOutNow();
    return chart;
}

template <class P>
P* newDataPlot(TvxChart& chart, const char16_t* name) {
    auto* p = new P(&chart, -1);
    p->setName(ucText(name));
    p->setSource(chart.addListSource());
    return p;
}

void setSubPlotLook(TcustomDataPlot& plot, int32_t i, Tcolor32 pen, double width) {
    TsubPlot* sp = plot.subPlotAt(i);
    sp->pen()->setColorWidth(pen, width);
    sp->fill()->setNone();
}

void withGrid(TvxChart& chart) {
    for (TchAxis* a : {chart.leftAxis(), chart.bottomAxis()})
        if (a) a->gridPen->setColorWidth(0xFFC0C0C0, thin);
}

void withOriginAxes(TvxChart& chart) {
    // Each axis enters the chart's axes as it is made.
    TchAxis::createAt(&chart, 0, 0);
    TchAxis::createAt(&chart, 3, 0);
}

void setDomain(TbasicFuncPlot& plot, int32_t param, double low, double high) {
    plot.setDomainLow(param, low);
    plot.setDomainHigh(param, high);
}

constexpr double twoPi = 6.2832;
constexpr double pi = 3.1416;
constexpr double threeHalvesPi = 4.7124;

template <class P>
P* newFormulaPlot(TvxChart& chart, const char16_t* name, std::initializer_list<const char16_t*> lines, double low,
                  double high) {
    auto* p = new P(&chart, -1);
    p->setName(ucText(name));
    setSubPlotLook(*p, 0, 0xFF000000, standard);
    for (const char16_t* l : lines) p->addFormulaLine(ucText(l));
    setDomain(*p, 0, low, high);
    return p;
}

void fillLines(TvxChart& chart) {
    chart.legend->visible = true;
    chart.leftAxis()->title->setCaption(ucText(u"Y axis"));
    chart.bottomAxis()->title->setCaption(ucText(u"X axis"));
    auto* a = newDataPlot<TLinePlot>(chart, u"Lineplot A");
    for (double v : {3.0, 3.5, 3.2, 2.0, 5.0}) a->appendValue(v);
    setSubPlotLook(*a, 0, 0xFF000000, thin);
    auto* b = newDataPlot<TLinePlot>(chart, u"Lineplot B");
    for (double v : {2.0, 3.0, 3.5, 4.0, 4.5}) b->appendValue(v);
    setSubPlotLook(*b, 0, 0xFFFF0000, thin);
    b->setLineOn(true);
    b->setPointSymbolIndex(0, 1);
    TplotPntSym* symbol = b->subPlotPointSymbol(0, true);
    symbol->face->fill->setColor(0xFFFF0000);
    symbol->face->pen->setColorWidth(0xFF000000, thin);
}

void fillBars(TvxChart& chart) {
    auto* p = newDataPlot<TbarsPlot>(chart, u"Barplot A");
    p->appendLabeledValue(ucText(u"x1"), 0xFFFF0000, 3);
    p->appendLabeledValue(ucText(u"x2"), 0xFF008000, 4);
    p->appendLabeledValue(ucText(u"x3"), 0xFF0000FF, 2);
    p->setFillColorsVary(0, true);
}

// Two series of three bars, stacked or side by side.
void fillBarGroups(TvxChart& chart, bool stacked) {
    auto* p = newDataPlot<TbarsPlot>(chart, u"Barplot A");
    p->singleColumn = -1;
    struct Trow {
        const char16_t* label;
        double first, second;
    };
    // The second value of each row goes into the second value column, which makes the second
    // series of the group.
    for (const Trow& r : {Trow{u"x1", 3, 2}, Trow{u"x2", 4, 1}, Trow{u"x3", 2, 4}}) {
        p->appendLabeledValue(ucText(r.label), 0, r.first);
        p->setListCell(p->valueCount() - 1, 1, r.second);
    }
    p->syncColumns();
    chart.legend->visible = true;
    p->legend->mode = 1;
    p->subPlotAt(0)->name = ucText(u"Outvar 0");
    p->subPlotAt(1)->name = ucText(u"Outvar 1");
    p->assembly = stacked ? 1 : 0;
    p->setFillColorsVary(0, false);
    p->setFillColorsVary(1, false);
    p->setFillColor(0, 0xFFFF0000);
    p->setFillColor(1, 0xFF0000FF);
}

void fillPie(TvxChart& chart) {
    chart.leftAxis()->visible = false;
    chart.bottomAxis()->visible = false;
    auto* p = newDataPlot<TpiePlot>(chart, u"Pieplot A");
    p->appendLabeledValue(ucText(u"x1"), 0xFF008000, 7);
    p->appendLabeledValue(ucText(u"x2"), 0xFFFFA500, 6);
    p->appendLabeledValue(ucText(u"x3"), 0xFFFF0000, 5);
    p->appendLabeledValue(ucText(u"x4"), 0xFF0000FF, 3);
    p->subPlotAt(0)->pen()->setColorWidth(0xFF808000, thin);
    p->setFillColorsVary(0, true);
}

// A plane formula curve on a grid with axes through the origin.
void fillFormula2D(TvxChart& chart, int32_t number) {
    switch (number) {
        case 5:
            newFormulaPlot<TyixPlot>(chart, u"Wave sin(x)", {u"y=sin(x)"}, -0.5, twoPi)->extent->setYSymmetric(1.1);
            break;
        case 6:
            newFormulaPlot<TxyitPlot>(chart, u"Circle", {u"x=cos(t)", u"y=sin(t)"}, 0, twoPi)->extent->setSymmetric(1.5);
            break;
        case 7:
            newFormulaPlot<TriThetaPlot>(chart, u"Flower", {u"r=cos(4*theta)"}, 0, twoPi)->extent->setSymmetric(1.5);
            break;
        default:
            newFormulaPlot<TpolaritPlot>(chart, u"Flower", {u"theta=t", u"r=cos(4*theta)"}, 0, twoPi)
                ->extent->setSymmetric(1.5);
            break;
    }
    withGrid(chart);
    withOriginAxes(chart);
}

// ---- space

struct TformulaPlan3D {
    int32_t classId;
    const char16_t* name;
    int32_t preset;
    std::vector<const char16_t*> lines;
    double low0, high0, low1, high1;  // the second pair for surfaces only
};

// A 3D formula plot made through the plot factory, so that this library needs none of the 3D
// classes; nullptr while they are not linked into the program.
TbasicFuncPlot* newFormulaPlot3D(TvxChart& chart, const TformulaPlan3D& plan) {
    TbasicDataPlot* made = nullptr;
    try {
        made = createPlot(plan.classId, &chart, -1);
    } catch (const TvxException&) {
        return nullptr;
    }
    auto* p = dynamic_cast<TbasicFuncPlot*>(made);
    if (!p) {
        if (made) chart.plots->deleteAt(chart.plots->indexOf(made));
        return nullptr;
    }
    p->setName(ucText(plan.name));
    p->applyStylePreset(0, plan.preset);
    for (const char16_t* l : plan.lines) p->addFormulaLine(ucText(l));
    setDomain(*p, 0, plan.low0, plan.high0);
    if (p->paramCount() > 1) setDomain(*p, 1, plan.low1, plan.high1);
    return p;
}

void fillFormula3D(TvxChart& chart, int32_t number) {
    auto make = [&chart](const TformulaPlan3D& plan, auto&& extent) {
        if (TbasicFuncPlot* p = newFormulaPlot3D(chart, plan)) {
            extent(*p->extent);
            p->resolveAxisIds();
        }
    };
    auto symmetric = [](double h) { return [h](TchExtent& e) { e.setSymmetric(h); }; };
    auto zSymmetric = [](double h) { return [h](TchExtent& e) { e.setZSymmetric(h); }; };
    switch (number) {
        case 9:
            make({xyzitId, u"vorxCurve", 0, {u"x=t", u"y=0", u"z=sin(t)"}, 0, twoPi, 0, 0}, [](TchExtent& e) {
                e.setXRange(-0.5, 6.5);
                e.setYSymmetric(1.5);
                e.setZSymmetric(1.5);
            });
            break;
        case 10:
            make({raaitId, u"vorxCurve", 0, {u"r=1", u"azm=t", u"colat=pi/2"}, 0, twoPi, 0, 0}, symmetric(1.2));
            break;
        case 11:
            make({razitId, u"vorxCurve", 0, {u"r=1", u"azm=t", u"z=cos(20*t)"}, 0, twoPi, 0, 0}, symmetric(1.2));
            break;
        case 12:
            make({zixyId, u"Wave sin(xy)", 0, {u"z=sin(x)*sin(y)"}, -0.5, twoPi, -0.5, twoPi}, zSymmetric(1.1));
            break;
        case 13:
            make({zixyId, u"Drop z(xy)", 2, {u"z=1/4 * (x*x + y*y - 10)"}, -pi, pi, -pi, pi}, zSymmetric(2.5));
            make({zixyId, u"Wave z(xy)", 3, {u"z=0.5 * (x*x*y - 1/3 * y*y*y) / sqrt(0.01 + x*x + y*y)"}, -pi, pi, -pi, pi},
                 zSymmetric(2.4));
            break;
        case 14:
            make({xyziuvId, u"Sphere", 1, {u"x=sin(v)*cos(u)", u"y=sin(v)*sin(u)", u"z=cos(v)"}, 0, threeHalvesPi, 0, pi},
                 symmetric(1.2));
            break;
        case 15:
            make({raaiuvId, u"Sphere", 1, {u"r=1", u"azm=u", u"colat=v"}, 0, threeHalvesPi, 0, pi}, symmetric(1.2));
            break;
        case 16: make({riaaId, u"Sphere", 1, {u"r=1"}, 0, threeHalvesPi, 0, pi}, symmetric(1.2)); break;
        default:
            make({raziuvId, u"Cylinder", 0, {u"r=1", u"azm=u", u"z=v"}, 0, threeHalvesPi, -1, 1}, symmetric(1.2));
            break;
    }
}

struct Tcamera {
    double aspect;
    float position[3], direction[3], up[3];
    float fieldOfView;
};

const Tcamera& cameraOf(int32_t number) {
    static const Tcamera curve = {1.5606,
                                  {1.65940976f, -2.68755221f, 1.11446655f},
                                  {-0.453921229f, 0.805819154f, -0.380282521f},
                                  {-0.22866185f, 0.307147264f, 0.923784912f},
                                  0.52359879f};
    static const Tcamera roundCurve = {1.2064,
                                       {1.90781593f, -5.12353992f, 4.24123716f},
                                       {-0.257000804f, 0.715698004f, -0.649405122f},
                                       {-0.230848894f, 0.607058883f, 0.760386944f},
                                       0.52359879f};
    static const Tcamera surface = {1.2305224,
                                    {1.66154873f, -3.83430314f, 3.37574387f},
                                    {-0.323714286f, 0.66930151f, -0.668763161f},
                                    {-0.399761528f, 0.543881297f, 0.737823427f},
                                    0.52359879f};
    static const Tcamera twoSurfaces = {1.2939012,
                                        {-0.0622616187f, -4.73297596f, -0.0622620136f},
                                        {0.0f, 1.0f, -5.96046448e-08f},
                                        {0.0f, 5.96046448e-08f, 1.0f},
                                        0.52359879f};
    static const Tcamera body = {0.98966373,
                                 {-3.73686075f, -8.42298794f, 6.36004353f},
                                 {0.347302973f, 0.735907853f, -0.58122313f},
                                 {0.233968943f, 0.532202065f, 0.81364584f},
                                 0.303027183f};
    switch (number) {
        case 9: return curve;
        case 10:
        case 11: return roundCurve;
        case 12: return surface;
        case 13: return twoSurfaces;
        default: return body;
    }
}

void setCamera(TvxChart& chart, int32_t number) {
    const Tcamera& c = cameraOf(number);
    chart.aspect = c.aspect;
    TchViewCfg& v = chart.viewCfg;
    v.projection = 0;
    v.byte2 = 0;
    for (int k = 0; k < 3; ++k) {
        v.position[k] = c.position[k];
        v.direction[k] = c.direction[k];
        v.up[k] = c.up[k];
    }
    v.single2 = c.fieldOfView;
}

void fillTemplate(TvxChart& chart, int32_t number) {
    const bool space = number >= firstChartTemplate3D && number < chartTemplateCount;
    if (space) chart.plotFace->fill->setColor(0xFFFFFFFF);
    switch (number) {
        case 0: fillLines(chart); break;
        case 1: fillBars(chart); break;
        case 2: fillBarGroups(chart, true); break;
        case 3: fillBarGroups(chart, false); break;
        case 4: fillPie(chart); break;
        case 5:
        case 6:
        case 7:
        case 8: fillFormula2D(chart, number); break;
        default:
            if (space) fillFormula3D(chart, number);
            break;
    }
    if (space) setCamera(chart, number);
    chart.purgeSources();
}

}  // namespace

std::unique_ptr<TvxChart> makeChartFromTemplate(const std::u16string& text, int32_t number) {
    const TtemplateSize size = templateSize(number);
    std::unique_ptr<TvxChart> chart = sizedChart(text, size.width, size.height);
    fillTemplate(*chart, number);
    return chart;
}

TvxChart* newChartFromTemplate(TCSystem& doc, const std::u16string& text, int32_t number) {
    const TtemplateSize size = templateSize(number);
    TvxChart* chart = sizedChart(text, size.width, size.height).release();
    doc.addObject(chart);
    fillTemplate(*chart, number);
    return chart;
}

void installChartTemplates() {
    treeKinds().chart = [](uint8_t number) -> std::unique_ptr<T2obj> { return makeChartFromTemplate(u"Chart", number); };
}

}  // namespace trevix
