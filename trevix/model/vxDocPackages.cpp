#include "trevix/model/vxDocPackages.h"

#include "trevix/cabinet/CabSTComps.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxListControl.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxPaths.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelServices.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

namespace trevix {

namespace {

constexpr int32_t docFolderCount = Tvx::libraryFolderCount;
constexpr int32_t minDocsPerFolder = 16000;
constexpr int32_t rowsPerLibFolder = 8000;
constexpr size_t idLength = 36;
const char* const markerName = "ffspec.dat";
const char* const helpCountName = "hfcount0.dat";
const char* const helpLines[] = {"help.nl", "help_script.nl", "help_script_basicStatements.nl", "help_script_math.nl"};
const char* const setAside[] = {"LibFocsR/", "embFocsR/", "imgLeavesR/"};

// Two doc files of the same content: alike byte for byte but for the index row that each library
// gives the doc.
bool sameDocBytes(const std::string& a, const std::string& b) {
    constexpr size_t rowOffset = 53;  // magic, version, offset, access, reserved, id, edit mode
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0 || sa.st_size != sb.st_size) return false;
    std::string x, y;
    if (!readFileText(a, x) || !readFileText(b, y) || x.size() != y.size() || x.size() < rowOffset + 4) return false;
    x.replace(rowOffset, 4, 4, '\0');
    y.replace(rowOffset, 4, 4, '\0');
    return x == y;
}

// Seconds of a file's last change; 0 when it cannot be had.
int64_t fileTimeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_mtime) : 0;
}

std::vector<std::string> namesIn(const std::string& folder, const char* mask) {
    TStringList list;
    if (!folder.empty() && directoryExists(folder)) listFiles(folder + mask, list);
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.count(); ++i) names.push_back(list.get(i));
    return names;
}

// Every file below a folder as a relative path with "/" between folders.
std::vector<std::string> treeFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return names;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(fs::relative(it->path(), folder, ec).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string storedPath(const std::string& folder, const std::string& relative) {
    std::string name = folder + "\\" + relative;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// Moves the files of a mask from one folder into another, replacing what is there.
std::vector<std::string> moveAll(const std::string& from, const std::string& to, const char* mask) {
    const std::vector<std::string> names = namesIn(from, mask);
    if (!names.empty() && !to.empty()) forceFolders(to);
    std::vector<std::string> moved;
    for (const std::string& name : names)
        if (!to.empty() && moveFile(from + name, to + name)) moved.push_back(name);
    return moved;
}

void copyAll(const std::string& from, const std::string& to, const char* mask, bool onlyMissing) {
    const std::vector<std::string> names = namesIn(from, mask);
    if (!names.empty()) forceFolders(to);
    for (const std::string& name : names)
        if (!onlyMissing || !fileExists(to + name)) copyFile(from + name, to + name);
}

std::string trimmedId(const std::string& fileName) {
    std::string id = Tvx::docIdOfPath(fileName);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    return id;
}

// The doc as its own loader releases it: only when it loaded it.
struct TheldDoc {
    TdocLibrary& library;
    Tfocus* doc = nullptr;
    bool notCached = false;
    ~TheldDoc() { release(); }
    void release() {
        if (doc && notCached) library.releaseDoc(doc, false);
        doc = nullptr;
    }
};

// Files written next to a package while it is being written, removed in every case.
struct TmarkerFiles {
    std::vector<std::string> paths;
    ~TmarkerFiles() {
        for (const std::string& p : paths) deleteFileIfExists(p);
    }
};

bool readMarkerNumber(const std::string& path, int64_t& number) {
    std::string text;
    if (!readFileText(path, text)) return false;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size() || text[i] < '0' || text[i] > '9') return false;
    number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && number < (int64_t(1) << 40); ++i)
        number = number * 10 + (text[i] - '0');
    return true;
}

}  // namespace

TdocPackages& TdocLibrary::packages() {
    if (!packages_) packages_ = std::make_unique<TdocPackages>(sys_, *this);
    return *packages_;
}

// ---- Brackets ---------------------------------------------------------------------------------

class TdocPackages::TchangeBracket {
public:
    explicit TchangeBracket(TdocPackages& p) : p_(p) { p_.enterLibraryChange(); }
    ~TchangeBracket() {
        try {
            p_.leaveLibraryChange();
        } catch (...) {}
    }
    TchangeBracket(const TchangeBracket&) = delete;
    TchangeBracket& operator=(const TchangeBracket&) = delete;

private:
    TdocPackages& p_;
};

class TdocPackages::TbusyBracket {
public:
    explicit TbusyBracket(TdocLibrary& l) : l_(l) { l_.beginBusy(); }
    ~TbusyBracket() { l_.endBusy(); }
    TbusyBracket(const TbusyBracket&) = delete;
    TbusyBracket& operator=(const TbusyBracket&) = delete;

private:
    TdocLibrary& l_;
};

TdocPackages::TdocPackages(Tvx& sys, TdocLibrary& library) : sys_(sys), library_(library) {}
TdocPackages::~TdocPackages() = default;

