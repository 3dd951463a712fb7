#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxClipSystem.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxWindowSlots.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace trevix {

namespace {

constexpr size_t keptRecent = 3;
constexpr size_t cacheLimit = 10000;
const char* const unreadableMessage = "File-Error in Doc. Solution:\r\nTrevix Settings / Trevix Check / Import Backup";
const char* const repairedMessage = "Repaired by Backup";
const char* const newerMessage = "A newer Trevix Version is needed to load doc ";

bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// Replaces a file by another, the replacement taking its place at once.
bool moveOver(const std::string& source, const std::string& target) {
    if (std::rename(source.c_str(), target.c_str()) == 0) return true;
    return copyFile(source, target) && deleteFile(source);
}

}  // namespace

TdocLibrary::TdocLibrary(Tvx& sys) : sys_(sys) {
    memoryShort = [] { return false; };  // the program runs on systems above version code 7
    // The object clipboard, which starts after the library is made, keeps its objects in a
    // container of the model.
    installClipSystem(sys);
}

TdocLibrary::~TdocLibrary() {
    if (index) sys_.docsIndex = nullptr;
    // Docs go before the owner of the embedded ones.
    cache_.clear();
    retired_.clear();
    embeddedOwner_.reset();
}

TdocLibrary* TdocLibrary::current() {
    return vx && vx->docLibrary ? dynamic_cast<TdocLibrary*>(vx->docLibrary.get()) : nullptr;
}

std::unique_ptr<TdocLibraryBase> makeDocLibrary(Tvx& sys) { return std::make_unique<TdocLibrary>(sys); }

// ---- Section steps ----------------------------------------------------------------------------

void TdocLibrary::startWindows() {
    if (TvxWindows* windowSection = TvxWindows::current()) windowSection->start();
}

void TdocLibrary::start() {
    cache_.clear();
    embeddedOwner_ = std::make_unique<TObject>();
    loading = false;
    trimAllowed = false;
    silentLoads = 0;
    // The clipboard's temporary embedded docs are deleted through the library.
    sys_.modelServices.removeEmbeddedDoc = [this](const std::string& path) { deleteDoc(path, false); };
    // The documents search looks into the docs of the library.
    TfocSearch::docAccess.test = [this](const std::string& path, const TUnicodeCharArray& text, bool target,
                                        bool& found) { return docContains(path, text, target, found); };
    checkListFile();
    sys_.libraryProgress = nullptr;
}

void TdocLibrary::showStartDoc() {
    if (TvxWindows* windowSection = TvxWindows::current())
        if (TfocWindow* main = windowSection->slotWindow(1)) windowSection->showStartDoc(*main);
}

void TdocLibrary::stop() {
    if (!sys_.cfg) return;
    sys_.cfg->putByte(keyListFileCheck, listFileCheck);
    sys_.cfg->putRect(keyPickerPlacement, pickerPlacement);
}

void TdocLibrary::closeAllDocs() {
    // Every window lets its doc go (the doc is saved as it leaves); a new doc goes with it.
    if (TfocWindows* windows = focWindows())
        for (int32_t i = 0; i < windows->windowCount(); ++i) {
            TfocWindow* w = windows->windowAt(i);
            Tfocus* doc = w ? w->masterDoc() : nullptr;
            if (!doc) continue;
            doc->leaveView();
            if (doc->isNew) releaseDoc(doc, false);
        }
    // Standalone docs that nothing uses are saved when changed and released; embedded docs and
    // docs still in use leave the list and are freed with the library.
    for (size_t i = 0; i < cache_.size();) {
        Tfocus* doc = cache_[i].doc;
        if (doc->isStandalone() && !doc->inUse()) {
            if (doc->changed) {
                try {
                    doc->save();
                } catch (...) {
                    // the doc keeps its file as it was
                }
            }
            Tfocus* ref = doc;
            releaseDoc(ref, false);
            if (!ref) continue;
        }
        ++i;
    }
    for (Tentry& e : cache_)
        if (e.owned) retired_.push_back(std::move(e.owned));
    cache_.clear();
}

