// A table built from another program's content: the paste driver reports each cell's look and
// block, then what the cell holds.
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/core/vxReaderItems.h"
#include "trevix/model/vxPaste.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"

namespace trevix {

std::unique_ptr<TosGrid> TosGrid::createPasted(const TimportEvent& e) {
    std::unique_ptr<TosGrid> t = createWithTitle(u"Table", e.rows, e.cols);
    const int32_t n = std::min<int32_t>(t->colCount(), static_cast<int32_t>(e.colWidths.size()));
    for (int32_t j = 0; j < n; ++j)
        if (std::isfinite(e.colWidths[size_t(j)]) && e.colWidths[size_t(j)] > 0) t->setColWidth(j, true, std::max(e.colWidths[size_t(j)], t->minColWidth()));
    // The reader's cell style, and its border's colour when it gives one.
    if (auto* start = dynamic_cast<const TTableStartSL*>(e.item)) {
        if (start->cellStyle && t->cellStyle) start->cellStyle->assignTo(*t->cellStyle);
        if (start->borderStyle && start->borderStyle->firstColor != 0 && t->outerBorder)
            t->outerBorder->firstColor = start->borderStyle->firstColor;
    }
    return t;
}

void TosGrid::pastedCellFormat(const TimportEvent& e) {
    if (!isValidSlot(e.row, e.col)) return;
    if (e.rowSpan > 1 || e.colSpan > 1) rows->merge(e.row, e.col, std::max(1, e.rowSpan), std::max(1, e.colSpan));
    TosGridCell* c = cell(e.row, e.col);
    if (!c) return;
    if (e.hasFill) {
        const TfillStyle* now = c->fill();
        if (!now || !now->isSolidColor(e.fill)) c->applyColor(e.fill, 0);
    }
    if (std::isfinite(e.width) && e.width > 0) c->setWidth(std::max(e.width, c->minWidth()), true);
}

void TosGrid::pastedCellContent(int32_t row, int32_t col, T2obj& content) {
    TosGridCell* c = isValidSlot(row, col) ? cell(row, col) : nullptr;
    // A cell the reader names twice keeps what it got first; the rest stays on the page.
    if (!c || c->content() || !content.canBeCellContent()) return;
    content.putIntoCell(this, row, col);
}

void TosGrid::pastedTableDone() {
    structureChanged();
    recalc();
}

}  // namespace trevix
