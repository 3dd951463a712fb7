// The axes of a chart: each with its transform chain, marks, title, arrow, ticks, grid, stripes,
// bounds and minor axes; grouped into bands beside the plot rectangle, measured, placed and
// drawn in three passes through draw helpers that map values along the axis to the page.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChartUtil.h"
#include "trevix/charts/vxTickSteps.h"

struct TBoxEdgeRec;

namespace trevix {

class TchaxTransforms;
class TchDrawer;
class TpenStyle;
class TvxChart;
class TvxListener;
class TbasicDataPlot;
class TchAxis;
class TchMinorAxes;

// Groups of axes that share a band on their side of the plot rectangle.
struct TchAxisGroup {
    int32_t count = 0;
    double lowOverhang = 0, highOverhang = 0, minBand = 0, markBand = 0, titleBand = 0;
};

// Plot roles of an axis index.
inline constexpr int32_t axisRoleX = 0;
inline constexpr int32_t axisRoleY = 1;
inline constexpr int32_t axisRoleZ = 2;

class TchBasicAxis : public TObject {
public:
    explicit TchBasicAxis(TvxChart* owner);
    ~TchBasicAxis() override;
    TchBasicAxis(const TchBasicAxis&) = delete;
    TchBasicAxis& operator=(const TchBasicAxis&) = delete;

    // ---- virtual operations, in slot order
    virtual void read(TvxFile& f);
    virtual void write(TvxFile& f) const;
    virtual void assign(const TchBasicAxis& src);
    virtual void partChanged(TObject* sender);
    virtual bool crossesAtValue() const { return false; }
    virtual int32_t labelSide(double r0, double r1) const { (void)r0, (void)r1; return defaultSide(); }
    virtual int32_t defaultSide() const { return -1; }
    virtual uint8_t position() const { return 0; }
    virtual void setPosition(uint8_t p) { (void)p; }
    virtual bool isLogScale() const { return false; }

    TchaxBasicMarks& basicMarks() const { return *marks_; }
    bool hasTicks() const { return tickStyle != 1 && tickColor != 0; }
    double tickLength() const { return hasTicks() ? outerLength : 0.0; }
    TchaxStepCfg& stepCfg() const;
    void stepCfgScale() const;
    double labelLineHeight() const;

    TvxChart* owner;
    bool visible = true;
    std::unique_ptr<TchArrow> arrow;
    uint8_t tickStyle = 0;
    float outerLength = 0.0f;
    float innerLength = 0.0f;
    Tcolor32 tickColor = 0xFF000000;
    std::unique_ptr<TpenStyle> gridPen;
    std::unique_ptr<TchStripes> stripes;

protected:
    std::unique_ptr<TchaxBasicMarks> marks_;
};

class TchMinorAxis : public TchBasicAxis {
public:
    explicit TchMinorAxis(TchMinorAxes* axes);
    int32_t defaultSide() const override { return -1; }
    uint8_t position() const override;
    bool isLogScale() const override;
    TchaxMinorMarks& marks() const { return static_cast<TchaxMinorMarks&>(*marks_); }
    // The minor ticks between two major values; empty for a hidden minor axis.
    void minorTicks(double a, double b, TchValueTextArray& list);

    TchMinorAxes* axes;
};

class TchMinorAxes {
public:
    explicit TchMinorAxes(TchAxis* parent) : parent(parent) {}
    int32_t count() const { return int32_t(items_.size()); }
    TchMinorAxis* item(int32_t i) const { return items_[size_t(i)].get(); }
    TchMinorAxis* add(std::unique_ptr<TchMinorAxis> a);
    void clear() { items_.clear(); }
    // A byte count, then the common record of each.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    void assignFrom(const TchMinorAxes& other);

    TchAxis* parent;

private:
    std::vector<std::unique_ptr<TchMinorAxis>> items_;
};

class TchAxisDrawHelper;

// A label rectangle kept by a 3D axis for placing its title beside it.
struct TtrackedAxisLblRect {
    TcoRect rect;
    double distance = std::numeric_limits<double>::max();
    bool used = false;
};
// Empty, or the three slots of a 3D axis whose labels are being placed.
using TtrackedAxisLblRects = std::vector<TtrackedAxisLblRect>;

class TchAxis : public TchBasicAxis {
public:
    // The axis enters the chart's axes (when the chart has them).
    explicit TchAxis(TvxChart* chart);
    ~TchAxis() override;
    static TchAxis* createAt(TvxChart* chart, uint8_t position, double value);
    TchAxis* cloneFor(TvxChart* chart) const;

    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchBasicAxis& src) override;
    bool crossesAtValue() const override { return crossMode == 1; }
    int32_t labelSide(double r0, double r1) const override;
    int32_t defaultSide() const override;
    uint8_t position() const override { return position_; }
    void setPosition(uint8_t p) override;
    // Sets the position of an axis being made, without announcing a change.
    void initPosition(uint8_t p) { position_ = p; }
    bool isLogScale() const override;

