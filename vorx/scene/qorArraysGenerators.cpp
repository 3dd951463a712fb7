#include "vorx/scene/qorArraysGenerators.h"

#include "vorx/base/qorLog.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/geometry/x3dNodesVRML1Geometry.h"
#include "vorx/scene/qorTriangulator.h"
#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesVRML1State.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

namespace {

// ---- what generators read of the traversal state

TShapeHintsNode_1* stateShapeHints(const TTraverseState& state) {
    return dynamic_cast<TShapeHintsNode_1*>(state.vrml1State.node(vsShapeHints));
}

int32_t stateBinding(const TTraverseState& state, TVRML1StateNode kind) {
    TX3DNode* node = state.vrml1State.node(kind);
    if (auto* m = dynamic_cast<TMaterialBindingNode_1*>(node)) return m->fdValue->value();
    if (auto* n = dynamic_cast<TNormalBindingNode_1*>(node)) return n->fdValue->value();
    return bindDefault;
}

const TVector3SingleList* stateNormals(const TTraverseState& state) {
    auto* normal = dynamic_cast<TNormalNode*>(state.vrml1State.node(vsNormal));
    return normal ? &normal->fdVector->items() : nullptr;
}

bool hintsCounterClockwise(const TShapeHintsNode_1* hints) {
    return !hints || hints->fdVertexOrdering->value() != TShapeHintsNode_1::voClockwise;
}

bool hintsCulling(const TShapeHintsNode_1* hints) {
    return hints && hints->fdVertexOrdering->value() != TShapeHintsNode_1::voUnknownOrdering &&
           hints->fdShapeType->value() == TShapeHintsNode_1::stSolid;
}

// The emissive colour of the shape's material with the alpha, white without a material.
TVector4Single emissiveOrWhite(const TTraverseState& state, float alpha) {
    TVector3Single c = vector3(1, 1, 1);
    if (auto* shapeNode = dynamic_cast<TAbstractShapeNode*>(state.shapeNode)) {
        TAbstractMaterialNode* material = shapeNode->material();
        if (auto* m = dynamic_cast<TMaterialNode*>(material))
            c = m->fdEmissiveColor->value();
        else if (auto* two = dynamic_cast<TTwoSidedMaterialNode*>(material))
            c = two->fdEmissiveColor->value();
    }
    return vector4FromVector3(c, alpha);
}

template <class Generator>
std::unique_ptr<TAbstractArraysGenerator> createGenerator(IArraysShape& shape, bool detailed) {
    return std::make_unique<Generator>(shape, detailed);
}

}  // namespace

void TAbstractMaterialBindingGenerator::takeVrml1Indexes(TMFLong* textureCoordIndex, TMFLong* vrml1MaterialIndex) {
    texCoordIndex = textureCoordIndex;
    materialIndex = vrml1MaterialIndex;
    materialBindingValue = stateBinding(*state, vsMaterialBinding);
    updateMaterialColorMode();
}

// ---- points -------------------------------------------------------------------------------------------

void TPointSetGenerator_1::prepareIndexesAndPrimitive() { arrays->primitive = gpPoints; }

void TPointSetGenerator_1::generateCoordinates() {
    for (int32_t i = 0; i < coordinates->count(); ++i) emitVertex(i);
}

void TPointSetGenerator_1::beginCoordinates() {
    TAbstractArraysGenerator::beginCoordinates();
    arrays->unlit = true;
    arrays->unlitColor = vrml1MaterialColor(*state, 0, true);
}

TPointSetGenerator::TPointSetGenerator(IArraysShape& shape, bool detailed) : TAbstractColorGenerator(shape, detailed) {
    colorPerVertex = true;
    const int32_t needed = coordinates ? coordinates->count() : 0;
    colors = geometry->color();
    colorsRGBA = geometry->colorRGBA();
    if ((colors && colors->count() < needed) || (colorsRGBA && colorsRGBA->count() < needed)) {
        writelnWarning("X3d", "PointSet: More colors needed");
        colors = nullptr;
        colorsRGBA = nullptr;
    }
}

void TPointSetGenerator::prepareIndexesAndPrimitive() { arrays->primitive = gpPoints; }

