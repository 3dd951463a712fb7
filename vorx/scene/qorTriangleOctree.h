// Octrees of triangles and the collision queries shared by every such tree: first hit of a ray or
// segment, whether a sphere, circle, box or point collides, moves of a sphere or box with sliding
// along walls, and the height above ground.
//
// The traversal of inner nodes is shared; the leaf tests are the derived node's. A segment or ray
// query gets a new module-wide tag, which the triangles' mailboxes remember, so a triangle stored
// in several leaves is tested once per query. Queries never raise; a miss is nullptr.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "vorx/scene/qorOctree.h"
#include "vorx/scene/qorTransform.h"
#include "vorx/scene/qorTriangle.h"

namespace vorx {

class TBaseTrianglesOctree;

// What every query carries: one triangle that never counts, and a test that may skip others.
struct TTriangleQueryFilter {
    const T3DTriangle* skippedItem = nullptr;
    TTriangleIgnoreFunc skipTest{};
};

using TEnumerateTriangleFunc = std::function<void(const T3DTriangle& triangle)>;

// A segment (start, start + dir) or a ray (origin, dir) under way through the tree.
struct TLineQuery {
    TVector3Single start;
    TVector3Single dir;
    bool isSegment;
    bool wantClosestHit;
    bool skipStartMargin;
    TTriangleQueryFilter filter;
    int64_t tag;
    const TBaseTrianglesOctree* tree;
};

// The hit a line query keeps: the first one, or the nearest when the query wants the closest.
struct TLineHit {
    T3DTriangle* triangle = nullptr;
    TVector3Single point{};
    float distance = 0;

    // True when the query ends with this hit.
    bool offer(const TLineQuery& q, T3DTriangle* hit, const TVector3Single& p, float d) {
        if (!q.wantClosestHit || !triangle || d < distance) {
            triangle = hit;
            point = p;
            distance = d;
        }
        return !q.wantClosestHit;
    }
    T3DTriangle* give(TVector3Single& outPoint, float& outDistance) const {
        if (triangle) {
            outPoint = point;
            outDistance = distance;
        }
        return triangle;
    }
};

class TBaseTrianglesOctreeNode : public TOctreeNode {
public:
    using TOctreeNode::TOctreeNode;

    T3DTriangle* sphereCollision(const TVector3Single& pos, float radius, const TTriangleQueryFilter& filter);
    T3DTriangle* sphereCollision2D(const TVector2Single& pos, float radius, const TTriangleQueryFilter& filter);
    T3DTriangle* pointCollision2D(const TVector2Single& point, const TTriangleQueryFilter& filter);
    T3DTriangle* boxCollision(const TBox3D& box, const TTriangleQueryFilter& filter);
    // distance is the parameter along the segment (0 at start, 1 at the end) or along the ray's
    // direction; point and distance are left alone on a miss.
    T3DTriangle* lineCollision(const TLineQuery& query, TVector3Single& point, float& distance);

protected:
    virtual T3DTriangle* commonSphereLeaf(const TVector3Single& pos, float radius,
                                          const TTriangleQueryFilter& filter) = 0;
    virtual T3DTriangle* commonSphere2DLeaf(const TVector2Single& pos, float radius,
                                            const TTriangleQueryFilter& filter) = 0;
    virtual T3DTriangle* commonPoint2DLeaf(const TVector2Single& point, const TTriangleQueryFilter& filter) = 0;
    virtual T3DTriangle* commonBoxLeaf(const TBox3D& box, const TTriangleQueryFilter& filter) = 0;
    virtual T3DTriangle* commonLineLeaf(const TLineQuery& query, TVector3Single& point, float& distance) = 0;

private:
    template <class Leaf>
    T3DTriangle* visitBoxChildren(const std::array<bool, 3>& low, const std::array<bool, 3>& high,
                                  const Leaf& leaf);
};

class TBaseTrianglesOctree : public TOctree {
public:
    using TOctree::TOctree;

