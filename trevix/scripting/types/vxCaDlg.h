// The cancel window: while a script call runs on the GUI thread, that thread takes no input, so a
// thread of its own shows a small window with one button once the call is still busy after a
// delay. A click on the button calls the configured action (the engine's interrupt request).
//
// The window is an X11 window made through Xlib loaded at run time, on the thread's own display
// connection: a tool window without title bar or close box, kept above the others when asked,
// that can be dragged by the margin around its button. Without a display there is no window; the
// log says so once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace trevix {

struct TcaDlgCfg {
    int32_t left = 0;  // screen position of the window's top-left corner
    int32_t top = 0;
    int32_t width = 0;  // client size; both must be positive for the window to start
    int32_t height = 0;
    bool reserved = false;
    bool topMost = false;
    // Called on the window's thread for each click; no window starts without it.
    void (*onCancel)() = nullptr;
    int32_t delayMs = 0;
    std::string caption;  // the button's text
};

class TcaDlgThread;

// Starts the window thread when none is active, the action is set and the size is positive.
void startCancelWindow(const TcaDlgCfg& cfg);
// Ends the active window thread (closing its window); nothing when none is active. Waits at most
// 3000 ms for the thread; messages of the thread reach the log here, on the caller's thread.
void stopCancelWindow();
// The active window thread, or nullptr.
TcaDlgThread* activeCancelWindow();

class TcaDlgThread {
public:
    explicit TcaDlgThread(const TcaDlgCfg& cfg);
    ~TcaDlgThread();
    TcaDlgThread(const TcaDlgThread&) = delete;
    TcaDlgThread& operator=(const TcaDlgThread&) = delete;

    const TcaDlgCfg& cfg() const;
    // The window exists (it is shown until the thread ends).
    bool windowShown() const;
    // The thread has ended on its own (without a display, or after a failure).
    bool ended() const;
    // The window's class name: "TcaDlgThread_wnd_" and the creating thread's id in hexadecimal.
    const std::string& className() const;

    struct Tstate;

private:
    std::shared_ptr<Tstate> state_;
};

}  // namespace trevix
