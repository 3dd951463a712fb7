#include "trevix/plots/ui/vxPlotsGdm.h"

#include <algorithm>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

const std::vector<TplotKindInfo>& kindTable() {
    static const std::vector<TplotKindInfo> table = {
        {"Value bars", 0x7FFFFFF8, 301, {184}},
        {"Data points", 0x7FFFFFF7, 302, {185}},
        {"Data line", 0x7FFFFFF7, 303, {186}},
        {"Data trendcurve", 0x7FFFFFF3, 304, {187}},
        {"Param-list curve", 0x7FFFFFF2, 305, {188, 192, 193}},
        {"Value-list pie", 0x7FFFFFF6, 306, {191}},
        {"y = f(x)", 0x7FFFFFF5, 307, {189}},
        {"x = f(t); y = g(t)", 0x7FFFFFF4, 308, {190}},
        {"r = f(theta)", 0x7FFFFFF0, 309, {202}},
        {"theta = f(t); r = g(t)", 0x7FFFFFF1, 310, {200}},
        {"Curve: x(t), y(t), z(t)", 0x7FFFFFEE, 311, {208}},
        {"Curve: spherical(t)", 0x7FFFFFEC, 312, {219}},
        {"Curve: cylindrical(t)", 0x7FFFFFEB, 313, {220}},
        {"Surface: z = f(x,y)", 0x7FFFFFEF, 314, {207, 230, 232}},
        {"Surface: x(u,v), y(u,v), z(u,v)", 0x7FFFFFED, 315, {209, 230, 232}},
        {"Surface: spherical(u,v)", 0x7FFFFFEA, 316, {221, 230, 232}},
        {"Surface: r(azm,colatitude)", 0x7FFFFFE9, 317, {222, 230, 232}},
        {"Surface: cylindrical(u,v)", 0x7FFFFFE8, 318, {223, 230, 232}},
    };
    return table;
}

constexpr Tcolor32 black = 0xFF000000;

// The bounds a converted formula plot starts with: an explicit function keeps its free axes and
// spans -1.1 .. 1.1 in its value, a parametric one -1.5 .. 1.5 in every dimension.
void setConvertedBounds(TcustomDataPlot& plot, int32_t kind) {
    const int32_t dims = plot.dimensionCount();
    const bool explicitFunction = kind == 6 || kind == 13;
    for (int32_t d = 0; d < dims; ++d) {
        if (explicitFunction && d != dims - 1) continue;
        const double v = explicitFunction ? 1.1 : 1.5;
        plot.setExtentLimit(d, false, true, -v);
        plot.setExtentLimit(d, true, true, v);
    }
}

}  // namespace

const TplotKindInfo* plotKindInfo(int32_t kind) {
    if (kind < 0 || kind >= plotKindCount) return nullptr;
    return &kindTable()[size_t(kind)];
}

std::string plotKindCaption(int32_t kind) {
    const TplotKindInfo* k = plotKindInfo(kind);
    return k ? k->caption : "";
}

int32_t plotKindOf(const TbasicDataPlot* plot) {
    if (!plot) return 0;
    const int32_t id = plot->classid();
    if (auto* line = dynamic_cast<const TLinePlot*>(plot)) return line->isPointsOnly() ? 1 : 2;
    for (int32_t k = 0; k < plotKindCount; ++k)
        if (k != 1 && k != 2 && kindTable()[size_t(k)].classId == id) return k;
    return 0;
}

std::vector<int32_t> plotKindsOfChart(const TvxChart& chart) {
    std::vector<int32_t> r;
    const int32_t first = chart.is3D() ? firstPlotKind3D : 0;
    const int32_t last = chart.is3D() ? plotKindCount : firstPlotKind3D;
    for (int32_t k = first; k < last; ++k) r.push_back(k);
    return r;
}

TUnicodeCharArray uniquePlotName(const TvxChart& chart) {
    for (int32_t n = 1;; ++n) {
        const TUnicodeCharArray name = utf8ToUnicodeChars("plotname " + std::to_string(n));
        bool used = false;
        for (int32_t i = 0; i < chart.plots->count() && !used; ++i)
            if (auto* p = dynamic_cast<const TcustomDataPlot*>(chart.plots->item(i))) used = p->name == name;
        if (!used) return name;
    }
}

TbasicDataPlot* createPlotOfKind(TvxChart& chart, int32_t kind, int32_t index) {
    const TplotKindInfo* info = plotKindInfo(kind);
    if (!info) return nullptr;
    if (kind == 1) return TLinePlot::createPointsOnly(&chart, index);
    // A kind whose class the program lacks cannot be offered as made.
    try {
        return createPlot(info->classId, &chart, index);
    } catch (const TvxException&) {
        return nullptr;
    }
}

