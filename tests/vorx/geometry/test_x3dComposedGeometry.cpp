// The composed geometries: the polygons, counts and warnings that their coordinates, indices and
// counts give, and the set_ events of their index fields.
#include <gtest/gtest.h>

#include "geometryTestSupport.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"

using namespace geometrytest;

namespace {

class ComposedGeometry : public GeometryTest {};

struct RangeCase {
    const char* type;
    int32_t coordCount;
    std::vector<int32_t> indexOrCounts;  // the index, or the counts of a strip or fan set
    Polygons polygons;
    int32_t triangles;
    std::string warning;  // empty for none
};

void setIndexOrCounts(TX3DNode& node, const std::vector<int32_t>& values) {
    for (const char* name : {"index", "coordIndex", "stripCount", "fanCount"})
        if (auto* f = dynamic_cast<TMFInt32*>(node.fieldOrEvent(name))) f->setItems(std::span<const int32_t>(values));
}

}  // namespace

TEST_F(ComposedGeometry, PolygonsCountsAndWarningsOfEveryKind) {
    const RangeCase cases[] = {
        {"TriangleSet", 7, {}, {{0, 1, 2}, {3, 4, 5}}, 2, ""},
        {"QuadSet", 7, {}, {{0, 1, 2, 3}}, 2, ""},
        {"IndexedTriangleSet", 9, {5, 6, 7, 1, 2, 3, 4}, {{0, 1, 2}, {3, 4, 5}}, 2, ""},
        {"IndexedQuadSet", 9, {5, 6, 7, 1, 2, 3, 4, 8, 0}, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 4, ""},
        {"TriangleStripSet", 6, {4, 2}, {{0, 1, 2}, {2, 1, 3}}, 2, "Strip count is less than 3 in TriangleStripSet"},
        {"TriangleStripSet", 6, {5}, {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}, 3, ""},
        {"TriangleFanSet", 4, {5}, {}, 3, "Split fans too large in TriangleFanSet"},
        {"TriangleFanSet", 6, {4, 2}, {{0, 1, 2}, {0, 2, 3}}, 2, "Fan count is less than 3 in TriangleFanSet"},
        {"IndexedFaceSet", 8, {0, 1, 2, 3, -1, 4, 5, 6}, {{0, 1, 2, 3}, {5, 6, 7}}, 3, ""},
        {"IndexedFaceSet", 8, {0, 1, 2, -1, -1, 3, 4, 5}, {{0, 1, 2}, {}, {5, 6, 7}}, 2, ""},
        {"IndexedFaceSet", 8, {-1, 0, 1, 2, -1}, {{}, {1, 2, 3}}, 1, ""},
        {"IndexedTriangleStripSet", 8, {0, 1, 2, 3, -1, -1, 4, 5, 6}, {{0, 1, 2}, {2, 1, 3}, {6, 7, 8}}, 3, ""},
        {"IndexedTriangleFanSet", 8, {0, 1, 2, 3, -1, 4, 5}, {{0, 1, 2}, {0, 2, 3}}, 2, ""},
        // Nothing without coordinates, whatever the index says.
        {"IndexedFaceSet", 0, {0, 1, 2}, {}, 0, ""},
        {"TriangleStripSet", 0, {3}, {}, 0, ""},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " over " + std::to_string(c.coordCount));
        std::unique_ptr<TX3DNode> node(nodesManager().nodeTypeNameToClass(c.type, x3d33)->create("", ""));
        auto& g = dynamic_cast<TAbstractComposedGeometryNode&>(*node);
        if (c.coordCount) g.fdCoord->setValue(coordinateOfCount(c.coordCount));
        setIndexOrCounts(g, c.indexOrCounts);
        TTraverseState state;
        Warnings warnings;
        EXPECT_EQ(polygonsOf(g, state), c.polygons);
        EXPECT_EQ(g.trianglesCount(state, false, nullptr, nullptr), c.triangles);
        const std::vector<std::string> expected =
            c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{"X3d|" + c.warning};
        EXPECT_EQ(warnings.list, expected);
    }
}

TEST_F(ComposedGeometry, SetEventsReplaceTheIndexAndReportIt) {
    RecordingScene scene;
    for (const char* type : {"IndexedTriangleSet", "IndexedTriangleStripSet", "IndexedTriangleFanSet", "IndexedQuadSet",
                             "IndexedFaceSet"}) {
        SCOPED_TRACE(type);
        std::unique_ptr<TX3DNode> node(nodesManager().nodeTypeNameToClass(type, x3d33)->create("", ""));
        node->scene = &scene;
        scene.changes.clear();
        auto* g = dynamic_cast<TAbstractGeometryNode*>(node.get());
        const std::string field = std::string(type) == "IndexedFaceSet" ? "coordIndex" : "index";
        auto* event = dynamic_cast<TMFInt32Event*>(node->anyEvent("set_" + field));
        ASSERT_NE(event, nullptr);
        TMFInt32 value(nullptr, false, field, {0, 1, 2, -1});
        event->send(static_cast<TX3DField*>(&value), TX3DTime{1, 1});
        EXPECT_EQ(g->coordIndexField()->items().count(), 4);
        EXPECT_EQ(scene.changes, std::vector<std::string>{field + " [16]"});
        node->scene = nullptr;
    }
}

TEST_F(ComposedGeometry, TheFaceSetAnswersItsFieldsAndChildren) {
    std::unique_ptr<TIndexedFaceSetNode> ifs(new TIndexedFaceSetNode("", ""));
    auto* coord = coordinateOfCount(3);
    ifs->fdCoord->setValue(coord);
    auto* normal = new TNormalNode("", "");
    ifs->fdNormal->setValue(normal);
    std::vector<TX3DNode*> children;
    ifs->directEnumerateActive([&](TX3DNode*, TX3DNode* child) -> void* {
        children.push_back(child);
        return nullptr;
    });
    EXPECT_EQ(children, (std::vector<TX3DNode*>{coord, normal}));
    EXPECT_EQ(ifs->normalVectors(), normal->fdVector);
    EXPECT_EQ(ifs->convexField(), ifs->fdConvex);
    EXPECT_TRUE(ifs->fdCoordIndex->newLineAfterNegative());
    EXPECT_TRUE(ifs->fdCreaseAngle->angle);
    TTraverseState state;
    EXPECT_EQ(ifs->coordinates(state), coord->fdPoint);
    // A coordinate node of another kind gives no coordinates, so nothing to draw.
    ifs->fdCoord->setValue(nullptr);
    EXPECT_EQ(ifs->coordinates(state), nullptr);
}
