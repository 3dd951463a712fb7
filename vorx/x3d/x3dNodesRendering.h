// The nodes a shape is made of besides its geometry: coordinates, colours and normals that
// geometries point to, the clip plane, the Shape joining a geometry with an Appearance, the
// Appearance with its material, line and fill properties, and the two material nodes with the
// material information through which the renderer reads lighting parameters.
#pragma once

#include <memory>

#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

class TAppearanceNode;
class TAbstractMaterialNode;
class TLinePropertiesNode;
class TAbstractTextureNode;
class TAbstractTextureTransformNode;
class TCommonSurfaceShaderNode;
class TMFNodeShaders;

// ---- geometric properties ------------------------------------------------------------------------

class TAbstractGeometricPropertyNode : public TAbstractNode {
    X3D_NODE_CLASS(TAbstractGeometricPropertyNode)
    using TAbstractNode::TAbstractNode;
};

class TAbstractColorNode : public TAbstractGeometricPropertyNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractColorNode)
};

class TAbstractCoordinateNode : public TAbstractGeometricPropertyNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractCoordinateNode)
    virtual int32_t coordCount() const = 0;
};

class TAbstractNormalNode : public TAbstractGeometricPropertyNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractNormalNode)
};

class TClipPlaneNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TClipPlaneNode)
    X3D_NODE_TYPE("ClipPlane", false)
    TSFBool* const fdEnabled;
    TSFVec4f* const fdPlane;
    // Clips the group's children, in the group's space.
    void addToGroupingState(TGroupingTraverseHelper& helper) override;
};

class TX3DColorNode : public TAbstractColorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TX3DColorNode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("Color", true)
    TX3DLazyField<TMFColor> fdColor;
};

class TColorRGBANode : public TAbstractColorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TColorRGBANode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("ColorRGBA", false)
    TX3DLazyField<TMFColorRGBA> fdColor;
};

class TCoordinateNode : public TAbstractCoordinateNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCoordinateNode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("Coordinate", true)
    TX3DLazyField<TMFVec3f> fdPoint;
    int32_t coordCount() const override { return fdPoint->count(); }
};

class TNormalNode : public TAbstractNormalNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNormalNode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("Normal", true)
    TX3DLazyField<TMFVec3f> fdVector;
};

// ---- shapes --------------------------------------------------------------------------------------

X3D_DECLARE_FIELD_CLASS(TSFShading)

// How a shape is shaded: "DEFAULT", "GOURAUD", "PHONG" or "WIREFRAME". An event that switches the
// shape into or out of WIREFRAME also reports xcShapeNode, once, since the shape's geometry arrays
// then change.
class TSFShading : public TSFStringEnum {
    X3D_FIELD_CLASS_BODY(TSFShading)
public:
    enum : int32_t { shDefault, shGouraud, shPhong, shWireframe };
    TSFShading(TX3DNode* parentNode, bool exposed, std::string name);
    void exposedEventReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time) override;
    void executeChanges(TX3DChanges& changes) const override;

private:
    mutable bool wireframeChanged_ = false;
};

class TAbstractShapeNode : public TAbstractChildNode, public TX3DBoundedObjectOf<TAbstractShapeNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractShapeNode)

    TX3DLazyField<TSFNode> fdAppearance;
    TX3DLazyField<TSFNode> fdGeometry;
    TX3DLazyField<TSFVec3f> fdBboxCenter;
    TX3DLazyField<TSFVec3f> fdBboxSize;
    TX3DLazyField<TSFBool> fdRender;
    TX3DLazyField<TSFShading> fdShading;
    TX3DLazyField<TSFNode> fdOctreeTriangles;


    // Accessors answer nullptr for a node of another class; setters send through the field.
    TAbstractGeometryNode* geometry() const;
    void setGeometry(TAbstractGeometryNode* value) { fdGeometry->send(value); }
    TAppearanceNode* appearance() const;
    void setAppearance(TAppearanceNode* value);
    TAbstractMaterialNode* material() const;
    // Without an appearance, a non-null value first gets one, attached to the shape's scene.
    void setMaterial(TAbstractMaterialNode* value);
    TLinePropertiesNode* lineProperties() const;
    void setLineProperties(TLinePropertiesNode* value);
    TAbstractTextureNode* texture() const;
    void setTexture(TAbstractTextureNode* value);
    TAbstractTextureTransformNode* textureTransform() const;
    TCommonSurfaceShaderNode* commonSurfaceShader() const;
    int32_t shading() const { return fdShading->enumValue(); }
    void setShading(int32_t value) { fdShading->sendEnumValue(value); }
    bool render() const { return fdRender->value(); }
    void setRender(bool value) { fdRender->send(value); }

    // The appearance and the geometry; nothing at all without a geometry that fits.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
    void beforeTraverse(TTraverseStateStack& stateStack) override;
    void afterTraverse(TTraverseStateStack& stateStack) override;

