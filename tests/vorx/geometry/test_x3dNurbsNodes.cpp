// NURBS curves as line sets and patch surfaces as indexed quad sets, with the warnings for data
// that does not fit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometryTestSupport.h"
#include "vorx/geometry/qorNurbs.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesNurbs.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace geometrytest;

namespace {

class NurbsNodes : public GeometryTest {};

TCoordinateNode* coordinateOf(const std::vector<TVector3Single>& points) {
    auto* c = new TCoordinateNode("", "");
    c->fdPoint->setItems(std::span<const TVector3Single>(points));
    return c;
}

// A flat u x v net with point (a, b) at (a, b, 0).
std::vector<TVector3Single> flatNet(int32_t u, int32_t v) {
    std::vector<TVector3Single> points;
    for (int32_t b = 0; b < v; ++b)
        for (int32_t a = 0; a < u; ++a) points.push_back(vector3(float(a), float(b), 0));
    return points;
}

std::unique_ptr<TNurbsPatchSurfaceNode> patch(const std::vector<TVector3Single>& points, int32_t u, int32_t v) {
    std::unique_ptr<TNurbsPatchSurfaceNode> node(new TNurbsPatchSurfaceNode("p", ""));
    node->fdControlPoint->setValue(coordinateOf(points));
    node->uFields.dimension->setValue(u);
    node->vFields.dimension->setValue(v);
    return node;
}

// The first quad of the last column of the 8 x 6 quads of a 4 x 3 net closed in u: idx(8, 1),
// idx(7, 1), idx(7, 0), idx(8, 0), where column 8 is column 0 again when the rows close.
void expectLastColumnStart(TIndexedQuadSetNode& quads, bool closes) {
    ASSERT_EQ(quads.fdIndex->count(), 4 * 8 * 6);
    const int32_t* last = quads.fdIndex->items().list() + 4 * 7 * 6;
    const std::vector<int32_t> expected =
        closes ? std::vector<int32_t>{9, 16, 7, 0} : std::vector<int32_t>{17, 16, 7, 8};
    EXPECT_EQ(std::vector<int32_t>(last, last + 4), expected) << closes;
}

}  // namespace

TEST_F(NurbsNodes, CurveIsALineSetFromTheFirstToTheLastControlPoint) {
    std::unique_ptr<TNurbsCurveNode> curve(new TNurbsCurveNode("c", ""));
    curve->fdControlPoint->setValue(
        coordinateOf({vector3(0, 0, 0), vector3(1, 2, 0), vector3(3, 2, 0), vector3(4, 0, 1)}));
    auto lines = proxyOf<TLineSetNode>(*curve);
    const std::vector<TVector3Single> points = pointsOf(lines->fdCoord);
    ASSERT_EQ(points.size(), 9u);
    EXPECT_EQ(points.front(), vector3(0, 0, 0));
    EXPECT_EQ(points.back(), vector3(4, 0, 1));
    ASSERT_EQ(lines->fdVertexCount->count(), 1);
    EXPECT_EQ(lines->fdVertexCount->items().list()[0], 9);
    EXPECT_EQ(lines->name, "c");
    TTraverseState state;
    EXPECT_EQ(curve->trianglesCount(state, false, nullptr, nullptr), 0);
    EXPECT_EQ(curve->verticesCount(state, false, nullptr, nullptr), 4);
}

TEST_F(NurbsNodes, CurvesThatCannotBeEvaluatedGiveAnEmptyLineSetWithAWarning) {
    struct Case {
        int32_t points, order;
        const char* warning;
    };
    for (const Case& c : {Case{4, 1, "ENURBS order < 2"}, Case{2, 3, "ENurbs: 2 control points, fewer than order 3"},
                          Case{0, 3, nullptr}}) {
        Warnings warnings;
        std::unique_ptr<TNurbsCurveNode> curve(new TNurbsCurveNode("", ""));
        curve->fdControlPoint->setValue(coordinateOf(flatNet(c.points, 1)));
        curve->fdOrder->setValue(c.order);
        auto lines = proxyOf<TLineSetNode>(*curve);
        EXPECT_TRUE(pointsOf(lines->fdCoord).empty()) << c.points << " " << c.order;
        EXPECT_EQ(lines->fdVertexCount->count(), 0);
        if (c.warning)
            EXPECT_EQ(warnings.list, std::vector<std::string>{std::string("X3d|") + c.warning});
        else
            EXPECT_TRUE(warnings.list.empty());
    }
    // A coordinate node of another class counts as none.
    std::unique_ptr<TNurbsCurveNode> curve(new TNurbsCurveNode("", ""));
    auto lines = proxyOf<TLineSetNode>(*curve);
    EXPECT_EQ(lines->fdCoord->value(), nullptr);
    TTraverseState state;
    EXPECT_EQ(curve->localBoundingBox(state, nullptr, nullptr), emptyBox3D);
}

