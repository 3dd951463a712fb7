// T2obj: joining and leaving the objects that hold it (panels, groups, table cells, trees),
// walking a tree from one of its sub-items, collecting an object with its dependants, and the
// update of an object after a change.
#include "trevix/model/vx2obj.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAdConns.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjId.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace trevix {

namespace {

// Steps of the sub-item spacings: 0.3 mm.
constexpr double spacingStep = 0.3 * TvxSysBase::unitsPerMm;
constexpr double firstPlaceholderSpacing = 0.6 * TvxSysBase::unitsPerMm;

bool isPanelKind(const T2obj* o) {
    if (!o) return false;
    const int32_t id = const_cast<T2obj*>(o)->u_classid();
    return id == classId::panel || id == classId::chart;
}

bool isTableKind(const T2obj* o) {
    if (!o) return false;
    const int32_t id = const_cast<T2obj*>(o)->u_classid();
    return id == classId::table || id == classId::kest || id == classId::kestRef;
}

bool isStructKind(const T2obj* o) {
    if (!o) return false;
    const int32_t id = const_cast<T2obj*>(o)->u_classid();
    return id == classId::item || id == classId::group || isPanelKind(o) || isTableKind(o);
}

TosTree* asTree(T2obj* o) { return dynamic_cast<TosTree*>(o); }

// Walks up a chain of holders; a damaged doc could close a chain into a loop, so no walk goes
// further than the container has objects.
int32_t walkLimit(const T2obj* o) {
    TCSystem* cs = o->foc();
    return cs && cs->lidTable ? cs->lidTable->count() + 1 : 1;
}

}  // namespace

// ---- Queries ------------------------------------------------------------------------------------

T2obj* T2obj::objByLid(int32_t lid) const {
    TCSystem* cs = foc();
    if (!cs || !cs->lidTable) return nullptr;
    return dynamic_cast<T2obj*>(cs->lidTable->objAt(lid));
}

TcellBase* T2obj::cell() const {
    auto* table = dynamic_cast<TtableHolder*>(cellGrid());
    return table ? table->cellAt(cellRow, cellCol) : nullptr;
}

bool T2obj::inActiveCell() const {
    auto* table = dynamic_cast<TtableHolder*>(cellGrid());
    TcellBase* c = table ? table->cellAt(cellRow, cellCol) : nullptr;
    return c && table->isCurrentCell(c);
}

bool T2obj::pressInOwnCell(const TSL& signal) const { return inActiveCell() && (signal.shiftState & TSL::ssAlt) == 0; }

bool T2obj::hitsOwnCell(const TSL& signal) const {
    T2obj* grid = cellGrid();
    auto* table = dynamic_cast<TtableHolder*>(grid);
    TcellBase* own = cell();
    return table && own && signal.hitObject == grid && table->cellUnderPointer() == own;
}

bool T2obj::isInCell(T2obj* table, TcellBase* c) const { return cellGrid() == table && cell() == c; }

T2obj* T2obj::cellAnchor() {
    if (inCell()) return this;
    T2obj* root = treeRoot();
    return root && root->inCell() ? root : nullptr;
}

bool T2obj::placeInCell() {
    TcellBase* c = cell();
    return c && c->placeContent(*this);
}

bool T2obj::isLastSub() const {
    auto* parent = dynamic_cast<TosTree*>(treeParent());
    return parent && indexInTree() == parent->subCount() - 1;
}

bool T2obj::isDescendantOf(T2obj* tree, bool deep) const {
    if (!tree) return false;
    const T2obj* o = this;
    for (int32_t n = walkLimit(this); n > 0; --n) {
        T2obj* parent = o->treeParent();
        if (!parent) return false;
        if (parent == tree) return true;
        if (!deep) return false;
        o = parent;
    }
    return false;
}

int32_t T2obj::indexInTree() const {
    auto* parent = dynamic_cast<TosTree*>(treeParent());
    return parent && parent->subLids ? parent->subLids->indexOf(objid->lid) : -1;
}

