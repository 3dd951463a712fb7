#include "vorx/api/view/qorTiledSceneManager.h"

#include <cmath>

#include "vorx/scene/qorScene.h"

namespace vorx {

TModelBoxViewHandler& modelBoxViewHandler() {
    static TModelBoxViewHandler handler = nullptr;
    return handler;
}

TtiledSceneManager::TtiledSceneManager(TComponent* owner) : TqorSceneManager(owner) {
    viewParams.modelview = identityMatrix4Single;
    viewParams.projection = identityMatrix4Single;
    viewParams.perspective = false;
    viewParams.frustum.init(identityMatrix4Single, identityMatrix4Single);
    viewParams.width = viewParams.height = 0;
    viewParams.changed = true;
}

void TtiledSceneManager::BeforeDraw() {
    TqorSceneManager::BeforeDraw();
    if (viewParams.changed) giveViewToModelBoxes();
}

void TtiledSceneManager::giveViewToModelBoxes() {
    if (PrimaryScene() && PrimaryScene()->rootNode() && modelBoxViewHandler())
        modelBoxViewHandler()(PrimaryScene()->rootNode(), viewParams);
}

TViewProjection TtiledSceneManager::ComputeProjection(float aspect) {
    if (!tileContext || !tiling || tileContext->imageWidth <= 0 || tileContext->imageHeight <= 0) {
        TViewProjection projection = TqorSceneManager::ComputeProjection(aspect);
        UpdateViewParams(projection);
        return projection;
    }
    TViewProjection projection =
        TqorSceneManager::ComputeProjection(float(tileContext->imageWidth) / float(tileContext->imageHeight));
    if (tileContext->currentTile == 0) {
        tileContext->StorePictureProjection(projection);
        UpdateViewParams(projection);
    }
    tileContext->TileProjection(projection);
    return projection;
}

namespace {

bool matricesDifferBeyond(const TMatrix4Single& a, const TMatrix4Single& b, float tolerance) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!(std::fabs(a[c][r] - b[c][r]) <= tolerance)) return true;
    return false;
}

}  // namespace

void TtiledSceneManager::UpdateViewParams(const TViewProjection& projection) {
    TViewParams& v = viewParams;
    v.changed = false;
    float aspect = 1;
    if (tileContext && tileContext->imageWidth > 0 && tileContext->imageHeight > 0) {
        if (v.width != tileContext->imageWidth || v.height != tileContext->imageHeight) v.changed = true;
        aspect = float(tileContext->imageWidth) / float(tileContext->imageHeight);
        v.width = tileContext->imageWidth;
        v.height = tileContext->imageHeight;
    } else {
        v.width = v.height = 1;
        v.changed = true;
    }
    const TMatrix4Single modelview = Camera() ? Camera()->getMatrix() : identityMatrix4Single;
    if (matricesDifferBeyond(modelview, v.modelview, 1e-7f)) v.changed = true;
    v.modelview = modelview;
    const TMatrix4Single matrix = makeProjectionMatrix(projection, aspect);
    if (matricesDifferBeyond(matrix, v.projection, 1e-7f)) v.changed = true;
    v.projection = matrix;
    v.perspective = projection.kind != ptOrthographic;
    v.frustum.init(v.projection, v.modelview);
}

}  // namespace vorx
