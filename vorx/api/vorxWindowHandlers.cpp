#include "vorx/api/vorxWindowHandlers.h"

#include <numbers>

#include "vorx/api/vorxSceneEvents.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesNavigation.h"

namespace vorx {

namespace {

TX3DNode* mainSceneRoot(TqorSceneManager& sm) { return sm.PrimaryScene() ? sm.PrimaryScene()->rootNode() : nullptr; }

void modelBoxesTakeView(TX3DNode* root, const TViewParams& params) { sceneEventHandler().UpdateView(root, params); }

}  // namespace

// The handler itself is made on first use: made while the library loads, its holder would be
// destroyed before the library's unload step frees it.
void installSceneEventHandler() { modelBoxViewHandler() = &modelBoxesTakeView; }

void offscreenRenderHandler(TOffscreenWindow& window) {
    TtiledSceneManager* sm = window.sceneManager;
    if (!sm || sm->tileContext || window.paintMode == 0) return;
    TX3DNode* root = mainSceneRoot(*sm);
    // Without a scene no job runs, and the handler's last job belongs to some other paint.
    if (!root) return;
    TExportJob job;
    job.kind = window.paintMode;
    job.dc = window.targetDC;
    job.width = sm->viewParams.width;
    job.height = sm->viewParams.height;
    sceneEventHandler().RunJob(root, job);
    if (job.kind == 2) window.exportBox = sceneEventHandler().job.exportBox;
}

void setOffscreenRenderHandler(TOffscreenWindow& window) {
    TOffscreenWindow* w = &window;
    window.container()->onRender = [w](TUIContainer*) { offscreenRenderHandler(*w); };
}

TViewParams standaloneViewParams(TqorWindow& window) {
    TViewParams params;
    TCamera* camera = window.sceneManager->RequireCamera();
    params.modelview = camera->getMatrix();
    params.projection = camera->projectionMatrix;
    params.perspective = firstPerspectiveViewpoint(*window.sceneManager) != nullptr;
    params.frustum.init(params.projection, params.modelview);
    params.width = window.width();
    params.height = window.height();
    params.changed = true;
    return params;
}

void setStandaloneHandlers(TqorWindow& window) {
    TqorWindow* w = &window;
    window.container()->onBeforeRender = [w](TUIContainer*) {
        if (TX3DNode* root = mainSceneRoot(*w->sceneManager)) sceneEventHandler().UpdateView(root, standaloneViewParams(*w));
    };
    window.container()->onRender = [w](TUIContainer*) {
        TX3DNode* root = mainSceneRoot(*w->sceneManager);
        if (!root) return;
        TExportJob job;
        job.kind = 1;
        job.width = w->width();
        job.height = w->height();
        sceneEventHandler().RunJob(root, job);
    };
}

TViewParams fixedCheckView(TqorSceneManager& sm) {
    TViewParams params;
    const TQuaternionSingle turn = quatFromAxisAngle(vector3(1, 0, 0), std::numbers::pi_v<float> / 9, false) *
                                   quatFromAxisAngle(vector3(0, 1, 0), -std::numbers::pi_v<float> / 6, false);
    params.modelview = quatToRotationMatrix(turn);
    params.projection = perspectiveMatrixDeg(45, 4.0f / 3.0f, 0.1f, 100);
    params.perspective = firstPerspectiveViewpoint(sm) != nullptr;
    params.frustum.init(params.projection, params.modelview);
    params.width = 480;
    params.height = 360;
    params.changed = true;
    return params;
}

}  // namespace vorx
