#include "vorx/x3d/x3dNodesVRML1.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dNodesCache.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dNodesVRML1State.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

// ---- Info ------------------------------------------------------------------------------------------

TInfoNode_1::TInfoNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdString(addFieldWith(new TSFString(this, true, "string", "<Undefined info>"))) {}

// ---- Material --------------------------------------------------------------------------------------

namespace {

// The entry at index, the last one past the end, the fallback for an empty list.
template <class List, class Value>
Value vrml1Entry(const List& list, int32_t index, const Value& fallback) {
    const int32_t n = list.count();
    if (n == 0) return fallback;
    const int32_t i = std::min(index, n - 1);
    if constexpr (requires { list.item(i); })
        return list.item(i);
    else
        return list.items(i);
}

}  // namespace

TMaterialInfo_1::TMaterialInfo_1(TMaterialNode_1* node, int32_t index)
    : TMaterialInfo(node), material_(node), index_(index) {}

TVector3Single TMaterialInfo_1::ambientColor() const {
    return vrml1Entry(material_->fdAmbientColor->items(), index_, vector3(0.2f, 0.2f, 0.2f));
}
TVector3Single TMaterialInfo_1::diffuseColor() const {
    return vrml1Entry(material_->fdDiffuseColor->items(), index_, vector3(0.8f, 0.8f, 0.8f));
}
TVector3Single TMaterialInfo_1::specularColor() const {
    return vrml1Entry(material_->fdSpecularColor->items(), index_, vector3(0, 0, 0));
}
TVector3Single TMaterialInfo_1::emissiveColor() const {
    return vrml1Entry(material_->fdEmissiveColor->items(), index_, vector3(0, 0, 0));
}
float TMaterialInfo_1::shininess() const { return vrml1Entry(material_->fdShininess->items(), index_, 0.2f); }
TVector3Single TMaterialInfo_1::reflectionColor() const {
    const float m = vrml1Entry(material_->fdMirror->items(), index_, 0.0f);
    return vector3(m, m, m);
}
float TMaterialInfo_1::transparency() const { return vrml1Entry(material_->fdTransparency->items(), index_, 0.0f); }
TVector3Single TMaterialInfo_1::reflSpecular() const {
    return vrml1Entry(material_->fdReflSpecular->items(), index_, reflSpecularDefault());
}
TVector3Single TMaterialInfo_1::reflDiffuse() const {
    return vrml1Entry(material_->fdReflDiffuse->items(), index_, reflDiffuseDefault());
}
TVector3Single TMaterialInfo_1::transSpecular() const {
    return vrml1Entry(material_->fdTransSpecular->items(), index_, transSpecularDefault());
}
TVector3Single TMaterialInfo_1::transDiffuse() const {
    return vrml1Entry(material_->fdTransDiffuse->items(), index_, transDiffuseDefault());
}
float TMaterialInfo_1::reflSpecularExp() const {
    return vrml1Entry(material_->fdReflSpecularExp->items(), index_, 1000000.0f);
}
float TMaterialInfo_1::transSpecularExp() const {
    return vrml1Entry(material_->fdTransSpecularExp->items(), index_, 1000000.0f);
}

