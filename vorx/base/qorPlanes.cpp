#include "vorx/base/qorPlanes.h"

#include <cmath>
#include <utility>

#include "vorx/base/qorNumeric.h"

namespace vorx {

namespace {

TVector3Single normalOf(const TVector4Single& plane) { return {{plane[0], plane[1], plane[2]}}; }
TVector3Double normalOf(const TVector4Double& plane) { return {{plane[0], plane[1], plane[2]}}; }

TVector3Single absolute(const TVector3Single& v) { return {{std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])}}; }

bool isZero(float x) { return singleIsZero(x); }
bool isZero(double x) { return doubleIsZero(x); }

// The ray meets the plane where coordinate coord equals value at t >= 0; the hit lies on the
// plane exactly.
template <class T>
bool simplePlaneRay(int32_t coord, T value, const TGenericVector<T, 3>& rayOrigin,
                    const TGenericVector<T, 3>& rayDirection, TGenericVector<T, 3>& intersection, T& t) {
    if (isZero(rayDirection[coord])) return false;
    const T u = (value - rayOrigin[coord]) / rayDirection[coord];
    if (!(u >= 0)) return false;
    intersection = rayOrigin + rayDirection * u;
    intersection[coord] = value;
    t = u;
    return true;
}

// Per axis the faces the ray can reach first (the near one from outside, both from within the
// slab), each hit counted when it lies on the face, bounds included; a later hit replaces the held
// one only when strictly nearer.
template <class T>
bool rayClosestBoxFace(const TGenericVector<T, 3>& boxMin, const TGenericVector<T, 3>& boxMax,
                       const TGenericVector<T, 3>& rayOrigin, const TGenericVector<T, 3>& rayDirection,
                       TGenericVector<T, 3>& intersection, T& t) {
    const TGenericVector<T, 3>* bounds[2] = {&boxMin, &boxMax};
    bool found = false;
    TGenericVector<T, 3> best{};
    T bestT = 0;
    for (int32_t i = 0; i < 3; ++i) {
        int32_t j, k;
        restOf3DCoords(i, j, k);
        const bool below = rayOrigin[i]<boxMin[i], above = rayOrigin[i]> boxMax[i];
        for (int side = 0; side < 2; ++side) {
            if ((side == 0 && above) || (side == 1 && below)) continue;
            TGenericVector<T, 3> hit;
            T hitT;
            if (!simplePlaneRay(i, (*bounds[side])[i], rayOrigin, rayDirection, hit, hitT)) continue;
            if (!(boxMin[j] <= hit[j] && hit[j] <= boxMax[j] && boxMin[k] <= hit[k] && hit[k] <= boxMax[k])) continue;
            if (!found || bestT > hitT) {
                found = true;
                best = hit;
                bestT = hitT;
            }
        }
    }
    if (found) {
        intersection = best;
        t = bestT;
    }
    return found;
}

}  // namespace

// ---- closest points and distances ---------------------------------------------------------------------

TVector3Single pointOnPlaneClosestToPoint(const TVector4Single& plane, const TVector3Single& p) {
    const TVector3Single n = normalOf(plane);
    const float t = static_cast<float>(-(double(vector3Dot(p, n)) + plane[3]) / vector3Dot(n, n));
    return p + n * t;
}

float pointToSimplePlaneDistance(const TVector3Single& p, int32_t coord, float value) {
    return std::fabs(p[coord] - value);
}

TVector3Single pointOnLineClosestToPoint(const TVector3Single& line0, const TVector3Single& lineVector,
                                         const TVector3Single& p) {
    return line0 + lineVector * (vector3Dot(p - line0, lineVector) / vector3Dot(lineVector, lineVector));
}

TVector2Single pointOnLine2DClosestToPoint(const TVector2Single& line0, const TVector2Single& lineVector,
                                           const TVector2Single& p) {
    return line0 + lineVector * (vector2Dot(p - line0, lineVector) / vector2Dot(lineVector, lineVector));
}

float pointToLineDistanceSqr(const TVector3Single& p, const TVector3Single& line0, const TVector3Single& lineVector) {
    return pointsDistanceSqr(p, pointOnLineClosestToPoint(line0, lineVector, p));
}

