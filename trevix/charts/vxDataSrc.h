// The data sources of a chart: tables of rows with one x value and a cell per value column. The
// chart stores list sources over a grid data model; plots view them through filter sources; axis
// mark sets own interval sources. Every source broadcasts its changes and caches column totals
// and extents until the next change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/charts/vxBroadcast.h"
#include "trevix/charts/vxChartUtil.h"
#include "trevix/charts/vxLblFormat.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/plotdata/vxGdmData.h"

namespace trevix {

class TvxFile;
class TvxChart;

Tch2Range emptyExtent();
inline Tch2Range zeroExtent() { return {0, 0, 0, 0}; }
void widenExtent(Tch2Range& e, double x, double y);


class TdataSrc : public TObject {
public:
    explicit TdataSrc(TvxChart* chart);
    ~TdataSrc() override;
    TdataSrc(const TdataSrc&) = delete;
    TdataSrc& operator=(const TdataSrc&) = delete;

    // ---- virtual operations, in slot order
    virtual int32_t classid() const { return 0; }
    virtual void read(TvxFile& f);  // the version word
    virtual void write(TvxFile& f) const;  // class id and the version word
    virtual std::unique_ptr<TdataSrc> clone() const { return nullptr; }
    virtual void assign(const TdataSrc& src);
    virtual bool isDerived() const { return true; }
    virtual bool checkColumns() { return false; }
    virtual int32_t columnCount() const { return 0; }
    virtual void setColumnCount(int32_t n) { (void)n; }
    virtual int32_t seriesCount() const { return columnCount(); }
    virtual int32_t sourceColumn(int32_t col) const { return col; }
    virtual TUnicodeCharArray columnName(int32_t col) const {
        (void)col;
        return {};
    }
    virtual int32_t rowCount() const { return 0; }
    virtual int32_t editRowCount() const { return 0; }
    virtual int32_t xFormatKind() const { return 0; }
    virtual TUnicodeCharArray rowLabel(int32_t row) const {
        (void)row;
        return {};
    }
    virtual void point(int32_t row, int32_t col, double& x, double& y) const;
    // Error selector: bits 0-15 the error kind; bits 16/17 drop the x interval's lower/upper
    // deviation, bits 24/25 those of the y interval.
    virtual Tch2Range errorBox(int32_t row, int32_t col, int32_t selector, bool stacked) const;
    virtual double xValue(int32_t row) const {
        (void)row;
        return 0.0;
    }
    virtual void xInterval(int32_t row, int32_t col, double& lo, double& hi, int32_t selector) const;
    virtual void xFuzRange(int32_t row, int32_t col, double& minus, double& plus, int32_t kind) const;
    virtual TsrcFuzValues xFuzValues(int32_t row, int32_t col) const {
        (void)row, (void)col;
        return {};
    }
    // The x values of n rows from first on, and the values of a column there, as xValue and
    // value give each.
    virtual void xValues(int32_t first, int32_t n, double* out) const;
    virtual void values(int32_t first, int32_t n, int32_t col, double* out) const;
    // The points of n rows from first on in a column, as point gives each (a row read once).
    virtual void points(int32_t first, int32_t n, int32_t col, double* xs, double* ys) const;
    virtual double yValue(int32_t row) const { return value(row, 0); }
    virtual double value(int32_t row, int32_t col) const {
        (void)row, (void)col;
        return 0.0;
    }
    virtual double stackedValue(int32_t row, int32_t col) const;
    virtual void yInterval(int32_t row, int32_t col, double& lo, double& hi, int32_t selector, bool stacked) const;
    virtual void yFuzRange(int32_t row, int32_t col, double& minus, double& plus, int32_t kind) const;
    virtual TsrcFuzValues yFuzValues(int32_t row, int32_t col) const {
        (void)row, (void)col;
        return {};
    }
    virtual Tcolor32 rowColor(int32_t row) const { return cellColor(row, 0); }
    virtual Tcolor32 cellColor(int32_t row, int32_t col) const {
        (void)row, (void)col;
        return 0;
    }
    virtual TUnicodeCharArray rowCellLabel(int32_t row) const { return cellLabel(row, 0); }
    virtual TUnicodeCharArray cellLabel(int32_t row, int32_t col) const {
        (void)row, (void)col;
        return {};
    }
    virtual bool isSortedByX() const { return false; }
    virtual double columnTotal(int32_t col);
    virtual void beginLayout() {}
    virtual void endLayout() {}
    virtual void endUpdate();
    virtual Tch2Range valueExtent(bool stacked);
    virtual Tch2Range columnExtent(int32_t col);
    virtual Tch2Range errorExtent(bool stacked, const std::vector<int32_t>& selectors);
    virtual Tch2Range columnErrorExtent(int32_t col, int32_t selector);
    // Labels at the data for an axis: the rows' values in the context's range at the minimum
    // spacing, with the nearest value beyond each end; appended to list.
    virtual void collectValueTexts(const TchScaleContext& ctx, TchValueTextArray& list);

