// Geometry nodes with arbitrary field values through every arrays generator: the first byte
// chooses between classic X3D text (read by the X3D reader) and a node built straight from the
// bytes (kind, coordinates, indexes, counts, colours, normals, texture coordinates). Nothing may
// crash or read outside a list; warnings are fine.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorStreams.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/scene/qorArraysGenerators.h"
#include "vorx/scene/qorTriangulator.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;

namespace {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // Small numbers mostly, sometimes far out, sometimes negative.
    int32_t index() {
        const uint8_t b = byte();
        if (b == 0xFF) return -1;
        if (b == 0xFE) return int32_t(byte()) << 24 | int32_t(byte()) << 16;
        return b % 32 - 2;
    }
    float number() { return float(int8_t(byte())) / 8; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Every generator setting a renderer may choose, from one byte.
void generate(TAbstractGeometryNode& geometry, TTraverseState& state, uint8_t settings) {
    const TArraysGeneratorClass* generatorClass = generatorClassFor(&geometry);
    if (!generatorClass) return;
    TGeometryShape shape(geometry, state);
    std::unique_ptr<TAbstractArraysGenerator> generator = generatorClass->create(shape, (settings & 1) != 0);
    generator->textureUnitsNeeded = (settings >> 1) & 3;
    generator->bumpMapping = generatorClass->bumpMappingAllowed && (settings & 8) && generator->textureUnitsNeeded;
    generator->volumetricFog = (settings & 16) != 0;
    generator->volumetricFogDirection = vector3(0, 1, 0);
    generator->faceRangesNeeded = (settings & 32) != 0;
    if (settings & 64)
        generator->vertexColorFunction = [](TVector3Single& color, IArraysShape&, const TVector3Single&, int32_t) {
            color = color * 0.5f;
        };
    if (settings & 128)
        generator->radianceTransferFunction = [](TAbstractGeometryNode*, const TVector3Single* values, int32_t count) {
            TVector3Single sum{};
            for (int32_t i = 0; i < count; ++i) sum += values[i];
            return sum;
        };
    std::unique_ptr<TGeometryArrays> arrays = generator->generateArrays();
    if (arrays->dataReleased) std::abort();
}

void fromText(const uint8_t* data, size_t size, uint8_t settings) {
    TMemoryStream stream;
    stream.writeBuffer(data, int64_t(size));
    stream.setPosition(0);
    std::unique_ptr<TX3DFileRootNode> root;
    try {
        root.reset(readX3DClassic(stream, "file:///fuzz/"));
    } catch (const Exception&) {
        return;
    }
    if (!root) return;
    root->traverse(nodeClassOf<TAbstractGeometryNode>(),
                   [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                       TTraverseState state(stack.top());
                       generate(*static_cast<TAbstractGeometryNode*>(node), state, settings);
                       return nullptr;
                   });
}

const char* const nodeTypes[] = {"IndexedFaceSet", "IndexedTriangleSet", "TriangleSet", "TriangleFanSet",
                                 "IndexedTriangleFanSet", "TriangleStripSet", "IndexedTriangleStripSet", "QuadSet",
                                 "IndexedQuadSet", "LineSet", "IndexedLineSet", "PointSet"};

void fromBytes(ByteReader& in, uint8_t settings) {
    const char* type = nodeTypes[in.byte() % std::size(nodeTypes)];
    std::unique_ptr<TX3DNode> node(nodesManager().nodeTypeNameToClass(type, {3, 3})->create("", ""));
    auto* geometry = dynamic_cast<TAbstractGeometryNode*>(node.get());
    if (!geometry) return;
    const uint8_t flags = in.byte();

    std::vector<TVector3Single> points(in.byte() % 24);
    for (TVector3Single& p : points) p = vector3(in.number(), in.number(), in.number());
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems(points);
    dynamic_cast<TSFNode*>(node->fieldOrEvent("coord"))->setValue(coord);

    // Every int32 list field of the node (indexes and counts) gets its own values.
    for (const char* name : {"coordIndex", "index", "fanCount", "stripCount", "vertexCount", "colorIndex",
                             "normalIndex", "texCoordIndex"}) {
        auto* field = dynamic_cast<TMFInt32*>(node->fieldOrEvent(name));
        if (!field) continue;
        std::vector<int32_t> values(in.byte() % 40);
        for (int32_t& v : values) v = in.index();
        field->setItems(values);
    }
    for (const char* name : {"ccw", "colorPerVertex", "normalPerVertex", "convex", "solid"})
        if (auto* field = dynamic_cast<TSFBool*>(node->fieldOrEvent(name))) field->setValue(in.byte() & 1);
    if (auto* crease = dynamic_cast<TSFFloat*>(node->fieldOrEvent("creaseAngle"))) crease->setValue(in.number());

    if (auto* color = dynamic_cast<TSFNode*>(node->fieldOrEvent("color"))) {
        const int32_t n = in.byte() % 24;
        if (flags & 1) {
            auto* c = new TColorRGBANode("", "");
            std::vector<TVector4Single> values(size_t(n), vector4(1, 0, 0, 0.5f));
            c->fdColor->setItems(values);
            color->setValue(c);
        } else if (flags & 2) {
            auto* c = new TX3DColorNode("", "");
            std::vector<TVector3Single> values(size_t(n), vector3(0, 1, 0));
            c->fdColor->setItems(values);
            color->setValue(c);
        }
    }
    if (auto* normal = dynamic_cast<TSFNode*>(node->fieldOrEvent("normal")); normal && (flags & 4)) {
        auto* n = new TNormalNode("", "");
        std::vector<TVector3Single> values(in.byte() % 24, vector3(0, 0, 1));
        n->fdVector->setItems(values);
        normal->setValue(n);
    }
    if (auto* texCoord = dynamic_cast<TSFNode*>(node->fieldOrEvent("texCoord")); texCoord && (flags & 8)) {
        auto* t = new TTextureCoordinateNode("", "");
        std::vector<TVector2Single> values(in.byte() % 24, vector2(0.5f, 0.5f));
        t->fdPoint->setItems(values);
        texCoord->setValue(t);
    }
    if (auto* radiance = dynamic_cast<TMFVec3f*>(node->fieldOrEvent("radianceTransfer")); radiance && (flags & 16)) {
        std::vector<TVector3Single> values(in.byte() % 48, vector3(0.1f, 0.1f, 0.1f));
        radiance->setItems(values);
    }
    TTraverseState state;
    generate(*geometry, state, settings);
}

// The triangulator straight over the bytes: corners of one polygon and their vertex numbers.
void triangulate(ByteReader& in) {
    std::vector<TVector3Single> vertices(in.byte() % 32);
    for (TVector3Single& v : vertices) v = vector3(in.number(), in.number(), float(in.byte() % 2));
    std::vector<int32_t> corners(in.byte() % 40);
    for (int32_t& c : corners) c = in.index();
    triangulatePolygon(corners.data(), int32_t(corners.size()), vertices.data(), int32_t(vertices.size()),
                       [&](int32_t a, int32_t b, int32_t c) {
                           for (int32_t k : {a, b, c})
                               if (k < 0 || k >= int32_t(corners.size())) std::abort();
                       },
                       0);
    polygonNormal(corners.data(), int32_t(corners.size()), vertices.data(), int32_t(vertices.size()), false, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    installGeometryNodes();
    if (size < 2) return 0;
    const uint8_t mode = data[0], settings = data[1];
    if (mode < 0x80) {
        fromText(data + 2, size - 2, settings);
    } else {
        ByteReader in(data + 2, size - 2);
        if (mode & 1)
            triangulate(in);
        else
            fromBytes(in, settings);
    }
    return 0;
}
