#include "vorx/scene/gl/qorGLShadowVolumeRenderer.h"

#include <array>

namespace vorx {

namespace {

double shadowPlaneDistance(const TVector4Double& plane, const TVector4Double& p) {
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3] * p[3];
}

void shadowNegate(TVector4Double& plane) {
    for (int i = 0; i < 4; ++i) plane[i] = -plane[i];
}

TVector4Double shadowPointOf(const TVector3Single& p) { return {{double(p[0]), double(p[1]), double(p[2]), 1.0}}; }

// Whether all eight corners lie on the negative side of the plane.
bool shadowBoxOutside(const TVector4Double& plane, const std::array<TVector3Single, 8>& corners) {
    for (const TVector3Single& c : corners)
        if (shadowPlaneDistance(plane, shadowPointOf(c)) >= 0) return false;
    return true;
}

// The plane through a, b and c (points with w = 1, or c a direction with w = 0), oriented so that
// inside has a positive distance.
TVector4Double shadowPlaneThrough(const TVector4Double& a, const TVector4Double& b, const TVector4Double& c,
                                  const TVector4Double& inside) {
    const TVector3Double p0{{a[0], a[1], a[2]}}, p1{{b[0], b[1], b[2]}};
    const TVector3Double e1 = p1 - p0;
    const TVector3Double e2 = c[3] == 0 ? TVector3Double{{c[0], c[1], c[2]}}
                                        : TVector3Double{{c[0] / c[3] - p0[0], c[1] / c[3] - p0[1], c[2] / c[3] - p0[2]}};
    const TVector3Double n{{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]}};
    TVector4Double plane{{n[0], n[1], n[2], -(n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2])}};
    if (shadowPlaneDistance(plane, inside) < 0) shadowNegate(plane);
    return plane;
}

}  // namespace

void TGLShadowVolumeRenderer::glContextOpen() {
    incrOp = GL_INCR_WRAP;
    decrOp = GL_DECR_WRAP;
}

void TGLShadowVolumeRenderer::setFrustumAndLight(const TFrustum& newFrustum, const TVector4Single& light) {
    frustum = newFrustum;
    lightPosition = light;
    lightPositionDouble = vector4SingleToDouble(light);
    TVector4Single points[8];
    frustum.calculatePoints(points);
    for (int i = 0; i < 8; ++i) frustumPoints[i] = vector4SingleToDouble(points[i]);
    lightCapPlaneCount = 0;
    for (int32_t i = 0; i < frustum.usedPlanes(); ++i)
        if (shadowPlaneDistance(vector4SingleToDouble(frustum.planes[i]), lightPositionDouble) >= 0)
            lightCapPlanes[lightCapPlaneCount++] = frustum.planes[i];
    stencilConfigured = false;
}

void TGLShadowVolumeRenderer::decideCaster(const TBox3D& box) {
    shadowVisible = zFail = zFailWithLightCap = false;
    if (box.isEmpty()) return;
    const std::array<TVector3Single, 8> corners = box.corners();
    shadowVisible = true;
    for (int32_t i = 0; i < lightCapPlaneCount; ++i)
        if (shadowBoxOutside(vector4SingleToDouble(lightCapPlanes[i]), corners)) {
            shadowVisible = false;
            break;
        }
    if (!shadowVisible) return;

    // The region between the light and the near rectangle: the near plane turned away from the
    // light, and the four planes through the light (or along its direction) and each near edge.
    TVector4Double region[5];
    const TVector4Double nearPlane = vector4SingleToDouble(frustum.planes[fpNear]);
    // Inside the region lies the point between the light and the middle of the near rectangle.
    TVector4Double middle{{0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) middle[k] += frustumPoints[i][k] / 4;
    TVector4Double inside = middle;
    if (lightPositionDouble[3] != 0)
        for (int k = 0; k < 3; ++k) inside[k] = (middle[k] + lightPositionDouble[k] / lightPositionDouble[3]) / 2;
    else
        for (int k = 0; k < 3; ++k) inside[k] = middle[k] + lightPositionDouble[k] * 1e-3;
    // The near plane as a bound of the region: the side away from the light.
    region[0] = nearPlane;
    if (shadowPlaneDistance(region[0], inside) < 0) shadowNegate(region[0]);
    for (int i = 0; i < 4; ++i)
        region[1 + i] = shadowPlaneThrough(frustumPoints[i], frustumPoints[(i + 1) % 4], lightPositionDouble, inside);
    bool reaches = true;
    for (const TVector4Double& plane : region) {
        if (plane[0] == 0 && plane[1] == 0 && plane[2] == 0) continue;
        bool any = false;
        for (const TVector3Single& c : corners)
            if (shadowPlaneDistance(plane, shadowPointOf(c)) >= 0) {
                any = true;
                break;
            }
        if (!any) {
            reaches = false;
            break;
        }
    }
    zFail = reaches;
    if (zFail) {
        zFailWithLightCap = true;
        for (int32_t i = 0; i < frustum.usedPlanes(); ++i)
            if (shadowBoxOutside(vector4SingleToDouble(frustum.planes[i]), corners)) {
                zFailWithLightCap = false;
                break;
            }
    }
    if (stencilConfigured && stencilConfiguredZFail == zFail) return;
    if (zFail) {
        gles().glStencilOpSeparate(GL_FRONT, GL_KEEP, decrOp, GL_KEEP);
        gles().glStencilOpSeparate(GL_BACK, GL_KEEP, incrOp, GL_KEEP);
    } else {
        gles().glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, incrOp);
        gles().glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, decrOp);
    }
    stencilConfigured = true;
    stencilConfiguredZFail = zFail;
}

void TGLShadowVolumeRenderer::render(TRenderParams& params, const std::function<void(TRenderParams&)>& renderCallback) {
    const bool oldTransparent = params.transparent, oldReceivers = params.shadowVolumesReceivers;
    for (const bool transparent : {false, true})
        for (const bool receivers : {false, true}) {
            params.transparent = transparent;
            params.shadowVolumesReceivers = receivers;
            renderCallback(params);
        }
    params.transparent = oldTransparent;
    params.shadowVolumesReceivers = oldReceivers;
}

}  // namespace vorx
