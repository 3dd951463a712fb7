#include "vorx/api/view/qorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <poll.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorFloatMode.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorModule.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorRenderContext.h"

namespace vorx {

// ---- EGL names -------------------------------------------------------------------------------

std::string EglErrorName(EGLint code) {
    static const char* const names[] = {
        "EGL_SUCCESS",       "EGL_NOT_INITIALIZED", "EGL_BAD_ACCESS",        "EGL_BAD_ALLOC",
        "EGL_BAD_ATTRIBUTE", "EGL_BAD_CONFIG",      "EGL_BAD_CONTEXT",       "EGL_BAD_CURRENT_SURFACE",
        "EGL_BAD_DISPLAY",   "EGL_BAD_MATCH",       "EGL_BAD_NATIVE_PIXMAP", "EGL_BAD_NATIVE_WINDOW",
        "EGL_BAD_PARAMETER", "EGL_BAD_SURFACE",     "EGL_CONTEXT_LOST"};
    if (code >= 0x3000 && code <= 0x300E) return names[code - 0x3000];
    return "EGL error " + std::to_string(code);
}

std::string lastEglErrorName() { return EglErrorName(egl().eglGetError ? egl().eglGetError() : 0); }

int32_t samplesOfAntiAliasing(uint8_t level) {
    static const int32_t samples[9] = {1, 2, 2, 4, 4, 8, 8, 16, 16};
    return samples[std::min<uint8_t>(level, 8)];
}

// ---- Xlib through dlopen ---------------------------------------------------------------------

namespace {

#define VORX_XLIB_FUNCTIONS(X) \
    X(XOpenDisplay) \
    X(XCloseDisplay) \
    X(XDefaultScreen) \
    X(XRootWindow) \
    X(XDisplayWidth) \
    X(XDisplayHeight) \
    X(XCreateSimpleWindow) \
    X(XDestroyWindow) \
    X(XMapRaised) \
    X(XStoreName) \
    X(XSelectInput) \
    X(XPending) \
    X(XNextEvent) \
    X(XInternAtom) \
    X(XSetWMProtocols) \
    X(XFlush) \
    X(XSync) \
    X(XLookupString) \
    X(XConnectionNumber) \
    X(XSetInputFocus) \
    X(XWarpPointer) \
    X(XSendEvent) \
    X(XSetErrorHandler) \
    X(XCreateFontCursor) \
    X(XDefineCursor) \
    X(XUndefineCursor) \
    X(XCreateBitmapFromData) \
    X(XCreatePixmapCursor) \
    X(XFreePixmap)

struct TXlib {
    void* library = nullptr;
    Display* display = nullptr;
    int screen = 0;
    Cursor cursors[8] = {};  // by cursor kind, made on first use; freed with the connection
#define VORX_XLIB_SLOT(name) decltype(&::name) name = nullptr;
    VORX_XLIB_FUNCTIONS(VORX_XLIB_SLOT)
#undef VORX_XLIB_SLOT
};

TXlib& xlibState() {
    static TXlib state;
    return state;
}

int xlibIgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The X connection of the module, opened with the first window. Raises without libX11 or display.
TXlib& xlib() {
    TXlib& x = xlibState();
    if (x.display) return x;
    if (!x.library) {
        x.library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x.library) throw EGLContextNotPossible("Cannot load libX11.so.6");
#define VORX_XLIB_RESOLVE(name) x.name = reinterpret_cast<decltype(&::name)>(dlsym(x.library, #name));
        VORX_XLIB_FUNCTIONS(VORX_XLIB_RESOLVE)
#undef VORX_XLIB_RESOLVE
        if (!x.XOpenDisplay || !x.XCreateSimpleWindow || !x.XNextEvent) {
            dlclose(x.library);
            x = TXlib{};
            throw EGLContextNotPossible("Cannot load libX11.so.6");
        }
    }
    x.display = x.XOpenDisplay(nullptr);
    if (!x.display) throw ECheckFailed("Cannot open X display");
    x.XSetErrorHandler(xlibIgnoreErrors);
    x.screen = x.XDefaultScreen(x.display);
    return x;
}

// The X cursor of a cursor kind: 0 for the window's default (kinds 0 and 3), a blank one for
// the hidden kinds 1 and 2.
Cursor xlibCursor(TXlib& x, uint8_t kind) {
    if (kind > 7 || kind == 0 || kind == 3 || !x.XCreateFontCursor) return 0;
    if (x.cursors[kind]) return x.cursors[kind];
    Cursor cursor = 0;
    if (kind == 1 || kind == 2) {
        static const char blank[1] = {0};
        const Pixmap pixmap = x.XCreateBitmapFromData(x.display, x.XRootWindow(x.display, x.screen), blank, 1, 1);
        XColor black{};
        cursor = x.XCreatePixmapCursor(x.display, pixmap, pixmap, &black, &black, 0, 0);
        x.XFreePixmap(x.display, pixmap);
    } else {
        static const unsigned shapes[8] = {0, 0, 0, 0, 68 /* left_ptr */, 150 /* watch */, 152 /* xterm */, 60 /* hand2 */};
        cursor = x.XCreateFontCursor(x.display, shapes[kind]);
    }
    x.cursors[kind] = cursor;
    return cursor;
}

void xlibFinalize() {
    TXlib& x = xlibState();
    if (x.display) x.XCloseDisplay(x.display);
    if (x.library) dlclose(x.library);
    x = TXlib{};
}

TKey keyOfKeySym(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return TKey(K_A + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return TKey(K_A + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return TKey(K_0 + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F12) return TKey(K_F1 + (sym - XK_F1));
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return TKey(K_Numpad_0 + (sym - XK_KP_0));
    switch (sym) {
        case XK_BackSpace: return K_BackSpace;
        case XK_Tab: return K_Tab;
        case XK_Return: case XK_KP_Enter: return K_Enter;
        case XK_Shift_L: case XK_Shift_R: return K_Shift;
        case XK_Control_L: case XK_Control_R: return K_Ctrl;
        case XK_Alt_L: case XK_Alt_R: return K_Alt;
        case XK_Escape: return K_Escape;
        case XK_space: return K_Space;
        case XK_Page_Up: return K_PageUp;
        case XK_Page_Down: return K_PageDown;
        case XK_End: return K_End;
        case XK_Home: return K_Home;
        case XK_Left: return K_Left;
        case XK_Up: return K_Up;
        case XK_Right: return K_Right;
        case XK_Down: return K_Down;
        case XK_Insert: return K_Insert;
        case XK_Delete: return K_Delete;
        case XK_comma: return K_Comma;
        case XK_period: return K_Period;
        case XK_minus: return K_Minus;
        case XK_plus: return K_Plus;
        case XK_slash: return K_Slash;
        case XK_backslash: return K_BackSlash;
        case XK_semicolon: return K_Semicolon;
        case XK_apostrophe: return K_Apostrophe;
        case XK_grave: return K_BackQuote;
        case XK_bracketleft: return K_LeftBracket;
        case XK_bracketright: return K_RightBracket;
        case XK_KP_Add: return K_Numpad_Plus;
        case XK_KP_Subtract: return K_Numpad_Minus;
        case XK_KP_Multiply: return K_Numpad_Multiply;
        case XK_KP_Divide: return K_Numpad_Divide;
        default: return K_None;
    }
}

}  // namespace

struct TX11Window {
    Window handle = 0;
    Atom deleteAtom = 0;
};

// ---- frame counter ---------------------------------------------------------------------------

void TFramesPerSecond::beginFrame() { frameStart_ = clock::now(); }

void TFramesPerSecond::endFrame() {
    const clock::time_point now = clock::now();
    frameTime_ = std::chrono::duration<float>(now - frameStart_).count();
    if (haveLastFrame_) realTime_ = std::chrono::duration<float>(now - lastFrameEnd_).count();
    lastFrameEnd_ = now;
    haveLastFrame_ = true;
}

void TFramesPerSecond::zeroNextSecondsPassed() { haveLastUpdate_ = false; }

float TFramesPerSecond::updateSecondsPassed() {
    const clock::time_point now = clock::now();
    const float seconds = haveLastUpdate_ ? std::chrono::duration<float>(now - lastUpdate_).count() : 0.f;
    lastUpdate_ = now;
    haveLastUpdate_ = true;
    return seconds;
}

// ---- containers ------------------------------------------------------------------------------

TGLContainer::TGLContainer(TComponent* owner) : TUIContainer(owner), renderContext_(std::make_unique<TRenderContext>()) {}

TGLContainer::~TGLContainer() {
    if (activeRenderContext() == renderContext_.get()) setActiveRenderContext(nullptr);
}

void TGLContainer::set2DState() {
    const int32_t w = std::max(Width(), 0), h = std::max(Height(), 0);
    TGLESEntryPoints& gl = gles();
    if (gl.glViewport) gl.glViewport(0, 0, w, h);
    if (gl.glDisable) gl.glDisable(GL_DEPTH_TEST);
    if (activeRenderContext()) applyOrtho(vector4(0, 0, float(w), float(h)), -1, 1);
}

void TGLContainer::renderControl(TUIControl* control) {
    if (!control->IsShown()) return;
    if (control->glReady) control->Draw();
    if (TUIChildList* children = control->childList())
        for (int32_t i = 0; i < children->count(); ++i) {
            set2DState();
            renderControl((*children)[i]);
        }
    if (control->glReady) {
        set2DState();
        control->DrawOverChildren();
    }
}

void TGLContainer::EventRender() {
    if (hasControls())
        for (int32_t i = 0; i < Controls().count(); ++i) {
            set2DState();
            renderControl(Controls()[i]);
        }
    set2DState();
    if (onRender) onRender(this);
}

void TGLContainer::EventClose(int32_t openWindowsCount) {
    TUIContainer::EventClose(openWindowsCount);
    if (openWindowsCount == 1) {
        if (activeRenderContext() == renderContext_.get()) setActiveRenderContext(nullptr);
        renderContext_ = std::make_unique<TRenderContext>();
    }
}

TWindowContainer::TWindowContainer(TComponent* owner, TqorWindowCustom* window) : TGLContainer(owner), window_(window) {}

void TWindowContainer::SetInternalCursor(uint8_t value) {
    if (window_->cursor == value) return;
    window_->cursor = value;
    window_->applyCursor();
}
TVector2Single TWindowContainer::MousePosition() { return window_->mousePosition; }

void TWindowContainer::SetMousePosition(const TVector2Single& value) {
    if (window_->closed()) return;
    TX11Window* native = window_->nativeWindow();
    if (!native) return;
    TXlib& x = xlibState();
    if (!x.display || !x.XWarpPointer) return;
    x.XWarpPointer(x.display, 0, native->handle, 0, 0, 0, 0, int(value[0]), window_->height() - int(value[1]) - 1);
}

TTouch TWindowContainer::Touches(int32_t i) { return window_->touches().item(i); }
void TWindowContainer::Invalidate() { window_->Invalidate(); }
bool TWindowContainer::GLInitialized() { return !window_->closed(); }
int32_t TWindowContainer::Width() { return window_->width(); }
int32_t TWindowContainer::Height() { return window_->height(); }

TRectangle TWindowContainer::Rect() {
    if (window_->closed()) return rectangle(0, 0, 0, 0);
    return rectangle(0, 0, uint32_t(std::max(window_->width(), 0)), uint32_t(std::max(window_->height(), 0)));
}

float TWindowContainer::Dpi() { return window_->dpi; }
TMouseButtons TWindowContainer::MousePressed() { return window_->mousePressed; }
const TKeysPressed* TWindowContainer::KeysPressed() { return &window_->keysPressed(); }
float TWindowContainer::FrameSecondsPassed() { return window_->fps().updateSecondsPassed(); }
int32_t TWindowContainer::TouchesCount() { return window_->touches().count(); }

// ---- window ----------------------------------------------------------------------------------

TqorWindowCustom::TqorWindowCustom(TComponent* owner) : TComponent(owner) {
    container_ = CreateWindowContainer();
}

TqorWindowCustom::~TqorWindowCustom() {
    // The container and the other parts call the window while they go.
    closeAndDestroyParts();
    TqorApplication& app = qorApplication();
    if (app.mainWindow == this) app.mainWindow = nullptr;
    if (app.currentWindow == this) app.currentWindow = nullptr;
}

TWindowContainer* TqorWindowCustom::CreateWindowContainer() { return new TWindowContainer(this, this); }

void TqorWindowCustom::insertSceneManager(TqorSceneManager* manager) {
    manager->setName("SceneManager");
    container_->Controls().InsertBack(manager);
}

void TqorWindowCustom::closeAndDestroyParts() {
    try {
        CloseWindow(true);
    } catch (...) {
    }
    destroyComponents();
    container_ = nullptr;
}

void TqorWindowCustom::CreateNativeWindow() {
    TXlib& x = xlib();
    auto native = std::make_unique<TX11Window>();
    const Window root = x.XRootWindow(x.display, x.screen);
    int px = left_, py = top_, pw = width_, ph = height_;
    if (fullScreen_) px = 0, py = 0, pw = x.XDisplayWidth(x.display, x.screen), ph = x.XDisplayHeight(x.display, x.screen);
    native->handle = x.XCreateSimpleWindow(x.display, root, px, py, unsigned(std::max(pw, 1)), unsigned(std::max(ph, 1)), 0, 0, 0);
    check(native->handle != 0, "hWnd invalid");
    x.XSelectInput(x.display, native->handle,
                   ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                       PointerMotionMask | StructureNotifyMask | FocusChangeMask);
    native->deleteAtom = x.XInternAtom(x.display, "WM_DELETE_WINDOW", False);
    x.XSetWMProtocols(x.display, native->handle, &native->deleteAtom, 1);
    x.XStoreName(x.display, native->handle, caption().c_str());
    native_ = std::move(native);
    applyCursor();
    if (fullScreen_) left_ = 0, top_ = 0, width_ = pw, height_ = ph;
}

void TqorWindowCustom::DestroyNativeWindow() {
    if (!native_) return;
    TXlib& x = xlibState();
    if (x.display) {
        x.XDestroyWindow(x.display, native_->handle);
        x.XFlush(x.display);
    }
    native_.reset();
}

void TqorWindowCustom::CreateEglContext() {
    TEGLEntryPoints& e = egl();
    TXlib& x = xlibState();
    if (!e.eglGetDisplay || !native_) throw EGLContextNotPossible("EEglGetDisplay");
    // The window surface needs the display of the window's X connection.
    eglDisplay_ = e.eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(x.display));
    if (eglDisplay_ == EGL_NO_DISPLAY) throw EGLContextNotPossible("EEglGetDisplay");
    if (!e.eglInitialize(eglDisplay_, nullptr, nullptr))
        throw EGLContextNotPossible("EEglInitialize: " + lastEglErrorName());
    if (e.eglBindAPI) e.eglBindAPI(EGL_OPENGL_ES_API);
    std::vector<EGLint> attributes;
    if (stencilBits != 0) attributes.insert(attributes.end(), {EGL_STENCIL_SIZE, stencilBits});
    if (alphaBits != 0) attributes.insert(attributes.end(), {EGL_ALPHA_SIZE, alphaBits});
    attributes.insert(attributes.end(), {EGL_DEPTH_SIZE, depthBits, EGL_RED_SIZE, std::max(redBits, 1), EGL_GREEN_SIZE,
                                         std::max(greenBits, 1), EGL_BLUE_SIZE, std::max(blueBits, 1),
                                         EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE});
    EGLint count = 0;
    if (!e.eglChooseConfig(eglDisplay_, attributes.data(), &eglConfigOfWindow_, 1, &count) || count < 1)
        throw EGLContextNotPossible("EEglChooseConfig: " + lastEglErrorName());
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    eglContext_ = e.eglCreateContext(eglDisplay_, eglConfigOfWindow_, contextToShare(), contextAttributes);
    // A context that cannot share (another config) stands alone.
    if (eglContext_ == EGL_NO_CONTEXT)
        eglContext_ = e.eglCreateContext(eglDisplay_, eglConfigOfWindow_, EGL_NO_CONTEXT, contextAttributes);
    if (eglContext_ == EGL_NO_CONTEXT) throw EGLContextNotPossible("EEglCreateContext: " + lastEglErrorName());
    eglSurface_ = e.eglCreateWindowSurface(eglDisplay_, eglConfigOfWindow_,
                                           static_cast<EGLNativeWindowType>(native_->handle), nullptr);
    if (eglSurface_ == EGL_NO_SURFACE) throw EGLContextNotPossible("EEglCreateWindowSurface: " + lastEglErrorName());
}

EGLContext TqorWindowCustom::contextToShare() const {
    TqorApplication& app = qorApplication();
    for (int32_t i = 0; i < app.openWindowsCount(); ++i)
        if (app.openWindows(i) != this && !app.openWindows(i)->closed() &&
            app.openWindows(i)->eglDisplay() == eglDisplay_ && app.openWindows(i)->eglContext() != EGL_NO_CONTEXT)
            return app.openWindows(i)->eglContext();
    return EGL_NO_CONTEXT;
}

void TqorWindowCustom::DestroyEglContext() {
    TEGLEntryPoints& e = egl();
    if (eglSurface_ != EGL_NO_SURFACE) {
        if (e.eglDestroySurface && !e.eglDestroySurface(eglDisplay_, eglSurface_))
            writelnWarning("EGL", "EEglDestroySurface: " + lastEglErrorName());
        eglSurface_ = EGL_NO_SURFACE;
    }
    if (eglDisplay_ != EGL_NO_DISPLAY) {
        if (e.eglMakeCurrent && !e.eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT))
            writelnWarning("EGL", "EEglMakeCurrent(None): " + lastEglErrorName());
        if (eglContext_ != EGL_NO_CONTEXT && e.eglDestroyContext) e.eglDestroyContext(eglDisplay_, eglContext_);
        eglContext_ = EGL_NO_CONTEXT;
        if (e.eglTerminate && !e.eglTerminate(eglDisplay_)) writelnWarning("EGL", "EEglTerminate: " + lastEglErrorName());
        eglDisplay_ = EGL_NO_DISPLAY;
    }
    eglContext_ = EGL_NO_CONTEXT;
    if (e.eglReleaseThread) e.eglReleaseThread();
}

