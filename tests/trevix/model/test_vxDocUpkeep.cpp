#include "libraryTestSupport.h"

#include "trevix/core/vxHistory.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/model/vxModelServices.h"

namespace trevix::testing {

namespace {

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> ids;
    if (!std::filesystem::exists(path)) return ids;
    const auto line = TNLine::open(path);
    for (int32_t i = 0; i < line->count(); ++i) ids.push_back(line->linkAt(i)->targetId());
    return ids;
}

// A window's view as the library sees it: only its identity matters here.
using TfakeView = TblankView;

}  // namespace

using TdocUpkeep = TlibraryHome;

// Deleting a doc takes its file, its row and its cache entry and nothing else; a Partial-Base
// keeps a copy of the file in "delLibFocs/" beyond the end of the program, a Home-Base keeps
// none and removes the folder at the end.
TEST_F(TdocUpkeep, DeletingADocTakesItsFileRowAndCacheEntryOnly) {
    for (const uint8_t integration : {uint8_t(0), uint8_t(1)}) {
        Tvx& tvx = startTvx();
        tvx.integrationType = integration;
        const auto ids = saveDocs(3);
        const std::string path = tvx.libDocPath(ids[1]);
        const std::string bytes = readBytes(docFile(ids[1]));
        ASSERT_NE(library().getDoc(path), nullptr);
        auto keptRows = rows();
        auto keptFiles = docFiles();
        library().deleteDoc(path, false);
        EXPECT_EQ(library().cachedDoc(path), nullptr);
        EXPECT_FALSE(tvx.docFileExistsAt(path));
        EXPECT_EQ(library().rowOfId(ids[1]), -1);
        keptRows.erase(2);  // the default doc, then the three docs
        keptFiles.erase(ids[1] + ".fc");
        EXPECT_EQ(rows(), keptRows);
        EXPECT_EQ(docFiles(), keptFiles);
        const std::string copy = tvx.delLibFocsDir() + ids[1] + ".fc";
        EXPECT_EQ(std::filesystem::exists(copy), integration == 1);
        if (integration == 1) {
            EXPECT_EQ(readBytes(copy), bytes);
        }
        const std::string folder = tvx.delLibFocsDir();
        stopAndDestroy();
        EXPECT_EQ(std::filesystem::exists(folder), integration == 1);
        std::filesystem::remove_all(root / "data");
    }
}

// Deleting the Top-Doc makes a new default doc the Top-Doc and the Term-Doc.
TEST_F(TdocUpkeep, DeletingTheTopDocMakesANewOne) {
    Tvx& tvx = startTvx();
    const std::string top = library().topDocId();
    library().deleteDoc(tvx.libDocPath(top), false);
    EXPECT_FALSE(library().topDocId().empty());
    EXPECT_NE(library().topDocId(), top);
    EXPECT_EQ(index().termDocId, library().topDocId());
    EXPECT_TRUE(tvx.docFileExists(library().topDocId()));
}

// A doc that cannot be read is deleted only through its entry in "tempUnreadable.nl": the file,
// the row and the entry go (the list with its last entry). Dropped with a copy, the file stays
// in the user's temp folder as ".error".
TEST_F(TdocUpkeep, UnreadableDocsAreDroppedThroughTheirListEntry) {
    Tvx& tvx = startTvx();
    const auto ids = saveDocs(2);
    const std::string unreadable = tvx.nLinesDir() + "tempUnreadable.nl";
    for (const auto& id : ids) writeBytes(docFile(id), "broken " + id);
    bool notCached = false;
    EXPECT_EQ(library().getDocSilent(tvx.libDocPath(ids[0]), notCached), nullptr);
    EXPECT_EQ(linesOf(unreadable), std::vector<std::string>{ids[0]});

    library().deleteDoc(tvx.libDocPath(ids[1]), false);  // listed by the failed load itself
    EXPECT_FALSE(tvx.docFileExists(ids[1]));
    EXPECT_EQ(library().rowOfId(ids[1]), -1);
    EXPECT_EQ(linesOf(unreadable), std::vector<std::string>{ids[0]});

    library().dropUnreadableDoc(tvx.libDocPath(ids[0]), true);
    EXPECT_FALSE(tvx.docFileExists(ids[0]));
    EXPECT_EQ(library().rowOfId(ids[0]), -1);
    EXPECT_FALSE(std::filesystem::exists(unreadable));
    EXPECT_EQ(readBytes(tvx.userTempDir() + ids[0] + ".fc.error"), "broken " + ids[0]);
}

