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
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TInfoNode_1)
    X3D_NODE_TYPE_NAME("Info")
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
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMaterialNode_1)
    X3D_NODE_TYPE_NAME("Material")
    X3D_NODE_ONLY_VRML1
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
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTexture2Node_1)
    X3D_NODE_TYPE_NAME("Texture2")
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
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTexture2TransformNode_1)
    X3D_NODE_TYPE_NAME("Texture2Transform")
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
    using TAbstractChildNode::TAbstractChildNode;
    virtual void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const = 0;
    virtual float transformScale() const { return 1; }
    void middleTraverse(TTraverseStateStack& stateStack) override;
};

class TMatrixTransformNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMatrixTransformNode_1)
    X3D_NODE_TYPE_NAME("MatrixTransform")
    X3D_NODE_ONLY_VRML1
    TSFMatrix* const fdMatrix;
    // A singular matrix gets the identity as its inverse (and a log entry).
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
    float transformScale() const override;
};

class TRotationNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TRotationNode_1)
    X3D_NODE_TYPE_NAME("Rotation")
    TSFRotation* const fdRotation;
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
};

class TScaleNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TScaleNode_1)
    X3D_NODE_TYPE_NAME("Scale")
    TSFVec3f* const fdScaleFactor;
    // A zero factor makes the inverse the identity.
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
    float transformScale() const override;
};

class TTransformNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTransformNode_1)
    X3D_NODE_TYPE_NAME("Transform")
    X3D_NODE_ONLY_VRML1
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
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTranslationNode_1)
    X3D_NODE_TYPE_NAME("Translation")
    TSFVec3f* const fdTranslation;
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
};

// The Inventor rotation about one of the three axes.
class TRotationXYZNode_1 : public TAbstractTransformationNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TRotationXYZNode_1)
    X3D_NODE_TYPE_NAME("RotationXYZ")
    enum : int32_t { axX, axY, axZ };
    TSFEnum* const fdAxis;
    TSFFloat* const fdAngle;
    void matrices(TMatrix4Single& m, TMatrix4Single& inverse) const override;
};

// ---- cameras ---------------------------------------------------------------------------------------

class TAbstractCameraNode_1 : public TAbstractViewpointNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractCameraNode_1)
    TSFVec3f* const fdPosition;
    TSFFloat* const fdFocalDistance;
    TSFFloat* const fdNearDistance;
    TSFFloat* const fdFarDistance;
    TSFVec3f* positionField() const override { return fdPosition; }
};

class TOrthographicCameraNode_1 : public TAbstractCameraNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TOrthographicCameraNode_1)
    X3D_NODE_TYPE_NAME("OrthographicCamera")
    TSFFloat* const fdHeight;
    bool perspective() const override { return false; }
    TMatrix4Single projectionMatrix() const override;
};

class TPerspectiveCameraNode_1 : public TAbstractCameraNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPerspectiveCameraNode_1)
    X3D_NODE_TYPE_NAME("PerspectiveCamera")
    TSFFloat* const fdHeightAngle;
    bool perspective() const override { return true; }
    TMatrix4Single projectionMatrix() const override;
};

// ---- lights: no ambient intensity of their own (-1), and a light without "global" lights what
// ---- follows it

class TDirectionalLightNode_1 : public TAbstractDirectionalLightNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TDirectionalLightNode_1)
    X3D_NODE_TYPE_NAME("DirectionalLight")
    X3D_NODE_ONLY_VRML1
    uint8_t scope() const override { return fdGlobal->value() ? 0 : 2; }
};

class TPointLightNode_1 : public TAbstractPointLightNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPointLightNode_1)
    X3D_NODE_TYPE_NAME("PointLight")
    X3D_NODE_ONLY_VRML1
    uint8_t scope() const override { return fdGlobal->value() ? 0 : 2; }
    bool isPositional() const override { return false; }
};

class TSpotLightNode_1 : public TAbstractPositionalLightNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TSpotLightNode_1)
    X3D_NODE_TYPE_NAME("SpotLight")
    X3D_NODE_ONLY_VRML1
    TSFVec3f* const fdDirection;
    TSFFloat* const fdDropOffRate;
    TSFFloat* const fdCutOffAngle;

    uint8_t scope() const override { return fdGlobal->value() ? 0 : 2; }
    bool isPositional() const override { return false; }
    // Its projection: the perspective of twice the cut-off angle, aspect 1.
    X3D_DIRECTED_LIGHT_ANSWERS
    // dropOffRate × 128 within 0 .. 128.
    float spotExponent() const;
    float cosCutOffAngle() const;
};

// ---- grouping --------------------------------------------------------------------------------------

class TGroupNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGroupNode_1)
    X3D_NODE_TYPE_NAME("Group")
    X3D_NODE_ONLY_VRML1
};

// The children see a copy of the state; what they change of it ends with the separator.
class TAbstractSeparatorNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractSeparatorNode_1)
    void beforeTraverse(TTraverseStateStack& stateStack) override;
    void afterTraverse(TTraverseStateStack& stateStack) override;
};

class TSeparatorNode_1 : public TAbstractSeparatorNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TSeparatorNode_1)
    X3D_NODE_TYPE_NAME("Separator")
    enum : int32_t { rcOn, rcOff, rcAuto };
    TSFEnum* const fdRenderCulling;
};

class TWWWAnchorNode_1 : public TAbstractSeparatorNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TWWWAnchorNode_1)
    X3D_NODE_TYPE_NAME("WWWAnchor")
    enum : int32_t { mpNone, mpPoint };
    TSFString* const fdName;
    TSFString* const fdDescription;
    TSFEnum* const fdMap;
};

class TSwitchNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TSwitchNode_1)
    X3D_NODE_TYPE_NAME("Switch")
    X3D_NODE_ONLY_VRML1
    TSFLong* const fdWhichChild;
    // -3 every child, 0 .. count - 1 that child, anything else none.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

class TLODNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLODNode_1)
    X3D_NODE_TYPE_NAME("LOD")
    X3D_NODE_ONLY_VRML1
    TMFFloat* const fdRange;
    TSFVec3f* const fdCenter;
    // The first child; EX3DError "LOD node: child missing" without children.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

// Keeps the transformation in force across its children; the rest of the state goes on.
class TTransformSeparatorNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTransformSeparatorNode_1)
    X3D_NODE_TYPE_NAME("TransformSeparator")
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
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TWWWInlineNode_1)
    X3D_NODE_TYPE_NAME("WWWInline")
    static bool classUrnMatching(std::string_view urn) { return urnMatchingNodeType(urn, "WWWInline", true); }
    TSFBool* const fdSeparate;
    bool pushesTraverseState() const override { return fdSeparate->value(); }
};

// Registers the classes and makes Material and Texture2 the classes of their state kinds.
void registerVRML1Nodes(TNodesManager& manager);

}  // namespace vorx
