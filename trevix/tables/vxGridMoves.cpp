// Moving whole rows and columns of a table: a dragged row takes along the rows that merged cells
// tie to it (its band), and lands before or after the band under the pointer.
#include <algorithm>
#include <vector>

#include "trevix/foundation/vxCoList.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"

namespace trevix {

// ---- bands ------------------------------------------------------------------------------------

bool TosGrid::rowStartsClean(int32_t r) const {
    for (int32_t c = 0; c < colCount(); ++c) {
        int32_t r0 = 0, c0 = 0;
        if (findCoveringCell(r, c, r0, c0) && r0 != r) return false;
    }
    return true;
}

bool TosGrid::rowEndsClean(int32_t r) const {
    for (int32_t c = 0; c < colCount(); ++c) {
        int32_t r0 = 0, c0 = 0;
        if (TosGridCell* cl = findCoveringCell(r, c, r0, c0); cl && r0 + cl->rowSpan - 1 != r) return false;
    }
    return true;
}

bool TosGrid::colStartsClean(int32_t c) const {
    for (int32_t r = 0; r < rowCount(); ++r) {
        int32_t r0 = 0, c0 = 0;
        if (findCoveringCell(r, c, r0, c0) && c0 != c) return false;
    }
    return true;
}

bool TosGrid::colEndsClean(int32_t c) const {
    for (int32_t r = 0; r < rowCount(); ++r) {
        int32_t r0 = 0, c0 = 0;
        if (TosGridCell* cl = findCoveringCell(r, c, r0, c0); cl && c0 + cl->colSpan - 1 != c) return false;
    }
    return true;
}

void TosGrid::rowBand(int32_t row, int32_t& first, int32_t& count) const {
    first = row;
    while (first > 0 && !rowStartsClean(first)) --first;
    int32_t last = row;
    while (last < lastRowIndex() && !rowEndsClean(last)) ++last;
    count = last - first + 1;
}

void TosGrid::colBand(int32_t col, int32_t& first, int32_t& count) const {
    first = col;
    while (first > 0 && !colStartsClean(first)) --first;
    int32_t last = col;
    while (last < lastColIndex() && !colEndsClean(last)) ++last;
    count = last - first + 1;
}

// ---- targets ----------------------------------------------------------------------------------

int32_t TosGrid::rowMoveTarget(int32_t source, int32_t under) const {
    if (source < 0 || source > lastRowIndex()) return -1;
    under = std::clamp(under, 0, lastRowIndex());
    int32_t a = 0, n = 0, b = 0, k = 0;
    rowBand(source, a, n);
    rowBand(under, b, k);
    if (under > a + n - 1) return b + k - 1;
    if (under >= a) return -1;
    return b;
}

int32_t TosGrid::colMoveTarget(int32_t source, int32_t under) const {
    if (source < 0 || source > lastColIndex()) return -1;
    under = std::clamp(under, 0, lastColIndex());
    int32_t a = 0, n = 0, b = 0, k = 0;
    colBand(source, a, n);
    colBand(under, b, k);
    if (under > a + n - 1) return b + k - 1;
    if (under >= a) return -1;
    return b;
}

// ---- moves ------------------------------------------------------------------------------------

namespace {

// The run [first, first + count) taken out and put back so that it starts at to.
template <class T>
void moveRunTo(std::vector<T>& v, int32_t first, int32_t count, int32_t to) {
    auto at = [&](int32_t i) { return v.begin() + i; };
    if (to < first) std::rotate(at(to), at(first), at(first + count));
    else std::rotate(at(first), at(first + count), at(to + count));
}

}  // namespace

bool TosGrid::moveRows(int32_t first, int32_t count, int32_t to) {
    if (to == first || to < 0 || count < 1 || first < 0 || first + count - 1 > lastRowIndex() ||
        to + count - 1 > lastRowIndex())
        return false;
    std::vector<double> heights;
    for (int32_t i = 0; i < rowCount(); ++i) heights.push_back(rowHeight(i));
    moveRunTo(rows->list, first, count, to);
    moveRunTo(heights, first, count, to);
    double y = gridTop;
    for (int32_t i = 0; i < rowLines->count() && i < rowCount(); ++i) {
        y -= heights[static_cast<size_t>(i)];
        rowLines->setItem(i, y);
    }
    // The stamps of the cells follow their new rows before the heights are fitted again.
    for (int32_t i = 0; i < rowCount(); ++i)
        for (int32_t j = 0; j < colCount(); ++j) cell(i, j);
    for (int32_t i = std::min(first, to); i < std::max(first, to) + count; ++i)
        setRowHeight(i, true, heights[static_cast<size_t>(i)]);
    structureChanged();
    return true;
}

bool TosGrid::moveCols(int32_t first, int32_t count, int32_t to) {
    if (to == first || to < 0 || count < 1 || first < 0 || first + count - 1 > lastColIndex() ||
        to + count - 1 > lastColIndex())
        return false;
    std::vector<double> widths;
    for (int32_t j = 0; j < colCount(); ++j) widths.push_back(colWidth(j));
    for (auto& r : rows->list) moveRunTo(r->slots, first, count, to);
    moveRunTo(widths, first, count, to);
    double x = gridLeft;
    for (int32_t j = 0; j < colLines->count() && j < colCount(); ++j) {
        x += widths[static_cast<size_t>(j)];
        colLines->setItem(j, x);
    }
    for (int32_t i = 0; i < rowCount(); ++i)
        for (int32_t j = 0; j < colCount(); ++j) cell(i, j);
    for (int32_t j = std::min(first, to); j < std::max(first, to) + count; ++j)
        setColWidth(j, true, widths[static_cast<size_t>(j)]);
    structureChanged();
    return true;
}

bool TosGrid::dropRow(int32_t source, int32_t under) {
    newHistoryStep("Row move");
    int32_t d = rowMoveTarget(source, under);
    if (d < 0) return false;
    int32_t a = 0, n = 0;
    rowBand(source, a, n);
    if (d > source) d = d + 1 - n;
    return moveRows(a, n, d);
}

bool TosGrid::dropCol(int32_t source, int32_t under) {
    newHistoryStep("Column move");
    int32_t d = colMoveTarget(source, under);
    if (d < 0) return false;
    int32_t a = 0, n = 0;
    colBand(source, a, n);
    if (d > source) d = d + 1 - n;
    return moveCols(a, n, d);
}

}  // namespace trevix
