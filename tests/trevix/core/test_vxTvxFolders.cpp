#include "coreTestSupport.h"

#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxPaths.h"
#include "trevix/core/vxTvx.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxColors.h"

namespace trevix::testing {

using TvxFolders = TcoreHome;

TEST_F(TvxFolders, UserPreferenceGetsItsDelimiterAndIsWrittenBack) {
    const std::string other = (root / "elsewhere/me").string();
    std::filesystem::create_directories(other);
    writeBytes(dataDir() + "Trevix3-users/prefUserPath.dat", other + "\r\n");
    Tvx& tvx = startTvx();
    EXPECT_EQ(tvx.userDir, other + "/");
    EXPECT_EQ(readBytes(dataDir() + "Trevix3-users/prefUserPath.dat"), other + "/\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(other + "/cfg"));
}

TEST_F(TvxFolders, DefaultUserFolderNeedsNoPreferenceFile) {
    Tvx& tvx = startTvx();
    const std::string pref = dataDir() + "Trevix3-users/prefUserPath.dat";
    tvx.setPrefUserPath(userDir());
    EXPECT_FALSE(std::filesystem::exists(pref));
    const std::string user2 = dataDir() + "Trevix3-users/user2/";
    std::filesystem::create_directories(user2);
    tvx.setPrefUserPath(user2);
    EXPECT_EQ(readBytes(pref), user2 + "\r\n");
    EXPECT_EQ(tvx.defaultUserPath(), user2);
}

TEST_F(TvxFolders, SearchSkipsUnusableUserFolders) {
    // user1 cannot hold files (it is a file itself); user2 holds an index of a newer doc format;
    // user3 is usable.
    writeBytes(dataDir() + "Trevix3-users/user1", "");
    const std::string user2 = dataDir() + "Trevix3-users/user2/";
    {
        std::filesystem::create_directories(user2 + "LibFocs");
        TfocRowsFile index(TvxFileOpen::createFile, user2 + "LibFocs/fcs.vx");
        index.openIndex(true);
        index.seekTo(520);
        index.writeInt32(85);
    }
    std::filesystem::create_directories(dataDir() + "Trevix3-users/user3");
    Tvx& tvx = startTvx();
    EXPECT_EQ(tvx.userDir, dataDir() + "Trevix3-users/user3/");
    EXPECT_EQ(tvx.userDirCode(user2), 507);
    EXPECT_EQ(tvx.userDirCode(tvx.userDir), 610);
    EXPECT_EQ(tvx.userDirCode(dataDir() + "none/"), 608);
    EXPECT_EQ(tvx.userDirCode(dataDir()), 609);
    int32_t major = 0;
    bool newer = false;
    EXPECT_EQ(tvx.probeUserDir(user2, major, newer), 0);
    EXPECT_EQ(major, 3);
    EXPECT_TRUE(newer);
}

TEST_F(TvxFolders, SharedDataBesideTheProgramIsFoundFirst) {
    const std::string beside = (root / "prog").string() + "/Trevix3-sData/";
    std::filesystem::create_directories(beside);
    Tvx& tvx = startTvx();
    EXPECT_EQ(tvx.sharedDir, beside);
    // The user folder goes beside the program too, where the shared data lies.
    EXPECT_EQ(tvx.userDir, (root / "prog").string() + "/Trevix3-users/user1/");
}

TEST_F(TvxFolders, ElementsImportCodes) {
    Tvx& tvx = startTvx();
    const std::string src = (root / "src").string() + "/";
    const std::string plain = (root / "plain").string() + "/";
    std::filesystem::create_directories(src + "colors");
    writeBytes(src + "colors/a.txt", "red");
    writeBytes(plain + "note.txt", "x");
    EXPECT_EQ(tvx.importSharedElements((root / "nothing").string(), tvx.elementsDir), 611);
    EXPECT_EQ(tvx.importSharedElements(src, plain), 612);
    EXPECT_EQ(tvx.importSharedElements(src, src), 610);
    EXPECT_EQ(tvx.importSharedElements(src, tvx.elementsDir), 0);
    EXPECT_EQ(readBytes(tvx.elementsDir + "colors/a.txt"), "red");
}

// A first start finds the palettes and textures that the build puts beside the program; the
// folder is filled only when it is made, so what the user deleted later stays deleted.
TEST_F(TvxFolders, FirstStartFillsTheColourAndTextureLibraries) {
    const std::filesystem::path built = std::filesystem::path(TREVIX_PROGRAM).parent_path() / "sharedElements";
    std::filesystem::copy(built, root / "prog/bin/sharedElements", std::filesystem::copy_options::recursive);
    Tvx& tvx = startTvx();

    const std::string standardFile = tvx.colorsDir() + "16 Standard Colors/colors.txt";
    TStringList standard;
    loadColorFile(standard, standardFile);
    EXPECT_EQ(standard.count(), 16);
    Tcolor32 red = 0;
    EXPECT_TRUE(colorOfName(standard, "Red", red));
    EXPECT_EQ(red & 0xFFFFFF, 0xFF0000u);

    ASSERT_NE(tvx.textureLib(), nullptr);
    EXPECT_GE(tvx.textureLib()->count(), 6);
    TvxTexLinks links;
    links.loadFromFile(tvx.newTexturesDir() + "textures.txt");
    ASSERT_EQ(links.count(), tvx.textureLib()->count());
    for (int32_t i = 0; i < links.count(); ++i) {
        TvxTexLink& link = *links.link(i);
        link.resolve();
        EXPECT_TRUE(link.hasPixels()) << link.name;
        link.releaseBitmap();
    }

    stopAndDestroy();
    std::filesystem::remove(standardFile);
    startTvx();
    EXPECT_FALSE(std::filesystem::exists(standardFile));
}

TEST_F(TvxFolders, LegacyInstallationsAndLibraryFolders) {
    Tvx& tvx = startTvx();
    const std::filesystem::path parent = root / "prog";
    EXPECT_EQ(tvx.legacySharedPath(), "");
    writeBytes(parent / "Trevix1/trevix.exe", "");
    EXPECT_EQ(tvx.legacySharedPath(), parent.string() + "/Trevix1/shared/");
    writeBytes(parent / "Trevix2/trevix.exe", "");
    EXPECT_EQ(tvx.legacySharedPath(), parent.string() + "/Trevix2/root/shared/");
    EXPECT_TRUE(Tvx::hasLibraryFolders(tvx.userDir, true));
    EXPECT_FALSE(Tvx::hasLibraryFolders(dataDir(), false));
    EXPECT_TRUE(Tvx::isUsersFolder(dataDir() + "trevix3-USERS/"));
}

TEST_F(TvxFolders, MissingFileWarningRepeatsUntilTheFileIsThere) {
    Tvx& tvx = startTvx();
    tvx.setMissingFile(0);
    tvx.warnMissingFiles();
    tvx.warnMissingFiles();
    ASSERT_EQ(frame.boxes.size(), 2u);
    EXPECT_EQ(frame.boxes[0].text, "Missing file: " + frame.progDir + "defMath.emf");
    EXPECT_EQ(frame.boxes[0].caption, "Information");
    writeBytes(frame.progDir + "defMath.emf", "");
    tvx.warnMissingFiles();
    EXPECT_FALSE(tvx.missingFiles.test(0));
    EXPECT_EQ(frame.boxes.size(), 2u);
}

TEST_F(TvxFolders, LibraryPathsOfARoot) {
    TvxPaths paths;
    paths.docRoot = (root / "lib").string() + "/";
    EXPECT_EQ(paths.libFocsFolder(0), paths.docRoot + "LibFocs/");
    EXPECT_EQ(paths.libFocsFolder(1), paths.docRoot + "LibFocs/");
    EXPECT_EQ(paths.libFocsFolder(12), paths.docRoot + "LibFocs12/");
    writeBytes(paths.libFocsFolder(1) + "a.fc", "");
    writeBytes(paths.libFocsFolder(20) + "b.fc", "");
    writeBytes(paths.embFocsFolder() + "c.fc", "");
    writeBytes(paths.nLinesFolder() + "d.nl", "");
    writeBytes(paths.imgLeavesFolder() + "e.gz", "");
    writeBytes(paths.scriptFolder() + "f.py", "");
    writeBytes(paths.docRoot + "iconLib/g.bmp", "");
    EXPECT_EQ(paths.countLibraryFiles(), 5);  // no library root: its bitmaps do not count
    paths.libRoot = paths.docRoot;
    EXPECT_EQ(paths.countLibraryFiles(), 6);
}

}  // namespace trevix::testing
