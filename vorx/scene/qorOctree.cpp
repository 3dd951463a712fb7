#include "vorx/scene/qorOctree.h"

#include <algorithm>
#include <cmath>

namespace vorx {

// ---- TOctreeNode -----------------------------------------------------------------------------------------

TOctreeNode* TOctreeNode::createNode(const TBox3D& box, bool isLeaf, int32_t depth, TOctreeNode* parentNode,
                                     TOctree* parentTree) {
    TVector3Single middle{{0, 0, 0}};
    if (box.isEmpty())
        check(isLeaf, "Octree2");
    else
        middle = box.center();
    return parentTree->octreeNodeFinalClass()(box, middle, isLeaf, depth, parentNode, parentTree);
}

TOctreeNode::TOctreeNode(const TBox3D& nodeBox, const TVector3Single& middle, bool leaf, int32_t nodeDepth,
                         TOctreeNode* parent, TOctree* tree)
    : box(nodeBox), middlePoint(middle), depth(nodeDepth), parentTree(tree), parentNode(parent), isLeaf_(leaf) {
    box.boundingSphere(boundingSphereCenter, boundingSphereRadiusSqr);
    if (isLeaf_) {
        hasItems_ = true;
        items_.reserve(static_cast<size_t>(std::max(parentTree->leafCapacity() / 4, 4)));
    } else {
        hasItems_ = parentTree->innerNodesHoldItems();
        createSubnodes();
    }
    addToStatistics();
}

TOctreeNode::~TOctreeNode() {
    removeFromStatistics();
    freeSubnodes();
}

void TOctreeNode::createSubnodes() {
    for (int bx = 0; bx < 2; ++bx)
        for (int by = 0; by < 2; ++by)
            for (int bz = 0; bz < 2; ++bz) {
                TBox3D child = box;
                const int bits[3] = {bx, by, bz};
                for (int a = 0; a < 3; ++a) {
                    if (bits[a] == 0)
                        child[1][a] = middlePoint[a];
                    else
                        child[0][a] = middlePoint[a];
                }
                subnodes_[bx][by][bz] = createNode(child, true, depth + 1, this, parentTree);
            }
}

void TOctreeNode::freeSubnodes() {
    for (auto& plane : subnodes_)
        for (auto& row : plane)
            for (TOctreeNode*& node : row) {
                delete node;
                node = nullptr;
            }
}

void TOctreeNode::addToStatistics() {
    if (counted_) return;
    if (isLeaf_) {
        ++parentTree->totalLeafNodes;
        parentTree->totalItemsInLeafs += itemsCount();
    } else {
        ++parentTree->totalNonLeafNodes;
    }
    counted_ = true;
}

void TOctreeNode::removeFromStatistics() {
    if (!counted_) return;
    if (isLeaf_) {
        --parentTree->totalLeafNodes;
        parentTree->totalItemsInLeafs -= itemsCount();
    } else {
        --parentTree->totalNonLeafNodes;
    }
    counted_ = false;
}

void TOctreeNode::addItem(int32_t itemIndex) {
    // A box with an infinite or undefined side (a shape moved past the float range) has no middle
    // to divide at: every item would go to every child, down to the deepest level. It keeps its
    // items as one leaf.
    if (isLeaf_ && itemsCount() == parentTree->leafCapacity() && depth < parentTree->maxDepth() && finiteBox())
        setLeaf(false);
    if (isLeaf_) {
        items_.push_back(itemIndex);
        if (counted_) ++parentTree->totalItemsInLeafs;
    } else {
        if (!parentTree->innerNodesHoldItems()) {
            pushItemIntoChildren(itemIndex);
            return;
        }
        items_.push_back(itemIndex);
        try {
            pushItemIntoChildren(itemIndex);
        } catch (...) {
            items_.pop_back();
            throw;
        }
    }
}

bool TOctreeNode::finiteBox() const {
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(box[0][a]) || !std::isfinite(box[1][a])) return false;
    return true;
}

void TOctreeNode::setLeaf(bool value) {
    if (value == isLeaf_) return;
    if (value) throw Exception("Octree1");
    removeFromStatistics();
    // Build the children aside first, so that a failure leaves this node a counted leaf.
    try {
        createSubnodes();
        isLeaf_ = false;
        for (int32_t item : items_) pushItemIntoChildren(item);
    } catch (...) {
        freeSubnodes();
        isLeaf_ = true;
        addToStatistics();
        throw;
    }
    if (!parentTree->innerNodesHoldItems()) {
        hasItems_ = false;
        std::vector<int32_t>().swap(items_);
    }
    addToStatistics();
}

void TOctreeNode::childContainingPoint(const TVector3Single& point, std::array<bool, 3>& bits) const {
    for (int a = 0; a < 3; ++a) bits[a] = middlePoint[a] <= point[a];
}

void TOctreeNode::childrenMeetingBox(const TBox3D& b, std::array<bool, 3>& low, std::array<bool, 3>& high) const {
    for (int a = 0; a < 3; ++a) {
        low[a] = middlePoint[a] <= b[0][a];
        high[a] = !(middlePoint[a] > b[1][a]);
    }
}

void TOctreeNode::childrenMeetingBox2D(const TBox2DSingle& b, std::array<bool, 3>& low,
                                       std::array<bool, 3>& high) const {
    for (int a = 0; a < 2; ++a) {
        low[a] = middlePoint[a] <= b.data[0][a];
        high[a] = !(middlePoint[a] > b.data[1][a]);
    }
    low[2] = false;
    high[2] = true;
}

void TOctreeNode::reportItems(const TEnumerateOctreeItemsFunc& callback, bool forSure) const {
    if (!hasItems_) return;
    for (int32_t item : items_) callback.code(callback.context, item, forSure);
}

void TOctreeNode::forEachCollidingItem(const TFrustum& frustum, const TEnumerateOctreeItemsFunc& callback) const {
    if (!frustum.mayMeetSphere(boundingSphereCenter, boundingSphereRadiusSqr)) return;
    switch (frustum.mayMeetBox(box)) {
        case 0:
            return;
        case 1:
            if (isLeaf_) {
                reportItems(callback, false);
                return;
            }
            for (auto& plane : subnodes_)
                for (auto& row : plane)
                    for (TOctreeNode* node : row) node->forEachCollidingItem(frustum, callback);
            return;
        default:
            reportItems(callback, true);
    }
}

// ---- TOctree ---------------------------------------------------------------------------------------------

TOctree::TOctree(int32_t maxDepth, int32_t leafCapacity, const TBox3D& rootBox, TOctreeNode::TNodeClass nodeClass,
                 bool innerNodesHoldItems)
    : nodeClass_(nodeClass), innerNodesHoldItems_(innerNodesHoldItems), maxDepth_(maxDepth),
      leafCapacity_(leafCapacity) {
    treeRoot_ = TOctreeNode::createNode(rootBox, true, 0, nullptr, this);
}

TOctree::TOctree(const TOctreeLimits& limits, const TBox3D& rootBox, TOctreeNode::TNodeClass nodeClass,
                 bool innerNodesHoldItems)
    : TOctree(limits.maxDepth, limits.leafCapacity, rootBox, nodeClass, innerNodesHoldItems) {}

TOctree::~TOctree() { delete treeRoot_; }

}  // namespace vorx
