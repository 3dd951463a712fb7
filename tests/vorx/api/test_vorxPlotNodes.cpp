// The plot's own nodes: math curves and surfaces mapped into the model box, plane line strips and
// the surface look.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "vorx/api/vorxMathNodes.h"
#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxPlaneLineSet.h"
#include "vorx/api/vorxSurfaceLook.h"
#include "vorx/base/qorStreams.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/scene/glFixtures.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dWrite.h"

using namespace vorx;

namespace {

template <class Proxy>
std::unique_ptr<Proxy> plotProxyOf(TAbstractGeometryNode& node) {
    TTraverseState state;
    TTraverseState* s = &state;
    return std::unique_ptr<Proxy>(dynamic_cast<Proxy*>(node.createProxy(s, false)));
}

std::vector<TVector3Single> plotPointsOf(TSFNode* coordField) {
    auto* coord = dynamic_cast<TCoordinateNode*>(coordField->value());
    if (!coord) return {};
    return {coord->fdPoint->items().list(), coord->fdPoint->items().list() + coord->fdPoint->count()};
}

TBox3DDouble plotBox(double x0, double y0, double z0, double x1, double y1, double z1) {
    TBox3DDouble box;
    box[0] = {x0, y0, z0};
    box[1] = {x1, y1, z1};
    return box;
}

// A curve reference over points (i, 0, 0), box (0, 0, 0)-(10, 5, 5).
std::unique_ptr<tdim3CurveRef> plotCurveRef(std::vector<int32_t> lengths, int32_t points, float width) {
    TCurveRec rec{};
    rec.id = 7;
    const double box[6] = {0, 0, 0, 10, 5, 5};
    std::memcpy(rec.bbox, box, sizeof box);
    rec.lineWidth = width;
    rec.color[0] = 1;
    auto counts = std::make_unique<TLongIntList>();
    for (int32_t n : lengths) counts->add(n);
    auto list = std::make_unique<TVector3DoubleList>();
    for (int32_t i = 0; i < points; ++i) list->add({double(i), 0, 0});
    return std::make_unique<tdim3CurveRef>(rec, std::move(counts), std::move(list));
}

std::unique_ptr<tuvSurfRef> plotSurfRef(std::vector<int32_t> indices, int32_t points, bool withExtras) {
    TSurfRec rec{};
    rec.id = 3;
    const double box[6] = {0, 0, 0, 10, 5, 5};
    std::memcpy(rec.bbox, box, sizeof box);
    auto index = std::make_unique<TLongIntList>();
    for (int32_t i : indices) index->add(i);
    auto list = std::make_unique<TVector3DoubleList>();
    for (int32_t i = 0; i < points; ++i) list->add({double(i), double(i % 2) * 5, 5});
    std::unique_ptr<tuvList> uv;
    std::unique_ptr<TVector3SingleList> normals;
    if (withExtras) {
        uv = std::make_unique<tuvList>();
        normals = std::make_unique<TVector3SingleList>();
        for (int32_t i = 0; i < points; ++i) {
            uv->add({float(i), 0.5f});
            normals->add({0, 0, 1});
        }
    }
    return std::make_unique<tuvSurfRef>(rec, std::move(index), std::move(list), std::move(uv), std::move(normals));
}

void expectPointNear(const TVector3Single& a, const TVector3Single& b, float tolerance = 1e-5f) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << k;
}

// ---- the data box ----------------------------------------------------------------------------

TEST(PlotBoxTransform, MapsTheLongestSideOntoMinusOneToOne) {
    struct Case {
        TBox3DDouble box;
        TVector3Double data;
        TVector3Single model;
    } cases[] = {
        {plotBox(0, 0, 0, 10, 5, 5), {10, 5, 5}, {1, 0.5f, 0.5f}},
        {plotBox(0, 0, 0, 10, 5, 5), {0, 0, 0}, {-1, -0.5f, -0.5f}},
        {plotBox(-2, 0, 100, 2, 1, 101), {0, 0.5, 100.5}, {0, 0, 0}},
        // A box without extent maps with a unit extent instead of dividing by 0.
        {plotBox(2, 2, 2, 2, 2, 2), {2, 2, 2}, {0, 0, 0}},
        {plotBox(2, 2, 2, 2, 2, 2), {2.5, 2, 2}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const TBoxTransform transform(c.box);
        const TVector3Single q = transform.toModel(c.data);
        expectPointNear(q, c.model);
        const TVector3Double back = transform.toData(q);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], c.data[k], 1e-5);
    }
}

