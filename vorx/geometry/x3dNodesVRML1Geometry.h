// The polygon, line and point nodes of VRML 1.0 files. They take their coordinates from the
// Coordinate3 node in force in the traversal state and their texture coordinates from its
// TextureCoordinate2 node.
#pragma once

#include <memory>

#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

class TAbstractGeometryNode_1 : public TAbstractGeometryNode {
    X3D_NODE_CLASS(TAbstractGeometryNode_1)
    static bool classForVrmlVersion(const TX3DVersion& version) { return version.major < 2; }
    using TAbstractGeometryNode::TAbstractGeometryNode;
};

// The coordinates of the state's Coordinate3 node picked by coordIndex.
class TAbstractIndexedNode_1 : public TAbstractGeometryNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractIndexedNode_1)
    TMFInt32* const fdCoordIndex;
    TMFInt32* const fdMaterialIndex;
    TMFInt32* const fdNormalIndex;
    TMFInt32* const fdTextureCoordIndex;

    bool internalCoord(const TTraverseState& state, TMFVec3f*& coord) override;
    TMFLong* coordIndexField() const override { return fdCoordIndex; }
    // The state's TextureCoordinate2 node.
    bool internalTexCoord(const TTraverseState& state, TX3DNode*& texCoord) override;
};

class TIndexedFaceSetNode_1 : public TAbstractIndexedNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TIndexedFaceSetNode_1)
    X3D_NODE_TYPE_NAME("IndexedFaceSet")
    TMFVec3f* const fdRadianceTransfer;
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

class TIndexedTriangleMeshNode_1 : public TAbstractIndexedNode_1 {
    X3D_NODE_CLASS(TIndexedTriangleMeshNode_1)
    X3D_NODE_TYPE_NAME("IndexedTriangleMesh")
    using TAbstractIndexedNode_1::TAbstractIndexedNode_1;
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

class TIndexedLineSetNode_1 : public TAbstractIndexedNode_1 {
    X3D_NODE_CLASS(TIndexedLineSetNode_1)
    X3D_NODE_TYPE_NAME("IndexedLineSet")
    using TAbstractIndexedNode_1::TAbstractIndexedNode_1;
    int32_t trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) override {
        return 0;
    }
    bool hasFaces() const override { return false; }
    // Lit when the state has normals and, under an indexed or default normal binding, the node's
    // normalIndex starts with an index.
    bool isLit(const TTraverseState& state) override;
};

class TPointSetNode_1 : public TAbstractGeometryNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPointSetNode_1)
    X3D_NODE_TYPE_NAME("PointSet")
    ~TPointSetNode_1() override;
    TSFLong* const fdStartIndex;
    TSFLong* const fdNumPoints;

    // The state's coordinates from startIndex on, numPoints of them (all to the end when negative),
    // clipped to the list.
    bool internalCoord(const TTraverseState& state, TMFVec3f*& coord) override;
    int32_t trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) override {
        return 0;
    }
    bool hasFaces() const override { return false; }
    bool isLit(const TTraverseState&) override { return false; }

private:
    // The selected points when they are not the whole list.
    std::unique_ptr<TMFVec3f> selectedPoints_;
};

void registerVRML1GeometryNodes(TNodesManager& manager);

}  // namespace vorx
