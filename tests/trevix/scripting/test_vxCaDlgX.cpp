// The cancel window on an X server, as a person meets it: a script that runs forever shows the
// window after the delay, at its place and size; pressing its button through the X server stops
// the script. The picture of the screen is kept beside the test program as
// xvfb-cancelWindow<suffix>.png (the suffix names the window manager run, TREVIX_XTEST_SUFFIX).
#include <atomic>
#include <thread>

#include "scriptingTestSupport.h"
#include "trevix/canvas/goldenPng.h"
#include "trevix/scripting/types/vxCaDlg.h"
#include "xTestSupport.h"

namespace trevix::testing {
namespace {

Window firstChild(Display* d, Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window child = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count) && count > 0) child = children[0];
    if (children) XFree(children);
    return child;
}

Tpicture grabRoot(Display* d) {
    const int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    Tpicture picture;
    picture.width = DisplayWidth(d, screen);
    picture.height = DisplayHeight(d, screen);
    XImage* image = XGetImage(d, root, 0, 0, unsigned(picture.width), unsigned(picture.height), AllPlanes, ZPixmap);
    if (!image) return {};
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] =
                0xFF000000u | uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return picture;
}

uint32_t rgbAt(const Tpicture& p, int x, int y) { return p.pixels[size_t(y) * size_t(p.width) + size_t(x)] & 0xFFFFFF; }

// Where a window's origin lies on the screen.
std::pair<int, int> screenPosition(Display* d, Window w) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y};
}

struct Tseen {
    bool found = false;
    int x = -1, y = -1;
    int width = 0, height = 0;
    int buttonX = -1, buttonY = -1, buttonWidth = 0, buttonHeight = 0;
    Tpicture screen;
    bool moved = false;
    bool pressEnded = false;
};

// A started engine beside the test's own connection, its cancel window 300 x 40 pixels, whose
// button interrupts the script.
class CancelWindowX : public TxEngineHome<TpyHome> {
protected:
    void SetUp() override {
        TxEngineHome::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine->cancelCfg.width = 300;
        engine->cancelCfg.height = 40;
        engine->cancelCfg.onCancel = pyRequestInterrupt;
    }
};

TEST_F(CancelWindowX, ShowsAtItsPlaceAndAClickOnItsButtonEndsTheRun) {
    TcaDlgCfg& cfg = engine->cancelCfg;
    cfg.left = 10;
    cfg.top = 10;
    cfg.topMost = true;
    cfg.delayMs = 200;
    cfg.caption = "Trevix: Cancel Kest Run";

    Tseen seen;
    std::atomic<bool> ended{false};
    std::thread person([&] {
        Window w = 0;
        seen.found = waitFor([&] { return (w = findByClass(d, DefaultRootWindow(d), "TcaDlgThread_wnd_")) != 0; });
        if (!seen.found) {
            stopUntilEnded(ended, pyRequestInterrupt);
            return;
        }
        XWindowAttributes a{};
        waitFor([&] { return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable; });
        std::tie(seen.x, seen.y) = screenPosition(d, w);
        seen.width = a.width;
        seen.height = a.height;
        const Window button = firstChild(d, w);
        XWindowAttributes b{};
        XGetWindowAttributes(d, button, &b);
        seen.buttonX = b.x;
        seen.buttonY = b.y;
        seen.buttonWidth = b.width;
        seen.buttonHeight = b.height;
        // The picture once the window has drawn its button (face colour inside the frame).
        waitFor([&] {
            seen.screen = grabRoot(d);
            return !seen.screen.pixels.empty() && rgbAt(seen.screen, seen.x + 3, seen.y + 3) == 0xF0F0F0 &&
                rgbAt(seen.screen, seen.x + 5, seen.y + 5) == 0xFFFFFF;
        });
        const char* suffix = std::getenv("TREVIX_XTEST_SUFFIX");
        writePng(std::string("xvfb-cancelWindow") + (suffix ? suffix : "") + ".png", seen.screen);

        // Dragged by the margin around the button, the window follows.
        sendButton(d, w, ButtonPress, 1, 1, seen.x + 1, seen.y + 1);
        sendMotion(d, w, 21, 11, seen.x + 21, seen.y + 11);
        sendButton(d, w, ButtonRelease, 51, 31, seen.x + 51, seen.y + 31);
        seen.moved = waitFor([&] { return screenPosition(d, w) == std::make_pair(seen.x + 50, seen.y + 30); });

        seen.pressEnded = pressUntilEnded(
            ended,
            [&] {
                sendButton(d, button, ButtonPress, 10, 10, 0, 0);
                sendButton(d, button, ButtonRelease, 10, 10, 0, 0);
            },
            pyRequestInterrupt);
    });
    EXPECT_THROW(run("while True:\n    pass"), EPiKeyboardInterrupt);
    ended = true;
    person.join();

    ASSERT_TRUE(seen.found) << "no cancel window appeared";
    // At (10, 10), 300 x 40 client pixels inside a 2-pixel edge, the button 3 pixels in.
    EXPECT_EQ(seen.x, 10);
    EXPECT_EQ(seen.y, 10);
    EXPECT_EQ(seen.width, 304);
    EXPECT_EQ(seen.height, 44);
    EXPECT_EQ(seen.buttonX, 5);
    EXPECT_EQ(seen.buttonY, 5);
    EXPECT_EQ(seen.buttonWidth, 294);
    EXPECT_EQ(seen.buttonHeight, 34);
    EXPECT_TRUE(seen.moved);
    EXPECT_TRUE(seen.pressEnded) << "pressing the button did not end the run";

    const Tpicture& p = seen.screen;
    ASSERT_GE(p.width, 320);
    EXPECT_EQ(rgbAt(p, 10, 10), 0xA0A0A0u);  // the sunken edge
    EXPECT_EQ(rgbAt(p, 11, 11), 0x696969u);
    EXPECT_EQ(rgbAt(p, 313, 53), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(p, 13, 13), 0xF0F0F0u);  // the client's margin
    EXPECT_EQ(rgbAt(p, 15, 15), 0xFFFFFFu);  // the raised button
    EXPECT_EQ(rgbAt(p, 308, 48), 0x696969u);
    // The caption: dark pixels, centred in the button.
    int dark = 0, minX = 10000, maxX = -1;
    for (int y = 17; y < 47; ++y)
        for (int x = 17; x < 307; ++x)
            if (rgbAt(p, x, y) == 0) {
                ++dark;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(dark, 60);
    EXPECT_NEAR((minX + maxX) / 2.0, 15 + 294 / 2.0, 4.0);

    // The stop of the run took the window away.
    XSync(d, False);
    EXPECT_EQ(findByClass(d, DefaultRootWindow(d), "TcaDlgThread_wnd_"), 0u);
    run("after = 1");
    EXPECT_EQ(mainVar("after"), "1");
}

TEST_F(CancelWindowX, AScriptShorterThanTheDelayMakesNoWindow) {
    engine->cancelCfg.delayMs = 5000;
    std::atomic<bool> done{false};
    std::atomic<bool> appeared{false};
    std::thread watcher([&] {
        Display* own = openTestDisplay();
        while (!done)
            if (findByClass(own, DefaultRootWindow(own), "TcaDlgThread_wnd_")) appeared = true;
        XCloseDisplay(own);
    });
    run("x = sum(range(100000))");
    done = true;
    watcher.join();
    EXPECT_FALSE(appeared);
    EXPECT_EQ(activeCancelWindow(), nullptr);
    EXPECT_EQ(mainVar("x"), "4999950000");
}

}  // namespace
}  // namespace trevix::testing
