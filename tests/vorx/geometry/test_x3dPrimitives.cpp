// Box, Sphere, Cylinder and Cone: their counts agree with the proxies they build, the Box and
// Sphere proxies lay out vertices, normals and texture coordinates as drawn, and a WIREFRAME shape
// gets line sets.
#include <gtest/gtest.h>

#include <algorithm>

#include "geometryTestSupport.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/geometry/x3dNodesPrimitives.h"
#include "vorx/geometry/x3dNodesVRML1Geometry.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesVRML1State.h"

using namespace geometrytest;

namespace {

class Primitives : public GeometryTest {};

// The proxy of the node, which must be a face set, with its triangles (a quad counts two).
std::unique_ptr<TIndexedFaceSetNode> faceSetOf(TAbstractGeometryNode& node, bool overTriangulate,
                                               TTraverseState& state) {
    TTraverseState* s = &state;
    std::unique_ptr<TAbstractGeometryNode> proxy(node.createProxy(s, overTriangulate));
    EXPECT_EQ(s, &state);
    auto* ifs = dynamic_cast<TIndexedFaceSetNode*>(proxy.get());
    EXPECT_NE(ifs, nullptr);
    if (ifs) proxy.release();
    return std::unique_ptr<TIndexedFaceSetNode>(ifs);
}

std::vector<TVector2Single> texPointsOf(TSFNode* texField) {
    auto& p = dynamic_cast<TTextureCoordinateNode*>(texField->value())->fdPoint->items();
    return {p.list(), p.list() + p.count()};
}

}  // namespace

TEST_F(Primitives, TriangleCountsEqualTheProxiesTriangles) {
    struct Case {
        const char* type;
        int32_t divisionsOrSlices, stacks;
        bool side, top, bottom;
    };
    const Case cases[] = {
        {"Box", -1, 0, true, true, true},       {"Box", 0, 0, true, true, true},
        {"Box", 1, 0, true, true, true},        {"Box", 3, 0, true, true, true},
        {"Sphere", -1, -1, true, true, true},   {"Sphere", 2, 0, true, true, true},
        {"Sphere", 3, 1, true, true, true},     {"Sphere", 5, 2, true, true, true},
        {"Cylinder", -1, -1, true, true, true}, {"Cylinder", 4, 3, true, false, true},
        {"Cylinder", 7, 1, false, true, false}, {"Cylinder", 1, -5, true, true, false},
        {"Cone", -1, -1, true, true, true},     {"Cone", 5, 4, true, false, false},
        {"Cone", 3, 1, false, false, true},     {"Cone", 0, 2, true, false, true},
    };
    for (const Case& c : cases)
        for (bool over : {false, true}) {
            SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.divisionsOrSlices) + " " +
                         std::to_string(c.stacks) + (over ? " over-triangulated" : ""));
            std::unique_ptr<TX3DNode> node(nodesManager().nodeTypeNameToClass(c.type, x3d33)->create("P", ""));
            auto setInt = [&](const char* name, int32_t v) {
                if (auto* f = dynamic_cast<TSFInt32*>(node->fieldOrEvent(name))) f->setValue(v);
            };
            auto setBool = [&](const char* name, bool v) {
                if (auto* f = dynamic_cast<TSFBool*>(node->fieldOrEvent(name))) f->setValue(v);
            };
            setInt("divisions", c.divisionsOrSlices);
            setInt("slices", c.divisionsOrSlices);
            setInt("stacks", c.stacks);
            setBool("side", c.side);
            setBool("top", c.top);
            setBool("bottom", c.bottom);
            auto& g = dynamic_cast<TAbstractGeometryNode&>(*node);
            TTraverseState state;
            auto ifs = faceSetOf(g, over, state);
            ASSERT_NE(ifs, nullptr);
            EXPECT_EQ(g.trianglesCount(state, over, nullptr, nullptr), indexRunTrianglesCount(*ifs->fdCoordIndex));
            EXPECT_EQ(ifs->name, "P");
            // Normals and texture coordinates go in step with the coordinates.
            EXPECT_EQ(pointsOf(ifs->fdCoord).size(), texPointsOf(ifs->fdTexCoord).size());
            EXPECT_EQ(pointsOf(ifs->fdCoord).size(),
                      size_t(dynamic_cast<TNormalNode*>(ifs->fdNormal->value())->fdVector->count()));
            for (int32_t k = 0; k < ifs->fdCoordIndex->count(); ++k)
                EXPECT_LT(ifs->fdCoordIndex->items().list()[k], int32_t(pointsOf(ifs->fdCoord).size()));
        }
}

