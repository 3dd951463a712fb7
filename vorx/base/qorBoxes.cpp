#include "vorx/base/qorBoxes.h"

#include <algorithm>
#include <cmath>

#include "vorx/base/qorNumeric.h"
#include "vorx/base/qorPlanes.h"
#include "vorx/base/qorVectorLists.h"

namespace vorx {

namespace {

[[noreturn]] void raiseEmpty() { throw EBox3DEmpty("Box.empty"); }

float sqr(float x) { return x * x; }

}  // namespace

bool TBox3D::isEmptyOrZero() const {
    return isEmpty() || (data[0][0] == data[1][0] && data[0][1] == data[1][1] && data[0][2] == data[1][2]);
}

void TBox3D::checkNonEmpty() const {
    if (isEmpty()) raiseEmpty();
}

TVector3Single TBox3D::center() const {
    checkNonEmpty();
    return (data[0] + data[1]) * 0.5f;
}

TVector3Single TBox3D::size() const {
    checkNonEmpty();
    return data[1] - data[0];
}

float TBox3D::averageSize() const {
    checkNonEmpty();
    return static_cast<float>(
        (double(data[1][0] - data[0][0]) + (data[1][1] - data[0][1]) + (data[1][2] - data[0][2])) / 3);
}

float TBox3D::averageSize(bool allowZero, float emptyValue) const {
    if (isEmpty()) return emptyValue;
    const float r = averageSize();
    return (r != 0 || allowZero) ? r : emptyValue;
}

float TBox3D::maxSize(bool allowZero, float emptyValue) const {
    if (isEmpty()) return emptyValue;
    const float r = max3(data[1][0] - data[0][0], data[1][1] - data[0][1], data[1][2] - data[0][2]);
    return (r != 0 || allowZero) ? r : emptyValue;
}

float TBox3D::maxSizeOrZero() const {
    float r = 0;
    for (int i = 0; i < 3; ++i) r = std::max(r, data[1][i] - data[0][i]);
    return r;
}

std::array<TVector3Single, 8> TBox3D::corners() const {
    std::array<TVector3Single, 8> c;
    for (int i = 0; i < 8; ++i) c[i] = {{data[(i >> 2) & 1][0], data[(i >> 1) & 1][1], data[i & 1][2]}};
    return c;
}

void TBox3D::boundingSphere(TVector3Single& sphereCenter, float& radiusSqr) const {
    if (isEmpty()) {
        radiusSqr = 0;
        return;
    }
    sphereCenter = center();
    radiusSqr = pointsDistanceSqr(sphereCenter, data[0]);
}

void TBox3D::expand(float delta) {
    for (int i = 0; i < 3; ++i) {
        data[0][i] -= delta;
        data[1][i] += delta;
    }
}

void TBox3D::include(const TBox3D& box) {
    if (box.isEmpty()) return;
    if (isEmpty()) {
        *this = box;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        data[0][i] = std::min(data[0][i], box[0][i]);
        data[1][i] = std::max(data[1][i], box[1][i]);
    }
}

void TBox3D::includePoint(const TVector3Single& p) {
    if (isEmpty()) {
        data[0] = data[1] = p;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (p[i] < data[0][i]) data[0][i] = p[i];
        if (p[i] > data[1][i]) data[1][i] = p[i];
    }
}

TBox3D TBox3D::translate(const TVector3Single& v) const {
    if (isEmpty()) return emptyBox3D;
    return {{data[0] + v, data[1] + v}};
}

TBox3D TBox3D::antiTranslate(const TVector3Single& v) const {
    if (isEmpty()) return emptyBox3D;
    return {{data[0] - v, data[1] - v}};
}

TBox3D TBox3D::transform(const TMatrix4Single& m) const {
    if (isEmpty()) return emptyBox3D;
    if (m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1) {
        // Each result axis is the translation plus, per source axis, the smaller and the larger
        // of the two scaled bounds: the exact bounding box, without transforming eight corners.
        TBox3D r{{{{m[3][0], m[3][1], m[3][2]}}, {{m[3][0], m[3][1], m[3][2]}}}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const float a = m[j][i] * data[0][j], b = m[j][i] * data[1][j];
                r[0][i] += std::min(a, b);
                r[1][i] += std::max(a, b);
            }
        return r;
    }
    const std::array<TVector3Single, 8> c = corners();
    TVector3Single p = matrixMultPoint(m, c[0]);
    TBox3D r{{p, p}};
    for (int k = 1; k < 8; ++k) {
        p = matrixMultPoint(m, c[k]);
        for (int i = 0; i < 3; ++i) {
            r[0][i] = std::min(r[0][i], p[i]);
            r[1][i] = std::max(r[1][i], p[i]);
        }
    }
    return r;
}

bool TBox3D::pointInside(const TVector3Single& p) const {
    if (isEmpty()) return false;
    for (int i = 0; i < 3; ++i)
        if (!(data[0][i] <= p[i] && p[i] <= data[1][i])) return false;
    return true;
}

bool TBox3D::pointInside2D(const TVector2Single& p) const {
    if (isEmpty()) return false;
    for (int i = 0; i < 2; ++i)
        if (!(data[0][i] <= p[i] && p[i] <= data[1][i])) return false;
    return true;
}

bool TBox3D::collision(const TBox3D& other) const {
    if (isEmpty() || other.isEmpty()) return false;
    for (int i = 0; i < 3; ++i)
        if (!(data[1][i] >= other[0][i] && other[1][i] >= data[0][i])) return false;
    return true;
}

namespace {

// The squared distance from p to [low, high] along one axis.
double outsideSqr(double p, double low, double high) {
    if (p < low) return (low - p) * (low - p);
    if (p > high) return (p - high) * (p - high);
    return 0;
}

}  // namespace

bool TBox3D::sphereCollision(const TVector3Single& center, float radius) const {
    if (isEmpty()) return false;
    double d = 0;
    for (int i = 0; i < 3; ++i) d += outsideSqr(center[i], data[0][i], data[1][i]);
    return static_cast<float>(d) <= sqr(radius);
}

bool TBox3D::sphere2DCollision(const TVector2Single& center, float radius) const {
    if (isEmpty()) return false;
    double d = 0;
    for (int i = 0; i < 2; ++i) d += outsideSqr(center[i], data[0][i], data[1][i]);
    return static_cast<float>(d) <= sqr(radius);
}

float TBox3D::pointDistance(const TVector3Single& p) const {
    checkNonEmpty();
    double d = 0;
    for (int i = 0; i < 3; ++i) d += outsideSqr(p[i], data[0][i], data[1][i]);
    return static_cast<float>(std::sqrt(d));
}

float TBox3D::pointMaxDistance(const TVector3Single& p, float emptyValue) const {
    if (isEmpty()) return emptyValue;
    double d = 0;
    for (int i = 0; i < 3; ++i) {
        const double middle = (double(data[0][i]) + data[1][i]) / 2;
        const double face = p[i] < middle ? data[1][i] : data[0][i];
        d += (face - p[i]) * (face - p[i]);
    }
    return static_cast<float>(std::sqrt(d));
}

void TBox3D::pointMinMaxDistanceSqr(const TVector3Single& p, float& minDistanceSqr, float& maxDistanceSqr) const {
    checkNonEmpty();
    double nearest = 0, farthest = 0;
    for (int i = 0; i < 3; ++i) {
        const double toMin = sqr(p[i] - data[0][i]), toMax = sqr(p[i] - data[1][i]);
        if (p[i] < data[0][i] || p[i] > data[1][i]) nearest += std::min(toMin, toMax);
        farthest += std::max(toMin, toMax);
    }
    minDistanceSqr = static_cast<float>(nearest);
    maxDistanceSqr = static_cast<float>(farthest);
}

TVector3Single TBox3D::supportCorner(const TVector3Single& dir) const {
    checkNonEmpty();
    return {{data[dir[0] >= 0][0], data[dir[1] >= 0][1], data[dir[2] >= 0][2]}};
}

TVector3Single TBox3D::antiSupportCorner(const TVector3Single& dir) const {
    checkNonEmpty();
    return {{data[dir[0] < 0][0], data[dir[1] < 0][1], data[dir[2] < 0][2]}};
}

void TBox3D::directionDistances(const TVector3Single& p, const TVector3Single& dir, float& minDistance,
                                float& maxDistance) const {
    checkNonEmpty();
    const TVector3Single nearCorner{{data[dir[0] < 0][0], data[dir[1] < 0][1], data[dir[2] < 0][2]}};
    const TVector3Single farCorner{{data[dir[0] >= 0][0], data[dir[1] >= 0][1], data[dir[2] >= 0][2]}};
    const int32_t i = maxAbsVectorCoord(dir);
    auto signedDistance = [&](const TVector3Single& corner) {
        const TVector3Single q = pointOnLineClosestToPoint(p, dir, corner);
        const float d = pointsDistance(p, q);
        const bool behind = dir[i] > 0 ? q[i] < p[i] : q[i] > p[i];
        return behind ? -d : d;
    };
    minDistance = signedDistance(nearCorner);
    maxDistance = signedDistance(farCorner);
}

TPlaneCollision TBox3D::planeCollision(const TVector4Single& plane) const {
    if (isEmpty()) return TPlaneCollision::planeNoBox;
    double nearValue = plane[3], farValue = plane[3];
    for (int i = 0; i < 3; ++i) {
        const bool positive = plane[i] >= 0;
        nearValue += double(plane[i]) * data[positive ? 0 : 1][i];
        farValue += double(plane[i]) * data[positive ? 1 : 0][i];
    }
    if (static_cast<float>(nearValue) > 0) return TPlaneCollision::planePositiveSide;
    if (static_cast<float>(farValue) < 0) return TPlaneCollision::planeNegativeSide;
    return TPlaneCollision::planeIntersecting;
}

bool TBox3D::planeCollisionNegativeSide(const TVector4Single& plane) const {
    if (isEmpty()) return false;
    double farValue = plane[3];
    for (int i = 0; i < 3; ++i) farValue += double(plane[i]) * data[plane[i] >= 0 ? 1 : 0][i];
    return static_cast<float>(farValue) < 0;
}

bool TBox3D::isTriangleCollision(const TTriangle3Single& triangle) const {
    if (isEmpty()) return false;
    constexpr double eps = 1e-5;
    // Everything relative to the box centre, in double.
    const TVector3Double c = vector3SingleToDouble(center());
    const TVector3Double h = (vector3SingleToDouble(data[1]) - vector3SingleToDouble(data[0])) * 0.5;
    const TVector3Double v[3] = {vector3SingleToDouble(triangle[0]) - c, vector3SingleToDouble(triangle[1]) - c,
                                 vector3SingleToDouble(triangle[2]) - c};
    const TVector3Double edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};

