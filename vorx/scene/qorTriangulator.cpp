#include "vorx/scene/qorTriangulator.h"

#include <cmath>
#include <vector>

#include "vorx/base/qorLog.h"
#include "vorx/scene/qorSweepTriangulator.h"
#include "vorx/scene/qorTriangle.h"

namespace vorx {

namespace {

constexpr float triangulatorEpsilon = singleEqualityEpsilon;
// Ear clipping tests every corner for every ear, and walks over the corners already cut off:
// faces with more corners than this go to the sweep, which takes O(n log n).
constexpr int32_t maxEarClippingCorners = 64;

bool anyComponentAtLeast(const TVector3Single& v, float eps) {
    return std::fabs(v[0]) >= eps || std::fabs(v[1]) >= eps || std::fabs(v[2]) >= eps;
}

void triangulatorLog(const char* message) {
    if (isLogEnabled()) writelnLog("Triangulator", message);
}

// The corners of one polygon with the flags of the corners already cut off.
class TPolygonCorners {
public:
    TPolygonCorners(const int32_t* faceIndices, int32_t n, const TVertexFunction& vertex) : n(n), dropped(size_t(n)) {
        coords.reserve(size_t(n));
        for (int32_t k = 0; k < n; ++k) coords.push_back(vertex(faceIndices ? faceIndices[k] : k));
    }

    const TVector3Single& v(int32_t k) const { return coords[size_t(k)]; }
    const std::vector<TVector3Single>& all() const { return coords; }
    int32_t next(int32_t k) const { return k + 1 == n ? 0 : k + 1; }
    int32_t previous(int32_t k) const { return k == 0 ? n - 1 : k - 1; }
    int32_t nextLive(int32_t k) const {
        do k = next(k);
        while (dropped[size_t(k)]);
        return k;
    }
    int32_t previousLive(int32_t k) const {
        do k = previous(k);
        while (dropped[size_t(k)]);
        return k;
    }

    int32_t farthestFromCentre() const {
        TVector3Double centre{};
        for (const TVector3Single& c : coords) centre += vector3SingleToDouble(c);
        centre = centre * (1.0 / n);
        const TVector3Single centreSingle = vector3DoubleToSingle(centre);
        int32_t farthest = 0;
        float best = -1;
        for (int32_t k = 0; k < n; ++k) {
            const float d = pointsDistanceSqr(coords[size_t(k)], centreSingle);
            if (d > best) {
                best = d;
                farthest = k;
            }
        }
        return farthest;
    }

    // The normal at corner k between its nearest distinct live neighbours; false (and a log line)
    // when the live corners around k are one point or one line.
    bool cornerNormal(int32_t k, int32_t& p, TVector3Single& normal, int32_t& nextCorner) const {
        p = previousLive(k);
        while (p != k && !anyComponentAtLeast(v(p) - v(k), triangulatorEpsilon)) p = previousLive(p);
        if (p == k) {
            triangulatorLog("Face is pnt");
            return false;
        }
        nextCorner = k;
        for (;;) {
            nextCorner = nextLive(nextCorner);
            if (nextCorner == p) {
                triangulatorLog("Face is line");
                return false;
            }
            normal = triangleDirection(v(p), v(k), v(nextCorner));
            if (anyComponentAtLeast(normal, triangulatorEpsilon)) return true;
        }
    }

