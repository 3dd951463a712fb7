// Curve flattening and path offsets, the geometry that every drawn outline passes through:
// Bezier chains and elliptic arcs flattened into point lists at screen and printer resolution,
// and the stroke outline of a long flattened polyline. Counters give the points produced (or, for
// the offset, taken in) per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "bench/benchPairs.h"
#include "trevix/geometry/vxGeomEllipse.h"
#include "trevix/geometry/vxGeomOffset.h"
#include "trevix/geometry/vxPointList.h"

using namespace trevix;

namespace {

constexpr int kSegments = 4000;

// A wavy Bezier chain of kSegments pieces, each 6000 world units (40 mm) long.
TcoPointArray bezierChain() {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> wobble(-3000, 3000);
    TcoPointArray pts;
    pts.reserve(3 * kSegments + 1);
    double x = 0;
    pts.push_back(TcoP{0, 0});
    for (int i = 0; i < kSegments; ++i) {
        pts.push_back(TcoP{x + 2000, wobble(rng)});
        pts.push_back(TcoP{x + 4000, wobble(rng)});
        x += 6000;
        pts.push_back(TcoP{x, wobble(rng) / 3});
    }
    return pts;
}

// Pixels per world unit: a screen at 100 % (96 dpi) and a 600 dpi printer.
double resolution(int64_t dpi) { return dpi / 3810.0; }

// Each round flattens into a fresh point list; the points made are counted per second and per round.
template <class Flatten>
void flattenRounds(benchmark::State& state, Flatten&& flatten) {
    int64_t points = 0;
    for (auto _ : state) {
        TPs ps;
        flatten(ps);
        points += ps.count();
        benchmark::DoNotOptimize(ps.points.data());
    }
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
    state.counters["points"] = static_cast<double>(points) / static_cast<double>(state.iterations());
}

void BM_BezierFlattening(benchmark::State& state) {
    const TcoPointArray chain = bezierChain();
    const double ppu = resolution(state.range(0));
    flattenRounds(state, [&](TPs& ps) { ps.addBezierChain(chain, static_cast<int32_t>(chain.size()), 0, ppu, false); });
}
BENCHMARK(BM_BezierFlattening)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);

void BM_EllipticArcFlattening(benchmark::State& state) {
    const double ppu = resolution(state.range(0));
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> radius(500, 30000), angle(0, 6.283185307179586);
    std::vector<TarcParams> arcs(kSegments);
    for (TarcParams& a : arcs) {
        a.cx = radius(rng), a.cy = radius(rng);
        a.rx = radius(rng), a.ry = radius(rng);
        a.rotation = angle(rng);
        a.start = angle(rng), a.end = angle(rng);
    }
    flattenRounds(state, [&](TPs& ps) {
        for (const TarcParams& a : arcs) ps.addArc(a, 0, ppu, true, true);
    });
}
BENCHMARK(BM_EllipticArcFlattening)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);

// The cost of a point of a flattened elliptic arc at 600 dpi beside its cost at 96 dpi, the same
// arcs flattened in alternation: a finer device should only cost more points, not more per point.
// range(0): 0 all arcs into one list, 1 each arc into a list of its own (as a curve path does).
void BM_ArcPointCost600_vs96(benchmark::State& state) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> radius(500, 30000), angle(0, 6.283185307179586);
    std::vector<TarcParams> arcs(kSegments / 4);
    for (TarcParams& a : arcs) {
        a.cx = radius(rng), a.cy = radius(rng);
        a.rx = radius(rng), a.ry = radius(rng);
        a.rotation = angle(rng);
        a.start = angle(rng), a.end = angle(rng);
    }
    const bool listPerArc = state.range(0) != 0;
    auto flatten = [&](double ppu) {
        int64_t points = 0;
        if (listPerArc) {
            for (const TarcParams& a : arcs) {
                TPs ps;
                ps.addArc(a, 0, ppu, true, true);
                points += ps.count();
                benchmark::DoNotOptimize(ps.points.data());
            }
        } else {
            TPs ps;
            for (const TarcParams& a : arcs) ps.addArc(a, 0, ppu, true, true);
            points = ps.count();
            benchmark::DoNotOptimize(ps.points.data());
        }
        return points;
    };
    const double fine = double(flatten(resolution(600))), coarse = double(flatten(resolution(96)));
    trevix::bench::runPaired(
        state, [&] { flatten(resolution(600)); }, [&] { flatten(resolution(96)); }, fine, coarse);
    state.SetLabel(listPerArc ? "a list per arc" : "one list");
}
BENCHMARK(BM_ArcPointCost600_vs96)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A spiral of kSegments Bezier pieces, 200 to a turn, growing 1 cm a turn.
TcoPointArray spiralChain() {
    auto at = [](int i) {
        const double a = i * 6.283185307179586 / 200, r = 3000 + 1500 * a / 6.283185307179586;
        return TcoP{r * std::cos(a), r * std::sin(a)};
    };
    TcoPointArray pts;
    pts.reserve(3 * kSegments + 1);
    pts.push_back(at(0));
    for (int i = 0; i < kSegments; ++i) {
        const TcoP a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
        pts.push_back(TcoP{b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6});
        pts.push_back(TcoP{c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6});
        pts.push_back(c);
    }
    return pts;
}

// The outline of a stroke 1 mm wide with round joins and ends along a flattened chain.
void offsetChain(benchmark::State& state, const TcoPointArray& chain, int32_t pieces) {
    TPs flat;
    flat.addBezierChain(chain, 1 + 3 * pieces, 0, resolution(96), false);
    TcurveOffsetCfg cfg;
    cfg.points.assign(flat.points.begin(), flat.points.begin() + flat.count());
    cfg.closed = false;
    cfg.roundEnds = true;
    cfg.delta = 75;
    int64_t points = 0, produced = 0;
    TcoPointArray out;
    for (auto _ : state) {
        offsetCurve(cfg, out);
        points += static_cast<int64_t>(cfg.points.size());
        produced += static_cast<int64_t>(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
    state.counters["in"] = static_cast<double>(cfg.points.size());
    state.counters["out"] = static_cast<double>(produced) / static_cast<double>(state.iterations());
}

void BM_PathOffset(benchmark::State& state) { offsetChain(state, spiralChain(), static_cast<int32_t>(state.range(0))); }
BENCHMARK(BM_PathOffset)->Arg(500)->Arg(kSegments)->Unit(benchmark::kMillisecond);

// A long wavy stroke whose edges all share one horizontal band: the offsetter sweeps along y and
// would keep them all active at once; the path offset exchanges the axes for such a path.
void BM_PathOffsetOneBand(benchmark::State& state) {
    offsetChain(state, bezierChain(), static_cast<int32_t>(state.range(0)));
}
BENCHMARK(BM_PathOffsetOneBand)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
