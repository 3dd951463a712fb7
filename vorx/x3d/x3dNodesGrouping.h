// The grouping nodes Group, StaticGroup, Switch and Transform and their abstract bases. A grouping
// node gives its children a copy of the traverse state with its transformation applied and with
// the group's local lights and clip planes gathered.
#pragma once

#include <memory>

#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

class TAbstractGroupingBaseNode : public TAbstractChildNode {
    X3D_NODE_CLASS(TAbstractGroupingBaseNode)
    using TAbstractChildNode::TAbstractChildNode;

    // Whether the children get their own copy of the traverse state.
    virtual bool pushesTraverseState() const { return true; }
    virtual void applyTransformation(TTraverseState&) {}
    void beforeTraverse(TTraverseStateStack& stateStack) override;
    void afterTraverse(TTraverseStateStack& stateStack) override;

private:
    bool pushed_ = false;
};

class TAbstractGroupingNode : public TAbstractGroupingBaseNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractGroupingNode)

    TX3DLazyEvent<TMFNodeEvent> eventAddChildren;
    TX3DLazyEvent<TMFNodeEvent> eventRemoveChildren;
    TX3DLazyField<TMFNode> fdChildren;
    TX3DLazyField<TSFVec3f> fdBboxCenter;
    TX3DLazyField<TSFVec3f> fdBboxSize;
    TX3DLazyField<TSFBool> fdRender;

    // Appends the nodes not among the children yet, then tells the scene that everything changed.
    void addChildren(const TX3DNodeList& nodes);
    void addChild(TX3DNode* node);
    // Tells the scene that nodes go, removes the nodes, and tells it that everything changed.
    void removeChildren(const TX3DNodeList& nodes);
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;

private:
    // The events take only child nodes: any other node ignores the whole event.
    static bool allChildNodes(const TX3DField* value);
    void addChildrenReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void removeChildrenReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

// A group placed by a transform of its own and known by a name, as HAnimSite and CADPart are:
// these fields follow the group's, in this order. Each class applies the transform its own way.
class TAbstractNamedTransformGroupNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractNamedTransformGroupNode)

    TSFVec3f* const fdCenter;
    TSFString* const fdName;
    TSFRotation* const fdRotation;
    TSFVec3f* const fdScale;
    TSFRotation* const fdScaleOrientation;
    TSFVec3f* const fdTranslation;

    TNodeTransformationChange transformationChange() const override { return ntcTransform; }
};

class TGroupNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS(TGroupNode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("Group", true)
    X3D_NODE_NOT_VRML1
    using TAbstractGroupingNode::TAbstractGroupingNode;
    // The internal (VRML 1.0) children, then the children.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

class TStaticGroupNode : public TAbstractGroupingBaseNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TStaticGroupNode)
    X3D_NODE_TYPE("StaticGroup", false)

    TMFNode* const fdChildren;
    TSFVec3f* const fdBboxCenter;
    TSFVec3f* const fdBboxSize;

    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

class TSwitchNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TSwitchNode)
    X3D_NODE_TYPE("Switch", true)
    X3D_NODE_NOT_VRML1

    TSFInt32* const fdWhichChoice;

    TNodeTransformationChange transformationChange() const override { return ntcSwitch; }
    // Only the chosen child, none for a choice outside the children.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
    void setWhichChoice(int32_t value) { fdWhichChoice->send(value); }
};

class TTransformNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTransformNode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("Transform", true)
    X3D_NODE_NOT_VRML1

    TX3DLazyField<TSFVec3f> fdCenter;
    TX3DLazyField<TSFRotation> fdRotation;
    TX3DLazyField<TSFVec3f> fdScale;
    TX3DLazyField<TSFRotation> fdScaleOrientation;
    TX3DLazyField<TSFVec3f> fdTranslation;

    TNodeTransformationChange transformationChange() const override { return ntcTransform; }
    void applyTransformation(TTraverseState& state) override;

private:
    // The node's own matrix and inverse, made again only when a field value differs from the
    // values they were made of (fields may be set without an event).
    struct LocalMatrices {
        float values[17];
        TMatrix4Single matrix;
        TMatrix4Single inverse;
    };
    std::unique_ptr<LocalMatrices> local_;
};

void registerGroupingNodes(TNodesManager& manager);

}  // namespace vorx
