// The VRML 1.0 (and Inventor 1.0) node classes beside the state nodes: materials and textures that
// the traversal records for the geometry that follows, transformations that change the
// transformation in force in place, grouping nodes with VRML 1.0 children (separators keep what
// their children change to themselves), cameras, lights, an anchor, an inline and an info node.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesNetworking.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

// Only for files of VRML 1.0 and Inventor (major version 0 or 1).
#define X3D_NODE_ONLY_VRML1 \
    static bool classForVrmlVersion(const TX3DVersion& version) { return version.major <= 1; }

class TInfoNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS(TInfoNode_1)
public:
    static std::string classNodeTypeName() { return "Info"; }
    TInfoNode_1(const std::string& name, const std::string& baseUrl);
    TSFString* const fdString;
};

class TMaterialNode_1;

// One material index of a VRML 1.0 Material: each colour is its field's entry at the index (the
// last one past the end), or the default when the field is empty.
class TMaterialInfo_1 : public TMaterialInfo {
public:
    TMaterialInfo_1(TMaterialNode_1* node, int32_t index);
    int32_t index() const { return index_; }

    X3D_MATERIAL_INFO_ANSWERS

private:
    TMaterialNode_1* material_;
    int32_t index_;
};

class TMaterialNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS(TMaterialNode_1)
public:
    static std::string classNodeTypeName() { return "Material"; }
    X3D_NODE_ONLY_VRML1
    TMaterialNode_1(const std::string& name, const std::string& baseUrl);
    ~TMaterialNode_1() override;

    TMFColor* const fdAmbientColor;
    TMFColor* const fdDiffuseColor;
    TMFColor* const fdSpecularColor;
    TMFColor* const fdEmissiveColor;
    TMFFloat* const fdShininess;
    TMFFloat* const fdTransparency;
    TMFFloat* const fdMirror;
    TMFColor* const fdReflSpecular;
    TMFColor* const fdReflDiffuse;
    TMFColor* const fdTransSpecular;
    TMFColor* const fdTransDiffuse;
    TMFFloat* const fdReflSpecularExp;
    TMFFloat* const fdTransSpecularExp;
    TSFBool* const fdFogImmune;

    // Made on the first request for the index; lives as long as the node.
    TMaterialInfo_1* materialInfo(int32_t index);
    // Ambient, diffuse and specular colours all empty lists.
    bool pureEmissive() const;

private:
    std::vector<std::unique_ptr<TMaterialInfo_1>> infos_;
};

class TTexture2Node_1 : public TAbstractTexture2DNode {
    X3D_NODE_CLASS(TTexture2Node_1)
public:
    static std::string classNodeTypeName() { return "Texture2"; }
    TTexture2Node_1(const std::string& name, const std::string& baseUrl);
    enum : int32_t { wrRepeat, wrClamp };

    TSFString* const fdFilename;
    TSFImage* const fdImage;
    TSFEnum* const fdWrapS;
    TSFEnum* const fdWrapT;
    TSFEnum* const fdModel;
    TSFVec3f* const fdBlendColor;

    std::string textureDescription() override;
    bool repeatS() const override { return fdWrapS->value() == wrRepeat; }
    bool repeatT() const override { return fdWrapT->value() == wrRepeat; }
    void setRepeatS(bool value) override { fdWrapS->send(value ? wrRepeat : wrClamp); }
    void setRepeatT(bool value) override { fdWrapT->send(value ? wrRepeat : wrClamp); }

protected:
    // The file (through the shared cache), else the image inlined in the node.
    void loadTextureData(bool& cacheUsed) override;
};

class TTexture2TransformNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS(TTexture2TransformNode_1)
public:
    static std::string classNodeTypeName() { return "Texture2Transform"; }
    TTexture2TransformNode_1(const std::string& name, const std::string& baseUrl);
    TSFVec2f* const fdTranslation;
    TSFFloat* const fdRotation;
    TSFVec2f* const fdScaleFactor;
    TSFVec2f* const fdCenter;

    // T(translation + center) Rz(rotation) S(scaleFactor) T(-center).
    TMatrix4Single textureMatrix() const;
    void middleTraverse(TTraverseStateStack& stateStack) override;
};

// ---- transformations -------------------------------------------------------------------------------

// Multiplies the transformation in force by its matrix where the traversal meets it: the nodes after
// it (not only its children) are moved.
class TAbstractTransformationNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS(TAbstractTransformationNode_1)
public:
    using TAbstractChildNode::TAbstractChildNode;
    virtual void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const = 0;
    virtual float transformScale() const { return 1; }
    void middleTraverse(TTraverseStateStack& stateStack) override;
};

class TMatrixTransformNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS(TMatrixTransformNode_1)
public:
    static std::string classNodeTypeName() { return "MatrixTransform"; }
    X3D_NODE_ONLY_VRML1
    TMatrixTransformNode_1(const std::string& name, const std::string& baseUrl);
    TSFMatrix* const fdMatrix;
    // A singular matrix gets the identity as its inverse (and a log entry).
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
    float transformScale() const override;
};

class TRotationNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS(TRotationNode_1)
public:
    static std::string classNodeTypeName() { return "Rotation"; }
    TRotationNode_1(const std::string& name, const std::string& baseUrl);
    TSFRotation* const fdRotation;
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
};

class TScaleNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS(TScaleNode_1)
public:
    static std::string classNodeTypeName() { return "Scale"; }
    TScaleNode_1(const std::string& name, const std::string& baseUrl);
    TSFVec3f* const fdScaleFactor;
    // A zero factor makes the inverse the identity.
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
    float transformScale() const override;
};

class TTransformNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS(TTransformNode_1)
public:
    static std::string classNodeTypeName() { return "Transform"; }
    X3D_NODE_ONLY_VRML1
    TTransformNode_1(const std::string& name, const std::string& baseUrl);
    TSFVec3f* const fdTranslation;
    TSFRotation* const fdRotation;
    TSFVec3f* const fdScaleFactor;
    TSFRotation* const fdScaleOrientation;
    TSFVec3f* const fdCenter;
    // The scale steps (with scaleOrientation) only for a scaleFactor other than exactly 1 1 1.
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
    float transformScale() const override;
};

class TTranslationNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS(TTranslationNode_1)
public:
    static std::string classNodeTypeName() { return "Translation"; }
    TTranslationNode_1(const std::string& name, const std::string& baseUrl);
    TSFVec3f* const fdTranslation;
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
};

// The Inventor rotation about one of the three axes.
class TRotationXYZNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS(TRotationXYZNode_1)
public:
    static std::string classNodeTypeName() { return "RotationXYZ"; }
    TRotationXYZNode_1(const std::string& name, const std::string& baseUrl);
    enum : int32_t { axX, axY, axZ };
    TSFEnum* const fdAxis;
    TSFFloat* const fdAngle;
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
};

// ---- cameras ---------------------------------------------------------------------------------------

class TAbstractCameraNode_1 : public TAbstractViewpointNode {
    X3D_NODE_CLASS(TAbstractCameraNode_1)
public:
    TAbstractCameraNode_1(const std::string& name, const std::string& baseUrl);
    TSFVec3f* const fdPosition;
    TSFFloat* const fdFocalDistance;
    TSFFloat* const fdNearDistance;
    TSFFloat* const fdFarDistance;
    TSFVec3f* positionField() const override { return fdPosition; }
};

class TOrthographicCameraNode_1 : public TAbstractCameraNode_1 {
    X3D_NODE_CLASS(TOrthographicCameraNode_1)
public:
    static std::string classNodeTypeName() { return "OrthographicCamera"; }
    TOrthographicCameraNode_1(const std::string& name, const std::string& baseUrl);
    TSFFloat* const fdHeight;
    bool perspective() const override { return false; }
    TMatrix4Single projectionMatrix() const override;
};

class TPerspectiveCameraNode_1 : public TAbstractCameraNode_1 {
    X3D_NODE_CLASS(TPerspectiveCameraNode_1)
public:
    static std::string classNodeTypeName() { return "PerspectiveCamera"; }
    TPerspectiveCameraNode_1(const std::string& name, const std::string& baseUrl);
    TSFFloat* const fdHeightAngle;
    bool perspective() const override { return true; }
    TMatrix4Single projectionMatrix() const override;
};

// ---- lights: no ambient intensity of their own (-1), and a light without "global" lights what
// ---- follows it

class TDirectionalLightNode_1 : public TAbstractDirectionalLightNode {
    X3D_NODE_CLASS(TDirectionalLightNode_1)
public:
    static std::string classNodeTypeName() { return "DirectionalLight"; }
    X3D_NODE_ONLY_VRML1
    TDirectionalLightNode_1(const std::string& name, const std::string& baseUrl);
    uint8_t scope() const override { return fdGlobal->value() ? 0 : 2; }
};

class TPointLightNode_1 : public TAbstractPointLightNode {
    X3D_NODE_CLASS(TPointLightNode_1)
public:
    static std::string classNodeTypeName() { return "PointLight"; }
    X3D_NODE_ONLY_VRML1
    TPointLightNode_1(const std::string& name, const std::string& baseUrl);
    uint8_t scope() const override { return fdGlobal->value() ? 0 : 2; }
    bool isPositional() const override { return false; }
};

class TSpotLightNode_1 : public TAbstractPositionalLightNode {
    X3D_NODE_CLASS(TSpotLightNode_1)
public:
    static std::string classNodeTypeName() { return "SpotLight"; }
    X3D_NODE_ONLY_VRML1
    TSpotLightNode_1(const std::string& name, const std::string& baseUrl);
    TSFVec3f* const fdDirection;
    TSFFloat* const fdDropOffRate;
    TSFFloat* const fdCutOffAngle;

