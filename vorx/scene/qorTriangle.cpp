#include "vorx/scene/qorTriangle.h"

#include <cmath>

#include "vorx/base/qorPlanes.h"

namespace vorx {

namespace {

constexpr double insideEpsilon = singleEqualityEpsilon;

int64_t mailboxTests = 0;

TVector3Double toDouble(const TVector3Single& v) { return vector3SingleToDouble(v); }

}  // namespace

int64_t triangleMailboxTests() { return mailboxTests; }

// ---- normals, planes, areas ----------------------------------------------------------------------------

TVector3Single triangleDirection(const TVector3Single& p0, const TVector3Single& p1, const TVector3Single& p2) {
    return vector3Cross(p2 - p1, p0 - p1);
}

TVector3Single triangleDirection(const TTriangle3Single& t) { return triangleDirection(t[0], t[1], t[2]); }

TVector3Double triangleDirectionDouble(const TVector3Double& p0, const TVector3Double& p1, const TVector3Double& p2) {
    return cross(p2 - p1, p0 - p1);
}

TVector3Single triangleNormal(const TVector3Single& p0, const TVector3Single& p1, const TVector3Single& p2) {
    return vector3Normalized(triangleDirection(p0, p1, p2));
}

TVector3Single triangleNormal(const TTriangle3Single& t) { return triangleNormal(t[0], t[1], t[2]); }

TVector4Single trianglePlane(const TTriangle3Single& t) {
    const TVector3Single n = triangleNormal(t);
    return vector4FromVector3(n, -vector3Dot(n, t[0]));
}

float triangleArea(const TTriangle3Single& t) { return vector3Length(vector3Cross(t[2] - t[0], t[1] - t[0])) / 2; }

bool isValidTriangle(const TTriangle3Single& t) { return vector3LengthSqr(triangleDirection(t)) > 0; }

TTriangle3Single triangleTransform(const TTriangle3Single& t, const TMatrix4Single& m) {
    return {{matrixMultPoint(m, t[0]), matrixMultPoint(m, t[1]), matrixMultPoint(m, t[2])}};
}

// ---- barycentric coordinates and inside tests ------------------------------------------------------------

TVector3Single barycentric(const TTriangle3Single& t, const TVector3Single& point) {
    // Drop the axis along which the triangle's bounding box is thinnest (the lower one on a tie).
    int32_t drop = 0;
    float thinnest = 0;
    for (int32_t a = 0; a < 3; ++a) {
        const float size = std::fmax(std::fmax(t[0][a], t[1][a]), t[2][a]) - std::fmin(std::fmin(t[0][a], t[1][a]), t[2][a]);
        if (a == 0 || size < thinnest) {
            thinnest = size;
            drop = a;
        }
    }
    const int32_t u = drop == 0 ? 1 : 0, v = drop == 2 ? 1 : 2;
    const double x0 = t[0][u], y0 = t[0][v], x1 = t[1][u], y1 = t[1][v], x2 = t[2][u], y2 = t[2][v];
    const double px = point[u], py = point[v];
    const double det = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2);
    const double l0 = ((y1 - y2) * (px - x2) + (x2 - x1) * (py - y2)) / det;
    const double l1 = ((y2 - y0) * (px - x2) + (x0 - x2) * (py - y2)) / det;
    return vector3(static_cast<float>(l0), static_cast<float>(l1), static_cast<float>(1 - l0 - l1));
}

bool pointLiesInTriangle(const TVector3Single& point, const TTriangle3Single& t, const TVector3Single& normal) {
    const TVector3Double n = toDouble(normal), p0 = toDouble(t[0]);
    const TVector3Double e1 = toDouble(t[1]) - p0, e2 = toDouble(t[2]) - p0, w = toDouble(point) - p0;
    const TVector3Double e2n = cross(e2, n), e1n = cross(e1, n);
    const double s = dot(w, e2n) / dot(e1, e2n);
    const double u = dot(w, e1n) / dot(e2, e1n);
    return s >= -insideEpsilon && s <= 1 + insideEpsilon && u >= -insideEpsilon && s + u <= 1 + insideEpsilon;
}

bool pointInTriangle2D(const TVector2Single& point, const TTriangle2Single& t) {
    const double x0 = t[0][0], y0 = t[0][1], x1 = t[1][0], y1 = t[1][1], x2 = t[2][0], y2 = t[2][1];
    const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    const double px = point[0] - x0, py = point[1] - y0;
    const double s = (px * (y2 - y0) - py * (x2 - x0)) / area;
    const double u = ((x1 - x0) * py - (y1 - y0) * px) / area;
    return s >= -insideEpsilon && s <= 1 + insideEpsilon && u >= -insideEpsilon && s + u <= 1 + insideEpsilon;
}