void TqorWindowCustom::MakeCurrent() {
    TqorApplication& app = qorApplication();
    if (app.currentWindow == this) return;
    TEGLEntryPoints& e = egl();
    if (eglDisplay_ != EGL_NO_DISPLAY && e.eglMakeCurrent &&
        !e.eglMakeCurrent(eglDisplay_, eglSurface_, eglSurface_, eglContext_)) {
        const std::string reason = lastEglErrorName();
        writelnWarning("EGL", "EEglMakeCurrent: " + reason);
        // The context that was current may be gone as well: no window counts as current.
        app.currentWindow = nullptr;
        throw EGLContextNotPossible("EGL: Cannot make context current: " + reason);
    }
    setActiveRenderContext(container_->renderContext());
    app.currentWindow = this;
}

namespace {

// The context just made current answers for itself: a driver that took the make-current call but
// has no context behind it gives no version.
void checkContextAnswers(EGLContext context) {
    TEGLEntryPoints& e = egl();
    if (e.eglGetCurrentContext && e.eglGetCurrentContext() != context)
        throw EGLContextNotPossible("EGL: Context not current: " + lastEglErrorName());
    TGLESEntryPoints& gl = gles();
    if (!gl.glGetString || !gl.glGetString(GL_VERSION)) throw EGLContextNotPossible("EGL: Context gives no GL version");
}

// Mesa's software renderer starts a drawing thread for each processor, and each thread takes
// about 150 MB of address space for its stack and its memory arenas. Under an address-space limit
// too small for them, thread starts and allocations fail inside the driver, which does not survive
// it. The thread count is fitted to the room left before the first display is initialised; a
// count set in the environment (by the person, or by an earlier fit) is left alone. Without room even for the renderer itself, no
// context is made.
constexpr uint64_t softwareThreadBytes = 160ull << 20;
constexpr uint64_t softwareBaseBytes = 512ull << 20;

uint64_t addressSpaceInUse() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(f, "%llu", &pages) == 1;
    std::fclose(f);
    return read ? pages * uint64_t(::sysconf(_SC_PAGESIZE)) : 0;
}

