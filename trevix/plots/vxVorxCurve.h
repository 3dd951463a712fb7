// Space curves t -> (x, y, z) sampled into polylines for the drawing module: the step adapts so
// that neighbouring points lie about one resolution unit apart, jumps are found by bisection and
// break the line, undefined stretches are cut out with their borders located, and everything is
// clipped to the plot box with the exact crossings on its faces. Each run is thinned before it is
// handed over by handle in a curve record.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "trevix/plots/vxDllClientList.h"

namespace trevix {

class TdomainGapsD;

// Set by the cancel window while a curve is sampled; the sampler clears it when a range starts.
std::atomic<bool>& curveCancelFlag();

using TaxisTransform = std::function<double(double)>;
using TcurvePointFn = std::function<void(double t, TvorxPnt& raw)>;

struct tdim3CurveCfg {
    TcurvePointFn pointAt;
    const TdomainGapsD* gaps = nullptr;
    double boxMin[3] = {-100, -100, -100};
    double boxMax[3] = {100, 100, 100};
    TaxisTransform xTransform, yTransform, zTransform;
    double resolution[3] = {0.2, 0.2, 0.2};
    double reductionFactor = 0.1;
};

class tdim3Curve {
public:
    tdim3Curve();
    explicit tdim3Curve(const tdim3CurveCfg& cfg);
    tdim3Curve(const tdim3Curve&) = delete;
    tdim3Curve& operator=(const tdim3Curve&) = delete;
    virtual ~tdim3Curve();

    // ---- virtual operations, in slot order
    virtual void update();
    virtual void pointAt(double t, TvorxPnt& raw);
    virtual void defaultBox(double min[3], double max[3]) const;

    void applyCfg(const tdim3CurveCfg& cfg);
    void getPointsBox(TvorxPnt& min, TvorxPnt& max);
    void buildCurveRecord(TCurveRec& rec);
    void sample(double t0, double t1);

    int32_t id() const { return id_; }

    double tMin = 0, tMax = 0;
    tLongintListDll runs;
    tvorxPntListDll points;
    TvorxPnt pointsMin{0, 0, 0}, pointsMax{0, 0, 0};
    float tubeDiameter = 0.04f;
    float color[4] = {0, 0, 0, 1};
    int32_t memoryEstimate = 0;
    TaxisTransform xTransform, yTransform, zTransform;
    TcurvePointFn pointFn;
    const TdomainGapsD* gaps = nullptr;
    double resolution[3] = {0.2, 0.2, 0.2};
    double minResolution = 0.2;
    double minResolutionSq = 0.04;
    double reductionFactor = 0.1;
    double clipMin[3] = {-100, -100, -100}, clipMax[3] = {100, 100, 100};
    double outerMin[3] = {-200, -200, -200}, outerMax[3] = {200, 200, 200};
    std::function<double(const TvorxPnt& p, double t)> stepFn;
    std::function<double(double a, double b)> bisectFn;
    double dtMin = 0, stepFloor = 0, step = 0, range = 0;
    bool sampled = false;

private:
    enum class Tstate { start, valid, undefined, jump };

    void sampleRange(double t0, double t1);
    void sampleSteps(double t0, double t1);
    double nextParameter(const TvorxPnt& p, double t);
    // The raw point at t; false when a raw coordinate is NaN.
    bool evalRaw(double t, TvorxPnt& raw);
    TvorxPnt transformed(const TvorxPnt& raw) const;
    bool inBox(const TvorxPnt& p) const;
    bool near(const TvorxPnt& a, const TvorxPnt& b) const;
    bool close(const TvorxPnt& a, const TvorxPnt& b) const;
    // Bisects between an undefined and a defined parameter; the last defined probe, if any.
    bool bisectBorder(double tUndefined, double tDefined, const TvorxPnt& defined, TvorxPnt& found);
    void addClippedPoint(const TvorxPnt& q);
    void endRun();
    void emptyLists();

    int32_t id_ = 0;
    double nearDist_[3] = {0, 0, 0}, farDist_[3] = {0, 0, 0};
    int32_t runStart_ = 0;
    bool pending_ = false;
    TvorxPnt pendingPoint_{0, 0, 0};
    bool noGaps_ = false;
};

// The charts' curve: a sampled curve with nothing of its own.
class tchDim3Curve : public tdim3Curve {
public:
    using tdim3Curve::tdim3Curve;
};

}  // namespace trevix
