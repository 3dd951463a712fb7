#include "trevix/scripting/types/vxCaDlg.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "trevix/core/vxTvx.h"

namespace trevix {

struct TcaDlgThread::Tstate {
    ~Tstate() {
        if (wakeFd >= 0) ::close(wakeFd);
    }
    TcaDlgCfg cfg;
    std::string className;
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;  // set by the destructor
    bool finished = false;  // the thread body has ended
    std::atomic<bool> shown{false};
    int wakeFd = -1;  // wakes the window's event loop
    std::vector<std::pair<std::string, std::string>> messages;  // log lines, written on the GUI thread

    bool stopRequested() {
        std::lock_guard<std::mutex> guard(lock);
        return stop;
    }
    void addMessage(const std::string& name, const std::string& text) {
        std::lock_guard<std::mutex> guard(lock);
        messages.emplace_back(name, text);
    }
};

namespace {

// ---- Xlib, loaded at run time -------------------------------------------------------------------

#define TREVIX_CADLG_XLIB(X) \
    X(XOpenDisplay) \
    X(XCloseDisplay) \
    X(XDefaultScreen) \
    X(XRootWindow) \
    X(XDefaultColormap) \
    X(XAllocColor) \
    X(XCreateWindow) \
    X(XDestroyWindow) \
    X(XMapSubwindows) \
    X(XMapRaised) \
    X(XSetClassHint) \
    X(XSetWMNormalHints) \
    X(XInternAtom) \
    X(XChangeProperty) \
    X(XSetWMProtocols) \
    X(XCreateGC) \
    X(XFreeGC) \
    X(XSetForeground) \
    X(XSetFont) \
    X(XDrawLine) \
    X(XFillRectangle) \
    X(XDrawString) \
    X(XTextWidth) \
    X(XLoadQueryFont) \
    X(XFreeFont) \
    X(XPending) \
    X(XNextEvent) \
    X(XFlush) \
    X(XConnectionNumber) \
    X(XMoveWindow) \
    X(XTranslateCoordinates) \
    X(XSetErrorHandler)

// Loaded once and kept: the library keeps thread data of its own that must outlive every thread
// that used it.
struct TXlib {
    void* library = nullptr;
    bool loaded = false;
#define TREVIX_CADLG_SLOT(name) decltype(&::name) name = nullptr;
    TREVIX_CADLG_XLIB(TREVIX_CADLG_SLOT)
#undef TREVIX_CADLG_SLOT

    bool load() {
        library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
#define TREVIX_CADLG_RESOLVE(name) \
    name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    if (!name) return false;
        TREVIX_CADLG_XLIB(TREVIX_CADLG_RESOLVE)
#undef TREVIX_CADLG_RESOLVE
        return loaded = true;
    }
};

// The process's Xlib, or nullptr when it cannot be loaded.
TXlib* xlib() {
    static TXlib* x = [] {
        auto* lib = new TXlib;
        lib->load();
        return lib;
    }();
    return x->loaded ? x : nullptr;
}

// Requests that fail (a window gone under a window manager's hands) are no reason to end the
// program, which Xlib's own handler would do.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

std::string demangled(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && plain ? plain : name;
    std::free(plain);
    const size_t colon = result.rfind("::");
    return colon == std::string::npos ? result : result.substr(colon + 2);
}

// "Error in TcaDlgThread, class <class>:" and the message, for the log.
void showThreadError(TcaDlgThread::Tstate& state, const std::exception& e) {
    state.addMessage("Error in TcaDlgThread, class " + demangled(typeid(e).name()), e.what());
}

// Latin-1 for the core font: characters beyond it show as "?".
std::string latin1Of(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t code = c;
        size_t length = 1;
        if (c >= 0xC0 && c < 0xE0 && i + 1 < utf8.size()) {
            code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            length = 2;
        } else if (c >= 0xE0) {
            code = 0xFFFF;
            length = c >= 0xF0 ? 4 : 3;
        }
        out.push_back(code < 0x100 ? char(code) : '?');
        i += length;
    }
    return out;
}

// ---- the window ---------------------------------------------------------------------------------

constexpr int clientEdge = 2;  // the sunken edge around the client area
constexpr int buttonMargin = 3;

class TcancelWindow {
public:
    TcancelWindow(TXlib& x, Display* display, TcaDlgThread::Tstate& state) : x_(x), d_(display), s_(state) {}
    ~TcancelWindow() {
        if (font_) x_.XFreeFont(d_, font_);
        if (gc_) x_.XFreeGC(d_, gc_);
        if (window_) x_.XDestroyWindow(d_, window_);
        x_.XFlush(d_);
    }