// ---- intersections ----------------------------------------------------------------------------------------

namespace {

inline TVector3Single planeNormal(const TVector4Single& plane) { return vector3(plane[0], plane[1], plane[2]); }

// Where planeHit meets the triangle's plane, kept (with its parameter) when it lies in the triangle.
template <class PlaneHit>
bool hitInTriangle(TVector3Single& intersection, float& t, const TTriangle3Single& triangle,
                   const TVector4Single& plane, PlaneHit&& planeHit) {
    TVector3Single p;
    float u;
    if (!planeHit(p, u) || !pointLiesInTriangle(p, triangle, planeNormal(plane))) return false;
    intersection = p;
    t = u;
    return true;
}

}  // namespace

bool triangleSegmentIntersection(TVector3Single& intersection, float& t, const TTriangle3Single& triangle,
                                 const TVector4Single& plane, const TVector3Single& segmentStart,
                                 const TVector3Single& segmentDir) {
    return hitInTriangle(intersection, t, triangle, plane, [&](TVector3Single& p, float& u) {
        return tryPlaneSegmentDirIntersection(plane, segmentStart, segmentDir, p, u);
    });
}

bool triangleRayIntersection(TVector3Single& intersection, float& t, const TTriangle3Single& triangle,
                             const TVector4Single& plane, const TVector3Single& rayOrigin,
                             const TVector3Single& rayDirection) {
    return hitInTriangle(intersection, t, triangle, plane, [&](TVector3Single& p, float& u) {
        return tryPlaneRayIntersectionWithDistance(plane, rayOrigin, rayDirection, p, u);
    });
}

namespace {

// A triangle meets a ball when a corner lies in it, when faceMeets says the face does, or when
// the point of an edge nearest to the centre lies in it.
template <class Ttriangle, class Tvector, class Fdist, class Fclosest, class Fwithin, class Fface>
bool triangleMeetsBall(const Ttriangle& triangle, const Tvector& center, float radius, Fdist distSqr,
                       Fclosest closestOnLine, Fwithin withinSegment, Fface faceMeets) {
    const float radiusSqr = radius * radius;
    for (int32_t i = 0; i < 3; ++i)
        if (distSqr(triangle[i], center) <= radiusSqr) return true;
    if (faceMeets(radiusSqr)) return true;
    for (int32_t i = 0; i < 3; ++i) {
        const Tvector& a = triangle[i];
        const Tvector& b = triangle[(i + 1) % 3];
        const Tvector onLine = closestOnLine(a, b - a, center);
        if (withinSegment(onLine, a, b) && distSqr(onLine, center) <= radiusSqr) return true;
    }
    return false;
}

}  // namespace

bool triangleMeetsSphere(const TTriangle3Single& triangle, const TVector4Single& plane, const TVector3Single& center,
                         float radius) {
    return triangleMeetsBall(
        triangle, center, radius, [](const TVector3Single& p, const TVector3Single& q) { return pointsDistanceSqr(p, q); },
        [](const TVector3Single& p, const TVector3Single& d, const TVector3Single& q) {
            return pointOnLineClosestToPoint(p, d, q);
        },
        [](const TVector3Single& p, const TVector3Single& a, const TVector3Single& b) {
            return isPointOnSegmentLineWithinSegment(p, a, b);
        },
        [&](float radiusSqr) {
            const TVector3Single onPlane = pointOnPlaneClosestToPoint(plane, center);
            return pointsDistanceSqr(onPlane, center) <= radiusSqr &&
                   pointLiesInTriangle(onPlane, triangle, planeNormal(plane));
        });
}

bool triangleMeetsSphere2D(const TTriangle2Single& triangle, const TVector2Single& center, float radius) {
    return triangleMeetsBall(
        triangle, center, radius,
        [](const TVector2Single& p, const TVector2Single& q) { return pointsDistance2DSqr(p, q); },
        [](const TVector2Single& p, const TVector2Single& d, const TVector2Single& q) {
            return pointOnLine2DClosestToPoint(p, d, q);
        },
        [](const TVector2Single& p, const TVector2Single& a, const TVector2Single& b) {
            return isPointOnSegmentLineWithinSegment2D(p, a, b);
        },
        [&](float) { return pointInTriangle2D(center, triangle); });
}

