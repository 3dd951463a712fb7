// Ear clipping of non-convex faces, the polygon normal, and smooth, flat and crease-angle normals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "logCapture.h"
#include "resourceLimits.h"
#include "vorx/geometry/geometryTestSupport.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/scene/qorNormals.h"
#include "vorx/scene/qorTriangle.h"
#include "vorx/scene/qorTriangulator.h"

using namespace vorx;

namespace {

using Triangles = std::vector<std::array<int32_t, 3>>;

Triangles triangulate(const std::vector<TVector3Single>& v, const std::vector<int32_t>& corners, int32_t add = 0) {
    Triangles result;
    triangulatePolygon(corners.empty() ? nullptr : corners.data(),
                       corners.empty() ? int32_t(v.size()) : int32_t(corners.size()), v.data(), int32_t(v.size()),
                       [&](int32_t a, int32_t b, int32_t c) { result.push_back({a, b, c}); }, add);
    return result;
}

// Signed area along z of the triangles (corner numbers index v directly).
double areaZ(const std::vector<TVector3Single>& v, const Triangles& triangles) {
    double sum = 0;
    for (const auto& t : triangles) sum += triangleDirection(v[t[0]], v[t[1]], v[t[2]])[2] / 2.0;
    return sum;
}

double polygonAreaZ(const std::vector<TVector3Single>& v) {
    double sum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& a = v[i];
        const auto& b = v[(i + 1) % v.size()];
        sum += double(a[0]) * b[1] - double(b[0]) * a[1];
    }
    return sum / 2;
}

}  // namespace

TEST(Triangulator, SmallFacesAndCornerOffsets) {
    // A square is cut at its corner farthest from the centre, with no ear test.
    const std::vector<TVector3Single> square = {vector3(0, 0, 0), vector3(1, 0, 0), vector3(3, 3, 0),
                                                vector3(0, 1, 0)};
    EXPECT_EQ(triangulate(square, {}), (Triangles{{1, 2, 3}, {3, 0, 1}}));
    EXPECT_EQ(triangulate(square, {0, 1, 2}, 10), (Triangles{{10, 11, 12}}));
    EXPECT_EQ(triangulate(square, {0, 1}), Triangles{});
}

TEST(Triangulator, LShapedHexagonLeavesTheNotchUncovered) {
    const std::vector<TVector3Single> l = {vector3(0, 0, 0), vector3(2, 0, 0), vector3(2, 1, 0),
                                           vector3(1, 1, 0), vector3(1, 2, 0), vector3(0, 2, 0)};
    const Triangles t = triangulate(l, {});
    ASSERT_EQ(t.size(), 4u);
    for (const auto& tri : t) {
        const TVector3Single n = triangleNormal(l[tri[0]], l[tri[1]], l[tri[2]]);
        EXPECT_GT(n[2], 0.99f);
        // No triangle reaches into the notch around (1.5, 1.5).
        TTriangle3Single tr{{l[tri[0]], l[tri[1]], l[tri[2]]}};
        EXPECT_FALSE(pointLiesInTriangle(vector3(1.5f, 1.5f, 0), tr, n));
    }
    EXPECT_NEAR(areaZ(l, t), 3.0, 1e-5);
}

TEST(Triangulator, RandomSimplePolygonsAreCoveredExactly) {
    std::mt19937 random(79);
    std::uniform_real_distribution<float> radius(0.3f, 2.0f);
    for (int round = 0; round < 200; ++round) {
        // Star-shaped around the origin, so simple.
        const int n = 5 + round % 12;
        std::vector<TVector3Single> v;
        for (int k = 0; k < n; ++k) {
            const double angle = 2 * M_PI * k / n;
            const float r = radius(random);
            v.push_back(vector3(float(r * std::cos(angle)), float(r * std::sin(angle)), 0.5f));
        }
        const Triangles t = triangulate(v, {});
        SCOPED_TRACE(round);
        EXPECT_EQ(t.size(), size_t(n - 2));
        EXPECT_NEAR(areaZ(v, t), polygonAreaZ(v), 1e-4 * std::fabs(polygonAreaZ(v)));
    }
}

TEST(Triangulator, DegenerateFaces) {
    // A repeated corner: its ear is a line and it goes without a triangle.
    const std::vector<TVector3Single> pentagon = {vector3(0, 0, 0), vector3(2, 0, 0), vector3(2, 0, 0),
                                                  vector3(2, 2, 0), vector3(0, 2, 0)};
    const Triangles t = triangulate(pentagon, {});
    EXPECT_FALSE(t.empty());
    EXPECT_NEAR(areaZ(pentagon, t), 4.0, 1e-5);
    for (const auto& tri : t) EXPECT_FALSE(tri[0] == 2 && tri[1] == 1);

    LogCapture log;
    std::vector<TVector3Single> line;
    for (int k = 0; k < 6; ++k) line.push_back(vector3(float(k), 0, 0));
    EXPECT_TRUE(triangulate(line, {}).empty());
    EXPECT_NE(log.text().find("Face is line"), std::string::npos);
    const std::vector<TVector3Single> point(5, vector3(1, 1, 1));
    EXPECT_TRUE(triangulate(point, {}).empty());
    EXPECT_NE(log.text().find("Face is pnt"), std::string::npos);

    // Vertex numbers beyond the coordinates (and negative ones) read as zero, not from memory.
    EXPECT_NO_THROW(triangulate(pentagon, {0, 1, 99, -5, 4}));
}

