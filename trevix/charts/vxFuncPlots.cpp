#include "trevix/charts/vxFuncPlots.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <new>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChart3D.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/charts/vxFuncMesher.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWaList.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyErrors.h"
#include "trevix/scripting/python/vxPyModules.h"
#include "trevix/scripting/python/vxPyScript.h"
#include "trevix/scripting/types/vxCaDlg.h"
#include "trevix/scripting/types/vxPiQ.h"

namespace trevix {

namespace {

constexpr double funcNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double funcInf = std::numeric_limits<double>::infinity();

// The engine and the two modules every formula plot runs in, fetched by the first plot that
// prepares a run.
struct TformulaShared {
    TpiEngine* engine = nullptr;
    TpiModule* mainModule = nullptr;
    TpiModule* programModule = nullptr;
    uint32_t finishedRuns = 0;
};

TformulaShared& shared() {
    static TformulaShared s;
    return s;
}

// The compiled functions live in the shared main module under names that stay unique while
// their plots live.
std::string functionNameOf(const TbasicFuncPlot* plot) {
    return "f" + std::to_string(reinterpret_cast<uintptr_t>(plot));
}

// The empty-message exception that ends a paint; its text is in the output log.
[[noreturn]] void endPaint() { throw TvxException(""); }

}  // namespace

void dropFormulaModules() {
    shared().mainModule = nullptr;
    shared().programModule = nullptr;
}

void dropFormulaEngine() {
    shared().engine = nullptr;
    dropFormulaModules();
}

uint32_t formulaRunCount() { return shared().finishedRuns; }

// ---- TbasicFuncPlot ------------------------------------------------------------------------------

TbasicFuncPlot::TbasicFuncPlot(TvxChart* chart, int32_t index) : TcustomDataPlot(chart, index) {}

TbasicFuncPlot::~TbasicFuncPlot() {
    if (running) finishRun(false);
    releaseFunction();
}

void TbasicFuncPlot::initFuncPlot() {
    const int32_t n = paramCount();
    domains.clear();
    for (int32_t i = 0; i < n; ++i) domains.push_back(std::make_unique<TchDomainGaps>());
    paramValues.assign(size_t(n), 0.0);
    resetDomain();
}

void TbasicFuncPlot::read(TvxFile& f) {
    TcustomDataPlot::read(f);
    f.readByte(funcOptionByte);
    int16_t reserved = 0;
    f.readSmallInt(reserved);
    TwaList lines;
    lines.readFrom(f);
    formulaLines.clear();
    for (int32_t i = 0; i < lines.count(); ++i) formulaLines.push_back(lines.getText(i));
    for (size_t i = 0; i < domains.size(); ++i) {
        domains[i]->clear();
        domains[i]->read(f);
        f.readDouble(paramValues[i]);
    }
    readExtras(f);
    releaseFunction();
}

void TbasicFuncPlot::write(TvxFile& f) {
    TcustomDataPlot::write(f);
    f.writeByte(funcOptionByte);
    f.writeSmallInt(0);
    TwaList lines;
    for (const TUnicodeCharArray& s : formulaLines) lines.add(s);
    lines.writeTo(f);
    for (size_t i = 0; i < domains.size(); ++i) {
        domains[i]->write(f);
        f.writeDouble(paramValues[i]);
    }
    writeExtras(f);
}

void TbasicFuncPlot::assign(const TbasicDataPlot& src) {
    TcustomDataPlot::assign(src);
    if (auto* p = dynamic_cast<const TbasicFuncPlot*>(&src)) {
        if (p->classid() != classid()) setEqualScale(dimensionCount() > 2 && equalScaleFlag());
        funcOptionByte = p->funcOptionByte;
        formulaLines = p->formulaLines;
        if (p->paramCount() == paramCount() && p->domains.size() == domains.size()) {
            for (size_t i = 0; i < domains.size(); ++i) {
                domains[i]->assign(*p->domains[i]);
                paramValues[i] = p->paramValues[i];
            }
        }
        freeCaches();
        releaseFunction();
        assignExtras(*p);
    }
}

void TbasicFuncPlot::applyCfg(TdiffPlotCfg& cfg) {
    TcustomDataPlot::applyCfg(cfg);
    resetDomain();
    applyStyleFrom(&cfg);
}

void TbasicFuncPlot::setExtentLimit(int32_t axis, bool isMax, bool enabled, double value) {
    TcustomDataPlot::setExtentLimit(axis, isMax, enabled, value);
    formulaChanged();
    if (chart) chart->changed(this);
}

void TbasicFuncPlot::collectLegendItems(std::vector<TObject*>& list) {
    if (legend->mode > 1) return;
    TsubPlot* first = subPlotAt(0);
    const TUnicodeCharArray text = legend->mode == 0 ? getDisplayName() : getSubPlotDisplayName(0);
    const TfillStyle* fill = first->fill();
    if (fill && fill->isVisible())
        list.push_back(new TchLegendItemBrushRect(text, fill->color, fill, mainPen()));
    else
        list.push_back(new TchLegendItemLine(text, mainPen()));
}

// ---- domain -------------------------------------------------------------------------------------

double TbasicFuncPlot::domainLow(int32_t i) const {
    const TchDomainGaps& g = *domains[size_t(i)];
    return g.count() >= 1 ? g.hi(0) : -funcInf;
}

double TbasicFuncPlot::domainHigh(int32_t i) const {
    const TchDomainGaps& g = *domains[size_t(i)];
    return g.count() >= 2 ? g.lo(g.highIndex()) : funcInf;
}

void TbasicFuncPlot::setDomainLow(int32_t i, double v) {
    TchDomainGaps& g = *domains[size_t(i)];
    if ((v == domainLow(i) && !std::isnan(v)) || g.count() < 1) return;
    g.setHi(0, v);
    formulaChanged();
    if (chart) chart->changed(this);
}

void TbasicFuncPlot::setDomainHigh(int32_t i, double v) {
    TchDomainGaps& g = *domains[size_t(i)];
    if ((v == domainHigh(i) && !std::isnan(v)) || g.count() < 2) return;
    g.setLo(g.highIndex(), v);
    formulaChanged();
    if (chart) chart->changed(this);
}

// ---- formula ------------------------------------------------------------------------------------

void TbasicFuncPlot::addFormulaLine(const TUnicodeCharArray& text) {
    formulaLines.push_back(text);
    showIfHiddenByFailure();
}

void TbasicFuncPlot::clearFormula() {
    formulaLines.clear();
    showIfHiddenByFailure();
    releaseFunction();
    formulaChanged();
}

void TbasicFuncPlot::refreshIf3DScalesChanged() {
    if (chart && chart->scale3DChanged) formulaChanged();
}

// ---- script runs --------------------------------------------------------------------------------

bool TbasicFuncPlot::prepareEngine() {
    if (running) return false;
    TformulaShared& sh = shared();
    TpiEngine* single = nullptr;
    const bool available = pyGetEngine(single) && single;
    if (sh.engine && sh.engine != single) sh.engine = nullptr;
    if (!sh.engine) {
        // The references belong to an engine that is gone: forgotten, not released.
        pyFunction = nullptr;
        pyArgs = nullptr;
        dropFormulaModules();
        if (!available) return false;
        sh.engine = single;
    }
    TpiEngine& e = *sh.engine;
    bool result = true;
    if (e.running) {
        if (engineStamp != e.startCounter) releaseFunction();
    } else {
        releaseFunction();
        dropFormulaModules();
        // An interpreter left up by a soft stop takes the plots' modules afresh.
        if (pyIsInitialized(e))
            e.running = true;
        else
            result = pyEngineInit(e) == 0;
        if (!result) {
            dropFormulaEngine();
            return false;
        }
    }
    e.setLogSuppressed(!reportMessages);
    if (reportMessages) e.resetLog();
    if (!sh.mainModule) {
        TpiModule* m = e.mainModule();
        if (!m || !m->moduleDict()) return result;
        sh.mainModule = m;
    }
    if (!sh.programModule) {
        TpiModule* t = e.trevixModule();
        if (!t) return result;
        registerQuantityModule(e);
        TpiModule::importModuleInto(*sh.mainModule, *t, 5, "");
        if (!t->moduleObject()) return result;
        sh.programModule = t;
    }
    e.holder = true;
    e.clearErrorIfAny();
    savedFpuState = pyFpuEnter();
    messagePending = false;
    running = true;
    return result;
}

void TbasicFuncPlot::compileFunction(const std::string& params, const std::string& results) {
    releaseFunction();
    TformulaShared& sh = shared();
    if (!sh.engine || !sh.mainModule) endPaint();
    TpiEngine& e = *sh.engine;
    functionName = functionNameOf(this);
    TpyScript script;
    script.lines.push_back("def " + functionName + "(" + params + "):");
    script.indentLevel = 1;
    for (const TUnicodeCharArray& line : formulaLines) script.addLine(std::u16string(line.begin(), line.end()));
    script.lines.push_back("  return " + results);
    // The plot's own cancel window covers the samples; compiling starts none.
    const TcaDlgCfg keep = e.cancelCfg;
    e.cancelCfg.onCancel = nullptr;
    try {
        e.clearErrorIfAny();
        e.runScript(script.lines);
        e.cancelCfg = keep;
    } catch (const std::bad_alloc&) {
        e.cancelCfg = keep;
        finishRun(true);
        if (reportMessages) messagePending = true;
        functionName.clear();
    } catch (const EPiMemoryError&) {
        e.cancelCfg = keep;
        finishRun(true);
        if (reportMessages) messagePending = true;
        functionName.clear();
    } catch (const EPiError&) {
        // A syntax error: the interpreter's report is in the log.
        e.cancelCfg = keep;
        if (reportMessages) messagePending = true;
        functionName.clear();
    } catch (...) {
        e.cancelCfg = keep;
        throw;
    }
    if (!functionName.empty() && sh.mainModule) {
        pyFunction = sh.mainModule->getVar(functionName);
        // The plot holds the only reference, so a statement cannot call another plot's function.
        if (pyFunction) sh.mainModule->deleteVar(functionName);
    }
    if (!pyFunction) endPaint();
    engineStamp = e.startCounter;
}

void TbasicFuncPlot::releaseFunction() {
    TformulaShared& sh = shared();
    // The singleton as it stands: releasing never makes an engine.
    TpiEngine* single = pyEngineOfAnyThread();
    if ((pyFunction || pyArgs) && sh.engine && single == sh.engine && pyIsInitialized(*single)) {
        single->decRef(pyFunction);
        single->decRef(pyArgs);
    }
    pyFunction = nullptr;
    pyArgs = nullptr;
}

void TbasicFuncPlot::checkCallError() {
    TpiEngine* e = shared().engine;
    if (!e || !pyIsInitialized(*e) || !e->api.PyErr_Occurred()) return;
    if (e->isArithmeticErrorPending()) {
        // A division by zero or an overflow: this sample stays undefined, a gap in the curve.
        e->clearErrorIfAny();
        return;
    }
    if (reportMessages && !messagePending) {
        e->printPendingError();
        messagePending = true;
    } else {
        e->clearErrorIfAny();
    }
    releaseFunction();
    endPaint();
}

void TbasicFuncPlot::finishRun(bool full) {
    if (!running) return;
    running = false;
    TformulaShared& sh = shared();
    ++sh.finishedRuns;
    if (TpiEngine* e = sh.engine) {
        e->holder = false;
        e->setLogSuppressed(false);
        if (!full && sh.finishedRuns % 100 == 0 && pyIsInitialized(*e)) {
            e->api.PyTuple_ClearFreeList();
            e->api.PyFloat_ClearFreeList();
        }
    }
    if (cancelWindowShown) {
        cancelWindowShown = false;
        stopCancelWindow();
    }
    pyFpuLeave(savedFpuState);
    if (full) dropFormulaEngine();
}

void TbasicFuncPlot::startCancelWindow() {
    TformulaShared& sh = shared();
    if (!sh.engine) return;
    cancelWindowShown = true;
    TcaDlgCfg cfg;
    cfg.left = 10;
    cfg.top = 10;
    cfg.width = 300;
    cfg.height = 40;
    if (chart && chartUi().cancelWindowPlacement) {
        int32_t left = 0, top = 0, height = 0;
        if (chartUi().cancelWindowPlacement(*chart, left, top, height)) {
            cfg.left = std::max(left, 10);
            cfg.top = std::max(top, 10);
            cfg.height = height + 6;
            cfg.width = 14 * cfg.height;
        }
    }
    cfg.reserved = false;
    cfg.topMost = true;
    cfg.onCancel = cancelAction();
    cfg.delayMs = 6000;
    cfg.caption = "Trevix: Click to Cancel Plot-Script";
    trevix::startCancelWindow(cfg);
}

TbasicFuncPlot::TcancelAction TbasicFuncPlot::cancelAction() const {
    return [] { plotCancelFlag() = true; };
}

void TbasicFuncPlot::showMessages(const void* owner) {
    if (!pythonAvailable()) {
        showRunnerInactive();
        messagePending = false;
        return;
    }
    if (messagePending && shared().engine && vx) {
        const std::string path = shared().engine->takeLogFile();
        if (!path.empty()) {
            TtextViewParams params;
            params.owner = owner;
            params.caption = "Scriptlet message";
            std::string text;
            vx->showTextWindow(path, params, text);
        }
    }
    messagePending = false;
}

py::PyObject* TbasicFuncPlot::callFunction(const std::vector<double>& args, const char* params, const char* results) {
    if (formulaLines.empty()) return nullptr;
    if (!running && !prepareEngine()) return nullptr;
    if (!running) return nullptr;
    if (!pyFunction) {
        compileFunction(params, results);
        startCancelWindow();
    }
    TpiEngine& e = *shared().engine;
    const int32_t n = int32_t(args.size());
    if (!pyArgs) {
        pyArgs = e.api.PyTuple_New(n);
        pyArgValues.clear();
    }
    if (!pyArgs) endPaint();
    const bool known = pyArgValues.size() == args.size();
    for (int32_t i = 0; i < n; ++i) {
        const double v = args[size_t(i)];
        if (known && std::memcmp(&pyArgValues[size_t(i)], &v, sizeof v) == 0) continue;
        py::PyObject* f = e.api.PyFloat_FromDouble(v);
        e.api.PyTuple_SetItem(pyArgs, i, f);
        if (!f) {
            pyArgValues.clear();
            endPaint();
        }
    }
    pyArgValues = args;
    py::PyObject* r = e.callObject(pyFunction, pyArgs);
    if (!r) checkCallError();
    return r;
}

bool TbasicFuncPlot::resultNumber(py::PyObject* obj, double& v) const {
    TpiEngine* e = shared().engine;
    if (!e || !obj) return false;
    v = e->api.PyFloat_AsDouble(obj);
    if (v == -1.0 && e->api.PyErr_Occurred()) {
        e->clearErrorIfAny();
        v = funcNaN;
        return false;
    }
    return true;
}

bool TbasicFuncPlot::resultTuple(py::PyObject* obj, int32_t n, double* out) const {
    TpiEngine* e = shared().engine;
    std::fill(out, out + n, funcNaN);
    if (!e || !obj || e->tupleSize(obj) != n) return false;
    bool all = true;
    for (int32_t i = 0; i < n; ++i) {
        double v = funcNaN;
        if (resultNumber(e->api.PyTuple_GetItem(obj, i), v))
            out[i] = v;
        else
            all = false;
    }
    return all;
}

bool TbasicFuncPlot::resultTuple(py::PyObject* obj, int32_t n, std::vector<double>& out) const {
    out.resize(size_t(n));
    return resultTuple(obj, n, out.data());
}

void TbasicFuncPlot::releaseResult(py::PyObject* obj) const {
    if (TpiEngine* e = shared().engine) e->decRef(obj);
}

// ---- T2FuncPlot ---------------------------------------------------------------------------------

T2FuncPlot::T2FuncPlot(TvxChart* chart, int32_t index) : TbasicFuncPlot(chart, index) {}

T2FuncPlot::~T2FuncPlot() = default;

void T2FuncPlot::freeCaches() { mesher.reset(); }

void T2FuncPlot::applyStyleFrom(TdiffPlotCfg* cfg) {
    TbasicFuncPlot::applyStyleFrom(cfg);
    ensurePenVisible(0, 0xFF000000, TvxSysBase::thinPenWidth);
}

bool T2FuncPlot::mesherIsStale() const {
    if (!mesher || !chart) return true;
    const Tch2Range& r = chart->range2D;
    if (!sameValue(r.xmin, meshView_.xmin) || !sameValue(r.ymin, meshView_.ymin) || !sameValue(r.xmax, meshView_.xmax) ||
        !sameValue(r.ymax, meshView_.ymax))
        return true;
    if (!nearlyEqual(resolution, meshResolution_)) return true;
    if (meshTolerance() != mesher->reduceFactor) return true;
    const TcoRect w = chart->rectToWorld(r);
    return w.right - w.left != meshWorldW_ || w.top - w.bottom != meshWorldH_;
}

void T2FuncPlot::withTemporaryMesher(const std::function<void(TplotFuncMesher&)>& use) {
    try {
        TplotFuncMesher m(*this, resolution, [this](TcoP& p, double t) { sample(p, t); },
                          domains.empty() ? nullptr : domains[0].get());
        use(m);
    } catch (...) {
        finishRun(false);
        throw;
    }
    finishRun(false);
}

void T2FuncPlot::draw(TchDrawer& drawer) {
    if (!sampleMethod || running) return;
    TsubPlot* sp = subPlotAt(0);
    if (supportsFill()) drawer.setFill(sp->fill());
    drawer.setPen(sp->pen());
    resolution = drawer.pixelSize(plotSampleFactor());
    if (mesher && mesherIsStale()) mesher.reset();
    try {
        if (!mesher) {
            TchDomainGaps* gaps = domains.empty() ? nullptr : domains[0].get();
            mesher = std::make_unique<TplotFuncMesher>(
                *this, resolution, [this](TcoP& p, double t) { sample(p, t); }, gaps);
            mesher->reduceFactor = meshTolerance();
            if (chart) {
                meshView_ = chart->range2D;
                const TcoRect w = chart->rectToWorld(meshView_);
                meshWorldW_ = w.right - w.left;
                meshWorldH_ = w.top - w.bottom;
            }
            meshResolution_ = resolution;
        }
        drawMesh(drawer);
    } catch (...) {
        // A failed or cancelled sampling leaves nothing worth keeping.
        mesher.reset();
        finishRun(false);
        throw;
    }
    finishRun(false);
}

// ---- TyixPlot -----------------------------------------------------------------------------------

TyixPlot::TyixPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) {
    initPlot();
    initFuncPlot();
    sampleMethod = static_cast<SampleMethod>(&TyixPlot::sampleYix);
}

