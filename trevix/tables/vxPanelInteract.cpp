// What a panel does with the view's signals: the areas a pointer hits, the body and title
// selections, resizing the inner rectangle by its handles, colour and texture drops on the body,
// the Delete key and the commands of the panel's popup.
#include "trevix/tables/vxOsPanel.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxCaptions.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxWindowControls.h"

namespace trevix {

namespace {

constexpr int32_t panelColourDrop = 5;
constexpr int32_t panelTextureDrop = 331;
constexpr int32_t panelKeyDelete = 46;
constexpr uint8_t panelMarkResizePreview = 21;
constexpr uint8_t panelMarkInnerHandles = 22;
constexpr uint8_t panelMarkTitle = 35;
constexpr uint8_t panelMarkStrip = 39;
constexpr uint8_t panelMarkGrip = 40;
constexpr uint8_t panelMarkGripPreview = 41;
constexpr int16_t panelCursorSizeNS = 21;

bool panelRectHolds(const TcoRect& r, const TcoP& p) {
    return r.valid && p.x >= r.left && p.x <= r.right && p.y <= r.top && p.y >= r.bottom;
}

}  // namespace

// ---- marks ------------------------------------------------------------------------------------------

TcoRect TosPanel::titleBand() {
    const double l = titleModeByte == titleTab ? tabLeft() : inner.left;
    return TcoRect{l, top - TvxSysBase::stdLen, inner.right, top - 4 * TvxSysBase::stdLen, true};
}

void TosPanel::drawMarks(bool restore) {
    drawOwnMarks(restore);
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!c || !restore) return;
    if (markSet().test(panelMarkInnerHandles) && inner.valid) {
        TrectDimers handles(inner, 1);
        handles.draw();
        handlesDrawn = inner;
        marksToErase.set(panelMarkInnerHandles);
    }
    if (markSet().test(panelMarkResizePreview) && resizeRect.valid) {
        const TcoRect& r = resizeRect;
        c->setPenColorWidth(0xFF0000FF, 1);
        c->strokeRectSides(r.left != inner.left, r.top != inner.top, r.right != inner.right, r.bottom != inner.bottom, r,
                           false, true);
        previewDrawn = r;
        marksToErase.set(panelMarkResizePreview);
    }
    if ((markSet().test(panelMarkTitle) || markSet().test(12) || markSet().test(23)) && !qVisible()) {
        c->fillRectColor(titleBand(), markSet().test(panelMarkTitle) ? markColorBlue : markColorGreen);
        marksToErase.set(panelMarkTitle);
    }
    const TcoRect strip = axisStrip();
    if (!strip.valid) return;
    if (markSet().test(panelMarkStrip)) {
        c->setPenColorWidth(0xFF0000FF, 1);
        c->strokeRect(strip);
        marksToErase.set(panelMarkStrip);
    }
    if (markSet().test(panelMarkGrip)) {
        c->setPenColorWidth(0xFFFF0000, TvxSysBase::stdLen2);
        c->line(strip.left, inner.bottom, strip.right, inner.bottom);
        marksToErase.set(panelMarkGrip);
    }
    if (markSet().test(panelMarkGripPreview) && resizeRect.valid) {
        axisPreview = TcoRect{strip.left, strip.top, strip.right, resizeRect.bottom + TvxSysBase::stdLen2, true};
        c->setPenColorWidth(0xFF0000FF, 1);
        c->strokeRect(axisPreview);
        marksToErase.set(panelMarkGripPreview);
    }
}

