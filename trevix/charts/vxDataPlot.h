// The plots drawn against the chart's axes: the common base with its axes, orientation, forced
// extents, paddings, base value, legend, sub-plots and style choices; the data plot bound to a
// source of the chart by name; and the base of the plots that draw one mark per row and column.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trevix/charts/vxPlotList.h"

namespace trevix {

class TchAxis;
class TchaxTransforms;
class TchExtent;
class TplotLegend;
class TsubPlot;
class TsubPlots;
class TspGrpProps;
class TvxListener;
class TpenStyle;
class TfillStyle;
class TplotPntSym;
class TplotFuzSym;
class TpntLblCfg;
class TchLegendItem;
class TfilterDataSrc;
class TListDataSrc;
class TchLblFormat;
class TvxFont;
struct TgridDelta;

// A UTF-16 text literal as a chart text.
inline TUnicodeCharArray ucText(std::u16string_view s) { return TUnicodeCharArray(s.begin(), s.end()); }

// The colour of a style a plot must show but whose colour nobody chose yet.
inline constexpr Tcolor32 placeholderColor = 0xFFC0C0C1;

// A request for the data point nearest to a world position, and its answer.
struct TnearRequest {
    TcoP position{0, 0};
    bool hasPosition = true;
    double tolerance = 0;
    bool xWindow = false;
    // The measure of a world point; the caller chooses distance or squared distance.
    double (*distance)(const TnearRequest& r, const TcoP& world) = nullptr;
};
struct TnearResult {
    double distance = 0;
    int32_t row = -1;
    TcoP world{0, 0};
    TcoP data{0, 0};
    double parameter = 0;
};
double squaredDistanceTo(const TnearRequest& r, const TcoP& world);

class TcustomDataPlot : public TbasicDataPlot {
public:
    TcustomDataPlot(TvxChart* chart, int32_t index);
    ~TcustomDataPlot() override;

    // ---- of the plot root
    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void assign(const TbasicDataPlot& src) override;
    void storeToCfg(TdiffPlotCfg& cfg) override;
    void applyCfg(TdiffPlotCfg& cfg) override;
    bool usesAxes() const override { return true; }
    int32_t plotIndex() const override;
    void updateOwnerRefs() override;
    Tch2Range extent2D() override;
    void addSymbolMargins(TcoRect& m) override;
    // Final, so that the batch forms below give what these give.
    double xToAxis(double x) const final;
    double yToAxis(double y) const final;
    // xToAxis and yToAxis of n values in place.
    void xToAxisAll(double* values, size_t n) const;
    void yToAxisAll(double* values, size_t n) const;
    double zToAxis(double z) const override;
    double xFromAxis(double x) const override;
    double yFromAxis(double y) const override;
    TObject* plotLegend() override;
    void addLegendItems(std::vector<TObject*>& list) override;
    int16_t axisIndex(int32_t role) const override;
    void setAxisIndex(int32_t role, int16_t index) override;
    double fillBaseValue() const override;

    // ---- own virtual operations, group 1
    virtual Tch2Range getExtent2D();
    virtual Tch2Range getDataExtent2D();
    virtual bool findNearestPoint(const TnearRequest& request, TnearResult& out);
    virtual void setExtentLimit(int32_t axis, bool isMax, bool enabled, double value);
    virtual double baseValue() const { return hasBaseLevel ? baseLevel : 0.0; }
    virtual bool allowsSwappedAxes() const { return false; }
    virtual bool isFormulaKind() const { return false; }
    virtual bool acceptsAssembly(uint8_t code) const { return code == 0; }
    virtual void setName(const TUnicodeCharArray& text);
    virtual bool acceptsLegendMode(uint8_t mode) const { return mode <= 1; }
    virtual void collectLegendItems(std::vector<TObject*>& list) { (void)list; }
    virtual const TpenStyle* mainPen() const;
    virtual const TplotPntSym* mainPointSymbol() const { return nullptr; }
    virtual TUnicodeCharArray getDisplayName() const;
    virtual TUnicodeCharArray getSubPlotDisplayName(int32_t i) const;
    virtual int32_t subPlotCount() const { return 1; }
    virtual TsubPlot* subPlotAt(int32_t i);
    virtual void normalizeSubPlot(TsubPlot& sub, int32_t i);
    virtual void applyStyleFrom(TdiffPlotCfg* cfg) { (void)cfg; }
    virtual TUnicodeCharArray getSubPlotName(int32_t i) const;
    virtual TUnicodeCharArray getColumnName(int32_t i) const {
        (void)i;
        return {};
    }
    virtual TUnicodeCharArray getValueLetter() const { return ucText(u"y"); }
    virtual int32_t columnOfSubPlot(int32_t i) const { return i; }
    virtual bool isSubPlotShown(int32_t i) const {
        (void)i;
        return true;
    }
    virtual void setSubPlotShown(int32_t i, bool shown) { (void)i, (void)shown; }

