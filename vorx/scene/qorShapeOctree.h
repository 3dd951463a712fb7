// Shapes indexed by their world boxes. Queries go down to the leaves and then to each candidate
// shape's own triangle octree, in that shape's local space. Inner nodes keep their shapes too, for
// frustum culling.
#pragma once
#include <vector>
#include "vorx/scene/qorShape.h"
#include "vorx/scene/qorTriangleOctree.h"

namespace vorx {

class TShapeOctree;

class TShapeOctreeNode : public TBaseTrianglesOctreeNode {
public:
    using TBaseTrianglesOctreeNode::TBaseTrianglesOctreeNode;

protected:
    QOR_OCTREE_LEAF_QUERIES

private:
    TShapeOctree& tree() const;
    // The first triangle that ask gives, over the leaf's shapes that can be asked in local space.
    template <class Ask>
    T3DTriangle* firstShapeHit(const Ask& ask);
};

class TShapeOctree : public TBaseTrianglesOctree {
public:
    // Shapes are not owned; add the ones whose world box is not empty with addShape.
    TShapeOctree(const TOctreeLimits& limits, const TBox3D& rootBox, std::vector<TShape*> shapes);

    // Puts shape number index of the list into the tree.
    void addShape(int32_t index);
    const std::vector<TShape*>& shapes() const { return shapes_; }
    int64_t itemsCount() const { return static_cast<int64_t>(shapes_.size()); }
    int32_t trianglesCount() const override;
    void enumerateTriangles(const TEnumerateTriangleFunc& handler) override;
    std::string statistics() const;

private:
    std::vector<TShape*> shapes_;
};

}  // namespace vorx
