// Geometry arrays made from geometry nodes read from classic X3D and VRML 1.0 text: primitives,
// counts, vertex order, normals, colours, texture coordinates and the warnings on bad content.
#include <gtest/gtest.h>

#include <cmath>

#include "vorx/geometry/geometryTestSupport.h"
#include "vorx/scene/qorArraysGenerators.h"
#include "vorx/x3d/x3dTextFiles.h"
#include "vorx/geometry/x3dNodesPrimitives.h"
#include "vorx/geometry/x3dNodesVRML1Geometry.h"
#include "vorx/x3d/x3dNodesVRML1State.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;
using namespace x3dtest;

namespace {

using GeneratorSetup = std::function<void(TAbstractArraysGenerator&)>;

class ArraysGenerators : public geometrytest::GeometryTest {
protected:
    // The arrays of every geometry of the text that has a generator, in traversal order.
    std::vector<std::unique_ptr<TGeometryArrays>> arraysOf(const std::string& text, const GeneratorSetup& setup = {}) {
        std::vector<std::unique_ptr<TGeometryArrays>> result;
        auto root = readClassicText(text);
        EXPECT_NE(root, nullptr);
        if (!root) return result;
        root->traverse(nodeClassOf<TAbstractGeometryNode>(),
                       [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                           auto* g = static_cast<TAbstractGeometryNode*>(node);
                           const TArraysGeneratorClass* c = generatorClassFor(g);
                           if (!c) return nullptr;
                           TTraverseState state(stack.top());
                           TGeometryShape shape(*g, state);
                           auto generator = c->create(shape, false);
                           if (setup) setup(*generator);
                           result.push_back(generator->generateArrays());
                           return nullptr;
                       });
        return result;
    }

    std::unique_ptr<TGeometryArrays> onlyArrays(const std::string& geometry, const GeneratorSetup& setup = {}) {
        auto all = arraysOf("#X3D V3.3 utf8\nPROFILE Interchange\nShape { " + geometry + " }\n", setup);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : std::move(all[0]);
    }
};

std::vector<int32_t> listOf(const TLongIntList* list) {
    return list ? std::vector<int32_t>(list->list(), list->list() + list->count()) : std::vector<int32_t>{};
}

// The x coordinates of the vertices in drawing order (through the indexes when there are any).
std::vector<float> drawnX(TGeometryArrays& a) {
    std::vector<float> xs;
    if (a.indexes)
        for (int32_t i = 0; i < a.indexes->count(); ++i) xs.push_back((*a.position(a.indexes->items(i)))[0]);
    else
        for (int32_t i = 0; i < a.count; ++i) xs.push_back((*a.position(i))[0]);
    return xs;
}

const char* points(int n) {
    static std::string s;
    s = "coord Coordinate { point [";
    for (int i = 0; i < n; ++i) s += " " + std::to_string(i) + " " + std::to_string(i * i % 7) + " " + std::to_string(i % 3);
    s += " ] }";
    return s.c_str();
}

}  // namespace

