#include "vorx/geometry/x3dNodesComposedGeometry.h"

#include <algorithm>
#include <vector>

#include "vorx/geometry/x3dGeometryFields.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

// ---- range handlers ------------------------------------------------------------------------------

void TStripRangeHandler::handleRange(int32_t, int32_t begin, int32_t end) {
    bool even = true;
    for (int32_t i = begin; i + 2 < end; ++i) {
        const int32_t t[3] = {even ? i : i + 1, even ? i + 1 : i, i + 2};
        polygonHandler(t, 3);
        even = !even;
    }
}

void TFanRangeHandler::handleRange(int32_t, int32_t begin, int32_t end) {
    for (int32_t i = begin; i + 2 < end; ++i) {
        const int32_t t[3] = {begin, i + 1, i + 2};
        polygonHandler(t, 3);
    }
}

void TFaceRangeHandler::handleRange(int32_t, int32_t begin, int32_t end) {
    std::vector<int32_t> face;
    face.reserve(size_t(std::max(end - begin, 0)));
    for (int32_t i = begin; i < end; ++i) face.push_back(i);
    polygonHandler(face.data(), int32_t(face.size()));
}

int32_t indexRunTrianglesCount(const TMFLong& index) {
    int32_t result = 0, run = 0;
    const int32_t n = index.count();
    const int32_t* items = index.items().list();
    for (int32_t i = 0; i <= n; ++i) {
        if (i == n || items[i] == -1) {
            if (run >= 3) result += run - 2;
            run = 0;
        } else {
            ++run;
        }
    }
    return result;
}

// ---- the composed base ---------------------------------------------------------------------------

TAbstractComposedGeometryNode::TAbstractComposedGeometryNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode(name, baseUrl),
      fdAttrib(this, x3dAddsItself,
               nodeFieldMaker<TMFNode, TAbstractVertexAttributeNode>(true, "attrib", {xcGeometry})),
      fdColor(this, x3dAddsItself, nodeFieldMaker<TSFNode, TAbstractColorNode>(true, "color", {xcGeometry})),
      fdCoord(this, x3dAddsItself, nodeFieldMaker<TSFNode, TAbstractCoordinateNode>(true, "coord", {xcGeometry})),
      fdFogCoord(this, x3dAddsItself, nodeFieldMaker<TSFNode, TFogCoordinateNode>(true, "fogCoord", {xcGeometry})),
      fdNormal(this, x3dAddsItself, nodeFieldMaker<TSFNode, TAbstractNormalNode>(true, "normal", {xcGeometry})),
      fdTexCoord(this, x3dAddsItself,
                 nodeFieldMaker<TSFNode, TAbstractTextureCoordinateNode>(true, "texCoord", {xcGeometry})),
      fdCcw(this, x3dAddsItself, [&] { return addFieldWith(new TSFBool(this, false, "ccw", true), {xcGeometry}); }),
      fdColorPerVertex(this, x3dAddsItself,
                       [&] { return addFieldWith(new TSFBool(this, false, "colorPerVertex", true), {xcGeometry}); }),
      fdNormalPerVertex(this, x3dAddsItself,
                        [&] { return addFieldWith(new TSFBool(this, false, "normalPerVertex", true), {xcGeometry}); }),
      fdSolid(this, x3dAddsItself, [&] { return addFieldWith(new TSFBool(this, false, "solid", true), {xcGeometry}); }),
      fdRadianceTransfer(this, x3dAddsItself,
                         [&] { return addFieldWith(new TMFVec3f(this, true, "radianceTransfer", {}), {xcGeometry}); }) {
}

bool TAbstractComposedGeometryNode::internalCoord(const TTraverseState&, TMFVec3f*& coord) {
    auto* node = dynamic_cast<TCoordinateNode*>(fdCoord->value());
    coord = node ? node->fdPoint.get() : nullptr;
    return true;
}

TMFFloat* TAbstractComposedGeometryNode::fogCoord() const { return fogCoordDepths(fdFogCoord); }

void* TAbstractComposedGeometryNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    // Node fields not made yet hold no nodes.
    if (const TMFNode* attrib = fdAttrib.ifMade())
        for (int32_t i = 0; i < attrib->count(); ++i)
            if (void* r = handler(this, attrib->item(i))) return r;
    for (const TX3DLazyField<TSFNode>* field : {&fdColor, &fdCoord, &fdFogCoord, &fdNormal, &fdTexCoord})
        if (const TSFNode* made = field->ifMade(); made && made->value())
            if (void* r = handler(this, made->value())) return r;
    return nullptr;
}