void TPointSetGenerator::generateCoordinates() {
    for (int32_t i = 0; i < coordinates->count(); ++i) emitVertex(i);
}

void TPointSetGenerator::beginCoordinates() {
    TAbstractColorGenerator::beginCoordinates();
    if (arrays->hasColor) return;
    arrays->unlit = true;
    arrays->unlitColor = emissiveOrWhite(*state, opacity);
}

// ---- composed triangle, fan, strip and quad sets ---------------------------------------------------

bool TAbstractCompleteGenerator::readComposedFields(TAbstractComposedGeometryNode& node) {
    colors = node.color();
    colorsRGBA = node.colorRGBA();
    colorPerVertex = true;
    if (auto* indexed = dynamic_cast<TAbstractIndexedComposedNode*>(&node)) {
        texCoordIndex = indexed->fdIndex;
        colorIndex = indexed->fdIndex;
    }
    normalsCounterClockwise = node.fdCcw->value();
    if (TMFVec3f* given = node.normalVectors()) {
        normals = &given->items();
        normalSource = coordinateIndex ? nsPerCoordinate : nsPerOccurrence;
        return true;
    }
    normalSource = nsComputed;
    return false;
}

bool TAbstractCompleteGenerator::ccw() const {
    auto* composed = dynamic_cast<TAbstractComposedGeometryNode*>(geometry);
    return composed ? composed->fdCcw->value() : true;
}

TVector3Single TAbstractCompleteGenerator::faceNormalOf(int32_t a, int32_t b, int32_t c) {
    return triangleNormal(vertexCoordinate(a), vertexCoordinate(b), vertexCoordinate(c));
}

void TAbstractCompleteGenerator::generateVertex(int32_t indexNum) {
    TAbstractBumpMappingGenerator::generateVertex(indexNum);
    if (normalSource == nsComputed) *arrays->normal(currentVertex) = computedFaceNormal;
}

TVector3Single TAbstractCompleteGenerator::normalAt(int32_t indexNum, int32_t rangeNumber) {
    if (normalSource == nsComputed) return computedFaceNormal;
    return TAbstractBumpMappingGenerator::normalAt(indexNum, rangeNumber);
}

TTriangleSetGenerator::TTriangleSetGenerator(IArraysShape& shape, bool detailed)
    : TAbstractCompleteGenerator(shape, detailed) {
    auto& node = dynamic_cast<TAbstractComposedGeometryNode&>(*geometry);
    if (!readComposedFields(node) && coordinateIndex && node.fdNormalPerVertex->value()) {
        normals = shape.normalsSmooth(detailed, node.fdCcw->value());
        normalSource = nsPerCoordinate;
    }
}

void TTriangleSetGenerator::prepareIndexesAndPrimitive() {
    arrays->primitive = gpTriangles;
    if (!coordinateIndex) return;
    const int32_t n = coordinateIndex->count() / 3 * 3;
    pendingIndexes = std::make_unique<TLongIntList>();
    pendingIndexes->addArray(std::span<const int32_t>(coordinateIndex->items().list(), size_t(n)));
    if (faceRangesNeeded) {
        arrays->faceRanges = std::make_unique<TFaceRefList>();
        for (int32_t i = 0; i < n; ++i) arrays->faceRanges->add({i / 3 * 3, i / 3 * 3 + 2});
    }
}

void TTriangleSetGenerator::generateCoordinates() {
    for (int32_t a = 0; a + 2 < coordinateCount(); a += 3) {
        if (normalSource == nsComputed) computedFaceNormal = faceNormalOf(a, a + 1, a + 2);
        calculateTangentVectors(a, a + 1, a + 2);
        emitVertex(a);
        emitVertex(a + 1);
        emitVertex(a + 2);
    }
}

void TAbstractFanStripGenerator::readFanStripFields() {
    auto& node = dynamic_cast<TAbstractComposedGeometryNode&>(*geometry);
    if (!readComposedFields(node) && node.fdNormalPerVertex->value()) {
        normals = shape.normalsSmooth(detailed, node.fdCcw->value());
        normalSource = coordinateIndex ? nsPerCoordinate : nsPerOccurrence;
    }
}

