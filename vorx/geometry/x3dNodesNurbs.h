// NURBS curves and patch surfaces. A curve is drawn as a line set and a surface as an indexed
// quad set, both tessellated with the evaluation in qorNurbs.h; trimming contours are kept but
// not applied.
#pragma once

#include "vorx/x3d/x3dNodesCore.h"
#include "vorx/x3d/x3dNodesGeometry.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

class TNodesManager;
class TCoordinateNode;

// The fields of one direction of a control net, named after the direction d: dDimension (the
// count of control points along it), dKnot and dOrder. They are made and added to the node in
// that order, each with the given changes.
template <class TKnots>
struct TNurbsDirectionFields {
    TNurbsDirectionFields(TX3DNode* node, char direction, int32_t defaultOrder, const TX3DChanges& changes = {})
        : dimension(added(node, new TSFInt32(node, false, direction + std::string("Dimension"), 0), changes)),
          knot(added(node, new TKnots(node, false, direction + std::string("Knot")), changes)),
          order(added(node, new TSFInt32(node, false, direction + std::string("Order"), defaultOrder), changes)) {}
    TSFInt32* const dimension;
    TKnots* const knot;
    TSFInt32* const order;

private:
    template <class F>
    static F* added(TX3DNode* node, F* field, const TX3DChanges& changes) {
        field->setChangeAlways(changes);
        node->addField(field);
        return field;
    }
};

// The base of the parametric geometries.
class TAbstractParametricGeometryNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS(TAbstractParametricGeometryNode)
    using TAbstractGeometryNode::TAbstractGeometryNode;
};

// What curves and surfaces share: the control points held by a Coordinate node and the box of
// the control net divided by the weights.
class TAbstractNurbsControlNetNode : public TAbstractParametricGeometryNode {
    X3D_NODE_CLASS(TAbstractNurbsControlNetNode)
    using TAbstractParametricGeometryNode::TAbstractParametricGeometryNode;
    TBox3D localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                            const TTraverseState* proxyState) override;
    TBox3D boundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                       const TTraverseState* proxyState) override;
    bool internalCoord(const TTraverseState& state, TMFVec3f*& coord) override;
    bool proxyUsesOverTriangulate() const override { return false; }

protected:
    virtual TSFNode* controlPointField() const = 0;
    virtual TMFDouble* weightField() const = 0;
    // The Coordinate node in controlPoint; nullptr for none or another coordinate class.
    TCoordinateNode* controlCoordinate() const;
};

class TNurbsCurveNode : public TAbstractNurbsControlNetNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsCurveNode)
    X3D_NODE_TYPE("NurbsCurve", false)
    static bool classForVrmlVersion(const TX3DVersion& version) { return version.major >= 3; }
    TSFNode* const fdControlPoint;
    TSFInt32* const fdTessellation;
    TMFDouble* const fdWeight;
    TSFBool* const fdClosed;
    TMFDouble* const fdKnot;
    TSFInt32* const fdOrder;

    int32_t trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) override {
        return 0;
    }
    // A line set through the tessellated curve.
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;

protected:
    TSFNode* controlPointField() const override { return fdControlPoint; }
    TMFDouble* weightField() const override { return fdWeight; }
};

class TAbstractNurbsSurfaceGeometryNode : public TAbstractNurbsControlNetNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractNurbsSurfaceGeometryNode)
    TSFNode* const fdControlPoint;
    TSFNode* const fdTexCoord;
    TSFInt32* const fdUTessellation;
    TSFInt32* const fdVTessellation;
    TMFDouble* const fdWeight;
    TSFBool* const fdSolid;
    TSFBool* const fdUClosed;
    TNurbsDirectionFields<TMFDouble> uFields;
    TSFBool* const fdVClosed;
    TNurbsDirectionFields<TMFDouble> vFields;

    TSFBool* solidField() const override { return fdSolid; }
    TSFNode* texCoordField() const override { return fdTexCoord; }
    // Two per tessellation quad.
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
    // An indexed quad set over the tessellated surface.
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;

protected:
    TSFNode* controlPointField() const override { return fdControlPoint; }
    TMFDouble* weightField() const override { return fdWeight; }
};

class TNurbsPatchSurfaceNode : public TAbstractNurbsSurfaceGeometryNode {
    X3D_NODE_CLASS(TNurbsPatchSurfaceNode)
    X3D_NODE_TYPE("NurbsPatchSurface", false)
    using TAbstractNurbsSurfaceGeometryNode::TAbstractNurbsSurfaceGeometryNode;
};

