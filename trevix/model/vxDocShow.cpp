// Which doc a doc window shows: a doc by path or id (never one doc in two windows), the start
// doc of an empty window, the help window, the library picker, the modal doc window, the close
// questions of the window slots and the library change bracket.
#include "trevix/model/vxWindowSlots.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCursors.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelServices.h"

namespace trevix {

namespace {

constexpr const char* closingReason = "is closing";

bool isYes(int answer) { return answer == 6; }

}  // namespace

// ---- Showing a doc ----------------------------------------------------------------------------

uint16_t TvxWindows::showDoc(const std::string& path, TfocWindow* view, bool activate) {
    if (path.empty() || !view) return docOpenResult(docNoWindow);
    if (isDocShownElsewhere(path, view)) {
        if (isSlotWindow(*view)) bringWindowOfDoc(path);
        return docOpenResult(docShownElsewhere);
    }
    TdocLibrary* lib = library();
    if (!lib) return docOpenResult(docNotShown);
    // Trimming the cache is allowed only while this doc is being shown, and never for the
    // slide-doc editor and the select-document view.
    struct Tguard {
        TdocLibrary& lib;
        ~Tguard() {
            setScreenCursor(crDefault);
            lib.trimAllowed = false;
            resetUpdateLock();
        }
    } guard{*lib};
    setScreenCursor(crHourGlass);
    const uint8_t mode = view->windowMode();
    lib->trimAllowed = mode != 2 && mode != 3;
    Tfocus* doc = lib->getDoc(path);
    if (!doc) return docOpenResult(docNotShown);
    const uint16_t result = doc->showInView(*view);
    // The window kept its doc (it could not be saved): the doc asked for goes again.
    if (docOpenCode(result) == docNotShown) lib->releaseDoc(doc, false);
    if (docOpenCode(result) == 0 && activate && (doc->viewCfg->firstByte & TvxViewCfg::mainTextFirst)) view->showEmbDocDialog();
    return result;
}

uint16_t TvxWindows::showDocById(const std::string& id, TfocWindow* view, bool activate) {
    return showDoc(vx ? vx->findDocFile(id) : std::string(), view, activate);
}

uint16_t TvxWindows::showDocOfKind(const std::string& path, TfocWindow* view, bool activate) {
    TdocLibrary* lib = library();
    Tfocus* doc = lib ? lib->getDoc(path) : nullptr;
    if (!doc) return docOpenResult(docNotShown);
    if (doc->editMode == 1) return showDoc(path, view, activate);
    uint8_t code = docNotShown;
    if (doc->editMode == 2 && view && openPlaceholderTarget && openPlaceholderTarget(*doc, *view)) code = 0;
    lib->releaseDoc(doc, false);
    return docOpenResult(code);
}

uint16_t TvxWindows::showInHelpWindow(const std::string& id, bool byKind) {
    TdocLibrary* lib = library();
    if (!lib || !vx) return docOpenResult(docNotShown);
    const std::string path = vx->libDocPath(id);
    Tfocus* doc = lib->getDoc(path);
    if (!doc) return docOpenResult(docNotShown);
    TfocWindow* help = slotWindow(Tvx::lastWindowSlot);
    // Another window lets the doc go first, and gets a doc again at the end.
    TfocWindow* other = nullptr;
    for (TfocWindow* w : forms_)
        if (w != help && w->masterDoc() == doc) other = w;
    if (other) doc->leaveView();
    if (help) {
        if (help->isMinimised()) help->restore();
        help->bringToFront();
    } else {
        vx->resetWindowNLinePosition(Tvx::lastWindowSlot);
        ensureWindow(Tvx::lastWindowSlot);
        help = slotWindow(Tvx::lastWindowSlot);
    }
    uint16_t result = docOpenResult(1);
    if (help && (!help->masterDoc() || help->masterDoc()->id != id)) {
        if (id == Tvx::fixedHelpDocId) help->setHelpDocFlag(true);
        result = byKind ? showDocOfKind(path, help, true) : showDoc(path, help, true);
    }
    if (other) ensureViewHasDoc(*other);
    return help ? result : docOpenResult(docNoWindow);
}

bool TvxWindows::isDocShownElsewhere(const std::string& path, const TfocWindow* view) const {
    for (const TfocWindow* w : forms_)
        if (w != view)
            if (const Tfocus* doc = w->masterDoc(); doc && doc->filePath() == path) return true;
    return false;
}

// ---- The start doc ----------------------------------------------------------------------------

bool TvxWindows::tryShow(const std::string& path, TfocWindow& view) {
    return !path.empty() && docOpened(showDoc(path, &view, false)) && view.masterDoc();
}

void TvxWindows::showStartDoc(TfocWindow& view) {
    TdocLibrary* lib = library();
    if (!lib || !vx) return;
    lib->ensureTopDoc();
    lib->ensureTermDoc();
    const bool inHelp = slotWindow(Tvx::lastWindowSlot) == &view;
    bool shown = false;
    TfocRowsFile* index = lib->index;
    if (index) {
        const TfocWalkState kept = index->saveWalk();
        const std::string termDoc = index->termDocPath();
        bool walking = false;
        if (index->recentHead >= 0) {
            index->startWalk(0, -1);
            walking = index->current >= 0 && (index->currentIsStartDoc(inHelp) || index->nextStartDoc(inHelp));
            shown = walking && tryShow(index->currentDocPath(), view);
        }
        if (!shown) shown = tryShow(termDoc, view);
        while (!shown && walking && index->nextStartDoc(inHelp)) shown = tryShow(index->currentDocPath(), view);
        if (lib->index == index) index->restoreWalk(kept);
    }
    if (shown) return;
    if (vx->newerDocsRefused > 0) vx->reportError(0x50, "", "A newer Trevix Version is needed.");
    if (view.masterDoc()) return;
    showDocById(lib->createDefaultDoc(), &view, false);
}

void TvxWindows::ensureViewHasDoc(TfocWindow& view) {
    if (!view.masterDoc()) showStartDoc(view);
}

void TvxWindows::reopenWindows(const std::vector<std::pair<std::string, TfocWindow*>>& list) {
    for (const auto& [path, view] : list) showDoc(path, view, false);
    for (const auto& entry : list) ensureViewHasDoc(*entry.second);
}

// ---- The library change bracket ---------------------------------------------------------------

void TvxWindows::beginLibraryChange() {
    if (libraryChanges_++ > 0) return;
    if (TdocLibrary* lib = library()) lib->beginBusy();
    reopenList_ = openDocWindows();
}

void TvxWindows::endLibraryChange() {
    if (libraryChanges_ == 0 || --libraryChanges_ > 0) return;
    try {
        reopenWindows(reopenList_);
    } catch (...) {
        // a window that cannot show its doc again keeps what it shows
    }
    reopenList_.clear();
    if (TdocLibrary* lib = library()) lib->endBusy();
}

// ---- The library picker and the modal doc window ----------------------------------------------

std::string TvxWindows::runPicker(uint8_t mode, int32_t value, const std::u16string& filter, TfocWindow* owner,
                                  bool* followGate) {
    if (followGate) *followGate = false;
    TdocLibrary* lib = library();
    if (!lib || lib->pickerOpen) return {};
    lib->pickerOpen = true;
    std::string path;
    bool follows = false;
    try {
        path = maker_.runLibraryPicker(mode, value, filter, lib->pickerPlacement, owner, follows);
    } catch (...) {
        lib->pickerOpen = false;
        throw;
    }
    lib->pickerOpen = false;
    if (path.empty()) return path;
    if (followGate) *followGate = follows;
    lib->noteDocVisit(path);
    if (lib->windows.refresh) lib->windows.refresh();
    return path;
}

std::string TvxWindows::openLibraryPicker(uint8_t mode, int32_t value, TfocWindow* owner, bool* followGate) {
    return runPicker(mode, value, {}, owner, followGate);
}

std::string TvxWindows::openLibraryPickerFor(const std::u16string& filter, TfocWindow* owner, bool* followGate) {
    return runPicker(0, -1, filter, owner, followGate);
}

void TvxWindows::pickAndShow(uint8_t mode, int32_t value, const std::u16string& filter, TfocWindow& view) {
    bool followGate = false;
    const std::string path = runPicker(mode, value, filter, &view, &followGate);
    if (path.empty()) return;
    if (followGate)
        showDocOfKind(path, &view, true);
    else
        showDoc(path, &view, true);
}

int32_t TvxWindows::modalCloseQuery(TfocWindow& window) {
    if (window.inPrintPreview()) {
        window.endPrintPreview();
        return 0;
    }
    const Tfocus* doc = window.masterDoc();
    modalPath_ = doc ? doc->filePath() : std::string();
    window.beginClose(closingReason);
    return 2;
}

void TvxWindows::showDocModal(TfocWindow* owner, std::string& path) {
    path.clear();
    if (modalOpen_) return;
    TfocWindow* w = maker_.createWindow(-1, 3);
    if (!w) return;
    modalOpen_ = true;
    modalPath_.clear();
    made_.push_back(w);
    addWindow(*w);
    w->setCloseQuery([this](TfocWindow& window) { return modalCloseQuery(window); });
    struct Tguard {
        TvxWindows& self;
        TfocWindow& window;
        ~Tguard() {
            self.modalOpen_ = false;
            window.setCloseQuery({});
            self.releaseMade(window);
        }
    } guard{*this, *w};
    const int32_t result = maker_.showModal(*w, owner, [this, w] { showStartDoc(*w); });
    if (result == 1) path = modalPath_;
}

// ---- Closing the slot windows -----------------------------------------------------------------

void TvxWindows::windowCloseQuery(TfocWindow& view, int32_t& answer) {
    answer = 0;
    const bool stopping = vx && vx->stopping;
    if (view.inPrintPreview() && !stopping) {
        view.endPrintPreview();
        return;
    }
    const int32_t n = view.slot();
    if (n >= 2 && n <= Tvx::lastWindowSlot) {
        const bool ask = n != Tvx::lastWindowSlot && !stopping && vx;
        if (ask && !isYes(vx->frame().askYesNo("Close Window " + std::to_string(n) + " ?"))) return;
        view.beginClose(closingReason);
        view.setCloseQuery({});
        if (slotWindow(n) == &view) slots_[static_cast<size_t>(n - 1)] = nullptr;
        if (current_ == &view) current_ = nullptr;
        if (TfocWindow* first = slotWindow(1)) {
            current_ = first;
            first->takeFocus();
        }
        answer = 2;
        return;
    }
    if (n == 1) {
        if (!vx || !isYes(vx->frame().askYesNo(" End? "))) return;
        // What cannot be stored is told before the end, and the person may stay and keep it.
        if (TdocLibrary* lib = library()) {
            const std::string failed = lib->saveChangedDocs();
            if (!failed.empty()) {
                vx->reportDocWriteFailure(failed);
                if (!isYes(vx->frame().askYesNo(" End? "))) return;
            }
        }
        vx->mainWindowPlace = vx->frame().mainWindowPlacement();
        view.beginClose(closingReason);
        view.setCloseQuery({});
        answer = 2;
        // The program ends with its main window, also while other windows still show (a help doc).
        vx->frame().terminateApplication();
    }
}

}  // namespace trevix