void TAbstractFanStripGenerator::prepareRanges(uint8_t primitive) {
    arrays->primitive = primitive;
    arrays->primitiveCounts = std::make_unique<TLongIntList>();
    if (coordinateIndex) pendingIndexes = std::make_unique<TLongIntList>();
    enumerateRanges([this](int32_t, int32_t b, int32_t e) {
        if (e - b < 3) return;
        arrays->primitiveCounts->add(e - b);
        if (pendingIndexes)
            pendingIndexes->addArray(std::span<const int32_t>(coordinateIndex->items().list() + b, size_t(e - b)));
    });
}

void TAbstractFanStripGenerator::generateCoordinates() { generateAllRanges(); }

void TAbstractFanStripGenerator::beginCoordinates() {
    TAbstractCompleteGenerator::beginCoordinates();
    arrays->flatShading = normalSource == nsComputed && !colors;
    if (normalSource == nsComputed && colors)
        writelnWarningFormat("X3d", "Colors %s, normals %s in node %s", {"per-vertex", "per-face", geometry->nodeTypeName()});
}

TTriangleFanSetGenerator::TTriangleFanSetGenerator(IArraysShape& shape, bool detailed)
    : TAbstractFanStripGenerator(shape, detailed) {
    readFanStripFields();
}

void TTriangleFanSetGenerator::prepareIndexesAndPrimitive() { prepareRanges(gpTriangleFan); }

void TTriangleFanSetGenerator::generateRange(int32_t rangeNumber, int32_t b, int32_t e) {
    TAbstractFanStripGenerator::generateRange(rangeNumber, b, e);
    if (b + 2 >= e) {
        writelnWarning("X3d", "TriangleFan: vertsCnt < 3");
        return;
    }
    const float side = ccw() ? 1 : -1;
    if (normalSource == nsComputed) computedFaceNormal = faceNormalOf(b, b + 1, b + 2) * side;
    calculateTangentVectors(b, b + 1, b + 2);
    emitVertex(b);
    emitVertex(b + 1);
    for (int32_t i = b + 2; i < e; ++i) {
        if (normalSource == nsComputed) computedFaceNormal = faceNormalOf(b, i - 1, i) * side;
        emitVertex(i);
    }
}

TTriangleStripSetGenerator::TTriangleStripSetGenerator(IArraysShape& shape, bool detailed)
    : TAbstractFanStripGenerator(shape, detailed) {
    auto* mesh = dynamic_cast<TIndexedTriangleMeshNode_1*>(geometry);
    if (!mesh) {
        readFanStripFields();
        return;
    }
    isMesh_ = true;
    takeVrml1Indexes(mesh->fdTextureCoordIndex, mesh->fdMaterialIndex);
    const TShapeHintsNode_1* hints = stateShapeHints(*state);
    meshWinding = hintsCounterClockwise(hints);
    meshCulling = hintsCulling(hints);
    normalIndex = mesh->fdNormalIndex;
    normals = stateNormals(*state);
    normalsCounterClockwise = meshWinding;
    normalSource = normalSourceFromBinding(stateBinding(*state, vsNormalBinding));
}

void TTriangleStripSetGenerator::prepareIndexesAndPrimitive() { prepareRanges(gpTriangleStrip); }

void TTriangleStripSetGenerator::beginCoordinates() {
    if (!isMesh_) {
        TAbstractFanStripGenerator::beginCoordinates();
        return;
    }
    TAbstractCompleteGenerator::beginCoordinates();
    arrays->counterClockwise = meshWinding;
    arrays->cullBackFaces = meshCulling;
    arrays->flatShading = normalSource == nsComputed || normalsFlat();
}

void TTriangleStripSetGenerator::generateRange(int32_t rangeNumber, int32_t b, int32_t e) {
    TAbstractFanStripGenerator::generateRange(rangeNumber, b, e);
    if (b + 2 >= e) {
        writelnWarning("X3d", "TriangleStrip: vertsCnt < 3");
        return;
    }
    const float side = (isMesh_ ? meshWinding : ccw()) ? 1 : -1;
    if (normalSource == nsComputed) computedFaceNormal = faceNormalOf(b, b + 1, b + 2) * side;
    calculateTangentVectors(b, b + 1, b + 2);
    emitVertex(b);
    emitVertex(b + 1);
    for (int32_t j = b; j + 2 < e; ++j) {
        if (normalSource == nsComputed)
            computedFaceNormal =
                ((j - b) % 2 == 0 ? faceNormalOf(j, j + 1, j + 2) : faceNormalOf(j + 1, j, j + 2)) * side;
        emitVertex(j + 2);
    }
}