    // ---- pen, fill and back colours
    virtual bool supportsPen() const { return false; }
    virtual bool penMayBeOff() const;
    Tcolor32 getPenColor(int32_t i) const;
    void setPenColor(int32_t i, Tcolor32 c);
    bool supportsPenDash() const { return hasPenType(); }
    int32_t getPenDashIndex(int32_t i) const;
    void setPenDashIndex(int32_t i, int32_t k);
    int32_t getPenWidthIndex(int32_t i) const;
    void setPenWidthIndex(int32_t i, int32_t k);
    virtual bool penWidthAt(int32_t i, int32_t k, double& width) const;
    int32_t penWidthIndexMax(int32_t i) const;
    virtual bool supportsBackPenColor() const { return false; }
    virtual bool backPenColorByDefault() const { return supportsBackPenColor(); }
    virtual bool supportsPenGridDelta0() const { return false; }
    virtual bool supportsPenGridDelta1() const { return false; }
    bool penGridDeltaAt(int32_t k, uint8_t& flag, float& value) const;
    int32_t penGridDeltaIndexOf(uint8_t flag, float value) const;
    int32_t penGridDeltaIndexMax() const;
    TUnicodeCharArray getPenGridDeltaText(int32_t k) const;
    virtual bool supportsFill() const { return false; }
    virtual bool fillByDefault() const { return supportsFill(); }
    Tcolor32 getFillColor(int32_t i) const;
    void setFillColor(int32_t i, Tcolor32 c);
    virtual bool supportsFillColorsVary() const { return false; }
    virtual bool supportsBackFillColor() const { return false; }
    virtual bool backFillColorByDefault() const { return supportsBackFillColor(); }
    bool getPenColorsVary(int32_t i) const;
    bool getFillColorsVary(int32_t i) const;
    void setFillColorsVary(int32_t i, bool on);
    Tcolor32 getBackPenColor(int32_t i) const;
    void setBackPenColor(int32_t i, Tcolor32 c);
    Tcolor32 getBackFillColor(int32_t i) const;
    void setBackFillColor(int32_t i, Tcolor32 c);
    void swapSurfaceColors(int32_t i);
    // The text of pen-width choice k; empty where penWidthAt has no choice.
    virtual TUnicodeCharArray getPenWidthText(int32_t i, int32_t k) const;
    TgridDelta getPenGridDelta0(int32_t i) const;
    void setPenGridDelta0(int32_t i, const TgridDelta& d);
    int32_t getPenGridDelta0Index(int32_t i) const;
    void setPenGridDelta0Index(int32_t i, int32_t k);
    TgridDelta getPenGridDelta1(int32_t i) const;
    void setPenGridDelta1(int32_t i, const TgridDelta& d);
    int32_t getPenGridDelta1Index(int32_t i) const;
    void setPenGridDelta1Index(int32_t i, int32_t k);
    virtual bool supportsFaceOffsets() const { return false; }
    virtual int32_t defaultFaceOffsetLimit(int32_t i) const {
        (void)i;
        return -1;
    }
    // What the chart dialog offers of the sub-plots' styles: a dash pattern and a width choice
    // for pens, and which colours may be switched off (the plot stays visible without them).
    virtual bool hasPenType() const { return supportsPen(); }
    virtual bool hasPenWidth() const { return supportsPen(); }
    bool penAllowsNone() const { return penMayBeOff(); }
    virtual bool side2PenAllowsNone() const { return true; }
    virtual bool fillAllowsNone() const { return true; }
    virtual bool side2FillAllowsNone() const { return true; }
    // Two-sided surfaces, whose front and back colours can be swapped.
    virtual bool hasSecondSide() const { return supportsBackFillColor() || supportsBackPenColor(); }
    // A plot kind's ready-made look for sub-plot i; the kinds without presets ignore it.
    virtual void applyStylePreset(int32_t i, int32_t preset) { (void)i, (void)preset; }

