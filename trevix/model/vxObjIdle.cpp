// T2obj: drawing the object with its parts under its transform, and what an object in focus
// does with keys and mouse events while no interaction runs (the idle mode 62).
#include "trevix/model/vx2obj.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxTvx.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxVac.h"
#include "trevix/model/vxWConns.h"
#include "trevix/model/vxWindowControls.h"

namespace trevix {

namespace {

constexpr int16_t modeNewObject = 285;
constexpr int16_t modeTreeUp = 680;
constexpr int16_t modeTreeDown = 681;
constexpr int16_t modeVacConnecting = 413;
constexpr int32_t kindFollowLink = 13;
constexpr int32_t kindToIdle = 557;
constexpr int32_t kindToPlaceholder = 411;
constexpr uint32_t flagArrowMoves = 0x80;
constexpr int32_t commandIds = 141;
constexpr int32_t commandQuantity = 142;
constexpr uint32_t flagNoViewKeys = 0x20;  // the doc's window is in the print preview, among others

// R, T, O, A and E released, and Ctrl+Page Up or Down, hand a command to the view, which runs it
// once the signal is done (O shows the doc's links at once). False for any other key.
bool handKeyToView(T2obj& o, const TSL& s) {
    if (!s.isKeyUp()) return false;
    TviewOperation op{};
    switch (s.keyCode) {
        case 'A': op = TviewOperation::libraryPicker; break;
        case 'E': op = TviewOperation::upLinkDialog; break;
        case 'T': op = TviewOperation::toggleTermDoc; break;
        case 'R': op = TviewOperation::backToOrigin; break;
        case 433: op = TviewOperation::previousSibling; break;
        case 434: op = TviewOperation::nextSibling; break;
        case 'O': break;
        default: return false;
    }
    if (o.docFlags() & flagNoViewKeys) return true;
    auto* view = dynamic_cast<TfocView*>(o.focView());
    if (!view) return true;
    if (s.keyCode == 'O')
        view->showFxLinks();
    else
        view->deferOperation(op);
    return true;
}

// A signal in one of the two tree states, modeTreeUp and modeTreeDown (next: its new items follow
// the object): Insert makes a sibling and V, released, a parent; a press goes to the idle mouse,
// leaveKey to the note state, and switchKey to the other state.
void newItemStateSignal(T2obj& o, bool next, int16_t leaveKey, int16_t switchKey, void (T2obj::*other)()) {
    if (!o.signal) return;
    TSL& s = *o.signal;
    if (s.keyCode == 45 && s.isKeyDown()) return o.newSiblingItemCmd(next);
    if (s.keyCode == 86 && s.isKeyUp()) return o.newParentItemCmd(next);
    if (s.pointerAction == TSL::paLeftDown) return o.idleMouse();
    if (s.keyCode == leaveKey && s.isKeyDown()) return o.showNoteState();
    if (s.keyCode == switchKey && s.isKeyDown()) return (o.*other)();
}

}  // namespace

// ---- drawing ------------------------------------------------------------------------------------------

void T2obj::u_draw(TvxCanvas& canvas) {
    if (mode == modeNewObject || newlyPlaced) return;
    const bool turned = hasTransform(true);
    if (turned) canvas.localizeAT(this, 452);
    drawBody(canvas);
    if (turned) canvas.restoreAT();
    drawIndicators(canvas);
}

void T2obj::u_localize_AT(T2AT& at, const TlocalizePurpose& purpose) {
    switch (purpose.code) {
        case 452: applyTransformTo(at); break;
        case 453:
            if (ghost) at.concat(ghost->at->matrix);
            break;
        case 454:
            if (ghostDrawn) at.concat(ghostDrawn->at->matrix);
            break;
        case 457:
            if (quantity) at.rotateAt(quantity->left, quantity->bottom(), 0.0);
            break;
        default: break;
    }
}

void T2obj::drawBody(TvxCanvas&) {}

void T2obj::prefetchForDraw(int) const {}

void T2obj::drawIfFree(TvxCanvas& canvas) {
    if (standsFree()) u_draw(canvas);
}

bool T2obj::standsFree() {
    T2obj* g = group();
    return !(g && g->u_classid() == classId::fillGroup) && !inTree() && !inCell();
}

bool T2obj::visibleInTree() {
    T2obj* o = this;
    T2obj* top = nullptr;
    for (int32_t guard = 0; guard < 10000; ++guard) {
        T2obj* parent = o->treeParent();
        if (!parent) break;
        auto* tree = dynamic_cast<TosTree*>(parent);
        if (tree && !tree->expanded) return false;
        top = parent;
        o = parent;
    }
    // The table that holds the topmost tree shows it only while it is visible itself.
    if (top && top->inCell())
        if (T2obj* table = top->cellGrid(); table && table != this) return table->visibleInTree();
    return true;
}

// ---- update ---------------------------------------------------------------------------------------------

void T2obj::recalcPartsWithDependants() {
    std::unique_ptr<Tobjs> list = collectWithDependants();
    for (int32_t i = 0; i < list->count(); ++i) static_cast<T2obj*>(list->getItem(i))->recalcParts();
}

TcoRect T2obj::viewRect() const {
    const auto* doc = dynamic_cast<const Tfocus*>(foc());
    return doc ? doc->usedRect() : TcoRect{};
}

// Support drawings show where the doc shows them, unless they are hidden in all docs.
bool T2obj::docDisplayBit3() const { return (!vx || vx->supportDrawingsShown) && (docFlags() & 0x8) != 0; }

bool T2obj::canStartTree() {
    if (!canBeTreeItem() || inTree()) return false;
    auto* tree = dynamic_cast<TosTree*>(this);
    return !tree || tree->acceptsSubs();
}

double T2obj::textLineHeight() { return caretInfo().lineHeight; }
double T2obj::textLineY() { return caretInfo().baseline; }

bool T2obj::signalFromDragging(const TSL& sl) const {
    auto* t = dynamic_cast<T2obj*>(sl.target);
    if (!t || t->foc() != foc() || !dynamic_cast<TosTree*>(t)) return false;
    const int16_t m = t->mode;
    return m == modeMoving || m == 99 || m == 100 || m == 533 || m == 534 || m == 537;
}

bool T2obj::signalFromConnecting(const TSL& sl) const {
    auto* t = dynamic_cast<T2obj*>(sl.target);
    if (t && t->foc() == foc() && t->isConnector()) {
        if (t->moving) return true;
        if (auto* ends = dynamic_cast<TconnectorEnds*>(t); ends && ends->isConnecting()) return true;
    }
    TCSystem* cs = foc();
    return cs && sl.target == cs->placeholder.get() && cs->placeholder->mode == modeVacConnecting;
}

// ---- idle and focus ---------------------------------------------------------------------------------

void T2obj::toIdle() {
    resetMarks();
    u_note_hide();
    pressCount = 0;
    setMode(modeIdle);
}

void T2obj::initMode() {
    setMode(modeIdle);
    moving = false;
}

bool T2obj::acceptsHit() {
    if (!visibleInTree()) return false;
    if (T2obj* g = group(); g && g->mode != modeGroupOpen) return false;
    return !moving;
}

void T2obj::showNoteState() {
    note_show();
    if (TwindowControls* c = windowControlsOf(*this)) c->showTickButton(tick != nullptr);
}

void T2obj::takeFocus(TSL& sl) {
    signal = &sl;
    showNoteState();
    sl.setTarget(this);
}

void T2obj::onIdleSignal() { onHover(); }
void T2obj::onHover() { handleIdleSignal(); }

void T2obj::passSignalToHit() {
    if (!signal) return;
    TSL& s = *signal;
    toIdle();
    TCSystem* cs = foc();
    s.setTarget(s.hitObject && s.hitObject != this ? s.hitObject : (cs ? cs->placeholder.get() : nullptr));
    if (s.hitCode != hitNoDispatch && s.target)
        if (auto* d = dynamic_cast<TdimBase*>(s.target)) d->u_actOnSignal(s);
}

void T2obj::releaseToView() {
    T2obj* focus = this;
    if (T2obj* g = group()) focus = g;
    if (Tfocus* doc = u_nextCFoc()) doc->recordViewState(focus);
    toIdle();
}

void T2obj::toPlaceholder() {
    toIdle();
    TCSystem* cs = foc();
    if (!cs || !signal) return;
    // The background starts afresh: no object kept from the last connector, the view focused.
    cs->placeholder->prepareConnectorStart();
    signal->setTarget(cs->placeholder.get());
}

void T2obj::idleMouse() {
    if (!signal || !signal->hitObject) return;
    if (signal->pointerAction == TSL::paMove) {
        setCursor(0);
        excludeMarkOn(8);
        if (TCSystem* cs = foc(); cs && cs->marks) cs->marks->clearHoverMarks();
        return;
    }
    passSignalToHit();
}

void T2obj::arrowIdle() {
    if (!signal) return;
    const int16_t key = signal->keyCode;
    if (inCell())
        if (auto* table = dynamic_cast<TtableHolder*>(cellGrid()); table && table->arrowFromHeld(*this, key)) return;
    if (docFlags() & flagArrowMoves) {
        const double step = TvxSysBase::stdLen5;
        TcoP to{left, top};
        if (key == 37) to.x -= step;
        if (key == 39) to.x += step;
        if (key == 38) to.y += step;
        if (key == 40) to.y -= step;
        moveToInHolder(to);
        if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
        return;
    }
    T2obj* next = keyNeighbour(key);
    toIdle();
    handFocusTo(next);
}

void T2obj::showMenuAtObject() { showMenu(); }

void T2obj::moveFocusInStructure() {
    if (!signal || !inTree()) return;
    auto* tree = dynamic_cast<TosTree*>(treeParent());
    if (!tree || tree->subCount() < 2) return;
    const int32_t index = indexInTree();
    int32_t place = 0;
    switch (signal->keyCode) {
        case 38: place = index - 1; break;
        case 39: place = tree->subCount() - 1; break;
        case 40: place = index + 1; break;
        default: place = 0; break;
    }
    if (place < 0 || place >= tree->subCount() || place == index) return;
    tree->removeSub(*this);
    tree->insertSubLid(*this, place);
    tree->changed();
    signal->setTarget(tree);
    toIdle();
}

void T2obj::copyKeyCmd() {
    if (!signal) return;
    signal->subKind = 128;
    doCommonCmd();
}

void T2obj::cutKeyCmd() {
    if (!signal) return;
    signal->subKind = 127;
    doCommonCmd();
}

void T2obj::deleteKeyCmd() {
    if (!signal) return;
    signal->subKind = 135;
    doCommonCmd();
}

void T2obj::copyOnlyKeyCmd() { copyPartToClipboard(1); }

void T2obj::toggleNoteWindow() {
    if (inNoteDoc()) {
        toIdle();
        return;
    }
    if (TobjNote* n = objNote(); n && n->isShown())
        if (auto* w = dynamic_cast<TfocWindow*>(view()); w && w->noteView()) w->noteView()->focus();
}

void T2obj::finishEditMode() { showMenu(); }

void T2obj::enterMode680() {
    resetMarks();
    excludeMarkOn(31);
    setMode(modeTreeUp);
}

void T2obj::enterMode681() {
    resetMarks();
    excludeMarkOn(31);
    setMode(modeTreeDown);
}

void T2obj::enterMode174() {
    resetMarks();
    excludeMarkOn(2);
    setMode(modeDKest);
    refreshView();
}

// ---- idle signals -------------------------------------------------------------------------------------

void T2obj::handleIdleSignal() {
    if (!signal) return;
    TSL& s = *signal;
    switch (s.kind) {
        case kindFollowLink: newLinkedDoc(); return;
        case TSL::kindReleaseFocus: releaseToView(); return;
        case kindToIdle: toIdle(); return;
        case kindToPlaceholder: toPlaceholder(); return;
        default: break;
    }
    const int16_t key = s.keyCode;
    if (key >= 37 && key <= 40 && s.isKeyDown()) return arrowIdle();
    if (key == 119 && (s.shiftState & TSL::ssShift) && s.isKeyUp()) {
        forwardToHost();
        return;
    }
    if (key == 113 && s.isKeyDown()) return newLinkedDoc();
    if ((key == 78 || key == 478) && s.isKeyUp()) return toggleNoteWindow();
    if (handKeyToView(*this, s)) return;
    if (key == 73 && s.isKeyDown()) {
        s.subKind = commandIds;
        return doCommonCmd();
    }
    if (key == 81 && s.isKeyDown() && qKeyEnabled()) {
        s.subKind = commandQuantity;
        return doCommonCmd();
    }
    if (key == 49 && s.isKeyDown()) return visualPropsKey();
    if (key == 51 && s.isKeyDown() && canStick()) return stickyKey();
    if (key == 93 && s.isKeyDown()) return showMenuAtObject();
    if (key == 490 && s.isKeyUp() && (s.shiftState & TSL::ssShift) == 0) return armHistoryStep(-1);
    if (key == 489 && s.isKeyUp()) return armHistoryStep(1);
    if (key == 513 && s.isKeyDown()) return linkSettingsCmd();
    if (key == 67 && s.isKeyUp() && s.noModifierKeys()) return copyKeyCmd();
    if (key == 88 && s.isKeyUp() && s.noModifierKeys()) return cutKeyCmd();
    if (key == 46 && s.isKeyDown()) return deleteKeyCmd();
    if (key == 467 && s.isKeyUp()) return copyOnlyKeyCmd();
    if (s.pointerAction == TSL::paMove) {
        if (s.hitCode == hitHandleBand) return hoverLinkedObject();
        if (overLinkRun(s)) return hoverLinkInText();
        if (auto* o = dynamic_cast<T2obj*>(s.hitObject); o && o->u_classid() == classId::table)
            return updateTableHoverCursor();
    }
    if (s.hitObject != this) idleMouse();
}

void T2obj::onMode285() {
    if (!signal) return;
    if (signal->kind == TSL::kindReleaseFocus) {
        placementEnded();
        deleteSelected();
        return;
    }
    if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 0;
    moveTo(signal->world.x, signal->world.y);
    dragAnchor = signal->world;
    newlyPlaced = true;
    pressCount = 1;
    pressStep();
}

void T2obj::onMode680() { newItemStateSignal(*this, false, 40, 437 + 3, &T2obj::enterMode681); }

void T2obj::onMode681() { newItemStateSignal(*this, true, 38, 437 + 1, &T2obj::enterMode680); }

}  // namespace trevix