TMaterialNode_1::TMaterialNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdAmbientColor(
          addFieldWith(new TMFColor(this, true, "ambientColor", {vector3(0.2f, 0.2f, 0.2f)}), {xcVrml1StateLook})),
      fdDiffuseColor(
          addFieldWith(new TMFColor(this, true, "diffuseColor", {vector3(0.8f, 0.8f, 0.8f)}), {xcVrml1StateLook})),
      fdSpecularColor(addFieldWith(new TMFColor(this, true, "specularColor", {vector3(0, 0, 0)}), {xcVrml1StateLook})),
      fdEmissiveColor(addFieldWith(new TMFColor(this, true, "emissiveColor", {vector3(0, 0, 0)}), {xcVrml1StateLook})),
      fdShininess(addFieldWith(new TMFFloat(this, true, "shininess", {0.2f}), {xcVrml1StateLook})),
      fdTransparency(
          addFieldWith(new TMFFloat(this, true, "transparency", {0.0f}), {xcVrml1StateLook, xcTransparency})),
      fdMirror(addFieldWith(new TMFFloat(this, true, "mirror", {0.0f}), {xcVrml1StateLook})),
      fdReflSpecular(addFieldWith(new TMFColor(this, true, "reflSpecular", {}), {xcVrml1StateLook})),
      fdReflDiffuse(addFieldWith(new TMFColor(this, true, "reflDiffuse", {}), {xcVrml1StateLook})),
      fdTransSpecular(addFieldWith(new TMFColor(this, true, "transSpecular", {}), {xcVrml1StateLook})),
      fdTransDiffuse(addFieldWith(new TMFColor(this, true, "transDiffuse", {}), {xcVrml1StateLook})),
      fdReflSpecularExp(addFieldWith(new TMFFloat(this, true, "reflSpecularExp", {1000000.0f}), {xcVrml1StateLook})),
      fdTransSpecularExp(
          addFieldWith(new TMFFloat(this, true, "transSpecularExp", {1000000.0f}), {xcVrml1StateLook})),
      fdFogImmune(addFieldWith(new TSFBool(this, true, "fogImmune", false), {xcVrml1StateLook})) {}

TMaterialNode_1::~TMaterialNode_1() = default;

TMaterialInfo_1* TMaterialNode_1::materialInfo(int32_t index) {
    if (index < 0) index = 0;
    if (size_t(index) >= infos_.size()) infos_.resize(size_t(index) + 1);
    auto& info = infos_[size_t(index)];
    if (!info) info = std::make_unique<TMaterialInfo_1>(this, index);
    return info.get();
}

bool TMaterialNode_1::pureEmissive() const {
    return fdAmbientColor->count() == 0 && fdDiffuseColor->count() == 0 && fdSpecularColor->count() == 0;
}

// ---- Texture2 --------------------------------------------------------------------------------------

namespace {

const char* alphaChannelName(TAutoAlphaChannel a) {
    switch (a) {
        case TAutoAlphaChannel::acNone: return "NONE";
        case TAutoAlphaChannel::acTest: return "TEST";
        case TAutoAlphaChannel::acBlending: return "BLENDING";
        default: return "AUTO";
    }
}

}  // namespace

TTexture2Node_1::TTexture2Node_1(const std::string& name, const std::string& baseUrl)
    : TAbstractTexture2DNode(name, baseUrl),
      fdFilename(addFieldWith(new TSFString(this, true, "filename", ""), {xcVrml1StateLook, xcTextureImage})),
      fdImage(addFieldWith(new TSFImage(this, true, "image"), {xcVrml1StateLook, xcTextureImage})),
      fdWrapS(addFieldWith(new TSFEnum(this, true, "wrapS", {"REPEAT", "CLAMP"}, wrRepeat), {xcVrml1StateLook})),
      fdWrapT(addFieldWith(new TSFEnum(this, true, "wrapT", {"REPEAT", "CLAMP"}, wrRepeat), {xcVrml1StateLook})),
      fdModel(addFieldWith(new TSFEnum(this, true, "model", {"DECAL"}, 0), {xcVrml1StateLook})),
      fdBlendColor(addFieldWith(new TSFVec3f(this, true, "blendColor", vector3(0, 0, 0)), {xcVrml1StateLook})) {
    defaultContainerField = "texture";
}

void TTexture2Node_1::loadTextureData(bool& cacheUsed) {
    cacheUsed = false;
    usedFullUrl_.clear();
    if (!fdFilename->value().empty()) {
        const std::string fullUrl = pathFromBaseUrl(fdFilename->value());
        try {
            image_ = x3dCache().acquireTextureImage(fullUrl, composite_, alphaData_);
            usedFullUrl_ = fullUrl;
            cacheUsed = true;
            return;
        } catch (const std::exception& e) {
            writelnWarningFormat("Texture", "%s on loading %s from %s: %s",
                                 {exceptionClassName(e), std::string("texture"), uriDisplay(fullUrl),
                                  std::string(e.what())});
        }
    }
    if (const TqorImage* image = fdImage->value(); image && !image->isEmpty()) image_ = image->makeCopy().release();
}

