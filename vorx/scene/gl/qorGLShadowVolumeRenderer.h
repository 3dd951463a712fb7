// Stencil shadow volumes for one light: decides for each caster whether its shadow can be seen and
// whether it needs the z-fail method (and a light cap), and sets the stencil operations for the
// method chosen.
#pragma once

#include <cstdint>
#include <functional>

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorVectors.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/qorFrustum.h"
#include "vorx/scene/qorTransform.h"

namespace vorx {

class TGLShadowVolumeRenderer : public TBaseShadowVolumeRenderer {
public:
    void glContextOpen();
    // Forgets the stencil configuration: the next visible caster sets the operations again.
    void setFrustumAndLight(const TFrustum& frustum, const TVector4Single& lightPosition);
    void decideCaster(const TBox3D& box);
    // The callback once per combination of (transparent, shadowVolumesReceivers), in the order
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
};

}  // namespace vorx