void fitSoftwareRendererToAddressSpace() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    const uint64_t used = addressSpaceInUse();
    const uint64_t room = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    if (room < softwareBaseBytes)
        throw EGLContextNotPossible("EGL: Address space too small for a context (" + std::to_string(room >> 20) +
                                    " MB free)");
    if (std::getenv("LP_NUM_THREADS")) return;  // set by the person, or fitted before
    const uint64_t threads = std::min<uint64_t>((room - softwareBaseBytes) / softwareThreadBytes,
                                                std::max(1u, std::thread::hardware_concurrency()));
    ::setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    if (isLogEnabled()) writelnLog("Ogl context", "software renderer threads: " + std::to_string(threads));
}

}  // namespace

void TqorWindowCustom::SwapBuffers() {
    TEGLEntryPoints& e = egl();
    if (e.eglSwapBuffers && !e.eglSwapBuffers(eglDisplay_, eglSurface_))
        writelnWarning("EGL", "EEglSwapBuffers: " + lastEglErrorName());
}

void TqorWindowCustom::OpenWindow() {
    if (!closed_) return;
    TqorApplication& app = qorApplication();
    if (width_ == windowDefaultSize || height_ == windowDefaultSize || left_ == windowDefaultSize ||
        top_ == windowDefaultSize) {
        int32_t screenW = 800 * 5 / 4, screenH = 600 * 5 / 4;
        if (hasNativeWindow()) {
            TXlib& x = xlib();
            screenW = x.XDisplayWidth(x.display, x.screen);
            screenH = x.XDisplayHeight(x.display, x.screen);
        }
        if (width_ == windowDefaultSize) width_ = screenW * 4 / 5;
        if (height_ == windowDefaultSize) height_ = screenH * 4 / 5;
        width_ = std::clamp(width_, minWidth, std::max(minWidth, maxWidth));
        height_ = std::clamp(height_, minHeight, std::max(minHeight, maxHeight));
        if (left_ == windowDefaultSize) left_ = (screenW - width_) / 2;
        if (top_ == windowDefaultSize) top_ = (screenH - height_) / 2;
    } else {
        width_ = std::clamp(width_, minWidth, std::max(minWidth, maxWidth));
        height_ = std::clamp(height_, minHeight, std::max(minHeight, maxHeight));
    }
    keysPressed_.clear();
    mousePressed = 0;
    openEventSent_ = false;
    closed_ = false;
    redisplayRequested_ = false;
    try {
        if (hasNativeWindow()) CreateNativeWindow();
        fitSoftwareRendererToAddressSpace();
        CreateEglContext();
        app.currentWindow = nullptr;
        MakeCurrent();
        checkContextAnswers(eglContext_);
        app.addOpenWindow(this);
        if (visible && native_) {
            TXlib& x = xlibState();
            x.XMapRaised(x.display, native_->handle);
            x.XFlush(x.display);
        }
        app.currentWindow = nullptr;
        MakeCurrent();
        initGLInformation();
        if (isLogEnabled()) writelnLogMultiline("Ogl context init", describeGL());
    } catch (...) {
        // Closing forgets the display; the retry rule still needs to know whether there was one.
        displayOfFailedOpen_ = eglDisplay_;
        CloseWindow(true);
        throw;
    }
    displayOfFailedOpen_ = EGL_NO_DISPLAY;
    TGLESEntryPoints& gl = gles();
    if (gl.glViewport) gl.glViewport(0, 0, width_, height_);
    try {
        applicationProperties()->_glContextEarlyOpen();
        if (activeRenderContext()) applyOrtho(vector4(0, 0, float(width_), float(height_)), -1, 1);
        if (gl.glClearColor && gl.glClear) {
            gl.glClearColor(0, 0, 0, 1);
            gl.glClear(GL_COLOR_BUFFER_BIT);
        }
        if (doubleBuffer) SwapBuffers();
        else if (gl.glFlush) gl.glFlush();
        app.setInitialised();
        if (!closed_) {
            openEventSent_ = true;
            container_->EventOpen(app.openWindowsCount());
        }
        if (!closed_) DoResize(width_, height_, true);
    } catch (const std::exception& e) {
        app.HandleException(e);
    }
    if (!closed_) {
        app.currentWindow = nullptr;
        MakeCurrent();
    }
}

