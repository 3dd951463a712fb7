// The cancel window's thread without an X server, and what the system object is told.
#include <atomic>
#include <chrono>
#include <thread>

#include "scriptingTestSupport.h"
#include "trevix/core/coreTestSupport.h"
#include "trevix/scripting/types/vxCaDlg.h"

namespace trevix::testing {
namespace {

std::atomic<int> cancels{0};
void countCancel() { ++cancels; }

TcaDlgCfg cfgWith(int32_t delayMs) {
    TcaDlgCfg cfg;
    cfg.left = 10;
    cfg.top = 10;
    cfg.width = 300;
    cfg.height = 40;
    cfg.topMost = true;
    cfg.onCancel = countCancel;
    cfg.delayMs = delayMs;
    cfg.caption = "Trevix: Cancel Kest Run";
    return cfg;
}

TEST(CancelWindow, StartsOnlyWithAnActionAndASize) {
    TcaDlgCfg noAction = cfgWith(60000);
    noAction.onCancel = nullptr;
    TcaDlgCfg noWidth = cfgWith(60000);
    noWidth.width = 0;
    TcaDlgCfg noHeight = cfgWith(60000);
    noHeight.height = -1;
    for (const TcaDlgCfg& cfg : {noAction, noWidth, noHeight}) {
        startCancelWindow(cfg);
        EXPECT_EQ(activeCancelWindow(), nullptr);
        stopCancelWindow();
    }
    startCancelWindow(cfgWith(60000));
    TcaDlgThread* first = activeCancelWindow();
    ASSERT_NE(first, nullptr);
    startCancelWindow(cfgWith(0));  // a second start while one is active is ignored
    EXPECT_EQ(activeCancelWindow(), first);
    EXPECT_EQ(first->className().rfind("TcaDlgThread_wnd_", 0), 0u);
    // A call shorter than the delay: the thread ends at the stop, no window was made.
    stopCancelWindow();
    EXPECT_EQ(activeCancelWindow(), nullptr);
}

// A system object with a log in a temporary user folder.
class SystemObject : public ::testing::Test {
protected:
    fs::path root;
    TtestFrame frame;

    void SetUp() override {
        char pattern[] = "/tmp/trevix-cadlg-XXXXXX";
        root = ::mkdtemp(pattern);
        vx = new Tvx(frame);
        vx->userDir = root.string() + "/";
        vx->startLog();
        pyModuleFinalize();
        pyModuleInitialize();
    }
    void TearDown() override {
        pyModuleFinalize();
        pyModuleInitialize();
        delete vx;
        vx = nullptr;
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string logText() {
        vx->doneLog();
        return readBytes(root / "log.dat");
    }
};

TEST_F(SystemObject, WithoutADisplayTheThreadEndsWithOneLogLine) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    ::setenv("DISPLAY", "", 1);
    startCancelWindow(cfgWith(0));
    TcaDlgThread* thread = activeCancelWindow();
    ASSERT_NE(thread, nullptr);
    for (int i = 0; i < 500 && !thread->ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(thread->ended());
    EXPECT_FALSE(thread->windowShown());
    stopCancelWindow();
    if (display)
        ::setenv("DISPLAY", saved.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    const std::string log = logText();
    const std::string line = "TcaDlgThread: no X display: the cancel window is not shown";
    const size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos);
    EXPECT_EQ(cancels.load(), 0);
}

TEST_F(SystemObject, TheEngineTakesItsFoldersFromTheSystemObjectAndTellsWhyItIsInactive) {
    TpiEngine* engine = nullptr;
    ASSERT_TRUE(pyGetEngine(engine));
    EXPECT_EQ(engine->libraryFolder, vx->pythonRootDir());
    EXPECT_EQ(engine->stdDir, vx->pythonStdDir());
    EXPECT_EQ(engine->specialDir, vx->pythonSpecialDir());
    EXPECT_EQ(engine->pyScriptDir, vx->pyScriptDir());
    EXPECT_EQ(engine->outputDir, vx->outputDir());
    // The system object's stop frees the engine: the next one starts from the folders again.
    engine->stdDir = "elsewhere/";
    frame.TvxAppFrame::pythonShutdown();
    ASSERT_TRUE(pyGetEngine(engine));
    EXPECT_EQ(engine->stdDir, vx->pythonStdDir());

    showRunnerInactive();
    EXPECT_TRUE(frame.boxes.empty());  // Python is available: nothing to tell
    engine->libraryFolder = root.string() + "/nowhere/";
    EXPECT_EQ(pyEngineInit(*engine), -2);
    showRunnerInactive();
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].caption, "Information");
    EXPECT_EQ(frame.boxes[0].text, "Scriptrunner inactive.\r\n" + root.string() + "/nowhere/" + pyLibraryName + " missing");
}

}  // namespace
}  // namespace trevix::testing
