#include "trevix/figures/vxMFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxWChars.h"
#include "trevix/model/vxClipSystem.h"
#include "trevix/model/vxPaste.h"
#include "trevix/uikit/vxPopModel.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxWConns.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxGeCurve.h"
#include "trevix/shapes/vxItem.h"

namespace trevix {

namespace {

// The least side a band must have to select anything.
constexpr double mframeMinSide = 250.0;
constexpr int32_t mframeStatusId = 0;
constexpr int32_t mframePanelBodyHit = 98;
constexpr uint8_t mframePanelHighlight = 23;
constexpr int16_t mframeKeyEscape = 27;

bool mframeRectsMeet(const TcoRect& a, const TcoRect& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

bool mframeRectEncloses(const TcoRect& outer, const TcoRect& inner) {
    return outer.left <= inner.left && inner.right <= outer.right && inner.top <= outer.top && outer.bottom <= inner.bottom;
}

TcoRect mframeBoxRect(const T2dim& d) { return {d.left, d.top, d.left + d.width, d.top - d.height, true}; }

// A container the band looks into: a panel, a table, an item, or a rectangle or ellipse that
// shows a fill.
bool mframeIsContainer(T2obj& obj) {
    const int32_t id = obj.u_classid();
    if (id == classId::panel || id == classId::table || id == classId::item) return true;
    if (id == classId::rect || id == classId::ellipse) {
        auto* curve = dynamic_cast<TgeCurve*>(&obj);
        return curve && curve->hasVisibleFill();
    }
    return false;
}

// A connector whose two ends both hang free, or both on objects held by the container.
bool mframeConnectorFits(T2obj& obj, T2obj* container) {
    auto* ends = dynamic_cast<TconnectorEnds*>(&obj);
    if (!ends) return false;
    const int32_t a = ends->endLid(0);
    const int32_t b = ends->endLid(1);
    if (a < 0 && b < 0) return true;
    if (a < 0 || b < 0 || !container) return false;
    T2obj* oa = obj.objByLid(a);
    T2obj* ob = obj.objByLid(b);
    return oa && ob && oa->holder() == container && ob->holder() == container;
}

}  // namespace

TmframePanelHooks& mframePanelHooks() {
    static TmframePanelHooks hooks;
    return hooks;
}

TmframeUi& mframeUi() {
    static TmframeUi hooks;
    return hooks;
}

TMFrame::TMFrame(TCSystem* owner) : owner(owner) { mode = modeIdle; }

// The frame goes with its coordinate system, after the objects; the selection is only a list.
TMFrame::~TMFrame() = default;

TMFrame& TMFrame::of(TCSystem& cs) {
    if (auto* frame = dynamic_cast<TMFrame*>(cs.mouseFrame.get())) return *frame;
    cs.setMouseFrame(std::make_unique<TMFrame>(&cs));
    return static_cast<TMFrame&>(*cs.mouseFrame);
}

TMFrame& TMFrame::start(TCSystem& cs, TSL& s, const TcoP& from) {
    TMFrame& frame = of(cs);
    frame.statusText.clear();
    frame.currentMarks.reset();
    frame.setMode(modeFrameBand);
    frame.bandBox = TcoRect{};
    frame.bandStart = from;
    frame.bandStep(s);
    s.setTarget(&frame);
    return frame;
}

std::unique_ptr<Tdim> TMFrame::u_createCopy() {
    auto copy = std::make_unique<TMFrame>(nullptr);
    copy->left = left;
    copy->top = top;
    copy->width = width;
    copy->height = height;
    return copy;
}

void TMFrame::u_set_CSystem(TCSystem* cs, int32_t) { owner = cs; }

Tfocus* TMFrame::u_nextCFoc() { return dynamic_cast<Tfocus*>(owner); }

bool TMFrame::readOnly() const { return owner && owner->isReadOnly(); }

void TMFrame::initMode() {
    setMode(modeIdle);
    moving = 0;
    returnObject = nullptr;
}

void TMFrame::toIdle() {
    statusText.clear();
    clearStatus();
    currentMarks.reset();
    if (owner && owner->layers) owner->layers->changed = 1;
    setMode(modeIdle);
}

void TMFrame::recalc() {
    bool any = false;
    TcoRect u{};
    for (int32_t i = 0; i < selection.count(); ++i) {
        auto* obj = static_cast<T2obj*>(selection.getItem(i));
        const TcoRect r = obj->transformedBounds();
        if (!any) {
            u = r;
            any = true;
            continue;
        }
        u.left = std::min(u.left, r.left);
        u.right = std::max(u.right, r.right);
        u.top = std::max(u.top, r.top);
        u.bottom = std::min(u.bottom, r.bottom);
    }
    if (!any) return;
    takeBox(u);
}

bool TMFrame::overBox(const TSL& s) const {
    const auto inside = [&](const TcoRect& r) {
        return r.valid && s.world.x >= r.left && s.world.x <= r.right && s.world.y <= r.top && s.world.y >= r.bottom;
    };
    return inside(mframeBoxRect(*this)) || inside(bandBox);
}

bool TMFrame::hitMarks(TSL& s) {
    if (!overBox(s)) return false;
    s.setTarget(this);
    return true;
}

// ---- selection

void TMFrame::selectObjects(T2obj* holder, const Tobjs& list) {
    container = holder;
    for (int32_t i = 0; i < list.count(); ++i) {
        auto* obj = dynamic_cast<T2obj*>(list.getItem(i));
        if (!obj) continue;
        const bool fits = obj->holder() == holder;
        if (fits || (!obj->holder() && obj->isConnector() && mframeConnectorFits(*obj, holder))) {
            if (selection.indexOf(obj) < 0) selection.add(obj);
        }
    }
    for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->setOwnerRef(this);
}

void TMFrame::selectInBand() {
    if (!owner || !owner->layers) return;
    TLayer2& layer = *owner->layers;
    const TcoRect band = mframeBoxRect(*this);
    int32_t first = 0;
    T2obj* found = nullptr;
    for (int32_t i = layer.count() - 1; i >= 0; --i) {
        T2obj* obj = layer.obj(i);
        if (!obj || obj->hasTransform(false) || !mframeIsContainer(*obj)) continue;
        if (!mframeRectEncloses(obj->boundsRect(), band)) continue;
        found = obj;
        first = i + 1;
        break;
    }
    for (int32_t i = first; i < layer.count(); ++i) {
        T2obj* obj = layer.obj(i);
        if (!obj || !mframeRectsMeet(obj->transformedBounds(), band)) continue;
        T2obj* holder = obj->holder();
        bool take = false;
        if (!holder) {
            take = !obj->isConnector() || mframeConnectorFits(*obj, nullptr);
        } else if (found && (obj->panel() == found || obj->group() == found)) {
            take = true;
            container = found;
        }
        if (take && selection.indexOf(obj) < 0) selection.add(obj);
    }
    for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->setOwnerRef(this);
}

void TMFrame::forget(T2obj& obj) { selection.extractItem(&obj); }

std::unique_ptr<Tobjs> TMFrame::selectionWithDependants() {
    auto all = std::make_unique<Tobjs>();
    for (int32_t i = 0; i < selection.count(); ++i) {
        auto deps = static_cast<T2obj*>(selection.getItem(i))->collectWithDependants();
        for (int32_t j = 0; j < deps->count(); ++j)
            if (all->indexOf(deps->getItem(j)) < 0) all->add(deps->getItem(j));
    }
    return all;
}

void TMFrame::moveSelectionTo(double x, double y) {
    x = clampX(x);
    y = clampY(y);
    const double dx = x - left;
    const double dy = y - top;
    if (dx == 0 && dy == 0) return;
    auto all = selectionWithDependants();
    for (int32_t i = 0; i < all->count(); ++i) static_cast<T2obj*>(all->getItem(i))->moveBy(dx, dy);
}

void TMFrame::refreshSelection() {
    for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->recalc();
    if (owner && owner->layers) owner->layers->update();
}

void TMFrame::settleSelection() {
    for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->update();
}

void TMFrame::release() {
    for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->setOwnerRef(nullptr);
    selection.clear();
    container = nullptr;
    TCSystem* cs = owner;
    if (!cs || cs->mouseFrame.get() != this) return;
    if (cs->marks) cs->marks->extractObj(this);
    cs->forgetMouseFrame();
    deferFree(std::unique_ptr<TObject>(this));
}

void TMFrame::deleteSelection() {
    if (owner) {
        auto all = selectionWithDependants();
        for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->setOwnerRef(nullptr);
        selection.clear();
        owner->deleteObjects(*all);
    }
    release();
}

// ---- signals

void TMFrame::u_actOnSignal(TSL& s) {
    signal = &s;
    switch (mode) {
        case modeFrameBand:
            if (s.pointerAction == TSL::paMove) return bandStep(s);
            if (s.isKeyDown() && s.isArrowKey()) return bandKey(s);
            if (s.pointerAction == TSL::paLeftUp) return endBand(s);
            return;
        case modeIdle: return idleSignal(s);
        case modeFramePressed:
            if (s.pointerAction == TSL::paMove) {
                if (readOnly()) return;
                dragPos = TcoP{left, top};
                bandBox = TcoRect{};
                leadObject = chooseLeadObject();
                setMovingFlags(true);
                setMode(modeFrameMoving);
                return movingSignal(s);
            }
            if (s.pointerAction == TSL::paLeftUp) {
                toIdle();
                handOver(s);
            }
            return;
        case modePopupCommand: return popupSignal();
        case modeFrameMoving:
        case modeFrameOverDrop:
        case modeFrameOverContainer: return movingSignal(s);
        default: return;
    }
}

void TMFrame::bandStep(TSL& s) {
    width = std::abs(bandStart.x - s.world.x);
    height = std::abs(bandStart.y - s.world.y);
    left = std::min(bandStart.x, s.world.x);
    top = std::max(bandStart.y, s.world.y);
    markBandChanged();
}

void TMFrame::bandKey(TSL& s) {
    const double px = s.worldPixel.x > 0 ? s.worldPixel.x : 1.0;
    switch (s.keyCode) {
        case 37:
            if (left - px >= 0) {
                left -= px;
                width += px;
            }
            break;
        case 38:
            if (top + px <= TCSystem::origin()) {
                top += px;
                height += px;
            }
            break;
        case 39:
            if (width - px >= 0) {
                left += px;
                width -= px;
            }
            break;
        case 40:
            if (height - px >= 0) {
                top -= px;
                height -= px;
            }
            break;
        default: break;
    }
    markBandChanged();
}

void TMFrame::markBandChanged() {
    // The band is drawn again where it now is: the mark layer repaints.
    currentMarks.set(24);
    if (owner && owner->marks) owner->marks->changed = 1;
    showBandStatus();
}

void TMFrame::showBandStatus() {
    if (width == 0) {
        statusText.clear();
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "Mouseframe: w=1  h=%.3f", height / width);
    statusText = buf;
    showStatus(statusText, mframeStatusId);
}

void TMFrame::endBand(TSL& s) {
    const bool tooSmall = width < mframeMinSide && height < mframeMinSide;
    bandBox = mframeBoxRect(*this);
    if (!tooSmall) selectInBand();
    toIdle();
    if (tooSmall || selection.count() == 0) {
        s.setTarget(rootDoc());
        release();
    }
}

void TMFrame::idleSignal(TSL& s) {
    if (s.isKeyDown() && s.keyCode == 93) return showMenu();
    // The frame stays the signal's target; what the pointer is over is the hit object. The frame
    // lies over its selection: a press in its box or in the band it was drawn with is the
    // selection's, whatever object (a member's panel, say) the pointer is over as well.
    if (s.pointerAction != TSL::paNone && s.hitObject != this && !overBox(s)) {
        if (s.pointerAction == TSL::paMove) return;
        // A click elsewhere ends the selection; the object under the pointer handles the signal.
        TObject* other = s.hitObject ? s.hitObject : static_cast<TObject*>(rootDoc());
        s.setTarget(other);
        const bool again = s.hitCode != 307;
        release();
        if (again)
            if (auto* d = dynamic_cast<TdimBase*>(other)) d->u_actOnSignal(s);
        return;
    }
    if (s.pointerAction == TSL::paLeftDown) {
        pressPoint = s.world;
        setMode(modeFramePressed);
    } else if (s.pointerAction == TSL::paRightDown) {
        showMenu();
    }
}

void TMFrame::showMenu() {
    setMode(modePopupCommand);
    if (mframeUi().framePopup) popup = mframeUi().framePopup(*this);
    if (signal) {
        signal->pointerAction = TSL::paNone;
        signal->keyEvent = 0;
    }
    if (!popup) toIdle();
}

void TMFrame::popupSignal() {
    if (handlePopupSignal(popup)) return;
    doMenuCommand(signal->subKind);
    // A command that released the frame left the popup to the deferred-free list with it.
    releaseClosedPopup(popup);
}

T2obj* TMFrame::panelUnder(TSL& s) const {
    auto* obj = dynamic_cast<T2obj*>(s.hitObject);
    if (!obj || selection.indexOf(obj) >= 0) return nullptr;
    if (s.hitCode == mframePanelBodyHit && obj->u_classid() == classId::panel) return obj;
    // Over something else: the panel that encloses it, when the pointer lies in that panel; for a
    // connector, the panel of one of its end objects that holds the pointer.
    const auto enclosing = [&](T2obj* o) -> T2obj* {
        T2obj* p = o ? o->panelAncestor() : nullptr;
        if (!p || selection.indexOf(p) >= 0) return nullptr;
        const TcoRect r = p->boundsRect();
        const bool inside = s.world.x >= r.left && s.world.x <= r.right && s.world.y <= r.top && s.world.y >= r.bottom;
        return inside ? p : nullptr;
    };
    if (obj->isConnector()) {
        if (auto* ends = dynamic_cast<TconnectorEnds*>(obj))
            for (uint8_t end = 0; end < 2; ++end)
                if (T2obj* p = enclosing(obj->objByLid(ends->endLid(end)))) return p;
        return nullptr;
    }
    return enclosing(obj);
}

void TMFrame::movingSignal(TSL& s) {
    if (s.isKeyDown() && s.keyCode == mframeKeyEscape) {
        if (dropPanel) dropPanel->resetMarks();
        if (container && mode == modeFrameOverContainer) container->resetMarks();
        dropPanel = nullptr;
        setMovingFlags(false);
        currentMarks.reset();
        setMode(modeIdle);
        s.setTarget(returnObject ? returnObject : static_cast<TObject*>(rootDoc()));
        release();
        return;
    }
    T2obj* panel = panelUnder(s);
    if (s.pointerAction == TSL::paMove) {
        dragTo(s);
        // The panel under the pointer is highlighted (mark 23); one that no longer is loses it.
        if (dropPanel && dropPanel != panel) dropPanel->resetMarks();
        if (container && container != panel && mode == modeFrameOverContainer) container->resetMarks();
        if (panel) panel->setMark(mframePanelHighlight, true);
        if (panel && panel == container) {
            dropPanel = nullptr;
            setMode(modeFrameOverContainer);
        } else if (panel) {
            dropPanel = panel;
            setMode(modeFrameOverDrop);
        } else {
            dropPanel = nullptr;
            setMode(modeFrameMoving);
        }
        return;
    }
    if (s.pointerAction != TSL::paLeftUp) return;
    if (dropPanel && dropPanel != panel) dropPanel->resetMarks();
    if (panel && panel == container) finishInsideContainer();
    else if (panel && panel == dropPanel) finishIntoPanel(panel);
    else finishOutOfHolders();
    handOver(s);
}

T2obj* TMFrame::chooseLeadObject() const {
    // Knots would lead before items when the system lets a selection be dragged by its knots;
    // it has no such option, so items lead.
    for (int32_t i = 0; i < selection.count(); ++i) {
        auto* obj = static_cast<T2obj*>(selection.getItem(i));
        if (obj->u_classid() == classId::item && !obj->hasTransform(false) && obj->canMove(false)) return obj;
    }
    return nullptr;
}

void TMFrame::takePress(TSL& s) {
    signal = &s;
    pressPoint = s.world;
    s.setTarget(this);
    setMode(modeFramePressed);
    recalc();
}

void TMFrame::drawMarks(bool) {
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!c) return;
    c->setPenColorWidth(0xFFFF0000, 1);
    if (currentMarks.test(24)) {
        drawn24 = mframeBoxRect(*this);
        c->strokeRectFramePx(drawn24);
        drawnMarks.set(24);
    }
    if (currentMarks.test(25)) {
        drawn25 = TcoRect{dragPos.x, dragPos.y, dragPos.x + width, dragPos.y - height, true};
        c->strokeRectFramePx(drawn25);
        drawnMarks.set(25);
    }
}

void TMFrame::eraseMarks(bool) {
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!c) return;
    const double grow = 1.5 * TvxSysBase::stdLenD;
    const auto repaint = [&](const TcoRect& r) {
        c->restoreFromBuffer(TcoRect{r.left - grow, r.top + grow, r.right + grow, r.bottom - grow, true});
    };
    if (drawnMarks.test(24) && !currentMarks.test(24)) {
        repaint(drawn24);
        drawnMarks.reset(24);
    }
    if (drawnMarks.test(25)) {
        repaint(drawn25);
        drawnMarks.reset(25);
    }
}