bool isPointOnSegmentLineWithinSegment(const TVector3Single& p, const TVector3Single& s1, const TVector3Single& s2) {
    const int32_t i = maxVectorCoord(absolute(s1 - s2));
    return (s1[i] <= p[i] && p[i] <= s2[i]) || (s1[i] >= p[i] && p[i] >= s2[i]);
}

bool isPointOnSegmentLineWithinSegment2D(const TVector2Single& p, const TVector2Single& s1, const TVector2Single& s2) {
    const int32_t i = maxVectorCoord2({{std::fabs(s1[0] - s2[0]), std::fabs(s1[1] - s2[1])}});
    return (s1[i] <= p[i] && p[i] <= s2[i]) || (s1[i] >= p[i] && p[i] >= s2[i]);
}

// ---- planes and 2D lines ---------------------------------------------------------------------------------

void planeMove(TVector4Single& plane, const TVector3Single& v) {
    plane[3] = static_cast<float>(double(plane[3]) - vector3Dot(normalOf(plane), v));
}

bool vectorsSameSideOfPlane(const TVector3Single& a, const TVector3Single& b, const TVector3Single& n) {
    const float qa = vector3Dot(a, n), qb = vector3Dot(b, n);
    return singleIsZero(qa) || singleIsZero(qb) || (qa > 0) == (qb > 0);
}

TVector4Single planeTransform(const TVector4Single& plane, const TMatrix4Single& m) {
    const TVector3Single n = normalOf(plane);
    const int32_t i = maxAbsVectorCoord(n);
    TVector3Single q{};
    q[i] = -plane[3] / n[i];
    const TVector3Single movedPoint = matrixMultPoint(m, q);
    const TVector3Single movedNormal = DirToPnt(m, n);
    return vector4FromVector3(movedNormal, -vector3Dot(movedNormal, movedPoint));
}

void twoPlanesIntersectionLine(const TVector4Double& plane1, const TVector4Double& plane2, TVector3Double& linePoint,
                               TVector3Double& lineVector) {
    const TVector4Double& p = plane1;
    const TVector4Double& q = plane2;
    const TVector3Double direction = vector3DoubleCross(normalOf(p), normalOf(q));
    const int32_t i = maxAbsVectorCoordDouble(direction);
    if (doubleIsZero(direction[i]))
        throw EPlanesParallel("Parallel planes: " + vectorToRawStr(p) + " , " + vectorToRawStr(q));
    int32_t j, k;
    restOf3DCoords(i, j, k);
    // Eliminate coordinate j between the planes; the result gives k, and the plane kept for the
    // back-substitution gives j.
    double e, h;
    const TVector4Double* s;
    if (doubleIsZero(p[j])) {
        if (doubleIsZero(q[j])) throw Exception("PlanesIntersect.ELine");
        const double f = -p[j] / q[j];
        e = f * q[k] + p[k];
        h = f * q[3] + p[3];
        s = &q;
    } else {
        const double f = -q[j] / p[j];
        e = f * p[k] + q[k];
        h = f * p[3] + q[3];
        s = &p;
    }
    TVector3Double point{};
    point[k] = -h / e;
    point[j] = -(point[k] * (*s)[k] + (*s)[3]) / (*s)[j];
    linePoint = point;
    lineVector = direction;
}

TVector3Double threePlanesIntersectionPoint(const TVector4Double& plane1, const TVector4Double& plane2,
                                            const TVector4Double& plane3) {
    TVector3Double line0, lineVector, point;
    twoPlanesIntersectionLine(plane1, plane2, line0, lineVector);
    if (!tryPlaneLineIntersectionDouble(plane3, line0, lineVector, point)) throw Exception("PlanesIntersect.EPoint");
    return point;
}

TVector3Single line2DFrom2Points(const TVector2Single& p1, const TVector2Single& p2) {
    const TVector2Single d = p2 - p1;
    float a, b;
    if (std::fabs(d[1]) >= std::fabs(d[0])) {
        a = -1;
        b = d[0] / d[1];
    } else {
        a = d[1] / d[0];
        b = -1;
    }
    return {{a, b, static_cast<float>(-double(a) * p1[0] - double(p1[1]) * b)}};
}