T2obj* T2obj::treeRoot() const {
    T2obj* root = treeParent();
    for (int32_t n = walkLimit(this); root && n > 0; --n) {
        T2obj* up = root->treeParent();
        if (!up) break;
        root = up;
    }
    return root;
}

bool T2obj::hasPrevSibling() const { return indexInTree() > 0; }

bool T2obj::hasNextSibling() const {
    auto* parent = dynamic_cast<TosTree*>(treeParent());
    const int32_t i = indexInTree();
    return parent && i >= 0 && i < parent->subCount() - 1;
}

T2obj* T2obj::prevSibling() const {
    const int32_t i = indexInTree();
    return i > 0 ? static_cast<TosTree*>(treeParent())->sub(i - 1) : nullptr;
}

T2obj* T2obj::nextSibling() const {
    if (!hasNextSibling()) return nullptr;
    return static_cast<TosTree*>(treeParent())->sub(indexInTree() + 1);
}

T2obj* T2obj::neighbourSibling() const {
    T2obj* prev = prevSibling();
    return prev ? prev : nextSibling();
}

bool T2obj::isSiblingOf(T2obj* other) const {
    return inTree() && other && other != this && other->treeParentLid == treeParentLid && other->foc() == foc();
}

TsiblingPair T2obj::siblingPair(T2obj* other) {
    TsiblingPair pair;
    T2obj* a = this;
    if (a->inActiveCell()) a = a->cellGrid();
    T2obj* b = other;
    if (b && b->inActiveCell()) b = b->cellGrid();
    pair.first = a;
    pair.second = b;
    pair.parent = a ? a->treeParent() : nullptr;
    pair.siblings = a && a->isSiblingOf(b);
    return pair;
}

T2obj* T2obj::itemAbove() const {
    T2obj* prev = prevSibling();
    if (!prev) return treeParent();
    TosTree* tree = asTree(prev);
    return tree && tree->isExpanded() ? tree->lastVisibleDescendant() : prev;
}

T2obj* T2obj::itemAboveTable() const {
    T2obj* above = itemAbove();
    auto* table = isTableKind(above) ? dynamic_cast<TtableHolder*>(above) : nullptr;
    return table ? table->anchorObject() : above;
}

TcellBase* T2obj::cellAbove(int32_t col) const {
    T2obj* above = itemAbove();
    auto* table = isTableKind(above) ? dynamic_cast<TtableHolder*>(above) : nullptr;
    return table ? table->cellInLastRow(col) : nullptr;
}

TcellBase* T2obj::cellBelow(int32_t col) {
    T2obj* below = itemBelow();
    auto* table = isTableKind(below) ? dynamic_cast<TtableHolder*>(below) : nullptr;
    return table ? table->cellInFirstRow(col) : nullptr;
}

bool T2obj::inClipboardRoot() const {
    if (hasHolder() || !vx || !vx->clipboard) return false;
    auto* clipSystem = dynamic_cast<TCSystem*>(&vx->clipboard->objects());
    return clipSystem && clipSystem == foc() && vx->clipboard->content() == 4;
}

T2obj* T2obj::rootOwner() {
    T2obj* top = this;
    T2obj* h = structHolder();
    for (int32_t n = walkLimit(this); h && n > 0; --n) {
        h->boxChanged = 1;
        top = h;
        h = h->structHolder();
    }
    return top;
}

bool T2obj::canBeTreeItemHere() { return canBeTreeItem() && (!hasHolder() || inTree() || inPanel() || inCell()); }

bool T2obj::standsAfter(T2obj* tree, T2obj* after) const {
    if (!tree || treeParent() != tree) return false;
    if (after == this) return true;
    return after ? prevSibling() == after : indexInTree() == 0;
}

T2obj* T2obj::panelAncestor() {
    T2obj* h = holder();
    for (int32_t n = walkLimit(this); h && n > 0; --n) {
        if (isPanelKind(h)) return h;
        h = h->holder();
    }
    return nullptr;
}

