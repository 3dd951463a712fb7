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

// A press (ButtonPress) or release of the first button at (x, y) in the window, (rootX, rootY) on
// the screen, sent to the window.
inline void sendButton(Display* d, Window w, int type, int x, int y, int rootX, int rootY) {
    XEvent event{};
    event.type = type;
    event.xbutton.display = d;
    event.xbutton.window = w;
    event.xbutton.root = DefaultRootWindow(d);
    event.xbutton.button = Button1;
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.x_root = rootX;
    event.xbutton.y_root = rootY;
    event.xbutton.same_screen = True;
    XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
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
