#include "modelTestSupport.h"

#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/model/vxUpLinks.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxUsedFiles.h"

#include <filesystem>

namespace trevix::testing {

namespace {

const std::string idA = "A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1";
const std::string idB = "B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2";

// A saved library doc of this id with one shape of this colour; its file bytes.
std::string saveDoc(TdocLibrary& library, const std::string& id, int32_t color) {
    auto doc = std::make_unique<Tfocus>();
    doc->id = id;
    doc->initNew(nullptr, {});
    auto* shape = new TtestShape();
    shape->color = color;
    doc->addObject(shape);
    Tfocus* raw = doc.get();
    library.adoptDoc(std::move(doc));
    raw->save();
    const std::string path = raw->filePath();
    library.releaseDoc(raw, false);
    return readBytes(vx->resolveDocPath(path));
}

int32_t colorOf(Tfocus* doc) { return static_cast<TtestShape*>(doc->layers->obj(0))->color; }

}  // namespace

using TdocLibraryTest = TmodelHome;

TEST_F(TdocLibraryTest, PathsNameTheirLibraryFolder) {
    Tvx& tvx = startTvx();
    const std::string name = idA + ".fc";
    int32_t n = 0;
    for (const auto& [folder, expected] : {std::pair{std::string("LibFocs7/"), 7},
                                           {"LibFocs12/", 12},
                                           {"LibFocs/", 1},
                                           {"LibFocs0/", 0},
                                           {"LibFocs21/", 0},
                                           {"LibFocsX/", 0}}) {
        EXPECT_EQ(tvx.libFolderOfPath(tvx.userDir + folder + name, n), expected != 0) << folder;
        EXPECT_EQ(n, expected) << folder;
    }
    std::string otherCase = tvx.userDir + "LibFocs7/" + name;
    otherCase[1] = static_cast<char>(std::toupper(otherCase[1]));
    EXPECT_FALSE(tvx.isInLibFolder(otherCase));
    EXPECT_EQ(Tvx::docIdOfPath("/x/short.fc"), "short" + std::string(31, ' '));
    EXPECT_EQ(tvx.leafFilePath("a.FC"), tvx.embFocsDir() + "a.FC");
    EXPECT_EQ(tvx.leafFilePath("a.gz"), tvx.imgLeavesDir() + "a.gz");

    writeBytes(tvx.embFocsDir() + "here.fc", "");
    writeBytes(tvx.imgLeavesDir() + "here.gz", "");
    TusedFiles used;
    for (const char* name : {"gone.fc", "here.fc", "gone2.fc"}) used.embeddedDocs.add(name);
    for (const char* name : {"here.gz", "gone.gz"}) used.imageLeaves.add(name);
    tvx.dropMissingFiles(used);
    ASSERT_EQ(used.embeddedDocs.count(), 1);
    EXPECT_EQ(used.embeddedDocs.get(0), "here.fc");
    ASSERT_EQ(used.imageLeaves.count(), 1);
    EXPECT_EQ(used.imageLeaves.get(0), "here.gz");
}

TEST_F(TdocLibraryTest, NewFilesGoToTheFirstFolderBelowItsLimit) {
    Tvx& tvx = startTvx();
    for (int32_t i = 0; i < 16000; ++i) writeBytes(tvx.libraryFolder(1) + std::to_string(i), "");
    for (int32_t i = 0; i < 3000; ++i) writeBytes(tvx.libraryFolder(2) + std::to_string(i), "");
    tvx.chooseLibFolder();
    EXPECT_EQ(tvx.currentLibFolder, 2);
    // A new doc goes to the current folder and is found through its canonical path.
    saveDoc(library(), idA, 1);
    EXPECT_TRUE(std::filesystem::exists(tvx.libraryFolder(2) + idA + ".fc"));
    EXPECT_EQ(tvx.findDocFile(idA), tvx.libDocPath(idA));
    tvx.currentLibFolder = 5;
    EXPECT_THROW(tvx.createDocFile(tvx.libDocPath(idA)), TvxException);  // it exists in folder 2
}

TEST_F(TdocLibraryTest, ADocInAnotherFolderLoadsThroughItsCanonicalPath) {
    Tvx& tvx = startTvx();
    const std::string bytes = saveDoc(library(), idA, 5);
    std::filesystem::rename(tvx.libDocPath(idA), tvx.libraryFolder(5) + idA + ".fc");
    Tfocus* doc = library().getDoc(tvx.libDocPath(idA));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(colorOf(doc), 5);
    EXPECT_EQ(doc->filePath(), tvx.libDocPath(idA));
    // Saving writes the file where it lies.
    doc->markChanged();
    doc->save();
    EXPECT_EQ(readBytes(tvx.libraryFolder(5) + idA + ".fc"), bytes);
    EXPECT_FALSE(std::filesystem::exists(tvx.libDocPath(idA)));
}

// A doc that cannot be read is repaired from the newest matching backup, then the next; when
// none loads, the doc's file and every backup stay where they were and the id is noted once.
TEST_F(TdocLibraryTest, BrokenDocsAreRepairedFromTheNewestBackupThatLoads) {
    Tvx& tvx = startTvx();
    const std::string older = saveDoc(library(), idA, 1);
    const std::string newer = saveDoc(library(), idA, 2);
    const std::string path = tvx.libDocPath(idA);
    const std::string recovered = tvx.recoveredDir();
    const std::string broken = "broken";
    for (int round = 0; round < 3; ++round) {
        writeBytes(path, broken);
        writeBytes(recovered + idA + ".fc_1", older);
        writeBytes(recovered + idA + ".fc_2", round == 0 ? newer : broken);
        writeBytes(recovered + "other.fc_3", newer);
        if (round == 2) writeBytes(recovered + idA + ".fc_1", broken);
        frame.boxes.clear();
        Tfocus* doc = library().getDoc(path);
        if (round < 2) {
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(colorOf(doc), round == 0 ? 2 : 1);
            EXPECT_EQ(readBytes(path), round == 0 ? newer : older);
            ASSERT_FALSE(frame.boxes.empty());
            EXPECT_EQ(frame.boxes.back().text, "Repaired by Backup");
            library().releaseDoc(doc, false);
            EXPECT_EQ(doc, nullptr);
        } else {
            EXPECT_EQ(doc, nullptr);
            EXPECT_EQ(readBytes(path), broken);
            EXPECT_EQ(readBytes(recovered + idA + ".fc_1"), broken);
            EXPECT_EQ(readBytes(recovered + idA + ".fc_2"), broken);
            ASSERT_FALSE(frame.boxes.empty());
            EXPECT_EQ(frame.boxes.back().text,
                      "File-Error in Doc. Solution:\r\nTrevix Settings / Trevix Check / Import Backup");
        }
        EXPECT_TRUE(std::filesystem::exists(recovered + "other.fc_3"));
        for (const auto& e : std::filesystem::directory_iterator(recovered)) std::filesystem::remove(e.path());
    }
    EXPECT_EQ(library().getDoc(path), nullptr);
    const auto unreadable = TNLine::open(tvx.nLinesDir() + "tempUnreadable.nl");
    EXPECT_EQ(unreadable->count(), 1);
}

TEST_F(TdocLibraryTest, TheCacheLoadsOnceAndFreesOnlyWhatIsNotInUse) {
    Tvx& tvx = startTvx();
    saveDoc(library(), idA, 1);
    const std::string path = tvx.libDocPath(idA);
    Tfocus* doc = library().getDoc(path);
    ASSERT_NE(doc, nullptr);
    std::filesystem::remove(path);
    EXPECT_EQ(library().getDoc(path), doc);  // not read again
    EXPECT_TRUE(tvx.docExists(path));
    doc->setHeld(true);
    Tfocus* ref = doc;
    library().releaseDoc(ref, false);
    EXPECT_EQ(ref, doc);
    EXPECT_EQ(library().cachedDoc(path), doc);
    doc->setHeld(false);
    library().releaseDoc(ref, false);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(library().cachedDoc(path), nullptr);

    // A partial doc never enters the cache; releasing frees it.
    saveDoc(library(), idB, 2);
    bool notCached = false;
    Tfocus* part = library().getDocEx(tvx.libDocPath(idB), true, notCached);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(notCached);
    EXPECT_EQ(part->partial, 1);
    EXPECT_EQ(library().cachedDoc(tvx.libDocPath(idB)), nullptr);
    library().releaseDoc(part, false);
    EXPECT_EQ(part, nullptr);
}

// A doc let go while a handler runs (its object showed another doc from its own menu) leaves the
// cache at once but lives, with its objects, until the deferred-free list collects after the
// handler; outside a handler it is freed at once.
TEST_F(TdocLibraryTest, ADocLetGoWhileAHandlerRunsLivesUntilTheHandlerHasReturned) {
    Tvx& tvx = startTvx();
    saveDoc(library(), idA, 7);
    const std::string path = tvx.libDocPath(idA);
    tvx.gc->collect(true);
    Tfocus* doc = library().getDoc(path);
    ASSERT_NE(doc, nullptr);
    ++tvx.gc->busyCount;
    Tfocus* ref = doc;
    library().releaseDoc(ref, false);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(library().cachedDoc(path), nullptr);
    ASSERT_EQ(tvx.gc->count(), 1);
    EXPECT_EQ(tvx.gc->getItem(0), doc);
    EXPECT_EQ(colorOf(doc), 7);  // the handler may still ask its object
    tvx.gc->collect(false);
    EXPECT_EQ(tvx.gc->count(), 1);  // nothing goes while the handler runs
    --tvx.gc->busyCount;
    tvx.gc->collect(false);
    EXPECT_EQ(tvx.gc->count(), 0);

    // Loaded again, the doc is a new one; let go outside a handler, it goes at once.
    doc = library().getDoc(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(colorOf(doc), 7);
    library().releaseDoc(doc, false);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(tvx.gc->count(), 0);
}

// Under memory shortage the oldest doc that nothing uses goes, never one of the three most
// recent.
TEST_F(TdocLibraryTest, TrimmingKeepsTheThreeMostRecentAndDocsInUse) {
    Tvx& tvx = startTvx();
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        const std::string id = std::string(35, 'C') + static_cast<char>('0' + i);
        saveDoc(library(), id, i);
        paths.push_back(tvx.libDocPath(id));
    }
    bool shortOfMemory = false;
    library().memoryShort = [&] { return shortOfMemory; };
    library().trimAllowed = true;
    std::vector<Tfocus*> docs;
    for (const auto& p : paths) docs.push_back(library().getDoc(p));
    EXPECT_EQ(library().cacheCount(), 4);
    shortOfMemory = true;
    docs[0]->setHeld(true);
    library().trimDocCache();
    EXPECT_EQ(library().cacheCount(), 4);
    docs[0]->setHeld(false);
    library().trimDocCache();
    EXPECT_EQ(library().cacheCount(), 3);
    EXPECT_EQ(library().cachedDoc(paths[0]), nullptr);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(library().cachedDoc(paths[i]), docs[i]);
    library().trimDocCache();
    EXPECT_EQ(library().cacheCount(), 3);
}

TEST_F(TdocLibraryTest, NewerDocsAreRefusedAndCounted) {
    Tvx& tvx = startTvx();
    std::string bytes = saveDoc(library(), idA, 1);
    bytes.replace(2, 4, int32Bytes(85));
    const std::string path = tvx.libDocPath(idA);
    writeBytes(path, bytes);
    EXPECT_EQ(library().getDoc(path), nullptr);
    EXPECT_EQ(tvx.newerDocsRefused, 1);
    ASSERT_FALSE(frame.boxes.empty());
    EXPECT_EQ(frame.boxes.back().text, "A newer Trevix Version is needed to load doc " + idA + ".fc");
    EXPECT_EQ(readBytes(path), bytes);
}

TEST_F(TdocLibraryTest, CreatedDocsAreSavedAndReleased) {
    Tvx& tvx = startTvx();
    TnewDocSpec spec;
    spec.domain = 7;
    spec.originId = idB;
    const std::string id = library().createDoc(spec);
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(library().cacheCount(), 0);
    Tfocus* doc = library().getDoc(tvx.libDocPath(id));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->domainId, 7);
    ASSERT_EQ(doc->upLinks.size(), 1u);
    EXPECT_EQ(doc->upLinks[0]->docId, idB);
    EXPECT_EQ(doc->title->plainText(), u"New Doc");
    TfocInfo info;
    library().docInfo(tvx.libDocPath(id), info);
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.title, wideToUnicodeChars(std::u16string(u"New Doc") + u'\0'));
}

