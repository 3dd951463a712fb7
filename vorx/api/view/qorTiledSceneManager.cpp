#include "vorx/api/view/qorTiledSceneManager.h"

namespace vorx {

TtiledSceneManager::TtiledSceneManager(TComponent* owner) : TqorSceneManager(owner) {}

void TtiledSceneManager::BeforeDraw() {
    TqorSceneManager::BeforeDraw();
    if (onBeforeDraw) onBeforeDraw(*this);
}

TViewProjection TtiledSceneManager::ComputeProjection(float aspect) {
    if (!tileContext || !tiling || tileContext->imageWidth <= 0 || tileContext->imageHeight <= 0)
        return TqorSceneManager::ComputeProjection(aspect);
    TViewProjection projection =
        TqorSceneManager::ComputeProjection(float(tileContext->imageWidth) / float(tileContext->imageHeight));
    if (tileContext->currentTile == 0) tileContext->StorePictureProjection(projection);
    tileContext->TileProjection(projection);
    return projection;
}

}  // namespace vorx
