// Cutting non-convex faces into triangles by ear clipping in 3D (by a sweep for faces of many
// corners), and the normal of a non-convex polygon. The triangulator never fails: a face it cannot
// handle loses corners without triangles (with the warning "FaceUnsupported" under "Triangulator").
#pragma once

#include <cstdint>
#include <functional>

#include "vorx/base/qorVectors.h"

namespace vorx {

// Three corner numbers (not vertex numbers), each already offset by addToIndices.
using TTriangulatorProc = std::function<void(int32_t, int32_t, int32_t)>;
// The coordinate of a vertex number.
using TVertexFunction = std::function<TVector3Single(int32_t)>;

// The vertex source of a triangulation over a plain coordinate array: vertices outside
// 0 .. verticesCount - 1 read as the zero vector.
class TVerticesGenerator {
public:
    TVerticesGenerator(const TVector3Single* vertices, int32_t verticesCount)
        : vertices(vertices), verticesCount(verticesCount) {}
    TVector3Single vertex(int32_t k) const {
        return k >= 0 && k < verticesCount ? vertices[k] : TVector3Single{};
    }
    const TVector3Single* vertices;
    int32_t verticesCount;
};

// Corner k of the polygon is vertex faceIndices[k], or k when faceIndices is nullptr.
void triangulatePolygon(const int32_t* faceIndices, int32_t count, const TVector3Single* vertices,
                        int32_t verticesCount, const TTriangulatorProc& triangleCallback, int32_t addToIndices);
void triangulatePolygon(const int32_t* faceIndices, int32_t count, const TVertexFunction& vertex,
                        const TTriangulatorProc& triangleCallback, int32_t addToIndices);
// Faces of more than 64 corners are cut by a sweep in O(n log n); this keeps to ear clipping at
// any size (the measure the sweep is compared with).
void triangulatePolygonByEars(const int32_t* faceIndices, int32_t count, const TVertexFunction& vertex,
                              const TTriangulatorProc& triangleCallback, int32_t addToIndices);

// The normal of one polygon given by coordinate numbers; numbers outside the coordinates read as
// the zero vector. Convex polygons take the fan normal of their triangles; others the normal at
// the corner farthest from the centre. A polygon without a usable normal gives incorrectResult.
TVector3Single polygonNormal(const int32_t* indices, int32_t count, const TVector3Single* vertices,
                             int32_t verticesCount, bool convex, const TVector3Single& incorrectResult);

}  // namespace vorx
