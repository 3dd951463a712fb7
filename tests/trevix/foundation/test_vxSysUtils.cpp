#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/windowMessages.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxSysUtils.h"

using namespace trevix;
using trevix::testing::TempFolder;

namespace {

// Restores the module to the running system after a test changed it.
struct SysUtilsReset {
    ~SysUtilsReset() { initSysUtils(); }
};

}  // namespace

TEST(SysUtils, VersionCodeTable) {
    struct Case {
        int32_t platform;
        uint32_t major, minor;
        uint8_t code;
    } cases[] = {
        {0, 3, 10, 0},  {1, 4, 0, 1},   {1, 4, 10, 2}, {1, 4, 89, 2}, {1, 4, 90, 3},   {2, 3, 51, 4},  {2, 4, 0, 5},
        {2, 5, 0, 6},   {2, 5, 1, 7},   {2, 5, 2, 8},  {2, 6, 0, 9},  {2, 6, 1, 10},   {2, 6, 3, 11},  {2, 6, 4, 13},
        {2, 10, 0, 12}, {2, 11, 0, 13}, {2, 7, 0, 13}, {2, 2, 0, 13}, {-1, 10, 0, 13}, {3, 10, 0, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionCodeOf(c.platform, c.major, c.minor), c.code)
            << c.platform << " " << c.major << "." << c.minor;
    EXPECT_EQ(windowsVersionCode(), 12);
}

TEST(SysUtils, OptionalFunctionsFollowTheVersionCode) {
    SysUtilsReset reset;
    initSysUtilsFor(0);
    EXPECT_EQ(osVersion(), 0);
    EXPECT_FALSE(sysFunctions().isUrl);
    EXPECT_FALSE(sysFunctions().folderPath);

    initSysUtilsFor(5);  // URL and power functions, the folder query, not the extended memory status
    EXPECT_TRUE(sysFunctions().combineUrl && sysFunctions().fileUrlFromPath && sysFunctions().isUrl);
    EXPECT_TRUE(sysFunctions().setExecutionState && sysFunctions().folderPath);
    EXPECT_FALSE(sysFunctions().memoryStatusEx);

    EXPECT_TRUE(sysFunctions().processId);
    EXPECT_FALSE(sysFunctions().allowSetForegroundWindow);

    initSysUtilsFor(13);  // an unknown newer system passes every threshold
    EXPECT_TRUE(sysFunctions().memoryStatusEx && sysFunctions().folderPath && sysFunctions().combineUrl);
    EXPECT_TRUE(sysFunctions().allowSetForegroundWindow(uint32_t(getpid())));
    EXPECT_FALSE(sysFunctions().allowSetForegroundWindow(0));

    doneSysUtils();
    EXPECT_FALSE(sysFunctions().combineUrl);
    EXPECT_EQ(specialFolder(platform::folderDocuments, false), "");
}

TEST(SysUtils, Memory) {
    SysUtilsReset reset;
    EXPECT_GT(totalPhysMB(), 0);
    EXPECT_GT(availablePhysMB(), 0);
    EXPECT_LE(availablePhysMB(), totalPhysMB());
    EXPECT_GT(memoryMB(2), 0);
    EXPECT_EQ(memoryMB(5), 0);
    EXPECT_EQ(memoryMB(-1), 0);
    EXPECT_TRUE(memoryIsAmple());

    // Without the extended status the figures are 32-bit ones: at most 4095 MB.
    initSysUtilsFor(5);
    EXPECT_LE(memoryMB(2), 4095);
    EXPECT_LE(totalPhysMB(), 4095);
}

TEST(SysUtils, Folders) {
    SysUtilsReset reset;
    namespace fs = std::filesystem;
    TempFolder t;
    const fs::path home = t / "home";
    fs::create_directories(home / "Docs Here");
    t.write("home/.config/user-dirs.dirs",
            "# written by a test\nXDG_DOCUMENTS_DIR=\"$HOME/Docs Here\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(documentsFolder(), home.string() + "/Docs Here/");
    // A known folder that does not exist is no answer unless asked to create it.
    EXPECT_EQ(desktopFolder(), "");
    EXPECT_EQ(specialFolder(platform::folderDesktop, true), home.string() + "/Desk/");
    EXPECT_TRUE(fs::is_directory(home / "Desk"));
    EXPECT_EQ(desktopFolder(), home.string() + "/Desk/");
    EXPECT_EQ(specialFolder(12345, true), "");
    EXPECT_EQ(programFilesFolder(), "/usr/local/");

    // Any answer but success gives nothing, also one that is no failure.
    auto saved = sysFunctions().folderPath;
    sysFunctions().folderPath = [](int32_t, bool, std::string& path) {
        path = "/tmp";
        return int32_t(1);
    };
    EXPECT_EQ(documentsFolder(), "");
    sysFunctions().folderPath = saved;

    // The temp folder: $TMPDIR, else the user's own under the cache folder (two users or two
    // copies with their own homes never share one), /tmp only without a home.
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    const std::string savedCache = oldCache ? oldCache : "";
    setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(tempFolder(), "/var/tmp/");
    unsetenv("TMPDIR");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(tempFolder(), home.string() + "/.cache/tmp/");
    EXPECT_TRUE(fs::is_directory(home / ".cache/tmp"));
    const std::string cache = t / "cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    EXPECT_EQ(tempFolder(), cache + "/tmp/");
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "", 1);
    EXPECT_EQ(tempFolder(), "/tmp/");
    setenv("HOME", savedHome.c_str(), 1);
    if (oldTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
    if (oldCache) setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
}

TEST(SysUtils, ExecutionStateReachesTheSystemWhenFound) {
    SysUtilsReset reset;
    static std::vector<uint32_t> seen;
    seen.clear();
    sysFunctions().setExecutionState = [](uint32_t flags) {
        seen.push_back(flags);
        return uint32_t(0);
    };
    requestExecutionState(0x80000001u);
    sysFunctions().setExecutionState = nullptr;
    requestExecutionState(2);
    EXPECT_EQ(seen, std::vector<uint32_t>{0x80000001u});
}

namespace {

std::vector<std::string> passedOn;

int32_t windowProcedure(platform::WindowHandle, uint32_t message, int32_t, int32_t) {
    passedOn.push_back(std::to_string(message));
    return -7;
}

}  // namespace

TEST(SysUtils, WindowHookRoutesPowerAndClipboardMessages) {
    int windowObject = 0;
    const void* window = &windowObject;
    platform::setWindowProcedure(window, &windowProcedure);
    passedOn.clear();
    std::vector<std::string> handled;

    setWindowMessageHandler(window, powerHandlerSlot, [&](int32_t msg, int32_t w, int32_t l) {
        handled.push_back("power " + std::to_string(msg) + " " + std::to_string(w) + " " + std::to_string(l));
        return 1;
    });
    EXPECT_EQ(platform::sendWindowMessage(window, wmPowerBroadcast, 4, 5), 1);
    // No clipboard handler yet: those messages and all others reach the window's own procedure.
    EXPECT_EQ(platform::sendWindowMessage(window, wmRenderFormat, 13, 0), -7);
    EXPECT_EQ(platform::sendWindowMessage(window, 15, 0, 0), -7);

    setWindowMessageHandler(window, clipboardHandlerSlot, [&](int32_t msg, int32_t w, int32_t) {
        handled.push_back("render " + std::to_string(msg) + " " + std::to_string(w));
        return 0;
    });
    EXPECT_EQ(platform::sendWindowMessage(window, wmRenderFormat, 13, 0), 0);
    EXPECT_EQ(platform::sendWindowMessage(window, wmRenderAllFormats, 0, 0), 0);

    // Removing one handler keeps the hook for the other.
    setWindowMessageHandler(window, clipboardHandlerSlot, nullptr);
    EXPECT_NE(platform::windowProcedure(window), &windowProcedure);
    EXPECT_EQ(platform::sendWindowMessage(window, wmRenderAllFormats, 0, 0), -7);
    EXPECT_EQ(platform::sendWindowMessage(window, wmPowerBroadcast, 7, 0), 1);

    // Removing the last one puts the window's procedure back.
    setWindowMessageHandler(window, powerHandlerSlot, nullptr);
    EXPECT_EQ(platform::windowProcedure(window), &windowProcedure);
    EXPECT_EQ(platform::sendWindowMessage(window, wmPowerBroadcast, 8, 0), -7);

    EXPECT_EQ(handled, (std::vector<std::string>{"power 536 4 5", "render 773 13", "render 774 0", "power 536 7 0"}));
    EXPECT_EQ(passedOn, (std::vector<std::string>{"773", "15", "774", "536"}));
    platform::setWindowProcedure(window, nullptr);

    const TmessageRecord r = makeMessageRecord(536, 4, -1);
    EXPECT_EQ(r.msg, 536);
    EXPECT_EQ(r.lParam, -1);
    EXPECT_EQ(r.result, 0);
}
