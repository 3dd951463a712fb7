#include "vorx/scene/qorShapeShadowVolumes.h"

namespace vorx {

const TTriangle3SingleList& TShapeShadowVolumes::casterTriangles() {
    if (!trianglesValid_) {
        triangles_.clear();
        if (shape_.shadowCaster()) {
            const int32_t expected = shape_.trianglesCount(false);
            if (expected > 0) triangles_.setCapacity(expected);
            shape_.triangulateLocal(false, [this](const TTriangle3Single& t) {
                const TVector3Single direction = triangleDirection(t);
                if (direction[0] != 0 || direction[1] != 0 || direction[2] != 0) triangles_.add(t);
            });
        }
        trianglesValid_ = true;
    }
    return triangles_;
}

const TManifoldEdgeList& TShapeShadowVolumes::manifoldEdges() {
    if (!edgesValid_) calculateEdges();
    return manifoldEdges_;
}

const TBorderEdgeList& TShapeShadowVolumes::borderEdges() {
    if (!edgesValid_) calculateEdges();
    return borderEdges_;
}

void TShapeShadowVolumes::calculateEdges() {
    const TTriangle3SingleList& triangles = casterTriangles();
    manifoldEdges_.clear();
    borderEdges_.clear();
    const int32_t room = triangles.count() * 3 / 2;
    TManifoldEdgeList open;
    if (room > 0) {
        manifoldEdges_.setCapacity(room);
        open.setCapacity(room);
    }
    for (int32_t t = 0; t < triangles.count(); ++t) {
        const TTriangle3Single& triangle = *triangles.ptr(t);
        for (int32_t v = 0; v < 3; ++v) {
            const TVector3Single& a = triangle[v];
            const TVector3Single& b = triangle[(v + 1) % 3];
            // An open edge running the other way closes into a manifold edge.
            int32_t found = -1;
            for (int32_t i = 0; i < open.count(); ++i) {
                const TManifoldEdge& e = *open.ptr(i);
                if (vector3PerfectlyEquals(e.vertices[0], b) && vector3PerfectlyEquals(e.vertices[1], a)) {
                    found = i;
                    break;
                }
            }
            if (found >= 0) {
                TManifoldEdge edge = open.item(found);
                edge.triangles[1] = t;
                manifoldEdges_.add(edge);
                const int32_t last = open.count() - 1;
                if (found != last) open.put(found, open.item(last));
                open.setCount(last);
            } else {
                open.add(TManifoldEdge{v, {t, 0}, {a, b}});
            }
        }
    }
    if (open.count() > 0) borderEdges_.setCapacity(open.count());
    for (int32_t i = 0; i < open.count(); ++i) {
        const TManifoldEdge& e = *open.ptr(i);
        borderEdges_.add(TBorderEdge{e.vertexIndex, e.triangles[0]});
    }
    edgesValid_ = true;
}

void TShapeShadowVolumes::invalidateCasterTriangles() {
    trianglesValid_ = false;
    triangles_.clear();
}

void TShapeShadowVolumes::invalidateEdges() {
    edgesValid_ = false;
    manifoldEdges_.clear();
    borderEdges_.clear();
}

void TShapeShadowVolumes::prepareResources() {
    casterTriangles();
    manifoldEdges();
}

void TShapeShadowVolumes::freeResources() {
    invalidateCasterTriangles();
    invalidateEdges();
}

}  // namespace vorx
