#include "coreTestSupport.h"

#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSimple.h"

#include <algorithm>

namespace trevix::testing {

namespace {
const std::string endKey = int32Bytes(0x7FFFFFF8);
const std::string version2 = int32Bytes(2);
const std::string integrationRecord = int32Bytes(0x7FFFFFF7) + int32Bytes(1) + std::string(1, '\0');
const std::string writeProtection = "Write-Protection in Trevix location.\r\nMaybe protected by other user account.";
}  // namespace

class TvxLifeCycle : public TcoreHome {
protected:
    // The start fails: one box with the write-protection text, and the program halts.
    void expectStartStoppedByWriteProtection() {
        vx = new Tvx(frame);
        vx->starting = true;
        EXPECT_FALSE(vx->start());
        ASSERT_EQ(frame.boxes.size(), 1u);
        EXPECT_EQ(frame.boxes[0].text, writeProtection);
        EXPECT_EQ(frame.events.back(), "halt 0");
    }
};

TEST_F(TvxLifeCycle, NormalExitRewritesSettingsCopiesThemToPresetAndEndsTheLog) {
    // A stale record in the store must not survive the rewrite.
    writeBytes(userDir() + "cfg/cfg.vx", version2 + int32Bytes(0x7FFFFFF6) + int32Bytes(1) + "\x01" + endKey);
    Tvx& tvx = startTvx();
    EXPECT_EQ(tvx.userDir, userDir());
    EXPECT_EQ(tvx.sharedDir, sharedDir());
    EXPECT_TRUE(std::filesystem::is_directory(userDir() + "LibFocs20"));
    EXPECT_TRUE(std::filesystem::is_directory(userDir() + "script/pyScript/Lib"));
    EXPECT_TRUE(std::filesystem::is_directory(sharedDir() + "sharedElements/textureLib"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "tmp/Trevix3/tempBase"));
    EXPECT_TRUE(hasDcReleaseHook());  // the direct text path hears of released device contexts
    stopAndDestroy();
    EXPECT_FALSE(hasDcReleaseHook());

    const std::string expected = version2 + integrationRecord + defaultSectionRecords() + endKey;
    EXPECT_EQ(readBytes(userDir() + "cfg/cfg.vx"), expected);
    EXPECT_EQ(readBytes(sharedDir() + "preset/cfg.vx"), expected);
    EXPECT_EQ(readBytes(userDir() + "log.dat"), powerOffLogLine + "EndLog:\r\n");
    EXPECT_TRUE(frame.boxes.empty());
}

TEST_F(TvxLifeCycle, IntegrationTypeAndRootAuthorMarkerAreRead) {
    writeBytes(userDir() + "cfg/cfg.vx", version2 + int32Bytes(0x7FFFFFF7) + int32Bytes(1) + "\x01" + endKey);
    writeBytes(userDir() + "cfg/hasRootAuthor", "");
    Tvx& tvx = startTvx();
    EXPECT_EQ(tvx.integrationType, 1);
    EXPECT_TRUE(tvx.hasRootAuthor);
}

TEST_F(TvxLifeCycle, InstallationMarkerIsDeletedAtStart) {
    writeBytes(sharedDir() + "preset/installed.dat", "");
    startTvx();
    EXPECT_FALSE(std::filesystem::exists(sharedDir() + "preset/installed.dat"));
}

TEST_F(TvxLifeCycle, AFailingStopStepStillFinishesAndCopiesTheStore) {
    startTvx();
    frame.throwInPython = true;
    frame.throwInClose = true;  // swallowed
    EXPECT_THROW(vx->stop(), std::runtime_error);
    EXPECT_TRUE(vx->stopping);
    const std::string expected = version2 + integrationRecord + defaultSectionRecords() + endKey;
    EXPECT_EQ(readBytes(userDir() + "cfg/cfg.vx"), expected);
    EXPECT_EQ(readBytes(sharedDir() + "preset/cfg.vx"), expected);
}

// The stop frees the script interpreter through the hook its subsystem installs, once.
TEST_F(TvxLifeCycle, StopReleasesTheInterpreter) {
    int released = 0;
    const auto installed = TvxAppFrame::pythonRelease;
    TvxAppFrame::pythonRelease = [&] { ++released; };
    startTvx();
    EXPECT_EQ(released, 0);
    vx->stop();
    TvxAppFrame::pythonRelease = installed;
    EXPECT_EQ(released, 1);
}

TEST_F(TvxLifeCycle, UnwritableLogStopsTheStartWithoutTouchingTheSettings) {
    const std::string stored = version2 + int32Bytes(0x7FFFFFF7) + int32Bytes(1) + "\x01" + endKey;
    writeBytes(userDir() + "cfg/cfg.vx", stored);
    std::filesystem::create_directories(userDir() + "log.dat");  // a folder where the log should be
    expectStartStoppedByWriteProtection();
    EXPECT_EQ(readBytes(userDir() + "cfg/cfg.vx"), stored);
    EXPECT_FALSE(std::filesystem::exists(sharedDir() + "preset/cfg.vx"));
}

TEST_F(TvxLifeCycle, NoUserFolderStopsTheStart) {
    writeBytes(dataDir() + "Trevix3-users", "not a folder");
    expectStartStoppedByWriteProtection();
}

TEST_F(TvxLifeCycle, ProgramEntryRunsTheStepsInOrder) {
    for (bool minimised : {false, true}) {
        frame.events.clear();
        frame.minimised = minimised;
        EXPECT_EQ(programMain(frame), 0);
        // The windows released at the end are freed after the system object is gone.
        std::vector<std::string> expected = {"configure",  "splash",         "charNames",  "title Trevix",
                                             "mainWindow", "hints 800 5000", "freeSplash", "loop running",
                                             "free released windows"};
        if (minimised)
            expected = {"configure",      "charNames",     "title Trevix", "mainWindow",
                        "hints 800 5000", "minimise main", "loop running", "free released windows"};
        EXPECT_EQ(frame.events, expected) << "minimised " << minimised;
        EXPECT_EQ(vx, nullptr);
        EXPECT_EQ(readBytes(userDir() + "log.dat"), powerOffLogLine + "EndLog:\r\n");
    }
}

TEST_F(TvxLifeCycle, AFailedStartEndsTheProcessAndStillFreesTheSplash) {
    std::filesystem::create_directories(userDir() + "log.dat");
    EXPECT_THROW(programMain(frame), THalt);
    // The second halt comes from appInit after start gave false; the splash guard runs while the
    // halt unwinds (in the program the process is gone by then), and the end that follows frees
    // the windows it released.
    ASSERT_GE(frame.events.size(), 2u);
    EXPECT_EQ(frame.events[frame.events.size() - 2], "freeSplash");
    EXPECT_EQ(frame.events.back(), "free released windows");
    EXPECT_EQ(std::count(frame.events.begin(), frame.events.end(), "halt 0"), 2);
}

TEST(UpdateLock, CountsDepthAndNeverGoesNegative) {
    resetUpdateLock();
    unlockUpdates();
    EXPECT_EQ(updateLockDepth(), 0);
    lockUpdates();
    lockUpdates();
    EXPECT_EQ(updateLockDepth(), 2);
    unlockUpdates();
    EXPECT_EQ(updateLockDepth(), 1);
    resetUpdateLock();
    EXPECT_EQ(updateLockDepth(), 0);
}

TEST(DocOpenResult, PacksCodeAndSuccessByte) {
    EXPECT_EQ(docOpenResult(0), 1);
    EXPECT_EQ(docOpenResult(1), 257);
    EXPECT_EQ(docOpenResult(2), 512);
    EXPECT_EQ(docOpenResult(7), 7 * 256);
}

}  // namespace trevix::testing