// ---- the curve -------------------------------------------------------------------------------

TEST(MathCurve, GivesOneTubeOfHalfTheWidthPerPolyline) {
    auto node = std::make_unique<TmathCurveNode>("c", "");
    auto ref = plotCurveRef({3, 2}, 5, 0.02f);
    tdim3CurveRef* raw = ref.get();
    node->setRef(std::move(ref));
    EXPECT_EQ(raw->node, node.get());

    auto proxy = plotProxyOf<TIndexedFaceSetNode>(*node);
    ASSERT_TRUE(proxy);
    // The record's point list is freed once converted; the converted points stay in coord.
    EXPECT_EQ(raw->points, nullptr);
    // The record is packed: its pointer is read into a value, never bound to a reference.
    const auto* recordPoints = raw->rec.points;
    EXPECT_EQ(recordPoints, nullptr);
    const std::vector<TVector3Single> model = plotPointsOf(node->fdCoord);
    ASSERT_EQ(model.size(), 5u);
    expectPointNear(model[3], {3 * 0.2f - 1, -0.5f, -0.5f});

    // Rings of 9 cross-section points along each spine: 3 rings, then 2 rings from point 3 on.
    const std::vector<TVector3Single> points = plotPointsOf(proxy->fdCoord);
    ASSERT_EQ(points.size(), size_t(9 * 3 + 9 * 2));
    for (int ring = 0; ring < 5; ++ring) {
        const TVector3Single centre = model[size_t(ring)];
        for (int j = 0; j < 9; ++j) {
            const TVector3Single p = points[size_t(ring * 9 + j)];
            EXPECT_NEAR(std::hypot(p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]), 0.01f, 1e-5f);
        }
    }
    // Indices of the second tube point into its own points only.
    const TMFLong& index = *proxy->fdCoordIndex;
    bool secondTube = false;
    int32_t highest = -1;
    for (int32_t i = 0; i < index.count(); ++i) {
        const int32_t v = index.items().list()[i];
        highest = std::max(highest, v);
        secondTube = secondTube || v >= 27;
    }
    EXPECT_TRUE(secondTube);
    EXPECT_GE(highest, 36);  // into the last ring of the second tube
    EXPECT_LT(highest, 45);

    // A later proxy reuses the converted points.
    auto again = plotProxyOf<TIndexedFaceSetNode>(*node);
    EXPECT_EQ(plotPointsOf(again->fdCoord).size(), points.size());
}

TEST(MathCurve, LeavesOutPolylinesPastTheEndOfThePoints) {
    struct Case {
        std::vector<int32_t> lengths;
        size_t rings;
        bool warned;
    } cases[] = {
        {{3, 4}, 3, true},     // the second runs 2 points past the end
        {{-1, 3}, 0, true},    // a negative length stops at once
        {{1, 4}, 4, false},    // a single point makes no tube, its point still counts
        {{}, 0, false},        // no polylines: an empty set
    };
    for (const Case& c : cases) {
        TestWarnings warnings;
        auto node = std::make_unique<TmathCurveNode>("", "");
        node->setRef(plotCurveRef(c.lengths, 5, 0.1f));
        auto proxy = plotProxyOf<TIndexedFaceSetNode>(*node);
        ASSERT_TRUE(proxy);
        EXPECT_EQ(plotPointsOf(proxy->fdCoord).size(), c.rings * 9) << c.lengths.size();
        EXPECT_EQ(!warnings.lines.empty(), c.warned);
    }
}

// ---- the surface -----------------------------------------------------------------------------

