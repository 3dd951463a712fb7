// The shape tree's filters, debug text, LOD levels and shape list sorts, over shapes read from
// classic X3D text.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vorx/geometry/geometryTestSupport.h"
#include "vorx/scene/qorShape.h"
#include "vorx/scene/qorShapeTree.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dTextFiles.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class ShapeTrees : public geometrytest::GeometryTest {
protected:
    std::unique_ptr<TX3DFileRootNode> root;

    // One shape per geometry node of the text, in traversal order.
    std::vector<std::unique_ptr<TShape>> shapesOf(const std::string& body) {
        std::vector<std::unique_ptr<TShape>> result;
        root = readClassicText("#X3D V3.3 utf8\nPROFILE Interchange\n" + body + "\n");
        EXPECT_NE(root, nullptr);
        if (!root) return result;
        root->traverse(nodeClassOf<TAbstractGeometryNode>(),
                       [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                           result.push_back(std::make_unique<TShape>(nullptr, static_cast<TAbstractGeometryNode*>(node),
                                                                     std::make_unique<TTraverseState>(stack.top())));
                           return nullptr;
                       });
        return result;
    }
};

// A triangle at height z, or an empty face set.
std::string triangleAt(float z) {
    return "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 " + std::to_string(z) + ", 1 0 " +
           std::to_string(z) + ", 0 1 " + std::to_string(z) + " ] } coordIndex [ 0 1 2 -1 ] } }\n";
}
const char* const emptyShape = "Shape { geometry IndexedFaceSet { coordIndex [ ] } }\n";

std::unique_ptr<TShapeTreeGroup> groupOf(std::vector<std::unique_ptr<TShape>>& shapes) {
    auto group = std::make_unique<TShapeTreeGroup>(nullptr);
    for (auto& s : shapes) group->children.push_back(std::move(s));
    return group;
}

}  // namespace

TEST_F(ShapeTrees, SwitchChoicesAndFilters) {
    auto shapes = shapesOf(triangleAt(0) + triangleAt(1) + triangleAt(2));
    ASSERT_EQ(shapes.size(), 3u);
    shapes[1]->sourceState().insideInvisible = 1;       // inside a Collision proxy
    shapes[2]->sourceState().insideIgnoreCollision = 1;  // under a Collision that is off

    TSwitchNode switchNode("", "");
    auto sw = std::make_unique<TShapeTreeSwitch>(nullptr);
    sw->switchNode = &switchNode;
    for (auto& s : shapes) {
        auto choice = std::make_unique<TShapeTreeGroup>(nullptr);
        choice->children.push_back(std::move(s));
        sw->children.push_back(std::move(choice));
    }
    struct Case {
        int32_t whichChoice;
        bool onlyActive, onlyVisible, onlyCollidable;
        int32_t count;
    };
    const Case cases[] = {
        {-1, true, false, false, 0}, {-1, false, false, false, 3}, {3, true, false, false, 0},
        {1, true, false, false, 1},  {1, true, true, false, 0},    {2, true, false, true, 0},
        {-1, false, true, true, 1},
    };
    for (const Case& c : cases) {
        switchNode.fdWhichChoice->setValue(c.whichChoice);
        EXPECT_EQ(sw->shapesCount(c.onlyActive, c.onlyVisible, c.onlyCollidable), c.count) << c.whichChoice;
        EXPECT_EQ(int32_t(TShapeList(*sw, c.onlyActive, c.onlyVisible, c.onlyCollidable).size()), c.count);
    }

    switchNode.fdWhichChoice->setValue(-1);
    int walked = 0;
    for (TShapeWalker walker(*sw, false); walker.getNext();) {
        ASSERT_NE(walker.current, nullptr);
        ++walked;
    }
    EXPECT_EQ(walked, 3);
}

TEST_F(ShapeTrees, DebugInfoNumbersChildren) {
    auto shapes = shapesOf(triangleAt(0) + triangleAt(1));
    auto group = groupOf(shapes);
    const std::string text = group->debugInfo();
    EXPECT_EQ(text, "TShapeTreeGroup\n    0:IndexedFaceSet\n    1:IndexedFaceSet\n");
}

TEST_F(ShapeTrees, LodLevelFromCameraDistance) {
    TLODNode lodNode("", "");
    lodNode.fdRange->items().addArray(std::vector<float>{10, 20});
    TShapeTreeLOD lod(nullptr);
    lod.lodNode = &lodNode;
    EXPECT_EQ(lod.calculateLevel(vector3(100, 0, 0)), 0);  // no children
    for (int i = 0; i < 3; ++i) lod.children.push_back(std::make_unique<TShapeTreeGroup>(nullptr));
    lod.lodInverseTransform = translationMatrix(vector3(-5, 0, 0));  // the LOD sits at x = 5
    struct Case {
        float x;
        int32_t level;
    };
    for (const Case& c : {Case{10, 0}, Case{15, 0}, Case{20, 1}, Case{24, 1}, Case{25, 2}, Case{100, 2}})
        EXPECT_EQ(lod.calculateLevel(vector3(c.x, 0, 0)), c.level) << c.x;
    lod.children.pop_back();
    EXPECT_EQ(lod.calculateLevel(vector3(100, 0, 0)), 1);  // limited to the last child
    EXPECT_EQ(TShapeTreeLOD(nullptr).shapesCount(true, false, false), 0);
}

TEST_F(ShapeTrees, SortsPutEmptyBoxesAtTheEnds) {
    auto shapes = shapesOf(triangleAt(5) + emptyShape + triangleAt(1) + triangleAt(3));
    ASSERT_EQ(shapes.size(), 4u);
    TShape* empty = shapes[1].get();
    auto group = groupOf(shapes);
    TShapeList list(*group, false);
    auto zOf = [](TShape* s) { return s->boundingBox()[0][2]; };

    list.sortFrontToBack(vector3(0, 0, 0));
    EXPECT_EQ(list[0], empty);
    EXPECT_EQ(zOf(list[1]), 1);
    EXPECT_EQ(zOf(list[3]), 5);

    list.sortBackToFront(vector3(0, 0, 0), true);
    EXPECT_EQ(zOf(list[0]), 5);
    EXPECT_EQ(zOf(list[2]), 1);
    EXPECT_EQ(list[3], empty);

    list.sortBackToFront(vector3(0, 0, 100), false);  // by the box's minimum z
    EXPECT_EQ(zOf(list[0]), 1);
    EXPECT_EQ(list[3], empty);
}