TEST_F(Primitives, TheBoxProxyLaysOutItsFaces) {
    std::unique_ptr<TBoxNode> box(new TBoxNode("", ""));
    box->fdSize->setValue(vector3(2, 4, 6));
    TTraverseState state;
    auto ifs = faceSetOf(*box, false, state);
    const auto points = pointsOf(ifs->fdCoord);
    const auto tex = texPointsOf(ifs->fdTexCoord);
    ASSERT_EQ(points.size(), 24u);
    EXPECT_EQ(ifs->fdCoordIndex->count(), 30);
    // The first face, at x = -1: y from top to bottom along i, z from back to front along j.
    EXPECT_EQ(points[0], vector3(-1, 2, -3));
    EXPECT_EQ(points[1], vector3(-1, 2, 3));
    EXPECT_EQ(points[2], vector3(-1, -2, -3));
    EXPECT_EQ(tex[0], vector2(0, 1));
    EXPECT_EQ(tex[1], vector2(1, 1));
    EXPECT_EQ(tex[2], vector2(0, 0));
    EXPECT_EQ(std::vector<int32_t>(ifs->fdCoordIndex->items().list(), ifs->fdCoordIndex->items().list() + 5),
              (std::vector<int32_t>{0, 2, 3, 1, -1}));
    // The second face, at x = +1, runs y upwards, texture mirrored.
    EXPECT_EQ(points[4], vector3(1, -2, -3));
    EXPECT_EQ(tex[4], vector2(1, 0));
    TMFVec3f* normals = dynamic_cast<TNormalNode*>(ifs->fdNormal->value())->fdVector;
    EXPECT_EQ(normals->items().list()[0], vector3(-1, 0, 0));
    EXPECT_EQ(normals->items().list()[20], vector3(0, 0, 1));
    EXPECT_EQ(ifs->fdCreaseAngle->value(), 0);

    // Over-triangulated: 4 × 4 vertices and 9 quads a face; clockwise boxes turn their normals.
    box->fdCcw->setValue(false);
    ifs = faceSetOf(*box, true, state);
    EXPECT_EQ(pointsOf(ifs->fdCoord).size(), 96u);
    EXPECT_EQ(ifs->fdCoordIndex->count(), 6 * 9 * 5);
    EXPECT_EQ(dynamic_cast<TNormalNode*>(ifs->fdNormal->value())->fdVector->items().list()[0], vector3(1, 0, 0));
    EXPECT_FALSE(ifs->fdCcw->value());
    EXPECT_EQ(box->trianglesCount(state, true, nullptr, nullptr), 108);
}

