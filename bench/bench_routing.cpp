// Step connectors routed between pairs of objects among others: 100 and 1,000 pairs on a page
// that also holds as many unconnected objects. "Route" lays every connector's route anew from its
// fixed end; "MoveAndRoute" moves every object and routes every connector again, as the layers do
// after a drag of everything. No packaged peer router exists among the Debian packages, so the
// benchmark reports the cost per connector at both sizes (the per-connector time should stay level:
// a route depends only on its two end objects) and, after the runs, the growth from 100 to 1,000.
#include <benchmark/benchmark.h>

#include "tests/trevix/model/modelStandIns.h"
#include "trevix/connectors/vxConnectorsInit.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/text/vxTextInit.h"

#include <ctime>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace trevix;

namespace {

struct Tscene {
    TCSystem cs;
    std::vector<T2obj*> objects;
    std::vector<Twr*> wires;
};

testing::TtestShape* shapeAt(TCSystem& cs, double left, double top, double w, double h) {
    auto* o = new testing::TtestShape();
    o->left = left;
    o->top = top;
    o->width = w;
    o->height = h;
    cs.addObject(o);
    return o;
}

TcoP sideMiddle(const T2obj& o, uint8_t side) {
    const double cx = o.left + o.width / 2, cy = o.top - o.height / 2;
    switch (side) {
        case 1: return {o.left, cy};
        case 2: return {o.left + o.width, cy};
        case 3: return {cx, o.top};
        default: return {cx, o.top - o.height};
    }
}

// Pairs on a grid of cells, each cell holding a pair and an unconnected object; the sides are drawn
// at random, the same for every run.
std::unique_ptr<Tscene> sceneOf(int64_t pairs) {
    static const bool installed = (testing::registerTestParts(), installText(), installConnectors(), true);
    (void)installed;
    auto s = std::make_unique<Tscene>();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(1, 4);
    std::uniform_real_distribution<double> jitter(-600, 600);
    const int64_t columns = 32;
    for (int64_t i = 0; i < pairs; ++i) {
        const double x = double(i % columns) * 9000, y = -double(i / columns) * 9000;
        T2obj* a = shapeAt(s->cs, x, y, 1500, 900);
        T2obj* b = shapeAt(s->cs, x + 4500 + jitter(random), y - 3000 + jitter(random), 1200, 900);
        s->objects.push_back(a);
        s->objects.push_back(b);
        s->objects.push_back(shapeAt(s->cs, x + 1500, y - 6000, 1000, 600));
        auto* w = new Twr();
        w->routing = 1;
        s->cs.addObject(w);
        const uint8_t sa = uint8_t(side(random)), sb = uint8_t(side(random));
        const TcoP p = sideMiddle(*a, sa);
        w->points->add(p.x, p.y);
        TwConnInfo start;
        start.setAt(a, p, 0, sa);
        w->attachStart(a, start);
        TwConnInfo end;
        end.setAt(b, sideMiddle(*b, sb), 0, sb);
        w->autoRoute(b, end);
        s->wires.push_back(w);
    }
    return s;
}

void routeAll(Tscene& s) {
    for (Twr* w : s.wires) w->reroute();
}

void moveAllAndRoute(Tscene& s, double d) {
    for (T2obj* o : s.objects) o->moveBy(d, -d);
    for (Twr* w : s.wires)
        if (w->rerouteRequested()) w->reroute();
}

void BM_Route(benchmark::State& state) {
    auto s = sceneOf(state.range(0));
    for (auto _ : state) {
        routeAll(*s);
        benchmark::DoNotOptimize(s->wires.back()->points->count());
    }
    state.counters["perConnector"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Route)->Arg(100)->Arg(1000);

void BM_MoveAndRoute(benchmark::State& state) {
    auto s = sceneOf(state.range(0));
    double d = 10;
    for (auto _ : state) {
        moveAllAndRoute(*s, d);
        d = -d;
        benchmark::DoNotOptimize(s->wires.back()->points->count());
    }
    state.counters["perConnector"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MoveAndRoute)->Arg(100)->Arg(1000);

// The processor time of this process, in nanoseconds: the machine may be shared.
double cpuNs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The processor time per connector of moving and routing again, over at least half a second.
double nsPerConnector(int64_t pairs) {
    auto s = sceneOf(pairs);
    const double start = cpuNs();
    int64_t rounds = 0;
    double d = 10;
    while (cpuNs() - start < 5e8) {
        moveAllAndRoute(*s, d);
        d = -d;
        ++rounds;
    }
    return (cpuNs() - start) / double(rounds * pairs);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double small = nsPerConnector(100), large = nsPerConnector(1000);
    std::printf("move and route, per connector: %.0f ns at 100 pairs, %.0f ns at 1,000 pairs; growth %.2f\n", small,
                large, large / small);
    return 0;
}
