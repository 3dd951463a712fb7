#include "libraryTestSupport.h"

#include "resourceLimits.h"

#include "trevix/cabinet/CabSTComps.h"
#include "trevix/cabinet/cabinetFixtures.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxNLine.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxDocPackages.h"

#include <sys/stat.h>

#include <cstdio>
#include <sstream>

namespace trevix::testing {

namespace {

namespace fs = std::filesystem;

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::unique_ptr<TstringListD> setOf(const std::vector<std::string>& ids) {
    auto set = std::make_unique<TstringListD>();
    for (const std::string& id : ids) set->add(id + ".fc");
    return set;
}

const std::string leaf = docIdOf(900) + ".svg.gz";

}  // namespace

class TdocPackagesTest : public TlibraryHome {
protected:
    TdocPackages& packages() { return library().packages(); }
    std::string outDir() const { return (root / "out").string() + "/"; }
    std::string otherUserDir() const { return (root / "otherUser").string() + "/"; }

    // Library A: two docs, the first using an image leaf, and a script.
    void fillLibrary() {
        saveDoc(docIdOf(1), 1, leaf);
        saveDoc(docIdOf(2), 5);
        writeFile(vx->imgLeavesDir() + leaf, "leaf bytes");
        writeFile(vx->scriptDir() + "lib/tool.py", "print(1)");
        fs::create_directories(outDir());
    }
    // The library so far moves aside as another user path; a new empty library starts.
    void startSecondLibrary() {
        stopAndDestroy();
        fs::rename(userDir(), otherUserDir());
        startTvx();
    }
    // The library moved aside by startSecondLibrary starts again in its place; the one that ran
    // goes.
    void backHome() {
        stopAndDestroy();
        fs::remove_all(userDir());
        fs::rename(otherUserDir(), userDir());
        startTvx();
    }
    // The doc gets one more shape and is saved.
    void changeDoc(const std::string& id) {
        Tfocus* doc = library().getDoc(vx->libDocPath(id));
        ASSERT_NE(doc, nullptr);
        doc->addObject(new TtestShape());
        doc->save();
        library().releaseDoc(doc, false);
    }
    // Everything a package may change.
    std::string libraryState() {
        std::string state;
        for (const auto& [name, bytes] : docFiles())
            state += name + ":" + std::to_string(std::hash<std::string>()(bytes)) + "\n";
        for (const auto& [slot, row] : rows()) state += std::to_string(slot) + "=" + row + "\n";
        for (const std::string& f : filesBelow(vx->imgLeavesDir())) state += "leaf " + f + "\n";
        for (const std::string& f : filesBelow(vx->embFocsDir())) state += "emb " + f + "\n";
        for (const std::string& f : filesBelow(vx->scriptDir())) state += "script " + f + "\n";
        return state;
    }
};

TEST_F(TdocPackagesTest, aWrittenPackageListsWithGcabAndMergesIntoAnotherLibrary) {
    startTvx();
    fillLibrary();
    const std::unique_ptr<TstringListD> all = packages().allDocsSet();
    const int32_t docCount = all->count();
    ASSERT_EQ(packages().exportPackage(*all, outDir()), 0);
    ASSERT_EQ(packages().exportPackage(*all, outDir()), 0);
    const std::string cab = outDir() + "trevix.cab";
    EXPECT_TRUE(fs::exists(outDir() + "trevix2.cab"));
    EXPECT_FALSE(fs::exists(outDir() + "ffspec.dat"));  // the markers lie there only while writing

    // The listing holds the markers of a complete backup, the docs and what they use.
    const std::string listing = runCommand("gcab -t '" + cab + "'");
    for (const std::string& entry : std::vector<std::string>{"ffspec.dat\n", "LibFocs\\" + docIdOf(1) + ".fc\n",
                                                             "imgLeaves\\" + leaf + "\n", "script\\lib\\tool.py\n"})
        EXPECT_NE(listing.find(entry), std::string::npos) << entry;
    EXPECT_EQ(listing.find("hfcount0.dat"), std::string::npos);
    fs::create_directories(root / "gcab");
    runCommand("gcab -x -C '" + (root / "gcab").string() + "' '" + cab + "'");
    EXPECT_EQ(readBytes(root / "gcab/ffspec.dat"), "84");
    EXPECT_EQ(readBytes(root / ("gcab/LibFocs/" + docIdOf(1) + ".fc")), readBytes(docFile(docIdOf(1))));

    startSecondLibrary();
    ASSERT_EQ(packages().importPackage(cab, false), 0);
    for (const std::string& id : std::vector<std::string>{docIdOf(1), docIdOf(2)}) {
        EXPECT_NE(library().rowOfId(id), -1) << id;
        EXPECT_EQ(withoutRow(readBytes(docFile(id))), withoutRow(readBytes(otherUserDir() + "LibFocs/" + id + ".fc")))
            << id;
    }
    EXPECT_EQ(readBytes(vx->imgLeavesDir() + leaf), "leaf bytes");
    EXPECT_EQ(readBytes(vx->scriptDir() + "lib/tool.py"), "print(1)");
    EXPECT_GE(static_cast<int32_t>(docFiles().size()), docCount);
    EXPECT_TRUE(filesBelow(vx->tempBaseDir()).empty());
}

// A doc whose objects use a bitmap of the icon library and one of the texture library carries
// both in its package; a fresh library that imports the package has them in its libraries.
TEST_F(TdocPackagesTest, packagesCarryTheIconAndTextureBitmapsOfTheirDocs) {
    startTvx();
    {
        auto doc = std::make_unique<Tfocus>();
        doc->id = docIdOf(7);
        doc->initNew(nullptr, {});
        auto* shape = new TleafShape();
        shape->icon = "star";
        shape->texture = "wood";
        doc->addObject(shape);
        storeInLibrary(std::move(doc));
    }
    writeFile(vx->iconLibDir() + "star.bmp", "icon bytes");
    writeFile(vx->textureLibDir() + "wood.bmp", "texture bytes");
    writeFile(vx->iconLibDir() + "unused.bmp", "not carried");
    fs::create_directories(outDir());
    ASSERT_EQ(packages().exportPackage(*setOf({docIdOf(7)}), outDir()), 0);
    const std::string cab = outDir() + "trevix.cab";
    const std::string listing = runCommand("gcab -t '" + cab + "'");
    EXPECT_NE(listing.find("iconLib\\star.bmp\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("textureLib\\wood.bmp\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("unused.bmp"), std::string::npos) << listing;

    startSecondLibrary();
    ASSERT_EQ(packages().importPackage(cab, false), 0);
    EXPECT_EQ(readBytes(vx->iconLibDir() + "star.bmp"), "icon bytes");
    EXPECT_EQ(readBytes(vx->textureLibDir() + "wood.bmp"), "texture bytes");
    EXPECT_NE(library().rowOfId(docIdOf(7)), -1);
}

// Check-out, move-in, move-out and check-in between a Home-Base and a Partial-Base, with the
// result codes of each mode on the way.
// A package too large for one cabinet goes into a folder of volumes, read from its first volume.
TEST_F(TdocPackagesTest, aPackageOfSeveralVolumesIsReadFromItsFirst) {
    startTvx();
    fillLibrary();
    for (int i = 10; i < 16; ++i) saveDoc(docIdOf(i));
    packages().maxCabinetSize = 3000;
    ASSERT_EQ(packages().exportPackage(*packages().allDocsSet(), outDir()), 0);
    const std::string folder = outDir() + "trevix_mcab/";
    const std::vector<std::string> volumes = filesBelow(folder);
    ASSERT_GE(volumes.size(), 3u);  // info.txt, trevix.cab, trevix.vo2, ...
    EXPECT_EQ(volumes.front(), "info.txt");
    std::string names = "trevix.cab";
    for (size_t i = 2; i < volumes.size(); ++i) names += " + trevix.vo" + std::to_string(i);
    EXPECT_EQ(readBytes(folder + "info.txt"),
              "multiVolumeCab = " + names +
                  "\r\n\r\nUsage: Simply choose the first volume (cab). All other "
                  "volumes are found and processed automatically.");
    startSecondLibrary();
    ASSERT_EQ(packages().importPackage(folder + "trevix.cab", false), 0);
    for (int i = 10; i < 16; ++i) EXPECT_NE(library().rowOfId(docIdOf(i)), -1) << i;
    EXPECT_EQ(readBytes(vx->imgLeavesDir() + leaf), "leaf bytes");
}

TEST_F(TdocPackagesTest, packagesTravelBetweenHomeAndPartialBase) {
    startTvx();
    fillLibrary();
    EXPECT_EQ(packages().checkOutPackage(*setOf({docIdOf(1)}), outDir() + "missing"), 472);
    EXPECT_EQ(packages().checkOutPackage(*setOf({}), outDir()), 473);
    ASSERT_EQ(packages().checkOutPackage(*setOf({docIdOf(1)}), outDir()), 0);
    const std::string partial = outDir() + "goPartial.cab";
    EXPECT_EQ(
        runCommand("gcab -t '" + partial + "'"),
        "ffspec.dat\nhfcount0.dat\nLibFocs\\" + docIdOf(1) + ".fc\nimgLeaves\\" + leaf + "\nscript\\lib\\tool.py\n");
    {
        bool notCached = false;
        Tfocus* doc = library().getDocSilent(vx->libDocPath(docIdOf(1)), notCached);
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->checkedOut);
        if (notCached) library().releaseDoc(doc, false);
    }
    // A doc already checked out stays out of a second check-out.
    ASSERT_EQ(packages().checkOutPackage(*setOf({docIdOf(1), docIdOf(2)}), outDir()), 0);
    EXPECT_EQ(runCommand("gcab -t '" + outDir() + "goPartial2.cab'").find(docIdOf(1)), std::string::npos);
    // An export package is no check-in.
    ASSERT_EQ(packages().exportPackage(*setOf({docIdOf(2)}), outDir()), 0);
    EXPECT_EQ(packages().checkInPackage(outDir() + "trevix.cab", true), 496);

    // The Partial-Base takes the checked-out doc, changes it and moves everything out.
    startSecondLibrary();
    ASSERT_EQ(packages().moveInPackage(partial), 0);
    ASSERT_NE(library().rowOfId(docIdOf(1)), -1);
    saveDoc(docIdOf(3));  // made in the Partial-Base
    // The current history step protects the new doc; an embedded doc's step stays behind.
    ASSERT_TRUE(vx->history);
    vx->history->steps.push_back(std::make_unique<TtimeJump>(1, "Embedded"));
    vx->history->steps.back()->docFileName = docIdOf(3) + ".fc";
    vx->history->steps.back()->isEmbedded = 1;
    vx->history->steps.push_back(std::make_unique<TtimeJump>(2, "Edit"));
    vx->history->steps.back()->docFileName = docIdOf(3) + ".fc";
    vx->history->stepIndex = 1;
    const auto movedOut = docFiles();
    ASSERT_EQ(packages().moveOutPackage(outDir()), 0);
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Embedded");
    EXPECT_EQ(vx->history->stepIndex, 0);
    for (const auto& [name, bytes] : docFiles()) EXPECT_EQ(movedOut.count(name), 0u) << name;  // a new start doc only
    EXPECT_FALSE(fs::exists(vx->scriptDir()));
    const std::string home = outDir() + "goHome.cab";
    EXPECT_TRUE(isCabinetOfSet(home, 1));

    // Back at home: the doc comes back, and so does the new one.
    backHome();
    ASSERT_EQ(packages().checkInPackage(home, true), 0);
    EXPECT_NE(library().rowOfId(docIdOf(1)), -1);
    EXPECT_NE(library().rowOfId(docIdOf(3)), -1);

    // A package whose docs the library does not know needs the user's consent.
    stopAndDestroy();
    fs::rename(userDir(), otherUserDir());
    startTvx();
    saveDoc(docIdOf(7));
    fs::create_directories(outDir() + "strange");
    ASSERT_EQ(packages().moveOutPackage(outDir() + "strange"), 0);
    backHome();
    const std::string strange = outDir() + "strange/goHome.cab";
    EXPECT_EQ(packages().checkInPackage(strange, true), 623);
    EXPECT_EQ(library().rowOfId(docIdOf(7)), -1);
    EXPECT_EQ(packages().checkInPackage(strange, false), 0);
    EXPECT_NE(library().rowOfId(docIdOf(7)), -1);
}

// A check-out package imported with "Import" in a second library works as a move-in: moved in
// again after the doc was changed there, it leaves the changed doc alone and makes no second
// one. The move-out and the check-in at home then bring the change, also to a doc that the
// home's history names, under the doc's one row.
TEST_F(TdocPackagesTest, aCheckOutImportedAndMovedInAgainComesHomeWithItsChange) {
    startTvx();
    fillLibrary();
    const std::string id = docIdOf(2);
    ASSERT_EQ(packages().checkOutPackage(*setOf({id}), outDir()), 0);
    const std::string partial = outDir() + "goPartial.cab";

    startSecondLibrary();
    ASSERT_EQ(packages().importPackage(partial, false), 0);
    changeDoc(id);
    const std::string changed = readBytes(docFile(id));
    vx->integrationType = 1;
    const auto before = rows();
    ASSERT_EQ(packages().moveInPackage(partial), 0);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(readBytes(docFile(id)), changed);
    fs::create_directories(outDir() + "home");
    ASSERT_EQ(packages().moveOutPackage(outDir() + "home/"), 0);

    backHome();
    // The home's history names the doc, which was edited there before it was checked out.
    ASSERT_TRUE(vx->history);
    vx->history->steps.push_back(std::make_unique<TtimeJump>(1, "Edit"));
    vx->history->steps.back()->docFileName = id + ".fc";
    vx->history->stepIndex = 0;
    ASSERT_EQ(packages().checkInPackage(outDir() + "home/goHome.cab", true), 0);
    EXPECT_EQ(withoutRow(readBytes(docFile(id))), withoutRow(changed));
    int32_t titled = 0;
    for (const auto& [slot, row] : rows()) titled += row.find("|Doc " + id) != std::string::npos;
    EXPECT_EQ(titled, 1);
}

// A complete backup imported into the library that holds the same docs changes nothing: no doc
// is kept twice. A doc changed since the backup comes back as the backup has it, the changed
// one kept in "Replaced Docs".
TEST_F(TdocPackagesTest, aBackupRestoredOverTheSameDocsKeepsEachOnce) {
    startTvx();
    fillLibrary();
    ASSERT_EQ(packages().exportPackage(*packages().allDocsSet(), outDir()), 0);
    const std::string before = libraryState();
    ASSERT_EQ(packages().importPackage(outDir() + "trevix.cab", false), 0);
    EXPECT_EQ(libraryState(), before);

    const std::string backedUp = readBytes(docFile(docIdOf(2)));
    changeDoc(docIdOf(2));
    ASSERT_EQ(packages().importPackage(outDir() + "trevix.cab", false), 0);
    EXPECT_EQ(withoutRow(readBytes(docFile(docIdOf(2)))), withoutRow(backedUp));
    int32_t replaced = 0, kept = 0;
    for (const auto& [slot, row] : rows()) {
        replaced += row.find("|2000000002|") != std::string::npos;
        kept += row.find("|Doc ") != std::string::npos;
    }
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(kept, 3);
}

// "Selected Docs" are the docs marked "S" in the doc library, not the last search's results.
TEST_F(TdocPackagesTest, theSelectedDocsAreTheDocsMarkedSelected) {
    startTvx();
    fillLibrary();
    EXPECT_EQ(packages().docSet(1, nullptr)->count(), 0);
    bool notCached = false;
    Tfocus* doc = library().getDocSilent(vx->libDocPath(docIdOf(2)), notCached);
    ASSERT_NE(doc, nullptr);
    doc->isSelected = true;
    doc->save();
    if (notCached) library().releaseDoc(doc, false);
    const std::unique_ptr<TstringListD> set = packages().docSet(1, nullptr);
    ASSERT_EQ(set->count(), 1);
    EXPECT_EQ(set->get(0), docIdOf(2) + ".fc");
    ASSERT_EQ(packages().checkOutPackage(*set, outDir()), 0);
}

TEST_F(TdocPackagesTest, singleDocsAndRefusedPackagesGiveTheirCodes) {
    startTvx();
    fillLibrary();
    ASSERT_EQ(packages().exportPackage(*setOf({docIdOf(1), docIdOf(2)}), outDir()), 0);
    const std::string cab = outDir() + "trevix.cab";
    writeFile(outDir() + "text.cab", "no cabinet at all, but long enough for a header");
    // A package that needs a newer program.
    writeFile(root / "newer/ffspec.dat", "85");
    writeFile(root / "newer/LibFocs/x.fc", readBytes(docFile(docIdOf(2))));
    {
        TSTCabWriter w;
        ASSERT_TRUE(w.openCabinet(outDir() + "newer.cab"));
        w.addFile((root / "newer/ffspec.dat").string(), "ffspec.dat", false);
        w.addFile((root / "newer/LibFocs/x.fc").string(), "LibFocs\\" + docIdOf(8) + ".fc", false);
        w.closeCabinet(true);
    }

    startSecondLibrary();
    const std::string before = libraryState();
    struct Tcase {
        const char* what;
        std::function<int32_t()> call;
        int32_t code;
    };
    const std::vector<Tcase> cases = {
        {"missing package", [&] { return packages().importPackage(outDir() + "none.cab", false); }, 470},
        {"no cabinet", [&] { return packages().moveInPackage(outDir() + "text.cab"); }, 497},
        {"newer format", [&] { return packages().importPackage(outDir() + "newer.cab", false); }, 507},
        {"bad id", [&] { return packages().importDocFromPackage(cab, "short"); }, 471},
        {"unknown id", [&] { return packages().importDocFromPackage(cab, docIdOf(55)); }, 469},
    };
    for (const Tcase& c : cases) {
        EXPECT_EQ(c.call(), c.code) << c.what;
        EXPECT_EQ(libraryState(), before) << c.what;
    }
    ASSERT_EQ(packages().importDocFromPackage(cab, docIdOf(2)), 0);
    EXPECT_NE(library().rowOfId(docIdOf(2)), -1);
    EXPECT_EQ(library().rowOfId(docIdOf(1)), -1);
    EXPECT_TRUE(filesBelow(vx->tempBaseDir()).empty());
}

// Damaged and hostile packages end with the program's error and leave the library as it was;
// nothing is written beside the library either.
TEST_F(TdocPackagesTest, hostilePackagesLeaveTheLibraryAsItWas) {
    startTvx();
    fillLibrary();
    ASSERT_EQ(packages().exportPackage(*packages().allDocsSet(), outDir()), 0);
    const std::string good = readBytes(outDir() + "trevix.cab");
    const std::string doc = readBytes(docFile(docIdOf(2)));
    const std::string before = libraryState();

    TcabSpec longer;
    longer.files.push_back({"LibFocs\\" + docIdOf(2) + ".fc", 4, 0});
    longer.blocks.push_back(doc);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"parent step", cabinetOf({{"LibFocs\\" + docIdOf(2) + ".fc", doc}, {"..\\..\\x", "escape"}})},
        {"absolute", cabinetOf({{"LibFocs\\" + docIdOf(2) + ".fc", doc}, {"/tmp/x", "escape"}})},
        {"member larger than its entry", makeCabinet(longer)},
        {"bomb", cabinetBomb(6000)},
        {"folders sharing their blocks", cabinetOfSharedFolders(16, 200)},
        {"overlapping entries", cabinetOfOverlappingEntries(3, 2)},
        {"entries straddling a block boundary", cabinetOfStraddlingEntries(3)},
    };
    for (const auto& [what, bytes] : cases) {
        writeFile(outDir() + "bad.cab", bytes);
        const auto outside = filesBelow(root.string());
        const int32_t code = packages().importPackage(outDir() + "bad.cab", false);
        EXPECT_TRUE(code == -1 || code == 497) << what << " gave " << code;
        EXPECT_EQ(libraryState(), before) << what;
        EXPECT_EQ(filesBelow(root.string()), outside) << what;
        EXPECT_TRUE(filesBelow(vx->tempBaseDir()).empty()) << what;
    }
}

