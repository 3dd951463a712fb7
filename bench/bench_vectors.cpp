// The drawing module's matrix maths beside glm and Eigen on the same work: 4x4 single-precision
// products, inversions, and transforming 10^6 points by an affine matrix. Ours computes each
// single-precision result in double and rounds once, and inverts in double; glm and Eigen compute
// in single precision. A third peer, Eigen in double on the widened input with the result rounded
// back, does the work at our precision. Each pair runs interleaved, round by round.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "bench/benchPairs.h"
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

// ---- the work of each side ---------------------------------------------------------------------

struct Inputs {
    std::vector<TMatrix4Single> a = randomMatrices(1, false), b = randomMatrices(2, false);
    std::vector<TMatrix4Single> inv = randomMatrices(3, false);
    TMatrix4Single affine = randomMatrices(4, true)[0];
    std::vector<TVector3Single> points = randomPoints();
};

const Inputs& inputs() {
    static const Inputs in;
    return in;
}

struct Ours {
    std::vector<TMatrix4Single> out = std::vector<TMatrix4Single>(kMatrices);
    std::vector<TVector3Single> points = std::vector<TVector3Single>(kPoints);
    void product() {
        for (int i = 0; i < kMatrices; ++i) out[i] = matrix4Multiply(inputs().a[i], inputs().b[i]);
        benchmark::DoNotOptimize(out.data());
    }
    void inverse() {
        for (int i = 0; i < kMatrices; ++i) benchmark::DoNotOptimize(tryMatrixInverse(inputs().inv[i], out[i]));
    }
    void transform() {
        const TMatrix4Single m = inputs().affine;
        const TVector3Single* p = inputs().points.data();
        for (int i = 0; i < kPoints; ++i) points[i] = matrixMultPoint(m, p[i]);
        benchmark::DoNotOptimize(points.data());
    }
};

struct Glm {
    std::vector<glm::mat4> a, b, inv, out = std::vector<glm::mat4>(kMatrices);
    glm::mat4 affine = toGlm(inputs().affine);
    std::vector<glm::vec3> points, transformed = std::vector<glm::vec3>(kPoints);
    Glm() {
        for (int i = 0; i < kMatrices; ++i) {
            a.push_back(toGlm(inputs().a[i]));
            b.push_back(toGlm(inputs().b[i]));
            inv.push_back(toGlm(inputs().inv[i]));
        }
        for (const TVector3Single& p : inputs().points) points.emplace_back(p[0], p[1], p[2]);
    }
    void product() {
        for (int i = 0; i < kMatrices; ++i) out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
    }
    void inverse() {
        for (int i = 0; i < kMatrices; ++i) out[i] = glm::inverse(inv[i]);
        benchmark::DoNotOptimize(out.data());
    }
    void transform() {
        const glm::mat4 m = affine;
        for (int i = 0; i < kPoints; ++i) transformed[i] = glm::vec3(m * glm::vec4(points[i], 1.0f));
        benchmark::DoNotOptimize(transformed.data());
    }
};

// Eigen in single precision, or (Wide) in double on the widened input, rounded back.
template <bool Wide>
struct EigenSide {
    EigenVector<Eigen::Matrix4f> a, b, inv, out = EigenVector<Eigen::Matrix4f>(kMatrices);
    Eigen::Matrix4f affine = toEigen(inputs().affine);
    std::vector<Eigen::Vector3f> points, transformed = std::vector<Eigen::Vector3f>(kPoints);
    EigenSide() {
        for (int i = 0; i < kMatrices; ++i) {
            a.push_back(toEigen(inputs().a[i]));
            b.push_back(toEigen(inputs().b[i]));
            inv.push_back(toEigen(inputs().inv[i]));
        }
        for (const TVector3Single& p : inputs().points) points.emplace_back(p[0], p[1], p[2]);
    }
    void product() {
        for (int i = 0; i < kMatrices; ++i) {
            if constexpr (Wide)
                out[i] = (a[i].template cast<double>() * b[i].template cast<double>()).template cast<float>();
            else
                out[i].noalias() = a[i] * b[i];
        }
        benchmark::DoNotOptimize(out.data());
    }
    void inverse() {
        for (int i = 0; i < kMatrices; ++i) {
            if constexpr (Wide)
                out[i] = inv[i].template cast<double>().inverse().template cast<float>();
            else
                out[i] = inv[i].inverse();
        }
        benchmark::DoNotOptimize(out.data());
    }
    void transform() {
        if constexpr (Wide) {
            const Eigen::Affine3d m(affine.cast<double>());
            for (int i = 0; i < kPoints; ++i) transformed[i] = (m * points[i].cast<double>()).cast<float>();
        } else {
            const Eigen::Affine3f m(affine);
            for (int i = 0; i < kPoints; ++i) transformed[i] = m * points[i];
        }
        benchmark::DoNotOptimize(transformed.data());
    }
};

// Ours and the peer on the same work: step runs it on either side.
template <class Peer, class Step>
void pairOn(benchmark::State& state, Step step, int items) {
    Ours ours;
    Peer peer;
    trevix::bench::runPaired(
        state, [&] { step(ours); }, [&] { step(peer); }, items);
}

template <class Peer>
void pairProduct(benchmark::State& state) {
    pairOn<Peer>(state, [](auto& side) { side.product(); }, kMatrices);
}
template <class Peer>
void pairInverse(benchmark::State& state) {
    pairOn<Peer>(state, [](auto& side) { side.inverse(); }, kMatrices);
}
template <class Peer>
void pairTransform(benchmark::State& state) {
    pairOn<Peer>(state, [](auto& side) { side.transform(); }, kPoints);
}

BENCHMARK(pairProduct<Glm>)->Name("Product4x4/glm");
BENCHMARK(pairProduct<EigenSide<false>>)->Name("Product4x4/Eigen");
BENCHMARK(pairProduct<EigenSide<true>>)->Name("Product4x4/Eigen_in_double");
BENCHMARK(pairInverse<Glm>)->Name("Inverse4x4/glm");
BENCHMARK(pairInverse<EigenSide<false>>)->Name("Inverse4x4/Eigen");
BENCHMARK(pairInverse<EigenSide<true>>)->Name("Inverse4x4/Eigen_in_double");
BENCHMARK(pairTransform<Glm>)->Name("TransformPoints/glm")->Unit(benchmark::kMillisecond);
BENCHMARK(pairTransform<EigenSide<false>>)->Name("TransformPoints/Eigen")->Unit(benchmark::kMillisecond);
BENCHMARK(pairTransform<EigenSide<true>>)->Name("TransformPoints/Eigen_in_double")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
