// Moving whole rows and columns of a table: a dragged row takes along the rows that merged cells
// tie to it (its band), and lands before or after the band under the pointer.
#include <algorithm>
#include <vector>

#include "trevix/foundation/vxCoList.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"

namespace trevix {

namespace {

// Rows or columns: the lines a band is made of, and the cells that cross them.
struct TlineAxis {
    bool rows;

    int32_t count(const TosGrid& g) const { return rows ? g.rowCount() : g.colCount(); }
    int32_t last(const TosGrid& g) const { return count(g) - 1; }
    int32_t across(const TosGrid& g) const { return rows ? g.colCount() : g.rowCount(); }
    // The cell over line i at place k across the lines, with the first line it covers in from.
    TosGridCell* cover(const TosGrid& g, int32_t i, int32_t k, int32_t& from) const {
        int32_t r0 = 0, c0 = 0;
        TosGridCell* cl = rows ? g.findCoveringCell(i, k, r0, c0) : g.findCoveringCell(k, i, r0, c0);
        from = rows ? r0 : c0;
        return cl;
    }
    int32_t span(const TosGridCell& cl) const { return rows ? cl.rowSpan : cl.colSpan; }
    double size(const TosGrid& g, int32_t i) const { return rows ? g.rowHeight(i) : g.colWidth(i); }
};

constexpr TlineAxis rowAxis{true};
constexpr TlineAxis colAxis{false};

// ---- bands ------------------------------------------------------------------------------------

bool startsClean(const TosGrid& g, TlineAxis a, int32_t i) {
    for (int32_t k = 0; k < a.across(g); ++k) {
        int32_t from = 0;
        if (a.cover(g, i, k, from) && from != i) return false;
    }
    return true;
}

bool endsClean(const TosGrid& g, TlineAxis a, int32_t i) {
    for (int32_t k = 0; k < a.across(g); ++k) {
        int32_t from = 0;
        if (TosGridCell* cl = a.cover(g, i, k, from); cl && from + a.span(*cl) - 1 != i) return false;
    }
    return true;
}

void band(const TosGrid& g, TlineAxis a, int32_t i, int32_t& first, int32_t& count) {
    first = i;
    while (first > 0 && !startsClean(g, a, first)) --first;
    int32_t last = i;
    while (last < a.last(g) && !endsClean(g, a, last)) ++last;
    count = last - first + 1;
}

// ---- targets ----------------------------------------------------------------------------------

int32_t moveTarget(const TosGrid& g, TlineAxis a, int32_t source, int32_t under) {
    if (source < 0 || source > a.last(g)) return -1;
    under = std::clamp(under, 0, a.last(g));
    int32_t s = 0, n = 0, b = 0, k = 0;
    band(g, a, source, s, n);
    band(g, a, under, b, k);
    if (under > s + n - 1) return b + k - 1;
    if (under >= s) return -1;
    return b;
}

// ---- moves ------------------------------------------------------------------------------------

// The run [first, first + count) taken out and put back so that it starts at to.
template <class T>
void moveRunTo(std::vector<T>& v, int32_t first, int32_t count, int32_t to) {
    auto at = [&](int32_t i) { return v.begin() + i; };
    if (to < first) std::rotate(at(to), at(first), at(first + count));
    else std::rotate(at(first), at(first + count), at(to + count));
}

bool moveLines(TosGrid& g, TlineAxis a, int32_t first, int32_t count, int32_t to) {
    if (to == first || to < 0 || count < 1 || first < 0 || first + count - 1 > a.last(g) || to + count - 1 > a.last(g))
        return false;
    std::vector<double> sizes;
    for (int32_t i = 0; i < a.count(g); ++i) sizes.push_back(a.size(g, i));
    if (a.rows)
        moveRunTo(g.rows->list, first, count, to);
    else
        for (auto& r : g.rows->list) moveRunTo(r->slots, first, count, to);
    moveRunTo(sizes, first, count, to);
    // Rows run down from the top, columns right from the left.
    TcoList& lines = a.rows ? *g.rowLines : *g.colLines;
    double edge = a.rows ? g.gridTop : g.gridLeft;
    for (int32_t i = 0; i < lines.count() && i < a.count(g); ++i) {
        const double size = sizes[static_cast<size_t>(i)];
        edge = a.rows ? edge - size : edge + size;
        lines.setItem(i, edge);
    }
    // The stamps of the cells follow their new places before the sizes are fitted again.
    for (int32_t i = 0; i < g.rowCount(); ++i)
        for (int32_t j = 0; j < g.colCount(); ++j) g.cell(i, j);
    for (int32_t i = std::min(first, to); i < std::max(first, to) + count; ++i) {
        const double size = sizes[static_cast<size_t>(i)];
        if (a.rows)
            g.setRowHeight(i, true, size);
        else
            g.setColWidth(i, true, size);
    }
    g.structureChanged();
    return true;
}

bool dropLine(TosGrid& g, TlineAxis a, int32_t source, int32_t under) {
    newHistoryStep(a.rows ? "Row move" : "Column move");
    int32_t d = moveTarget(g, a, source, under);
    if (d < 0) return false;
    int32_t s = 0, n = 0;
    band(g, a, source, s, n);
    if (d > source) d = d + 1 - n;
    return moveLines(g, a, s, n, d);
}

}  // namespace

int32_t TosGrid::rowMoveTarget(int32_t source, int32_t under) const {
    return moveTarget(*this, rowAxis, source, under);
}
int32_t TosGrid::colMoveTarget(int32_t source, int32_t under) const {
    return moveTarget(*this, colAxis, source, under);
}
bool TosGrid::moveRows(int32_t first, int32_t count, int32_t to) { return moveLines(*this, rowAxis, first, count, to); }
bool TosGrid::moveCols(int32_t first, int32_t count, int32_t to) { return moveLines(*this, colAxis, first, count, to); }
bool TosGrid::dropRow(int32_t source, int32_t under) { return dropLine(*this, rowAxis, source, under); }
bool TosGrid::dropCol(int32_t source, int32_t under) { return dropLine(*this, colAxis, source, under); }

}  // namespace trevix
