#include "vorx/x3d/x3dNodesGeometry.h"

#include <algorithm>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

namespace {

// The box of the coordinates an index names, optionally transformed. An index past the
// coordinates is warned about and counts as the origin, but only beside at least one real point.
struct TIndexedCoordBox {
    const TMFLong* index;
    TMFLong* warnings;
    const TVector3SingleList* points;
    std::string nodeName;
    bool anyValid = false;

    static int32_t indexAt(void* self, int32_t position) {
        return static_cast<TIndexedCoordBox*>(self)->index->items().list()[position];
    }
    static TVector3Single vertex(void* self, int32_t i) {
        auto& b = *static_cast<TIndexedCoordBox*>(self);
        if (i >= b.points->count()) {
            b.warnings->warnInvalidNodeIndex(b.nodeName, i, b.points->count());
            return {};
        }
        b.anyValid = true;
        return b.points->list()[i];
    }
};

}  // namespace

TAbstractGeometryNode::TAbstractGeometryNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl) {
    defaultContainerField = "geometry";
}

bool TAbstractGeometryNode::coordRangesCounts(const TTraverseState&, const TLongIntList*& counts, std::string&,
                                              int32_t& minCount, std::string&) {
    counts = nullptr;
    minCount = 0;
    return false;
}

// The box of the coordinate-based geometry's points; nullptr matrix for the local box.
static TBox3D coordinatesBoxOfGeometry(TAbstractGeometryNode& node, const TMFVec3f* coord,
                                       const TMatrix4Single* matrix) {
    if (!coord) return emptyBox3D;
    if (TMFLong* index = node.coordIndexField()) {
        TIndexedCoordBox data{index, index, &coord->items(), node.niceName()};
        const TBox3D box =
            matrix ? calculateBoundingBoxIndexed(&TIndexedCoordBox::indexAt, &data, index->count(),
                                                 &TIndexedCoordBox::vertex, &data, *matrix)
                   : calculateBoundingBoxIndexed(&TIndexedCoordBox::indexAt, &data, index->count(),
                                                 &TIndexedCoordBox::vertex, &data);
        return data.anyValid ? box : emptyBox3D;
    }
    return matrix ? boundingBoxOfList(coord->items(), *matrix) : boundingBoxOfList(coord->items());
}

TBox3D TAbstractGeometryNode::boundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                                          const TTraverseState* proxyState) {
    TMFVec3f* coord;
    if (internalCoord(state, coord)) return coordinatesBoxOfGeometry(*this, coord, &state.transformation);
    if (proxyGeometry) return proxyGeometry->boundingBox(proxyState ? *proxyState : state, nullptr, nullptr);
    return localBoundingBox(state, proxyGeometry, proxyState).transform(state.transformation);
}

TBox3D TAbstractGeometryNode::localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                                               const TTraverseState* proxyState) {
    TMFVec3f* coord;
    if (internalCoord(state, coord)) return coordinatesBoxOfGeometry(*this, coord, nullptr);
    if (proxyGeometry) return proxyGeometry->localBoundingBox(proxyState ? *proxyState : state, nullptr, nullptr);
    TTraverseState identityState(state);
    identityState.transformation = identityMatrix4Single;
    identityState.inverseTransformation = identityMatrix4Single;
    return boundingBox(identityState, proxyGeometry, proxyState);
}

int32_t TAbstractGeometryNode::verticesCount(const TTraverseState& state, bool overTriangulate,
                                             TAbstractGeometryNode* proxyGeometry, const TTraverseState* proxyState) {
    TMFVec3f* coord;
    if (internalCoord(state, coord)) return coord ? coord->count() : 0;
    if (proxyGeometry)
        return proxyGeometry->verticesCount(proxyState ? *proxyState : state, overTriangulate, nullptr, nullptr);
    throw EInternalError(format("%s: VertexCount missing", {className()}));
}

int32_t TAbstractGeometryNode::trianglesCount(const TTraverseState& state, bool overTriangulate,
                                              TAbstractGeometryNode* proxyGeometry, const TTraverseState* proxyState) {
    if (proxyGeometry)
        return proxyGeometry->trianglesCount(proxyState ? *proxyState : state, overTriangulate, nullptr, nullptr);
    throw EInternalError(format("%s: TriCount missing", {className()}));
}

