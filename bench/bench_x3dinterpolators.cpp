// Interpolators answering set_fraction beside the plain mixes they stand for: a
// CoordinateInterpolator of 10^5 points per key beside a glm::mix loop over the same arrays, and an
// OrientationInterpolator receiving a run of fractions beside glm::slerp of the same axis-angle
// rotations (converted to quaternions and back, as the interpolator must).
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "bench/benchPairs.h"
#include "vorx/x3d/x3dNodesInterpolators.h"

using namespace vorx;

namespace {

constexpr int kPoints = 100000;
constexpr int kFractions = 10000;

// Takes the sent values, as a Coordinate or Transform node routed from the interpolator would:
// the route has checked the field type, so the receiver knows it.
struct Sink {
    float first = 0;
    void heardPoints(TX3DEvent*, TX3DField* value, const TX3DTime&) {
        auto* mf = static_cast<TMFVec3f*>(value);
        first += mf->count() ? mf->items().items(mf->count() - 1)[0] : 0;
    }
    void heardRotation(TX3DEvent*, TX3DField* value, const TX3DTime&) {
        first += static_cast<TSFRotation*>(value)->valueAsVector4()[3];
    }
};

TVector3Single pointOf(int i, float k) { return vector3(float(i % 101) * k, float(i % 37), k - float(i % 13)); }

void coordinates(benchmark::State& state) {
    TCoordinateInterpolatorNode node("", "");
    Sink sink;
    node.eventValue_changed->addNotification(eventReceive<&Sink::heardPoints>(&sink));
    node.fdKey->setItems({0, 1});
    std::vector<glm::vec3> a(kPoints), b(kPoints), out(kPoints);
    TVector3SingleList& keyValues = node.fdKeyValue->items();
    keyValues.setCount(2 * kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const TVector3Single p = pointOf(i, 1), q = pointOf(i, 3);
        keyValues.list()[i] = p;
        keyValues.list()[kPoints + i] = q;
        a[size_t(i)] = glm::vec3(p[0], p[1], p[2]);
        b[size_t(i)] = glm::vec3(q[0], q[1], q[2]);
    }
    float fraction = 0.25f;
    trevix::bench::runPaired(
        state,
        [&] {
            node.eventSet_fraction->send(fraction, {1, 1});
            benchmark::DoNotOptimize(sink.first);
        },
        [&] {
            for (size_t i = 0; i < size_t(kPoints); ++i) out[i] = glm::mix(a[i], b[i], fraction);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        kPoints);
}

void orientations(benchmark::State& state) {
    TOrientationInterpolatorNode node("", "");
    Sink sink;
    node.eventValue_changed->addNotification(eventReceive<&Sink::heardRotation>(&sink));
    node.fdKey->setItems({0, 1});
    node.fdKeyValue->setItems({vector4(0, 1, 0, 0.3f), vector4(1, 0, 0, 2.5f)});
    const glm::vec4 r1(0, 1, 0, 0.3f), r2(1, 0, 0, 2.5f);
    trevix::bench::runPaired(
        state,
        [&] {
            for (int i = 0; i < kFractions; ++i) node.eventSet_fraction->send(float(i) / kFractions, {1, 1});
            benchmark::DoNotOptimize(sink.first);
        },
        [&] {
            float sum = 0;
            for (int i = 0; i < kFractions; ++i) {
                const glm::quat q1 = glm::angleAxis(r1.w, glm::vec3(r1)), q2 = glm::angleAxis(r2.w, glm::vec3(r2));
                const glm::quat q = glm::slerp(q1, q2, float(i) / kFractions);
                sum += glm::angle(q) + glm::axis(q).x;
            }
            benchmark::DoNotOptimize(sum);
        },
        kFractions);
}

BENCHMARK(coordinates)->Name("CoordinateInterpolator/1e5_points_vs_glm_mix")->Unit(benchmark::kMicrosecond);
BENCHMARK(orientations)->Name("OrientationInterpolator/1e4_fractions_vs_glm_slerp")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