void TosPanel::eraseMarks(bool restore) {
    eraseOwnMarks(restore);
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!c || !restore) return;
    const double grow = TvxSysBase::stdLen4;
    const auto repaint = [&](const TcoRect& r) {
        c->restoreFromBuffer(TcoRect{r.left - grow, r.top + grow, r.right + grow, r.bottom - grow, true});
    };
    if (marksToErase.test(panelMarkInnerHandles) && !markSet().test(panelMarkInnerHandles)) {
        repaint(handlesDrawn);
        marksToErase.reset(panelMarkInnerHandles);
    }
    if (marksToErase.test(panelMarkResizePreview)) {
        repaint(previewDrawn);
        marksToErase.reset(panelMarkResizePreview);
    }
    if (marksToErase.test(panelMarkTitle) && !markSet().test(panelMarkTitle) && !markSet().test(12) &&
        !markSet().test(23)) {
        c->restoreFromBuffer(titleBand());
        marksToErase.reset(panelMarkTitle);
    }
    const TcoRect strip = axisStrip();
    for (uint8_t m : {panelMarkStrip, panelMarkGrip})
        if (marksToErase.test(m) && !markSet().test(m)) {
            if (strip.valid) repaint(TcoRect{strip.left, strip.top, strip.right, inner.bottom - grow, true});
            marksToErase.reset(m);
        }
    if (marksToErase.test(panelMarkGripPreview)) {
        repaint(axisPreview);
        marksToErase.reset(panelMarkGripPreview);
    }
}

bool TosPanel::hitMarks(TSL& s) {
    if (markSet().test(panelMarkInnerHandles) && inner.valid) {
        TrectDimers handles(inner, 1);
        if (handles.hitTest(s)) {
            s.hitObject = this;
            s.setTarget(this);
            return true;
        }
    }
    if (markSet().test(panelMarkGrip) && hitGrip(s)) return true;
    return TosTree::hitMarks(s);
}

bool TosPanel::hitGrip(TSL& s) {
    const TcoRect strip = axisStrip();
    const TcoP p = unmapPoint(s.world);
    if (!strip.valid || p.x < strip.left || p.x > strip.right || std::fabs(p.y - inner.bottom) > TvxSysBase::stdLen3)
        return false;
    s.hitObject = this;
    s.setTarget(this);
    s.hitCode = hitAxisGrip;
    s.hitCode2 = dimBottom;
    return true;
}

TpanelUi& panelUi() {
    static TpanelUi ui;
    return ui;
}

bool TosPanel::hitTest(TSL& s) {
    s.hitObject = this;
    const TcoP p = unmapPoint(s.world);
    // The inner rectangle's handles while the body is selected.
    if (markSet().test(panelMarkInnerHandles) && inner.valid) {
        TrectDimers handles(inner, 1);
        if (handles.hitTest(s)) {
            s.setTarget(this);
            return true;
        }
    }
    if (markSet().test(panelMarkGrip) && hitGrip(s)) return true;
    if (!panelRectHolds(boundsRect(), p)) {
        s.hitObject = nullptr;
        return false;
    }
    s.setTarget(this);
    // The tick and the symbol come before the caption.
    if (const int32_t code = tickOrSymbolHit(p.x, p.y)) {
        s.hitCode = code;
        return true;
    }
    if (hitQ(s)) {
        s.hitCode = hitPanelCaption;
        return true;
    }
    s.hitCode = panelRectHolds(inner, p) ? hitPanelBody : hitPanelTitle;
    if (s.hitCode == hitPanelBody && axisStripFits() && panelRectHolds(axisStrip(), p)) s.hitCode2 = hitSubAxisStrip;
    return true;
}

// A drag on the pressed body: a rubber band where the window lets one start on an object (the
// panel goes back to idle), else the panel follows as any pressed object does.
void TosPanel::bodyDragStep() {
    TwindowControls* w = windowControlsOf(*this);
    TCSystem* cs = foc();
    if (!w || !w->bandFromObjectAllowed() || !cs) return pressStep();
    toIdle();
    // The band begins where the body was pressed: the signal's point before this first move.
    TMFrame::start(*cs, *signal, signal->prevWorld);
}