// A doc file named apart from its doc's id takes the id's name only while no library folder
// holds a file of that name; otherwise both files stay as they are.
TEST_F(TdocLibraryTest, AMisnamedDocFileNeverTakesTheNameOfAnotherDocsFile) {
    Tvx& tvx = startTvx();
    const std::string idC = std::string(36, 'C');
    const std::string copyOfB = saveDoc(library(), idB, 9);  // B's doc as it will lie under C's name
    const std::string ownB = saveDoc(library(), idB, 2);
    const std::string misnamed = tvx.libDocPath(idC);
    for (int folderOfB : {1, 7, 0}) {  // 0: B has no file
        SCOPED_TRACE(folderOfB);
        std::filesystem::remove(tvx.libDocPath(idB));
        std::filesystem::remove(tvx.libraryFolder(7) + idB + ".fc");
        if (folderOfB > 0) writeBytes(tvx.libraryFolder(folderOfB) + idB + ".fc", ownB);
        writeBytes(misnamed, copyOfB);
        Tfocus doc;
        ASSERT_TRUE(doc.load(misnamed));
        EXPECT_EQ(doc.id, idB);
        if (folderOfB > 0) {
            EXPECT_EQ(readBytes(misnamed), copyOfB);
            EXPECT_EQ(readBytes(tvx.libraryFolder(folderOfB) + idB + ".fc"), ownB);
            EXPECT_EQ(tvx.resolveDocPath(tvx.libDocPath(idB)), tvx.libraryFolder(folderOfB) + idB + ".fc");
            EXPECT_EQ(doc.loadedPath, misnamed);
        } else {
            EXPECT_FALSE(std::filesystem::exists(misnamed));
            EXPECT_EQ(readBytes(tvx.libDocPath(idB)), copyOfB);
            EXPECT_EQ(doc.loadedPath, tvx.libDocPath(idB));
        }
    }
}