TEST(Normals, PolygonNormalOfNonConvexPolygons) {
    const std::vector<TVector3Single> l = {vector3(0, 0, 0), vector3(2, 0, 0), vector3(2, 1, 0),
                                           vector3(1, 1, 0), vector3(1, 2, 0), vector3(0, 2, 0)};
    const std::vector<int32_t> ccw = {0, 1, 2, 3, 4, 5}, cw = {5, 4, 3, 2, 1, 0};
    const TVector3Single bad = vector3(7, 7, 7);
    EXPECT_TRUE(vector3Equals(polygonNormal(ccw.data(), 6, l.data(), 6, false, bad), vector3(0, 0, 1)));
    EXPECT_TRUE(vector3Equals(polygonNormal(cw.data(), 6, l.data(), 6, false, bad), vector3(0, 0, -1)));
    EXPECT_TRUE(vector3PerfectlyEquals(polygonNormal(ccw.data(), 2, l.data(), 6, false, bad), bad));
    const std::vector<int32_t> same = {1, 1, 1, 1};
    EXPECT_TRUE(vector3PerfectlyEquals(polygonNormal(same.data(), 4, l.data(), 6, false, bad), bad));
}

namespace {

// A unit cube of six quads, every face counter-clockwise from outside.
struct Cube {
    TVector3SingleList coords;
    TLongIntList index;
    Cube() {
        for (int i = 0; i < 8; ++i) coords.add(vector3(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)));
        index.addArray({0, 2, 3, 1, -1, 4, 5, 7, 6, -1, 0, 1, 5, 4, -1, 2, 6, 7, 3, -1, 0, 4, 6, 2, -1, 1, 3, 7, 5, -1});
    }
};

}  // namespace

TEST(Normals, CreaseAngleSplitsOrSmoothsTheCubeCorners) {
    Cube cube;
    auto sharp = creaseNormals(cube.index, cube.coords, true, 0.5f, true);
    auto smooth = creaseNormals(cube.index, cube.coords, true, 2.0f, true);
    ASSERT_EQ(sharp->count(), cube.index.count());
    const float s = 1 / std::sqrt(3.0f);
    for (int32_t j = 0; j < cube.index.count(); ++j) {
        const int32_t v = cube.index.items(j);
        if (v < 0) continue;
        // Sharp: the face's own axis normal, pointing away from the centre.
        const TVector3Single n = sharp->items(j);
        EXPECT_NEAR(vector3Length(n), 1, 1e-5);
        EXPECT_NEAR(std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]), 1, 1e-5);
        const TVector3Single out = cube.coords.items(v) - vector3(0.5f, 0.5f, 0.5f);
        EXPECT_GT(vector3Dot(n, out), 0);
        // Smooth: the normalised sum of the three face normals at the corner.
        EXPECT_TRUE(vector3EqualsEps(smooth->items(j), vector3(out[0] > 0 ? s : -s, out[1] > 0 ? s : -s,
                                                               out[2] > 0 ? s : -s), 1e-5f));
    }
    // Three different normals at corner 0, one per face.
    std::vector<TVector3Single> atZero;
    for (int32_t j = 0; j < cube.index.count(); ++j)
        if (cube.index.items(j) == 0) atZero.push_back(sharp->items(j));
    ASSERT_EQ(atZero.size(), 3u);
    EXPECT_FALSE(vector3Equals(atZero[0], atZero[1]));
    EXPECT_FALSE(vector3Equals(atZero[1], atZero[2]));
}

TEST(Normals, DegenerateFacesAndIndexesBeyondTheCoordinates) {
    TVector3SingleList coords;
    for (auto v : {vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 1, 0)}) coords.add(v);
    TLongIntList index;
    // A face whose corners coincide, an empty face, a face with an index beyond the coordinates.
    index.addArray({1, 1, 1, -1, -1, 0, 1, 2, 9, -1});
    auto flat = flatNormals(index, coords, true, false);
    ASSERT_EQ(flat->count(), 3);
    EXPECT_TRUE(vector3IsPerfectlyZero(flat->items(0)));
    EXPECT_TRUE(vector3IsPerfectlyZero(flat->items(1)));
    auto crease = creaseNormals(index, coords, true, 0.5f, false);
    EXPECT_TRUE(vector3PerfectlyEquals(crease->items(0), vector3(0, 0, 1)));
    // The entry beyond the coordinates gets nothing; the others the face's normal.
    EXPECT_TRUE(vector3IsPerfectlyZero(crease->items(8)));
    EXPECT_TRUE(vector3Equals(crease->items(5), crease->items(6)));
}