    virtual void enumerateTriangles(const TEnumerateTriangleFunc& handler) = 0;
    virtual int32_t trianglesCount() const = 0;

    T3DTriangle* sphereCollision(const TVector3Single& pos, float radius, const TTriangleQueryFilter& filter = {});
    bool isSphereCollision(const TVector3Single& pos, float radius, const TTriangleQueryFilter& filter = {});
    // The circle in the XY plane; z is ignored.
    T3DTriangle* sphereCollision2D(const TVector2Single& pos, float radius, const TTriangleQueryFilter& filter = {});
    bool isSphereCollision2D(const TVector2Single& pos, float radius, const TTriangleQueryFilter& filter = {});
    T3DTriangle* pointCollision2D(const TVector2Single& point, const TTriangleQueryFilter& filter = {});
    bool isPointCollision2D(const TVector2Single& point, const TTriangleQueryFilter& filter = {});
    T3DTriangle* boxCollision(const TBox3D& box, const TTriangleQueryFilter& filter = {});
    bool isBoxCollision(const TBox3D& box, const TTriangleQueryFilter& filter = {});

    // distance: the parameter along pos1 -> pos2.
    T3DTriangle* segmentCollision(TVector3Single& intersection, float& distance, const TVector3Single& pos1,
                                  const TVector3Single& pos2, bool wantClosestHit, bool skipStartMargin,
                                  const TTriangleQueryFilter& filter = {});
    T3DTriangle* segmentCollision(const TVector3Single& pos1, const TVector3Single& pos2, bool wantClosestHit,
                                  bool skipStartMargin, const TTriangleQueryFilter& filter = {});
    bool isSegmentCollision(const TVector3Single& pos1, const TVector3Single& pos2, bool skipStartMargin,
                            const TTriangleQueryFilter& filter = {});
    // distance: in units of rayDirection's length.
    T3DTriangle* rayCollision(TVector3Single& intersection, float& distance, const TVector3Single& rayOrigin,
                              const TVector3Single& rayDirection, bool wantClosestHit, bool skipStartMargin,
                              const TTriangleQueryFilter& filter = {});
    T3DTriangle* rayCollision(TVector3Single& intersection, const TVector3Single& rayOrigin,
                              const TVector3Single& rayDirection, bool wantClosestHit, bool skipStartMargin,
                              const TTriangleQueryFilter& filter = {});
    T3DTriangle* rayCollision(const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                              bool wantClosestHit, bool skipStartMargin, const TTriangleQueryFilter& filter = {});
    bool isRayCollision(const TVector3Single& rayOrigin, const TVector3Single& rayDirection, bool skipStartMargin,
                        const TTriangleQueryFilter& filter = {});

    // Allowed when nothing lies on the way from oldPos to newPos and nothing collides at the new
    // place: the sphere of radius at newPos when isRadius, else newBox.
    bool moveCollision(const TVector3Single& oldPos, const TVector3Single& newPos, bool isRadius, float radius,
                       const TBox3D& oldBox, const TBox3D& newBox, const TTriangleQueryFilter& filter = {});
    // The same, but a sphere running into a wall slides along it: newPos is where it may go.
    bool moveCollision(const TVector3Single& oldPos, const TVector3Single& proposedNewPos, TVector3Single& newPos,
                       bool isRadius, float radius, const TBox3D& oldBox, const TBox3D& newBox,
                       const TTriangleQueryFilter& filter = {});
    // The ground straight below position (against gravityUp): false, with height the largest
    // float, when there is none.
    bool heightAbove(const TVector3Single& position, const TVector3Single& gravityUp, T3DTriangle*& groundTriangle,
                     float& height, const TTriangleQueryFilter& filter = {});