TQuadSetGenerator::TQuadSetGenerator(IArraysShape& shape, bool detailed) : TAbstractCompleteGenerator(shape, detailed) {
    auto& node = dynamic_cast<TAbstractComposedGeometryNode&>(*geometry);
    if (!readComposedFields(node) && coordinateIndex && node.fdNormalPerVertex->value()) {
        normals = shape.normalsSmooth(detailed, node.fdCcw->value());
        normalSource = nsPerCoordinate;
    }
}

void TQuadSetGenerator::prepareIndexesAndPrimitive() {
    if (coordinateIndex) {
        arrays->primitive = gpTriangles;
        pendingIndexes = std::make_unique<TLongIntList>();
        const int32_t* index = coordinateIndex->items().list();
        for (int32_t i = 0; i + 3 < coordinateIndex->count(); i += 4)
            pendingIndexes->addArray({index[i], index[i + 1], index[i + 2], index[i], index[i + 2], index[i + 3]});
    } else {
        arrays->primitive = gpTriangleFan;
        arrays->primitiveCounts = std::make_unique<TLongIntList>();
        for (int32_t i = 0; i + 3 < coordinates->count(); i += 4) arrays->primitiveCounts->add(4);
    }
}

void TQuadSetGenerator::generateCoordinates() {
    for (int32_t a = 0; a + 3 < coordinateCount(); a += 4) {
        if (normalSource == nsComputed)
            computedFaceNormal = vector3Normalized(faceNormalOf(a, a + 2, a + 3) + faceNormalOf(a, a + 1, a + 2));
        calculateTangentVectors(a, a + 1, a + 2);
        if (coordinateIndex) {
            for (const int32_t k : {a, a + 1, a + 2, a, a + 2, a + 3}) emitVertex(k);
        } else {
            for (const int32_t k : {a, a + 1, a + 2, a + 3}) emitVertex(k);
        }
    }
}

// ---- lines ---------------------------------------------------------------------------------------------

void TAbstractLineGenerator::prepareIndexesAndPrimitive() {
    arrays->primitive = gpLineStrip;
    arrays->primitiveCounts = std::make_unique<TLongIntList>();
    if (coordinateIndex) pendingIndexes = std::make_unique<TLongIntList>();
    enumerateRanges([this](int32_t, int32_t b, int32_t e) {
        arrays->primitiveCounts->add(e - b);
        if (pendingIndexes && e > b)
            pendingIndexes->addArray(std::span<const int32_t>(coordinateIndex->items().list() + b, size_t(e - b)));
    });
}

void TAbstractLineGenerator::generateCoordinates() { generateAllRanges(); }

void TAbstractLineGenerator::generateRange(int32_t rangeNumber, int32_t b, int32_t e) {
    TAbstractBumpMappingGenerator::generateRange(rangeNumber, b, e);
    for (int32_t i = b; i < e; ++i) emitVertex(i);
}

void TAbstractLineGenerator::beginCoordinates() {
    TAbstractBumpMappingGenerator::beginCoordinates();
    if (colors) return;
    arrays->unlit = true;
    arrays->unlitColor = emissiveOrWhite(*state, opacity);
}

TIndexedLineSetGenerator_1::TIndexedLineSetGenerator_1(IArraysShape& shape, bool detailed)
    : TAbstractLineGenerator(shape, detailed) {
    auto& node = dynamic_cast<TIndexedLineSetNode_1&>(*geometry);
    takeVrml1Indexes(node.fdTextureCoordIndex, node.fdMaterialIndex);
    normalIndex = node.fdNormalIndex;
    normals = stateNormals(*state);
    normalsCounterClockwise = hintsCounterClockwise(stateShapeHints(*state));
    normalSource = normalSourceFromBinding(stateBinding(*state, vsNormalBinding));
}

