#include "vorx/scene/gl/qorRenderingAttributes.h"

#include <algorithm>

#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesVRML1.h"

namespace vorx {

void TRenderingAttributes::assign(const TRenderingAttributes& source) {
    setRadianceTransferCallback(source.radianceTransferCallback_);
    setVertexColorCallback(source.vertexColorCallback_);
    setTexturesEnabled(source.texturesEnabled_);
    setDefaultMinFilter(source.defaultMinFilter_);
    setDefaultMagFilter(source.defaultMagFilter_);
    lightingAllowed = source.lightingAllowed;
    sceneLightsUsed = source.sceneLightsUsed;
    opacityFactor = source.opacityFactor;
    defaultPointSize = source.defaultPointSize;
    defaultLineWidth = source.defaultLineWidth;
}

namespace {
template <class T>
void setFreeingRenderResources(TRenderingAttributes& attributes, T& field, const T& value) {
    if (field == value) return;
    attributes.freeDependentResources();
    field = value;
}
}  // namespace

void TRenderingAttributes::setRadianceTransferCallback(TRenderCallback value) {
    setFreeingRenderResources(*this, radianceTransferCallback_, value);
}
void TRenderingAttributes::setVertexColorCallback(TRenderCallback value) {
    setFreeingRenderResources(*this, vertexColorCallback_, value);
}
void TRenderingAttributes::setTexturesEnabled(bool value) { setFreeingRenderResources(*this, texturesEnabled_, value); }
void TRenderingAttributes::setDefaultMinFilter(uint8_t value) {
    setFreeingRenderResources(*this, defaultMinFilter_, value);
}
void TRenderingAttributes::setDefaultMagFilter(uint8_t value) {
    setFreeingRenderResources(*this, defaultMagFilter_, value);
}
void TRenderingAttributes::setBumpMappingKind(uint8_t value) {
    setFreeingRenderResources(*this, bumpMappingKind_, value);
}
void TRenderingAttributes::setVertexBuffersUsed(bool value) {
    setFreeingRenderResources(*this, vertexBuffersUsed_, value);
}
void TRenderingAttributes::setDepthMapsViewable(bool value) {
    setFreeingRenderResources(*this, depthMapsViewable_, value);
}

void TRenderingAttributes::setShadowSamplingKind(uint8_t value) {
    if (shadowSamplingKind_ == value) return;
    // Only the variance kind samples from a differently made texture.
    if ((shadowSamplingKind_ == 4) != (value == 4)) freeDependentResources();
    shadowSamplingKind_ = value;
}

bool TRenderingAttributes::sameForShapeCache(const TRenderingAttributes& other) const {
    return radianceTransferCallback_ == other.radianceTransferCallback_ &&
           vertexColorCallback_ == other.vertexColorCallback_ && texturesEnabled_ == other.texturesEnabled_;
}

TTextureFilter TRenderingAttributes::defaultTextureFilter() const {
    TTextureFilter f;
    f.magnification = static_cast<TMagFilter>(std::min<uint8_t>(defaultMagFilter_, 1));
    f.minification = static_cast<TMinFilter>(std::min<uint8_t>(defaultMinFilter_, 5));
    return f;
}

bool perPixelLightingFor(int32_t shading, bool attributeDefault) {
    if (shading == TSFShading::shPhong) return true;
    if (shading == TSFShading::shGouraud) return false;
    return attributeDefault;
}

float shininessExponent(float shininess) { return std::clamp(shininess * 128.0f, 0.0f, 128.0f); }

TShapeMaterialValues shapeMaterialValues(TMaterialNode* material, bool lit, float opacityFactor) {
    TShapeMaterialValues v;
    if (!material) return v;
    v.alpha = material->opacity() * opacityFactor;
    v.shininess = shininessExponent(material->fdShininess->value());
    auto rgba = [&v](const TVector3Single& c) { return TVector4Single{c[0], c[1], c[2], v.alpha}; };
    const TVector4Single white{1, 1, 1, v.alpha};
    if (material->pureEmissive()) {
        v.ambient = v.diffuse = v.specular = v.emissive = white;
        v.unlitColor = rgba(material->fdEmissiveColor->value());
        return v;
    }
    const TVector3Single diffuse = material->fdDiffuseColor->value();
    const float ambientIntensity = material->fdAmbientIntensity->value();
    v.ambient = rgba({diffuse[0] * ambientIntensity, diffuse[1] * ambientIntensity, diffuse[2] * ambientIntensity});
    v.diffuse = rgba(diffuse);
    v.specular = rgba(material->fdSpecularColor->value());
    v.emissive = rgba(material->fdEmissiveColor->value());
    v.unlitColor = lit ? v.diffuse : white;
    return v;
}

TShapeMaterialValues shapeMaterialValues(TMaterialNode_1& material, bool lit, float opacityFactor) {
    TShapeMaterialValues v;
    const TMaterialInfo_1& info = *material.materialInfo(0);
    v.alpha = info.opacity() * opacityFactor;
    v.shininess = shininessExponent(info.shininess());
    auto rgba = [&v](const TVector3Single& c) { return TVector4Single{c[0], c[1], c[2], v.alpha}; };
    const TVector4Single white{1, 1, 1, v.alpha};
    if (material.pureEmissive()) {
        v.ambient = v.diffuse = v.specular = v.emissive = white;
        v.unlitColor = rgba(info.emissiveColor());
        return v;
    }
    v.ambient = rgba(info.ambientColor());
    v.diffuse = rgba(info.diffuseColor());
    v.specular = rgba(info.specularColor());
    v.emissive = rgba(info.emissiveColor());
    v.unlitColor = lit ? v.diffuse : white;
    return v;
}

TShapeMaterialValues shapeMaterialValues(TCommonSurfaceShaderNode& surface, bool lit, float opacityFactor) {
    TShapeMaterialValues v;
    v.alpha = surface.fdAlphaFactor->value() * opacityFactor;
    v.shininess = shininessExponent(surface.fdShininessFactor->value());
    auto rgba = [&v](const TVector3Single& c) { return TVector4Single{c[0], c[1], c[2], v.alpha}; };
    v.ambient = rgba(surface.fdAmbientFactor->value());
    v.diffuse = rgba(surface.fdDiffuseFactor->value());
    v.specular = rgba(surface.fdSpecularFactor->value());
    v.emissive = rgba(surface.fdEmissiveFactor->value());
    v.unlitColor = lit ? v.diffuse : TVector4Single{1, 1, 1, v.alpha};
    return v;
}

TFogValues fogValuesOf(const IAbstractFogObject* fog, float transformScale, uint8_t drawMode) {
    TFogValues v;
    v.enabled = drawMode == 0 && fog && fog->visibilityRangeField()->value() != 0;
    v.volumetric = v.enabled && fog->volumetricField()->value();
    if (v.volumetric) {
        v.volumetricVisibilityStart = fog->volumetricVisibilityStartField()->value() * transformScale;
        v.volumetricDirection = fog->volumetricDirectionField()->value();
    }
    if (!v.enabled) return v;
    const int32_t type = fog->fogTypeValue();
    if (type != ftLinear && type != ftExponential) throw EInternalError("FogType unknown");
    v.type = static_cast<uint8_t>(type);
    v.color = fog->colorField()->value();
    const float range = fog->visibilityRangeField()->value() * transformScale;
    if (type == ftLinear)
        v.linearEnd = range;
    else
        v.expDensity = 3.0f / range;
    return v;
}

}  // namespace vorx
