// Point and line sets: their polylines are the coordinate ranges, they count no triangles, and
// IndexedLineSet reports no field children.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "geometryTestSupport.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/geometry/x3dNodesVRML1Geometry.h"
#include "vorx/x3d/x3dNodesVRML1State.h"

using namespace geometrytest;

namespace {

class PointLineSets : public GeometryTest {};

using Ranges = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

Ranges rangesOf(TAbstractGeometryNode& node) {
    Ranges result;
    TTraverseState state;
    node.makeCoordRanges(state, [&](int32_t n, int32_t begin, int32_t end) { result.emplace_back(n, begin, end); });
    return result;
}

std::vector<TX3DNode*> activeChildren(TX3DNode& node) {
    std::vector<TX3DNode*> children;
    node.directEnumerateActive([&](TX3DNode*, TX3DNode* child) -> void* {
        children.push_back(child);
        return nullptr;
    });
    return children;
}

}  // namespace

TEST_F(PointLineSets, PolylinesAreTheCoordinateRanges) {
    std::unique_ptr<TLineSetNode> lines(new TLineSetNode("", ""));
    lines->fdCoord->setValue(coordinateOfCount(6));
    lines->fdVertexCount->setItems({2, 1, 3});
    {
        Warnings warnings;
        EXPECT_EQ(rangesOf(*lines), (Ranges{{0, 0, 2}, {2, 3, 6}}));
        EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|Vertex count is less than 2 in LineSet"});
    }
    lines->fdVertexCount->setItems({4, 3});
    {
        Warnings warnings;
        EXPECT_EQ(rangesOf(*lines), (Ranges{{0, 0, 4}}));
        EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|Split lines too large in LineSet"});
    }

    std::unique_ptr<TIndexedLineSetNode> indexed(new TIndexedLineSetNode("", ""));
    auto* coord = coordinateOfCount(4);
    indexed->fdCoord->setValue(coord);
    indexed->fdCoordIndex->setItems({0, 1, 2, -1, 2, 3});
    EXPECT_EQ(rangesOf(*indexed), (Ranges{{0, 0, 3}, {1, 4, 6}}));
    TTraverseState state;
    EXPECT_EQ(indexed->trianglesCount(state, true, nullptr, nullptr), 0);
    EXPECT_FALSE(indexed->hasFaces());
    EXPECT_EQ(indexed->verticesCount(state, false, nullptr, nullptr), 4);
    EXPECT_TRUE(activeChildren(*indexed).empty());
    EXPECT_TRUE(indexed->fdCoordIndex->newLineAfterNegative());
    // An index past the coordinates is warned about by the box, never read.
    indexed->fdCoordIndex->setItems({0, 9});
    Warnings warnings;
    EXPECT_EQ(indexed->localBoundingBox(state, nullptr, nullptr), box3D(vector3(0, 0, 0), vector3(0, 0, 0)));
    EXPECT_EQ(warnings.list.size(), 1u);

    std::unique_ptr<TPointSetNode> points(new TPointSetNode("", ""));
    auto* pointsCoord = coordinateOfCount(3);
    points->fdCoord->setValue(pointsCoord);
    EXPECT_EQ(activeChildren(*points), std::vector<TX3DNode*>{pointsCoord});
    EXPECT_EQ(points->localBoundingBox(state, nullptr, nullptr), box3D(vector3(0, 0, 0), vector3(2, 0, 0)));
    EXPECT_EQ(points->trianglesCount(state, false, nullptr, nullptr), 0);
}

TEST_F(PointLineSets, Vrml1NodesReadTheStateCoordinates) {
    TTraverseState state;
    auto* coord = new TCoordinate3Node_1("", "");
    std::vector<TVector3Single> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(vector3(float(i), 0, 0));
    coord->fdPoint->setItems(std::span<const TVector3Single>(ten));
    state.vrml1State.setOwnNode(vsCoordinate3, coord);

    struct Case {
        int32_t startIndex, numPoints;
        int32_t first, count;  // first -1: the state's own field
    };
    const Case cases[] = {{0, -1, -1, 10}, {-2, 5, 0, 3},    {12, 5, 0, 0}, {3, -1, 3, 7},
                          {8, 5, 8, 2},    {-4, -1, -1, 10}, {2, 0, 2, 0}};
    std::unique_ptr<TPointSetNode_1> points(new TPointSetNode_1("", ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startIndex) + " " + std::to_string(c.numPoints));
        points->fdStartIndex->setValue(c.startIndex);
        points->fdNumPoints->setValue(c.numPoints);
        TMFVec3f* got = points->coordinates(state);
        ASSERT_NE(got, nullptr);
        if (c.first < 0) {
            EXPECT_EQ(got, coord->fdPoint);
        }
        ASSERT_EQ(got->count(), c.count);
        if (c.count) {
            EXPECT_EQ(got->items().list()[0], vector3(float(std::max(c.first, 0)), 0, 0));
        }
    }

    // The default normal binding asks for a normal index, which the default [-1] is not.
    std::unique_ptr<TIndexedLineSetNode_1> lines(new TIndexedLineSetNode_1("", ""));
    auto* normal = new TNormalNode("", "");
    normal->fdVector->setItems({vector3(0, 1, 0)});
    state.vrml1State.setOwnNode(vsNormal, normal);
    EXPECT_FALSE(lines->isLit(state));
    lines->fdNormalIndex->setItems({0});
    EXPECT_TRUE(lines->isLit(state));
    auto* binding = new TNormalBindingNode_1("", "");
    binding->fdValue->setValue(bindOverall);
    state.vrml1State.setOwnNode(vsNormalBinding, binding);
    lines->fdNormalIndex->setItems({-1});
    EXPECT_TRUE(lines->isLit(state));
    normal->fdVector->setItems({});
    EXPECT_FALSE(lines->isLit(state));

    // Faces and triangle strips over the state's coordinates.
    std::unique_ptr<TIndexedFaceSetNode_1> faces(new TIndexedFaceSetNode_1("", ""));
    faces->fdCoordIndex->setItems({0, 1, 2, 3, -1, 4, 5, 6});
    EXPECT_EQ(polygonsOf(*faces, state), (Polygons{{0, 1, 2, 3}, {5, 6, 7}}));
    EXPECT_EQ(faces->trianglesCount(state, false, nullptr, nullptr), 3);
    std::unique_ptr<TIndexedTriangleMeshNode_1> mesh(new TIndexedTriangleMeshNode_1("", ""));
    mesh->fdCoordIndex->setItems({0, 1, 2, 3});
    EXPECT_EQ(polygonsOf(*mesh, state), (Polygons{{0, 1, 2}, {2, 1, 3}}));
    TX3DNode* texCoord = nullptr;
    EXPECT_TRUE(mesh->internalTexCoord(state, texCoord));
    EXPECT_EQ(texCoord, state.vrml1State.node(vsTextureCoordinate2));
    EXPECT_NE(texCoord, nullptr);
}