TMFVec3f* TAbstractComposedGeometryNode::normalVectors() const {
    auto* node = dynamic_cast<TNormalNode*>(fdNormal->value());
    return node ? node->fdVector.get() : nullptr;
}

int32_t TAbstractComposedGeometryNode::coordCount() const {
    auto* node = dynamic_cast<TCoordinateNode*>(fdCoord->value());
    return node ? node->fdPoint->count() : 0;
}

void TAbstractComposedGeometryNode::groupPolygons(int32_t count, int32_t n,
                                                  const TCoordPolygonHandler& polygonHandler) const {
    int32_t group[4];
    for (int32_t k = 0; (k + 1) * n <= count; ++k) {
        for (int32_t i = 0; i < n; ++i) group[i] = k * n + i;
        polygonHandler(group, n);
    }
}

// ---- plain triangle and quad sets ----------------------------------------------------------------

void TTriangleSetNode::coordPolygons(const TTraverseState&, const TCoordPolygonHandler& polygonHandler) {
    groupPolygons(coordCount(), 3, polygonHandler);
}

int32_t TTriangleSetNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) {
    return coordCount() / 3;
}

void TQuadSetNode::coordPolygons(const TTraverseState&, const TCoordPolygonHandler& polygonHandler) {
    groupPolygons(coordCount(), 4, polygonHandler);
}

int32_t TQuadSetNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*, const TTraverseState*) {
    return coordCount() / 4 * 2;
}

// ---- indexed sets --------------------------------------------------------------------------------

TAbstractIndexedComposedNode::TAbstractIndexedComposedNode(const std::string& name, const std::string& baseUrl)
    : TAbstractComposedGeometryNode(name, baseUrl),
      fdIndex(addFieldWith(new TMFInt32(this, false, "index", {}), {xcGeometry})) {
    addEvent(eventSet_index = newSetFieldEvent<TMFInt32Event>(this, fdIndex));
}

void TIndexedTriangleSetNode::coordPolygons(const TTraverseState&, const TCoordPolygonHandler& polygonHandler) {
    if (coordCount()) groupPolygons(fdIndex->count(), 3, polygonHandler);
}

int32_t TIndexedTriangleSetNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*,
                                                const TTraverseState*) {
    return coordCount() ? fdIndex->count() / 3 : 0;
}

void TIndexedQuadSetNode::coordPolygons(const TTraverseState&, const TCoordPolygonHandler& polygonHandler) {
    if (coordCount()) groupPolygons(fdIndex->count(), 4, polygonHandler);
}

int32_t TIndexedQuadSetNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*,
                                            const TTraverseState*) {
    return coordCount() ? fdIndex->count() / 4 * 2 : 0;
}

void TIndexedTriangleStripSetNode::coordPolygons(const TTraverseState& state,
                                                 const TCoordPolygonHandler& polygonHandler) {
    rangePolygons<TStripRangeHandler>(state, polygonHandler);
}

int32_t TIndexedTriangleStripSetNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*,
                                                     const TTraverseState*) {
    return coordCount() ? indexRunTrianglesCount(*fdIndex) : 0;
}

void TIndexedTriangleFanSetNode::coordPolygons(const TTraverseState& state,
                                               const TCoordPolygonHandler& polygonHandler) {
    rangePolygons<TFanRangeHandler>(state, polygonHandler);
}

int32_t TIndexedTriangleFanSetNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*,
                                                   const TTraverseState*) {
    return coordCount() ? indexRunTrianglesCount(*fdIndex) : 0;
}

// ---- strip and fan sets by counts ----------------------------------------------------------------

namespace {

// Triangles of strips or fans of the given vertex counts.
int32_t countsTrianglesCount(const TMFLong& counts) {
    int64_t sum = 0;
    for (int32_t i = 0; i < counts.count(); ++i) sum += counts.items().list()[i];
    return int32_t(sum - 2 * int64_t(counts.count()));
}

}  // namespace

TTriangleStripSetNode::TTriangleStripSetNode(const std::string& name, const std::string& baseUrl)
    : TAbstractComposedGeometryNode(name, baseUrl),
      fdStripCount(addFieldWith(new TMFInt32(this, true, "stripCount", {}), {xcGeometry})) {}

bool TTriangleStripSetNode::coordRangesCounts(const TTraverseState&, const TLongIntList*& counts,
                                              std::string& rangeKind, int32_t& minCount, std::string& countName) {
    counts = &fdStripCount->items();
    rangeKind = "strips";
    countName = "Strip count";
    minCount = 3;
    return true;
}

void TTriangleStripSetNode::coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) {
    rangePolygons<TStripRangeHandler>(state, polygonHandler);
}