class NormalsOfNodes : public geometrytest::GeometryTest {};

TEST_F(NormalsOfNodes, FalseCcwReversesAllThreeKinds) {
    Cube cube;
    TIndexedFaceSetNode node("", "");
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems(std::span<const TVector3Single>(cube.coords.list(), size_t(cube.coords.count())));
    node.fdCoord->setValue(coord);
    node.fdCoordIndex->setItems(std::span<const int32_t>(cube.index.list(), size_t(cube.index.count())));
    TTraverseState state;

    auto smoothCcw = smoothNormals(node, state, true), smoothCw = smoothNormals(node, state, false);
    ASSERT_EQ(smoothCcw->count(), 8);
    const float s = 1 / std::sqrt(3.0f);
    EXPECT_TRUE(vector3EqualsEps(smoothCcw->items(7), vector3(s, s, s), 1e-5f));
    auto flatCcw = flatNormals(cube.index, cube.coords, true, true), flatCw = flatNormals(cube.index, cube.coords, false, true);
    auto creaseCcw = creaseNormals(cube.index, cube.coords, true, 0.5f, true),
         creaseCw = creaseNormals(cube.index, cube.coords, false, 0.5f, true);
    for (auto [a, b] : {std::pair{smoothCcw.get(), smoothCw.get()}, std::pair{flatCcw.get(), flatCw.get()},
                        std::pair{creaseCcw.get(), creaseCw.get()}}) {
        ASSERT_EQ(a->count(), b->count());
        for (int32_t i = 0; i < a->count(); ++i) EXPECT_TRUE(vector3PerfectlyEquals(a->items(i), -b->items(i)));
    }
    TIndexedFaceSetNode empty("", "");
    EXPECT_EQ(smoothNormals(empty, state, true), nullptr);
}

// Faces of many corners, honest and degenerate, are cut in O(n log n) within the limits: a
// simple polygon into n - 2 triangles covering its area, all turned like the polygon.
TEST(Triangulator, FacesOfManyCornersWithinLimits) {
    struct Case {
        const char* name;
        std::vector<TVector3Single> corners;
        size_t triangles;  // expected, for a simple polygon without repeated corners; 0 to skip
    };
    auto star = [](int n, float inner) {
        std::vector<TVector3Single> v;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            const float r = i % 2 ? inner : 1.0f;
            v.push_back(vector3(float(r * std::cos(a)), float(r * std::sin(a)), 0));
        }
        return v;
    };
    auto comb = [](int teeth) {
        // Vertical teeth on a base: every tooth a reflex pair, the whole face one monotone mess.
        std::vector<TVector3Single> v{vector3(0, 0, 0), vector3(float(2 * teeth), 0, 0)};
        for (int i = teeth - 1; i >= 0; --i) {
            v.push_back(vector3(float(2 * i + 2), 10, 0));
            v.push_back(vector3(float(2 * i + 1), 10, 0));
            v.push_back(vector3(float(2 * i + 1), 1, 0));
            v.push_back(vector3(float(2 * i), 1, 0));
        }
        v.pop_back();
        return v;
    };
    auto repeated = [](int n) {
        std::vector<TVector3Single> v{vector3(0, 0, 0), vector3(4, 0, 0), vector3(4, 4, 0)};
        for (int i = 0; i < n; ++i) v.push_back(vector3(0, 4, 0));
        return v;
    };
    auto collinear = [](int n) {
        std::vector<TVector3Single> v;
        for (int i = 0; i < n; ++i) v.push_back(vector3(float(i), float(i), 0));
        return v;
    };
    const std::vector<Case> cases = {
        {"star of 100000", star(100000, 0.5f), 99998},
        {"comb of 2000 teeth", comb(2000), 0},
        {"square with 8000 repeats", repeated(8000), 2},
        {"4000 corners on a line", collinear(4000), 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(trevix::testing::runsWithinLimits({20, size_t(2) << 30, 60}, [&] {
            const Triangles t = triangulate(c.corners, {});
            if (c.triangles && t.size() != c.triangles) return false;
            for (const auto& tri : t)
                for (int32_t k : tri)
                    if (k < 0 || size_t(k) >= c.corners.size()) return false;
            // Every triangle turns like the polygon, and together they cover its area.
            for (const auto& tri : t)
                if (triangleDirection(c.corners[tri[0]], c.corners[tri[1]], c.corners[tri[2]])[2] < 0) return false;
            const double want = polygonAreaZ(c.corners);
            return std::fabs(areaZ(c.corners, t) - want) <= 1e-3 * std::max(1.0, std::fabs(want));
        })) << c.name;
    }
}