T2obj* T2obj::panelAncestorFor(uint8_t option) {
    T2obj* h = holder();
    for (int32_t n = walkLimit(this); h && n > 0; --n) {
        if (isPanelKind(h))
            if (auto* p = dynamic_cast<TpanelHolder*>(h); p && p->offersOption(option)) return h;
        h = h->holder();
    }
    return nullptr;
}

namespace {
bool csHasAxisOf(const TcartCs* cs, uint16_t format) {
    return cs && (cs->xAxisOf(format) || cs->yAxisOf(format));
}
}  // namespace

TcartCs* T2obj::panelWithCs(uint16_t format) {
    T2obj* h = holder();
    for (int32_t n = walkLimit(this); h && n > 0; --n) {
        if (isPanelKind(h))
            if (auto* p = dynamic_cast<TpanelHolder*>(h); p && csHasAxisOf(p->coordinateSystem(), format))
                return p->coordinateSystem();
        h = h->holder();
    }
    return nullptr;
}

TcartCs* T2obj::containerHasCs(uint16_t format) {
    auto* doc = dynamic_cast<Tfocus*>(foc());
    if (!doc) return nullptr;
    auto* cs = dynamic_cast<TcartCs*>(doc->coordSystem.get());
    return csHasAxisOf(cs, format) ? cs : nullptr;
}

void T2obj::replaceSpacing(double match, double value) {
    const auto replace = [&](uint8_t& steps) {
        if (match < -0.1 || nearlyEqual(steps * 0.3, match))
            steps = static_cast<uint8_t>(static_cast<int32_t>(std::lround(value / 0.3)) & 0xFF);
    };
    replace(spaceBeforeSteps);
    replace(spaceAfterSteps);
}

// ---- Virtual operations -------------------------------------------------------------------------

void T2obj::setOwnerRef(TObject* frame) { ownerRef = frame; }

bool T2obj::isInside(T2obj* other, bool deep) {
    if (!other) return false;
    if (!deep) return other == panel();
    // Any holder up the chain counts: the panel, the tree parent or the table, or one of theirs.
    // The walk remembers what it visited, so a damaged doc whose holders form a loop ends it.
    std::vector<T2obj*> pending{this};
    std::vector<T2obj*> visited{this};
    while (!pending.empty()) {
        T2obj* o = pending.back();
        pending.pop_back();
        for (T2obj* h : {o->panel(), o->treeParent(), o->cellGrid()}) {
            if (!h) continue;
            if (h == other) return true;
            if (std::find(visited.begin(), visited.end(), h) != visited.end()) continue;
            visited.push_back(h);
            pending.push_back(h);
        }
    }
    return false;
}

void T2obj::joinPanel(T2obj* p) {
    setPanelLid(p);
    if (auto* holder = dynamic_cast<TmemberHolder*>(p)) holder->registerMember(*this);
}

void T2obj::setPanelLid(T2obj* p) {
    if (p) panelLid = p->u_Lid();
}

bool T2obj::canJoinPanel(T2obj* p) { return !(p == panel() || inGroup() || noPanel); }
void T2obj::copyPanelLid(T2obj& other) { other.panelLid = panelLid; }

void T2obj::joinGroup(T2obj* g) {
    setGroupLid(g);
    if (auto* holder = dynamic_cast<TmemberHolder*>(g)) holder->registerMember(*this);
}

void T2obj::setGroupLid(T2obj* g) {
    if (g) groupLid = g->u_Lid();
}

void T2obj::copyGroupLid(T2obj& other) { other.groupLid = groupLid; }
bool T2obj::canBeCellContent() const { return false; }

bool T2obj::canJoinCell(T2obj*, TcellBase* c) { return canBeCellContent() && c && !c->content(); }

void T2obj::copyCellRef(T2obj& other) {
    other.tableLid = tableLid;
    other.cellRow = cellRow;
    other.cellCol = cellCol;
}

void T2obj::leaveCell() {
    if (!inCell()) return;
    T2obj* table = cellGrid();
    if (auto* holder = dynamic_cast<TtableHolder*>(table)) holder->unregisterFromCell(*this);
    tableLid = cellRow = cellCol = -1;
    if (table) table->relayoutParts();
    boxChanged = 1;
    if (qVisible()) quantity->invalidateText(false);
    recalc();
}