// The windows let a doc go before it is deleted and the host that showed it gets a start doc;
// the doc of the history's current step is not deleted.
TEST_F(TdocUpkeep, DeletingAsksTheWindowsAndSparesTheHistorysDoc) {
    Tvx& tvx = startTvx();
    const auto ids = saveDocs(2);
    Tfocus* shown = library().getDoc(tvx.libDocPath(ids[0]));
    shown->setHeld(true);
    TfakeView view;
    TdocView* host = &view;
    std::vector<std::string> calls;
    library().windows.releaseDoc = [&](Tfocus& doc) {
        calls.push_back("release " + doc.id);
        doc.setHeld(false);
        return host;
    };
    library().windows.showStartDoc = [&](TdocView* view) { calls.push_back(view == host ? "start" : "other"); };
    library().deleteDoc(tvx.libDocPath(ids[0]), true);
    EXPECT_EQ(calls, (std::vector<std::string>{"release " + ids[0], "start"}));
    EXPECT_EQ(library().cachedDoc(tvx.libDocPath(ids[0])), nullptr);
    EXPECT_FALSE(tvx.docFileExists(ids[0]));

    auto step = std::make_unique<TtimeJump>(1, "Move");
    step->docFileName = ids[1] + ".fc";
    tvx.history->steps.push_back(std::move(step));
    tvx.history->stepIndex = 0;
    library().deleteDoc(tvx.libDocPath(ids[1]), true);
    EXPECT_TRUE(tvx.docFileExists(ids[1]));
    EXPECT_GE(library().rowOfId(ids[1]), 0);
    tvx.history->steps.clear();
    tvx.history->stepIndex = -1;
}

