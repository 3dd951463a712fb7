// The scene manager of the offscreen window: while a picture is drawn tile by tile, each tile is
// drawn with its share of the whole picture's frustum, and the model boxes of the main scene
// follow the view of the whole picture.
#pragma once


#include "vorx/api/view/qorSceneManager.h"
#include "vorx/api/view/qorTileContext.h"
#include "vorx/api/view/qorViewRecords.h"

namespace vorx {

class TX3DNode;

// Hands a view to the model boxes under a scene's root node; installed by the module's paint-job
// handler, none until then.
using TModelBoxViewHandler = void (*)(TX3DNode* root, const TViewParams& params);
TModelBoxViewHandler& modelBoxViewHandler();

class TtiledSceneManager : public TqorSceneManager {
public:
    explicit TtiledSceneManager(TComponent* owner = nullptr);
    std::string className() const override { return "TtiledSceneManager"; }

    // After the inherited step, a changed view goes to the model boxes of the main scene.
    void BeforeDraw() override;
    TViewProjection ComputeProjection(float aspect) override;
    // The background never gets a projection of its own.
    bool BackgroundProjectionMatrix(TMatrix4Single&) override { return false; }

    // The view of the whole picture from the camera and projection; changed tells whether the
    // picture size or a matrix moved since the last time.
    void UpdateViewParams(const TViewProjection& projection);

    // The tile context of the drawing in progress, null otherwise.
    TtdContext* tileContext = nullptr;
    // The picture is larger than the surface in one direction: tiles take shares of its frustum.
    bool tiling = false;
    // The view of the whole picture as the model boxes last got it.
    TViewParams viewParams;

private:
    void giveViewToModelBoxes();
};

}  // namespace vorx