T2obj* T2obj::itemBelow() {
    if (T2obj* next = nextSibling()) return next;
    T2obj* o = treeParent();
    for (int32_t n = walkLimit(this); o && n > 0; --n) {
        if (T2obj* next = o->nextSibling()) return next;
        o = o->treeParent();
    }
    return nullptr;
}

void T2obj::joinTree(T2obj* tree, T2obj* after) {
    if (!canJoinTree(tree, after)) return;
    withLayersFrozen([&] {
        leaveHolders();
        enterTree(tree, after ? after->indexInTree() + 1 : 0);
    });
}

void T2obj::enterTree(T2obj* tree, int32_t index) {
    attachToTree(tree, index);
    relayerNextTo(tree);
    if (qVisible()) quantity->invalidateText(false);
    if (tree->qVisible()) tree->quantity->invalidateText(false);
    tree->relayoutParts();
    tree->renumberMarkers();
    // A tree whose dependants hold a panel or a connected object may not stay collapsed.
    if (TosTree* t = asTree(tree); t && !t->expanded) {
        std::unique_ptr<Tobjs> deps = t->collectDependants();
        for (int32_t i = 0; i < deps->count(); ++i) {
            auto* d = static_cast<T2obj*>(deps->getItem(i));
            if (isPanelKind(d) || d->hasConnections()) {
                t->expanded = true;
                break;
            }
        }
    }
    tree->changed();
}

void T2obj::attachToTree(T2obj* tree, int32_t index) {
    setTreeParentLid(tree);
    TosTree* t = asTree(tree);
    if (!t) return;
    if (index < 0 || index > t->subCount())
        t->addSubLid(*this);
    else
        t->insertSubLid(*this, index);
}

void T2obj::setTreeParentLid(T2obj* tree) {
    if (tree) treeParentLid = tree->u_Lid();
}

double T2obj::markerWidth() {
    TboxPart* m = markerBox();
    if (!m) return 0;
    m->measurePart();
    return m->width;
}

double T2obj::spaceBefore(const TsubLayoutRecord& defaults) {
    if (spaceBeforeSteps != 0) return spaceBeforeSteps * spacingStep;
    return defaults.placeholder && defaults.index == 0 ? firstPlaceholderSpacing : defaults.gapUnit;
}

bool T2obj::hasDefaultSpaceAfter() { return spaceAfterSteps == 0; }

double T2obj::spaceAfter(const TsubLayoutRecord& defaults) {
    return spaceAfterSteps != 0 ? spaceAfterSteps * spacingStep : defaults.gapUnit;
}

bool T2obj::canBeTreeItem() const { return false; }

bool T2obj::canJoinTree(T2obj* tree, T2obj* after) {
    TosTree* t = asTree(tree);
    return canBeTreeItem() && t && t->acceptsSubs() && !standsAfter(tree, after);
}

double T2obj::subsTop() { return top - 2 * TvxSysBase::stdLen2; }

void T2obj::copyTreeRef(T2obj& other) {
    other.treeParentLid = treeParentLid;
    other.spaceBeforeSteps = spaceBeforeSteps;
    other.spaceAfterSteps = spaceAfterSteps;
}

void T2obj::leaveTree() {
    if (!inTree()) return;
    T2obj* parent = treeParent();
    if (TosTree* t = asTree(parent)) t->removeSub(*this);
    treeParentLid = -1;
    if (parent) {
        parent->renumberMarkers();
        if (parent->qVisible()) parent->quantity->invalidateText(false);
        parent->relayoutParts();
        parent->changed();
    }
    if (qVisible()) quantity->invalidateText(false);
    boxChanged = 1;
    recalc();
}

void T2obj::markDependants(int32_t) {}

T2obj* T2obj::lastOfDependants() {
    std::unique_ptr<Tobjs> list = collectWithDependants();
    return list->count() > 0 ? static_cast<T2obj*>(list->last()) : this;
}

