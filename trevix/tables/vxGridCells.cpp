#include "trevix/tables/vxGridCells.h"

#include <algorithm>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vx2obj.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxTableScripting.h"

namespace trevix {

namespace {

// The smallest cell record: flags, spans, border mask, padding sides, a fill record of at least
// one byte, Lid, alignment and auto-layout.
constexpr int64_t minCellRecordBytes = 18;
// A stored grid may cover many slots with few merged cells, but not without limit: a record that
// claims more slots than this many per byte left is damaged.
constexpr int64_t slotsPerByte = 4;
constexpr int64_t slotsAlwaysAllowed = 4096;

std::unique_ptr<TosGridCell> newCell(TosGridRow* row) { return std::make_unique<TosGridCell>(row); }

}  // namespace

// ---- TosGridCell ----------------------------------------------------------------------------------

TosGridCell::TosGridCell(TosGridRow* owner) : row(owner), face(std::make_unique<TfaceStyle>()) {
    // The cell inherits its table's default fill until it is given one.
    face->fill->kind = fkUnset;
}

TosGridCell::~TosGridCell() {
    // The scripting objects belong to the scripting bridge; the cell gives its references back.
    const TtableScripting& s = tableScripting();
    if (s.release) {
        if (pyQRef) s.release(pyQRef);
        if (pyCellRef) s.release(pyCellRef);
    }
}

TosGrid* TosGridCell::table() const { return row ? row->table() : nullptr; }

std::unique_ptr<TosGridCell> TosGridCell::clone(TosGridRow* newOwner) const {
    auto c = std::make_unique<TosGridCell>(newOwner);
    assignTo(*c);
    return c;
}

void TosGridCell::assignTo(TosGridCell& other) const {
    other.flags = flags;
    other.rowIndex = rowIndex;
    other.colIndex = colIndex;
    other.rowSpan = rowSpan;
    other.colSpan = colSpan;
    other.margin = margin;
    other.marginColor = marginColor;
    other.paddingSides = paddingSides;
    other.radius = radius;
    face->assignTo(*other.face);
    other.lid = lid;
    other.alignment = alignment;
    other.autoLayout = autoLayout;
    other.leftKind = borderKind(sideLeft);
    other.leftColor = borderColor(sideLeft);
    other.rightKind = borderKind(sideRight);
    other.rightColor = borderColor(sideRight);
    other.topKind = borderKind(sideTop);
    other.topColor = borderColor(sideTop);
    other.bottomKind = borderKind(sideBottom);
    other.bottomColor = borderColor(sideBottom);
    if (face->fill->kind == fkUnset) {
        if (const TosGrid* t = table()) t->cellStyle->background->assignTo(*other.face->fill);
    }
}

void TosGridCell::read(TvxFile& f) {
    f.readFields(flags, rowSpan, colSpan);
    uint8_t mask = 0;
    f.readByte(mask);
    if (mask & 0x01) f.readByte(leftKind);
    if (mask & 0x02) f.readColor(leftColor);
    if (mask & 0x04) f.readByte(rightKind);
    if (mask & 0x08) f.readColor(rightColor);
    if (mask & 0x10) f.readByte(topKind);
    if (mask & 0x20) f.readColor(topColor);
    if (mask & 0x40) f.readByte(bottomKind);
    if (mask & 0x80) f.readColor(bottomColor);
    uint8_t reserved = 0;
    if (flags & flagMargin) {
        f.readByte(reserved);
        f.readDouble(margin);
        f.readByte(reserved);
        f.readColor(marginColor);
    }
    f.readByte(paddingSides);
    if (flags & flagRadius) {
        f.readFields(reserved, radius);
    }
    if (flags & flagFullFace)
        face->read(f);
    else
        face->readAsFill(f);
    f.readFields(lid, alignment);
    f.readBool(autoLayout);
}

void TosGridCell::write(TvxFile& f) const {
    f.writeFields(flags, rowSpan, colSpan);
    uint8_t mask = 0;
    if (leftKind) mask |= 0x01;
    if (leftColor) mask |= 0x02;
    if (rightKind) mask |= 0x04;
    if (rightColor) mask |= 0x08;
    if (topKind) mask |= 0x10;
    if (topColor) mask |= 0x20;
    if (bottomKind) mask |= 0x40;
    if (bottomColor) mask |= 0x80;
    f.writeByte(mask);
    if (leftKind) f.writeByte(leftKind);
    if (leftColor) f.writeColor(leftColor);
    if (rightKind) f.writeByte(rightKind);
    if (rightColor) f.writeColor(rightColor);
    if (topKind) f.writeByte(topKind);
    if (topColor) f.writeColor(topColor);
    if (bottomKind) f.writeByte(bottomKind);
    if (bottomColor) f.writeColor(bottomColor);
    if (flags & flagMargin) {
        f.writeByte(1);
        f.writeDouble(margin);
        f.writeByte(2);
        f.writeColor(marginColor);
    }
    f.writeByte(paddingSides);
    if (flags & flagRadius) {
        f.writeByte(0);
        f.writeDouble(radius);
    }
    if (flags & flagFullFace)
        face->write(f);
    else
        face->writeAsFill(f);
    f.writeFields(lid, alignment);
    f.writeBool(autoLayout);
}

// ---- TosGridRow -----------------------------------------------------------------------------------

std::unique_ptr<TosGridRow> TosGridRow::createWithCells(int32_t count, TosGridRows* owner) {
    auto r = std::make_unique<TosGridRow>(owner);
    r->slots.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) r->slots.push_back(newCell(r.get()));
    return r;
}

