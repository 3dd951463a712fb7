// Formula plots: curves whose values the user writes as script statements. The statement lines
// become one function of the embedded interpreter, called once per sample that the function
// mesher asks for: y of x, x and y of t, r of theta, and theta and r of t.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/charts/vxDataPlot.h"

namespace trevix {

class TchDomainGaps;
class TplotFuncMesher;
class TpiEngine;
namespace py {
struct PyObject;
}

// Forget the module references, or the engine and the module references, that the formula plots
// share (nothing is released: the engine that held them may be gone).
void dropFormulaModules();
void dropFormulaEngine();
// The number of finished formula runs since start-up (wrapping).
uint32_t formulaRunCount();

class TbasicFuncPlot : public TcustomDataPlot {
public:
    TbasicFuncPlot(TvxChart* chart, int32_t index);
    ~TbasicFuncPlot() override;

    // ---- of the plot root and base
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void assign(const TbasicDataPlot& src) override;
    void applyCfg(TdiffPlotCfg& cfg) override;
    void setExtentLimit(int32_t axis, bool isMax, bool enabled, double value) override;
    void collectLegendItems(std::vector<TObject*>& list) override;
    bool supportsPen() const override { return true; }

    // ---- virtual operations added, in slot order
    virtual void resetDomain() {}
    virtual TUnicodeCharArray getParamName(int32_t i) const {
        (void)i;
        return {};
    }
    virtual bool hasStatusText() const { return false; }
    virtual void getStatusText(TUnicodeCharArray& text) const { text.clear(); }
    virtual void readExtras(TvxFile& f) { (void)f; }
    virtual void writeExtras(TvxFile& f) { (void)f; }
    virtual void assignExtras(const TbasicFuncPlot& src) { (void)src; }
    virtual void formulaChanged() {}
    virtual bool drawIncomplete() const { return false; }
    // What the cancel window's button does, on the window's own thread: sets the flags that stop
    // this kind's sampling.
    using TcancelAction = void (*)();
    virtual TcancelAction cancelAction() const;

    // ---- domain of parameter i: the stretch between its first and its last gap
    double domainLow(int32_t i) const;
    double domainHigh(int32_t i) const;
    void setDomainLow(int32_t i, double v);
    void setDomainHigh(int32_t i, double v);

    // ---- formula
    void addFormulaLine(const TUnicodeCharArray& text);
    void clearFormula();
    void refreshIf3DScalesChanged();
    void setDialogRun(bool flag) { dialogRunFlag = flag; }

    // ---- script runs
    bool prepareEngine();
    // Compiles the statement lines into the function "f<identity>(params)" returning results.
    void compileFunction(const std::string& params, const std::string& results);
    void releaseFunction();
    void checkCallError();
    void finishRun(bool full);
    void startCancelWindow();
    void showMessages(const void* owner);
    // One call of the function with the arguments; a result (a new reference) or nullptr after
    // checkCallError. Nothing is called without statements or without an engine.
    py::PyObject* callFunction(const std::vector<double>& args, const char* params, const char* results);
    // The number, or false (a pending conversion error is cleared).
    bool resultNumber(py::PyObject* obj, double& v) const;
    // Items of a tuple of exactly n numbers, or false; out[0..n) is set in any case, NaN where an
    // item is missing or no number.
    bool resultTuple(py::PyObject* obj, int32_t n, double* out) const;
    bool resultTuple(py::PyObject* obj, int32_t n, std::vector<double>& out) const;
    void releaseResult(py::PyObject* obj) const;

    std::vector<std::unique_ptr<TchDomainGaps>> domains;
    uint8_t funcOptionByte = 0;
    std::vector<TUnicodeCharArray> formulaLines;
    py::PyObject* pyFunction = nullptr;
    std::string functionName;
    int32_t engineStamp = -1;
    py::PyObject* pyArgs = nullptr;
    // The values whose floats pyArgs holds: an argument that stays the same keeps its float.
    std::vector<double> pyArgValues;
    bool cancelWindowShown = false;
    bool reportMessages = false;
    bool messagePending = false;
    bool dialogRunFlag = false;
    std::vector<double> paramValues;
    bool running = false;
    uint16_t savedFpuState = 0;

protected:
    // The end of every leaf constructor: one gap list and value per free parameter.
    void initFuncPlot();
};

class T2FuncPlot : public TbasicFuncPlot {
public:
    using SampleMethod = void (T2FuncPlot::*)(TcoP& point, double t);

