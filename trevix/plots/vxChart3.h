// The 3D formula plots of charts: space curves x(t), y(t), z(t) in Cartesian, spherical and
// cylindrical form, and surfaces: z over (x, y), (u, v) surfaces in the three forms, and a radius
// over azimuth and colatitude. Each evaluates its formula through the embedded interpreter, feeds
// a sampled curve or a tessellated surface with the points, and hands the result to the chart's
// 3D scene.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "trevix/charts/vxFuncPlots.h"
#include "trevix/plots/vxUvSurf.h"
#include "trevix/plots/vxVorxCurve.h"

namespace trevix {

class TfillStyle;

// Registers the eight kinds with the chart's plot factory.
void installPlots3D();

class T3FuncPlot : public TbasicFuncPlot {
public:
    T3FuncPlot(TvxChart* chart, int32_t index);

    int32_t dimensionCount() const override { return 3; }
    bool isEmpty() const override { return false; }
    Tch3Range extent3D() override;
    TcancelAction cancelAction() const override;

    // ---- virtual operations added, in slot order
    virtual double sampleRangeStart(int32_t i) { return domainLow(i); }
    virtual double sampleRangeEnd(int32_t i) { return domainHigh(i); }
    virtual Tch3Range contentBox();
    virtual void applyStylePreset(int32_t subPlot, int32_t preset) = 0;
    // Whether the sub-plot's style suits the kind; one that does not gets preset 0.
    virtual bool styleFits(int32_t subPlot) = 0;
    virtual bool lacksFormula() const { return formulaLines.empty(); }
    virtual TUnicodeCharArray valueCaption() const = 0;
    virtual TUnicodeCharArray formulaCaption(int32_t i) const { return defaultSubPlotCaption(i); }

    void restyleSubPlots();
    void applyStyleFrom(TdiffPlotCfg* cfg) override;
    TUnicodeCharArray getValueLetter() const override { return valueCaption(); }

protected:
    // The end of every leaf constructor: axes, domains and the kind's first style.
    void initKind(int32_t preset);
    // One call of the formula with the plot's reused arguments; the result or nullptr.
    py::PyObject* evaluate(const char* params, const char* returns);
    // One call of the formula with these arguments, its result read as a tuple of n numbers into
    // out (NaN where an item is missing or no number, all NaN without a result); whether all n
    // came.
    bool evaluateTuple(std::initializer_list<double> args, const char* params, const char* returns, int32_t n,
                       double* out);
    // The same over the arguments already in args_.
    bool evaluateArgs(const char* params, const char* returns, int32_t n, double* out);
    // A point given by an origin and three coordinates: one call whose arguments are the origin
    // at 0 and the coordinates unknown, then the variables; the six values come into w and
    // toPoint turns them into raw. False, with raw all NaN, unless all six came.
    using TcoordsToPoint = void (*)(double, double, double, double, double, double, TvorxPnt&);
    bool originPointAt(std::initializer_list<double> vars, const char* params, const char* returns,
                       TcoordsToPoint toPoint, double w[6], TvorxPnt& raw);
    // The chart's 3D box, or the default box without a chart.
    void sceneBox(double box[6]) const;
    // Reads the stored own box (flag, then six doubles when set) whole before taking it.
    static void readOwnBox(TvxFile& f, bool& set, double box[6]);
    static void writeOwnBox(TvxFile& f, bool set, const double box[6]);

    std::vector<double> args_;
};

// ---- space curves over t

class T3itPlot : public T3FuncPlot {
public:
    T3itPlot(TvxChart* chart, int32_t index);
    ~T3itPlot() override;

    void draw(TchDrawer& drawer) override;
    void freeCaches() override { curve.reset(); }
    void readExtras(TvxFile& f) override;
    void writeExtras(TvxFile& f) override;
    void assignExtras(const TbasicFuncPlot& src) override;
    void resetDomain() override;
    TUnicodeCharArray getParamName(int32_t i) const override;
    bool penWidthAt(int32_t i, int32_t k, double& width) const override;
    TUnicodeCharArray getPenWidthText(int32_t i, int32_t k) const override;
    // A tube has no dash pattern.
    bool hasPenType() const override { return false; }
    void applyStylePreset(int32_t subPlot, int32_t preset) override;
    bool styleFits(int32_t subPlot) override;
    TUnicodeCharArray formulaCaption(int32_t i) const override;

    virtual void pointAt(double t, TvorxPnt& raw) = 0;
    // The box of the curve over its range of t, on the axes' scales; the plot's own box when set.
    Tch3Range contentBox() override;

    std::unique_ptr<tchDim3Curve> curve;
    bool ownBoxSet = false;
    double ownBox[6] = {0, 0, 0, 0, 0, 0};
};

class TxyzitPlot : public TplotKind<TxyzitPlot, T3itPlot, 0x7FFFFFEE> {
public:
    TxyzitPlot(TvxChart* chart, int32_t index);
    TUnicodeCharArray valueCaption() const override { return ucText(u"xyz"); }
    void pointAt(double t, TvorxPnt& raw) override;
};

class TraaitPlot : public TplotKind<TraaitPlot, T3itPlot, 0x7FFFFFEC> {
public:
    TraaitPlot(TvxChart* chart, int32_t index);
    TUnicodeCharArray valueCaption() const override { return ucText(u"spherical"); }
    void pointAt(double t, TvorxPnt& raw) override;
};

class TrazitPlot : public TplotKind<TrazitPlot, T3itPlot, 0x7FFFFFEB> {
public:
    TrazitPlot(TvxChart* chart, int32_t index);
    TUnicodeCharArray valueCaption() const override { return ucText(u"cylindrical"); }
    void pointAt(double t, TvorxPnt& raw) override;
};

// ---- surfaces

class T3SurfPlot : public T3FuncPlot {
public:
    T3SurfPlot(TvxChart* chart, int32_t index);
    ~T3SurfPlot() override;

