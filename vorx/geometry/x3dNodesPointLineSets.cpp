#include "vorx/geometry/x3dNodesPointLineSets.h"

#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

TAbstractPointOrLineSetNode::TAbstractPointOrLineSetNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode(name, baseUrl),
      fdAttrib(
          addFieldWith(new TMFNode(this, true, "attrib", {nodeClassOf<TAbstractVertexAttributeNode>()}), {xcGeometry})),
      fdColor(addFieldWith(new TSFNode(this, true, "color", {nodeClassOf<TAbstractColorNode>()}), {xcGeometry})),
      fdCoord(addFieldWith(new TSFNode(this, true, "coord", {nodeClassOf<TAbstractCoordinateNode>()}), {xcGeometry})),
      fdFogCoord(addFieldWith(new TSFNode(this, true, "fogCoord", {nodeClassOf<TFogCoordinateNode>()}), {xcGeometry})) {
}

bool TAbstractPointOrLineSetNode::internalCoord(const TTraverseState&, TMFVec3f*& coord) {
    auto* node = dynamic_cast<TCoordinateNode*>(fdCoord->value());
    coord = node ? node->fdPoint.get() : nullptr;
    return true;
}

TMFFloat* TAbstractPointOrLineSetNode::fogCoord() const {
    return fogCoordDepths(fdFogCoord);
}

void* TAbstractPointOrLineSetNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return enumerateGeometryNodes(this, handler, fdAttrib, {fdColor, fdCoord, fdFogCoord});
}

TLineSetNode::TLineSetNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPointOrLineSetNode(name, baseUrl),
      fdVertexCount(addFieldWith(new TMFInt32(this, true, "vertexCount", {}), {xcGeometry})) {}

bool TLineSetNode::coordRangesCounts(const TTraverseState&, const TLongIntList*& counts, std::string& rangeKind,
                                     int32_t& minCount, std::string& countName) {
    counts = &fdVertexCount->items();
    rangeKind = "lines";
    countName = "Vertex count";
    minCount = 2;
    return true;
}

TIndexedLineSetNode::TIndexedLineSetNode(const std::string& name, const std::string& baseUrl)
    : TAbstractPointOrLineSetNode(name, baseUrl),
      fdColorIndex(addFieldWith(new TMFInt32(this, false, "colorIndex", {}), {xcGeometry})),
      fdColorPerVertex(addFieldWith(new TSFBool(this, false, "colorPerVertex", true), {xcGeometry})),
      fdCoordIndex(addFieldWith(new TMFInt32(this, false, "coordIndex", {}), {xcGeometry})) {
    fdColorIndex->setNewLineAfterNegative(true);
    fdCoordIndex->setNewLineAfterNegative(true);
    addEvent(eventSet_colorIndex = newSetFieldEvent<TMFInt32Event>(this, fdColorIndex));
    addEvent(eventSet_coordIndex = newSetFieldEvent<TMFInt32Event>(this, fdCoordIndex));
}

void registerPointLineSetNodes(TNodesManager& manager) {
    manager.registerClasses(
        {nodeClassOf<TIndexedLineSetNode>(), nodeClassOf<TLineSetNode>(), nodeClassOf<TPointSetNode>()});
}

}  // namespace vorx