// The clipboard's temporary embedded docs are deleted through the library: file and cache entry.
TEST_F(TdocUpkeep, TheClipboardDeletesEmbeddedDocsThroughTheLibrary) {
    Tvx& tvx = startTvx();
    const std::string id = saveDoc(docIdOf(1));
    index().deleteRow(library().rowOfId(id), id);
    const std::string path = tvx.embDocPath(id);
    std::filesystem::rename(docFile(id), path);
    ASSERT_NE(library().getDoc(path), nullptr);
    ASSERT_TRUE(tvx.modelServices.removeEmbeddedDoc);
    tvx.modelServices.removeEmbeddedDoc(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(library().cachedDoc(path), nullptr);
}

// Objects that a deletion defers wait while the deferred-free list is held; the unguarded
// deletion lets the list free them at once.
TEST_F(TdocUpkeep, OnlyTheUnguardedDeletionFreesWhatItDefers) {
    Tvx& tvx = startTvx();
    const auto ids = saveDocs(2);
    tvx.gc->collect(true);
    library().deleteDoc(tvx.libDocPath(ids[0]), false);
    EXPECT_GT(tvx.gc->count(), 0);
    EXPECT_EQ(tvx.gc->busyCount, 0);
    tvx.gc->collect(true);
    library().deleteDocUnguarded(tvx.libDocPath(ids[1]), false);
    EXPECT_EQ(tvx.gc->count(), 0);
}

// Deleting a domain deletes its docs and nothing else; the domain leaves the index.
TEST_F(TdocUpkeep, DeletingADomainTakesOnlyItsDocs) {
    Tvx& tvx = startTvx();
    const std::string keep = saveDoc(docIdOf(1));
    saveDoc(docIdOf(2), TfocRowsFile::replacedDomain);
    saveDoc(docIdOf(3), TfocRowsFile::replacedDomain);
    int refreshed = 0;
    library().windows.refresh = [&] { ++refreshed; };
    library().deleteDomainDocs(TfocRowsFile::replacedDomain);
    EXPECT_FALSE(tvx.docFileExists(docIdOf(2)));
    EXPECT_FALSE(tvx.docFileExists(docIdOf(3)));
    EXPECT_FALSE(index().hasDomain(TfocRowsFile::replacedDomain));
    EXPECT_TRUE(tvx.docFileExists(keep));
    EXPECT_EQ(index().domainDocCount(1), 2);  // and the default doc
    EXPECT_EQ(refreshed, 1);
}

// The selected mark reaches the doc's file and its row; selecting a selected doc writes
// nothing. A visit makes the row the most recent, except while the picker is open.
TEST_F(TdocUpkeep, MarksAndVisitsReachTheIndex) {
    Tvx& tvx = startTvx();
    const auto ids = saveDocs(3);
    const std::string path = tvx.libDocPath(ids[0]);
    const int32_t row = library().rowOfId(ids[0]);
    library().toggleDocSelected(path);
    EXPECT_TRUE(index().rowIsGate(row));
    EXPECT_EQ(index().gateIds(), std::vector<std::string>{ids[0]});
    int writes = 0;
    docFileWriteProbe = [&](int64_t written) {
        writes += written == 0;
        return true;
    };
    library().selectDoc(path);
    EXPECT_EQ(writes, 0);
    library().toggleDocSelected(path);
    EXPECT_EQ(writes, 1);
    docFileWriteProbe = nullptr;
    EXPECT_FALSE(index().rowIsGate(row));
    Tfocus back;
    ASSERT_TRUE(back.load(path));
    EXPECT_FALSE(back.isSelected);

    library().pickerOpen = true;
    library().noteDocVisit(path);
    EXPECT_NE(index().recentHead, row);
    library().pickerOpen = false;
    library().noteDocVisit(path);
    EXPECT_EQ(index().recentHead, row);
    EXPECT_EQ(library().cacheCount(), 0);
}

// The check reads every doc when the index matches the files, collects the image leaves they
// use and counts the unreadable ones; a settled complete check moves the leaves that no doc
// uses into "unusedFiles/".
TEST_F(TdocUpkeep, TheCheckOfAllDocsCollectsLeavesAndSettles) {
    Tvx& tvx = startTvx();
    const std::string usedLeaf = "L" + std::string(35, '1');
    const std::string unusedLeaf = "L" + std::string(35, '2');
    saveDoc(docIdOf(1), 1, usedLeaf + ".gz");
    const std::string broken = saveDoc(docIdOf(2));
    for (const std::string& name : {usedLeaf + ".gz", usedLeaf + ".svg.gz", unusedLeaf + ".bmp", unusedLeaf + ".txt"})
        writeBytes(tvx.imgLeavesDir() + name, name);
    const std::string brokenBytes = readBytes(docFile(broken));
    writeBytes(docFile(broken), "broken");

    int calls = 0;
    auto result = library().checkAllDocs([&](int32_t total, bool&) {
        EXPECT_EQ(total, 3);
        // The check runs with the system kept awake and the timed actions paused.
        EXPECT_EQ(tvx.busyCount, 1);
        EXPECT_EQ(tvx.timerPauseCount, 1);
        ++calls;
    });
    EXPECT_EQ(tvx.busyCount, 0);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(result->mismatch);
    EXPECT_TRUE(result->completed);
    EXPECT_EQ(result->unreadable, 1);
    EXPECT_FALSE(result->ok);
    ASSERT_EQ(result->usedLeaves.count(), 1);
    EXPECT_EQ(result->usedLeaves.get(0), usedLeaf + ".gz");
    library().settleCheck(*result);
    EXPECT_TRUE(std::filesystem::exists(tvx.imgLeavesDir() + unusedLeaf + ".bmp"));  // not ok: nothing moves

    writeBytes(docFile(broken), brokenBytes);
    result = library().checkAllDocs({});
    EXPECT_TRUE(result->ok);
    library().settleCheck(*result);
    EXPECT_EQ(library().listFileCheck, 0);
    for (const std::string& name : {usedLeaf + ".gz", usedLeaf + ".svg.gz", unusedLeaf + ".txt"})
        EXPECT_TRUE(std::filesystem::exists(tvx.imgLeavesDir() + name)) << name;
    EXPECT_EQ(readBytes(library().unusedFilesDir() + unusedLeaf + ".bmp"), unusedLeaf + ".bmp");

    // Cancelled after the first doc: neither complete nor ok.
    result = library().checkAllDocs([](int32_t, bool& cancel) { cancel = true; });
    EXPECT_FALSE(result->completed);
    EXPECT_FALSE(result->ok);
}

// A doc damaged while the program runs, with a backup of an older save: the check replaces it by
// the backup, lists it in "tempRestored.nl", keeps the damaged bytes beside the library, tells
// the user and calls nothing readable; the next check finds every doc readable.
TEST_F(TdocUpkeep, TheCheckNamesTheDocsItReplacedByTheirBackups) {
    Tvx& tvx = startTvx();
    const std::string id = saveDoc(docIdOf(1));
    const std::string older = readBytes(docFile(id));
    writeBytes(tvx.recoveredDir() + id + ".fc_1", older);
    const std::string damaged = older.substr(0, older.size() / 2);
    writeBytes(docFile(id), damaged);
    frame.boxes.clear();

    auto result = library().checkAllDocs({});
    EXPECT_TRUE(result->completed);
    EXPECT_EQ(result->unreadable, 0);
    EXPECT_EQ(result->repaired, 1);
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(readBytes(docFile(id)), older);
    EXPECT_EQ(readBytes(tvx.userTempDir() + id + ".fc.error"), damaged);
    EXPECT_EQ(linesOf(tvx.nLinesDir() + "tempRestored.nl"), std::vector<std::string>{id});
    EXPECT_EQ(boxCount(frame, "Repaired by Backup"), 1u);

    result = library().checkAllDocs({});
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->repaired, 0);
    EXPECT_FALSE(std::filesystem::exists(tvx.nLinesDir() + "tempRestored.nl"));
}

// With one row fewer than doc files the check reads no doc, and its caller marks the index for
// a check at the next start.
TEST_F(TdocUpkeep, TheCheckOfAMismatchedIndexReadsNoDoc) {
    Tvx& tvx = startTvx();
    const auto ids = saveDocs(2);
    index().deleteRow(library().rowOfId(ids[0]), ids[0]);
    writeBytes(docFile(ids[1]), "broken");
    int calls = 0;
    const auto result = library().checkAllDocs([&](int32_t, bool&) { ++calls; });
    EXPECT_TRUE(result->mismatch);
    EXPECT_FALSE(result->completed);
    EXPECT_EQ(result->unreadable, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(std::filesystem::exists(tvx.nLinesDir() + "tempUnreadable.nl"));
    library().settleCheck(*result);
    EXPECT_EQ(library().listFileCheck, 1);
}

}  // namespace trevix::testing