TEST(MathSurf, KeepsTheTrianglesInsideThePoints) {
    struct Case {
        std::vector<int32_t> indices;
        std::vector<int32_t> kept;
        bool warned;
    } cases[] = {
        {{0, 1, 2, 1, 2, 3}, {0, 1, 2, 1, 2, 3}, false},
        {{0, 1, 2, 0, 2, 4, 1, 2, 3}, {0, 1, 2, 1, 2, 3}, true},  // index 4 of 4 points
        {{0, -1, 2, 1, 2, 3}, {1, 2, 3}, true},
        {{0, 1, 2, 3}, {0, 1, 2}, true},  // an unfinished triangle
    };
    for (const Case& c : cases) {
        TestWarnings warnings;
        auto node = std::make_unique<TmathSurfaceNode>("s", "");
        node->setRef(plotSurfRef(c.indices, 4, false));
        auto proxy = plotProxyOf<TIndexedTriangleSetNode>(*node);
        ASSERT_TRUE(proxy);
        const TMFLong& index = *proxy->fdIndex;
        EXPECT_EQ(std::vector<int32_t>(index.items().list(), index.items().list() + index.count()), c.kept);
        EXPECT_EQ(!warnings.lines.empty(), c.warned);
    }
}

TEST(MathSurf, BuildsTheTriangleSetAndKeepsItsPointsForLaterProxies) {
    for (bool extras : {false, true}) {
        auto node = std::make_unique<TmathSurfaceNode>("s", "");
        node->setRef(plotSurfRef({0, 1, 2}, 3, extras));
        for (int round = 0; round < 2; ++round) {
            auto proxy = plotProxyOf<TIndexedTriangleSetNode>(*node);
            ASSERT_TRUE(proxy);
            const std::vector<TVector3Single> points = plotPointsOf(proxy->fdCoord);
            ASSERT_EQ(points.size(), 3u) << round;
            expectPointNear(points[1], {-0.8f, 0.5f, 0.5f});
            EXPECT_FALSE(proxy->fdSolid->value());
            EXPECT_TRUE(proxy->fdCcw->value());
            EXPECT_TRUE(proxy->fdNormalPerVertex->value());
            EXPECT_EQ(proxy->fdTexCoord->value() != nullptr, extras);
            EXPECT_EQ(proxy->fdNormal->value() != nullptr, extras);
        }
        EXPECT_EQ(node->surfRef()->points, nullptr);
    }
}

TEST(MathNodes, AnswerToTheirNodeUrns) {
    struct Case {
        TX3DNodeClass nodeClass;
        const char* urn;
        bool matches;
    } cases[] = {
        {nodeClassOf<TmathCurveNode>(), "urn:web3d:x3d:node:MathCurve", true},
        {nodeClassOf<TmathCurveNode>(), "urn:web3d:vrml97:node:MathCurve", true},
        {nodeClassOf<TmathSurfaceNode>(), "urn:web3d:vrml97:node:MathSurf", true},
        {nodeClassOf<TmathSurfaceNode>(), "urn:web3d:x3d:node:MathCurve", false},
        {nodeClassOf<TplaneLineSetNode>(), "urn:web3d:x3d:node:PlaneLineSet", true},
        {nodeClassOf<TplaneLineSetNode>(), "PlaneLineSet", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.nodeClass->urnMatching(c.urn), c.matches) << c.urn;
}

TEST(MathNodes, MapIntoTheModelBoxOfTheirScene) {
    // The scene's model box is wider than the curve's own data: the curve maps into it.
    auto* root = new TGroupNode("", "");
    auto* box = tbboxNode::create("refBox0");
    TBoxColors colors;
    std::memcpy(colors, defaultBoxColors, sizeof colors);
    box->setBox(plotBox(-10, 0, 0, 10, 5, 5), colors);
    TShapeNode* shape = createMathShape(plotCurveRef({2}, 2, 0.1f), false);
    root->addChild(shape);
    root->addChild(box);
    TqorScene scene;
    scene.load(root, true, false);
    auto* curve = dynamic_cast<TmathCurveNode*>(shape->fdGeometry->value());
    ASSERT_TRUE(curve);
    ASSERT_EQ(findModelBox(curve, 0), box);
    auto proxy = plotProxyOf<TIndexedFaceSetNode>(*curve);
    const std::vector<TVector3Single> model = plotPointsOf(curve->fdCoord);
    ASSERT_EQ(model.size(), 2u);
    expectPointNear(model[1], {0.1f, -0.25f, -0.25f});
    EXPECT_EQ(findModelBox(curve, 1), nullptr);
    // The node drawing a reference is found by the reference's id.
    EXPECT_EQ(TgetMathNodeHelper(7).search(root), curve);
    EXPECT_EQ(TgetMathNodeHelper(8).search(root), nullptr);
}

TEST(MathNodes, ShapesTakeTheRecordsLookAndTheCurveSetting) {
    for (bool hide : {false, true}) {
        std::unique_ptr<TShapeNode> curveShape(createMathShape(plotCurveRef({2}, 2, 0.1f), hide));
        auto* curve = dynamic_cast<TmathCurveNode*>(curveShape->fdGeometry->value());
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->solid(), hide);
        auto* material = dynamic_cast<TMaterialNode*>(curveShape->material());
        ASSERT_TRUE(material);
        expectPointNear(material->fdDiffuseColor->value(), {1, 0, 0});
    }
    std::unique_ptr<TShapeNode> surfShape(createMathShape(plotSurfRef({0, 1, 2}, 3, false), false));
    EXPECT_TRUE(dynamic_cast<TmathSurfaceNode*>(surfShape->fdGeometry->value()));
    ASSERT_TRUE(surfShape->appearance());
    EXPECT_EQ(surfShape->appearance()->fdShaders->count(), 1);
}

