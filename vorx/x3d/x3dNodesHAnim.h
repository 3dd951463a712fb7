// Humanoids: a humanoid opens a humanoid coordinate space for its traversal, each joint transforms
// its children like a Transform and gathers its transformation in that space, and after the
// humanoid's subtree the skin points are moved by the weighted joint transformations. Displacers
// carry data only. The VRML 97 names (Humanoid, Joint, Segment, Site, Displacer) are the same
// classes under other type names.
#pragma once

#include <vector>

#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

class THAnimJointNode;

// One skin vertex: its rest position and the joints that move it, with their weights.
struct TVertexJoints {
    TVector3Single rest{};
    std::vector<THAnimJointNode*> joints;
    std::vector<float> weights;
    int32_t count() const { return int32_t(joints.size()); }
};

class TVertexJointsList : public std::vector<TVertexJoints> {
public:
    static void addJoint(TVertexJoints& record, THAnimJointNode* joint, float weight) {
        record.joints.push_back(joint);
        record.weights.push_back(weight);
    }
};

// center, rotation, scale, scaleOrientation and translation, as a Transform has them.
struct THAnimTransformFields {
    TSFVec3f* center = nullptr;
    TSFRotation* rotation = nullptr;
    TSFVec3f* scale = nullptr;
    TSFRotation* scaleOrientation = nullptr;
    TSFVec3f* translation = nullptr;
};

class THAnimDisplacerNode : public TAbstractGeometricPropertyNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(THAnimDisplacerNode)
    X3D_NODE_TYPE("HAnimDisplacer", false)
    TMFInt32* const fdCoordIndex;
    TMFVec3f* const fdDisplacements;
    TSFString* const fdName;
    TSFFloat* const fdWeight;
};

class THAnimHumanoidNode : public TAbstractChildNode, public TX3DBoundedObjectOf<THAnimHumanoidNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(THAnimHumanoidNode)
    X3D_NODE_TYPE("HAnimHumanoid", false)

    TSFVec3f* const fdCenter;
    TMFString* const fdInfo;
    TMFNode* const fdJoints;
    TSFString* const fdName;
    TSFRotation* const fdRotation;
    TSFVec3f* const fdScale;
    TSFRotation* const fdScaleOrientation;
    TMFNode* const fdSegments;
    TMFNode* const fdSites;
    TMFNode* const fdSkeleton;
    TMFNode* const fdSkin;
    TSFNode* const fdSkinCoord;
    TSFNode* const fdSkinNormal;
    TSFVec3f* const fdTranslation;
    TSFString* const fdVersion;
    TMFNode* const fdViewpoints;
    TSFVec3f* const fdBboxCenter;
    TSFVec3f* const fdBboxSize;

    TNodeTransformationChange transformationChange() const override { return ntcTransform; }

    void afterParse(TX3DReader& reader) override;
    // The skin vertices and their joints, from skinCoord and the joints' skinCoordIndex and
    // skinCoordWeight as they are now; no list without a Coordinate in skinCoord.
    void buildVertexJoints();
    const TVertexJointsList* vertexJoints() const { return vertexJoints_.get(); }
    // Moves the skin points by their joints; the point field, or nullptr when nothing was moved.
    TMFVec3f* updateSkin();

    void beforeTraverse(TTraverseStateStack& stateStack) override;
    void afterTraverse(TTraverseStateStack& stateStack) override;
    // skeleton, then skin, then viewpoints.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;

private:
    std::unique_ptr<TVertexJointsList> vertexJoints_;
};

class THAnimJointNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(THAnimJointNode)
    X3D_NODE_TYPE("HAnimJoint", false)

    TSFVec3f* const fdCenter;
    TMFNode* const fdDisplacers;
    TSFRotation* const fdLimitOrientation;
    TMFFloat* const fdLlimit;
    TSFString* const fdName;
    TSFRotation* const fdRotation;
    TSFVec3f* const fdScale;
    TSFRotation* const fdScaleOrientation;
    TMFInt32* const fdSkinCoordIndex;
    TMFFloat* const fdSkinCoordWeight;
    TMFFloat* const fdStiffness;
    TSFVec3f* const fdTranslation;
    TMFFloat* const fdUlimit;

    TNodeTransformationChange transformationChange() const override { return ntcTransform; }
    void afterParse(TX3DReader& reader) override;
    void applyTransformation(TTraverseState& state) override;
    // The point (in this joint's space as of the last traversal) in humanoid space.
    TVector3Single transformPoint(const TVector3Single& p) const { return matrixMultPoint(humanoidTransformation_, p); }
    const TMatrix4Single& humanoidTransformation() const { return humanoidTransformation_; }
    const TVector3Single& initialCenter() const { return initialCenter_; }

private:
    TMatrix4Single humanoidTransformation_ = identityMatrix4Single;
    TVector3Single initialCenter_{};
};

class THAnimSegmentNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(THAnimSegmentNode)
    X3D_NODE_TYPE("HAnimSegment", false)

    TSFVec3f* const fdCenterOfMass;
    TSFNode* const fdCoord;
    TMFNode* const fdDisplacers;
    TSFFloat* const fdMass;
    TMFFloat* const fdMomentsOfInertia;
    TSFString* const fdName;
    TSFRotation* const fdRotation;
    TSFVec3f* const fdScale;
    TSFVec3f* const fdTranslation;

    TNodeTransformationChange transformationChange() const override { return ntcTransform; }
    void applyTransformation(TTraverseState& state) override;
};

class THAnimSiteNode : public TAbstractNamedTransformGroupNode {
    X3D_NODE_CLASS(THAnimSiteNode)
    X3D_NODE_TYPE("HAnimSite", false)
    using TAbstractNamedTransformGroupNode::TAbstractNamedTransformGroupNode;

    void applyTransformation(TTraverseState& state) override;
};

// The H-Anim 1.1 names of VRML 97 files.
#define X3D_HANIM_VRML97_NODE(Class, Base, TypeName) \
    class Class : public Base { \
        X3D_NODE_CLASS(Class) \
        X3D_NODE_TYPE_NAME(TypeName) \
        static bool classUrnMatching(std::string_view urn) { return urnMatchingNodeType(urn, TypeName, true); } \
        using Base::Base; \
    };
X3D_HANIM_VRML97_NODE(TDisplacerNode, THAnimDisplacerNode, "Displacer")
X3D_HANIM_VRML97_NODE(THumanoidNode, THAnimHumanoidNode, "Humanoid")
X3D_HANIM_VRML97_NODE(TJointNode, THAnimJointNode, "Joint")
X3D_HANIM_VRML97_NODE(TSegmentNode, THAnimSegmentNode, "Segment")
X3D_HANIM_VRML97_NODE(TSiteNode, THAnimSiteNode, "Site")
#undef X3D_HANIM_VRML97_NODE

void registerHAnimNodes(TNodesManager& manager);
// Displacer, Humanoid, Joint, Segment and Site.
void registerHAnimVrml97Nodes(TNodesManager& manager);

}  // namespace vorx
