// The table's menu commands: inserting, deleting, splitting and merging rows, columns and cells,
// selecting whole rows or columns, copying the selected range, pasting copied cells and emptying
// cells. Each command that changes the doc opens its history step, with the caption the menu
// shows, before it changes anything.
#include <string>
#include <vector>

#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix {

namespace {

const char* gridCommandCaption(int32_t id) {
    switch (id) {
        case 188: return "Insert Rows above";
        case 189: return "Insert Rows below";
        case 190: return "Insert Columns left";
        case 191: return "Insert Columns right";
        case 192: return "Delete selected Rows";
        case 193: return "Delete selected Columns";
        case 194: return "Split Cell into two Rows";
        case 195: return "Split Cell into two Columns";
        case 196: return "Merge selected Cells";
        case 316: return "Copy selected Cells, leave empty";
        case 593: return "Insert New Item";
        case 318: return "Empty selected Cells";
        default: return nullptr;
    }
}

}  // namespace

TgridDialogs& gridDialogs() {
    static TgridDialogs dialogs;
    return dialogs;
}

void TosGrid::visualPropsCmd() { runTableCommand(334); }

bool TosGrid::runDialogCommand(int32_t id) {
    TgridDialogs& d = gridDialogs();
    if (readOnly()) {
        showNoteState();
        return true;
    }
    if (id == 334) {
        if (!d.tableProps) return true;
        setMode(gridMode::tableProps);
        newHistoryStep(typeCaption() + "/Visual Properties");
        d.tableProps(*this);
        if (foc()) changed();
        showNoteState();
        return true;
    }
    TosGridCell* c = selectedCell();
    if (!c) return true;
    std::function<void(TosGrid&, TosGridCell&)> dialog;
    std::string caption;
    switch (id) {
        case 335:
            caption = "Cell Properties";
            dialog = d.cellProps;
            if (!dialog && objectUi().cellPropertiesDialog)
                dialog = [](TosGrid& t, TosGridCell& cell) { objectUi().cellPropertiesDialog(t, cell); };
            break;
        case 436:
            caption = "Selected Cells / Back";
            dialog = d.cellBack;
            break;
        case 437:
            caption = "Selected Cells / Objects";
            dialog = d.cellObjects;
            break;
        default:
            caption = "Selected Cells / Border";
            dialog = d.cellBorder;
            break;
    }
    if (!dialog) return true;
    newHistoryStep(typeCaption() + "/" + caption);
    dialog(*this, *c);
    invalidateView();
    enterCellMode(true);
    return true;
}

bool TosGrid::runMakerCommand(int32_t id) {
    const bool kest = id >= 701 && id <= 706;
    const auto& maker = kest ? treeKinds().kest : treeKinds().chart;
    if (readOnly()) {
        showNoteState();
        return true;
    }
    if (!maker || !isEmptySingleSelection()) return true;
    int32_t r0 = 0, c0 = 0, n = 0, m = 0;
    selectedRange(r0, c0, n, m);
    newHistoryStep(kest ? "Insert New Kest" : "Insert New Chart");
    if (kest) newKestInCell(static_cast<uint8_t>(id - 701), r0, c0, true);
    else newChartInCell(static_cast<uint8_t>(id - 840), r0, c0, true);
    invalidateView();
    return true;
}

T2obj* TosGrid::newMadeInCell(std::unique_ptr<T2obj> made, int32_t row, int32_t col, bool takeFocus) {
    if (T2obj* held = cellObj(row, col)) return held;
    TCSystem* cs = foc();
    if (!made || !cs) return nullptr;
    T2obj* o = made.release();
    cs->addObject(o);
    o->putIntoCell(this, row, col);
    if (takeFocus) handOver(*o, false);
    return o;
}

T2obj* TosGrid::newKestInCell(uint8_t layout, int32_t row, int32_t col, bool takeFocus) {
    if (T2obj* held = cellObj(row, col)) return held;
    const auto& maker = treeKinds().kest;
    return maker ? newMadeInCell(maker(layout), row, col, takeFocus) : nullptr;
}