TEST_F(NurbsNodes, CurveBoxIsTheControlNetDividedByTheWeights) {
    std::unique_ptr<TNurbsCurveNode> curve(new TNurbsCurveNode("", ""));
    curve->fdControlPoint->setValue(coordinateOf({vector3(2, 0, 0), vector3(4, 2, 0), vector3(6, 0, 0)}));
    curve->fdWeight->setItems({2, 2, 2});
    TTraverseState state;
    EXPECT_EQ(curve->localBoundingBox(state, nullptr, nullptr), box3D(vector3(1, 0, 0), vector3(3, 1, 0)));
    state.transformation[3][1] = 5;
    EXPECT_EQ(curve->boundingBox(state, nullptr, nullptr), box3D(vector3(1, 5, 0), vector3(3, 6, 0)));
}

TEST_F(NurbsNodes, PatchIsAQuadSetWithGeneratedTextureCoordinates) {
    auto surface = patch(flatNet(4, 3), 4, 3);
    auto quads = proxyOf<TIndexedQuadSetNode>(*surface);
    const std::vector<TVector3Single> points = pointsOf(quads->fdCoord);
    ASSERT_EQ(points.size(), 9u * 7u);
    EXPECT_EQ(points.front(), vector3(0, 0, 0));
    EXPECT_EQ(points.back(), vector3(3, 2, 0));
    EXPECT_EQ(quads->fdIndex->count(), 4 * 8 * 6);
    const int32_t* index = quads->fdIndex->items().list();
    EXPECT_EQ(std::vector<int32_t>(index, index + 4), (std::vector<int32_t>{10, 9, 0, 1}));
    auto* texCoord = dynamic_cast<TTextureCoordinateNode*>(quads->fdTexCoord->value());
    ASSERT_NE(texCoord, nullptr);
    const auto& tc = texCoord->fdPoint->items();
    ASSERT_EQ(tc.count(), 63);
    for (int32_t j = 0; j < 7; ++j)
        for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(tc.list()[j * 9 + i], vector2(float(i) / 8, float(j) / 6));
    EXPECT_TRUE(quads->fdSolid->value());
    TTraverseState state;
    EXPECT_EQ(surface->trianglesCount(state, false, nullptr, nullptr), 8 * 6 * 2);

    // An absurd tessellation counts as the most points a surface may have (the proxy is sized by
    // the same limit).
    surface->fdUTessellation->setValue(2147483647);
    surface->fdVTessellation->setValue(-2147483647);
    const int32_t triangles = surface->trianglesCount(state, false, nullptr, nullptr);
    EXPECT_GT(triangles, nurbsMaxTessellationPoints);
    EXPECT_LE(triangles, 2 * nurbsMaxTessellationPoints);
}

TEST_F(NurbsNodes, PatchesThatCannotBeEvaluatedGiveAnEmptyQuadSetWithAWarning) {
    struct Case {
        int32_t points, u, v, uOrder;
        std::string warning;
    };
    for (const Case& c : {Case{8, 3, 3, 3, "ENurbs: (8 <> (3 * 3 = 9))"}, Case{9, 3, 3, 1, "ENurbs: order < 2"},
                          Case{4, 2, 2, 3, "ENurbs: 2 control points, fewer than order 3"}, Case{0, 3, 3, 3, ""}}) {
        Warnings warnings;
        auto surface = patch(flatNet(c.points, 1), c.u, c.v);
        surface->uFields.order->setValue(c.uOrder);
        auto quads = proxyOf<TIndexedQuadSetNode>(*surface);
        EXPECT_TRUE(pointsOf(quads->fdCoord).empty()) << c.warning;
        EXPECT_EQ(quads->fdIndex->count(), 0);
        if (c.warning.empty())
            EXPECT_TRUE(warnings.list.empty());
        else
            EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|" + c.warning});
    }
}