private:
    // The shape's appearance, made when there is none.
    TAppearanceNode* appearanceForSetting();
};

class TShapeNode : public TAbstractShapeNode {
    X3D_NODE_CLASS(TShapeNode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("Shape", true)
    using TAbstractShapeNode::TAbstractShapeNode;
};

// ---- appearance ----------------------------------------------------------------------------------

class TAbstractAppearanceNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractAppearanceNode)
};

class TAbstractAppearanceChildNode : public TAbstractNode {
    X3D_NODE_CLASS(TAbstractAppearanceChildNode)
    using TAbstractNode::TAbstractNode;
};

class TAppearanceNode : public TAbstractAppearanceNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAppearanceNode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("Appearance", true)

    TX3DLazyField<TSFNode> fdFillProperties;
    TX3DLazyField<TSFNode> fdLineProperties;
    TX3DLazyField<TSFNode> fdMaterial;
    TX3DLazyField<TMFNode> fdShaders;
    TX3DLazyField<TSFNode> fdTexture;
    TX3DLazyField<TSFNode> fdTextureTransform;
    TX3DLazyField<TMFNode> fdReceiveShadows;
    TX3DLazyField<TSFBool> fdShadowCaster;
    TX3DLazyField<TSFNode> fdNormalMap;
    TX3DLazyField<TSFNode> fdHeightMap;
    TX3DLazyField<TSFFloat> fdHeightMapScale;
    TX3DLazyField<TSFNode> fdBlendMode;
    TX3DLazyField<TMFNode> fdEffects;

    TAbstractMaterialNode* material() const;
    void setMaterial(TAbstractMaterialNode* value);
    TLinePropertiesNode* lineProperties() const;
    void setLineProperties(TLinePropertiesNode* value);
    float heightMapScale() const { return fdHeightMapScale->value(); }
    TAbstractTextureNode* texture() const;
    void setTexture(TAbstractTextureNode* value);
    TAbstractTextureNode* normalMap() const;
    TAbstractTextureTransformNode* textureTransform() const;
    TMFNodeShaders* shaders() const;
    // The first CommonSurfaceShader among the shaders.
    TCommonSurfaceShaderNode* commonSurfaceShader() const;
    // The texture the renderer treats as the shape's colour texture: with a CommonSurfaceShader
    // its multi-diffuse-alpha texture, else its diffuse texture; without one the texture field's.
    TAbstractTextureNode* mainTexture() const;

    // Asks the material-properties registry, by the main texture's file name, for a normal map
    // and an alpha-channel treatment.
    void afterParse(TX3DReader& reader) override;
};

class TFillPropertiesNode : public TAbstractAppearanceChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TFillPropertiesNode)
    X3D_NODE_TYPE("FillProperties", false)
    TSFBool* const fdFilled;
    TSFColor* const fdHatchColor;
    TSFBool* const fdHatched;
    TSFInt32* const fdHatchStyle;
};

enum class TLineType : uint8_t { solid, dashed, dotted, dashDot, dashDotDot };

class TLinePropertiesNode : public TAbstractAppearanceChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLinePropertiesNode)
    X3D_NODE_TYPE("LineProperties", false)
    TSFBool* const fdApplied;
    TSFInt32* const fdLinetype;
    TSFFloat* const fdLinewidthScaleFactor;

    // Numbers without a kind of their own draw solid lines.
    TLineType lineType() const;
    // EInternalError "LineType unsupported" for a value outside the kinds.
    void setLineType(TLineType value);
};

// ---- materials -----------------------------------------------------------------------------------

// The lighting parameters of a material as the renderer reads them.
class TMaterialInfo {
public:
    explicit TMaterialInfo(TX3DNode* node) : node_(node) {}
    virtual ~TMaterialInfo() = default;
    TX3DNode* node() const { return node_; }

    // ---- in slot order
    virtual TVector3Single ambientColor() const = 0;
    virtual TVector3Single diffuseColor() const = 0;
    virtual TVector3Single specularColor() const = 0;
    virtual TVector3Single emissiveColor() const = 0;
    virtual float shininess() const = 0;
    virtual TVector3Single reflectionColor() const = 0;
    virtual TVector3Single transmissionColor() const;
    virtual float transparency() const = 0;
    virtual TVector3Single reflSpecular() const = 0;
    virtual TVector3Single reflDiffuse() const = 0;
    virtual TVector3Single transSpecular() const = 0;
    virtual TVector3Single transDiffuse() const = 0;
    virtual float reflSpecularExp() const = 0;
    virtual float transSpecularExp() const = 0;

