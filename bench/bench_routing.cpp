// Step connectors routed between pairs of objects among others: 100 and 1,000 pairs on a page
// that also holds as many unconnected objects; and the drag of one object that holds 1,000 of
// them ("DragWithAttached", the cost of one pointer move). "Route" lays every connector's route anew from its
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
        T2obj* a = testing::placed<testing::TtestShape>(s->cs, x, y, 1500, 900);
        T2obj* b = testing::placed<testing::TtestShape>(s->cs, x + 4500 + jitter(random), y - 3000 + jitter(random), 1200, 900);
        s->objects.push_back(a);
        s->objects.push_back(b);
        s->objects.push_back(testing::placed<testing::TtestShape>(s->cs, x + 1500, y - 6000, 1000, 600));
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

// The time of a round over range(0) connectors, reported per connector.
void timePerConnector(benchmark::State& state) {
    state.counters["perConnector"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Moves by d and back again in turn, each step with the routing it asks for.
template <class Step, class Wires>
void moveToAndFro(benchmark::State& state, double d, Step&& step, const Wires& wires) {
    for (auto _ : state) {
        step(d);
        d = -d;
        benchmark::DoNotOptimize(wires.back()->points->count());
    }
}

void BM_Route(benchmark::State& state) {
    auto s = sceneOf(state.range(0));
    for (auto _ : state) {
        routeAll(*s);
        benchmark::DoNotOptimize(s->wires.back()->points->count());
    }
    timePerConnector(state);
}
BENCHMARK(BM_Route)->Arg(100)->Arg(1000);

void BM_MoveAndRoute(benchmark::State& state) {
    auto s = sceneOf(state.range(0));
    moveToAndFro(state, 10, [&](double d) { moveAllAndRoute(*s, d); }, s->wires);
    timePerConnector(state);
}
BENCHMARK(BM_MoveAndRoute)->Arg(100)->Arg(1000);

// One object with 1,000 step connectors hanging on it, from its four sides to objects around it;
// every move of the drag shifts the object and each connector follows its moved end, as the layer
// update runs after each pointer move.
struct Thub {
    TCSystem cs;
    T2obj* hub = nullptr;
    std::vector<Twr*> wires;
};

std::unique_ptr<Thub> hubOf(int64_t count) {
    static const bool installed = (testing::registerTestParts(), installText(), installConnectors(), true);
    (void)installed;
    auto h = std::make_unique<Thub>();
    h->hub = testing::placed<testing::TtestShape>(h->cs, 0, 0, 3000, 3000);
    const int64_t columns = 40;
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t side = uint8_t(1 + i % 4);
        const double k = double(i / 4);
        const double x = side == 1 ? -20000 - double(i % columns) * 200 : side == 2 ? 23000 + double(i % columns) * 200
                                                                                    : -40000 + k * 320;
        const double y = side == 3 ? 20000 + double(i % columns) * 200 : side == 4 ? -23000 - double(i % columns) * 200
                                                                                   : 40000 - k * 320;
        T2obj* far = testing::placed<testing::TtestShape>(h->cs, x, y, 600, 300);
        auto* w = new Twr();
        w->routing = 1;
        h->cs.addObject(w);
        // Each connector leaves at a point of its own along its side.
        const double t = (k + 1) / (double(count / 4) + 2);
        const T2obj& hub = *h->hub;
        const TcoP p = side == 1   ? TcoP{hub.left, hub.top - t * hub.height}
                       : side == 2 ? TcoP{hub.left + hub.width, hub.top - t * hub.height}
                       : side == 3 ? TcoP{hub.left + t * hub.width, hub.top}
                                   : TcoP{hub.left + t * hub.width, hub.top - hub.height};
        w->points->add(p.x, p.y);
        TwConnInfo start;
        start.setAt(h->hub, p, 0, side);
        w->attachStart(h->hub, start);
        const uint8_t farSide = side == 1 ? 2 : side == 2 ? 1 : side == 3 ? 4 : 3;
        TwConnInfo end;
        end.setAt(far, sideMiddle(*far, farSide), 0, farSide);
        w->autoRoute(far, end);
        h->wires.push_back(w);
    }
    return h;
}

void dragStep(Thub& h, double d) {
    h.hub->moveBy(d, -d);
    for (Twr* w : h.wires)
        if (w->rerouteRequested()) w->reroute();
}

void BM_DragWithAttached(benchmark::State& state) {
    auto h = hubOf(state.range(0));
    moveToAndFro(state, 25, [&](double d) { dragStep(*h, d); }, h->wires);
    timePerConnector(state);
}
BENCHMARK(BM_DragWithAttached)->Arg(1000);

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