    // Separated along axis when the triangle's projection lies beyond the box's projected radius.
    auto separated = [&](const TVector3Double& axis, double radius) {
        const double p0 = vector3DoubleDot(v[0], axis), p1 = vector3DoubleDot(v[1], axis),
                     p2 = vector3DoubleDot(v[2], axis);
        const double lo = std::min({p0, p1, p2}), hi = std::max({p0, p1, p2});
        return lo > radius + eps || hi < -radius - eps;
    };
    // The nine cross products of the box axes with the edges, edge by edge, X then Y then Z.
    for (const TVector3Double& e : edges) {
        const double ax = std::fabs(e[0]), ay = std::fabs(e[1]), az = std::fabs(e[2]);
        if (separated({{0, -e[2], e[1]}}, h[1] * az + h[2] * ay)) return false;
        if (separated({{e[2], 0, -e[0]}}, h[0] * az + h[2] * ax)) return false;
        if (separated({{-e[1], e[0], 0}}, h[0] * ay + h[1] * ax)) return false;
    }
    // The box's own axes.
    for (int i = 0; i < 3; ++i) {
        const double lo = std::min({v[0][i], v[1][i], v[2][i]}), hi = std::max({v[0][i], v[1][i], v[2][i]});
        if (lo > h[i] + eps || hi < -h[i] - eps) return false;
    }
    // The triangle's plane against the box: the box corners nearest and farthest along the normal
    // must straddle it. The tolerance is a distance, so it scales with the normal's length.
    const TVector3Double n = vector3DoubleCross(edges[0], edges[1]);
    TVector3Double vmin, vmax;
    for (int i = 0; i < 3; ++i) {
        if (n[i] > 0) {
            vmin[i] = -h[i] - v[0][i];
            vmax[i] = h[i] - v[0][i];
        } else {
            vmin[i] = h[i] - v[0][i];
            vmax[i] = -h[i] - v[0][i];
        }
    }
    const double tolerance = eps * std::sqrt(vector3DoubleDot(n, n));
    if (vector3DoubleDot(n, vmin) > tolerance) return false;
    return vector3DoubleDot(n, vmax) >= -tolerance;
}