std::string TdocLibrary::saveChangedDocs() {
    std::string failed;
    std::vector<const Tfocus*> saved;
    // A write that throws counts as not written; only an abort goes on up.
    const auto save = [&](Tfocus& doc, bool (Tfocus::*write)()) {
        bool written = false;
        try {
            written = (doc.*write)();
        } catch (const EAbort&) {
            throw;
        } catch (...) {
        }
        saved.push_back(&doc);
        if (!written && failed.empty()) failed = doc.filePath();
    };
    if (TfocWindows* windows = focWindows())
        for (int32_t i = 0; i < windows->windowCount(); ++i) {
            TfocWindow* w = windows->windowAt(i);
            if (Tfocus* doc = w ? w->masterDoc() : nullptr) save(*doc, &Tfocus::saveBeforeEnd);
        }
    for (const Tentry& e : cache_) {
        Tfocus* doc = e.doc;
        if (!doc->isStandalone() || !doc->changed || std::find(saved.begin(), saved.end(), doc) != saved.end())
            continue;
        save(*doc, &Tfocus::save);
    }
    return failed;
}

void TdocLibrary::done() {
    sys_.modelServices.removeEmbeddedDoc = nullptr;
    TfocSearch::docAccess.test = nullptr;
    closeAllDocs();
    if (TvxWindows* windowSection = TvxWindows::current()) windowSection->done();
    retired_.clear();
    embeddedOwner_.reset();
    // Deleted objects that still wait for the deferred-free list go with the docs.
    freeDeferredObjects();
    closeListFile();
    clearDeletedDocs();
}

// ---- The cache --------------------------------------------------------------------------------

int32_t TdocLibrary::indexOf(const Tfocus* doc) const {
    for (size_t i = 0; i < cache_.size(); ++i)
        if (cache_[i].doc == doc) return static_cast<int32_t>(i);
    return -1;
}

int32_t TdocLibrary::indexOfPath(const std::string& path) const {
    for (size_t i = 0; i < cache_.size(); ++i)
        if (cache_[i].path == path) return static_cast<int32_t>(i);
    return -1;
}

Tfocus* TdocLibrary::cachedDoc(const std::string& path) const {
    const int32_t i = indexOfPath(path);
    return i >= 0 ? cache_[static_cast<size_t>(i)].doc : nullptr;
}

Tfocus* TdocLibrary::cachedDocById(const std::string& id) const {
    for (const Tentry& e : cache_)
        if (e.doc->id == id) return e.doc;
    return nullptr;
}

