#include "vorx/api/vorxSceneEvents.h"

#include "vorx/api/qorGdiCanvas.h"
#include "vorx/base/qorModule.h"
#include "vorx/x3d/x3dNodes.h"

namespace vorx {

namespace {

// Freed by the module's unload code, after the exit handlers, which must not have freed it already.
TModuleObject<tsceneEventHandler> currentSceneEventHandler;

template <class F>
void forEachModelBox(TX3DNode* root, F&& f) {
    root->enumerateNodes(nodeClassOf<tbboxNode>(), [&](TX3DNode* node) { f(static_cast<tbboxNode*>(node)); }, false);
}

}  // namespace

void tsceneEventHandler::UpdateView(TX3DNode* root, const TViewParams& params) {
    if (!root) return;
    view = params;
    forEachModelBox(root, [&](tbboxNode* box) { box->UpdateView(view); });
}

void tsceneEventHandler::RunJob(TX3DNode* root, const TExportJob& newJob) {
    if (!root) return;
    job = newJob;
    if (job.kind == 1 && !job.dc) return;
    if (job.kind == 1) {
        gdiCanvas().Attach(job.dc);
        job.canvas = &gdiCanvas();
    }
    forEachModelBox(root, [&](tbboxNode* box) { box->RunJob(job); });
    if (job.kind == 1) gdiCanvas().ReleasePen();
}

tsceneEventHandler& sceneEventHandler() { return currentSceneEventHandler.get(); }

void sceneEventHandlerFinalize() { currentSceneEventHandler.release(); }

}  // namespace vorx