T2obj* TosGrid::newChartInCell(uint8_t kind, int32_t row, int32_t col, bool takeFocus) {
    if (T2obj* held = cellObj(row, col)) return held;
    const auto& maker = treeKinds().chart;
    return maker ? newMadeInCell(maker(kind), row, col, takeFocus) : nullptr;
}

int32_t TosGrid::askCount(const std::string& caption) {
    const auto& choose = objectUi().chooseInteger;
    const int32_t n = choose ? choose(caption, 1, 10, 1) : 1;
    return n < 1 ? 1 : n > 10 ? 10 : n;
}

void TosGrid::doMenuCmd() {
    if (!runTableCommand(commandId())) doCommonCmd();
}

bool TosGrid::copyRangeToClipboard() {
    // A range that a merged cell crosses has no table of its own to copy.
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb || !hasSelection() || !isRangeRectangular()) return false;
    cb->beginPut();
    copying = 1;
    putSubsToClipboard(0);
    copying = 0;
    cb->kind = 1;
    offerClipboardFormats();
    cb->endPut();
    return true;
}

void TosGrid::deleteSelectedCellObjects() {
    std::vector<T2obj*> held;
    for (TosGridCell* c : cellList(true))
        if (T2obj* o = c->contentObj()) held.push_back(o);
    for (T2obj* o : held) o->deleteSelected();
}

bool TosGrid::cellsFitAt(const TosGrid& clip, int32_t r0, int32_t c0) const {
    // Every copied cell lands, at its offset from the target, on an empty stored cell of the
    // same spans.
    for (int32_t i = 0; i < clip.rowCount(); ++i)
        for (int32_t j = 0; j < clip.colCount(); ++j) {
            const TosGridRow* from = clip.rows->row(i);
            const TosGridCell* src = from ? from->slot(j) : nullptr;
            if (!src) continue;
            const TosGridRow* to = rows->row(r0 + i);
            const TosGridCell* dst = to ? to->slot(c0 + j) : nullptr;
            if (!dst || dst->rowSpan != src->rowSpan || dst->colSpan != src->colSpan || dst->lid >= 0) return false;
        }
    return true;
}

bool TosGrid::canPasteInto(int32_t row, int32_t col) {
    int32_t r0 = 0, c0 = 0;
    TosGridCell* target = findCoveringCell(row, col, r0, c0);
    if (!target || target->lid >= 0 || isMultiSelection()) return false;
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb) return false;
    // Another program's content: whatever a general paste can read.
    if (!cb->checkOwner()) return cb->choosePasteFormat(1);
    switch (cb->kind) {
        case 1: {
            const auto* clip = dynamic_cast<const TosGrid*>(cb->firstObj());
            return clip && cellsFitAt(*clip, r0, c0);
        }
        case 3: {
            const auto* first = dynamic_cast<const T2obj*>(cb->firstObj());
            return first && first->canBeCellContent();
        }
        case 4: case 5: case 6: case 7: case 10: case 12: case 13: return true;
        default: return false;
    }
}

