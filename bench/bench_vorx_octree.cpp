// Ray and sphere queries against 10^3 to 10^6 random triangles: the triangle octree beside a loop
// over every triangle. The per-query times (ns/item) at each size show how each grows.
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "bench/benchPairs.h"
#include "vorx/scene/qorTriangleOctree.h"

using namespace vorx;

namespace {

constexpr int queriesPerRun = 16;

struct Scene {
    std::unique_ptr<TTriangleOctree> tree;
    std::vector<TVector3Single> origins, directions;
};

// Small triangles scattered through a cube whose side grows with the count, so the density stays.
const Scene& sceneOf(int count) {
    static std::map<int, Scene> scenes;
    auto found = scenes.find(count);
    if (found != scenes.end()) return found->second;
    Scene& s = scenes[count];
    std::mt19937 rng{uint32_t(count)};
    const float side = std::cbrt(float(count)) * 2;
    std::uniform_real_distribution<float> pos(0, side), off(-1, 1);
    const TVector3Single normals[3] = {};
    const TVector4Single texCoords[3] = {};
    s.tree = std::make_unique<TTriangleOctree>(TOctreeLimits{10, 20}, box3D(vector3(-1, -1, -1),
                                                                           vector3(side + 1, side + 1, side + 1)));
    s.tree->reserveTriangles(count);
    for (int i = 0; i < count; ++i) {
        const TVector3Single c = vector3(pos(rng), pos(rng), pos(rng));
        const TTriangle3Single t{{c + vector3(off(rng), off(rng), off(rng)), c + vector3(off(rng), off(rng), off(rng)),
                                  c + vector3(off(rng), off(rng), off(rng))}};
        s.tree->addItemTriangle(t, normals, texCoords, TFaceRef{-1, -1});
    }
    for (int q = 0; q < queriesPerRun; ++q) {
        s.origins.push_back(vector3(pos(rng), pos(rng), pos(rng)));
        s.directions.push_back(vector3Normalized(vector3(off(rng), off(rng), off(rng) + 0.01f)));
    }
    return s;
}

// Our tree's query beside the peer's walk over every triangle, each asked for every query of
// the scene; both answer the triangle they found, or null.
template <class Ours, class Peer>
void runQueriesPaired(benchmark::State& state, Ours&& ours, Peer&& peer) {
    const Scene& s = sceneOf(int(state.range(0)));
    trevix::bench::runPaired(
        state,
        [&] {
            for (int q = 0; q < queriesPerRun; ++q) benchmark::DoNotOptimize(ours(s, q));
        },
        [&] {
            for (int q = 0; q < queriesPerRun; ++q) benchmark::DoNotOptimize(peer(s, q));
        },
        queriesPerRun);
}

void BM_RayClosestHit(benchmark::State& state) {
    runQueriesPaired(
        state, [](const Scene& s, int q) { return s.tree->rayCollision(s.origins[q], s.directions[q], true, false); },
        [](const Scene& s, int q) {
            T3DTriangleList& triangles = s.tree->triangles();
            const T3DTriangle* best = nullptr;
            float bestDistance = 0;
            for (int32_t i = 0; i < triangles.count(); ++i) {
                const T3DTriangle& t = *triangles.ptr(i);
                TVector3Single p;
                float d;
                if (triangleRayIntersection(p, d, t.localTriangle, t.localPlane, s.origins[q], s.directions[q]) &&
                    (!best || d < bestDistance)) {
                    best = &t;
                    bestDistance = d;
                }
            }
            return best;
        });
}

void BM_SphereCollision(benchmark::State& state) {
    runQueriesPaired(
        state, [](const Scene& s, int q) { return s.tree->sphereCollision(s.origins[q], 0.5f); },
        [](const Scene& s, int q) {
            T3DTriangleList& triangles = s.tree->triangles();
            const T3DTriangle* hit = nullptr;
            for (int32_t i = 0; i < triangles.count() && !hit; ++i) {
                const T3DTriangle& t = *triangles.ptr(i);
                if (triangleMeetsSphere(t.localTriangle, t.localPlane, s.origins[q], 0.5f)) hit = &t;
            }
            return hit;
        });
}

}  // namespace

BENCHMARK(BM_RayClosestHit)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SphereCollision)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
