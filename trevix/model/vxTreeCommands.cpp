// TosTree: the popup commands and keys that every structured object has beyond those of all
// objects: pasting and inserting sub-objects, collapsing and expanding, the selection of
// sub-items, and the keys of the idle mode that start a selection or an insertion line.
#include <cmath>
#include <string>

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxTreeSupport.h"

namespace trevix {

using namespace tree;

namespace {

constexpr int32_t statusCut = 401;
constexpr int16_t modeBackgroundPress = 460;
constexpr int16_t modeBackgroundPick = 461;
constexpr int16_t modeRangePaste = 900;
constexpr uint8_t clipXRange = 21;
constexpr uint8_t clipYRange = 22;
constexpr uint8_t clipLineBreaking = 24;

// The line-breaking mode on the object clipboard, onto an object whose text is shown: the step
// "Paste Linebreaking-Mode" opens before the first object that takes it (stepOpened tells).
void pasteLineBreakOnto(T2obj& o, bool& stepOpened) {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb || cb->content() != clipLineBreaking || o.readOnly() || !o.quantity || !o.quantity->shown) return;
    if (!stepOpened) openTreeStep(withArg("Paste %s", "Linebreaking-Mode"));
    stepOpened = true;
    if (o.quantity->takeLineBreakWidth(cb->lineBreakWidth)) o.changed();
    if (TCSystem* cs = o.foc(); cs && cs->layers) cs->layers->changed = 1;
}

// An x range (21) or y range (22) from the object clipboard: the object's left (or top) goes to
// the range's and its frame shape takes the range's width (or height). Only an object without a
// transform that draws its own frame takes it. False when the clipboard holds no range.
bool treePasteRange(TosTree& t) {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    const uint8_t content = cb ? cb->content() : 0;
    if (content != clipXRange && content != clipYRange) return false;
    if (t.readOnly() || t.hasTransform(false) || !t.drawsFrame()) return true;
    const TcoRect r = cb->copiedRange;
    const double size = content == clipXRange ? r.right - r.left : r.top - r.bottom;
    if (!r.valid || !std::isfinite(size) || size <= 0) return true;
    openTreeStep(withArg("Paste %s", content == clipXRange ? "xRange" : "yRange"));
    const int16_t oldMode = t.mode;
    t.mode = modeRangePaste;
    if (content == clipXRange) {
        t.moveToInHolder({r.left, t.top});
        t.frameShape->setWidthKeepPadding(size);
    } else {
        t.moveToInHolder({t.left, r.top});
        t.frameShape->setHeightKeepPadding(size);
    }
    t.changed();
    t.update();
    t.mode = oldMode;
    return true;
}

// The commands that make a new kest or chart of a numbered kind: ids first to last give the kinds
// from 0 on, made after the subs, or at the insertion point when insert.
struct TkindedNewSub {
    int32_t first;
    int32_t last;
    bool insert;
    bool chart;
};
constexpr TkindedNewSub kindedNewSubs[] = {
    {685, 690, false, false}, {693, 698, true, false}, {800, 808, false, true}, {820, 828, true, true}};

}  // namespace

void TosTree::doCommonCmd() {
    const int32_t id = commandId();
    // The index right after the insertion point; 0 without one.
    const int32_t afterPoint = insertPoint && insertPoint->treeParent() == this ? insertPoint->indexInTree() + 1 : 0;
    // Asked only by the commands that add sub-objects: a free image asks whether it may become a
    // solid one, which no other command may bring up.
    auto refusesNew = [this] { return readOnly() || !canAddSubs(); };
    const bool refusesInsert = readOnly() || !acceptsSubs();
    // A new item's first text edit belongs to the step that made it.
    auto newItemWithItsEdit = [&](int32_t i) {
        if (vx && vx->history) vx->history->skipNextPending = true;
        return newSubItem(i, true);
    };
    auto newSub = [&](bool insert, const std::string& caption, const std::function<T2obj*(int32_t)>& make) {
        if (insert ? refusesInsert : refusesNew()) return backToIdleDisplay();
        openTreeStep(caption);
        if (!make(insert ? afterPoint : -1)) backToIdleDisplay();
    };
    switch (id) {
        case 129:
            if (!refusesNew()) pasteAsSubs(-1);
            showNoteState();
            clearStatusId(statusCut);
            return;
        case 130: {
            if (refusesInsert) return backToIdleDisplay();
            T2obj* pasted = pasteAsSubs(afterPoint);
            if (isExpanded() && pasted && signal) {
                TSL* sl = signal;
                toIdle();
                pasted->takeFocus(*sl);
            } else {
                showNoteState();
            }
            clearStatusId(statusCut);
            return;
        }
        case 131: return newSub(false, "New Sub-Item", newItemWithItsEdit);
        case 522: return newSiblingItemCmd(true);
        case 132: return newSub(true, withArg("Insert %s", "New Item"), newItemWithItsEdit);
        case 133: expandCmd(); return showNoteState();
        case 134: collapseCmd(); return showNoteState();
        case 524: return newSub(false, "New Sub-Table", [&](int32_t i) { return newSubTable(i, true); });
        case 525:
            return newSub(true, withArg("Insert %s", "New Table"), [&](int32_t i) { return newSubTable(i, true); });
        case 539:
            if (!removeSelectedSubs(true)) enterSelectionMode();
            return;
        case 540: copySelectedSubs(); return enterSelectionMode();
        case 541:
            if (!removeSelectedSubs(false)) enterSelectionMode();
            return;
        case 643: return addColumnsCmd();
        case 410: {
            bool stepOpened = false;
            if (!treePasteRange(*this) && !pasteMarkerColor()) pasteLineBreakOnto(*this, stepOpened);
            showNoteState();
            clearStatusId(statusCut);
            return;
        }
        case 655: {
            if (readOnly()) return;
            bool pasted = false;
            bool stepOpened = false;
            for (T2obj* sub : selectedSubs()) {
                if (sub->listMarker()) pasted = sub->pasteMarkerColor() || pasted;
                pasteLineBreakOnto(*sub, stepOpened);
            }
            if (pasted)
                if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
            if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
            return;
        }
        case 548: return newSub(false, "New Sub-Panel", [&](int32_t i) { return newSubPanel(i, true); });
        case 549:
            return newSub(true, withArg("Insert %s", "New Panel"), [&](int32_t i) { return newSubPanel(i, true); });
        default: break;
    }
    for (const TkindedNewSub& c : kindedNewSubs) {
        if (id < c.first || id > c.last) continue;
        const auto kind = static_cast<uint8_t>(id - c.first);
        const std::string name = c.chart ? "Chart" : "Kest";
        return newSub(c.insert, c.insert ? withArg("Insert %s", "New " + name) : "New Sub-" + name, [&](int32_t i) {
            return c.chart ? newSubChart(kind, i, true) : newSubKest(kind, i, true);
        });
    }
    T2obj::doCommonCmd();
}

