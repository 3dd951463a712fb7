#include "vorx/x3d/x3dNodesShaders.h"

#include <algorithm>

#include "vorx/base/qorDownload.h"
#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorUriUtils.h"

namespace vorx {

namespace {

constexpr TX3DAccessTypes shaderNodeAccessTypes{atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput};

}  // namespace

TComposedShaderNode* TMFNodeShaders::getShader(int32_t index) const {
    auto* shader = dynamic_cast<TComposedShaderNode*>(item(index));
    if (!shader) return nullptr;
    const int32_t language = shader->language();
    return language == TAbstractShaderNode::slDefault || language == TAbstractShaderNode::slGLSL ? shader : nullptr;
}

TAbstractShaderNode::TAbstractShaderNode(const std::string& name, const std::string& baseUrl)
    : TAbstractAppearanceChildNode(name, baseUrl),
      eventActivate(addEventWith(new TSFBoolEvent(this, "activate", true))),
      eventIsSelected(addEventWith(new TSFBoolEvent(this, "isSelected", false))),
      eventIsValid(addEventWith(new TSFBoolEvent(this, "isValid", false))),
      fdLanguage(addFieldWith(new TSFStringEnum(this, false, "language", {"", "CG", "GLSL", "HLSL"}, slDefault),
                              {xcEverything})) {
    defaultContainerField = "shaders";
}

TComposedShaderNode::TComposedShaderNode(const std::string& name, const std::string& baseUrl)
    : TAbstractShaderNode(name, baseUrl),
      fdParts(addFieldWith(new TMFNode(this, true, "parts", {nodeClassOf<TShaderPartNode>()}), {xcEverything})) {
    setHasInterfaceDeclarations(shaderNodeAccessTypes);
}

TPackagedShaderNode::TPackagedShaderNode(const std::string& name, const std::string& baseUrl)
    : TAbstractShaderNode(name, baseUrl), fdUrl(addFieldWith(new TMFString(this, true, "url", {}))) {
    setCdataField(fdUrl);
    setHasInterfaceDeclarations(shaderNodeAccessTypes);
}

TProgramShaderNode::TProgramShaderNode(const std::string& name, const std::string& baseUrl)
    : TAbstractShaderNode(name, baseUrl),
      fdPrograms(addFieldWith(new TMFNode(this, true, "programs", {nodeClassOf<TShaderProgramNode>()}))) {}

// ---- shader sources ------------------------------------------------------------------------------

std::string shaderSourceFromUrls(const TX3DNode& node, const TMFString& url) {
    for (int32_t i = 0; i < url.count(); ++i) {
        const std::string& item = url.items()[i];
        if (item.find_first_of("\n\r") != std::string::npos && uriScheme(item).empty()) return item;
        const std::string address = node.pathFromBaseUrl(item);
        try {
            std::string mimeType;
            std::string text = urlToString(address, false, mimeType);
            if (!mimeType.empty() && mimeType != "text/plain")
                writelnWarningFormat("X3d", "Shader: MIME type %s unknown", {mimeType});
            return text;
        } catch (const std::exception& e) {
            writelnWarningFormat("X3d", "%s on loading %s from %s: %s",
                                 {exceptionClassName(e), "shader source", uriDisplay(address), std::string(e.what())});
        }
    }
    return {};
}

TShaderPartNode::TShaderPartNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      fdUrl(addFieldWith(new TMFString(this, true, "url", {}), {xcEverything})),
      fdType(addFieldWith(new TSFStringEnum(this, false, "type", {"VERTEX", "GEOMETRY", "FRAGMENT"}, stVertex),
                          {xcEverything})) {
    defaultContainerField = "parts";
    setCdataField(fdUrl);
    fdUrl->addNotification(eventReceive<&TShaderPartNode::urlReceived>(this));
}

const std::string& TShaderPartSource::of(const TX3DNode& node, const TMFString& url) {
    if (!loaded_) {
        text_ = shaderSourceFromUrls(node, url);
        loaded_ = true;
    }
    return text_;
}

void TShaderPartSource::set(TMFString& url, const std::string& source) {
    const std::string item = "data:text/plain," + source;
    url.send(std::span<const std::string>(&item, 1));
    text_ = source;
    loaded_ = true;
}

void TShaderPartNode::urlReceived(TX3DEvent*, TX3DField*, const TX3DTime&) { source_.changed(); }

const std::string& TShaderPartNode::contents() { return source_.of(*this, *fdUrl); }

void TShaderPartNode::setContents(const std::string& source) { source_.set(*fdUrl, source); }

TShaderProgramNode::TShaderProgramNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      fdUrl(addFieldWith(new TMFString(this, true, "url", {}))),
      fdType(addFieldWith(new TSFStringEnum(this, false, "type", {"VERTEX", "GEOMETRY", "FRAGMENT"}, stVertex))) {
    defaultContainerField = "programs";
    setCdataField(fdUrl);
    setHasInterfaceDeclarations(shaderNodeAccessTypes);
}

// ---- vertex attributes ---------------------------------------------------------------------------

TFloatVertexAttributeNode::TFloatVertexAttributeNode(const std::string& name, const std::string& baseUrl)
    : TAbstractVertexAttributeNode(name, baseUrl),
      fdValue(addFieldWith(new TMFFloat(this, true, "value", {}))),
      fdNumComponents(addFieldWith(new TSFInt32(this, false, "numComponents", 4))) {}

TMatrix3VertexAttributeNode::TMatrix3VertexAttributeNode(const std::string& name, const std::string& baseUrl)
    : TAbstractVertexAttributeNode(name, baseUrl), fdValue(addFieldWith(new TMFMatrix3f(this, true, "value", {}))) {}

TMatrix4VertexAttributeNode::TMatrix4VertexAttributeNode(const std::string& name, const std::string& baseUrl)
    : TAbstractVertexAttributeNode(name, baseUrl), fdValue(addFieldWith(new TMFMatrix4f(this, true, "value", {}))) {}

// ---- CommonSurfaceShader -------------------------------------------------------------------------

TCommonSurfaceShaderInfo::TCommonSurfaceShaderInfo(TCommonSurfaceShaderNode* node)
    : TMaterialInfo(node), shader_(node) {}

TVector3Single TCommonSurfaceShaderInfo::ambientColor() const { return shader_->ambientFactor(); }
TVector3Single TCommonSurfaceShaderInfo::diffuseColor() const { return shader_->diffuseFactor(); }
TVector3Single TCommonSurfaceShaderInfo::specularColor() const { return shader_->specularFactor(); }
TVector3Single TCommonSurfaceShaderInfo::emissiveColor() const { return shader_->emissiveFactor(); }
float TCommonSurfaceShaderInfo::shininess() const { return shader_->shininessFactor(); }
TVector3Single TCommonSurfaceShaderInfo::reflectionColor() const { return shader_->reflectionFactor(); }
TVector3Single TCommonSurfaceShaderInfo::transmissionColor() const { return shader_->transmissionFactor(); }
float TCommonSurfaceShaderInfo::transparency() const { return shader_->transparency(); }

TCommonSurfaceShaderNode::TCommonSurfaceShaderNode(const std::string& name, const std::string& baseUrl)
    : TAbstractShaderNode(name, baseUrl) {
    const auto add = [this](auto* field) { return addFieldWith(field, {xcRedrawLook}); };
    const auto texture = [this, &add](const std::string& fieldName, TX3DNodeClass cls) {
        return add(new TSFNode(this, true, fieldName, {cls}));
    };
    const TX3DNodeClass textureClass = nodeClassOf<TAbstractTextureNode>();
    TSFVec3f* vec3 = nullptr;
    TSFFloat* single = nullptr;
    TSFInt32* coordinatesId = nullptr;
    TSFString* mask = nullptr;
    TSFNode* node = nullptr;
    // The five fields of a lighting term: factor (none for normal), texture id, coordinates id,
    // channel mask, texture.
    const auto channel = [&](const std::string& c, int factorKind, float f, const char* maskDefault,
                             TX3DNodeClass cls) {
        if (factorKind == 1) single = add(new TSFFloat(this, true, c + "Factor", f));
        if (factorKind == 3) vec3 = add(new TSFVec3f(this, true, c + "Factor", vector3(f, f, f)));
        add(new TSFInt32(this, true, c + "TextureId", -1));
        coordinatesId = add(new TSFInt32(this, true, c + "TextureCoordinatesId", 0));
        mask = add(new TSFString(this, true, c + "TextureChannelMask", maskDefault));
        node = texture(c + "Texture", cls);
    };

    channel("alpha", 1, 1, "a", textureClass);
    fdAlphaFactor = single;
    channel("ambient", 3, 0.2f, "rgb", textureClass);
    fdAmbientFactor = vec3, fdAmbientTextureCoordinatesId = coordinatesId, fdAmbientTextureChannelMask = mask,
    fdAmbientTexture = node;
    channel("diffuse", 3, 0.8f, "rgb", textureClass);
    fdDiffuseFactor = vec3, fdDiffuseTexture = node;
    texture("diffuseDisplacementTexture", textureClass);
    add(new TSFString(this, true, "displacementAxis", "y"));
    add(new TSFFloat(this, true, "displacementFactor", 255));
    add(new TSFInt32(this, true, "displacementTextureId", -1));
    add(new TSFInt32(this, true, "displacementTextureCoordinatesId", 0));
    texture("displacementTexture", textureClass);
    channel("emissive", 3, 0, "rgb", textureClass);
    fdEmissiveFactor = vec3, fdEmissiveTexture = node;
    channel("environment", 3, 1, "rgb", nodeClassOf<TAbstractEnvironmentTextureNode>());
    fdMultiDiffuseAlphaTexture = texture("multiDiffuseAlphaTexture", textureClass);
    texture("multiEmmisiveAmbientIntensityTexture", textureClass);
    texture("multiSpecularShininessTexture", textureClass);
    texture("multiVisibilityTexture", textureClass);
    add(new TSFStringEnum(this, true, "normalFormat", {"UNORM"}, 0));
    add(new TSFStringEnum(this, true, "normalSpace", {"TANGENT"}, 0));
    add(new TSFInt32(this, true, "normalTextureId", -1));
    fdNormalTextureCoordinatesId = add(new TSFInt32(this, true, "normalTextureCoordinatesId", 0));
    add(new TSFString(this, true, "normalTextureChannelMask", "rgb"));
    add(new TSFVec3f(this, false, "normalScale", vector3(2, 2, 2)));
    add(new TSFVec3f(this, false, "normalBias", vector3(-1, -1, -1)));
    fdNormalTexture = texture("normalTexture", textureClass);
    fdNormalTextureParallaxHeight = add(new TSFFloat(this, true, "normalTextureParallaxHeight", 0));
    channel("reflection", 3, 0, "rgb", textureClass);
    fdReflectionFactor = vec3;
    channel("shininess", 1, 0.2f, "a", textureClass);
    fdShininessFactor = single, fdShininessTextureCoordinatesId = coordinatesId,
    fdShininessTextureChannelMask = mask, fdShininessTexture = node;
    channel("specular", 3, 0, "rgb", textureClass);
    fdSpecularFactor = vec3, fdSpecularTextureCoordinatesId = coordinatesId, fdSpecularTextureChannelMask = mask,
    fdSpecularTexture = node;
    channel("transmission", 3, 0, "rgb", textureClass);
    fdTransmissionFactor = vec3;
    add(new TSFInt32(this, true, "tangentTextureCoordinatesId", -1));
    add(new TSFInt32(this, true, "binormalTextureCoordinatesId", -1));
    add(new TSFBool(this, true, "invertAlphaTexture", false));
    add(new TSFFloat(this, true, "relativeIndexOfRefraction", 1));
    add(new TSFFloat(this, true, "fresnelBlend", 0));
    add(new TMFBool(this, false, "textureTransformEnabled", {false, false, false, false, false, false, false, false}));
}

TCommonSurfaceShaderNode::~TCommonSurfaceShaderNode() = default;

TCommonSurfaceShaderInfo* TCommonSurfaceShaderNode::materialInfo() {
    if (!materialInfo_) materialInfo_ = std::make_unique<TCommonSurfaceShaderInfo>(this);
    return materialInfo_.get();
}

float TCommonSurfaceShaderNode::shininessExp() const { return std::clamp(shininessFactor() * 128, 0.0f, 128.0f); }

namespace {
TAbstractTextureNode* shaderTextureIn(const TSFNode* field) { return dynamic_cast<TAbstractTextureNode*>(field->value()); }
}  // namespace

TAbstractTextureNode* TCommonSurfaceShaderNode::ambientTexture() const { return shaderTextureIn(fdAmbientTexture); }
TAbstractTextureNode* TCommonSurfaceShaderNode::diffuseTexture() const { return shaderTextureIn(fdDiffuseTexture); }
TAbstractTextureNode* TCommonSurfaceShaderNode::emissiveTexture() const { return shaderTextureIn(fdEmissiveTexture); }
TAbstractTextureNode* TCommonSurfaceShaderNode::multiDiffuseAlphaTexture() const {
    return shaderTextureIn(fdMultiDiffuseAlphaTexture);
}
TAbstractTextureNode* TCommonSurfaceShaderNode::normalTexture() const { return shaderTextureIn(fdNormalTexture); }
TAbstractTextureNode* TCommonSurfaceShaderNode::shininessTexture() const { return shaderTextureIn(fdShininessTexture); }
TAbstractTextureNode* TCommonSurfaceShaderNode::specularTexture() const { return shaderTextureIn(fdSpecularTexture); }

void registerShaderNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TComposedShaderNode>(), nodeClassOf<TFloatVertexAttributeNode>(),
                             nodeClassOf<TMatrix3VertexAttributeNode>(), nodeClassOf<TMatrix4VertexAttributeNode>(),
                             nodeClassOf<TPackagedShaderNode>(), nodeClassOf<TProgramShaderNode>(),
                             nodeClassOf<TShaderPartNode>(), nodeClassOf<TShaderProgramNode>()});
}

}  // namespace vorx
