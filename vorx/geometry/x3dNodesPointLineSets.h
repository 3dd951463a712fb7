// Geometries of points and polylines: PointSet, LineSet (polylines of vertexCount vertices) and
// IndexedLineSet (polylines cut at negative coordIndex values). They have no faces and count no
// triangles.
#pragma once

#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

// The node fields the three sets share, in their order.
class TAbstractPointOrLineSetNode : public TPointLineFields<TAbstractGeometryNode> {
    X3D_NODE_CLASS(TAbstractPointOrLineSetNode)
    using TPointLineFields::TPointLineFields;

    bool internalCoord(const TTraverseState& state, TMFVec3f*& coord) override;
    int32_t trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) override {
        return 0;
    }
    bool hasFaces() const override { return false; }
    bool isLit(const TTraverseState&) override { return false; }
};

class TPointSetNode : public TAbstractPointOrLineSetNode {
    X3D_NODE_CLASS(TPointSetNode)
    X3D_NODE_TYPE("PointSet", true)
    X3D_NODE_NOT_VRML1
    using TAbstractPointOrLineSetNode::TAbstractPointOrLineSetNode;
};

class TLineSetNode : public TAbstractPointOrLineSetNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLineSetNode)
    X3D_NODE_TYPE("LineSet", false)
    TMFInt32* const fdVertexCount;
    bool coordRangesCounts(const TTraverseState& state, const TLongIntList*& counts, std::string& rangeKind,
                           int32_t& minCount, std::string& countName) override;
};

class TIndexedLineSetNode : public TAbstractPointOrLineSetNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TIndexedLineSetNode)
    X3D_NODE_TYPE("IndexedLineSet", true)
    X3D_NODE_NOT_VRML1
    TMFInt32Event* eventSet_colorIndex;
    TMFInt32Event* eventSet_coordIndex;
    TMFInt32* const fdColorIndex;
    TSFBool* const fdColorPerVertex;
    TMFInt32* const fdCoordIndex;

    TMFLong* coordIndexField() const override { return fdCoordIndex; }
    // Only the node's own children: callers read the node fields.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override {
        return TX3DNode::directEnumerateActive(handler);
    }
};

void registerPointLineSetNodes(TNodesManager& manager);

}  // namespace vorx