// ---- plane line strips -----------------------------------------------------------------------

TEST(PlaneLineSet, DrawsStripsOfTheirWidthInThePlane) {
    std::unique_ptr<TplaneLineSetNode> node(TplaneLineSetNode::create(2, 1));
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems({{-1, 0, 1}, {1, 0, 1}});
    node->fdCoord->setValue(coord);
    node->fdVertexCount->setItems({2});
    auto proxy = plotProxyOf<TTriangleSetNode>(*node);
    ASSERT_TRUE(proxy);
    EXPECT_FALSE(proxy->fdSolid->value());
    const std::vector<TVector3Single> points = plotPointsOf(proxy->fdCoord);
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(points.size() % 3, 0u);
    float minX = 9, maxX = -9, minY = 9, maxY = -9, area = 0;
    for (size_t i = 0; i < points.size(); i += 3) {
        for (size_t k = i; k < i + 3; ++k) {
            EXPECT_EQ(points[k][2], 1.0f);
            minX = std::min(minX, points[k][0]), maxX = std::max(maxX, points[k][0]);
            minY = std::min(minY, points[k][1]), maxY = std::max(maxY, points[k][1]);
        }
        const TVector3Single a = points[i + 1] - points[i], b = points[i + 2] - points[i];
        area += std::fabs(a[0] * b[1] - a[1] * b[0]) / 2;
    }
    EXPECT_NEAR(minX, -1, 1e-6);  // butt ends: no cap past the end points
    EXPECT_NEAR(maxX, 1, 1e-6);
    EXPECT_NEAR(minY, -0.003, 1e-6);
    EXPECT_NEAR(maxY, 0.003, 1e-6);
    EXPECT_NEAR(area, 2 * 0.006, 1e-6);
}

// The area of the strips of the polylines, per plane axis.
float planeLinesArea(uint8_t axis, std::vector<TVector3Single> coords, std::vector<int32_t> counts) {
    std::unique_ptr<TplaneLineSetNode> node(TplaneLineSetNode::create(axis, 0));
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems(std::span<const TVector3Single>(coords));
    node->fdCoord->setValue(coord);
    node->fdVertexCount->setItems(std::span<const int32_t>(counts));
    auto proxy = plotProxyOf<TTriangleSetNode>(*node);
    const std::vector<TVector3Single> points = plotPointsOf(proxy->fdCoord);
    const int a = axis == 0 ? 1 : 0, b = axis == 2 ? 1 : 2;
    float area = 0;
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        const TVector3Single u = points[i + 1] - points[i], v = points[i + 2] - points[i];
        area += std::fabs(u[a] * v[b] - u[b] * v[a]) / 2;
        EXPECT_EQ(points[i][axis], 0.0f);
    }
    return area;
}