void TdocLibrary::touchDoc(Tfocus* doc) {
    if (!doc || doc->partial) return;
    if (!cache_.empty() && cache_.back().doc == doc) return;
    const std::string path = doc->filePath();
    std::unique_ptr<Tfocus> owned;
    for (size_t i = cache_.size(); i-- > 0;) {
        if (cache_[i].doc != doc && cache_[i].path != path) continue;
        if (cache_[i].doc == doc)
            owned = std::move(cache_[i].owned);
        else if (cache_[i].owned)
            retired_.push_back(std::move(cache_[i].owned));  // another doc of the same file
        cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    cache_.push_back(Tentry{path, doc, std::move(owned)});
    if (doc->isStandalone()) trimDocCache();
}

void TdocLibrary::adoptDoc(std::unique_ptr<Tfocus> doc) {
    if (!doc) return;
    if (indexOf(doc.get()) < 0) {
        touchDoc(doc.get());
        if (indexOf(doc.get()) < 0) {  // a partial doc never enters: it is freed with its owner
            return;
        }
    }
    cache_[static_cast<size_t>(indexOf(doc.get()))].owned = std::move(doc);
}

void TdocLibrary::forgetDoc(Tfocus* doc) {
    const int32_t i = indexOf(doc);
    if (i < 0) return;
    cache_[static_cast<size_t>(i)].owned.release();  // it is being destroyed by its owner
    cache_.erase(cache_.begin() + i);
}

void TdocLibrary::freeEntry(size_t i) {
    std::unique_ptr<Tfocus> owned = std::move(cache_[i].owned);
    cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
    // A doc let go while a handler runs (a command of one of its objects showed another doc in
    // the window) still has that object, and perhaps its menu, on the stack: it goes with the
    // deferred-free list's next collection, once the handler has returned.
    if (owned && sys_.gc && sys_.gc->busyCount > 0) {
        sys_.gc->add(owned.release());
        return;
    }
    owned.reset();
}

void TdocLibrary::trimDocCache() {
    if (!trimAllowed) return;
    while (cache_.size() > keptRecent && (memoryShort() || cache_.size() >= cacheLimit)) {
        size_t pick = cache_.size();
        for (size_t i = 0; i + keptRecent < cache_.size(); ++i) {
            const Tfocus* doc = cache_[i].doc;
            if (doc->isStandalone() && !doc->isNew && !doc->inUse()) {
                pick = i;
                break;
            }
        }
        if (pick == cache_.size()) return;
        Tfocus* ref = cache_[pick].doc;
        releaseDoc(ref, false);
        if (ref) return;  // it could not be released
    }
}

void TdocLibrary::releaseDoc(Tfocus*& doc, bool) {
    if (!doc) return;
    if (doc->partial) {
        delete doc;
        doc = nullptr;
        return;
    }
    const int32_t i = indexOf(doc);
    if (i < 0 || doc->inUse()) return;
    freeEntry(static_cast<size_t>(i));
    doc = nullptr;
}

void TdocLibrary::releaseDocByPath(const std::string& path) {
    Tfocus* doc = cachedDoc(path);
    releaseDoc(doc, false);
}

// ---- Loading ----------------------------------------------------------------------------------

void TdocLibrary::showInformation(const std::string& text) const { sys_.frame().showInformation(text); }

void TdocLibrary::noteUnreadable(const std::string& path) {
    try {
        sys_.addUnreadable(Tvx::docIdOfPath(path));
    } catch (...) {
        // the list of unreadable docs is a help, not a duty
    }
}

void TdocLibrary::noteRestored(const std::string& path) {
    ++repairedByBackup;
    try {
        sys_.addRestored(Tvx::docIdOfPath(path));
    } catch (...) {
        // the count tells the check; the list is a help
    }
}

std::unique_ptr<Tfocus> TdocLibrary::loadDoc(const std::string& path, bool partial) {
    TObject* owner = sys_.isInLibFolder(path) ? nullptr : embeddedOwner_.get();
    auto doc = std::make_unique<Tfocus>(owner);
    if (partial ? doc->loadPartial(path) : doc->load(path)) return doc;
    const bool opened = !doc->loadedPath.empty();
    doc.reset();
    if (!opened) return nullptr;

    // The backups in "temp/recovered/" whose names begin with the doc's file name, newest
    // (greatest name) first. Each is tried where it lies; the first that loads replaces the
    // doc's file. A backup that does not load stays where it is, and so does the doc's file.
    const std::string realPath = sys_.resolveDocPath(path);
    const std::string folder = sys_.recoveredDir();
    const std::string prefix = extractName(path);
    TStringList names;
    listFiles(folder + "*.*", names);
    std::vector<std::string> candidates;
    for (int32_t i = 0; i < names.count(); ++i)
        if (names.get(i).compare(0, prefix.size(), prefix) == 0) candidates.push_back(names.get(i));
    std::sort(candidates.begin(), candidates.end(), lessNoCase);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const std::string backup = folder + *it;
        auto repaired = std::make_unique<Tfocus>(owner);
        if (!(partial ? repaired->loadPartial(backup) : repaired->load(backup))) continue;
        // What the damaged file still holds is kept beside the library, and the doc is listed
        // as restored: the backup is an older state of the doc.
        if (!realPath.empty()) {
            std::string kept;
            uniqueFileName(sys_.userTempDir() + extractName(realPath) + ".error", kept);
            copyFile(realPath, kept);
        }
        if (!realPath.empty() && moveOver(backup, realPath)) repaired->loadedPath = path;
        noteRestored(path);
        if (silentLoads == 0) showInformation(repairedMessage);
        return repaired;
    }
    noteUnreadable(path);
    if (silentLoads == 0 && !partial) showInformation(unreadableMessage);
    return nullptr;
}

Tfocus* TdocLibrary::loadDocChecked(const std::string& path, bool partial) {
    if (path.empty() || loading) return nullptr;
    loading = true;
    struct Tguard {
        bool& flag;
        ~Tguard() { flag = false; }
    } guard{loading};
    std::unique_ptr<Tfocus> doc = loadDoc(path, partial);
    if (!doc) return nullptr;
    if (doc->isNewerThanProgram()) {
        showInformation(newerMessage + extractName(path));
        ++sys_.newerDocsRefused;
        return nullptr;
    }
    if (doc->partial && doc->isOlderFormat()) {
        doc.reset();
        const bool quick = sys_.quickLoad;
        sys_.quickLoad = true;
        doc = loadDoc(path, false);
        sys_.quickLoad = quick;
        if (!doc) return nullptr;
    }
    if (doc->partial) return doc.release();  // the caller's
    Tfocus* raw = doc.get();
    adoptDoc(std::move(doc));
    return raw;
}

Tfocus* TdocLibrary::getDoc(const std::string& path) {
    bool notCached = false;
    return getDocEx(path, false, notCached);
}

