#include "vorx/geometry/x3dNodesVRML1Geometry.h"

#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesVRML1State.h"

namespace vorx {

namespace {

TMFInt32* newIndexField(TX3DNode* node, const char* name, int32_t value, bool newLineAfterNegative) {
    auto* field = new TMFInt32(node, true, name, {value});
    field->setNewLineAfterNegative(newLineAfterNegative);
    return field;
}

TMFVec3f* stateCoordinates(const TTraverseState& state) {
    auto* node = dynamic_cast<TCoordinate3Node_1*>(state.vrml1State.node(vsCoordinate3));
    return node ? node->fdPoint : nullptr;
}

template <class Handler>
void vrml1RangePolygons(TAbstractGeometryNode& node, const TTraverseState& state,
                        const TCoordPolygonHandler& polygonHandler) {
    TMFVec3f* coord = nullptr;
    if (!node.internalCoord(state, coord) || !coord) return;
    Handler handler(polygonHandler);
    node.makeCoordRanges(state,
                         [&](int32_t range, int32_t begin, int32_t end) { handler.handleRange(range, begin, end); });
}

}  // namespace

TAbstractIndexedNode_1::TAbstractIndexedNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode_1(name, baseUrl),
      fdCoordIndex(addFieldWith(newIndexField(this, "coordIndex", 0, true), {xcGeometry})),
      fdMaterialIndex(addFieldWith(newIndexField(this, "materialIndex", -1, false), {xcGeometry})),
      fdNormalIndex(addFieldWith(newIndexField(this, "normalIndex", -1, false), {xcGeometry})),
      fdTextureCoordIndex(addFieldWith(newIndexField(this, "textureCoordIndex", -1, true), {xcGeometry})) {}

bool TAbstractIndexedNode_1::internalCoord(const TTraverseState& state, TMFVec3f*& coord) {
    coord = stateCoordinates(state);
    return true;
}

bool TAbstractIndexedNode_1::internalTexCoord(const TTraverseState& state, TX3DNode*& texCoord) {
    texCoord = state.vrml1State.node(vsTextureCoordinate2);
    return true;
}

TIndexedFaceSetNode_1::TIndexedFaceSetNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractIndexedNode_1(name, baseUrl),
      fdRadianceTransfer(addFieldWith(new TMFVec3f(this, true, "radianceTransfer", {}), {xcGeometry})) {}

void TIndexedFaceSetNode_1::coordPolygons(const TTraverseState& state, const TCoordPolygonHandler& polygonHandler) {
    vrml1RangePolygons<TFaceRangeHandler>(*this, state, polygonHandler);
}

int32_t TIndexedFaceSetNode_1::trianglesCount(const TTraverseState& state, bool, TAbstractGeometryNode*,
                                              const TTraverseState*) {
    const TMFVec3f* coord = stateCoordinates(state);
    return coord && coord->count() ? indexRunTrianglesCount(*fdCoordIndex) : 0;
}

void TIndexedTriangleMeshNode_1::coordPolygons(const TTraverseState& state,
                                               const TCoordPolygonHandler& polygonHandler) {
    vrml1RangePolygons<TStripRangeHandler>(*this, state, polygonHandler);
}

int32_t TIndexedTriangleMeshNode_1::trianglesCount(const TTraverseState& state, bool, TAbstractGeometryNode*,
                                                   const TTraverseState*) {
    const TMFVec3f* coord = stateCoordinates(state);
    return coord && coord->count() ? indexRunTrianglesCount(*fdCoordIndex) : 0;
}

bool TIndexedLineSetNode_1::isLit(const TTraverseState& state) {
    auto* binding = dynamic_cast<TNormalBindingNode_1*>(state.vrml1State.node(vsNormalBinding));
    const int32_t value = binding ? binding->fdValue->value() : bindDefault;
    if (value == bindDefault || value == bindPerPartIndexed || value == bindPerFaceIndexed ||
        value == bindPerVertexIndexed) {
        if (fdNormalIndex->count() == 0 || fdNormalIndex->items().list()[0] < 0) return false;
    }
    auto* normal = dynamic_cast<TNormalNode*>(state.vrml1State.node(vsNormal));
    return normal && normal->fdVector->count() > 0;
}

TPointSetNode_1::TPointSetNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometryNode_1(name, baseUrl),
      fdStartIndex(addFieldWith(new TSFLong(this, true, "startIndex", 0), {xcGeometry})),
      fdNumPoints(addFieldWith(new TSFLong(this, true, "numPoints", -1), {xcGeometry})) {}

TPointSetNode_1::~TPointSetNode_1() = default;

bool TPointSetNode_1::internalCoord(const TTraverseState& state, TMFVec3f*& coord) {
    TMFVec3f* all = stateCoordinates(state);
    coord = all;
    if (!all) return true;
    const int64_t n = all->count();
    int64_t s = fdStartIndex->value(), c = fdNumPoints->value();
    if (s >= n) {
        s = 0;
        c = 0;
    } else if (s < 0) {
        if (c >= 0) c += s;
        s = 0;
    }
    if (c < 0 || s + c > n) c = n - s;
    if (s == 0 && c == n) return true;
    if (!selectedPoints_)
        selectedPoints_ = std::make_unique<TMFVec3f>(nullptr, false, "", std::initializer_list<TVector3Single>{});
    selectedPoints_->setItems(std::span<const TVector3Single>(all->items().list() + s, size_t(c)));
    coord = selectedPoints_.get();
    return true;
}

void registerVRML1GeometryNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TIndexedFaceSetNode_1>(), nodeClassOf<TIndexedLineSetNode_1>(),
                             nodeClassOf<TPointSetNode_1>(), nodeClassOf<TIndexedTriangleMeshNode_1>()});
}

}  // namespace vorx