void TMFrame::dragTo(TSL& s) {
    TcoP offset{s.world.x - pressPoint.x, s.world.y - pressPoint.y};
    if (leadObject && !(s.shiftState & TSL::ssAlt)) offset = leadObject->snapMove(offset, s.worldPixel);
    dragPos = TcoP{left + offset.x, top + offset.y};
    currentMarks.set(24);
    currentMarks.set(25);
}

void TMFrame::setMovingFlags(bool on) {
    moving = on ? 1 : 0;
    for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->setMoving(on);
}

void TMFrame::finishInsideContainer() {
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    moveSelectionTo(dragPos.x, dragPos.y);
    settleSelection();
    if (container) {
        container->changed();
        container->resetMarks();
    }
    setMovingFlags(false);
    recalc();
    toIdle();
}

void TMFrame::finishOutOfHolders() {
    if (container) openUndoStep(typeCaption() + " leaves " + static_cast<Tdim*>(container)->typeCaption());
    else if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->leaveHolders();
    container = nullptr;
    moveSelectionTo(dragPos.x, dragPos.y);
    settleSelection();
    if (owner && owner->layers) owner->layers->update();
    setMovingFlags(false);
    recalc();
    toIdle();
}

void TMFrame::finishIntoPanel(T2obj* panel) {
    openUndoStep("Move " + typeCaption() + " into Panel");
    for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->leaveHolders();
    moveSelectionTo(dragPos.x, dragPos.y);
    auto all = selectionWithDependants();
    if (owner && owner->layers) owner->layers->moveListAfter(panel, *all);
    for (int32_t i = 0; i < selection.count(); ++i) {
        auto* obj = static_cast<T2obj*>(selection.getItem(i));
        obj->putIntoPanel(panel, TcoP{obj->left, obj->top});
    }
    container = panel;
    refreshSelection();
    settleSelection();
    panel->resetMarks();
    dropPanel = nullptr;
    setMovingFlags(false);
    recalc();
    toIdle();
}