TosGridCell* TosGridRow::slot(int32_t col) const {
    return col >= 0 && col < slotCount() ? slots[static_cast<size_t>(col)].get() : nullptr;
}

TosGridCell* TosGridRow::cellAt(int32_t rowIndex, int32_t col) const {
    TosGridCell* c = slot(col);
    if (c) {
        c->rowIndex = rowIndex;
        c->colIndex = col;
    }
    return c;
}

void TosGridRow::setCell(int32_t col, TosGridCell* cell) {
    if (col < 0 || col >= slotCount()) return;
    // The slot's previous cell is not freed here: the caller owns what it replaces.
    (void)slots[static_cast<size_t>(col)].release();
    slots[static_cast<size_t>(col)].reset(cell);
    if (cell) cell->row = this;
}

void TosGridRow::freeSlot(int32_t col) {
    if (col >= 0 && col < slotCount()) slots[static_cast<size_t>(col)].reset();
}

TosGrid* TosGridRow::table() const { return rows ? rows->table : nullptr; }

bool TosGridRow::hasStoredCell() const {
    return std::any_of(slots.begin(), slots.end(), [](const auto& c) { return c != nullptr; });
}

std::unique_ptr<TosGridRow> TosGridRow::clone(TosGridRows* newOwner) const {
    auto r = std::make_unique<TosGridRow>(newOwner);
    copyTo(*r);
    return r;
}

void TosGridRow::copyTo(TosGridRow& target) const {
    target.slots.clear();
    target.slots.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i]) target.slots[i] = slots[i]->clone(&target);
}

void TosGridRow::write(TvxFile& f, int32_t) const {
    f.writeByte(0);
    for (const auto& c : slots)
        if (c) c->write(f);
}

// ---- TosGridRows: lookups --------------------------------------------------------------------------

TosGridRow* TosGridRows::row(int32_t index) const {
    return index >= 0 && index < rowCount() ? list[static_cast<size_t>(index)].get() : nullptr;
}

TosGridCell* TosGridRows::cellAt(int32_t r, int32_t c) const {
    TosGridRow* rw = row(r);
    return rw ? rw->cellAt(r, c) : nullptr;
}

void TosGridRows::setCellAt(int32_t r, int32_t c, TosGridCell* cell) {
    if (TosGridRow* rw = row(r)) rw->setCell(c, cell);
}

