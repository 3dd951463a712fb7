#include "vorx/scene/qorShapeOctree.h"

#include <cstdio>
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

namespace {

const TMatrix4Single& shapeOctreeTransform(TShape& shape) { return shape.state(true)->transformation; }
const TMatrix4Single& shapeOctreeInverse(TShape& shape) { return shape.state(true)->inverseTransformation; }

T3DTriangle* shapeOctreeToWorld(T3DTriangle* triangle) {
    if (triangle && triangle->shape) triangle->updateWorld(shapeOctreeTransform(*triangle->shape));
    return triangle;
}

}  // namespace

TShapeOctree& TShapeOctreeNode::tree() const { return *static_cast<TShapeOctree*>(parentTree); }

void TShapeOctreeNode::pushItemIntoChildren(int32_t itemIndex) {
    TBox3D b = tree().shapes()[size_t(itemIndex)]->boundingBox();
    b.expand(1e-7f);
    std::array<bool, 3> low, high;
    childrenMeetingBox(b, low, high);
    for (int bx = low[0]; bx <= int(high[0]); ++bx)
        for (int by = low[1]; by <= int(high[1]); ++by)
            for (int bz = low[2]; bz <= int(high[2]); ++bz) subnode(bx, by, bz)->addItem(itemIndex);
}

template <class Ask>
T3DTriangle* TShapeOctreeNode::firstShapeHit(const Ask& ask) {
    for (int32_t index : items()) {
        TShape& shape = *tree().shapes()[size_t(index)];
        TTriangleOctree* octree = shape.octreeTriangles();
        if (!octree) continue;
        try {
            if (T3DTriangle* hit = ask(shape, *octree)) return shapeOctreeToWorld(hit);
        } catch (const ETransformedResultInvalid&) {
            // The shape's matrix sends the query to infinity: nothing of it is hit.
        }
    }
    return nullptr;
}

T3DTriangle* TShapeOctreeNode::commonSphereLeaf(const TVector3Single& pos, float radius,
                                                const TTriangleQueryFilter& filter) {
    return firstShapeHit([&](TShape& shape, TTriangleOctree& octree) {
        // The sphere's box stands for the sphere.
        return octree.boxCollision(box3DAroundPointRadius(pos, radius).transform(shapeOctreeInverse(shape)), filter);
    });
}

T3DTriangle* TShapeOctreeNode::commonSphere2DLeaf(const TVector2Single& pos, float radius,
                                                  const TTriangleQueryFilter& filter) {
    return firstShapeHit([&](TShape& shape, TTriangleOctree& octree) {
        const TVector2Single local = matrixMultPoint2D(shapeOctreeInverse(shape), pos);
        return octree.sphereCollision2D(local, radius / shape.state(true)->transformationScale, filter);
    });
}

T3DTriangle* TShapeOctreeNode::commonPoint2DLeaf(const TVector2Single& point, const TTriangleQueryFilter& filter) {
    return firstShapeHit([&](TShape& shape, TTriangleOctree& octree) {
        return octree.pointCollision2D(matrixMultPoint2D(shapeOctreeInverse(shape), point), filter);
    });
}

T3DTriangle* TShapeOctreeNode::commonBoxLeaf(const TBox3D& box, const TTriangleQueryFilter& filter) {
    return firstShapeHit([&](TShape& shape, TTriangleOctree& octree) {
        return octree.boxCollision(box.transform(shapeOctreeInverse(shape)), filter);
    });
}

T3DTriangle* TShapeOctreeNode::commonLineLeaf(const TLineQuery& q, TVector3Single& point, float& distance) {
    TLineHit kept;
    for (int32_t index : items()) {
        TShape& shape = *tree().shapes()[size_t(index)];
        TTriangleOctree* octree = shape.octreeTriangles();
        if (!octree) continue;
        TVector3Single p;
        float d = 0;
        T3DTriangle* hit = nullptr;
        try {
            const TMatrix4Single& inverse = shapeOctreeInverse(shape);
            const TVector3Single start = matrixMultPoint(inverse, q.start);
            if (q.isSegment) {
                const TVector3Single end = matrixMultPoint(inverse, q.start + q.dir);
                hit = octree->segmentCollision(p, d, start, end, q.wantClosestHit, q.skipStartMargin, q.filter);
            } else {
                hit = octree->rayCollision(p, d, start, DirToPnt(inverse, q.dir), q.wantClosestHit, q.skipStartMargin,
                                           q.filter);
            }
        } catch (const ETransformedResultInvalid&) {
            continue;
        }
        if (!hit) continue;
        if (kept.offer(q, hit, p, d)) break;
    }
    T3DTriangle* best = kept.give(point, distance);
    if (best) {
        point = matrixMultPoint(shapeOctreeTransform(*best->shape), point);
        shapeOctreeToWorld(best);
    }
    return best;
}

TShapeOctree::TShapeOctree(const TOctreeLimits& limits, const TBox3D& rootBox, std::vector<TShape*> shapes)
    : TBaseTrianglesOctree(limits, rootBox, &octreeNodeClass<TShapeOctreeNode>, true), shapes_(std::move(shapes)) {}

void TShapeOctree::addShape(int32_t index) {
    if (shapes_[size_t(index)]->boundingBox().isEmpty()) return;
    treeRoot()->addItem(index);
}

int32_t TShapeOctree::trianglesCount() const {
    int32_t total = 0;
    for (TShape* shape : shapes_)
        if (TTriangleOctree* octree = shape->octreeTriangles()) total += octree->trianglesCount();
    return total;
}

void TShapeOctree::enumerateTriangles(const TEnumerateTriangleFunc& handler) {
    for (TShape* shape : shapes_)
        if (TTriangleOctree* octree = shape->octreeTriangles())
            octree->enumerateTrianglesUpdateWorld(handler, shapeOctreeTransform(*shape));
}

std::string TShapeOctree::statistics() const {
    if (shapes_.empty()) return "\r\n\r\n\r\nShapeCnt0\r\n";
    char text[128];
    std::snprintf(text, sizeof text, "\r\n%d shapes, %lld leaves, %f leaves/shape\r\n", int(shapes_.size()),
                  static_cast<long long>(totalItemsInLeafs), static_cast<double>(totalItemsInLeafs) / shapes_.size());
    return text;
}

}  // namespace vorx
