#include "trevix/plots/vxChart3.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/charts/vxFuncMesher.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/charts/vxSpProps.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/vorxcall/vxVorxCall.h"

namespace trevix {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// The header flag of a surface plot whose record holds its report.
constexpr uint32_t reportFlag = 1u << 24;

// The names of a surface's two parameters.
TUnicodeCharArray surfaceParamName(int32_t i, const char16_t* first, const char16_t* second) {
    return i == 0 ? ucText(first) : i == 1 ? ucText(second) : TUnicodeCharArray{};
}

void toRgbaSingles(Tcolor32 c, float out[4]) {
    double rgba[4];
    color32ToRgbaF(c, rgba);
    for (int i = 0; i < 4; ++i) out[i] = float(rgba[i]);
}

void widen(double& lo, double& hi, double v) {
    if (std::isnan(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

void sphericalPoint(double ox, double oy, double oz, double azm, double colat, double r, TvorxPnt& p) {
    p = {ox + r * std::sin(colat) * std::cos(azm), oy + r * std::sin(colat) * std::sin(azm), oz + r * std::cos(colat)};
}

void cylindricalPoint(double ox, double oy, double oz, double azm, double z, double r, TvorxPnt& p) {
    p = {ox + r * std::cos(azm), oy + r * std::sin(azm), oz + z};
}

void stopAllSampling() {
    plotCancelFlag() = true;
    curveCancelFlag() = true;
    surfaceCancelFlag() = true;
}

}  // namespace

void installPlots3D() {
    registerPlotClasses<TxyzitPlot, TraaitPlot, TrazitPlot, TzixyPlot, TxyziuvPlot, TraaiuvPlot, TriaaPlot, TraziuvPlot>();
}

namespace {

// The program links the plots whole, so the kinds are known before the first doc is read.
const bool installed = (installPlots3D(), true);

}  // namespace

// ---- T3FuncPlot ---------------------------------------------------------------------------------

T3FuncPlot::T3FuncPlot(TvxChart* chart, int32_t index) : TbasicFuncPlot(chart, index) {}

Tch3Range T3FuncPlot::contentBox() { return emptyRange3D(); }

Tch3Range T3FuncPlot::extent3D() {
    if (!visible) return emptyRange3D();
    Tch3Range r = contentBox();
    if (extent && extent->dimensionCount() == 3)
        for (int32_t k = 0; k < 6; ++k)
            if (extent->hasBound(k)) widen(r.v[k % 3], r.v[k % 3 + 3], extent->bound(k));
    // The chart widens its range by both bounds of every axis: an axis without content gives
    // NaN, which it passes over, and not the empty box's infinities.
    for (int32_t k = 0; k < 3; ++k)
        if (!(r.v[k] <= r.v[k + 3])) r.v[k] = r.v[k + 3] = nan;
    return r;
}

void T3FuncPlot::initKind(int32_t preset) {
    initPlot();
    initFuncPlot();
    applyStylePreset(0, preset);
}

TbasicFuncPlot::TcancelAction T3FuncPlot::cancelAction() const { return &stopAllSampling; }

void T3FuncPlot::restyleSubPlots() {
    for (int32_t i = 0; i < subPlotCount(); ++i)
        if (!styleFits(i)) applyStylePreset(i, 0);
}

void T3FuncPlot::applyStyleFrom(TdiffPlotCfg* cfg) {
    TbasicFuncPlot::applyStyleFrom(cfg);
    restyleSubPlots();
}

py::PyObject* T3FuncPlot::evaluate(const char* params, const char* returns) {
    return callFunction(args_, params, returns);
}

bool T3FuncPlot::evaluateTuple(std::initializer_list<double> args, const char* params, const char* returns,
                               int32_t n, double* out) {
    args_.assign(args);
    return evaluateArgs(params, returns, n, out);
}

bool T3FuncPlot::evaluateArgs(const char* params, const char* returns, int32_t n, double* out) {
    py::PyObject* r = evaluate(params, returns);
    const bool whole = resultTuple(r, n, out);
    if (r) releaseResult(r);
    return whole;
}

bool T3FuncPlot::originPointAt(std::initializer_list<double> vars, const char* params, const char* returns,
                               TcoordsToPoint toPoint, double w[6], TvorxPnt& raw) {
    raw = {nan, nan, nan};
    args_.assign({0, 0, 0, nan, nan, nan});
    args_.insert(args_.end(), vars);
    if (!evaluateArgs(params, returns, 6, w)) return false;
    toPoint(w[0], w[1], w[2], w[3], w[4], w[5], raw);
    return true;
}

void T3FuncPlot::sceneBox(double box[6]) const {
    for (int k = 0; k < 3; ++k) {
        double lo = chart ? chart->box3D.v[k] : -100, hi = chart ? chart->box3D.v[k + 3] : 100;
        // An axis without a range takes the default box's.
        if (!(std::isfinite(lo) && std::isfinite(hi) && lo <= hi)) lo = -100, hi = 100;
        box[k] = lo;
        box[k + 3] = hi;
    }
}

void T3FuncPlot::readOwnBox(TvxFile& f, bool& set, double box[6]) {
    bool s = false;
    f.readBool(s);
    double b[6] = {0, 0, 0, 0, 0, 0};
    if (s) {
        requireBytes(f, 6 * 8);
        for (double& v : b) f.readDouble(v);
    }
    set = s;
    std::copy(b, b + 6, box);
}

void T3FuncPlot::writeOwnBox(TvxFile& f, bool set, const double box[6]) {
    f.writeBool(set);
    if (set)
        for (int i = 0; i < 6; ++i) f.writeDouble(box[i]);
}

// ---- curves -------------------------------------------------------------------------------------

T3itPlot::T3itPlot(TvxChart* chart, int32_t index) : T3FuncPlot(chart, index) {}

T3itPlot::~T3itPlot() = default;

void T3itPlot::draw(TchDrawer& drawer) {
    if (lacksFormula() || running) return;
    if (!curve) {
        double box[6];
        sceneBox(box);
        tdim3CurveCfg cfg;
        cfg.pointAt = [this](double t, TvorxPnt& raw) { pointAt(t, raw); };
        cfg.gaps = domains.empty() ? nullptr : domains[0].get();
        double least = inf, greatest = 0;
        for (int k = 0; k < 3; ++k) {
            cfg.boxMin[k] = box[k];
            cfg.boxMax[k] = box[k + 3];
            least = std::min(least, box[k + 3] - box[k]);
            greatest = std::max(greatest, box[k + 3] - box[k]);
        }
        for (int k = 0; k < 3; ++k) cfg.resolution[k] = 0.0005 * least + 0.0005 * (box[k + 3] - box[k]);
        cfg.xTransform = [this](double v) { return xToAxis(v); };
        cfg.yTransform = [this](double v) { return yToAxis(v); };
        cfg.zTransform = [this](double v) { return zToAxis(v); };
        cfg.reductionFactor = 0.1;
        curve = std::make_unique<tchDim3Curve>(cfg);
        const TpenStyle* pen = subPlotAt(0)->pen();
        const double cm = pen->width / TvxSysBase::unitsPerCm;
        curve->tubeDiameter = float(greatest > 0 ? cm * (least / greatest) : cm);
        toRgbaSingles(pen->color, curve->color);
    }
    try {
        curve->tMin = sampleRangeStart(0);
        curve->tMax = sampleRangeEnd(0);
        TCurveRec rec;
        curve->buildCurveRecord(rec);
        drawer.sceneAddCurveRecord(&rec, curve->memoryEstimate);
    } catch (...) {
        finishRun(false);
        throw;
    }
    finishRun(false);
}

Tch3Range T3itPlot::contentBox() {
    Tch3Range r = emptyRange3D();
    if (ownBoxSet && ownBox[0] <= ownBox[3] && ownBox[1] <= ownBox[4] && ownBox[2] <= ownBox[5]) {
        std::copy(ownBox, ownBox + 6, r.v);
        return r;
    }
    if (lacksFormula() || running) return r;
    const double t0 = sampleRangeStart(0), t1 = sampleRangeEnd(0);
    if (!std::isfinite(t0) || !std::isfinite(t1)) return r;
    // Evenly spaced samples: enough for the range, which the axes round outward anyway.
    constexpr int32_t steps = 256;
    try {
        for (int32_t i = 0; i <= steps; ++i) {
            TvorxPnt p{nan, nan, nan};
            pointAt(t0 + (t1 - t0) * i / steps, p);
            const double q[3] = {xToAxis(p.x), yToAxis(p.y), zToAxis(p.z)};
            if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) continue;
            for (int32_t k = 0; k < 3; ++k) widen(r.v[k], r.v[k + 3], q[k]);
        }
    } catch (...) {
        finishRun(false);
        throw;
    }
    finishRun(false);
    return r;
}

void T3itPlot::readExtras(TvxFile& f) { readOwnBox(f, ownBoxSet, ownBox); }

void T3itPlot::writeExtras(TvxFile& f) { writeOwnBox(f, ownBoxSet, ownBox); }

void T3itPlot::assignExtras(const TbasicFuncPlot& src) {
    curve.reset();
    if (auto* p = dynamic_cast<const T3itPlot*>(&src)) {
        ownBoxSet = p->ownBoxSet;
        std::copy(p->ownBox, p->ownBox + 6, ownBox);
    }
}

void T3itPlot::resetDomain() {
    if (!domains.empty()) domains[0]->setDomain(0, 6.2832);
}

TUnicodeCharArray T3itPlot::getParamName(int32_t i) const { return i == 0 ? ucText(u"t") : TUnicodeCharArray{}; }

TUnicodeCharArray T3itPlot::formulaCaption(int32_t i) const {
    TUnicodeCharArray s = defaultSubPlotCaption(i);
    const TUnicodeCharArray t = ucText(u"(t)");
    s.insert(s.end(), t.begin(), t.end());
    return s;
}

bool T3itPlot::penWidthAt(int32_t i, int32_t k, double& width) const {
    (void)i;
    static const int32_t hundredths[9] = {13, 18, 25, 35, 50, 70, 100, 140, 200};
    if (k < 0 || k > 8) {
        width = 0;
        return false;
    }
    width = TvxSysBase::unitsPerHimetric * hundredths[k];
    return true;
}

// The choices are numbered from 1 for the user.
TUnicodeCharArray T3itPlot::getPenWidthText(int32_t i, int32_t k) const {
    double w = 0;
    return penWidthAt(i, k, w) ? utf8ToUnicodeChars(std::to_string(k + 1)) : TUnicodeCharArray{};
}

void T3itPlot::applyStylePreset(int32_t subPlot, int32_t preset) {
    (void)preset;
    double w = 0;
    penWidthAt(subPlot, 6, w);
    subPlotAt(subPlot)->pen()->setColorWidth(0xFFC0C0C0, w);
    subPlotAt(subPlot)->fill()->setNone();
}

bool T3itPlot::styleFits(int32_t subPlot) {
    TsubPlot* sp = subPlotAt(subPlot);
    const TpenStyle* pen = sp->pen();
    const TfillStyle* fill = sp->fill();
    const bool widthOk = pen->width > 0 || std::isnan(pen->width);
    return !(fill && fill->isVisible()) && pen->isVisible() && pen->color != placeholderColor && widthOk &&
           getBackPenColor(subPlot) == 0;
}

TxyzitPlot::TxyzitPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) { initKind(0); }

void TxyzitPlot::pointAt(double t, TvorxPnt& raw) {
    double v[3];
    // Each coordinate is taken when it converts.
    evaluateTuple({nan, nan, nan, t}, "x, y, z, t", "x, y, z", 3, v);
    raw = {v[0], v[1], v[2]};
}

TraaitPlot::TraaitPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) { initKind(0); }