T2obj* T2obj::holder() {
    if (inCell()) return cellGrid();
    if (inGroup()) return group();
    if (inTree()) return treeParent();
    if (inPanel()) return panel();
    return nullptr;
}

void T2obj::leaveHolders() {
    leavePanel();
    leaveTree();
    leaveGroup();
    leaveCell();
}

T2obj* T2obj::structHolder() {
    T2obj* h = holder();
    return isStructKind(h) ? h : nullptr;
}

void T2obj::unlinkAll() {
    if (auto* frame = dynamic_cast<TselectionHolder*>(ownerRef)) frame->dropFromSelection(*this);
    ownerRef = nullptr;
    if (auto* p = dynamic_cast<TmemberHolder*>(panel())) p->unregisterMember(*this);
    panelLid = -1;
    if (auto* g = dynamic_cast<TmemberHolder*>(group())) g->unregisterMember(*this);
    groupLid = -1;
    if (TosTree* t = asTree(treeParent())) t->removeSub(*this);
    treeParentLid = -1;
    if (auto* table = dynamic_cast<TtableHolder*>(cellGrid())) table->unregisterFromCell(*this);
    tableLid = cellRow = cellCol = -1;
    releaseConnections();
    releaseStickies(true);
}

// ---- Joining with the layers updated ------------------------------------------------------------

void T2obj::moveIntoPanel(T2obj* p, const TcoP& pos) {
    withLayersFrozen([&] {
        leaveHolders();
        putIntoPanel(p, pos);
    });
}

void T2obj::putIntoPanel(T2obj* p, const TcoP& pos) {
    if (!p) return;
    joinPanel(p);
    relayerAboveHolder();
    moveToInHolder(pos);
    if (auto* holder = dynamic_cast<TpanelHolder*>(p)) holder->relayoutMembers();
    p->changed();
}

void T2obj::putIntoCellCmd(T2obj* table, int32_t row, int32_t col) {
    auto* holder = dynamic_cast<TtableHolder*>(table);
    if (!holder || !canJoinCell(table, holder->cellAt(row, col))) return;
    withLayersFrozen([&] {
        leaveHolders();
        putIntoCell(table, row, col);
    });
}

void T2obj::putIntoCell(T2obj* table, int32_t row, int32_t col) {
    if (!table) return;
    tableLid = table->u_Lid();
    cellRow = row;
    cellCol = col;
    if (auto* holder = dynamic_cast<TtableHolder*>(table)) holder->registerInCell(*this, row, col);
    relayerNextTo(table);
    boxChanged = 1;
    if (qVisible()) quantity->invalidateText(false);
    table->relayoutParts();
    table->changed();
}

void T2obj::leavePanel() {
    if (!inPanel()) return;
    T2obj* p = panel();
    if (auto* holder = dynamic_cast<TmemberHolder*>(p)) holder->unregisterMember(*this);
    panelLid = -1;
    if (auto* holder = dynamic_cast<TpanelHolder*>(p)) holder->relayoutMembers();
}

void T2obj::leaveGroup() {
    if (mode == modeMoving || !inGroup()) return;
    T2obj* g = group();
    if (auto* holder = dynamic_cast<TmemberHolder*>(g)) holder->unregisterMember(*this);
    groupLid = -1;
    if (g) g->changed();
}

void T2obj::freezeLayers() {
    TCSystem* cs = foc();
    if (cs && cs->layers) ++cs->layers->frozen;
}

void T2obj::thawLayers() {
    TCSystem* cs = foc();
    if (!cs || !cs->layers || cs->layers->frozen == 0) return;
    if (--cs->layers->frozen == 0) cs->layers->update();
}

// ---- Dependants ---------------------------------------------------------------------------------

std::unique_ptr<Tobjs> T2obj::collectWithDependants(int32_t mode) {
    TCSystem* cs = foc();
    if (!cs || !cs->layers || cs->layers->indexOf(this) < 0) {
        auto alone = std::make_unique<Tobjs>();
        alone->add(this);
        return alone;
    }
    collectMark = true;
    markDependants(mode);
    cs->layers->markConnectorsFrom(0);
    return cs->layers->takeMarkedObjects();
}

