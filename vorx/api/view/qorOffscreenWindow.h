// The GL window without a screen window: an EGL pixel buffer that pictures are drawn into, tile
// by tile when the picture is larger than the surface, and copied onto the caller's picture.
#pragma once

#include <cstdint>

#include "vorx/api/view/qorTiledSceneManager.h"
#include "vorx/api/view/qorWindow.h"
#include "vorx/api/vorxApi.h"

namespace vorx {

// Mesa's surfaceless platform: the display that needs neither X nor Wayland.
inline constexpr EGLenum eglPlatformSurfacelessMesa = 0x31DD;
inline constexpr EGLenum eglPlatformAngle = 0x3202;

// The platform attributes a use mode asks the ANGLE platform display for, ending in EGL_NONE;
// empty for modes without an attribute list (0, 1 and anything outside 2 .. 8).
std::vector<EGLint> angleDisplayAttributes(int32_t useMode);
// The display of a use mode: the default display for mode 0 or without a platform-display
// function, else ANGLE's platform display, falling back to the default display.
EGLDisplay chooseEglDisplay(int32_t useMode);

class TOffscreenWindow : public TqorWindowCustom {
public:
    explicit TOffscreenWindow(TComponent* owner = nullptr);
    ~TOffscreenWindow() override;
    std::string className() const override { return "TOffscreenWindow"; }

    void CreateEglContext() override;
    void SwapBuffers() override;
    void DoResize(int32_t newWidth, int32_t newHeight, bool fromOpen) override;
    void DoRender() override;

    // Opens (with the retries) and sets the export size; an open window only changes its size.
    void OpenForExport(int32_t width, int32_t height);
    void SetExportSize(int32_t width, int32_t height);
    // The update step, then the tiled drawing; exceptions are dropped.
    void Paint();

    int32_t tileWidth = 2048;
    int32_t surfaceWidth = 0, surfaceHeight = 0;
    int32_t exportWidth = 0, exportHeight = 0;
    EGLConfig eglConfig = nullptr;
    TvorxPicture* targetDC = nullptr;
    uint8_t paintMode = 0;
    // Owned sub-component "SceneManager", drawn as the container's control.
    TtiledSceneManager* sceneManager = nullptr;

    // Called at each tile's start and at the end of the drawing with nullptr (the scene
    // manager's tile context).
    std::function<void(class TtdContext*)> onTileContext;

protected:
    bool hasNativeWindow() const override { return false; }
    void CreateNativeWindow() override {}
    void DestroyNativeWindow() override {}

private:
    void createSurface();
};

// One picture onto dc: the window is (re)opened for it at width x height, painted with dc as its
// target and paint mode kind, and closed again. An exception from opening reaches the caller.
void ExportToDC(TOffscreenWindow& window, TvorxPicture* dc, int32_t width, int32_t height, uint8_t kind);

}  // namespace vorx