TEST(PlaneLineSet, CoversTheUnionOfItsStrips) {
    const float w = 0.006f;
    struct Case {
        const char* what;
        uint8_t axis;
        std::vector<TVector3Single> coords;
        std::vector<int32_t> counts;
        float area;
        bool warned;
    } cases[] = {
        {"empty", 2, {}, {}, 0, false},
        {"on the x plane", 0, {{0, 0, 0}, {0, 1, 0}}, {2}, w, false},
        {"twice the same segment", 1, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {2, 2}, w, false},
        // Crossing segments overlap in one square of the width.
        {"a cross", 2, {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}}, {2, 2}, 4 * w - w * w, false},
        // A square outline leaves its inside open.
        {"a closed square", 2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {5},
         1.006f * 1.006f - 0.994f * 0.994f - 0.003f * 0.003f, false},
        {"a count past the points", 2, {{0, 0, 0}, {1, 0, 0}}, {2, 3}, w, true},
    };
    for (const Case& c : cases) {
        TestWarnings warnings;
        EXPECT_NEAR(planeLinesArea(c.axis, c.coords, c.counts), c.area, 2e-5) << c.what;
        EXPECT_EQ(!warnings.lines.empty(), c.warned) << c.what;
    }
}

// ---- the surface look ------------------------------------------------------------------------

std::vector<std::string> lookUniformNames(TAbstractShapeNode& shape) {
    std::vector<std::string> names;
    TComposedShaderNode* shader = shape.appearance()->shaders()->getShader(0);
    if (!shader) return names;
    TX3DInterfaceDeclarationList* declarations = shader->interfaceDeclarations();
    for (int32_t i = 0; declarations && i < declarations->count(); ++i)
        names.push_back(declarations->items(i)->fieldOrEvent()->name());
    return names;
}

TEST(SurfaceLook, AddsLinesOnlyWithAFrequency) {
    struct Case {
        float u, v;
        bool lines;
    } cases[] = {{0, 0, false}, {4, 0, true}, {0, 2, true}, {-1, -1, false}};
    for (const Case& c : cases) {
        TSurfaceLook look = defaultLook(0, true);
        look.uFreq = c.u;
        look.vFreq = c.v;
        TShapeNode shape("", "");
        applyLook(&shape, look);
        ASSERT_TRUE(shape.appearance());
        auto* texture = dynamic_cast<TShaderTextureNode*>(shape.texture());
        EXPECT_EQ(texture != nullptr, c.lines) << c.u;
        if (texture) {
            ASSERT_EQ(texture->fdEffects->count(), 1);
            auto* effect = dynamic_cast<TEffectNode*>(texture->fdEffects->item(0));
            ASSERT_TRUE(effect);
            auto* part = dynamic_cast<TEffectPartNode*>(effect->fdParts->item(0));
            ASSERT_TRUE(part);
            EXPECT_EQ(part->shaderType(), stFragment);
            EXPECT_NE(part->contents().find("Plug_texture_myApply"), std::string::npos);
        }
        std::vector<std::string> expected{"qor_backSceneColor", "qor_frontDiffuseColor", "qor_backDiffuseColor"};
        if (c.lines)
            expected = {"qor_backSceneColor",       "qor_scenePenColor",       "qor_backScenePenColor",
                        "qor_frontDiffuseColor",    "qor_backDiffuseColor",    "qor_frontDiffusePenColor",
                        "qor_backDiffusePenColor", "qor_uFreq",               "qor_vFreq",
                        "qor_penScale"};
        EXPECT_EQ(lookUniformNames(shape), expected);
        auto* material = dynamic_cast<TMaterialNode*>(shape.material());
        ASSERT_TRUE(material);
        expectPointNear(material->fdDiffuseColor->value(), {0.2f, 1, 0.2f});
        EXPECT_EQ(shape.appearance()->fdEffects->count(), 1);
    }
}