void TdocPackages::enterLibraryChange() {
    if (beginLibraryChange)
        beginLibraryChange();
    else
        library_.beginBusy();
}

void TdocPackages::leaveLibraryChange() {
    if (endLibraryChange) {
        endLibraryChange();
        return;
    }
    library_.endBusy();
    if (library_.windows.refresh) library_.windows.refresh();
}

void TdocPackages::step(int32_t total) {
    if (sys_.libraryProgress) sys_.libraryProgress(total);
}

std::string TdocPackages::tempBase() const { return sys_.tempBaseDir(); }

std::string TdocPackages::tempDocFolder(int32_t n) const {
    return tempBase() + (n <= 1 ? std::string("LibFocs/") : "LibFocs" + std::to_string(n) + "/");
}

// ---- Doc sets ---------------------------------------------------------------------------------

void TdocPackages::fillDocSetChoices(TlistControl& list, bool plainHelpCaption) {
    list.beginUpdate();
    list.clearItems();
    list.addItem("Viewed Doc");
    list.addItem("Selected Docs");
    if (library_.index)
        for (const auto& domain : library_.index->domains)
            list.addItem(domain->id == TfocRowsFile::helpDomain && !plainHelpCaption ? "Personal Help"
                                                                                     : domain->caption());
    list.addItem("All Domains");
    list.endUpdate();
}

std::unique_ptr<TstringListD> TdocPackages::docSetOfChoice(const TlistControl& list, const TdocView* view) {
    return docSet(list.itemIndex(), view);
}

std::unique_ptr<TstringListD> TdocPackages::allDocsSet() {
    std::unique_ptr<TstringListD> set = sys_.allDocFileNames();
    set->name = "isAllDocs";
    return set;
}

std::unique_ptr<TstringListD> TdocPackages::docSet(int32_t choice, const TdocView* view) {
    auto set = std::make_unique<TstringListD>();
    const int32_t domains = library_.index ? static_cast<int32_t>(library_.index->domains.size()) : 0;
    if (choice == 0) {
        const auto* doc = view ? dynamic_cast<const Tfocus*>(view->shownContainer()) : nullptr;
        if (doc && !doc->id.empty()) set->add(doc->fileName());
    } else if (choice == 1) {
        // The docs the user marked "S" in the doc library; the index keeps that flag as the
        // gate flag (its own selection is the result of a collecting search).
        if (library_.index)
            for (const std::string& id : library_.index->gateIds()) set->add(id + ".fc");
    } else if (choice >= 2 && choice < 2 + domains) {
        const int32_t id = library_.index->domains[static_cast<size_t>(choice - 2)]->id;
        for (const std::string& name : library_.index->domainFileNames(id)) set->add(name);
        if (id == TfocRowsFile::helpDomain) set->name = "isHelpDomain";
    } else if (choice == 2 + domains) {
        return allDocsSet();
    }
    return set;
}

// ---- Writing ----------------------------------------------------------------------------------

int32_t TdocPackages::packageFolderOfDoc(int32_t index, int32_t count) {
    const int32_t quota = std::max(minDocsPerFolder, count / docFolderCount);
    return std::min(docFolderCount, index / quota + 1);
}

int32_t TdocPackages::writePackageInto(const std::string& folder, const std::string& fileName, uint16_t kind,
                                       const std::function<TstringListD&()>& docSet) {
    if (!directoryExists(folder)) return noDestination;
    TbusyBracket busy(library_);
    std::string path;
    uniqueFileName(includeTrailingDelimiter(folder, true) + fileName, path);
    return writePackage(docSet(), path, kind);
}

int32_t TdocPackages::exportPackage(TstringListD& set, const std::string& folder) {
    return writePackageInto(folder, "trevix.cab", kindExport, [&]() -> TstringListD& { return set; });
}

int32_t TdocPackages::moveOutPackage(const std::string& folder) {
    std::unique_ptr<TstringListD> set;
    return writePackageInto(folder, "goHome.cab", kindMoveOut, [&]() -> TstringListD& {
        set = allDocsSet();
        return *set;
    });
}

int32_t TdocPackages::checkOutPackage(TstringListD& set, const std::string& folder) {
    return writePackageInto(folder, "goPartial.cab", kindCheckOut, [&]() -> TstringListD& { return set; });
}

