// Extrusion: a 2D cross section swept along a 3D spine, scaled and turned at every spine point.
// It is drawn through an IndexedFaceSet proxy built from the spine frames: the frames of the X3D
// standard, or rotation-minimising frames (double reflection) for the tubes of the drawing module.
#pragma once

#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

class TExtrusionNode;

// What every Extrusion computation shares: the usable spine points and the per-point scale,
// orientation and frame.
class TExtrusionHelper {
public:
    // Warnings under "X3d" for missing scale or orientation values (high -1) and for lists
    // shorter than the spine (value 0 used everywhere).
    void setNode(TExtrusionNode* node);

    TExtrusionNode* node = nullptr;
    // The last usable spine point; -1 when nothing can be computed.
    int32_t high = -1;
    bool spineClosed = false;
    bool crossSectionClosed = false;
    int32_t closedCount = 0;
    // A closed spine whose first and last scale and orientation are exactly equal: the last ring
    // reuses the first.
    bool seamless = false;

    TVector2Single scaleAt(int32_t i) const;
    // Axis in x, y, z, angle in w.
    TVector4Single orientationAt(int32_t i) const;
    // The transformation of cross-section points (x, 0, y) at spine point i. Called for i = 0 .. high
    // in order with the same two vectors, which carry the Y and Z axes from point to point.
    TMatrix4Single spineFrame(int32_t i, TVector3Single& lastY, TVector3Single& lastZ) const;

private:
    void standardAxes(int32_t i, TVector3Single& y, TVector3Single& z, const TVector3Single& lastY,
                      const TVector3Single& lastZ) const;
    void minimizingAxes(int32_t i, TVector3Single& y, TVector3Single& z, const TVector3Single& lastY,
                        const TVector3Single& lastZ) const;
};

class TExtrusionNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TExtrusionNode)
    X3D_NODE_TYPE("Extrusion", true)
    X3D_NODE_NOT_VRML1

    TMFVec2fEvent* eventSet_crossSection;
    TMFRotationEvent* eventSet_orientation;
    TMFVec2fEvent* eventSet_scale;
    TMFVec3fEvent* eventSet_spine;
    TSFBool* const fdBeginCap;
    TSFBool* const fdCcw;
    TSFBool* const fdConvex;
    TSFFloat* const fdCreaseAngle;
    TMFVec2f* const fdCrossSection;
    TSFBool* const fdEndCap;
    TMFRotation* const fdOrientation;
    TMFVec2f* const fdScale;
    TSFBool* const fdSolid;
    TMFVec3f* const fdSpine;
    TSFNode* const fdTexCoord;

    // Rotation-minimising frames instead of the standard ones; set by the drawing module's own
    // code, never read or written with the node.
    bool minimizeFrameRotation = false;

    bool spineClosed() const;
    bool crossSectionClosed() const;
    TVector3Single crossSectionPoint(int32_t j) const;

    TSFNode* texCoordField() const override { return fdTexCoord; }
    TSFBool* solidField() const override { return fdSolid; }
    TSFBool* convexField() const override { return fdConvex; }
    bool autoGenerate3DTexCoords() const override;
    bool proxyUsesOverTriangulate() const override { return false; }
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
    TBox3D boundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                       const TTraverseState* proxyState) override;
    TBox3D localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                            const TTraverseState* proxyState) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;

private:
    TX3DNode* sharedTexCoord() const;
    TBox3D pointsBox(const TMatrix4Single* transformation);
};

void registerExtrusionNodes(TNodesManager& manager);

}  // namespace vorx
