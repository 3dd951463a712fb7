// The GL window without a screen window: an EGL pixel buffer that pictures are drawn into, tile
// by tile when the picture is larger than the surface, and copied onto the caller's picture.
#pragma once

#include <cstdint>

#include "vorx/api/view/qorTiledSceneManager.h"
#include "vorx/api/view/qorViewRecords.h"
#include "vorx/api/view/qorWindow.h"
#include "vorx/base/vorxApi.h"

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
    // 0 nothing after the picture, 1 the module's labels onto targetDC, 2 keep the export box.
    uint8_t paintMode = 0;
    // The export box of the last paint in mode 2.
    TExportBox exportBox{};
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

    // The tile context of the pictures, kept with its buffers from one paint to the next.
    TtdContext tiles_;
};

// ---- camera and view of a scene manager --------------------------------------------------------
// Each works on the examine camera of the scene manager (switching to it when another camera is
// in use). Angles are radians.

class TAbstractViewpointNode;
class TViewpointNode;

// The first viewpoint of the main scene in scene-graph order, through active children only; none
// without a main scene. Only a Viewpoint (not an orthographic one) has a field of view to change.
TAbstractViewpointNode* firstViewpointNode(TqorSceneManager& sm);
TViewpointNode* firstPerspectiveViewpoint(TqorSceneManager& sm);

// Turns about eye axis 0, 1 or 2 (mode 0) or world axis 0, 1 or 2 (mode 1); anything else is
// left alone.
void RotateAroundAxis(TqorSceneManager& sm, uint8_t mode, uint8_t axis, double angle);
// Turns about the world axis nearest the camera's up vector, about the eye's y axis when no
// axis is near.
void RotateAroundUpVector(TqorSceneManager& sm, double angle);
void CameraScale(TqorSceneManager& sm, double factor);
bool CameraZoom(TqorSceneManager& sm, double factor);
// Widens or narrows the field of view, and the scale with it, while the field of view stays in
// [0.2, pi).
void FovScale(TqorSceneManager& sm, double factor);
// Moves along axis 0, 1 or 2 by amount times the average size of the camera's model box.
void CameraMove(TqorSceneManager& sm, uint8_t axis, double amount);
// The first view: the whole world box seen from the front (from -y with +z up when the camera's
// gravity points along z), turned a little to show three faces.
void CameraReset(TqorSceneManager& sm);
void GetView(TqorSceneManager& sm, TCameraViewCfg& view);
// A view to take, or the first view when it is marked reset.
void ApplyView(TqorSceneManager& sm, const TCameraViewCfg& view);

// One picture onto dc: the window is (re)opened for it at width x height, painted with dc as its
// target and paint mode kind, and closed again. An exception from opening reaches the caller.
void ExportToDC(TOffscreenWindow& window, TvorxPicture* dc, int32_t width, int32_t height, uint8_t kind);

}  // namespace vorx
