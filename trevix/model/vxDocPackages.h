// Packages of docs: cabinet files that carry doc files with the files they use, so that a library
// can be backed up, exported, split into a Home-Base and a Partial-Base and merged again; and the
// import of the docs of another user path.
//
// Writing chooses the docs, packs them under "LibFocs\" (and "LibFocs2\" ... when there are many),
// the files they use under their library folders' names, and afterwards marks the docs of a
// check-out as checked out or deletes the docs of a move-out. Reading unpacks a package into the
// program's "tempBase/" folder first (the cabinet reader checks every stored name and size before
// it writes anything), then merges what it finds there into the library doc by doc.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trevix {

class Tvx;
class Tfocus;
class TdocLibrary;
class TdocView;
class TlistControl;
class TstringListD;
class TusedFiles;
class TvxPaths;

// What importNLineDocs reports back.
struct TnLineImportSummary {
    int32_t imported = 0;
    int32_t left = 0;
    // Set by the caller: the links left are saved under a new name, given back in savedName.
    bool saveRest = false;
    std::string savedName;
};

class TdocPackages {
public:
    TdocPackages(Tvx& sys, TdocLibrary& library);
    ~TdocPackages();

    // Result codes of the package operations.
    enum : int32_t {
        ok = 0,
        failed = -1,
        docNotFound = 469,
        packageNotFound = 470,
        invalidDocId = 471,
        noDestination = 472,
        emptyDocSet = 473,
        exportForCheckIn = 496,
        notCabinet = 497,
        markerNotWritten = 506,
        needsNewerProgram = 507,
        noUserPath = 608,
        noUserIndex = 609,
        ownUserPath = 610,
        noUnreadableLine = 614,
        emptyNLine = 615,
        importedNothing = 616,
        importedSome = 617,
        importedAll = 618,
        repairedNothing = 619,
        repairedSome = 620,
        repairedAll = 621,
        unreadableLineTooOld = 622,
        noMatchingDoc = 623,
    };
    // Package kinds, stored as the cabinet's set id.
    enum : uint16_t { kindExport = 0, kindMoveOut = 1, kindCheckOut = 2 };

    // ---- Doc sets
    // "Viewed Doc", "Selected Docs", one entry per domain of the index (the help domain as
    // "Personal Help" unless plainHelpCaption), "All Domains".
    void fillDocSetChoices(TlistControl& list, bool plainHelpCaption);
    std::unique_ptr<TstringListD> docSetOfChoice(const TlistControl& list, const TdocView* view);
    // 0 the doc that the view shows, 1 the selected docs, the domains in index order, then all
    // docs; anything else an empty set.
    std::unique_ptr<TstringListD> docSet(int32_t choice, const TdocView* view);
    // Every doc file of the library, described "isAllDocs".
    std::unique_ptr<TstringListD> allDocsSet();

    // ---- Writing (failures inside raise; the dialogs turn them into -1)
    int32_t exportPackage(TstringListD& set, const std::string& folder);
    int32_t moveOutPackage(const std::string& folder);
    int32_t checkOutPackage(TstringListD& set, const std::string& folder);
    int32_t writePackage(TstringListD& set, const std::string& path, uint16_t kind);
    int32_t exportDocFiles(TstringListD& set, const std::string& folder);
    // The package folder of the doc at index in a set of count docs: 1 for "LibFocs\", n for
    // "LibFocs<n>\"; each folder takes count / 20 docs, at least 16000, the twentieth the rest.
    static int32_t packageFolderOfDoc(int32_t index, int32_t count);

    // ---- Reading (failures inside give -1)
    int32_t checkInPackage(const std::string& package, bool requireMatch);
    int32_t moveInPackage(const std::string& package);
    int32_t importPackage(const std::string& package, bool isHelpPackage);
    // The help package beside the program, merged after the official help docs were deleted.
    int32_t importHelpPackage();
    int32_t importDocFromPackage(const std::string& package, const std::string& id);
    int32_t importNLineDocs(const std::string& package, const std::string& nLinePath, TnLineImportSummary& summary);
    int32_t repairFromPackage(const std::string& package);
    int32_t importUserPath(const std::string& path);
    int32_t importDocFromUserPath(const std::string& path, const std::string& id);
    int32_t checkUserPath(const std::string& path);

    // ---- Steps
    void unpackPackage(const std::string& package);
    void clearTempBase();
    // mode 0 import, 1 check-in, 2 move-in.
    int32_t mergeTempBase(int32_t mode);
    // mode 3: the package doc replaces the library doc unconditionally.
    void importDocFile(const std::string& file, int32_t mode);
    int32_t importDocById(const std::string& id, int32_t mode);
    // The doc goes to the "Replaced Docs" domain under a new id, its embedded docs and image
    // leaves renamed with it; the reference is released.
    void keepAsReplaced(Tfocus*& doc);
    bool mapNewDocId(const std::string& oldId, std::string& newId);
    bool mapLeafName(const std::string& leafName, std::string& name);
    void importDocFiles(const std::string& libraryPath, const TvxPaths& base, bool copy);
    // Collects the embedded docs and image leaves of a doc and of the embedded docs it uses.
    void collectDocFiles(const std::string& path, TusedFiles& files);
    static bool isDocFileTooNew(const std::string& path);
    static uint8_t docFileAccessByte(const std::string& path);
    // "tempUnreadable.nl" older than this many days is not used for a repair.
    static constexpr int32_t unreadableLineMaxAgeDays = 7;

    // The largest cabinet of a package in bytes; 0 leaves the cabinet writer's limit (2 GB).
    uint32_t maxCabinetSize = 0;

    // ---- What others provide
    // The bracket around changes of the library, after which every window shows its doc again.
    // Unset: the library's busy bracket, and the windows refreshed at the end.
    std::function<void()> beginLibraryChange;
    std::function<void()> endLibraryChange;
    // A doc written as an HTML page; unset: the doc's own HTML export.
    std::function<void(Tfocus& doc, const std::string& path)> exportDocHtml;
    // The text of the exception that ended the last package read with -1; empty otherwise.
    std::string lastErrorText;

private:
    class TchangeBracket;
    class TbusyBracket;
    // Writes the set that docSet gives (asked for once the library is busy) as a package named
    // after fileName, numbered when that name is taken, into folder; noDestination when the
    // folder is missing.
    int32_t writePackageInto(const std::string& folder, const std::string& fileName, uint16_t kind,
                             const std::function<TstringListD&()>& docSet);
    void enterLibraryChange();
    void leaveLibraryChange();
    void step(int32_t total);
    std::string tempBase() const;
    std::string tempDocFolder(int32_t n) const;
    std::string findPackageDoc(const std::string& root, const std::string& id) const;
    int32_t readPackage(const std::string& package, const std::function<int32_t()>& work);
    void importUserPathDoc(const std::string& file);
    // Whether a library doc stays and the package's doc of its id goes (import and move-in): a
    // package doc that holds nothing, or one of the same content, never replaces it; a move-in
    // keeps a doc changed since the package was written.
    bool keepsLibraryDoc(const std::string& path, const std::string& file, int32_t mode) const;
    void dropHistoryOf(const std::string& name);
    bool isListedUnreadable(const std::string& id) const;
    bool isUnreadableLineStale(const std::string& path) const;

    Tvx& sys_;
    TdocLibrary& library_;
    std::unique_ptr<std::map<std::string, std::string>> idMap_;
    std::vector<std::string> newIds_;
};

}  // namespace trevix