// A FIFO named like a package would block its reading for ever: it is no cabinet.
TEST_F(TdocPackagesTest, theHtmlExportWritesEachDocAsAPageUnderItsFileName) {
    startTvx();
    fillLibrary();
    const std::unique_ptr<TstringListD> all = packages().allDocsSet();
    TstringListD none;
    EXPECT_EQ(packages().exportDocFiles(*all, (root / "missing").string()), 472);
    EXPECT_EQ(packages().exportDocFiles(none, outDir()), 473);
    EXPECT_TRUE(filesBelow(outDir()).empty());
    EXPECT_EQ(packages().exportDocFiles(*all, outDir()), 0);
    EXPECT_EQ(static_cast<int32_t>(filesBelow(outDir()).size()), all->count());
    for (int32_t n : {1, 2}) {
        std::ifstream in(outDir() + docIdOf(n) + ".html", std::ios::binary);
        std::stringstream page;
        page << in.rdbuf();
        EXPECT_EQ(page.str().rfind("<!doctype html><html><head>", 0), 0u) << n;
        EXPECT_NE(page.str().find("</div></body></html>"), std::string::npos) << n;
    }
}

TEST_F(TdocPackagesTest, aFifoIsNoPackage) {
    startTvx();
    fillLibrary();
    const std::string fifo = outDir() + "fifo.cab";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string before = libraryState();
    const std::vector<std::pair<std::string, std::function<int32_t()>>> reads = {
        {"import", [&] { return packages().importPackage(fifo, false); }},
        {"move in", [&] { return packages().moveInPackage(fifo); }},
        {"check in", [&] { return packages().checkInPackage(fifo, false); }},
        {"one doc", [&] { return packages().importDocFromPackage(fifo, docIdOf(2)); }},
    };
    for (const auto& [what, read] : reads) {
        EXPECT_TRUE(runsWithinLimits({2, size_t(1) << 30, 5}, [&] { return read() == 497; })) << what;
        EXPECT_EQ(libraryState(), before) << what;
    }
}

