#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "vorx/scene/qorTriangle.h"

using namespace vorx;

namespace {

using V = TVector3Double;

V d3(const TVector3Single& v) { return vector3SingleToDouble(v); }

// Plain double-precision reference: the hit of the line origin + t dir with the triangle, and its
// barycentric coordinates (u, v) with respect to p1 - p0 and p2 - p0.
bool referenceLineHit(const TTriangle3Single& tri, V origin, V dir, double& t, double& u, double& v) {
    const V p0 = d3(tri[0]), e1 = d3(tri[1]) - p0, e2 = d3(tri[2]) - p0;
    const V h = cross(dir, e2);
    const double a = dot(e1, h);
    if (std::fabs(a) < 1e-12) return false;
    const V s = origin - p0;
    u = dot(s, h) / a;
    const V q = cross(s, e1);
    v = dot(dir, q) / a;
    t = dot(e2, q) / a;
    return true;
}

double length(V v) { return std::sqrt(dot(v, v)); }

// Distance from p to the segment ab.
double segmentDistance(V p, V a, V b) {
    const V ab = b - a;
    double t = dot(p - a, ab) / dot(ab, ab);
    t = std::fmax(0, std::fmin(1, t));
    return length(p - (a + ab * t));
}

// Distance from p to the (solid) triangle, in double.
double triangleDistance(const TTriangle3Single& tri, V p) {
    const V p0 = d3(tri[0]), p1 = d3(tri[1]), p2 = d3(tri[2]);
    V n = cross(p1 - p0, p2 - p0);
    n = n / length(n);
    const double h = dot(p - p0, n);
    double t, u, v;
    if (referenceLineHit(tri, p, n, t, u, v) && u >= 0 && v >= 0 && u + v <= 1) return std::fabs(h);
    return std::fmin(segmentDistance(p, p0, p1), std::fmin(segmentDistance(p, p1, p2), segmentDistance(p, p2, p0)));
}

// The distance from a point on the triangle's plane to the nearest edge.
double edgeClearance(const TTriangle3Single& tri, V point) {
    const V p0 = d3(tri[0]), p1 = d3(tri[1]), p2 = d3(tri[2]);
    return std::fmin(segmentDistance(point, p0, p1), std::fmin(segmentDistance(point, p1, p2), segmentDistance(point, p2, p0)));
}

}  // namespace

TEST(Triangle, RandomQueriesAgreeWithDoubleReference) {
    std::mt19937 rng(76);
    std::uniform_real_distribution<float> coord(-1, 1);
    auto point = [&] { return vector3(coord(rng), coord(rng), coord(rng)); };
    int segmentHits = 0, rayHits = 0, sphereHits = 0, compared = 0;
    for (int i = 0; i < 4000; ++i) {
        const TTriangle3Single tri{{point(), point(), point()}};
        if (triangleArea(tri) < 0.01f) continue;
        const TVector4Single plane = trianglePlane(tri);
        const TVector3Single start = point() * 2.0f, end = point() * 2.0f;
        const TVector3Single dir = end - start;
        double t, u, v;
        if (!referenceLineHit(tri, d3(start), d3(dir), t, u, v)) continue;
        const V hitPoint = d3(start) + d3(dir) * t;
        const bool inside = u >= 0 && v >= 0 && u + v <= 1;
        // Keep clear of the edges, of the segment's ends and of grazing angles.
        if (edgeClearance(tri, hitPoint) < 1e-4) continue;
        if (std::fabs(dot(d3(dir) / length(d3(dir)), d3(triangleNormal(tri)))) < 1e-2) continue;
        ++compared;

        const bool segRef = inside && t >= 0 && t <= 1 && std::fabs(t) * length(d3(dir)) > 1e-4 &&
                            std::fabs(t - 1) * length(d3(dir)) > 1e-4;
        const bool segEdge = inside && (std::fabs(t) * length(d3(dir)) <= 1e-4 || std::fabs(t - 1) * length(d3(dir)) <= 1e-4);
        TVector3Single hit;
        float param;
        if (!segEdge) {
            const bool seg = triangleSegmentIntersection(hit, param, tri, plane, start, dir);
            EXPECT_EQ(seg, segRef) << i;
            if (seg && segRef) {
                ++segmentHits;
                EXPECT_LT(length(d3(hit) - hitPoint), 1e-4) << i;
                EXPECT_NEAR(param, t, 1e-4);
            }
        }
        const bool rayRef = inside && t > 1e-4;
        if (inside && std::fabs(t) * length(d3(dir)) <= 1e-4) continue;
        const bool ray = triangleRayIntersection(hit, param, tri, plane, start, dir);
        EXPECT_EQ(ray, rayRef) << i;
        if (ray && rayRef) {
            ++rayHits;
            EXPECT_LT(length(d3(hit) - hitPoint), 1e-4) << i;
        }

        const TVector3Single center = point();
        const float radius = std::fabs(coord(rng));
        const double distance = triangleDistance(tri, d3(center));
        if (std::fabs(distance - radius) > 1e-4) {
            const bool meets = triangleMeetsSphere(tri, plane, center, radius);
            EXPECT_EQ(meets, distance < radius) << i;
            sphereHits += meets;
        }
    }
    // The random cases exercise both answers of every test.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(segmentHits, 50);
    EXPECT_GT(rayHits, 100);
    EXPECT_GT(sphereHits, 100);
}

