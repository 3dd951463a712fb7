#include "vorx/api/vorxOffscreenExports.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "vorx/api/qorGdiCanvas.h"
#include "vorx/api/view/qorTileContext.h"
#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxSceneEvents.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/scene/qorScene.h"

namespace vorx {

namespace {

bool offscreenMatricesDiffer(const TMatrix4Single& a, const TMatrix4Single& b) {
    float x[16], y[16];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(x[i] - y[i]) <= 1e-7f)) return true;
    return false;
}

TVector2Single offscreenPosition(const TOffscreenWindow& window, int32_t x, int32_t y) {
    // In doubles: x and y come from outside and may be anything an int32 holds.
    return {{float(double(x)), float(double(window.height()) - 1.0 - double(y))}};
}

bool offscreenButton(uint8_t button, TMouseButton& result) {
    if (button > mbRight) return false;
    result = TMouseButton(button);
    return true;
}

}  // namespace

TexportOffscreenWindow::TexportOffscreenWindow(uint8_t mode) {
    paintMode = mode;
    tileWidth = vorxApi().prefTileWidth;
    sceneManager->onBeforeDraw = [this](TtiledSceneManager& sm) { handViewToModelBoxes(sm); };
    container()->onRender = [this](TUIContainer*) { runPaintJob(); };
}

// Closing the window must not reach the handlers of a window half taken down.
TexportOffscreenWindow::~TexportOffscreenWindow() {
    sceneManager->onBeforeDraw = {};
    container()->onRender = {};
}

// The model boxes decide from the view of the whole picture which edges carry the labels: at
// the first tile of a tiled picture, the picture's size and the projection computed for its
// aspect, not the tile's share.
void TexportOffscreenWindow::handViewToModelBoxes(TtiledSceneManager& sm) {
    TqorScene* scene = sm.PrimaryScene();
    if (!scene || !scene->rootNode()) return;
    const TtdContext* tile = sm.tileContext;
    if (tile && tile->currentTile > 0) return;
    TViewParams p;
    if (tile && tile->imageWidth > 0 && tile->imageHeight > 0) {
        p.width = tile->imageWidth;
        p.height = tile->imageHeight;
    } else {
        p.width = width();
        p.height = height();
    }
    const float aspect = p.height > 0 ? float(p.width) / float(p.height) : 1.0f;
    const TViewProjection projection = sm.TqorSceneManager::ComputeProjection(aspect);
    p.modelview = sm.RequireCamera()->getMatrix();
    p.projection = makeProjectionMatrix(projection, aspect);
    p.perspective = projection.kind != ptOrthographic;
    p.frustum.init(p.projection, p.modelview);
    p.changed = p.width != viewParams.width || p.height != viewParams.height ||
                offscreenMatricesDiffer(p.modelview, viewParams.modelview) ||
                offscreenMatricesDiffer(p.projection, viewParams.projection);
    viewParams = p;
    if (p.changed) sceneEventHandler().UpdateView(scene->rootNode(), viewParams);
}

// The container's draw event also fires at the end of every tile; the job runs once, after the
// whole picture.
void TexportOffscreenWindow::runPaintJob() {
    if (sceneManager->tileContext || paintMode == 0) return;
    TqorScene* scene = sceneManager->PrimaryScene();
    if (!scene || !scene->rootNode()) return;
    TExportJob job;
    job.kind = paintMode;
    job.dc = targetDC;
    job.width = viewParams.width;
    job.height = viewParams.height;
    tsceneEventHandler& handler = sceneEventHandler();
    handler.RunJob(scene->rootNode(), job);
    if (job.kind == 2) exportBox = handler.job.exportBox;
}

std::unique_ptr<TexportOffscreenWindow> createExportOffscreenWindow(uint8_t paintMode) {
    if (!loadGlesLibraries()) return nullptr;
    return std::make_unique<TexportOffscreenWindow>(paintMode);
}

void offscreenMouseDown(TOffscreenWindow& window, uint8_t button, int32_t x, int32_t y) {
    TMouseButton b;
    if (offscreenButton(button, b)) window.DoMouseDown(offscreenPosition(window, x, y), b, 0);
}

void offscreenMouseUp(TOffscreenWindow& window, uint8_t button, int32_t x, int32_t y) {
    TMouseButton b;
    if (offscreenButton(button, b)) window.DoMouseUp(offscreenPosition(window, x, y), b, true, 0);
}

void offscreenMouseMove(TOffscreenWindow& window, int32_t x, int32_t y) {
    window.DoMotion(MotionEventOf(window.mousePosition, offscreenPosition(window, x, y), window.mousePressed, 0));
}

void offscreenMouseWheel(TOffscreenWindow& window, int32_t delta) {
    window.DoMouseWheel(float(delta) / 120.0f, true);
}

void offscreenKeyDown(TOffscreenWindow& window, uint16_t key) {
    if (key != K_Shift || window.keysPressed().isKeyDown(K_Shift)) return;
    window.keysPressed().keyDown(K_Shift, 0);
}

void offscreenKeyUp(TOffscreenWindow& window, uint16_t key) {
    if (key != K_Shift || !window.keysPressed().isKeyDown(K_Shift)) return;
    window.keysPressed().keyUp(K_Shift);
}

void drawExportBoxLabels(const TExportBox& box, TvorxPicture* dc, int32_t width, int32_t height) {
    const int32_t h = height == INT32_MIN ? INT32_MAX : std::abs(height);
    TgdiCanvas& canvas = gdiCanvas();
    canvas.Attach(dc);
    drawAxisLabels(box, canvas, width, h);
    canvas.ReleasePen();
}

}  // namespace vorx
