// The standalone window: without an X display opening raises; on an X server (the xvfb run of
// this program) it opens, draws, and a close request from the window manager ends the loop.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "../../mesaFolder.h"
#include "vorx/api/view/xSentEvents.h"
#include "vorx/api/view/qorOffscreenWindow.h"
#include "vorx/api/view/qorWindow.h"

using namespace vorx;

namespace {

class StandaloneWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!vorxtest::searchMesaOnly(&mesa)) GTEST_SKIP() << "no GL ES library";
        qorApplication().terminated = false;
    }
    void TearDown() override { setGlesSearchFolder(-1, "", 0); }
    std::string mesa;
};

TEST_F(StandaloneWindow, WithoutAnXDisplayOpeningRaisesAndNothingElseChanges) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) GTEST_SKIP() << "an X display is there";
    TqorWindow window;
    EXPECT_THROW(window.OpenWithRetries(), std::exception);
    EXPECT_TRUE(window.closed());
    EXPECT_EQ(qorApplication().openWindowsCount(), 0);
    // The offscreen window needs no display.
    TOffscreenWindow offscreen;
    offscreen.OpenForExport(8, 8);
    EXPECT_FALSE(offscreen.closed());
}

TEST_F(StandaloneWindow, OpensDrawsAndAWindowManagerCloseEndsTheLoop) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (the xvfb run)";
    TqorWindow window;
    window.setWidth(200);
    window.setHeight(150);
    window.setLeft(10);
    window.setTop(10);
    window.setAntiAliasing(3);
    window.OpenWithRetries();
    ASSERT_FALSE(window.closed());
    EXPECT_NE(window.nativeHandle(), 0u);
    EXPECT_EQ(std::make_pair(window.width(), window.height()), std::make_pair(200, 150));
    window.setWidth(300);  // only logged while open; the next open takes it
    EXPECT_EQ(window.width(), 300);
    for (uint8_t kind : {1, 4, 5, 6, 7, 0, 9}) {
        window.container()->SetInternalCursor(kind);
        EXPECT_EQ(window.cursor, kind);
    }

    int32_t frames = 0;
    std::array<uint8_t, 4> drawn{};
    window.container()->onRender = [&](TUIContainer*) {
        gles().glClearColor(0, 1, 0, 1);
        gles().glClear(GL_COLOR_BUFFER_BIT);
        gles().glReadPixels(100, 75, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
        if (++frames == 3) vorxtest::sendCloseRequest(window.nativeHandle());
    };
    qorApplication().Run();  // returns once the close request closed the last window
    EXPECT_TRUE(window.closed());
    EXPECT_GE(frames, 3);
    EXPECT_EQ(drawn, (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_TRUE(qorApplication().terminated);
}

TEST_F(StandaloneWindow, TakesItsDefaultPlaceAndTurnsPointerEventsUpsideDown) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (the xvfb run)";
    {
        TqorWindow window;  // the xvfb screen is 1280 x 1024
        window.OpenWithRetries();
        ASSERT_FALSE(window.closed());
        EXPECT_EQ((std::array<int32_t, 4>{window.left(), window.top(), window.width(), window.height()}),
                  (std::array<int32_t, 4>{128, 102, 1024, 819}));
        window.CloseWindow(false);
    }
    TqorWindow window;
    window.setWidth(50);  // below the minimum
    window.setHeight(300);
    window.setLeft(0);
    window.setTop(0);
    window.setAutoRedisplay(false);
    window.OpenWithRetries();
    ASSERT_FALSE(window.closed());
    EXPECT_EQ(window.width(), 100);

    std::vector<TInputEvent> presses, releases;
    window.container()->onPress = [&](TUIContainer*, const TInputEvent& e) { presses.push_back(e); };
    window.container()->onRelease = [&](TUIContainer*, const TInputEvent& e) { releases.push_back(e); };
    vorxtest::sendButton(window.nativeHandle(), ButtonPress, 1, 5, 0);
    vorxtest::sendButton(window.nativeHandle(), ButtonPress, 4, 5, 0);
    vorxtest::sendButton(window.nativeHandle(), ButtonRelease, 1, 7, 299);
    for (int i = 0; i < 50 && releases.empty(); ++i) qorApplication().ProcessMessage(false);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_TRUE(presses[0].isMouseButton(mbLeft));
    EXPECT_EQ(presses[0].position, vector2(5, 299));
    EXPECT_EQ(presses[1].mouseWheel(), mwUp);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].position, vector2(7, 0));
    EXPECT_EQ(window.mousePressed, 0);
    window.CloseWindow(false);
}

TEST(Application, AnExceptionWithoutAWindowIsReportedAndEndsTheLoopNotTheProcess) {
    TqorApplication app;
    std::string reported;
    app.errorOutput = [&](const std::string& text) { reported += text; };
    app.stopOnException = false;
    app.HandleException(std::runtime_error("boom"));
    EXPECT_EQ(reported, "Exception: boom\n");
    EXPECT_TRUE(app.terminated);
    // With an exception event set, the event handles it instead.
    app.terminated = false;
    std::string handled;
    app.onException = [&](const std::exception& e) { handled = e.what(); };
    app.HandleException(std::runtime_error("again"));
    EXPECT_EQ(handled, "again");
    EXPECT_FALSE(app.terminated);
}

TEST_F(StandaloneWindow, AnExceptionWithAnOpenWindowIsShownAsAnErrorMessageOnTheStandardErrorStream) {
    TqorApplication& app = qorApplication();
    std::string reported;
    app.errorOutput = [&](const std::string& text) { reported += text; };
    app.stopOnException = false;
    app.terminated = false;
    {
        TOffscreenWindow window;
        window.OpenForExport(8, 8);
        ASSERT_EQ(app.activeWindow(), &window);
        app.HandleException(std::runtime_error("boom"));
        EXPECT_EQ(reported, "Error: boom\n");
        EXPECT_FALSE(app.terminated);
        window.CloseWindow(false);
    }
    app.errorOutput = nullptr;
    app.stopOnException = true;
}

}  // namespace

namespace {

TEST_F(StandaloneWindow, TheFullScreenKeyCoversTheScreenAndTheNextPressGivesThePlaceBack) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (the xvfb run)";
    TqorWindow window;
    window.setWidth(200);
    window.setHeight(150);
    window.setLeft(30);
    window.setTop(40);
    window.fullScreenKey = K_F1 + 10;  // F11
    window.OpenWithRetries();
    ASSERT_FALSE(window.closed());
    window.DoKeyDown(window.fullScreenKey, 0);
    ASSERT_FALSE(window.closed());
    EXPECT_TRUE(window.fullScreen());
    EXPECT_EQ((std::array<int32_t, 4>{window.left(), window.top(), window.width(), window.height()}),
              (std::array<int32_t, 4>{0, 0, 1280, 1024}));
    window.DoKeyUp(window.fullScreenKey);
    window.DoKeyDown(window.fullScreenKey, 0);
    EXPECT_FALSE(window.fullScreen());
    EXPECT_EQ((std::array<int32_t, 4>{window.left(), window.top(), window.width(), window.height()}),
              (std::array<int32_t, 4>{30, 40, 200, 150}));
    EXPECT_EQ(qorApplication().openWindowsCount(), 1);
    window.CloseWindow(false);
}

}  // namespace