std::string TTexture2Node_1::textureDescription() {
    const TqorImage* image = fdImage->value();
    const bool inlined = image && !image->isEmpty();
    const auto inlinedText = [&] {
        return format("inlined (w %d; h %d; alpha %s)",
                      {image->width(), image->height(), std::string(alphaChannelName(image->alphaChannel(5)))});
    };
    if (!fdFilename->value().empty()) {
        std::string s = "file \"" + pathFromBaseUrl(fdFilename->value()) + "\"";
        if (inlined) s += " (and " + inlinedText() + ")";
        return s;
    }
    return inlined ? inlinedText() : "none";
}

// ---- Texture2Transform -----------------------------------------------------------------------------

TTexture2TransformNode_1::TTexture2TransformNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdTranslation(addFieldWith(new TSFVec2f(this, true, "translation", vector2(0, 0)), {xcEverything})),
      fdRotation(addFieldWith(new TSFFloat(this, true, "rotation", 0), {xcEverything})),
      fdScaleFactor(addFieldWith(new TSFVec2f(this, true, "scaleFactor", vector2(1, 1)), {xcEverything})),
      fdCenter(addFieldWith(new TSFVec2f(this, true, "center", vector2(0, 0)), {xcEverything})) {}

TMatrix4Single TTexture2TransformNode_1::textureMatrix() const {
    const TVector2Single t = fdTranslation->value(), c = fdCenter->value(), s = fdScaleFactor->value();
    TMatrix4Single m = identityMatrix4Single, inverse = identityMatrix4Single;
    multMatricesTranslation(m, inverse, vector3(t[0] + c[0], t[1] + c[1], 0));
    TMatrix4Single forward, backward;
    rotationMatrices(vector3(0, 0, 1), fdRotation->value(), forward, backward);
    m = m * forward;
    scalingMatrices(vector3(s[0], s[1], 1), true, forward, backward);
    m = m * forward;
    multMatricesTranslation(m, inverse, vector3(-c[0], -c[1], 0));
    return m;
}

void TTexture2TransformNode_1::middleTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::middleTraverse(stateStack);
    TTraverseState& state = stateStack.top();
    state.textureTransformation = state.textureTransformation * textureMatrix();
}

// ---- transformations -------------------------------------------------------------------------------

void TAbstractTransformationNode_1::middleTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::middleTraverse(stateStack);
    TMatrix4Single m, inverse;
    matrices(m, inverse);
    TTraverseState& state = stateStack.top();
    state.transformation = state.transformation * m;
    state.inverseTransformation = inverse * state.inverseTransformation;
    state.transformationScale *= transformScale();
}

TMatrixTransformNode_1::TMatrixTransformNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractTransformationNode_1(name, baseUrl),
      fdMatrix(addFieldWith(new TSFMatrix(this, true, "matrix", identityMatrix4Single), {xcEverything})) {}

void TMatrixTransformNode_1::matrices(TMatrix4Single& m, TMatrix4Single& inverse) const {
    m = fdMatrix->value();
    if (tryMatrixInverse(m, inverse)) return;
    inverse = identityMatrix4Single;
    if (isLogEnabled()) writelnLog("Matrix", "EMatrixInvert:\r\n" + matrix4ToNiceStr(m, "  "));
}

float TMatrixTransformNode_1::transformScale() const {
    const TMatrix4Single& m = fdMatrix->value();
    return approximateScale3(vector3(m[0][0], m[1][1], m[2][2]));
}

TRotationNode_1::TRotationNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractTransformationNode_1(name, baseUrl),
      fdRotation(addFieldWith(new TSFRotation(this, true, "rotation", vector3(0, 0, 1), 0), {xcEverything})) {}

void TRotationNode_1::matrices(TMatrix4Single& m, TMatrix4Single& inverse) const {
    rotationMatricesFromAxisAngle(fdRotation->valueAsVector4(), m, inverse);
}

TScaleNode_1::TScaleNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractTransformationNode_1(name, baseUrl),
      fdScaleFactor(addFieldWith(new TSFVec3f(this, true, "scaleFactor", vector3(1, 1, 1)), {xcEverything})) {}