int32_t TosTree::pasteCommandId() {
    // A format on the clipboard goes onto the object itself, anything else in as sub-items.
    const uint8_t content = vx && vx->clipboard ? vx->clipboard->content() : 0;
    return content >= 21 && content <= 24 ? 410 : 129;
}

void TosTree::addColumnsCmd() {
    if (readOnly() || !canBeCellContent()) return backToIdleDisplay();
    if (isExpanded() && hasConnections()) {
        showModelMessage("Function not implemented yet for tree with connectors.");
        return backToIdleDisplay();
    }
    openTreeStep("Add Columns");
    toIdle();
    // The proposal follows the table next to the object: one column less than it has.
    T2obj* neighbour = itemAbove();
    if (!isTable(neighbour)) neighbour = itemBelow();
    int32_t start = 2;
    if (isTable(neighbour) && treeKinds().columnCount) start = std::max(1, treeKinds().columnCount(*neighbour) - 1);
    int32_t n = start;
    if (objectUi().chooseInteger) n = objectUi().chooseInteger("Add Columns", 1, 10, start);
    if (n >= 1) convertToTable(n + 1);
    backToIdleDisplay();
}

void TosTree::handleIdleSignal() {
    if (!signal) return;
    TSL& s = *signal;
    const bool shift = s.isShiftDown();
    const bool ctrl = s.isCtrlDown();
    // A Shift or Ctrl press on a sibling selects sub-items of the tree.
    if (s.pointerAction == TSL::paLeftDown && shift != ctrl) {
        const TsiblingPair pair = siblingPair(dynamic_cast<T2obj*>(s.hitObject));
        TosTree* parent = asTree(pair.parent);
        if (pair.siblings && parent) {
            const int32_t a = pair.first->indexInTree();
            const int32_t b = pair.second->indexInTree();
            if (shift)
                parent->selectRange(a, b, true);
            else
                parent->selectPair(a, b);
            toIdle();
            parent->signal = &s;
            s.setTarget(parent);
            parent->resetMarks();
            parent->setMode(modeSelectionPress);
            return;
        }
    }
    const int16_t key = s.keyCode;
    if (shift && s.isArrowKey() && s.isKeyDown()) return moveFocusInStructure();
    if (s.isCtrlArrowKey() && s.isKeyDown()) {
        T2obj* tree = nullptr;
        T2obj* point = nullptr;
        if (key == 440 && isExpanded()) {
            tree = this;
        } else if (!arrowTarget(key, tree, point)) {
            if (canStartTree()) {
                if (key == 438) return enterMode680();
                if (key == 440) return enterMode681();
            }
            return;
        }
        if (TosTree* t = asTree(tree)) {
            toIdle();
            t->enterInsertPosition(point);
            t->signal = &s;
            s.setTarget(t);
        }
        return;
    }
    // Insert, V and Ctrl+Enter in the active cell of a table act on the table.
    T2obj* actor = this;
    if (inActiveCell())
        if (T2obj* table = cellGrid(); table &&
            ((key == 45 && s.isKeyDown()) || (key == 86 && s.isKeyUp()) ||
             ((key == 413 || key == 477) && s.isKeyDown()))) {
            toIdle();
            table->signal = &s;
            s.setTarget(table);
            actor = table;
        }
    if (key == 45 && s.isKeyDown()) {
        s.subKind = 131;
        return actor->doCommonCmd();
    }
    if (key == 86 && s.isKeyUp()) {
        s.subKind = pasteCommandId();
        return actor->doCommonCmd();
    }
    if (key == 413 && s.isKeyDown()) return actor->newSiblingItemCmd(true);
    if (key == 477 && s.isKeyDown()) {
        if (actor != this) return actor->handleIdleSignal();
        if (!readOnly()) {
            enterMode174();
            listMarkerDialog();
        }
        return showNoteState();
    }
    if (key == 469 && s.isKeyDown()) {
        TosTree* t = this;
        if (inActiveCell()) t = asTree(cellGrid());
        if (t && t->isExpanded() && !t->readOnly()) {
            t->enterMode174();
            openTreeStep("Tree decoration");
            if (objectUi().treeDecorationDialog) objectUi().treeDecorationDialog(*t);
        }
        return showNoteState();
    }
    T2obj::handleIdleSignal();
}