void TosPanel::u_actOnSignal(TSL& s) {
    signal = &s;
    switch (mode) {
        case modeIdle: return onIdleSignal();
        case modePopupCommand: return doMenuCmd();
        case modeMoving: return onMoveSignal();
        case modePanelProperties: return;
        case modePanelResizing:
            if (s.pointerAction == TSL::paMove) return resizeInnerStep();
            if (s.pointerAction == TSL::paLeftUp) return finishInnerResize();
            return;
        case modeBodyPressed:
            if (s.pointerAction == TSL::paLeftUp) return selectBody();
            if (s.pointerAction == TSL::paMove) return bodyDragStep();
            return;
        case modeBodySelected: return onBodySelectedSignal();
        case modeSelectedBodyPressed:
            if (s.pointerAction == TSL::paLeftUp) return setMode(modeBodySelected);
            if (s.pointerAction == TSL::paMove) return bodyDragStep();
            return;
        case modeTitlePressed:
            if (s.pointerAction == TSL::paLeftUp) return selectTitle();
            if (s.pointerAction == TSL::paMove) return pressStep();
            return;
        case modeTitleSelected: return onHover();
        case modeSymbolPressed:
        case modeSymbolSelected: return onModes103to104();
        case modeTickPressed:
        case modeTickSelected: return onModes300to301();
        case modeStripPressed:
            if (s.pointerAction == TSL::paLeftUp) return selectAxis();
            if (s.pointerAction == TSL::paMove) return pressStep();
            return;
        case modeStripSelected: return onStripSelectedSignal();
        case modeGripDragging:
            if (s.pointerAction == TSL::paMove) return gripStep();
            if (s.pointerAction == TSL::paLeftUp) return finishGripResize();
            return;
        case modeEditingQ:
        case 105:
        case 106:
        case 107: return onModes94to107();
        case modeTextLinkHover:
        case modeTextLinkMarked:
        case modeTextLinkPopup: return onModes427to429(*this);
        default: return onTreeModeSignal();
    }
}

void TosPanel::onIdleSignal() { onHover(); }

void TosPanel::onHover() {
    if (!signal) return;
    TSL& s = *signal;
    // The view keeps the panel in charge as the target and names what the pointer is over apart:
    // a press on the canvas or on another object, and every key, is the tree's idle business, which
    // hands the press on to what was hit.
    if (s.hitObject != this || s.pointerAction == TSL::paNone) return handleIdleSignal();
    if (s.kind == signalKindDimmer) {
        if (s.pointerAction == TSL::paMove) return takeHandleCursor(s);
        if (s.pointerAction == TSL::paLeftDown && !readOnly()) {
            grabbedHandle = static_cast<uint8_t>(s.hitCode);
            memberBoundsCache = memberBounds();
            resizeRect = inner;
            return setMode(modePanelResizing);
        }
        return;
    }
    if (s.hitCode == hitPanelTick || s.hitCode == hitPanelSymbol) {
        // The tick or the symbol is selected by a press, to be coloured or deleted.
        if (s.pointerAction == TSL::paMove) return setCursor(0);
        if (s.pointerAction == TSL::paLeftDown) return s.hitCode == hitPanelTick ? pressTick() : pressSymbol();
        if (s.pointerAction == TSL::paRightDown) return openPopup(hitPanelTitle);
        return;
    }
    if (s.hitCode == hitPanelCaption && takeLinkRunPointer(*this)) return;
    switch (s.hitCode) {
        case hitPanelCaption:
        case hitPanelBody:
        case hitPanelTitle:
            if (s.pointerAction == TSL::paMove) return setCursor(0);
            break;
        default: break;
    }
    if (s.hitCode == hitAxisGrip) {
        if (s.pointerAction == TSL::paMove) {
            grabbedHandle = dimBottom;
            return setCursor(panelCursorSizeNS);
        }
        if (s.pointerAction == TSL::paLeftDown && !readOnly() && !axisLinked()) {
            grabbedHandle = dimBottom;
            memberBoundsCache = memberBounds();
            resizeRect = inner;
            return setMode(modeGripDragging);
        }
        return;
    }
    if (s.hitCode == hitPanelBody && s.hitCode2 == hitSubAxisStrip) {
        if (s.pointerAction == TSL::paLeftDown) {
            if (readOnly()) return;
            resetMarks();
            return setMode(modeStripPressed);
        }
        if (s.pointerAction == TSL::paRightDown) {
            if (mode != modeBodySelected && mode != modeStripSelected) selectBody();
            return openPopup(hitPanelBody);
        }
    }
    if (s.hitCode == hitPanelBody) {
        if (s.pointerAction == TSL::paLeftDown) {
            resetMarks();
            setMark(panelMarkInnerHandles, true);
            return setMode(modeBodyPressed);
        }
        if (s.pointerAction == TSL::paRightDown) {
            if (mode != modeBodySelected && mode != modeStripSelected) selectBody();
            return openPopup(hitPanelBody);
        }
    } else if (s.hitCode == hitPanelTitle || s.hitCode == hitPanelCaption) {
        if (s.pointerAction == TSL::paLeftDown) {
            if (qVisible()) return enterMode105();
            resetMarks();
            setMark(panelMarkTitle, true);
            return setMode(modeTitlePressed);
        }
        if (s.pointerAction == TSL::paRightDown) {
            if (mode != modeTitleSelected) selectTitle();
            return openPopup(hitPanelTitle);
        }
    }
    if (s.pointerAction == 7) T2obj::showNoteState();
}

