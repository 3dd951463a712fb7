// Viewpoints and navigation: the camera vectors and matrices of viewpoints, their field-of-view
// rules, navigation infos, billboards turning to the camera, collision groups with their proxy,
// and the level-of-detail groups of VRML 97 and X3D files.
#pragma once

#include <string>

#include "vorx/base/qorBoxes.h"
#include "vorx/x3d/x3dNodesGrouping.h"

namespace vorx {

class TAbstractViewpointNode : public TAbstractBindableNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractViewpointNode)

    TSFRotation* const fdOrientation;
    TMFVec3f* const fdDirection;
    TMFVec3f* const fdUp;
    TSFVec3f* const fdGravityUp;
    TSFMatrix4fEvent* const eventCameraMatrix;
    TSFMatrix4fEvent* const eventCameraInverseMatrix;
    TSFMatrix3fEvent* const eventCameraRotationMatrix;
    TSFMatrix3fEvent* const eventCameraRotationInverseMatrix;
    TSFBool* const fdCameraMatrixSendAlsoOnOffscreenRendering;
    TSFString* const fdDescription;

    TNodeTransformationChange transformationChange() const override { return ntcViewpoint; }
    virtual TSFVec3f* positionField() const = 0;
    virtual bool perspective() const = 0;
    TVector3Single position() const { return positionField()->value(); }
    void setPosition(const TVector3Single& value) { positionField()->send(value); }
    void setOrientation(const TVector4Single& rotation) { fdOrientation->send(rotation); }
    // The camera in world space (through the transformation of the last traversal); the vectors
    // are normalised, not made orthogonal.
    void getView(TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                 TVector3Single& gravityUp) const;
    // The description, else the name, else the node type.
    virtual std::string smartDescription() const;
    TMatrix4Single cameraMatrix() const;
    virtual TMatrix4Single projectionMatrix() const = 0;
    // World space to the viewpoint's clip space.
    TMatrix4Single projectorMatrix() const { return projectionMatrix() * cameraMatrix(); }
};

class TAbstractX3DViewpointNode : public TAbstractViewpointNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractX3DViewpointNode)
    TSFVec3f* const fdCenterOfRotation;
    TSFBool* const fdJump;
    TSFBool* const fdRetainUserOffsets;
    TMatrix4Single projectionMatrix() const override { return identityMatrix4Single; }
};

class TViewpointNode : public TAbstractX3DViewpointNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TViewpointNode)
    X3D_NODE_TYPE("Viewpoint", true)
    TSFFloat* const fdFieldOfView;
    TSFBool* const fdFieldOfViewForceVertical;
    TSFVec3f* const fdPosition;

    TSFVec3f* positionField() const override { return fdPosition; }
    bool perspective() const override { return true; }
    TMatrix4Single projectionMatrix() const override;

    // The horizontal and vertical angles for a window of the aspect (width / height).
    static void fieldOfViewAngles(bool forceVertical, float angles[2], double aspect, float fieldOfView);
    // The horizontal angle: the field of view belongs to the smaller window dimension.
    static float horizontalFieldOfView(float fieldOfView, float aspect);
};

class TOrthoViewpointNode : public TAbstractX3DViewpointNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TOrthoViewpointNode)
    X3D_NODE_TYPE("OrthoViewpoint", false)
    TMFFloat* const fdFieldOfView;
    TSFVec3f* const fdPosition;

    TSFVec3f* positionField() const override { return fdPosition; }
    bool perspective() const override { return false; }
    // The rectangle fieldOfView gives (left, bottom, width, height), (-1, -1, 2, 2) for what it lacks.
    TFloatRectangle fieldOfViewRectangle() const;
    TMatrix4Single projectionMatrix() const override;

    // Widens the rectangle along its too short dimension to the window's aspect (width / height).
    static void aspectFieldOfView(TFloatRectangle& rect, float aspect);
};

class TViewpointGroupNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TViewpointGroupNode)
    X3D_NODE_TYPE("ViewpointGroup", false)
    TSFVec3f* const fdCenter;
    TMFNode* const fdChildren;
    TSFString* const fdDescription;
    TSFBool* const fdDisplayed;
    TSFBool* const fdRetainUserOffsets;
    TSFVec3f* const fdSize;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

class TNavigationInfoNode : public TAbstractBindableNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNavigationInfoNode)
    X3D_NODE_TYPE("NavigationInfo", true)
    TMFFloat* const fdAvatarSize;
    TSFBool* const fdHeadlight;
    TSFFloat* const fdSpeed;
    TSFTime* const fdTransitionTime;
    TMFString* const fdTransitionType;
    TMFString* const fdType;
    TSFFloat* const fdVisibilityLimit;
    TSFBoolEvent* const eventTransitionComplete;
    TSFStringEnum* const fdBlendingSort;

    enum : int32_t { bsDefault, bsNone, bs2D, bs3D };
    int32_t blendingSort() const { return fdBlendingSort->enumValue(); }
    void setBlendingSort(int32_t value) { fdBlendingSort->sendEnumValue(value); }
};

class TBillboardNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TBillboardNode)
    X3D_NODE_TYPE("Billboard", true)
    TSFVec3f* const fdAxisOfRotation;

    TNodeTransformationChange transformationChange() const override { return ntcTransform; }
    // The current camera, in world space.
    void setCamera(const TVector3Single& position, const TVector3Single& direction, const TVector3Single& up);
    // Turns the children towards the camera.
    void applyTransformation(TTraverseState& state) override;

private:
    bool cameraSet_ = false;
    TVector3Single cameraPosition_{}, cameraDirection_{}, cameraUp_{};
};

class TCollisionNode : public TAbstractGroupingNode, public TX3DSensorNodeOf<TCollisionNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCollisionNode)
    X3D_NODE_TYPE("Collision", true)
    TSFBool* const fdEnabled;
    TSFTimeEvent* const eventCollideTime;
    TSFBoolEvent* const eventIsActive;
    TSFNode* const fdProxy;

    // The proxy, then the children.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
    // What a traversal sees: the proxy as invisible, children that do not collide when a proxy
    // stands for them or collisions are off.
    void* directEnumerateActiveForTraverse(const TEnumerateChildrenFunction& handler,
                                           TTraverseStateStack& stateStack) override;
    // A new Transform becomes the proxy (holding a Box of the box when it is not empty) and child
    // the only child.
    void setProxyAndChild(TX3DNode* child, const TBox3D& box);
};

class TAbstractLODNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractLODNode)
    X3D_NODE_TYPE_NAME("LOD")
    TSFVec3f* const fdCenter;
    TMFFloat* const fdRange;
    TSFBool* const fdForceTransitions;
    TSFInt32Event* const eventLevel_changed;

    TNodeTransformationChange transformationChange() const override { return ntcLOD; }
    // The first child only.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

// The LOD of VRML 97 files, whose children are written "level".
class TLODNode_2 : public TAbstractLODNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLODNode_2)
    static bool classUrnMatching(std::string_view urn) { return urn == std::string(urnVrml97Node) + "LOD"; }
    static bool classForVrmlVersion(const TX3DVersion& version) { return version.major == 2; }
};

class TLODNode : public TAbstractLODNode {
    X3D_NODE_CLASS(TLODNode)
    static bool classUrnMatching(std::string_view urn) { return urn == std::string(urnX3DNode) + "LOD"; }
    static bool classForVrmlVersion(const TX3DVersion& version) { return version.major >= 3; }
    using TAbstractLODNode::TAbstractLODNode;
};

void registerNavigationNodes(TNodesManager& manager);

}  // namespace vorx