TEST_F(NurbsNodes, UClosedJoinsTheLastColumnToTheFirstOnlyWhenTheRowsClose) {
    std::vector<TVector3Single> ring = flatNet(4, 3);
    for (int32_t b = 0; b < 3; ++b) ring[size_t(b) * 4 + 3] = ring[size_t(b) * 4];
    for (bool closes : {false, true}) {
        auto surface = patch(closes ? ring : flatNet(4, 3), 4, 3);
        surface->fdUClosed->setValue(true);
        auto quads = proxyOf<TIndexedQuadSetNode>(*surface);
        expectLastColumnStart(*quads, closes);
    }
}

TEST_F(NurbsNodes, TrimmedSurfaceIsDrawnUntrimmedWithAWarning) {
    std::unique_ptr<TNurbsTrimmedSurfaceNode> surface(new TNurbsTrimmedSurfaceNode("", ""));
    surface->fdControlPoint->setValue(coordinateOf(flatNet(3, 3)));
    surface->uFields.dimension->setValue(3);
    surface->vFields.dimension->setValue(3);
    surface->fdTrimmingContour->add(new TGroupNode("", ""));
    Warnings warnings;
    auto quads = proxyOf<TIndexedQuadSetNode>(*surface);
    EXPECT_EQ(pointsOf(quads->fdCoord).size(), 49u);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|trimmingContour unsupported"});
}

TEST_F(NurbsNodes, CurveInterpolatorsSendThePointAndTheTangentOrientation) {
    std::unique_ptr<TNurbsPositionInterpolatorNode> position(new TNurbsPositionInterpolatorNode("", ""));
    std::unique_ptr<TNurbsOrientationInterpolatorNode> orientation(new TNurbsOrientationInterpolatorNode("", ""));
    const std::vector<TVector3Single> line{vector3(0, 0, 0), vector3(1, 0, 0), vector3(2, 0, 0)};
    position->fdControlPoint->setValue(coordinateOf(line));
    orientation->fdControlPoint->setValue(coordinateOf(line));
    Receiver<TSFVec3f> positions(position->eventValue_changed);
    Receiver<TSFRotation> rotations(orientation->eventValue_changed);
    position->eventSet_fraction->send(0.5f, {1, 1});
    orientation->eventSet_fraction->send(0.5f, {1, 1});
    ASSERT_EQ(positions.sends, 1);
    EXPECT_EQ(positions.last.value(), vector3(1, 0, 0));
    ASSERT_EQ(rotations.sends, 1);
    // The default direction (0, 0, -1) turned onto the tangent +X.
    const TVector4Single r = rotations.last.valueAsVector4();
    const TVector3Single turned = rotatePointAroundAxis(vector3(0, 0, -1), vector3(r[0], r[1], r[2]), r[3]);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(turned[a], (a == 0 ? 1.0f : 0.0f), 1e-5f);

    Warnings warnings;
    position->fdOrder->setValue(1);
    position->eventSet_fraction->send(0.5f, {2, 1});
    position->fdOrder->setValue(4);  // more than the three points
    position->eventSet_fraction->send(0.5f, {3, 1});
    EXPECT_EQ(positions.sends, 1);
    EXPECT_EQ(warnings.list,
              (std::vector<std::string>{"X3d|ENurbs: order < 2", "X3d|ENurbs: 3 control points, fewer than order 4"}));
}

TEST_F(NurbsNodes, SurfaceInterpolatorSendsPointAndNormal) {
    std::unique_ptr<TNurbsSurfaceInterpolatorNode> node(new TNurbsSurfaceInterpolatorNode("", ""));
    node->fdControlPoint->setValue(coordinateOf(flatNet(3, 3)));
    node->uFields.dimension->setValue(3);
    node->vFields.dimension->setValue(3);
    Receiver<TSFVec3f> positions(node->eventPosition_changed), normals(node->eventNormal_changed);
    node->eventSet_fraction->send(vector2(0.5f, 0.5f), {1, 1});
    ASSERT_EQ(positions.sends, 1);
    EXPECT_EQ(positions.last.value(), vector3(1, 1, 0));
    EXPECT_EQ(normals.last.value(), vector3(0, 0, 1));
    Warnings warnings;
    node->vFields.dimension->setValue(2);
    node->eventSet_fraction->send(vector2(0.5f, 0.5f), {2, 1});
    EXPECT_EQ(positions.sends, 1);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|ENurbs: (9 <> (3 * 2 = 6))"});
}

