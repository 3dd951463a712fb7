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
class TdocView;
class TdocPackages;
class TvxLongActionDlg;
class TvxSelfCheckRslt;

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

// What the library's upkeep asks of the doc windows, which install it; unset members do nothing.
struct TlibraryWindows {
    // The embedded-doc editor, view or slide edit that has the doc lets it go before the doc is
    // deleted (an editor in edit state saves it first). Gives the view of a host control that
    // showed the doc and is not in edit state: it gets a start doc afterwards. Else nullptr.
    std::function<TdocView*(Tfocus& doc)> releaseDoc;
    std::function<void(TdocView* view)> showStartDoc;
    // Every window shows its doc anew.
    std::function<void()> refresh;
};

class TdocLibrary : public TdocLibraryBase {
public:
    explicit TdocLibrary(Tvx& sys);
    ~TdocLibrary() override;

    // The library of the running system object, or nullptr.
    static TdocLibrary* current();

    // ---- the steps of the library section
    // Also checks and opens the documents index.
    void startWindows() override;
    void start() override;
    void showStartDoc() override;
    void stop() override;
    void closeAllDocs() override;
    // Before the program ends: saves the docs of the windows (their edits ended) and the changed
    // docs of the cache; the path of the first doc whose file could not be written, empty when
    // all were.
    std::string saveChangedDocs();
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
    // out of the cache and freed (while the deferred-free list is busy, by its next collection);
    // the reference is cleared when the doc left the cache.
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
    // A placeholder doc (edit mode 2) that opens the target the new-doc description names.
    std::string createDocFromSpec(TnewDocSpec& spec);
    // A saved new doc with the settings of the given doc; its canonical path.
    std::string copyDocAsNew(const std::string& path);
    void docInfo(const std::string& path, TfocInfo& info);

    // ---- the documents index (vxDocIndexCheck.cpp)
    // The library's Start for the index: compares it with the doc files when a check is
    // pending, rebuilds it when it is missing or marked for regeneration, opens it and makes
    // sure that it names a Top-Doc and a Term-Doc.
    void checkListFile();
    // Opens the list file as the index. A file that cannot be read as an index is rebuilt from
    // the doc files at once, the user told; true then. A file that cannot be opened at all ends
    // the operation with EAbort after telling the user.
    bool openListFile();
    // A new empty list file as the index; the index stays closed when it cannot be made.
    void createListFile();
    void closeListFile();
    // Rebuilds the list file from the doc files through the progress dialog, keeping the Top-Doc
    // and Term-Doc whose files still exist; leaves the index closed. The check stays pending
    // when the rebuild did not run through.
    void rebuildListFile();
    std::string topDocId() const;
    // A new default doc becomes the Top-Doc when the index names none; the Term-Doc is the
    // Top-Doc when the index names none.
    void ensureTopDoc();
    void ensureTermDoc();
    // Enters a doc file into the index; keepRow keeps the row number that the doc carries. A
    // file that cannot be read gets a row titled "<" + id + ">".
    void addDocRow(const std::string& path, bool keepRow);
    // How the open index breaks its own rules or differs from the doc files; empty when it
    // lists every doc file once and nothing else.
    std::string indexFault();
    // The live row of the id, or -1.
    int32_t rowOfId(const std::string& id) const;
    std::string regenerateMarkerPath() const;

    // ---- deleting, marking and checking docs (vxDocUpkeep.cpp)
    // Deletes a doc by its canonical path with the deferred-free list held (nothing it defers
    // is freed before the next collection).
    void deleteDoc(const std::string& path, bool showNext);
    void deleteDocUnguarded(const std::string& path, bool showNext);
    // Takes the doc from its windows, removes its row (keeping a copy in "delLibFocs/" when the
    // library keeps deleted docs and keepNoCopy is not set), clears it, deletes its file and
    // releases it. A doc that cannot be loaded is only dropped when it is listed as unreadable;
    // the doc of the history's current step is left alone.
    void removeDoc(const std::string& path, bool showNext, bool keepNoCopy);
    void deleteDomainDocs(int32_t domain);
    // Takes an unreadable doc out of the library: its row, its file (a ".error" copy in the
    // user's temp folder when keepCopy) and its entry in "tempUnreadable.nl".
    void dropUnreadableDoc(const std::string& path, bool keepCopy);
    // Moves an embedded doc file into the library and enters it into the index; false when it
    // does not exist or a library doc of that name does.
    bool promoteEmbDoc(const std::string& name);
    void toggleDocSelected(const std::string& path);
    void selectDoc(const std::string& path);
    // A library doc's row becomes the most recent one (not while the library picker is open).
    void noteDocVisit(const std::string& path);
    // The documents search inside a doc: whether the doc of the path contains the upper-cased
    // text (its keywords, note and objects, or for target the stored target of a placeholder
    // doc); found is false when the doc could not be had. Loads without message boxes.
    bool docContains(const std::string& path, const TUnicodeCharArray& text, bool target, bool& found);
    // The Done step for "delLibFocs/": the copies of deleted docs go unless the library keeps them.
    void clearDeletedDocs();
    // A Partial-Base keeps copies of its deleted docs for the check-in at its home base.
    bool keepDeletedDocs() const;
    // Called after each doc with the number of docs; setting cancel ends the check.
    using TcheckProgress = std::function<void(int32_t total, bool& cancel)>;
    // Loads every doc silently and collects the image leaves they use; reads no doc when the
    // number of doc files differs from the index's row count. The docs it cannot read are
    // listed in "tempUnreadable.nl", those it replaced by their backups in "tempRestored.nl".
    std::unique_ptr<TvxSelfCheckRslt> checkAllDocs(const TcheckProgress& progress);
    // What the check's caller does with its result: the mismatch becomes the pending check of the
    // index; after a complete check without unreadable docs the image leaves that no doc uses
    // move into "unusedFiles/" of the user folder. The number of files moved.
    int32_t settleCheck(const TvxSelfCheckRslt& result);
    std::string unusedFilesDir() const;
    // Long operations: the system kept awake, the timed actions paused and loading silent.
    void beginBusy();
    void endBusy();

