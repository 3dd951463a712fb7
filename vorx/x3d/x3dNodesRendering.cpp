#include "vorx/x3d/x3dNodesRendering.h"

#include <algorithm>
#include <cstring>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dMaterialProperties.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesExtensions.h"

namespace vorx {

X3D_DEFINE_FIELD_CLASS(TSFShading, "SFString", TSFStringEvent, TSFString)

// ---- geometric properties ------------------------------------------------------------------------

TAbstractColorNode::TAbstractColorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometricPropertyNode(name, baseUrl) {
    defaultContainerField = "color";
}

TAbstractCoordinateNode::TAbstractCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometricPropertyNode(name, baseUrl) {
    defaultContainerField = "coord";
}

TAbstractNormalNode::TAbstractNormalNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometricPropertyNode(name, baseUrl) {
    defaultContainerField = "normal";
}

TClipPlaneNode::TClipPlaneNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdEnabled(addFieldWith(new TSFBool(this, true, "enabled", true), {xcClipPlane})),
      fdPlane(addFieldWith(new TSFVec4f(this, true, "plane", vector4(0, 1, 0, 0)), {xcClipPlane})) {}

void TClipPlaneNode::addToGroupingState(TGroupingTraverseHelper& helper) {
    *helper.state.addClipPlane() = {this, helper.state.transformation};
}

TX3DColorNode::TX3DColorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractColorNode(name, baseUrl),
      fdColor(this, x3dAddsItself, [&] { return addFieldWith(new TMFColor(this, true, "color", {}), {xcColorNode}); }) {
}

TColorRGBANode::TColorRGBANode(const std::string& name, const std::string& baseUrl)
    : TAbstractColorNode(name, baseUrl), fdColor(this, x3dAddsItself, [&] {
          return addFieldWith(new TMFColorRGBA(this, true, "color", {}), {xcColorNode});
      }) {}

TCoordinateNode::TCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractCoordinateNode(name, baseUrl), fdPoint(this, x3dAddsItself, [&] {
          return addFieldWith(new TMFVec3f(this, true, "point", {}), {xcCoordinates});
      }) {}

TNormalNode::TNormalNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNormalNode(name, baseUrl), fdVector(this, x3dAddsItself, [&] {
          return addFieldWith(new TMFVec3f(this, true, "vector", {}), {xcVrml1StateLook});
      }) {}

// ---- shading -------------------------------------------------------------------------------------

TSFShading::TSFShading(TX3DNode* parentNode, bool exposed, std::string name)
    : TSFStringEnum(parentNode, exposed, std::move(name), {"DEFAULT", "GOURAUD", "PHONG", "WIREFRAME"}, shDefault) {}

void TSFShading::exposedEventReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time) {
    // Enumerated values are found in upper case, so "wireframe" counts too.
    auto isWireframe = [](const std::string& s) {
        return s.size() == 9 && std::equal(s.begin(), s.end(), "WIREFRAME", [](char a, char b) {
                   return (a >= 'a' && a <= 'z' ? char(a - 32) : a) == b;
               });
    };
    if (isWireframe(value_) != isWireframe(static_cast<const TSFString*>(value)->value())) wireframeChanged_ = true;
    TSFStringEnum::exposedEventReceive(event, value, time);
}

void TSFShading::executeChanges(TX3DChanges& changes) const {
    changes = changeAlways();
    if (wireframeChanged_) {
        changes.include(xcShapeNode);
        wireframeChanged_ = false;
    }
}

// ---- shapes --------------------------------------------------------------------------------------