int32_t TdocPackages::writePackage(TstringListD& set, const std::string& path, uint16_t kind) {
    if (set.count() == 0) return emptyDocSet;
    const bool complete = kind == kindExport && set.name == "isAllDocs";
    const bool helpSet = set.name == "isHelpDomain";

    // The marker files lie beside the package while it is written.
    TmarkerFiles markers;
    const std::string folder = extractPath(path);
    const std::string marker = folder + markerName;
    markers.paths.push_back(marker);
    if (!writeFileText(std::to_string(Tvx::docFormatVersion), marker)) return markerNotWritten;
    std::string helpCount;
    if (!complete && !helpSet) {
        helpCount = folder + helpCountName;
        markers.paths.push_back(helpCount);
        writeFileText("", helpCount);
    }

    // What goes in besides the docs.
    std::vector<std::string> scripts, nLines, deleted;
    TusedFiles used;
    used.collectFiles = true;
    used.collectBitmaps = true;
    const int32_t docCount = set.count();
    std::vector<bool> dropped(static_cast<size_t>(docCount), false);
    if (complete) {
        for (const std::string& n : namesIn(sys_.embFocsDir(), "*.fc")) used.embeddedDocs.add(n);
        for (const std::string& n : namesIn(sys_.imgLeavesDir(), "*.gz")) used.imageLeaves.add(n);
        for (const std::string& n : namesIn(sys_.iconLibDir(), "*.bmp")) used.iconBitmaps.add(n);
        for (const std::string& n : namesIn(sys_.textureLibDir(), "*.bmp")) used.textureBitmaps.add(n);
        scripts = treeFiles(sys_.scriptDir());
        nLines = namesIn(sys_.nLinesDir(), "*.nl");
    } else {
        if (!helpSet) scripts = treeFiles(sys_.scriptDir());
        if (kind == kindExport && helpSet)
            for (const char* name : helpLines)
                if (fileExists(sys_.nLinesDir() + name)) nLines.push_back(name);
        if (kind == kindMoveOut) {
            std::set<std::string> inSet;
            for (int32_t i = 0; i < docCount; ++i) inSet.insert(set.get(i));
            for (const std::string& n : namesIn(sys_.delLibFocsDir(), "*.fc"))
                if (!inSet.count(n)) deleted.push_back(n);
        }
        int32_t embeddedRead = 0;
        for (int32_t i = 0; i < docCount; ++i) {
            TheldDoc d{library_};
            d.doc = library_.getDocSilent(sys_.libFocsDir() + set.get(i), d.notCached);
            if (d.doc) {
                if ((kind == kindCheckOut && d.doc->checkedOut) || !d.doc->canChangeHelp())
                    dropped[static_cast<size_t>(i)] = true;
                else
                    d.doc->collectUsedFiles(used);
            }
            d.release();
            // Embedded docs may use further files; each is read once.
            for (int32_t k = embeddedRead; k < used.embeddedDocs.count(); ++k, ++embeddedRead) {
                TheldDoc e{library_};
                e.doc = library_.getDocSilent(sys_.embDocPath(trimmedId(used.embeddedDocs.get(k))), e.notCached);
                if (e.doc) e.doc->collectUsedFiles(used);
            }
        }
        sys_.dropMissingFiles(used);
    }
    const int32_t total = 2 * docCount + used.totalCount() + static_cast<int32_t>(scripts.size()) +
        static_cast<int32_t>(nLines.size()) + static_cast<int32_t>(deleted.size());

    TSTCabWriter writer;
    writer.setId = kind;
    writer.maxCabinetSize = maxCabinetSize;
    if (!writer.openCabinet(path)) throw TvxException("Path unsupported");
    writer.addFile(marker, markerName, false);
    if (!helpCount.empty()) writer.addFile(helpCount, helpCountName, false);

    for (int32_t i = 0; i < docCount; ++i) {
        if (!dropped[static_cast<size_t>(i)]) {
            const int32_t n = packageFolderOfDoc(i, docCount);
            const std::string stored = (n == 1 ? std::string("LibFocs") : "LibFocs" + std::to_string(n)) + "\\";
            const std::string real = sys_.resolveDocPath(sys_.libFocsDir() + set.get(i));
            if (!real.empty()) writer.addFile(real, stored + set.get(i), false);
        }
        step(total);
    }
    const auto addList = [&](const TStringList& names, const std::string& from, const char* to) {
        for (int32_t i = 0; i < names.count(); ++i) {
            writer.addFile(joinStoredName(from, names.get(i)), std::string(to) + "\\" + names.get(i), false);
            step(total);
        }
    };
    addList(used.embeddedDocs, sys_.embFocsDir(), "embFocs");
    addList(used.imageLeaves, sys_.imgLeavesDir(), "imgLeaves");
    if (!sys_.iconLibDir().empty()) addList(used.iconBitmaps, sys_.iconLibDir(), "iconLib");
    if (!sys_.textureLibDir().empty()) addList(used.textureBitmaps, sys_.textureLibDir(), "textureLib");
    for (const std::string& name : scripts) {
        writer.addFile(sys_.scriptDir() + name, storedPath("script", name), false);
        step(total);
    }
    for (const std::string& name : nLines) {
        writer.addFile(sys_.nLinesDir() + name, "NLines\\" + name, false);
        step(total);
    }
    for (const std::string& name : deleted) {
        writer.addFile(sys_.delLibFocsDir() + name, "delLibFocs\\" + name, false);
        step(total);
    }
    writer.closeCabinet(true);

    // A set of volumes goes into a folder of its own with a note on how to read it.
    if (writer.cabinetCount() > 1) {
        const std::string first = writer.firstCabinetPath();
        std::string setFolder = extractPath(first) + extractBaseName(first) + "_mcab";
        for (int32_t n = 2; directoryExists(setFolder); ++n)
            setFolder = extractPath(first) + extractBaseName(first) + "_mcab" + std::to_string(n);
        setFolder += "/";
        forceFolders(setFolder);
        std::string names;
        for (int32_t i = 0; i < writer.cabinetCount(); ++i) {
            const std::string volume = writer.cabinetPath(i);
            moveFile(volume, setFolder + extractName(volume));
            names += (i ? " + " : "") + extractName(volume);
        }
        writeFileText("multiVolumeCab = " + names +
                          "\r\n\r\nUsage: Simply choose the first volume (cab). All other volumes are found and "
                          "processed automatically.",
                      setFolder + "info.txt");
    }

    // Afterwards: check-outs are marked, move-outs leave the library.
    for (int32_t i = 0; i < docCount; ++i) {
        if (dropped[static_cast<size_t>(i)]) continue;
        const std::string docPath = sys_.libFocsDir() + set.get(i);
        if (kind == kindCheckOut) {
            TheldDoc d{library_};
            d.doc = library_.getDocEx(docPath, true, d.notCached);
            if (d.doc) {
                d.doc->checkedOut = true;
                d.doc->save();
            }
        } else if (kind == kindMoveOut) {
            // The history cannot bring back a doc that has left; its steps would keep the file.
            if (sys_.history) sys_.history->dropStepsOfDoc(extractName(docPath));
            library_.removeDoc(docPath, false, true);
        }
    }
    if (kind == kindMoveOut && set.name == "isAllDocs") {
        for (const std::string& f : {sys_.delLibFocsDir(), sys_.scriptDir()}) {
            if (!directoryExists(f)) continue;
            deleteFolderContents(f);
            removeFolder(f);
        }
    }
    return ok;
}