    // ---- update protocol
    void beginUpdate() { ++updateCount_; }
    void changed() {
        beginUpdate();
        endUpdate();
    }
    bool isUpdating() const { return updateCount_ > 0; }
    void clearCaches();
    void notify();

    // What a label text is made of.
    struct TLblSrc {
        double x = 0;
        TUnicodeCharArray rowText;
        double value = 0;
        int32_t column = 0;
        TUnicodeCharArray cellLabel;
    };
    // The text of a point label of the given kind and number format.
    TUnicodeCharArray pointLabel(int32_t row, int32_t col, const TchLblFormat& cfg);
    TUnicodeCharArray labelText(const TLblSrc& src, const TchLblFormat& cfg);
    // The rows whose x lies in [lo, hi]; first 0 and last -1 when none.
    void visibleRows(double lo, double hi, int32_t& first, int32_t& last) const;

    TvxChart* owner = nullptr;
    TvxBroadcaster* broadcaster() const { return broadcaster_.get(); }
    std::string ident;
    TUnicodeCharArray name;

protected:
    std::unique_ptr<TvxBroadcaster> broadcaster_;
    std::vector<double> totals_;
    std::vector<uint8_t> totalValid_;
    std::vector<Tch2Range> extents_;
    std::vector<uint8_t> extentValid_;
    std::vector<Tch2Range> errorExtents_;
    std::vector<int32_t> errorSelectors_;
    int32_t updateCount_ = 0;

    void growExtentCache(int32_t col);
    void copyXRange(int32_t fromCol);
};

// A source over a grid data model; the chart's stored sources are all of this class.
class TListDataSrc : public TdataSrc {
public:
    static constexpr int32_t classIdValue = 0x7FFFFFF8;
    explicit TListDataSrc(TvxChart* chart);
    ~TListDataSrc() override;

    int32_t classid() const override { return classIdValue; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    std::unique_ptr<TdataSrc> clone() const override;
    void assign(const TdataSrc& src) override;
    bool isDerived() const override;
    bool checkColumns() override;
    int32_t columnCount() const override;
    void setColumnCount(int32_t n) override;
    TUnicodeCharArray columnName(int32_t col) const override;
    int32_t rowCount() const override;
    int32_t editRowCount() const override;
    int32_t xFormatKind() const override;
    TUnicodeCharArray rowLabel(int32_t row) const override;
    double xValue(int32_t row) const override;
    TsrcFuzValues xFuzValues(int32_t row, int32_t col) const override;
    double value(int32_t row, int32_t col) const override;
    void xValues(int32_t first, int32_t n, double* out) const override;
    void values(int32_t first, int32_t n, int32_t col, double* out) const override;
    void points(int32_t first, int32_t n, int32_t col, double* xs, double* ys) const override;
    TsrcFuzValues yFuzValues(int32_t row, int32_t col) const override;
    Tcolor32 cellColor(int32_t row, int32_t col) const override;
    TUnicodeCharArray cellLabel(int32_t row, int32_t col) const override;

    int32_t addPoint(Tcolor32 colour, double x, double y);
    int32_t addLabeledPoint(const TUnicodeCharArray& label, double y, Tcolor32 colour);
    int32_t setXValue(int32_t row, double x);
    void setYValue(int32_t row, double y);
    // No cache update and no broadcast: the caller announces with changed.
    void setCell(int32_t row, int32_t col, double v);
    void setGridCell(int32_t row, int32_t gridCol, double v);
    void clearData();
    void ensureStandardColumns();

    Tgdm* gdm() const { return gdm_.get(); }

private:
    void afterAppend(double x, double y);
    std::unique_ptr<Tgdm> gdm_;
};

struct TsrcColinfo {
    int32_t column = 0;
    bool enabled = true;
};

class TsrcColinfos {
public:
    TsrcColinfos() = default;
    explicit TsrcColinfos(int32_t n);
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    int32_t count() const { return static_cast<int32_t>(items.size()); }
    bool containsColumn(int32_t c) const;
    bool isIdentity(int32_t n) const;
    int32_t enabledCount() const;

