// Ranges and extents of the chart model, the step configuration of an axis's tick source, the
// scale context an axis hands to value sources, and the tick values of the interval source.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "trevix/charts/vxChElement.h"
#include "trevix/charts/vxLblFormat.h"

namespace trevix {

class TdataSrc;

// An optional lower and upper bound.
class TchRange : public TchElement {
public:
    using TchElement::TchElement;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;

    bool hasMin() const { return flags & 1; }
    bool hasMax() const { return flags & 2; }
    bool hasBound(int32_t i) const { return flags & (1u << i); }
    double bound(int32_t i) const { return i == 0 ? min : max; }
    void setHasMin(bool flag) { setHasBound(0, flag); }
    void setHasMax(bool flag) { setHasBound(1, flag); }
    void setMin(double x) { setBound(0, x); }
    void setMax(double x) { setBound(1, x); }
    void setBound(int32_t i, double x);
    void setHasBound(int32_t i, bool flag);
    // lo is raised to a set minimum, hi lowered to a set maximum.
    void clampRange(double& lo, double& hi) const;

    uint8_t flags = 0;
    double min = 0.0;
    double max = 0.0;
};

// Optional bounds per dimension: all minima (x, y[, z]), then all maxima.
class TchExtent : public TchElement {
public:
    using TchElement::TchElement;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchElement& src) override;

    virtual double* valuesPtr() { return nullptr; }
    virtual int32_t dimensionCount() const { return 0; }
    virtual void validate();
    virtual bool hasZMin() const { return false; }
    virtual void setHasZMin(bool flag) { (void)flag; }
    virtual bool hasZMax() const { return false; }
    virtual void setHasZMax(bool flag) { (void)flag; }
    virtual void setSymmetric(double x);
    virtual double zMin() const { return 0.0; }
    virtual void setZMin(bool has, double x) { (void)has, (void)x; }
    virtual double zMax() const { return 0.0; }
    virtual void setZMax(bool has, double x) { (void)has, (void)x; }

    bool hasBound(int32_t i) const { return flags & (1u << i); }
    void setHasBound(int32_t i, bool flag);
    double bound(int32_t i) const;
    void setBound(int32_t i, double x);
    int32_t lastIndex() const { return 2 * dimensionCount() - 1; }
    bool hasXMin() const { return hasBound(0); }
    bool hasYMin() const { return hasBound(1); }
    bool hasXMax() const { return hasBound(dimensionCount()); }
    bool hasYMax() const { return hasBound(dimensionCount() + 1); }
    double xMin() const { return bound(0); }
    double yMin() const { return bound(1); }
    double xMax() const { return bound(dimensionCount()); }
    double yMax() const { return bound(dimensionCount() + 1); }
    void setXMin(bool has, double x) { setBoundFlagged(0, has, x); }
    void setYMin(bool has, double x) { setBoundFlagged(1, has, x); }
    void setXMax(bool has, double x) { setBoundFlagged(dimensionCount(), has, x); }
    void setYMax(bool has, double x) { setBoundFlagged(dimensionCount() + 1, has, x); }
    void setXRange(double lo, double hi);
    void setYRange(double lo, double hi);
    void setZRange(double lo, double hi);
    void setXSymmetric(double x) { setXRange(-x, x); }
    void setYSymmetric(double x) { setYRange(-x, x); }
    void setZSymmetric(double x) { setZRange(-x, x); }

    uint32_t flags = 0;

protected:
    void setBoundFlagged(int32_t i, bool has, double x);
    void validatePair(int32_t lo, int32_t hi);
    const double* values() const { return const_cast<TchExtent*>(this)->valuesPtr(); }
};

class Tch2Extent : public TchExtent {
public:
    using TchExtent::TchExtent;
    double* valuesPtr() override { return v; }
    int32_t dimensionCount() const override { return 2; }
    double v[4] = {0, 0, 0, 0};
};

class Tch3Extent : public TchExtent {
public:
    using TchExtent::TchExtent;
    double* valuesPtr() override { return v; }
    int32_t dimensionCount() const override { return 3; }
    void validate() override;
    bool hasZMin() const override { return hasBound(2); }
    void setHasZMin(bool flag) override { setHasBound(2, flag); }
    bool hasZMax() const override { return hasBound(5); }
    void setHasZMax(bool flag) override { setHasBound(5, flag); }
    void setSymmetric(double x) override;
    double zMin() const override { return v[2]; }
    void setZMin(bool has, double x) override { setBoundFlagged(2, has, x); }
    double zMax() const override { return v[5]; }
    void setZMax(bool has, double x) override { setBoundFlagged(5, has, x); }
    double v[6] = {0, 0, 0, 0, 0, 0};
};