TAbstractShapeNode::TAbstractShapeNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdAppearance(this, x3dAddsItself,
                   nodeFieldMaker<TSFNode, TAbstractAppearanceNode>(true, "appearance", {xcEverything})),
      fdGeometry(this, x3dAddsItself, nodeFieldMaker<TSFNode, TAbstractGeometryNode>(true, "geometry", {xcEverything})),
      fdBboxCenter(this, x3dAddsItself,
                   [&] { return addFieldWith(new TSFVec3f(this, false, "bboxCenter", vector3(0, 0, 0))); }),
      fdBboxSize(this, x3dAddsItself,
                 [&] { return addFieldWith(new TSFVec3f(this, false, "bboxSize", vector3(-1, -1, -1))); }),
      fdRender(this, x3dAddsItself, [&] { return addFieldWith(new TSFBool(this, true, "render", true)); }),
      fdShading(this, x3dAddsItself,
                [&] { return addFieldWith(new TSFShading(this, true, "shading"), {xcRedrawLook}); }),
      fdOctreeTriangles(this, x3dAddsItself,
                        nodeFieldMaker<TSFNode, TPelkoOctreePropertiesNode>(false, "octreeTriangles", {xcEverything})) {
}

TAbstractGeometryNode* TAbstractShapeNode::geometry() const {
    return dynamic_cast<TAbstractGeometryNode*>(fdGeometry->value());
}

TAppearanceNode* TAbstractShapeNode::appearance() const {
    return dynamic_cast<TAppearanceNode*>(fdAppearance->value());
}

void TAbstractShapeNode::setAppearance(TAppearanceNode* value) { fdAppearance->send(value); }

TAbstractMaterialNode* TAbstractShapeNode::material() const {
    const TAppearanceNode* a = appearance();
    return a ? a->material() : nullptr;
}

TAppearanceNode* TAbstractShapeNode::appearanceForSetting() {
    if (TAppearanceNode* a = appearance()) return a;
    auto* a = new TAppearanceNode("", baseUrl);
    a->scene = scene;
    return a;
}

void TAbstractShapeNode::setMaterial(TAbstractMaterialNode* value) {
    if (!value && !appearance()) return;
    TAppearanceNode* a = appearanceForSetting();
    a->setMaterial(value);
    if (a != appearance()) setAppearance(a);
}

TAbstractTextureNode* TAbstractShapeNode::texture() const {
    const TAppearanceNode* a = appearance();
    return a ? a->texture() : nullptr;
}

void TAbstractShapeNode::setTexture(TAbstractTextureNode* value) {
    if (!value && !appearance()) return;
    TAppearanceNode* a = appearanceForSetting();
    a->setTexture(value);
    if (a != appearance()) setAppearance(a);
}

TAbstractTextureTransformNode* TAbstractShapeNode::textureTransform() const {
    const TAppearanceNode* a = appearance();
    return a ? a->textureTransform() : nullptr;
}

TCommonSurfaceShaderNode* TAbstractShapeNode::commonSurfaceShader() const {
    const TAppearanceNode* a = appearance();
    return a ? a->commonSurfaceShader() : nullptr;
}

TLinePropertiesNode* TAbstractShapeNode::lineProperties() const {
    const TAppearanceNode* a = appearance();
    return a ? a->lineProperties() : nullptr;
}

void TAbstractShapeNode::setLineProperties(TLinePropertiesNode* value) {
    if (!value && !appearance()) return;
    TAppearanceNode* a = appearanceForSetting();
    a->setLineProperties(value);
    if (a != appearance()) setAppearance(a);
}

void* TAbstractShapeNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (!fdGeometry->value() || !fdGeometry->currentChildAllowed()) return nullptr;
    if (TX3DNode* a = fdAppearance->value())
        if (void* result = handler(this, a)) return result;
    return handler(this, fdGeometry->value());
}

void TAbstractShapeNode::beforeTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::beforeTraverse(stateStack);
    stateStack.top().shapeNode = this;
}

void TAbstractShapeNode::afterTraverse(TTraverseStateStack& stateStack) {
    stateStack.top().shapeNode = nullptr;
    TAbstractChildNode::afterTraverse(stateStack);
}

// ---- appearance ----------------------------------------------------------------------------------

TAbstractAppearanceNode::TAbstractAppearanceNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl) {
    defaultContainerField = "appearance";
}

