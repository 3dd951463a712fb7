// T2obj: the quantity part of an object: its lifecycle, drawing and hit testing through the
// object's transform, and the selection and editing modes of the quantity text.
#include "trevix/model/vx2obj.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxWindowControls.h"
#include "trevix/model/vxWindowSlots.h"

namespace trevix {

namespace {

constexpr int16_t modeQPressed = 105;
constexpr int16_t modeQSelected = 106;
constexpr int16_t modeQSelectedPressed = 107;
constexpr int16_t modeQEditEnded = 578;
constexpr uint8_t markQSelected = 4;
constexpr uint8_t markQEditing = 5;
constexpr int32_t hitOwnQuantity = 95;
constexpr int32_t cursorOverQuantity = 108;
constexpr int16_t keyF5 = 116;
constexpr int32_t kindDefaultFont = 441;

// A font signal, or the default font that F5 gives back.
bool isFontKind(const TSL& s) { return s.isFontChange() || s.kind == kindDefaultFont; }

void setLayersChanged(T2obj& obj) {
    if (TCSystem* cs = obj.foc(); cs && cs->layers) cs->layers->changed = 1;
}

void markDocChangedNoStep(T2obj& obj) {
    if (Tfocus* doc = obj.u_nextCFoc()) doc->markChanged();
}

// The window's font controls show the quantity's font.
void showQFontInPanel(const T2obj& obj) {
    if (TwindowControls* c = windowControlsOf(obj); c && obj.quantity) c->showTextFont(*obj.quantity);
}

TlinkPart* linkOf(const T2obj& obj) { return dynamic_cast<TlinkPart*>(obj.linkPart.get()); }

// The windows learn that the link of the object changed.
void broadcastLink(const T2obj& obj) {
    TlinkPart* l = linkOf(obj);
    TvxWindows* windows = TvxWindows::current();
    if (l && windows) windows->broadcastLinkChange(l->targetDocId(), &obj);
}

// A font signal on the selected quantity: the doc changes without a history step.
void applyQFontSignal(T2obj& obj, TSL& s) {
    if (obj.readOnly() || !obj.quantity) return;
    markDocChangedNoStep(obj);
    obj.applyFontSignal();
    if (s.kind == 0 || s.kind == 31 || s.kind == kindDefaultFont) broadcastLink(obj);
    showQFontInPanel(obj);
    setLayersChanged(obj);
}

// The caption of the window concerned by the object's link follows its text: the own doc's window
// for a link to that doc (outside a note doc), else the window that shows the link's target.
void updateLinkedCaption(T2obj& obj) {
    if (obj.linkToOwnDoc() && !obj.inNoteDoc()) {
        if (Tfocus* doc = obj.u_nextCFoc())
            if (auto* window = dynamic_cast<TfocWindow*>(obj.view())) doc->updateCaption(*window);
        return;
    }
    TlinkPart* l = linkOf(obj);
    TfocWindows* windows = focWindows();
    if (!l || !windows || l->kindGroup() != 1) return;
    const std::string target = l->targetDocId();
    if (target.empty()) return;
    for (int32_t i = windows->windowCount() - 1; i >= 0; --i)
        if (TfocWindow* w = windows->windowAt(i))
            if (Tfocus* shown = w->masterDoc(); shown && shown->id == target) {
                shown->updateCaption(*w);
                return;
            }
}

}  // namespace

// ---- virtual operations ---------------------------------------------------------------------------

void T2obj::applyFontSignal() {
    if (!qVisible() || !signal) return;
    if (!quantity->applyFontSignal(*signal)) return;
    quantity->invalidateText(false);
    // The object takes the text's new measures at once: a larger font is not clipped by the old box.
    quantity->updateSize();
}

void T2obj::qPressStep() { pressStep(); }

void T2obj::selectQ() {
    resetMarks();
    setMark(markQSelected, true);
    showQFontInPanel(*this);
    showNoteState();
    setMode(modeQSelected);
}

void T2obj::enterQSelected() {
    resetMarks();
    setMark(markQSelected, true);
    showQFontInPanel(*this);
    setMode(modeQSelected);
}

void T2obj::enterMode105() {
    resetMarks();
    setMark(markQSelected, true);
    setMode(modeQPressed);
}

void T2obj::qDragStep() { pressStep(); }
void T2obj::qContextMenu() { showMenu(); }
void T2obj::setQBackground() {}

void T2obj::deleteCmd() {
    constexpr int answerNo = 7;
    if (vx && vx->frame().askYesNo("Delete " + typeCaption() + " ? ") == answerNo) return;
    deleteKeyCmd();
}

void T2obj::editQText() {
    if (signal) editQ(*signal, false, false);
}

bool T2obj::qKeyEnabled() { return false; }

// Nil: the quantity takes the default fill.
const TfillStyle* T2obj::qAutoFill() { return nullptr; }

bool T2obj::partsTransformedNow() { return partsFollowTransform() && mode != modeEditingQ; }

void T2obj::drawQ(TvxCanvas& canvas) {
    if (!qVisible()) return;
    const bool turned = partsFollowTransform();
    if (turned) canvas.localizeAT(this, 457);
    quantity->drawPart(canvas);
    if (turned) canvas.restoreAT();
}

TtextPart* T2obj::forgetQ() { return quantity.release(); }

void T2obj::freeQ() { quantity.reset(); }

void T2obj::copyQ(T2obj& other) {
    if (other.quantity) {
        other.quantity->endForDelete();
        other.quantity.reset();
    }
    if (quantity) other.quantity = clonePartAs(quantity.get(), &other);
}

void T2obj::qAfterPaste() {
    if (quantity) quantity->pasted();
}

// ---- non-virtual operations -----------------------------------------------------------------------

bool T2obj::qIsFormula() const { return qVisible() && quantity->isSingleFormula(); }

bool T2obj::qHasMathML(bool presentation) const { return qIsFormula() && !quantity->mathML(presentation).empty(); }

void T2obj::setQ(std::unique_ptr<TtextPart> q) {
    if (quantity) {
        quantity->endForDelete();
        quantity.reset();
    }
    quantity = std::move(q);
    if (quantity) {
        quantity->invalidateText(false);
    } else {
        boxChanged = 1;
    }
}

void T2obj::relayoutQ() {
    if (!quantity) return;
    if (quantity->textMode() == 0) quantity->toRichText();
    quantity->boxChanged = 1;
    quantity->measurePart();
}

bool T2obj::hitQ(TSL& sl) {
    if (!qVisible()) return false;
    const bool turned = partsFollowTransform();
    if (turned) sl.localizeATFor(this, 457);
    const bool hit = quantity->hitTest(sl);
    if (turned) sl.restoreAT();
    return hit;
}

bool T2obj::hitQEdit(TSL& sl) { return quantity && quantity->hitTest(sl); }

void T2obj::editQ(TSL& sl, bool atPointer, bool asText) {
    if (readOnly() || !quantity) return;
    resetMarks();
    const bool own = atPointer && hasTransform(false);
    const bool parts = atPointer && partsFollowTransform();
    if (own) sl.localizeATFor(this, 452);
    if (parts) sl.localizeATFor(this, 457);
    const bool started = quantity->startEditing(sl, atPointer, asText);
    if (parts) sl.restoreAT();
    if (own) sl.restoreAT();
    if (started) {
        setMark(markQEditing, false);
        setMode(modeEditingQ);
    } else {
        // No edit stays open (an equation was edited in its dialog, or the text refused): the
        // object shows its state again.
        showNoteState();
    }
    setLayersChanged(*this);
}

void T2obj::onModes94to107() {
    if (!signal) return;
    TSL& s = *signal;
    switch (mode) {
        case modeQPressed:
            if (s.pointerAction == TSL::paMove) return qPressStep();
            if (s.pointerAction == TSL::paLeftUp) return selectQ();
            return;
        case modeQSelectedPressed:
            if (s.pointerAction == TSL::paMove) return qDragStep();
            // A second press on a selected equation opens its editor as on any text, so that a
            // double click on an equation opens the equation dialog.
            if (s.pointerAction == TSL::paLeftUp) return editQ(s, true, false);
            return;
        case modeQSelected: break;
        default: return;  // 94: the quantity's editor takes the signals
    }
    // In a table the cell stands for its object's text: a second press on the cell of the
    // selected text edits it at the pointer, as a second press on a free item's text does (Alt
    // keeps the press for moving the object).
    const bool ownCellPress =
        s.pointerAction == TSL::paLeftDown && (s.shiftState & TSL::ssAlt) == 0 && hitsOwnCell(s);
    if ((s.hitObject == this && s.hitCode == hitOwnQuantity && !overLinkRun(s)) || ownCellPress) {
        if (s.pointerAction == TSL::paMove) return setCursor(cursorOverQuantity);
        if (s.pointerAction == TSL::paLeftDown) {
            if (readOnly()) return;
            resetMarks();
            setMark(markQSelected, true);
            return setMode(modeQSelectedPressed);
        }
        if (s.pointerAction == TSL::paRightDown) return qContextMenu();
    }
    if (s.kind == TSL::kindBackground) return setQBackground();
    if (isFontKind(s)) return applyQFontSignal(*this, s);
    // F5 gives the whole text the default font back.
    if (s.keyCode == keyF5 && s.isKeyUp()) {
        const TvxFont* standard = vx ? vx->defaultFont() : nullptr;
        if (!standard) return;
        if (TwindowControls* c = windowControlsOf(*this)) c->setPanelFont(*standard);
        s.font = standard->clone();
        s.kind = kindDefaultFont;
        return applyQFontSignal(*this, s);
    }
    if (s.kind == TSL::kindSymbol) return qCharToSignalSymbol();
    if (s.keyCode == TSL::vkDelete && s.isKeyDown()) return deleteCmd();
    if (s.isSpace() && s.isKeyUp()) return editQText();
    // "+" and "-" step the font size as the view's size steps go.
    if (s.isPlusMinusChar() && s.isKeyDown()) {
        if (readOnly()) return;
        TwindowControls* c = windowControlsOf(*this);
        if (c && c->stepFontSize(s, s.char1 == u'+') && s.isFontChange()) applyQFontSignal(*this, s);
        return;
    }
    onHover();
}

void T2obj::endQEdit(bool linkEdited) {
    resetMarks();
    setMode(modeQEditEnded);
    if (quantity) quantity->updateSize();
    if (linkPart && linkEdited) {
        if (TlinkPart* l = linkOf(*this)) l->pushCaptionToTarget();
        broadcastLink(*this);
    }
    if (linkPart) updateLinkedCaption(*this);
    selectQ();
    if (signal) u_actOnSignal(*signal);
}

}  // namespace trevix
