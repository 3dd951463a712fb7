// CAD structure nodes, which the traversal enters (CADPart moves its children like Transform,
// CADLayer hides children by its visible list), and the layering and layout nodes, which are kept
// in the graph, copied and written but not applied when the scene is drawn.
#pragma once

#include <memory>

#include "vorx/x3d/x3dNodesGrouping.h"

namespace vorx {

// ---- CAD -----------------------------------------------------------------------------------------

class TAbstractProductStructureChildNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractProductStructureChildNode)
    TSFString* const fdName;
};

class TCADAssemblyNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCADAssemblyNode)
    X3D_NODE_TYPE("CADAssembly", false)
    TSFString* const fdName;
};

class TCADFaceNode : public TAbstractProductStructureChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCADFaceNode)
    X3D_NODE_TYPE("CADFace", false)
    TSFNode* const fdShape;
    TSFVec3f* const fdBboxCenter;
    TSFVec3f* const fdBboxSize;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

class TCADLayerNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCADLayerNode)
    X3D_NODE_TYPE("CADLayer", false)
    TSFString* const fdName;
    // Child i is hidden when visible[i] is FALSE; children beyond the list are shown.
    TMFBool* const fdVisible;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

class TCADPartNode : public TAbstractNamedTransformGroupNode {
    X3D_NODE_CLASS(TCADPartNode)
    X3D_NODE_TYPE("CADPart", false)
    using TAbstractNamedTransformGroupNode::TAbstractNamedTransformGroupNode;

    void applyTransformation(TTraverseState& state) override;
};

// ---- layering ------------------------------------------------------------------------------------

class TAbstractLayerNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractLayerNode)
    TSFBool* const fdIsPickable;
    TSFNode* const fdViewport;
};

class TAbstractViewportNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS(TAbstractViewportNode)
    using TAbstractGroupingNode::TAbstractGroupingNode;
};

class TLayerNode : public TAbstractLayerNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLayerNode)
    X3D_NODE_TYPE("Layer", false)
    TMFNodeEvent* const eventAddChildren;
    TMFNodeEvent* const eventRemoveChildren;
    TMFNode* const fdChildren;
};

class TLayerSetNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLayerSetNode)
    X3D_NODE_TYPE("LayerSet", false)
    TSFInt32* const fdActiveLayer;
    TMFNode* const fdLayers;
    TMFInt32* const fdOrder;
};

class TViewportNode : public TAbstractViewportNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TViewportNode)
    X3D_NODE_TYPE("Viewport", false)
    TMFFloat* const fdClipBoundary;
};

// ---- layout --------------------------------------------------------------------------------------

class TAbstractLayoutNode : public TAbstractChildNode {
    X3D_NODE_CLASS(TAbstractLayoutNode)
    using TAbstractChildNode::TAbstractChildNode;
};

class TLayoutNode : public TAbstractLayoutNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLayoutNode)
    X3D_NODE_TYPE("Layout", false)
};

class TLayoutGroupNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLayoutGroupNode)
    X3D_NODE_TYPE("LayoutGroup", false)
    TSFNode* const fdLayout;
    TSFNode* const fdViewport;
};

class TLayoutLayerNode : public TAbstractLayerNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLayoutLayerNode)
    X3D_NODE_TYPE("LayoutLayer", false)
    TMFNodeEvent* const eventAddChildren;
    TMFNodeEvent* const eventRemoveChildren;
    TMFNode* const fdChildren;
    TSFNode* const fdLayout;
};

class TScreenGroupNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS(TScreenGroupNode)
    X3D_NODE_TYPE("ScreenGroup", false)
    using TAbstractGroupingNode::TAbstractGroupingNode;
};

void registerCADGeometryNodes(TNodesManager& manager);
void registerLayeringNodes(TNodesManager& manager);
void registerLayoutNodes(TNodesManager& manager);

}  // namespace vorx
