// The table's cells by slot, its neighbour steps, the cell iterator and the selection of a block
// of cells.
#include <algorithm>

#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/tables/vxOsGrid.h"

namespace trevix {

// ---- Cells --------------------------------------------------------------------------------------------

T2obj* TosGrid::cellObj(int32_t row, int32_t col) const {
    TosGridCell* c = coveringCell(row, col);
    return c ? c->contentObj() : nullptr;
}

TosGridCell* TosGrid::firstEmptyCell() const {
    for (TosGridCell* c : cellList(false))
        if (c->lid < 0 || !c->contentObj()) return c;
    return nullptr;
}

TosGridCell* TosGrid::neighbourCell(int32_t row, int32_t col, uint8_t direction) const {
    int32_t r0 = 0, c0 = 0;
    TosGridCell* c = findCoveringCell(row, col, r0, c0);
    if (!c) return nullptr;
    const int32_t lr = r0 + c->rowSpan - 1, lc = c0 + c->colSpan - 1;
    int32_t r = row, k = col;
    switch (direction) {
        case 0: k = c0 - 1; break;
        case 1: k = lc + 1; break;
        case 2: r = r0 - 1; break;
        default: r = lr + 1; break;
    }
    return isValidSlot(r, k) ? coveringCell(r, k) : nullptr;
}

TosGridCell* TosGrid::neighbourOf(const TosGridCell& c, uint8_t direction) const {
    int32_t r = 0, k = 0;
    for (r = 0; r < rowCount(); ++r)
        for (k = 0; k < colCount(); ++k)
            if (rows->row(r)->slot(k) == &c) return neighbourCell(r, k, direction);
    return nullptr;
}

TosGridCell* TosGrid::neighbourCellAcross(int32_t row, int32_t col, uint8_t direction) {
    if (TosGridCell* n = neighbourCell(row, col, direction)) return n;
    if (direction == 2 && !hasCaption()) {
        if (auto* above = dynamic_cast<TosGrid*>(itemAboveTable())) return above->coveringCell(above->lastRowIndex(), col);
    } else if (direction == 3) {
        if (auto* below = dynamic_cast<TosGrid*>(itemBelow())) return below->coveringCell(0, col);
    }
    return nullptr;
}

std::vector<TosGridCell*> TosGrid::cellList(bool selectedOnly) const {
    std::vector<TosGridCell*> out;
    for (int32_t r = 0; r < rowCount(); ++r)
        for (int32_t c = 0; c < colCount(); ++c)
            if (TosGridCell* cl = rows->cellAt(r, c); cl && (!selectedOnly || cl->selected)) out.push_back(cl);
    return out;
}

// Whether the object matches a search step: by its scripting quantity, its id or its label.
bool gridObjectMatches(T2obj* o, const TnDeltaParam& d) {
    if (!o) return false;
    switch (d.kind) {
        case 3: return d.value3 && o->quantity && d.value3 == dynamic_cast<TObject*>(o->quantity.get());
        case 4: return d.value4 && d.value4 == static_cast<TObject*>(o);
        case 5: return o->quantityMatches(unicodeCharsToWide(d.name), d.nameFlag);
        default: return false;
    }
}

namespace {

// Whether the object of a cell along row index (alongRow) or column index matches; a merged cell
// is asked once, and the walk ends at a place no cell covers.
bool lineHasMatch(const TosGrid& grid, bool alongRow, int32_t index, const TnDeltaParam& delta) {
    const int32_t n = alongRow ? grid.colCount() : grid.rowCount();
    for (int32_t k = 0; k < n;) {
        int32_t r0 = 0, c0 = 0;
        TosGridCell* c =
            alongRow ? grid.findCoveringCell(index, k, r0, c0) : grid.findCoveringCell(k, index, r0, c0);
        if (!c) break;
        if (gridObjectMatches(c->contentObj(), delta)) return true;
        k = alongRow ? c0 + c->colSpan : r0 + c->rowSpan;
    }
    return false;
}

}  // namespace

bool TosGrid::rowHasMatch(int32_t row, const TnDeltaParam& delta) const {
    return lineHasMatch(*this, true, row, delta);
}

bool TosGrid::colHasMatch(int32_t col, const TnDeltaParam& delta) const {
    return lineHasMatch(*this, false, col, delta);
}

bool TosGrid::slotOf(const TcellBase* c, int32_t& row, int32_t& col) const {
    for (row = 0; row < rowCount(); ++row)
        for (col = 0; col < colCount(); ++col)
            if (c && rows->row(row)->slot(col) == c) return true;
    row = col = -1;
    return false;
}

void TosGrid::setCellObject(T2obj* object, int32_t row, int32_t col) {
    if (TosGridCell* c = cell(row, col)) c->lid = object ? object->u_Lid() : -1;
}

// ---- Selection ----------------------------------------------------------------------------------------

TosGridCell* TosGrid::anchorCell() const { return hasSelection() ? coveringCell(anchorRow, anchorCol) : nullptr; }

TosGridCell* TosGrid::selectedCell() const {
    return hasSelection() ? coveringCell(anchorRow + rowExtent, anchorCol + colExtent) : nullptr;
}

bool TosGrid::selectedRange(int32_t& r0, int32_t& c0, int32_t& rc, int32_t& cc) const {
    r0 = c0 = rc = cc = 0;
    if (!hasSelection()) return false;
    int32_t ra = 0, ca = 0, rb = 0, cb = 0;
    TosGridCell* a = findCoveringCell(anchorRow, anchorCol, ra, ca);
    TosGridCell* b = findCoveringCell(anchorRow + rowExtent, anchorCol + colExtent, rb, cb);
    if (!a || !b) return false;
    r0 = std::min(ra, rb);
    c0 = std::min(ca, cb);
    const int32_t lastR = std::max(ra + a->rowSpan - 1, rb + b->rowSpan - 1);
    const int32_t lastC = std::max(ca + a->colSpan - 1, cb + b->colSpan - 1);
    rc = lastR - r0 + 1;
    cc = lastC - c0 + 1;
    return true;
}

bool TosGrid::isSingleSelection() const { return hasSelection() && anchorCell() && anchorCell() == selectedCell(); }
bool TosGrid::isMultiSelection() const { return hasSelection() && anchorCell() != selectedCell(); }
bool TosGrid::isEmptySingleSelection() const { return isSingleSelection() && !anchorCell()->contentObj(); }
bool TosGrid::isFilledSingleSelection() const { return isSingleSelection() && anchorCell()->contentObj(); }

bool TosGrid::isCaptionCellSelected() const {
    return isSingleSelection() && captionCell() && anchorCell() == captionCell();
}

void TosGrid::setSelection(int32_t aRow, int32_t aCol, int32_t rowExt, int32_t colExt) {
    anchorRow = aRow;
    anchorCol = aCol;
    rowExtent = rowExt;
    colExtent = colExt;
    markSelectedCells();
}

bool TosGrid::selectCell(TosGridCell* c) {
    if (!c) c = firstEmptyCell();
    if (!c) return false;
    int32_t r = 0, k = 0;
    for (r = 0; r < rowCount(); ++r)
        for (k = 0; k < colCount(); ++k)
            if (rows->row(r)->slot(k) == c) {
                setSelection(r, k, c->rowSpan - 1, c->colSpan - 1);
                return true;
            }
    return false;
}

void TosGrid::dragSelection(int32_t row, int32_t col, bool& changed) {
    changed = false;
    if (!hasSelection()) {
        anchorRow = row;
        anchorCol = col;
        changed = true;
    }
    const int32_t re = row - anchorRow, ce = col - anchorCol;
    if (re != rowExtent || ce != colExtent) changed = true;
    rowExtent = re;
    colExtent = ce;
    if (changed) markSelectedCells();
}

void TosGrid::clearSelection() {
    anchorRow = anchorCol = -1;
    rowExtent = colExtent = 0;
    markSelectedCells();
}

void TosGrid::selectRowRange(int32_t first, int32_t count) {
    TosGridRow* r = rows->row(first);
    setSelection(first, 0, count - 1, (r ? r->slotCount() : 0) - 1);
}

void TosGrid::selectColRange(int32_t first, int32_t count) { setSelection(0, first, rowCount() - 1, count - 1); }

bool TosGrid::isRangeRectangular() const {
    int32_t r0 = 0, c0 = 0, n = 0, m = 0;
    if (!selectedRange(r0, c0, n, m)) return false;
    for (int32_t r = r0; r < r0 + n; ++r)
        for (int32_t c = c0; c < c0 + m; ++c) {
            int32_t a = 0, b = 0;
            TosGridCell* cl = findCoveringCell(r, c, a, b);
            if (!cl || a < r0 || b < c0 || a + cl->rowSpan > r0 + n || b + cl->colSpan > c0 + m) return false;
        }
    return true;
}

std::vector<T2obj*> TosGrid::selectedObjects() const {
    std::vector<T2obj*> out;
    for (TosGridCell* c : cellList(true))
        if (T2obj* o = c->contentObj()) out.push_back(o);
    return out;
}

bool TosGrid::hasSelectedObject() const { return !selectedObjects().empty(); }

namespace {

bool overlaps(int32_t r, int32_t c, int32_t h, int32_t w, int32_t R, int32_t C, int32_t RH, int32_t CW) {
    return C < c + w && c < C + CW && R < r + h && r < R + RH;
}

}  // namespace

bool TosGrid::slotInSelection(int32_t row, int32_t col) const {
    int32_t R = 0, C = 0, RH = 0, CW = 0;
    if (!selectedRange(R, C, RH, CW)) return false;
    int32_t r0 = 0, c0 = 0;
    TosGridCell* c = findCoveringCell(row, col, r0, c0);
    return c && overlaps(r0, c0, c->rowSpan, c->colSpan, R, C, RH, CW);
}

bool TosGrid::pointInSelection(double x, double y) const {
    const int32_t r = rowAt(y), c = colAt(x);
    return r >= 0 && c >= 0 && slotInSelection(r, c);
}

void TosGrid::markSelectedCells() {
    int32_t R = 0, C = 0, RH = 0, CW = 0;
    const bool any = selectedRange(R, C, RH, CW);
    for (TosGridCell* c : cellList(false))
        c->selected = any && overlaps(c->rowIndex, c->colIndex, c->rowSpan, c->colSpan, R, C, RH, CW);
}

// ---- Iteration ----------------------------------------------------------------------------------------

void TosGrid::resetIter() {
    iterRow = 0;
    iterCol = -1;
    iterCell = nullptr;
    iterObj = nullptr;
}

bool TosGrid::nextCell(bool any) {
    const int32_t C = colCount();
    for (;;) {
        if (++iterCol >= C) {
            iterCol = 0;
            ++iterRow;
        }
        if (iterRow >= rowCount() || C == 0) {
            iterCell = nullptr;
            iterObj = nullptr;
            return false;
        }
        TosGridCell* c = cell(iterRow, iterCol);
        if (!c || c->lid == -1) continue;
        if (any) {
            iterCell = c;
            iterObj = c->contentObj();
            return true;
        }
        if (T2obj* o = c->contentObj()) {
            iterCell = c;
            iterObj = o;
            return true;
        }
        // The object went away behind the table's back: the cell holds nothing.
        c->lid = -1;
    }
}

}  // namespace trevix