void TraaitPlot::pointAt(double t, TvorxPnt& raw) {
    double v[6];
    originPointAt({t}, "originX, originY, originZ, azm, colat, r, t", "originX, originY, originZ, azm, colat, r",
                  sphericalPoint, v, raw);
}

TrazitPlot::TrazitPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) { initKind(0); }

void TrazitPlot::pointAt(double t, TvorxPnt& raw) {
    double v[6];
    originPointAt({t}, "originX, originY, originZ, azm, z, r, t", "originX, originY, originZ, azm, z, r",
                  cylindricalPoint, v, raw);
}

// ---- surfaces -----------------------------------------------------------------------------------

T3SurfPlot::T3SurfPlot(TvxChart* chart, int32_t index) : T3FuncPlot(chart, index) {}

T3SurfPlot::~T3SurfPlot() = default;

void T3SurfPlot::draw(TchDrawer& drawer) {
    if (lacksFormula() || running) return;
    if (!surf) {
        if (chart && clearsReportOnRebuild(*chart)) clearFindings();
        tuvSurfCfg cfg;
        cfg.pointAt = [this](double u, double v, TvorxPnt& raw) { pointAt(u, v, raw); };
        sceneBox(cfg.clipBox);
        cfg.xTransform = [this](double v) { return xToAxis(v); };
        cfg.yTransform = [this](double v) { return yToAxis(v); };
        cfg.zTransform = [this](double v) { return zToAxis(v); };
        surf = std::make_unique<TchUvSurf>(cfg);
    }
    // The style follows the plot's colours and the picture's line weight at every feed.
    surfaceStyle(surf->style);
    try {
        surf->uMin = sampleRangeStart(0);
        surf->uMax = sampleRangeEnd(0);
        surf->vMin = sampleRangeStart(1);
        surf->vMax = sampleRangeEnd(1);
        // The plot-source dialog sets the run flag while it runs the plot: that feed keeps its report.
        const bool reportWanted = dialogRunFlag && !report.valid;
        surf->reportWanted = reportWanted;
        TSurfRec rec;
        surf->buildSurfRecord(rec);
        drawer.sceneAddSurfaceRecord(&rec, surf->memoryEstimate);
        // Later feeds sample only what reached the box.
        if (reportWanted) report = surf->report;
    } catch (...) {
        finishRun(false);
        throw;
    }
    finishRun(false);
}