    // The module-wide segment and ray query tag (the value the next query takes).
    static int64_t nextQueryTag();

protected:
    TBaseTrianglesOctreeNode* root() const { return static_cast<TBaseTrianglesOctreeNode*>(treeRoot()); }
    T3DTriangle* lineQuery(const TVector3Single& start, const TVector3Single& dir, bool isSegment,
                           bool wantClosestHit, bool skipStartMargin, const TTriangleQueryFilter& filter,
                           TVector3Single& point, float& distance);
    // The same where only the triangle is wanted.
    T3DTriangle* lineQuery(const TVector3Single& start, const TVector3Single& dir, bool isSegment,
                           bool wantClosestHit, bool skipStartMargin, const TTriangleQueryFilter& filter);
    // The slide of step 3 and 4: from a triangle's world plane.
    bool slideFromPlane(const TVector3Single& oldPos, const TVector3Single& proposedNewPos,
                        const TVector4Single& plane, TVector3Single& slide) const;
    bool pushAway(const TVector3Single& oldPos, const TVector3Single& proposedNewPos, TVector3Single& newPos,
                  const T3DTriangle& triangle, float radius, const TTriangleQueryFilter& filter);
};

// What each kind of leaf answers itself: where an item goes down, and the queries over its items.
#define QOR_OCTREE_LEAF_QUERIES                                                                                     \
    void pushItemIntoChildren(int32_t itemIndex) override;                                                         \
    T3DTriangle* commonSphereLeaf(const TVector3Single& pos, float radius, const TTriangleQueryFilter& filter)     \
        override;                                                                                                   \
    T3DTriangle* commonSphere2DLeaf(const TVector2Single& pos, float radius, const TTriangleQueryFilter& filter) \
        override;                                                                                                   \
    T3DTriangle* commonPoint2DLeaf(const TVector2Single& point, const TTriangleQueryFilter& filter) override;       \
    T3DTriangle* commonBoxLeaf(const TBox3D& box, const TTriangleQueryFilter& filter) override;                    \
    T3DTriangle* commonLineLeaf(const TLineQuery& query, TVector3Single& point, float& distance) override;

class TTriangleOctree;

class TTriangleOctreeNode : public TBaseTrianglesOctreeNode {
public:
    using TBaseTrianglesOctreeNode::TBaseTrianglesOctreeNode;

protected:
    QOR_OCTREE_LEAF_QUERIES

private:
    TTriangleOctree& tree() const;
    template <class Test>
    T3DTriangle* firstHit(const TTriangleQueryFilter& filter, const Test& test);
};

// Triangles kept in leaves only; the tree owns the triangle records.
class TTriangleOctree : public TBaseTrianglesOctree {
public:
    TTriangleOctree(const TOctreeLimits& limits, const TBox3D& rootBox);
    ~TTriangleOctree() override;

    // A degenerate triangle (zero normal) is left out; false then.
    bool addItemTriangle(const TTriangle3Single& triangle, const TVector3Single (&normals)[3],
                         const TVector4Single (&texCoords)[3], const TFaceRef& face, TShape* shape = nullptr);
    void reserveTriangles(int32_t count) {
        if (count > triangles_.capacity()) triangles_.setCapacity(count);
    }

    T3DTriangleList& triangles() { return triangles_; }
    int64_t itemsCount() const { return triangles_.count(); }
    int32_t trianglesCount() const override { return static_cast<int32_t>(triangles_.count()); }
    void enumerateTriangles(const TEnumerateTriangleFunc& handler) override;
    // Brings each triangle's world copy up to date (with its shape's transformation) first.
    void enumerateTrianglesUpdateWorld(const TEnumerateTriangleFunc& handler, const TMatrix4Single& transform);
    std::string statistics() const;

private:
    T3DTriangleList triangles_;
};

// A skip test for queries that look through transparent surfaces: skips a triangle whose shape's
// material has a transparency above epsilon.
bool skipTransparentTriangle(void* context, const TBaseTrianglesOctree* tree, const T3DTriangle* triangle);
inline TTriangleIgnoreFunc skipTransparentTriangles() { return {&skipTransparentTriangle, nullptr}; }

}  // namespace vorx
