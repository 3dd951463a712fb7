// The line plot (points, lines, steps, fills to the base, stacked areas, drop lines) and the bars
// plot (grouped with overlap or stacked, vertical or horizontal).
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/charts/vxDataPlot.h"

namespace trevix {

class TfaceStyle;

class TLinePlot : public TplotKind<TLinePlot, TbasicPointsPlot, 0x7FFFFFF7> {
public:
    // More points than this in one polyline start a new one.
    static constexpr int32_t maxRunPoints = 1000000;

    TLinePlot(TvxChart* chart, int32_t index);
    static TLinePlot* createPointsOnly(TvxChart* chart, int32_t index);

    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void assign(const TbasicDataPlot& src) override;
    void applyCfg(TdiffPlotCfg& cfg) override;
    void draw(TchDrawer& drawer) override;
    Tch2Range getDataExtent2D() override;
    bool acceptsAssembly(uint8_t code) const override { return code <= 1; }
    bool acceptsLegendMode(uint8_t mode) const override { return (void)mode, true; }
    const TpenStyle* mainPen() const override;
    void applyStyleFrom(TdiffPlotCfg* cfg) override;
    bool supportsPen() const override { return lineMode != 0; }
    bool supportsFill() const override { return lineMode != 0; }
    bool supportsPointSymbols() const override { return true; }
    bool supportsPointLabels() const override { return true; }
    bool supportsRangeSymbols() const override { return true; }
    bool rangeSymbolKindAt(int32_t i, int32_t k, uint8_t& code) const override;
    bool supportsDropLines() const override { return true; }
    void getPointColors(int32_t row, int32_t column, Tcolor32& next, Tcolor32& current) const override;

    bool isPointsOnly() const { return lineMode == 0; }
    bool hasLine() const { return lineMode != 0; }
    void setLineOn(bool on);

    void drawLine(TchDrawer& drawer, int32_t c);
    void drawFill(TchDrawer& drawer, int32_t c);
    void drawDropLines(TchDrawer& drawer, int32_t c);
    // The world polylines of the buffered column: the points and the start of every run.
    void buildPolylines(TchDrawer& drawer, double tolerance, TcoPointArray& points, std::vector<int32_t>& starts);

    // 0 points only, 1 lines, 2 no line and the origin in view, 3 steps holding the value, 4 steps
    // taking the next value at once.
    uint8_t lineMode = 1;
    // The view of the drawing pass in hand: the data's rectangle cut to the chart's range.
    Tch2Range view{0, 0, 0, 0};

private:
    void restoreFirstColumn();
    TcoPointArray savedPoints_;
    std::vector<Tch2Range> savedRanges_;
    int32_t savedColumn_ = 0;
};

// Clips the segment p-q to the view; false when it lies wholly outside.
bool clipSegment(TcoP& p, TcoP& q, const Tch2Range& view);
TcoP clampToRect(const TcoP& p, const Tch2Range& r);
// Widens a rectangle to hold the arc of radius r around centre from angle a1 to a2.
void includeArc(Tch2Range& rect, const TcoP& centre, double a1, double a2, double r);

class TbarsPlot : public TplotKind<TbarsPlot, TbasicPointsPlot, 0x7FFFFFF8> {
public:

    TbarsPlot(TvxChart* chart, int32_t index);
    ~TbarsPlot() override;

    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void assign(const TbasicDataPlot& src) override;
    void applyCfg(TdiffPlotCfg& cfg) override;
    void draw(TchDrawer& drawer) override;
    bool prefersUnitXStep() const override { return true; }
    Tch2Range getDataExtent2D() override;
    bool allowsSwappedAxes() const override { return true; }
    bool acceptsAssembly(uint8_t code) const override { return (void)code, true; }
    bool acceptsLegendMode(uint8_t mode) const override { return (void)mode, true; }
    void applyStyleFrom(TdiffPlotCfg* cfg) override;
    bool supportsFillColorsVary() const override { return true; }
    bool supportsPointLabels() const override { return true; }
    bool supportsRangeSymbols() const override { return true; }
    bool rangeSymbolKindAt(int32_t i, int32_t k, uint8_t& code) const override;
    bool supportsEdgeLighting() const override { return true; }
    bool acceptsRowOrder(uint8_t code) const override;
    TchLegendItem* createLegendItem(const TpenStyle* pen, const TfillStyle* fill, const TUnicodeCharArray& text,
                                    const TplotPntSym* symbol) override;
    TcoP getPoint(int32_t row, int32_t column) const override;
    void adjustPointRange(int32_t row, int32_t column, TcoP& p) const override;
    Tcolor32 getLabelColor(TchDrawer& drawer, int32_t row, TpntLblCfg& cfg, int32_t column) override;

    void resetWidth();
    // The group's shift s and half width hw at category coordinate x (mode 2: an axis value).
    void barWidth(int32_t row, int32_t mode, double x, double& s, double& hw) const;
    // The width of one bar and the step between neighbouring bars of a group of n over W.
    void clusterWidths(int32_t n, double W, double& w, double& t) const;
    double clusterCentre(int32_t row, int32_t column, double c) const;
    // Bar j's rectangle in axis values: category span along x (y when horizontal).
    Tch2Range barRect(double x, double hw, int32_t j, int32_t n, const std::vector<double>& v) const;
    void drawBarRect(TchDrawer& drawer, int32_t row, int32_t column, const Tch2Range& r);

    uint8_t widthMode = 0;
    float widthFraction = 0.7f;
    float overlap = 0;
    float barShift = 0;

private:
    std::unique_ptr<TfaceStyle> lightingFace_;
};

// a and b moved apart by f times their distance each way; nothing for infinite or NaN ends.
void widenInterval(double& a, double& b, double f);

}  // namespace trevix