    // shininess × 128 within 0 .. 128.
    float shininessExp() const;
    // Ambient, diffuse and specular colours all exactly +0.
    bool pureEmissive() const;
    float opacity() const { return 1 - transparency(); }

protected:
    // The defaults the material classes give where their lists are empty.
    TVector3Single reflSpecularDefault() const { return reflectionColor(); }
    TVector3Single reflDiffuseDefault() const { return diffuseColor(); }
    TVector3Single transSpecularDefault() const { return transmissionColor(); }
    TVector3Single transDiffuseDefault() const { return diffuseColor() * transmissionColor(); }

private:
    TX3DNode* node_;
};

// The parameters a material class answers from its node's fields (all but transmissionColor).
#define X3D_MATERIAL_INFO_ANSWERS                              \
    TVector3Single ambientColor() const override;              \
    TVector3Single diffuseColor() const override;              \
    TVector3Single specularColor() const override;             \
    TVector3Single emissiveColor() const override;             \
    float shininess() const override;                          \
    TVector3Single reflectionColor() const override;           \
    float transparency() const override;                       \
    TVector3Single reflSpecular() const override;              \
    TVector3Single reflDiffuse() const override;               \
    TVector3Single transSpecular() const override;             \
    TVector3Single transDiffuse() const override;              \
    float reflSpecularExp() const override;                    \
    float transSpecularExp() const override;

class TAbstractMaterialNode : public TAbstractAppearanceChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractMaterialNode)
};

class TMaterialNode;

class TPhongMaterialInfo : public TMaterialInfo {
public:
    explicit TPhongMaterialInfo(TMaterialNode* node);

    X3D_MATERIAL_INFO_ANSWERS

private:
    TMaterialNode* material_;
};

class TMaterialNode : public TAbstractMaterialNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMaterialNode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("Material", true)
    X3D_NODE_NOT_VRML1
    ~TMaterialNode() override;

    TX3DLazyField<TSFFloat> fdAmbientIntensity;
    TX3DLazyField<TSFColor> fdDiffuseColor;
    TX3DLazyField<TSFColor> fdEmissiveColor;
    TX3DLazyField<TSFFloat> fdShininess;
    TX3DLazyField<TSFColor> fdSpecularColor;
    TX3DLazyField<TSFFloat> fdTransparency;
    TX3DLazyField<TSFBool> fdFogImmune;
    TX3DLazyField<TSFFloat> fdMirror;
    TX3DLazyField<TMFColor> fdReflSpecular;
    TX3DLazyField<TMFColor> fdReflDiffuse;
    TX3DLazyField<TMFColor> fdTransSpecular;
    TX3DLazyField<TMFColor> fdTransDiffuse;
    TX3DLazyField<TSFFloat> fdReflSpecularExp;
    TX3DLazyField<TSFFloat> fdTransSpecularExp;

    // Made on the first call, kept while the node lives.
    TPhongMaterialInfo* materialInfo();
    float opacity() const { return 1 - fdTransparency->value(); }
    float shininessExp() const;
    // No ambient intensity and diffuse and specular colours of exactly +0.
    bool pureEmissive() const;
    // Sends the values that make the material pure emissive.
    void forcePureEmissive();
    void setEmissiveColor(const TVector3Single& value) { fdEmissiveColor->send(value); }

private:
    std::unique_ptr<TPhongMaterialInfo> materialInfo_;
};

class TTwoSidedMaterialNode : public TAbstractMaterialNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTwoSidedMaterialNode)
    X3D_NODE_TYPE("TwoSidedMaterial", false)

    TSFFloat* const fdAmbientIntensity;
    TSFFloat* const fdBackAmbientIntensity;
    TSFColor* const fdBackDiffuseColor;
    TSFColor* const fdBackEmissiveColor;
    TSFFloat* const fdBackShininess;
    TSFColor* const fdBackSpecularColor;
    TSFFloat* const fdBackTransparency;
    TSFColor* const fdDiffuseColor;
    TSFColor* const fdEmissiveColor;
    TSFFloat* const fdShininess;
    TSFBool* const fdSeparateBackColor;
    TSFColor* const fdSpecularColor;
    TSFFloat* const fdTransparency;
};

// The node classes of the rendering and the shape components, each group in its order.
void registerRenderingNodes(TNodesManager& manager);
void registerShapeNodes(TNodesManager& manager);

}  // namespace vorx
