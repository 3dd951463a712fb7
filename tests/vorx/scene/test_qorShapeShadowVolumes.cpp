#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "vorx/scene/qorShapeShadowVolumes.h"

using namespace vorx;

namespace {

class TrianglesShape : public IShadowVolumesShape {
public:
    std::vector<TTriangle3Single> triangles;
    bool caster = true;
    int triangulations = 0;

    bool shadowCaster() override { return caster; }
    int32_t trianglesCount(bool) override { return static_cast<int32_t>(triangles.size()); }
    void triangulateLocal(bool, const std::function<void(const TTriangle3Single&)>& handler) override {
        ++triangulations;
        for (const auto& t : triangles) handler(t);
    }
};

TTriangle3Single tri(const TVector3Single& a, const TVector3Single& b, const TVector3Single& c) {
    return TTriangle3Single{{a, b, c}};
}

// A unit cube, every face wound counter-clockwise seen from outside.
std::vector<TTriangle3Single> cubeTriangles() {
    std::vector<TTriangle3Single> result;
    const TVector3Single center = vector3(0.5f, 0.5f, 0.5f);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            TVector3Single q[4];
            const int uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) {
                q[i][axis] = float(side);
                q[i][u] = float(uv[i][0]);
                q[i][v] = float(uv[i][1]);
            }
            for (const auto& t : {tri(q[0], q[1], q[2]), tri(q[0], q[2], q[3])}) {
                const TVector3Single outward = (t[0] + t[1] + t[2]) * (1.0f / 3) - center;
                result.push_back(dot(triangleDirection(t), outward) < 0 ? t : tri(t[0], t[2], t[1]));
            }
        }
    return result;
}

}  // namespace

TEST(ShapeShadowVolumes, ManifoldAndBorderEdges) {
    const TVector3Single a = vector3(0, 0, 0), b = vector3(1, 0, 0), c = vector3(0, 1, 0), d = vector3(1, 1, 0);
    struct Case {
        const char* name;
        std::vector<TTriangle3Single> triangles;
        int32_t manifold, border;
    };
    const Case cases[] = {
        {"closed cube", cubeTriangles(), 18, 0},
        {"one triangle", {tri(a, b, c)}, 0, 3},
        {"shared edge, opposite directions", {tri(a, b, c), tri(b, d, c)}, 1, 4},
        {"shared edge, same direction", {tri(a, b, c), tri(b, c, d)}, 0, 6},
        {"degenerate triangle left out", {tri(a, b, c), tri(a, a, b)}, 0, 3},
    };
    for (const Case& k : cases) {
        TrianglesShape shape;
        shape.triangles = k.triangles;
        TShapeShadowVolumes volumes(shape);
        EXPECT_EQ(volumes.manifoldEdges().count(), k.manifold) << k.name;
        EXPECT_EQ(volumes.borderEdges().count(), k.border) << k.name;
    }

    TrianglesShape single;
    single.triangles = {tri(a, b, c)};
    TShapeShadowVolumes volumes(single);
    std::set<int32_t> vertexIndexes;
    for (int32_t i = 0; i < volumes.borderEdges().count(); ++i) {
        vertexIndexes.insert(volumes.borderEdges().ptr(i)->vertexIndex);
        EXPECT_EQ(volumes.borderEdges().ptr(i)->triangleIndex, 0);
    }
    EXPECT_EQ(vertexIndexes, (std::set<int32_t>{0, 1, 2}));

    // The manifold edge names both triangles and runs as the first one gives it.
    TrianglesShape pair;
    pair.triangles = {tri(a, b, c), tri(b, d, c)};
    TShapeShadowVolumes pairVolumes(pair);
    const TManifoldEdge& e = *pairVolumes.manifoldEdges().ptr(0);
    EXPECT_EQ(e.vertexIndex, 1);
    EXPECT_EQ(e.triangles[0], 0);
    EXPECT_EQ(e.triangles[1], 1);
    EXPECT_EQ(e.vertices[0], b);
    EXPECT_EQ(e.vertices[1], c);
}

TEST(ShapeShadowVolumes, NonCasterAndInvalidation) {
    TrianglesShape shape;
    shape.triangles = cubeTriangles();
    shape.caster = false;
    TShapeShadowVolumes volumes(shape);
    EXPECT_EQ(volumes.casterTriangles().count(), 0);
    EXPECT_EQ(volumes.manifoldEdges().count(), 0);
    EXPECT_EQ(volumes.borderEdges().count(), 0);

    // Forgetting the triangles keeps the edges; only freeing everything recomputes them.
    shape.caster = true;
    volumes.invalidateCasterTriangles();
    EXPECT_EQ(volumes.casterTriangles().count(), 12);
    EXPECT_EQ(volumes.manifoldEdges().count(), 0);
    volumes.freeResources();
    volumes.prepareResources();
    EXPECT_EQ(volumes.manifoldEdges().count(), 18);
    const int before = shape.triangulations;
    volumes.prepareResources();
    EXPECT_EQ(shape.triangulations, before);
}
