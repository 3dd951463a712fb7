// The drawing module's matrix maths beside glm and Eigen on the same work: 4x4 single-precision
// products, inversions, and transforming 10^6 points by an affine matrix. Ours computes each
// single-precision result in double and rounds once; the inverse is computed in double. Interleaved
// per workload (ours, glm, Eigen); at the end the peers' times over ours are printed.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <cstdio>
#include <glm/glm.hpp>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "vorx/base/qorVectors.h"

using namespace vorx;

namespace {

constexpr int kMatrices = 1024;
constexpr int kPoints = 1000000;

// Well-conditioned random matrices: a random rotation-like part plus a dominant diagonal, a
// translation, and (for the products) a projective row.
std::vector<TMatrix4Single> randomMatrices(unsigned seed, bool affine) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<TMatrix4Single> ms(kMatrices);
    for (TMatrix4Single& m : ms) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m[c][r] = u(rng) + (c == r ? 3.0f : 0.0f);
        if (affine) m[0][3] = m[1][3] = m[2][3] = 0, m[3][3] = 1;
    }
    return ms;
}

glm::mat4 toGlm(const TMatrix4Single& m) {
    glm::mat4 g;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) g[c][r] = m[c][r];
    return g;
}

Eigen::Matrix4f toEigen(const TMatrix4Single& m) {
    Eigen::Matrix4f e;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) e(r, c) = m[c][r];
    return e;
}

template <class T>
using EigenVector = std::vector<T, Eigen::aligned_allocator<T>>;

std::vector<TVector3Single> randomPoints() {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-100, 100);
    std::vector<TVector3Single> ps(kPoints);
    for (TVector3Single& p : ps) p = {{u(rng), u(rng), u(rng)}};
    return ps;
}

// ---- products ------------------------------------------------------------------------------------

void BM_Ours_Product(benchmark::State& state) {
    const auto a = randomMatrices(1, false), b = randomMatrices(2, false);
    std::vector<TMatrix4Single> out(kMatrices);
    for (auto _ : state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = matrix4Multiply(a[i], b[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

void BM_Glm_Product(benchmark::State& state) {
    std::vector<glm::mat4> a, b, out(kMatrices);
    for (const auto& m : randomMatrices(1, false)) a.push_back(toGlm(m));
    for (const auto& m : randomMatrices(2, false)) b.push_back(toGlm(m));
    for (auto _ : state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

void BM_Eigen_Product(benchmark::State& state) {
    EigenVector<Eigen::Matrix4f> a, b, out(kMatrices);
    for (const auto& m : randomMatrices(1, false)) a.push_back(toEigen(m));
    for (const auto& m : randomMatrices(2, false)) b.push_back(toEigen(m));
    for (auto _ : state) {
        for (int i = 0; i < kMatrices; ++i) out[i].noalias() = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

// ---- inversions ------------------------------------------------------------------------------------

void BM_Ours_Inverse(benchmark::State& state) {
    const auto a = randomMatrices(3, false);
    std::vector<TMatrix4Single> out(kMatrices);
    for (auto _ : state) {
        for (int i = 0; i < kMatrices; ++i) benchmark::DoNotOptimize(tryMatrixInverse(a[i], out[i]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

void BM_Glm_Inverse(benchmark::State& state) {
    std::vector<glm::mat4> a, out(kMatrices);
    for (const auto& m : randomMatrices(3, false)) a.push_back(toGlm(m));
    for (auto _ : state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = glm::inverse(a[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

void BM_Eigen_Inverse(benchmark::State& state) {
    EigenVector<Eigen::Matrix4f> a, out(kMatrices);
    for (const auto& m : randomMatrices(3, false)) a.push_back(toEigen(m));
    for (auto _ : state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = a[i].inverse();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

// ---- transforming points ---------------------------------------------------------------------------

void BM_Ours_Points(benchmark::State& state) {
    const TMatrix4Single m = randomMatrices(4, true)[0];
    const auto ps = randomPoints();
    std::vector<TVector3Single> out(kPoints);
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) out[i] = matrixMultPoint(m, ps[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_Glm_Points(benchmark::State& state) {
    const glm::mat4 m = toGlm(randomMatrices(4, true)[0]);
    std::vector<glm::vec3> ps, out(kPoints);
    for (const auto& p : randomPoints()) ps.emplace_back(p[0], p[1], p[2]);
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) out[i] = glm::vec3(m * glm::vec4(ps[i], 1.0f));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_Eigen_Points(benchmark::State& state) {
    const Eigen::Affine3f m(toEigen(randomMatrices(4, true)[0]));
    std::vector<Eigen::Vector3f> ps, out(kPoints);
    for (const auto& p : randomPoints()) ps.emplace_back(p[0], p[1], p[2]);
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) out[i] = m * ps[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_Ours_Product);
BENCHMARK(BM_Glm_Product);
BENCHMARK(BM_Eigen_Product);
BENCHMARK(BM_Ours_Inverse);
BENCHMARK(BM_Glm_Inverse);
BENCHMARK(BM_Eigen_Inverse);
BENCHMARK(BM_Ours_Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glm_Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Eigen_Points)->Unit(benchmark::kMillisecond);

// Prints each peer's time over ours per workload (above 1: we are faster).
class TratioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.benchmark_name();  // BM_<who>_<workload>
            const size_t a = name.find('_') + 1, b = name.find('_', a);
            times_[name.substr(b + 1)][name.substr(a, b - a)] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nPeer time over ours (above 1: we are faster; at least 1/1.2 = 0.83 is the goal):\n");
        for (const auto& [workload, t] : times_) {
            const auto ours = t.find("Ours");
            if (ours == t.end() || ours->second <= 0) continue;
            std::printf("  %-8s", workload.c_str());
            for (const char* peer : {"Glm", "Eigen"}) {
                const auto p = t.find(peer);
                if (p != t.end()) std::printf("  %s %6.2f", peer, p->second / ours->second);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TratioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
