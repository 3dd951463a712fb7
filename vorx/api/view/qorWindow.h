// GL windows of the drawing module and the application loop that drives them.
//
// A window owns an EGL display, context and surface and a UI container whose controls it draws.
// The standalone window is an X11 top-level window (Xlib reached through dlopen, as the GL
// libraries are) with an EGL window surface; the offscreen window (qorOffscreenWindow.h) has no
// native window and draws into a pixel buffer. The application keeps the list of open windows
// and runs the loop: dispatch window events, update, redraw, wait to the frame limit, block when
// nothing needs to run.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vorx/api/view/qorSceneManager.h"
#include "vorx/api/view/qorUIControls.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/qorKeysMouse.h"

namespace vorx {

class TRenderContext;
class TqorWindowCustom;
struct TX11Window;

// An EGL step failed while opening a window; the retry rule decides what follows.
class EGLContextNotPossible : public Exception {
public:
    using Exception::Exception;
};

// "EGL_SUCCESS" .. "EGL_CONTEXT_LOST" for 0x3000 .. 0x300E, else "EGL error <code>".
std::string EglErrorName(EGLint code);
// EglErrorName of eglGetError, "EGL error 0" without an EGL library.
std::string lastEglErrorName();

enum TWindowMessageType : uint8_t { mtInfo, mtWarning, mtQuestion, mtError, mtOther };
enum TCaptionPart : uint8_t { cpPublic, cpFps };

inline constexpr int32_t windowDefaultSize = -1000000;

// Samples of an anti-aliasing level 0 .. 8: 1, 2, 2, 4, 4, 8, 8, 16, 16.
int32_t samplesOfAntiAliasing(uint8_t level);

// Frame time and real time of the last frames.
class TFramesPerSecond {
public:
    void beginFrame();
    void endFrame();
    // Forgets the time since the last frame (a pause), so it is not counted as a frame's time.
    void zeroNextSecondsPassed();
    float frameTime() const { return frameTime_; }
    float realTime() const { return realTime_; }
    // Seconds since the previous update.
    float updateSecondsPassed();

private:
    using clock = std::chrono::steady_clock;
    clock::time_point frameStart_{}, lastFrameEnd_{}, lastUpdate_{};
    bool haveLastFrame_ = false, haveLastUpdate_ = false;
    float frameTime_ = 0, realTime_ = 0;
};

// The UI container of a GL window: draws its controls, each in 2D state, and owns a render context.
class TGLContainer : public TUIContainer {
public:
    explicit TGLContainer(TComponent* owner = nullptr);
    ~TGLContainer() override;
    std::string className() const override { return "TGLContainer"; }

    void EventRender() override;
    void EventClose(int32_t openWindowsCount) override;
    TRenderContext* renderContext() const { return renderContext_.get(); }

private:
    void set2DState();
    void renderControl(TUIControl* control);
    std::unique_ptr<TRenderContext> renderContext_;
};

// The container of one window: answers the container queries from the window.
class TWindowContainer : public TGLContainer {
public:
    TWindowContainer(TComponent* owner, TqorWindowCustom* window);
    std::string className() const override { return "TWindowContainer"; }
    TqorWindowCustom* window() const { return window_; }

    void SetInternalCursor(uint8_t value) override;
    TVector2Single MousePosition() override;
    void SetMousePosition(const TVector2Single& value) override;
    TTouch Touches(int32_t i) override;
    void Invalidate() override;
    bool GLInitialized() override;
    int32_t Width() override;
    int32_t Height() override;
    TRectangle Rect() override;
    float Dpi() override;
    TMouseButtons MousePressed() override;
    bool MayHidePointer() override { return true; }
    const TKeysPressed* KeysPressed() override;
    float FrameSecondsPassed() override;
    int32_t TouchesCount() override;

private:
    TqorWindowCustom* window_;
};

class TqorWindowCustom : public TComponent {
public:
    explicit TqorWindowCustom(TComponent* owner = nullptr);
    ~TqorWindowCustom() override;
    std::string className() const override { return "TqorWindowCustom"; }

    // Virtual operations of a window, in slot order.
    // Display, configuration, context and surface for the native window.
    virtual void CreateEglContext();
    virtual TWindowContainer* CreateWindowContainer();
    virtual void SwapBuffers();
    // Takes the size (clamped to the limits) and tells the container.
    virtual void DoResize(int32_t newWidth, int32_t newHeight, bool fromOpen);
    // Draws the container: before-draw, its controls and draw event, then swap or flush.
    virtual void DoRender();
    virtual void DoUpdate();
    virtual bool MaySuspend();