TAppearanceNode::TAppearanceNode(const std::string& name, const std::string& baseUrl)
    : TAbstractAppearanceNode(name, baseUrl),
      fdFillProperties(this, x3dAddsItself,
                       nodeFieldMaker<TSFNode, TFillPropertiesNode>(true, "fillProperties", {xcEverything})),
      fdLineProperties(this, x3dAddsItself,
                       nodeFieldMaker<TSFNode, TLinePropertiesNode>(true, "lineProperties", {xcEverything})),
      fdMaterial(this, x3dAddsItself, nodeFieldMaker<TSFNode, TAbstractMaterialNode>(true, "material", {xcEverything})),
      fdShaders(this, x3dAddsItself,
                nodeFieldMaker<TMFNodeShaders, TAbstractShaderNode>(true, "shaders", {xcEverything})),
      fdTexture(this, x3dAddsItself, nodeFieldMaker<TSFNode, TAbstractTextureNode>(true, "texture", {xcEverything})),
      fdTextureTransform(
          this, x3dAddsItself,
          nodeFieldMaker<TSFNode, TAbstractTextureTransformNode>(true, "textureTransform", {xcEverything})),
      fdReceiveShadows(this, x3dAddsItself,
                       nodeFieldMaker<TMFNode, TAbstractLightNode>(false, "receiveShadows", {xcShadowMaps})),
      fdShadowCaster(this, x3dAddsItself,
                     [&] { return addFieldWith(new TSFBool(this, true, "shadowCaster", true), {xcShadowCaster}); }),
      fdNormalMap(this, x3dAddsItself,
                  nodeFieldMaker<TSFNode, TAbstractTextureNode>(true, "normalMap", {xcEverything})),
      fdHeightMap(this, x3dAddsItself,
                  nodeFieldMaker<TSFNode, TAbstractTextureNode>(true, "heightMap", {xcEverything})),
      fdHeightMapScale(this, x3dAddsItself,
                       [&] { return addFieldWith(new TSFFloat(this, true, "heightMapScale", 0.01f), {xcEverything}); }),
      fdBlendMode(this, x3dAddsItself, nodeFieldMaker<TSFNode, TBlendModeNode>(true, "blendMode", {xcEverything})),
      fdEffects(this, x3dAddsItself, nodeFieldMaker<TMFNode, TEffectNode>(false, "effects", {xcEverything})) {}

TAbstractMaterialNode* TAppearanceNode::material() const {
    return dynamic_cast<TAbstractMaterialNode*>(fdMaterial->value());
}

void TAppearanceNode::setMaterial(TAbstractMaterialNode* value) { fdMaterial->send(value); }

void TAppearanceNode::setLineProperties(TLinePropertiesNode* value) { fdLineProperties->send(value); }

TLinePropertiesNode* TAppearanceNode::lineProperties() const {
    return dynamic_cast<TLinePropertiesNode*>(fdLineProperties->value());
}

TAbstractTextureNode* TAppearanceNode::texture() const {
    return dynamic_cast<TAbstractTextureNode*>(fdTexture->value());
}

void TAppearanceNode::setTexture(TAbstractTextureNode* value) { fdTexture->send(value); }

TAbstractTextureNode* TAppearanceNode::normalMap() const {
    return dynamic_cast<TAbstractTextureNode*>(fdNormalMap->value());
}

TAbstractTextureTransformNode* TAppearanceNode::textureTransform() const {
    return dynamic_cast<TAbstractTextureTransformNode*>(fdTextureTransform->value());
}

TMFNodeShaders* TAppearanceNode::shaders() const { return static_cast<TMFNodeShaders*>(fdShaders.get()); }

TCommonSurfaceShaderNode* TAppearanceNode::commonSurfaceShader() const {
    for (int32_t i = 0; i < fdShaders->count(); ++i)
        if (auto* shader = dynamic_cast<TCommonSurfaceShaderNode*>(fdShaders->item(i))) return shader;
    return nullptr;
}

TAbstractTextureNode* TAppearanceNode::mainTexture() const {
    if (const TCommonSurfaceShaderNode* shader = commonSurfaceShader()) {
        if (TAbstractTextureNode* t = shader->multiDiffuseAlphaTexture()) return t;
        return shader->diffuseTexture();
    }
    return texture();
}