void TScaleNode_1::matrices(TMatrix4Single& m, TMatrix4Single& inverse) const {
    scalingMatrices(fdScaleFactor->value(), true, m, inverse);
}

float TScaleNode_1::transformScale() const { return approximateScale3(fdScaleFactor->value()); }

TTransformNode_1::TTransformNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractTransformationNode_1(name, baseUrl),
      fdTranslation(addFieldWith(new TSFVec3f(this, true, "translation", vector3(0, 0, 0)), {xcEverything})),
      fdRotation(addFieldWith(new TSFRotation(this, true, "rotation", vector3(0, 0, 1), 0), {xcEverything})),
      fdScaleFactor(addFieldWith(new TSFVec3f(this, true, "scaleFactor", vector3(1, 1, 1)), {xcEverything})),
      fdScaleOrientation(
          addFieldWith(new TSFRotation(this, true, "scaleOrientation", vector3(0, 0, 1), 0), {xcEverything})),
      fdCenter(addFieldWith(new TSFVec3f(this, true, "center", vector3(0, 0, 0)), {xcEverything})) {}

void TTransformNode_1::matrices(TMatrix4Single& m, TMatrix4Single& inverse) const {
    m = inverse = identityMatrix4Single;
    transformMatricesMult(m, inverse, fdCenter->value(), fdRotation->valueAsVector4(), fdScaleFactor->value(),
                          fdScaleOrientation->valueAsVector4(), fdTranslation->value());
}

float TTransformNode_1::transformScale() const { return approximateScale3(fdScaleFactor->value()); }

TTranslationNode_1::TTranslationNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractTransformationNode_1(name, baseUrl),
      fdTranslation(addFieldWith(new TSFVec3f(this, true, "translation", vector3(0, 0, 0)), {xcEverything})) {}

void TTranslationNode_1::matrices(TMatrix4Single& m, TMatrix4Single& inverse) const {
    translationMatrices(fdTranslation->value(), m, inverse);
}

TRotationXYZNode_1::TRotationXYZNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractTransformationNode_1(name, baseUrl),
      fdAxis(addFieldWith(new TSFEnum(this, true, "axis", {"X", "Y", "Z"}, axX), {xcEverything})),
      fdAngle(addFieldWith(new TSFFloat(this, true, "angle", 0), {xcEverything})) {}

void TRotationXYZNode_1::matrices(TMatrix4Single& m, TMatrix4Single& inverse) const {
    static const TVector3Single axes[3] = {vector3(1, 0, 0), vector3(0, 1, 0), vector3(0, 0, 1)};
    const int32_t a = std::clamp(fdAxis->value(), int32_t(axX), int32_t(axZ));
    rotationMatrices(axes[a], fdAngle->value(), m, inverse);
}

// ---- cameras ---------------------------------------------------------------------------------------

TAbstractCameraNode_1::TAbstractCameraNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractViewpointNode(name, baseUrl),
      fdPosition(addFieldWith(new TSFVec3f(this, true, "position", vector3(0, 0, 1)), {xcViewpointPose})),
      fdFocalDistance(addFieldWith(new TSFFloat(this, true, "focalDistance", 5, true))),
      fdNearDistance(addFieldWith(new TSFFloat(this, true, "nearDistance", 0), {xcViewpointLens})),
      fdFarDistance(addFieldWith(new TSFFloat(this, true, "farDistance", 0), {xcViewpointLens})) {}

TOrthographicCameraNode_1::TOrthographicCameraNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractCameraNode_1(name, baseUrl), fdHeight(addFieldWith(new TSFFloat(this, true, "height", 2, true))) {}

TMatrix4Single TOrthographicCameraNode_1::projectionMatrix() const {
    const float h = fdHeight->value();
    return orthographicProjection({-h / 2, -h / 2, h, h}, 1, 100);
}

TPerspectiveCameraNode_1::TPerspectiveCameraNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractCameraNode_1(name, baseUrl),
      fdHeightAngle(addFieldWith(new TSFFloat(this, true, "heightAngle", std::numbers::pi_v<float> / 4, true))) {}

