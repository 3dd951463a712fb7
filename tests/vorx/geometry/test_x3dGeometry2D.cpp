// The 2D geometry nodes: Circle2D and Circle as closed line sets, Rectangle2D and Plane as one
// quad, and the declaration-only classes without geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometryTestSupport.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesGeometry2D.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace geometrytest;

namespace {

class Geometry2D : public GeometryTest {};

}  // namespace

TEST_F(Geometry2D, CircleProxyIsAClosedLineSetOfSlicesPlusOnePoints) {
    struct Case {
        int32_t slices, points;
    };
    for (bool twin : {false, true})
        for (const Case& c : {Case{-1, 31}, Case{3, 4}, Case{2, 31}, Case{0, 31}, Case{8, 9}}) {
            std::unique_ptr<TCircle2DNode> circle(twin ? new TCircleNode("c", "") : new TCircle2DNode("c", ""));
            circle->fdSlices->setValue(c.slices);
            circle->fdRadius->setValue(2);
            auto lines = proxyOf<TLineSetNode>(*circle);
            const std::vector<TVector3Single> points = pointsOf(lines->fdCoord);
            ASSERT_EQ(int32_t(points.size()), c.points) << c.slices;
            EXPECT_EQ(points.front(), vector3(0, 2, 0));
            EXPECT_EQ(points.back(), points.front());
            ASSERT_EQ(lines->fdVertexCount->count(), 1);
            EXPECT_EQ(lines->fdVertexCount->items().list()[0], c.points);
            EXPECT_EQ(lines->name, "c");
            // Clockwise seen from +Z: the second point lies right of the first.
            EXPECT_GT(points[1][0], 0);
            for (const TVector3Single& p : points) EXPECT_NEAR(std::hypot(p[0], p[1]), 2, 1e-5f);
        }
}

TEST_F(Geometry2D, RectangleAndPlaneDifferOnlyInSolid) {
    std::unique_ptr<TRectangle2DNode> rectangle(new TRectangle2DNode("", ""));
    std::unique_ptr<TPlaneNode> plane(new TPlaneNode("", ""));
    rectangle->fdSize->setValue(vector2(4, 2));
    plane->fdSize->setValue(vector2(4, 2));
    auto fromRectangle = proxyOf<TQuadSetNode>(*rectangle);
    auto fromPlane = proxyOf<TQuadSetNode>(*plane);
    const std::vector<TVector3Single> expected{vector3(-2, -1, 0), vector3(2, -1, 0), vector3(2, 1, 0),
                                               vector3(-2, 1, 0)};
    EXPECT_EQ(pointsOf(fromRectangle->fdCoord), expected);
    EXPECT_EQ(pointsOf(fromPlane->fdCoord), expected);
    auto* texCoord = dynamic_cast<TTextureCoordinateNode*>(fromPlane->fdTexCoord->value());
    ASSERT_NE(texCoord, nullptr);
    const auto& tc = texCoord->fdPoint->items();
    ASSERT_EQ(tc.count(), 4);
    EXPECT_EQ(tc.list()[0], vector2(0, 0));
    EXPECT_EQ(tc.list()[2], vector2(1, 1));
    EXPECT_FALSE(fromRectangle->fdSolid->value());
    EXPECT_TRUE(fromPlane->fdSolid->value());
    TTraverseState state;
    EXPECT_EQ(rectangle->localBoundingBox(state, fromRectangle.get(), nullptr),
              box3D(vector3(-2, -1, 0), vector3(2, 1, 0)));
}

TEST_F(Geometry2D, DeclarationOnlyNodesHaveNoGeometry) {
    const std::string file =
        "#X3D V3.3 utf8\nPROFILE Full\nUNIT angle degree 0.017453292519943295\n"
        "Shape { geometry Arc2D { radius 5 startAngle 90 endAngle 180 } }\n"
        "Shape { geometry ArcClose2D { closureType \"CHORD\" radius 3 } }\n"
        "Shape { geometry Disk2D { innerRadius 1 outerRadius 2 } }\n"
        "Shape { geometry Polyline2D { lineSegments [0 0, 1 1] } }\n"
        "Shape { geometry Polypoint2D { point [0 0, 1 1] } }\n"
        "Shape { geometry TriangleSet2D { vertices [0 0, 1 0, 0 1] } }\n";
    std::unique_ptr<TX3DFileRootNode> root = x3dtest::readClassicText(file, "file:///test/");
    ASSERT_EQ(root->fdChildren->count(), 6);
    TTraverseState state;
    for (int32_t i = 0; i < 6; ++i) {
        auto* shape = dynamic_cast<TShapeNode*>(root->fdChildren->item(i));
        ASSERT_NE(shape, nullptr);
        auto* geometry = dynamic_cast<TAbstractGeometryNode*>(shape->fdGeometry->value());
        ASSERT_NE(geometry, nullptr) << i;
        SCOPED_TRACE(geometry->nodeTypeName());
        EXPECT_EQ(geometry->localBoundingBox(state, nullptr, nullptr), emptyBox3D);
        EXPECT_EQ(geometry->boundingBox(state, nullptr, nullptr), emptyBox3D);
        for (bool over : {false, true}) {
            EXPECT_EQ(geometry->verticesCount(state, over, nullptr, nullptr), 0);
            EXPECT_EQ(geometry->trianglesCount(state, over, nullptr, nullptr), 0);
        }
        TTraverseState* proxyState = nullptr;
        EXPECT_EQ(geometry->createProxy(proxyState, false), nullptr);
    }
    // Angles follow the UNIT statement, the radius does not.
    auto* arc = dynamic_cast<TArc2DNode*>(dynamic_cast<TShapeNode*>(root->fdChildren->item(0))->fdGeometry->value());
    EXPECT_NEAR(arc->fdStartAngle->value(), 1.5707964f, 1e-6f);
    EXPECT_NEAR(arc->fdEndAngle->value(), 3.1415927f, 1e-6f);
    EXPECT_EQ(arc->fdRadius->value(), 5);
}

TEST_F(Geometry2D, Vrml97Polyline2DReadsPointIntoLineSegments) {
    const std::string file = "#VRML V2.0 utf8\nShape { geometry Polyline2D { point [1 2, 3 4] } }\n";
    std::unique_ptr<TX3DFileRootNode> root = x3dtest::readClassicText(file, "file:///test/");
    auto* shape = dynamic_cast<TShapeNode*>(root->fdChildren->item(0));
    ASSERT_NE(shape, nullptr);
    auto* polyline = dynamic_cast<TPolyline2DNode*>(shape->fdGeometry->value());
    ASSERT_NE(polyline, nullptr);
    ASSERT_EQ(polyline->fdLineSegments->count(), 2);
    EXPECT_EQ(polyline->fdLineSegments->items().list()[1], vector2(3, 4));
}

TEST_F(Geometry2D, UrnsAndVersions) {
    EXPECT_TRUE(nodeClassOf<TCircleNode>()->urnMatching("urn:web3d:x3d:node:Circle"));
    EXPECT_FALSE(nodeClassOf<TCircleNode>()->urnMatching("urn:web3d:x3d:node:Circle2D"));
    EXPECT_TRUE(nodeClassOf<TPolyline2DNode>()->urnMatching("urn:web3d:vrml97:node:Polyline2D"));
    EXPECT_FALSE(nodeClassOf<TArc2DNode>()->urnMatching("urn:web3d:vrml97:node:Arc2D"));
    EXPECT_FALSE(nodeClassOf<TPlaneNode>()->urnMatching("urn:web3d:x3d:node:Plane"));
}
