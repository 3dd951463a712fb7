#include "vorx/api/view/qorOffscreenWindow.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <string>

#include "vorx/api/view/qorTileContext.h"
#include "vorx/base/qorFloatMode.h"
#include "vorx/base/qorLog.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesNavigation.h"

namespace vorx {

std::vector<EGLint> angleDisplayAttributes(int32_t useMode) {
    constexpr EGLint type = 0x3203, deviceType = 0x3209;
    switch (useMode) {
        case 2: return {type, 0x3208, deviceType, 0x320B, EGL_NONE};
        case 3: return {type, 0x3450, deviceType, 0x3487, EGL_NONE};
        case 4: return {type, 0x3450, EGL_NONE};
        case 5: return {type, 0x3208, EGL_NONE};
        case 6: return {type, 0x3207, EGL_NONE};
        case 7: return {type, 0x320D, EGL_NONE};
        case 8: return {type, 0x320E, EGL_NONE};
        default: return {};
    }
}

namespace {

EGLDisplay platformDisplayOf(EGLenum platform, const std::vector<EGLint>& attributes) {
    TEGLEntryPoints& e = egl();
    if (!e.eglGetPlatformDisplay) return EGL_NO_DISPLAY;
    if (glesLibraries().platformDisplayIsExt)
        return reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(e.eglGetPlatformDisplay)(
            platform, EGL_DEFAULT_DISPLAY, attributes.empty() ? nullptr : attributes.data());
    std::vector<EGLAttrib> wide(attributes.begin(), attributes.end());
    return e.eglGetPlatformDisplay(platform, EGL_DEFAULT_DISPLAY, wide.empty() ? nullptr : wide.data());
}

}  // namespace

EGLDisplay chooseEglDisplay(int32_t useMode) {
    TEGLEntryPoints& e = egl();
    if (useMode == 0 || !e.eglGetPlatformDisplay) return e.eglGetDisplay ? e.eglGetDisplay(EGL_DEFAULT_DISPLAY) : EGL_NO_DISPLAY;
    const EGLDisplay display = platformDisplayOf(eglPlatformAngle, angleDisplayAttributes(useMode));
    if (display != EGL_NO_DISPLAY) return display;
    return e.eglGetDisplay ? e.eglGetDisplay(EGL_DEFAULT_DISPLAY) : EGL_NO_DISPLAY;
}

TOffscreenWindow::TOffscreenWindow(TComponent* owner) : TqorWindowCustom(owner) {
    minWidth = 4;
    minHeight = 4;
    setAntiAliasing(3);
    setAutoRedisplay(false);
    visible = false;
    sceneManager = new TtiledSceneManager(this);
    insertSceneManager(sceneManager);
}

TOffscreenWindow::~TOffscreenWindow() {
    // The container and the scene manager reach the window while they go.
    closeAndDestroyParts();
    sceneManager = nullptr;
}

void TOffscreenWindow::CreateEglContext() {
    TEGLEntryPoints& e = egl();
    if (!e.eglBindAPI || !e.eglBindAPI(EGL_OPENGL_ES_API)) {
        eglDisplay_ = EGL_NO_DISPLAY;
        throw EGLContextNotPossible("EGL: GLES unsupported: " + lastEglErrorName());
    }
    eglDisplay_ = chooseEglDisplay(glesLibraries().glesCurrentFolder.useMode);
    bool initialised = eglDisplay_ != EGL_NO_DISPLAY && e.eglInitialize(eglDisplay_, nullptr, nullptr);
    if (!initialised) {
        // Without X or Wayland the default display does not initialise: Mesa's surfaceless
        // platform draws into pixel buffers all the same.
        const EGLDisplay surfaceless = platformDisplayOf(eglPlatformSurfacelessMesa, {});
        if (surfaceless != EGL_NO_DISPLAY && e.eglInitialize(surfaceless, nullptr, nullptr)) {
            eglDisplay_ = surfaceless;
            initialised = true;
        }
    }
    if (eglDisplay_ == EGL_NO_DISPLAY) throw EGLContextNotPossible("EGL: Cannot get display");
    if (!initialised) {
        const std::string message = "EGL: Cannot initialize: " + lastEglErrorName();
        if (e.eglMakeCurrent) e.eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDisplay_ = EGL_NO_DISPLAY;
        throw EGLContextNotPossible(message);
    }
    std::vector<EGLint> attributes = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                      EGL_RED_SIZE,        8,                  EGL_GREEN_SIZE,   8,
                                      EGL_BLUE_SIZE,       8};
    if (alphaBits > 0) attributes.insert(attributes.end(), {EGL_ALPHA_SIZE, alphaBits});
    if (depthBits > 0) attributes.insert(attributes.end(), {EGL_DEPTH_SIZE, depthBits});
    if (stencilBits > 0) attributes.insert(attributes.end(), {EGL_STENCIL_SIZE, stencilBits});
    else if (sceneManager) sceneManager->shadowVolumes = false;
    if (samples() > 1) attributes.insert(attributes.end(), {EGL_SAMPLE_BUFFERS, 1, EGL_SAMPLES, samples()});
    attributes.push_back(EGL_NONE);
    EGLint count = 0;
    if (!e.eglChooseConfig(eglDisplay_, attributes.data(), &eglConfig, 1, &count) || count < 1)
        throw EGLContextNotPossible("EGL: Cannot choose config: " + lastEglErrorName());
    EGLint maxW = 0, maxH = 0;
    if (e.eglGetConfigAttrib && e.eglGetConfigAttrib(eglDisplay_, eglConfig, EGL_MAX_PBUFFER_WIDTH, &maxW) &&
        e.eglGetConfigAttrib(eglDisplay_, eglConfig, EGL_MAX_PBUFFER_HEIGHT, &maxH)) {
        maxWidth = maxW;
        maxHeight = maxH;
        width_ = std::min(width_, maxWidth);
        height_ = std::min(height_, maxHeight);
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    eglContext_ = e.eglCreateContext(eglDisplay_, eglConfig, contextToShare(), contextAttributes);
    // A context that cannot share (another config) stands alone.
    if (eglContext_ == EGL_NO_CONTEXT)
        eglContext_ = e.eglCreateContext(eglDisplay_, eglConfig, EGL_NO_CONTEXT, contextAttributes);
    if (eglContext_ == EGL_NO_CONTEXT) throw EGLContextNotPossible("EGL: Cannot create context: " + lastEglErrorName());
    createSurface();
}

void TOffscreenWindow::createSurface() {
    if (eglDisplay_ == EGL_NO_DISPLAY) return;
    TEGLEntryPoints& e = egl();
    if (eglSurface_ != EGL_NO_SURFACE) {
        e.eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (!e.eglDestroySurface(eglDisplay_, eglSurface_))
            writelnWarning("EGL", "Cannot destroy surface: " + lastEglErrorName());
        eglSurface_ = EGL_NO_SURFACE;
        qorApplication().currentWindow = nullptr;
    }
    const EGLint attributes[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
    eglSurface_ = e.eglCreatePbufferSurface(eglDisplay_, eglConfig, attributes);
    if (eglSurface_ == EGL_NO_SURFACE) throw EGLContextNotPossible("EGL: Cannot create surface: " + lastEglErrorName());
    surfaceWidth = width_;
    surfaceHeight = height_;
}

void TOffscreenWindow::SwapBuffers() {
    if (egl().eglWaitClient) egl().eglWaitClient();
}

void TOffscreenWindow::DoResize(int32_t newWidth, int32_t newHeight, bool fromOpen) {
    TqorWindowCustom::DoResize(newWidth, newHeight, fromOpen);
    if ((width_ != surfaceWidth || height_ != surfaceHeight) && eglDisplay_ != EGL_NO_DISPLAY) {
        createSurface();
        qorApplication().currentWindow = nullptr;
        MakeCurrent();
    }
}

void TOffscreenWindow::OpenForExport(int32_t width, int32_t height) {
    TFloatModeGuard guard;
    OpenWithRetries();
    SetExportSize(width, height);
}

void TOffscreenWindow::SetExportSize(int32_t width, int32_t height) {
    int32_t largestW = 800, largestH = 600;
    if (eglDisplay_ != EGL_NO_DISPLAY) {
        largestW = std::min(maxWidth, tileWidth);
        largestH = std::min(maxHeight, tileWidth);
    }
    exportWidth = width < 0 ? largestW : width;
    exportHeight = height < 0 ? largestH : height;
    const int32_t w = std::min(exportWidth, largestW), h = std::min(exportHeight, largestH);
    if (closed()) {
        width_ = w;
        height_ = h;
    } else {
        DoResize(w, h, false);
    }
}

void TOffscreenWindow::Paint() {
    TFloatModeGuard guard;
    // A failure leaves the picture as it is; it is told, and the caller's paint goes on.
    try {
        DoUpdate();
        DoRender();
    } catch (const std::exception& e) {
        writelnWarning("Offscreen window", std::string("Paint failed: ") + e.what());
    } catch (...) {
        writelnWarning("Offscreen window", "Paint failed");
    }
}

void TOffscreenWindow::DoRender() {
    TFloatModeGuard guard;
    try {
        DrawTiled(tiles_, [this](TtdContext& c) {
            c.imageWidth = exportWidth;
            c.imageHeight = exportHeight;
            c.tileWidth = surfaceWidth;
            c.tileHeight = surfaceHeight;
            c.tileBorder = 0;
            c.rowOrder = 0;
            c.beginTile = [this](TtdContext& t) {
                if (sceneManager) {
                    sceneManager->tileContext = &t;
                    sceneManager->tiling = surfaceWidth < exportWidth || surfaceHeight < exportHeight;
                }
                if (onTileContext) onTileContext(&t);
            };
            c.drawTile = [this](TtdContext&) { TqorWindowCustom::DoRender(); };
            c.deliverRow = [this](TtdContext& t, const uint8_t* strip) {
                if (!targetDC) return;
                const int32_t h = t.currentInnerHeight();
                const int32_t y = t.imageHeight - t.innerTileHeight() * t.currentRow - h;
                copyStripToPicture(targetDC, y, strip, t.imageWidth, h);
            };
            c.finish = [this](TtdContext&) {
                if (sceneManager) sceneManager->tileContext = nullptr;
                if (onTileContext) onTileContext(nullptr);
            };
        });
        if (container_->onRender) container_->onRender(container_);
    } catch (const std::exception& e) {
        writelnWarning("Offscreen window", std::string("Drawing failed: ") + e.what());
    } catch (...) {
        writelnWarning("Offscreen window", "Drawing failed");
    }
}

// ---- camera and view of a scene manager ----------------------------------------------------------------------

TAbstractViewpointNode* firstViewpointNode(TqorSceneManager& sm) {
    TqorScene* scene = sm.PrimaryScene();
    if (!scene || !scene->rootNode()) return nullptr;
    return static_cast<TAbstractViewpointNode*>(scene->rootNode()->findNode(nodeClassOf<TAbstractViewpointNode>(), true));
}

TViewpointNode* firstPerspectiveViewpoint(TqorSceneManager& sm) {
    return dynamic_cast<TViewpointNode*>(firstViewpointNode(sm));
}

namespace {

// The camera takes the world box as its model box, and a small collision radius.
void takeWorldBox(TqorSceneManager& sm, TExamineCamera& camera) {
    camera.setModelBox(sm.Items()->boundingBox());
    camera.setRadius(0.004f);
}

}  // namespace

void RotateAroundAxis(TqorSceneManager& sm, uint8_t mode, uint8_t axis, double angle) {
    if (axis > 2) return;
    TExamineCamera* camera = sm.ExamineCameraOf(true);
    const TQuaternionSingle q = quatFromAxisAngle(unitVector3Single[axis], float(angle), false);
    const TQuaternionSingle r = camera->rotations;
    if (mode == 0)
        camera->setRotations(q * r);
    else if (mode == 1)
        camera->setRotations(r * q);
    else
        camera->setRotations(r);
}

void RotateAroundUpVector(TqorSceneManager& sm, double angle) {
    TExamineCamera* camera = sm.ExamineCameraOf(true);
    TMatrix4Single inverse;
    if (!tryMatrixInverse(camera->getMatrix(), inverse)) return;
    const TVector3Single up = vector3Normalized(matrixMultPoint(inverse, vector3(0, 1, 0)) - matrixMultPoint(inverse, {}));
    for (uint8_t axis = 0; axis < 3; ++axis) {
        if (std::fabs(up[axis]) > 0.8f) {
            RotateAroundAxis(sm, 1, axis, up[axis] > 0 ? angle : -angle);
            return;
        }
    }
    RotateAroundAxis(sm, 0, 1, angle);
}

void CameraScale(TqorSceneManager& sm, double factor) { sm.ExamineCameraOf(true)->scaleBy(float(factor)); }

bool CameraZoom(TqorSceneManager& sm, double factor) { return sm.ExamineCameraOf(true)->zoom(float(factor)); }

void FovScale(TqorSceneManager& sm, double factor) {
    TExamineCamera* camera = sm.ExamineCameraOf(true);
    TViewpointNode* viewpoint = firstPerspectiveViewpoint(sm);
    if (!viewpoint) return;
    const float fov = viewpoint->fdFieldOfView->value() * float(factor);
    if (!(fov >= 0.2f && fov < std::numbers::pi_v<float>)) return;
    viewpoint->fdFieldOfView->send(fov);
    camera->scaleBy(float(factor));
}

void CameraMove(TqorSceneManager& sm, uint8_t axis, double amount) {
    if (axis > 2) return;
    TExamineCamera* camera = sm.ExamineCameraOf(true);
    if (camera->modelBox.isEmpty()) return;
    camera->moveBy(axis, float(amount) * camera->modelBox.averageSize());
}

void CameraReset(TqorSceneManager& sm) {
    TExamineCamera* camera = sm.ExamineCameraOf(true);
    takeWorldBox(sm, *camera);
    const TBox3D box = camera->modelBox;
    const bool zUp = camera->gravityUp[2] > 0;
    const int32_t directionAxis = zUp ? 1 : 2, upAxis = zUp ? 2 : 1;
    const float sign = zUp ? 1.0f : -1.0f;
    TVector3Single position, direction, up, gravityUp;
    viewForWholeBox(box, directionAxis, upAxis, sign > 0, true, position, direction, up, gravityUp);
    camera->setGravityUp(gravityUp);
    float fov = 1.0f;
    if (TViewpointNode* viewpoint = firstPerspectiveViewpoint(sm)) {
        fov = std::numbers::pi_v<float> / 6;
        viewpoint->fdFieldOfView->send(fov);
    }
    // An empty world keeps the default distance of the whole-box view.
    const float size = box.averageSize(true, 0.0f);
    if (!box.isEmpty()) position[directionAxis] = box[0][directionAxis] - sign * size * 1.3f / fov;
    camera->setHomeView(position, direction, up, false);
    camera->goHome();
    camera->moveBy(1, size / 10);
    RotateAroundAxis(sm, 1, uint8_t(upAxis), 1.8 * std::numbers::pi);
    RotateAroundAxis(sm, 0, 0, 0.1 * std::numbers::pi);
}

void GetView(TqorSceneManager& sm, TCameraViewCfg& view) {
    view = TCameraViewCfg{};
    view.reset = true;
    TViewpointNode* viewpoint = firstPerspectiveViewpoint(sm);
    view.fieldOfView = viewpoint ? viewpoint->fdFieldOfView->value() : 0.0f;
    view.reserved = 0;
    if (TExamineCamera* camera = sm.ExamineCameraOf(true)) {
        camera->getView(view.position, view.direction, view.up);
        view.gravityUp = camera->gravityUp;
        view.scale = camera->scaleFactor;
        view.reset = false;
    }
}

void ApplyView(TqorSceneManager& sm, const TCameraViewCfg& view) {
    if (view.reset) {
        CameraReset(sm);
        return;
    }
    TExamineCamera* camera = sm.ExamineCameraOf(true);
    takeWorldBox(sm, *camera);
    if (TViewpointNode* viewpoint = firstPerspectiveViewpoint(sm)) viewpoint->fdFieldOfView->send(view.fieldOfView);
    if (!vector3IsPerfectlyZero(view.gravityUp)) camera->setGravityUp(view.gravityUp);
    camera->setView(view.position, view.direction, view.up, false);
    camera->setScaleFactor(view.scale);
}

void ExportToDC(TOffscreenWindow& window, TvorxPicture* dc, int32_t width, int32_t height, uint8_t kind) {
    if (!window.closed()) window.CloseWindow(true);
    TFloatModeGuard guard;
    window.OpenForExport(width, height);
    TvorxPicture* const savedDC = window.targetDC;
    const uint8_t savedMode = window.paintMode;
    window.targetDC = dc;
    window.paintMode = kind;
    window.Paint();
    window.targetDC = savedDC;
    window.paintMode = savedMode;
    window.CloseWindow(true);
}

}  // namespace vorx