bool TBox3D::tryRayClosestIntersection(const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                                       TVector3Single& intersection, float& t) const {
    return tryRayClosestBoxIntersection(data[0], data[1], rayOrigin, rayDirection, intersection, t);
}

bool TBox3D::tryRayEntrance(const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                            TVector3Single& entrance, float& t) const {
    if (pointInside(rayOrigin)) {
        entrance = rayOrigin;
        t = 0;
        return true;
    }
    return tryRayClosestIntersection(rayOrigin, rayDirection, entrance, t);
}

bool TBox3D::segmentCollision(const TVector3Single& p1, const TVector3Single& p2) const {
    for (int32_t i = 0; i < 3; ++i) {
        int32_t j, k;
        restOf3DCoords(i, j, k);
        const bool below = p1[i]<data[0][i], above = p1[i]> data[1][i];
        for (int side = 0; side < 2; ++side) {
            if ((side == 0 && above) || (side == 1 && below)) continue;
            TVector3Single hit;
            if (!trySimplePlaneSegmentIntersection(i, data[side][i], p1, p2, hit)) continue;
            if (data[0][j] <= hit[j] && hit[j] <= data[1][j] && data[0][k] <= hit[k] && hit[k] <= data[1][k])
                return true;
        }
    }
    return false;
}