void TyixPlot::read(TvxFile& f) {
    T2FuncPlot::read(f);
    f.readBool(storedYRange);
    if (storedYRange) {
        f.readDouble(yRangeMin);
        f.readDouble(yRangeMax);
    }
}

void TyixPlot::write(TvxFile& f) {
    T2FuncPlot::write(f);
    f.writeBool(storedYRange);
    if (storedYRange) {
        f.writeDouble(yRangeMin);
        f.writeDouble(yRangeMax);
    }
}

void TyixPlot::assign(const TbasicDataPlot& src) {
    T2FuncPlot::assign(src);
    if (auto* p = dynamic_cast<const TyixPlot*>(&src)) {
        storedYRange = p->storedYRange;
        yRangeMin = p->yRangeMin;
        yRangeMax = p->yRangeMax;
    }
}

void TyixPlot::resetDomain() {
    if (!domains.empty()) domains[0]->setDomain(-1, 1);
}

TUnicodeCharArray TyixPlot::getParamName(int32_t i) const { return i == 0 ? ucText(u"x") : TUnicodeCharArray{}; }

void TyixPlot::sampleYix(TcoP& point, double x) {
    point = {x, funcNaN};
    py::PyObject* r = callFunction({funcNaN, x}, "y, x", "y");
    if (!r) return;
    double v = funcNaN;
    if (resultNumber(r, v)) point.y = v;
    releaseResult(r);
}

