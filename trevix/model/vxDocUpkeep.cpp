// The library as a whole rather than one doc's content: deleting docs (one, or a whole domain),
// taking unreadable docs out, turning an embedded doc into a library doc, marking docs as
// selected, recording visits, and the check of all docs.
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"

#include <algorithm>
#include <exception>
#include <set>

namespace trevix {

namespace {

constexpr size_t leafIdLength = 36;
const char* const leafMasks[] = {"*.gz", "*.bmp", "*.emf", "*.svg"};

// Holds the deferred-free list for a scope.
class TgcHold {
public:
    explicit TgcHold(TvxGC* gc) : gc_(gc) {
        if (gc_) ++gc_->busyCount;
    }
    ~TgcHold() {
        if (gc_) --gc_->busyCount;
    }
    TgcHold(const TgcHold&) = delete;
    TgcHold& operator=(const TgcHold&) = delete;

private:
    TvxGC* gc_;
};

// The doc as its own loader releases it: only when it loaded it.
struct TloadedDoc {
    TdocLibrary& library;
    Tfocus* doc = nullptr;
    bool notCached = false;
    ~TloadedDoc() {
        if (doc && notCached) library.releaseDoc(doc, false);
    }
};

std::string unreadableLinePath(const Tvx& sys) { return sys.nLinesDir() + TNLine::unreadableLineName(); }

std::string trimmedId(const std::string& path) {
    std::string id = Tvx::docIdOfPath(path);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    return id;
}

}  // namespace

bool TdocLibrary::keepDeletedDocs() const { return sys_.integrationType == 1; }

std::string TdocLibrary::unusedFilesDir() const { return sys_.userDir + "unusedFiles/"; }

void TdocLibrary::beginBusy() {
    sys_.beginBusy();
    sys_.pauseTimers();
    beginSilent();
}

void TdocLibrary::endBusy() {
    endSilent();
    sys_.resumeTimers();
    sys_.endBusy();
}

// ---- Deleting ---------------------------------------------------------------------------------

bool TdocLibrary::isHistoryDoc(const Tfocus& doc) const {
    const TtimeJump* step = sys_.history ? sys_.history->currentStep() : nullptr;
    return step && !step->isEmbedded && step->docFileName == doc.fileName();
}

void TdocLibrary::deleteDoc(const std::string& path, bool showNext) {
    TgcHold hold(sys_.gc.get());
    removeDoc(path, showNext, false);
}

void TdocLibrary::deleteDocUnguarded(const std::string& path, bool showNext) { removeDoc(path, showNext, false); }

void TdocLibrary::removeDoc(const std::string& path, bool showNext, bool keepNoCopy) {
    bool notCached = false;
    Tfocus* doc = getDocSilent(path, notCached);
    if (!doc) {
        if (sys_.docFileExistsAt(path) && sys_.isUnreadable(Tvx::docIdOfPath(path))) dropUnreadableDoc(path, false);
        return;
    }
    const bool standalone = doc->isStandalone();
    const bool slideDoc = doc->inSlideEdit();
    if (standalone && isHistoryDoc(*doc)) return;

    TdocView* host = windows.releaseDoc ? windows.releaseDoc(*doc) : nullptr;

    if (!doc->isNew && sys_.isInLibFolder(path)) {
        doc->unregisterRow();
        ensureTopDoc();
        ensureTermDoc();
        if (keepDeletedDocs() && !keepNoCopy && !doc->isLockedHelpDoc()) {
            forceFolders(sys_.delLibFocsDir());
            sys_.copyDocFileTo(path, sys_.delLibFocsDir() + doc->fileName());
        }
    }
    try {
        doc->clearContents();
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        sys_.copyDocFileTo(path, sys_.userTempDir() + doc->fileName() + ".derror");
    }
    sys_.deleteDocFile(path);
    releaseDoc(doc, false);
    if (standalone && !slideDoc && sys_.gc) sys_.gc->collect(false);
    if (showNext && host && windows.showStartDoc) windows.showStartDoc(host);
}

void TdocLibrary::deleteDomainDocs(int32_t domain) {
    if (!index) return;
    for (const std::string& name : index->domainFileNames(domain)) deleteDocUnguarded(sys_.libFocsDir() + name, false);
    if (windows.refresh) windows.refresh();
}

void TdocLibrary::dropUnreadableDoc(const std::string& path, bool keepCopy) {
    if (keepCopy) sys_.copyDocFileTo(path, sys_.userTempDir() + extractName(path) + ".error");
    const std::string id = trimmedId(path);
    const int32_t row = rowOfId(id);
    if (row >= 0) index->deleteRow(row, id);
    sys_.deleteDocFile(path);
    sys_.removeUnreadable(Tvx::docIdOfPath(path));
}

bool TdocLibrary::promoteEmbDoc(const std::string& name) {
    const std::string source = sys_.embFocsDir() + name;
    const std::string target = sys_.libFocsDir() + name;
    // A library doc of the same name is never replaced.
    if (!fileExists(source) || sys_.docFileExistsAt(target)) return false;
    releaseDocByPath(source);
    if (!sys_.moveIntoLibrary(source, target)) return false;
    addDocRow(target, true);
    return true;
}

// ---- Marks and visits -------------------------------------------------------------------------

void TdocLibrary::toggleDocSelected(const std::string& path) {
    TloadedDoc d{*this};
    d.doc = getDocEx(path, true, d.notCached);
    if (!d.doc) return;
    d.doc->isSelected = !d.doc->isSelected;
    d.doc->save();
}

void TdocLibrary::selectDoc(const std::string& path) {
    TloadedDoc d{*this};
    d.doc = getDocEx(path, true, d.notCached);
    if (!d.doc || d.doc->isSelected) return;
    d.doc->isSelected = true;
    d.doc->save();
}

void TdocLibrary::noteDocVisit(const std::string& path) {
    if (pickerOpen) return;
    TloadedDoc d{*this};
    d.doc = getDocEx(path, true, d.notCached);
    if (d.doc) d.doc->touchRow();
}

bool TdocLibrary::docContains(const std::string& path, const TUnicodeCharArray& text, bool target, bool& found) {
    TloadedDoc d{*this};
    try {
        d.doc = getDocSilent(path, d.notCached);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        d.doc = nullptr;
    }
    found = d.doc != nullptr;
    if (!d.doc) return false;
    if (!target) return d.doc->containsText(std::u16string(text.begin(), text.end()));
    const std::u16string stored = d.doc->placeholderTargetText();
    TUnicodeCharArray upper(stored.begin(), stored.end());
    upperCaseInPlace(upper);
    return !text.empty() && std::search(upper.begin(), upper.end(), text.begin(), text.end()) != upper.end();
}

void TdocLibrary::clearDeletedDocs() {
    if (keepDeletedDocs()) return;
    const std::string folder = sys_.delLibFocsDir();
    if (sys_.userDir.empty() || !directoryExists(folder)) return;
    deleteFolderContents(folder);
    removeFolder(folder);
}

// ---- The check of all docs --------------------------------------------------------------------

std::unique_ptr<TvxSelfCheckRslt> TdocLibrary::checkAllDocs(const TcheckProgress& progress) {
    for (const std::string& line : {unreadableLinePath(sys_), sys_.nLinesDir() + TNLine::restoredLineName()})
        if (fileExists(line)) deleteFile(line);
    auto result = std::make_unique<TvxSelfCheckRslt>();
    const int32_t repairsBefore = repairedByBackup;
    beginBusy();
    try {
        const std::unique_ptr<TstringListD> names = sys_.allDocFileNames();
        const int32_t count = names->count();
        result->mismatch = !index || count != index->recentCount;
        bool cancelled = false;
        if (!result->mismatch) {
            std::set<std::string> leaves;
            for (int32_t i = 0; i < count && !cancelled; ++i) {
                {
                    TloadedDoc d{*this};
                    d.doc = getDocSilent(sys_.libFocsDir() + names->get(i), d.notCached);
                    if (d.doc) {
                        TusedFiles used;
                        used.collectFiles = true;
                        d.doc->collectUsedFiles(used);
                        for (int32_t k = 0; k < used.imageLeaves.count(); ++k)
                            if (leaves.insert(used.imageLeaves.get(k)).second)
                                result->usedLeaves.add(used.imageLeaves.get(k));
                    }
                }
                if (progress) progress(count, cancelled);
            }
        }
        result->completed = !result->mismatch && !cancelled;
    } catch (...) {
        endBusy();
        throw;
    }
    result->unreadable = sys_.unreadableCount();
    result->repaired = repairedByBackup - repairsBefore;
    result->ok = result->completed && result->unreadable == 0 && result->repaired == 0;
    endBusy();
    return result;
}

int32_t TdocLibrary::settleCheck(const TvxSelfCheckRslt& result) {
    listFileCheck = result.mismatch ? 1 : 0;
    int32_t moved = 0;
    if (!result.ok) return moved;
    std::set<std::string> usedIds;
    for (int32_t i = 0; i < result.usedLeaves.count(); ++i)
        usedIds.insert(result.usedLeaves.get(i).substr(0, leafIdLength));
    const std::string folder = sys_.imgLeavesDir();
    const std::string target = unusedFilesDir();
    for (const char* mask : leafMasks) {
        TStringList names;
        listFiles(folder + mask, names);
        for (int32_t i = 0; i < names.count(); ++i) {
            const std::string& name = names.get(i);
            if (usedIds.count(name.substr(0, leafIdLength))) continue;
            forceFolders(target);
            if (moveFile(folder + name, target + name)) ++moved;
        }
    }
    return moved;
}

}  // namespace trevix