TMatrix4Single TPerspectiveCameraNode_1::projectionMatrix() const {
    return perspectiveProjection(fdHeightAngle->value(), 1, 1, 100);
}

// ---- lights ----------------------------------------------------------------------------------------

namespace {

// The light keeps no ambient intensity of its own: -1 lies outside the field's range.
void vrml1LightAmbient(TAbstractLightNode& light) {
    light.fdAmbientIntensity->setValue(-1);
    light.fdAmbientIntensity->assignDefaultValueFromValue();
}

void vrml1LightLocation(TAbstractPositionalLightNode& light) {
    light.fdLocation->setValue(vector3(0, 0, 1));
    light.fdLocation->assignDefaultValueFromValue();
}

}  // namespace

TDirectionalLightNode_1::TDirectionalLightNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractDirectionalLightNode(name, baseUrl) {
    vrml1LightAmbient(*this);
}

TPointLightNode_1::TPointLightNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractPointLightNode(name, baseUrl) {
    vrml1LightAmbient(*this);
    vrml1LightLocation(*this);
}

TSpotLightNode_1::TSpotLightNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractPositionalLightNode(name, baseUrl),
      fdDirection(addFieldWith(new TSFVec3f(this, true, "direction", vector3(0, 0, -1)),
                               {xcLightInstance, xcLightShadowPosition})),
      fdDropOffRate(addFieldWith(new TSFFloat(this, true, "dropOffRate", 0), {xcRedrawLook})),
      fdCutOffAngle(
          addFieldWith(new TSFFloat(this, true, "cutOffAngle", std::numbers::pi_v<float> / 4), {xcRedrawLook})) {
    vrml1LightAmbient(*this);
    vrml1LightLocation(*this);
}

TMatrix4Single TSpotLightNode_1::projectionMatrix() const {
    float zNear, zFar;
    projectionNearFar(zNear, zFar);
    return perspectiveProjection(2 * fdCutOffAngle->value(), 1, zNear, zFar);
}

void TSpotLightNode_1::boxDistances(const TBox3D& box, float& zNear, float& zFar) const {
    box.directionDistances(projectionWorldLocation(), projectionWorldDirection(), zNear, zFar);
}

void TSpotLightNode_1::updateLightInstance(TLightInstance& instance) const {
    TAbstractPositionalLightNode::updateLightInstance(instance);
    instance.direction = DirToPnt(instance.transform, fdDirection->value());
}

float TSpotLightNode_1::spotExponent() const { return std::clamp(fdDropOffRate->value() * 128.0f, 0.0f, 128.0f); }

float TSpotLightNode_1::cosCutOffAngle() const { return static_cast<float>(std::cos(double(fdCutOffAngle->value()))); }

// ---- grouping --------------------------------------------------------------------------------------

TGroupNode_1::TGroupNode_1(const std::string& name, const std::string& baseUrl) : TAbstractChildNode(name, baseUrl) {
    vrml1ChildrenAllowed = true;
    vrml1ChildrenParsingAllowed = true;
}

TAbstractSeparatorNode_1::TAbstractSeparatorNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl) {
    vrml1ChildrenAllowed = true;
    vrml1ChildrenParsingAllowed = true;
}

void TAbstractSeparatorNode_1::beforeTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::beforeTraverse(stateStack);
    stateStack.push();
    // A local fog among the children fogs them all; the last one met wins.
    directEnumerateActive([&](TX3DNode*, TX3DNode* child) -> void* {
        if (dynamic_cast<TLocalFogNode*>(child)) stateStack.top().localFog = child;
        return nullptr;
    });
}

void TAbstractSeparatorNode_1::afterTraverse(TTraverseStateStack& stateStack) {
    stateStack.pop();
    TAbstractChildNode::afterTraverse(stateStack);
}

TSeparatorNode_1::TSeparatorNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractSeparatorNode_1(name, baseUrl),
      fdRenderCulling(addFieldWith(new TSFEnum(this, true, "renderCulling", {"ON", "OFF", "AUTO"}, rcAuto))) {}