int32_t TTriangleStripSetNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*,
                                              const TTraverseState*) {
    return coordCount() ? countsTrianglesCount(*fdStripCount) : 0;
}

TTriangleFanSetNode::TTriangleFanSetNode(const std::string& name, const std::string& baseUrl)
    : TAbstractComposedGeometryNode(name, baseUrl),
      fdFanCount(addFieldWith(new TMFInt32(this, true, "fanCount", {}), {xcGeometry})) {}

bool TTriangleFanSetNode::coordRangesCounts(const TTraverseState&, const TLongIntList*& counts, std::string& rangeKind,
                                            int32_t& minCount, std::string& countName) {
    counts = &fdFanCount->items();
    rangeKind = "fans";
    countName = "Fan count";
    minCount = 3;
    return true;
}

void TTriangleFanSetNode::coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) {
    rangePolygons<TFanRangeHandler>(state, polygonHandler);
}

int32_t TTriangleFanSetNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*,
                                            const TTraverseState*) {
    return coordCount() ? countsTrianglesCount(*fdFanCount) : 0;
}

// ---- IndexedFaceSet ------------------------------------------------------------------------------

namespace {

TMFInt32* newFaceIndex(TX3DNode* node, const char* name) {
    auto* field = new TMFInt32(node, false, name, {});
    field->setNewLineAfterNegative(true);
    return field;
}

}  // namespace

TIndexedFaceSetNode::TIndexedFaceSetNode(const std::string& name, const std::string& baseUrl)
    : TAbstractComposedGeometryNode(name, baseUrl),
      fdColorIndex(this, x3dAddsItself, [&] { return addFieldWith(newFaceIndex(this, "colorIndex"), {xcGeometry}); }),
      fdConvex(this, x3dAddsItself,
               [&] { return addFieldWith(new TSFBool(this, false, "convex", true), {xcGeometry}); }),
      fdCoordIndex(this, x3dAddsItself, [&] { return addFieldWith(newFaceIndex(this, "coordIndex"), {xcGeometry}); }),
      fdCreaseAngle(this, x3dAddsItself,
                    [&] {
                        auto* creaseAngle = new TSFFloat(this, false, "creaseAngle", 0);
                        creaseAngle->angle = true;
                        return addFieldWith(creaseAngle, {xcGeometry});
                    }),
      fdNormalIndex(this, x3dAddsItself, [&] { return addFieldWith(newFaceIndex(this, "normalIndex"), {xcGeometry}); }),
      fdTexCoordIndex(this, x3dAddsItself,
                      [&] { return addFieldWith(newFaceIndex(this, "texCoordIndex"), {xcGeometry}); }),
      eventSet_colorIndex(this,
                          [](TX3DNode* node) -> TX3DEvent* {
                              return newSetFieldEvent<TMFInt32Event>(
                                  node, static_cast<TIndexedFaceSetNode*>(node)->fdColorIndex);
                          }),
      eventSet_coordIndex(this,
                          [](TX3DNode* node) -> TX3DEvent* {
                              return newSetFieldEvent<TMFInt32Event>(
                                  node, static_cast<TIndexedFaceSetNode*>(node)->fdCoordIndex);
                          }),
      eventSet_normalIndex(this,
                           [](TX3DNode* node) -> TX3DEvent* {
                               return newSetFieldEvent<TMFInt32Event>(
                                   node, static_cast<TIndexedFaceSetNode*>(node)->fdNormalIndex);
                           }),
      eventSet_texCoordIndex(this, [](TX3DNode* node) -> TX3DEvent* {
          return newSetFieldEvent<TMFInt32Event>(node, static_cast<TIndexedFaceSetNode*>(node)->fdTexCoordIndex);
      }) {}

void TIndexedFaceSetNode::coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) {
    rangePolygons<TFaceRangeHandler>(state, polygonHandler);
}

int32_t TIndexedFaceSetNode::trianglesCount(const TTraverseState&, bool, TAbstractGeometryNode*,
                                            const TTraverseState*) {
    return coordCount() ? indexRunTrianglesCount(*fdCoordIndex) : 0;
}

void registerComposedGeometryNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TIndexedFaceSetNode>(), nodeClassOf<TIndexedTriangleFanSetNode>(),
                             nodeClassOf<TIndexedTriangleSetNode>(), nodeClassOf<TIndexedTriangleStripSetNode>(),
                             nodeClassOf<TTriangleFanSetNode>(), nodeClassOf<TTriangleSetNode>(),
                             nodeClassOf<TTriangleStripSetNode>(), nodeClassOf<TIndexedQuadSetNode>(),
                             nodeClassOf<TQuadSetNode>()});
}

}  // namespace vorx
