// The model of the sub-plots grid of the "Chart elements" dialog: one row per sub-plot of the
// selected plot, and the columns of the active property page (enabled and name, pen, fill, point
// symbols, point labels, trend function, slice moves, drop lines, range symbols). Each cell reads
// and writes one sub-plot setting of the plot; pen patterns, symbols and label shapes are drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "trevix/dialogs/vxGdm.h"

namespace trevix {

class TcustomDataPlot;

// The property pages, in tab order.
enum TsubPlotPage : int32_t {
    spPageEnabled = 0,
    spPagePen,
    spPageFill,
    spPageSymbols,
    spPageLabels,
    spPageFit,
    spPageSlices,
    spPageDropLines,
    spPageRangeSymbols,
    spPageCount
};

// Which pages the plot has (the "Enabled,..." page always).
bool subPlotPageShown(const TcustomDataPlot& plot, int32_t page);
// The caption of a page's tab; the label page takes the plot's own.
std::string subPlotPageCaption(const TcustomDataPlot* plot, int32_t page);
// The column identifiers of a page for the plot, in order.
std::vector<int32_t> subPlotColumnIds(const TcustomDataPlot& plot, int32_t page);

class TsubPlotsGdm : public TbaseGdm {
public:
    int32_t dataColCount() const override;
    int32_t dataRowCount() const override;
    void exchangeRows(int32_t a, int32_t b) override;
    int32_t cellKind(int32_t row, int32_t col) const override;
    int32_t colSpan(int32_t row, int32_t col) const override;
    bool autoSizeCols() const override { return true; }
    bool cellWidthFactor(int32_t row, int32_t col, float& factor) const override;
    bool drawCell(int32_t row, int32_t col, int32_t width, int32_t height, bool selected,
                  std::vector<uint32_t>& pixels) const override;
    void getText(int32_t row, int32_t col, TUnicodeCharArray& text) const override;
    void setText(int32_t row, int32_t col, const TUnicodeCharArray& text) override;
    bool getBool(int32_t row, int32_t col) const override;
    void setBool(int32_t row, int32_t col, bool value) override;
    void fillPickList(int32_t row, int32_t col, std::vector<std::u16string>& items) const override;
    bool drawPickItem(int32_t row, int32_t col, int32_t item, int32_t width, int32_t height, bool selected,
                      std::vector<uint32_t>& pixels) const override;
    int32_t getPickIndex(int32_t row, int32_t col) const override;
    void setPickIndex(int32_t row, int32_t col, int32_t index) override;
    void prepareColorEditor(int32_t row, int32_t col, TgdmColorSetup& setup) const override;
    uint32_t getColor(int32_t row, int32_t col) const override;
    void setColor(int32_t row, int32_t col, uint32_t color) override;
    void getButtonAction(int32_t row, int32_t col, TgdmButtonAction& action) const override;

    // Takes the plot and the page; the column identifiers follow them.
    void setPlotPage(TcustomDataPlot* plot, int32_t page);
    // The identifier shown in grid column col; 0 for the fixed column and outside.
    int32_t columnId(int32_t col) const;
    TcustomDataPlot* plot() const { return plot_; }
    int32_t page() const { return page_; }

    // After every value written into the plot.
    std::function<void()> onChange;
    // The slice whose pull-out the "Slice moves" page shows.
    int32_t currentSlice = 0;

private:
    void changed() const;
    TcustomDataPlot* plot_ = nullptr;
    int32_t page_ = 0;
    std::vector<int32_t> ids_;
};

// Pen-pattern, point-symbol and label-shape pictures of the grid cells and of their drop-down lists.
void drawPenPattern(std::vector<uint32_t>& pixels, int32_t width, int32_t height, int32_t type, bool selected);
void drawSymbolPicture(std::vector<uint32_t>& pixels, int32_t width, int32_t height, int32_t type, bool selected);
// The "None" entry of those drop-down lists.
void drawNoneEntry(std::vector<uint32_t>& pixels, int32_t width, int32_t height, bool selected);

}  // namespace trevix