    void create();
    // Runs until the stop request.
    void loop();

private:
    unsigned long color(uint32_t rgb);
    void drawFrame();
    void drawButton();
    void drawLine(Drawable target, unsigned long pixel, int x1, int y1, int x2, int y2);
    // The top and left edges of a ring inset by i, which run to (right, bottom); and its
    // bottom and right edges, from i to (right, bottom).
    void drawTopLeft(Drawable target, unsigned long pixel, int i, int right, int bottom);
    void drawBottomRight(Drawable target, unsigned long pixel, int i, int right, int bottom);
    void handle(XEvent& event);
    // Moves the window by the pointer's way since the press on the margin.
    void dragTo(int rootX, int rootY) {
        x_.XMoveWindow(d_, window_, dragLeft_ + rootX - dragRootX_, dragTop_ + rootY - dragRootY_);
    }
    void doCancel();

    TXlib& x_;
    Display* d_;
    TcaDlgThread::Tstate& s_;
    Window root_ = 0;
    Window window_ = 0;
    Window button_ = 0;
    GC gc_ = nullptr;
    XFontStruct* font_ = nullptr;
    int width_ = 0;  // the whole window
    int height_ = 0;
    int buttonWidth_ = 0;
    int buttonHeight_ = 0;
    unsigned long face_ = 0, light_ = 0, shadow_ = 0, dark_ = 0, text_ = 0;
    Atom deleteWindow_ = 0;
    bool pressed_ = false;  // the button is held down
    bool inside_ = false;  // the pointer is over the held button
    bool dragging_ = false;
    int dragRootX_ = 0, dragRootY_ = 0, dragLeft_ = 0, dragTop_ = 0;
};

unsigned long TcancelWindow::color(uint32_t rgb) {
    XColor c{};
    c.red = uint16_t(((rgb >> 16) & 0xFF) * 257);
    c.green = uint16_t(((rgb >> 8) & 0xFF) * 257);
    c.blue = uint16_t((rgb & 0xFF) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    const int screen = x_.XDefaultScreen(d_);
    return x_.XAllocColor(d_, x_.XDefaultColormap(d_, screen), &c) ? c.pixel : 0;
}

void TcancelWindow::create() {
    const TcaDlgCfg& cfg = s_.cfg;
    const int screen = x_.XDefaultScreen(d_);
    root_ = x_.XRootWindow(d_, screen);
    face_ = color(0xF0F0F0);
    light_ = color(0xFFFFFF);
    shadow_ = color(0xA0A0A0);
    dark_ = color(0x696969);
    text_ = color(0x000000);
    width_ = cfg.width + 2 * clientEdge;
    height_ = cfg.height + 2 * clientEdge;
    buttonWidth_ = std::max(cfg.width - 2 * buttonMargin, 1);
    buttonHeight_ = std::max(cfg.height - 2 * buttonMargin, 1);

    XSetWindowAttributes a{};
    a.background_pixel = face_;
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask | StructureNotifyMask;
    window_ = x_.XCreateWindow(d_, root_, cfg.left, cfg.top, unsigned(width_), unsigned(height_), 0, CopyFromParent,
                               InputOutput, nullptr, CWBackPixel | CWEventMask, &a);
    if (!window_) throw std::runtime_error("Cannot create the cancel window");
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;
    button_ = x_.XCreateWindow(d_, window_, clientEdge + buttonMargin, clientEdge + buttonMargin, unsigned(buttonWidth_),
                               unsigned(buttonHeight_), 0, CopyFromParent, InputOutput, nullptr,
                               CWBackPixel | CWEventMask, &a);
    if (!button_) throw std::runtime_error("Cannot create the cancel button");

    // The class names the window for the window manager (and whoever looks for it).
    std::string className = s_.className;
    XClassHint hint{className.data(), className.data()};
    x_.XSetClassHint(d_, window_, &hint);
    // Placed where asked, and not resizable.
    XSizeHints size{};
    size.flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize;
    size.x = cfg.left;
    size.y = cfg.top;
    size.width = size.min_width = size.max_width = width_;
    size.height = size.min_height = size.max_height = height_;
    x_.XSetWMNormalHints(d_, window_, &size);
    // A tool window: no title bar, no close box, no task-bar entry; above the others when asked.
    auto atom = [&](const char* name) { return x_.XInternAtom(d_, name, False); };
    Atom type = atom("_NET_WM_WINDOW_TYPE_UTILITY");
    x_.XChangeProperty(d_, window_, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<unsigned char*>(&type), 1);
    Atom states[3] = {atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER"), atom("_NET_WM_STATE_ABOVE")};
    x_.XChangeProperty(d_, window_, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<unsigned char*>(states), cfg.topMost ? 3 : 2);
    long motif[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
    Atom motifHints = atom("_MOTIF_WM_HINTS");
    x_.XChangeProperty(d_, window_, motifHints, motifHints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif),
                       5);
    // A close request of the window manager is answered by nothing: the window has no close.
    deleteWindow_ = atom("WM_DELETE_WINDOW");
    x_.XSetWMProtocols(d_, window_, &deleteWindow_, 1);

    gc_ = x_.XCreateGC(d_, window_, 0, nullptr);
    font_ = x_.XLoadQueryFont(d_, "fixed");
    if (font_) x_.XSetFont(d_, gc_, font_->fid);
    x_.XMapSubwindows(d_, window_);
    x_.XMapRaised(d_, window_);
    x_.XFlush(d_);
    s_.shown = true;
}

void TcancelWindow::drawLine(Drawable target, unsigned long pixel, int x1, int y1, int x2, int y2) {
    x_.XSetForeground(d_, gc_, pixel);
    x_.XDrawLine(d_, target, gc_, x1, y1, x2, y2);
}

void TcancelWindow::drawTopLeft(Drawable target, unsigned long pixel, int i, int right, int bottom) {
    drawLine(target, pixel, i, i, right, i);
    drawLine(target, pixel, i, i, i, bottom);
}

void TcancelWindow::drawBottomRight(Drawable target, unsigned long pixel, int i, int right, int bottom) {
    drawLine(target, pixel, i, bottom, right, bottom);
    drawLine(target, pixel, right, i, right, bottom);
}

void TcancelWindow::drawFrame() {
    // A sunken edge: shadow and dark at the top and left, light and face at the bottom and right.
    const int r = width_ - 1, b = height_ - 1;
    drawTopLeft(window_, shadow_, 0, r - 1, b - 1);
    drawTopLeft(window_, dark_, 1, r - 2, b - 2);
    drawBottomRight(window_, light_, 0, r, b);
    drawBottomRight(window_, face_, 1, r - 1, b - 1);
}

void TcancelWindow::drawButton() {
    const bool down = pressed_ && inside_;
    const int r = buttonWidth_ - 1, b = buttonHeight_ - 1;
    x_.XSetForeground(d_, gc_, face_);
    x_.XFillRectangle(d_, button_, gc_, 0, 0, unsigned(buttonWidth_), unsigned(buttonHeight_));
    if (down) {
        drawTopLeft(button_, dark_, 0, r, b);
        drawTopLeft(button_, shadow_, 1, r - 1, b - 1);
        drawBottomRight(button_, light_, 0, r, b);
    } else {
        drawTopLeft(button_, light_, 0, r - 1, b - 1);
        drawBottomRight(button_, dark_, 0, r, b);
        drawBottomRight(button_, shadow_, 1, r - 1, b - 1);
    }
    const std::string caption = latin1Of(s_.cfg.caption);
    if (caption.empty()) return;
    const int textWidth = font_ ? x_.XTextWidth(font_, caption.data(), int(caption.size())) : int(caption.size()) * 6;
    const int ascent = font_ ? font_->ascent : 10;
    const int descent = font_ ? font_->descent : 3;
    const int shift = down ? 1 : 0;
    const int tx = (buttonWidth_ - textWidth) / 2 + shift;
    const int ty = (buttonHeight_ - (ascent + descent)) / 2 + ascent + shift;
    x_.XSetForeground(d_, gc_, text_);
    x_.XDrawString(d_, button_, gc_, tx, ty, caption.data(), int(caption.size()));
}

void TcancelWindow::doCancel() {
    try {
        if (s_.cfg.onCancel) s_.cfg.onCancel();
    } catch (const std::exception& e) {
        showThreadError(s_, e);
    }
}

void TcancelWindow::handle(XEvent& event) {
    switch (event.type) {
        case Expose:
            if (event.xexpose.count != 0) break;
            if (event.xexpose.window == window_) drawFrame();
            if (event.xexpose.window == button_) drawButton();
            break;
        case ButtonPress:
            if (event.xbutton.button != Button1) break;
            if (event.xbutton.window == button_) {
                pressed_ = inside_ = true;
                drawButton();
            } else if (event.xbutton.window == window_) {
                // The margin around the button drags the window, as a caption would.
                Window child = 0;
                x_.XTranslateCoordinates(d_, window_, root_, 0, 0, &dragLeft_, &dragTop_, &child);
                dragRootX_ = event.xbutton.x_root;
                dragRootY_ = event.xbutton.y_root;
                dragging_ = true;
            }
            break;
        case MotionNotify:
            if (dragging_ && event.xmotion.window == window_) dragTo(event.xmotion.x_root, event.xmotion.y_root);
            break;
        case ButtonRelease:
            if (event.xbutton.button != Button1) break;
            if (event.xbutton.window == button_ && pressed_) {
                const bool click = event.xbutton.x >= 0 && event.xbutton.y >= 0 && event.xbutton.x < buttonWidth_ &&
                    event.xbutton.y < buttonHeight_;
                pressed_ = inside_ = false;
                drawButton();
                if (click) doCancel();  // the window stays; each click cancels again
            }
            if (event.xbutton.window == window_ && dragging_) {
                dragTo(event.xbutton.x_root, event.xbutton.y_root);
                dragging_ = false;
            }
            break;
        case EnterNotify:
        case LeaveNotify:
            if (pressed_ && event.xcrossing.window == button_) {
                inside_ = event.type == EnterNotify;
                drawButton();
            }
            break;
        default:
            break;
    }
}

void TcancelWindow::loop() {
    const int connection = x_.XConnectionNumber(d_);
    for (;;) {
        while (x_.XPending(d_) > 0) {
            XEvent event;
            x_.XNextEvent(d_, &event);
            try {
                handle(event);
            } catch (const std::exception& e) {
                showThreadError(s_, e);
            }
        }
        if (s_.stopRequested()) return;
        x_.XFlush(d_);
        pollfd fds[2] = {{connection, POLLIN, 0}, {s_.wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    }
}

// The thread's body: wait for the delay, then show the window until the stop.
void runWindowThread(std::shared_ptr<TcaDlgThread::Tstate> state) {
    bool stopped = false;
    {
        std::unique_lock<std::mutex> guard(state->lock);
        stopped = state->changed.wait_for(guard, std::chrono::milliseconds(std::max(state->cfg.delayMs, 0)),
                                          [&] { return state->stop; });
    }
    if (!stopped) {
        try {
            TXlib* lib = xlib();
            Display* display = nullptr;
            if (!lib) {
                state->addMessage("TcaDlgThread", "no X library (libX11.so.6): the cancel window is not shown");
            } else if (!(display = lib->XOpenDisplay(nullptr))) {
                state->addMessage("TcaDlgThread", "no X display: the cancel window is not shown");
            } else {
                TXlib& x = *lib;
                x.XSetErrorHandler(ignoreXErrors);
                {
                    TcancelWindow window(x, display, *state);
                    // A stop that came while the window was made still ends the thread here.
                    if (!state->stopRequested()) {
                        window.create();
                        window.loop();
                    }
                }
                x.XCloseDisplay(display);
            }
        } catch (const std::exception& e) {
            showThreadError(*state, e);
        }
    }
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->finished = true;
    }
    state->changed.notify_all();
}

// ---- module state ---------------------------------------------------------------------------------

bool active = false;
std::unique_ptr<TcaDlgThread> current;

}  // namespace

TcaDlgThread::TcaDlgThread(const TcaDlgCfg& cfg) : state_(std::make_shared<Tstate>()) {
    state_->cfg = cfg;
    char id[32];
    std::snprintf(id, sizeof id, "%x", unsigned(::gettid()));
    state_->className = std::string("TcaDlgThread_wnd_") + id;
    state_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state_->wakeFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    std::thread thread(runWindowThread, state_);
    thread.detach();  // the destructor waits for it on the state, at most 3000 ms
}

TcaDlgThread::~TcaDlgThread() {
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->stop = true;
    }
    state_->changed.notify_all();
    const uint64_t one = 1;
    if (::write(state_->wakeFd, &one, sizeof one) < 0) {
        // the thread still sees the stop flag when it next looks
    }
    std::vector<std::pair<std::string, std::string>> messages;
    {
        std::unique_lock<std::mutex> guard(state_->lock);
        state_->changed.wait_for(guard, std::chrono::milliseconds(3000), [&] { return state_->finished; });
        messages.swap(state_->messages);
    }
    if (vx)
        for (auto& m : messages) vx->logLine(m.first, m.second);
}

const TcaDlgCfg& TcaDlgThread::cfg() const { return state_->cfg; }

bool TcaDlgThread::windowShown() const { return state_->shown; }

bool TcaDlgThread::ended() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->finished;
}

const std::string& TcaDlgThread::className() const { return state_->className; }

void startCancelWindow(const TcaDlgCfg& cfg) {
    if (active || !cfg.onCancel || cfg.width <= 0 || cfg.height <= 0) return;
    active = true;
    current = std::make_unique<TcaDlgThread>(cfg);
}

void stopCancelWindow() {
    if (!active) return;
    current.reset();
    active = false;
}

TcaDlgThread* activeCancelWindow() { return current.get(); }

}  // namespace trevix