    std::vector<TsrcColinfo> items;
};

// A view of another source of the chart: chosen columns, reversed rows or percent of the row.
class TfilterDataSrc : public TdataSrc {
public:
    static constexpr int32_t classIdValue = 0x7FFFFFF7;
    explicit TfilterDataSrc(TvxChart* chart);
    ~TfilterDataSrc() override;

    // One row of the view; an accessor with column c answers the last column past the end.
    struct TrowRecord {
        TUnicodeCharArray label;
        double x = 0;
        double value0 = 0;
        std::vector<double> values;
        TsrcFuzValues xFuz0, yFuz0;
        std::vector<TsrcFuzValues> xFuz, yFuz;
        Tcolor32 color0 = 0;
        std::vector<Tcolor32> colors;
        TUnicodeCharArray label0;
        std::vector<TUnicodeCharArray> labels;
    };

    int32_t classid() const override { return classIdValue; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    std::unique_ptr<TdataSrc> clone() const override;
    void assign(const TdataSrc& src) override;
    bool isDerived() const override;
    bool checkColumns() override;
    int32_t columnCount() const override;
    int32_t seriesCount() const override;
    int32_t sourceColumn(int32_t col) const override;
    TUnicodeCharArray columnName(int32_t col) const override;
    int32_t rowCount() const override;
    int32_t xFormatKind() const override;
    TUnicodeCharArray rowLabel(int32_t row) const override;
    double xValue(int32_t row) const override;
    TsrcFuzValues xFuzValues(int32_t row, int32_t col) const override;
    double value(int32_t row, int32_t col) const override;
    TsrcFuzValues yFuzValues(int32_t row, int32_t col) const override;
    Tcolor32 cellColor(int32_t row, int32_t col) const override;
    TUnicodeCharArray cellLabel(int32_t row, int32_t col) const override;
    bool isSortedByX() const override;
    void endUpdate() override;

    TdataSrc* viewedSource() const;
    void setViewedSource(TdataSrc* src);
    void setColumnList(std::unique_ptr<TsrcColinfos> list);
    void setRowOrder(bool reversed);
    void setPercent(bool on);
    const TrowRecord* rowRecord(int32_t row) const;
    bool isIdentityMapping() const;
    const TsrcColinfos& columnList() const { return *columns_; }

    std::string text1, text2, text3;
    TUnicodeCharArray viewedName;
    uint8_t mode = 0;
    uint8_t rowOrder = 0;
    uint8_t extraFlag = 0;
    uint8_t extraByte = 0;
    int32_t extraInt = 2;
    bool percent = false;

private:
    int32_t mappedColumn(int32_t col) const;
    void refill(int32_t row) const;

    mutable TdataSrc* viewed_ = nullptr;
    std::unique_ptr<TvxListener> listener_;
    std::unique_ptr<TsrcColinfos> columns_;
    mutable TrowRecord record_;
    mutable int32_t cachedRow_ = -1;
};

// The value source of an axis mark set: no rows of its own; its ticks come from the step
// configuration of the axis, which the axis side stores.
class TintervalAxisSrc : public TdataSrc {
public:
    static constexpr int32_t classIdValue = 0x7FFFFFF6;
    explicit TintervalAxisSrc(TvxChart* chart);
    ~TintervalAxisSrc() override;
    int32_t classid() const override { return classIdValue; }
    // The version word, then the step configuration.
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    std::unique_ptr<TdataSrc> clone() const override;
    void assign(const TdataSrc& src) override;
    int32_t columnCount() const override { return 0; }
    int32_t rowCount() const override { return 0; }

    // Tick values and label texts over the context's range; a list with entries stays as it is.
    void collectValueTexts(const TchScaleContext& ctx, TchValueTextArray& list) override;
    TchaxStepCfg& stepCfg() const { return *stepCfg_; }

private:
    std::unique_ptr<TchaxStepCfg> stepCfg_;
};

// The chart's stored sources, sorted by name.
class TdataSrcs {
public:
    explicit TdataSrcs(TvxChart* chart) : chart_(chart) {}
    ~TdataSrcs();

    // int16 count, then per source its class id (list sources only) and body.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    void assignFrom(const TdataSrcs& list);
    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    TdataSrc* item(int32_t i) const { return items_[static_cast<size_t>(i)].get(); }
    int32_t add(std::unique_ptr<TdataSrc> src);
    void addSorted(std::unique_ptr<TdataSrc> src);
    void sortByName();
    void deleteAt(int32_t i);
    int32_t indexOf(const TdataSrc* src) const;

private:
    TvxChart* chart_;
    std::vector<std::unique_ptr<TdataSrc>> items_;
};

}  // namespace trevix