void TMFrame::handOver(TSL& s) {
    if (!returnObject) return;
    s.setTarget(returnObject);
    returnObject = nullptr;
    release();
}

void TMFrame::copy() {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    TclipSystem* clip = clipSystem();
    if (!cb || !clip || !owner || !owner->lidTable) return;
    cb->beginPut();
    auto frameCopy = u_createCopy();
    clip->setMouseFrame(std::unique_ptr<T2dim>(static_cast<T2dim*>(frameCopy.release())));
    auto all = selectionWithDependants();
    clip->pasteObjectsAt(*all, *owner->lidTable, undefinedPastePoint());
    cb->kind = 2;
    cb->offerFormat(cfUnicodeText);
    cb->offerFormat(cb->cfObjectDescriptor);
    cb->offerFormat(cb->cfEmbedSource);
    cb->endPut();
}

T2obj* TMFrame::createPanel(bool filled) {
    auto& make = mframePanelHooks().newPanel;
    if (!owner || !make) return nullptr;
    T2obj* panel = make(*owner, mframeBoxRect(*this));
    if (!panel || !filled) return panel;
    panel->freezeLayers();
    for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->leaveHolders();
    auto all = selectionWithDependants();
    if (owner->layers) owner->layers->moveListAfter(panel, *all);
    for (int32_t i = 0; i < selection.count(); ++i) {
        auto* obj = static_cast<T2obj*>(selection.getItem(i));
        obj->putIntoPanel(panel, TcoP{obj->left, obj->top});
    }
    for (int32_t i = 0; i < selection.count(); ++i) static_cast<T2obj*>(selection.getItem(i))->update();
    panel->thawLayers();
    if (owner->layers) owner->layers->update();
    return panel;
}

