// The doc side of the document library: the open-doc cache and the loading of docs with their
// version checks and their repair from backup copies.
//
// The cache is an ordered list of (canonical path, doc), oldest first. It owns the docs that
// the library loaded or made (standalone docs and the embedded docs of library files); a doc
// that an object owns (a note's, a slide's, an action's) is only listed. A partially loaded doc
// never enters the cache and belongs to its caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxDocLibraryBase.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class Tvx;
class Tfocus;
class TfocRowsFile;
class TtextPart;
class TusedFiles;

// What createDoc makes: a domain, an id (empty: a new one), the doc it was reached from and a
// title (none: "New Doc").
struct TnewDocSpec {
    int32_t domain = 1;
    std::string id;
    std::string originId;
    std::unique_ptr<TtextPart> title;
    // For a placeholder doc: the target it opens.
    std::u16string target;
};

struct TfocInfo {
    uint8_t kind = 0;
    TUnicodeCharArray title;  // zero-terminated
};

class TdocLibrary : public TdocLibraryBase {
public:
    explicit TdocLibrary(Tvx& sys);
    ~TdocLibrary() override;

    // The library of the running system object, or nullptr.
    static TdocLibrary* current();

    // ---- the steps of the library section
    void start() override;
    void closeAllDocs() override;
    void done() override;
    bool isCached(const std::string& path) const override { return cachedDoc(path) != nullptr; }

    // ---- docs
    Tfocus* getDoc(const std::string& path);
    // The cached doc (made the most recent) or a newly loaded one; notCached tells the caller
    // that it must release the doc when done.
    Tfocus* getDocEx(const std::string& path, bool partial, bool& notCached);
    // Without message boxes and with quick loading.
    Tfocus* getDocSilent(const std::string& path, bool& notCached);
    Tfocus* cachedDoc(const std::string& path) const;
    Tfocus* cachedDocById(const std::string& id) const;
    // Loads a doc, repairing it from the newest matching backup while it cannot be read. A
    // fully loaded doc is owned by the caller until it enters the cache.
    std::unique_ptr<Tfocus> loadDoc(const std::string& path, bool partial);
    // loadDoc with the refusal of nested loads and of docs newer than the program; a fully
    // loaded doc enters the cache (and the cache owns it); a partial one is the caller's.
    Tfocus* loadDocChecked(const std::string& path, bool partial);
    // Drops a doc reference: a partial doc is freed; a cached doc that nothing uses is taken
    // out of the cache and freed; the reference is cleared when the doc was freed.
    void releaseDoc(Tfocus*& doc, bool save);
    void releaseDocByPath(const std::string& path);
    // Makes the doc the most recent entry (adding it when missing).
    void touchDoc(Tfocus* doc);
    // The cache takes a doc over that touchDoc listed.
    void adoptDoc(std::unique_ptr<Tfocus> doc);
    // A doc that is being destroyed leaves the cache.
    void forgetDoc(Tfocus* doc);
    void trimDocCache();
    void beginSilent();
    void endSilent();

    // ---- new docs
    // A new empty doc, in the cache, not saved.
    Tfocus* newDoc();
    // Creates, saves and releases a new doc; its id.
    std::string createDoc(TnewDocSpec& spec);
    std::string createDefaultDoc();
    // A placeholder doc (edit mode 2) that opens the spec's target.
    std::string createDocFromSpec(TnewDocSpec& spec);
    // A saved new doc with the settings of the given doc; its canonical path.
    std::string copyDocAsNew(const std::string& path);
    void docInfo(const std::string& path, TfocInfo& info);

    int32_t cacheCount() const { return static_cast<int32_t>(cache_.size()); }
    Tfocus* cacheEntry(int32_t i) const { return cache_[static_cast<size_t>(i)].doc; }
    // The owner of every doc whose file lies outside the library folders.
    TObject* embeddedOwner() const { return embeddedOwner_.get(); }

    // ---- state of the section
    bool loading = false;
    bool trimAllowed = false;  // set while a doc is being shown
    int32_t silentLoads = 0;
    int32_t unreadableAtSilentStart = 0;
    // The documents index, once the library's check opened it; rows of standalone docs.
    TfocRowsFile* index = nullptr;
    // The id map of a library being taken over: a new id for an old one.
    std::function<bool(const std::string& oldId, std::string& newId)> idMapping;
    // Whether memory is short (the trimming rule); the operating system is asked by default.
    std::function<bool()> memoryShort;

private:
    struct Tentry {
        std::string path;
        Tfocus* doc = nullptr;
        std::unique_ptr<Tfocus> owned;
    };

    int32_t indexOf(const Tfocus* doc) const;
    int32_t indexOfPath(const std::string& path) const;
    bool repairFromBackup(const std::string& realPath, const std::string& path);
    void noteUnreadable(const std::string& path);
    int32_t unreadableCount() const;
    void showInformation(const std::string& text) const;
    void freeEntry(size_t i);
    std::string makeDoc(TnewDocSpec& spec, bool placeholder);

    Tvx& sys_;
    std::vector<Tentry> cache_;
    std::vector<std::unique_ptr<Tfocus>> retired_;
    std::unique_ptr<TObject> embeddedOwner_;
};

// The model's maker of the doc library, which the system object's constructor calls.
std::unique_ptr<TdocLibraryBase> makeDocLibrary(Tvx& sys);

}  // namespace trevix