TVector2Single lines2DIntersection(const TVector3Single& line1, const TVector3Single& line2) {
    const double a1 = line1[0], b1 = line1[1], c1 = line1[2];
    const double a2 = line2[0], b2 = line2[1], c2 = line2[2];
    float x, y;
    if (std::fabs(b1) < std::fabs(a1)) {
        const float k = static_cast<float>(a2 / a1);
        const float e = static_cast<float>(k * b1 - b2);
        if (e == 0) throw ELinesParallel("ELinesIntersect (parallel)");
        y = static_cast<float>(-(k * c1 - c2) / e);
        x = static_cast<float>(-(b1 * y + c1) / a1);
    } else {
        const float k = static_cast<float>(b2 / b1);
        const float e = static_cast<float>(k * a1 - a2);
        if (e == 0) throw ELinesParallel("ELinesIntersect (parallel)");
        x = static_cast<float>(-(k * c1 - c2) / e);
        y = static_cast<float>(-(a1 * x + c1) / b1);
    }
    return {{x, y}};
}

// ---- planes with lines, rays and segments ------------------------------------------------------------------

bool tryPlaneLineIntersectionParam(const TVector4Single& plane, const TVector3Single& line0,
                                   const TVector3Single& lineVector, float& t) {
    const TVector3Single n = normalOf(plane);
    const float den = vector3Dot(lineVector, n);
    if (singleIsZero(den)) return false;
    t = static_cast<float>(-(double(vector3Dot(line0, n)) + plane[3]) / den);
    return true;
}

bool tryPlaneLineIntersection(const TVector4Single& plane, const TVector3Single& line0,
                              const TVector3Single& lineVector, TVector3Single& intersection) {
    float t;
    if (!tryPlaneLineIntersectionParam(plane, line0, lineVector, t)) return false;
    intersection = line0 + lineVector * t;
    return true;
}

bool tryPlaneRayIntersectionWithDistance(const TVector4Single& plane, const TVector3Single& rayOrigin,
                                         const TVector3Single& rayDirection, TVector3Single& intersection, float& t) {
    float u;
    if (!tryPlaneLineIntersectionParam(plane, rayOrigin, rayDirection, u) || !(u >= 0)) return false;
    intersection = rayOrigin + rayDirection * u;
    t = u;
    return true;
}

bool tryPlaneRayIntersection(const TVector4Single& plane, const TVector3Single& rayOrigin,
                             const TVector3Single& rayDirection, TVector3Single& intersection) {
    float t;
    return tryPlaneRayIntersectionWithDistance(plane, rayOrigin, rayDirection, intersection, t);
}

bool tryPlaneSegmentDirIntersection(const TVector4Single& plane, const TVector3Single& segment0,
                                    const TVector3Single& segmentVector, TVector3Single& intersection, float& t) {
    float u;
    if (!tryPlaneLineIntersectionParam(plane, segment0, segmentVector, u) || !(u >= 0 && u <= 1)) return false;
    intersection = segment0 + segmentVector * u;
    t = u;
    return true;
}

bool trySimplePlaneRayIntersection(int32_t coord, float value, const TVector3Single& rayOrigin,
                                   const TVector3Single& rayDirection, TVector3Single& intersection, float& t) {
    return simplePlaneRay(coord, value, rayOrigin, rayDirection, intersection, t);
}

bool trySimplePlaneSegmentIntersection(int32_t coord, float value, const TVector3Single& p1, const TVector3Single& p2,
                                       TVector3Single& intersection, float& t) {
    const TVector3Single d = p2 - p1;
    if (singleIsZero(d[coord])) return false;
    const float u = (value - p1[coord]) / d[coord];
    if (!(u >= 0 && u <= 1)) return false;
    intersection = p1 + d * u;
    intersection[coord] = value;
    t = u;
    return true;
}

bool trySimplePlaneSegmentIntersection(int32_t coord, float value, const TVector3Single& p1, const TVector3Single& p2,
                                       TVector3Single& intersection) {
    float t;
    return trySimplePlaneSegmentIntersection(coord, value, p1, p2, intersection, t);
}