    T2FuncPlot(TvxChart* chart, int32_t index);
    ~T2FuncPlot() override;

    void freeCaches() override;
    bool isEmpty() const override { return sampleMethod == nullptr; }
    void draw(TchDrawer& drawer) override;
    // A curve's pen is always visible.
    void applyStyleFrom(TdiffPlotCfg* cfg) override;
    // The view, resolution or tolerance the mesher was made for has changed.
    bool mesherIsStale() const;
    void sample(TcoP& point, double t) { (this->*sampleMethod)(point, t); }
    // One run of a mesher made for a query (an extent sweep, a nearest point), ended in any case.
    void withTemporaryMesher(const std::function<void(TplotFuncMesher&)>& use);

    std::unique_ptr<TplotFuncMesher> mesher;
    double resolution = 1.0;
    SampleMethod sampleMethod = nullptr;

protected:
    virtual void drawMesh(TchDrawer& drawer) = 0;

private:
    // What the mesher was made for: the data range, the resolution and the world size of the view.
    Tch2Range meshView_{0, 0, 0, 0};
    double meshResolution_ = 0;
    double meshWorldW_ = 0, meshWorldH_ = 0;
};

class TyixPlot : public TplotKind<TyixPlot, T2FuncPlot, 0x7FFFFFF5> {
public:
    TyixPlot(TvxChart* chart, int32_t index);

    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void assign(const TbasicDataPlot& src) override;
    Tch2Range getDataExtent2D() override;
    bool findNearestPoint(const TnearRequest& request, TnearResult& out) override;
    bool isFormulaKind() const override { return true; }
    bool supportsFill() const override { return true; }
    void resetDomain() override;
    TUnicodeCharArray getParamName(int32_t i) const override;

    void sampleYix(TcoP& point, double x);

    bool storedYRange = false;
    double yRangeMin = 0;
    double yRangeMax = 0;

protected:
    void drawMesh(TchDrawer& drawer) override;
};

class T2itPlot : public T2FuncPlot {
public:
    T2itPlot(TvxChart* chart, int32_t index);

    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void assign(const TbasicDataPlot& src) override;
    Tch2Range getDataExtent2D() override { return emptyRange2D(); }
    void resetDomain() override;
    TUnicodeCharArray getParamName(int32_t i) const override;
    virtual TUnicodeCharArray getFunctionCaption(int32_t i) const;

    bool storedRange = false;
    double rangeRect[4] = {0, 0, 0, 0};

protected:
    void drawMesh(TchDrawer& drawer) override;
};

class TxyitPlot : public TplotKind<TxyitPlot, T2itPlot, 0x7FFFFFF4> {
public:
    TxyitPlot(TvxChart* chart, int32_t index);
    TUnicodeCharArray getValueLetter() const override { return ucText(u"xy"); }
    void sampleXyit(TcoP& point, double t);
};

class TriThetaPlot : public TplotKind<TriThetaPlot, T2itPlot, 0x7FFFFFF0> {
public:
    TriThetaPlot(TvxChart* chart, int32_t index);
    TUnicodeCharArray getValueLetter() const override { return ucText(u"r"); }
    TUnicodeCharArray getParamName(int32_t i) const override;
    TUnicodeCharArray getFunctionCaption(int32_t i) const override;
    void sampleRiTheta(TcoP& point, double theta);
};

class TpolaritPlot : public TplotKind<TpolaritPlot, T2itPlot, 0x7FFFFFF1> {
public:
    TpolaritPlot(TvxChart* chart, int32_t index);
    TUnicodeCharArray getValueLetter() const override { return ucText(u"polar"); }
    void samplePolarit(TcoP& point, double t);
};

}  // namespace trevix