TEST_F(Primitives, TheSphereProxyIsSeamed) {
    std::unique_ptr<TSphereNode> sphere(new TSphereNode("", ""));
    sphere->fdRadius->setValue(2);
    TTraverseState state;
    EXPECT_EQ(sphere->trianglesCount(state, false, nullptr, nullptr), 1140);
    auto ifs = faceSetOf(*sphere, false, state);
    const auto points = pointsOf(ifs->fdCoord);
    const auto tex = texPointsOf(ifs->fdTexCoord);
    ASSERT_EQ(points.size(), size_t(31 + 19 * 31 + 31));
    EXPECT_EQ(points[0], vector3(0, -2, 0));
    EXPECT_EQ(tex[30], vector2(1, 0));
    // The first ring's seam vertex repeats its first one, with texture s = 1.
    EXPECT_EQ(points[31 + 30], points[31]);
    EXPECT_EQ(tex[31 + 30], vector2(1, 1.0f / 20));
    EXPECT_NEAR(points[31][1], -2 * std::cos(M_PI / 20), 1e-5);
    EXPECT_NEAR(points[31][2], -2 * std::sin(M_PI / 20), 1e-5);
    EXPECT_EQ(points.back(), vector3(0, 2, 0));
    EXPECT_EQ(ifs->fdCreaseAngle->value(), 4);
    // The first face joins the first ring to the bottom pole.
    EXPECT_EQ(std::vector<int32_t>(ifs->fdCoordIndex->items().list(), ifs->fdCoordIndex->items().list() + 4),
              (std::vector<int32_t>{32, 31, 0, -1}));
}

TEST_F(Primitives, WireframeShapesGetLineSets) {
    std::unique_ptr<TShapeNode> shape(new TShapeNode("", ""));
    shape->fdShading->setValue("WIREFRAME");
    TTraverseState state;
    state.shapeNode = shape.get();
    TTraverseState* s = &state;

    std::unique_ptr<TBoxNode> box(new TBoxNode("", ""));
    std::unique_ptr<TAbstractGeometryNode> proxy(box->createProxy(s, false));
    auto* lines = dynamic_cast<TIndexedLineSetNode*>(proxy.get());
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(pointsOf(lines->fdCoord).size(), 8u);
    EXPECT_EQ(pointsOf(lines->fdCoord)[6], vector3(1, 1, 1));
    EXPECT_EQ(lines->fdCoordIndex->count(), 24);

    std::unique_ptr<TSphereNode> sphere(new TSphereNode("", ""));
    sphere->fdSlices->setValue(4);
    sphere->fdStacks->setValue(3);
    proxy.reset(sphere->createProxy(s, false));
    lines = dynamic_cast<TIndexedLineSetNode*>(proxy.get());
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(pointsOf(lines->fdCoord).size(), size_t(1 + 2 * 4 + 1));
    // Pole triangles, one band of quads between the two rings, top triangles.
    EXPECT_EQ(lines->fdCoordIndex->count(), 4 * 4 + 4 * 5 + 4 * 4);
    EXPECT_EQ(std::vector<int32_t>(lines->fdCoordIndex->items().list(), lines->fdCoordIndex->items().list() + 4),
              (std::vector<int32_t>{2, 1, 0, -1}));

    // The other primitives stay face sets.
    std::unique_ptr<TConeNode> cone(new TConeNode("", ""));
    proxy.reset(cone->createProxy(s, false));
    EXPECT_NE(dynamic_cast<TIndexedFaceSetNode*>(proxy.get()), nullptr);
}

