#include "vorx/geometry/x3dNodesPointLineSets.h"

#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

bool TAbstractPointOrLineSetNode::internalCoord(const TTraverseState&, TMFVec3f*& coord) {
    auto* node = dynamic_cast<TCoordinateNode*>(fdCoord->value());
    coord = node ? node->fdPoint.get() : nullptr;
    return true;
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
