// What a doc does for the windows and views that show it: which view shows it, entering and
// leaving a window's master view and note pane, caption and read-only state, the focus object,
// the layers' pass-throughs, up-link upkeep, the title and the clearing of links.
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFocusKeys.h"

#include <limits>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxLinkSearch.h"
#include "trevix/model/vxNoteEditor.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxUpLinks.h"
#include "trevix/model/vxVac.h"
#include "trevix/model/vxWindowSlots.h"

namespace trevix {

namespace {

// Hosts are followed at most this far: a loop of hosts is damage, not a deep doc.
constexpr int32_t maxHostDepth = 64;
constexpr int32_t helpSlot = 4;
constexpr int32_t kindIdleTick = 557;
constexpr uint8_t integrationHomeBase = 0;

TfocWindows*& installedWindows() {
    static TfocWindows* windows = nullptr;
    return windows;
}

// The window whose master view (or note pane) shows the doc.
TfocWindow* windowShowing(const Tfocus* doc, bool asNote) {
    TfocWindows* windows = focWindows();
    if (!windows) return nullptr;
    for (int32_t i = 0; i < windows->windowCount(); ++i) {
        TfocWindow* w = windows->windowAt(i);
        if (w && (asNote ? w->noteDoc() : w->masterDoc()) == doc) return w;
    }
    return nullptr;
}

bool closingWindows() {
    const TfocWindows* windows = focWindows();
    return windows && windows->closingWindows();
}

TSL* signalOf(const TfocView* view) { return view ? const_cast<TfocView*>(view)->viewSignal() : nullptr; }

// The note pane shows the note of one of the doc's objects: it is hidden while the window still
// shows the doc, so that the note takes what was typed into the pane before the doc is written.
void hideShownObjectNote(const Tfocus& doc, TfocWindow& window) {
    Tfocus* shown = window.noteDoc();
    auto* note = shown ? dynamic_cast<TobjNote*>(shown->owner) : nullptr;
    if (note && note->owner && note->hostDoc() == &doc) note->owner->u_note_hide();
}

}  // namespace

void setFocWindows(TfocWindows* windows) { installedWindows() = windows; }
TfocWindows* focWindows() { return installedWindows(); }

void spendMenuSignal(TSL& s) {
    s.pointerAction = TSL::paNone;
    s.keyEvent = 0;
    s.keyCode = TSL::noKey;
    s.char1 = s.char2 = 0;
}

// ---- Which view shows the doc -----------------------------------------------------------------

TdocView* Tfocus::docView(bool any) const { return findView(!any); }

TdocWindow* Tfocus::window(bool any) const {
    TfocView* v = findView(!any);
    return v ? v->focWindow() : nullptr;
}

TfocView* Tfocus::findView(bool flag) const {
    TfocWindows* windows = focWindows();
    if (!windows) return nullptr;
    TfocWindow* current = windows->currentWindow();
    if (current)
        if (TfocView* v = focViewIn(*current, flag)) return v;
    for (int32_t i = windows->windowCount() - 1; i >= 0; --i) {
        TfocWindow* w = windows->windowAt(i);
        if (!w || w == current) continue;
        if (TfocView* v = focViewIn(*w, flag)) return v;
    }
    return nullptr;
}

TfocView* Tfocus::focViewIn(TfocWindow& window, bool flag) const {
    const Tfocus* doc = this;
    for (int32_t depth = 0; doc && depth < maxHostDepth; ++depth) {
        if (doc == window.masterDoc()) return window.masterView();
        if (doc == window.noteDoc()) return window.noteView();
        if (flag) return nullptr;
        const TdocOwner* own = doc->docOwner();
        doc = own ? own->hostDoc() : nullptr;
    }
    return nullptr;
}

// ---- Entering and leaving views ---------------------------------------------------------------

uint16_t Tfocus::showInView(TfocWindow& window) {
    if (inSlideEdit()) return docOpenResult(2);
    if (window.masterDoc() == this) return docOpenResult(1);
    TdocLibrary* library = TdocLibrary::current();
    if (Tfocus* previous = window.masterDoc()) {
        // A doc whose file cannot be written stays in its window, the person told: letting it go
        // would lose what it holds.
        if (!previous->saveBeforeEnd()) {
            if (vx) vx->reportDocWriteFailure(previous->filePath());
            return docOpenResult(docNotShown);
        }
        previous->leaveView();
        if (library) library->releaseDoc(previous, false);
    }
    window.setMasterDoc(this);
    updateCaption(window);
    syncReadOnlyFlag();
    TfocView* view = window.masterView();
    if (view) {
        view->applyViewCfg(*viewCfg);
        if (view->canvas()) setVxCurrentCanvas(view->canvas());
    }
    notifyViewAttach(true);
    if (library) library->touchDoc(this);
    touchRow();
    window.resetSignal();
    if (TSL* signal = signalOf(view)) restoreFocus(*signal);
    if (view && !window.noteDoc()) {
        // A doc put into a window starts at the program's default zoom.
        const TvxViewCfg* common = defaultViewCfg();
        view->setZoom(common ? common->zoom : 1.0);
    }
    if (view) view->showFxLinks();
    if (view && window.isActive()) {
        view->repaint();
        view->focus();
    }
    return docOpenResult(0);
}

void Tfocus::showInNoteView(TfocWindow& window) {
    if (Tfocus* other = window.noteDoc(); other && other != this) other->leaveNoteView(nullptr);
    window.chooseNotePaneLayout(objectCount(), noteIsEmpty());
    syncReadOnlyFlag();
    // The note view takes the doc before its configuration: a view without its doc scrolls nowhere.
    window.setNoteDoc(this);
    TfocView* view = window.noteView();
    if (view) {
        if (vx && vx->restorePositions()) {
            view->applyViewCfg(*viewCfg);
        } else {
            // Without restored positions a note is shown from its top-left corner.
            TvxViewCfg fromOrigin;
            viewCfg->copyTo(fromOrigin);
            fromOrigin.scrollX = -std::numeric_limits<double>::max();
            fromOrigin.scrollY = std::numeric_limits<double>::max();
            view->applyViewCfg(fromOrigin);
            view->scrollTo({fromOrigin.scrollX, fromOrigin.scrollY});
        }
        if (view->canvas()) setVxCurrentCanvas(view->canvas());
    }
    notifyViewAttach(true);
    if (TdocLibrary* library = TdocLibrary::current()) library->touchDoc(this);
    touchRow();
    // The note pane's own signal starts afresh. The master view's stays with the object in
    // charge there: it is the object whose note this is, and it must keep the keys and the pointer.
    if (TSL* signal = signalOf(view)) {
        signal->reset();
        signal->target = nullptr;
    }
    if (TnoteEditor* editor = window.noteEditor()) noteToEditor(*editor);
}

void Tfocus::leaveView() {
    if (TfocWindow* w = windowShowing(this, false)) {
        if (w->noteWindowOpen()) w->closeNoteWindow();
        hideShownObjectNote(*this, *w);
        TSL* signal = signalOf(w->masterView());
        w->setMasterDoc(nullptr);
        notifyViewDetach(signal);
        save();
        if (!closingWindows()) w->forgetViewState();
        w->setSignalContainer(nullptr);
    }
    if (isNew && !originDocId.empty()) {
        // A new doc that is left without being kept takes its links away from the doc it was
        // reached from.
        TdocLibrary* library = TdocLibrary::current();
        if (library && vx) {
            bool notCached = false;
            Tfocus* origin = library->getDocSilent(vx->docFilePath(originDocId, false), notCached);
            if (origin) {
                origin->clearLinksTo(id);
                origin->save();
                library->releaseDoc(origin, false);
            }
        }
        originDocId.clear();
    }
}

bool Tfocus::saveBeforeEnd() {
    // As leaving the window does, the doc is saved whether or not it counts as changed: an edit
    // that ends here need not mark it. The edit ends while the window still shows the doc, so the
    // object in focus would note itself as the view's focus; leaving the window notes nothing, and
    // the doc keeps the focus it had, so that the end writes the bytes it always wrote.
    if (TfocWindow* w = windowShowing(this, false)) {
        // The doc's own note still open in the note window goes into the doc first, and the
        // shown note of an object into that object.
        if (w->noteWindowOpen()) w->takeNoteFromWindow();
        hideShownObjectNote(*this, *w);
        const int32_t object = viewCfg->focusObject, value1 = viewCfg->focusValue1, value2 = viewCfg->focusValue2;
        const uint8_t kind = viewCfg->focusKind;
        notifyViewDetach(signalOf(w->masterView()));
        viewCfg->focusObject = object;
        viewCfg->focusKind = kind;
        viewCfg->focusValue1 = value1;
        viewCfg->focusValue2 = value2;
    }
    return save();
}

void Tfocus::leaveNoteView(TMemoryStream* stream) {
    TfocWindow* w = windowShowing(this, true);
    if (!w) return;
    if (TnoteEditor* editor = w->noteEditor()) {
        if (w->noteEditorChanged()) noteFromEditor(*editor);
        editor->clear();
    }
    notifyViewDetach(signalOf(w->noteView()));
    if (stream) saveToStream(*stream);
    w->setNoteDoc(nullptr);
    if (!closingWindows()) w->refreshNotePane();
}

TfocWindow* Tfocus::targetWindow(TfocWindow* window) const {
    TfocWindows* windows = focWindows();
    if (!windows) return window;
    if (isHelpDoc()) return windows->windowOfSlot(helpSlot, true);
    if (window && window->slot() == helpSlot) return windows->windowOfSlot(1, true);
    return window;
}

void Tfocus::updateCaption(TfocWindow& window) const {
    const std::u16string label = docLabel();
    window.setCaption(domainId == replacedDomainId ? u"(R)   " + label : label);
}

void Tfocus::syncReadOnlyFlag() {
    if (isReadOnly())
        viewCfg->switches |= TvxViewCfg::swFromDoc;
    else
        viewCfg->switches &= static_cast<uint16_t>(~TvxViewCfg::swFromDoc);
}

void Tfocus::updateView() {
    syncReadOnlyFlag();
    if (TfocWindow* w = windowShowing(this, true)) {
        if (TfocView* v = w->noteView()) v->applyViewCfg(*viewCfg);
        w->refreshNotePane();
    }
    if (TfocWindow* w = windowShowing(this, false))
        if (TfocView* v = w->masterView()) v->applyViewCfg(*viewCfg);
}

void Tfocus::setFocusLid(int32_t lid) {
    viewCfg->focusObject = lid;
    viewCfg->focusKind = TvxViewCfg::focusNone;
}

void Tfocus::restoreFocus(TSL& signal) {
    if (auto* obj = dynamic_cast<T2obj*>(lidTable->objAt(viewCfg->focusObject)); obj && obj->acceptsHit()) {
        obj->restoreViewState(signal, *viewCfg);
        return;
    }
    if (layers->count() > 0)
        if (T2obj* first = layers->obj(0); first && first->groupLid < 0) {
            signal.setTarget(first);
            return;
        }
    signal.setTarget(placeholder.get());
}

void Tfocus::endSlideEdit() { notifyViewDetach(nullptr); }

void Tfocus::setViewTransform(const TM33& matrix, const TvxViewCfg& record) {
    transform = matrix;
    record.copyTo(*viewCfg);
}

bool Tfocus::updateHitMode() {
    const bool main = layers->active != 0;
    const bool marked = marks->hasObjects();
    hitMode = main ? (marked ? 3 : 2) : (marked ? 1 : 0);
    return marked;
}

// ---- Layer pass-throughs ----------------------------------------------------------------------

void Tfocus::notifyViewAttach(bool attach) {
    if (!attach) return;
    relayout(false);
    layers->recalcDirty();
}

void Tfocus::notifyViewDetach(TSL* signal) {
    if (signal)
        if (auto* holder = dynamic_cast<T2obj*>(signal->target)) {
            signal->kind = TSL::kindReleaseFocus;
            holder->u_actOnSignal(*signal);
        }
    marks->clearLayer();
}

void Tfocus::sendIdleTick() {
    TSL* signal = signalOf(findView(false));
    if (!signal) return;
    if (auto* target = dynamic_cast<Tdim*>(signal->target)) {
        signal->kind = kindIdleTick;
        target->u_actOnSignal(*signal);
    }
}

T2obj* Tfocus::findObjectByKey(uint8_t keyKind, const std::u16string& text, int32_t classIdWanted) const {
    return layers->findByKey(keyKind, text, classIdWanted);
}

void Tfocus::linkSearch(TObject& search) {
    const auto done = [&] {
        const auto* s = dynamic_cast<const TlinkSearch*>(&search);
        return s && s->done;
    };
    if (placeholder->hasBackgroundItem()) placeholder->bgItem->searchLinks(search);
    for (int32_t i = 0; i < layers->count() && !done(); ++i) layers->obj(i)->searchLinks(search);
}

// ---- Up-links ---------------------------------------------------------------------------------

TupLink* Tfocus::findUpLink(const std::string& docId, int32_t& index) const {
    for (index = static_cast<int32_t>(upLinks.size()) - 1; index >= 0; --index)
        if (upLinks[static_cast<size_t>(index)]->docId == docId) return upLinks[static_cast<size_t>(index)].get();
    return nullptr;
}

void Tfocus::removeUpLink(const std::string& docId) {
    int32_t index = -1;
    if (!findUpLink(docId, index)) return;
    upLinks.erase(upLinks.begin() + index);
    upLinks.invalidateRanks();
    changed = 1;
}

void Tfocus::checkUpLinks() {
    for (const auto& link : upLinks) link->loadLabel();
    if (!vx || vx->integrationType != integrationHomeBase) return;
    const size_t before = upLinks.size();
    std::erase_if(upLinks, [](const std::unique_ptr<TupLink>& l) { return l->label.empty() && l->docPath().empty(); });
    if (upLinks.size() == before) return;
    upLinks.invalidateRanks();
    changed = 1;
}

// ---- Title ------------------------------------------------------------------------------------

void Tfocus::setTitle(std::unique_ptr<TtextPart> newTitle) {
    if (!newTitle) {
        std::unique_ptr<TobjPart> part = makePart(TpartKind::quantity, this);
        if (auto* text = dynamic_cast<TtextPart*>(part.get())) {
            part.release();
            newTitle.reset(text);
            newTitle->setWideText(u"New Doc", vxSys().defaultFont());
        }
    }
    title = std::move(newTitle);
}

void Tfocus::setTitleText(const std::u16string& text) {
    std::unique_ptr<TobjPart> part = makePart(TpartKind::quantity, this);
    auto* t = dynamic_cast<TtextPart*>(part.get());
    if (!t) return;
    part.release();
    title.reset(t);
    title->setWideText(text, vxSys().defaultFont());
}

std::u16string Tfocus::titleStart(int32_t n) const {
    if (!title || n <= 0) return {};
    return title->plainText().substr(0, static_cast<size_t>(n));
}

// ---- Links ------------------------------------------------------------------------------------

void Tfocus::clearLinksTo(const std::string& docId) {
    if (docId.empty()) return;
    bool any = false;
    for (int32_t i = 0; i < layers->count(); ++i) {
        T2obj* obj = layers->obj(i);
        bool hit = false;
        TlinkSearch search(docId);
        search.onFound = [&](TlinkPart& link) {
            link.clearTarget();
            hit = true;
        };
        obj->searchLinks(search);
        if (!hit) continue;
        obj->dirty = true;
        any = true;
    }
    if (!any) return;
    changed = 1;
    layers->recalcDirty();
    invalidateShown();
}

}  // namespace trevix
