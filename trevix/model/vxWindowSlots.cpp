// The window slots and the operations over all doc windows.
#include "trevix/model/vxWindowSlots.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"

#include <algorithm>

namespace trevix {

namespace {

bool sameBounds(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Both views of a window, the note view only when there is one.
template <class F>
void forViews(TfocWindow& window, F&& f) {
    if (TfocView* v = window.masterView()) f(*v);
    if (TfocView* v = window.noteView()) f(*v);
}

}  // namespace

TvxWindows::TvxWindows(TwindowMaker& maker, TfocWindow* mainForm) : maker_(maker), mainForm_(mainForm) {
    setFocWindows(this);
    openPlaceholderTarget = [](Tfocus& doc, TfocWindow&) { return doc.openPlaceholderTarget().opened != 0; };
}

TvxWindows::~TvxWindows() {
    if (vx && focWindows() == this) vx->repaintCurrentViewHook = nullptr;
    if (TdocLibrary* lib = library()) lib->windows = {};
    if (focWindows() == this) setFocWindows(nullptr);
}

TvxWindows* TvxWindows::current() { return dynamic_cast<TvxWindows*>(focWindows()); }

TdocLibrary* TvxWindows::library() const { return TdocLibrary::current(); }

// ---- Section steps ----------------------------------------------------------------------------

void TvxWindows::start() {
    done_ = false;
    if (mainForm_) {
        if (std::find(forms_.begin(), forms_.end(), mainForm_) == forms_.end())
            forms_.insert(forms_.begin(), mainForm_);
        slots_[0] = mainForm_;
        mainForm_->setCloseQuery([this](TfocWindow& w) {
            int32_t answer = 0;
            windowCloseQuery(w, answer);
            return answer;
        });
        if (TfocView* v = mainForm_->masterView())
            if (TvxCanvas* canvas = v->canvas()) setVxCurrentCanvas(canvas);
    }
    installLibraryHooks();
    if (vx)
        vx->repaintCurrentViewHook = [this] {
            if (TfocWindow* w = currentView()) forViews(*w, [](TfocView& v) { v.invalidate(); });
        };
}

void TvxWindows::done() {
    done_ = true;
    if (vx) vx->repaintCurrentViewHook = nullptr;
    for (int32_t n = 2; n <= Tvx::lastWindowSlot; ++n)
        if (TfocWindow* w = slots_[static_cast<size_t>(n - 1)]) {
            slots_[static_cast<size_t>(n - 1)] = nullptr;
            w->setCloseQuery({});
            releaseMade(*w);
        }
    if (TdocLibrary* lib = library()) lib->windows = {};
}

void TvxWindows::installLibraryHooks() {
    TdocLibrary* lib = library();
    if (!lib) return;
    // A doc that is deleted leaves the window that shows it, which then shows a start doc when
    // the caller asks for one.
    lib->windows.releaseDoc = [this](Tfocus& doc) -> TdocView* {
        for (TfocWindow* w : forms_)
            if (w->masterDoc() == &doc) {
                doc.leaveView();
                return w->masterView();
            }
        return nullptr;
    };
    lib->windows.showStartDoc = [this](TdocView* view) {
        for (TfocWindow* w : forms_)
            if (w->masterView() == view) {
                showStartDoc(*w);
                return;
            }
    };
    lib->windows.refresh = [this] {
        ensureAllViewsHaveDoc();
        repaintAllWindows();
    };
}

// ---- The window layer -------------------------------------------------------------------------

void TvxWindows::addWindow(TfocWindow& window) {
    if (std::find(forms_.begin(), forms_.end(), &window) == forms_.end()) forms_.push_back(&window);
}

void TvxWindows::removeWindow(TfocWindow& window) {
    std::erase(forms_, &window);
    for (TfocWindow*& s : slots_)
        if (s == &window) s = nullptr;
    if (current_ == &window) current_ = nullptr;
}

void TvxWindows::releaseMade(TfocWindow& window) {
    removeWindow(window);
    if (std::find(made_.begin(), made_.end(), &window) == made_.end()) return;
    std::erase(made_, &window);
    maker_.releaseWindow(window);
}

void TvxWindows::windowClosed(TfocWindow& window) {
    const int32_t n = window.slot();
    if (n > 1 && slotWindow(n) == &window) slots_[static_cast<size_t>(n - 1)] = nullptr;
    window.beginClose("is closing");
    window.setCloseQuery({});
    if (&window == mainForm_) return;  // the application owns it
    releaseMade(window);
}

// ---- TfocWindows ------------------------------------------------------------------------------

TfocWindow* TvxWindows::currentWindow() const { return current_ ? current_ : slots_[0]; }

TfocWindow* TvxWindows::windowAt(int32_t i) const {
    return i >= 0 && i < windowCount() ? forms_[static_cast<size_t>(i)] : nullptr;
}

TfocWindow* TvxWindows::windowOfSlot(int32_t slot, bool create) {
    if (create) ensureWindow(slot);
    return slotWindow(slot);
}

bool TvxWindows::closingWindows() const { return done_ || (vx && vx->stopping); }

const Tfocus* TvxWindows::printingDoc() const {
    for (TfocWindow* w : forms_)
        if (w && w->inPrintPreview()) return w->masterDoc();
    return nullptr;
}

// ---- Window slots -----------------------------------------------------------------------------

TfocWindow* TvxWindows::slotWindow(int32_t n) const {
    if (n < Tvx::firstWindowSlot || n > Tvx::lastWindowSlot) return nullptr;
    return slots_[static_cast<size_t>(n - 1)];
}

void TvxWindows::setSlotWindow(int32_t n, TfocWindow* window) {
    if (n < Tvx::firstWindowSlot || n > Tvx::lastWindowSlot) return;
    slots_[static_cast<size_t>(n - 1)] = window;
    if (window) addWindow(*window);
}

bool TvxWindows::isSlotWindow(const TfocWindow& window) const {
    return std::find(slots_.begin(), slots_.end(), &window) != slots_.end();
}

void TvxWindows::ensureWindow(int32_t n) {
    if (n < 2 || n > Tvx::lastWindowSlot || slotWindow(n) || done_) return;
    TfocWindow* w = maker_.createWindow(n, 1);
    if (!w) return;
    made_.push_back(w);
    setSlotWindow(n, w);
    w->setCloseQuery([this](TfocWindow& window) {
        int32_t answer = 0;
        windowCloseQuery(window, answer);
        return answer;
    });
    w->showOver(slotWindow(1));
}

TfocWindow* TvxWindows::windowOfView(TfocWindow& view) {
    const int32_t target = view.targetSlot();
    if (target < Tvx::firstWindowSlot || target > Tvx::lastWindowSlot) return &view;
    TfocWindow* w = windowOfSlot(target, true);
    return w ? w : &view;
}

TfocWindow* TvxWindows::currentView() {
    if (!current_) current_ = slots_[0];
    return current_;
}

TfocView* TvxWindows::currentDocView() {
    TfocWindow* w = currentView();
    return w ? w->activeView() : nullptr;
}

bool TvxWindows::anyInPrintPreview() const {
    return std::any_of(forms_.begin(), forms_.end(), [](const TfocWindow* w) { return w->inPrintPreview(); });
}

TfocWindow* TvxWindows::windowShowingDoc(const std::string& path) const {
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        if (const Tfocus* doc = (*it)->masterDoc(); doc && doc->filePath() == path) return *it;
    return nullptr;
}

void TvxWindows::bringWindowOfDoc(const std::string& path) {
    TfocWindow* w = windowShowingDoc(path);
    if (!w) return;
    TfocWindow* first = slotWindow(1);
    if (w != first) {
        if (w->isMinimised()) w->restore();
        w->bringToFront();
        return;
    }
    first->takeFocus();
    const TRect bounds = first->bounds();
    for (int32_t n = 2; n <= Tvx::lastWindowSlot; ++n)
        if (TfocWindow* other = slotWindow(n); other && sameBounds(other->bounds(), bounds)) other->minimise();
}

std::vector<std::pair<std::string, TfocWindow*>> TvxWindows::openDocWindows() const {
    std::vector<std::pair<std::string, TfocWindow*>> list;
    for (TfocWindow* w : forms_)
        if (const Tfocus* doc = w->masterDoc()) list.emplace_back(doc->filePath(), w);
    return list;
}

// ---- Over all doc windows ---------------------------------------------------------------------

void TvxWindows::ensureAllViewsHaveDoc() {
    // Showing a start doc can make a window (the help window of a help doc): walk a copy.
    const std::vector<TfocWindow*> forms = forms_;
    for (TfocWindow* w : forms) ensureViewHasDoc(*w);
}

void TvxWindows::saveAllShownDocs() {
    for (TfocWindow* w : forms_) {
        Tfocus* doc = w->masterDoc();
        if (!doc) continue;
        if (w->noteWindowOpen()) w->takeNoteFromWindow();
        doc->save();
    }
}

void TvxWindows::updateAllViews() {
    for (TfocWindow* w : forms_) {
        const bool onNote = w->noteView() && w->activeView() == w->noteView();
        if (Tfocus* doc = onNote ? w->noteDoc() : w->masterDoc()) doc->updateView();
    }
}

void TvxWindows::broadcastLinkChange(const std::string& docId, const TObject* link) {
    for (TfocWindow* w : forms_) {
        forViews(*w, [&](TfocView& v) { v.refreshLinksTo(docId, link); });
        w->refreshLinksBar();
    }
}

void TvxWindows::refreshOtherWindows(const TfocWindow* except) {
    for (TfocWindow* w : forms_) {
        if (w == except) continue;
        forViews(*w, [](TfocView& v) { v.refreshAllLinks(); });
        w->refreshLinksBar();
    }
}

void TvxWindows::repaintAllWindows() {
    for (TfocWindow* w : forms_) forViews(*w, [](TfocView& v) { v.invalidate(); });
}

void TvxWindows::flushViewMessages() {
    for (TfocWindow* w : slots_)
        if (w) forViews(*w, [](TfocView& v) { v.flushViewMessage(); });
}

void TvxWindows::releaseNewDocs() {
    const std::vector<TfocWindow*> forms = forms_;
    for (TfocWindow* w : forms) {
        Tfocus* doc = w->masterDoc();
        if (!doc || !doc->isNew) continue;
        doc->save();
        if (!doc->isNew) continue;
        doc->leaveView();
        if (TdocLibrary* lib = library()) lib->releaseDoc(doc, false);
        showStartDoc(*w);
    }
}

// ---- N-lines of the windows --------------------------------------------------------------------

TNLine* TvxWindows::windowNLine(const TfocWindow& view) const {
    if (!vx) return nullptr;
    const int32_t n = view.slot();
    return vx->windowNLine(slotWindow(n) == &view ? n : Tvx::firstWindowSlot);
}

void TvxWindows::stepNLine(TfocWindow& view, int32_t step) {
    if (!vx) return;
    const int32_t n = view.slot();
    vx->stepNLine(slotWindow(n) == &view ? n : Tvx::firstWindowSlot, step,
                  [&](TNLink& link) { showDocById(link.targetId(), &view, false); });
}

void TvxWindows::refreshAllStatus() {
    for (TfocWindow* w : forms_) w->refreshStatus();
}

}  // namespace trevix
