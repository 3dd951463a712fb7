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
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractComposedGeometryNode)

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

// What every composed set answers of its own: its polygons and its triangle count.
#define X3D_COMPOSED_GEOMETRY_OVERRIDES \
    void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) override; \
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry, \
                           const TTraverseState* proxyState) override;

// A set with no fields beyond its base's.
#define X3D_COMPOSED_SET(Class, Base, TypeName) \
    class Class : public Base { \
        X3D_NODE_CLASS(Class) \
        X3D_NODE_FIELDS_ON_FIRST_USE \
        X3D_NODE_TYPE(TypeName, false) \
        using Base::Base; \
        X3D_COMPOSED_GEOMETRY_OVERRIDES \
    };

// A set whose ranges are given by a list of counts in the field CountField.
#define X3D_COUNTED_COMPOSED_SET(Class, TypeName, CountField) \
    class Class : public TAbstractComposedGeometryNode { \
        X3D_NODE_CLASS_AND_CONSTRUCTOR(Class) \
        X3D_NODE_FIELDS_ON_FIRST_USE \
        X3D_NODE_TYPE(TypeName, false) \
        TMFInt32* const CountField; \
        bool coordRangesCounts(const TTraverseState& state, const TLongIntList*& counts, std::string& rangeKind, \
                               int32_t& minCount, std::string& countName) override; \
        X3D_COMPOSED_GEOMETRY_OVERRIDES \
    };

X3D_COMPOSED_SET(TTriangleSetNode, TAbstractComposedGeometryNode, "TriangleSet")
X3D_COMPOSED_SET(TQuadSetNode, TAbstractComposedGeometryNode, "QuadSet")

// The composed sets whose positions are those of an index field, set_index replacing it.
class TAbstractIndexedComposedNode : public TAbstractComposedGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractIndexedComposedNode)
    TMFInt32Event* eventSet_index;
    TMFInt32* const fdIndex;
    TMFLong* coordIndexField() const override { return fdIndex; }
};

X3D_COMPOSED_SET(TIndexedTriangleSetNode, TAbstractIndexedComposedNode, "IndexedTriangleSet")
X3D_COMPOSED_SET(TIndexedQuadSetNode, TAbstractIndexedComposedNode, "IndexedQuadSet")
X3D_COMPOSED_SET(TIndexedTriangleStripSetNode, TAbstractIndexedComposedNode, "IndexedTriangleStripSet")
X3D_COMPOSED_SET(TIndexedTriangleFanSetNode, TAbstractIndexedComposedNode, "IndexedTriangleFanSet")
X3D_COUNTED_COMPOSED_SET(TTriangleStripSetNode, "TriangleStripSet", fdStripCount)
X3D_COUNTED_COMPOSED_SET(TTriangleFanSetNode, "TriangleFanSet", fdFanCount)

class TIndexedFaceSetNode : public TAbstractComposedGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TIndexedFaceSetNode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("IndexedFaceSet", true)
    X3D_NODE_NOT_VRML1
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
    X3D_COMPOSED_GEOMETRY_OVERRIDES
};

// Triangles of an index cut at -1 only: a run of L entries gives L - 2 (none below 3).
int32_t indexRunTrianglesCount(const TMFLong& index);

#undef X3D_COUNTED_COMPOSED_SET
#undef X3D_COMPOSED_SET
#undef X3D_COMPOSED_GEOMETRY_OVERRIDES

void registerComposedGeometryNodes(TNodesManager& manager);

}  // namespace vorx