    uint8_t scope() const override { return fdGlobal->value() ? 0 : 2; }
    bool isPositional() const override { return false; }
    TVector3Single projectionDirectionLocal() const override { return fdDirection->value(); }
    void setProjectionDirectionLocal(const TVector3Single& v) override { fdDirection->send(v); }
    // The perspective of twice the cut-off angle, aspect 1.
    TMatrix4Single projectionMatrix() const override;
    TMatrix4Single projectionViewMatrix() const override { return viewMatrixOfProjectionVectors(); }
    TMatrix4Single projectionViewRotationMatrix() const override { return viewRotationMatrixOfProjectionVectors(); }
    void boxDistances(const TBox3D& box, float& zNear, float& zFar) const override;
    void updateLightInstance(TLightInstance& instance) const override;
    // dropOffRate × 128 within 0 .. 128.
    float spotExponent() const;
    float cosCutOffAngle() const;
};

// ---- grouping --------------------------------------------------------------------------------------

class TGroupNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS(TGroupNode_1)
public:
    static std::string classNodeTypeName() { return "Group"; }
    X3D_NODE_ONLY_VRML1
    TGroupNode_1(const std::string& name, const std::string& baseUrl);
};

// The children see a copy of the state; what they change of it ends with the separator.
class TAbstractSeparatorNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS(TAbstractSeparatorNode_1)
public:
    TAbstractSeparatorNode_1(const std::string& name, const std::string& baseUrl);
    void beforeTraverse(TTraverseStateStack& stateStack) override;
    void afterTraverse(TTraverseStateStack& stateStack) override;
};

class TSeparatorNode_1 : public TAbstractSeparatorNode_1 {
    X3D_NODE_CLASS(TSeparatorNode_1)
public:
    static std::string classNodeTypeName() { return "Separator"; }
    TSeparatorNode_1(const std::string& name, const std::string& baseUrl);
    enum : int32_t { rcOn, rcOff, rcAuto };
    TSFEnum* const fdRenderCulling;
};

class TWWWAnchorNode_1 : public TAbstractSeparatorNode_1 {
    X3D_NODE_CLASS(TWWWAnchorNode_1)
public:
    static std::string classNodeTypeName() { return "WWWAnchor"; }
    TWWWAnchorNode_1(const std::string& name, const std::string& baseUrl);
    enum : int32_t { mpNone, mpPoint };
    TSFString* const fdName;
    TSFString* const fdDescription;
    TSFEnum* const fdMap;
};

class TSwitchNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS(TSwitchNode_1)
public:
    static std::string classNodeTypeName() { return "Switch"; }
    X3D_NODE_ONLY_VRML1
    TSwitchNode_1(const std::string& name, const std::string& baseUrl);
    TSFLong* const fdWhichChild;
    // -3 every child, 0 .. count - 1 that child, anything else none.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

class TLODNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS(TLODNode_1)
public:
    static std::string classNodeTypeName() { return "LOD"; }
    X3D_NODE_ONLY_VRML1
    TLODNode_1(const std::string& name, const std::string& baseUrl);
    TMFFloat* const fdRange;
    TSFVec3f* const fdCenter;
    // The first child; EX3DError "LOD node: child missing" without children.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

// Keeps the transformation in force across its children; the rest of the state goes on.
class TTransformSeparatorNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS(TTransformSeparatorNode_1)
public:
    static std::string classNodeTypeName() { return "TransformSeparator"; }
    TTransformSeparatorNode_1(const std::string& name, const std::string& baseUrl);
    void beforeTraverse(TTraverseStateStack& stateStack) override;
    void afterTraverse(TTraverseStateStack& stateStack) override;

private:
    TMatrix4Single savedTransformation_ = identityMatrix4Single;
    TMatrix4Single savedInverse_ = identityMatrix4Single;
    float savedScale_ = 1;
};

// An Inline whose url reads and writes as "name" in VRML 1.0 files; with separate FALSE what the
// inlined content changes of the state stays in force after it.
class TWWWInlineNode_1 : public TInlineNode {
    X3D_NODE_CLASS(TWWWInlineNode_1)
public:
    static std::string classNodeTypeName() { return "WWWInline"; }
    static bool classUrnMatching(std::string_view urn) { return urnMatchingNodeType(urn, "WWWInline", true); }
    TWWWInlineNode_1(const std::string& name, const std::string& baseUrl);
    TSFBool* const fdSeparate;
    bool pushesTraverseState() const override { return fdSeparate->value(); }
};

// Registers the classes and makes Material and Texture2 the classes of their state kinds.
void registerVRML1Nodes(TNodesManager& manager);

}  // namespace vorx