    int32_t n;
    std::vector<bool> dropped;

private:
    std::vector<TVector3Single> coords;
};

// Whether the ray from q along dir crosses the edge from a to a + w; u is the ear's third corner
// minus a.
bool rayCrossesEdge(const TVector3Single& q, const TVector3Single& dir, const TVector3Single& a,
                    const TVector3Single& w, TVector3Single u) {
    makeOrthogonalTo(u, w);
    const float uu = vector3LengthSqr(u);
    const float ww = vector3LengthSqr(w);
    if (uu == 0 || ww == 0) return false;
    const TVector3Single qa = q - a;
    const float f = vector3Dot(dir, u) / uu;
    if (singleIsZero(f)) return false;
    const float t = -(vector3Dot(qa, u) / uu) / f;
    if (t < 0) return false;
    const float s = t * vector3Dot(dir, w) / ww + vector3Dot(qa, w) / ww;
    return s >= 0 && s <= 1;
}

// Cuts ears off the polygon (n >= 5) around the face normal until three corners are left.
void clipEars(TPolygonCorners& poly, const TVector3Single& faceNormal,
              const std::function<void(int32_t, int32_t, int32_t)>& emit) {
    const int32_t count = poly.n;
    const float eps = triangulatorEpsilon;
    bool warned = false;
    int32_t remaining = count;
    int32_t c = count - 1;
    while (remaining >= 3) {
        const int32_t start = c;
        bool earFound = false;
        int32_t m = 0, e = 0;
        bool same = false;
        do {
            earFound = false;
            c = poly.nextLive(c);
            m = poly.nextLive(c);
            e = poly.nextLive(m);
            if (c == start) {
                if (!warned) writelnWarning("Triangulator", "FaceUnsupported");
                warned = true;
                break;
            }
            const TVector3Single vc = poly.v(c), vm = poly.v(m), ve = poly.v(e);
            TVector3Single earNormal = triangleDirection(vc, vm, ve);
            if (!anyComponentAtLeast(earNormal, eps)) break;
            vector3NormalizeInPlace(earNormal);
            earFound = true;
            same = pointsDistanceSqr(earNormal, faceNormal) <= 1;
            if (!same) continue;

            const TVector3Single g1 = vector3Cross(earNormal, vc - vm);
            const TVector3Single g2 = vector3Cross(earNormal, vm - ve);
            const TVector3Single g3 = vector3Cross(earNormal, ve - vc);
            for (int32_t i = 0; i < count && same; ++i) {
                if (poly.dropped[size_t(i)] || i == c || i == m || i == e) continue;
                const TVector3Single p = poly.v(i);
                const float t1 = vector3Dot(g1, p - vc), t2 = vector3Dot(g2, p - vm), t3 = vector3Dot(g3, p - ve);
                if (t1 <= -eps && t2 <= -eps && t3 <= -eps) {
                    same = false;  // strictly inside the ear
                } else if (t1 <= eps && t2 <= eps && t3 <= eps) {
                    // On the ear's boundary: refused when the corner's own angle opens into the ear.
                    int32_t ip, in;
                    TVector3Single unused;
                    if (!poly.cornerNormal(i, ip, unused, in)) {
                        same = false;
                        continue;
                    }
                    const TVector3Single dir = (poly.v(ip) + p + poly.v(in)) * (1.0f / 3) - p;
                    if ((t1 <= -eps && rayCrossesEdge(p, dir, vc, vm - vc, ve - vc)) ||
                        (t2 <= -eps && rayCrossesEdge(p, dir, vm, ve - vm, vc - vm)) ||
                        (t3 <= -eps && rayCrossesEdge(p, dir, ve, vc - ve, vm - ve)))
                        same = false;
                }
            }
        } while (!same);
        if (earFound && same) emit(c, m, e);
        poly.dropped[size_t(m)] = true;
        --remaining;
    }
}

// The polygon's triangles; byEars keeps to ear clipping whatever the number of corners.
void triangulate(const int32_t* faceIndices, int32_t count, const TVertexFunction& vertex,
                 const TTriangulatorProc& triangleCallback, int32_t addToIndices, bool byEars) {
    if (count < 3) return;
    if (count == 3) {
        triangleCallback(addToIndices, 1 + addToIndices, 2 + addToIndices);
        return;
    }
    TPolygonCorners poly(faceIndices, count, vertex);
    const auto emit = [&](int32_t a, int32_t b, int32_t c) {
        triangleCallback(a + addToIndices, b + addToIndices, c + addToIndices);
    };

    if (count == 4) {
        const int32_t f = poly.farthestFromCentre();
        const int32_t p = poly.previousLive(f), n = poly.nextLive(f);
        emit(p, f, n);
        emit(n, poly.nextLive(n), p);
        return;
    }

    TVector3Single faceNormal;
    {
        int32_t p, n;
        if (!poly.cornerNormal(poly.farthestFromCentre(), p, faceNormal, n)) return;
        vector3NormalizeInPlace(faceNormal);
    }
    if (count > maxEarClippingCorners && !byEars)
        sweepTriangulate(poly.all(), faceNormal, emit);
    else
        clipEars(poly, faceNormal, emit);
}

}  // namespace

void triangulatePolygon(const int32_t* faceIndices, int32_t count, const TVertexFunction& vertex,
                        const TTriangulatorProc& triangleCallback, int32_t addToIndices) {
    triangulate(faceIndices, count, vertex, triangleCallback, addToIndices, false);
}

void triangulatePolygonByEars(const int32_t* faceIndices, int32_t count, const TVertexFunction& vertex,
                              const TTriangulatorProc& triangleCallback, int32_t addToIndices) {
    triangulate(faceIndices, count, vertex, triangleCallback, addToIndices, true);
}

void triangulatePolygon(const int32_t* faceIndices, int32_t count, const TVector3Single* vertices,
                        int32_t verticesCount, const TTriangulatorProc& triangleCallback, int32_t addToIndices) {
    const TVerticesGenerator source(vertices, verticesCount);
    triangulatePolygon(faceIndices, count, [&](int32_t k) { return source.vertex(k); }, triangleCallback,
                       addToIndices);
}

TVector3Single polygonNormal(const int32_t* indices, int32_t count, const TVector3Single* vertices,
                             int32_t verticesCount, bool convex, const TVector3Single& incorrectResult) {
    if (convex) return indexedPolygonNormal(indices, count, vertices, verticesCount, incorrectResult);
    if (count < 3) return incorrectResult;
    const TVerticesGenerator source(vertices, verticesCount);
    // Nothing is dropped here, so the live steps are the plain cyclic ones.
    TPolygonCorners poly(indices, count, [&](int32_t k) { return source.vertex(k); });
    const int32_t f = poly.farthestFromCentre();
    int32_t p = poly.previous(f);
    while (p != f && vector3Equals(poly.v(p), poly.v(f))) p = poly.previous(p);
    if (p == f) return incorrectResult;
    for (int32_t n = poly.next(f); n != p; n = poly.next(n)) {
        const TVector3Single normal = triangleDirection(poly.v(p), poly.v(f), poly.v(n));
        if (!vector3IsPerfectlyZero(normal)) return vector3Normalized(normal);
    }
    return incorrectResult;
}

}  // namespace vorx