    TchaxMarks& marks() const { return static_cast<TchaxMarks&>(*marks_); }
    // 1 horizontal, 2 vertical, 0 3D.
    int32_t direction() const;
    bool isVertical() const { return direction() == 2; }
    bool isHorizontal() const { return direction() == 1; }
    bool is3D() const { return position_ == 4 || position_ == 5; }
    bool atPlotEdge() const { return crossMode == 0 && crossValue == 0; }
    bool shown() const;
    bool labelsHidden() const { return marks().labelsHidden(); }
    void setLabelsHidden(bool hide) { marks().setLabelsHidden(hide); }
    int32_t indexInChart() const;
    TchMinorAxis* firstMinorAxis() const { return minorAxes->count() ? minorAxes->item(0) : nullptr; }
    bool hasSingleShownMinorAxis() const;
    bool minorGridPenVisible() const;
    TchMinorAxis* ensureMinorAxis();
    void removeMinorAxes() { minorAxes->clear(); }

    // Scale presets over the transform chain, with the step presets that go with them.
    void clearTransforms();
    bool isReversed() const;
    void setReversed(bool flag);
    void setLinearScale();
    void setLogScale(double base);
    void setLog10Scale() { setLogScale(10.0); }
    void setLnScale() { setLogScale(2.718281828459045); }
    double scaleFactor() const;
    void setScaleFactor(double x);
    int32_t scaleKind() const;
    double autoScale() const;

    // ---- ticks
    void buildScaleContext(TchScaleContext& ctx, double low, double high);
    void estimateMinSpacing(TchScaleContext& ctx);
    void collectPlots();
    void collectTicksForRange(double t0, double t1);
    void collectTicks(double lo, double hi);

    // ---- layout and drawing
    double crossPosition(const TcoRect& rect);
    double titleBand(TchDrawer& drawer);
    void makeDrawHelper(TchDrawer& drawer, TvxChart& chart, double offsetLimit, const TcoRect& plotRect);
    void measureAxis(const Tch2Range& rangeRect, TchAxisGroup& group);
    void drawAxis2D(int32_t part);
    // One edge of a 3D chart's box as the drawing module reported it, with the picture in
    // plotRect: its line, ticks and labels, and the title; while the helper measures, only the
    // labels' bounds are collected.
    void draw3DAxis(const TBoxEdgeRec& edge, const TcoRect& plotRect);
    void drawTitle();
    TchAxisDrawHelper* drawHelper() const { return drawHelper_.get(); }

    std::vector<TbasicDataPlot*> plots;
    int16_t group = 0;
    int32_t groupIndex = 0;
    TcoRect axisRect;
    uint8_t axis3DKind = 0;
    uint8_t variant3D = 0;
    uint8_t crossMode = 0;
    int16_t crossAxisIndex = -1;
    double crossValue = 0.0;
    float offset = 0.0f;
    uint8_t drawMode = 0;
    float minBand = 0.0f;
    std::unique_ptr<TchRange> rangeBounds;
    std::unique_ptr<TchaxTransforms> transforms;
    std::unique_ptr<TpenStyle> linePen;
    TchValueTextArray ticks;
    std::unique_ptr<TchMinorAxes> minorAxes;
    std::unique_ptr<TchaxTitle> title;
    double middle = 0.0;
    TcoRect labelRect;

private:
    void drawMinorBetween(double a, double b);
    void draw3DTitle();

    uint8_t position_ = 0;
    std::unique_ptr<TvxListener> listener_;
    std::unique_ptr<TchAxisDrawHelper> drawHelper_;
};

class TchAxes {
public:
    explicit TchAxes(TvxChart* chart) : chart(chart) {}
    ~TchAxes();

    // int16 count, then the axis records; existing axes are read in order, the rest are made.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    void assignFrom(const TchAxes& other);
    int32_t count() const { return int32_t(items_.size()); }
    TchAxis* item(int32_t i) const { return items_[size_t(i)].get(); }
    int32_t indexOf(const TchAxis* a) const;
    TchAxis* add(std::unique_ptr<TchAxis> a);
    void deleteAt(int32_t i);
    // The axis leaves the list without being freed; the caller owns it.
    std::unique_ptr<TchAxis> extract(TchAxis* a);
    TchAxis* axisAt(uint8_t position, int32_t n) const;
    TchAxis* axis3DAt(uint8_t kind, int32_t n) const;
    TchAxis* axisCrossingAt(int32_t direction, int32_t n, double x) const;

    std::vector<TchAxis*> collectSorted(bool byGroup, bool all) const;
    void buildGroups();
    // margins: left, top, right, bottom (and two spare).
    void measureGroups(const Tch2Range& rangeRect, double margins[6], double maxOffset);
    void layoutGroups(const TcoRect& plotRect);
    void drawPass(int32_t pass);
    std::vector<TchAxisGroup>& groups() { return groups_; }

    TvxChart* chart;

private:
    std::vector<std::unique_ptr<TchAxis>> items_;
    std::vector<TchAxis*> layoutList_;
    std::vector<TchAxis*> drawList_;
    std::vector<TchAxisGroup> groups_;
};