TosGridCell* TosGridRows::findCoveringCell(int32_t r, int32_t c, int32_t& r0, int32_t& c0) const {
    r0 = r;
    c0 = c;
    if (r < 0 || c < 0) return nullptr;
    if (TosGridCell* cell = cellAt(r, c)) return cell;
    if (r >= rowCount() || c >= colCount()) return nullptr;
    for (int32_t rr = r; rr >= 0; --rr) {
        TosGridRow* rw = row(rr);
        int32_t cc = c;
        while (cc > 0 && !rw->slot(cc)) --cc;
        TosGridCell* cell = rw->cellAt(rr, cc);
        if (cell && c < cc + cell->colSpan && r < rr + cell->rowSpan) {
            r0 = rr;
            c0 = cc;
            return cell;
        }
    }
    return nullptr;
}

TosGridCell* TosGridRows::coveringCell(int32_t r, int32_t c) const {
    int32_t r0 = 0, c0 = 0;
    return findCoveringCell(r, c, r0, c0);
}

bool TosGridRows::isConsistent() const {
    const int32_t R = rowCount(), C = colCount();
    std::vector<int32_t> cover(static_cast<size_t>(R) * static_cast<size_t>(C), 0);
    for (int32_t r = 0; r < R; ++r) {
        if (row(r)->slotCount() != C) return false;
        for (int32_t c = 0; c < C; ++c) {
            TosGridCell* cell = row(r)->slot(c);
            if (!cell) continue;
            if (cell->rowSpan < 1 || cell->colSpan < 1 || r + cell->rowSpan > R || c + cell->colSpan > C) return false;
            for (int32_t i = r; i < r + cell->rowSpan; ++i)
                for (int32_t j = c; j < c + cell->colSpan; ++j) {
                    if ((i != r || j != c) && row(i)->slot(j)) return false;
                    ++cover[static_cast<size_t>(i) * static_cast<size_t>(C) + static_cast<size_t>(j)];
                }
        }
    }
    return std::all_of(cover.begin(), cover.end(), [](int32_t n) { return n == 1; });
}

// ---- TosGridRows: structure ------------------------------------------------------------------------

std::unique_ptr<TosGridCell> TosGridRows::copyOf(const TosGridCell& source, int32_t r, int32_t rowSpanValue,
                                                 int32_t colSpanValue) {
    auto c = newCell(row(r));
    source.assignTo(*c);
    c->lid = -1;
    c->rowSpan = rowSpanValue;
    c->colSpan = colSpanValue;
    return c;
}

void TosGridRows::spanColsFrom(int32_t r, int32_t c, int32_t span) {
    if (TosGridRow* rw = row(r))
        for (int32_t j = c + 1; j < c + span; ++j) rw->freeSlot(j);
}