// Drawn as the untrimmed patch.
class TNurbsTrimmedSurfaceNode : public TAbstractNurbsSurfaceGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsTrimmedSurfaceNode)
    X3D_NODE_TYPE("NurbsTrimmedSurface", false)
    TMFNodeEvent* const eventAddTrimmingContour;
    TMFNodeEvent* const eventRemoveTrimmingContour;
    TMFNode* const fdTrimmingContour;

    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

// What the curve interpolators share: a fraction received on set_fraction becomes the point of
// the curve through the Coordinate in controlPoint at that parameter. Nothing is computed while
// nobody receives the output.
class TAbstractNurbsCurveInterpolatorNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractNurbsCurveInterpolatorNode)
    TSFFloatEvent* const eventSet_fraction;
    TSFNode* const fdControlPoint;
    TMFDouble* const fdKnot;
    TSFInt32* const fdOrder;
    TMFDouble* const fdWeight;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;

protected:
    virtual bool sendNeeded() const = 0;
    virtual void sendCurvePoint(const TVector3Single& point, const TVector3Single& tangent, const TX3DTime& time) = 0;

private:
    void fractionReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

// A curve interpolator sending its value_changed as ValueEvent; Extra adds declarations.
#define X3D_NURBS_CURVE_INTERPOLATOR(Class, TypeName, ValueEvent, Extra) \
    class Class : public TAbstractNurbsCurveInterpolatorNode { \
        X3D_NODE_CLASS_AND_CONSTRUCTOR(Class) \
        X3D_NODE_TYPE(TypeName, false) \
        Extra \
        ValueEvent* const eventValue_changed; \
\
    protected: \
        bool sendNeeded() const override; \
        void sendCurvePoint(const TVector3Single& point, const TVector3Single& tangent, const TX3DTime& time) override; \
    };

X3D_NURBS_CURVE_INTERPOLATOR(TNurbsPositionInterpolatorNode, "NurbsPositionInterpolator", TSFVec3fEvent,
                             static bool classForVrmlVersion(const TX3DVersion& version) { return version.major >= 3; })
// Sends the rotation that turns the default direction onto the curve's tangent.
X3D_NURBS_CURVE_INTERPOLATOR(TNurbsOrientationInterpolatorNode, "NurbsOrientationInterpolator", TSFRotationEvent, )
#undef X3D_NURBS_CURVE_INTERPOLATOR

// A fraction (u, v) becomes the surface point and its unit normal.
class TNurbsSurfaceInterpolatorNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsSurfaceInterpolatorNode)
    X3D_NODE_TYPE("NurbsSurfaceInterpolator", false)
    TSFVec2fEvent* const eventSet_fraction;
    TSFNode* const fdControlPoint;
    TMFDouble* const fdWeight;
    TSFVec3fEvent* const eventPosition_changed;
    TSFVec3fEvent* const eventNormal_changed;
    TNurbsDirectionFields<TMFDouble> uFields;
    TNurbsDirectionFields<TMFDouble> vFields;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;

private:
    void fractionReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

// ---- declarations: read, kept and written, never drawn ------------------------------------------

// A 2D curve in the parameter space of a surface, for trimming.
class TAbstractNurbsControlCurveNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractNurbsControlCurveNode)
    TMFVec2d* const fdControlPoint;
};

class TContourPolyline2DNode : public TAbstractNurbsControlCurveNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TContourPolyline2DNode)
    X3D_NODE_TYPE("ContourPolyline2D", false)
};

class TNurbsCurve2DNode : public TAbstractNurbsControlCurveNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsCurve2DNode)
    X3D_NODE_TYPE("NurbsCurve2D", true)
    TSFInt32* const fdTessellation;
    TMFDouble* const fdWeight;
    TSFBool* const fdClosed;
    TMFDouble* const fdKnot;
    TSFInt32* const fdOrder;
};

class TContour2DNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TContour2DNode)
    X3D_NODE_TYPE("Contour2D", false)
    static bool classForVrmlVersion(const TX3DVersion& version) { return version.major >= 3; }
    TMFNodeEvent* const eventAddChildren;
    TMFNodeEvent* const eventRemoveChildren;
    TMFNode* const fdChildren;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