    // ---- point symbols, point labels, range symbols (answered by the data plots)
    virtual bool supportsPointSymbols() const { return false; }
    virtual bool hasPointSymbol(int32_t i) const {
        (void)i;
        return false;
    }
    virtual bool supportsPointLabels() const { return false; }
    virtual int32_t labelPositionIndexOf(int32_t i, uint8_t code) const {
        (void)i, (void)code;
        return -1;
    }
    virtual bool supportsRangeSymbols() const { return false; }
    virtual bool hasRangeSymbol(int32_t i) const {
        (void)i;
        return false;
    }
    virtual bool rangeSymbolKindAt(int32_t i, int32_t k, uint8_t& code) const {
        (void)i, (void)k;
        code = 0;
        return false;
    }
    virtual void normalizeLabelConfig(TpntLblCfg& cfg, int32_t i);
    void normalizeRangeSymbol(TplotFuzSym& sym, int32_t i);

    // ---- fit curves and group properties
    virtual bool supportsFitCurves() const { return false; }
    virtual TUnicodeCharArray getFitCaption(int32_t i) const {
        (void)i;
        return {};
    }
    virtual int32_t getFitKindIndex(int32_t i) const {
        (void)i;
        return 0;
    }
    virtual void setFitKindIndex(int32_t i, int32_t k) { (void)i, (void)k; }
    virtual TUnicodeCharArray getFitKindText(int32_t i, int32_t k, int32_t form) const {
        (void)i, (void)k, (void)form;
        return {};
    }
    virtual int32_t fitKindIndexMax() const { return -1; }
    virtual TUnicodeCharArray getFitFormulaText(int32_t i) const {
        (void)i;
        return {};
    }
    virtual bool supportsDropLines() const { return false; }
    virtual bool supportsEdgeLighting() const { return false; }

    // ---- axes and orientation
    TchAxis* xAxis() const;
    TchAxis* yAxis() const;
    TchAxis* zAxis() const;
    void resolveAxisIds();
    TchAxis* axisOfDirection(int32_t d) const;
    bool axisAtSide(int32_t side) const;
    bool isHorizontal() const;
    void setOrientation(uint8_t code);
    bool hasSpecialScale() const;
    TcoP transformPoint(const TcoP& p) const;
    TcoP untransformPoint(const TcoP& q) const;
    double xToAxisClamped(double x) const;
    double yToAxisClamped(double y) const;
    double baseValueTransformed() const { return yToAxisClamped(baseValue()); }
    double baseValueClamped() const;
    void notifyChanged(TObject* sender);

    // ---- sub-plots
    void syncSubPlots();
    TsubPlot* subPlotOrNil(int32_t i);
    TsubPlot* subPlotOrFirst(int32_t i);
    const TsubPlot* subPlotOrFirst(int32_t i) const { return const_cast<TcustomDataPlot*>(this)->subPlotOrFirst(i); }
    const TsubPlot* existingSubPlot(int32_t i) const;
    TpenStyle* subPlotPen(int32_t i);
    TfillStyle* subPlotFill(int32_t i);
    bool anyPenVisible() const;
    bool anyFillVisible() const;
    bool anyPointSymbol() const;
    bool anyLabelsVisible() const;
    bool anyRangeSymbol() const;
    int32_t rangeCodeOfColumn(int32_t column) const;
    void ensurePenVisible(int32_t i, Tcolor32 colour, double width);
    TUnicodeCharArray defaultSubPlotCaption(int32_t i) const;