TEST(SurfaceLook, DefaultLooksAndMaterialHelpers) {
    const TSurfaceLook red = defaultLook(1, true), green = defaultLook(0, false);
    EXPECT_EQ(std::vector<float>(red.frontColor, red.frontColor + 4), (std::vector<float>{1, 0.2f, 0.2f, 1}));
    EXPECT_EQ(std::vector<float>(red.backPenColor, red.backPenColor + 4), (std::vector<float>{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_EQ(red.uFreq, 4.0f);
    EXPECT_EQ(std::vector<float>(green.backColor, green.backColor + 4), (std::vector<float>{0.2f, 0.2f, 1, 1}));
    EXPECT_EQ(std::vector<float>(green.frontPenColor, green.frontPenColor + 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(green.vFreq, 0.0f);
    EXPECT_EQ(green.penScale, 0.4f);

    TShapeNode shape("", "");
    setUnlitColor(&shape, {0.5f, 0.5f, 0});
    auto* unlit = dynamic_cast<TMaterialNode*>(shape.material());
    ASSERT_TRUE(unlit);
    EXPECT_EQ(unlit->fdAmbientIntensity->value(), 0.0f);
    expectPointNear(unlit->fdDiffuseColor->value(), {0, 0, 0});
    expectPointNear(unlit->fdSpecularColor->value(), {0, 0, 0});
    expectPointNear(unlit->fdEmissiveColor->value(), {0.5f, 0.5f, 0});
    setDefaultMaterial(&shape, 1);
    expectPointNear(dynamic_cast<TMaterialNode*>(shape.material())->fdDiffuseColor->value(), {0.4f, 0.4f, 0.8f});
    setDefaultMaterial(&shape, 0);
    expectPointNear(dynamic_cast<TMaterialNode*>(shape.material())->fdDiffuseColor->value(), {0, 0, 0});
}

}  // namespace

TEST(PlotNodes, ASavedFileLoadsBackWithTheSameNodes) {
    installGeometryNodes();
    installPlotNodes();
    installPlotNodes();  // a second call registers nothing twice
    TX3DFileRootNode root("", "");
    auto addShape = [&](TAbstractGeometryNode* geometry) {
        auto* shape = new TShapeNode("", "");
        shape->fdGeometry->setValue(geometry);
        root.fdChildren->add(shape);
    };
    addShape(new TmathSurfaceNode("Surf", ""));
    addShape(new TmathCurveNode("Curve", ""));
    TplaneLineSetNode* lines = TplaneLineSetNode::create(1, 0.5f);
    lines->name = "Lines";
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems({{0, 0.5f, 0}, {1, 0.5f, 0}, {1, 0.5f, 1}});
    lines->fdCoord->setValue(coord);
    lines->fdVertexCount->setItems({3});
    addShape(lines);

    for (const TX3DEncoding encoding : {xeClassic, xeXML}) {
        SCOPED_TRACE(encoding == xeXML ? "xml" : "classic");
        TMemoryStream stream;
        saveX3D(&root, stream, "", "", x3dSaveVersion(&root), encoding);
        stream.setPosition(0);
        std::unique_ptr<TX3DFileRootNode> loaded(encoding == xeXML ? readX3DXml(stream, "file:///test/")
                                                                    : readX3DClassic(stream, "file:///test/"));
        ASSERT_EQ(loaded->fdChildren->count(), 3);
        auto geometry = [&](int32_t i) {
            return dynamic_cast<TShapeNode*>(loaded->fdChildren->item(i))->fdGeometry->value();
        };
        EXPECT_NE(dynamic_cast<TmathSurfaceNode*>(geometry(0)), nullptr);
        EXPECT_NE(dynamic_cast<TmathCurveNode*>(geometry(1)), nullptr);
        auto* loadedLines = dynamic_cast<TplaneLineSetNode*>(geometry(2));
        ASSERT_NE(loadedLines, nullptr);
        EXPECT_EQ(loadedLines->name, "Lines");
        EXPECT_EQ(plotPointsOf(loadedLines->fdCoord), plotPointsOf(lines->fdCoord));
        ASSERT_EQ(loadedLines->fdVertexCount->count(), 1);
        EXPECT_EQ(loadedLines->fdVertexCount->items().list()[0], 3);
    }
}
