// The generic octree under the triangle and shape octrees: tree shape, splitting, limits,
// statistics, which children a point or box touches, and the items that may be visible in a
// frustum. Items are integers (indices into the derived tree's item array); putting an item into
// children is the derived node's business.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/scene/qorFrustum.h"
#include "vorx/x3d/x3dNodesExtensions.h"

namespace vorx {

class TOctree;

// Minimum and maximum corner; empty when min x > max x.
struct TBox2DSingle {
    TVector2Single data[2];
};

// TOctreeLimits (maximum depth, leaf capacity) is the one the X3D octree-properties nodes give.

// The item and whether it lies wholly in the frustum for sure.
struct TEnumerateOctreeItemsFunc {
    void (*code)(void* context, int32_t itemIndex, bool collidesForSure) = nullptr;
    void* context = nullptr;
};

class TOctreeNode : private TNonCopyable {
public:
    // The node class of a tree: builds a node of the derived type.
    using TNodeClass = TOctreeNode* (*)(const TBox3D& box, const TVector3Single& middlePoint, bool isLeaf,
                                        int32_t depth, TOctreeNode* parentNode, TOctree* parentTree);

    // A node of the tree's node class; an empty box must be a leaf ("Octree2").
    static TOctreeNode* createNode(const TBox3D& box, bool isLeaf, int32_t depth, TOctreeNode* parentNode,
                                   TOctree* parentTree);

    TOctreeNode(const TBox3D& box, const TVector3Single& middlePoint, bool isLeaf, int32_t depth,
                TOctreeNode* parentNode, TOctree* parentTree);
    virtual ~TOctreeNode();

    const TBox3D box;
    const TVector3Single middlePoint;
    const int32_t depth;
    TOctree* const parentTree;
    TOctreeNode* const parentNode;
    float boundingSphereRadiusSqr = 0;
    TVector3Single boundingSphereCenter{{0, 0, 0}};

    bool isLeaf() const { return isLeaf_; }
    bool hasItems() const { return hasItems_; }
    const std::vector<int32_t>& items() const { return items_; }
    int32_t itemsCount() const { return static_cast<int32_t>(items_.size()); }
    TOctreeNode* subnode(int bx, int by, int bz) const { return subnodes_[bx][by][bz]; }

    void addItem(int32_t itemIndex);
    // Only a leaf may become an inner node; the way back raises "Octree1".
    void setLeaf(bool value);

    void childContainingPoint(const TVector3Single& point, std::array<bool, 3>& bits) const;
    // The children to visit are those with low <= bit <= high on every axis.
    void childrenMeetingBox(const TBox3D& box, std::array<bool, 3>& low, std::array<bool, 3>& high) const;
    void childrenMeetingBox2D(const TBox2DSingle& box2D, std::array<bool, 3>& low, std::array<bool, 3>& high) const;
    void forEachCollidingItem(const TFrustum& frustum, const TEnumerateOctreeItemsFunc& callback) const;

protected:
    virtual void pushItemIntoChildren(int32_t itemIndex) = 0;

private:
    void createSubnodes();
    void freeSubnodes();
    bool finiteBox() const;
    void addToStatistics();
    void removeFromStatistics();
    void reportItems(const TEnumerateOctreeItemsFunc& callback, bool forSure) const;

    bool isLeaf_;
    bool counted_ = false;
    bool hasItems_ = false;
    std::vector<int32_t> items_;
    TOctreeNode* subnodes_[2][2][2] = {};
};

class TOctree : private TNonCopyable {
public:
    TOctree(int32_t maxDepth, int32_t leafCapacity, const TBox3D& rootBox, TOctreeNode::TNodeClass nodeClass,
            bool innerNodesHoldItems);
    TOctree(const TOctreeLimits& limits, const TBox3D& rootBox, TOctreeNode::TNodeClass nodeClass,
            bool innerNodesHoldItems);
    virtual ~TOctree();

    TOctreeNode* treeRoot() const { return treeRoot_; }
    TOctreeNode::TNodeClass octreeNodeFinalClass() const { return nodeClass_; }
    bool innerNodesHoldItems() const { return innerNodesHoldItems_; }
    int32_t maxDepth() const { return maxDepth_; }
    int32_t leafCapacity() const { return leafCapacity_; }
    virtual std::string statisticsBonus() const { return {}; }

    int64_t totalLeafNodes = 0;
    int64_t totalNonLeafNodes = 0;
    int64_t totalItemsInLeafs = 0;

private:
    TOctreeNode::TNodeClass nodeClass_;
    bool innerNodesHoldItems_;
    int32_t maxDepth_;
    int32_t leafCapacity_;
    TOctreeNode* treeRoot_ = nullptr;
};

// A node class for a derived node type with the base node's constructor.
template <class Node>
TOctreeNode* octreeNodeClass(const TBox3D& box, const TVector3Single& middlePoint, bool isLeaf, int32_t depth,
                             TOctreeNode* parentNode, TOctree* parentTree) {
    return new Node(box, middlePoint, isLeaf, depth, parentNode, parentTree);
}

}  // namespace vorx
