// Axis-aligned bounding boxes: the bounding volume of every geometry, shape and scene, the cells
// of the octrees, and the input of frustum culling, collision and back-to-front sorting.
//
// A box is empty when min.x > max.x (only x is tested); every empty result is emptyBox3D. A box
// whose minimum equals its maximum is a single point and not empty. Corners are numbered 0-7 by
// three bits: bit 2 chooses x (0 min, 1 max), bit 1 y, bit 0 z.
//
// The tests run millions of times a frame: they stop at the first failing axis, and the vertex
// walkers read interleaved vertex arrays in place through a stride.
#pragma once

#include <array>
#include <cstdint>

#include "vorx/base/qorRectangles.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

class TVector3SingleList;

// Raised with "Box.empty" by the operations that need a box that is not empty.
class EBox3DEmpty : public Exception {
public:
    using Exception::Exception;
};

enum class TPlaneCollision : uint8_t {
    planeIntersecting = 0,
    planePositiveSide = 1,  // the whole box has a x + b y + c z + d > 0
    planeNegativeSide = 2,  // the whole box below 0
    planeNoBox = 3,  // the box is empty
};

struct TBox3D {
    TVector3Single data[2];  // minimum corner, maximum corner

    constexpr TVector3Single& operator[](int i) { return data[i]; }
    constexpr const TVector3Single& operator[](int i) const { return data[i]; }
    friend bool operator==(const TBox3D&, const TBox3D&) = default;

    bool isEmpty() const { return data[0][0] > data[1][0]; }
    // Empty, or min equals max exactly on every axis.
    bool isEmptyOrZero() const;
    void checkNonEmpty() const;

    // These raise EBox3DEmpty on an empty box.
    TVector3Single center() const;
    TVector3Single size() const;
    float averageSize() const;

    // emptyValue for an empty box, and for a size of 0 unless allowZero.
    float averageSize(bool allowZero, float emptyValue) const;
    float maxSize(bool allowZero, float emptyValue) const;
    // The largest size, never below 0.
    float maxSizeOrZero() const;
    std::array<TVector3Single, 8> corners() const;
    // The centre and the squared distance from it to the minimum corner; an empty box gives 0 and
    // leaves center alone.
    void boundingSphere(TVector3Single& center, float& radiusSqr) const;

    // In place: min -= delta, max += delta (no test for an empty box).
    void expand(float delta);
    void include(const TBox3D& box);
    void includePoint(const TVector3Single& p);
    TBox3D translate(const TVector3Single& v) const;
    TBox3D antiTranslate(const TVector3Single& v) const;
    // The bounding box of this box carried by m (exact for an affine m). A projective m can raise
    // ETransformedResultInvalid "PntInf".
    TBox3D transform(const TMatrix4Single& m) const;

    // Bounds included.
    bool pointInside(const TVector3Single& p) const;
    bool pointInside2D(const TVector2Single& p) const;
    // Overlap on every axis, touching included.
    bool collision(const TBox3D& other) const;
    bool sphereCollision(const TVector3Single& center, float radius) const;
    bool sphere2DCollision(const TVector2Single& center, float radius) const;
    // 0 inside; raises on an empty box.
    float pointDistance(const TVector3Single& p) const;
    // The distance to the farthest corner; emptyValue for an empty box.
    float pointMaxDistance(const TVector3Single& p, float emptyValue) const;
    // The squared distances to the box (0 inside) and to its farthest corner; raises on an empty box.
    void pointMinMaxDistanceSqr(const TVector3Single& p, float& minDistanceSqr, float& maxDistanceSqr) const;
    // The corner farthest along dir (and against it); raise on an empty box.
    TVector3Single supportCorner(const TVector3Single& dir) const;
    TVector3Single antiSupportCorner(const TVector3Single& dir) const;
    // Signed distances from p to where the box begins and ends along the line through p with
    // direction dir (negative behind p); raises on an empty box.
    void directionDistances(const TVector3Single& p, const TVector3Single& dir, float& minDistance,
                            float& maxDistance) const;
    TPlaneCollision planeCollision(const TVector4Single& plane) const;
    // Not empty and wholly on the plane's negative side.
    bool planeCollisionNegativeSide(const TVector4Single& plane) const;
    // Triangle-box overlap by separating axes, with a tolerance of 1e-5.
    bool isTriangleCollision(const TTriangle3Single& triangle) const;
    // Where the ray first meets the box's faces (its exit face from within).
    bool tryRayClosestIntersection(const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                                   TVector3Single& intersection, float& t) const;
    // The ray origin with t = 0 when it lies inside, else tryRayClosestIntersection.
    bool tryRayEntrance(const TVector3Single& rayOrigin, const TVector3Single& rayDirection, TVector3Single& entrance,
                        float& t) const;
    // Whether the segment crosses a face (a segment wholly inside crosses none).
    bool segmentCollision(const TVector3Single& p1, const TVector3Single& p2) const;
    // The rectangle bounding the corners projected on the two axes from origin.
    TFloatRectangle projectedRectangle(const TVector3Single& origin, const TVector3Single& xAxis,
                                       const TVector3Single& yAxis) const;
};

inline constexpr TBox3D emptyBox3D{{{{0, 0, 0}}, {{-1, -1, -1}}}};

constexpr TBox3D box3D(const TVector3Single& min, const TVector3Single& max) { return {{min, max}}; }
// A cube of edge size around center; a negative size gives the empty box.
TBox3D box3DAroundPoint(const TVector3Single& center, float size);
TBox3D box3DAroundPointVec(const TVector3Single& center, const TVector3Single& sizes);
TBox3D box3DAroundPointRadius(const TVector3Single& center, float radius);
TBox3D triangleBoundingBox(const TTriangle3Single& triangle);

// Farther first: -1 when a goes before b, 1 when after, 0 when either order does. Empty boxes go
// last.
int32_t compareBackToFront3D(const TBox3D& a, const TBox3D& b, const TVector3Single& position);
// The same with the boxes' min.z: the smaller comes first.
int32_t compareBackToFront2D(const TBox3D& a, const TBox3D& b);

// ---- bounding boxes of vertex data (empty for no vertices) ---------------------------------------------

using TGetVertexFunc = TVector3Single (*)(void* userData, int32_t index);
// A negative index stands for no vertex (the -1 separators of index fields).
using TGetIndexFunc = int32_t (*)(void* userData, int32_t position);

TBox3D calculateBoundingBox(TGetVertexFunc getVertex, void* userData, int32_t count);
// count vertices from first, stride bytes apart (0 stands for 12).
TBox3D calculateBoundingBoxFromArray(const TVector3Single* first, int32_t count, int32_t stride);
TBox3D calculateBoundingBoxFromArray(const TVector3Single* first, int32_t count, int32_t stride,
                                     const TMatrix4Single& matrix);
TBox3D boundingBoxOfList(const TVector3SingleList& list);
TBox3D boundingBoxOfList(const TVector3SingleList& list, const TMatrix4Single& matrix);
// The vertices named by positions 0 .. count - 1 of an index list, negative indices skipped.
TBox3D calculateBoundingBoxIndexed(TGetIndexFunc getIndex, void* indexData, int32_t count, TGetVertexFunc getVertex,
                                   void* vertexData);
TBox3D calculateBoundingBoxIndexed(TGetIndexFunc getIndex, void* indexData, int32_t count, TGetVertexFunc getVertex,
                                   void* vertexData, const TMatrix4Single& matrix);

}  // namespace vorx
