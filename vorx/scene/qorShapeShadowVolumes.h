// The triangles and edges of one shape that shadow volumes are built from: the triangles in the
// shape's local space, the manifold edges (two triangles meeting with opposite edge directions;
// silhouettes are found among them) and the border edges (one triangle only; they always bound
// the volume). Computed on first request, kept until the shape's geometry changes.
#pragma once
#include <cstdint>
#include <functional>
#include "vorx/base/qorLists.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/scene/qorTriangle.h"

namespace vorx {

// What the shadow-volume data asks of its shape.
class IShadowVolumesShape {
public:
    virtual ~IShadowVolumesShape() = default;
    // False when the shape's appearance says it casts no shadow.
    virtual bool shadowCaster() = 0;
    virtual int32_t trianglesCount(bool detailed) = 0;
    // Every triangle in the shape's local space.
    virtual void triangulateLocal(bool detailed, const std::function<void(const TTriangle3Single&)>& handler) = 0;
};

// The edge runs from vertex vertexIndex of triangle triangles[0] to the next vertex, cyclically;
// triangles[1] is the triangle that closed it.
struct TManifoldEdge {
    int32_t vertexIndex;
    int32_t triangles[2];
    TVector3Single vertices[2];
};

struct TBorderEdge {
    int32_t vertexIndex;
    int32_t triangleIndex;
};

class TManifoldEdgeList : public TGenericStructList<TManifoldEdge> {};
class TBorderEdgeList : public TGenericStructList<TBorderEdge> {};

class TShapeShadowVolumes : private TNonCopyable {
public:
    explicit TShapeShadowVolumes(IShadowVolumesShape& shape) : shape_(shape) {}

    // Non-degenerate local triangles; empty for a shape that casts no shadow.
    const TTriangle3SingleList& casterTriangles();
    const TManifoldEdgeList& manifoldEdges();
    const TBorderEdgeList& borderEdges();

    void invalidateCasterTriangles();
    void invalidateEdges();
    void prepareResources();
    void freeResources();

private:
    void calculateEdges();

    IShadowVolumesShape& shape_;
    bool trianglesValid_ = false;
    bool edgesValid_ = false;
    TTriangle3SingleList triangles_;
    TManifoldEdgeList manifoldEdges_;
    TBorderEdgeList borderEdges_;
};

}  // namespace vorx
