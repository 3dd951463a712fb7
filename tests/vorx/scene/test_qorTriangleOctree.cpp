#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "vorx/scene/qorTriangleOctree.h"

using namespace vorx;

namespace {

const TVector3Single noNormals[3] = {};
const TVector4Single noTexCoords[3] = {};

TTriangle3Single tri(const TVector3Single& a, const TVector3Single& b, const TVector3Single& c) {
    return TTriangle3Single{{a, b, c}};
}

std::unique_ptr<TTriangleOctree> octreeOf(const std::vector<TTriangle3Single>& triangles, const TBox3D& box,
                                          int32_t maxDepth, int32_t leafCapacity) {
    auto tree = std::make_unique<TTriangleOctree>(TOctreeLimits{maxDepth, leafCapacity}, box);
    for (const auto& t : triangles) tree->addItemTriangle(t, noNormals, noTexCoords, TFaceRef{-1, -1});
    return tree;
}

// The nearest hit over every triangle of the tree; distance < 0 for none.
struct BruteHit {
    const T3DTriangle* triangle = nullptr;
    float distance = -1;
};

BruteHit bruteLine(TTriangleOctree& tree, const TVector3Single& start, const TVector3Single& dir, bool isSegment,
                   bool skipStartMargin) {
    BruteHit best;
    for (int32_t i = 0; i < tree.triangles().count(); ++i) {
        const T3DTriangle& t = *tree.triangles().ptr(i);
        TVector3Single p;
        float d;
        const bool hit = isSegment ? triangleSegmentIntersection(p, d, t.localTriangle, t.localPlane, start, dir)
                                   : triangleRayIntersection(p, d, t.localTriangle, t.localPlane, start, dir);
        if (!hit || (skipStartMargin && vector3Equals(p, start))) continue;
        if (!best.triangle || d < best.distance) best = {&t, d};
    }
    return best;
}

template <class Test>
bool bruteAny(TTriangleOctree& tree, const Test& test) {
    for (int32_t i = 0; i < tree.triangles().count(); ++i)
        if (test(*tree.triangles().ptr(i))) return true;
    return false;
}

TVector3Single randomPoint(std::mt19937& rng, float lo, float hi) {
    std::uniform_real_distribution<float> u(lo, hi);
    return vector3(u(rng), u(rng), u(rng));
}

}  // namespace

// Over random scenes (one of them flat on z) the tree answers as a loop over every triangle.
TEST(TriangleOctree, QueriesEqualBruteForce) {
    std::mt19937 rng(80);
    for (const bool flat : {false, true}) {
        std::vector<TTriangle3Single> triangles;
        for (int i = 0; i < 400; ++i) {
            TVector3Single c = randomPoint(rng, 0, 10);
            if (flat) c[2] = 0;
            TVector3Single a = c + randomPoint(rng, -1, 1), b = c + randomPoint(rng, -1, 1),
                           d = c + randomPoint(rng, -1, 1);
            if (flat) a[2] = b[2] = d[2] = 0;
            triangles.push_back(tri(a, b, d));
        }
        TBox3D box = emptyBox3D;
        for (const auto& t : triangles) box.include(triangleBoundingBox(t));
        auto tree = octreeOf(triangles, box, 8, 4);
        ASSERT_GT(tree->totalNonLeafNodes, 0);

        for (int q = 0; q < 500; ++q) {
            const TVector3Single start = randomPoint(rng, -2, 12);
            TVector3Single dir = randomPoint(rng, -1, 1);
            if (flat && q % 2) dir = vector3(dir[0], dir[1], 0);  // rays lying in the flat node
            for (const bool isSegment : {false, true}) {
                const TVector3Single lineDir = isSegment ? dir * 8.0f : dir;
                const BruteHit expected = bruteLine(*tree, start, lineDir, isSegment, false);
                TVector3Single point;
                float distance = 0;
                T3DTriangle* closest =
                    isSegment ? tree->segmentCollision(point, distance, start, start + lineDir, true, false)
                              : tree->rayCollision(point, distance, start, lineDir, true, false);
                ASSERT_EQ(closest, expected.triangle) << "query " << q << " segment " << isSegment;
                if (closest) {
                    EXPECT_FLOAT_EQ(distance, expected.distance);
                }
                const bool any = isSegment ? tree->isSegmentCollision(start, start + lineDir, false)
                                           : tree->isRayCollision(start, lineDir, false);
                EXPECT_EQ(any, expected.triangle != nullptr);
            }

            const float radius = std::uniform_real_distribution<float>(0.05f, 1.5f)(rng);
            T3DTriangle* sphereHit = tree->sphereCollision(start, radius);
            EXPECT_EQ(sphereHit != nullptr, bruteAny(*tree, [&](const T3DTriangle& t) {
                          return triangleMeetsSphere(t.localTriangle, t.localPlane, start, radius);
                      }));
            const TBox3D queryBox = box3DAroundPointRadius(start, radius);
            EXPECT_EQ(tree->isBoxCollision(queryBox),
                      bruteAny(*tree, [&](const T3DTriangle& t) { return queryBox.isTriangleCollision(t.localTriangle); }));
            const TVector2Single p2 = vector2(start[0], start[1]);
            EXPECT_EQ(tree->isSphereCollision2D(p2, radius),
                      bruteAny(*tree, [&](const T3DTriangle& t) { return t.sphereCollision2D(p2, radius); }));
            EXPECT_EQ(tree->isPointCollision2D(p2), bruteAny(*tree, [&](const T3DTriangle& t) {
                          const TTriangle2Single t2{{vector2(t.localTriangle[0][0], t.localTriangle[0][1]),
                                                     vector2(t.localTriangle[1][0], t.localTriangle[1][1]),
                                                     vector2(t.localTriangle[2][0], t.localTriangle[2][1])}};
                          return pointInTriangle2D(p2, t2);
                      }));
        }
    }
}

