// The root of every plot class, the chart's plot list with its factory, and the holder of the
// settings that survive when a plot changes its kind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "trevix/charts/vxChartUtil.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TvxChart;
class TchDrawer;
class TdataSrc;
class TsubPlots;
class TdiffPlotCfg;

class TbasicDataPlot : public TObject {
public:
    // Enters the chart's plot list: appended when index < 0, else inserted there. Leaf classes
    // call init() at the end of their constructor so that the virtual dimension count applies.
    TbasicDataPlot(TvxChart* chart, int32_t index);
    ~TbasicDataPlot() override;

    // ---- virtual operations, in slot order
    virtual int32_t classid() const { return 0; }
    virtual void read(TvxFile& f);
    virtual void write(TvxFile& f);
    virtual void updateStreamFlags() { streamFlags = 0; }
    virtual TbasicDataPlot* clone(TvxChart* chart) const {
        (void)chart;
        return nullptr;
    }
    virtual void assign(const TbasicDataPlot& src);
    virtual void storeToCfg(TdiffPlotCfg& cfg) { (void)cfg; }
    virtual void applyCfg(TdiffPlotCfg& cfg);
    virtual void loadFromCfg(TdiffPlotCfg& cfg) { (void)cfg; }
    virtual int32_t paramCount() const { return 1; }
    virtual int32_t dimensionCount() const { return 2; }
    virtual bool usesAxes() const { return false; }
    virtual int32_t plotIndex() const { return -1; }
    virtual void updateOwnerRefs() {}
    virtual void exchangeColumns(int32_t a, int32_t b) { (void)a, (void)b; }
    virtual bool canStackSeries() const { return false; }
    virtual bool isMultiSeries() const { return false; }
    virtual void sourceRemoved(TdataSrc* src, bool keepName) { (void)src, (void)keepName; }
    virtual int32_t seriesCount() const { return 1; }
    virtual int32_t firstSeries() const { return 0; }
    virtual bool isEmpty() const { return true; }
    virtual void beginLayout() {}
    virtual void draw(TchDrawer& drawer) { (void)drawer; }
    virtual void endLayout() {}
    virtual void freeCaches() {}
    virtual Tch2Range extent2D() { return emptyRange2D(); }
    virtual void addSymbolMargins(TcoRect& extent) { (void)extent; }
    virtual Tch3Range extent3D() { return emptyRange3D(); }
    virtual double xToAxis(double x) const { return x; }
    virtual double yToAxis(double y) const { return y; }
    virtual double zToAxis(double z) const { return z; }
    virtual double xFromAxis(double x) const { return x; }
    virtual double yFromAxis(double y) const { return y; }
    virtual void movePoint(int32_t& row, const TcoP& point) { (void)row, (void)point; }
    virtual TObject* plotLegend() { return nullptr; }
    virtual void addLegendItems(std::vector<TObject*>& list) { (void)list; }
    // The axes the plot uses, by role (0 x, 1 y, 2 z): an index into the chart's axes, -1 none.
    virtual int16_t axisIndex(int32_t role) const {
        (void)role;
        return -1;
    }
    virtual void setAxisIndex(int32_t role, int16_t index) { (void)role, (void)index; }
    virtual bool prefersUnitXStep() const { return false; }
    // Whether the plot is a data plot, and the source whose value labels mark its x axis.
    virtual bool isDataPlot() const { return false; }
    virtual TdataSrc* labelSource() const { return nullptr; }
    // The base value of the plot's fills; NaN when no fill is visible.
    virtual double fillBaseValue() const;
    // The picture-width factor of a 3D surface plot; nullptr for every other kind.
    virtual double* pictureWidthFactor() { return nullptr; }

    bool equalScale();
    bool equalScaleFlag() const { return equalScale_; }
    void setEqualScale(bool v);
    // Whether the plot draws: the chart and the legend read this as the shown flag.
    uint8_t shown() const { return visible ? 1 : 0; }
    // A plot whose extent or drawing failed is hidden; a change that may mend it (a new formula)
    // shows it again, which a plot the user hid is not.
    void hideAfterFailure() {
        visible = false;
        hiddenByFailure = true;
    }
    void showIfHiddenByFailure() {
        if (hiddenByFailure) visible = true;
        hiddenByFailure = false;
    }

    uint32_t streamFlags = 0;
    TvxChart* chart = nullptr;
    bool visible = true;
    bool hiddenByFailure = false;  // not stored
    uint8_t settingA = 0;
    uint8_t settingB = 0;
    double firstValue = 0;
    double secondValue = 0;

protected:
    void init() { equalScale_ = dimensionCount() > 2; }
    bool equalScale_ = false;
};

// What each plot kind's clone() makes: a new plot of p's kind at the end of the chart's plot
// list, with p's settings.
template <class P>
TbasicDataPlot* clonePlot(const P& p, TvxChart* chart) {
    auto* copy = new P(chart, -1);
    copy->assign(p);
    return copy;
}

// A leaf plot kind's identity: the class id it is stored and registered under, and the copies of
// its own kind that it makes.
template <class Self, class Base, int32_t Id>
class TplotKind : public Base {
public:
    static constexpr int32_t classIdValue = Id;
    using Base::Base;
    int32_t classid() const override { return Id; }
    TbasicDataPlot* clone(TvxChart* chart) const override { return clonePlot(static_cast<const Self&>(*this), chart); }
};

// The plot factory: leaf classes register a maker for their class id as they land.
using TplotMaker = std::function<TbasicDataPlot*(TvxChart* chart, int32_t index)>;
void registerPlotClass(int32_t classId, TplotMaker maker);
// Registers each class under its class id, made by its (chart, index) constructor.
template <class... Plot>
void registerPlotClasses() {
    (registerPlotClass(Plot::classIdValue, [](TvxChart* c, int32_t i) -> TbasicDataPlot* { return new Plot(c, i); }),
     ...);
}
TbasicDataPlot* createPlot(int32_t classId, TvxChart* chart, int32_t index);

// The chart's plots in drawing and legend order; owns them.
class TdataPlots {
public:
    explicit TdataPlots(TvxChart* chart) : chart_(chart) {}
    ~TdataPlots();

    // int32 count, then each plot's record; an unknown class id raises "Unknown Class-ID".
    void read(TvxFile& f);
    void write(TvxFile& f);
    void copyFrom(const TdataPlots& list);
    void freeAllCaches();
    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    TbasicDataPlot* item(int32_t i) const { return items_[size_t(i)].get(); }
    int32_t indexOf(const TbasicDataPlot* p) const;
    // Takes the plot in: appended (index < 0) or inserted; its chart becomes the list's.
    void adopt(TbasicDataPlot* plot, int32_t index);
    void deleteAt(int32_t i);
    // Two plots change places in drawing and legend order.
    void exchange(int32_t a, int32_t b) { std::swap(items_[size_t(a)], items_[size_t(b)]); }
    void clear() { items_.clear(); }

private:
    TvxChart* chart_;
    std::vector<std::unique_ptr<TbasicDataPlot>> items_;
};

// The per-series styles, name and extents carried over when a plot changes its kind.
class TdiffPlotCfg : public TObject {
public:
    TdiffPlotCfg();
    ~TdiffPlotCfg() override;

    TbasicDataPlot* templatePlot = nullptr;
    std::unique_ptr<TsubPlots> subPlots;
    TUnicodeCharArray name;
    Tch2Range extent2D = emptyRange2D();
    Tch3Range extent3D = emptyRange3D();
};

}  // namespace trevix
