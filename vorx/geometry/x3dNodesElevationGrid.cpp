#include "vorx/geometry/x3dNodesElevationGrid.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

TElevationGridNode::TElevationGridNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode(name, baseUrl),
      fdAttrib(
          addFieldWith(new TMFNode(this, true, "attrib", {nodeClassOf<TAbstractVertexAttributeNode>()}), {xcGeometry})),
      fdColor(addFieldWith(new TSFNode(this, true, "color", {nodeClassOf<TAbstractColorNode>()}), {xcGeometry})),
      fdFogCoord(addFieldWith(new TSFNode(this, true, "fogCoord", {nodeClassOf<TFogCoordinateNode>()}), {xcGeometry})),
      fdNormal(addFieldWith(new TSFNode(this, true, "normal", {nodeClassOf<TAbstractNormalNode>()}), {xcGeometry})),
      fdTexCoord(addFieldWith(new TSFNode(this, true, "texCoord", {nodeClassOf<TAbstractTextureCoordinateNode>()}),
                              {xcGeometry})),
      fdCcw(addFieldWith(new TSFBool(this, false, "ccw", true), {xcGeometry})),
      fdColorPerVertex(addFieldWith(new TSFBool(this, false, "colorPerVertex", true), {xcGeometry})),
      fdCreaseAngle(addFieldWith(new TSFFloat(this, false, "creaseAngle", 0), {xcGeometry})),
      fdHeight(addFieldWith(new TMFFloat(this, false, "height", {}), {xcGeometry})),
      fdNormalPerVertex(addFieldWith(new TSFBool(this, false, "normalPerVertex", true), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})),
      fdXDimension(addFieldWith(new TSFInt32(this, false, "xDimension", 0), {xcGeometry})),
      fdXSpacing(addFieldWith(new TSFFloat(this, false, "xSpacing", 1), {xcGeometry})),
      fdZDimension(addFieldWith(new TSFInt32(this, false, "zDimension", 0), {xcGeometry})),
      fdZSpacing(addFieldWith(new TSFFloat(this, false, "zSpacing", 1), {xcGeometry})) {
    fdCreaseAngle->angle = true;
    addEvent(eventSet_height = newSetFieldEvent<TMFFloatEvent>(this, fdHeight));
}

bool TElevationGridNode::isUsable() const {
    const int64_t x = fdXDimension->value(), z = fdZDimension->value();
    return x >= 2 && z >= 2 && fdXSpacing->value() > 0 && fdZSpacing->value() > 0 && fdHeight->count() >= x * z;
}

TMFFloat* TElevationGridNode::fogCoord() const {
    return fogCoordDepths(fdFogCoord);
}

TBox3D TElevationGridNode::localBoundingBox(const TTraverseState&, TAbstractGeometryNode*, const TTraverseState*) {
    if (!isUsable()) return emptyBox3D;
    const int32_t n = fdXDimension->value() * fdZDimension->value();
    const float* heights = fdHeight->items().list();
    const auto [lo, hi] = std::minmax_element(heights, heights + n);
    return box3D(vector3(0, *lo, 0),
                 vector3(float(fdXDimension->value() - 1) * fdXSpacing->value(), *hi,
                         float(fdZDimension->value() - 1) * fdZSpacing->value()));
}

int32_t TElevationGridNode::verticesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) {
    return isUsable() ? fdXDimension->value() * fdZDimension->value() : 0;
}

int32_t TElevationGridNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) {
    return isUsable() ? 2 * (fdXDimension->value() - 1) * (fdZDimension->value() - 1) : 0;
}