// The fields a density preset sets; the step configuration derives the rest from them.
struct TchaxStepPreset {
    uint8_t level = 0;
    uint8_t scale = 0;
    uint8_t density = 0;
    uint8_t gapPercent = 30;
    int32_t extra = 0;
    int32_t presetIndex = 0;
};

// How densely an axis's ticks are placed: a preset (level, scale, density, gap) and the fields
// derived from it before every generation.
class TchaxStepCfg : public TchaxStepPreset {
public:
    explicit TchaxStepCfg(TdataSrc* owner) : owner(owner) {}
    virtual ~TchaxStepCfg() = default;
    TchaxStepCfg(const TchaxStepCfg&) = delete;
    TchaxStepCfg& operator=(const TchaxStepCfg&) = delete;

    virtual void changed();
    void assign(const TchaxStepCfg& other);
    // flags (bit 0: extra stored), density, minimum step mode, gap, then extra when flagged.
    void read(TvxFile& f);
    void write(TvxFile& f) const;

    static TchaxStepPreset makePreset(uint8_t level, uint8_t scale, int32_t index);
    // mode 0 stores the preset, then derives; 1 derives from the stored fields; 2 only checks.
    bool applyPreset(const TchaxStepPreset& preset, int32_t mode);
    bool setMajorPreset(uint8_t scale, int32_t index) { return applyPreset(makePreset(1, scale, index), 0); }
    bool checkMajorPreset(uint8_t scale, int32_t index) { return applyPreset(makePreset(1, scale, index), 2); }
    bool setMinorPreset(uint8_t scale, int32_t index) { return applyPreset(makePreset(2, scale, index), 0); }
    bool checkMinorPreset(uint8_t scale, int32_t index) { return applyPreset(makePreset(2, scale, index), 2); }
    bool reapply();
    void findPresetIndex();
    // The number of "Density" entries the axis options offer for this level and scale.
    int32_t densityCount();

    TdataSrc* owner;
    int32_t targetCount = 0;
    uint8_t minStepMode = 0;
    double minSpacing = 1.0;
    std::vector<long double> factors{0.0L};
    uint8_t stepFlags = 0;
    int32_t snapTolerance = 0;
};

// What an axis tells a value source so that it can produce tick values.
struct TchScaleContext {
    std::function<double(double)> forwardFn;
    TchLblFormat labelFormat;
    std::function<double(double)> inverseFn;
    std::function<double(double)> worldPosFn;
    TchaxStepCfg* stepCfg = nullptr;
    double low = 0.0;
    double high = 0.0;
    double minStep = 0.0;
    double plotBaseValue = 0.0;
    double projection = 1.0;
    // Set with the minimum spacing: the estimated width of one character of a label that runs
    // along the axis (0 when the labels stand across it or turned), and the gap between labels.
    double labelCharWidth = 0.0;
    double labelGap = 0.0;
    // The label line height and whether the axis runs steeply, as the minimum spacing took them.
    double labelHeight = 0.0;
    bool steepAxis = false;
    // Set for the short lines of a 3D box: when the steps leave fewer than two ticks within the
    // range, its two ends are labelled instead (when they are far enough apart).
    bool labelEndsWhenSparse = false;

    double forward(double x) const { return forwardFn ? forwardFn(x) : x; }
    double inverse(double y) const { return inverseFn ? inverseFn(y) : y; }
    double worldPos(double x) const;
    double worldPosOfData(double x) const;
    double worldSpan() const;
    double dataSpan() const;
    double decadeStep(double n) const;
    bool spacingOk(double d) const { return !(stepCfg->minSpacing > d); }
    void snapValue(double& v) const;
    bool usesYValues() const { return labelFormat.kind != 5; }
    uint8_t scale() const { return stepCfg->scale; }
    uint8_t level() const { return stepCfg->level; }
    uint8_t density() const { return stepCfg->density; }
    // Sets stepCfg->minSpacing from the label size: font line height h, label angle in radians,
    // whether the axis runs steeply on the page and whether it is logarithmic.
    void estimateMinSpacing(double lineHeight, double labelAngle, bool steep, bool logScale);
};

struct TchValueText {
    TUnicodeCharArray text;
    double value = 0.0;
    double baseValue = 0.0;
    double other = 0.0;
};
using TchValueTextArray = std::vector<TchValueText>;

inline constexpr int32_t maxTickCount = 10000;

// The decimal exponent a label of x shows.
int32_t labelExponent(double x);
// Ticks of the context's range by the configuration's steps; a list with entries stays as it is.
// cfg replaces the context's configuration.
void collectIntervalTicks(TchaxStepCfg& cfg, TchScaleContext ctx, TchValueTextArray& list);

}  // namespace trevix
