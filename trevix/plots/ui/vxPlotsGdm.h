// The plot kinds the "Chart elements" dialog offers (captions, classes, insert commands and help
// ids), the rules by which it makes, names, converts and deletes plots, and the model of its plots
// list: a check box for the enabled flag and the plot's name per row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "trevix/dialogs/vxGdm.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxChart;
class TbasicDataPlot;
class TdiffPlotCfg;

inline constexpr int32_t plotKindCount = 18;
// The first of the 3D kinds; a 2D chart offers the kinds below it.
inline constexpr int32_t firstPlotKind3D = 10;

struct TplotKindInfo {
    const char* caption;
    int32_t classId;
    int32_t insertCommand;
    std::vector<int32_t> helpIds;
};

// The row of a kind index; nullptr outside 0 .. 17.
const TplotKindInfo* plotKindInfo(int32_t kind);
// The kind's caption; empty outside the table.
std::string plotKindCaption(int32_t kind);
// The kind of a plot by its class (a line plot by its line flag); 0 for an unknown class.
int32_t plotKindOf(const TbasicDataPlot* plot);
// The kinds a chart of this dimension offers: 0 .. 9, or 10 .. 17 for a 3D chart.
std::vector<int32_t> plotKindsOfChart(const TvxChart& chart);
// "plotname n" for the first n that no plot of the chart has as its name.
TUnicodeCharArray uniquePlotName(const TvxChart& chart);
// A bare plot of the kind at index (-1 appends) through the chart's plot factory; nullptr when
// the factory does not know the class.
TbasicDataPlot* createPlotOfKind(TvxChart& chart, int32_t kind, int32_t index);
// The look a freshly inserted plot of the kind starts with.
void applyPlotKindDefaults(TbasicDataPlot& plot, int32_t kind);
// Inserted, named uniquely and given the kind's defaults; nullptr when the kind cannot be made.
TbasicDataPlot* insertPlotOfKind(TvxChart& chart, int32_t kind, int32_t index);
// Replaces the plot at index by one of the kind, carrying over through cfg what the kinds share;
// the new plot, or nullptr when nothing changed.
TbasicDataPlot* changePlotKind(TvxChart& chart, TdiffPlotCfg& cfg, int32_t index, int32_t kind);
// The plot the dialog starts from: a chart without plots gets one first (a 3D curve on a 3D
// chart, a data line otherwise).
TbasicDataPlot* ensureSomePlot(TvxChart& chart, bool want3D);

class TplotsGdm : public TbaseGdm {
public:
    int32_t fixedColCount() const override { return 0; }
    int32_t dataColCount() const override { return 2; }
    int32_t fixedRowCount() const override { return 0; }
    int32_t dataRowCount() const override;
    bool canEditCell(int32_t row, int32_t col) const override { return isDataRow(row) && col == 0; }
    bool insertRows(int32_t at, int32_t count) override;
    bool deleteRows(int32_t& at, int32_t& count) override;
    void exchangeRows(int32_t a, int32_t b) override;
    int32_t cellKind(int32_t row, int32_t col) const override;
    bool autoSizeCols() const override { return true; }
    bool cellWidthFactor(int32_t row, int32_t col, float& factor) const override;
    void getText(int32_t row, int32_t col, TUnicodeCharArray& text) const override;
    void setText(int32_t row, int32_t col, const TUnicodeCharArray& text) override;
    bool getBool(int32_t row, int32_t col) const override;
    void setBool(int32_t row, int32_t col, bool value) override;

    TvxChart* chart = nullptr;
    // After a plot was switched on or off or renamed in the list.
    std::function<void()> onChange;
};

}  // namespace trevix