void T3SurfPlot::updateStreamFlags() {
    T3FuncPlot::updateStreamFlags();
    if (report.valid)
        streamFlags |= reportFlag;
    else
        streamFlags &= ~reportFlag;
}

void T3SurfPlot::readExtras(TvxFile& f) {
    tuvSurfReport r;
    if (streamFlags & reportFlag) {
        requireBytes(f, 2 + 4 * 8);
        uint16_t word = 0;
        f.readWord(word);
        f.readDouble(r.uMin);
        f.readDouble(r.uMax);
        f.readDouble(r.vMin);
        f.readDouble(r.vMax);
        r.valid = true;
    }
    readOwnFields(f);
    report = r;
    surf.reset();
}

void T3SurfPlot::writeExtras(TvxFile& f) {
    if (streamFlags & reportFlag) {
        f.writeWord(1);
        f.writeDouble(report.uMin);
        f.writeDouble(report.uMax);
        f.writeDouble(report.vMin);
        f.writeDouble(report.vMax);
    }
    writeOwnFields(f);
}

void T3SurfPlot::assignExtras(const TbasicFuncPlot& src) {
    surf.reset();
    if (auto* p = dynamic_cast<const T3SurfPlot*>(&src)) {
        report = p->report;
        lineWeight = p->lineWeight;
    }
}