    // ---- drop line and edge lighting
    bool hasDropLine() const;
    const TpenStyle* dropLinePen() const;
    int32_t dropLineDashIndex() const;
    void setDropLineDashIndex(int32_t k);
    int32_t dropLineWidthIndex() const;
    void setDropLineWidthIndex(int32_t k);
    Tcolor32 dropLineColor() const;
    void setDropLineColor(Tcolor32 c);
    bool hasEdgeLighting() const;
    int32_t edgeLightingLevel() const;
    void setEdgeLightingLevel(int32_t k);
    static TUnicodeCharArray edgeLightingLevelText(int32_t k);
    static int32_t edgeLightingLevelMax() { return 3; }

    TchaxTransforms* axisTransforms(int32_t index) const;

    int16_t xAxisId = -1;
    int16_t yAxisId = -1;
    int16_t zAxisId = -1;
    uint8_t assembly = 0;
    uint8_t orientation = 1;
    std::unique_ptr<TchExtent> extent;
    // x low, y low, x high, y high, z low, z high: the bit order of the stored mask.
    float padXLow = 0, padYLow = 0, padXHigh = 0, padYHigh = 0, padZLow = 0, padZHigh = 0;
    uint8_t hasBaseLevel = 0;
    double baseLevel = 0;
    uint8_t optionByte = 0;
    TUnicodeCharArray name;
    std::unique_ptr<TplotLegend> legend;
    std::unique_ptr<TsubPlots> subPlots;
    std::unique_ptr<TvxListener> subPlotListener;
    std::unique_ptr<TspGrpProps> groupProps;

protected:
    // The end of every leaf constructor: default axes and the extent of the plot's dimension.
    void initPlot();

private:
    // The back colour of sub-plot i kept under the override id (pen or fill); 0 for none.
    Tcolor32 backColor(int32_t i, int32_t id) const;
    void setBackColor(int32_t i, int32_t id, Tcolor32 c);
    // The pen grid delta of sub-plot i kept under the override id (first or second delta).
    TgridDelta penGridDelta(int32_t i, int32_t id) const;
    void setPenGridDelta(int32_t i, int32_t id, const TgridDelta& d);
    int32_t penGridDeltaIndex(int32_t i, int32_t id) const;
    void setPenGridDeltaIndex(int32_t i, int32_t id, int32_t k);
};

// Dash choice index and pen kind, shared by the sub-plot pens and the drop line.
uint8_t penKindOfDashIndex(int32_t k);
int32_t dashIndexOfPenKind(uint8_t kind);

class TdataPlot : public TcustomDataPlot {
public:
    TdataPlot(TvxChart* chart, int32_t index);
    ~TdataPlot() override;

    void read(TvxFile& f) override;
    void write(TvxFile& f) override;
    void assign(const TbasicDataPlot& src) override;
    void storeToCfg(TdiffPlotCfg& cfg) override;
    void loadFromCfg(TdiffPlotCfg& cfg) override;
    void updateOwnerRefs() override;
    void exchangeColumns(int32_t a, int32_t b) override;
    bool canStackSeries() const override { return isMultiSeries(); }
    bool isMultiSeries() const override { return true; }
    void sourceRemoved(TdataSrc* src, bool keepName) override;
    int32_t seriesCount() const override;
    int32_t firstSeries() const override;
    bool isEmpty() const override { return valueCount() == 0; }
    void beginLayout() override;
    void endLayout() override;
    bool isDataPlot() const override { return true; }
    TdataSrc* labelSource() const override { return source(); }

    Tch2Range getDataExtent2D() override;
    void collectLegendItems(std::vector<TObject*>& list) override;
    int32_t subPlotCount() const override;
    TUnicodeCharArray getColumnName(int32_t i) const override;
    int32_t columnOfSubPlot(int32_t i) const override;
    bool isSubPlotShown(int32_t i) const override;
    void setSubPlotShown(int32_t i, bool shown) override;
    int32_t labelPositionIndexOf(int32_t i, uint8_t code) const override;

