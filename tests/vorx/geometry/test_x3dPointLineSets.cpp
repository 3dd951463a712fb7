// Point and line sets: their polylines are the coordinate ranges, they count no triangles, and
// IndexedLineSet reports no field children.
#include <gtest/gtest.h>

#include <tuple>

#include "geometryTestSupport.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"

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
    EXPECT_TRUE(indexed->fdCoordIndex->newLineAfterNegative);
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
