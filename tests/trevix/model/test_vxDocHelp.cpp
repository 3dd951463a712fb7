#include "libraryTestSupport.h"

#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxDocPackages.h"

#include <set>
#include <string>

namespace trevix::testing {

namespace {

namespace fs = std::filesystem;

const std::string helpId = Tvx::fixedHelpDocId;

}  // namespace

class TdocHelpTest : public TlibraryHome {
protected:
    TdocPackages& packages() { return library().packages(); }
    std::string helpPackage() const { return frame.progDir + "trevixHelp.cab"; }
    bool hasDoc(const std::string& id) { return vx->docFileExistsAt(vx->libDocPath(id)) && library().rowOfId(id) >= 0; }

    // A help doc; official ones carry the author mark "0".
    void saveHelpDoc(const std::string& id, bool official) {
        vx->hasRootAuthor = official;
        saveDoc(id, helpDomainId);
        vx->hasRootAuthor = false;
    }
    // The help of the program: the help doc and one more official help doc, packed by an author
    // of the official help and put beside the program.
    void writeHelpPackage() {
        saveHelpDoc(helpId, true);
        saveHelpDoc(docIdOf(7), true);
        vx->hasRootAuthor = true;
        TstringListD set;
        set.name = "isHelpDomain";
        set.add(helpId + ".fc");
        set.add(docIdOf(7) + ".fc");
        const std::string out = (root / "out").string() + "/";
        fs::create_directories(out);
        ASSERT_EQ(packages().exportPackage(set, out), 0);
        vx->hasRootAuthor = false;
        fs::rename(out + "trevix.cab", helpPackage());
    }
    // A new empty library starts; the old one moves aside.
    void startEmptyLibrary(const std::string& asideName) {
        stopAndDestroy();
        fs::rename(userDir(), root / asideName);
        startTvx();
    }
};

// An installed program brings the help into a library without it; a library with the help doc
// takes it again only when the installation marker asks for it, which the start then removes.
TEST_F(TdocHelpTest, theHelpPackageIsInstalledIntoTheHelpDomainAtStart) {
    startTvx();
    writeHelpPackage();

    startEmptyLibrary("notInstalled");  // a program outside its installed location brings none
    EXPECT_TRUE(vx->helpDocId().empty());

    frame.installed = true;
    startEmptyLibrary("first");
    EXPECT_EQ(vx->helpDocId(), helpId);
    EXPECT_TRUE(hasDoc(docIdOf(7)));
    EXPECT_EQ(library().index->domainFileNames(helpDomainId).size(), 2u);

    library().deleteDoc(vx->libDocPath(docIdOf(7)), false);
    restart();
    EXPECT_FALSE(hasDoc(docIdOf(7)));  // the help doc is there and no marker asks

    writeBytes(vx->installedMarkerPath(), "");
    restart();
    EXPECT_TRUE(hasDoc(docIdOf(7)));
    EXPECT_FALSE(fs::exists(vx->installedMarkerPath()));
}

TEST_F(TdocHelpTest, cleaningTheHelpDomainDeletesOnlyTheOfficialHelp) {
    startTvx();
    saveHelpDoc(helpId, true);
    saveHelpDoc(docIdOf(1), false);
    saveDoc(docIdOf(2), 5);
    std::vector<int32_t> refreshed;
    library().windows.refresh = [&] { refreshed.push_back(vx->resolveLinks ? 1 : 0); };

    EXPECT_TRUE(library().cleanHelpDomain(true));
    EXPECT_FALSE(hasDoc(helpId));
    EXPECT_TRUE(hasDoc(docIdOf(1)));
    EXPECT_TRUE(hasDoc(docIdOf(2)));
    EXPECT_EQ(refreshed, std::vector<int32_t>{0});  // links resolve again only afterwards
    EXPECT_TRUE(vx->resolveLinks);
    EXPECT_TRUE(library().cleanHelpDomain(false));  // no official help left
}

// A complete backup replaces the help: the official help docs of the library go, those of the
// help package come back, the user's own help stays. The library then holds the backup's docs,
// the program's help and the user's own help, each file with its index row and each row with
// its file, and nothing else.
TEST_F(TdocHelpTest, importingABackupBringsTheHelpOfTheProgramBack) {
    startTvx();
    writeHelpPackage();
    saveDoc(docIdOf(3));
    const std::string backup = (root / "backup").string() + "/";
    fs::create_directories(backup);
    std::vector<int32_t> totals;  // the progress dialog follows the package operation
    vx->libraryProgress = [&](int32_t total) { totals.push_back(total); };
    ASSERT_EQ(packages().exportPackage(*packages().allDocsSet(), backup), 0);
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(std::count(totals.begin(), totals.end(), totals.front()), std::ssize(totals));

    const auto heldIds = [&] {
        std::set<std::string> ids;
        for (const auto& [name, bytes] : docFiles()) ids.insert(name.substr(0, name.size() - 3));
        return ids;
    };
    const std::set<std::string> backedUp = heldIds();
    startEmptyLibrary("old");
    saveHelpDoc(docIdOf(8), true);  // an official help doc that the program no longer has
    saveHelpDoc(docIdOf(9), false);
    const std::set<std::string> held = heldIds();
    ASSERT_EQ(packages().importPackage(backup + "trevix.cab", false), 0);
    EXPECT_TRUE(hasDoc(docIdOf(3)));
    EXPECT_TRUE(hasDoc(helpId));
    EXPECT_TRUE(hasDoc(docIdOf(7)));
    EXPECT_FALSE(hasDoc(docIdOf(8)));
    EXPECT_TRUE(hasDoc(docIdOf(9)));
    std::set<std::string> expected = held;
    expected.erase(docIdOf(8));
    expected.insert(backedUp.begin(), backedUp.end());
    EXPECT_EQ(heldIds(), expected);
    std::set<std::string> rowIds;
    for (int32_t s = 0; s <= library().index->lastRow; ++s)
        if (!library().index->rowIsFree(s)) rowIds.insert(library().index->rowId(s));
    EXPECT_EQ(rowIds, expected);
}

}  // namespace trevix::testing