void TqorWindowCustom::OpenWithRetries() {
    for (;;) {
        try {
            OpenWindow();
            return;
        } catch (const EGLContextNotPossible&) {
            if (!RetryContextRule(*this)) throw EGLContextNotPossible("Each context failed");
        }
    }
}

bool RetryContextRule(TqorWindowCustom& window) {
    if (window.displayOfFailedOpen() == EGL_NO_DISPLAY) {
        if (isLogEnabled()) writelnLog("Ogl context", "load failed, retry other dll");
        TGlesLibraries& libs = glesLibraries();
        libs.glesSearchStart = libs.glesCurrentIndex + 1;
        unloadGlesLibraries();
        return loadGlesLibraries();
    }
    if (window.antiAliasing() != 0) {
        if (isLogEnabled()) writelnLog("Ogl context", "Init failed, retry AA0");
        window.setAntiAliasing(0);
        return true;
    }
    if (window.stencilBits != 0) {
        if (isLogEnabled()) writelnLog("Ogl context", "Init failed, retry Stencil0");
        window.stencilBits = 0;
        return true;
    }
    return false;
}

void TqorWindowCustom::CloseWindow(bool quitWhenLast) {
    if (closed_) return;
    TqorApplication& app = qorApplication();
    try {
        if (openEventSent_) {
            bool current = true;
            try {
                MakeCurrent();
            } catch (const EGLContextNotPossible&) {
                // Without its context the window's GL objects go with the context itself.
                current = false;
            }
            if (current) container_->EventClose(app.openWindowsCount());
        }
    } catch (...) {
        closing_ = true;
        DestroyEglContext();
        DestroyNativeWindow();
        closing_ = false;
        closed_ = true;
        app.currentWindow = nullptr;
        app.removeOpenWindow(this, quitWhenLast);
        throw;
    }
    closing_ = true;
    DestroyEglContext();
    DestroyNativeWindow();
    closing_ = false;
    closed_ = true;
    openEventSent_ = false;
    if (app.currentWindow == this || app.currentWindow == nullptr) setActiveRenderContext(nullptr);
    app.currentWindow = nullptr;
    app.removeOpenWindow(this, quitWhenLast);
}