// A package doc replaces a library doc; a library doc that holds something is kept under a new
// id in "Replaced Docs" with its image leaf renamed, and a package doc that holds nothing never
// replaces one.
TEST_F(TdocPackagesTest, replacedLibraryDocsAreKept) {
    startTvx();
    saveDoc(docIdOf(1), 1, leaf);
    {  // an empty doc: its access byte is 0
        writeAndRelease(adoptNewDoc(docIdOf(2)));
    }
    fs::create_directories(outDir());
    ASSERT_EQ(TdocPackages::docFileAccessByte(docFile(docIdOf(2))), 0);
    ASSERT_EQ(packages().exportPackage(*setOf({docIdOf(1), docIdOf(2)}), outDir()), 0);

    startSecondLibrary();
    saveDoc(docIdOf(1), 4, leaf);  // held docs of the same ids, unlike the package's
    saveDoc(docIdOf(2), 3);
    writeFile(vx->imgLeavesDir() + leaf, "own leaf");
    const std::string ownSecond = readBytes(docFile(docIdOf(2)));
    ASSERT_EQ(packages().importPackage(outDir() + "trevix.cab", false), 0);

    EXPECT_EQ(withoutRow(readBytes(docFile(docIdOf(1)))),
              withoutRow(readBytes(otherUserDir() + "LibFocs/" + docIdOf(1) + ".fc")));
    EXPECT_EQ(readBytes(docFile(docIdOf(2))), ownSecond);
    std::vector<std::string> replaced;
    for (const auto& [slot, row] : rows())
        if (row.find("|2000000002|") != std::string::npos) replaced.push_back(row.substr(0, 36));
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_NE(replaced[0], docIdOf(1));
    bool notCached = false;
    Tfocus* kept = library().getDocSilent(vx->libDocPath(replaced[0]), notCached);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->replacedDocId, docIdOf(1));
    if (notCached) library().releaseDoc(kept, false);
    const auto leaves = filesBelow(vx->imgLeavesDir());
    EXPECT_EQ(leaves.size(), 1u);  // the package brought none: its leaf file was missing
    EXPECT_NE(leaves[0], leaf);
    EXPECT_EQ(leaves[0].substr(36), leaf.substr(36));
    EXPECT_EQ(readBytes(vx->imgLeavesDir() + leaves[0]), "own leaf");
}

