// The blur of the background effects (drop shadows and glows): a coverage plane blurred as a
// Gaussian of growing sigma. Ours runs three passes of a running box filter along each axis, whose
// cost per pixel is the same for every sigma; the peers convolve with the Gaussian itself, pixman
// with its separable convolution filter and a plain separable loop, both growing with sigma.
// pixman's filter samples the whole kernel square at each pixel (quadratic in sigma): it runs for
// the small sigmas only, the larger ones would take minutes.
// After the table, each peer's time is printed over ours per sigma (above 1: we are faster).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "bench/benchPairs.h"
#include "trevix/core/vxSoftStroke.h"

using namespace trevix;

namespace {

constexpr int32_t side = 512;

// A filled rectangle in the middle of the plane, as a stroked outline would leave it.
TalphaPlane sourcePlane() {
    TalphaPlane p;
    p.width = p.height = side;
    p.values.assign(size_t(side) * side, 0);
    for (int y = side / 4; y < 3 * side / 4; ++y)
        for (int x = side / 4; x < 3 * side / 4; ++x) p.values[size_t(y) * side + x] = 255;
    return p;
}

void BM_Trevix_BoxBlur(benchmark::State& state) {
    const double sigma = double(state.range(0));
    const TalphaPlane source = sourcePlane();
    TalphaPlane plane;
    for (auto _ : state) {
        plane = source;
        boxBlur(plane, sigma);
        benchmark::DoNotOptimize(plane.values.data());
    }
    state.SetLabel("sigma " + std::to_string(state.range(0)));
    state.SetItemsProcessed(state.iterations() * side * side);
}

// The Gaussian truncated at three sigmas, applied along rows and then columns.
void naiveGauss(const TalphaPlane& in, TalphaPlane& out, double sigma) {
    const int r = int(std::ceil(3 * sigma));
    std::vector<float> k(size_t(2 * r + 1));
    float total = 0;
    for (int i = -r; i <= r; ++i) total += k[size_t(i + r)] = float(std::exp(-i * i / (2 * sigma * sigma)));
    for (float& v : k) v /= total;
    std::vector<float> rows(in.values.size());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float s = 0;
            for (int i = std::max(-r, -x); i <= std::min(r, side - 1 - x); ++i)
                s += k[size_t(i + r)] * in.values[size_t(y) * side + x + i];
            rows[size_t(y) * side + x] = s;
        }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float s = 0;
            for (int i = std::max(-r, -y); i <= std::min(r, side - 1 - y); ++i)
                s += k[size_t(i + r)] * rows[size_t(y + i) * side + x];
            out.values[size_t(y) * side + x] = uint8_t(std::lround(s));
        }
}

void BM_Naive_Gaussian(benchmark::State& state) {
    const double sigma = double(state.range(0));
    const TalphaPlane source = sourcePlane();
    TalphaPlane plane = source;
    for (auto _ : state) {
        naiveGauss(source, plane, sigma);
        benchmark::DoNotOptimize(plane.values.data());
    }
    state.SetLabel("sigma " + std::to_string(state.range(0)));
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_Pixman_Convolution(benchmark::State& state) {
    const double sigma = double(state.range(0));
    TalphaPlane source = sourcePlane();
    std::vector<uint8_t> target(source.values.size());
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8, side, side, reinterpret_cast<uint32_t*>(source.values.data()), side);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8, side, side, reinterpret_cast<uint32_t*>(target.data()), side);
    // pixman's Gaussian kernel has sigma 1; the scale stretches it to sigma source pixels.
    int n = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &n, pixman_double_to_fixed(sigma), pixman_double_to_fixed(sigma), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_GAUSSIAN, PIXMAN_KERNEL_GAUSSIAN, 0, 0);
    pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, side, side);
        benchmark::DoNotOptimize(target.data());
    }
    free(params);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.SetLabel("sigma " + std::to_string(state.range(0)));
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Interleaved: for each sigma ours, then the peers.
BENCHMARK(BM_Trevix_BoxBlur)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Naive_Gaussian)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_Convolution)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trevix_BoxBlur)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Naive_Gaussian)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_Convolution)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trevix_BoxBlur)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Naive_Gaussian)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trevix_BoxBlur)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Naive_Gaussian)->Arg(64)->Unit(benchmark::kMillisecond);

class TratioReporter : public bench::TrunsReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nPeer time over ours (above 1: we are faster):\n");
        for (const auto& [label, t] : times_) {
            const auto ours = t.find("BM_Trevix_BoxBlur");
            if (ours == t.end() || ours->second <= 0) continue;
            std::printf("  %-9s", label.c_str());
            for (const char* peer : {"BM_Naive_Gaussian", "BM_Pixman_Convolution"}) {
                const auto p = t.find(peer);
                if (p != t.end()) std::printf("  %s %7.2f", peer + 3, p->second / ours->second);
            }
            std::printf("\n");
        }
    }

protected:
    void takeRun(const Run& run) override {
        const std::string name = run.benchmark_name();
        const std::string kind = name.substr(0, name.find('/'));
        times_[run.report_label][kind] = run.GetAdjustedRealTime();
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithReporter<TratioReporter>(argc, argv); }