TEST_F(NurbsNodes, DeclarationsReadBackWhatTheyWriteAndHaveNoGeometry) {
    const std::string file =
        "#X3D V3.3 utf8\nPROFILE Full\n"
        "Shape { geometry NurbsSweptSurface { crossSectionCurve NurbsCurve2D { controlPoint [0 0, 1 1, 2 0] order 2 }\n"
        "  trajectoryCurve NurbsCurve { controlPoint Coordinate { point [0 0 0, 0 1 0] } order 2 } solid FALSE } }\n"
        "Shape { geometry NurbsSwungSurface { profileCurve ContourPolyline2D { controlPoint [0 0, 1 1] } } }\n"
        "Shape { geometry NurbsTrimmedSurface { uDimension 2 vDimension 2 uOrder 2 vOrder 2\n"
        "  controlPoint Coordinate { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] }\n"
        "  trimmingContour Contour2D { children ContourPolyline2D { controlPoint [0 0, 1 0, 1 1] } } } }\n"
        "NurbsPositionInterpolator { knot [0 0 1 1] order 2 }\n"
        "NurbsSet { geometry NurbsPatchSurface { texCoord NurbsTextureCoordinate { controlPoint [0 0, 1 1] } } "
        "bboxSize 1 2 3 }\n"
        "Shape { geometry NurbsCurve { controlPoint CoordinateDouble { point [0 0 0, 1 0 0, 2 0 0] } } }\n";
    Warnings warnings;
    auto root = readClassicText(file, "file:///test/");
    ASSERT_EQ(root->fdChildren->count(), 6);
    EXPECT_TRUE(warnings.list.empty()) << warnings.list.front();
    const std::string once = save(root.get(), xeClassic);
    EXPECT_EQ(save(readClassicText(once, "file:///test/").get(), xeClassic), once);
    EXPECT_NE(once.find("trimmingContour"), std::string::npos) << once;
    TTraverseState state;
    for (int32_t i = 0; i < 2; ++i) {
        auto* geometry = dynamic_cast<TAbstractGeometryNode*>(
            dynamic_cast<TShapeNode*>(root->fdChildren->item(i))->fdGeometry->value());
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(geometry->localBoundingBox(state, nullptr, nullptr), emptyBox3D);
        EXPECT_EQ(geometry->trianglesCount(state, false, nullptr, nullptr), 0);
        TTraverseState* proxyState = nullptr;
        EXPECT_EQ(geometry->createProxy(proxyState, false), nullptr);
    }
    // Double-precision control points are kept but not drawn.
    auto* curve =
        dynamic_cast<TNurbsCurveNode*>(dynamic_cast<TShapeNode*>(root->fdChildren->item(5))->fdGeometry->value());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(dynamic_cast<TCoordinateDoubleNode*>(curve->fdControlPoint->value())->coordCount(), 3);
    EXPECT_EQ(curve->localBoundingBox(state, nullptr, nullptr), emptyBox3D);
    auto lines = proxyOf<TLineSetNode>(*curve);
    EXPECT_EQ(lines->fdCoord->value(), nullptr);
}