    void OpenWindow();
    // Opens, asking RetryContextRule after each EGLContextNotPossible.
    void OpenWithRetries();
    void CloseWindow(bool quitWhenLast);
    // Makes the window's context the thread's current one; raises EGLContextNotPossible when EGL
    // refuses, so that nothing calls into GL without a context of its own.
    void MakeCurrent();
    void Invalidate();
    void MessageBox(const std::string& text, TWindowMessageType type);

    bool closed() const { return closed_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t left() const { return left_; }
    int32_t top() const { return top_; }
    // An unchanged value does nothing; an open window only logs a warning and keeps its place.
    void setWidth(int32_t value);
    void setHeight(int32_t value);
    void setLeft(int32_t value);
    void setTop(int32_t value);
    void setAutoRedisplay(bool value);
    bool autoRedisplay() const { return autoRedisplay_; }
    uint8_t antiAliasing() const { return antiAliasing_; }
    void setAntiAliasing(uint8_t level);
    int32_t samples() const { return samples_; }
    void setCaption(TCaptionPart part, const std::string& text);
    std::string caption() const;
    bool redisplayRequested() const { return redisplayRequested_; }
    // Changed values only: an open window closes and opens again on the whole screen, or back at
    // the place it had before.
    void setFullScreen(bool value);
    bool fullScreen() const { return fullScreen_; }

    EGLDisplay eglDisplay() const { return eglDisplay_; }
    EGLContext eglContext() const { return eglContext_; }
    EGLSurface eglSurface() const { return eglSurface_; }
    // The display the last failed open had obtained before it closed again (none when it got none).
    EGLDisplay displayOfFailedOpen() const { return displayOfFailedOpen_; }
    TWindowContainer* container() const { return container_; }
    TFramesPerSecond& fps() { return fps_; }
    TKeysPressed& keysPressed() { return keysPressed_; }
    TTouchList& touches() { return touches_; }

    // Input, each after MakeCurrent; positions have y up from the bottom.
    void DoKeyDown(TKey key, char character);
    void DoKeyUp(TKey key);
    void DoMotion(const TMotionEvent& event);
    void DoMouseDown(const TVector2Single& position, TMouseButton button, int32_t finger);
    void DoMouseUp(const TVector2Single& position, TMouseButton button, bool keepTracking, int32_t finger);
    void DoMouseWheel(float scroll, bool vertical);
    void ReleaseAllInput();

    // The native window of this platform (X11), none for the offscreen window.
    TX11Window* nativeWindow() const { return native_.get(); }
    // The X window id, 0 without a native window.
    unsigned long nativeHandle() const;
    // Shows the pointer of the cursor kind over the native window (0 and 3 the default arrow,
    // 1 and 2 none, 4 arrow, 5 wait, 6 text beam, 7 hand).
    void applyCursor();
    // Handles the pending events of the native window (the application calls this).
    void processNativeEvents();

    int32_t minWidth = 100, minHeight = 100;
    int32_t maxWidth = 4000, maxHeight = 4000;
    bool doubleBuffer = true;
    uint8_t resizeAllowed = 2;
    int32_t redBits = 0, greenBits = 0, blueBits = 0;
    int32_t depthBits = 24, stencilBits = 0, alphaBits = 0;
    bool visible = true;
    uint8_t cursor = 0;
    float dpi = 96;
    TVector2Single mousePosition{{-1, -1}};
    TMouseButtons mousePressed = 0;
    // Show " - fps: <frame time> (real: <real time>)" in the caption, every fpsCaptionDelay seconds.
    bool fpsShowOnCaption = false;
    float fpsCaptionDelay = 5.0f;
    char closeKeyCharacter = 0;
    TKey fullScreenKey = K_None;
    std::function<void(TUIContainer*)> onCloseQuery, onTimer;

protected:
    // The native window: made before the EGL context, gone after it.
    virtual void CreateNativeWindow();
    virtual void DestroyNativeWindow();
    virtual bool hasNativeWindow() const { return true; }
    void DestroyEglContext();
    // The context of another open window on this window's display, EGL_NO_CONTEXT when there is
    // none: a new context shares its objects, as the renderers share one cache of programs,
    // buffers and textures.
    EGLContext contextToShare() const;
    // Names the window's own scene manager and puts it last in the container, drawn over the rest.
    void insertSceneManager(TqorSceneManager* manager);
    // For the destructor of a window whose parts call the window's own overrides while they go:
    // closes the window and frees its sub-components while it is still of its own class.
    void closeAndDestroyParts();

    EGLDisplay eglDisplay_ = EGL_NO_DISPLAY;
    EGLContext eglContext_ = EGL_NO_CONTEXT;
    EGLSurface eglSurface_ = EGL_NO_SURFACE;
    EGLConfig eglConfigOfWindow_ = nullptr;
    EGLDisplay displayOfFailedOpen_ = EGL_NO_DISPLAY;
    int32_t width_ = windowDefaultSize, height_ = windowDefaultSize;
    int32_t left_ = windowDefaultSize, top_ = windowDefaultSize;
    bool closed_ = true;
    bool fullScreen_ = false;
    bool haveSavedRect_ = false;
    int32_t savedRect_[4] = {};
    std::chrono::steady_clock::time_point lastFpsCaption_{};
    bool closing_ = false;
    bool openEventSent_ = false;
    bool redisplayRequested_ = false;
    bool autoRedisplay_ = true;
    uint8_t antiAliasing_ = 0;
    int32_t samples_ = 1;
    std::string caption_[2] = {"Qor", ""};
    TKeysPressed keysPressed_;
    TTouchList touches_;
    TFramesPerSecond fps_;
    TWindowContainer* container_ = nullptr;  // owned as a sub-component
    std::unique_ptr<TX11Window> native_;

private:
    void setRectField(int32_t& field, int32_t value);
    void handleNativeEvent(void* xevent);
};

class TqorWindow;

// The scene manager of a standalone window: camera changes reach the window first.
class TWindowSceneManager : public TqorSceneManager {
public:
    explicit TWindowSceneManager(TqorWindow* window);
    std::string className() const override { return "TWindowSceneManager"; }
    void CameraChangedHook() override;

private:
    TqorWindow* window_;
};

// One window: the standalone window the export wnd_create makes, its scene manager drawn last.
class TqorWindow : public TqorWindowCustom {
public:
    explicit TqorWindow(TComponent* owner = nullptr);
    ~TqorWindow() override;
    std::string className() const override { return "TqorWindow"; }
    virtual void CameraChangedWindowHook() {}