TFloatRectangle TBox3D::projectedRectangle(const TVector3Single& origin, const TVector3Single& xAxis,
                                           const TVector3Single& yAxis) const {
    const std::array<TVector3Single, 8> c = corners();
    auto project = [&](const TVector3Single& corner) {
        const TVector3Single d = corner - origin;
        return TVector2Single{{vector3Dot(d, xAxis), vector3Dot(d, yAxis)}};
    };
    TFloatRectangle r = floatRectangleAt(project(c[0]), 0, 0);
    for (int i = 1; i < 8; ++i) r.includePoint(project(c[i]));
    return r;
}

TBox3D box3DAroundPoint(const TVector3Single& center, float size) {
    if (size < 0) return emptyBox3D;
    const float half = size / 2;
    const TVector3Single h{{half, half, half}};
    return {{center - h, center + h}};
}

TBox3D box3DAroundPointVec(const TVector3Single& center, const TVector3Single& sizes) {
    if (sizes[0] < 0 || sizes[1] < 0 || sizes[2] < 0) return emptyBox3D;
    const TVector3Single h = sizes / 2.0f;
    return {{center - h, center + h}};
}

TBox3D box3DAroundPointRadius(const TVector3Single& center, float radius) {
    const TVector3Single r{{radius, radius, radius}};
    return {{center - r, center + r}};
}

TBox3D triangleBoundingBox(const TTriangle3Single& triangle) {
    TBox3D r;
    for (int i = 0; i < 3; ++i) {
        r[0][i] = min3(triangle[0][i], triangle[1][i], triangle[2][i]);
        r[1][i] = max3(triangle[0][i], triangle[1][i], triangle[2][i]);
    }
    return r;
}

int32_t compareBackToFront3D(const TBox3D& a, const TBox3D& b, const TVector3Single& position) {
    if (!a.isEmpty() && b.isEmpty()) return -1;
    if (!a.isEmpty() && !b.isEmpty()) {
        const float da = pointsDistanceSqr(a.center(), position), db = pointsDistanceSqr(b.center(), position);
        if (db < da) return -1;
        return da < db ? 1 : 0;
    }
    if (b.isEmpty()) return 0;
    return 1;
}

int32_t compareBackToFront2D(const TBox3D& a, const TBox3D& b) {
    if (!a.isEmpty() && b.isEmpty()) return -1;
    if (!a.isEmpty() && !b.isEmpty()) {
        if (a[0][2] < b[0][2]) return -1;
        return b[0][2] < a[0][2] ? 1 : 0;
    }
    if (b.isEmpty()) return 0;
    return 1;
}

// ---- bounding boxes of vertex data ---------------------------------------------------------------------

namespace {

// Serves the vertices of an array with a stride, optionally through a matrix.
class TBBox_Calculator {
public:
    TBBox_Calculator(const TVector3Single* first, int32_t stride, const TMatrix4Single* matrix)
        : first_(reinterpret_cast<const uint8_t*>(first)), stride_(stride ? stride : 12), matrix_(matrix) {}

