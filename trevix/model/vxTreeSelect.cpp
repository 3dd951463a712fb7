// TosTree: a selection of its direct sub-items and what can be done with it: copying, cutting
// and deleting, and moving the selected sub-items (in their order) into another place of the
// tree, into another tree, into a panel, into a table cell, or out onto the canvas in a new
// holder item.
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxClipSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxPaste.h"
#include "trevix/model/vxTreeSupport.h"

#include <algorithm>
#include <cmath>

namespace trevix {

using namespace tree;

namespace {

constexpr int16_t modeDropNowhere = 532;
constexpr int16_t modeOverTree = 533;
constexpr int16_t modeOverRow = 534;
constexpr int16_t modeOverPanel = 535;
constexpr int16_t modeDragging = 537;
constexpr uint8_t markSelection = 44;
constexpr uint8_t markGhost = 46;
constexpr uint8_t markMoveFrame = 45;
constexpr uint8_t markTreeTarget = 12;
constexpr uint8_t markRowTarget = 11;
constexpr uint8_t markPanelTarget = 23;
constexpr int32_t hitSubRow = 96;
constexpr int32_t hitPanel = 98;

// The selected flags of the sub-items, kept beside the record while it lives.
std::vector<uint8_t>& flagsOf(TosTree& t, std::vector<uint8_t>& store) {
    store.resize(static_cast<size_t>(t.subCount()), 0);
    return store;
}

}  // namespace

bool TosTree::subSelected(int32_t i) const {
    if (!subSel || i < 0 || i >= subCount()) return false;
    const int32_t lo = std::min(subSel->first, subSel->last);
    const int32_t hi = std::max(subSel->first, subSel->last);
    return i >= lo && i <= hi && static_cast<size_t>(i) < subFlags.size() && subFlags[static_cast<size_t>(i)] != 0;
}

std::vector<T2obj*> TosTree::selectedSubs() const {
    std::vector<T2obj*> out;
    for (int32_t i = 0; i < subCount(); ++i)
        if (subSelected(i))
            if (T2obj* s = sub(i)) out.push_back(s);
    return out;
}

void TosTree::selectPair(int32_t a, int32_t b) {
    if (!hasSubs()) return;
    a = std::clamp(a, 0, subCount() - 1);
    b = std::clamp(b, 0, subCount() - 1);
    subSel = std::make_unique<TselSubsInfo>();
    subFlags.assign(static_cast<size_t>(subCount()), 0);
    subSel->first = a;
    subSel->last = b;
    subFlags[static_cast<size_t>(a)] = subFlags[static_cast<size_t>(b)] = 1;
}

void TosTree::selectRange(int32_t a, int32_t b, bool fresh) {
    if (!hasSubs()) return;
    a = std::clamp(a, 0, subCount() - 1);
    b = std::clamp(b, 0, subCount() - 1);
    std::vector<uint8_t>& flags = flagsOf(*this, subFlags);
    auto setFlags = [&](int32_t from, int32_t to, uint8_t value) {
        for (int32_t i = std::min(from, to); i <= std::max(from, to); ++i) flags[static_cast<size_t>(i)] = value;
    };
    if (fresh || !subSel) {
        subSel = std::make_unique<TselSubsInfo>();
        std::fill(flags.begin(), flags.end(), 0);
        setFlags(a, b, 1);
    } else {
        const int32_t oldFirst = subSel->first;
        const int32_t oldLast = subSel->last;
        const bool sameDirection = (b >= a) == (oldLast >= oldFirst) && a == oldFirst;
        if (sameDirection) {
            const bool up = b >= a;
            const bool extends = up ? b > oldLast : b < oldLast;
            if (extends)
                setFlags(up ? oldLast + 1 : oldLast - 1, b, subSel->flags);
            else if (b != oldLast)
                setFlags(up ? b + 1 : b - 1, oldLast, 0);
        } else {
            std::fill(flags.begin(), flags.end(), 0);
            setFlags(a, b, 1);
        }
    }
    subSel->first = a;
    subSel->last = b;
    if (subSel->anchor >= 0 && (subSel->anchor < std::min(a, b) || subSel->anchor > std::max(a, b)))
        subSel->anchor = -1;
}

void TosTree::moveAnchor(int32_t i) {
    if (i < 0 || i >= subCount()) return;
    if (!subSel) selectRange(i, i, true);
    subSel->anchor = i;
    const int32_t lo = std::min(subSel->first, subSel->last);
    const int32_t hi = std::max(subSel->first, subSel->last);
    const bool up = subSel->last >= subSel->first;
    if (i >= lo && i <= hi) {
        int32_t newLo = i, newHi = i;
        for (int32_t k = lo; k <= hi; ++k)
            if (subSelected(k)) {
                newLo = std::min(newLo, k);
                newHi = std::max(newHi, k);
            }
        subSel->first = up ? newLo : newHi;
        subSel->last = up ? newHi : newLo;
    } else {
        const bool firstBetween =
            subSel->first >= std::min(subSel->last, i) && subSel->first <= std::max(subSel->last, i);
        if (firstBetween)
            subSel->first = i;
        else
            subSel->last = i;
    }
}

void TosTree::toggleAtAnchor(bool shiftSpace) {
    if (!subSel) return;
    if (shiftSpace && subSel->first == subSel->last) return;
    const int32_t at = subSel->anchor >= 0 ? subSel->anchor : subSel->last;
    if (at < 0 || at >= subCount()) return;
    std::vector<uint8_t>& flags = flagsOf(*this, subFlags);
    flags[static_cast<size_t>(at)] = flags[static_cast<size_t>(at)] ? 0 : 1;
    if (shiftSpace) subSel->flags = flags[static_cast<size_t>(at)];
}

void TosTree::enterSelectionMode() {
    resetMarks();
    setMark(markSelection, true);
    setMode(modeSelection);
}

void TosTree::dropSelection() {
    subSel.reset();
    subFlags.clear();
}

// ---- moving the selected sub-items -----------------------------------------------------------------

void TosTree::moveSelectedSubs(TosTree& target, T2obj* point, bool atEnd) {
    const std::vector<T2obj*> moving = selectedSubs();
    if (moving.empty()) return;
    withLayersFrozen([&] {
        for (T2obj* s : moving) s->leaveTree();
        // The index counts after the selected sub-items have left, so that a point below them in
        // the same tree keeps its meaning.
        const int32_t index = atEnd ? -1 : (point && point->treeParent() == &target ? point->indexInTree() + 1 : 0);
        if (index < 0)
            for (T2obj* s : moving) s->enterTree(&target, -1);
        else
            for (auto it = moving.rbegin(); it != moving.rend(); ++it) (*it)->enterTree(&target, index);
    });
    dropSelection();
    update();
    if (&target != this) target.update();
}

namespace {

// The selected sub-items go into a new holder item, which then takes the focus.
T2obj* intoNewHolder(TosTree& tree, const std::function<void(T2obj&)>& place) {
    TCSystem* cs = tree.foc();
    T2obj* holder = cs ? cs->newHolderItem() : nullptr;
    auto* holderTree = asTree(holder);
    if (!holderTree) return nullptr;
    place(*holder);
    tree.moveSelectedSubs(*holderTree, nullptr, true);
    holder->updateStickies();
    TSL* sl = tree.signal;
    tree.toIdle();
    if (sl) holder->takeFocus(*sl);
    return holder;
}

}  // namespace

void TosTree::dropIntoTree(TosTree& target, T2obj* point, bool atEnd) {
    openTreeStep(withArg(&target == this ? "Move %s in Tree" : "Move %s into Tree", "Objects"));
    const std::vector<T2obj*> moving = selectedSubs();
    moveSelectedSubs(target, point, atEnd);
    target.resetMarks();
    TSL* sl = signal;
    toIdle();
    if (!sl) return;
    T2obj* focus = !moving.empty() && (!atEnd || target.isExpanded()) ? moving.front() : this;
    focus->takeFocus(*sl);
}

void TosTree::dropLeaveTree(const TcoP& pos) {
    openTreeStep(withArgs("%s leave %s", "Objects", "Tree"));
    const TcoP at = pos;
    intoNewHolder(*this, [&](T2obj& holder) { holder.moveToInHolder(at); });
}

void TosTree::dropIntoPanel(T2obj& panel, const TcoP& pos) {
    openTreeStep(withArg("Move %s into Panel", "Objects"));
    intoNewHolder(*this, [&](T2obj& holder) { holder.moveIntoPanel(&panel, pos); });
    panel.resetMarks();
}

void TosTree::dropIntoCell(T2obj& table, int32_t row, int32_t col) {
    openTreeStep(withArg("Move %s into Cell", "Objects"));
    intoNewHolder(*this, [&](T2obj& holder) { holder.putIntoCellCmd(&table, row, col); });
    table.resetMarks();
}

// ---- dragging the selected sub-items --------------------------------------------------------------

TcoRect TosTree::selectionRect() const {
    TcoRect r;
    for (T2obj* s : selectedSubs()) s->addBoundsTo(r);
    return r;
}

namespace {

void flagMovingConnectors(TosTree& tree, bool on) {
    TCSystem* cs = tree.foc();
    if (!cs || !cs->layers) return;
    for (int32_t i = 0; i < cs->layers->count(); ++i)
        if (T2obj* o = cs->layers->obj(i); o->isConnector()) o->moving = on;
}

// The target forgotten, its mark off, back to the selection.
void backToSelection(TosTree& tree) {
    for (T2obj* target : {tree.dropTree, tree.dropPanel})
        if (target && target != &tree) target->resetMarks();
    tree.dropTree = tree.dropTreeSub = tree.dropPanel = nullptr;
    flagMovingConnectors(tree, false);
    tree.enterSelectionMode();
}

}  // namespace

void TosTree::onSubDragSignal() {
    if (!signal) return;
    TSL& s = *signal;
    const bool moved = s.pointerAction == TSL::paMove;
    const bool released = s.pointerAction == TSL::paLeftUp;
    auto moveGhost = [&] {
        if (!ghost) return;
        ghost->at->reset();
        const TcoP offset = dragOffset(s);
        ghost->at->translate(offset.x, offset.y);
        setMark(markGhost, true);
        setMark(markMoveFrame, false);
        afterDragStep();
    };
    if (mode == modeSelectionPress) {
        if (released) return enterSelectionMode();
        if (!moved) return;
        const std::vector<T2obj*> chosen = selectedSubs();
        if (chosen.empty() || std::any_of(chosen.begin(), chosen.end(), [](T2obj* o) { return !o->canMove(false); }))
            return enterSelectionMode();
        // The range is tightened to what is selected.
        const int32_t lo = chosen.front()->indexInTree();
        const int32_t hi = chosen.back()->indexInTree();
        const bool up = subSel->last >= subSel->first;
        subSel->first = up ? lo : hi;
        subSel->last = up ? hi : lo;
        if (subSel->anchor >= 0 && (subSel->anchor < lo || subSel->anchor > hi)) subSel->anchor = -1;
        if (++pressCount <= 1) return;
        resetMarks();
        const TcoRect r = selectionRect();
        ghostFrom({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}, true);
        flagMovingConnectors(*this, true);
        setMode(modeDragging);
        moveGhost();
        pressCount = 0;
        return;
    }
    const std::vector<T2obj*> chosen = selectedSubs();
    if (chosen.empty()) return backToSelection(*this);
    T2obj* first = chosen.front();
    const bool escape = s.keyCode == 27 && s.keyEvent == 1;
    const TcoRect r = selectionRect();
    const TcoP d = dragDelta();
    const TcoP dropAt{r.left + d.x, r.top + d.y};
    if (mode != modeDragging) {
        // Over a target: a release drops there, a move checks the target again.
        if (escape && mode != modeOverPanel) return backToSelection(*this);
        if (released) {
            T2obj* tree = dropTree;
            T2obj* point = dropTreeSub;
            T2obj* panel = dropPanel;
            const int16_t was = mode;
            dropTree = dropTreeSub = dropPanel = nullptr;
            flagMovingConnectors(*this, false);
            if (was == modeOverTree && asTree(tree)) return dropIntoTree(*asTree(tree), nullptr, true);
            if (was == modeOverRow && asTree(tree)) return dropIntoTree(*asTree(tree), point, false);
            if (was == modeOverPanel && panel) return dropIntoPanel(*panel, dropAt);
            return enterSelectionMode();
        }
        if (!moved && mode != modeOverPanel) return;
        for (T2obj* target : {dropTree, dropPanel})
            if (target && target != this) target->resetMarks();
        setMode(modeDragging);
    }
    if (escape) return backToSelection(*this);
    auto* hitTree = asTree(dynamic_cast<T2obj*>(s.hitObject));
    if (moved && hitTree && hitsItemPart(s.hitCode)) {
        T2obj* last = chosen.back();
        if (hitTree->lastSub() == last) return setMode(modeDropNowhere);
        if (first->canJoinTree(hitTree, hitTree->lastSub())) {
            moveGhost();
            dropTree = hitTree;
            hitTree->setMark(markTreeTarget, true);
            return setMode(modeOverTree);
        }
        return moveGhost();
    }
    if (moved && hitTree && s.hitCode == hitSubRow) {
        T2obj* point = hitTree->subAtHeight(s.world.y);
        if (hitTree == this && (!first->canJoinTree(this, point) || (point && subSelected(point->indexInTree()))))
            return setMode(modeDropNowhere);
        if (first->canJoinTree(hitTree, point)) {
            moveGhost();
            dropTree = hitTree;
            dropTreeSub = point;
            hitTree->insertPoint = point;
            hitTree->setMark(markRowTarget, true);
            return setMode(modeOverRow);
        }
        return moveGhost();
    }
    if (moved && s.hitCode == hitPanel)
        if (auto* panel = dynamic_cast<T2obj*>(s.hitObject); panel && first->canJoinPanel(panel)) {
            moveGhost();
            dropPanel = panel;
            panel->setMark(markPanelTarget, true);
            return setMode(modeOverPanel);
        }
    if (moved) return moveGhost();
    if (released) {
        if (std::fabs(d.x) + std::fabs(d.y) < TvxSysBase::stdLen3) return backToSelection(*this);
        flagMovingConnectors(*this, false);
        dropLeaveTree(dropAt);
    }
}

// ---- copy, cut and delete --------------------------------------------------------------------------

namespace {

// The selected sub-items with all their descendants (hidden ones too), each once.
std::unique_ptr<Tobjs> selectionWithDependants(TosTree& tree) {
    auto list = std::make_unique<Tobjs>();
    for (T2obj* s : tree.selectedSubs()) {
        std::unique_ptr<Tobjs> part = s->collectWithDependants();
        for (int32_t i = 0; i < part->count(); ++i)
            if (!list->contains(part->getItem(i))) list->add(part->getItem(i));
    }
    return list;
}

}  // namespace

void TosTree::copySelectedSubs() {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    TclipSystem* clip = clipSystem();
    TCSystem* cs = foc();
    if (!cb || !clip || !cs || !cs->lidTable || selectedSubs().empty()) return;
    std::unique_ptr<Tobjs> list = selectionWithDependants(*this);
    cb->beginPut();
    clip->pasteObjectsAt(*list, *cs->lidTable, undefinedPastePoint());
    cb->kind = 4;
    cb->offerFormat(cfUnicodeText);
    cb->offerFormat(cb->cfRtf);
    cb->offerFormat(cb->cfHtml);
    cb->endPut();
}

bool TosTree::removeSelectedSubs(bool copy) {
    const std::vector<T2obj*> gone = selectedSubs();
    if (gone.empty()) return false;
    for (T2obj* s : gone)
        if (!s->canDelete(false)) return false;
    Tobjs recorded;
    for (T2obj* s : gone) recorded.add(s);
    const std::string caption = withArg(copy ? "Cut %s" : "Delete %s", "Sub-Objects");
    if (vx && vx->history) vx->history->historyDeleteObjects(recorded, caption);
    if (copy) copySelectedSubs();
    dropSelection();
    withLayersFrozen([&] {
        for (T2obj* s : gone) {
            s->leaveHolders();
            s->deleteSelected();
        }
    });
    update();
    showNoteState();
    return true;
}

}  // namespace trevix
