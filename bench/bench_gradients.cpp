// Rendering gradient texel buffers: the centred and focal radial renderers, and the per-pixel
// focal renderer that handles any transform beside Cairo painting the same radial gradient into an
// image of the same size, interleaved in one run (the ratio ours / Cairo is printed at the end).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

#include "bench/benchPairs.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/geometry/vxLcsOps.h"

using namespace trevix;

namespace {

constexpr int32_t side = 400;

struct Setup {
    Setup() {
        initBlendUnit();
        initCanvasTables();
    }
};
const Setup setup;

std::unique_ptr<TradialGradient> radial(double fx, double fy, bool transformed) {
    auto g = std::make_unique<TradialGradient>();
    g->setGeometry(0.5, 0.5, 0.45, fx, fy);
    g->stops = {{0, 0xFFFF0000}, {0.6, 0xFF00FF00}, {1, 0xFF0000FF}};
    if (transformed) g->addOpLast(std::make_unique<T2atTranslate>(0, 0));
    return g;
}

void BM_RadialCentred(benchmark::State& state) {
    const auto g = radial(0.5, 0.5, false);
    for (auto _ : state) benchmark::DoNotOptimize(g->radialPixels(side));
}

void BM_RadialFocalFan(benchmark::State& state) {
    const auto g = radial(0.3, 0.4, false);
    for (auto _ : state) benchmark::DoNotOptimize(g->radialPixels(side));
}

// The focal renderer for any transform (an identity one here), beside Cairo's radial pattern with
// the same focus, circle and stops painted over a surface of the same size.
void BM_RadialFocalPerPixel_vsCairo(benchmark::State& state) {
    const auto g = radial(0.3, 0.4, true);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    const double n = side - 1;
    cairo_pattern_t* p = cairo_pattern_create_radial(0.3 * n, 0.4 * n, 0, 0.5 * n, 0.5 * n, 0.45 * n);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0, 1, 0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 1);
    cairo_set_source(cr, p);
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(g->radialPixels(side)); },
        [&] {
            cairo_paint(cr);
            cairo_surface_flush(surface);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        },
        double(side) * side);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_AxisRamp(benchmark::State& state) {
    TLinearGradient g;
    g.setHorizontal(0.25, 0.75);
    g.stops = {{0, 0xFFFF0000}, {0.6, 0xFF00FF00}, {1, 0xFF0000FF}};
    g.spread = spreadReflect;
    for (auto _ : state) benchmark::DoNotOptimize(g.axisRamp(1000));
}

}  // namespace

BENCHMARK(BM_RadialCentred);
BENCHMARK(BM_RadialFocalFan);
BENCHMARK(BM_RadialFocalPerPixel_vsCairo);
BENCHMARK(BM_AxisRamp);

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
