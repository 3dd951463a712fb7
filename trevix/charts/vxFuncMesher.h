// Turns a curve given by a function of one parameter into polylines and fill areas for a chart
// drawer: adaptive steps about one drawing resolution apart, refinement where the curve bends,
// bisection to the edges of undefined stretches, clipping to the plot range and line reduction.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "trevix/charts/vxChartUtil.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxChart;
class TchDrawer;
class TcustomDataPlot;
class TdomainGapsD;
struct TnearRequest;
struct TnearResult;

// Set from the cancel window of a running plot; the mesher polls it once per sampling pass.
std::atomic<bool>& plotCancelFlag();

// The mesher stops adding points past this many.
inline constexpr int32_t maxMeshPoints = 10000000;

// A border piece of a fill area: the indices of its points and its two ends on the view's edge.
class TfuncFillWire : public TObject {
public:
    TcoP start{0, 0}, end{0, 0};
    TcoP startWorld{0, 0}, endWorld{0, 0};
    int32_t firstIndex = -1;
    int32_t lastIndex = -1;
};

// Douglas-Peucker: the indices of the points first .. last that the reduction keeps, in order;
// empty for fewer than three points or a tolerance below 1e-150.
std::vector<int32_t> reducePolyline(const TcoPointArray& points, int32_t first, int32_t last, double tol);

class TplotFuncMesher : public TObject {
public:
    using SampleFn = std::function<void(TcoP& point, double t)>;

    TplotFuncMesher(TcustomDataPlot& plot, double resolution, SampleFn sample, const TdomainGapsD* gaps);
    ~TplotFuncMesher() override;

    // The visible x range of a y = f(x) curve.
    void drawXRange(TchDrawer& drawer);
    void drawParamRange(TchDrawer& drawer, double t0, double t1);
    void sampleWithGaps(double t0, double t1);
    void sampleRange(double t0, double t1);
    void reset();
    void sweepYRange(double& min, double& max, double a, double b);
    bool findNearest(const TnearRequest& request, TnearResult& result);
    void emit();

    // The sampled geometry in axis units: every run's points one after the other.
    const TcoPointArray& points() const { return points_; }
    const std::vector<int32_t>& runLengths() const { return runLengths_; }
    const std::vector<std::unique_ptr<TfuncFillWire>>& fillWires() const { return fillWires_; }
    bool sampled() const { return sampled_; }
    double eps() const { return eps_; }

    double resX = 0, resY = 0, resMin = 0, resMin2 = 0;
    double reduceFactor = 0.1;
    uint8_t fillMode = 0;
    double fillBase = 0;
    Tch2Range view{0, 0, 0, 0};
    Tch2Range viewExt{0, 0, 0, 0};

private:
    bool eval(double t, TcoP& raw);
    TcoP toAxis(const TcoP& p) const;
    bool inside(const TcoP& p) const;
    bool close(const TcoP& p, const TcoP& q) const;
    bool near(const TcoP& p, const TcoP& q) const;
    double step(const TcoP& prev, double t);
    double mid(double a, double b) const;
    void add(const TcoP& p);
    void append(const TcoP& p);
    TcoP borderPoint(const TcoP& o, const TcoP& q) const;
    void finishRun();
    void flush();
    void clampWireIndices();
    TfuncFillWire* lastWire() const { return fillWires_.empty() ? nullptr : fillWires_.back().get(); }
    template <class Visit>
    void sweep(double a, double b, Visit visit);

    TcustomDataPlot& plot_;
    TvxChart* chart_;
    SampleFn sample_;
    const TdomainGapsD* gaps_;
    TchDrawer* drawer_ = nullptr;
    double resolution_;
    bool horizontal_ = false;
    bool xStepping_ = false;
    double eps_ = 0, minStep_ = 0, stepSize_ = 0, span_ = 0;
    bool sampled_ = false;
    TcoPointArray points_;
    TcoPointArray worldPoints_;
    std::vector<int32_t> runLengths_;
    std::vector<std::unique_ptr<TfuncFillWire>> fillWires_;
    int32_t runStart_ = 0;
    bool pendingOutside_ = false;
    TcoP pending_{0, 0};
    int32_t gapHint_ = 0;
};

}  // namespace trevix
