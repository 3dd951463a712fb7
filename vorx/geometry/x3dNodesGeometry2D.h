// The 2D geometry family. Circle2D (and its twin Circle) is drawn as a closed line set,
// Rectangle2D and Plane as one textured quad; the other six classes only read, keep and write
// their fields and produce no geometry.
#pragma once

#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

class TNodesManager;

inline constexpr int32_t minCircleSlices = 3;
// The most slices a circle gets, whatever it asks.
inline constexpr int32_t maxCircleSlices = 1 << 20;

// The base of the classes that are declared but not drawn: an empty box and no vertices or
// triangles, whatever their fields hold.
class TAbstractUndrawn2DNode : public TUndrawnGeometry<TAbstractGeometryNode> {
    X3D_NODE_CLASS(TAbstractUndrawn2DNode)
    using TUndrawnGeometry::TUndrawnGeometry;
};

class TArc2DNode : public TAbstractUndrawn2DNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TArc2DNode)
    X3D_NODE_TYPE("Arc2D", false)
    TSFFloat* const fdEndAngle;
    TSFFloat* const fdRadius;
    TSFFloat* const fdStartAngle;
};

class TArcClose2DNode : public TAbstractUndrawn2DNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TArcClose2DNode)
    X3D_NODE_TYPE("ArcClose2D", false)
    TSFString* const fdClosureType;
    TSFFloat* const fdEndAngle;
    TSFFloat* const fdRadius;
    TSFBool* const fdSolid;
    TSFFloat* const fdStartAngle;
};

class TCircle2DNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCircle2DNode)
    X3D_NODE_TYPE("Circle2D", false)
    TSFFloat* const fdRadius;
    TSFInt32* const fdSlices;

    // slices when it is at least 3, otherwise 30.
    int32_t calculateSlices() const;
    // A line set of slices + 1 points, from (0, radius, 0) clockwise seen from +Z and closed.
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    bool proxyUsesOverTriangulate() const override { return false; }
};

// Circle2D under another name.
class TCircleNode : public TCircle2DNode {
    X3D_NODE_CLASS(TCircleNode)
    X3D_NODE_TYPE_NAME("Circle")
    static bool classUrnMatching(std::string_view urn);
    using TCircle2DNode::TCircle2DNode;
};

class TDisk2DNode : public TAbstractUndrawn2DNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TDisk2DNode)
    X3D_NODE_TYPE("Disk2D", false)
    TSFFloat* const fdInnerRadius;
    TSFFloat* const fdOuterRadius;
    TSFBool* const fdSolid;
};

class TPolyline2DNode : public TAbstractUndrawn2DNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPolyline2DNode)
    X3D_NODE_TYPE("Polyline2D", true)
    TMFVec2f* const fdLineSegments;  // "point" in VRML 97 files
};

class TPolypoint2DNode : public TAbstractUndrawn2DNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPolypoint2DNode)
    X3D_NODE_TYPE("Polypoint2D", false)
    TMFVec2f* const fdPoint;
};

// A quad of size centred on the origin in the z = 0 plane; its proxy copies solid.
class TRectangle2DNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TRectangle2DNode)
    X3D_NODE_TYPE("Rectangle2D", false)
    TSFVec2f* const fdSize;
    TSFBool* const fdSolid;

    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    bool proxyUsesOverTriangulate() const override { return false; }
};

// Rectangle2D that is solid by default; matched by no URN.
class TPlaneNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPlaneNode)
    X3D_NODE_TYPE_NAME("Plane")
    static bool classUrnMatching(std::string_view) { return false; }
    TSFVec2f* const fdSize;
    TSFBool* const fdSolid;

    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    bool proxyUsesOverTriangulate() const override { return false; }
};

class TTriangleSet2DNode : public TAbstractUndrawn2DNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTriangleSet2DNode)
    X3D_NODE_TYPE("TriangleSet2D", false)
    TMFVec2f* const fdVertices;
    TSFBool* const fdSolid;
};

void registerGeometry2DNodes(TNodesManager& manager);

}  // namespace vorx
