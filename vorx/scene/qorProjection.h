// Projection matrices, the picking ray through a pixel, and the module-wide rendering camera that
// holds the matrices and frustum of the view being drawn.
#pragma once
#include <cstdint>
#include <memory>
#include "vorx/base/qorLists.h"
#include "vorx/base/qorVectors.h"
#include "vorx/scene/qorFrustum.h"

namespace vorx {

class TX3DNode;

enum TProjectionType : uint8_t { ptOrthographic = 0, ptPerspective = 1, ptFrustum = 2 };

// What the projection functions read of a viewport's projection.
struct TViewProjection {
    uint8_t kind;  // TProjectionType; other values raise "ProjType"
    float angleX, angleY;  // degrees
    TVector4Single dimensions;  // left, bottom, width, height
    float nearValue;
    float farValue;  // 0: infinitely far
    float farFinite;
};

TMatrix4Single orthoProjection(const TVector4Single& dimensions, float nearValue, float farValue);
TMatrix4Single frustumProjection(const TVector4Single& dimensions, float nearValue, float farValue);
// perspectiveProjection (radians) comes with the X3D nodes.
TMatrix4Single perspectiveMatrixDeg(float fovyDegrees, float aspectRatio, float nearValue, float farValue);
TMatrix4Single makeProjectionMatrix(const TViewProjection& projection, float aspectRatio);
// The field of view on the other axis for an aspect ratio.
float fitViewAngleRad(float angle, float aspectRatio);
float fitViewAngleDeg(float angle, float aspectRatio);

// Rays through the pixels of a window; y grows upward from the bottom edge, pixel centres at +0.5.
class TRayGenerator {
public:
    // up is turned toward orthogonality with the direction, keeping its length.
    TRayGenerator(const TVector3Single& cameraPosition, const TVector3Single& cameraDirection,
                  const TVector3Single& cameraUp);
    virtual ~TRayGenerator() = default;
    virtual void getRay(int32_t windowWidth, int32_t windowHeight, float windowX, float windowY,
                        TVector3Single& rayOrigin, TVector3Single& rayDirection) const = 0;

    TVector3Single cameraPosition, cameraDirection, cameraUp, cameraSide;
};

class TPerspectiveRayGenerator : public TRayGenerator {
public:
    TPerspectiveRayGenerator(const TVector3Single& cameraPosition, const TVector3Single& cameraDirection,
                             const TVector3Single& cameraUp, const TVector2Single& angles);
    void getRay(int32_t windowWidth, int32_t windowHeight, float windowX, float windowY, TVector3Single& rayOrigin,
                TVector3Single& rayDirection) const override;

    float widthAt1, heightAt1;
    float angleX, angleY;  // degrees
};

// A generator whose window spans a rectangle of the view: left, bottom, width, height.
class TBoxRayGenerator : public TRayGenerator {
public:
    TBoxRayGenerator(const TVector3Single& cameraPosition, const TVector3Single& cameraDirection,
                     const TVector3Single& cameraUp, const TVector4Single& dimensions);

    TVector4Single dimensions;

protected:
    // Where a pixel centre of the window falls in the rectangle, across and up.
    float boxX(int32_t windowWidth, float windowX) const;
    float boxY(int32_t windowHeight, float windowY) const;
};

class TFrustumRayGenerator : public TBoxRayGenerator {
public:
    using TBoxRayGenerator::TBoxRayGenerator;
    void getRay(int32_t windowWidth, int32_t windowHeight, float windowX, float windowY, TVector3Single& rayOrigin,
                TVector3Single& rayDirection) const override;
};

class TOrthographicRayGenerator : public TBoxRayGenerator {
public:
    using TBoxRayGenerator::TBoxRayGenerator;
    void getRay(int32_t windowWidth, int32_t windowHeight, float windowX, float windowY, TVector3Single& rayOrigin,
                TVector3Single& rayDirection) const override;
};

std::unique_ptr<TRayGenerator> createRayGenerator(const TViewProjection& projection,
                                                  const TVector3Single& cameraPosition,
                                                  const TVector3Single& cameraDirection,
                                                  const TVector3Single& cameraUp);
void primaryRay(int32_t windowWidth, int32_t windowHeight, const TVector3Single& cameraPosition,
                const TVector3Single& cameraDirection, const TVector3Single& cameraUp,
                const TViewProjection& projection, float windowX, float windowY, TVector3Single& rayOrigin,
                TVector3Single& rayDirection);

class TRenderingCamera;

struct TCameraChangedEvent {
    void (*code)(void* self, TRenderingCamera* camera, TX3DNode* viewpoint) = nullptr;
    void* self = nullptr;
    friend bool operator==(const TCameraChangedEvent&, const TCameraChangedEvent&) = default;
};

template <auto Method, class C>
TCameraChangedEvent cameraChangedEvent(C* object) {
    return {[](void* self, TRenderingCamera* camera, TX3DNode* viewpoint) {
                (static_cast<C*>(self)->*Method)(camera, viewpoint);
            },
            object};
}

class TCameraChangedEventList : public TGenericStructList<TCameraChangedEvent> {
public:
    // Deletes the first equal record; nothing when there is none.
    void removeEvent(const TCameraChangedEvent& event);
    // Every listener in list order; the count is taken once.
    void executeAll(TRenderingCamera* camera, TX3DNode* viewpoint);
};

enum TRenderTarget : uint8_t {
    rtScreen = 0,
    rtRenderedTexture = 1,
    rtCubeMapEnvironment = 2,
    rtShadowMap = 3,
    rtVarianceShadowMap = 4,
};

class TRenderingCamera {
public:
    TCameraChangedEventList onChanged;
    uint8_t target = rtScreen;  // written by each pass before it loads the matrices
    TMatrix4Single matrix = identityMatrix4Single;  // modelview
    TMatrix4Single rotationMatrix = identityMatrix4Single;
    bool rotationOnly = false;
    TFrustum frustum{};

    void fromMatrix(const TMatrix4Single& matrix, const TMatrix4Single& rotationMatrix,
                    const TMatrix4Single& projectionMatrix, TX3DNode* viewpoint);
    // A singular matrix inverts to the identity (with a "Camera" log entry).
    const TMatrix4Single& inverseMatrix();
    const TMatrix4Single& rotationInverseMatrix();
    TMatrix3Single rotationMatrix3() const;
    // Reads the stored inverse: ask rotationInverseMatrix first.
    TMatrix3Single rotationInverseMatrix3() const;

private:
    void changed(TX3DNode* viewpoint);

    TMatrix4Single inverse_ = identityMatrix4Single;
    bool inverseValid_ = false;
    TMatrix4Single rotationInverse_ = identityMatrix4Single;
    bool rotationInverseValid_ = false;
};

// The one rendering camera of the module.
TRenderingCamera& renderingCamera();

}  // namespace vorx
