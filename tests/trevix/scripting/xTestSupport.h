// What the tests on an X server share. Xlib's macros follow: include this header last.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace trevix::testing {

inline bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// Opens the test's own connection. A window that goes while the test looks at it (the cancel
// window when its run ends, a window manager's frame) is no error of the test: X errors are let
// pass instead of ending the program.
inline Display* openTestDisplay() {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return XOpenDisplay(nullptr);
}

// The home's engine started beside the test's own connection to the X server; a test without a
// display is skipped.
template <class Home>
class TxEngineHome : public Home {
protected:
    Display* d = nullptr;

    void SetUp() override {
        if (!hasDisplay()) GTEST_SKIP() << "needs an X display (the xvfb runs)";
        Home::SetUp();
        homeSetUp_ = true;
        d = openTestDisplay();
        ASSERT_NE(d, nullptr);
        this->startEngine();
    }
    void TearDown() override {
        if (d) XCloseDisplay(d);
        if (homeSetUp_) Home::TearDown();
    }

private:
    bool homeSetUp_ = false;
};

// The fields a pointer event shares: where it happened, in the window (x, y) and on the screen.
template <class PointerEvent>
void placePointerEvent(PointerEvent& e, Display* d, Window w, int x, int y, int rootX, int rootY) {
    e.display = d;
    e.window = w;
    e.root = DefaultRootWindow(d);
    e.x = x;
    e.y = y;
    e.x_root = rootX;
    e.y_root = rootY;
    e.same_screen = True;
}

// A press (ButtonPress) or release of the first button at (x, y) in the window, (rootX, rootY) on
// the screen, sent to the window.
inline void sendButton(Display* d, Window w, int type, int x, int y, int rootX, int rootY) {
    XEvent event{};
    event.type = type;
    placePointerEvent(event.xbutton, d, w, x, y, rootX, rootY);
    event.xbutton.button = Button1;
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    XFlush(d);
}

// A motion with the first button held, likewise.
inline void sendMotion(Display* d, Window w, int x, int y, int rootX, int rootY) {
    XEvent event{};
    event.type = MotionNotify;
    placePointerEvent(event.xmotion, d, w, x, y, rootX, rootY);
    event.xmotion.state = Button1Mask;
    XSendEvent(d, w, True, Button1MotionMask, &event);
    XFlush(d);
}

// Waits for a condition, polling every 20 ms: the limit only stops a test that would otherwise
// hang, so it is generous (a loaded machine may take seconds for what usually takes milliseconds).
template <class F>
bool waitFor(F&& condition, std::chrono::milliseconds limit = std::chrono::seconds(90)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// Stops a looping run directly, again until it has ended (a request made before the interpreter's
// call began is dropped): how a test that saw no cancel window ends the run.
inline void stopUntilEnded(const std::atomic<bool>& ended, void (*stopRun)()) {
    while (!ended) {
        stopRun();
        waitFor([&] { return ended.load(); }, std::chrono::seconds(1));
    }
}

// What a person does until a looping run has ended: presses the cancel button, and again a second
// later while the run goes on (a press counts only while the script runs). Once the patience is
// spent the run is stopped directly, so that the test ends, and false is answered.
template <class Press>
bool pressUntilEnded(const std::atomic<bool>& ended, Press&& press, void (*stopRun)()) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!ended && std::chrono::steady_clock::now() < giveUp) {
        press();
        waitFor([&] { return ended.load(); }, std::chrono::seconds(1));
    }
    if (ended) return true;
    stopUntilEnded(ended, stopRun);
    return false;
}

// The top-level window whose class starts with the prefix, searched through the whole tree (a
// window manager puts it into a frame of its own).
inline Window findByClass(Display* d, Window w, const std::string& prefix) {
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        const bool match = hint.res_class && std::string(hint.res_class).rfind(prefix, 0) == 0;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = findByClass(d, children[i], prefix);
        if (children) XFree(children);
    }
    return found;
}

}  // namespace trevix::testing
