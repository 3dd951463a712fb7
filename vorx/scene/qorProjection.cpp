#include "vorx/scene/qorProjection.h"

#include <cmath>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorModule.h"
#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

namespace {

// The linear map of v from [a, b] onto [p, q].
inline float mapRange(double v, double a, double b, double p, double q) {
    return static_cast<float>(p + (v - a) / (b - a) * (q - p));
}

void setDepth(TMatrix4Single& m, float nearValue, float farValue) {
    if (farValue == 0) {
        m[2][2] = -1;
        m[3][2] = -2 * nearValue;
    } else {
        m[2][2] = static_cast<float>(-(double(farValue) + nearValue) / (double(farValue) - nearValue));
        m[3][2] = static_cast<float>(-2.0 * farValue * nearValue / (double(farValue) - nearValue));
    }
}

}  // namespace

TMatrix4Single orthoProjection(const TVector4Single& dimensions, float nearValue, float farValue) {
    return orthographicProjection(TFloatRectangle{dimensions[0], dimensions[1], dimensions[2], dimensions[3]},
                                  nearValue, farValue);
}

TMatrix4Single frustumProjection(const TVector4Single& dimensions, float nearValue, float farValue) {
    const double left = dimensions[0], bottom = dimensions[1], width = dimensions[2], height = dimensions[3];
    const double right = left + width, top = bottom + height;
    TMatrix4Single m{};
    m[0][0] = static_cast<float>(2 * double(nearValue) / width);
    m[1][1] = static_cast<float>(2 * double(nearValue) / height);
    m[2][0] = static_cast<float>((right + left) / width);
    m[2][1] = static_cast<float>((top + bottom) / height);
    m[2][3] = -1;
    setDepth(m, nearValue, farValue);
    return m;
}

TMatrix4Single perspectiveMatrixDeg(float fovyDegrees, float aspectRatio, float nearValue, float farValue) {
    return perspectiveProjection(static_cast<float>(fovyDegrees * M_PI / 180), aspectRatio, nearValue, farValue);
}

TMatrix4Single makeProjectionMatrix(const TViewProjection& projection, float aspectRatio) {
    switch (projection.kind) {
        case ptOrthographic:
            return orthoProjection(projection.dimensions, projection.nearValue, projection.farFinite);
        case ptPerspective:
            return perspectiveMatrixDeg(projection.angleY, aspectRatio, projection.nearValue, projection.farValue);
        case ptFrustum:
            return frustumProjection(projection.dimensions, projection.nearValue, projection.farValue);
        default:
            throw EInternalError("ProjType");
    }
}

float fitViewAngleRad(float angle, float aspectRatio) {
    return static_cast<float>(2 * std::atan(std::tan(double(angle) / 2) * aspectRatio));
}

float fitViewAngleDeg(float angle, float aspectRatio) {
    return static_cast<float>(fitViewAngleRad(static_cast<float>(angle * M_PI / 180), aspectRatio) * 180 / M_PI);
}

// ---- rays ----------------------------------------------------------------------------------------------

TRayGenerator::TRayGenerator(const TVector3Single& position, const TVector3Single& direction,
                             const TVector3Single& up)
    : cameraPosition(position), cameraDirection(direction), cameraUp(up) {
    makeOrthogonalTo(cameraUp, cameraDirection);
    cameraSide = vector3Cross(cameraDirection, cameraUp);
}

TPerspectiveRayGenerator::TPerspectiveRayGenerator(const TVector3Single& position, const TVector3Single& direction,
                                                   const TVector3Single& up, const TVector2Single& angles)
    : TRayGenerator(position, direction, up),
      widthAt1(static_cast<float>(2 * std::tan(angles[0] * M_PI / 180 / 2))),
      heightAt1(static_cast<float>(2 * std::tan(angles[1] * M_PI / 180 / 2))),
      angleX(angles[0]),
      angleY(angles[1]) {}

namespace {

// A camera-space direction (x, y, -1) in world space, normalised.
TVector3Single cameraRay(const TRayGenerator& g, float x, float y) {
    TVector3Single d = g.cameraSide * x + g.cameraUp * y + g.cameraDirection;
    vector3NormalizeInPlace(d);
    return d;
}

}  // namespace

void TPerspectiveRayGenerator::getRay(int32_t windowWidth, int32_t windowHeight, float windowX, float windowY,
                                      TVector3Single& rayOrigin, TVector3Single& rayDirection) const {
    rayOrigin = cameraPosition;
    rayDirection = cameraRay(*this, mapRange(windowX + 0.5, 0, windowWidth, -widthAt1 / 2.0, widthAt1 / 2.0),
                             mapRange(windowY + 0.5, 0, windowHeight, -heightAt1 / 2.0, heightAt1 / 2.0));
}

TBoxRayGenerator::TBoxRayGenerator(const TVector3Single& position, const TVector3Single& direction,
                                   const TVector3Single& up, const TVector4Single& dims)
    : TRayGenerator(position, direction, up), dimensions(dims) {}

float TBoxRayGenerator::boxX(int32_t windowWidth, float windowX) const {
    const double left = dimensions[0];
    return mapRange(windowX + 0.5, 0, windowWidth, left, left + dimensions[2]);
}

