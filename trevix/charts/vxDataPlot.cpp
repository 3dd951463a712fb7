#include "trevix/charts/vxDataPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxAxisTransform.h"
#include "trevix/charts/vxBroadcast.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxFitlets.h"
#include "trevix/charts/vxSpProps.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TUnicodeCharArray wide(const std::string& s) { return TUnicodeCharArray(s.begin(), s.end()); }

// Widens [lo, hi] to hold v; NaN changes nothing.
void includeValue(double& lo, double& hi, double v) {
    if (std::isnan(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

TchaxTransforms& defaultTransforms() {
    static TchaxTransforms chain;
    return chain;
}

}  // namespace

double squaredDistanceTo(const TnearRequest& r, const TcoP& world) {
    const double dx = world.x - r.position.x, dy = world.y - r.position.y;
    return dx * dx + dy * dy;
}

uint8_t penKindOfDashIndex(int32_t k) {
    static const uint8_t kinds[6] = {0, 1, 3, 4, 5, 6};
    return k >= 0 && k <= 5 ? kinds[k] : 1;
}

int32_t dashIndexOfPenKind(uint8_t kind) {
    switch (kind) {
        case 0: return 0;
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        case 6: return 5;
        default: return 1;
    }
}

// ---- TcustomDataPlot -----------------------------------------------------------------------------

TcustomDataPlot::TcustomDataPlot(TvxChart* chart, int32_t index)
    : TbasicDataPlot(chart, index),
      legend(std::make_unique<TplotLegend>(chart)),
      subPlots(std::make_unique<TsubPlots>()),
      groupProps(std::make_unique<TspGrpProps>()) {
    subPlotListener = std::make_unique<TvxListener>(nullptr, [this](TObject* s) { notifyChanged(s); });
    subPlots->broadcaster()->addListener(subPlotListener.get());
}

TcustomDataPlot::~TcustomDataPlot() {
    extent.reset();
    legend.reset();
    groupProps.reset();
    subPlots.reset();
    subPlotListener.reset();
}

void TcustomDataPlot::initPlot() {
    init();
    if (dimensionCount() > 2)
        extent = std::make_unique<Tch3Extent>(chart);
    else
        extent = std::make_unique<Tch2Extent>(chart);
    if (!chart) return;
    auto idx = [&](TchAxis* a) { return int16_t(a ? a->indexInChart() : -1); };
    if (dimensionCount() > 2) {
        xAxisId = idx(chart->axis3DAt(0, 0));
        yAxisId = idx(chart->axis3DAt(1, 0));
        zAxisId = idx(chart->axis3DAt(2, 0));
    } else {
        xAxisId = idx(chart->bottomAxis());
        yAxisId = idx(chart->leftAxis());
        zAxisId = -1;
    }
}

void TcustomDataPlot::read(TvxFile& f) {
    TbasicDataPlot::read(f);
    uint8_t marker = 0;
    if (usesAxes()) {
        f.readByte(marker);
        f.readSmallInt(xAxisId);
        f.readByte(marker);
        f.readSmallInt(yAxisId);
        if (dimensionCount() > 2) {
            f.readByte(marker);
            f.readSmallInt(zAxisId);
        }
    }
    f.readByte(assembly);
    bool swapped = false;
    f.readBool(swapped);
    if (swapped) {
        int32_t id = 0;
        bool flag = false;
        f.readInt32(id);
        f.readByte(marker);
        f.readBool(flag);
        f.readByte(orientation);
    }
    if (usesAxes()) extent->read(f);
    TchPadding6 pads;
    readPadding6(pads, f);
    padXLow = pads.s[0];
    padXHigh = pads.s[1];
    padYLow = pads.s[2];
    padYHigh = pads.s[3];
    padZLow = pads.s[4];
    padZHigh = pads.s[5];
    if (usesAxes()) {
        f.readByte(hasBaseLevel);
        if (hasBaseLevel != 0) f.readDouble(baseLevel);
    }
    f.readByte(optionByte);
    f.readCompactUnicodeChars(name);
    legend->read(f);
    groupProps->readFrom(f);
    f.readByte(marker);
    subPlots->readFrom(f);
}

void TcustomDataPlot::write(TvxFile& f) {
    TbasicDataPlot::write(f);
    if (usesAxes()) {
        f.writeByte(1);
        f.writeSmallInt(xAxisId);
        f.writeByte(1);
        f.writeSmallInt(yAxisId);
        if (dimensionCount() > 2) {
            f.writeByte(1);
            f.writeSmallInt(zAxisId);
        }
    }
    f.writeByte(assembly);
    const bool swapped = dimensionCount() <= 2 && orientation != 1;
    f.writeBool(swapped);
    if (swapped) {
        f.writeInt32(0x7FFFFFF8);
        f.writeByte(0);
        f.writeBool(true);
        f.writeByte(orientation);
    }
    if (usesAxes()) extent->write(f);
    TchPadding6 pads;
    pads.s[0] = padXLow;
    pads.s[1] = padXHigh;
    pads.s[2] = padYLow;
    pads.s[3] = padYHigh;
    pads.s[4] = padZLow;
    pads.s[5] = padZHigh;
    writePadding6(pads, f);
    if (usesAxes()) {
        f.writeByte(hasBaseLevel);
        if (hasBaseLevel != 0) f.writeDouble(baseLevel);
    }
    f.writeByte(optionByte);
    f.writeCompactUnicodeChars(name);
    legend->write(f);
    groupProps->writeTo(f);
    f.writeByte(0);
    subPlots->writeTo(f);
}

void TcustomDataPlot::assign(const TbasicDataPlot& src) {
    TbasicDataPlot::assign(src);
    auto* p = dynamic_cast<const TcustomDataPlot*>(&src);
    if (!p || p == this) return;
    const bool sameParams = p->paramCount() == paramCount();
    xAxisId = p->xAxisId;
    yAxisId = p->yAxisId;
    zAxisId = p->zAxisId;
    if (sameParams) assembly = p->assembly;
    orientation = p->orientation;
    extent->assign(*p->extent);
    padXLow = p->padXLow, padYLow = p->padYLow, padXHigh = p->padXHigh;
    padYHigh = p->padYHigh, padZLow = p->padZLow, padZHigh = p->padZHigh;
    if (sameParams) {
        hasBaseLevel = p->hasBaseLevel;
        baseLevel = p->baseLevel;
    }
    optionByte = p->optionByte;
    name = p->name;
    legend->assign(*p->legend);
    if (sameParams) {
        groupProps->assignFrom(*p->groupProps);
        subPlots->assignFrom(*p->subPlots);
    }
}

void TcustomDataPlot::storeToCfg(TdiffPlotCfg& cfg) {
    for (int32_t i = 0; i < subPlots->count(); ++i) {
        while (cfg.subPlots->count() <= i) cfg.subPlots->addNew();
        TsubPlot* from = subPlots->item(i);
        TsubPlot* to = cfg.subPlots->item(i);
        if (supportsFill() && from->fill()->isVisible()) from->fill()->assignTo(*to->fill());
        if (supportsPen() && from->pen()->isVisible()) from->pen()->assignTo(*to->pen());
        if (supportsPointSymbols()) to->pointSymbol->assign(*from->pointSymbol);
        if (supportsPointLabels()) to->labels->assign(*from->labels);
        if (supportsRangeSymbols()) to->rangeSymbol->assign(*from->rangeSymbol);
    }
}

void TcustomDataPlot::applyCfg(TdiffPlotCfg& cfg) {
    TbasicDataPlot::applyCfg(cfg);
    if (!acceptsAssembly(assembly)) assembly = 0;
    if (orientation == 2 && !allowsSwappedAxes()) {
        std::swap(xAxisId, yAxisId);
        orientation = 1;
    }
    padXLow = padYLow = padXHigh = padYHigh = padZLow = padZHigh = 0;
    if (!acceptsLegendMode(legend->mode)) legend->mode = 0;
    if (!supportsDropLines() && hasDropLine()) groupProps->removeById(TspGrpDropLine::id);
    if (!supportsEdgeLighting()) groupProps->removeById(TspGrpEdgeLighting::id);
    syncSubPlots();
}

int32_t TcustomDataPlot::plotIndex() const { return chart ? chart->plots->indexOf(this) : -1; }

void TcustomDataPlot::updateOwnerRefs() { legend->owner = chart; }

TchaxTransforms* TcustomDataPlot::axisTransforms(int32_t index) const {
    if (chart && chart->axes && index >= 0 && index < chart->axes->count()) {
        TchAxis* a = chart->axes->item(index);
        if (a->transforms) return a->transforms.get();
    }
    return &defaultTransforms();
}

double TcustomDataPlot::xToAxis(double x) const { return axisTransforms(xAxisId)->forward(x); }
double TcustomDataPlot::yToAxis(double y) const { return axisTransforms(yAxisId)->forward(y); }
void TcustomDataPlot::xToAxisAll(double* values, size_t n) const { axisTransforms(xAxisId)->forwardAll(values, n); }
void TcustomDataPlot::yToAxisAll(double* values, size_t n) const { axisTransforms(yAxisId)->forwardAll(values, n); }
double TcustomDataPlot::zToAxis(double z) const { return axisTransforms(zAxisId)->forward(z); }
double TcustomDataPlot::xFromAxis(double x) const { return axisTransforms(xAxisId)->inverse(x); }
double TcustomDataPlot::yFromAxis(double y) const { return axisTransforms(yAxisId)->inverse(y); }
double TcustomDataPlot::xToAxisClamped(double x) const { return axisTransforms(xAxisId)->forwardClamped(x); }
double TcustomDataPlot::yToAxisClamped(double y) const { return axisTransforms(yAxisId)->forwardClamped(y); }

TObject* TcustomDataPlot::plotLegend() { return legend.get(); }

int16_t TcustomDataPlot::axisIndex(int32_t role) const {
    return role == 0 ? xAxisId : role == 1 ? yAxisId : role == 2 ? zAxisId : int16_t(-1);
}

void TcustomDataPlot::setAxisIndex(int32_t role, int16_t index) {
    if (role == 0) xAxisId = index;
    if (role == 1) yAxisId = index;
    if (role == 2) zAxisId = index;
}

double TcustomDataPlot::fillBaseValue() const { return anyFillVisible() ? baseValue() : nan; }

Tch2Range TcustomDataPlot::getExtent2D() {
    Tch2Range r = getDataExtent2D();
    if (!extent || extent->dimensionCount() != 2) return r;
    if (extent->hasXMin()) includeValue(r.xmin, r.xmax, extent->xMin());
    if (extent->hasXMax()) includeValue(r.xmin, r.xmax, extent->xMax());
    if (extent->hasYMin()) includeValue(r.ymin, r.ymax, extent->yMin());
    if (extent->hasYMax()) includeValue(r.ymin, r.ymax, extent->yMax());
    return r;
}

Tch2Range TcustomDataPlot::getDataExtent2D() { return {inf, inf, -inf, -inf}; }

bool TcustomDataPlot::findNearestPoint(const TnearRequest& request, TnearResult& out) {
    (void)request;
    out.distance = std::numeric_limits<double>::max();
    out.world = {0, 0};
    out.row = -1;
    return false;
}

void TcustomDataPlot::setExtentLimit(int32_t axis, bool isMax, bool enabled, double value) {
    const int32_t n = extent->dimensionCount();
    if (axis < 0 || axis >= n) return;
    const int32_t i = isMax ? n + axis : axis;
    extent->setBound(i, value);
    extent->setHasBound(i, enabled);
}

Tch2Range TcustomDataPlot::extent2D() {
    if (!visible) return emptyRange2D();
    const Tch2Range data = getExtent2D();
    Tch2Range r = data;
    const bool keepUnits = dimensionCount() > 2;
    axisTransforms(xAxisId)->fitRange(keepUnits, r.xmin, r.xmax);
    axisTransforms(yAxisId)->fitRange(keepUnits, r.ymin, r.ymax);
    // Axes of the same direction that no plot uses fit their transforms to this plot's data too.
    if (chart && chart->axes) {
        const TchAxis *xa = xAxis(), *ya = yAxis();
        for (int32_t i = 0; i < chart->axes->count(); ++i) {
            TchAxis* a = chart->axes->item(i);
            if (a->is3D() || !a->transforms) continue;
            double lo = 0, hi = 0;
            if (chart->axisFree(xa, a))
                lo = data.xmin, hi = data.xmax;
            else if (chart->axisFree(ya, a))
                lo = data.ymin, hi = data.ymax;
            else
                continue;
            a->transforms->fitRange(keepUnits, lo, hi);
        }
    }
    if (isHorizontal()) {
        std::swap(r.xmin, r.ymin);
        std::swap(r.xmax, r.ymax);
    }
    return r;
}

void TcustomDataPlot::addSymbolMargins(TcoRect& m) {
    if (!isHorizontal()) {
        m.left = std::max(m.left, double(padXLow));
        m.right = std::max(m.right, double(padXHigh));
    } else {
        m.bottom = std::max(m.bottom, double(padXLow));
        m.top = std::max(m.top, double(padXHigh));
    }
}

void TcustomDataPlot::setName(const TUnicodeCharArray& text) {
    if (text == name) return;
    name = text;
    notifyChanged(this);
}

const TpenStyle* TcustomDataPlot::mainPen() const { return subPlotOrFirst(0)->pen(); }

TUnicodeCharArray TcustomDataPlot::getDisplayName() const {
    TUnicodeCharArray s = name;
    if (legend->content.kind == 2) s = concatUnicodeChars(s, wide(" " + std::to_string(plotIndex())));
    return s;
}

TUnicodeCharArray TcustomDataPlot::getSubPlotDisplayName(int32_t i) const {
    TUnicodeCharArray s;
    if (const TsubPlot* sp = existingSubPlot(i)) {
        s = sp->name;
        if (!s.empty() && legend->content.kind == 2) s = concatUnicodeChars(s, wide(" " + std::to_string(i)));
    }
    return s.empty() ? getSubPlotName(i) : s;
}

TsubPlot* TcustomDataPlot::subPlotAt(int32_t i) {
    if (i < 0) return nullptr;
    while (subPlots->count() <= i) subPlots->addNew();
    return subPlots->item(i);
}

TUnicodeCharArray TcustomDataPlot::defaultSubPlotCaption(int32_t i) const {
    const int32_t c = columnOfSubPlot(i);
    if (c == 0 && seriesCount() == 1) return getValueLetter();
    return concatUnicodeChars(getValueLetter(), wide(std::to_string(c)));
}

TUnicodeCharArray TcustomDataPlot::getSubPlotName(int32_t i) const {
    TUnicodeCharArray s = getColumnName(i);
    return s.empty() ? defaultSubPlotCaption(i) : s;
}

void TcustomDataPlot::normalizeSubPlot(TsubPlot& sub, int32_t i) {
    if (!supportsFitCurves()) sub.fitlets->enabled = false;
    if (subPlots->count() == 1) sub.shown = true;
    if (!supportsFill()) {
        sub.fill()->setNone();
        if (supportsFillColorsVary()) sub.setFillColorsVary(true);
    }
    if (!supportsFillColorsVary() && sub.fillColorsVary()) {
        // The plot the sub-plot came from drew the data list's colours: its own fill colour was
        // never shown, and a kind of one colour does not show it either.
        sub.setFillColorsVary(false);
        sub.fill()->setNone();
    }
    if (!fillByDefault() && supportsFill() && sub.fill()->isInvisible()) sub.fill()->setColor(placeholderColor);
    if (!supportsBackFillColor() && sub.backFillColor() != 0) sub.setBackFillColor(0);
    if (!backFillColorByDefault() && supportsBackFillColor() && sub.backFillColor() == 0)
        sub.setBackFillColor(placeholderColor);
    if (!supportsPen()) sub.pen()->setNone();
    if (!supportsPenDash() && supportsPen() && sub.pen()->kind > 1) {
        const double w = sub.pen()->width;
        sub.pen()->setWidth(w);
    }
    if (!penMayBeOff() && supportsPen() && sub.pen()->isInvisible())
        sub.pen()->setColorWidth(placeholderColor, TvxSysBase::thinPenWidth);
    if (!supportsBackPenColor() && sub.backPenColor() != 0) sub.setBackPenColor(0);
    if (!backPenColorByDefault() && supportsBackPenColor() && sub.backPenColor() == 0)
        sub.setBackPenColor(placeholderColor);
    const TgridDelta dflt = TspoPenGridDelta::emptyDelta();
    if (!supportsPenGridDelta0() && sub.gridDelta0().delta != 0) sub.setGridDelta0(dflt.mode, 0);
    if (!supportsPenGridDelta1() && sub.gridDelta1().delta != 0) sub.setGridDelta1(dflt.mode, 0);
    sub.trimFaceOffsets(supportsFaceOffsets() ? defaultFaceOffsetLimit(i) : -1);
    if (!supportsPointSymbols()) sub.pointSymbol->kind = 0;
    normalizeLabelConfig(*sub.labels, i);
    normalizeRangeSymbol(*sub.rangeSymbol, i);
}

void TcustomDataPlot::normalizeLabelConfig(TpntLblCfg& cfg, int32_t i) {
    if (!supportsPointLabels()) cfg.position = 0;
    if (cfg.position != 0 && labelPositionIndexOf(i, cfg.position) < 0) cfg.position = 1;
}

void TcustomDataPlot::normalizeRangeSymbol(TplotFuzSym& sym, int32_t i) {
    if (!supportsRangeSymbols()) {
        sym.clear();
        return;
    }
    if (sym.kind == 0) return;
    uint8_t code = 0;
    for (int32_t k = 0; rangeSymbolKindAt(i, k, code); ++k)
        if (code == sym.kind) return;
    sym.clear();
}

bool TcustomDataPlot::penMayBeOff() const {
    return supportsPen() && (supportsFill() || supportsPointSymbols() || supportsRangeSymbols() || supportsDropLines());
}

Tcolor32 TcustomDataPlot::getPenColor(int32_t i) const { return subPlotOrFirst(i)->pen()->color; }

void TcustomDataPlot::setPenColor(int32_t i, Tcolor32 c) {
    TpenStyle* pen = subPlotAt(i)->pen();
    if (c == 0)
        pen->setNone();
    else if (pen->isVisible())
        pen->setColor(c);
    else
        pen->setColorWidth(c, TvxSysBase::thinPenWidth);
}

int32_t TcustomDataPlot::getPenDashIndex(int32_t i) const { return dashIndexOfPenKind(subPlotOrFirst(i)->pen()->kind); }

void TcustomDataPlot::setPenDashIndex(int32_t i, int32_t k) {
    TpenStyle* pen = subPlotAt(i)->pen();
    const bool wasVisible = pen->isVisible();
    const Tcolor32 c = wasVisible ? pen->color : 0xFF000000;
    const double w = wasVisible ? pen->width : TvxSysBase::thinPenWidth;
    pen->setKindColorWidth(penKindOfDashIndex(k), c, w);
}

bool TcustomDataPlot::penWidthAt(int32_t i, int32_t k, double& width) const {
    (void)i;
    static const int32_t hundredths[6] = {0, 25, 35, 50, 70, 100};
    if (k < 0 || k > 5) {
        width = 0;
        return false;
    }
    width = TvxSysBase::unitsPerHimetric * hundredths[k];
    return true;
}

int32_t TcustomDataPlot::penWidthIndexMax(int32_t i) const {
    double w = 0;
    int32_t k = 0;
    while (penWidthAt(i, k, w)) ++k;
    return k - 1;
}

int32_t TcustomDataPlot::getPenWidthIndex(int32_t i) const {
    const double width = subPlotOrFirst(i)->pen()->width;
    double w = 0;
    // Every choice the kind offers, not only the six of the base.
    for (int32_t k = 0; penWidthAt(i, k, w); ++k)
        if (nearlyEqual(w, width)) return k;
    return -1;
}

void TcustomDataPlot::setPenWidthIndex(int32_t i, int32_t k) {
    double w = 0;
    if (!penWidthAt(i, k, w)) return;
    TpenStyle* pen = subPlotAt(i)->pen();
    if (std::fabs(w) < 1e-7) {
        pen->setNone();
        return;
    }
    const bool wasVisible = pen->isVisible();
    pen->setWidth(w);
    if (!wasVisible) pen->setColor(0xFF000000);
}

bool TcustomDataPlot::penGridDeltaAt(int32_t k, uint8_t& flag, float& value) const {
    static const int16_t table[35] = {0,  1,  2,  4,  5,  8,  10, 16, 20, 32, 40,  50,  64,  80, 100, 128, 160, 200,
                                      256, 320, 400, 500, -1, -2, -4, -5, -6, -8, -10, -12, -16, -20, -40, -80, -100};
    if (k < 0 || k > 34) {
        flag = 0;
        value = 0;
        return false;
    }
    flag = table[k] < 0 ? 1 : 0;
    value = float(std::abs(table[k]));
    return true;
}

int32_t TcustomDataPlot::penGridDeltaIndexOf(uint8_t flag, float value) const {
    uint8_t f = 0;
    float v = 0;
    for (int32_t k = 0; penGridDeltaAt(k, f, v); ++k)
        if (f == flag && std::lround(v) == std::lround(value)) return k;
    return -1;
}

int32_t TcustomDataPlot::penGridDeltaIndexMax() const {
    uint8_t f = 0;
    float v = 0;
    int32_t k = 0;
    while (penGridDeltaAt(k, f, v)) ++k;
    return k - 1;
}

TUnicodeCharArray TcustomDataPlot::getPenGridDeltaText(int32_t k) const {
    uint8_t f = 0;
    float v = 0;
    if (!penGridDeltaAt(k, f, v)) return {};
    return wide(std::to_string(std::lround(v)) + (f == 1 ? "/tru" : ""));
}

bool TcustomDataPlot::getPenColorsVary(int32_t i) const {
    const TsubPlot* sp = existingSubPlot(i);
    return sp && sp->penColorsVary();
}

bool TcustomDataPlot::getFillColorsVary(int32_t i) const {
    const TsubPlot* sp = existingSubPlot(i);
    return sp && sp->fillColorsVary();
}

void TcustomDataPlot::setFillColorsVary(int32_t i, bool on) { subPlotAt(i)->setFillColorsVary(on); }

Tcolor32 TcustomDataPlot::backColor(int32_t i, int32_t id) const {
    const TsubPlot* sp = existingSubPlot(i);
    return sp ? sp->colorOverride(id) : 0;
}

void TcustomDataPlot::setBackColor(int32_t i, int32_t id, Tcolor32 c) {
    if (c == 0 && !existingSubPlot(i)) return;
    subPlotAt(i)->setColorOverride(id, c);
}

Tcolor32 TcustomDataPlot::getBackPenColor(int32_t i) const { return backColor(i, TspoBackPenColor::id); }
void TcustomDataPlot::setBackPenColor(int32_t i, Tcolor32 c) { setBackColor(i, TspoBackPenColor::id, c); }
Tcolor32 TcustomDataPlot::getBackFillColor(int32_t i) const { return backColor(i, TspoBackFillColor::id); }
void TcustomDataPlot::setBackFillColor(int32_t i, Tcolor32 c) { setBackColor(i, TspoBackFillColor::id, c); }

void TcustomDataPlot::swapSurfaceColors(int32_t i) {
    if (supportsFill() && supportsBackFillColor()) {
        const Tcolor32 front = getFillColor(i), back = getBackFillColor(i);
        setFillColor(i, back);
        setBackFillColor(i, front);
    }
    if (supportsPen() && supportsBackPenColor()) {
        const Tcolor32 front = getPenColor(i), back = getBackPenColor(i);
        setPenColor(i, back);
        setBackPenColor(i, front);
    }
}

TUnicodeCharArray TcustomDataPlot::getPenWidthText(int32_t i, int32_t k) const {
    double w = 0;
    return penWidthAt(i, k, w) ? wide(std::to_string(k)) : TUnicodeCharArray{};
}

TgridDelta TcustomDataPlot::penGridDelta(int32_t i, int32_t id) const {
    const TsubPlot* sp = existingSubPlot(i);
    return sp ? sp->gridDelta(id) : TspoPenGridDelta::emptyDelta();
}

void TcustomDataPlot::setPenGridDelta(int32_t i, int32_t id, const TgridDelta& d) {
    subPlotAt(i)->setGridDelta(id, d.mode, d.delta);
}

int32_t TcustomDataPlot::penGridDeltaIndex(int32_t i, int32_t id) const {
    const TgridDelta d = penGridDelta(i, id);
    return penGridDeltaIndexOf(d.mode, d.delta);
}

void TcustomDataPlot::setPenGridDeltaIndex(int32_t i, int32_t id, int32_t k) {
    TgridDelta d{};
    if (penGridDeltaAt(k, d.mode, d.delta)) setPenGridDelta(i, id, d);
}

TgridDelta TcustomDataPlot::getPenGridDelta0(int32_t i) const { return penGridDelta(i, TspoPenGridDelta0::id); }
void TcustomDataPlot::setPenGridDelta0(int32_t i, const TgridDelta& d) { setPenGridDelta(i, TspoPenGridDelta0::id, d); }
int32_t TcustomDataPlot::getPenGridDelta0Index(int32_t i) const { return penGridDeltaIndex(i, TspoPenGridDelta0::id); }
void TcustomDataPlot::setPenGridDelta0Index(int32_t i, int32_t k) { setPenGridDeltaIndex(i, TspoPenGridDelta0::id, k); }
TgridDelta TcustomDataPlot::getPenGridDelta1(int32_t i) const { return penGridDelta(i, TspoPenGridDelta1::id); }
void TcustomDataPlot::setPenGridDelta1(int32_t i, const TgridDelta& d) { setPenGridDelta(i, TspoPenGridDelta1::id, d); }
int32_t TcustomDataPlot::getPenGridDelta1Index(int32_t i) const { return penGridDeltaIndex(i, TspoPenGridDelta1::id); }
void TcustomDataPlot::setPenGridDelta1Index(int32_t i, int32_t k) { setPenGridDeltaIndex(i, TspoPenGridDelta1::id, k); }

Tcolor32 TcustomDataPlot::getFillColor(int32_t i) const { return subPlotOrFirst(i)->fill()->color; }

void TcustomDataPlot::setFillColor(int32_t i, Tcolor32 c) { subPlotAt(i)->fill()->setColor(c); }

// ---- axes and orientation -------------------------------------------------------------------------

TchAxis* TcustomDataPlot::xAxis() const {
    if (!chart || !chart->axes) return nullptr;
    if (xAxisId >= 0 && xAxisId < chart->axes->count()) return chart->axes->item(xAxisId);
    return dimensionCount() > 2 ? chart->axis3DAt(0, 0) : chart->bottomAxis();
}

TchAxis* TcustomDataPlot::yAxis() const {
    if (!chart || !chart->axes) return nullptr;
    if (yAxisId >= 0 && yAxisId < chart->axes->count()) return chart->axes->item(yAxisId);
    return dimensionCount() > 2 ? chart->axis3DAt(1, 0) : chart->leftAxis();
}

TchAxis* TcustomDataPlot::zAxis() const {
    if (!chart || !chart->axes) return nullptr;
    if (zAxisId >= 0 && zAxisId < chart->axes->count()) return chart->axes->item(zAxisId);
    return chart->axis3DAt(2, 0);
}

void TcustomDataPlot::resolveAxisIds() {
    if (!chart || !usesAxes()) return;
    if (dimensionCount() > 2) chart->ensureAxes3D();
    auto idx = [](TchAxis* a) { return int16_t(a ? a->indexInChart() : -1); };
    if (xAxisId == -1) xAxisId = idx(xAxis());
    if (yAxisId == -1) yAxisId = idx(yAxis());
    if (dimensionCount() > 2) {
        if (zAxisId == -1) zAxisId = idx(zAxis());
    } else {
        zAxisId = -1;
    }
}

TchAxis* TcustomDataPlot::axisOfDirection(int32_t d) const {
    TchAxis* x = xAxis();
    if (x && x->direction() == d) return x;
    TchAxis* y = yAxis();
    if (y && y->direction() == d) return y;
    return nullptr;
}

bool TcustomDataPlot::axisAtSide(int32_t side) const {
    if (!usesAxes()) return false;
    TchAxis* a = nullptr;
    if (side == 1 || side == 3)
        a = axisOfDirection(1);
    else if (side == 0 || side == 2)
        a = axisOfDirection(2);
    return a && a->position() == side && a->atPlotEdge();
}

bool TcustomDataPlot::isHorizontal() const {
    TchAxis* x = xAxis();
    TchAxis* y = yAxis();
    return x && y && x->isVertical() && y->isHorizontal();
}

void TcustomDataPlot::setOrientation(uint8_t code) {
    TchAxis* x = xAxis();
    TchAxis* y = yAxis();
    if (!x || !y) return;
    if (code != x->direction() && code == y->direction()) {
        std::swap(xAxisId, yAxisId);
        orientation = code;
    }
}

bool TcustomDataPlot::hasSpecialScale() const {
    auto special = [](TchAxis* a) { return a && a->scaleKind() > 1; };
    return special(xAxis()) || special(yAxis()) || (dimensionCount() > 2 && special(zAxis()));
}

TcoP TcustomDataPlot::transformPoint(const TcoP& p) const {
    const TcoP q{xToAxis(p.x), yToAxis(p.y)};
    return isHorizontal() ? TcoP{q.y, q.x} : q;
}

TcoP TcustomDataPlot::untransformPoint(const TcoP& q) const {
    const TcoP p = isHorizontal() ? TcoP{q.y, q.x} : q;
    return {xFromAxis(p.x), yFromAxis(p.y)};
}

double TcustomDataPlot::baseValueClamped() const {
    const double b = baseValueTransformed();
    if (!chart) return b;
    return isHorizontal() ? chart->clampX(b) : chart->clampY(b);
}

void TcustomDataPlot::notifyChanged(TObject* sender) {
    if (chart) chart->changed(sender);
}

// ---- sub-plots --------------------------------------------------------------------------------------

void TcustomDataPlot::syncSubPlots() {
    if (!subPlots) return;
    const int32_t n = std::max(1, subPlotCount());
    subPlotAt(n - 1);
    while (subPlots->count() > n) subPlots->deleteAt(subPlots->count() - 1);
    for (int32_t i = 0; i < subPlots->count(); ++i) normalizeSubPlot(*subPlots->item(i), i);
}

TsubPlot* TcustomDataPlot::subPlotOrNil(int32_t i) {
    if (i == 0) return subPlotAt(0);
    return subPlots->itemOrNil(i);
}

TsubPlot* TcustomDataPlot::subPlotOrFirst(int32_t i) {
    TsubPlot* s = subPlotOrNil(i);
    return s ? s : subPlotAt(0);
}

const TsubPlot* TcustomDataPlot::existingSubPlot(int32_t i) const { return subPlots->itemOrNil(i); }

TpenStyle* TcustomDataPlot::subPlotPen(int32_t i) { return subPlotOrFirst(i)->pen(); }
TfillStyle* TcustomDataPlot::subPlotFill(int32_t i) { return subPlotOrFirst(i)->fill(); }

bool TcustomDataPlot::anyPenVisible() const {
    for (int32_t i = 0; i < subPlots->count(); ++i)
        if (subPlots->item(i)->pen()->isVisible()) return true;
    return false;
}

bool TcustomDataPlot::anyFillVisible() const {
    for (int32_t i = 0; i < subPlots->count(); ++i)
        if (subPlots->item(i)->fill()->isVisible()) return true;
    return false;
}

bool TcustomDataPlot::anyPointSymbol() const {
    for (int32_t i = 0; i < subPlots->count(); ++i)
        if (hasPointSymbol(i)) return true;
    return false;
}

bool TcustomDataPlot::anyLabelsVisible() const {
    for (int32_t i = 0; i < subPlots->count(); ++i)
        if (subPlots->item(i)->labels->isShown()) return true;
    return false;
}

bool TcustomDataPlot::anyRangeSymbol() const {
    for (int32_t i = 0; i < subPlots->count(); ++i)
        if (hasRangeSymbol(i)) return true;
    return false;
}

int32_t TcustomDataPlot::rangeCodeOfColumn(int32_t column) const {
    if (!supportsRangeSymbols()) return emptyRangeCode;
    const TsubPlot* sp = existingSubPlot(column - firstSeries());
    return sp ? sp->rangeSymbol->rangeCode() : emptyRangeCode;
}

void TcustomDataPlot::ensurePenVisible(int32_t i, Tcolor32 colour, double width) {
    TpenStyle* pen = subPlotOrFirst(i)->pen();
    if (pen->isVisible() && pen->kind == pkSolid && pen->color != placeholderColor) {
        if ((pen->width > 0) != (width > 0)) pen->setWidth(width);
        return;
    }
    pen->setColorWidth(colour, width);
}

void TcustomDataPlot::addLegendItems(std::vector<TObject*>& list) {
    // The chart gives each new item this plot and the plot legend's settings.
    collectLegendItems(list);
}

// ---- drop line and edge lighting -------------------------------------------------------------------

const TpenStyle* TcustomDataPlot::dropLinePen() const {
    auto* d = static_cast<TspGrpDropLine*>(groupProps->find(TspGrpDropLine::id));
    return d ? d->pen.get() : nullptr;
}

bool TcustomDataPlot::hasDropLine() const {
    const TpenStyle* p = dropLinePen();
    return p && p->isVisible();
}

int32_t TcustomDataPlot::dropLineDashIndex() const {
    const TpenStyle* p = dropLinePen();
    return p ? dashIndexOfPenKind(p->kind) : 0;
}

void TcustomDataPlot::setDropLineDashIndex(int32_t k) {
    const uint8_t kind = penKindOfDashIndex(k);
    if (kind == 0) {
        groupProps->removeById(TspGrpDropLine::id);
        return;
    }
    auto* d = static_cast<TspGrpDropLine*>(groupProps->findOrAdd(TspGrpDropLine::id));
    const bool wasVisible = d->pen->isVisible();
    d->pen->setKindColorWidth(kind, wasVisible ? d->pen->color : 0xFF000000,
                              wasVisible ? d->pen->width : TvxSysBase::thinPenWidth);
}

int32_t TcustomDataPlot::dropLineWidthIndex() const {
    const TpenStyle* p = dropLinePen();
    if (!p) return 0;
    if (std::fabs(p->width) < 1e-7) return 0;
    static const double mm[5] = {0.25, 0.35, 0.5, 0.7, 1.0};
    for (int32_t k = 0; k < 5; ++k)
        if (nearlyEqual(p->width, mm[k] * TvxSysBase::unitsPerMm)) return k + 1;
    return 6;
}

void TcustomDataPlot::setDropLineWidthIndex(int32_t k) {
    static const double mm[6] = {0, 0.25, 0.35, 0.5, 0.7, 1.0};
    const double w = (k >= 0 && k <= 5 ? mm[k] : 1.4) * TvxSysBase::unitsPerMm;
    if (w == 0) {
        groupProps->removeById(TspGrpDropLine::id);
        return;
    }
    auto* d = static_cast<TspGrpDropLine*>(groupProps->findOrAdd(TspGrpDropLine::id));
    const bool wasVisible = d->pen->isVisible();
    d->pen->setColorWidth(wasVisible ? d->pen->color : 0xFF000000, w);
}

Tcolor32 TcustomDataPlot::dropLineColor() const {
    const TpenStyle* p = dropLinePen();
    return p ? p->color : 0;
}

void TcustomDataPlot::setDropLineColor(Tcolor32 c) {
    if (c == 0) {
        groupProps->removeById(TspGrpDropLine::id);
        return;
    }
    auto* d = static_cast<TspGrpDropLine*>(groupProps->findOrAdd(TspGrpDropLine::id));
    if (d->pen->isVisible())
        d->pen->setColor(c);
    else
        d->pen->setColorWidth(c, TvxSysBase::thinPenWidth);
}

bool TcustomDataPlot::hasEdgeLighting() const { return groupProps->find(TspGrpEdgeLighting::id) != nullptr; }

int32_t TcustomDataPlot::edgeLightingLevel() const {
    auto* e = static_cast<TspGrpEdgeLighting*>(groupProps->find(TspGrpEdgeLighting::id));
    if (!e || !e->lighting) return 0;
    const double depth = e->lighting->bandWidth;
    static const double mm[3] = {0.5, 0.7, 1.0};
    for (int32_t k = 0; k < 3; ++k)
        if (nearlyEqual(depth, mm[k] * TvxSysBase::unitsPerMm)) return k + 1;
    return 0;
}

void TcustomDataPlot::setEdgeLightingLevel(int32_t k) {
    if (k == 0) {
        groupProps->removeById(TspGrpEdgeLighting::id);
        return;
    }
    auto* e = static_cast<TspGrpEdgeLighting*>(groupProps->find(TspGrpEdgeLighting::id));
    if (!e) {
        auto fresh = TspGrpEdgeLighting::createDefault();
        e = fresh.get();
        groupProps->add(fresh.release());
    }
    if (!e->lighting) e->lighting = std::make_unique<TfaceLighting>();
    e->lighting->bandWidth = (k == 1 ? 0.5 : k == 2 ? 0.7 : 1.0) * TvxSysBase::unitsPerMm;
}

TUnicodeCharArray TcustomDataPlot::edgeLightingLevelText(int32_t k) {
    if (k < 1) return ucText(u"Flat");
    return wide("3D (" + std::to_string(k + 2) + ")");
}

}  // namespace trevix
