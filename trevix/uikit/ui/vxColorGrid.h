// A grid of colour cells in which the user picks one; each cell holds a value and an LCL colour
// ($BBGGRR).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxDrawGrid.h"

namespace trevix {

class TvxColorGrid : public TvxDrawGrid {
    Q_OBJECT

public:
    explicit TvxColorGrid(QWidget* parent = nullptr);

    bool flat() const { return flat_; }
    void setFlat(bool value);
    // Called when the user moves the selection to another cell.
    std::function<void(TvxColorGrid*)> OnCStyleChange;

    int32_t addCell(int32_t value, TColor color);
    int32_t cellCount() const { return int32_t(cells_.size()); }
    // Of the selected cell; 0 when the selection lies past the last cell.
    int32_t getSelectedValue() const;
    TColor getSelectedColor() const;
    // Selects the first cell of that colour (and value) without telling OnCStyleChange; none
    // stays selected when no cell matches.
    void selectColor(TColor color);
    void selectCell(int32_t value, TColor color);
    bool select(int column, int row, bool notify) override;

protected:
    void initDefaults() override;
    void drawCell(QPainter& p, int column, int row, bool selected, const QRect& rect) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool selectFirst(const std::function<bool(const std::pair<int32_t, TColor>&)>& match);
    bool flat_ = false;
    std::vector<std::pair<int32_t, TColor>> cells_;
};

}  // namespace trevix