void TosTree::enterBackgroundPick() {
    resetMarks();
    setMark(35, true);
    setMark(2, true);
    setMode(modeBackgroundPress);
}

void TosTree::onTreeModeSignal() {
    if (!signal) return;
    TSL& s = *signal;
    switch (mode) {
        case modeInsertPosition: return onInsertPositionSignal();
        case modeKnobClicked:
            if (s.pointerAction != TSL::paMove) backToIdleDisplay();
            return;
        case modeBackgroundPress:
            if (s.pointerAction == TSL::paMove) return pressStep();
            if (s.pointerAction == TSL::paLeftUp) {
                setMark(35, true);
                setMark(2, true);
                note_show();
                setMode(modeBackgroundPick);
            }
            return;
        case modeBackgroundPick:
            if (s.kind == 5) {
                setBackgroundColor(s.color);
                if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
                return;
            }
            return onHover();
        case modeSelection: break;
        default:
            if (mode >= 531 && mode <= 538) onSubDragSignal();
            return;
    }
    const int16_t key = s.keyCode;
    if (s.kind == 5 && !readOnly()) {
        markTreeDocChanged();
        for (T2obj* o : selectedSubs()) o->applyBackgroundColor(s.color);
        if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
        return;
    }
    if ((key == 67 || key == 467) && s.isKeyUp()) {
        s.subKind = 540;
        return doCommonCmd();
    }
    if ((key == 88 || key == 488) && s.isKeyUp()) {
        s.subKind = 539;
        return doCommonCmd();
    }
    if (key == 46 && s.isKeyDown()) {
        s.subKind = 541;
        return doCommonCmd();
    }
    if (s.isShiftDown() && s.isArrowKey() && s.isKeyDown() && subSel) {
        int32_t last = subSel->last;
        switch (key) {
            case 37: last = 0; break;
            case 38: last = std::max(0, last - 1); break;
            case 39: last = subCount() - 1; break;
            default: last = std::min(subCount() - 1, last + 1); break;
        }
        subSel->anchor = -1;
        selectRange(subSel->first, last, false);
        if (subSel->first == subSel->last) {
            T2obj* only = sub(subSel->last);
            toIdle();
            if (only) only->takeFocus(s);
        }
        return;
    }
    if (s.isShiftDown() && s.isSpace() && s.isKeyUp()) return toggleAtAnchor(true);
    if ((key == 438 || key == 440) && s.isKeyDown() && subSel) {
        const int32_t at = subSel->anchor >= 0 ? subSel->anchor : subSel->last;
        return moveAnchor(key == 438 ? at - 1 : at + 1);
    }
    if (key == 432 && s.isKeyUp()) return toggleAtAnchor(false);
    if (s.isCtrlUp() && s.isArrowKey() && s.isKeyDown() && subSel) {
        T2obj* target = sub(subSel->anchor >= 0 ? subSel->anchor : subSel->last);
        toIdle();
        if (target) target->takeFocus(s);
        return;
    }
    if (s.pointerAction != TSL::paLeftDown || !subSel) return;
    // A press on a direct sub-item (an object in a table's current cell stands for its table).
    auto* hit = dynamic_cast<T2obj*>(s.hitObject);
    if (hit && hit->inActiveCell()) hit = hit->cellGrid();
    const bool onSub = hit && isDirectSub(hit);
    if (s.isShiftDown() && onSub) {
        selectRange(subSel->first, hit->indexInTree(), false);
        if (subSel->first == subSel->last) {
            toIdle();
            hit->takeFocus(s);
        }
        return;
    }
    if (s.isCtrlDown() && onSub) {
        moveAnchor(hit->indexInTree());
        return toggleAtAnchor(false);
    }
    const TcoRect r = selectionRect();
    if (s.isCtrlUp() && r.valid && s.world.x >= r.left && s.world.x <= r.right && s.world.y <= r.top &&
        s.world.y >= r.bottom) {
        resetMarks();
        pressCount = 0;
        dragAnchor = s.world;
        setMode(modeSelectionPress);
    }
}

}  // namespace trevix