TWWWAnchorNode_1::TWWWAnchorNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractSeparatorNode_1(name, baseUrl),
      fdName(addFieldWith(new TSFString(this, true, "name", ""))),
      fdDescription(addFieldWith(new TSFString(this, true, "description", ""))),
      fdMap(addFieldWith(new TSFEnum(this, true, "map", {"NONE", "POINT"}, mpNone))) {}

TSwitchNode_1::TSwitchNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdWhichChild(addFieldWith(new TSFLong(this, true, "whichChild", -1), {xcEverything})) {
    vrml1ChildrenAllowed = true;
    vrml1ChildrenParsingAllowed = true;
}

void* TSwitchNode_1::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    const int32_t which = fdWhichChild->value();
    if (which == -3) return TAbstractChildNode::directEnumerateActive(handler);
    if (which < 0 || which >= vrml1ChildrenCount()) return nullptr;
    return handler(this, vrml1Child(which));
}

TLODNode_1::TLODNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdRange(addFieldWith(new TMFFloat(this, true, "range", {}))),
      fdCenter(addFieldWith(new TSFVec3f(this, true, "center", vector3(0, 0, 0)))) {
    vrml1ChildrenAllowed = true;
    vrml1ChildrenParsingAllowed = true;
}

void* TLODNode_1::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (vrml1ChildrenCount() == 0) throw EX3DError("LOD node: child missing");
    return handler(this, vrml1Child(0));
}

TTransformSeparatorNode_1::TTransformSeparatorNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl) {
    vrml1ChildrenAllowed = true;
    vrml1ChildrenParsingAllowed = true;
}

void TTransformSeparatorNode_1::beforeTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::beforeTraverse(stateStack);
    const TTraverseState& state = stateStack.top();
    savedTransformation_ = state.transformation;
    savedInverse_ = state.inverseTransformation;
    savedScale_ = state.transformationScale;
}

void TTransformSeparatorNode_1::afterTraverse(TTraverseStateStack& stateStack) {
    TTraverseState& state = stateStack.top();
    state.transformation = savedTransformation_;
    state.inverseTransformation = savedInverse_;
    state.transformationScale = savedScale_;
    TAbstractChildNode::afterTraverse(stateStack);
}

TWWWInlineNode_1::TWWWInlineNode_1(const std::string& name, const std::string& baseUrl)
    : TInlineNode(name, baseUrl),
      fdSeparate((fdUrl->addAlternativeName("name", 1), fdUrl->setItems({}), fdUrl->assignDefaultValueFromValue(),
                  fdBboxSize->setValue(vector3(0, 0, 0)), fdBboxSize->assignDefaultValueFromValue(),
                  addFieldWith(new TSFBool(this, true, "separate", true), {xcEverything}))) {}

void registerVRML1Nodes(TNodesManager& manager) {
    manager.registerClasses(
        {nodeClassOf<TInfoNode_1>(), nodeClassOf<TLODNode_1>(), nodeClassOf<TMaterialNode_1>(),
         nodeClassOf<TTexture2Node_1>(), nodeClassOf<TTexture2TransformNode_1>(), nodeClassOf<TMatrixTransformNode_1>(),
         nodeClassOf<TRotationNode_1>(), nodeClassOf<TScaleNode_1>(), nodeClassOf<TTransformNode_1>(),
         nodeClassOf<TTranslationNode_1>(), nodeClassOf<TOrthographicCameraNode_1>(),
         nodeClassOf<TPerspectiveCameraNode_1>(), nodeClassOf<TDirectionalLightNode_1>(),
         nodeClassOf<TPointLightNode_1>(), nodeClassOf<TSpotLightNode_1>(), nodeClassOf<TGroupNode_1>(),
         nodeClassOf<TSeparatorNode_1>(), nodeClassOf<TSwitchNode_1>(), nodeClassOf<TTransformSeparatorNode_1>(),
         nodeClassOf<TWWWAnchorNode_1>(), nodeClassOf<TWWWInlineNode_1>()});
    manager.registerClasses({nodeClassOf<TRotationXYZNode_1>()});
    setVRML1StateNodeClass(vsMaterial, nodeClassOf<TMaterialNode_1>());
    setVRML1StateNodeClass(vsTexture2, nodeClassOf<TTexture2Node_1>());
}

}  // namespace vorx
