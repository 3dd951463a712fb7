#include "vorx/scene/gl/qorGLShadowVolumes.h"

#include <array>

namespace vorx {

namespace {

double shadowPlaneDistance(const TVector4Double& plane, const TVector4Double& p) {
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3] * p[3];
}

std::array<TVector4Double, 8> shadowBoxCorners(const TBox3D& box) {
    std::array<TVector4Double, 8> result;
    const auto corners = box.corners();
    for (size_t i = 0; i < 8; ++i)
        result[i] = TVector4Double{double(corners[i][0]), double(corners[i][1]), double(corners[i][2]), 1.0};
    return result;
}

// The box lies wholly on the negative side of the plane.
bool shadowBoxOutside(const std::array<TVector4Double, 8>& corners, const TVector4Double& plane) {
    for (const TVector4Double& c : corners)
        if (shadowPlaneDistance(plane, c) >= 0) return false;
    return true;
}

// Some corner lies on the non-positive side, or the plane is degenerate.
bool shadowBoxReaches(const std::array<TVector4Double, 8>& corners, const TVector4Double& plane) {
    if (plane[0] == 0 && plane[1] == 0 && plane[2] == 0) return true;
    for (const TVector4Double& c : corners)
        if (shadowPlaneDistance(plane, c) <= 0) return true;
    return false;
}

TVector4Double shadowPlaneThrough(double nx, double ny, double nz, const TVector4Double& point) {
    return TVector4Double{nx, ny, nz, -(nx * point[0] + ny * point[1] + nz * point[2])};
}

}  // namespace

void TGLShadowVolumeRenderer::glContextOpen() {
    incrOp = GL_INCR_WRAP;
    decrOp = GL_DECR_WRAP;
}

void TGLShadowVolumeRenderer::setFrustumAndLight(const TFrustum& value, const TVector4Single& light) {
    frustum = value;
    lightPosition = light;
    lightPositionDouble = vector4SingleToDouble(light);
    TVector4Single points[8];
    frustum.calculatePoints(points);
    for (int32_t i = 0; i < 8; ++i) frustumPoints[i] = vector4SingleToDouble(points[i]);

    lightCapPlaneCount = 0;
    for (int32_t i = 0; i < frustum.usedPlanes(); ++i)
        if (shadowPlaneDistance(vector4SingleToDouble(frustum.planes[i]), lightPositionDouble) >= 0)
            lightCapPlanes[lightCapPlaneCount++] = frustum.planes[i];
    computeZFailPlanes();
    stencilConfigured = false;
}

void TGLShadowVolumeRenderer::computeZFailPlanes() {
    const TVector4Double& l = lightPositionDouble;
    const bool directional = l[3] == 0;
    TVector4Double centre{0, 0, 0, 1};
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t k = 0; k < 3; ++k) centre[k] += frustumPoints[i][k] / 4;

    // The near plane, turned so that the light is on its non-positive side.
    TVector4Double nearPlane = vector4SingleToDouble(frustum.planes[fpNear]);
    if (shadowPlaneDistance(nearPlane, l) > 0)
        for (int32_t k = 0; k < 4; ++k) nearPlane[k] = -nearPlane[k];
    zFailPlanes_[0] = nearPlane;

    for (int32_t i = 0; i < 4; ++i) {
        const TVector4Double& a = frustumPoints[i];
        const TVector4Double& b = frustumPoints[(i + 1) % 4];
        // Two directions spanning the side plane: the near edge, and toward the light.
        const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        double t[3];
        if (directional)
            for (int32_t k = 0; k < 3; ++k) t[k] = l[k];
        else
            for (int32_t k = 0; k < 3; ++k) t[k] = l[k] / l[3] - a[k];
        TVector4Double plane = shadowPlaneThrough(e[1] * t[2] - e[2] * t[1], e[2] * t[0] - e[0] * t[2],
                                                  e[0] * t[1] - e[1] * t[0], a);
        if (shadowPlaneDistance(plane, centre) > 0)
            for (int32_t k = 0; k < 4; ++k) plane[k] = -plane[k];
        zFailPlanes_[1 + i] = plane;
    }
}

void TGLShadowVolumeRenderer::decideCaster(const TBox3D& box) {
    if (box.isEmpty()) {
        // Nothing to cast: an empty box has no corners to test.
        shadowVisible = zFail = zFailWithLightCap = false;
        return;
    }
    const auto corners = shadowBoxCorners(box);

    shadowVisible = true;
    for (int32_t i = 0; i < lightCapPlaneCount && shadowVisible; ++i)
        if (shadowBoxOutside(corners, vector4SingleToDouble(lightCapPlanes[i]))) shadowVisible = false;

    zFail = shadowVisible;
    for (int32_t i = 0; i < 5 && zFail; ++i)
        if (!shadowBoxReaches(corners, zFailPlanes_[i])) zFail = false;

    zFailWithLightCap = zFail;
    for (int32_t i = 0; i < frustum.usedPlanes() && zFailWithLightCap; ++i)
        if (shadowBoxOutside(corners, vector4SingleToDouble(frustum.planes[i]))) zFailWithLightCap = false;

    if (!shadowVisible || (stencilConfigured && stencilConfiguredZFail == zFail)) return;
    auto& gl = gles();
    if (zFail) {
        gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, decrOp, GL_KEEP);
        gl.glStencilOpSeparate(GL_BACK, GL_KEEP, incrOp, GL_KEEP);
    } else {
        gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, incrOp);
        gl.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, decrOp);
    }
    stencilConfigured = true;
    stencilConfiguredZFail = zFail;
}

void TGLShadowVolumeRenderer::render(TRenderParams& params, const std::function<void(TRenderParams&)>& renderCallback) {
    for (const bool transparent : {false, true})
        for (const bool receivers : {false, true}) {
            params.transparent = transparent;
            params.shadowVolumesReceivers = receivers;
            renderCallback(params);
        }
}

}  // namespace vorx