void TosPanel::selectBody() {
    resetMarks();
    setMark(panelMarkInnerHandles, true);
    T2obj::showNoteState();
    showInfoLabel(*this, innerFace->fill->color, u"");
    setMode(modeBodySelected);
}

void TosPanel::selectAxis() {
    resetMarks();
    setMark(panelMarkStrip, true);
    if (!axisLinked()) setMark(panelMarkGrip, true);
    if (TcsAxis* a = axis(axisVertical)) {
        if (TwindowControls* w = windowControlsOf(*this)) w->setPanelFont(*a->labelFont);
        showInfoLabel(*this, a->bandFace->fill->color, u"");
    }
    setMode(modeStripSelected);
}

void TosPanel::onStripSelectedSignal() {
    if (!signal) return;
    TSL& s = *signal;
    TcsAxis* a = axis(axisVertical);
    if (a && s.kind == panelColourDrop) {
        if (readOnly() || s.color == 0 || a->bandFace->fill->isSolidColor(s.color)) return;
        a->bandFace->fill->setColor(s.color);
        return afterInnerDrop();
    }
    if (a && s.isFontChange()) {
        if (readOnly()) return;
        if (a->labelFont->applySignal(s)) {
            if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
            update();
        }
        return;
    }
    onHover();
}

void TosPanel::gripStep() {
    resizeInnerStep();
    excludeMark(panelMarkGrip);
    excludeMark(panelMarkStrip);
    includeMark(panelMarkGripPreview);
}

void TosPanel::finishGripResize() {
    if (resizeRect.valid) applyResize();
    selectAxis();
}

void TosPanel::showNoteState() {
    if (inTree() && hasHeader()) return selectTitle();
    selectBody();
}

void TosPanel::selectTitle() {
    resetMarks();
    setMark(panelMarkTitle, true);
    T2obj::showNoteState();
    setMode(modeTitleSelected);
}

void TosPanel::onBodySelectedSignal() {
    if (!signal) return;
    TSL& s = *signal;
    if (s.kind == panelColourDrop) return dropInnerColour(s.color);
    if (s.kind == panelTextureDrop) return dropInnerTexture(s.text);
    if (s.keyCode == panelKeyDelete && s.keyEvent == 1) return deleteWithSubsCmd();
    if (s.hitObject == this && s.kind != signalKindDimmer && s.hitCode == hitPanelBody) {
        if (s.pointerAction == TSL::paLeftDown) {
            if (s.hitCode2 == hitSubAxisStrip) return setMode(modeStripPressed);
            if (readOnly()) return;
            resetMarks();
            setMark(panelMarkInnerHandles, true);
            return setMode(modeSelectedBodyPressed);
        }
        if (s.pointerAction == TSL::paRightDown) return openPopup(hitPanelBody);
    }
    onHover();
}

void TosPanel::dropInnerColour(Tcolor32 colour) {
    if (readOnly() || colour == 0 || innerFace->fill->isSolidColor(colour)) return;
    innerFace->fill->setColor(colour);
    afterInnerDrop();
}

void TosPanel::dropInnerTexture(const std::string& name) {
    if (readOnly() || name.empty() || innerFace->fill->hasTexture(name)) return;
    innerFace->fill->setTexture(name);
    afterInnerDrop();
}

void TosPanel::afterInnerDrop() {
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    if (TCSystem* c = foc(); c && c->layers) c->layers->changed = 1;
}

