// The library's side of the documents index: the check at start-up against the doc files, the
// opening, the rebuild from the doc files, the Top-Doc and Term-Doc, and single doc files
// entered into it.
//
// A rebuild enters the docs in the order of the row numbers that their files carry (files
// without a valid one last, by name). An intact library thus gets back the index it had, row for
// row, and a doc whose row number stays the same is not rewritten: a rebuild touches only the
// doc files whose rows moved.
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxLongAction.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocStream.h"
#include "trevix/model/vxFocus.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace trevix {

namespace {

const char* const noListFileMessage = "(no focRowsFile) and (libFocFileCount > 0)";
const char* const correctQuestion =
    "Trevix must correct the List-File.\r\nYou will need to wait during this. Have you time now ?";
const char* const accessDeniedMessage = "file available, but access denied: ";
const char* const damagedIndexMessage = "damaged documents index: ";
const char* const damagedIndexName = "damaged focRowsFile";
constexpr int32_t newerIndexCode = 507;
constexpr int32_t barStep = 100;
constexpr int32_t messageStep = 200;
constexpr size_t titleLimit = 100;
// The file header up to the row number: magic, version, offset, access byte, a spare byte and
// the id record; a doc id has 36 characters.
constexpr size_t headerProbeSize = 128;

std::string trimmedIdOfPath(const std::string& path) {
    std::string id = Tvx::docIdOfPath(path);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    return id;
}

// The row number that a doc file carries in its header; -1 when it names none or cannot be read.
int32_t storedRowOf(Tfocus& probe, const std::string& realPath) {
    const int fd = ::open(realPath.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    std::vector<uint8_t> bytes(headerProbeSize);
    const ssize_t n = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (n <= 0) return -1;
    bytes.resize(static_cast<size_t>(n));
    try {
        TvxFile f(new TdocReadStream(std::move(bytes)));
        probe.indexRow = -1;
        if (!probe.readFileHeader(f)) return -1;
        return probe.indexRow;
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        return -1;
    }
}

}  // namespace

std::string TdocLibrary::regenerateMarkerPath() const { return sys_.cfgDir() + "regenerate"; }

void TdocLibrary::setIndex(std::unique_ptr<TfocRowsFile> file) {
    indexFile_ = std::move(file);
    index = indexFile_.get();
    // The power handling checks after a sleep that the index file is still the same file.
    sys_.docsIndex = index && !index->memoryStream() ? index : nullptr;
}

// ---- Start ------------------------------------------------------------------------------------

void TdocLibrary::checkListFile() {
    const std::string listPath = sys_.listFilePath();
    const bool listExists = fileExists(listPath);
    listFileCheck = 0;
    if (sys_.cfg) sys_.cfg->getByte(keyListFileCheck, listFileCheck);
    // An index rebuilt in this start, or one the user chose to keep as it is, is not compared again.
    bool settled = false;
    const auto rebuildAndOpen = [&] {
        rebuildListFile();
        openListFile();
        settled = true;
    };
    if (listFileCheck) {
        const int32_t files = sys_.countDocFiles();
        if (files == 0) {
            createListFile();
            listFileCheck = 0;
        } else if (listExists) {
            settled = openListFile();
            const int32_t rows = index ? index->recentCount : 0;
            if (rows == files) {
                listFileCheck = 0;
            } else {
                sys_.addMessageText("rowsFile.histRowsCount " + std::to_string(rows) + "<> libFocFileCount " +
                                    std::to_string(files));
                // On No the check stays pending: the question comes again at the next start.
                settled = true;
                if (sys_.frame().askYesNo(correctQuestion) == 6) rebuildAndOpen();
            }
        } else {
            sys_.addMessageText(noListFileMessage);
            rebuildAndOpen();
        }
    } else if (sys_.anyDocFile()) {
        if (fileExists(regenerateMarkerPath())) {
            deleteFile(regenerateMarkerPath());
            rebuildAndOpen();
        } else if (!listExists) {
            sys_.addMessageText(noListFileMessage);
            rebuildAndOpen();
        } else {
            settled = openListFile();
        }
    } else {
        createListFile();
        settled = true;
    }
    // An index that no longer matches the doc files hides docs or lists ones that are gone: it is
    // rebuilt as a missing one is, and the user is told.
    if (!settled && index) {
        const std::string fault = indexFault();
        if (!fault.empty()) {
            noteDamagedIndex(fault);
            rebuildAndOpen();
        }
    }
    ensureTermDoc();  // and the Top-Doc first
    pickerPlacement = TformPlacement{};
    if (sys_.cfg) sys_.cfg->getRect(keyPickerPlacement, pickerPlacement);
}

std::string TdocLibrary::indexFault() {
    if (!index) return {};
    std::vector<std::string> rows;
    const TfocWalkState kept = index->saveWalk();
    std::string fault;
    try {
        fault = index->findFault(rows);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        fault = e.what();
    }
    index->restoreWalk(kept);
    if (!fault.empty()) return fault;
    std::set<std::string> listed;
    for (std::string& id : rows) {
        while (!id.empty() && id.back() == ' ') id.pop_back();
        listed.insert(id);
    }
    std::set<std::string> files;
    const std::unique_ptr<TstringListD> names = sys_.allDocFileNames();
    for (int32_t i = 0; i < names->count(); ++i) files.insert(trimmedIdOfPath(names->get(i)));
    for (const std::string& id : listed)
        if (!files.count(id)) return "row without doc file " + id;
    for (const std::string& id : files)
        if (!listed.count(id)) return "doc file without row " + id;
    return {};
}

void TdocLibrary::noteDamagedIndex(const std::string& fault) {
    sys_.addMessage(damagedIndexName, fault);
    sys_.frame().showInformation(damagedIndexMessage + sys_.listFilePath());
}

int32_t TdocLibrary::tryOpenListFile() {
    closeListFile();
    const std::string path = sys_.listFilePath();
    std::unique_ptr<TfocRowsFile> file;
    try {
        file = std::make_unique<TfocRowsFile>(TvxFileOpen::openReadWrite, path);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        sys_.frame().showInformation(accessDeniedMessage + path);
        throw EAbort();
    }
    int32_t code = -1;
    std::string fault;
    try {
        code = file->openIndex(false);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        fault = e.what();
    }
    if (code == 0) {
        setIndex(std::move(file));
        return 0;
    }
    // The index of a newer program has been reported and stays as it is.
    if (code == newerIndexCode) throw EAbort();
    lastIndexFault_ = fault.empty() ? "unreadable header" : fault;
    return -1;
}

bool TdocLibrary::openListFile() {
    if (tryOpenListFile() == 0) return false;
    // An index that cannot be read is rebuilt from the doc files at once: the rows say nothing
    // the doc files do not, but for the order of the visits.
    noteDamagedIndex(lastIndexFault_);
    rebuildListFile();
    if (tryOpenListFile() != 0) {
        // Not even the rebuilt file can be read: the folder refuses what it is given.
        sys_.frame().showInformation(accessDeniedMessage + sys_.listFilePath());
        throw EAbort();
    }
    return true;
}

void TdocLibrary::createListFile() {
    closeListFile();
    try {
        auto file = std::make_unique<TfocRowsFile>(TvxFileOpen::createFile, sys_.listFilePath());
        file->openIndex(true);
        setIndex(std::move(file));
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        // the index stays closed
    }
}

void TdocLibrary::closeListFile() {
    index = nullptr;
    sys_.docsIndex = nullptr;
    indexFile_.reset();
}

// ---- Rebuild ----------------------------------------------------------------------------------

void TdocLibrary::rebuildListFile() {
    std::string top;
    std::string term;
    const std::string path = sys_.listFilePath();
    if (index) {
        top = index->topDocId;
        term = index->termDocId;
    } else if (fileExists(path)) {
        try {
            TfocRowsFile old(TvxFileOpen::openRead, path);
            old.readHeader();
            top = old.topDocId;
            term = old.termDocId;
        } catch (const EAbort&) {
            throw;
        } catch (...) {
            // a header that cannot be read names no doc
        }
    }
    // An index that names no Top-Doc lost its header; the doc it named is most likely the
    // library's first doc, which gets the first row again. One whose file is gone is replaced by a
    // new default doc.
    const bool topKnown = !top.empty();
    if (!top.empty() && !sys_.docFileExists(top)) top.clear();
    if (!term.empty() && !sys_.docFileExists(term)) term.clear();

    closeAllDocs();
    closeListFile();
    createListFile();
    // The rows are gathered in memory and the file is written once at the end: written through
    // row by row, the index would cost the rebuild most of its time.
    const bool created = index != nullptr;
    closeListFile();
    if (created) {
        auto gathered = std::make_unique<TfocRowsFile>(new TMemoryStream());
        gathered->openIndex(true);
        setIndex(std::move(gathered));
    }

    bool ranThrough = false;
    std::unique_ptr<TvxLongActionDlg> dialog = sys_.frame().createLongActionDlg();
    dialog->setText(1, "The List-File will be corrected.");
    dialog->setText(2, "Please press Start and wait.");
    dialog->setBarVisible(false);
    dialog->onStart = [&](TvxLongActionDlg& d) { ranThrough = rebuildWorker(d); };
    dialog->showModal();
    dialog.reset();

    if (index) {
        if (!topKnown && index->lastRow >= 0 && !index->rowIsFree(0)) top = index->rowId(0);
        if (!top.empty()) index->setTopDoc(top);
        if (!term.empty()) index->setTermDoc(term);
        const TMemoryStream* bytes = index->memoryStream();
        ranThrough = sys_.replaceDocFile(path, bytes->memory(), bytes->byteCount()) && ranThrough;
    }
    closeListFile();
    // A rebuild that was not started or ended at a write error leaves the index incomplete: the
    // check stays pending, so that the next start offers it again.
    listFileCheck = ranThrough ? 0 : 1;
}

bool TdocLibrary::rebuildWorker(TvxLongActionDlg& dialog) {
    dialog.setText(1, "is checking ...");
    const std::unique_ptr<TstringListD> names = sys_.allDocFileNames();
    const int32_t count = names->count();
    dialog.setBarMax(count);
    dialog.setBarVisible(true);
    dialog.setText(1, "is processing ...");
    dialog.setText(2, "Trevix has " + std::to_string(count) + " docs.");

    // The order of the rows the files carry; a name that lies in two folders is entered once.
    std::vector<std::pair<int32_t, int32_t>> order;  // (row, name index)
    {
        Tfocus probe;
        std::set<std::string> seen;
        for (int32_t i = 0; i < count; ++i) {
            if (!seen.insert(names->get(i)).second) continue;
            const std::string real = sys_.resolveDocPath(sys_.libFocsDir() + names->get(i));
            const int32_t row = real.empty() ? -1 : storedRowOf(probe, real);
            order.emplace_back(row < 0 ? INT32_MAX : row, i);
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    bool writeError = false;
    // The dialog's stop button ends the run between two docs; the index is then incomplete.
    bool stopped = false;
    dialog.setStopButtonVisible(true);
    beginBusy();
    try {
        for (size_t k = 0; k < order.size() && !writeError; ++k) {
            const auto i = static_cast<int32_t>(k);
            if (i % barStep == 0) dialog.setBarPosition(i);
            if (i % messageStep == 0) dialog.processMessages();
            if (dialog.cancelRequested) {
                stopped = true;
                break;
            }
            bool notCached = false;
            const std::string path = sys_.libFocsDir() + names->get(order[k].second);
            Tfocus* doc = partialDocOrNone(path, notCached);
            // A copy of a doc under another name that could not take its id's name (a file of
            // that name exists) is listed under its own name, as a doc that cannot be read is: the
            // list still shows it, the doc gets no second row and the next start finds every doc
            // file listed.
            if (doc && trimmedIdOfPath(path) != doc->id && sys_.docFileExistsAt(path)) {
                if (notCached) releaseDoc(doc, false);
                doc = nullptr;
            }
            if (!doc) {
                addUnreadableRow(path, false);
                continue;
            }
            bool written = false;
            try {
                written = reenterDoc(*doc);
            } catch (const EAbort&) {
                throw;
            } catch (...) {
                written = false;
            }
            if (notCached) releaseDoc(doc, false);
            writeError = !written;
        }
    } catch (...) {
        endBusy();
        throw;
    }
    endBusy();
    dialog.setStopButtonVisible(false);
    dialog.setBarVisible(false);
    dialog.showCloseButton();
    dialog.setText(1, writeError ? "Write Error" : stopped ? "The task was cancelled." : "The task was solved successfully.");
    return !writeError && !stopped;
}

// A doc gets a new row; its file is written when the row number it carries changed (or when it
// was read in full, which converts an older file).
bool TdocLibrary::reenterDoc(Tfocus& doc) {
    const int32_t carried = doc.indexRow;
    doc.indexRow = -1;
    bool written = true;
    if (doc.partial) {
        doc.registerRow();
        if (doc.indexRow < 0 || doc.indexRow != carried) written = doc.save();
    } else {
        written = doc.saveWithLayers();
    }
    // A row that the index could not take is a write error too.
    return written && doc.indexRow >= 0;
}

Tfocus* TdocLibrary::partialDocOrNone(const std::string& path, bool& notCached) {
    try {
        return getDocEx(path, true, notCached);
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        return nullptr;
    }
}

// ---- Top-Doc and Term-Doc ---------------------------------------------------------------------

std::string TdocLibrary::topDocId() const { return index ? index->topDocId : std::string(); }

void TdocLibrary::ensureTopDoc() {
    if (!index || !index->topDocId.empty()) return;
    std::string id;
    try {
        id = createDefaultDoc();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // The index goes on without a Top-Doc; the next call tries again (a doc file that cannot
        // be made has been reported where it failed).
        return;
    }
    if (index && !id.empty()) index->setTopDoc(id);
}

void TdocLibrary::ensureTermDoc() {
    ensureTopDoc();
    if (index && index->termDocId.empty()) index->setTermDoc(index->topDocId);
}

// ---- Single rows ------------------------------------------------------------------------------

int32_t TdocLibrary::rowOfId(const std::string& id) const {
    if (!index || id.empty()) return -1;
    for (int32_t slot = 0; slot <= index->lastRow; ++slot)
        if (!index->rowIsFree(slot) && index->rowId(slot) == id) return slot;
    return -1;
}

void TdocLibrary::addDocRow(const std::string& path, bool keepRow) {
    bool notCached = false;
    Tfocus* doc = partialDocOrNone(path, notCached);
    if (doc) {
        if (!keepRow) doc->indexRow = -1;
        doc->owner = nullptr;  // saved as a library doc
        doc->save();
        if (notCached) releaseDoc(doc, false);
        return;
    }
    addUnreadableRow(path, keepRow);
}

void TdocLibrary::addUnreadableRow(const std::string& path, bool keepRow) {
    if (!index || !sys_.docFileExistsAt(path)) return;
    TfocRowInfo info;
    info.id = trimmedIdOfPath(path);
    const std::string title = ("<" + info.id + ">").substr(0, titleLimit);
    info.title.assign(title.begin(), title.end());
    int32_t row = keepRow ? rowOfId(info.id) : -1;
    if (row < 0 || !index->updateRow(row, info)) index->addRow(info);
}

}  // namespace trevix
