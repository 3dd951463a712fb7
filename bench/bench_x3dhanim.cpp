// A humanoid traversal that skins 10^5 vertices, each moved by four joints, beside a plain glm loop
// of the same weighted sums over the same four matrices.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "bench/benchPairs.h"
#include "vorx/x3d/x3dNodesHAnim.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;

namespace {

constexpr int kSkinPoints = 100000;
constexpr int kSkinJoints = 4;

void skinning(benchmark::State& state) {
    THAnimHumanoidNode humanoid("", "");
    auto* coord = new TCoordinateNode("", "");
    humanoid.fdSkinCoord->setValue(coord);
    TVector3SingleList& points = coord->fdPoint->items();
    points.setCount(kSkinPoints);
    std::vector<glm::vec3> rest(kSkinPoints), out(kSkinPoints);
    for (int i = 0; i < kSkinPoints; ++i) {
        points.list()[i] = vector3(float(i % 101), float(i % 37), float(i % 13));
        rest[size_t(i)] = glm::vec3(float(i % 101), float(i % 37), float(i % 13));
    }
    std::vector<int32_t> all(kSkinPoints);
    for (int i = 0; i < kSkinPoints; ++i) all[size_t(i)] = i;
    const std::vector<float> quarter(kSkinPoints, 0.25f);
    std::vector<THAnimJointNode*> joints;
    for (int j = 0; j < kSkinJoints; ++j) {
        auto* joint = new THAnimJointNode("", "");
        joint->fdTranslation->setValue(vector3(float(j), 1, 0));
        joint->fdRotation->setValue(vector4(0, 1, 0, 0.25f * float(j + 1)));
        joint->fdSkinCoordIndex->setItems(std::span<const int32_t>(all));
        joint->fdSkinCoordWeight->setItems(std::span<const float>(quarter));
        humanoid.fdSkeleton->add(joint);
        humanoid.fdJoints->add(joint);
        joints.push_back(joint);
    }
    humanoid.buildVertexJoints();
    auto traverse = [&] {
        humanoid.traverse(nullptr, [](TX3DNode*, TTraverseStateStack&, TTraversalParentLink*, bool&) -> void* {
            return nullptr;
        });
    };
    traverse();
    glm::mat4 m[kSkinJoints];
    for (int j = 0; j < kSkinJoints; ++j) m[j] = glm::make_mat4(&joints[size_t(j)]->humanoidTransformation()[0][0]);
    trevix::bench::runPaired(
        state,
        [&] {
            traverse();
            benchmark::DoNotOptimize(points.list());
        },
        [&] {
            for (size_t i = 0; i < size_t(kSkinPoints); ++i) {
                const glm::vec4 r(rest[i], 1);
                glm::vec3 p(0);
                float w = 0;
                for (int j = 0; j < kSkinJoints; ++j) {
                    w += 0.25f;
                    p += 0.25f * glm::vec3(m[j] * r);
                }
                out[i] = rest[i] * (1 - w) + p;
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        kSkinPoints);
}

BENCHMARK(skinning)->Name("HAnimHumanoid/1e5_vertices_4_joints_vs_glm")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
