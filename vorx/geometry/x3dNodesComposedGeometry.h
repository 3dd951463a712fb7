// Geometries given as a Coordinate node plus an index or a list of counts: the triangle, strip,
// fan and quad sets with and without an index, and IndexedFaceSet. Their polygons reach the
// renderer as positions (in the index when there is one, else in the coordinates) through the
// range handlers below.
#pragma once

#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

// Turns one coordinate range [begin, end) into polygons for the polygon handler.
class TCoordRangeHandler {
public:
    explicit TCoordRangeHandler(const TCoordPolygonHandler& polygonHandler) : polygonHandler(polygonHandler) {}
    virtual ~TCoordRangeHandler() = default;
    virtual void handleRange(int32_t rangeNumber, int32_t begin, int32_t end) = 0;

protected:
    const TCoordPolygonHandler& polygonHandler;
};

// Triangles of a strip, every one with the winding of the first.
class TStripRangeHandler : public TCoordRangeHandler {
public:
    using TCoordRangeHandler::TCoordRangeHandler;
    void handleRange(int32_t rangeNumber, int32_t begin, int32_t end) override;
};

// Triangles sharing the range's first vertex.
class TFanRangeHandler : public TCoordRangeHandler {
public:
    using TCoordRangeHandler::TCoordRangeHandler;
    void handleRange(int32_t rangeNumber, int32_t begin, int32_t end) override;
};

// The whole range as one polygon (also an empty one), not cut into triangles.
class TFaceRangeHandler : public TCoordRangeHandler {
public:
    using TCoordRangeHandler::TCoordRangeHandler;
    void handleRange(int32_t rangeNumber, int32_t begin, int32_t end) override;
};

class TAbstractComposedGeometryNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS(TAbstractComposedGeometryNode)
public:
    TAbstractComposedGeometryNode(const std::string& name, const std::string& baseUrl);

    TX3DLazyField<TMFNode> fdAttrib;
    TX3DLazyField<TSFNode> fdColor;
    TX3DLazyField<TSFNode> fdCoord;
    TX3DLazyField<TSFNode> fdFogCoord;
    TX3DLazyField<TSFNode> fdNormal;
    TX3DLazyField<TSFNode> fdTexCoord;
    TX3DLazyField<TSFBool> fdCcw;
    TX3DLazyField<TSFBool> fdColorPerVertex;
    TX3DLazyField<TSFBool> fdNormalPerVertex;
    TX3DLazyField<TSFBool> fdSolid;
    TX3DLazyField<TMFVec3f> fdRadianceTransfer;

    bool internalCoord(const TTraverseState& state, TMFVec3f*& coord) override;
    TSFNode* texCoordField() const override { return fdTexCoord; }
    TSFNode* colorField() const override { return fdColor; }
    TMFNode* attribField() const override { return fdAttrib; }
    TSFBool* solidField() const override { return fdSolid; }
    TMFFloat* fogCoord() const override;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;

    // The vectors of a Normal node in normal; nullptr for none or another kind.
    TMFVec3f* normalVectors() const;
    void setNormalPerVertex(bool value) { fdNormalPerVertex->send(value); }

protected:
    // The number of coordinates; 0 without a Coordinate node.
    int32_t coordCount() const;
    // Polygons of n consecutive positions out of count (triangles or quads), a remainder dropped.
    void groupPolygons(int32_t count, int32_t n, const TCoordPolygonHandler& polygonHandler) const;
    template <class Handler>
    void rangePolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) {
        if (!coordCount()) return;
        Handler handler(polygonHandler);
        makeCoordRanges(state,
                        [&](int32_t range, int32_t begin, int32_t end) { handler.handleRange(range, begin, end); });
    }
};