void TqorWindowCustom::Invalidate() {
    if (!closed_) redisplayRequested_ = true;
}

void TqorWindowCustom::setAutoRedisplay(bool value) {
    autoRedisplay_ = value;
    if (value) Invalidate();
}

void TqorWindowCustom::setAntiAliasing(uint8_t level) {
    antiAliasing_ = std::min<uint8_t>(level, 8);
    samples_ = samplesOfAntiAliasing(antiAliasing_);
}

std::string TqorWindowCustom::caption() const { return caption_[cpPublic] + caption_[cpFps]; }

void TqorWindowCustom::setCaption(TCaptionPart part, const std::string& text) {
    caption_[part] = text;
    if (native_) {
        TXlib& x = xlibState();
        if (x.display) x.XStoreName(x.display, native_->handle, caption().c_str());
    }
}

void TqorWindowCustom::MessageBox(const std::string& text, TWindowMessageType type) {
    static const char* const titles[] = {"Information", "Warning", "Question", "Error", "Information"};
    TqorApplication& app = qorApplication();
    const std::string line = std::string(titles[std::min<uint8_t>(type, 4)]) + ": " + text + "\n";
    if (app.errorOutput) app.errorOutput(line);
    else std::fputs(line.c_str(), stderr);
}

void TqorWindowCustom::setRectField(int32_t& field, int32_t value) {
    if (field == value) return;
    field = value;
    if (!closed_) writelnWarning("Window", "RectChange on nonclosed window");
}