void TAppearanceNode::afterParse(TX3DReader& reader) {
    TAbstractAppearanceNode::afterParse(reader);
    const TMFString* url = nullptr;
    TX3DNode* main = mainTexture();
    if (auto* image = dynamic_cast<TImageTextureNode*>(main))
        url = image->fdUrl;
    else if (auto* movie = dynamic_cast<TMovieTextureNode*>(main))
        url = movie->fdUrl;
    if (!url || url->count() == 0) return;
    const TMaterialProperty* property =
        materialProperties().findTextureBaseName(uriDropExt(uriLastSegment(url->items()[0])));
    if (!property) return;
    if (!property->normalMap.empty() && !fdNormalMap->value()) {
        auto* normalMap = new TImageTextureNode("", baseUrl);
        normalMap->fdUrl->setItems({property->normalMap});
        fdNormalMap->setValue(normalMap);
    }
    if (!property->alphaChannel.empty())
        if (auto* t = dynamic_cast<TAbstractTextureNode*>(fdTexture->value()))
            t->fdAlphaChannel->setValue(property->alphaChannel);
}

TFillPropertiesNode::TFillPropertiesNode(const std::string& name, const std::string& baseUrl)
    : TAbstractAppearanceChildNode(name, baseUrl),
      fdFilled(addFieldWith(new TSFBool(this, true, "filled", true))),
      fdHatchColor(addFieldWith(new TSFColor(this, true, "hatchColor", vector3(1, 1, 1)))),
      fdHatched(addFieldWith(new TSFBool(this, true, "hatched", true))),
      fdHatchStyle(addFieldWith(new TSFInt32(this, true, "hatchStyle", 1))) {
    defaultContainerField = "fillProperties";
}

TLinePropertiesNode::TLinePropertiesNode(const std::string& name, const std::string& baseUrl)
    : TAbstractAppearanceChildNode(name, baseUrl),
      fdApplied(addFieldWith(new TSFBool(this, true, "applied", true))),
      fdLinetype(addFieldWith(new TSFInt32(this, true, "linetype", 1))),
      fdLinewidthScaleFactor(addFieldWith(new TSFFloat(this, true, "linewidthScaleFactor", 0))) {
    defaultContainerField = "lineProperties";
}

TLineType TLinePropertiesNode::lineType() const {
    switch (fdLinetype->value()) {
        case 2: return TLineType::dashed;
        case 3: return TLineType::dotted;
        case 4: return TLineType::dashDot;
        case 5: return TLineType::dashDotDot;
        default: return TLineType::solid;
    }
}

void TLinePropertiesNode::setLineType(TLineType value) {
    if (uint8_t(value) > uint8_t(TLineType::dashDotDot)) throw EInternalError("LineType unsupported");
    fdLinetype->send(int32_t(value) + 1);
}

// ---- materials -----------------------------------------------------------------------------------

namespace {

bool perfectlyZeroColor(const TVector3Single& c) {
    // Bit for bit, so that -0 does not count.
    static constexpr TVector3Single zero{};
    return std::memcmp(&c, &zero, sizeof c) == 0;
}

float shininessExponent(float shininess) { return std::clamp(shininess * 128, 0.0f, 128.0f); }

}  // namespace

TVector3Single TMaterialInfo::transmissionColor() const {
    const float t = transparency();
    return vector3(t, t, t);
}

float TMaterialInfo::shininessExp() const { return shininessExponent(shininess()); }

bool TMaterialInfo::pureEmissive() const {
    return perfectlyZeroColor(ambientColor()) && perfectlyZeroColor(diffuseColor()) &&
        perfectlyZeroColor(specularColor());
}

TAbstractMaterialNode::TAbstractMaterialNode(const std::string& name, const std::string& baseUrl)
    : TAbstractAppearanceChildNode(name, baseUrl) {
    defaultContainerField = "material";
}

TPhongMaterialInfo::TPhongMaterialInfo(TMaterialNode* node) : TMaterialInfo(node), material_(node) {}

