// Cutting faces of many corners into triangles: the sweep that faces of more than 64 corners take,
// beside plain ear clipping of the same face (what every face took before). Stars with every
// other corner pulled in, so that half the corners are reflex and every ear must be tested.
#include <cmath>
#include <vector>

#include "bench/benchPairs.h"
#include "vorx/scene/qorTriangulator.h"

namespace {

using namespace vorx;

std::vector<TVector3Single> star(int n) {
    std::vector<TVector3Single> v;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = i % 2 ? 0.6 : 1.0;
        v.push_back(vector3(float(r * std::cos(a)), float(r * std::sin(a)), 0));
    }
    return v;
}

void BM_triangulateStar(benchmark::State& state) {
    const std::vector<TVector3Single> corners = star(int(state.range(0)));
    const auto vertex = [&](int32_t k) { return corners[size_t(k)]; };
    int64_t triangles = 0;
    const auto count = [&](int32_t, int32_t, int32_t) { ++triangles; };
    trevix::bench::runPaired(
        state, [&] { triangulatePolygon(nullptr, int32_t(corners.size()), vertex, count, 0); },
        [&] { triangulatePolygonByEars(nullptr, int32_t(corners.size()), vertex, count, 0); },
        double(corners.size()));
    benchmark::DoNotOptimize(triangles);
}
BENCHMARK(BM_triangulateStar)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