int32_t TdocPackages::exportDocFiles(TstringListD& set, const std::string& folder) {
    if (!directoryExists(folder)) return noDestination;
    if (set.count() == 0) return emptyDocSet;
    TbusyBracket busy(library_);
    const std::string target = includeTrailingDelimiter(folder, true);
    for (int32_t i = 0; i < set.count(); ++i) {
        Tfocus* doc = library_.getDoc(sys_.libFocsDir() + set.get(i));
        if (doc && exportDocHtml) exportDocHtml(*doc, doc->htmlFileName(target));
        else if (doc) doc->exportHtml(doc->htmlFileName(target));
        step(set.count());
    }
    return ok;
}

// ---- Reading: the steps -----------------------------------------------------------------------

void TdocPackages::clearTempBase() {
    // The whole folder is the program's own; whatever a package brought goes.
    const std::string base = tempBase();
    if (directoryExists(base)) deleteFolderContents(base);
}

void TdocPackages::unpackPackage(const std::string& package) {
    clearTempBase();
    forceFolders(tempBase());
    TSTCabReader reader;
    reader.extractFiles(package, tempBase(), false);
    for (const char* side : setAside) forceFolders(tempBase() + side);
}

bool TdocPackages::isDocFileTooNew(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t h[6] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return true;
    const uint16_t magic = static_cast<uint16_t>(h[0] | (h[1] << 8));
    const int32_t version = static_cast<int32_t>(h[2] | (h[3] << 8) | (h[4] << 16) | (uint32_t(h[5]) << 24));
    return magic != docMagic || version < 0 || version > Tvx::docFormatVersion;
}

uint8_t TdocPackages::docFileAccessByte(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t h[11] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return 0;
    const uint16_t magic = static_cast<uint16_t>(h[0] | (h[1] << 8));
    const uint32_t version = h[2] | (h[3] << 8) | (h[4] << 16) | (uint32_t(h[5]) << 24);
    return magic == docMagic && version < 50001 ? h[10] : 0;
}

bool TdocPackages::isListedUnreadable(const std::string& id) const {
    const std::string line = sys_.nLinesDir() + TNLine::unreadableLineName();
    return fileExists(line) && TNLine::open(line)->containsId(Tvx::docIdOfPath(id + ".fc"));
}

bool TdocPackages::isUnreadableLineStale(const std::string& path) const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;
    return std::time(nullptr) - st.st_mtime > time_t(unreadableLineMaxAgeDays) * 24 * 3600;
}