void TyixPlot::drawMesh(TchDrawer& drawer) { mesher->drawXRange(drawer); }

Tch2Range TyixPlot::getDataExtent2D() {
    Tch2Range r = emptyRange2D();
    if (domains.empty()) return r;
    r.xmin = domainLow(0);
    r.xmax = domainHigh(0);
    if (!storedYRange) return r;
    if ((std::isnan(yRangeMin) || std::isnan(yRangeMax)) && sampleMethod && !running) {
        yRangeMin = funcInf;
        yRangeMax = -funcInf;
        // The sweep needs finite ends; an open domain is swept over the visible range.
        double a = domainLow(0), b = domainHigh(0);
        if (chart) {
            if (!std::isfinite(a)) a = chart->range2D.xmin;
            if (!std::isfinite(b)) b = chart->range2D.xmax;
        }
        if (std::isfinite(a) && std::isfinite(b))
            withTemporaryMesher([&](TplotFuncMesher& m) { m.sweepYRange(yRangeMin, yRangeMax, xToAxis(a), xToAxis(b)); });
    }
    if (!std::isnan(yRangeMin)) r.ymin = yRangeMin;
    if (!std::isnan(yRangeMax)) r.ymax = yRangeMax;
    return r;
}

bool TyixPlot::findNearestPoint(const TnearRequest& request, TnearResult& out) {
    out.row = -1;
    if (!sampleMethod || running) return false;
    bool found = false;
    withTemporaryMesher([&](TplotFuncMesher& m) { found = m.findNearest(request, out); });
    return found;
}

