// T2obj: moving an object by dragging it. The object stays where it is while its ghost follows
// the pointer; the move is carried out on release. While the ghost passes over a tree, a table
// cell or a panel, the object offers itself to that holder, and a release there makes it a
// sub-item, the cell's content or a member.
#include "trevix/model/vx2obj.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxCaptions.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxVac.h"

#include <cmath>
#include <limits>

namespace trevix {

namespace {

constexpr int16_t modeOverTree = 99;
constexpr int16_t modeOverTreeRow = 100;
constexpr int16_t modeOverCell = 101;
constexpr int16_t modeOverPanel = 102;
constexpr int16_t modeOwnPanel = 287;
constexpr int16_t modeOwnTreePlace = 288;
constexpr int16_t modeOwnCell = 303;
constexpr int16_t modeOverItemCell = 420;
constexpr int32_t hitText = 95;
constexpr int32_t hitRow = 96;
constexpr int32_t hitPanel = 98;
constexpr int32_t hitCellContent = 283;
constexpr int32_t hitTableArea1 = 203;
constexpr int32_t hitTableArea2 = 204;
constexpr int16_t keyEscape = 27;
constexpr Tcolor32 statusCyan = 0xFF00FFFF;

void markDocChanged() {
    if (vx && vx->history) vx->history->markChanged();
}

}  // namespace

// ---- locks ------------------------------------------------------------------------------------------

bool T2obj::canMove(bool tell) {
    if (readOnly()) return false;
    if (!positionLocked) return true;
    if (tell) showStatusColored("Object-Position is locked", statusCyan, statusPositionLocked);
    return false;
}

bool T2obj::canResize(bool tell) {
    if (readOnly()) return false;
    if (!sizeLocked) return true;
    if (tell) showStatusColored("Object-Size is locked", statusCyan, statusSizeLocked);
    return false;
}

void T2obj::beginMove() { ghostFromBox(); }

void T2obj::backToIdleDisplay() {
    pressCount = 0;
    // An idle object shows no selection: the marks of the mode that ran the command (a selected
    // text's highlight, box handles) go with it; a kind whose note state is a selection shows
    // that again.
    resetMarks();
    setMode(modeIdle);
    showNoteState();
}

// ---- the press ----------------------------------------------------------------------------------------

void T2obj::pressStep() {
    if (!signal) return;
    if (pressInOwnCell(*signal)) {
        T2obj* table = cellGrid();
        toIdle();
        if (table) {
            signal->setTarget(table);
            table->u_actOnSignal(*signal);
        }
        return;
    }
    if (!canMove(true)) return;
    if (++pressCount <= 1) {
        dragAnchor = signal->prevWorld;  // the signal before the first move was the press
        return;
    }
    resetMarks();
    beginMove();
    selectionDrawn = false;
    setMoving(true);
    setMode(modeMoving);
    dragStep(false);
    pressCount = 0;
}

void T2obj::setMoving(bool on) {
    std::unique_ptr<Tobjs> deps = collectWithDependants();
    for (int32_t i = 0; i < deps->count(); ++i) static_cast<T2obj*>(deps->getItem(i))->moving = on;
    if (TCSystem* cs = foc(); cs && cs->layers)
        for (int32_t i = 0; i < cs->layers->count(); ++i)
            if (T2obj* o = cs->layers->obj(i); o->isConnector()) o->moving = on;
    if (!on && newlyPlaced) {
        newlyPlaced = false;
        placementEnded();
    }
}

void T2obj::placementEnded() {
    if (auto* view = dynamic_cast<TfocView*>(focView())) view->placementEnded(*this);
}

// ---- mode 93 --------------------------------------------------------------------------------------------

void T2obj::onMoveSignal() {
    if (!signal) return;
    TSL& s = *signal;
    const bool moved = s.pointerAction == TSL::paMove;
    auto* hit = dynamic_cast<T2obj*>(s.hitObject);
    const auto panelTest = [&]() -> bool {
        if (s.pointerAction != TSL::paLeftDown && s.pointerAction != TSL::paLeftUp && !moved) return false;
        if (!s.retargetToHolder()) return false;
        if (moved)
            overPanel();
        else
            pressOnPanel();
        return true;
    };
    if (s.keyCode == keyEscape && s.keyEvent == 1) {
        cancelMove();
        return;
    }
    if (s.hitCode == hitCellContent && hit && hit != this && moved) {
        if (canBeTreeItem()) {
            dropItem = hit;
            enterMode420();
            return;
        }
        if (panelTest()) return;
    }
    if (auto* tree = dynamic_cast<TosTree*>(hit); tree && hitsItemPart(s.hitCode) && moved) {
        if (standsAfter(tree, tree->lastSub())) {
            enterMode288();
            return;
        }
        const bool itemRefuses = tree->u_classid() == classId::item && s.hitCode != hitText && !tree->acceptsSubs();
        if (!itemRefuses && canJoinTree(tree, tree->lastSub())) {
            dropTree = tree;
            enterMode99();
            return;
        }
        if (panelTest()) return;
    }
    if (s.hitCode == hitRow && moved) {
        overTreeRow();
        return;
    }
    if ((dynamic_cast<TtableCommands*>(hit) || s.hitCode == hitTableArea1 || s.hitCode == hitTableArea2) && moved) {
        overTable();
        return;
    }
    if (s.hitCode == hitPanel && moved) {
        overPanel();
        return;
    }
    if (panelTest()) return;
    if (moved) {
        dragStep(true);
    } else if (s.pointerAction == TSL::paLeftUp) {
        const TcoP d = dragDelta();
        if (std::fabs(d.x) + std::fabs(d.y) < TvxSysBase::stdLen3 && (inTree() || inCell() || inPanel()))
            dropShortMove();
        else
            finishMove();
    }
}

void T2obj::overTreeRow() {
    auto* row = dynamic_cast<T2obj*>(signal->hitObject);
    T2obj* tree = row ? row->treeParent() : nullptr;
    if (!tree) {
        dragStep(true);
        return;
    }
    if (standsAfter(tree, row->prevSibling())) {
        enterMode288();
    } else if (canJoinTree(tree, row->prevSibling())) {
        dropTree = tree;
        dropTreeSub = row;
        enterMode100();
    } else if (!signal->retargetToHolder()) {
        dragStep(true);
    } else {
        overPanel();
    }
}

void T2obj::overTable() {
    auto* table = dynamic_cast<T2obj*>(signal->hitObject);
    auto* commands = dynamic_cast<TtableCommands*>(table);
    int32_t row = -1;
    int32_t col = -1;
    TcellBase* c = commands ? commands->currentCell(row, col) : nullptr;
    if (c && isInCell(table, c)) {
        enterMode303();
    } else if (c && canJoinCell(table, c)) {
        dropTable = table;
        dropCell = c;
        enterMode101();
    } else if (signal->retargetToHolder()) {
        overPanel();
    } else {
        dragStep(true);
    }
}

void T2obj::overPanel() {
    auto* p = dynamic_cast<T2obj*>(signal->hitObject);
    if (p && p == panel())
        enterMode287();
    else if (p && canJoinPanel(p)) {
        dropPanel = p;
        enterMode102();
    } else
        dragStep(false);
}

void T2obj::pressOnPanel() {
    auto* p = dynamic_cast<T2obj*>(signal->hitObject);
    if (p && p == panel())
        dropInOwnPanel();
    else if (p && p == dropPanel)
        moveIntoPanelCmd();
    else
        finishMove();
}

void T2obj::dropShortMove() {
    if (inPanel()) {
        dropInOwnPanel();
        return;
    }
    setMoving(false);
    backToIdleDisplay();
}

// ---- the drag step --------------------------------------------------------------------------------------

void T2obj::dragStep(bool snap) {
    if (!signal || !ghost) return;
    TSL& s = *signal;
    const bool own = hasTransform(true);
    if (own) s.localizeATFor(this, 452);
    ghost->at->reset();
    const TcoP offset = dragOffset(s);
    ghost->at->translate(offset.x, offset.y);
    const bool alt = (s.shiftState & TSL::ssAlt) != 0;
    if (snap && !own) {
        const TcoP d = dragDelta();
        const TcoP unsnapped{left + d.x, top + d.y};
        TcoP pos = unsnapped;
        if (snapsToGrid() && !alt) {
            const TcoP nd = snapMove(d, s.worldPixel);
            pos = {left + nd.x, top + nd.y};
            const bool ctrl = (s.shiftState & TSL::ssCtrl) != 0;
            // Ctrl turns the snap of the pen's boundary into that of its centre and back.
            if (vx && vx->snapSideIs(ctrl)) {
                pos.x -= snapMargin();
                pos.y += snapMargin();
            }
        }
        // The alignment distances of the canvas support settings: left edges, top edges, centres.
        const uint8_t tol[3] = {vx ? vx->snapLeftPx : uint8_t(0), vx ? vx->snapTopPx : uint8_t(0),
                                vx ? vx->snapCentrePx : uint8_t(0)};
        if (snapsToObjects() && !alt && (tol[0] || tol[1] || tol[2])) {
            const TsnapTolerance tolerance{tol[0] * s.worldPixel.x, tol[1] * s.worldPixel.y, tol[2] * s.worldPixel.x};
            double bestX = std::numeric_limits<double>::infinity();
            double bestY = bestX;
            TCSystem* cs = foc();
            for (int32_t i = 0; cs && cs->layers && i < cs->layers->count(); ++i) {
                TcoP out;
                if (!snapToObject(cs->layers->obj(i), out, d, tolerance)) continue;
                const double x = left + out.x;
                const double y = top + out.y;
                if (std::fabs(x - unsnapped.x) > 1e-7 && std::fabs(x - unsnapped.x) < bestX) {
                    bestX = std::fabs(x - unsnapped.x);
                    pos.x = x;
                }
                if (std::fabs(y - unsnapped.y) > 1e-7 && std::fabs(y - unsnapped.y) < bestY) {
                    bestY = std::fabs(y - unsnapped.y);
                    pos.y = y;
                }
            }
        }
        pos.x = clampX(pos.x);
        pos.y = clampY(pos.y);
        if (pos.x != unsnapped.x || pos.y != unsnapped.y)
            ghost->at->translate(pos.x - unsnapped.x, pos.y - unsnapped.y);
    }
    if (own) s.restoreAT();
    setMark(27, true);
    excludeMarkOn(1);
    afterDragStep();
}

TcoP T2obj::dragOffset(const TSL& s) const {
    TcoP a = dragAnchor;
    if (s.at) s.at->inverseTransformXY(dragAnchor.x, dragAnchor.y, a.x, a.y);
    return {s.local.x - a.x, s.local.y - a.y};
}

// ---- finishing ------------------------------------------------------------------------------------------

void T2obj::finishMove() {
    T2obj* h = holder();
    if (!h || inGroup())
        markDocChanged();
    else
        newHistoryStep(withArgs("%s leaves %s", typeCaption(), inTree() ? std::string("Tree") : h->typeCaption()));
    const TcoP d = dragDelta();
    const bool wasInTree = inTree();
    T2obj* group = inGroup() ? this->group() : nullptr;
    withLayersFrozen([&] {
        leaveHolders();
        if (wasInTree && h) relayerNextTo(h->lastOfDependants());
        moveToInHolder({left + d.x, top + d.y});
        if (group) group->changed();
        updateStickies();
        followStickies();
    });
    afterMove();
    setMoving(false);
}

void T2obj::afterMove() {
    T2obj* parent = treeParent();
    auto* tree = dynamic_cast<TosTree*>(parent);
    if (!inTree() || (tree && tree->isExpanded()))
        backToIdleDisplay();
    else
        toIdle();
}

void T2obj::cancelMove() {
    resetMarks();
    if (newlyPlaced) {
        if (TCSystem* cs = foc(); cs && signal) signal->setTarget(cs->placeholder.get());
        placementEnded();
        deleteSelected();
        return;
    }
    setMoving(false);
    backToIdleDisplay();
}

void T2obj::moveIntoPanelCmd() {
    T2obj* p = dropPanel;
    if (!p) {
        finishMove();
        return;
    }
    if (!newlyPlaced) newHistoryStep(withArg("Move %s into Panel", typeCaption()));
    const TcoP d = dragDelta();
    moveIntoPanel(p, {left + d.x, top + d.y});
    p->resetMarks();
    dropPanel = nullptr;
    afterMove();
    setMoving(false);
}

void T2obj::dropInOwnPanel() {
    markDocChanged();
    const TcoP d = dragDelta();
    moveToInHolder({left + d.x, top + d.y});
    updateStickies();
    followStickies();
    if (T2obj* p = panel()) {
        p->changed();
        p->resetMarks();
    }
    afterMove();
    setMoving(false);
}

// ---- entering the target modes -----------------------------------------------------------------------

namespace {

// A drag step, the target's mark recorded (switched on or off), and the mode of the target.
void enterTarget(T2obj& obj, T2obj* target, uint8_t mark, bool on, int16_t mode) {
    obj.dragStep(false);
    if (target) target->setMark(mark, on);
    obj.setMode(mode);
}

}  // namespace

void T2obj::enterMode288() { enterTarget(*this, nullptr, 0, false, modeOwnTreePlace); }
void T2obj::enterMode99() { enterTarget(*this, dropTree, 12, false, modeOverTree); }
void T2obj::enterMode100() { enterTarget(*this, dropTree, 11, false, modeOverTreeRow); }
void T2obj::enterMode303() { enterTarget(*this, nullptr, 0, false, modeOwnCell); }
void T2obj::enterMode101() { enterTarget(*this, dropTable, 19, false, modeOverCell); }
void T2obj::enterMode102() { enterTarget(*this, dropPanel, 23, true, modeOverPanel); }
void T2obj::enterMode287() { enterTarget(*this, nullptr, 0, false, modeOwnPanel); }

void T2obj::enterMode420() {
    dragStep(false);
    if (dropItem) {
        dropItem->setMark(31, true);
        const double middle = dropItem->top - dropItem->height / 2;
        dropItem->dropTreeSub = signal && signal->world.y > middle ? this : nullptr;
    }
    setMode(modeOverItemCell);
}

// ---- the target modes ---------------------------------------------------------------------------------

namespace {

// Leaves a target: the marks of the object and of the target go, and the move goes on.
void leaveTarget(T2obj& obj, T2obj*& target, bool cancel) {
    obj.resetMarks();
    if (target) target->resetMarks();
    target = nullptr;
    obj.setMode(modeMoving);
    if (cancel)
        obj.cancelMove();
    else
        obj.onMoveSignal();
}

// The move ends at its target: the target's marks go and the object rests where it went.
void arriveAt(T2obj& obj, T2obj*& target) {
    target->resetMarks();
    target = nullptr;
    obj.afterMove();
    obj.setMoving(false);
}

bool escapePressed(const TSL& s) { return s.keyCode == keyEscape && s.keyEvent == 1; }

}  // namespace

void T2obj::onMode99() {
    TSL& s = *signal;
    if (escapePressed(s)) return leaveTarget(*this, dropTree, true);
    const bool overIt = s.hitObject == dropTree && hitsItemPart(s.hitCode);
    if (s.pointerAction == TSL::paMove && overIt) {
        dragStep(false);
        dropTree->setMark(12, true);
        return;
    }
    if (s.pointerAction == TSL::paLeftUp && dropTree) {
        auto* tree = dynamic_cast<TosTree*>(dropTree);
        if (!newlyPlaced) newHistoryStep(withArg(inTree() ? "Move %s in Tree" : "Move %s into Tree", typeCaption()));
        joinTree(dropTree, tree ? tree->lastSub() : nullptr);
        return arriveAt(*this, dropTree);
    }
    leaveTarget(*this, dropTree, false);
}

void T2obj::onMode100() {
    TSL& s = *signal;
    if (escapePressed(s)) return leaveTarget(*this, dropTree, true);
    auto* row = dynamic_cast<T2obj*>(s.hitObject);
    const bool sameTree = s.hitCode == hitRow && row && row->treeParent() == dropTree;
    if (s.pointerAction == TSL::paMove && sameTree) {
        if (row != dropTreeSub && canJoinTree(dropTree, row->prevSibling())) dropTreeSub = row;
        dragStep(false);
        dropTree->setMark(11, true);
        return;
    }
    if (s.pointerAction == TSL::paLeftUp && sameTree && row == dropTreeSub) {
        if (!newlyPlaced) newHistoryStep(withArg(inTree() ? "Move %s in Tree" : "Move %s into Tree", typeCaption()));
        joinTree(dropTree, dropTreeSub->prevSibling());
        dropTreeSub = nullptr;
        return arriveAt(*this, dropTree);
    }
    dropTreeSub = nullptr;
    leaveTarget(*this, dropTree, false);
}

void T2obj::onMode101() {
    TSL& s = *signal;
    if (escapePressed(s)) return leaveTarget(*this, dropTable, true);
    auto* commands = dynamic_cast<TtableCommands*>(dropTable);
    int32_t row = -1;
    int32_t col = -1;
    TcellBase* c = s.hitObject == dropTable && commands ? commands->currentCell(row, col) : nullptr;
    if (s.pointerAction == TSL::paMove && c) {
        if (c != dropCell && canJoinCell(dropTable, c)) dropCell = c;
        dragStep(false);
        dropTable->setMark(19, true);
        return;
    }
    if (s.pointerAction == TSL::paLeftUp && c && c == dropCell) {
        if (!newlyPlaced) newHistoryStep(withArg("Move %s into Cell", typeCaption()));
        putIntoCellCmd(dropTable, row, col);
        dropCell = nullptr;
        return arriveAt(*this, dropTable);
    }
    dropCell = nullptr;
    leaveTarget(*this, dropTable, false);
}

void T2obj::onMode102() {
    TSL& s = *signal;
    T2obj* old = dropPanel;
    if (s.hitObject == dropPanel && s.hitCode == hitPanel && dropPanel && canJoinPanel(dropPanel)) {
        if (s.pointerAction == TSL::paMove) {
            dragStep(true);
            dropPanel->setMark(23, true);
            return;
        }
        if (s.pointerAction == TSL::paLeftDown || s.pointerAction == TSL::paLeftUp) {
            moveIntoPanelCmd();
            return;
        }
    }
    setMode(modeMoving);
    onMoveSignal();
    if (old && (mode != modeOverPanel || dropPanel != old)) old->resetMarks();
    if (mode != modeOverPanel && dropPanel == old) dropPanel = nullptr;
}

void T2obj::onMode287() {
    TSL& s = *signal;
    T2obj* own = panel();
    if (s.hitObject == own && own && s.hitCode == hitPanel) {
        if (s.pointerAction == TSL::paMove) {
            dragStep(true);
            return;
        }
        if (s.pointerAction == TSL::paLeftUp) {
            dropInOwnPanel();
            return;
        }
    }
    if (own) own->resetMarks();
    setMode(modeMoving);
    onMoveSignal();
}

void T2obj::onMode288() {
    TSL& s = *signal;
    auto* hit = dynamic_cast<T2obj*>(s.hitObject);
    const bool atOwnPlace = (hit == treeParent() && hitsItemPart(s.hitCode)) ||
        (s.hitCode == hitRow && hit && hit->treeParent() == treeParent() &&
         standsAfter(treeParent(), hit->prevSibling()));
    dragInPlaceOrMove(atOwnPlace);
}

void T2obj::onMode303() {
    const TSL& s = *signal;
    dragInPlaceOrMove(s.hitObject == cellGrid());
}

// A drag that keeps to its place steps on the spot; a release ends it; a move elsewhere becomes
// a plain move.
void T2obj::dragInPlaceOrMove(bool atPlace) {
    const TSL& s = *signal;
    if (atPlace && s.pointerAction == TSL::paMove) {
        dragStep(false);
        return;
    }
    if (s.pointerAction == TSL::paLeftUp) {
        setMoving(false);
        backToIdleDisplay();
        return;
    }
    setMode(modeMoving);
    onMoveSignal();
}

void T2obj::onMode420() {
    TSL& s = *signal;
    if (escapePressed(s)) return leaveTarget(*this, dropItem, true);
    if (s.hitObject == dropItem && s.hitCode == hitCellContent && dropItem) {
        const double middle = dropItem->top - dropItem->height / 2;
        if (s.pointerAction == TSL::paMove) {
            dropItem->dropTreeSub = s.world.y > middle ? this : nullptr;
            dropItem->setMark(31, true);
            dragStep(false);
            return;
        }
        if (s.pointerAction == TSL::paLeftUp) {
            const bool above = s.world.y > middle;
            if (!newlyPlaced) newHistoryStep(withArg("Insert new %s", "Placeholder"));
            T2obj* item = dropItem;
            item->resetMarks();
            dropItem = nullptr;
            if (T2obj* parent = item->wrapInNewParent()) joinTree(parent, above ? item->prevSibling() : item);
            resetMarks();
            setMoving(false);
            backToIdleDisplay();
            return;
        }
    }
    leaveTarget(*this, dropItem, false);
}

}  // namespace trevix