void TqorWindowCustom::setWidth(int32_t value) { setRectField(width_, value); }
void TqorWindowCustom::setHeight(int32_t value) { setRectField(height_, value); }
void TqorWindowCustom::setLeft(int32_t value) { setRectField(left_, value); }
void TqorWindowCustom::setTop(int32_t value) { setRectField(top_, value); }

void TqorWindowCustom::DoResize(int32_t newWidth, int32_t newHeight, bool fromOpen) {
    if (resizeAllowed == 2 || (resizeAllowed == 1 && (fromOpen || !openEventSent_))) {
        width_ = std::clamp(newWidth, minWidth, std::max(minWidth, maxWidth));
        height_ = std::clamp(newHeight, minHeight, std::max(minHeight, maxHeight));
    }
    if (openEventSent_ && (fromOpen || resizeAllowed == 2)) {
        MakeCurrent();
        container_->EventResize();
    }
}

void TqorWindowCustom::DoRender() {
    TFloatModeGuard guard;
    redisplayRequested_ = false;
    MakeCurrent();
    container_->EventBeforeRender();
    if (closed_) return;
    fps_.beginFrame();
    try {
        container_->EventRender();
        if (!closed_) {
            if (doubleBuffer) SwapBuffers();
            else if (gles().glFlush) gles().glFlush();
        }
        if (autoRedisplay_) Invalidate();
    } catch (...) {
        fps_.endFrame();
        throw;
    }
    fps_.endFrame();
}

void TqorWindowCustom::DoUpdate() {
    TFloatModeGuard guard;
    MakeCurrent();
    container_->EventUpdate();
    if (fpsShowOnCaption) {
        const auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<float>(now - lastFpsCaption_).count() >= fpsCaptionDelay) {
            lastFpsCaption_ = now;
            setCaption(cpFps, format(" - fps: %f (real: %f)", {double(fps_.frameTime()), double(fps_.realTime())}));
        }
    }
}

void TqorWindowCustom::setFullScreen(bool value) {
    if (fullScreen_ == value) return;
    fullScreen_ = value;
    if (closed_) return;
    CloseWindow(false);
    if (value) {
        savedRect_[0] = left_, savedRect_[1] = top_, savedRect_[2] = width_, savedRect_[3] = height_;
        haveSavedRect_ = true;
    } else if (haveSavedRect_) {
        left_ = savedRect_[0], top_ = savedRect_[1], width_ = savedRect_[2], height_ = savedRect_[3];
    } else {
        left_ = top_ = width_ = height_ = windowDefaultSize;
    }
    OpenWithRetries();
}

bool TqorWindowCustom::MaySuspend() {
    if (redisplayRequested_ || container_->onUpdate || onTimer || fpsShowOnCaption) return false;
    bool may = true;
    if (container_->hasControls())
        for (int32_t i = 0; i < container_->Controls().count(); ++i)
            if (!container_->Controls()[i]->MaySleepForInput()) may = false;
    return may;
}

// ---- input -----------------------------------------------------------------------------------

void TqorWindowCustom::DoKeyDown(TKey key, char character) {
    MakeCurrent();
    keysPressed_.keyDown(key, character);
    container_->EventPress(KeyEvent(mousePosition, key, character));
    if (closeKeyCharacter != 0 && character == closeKeyCharacter) CloseWindow(true);
    else if (fullScreenKey != K_None && key == fullScreenKey) setFullScreen(!fullScreen_);
}

void TqorWindowCustom::DoKeyUp(TKey key) {
    if (!keysPressed_.isKeyDown(key)) return;
    MakeCurrent();
    const char character = keysPressed_.keyUp(key);
    container_->EventRelease(KeyEvent(mousePosition, key, character));
}

void TqorWindowCustom::DoMotion(const TMotionEvent& event) {
    MakeCurrent();
    container_->EventMotion(event);
    if (event.fingerIndex == 0) mousePosition = event.position;
    touches_.setFingerPosition(event.fingerIndex, event.position);
}

