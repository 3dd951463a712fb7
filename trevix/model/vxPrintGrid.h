// TprintGrid: while the user sets up printing, the grid of printer pages into which the doc is
// cut, drawn over the doc: the selected pages framed with the dotted selection pen, the current
// page framed in green (selected) or black. The pages themselves, their size and which one is
// current belong to the system object's print set-up; each lies at its row and column from the
// top-left corner of the doc's print area. The grid cannot be picked with the pointer.
#pragma once

#include <cstdint>

#include "trevix/model/vxDocOverlay.h"

namespace trevix {

struct TpageCell;

class TprintGrid : public TdocOverlay {
public:
    static constexpr uint8_t markGrid = 29;
    static constexpr Tcolor32 currentSelectedColor = 0xFF008000;
    static constexpr Tcolor32 currentColor = 0xFF000000;

    explicit TprintGrid(Tfocus* doc) : TdocOverlay(doc) {}

    void drawMarks(bool restore) override;
    void eraseMarks(bool restore) override;
    void snapshotMarks() override { marksSnapshot = marksInUse; }
    bool hitMarks(TSL& signal) override;

    // The next paint of the doc's marks draws the grid.
    void show() { setMark(markGrid, true); }
    void hide() { clearMarks(); }

private:
    void paintGrid(TvxCanvas& canvas) const;
    void eraseGrid(TvxCanvas& canvas) const;
    TcoRect pageRect(const TpageCell& cell) const;
};

}  // namespace trevix