TEST_F(ArraysGenerators, PrimitivesCountsAndVertexOrder) {
    struct Case {
        std::string geometry;
        uint8_t primitive;
        std::vector<int32_t> counts;
        std::vector<float> drawn;
        int warnings;
    };
    const Case cases[] = {
        {std::string("TriangleFanSet { normalPerVertex FALSE fanCount [3 2 4] ") + points(9) + " }", gpTriangleFan, {3, 4},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1},
        {std::string("IndexedTriangleFanSet { index [0 1 2 -1 3 4 -1 5 6 7 8] ") + points(9) + " }", gpTriangleFan,
         {3, 4}, {0, 1, 2, 5, 6, 7, 8}, 1},
        {std::string("IndexedLineSet { coordIndex [0 1 -1 -1 2 3] ") + points(4) + " }", gpLineStrip, {2, 0, 2},
         {0, 1, 2, 3}, 0},
        {std::string("IndexedTriangleSet { index [0 1 2 3 4 5 6] ") + points(7) + " }", gpTriangles, {},
         {0, 1, 2, 3, 4, 5}, 0},
        {std::string("QuadSet { ") + points(6) + " }", gpTriangleFan, {4}, {0, 1, 2, 3, 4, 5}, 0},
        {std::string("IndexedQuadSet { index [0 1 2 3 4] ") + points(5) + " }", gpTriangles, {}, {0, 1, 2, 0, 2, 3}, 0},
        // A convex face is a fan around its first corner.
        {std::string("IndexedFaceSet { coordIndex [0 1 2 3 4] ") + points(5) + " }", gpTriangles, {},
         {0, 1, 2, 0, 2, 3, 0, 3, 4}, 0},
        {std::string("TriangleStripSet { stripCount [5] ") + points(5) + " }", gpTriangleStrip, {5}, {0, 1, 2, 3, 4}, 0},
        {std::string("PointSet { ") + points(3) + " }", gpPoints, {}, {0, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry);
        Warnings warnings;
        auto a = onlyArrays("geometry " + c.geometry);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->primitive, c.primitive);
        EXPECT_EQ(listOf(a->primitiveCounts.get()), c.counts);
        EXPECT_EQ(drawnX(*a), c.drawn);
        EXPECT_EQ(int(warnings.list.size()), c.warnings) << (warnings.list.empty() ? "" : warnings.list[0]);
    }
}