    static TVector3Single vertex(void* self, int32_t index) {
        const auto& c = *static_cast<TBBox_Calculator*>(self);
        TVector3Single v;
        std::memcpy(&v, c.first_ + size_t(index) * c.stride_, sizeof v);
        return c.matrix_ ? matrixMultPoint(*c.matrix_, v) : v;
    }

private:
    const uint8_t* first_;
    int32_t stride_;
    const TMatrix4Single* matrix_;
};

// Serves the caller's vertices through a matrix.
class TVertTransform_Calculator {
public:
    TVertTransform_Calculator(const TMatrix4Single& matrix, TGetVertexFunc getVertex, void* userData)
        : matrix_(matrix), getVertex_(getVertex), userData_(userData) {}

    static TVector3Single vertex(void* self, int32_t index) {
        const auto& c = *static_cast<TVertTransform_Calculator*>(self);
        return matrixMultPoint(c.matrix_, c.getVertex_(c.userData_, index));
    }

private:
    const TMatrix4Single& matrix_;
    TGetVertexFunc getVertex_;
    void* userData_;
};

void extend(TBox3D& box, const TVector3Single& v) {
    for (int i = 0; i < 3; ++i) {
        if (v[i] < box[0][i]) box[0][i] = v[i];
        if (v[i] > box[1][i]) box[1][i] = v[i];
    }
}

}  // namespace

TBox3D calculateBoundingBox(TGetVertexFunc getVertex, void* userData, int32_t count) {
    if (count <= 0) return emptyBox3D;
    const TVector3Single v = getVertex(userData, 0);
    TBox3D box{{v, v}};
    for (int32_t i = 1; i < count; ++i) extend(box, getVertex(userData, i));
    return box;
}

TBox3D calculateBoundingBoxFromArray(const TVector3Single* first, int32_t count, int32_t stride) {
    TBBox_Calculator calculator(first, stride, nullptr);
    return calculateBoundingBox(TBBox_Calculator::vertex, &calculator, count);
}

TBox3D calculateBoundingBoxFromArray(const TVector3Single* first, int32_t count, int32_t stride,
                                     const TMatrix4Single& matrix) {
    // The shapes' world boxes come this way on every change of a transformation: one loop the
    // compiler sees through, the same arithmetic as matrixMultPoint.
    if (count <= 0) return emptyBox3D;
    const auto* bytes = reinterpret_cast<const uint8_t*>(first);
    const size_t step = stride ? size_t(stride) : sizeof(TVector3Single);
    auto at = [&](int32_t i) {
        TVector3Single v;
        std::memcpy(&v, bytes + size_t(i) * step, sizeof v);
        return matrixMultPoint(matrix, v);
    };
    const TVector3Single v = at(0);
    TBox3D box{{v, v}};
    for (int32_t i = 1; i < count; ++i) extend(box, at(i));
    return box;
}

TBox3D boundingBoxOfList(const TVector3SingleList& list) {
    return calculateBoundingBoxFromArray(list.list(), list.count(), 0);
}

TBox3D boundingBoxOfList(const TVector3SingleList& list, const TMatrix4Single& matrix) {
    return calculateBoundingBoxFromArray(list.list(), list.count(), 0, matrix);
}

TBox3D calculateBoundingBoxIndexed(TGetIndexFunc getIndex, void* indexData, int32_t count, TGetVertexFunc getVertex,
                                   void* vertexData) {
    int32_t position = 0;
    int32_t index = -1;
    while (position < count && (index = getIndex(indexData, position)) < 0) ++position;
    if (position >= count) return emptyBox3D;
    const TVector3Single v = getVertex(vertexData, index);
    TBox3D box{{v, v}};
    for (++position; position < count; ++position) {
        index = getIndex(indexData, position);
        if (index >= 0) extend(box, getVertex(vertexData, index));
    }
    return box;
}

TBox3D calculateBoundingBoxIndexed(TGetIndexFunc getIndex, void* indexData, int32_t count, TGetVertexFunc getVertex,
                                   void* vertexData, const TMatrix4Single& matrix) {
    TVertTransform_Calculator calculator(matrix, getVertex, vertexData);
    return calculateBoundingBoxIndexed(getIndex, indexData, count, TVertTransform_Calculator::vertex, &calculator);
}

}  // namespace vorx