// The first child on the ray holds a triangle whose hit lies beyond that child; a nearer triangle of
// the next child wins. A segment starting on a triangle can leave that triangle out.
TEST(TriangleOctree, ClosestHitAcrossChildrenAndStartMargin) {
    const TBox3D box = box3D(vector3(0, 0, 0), vector3(2, 2, 2));
    const TTriangle3Single slanted = tri(vector3(0.2f, 0.9f, 0.5f), vector3(1.9f, 0.1f, 0.1f), vector3(1.9f, 0.1f, 0.9f));
    const TTriangle3Single nearer = tri(vector3(1.02f, 0.3f, 0.3f), vector3(1.02f, 0.7f, 0.3f), vector3(1.02f, 0.5f, 0.7f));
    auto tree = octreeOf({slanted, nearer}, box, 1, 1);
    ASSERT_FALSE(tree->treeRoot()->isLeaf());

    TVector3Single point;
    float distance;
    T3DTriangle* hit = tree->rayCollision(point, distance, vector3(0.1f, 0.5f, 0.5f), vector3(1, 0, 0), true, false);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, tree->triangles().ptr(1));
    EXPECT_NEAR(point[0], 1.02f, 1e-5f);

    const TVector3Single onNearer = vector3(1.02f, 0.5f, 0.45f);
    EXPECT_EQ(tree->segmentCollision(onNearer, vector3(1.9f, 0.5f, 0.45f), true, false), tree->triangles().ptr(1));
    EXPECT_EQ(tree->segmentCollision(onNearer, vector3(1.9f, 0.5f, 0.45f), true, true), tree->triangles().ptr(0));

    // The skipped item and the skip test leave triangles out the same way.
    TTriangleQueryFilter filter;
    filter.skippedItem = tree->triangles().ptr(1);
    EXPECT_EQ(tree->rayCollision(vector3(0.1f, 0.5f, 0.5f), vector3(1, 0, 0), true, false, filter),
              tree->triangles().ptr(0));
    filter.skippedItem = nullptr;
    filter.skipTest.code = [](void*, const TBaseTrianglesOctree*, const T3DTriangle*) { return true; };
    EXPECT_EQ(tree->rayCollision(vector3(0.1f, 0.5f, 0.5f), vector3(1, 0, 0), true, false, filter), nullptr);
    EXPECT_EQ(tree->sphereCollision(vector3(1.02f, 0.5f, 0.5f), 0.1f, filter), nullptr);
}

// A triangle kept in several leaves is tested once per query.
TEST(TriangleOctree, SharedTriangleTestedOncePerQuery) {
    const TBox3D box = box3D(vector3(0, 0, 0), vector3(2, 2, 2));
    const TTriangle3Single floor = tri(vector3(0, 0.5f, 0), vector3(2, 0.5f, 0), vector3(0, 0.5f, 2));
    const TTriangle3Single high = tri(vector3(0.1f, 1.5f, 0.1f), vector3(0.3f, 1.5f, 0.1f), vector3(0.1f, 1.5f, 0.3f));
    auto tree = octreeOf({floor, high}, box, 1, 1);
    const int64_t before = triangleMailboxTests();
    EXPECT_FALSE(tree->isSegmentCollision(vector3(0.1f, 0.1f, 0.1f), vector3(1.9f, 0.4f, 1.9f), false));
    EXPECT_EQ(triangleMailboxTests() - before, 1);
}