void T3SurfPlot::setExtentLimit(int32_t axis, bool isMax, bool enabled, double value) {
    // What reached the box before says nothing about the new extent.
    clearFindings();
    T3FuncPlot::setExtentLimit(axis, isMax, enabled, value);
}

void T3SurfPlot::collectLegendItems(std::vector<TObject*>& list) {
    if (legend->mode > 1) return;
    const TUnicodeCharArray text = legend->mode == 0 ? getDisplayName() : getSubPlotDisplayName(0);
    legendBackFill_ = TfillStyle::createColor(getBackFillColor(0));
    list.push_back(new TchLegendItemDblBrushRect(text, subPlotAt(0)->fill(), legendBackFill_.get(), int32_t(0xFF000000)));
}

double T3SurfPlot::sampleRangeStart(int32_t i) {
    if (report.valid) return i == 0 ? report.uMin : report.vMin;
    return domainLow(i);
}

double T3SurfPlot::sampleRangeEnd(int32_t i) {
    if (report.valid) return i == 0 ? report.uMax : report.vMax;
    return domainHigh(i);
}

void T3SurfPlot::surfaceStyle(tuvSurfStyle& style) {
    toRgbaSingles(getFillColor(0), style.colors[0]);
    toRgbaSingles(getPenColor(0), style.colors[1]);
    toRgbaSingles(getBackFillColor(0), style.colors[2]);
    toRgbaSingles(getBackPenColor(0), style.colors[3]);
    style.lineFreqU = 0;
    style.lineFreqV = 0;
    style.lineWeight = float(lineWeight);
    const TgridDelta u = getPenGridDelta0(0), v = getPenGridDelta1(0);
    style.uLines = {u.mode, u.delta};
    style.vLines = {v.mode, v.delta};
}