TEST(Triangle, DegenerateEdgeAndVertexCases) {
    const TTriangle3Single line{{vector3(0, 0, 0), vector3(1, 1, 1), vector3(2, 2, 2)}};
    EXPECT_FALSE(isValidTriangle(line));
    EXPECT_EQ(triangleNormal(line), vector3(0, 0, 0));

    const TTriangle3Single tri{{vector3(0, 0, 0), vector3(2, 0, 0), vector3(0, 2, 0)}};
    EXPECT_TRUE(isValidTriangle(tri));
    EXPECT_EQ(triangleNormal(tri), vector3(0, 0, 1));
    EXPECT_EQ(triangleArea(tri), 2);
    const TVector3Single n = triangleNormal(tri);
    EXPECT_TRUE(pointLiesInTriangle(vector3(1, 1, 0), tri, n));  // on the long edge
    EXPECT_TRUE(pointLiesInTriangle(vector3(1, 0, 0), tri, n));
    EXPECT_FALSE(pointLiesInTriangle(vector3(1.01f, 1, 0), tri, n));
    const TTriangle2Single tri2{{vector2(0, 0), vector2(2, 0), vector2(0, 2)}};
    EXPECT_TRUE(pointInTriangle2D(vector2(1, 1), tri2));
    EXPECT_FALSE(pointInTriangle2D(vector2(-0.01f, 1), tri2));

    // A sphere touching only a vertex (from beyond it, not over the plane or an edge) collides.
    const TVector4Single plane = trianglePlane(tri);
    EXPECT_TRUE(triangleMeetsSphere(tri, plane, vector3(-3, -4, 0), 5));
    EXPECT_FALSE(triangleMeetsSphere(tri, plane, vector3(-3, -4, 0), 4.99f));
    EXPECT_TRUE(triangleMeetsSphere2D(tri2, vector2(-3, -4), 5));
    EXPECT_TRUE(triangleMeetsSphere2D(tri2, vector2(0.5f, 0.5f), 0.1f));  // inside
    EXPECT_TRUE(triangleMeetsSphere2D(tri2, vector2(1, -0.5f), 0.5f));  // touching an edge
    EXPECT_FALSE(triangleMeetsSphere2D(tri2, vector2(1.5f, 1.5f), 0.7f));

    const TVector3Single b = barycentric(tri, vector3(0.5f, 0.5f, 0));
    EXPECT_NEAR(b[0], 0.5f, 1e-6);
    EXPECT_NEAR(b[1], 0.25f, 1e-6);
    EXPECT_NEAR(b[2], 0.25f, 1e-6);
}

TEST(Triangle, RecordMailboxAndInterpolation) {
    T3DTriangle t{};
    const TTriangle3Single tri{{vector3(0, 0, 0), vector3(2, 0, 0), vector3(0, 2, 0)}};
    const TVector4Single tex[3] = {vector4(0, 0, 0, 1), vector4(1, 0, 0, 1), vector4(0, 1, 0, 1)};
    const TVector3Single normals[3] = {vector3(0, 0, 1), vector3(1, 0, 0), vector3(0, 0, 1)};
    t.init(nullptr, tri, TFaceRef{3, 7}, tex, normals);
    EXPECT_EQ(t.mailboxTag, -1);
    EXPECT_EQ(t.worldArea, 2);

    TVector3Single point;
    float distance;
    const int64_t before = triangleMailboxTests();
    EXPECT_TRUE(t.rayCollision(point, distance, vector3(0.5f, 0.5f, 5), vector3(0, 0, -1), 10));
    EXPECT_EQ(distance, 5);
    // The same tag answers from the mailbox, even for a different ray; a new tag recomputes.
    point = vector3(9, 9, 9);
    EXPECT_TRUE(t.rayCollision(point, distance, vector3(5, 5, 5), vector3(0, 0, -1), 10));
    EXPECT_EQ(point, vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(triangleMailboxTests(), before + 1);
    EXPECT_FALSE(t.segmentDirCollision(point, distance, vector3(0.5f, 0.5f, 5), vector3(0, 0, -1), 11));
    EXPECT_FALSE(t.segmentDirCollision(point, distance, vector3(0.5f, 0.5f, 5), vector3(0, 0, -10), 11));
    EXPECT_TRUE(t.segmentDirCollision(point, distance, vector3(0.5f, 0.5f, 5), vector3(0, 0, -10), 12));
    EXPECT_EQ(distance, 0.5f);
    EXPECT_EQ(triangleMailboxTests(), before + 3);

    const TVector4Single at = t.texCoordAt(vector3(1, 0, 0));
    EXPECT_NEAR(at[0], 0.5f, 1e-6);
    EXPECT_NEAR(t.normalAt(vector3(1, 0, 0))[0], std::sqrt(0.5f), 1e-6);

    t.updateWorld(translationMatrix(vector3(0, 0, 3)));
    EXPECT_EQ(t.worldTriangle[1], vector3(2, 0, 3));
    EXPECT_NEAR(t.worldPlane[3], -3, 1e-6);

    T3DTriangleList list;
    T3DTriangle* added = list.add();
    EXPECT_EQ(added->shape, nullptr);
    EXPECT_EQ(list.ptr(0), added);
}

TEST(Triangle, IndexedPolygonNormal) {
    const TVector3Single v[] = {vector3(0, 0, 0), vector3(1, 0, 0), vector3(1, 1, 0), vector3(0, 1, 0), vector3(2, 0, 0)};
    const TVector3Single def = vector3(0, 1, 0);
    const int32_t quad[] = {0, 1, 9, 2, 3};  // 9 is out of range and skipped
    EXPECT_EQ(indexedPolygonNormal(quad, 5, v, 5, def), vector3(0, 0, 1));
    const int32_t two[] = {0, 1, 7};
    EXPECT_EQ(indexedPolygonNormal(two, 3, v, 5, def), def);
    const int32_t collinear[] = {0, 1, 4};
    EXPECT_EQ(indexedPolygonNormal(collinear, 3, v, 5, def), def);
    EXPECT_EQ(byteToStr(255), "255");
}