void TosGridRows::insertRows(int32_t at, int32_t count, bool keepSizes, int32_t templateRow) {
    if (count <= 0 || at < 0 || at > rowCount()) return;
    const int32_t C = colCount();
    std::vector<uint8_t> marks(static_cast<size_t>(C), 0);
    int32_t t = templateRow;
    if (t >= at) t += count;
    if (at != rowCount()) {
        for (int32_t col = C - 1; col >= 0; --col) {
            int32_t r0 = 0, c0 = 0;
            TosGridCell* cell = findCoveringCell(at, col, r0, c0);
            if (!cell) continue;
            if (r0 < at && r0 + cell->rowSpan - 1 >= at) {
                for (int32_t j = c0; j < std::min(C, c0 + cell->colSpan); ++j) marks[static_cast<size_t>(j)] = 1;
                cell->rowSpan += count;
            }
            col = c0;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (table) {
            table->insertRowLine(at);
            table->ensureColLines(C);
        }
        list.insert(list.begin() + at, TosGridRow::createWithCells(C, this));
    }
    for (int32_t col = 0; col < C; ++col) {
        if (marks[static_cast<size_t>(col)]) {
            for (int32_t i = 0; i < count; ++i) row(at + i)->freeSlot(col);
            continue;
        }
        TosGridCell* tc = nullptr;
        if (t >= 0) {
            int32_t r0 = 0, c0 = 0;
            tc = findCoveringCell(t, col, r0, c0);
            if (tc && c0 != col) tc = nullptr;
        }
        if (!tc) continue;
        const int32_t span = std::min(tc->colSpan, C - col);
        for (int32_t i = 0; i < count; ++i) {
            TosGridRow* rw = row(at + i);
            if (!rw->slot(col)) continue;
            TosGridCell& target = *rw->slot(col);
            tc->assignTo(target);
            target.lid = -1;
            target.rowSpan = 1;
            target.colSpan = span;
            spanColsFrom(at + i, col, span);
        }
        col += span - 1;
    }
    if (!keepSizes && table)
        for (int32_t i = 0; i < count; ++i) table->refitRow(at + i);
}

void TosGridRows::insertCols(int32_t at, int32_t count, bool keepSizes, int32_t templateCol) {
    if (count <= 0 || at < 0 || at > colCount()) return;
    const int32_t R = rowCount();
    if (table)
        for (int32_t i = 0; i < count; ++i) table->insertColLine(at);
    std::vector<uint8_t> marks(static_cast<size_t>(R), 0);
    for (int32_t r = R - 1; r >= 0; --r) {
        int32_t r0 = 0, c0 = 0;
        TosGridCell* cell = findCoveringCell(r, at, r0, c0);
        if (!cell) continue;
        if (c0 < at && c0 + cell->colSpan - 1 >= at) {
            for (int32_t i = r0; i < std::min(R, r0 + cell->rowSpan); ++i) marks[static_cast<size_t>(i)] = 1;
            cell->colSpan += count;
        }
        r = r0;
    }
    auto insertEmpty = [&](int32_t r) {
        auto& s = row(r)->slots;
        for (int32_t i = 0; i < count; ++i) s.insert(s.begin() + at, nullptr);
    };
    for (int32_t r = 0; r < R;) {
        if (marks[static_cast<size_t>(r)]) {
            insertEmpty(r);
            ++r;
            continue;
        }
        TosGridCell* tc = nullptr;
        if (templateCol >= 0) {
            int32_t r0 = 0, c0 = 0;
            tc = findCoveringCell(r, templateCol, r0, c0);
            if (tc && r0 != r) tc = nullptr;
        }
        TosGridRow* rw = row(r);
        const int32_t span = tc ? std::max(1, std::min(tc->rowSpan, R - r)) : 1;
        for (int32_t i = 0; i < count; ++i) {
            auto c = tc ? copyOf(*tc, r, span, 1) : newCell(rw);
            c->row = rw;
            rw->slots.insert(rw->slots.begin() + at, std::move(c));
        }
        for (int32_t k = r + 1; k < r + span; ++k) insertEmpty(k);
        r += span;
    }
    if (!keepSizes && table)
        for (int32_t i = 0; i < count; ++i) table->refitCol(at + i);
}

void TosGridRows::appendRows(int32_t count, int32_t cols) {
    for (int32_t i = 0; i < count; ++i) {
        if (table) {
            table->appendRowLine();
            table->ensureColLines(cols);
        }
        list.push_back(TosGridRow::createWithCells(cols, this));
    }
    if (table && count > 0) table->boxChanged = 1;
}

void TosGridRows::insertBlankRows(int32_t at, int32_t count, int32_t cols) {
    if (at < 0 || at > rowCount()) return;
    for (int32_t i = 0; i < count; ++i) {
        if (table) {
            table->insertRowLine(at);
            table->ensureColLines(cols);
        }
        list.insert(list.begin() + at, TosGridRow::createWithCells(cols, this));
    }
}

void TosGridRows::deleteRows(int32_t at, int32_t count) {
    if (at < 0 || at >= rowCount()) return;
    count = std::min(count, rowCount() - at);
    if (count <= 0) return;
    const int32_t last = at + count - 1;
    const int32_t C = colCount();
    // Cells that start inside the range and reach below it leave their lower part behind.
    for (int32_t col = C - 1; col >= 0; --col) {
        int32_t r0 = 0, c0 = 0;
        TosGridCell* cell = findCoveringCell(last, col, r0, c0);
        if (!cell) continue;
        if (r0 >= at && r0 + cell->rowSpan - 1 > last) {
            const int32_t below = r0 + cell->rowSpan - 1 - last;
            auto part = copyOf(*cell, last + 1, below, cell->colSpan);
            cell->rowSpan -= below;
            row(last + 1)->slots[static_cast<size_t>(c0)] = std::move(part);
        }
        col = c0;
    }
    // Cells that start above the range and reach into it shrink.
    for (int32_t col = C - 1; col >= 0; --col) {
        int32_t r0 = 0, c0 = 0;
        TosGridCell* cell = findCoveringCell(at, col, r0, c0);
        if (!cell) continue;
        if (r0 < at) {
            if (r0 + cell->rowSpan - 1 > last)
                cell->rowSpan -= count;
            else
                cell->rowSpan = at - r0;
        }
        col = c0;
    }
    if (table)
        for (int32_t i = 0; i < count; ++i) table->removeRowLine(at);
    list.erase(list.begin() + at, list.begin() + at + count);
    if (list.empty() && table) table->colLines->clear();
}

void TosGridRows::deleteCols(int32_t at, int32_t count) {
    const int32_t C = colCount();
    if (at < 0 || at >= C) return;
    count = std::min(count, C - at);
    if (count <= 0) return;
    const int32_t last = at + count - 1;
    const int32_t R = rowCount();
    for (int32_t r = R - 1; r >= 0; --r) {
        int32_t r0 = 0, c0 = 0;
        TosGridCell* cell = findCoveringCell(r, last, r0, c0);
        if (!cell) continue;
        if (c0 >= at && c0 + cell->colSpan - 1 > last) {
            const int32_t right = c0 + cell->colSpan - 1 - last;
            auto part = copyOf(*cell, r0, cell->rowSpan, right);
            cell->colSpan -= right;
            row(r0)->slots[static_cast<size_t>(last + 1)] = std::move(part);
        }
        r = r0;
    }
    for (int32_t r = R - 1; r >= 0; --r) {
        int32_t r0 = 0, c0 = 0;
        TosGridCell* cell = findCoveringCell(r, at, r0, c0);
        if (!cell) continue;
        if (c0 < at) {
            if (c0 + cell->colSpan - 1 > last)
                cell->colSpan -= count;
            else
                cell->colSpan = at - c0;
        }
        r = r0;
    }
    if (at == 0 && count == C) {
        if (table) {
            table->rowLines->clear();
            table->colLines->clear();
        }
        list.clear();
        return;
    }
    if (table)
        for (int32_t i = 0; i < count; ++i) table->removeColLine(at);
    for (auto& rw : list) rw->slots.erase(rw->slots.begin() + at, rw->slots.begin() + at + count);
}

void TosGridRows::deleteEmptyRows() {
    for (int32_t r = rowCount() - 1; r >= 0; --r)
        if (!row(r)->hasStoredCell()) deleteRows(r, 1);
}

void TosGridRows::deleteEmptyCols() {
    if (isEmpty()) return;
    for (int32_t c = colCount() - 1; c >= 0; --c) {
        bool any = false;
        for (auto& rw : list)
            if (rw->slot(c)) {
                any = true;
                break;
            }
        if (!any) deleteCols(c, 1);
    }
}

void TosGridRows::deleteEmptyRowsAndCols() {
    deleteEmptyRows();
    deleteEmptyCols();
}

void TosGridRows::clampMerge(int32_t r, int32_t c, int32_t& h, int32_t& w) const {
    h = std::min(h, rowCount() - r);
    TosGridRow* rw = row(r);
    w = std::min(w, rw ? rw->slotCount() - c : 0);
}

bool TosGridRows::canMerge(int32_t r, int32_t c, int32_t h, int32_t w) const {
    TosGridCell* first = coveringCell(r, c);
    bool other = false;
    for (int32_t i = r; i < r + h; ++i)
        for (int32_t j = c; j < c + w; ++j) {
            int32_t r0 = 0, c0 = 0;
            TosGridCell* cell = findCoveringCell(i, j, r0, c0);
            if (!cell) return false;
            if (r0 < r || c0 < c || r0 + cell->rowSpan > r + h || c0 + cell->colSpan > c + w) return false;
            if (cell != first) other = true;
        }
    return other;
}

bool TosGridRows::merge(int32_t r, int32_t c, int32_t h, int32_t w) {
    if (r < 0 || c < 0) return false;
    clampMerge(r, c, h, w);
    TosGridCell* kept = cellAt(r, c);
    if ((h < 2 && w < 2) || h <= 0 || w <= 0 || !kept || (kept->rowSpan >= h && kept->colSpan >= w)) return false;
    if (!canMerge(r, c, h, w)) return false;
    doMerge(r, c, h, w);
    return true;
}

void TosGridRows::doMerge(int32_t r, int32_t c, int32_t h, int32_t w) {
    TosGridCell* kept = cellAt(r, c);
    for (int32_t i = r; i < r + h; ++i)
        for (int32_t j = c; j < c + w; ++j) {
            TosGridCell* other = row(i)->slot(j);
            if (!other || other == kept) continue;
            if (other->lid >= 0) {
                if (kept->lid < 0) kept->lid = other->lid;
                // The object found no place, or found it in the kept cell: it leaves this cell
                // either way and the table re-stamps the one that stays.
                if (table)
                    if (T2obj* o = table->objByLid(other->lid)) o->tableLid = o->cellRow = o->cellCol = -1;
            }
            row(i)->freeSlot(j);
        }
    kept->rowSpan = h;
    kept->colSpan = w;
}

void TosGridRows::splitRowCols(TosGridCell& cell, int32_t r, int32_t c, int32_t rowSpanOfParts) {
    TosGridRow* rw = row(r);
    for (int32_t j = c + 1; j < c + cell.colSpan && j < rw->slotCount(); ++j) {
        auto part = copyOf(cell, r, rowSpanOfParts, 1);
        rw->slots[static_cast<size_t>(j)] = std::move(part);
    }
    cell.colSpan = 1;
}

void TosGridRows::unmerge(int32_t r, int32_t c, bool splitCols, bool splitRowsToo) {
    TosGridCell* cell = cellAt(r, c);
    if (!cell) return;
    if (splitRowsToo) {
        const int32_t h = cell->rowSpan;
        for (int32_t i = r + 1; i < r + h && i < rowCount(); ++i)
            row(i)->slots[static_cast<size_t>(c)] = copyOf(*cell, i, 1, cell->colSpan);
        cell->rowSpan = 1;
        if (splitCols)
            for (int32_t i = r; i < r + h && i < rowCount(); ++i)
                if (TosGridCell* part = cellAt(i, c)) splitRowCols(*part, i, c, 1);
    } else if (splitCols) {
        splitRowCols(*cell, r, c, cell->rowSpan);
    }
}

void TosGridRows::unmergeIfSpanned(int32_t r, int32_t c, bool splitCols, bool splitRowsToo) {
    TosGridCell* cell = cellAt(r, c);
    if (!cell) return;
    if ((splitCols && cell->colSpan > 1) || (splitRowsToo && cell->rowSpan > 1)) unmerge(r, c, splitCols, splitRowsToo);
}

int32_t TosGridRows::splitCellCols(int32_t r, int32_t c, int32_t n) {
    TosGridCell* cell = cellAt(r, c);
    if (n <= 1 || !cell) return 0;
    const int32_t k = cell->colSpan;
    const double partWidth = table ? (table->colRight(c + k - 1) - table->colLeft(c)) / n : 0.0;
    if (k > 1) unmerge(r, c, true, false);
    if (k < n) {
        int32_t m = n, s = k;
        for (int32_t col = c + k - 1; col >= c && m > 0 && s > 0; --col) {
            const int32_t q = m / s;
            if (q > 1) insertCols(col, q - 1, true, col);
            // In the other row bands one cell covers the old column and the new ones again.
            for (int32_t rr = rowCount() - 1; rr >= 0;) {
                int32_t ar = 0, ac = 0;
                TosGridCell* a = findCoveringCell(rr, col, ar, ac);
                if (!a) {
                    --rr;
                    continue;
                }
                if (ar != r) {
                    int32_t br = 0, bc = 0;
                    if (TosGridCell* b = findCoveringCell(ar, col + q - 1, br, bc))
                        merge(ar, ac, b->rowSpan, bc + b->colSpan - ac);
                }
                rr = ar - 1;
            }
            m -= q;
            s -= 1;
            if (table)
                for (int32_t j = col; j < col + q; ++j) table->setColWidth(j, true, partWidth);
        }
        return n - k;
    }
    if (n < k) {
        int32_t p = c + k - 1, m = n, s = k;
        while (p >= c && m > 0 && s > 0) {
            const int32_t h = s / m;
            p = p - h + 1;
            if (TosGridCell* at = cellAt(r, p)) merge(r, p, at->rowSpan, h);
            s -= h;
            m -= 1;
            p -= 1;
        }
    }
    return 0;
}

int32_t TosGridRows::splitCellRows(int32_t r, int32_t c, int32_t n) {
    TosGridCell* cell = cellAt(r, c);
    if (n <= 1 || !cell) return 0;
    const int32_t k = cell->rowSpan;
    const double partHeight = table ? (table->rowTop(r) - table->rowBottom(r + k - 1)) / n : 0.0;
    if (k > 1) unmerge(r, c, false, true);
    if (k < n) {
        int32_t m = n, s = k;
        for (int32_t rw = r + k - 1; rw >= r && m > 0 && s > 0; --rw) {
            const int32_t q = m / s;
            if (q > 1) insertRows(rw, q - 1, true, rw);
            for (int32_t cc = colCount() - 1; cc >= 0;) {
                int32_t ar = 0, ac = 0;
                TosGridCell* a = findCoveringCell(rw, cc, ar, ac);
                if (!a) {
                    --cc;
                    continue;
                }
                if (ac != c) {
                    int32_t br = 0, bc = 0;
                    if (TosGridCell* b = findCoveringCell(rw + q - 1, ac, br, bc))
                        merge(ar, ac, br + b->rowSpan - ar, b->colSpan);
                }
                cc = ac - 1;
            }
            m -= q;
            s -= 1;
            if (table)
                for (int32_t i = rw; i < rw + q; ++i) table->setRowHeight(i, true, partHeight);
        }
        return n - k;
    }
    if (n < k) {
        int32_t p = r + k - 1, m = n, s = k;
        while (p >= r && m > 0 && s > 0) {
            const int32_t h = s / m;
            p = p - h + 1;
            if (TosGridCell* at = cellAt(p, c)) merge(p, c, h, at->colSpan);
            s -= h;
            m -= 1;
            p -= 1;
        }
    }
    return 0;
}

int32_t TosGridRows::splitCols(int32_t r, int32_t c, int32_t n, int32_t rows, int32_t cols) {
    int32_t total = 0;
    for (int32_t col = c + cols - 1; col >= c; --col) {
        int32_t added = 0;
        for (int32_t rr = r; rr < r + rows; ++rr) {
            TosGridCell* cell = cellAt(rr, col);
            if (!cell) continue;
            if (added > 0) {
                int32_t stored = 0;
                for (int32_t j = col + 1; j <= col + added; ++j)
                    if (row(rr)->slot(j)) ++stored;
                if (stored > 0) merge(rr, col, cell->rowSpan, cell->colSpan + stored);
            }
            added += splitCellCols(rr, col, n);
        }
        total += added;
    }
    return total;
}

int32_t TosGridRows::splitRows(int32_t r, int32_t c, int32_t n, int32_t rows, int32_t cols) {
    int32_t total = 0;
    for (int32_t rr = r + rows - 1; rr >= r; --rr) {
        int32_t added = 0;
        for (int32_t col = c; col < c + cols; ++col) {
            TosGridCell* cell = cellAt(rr, col);
            if (!cell) continue;
            if (added > 0) {
                int32_t stored = 0;
                for (int32_t i = rr + 1; i <= rr + added; ++i)
                    if (row(i) && row(i)->slot(col)) ++stored;
                if (stored > 0) merge(rr, col, cell->rowSpan + stored, cell->colSpan);
            }
            added += splitCellRows(rr, col, n);
        }
        total += added;
    }
    return total;
}

// ---- TosGridRows: persistence and copy -------------------------------------------------------------

void TosGridRows::read(TvxFile& f) {
    int32_t R = 0, C = 0;
    f.readFields(R, C);
    const int64_t left = f.size() - f.position();
    // Each row record has at least its reserved byte, and the slots must be justified by the
    // bytes that describe them; anything else is a damaged record, refused before allocating.
    if (R < 0 || C < 0 || R > left ||
        static_cast<int64_t>(R) * C > std::max(slotsAlwaysAllowed, slotsPerByte * left))
        throw TvxException(streamDamagedText);
    list.clear();
    if (R == 0) return;
    // The grid is read slot by slot: a slot that no span read before covers reads its record and
    // its cell merges over its spans. covered marks the slots of merged blocks.
    std::vector<uint8_t> covered(static_cast<size_t>(R) * static_cast<size_t>(C), 0);
    auto at = [&](int32_t r, int32_t c) -> uint8_t& {
        return covered[static_cast<size_t>(r) * static_cast<size_t>(C) + static_cast<size_t>(c)];
    };
    for (int32_t r = 0; r < R; ++r) {
        auto rw = std::make_unique<TosGridRow>(this);
        rw->slots.resize(static_cast<size_t>(C));
        list.push_back(std::move(rw));
    }
    for (int32_t r = 0; r < R; ++r) {
        TosGridRow* rw = row(r);
        requireBytes(f, 1);
        uint8_t reserved = 0;
        f.readByte(reserved);
        for (int32_t c = 0; c < C; ++c) {
            if (at(r, c)) continue;
            requireBytes(f, minCellRecordBytes);
            auto cell = newCell(rw);
            cell->read(f);
            int32_t h = cell->rowSpan, w = cell->colSpan;
            cell->rowSpan = cell->colSpan = 1;
            // Spans that would leave the grid are clipped; a block over slots that an earlier
            // block covers is refused, as a merge of such a block is.
            h = std::min(h, R - r);
            w = std::min(w, C - c);
            bool ok = !((h < 2 && w < 2) || h <= 0 || w <= 0);
            for (int32_t i = r; ok && i < r + h; ++i)
                for (int32_t j = c; ok && j < c + w; ++j)
                    if (at(i, j)) ok = false;
            if (ok) {
                cell->rowSpan = h;
                cell->colSpan = w;
                for (int32_t i = r; i < r + h; ++i)
                    for (int32_t j = c; j < c + w; ++j) at(i, j) = 1;
            }
            rw->slots[static_cast<size_t>(c)] = std::move(cell);
        }
    }
}

void TosGridRows::write(TvxFile& f) const {
    f.writeInt32(rowCount());
    f.writeInt32(colCount());
    for (int32_t r = 0; r < rowCount(); ++r) row(r)->write(f, r);
}

void TosGridRows::copyTo(TosGridRows& other) const {
    other.list.clear();
    for (const auto& rw : list) other.list.push_back(rw->clone(&other));
}

}  // namespace trevix