// The row number a doc carries is trusted only while that row holds the doc: a wrong or
// vanished number finds the doc's own row, and no other doc's row is touched.
TEST_F(TdocLibraryTest, TouchingARowChecksThatItHoldsTheDoc) {
    Tvx& tvx = startTvx();
    saveDoc(library(), idA, 1);
    saveDoc(library(), idB, 2);
    const int32_t rowA = library().rowOfId(idA);
    const int32_t rowB = library().rowOfId(idB);
    ASSERT_GE(rowA, 0);
    ASSERT_GE(rowB, 0);
    Tfocus* a = library().getDoc(tvx.libDocPath(idA));
    ASSERT_NE(a, nullptr);
    for (int32_t stored : {rowB, 500}) {
        SCOPED_TRACE(stored);
        library().index->touchRow(rowB);
        a->indexRow = stored;
        a->touchRow();
        EXPECT_EQ(library().index->recentHead, rowA);
        EXPECT_EQ(a->indexRow, rowA);
    }
}

// A silent load leaves the quick-load switch as it found it.
TEST_F(TdocLibraryTest, SilentLoadsRestoreTheQuickLoadSwitch) {
    Tvx& tvx = startTvx();
    saveDoc(library(), idA, 1);
    for (bool quick : {false, true}) {
        tvx.quickLoad = quick;
        bool notCached = false;
        Tfocus* doc = library().getDocSilent(tvx.libDocPath(idA), notCached);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(tvx.quickLoad, quick);
        library().releaseDoc(doc, false);
    }
}