TEST_F(ArraysGenerators, ShortFanOfAnIndexedSetIsWarnedAndLeftOut) {
    Warnings warnings;
    auto a = onlyArrays(std::string("geometry IndexedTriangleFanSet { index [0 1 -1 2 3 4] ") + points(5) + " }");
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|TriangleFan: vertsCnt < 3"});
    // Smooth normals per coordinate (normalPerVertex) keep the arrays indexed.
    EXPECT_EQ(listOf(a->indexes.get()), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(listOf(a->primitiveCounts.get()), std::vector<int32_t>{3});
}

TEST_F(ArraysGenerators, ComputedFaceNormalsOfStripsFansTrianglesAndQuads) {
    const std::vector<TVector3Single> p = {vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 1, 0.5f), vector3(1, 1, 0),
                                           vector3(0, 2, 1)};
    const std::string coords =
        "coord Coordinate { point [0 0 0, 1 0 0, 0 1 0.5, 1 1 0, 0 2 1] }";
    const auto n = [&](int a, int b, int c) { return triangleNormal(p[a], p[b], p[c]); };
    struct Case {
        std::string geometry;
        std::vector<TVector3Single> normals;  // per drawn vertex
    };
    const Case cases[] = {
        {"TriangleStripSet { normalPerVertex FALSE stripCount [5] " + coords + " }", {n(0, 1, 2), n(0, 1, 2), n(0, 1, 2), n(2, 1, 3), n(2, 3, 4)}},
        {"TriangleStripSet { normalPerVertex FALSE ccw FALSE stripCount [5] " + coords + " }",
         {-n(0, 1, 2), -n(0, 1, 2), -n(0, 1, 2), -n(2, 1, 3), -n(2, 3, 4)}},
        {"TriangleFanSet { normalPerVertex FALSE fanCount [4] " + coords + " }", {n(0, 1, 2), n(0, 1, 2), n(0, 1, 2), n(0, 2, 3)}},
        // Triangle sets take the corners in index order whatever ccw says.
        {"TriangleSet { ccw FALSE " + coords + " }", {n(0, 1, 2), n(0, 1, 2), n(0, 1, 2)}},
        {"QuadSet { " + coords + " }",
         std::vector<TVector3Single>(4, vector3Normalized(n(0, 2, 3) + n(0, 1, 2)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry);
        auto a = onlyArrays("geometry " + c.geometry);
        ASSERT_EQ(a->count >= int32_t(c.normals.size()), true);
        for (size_t i = 0; i < c.normals.size(); ++i)
            EXPECT_TRUE(vector3EqualsEps(*a->normal(int32_t(i)), c.normals[i], 1e-5f)) << i;
    }
}

TEST_F(ArraysGenerators, CreaseAngleChoosesTheNormalKind) {
    const std::string cube =
        "coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 1 1 0, 0 0 1, 1 0 1, 0 1 1, 1 1 1] } "
        "coordIndex [0 2 3 1 -1 4 5 7 6 -1 0 1 5 4 -1 2 6 7 3 -1 0 4 6 2 -1 1 3 7 5 -1]";
    const float s = 1 / std::sqrt(3.0f);
    // Smooth normals go per coordinate and keep the arrays indexed.
    auto smooth = onlyArrays("geometry IndexedFaceSet { creaseAngle 4 " + cube + " }");
    ASSERT_TRUE(smooth->hasIndexes);
    EXPECT_EQ(smooth->count, 8);
    EXPECT_TRUE(vector3EqualsEps(*smooth->normal(7), vector3(s, s, s), 1e-5f));
    // Crease and flat normals flatten the arrays; each corner of the cube takes its face's axis.
    for (const char* angle : {"0", "0.5"}) {
        SCOPED_TRACE(angle);
        auto a = onlyArrays(std::string("geometry IndexedFaceSet { creaseAngle ") + angle + " " + cube + " }");
        EXPECT_FALSE(a->hasIndexes);
        ASSERT_EQ(a->count, 36);
        for (int32_t v = 0; v < 36; ++v) {
            const TVector3Single nv = *a->normal(v);
            EXPECT_NEAR(std::fabs(nv[0]) + std::fabs(nv[1]) + std::fabs(nv[2]), 1, 1e-5) << v;
        }
    }
}

TEST_F(ArraysGenerators, ColoursAndUnlitPointsAndLines) {
    // A LineSet with RGBA colours only is drawn unlit in the emissive colour.
    auto rgba = arraysOf(
        "#X3D V3.3 utf8\nPROFILE Interchange\nShape { appearance Appearance { material Material { emissiveColor 0.1 0.2 0.3 } } "
        "geometry LineSet { vertexCount [2] color ColorRGBA { color [1 0 0 0.5, 0 1 0 0.5] } "
        "coord Coordinate { point [0 0 0, 1 0 0] } } }\n",
        [](TAbstractArraysGenerator& g) { g.opacity = 0.75f; });
    ASSERT_EQ(rgba.size(), 1u);
    EXPECT_TRUE(rgba[0]->unlit);
    EXPECT_TRUE(vector4Equals(rgba[0]->unlitColor, vector4(0.1f, 0.2f, 0.3f, 0.75f)));
    EXPECT_TRUE(rgba[0]->hasColor);
    EXPECT_TRUE(vector4Equals(*rgba[0]->color(1), vector4(0, 1, 0, 0.5f)));

    // Too few colours for a PointSet are dropped; white without a material.
    Warnings warnings;
    auto pointSet = onlyArrays(std::string("geometry PointSet { color Color { color [1 0 0] } ") + points(2) + " }");
    EXPECT_TRUE(warnings.has("PointSet: More colors needed"));
    EXPECT_FALSE(pointSet->hasColor);
    EXPECT_TRUE(vector4Equals(pointSet->unlitColor, vector4(1, 1, 1, 1)));

    // Per-face colours through colorIndex; per-vertex colours without colorIndex still flatten
    // an IndexedFaceSet (its colorIndex exists, empty).
    auto faces = onlyArrays(std::string("geometry IndexedFaceSet { colorPerVertex FALSE colorIndex [1 0] "
                                        "color Color { color [1 0 0, 0 0 1] } coordIndex [0 1 2 -1 2 1 3] ") +
                            points(4) + " }");
    ASSERT_EQ(faces->count, 6);
    EXPECT_TRUE(vector4Equals(*faces->color(0), vector4(0, 0, 1, 1)));
    EXPECT_TRUE(vector4Equals(*faces->color(5), vector4(1, 0, 0, 1)));
    auto perVertex = onlyArrays(std::string("geometry IndexedFaceSet { creaseAngle 4 color Color { color [1 0 0, 0 1 0, "
                                            "0 0 1] } coordIndex [0 1 2] ") +
                                points(3) + " }");
    EXPECT_FALSE(perVertex->hasIndexes);
    EXPECT_TRUE(vector4Equals(*perVertex->color(2), vector4(0, 0, 1, 1)));
}

TEST_F(ArraysGenerators, BadContentIsWarnedAndCut) {
    {
        // An index beyond the coordinates: nothing to draw, and the index warning.
        Warnings warnings;
        auto a = onlyArrays(std::string("geometry IndexedFaceSet { coordIndex [0 1 5] ") + points(3) + " }");
        EXPECT_EQ(a->count, 0);
        EXPECT_TRUE(warnings.has("Node IndexedFaceSet: index 5 invalid (>= 3)"));
    }
    {
        // A normal list shorter than the coordinates: the arrays as far as they were filled.
        Warnings warnings;
        auto a = onlyArrays(std::string("geometry IndexedFaceSet { coordIndex [0 1 2 3] normal Normal { vector [0 0 1] } ") +
                            points(4) + " }");
        EXPECT_EQ(a->count, 4);
        EXPECT_TRUE(warnings.has("Invalid count of normals/texCoords for shape IndexedFaceSet: ItemCnt 1 < 4"));
    }
    {
        // No coordinates at all.
        auto a = onlyArrays("geometry IndexedFaceSet { coordIndex [0 1 2] }");
        EXPECT_EQ(a->count, 0);
        EXPECT_FALSE(a->hasIndexes);
    }
    {
        // Vertex attributes of a bad size and a colour index beyond the colours.
        Warnings warnings;
        auto a = onlyArrays(std::string("geometry IndexedFaceSet { attrib FloatVertexAttribute { name \"w\" "
                                        "numComponents 7 } colorIndex [0 0 9] color Color { color [1 1 1] } coordIndex [0 1 2] ") +
                            points(3) + " }");
        EXPECT_TRUE(warnings.has("Invalid fVertexAttr.numComponents: 7"));
        EXPECT_EQ(a->shaderAttributes.size(), 0u);
        EXPECT_TRUE(vector4Equals(*a->color(2), vector4(0, 0, 0, 1)));
    }
}

TEST_F(ArraysGenerators, TextureCoordinateUnits) {
    const auto needing = [](uint32_t n) { return [n](TAbstractArraysGenerator& g) { g.textureUnitsNeeded = n; }; };
    // One child of a MultiTextureCoordinate serves all three units.
    auto multi = onlyArrays(std::string("geometry IndexedFaceSet { coordIndex [0 1 2] texCoord MultiTextureCoordinate { "
                                        "texCoord TextureCoordinate { point [0 0, 1 0, 0 1] } } ") +
                                points(3) + " }",
                            needing(3));
    ASSERT_EQ(multi->texCoordSlots.size(), 3u);
    for (int32_t u = 0; u < 3; ++u) {
        EXPECT_EQ(multi->texCoordSlots[u]->generation, tgExplicit);
        EXPECT_TRUE(vector2Equals(*multi->texCoord2D(u, 1), vector2(1, 0)));
    }
    // An unknown generator mode falls back to object coordinates.
    Warnings warnings;
    auto gen = onlyArrays(std::string("geometry IndexedFaceSet { coordIndex [0 1 2] texCoord "
                                      "TextureCoordinateGenerator { mode \"FOO\" } ") +
                              points(3) + " }",
                          needing(1));
    EXPECT_TRUE(warnings.has("ETexCoordGen: mode FOO"));
    EXPECT_EQ(gen->texCoordSlots[0]->generation, tgCoord);
    // Without a node: bounds planes over the box, S along its largest side.
    auto bounds = onlyArrays("geometry IndexedFaceSet { coordIndex [0 1 2] coord Coordinate { point [0 0 0, 4 0 0, 0 2 0] } }",
                             needing(1));
    ASSERT_EQ(bounds->texCoordSlots[0]->generation, tgBounds2D);
    EXPECT_TRUE(vector4Equals(bounds->texCoordSlots[0]->generationPlanes[0], vector4(0.25f, 0, 0, 0)));
    EXPECT_TRUE(vector4Equals(bounds->texCoordSlots[0]->generationPlanes[1], vector4(0, 0.25f, 0, 0)));
}

TEST_F(ArraysGenerators, FogCoordinates) {
    auto a = onlyArrays("geometry LineSet { vertexCount [2] coord Coordinate { point [0 0 -5, 0 0 3] } }",
                        [](TAbstractArraysGenerator& g) {
                            g.volumetricFog = true;
                            g.volumetricFogDirection = vector3(0, 0, 2);
                            g.volumetricFogStart = 1;
                        });
    ASSERT_TRUE(a->hasFogCoordinate);
    EXPECT_FALSE(a->fogFromCoordinates);
    EXPECT_EQ(*a->fogCoordinate(0), 0);  // behind the origin
    EXPECT_FLOAT_EQ(*a->fogCoordinate(1), 2);
}

TEST_F(ArraysGenerators, Vrml1MaterialBindingAndMeshWinding) {
    TCoordinate3Node_1 coords("", "");
    coords.fdPoint->setItems({vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 1, 0), vector3(1, 1, 0)});
    TMaterialBindingNode_1 binding("", "");
    binding.fdValue->setValue(bindPerVertexIndexed);
    TShapeHintsNode_1 hints("", "");
    hints.fdVertexOrdering->setValue(TShapeHintsNode_1::voClockwise);
    hints.fdShapeType->setValue(TShapeHintsNode_1::stSolid);
    TTraverseState state;
    state.vrml1State.setNode(vsCoordinate3, &coords);
    state.vrml1State.setNode(vsMaterialBinding, &binding);
    state.vrml1State.setNode(vsShapeHints, &hints);

    TIndexedFaceSetNode_1 faces("", "");
    faces.fdCoordIndex->setItems({0, 1, 2, -1, 1, 3, 2});
    faces.fdMaterialIndex->setItems({-1});  // the single entry -1: no material colours
    TIndexedTriangleMeshNode_1 mesh("", "");
    mesh.fdCoordIndex->setItems({0, 1, 2, 3});
    for (TAbstractGeometryNode* g : std::initializer_list<TAbstractGeometryNode*>{&faces, &mesh}) {
        SCOPED_TRACE(g->nodeTypeName());
        TGeometryShape shape(*g, state);
        auto a = generatorClassFor(g)->create(shape, false)->generateArrays();
        EXPECT_FALSE(a->hasColor);
        EXPECT_FALSE(a->counterClockwise);
        EXPECT_TRUE(a->cullBackFaces);
        EXPECT_GT(a->count, 0);
    }
    // A texture-coordinate index shorter than the coordinate index: generated BOUNDS2D units.
    faces.fdTextureCoordIndex->setItems({0, 1});
    {
        TGeometryShape shape(faces, state);
        auto generator = generatorClassFor(&faces)->create(shape, false);
        generator->textureUnitsNeeded = 2;
        auto a = generator->generateArrays();
        ASSERT_EQ(a->texCoordSlots.size(), 2u);
        EXPECT_EQ(a->texCoordSlots[1]->generation, tgBounds2D);
    }
    // PER_VERTEX colours come from the material numbers of the coordinates.
    binding.fdValue->setValue(bindPerVertex);
    TGeometryShape shape(faces, state);
    auto a = generatorClassFor(&faces)->create(shape, false)->generateArrays();
    ASSERT_TRUE(a->hasColor);
    EXPECT_TRUE(vector4Equals(*a->color(0), vector4(0.8f, 0.8f, 0.8f, 1)));
}

TEST_F(ArraysGenerators, GeometryWithoutCoordinatesHasNoGenerator) {
    TBoxNode box("", "");
    TTraverseState state;
    TGeometryShape shape(box, state);
    EXPECT_EQ(generatorClassFor(&box), nullptr);
    try {
        TPointSetGenerator generator(shape, false);
        ADD_FAILURE();
    } catch (const ECheckFailed& e) {
        EXPECT_EQ(e.message(), "Need CoordsNode");
    }
}

TEST_F(ArraysGenerators, GeneratorClasses) {
    const struct {
        const char* type;
        const char* generator;  // nullptr for none
        bool bump;
    } cases[] = {
        {"IndexedFaceSet", "TIndexedFaceSetGenerator", true},     {"LineSet", "TLineSetGenerator", false},
        {"IndexedLineSet", "TLineSetGenerator", false},           {"PointSet", "TPointSetGenerator", false},
        {"TriangleSet", "TTriangleSetGenerator", true},           {"IndexedTriangleSet", "TTriangleSetGenerator", true},
        {"TriangleFanSet", "TTriangleFanSetGenerator", true},     {"IndexedTriangleStripSet", "TTriangleStripSetGenerator", true},
        {"IndexedQuadSet", "TQuadSetGenerator", true},            {"Box", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<TX3DNode> node(nodesManager().nodeTypeNameToClass(c.type, x3d33)->create("", ""));
        const TArraysGeneratorClass* g = generatorClassFor(dynamic_cast<TAbstractGeometryNode*>(node.get()));
        if (!c.generator) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        EXPECT_STREQ(g->className, c.generator);
        EXPECT_EQ(g->bumpMappingAllowed, c.bump);
    }
}

TEST_F(ArraysGenerators, NonConvexFacesAreTriangulatedWithTheirFaceRanges) {
    auto a = onlyArrays(
        "geometry IndexedFaceSet { convex FALSE creaseAngle 0 coordIndex [5 0 1 2 3 4 -1 0 1 2] coord Coordinate { "
        "point [0 0 0, 2 0 0, 2 1 0, 1 1 0, 1 2 0, 0 2 0] } }",
        [](TAbstractArraysGenerator& g) { g.faceRangesNeeded = true; });
    // The L-shaped hexagon (its corner 4 on the diagonal from corner 0 to corner 2) is covered by
    // three triangles; the last face is one more. Every vertex knows its face.
    ASSERT_EQ(a->count, 12);
    ASSERT_NE(a->faceRanges, nullptr);
    ASSERT_EQ(a->faceRanges->count(), 12);
    EXPECT_EQ(a->faceRanges->item(0).indexBegin, 0);
    EXPECT_EQ(a->faceRanges->item(8).indexEnd, 6);
    EXPECT_EQ(a->faceRanges->item(9).indexBegin, 7);
    EXPECT_EQ(a->faceRanges->item(11).indexEnd, 10);
    double area = 0;
    for (int32_t t = 0; t < 9; t += 3) {
        const TVector3Single d = triangleDirection(*a->position(t), *a->position(t + 1), *a->position(t + 2));
        EXPECT_GT(d[2], 0);
        area += d[2] / 2;
        // Flat normals: one per face.
        EXPECT_TRUE(vector3Equals(*a->normal(t), vector3(0, 0, 1)));
    }
    EXPECT_NEAR(area, 3, 1e-5);
}

TEST_F(ArraysGenerators, TangentsFollowTheTextureCoordinates) {
    // A quad in the xy plane whose texture runs along -y (s) and +x (t).
    auto a = onlyArrays(
        "geometry IndexedFaceSet { creaseAngle 0 coordIndex [0 1 2 3] texCoordIndex [0 1 2 3] "
        "coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } "
        "texCoord TextureCoordinate { point [1 0, 1 1, 0 1, 0 0] } }",
        [](TAbstractArraysGenerator& g) {
            g.textureUnitsNeeded = 1;
            g.bumpMapping = true;
        });
    ASSERT_EQ(a->count, 6);
    const TMatrix3Single m = *a->shaderAttributeMatrix3("qor_tangent_to_object_space", 0);
    EXPECT_TRUE(vector3EqualsEps(m[0], vector3(0, -1, 0), 1e-5f));
    EXPECT_TRUE(vector3EqualsEps(m[1], vector3(1, 0, 0), 1e-5f));
    EXPECT_TRUE(vector3EqualsEps(m[2], vector3(0, 0, 1), 1e-5f));
    EXPECT_TRUE(a->shaderAttributes[0]->internal);
    // Texture coordinates by texCoordIndex, one vertex per index occurrence.
    EXPECT_TRUE(vector2Equals(*a->texCoord2D(0, 2), vector2(0, 1)));
}

TEST_F(ArraysGenerators, ShaderAttributesPerCoordinate) {
    Warnings warnings;
    auto a = onlyArrays(
        "geometry IndexedFaceSet { creaseAngle 4 coordIndex [0 1 2] coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } "
        "attrib [ FloatVertexAttribute { name \"w\" numComponents 2 value [1 2 3 4] } "
        "Matrix3VertexAttribute { name \"m\" value [2 0 0 0 2 0 0 0 2] } ] }");
    ASSERT_EQ(a->shaderAttributes.size(), 2u);
    ASSERT_TRUE(a->hasIndexes);
    EXPECT_TRUE(vector2Equals(*a->shaderAttributeVector2("w", 1), vector2(3, 4)));
    EXPECT_TRUE(vector2Equals(*a->shaderAttributeVector2("w", 2), vector2(0, 0)));  // beyond the values
    EXPECT_EQ((*a->shaderAttributeMatrix3("m", 0))[1][1], 2);
    EXPECT_EQ((*a->shaderAttributeMatrix3("m", 2))[1][1], 1);  // identity beyond the values
}

TEST(AssignToInterleaved, RefusesShortSourcesAndForeignIndexes) {
    const float source[3] = {1, 2, 3};
    float target[6] = {};
    assignToInterleaved(source, 4, 3, 3, 8, target);
    EXPECT_EQ(target[4], 3);
    TLongIntList indexes;
    indexes.addArray({2, 0});
    assignToInterleavedIndexed(source, 4, 3, indexes, 2, 4, target);
    EXPECT_EQ(target[0], 3);
    EXPECT_EQ(target[1], 1);
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { assignToInterleaved(source, 4, 2, 3, 8, target); }, "ItemCnt 2 < 3"},
        {[&] { assignToInterleavedIndexed(source, 4, 3, indexes, 3, 4, target); }, "ItemCnt 2 < 3"},
        {[&] {
             indexes.items(1) = -1;
             assignToInterleavedIndexed(source, 4, 3, indexes, 2, 4, target);
         },
         "Index -1 >= ItemCnt 3"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const EAssignInterleavedRangeError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(ArraysGenerators, RadianceTransferAndVertexColourFunctions) {
    const auto withTransfer = [](TAbstractArraysGenerator& g) {
        g.opacity = 0.5f;
        g.radianceTransferFunction = [](TAbstractGeometryNode*, const TVector3Single* values, int32_t count) {
            return count == 2 ? values[0] + values[1] : vector3(-1, -1, -1);
        };
    };
    const std::string face = std::string("coordIndex [0 1 2] ") + points(3);
    {
        Warnings warnings;
        auto a = onlyArrays("geometry IndexedFaceSet { radianceTransfer [1 0 0, 0 1 0, 0 0 1, 1 1 1, 0 0 0] " + face + " }",
                            withTransfer);
        EXPECT_TRUE(warnings.has("radianceTransfer.count wrong"));
        EXPECT_FALSE(a->hasColor);
    }
    // Two values per coordinate; coordinate 1 has the third and fourth.
    auto a = onlyArrays(
        "geometry IndexedFaceSet { radianceTransfer [1 0 0, 0 1 0, 0 0 1, 1 1 1, 0 0 0, 0 0 0] " + face + " }",
        withTransfer);
    ASSERT_TRUE(a->hasColor);
    EXPECT_FALSE(a->hasIndexes);
    EXPECT_TRUE(vector4Equals(*a->color(1), vector4(1, 1, 2, 0.5f)));

    // The vertex colour function sees each vertex's colour and coordinate number.
    auto b = onlyArrays("geometry IndexedFaceSet { color Color { color [1 0 0, 0 1 0, 0 0 1] } " + face + " }",
                        [](TAbstractArraysGenerator& g) {
                            g.vertexColorFunction = [](TVector3Single& color, IArraysShape&, const TVector3Single&,
                                                       int32_t vertex) { color = color * float(vertex + 1); };
                        });
    ASSERT_TRUE(b->hasColor);
    EXPECT_TRUE(vector4Equals(*b->color(2), vector4(0, 0, 3, 1)));
}

TEST_F(ArraysGenerators, IndexedTriangleSetKeepsSharedVerticesWhenEveryAttributeIsPerCoordinate) {
    const auto needing1 = [](TAbstractArraysGenerator& g) { g.textureUnitsNeeded = 1; };
    // Texture coordinates and colours read through the set's own index are per coordinate: the
    // four coordinates stay four vertices drawn through the six indexes.
    auto shared = onlyArrays(std::string("geometry IndexedTriangleSet { index [0 1 2 2 1 3] "
                                         "texCoord TextureCoordinate { point [0 0, 1 0, 0 1, 1 1] } "
                                         "color Color { color [1 0 0, 0 1 0, 0 0 1, 1 1 1] } ") +
                                 points(4) + " }",
                             needing1);
    ASSERT_TRUE(shared->hasIndexes);
    EXPECT_EQ(shared->count, 4);
    EXPECT_EQ(listOf(shared->indexes.get()), (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
    for (int32_t v = 0; v < 4; ++v) {
        EXPECT_TRUE(vector2Equals(*shared->texCoord2D(0, v), vector2(float(v % 2), float(v / 2)))) << v;
        const TVector4Single colours[4] = {vector4(1, 0, 0, 1), vector4(0, 1, 0, 1), vector4(0, 0, 1, 1), vector4(1, 1, 1, 1)};
        EXPECT_TRUE(vector4Equals(*shared->color(v), colours[v])) << v;
    }
    // Fewer texture coordinates than coordinates keep the per-occurrence reads: flattened, the
    // missing one is zero.
    Warnings warnings;
    auto shortList = onlyArrays(std::string("geometry IndexedTriangleSet { index [0 1 2 2 1 3] "
                                            "texCoord TextureCoordinate { point [0 0, 1 0, 0 1] } ") +
                                    points(4) + " }",
                                needing1);
    EXPECT_FALSE(shortList->hasIndexes);
    ASSERT_EQ(shortList->count, 6);
    EXPECT_TRUE(vector2Equals(*shortList->texCoord2D(0, 4), vector2(1, 0)));
    EXPECT_TRUE(vector2Equals(*shortList->texCoord2D(0, 5), vector2(0, 0)));
    // Bump mapping needs a tangent per triangle, so the vertices are not shared.
    auto bumped = onlyArrays(std::string("geometry IndexedTriangleSet { index [0 1 2 2 1 3] "
                                         "texCoord TextureCoordinate { point [0 0, 1 0, 0 1, 1 1] } ") +
                                 points(4) + " }",
                             [](TAbstractArraysGenerator& g) {
                                 g.textureUnitsNeeded = 1;
                                 g.bumpMapping = true;
                             });
    EXPECT_FALSE(bumped->hasIndexes);
    EXPECT_EQ(bumped->count, 6);
}
