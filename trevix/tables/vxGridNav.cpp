// Relative cell addresses: a cell resolves a row step and a column step (or a search along its
// row or column) into a target cell, and reports how far each step was carried out.
#include <algorithm>
#include <cstdlib>

#include "trevix/foundation/vxSimple.h"
#include "trevix/tables/vxOsGrid.h"

namespace trevix {

namespace {

// A cell of the table as it is found on a walk: the cell and its top-left slot.
struct TcellAt {
    TosGridCell* cell = nullptr;
    int32_t row = -1;
    int32_t col = -1;
};

TcellAt covering(const TosGrid& t, int32_t r, int32_t c) {
    TcellAt a;
    a.cell = t.isValidSlot(r, c) ? t.findCoveringCell(r, c, a.row, a.col) : nullptr;
    return a;
}

// One neighbour step from a cell's block; the row (or column) of the step is the given one.
TcellAt step(const TosGrid& t, const TcellAt& from, int32_t alongRow, int32_t alongCol, uint8_t direction) {
    switch (direction) {
        case 0: return covering(t, alongRow, from.col - 1);
        case 1: return covering(t, alongRow, from.col + from.cell->colSpan);
        case 2: return covering(t, from.row - 1, alongCol);
        default: return covering(t, from.row + from.cell->rowSpan, alongCol);
    }
}

// The cell matches a search: its own object, or, unrestricted, any object held in a column (a
// row) the cell covers.
bool searchMatches(const TosGrid& t, const TcellAt& a, const TnDeltaParam& d, bool inCols) {
    if (d.flag) return gridObjectMatches(a.cell->contentObj(), d);
    if (inCols) {
        for (int32_t c = a.col; c < a.col + a.cell->colSpan; ++c)
            if (t.colHasMatch(c, d)) return true;
    } else {
        for (int32_t r = a.row; r < a.row + a.cell->rowSpan; ++r)
            if (t.rowHasMatch(r, d)) return true;
    }
    return false;
}

// The search along a row (inCols) or a column: the cell itself, then right (down), then left
// (up); each step counts one.
bool search(TosGridCell& self, TnDeltaParam& delta, TosGridCell*& target, bool inCols) {
    target = nullptr;
    TosGrid* t = self.table();
    TcellAt start;
    if (!t || !t->slotOf(&self, start.row, start.col)) return false;
    start.cell = &self;
    if (searchMatches(*t, start, delta, inCols)) {
        target = &self;
        return true;
    }
    for (int32_t sign : {1, -1}) {
        TnDeltaParam d = delta;
        const uint8_t dir = inCols ? (sign > 0 ? 1 : 0) : (sign > 0 ? 3 : 2);
        TcellAt cur = start;
        for (;;) {
            cur = step(*t, cur, start.row, start.col, dir);
            if (!cur.cell) break;
            d.done += sign;
            if (searchMatches(*t, cur, d, inCols)) {
                delta = d;
                target = cur.cell;
                return true;
            }
        }
    }
    return false;
}

int32_t clipCount(int32_t count, int32_t at, int32_t last) {
    return count < 0 ? std::max(count, -at) : std::min(count, last - at);
}

}  // namespace

bool TosGridCell::findInCols(TnDeltaParam& delta, TosGridCell*& target) { return search(*this, delta, target, true); }
bool TosGridCell::findInRows(TnDeltaParam& delta, TosGridCell*& target) { return search(*this, delta, target, false); }

bool TosGridCell::applyColDelta(TnDeltaParam& delta, TosGridCell*& target) {
    target = nullptr;
    TosGrid* t = table();
    TcellAt self;
    if (!t || !t->slotOf(this, self.row, self.col)) return false;
    self.cell = this;
    switch (delta.kind) {
        case 1: {
            const uint8_t dir = delta.steps < 0 ? 0 : 1;
            TcellAt cur = self;
            for (int32_t i = 0; i < std::abs(delta.steps); ++i) {
                TcellAt n = step(*t, cur, self.row, self.col, dir);
                if (!n.cell) break;
                cur = n;
                delta.done += delta.steps < 0 ? -1 : 1;
            }
            target = cur.cell;
            return target && delta.done == delta.steps;
        }
        case 2:
        case 3: {
            int32_t refCol = 0;
            if (delta.kind == 2) {
                int32_t r = 0;
                auto* ref = dynamic_cast<TosGridCell*>(delta.value2);
                if (!ref || !t->slotOf(ref, r, refCol)) return false;
            } else {
                for (int32_t r = 0; r < t->rowCount() && refCol == 0; ++r)
                    for (int32_t c = 0; c < t->colCount(); ++c)
                        if (TosGridCell* cl = t->cell(r, c); cl && gridObjectMatches(cl->contentObj(), delta)) {
                            refCol = c;
                            break;
                        }
            }
            TcellAt goal = covering(*t, self.row, refCol);
            if (!goal.cell) return false;
            // The steps from this cell to the goal, merged cells counting once.
            const uint8_t dir = goal.col < self.col ? 0 : 1;
            TcellAt cur = self;
            while (cur.cell && cur.cell != goal.cell) {
                cur = step(*t, cur, self.row, self.col, dir);
                delta.done += dir == 0 ? -1 : 1;
            }
            target = goal.cell;
            return true;
        }
        case 4:
        case 5: return findInCols(delta, target);
        default: return false;
    }
}

bool TosGridCell::applyColDeltaFrom(int32_t col, TnDeltaParam& delta, TosGridCell*& target) {
    target = nullptr;
    TosGrid* t = table();
    int32_t r = 0, c = 0;
    if (!t || !t->slotOf(this, r, c) || t->colCount() == 0) return false;
    const int32_t savedSteps = delta.steps;
    if (col > t->lastColIndex()) {
        if (delta.kind == 1 && delta.steps < 0) delta.steps += col - t->lastColIndex();
        col = t->lastColIndex();
    }
    TosGridCell* from = t->coveringCell(r, std::max(col, 0));
    const bool ok = from && from->applyColDelta(delta, target);
    delta.steps = savedSteps;
    return ok;
}

bool TosGridCell::moveByDelta(TnCellParam& delta, TosGridCell*& target) {
    target = nullptr;
    TnDeltaParam& R = delta.row;
    TnDeltaParam& C = delta.column;
    R.done = C.done = 0;
    TosGrid* t = table();
    TcellAt self;
    if (!t || !t->slotOf(this, self.row, self.col)) return false;
    self.cell = this;
    const int32_t base = C.stepsRelative ? self.col : 0;
    bool result = false;
    if (R.kind == 1 && R.steps != 0 && C.kind == 1 && C.steps != 0) {
        TcellAt goal = covering(*t, self.row + R.steps, base + C.steps);
        if (goal.cell) {
            R.done = R.steps;
            C.done = C.steps;
            target = goal.cell;
            return true;
        }
        R.done = clipCount(R.steps, self.row, t->lastRowIndex());
        C.done = clipCount(C.steps, self.col, t->lastColIndex());
    } else {
        TcellAt cur = self;
        if (R.kind == 1) {
            const uint8_t dir = R.steps < 0 ? 2 : 3;
            for (int32_t i = 0; i < std::abs(R.steps); ++i) {
                TcellAt n = step(*t, cur, self.row, self.col, dir);
                if (!n.cell) break;
                cur = n;
                R.done += R.steps < 0 ? -1 : 1;
            }
        } else {
            TosGridCell* found = nullptr;
            if (findInRows(R, found))
                t->slotOf(found, cur.row, cur.col), cur.cell = found;
            else
                cur.cell = nullptr;
            R.done = R.steps;
        }
        if (cur.cell) {
            TcellAt rowCell = covering(*t, cur.row, base);
            if (R.done == R.steps && rowCell.cell) result = rowCell.cell->applyColDelta(C, target);
        }
    }
    if (R.done != R.steps) {
        R.steps -= R.done;
        R.done = 0;
        C.done = 0;
    }
    if (!result) target = nullptr;
    return result;
}

}  // namespace trevix
