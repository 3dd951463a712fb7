#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/scene/qorOctree.h"

using namespace vorx;

namespace {

// Items are boxes; a node passes an item to every child its box meets.
class BoxTree;

class BoxNode : public TOctreeNode {
public:
    using TOctreeNode::TOctreeNode;

protected:
    void pushItemIntoChildren(int32_t itemIndex) override;
};

class BoxTree : public TOctree {
public:
    BoxTree(int32_t maxDepth, int32_t leafCapacity, const TBox3D& rootBox, bool innerNodesHoldItems)
        : TOctree(maxDepth, leafCapacity, rootBox, octreeNodeClass<BoxNode>, innerNodesHoldItems) {}
    std::vector<TBox3D> boxes;
    int32_t add(const TBox3D& b) {
        boxes.push_back(b);
        const int32_t index = static_cast<int32_t>(boxes.size()) - 1;
        treeRoot()->addItem(index);
        return index;
    }
};

void BoxNode::pushItemIntoChildren(int32_t itemIndex) {
    const TBox3D& b = static_cast<BoxTree*>(parentTree)->boxes[static_cast<size_t>(itemIndex)];
    std::array<bool, 3> low, high;
    childrenMeetingBox(b, low, high);
    for (int bx = low[0]; bx <= high[0]; ++bx)
        for (int by = low[1]; by <= high[1]; ++by)
            for (int bz = low[2]; bz <= high[2]; ++bz) subnode(bx, by, bz)->addItem(itemIndex);
}

TBox3D cube(float lo, float hi) { return box3D(vector3(lo, lo, lo), vector3(hi, hi, hi)); }

TBox3D pointBox(float x, float y, float z) { return box3D(vector3(x, y, z), vector3(x, y, z)); }

}  // namespace

TEST(Octree, SplitsAtCapacityAndGrowsAtMaxDepth) {
    BoxTree tree(1, 2, cube(0, 8), false);
    EXPECT_TRUE(tree.treeRoot()->isLeaf());
    tree.add(pointBox(1, 1, 1));
    tree.add(pointBox(2, 2, 2));
    EXPECT_TRUE(tree.treeRoot()->isLeaf());
    EXPECT_EQ(tree.totalItemsInLeafs, 2);
    tree.add(pointBox(3, 3, 3));
    // The third item split the root; its list is gone (items live in leaves only).
    TOctreeNode* root = tree.treeRoot();
    EXPECT_FALSE(root->isLeaf());
    EXPECT_FALSE(root->hasItems());
    EXPECT_EQ(tree.totalNonLeafNodes, 1);
    EXPECT_EQ(tree.totalLeafNodes, 8);
    EXPECT_EQ(tree.totalItemsInLeafs, 3);
    TOctreeNode* low = root->subnode(0, 0, 0);
    EXPECT_EQ(low->depth, 1);
    EXPECT_EQ(low->itemsCount(), 3);  // depth 1 is the limit: the leaf grows past 2
    tree.add(pointBox(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(low->itemsCount(), 4);
    EXPECT_TRUE(low->isLeaf());
    // A box ending on the middle coordinate goes to both halves of that axis.
    tree.add(box3D(vector3(5, 5, 1), vector3(6, 6, 4)));
    EXPECT_EQ(root->subnode(1, 1, 0)->itemsCount(), 1);
    EXPECT_EQ(root->subnode(1, 1, 1)->itemsCount(), 1);
    EXPECT_EQ(tree.totalItemsInLeafs, 6);

    EXPECT_THROW(root->setLeaf(true), Exception);
    try {
        root->setLeaf(true);
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Octree1");
    }
}

// A root box with an infinite side (a shape moved past the float range) is not divided: every
// item would meet every child, and the tree would grow to eight to the power of its depth.
TEST(Octree, ABoxWithAnInfiniteSideStaysOneLeaf) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const TBox3D& root : {box3D(vector3(0, 0, 0), vector3(1, 1, inf)), box3D(vector3(-inf, 0, 0), vector3(inf, 1, 1))}) {
        BoxTree tree(4, 2, root, false);
        for (int i = 0; i < 50; ++i) tree.add(root);
        EXPECT_TRUE(tree.treeRoot()->isLeaf());
        EXPECT_EQ(tree.totalLeafNodes, 1);
        EXPECT_EQ(tree.treeRoot()->itemsCount(), 50);
    }
}