TEST_F(TdocPackagesTest, repairBringsUnreadableDocsBackFromABackup) {
    startTvx();
    fillLibrary();
    ASSERT_EQ(packages().exportPackage(*packages().allDocsSet(), outDir()), 0);
    const std::string good = readBytes(docFile(docIdOf(2)));
    writeFile(docFile(docIdOf(2)), good.substr(0, 20));
    bool notCached = false;
    EXPECT_EQ(library().getDocSilent(vx->libDocPath(docIdOf(2)), notCached), nullptr);
    const std::string unreadable = vx->nLinesDir() + "tempUnreadable.nl";
    ASSERT_TRUE(fs::exists(unreadable));

    EXPECT_EQ(packages().repairFromPackage(outDir() + "trevix.cab"), 621);
    EXPECT_EQ(readBytes(docFile(docIdOf(2))), good);
    EXPECT_FALSE(fs::exists(unreadable));
    const auto restored = TNLine::open(vx->nLinesDir() + "tempRestored.nl");
    ASSERT_EQ(restored->count(), 1);
    EXPECT_EQ(restored->linkAt(0)->targetId(), docIdOf(2));
    EXPECT_EQ(packages().repairFromPackage(outDir() + "trevix.cab"), 614);
}

TEST_F(TdocPackagesTest, docsOfAnotherUserPathAreTakenOver) {
    startTvx();
    fillLibrary();
    startSecondLibrary();
    EXPECT_EQ(packages().checkUserPath((root / "nowhere").string()), 608);
    EXPECT_EQ(packages().checkUserPath(userDir()), 610);
    EXPECT_EQ(packages().importDocFromUserPath(otherUserDir(), "bad"), 471);
    EXPECT_EQ(packages().importDocFromUserPath(otherUserDir(), docIdOf(44)), 469);
    ASSERT_EQ(packages().importDocFromUserPath(otherUserDir(), docIdOf(1)), 0);
    EXPECT_EQ(readBytes(vx->imgLeavesDir() + leaf), "leaf bytes");
    EXPECT_EQ(library().rowOfId(docIdOf(2)), -1);
    ASSERT_EQ(packages().importUserPath(otherUserDir()), 0);
    EXPECT_NE(library().rowOfId(docIdOf(2)), -1);
    EXPECT_EQ(readBytes(vx->scriptDir() + "lib/tool.py"), "print(1)");
    EXPECT_TRUE(fs::exists(otherUserDir() + "LibFocs/" + docIdOf(2) + ".fc"));  // copied, not moved
}

TEST(TdocPackageFolders, docsSpreadOverTheTwentyPackageFolders) {
    struct Tcase {
        int32_t index, count, folder;
    };
    for (const Tcase& c : {Tcase{0, 5, 1}, Tcase{15999, 40001, 1}, Tcase{16000, 40001, 2}, Tcase{32000, 40001, 3},
                           Tcase{40000, 40001, 3}, Tcase{19999, 400000, 1}, Tcase{20000, 400000, 2},
                           Tcase{399999, 400000, 20}, Tcase{999999, 1000000, 20}})
        EXPECT_EQ(TdocPackages::packageFolderOfDoc(c.index, c.count), c.folder) << c.index << " of " << c.count;
}

}  // namespace trevix::testing