TLineSetGenerator::TLineSetGenerator(IArraysShape& shape, bool detailed) : TAbstractLineGenerator(shape, detailed) {
    colors = geometry->color();
    colorsRGBA = geometry->colorRGBA();
    colorPerVertex = true;
    if (auto* indexed = dynamic_cast<TIndexedLineSetNode*>(geometry)) {
        colorPerVertex = indexed->fdColorPerVertex->value();
        colorIndex = indexed->fdColorIndex;
    }
}

// ---- face sets -----------------------------------------------------------------------------------------

void TAbstractIndexedFaceSetGenerator::faceTriangles(int32_t b, int32_t e, std::vector<int32_t>& positions) {
    const int32_t n = e - b;
    if (convex) {
        for (int32_t i = b; i + 2 < e; ++i) positions.insert(positions.end(), {b, i + 1, i + 2});
        return;
    }
    triangulatePolygon(coordinateIndex->items().list() + b, n, coordinates->items().list(), coordinates->count(),
                       [&](int32_t p0, int32_t p1, int32_t p2) { positions.insert(positions.end(), {p0, p1, p2}); }, b);
}

void TAbstractIndexedFaceSetGenerator::prepareIndexesAndPrimitive() {
    arrays->primitive = gpTriangles;
    // Each face is cut once; the positions of its triangles serve the indexes and the vertices.
    facePositions_.clear();
    // A face of n corners gives at most 3 (n - 2) positions.
    facePositions_.reserve(size_t(coordinateIndex->count()) * 3);
    if (faceRangesNeeded) arrays->faceRanges = std::make_unique<TFaceRefList>();
    enumerateRanges([&](int32_t, int32_t b, int32_t e) {
        const size_t before = facePositions_.size();
        faceTriangles(b, e, facePositions_);
        if (arrays->faceRanges)
            for (size_t k = before; k < facePositions_.size(); ++k) arrays->faceRanges->add(TFaceRef{b, e});
    });
    indexTotal = int32_t(facePositions_.size());
    pendingIndexes = std::make_unique<TLongIntList>();
    pendingIndexes->setCount(indexTotal);
    const int32_t* index = coordinateIndex->items().list();
    for (int32_t k = 0; k < indexTotal; ++k) pendingIndexes->list()[k] = index[facePositions_[size_t(k)]];
    fillPosition = 0;
}

void TAbstractIndexedFaceSetGenerator::generateCoordinates() {
    fillPosition = 0;
    generateAllRanges();
}

void TAbstractIndexedFaceSetGenerator::generateRange(int32_t rangeNumber, int32_t b, int32_t e) {
    TAbstractBumpMappingGenerator::generateRange(rangeNumber, b, e);
    if (e - b >= 3) calculateTangentVectors(b, b + 1, b + 2);
    // The face's triangles are the next stored positions that lie in [b, e).
    while (fillPosition + 2 < int32_t(facePositions_.size())) {
        const int32_t p = facePositions_[size_t(fillPosition)];
        if (p < b || p >= e) break;
        for (int k = 0; k < 3; ++k) emitVertex(facePositions_[size_t(fillPosition++)]);
    }
}

TIndexedFaceSetGenerator_1::TIndexedFaceSetGenerator_1(IArraysShape& shape, bool detailed)
    : TAbstractIndexedFaceSetGenerator(shape, detailed) {
    auto& node = dynamic_cast<TIndexedFaceSetNode_1&>(*geometry);
    takeVrml1Indexes(node.fdTextureCoordIndex, node.fdMaterialIndex);
    const TShapeHintsNode_1* hints = stateShapeHints(*state);
    winding = hintsCounterClockwise(hints);
    culling = hintsCulling(hints);
    convex = hints && hints->fdFaceType->value() == TShapeHintsNode_1::ftConvex;
    normalIndex = node.fdNormalIndex;
    normals = stateNormals(*state);
    normalsCounterClockwise = winding;
    normalSource = normalSourceFromBinding(stateBinding(*state, vsNormalBinding));
    if (normalSource == nsComputed) setNormalsFromCreaseAngle(hints ? hints->fdCreaseAngle->value() : 0.5f);
    radianceTransfer = &node.fdRadianceTransfer->items();
}

void TIndexedFaceSetGenerator_1::beginCoordinates() {
    TAbstractIndexedFaceSetGenerator::beginCoordinates();
    arrays->counterClockwise = winding;
    arrays->cullBackFaces = culling;
}

