// The renderer's settings, and the values the per-shape pass derives from a shape's nodes before
// it hands them to the shader: material colours and exponent, per-pixel lighting and fog.
#pragma once

#include <cstdint>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorVectors.h"
#include "vorx/scene/gl/qorGLImages.h"

namespace vorx {

class TGLSLProgram;
class TMaterialNode;
class TMaterialNode_1;
class TCommonSurfaceShaderNode;
class IAbstractFogObject;

// A method reference handed to the arrays generator: code and data, compared as a pair.
struct TRenderCallback {
    const void* code = nullptr;
    const void* data = nullptr;
    explicit operator bool() const { return code != nullptr; }
    friend bool operator==(const TRenderCallback&, const TRenderCallback&) = default;
};

class TAbstractGeometryNode;
class IArraysShape;

// The code of the two generator callbacks, called with the callback's data first.
using TRadianceTransferCode = TVector3Single (*)(const void* data, TAbstractGeometryNode* geometry,
                                                 const TVector3Single* values, int32_t count);
using TVertexColorCode = void (*)(const void* data, TVector3Single& color, IArraysShape& shape,
                                  const TVector3Single& vertex, int32_t vertexIndex);
inline TRenderCallback radianceTransferCallback(TRadianceTransferCode code, const void* data) {
    return {reinterpret_cast<const void*>(code), data};
}
inline TRenderCallback vertexColorCallback(TVertexColorCode code, const void* data) {
    return {reinterpret_cast<const void*>(code), data};
}

class TRenderingAttributes : public TObject {
public:
    TRenderingAttributes() = default;
    // Copies the two callbacks, texturesEnabled and the filters through their setters, and the
    // lighting switches, opacity factor, point size and line width directly.
    virtual void assign(const TRenderingAttributes& source);

    // Setters that change what the shapes' GL resources hold free those first, on a real change.
    virtual void setRadianceTransferCallback(TRenderCallback value);
    virtual void setVertexColorCallback(TRenderCallback value);
    virtual void setTexturesEnabled(bool value);
    virtual void setDefaultMinFilter(uint8_t value);
    virtual void setDefaultMagFilter(uint8_t value);
    virtual void setBumpMappingKind(uint8_t value);
    virtual void setDrawMode(uint8_t value) { drawMode_ = value; }
    // Frees only when the kind changes to or from the variance kind 4.
    virtual void setShadowSamplingKind(uint8_t value);
    virtual void setVertexBuffersUsed(bool value);
    virtual void setDepthMapsViewable(bool value);
    virtual void setPerPixelLighting(bool value) { perPixelLighting_ = value; }
    // Called before a setter changes something the scenes' GL resources depend on.
    virtual void freeDependentResources() {}
    // What a shape's cached arrays depend on: both callbacks and texturesEnabled.
    virtual bool sameForShapeCache(const TRenderingAttributes& other) const;

    TRenderCallback radianceTransferCallback() const { return radianceTransferCallback_; }
    TRenderCallback vertexColorCallback() const { return vertexColorCallback_; }
    bool texturesEnabled() const { return texturesEnabled_; }
    uint8_t defaultMinFilter() const { return defaultMinFilter_; }
    uint8_t defaultMagFilter() const { return defaultMagFilter_; }
    uint8_t bumpMappingKind() const { return bumpMappingKind_; }
    uint8_t drawMode() const { return drawMode_; }
    uint8_t shadowSamplingKind() const { return shadowSamplingKind_; }
    bool vertexBuffersUsed() const { return vertexBuffersUsed_; }
    bool depthMapsViewable() const { return depthMapsViewable_; }
    bool perPixelLighting() const { return perPixelLighting_; }
    TTextureFilter defaultTextureFilter() const;

    bool lightingAllowed = true;
    bool sceneLightsUsed = true;
    float opacityFactor = 1.0f;
    float defaultPointSize = 3.0f;
    float defaultLineWidth = 2.0f;
    TGLSLProgram* programOverride = nullptr;
    TGLSLProgram* programOverrideAlphaTest = nullptr;
    bool depthTestUsed = true;
    TVector3Single solidColor{};

private:
    TRenderCallback radianceTransferCallback_;
    TRenderCallback vertexColorCallback_;
    bool texturesEnabled_ = true;
    uint8_t defaultMinFilter_ = 5;
    uint8_t defaultMagFilter_ = 1;
    uint8_t bumpMappingKind_ = 4;
    uint8_t drawMode_ = 0;
    bool vertexBuffersUsed_ = true;
    uint8_t shadowSamplingKind_ = 3;
    bool depthMapsViewable_ = false;
    bool perPixelLighting_ = false;
};

// Per-pixel lighting of a shape: the Shape's "shading" (TSFShading values) overrides the default,
// PHONG on and GOURAUD off; DEFAULT and WIREFRAME keep it.
bool perPixelLightingFor(int32_t shading, bool attributeDefault);

// The shininess field (0 .. 1) as the exponent the shader uses, clamped to 0 .. 128.
float shininessExponent(float shininess);

// The colours handed to the shader for a shape, each RGBA with the material alpha.
struct TShapeMaterialValues {
    TVector4Single ambient{1, 1, 1, 1};
    TVector4Single diffuse{1, 1, 1, 1};
    TVector4Single specular{1, 1, 1, 1};
    TVector4Single emissive{1, 1, 1, 1};
    TVector4Single unlitColor{1, 1, 1, 1};
    float shininess = 0;
    float alpha = 1;
};
// From a Material (or none); lit tells whether the shape is lit, which picks the unlit colour.
TShapeMaterialValues shapeMaterialValues(TMaterialNode* material, bool lit, float opacityFactor);
// From material 0 of a VRML 1.0 Material (the first entry of each list).
TShapeMaterialValues shapeMaterialValues(TMaterialNode_1& material, bool lit, float opacityFactor);
// From the factors of a CommonSurfaceShader.
TShapeMaterialValues shapeMaterialValues(TCommonSurfaceShaderNode& surface, bool lit, float opacityFactor);

// The fog of a shape. Raises EInternalError "FogType unknown" for a type that is neither.
struct TFogValues {
    bool enabled = false;
    uint8_t type = 0;  // 0 linear, 1 exponential
    TVector3Single color{};
    float linearEnd = 0;
    float expDensity = 0;
    bool volumetric = false;
    TVector3Single volumetricDirection{};
    float volumetricVisibilityStart = 0;
};
// transformScale is the scale of the fog node's transformation.
TFogValues fogValuesOf(const IAbstractFogObject* fog, float transformScale, uint8_t drawMode);

}  // namespace vorx