void TqorWindowCustom::DoMouseDown(const TVector2Single& position, TMouseButton button, int32_t finger) {
    MakeCurrent();
    if (finger == 0) {
        mousePosition = position;
        mousePressed |= mouseButtonBit(button);
    }
    container_->EventPress(MouseButtonEvent(position, button, finger));
    touches_.setFingerPosition(finger, position);
}

void TqorWindowCustom::DoMouseUp(const TVector2Single& position, TMouseButton button, bool keepTracking, int32_t finger) {
    MakeCurrent();
    if (finger == 0) {
        mousePosition = position;
        mousePressed &= TMouseButtons(~mouseButtonBit(button));
    }
    container_->EventRelease(MouseButtonEvent(position, button, finger));
    if (keepTracking) touches_.setFingerPosition(finger, position);
    else touches_.removeFingerIndex(finger);
}

void TqorWindowCustom::DoMouseWheel(float scroll, bool vertical) {
    MakeCurrent();
    container_->EventPress(WheelEvent(mousePosition, scroll, vertical));
}

void TqorWindowCustom::ReleaseAllInput() {
    for (int32_t k = 0; k < keyCount; ++k)
        if (keysPressed_.isKeyDown(TKey(k))) DoKeyUp(TKey(k));
    for (TMouseButton b : {mbLeft, mbMiddle, mbRight})
        if (mousePressed & mouseButtonBit(b)) DoMouseUp(mousePosition, b, false, 0);
}

void TqorWindowCustom::processNativeEvents() {
    TXlib& x = xlibState();
    if (!x.display) return;
    while (!closed_ && x.XPending(x.display) > 0) {
        XEvent event;
        x.XNextEvent(x.display, &event);
        // Events of the shared connection go to the window they name.
        TqorWindowCustom* target = qorApplication().findWindowByNative(event.xany.window);
        if (target) target->handleNativeEvent(&event);
    }
}

void TqorWindowCustom::handleNativeEvent(void* xevent) {
    XEvent& event = *static_cast<XEvent*>(xevent);
    if (closed_) return;
    auto positionOf = [&](int ex, int ey) { return vector2(float(ex), float(height_ - ey - 1)); };
    switch (event.type) {
        case ConfigureNotify:
            if (closing_) break;
            left_ = event.xconfigure.x;
            top_ = event.xconfigure.y;
            if (event.xconfigure.width != width_ || event.xconfigure.height != height_)
                DoResize(event.xconfigure.width, event.xconfigure.height, false);
            break;
        case Expose: Invalidate(); break;
        case ClientMessage:
            if (native_ && Atom(event.xclient.data.l[0]) == native_->deleteAtom) {
                MakeCurrent();
                if (onCloseQuery) onCloseQuery(container_);
                else CloseWindow(true);
            }
            break;
        case FocusOut:
            if (!closing_) ReleaseAllInput();
            break;
        case KeyPress: {
            char text[8] = {};
            KeySym sym = 0;
            const int n = xlibState().XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
            const TKey key = keyOfKeySym(sym);
            const char character = n == 1 ? text[0] : 0;
            if (key != K_None || character != 0) DoKeyDown(key, character);
            break;
        }
        case KeyRelease: {
            KeySym sym = 0;
            char text[8] = {};
            xlibState().XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
            const TKey key = keyOfKeySym(sym);
            if (key != K_None) DoKeyUp(key);
            break;
        }
        case MotionNotify: {
            const TVector2Single p = positionOf(event.xmotion.x, event.xmotion.y);
            DoMotion(MotionEventOf(mousePosition, p, mousePressed, 0));
            break;
        }
        case ButtonPress:
        case ButtonRelease: {
            const TVector2Single p = positionOf(event.xbutton.x, event.xbutton.y);
            const unsigned b = event.xbutton.button;
            if (b >= 4 && b <= 7) {
                if (event.type == ButtonPress) {
                    mousePosition = p;
                    DoMouseWheel(b == 4 || b == 6 ? 1.f : -1.f, b <= 5);
                }
                break;
            }
            const TMouseButton button = b == 1 ? mbLeft : b == 2 ? mbMiddle : mbRight;
            if (b > 3) break;
            if (event.type == ButtonPress) DoMouseDown(p, button, 0);
            else DoMouseUp(p, button, true, 0);
            break;
        }
        default: break;
    }
}

void TqorWindowCustom::applyCursor() {
    TXlib& x = xlibState();
    if (!native_ || !x.display || !x.XDefineCursor) return;
    const Cursor c = xlibCursor(x, cursor);
    if (c) x.XDefineCursor(x.display, native_->handle, c);
    else x.XUndefineCursor(x.display, native_->handle);
    x.XFlush(x.display);
}

unsigned long TqorWindowCustom::nativeHandle() const { return native_ ? native_->handle : 0; }

TWindowSceneManager::TWindowSceneManager(TqorWindow* window) : TqorSceneManager(window), window_(window) {}

void TWindowSceneManager::CameraChangedHook() {
    if (window_) window_->CameraChangedWindowHook();
    TqorSceneManager::CameraChangedHook();
}

TqorWindow::TqorWindow(TComponent* owner) : TqorWindowCustom(owner) {
    sceneManager = new TWindowSceneManager(this);
    insertSceneManager(sceneManager);
}

TqorWindow::~TqorWindow() {
    // The scene manager tells this window of camera changes while it goes.
    closeAndDestroyParts();
    sceneManager = nullptr;
}

// ---- application -----------------------------------------------------------------------------

TqorApplication::TqorApplication() = default;