void T3SurfPlot::resetCellLines(int32_t subPlot) {
    setPenGridDelta0(subPlot, {0, 40});
    setPenGridDelta1(subPlot, {0, 40});
}

void T3SurfPlot::applyStylePreset(int32_t subPlot, int32_t preset) {
    struct Tscheme {
        Tcolor32 fill, pen, fill2, pen2;
    };
    static const Tscheme schemes[4] = {
        {0xFF32CD32, 0xFF006400, 0xFF4169E1, 0xFF00008B},
        {0xFF4169E1, 0xFF00008B, 0xFF32CD32, 0xFF006400},
        {0xFFFF3333, 0xFFFFFFFF, 0xFF999999, 0xFFFFFFFF},
        {0xFF33FF33, 0xFF008000, 0xFF3333FF, 0xFF87CEEB},
    };
    const Tscheme s = preset >= 0 && preset < 4 ? schemes[preset] : Tscheme{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
    setFillColor(subPlot, s.fill);
    setBackFillColor(subPlot, s.fill2);
    resetCellLines(subPlot);
    subPlotAt(subPlot)->pen()->setColorWidth(s.pen, -1);
    setBackPenColor(subPlot, s.pen2);
}

bool T3SurfPlot::styleFits(int32_t subPlot) {
    TsubPlot* sp = subPlotAt(subPlot);
    const TpenStyle* pen = sp->pen();
    const TfillStyle* fill = sp->fill();
    const Tcolor32 fill2 = getBackFillColor(subPlot), pen2 = getBackPenColor(subPlot);
    const bool widthOk = pen->width < 0 || std::isnan(pen->width);
    return fill && fill->isVisible() && fill->color != placeholderColor && fill2 != 0 && fill2 != placeholderColor &&
           pen2 != 0 && pen2 != placeholderColor && pen->isVisible() && pen->color != placeholderColor && widthOk;
}

void T3SurfPlot::getStatusText(TUnicodeCharArray& text) const { text = rawStrToUnicodeChars(findingsText()); }

std::string T3SurfPlot::findingsText() const {
    if (!report.valid) return {};
    tuvSurf s;
    s.report = report;
    tuvsReportFmt names;
    const TUnicodeCharArray u = getParamName(0), v = getParamName(1);
    names.uName.assign(u.begin(), u.end());
    names.vName.assign(v.begin(), v.end());
    std::string text;
    s.writeReport(names, text);
    return text;
}

// ---- z over (x, y)

TzixyPlot::TzixyPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) { initKind(0); }

void TzixyPlot::assignExtras(const TbasicFuncPlot& src) {
    T3SurfPlot::assignExtras(src);
    if (auto* p = dynamic_cast<const TzixyPlot*>(&src)) {
        ownZRangeSet = p->ownZRangeSet;
        ownZRange[0] = p->ownZRange[0];
        ownZRange[1] = p->ownZRange[1];
    }
}

Tch3Range TzixyPlot::contentBox() {
    Tch3Range r = emptyRange3D();
    r.v[0] = domainLow(0);
    r.v[3] = domainHigh(0);
    r.v[1] = domainLow(1);
    r.v[4] = domainHigh(1);
    if (ownZRangeSet) {
        if (std::isnan(ownZRange[0]) || std::isnan(ownZRange[1])) {
            ownZRange[0] = -1;
            ownZRange[1] = 1;
        }
        r.v[2] = ownZRange[0];
        r.v[5] = ownZRange[1];
    }
    return r;
}

void TzixyPlot::resetDomain() {
    if (domains.size() < 2) return;
    domains[0]->setDomain(-1, 1);
    domains[1]->setDomain(-1, 1);
}

TUnicodeCharArray TzixyPlot::getParamName(int32_t i) const { return surfaceParamName(i, u"x", u"y"); }

TUnicodeCharArray TzixyPlot::formulaCaption(int32_t) const { return ucText(u"(xy)"); }