bool tryPlaneLineIntersectionParamDouble(const TVector4Double& plane, const TVector3Double& line0,
                                         const TVector3Double& lineVector, double& t) {
    const TVector3Double n = normalOf(plane);
    const double den = vector3DoubleDot(lineVector, n);
    if (doubleIsZero(den)) return false;
    t = -(vector3DoubleDot(line0, n) + plane[3]) / den;
    return true;
}

bool tryPlaneLineIntersectionDouble(const TVector4Double& plane, const TVector3Double& line0,
                                    const TVector3Double& lineVector, TVector3Double& intersection) {
    double t;
    if (!tryPlaneLineIntersectionParamDouble(plane, line0, lineVector, t)) return false;
    intersection = line0 + lineVector * t;
    return true;
}

bool trySimplePlaneRayIntersectionDouble(int32_t coord, double value, const TVector3Double& rayOrigin,
                                         const TVector3Double& rayDirection, TVector3Double& intersection, double& t) {
    return simplePlaneRay(coord, value, rayOrigin, rayDirection, intersection, t);
}

// ---- spheres, cylinders, boxes -----------------------------------------------------------------------------

bool tryQuadraticRoot(float a, float b, float c, float& t) {
    const float d = static_cast<float>(double(b) * b - 4.0 * a * c);
    if (d < 0) return false;
    if (d == 0) {
        // Written also when the single root is negative.
        t = static_cast<float>(-double(b) / (2.0 * a));
        return t >= 0;
    }
    const float s = std::sqrt(d);
    float t1 = static_cast<float>((-double(b) - s) / (2.0 * a));
    float t2 = static_cast<float>((double(s) - b) / (2.0 * a));
    if (t1 > t2) std::swap(t1, t2);
    if (t1 >= 0) {
        t = t1;
        return true;
    }
    if (t2 >= 0) {
        t = t2;
        return true;
    }
    return false;
}

bool tryRaySphereIntersection(const TVector3Single& center, float radius, const TVector3Single& rayOrigin,
                              const TVector3Single& rayDirection, TVector3Single& intersection) {
    const TVector3Single w = rayOrigin - center;
    const TVector3Single& v = rayDirection;
    const float a = vector3LengthSqr(v);
    const float b = static_cast<float>(2.0 * v[0] * w[0] + 2.0 * v[1] * w[1] + 2.0 * v[2] * w[2]);
    const float c = static_cast<float>(double(vector3LengthSqr(w)) - double(radius) * radius);
    float t;
    if (!tryQuadraticRoot(a, b, c, t)) return false;
    intersection = rayOrigin + rayDirection * t;
    return true;
}

bool tryRayCylinderIntersection(const TVector3Single& axisOrigin, const TVector3Single& axis, float radius,
                                const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                                TVector3Single& intersection) {
    const TVector3Double a = vector3SingleToDouble(vector3Normalized(axis));
    const TVector3Double w = vector3SingleToDouble(rayOrigin - axisOrigin);
    const TVector3Double v = vector3SingleToDouble(rayDirection);
    const TVector3Double va = vector3DoubleCross(v, a), wa = vector3DoubleCross(w, a);
    const float qa = static_cast<float>(vector3DoubleDot(va, va));
    const float qb = static_cast<float>(2 * vector3DoubleDot(va, wa));
    const float qc = static_cast<float>(vector3DoubleDot(wa, wa) - double(radius) * radius);
    float t;
    if (!tryQuadraticRoot(qa, qb, qc, t)) return false;
    intersection = rayOrigin + rayDirection * t;
    return true;
}

bool tryRayClosestBoxIntersection(const TBox3DDouble& box, const TVector3Double& rayOrigin,
                                  const TVector3Double& rayDirection, TVector3Double& intersection, double& t) {
    return rayClosestBoxFace(box[0], box[1], rayOrigin, rayDirection, intersection, t);
}

bool tryRayClosestBoxIntersection(const TVector3Single& boxMin, const TVector3Single& boxMax,
                                  const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                                  TVector3Single& intersection, float& t) {
    return rayClosestBoxFace(boxMin, boxMax, rayOrigin, rayDirection, intersection, t);
}

}  // namespace vorx
