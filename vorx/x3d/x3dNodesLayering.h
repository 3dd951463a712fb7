// CAD structure nodes, which the traversal enters (CADPart moves its children like Transform,
// CADLayer hides children by its visible list), and the layering and layout nodes, which are kept
// in the graph, copied and written but not applied when the scene is drawn.
#pragma once

#include <memory>

#include "vorx/x3d/x3dNodesGrouping.h"

namespace vorx {

// ---- CAD -----------------------------------------------------------------------------------------

class TAbstractProductStructureChildNode : public TAbstractChildNode {
    X3D_NODE_CLASS(TAbstractProductStructureChildNode)
public:
    TAbstractProductStructureChildNode(const std::string& name, const std::string& baseUrl);
    TSFString* const fdName;
};

class TCADAssemblyNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS(TCADAssemblyNode)
public:
    X3D_NODE_TYPE("CADAssembly", false)
    TCADAssemblyNode(const std::string& name, const std::string& baseUrl);
    TSFString* const fdName;
};

class TCADFaceNode : public TAbstractProductStructureChildNode {
    X3D_NODE_CLASS(TCADFaceNode)
public:
    X3D_NODE_TYPE("CADFace", false)
    TCADFaceNode(const std::string& name, const std::string& baseUrl);
    TSFNode* const fdShape;
    TSFVec3f* const fdBboxCenter;
    TSFVec3f* const fdBboxSize;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

class TCADLayerNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS(TCADLayerNode)
public:
    X3D_NODE_TYPE("CADLayer", false)
    TCADLayerNode(const std::string& name, const std::string& baseUrl);
    TSFString* const fdName;
    // Child i is hidden when visible[i] is FALSE; children beyond the list are shown.
    TMFBool* const fdVisible;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

class TCADPartNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS(TCADPartNode)
public:
    X3D_NODE_TYPE("CADPart", false)
    TCADPartNode(const std::string& name, const std::string& baseUrl);
    TSFVec3f* const fdCenter;
    TSFString* const fdName;
    TSFRotation* const fdRotation;
    TSFVec3f* const fdScale;
    TSFRotation* const fdScaleOrientation;
    TSFVec3f* const fdTranslation;

    TNodeTransformationChange transformationChange() const override { return ntcTransform; }
    void applyTransformation(TTraverseState& state) override;
};

// ---- layering ------------------------------------------------------------------------------------

class TAbstractLayerNode : public TAbstractNode {
    X3D_NODE_CLASS(TAbstractLayerNode)
public:
    TAbstractLayerNode(const std::string& name, const std::string& baseUrl);
    TSFBool* const fdIsPickable;
    TSFNode* const fdViewport;
};

class TAbstractViewportNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS(TAbstractViewportNode)
public:
    using TAbstractGroupingNode::TAbstractGroupingNode;
};

class TLayerNode : public TAbstractLayerNode {
    X3D_NODE_CLASS(TLayerNode)
public:
    X3D_NODE_TYPE("Layer", false)
    TLayerNode(const std::string& name, const std::string& baseUrl);
    TMFNodeEvent* const eventAddChildren;
    TMFNodeEvent* const eventRemoveChildren;
    TMFNode* const fdChildren;
};

class TLayerSetNode : public TAbstractNode {
    X3D_NODE_CLASS(TLayerSetNode)
public:
    X3D_NODE_TYPE("LayerSet", false)
    TLayerSetNode(const std::string& name, const std::string& baseUrl);
    TSFInt32* const fdActiveLayer;
    TMFNode* const fdLayers;
    TMFInt32* const fdOrder;
};

class TViewportNode : public TAbstractViewportNode {
    X3D_NODE_CLASS(TViewportNode)
public:
    X3D_NODE_TYPE("Viewport", false)
    TViewportNode(const std::string& name, const std::string& baseUrl);
    TMFFloat* const fdClipBoundary;
};

// ---- layout --------------------------------------------------------------------------------------

class TAbstractLayoutNode : public TAbstractChildNode {
    X3D_NODE_CLASS(TAbstractLayoutNode)
public:
    using TAbstractChildNode::TAbstractChildNode;
};

class TLayoutNode : public TAbstractLayoutNode {
    X3D_NODE_CLASS(TLayoutNode)
public:
    X3D_NODE_TYPE("Layout", false)
    TLayoutNode(const std::string& name, const std::string& baseUrl);
};

class TLayoutGroupNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS(TLayoutGroupNode)
public:
    X3D_NODE_TYPE("LayoutGroup", false)
    TLayoutGroupNode(const std::string& name, const std::string& baseUrl);
    TSFNode* const fdLayout;
    TSFNode* const fdViewport;
};

class TLayoutLayerNode : public TAbstractLayerNode {
    X3D_NODE_CLASS(TLayoutLayerNode)
public:
    X3D_NODE_TYPE("LayoutLayer", false)
    TLayoutLayerNode(const std::string& name, const std::string& baseUrl);
    TMFNodeEvent* const eventAddChildren;
    TMFNodeEvent* const eventRemoveChildren;
    TMFNode* const fdChildren;
    TSFNode* const fdLayout;
};

class TScreenGroupNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS(TScreenGroupNode)
public:
    X3D_NODE_TYPE("ScreenGroup", false)
    using TAbstractGroupingNode::TAbstractGroupingNode;
};

void registerCADGeometryNodes(TNodesManager& manager);
void registerLayeringNodes(TNodesManager& manager);
void registerLayoutNodes(TNodesManager& manager);

}  // namespace vorx