// ---- parametric curves --------------------------------------------------------------------------

T2itPlot::T2itPlot(TvxChart* chart, int32_t index) : T2FuncPlot(chart, index) {}

void T2itPlot::read(TvxFile& f) {
    T2FuncPlot::read(f);
    f.readBool(storedRange);
    if (storedRange)
        for (double& v : rangeRect) f.readDouble(v);
}

void T2itPlot::write(TvxFile& f) {
    T2FuncPlot::write(f);
    f.writeBool(storedRange);
    if (storedRange)
        for (double v : rangeRect) f.writeDouble(v);
}

void T2itPlot::assign(const TbasicDataPlot& src) {
    T2FuncPlot::assign(src);
    if (auto* p = dynamic_cast<const T2itPlot*>(&src)) {
        storedRange = p->storedRange;
        for (int32_t i = 0; i < 4; ++i) rangeRect[i] = p->rangeRect[i];
    }
}

void T2itPlot::resetDomain() {
    if (!domains.empty()) domains[0]->setDomain(0, 6.2832);
}

TUnicodeCharArray T2itPlot::getParamName(int32_t i) const { return i == 0 ? ucText(u"t") : TUnicodeCharArray{}; }

TUnicodeCharArray T2itPlot::getFunctionCaption(int32_t i) const {
    return concatUnicodeChars(defaultSubPlotCaption(i), ucText(u"(t)"));
}