    int32_t paramCount() const override { return 2; }
    void draw(TchDrawer& drawer) override;
    void freeCaches() override { surf.reset(); }
    void updateStreamFlags() override;
    void readExtras(TvxFile& f) override;
    void writeExtras(TvxFile& f) override;
    void assignExtras(const TbasicFuncPlot& src) override;
    void setExtentLimit(int32_t axis, bool isMax, bool enabled, double value) override;
    void collectLegendItems(std::vector<TObject*>& list) override;
    double* pictureWidthFactor() override { return &lineWeight; }
    bool supportsFill() const override { return true; }
    bool supportsBackFillColor() const override { return true; }
    bool supportsBackPenColor() const override { return true; }
    bool supportsPenGridDelta0() const override { return true; }
    bool supportsPenGridDelta1() const override { return true; }
    // The surface's lines are drawn by the renderer with their colours; no dash, no width, and
    // no colour may be switched off.
    bool penMayBeOff() const override { return false; }
    bool hasPenType() const override { return false; }
    bool hasPenWidth() const override { return false; }
    bool side2PenAllowsNone() const override { return false; }
    bool fillAllowsNone() const override { return false; }
    bool side2FillAllowsNone() const override { return false; }
    double sampleRangeStart(int32_t i) override;
    double sampleRangeEnd(int32_t i) override;
    void applyStylePreset(int32_t subPlot, int32_t preset) override;
    bool styleFits(int32_t subPlot) override;

    virtual void surfaceStyle(tuvSurfStyle& style);
    virtual void pointAt(double u, double v, TvorxPnt& raw) = 0;

    // The findings of the plot-source dialog: the report of the last run.
    bool canRun() const { return true; }
    bool hasFindings() const { return report.valid; }
    std::string findingsText() const;
    bool hasStatusText() const override { return hasFindings(); }
    void getStatusText(TUnicodeCharArray& text) const override;
    void clearFindings() { report.valid = false; }
    // Line specifications of a sub-plot back to decimal with 40 lines.
    void resetCellLines(int32_t subPlot);

    std::unique_ptr<TchUvSurf> surf;
    tuvSurfReport report;
    double lineWeight = 0.4;

protected:
    // Whether the surface's point lies on its mirror side (set by the point functions).
    void setMirrorSide(bool on) {
        if (surf) surf->mirrorSide = on;
    }
    virtual void readOwnFields(TvxFile& f) = 0;
    virtual void writeOwnFields(TvxFile& f) = 0;
    std::unique_ptr<TfillStyle> legendBackFill_;
};

class TzixyPlot : public TplotKind<TzixyPlot, T3SurfPlot, 0x7FFFFFEF> {
public:
    TzixyPlot(TvxChart* chart, int32_t index);
    void assignExtras(const TbasicFuncPlot& src) override;
    Tch3Range contentBox() override;
    void resetDomain() override;
    TUnicodeCharArray getParamName(int32_t i) const override;
    TUnicodeCharArray valueCaption() const override { return ucText(u"z"); }
    TUnicodeCharArray formulaCaption(int32_t i) const override;
    void pointAt(double u, double v, TvorxPnt& raw) override;

    bool ownZRangeSet = false;
    double ownZRange[2] = {0, 0};

protected:
    void readOwnFields(TvxFile& f) override;
    void writeOwnFields(TvxFile& f) override;
};

class T3iuvPlot : public T3SurfPlot {
public:
    T3iuvPlot(TvxChart* chart, int32_t index);
    void assignExtras(const TbasicFuncPlot& src) override;
    void resetDomain() override;
    TUnicodeCharArray getParamName(int32_t i) const override;
    TUnicodeCharArray formulaCaption(int32_t i) const override;

    bool ownBoxSet = false;
    double ownBox[6] = {0, 0, 0, 0, 0, 0};

protected:
    void readOwnFields(TvxFile& f) override;
    void writeOwnFields(TvxFile& f) override;
};

class TxyziuvPlot : public TplotKind<TxyziuvPlot, T3iuvPlot, 0x7FFFFFED> {
public:
    TxyziuvPlot(TvxChart* chart, int32_t index);
    TUnicodeCharArray valueCaption() const override { return ucText(u"xyz"); }
    void pointAt(double u, double v, TvorxPnt& raw) override;
};

class TraaiuvPlot : public TplotKind<TraaiuvPlot, T3iuvPlot, 0x7FFFFFEA> {
public:
    TraaiuvPlot(TvxChart* chart, int32_t index);
    TUnicodeCharArray valueCaption() const override { return ucText(u"spherical"); }
    void pointAt(double u, double v, TvorxPnt& raw) override;
};

class TriaaPlot : public TplotKind<TriaaPlot, T3iuvPlot, 0x7FFFFFE9> {
public:
    TriaaPlot(TvxChart* chart, int32_t index);
    TUnicodeCharArray valueCaption() const override { return ucText(u"r"); }
    TUnicodeCharArray getParamName(int32_t i) const override;
    TUnicodeCharArray formulaCaption(int32_t i) const override;
    void pointAt(double u, double v, TvorxPnt& raw) override;
};

class TraziuvPlot : public TplotKind<TraziuvPlot, T3iuvPlot, 0x7FFFFFE8> {
public:
    TraziuvPlot(TvxChart* chart, int32_t index);
    TUnicodeCharArray valueCaption() const override { return ucText(u"cylindrical"); }
    void pointAt(double u, double v, TvorxPnt& raw) override;
};

}  // namespace trevix
