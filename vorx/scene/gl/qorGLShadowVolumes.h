// Stencil shadow volumes for one light: which casters can throw a visible shadow, which of them
// need the z-fail method (and a cap at the light), and the stencil operations for the method.
// Drawing a caster's volume belongs to the shape's shadow-volume data.
#pragma once

#include <functional>

#include "vorx/base/qorBoxes.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/qorFrustum.h"
#include "vorx/scene/qorTransform.h"

namespace vorx {

class TGLShadowVolumeRenderer : public TBaseShadowVolumeRenderer {
public:
    TGLShadowVolumeRenderer() = default;

    void glContextOpen();
    // lightPosition has w = 0 for a directional light. Forgets how the stencil was set.
    void setFrustumAndLight(const TFrustum& frustum, const TVector4Single& lightPosition);
    // Sets the three decision flags for a caster with this world box and sets the stencil
    // operations when the shadow is visible and they are not set for the same method already.
    void decideCaster(const TBox3D& box);
    // Every shape is drawn in exactly one of the four passes: (transparent, receivers) =
    // (false, false), (false, true), (true, false), (true, true).
    void render(TRenderParams& params, const std::function<void(TRenderParams&)>& renderCallback);

    TVector4Single lightCapPlanes[6]{};
    int32_t lightCapPlaneCount = 0;
    TFrustum frustum{};
    TVector4Double frustumPoints[8]{};
    GLenum incrOp = GL_INCR_WRAP;
    GLenum decrOp = GL_DECR_WRAP;
    bool shadowVisible = false;
    bool zFail = false;
    bool zFailWithLightCap = false;
    TVector4Single lightPosition{};
    TVector4Double lightPositionDouble{};
    bool stencilConfigured = false;
    bool stencilConfiguredZFail = false;

private:
    // The five planes bounding the region between the light and the near rectangle, each with the
    // region on its non-positive side; a plane with a zero normal lets every box through.
    TVector4Double zFailPlanes_[5]{};
    void computeZFailPlanes();
};

}  // namespace vorx
