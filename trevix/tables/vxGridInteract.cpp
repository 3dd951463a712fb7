// The table under the pointer and the keyboard: its hit test, hovering with the row and column
// cursors, pressing and dragging over cells, dragging rows, columns and grid lines, the cell mode
// with its keys, and the marks that show these states on the view.
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"

namespace trevix {

namespace {

constexpr int32_t gridHitCaptionText = 95;
constexpr int32_t gridHitSubArea = 96;
constexpr int32_t gridHitLinkBand = 520;
constexpr int32_t gridHitSymbol = 122;
constexpr int32_t gridSignalTexture = 331;
constexpr int32_t gridHitTick = 236;
constexpr int32_t gridHitKnob = 119;
constexpr int32_t gridHitMarker = 424;
constexpr Tcolor32 gridGuideGreen = 0xFF008000;
constexpr Tcolor32 gridTargetBlue = 0xFF0000FF;

bool gridRectHolds(const TcoRect& r, double x, double y) {
    return r.valid && x >= r.left && x <= r.right && y <= r.top && y >= r.bottom;
}

TvxCanvas* gridMarkCanvas() { return dynamic_cast<TvxCanvas*>(vxCurrentCanvas()); }

}  // namespace

// ---- hit test ---------------------------------------------------------------------------------

TcoRect TosGrid::captionRect() const {
    if (!hasCaption()) return TcoRect{};
    const TcoRect t = tableRect();
    if (!t.valid) return TcoRect{left, top, left + width, top - height, true};
    if (t.top < top) return TcoRect{left, top, std::max(left + width, t.right), t.top, true};
    if (t.left > left) return TcoRect{left, top, t.left, top - height, true};
    return TcoRect{};
}

bool TosGrid::hitGrid(TSL& s, double x, double y) {
    hoverCell = nullptr;
    hoverRowLine = hoverColLine = -1;
    if (rows->isEmpty()) return false;
    const double tol = TvxSysBase::stdLen3;
    if (std::fabs(x - gridLeft) < tol && rowAt(y) >= 0) {
        hoverRow = rowAt(y);
        hoverCol = -1;
        s.hitCode = gridHit::rowHandle;
        return true;
    }
    if (std::fabs(y - gridTop) < tol && colAt(x) >= 0) {
        hoverCol = colAt(x);
        hoverRow = -1;
        s.hitCode = gridHit::colHandle;
        return true;
    }
    const int32_t r = rowAt(y), c = colAt(x);
    if (r < 0 || c < 0) return false;
    int32_t r0 = r, c0 = c;
    hoverCell = findCoveringCell(r, c, r0, c0);
    hoverRow = r0;
    hoverCol = c0;
    if (!hoverCell) return false;
    s.hitCode = hoverCell->lid >= 0 ? gridHit::objectCell : gridHit::emptyCell;
    const int32_t lastR = r0 + hoverCell->rowSpan - 1, lastC = c0 + hoverCell->colSpan - 1;
    if (x < colLeft(c0) + tol) {
        if (c0 - 1 >= 0) {
            hoverColLine = c0 - 1;
            s.hitCode = gridHit::colLine;
        }
    } else if (x > colRight(lastC) - tol) {
        hoverColLine = lastC;
        s.hitCode = gridHit::colLine;
    } else if (y > rowTop(r0) - tol) {
        if (r0 - 1 >= 0) {
            hoverRowLine = r0 - 1;
            s.hitCode = gridHit::rowLine;
        }
    } else if (y < rowBottom(lastR) + tol) {
        hoverRowLine = lastR;
        s.hitCode = gridHit::rowLine;
    }
    return true;
}

bool TosGrid::hitGridParts(TSL& s, double x, double y) {
    auto boxHit = [&](TboxPart* part) {
        if (!part) return false;
        const TcoRect r = part->boundsRect();
        return gridRectHolds(r, x, y);
    };
    if (const int32_t code = tickOrSymbolHit(x, y)) {
        s.hitCode = code;
        return true;
    }
    if (hitHandleArea(s)) return true;
    if (boxHit(markerBox())) {
        s.hitCode = gridHitMarker;
        return true;
    }
    if (hasCaption() && qVisible()) {
        const TcoP keep = s.local;
        s.local = TcoP{x, y};
        const bool hit = hitQ(s);
        s.local = keep;
        if (hit) {
            if (s.hitCode == s.noHit) s.hitCode = gridHitCaptionText;
            return true;
        }
    }
    if (hitGrid(s, x, y)) return true;
    if (gridRectHolds(captionRect(), x, y)) {
        s.hitCode = gridHit::caption;
        return true;
    }
    if (isExpanded() && y < tableRect().bottom) {
        s.hitCode = gridHitSubArea;
        return true;
    }
    return false;
}

bool TosGrid::hitTest(TSL& s) {
    s.hitObject = this;
    const double x = s.world.x, y = s.world.y;
    // The knob of a tree that shows its sub-items folded (or may fold them), beside or inside
    // the table.
    {
        const TcoP keep = s.local;
        s.local = TcoP{x, y};
        const bool knob = hitExpandKnob(s);
        s.local = keep;
        if (knob) return true;
    }
    if ((markSet().test(7) || (signalFromConnecting(s) && !inTree())) && hitConnectionPoint(s)) return true;
    if (gridRectHolds(boundsRect(), x, y)) {
        if (hitGridParts(s, x, y)) return true;
    } else if (inTree() && !signalFromConnecting(s)) {
        // Right of a tree item's table, level with it, its row still counts.
        const T2obj* root = treeRoot();
        const double limit = (root ? root->right() : right()) - TvxSysBase::stdLen7;
        if (x > right() && y <= top && y >= bottom() && x < limit && hitGridParts(s, right() - 1, y)) return true;
    }
    s.hitObject = nullptr;
    return false;
}

// ---- the signal by mode -------------------------------------------------------------------------

void TosGrid::u_actOnSignal(TSL& s) {
    signal = &s;
    if (mode <= 61) return;
    switch (mode) {
        case modeIdle:
            if (captionCellRequest()) return;
            return onHover();
        case modePopupCommand: return doMenuCmd();
        case 93: return onMoveSignal();
        case 94:
        case 105:
        case 106:
        case 107: return onModes94to107();
        case 99: return onMode99();
        case 100: return onMode100();
        case 101: return onMode101();
        case 102: return onMode102();
        case 103:
        case 104: return onModes103to104();
        case 285: return onMode285();
        case 287: return onMode287();
        case 288: return onMode288();
        case 300:
        case 301: return onModes300to301();
        case 303: return onMode303();
        case 420: return onMode420();
        case 421:
        case 422: return onModes421to422();
        case modeTextLinkHover:
        case modeTextLinkMarked:
        case modeTextLinkPopup: return onModes427to429(*this);
        case 680: return onMode680();
        case 681: return onMode681();
        default: break;
    }
    if ((mode >= 174 && mode <= 186) || (mode >= 310 && mode <= 312)) return onGridMode();
    if (mode == 340 || mode == 460 || mode == 461 || mode == 474 || (mode >= 530 && mode <= 538)) onTreeModeSignal();
}

void TosGrid::setHoverCursor(TSL& s) {
    switch (s.hitCode) {
        case gridHit::rowHandle: setCursor(rowCount() >= 2 ? gridCursorRow : 0); break;
        case gridHit::colHandle: setCursor(colCount() >= 2 ? gridCursorCol : 0); break;
        case gridHit::rowLine: setCursor(-15); break;
        case gridHit::colLine: setCursor(-14); break;
        default: setCursor(0); break;
    }
}

void TosGrid::onHover() {
    if (!signal) return;
    TSL& s = *signal;
    if (s.kind == 8) return changeSymbol();
    if (s.kind == 12) return changeTick();
    if (s.kind == TSL::kindBackground || s.kind == gridSignalTexture) return styleSignal();
    if (s.hitObject != this || s.pointerAction == TSL::paNone) return handleIdleSignal();
    const uint8_t a = s.pointerAction;
    const bool move = a == TSL::paMove, left = a == TSL::paLeftDown, rightPress = a == TSL::paRightDown;
    switch (s.hitCode) {
        case gridHitCaptionText:
            if (takeLinkRunPointer(*this)) return;
            if (move) return setCursor(0);
            if (left) {
                clearSelection();
                return enterMode105();
            }
            if (rightPress) {
                if (mode != 106) selectQ();
                return showMenu();
            }
            return;
        case gridHitSubArea:
        case gridHit::emptyCell:
        case gridHit::objectCell:
            if (move) return setCursor(0);
            if (s.hitCode == gridHitSubArea) return handleIdleSignal();
            if (left) return cellPress();
            if (rightPress) return cellRightClick();
            return;
        case gridHit::caption:
            if (move) return setCursor(0);
            if (left) {
                if (qVisible()) {
                    clearSelection();
                    return enterMode105();
                }
                return wholeTablePress();
            }
            if (rightPress) {
                if (qVisible()) {
                    if (mode != 106) selectQ();
                } else if (mode != gridMode::wholeState) {
                    enterWholeState();
                }
                return showMenu();
            }
            return;
        case gridHit::rowHandle:
        case gridHit::colHandle: {
            if (move) return setHoverCursor(s);
            const bool rowsWay = s.hitCode == gridHit::rowHandle;
            if (left) {
                if ((rowsWay ? rowCount() : colCount()) < 2) return wholeTablePress();
                return lineBandDragStart(rowsWay);
            }
            if (rightPress) return cellRightClick();
            return;
        }
        case gridHit::rowLine:
        case gridHit::colLine:
            if (move) return setHoverCursor(s);
            if (left) return gridLineDragStart(s.hitCode == gridHit::rowLine);
            if (rightPress) return cellRightClick();
            return;
        case gridHitKnob:
            if (left) toggleExpanded();
            return;
        case gridHitMarker:
            if (left) return pressMarker();
            if (rightPress) {
                if (mode == modeIdle) {
                    showNoteState();
                    refreshView();
                }
                return showMenu();
            }
            return;
        case gridHitSymbol:
        case gridHitTick:
            // The symbol or the tick is selected by a press, to be coloured or deleted.
            if (move) return setCursor(0);
            if (left) return s.hitCode == gridHitSymbol ? pressSymbol() : pressTick();
            if (rightPress) return showMenu();
            return;
        case gridHitLinkBand:
            if (move) return hoverLinkedObject();
            return handleIdleSignal();
        default:
            if (a == 7) showNoteState();
            return handleIdleSignal();
    }
}

void TosGrid::styleSignal() {
    if (!signal || readOnly()) return;
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    if (!hasSelection())
        if (TosGridCell* cc = captionCell()) selectCell(cc);
    if (signal->kind == TSL::kindBackground) applyColorToSelected(signal->color);
    if (signal->kind == gridSignalTexture) applyTextureToSelected(signal->text, 1);
    if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
}

// ---- presses --------------------------------------------------------------------------------------

void TosGrid::cellPress() {
    selectCell(hoverCell);
    resetMarks();
    setMark(18, false);
    setMode(gridMode::cellPressed);
}

void TosGrid::cellRightClick() {
    // A row or column handle stands for the first cell of its row or column.
    if (!hoverCell && (hoverRow >= 0 || hoverCol >= 0)) {
        int32_t r0 = 0, c0 = 0;
        hoverCell = findCoveringCell(std::max(hoverRow, 0), std::max(hoverCol, 0), r0, c0);
    }
    if (!hoverCell) return;
    if (!(isSingleSelection() && selectedCell() == hoverCell) || hoverCell->lid >= 0) {
        selectCell(hoverCell);
        enterCellMode(true);
        refreshView();
    }
    T2obj* held = hoverCell->contentObj();
    if (held && signal && signal->hitObject == held) return held->showMenu();
    showCellPopup();
}

std::function<void(TosGrid&, int32_t)>& TosGrid::popupOpener() {
    static std::function<void(TosGrid&, int32_t)> opener;
    return opener;
}

void TosGrid::showCellPopup() { openGridPopup(isCaptionCellSelected() && !isMultiSelection() ? 1 : 0); }

void TosGrid::showObjectPopup(int32_t hitCode) {
    if (signal) signal->hitCode = hitCode;
    openGridPopup(2);
}

void TosGrid::openGridPopup(int32_t kind) {
    setMode(modePopupCommand);
    if (const auto& open = popupOpener()) open(*this, kind);
    if (signal) {
        signal->pointerAction = TSL::paNone;
        signal->keyCode = TSL::noKey;
        signal->keyEvent = 0;
    }
}

void TosGrid::showMenu() { showObjectPopup(gridHit::caption); }

void TosGrid::wholeTablePress() {
    clearSelection();
    resetMarks();
    setMark(35, true);
    setMode(gridMode::wholePressed);
}

void TosGrid::enterWholeState() {
    resetMarks();
    setMark(35, true);
    note_show();
    setMode(gridMode::wholeState);
}

void TosGrid::showNoteState() {
    T2obj::showNoteState();
    if (hasCaption() && qVisible()) {
        clearSelection();
        resetMarks();
        setMark(4, true);
        setMode(106);
    } else if (hasCaption()) {
        enterWholeState();
    } else {
        enterCaptionlessState();
    }
}

void TosGrid::enterCaptionlessState() {
    resetMarks();
    setMark(35, true);
    if (!hasSelection())
        if (TosGridCell* cc = captionCell()) selectCell(cc);
    note_show();
    setMode(gridMode::captionlessState);
}

void TosGrid::lineBandDragStart(bool rowsWay) {
    if (readOnly()) return;
    clearSelection();
    resetMarks();
    if (rowsWay) {
        setCursor(gridCursorRow);
        movingRow = hoverRow;
        setMode(gridMode::rowPressed);
    } else {
        setCursor(gridCursorCol);
        movingCol = hoverCol;
        setMode(gridMode::colPressed);
    }
}

void TosGrid::gridLineDragStart(bool rowsWay) {
    if (readOnly() || !signal) return;
    const bool selectionShown = markSet().test(18);
    if (rowsWay) {
        setMark(14, false);
        setCursor(-15);
        draggedRowLine = hoverRowLine;
        guideAt = signal->world.y;
        setMode(gridMode::rowLinePressed);
    } else {
        setMark(15, false);
        setCursor(-14);
        draggedColLine = hoverColLine;
        guideAt = signal->world.x;
        setMode(gridMode::colLinePressed);
    }
    if (selectionShown) setMark(18, true);
}

// ---- cell mode ------------------------------------------------------------------------------------

void TosGrid::enterCellMode(bool flag) {
    resetMarks();
    setMark(18, false);
    setMode(gridMode::cellMode);
    if (isFilledSingleSelection()) {
        return handOver(*selectedCell()->contentObj(), false);
    }
    if (flag && isCaptionCellSelected() && isSingleSelection()) enterCaptionlessState();
}

bool TosGrid::captionCellRequest() {
    TosGridCell* cc = captionCell();
    if (!cc || !signal) return false;
    TSL& s = *signal;
    const int16_t key = s.keyCode;
    T2obj* held = cc->contentObj();
    // Symbol, tick and colour go to the caption cell's object; an empty caption cell leaves
    // them to the table.
    if (held && s.keyEvent == 0 && (s.kind == 8 || s.kind == 12 || s.kind == TSL::kindBackground)) {
        handOver(*held, true);
        return true;
    }
    if (s.keyEvent == 0) return false;
    auto intoCell = [&] {
        selectCell(cc);
        enterCellMode(false);
    };
    if (key == 93 && s.isKeyDown()) {
        if (held) {
            handOver(*held, true);
            return true;
        }
        intoCell();
        hoverCell = cc;
        s.setPoint(left, top);
        showCellPopup();
        return true;
    }
    const bool insert = key == 45 && s.isKeyDown();
    // Style content on the clipboard goes onto the table itself.
    const uint8_t content = vx && vx->clipboard ? vx->clipboard->content() : 0;
    const bool paste = key == 86 && s.isKeyUp() && content != 23 && content != 24;
    if (insert || paste) {
        if (held || readOnly()) return false;
        intoCell();
        if (insert) {
            runTableCommand(593);
        } else {
            hoverRow = 0;
            hoverCol = 0;
            runTableCommand(642);
        }
        return true;
    }
    const bool onward = s.isKeyDown() && ((key == 39 && neighbourCell(0, 0, 1)) || (key == 40 && neighbourCell(0, 0, 3)));
    if (!onward) return false;
    if (held) {
        handOver(*held, true);
        return true;
    }
    intoCell();
    extendSelectionByKey(key);
    return true;
}

void TosGrid::handOver(T2obj& o, bool act) {
    TSL* s = signal;
    // The object of the one selected cell takes over with its cell still the table's current
    // cell, which the object's owner commands and keys act on.
    TosGridCell* own = isSingleSelection() ? selectedCell() : nullptr;
    const bool keepCell = own && own->contentObj() == &o;
    const int32_t row = anchorRow, col = anchorCol;
    toIdle();
    if (keepCell) {
        anchorRow = row;
        anchorCol = col;
    }
    if (!s) return;
    o.takeFocus(*s);
    if (act) o.u_actOnSignal(*s);
}

void TosGrid::onCellMode() {
    TSL& s = *signal;
    const int16_t key = s.keyCode;
    const bool captionSelected = isCaptionCellSelected();
    if (key == 45 && s.isKeyDown() && isEmptySingleSelection()) {
        runTableCommand(593);
        return;
    }
    // A character typed into the selected empty cell starts a new item there that takes it.
    const bool typed = key == TSL::noKey && s.isKeyDown() && s.char1 >= 32 && s.char1 != 127;
    if (typed && isEmptySingleSelection() && !readOnly()) {
        int32_t r = 0, c = 0;
        slotOf(selectedCell(), r, c);
        const int16_t first = s.char1, second = s.char2;
        runTableCommand(593);
        // The new item's text editor now takes the signals: the character goes to it as it came.
        auto* editor = dynamic_cast<Tdim*>(s.target);
        if (!cellObj(r, c) || !editor || editor == this) return;
        s.keyCode = TSL::noKey;
        s.keyEvent = 1;
        s.char1 = first;
        s.char2 = second;
        s.pointerAction = TSL::paNone;
        editor->u_actOnSignal(s);
        return;
    }
    if (key == 86 && s.isKeyUp() && isEmptySingleSelection()) {
        TosGridCell* c = selectedCell();
        int32_t r = 0, col = 0;
        slotOf(c, r, col);
        hoverRow = r;
        hoverCol = col;
        runTableCommand(642);
        return;
    }
    if ((key == 67 && s.noModifierKeys()) || key == 467) {
        if (!s.isKeyUp()) return;
        if (captionSelected) return copyKeyCmd();
        if (hasSelection()) runTableCommand(317);
        return;
    }
    if ((key == 88 && s.noModifierKeys()) || key == 488) {
        if (!s.isKeyUp()) return;
        if (captionSelected) return cutKeyCmd();
        if (hasSelection()) runTableCommand(316);
        return;
    }
    if (key == TSL::vkDelete && s.isKeyDown()) {
        if (captionSelected) return deleteKeyCmd();
        if (hasSelection()) runTableCommand(318);
        return;
    }
    if (s.isKeyUp() && isFilledSingleSelection()) return handOver(*selectedCell()->contentObj(), true);
    if (s.isArrowKey() && s.isShiftDown() && s.isKeyDown()) return extendSelectionByKey(key);
    if (key == 93 && s.isKeyDown()) {
        hoverCell = selectedCell();
        s.setPoint(left, top);
        showCellPopup();
        return;
    }
    if (s.pointerAction == TSL::paRightDown && pointInSelection(s.world.x, s.world.y)) {
        showCellPopup();
        return;
    }
    onHover();
}

bool TosGrid::arrowFromHeld(T2obj& held, int16_t key) {
    static constexpr uint8_t directionOfArrow[4] = {0, 2, 1, 3};  // left, up, right, down
    if (key < 37 || key > 40 || !held.signal) return false;
    const uint8_t dir = directionOfArrow[key - 37];
    TosGridCell* own = coveringCell(held.cellRow, held.cellCol);
    if (!own) return false;
    TSL& s = *held.signal;
    int32_t r = 0, c = 0;
    slotOf(own, r, c);
    TosGridCell* next = neighbourCell(r, c, dir);
    if (next == own) next = nullptr;
    if (!next && (hasCaption() || !inTree() || (dir != 2 && dir != 3))) {
        clearSelection();
        return false;
    }
    // The table takes the signal over from the object.
    held.toIdle();
    takeFocus(s);
    if (!next) {
        clearSelection();
        handleIdleSignal();
        return true;
    }
    selectCell(own);
    int32_t nr = 0, nc = 0;
    slotOf(next, nr, nc);
    bool changed = false;
    dragSelection(nr, nc, changed);
    enterCellMode(false);
    if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
    return true;
}

void TosGrid::extendSelectionByKey(int16_t key) {
    static constexpr uint8_t directionOfKey[4] = {0, 2, 1, 3};  // left, up, right, down
    const uint8_t dir = directionOfKey[key - 37];
    TosGridCell* from = nullptr;
    int32_t r = 0, c = 0;
    if (hasSelection()) {
        int32_t r0 = 0, c0 = 0, n = 0, m = 0;
        selectedRange(r0, c0, n, m);
        // The far corner moves: away from the anchor.
        r = anchorRow + rowExtent;
        c = anchorCol + colExtent;
        from = coveringCell(r, c);
    }
    TosGridCell* next = from ? neighbourCell(r, c, dir) : nullptr;
    if (!next) {
        if (!hasCaption() && inTree() && (dir == 2 || dir == 3)) {
            clearSelection();
            TSL* s = signal;
            toIdle();
            if (s) {
                takeFocus(*s);
                handleIdleSignal();
            }
        }
        return;
    }
    int32_t nr = 0, nc = 0;
    slotOf(next, nr, nc);
    bool changed = false;
    dragSelection(nr, nc, changed);
    if (changed)
        if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
}

// ---- the table's modes ---------------------------------------------------------------------------

void TosGrid::onGridMode() {
    if (!signal) return;
    TSL& s = *signal;
    const uint8_t a = s.pointerAction;
    const bool move = a == TSL::paMove, leftUp = a == TSL::paLeftUp, rightUp = a == TSL::paRightUp;
    switch (mode) {
        case gridMode::tableProps: return;
        case 175:
            if (leftUp) enterCellMode(true);
            return;
        case gridMode::rowPressed:
        case gridMode::colPressed:
            if (move && !readOnly()) setMode(mode == gridMode::rowPressed ? gridMode::rowDrag : gridMode::colDrag);
            if (leftUp) enterCellMode(true);
            return;
        case gridMode::rowDrag:
        case gridMode::colDrag: {
            const bool rowsWay = mode == gridMode::rowDrag;
            if (move) return trackBandTarget(rowsWay);
            if (leftUp) {
                const int32_t under = rowsWay ? rowAt(s.world.y) : colAt(s.world.x);
                resetMarks();
                if (rowsWay) dropRow(movingRow, under < 0 ? (s.world.y > gridTop ? 0 : lastRowIndex()) : under);
                else dropCol(movingCol, under < 0 ? (s.world.x < gridLeft ? 0 : lastColIndex()) : under);
                movingRow = movingCol = -1;
                invalidateView();
                enterCellMode(true);
            }
            return;
        }
        case gridMode::rowLinePressed:
        case gridMode::colLinePressed: {
            const bool rowsWay = mode == gridMode::rowLinePressed;
            if (move && !readOnly()) {
                guideAt = rowsWay ? s.world.y : s.world.x;
                setMark(rowsWay ? 14 : 15, false);
                setMode(rowsWay ? gridMode::rowLineDrag : gridMode::colLineDrag);
            }
            if (leftUp) enterCellMode(true);
            return;
        }
        case gridMode::rowLineDrag:
        case gridMode::colLineDrag: {
            const bool rowsWay = mode == gridMode::rowLineDrag;
            if (move) {
                const double before = guideAt;
                guideAt = rowsWay ? std::min(s.world.y, maxRowBottom(draggedRowLine))
                                  : std::max(s.world.x, minColRight(draggedColLine));
                setMark(rowsWay ? 14 : 15, std::fabs(guideAt - before) < 1e-7);
                return;
            }
            if (leftUp || rightUp) {
                if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
                const bool shift = rightUp || s.isShiftDown();
                if (rowsWay) setRowBottom(draggedRowLine, shift, guideAt);
                else setColRight(draggedColLine, shift, guideAt);
                if (foc()) changed();
                else boxChanged = 1;
                draggedRowLine = draggedColLine = -1;
                resetMarks();
                invalidateView();
                enterCellMode(true);
            }
            return;
        }
        case gridMode::cellPressed: {
            if (move) {
                if (isCaptionCellSelected() && (s.shiftState & TSL::ssAlt) == 0) return pressStep();
                TosGridCell* over = cellUnderPointer(s);
                if (over && over != selectedCell()) {
                    resetMarks();
                    setMark(18, false);
                    setMode(gridMode::rangeDrag);
                }
            }
            if (leftUp) enterCellMode(true);
            return;
        }
        case gridMode::rangeDrag: {
            if (move) {
                TosGridCell* over = cellUnderPointer(s);
                int32_t r = 0, c = 0;
                if (over && slotOf(over, r, c)) {
                    bool changed = false;
                    dragSelection(r, c, changed);
                    if (changed) refreshView();
                }
            }
            if (leftUp) enterCellMode(true);
            return;
        }
        case gridMode::cellMode: return onCellMode();
        case gridMode::wholePressed:
            if (move) return pressStep();
            if (leftUp) enterWholeState();
            return;
        case gridMode::wholeState:
            if (hasCaption()) return onHover();
            return onCaptionlessState();
        case gridMode::captionlessState: return onCaptionlessState();
        default: return;
    }
}

TosGridCell* TosGrid::cellUnderPointer(TSL& s) {
    if (s.hitObject == this && (s.hitCode == gridHit::emptyCell || s.hitCode == gridHit::objectCell)) return hoverCell;
    // An object held in a cell of this table stands for its cell.
    if (auto* o = dynamic_cast<T2obj*>(s.hitObject); o && o != this && o->cellGrid() == this)
        return coveringCell(o->cellRow, o->cellCol);
    return nullptr;
}

void TosGrid::trackBandTarget(bool rowsWay) {
    TSL& s = *signal;
    const int32_t under = rowsWay ? rowAt(s.world.y) : colAt(s.world.x);
    const int32_t target = under < 0 ? -1 : rowsWay ? rowMoveTarget(movingRow, under) : colMoveTarget(movingCol, under);
    const uint8_t mark = rowsWay ? 16 : 17;
    if (target < 0) {
        clearMark(mark);
        return;
    }
    const int32_t source = rowsWay ? movingRow : movingCol;
    double line = 0;
    if (rowsWay) line = target > source ? rowBottom(target) : rowTop(target);
    else line = target > source ? colRight(target) : colLeft(target);
    const bool same = std::fabs(line - targetLineAt) < 1e-7;
    targetLineAt = line;
    setMark(mark, same);
}

std::u16string TosGrid::hintText() {
    if (T2obj* held = captionObj()) return held->hintText();
    return TosTree::hintText();
}

void TosGrid::note_show() {
    if (T2obj* held = captionObj()) return held->note_show();
    TosTree::note_show();
}

void TosGrid::u_note_hide() {
    TobjNote* own = objNote();
    if (own && own->isShown()) return TosTree::u_note_hide();
    if (T2obj* held = captionObj()) return held->u_note_hide();
    TosTree::u_note_hide();
}

void TosGrid::newLinkedDoc() {
    if (T2obj* held = captionObj()) return held->newLinkedDoc();
    TosTree::newLinkedDoc();
}

void TosGrid::onCaptionlessState() {
    TSL& s = *signal;
    T2obj* held = captionObj();
    const bool toHeld = held &&
                        ((s.pointerAction == TSL::paLeftDown && s.hitObject == held && s.hitCode == gridHitCaptionText &&
                          !overLinkRun(s)) ||
                         (s.isSpace() && s.isKeyUp()) || (s.isFontChange() && s.kind != TSL::kindBackground) ||
                         (s.keyCode == 116 && s.isKeyUp()) || s.isPlusMinusChar());
    if (toHeld) return handOver(*held, true);
    onHover();
}

// ---- marks ---------------------------------------------------------------------------------------

void TosGrid::drawMarks(bool restore) {
    drawOwnMarks(restore);
    TvxCanvas* c = gridMarkCanvas();
    if (!c || !restore) return;
    const TcoRect t = tableRect();
    const double band = TvxSysBase::stdLen3;
    if (marksOn.test(14) || marksOn.test(15) || markSet().test(14) || markSet().test(15)) {
        const bool rowsWay = markSet().test(14);
        if (markSet().test(14) || markSet().test(15)) {
            c->setPenColorWidth(gridGuideGreen, TvxSysBase::stdLen);
            if (rowsWay) c->line(t.left, guideAt, t.right, guideAt);
            else c->line(guideAt, t.top, guideAt, t.bottom);
            guideDrawnAt = guideAt;
            marksToErase.set(rowsWay ? 14 : 15);
        }
    }
    if (markSet().test(16) || markSet().test(17)) {
        const bool rowsWay = markSet().test(16);
        TcoRect bar = rowsWay ? TcoRect{t.left, targetLineAt + band, t.right, targetLineAt - band, true}
                              : TcoRect{targetLineAt - band, t.top, targetLineAt + band, t.bottom, true};
        c->fillRectColor(bar, gridTargetBlue);
        barDrawn = bar;
        marksToErase.set(rowsWay ? 16 : 17);
    }
    if (markSet().test(18)) {
        for (TosGridCell* cl : cellList(true)) cl->fillSelection(*c, markColorBlue);
        marksToErase.set(18);
    }
    if (markSet().test(19) && hoverCell) {
        hoverCell->fillSelection(*c, gridTargetBlue);
        tintDrawn = hoverCell->innerRect();
        marksToErase.set(19);
    }
    if (markSet().test(12) || markSet().test(35)) {
        const Tcolor32 color = markSet().test(35) ? markColorBlue : markColorGreen;
        if (hasCaption() && !qVisible())
            c->fillRectColor(TcoRect{t.left, t.top + band, t.right, t.top, true}, color);
        else if (TosGridCell* cc = captionCell())
            cc->fillSelection(*c, color);
    }
}

void TosGrid::eraseMarks(bool restore) {
    eraseOwnMarks(restore);
    TvxCanvas* c = gridMarkCanvas();
    if (!c || !restore) return;
    const TcoRect t = tableRect();
    const double half = 0.6 * TvxSysBase::stdLen;
    for (uint8_t m : {uint8_t(14), uint8_t(15)}) {
        if (!marksToErase.test(m) || marksOn.test(m)) continue;
        const TcoRect area = m == 14 ? TcoRect{t.left, guideDrawnAt + half, t.right, guideDrawnAt - half, true}
                                     : TcoRect{guideDrawnAt - half, t.top, guideDrawnAt + half, t.bottom, true};
        c->restoreFromBuffer(area);
        marksToErase.reset(m);
    }
    for (uint8_t m : {uint8_t(16), uint8_t(17)}) {
        if (!marksToErase.test(m) || marksOn.test(m)) continue;
        c->restoreFromBuffer(barDrawn);
        marksToErase.reset(m);
    }
    if (marksToErase.test(18)) {
        for (TosGridCell* cl : cellList(false))
            if (!cl->selected) c->restoreFromBuffer(cl->innerRect());
        marksToErase.reset(18);
    }
    if (marksToErase.test(19)) {
        c->restoreFromBuffer(tintDrawn);
        marksToErase.reset(19);
    }
}

}  // namespace trevix