// Maps transformed values along an axis to the page and draws its grid, bands, ticks and labels.
class TchAxisDrawHelper {
public:
    virtual ~TchAxisDrawHelper() = default;
    virtual std::unique_ptr<TchAxisDrawHelper> create() const = 0;
    virtual void prepare();
    virtual void finish() {}
    virtual void drawAxisLine(const TpenStyle* pen, double at) { (void)pen, (void)at; }
    virtual void drawTick(const TUnicodeCharArray& label, double across, double w) {
        (void)label, (void)across, (void)w;
    }
    virtual void drawGridLine(double w) { (void)w; }
    virtual double toWorld(double t) const { (void)t; return 0; }
    virtual void worldSpan(double& low, double& high) const = 0;

    double valueToWorld(double v) const { return toWorld(forwardFn(v)); }
    bool inWorldRange(double w) const;
    void line(const TcoP& p, const TcoP& q);
    bool nextStripe();
    void drawLineAndArrow(const TpenStyle* pen, const TcoP& from, double angle, const TcoP& to);
    void drawLabel(const TcoP& point, const TUnicodeCharArray& text);
    void drawValue(const TUnicodeCharArray& label, double t, double across);
    std::unique_ptr<TchAxisDrawHelper> copy() const;
    // The label side flips for a top or left axis and for a crossing axis whose side differs.
    bool labelsFlipped(uint8_t flipPosition) const;

    TchDrawer* drawer = nullptr;
    TchBasicAxis* axis = nullptr;
    TchAxis* mainAxis = nullptr;  // the axis itself, or the parent of a minor axis
    std::function<double(double)> forwardFn;
    double bandStart = 0;
    TcoPointArray lastOutline;
    TtrackedAxisLblRects trackedLabels;
    double innerLength = 0, tickLength = 0;
    int32_t bandNumber = 0;
    TvxChart* chart = nullptr;
    double spanHigh = 0, spanLow = 0;
    TcoP offset{0, 0};
    double tolerance = 0;
    TcoRect plotRect;
    int32_t part = 0;
    bool measuring = false;
    TcoRect measuredBounds;
};

// A draw helper class Self: its new helpers for other axes.
template <class Self>
class TchAxisDrawHelperOf : public TchAxisDrawHelper {
public:
    std::unique_ptr<TchAxisDrawHelper> create() const override { return std::make_unique<Self>(); }
};

// The operations of the helpers of a plane chart's axes, declared in one place for the
// horizontal and the vertical one.
#define TREVIX_CH_PLANE_AXIS_OPERATIONS \
    void prepare() override; \
    void finish() override; \
    void drawAxisLine(const TpenStyle* pen, double at) override; \
    void drawTick(const TUnicodeCharArray& label, double across, double w) override; \
    void drawGridLine(double w) override; \
    double toWorld(double t) const override; \
    void worldSpan(double& low, double& high) const override;

class TchAxisDrawHelperX : public TchAxisDrawHelperOf<TchAxisDrawHelperX> {
public:
    TREVIX_CH_PLANE_AXIS_OPERATIONS
};

class TchAxisDrawHelperY : public TchAxisDrawHelperOf<TchAxisDrawHelperY> {
public:
    TREVIX_CH_PLANE_AXIS_OPERATIONS
};

// The axes of a 3D chart's box: values run along a line between two points of the picture.
class TchAxisDrawHelperVorx : public TchAxisDrawHelperOf<TchAxisDrawHelperVorx> {
public:
    double toWorld(double t) const override;
    void worldSpan(double& low, double& high) const override;
    void setLine(const TcoP& a, const TcoP& b, bool labelSide);
    TcoP pointAt(double w) const;
    // The line rises more than it runs.
    bool steep() const { return std::abs(p1.y - p0.y) > std::abs(p1.x - p0.x); }
    // One tick at transformed value t: its mark and its label.
    void drawValue3D(const TUnicodeCharArray& label, double t);
    // A label beside the line at p, placed from anchor; while measuring only its bounds count.
    void placeLabel(const TUnicodeCharArray& text, const TcoP& p, const TcoP& anchor);

    TcoP p0{0, 0}, p1{0, 0};
    double length = 0;
    TcoP normal{0, 0};
    // The transformed values at p0 and p1; ticks outside [spanLow, spanHigh] are left out.
    double lineLow = 0, lineHigh = 0;
};

// The data-to-world scale and offset of one direction of the chart.
class TchAxisSpan {
public:
    void init(TchAxis* axis, double worldLow, double worldHigh, double marginLow, double marginHigh, double& dataLow,
              double& dataHigh);
    double scale(int32_t sign) const;
    double offset(double s) const;
    void widenData(const std::function<double(double)>& fromWorld);

    TchAxis* axis = nullptr;
    double worldLow = 0, worldHigh = 0;
    long double innerLow = 0, innerHigh = 0;
    double* dataLow = nullptr;
    double* dataHigh = nullptr;
};

}  // namespace trevix