int32_t TdocPackages::mergeTempBase(int32_t mode) {
    int64_t format = 0;
    if (readMarkerNumber(tempBase() + markerName, format) && format > Tvx::docFormatVersion) return needsNewerProgram;
    TchangeBracket change(*this);

    int32_t total = static_cast<int32_t>(
        namesIn(tempBase() + "iconLib/", "*.bmp").size() + namesIn(tempBase() + "textureLib/", "*.bmp").size() +
        namesIn(tempBase() + "embFocs/", "*.fc").size() + namesIn(tempBase() + "imgLeaves/", "*.gz").size());
    for (int32_t n = 1; n <= docFolderCount; ++n)
        total += static_cast<int32_t>(namesIn(tempDocFolder(n), "*.fc").size());

    const auto intoLibrary = [&](const char* from, const std::string& to, Tdib32Files* lib) {
        if (to.empty()) return;
        const std::vector<std::string> moved = moveAll(tempBase() + from, to, "*.bmp");
        TStringList names;
        for (const std::string& n : moved) {
            names.add(n);
            step(total);
        }
        if (lib && names.count()) lib->addNames(names);
    };
    intoLibrary("iconLib/", sys_.iconLibDir(), sys_.iconLib());
    intoLibrary("textureLib/", sys_.textureLibDir(), sys_.textureLib());

    for (int32_t n = 1; n <= docFolderCount; ++n) {
        const int32_t rowsBefore = library_.index ? library_.index->recentCount : 0;
        for (const std::string& name : namesIn(tempDocFolder(n), "*.fc")) {
            importDocFile(tempDocFolder(n) + name, mode);
            step(total);
        }
        if (library_.index && library_.index->recentCount - rowsBefore > rowsPerLibFolder) sys_.nextLibFolder();
    }
    sys_.chooseLibFolder();

    for (const std::string& n : moveAll(tempBase() + "embFocs/", sys_.embFocsDir(), "*.fc")) {
        (void)n;
        step(total);
    }
    for (const std::string& n : moveAll(tempBase() + "imgLeaves/", sys_.imgLeavesDir(), "*.gz")) {
        (void)n;
        step(total);
    }
    for (const char* name : helpLines)
        if (fileExists(tempBase() + "NLines/" + name)) {
            forceFolders(sys_.nLinesDir());
            copyFile(tempBase() + "NLines/" + name, sys_.nLinesDir() + name);
        }
    if (directoryExists(tempBase() + "script/")) {
        forceFolders(sys_.scriptDir());
        copyFolderTree(tempBase() + "script/", sys_.scriptDir(), 0);
    }

    // The library versions that a check-in set aside come back.
    for (const std::string& name : namesIn(tempBase() + "LibFocsR/", "*.fc"))
        importDocFile(tempBase() + "LibFocsR/" + name, 3);
    moveAll(tempBase() + "embFocsR/", sys_.embFocsDir(), "*.fc");
    moveAll(tempBase() + "imgLeavesR/", sys_.imgLeavesDir(), "*.gz");
    return ok;
}

bool TdocPackages::keepsLibraryDoc(const std::string& path, const std::string& file, int32_t mode) const {
    if (docFileAccessByte(file) == 0) return true;
    const std::string real = sys_.resolveDocPath(path);
    if (real.empty()) return false;
    if (sameDocBytes(real, file)) return true;
    // A doc that the Partial-Base changed after it came is newer than the check-out that brings
    // it again: the package's older state would hide the change from the next check-in.
    return mode == 2 && fileTimeOf(real) >= fileTimeOf(file);
}

void TdocPackages::dropHistoryOf(const std::string& name) {
    // The history cannot take back a doc that the package replaced; its steps would keep the
    // library's doc from going.
    if (sys_.history) sys_.history->dropStepsOfDoc(name);
}

void TdocPackages::importDocFile(const std::string& file, int32_t mode) {
    const std::string name = extractName(file);
    const std::string path = sys_.libFocsDir() + name;
    bool notCached = false;
    Tfocus* doc = library_.getDocSilent(path, notCached);
    if (doc && (mode == 0 || mode == 2) && keepsLibraryDoc(path, file, mode)) {
        if (notCached) library_.releaseDoc(doc, false);
        deleteFile(file);
        return;
    }
    if (doc) {
        if (mode == 1 && !doc->checkedOut) {
            if (docFileAccessByte(file) == 0) {
                if (notCached) library_.releaseDoc(doc, false);
                deleteFile(file);
                return;
            }
            // The library's version is set aside; the merge's last step brings it back.
            sys_.copyDocFileTo(path, tempBase() + "LibFocsR/" + doc->fileName());
            TusedFiles used;
            used.collectFiles = true;
            doc->collectUsedFiles(used);
            for (int32_t i = 0; i < used.embeddedDocs.count(); ++i)
                copyFile(joinStoredName(sys_.embFocsDir(), used.embeddedDocs.get(i)),
                         joinStoredName(tempBase() + "embFocsR/", used.embeddedDocs.get(i)));
            for (int32_t i = 0; i < used.imageLeaves.count(); ++i)
                copyFile(joinStoredName(sys_.imgLeavesDir(), used.imageLeaves.get(i)),
                         joinStoredName(tempBase() + "imgLeavesR/", used.imageLeaves.get(i)));
            mode = 3;
        }
        dropHistoryOf(name);
        if (mode == 1 || mode == 3) {
            library_.removeDoc(path, false, true);
        } else if (doc->accessFlag()) {
            keepAsReplaced(doc);
        } else {
            library_.removeDoc(path, false, true);
        }
    } else if (sys_.docFileExistsAt(path) && isListedUnreadable(trimmedId(name))) {
        library_.dropUnreadableDoc(path, false);
    }
    sys_.moveDocFileFrom(file, path);
    library_.addDocRow(path, false);
}

bool TdocPackages::mapNewDocId(const std::string& oldId, std::string& newId) {
    newId.clear();
    if (!idMap_) return false;
    const auto it = idMap_->find(oldId);
    if (it != idMap_->end()) {
        newId = it->second;
        return true;
    }
    if (std::find(newIds_.begin(), newIds_.end(), oldId) != newIds_.end()) return false;
    newId = newUniqueId();
    (*idMap_)[oldId] = newId;
    newIds_.push_back(newId);
    return true;
}

