// ElevationGrid: a height field over a regular grid along x and z, drawn through an
// IndexedFaceSet proxy whose cells are cut along their shorter diagonal. GeoElevationGrid is read,
// kept and written, but gives no geometry.
#pragma once

#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

class TElevationGridNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TElevationGridNode)
    X3D_NODE_TYPE("ElevationGrid", true)

    TMFFloatEvent* eventSet_height;
    TMFNode* const fdAttrib;
    TSFNode* const fdColor;
    TSFNode* const fdFogCoord;
    TSFNode* const fdNormal;
    TSFNode* const fdTexCoord;
    TSFBool* const fdCcw;
    TSFBool* const fdColorPerVertex;
    TSFFloat* const fdCreaseAngle;
    TMFFloat* const fdHeight;
    TSFBool* const fdNormalPerVertex;
    TSFBool* const fdSolid;
    TSFInt32* const fdXDimension;
    TSFFloat* const fdXSpacing;
    TSFInt32* const fdZDimension;
    TSFFloat* const fdZSpacing;

    // At least 2 × 2 points, positive spacings and a height for every point.
    bool isUsable() const;

    TSFNode* colorField() const override { return fdColor; }
    TMFNode* attribField() const override { return fdAttrib; }
    TSFBool* solidField() const override { return fdSolid; }
    TMFFloat* fogCoord() const override;
    bool proxyUsesOverTriangulate() const override { return false; }
    TBox3D localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                            const TTraverseState* proxyState) override;
    int32_t verticesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                          const TTraverseState* proxyState) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
};

// Kept without geometry, whatever its fields hold.
class TGeoElevationGridNode : public TUndrawnGeometry<TAbstractGeometryNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoElevationGridNode)
    X3D_NODE_TYPE("GeoElevationGrid", false)

    TMFDoubleEvent* eventSet_height;
    TSFNode* const fdColor;
    TSFNode* const fdNormal;
    TSFNode* const fdTexCoord;
    TSFFloat* const fdYScale;
    TSFBool* const fdCcw;
    TSFBool* const fdColorPerVertex;
    TSFDouble* const fdCreaseAngle;
    TSFVec3d* const fdGeoGridOrigin;
    TSFNode* const fdGeoOrigin;
    TMFString* const fdGeoSystem;
    TMFDouble* const fdHeight;
    TSFBool* const fdNormalPerVertex;
    TSFBool* const fdSolid;
    TSFInt32* const fdXDimension;
    TSFDouble* const fdXSpacing;
    TSFInt32* const fdZDimension;
    TSFDouble* const fdZSpacing;
};

void registerElevationGridNodes(TNodesManager& manager);

}  // namespace vorx