bool TosGrid::pasteIntoCell(int32_t row, int32_t col) {
    TCSystem* cs = foc();
    if (!cs || readOnly() || !canPasteInto(row, col)) {
        showNoteState();
        return false;
    }
    int32_t r0 = 0, c0 = 0;
    TosGridCell* target = findCoveringCell(row, col, r0, c0);
    TvxCB* cb = vx->clipboard.get();
    const bool cells = cb->checkOwner() && cb->kind == 1;
    const std::string caption = "Paste Cells";
    if (vx->history) vx->history->newAddTimeJump(caption);
    Tobjs added;
    if (cells) {
        // The clipboard's table comes into the doc with the objects of its cells; its cells hand
        // their objects, alignment and fit to the cells they land on, and the emptied table goes.
        std::unique_ptr<Tobjs> list = cs->pasteClipboardObjects();
        TosGrid* pasted = nullptr;
        for (int32_t k = 0; k < list->count() && !pasted; ++k) pasted = dynamic_cast<TosGrid*>(list->getItem(k));
        if (!pasted) return false;
        for (int32_t i = 0; i < pasted->rowCount(); ++i)
            for (int32_t j = 0; j < pasted->colCount(); ++j) {
                TosGridCell* src = pasted->rows->row(i)->slot(j);
                if (!src) continue;
                TosGridCell* dst = rows->row(r0 + i)->slot(c0 + j);
                dst->alignment = src->alignment;
                dst->autoLayout = src->autoLayout;
                T2obj* o = src->contentObj();
                src->lid = -1;
                if (!o) continue;
                o->tableLid = o->cellRow = o->cellCol = -1;
                o->putIntoCell(this, r0 + i, c0 + j);
                added.add(o);
            }
        structureChanged();
        pasted->deleteSelected();
    } else {
        // Any other content: what the paste makes of it; its first object goes into the cell when
        // it can live there. Everything the paste added belongs to the step.
        std::unique_ptr<Tobjs> list = cb->checkOwner() ? cs->pasteClipboardObjects() : cs->importClipboard();
        T2obj* first = nullptr;
        for (int32_t k = 0; k < list->count(); ++k)
            if (auto* o = dynamic_cast<T2obj*>(list->getItem(k)); o && !o->hasHolder()) {
                if (!first) first = o;
                added.add(o);
            }
        if (first && first->canJoinCell(this, target)) first->putIntoCell(this, r0, c0);
        structureChanged();
    }
    if (vx->history && added.count() > 0) vx->history->historyAddListToStep(added, caption);
    invalidateView();
    return true;
}

bool TosGrid::selectedCellHoldsObject() const {
    for (TosGridCell* c : cellList(true))
        if (c->contentObj()) return true;
    return false;
}

void TosGrid::applyLineBreakToSelected(double width) {
    for (TosGridCell* c : cellList(true)) {
        T2obj* o = c->contentObj();
        auto* q = o ? dynamic_cast<TvxQ*>(o->u_get_Q()) : nullptr;
        if (!q || q->mode != 1 || !q->richText) continue;
        q->richText->setWrapWidth(static_cast<float>(width));
        q->invalidateText(true);
        o->changed();
    }
    structureChanged();
    invalidateView();
}

T2obj* TosGrid::makeItemInCell(int32_t row, int32_t col, const std::u16string& text) {
    TCSystem* cs = foc();
    if (!cs) return nullptr;
    std::unique_ptr<Tbitem> made = text.empty() ? Tbitem::createRichText() : Tbitem::createWithWideText(text, nullptr, false);
    made->layout = 2;
    Tbitem* item = made.release();
    cs->addObject(item);
    const TosGridCell* c = cell(row, col);
    const TfillStyle* f = c ? c->fill() : nullptr;
    if (f && f->kind == fkColor) item->setBackgroundColor(f->color);
    item->resolveStyle();
    item->putIntoCell(this, row, col);
    return item;
}

T2obj* TosGrid::newItemInCell(int32_t row, int32_t col, bool startEditing) {
    if (T2obj* held = cellObj(row, col)) return held;
    T2obj* item = makeItemInCell(row, col, {});
    if (!item || !startEditing) return item;
    // The new item takes the signal and its text is edited at once, so typing goes into it.
    TSL* s = signal;
    handOver(*item, false);
    if (s) item->editQ(*s, false, false);
    return item;
}