bool TdocPackages::mapLeafName(const std::string& leafName, std::string& name) {
    if (leafName.size() < idLength) return false;
    std::string id;
    if (!mapNewDocId(leafName.substr(0, idLength), id)) return false;
    name = id + leafName.substr(idLength);
    return true;
}

void TdocPackages::keepAsReplaced(Tfocus*& doc) {
    // A window that shows the doc lets it go first: it would write the doc back over the
    // package's when it saves.
    if (library_.windows.releaseDoc) library_.windows.releaseDoc(*doc);
    TusedFiles used;
    used.collectFiles = true;
    doc->collectUsedFiles(used);
    const std::string oldId = doc->id;
    const std::string path = doc->filePath();
    library_.releaseDoc(doc, true);
    doc = nullptr;

    idMap_ = std::make_unique<std::map<std::string, std::string>>();
    newIds_.clear();
    struct TmapScope {
        TdocPackages& p;
        ~TmapScope() {
            p.library_.idMapping = nullptr;
            p.idMap_.reset();
            p.newIds_.clear();
        }
    } scope{*this};

    std::string newId;
    mapNewDocId(oldId, newId);
    sys_.renameDocFile(path, sys_.libDocPath(newId));
    for (int32_t i = 0; i < used.embeddedDocs.count(); ++i) {
        const std::string& name = used.embeddedDocs.get(i);
        std::string mapped;
        if (mapNewDocId(trimmedId(name), mapped))
            renameFile(joinStoredName(sys_.embFocsDir(), name), sys_.embFocsDir() + mapped + ".fc");
    }
    for (int32_t i = 0; i < used.imageLeaves.count(); ++i) {
        const std::string& name = used.imageLeaves.get(i);
        std::string mapped;
        if (mapLeafName(name, mapped))
            renameFile(joinStoredName(sys_.imgLeavesDir(), name), joinStoredName(sys_.imgLeavesDir(), mapped));
    }
    library_.idMapping = [this](const std::string& id, std::string& mapped) { return mapNewDocId(id, mapped); };

    TheldDoc d{library_};
    d.doc = library_.getDocSilent(sys_.libDocPath(newId), d.notCached);
    if (!d.doc) return;
    d.doc->setDomain(replacedDomainId);
    d.doc->replacedDocId = oldId;
    d.doc->saveWithLayers();
    library_.idMapping = nullptr;
    if (d.notCached) {
        library_.releaseDoc(d.doc, false);
        d.doc = nullptr;
    }
}

void TdocPackages::collectDocFiles(const std::string& path, TusedFiles& files) {
    {
        TheldDoc d{library_};
        d.doc = library_.getDocSilent(path, d.notCached);
        if (d.doc) d.doc->collectUsedFiles(files);
    }
    for (int32_t k = 0; k < files.embeddedDocs.count(); ++k) {
        TheldDoc e{library_};
        e.doc = library_.getDocSilent(sys_.embDocPath(trimmedId(files.embeddedDocs.get(k))), e.notCached);
        if (e.doc) e.doc->collectUsedFiles(files);
    }
}

void TdocPackages::importDocFiles(const std::string& libraryPath, const TvxPaths& base, bool copy) {
    const auto bring = [copy](const std::string& from, const std::string& to, const std::string& name) {
        const std::string source = joinStoredName(from, name);
        if (!fileExists(source)) return;
        forceFolders(to);
        if (copy)
            copyFile(source, joinStoredName(to, name));
        else
            moveFile(source, joinStoredName(to, name));
    };
    TusedFiles files;
    files.collectFiles = true;
    files.collectBitmaps = true;
    // Embedded docs come in first: once in the library they tell which files they use.
    for (int32_t before = -1; files.embeddedDocs.count() != before;) {
        before = files.embeddedDocs.count();
        collectDocFiles(libraryPath, files);
        for (int32_t i = 0; i < files.embeddedDocs.count(); ++i)
            bring(base.embFocsFolder(), sys_.embFocsDir(), files.embeddedDocs.get(i));
    }
    for (int32_t i = 0; i < files.imageLeaves.count(); ++i)
        bring(base.imgLeavesFolder(), sys_.imgLeavesDir(), files.imageLeaves.get(i));
    if (base.libRoot.empty()) return;
    const auto bringBitmaps = [&](const TStringList& names, const std::string& from, const std::string& to,
                                  Tdib32Files* lib) {
        if (to.empty()) return;
        TStringList added;
        for (int32_t i = 0; i < names.count(); ++i) {
            bring(from, to, names.get(i));
            added.add(names.get(i));
        }
        if (lib && added.count()) lib->addNames(added);
    };
    bringBitmaps(files.iconBitmaps, base.iconLibFolder(), sys_.iconLibDir(), sys_.iconLib());
    bringBitmaps(files.textureBitmaps, base.textureLibFolder(), sys_.textureLibDir(), sys_.textureLib());
}