// The documents search looks into the docs: their keywords (a saved doc no longer in the cache
// is loaded for it), the stored target of a placeholder doc, and a doc that cannot be had is told.
TEST_F(TdocLibraryTest, TheDocumentsSearchLooksIntoTheDocs) {
    startTvx();
    Tfocus* doc = newLibraryDoc(idA);
    doc->keywords.addString("Deep Ocean");
    doc->save();
    const std::string path = doc->filePath();
    library().releaseDoc(doc, false);
    ASSERT_FALSE(library().isCached(path));
    const auto units = [](const std::string& s) { return TUnicodeCharArray(s.begin(), s.end()); };
    bool found = false;
    EXPECT_TRUE(TfocSearch::docAccess.test(path, units("OCEAN"), false, found));
    EXPECT_TRUE(found);
    EXPECT_FALSE(TfocSearch::docAccess.test(path, units("DESERT"), false, found));
    EXPECT_TRUE(found);

    Tfocus* placeholder = newLibraryDoc(idB);
    placeholder->editMode = 2;
    placeholder->placeholderTarget = u"https://example.org/Ocean";
    EXPECT_TRUE(library().docContains(placeholder->filePath(), units("EXAMPLE.ORG"), true, found));
    EXPECT_FALSE(library().docContains(placeholder->filePath(), units("OCEAN"), false, found));

    writeBytes(vx->libDocPath(std::string(36, 'C')), "no doc");
    EXPECT_FALSE(library().docContains(vx->libDocPath(std::string(36, 'C')), units("OCEAN"), false, found));
    EXPECT_FALSE(found);
}

}  // namespace trevix::testing