bool TosGrid::runTableCommand(int32_t id) {
    if (id == 334 || id == 335 || (id >= 436 && id <= 438)) return runDialogCommand(id);
    if ((id >= 701 && id <= 706) || (id >= 840 && id <= 848)) return runMakerCommand(id);
    const bool known = (id >= 188 && id <= 198) || (id >= 316 && id <= 318) || id == 593 || id == 642 || id == 760;
    if (!known) return false;
    // Copying leaves the doc as it is, so a read-only table copies too.
    if (id == 317) {
        copyRangeToClipboard();
        if (mode != gridMode::cellMode) enterCellMode(true);
        return true;
    }
    if (id == 760) {
        TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
        if (!cb || cb->content() != 24) return true;
        if (readOnly()) {
            showNoteState();
            return true;
        }
        newHistoryStep("Paste Linebreaking-Mode");
        applyLineBreakToSelected(cb->lineBreakWidth);
        enterCellMode(true);
        return true;
    }
    if (id == 642) {
        if (pasteIntoCell(hoverRow, hoverCol))
            if (T2obj* o = cellObj(hoverRow, hoverCol)) handOver(*o, false);
        return true;
    }
    if (readOnly()) {
        showNoteState();
        return true;
    }
    int32_t r0 = 0, c0 = 0, n = 0, m = 0;
    const bool ranged = selectedRange(r0, c0, n, m);
    if (id == 197 || id == 198) {
        if (!ranged) return true;
        if (id == 197) selectRowRange(r0, n);
        else selectColRange(c0, m);
        enterCellMode(false);
        return true;
    }
    // Rows below on a table without rows make rows of two columns.
    const bool emptyBelow = id == 189 && rows->rowCount() == 0;
    if (!ranged && !emptyBelow) return true;
    if (id == 316 && !isRangeRectangular()) return true;
    if (id == 593 && !isEmptySingleSelection()) return true;
    const std::string caption = gridCommandCaption(id);
    newHistoryStep(caption);
    switch (id) {
        case 188:
        case 189:
        case 190:
        case 191: {
            const int32_t count = askCount(caption);
            if (emptyBelow) rows->appendRows(count, 2);
            else if (id == 188) rows->insertRows(r0, count, false, r0);
            else if (id == 189) rows->insertRows(r0 + n, count, false, r0 + n - 1);
            else if (id == 190) rows->insertCols(c0, count, false, c0);
            else rows->insertCols(c0 + m, count, false, c0 + m - 1);
            structureChanged();
            break;
        }
        case 192:
        case 193: {
            // Objects of cells that reach beyond the deleted lines stay on the canvas; the
            // others go with their cells.
            const bool byRows = id == 192;
            std::vector<T2obj*> doomed, freed;
            for (TosGridCell* c : cellList(false)) {
                T2obj* o = c->contentObj();
                if (!o) continue;
                const bool inside = byRows ? c->rowIndex >= r0 && c->rowIndex < r0 + n
                                           : c->colIndex >= c0 && c->colIndex < c0 + m;
                if (!inside) continue;
                const bool reaches = byRows ? c->lastRow() >= r0 + n : c->lastCol() >= c0 + m;
                (reaches ? freed : doomed).push_back(o);
            }
            for (T2obj* o : freed) o->leaveCell();
            for (T2obj* o : doomed) o->deleteSelected();
            if (byRows) rows->deleteRows(r0, n);
            else rows->deleteCols(c0, m);
            structureChanged();
            clearSelection();
            checkCaptionMode();
            break;
        }
        case 194:
        case 195: {
            const bool intoRows = id == 194;
            const int32_t k = intoRows ? rows->splitRows(r0, c0, 2, n, m) : rows->splitCols(r0, c0, 2, n, m);
            structureChanged();
            if (intoRows) setSelection(r0, c0, n + k - 1, m - 1);
            else setSelection(r0, c0, n - 1, m + k - 1);
            break;
        }
        case 196:
            rows->merge(r0, c0, n, m);
            structureChanged();
            setSelection(r0, c0, 0, 0);
            break;
        case 316:
            if (copyRangeToClipboard()) deleteSelectedCellObjects();
            break;
        case 318: deleteSelectedCellObjects(); break;
        case 593: newItemInCell(r0, c0, true); break;
        default: break;
    }
    invalidateView();
    if (id == 192 || id == 193 || id == 316 || id == 318) showNoteState();
    else if (id != 593) enterCellMode(true);
    return true;
}

}  // namespace trevix