// The surfaces made by sweeping or swinging a curve: no geometry of their own.
class TAbstractUndrawnNurbsSurfaceNode : public TUndrawnGeometry<TAbstractParametricGeometryNode> {
    X3D_NODE_CLASS(TAbstractUndrawnNurbsSurfaceNode)
    TAbstractUndrawnNurbsSurfaceNode(const std::string& name, const std::string& baseUrl, const char* firstCurve,
                                     bool firstCurveIsControlCurve);
    TSFNode* const fdFirstCurve;  // crossSectionCurve or profileCurve
    TSFNode* const fdTrajectoryCurve;
    TSFBool* const fdCcw;
    TSFBool* const fdSolid;

    TSFBool* solidField() const override { return fdSolid; }
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

// A surface of a first curve (FirstCurve, a 2D control curve when IsControlCurve, read through
// Accessor) swept along or swung around the trajectory curve.
#define X3D_NURBS_CURVE_SURFACE(Class, TypeName, FirstCurve, IsControlCurve, Accessor) \
    class Class : public TAbstractUndrawnNurbsSurfaceNode { \
        X3D_NODE_CLASS(Class) \
        X3D_NODE_TYPE(TypeName, false) \
        Class(const std::string& name, const std::string& baseUrl) \
            : TAbstractUndrawnNurbsSurfaceNode(name, baseUrl, FirstCurve, IsControlCurve) {} \
        TSFNode* Accessor() const { return fdFirstCurve; } \
    };

X3D_NURBS_CURVE_SURFACE(TNurbsSweptSurfaceNode, "NurbsSweptSurface", "crossSectionCurve", false, crossSectionCurveField)
X3D_NURBS_CURVE_SURFACE(TNurbsSwungSurfaceNode, "NurbsSwungSurface", "profileCurve", true, profileCurveField)
#undef X3D_NURBS_CURVE_SURFACE

// Coordinates in double precision; the NURBS nodes draw only from Coordinate.
class TCoordinateDoubleNode : public TAbstractCoordinateNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCoordinateDoubleNode)
    X3D_NODE_TYPE("CoordinateDouble", false)
    TMFVec3d* const fdPoint;
    int32_t coordCount() const override { return fdPoint->count(); }
};

class TNurbsTextureCoordinateNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsTextureCoordinateNode)
    X3D_NODE_TYPE("NurbsTextureCoordinate", false)
    TMFVec2f* const fdControlPoint;
    TMFFloat* const fdWeight;
    TNurbsDirectionFields<TMFDouble> uFields;
    TNurbsDirectionFields<TMFDouble> vFields;
};

class TNurbsSetNode : public TAbstractChildNode, public TX3DBoundedObjectOf<TNurbsSetNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsSetNode)
    X3D_NODE_TYPE("NurbsSet", false)
    TMFNodeEvent* const eventAddGeometry;
    TMFNodeEvent* const eventRemoveGeometry;
    TMFNode* const fdGeometry;
    TSFFloat* const fdTessellationScale;
    TSFVec3f* const fdBboxCenter;
    TSFVec3f* const fdBboxSize;
};

// ---- the VRML 97 NURBS extension -----------------------------------------------------------------

// Node types that only files of VRML 97 name.
#define X3D_NODE_TYPE_VRML97(TypeName) \
    X3D_NODE_TYPE_NAME(TypeName) \
    static bool classUrnMatching(std::string_view urn) { \
        return urn.size() == urnVrml97Node.size() + std::string_view(TypeName).size() && \
            urn.starts_with(urnVrml97Node) && urn.ends_with(TypeName); \
    }
#define X3D_NODE_VRML97_ONLY \
    static bool classForVrmlVersion(const TX3DVersion& version) { return version.major == 2; }

// A curve with its control points, weights and knots in its own fields, drawn as a line set.
class TNurbsCurveNode_2 : public TAbstractGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsCurveNode_2)
    X3D_NODE_TYPE_VRML97("NurbsCurve")
    X3D_NODE_VRML97_ONLY
    TMFVec3f* const fdControlPoint;
    TMFFloat* const fdWeight;
    TSFInt32* const fdTessellation;
    TMFFloat* const fdKnot;
    TSFInt32* const fdOrder;

    TBox3D localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                            const TTraverseState* proxyState) override;
    TBox3D boundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                       const TTraverseState* proxyState) override;
    int32_t trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) override {
        return 0;
    }
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    bool proxyUsesOverTriangulate() const override { return false; }
};

class TNurbsTextureSurfaceNode;

