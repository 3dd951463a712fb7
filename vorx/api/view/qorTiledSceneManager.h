// The scene manager of the offscreen window: while a picture is drawn tile by tile, each tile is
// drawn with its share of the whole picture's frustum.
#pragma once

#include <functional>

#include "vorx/api/view/qorSceneManager.h"
#include "vorx/api/view/qorTileContext.h"

namespace vorx {

class TtiledSceneManager : public TqorSceneManager {
public:
    explicit TtiledSceneManager(TComponent* owner = nullptr);
    std::string className() const override { return "TtiledSceneManager"; }

    void BeforeDraw() override;
    TViewProjection ComputeProjection(float aspect) override;
    // The background never gets a projection of its own.
    bool BackgroundProjectionMatrix(TMatrix4Single&) override { return false; }

    // The tile context of the drawing in progress, null otherwise.
    TtdContext* tileContext = nullptr;
    // The picture is larger than the surface in one direction: tiles take shares of its frustum.
    bool tiling = false;
    // Called before each drawing (the model boxes follow the view through it).
    std::function<void(TtiledSceneManager&)> onBeforeDraw;
};

}  // namespace vorx
