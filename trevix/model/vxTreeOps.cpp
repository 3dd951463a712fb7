// TosTree: building and changing trees. Joining and leaving keep the look of the sub-item area,
// collapsing is refused where it would hide panels or connections, new sub-objects and pasted
// objects join at an index, the keyboard walks the tree in its shown order, and the
// insert-position mode moves an insertion line through the tree with Ctrl and the arrow keys.
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxTreeSupport.h"

#include <vector>

namespace trevix {

using namespace tree;

namespace {

constexpr uint8_t markInsertLine = 11;

}  // namespace

// ---- shared helpers -----------------------------------------------------------------------------------

int32_t tree::walkLimit(const T2obj& o) {
    TCSystem* cs = o.foc();
    return cs && cs->lidTable ? cs->lidTable->count() + 1 : 1;
}

void tree::openTreeStep(const std::string& caption) { newHistoryStep(caption); }

void tree::markTreeDocChanged() {
    if (vx && vx->history) vx->history->markChanged();
}

TtreeKinds& treeKinds() {
    static TtreeKinds kinds;
    return kinds;
}

// ---- joining and leaving ---------------------------------------------------------------------------

void TosTree::enterTree(T2obj* tree, int32_t index) {
    // The look that the object showed so far stays; where it equals the new parent's it is
    // inherited again.
    resolveStyle();
    freezeStyle();
    T2obj::enterTree(tree, index);
    normaliseStyle();
}

void TosTree::leaveTree() {
    if (!inTree()) return;
    resolveStyle();
    freezeStyle();
    T2obj::leaveTree();
}

// ---- collapsing and expanding ----------------------------------------------------------------------

bool TosTree::canCollapse() {
    std::vector<T2obj*> pending{this};
    for (int32_t n = walkLimit(*this); !pending.empty() && n > 0; --n) {
        T2obj* o = pending.back();
        pending.pop_back();
        if (isPanel(o) || o->hasConnections()) return false;
        if (TosTree* t = asTree(o))
            for (int32_t i = 0; i < t->subCount(); ++i)
                if (T2obj* s = t->sub(i)) pending.push_back(s);
    }
    return true;
}

void TosTree::expandCmd() {
    expanded = true;
    markTreeDocChanged();
    changed();
}

void TosTree::collapseCmd() {
    if (!canCollapse()) {
        showModelMessage("Collapse not possible if connectors or panels exist.");
        return;
    }
    expanded = false;
    markTreeDocChanged();
    changed();
}

void TosTree::toggleExpanded() {
    setMode(modeKnobClicked);
    if (expanded)
        collapseCmd();
    else
        expandCmd();
}

// ---- pasting and new sub-objects -------------------------------------------------------------------

T2obj* TosTree::pasteAsSubs(int32_t index) {
    TCSystem* cs = foc();
    if (!acceptsSubs() || !cs) return nullptr;
    std::unique_ptr<Tobjs> pasted = cs->pasteSubObjects();
    const int32_t n = pasted->count();
    if (n == 0) return nullptr;
    withLayersFrozen([&] {
        if (index < 0) {
            for (int32_t i = 0; i < n; ++i)
                if (auto* o = dynamic_cast<T2obj*>(pasted->getItem(i))) o->enterTree(this, -1);
        } else {
            for (int32_t i = n - 1; i >= 0; --i)
                if (auto* o = dynamic_cast<T2obj*>(pasted->getItem(i))) o->enterTree(this, index);
        }
    });
    update();
    return dynamic_cast<T2obj*>(pasted->getItem(index < 0 ? n - 1 : 0));
}

namespace {

// The new object joins the tree at the index; with edit the tree goes idle and the object takes
// the focus.
T2obj* joinNew(TosTree& tree, T2obj* obj, int32_t index, bool edit) {
    if (!obj) return nullptr;
    obj->enterTree(&tree, index);
    if (edit) {
        TSL* sl = tree.signal;
        tree.toIdle();
        if (sl) obj->takeFocus(*sl);
    }
    return obj;
}

// A new sub-object takes the fill of the tree's sub-item area.
void giveTreeFill(TosTree& tree, T2obj* obj) {
    tree.resolveStyle();
    if (TosTree* t = asTree(obj); t && tree.resolvedFace->fill) t->takeFaceFill(*tree.resolvedFace->fill);
}

T2obj* addNext(TosTree& tree, std::unique_ptr<T2obj> obj) {
    TCSystem* cs = tree.foc();
    if (!obj || !cs) return nullptr;
    T2obj* raw = obj.release();
    cs->addObjectAfter(&tree, raw);
    return raw;
}

}  // namespace

T2obj* TosTree::newSubItem(int32_t index, bool edit) {
    TCSystem* cs = foc();
    T2obj* item = cs ? cs->newItem() : nullptr;
    if (!item) return nullptr;
    giveTreeFill(*this, item);
    if (TosTree* t = asTree(item)) t->resolveStyle();
    TSL* sl = edit ? signal : nullptr;
    joinNew(*this, item, index, edit);
    // The new item's text editor opens at once.
    if (sl) item->editQ(*sl, false, true);
    return item;
}

T2obj* TosTree::newSubTable(int32_t index, bool edit) {
    if (!treeKinds().table) return nullptr;
    T2obj* table = addNext(*this, treeKinds().table());
    giveTreeFill(*this, table);
    return joinNew(*this, table, index, edit);
}

T2obj* TosTree::newSubPanel(int32_t index, bool edit) {
    if (!treeKinds().panel) return nullptr;
    return joinNew(*this, addNext(*this, treeKinds().panel()), index, edit);
}

T2obj* TosTree::newSubKest(uint8_t kind, int32_t index, bool edit) {
    if (!treeKinds().kest) return nullptr;
    T2obj* kest = addNext(*this, treeKinds().kest(kind));
    giveTreeFill(*this, kest);
    return joinNew(*this, kest, index, edit);
}

T2obj* TosTree::newSubChart(uint8_t kind, int32_t index, bool edit) {
    if (!treeKinds().chart) return nullptr;
    T2obj* chart = addNext(*this, treeKinds().chart(kind));
    giveTreeFill(*this, chart);
    return joinNew(*this, chart, index, edit);
}

T2obj* TosTree::convertToTable(int32_t n) {
    TCSystem* cs = foc();
    if (n <= 0 || !cs || !treeKinds().plainTable) return nullptr;
    T2obj* made = addNext(*this, treeKinds().plainTable(n, inTree()));
    TosTree* table = asTree(made);
    if (!table) return made;
    withLayersFrozen([&] {
        table->marker = std::move(marker);
        table->markerFlag = markerFlag;
        copyStyleTo(*table);
        copyTreeFieldsTo(*table);
        while (T2obj* s = sub(0)) {
            s->leaveTree();
            s->enterTree(table, -1);
        }
        // The table takes the object's place.
        if (T2obj* p = panel()) {
            const TcoP at{left, top};
            leavePanel();
            table->putIntoPanel(p, at);
        } else if (T2obj* grid = cellGrid()) {
            const int32_t row = cellRow;
            const int32_t col = cellCol;
            leaveCell();
            table->putIntoCell(grid, row, col);
        } else if (T2obj* parent = treeParent()) {
            const int32_t index = indexInTree();
            T2obj::leaveTree();
            table->enterTree(parent, index);
        } else {
            const TcoP at{left, top};
            leaveHolders();
            table->moveToInHolder(at);
        }
        putIntoCell(table, 0, 0);
        table->positionLocked = positionLocked;
        positionLocked = false;
    });
    table->changed();
    return table;
}

// ---- walking the tree ------------------------------------------------------------------------------

T2obj* TosTree::subAtHeight(double y) {
    if (!(y > bottom())) return nullptr;
    T2obj* found = nullptr;
    for (int32_t i = 0; i < subCount(); ++i) {
        T2obj* s = sub(i);
        if (s && s->top - s->height / 2 > y) found = s;
    }
    return found;
}

namespace {

// The object that a cell holds, or the cell's table when it holds none.
T2obj* cellObject(T2obj* table, int32_t row, int32_t col) {
    auto* holder = dynamic_cast<TtableHolder*>(table);
    TcellBase* c = holder ? holder->cellAt(row, col) : nullptr;
    if (!c) return nullptr;
    return c->content() ? c->content() : table;
}

// The object or its tree root, when that lies in a table cell.
T2obj* cellHolderOf(T2obj& o) {
    if (o.inCell()) return &o;
    T2obj* root = o.treeRoot();
    return root && root->inCell() ? root : nullptr;
}

T2obj* lastVisible(T2obj* o) {
    TosTree* t = asTree(o);
    return t && t->isExpanded() ? t->lastVisibleDescendant() : o;
}

}  // namespace

T2obj* TosTree::focusNeighbour(int32_t direction) {
    T2obj* found = nullptr;
    switch (direction) {
        case 0:
            found = treeParent();
            if (!found && inCell()) {
                found = cellCol > 0 ? cellObject(cellGrid(), cellRow, cellCol - 1) : nullptr;
                if (found == cellGrid()) found = nullptr;
                if (!found) found = cellGrid() ? cellGrid()->treeParent() : nullptr;
            }
            break;
        case 1:
            if (isExpanded()) {
                found = sub(0);
            } else if (T2obj* h = cellHolderOf(*this)) {
                found = cellObject(h->cellGrid(), h->cellRow, h->cellCol + 1);
                if (found == h->cellGrid()) found = nullptr;
            }
            break;
        case 2:
            if (inCell()) {
                T2obj* above = cellRow > 0 ? cellObject(cellGrid(), cellRow - 1, cellCol) : nullptr;
                if (above && above != cellGrid()) found = lastVisible(above);
                if (!found && cellGrid()) found = cellGrid()->itemAboveTable();
            } else {
                found = itemAboveTable();
            }
            break;
        case 3:
            found = itemBelow();
            if (!found)
                if (T2obj* h = cellHolderOf(*this)) {
                    found = cellObject(h->cellGrid(), h->cellRow + 1, h->cellCol);
                    if (found == h->cellGrid()) found = nullptr;
                    if (!found && h->cellGrid()) found = h->cellGrid()->itemBelow();
                }
            break;
        default: break;
    }
    return found ? found : T2obj::focusNeighbour(direction);
}

// ---- the insert-position mode ----------------------------------------------------------------------

void TosTree::enterInsertPosition(T2obj* point) {
    insertPoint = point;
    resetMarks();
    setMark(markInsertLine, true);
    setMode(modeInsertPosition);
}

namespace {

void repaintLayers(T2obj& o) {
    if (TCSystem* cs = o.foc(); cs && cs->layers) cs->layers->changed = 1;
}

// The mode moves to another tree, which takes the signal.
void handInsertPosition(TosTree& from, TosTree& to, T2obj* point) {
    TSL* sl = from.signal;
    from.toIdle();
    to.enterInsertPosition(point);
    if (sl) {
        to.signal = sl;
        sl->setTarget(&to);
    }
    repaintLayers(to);
}

}  // namespace

void TosTree::onInsertPositionSignal() {
    if (!signal) return;
    TSL& sl = *signal;
    const int16_t key = sl.keyCode;
    const bool pressed = sl.keyEvent == 1;
    if (insertPoint && (insertPoint->treeParent() != this)) insertPoint = nullptr;
    if (key == 438 && pressed) {
        TosTree* into = asTree(insertPoint);
        if (into && into->isExpanded()) {
            handInsertPosition(*this, *into, into->lastSub());
        } else if (insertPoint) {
            insertPoint = insertPoint->prevSibling();
            repaintLayers(*this);
        } else if (TosTree* parent = asTree(treeParent())) {
            handInsertPosition(*this, *parent, prevSibling());
        }
        return;
    }
    if (key == 440 && pressed) {
        T2obj* candidate = insertPoint ? insertPoint->nextSibling() : (isExpanded() ? sub(0) : nullptr);
        if (TosTree* into = asTree(candidate); into && into->isExpanded()) {
            handInsertPosition(*this, *into, nullptr);
        } else if (candidate) {
            insertPoint = candidate;
            repaintLayers(*this);
        } else if (TosTree* parent = asTree(treeParent())) {
            handInsertPosition(*this, *parent, this);
        }
        return;
    }
    if (key == 437 && pressed) {
        if (!canStartTree()) return;
        if (!insertPoint) {
            resetMarks();
            enterMode680();
        } else if (!insertPoint->hasNextSibling()) {
            resetMarks();
            enterMode681();
        }
        return;
    }
    if (key == 38 && pressed) {
        T2obj* target = insertPoint ? lastVisible(insertPoint) : this;
        toIdle();
        handFocusTo(target);
        return;
    }
    if (key == 40 && pressed) {
        T2obj* target = nullptr;
        if (!insertPoint)
            target = keyNeighbour(40);
        else if (!(target = insertPoint->nextSibling()))
            target = lastVisible(insertPoint)->keyNeighbour(40);
        toIdle();
        handFocusTo(target);
        return;
    }
    if (key == 45 && pressed) {
        sl.subKind = 132;
        doCommonCmd();
        return;
    }
    if (key == 86 && sl.keyEvent == 2) {
        sl.subKind = 130;
        doCommonCmd();
        return;
    }
    if (sl.pointerAction == TSL::paLeftDown) idleMouse();
}

}  // namespace trevix