T2obj* TMFrame::groupAsImageItem() {
    if (!owner || !owner->lidTable || selection.count() == 0) return nullptr;
    openDeleteStep(typeCaption() + "/ Create Group (Image-Item)");
    auto* item = dynamic_cast<Tbitem*>(owner->newItem());
    if (!item) return nullptr;
    item->setLayout(6);
    item->imageWithNewDoc();
    TbitImg* img = item->bitImg();
    Tslide* slide = img ? img->currentSlide() : nullptr;
    Tfocus* doc = slide ? slide->resolveDoc() : nullptr;
    if (doc) {
        auto all = selectionWithDependants();
        Tobjs copies;
        doc->pasteObjects(*all, *owner->lidTable, copies, TcoP{TCSystem::origin(), TCSystem::origin()});
        img->setSize(false, slide->width(), slide->height());
    }
    item->left = left;
    item->top = top;
    item->changed();
    if (signal) signal->setTarget(item);
    deleteSelection();
    return item;
}

void TMFrame::doMenuCommand(int32_t cmd) {
    if (readOnly()) return toIdle();
    switch (cmd) {
        case cmdFrameCut:
            toIdle();
            if (signal) signal->setTarget(rootDoc());
            openDeleteStep("Cut " + typeCaption());
            copy();
            deleteSelection();
            return;
        case cmdFrameCopy:
            copy();
            toIdle();
            return;
        case cmdFrameDelete:
            if (signal) signal->setTarget(rootDoc());
            openDeleteStep("Delete " + typeCaption());
            deleteSelection();
            return;
        case cmdFrameEmptyPanel:
        case cmdFrameFilledPanel: {
            openUndoStep(cmd == cmdFrameEmptyPanel ? "Create empty Panel" : "Create filled Panel");
            T2obj* panel = createPanel(cmd == cmdFrameFilledPanel);
            if (panel && signal) signal->setTarget(panel);
            release();
            return;
        }
        case cmdFrameGroupItem:
            groupAsImageItem();
            return;
        case cmdFrameExportPicture:
            if (view() && mframeUi().exportPicture) mframeUi().exportPicture(*this);
            toIdle();
            return;
        default:
            if (signal) signal->commandFellThrough = true;
            toIdle();
            return;
    }
}

void TMFrame::buildMenu(TvxPopModel& menu) {
    const TColor back = TvxMenuItem{}.backColor;
    const bool any = selection.count() > 0;
    const bool writable = !readOnly();
    menu.addItemEnabled(nullptr, "Copy", cmdFrameCopy, back, any);
    menu.addItemEnabled(nullptr, "Cut", cmdFrameCut, back, any && writable);
    menu.addItemEnabled(nullptr, "Delete", cmdFrameDelete, back, any && writable);
    menu.addSeparator(nullptr, back);
    menu.addItemEnabled(nullptr, "Create empty Panel", cmdFrameEmptyPanel, back, writable);
    menu.addItemEnabled(nullptr, "Create filled Panel", cmdFrameFilledPanel, back, any && writable);
    menu.addSeparator(nullptr, back);
    menu.addItemEnabled(nullptr, "Create Group (Image-Item)", cmdFrameGroupItem, back, any && writable);
    menu.addSeparator(nullptr, back);
    TvxMenuItem* other = menu.addItem(nullptr, "Other ...", 320, back);
    menu.addItem(other, "Export as Pixel file", cmdFrameExportPicture, back);
}

}  // namespace trevix