bool TAbstractGeometryNode::internalCoord(const TTraverseState&, TMFVec3f*& coord) {
    coord = nullptr;
    return false;
}

void TAbstractGeometryNode::coordPolygons(const TTraverseState&, const TCoordPolygonHandler&) {}

bool TAbstractGeometryNode::internalTexCoord(const TTraverseState&, TX3DNode*& texCoord) {
    const TSFNode* field = texCoordField();
    texCoord = field && field->currentChildAllowed() ? field->value() : nullptr;
    return field != nullptr;
}

TAbstractGeometryNode* TAbstractGeometryNode::createProxy(TTraverseState*&, bool) { return nullptr; }

TMFVec3f* TAbstractGeometryNode::coordinates(const TTraverseState& state) {
    TMFVec3f* coord;
    if (!internalCoord(state, coord))
        throw ENotCoordinateBasedNode(format("Node %s is not coord-based", {nodeTypeName()}));
    return coord;
}

void TAbstractGeometryNode::makeCoordRanges(const TTraverseState& state, const TIndexedPolygonHandler& rangeHandler) {
    const TMFVec3f* coord = coordinates(state);
    if (!coord) return;
    if (const TMFLong* indexField = coordIndexField()) {
        const int32_t n = indexField->count();
        const int32_t* index = indexField->items().list();
        int32_t range = 0;
        for (int32_t begin = 0; begin < n;) {
            int32_t end = begin;
            while (end < n && index[end] >= 0) ++end;
            rangeHandler(range++, begin, end);
            begin = end + 1;
        }
        return;
    }
    const TLongIntList* counts = nullptr;
    std::string rangeKind, countName;
    int32_t minCount = 0;
    if (!coordRangesCounts(state, counts, rangeKind, minCount, countName) || !counts)
        throw EInternalError(format("%s: split-param missing", {className()}));
    int32_t end = 0;
    for (int32_t i = 0; i < counts->count(); ++i) {
        const int32_t begin = end;
        const int32_t count = counts->list()[i];
        // A negative count (from a file) takes no coordinates, so no range ever starts before 0.
        const int64_t next = int64_t(begin) + std::max(count, 0);
        if (next > coord->count()) {
            writelnWarningFormat("X3d", "Split %s too large in %s", {rangeKind, nodeTypeName()});
            return;
        }
        end = int32_t(next);
        if (count < minCount) {
            writelnWarningFormat("X3d", "%s is less than %d in %s", {countName, minCount, nodeTypeName()});
            continue;
        }
        rangeHandler(i, begin, end);
    }
}

bool TAbstractGeometryNode::solid() const {
    const TSFBool* field = solidField();
    return field ? field->value() : defaultSolid_;
}

void TAbstractGeometryNode::setSolid(bool value) {
    if (TSFBool* field = solidField())
        field->send(value);
    else
        defaultSolid_ = value;
}

bool TAbstractGeometryNode::convex() const {
    const TSFBool* field = convexField();
    return field ? field->value() : defaultConvex_;
}

TMFColor* TAbstractGeometryNode::color() const {
    const TSFNode* field = colorField();
    auto* node = field ? dynamic_cast<TX3DColorNode*>(field->value()) : nullptr;
    return node ? node->fdColor.get() : nullptr;
}

TMFColorRGBA* TAbstractGeometryNode::colorRGBA() const {
    const TSFNode* field = colorField();
    auto* node = field ? dynamic_cast<TColorRGBANode*>(field->value()) : nullptr;
    return node ? node->fdColor.get() : nullptr;
}

void TAbstractGeometryNode::textureCoordinateAxes(const TVector3Single& boxSize, int32_t& sAxis, int32_t& tAxis) {
    if (!textureAxesComputed_) {
        textureSAxis_ = maxVectorCoord(boxSize);
        // The other two axes in increasing order; T is the first unless the second is larger
        // (or they do not compare).
        const int32_t first = textureSAxis_ == 0 ? 1 : 0;
        const int32_t second = textureSAxis_ == 2 ? 1 : 2;
        textureTAxis_ = boxSize[first] >= boxSize[second] ? first : second;
        textureAxesComputed_ = true;
    }
    sAxis = textureSAxis_;
    tAxis = textureTAxis_;
}

}  // namespace vorx
