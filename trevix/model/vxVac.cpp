#include "trevix/model/vxVac.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxWConns.h"

namespace trevix {

namespace {

// Signal kinds and keys (virtual-key codes, 400 added with Ctrl).
constexpr int32_t kindConnectorStart = 411;
constexpr int32_t kindConnectorEnd = 412;
constexpr int16_t keyEscape = 27;
constexpr int16_t keyInsert = 45;
constexpr int16_t keyF4 = 115;
constexpr int16_t keyF8 = 119;
constexpr int16_t keyF11 = 122;
constexpr int16_t keyCtrlPageUp = 433;
constexpr int16_t keyCtrlPageDown = 434;
constexpr int16_t keyCtrlN = 478;
// Hit kinds of the signal.
constexpr int32_t hitPort = 110;
constexpr int32_t hitNoPorts = 550;
// Canvas menu commands.
constexpr int32_t cmdPaste = 90;
constexpr int32_t cmdNewItem = 91;
constexpr int32_t cmdNewPlaceholder = 327;
constexpr int32_t cmdInsertObject = 371;
constexpr int32_t cmdScrollHere = 575;
constexpr int32_t cmdDisplayOn = 576;
constexpr int32_t cmdDisplayOff = 577;
constexpr int32_t cmdForward = 600;
constexpr int32_t cmdDocSettings = 601;
// Marks of the object whose ports are shown while a connector starts.
constexpr uint8_t markPorts = 7;
constexpr uint8_t markPortHover = 8;
constexpr int32_t statusIdConnector = 413;
constexpr int32_t dragScrollStep = 20;
// A first item lands just inside the page's top-left corner.
constexpr TcoP firstItemPoint{5, -5};
const char* const connectorHint =
    "Mouse over object to show ports. On red port:  Click (for step)  or  Drag (for straight)";

}  // namespace

Tvac::Tvac(TCSystem* owner) : owner(owner) { initMode(); }

Tvac::~Tvac() { doneMode(); }

Tfocus* Tvac::u_nextCFoc() { return dynamic_cast<Tfocus*>(owner); }

void Tvac::u_read(TvxFile& f) {
    bgItem.reset();
    f.readByte(bgKind);
    if (bgKind == 0)
        f.readColor(bgColor);
    else if (bgKind == 1)
        bgItem = TCSystem::readObject(f);
}

void Tvac::u_write(TvxFile& f) {
    f.writeByte(bgKind);
    if (bgKind == 0)
        f.writeColor(bgColor);
    else if (bgKind == 1)
        bgItem->u_write(f);
}

void Tvac::u_draw(TvxCanvas& canvas) {
    if (bgKind == 0 && bgColor != 0) {
        canvas.setFillColor(bgColor);
        canvas.fillRect(owner->pageRect());
    } else if (hasBackgroundItem()) {
        bgItem->u_draw(canvas);
    }
}

void Tvac::searchLinks(TObject& search) {
    if (hasBackgroundItem()) bgItem->searchLinks(search);
}

void Tvac::copyTo(Tvac& other) const {
    other.bgKind = bgKind;
    if (bgKind == 0) {
        other.bgColor = bgColor;
    } else if (bgKind == 1) {
        other.bgItem.reset();
        if (bgItem) {
            std::unique_ptr<Tdim> copy = bgItem->u_createCopy();
            if (auto* item = dynamic_cast<T2obj*>(copy.get())) {
                copy.release();
                other.bgItem.reset(item);
            }
        }
    }
}

void Tvac::clear() {
    if (bgKind == 1 && bgItem) bgItem.release()->u_del();
}

TvacHooks& vacHooks() {
    static TvacHooks hooks;
    return hooks;
}

// ---- Signals ----------------------------------------------------------------------------------

TfocView* Tvac::shownView() const { return dynamic_cast<TfocView*>(focView()); }

bool Tvac::ownerReadOnly() const { return owner && owner->isReadOnly(); }

void Tvac::toIdle() {
    setCursor(0);
    clearStatus();
    if (owner && owner->marks) owner->marks->changed = 1;
    setMode(modeIdle);
}

void Tvac::showMenu() {
    TfocView* view = shownView();
    if (!view) return;
    if (signal) menuPoint_ = signal->world;
    popup = view->openBackgroundMenu(*this);
    if (popup) setMode(modePopupCommand);
}

void Tvac::u_actOnSignal(TSL& s) {
    signal = &s;
    switch (mode) {
        case modeLeftDown:
            if (s.pointerAction == TSL::paLeftUp) {
                setMode(modeLeftUp);
            } else if (s.pointerAction == TSL::paMove) {
                // A drag on the empty canvas draws a rubber band: the container's mouse frame
                // takes the signal from here on.
                toIdle();
                if (vacHooks().startRubberBand) vacHooks().startRubberBand(*owner, s, pressPoint_);
            }
            break;
        case modeLeftUp:
            // A second press on the empty canvas only ends the click; a press on an object is
            // that object's, as it is from idle.
            if (s.pointerAction == TSL::paLeftDown && !pressOnOtherObject(s))
                toIdle();
            else if (s.pointerAction == TSL::paMove)
                setMode(modeIdle);
            else
                actIdle(s);
            break;
        case modePopupCommand:
            if (handlePopupSignal(popup)) return;
            actOnMenuCommand(s);
            releaseClosedPopup(popup);
            break;
        case modeConnectorStart: actConnectorStart(s); break;
        case modeDragScroll:
            if (s.pointerAction == TSL::paMove) {
                const int32_t step = s.deviceY < lastScroll ? -dragScrollStep : dragScrollStep;
                lastScroll = s.deviceY;
                if (TfocView* view = shownView()) view->scrollVerticallyBy(step);
            } else if (s.pointerAction == TSL::paLeftUp) {
                toIdle();
            }
            break;
        default: actIdle(s); break;
    }
}

bool Tvac::pressOnOtherObject(const TSL& s) const {
    return s.hitObject && s.hitObject != this && dynamic_cast<const Tdim*>(s.hitObject);
}

void Tvac::actIdle(TSL& s) {
    if (mode != modeIdle) setMode(modeIdle);
    TfocView* view = shownView();
    // A press or release over an object goes to that object, also while the background is the
    // object in charge (the pointer came in over the empty canvas): the view names what the
    // pointer hit apart from the object in charge.
    if (s.target == this && s.keyEvent == 0 && s.pointerAction != TSL::paNone && s.pointerAction != TSL::paMove)
        if (auto* hit = dynamic_cast<Tdim*>(s.hitObject); hit && hit != this) {
            s.setTarget(hit);
            if (s.hitCode != hitNoDispatch) hit->u_actOnSignal(s);
            return;
        }
    if (s.kind == kindConnectorStart) {
        prepareConnectorStart();
        return;
    }
    if (s.isKeyDown() && s.isArrowKey()) {
        if (T2obj* top = owner->layers->topmostObject()) {
            s.setTarget(top);
            if (view) view->scrollIntoView(*top);
        }
        return;
    }
    if (s.keyEvent != 0 && actOnKey(s)) return;
    // The view keeps the object in charge as the target and puts what the pointer is over into
    // the hit object: a pointer signal over another object is that object's.
    Tdim* aimedAt = dynamic_cast<Tdim*>(s.target);
    if (s.pointerAction != TSL::paNone && s.pointerAction != TSL::paMove && s.target == this)
        if (auto* hit = dynamic_cast<Tdim*>(s.hitObject); hit && hit != this) aimedAt = hit;
    if (aimedAt == this && s.pointerAction == TSL::paLeftDown) {
        pressPoint_ = s.world;
        pressed_ = true;
        setMode(modeLeftDown);
        return;
    }
    if (aimedAt == this && s.pointerAction == TSL::paRightDown) {
        refreshView();
        showMenu();
        return;
    }
    if (s.pointerAction == TSL::paMove) {
        hoverAtPointer();
        return;
    }
    if (aimedAt && aimedAt != this) {
        s.setTarget(aimedAt);
        if (s.hitCode != hitNoDispatch) aimedAt->u_actOnSignal(s);
    }
}

bool Tvac::actOnKey(TSL& s) {
    TfocView* view = shownView();
    TdocWindow* window = this->view();
    const bool preview = window && window->inPrintPreview();
    auto* doc = dynamic_cast<Tfocus*>(owner);
    const bool empty = owner->objectCount() == 0;
    switch (s.keyCode) {
        case keyInsert:
            if (!s.isKeyDown()) return false;
            // The new item goes where the background was last clicked; a doc not clicked yet
            // gets its first item just inside the page's top-left corner.
            if (!ownerReadOnly() && (empty || pressed_))
                if (T2obj* item = insertItemAt(pressed_ ? pressPoint_ : firstItemPoint, "Insert Item")) {
                    if (view) view->scrollIntoView(*item);
                    // The new item takes the signal and its text is edited at once, so typing
                    // goes into it.
                    item->takeFocus(s);
                    item->editQ(s, false, false);
                }
            return true;
        case keyF11:
            if (!s.isKeyUp()) return false;
            if (!ownerReadOnly() && view) view->openInsertObjectDialog(*this);
            toIdle();
            return true;
        case keyF8:
            if (!s.isKeyUp() || !s.isShiftDown()) return false;
            forwardToHost();
            return true;
        case keyF4:
            if (!s.isKeyUp() || s.shiftState != 0) return false;
            if (view) view->openNoteWindow();
            return true;
        case 'V':
            if (!s.isKeyUp()) return false;
            // Like a new item, the paste goes where the background was last clicked.
            if (!ownerReadOnly() && empty) pasteAt(pressed_ ? pressPoint_ : firstItemPoint);
            return true;
        case 'O':
            if (!s.isKeyUp()) return false;
            if (view) view->showFxLinks();
            return true;
        case 'A':
        case 'E':
        case 'T':
        case 'R': {
            if (!s.isKeyUp() || preview) return false;
            const TviewOperation op = s.keyCode == 'A' ? TviewOperation::libraryPicker
                : s.keyCode == 'E'                     ? TviewOperation::upLinkDialog
                : s.keyCode == 'T'                     ? TviewOperation::toggleTermDoc
                                                       : TviewOperation::backToOrigin;
            if (view) view->deferOperation(op);
            return true;
        }
        case keyCtrlPageUp:
        case keyCtrlPageDown:
            if (!s.isKeyUp() || preview) return false;
            if (view)
                view->deferOperation(s.keyCode == keyCtrlPageUp ? TviewOperation::previousSibling
                                                                : TviewOperation::nextSibling);
            return true;
        case 'N':
        case keyCtrlN:
            if (!s.isKeyUp() || !doc || !doc->isNoteDoc()) return false;
            toIdle();
            if (auto* w = dynamic_cast<TfocWindow*>(window))
                if (TfocView* master = w->masterView()) master->focus();
            return true;
        default: return false;
    }
}

void Tvac::actOnMenuCommand(TSL& s) {
    TfocView* view = shownView();
    switch (s.subKind) {
        case cmdNewItem: {
            T2obj* item = ownerReadOnly() ? nullptr : insertItemAt(menuPoint_, "Insert new Item");
            if (!item) {
                toIdle();
                break;
            }
            // The first edit of the new item's text belongs to the step that made it.
            if (vx && vx->history) vx->history->skipNextPending = true;
            // The new item takes the signal and its text is edited at once, so typing goes into it.
            toIdle();
            item->takeFocus(s);
            item->editQ(s, false, false);
            break;
        }
        case cmdNewPlaceholder:
            // The placeholder is a holder item: it takes what is later pasted onto it as its
            // sub-objects.
            if (!ownerReadOnly())
                if (T2obj* item = insertItemAt(menuPoint_, "Insert new Placeholder", true)) item->takeFocus(s);
            toIdle();
            break;
        case cmdInsertObject:
            if (!ownerReadOnly() && view) view->openInsertObjectDialog(*this);
            toIdle();
            break;
        case cmdScrollHere: {
            if (view) view->scrollTo(menuPoint_);
            const TcoRect page = owner->pageRect();
            const bool inside = menuPoint_.x >= page.left && menuPoint_.x <= page.right && menuPoint_.y <= page.top &&
                menuPoint_.y >= page.bottom;
            if (!inside && view) view->showInformation("Outside of document");
            toIdle();
            break;
        }
        case cmdDisplayOn:
        case cmdDisplayOff:
            if (view) view->setDisplayOption(s.subKind == cmdDisplayOn);
            toIdle();
            break;
        case cmdForward: forwardToHost(); break;
        case cmdDocSettings:
            if (auto* doc = dynamic_cast<Tfocus*>(owner); doc && view) view->openDocSettings(*doc);
            toIdle();
            break;
        case cmdPaste:
            if (!ownerReadOnly()) pasteAt(menuPoint_);
            toIdle();
            break;
        default:
            s.commandFellThrough = true;
            toIdle();
            break;
    }
}

void Tvac::pasteAt(const TcoP& at) {
    if (T2obj* pasted = owner->paste()) pasted->moveToInHolder(at);
    owner->updateExtent();
    if (owner->layers) owner->layers->changed = 1;
}

T2obj* Tvac::insertItemAt(const TcoP& at, const std::string& caption, bool holder) {
    if (!isObjectClassRegistered(classId::item)) return nullptr;
    newHistoryStep(caption);
    // The container's new item holds rich text, so that it can be typed into.
    T2obj* placed = holder ? owner->newHolderItem() : owner->newItem();
    if (!placed) {
        std::unique_ptr<T2obj> item = createObjectOfClass(classId::item);
        placed = item.get();
        owner->addObject(item.release());
    }
    placed->moveTo(at.x, at.y);
    owner->updateExtent();
    return placed;
}

// ---- Starting a connector ---------------------------------------------------------------------

void Tvac::prepareConnectorStart() {
    hoverTarget = nullptr;
    if (TfocView* view = shownView()) view->focus();
    setMode(modeConnectorStart);
}

void Tvac::forgetHoverTarget() {
    if (!hoverTarget) return;
    const std::bitset<256> marks = hoverTarget->markSet();
    for (int m = 0; m < 256; ++m)
        if (marks.test(static_cast<size_t>(m))) hoverTarget->clearMark(static_cast<uint8_t>(m));
    hoverTarget = nullptr;
}

void Tvac::releaseConnectorButton() {
    if (TfocView* view = shownView()) view->releaseConnectorButton();
}

void Tvac::actConnectorStart(TSL& s) {
    if (s.kind == kindConnectorEnd || s.kind == TSL::kindReleaseFocus || (s.isKeyDown() && s.keyCode == keyEscape)) {
        forgetHoverTarget();
        releaseConnectorButton();
        toIdle();
        return;
    }
    auto* over = dynamic_cast<T2obj*>(s.hitObject);
    if (over && over != hoverTarget && s.hitCode != hitNoPorts && s.hitCode != hitPort) {
        forgetHoverTarget();
        hoverTarget = over;
        hoverTarget->setMark(markPorts, true);
        showStatus(connectorHint, statusIdConnector);
        return;
    }
    if (hoverTarget && over == hoverTarget && s.hitCode == hitPort) {
        if (s.pointerAction == TSL::paMove) {
            hoverTarget->setMark(markPorts, true);
            hoverTarget->setMark(markPortHover, false);
        } else if (s.pointerAction == TSL::paLeftUp) {
            T2obj* target = hoverTarget;
            forgetHoverTarget();
            releaseConnectorButton();
            toIdle();
            target->u_actOnSignal(s);
        } else if (s.pointerAction == TSL::paLeftDown && !ownerReadOnly() &&
                   isObjectClassRegistered(classId::connector)) {
            newHistoryStep("Insert new Connector");
            std::unique_ptr<T2obj> connector = createObjectOfClass(classId::connector);
            T2obj* placed = connector.get();
            owner->addObjectAfter(hoverTarget, connector.release());
            // The new connector starts on the port under the pointer.
            if (auto* ends = dynamic_cast<TconnectorEnds*>(placed); ends && hoverTarget->connTarget)
                ends->startFromPort(hoverTarget, *hoverTarget->connTarget);
            forgetHoverTarget();
            // The button did its work: the connector is made, drawing it is up to the connector.
            releaseConnectorButton();
            toIdle();
            s.setTarget(placed);
        }
        return;
    }
    if (s.pointerAction == TSL::paMove) {
        if (hoverTarget) {
            hoverTarget->setMark(markPorts, over == hoverTarget && s.hitCode != hitNoPorts);
            hoverTarget->setMark(markPortHover, false);
        } else {
            showStatus(connectorHint, statusIdConnector);
        }
    }
}

}  // namespace trevix