void T2itPlot::drawMesh(TchDrawer& drawer) {
    if (domains.empty()) return;
    mesher->drawParamRange(drawer, domainLow(0), domainHigh(0));
}

TxyitPlot::TxyitPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) {
    initPlot();
    initFuncPlot();
    sampleMethod = static_cast<SampleMethod>(&TxyitPlot::sampleXyit);
}

void TxyitPlot::sampleXyit(TcoP& point, double t) {
    point = {funcNaN, funcNaN};
    py::PyObject* r = callFunction({funcNaN, funcNaN, t}, "x, y, t", "x, y");
    if (!r) return;
    std::vector<double> v;
    TpiEngine* e = shared().engine;
    if (e && e->tupleSize(r) == 2) {
        // Each coordinate is taken when it converts.
        resultTuple(r, 2, v);
        point = {v[0], v[1]};
    }
    releaseResult(r);
}

TriThetaPlot::TriThetaPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) {
    initPlot();
    initFuncPlot();
    sampleMethod = static_cast<SampleMethod>(&TriThetaPlot::sampleRiTheta);
}

TUnicodeCharArray TriThetaPlot::getParamName(int32_t i) const {
    return i == 0 ? ucText(u"th") : TUnicodeCharArray{};
}

TUnicodeCharArray TriThetaPlot::getFunctionCaption(int32_t i) const {
    return concatUnicodeChars(defaultSubPlotCaption(i), ucText(u"(theta)"));
}

void TriThetaPlot::sampleRiTheta(TcoP& point, double theta) {
    point = {funcNaN, funcNaN};
    py::PyObject* r = callFunction({0.0, 0.0, funcNaN, theta}, "poleX, poleY, r, theta", "poleX, poleY, r");
    if (!r) return;
    std::vector<double> v;
    if (resultTuple(r, 3, v)) point = {v[0] + v[2] * std::cos(theta), v[1] + v[2] * std::sin(theta)};
    releaseResult(r);
}

TpolaritPlot::TpolaritPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) {
    initPlot();
    initFuncPlot();
    sampleMethod = static_cast<SampleMethod>(&TpolaritPlot::samplePolarit);
}

void TpolaritPlot::samplePolarit(TcoP& point, double t) {
    point = {funcNaN, funcNaN};
    py::PyObject* r = callFunction({0.0, 0.0, funcNaN, funcNaN, t}, "poleX, poleY, theta, r, t", "poleX, poleY, theta, r");
    if (!r) return;
    std::vector<double> v;
    if (resultTuple(r, 4, v)) point = {v[0] + v[3] * std::cos(v[2]), v[1] + v[3] * std::sin(v[2])};
    releaseResult(r);
}

}  // namespace trevix
