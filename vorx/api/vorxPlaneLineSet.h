// PlaneLineSet: polylines that lie in one coordinate plane (the grid lines on the faces of the
// model box), drawn as thin filled strips instead of lines so that they keep a width in model
// units whatever the line support of the GL driver.
#pragma once

#include <cstdint>

#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

class TplaneLineSetNode : public TPointLineFields<TAbstractGeometryNode> {
    X3D_NODE_CLASS(TplaneLineSetNode)
    X3D_NODE_TYPE("PlaneLineSet", true)
    X3D_NODE_NOT_VRML1
    // Half the width of a strip, in model units.
    static constexpr double halfWidth = 0.003;

    TplaneLineSetNode(const std::string& name, const std::string& baseUrl);
    // A set in the plane where coordinate planeAxis (0 x, 1 y, 2 z) equals planeValue.
    static TplaneLineSetNode* create(uint8_t planeAxis, float planeValue);

    TMFInt32* const fdVertexCount;  // the number of points of each polyline

    uint8_t planeAxis = 2;
    float planeValue = 0;

    // A TriangleSet of the strips, every point on the plane; the caller owns it.
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;
    bool proxyUsesOverTriangulate() const override { return false; }
};

}  // namespace vorx
