// The Networking component: Inline and InlineLoadControl bring another model file into the scene,
// Anchor loads another world, jumps to a viewpoint or opens a document, and LoadSensor holds its
// fields only.
#pragma once

#include <memory>
#include <string>

#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dNodesGrouping.h"

namespace vorx {

// Nodes whose content comes from URLs.
class IX3DUrlObject {
public:
    static constexpr std::string_view interfaceName = "IX3DUrlObject";
    virtual ~IX3DUrlObject() = default;
};

class TAbstractNetworkSensorNode : public TAbstractSensorNode {
    X3D_NODE_CLASS(TAbstractNetworkSensorNode)
    using TAbstractSensorNode::TAbstractSensorNode;
};

class TAnchorNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAnchorNode)
    X3D_NODE_TYPE("Anchor", true)

    TSFString* const fdDescription;
    TMFString* const fdParameter;
    TMFString* const fdUrl;

    // Tries the url entries in order: a model file becomes newRoot (with the viewpoint its
    // fragment names, if any), a fragment alone names a viewpoint of currentRoot, and a URL that
    // is no model opens in the default application. False when no entry did anything.
    bool loadAnchor(TX3DNode*& newRoot, TX3DNode*& newViewpoint, TX3DNode* currentRoot);
};

class TInlineNode : public TAbstractGroupingBaseNode, public IX3DUrlObject {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TInlineNode)
    X3D_NODE_TYPE("Inline", true)

    TSFBool* const fdLoad;
    TMFString* const fdUrl;
    TSFVec3f* const fdBboxCenter;
    TSFVec3f* const fdBboxSize;

    bool loaded() const { return loaded_; }
    // The loaded file's root (the node's internal child), or nullptr.
    TX3DNode* inlined() const { return inlined_; }

    // Loads the first url entry that reads as a model, unless loaded (or forceReload) or load is
    // FALSE; the loaded file's exported names go to exportedNamesOut; the root's unit scale is
    // divided by lengthScale, the scale already in force above the Inline. Loaded afterwards
    // even when no entry loads, so a failing Inline does not retry on every traversal.
    void loadInlined(bool forceReload, TX3DNodeNames* exportedNamesOut = nullptr, float lengthScale = 1);
    void unloadInlined();
    // Marks the node loaded with its first internal child (a file root) as the content.
    void setLoadedFromChild();

    bool saveVrml1Children() const override { return false; }
    void beforeTraverse(TTraverseStateStack& stateStack) override;
    void afterTraverse(TTraverseStateStack& stateStack) override;
    void afterParse(TX3DReader& reader) override;
    TX3DNode* deepCopyCore(TX3DNodeDeepCopyState& state) override;

protected:
    virtual void afterLoadInlined() {}
    // Puts node in place of the loaded root (which goes when nothing else holds it).
    void replaceInlinedRoot(TX3DNode* node);

private:
    void loadChanged(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void urlChanged(TX3DEvent* event, TX3DField* value, const TX3DTime& time);

    bool loaded_ = false;
    TX3DNode* inlined_ = nullptr;
    // The loaded root was replaced, so the content need not be a file root.
    bool rootReplaced_ = false;
};

class TInlineLoadControlNode : public TInlineNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TInlineLoadControlNode)
    X3D_NODE_TYPE("InlineLoadControl", true)

    TMFNodeEvent* const eventChildren;

protected:
    void afterLoadInlined() override;
};

class TLoadSensorNode : public TAbstractNetworkSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLoadSensorNode)
    X3D_NODE_TYPE("LoadSensor", false)

    TSFTime* const fdTimeOut;
    TMFNode* const fdWatchList;
    TSFBoolEvent* const eventIsLoaded;
    TSFTimeEvent* const eventLoadTime;
    TSFFloatEvent* const eventProgress;
};

void registerNetworkingNodes(TNodesManager& manager);

}  // namespace vorx
