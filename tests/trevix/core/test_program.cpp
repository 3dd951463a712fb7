// Runs the program itself, offscreen, in a temporary home, and checks what it leaves behind.
#include "coreTestSupport.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace trevix::testing {

namespace {

const std::string endKey = int32Bytes(0x7FFFFFF8);
// The program's document library writes the pending check of its index and the picker's
// placement after the integration type; its converters write the HTML writer's defaults (page
// settings, link colours and hover colours, option byte) after the colours.
const std::string htmlWriterRecords = stringRecord(0x7FFFFFED, "") +
    cfgRecord(0x7FFFFFDB, int32Bytes(static_cast<int32_t>(0xFF000000))) +
    cfgRecord(0x7FFFFFDA, int32Bytes(static_cast<int32_t>(0xFF0000FF))) +
    cfgRecord(0x7FFFFFD9, int32Bytes(static_cast<int32_t>(0xFFFFFFFF))) +
    cfgRecord(0x7FFFFFD8, int32Bytes(static_cast<int32_t>(0xFF0000FF))) +
    cfgRecord(0x7FFFFFD7, int32Bytes(static_cast<int32_t>(0xFF000000))) +
    cfgRecord(0x7FFFFFD6, int32Bytes(static_cast<int32_t>(0xFFFFFF00))) + cfgRecord(0x7FFFFFD0, "\x08");
const std::string freshStore = int32Bytes(2) + int32Bytes(0x7FFFFFF7) + int32Bytes(1) + std::string(1, '\0') +
    cfgRecord(0x7FFFFFF6, std::string(1, '\0')) + cfgRecord(0x7FFFFFA3, std::string(18, '\0')) +
    defaultSectionRecords() + htmlWriterRecords + endKey;

class TprogramRun : public TcoreHome {
protected:
    std::string msgLog() const { return (root / "boxes.txt").string(); }

    // The program, or with viaRunScript the way scripts/run starts what the build made; a quitMs of 0
    // leaves the message loop running until the program is asked to close.
    pid_t spawn(int quitMs, bool viaRunScript = false) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("QT_QPA_PLATFORM=offscreen");
        if (quitMs > 0) env.push_back("TREVIX_TEST_QUIT_MS=" + std::to_string(quitMs));
        env.push_back("TREVIX_TEST_MSGLOG=" + msgLog());
        env.push_back("TREVIX_RUN_NO_BUILD=1");
        env.push_back(std::string("TREVIX_BUILD_DIR=") + TREVIX_BUILD_DIR);
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        const std::string runScript = std::string(TREVIX_SOURCE_DIR) + "/scripts/run";
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (viaRunScript) {
                char* argv[] = {const_cast<char*>("bash"), const_cast<char*>(runScript.c_str()), nullptr};
                ::execve("/bin/bash", argv, envp.data());
            } else {
                char* argv[] = {const_cast<char*>(TREVIX_PROGRAM), nullptr};
                ::execve(TREVIX_PROGRAM, argv, envp.data());
            }
            ::_exit(127);
        }
        return pid;
    }

    // Waits until the started program has made its main window and started the system object,
    // which writes the log's first line.
    bool waitForStart(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (readBytes(userDir() + "log.dat").find(powerOffLogLine) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The exit code, or -1 when the program did not end in time (it is killed then).
    int wait(pid_t pid, int timeoutMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }

    int run(int quitMs) { return wait(spawn(quitMs), 30000); }
};

}  // namespace

TEST_F(TprogramRun, NormalRunWritesSettingsPresetAndLog) {
    ASSERT_EQ(run(200), 0);
    EXPECT_EQ(readBytes(userDir() + "cfg/cfg.vx"), freshStore);
    EXPECT_EQ(readBytes(sharedDir() + "preset/cfg.vx"), freshStore);
    EXPECT_EQ(readBytes(userDir() + "log.dat"), powerOffLogLine + "EndLog:\r\n");
    EXPECT_FALSE(std::filesystem::exists(msgLog()));
}

TEST_F(TprogramRun, RunScriptStartsTheBuiltProgramWhichClosesCleanlyWhenAsked) {
    for (int sig : {SIGTERM, SIGINT}) {
        std::filesystem::remove_all(root / "data");
        const pid_t pid = spawn(0, true);
        ASSERT_TRUE(waitForStart(std::chrono::seconds(30))) << "the program did not come up";
        ::kill(pid, sig);
        EXPECT_EQ(wait(pid, 30000), 0) << "signal " << sig;
        EXPECT_EQ(readBytes(userDir() + "log.dat"), powerOffLogLine + "EndLog:\r\n");
        EXPECT_EQ(readBytes(userDir() + "cfg/cfg.vx"), freshStore);
        EXPECT_FALSE(std::filesystem::exists(msgLog()));
    }
}

TEST_F(TprogramRun, SecondInstanceEndsAtOnceAndShowsNothing) {
    const pid_t first = spawn(20000);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(userDir() + "log.dat") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(userDir() + "log.dat"));
    // The first instance may still be writing its settings store: wait until it holds still.
    std::string storeWhileRunning = readBytes(userDir() + "cfg/cfg.vx");
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string again = readBytes(userDir() + "cfg/cfg.vx");
        if ((again == storeWhileRunning && !again.empty()) || std::chrono::steady_clock::now() >= until) break;
        storeWhileRunning = again;
    }
    EXPECT_EQ(wait(spawn(20000), 5000), 0);
    EXPECT_EQ(readBytes(userDir() + "cfg/cfg.vx"), storeWhileRunning);
    EXPECT_FALSE(std::filesystem::exists(msgLog()));
    int status = 0;
    EXPECT_EQ(::waitpid(first, &status, WNOHANG), 0) << "the first instance is still running";
    ::kill(first, SIGKILL);
    ::waitpid(first, &status, 0);
}

TEST_F(TprogramRun, UnwritableLogOrUserFolderGivesTheMessageAndRewritesNoSettings) {
    const std::string stored = int32Bytes(2) + int32Bytes(0x7FFFFFF7) + int32Bytes(1) + "\x01" + endKey;
    const std::string message =
        "Trevix|Write-Protection in Trevix location.\r\nMaybe protected by other user account.\n";
    for (bool logBlocked : {true, false}) {
        std::filesystem::remove_all(root / "data");
        std::filesystem::remove(msgLog());
        if (logBlocked) {
            writeBytes(userDir() + "cfg/cfg.vx", stored);
            std::filesystem::create_directories(userDir() + "log.dat");
        } else {
            writeBytes(dataDir() + "Trevix3-users", "a file where the user folders belong");
        }
        ASSERT_EQ(run(200), 0);
        EXPECT_EQ(readBytes(msgLog()), message) << "log blocked " << logBlocked;
        if (logBlocked) {
            EXPECT_EQ(readBytes(userDir() + "cfg/cfg.vx"), stored);
        }
        EXPECT_FALSE(std::filesystem::exists(sharedDir() + "preset/cfg.vx"));
    }
}

TEST_F(TprogramRun, DamagedSettingsAreReplacedByDefaults) {
    writeBytes(userDir() + "cfg/cfg.vx", int32Bytes(2) + int32Bytes(0x7FFFFFF7) + int32Bytes(900));
    writeBytes(userDir() + "NLines/keep.nl", "::sub:x\r\n");
    ASSERT_EQ(run(200), 0);
    EXPECT_EQ(readBytes(userDir() + "cfg/cfg.vx"), freshStore);
    EXPECT_EQ(readBytes(userDir() + "NLines/keep.nl"), "::sub:x\r\n");
}

}  // namespace trevix::testing