// A surface closed in a direction exactly where its control net closes, drawn as a quad set.
class TNurbsSurfaceNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsSurfaceNode)
    X3D_NODE_TYPE_VRML97("NurbsSurface")
    TMFVec3f* const fdControlPoint;
    TSFNode* const fdTexCoord;
    TSFInt32* const fdUTessellation;
    TSFInt32* const fdVTessellation;
    TMFFloat* const fdWeight;
    TSFBool* const fdCcw;
    TSFBool* const fdSolid;
    TNurbsDirectionFields<TMFFloat> uFields;
    TNurbsDirectionFields<TMFFloat> vFields;

    TSFBool* solidField() const override { return fdSolid; }
    TSFNode* texCoordField() const override { return fdTexCoord; }
    TBox3D localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                            const TTraverseState* proxyState) override;
    TBox3D boundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                       const TTraverseState* proxyState) override;
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry,
                           const TTraverseState* proxyState) override;
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    bool proxyUsesOverTriangulate() const override { return false; }
};

class TNurbsTextureSurfaceNode : public TX3DNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsTextureSurfaceNode)
    X3D_NODE_TYPE_VRML97("NurbsTextureSurface")
    TMFVec2f* const fdControlPoint;
    TMFFloat* const fdWeight;
    TNurbsDirectionFields<TMFFloat> uFields;
    TNurbsDirectionFields<TMFFloat> vFields;
};

// Geometry that is only kept, without a proxy.
class TAbstractUndrawnGeometryNode_2 : public TUndrawnGeometry<TAbstractGeometryNode> {
    X3D_NODE_CLASS(TAbstractUndrawnGeometryNode_2)
    using TUndrawnGeometry::TUndrawnGeometry;
};

class TContour2DNode_2;

class TTrimmedSurfaceNode : public TAbstractUndrawnGeometryNode_2 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTrimmedSurfaceNode)
    X3D_NODE_TYPE_VRML97("TrimmedSurface")
    TMFNodeEvent* const eventAddTrimmingContour;
    TMFNodeEvent* const eventRemoveTrimmingContour;
    TMFNode* const fdTrimmingContour;
    TSFNode* const fdSurface;
};

class TContour2DNode_2 : public TAbstractUndrawnGeometryNode_2 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TContour2DNode_2)
    X3D_NODE_TYPE_VRML97("Contour2D")
    X3D_NODE_VRML97_ONLY
    TMFNodeEvent* const eventAddChildren;
    TMFNodeEvent* const eventRemoveChildren;
    TMFNode* const fdChildren;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
};

// A plain group.
class TNurbsGroupNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsGroupNode)
    X3D_NODE_TYPE_VRML97("NurbsGroup")
    TSFFloat* const fdTessellationScale;
};

// A fraction received becomes the point of the curve through keyValue; dimension is not read.
class TNurbsPositionInterpolatorNode_2 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNurbsPositionInterpolatorNode_2)
    X3D_NODE_TYPE_VRML97("NurbsPositionInterpolator")
    X3D_NODE_VRML97_ONLY
    TSFFloatEvent* const eventSet_fraction;
    TSFInt32* const fdDimension;
    TMFVec3f* const fdKeyValue;
    TMFFloat* const fdKeyWeight;
    TMFFloat* const fdKnot;
    TSFInt32* const fdOrder;
    TSFVec3fEvent* const eventValue_changed;

private:
    void fractionReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

// Kept with its fields; nothing is deformed.
class TCoordinateDeformerNode : public TAbstractGroupingBaseNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCoordinateDeformerNode)
    X3D_NODE_TYPE_VRML97("CoordinateDeformer")
    TMFNodeEvent* const eventAddChildren;
    TMFNodeEvent* const eventRemoveChildren;
    TMFNode* const fdChildren;
    TMFVec3f* const fdControlPoint;
    TMFNode* const fdInputCoord;
    TMFNode* const fdInputTransform;
    TMFNode* const fdOutputCoord;
    TMFFloat* const fdWeight;
    TSFVec3f* const fdBboxCenter;
    TSFVec3f* const fdBboxSize;
    TNurbsDirectionFields<TMFFloat> uFields;
    TNurbsDirectionFields<TMFFloat> vFields;
    TNurbsDirectionFields<TMFFloat> wFields;
};

void registerNurbsNodes(TNodesManager& manager);
// The VRML 97 NURBS extension, a group of its own.
void registerVrml97NurbsNodes(TNodesManager& manager);

}  // namespace vorx