TEST_F(NurbsNodes, Vrml97ClassesAreReadByVersionAndRoundTrip) {
    const std::string file =
        "#VRML V2.0 utf8\n"
        "NurbsGroup { tessellationScale 2 children [\n"
        "  Shape { geometry NurbsCurve { controlPoint [0 0 0, 1 2 0, 3 2 0, 4 0 1] knot [0 0 0 0.5 1 1 1] } }\n"
        "  Shape { geometry NurbsSurface { uDimension 2 vDimension 2 uOrder 2 vOrder 2\n"
        "    controlPoint [0 0 0, 1 0 0, 0 1 0, 1 1 0] texCoord NurbsTextureSurface { uDimension 2 } } }\n"
        "  Shape { geometry TrimmedSurface { surface NurbsSurface { }\n"
        "    trimmingContour Contour2D { children [ NurbsCurve2D { controlPoint [0 0, 1 1] } Polyline2D { } ] } } }\n"
        "] }\n"
        "DEF I NurbsPositionInterpolator { keyValue [0 0 0, 1 0 0] order 2 }\n"
        "CoordinateDeformer { uDimension 2 uOrder 2 controlPoint [0 0 0, 1 1 1] inputCoord Coordinate { }\n"
        "  children Shape { } }\n";
    Warnings warnings;
    auto root = readClassicText(file, "file:///test/");
    EXPECT_TRUE(warnings.list.empty()) << warnings.list.front();
    ASSERT_EQ(root->fdChildren->count(), 3);
    auto* group = dynamic_cast<TNurbsGroupNode*>(root->fdChildren->item(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->fdTessellationScale->value(), 2);
    auto geometry = [&](int32_t i) { return dynamic_cast<TShapeNode*>(group->fdChildren->item(i))->fdGeometry->value(); };
    EXPECT_NE(dynamic_cast<TNurbsCurveNode_2*>(geometry(0)), nullptr);
    EXPECT_NE(dynamic_cast<TNurbsSurfaceNode*>(geometry(1)), nullptr);
    auto* trimmed = dynamic_cast<TTrimmedSurfaceNode*>(geometry(2));
    ASSERT_NE(trimmed, nullptr);
    auto* contour = dynamic_cast<TContour2DNode_2*>(trimmed->fdTrimmingContour->item(0));
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->fdChildren->count(), 2);
    TTraverseState state;
    TTraverseState* proxyState = nullptr;
    EXPECT_EQ(trimmed->localBoundingBox(state, nullptr, nullptr), emptyBox3D);
    EXPECT_EQ(trimmed->createProxy(proxyState, false), nullptr);
    EXPECT_NE(dynamic_cast<TNurbsPositionInterpolatorNode_2*>(root->fdChildren->item(1)), nullptr);
    auto* deformer = dynamic_cast<TCoordinateDeformerNode*>(root->fdChildren->item(2));
    ASSERT_NE(deformer, nullptr);
    EXPECT_EQ(deformer->uFields.order->value(), 2);
    EXPECT_EQ(deformer->fdInputCoord->count(), 1);
    const std::string once = save(root.get(), xeClassic);
    EXPECT_EQ(save(readClassicText(once, "file:///test/").get(), xeClassic), once);
    // An X3D file names the X3D classes.
    auto x3d = readClassicText("#X3D V3.3 utf8\nPROFILE Full\nShape { geometry NurbsCurve { } }\n");
    EXPECT_NE(dynamic_cast<TNurbsCurveNode*>(dynamic_cast<TShapeNode*>(x3d->fdChildren->item(0))->fdGeometry->value()),
              nullptr);
    EXPECT_TRUE(TNurbsSurfaceNode::classUrnMatching("urn:web3d:vrml97:node:NurbsSurface"));
    EXPECT_FALSE(TNurbsSurfaceNode::classUrnMatching("urn:web3d:x3d:node:NurbsSurface"));
}

TEST_F(NurbsNodes, Vrml97CurveAndSurfaceUseTheirOwnPointsAndSingleWeights) {
    std::unique_ptr<TNurbsCurveNode_2> curve(new TNurbsCurveNode_2("c", ""));
    curve->fdControlPoint->setItems({vector3(0, 0, 0), vector3(1, 2, 0), vector3(3, 2, 0), vector3(4, 0, 1)});
    auto lines = proxyOf<TLineSetNode>(*curve);
    const std::vector<TVector3Single> points = pointsOf(lines->fdCoord);
    ASSERT_EQ(points.size(), 9u);
    EXPECT_EQ(points.back(), vector3(4, 0, 1));
    curve->fdControlPoint->setItems({vector3(2, 0, 0), vector3(4, 2, 0), vector3(6, 0, 0)});
    curve->fdWeight->setItems({2, 2, 2});
    TTraverseState state;
    EXPECT_EQ(curve->localBoundingBox(state, nullptr, nullptr), box3D(vector3(1, 0, 0), vector3(3, 1, 0)));
    {
        Warnings warnings;
        curve->fdOrder->setValue(1);
        EXPECT_TRUE(pointsOf(proxyOf<TLineSetNode>(*curve)->fdCoord).empty());
        EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|ENURBS order < 2"});
    }

    // A surface is closed in u exactly when its rows close: then the last column reuses column 0.
    std::vector<TVector3Single> ring = flatNet(4, 3);
    for (int32_t b = 0; b < 3; ++b) ring[size_t(b) * 4 + 3] = ring[size_t(b) * 4];
    for (bool closes : {false, true}) {
        std::unique_ptr<TNurbsSurfaceNode> surface(new TNurbsSurfaceNode("s", ""));
        const std::vector<TVector3Single>& net = closes ? ring : flatNet(4, 3);
        surface->fdControlPoint->setItems(std::span<const TVector3Single>(net));
        surface->uFields.dimension->setValue(4);
        surface->vFields.dimension->setValue(3);
        surface->fdCcw->setValue(false);
        auto quads = proxyOf<TIndexedQuadSetNode>(*surface);
        expectLastColumnStart(*quads, closes);
        EXPECT_FALSE(quads->fdCcw->value());
        EXPECT_EQ(surface->trianglesCount(state, false, nullptr, nullptr), 8 * 6 * 2);
    }
}