float TBoxRayGenerator::boxY(int32_t windowHeight, float windowY) const {
    const double bottom = dimensions[1];
    return mapRange(windowY + 0.5, 0, windowHeight, bottom, bottom + dimensions[3]);
}

void TFrustumRayGenerator::getRay(int32_t windowWidth, int32_t windowHeight, float windowX, float windowY,
                                  TVector3Single& rayOrigin, TVector3Single& rayDirection) const {
    rayOrigin = cameraPosition;
    rayDirection = cameraRay(*this, boxX(windowWidth, windowX), boxY(windowHeight, windowY));
}

void TOrthographicRayGenerator::getRay(int32_t windowWidth, int32_t windowHeight, float windowX, float windowY,
                                       TVector3Single& rayOrigin, TVector3Single& rayDirection) const {
    rayOrigin = cameraPosition + cameraSide * boxX(windowWidth, windowX) + cameraUp * boxY(windowHeight, windowY);
    rayDirection = cameraDirection;
}

std::unique_ptr<TRayGenerator> createRayGenerator(const TViewProjection& projection,
                                                  const TVector3Single& cameraPosition,
                                                  const TVector3Single& cameraDirection,
                                                  const TVector3Single& cameraUp) {
    switch (projection.kind) {
        case ptOrthographic:
            return std::make_unique<TOrthographicRayGenerator>(cameraPosition, cameraDirection, cameraUp,
                                                               projection.dimensions);
        case ptPerspective:
            return std::make_unique<TPerspectiveRayGenerator>(cameraPosition, cameraDirection, cameraUp,
                                                              vector2(projection.angleX, projection.angleY));
        case ptFrustum:
            return std::make_unique<TFrustumRayGenerator>(cameraPosition, cameraDirection, cameraUp,
                                                          projection.dimensions);
        default:
            throw EInternalError("ProjType");
    }
}

void primaryRay(int32_t windowWidth, int32_t windowHeight, const TVector3Single& cameraPosition,
                const TVector3Single& cameraDirection, const TVector3Single& cameraUp,
                const TViewProjection& projection, float windowX, float windowY, TVector3Single& rayOrigin,
                TVector3Single& rayDirection) {
    createRayGenerator(projection, cameraPosition, cameraDirection, cameraUp)
        ->getRay(windowWidth, windowHeight, windowX, windowY, rayOrigin, rayDirection);
}

// ---- rendering camera ----------------------------------------------------------------------------------

void TCameraChangedEventList::removeEvent(const TCameraChangedEvent& event) {
    for (int32_t i = 0; i < count(); ++i)
        if (*ptr(i) == event) {
            deleteItem(i);
            return;
        }
}

void TCameraChangedEventList::executeAll(TRenderingCamera* camera, TX3DNode* viewpoint) {
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i) {
        const TCameraChangedEvent e = *ptr(i);
        e.code(e.self, camera, viewpoint);
    }
}

void TRenderingCamera::fromMatrix(const TMatrix4Single& newMatrix, const TMatrix4Single& newRotationMatrix,
                                  const TMatrix4Single& projectionMatrix, TX3DNode* viewpoint) {
    matrix = newMatrix;
    rotationMatrix = newRotationMatrix;
    inverseValid_ = false;
    rotationInverseValid_ = false;
    frustum.init(projectionMatrix, matrix);
    changed(viewpoint);
}

void TRenderingCamera::changed(TX3DNode* viewpoint) { onChanged.executeAll(this, viewpoint); }

namespace {

void invertOrIdentity(const TMatrix4Single& m, TMatrix4Single& inverse) {
    if (tryMatrixInverse(m, inverse)) return;
    inverse = identityMatrix4Single;
    if (isLogEnabled()) writelnLogMultiline("Camera", "EMatrixInvert: " + matrix4ToNiceStr(m, "  "));
}

TMatrix3Single upper3(const TMatrix4Single& m) {
    TMatrix3Single r;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) r[c][k] = m[c][k];
    return r;
}

}  // namespace

const TMatrix4Single& TRenderingCamera::inverseMatrix() {
    if (!inverseValid_) {
        invertOrIdentity(matrix, inverse_);
        inverseValid_ = true;
    }
    return inverse_;
}

const TMatrix4Single& TRenderingCamera::rotationInverseMatrix() {
    if (!rotationInverseValid_) {
        invertOrIdentity(rotationMatrix, rotationInverse_);
        rotationInverseValid_ = true;
    }
    return rotationInverse_;
}

TMatrix3Single TRenderingCamera::rotationMatrix3() const { return upper3(rotationMatrix); }

TMatrix3Single TRenderingCamera::rotationInverseMatrix3() const { return upper3(rotationInverse_); }

namespace {

// Made on first use and freed by renderingCameraFinalize (the module's unload code): scenes
// still stop listening to it after the exit handlers have run.
TModuleObject<TRenderingCamera> currentRenderingCamera;

}  // namespace

TRenderingCamera& renderingCamera() {
    return currentRenderingCamera.get();
}

void renderingCameraFinalize() {
    currentRenderingCamera.release();
}

}  // namespace vorx