TEST(TriangleOctree, DegenerateTrianglesAndEmptyTree) {
    const TBox3D box = box3D(vector3(-1, -1, -1), vector3(1, 1, 1));
    TTriangleOctree tree(TOctreeLimits{10, 32}, box);
    EXPECT_EQ(tree.statistics(), "\r\nTriCnt0\r\n");
    EXPECT_FALSE(tree.addItemTriangle(tri(vector3(0, 0, 0), vector3(0, 0, 0), vector3(1, 0, 0)), noNormals,
                                      noTexCoords, TFaceRef{-1, -1}));
    // Its direction comes out as (-0, 0, 0).
    EXPECT_FALSE(tree.addItemTriangle(tri(vector3(0, 0, 0), vector3(0, 0.5f, 0), vector3(0, 0.5f, 0)), noNormals,
                                      noTexCoords, TFaceRef{-1, -1}));
    EXPECT_EQ(tree.trianglesCount(), 0);
    EXPECT_EQ(tree.rayCollision(vector3(0.2f, 0, -1), vector3(0, 0, 1), true, false), nullptr);

    T3DTriangle* ground = reinterpret_cast<T3DTriangle*>(&tree);
    float height = 0;
    EXPECT_FALSE(tree.heightAbove(vector3(0, 0, 0), vector3(0, 1, 0), ground, height));
    EXPECT_EQ(ground, nullptr);
    EXPECT_EQ(height, 3.4028235e38f);

    ASSERT_TRUE(tree.addItemTriangle(tri(vector3(-1, -1, -1), vector3(1, -1, -1), vector3(0, -1, 1)), noNormals,
                                     noTexCoords, TFaceRef{-1, -1}));
    EXPECT_TRUE(tree.heightAbove(vector3(0, 0.5f, 0), vector3(0, 1, 0), ground, height));
    EXPECT_EQ(ground, tree.triangles().ptr(0));
    EXPECT_FLOAT_EQ(height, 1.5f);
    EXPECT_EQ(tree.statistics(), "\r\n1 tris, 1 leaves, 1.000000 leaves/tri\r\n");
}

// A wall at x = 0 facing +x.
TEST(TriangleOctree, MovesSlideAlongWalls) {
    const TBox3D box = box3D(vector3(-10, -10, -10), vector3(10, 10, 10));
    auto tree = octreeOf({tri(vector3(0, -10, -10), vector3(0, 10, -10), vector3(0, 10, 10)),
                          tri(vector3(0, -10, -10), vector3(0, 10, 10), vector3(0, -10, 10))},
                         box, 10, 32);
    const float radius = 0.5f;
    struct Case {
        const char* name;
        TVector3Single oldPos, proposed;
        bool allowed;
    };
    const Case cases[] = {
        {"segment through the wall, diagonal", vector3(2, 0, 0), vector3(-1, 1, 0), true},
        {"sphere touching the wall, diagonal", vector3(1, 0, 0), vector3(0.3f, 0.7f, 0), true},
    };
    for (const Case& c : cases) {
        TVector3Single newPos;
        EXPECT_EQ(tree->moveCollision(c.oldPos, c.proposed, newPos, true, radius, TBox3D{}, TBox3D{}), c.allowed)
            << c.name;
        EXPECT_FLOAT_EQ(newPos[0], c.oldPos[0]) << c.name;
        EXPECT_NEAR(pointsDistance(c.oldPos, newPos), pointsDistance(c.oldPos, c.proposed), 1e-5f) << c.name;
        EXPECT_GT(newPos[1], 0) << c.name;
    }

    // Straight at the wall: pushed back to 1.01 radius from it; straight through it: refused.
    TVector3Single newPos;
    EXPECT_TRUE(tree->moveCollision(vector3(2, 0, 0), vector3(0.2f, 0, 0), newPos, true, radius, TBox3D{}, TBox3D{}));
    EXPECT_FLOAT_EQ(newPos[0], 1.01f * radius);
    EXPECT_FALSE(tree->moveCollision(vector3(2, 0, 0), vector3(-1, 0, 0), newPos, true, radius, TBox3D{}, TBox3D{}));

    // Far from the wall the move stands; a box move is the plain test.
    EXPECT_TRUE(tree->moveCollision(vector3(5, 0, 0), vector3(4, 1, 0), newPos, true, radius, TBox3D{}, TBox3D{}));
    EXPECT_EQ(newPos, vector3(4, 1, 0));
    const TBox3D boxAtWall = box3D(vector3(-0.1f, -1, -1), vector3(0.1f, 1, 1));
    EXPECT_FALSE(tree->moveCollision(vector3(5, 0, 0), vector3(3, 0, 0), newPos, false, 0, TBox3D{}, boxAtWall));
}