Tfocus* TdocLibrary::getDocEx(const std::string& path, bool partial, bool& notCached) {
    notCached = false;
    if (path.empty()) return nullptr;
    if (Tfocus* doc = cachedDoc(path)) {
        touchDoc(doc);
        return doc;
    }
    notCached = true;
    return loadDocChecked(path, partial);
}

Tfocus* TdocLibrary::getDocSilent(const std::string& path, bool& notCached) {
    ++silentLoads;
    const bool quick = sys_.quickLoad;
    sys_.quickLoad = true;
    Tfocus* doc = nullptr;
    try {
        doc = getDocEx(path, false, notCached);
    } catch (...) {
        --silentLoads;
        sys_.quickLoad = quick;
        throw;
    }
    --silentLoads;
    sys_.quickLoad = quick;
    return doc;
}

void TdocLibrary::beginSilent() {
    if (silentLoads++ == 0) {
        unreadableAtSilentStart = sys_.unreadableCount();
        repairedAtSilentStart = repairedByBackup;
    }
}

void TdocLibrary::endSilent() {
    if (silentLoads == 0) return;
    if (--silentLoads > 0) return;
    // A doc that a silent run replaced by its backup is told about once, as an unreadable one is.
    if (repairedByBackup > repairedAtSilentStart) showInformation(repairedMessage);
    if (sys_.unreadableCount() > unreadableAtSilentStart) showInformation(unreadableMessage);
}

// ---- New docs ---------------------------------------------------------------------------------

Tfocus* TdocLibrary::newDoc() {
    auto doc = std::make_unique<Tfocus>();
    doc->initNew(nullptr, {});
    Tfocus* raw = doc.get();
    adoptDoc(std::move(doc));
    return raw;
}

std::string TdocLibrary::makeDoc(TnewDocSpec& spec, bool placeholder) {
    auto doc = std::make_unique<Tfocus>();
    doc->id = spec.id;
    if (placeholder) doc->editMode = 2;
    doc->initNew(std::move(spec.title), spec.originId);
    doc->setDomain(spec.domain);
    if (placeholder) doc->placeholderTarget = spec.target;
    Tfocus* raw = doc.get();
    adoptDoc(std::move(doc));
    const std::string path = raw->filePath();
    const bool existed = sys_.docFileExistsAt(path);
    try {
        raw->materializeFile();
        if (!raw->save()) throw TvxException(path + " could not be created. Out of resources.");
    } catch (...) {
        // A doc that cannot be written leaves no empty file behind, nor a row or itself in the
        // cache.
        raw->unregisterRow();
        releaseDoc(raw, false);
        if (!existed) sys_.deleteDocFile(path);
        throw;
    }
    const std::string id = raw->id;
    releaseDoc(raw, false);
    return id;
}

std::string TdocLibrary::createDoc(TnewDocSpec& spec) { return makeDoc(spec, false); }

std::string TdocLibrary::createDefaultDoc() {
    TnewDocSpec spec;
    return createDoc(spec);
}

std::string TdocLibrary::createDocFromSpec(TnewDocSpec& spec) { return makeDoc(spec, true); }

std::string TdocLibrary::copyDocAsNew(const std::string& path) {
    bool notCached = false;
    Tfocus* source = getDocEx(path, false, notCached);
    if (!source) return {};
    TObject* owner = source->isStandalone() ? nullptr : embeddedOwner_.get();
    std::unique_ptr<Tfocus> copy = source->createSubDoc(owner);
    Tfocus* raw = copy.get();
    adoptDoc(std::move(copy));
    raw->save();
    const std::string result = raw->filePath();
    if (notCached) releaseDoc(source, false);
    return result;
}

void TdocLibrary::docInfo(const std::string& path, TfocInfo& info) {
    info.kind = 0;
    info.title.assign(1, 0);
    bool notCached = false;
    Tfocus* doc = getDocEx(path, true, notCached);
    if (!doc) return;
    info.kind = doc->editMode;
    if (doc->title) {
        info.title = wideToUnicodeChars(doc->title->plainText());
        info.title.push_back(0);
    }
    if (doc->isOlderFormat()) doc->save();
    if (notCached) releaseDoc(doc, false);
}

bool writeNewDocOrDrop(TdocLibrary& library, Tfocus* doc, bool removeFile) {
    const std::string path = doc->filePath();
    bool saved = false;
    try {
        doc->materializeFile();
        saved = doc->save();
    } catch (const std::exception&) {
        saved = false;
    }
    if (saved) return true;
    doc->unregisterRow();
    library.releaseDoc(doc, false);
    if (vx && removeFile) vx->deleteDocFile(path);
    return false;
}

}  // namespace trevix
