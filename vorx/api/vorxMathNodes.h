// The geometry nodes that carry the main program's sampled curves and surfaces into a scene:
// "MathCurve" draws a tube around each polyline of a curve record, "MathSurf" the triangles of a
// surface record. Both map the data into the scene's model box "refBox0" so that the plot fills
// the box's cube, and both build their drawable geometry on demand as a proxy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxSceneCfg.h"
#include "vorx/base/qorBoxes3DDouble.h"
#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

class TShapeNode;
class TCoordinateNode;

class tabstractMathGeomNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS(tabstractMathGeomNode)
    using TAbstractGeometryNode::TAbstractGeometryNode;
    ~tabstractMathGeomNode() override;

    // The reference drawn; replacing it frees the previous one. Its node becomes this node.
    tvorxGeomRef* ref() const { return ref_.get(); }
    void setRef(std::unique_ptr<tvorxGeomRef> ref);
    // The model box is found under the name "refBox" followed by this number.
    int32_t boxIndex = 0;

    // The data box of the record (both corners at the origin without a record).
    virtual TBox3DDouble dataBox() const;

protected:
    // The record's data box, or the one of the scene's model box when there is one.
    TBoxTransform boxTransform() const;
    // The record's points mapped into the model box. The double-precision list is freed at once;
    // the caller clears the record's handle (a packed field, not bound to a reference).
    std::vector<TVector3Single> convertPoints(std::unique_ptr<TVector3DoubleList>& points) const;

private:
    std::unique_ptr<tvorxGeomRef> ref_;
};

class TmathSurfaceNode : public tabstractMathGeomNode {
    X3D_NODE_CLASS(TmathSurfaceNode)
    X3D_NODE_TYPE("MathSurf", true)
    X3D_NODE_NOT_VRML1
    using tabstractMathGeomNode::tabstractMathGeomNode;

    tuvSurfRef* surfRef() const { return dynamic_cast<tuvSurfRef*>(ref()); }
    // An IndexedTriangleSet of the record's triangles; the caller owns it. Triangles with an index
    // outside the points are left out with a warning.
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    bool proxyUsesOverTriangulate() const override { return false; }
    TBox3DDouble dataBox() const override;

private:
    // The converted points, kept for later proxies once the record's list is gone.
    std::vector<TVector3Single> modelPoints_;
    const tvorxGeomRef* convertedFrom_ = nullptr;
};

class TmathCurveNode : public TPointLineFields<tabstractMathGeomNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TmathCurveNode)
    X3D_NODE_TYPE("MathCurve", true)
    X3D_NODE_NOT_VRML1

    TMFInt32* const fdVertexCount;

    tdim3CurveRef* curveRef() const { return dynamic_cast<tdim3CurveRef*>(ref()); }
    // An IndexedFaceSet of one tube per polyline; the caller owns it. Polylines past the end of the
    // points are left out with a warning.
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    bool proxyUsesOverTriangulate() const override { return false; }
    TBox3DDouble dataBox() const override;
};

// The search for the node that draws the reference of a given id.
class TgetMathNodeHelper {
public:
    explicit TgetMathNodeHelper(int32_t id) : id(id) {}
    // The first math curve or surface node under root whose reference has the id; nullptr if none.
    tabstractMathGeomNode* search(TX3DNode* root) const;

    int32_t id;
};

// The shape of a plot reference (scene type 7). A surface gets its record's look; a curve leaves
// out the inside of its tube when hideCurveInside is set and takes the record's colour. The shape
// owns the reference.
TShapeNode* createMathShape(std::unique_ptr<tvorxGeomRef> ref, bool hideCurveInside);

// Makes "MathCurve", "MathSurf" and "PlaneLineSet" known to the node registry (after the geometry
// nodes), so that files holding them load back. Given twice, it registers once.
void installPlotNodes();

}  // namespace vorx
