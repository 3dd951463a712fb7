// The exports that drive the camera and view of an offscreen window, and the standalone window.
#include <cstring>
#include <memory>

#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxSceneCfg.h"
#include "vorx/api/vorxSceneEvents.h"
#include "vorx/api/vorxWindowHandlers.h"
#include "vorx/base/vorxApi.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/qorScene.h"

namespace vorx {
namespace {

// The scene manager of a live offscreen window, none for any other handle.
TtiledSceneManager* offscreenSceneManager(vorxHandle handle) {
    TOffscreenWindow* window = nullptr;
    return checkHandle(handle, window) ? window->sceneManager : nullptr;
}

// A standalone window: a live object of another kind is refused as an invalid type cast; a null
// or unknown handle is no window and does nothing.
TqorWindow* standaloneWindow(vorxHandle handle) {
    TqorWindow* window = nullptr;
    if (checkHandle(handle, window)) return window;
    if (vorxApi().handles.contains(handle)) throw EConvertError("Invalid type cast");
    return nullptr;
}

}  // namespace
}  // namespace vorx

// ---- camera and view ----------------------------------------------------------------------------

void offWnd_rotateAroundUpVector(vorxHandle window, double angle) {
    if (vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window)) vorx::RotateAroundUpVector(*sm, angle);
}

void offWnd_rotateAroundEyeAxis(vorxHandle window, uint8_t axis, double angle) {
    if (vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window)) vorx::RotateAroundAxis(*sm, 0, axis, angle);
}

void offWnd_rotateAroundWorldAxis(vorxHandle window, uint8_t axis, double angle) {
    if (vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window)) vorx::RotateAroundAxis(*sm, 1, axis, angle);
}

void offWnd_camera_scale(vorxHandle window, double factor) {
    if (vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window)) vorx::CameraScale(*sm, factor);
}

bool offWnd_camera_zoom(vorxHandle window, double factor) {
    vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window);
    return sm && vorx::CameraZoom(*sm, factor);
}

void offWnd_camera_fovScale(vorxHandle window, double factor) {
    if (vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window)) vorx::FovScale(*sm, factor);
}

void offWnd_camera_move(vorxHandle window, uint8_t axis, double amount) {
    if (vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window)) vorx::CameraMove(*sm, axis, amount);
}

void offWnd_camera_reset(vorxHandle window) {
    if (vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window)) vorx::CameraReset(*sm);
}

void offWnd_getViewCfg(TViewCfgRec* buf, vorxHandle window) {
    if (!buf) return;
    vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window);
    if (!sm) {
        std::memset(buf, 0, sizeof(TViewCfgRec));
        return;
    }
    vorx::TCameraViewCfg view;
    vorx::GetView(*sm, view);
    *buf = vorx::recordFromCameraView(view);
}

void offWnd_setViewCfg(vorxHandle window, const TViewCfgRec* buf) {
    vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window);
    if (sm && buf) vorx::ApplyView(*sm, vorx::cameraViewFromRecord(*buf));
}

void offWnd_viewCfgTest1(vorxHandle window) {
    vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window);
    if (!sm || !sm->PrimaryScene()) return;
    vorx::sceneEventHandler().UpdateView(sm->PrimaryScene()->rootNode(), vorx::fixedCheckView(*sm));
}

void offWnd_viewCfgTest2(vorxHandle window) {
    vorx::TtiledSceneManager* sm = vorx::offscreenSceneManager(window);
    if (!sm) return;
    vorx::TCameraViewCfg view;
    vorx::GetView(*sm, view);
    vorx::ApplyView(*sm, view);
}

// ---- standalone window --------------------------------------------------------------------------

vorxHandle wnd_create(void) {
    if (!vorx::loadGlesLibraries()) return nullptr;
    auto window = std::make_unique<vorx::TqorWindow>();
    window->setAntiAliasing(3);
    vorx::setStandaloneHandlers(*window);
    return vorx::vorxApi().handles.adopt(std::move(window));
}

vorxHandle wnd_getSm(vorxHandle handle) {
    vorx::TqorWindow* window = vorx::standaloneWindow(handle);
    return window ? vorx::vorxApi().handles.enlist(window->sceneManager) : nullptr;
}

void wnd_run(vorxHandle handle) {
    vorx::TqorWindow* window = vorx::standaloneWindow(handle);
    if (!window) return;
    window->OpenWithRetries();
    if (vorx::qorApplication().openWindowsCount() > 0) vorx::qorApplication().Run();
}
