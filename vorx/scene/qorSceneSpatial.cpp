// The scene's octrees (built on demand, dropped when the geometry they index changes) and the
// collision queries of the object tree, answered by the collision octree or, without one, by the
// scene's bounding box.
#include <cfloat>
#include <cmath>

#include "vorx/base/qorLog.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/x3dNodesExtensions.h"

namespace vorx {

namespace {

TTriangleQueryFilter sceneQueryFilter(const TTriangleIgnoreFunc& ignore) {
    TTriangleQueryFilter filter;
    filter.skipTest = ignore;
    return filter;
}

// Narrows [t0, t1] of origin + t * direction to the part inside the box, slab by slab; false when
// none is left (or the box is empty).
bool clipLineToBox(const TBox3D& box, const TVector3Single& origin, const TVector3Single& direction, float& t0,
                   float& t1) {
    if (box.isEmpty()) return false;
    for (int a = 0; a < 3; ++a) {
        const float d = direction[a];
        if (d == 0) {
            if (origin[a] < box[0][a] || origin[a] > box[1][a]) return false;
            continue;
        }
        float ta = (box[0][a] - origin[a]) / d, tb = (box[1][a] - origin[a]) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// Whether the segment from p1 to p2 meets the box.
bool sceneSegmentMeetsBox(const TBox3D& box, const TVector3Single& p1, const TVector3Single& p2) {
    float t0 = 0, t1 = 1;
    return clipLineToBox(box, p1, p2 - p1, t0, t1);
}

// The distance along the ray to where it enters the box (0 when it starts inside).
bool sceneRayEntersBox(const TBox3D& box, const TVector3Single& origin, const TVector3Single& direction,
                       float& distance) {
    float t0 = 0, t1 = FLT_MAX;
    if (!clipLineToBox(box, origin, direction, t0, t1)) return false;
    distance = t0;
    return true;
}

bool sceneBoxesMeet(const TBox3D& a, const TBox3D& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    for (int i = 0; i < 3; ++i)
        if (a[1][i] < b[0][i] || b[1][i] < a[0][i]) return false;
    return true;
}

bool sceneCircleMeetsRect(const TBox3D& box, const TVector2Single& p, float radius) {
    if (box.isEmpty()) return false;
    float d2 = 0;
    for (int i = 0; i < 2; ++i) {
        const float v = p[i] < box[0][i] ? box[0][i] - p[i] : (p[i] > box[1][i] ? p[i] - box[1][i] : 0);
        d2 += v * v;
    }
    return d2 <= radius * radius;
}

float sceneDistanceSqr(const TVector3Single& a, const TVector3Single& b) {
    const TVector3Single d = a - b;
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

}  // namespace

void TqorSceneCore::setSpatial(uint8_t value) {
    if (value == spatial_) return;
    const uint8_t leaving = spatial_ & ~value, entering = value & ~spatial_;
    if (leaving & spatialRendering) octreeRendering_.reset();
    if (leaving & spatialDynamicCollisions) {
        octreeDynamicCollisions_.reset();
        shapes_->traverse(
            [&](TShape& shape) {
                shape.octreeProgressTitle = triangleOctreeProgressTitle;
                shape.setSpatial(0);
            },
            false, false, false);
    }
    if (entering & spatialDynamicCollisions)
        shapes_->traverse(
            [&](TShape& shape) {
                shape.octreeProgressTitle = triangleOctreeProgressTitle;
                shape.setSpatial(TShape::spatialTriangles);
            },
            false, false, true);
    if (leaving & spatialVisibleTriangles) octreeVisibleTriangles_.reset();
    if (leaving & spatialCollidableTriangles) octreeCollidableTriangles_.reset();
    spatial_ = value;
}

TOctreeLimits TqorSceneCore::octreeLimits(int32_t kind) {
    TOctreeLimits limits = kind < 2 ? shapeTreeLimits : triangleTreeLimits;
    if (auto* pelko = dynamic_cast<TPelkoNavigationInfoNode*>(navigationInfoStack_.top()))
        if (TPelkoOctreePropertiesNode* props = pelko->octreeProperties(kind)) props->octreeLimits(limits);
    return limits;
}

template <class Tree>
Tree* TqorSceneCore::buildOctree(std::unique_ptr<Tree>& tree, uint8_t member, int32_t kind) {
    if (!(spatial_ & member)) return nullptr;
    if (tree) return tree.get();
    withRaisedDirty([&] {
        const TOctreeLimits limits = octreeLimits(kind);
        const TBox3D box = boundingBox();
        if constexpr (std::is_same_v<Tree, TShapeOctree>) {
            const TShapeList list(*shapes_, true, kind == 0, kind == 1);
            auto built = std::make_unique<TShapeOctree>(limits, box, std::vector<TShape*>(list.begin(), list.end()));
            for (int32_t i = 0; i < int32_t(list.size()); ++i)
                if (!list[size_t(i)]->boundingBox().isEmpty()) built->addShape(i);
            tree = std::move(built);
        } else {
            auto built = std::make_unique<TTriangleOctree>(limits, box);
            built->reserveTriangles(trianglesCount(false));
            shapes_->traverse(
                [&](TShape& shape) {
                    shape.triangulate(false, [&](const TTriangle3Single& t, const TVector3Single(&normals)[3],
                                                 const TVector4Single(&texCoords)[3], const TFaceRef& face) {
                        built->addItemTriangle(t, normals, texCoords, face, &shape);
                    });
                },
                true, kind == 2, kind == 3);
            tree = std::move(built);
        }
    });
    return tree.get();
}

TShapeOctree* TqorSceneCore::octreeRendering() { return buildOctree(octreeRendering_, spatialRendering, 0); }
TShapeOctree* TqorSceneCore::octreeDynamicCollisions() {
    return buildOctree(octreeDynamicCollisions_, spatialDynamicCollisions, 1);
}
TTriangleOctree* TqorSceneCore::octreeVisibleTriangles() {
    return buildOctree(octreeVisibleTriangles_, spatialVisibleTriangles, 2);
}
TTriangleOctree* TqorSceneCore::octreeCollidableTriangles() {
    return buildOctree(octreeCollidableTriangles_, spatialCollidableTriangles, 3);
}

TBaseTrianglesOctree* TqorSceneCore::collisionOctree() {
    if (spatial_ & spatialCollidableTriangles) return octreeCollidableTriangles();
    if (spatial_ & spatialDynamicCollisions) return octreeDynamicCollisions();
    return nullptr;
}

void TqorSceneCore::geometryChanged(TGeometryChange kind, TShape* /*shape*/) {
    const bool local = kind == gcAll || kind == gcLocalGeometryChanged || kind == gcLocalGeometryChangedCoord;
    cacheFlags_ &= uint8_t(~(cfBoundingBox | 1 << 1 | 1 << 2 | cfTrianglesCoarse | cfTrianglesDetailed));
    if (kind == gcVisibleTransformChanged || kind == gcActiveShapesChanged || local) octreeRendering_.reset();
    if (kind == gcCollidableTransformChanged || kind == gcActiveShapesChanged || local)
        octreeDynamicCollisions_.reset();
    if (octreeCollidableTriangles_) {
        octreeCollidableTriangles_.reset();
        writelnWarningDefault("Scene " + name + " needs dynamic collisions");
    }
    // The visible-triangles octree points into the shapes' triangles: it cannot outlive a change
    // of which shapes exist or where they are.
    if (kind != gcCollidableTransformChanged) octreeVisibleTriangles_.reset();
}

// ---- collision queries ---------------------------------------------------------------------------

bool TqorSceneCore::boxMoveAllowed(const TVector3Single& oldPos, const TVector3Single& newPos, bool isRadius,
                                   float radius, const TBox3D& oldBox, const TBox3D& newBox) {
    const TBox3D box = boundingBox();
    const bool oldCollides = isRadius ? box.sphereCollision(oldPos, radius) : sceneBoxesMeet(oldBox, box);
    const bool newCollides = isRadius ? box.sphereCollision(newPos, radius) : sceneBoxesMeet(newBox, box);
    if (newCollides) {
        if (!oldCollides) return false;
        const TVector3Single m = middle();
        return sceneDistanceSqr(newPos, m) >= sceneDistanceSqr(oldPos, m);
    }
    return oldCollides || !sceneSegmentMeetsBox(box, oldPos, newPos);
}

bool TqorSceneCore::heightCollision(const TVector3Single& position, const TVector3Single& gravityUp,
                                    const TTriangleIgnoreFunc& ignore, float& aboveHeight,
                                    const T3DTriangle*& aboveGround) {
    aboveHeight = FLT_MAX;
    aboveGround = nullptr;
    if (!getCollides()) return false;
    bool result = TqorTransform::heightCollision(position, gravityUp, ignore, aboveHeight, aboveGround);
    if (collisionsUseOctree()) {
        TBaseTrianglesOctree* tree = collisionOctree();
        T3DTriangle* ground = nullptr;
        float height = FLT_MAX;
        if (tree && tree->heightAbove(position, gravityUp, ground, height, sceneQueryFilter(ignore)) &&
            height < aboveHeight) {
            aboveHeight = height;
            aboveGround = ground;
            result = true;
        }
    } else {
        float distance;
        if (sceneRayEntersBox(boundingBox(), position, -gravityUp, distance) && distance < aboveHeight) {
            aboveHeight = distance;
            aboveGround = nullptr;
            result = true;
        }
    }
    return result;
}

bool TqorSceneCore::moveCollision(const TVector3Single& oldPos, const TVector3Single& proposedNewPos,
                                  TVector3Single& newPos, bool isRadius, float radius, const TBox3D& oldBox,
                                  const TBox3D& newBox, const TTriangleIgnoreFunc& ignore) {
    if (!getCollides()) {
        newPos = proposedNewPos;
        return true;
    }
    bool allowed;
    if (collisionsUseOctree()) {
        TBaseTrianglesOctree* tree = collisionOctree();
        allowed = !tree || tree->moveCollision(oldPos, proposedNewPos, newPos, isRadius, radius, oldBox, newBox,
                                               sceneQueryFilter(ignore));
        if (!tree) newPos = proposedNewPos;
    } else {
        newPos = proposedNewPos;
        allowed = boxMoveAllowed(oldPos, newPos, isRadius, radius, oldBox, newBox);
    }
    return allowed && TqorTransform::moveCollisionCheck(oldPos, newPos, isRadius, radius, oldBox, newBox, ignore);
}

bool TqorSceneCore::moveCollisionCheck(const TVector3Single& oldPos, const TVector3Single& newPos, bool isRadius,
                                       float radius, const TBox3D& oldBox, const TBox3D& newBox,
                                       const TTriangleIgnoreFunc& ignore) {
    if (!getCollides()) return true;
    bool allowed;
    if (collisionsUseOctree()) {
        TBaseTrianglesOctree* tree = collisionOctree();
        allowed =
            !tree || tree->moveCollision(oldPos, newPos, isRadius, radius, oldBox, newBox, sceneQueryFilter(ignore));
    } else {
        allowed = boxMoveAllowed(oldPos, newPos, isRadius, radius, oldBox, newBox);
    }
    return allowed && TqorTransform::moveCollisionCheck(oldPos, newPos, isRadius, radius, oldBox, newBox, ignore);
}

bool TqorSceneCore::segmentCollision(const TVector3Single& pos1, const TVector3Single& pos2,
                                     const TTriangleIgnoreFunc& ignore, bool lineOfSight) {
    if (!(getCollides() || (lineOfSight && getExists()))) return false;
    bool hit;
    if (collisionsUseOctree()) {
        TBaseTrianglesOctree* tree = collisionOctree();
        hit = tree && tree->isSegmentCollision(pos1, pos2, false, sceneQueryFilter(ignore));
    } else {
        hit = sceneSegmentMeetsBox(boundingBox(), pos1, pos2);
    }
    return hit || TqorTransform::segmentCollision(pos1, pos2, ignore, lineOfSight);
}

bool TqorSceneCore::sphereCollision(const TVector3Single& pos, float radius, const TTriangleIgnoreFunc& ignore) {
    if (!getCollides()) return false;
    bool hit;
    if (collisionsUseOctree()) {
        TBaseTrianglesOctree* tree = collisionOctree();
        hit = tree && tree->isSphereCollision(pos, radius, sceneQueryFilter(ignore));
    } else {
        hit = boundingBox().sphereCollision(pos, radius);
    }
    return hit || TqorTransform::sphereCollision(pos, radius, ignore);
}

bool TqorSceneCore::sphereCollision2D(const TVector2Single& pos, float radius, const TTriangleIgnoreFunc& ignore,
                                      TCollisionPath* details) {
    if (!getCollides()) return false;
    bool hit;
    if (collisionsUseOctree()) {
        TBaseTrianglesOctree* tree = collisionOctree();
        hit = tree && tree->isSphereCollision2D(pos, radius, sceneQueryFilter(ignore));
    } else {
        hit = sceneCircleMeetsRect(boundingBox(), pos, radius);
    }
    if (hit) {
        if (details) {
            details->clear();
            details->push_back(this);
        }
        return true;
    }
    return TqorTransform::sphereCollision2D(pos, radius, ignore, details);
}

bool TqorSceneCore::pointCollision2D(const TVector2Single& point, const TTriangleIgnoreFunc& ignore) {
    if (!getCollides()) return false;
    bool hit;
    if (collisionsUseOctree()) {
        TBaseTrianglesOctree* tree = collisionOctree();
        hit = tree && tree->isPointCollision2D(point, sceneQueryFilter(ignore));
    } else {
        hit = sceneCircleMeetsRect(boundingBox(), point, 0);
    }
    return hit || TqorTransform::pointCollision2D(point, ignore);
}

bool TqorSceneCore::boxCollision(const TBox3D& box, const TTriangleIgnoreFunc& ignore) {
    if (!getCollides()) return false;
    bool hit;
    if (collisionsUseOctree()) {
        TBaseTrianglesOctree* tree = collisionOctree();
        hit = tree && tree->isBoxCollision(box, sceneQueryFilter(ignore));
    } else {
        hit = sceneBoxesMeet(box, boundingBox());
    }
    return hit || TqorTransform::boxCollision(box, ignore);
}

std::unique_ptr<TRayCollision> TqorSceneCore::rayCollision(const TVector3Single& rayOrigin,
                                                           const TVector3Single& rayDirection,
                                                           const TTriangleIgnoreFunc& ignore) {
    if (!getPickable()) return nullptr;
    std::unique_ptr<TRayCollision> result;
    float distance = 0;
    TVector3Single point{};
    const T3DTriangle* triangle = nullptr;
    bool hit = false;
    if (collisionsUseOctree()) {
        if (TBaseTrianglesOctree* tree = collisionOctree()) {
            triangle = tree->rayCollision(point, distance, rayOrigin, rayDirection, true, false,
                                          sceneQueryFilter(ignore));
            hit = triangle != nullptr;
        }
    } else if (sceneRayEntersBox(boundingBox(), rayOrigin, rayDirection, distance)) {
        point = rayOrigin + rayDirection * distance;
        hit = true;
    }
    if (hit) {
        result = std::make_unique<TRayCollision>();
        result->distance = distance;
        *result->add() = {this, point, triangle, rayOrigin, rayDirection};
    }
    std::unique_ptr<TRayCollision> children = TqorTransform::rayCollision(rayOrigin, rayDirection, ignore);
    if (children && (!result || children->distance < result->distance)) return children;
    return result;
}

void TqorSceneCore::prepareResources(uint8_t options, bool progressStep, TPrepareParams& params) {
    TqorTransform::prepareResources(options, progressStep, params);
    if (options & 4) boundingBox();
    if (options & 8) shapes_->traverse([](TShape& shape) { shape.shadowVolumes().prepareResources(); }, false, false, false);
    if (options & 16) {
        octreeRendering();
        octreeDynamicCollisions();
        octreeVisibleTriangles();
        octreeCollidableTriangles();
        shapes_->traverse([](TShape& shape) { shape.octreeTriangles(); }, false, false, false);
    }
}

}  // namespace vorx