TEST_F(Primitives, BoxesCountsAndTextureGenerators) {
    TTraverseState state;
    std::unique_ptr<TCylinderNode> cylinder(new TCylinderNode("", ""));
    cylinder->fdSide->setValue(false);
    cylinder->fdTop->setValue(false);
    EXPECT_EQ(cylinder->localBoundingBox(state, nullptr, nullptr), box3D(vector3(-1, -1, -1), vector3(1, -1, 1)));
    EXPECT_EQ(cylinder->trianglesCount(state, false, nullptr, nullptr), 30);
    cylinder->fdBottom->setValue(false);
    EXPECT_TRUE(cylinder->localBoundingBox(state, nullptr, nullptr).isEmpty());

    std::unique_ptr<TConeNode> cone(new TConeNode("", ""));
    EXPECT_EQ(cone->trianglesCount(state, false, nullptr, nullptr), 60);
    EXPECT_EQ(cone->trianglesCount(state, true, nullptr, nullptr), 30 * 39 + 30);
    // The world box of a cone takes its five points through the transformation, not its box.
    state.transformation = rotationMatrixRad(float(M_PI / 4), vector3(0, 0, 1));
    const TBox3D world = cone->boundingBox(state, nullptr, nullptr);
    EXPECT_NEAR(world[1][0], std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(world[0][1], -std::sqrt(2.0f), 1e-5);
    EXPECT_LT(world[0][0], -0.7f);

    std::unique_ptr<TSphereNode> sphere(new TSphereNode("", ""));
    sphere->fdSlices->setValue(2);
    sphere->fdStacks->setValue(0);
    EXPECT_EQ(sphere->calculateSlices(), 30);
    EXPECT_EQ(sphere->calculateStacks(), 20);

    std::unique_ptr<TBoxNode> box(new TBoxNode("", ""));
    EXPECT_TRUE(box->autoGenerate3DTexCoords());
    auto* generator = new TTextureCoordinateGeneratorNode("", "");
    box->fdTexCoord->setValue(generator);
    EXPECT_FALSE(box->autoGenerate3DTexCoords());
    TTraverseState plain;
    auto ifs = faceSetOf(*box, false, plain);
    EXPECT_EQ(ifs->fdTexCoord->value(), generator);
}

TEST_F(Primitives, Vrml1ProxiesCarryTheirDataInANewState) {
    for (const char* type : {"Cube", "Sphere", "Cylinder", "Cone"})
        for (bool over : {false, true}) {
            SCOPED_TRACE(std::string(type) + (over ? " over-triangulated" : ""));
            std::unique_ptr<TX3DNode> node(nodesManager().nodeTypeNameToClass(type, vrml1)->create("P", ""));
            auto& g = dynamic_cast<TAbstractGeometryNode&>(*node);
            TTraverseState state;
            auto* binding = new TMaterialBindingNode_1("", "");
            binding->fdValue->setValue(bindPerPart);
            state.vrml1State.setOwnNode(vsMaterialBinding, binding);
            TTraverseState* s = &state;
            std::unique_ptr<TAbstractGeometryNode> proxy(g.createProxy(s, over));
            ASSERT_NE(s, &state);
            std::unique_ptr<TTraverseState> proxyState(s);
            auto* ifs = dynamic_cast<TIndexedFaceSetNode_1*>(proxy.get());
            ASSERT_NE(ifs, nullptr);
            EXPECT_EQ(ifs->name, "P");
            EXPECT_EQ(g.trianglesCount(state, over, nullptr, nullptr), ifs->trianglesCount(*s, over, nullptr, nullptr));
            EXPECT_TRUE(ifs->fdTextureCoordIndex->equals(ifs->fdCoordIndex) ||
                        ifs->fdTextureCoordIndex->items().count() == ifs->fdCoordIndex->items().count());
            auto* coord = dynamic_cast<TCoordinate3Node_1*>(s->vrml1State.node(vsCoordinate3));
            ASSERT_NE(coord, nullptr);
            EXPECT_TRUE(s->vrml1State.owned(vsCoordinate3));
            auto* texCoord = dynamic_cast<TTextureCoordinate2Node_1*>(s->vrml1State.node(vsTextureCoordinate2));
            EXPECT_EQ(texCoord->fdPoint->count(), coord->fdPoint->count());
            auto* materialBinding = dynamic_cast<TMaterialBindingNode_1*>(s->vrml1State.node(vsMaterialBinding));
            // Part numbers go with the faces, except on the sphere, which is one part.
            if (std::string(type) == "Sphere") {
                EXPECT_EQ(materialBinding->fdValue->value(), bindOverall);
                EXPECT_EQ(ifs->fdMaterialIndex->count(), 0);
            } else {
                EXPECT_EQ(materialBinding->fdValue->value(), bindPerFaceIndexed);
                EXPECT_EQ(ifs->fdMaterialIndex->count(),
                          indexRunTrianglesCount(*ifs->fdCoordIndex) > 0
                              ? int32_t(std::count(ifs->fdCoordIndex->items().list(),
                                                   ifs->fdCoordIndex->items().list() + ifs->fdCoordIndex->count(), -1))
                              : 0);
            }
            if (std::string(type) == "Cube" && !over) {
                EXPECT_EQ(std::vector<int32_t>(ifs->fdMaterialIndex->items().list(),
                                               ifs->fdMaterialIndex->items().list() + 6),
                          (std::vector<int32_t>{2, 3, 5, 4, 1, 0}));
            }
        }
    // Without a per-part binding the material stays overall.
    std::unique_ptr<TCubeNode_1> cube(new TCubeNode_1("", ""));
    TTraverseState state;
    TTraverseState* s = &state;
    std::unique_ptr<TAbstractGeometryNode> proxy(cube->createProxy(s, false));
    std::unique_ptr<TTraverseState> proxyState(s);
    EXPECT_EQ(dynamic_cast<TIndexedFaceSetNode_1*>(proxy.get())->fdMaterialIndex->count(), 0);
    EXPECT_EQ(dynamic_cast<TShapeHintsNode_1*>(s->vrml1State.node(vsShapeHints))->fdCreaseAngle->value(), 0);
}

// A file's absurd tessellation counts as the finest one a primitive gets: nothing is sized for it.
TEST_F(Primitives, AbsurdTessellationIsCappedBeforeAnythingIsSized) {
    TTraverseState state;
    const auto capped = [&](auto* huge, auto* finest, bool over) {
        std::unique_ptr<TAbstractGeometryNode> a(huge), b(finest);
        return std::pair{a->trianglesCount(state, over, nullptr, nullptr), b->trianglesCount(state, over, nullptr, nullptr)};
    };
    auto* box = new TBoxNode("", "");
    box->fdDivisions->setValue(INT32_MAX);
    auto* box400 = new TBoxNode("", "");
    box400->fdDivisions->setValue(maxBoxDivisions);
    const auto [boxes, boxes400] = capped(box, box400, true);
    EXPECT_EQ(boxes, boxes400);
    EXPECT_EQ(boxes, 12 * (maxBoxDivisions + 1) * (maxBoxDivisions + 1));

    const auto withSlices = [](auto* node, int32_t slices, int32_t stacks) {
        node->fdSlices->setValue(slices);
        node->fdStacks->setValue(stacks);
        return node;
    };
    for (const bool over : {false, true}) {
        const auto [spheres, finestSpheres] = capped(withSlices(new TSphereNode("", ""), INT32_MAX, INT32_MAX),
                                                     withSlices(new TSphereNode("", ""), 1024, 1024), over);
        EXPECT_EQ(spheres, finestSpheres);
        EXPECT_EQ(spheres, 1024 * (2 * 1024 - 2));
        const auto [cylinders, finestCylinders] = capped(withSlices(new TCylinderNode("", ""), INT32_MAX, INT32_MAX),
                                                         withSlices(new TCylinderNode("", ""), 1024, 1024), over);
        EXPECT_EQ(cylinders, finestCylinders);
        const auto [cones, finestCones] = capped(withSlices(new TConeNode("", ""), 100000, 100000),
                                                 withSlices(new TConeNode("", ""), 1024, 1024), over);
        EXPECT_EQ(cones, finestCones);
        EXPECT_LT(cones, 1 << 22);
    }
    // The proxy of an absurd sphere is the finest one.
    std::unique_ptr<TSphereNode> sphere(withSlices(new TSphereNode("", ""), INT32_MAX, 3));
    TTraverseState* s = &state;
    std::unique_ptr<TAbstractGeometryNode> proxy(sphere->createProxy(s, false));
    auto* faces = dynamic_cast<TIndexedFaceSetNode*>(proxy.get());
    ASSERT_NE(faces, nullptr);
    EXPECT_LE(dynamic_cast<TCoordinateNode*>(faces->fdCoord->value())->fdPoint->count(), 1025 * 4);
}