    // ---- own virtual operations
    virtual bool acceptsRowOrder(uint8_t code) const { return code == 0; }
    virtual void onSourceChanged(TObject* sender);
    virtual bool isStacked() const { return assembly == 1 && valueColumnCount() > 1; }
    virtual TchLegendItem* createLegendItem(const TpenStyle* pen, const TfillStyle* fill, const TUnicodeCharArray& text,
                                            const TplotPntSym* symbol);
    virtual bool labelKindAt(int32_t i, int32_t k, uint8_t& code) const;
    virtual bool labelPositionAt(int32_t i, int32_t k, uint8_t& code) const;
    virtual bool labelAutoHideAt(int32_t i, int32_t k, uint8_t& code) const;

    // ---- source and columns
    TdataSrc* source() const;
    bool ownsFilter() const;
    TfilterDataSrc* filter() const;
    TdataSrc* baseSource() const;
    TListDataSrc* listSource() const;
    void setSource(TdataSrc* src);
    void replaceSource(TdataSrc* src);
    void bindSourceByName() const;
    void renameSource(const TUnicodeCharArray& oldName, const TUnicodeCharArray& newName);
    TUnicodeCharArray boundName() const;
    bool sourceNameIs(const TUnicodeCharArray& text) const { return boundName() == text; }
    int32_t valueColumnCount() const;
    int32_t lastValueColumn() const { return firstSeries() + valueColumnCount() - 1; }
    bool hasColumnSelection() const;
    int32_t columnOfSelection(int32_t i) const;
    bool reversedRows() const;
    void setReversedRows(bool on);
    bool percentOfRowTotal() const;
    void setPercentOfRowTotal(bool on);
    int32_t valueCount() const;
    bool isRowIndex(int32_t row) const { return row >= 0 && row < valueCount(); }
    void syncColumns();
    void validateSingleColumn();
    void rebuildColumnSelection();
    void ensureFilter();
    void normalizeFilter();
    void dropFilter();

    // ---- values and points
    double valueAt(int32_t row, int32_t column) const;
    double pointX(int32_t row) const;
    double pointY(int32_t row, int32_t column) const;
    TcoP dataPoint(int32_t row, int32_t column) const;
    // dataPoint of n rows from first on.
    void dataPoints(int32_t first, int32_t n, int32_t column, TcoP* out) const;
    Tch2Range rangeOf(int32_t row, int32_t column, int32_t code) const;
    Tch2Range transformedDataRect();
    bool pointMarker(int32_t column, int32_t row, Tcolor32& marker) const;
    TUnicodeCharArray pointLabelText(int32_t column, int32_t row) const;
    bool legendReversed() const;
    double lastX() const;
    void appendValue(double v);
    void appendRow(Tcolor32 marker, double v, double x);
    void appendLabeledValue(const TUnicodeCharArray& text, Tcolor32 marker, double v);
    void setListCell(int32_t row, int32_t column, double v);

    // ---- point-label choices
    TpntLblCfg* subPlotLabelConfig(int32_t i, bool create);
    int32_t getLabelKindIndex(int32_t i) const;
    void setLabelKindIndex(int32_t i, int32_t k);
    TUnicodeCharArray getLabelKindText(int32_t k) const;
    int32_t getLabelPositionIndex(int32_t i) const;
    void setLabelPositionIndex(int32_t i, int32_t k);
    virtual TUnicodeCharArray getLabelPositionText(int32_t k) const;
    int32_t getLabelAutoHideIndex(int32_t i) const;
    void setLabelAutoHideIndex(int32_t i, int32_t k);
    TUnicodeCharArray getLabelAutoHideText(int32_t k) const;
    // The last index of each choice list of sub-plot i.
    int32_t labelKindIndexMax(int32_t i) const;
    int32_t labelPositionIndexMax(int32_t i) const;
    int32_t labelAutoHideIndexMax(int32_t i) const;
    const TvxFont* getLabelFont(int32_t i) const;
    void setLabelFont(int32_t i, const TvxFont& font);
    TpntLblCfg* getLabelConfig(int32_t i);
    Tcolor32 getLabelLeaderColor(int32_t i) const;
    void setLabelLeaderColor(int32_t i, Tcolor32 c);

