// Extrusion frames, proxy and counts; ElevationGrid cells, boxes and degenerate grids.
#include <gtest/gtest.h>

#include "geometryTestSupport.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesElevationGrid.h"
#include "vorx/geometry/x3dNodesExtrusion.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

using namespace geometrytest;

namespace {

class Extrusion : public GeometryTest {};
class ElevationGrid : public GeometryTest {};

std::vector<int32_t> indexOf(const TMFLong* field) {
    return {field->items().list(), field->items().list() + field->count()};
}

std::unique_ptr<TIndexedFaceSetNode> proxyOf(TAbstractGeometryNode& node) {
    TTraverseState state;
    TTraverseState* s = &state;
    return std::unique_ptr<TIndexedFaceSetNode>(dynamic_cast<TIndexedFaceSetNode*>(node.createProxy(s, false)));
}

int32_t coordCountOf(TIndexedFaceSetNode& ifs) {
    auto* c = dynamic_cast<TCoordinateNode*>(ifs.fdCoord->value());
    return c ? c->fdPoint->count() : 0;
}

void expectNear(const TVector3Single& a, const TVector3Single& b) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-5) << k;
}

// The Z axis of every spine frame in order.
std::vector<TVector3Single> frameZs(TExtrusionNode& node) {
    TExtrusionHelper helper;
    helper.setNode(&node);
    std::vector<TVector3Single> result;
    TVector3Single y = vector3(0, 0, 0), z = vector3(0, 0, 0);
    for (int32_t i = 0; i <= helper.high; ++i) {
        helper.spineFrame(i, y, z);
        result.push_back(z);
    }
    return result;
}

}  // namespace

TEST_F(Extrusion, TheDefaultNodeIsAUnitBoxOfTwelveTriangles) {
    std::unique_ptr<TExtrusionNode> e(new TExtrusionNode("E", ""));
    TTraverseState state;
    EXPECT_EQ(e->trianglesCount(state, false, nullptr, nullptr), 12);
    EXPECT_EQ(e->localBoundingBox(state, nullptr, nullptr), box3D(vector3(-1, 0, -1), vector3(1, 1, 1)));
    auto ifs = proxyOf(*e);
    ASSERT_NE(ifs, nullptr);
    EXPECT_EQ(ifs->name, "E");
    EXPECT_EQ(coordCountOf(*ifs), 10);
    EXPECT_EQ(indexOf(ifs->fdCoordIndex), (std::vector<int32_t>{0, 1, 6, 5, -1, 1, 2, 7, 6, -1, 2, 3, 8, 7, -1,
                                                                3, 0, 5, 8, -1, 0, 3, 2, 1, -1, 6, 7, 8, 5, -1}));
    // Texture indices are not wrapped, and the caps take the extra points.
    EXPECT_EQ(indexOf(ifs->fdTexCoordIndex).size(), indexOf(ifs->fdCoordIndex).size());
    EXPECT_EQ(ifs->fdTexCoordIndex->items().list()[15 + 1], 4);
    EXPECT_EQ(ifs->fdTexCoordIndex->items().list()[20], 14);
    EXPECT_EQ(dynamic_cast<TTextureCoordinateNode*>(ifs->fdTexCoord->value())->fdPoint->count(), 15);
    EXPECT_EQ(indexRunTrianglesCount(*ifs->fdCoordIndex), 12);
}

TEST_F(Extrusion, SpinesOfOnePointClosedAndStraight) {
    std::unique_ptr<TExtrusionNode> e(new TExtrusionNode("", ""));
    // One point: no sides, both caps on it, the first reversed.
    e->fdSpine->setItems({vector3(0, 0, 0)});
    auto ifs = proxyOf(*e);
    EXPECT_EQ(indexOf(ifs->fdCoordIndex), (std::vector<int32_t>{0, 3, 2, 1, -1, 1, 2, 3, 0, -1}));

    // A closed spine with equal ends reuses the first ring: the last ring is never named.
    e->fdSpine->setItems({vector3(0, 0, 0), vector3(4, 0, 0), vector3(4, 0, 4), vector3(0, 0, 0)});
    ifs = proxyOf(*e);
    EXPECT_EQ(coordCountOf(*ifs), 20);
    for (int32_t i : indexOf(ifs->fdCoordIndex)) EXPECT_LT(i, 15);

    // A straight spine along x: Y = (1, 0, 0), Z = (0, 0, 1), X = (0, -1, 0).
    e->fdSpine->setItems({vector3(0, 0, 0), vector3(1, 0, 0)});
    TExtrusionHelper helper;
    helper.setNode(e.get());
    TVector3Single y = vector3(0, 0, 0), z = vector3(0, 0, 0);
    const TMatrix4Single frame = helper.spineFrame(0, y, z);
    expectNear(y, vector3(1, 0, 0));
    expectNear(z, vector3(0, 0, 1));
    expectNear(matrixMultPoint(frame, vector3(2, 0, 3)), vector3(0, -2, 3));
}