class TTriangleSetNode : public TAbstractComposedGeometryNode {
    X3D_NODE_CLASS(TTriangleSetNode)
public:
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("TriangleSet", false)
    using TAbstractComposedGeometryNode::TAbstractComposedGeometryNode;
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

class TQuadSetNode : public TAbstractComposedGeometryNode {
    X3D_NODE_CLASS(TQuadSetNode)
public:
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("QuadSet", false)
    using TAbstractComposedGeometryNode::TAbstractComposedGeometryNode;
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

// The composed sets whose positions are those of an index field, set_index replacing it.
class TAbstractIndexedComposedNode : public TAbstractComposedGeometryNode {
    X3D_NODE_CLASS(TAbstractIndexedComposedNode)
public:
    TAbstractIndexedComposedNode(const std::string& name, const std::string& baseUrl);
    TMFInt32Event* eventSet_index;
    TMFInt32* const fdIndex;
    TMFLong* coordIndexField() const override { return fdIndex; }
};

class TIndexedTriangleSetNode : public TAbstractIndexedComposedNode {
    X3D_NODE_CLASS(TIndexedTriangleSetNode)
public:
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("IndexedTriangleSet", false)
    using TAbstractIndexedComposedNode::TAbstractIndexedComposedNode;
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

class TIndexedQuadSetNode : public TAbstractIndexedComposedNode {
    X3D_NODE_CLASS(TIndexedQuadSetNode)
public:
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("IndexedQuadSet", false)
    using TAbstractIndexedComposedNode::TAbstractIndexedComposedNode;
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

class TIndexedTriangleStripSetNode : public TAbstractIndexedComposedNode {
    X3D_NODE_CLASS(TIndexedTriangleStripSetNode)
public:
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("IndexedTriangleStripSet", false)
    using TAbstractIndexedComposedNode::TAbstractIndexedComposedNode;
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

class TIndexedTriangleFanSetNode : public TAbstractIndexedComposedNode {
    X3D_NODE_CLASS(TIndexedTriangleFanSetNode)
public:
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("IndexedTriangleFanSet", false)
    using TAbstractIndexedComposedNode::TAbstractIndexedComposedNode;
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

class TTriangleStripSetNode : public TAbstractComposedGeometryNode {
    X3D_NODE_CLASS(TTriangleStripSetNode)
public:
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("TriangleStripSet", false)
    TTriangleStripSetNode(const std::string& name, const std::string& baseUrl);
    TMFInt32* const fdStripCount;
    bool coordRangesCounts(const TTraverseState& state, const TLongIntList*& counts, std::string& rangeKind,
                           int32_t& minCount, std::string& countName) override;
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

class TTriangleFanSetNode : public TAbstractComposedGeometryNode {
    X3D_NODE_CLASS(TTriangleFanSetNode)
public:
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("TriangleFanSet", false)
    TTriangleFanSetNode(const std::string& name, const std::string& baseUrl);
    TMFInt32* const fdFanCount;
    bool coordRangesCounts(const TTraverseState& state, const TLongIntList*& counts, std::string& rangeKind,
                           int32_t& minCount, std::string& countName) override;
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

class TIndexedFaceSetNode : public TAbstractComposedGeometryNode {
    X3D_NODE_CLASS(TIndexedFaceSetNode)
public:
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("IndexedFaceSet", true)
    X3D_NODE_NOT_VRML1
    TIndexedFaceSetNode(const std::string& name, const std::string& baseUrl);
    TX3DLazyField<TMFInt32> fdColorIndex;
    TX3DLazyField<TSFBool> fdConvex;
    TX3DLazyField<TMFInt32> fdCoordIndex;
    TX3DLazyField<TSFFloat> fdCreaseAngle;
    TX3DLazyField<TMFInt32> fdNormalIndex;
    TX3DLazyField<TMFInt32> fdTexCoordIndex;
    // After the fields, which they set.
    TX3DLazyEvent<TMFInt32Event> eventSet_colorIndex;
    TX3DLazyEvent<TMFInt32Event> eventSet_coordIndex;
    TX3DLazyEvent<TMFInt32Event> eventSet_normalIndex;
    TX3DLazyEvent<TMFInt32Event> eventSet_texCoordIndex;

    TMFLong* coordIndexField() const override { return fdCoordIndex; }
    TSFBool* convexField() const override { return fdConvex; }
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
};

// Triangles of an index cut at -1 only: a run of L entries gives L - 2 (none below 3).
int32_t indexRunTrianglesCount(const TMFLong& index);

void registerComposedGeometryNodes(TNodesManager& manager);

}  // namespace vorx
