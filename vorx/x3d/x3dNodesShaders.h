// Programmable shader nodes: ComposedShader with its ShaderParts, PackagedShader, ProgramShader
// with its ShaderPrograms, the vertex attribute nodes, and CommonSurfaceShader, a material-like
// shader with a factor and a texture per lighting term. The nodes find their source text; the
// renderer compiles it.
#pragma once

#include <memory>
#include <string>

#include "vorx/x3d/x3dNodesNetworking.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

class TComposedShaderNode;

// Nodes whose interface declarations are the uniforms of a shader program.
class IX3DProgrammableShaderObject {
public:
    static constexpr std::string_view interfaceName = "IX3DProgrammableShaderObject";
    virtual ~IX3DProgrammableShaderObject() = default;
};

// The shaders list of appearances, backgrounds and screen effects.
class TMFNodeShaders : public TMFNode {
public:
    using TMFNode::TMFNode;
    // The item when it is a ComposedShader in GLSL (or of no declared language), else nullptr.
    TComposedShaderNode* getShader(int32_t index) const;

protected:
    TX3DField* newUndefinedLikeThis(TX3DNode* node) const override {
        return new TMFNodeShaders(node, exposed(), name());
    }
};

class TAbstractShaderNode : public TAbstractAppearanceChildNode {
    X3D_NODE_CLASS(TAbstractShaderNode)
    enum : int32_t { slDefault, slCG, slGLSL, slHLSL };
    TAbstractShaderNode(const std::string& name, const std::string& baseUrl);

    TSFBoolEvent* const eventActivate;
    TSFBoolEvent* const eventIsSelected;
    TSFBoolEvent* const eventIsValid;
    TSFStringEnum* const fdLanguage;

    int32_t language() const { return fdLanguage->enumValue(); }
};

class TShaderPartNode;

class TComposedShaderNode : public TAbstractShaderNode, public IX3DProgrammableShaderObject {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TComposedShaderNode)
    X3D_NODE_TYPE("ComposedShader", false)
    TMFNode* const fdParts;
};

class TPackagedShaderNode : public TAbstractShaderNode, public IX3DProgrammableShaderObject, public IX3DUrlObject {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPackagedShaderNode)
    X3D_NODE_TYPE("PackagedShader", false)
    TMFString* const fdUrl;
};

class TProgramShaderNode : public TAbstractShaderNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TProgramShaderNode)
    X3D_NODE_TYPE("ProgramShader", false)
    TMFNode* const fdPrograms;
};

// The source of a shader from a list of URLs: the first item that is inline text (a line break
// and no scheme) or that reads; the failing items warn. An empty text when none does.
std::string shaderSourceFromUrls(const TX3DNode& node, const TMFString& url);

// A shader part's source: read from its url on first use and again after the url changed.
class TShaderPartSource {
public:
    // The source, read from url on the first call after changed.
    const std::string& of(const TX3DNode& node, const TMFString& url);
    // url becomes the single "data:text/plain," item of source; no reading follows.
    void set(TMFString& url, const std::string& source);
    void changed() { loaded_ = false; }

private:
    std::string text_;
    bool loaded_ = false;
};

// The stages of a shader part.
enum : int32_t { stVertex, stGeometry, stFragment };

class TShaderPartNode : public TAbstractNode, public IX3DUrlObject {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TShaderPartNode)
    X3D_NODE_TYPE("ShaderPart", false)

    TMFString* const fdUrl;
    TSFStringEnum* const fdType;

    // The source, read on the first call after url changed.
    const std::string& contents();
    // url becomes the single "data:text/plain," item of the source; no reading follows.
    void setContents(const std::string& source);
    int32_t type() const { return fdType->enumValue(); }
    void setType(int32_t value) { fdType->sendEnumValue(value); }

private:
    void urlReceived(TX3DEvent* event, TX3DField* value, const TX3DTime& time);

    TShaderPartSource source_;
};

class TShaderProgramNode : public TAbstractNode, public IX3DProgrammableShaderObject, public IX3DUrlObject {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TShaderProgramNode)
    X3D_NODE_TYPE("ShaderProgram", false)

    TMFString* const fdUrl;
    TSFStringEnum* const fdType;
    int32_t type() const { return fdType->enumValue(); }
};

// ---- vertex attributes ---------------------------------------------------------------------------

class TFloatVertexAttributeNode : public TAbstractVertexAttributeNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TFloatVertexAttributeNode)
    X3D_NODE_TYPE("FloatVertexAttribute", false)
    TMFFloat* const fdValue;
    TSFInt32* const fdNumComponents;
};

