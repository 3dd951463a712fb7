// The lights: DirectionalLight, PointLight and SpotLight with their abstract bases. A light
// answers its scope, its position, its values in world space for a light instance, and the
// projection through which it projects textures or renders shadow maps. It remembers the
// transformation under which it was last traversed.
#pragma once

#include "vorx/base/qorBoxes.h"
#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

class TAbstractLightNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractLightNode)

    TSFBool* const fdGlobal;
    TSFBool* const fdOn;
    TSFFloat* const fdIntensity;
    TSFColor* const fdColor;
    TSFFloat* const fdAmbientIntensity;
    TSFBool* const fdShadowVolumes;
    TSFBool* const fdShadowVolumesMain;
    TSFBool* const fdShowProxyGeometry;
    TSFFloat* const fdProjectionNear;
    TSFFloat* const fdProjectionFar;
    TSFVec3f* const fdUp;
    TSFNode* const fdDefaultShadowMap;
    TSFBool* const fdShadows;
    TMFNode* const fdEffects;

    // The transformation of the last traversal that reached the light, and its inverse.
    const TMatrix4Single& transform() const { return transform_; }
    const TMatrix4Single& invertedTransform() const { return invertedTransform_; }

    // ---- virtual operations, in slot order
    TNodeTransformationChange transformationChange() const override { return ntcLight; }
    virtual TVector3Single projectionLocationLocal() const { return {}; }
    virtual void setProjectionLocationLocal(const TVector3Single&) {}
    virtual TVector3Single projectionDirectionLocal() const { return {}; }
    virtual void setProjectionDirectionLocal(const TVector3Single&) {}
    virtual TMatrix4Single projectionMatrix() const { return identityMatrix4Single; }
    virtual TMatrix4Single projectionViewMatrix() const { return identityMatrix4Single; }
    virtual TMatrix4Single projectionViewRotationMatrix() const { return identityMatrix4Single; }
    // The nearest and farthest distance of the box from the light, as its projection needs them.
    virtual void boxDistances(const TBox3D& box, float& zNear, float& zFar) const = 0;
    // Fills the instance's world values from its transformation.
    virtual void updateLightInstance(TLightInstance&) const {}
    // 0: lights the whole scene; 1: lights its group; 2: lights what follows it (VRML 1.0).
    virtual uint8_t scope() const { return fdGlobal->value() ? 0 : 1; }
    // Homogeneous: w = 0 for a direction, 1 for a location.
    virtual TVector4Single position() const = 0;

    // ---- computed from the above
    TVector3Single projectionWorldLocation() const;
    TVector3Single projectionWorldDirection() const;
    // The projection's frame in world space: direction and up normalised and orthogonal.
    void projectionVectors(TVector3Single& pos, TVector3Single& dir, TVector3Single& side, TVector3Single& up) const;
    // Projects world points to the light's projection (texture coordinates of projected textures).
    TMatrix4Single projectorMatrix() const { return projectionMatrix() * projectionViewMatrix(); }
    // An instance of the light at the top state's transformation.
    TLightInstance createLightInstance(const TTraverseState& state) const;

    void beforeTraverse(TTraverseStateStack& stateStack) override;
    void middleTraverse(TTraverseStateStack& stateStack) override;
    // A light of its group (scope 1) lights the group's children.
    void addToGroupingState(TGroupingTraverseHelper& helper) override;

protected:
    // near and far with 1 and 100 for exact zeros.
    void projectionNearFar(float& zNear, float& zFar) const;
    // The view matrices of the lights that have a projection direction.
    TMatrix4Single viewMatrixOfProjectionVectors() const;
    TMatrix4Single viewRotationMatrixOfProjectionVectors() const;

private:
    TMatrix4Single transform_ = identityMatrix4Single;
    TMatrix4Single invertedTransform_ = identityMatrix4Single;
};

// What a light that projects along its direction field, fdDirection, answers: its direction, its
// own projection matrix and the view matrices of its projection vectors, its box distances and its
// instance. It stands in the public part of the class.
#define X3D_DIRECTED_LIGHT_ANSWERS \
    TVector3Single projectionDirectionLocal() const override { return fdDirection->value(); } \
    void setProjectionDirectionLocal(const TVector3Single& v) override { fdDirection->send(v); } \
    TMatrix4Single projectionMatrix() const override; \
    TMatrix4Single projectionViewMatrix() const override { return viewMatrixOfProjectionVectors(); } \
    TMatrix4Single projectionViewRotationMatrix() const override { return viewRotationMatrixOfProjectionVectors(); } \
    void boxDistances(const TBox3D& box, float& zNear, float& zFar) const override; \
    void updateLightInstance(TLightInstance& instance) const override;

class TAbstractDirectionalLightNode : public TAbstractLightNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractDirectionalLightNode)
    X3D_NODE_TYPE_NAME("DirectionalLight")

    TSFVec3f* const fdDirection;
    TSFVec4f* const fdProjectionRectangle;
    TSFVec3f* const fdProjectionLocation;

    TVector3Single projectionLocationLocal() const override { return fdProjectionLocation->value(); }
    void setProjectionLocationLocal(const TVector3Single& v) override { fdProjectionLocation->send(v); }
    X3D_DIRECTED_LIGHT_ANSWERS
    TVector4Single position() const override;
};

class TDirectionalLightNode : public TAbstractDirectionalLightNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TDirectionalLightNode)
    X3D_NODE_TYPE("DirectionalLight", true)
    X3D_NODE_NOT_VRML1
};

class TAbstractPositionalLightNode : public TAbstractLightNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractPositionalLightNode)

    TSFVec3f* const fdLocation;
    TSFVec3f* const fdAttenuation;
    TSFFloat* const fdRadius;

    TVector3Single projectionLocationLocal() const override { return fdLocation->value(); }
    void setProjectionLocationLocal(const TVector3Single& v) override { fdLocation->send(v); }
    void updateLightInstance(TLightInstance& instance) const override;
    TVector4Single position() const override;
    virtual bool isPositional() const { return true; }
    // False only for the attenuations (1, 0, 0) and (0, 0, 0), which leave the light unchanged
    // with distance.
    bool attenuationUsed() const;
};

class TAbstractPointLightNode : public TAbstractPositionalLightNode {
    X3D_NODE_CLASS(TAbstractPointLightNode)
    X3D_NODE_TYPE_NAME("PointLight")
    using TAbstractPositionalLightNode::TAbstractPositionalLightNode;
    // Squared distances: 0 for a location inside the box.
    void boxDistances(const TBox3D& box, float& zNear, float& zFar) const override;
};

class TPointLightNode : public TAbstractPointLightNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPointLightNode)
    X3D_NODE_TYPE("PointLight", true)
    X3D_NODE_NOT_VRML1
};

class TSpotLightNode : public TAbstractPositionalLightNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TSpotLightNode)
    X3D_NODE_TYPE("SpotLight", true)
    X3D_NODE_NOT_VRML1

    TSFFloat* const fdBeamWidth;
    TSFFloat* const fdCutOffAngle;
    TSFVec3f* const fdDirection;
    TSFFloat* const fdProjectionAngle;

    X3D_DIRECTED_LIGHT_ANSWERS
    float cosCutOffAngle() const { return static_cast<float>(std::cos(double(fdCutOffAngle->value()))); }
};

void registerLightingNodes(TNodesManager& manager);

}  // namespace vorx