std::unique_ptr<Tobjs> T2obj::collectDependants(int32_t mode) {
    TCSystem* cs = foc();
    if (!cs || !cs->layers || cs->layers->indexOf(this) < 0) return std::make_unique<Tobjs>();
    collectMark = true;
    markDependants(mode);
    cs->layers->markConnectorsFrom(0);
    collectMark = false;
    return cs->layers->takeMarkedObjects();
}

std::unique_ptr<Tobjs> T2obj::dependantsAndSelf(int32_t mode) {
    std::unique_ptr<Tobjs> list = collectDependants(mode);
    list->insertFirst(this);
    return list;
}

// ---- Update and parts ---------------------------------------------------------------------------

void T2obj::changed() {
    boxChanged = 1;
    update();
}

void T2obj::update() {
    T2obj* root = rootOwner();
    if (updateLockDepth() > 0) return;
    root->recalc();
    if (TCSystem* cs = foc(); cs && cs->layers) {
        cs->layers->update();
        cs->layers->changed = 1;
    }
}

void T2obj::recalcParts() {
    const auto remeasure = [this](TboxPart* part) {
        if (!part) return;
        const double w = part->width;
        const double h = part->height;
        part->boxChanged = 1;
        part->measurePart();
        if (part->width != w || part->height != h) boxChanged = 1;
    };
    remeasure(markerBox());
    if (qVisible()) remeasure(quantity.get());
    remeasure(symbolBox());
    remeasure(tickBox());
    if (boxChanged) rootOwner();
}

void T2obj::relayoutParts() {
    for (TboxPart* part :
         {static_cast<TboxPart*>(qVisible() ? quantity.get() : nullptr), markerBox(), symbolBox(), tickBox()})
        if (part) part->measurePart();
}

void T2obj::moveParts(double dx, double dy) {
    for (TobjPart* part : {static_cast<TobjPart*>(quantity.get()), marker.get(), symbol.get(), tick.get()})
        if (part) part->movePart(dx, dy);
}

bool T2obj::partsFollowTransform() { return false; }

uint8_t T2obj::textLineAlignment() const { return 0; }

TcaretInfo T2obj::caretInfo() {
    if (quantity) return quantity->caretInfo();
    TcaretInfo info;
    info.lineLeft = left;
    info.baseline = top;
    const TvxFont* font = vx ? vx->defaultFont() : nullptr;
    info.lineHeight = info.fontSize = font ? font->getSize() : 0;
    return info;
}

bool T2obj::hasSymbolOrTick() { return symbol || tick; }

double T2obj::symbolTickWidth() {
    double w = 0;
    if (TboxPart* s = symbolBox()) w += s->width;
    if (TboxPart* t = tickBox()) w += t->width;
    return w;
}

void T2obj::placeSymbolAndTick(bool grow) {
    if (!hasSymbolOrTick()) return;
    const TcaretInfo caret = caretInfo();
    double x = caret.lineLeft;
    const bool growBox = grow && !partsFollowTransform();
    if (TboxPart* s = symbolBox()) {
        s->setPosAtBase(x, caret.baseline);
        if (growBox) growTo(s->right(), s->bottom());
        x += s->width + TvxSysBase::stdLen;
    }
    if (TboxPart* t = tickBox()) {
        t->setPosAtBase(x, caret.baseline);
        if (growBox) growTo(t->right(), t->bottom());
    }
}

bool T2obj::qVisible() const { return quantity && quantity->shown; }
TboxPart* T2obj::markerBox() const { return dynamic_cast<TboxPart*>(marker.get()); }
TboxPart* T2obj::symbolBox() const { return dynamic_cast<TboxPart*>(symbol.get()); }
TboxPart* T2obj::tickBox() const { return dynamic_cast<TboxPart*>(tick.get()); }

}  // namespace trevix