TEST_F(NurbsNodes, Vrml97InterpolatorSendsTheCurvePointOfItsKeyValues) {
    std::unique_ptr<TNurbsPositionInterpolatorNode_2> interpolator(new TNurbsPositionInterpolatorNode_2("", ""));
    interpolator->eventSet_fraction->send(0.5f, {1, 1});  // nobody listens, nothing to do
    interpolator->fdKeyValue->setItems({vector3(0, 0, 0), vector3(1, 0, 0), vector3(2, 0, 0)});
    interpolator->fdOrder->setValue(3);
    Receiver<TSFVec3f> values(interpolator->eventValue_changed);
    interpolator->eventSet_fraction->send(0.5f, {2, 1});
    ASSERT_EQ(values.sends, 1);
    EXPECT_EQ(values.last.value(), vector3(1, 0, 0));
    Warnings warnings;
    interpolator->fdOrder->setValue(1);
    interpolator->eventSet_fraction->send(0.5f, {3, 1});
    interpolator->fdOrder->setValue(4);
    interpolator->eventSet_fraction->send(0.5f, {4, 1});
    EXPECT_EQ(values.sends, 1);
    EXPECT_EQ(warnings.list,
              (std::vector<std::string>{"X3d|ENurbs: order < 2", "X3d|ENurbs: 3 control points, fewer than order 4"}));
}

TEST_F(NurbsNodes, Vrml97NurbsNodesBecomeX3DNodesWhenSavedAsX3D) {
    const std::string file =
        "#VRML V2.0 utf8\n"
        "Shape { geometry DEF C NurbsCurve { controlPoint [0 0 0, 1 1 0, 2 0 0] weight [1 2 1] tessellation 5 } }\n"
        "Shape { geometry USE C }\n"
        "Shape { geometry NurbsSurface { uDimension 2 vDimension 2 uOrder 2 vOrder 2 uKnot [0 0 1 1]\n"
        "  controlPoint [0 0 0, 1 0 0, 0 1 0, 1 1 0] solid FALSE } }\n"
        "NurbsPositionInterpolator { keyValue [0 0 0, 1 0 0] keyWeight [1 1] order 2 }\n";
    std::unique_ptr<TX3DFileRootNode> root = readClassicText(file, "file:///test/");
    TMemoryStream out;
    saveX3D(root.get(), out, "", "", x3dSaveVersion(root.get()), xeXML);
    EXPECT_EQ(root->version.major, 3);
    auto geometry = [&](int32_t i) { return dynamic_cast<TShapeNode*>(root->fdChildren->item(i))->fdGeometry->value(); };
    auto* curve = dynamic_cast<TNurbsCurveNode*>(geometry(0));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(geometry(1), curve);  // still one node, used twice
    EXPECT_EQ(curve->name, "C");
    EXPECT_TRUE(curve->fdClosed->value());
    EXPECT_EQ(curve->fdTessellation->value(), 5);
    ASSERT_EQ(curve->fdWeight->count(), 3);
    EXPECT_EQ(curve->fdWeight->items().list()[1], 2.0);
    EXPECT_EQ(pointsOf(curve->fdControlPoint),
              (std::vector<TVector3Single>{vector3(0, 0, 0), vector3(1, 1, 0), vector3(2, 0, 0)}));
    auto* surface = dynamic_cast<TNurbsPatchSurfaceNode*>(geometry(2));
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->fdUClosed->value() && surface->fdVClosed->value());
    EXPECT_FALSE(surface->fdSolid->value());
    EXPECT_EQ(surface->uFields.knot->count(), 4);
    EXPECT_EQ(pointsOf(surface->fdControlPoint).size(), 4u);
    auto* interpolator = dynamic_cast<TNurbsPositionInterpolatorNode*>(root->fdChildren->item(3));
    ASSERT_NE(interpolator, nullptr);
    EXPECT_EQ(interpolator->fdOrder->value(), 2);
    EXPECT_EQ(interpolator->fdWeight->count(), 2);
    EXPECT_EQ(pointsOf(interpolator->fdControlPoint).size(), 2u);
    const std::string xml = streamText(out);
    EXPECT_NE(xml.find("<NurbsCurve DEF=\"C\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<NurbsCurve USE=\"C\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<NurbsPatchSurface"), std::string::npos) << xml;
}