TqorApplication::~TqorApplication() {
    while (!openWindows_.empty()) {
        TqorWindowCustom* w = openWindows_.back();
        try {
            w->CloseWindow(false);
        } catch (...) {
        }
        if (!openWindows_.empty() && openWindows_.back() == w) openWindows_.pop_back();
    }
}

void TqorApplication::addOpenWindow(TqorWindowCustom* window) {
    if (std::find(openWindows_.begin(), openWindows_.end(), window) == openWindows_.end()) openWindows_.push_back(window);
}

void TqorApplication::removeOpenWindow(TqorWindowCustom* window, bool quitWhenLast) {
    const auto it = std::find(openWindows_.begin(), openWindows_.end(), window);
    if (it == openWindows_.end()) return;
    openWindows_.erase(it);
    if (openWindows_.empty() && quitWhenLast) terminated = true;
}

TqorWindowCustom* TqorApplication::findWindowByNative(unsigned long handle) const {
    for (TqorWindowCustom* w : openWindows_)
        if (w->nativeWindow() && w->nativeWindow()->handle == handle) return w;
    return nullptr;
}

TqorWindowCustom* TqorApplication::activeWindow() const {
    if (mainWindow) return mainWindow;
    return openWindows_.size() == 1 ? openWindows_.front() : nullptr;
}

void TqorApplication::setInitialised() {
    if (initialised) return;
    initialised = true;
    applicationProperties()->_initialize();
    if (onInitialise) onInitialise();
}

void TqorApplication::UpdateAndDrawAll() {
    applicationProperties()->_update();
    if (terminated) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastTimer_ >= std::chrono::milliseconds(timerIntervalMs)) {
        lastTimer_ = now;
        for (size_t i = 0; i < openWindows_.size(); ++i) {
            TqorWindowCustom* w = openWindows_[i];
            if (w->onTimer) {
                w->MakeCurrent();
                w->onTimer(w->container());
            }
        }
        if (terminated) return;
    }
    size_t i = 0;
    while (i < openWindows_.size()) {
        TqorWindowCustom* w = openWindows_[i];
        w->DoUpdate();
        if (terminated) return;
        if (i >= openWindows_.size() || openWindows_[i] != w) continue;  // it closed: same index
        if (w->redisplayRequested()) {
            w->DoRender();
            if (terminated) return;
            if (i >= openWindows_.size() || openWindows_[i] != w) continue;
        }
        ++i;
    }
}

void TqorApplication::ProcessMessage(bool allowSuspend) {
    TXlib& x = xlibState();
    bool sawEvent = false;
    if (x.display && x.XPending(x.display) > 0) {
        sawEvent = true;
        if (!openWindows_.empty()) openWindows_.front()->processNativeEvents();
    }
    bool drawn = false;
    for (TqorWindowCustom* w : openWindows_)
        if (w->redisplayRequested()) drawn = true;
    UpdateAndDrawAll();
    if (terminated) return;
    bool waited = false;
    bool maySuspend = true;
    for (TqorWindowCustom* w : openWindows_)
        if (!w->MaySuspend()) maySuspend = false;
    if (allowSuspend && maySuspend && !drawn && !sawEvent && x.display && x.XConnectionNumber) {
        // Block until the X connection has input (or the timer comes due).
        pollfd fd{x.XConnectionNumber(x.display), POLLIN, 0};
        poll(&fd, 1, timerIntervalMs);
        waited = true;
    }
    if (terminated) return;
    if (!sawEvent && !waited && limitFPS > 0) {
        const auto now = std::chrono::steady_clock::now();
        const double wait = 1.0 / limitFPS - std::chrono::duration<double>(now - lastLimitWait_).count();
        if (wait > 0.001) std::this_thread::sleep_for(std::chrono::milliseconds(int64_t(wait * 1000 + 0.5)));
        lastLimitWait_ = std::chrono::steady_clock::now();
    }
}

void TqorApplication::Run() {
    while (!terminated) {
        try {
            ProcessMessage(true);
        } catch (const std::exception& e) {
            HandleException(e);
        }
    }
}

void TqorApplication::Quit() {
    while (!openWindows_.empty()) {
        TqorWindowCustom* w = openWindows_.back();
        w->CloseWindow(false);
        if (!openWindows_.empty() && openWindows_.back() == w) openWindows_.pop_back();
    }
    terminated = true;
}

void TqorApplication::HandleException(const std::exception& e) {
    if (onException) onException(e);
    else ShowApplicationException(e);
    if (stopOnException) terminated = true;
}

// The text goes to the log and the standard error stream. The module never ends the host process:
// without a window to show it on, the application terminates its loop instead.
void TqorApplication::ShowApplicationException(const std::exception& e) {
    writelnLog("Exception", std::string(e.what()) + "\n\n");
    TqorWindowCustom* w = activeWindow();
    if (!w || w->closed() || showingException_) {
        const std::string line = std::string("Exception: ") + e.what() + "\n";
        if (errorOutput) errorOutput(line);
        else std::fputs(line.c_str(), stderr);
        terminated = true;
        return;
    }
    showingException_ = true;
    w->MessageBox(e.what(), mtError);
    showingException_ = false;
}

namespace {
// Freed by the module's unload code, after the exit handlers, which must not have freed it already.
TModuleObject<TqorApplication> currentApplication;
}  // namespace

TqorApplication& qorApplication() { return currentApplication.get(); }

void qorApplicationFinalize() {
    currentApplication.release();
    xlibFinalize();
}

}  // namespace vorx