    uint32_t curveStyle = 0;
    std::string text1, text2, text3;
    TUnicodeCharArray sourceName;
    int32_t singleColumn = 0;

protected:
    // A new filter of the plot's own in place of its source, its broadcasts held until the caller
    // has filled it and unlocks them.
    TfilterDataSrc* takeNewFilter();

    mutable TdataSrc* source_ = nullptr;
    std::unique_ptr<TvxListener> sourceListener_;
    bool ownsSource_ = false;
    bool syncing_ = false;
};

class TbasicPointsPlot : public TdataPlot {
public:
    TbasicPointsPlot(TvxChart* chart, int32_t index) : TdataPlot(chart, index) {}

    void addSymbolMargins(TcoRect& m) override;
    void movePoint(int32_t& row, const TcoP& pos) override;
    bool findNearestPoint(const TnearRequest& request, TnearResult& out) override;
    const TplotPntSym* mainPointSymbol() const override;
    bool supportsPen() const override { return true; }
    bool supportsFill() const override { return true; }
    bool hasPointSymbol(int32_t i) const override;
    bool hasRangeSymbol(int32_t i) const override;

    // ---- own virtual operations
    virtual TcoP getPoint(int32_t row, int32_t column) const { return dataPoint(row, column); }
    virtual void adjustPointRange(int32_t row, int32_t column, TcoP& p) const { (void)row, (void)column, (void)p; }
    virtual Tcolor32 getLabelColor(TchDrawer& drawer, int32_t row, TpntLblCfg& cfg, int32_t column);
    virtual void getPointColors(int32_t row, int32_t column, Tcolor32& next, Tcolor32& current) const;

    void updateMinXStep();
    void preparePoints(const Tch2Range& view, bool clip);
    void selectColumn(int32_t c);
    void prepareRanges();
    double neighbourGap(int32_t row, int32_t mode, double x) const;
    bool belowBase(int32_t row, int32_t column, bool orEqual) const;
    bool aboveBase(int32_t row, int32_t column, bool orEqual) const;
    Tcolor32 pointFillColor(int32_t row, int32_t column) const;
    void drawAllLabels(TchDrawer& drawer);
    void drawColumnLabels(TchDrawer& drawer, int32_t column);
    void drawColumnSymbols(TchDrawer& drawer, int32_t column);
    void drawAllRanges(TchDrawer& drawer);
    void drawColumnRanges(TchDrawer& drawer, int32_t column);
    void placeLabel(TchDrawer& drawer, int32_t row, TpntLblCfg& cfg, int32_t column);

    // ---- point and range symbol choices
    TplotPntSym* subPlotPointSymbol(int32_t i, bool create);
    TplotFuzSym* subPlotRangeSymbol(int32_t i, bool create);
    int32_t getPointSymbolIndex(int32_t i) const;
    void setPointSymbolIndex(int32_t i, int32_t k);
    static int32_t pointSymbolIndexMax() { return 10; }
    Tcolor32 getPointSymbolFillColor(int32_t i) const;
    void setPointSymbolFillColor(int32_t i, Tcolor32 c);
    Tcolor32 getPointSymbolPenColor(int32_t i) const;
    void setPointSymbolPenColor(int32_t i, Tcolor32 c);
    int32_t getRangeSymbolIndex(int32_t i) const;
    void setRangeSymbolIndex(int32_t i, int32_t k);
    TUnicodeCharArray getRangeSymbolText(int32_t i, int32_t k) const;
    int32_t rangeSymbolIndexMax(int32_t i) const;
    TplotFuzSym* getRangeSymbol(int32_t i);
    Tcolor32 getRangeSymbolFillColor(int32_t i) const;
    void setRangeSymbolFillColor(int32_t i, Tcolor32 c);
    Tcolor32 getRangeSymbolPenColor(int32_t i) const;
    void setRangeSymbolPenColor(int32_t i, Tcolor32 c);

    double minXStep = 1;
    int32_t bufColumn = 0;
    TcoPointArray pointBuf;
    std::vector<Tch2Range> rangeBuf;
    int32_t firstRow = 0;
    int32_t lastRow = -1;
};

// Registers the line, bar and fit plots with the plot factory.
void installDataPlots();

}  // namespace trevix