void TzixyPlot::pointAt(double u, double v, TvorxPnt& raw) {
    raw = {nan, nan, nan};
    args_.assign({nan, u, v});
    py::PyObject* r = evaluate("z, x, y", "z");
    if (!r) return;
    double z = nan;
    if (resultNumber(r, z)) raw = {u, v, z};
    releaseResult(r);
}

void TzixyPlot::readOwnFields(TvxFile& f) {
    bool set = false;
    f.readBool(set);
    double range[2] = {0, 0};
    if (set) {
        requireBytes(f, 2 * 8);
        f.readDouble(range[0]);
        f.readDouble(range[1]);
    }
    ownZRangeSet = set;
    ownZRange[0] = range[0];
    ownZRange[1] = range[1];
}

void TzixyPlot::writeOwnFields(TvxFile& f) {
    f.writeBool(ownZRangeSet);
    if (ownZRangeSet) {
        f.writeDouble(ownZRange[0]);
        f.writeDouble(ownZRange[1]);
    }
}

// ---- (u, v) surfaces

T3iuvPlot::T3iuvPlot(TvxChart* chart, int32_t index) : T3SurfPlot(chart, index) {}

void T3iuvPlot::assignExtras(const TbasicFuncPlot& src) {
    T3SurfPlot::assignExtras(src);
    if (auto* p = dynamic_cast<const T3iuvPlot*>(&src)) {
        ownBoxSet = p->ownBoxSet;
        std::copy(p->ownBox, p->ownBox + 6, ownBox);
    }
}

void T3iuvPlot::resetDomain() {
    if (domains.size() < 2) return;
    domains[0]->setDomain(0, 6.2832);
    domains[1]->setDomain(0, 3.1416);
}

TUnicodeCharArray T3iuvPlot::getParamName(int32_t i) const { return surfaceParamName(i, u"u", u"v"); }

TUnicodeCharArray T3iuvPlot::formulaCaption(int32_t) const { return ucText(u"(uv)"); }

void T3iuvPlot::readOwnFields(TvxFile& f) { readOwnBox(f, ownBoxSet, ownBox); }

void T3iuvPlot::writeOwnFields(TvxFile& f) { writeOwnBox(f, ownBoxSet, ownBox); }

TxyziuvPlot::TxyziuvPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) { initKind(1); }

void TxyziuvPlot::pointAt(double u, double v, TvorxPnt& raw) {
    double w[3];
    evaluateTuple({nan, nan, nan, u, v}, "x, y, z, u, v", "x, y, z", 3, w);
    raw = {w[0], w[1], w[2]};
}

TraaiuvPlot::TraaiuvPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) { initKind(1); }

void TraaiuvPlot::pointAt(double u, double v, TvorxPnt& raw) {
    double w[6];
    if (originPointAt({u, v}, "originX, originY, originZ, azm, colat, r, u, v",
                      "originX, originY, originZ, azm, colat, r", sphericalPoint, w, raw))
        setMirrorSide(std::sin(w[4]) < 0);
}

TriaaPlot::TriaaPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) { initKind(1); }

TUnicodeCharArray TriaaPlot::getParamName(int32_t i) const { return surfaceParamName(i, u"a", u"c"); }

TUnicodeCharArray TriaaPlot::formulaCaption(int32_t) const { return ucText(u"(azm,colat)"); }

void TriaaPlot::pointAt(double u, double v, TvorxPnt& raw) {
    raw = {nan, nan, nan};
    double w[4];
    if (evaluateTuple({0, 0, 0, nan, u, v}, "originX, originY, originZ, r, azm, colat", "originX, originY, originZ, r",
                      4, w)) {
        sphericalPoint(w[0], w[1], w[2], u, v, w[3], raw);
        setMirrorSide(std::sin(v) < 0);
    }
}

TraziuvPlot::TraziuvPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) { initKind(0); }

void TraziuvPlot::pointAt(double u, double v, TvorxPnt& raw) {
    double w[6];
    if (originPointAt({u, v}, "originX, originY, originZ, azm, z, r, u, v", "originX, originY, originZ, azm, z, r",
                      cylindricalPoint, w, raw))
        setMirrorSide(w[5] < 0);
}

}  // namespace trevix