void TosPanel::resizeInnerStep() {
    if (!signal) return;
    // The grabbed edges follow the pointer but stop at the members (or, without members, at the
    // opposite edge).
    const TcoRect& mb = memberBoundsCache;
    const TcoP p = signal->local;
    const uint8_t h = grabbedHandle;
    TcoRect r = inner;
    if (h == dimLeft || h == dimTopLeft || h == dimBottomLeft) r.left = std::min(p.x, mb.valid ? mb.left : r.right);
    if (h == dimRight || h == dimTopRight || h == dimBottomRight) r.right = std::max(p.x, mb.valid ? mb.right : r.left);
    if (h == dimTop || h == dimTopLeft || h == dimTopRight) r.top = std::max(p.y, mb.valid ? mb.top : r.bottom);
    if (h == dimBottom || h == dimBottomLeft || h == dimBottomRight)
        r.bottom = std::min(p.y, mb.valid ? mb.bottom : r.top);
    if (r.top - r.bottom < TvxSysBase::stdLen3) r.bottom = r.top - TvxSysBase::stdLen3;
    r.valid = true;
    resizeRect = r;
    includeMark(panelMarkResizePreview);
}

void TosPanel::applyResize() {
    const TcoRect before = inner;
    setInnerRect(resizeRect);
    keepAxisScale(before);
    updateAxes();
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    update();
}

void TosPanel::finishInnerResize() {
    if (resizeRect.valid) applyResize();
    selectBody();
}

void TosPanel::openPopup(int32_t hitKind) {
    setMode(modePopupCommand);
    if (signal) {
        signal->pointerAction = TSL::paNone;
        signal->keyEvent = 0;
    }
    if (panelUi().panelPopup) popup = panelUi().panelPopup(*this, hitKind);
    if (!popup) selectBody();
}

void TosPanel::showMenu() { openPopup(hitPanelTitle); }

void TosPanel::doMenuCmd() {
    if (handlePopupSignal(popup)) return;
    switch (commandId()) {
        case cmdInsertTextItem: insertItemCmd(); break;
        case cmdInsertObject: insertObjectCmd(); break;
        case cmdPasteIntoPanel: pasteIntoPanelCmd(); break;
        case cmdPanelVisualProps: visualPropsCmd(); break;
        default: doCommonCmd(); break;
    }
    releaseClosedPopup(popup);
}

T2obj* TosPanel::insertItemCmd() {
    if (readOnly()) {
        toIdle();
        return nullptr;
    }
    TCSystem* c = foc();
    if (!c || !isObjectClassRegistered(classId::item)) {
        toIdle();
        return nullptr;
    }
    openUndoStep(withArg("Insert new %s", "Item"));
    // The first edit of the new item's text belongs to this step.
    if (vx && vx->history) vx->history->skipNextPending = true;
    toIdle();
    T2obj* item = c->newItem();
    if (!item) return nullptr;
    const TcoP at = signal ? signal->world : TcoP{inner.left, inner.top};
    item->putIntoPanel(this, at);
    if (signal) item->editQ(*signal, false, true);
    return item;
}

void TosPanel::insertObjectCmd() {
    if (!readOnly())
        if (auto* view = dynamic_cast<TfocView*>(focView())) view->openInsertObjectDialog(*this);
    toIdle();
}

void TosPanel::pasteIntoPanelCmd() {
    if (readOnly()) return T2obj::showNoteState();
    TCSystem* c = foc();
    if (c && c->layers) {
        const int32_t before = c->layers->count();
        const TcoP at = signal ? signal->world : TcoP{inner.left, inner.top};
        T2obj* single = c->paste();
        if (single) single->moveToInHolder(at);
        // What the paste added and stands free joins the panel where it landed.
        std::vector<T2obj*> added;
        for (int32_t i = before; i < c->layers->count(); ++i)
            if (T2obj* o = c->layers->obj(i); o && o != this && !o->holder() && o->canJoinPanel(this)) added.push_back(o);
        for (T2obj* o : added) o->putIntoPanel(this, TcoP{o->left, o->top});
        for (T2obj* o : added) o->recalc();
        update();
    }
    toIdle();
}

void TosPanel::visualPropsCmd() {
    if (readOnly()) return T2obj::showNoteState();
    enterMode174();
    openUndoStep("Panel/Visual Properties");
    if (panelUi().propertiesDialog) panelUi().propertiesDialog(*this);
    changed();
    showNoteState();
}

}  // namespace trevix