TVector3Single TPhongMaterialInfo::ambientColor() const {
    return material_->fdDiffuseColor->value() * material_->fdAmbientIntensity->value();
}
TVector3Single TPhongMaterialInfo::diffuseColor() const { return material_->fdDiffuseColor->value(); }
TVector3Single TPhongMaterialInfo::specularColor() const { return material_->fdSpecularColor->value(); }
TVector3Single TPhongMaterialInfo::emissiveColor() const { return material_->fdEmissiveColor->value(); }
float TPhongMaterialInfo::shininess() const { return material_->fdShininess->value(); }
TVector3Single TPhongMaterialInfo::reflectionColor() const {
    const float m = material_->fdMirror->value();
    return vector3(m, m, m);
}
float TPhongMaterialInfo::transparency() const { return material_->fdTransparency->value(); }
TVector3Single TPhongMaterialInfo::reflSpecular() const {
    const auto& list = material_->fdReflSpecular->items();
    return list.count() ? list.item(0) : reflSpecularDefault();
}
TVector3Single TPhongMaterialInfo::reflDiffuse() const {
    const auto& list = material_->fdReflDiffuse->items();
    return list.count() ? list.item(0) : reflDiffuseDefault();
}
TVector3Single TPhongMaterialInfo::transSpecular() const {
    const auto& list = material_->fdTransSpecular->items();
    return list.count() ? list.item(0) : transSpecularDefault();
}
TVector3Single TPhongMaterialInfo::transDiffuse() const {
    const auto& list = material_->fdTransDiffuse->items();
    return list.count() ? list.item(0) : transDiffuseDefault();
}
float TPhongMaterialInfo::reflSpecularExp() const { return material_->fdReflSpecularExp->value(); }
float TPhongMaterialInfo::transSpecularExp() const { return material_->fdTransSpecularExp->value(); }

TMaterialNode::TMaterialNode(const std::string& name, const std::string& baseUrl)
    : TAbstractMaterialNode(name, baseUrl),
      fdAmbientIntensity(
          this, x3dAddsItself,
          [&] { return addFieldWith(new TSFFloat(this, true, "ambientIntensity", 0.2f), {xcMaterial}); }),
      fdDiffuseColor(this, x3dAddsItself,
                     [&] {
                         return addFieldWith(new TSFColor(this, true, "diffuseColor", vector3(0.8f, 0.8f, 0.8f)),
                                             {xcMaterial});
                     }),
      fdEmissiveColor(
          this, x3dAddsItself,
          [&] { return addFieldWith(new TSFColor(this, true, "emissiveColor", vector3(0, 0, 0)), {xcMaterial}); }),
      fdShininess(this, x3dAddsItself,
                  [&] { return addFieldWith(new TSFFloat(this, true, "shininess", 0.2f), {xcMaterial}); }),
      fdSpecularColor(
          this, x3dAddsItself,
          [&] { return addFieldWith(new TSFColor(this, true, "specularColor", vector3(0, 0, 0)), {xcMaterial}); }),
      fdTransparency(this, x3dAddsItself,
                     [&] {
                         return addFieldWith(new TSFFloat(this, true, "transparency", 0), {xcMaterial, xcTransparency});
                     }),
      fdFogImmune(this, x3dAddsItself,
                  [&] { return addFieldWith(new TSFBool(this, true, "fogImmune", false), {xcMaterial}); }),
      fdMirror(this, x3dAddsItself, [&] { return addFieldWith(new TSFFloat(this, true, "mirror", 0), {xcMaterial}); }),
      fdReflSpecular(this, x3dAddsItself,
                     [&] { return addFieldWith(new TMFColor(this, true, "reflSpecular", {}), {xcMaterial}); }),
      fdReflDiffuse(this, x3dAddsItself,
                    [&] { return addFieldWith(new TMFColor(this, true, "reflDiffuse", {}), {xcMaterial}); }),
      fdTransSpecular(this, x3dAddsItself,
                      [&] { return addFieldWith(new TMFColor(this, true, "transSpecular", {}), {xcMaterial}); }),
      fdTransDiffuse(this, x3dAddsItself,
                     [&] { return addFieldWith(new TMFColor(this, true, "transDiffuse", {}), {xcMaterial}); }),
      fdReflSpecularExp(
          this, x3dAddsItself,
          [&] { return addFieldWith(new TSFFloat(this, true, "reflSpecularExp", 1000000), {xcMaterial}); }),
      fdTransSpecularExp(this, x3dAddsItself, [&] {
          return addFieldWith(new TSFFloat(this, true, "transSpecularExp", 1000000), {xcMaterial});
      }) {}