std::string TdocPackages::findPackageDoc(const std::string& root, const std::string& id) const {
    for (int32_t n = 1; n <= docFolderCount; ++n) {
        const std::string path =
            root + (n == 1 ? std::string("LibFocs/") : "LibFocs" + std::to_string(n) + "/") + id + ".fc";
        if (fileExists(path)) return path;
    }
    return {};
}

int32_t TdocPackages::importDocById(const std::string& id, int32_t mode) {
    if (id.empty() || nameLeavesFolder(id)) return docNotFound;
    const std::string file = findPackageDoc(tempBase(), id);
    if (file.empty()) return docNotFound;
    if (isDocFileTooNew(file)) return needsNewerProgram;
    TchangeBracket change(*this);
    importDocFile(file, mode);
    TvxPaths base;
    base.docRoot = tempBase();
    importDocFiles(sys_.libDocPath(id), base, false);
    return ok;
}

// ---- Reading: the operations ------------------------------------------------------------------

int32_t TdocPackages::readPackage(const std::string& package, const std::function<int32_t()>& work) {
    if (!fileExists(package)) return packageNotFound;
    if (!isCabinet(package)) return notCabinet;
    int32_t result = failed;
    lastErrorText.clear();
    try {
        TchangeBracket change(*this);
        result = work();
    } catch (const std::exception& e) {
        lastErrorText = e.what();
        result = failed;
    } catch (...) {
        result = failed;
    }
    try {
        clearTempBase();
    } catch (...) {}
    return result;
}

int32_t TdocPackages::checkInPackage(const std::string& package, bool requireMatch) {
    if (fileExists(package) && isCabinetOfSet(package, kindExport)) return exportForCheckIn;
    return readPackage(package, [&] {
        unpackPackage(package);
        if (requireMatch) {
            bool match = false;
            for (int32_t n = 1; n <= docFolderCount && !match; ++n)
                for (const std::string& name : namesIn(tempDocFolder(n), "*.fc"))
                    if (sys_.docFileExistsAt(sys_.libFocsDir() + name)) {
                        match = true;
                        break;
                    }
            for (const std::string& name : namesIn(tempBase() + "delLibFocs/", "*.fc"))
                match = match || sys_.docFileExistsAt(sys_.libFocsDir() + name);
            if (!match) return static_cast<int32_t>(noMatchingDoc);
        }
        const std::vector<std::string> deletedThere = namesIn(tempBase() + "delLibFocs/", "*.fc");
        const int32_t result = mergeTempBase(1);
        if (result != ok) return result;
        // Docs deleted in the Partial-Base go here too, when they were checked out.
        for (const std::string& name : deletedThere) {
            const std::string path = sys_.libFocsDir() + name;
            bool notCached = false;
            Tfocus* doc = library_.getDocSilent(path, notCached);
            if (!doc) continue;
            if (doc->checkedOut) {
                library_.deleteDocUnguarded(path, false);
            } else if (notCached) {
                library_.releaseDoc(doc, false);
            }
        }
        return result;
    });
}

int32_t TdocPackages::moveInPackage(const std::string& package) {
    return readPackage(package, [&] {
        unpackPackage(package);
        return mergeTempBase(2);
    });
}

int32_t TdocPackages::importPackage(const std::string& package, bool isHelpPackage) {
    bool helpCleaned = false;
    const int32_t result = readPackage(package, [&] {
        unpackPackage(package);
        if (!fileExists(tempBase() + helpCountName)) {
            int64_t format = 0;
            if (readMarkerNumber(tempBase() + markerName, format) && format > Tvx::docFormatVersion)
                return static_cast<int32_t>(needsNewerProgram);
            library_.cleanHelpDomain(false);
            helpCleaned = true;
        }
        // A check-out package brings docs of a Home-Base to work on: imported, it is moved in.
        return mergeTempBase(isCabinetOfSet(package, kindCheckOut) ? 2 : 0);
    });
    if (helpCleaned && !isHelpPackage && !samePath(package, sys_.helpPackagePath())) importHelpPackage();
    return result;
}

int32_t TdocPackages::importHelpPackage() { return importPackage(sys_.helpPackagePath(), true); }

int32_t TdocPackages::importDocFromPackage(const std::string& package, const std::string& id) {
    if (!isUniqueIdLength(id)) return invalidDocId;
    return readPackage(package, [&] {
        unpackPackage(package);
        return importDocById(id, isCabinetOfSet(package, kindCheckOut) ? 2 : 0);
    });
}

int32_t TdocPackages::importNLineDocs(const std::string& package, const std::string& nLinePath,
                                      TnLineImportSummary& summary) {
    summary.imported = summary.left = 0;
    summary.savedName.clear();
    if (!fileExists(nLinePath)) return noUnreadableLine;
    std::unique_ptr<TNLine> line = TNLine::open(nLinePath);
    if (line->count() == 0) return emptyNLine;
    return readPackage(package, [&] {
        unpackPackage(package);
        line->path.clear();
        line->removeDuplicates();
        const int32_t before = line->count();
        for (int32_t i = before - 1; i >= 0; --i)
            if (importDocById(trimmedId(line->linkAt(i)->targetId() + ".fc"), 0) == ok) line->deleteAt(i);
        summary.imported = before - line->count();
        summary.left = line->count();
        if (summary.left == 0) return static_cast<int32_t>(importedAll);
        if (summary.imported == 0) return static_cast<int32_t>(importedNothing);
        if (summary.saveRest) {
            uniqueFileName(nLinePath, summary.savedName);
            line->path = summary.savedName;
            line->save();
        }
        return static_cast<int32_t>(importedSome);
    });
}