TEST(Octree, ChildSelectionAndEmptyBoxes) {
    BoxTree tree(3, 2, cube(-2, 2), false);
    std::array<bool, 3> bits;
    tree.treeRoot()->childContainingPoint(vector3(0, -0.1f, 0.1f), bits);
    EXPECT_EQ(bits, (std::array<bool, 3>{true, false, true}));  // on the middle: upper child

    std::array<bool, 3> low, high;
    tree.treeRoot()->childrenMeetingBox(box3D(vector3(-1, 0, 0.5f), vector3(0, 1, 1)), low, high);
    EXPECT_EQ(low, (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(high, (std::array<bool, 3>{true, true, true}));
    tree.treeRoot()->childrenMeetingBox2D(TBox2DSingle{{vector2(-1, -1), vector2(-0.5f, 0)}}, low, high);
    EXPECT_EQ(low, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(high, (std::array<bool, 3>{false, true, true}));

    BoxTree empty(3, 2, emptyBox3D, false);
    EXPECT_TRUE(empty.treeRoot()->isLeaf());
    EXPECT_EQ(empty.treeRoot()->middlePoint, vector3(0, 0, 0));
    EXPECT_EQ(empty.treeRoot()->boundingSphereRadiusSqr, 0);
    try {
        TOctreeNode::createNode(emptyBox3D, false, 0, nullptr, &empty);
        ADD_FAILURE();
    } catch (const ECheckFailed& e) {
        EXPECT_STREQ(e.what(), "Octree2");
    }
}

namespace {

// A perspective looking down -z from eye, turned by yaw around y, with near 0.5 and far 0 or 30.
TFrustum randomFrustum(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1, 1);
    const float fov = 0.5f + 0.5f * (u(rng) + 1);
    const float f = 1 / std::tan(fov / 2);
    const bool infinite = u(rng) > 0;
    TMatrix4Single p{};
    p[0][0] = f;
    p[1][1] = f;
    p[2][3] = -1;
    p[2][2] = infinite ? -1 : -(30.5f) / 29.5f;
    p[3][2] = infinite ? -1 : -2 * 30 * 0.5f / 29.5f;
    const TMatrix4Single view = rotationMatrixRad(3 * u(rng), vector3(u(rng), 1, u(rng))) *
                                translationMatrix(vector3(-5 * u(rng), -5 * u(rng), -5 * u(rng)));
    TFrustum frustum;
    frustum.init(p, view);
    return frustum;
}

}  // namespace

TEST(Octree, FrustumEnumerationMatchesBruteForce) {
    std::mt19937 rng(103);
    std::uniform_real_distribution<float> coord(-10, 10);
    BoxTree tree(6, 4, cube(-10, 10), true);
    // Point items: the frustum test of a point is exact, so the tree must find the same set.
    for (int i = 0; i < 2000; ++i) tree.add(pointBox(coord(rng), coord(rng), coord(rng)));
    EXPECT_GT(tree.totalNonLeafNodes, 20);

    struct Seen {
        const BoxTree* tree;
        const TFrustum* frustum;
        std::vector<int32_t> found;
        int32_t sure = 0;
    };
    int64_t totalSure = 0, totalFound = 0;
    for (int k = 0; k < 50; ++k) {
        const TFrustum frustum = randomFrustum(rng);
        Seen seen{&tree, &frustum, {}, 0};
        TEnumerateOctreeItemsFunc callback{[](void* context, int32_t item, bool forSure) {
                                               auto* s = static_cast<Seen*>(context);
                                               const TBox3D& b = s->tree->boxes[static_cast<size_t>(item)];
                                               if (forSure) {
                                                   EXPECT_TRUE(s->frustum->mayMeetBoxQuick(b));
                                                   ++s->sure;
                                               }
                                               if (forSure || s->frustum->mayMeetBoxQuick(b)) s->found.push_back(item);
                                           },
                                           &seen};
        tree.treeRoot()->forEachCollidingItem(frustum, callback);
        std::vector<int32_t> expected;
        for (int32_t i = 0; i < static_cast<int32_t>(tree.boxes.size()); ++i)
            if (frustum.mayMeetBoxQuick(tree.boxes[static_cast<size_t>(i)])) expected.push_back(i);
        std::vector<int32_t> found = seen.found;
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << k;  // also: no item reported twice
        totalSure += seen.sure;
        totalFound += static_cast<int64_t>(found.size());
    }
    // Both the wholly visible nodes and the partly visible leaves took part.
    EXPECT_GT(totalSure, 100);
    EXPECT_GT(totalFound - totalSure, 100);
}