TIndexedFaceSetGenerator::TIndexedFaceSetGenerator(IArraysShape& shape, bool detailed)
    : TAbstractIndexedFaceSetGenerator(shape, detailed) {
    auto& node = dynamic_cast<TIndexedFaceSetNode&>(*geometry);
    texCoordIndex = node.fdTexCoordIndex;
    normalsCounterClockwise = node.fdCcw->value();
    if (TMFVec3f* given = node.normalVectors()) {
        normals = &given->items();
        normalIndex = node.fdNormalIndex;
        const bool indexed = normalIndex->count() > 0;
        if (node.fdNormalPerVertex->value())
            normalSource = indexed ? nsNormalIndexed : nsPerCoordinate;
        else
            normalSource = indexed ? nsPerFaceIndexed : nsPerFace;
    } else {
        setNormalsFromCreaseAngle(node.fdCreaseAngle->value());
    }
    convex = node.fdConvex->value();
    colors = node.color();
    colorsRGBA = node.colorRGBA();
    colorPerVertex = node.fdColorPerVertex->value();
    colorIndex = node.fdColorIndex;
}

// ---- choice of generator -------------------------------------------------------------------------------

const TArraysGeneratorClass* generatorClassFor(const TAbstractGeometryNode* g) {
    static const TArraysGeneratorClass stripClass{"TTriangleStripSetGenerator",
                                                  createGenerator<TTriangleStripSetGenerator>, true};
    static const TArraysGeneratorClass faceSet1Class{"TIndexedFaceSetGenerator_1",
                                                     createGenerator<TIndexedFaceSetGenerator_1>, true};
    static const TArraysGeneratorClass faceSetClass{"TIndexedFaceSetGenerator", createGenerator<TIndexedFaceSetGenerator>,
                                                    true};
    static const TArraysGeneratorClass lineSet1Class{"TIndexedLineSetGenerator_1",
                                                     createGenerator<TIndexedLineSetGenerator_1>, false};
    static const TArraysGeneratorClass lineSetClass{"TLineSetGenerator", createGenerator<TLineSetGenerator>, false};
    static const TArraysGeneratorClass pointSet1Class{"TPointSetGenerator_1", createGenerator<TPointSetGenerator_1>,
                                                      false};
    static const TArraysGeneratorClass pointSetClass{"TPointSetGenerator", createGenerator<TPointSetGenerator>, false};
    static const TArraysGeneratorClass triangleSetClass{"TTriangleSetGenerator", createGenerator<TTriangleSetGenerator>,
                                                        true};
    static const TArraysGeneratorClass fanClass{"TTriangleFanSetGenerator", createGenerator<TTriangleFanSetGenerator>,
                                                true};
    static const TArraysGeneratorClass quadClass{"TQuadSetGenerator", createGenerator<TQuadSetGenerator>, true};

    const auto is = [g]<class T>() { return dynamic_cast<const T*>(g) != nullptr; };
    if (is.template operator()<TIndexedTriangleMeshNode_1>()) return &stripClass;
    if (is.template operator()<TIndexedFaceSetNode_1>()) return &faceSet1Class;
    if (is.template operator()<TIndexedFaceSetNode>()) return &faceSetClass;
    if (is.template operator()<TIndexedLineSetNode_1>()) return &lineSet1Class;
    if (is.template operator()<TIndexedLineSetNode>() || is.template operator()<TLineSetNode>()) return &lineSetClass;
    if (is.template operator()<TPointSetNode_1>()) return &pointSet1Class;
    if (is.template operator()<TPointSetNode>()) return &pointSetClass;
    if (is.template operator()<TTriangleSetNode>() || is.template operator()<TIndexedTriangleSetNode>())
        return &triangleSetClass;
    if (is.template operator()<TTriangleFanSetNode>() || is.template operator()<TIndexedTriangleFanSetNode>())
        return &fanClass;
    if (is.template operator()<TTriangleStripSetNode>() || is.template operator()<TIndexedTriangleStripSetNode>())
        return &stripClass;
    if (is.template operator()<TQuadSetNode>() || is.template operator()<TIndexedQuadSetNode>()) return &quadClass;
    return nullptr;
}

}  // namespace vorx