    // ---- packages (vxDocPackages.cpp)
    TdocPackages& packages();

    // ---- the help domain (vxDocHelp.cpp)
    // Imports the help package when the program is installed or the library has the help doc:
    // into a library without the help doc always, else only when the installation marker exists.
    void checkHelpInstall() override;
    // Deletes every official help doc (a help-domain doc whose author mark is "0"); the help of
    // other authors stays. False when docs were refused as too new meanwhile (the user is told).
    bool cleanHelpDomain(bool refreshWindows);

    int32_t cacheCount() const { return static_cast<int32_t>(cache_.size()); }
    Tfocus* cacheEntry(int32_t i) const { return cache_[static_cast<size_t>(i)].doc; }
    // The owner of every doc whose file lies outside the library folders.
    TObject* embeddedOwner() const { return embeddedOwner_.get(); }

    // ---- state of the section
    static constexpr int32_t keyListFileCheck = 0x7FFFFFF6;
    static constexpr int32_t keyPickerPlacement = 0x7FFFFFA3;
    bool loading = false;
    bool trimAllowed = false;  // set while a doc is being shown
    int32_t silentLoads = 0;
    int32_t unreadableAtSilentStart = 0;
    // Docs replaced by their backups since the start, and when silent loading began.
    int32_t repairedByBackup = 0;
    int32_t repairedAtSilentStart = 0;
    // The documents index while it is open; rows of standalone docs.
    TfocRowsFile* index = nullptr;
    // The check of the index at the next start is pending (a setting).
    uint8_t listFileCheck = 0;
    // The placement of the library picker (a setting).
    TformPlacement pickerPlacement{};
    // Set while the library picker is open: docs opened from it record no visit.
    bool pickerOpen = false;
    TlibraryWindows windows;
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
    void noteRestored(const std::string& path);
    void showInformation(const std::string& text) const;
    void freeEntry(size_t i);
    std::string makeDoc(TnewDocSpec& spec, bool placeholder);
    void setIndex(std::unique_ptr<TfocRowsFile> file);
    // The rebuild's work inside the progress dialog; true when every doc that could be read was
    // entered.
    bool rebuildWorker(TvxLongActionDlg& dialog);
    bool reenterDoc(Tfocus& doc);
    // The list file as the index: 0, or -1 when it cannot be read as one (lastIndexFault_ says
    // why). A file that cannot be opened, or an index of a newer program, ends with EAbort.
    int32_t tryOpenListFile();
    // The fault goes into the recent messages and the user is told that the index is damaged.
    void noteDamagedIndex(const std::string& fault);
    // A row titled "<" + id + ">" for a doc file that cannot be read.
    void addUnreadableRow(const std::string& path, bool keepRow);
    // getDocEx of a partial doc; a failure while loading counts as no doc.
    Tfocus* partialDocOrNone(const std::string& path, bool& notCached);
    bool isHistoryDoc(const Tfocus& doc) const;

    Tvx& sys_;
    std::vector<Tentry> cache_;
    std::vector<std::unique_ptr<Tfocus>> retired_;
    std::unique_ptr<TObject> embeddedOwner_;
    std::unique_ptr<TfocRowsFile> indexFile_;
    std::string lastIndexFault_;
    std::unique_ptr<TdocPackages> packages_;
};

// The model's maker of the doc library, which the system object's constructor calls.
std::unique_ptr<TdocLibraryBase> makeDocLibrary(Tvx& sys);

// Writes a doc new to the library. A doc that cannot be written leaves no row behind and is
// released, and its file is deleted when removeFile; the caller still holds a written doc.
bool writeNewDocOrDrop(TdocLibrary& library, Tfocus* doc, bool removeFile);

}  // namespace trevix
