#include "vorx/scene/qorTriangleOctree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include "vorx/base/qorPlanes.h"
#include "vorx/scene/qorShape.h"

namespace vorx {

namespace {

// Segment and ray queries of the whole module; a triangle's mailbox remembers the last one.
int64_t triangleOctreeQueryTag = 0;

constexpr float triangleOctreeEps = 1e-7f;

bool triangleOctreeSkips(const TTriangleQueryFilter& filter, const TBaseTrianglesOctree* tree,
                         const T3DTriangle* triangle) {
    if (triangle == filter.skippedItem) return true;
    return filter.skipTest.code && filter.skipTest.code(filter.skipTest.context, tree, triangle);
}

// The box that the child (bx, by, bz) of a node covers.
TBox3D triangleOctreeChildBox(const TOctreeNode& node, const std::array<bool, 3>& bits) {
    TBox3D b = node.box;
    for (int a = 0; a < 3; ++a) {
        if (bits[a])
            b[0][a] = node.middlePoint[a];
        else
            b[1][a] = node.middlePoint[a];
    }
    return b;
}

}  // namespace

// ---- shared traversal ----------------------------------------------------------------------------

template <class Leaf>
T3DTriangle* TBaseTrianglesOctreeNode::visitBoxChildren(const std::array<bool, 3>& low,
                                                        const std::array<bool, 3>& high, const Leaf& leaf) {
    for (int bx = low[0]; bx <= int(high[0]); ++bx)
        for (int by = low[1]; by <= int(high[1]); ++by)
            for (int bz = low[2]; bz <= int(high[2]); ++bz)
                if (T3DTriangle* hit = leaf(static_cast<TBaseTrianglesOctreeNode*>(subnode(bx, by, bz))))
                    return hit;
    return nullptr;
}

T3DTriangle* TBaseTrianglesOctreeNode::sphereCollision(const TVector3Single& pos, float radius,
                                                       const TTriangleQueryFilter& filter) {
    if (isLeaf()) return commonSphereLeaf(pos, radius, filter);
    std::array<bool, 3> low, high;
    childrenMeetingBox(box3DAroundPointRadius(pos, radius), low, high);
    return visitBoxChildren(low, high, [&](TBaseTrianglesOctreeNode* c) {
        return c->sphereCollision(pos, radius, filter);
    });
}

T3DTriangle* TBaseTrianglesOctreeNode::sphereCollision2D(const TVector2Single& pos, float radius,
                                                         const TTriangleQueryFilter& filter) {
    if (isLeaf()) return commonSphere2DLeaf(pos, radius, filter);
    std::array<bool, 3> low, high;
    const TBox2DSingle square{{vector2(pos[0] - radius, pos[1] - radius), vector2(pos[0] + radius, pos[1] + radius)}};
    childrenMeetingBox2D(square, low, high);
    return visitBoxChildren(low, high, [&](TBaseTrianglesOctreeNode* c) {
        return c->sphereCollision2D(pos, radius, filter);
    });
}

T3DTriangle* TBaseTrianglesOctreeNode::pointCollision2D(const TVector2Single& point,
                                                        const TTriangleQueryFilter& filter) {
    if (isLeaf()) return commonPoint2DLeaf(point, filter);
    std::array<bool, 3> low, high;
    childrenMeetingBox2D(TBox2DSingle{{point, point}}, low, high);
    return visitBoxChildren(low, high, [&](TBaseTrianglesOctreeNode* c) { return c->pointCollision2D(point, filter); });
}

T3DTriangle* TBaseTrianglesOctreeNode::boxCollision(const TBox3D& queryBox, const TTriangleQueryFilter& filter) {
    if (isLeaf()) return commonBoxLeaf(queryBox, filter);
    if (queryBox.isEmpty()) return nullptr;
    std::array<bool, 3> low, high;
    childrenMeetingBox(queryBox, low, high);
    return visitBoxChildren(low, high, [&](TBaseTrianglesOctreeNode* c) { return c->boxCollision(queryBox, filter); });
}

T3DTriangle* TBaseTrianglesOctreeNode::lineCollision(const TLineQuery& q, TVector3Single& point, float& distance) {
    if (isLeaf()) return commonLineLeaf(q, point, distance);

    // Where the line enters this node.
    TVector3Single entry;
    float entryT = 0;
    if (box.pointInside(q.start)) {
        entry = q.start;
    } else if (!box.tryRayClosestIntersection(q.start, q.dir, entry, entryT) || (q.isSegment && entryT > 1)) {
        return nullptr;
    }
    const TVector3Single end = q.start + q.dir;

    std::array<bool, 3> first;
    for (int a = 0; a < 3; ++a) first[a] = entry[a] >= middlePoint[a];

    // The axes whose middle plane the line crosses inside the node, with the crossing parameter.
    struct Crossing {
        int axis;
        float t;
    };
    Crossing crossings[3];
    int crossingCount = 0;
    for (int a = 2; a >= 0; --a) {
        TVector3Single hit;
        float t = 0;
        bool met;
        if (q.isSegment)
            met = trySimplePlaneSegmentIntersection(a, middlePoint[a], entry, end, hit, t);
        else
            met = trySimplePlaneRayIntersection(a, middlePoint[a], entry, q.dir, hit, t);
        if (box[1][a] - box[0][a] < triangleOctreeEps) {
            // Both children span the same slab: visit both, in the line's direction.
            crossings[crossingCount++] = {a, met ? t : 0.0f};
            first[a] = q.dir[a] <= 0;
        } else if (std::fabs(entry[a] - middlePoint[a]) < triangleOctreeEps && q.dir[a] != 0) {
            first[a] = q.dir[a] > 0;
        } else if (met && box.pointInside(hit)) {
            crossings[crossingCount++] = {a, t};
        }
    }
    // Later axes were put first, so ties keep them first.
    std::stable_sort(crossings, crossings + crossingCount,
                     [](const Crossing& x, const Crossing& y) { return x.t < y.t; });

    std::array<bool, 3> child = first;
    TLineHit best;
    for (int i = 0; i <= crossingCount; ++i) {
        if (i > 0) child[crossings[i - 1].axis] = !child[crossings[i - 1].axis];
        auto* node = static_cast<TBaseTrianglesOctreeNode*>(subnode(child[0], child[1], child[2]));
        TVector3Single p;
        float d = 0;
        T3DTriangle* hit = node->lineCollision(q, p, d);
        if (!hit) continue;
        if (best.offer(q, hit, p, d)) break;
        TBox3D childBox = triangleOctreeChildBox(*this, child);
        childBox.expand(0.001f);
        // A hit lying in this child is the nearest: the later children lie farther along the line.
        if (childBox.pointInside(p)) break;
    }
    return best.give(point, distance);
}

// ---- tree level ----------------------------------------------------------------------------------

int64_t TBaseTrianglesOctree::nextQueryTag() { return triangleOctreeQueryTag; }

T3DTriangle* TBaseTrianglesOctree::sphereCollision(const TVector3Single& pos, float radius,
                                                   const TTriangleQueryFilter& filter) {
    return root()->sphereCollision(pos, radius, filter);
}
bool TBaseTrianglesOctree::isSphereCollision(const TVector3Single& pos, float radius,
                                             const TTriangleQueryFilter& filter) {
    return sphereCollision(pos, radius, filter) != nullptr;
}
T3DTriangle* TBaseTrianglesOctree::sphereCollision2D(const TVector2Single& pos, float radius,
                                                     const TTriangleQueryFilter& filter) {
    return root()->sphereCollision2D(pos, radius, filter);
}
bool TBaseTrianglesOctree::isSphereCollision2D(const TVector2Single& pos, float radius,
                                               const TTriangleQueryFilter& filter) {
    return sphereCollision2D(pos, radius, filter) != nullptr;
}
T3DTriangle* TBaseTrianglesOctree::pointCollision2D(const TVector2Single& point, const TTriangleQueryFilter& filter) {
    return root()->pointCollision2D(point, filter);
}
bool TBaseTrianglesOctree::isPointCollision2D(const TVector2Single& point, const TTriangleQueryFilter& filter) {
    return pointCollision2D(point, filter) != nullptr;
}
T3DTriangle* TBaseTrianglesOctree::boxCollision(const TBox3D& box, const TTriangleQueryFilter& filter) {
    return root()->boxCollision(box, filter);
}
bool TBaseTrianglesOctree::isBoxCollision(const TBox3D& box, const TTriangleQueryFilter& filter) {
    return boxCollision(box, filter) != nullptr;
}

T3DTriangle* TBaseTrianglesOctree::lineQuery(const TVector3Single& start, const TVector3Single& dir, bool isSegment,
                                             bool wantClosestHit, bool skipStartMargin,
                                             const TTriangleQueryFilter& filter, TVector3Single& point,
                                             float& distance) {
    const TLineQuery q{start, dir, isSegment, wantClosestHit, skipStartMargin, filter, triangleOctreeQueryTag++, this};
    if (vector3IsPerfectlyZero(dir)) return nullptr;
    return root()->lineCollision(q, point, distance);
}

T3DTriangle* TBaseTrianglesOctree::lineQuery(const TVector3Single& start, const TVector3Single& dir, bool isSegment,
                                             bool wantClosestHit, bool skipStartMargin,
                                             const TTriangleQueryFilter& filter) {
    TVector3Single p;
    float d;
    return lineQuery(start, dir, isSegment, wantClosestHit, skipStartMargin, filter, p, d);
}

T3DTriangle* TBaseTrianglesOctree::segmentCollision(TVector3Single& intersection, float& distance,
                                                    const TVector3Single& pos1, const TVector3Single& pos2,
                                                    bool wantClosestHit, bool skipStartMargin,
                                                    const TTriangleQueryFilter& filter) {
    return lineQuery(pos1, pos2 - pos1, true, wantClosestHit, skipStartMargin, filter, intersection, distance);
}
T3DTriangle* TBaseTrianglesOctree::segmentCollision(const TVector3Single& pos1, const TVector3Single& pos2,
                                                    bool wantClosestHit, bool skipStartMargin,
                                                    const TTriangleQueryFilter& filter) {
    return lineQuery(pos1, pos2 - pos1, true, wantClosestHit, skipStartMargin, filter);
}
bool TBaseTrianglesOctree::isSegmentCollision(const TVector3Single& pos1, const TVector3Single& pos2,
                                              bool skipStartMargin, const TTriangleQueryFilter& filter) {
    return segmentCollision(pos1, pos2, false, skipStartMargin, filter) != nullptr;
}

T3DTriangle* TBaseTrianglesOctree::rayCollision(TVector3Single& intersection, float& distance,
                                                const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                                                bool wantClosestHit, bool skipStartMargin,
                                                const TTriangleQueryFilter& filter) {
    return lineQuery(rayOrigin, rayDirection, false, wantClosestHit, skipStartMargin, filter, intersection, distance);
}
T3DTriangle* TBaseTrianglesOctree::rayCollision(TVector3Single& intersection, const TVector3Single& rayOrigin,
                                                const TVector3Single& rayDirection, bool wantClosestHit,
                                                bool skipStartMargin, const TTriangleQueryFilter& filter) {
    float d;
    return lineQuery(rayOrigin, rayDirection, false, wantClosestHit, skipStartMargin, filter, intersection, d);
}
T3DTriangle* TBaseTrianglesOctree::rayCollision(const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                                                bool wantClosestHit, bool skipStartMargin,
                                                const TTriangleQueryFilter& filter) {
    return lineQuery(rayOrigin, rayDirection, false, wantClosestHit, skipStartMargin, filter);
}
bool TBaseTrianglesOctree::isRayCollision(const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                                          bool skipStartMargin, const TTriangleQueryFilter& filter) {
    return rayCollision(rayOrigin, rayDirection, false, skipStartMargin, filter) != nullptr;
}

bool TBaseTrianglesOctree::moveCollision(const TVector3Single& oldPos, const TVector3Single& newPos, bool isRadius,
                                         float radius, const TBox3D& /*oldBox*/, const TBox3D& newBox,
                                         const TTriangleQueryFilter& filter) {
    if (isSegmentCollision(oldPos, newPos, false, filter)) return false;
    return isRadius ? !isSphereCollision(newPos, radius, filter) : !isBoxCollision(newBox, filter);
}

bool TBaseTrianglesOctree::slideFromPlane(const TVector3Single& oldPos, const TVector3Single& proposedNewPos,
                                          const TVector4Single& plane, TVector3Single& slide) const {
    TVector3Single meet;
    if (!tryPlaneRayIntersection(plane, oldPos, proposedNewPos - oldPos, meet)) return false;
    // The move's direction projected onto the plane: from the meeting point back to where oldPos
    // lies over the plane.
    slide = pointOnPlaneClosestToPoint(plane, oldPos) - meet;
    slide = -slide;
    return true;
}

bool TBaseTrianglesOctree::pushAway(const TVector3Single& oldPos, const TVector3Single& proposedNewPos,
                                    TVector3Single& newPos, const T3DTriangle& triangle, float radius,
                                    const TTriangleQueryFilter& filter) {
    const TVector4Single& plane = triangle.worldPlane;
    TVector3Single normal = vector3(plane[0], plane[1], plane[2]);
    vector3NormalizeInPlace(normal);
    const float side = dot(normal, proposedNewPos) + plane[3];
    if (side < 0) normal = -normal;
    newPos = pointOnPlaneClosestToPoint(plane, proposedNewPos) + normal * (1.01f * radius);
    return moveCollision(oldPos, newPos, true, radius, TBox3D{}, TBox3D{}, filter);
}

bool TBaseTrianglesOctree::moveCollision(const TVector3Single& oldPos, const TVector3Single& proposedNewPos,
                                         TVector3Single& newPos, bool isRadius, float radius, const TBox3D& oldBox,
                                         const TBox3D& newBox, const TTriangleQueryFilter& filter) {
    newPos = proposedNewPos;
    if (!isRadius) return moveCollision(oldPos, proposedNewPos, false, radius, oldBox, newBox, filter);

    const TVector3Single move = proposedNewPos - oldPos;
    const float moveLength = vector3Length(move);
    TVector3Single hitPoint;
    float hitDistance;
    TVector3Single slide;
    bool fromSphere = false;
    T3DTriangle* hit = segmentCollision(hitPoint, hitDistance, oldPos, proposedNewPos, true, false, filter);
    if (hit) {
        slide = pointOnPlaneClosestToPoint(hit->worldPlane, proposedNewPos) - hitPoint;
    } else {
        hit = sphereCollision(proposedNewPos, radius, filter);
        if (!hit) return true;
        if (!slideFromPlane(oldPos, proposedNewPos, hit->worldPlane, slide))
            return pushAway(oldPos, proposedNewPos, newPos, *hit, radius, filter);
        fromSphere = true;
    }

    auto trySlide = [&](const TVector3Single& s) {
        newPos = oldPos + vector3AdjustToLength(s, moveLength);
        return moveCollision(oldPos, newPos, true, radius, oldBox, newBox, filter);
    };
    if (vector3IsZero(slide)) return pushAway(oldPos, proposedNewPos, newPos, *hit, radius, filter);
    if (trySlide(slide)) return true;
    if (!fromSphere) return false;

    // Sliding ran into a second wall: slide along that one when it also touches the proposed place.
    T3DTriangle* second = rayCollision(oldPos, slide, true, false, filter);
    if (!second || second == hit) return false;
    if (!triangleMeetsSphere(second->worldTriangle, second->worldPlane, proposedNewPos, 2 * radius)) return false;
    TVector3Single slide2;
    if (!slideFromPlane(oldPos, proposedNewPos, second->worldPlane, slide2)) return false;
    if (vector3IsZero(slide2)) return pushAway(oldPos, proposedNewPos, newPos, *second, radius, filter);
    return trySlide(slide2);
}

bool TBaseTrianglesOctree::heightAbove(const TVector3Single& position, const TVector3Single& gravityUp,
                                       T3DTriangle*& groundTriangle, float& height,
                                       const TTriangleQueryFilter& filter) {
    TVector3Single point;
    float distance = 0;
    groundTriangle = rayCollision(point, distance, position, -gravityUp, true, false, filter);
    height = groundTriangle ? distance : std::numeric_limits<float>::max();
    return groundTriangle != nullptr;
}

// ---- triangle nodes ------------------------------------------------------------------------------

TTriangleOctree& TTriangleOctreeNode::tree() const { return *static_cast<TTriangleOctree*>(parentTree); }

void TTriangleOctreeNode::pushItemIntoChildren(int32_t itemIndex) {
    const TTriangle3Single& triangle = tree().triangles().ptr(itemIndex)->localTriangle;
    const TBox3D b = triangleBoundingBox(triangle);
    std::array<bool, 3> low, high;
    childrenMeetingBox(b, low, high);
    bool added = false;
    for (int bx = low[0]; bx <= int(high[0]); ++bx)
        for (int by = low[1]; by <= int(high[1]); ++by)
            for (int bz = low[2]; bz <= int(high[2]); ++bz) {
                TOctreeNode* c = subnode(bx, by, bz);
                if (c->box.isTriangleCollision(triangle)) {
                    c->addItem(itemIndex);
                    added = true;
                }
            }
    if (added) return;
    for (int bx = low[0]; bx <= int(high[0]); ++bx)
        for (int by = low[1]; by <= int(high[1]); ++by)
            for (int bz = low[2]; bz <= int(high[2]); ++bz) subnode(bx, by, bz)->addItem(itemIndex);
}

template <class Test>
T3DTriangle* TTriangleOctreeNode::firstHit(const TTriangleQueryFilter& filter, const Test& test) {
    T3DTriangleList& list = tree().triangles();
    for (int32_t index : items()) {
        T3DTriangle* t = list.ptr(index);
        if (test(*t) && !triangleOctreeSkips(filter, &tree(), t)) return t;
    }
    return nullptr;
}

T3DTriangle* TTriangleOctreeNode::commonSphereLeaf(const TVector3Single& pos, float radius,
                                                   const TTriangleQueryFilter& filter) {
    return firstHit(filter, [&](const T3DTriangle& t) {
        return triangleMeetsSphere(t.localTriangle, t.localPlane, pos, radius);
    });
}

T3DTriangle* TTriangleOctreeNode::commonSphere2DLeaf(const TVector2Single& pos, float radius,
                                                     const TTriangleQueryFilter& filter) {
    return firstHit(filter, [&](const T3DTriangle& t) { return t.sphereCollision2D(pos, radius); });
}

T3DTriangle* TTriangleOctreeNode::commonPoint2DLeaf(const TVector2Single& point, const TTriangleQueryFilter& filter) {
    return firstHit(filter, [&](const T3DTriangle& t) {
        const TTriangle2Single t2{{vector2(t.localTriangle[0][0], t.localTriangle[0][1]),
                                   vector2(t.localTriangle[1][0], t.localTriangle[1][1]),
                                   vector2(t.localTriangle[2][0], t.localTriangle[2][1])}};
        return pointInTriangle2D(point, t2);
    });
}

T3DTriangle* TTriangleOctreeNode::commonBoxLeaf(const TBox3D& box, const TTriangleQueryFilter& filter) {
    return firstHit(filter, [&](const T3DTriangle& t) { return box.isTriangleCollision(t.localTriangle); });
}

T3DTriangle* TTriangleOctreeNode::commonLineLeaf(const TLineQuery& q, TVector3Single& point, float& distance) {
    T3DTriangleList& list = tree().triangles();
    TLineHit best;
    for (int32_t index : items()) {
        T3DTriangle* t = list.ptr(index);
        TVector3Single p;
        float d = 0;
        const bool hit = q.isSegment ? t->segmentDirCollision(p, d, q.start, q.dir, q.tag)
                                     : t->rayCollision(p, d, q.start, q.dir, q.tag);
        if (!hit || t == q.filter.skippedItem) continue;
        if (q.skipStartMargin && vector3Equals(p, q.start)) continue;
        if (q.filter.skipTest.code && q.filter.skipTest.code(q.filter.skipTest.context, q.tree, t)) continue;
        if (best.offer(q, t, p, d)) break;
    }
    return best.give(point, distance);
}

// ---- the triangle tree ---------------------------------------------------------------------------

TTriangleOctree::TTriangleOctree(const TOctreeLimits& limits, const TBox3D& rootBox)
    : TBaseTrianglesOctree(limits, rootBox, &octreeNodeClass<TTriangleOctreeNode>, false) {}

TTriangleOctree::~TTriangleOctree() = default;

bool TTriangleOctree::addItemTriangle(const TTriangle3Single& triangle, const TVector3Single (&normals)[3],
                                      const TVector4Single (&texCoords)[3], const TFaceRef& face, TShape* shape) {
    // Compared by value: a degenerate triangle's direction may hold -0.
    const TVector3Single direction = triangleDirection(triangle);
    if (direction[0] == 0 && direction[1] == 0 && direction[2] == 0) return false;
    triangles_.add()->init(shape, triangle, face, texCoords, normals);
    const int32_t index = triangles_.count() - 1;
    try {
        treeRoot()->addItem(index);
    } catch (...) {
        triangles_.setCount(index);
        throw;
    }
    return true;
}

void TTriangleOctree::enumerateTriangles(const TEnumerateTriangleFunc& handler) {
    for (int32_t i = 0; i < triangles_.count(); ++i) handler(*triangles_.ptr(i));
}

void TTriangleOctree::enumerateTrianglesUpdateWorld(const TEnumerateTriangleFunc& handler,
                                                    const TMatrix4Single& transform) {
    for (int32_t i = 0; i < triangles_.count(); ++i) {
        T3DTriangle& t = *triangles_.ptr(i);
        t.updateWorld(transform);
        handler(t);
    }
}

std::string TTriangleOctree::statistics() const {
    if (triangles_.count() == 0) return "\r\nTriCnt0\r\n";
    char text[128];
    std::snprintf(text, sizeof text, "\r\n%d tris, %lld leaves, %f leaves/tri\r\n", triangles_.count(),
                  static_cast<long long>(totalItemsInLeafs),
                  static_cast<double>(totalItemsInLeafs) / triangles_.count());
    return text;
}

bool skipTransparentTriangle(void*, const TBaseTrianglesOctree*, const T3DTriangle* triangle) {
    return triangle && triangle->shape && triangle->shape->materialTransparency() > singleEqualityEpsilon;
}

}  // namespace vorx