TAbstractGeometryNode* TElevationGridNode::createProxy(TTraverseState*&, bool) {
    std::unique_ptr<TIndexedFaceSetNode> ifs(new TIndexedFaceSetNode(name, baseUrl));
    if (isUsable()) {
        const int32_t xDim = fdXDimension->value(), zDim = fdZDimension->value();
        const float* heights = fdHeight->items().list();
        std::vector<TVector3Single> points;
        points.reserve(size_t(xDim) * size_t(zDim));
        for (int32_t i = 0; i < zDim; ++i)
            for (int32_t j = 0; j < xDim; ++j)
                points.push_back(
                    vector3(float(j) * fdXSpacing->value(), heights[i * xDim + j], float(i) * fdZSpacing->value()));
        auto* coord = new TCoordinateNode("", baseUrl);
        ifs->fdCoord->setValue(coord);
        coord->fdPoint->setItems(std::span<const TVector3Single>(points));

        auto* given = dynamic_cast<TTextureCoordinateNode*>(fdTexCoord->value());
        if (given && given->fdPoint->count() >= xDim * zDim) {
            ifs->fdTexCoord->setValue(given);
        } else {
            std::vector<TVector2Single> tex;
            for (int32_t i = 0; i < zDim; ++i)
                for (int32_t j = 0; j < xDim; ++j)
                    tex.push_back(vector2(float(j) / float(xDim - 1), float(i) / float(zDim - 1)));
            auto* texCoord = new TTextureCoordinateNode("", baseUrl);
            ifs->fdTexCoord->setValue(texCoord);
            texCoord->fdPoint->setItems(std::span<const TVector2Single>(tex));
        }

        std::vector<int32_t> index;
        index.reserve(size_t(xDim - 1) * size_t(zDim - 1) * 8);
        auto vertex = [xDim](int32_t i, int32_t j) { return i * xDim + j; };
        for (int32_t i = 1; i < zDim; ++i)
            for (int32_t j = 1; j < xDim; ++j) {
                const int32_t a = vertex(i - 1, j), b = vertex(i, j), c = vertex(i, j - 1), d = vertex(i - 1, j - 1);
                if (pointsDistanceSqr(points[size_t(a)], points[size_t(c)]) <
                    pointsDistanceSqr(points[size_t(d)], points[size_t(b)]))
                    index.insert(index.end(), {a, d, c, -1, c, b, a, -1});
                else
                    index.insert(index.end(), {a, d, b, -1, d, c, b, -1});
            }
        ifs->fdCoordIndex->setItems(std::span<const int32_t>(index));
    }
    ifs->fdSolid->setValue(fdSolid->value());
    ifs->fdCcw->setValue(fdCcw->value());
    ifs->fdNormalPerVertex->setValue(fdNormalPerVertex->value());
    ifs->fdColorPerVertex->setValue(fdColorPerVertex->value());
    ifs->fdCreaseAngle->setValue(fdCreaseAngle->value());
    ifs->fdNormal->setValue(fdNormal->value());
    ifs->fdColor->setValue(fdColor->value());
    ifs->fdFogCoord->setValue(fdFogCoord->value());
    for (int32_t i = 0; i < fdAttrib->count(); ++i) ifs->fdAttrib->add(fdAttrib->item(i));
    return ifs.release();
}

TGeoElevationGridNode::TGeoElevationGridNode(const std::string& name, const std::string& baseUrl)
    : TUndrawnGeometry(name, baseUrl),
      fdColor(addFieldWith(new TSFNode(this, true, "color", {nodeClassOf<TAbstractColorNode>()}), {xcGeometry})),
      fdNormal(addFieldWith(new TSFNode(this, true, "normal", {nodeClassOf<TAbstractNormalNode>()}), {xcGeometry})),
      fdTexCoord(addFieldWith(new TSFNode(this, true, "texCoord", {nodeClassOf<TAbstractTextureCoordinateNode>()}),
                              {xcGeometry})),
      fdYScale(addFieldWith(new TSFFloat(this, false, "yScale", 1), {xcGeometry})),
      fdCcw(addFieldWith(new TSFBool(this, false, "ccw", true), {xcGeometry})),
      fdColorPerVertex(addFieldWith(new TSFBool(this, false, "colorPerVertex", true), {xcGeometry})),
      fdCreaseAngle(addFieldWith(new TSFDouble(this, false, "creaseAngle", 0), {xcGeometry})),
      fdGeoGridOrigin(addFieldWith(new TSFVec3d(this, false, "geoGridOrigin", {{0, 0, 0}}), {xcGeometry})),
      fdGeoOrigin(addFieldWith(newSFNodeOfAnyClass(this, false, "geoOrigin"), {xcGeometry})),
      fdGeoSystem(addFieldWith(new TMFString(this, false, "geoSystem", {"GD", "WE"}), {xcGeometry})),
      fdHeight(addFieldWith(new TMFDouble(this, false, "height", {0, 0}), {xcGeometry})),
      fdNormalPerVertex(addFieldWith(new TSFBool(this, false, "normalPerVertex", true), {xcGeometry})),
      fdSolid(addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry})),
      fdXDimension(addFieldWith(new TSFInt32(this, false, "xDimension", 0), {xcGeometry})),
      fdXSpacing(addFieldWith(new TSFDouble(this, false, "xSpacing", 1), {xcGeometry})),
      fdZDimension(addFieldWith(new TSFInt32(this, false, "zDimension", 0), {xcGeometry})),
      fdZSpacing(addFieldWith(new TSFDouble(this, false, "zSpacing", 1), {xcGeometry})) {
    fdCreaseAngle->angle = true;
    addEvent(eventSet_height = newSetFieldEvent<TMFDoubleEvent>(this, fdHeight));
}

void registerElevationGridNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TElevationGridNode>(), nodeClassOf<TGeoElevationGridNode>()});
}

}  // namespace vorx
