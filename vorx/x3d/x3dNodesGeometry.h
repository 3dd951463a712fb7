// The base of every geometry node: what the scene, the shape and the renderer ask of a geometry
// whatever its kind (its coordinates and how they split into ranges, its boxes in world and local
// space, its counts, its colour and texture-coordinate nodes, its solid and convex flags). A
// geometry that is not built from coordinates answers through a proxy geometry that the caller
// builds with createProxy and hands in.
#pragma once

#include <functional>

#include "vorx/base/qorBoxes.h"
#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

class TMFColor;
class TPixelTextureNode;
class TMFColorRGBA;

// A geometry that is not built from coordinates was asked for them.
class ENotCoordinateBasedNode : public EX3DError {
public:
    using EX3DError::EX3DError;
};

// Called with the range number and the first and the past-the-end coordinate index of each range.
using TIndexedPolygonHandler = std::function<void(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex)>;
// Called with the coordinate indices of each polygon.
using TCoordPolygonHandler = std::function<void(const int32_t* indices, int32_t count)>;

class TAbstractGeometryNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractGeometryNode)

    // ---- virtual operations, in slot order
    TNodeTransformationChange transformationChange() const override { return ntcGeometry; }
    // For geometries without an index: the coordinate counts of the ranges, the kind of range (for
    // messages), the least count a range needs, and the name of a count (for messages).
    virtual bool coordRangesCounts(const TTraverseState& state, const TLongIntList*& counts, std::string& rangeKind,
                                   int32_t& minCount, std::string& countName);
    // In world space.
    virtual TBox3D boundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                               const TTraverseState* proxyState);
    // In the geometry's own space.
    virtual TBox3D localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                                    const TTraverseState* proxyState);
    virtual int32_t verticesCount(const TTraverseState& state, bool overTriangulate,
                                  TAbstractGeometryNode* proxyGeometry, const TTraverseState* proxyState);
    virtual int32_t trianglesCount(const TTraverseState& state, bool overTriangulate,
                                   TAbstractGeometryNode* proxyGeometry, const TTraverseState* proxyState);
    // True for a coordinate-based geometry, with its coordinate field (nullptr without coordinates).
    virtual bool internalCoord(const TTraverseState& state, TMFVec3f*& coord);
    virtual TMFLong* coordIndexField() const { return nullptr; }
    virtual void coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler);
    // True when the class has a texture-coordinate field, with the node it holds when that fits.
    virtual bool internalTexCoord(const TTraverseState& state, TX3DNode*& texCoord);
    virtual TSFNode* texCoordField() const { return nullptr; }
    // A new coordinate-based geometry that stands in for this one (the caller owns it); nullptr
    // for none. A proxy that needs a state of its own replaces state with a new one, which the
    // caller then owns and frees with the proxy.
    virtual TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate);
    virtual bool proxyUsesOverTriangulate() const { return true; }
    virtual TMFFloat* fogCoord() const { return nullptr; }
    virtual TMFNode* attribField() const { return nullptr; }
    virtual TSFNode* colorField() const { return nullptr; }
    virtual TSFBool* solidField() const { return nullptr; }
    virtual TSFBool* convexField() const { return nullptr; }
    virtual bool autoGenerate3DTexCoords() const { return false; }
    virtual bool hasFaces() const { return true; }
    // Whether lighting applies to the geometry under the state.
    virtual bool isLit(const TTraverseState&) { return true; }
    virtual TObject* fontTextureData() const { return nullptr; }
    // The texture holding the glyphs of a text geometry, which the renderer puts on the first
    // texture unit; nullptr for other geometry.
    virtual TPixelTextureNode* fontTextureNode() { return nullptr; }

    // ---- built on the above
    // ENotCoordinateBasedNode "Node %s is not coord-based" for a geometry without coordinates.
    TMFVec3f* coordinates(const TTraverseState& state);
    void makeCoordRanges(const TTraverseState& state, const TIndexedPolygonHandler& rangeHandler);
    bool solid() const;
    void setSolid(bool value);
    bool convex() const;
    // The colours of the geometry's Color or ColorRGBA node; nullptr for none or the other kind.
    TMFColor* color() const;
    TMFColorRGBA* colorRGBA() const;
    // The axes along which default texture coordinates run for a box of that size: S along the
    // largest size, T along the larger of the others. Computed once and kept.
    void textureCoordinateAxes(const TVector3Single& boxSize, int32_t& sAxis, int32_t& tAxis);

private:
    bool textureAxesComputed_ = false;
    int32_t textureSAxis_ = 0;
    int32_t textureTAxis_ = 0;
    bool defaultSolid_ = true;
    bool defaultConvex_ = true;
};

// Geometry that is only kept: the empty box, no vertices, no triangles.
template <class Base>
class TUndrawnGeometry : public Base {
public:
    using Base::Base;
    TBox3D localBoundingBox(const TTraverseState&, TAbstractGeometryNode*, const TTraverseState*) override {
        return emptyBox3D;
    }
    TBox3D boundingBox(const TTraverseState&, TAbstractGeometryNode*, const TTraverseState*) override {
        return emptyBox3D;
    }
    int32_t verticesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) override {
        return 0;
    }
    int32_t trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) override {
        return 0;
    }
};

}  // namespace vorx
