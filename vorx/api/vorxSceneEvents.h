// The module's handler of paint jobs and views for the model boxes of a scene: the tiled export
// hands it the view of the whole picture, and each paint the job of drawing the labels onto the
// picture (kind 1) or of giving back the export box (kind 2).
#pragma once

#include "vorx/api/vorxModelBox.h"

namespace vorx {

class TX3DNode;

class tsceneEventHandler {
public:
    // The view goes to every model box under root (the main scene's root node); nothing
    // without a root.
    void UpdateView(TX3DNode* root, const TViewParams& params);
    // The handler keeps a copy of the job and runs it on every model box under root, in the
    // order of the scene graph, so the last box's export box is the one a kind-2 job gives back.
    // A kind-1 job without a picture does nothing; its labels go onto the picture through the
    // module's canvas.
    void RunJob(TX3DNode* root, const TExportJob& job);

    TViewParams view{};
    TExportJob job{};
};

tsceneEventHandler& sceneEventHandler();
void sceneEventHandlerFinalize();

}  // namespace vorx