class TMatrix3VertexAttributeNode : public TAbstractVertexAttributeNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMatrix3VertexAttributeNode)
    X3D_NODE_TYPE("Matrix3VertexAttribute", false)
    TMFMatrix3f* const fdValue;
};

class TMatrix4VertexAttributeNode : public TAbstractVertexAttributeNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMatrix4VertexAttributeNode)
    X3D_NODE_TYPE("Matrix4VertexAttribute", false)
    TMFMatrix4f* const fdValue;
};

// ---- CommonSurfaceShader -------------------------------------------------------------------------

class TCommonSurfaceShaderNode;

class TCommonSurfaceShaderInfo : public TMaterialInfo {
public:
    explicit TCommonSurfaceShaderInfo(TCommonSurfaceShaderNode* node);

    TVector3Single ambientColor() const override;
    TVector3Single diffuseColor() const override;
    TVector3Single specularColor() const override;
    TVector3Single emissiveColor() const override;
    float shininess() const override;
    TVector3Single reflectionColor() const override;
    TVector3Single transmissionColor() const override;
    float transparency() const override;
    TVector3Single reflSpecular() const override { return reflSpecularDefault(); }
    TVector3Single reflDiffuse() const override { return reflDiffuseDefault(); }
    TVector3Single transSpecular() const override { return transSpecularDefault(); }
    TVector3Single transDiffuse() const override { return transDiffuseDefault(); }
    float reflSpecularExp() const override { return 1000000; }
    float transSpecularExp() const override { return 1000000; }

private:
    TCommonSurfaceShaderNode* shader_;
};

// Not in the registry: files cannot name it; appearances look for it among their shaders.
class TCommonSurfaceShaderNode : public TAbstractShaderNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCommonSurfaceShaderNode)
    X3D_NODE_TYPE("CommonSurfaceShader", false)
    ~TCommonSurfaceShaderNode() override;

    TSFFloat* fdAlphaFactor;
    TSFVec3f* fdAmbientFactor;
    TSFInt32* fdAmbientTextureCoordinatesId;
    TSFString* fdAmbientTextureChannelMask;
    TSFNode* fdAmbientTexture;
    TSFVec3f* fdDiffuseFactor;
    TSFNode* fdDiffuseTexture;
    TSFVec3f* fdEmissiveFactor;
    TSFNode* fdEmissiveTexture;
    TSFNode* fdMultiDiffuseAlphaTexture;
    TSFInt32* fdNormalTextureCoordinatesId;
    TSFNode* fdNormalTexture;
    TSFFloat* fdNormalTextureParallaxHeight;
    TSFVec3f* fdReflectionFactor;
    TSFFloat* fdShininessFactor;
    TSFInt32* fdShininessTextureCoordinatesId;
    TSFString* fdShininessTextureChannelMask;
    TSFNode* fdShininessTexture;
    TSFVec3f* fdSpecularFactor;
    TSFInt32* fdSpecularTextureCoordinatesId;
    TSFString* fdSpecularTextureChannelMask;
    TSFNode* fdSpecularTexture;
    TSFVec3f* fdTransmissionFactor;

    // Made on the first call, kept while the node lives.
    TCommonSurfaceShaderInfo* materialInfo();

    TVector3Single ambientFactor() const { return fdAmbientFactor->value(); }
    TVector3Single diffuseFactor() const { return fdDiffuseFactor->value(); }
    TVector3Single emissiveFactor() const { return fdEmissiveFactor->value(); }
    TVector3Single specularFactor() const { return fdSpecularFactor->value(); }
    TVector3Single reflectionFactor() const { return fdReflectionFactor->value(); }
    TVector3Single transmissionFactor() const { return fdTransmissionFactor->value(); }
    float alphaFactor() const { return fdAlphaFactor->value(); }
    float shininessFactor() const { return fdShininessFactor->value(); }
    float normalTextureParallaxHeight() const { return fdNormalTextureParallaxHeight->value(); }
    float transparency() const { return 1 - alphaFactor(); }
    // shininessFactor × 128 within 0 .. 128.
    float shininessExp() const;

    // The field's node when it is a texture node.
    TAbstractTextureNode* ambientTexture() const;
    TAbstractTextureNode* diffuseTexture() const;
    TAbstractTextureNode* emissiveTexture() const;
    TAbstractTextureNode* multiDiffuseAlphaTexture() const;
    TAbstractTextureNode* normalTexture() const;
    TAbstractTextureNode* shininessTexture() const;
    TAbstractTextureNode* specularTexture() const;

private:
    std::unique_ptr<TCommonSurfaceShaderInfo> materialInfo_;
};

// The programmable shaders component (CommonSurfaceShader is not among them).
void registerShaderNodes(TNodesManager& manager);

}  // namespace vorx