    // Owned sub-component "SceneManager".
    TWindowSceneManager* sceneManager = nullptr;
};

// The retry rule of opening: true to try again. Logs under "Ogl context" while the log runs.
bool RetryContextRule(TqorWindowCustom& window);

class TqorApplication : private TNonCopyable {
public:
    TqorApplication();
    ~TqorApplication();

    int32_t openWindowsCount() const { return int32_t(openWindows_.size()); }
    TqorWindowCustom* openWindows(int32_t i) const { return openWindows_.at(size_t(i)); }
    void addOpenWindow(TqorWindowCustom* window);
    void removeOpenWindow(TqorWindowCustom* window, bool quitWhenLast);
    TqorWindowCustom* findWindowByNative(unsigned long handle) const;
    // The main window, else the only open window, else none.
    TqorWindowCustom* activeWindow() const;
    TqorWindowCustom* mainWindow = nullptr;
    TqorWindowCustom* currentWindow = nullptr;  // made current last

    // One step of the loop: native events, updates, redraws, the frame-limit wait, and blocking
    // for input when nothing needs to run.
    void ProcessMessage(bool allowSuspend);
    // Repeats the step until terminated, passing exceptions to HandleException.
    void Run();
    // Closes every open window, then terminates.
    void Quit();
    void UpdateAndDrawAll();
    void HandleException(const std::exception& e);
    void ShowApplicationException(const std::exception& e);
    // Marks the application initialised; the first time runs the initialise event.
    void setInitialised();

    bool terminated = false;
    bool initialised = false;
    bool stopOnException = true;
    int32_t timerIntervalMs = 1000;
    float limitFPS = 100;  // 0: no limit
    std::function<void(const std::exception&)> onException;
    std::function<void()> onInitialise;
    // Where message boxes and exception texts go; the standard error stream by default.
    std::function<void(const std::string&)> errorOutput;

private:
    std::vector<TqorWindowCustom*> openWindows_;
    std::chrono::steady_clock::time_point lastTimer_{}, lastLimitWait_{};
    bool showingException_ = false;
};

// The module's application object, from first use until the module unloads.
TqorApplication& qorApplication();
void qorApplicationFinalize();

}  // namespace vorx