TMaterialNode::~TMaterialNode() = default;

TPhongMaterialInfo* TMaterialNode::materialInfo() {
    if (!materialInfo_) materialInfo_ = std::make_unique<TPhongMaterialInfo>(this);
    return materialInfo_.get();
}

float TMaterialNode::shininessExp() const { return shininessExponent(fdShininess->value()); }

bool TMaterialNode::pureEmissive() const {
    return fdAmbientIntensity->value() == 0 && perfectlyZeroColor(fdDiffuseColor->value()) &&
        perfectlyZeroColor(fdSpecularColor->value());
}

void TMaterialNode::forcePureEmissive() {
    fdDiffuseColor->send(vector3(0, 0, 0));
    fdSpecularColor->send(vector3(0, 0, 0));
    fdAmbientIntensity->send(0.0f);
}

TTwoSidedMaterialNode::TTwoSidedMaterialNode(const std::string& name, const std::string& baseUrl)
    : TAbstractMaterialNode(name, baseUrl),
      fdAmbientIntensity(addFieldWith(new TSFFloat(this, true, "ambientIntensity", 0.2f), {xcMaterial})),
      fdBackAmbientIntensity(addFieldWith(new TSFFloat(this, true, "backAmbientIntensity", 0.2f), {xcMaterial})),
      fdBackDiffuseColor(
          addFieldWith(new TSFColor(this, true, "backDiffuseColor", vector3(0.8f, 0.8f, 0.8f)), {xcMaterial})),
      fdBackEmissiveColor(addFieldWith(new TSFColor(this, true, "backEmissiveColor", vector3(0, 0, 0)), {xcMaterial})),
      fdBackShininess(addFieldWith(new TSFFloat(this, true, "backShininess", 0.2f), {xcMaterial})),
      fdBackSpecularColor(addFieldWith(new TSFColor(this, true, "backSpecularColor", vector3(0, 0, 0)), {xcMaterial})),
      fdBackTransparency(addFieldWith(new TSFFloat(this, true, "backTransparency", 0), {xcMaterial, xcTransparency})),
      fdDiffuseColor(addFieldWith(new TSFColor(this, true, "diffuseColor", vector3(0.8f, 0.8f, 0.8f)), {xcMaterial})),
      fdEmissiveColor(addFieldWith(new TSFColor(this, true, "emissiveColor", vector3(0, 0, 0)), {xcMaterial})),
      fdShininess(addFieldWith(new TSFFloat(this, true, "shininess", 0.2f), {xcMaterial})),
      fdSeparateBackColor(addFieldWith(new TSFBool(this, true, "separateBackColor", false), {xcMaterial})),
      fdSpecularColor(addFieldWith(new TSFColor(this, true, "specularColor", vector3(0, 0, 0)), {xcMaterial})),
      fdTransparency(addFieldWith(new TSFFloat(this, true, "transparency", 0), {xcMaterial, xcTransparency})) {}

// The geometry classes of these components join their groups when they exist.
void registerRenderingNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TClipPlaneNode>(), nodeClassOf<TX3DColorNode>(), nodeClassOf<TColorRGBANode>(),
                             nodeClassOf<TCoordinateNode>(), nodeClassOf<TNormalNode>()});
}

void registerShapeNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TAppearanceNode>(), nodeClassOf<TFillPropertiesNode>(),
                             nodeClassOf<TLinePropertiesNode>(), nodeClassOf<TMaterialNode>(),
                             nodeClassOf<TShapeNode>(), nodeClassOf<TTwoSidedMaterialNode>()});
}

}  // namespace vorx