TVector3Single indexedPolygonNormal(const int32_t* indices, int32_t count, const TVector3Single* vertices,
                                    int32_t vertexCount, const TVector3Single& defaultNormal) {
    int32_t a = -1, b = -1;
    TVector3Single sum{{0, 0, 0}};
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = indices[i];
        if (c < 0 || c >= vertexCount) continue;
        if (a < 0) {
            a = c;
        } else if (b < 0) {
            b = c;
        } else {
            const TVector3Single d = triangleDirection(vertices[a], vertices[b], vertices[c]);
            if (vector3LengthSqr(d) > 0) sum += vector3Normalized(d);
            b = c;
        }
    }
    if (vector3IsPerfectlyZero(sum)) return defaultNormal;
    return vector3Normalized(sum);
}

std::string byteToStr(uint8_t value) { return std::to_string(value); }

// ---- T3DTriangle -----------------------------------------------------------------------------------------

void T3DTriangle::init(TShape* newShape, const TTriangle3Single& triangle, const TFaceRef& newFace,
                       const TVector4Single (&newTexCoords)[3], const TVector3Single (&newNormals)[3]) {
    localTriangle = triangle;
    localPlane = trianglePlane(triangle);
    localArea = triangleArea(triangle);
    worldTriangle = triangle;
    worldPlane = localPlane;
    worldArea = localArea;
    shape = newShape;
    face = newFace;
    for (int32_t i = 0; i < 3; ++i) {
        texCoords[i] = newTexCoords[i];
        normals[i] = newNormals[i];
    }
    mailboxTag = -1;
}

void T3DTriangle::updateWorld(const TMatrix4Single& transform) {
    worldTriangle = triangleTransform(localTriangle, transform);
    worldPlane = trianglePlane(worldTriangle);
    worldArea = triangleArea(worldTriangle);
}

template <class Test>
bool T3DTriangle::mailboxed(TVector3Single& point, float& t, int64_t tag, Test test) {
    if (tag == mailboxTag) {
        if (mailboxHit) {
            point = mailboxPoint;
            t = mailboxDistance;
        }
        return mailboxHit;
    }
    const bool hit = test(point, t);
    ++mailboxTests;
    mailboxTag = tag;
    mailboxHit = hit;
    if (hit) {
        mailboxPoint = point;
        mailboxDistance = t;
    }
    return hit;
}

bool T3DTriangle::segmentDirCollision(TVector3Single& point, float& t, const TVector3Single& segmentStart,
                                      const TVector3Single& segmentDir, int64_t tag) {
    return mailboxed(point, t, tag, [&](TVector3Single& p, float& pt) {
        return triangleSegmentIntersection(p, pt, localTriangle, localPlane, segmentStart, segmentDir);
    });
}

bool T3DTriangle::rayCollision(TVector3Single& point, float& distance, const TVector3Single& rayOrigin,
                               const TVector3Single& rayDirection, int64_t tag) {
    return mailboxed(point, distance, tag, [&](TVector3Single& p, float& d) {
        return triangleRayIntersection(p, d, localTriangle, localPlane, rayOrigin, rayDirection);
    });
}

bool T3DTriangle::sphereCollision2D(const TVector2Single& center2D, float radius) const {
    const TTriangle2Single t{{vector2(localTriangle[0][0], localTriangle[0][1]),
                              vector2(localTriangle[1][0], localTriangle[1][1]),
                              vector2(localTriangle[2][0], localTriangle[2][1])}};
    return triangleMeetsSphere2D(t, center2D, radius);
}

TVector4Single T3DTriangle::texCoordAt(const TVector3Single& point) const {
    const TVector3Single b = barycentric(worldTriangle, point);
    return texCoords[0] * b[0] + texCoords[1] * b[1] + texCoords[2] * b[2];
}

TVector2Single T3DTriangle::texCoordAt2D(const TVector3Single& point) const {
    const TVector4Single t = texCoordAt(point);
    return vector2(t[0], t[1]);
}

TVector3Single T3DTriangle::normalAtRaw(const TVector3Single& point) const {
    const TVector3Single b = barycentric(worldTriangle, point);
    return normals[0] * b[0] + normals[1] * b[1] + normals[2] * b[2];
}

TVector3Single T3DTriangle::normalAt(const TVector3Single& point) const { return vector3Normalized(normalAtRaw(point)); }

}  // namespace vorx