void applyPlotKindDefaults(TbasicDataPlot& base, int32_t kind) {
    auto* plot = dynamic_cast<TcustomDataPlot*>(&base);
    if (!plot) return;
    TsubPlot* sp = plot->subPlotAt(0);
    switch (kind) {
        case 0:
            sp->setFillColorsVary(true);
            break;
        case 1:
            sp->fill()->setNone();
            if (auto* points = dynamic_cast<TbasicPointsPlot*>(plot)) {
                points->setPointSymbolIndex(0, 1);
                points->setPointSymbolFillColor(0, 0xFFFF0000);
                points->setPointSymbolPenColor(0, black);
            }
            break;
        case 5:
            sp->pen()->setColorWidth(0xFF808000, TvxSysBase::thinPenWidth);
            sp->setFillColorsVary(true);
            break;
        default:
            // The 3D kinds bring their own look with their class.
            if (kind >= firstPlotKind3D) break;
            sp->pen()->setColorWidth(black, TvxSysBase::thinPenWidth);
            sp->fill()->setNone();
            break;
    }
}

TbasicDataPlot* insertPlotOfKind(TvxChart& chart, int32_t kind, int32_t index) {
    TbasicDataPlot* plot = createPlotOfKind(chart, kind, index);
    if (!plot) return nullptr;
    if (auto* p = dynamic_cast<TcustomDataPlot*>(plot)) p->setName(uniquePlotName(chart));
    applyPlotKindDefaults(*plot, kind);
    chart.changed(&chart);
    return plot;
}

TbasicDataPlot* changePlotKind(TvxChart& chart, TdiffPlotCfg& cfg, int32_t index, int32_t kind) {
    if (index < 0 || index >= chart.plots->count()) return nullptr;
    TbasicDataPlot* old = chart.plots->item(index);
    if (plotKindOf(old) == kind) return nullptr;
    TbasicDataPlot* plot = createPlotOfKind(chart, kind, index);
    if (!plot) return nullptr;
    cfg.subPlots = std::make_unique<TsubPlots>();
    old->storeToCfg(cfg);
    cfg.templatePlot = old;
    plot->applyCfg(cfg);
    cfg.templatePlot = nullptr;
    if (auto* p = dynamic_cast<TcustomDataPlot*>(plot); p && kind >= 6) {
        setConvertedBounds(*p, kind);
        for (int32_t role = 0; role < p->dimensionCount(); ++role) p->setAxisIndex(role, -1);
        p->resolveAxisIds();
    }
    chart.deletePlot(old);
    return plot;
}

TbasicDataPlot* ensureSomePlot(TvxChart& chart, bool want3D) {
    if (chart.plots->count() == 0) {
        TbasicDataPlot* p = want3D ? createPlotOfKind(chart, firstPlotKind3D, -1) : nullptr;
        if (!p) p = createPlotOfKind(chart, 2, -1);
        return p;
    }
    return chart.plots->item(0);
}

// ---- the plots list ---------------------------------------------------------------------------

int32_t TplotsGdm::dataRowCount() const { return chart ? chart->plots->count() : 0; }

bool TplotsGdm::insertRows(int32_t at, int32_t count) {
    if (!chart || at < 0 || at > dataRowCount() || count < 1) return false;
    const int32_t kind = chart->is3D() ? firstPlotKind3D : 2;
    for (int32_t i = 0; i < count; ++i)
        if (!createPlotOfKind(*chart, kind, at < dataRowCount() ? at + i : -1)) return false;
    chart->changed(chart);
    return true;
}

bool TplotsGdm::deleteRows(int32_t& at, int32_t& count) {
    if (!chart || !canDeleteRow(at) || count < 1) return false;
    count = std::min(count, dataRowCount() - at);
    std::vector<TbasicDataPlot*> doomed;
    for (int32_t i = at; i < at + count; ++i) doomed.push_back(chart->plots->item(i));
    for (TbasicDataPlot* p : doomed) chart->deletePlot(p);
    chart->changed(chart);
    return true;
}

void TplotsGdm::exchangeRows(int32_t a, int32_t b) {
    if (chart && isDataRow(a) && isDataRow(b)) chart->plots->exchange(a, b);
}

int32_t TplotsGdm::cellKind(int32_t row, int32_t col) const {
    if (!isCell(row, col)) return TbaseGdm::cellKind(row, col);
    return col == 0 ? gdmCheck : gdmText;
}

bool TplotsGdm::cellWidthFactor(int32_t row, int32_t col, float& factor) const {
    (void)row;
    if (col != 0) return false;
    factor = 1.0f;
    return true;
}

void TplotsGdm::getText(int32_t row, int32_t col, TUnicodeCharArray& text) const {
    text.clear();
    if (!isDataCell(row, col) || col != 1) return;
    if (auto* p = dynamic_cast<const TcustomDataPlot*>(chart->plots->item(row))) text = p->name;
}

void TplotsGdm::setText(int32_t row, int32_t col, const TUnicodeCharArray& text) {
    if (!isDataCell(row, col) || col != 1) return;
    if (auto* p = dynamic_cast<TcustomDataPlot*>(chart->plots->item(row))) p->setName(text);
    if (onChange) onChange();
}

bool TplotsGdm::getBool(int32_t row, int32_t col) const {
    return isDataCell(row, col) && col == 0 && chart->plots->item(row)->visible;
}

void TplotsGdm::setBool(int32_t row, int32_t col, bool value) {
    if (!isDataCell(row, col) || col != 0) return;
    chart->plots->item(row)->visible = value;
    chart->changed(chart);
    if (onChange) onChange();
}

}  // namespace trevix