TEST_F(Extrusion, RotationMinimisingFramesKeepTheirTwist) {
    std::unique_ptr<TExtrusionNode> e(new TExtrusionNode("", ""));
    e->fdSpine->setItems({vector3(0, 0, 0), vector3(1, 0, 0), vector3(1, 1, 0)});
    for (const TVector3Single& z : frameZs(*e)) expectNear(z, vector3(0, 0, 1));
    e->minimizeFrameRotation = true;
    for (const TVector3Single& z : frameZs(*e)) expectNear(z, vector3(0, 0, -1));

    // A segment of length 0 carries the frame on; no axis becomes undefined.
    e->fdSpine->setItems({vector3(0, 0, 0), vector3(1, 0, 0), vector3(1, 0, 0), vector3(1, 1, 0)});
    for (const TVector3Single& z : frameZs(*e)) expectNear(z, vector3(0, 0, -1));
    auto ifs = proxyOf(*e);
    auto& points = dynamic_cast<TCoordinateNode*>(ifs->fdCoord->value())->fdPoint->items();
    for (int32_t i = 0; i < points.count(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(points.list()[i][k]));
}

TEST_F(Extrusion, MissingAndShortListsWarn) {
    std::unique_ptr<TExtrusionNode> e(new TExtrusionNode("", ""));
    TTraverseState state;
    {
        Warnings warnings;
        e->fdSpine->setItems(
            {vector3(0, 0, 0), vector3(0, 1, 0), vector3(0, 2, 0), vector3(0, 3, 0), vector3(0, 4, 0)});
        e->fdScale->setItems({vector2(2, 3), vector2(5, 5)});
        const TBox3D box = e->localBoundingBox(state, nullptr, nullptr);
        EXPECT_EQ(box, box3D(vector3(-2, 0, -3), vector3(2, 4, 3)));
        EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|Extrusion: (1 < scale.count < spine.count)"});
    }
    {
        Warnings warnings;
        e->fdOrientation->setItems({});
        EXPECT_EQ(e->trianglesCount(state, false, nullptr, nullptr), 0);
        EXPECT_TRUE(e->localBoundingBox(state, nullptr, nullptr).isEmpty());
        auto ifs = proxyOf(*e);
        EXPECT_EQ(coordCountOf(*ifs), 0);
        EXPECT_EQ(ifs->fdCoordIndex->count(), 0);
        EXPECT_EQ(warnings.list.front(), "X3d|Extrusion: scale/orientation missing");
    }
    // Without cross-section points nothing is counted, not a negative number of sides.
    e->fdOrientation->setItems({vector4(0, 0, 1, 0)});
    e->fdCrossSection->setItems({});
    EXPECT_EQ(e->trianglesCount(state, false, nullptr, nullptr), 0);
}

TEST_F(ElevationGrid, CellsAreCutAlongTheShorterDiagonal) {
    struct Case {
        std::vector<float> heights;
        std::vector<int32_t> index;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {1, 0, 3, -1, 0, 2, 3, -1}},  // a tie cuts along D-B
        {{0, 0, 0, 5}, {1, 0, 2, -1, 2, 3, 1, -1}},
        {{0, 5, 0, 0}, {1, 0, 3, -1, 0, 2, 3, -1}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TElevationGridNode> grid(new TElevationGridNode("", ""));
        grid->fdXDimension->setValue(2);
        grid->fdZDimension->setValue(2);
        grid->fdXSpacing->setValue(3);
        grid->fdHeight->setItems(std::span<const float>(c.heights));
        TTraverseState state;
        EXPECT_EQ(grid->verticesCount(state, false, nullptr, nullptr), 4);
        EXPECT_EQ(grid->trianglesCount(state, false, nullptr, nullptr), 2);
        EXPECT_EQ(grid->localBoundingBox(state, nullptr, nullptr),
                  box3D(vector3(0, 0, 0), vector3(3, c.heights[1] + c.heights[3], 1)));
        auto ifs = proxyOf(*grid);
        EXPECT_EQ(indexOf(ifs->fdCoordIndex), c.index);
        EXPECT_EQ(coordCountOf(*ifs), 4);
    }
}

TEST_F(ElevationGrid, DegenerateGridsHaveNoGeometry) {
    const std::function<void(TElevationGridNode&)> spoil[] = {
        [](TElevationGridNode& g) { g.fdXDimension->setValue(1); },
        [](TElevationGridNode& g) { g.fdZSpacing->setValue(0); },
        [](TElevationGridNode& g) {
            g.fdHeight->setItems({0, 0, 0});
        },
    };
    for (const auto& f : spoil) {
        std::unique_ptr<TElevationGridNode> grid(new TElevationGridNode("", ""));
        grid->fdXDimension->setValue(2);
        grid->fdZDimension->setValue(2);
        grid->fdHeight->setItems({0, 0, 0, 0});
        grid->fdSolid->setValue(false);
        f(*grid);
        TTraverseState state;
        EXPECT_TRUE(grid->localBoundingBox(state, nullptr, nullptr).isEmpty());
        EXPECT_EQ(grid->verticesCount(state, false, nullptr, nullptr), 0);
        EXPECT_EQ(grid->trianglesCount(state, false, nullptr, nullptr), 0);
        auto ifs = proxyOf(*grid);
        EXPECT_EQ(ifs->fdCoord->value(), nullptr);
        EXPECT_FALSE(ifs->fdSolid->value());
    }

    // A generator in texCoord gives way to generated coordinates; a GeoElevationGrid has no geometry.
    std::unique_ptr<TElevationGridNode> grid(new TElevationGridNode("", ""));
    grid->fdXDimension->setValue(2);
    grid->fdZDimension->setValue(2);
    grid->fdHeight->setItems({0, 0, 0, 0});
    grid->fdTexCoord->setValue(new TTextureCoordinateGeneratorNode("", ""));
    auto ifs = proxyOf(*grid);
    auto* tex = dynamic_cast<TTextureCoordinateNode*>(ifs->fdTexCoord->value());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->fdPoint->items().list()[3], vector2(1, 1));
    std::unique_ptr<TGeoElevationGridNode> geo(new TGeoElevationGridNode("", ""));
    geo->fdXDimension->setValue(2);
    geo->fdZDimension->setValue(2);
    TTraverseState state;
    EXPECT_TRUE(geo->localBoundingBox(state, nullptr, nullptr).isEmpty());
    EXPECT_EQ(geo->trianglesCount(state, false, nullptr, nullptr), 0);
}
