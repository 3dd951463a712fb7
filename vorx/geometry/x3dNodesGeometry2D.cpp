#include "vorx/geometry/x3dNodesGeometry2D.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/geometry/x3dNodesPrimitives.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

namespace {

constexpr float defaultEndAngle = std::numbers::pi_v<float> / 2;

TSFFloat* angleField(TX3DNode* node, const char* name, float defaultValue) {
    auto* field = new TSFFloat(node, false, name, defaultValue);
    field->angle = true;
    return field;
}

TAbstractGeometryNode* rectangleProxy(const TX3DNode& node, const TVector2Single& size, bool solid) {
    std::unique_ptr<TQuadSetNode> quads(new TQuadSetNode(node.name, node.baseUrl));
    auto* coord = new TCoordinateNode("", node.baseUrl);
    quads->fdCoord->setValue(coord);
    const float x = size[0] / 2, y = size[1] / 2;
    coord->fdPoint->setItems({vector3(-x, -y, 0), vector3(x, -y, 0), vector3(x, y, 0), vector3(-x, y, 0)});
    auto* texCoord = new TTextureCoordinateNode("", node.baseUrl);
    quads->fdTexCoord->setValue(texCoord);
    texCoord->fdPoint->setItems({vector2(0, 0), vector2(1, 0), vector2(1, 1), vector2(0, 1)});
    quads->fdSolid->setValue(solid);
    return quads.release();
}

}  // namespace

TArc2DNode::TArc2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractUndrawn2DNode(name, baseUrl),
      fdEndAngle(addFieldWith(angleField(this, "endAngle", defaultEndAngle), {xcGeometry})),
      fdRadius(addFieldWith(new TSFFloat(this, false, "radius", 1), {xcGeometry})),
      fdStartAngle(addFieldWith(angleField(this, "startAngle", 0), {xcGeometry})) {}

TArcClose2DNode::TArcClose2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractUndrawn2DNode(name, baseUrl),
      fdClosureType(addFieldWith(new TSFString(this, false, "closureType", "PIE"), {xcGeometry})),
      fdEndAngle(addFieldWith(angleField(this, "endAngle", defaultEndAngle), {xcGeometry})),
      fdRadius(addFieldWith(new TSFFloat(this, false, "radius", 1), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", false), {xcGeometry})),
      fdStartAngle(addFieldWith(angleField(this, "startAngle", 0), {xcGeometry})) {}

TCircle2DNode::TCircle2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode(name, baseUrl),
      fdRadius(addFieldWith(new TSFFloat(this, false, "radius", 1), {xcGeometry})),
      fdSlices(addFieldWith(new TSFInt32(this, true, "slices", -1), {xcGeometry})) {}

int32_t TCircle2DNode::calculateSlices() const {
    return fdSlices->value() >= minCircleSlices ? std::min(fdSlices->value(), maxCircleSlices) : defaultSlices;
}

TAbstractGeometryNode* TCircle2DNode::createProxy(TTraverseState*&, bool) {
    std::unique_ptr<TLineSetNode> lines(new TLineSetNode(name, baseUrl));
    auto* coord = new TCoordinateNode("", baseUrl);
    lines->fdCoord->setValue(coord);
    const int32_t slices = calculateSlices();
    const float radius = fdRadius->value();
    std::vector<TVector3Single> points(size_t(slices) + 1);
    for (int32_t i = 0; i < slices; ++i) {
        const long double angle = (long double)i / slices * 2 * std::numbers::pi_v<long double>;
        points[i] = vector3(float(radius * std::sin(angle)), float(radius * std::cos(angle)), 0);
    }
    points[slices] = points[0];
    coord->fdPoint->setItems(std::span<const TVector3Single>(points));
    lines->fdVertexCount->setItems({slices + 1});
    return lines.release();
}

bool TCircleNode::classUrnMatching(std::string_view urn) {
    return urnMatchingNodeType(urn, "Circle", false) || urn == "urn:inet:trevix.org:node:Circle";
}

TDisk2DNode::TDisk2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractUndrawn2DNode(name, baseUrl),
      fdInnerRadius(addFieldWith(new TSFFloat(this, false, "innerRadius", 0), {xcGeometry})),
      fdOuterRadius(addFieldWith(new TSFFloat(this, false, "outerRadius", 1), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", false), {xcGeometry})) {}

TPolyline2DNode::TPolyline2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractUndrawn2DNode(name, baseUrl),
      fdLineSegments(addFieldWith(new TMFVec2f(this, false, "lineSegments", {}), {xcGeometry})) {
    fdLineSegments->addAlternativeName("point", 2);
}

TPolypoint2DNode::TPolypoint2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractUndrawn2DNode(name, baseUrl),
      fdPoint(addFieldWith(new TMFVec2f(this, true, "point", {}), {xcGeometry})) {}

TRectangle2DNode::TRectangle2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode(name, baseUrl),
      fdSize(addFieldWith(new TSFVec2f(this, false, "size", vector2(2, 2)), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", false), {xcGeometry})) {}

TAbstractGeometryNode* TRectangle2DNode::createProxy(TTraverseState*&, bool) {
    return rectangleProxy(*this, fdSize->value(), fdSolid->value());
}

TPlaneNode::TPlaneNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode(name, baseUrl),
      fdSize(addFieldWith(new TSFVec2f(this, false, "size", vector2(2, 2)), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})) {}

TAbstractGeometryNode* TPlaneNode::createProxy(TTraverseState*&, bool) {
    return rectangleProxy(*this, fdSize->value(), fdSolid->value());
}

TTriangleSet2DNode::TTriangleSet2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractUndrawn2DNode(name, baseUrl),
      fdVertices(addFieldWith(new TMFVec2f(this, true, "vertices", {}), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", false), {xcGeometry})) {}

void registerGeometry2DNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TArc2DNode>(), nodeClassOf<TArcClose2DNode>(), nodeClassOf<TCircle2DNode>(),
                             nodeClassOf<TCircleNode>(), nodeClassOf<TDisk2DNode>(), nodeClassOf<TPolyline2DNode>(),
                             nodeClassOf<TPolypoint2DNode>(), nodeClassOf<TRectangle2DNode>(),
                             nodeClassOf<TPlaneNode>(), nodeClassOf<TTriangleSet2DNode>()});
}

}  // namespace vorx