int32_t TdocPackages::repairFromPackage(const std::string& package) {
    const std::string unreadable = sys_.nLinesDir() + TNLine::unreadableLineName();
    const std::string restored = sys_.nLinesDir() + TNLine::restoredLineName();
    if (!fileExists(unreadable)) return noUnreadableLine;
    std::unique_ptr<TNLine> before = TNLine::open(unreadable);
    if (before->count() == 0) return emptyNLine;
    if (isUnreadableLineStale(unreadable)) return unreadableLineTooOld;
    library_.beginSilent();
    struct Tsilent {
        TdocLibrary& l;
        ~Tsilent() { l.endSilent(); }
    } silent{library_};
    try {
        TchangeBracket change(*this);
        TnLineImportSummary summary;
        const int32_t imported = importNLineDocs(package, unreadable, summary);
        if (imported < importedNothing || imported > importedAll) return imported;
        deleteFileIfExists(unreadable);
        deleteFileIfExists(restored);
        std::unique_ptr<TNLine> repaired = TNLine::open(restored);
        for (int32_t i = 0; i < before->count(); ++i) {
            const std::string id = trimmedId(before->linkAt(i)->targetId() + ".fc");
            TheldDoc d{library_};
            d.doc = library_.getDocSilent(sys_.libDocPath(id), d.notCached);
            if (d.doc) repaired->addDocIds({id}, true);
        }
        if (repaired->count() == 0) return static_cast<int32_t>(repairedNothing);
        repaired->save();
        const bool stillUnreadable = fileExists(unreadable) && TNLine::open(unreadable)->count() > 0;
        return static_cast<int32_t>(stillUnreadable ? repairedSome : repairedAll);
    } catch (...) {
        return failed;
    }
}

int32_t TdocPackages::checkUserPath(const std::string& path) { return sys_.userDirCode(path); }

int32_t TdocPackages::importUserPath(const std::string& path) {
    const std::string root = includeTrailingDelimiter(path, true);
    const int32_t code = checkUserPath(root);
    if (code != ok) return code;
    try {
        TchangeBracket change(*this);
        library_.cleanHelpDomain(false);
        TvxPaths base;
        base.docRoot = root;
        for (int32_t n = 1; n <= docFolderCount; ++n)
            for (const std::string& name : namesIn(base.libFocsFolder(n), "*.fc"))
                importUserPathDoc(base.libFocsFolder(n) + name);
        copyAll(base.embFocsFolder(), sys_.embFocsDir(), "*.fc", false);
        copyAll(base.imgLeavesFolder(), sys_.imgLeavesDir(), "*.gz", false);
        copyAll(base.nLinesFolder(), sys_.nLinesDir(), "*.nl", true);
        if (directoryExists(base.scriptFolder())) {
            forceFolders(sys_.scriptDir());
            copyFolderTree(base.scriptFolder(), sys_.scriptDir(), 0);
        }
    } catch (...) {
        return failed;
    }
    importHelpPackage();
    return ok;
}

int32_t TdocPackages::importDocFromUserPath(const std::string& path, const std::string& id) {
    if (!directoryExists(path)) return noUserPath;
    const std::string root = includeTrailingDelimiter(path, true);
    if (sys_.isUserPathInUse(root)) return ownUserPath;
    if (!isUniqueIdLength(id) || nameLeavesFolder(id)) return invalidDocId;
    const std::string file = findPackageDoc(root, id);
    if (file.empty()) return docNotFound;
    if (isDocFileTooNew(file)) return needsNewerProgram;
    try {
        TchangeBracket change(*this);
        importUserPathDoc(file);
        TvxPaths base;
        base.docRoot = root;
        importDocFiles(sys_.libDocPath(id), base, true);
    } catch (...) {
        return failed;
    }
    return ok;
}

void TdocPackages::importUserPathDoc(const std::string& file) {
    const std::string name = extractName(file);
    const std::string path = sys_.libFocsDir() + name;
    bool notCached = false;
    Tfocus* doc = library_.getDocSilent(path, notCached);
    if (!doc) {
        if (sys_.docFileExistsAt(path) && isListedUnreadable(trimmedId(name))) library_.dropUnreadableDoc(path, false);
    } else if (keepsLibraryDoc(path, file, 0)) {
        if (notCached) library_.releaseDoc(doc, false);
        return;
    } else {
        dropHistoryOf(name);
        if (doc->accessFlag())
            keepAsReplaced(doc);
        else
            library_.removeDoc(path, false, true);
    }
    sys_.copyDocFileFrom(file, path);
    library_.addDocRow(path, false);
}

}  // namespace trevix
