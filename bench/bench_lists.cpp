// Sorting object lists through their compare functions (plain and stable second order) beside
// std::sort and std::stable_sort of the same references, and appending to an object list beside
// std::vector::push_back; each pair interleaved in one run, with the ratio printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/benchPairs.h"
#include "trevix/foundation/vxObjs.h"

using namespace trevix;

namespace {

struct Keyed : TObject {
    int key = 0;
};

uint8_t byKey(TObject* a, TObject* b) {
    const int ka = static_cast<Keyed*>(a)->key, kb = static_cast<Keyed*>(b)->key;
    return ka < kb ? cmpBefore : ka > kb ? cmpAfter : cmpEqual;
}

// A list whose orders are fixed in its type: it sorts with the comparisons inlined, the stable
// sort by the second order included, and declares them consistent orders (integer keys).
struct TkeyedObjs : Tobjs {
    TkeyedObjs() {
        compare = byKey;
        compareAlt = [](TObject* a, TObject* b) { return byKey(b, a); };
    }
    void sort() override {
        sortWith(consistentOrder([](TObject* a, TObject* b) { return byKey(a, b); }));
    }
    void sortDescending() override {
        sortWith(consistentOrder([](TObject* a, TObject* b) { return byKey(b, a); }));
    }
};

// n objects with keys drawn from n / 4 values (so there are ties), in a random order; and the
// same objects in 64 further random orders. A sort timed again and again on one order would
// measure how well the processor learns the branches of that one run.
struct Tpool {
    std::vector<Keyed> items;
    std::vector<TObject*> shuffled;
    std::vector<std::vector<TObject*>> orders;
    explicit Tpool(int n) : items(size_t(n)) {
        std::mt19937 rng(1);
        for (Keyed& k : items) k.key = static_cast<int>(rng() % (n / 4 + 1));
        for (Keyed& k : items) shuffled.push_back(&k);
        orders.assign(64, shuffled);
        for (std::vector<TObject*>& order : orders) std::shuffle(order.begin(), order.end(), rng);
    }
};

// range(0): the item count; range(1): the pair, 0 the sort of a list that knows its compare
// function beside std::sort with the comparison inlined, 1 the stable sort by the second order of
// such a list beside std::stable_sort, 2 the sort by a compare function chosen at run time beside
// std::sort calling it through a pointer. Round k of either side sorts the k-th order (mod 64).
void BM_TobjsSort_vsStd(benchmark::State& state) {
    const Tpool pool(static_cast<int>(state.range(0)));
    const int64_t pair = state.range(1);
    TkeyedObjs known;
    Tobjs l;
    l.compare = byKey;
    uint8_t (*compare)(TObject*, TObject*) = byKey;
    benchmark::DoNotOptimize(compare);
    std::vector<TObject*> v;
    size_t ourRound = 0, peerRound = 0;
    trevix::bench::runPaired(
        state,
        [&] {
            const std::vector<TObject*>& order = pool.orders[ourRound++ % pool.orders.size()];
            Tobjs& list = pair == 2 ? l : known;
            list.setCount(static_cast<int32_t>(order.size()));
            std::copy(order.begin(), order.end(), list.items.begin());
            if (pair == 1)
                list.sortSecondOrderStable();
            else
                list.sort();
            benchmark::DoNotOptimize(list.items.data());
        },
        [&] {
            const std::vector<TObject*>& order = pool.orders[peerRound++ % pool.orders.size()];
            v.assign(order.begin(), order.end());
            auto less = [](TObject* a, TObject* b) { return byKey(a, b) == cmpBefore; };
            if (pair == 1)
                std::stable_sort(v.begin(), v.end(), [&](TObject* a, TObject* b) { return less(b, a); });
            else if (pair == 2)
                std::sort(v.begin(), v.end(), [compare](TObject* a, TObject* b) { return compare(a, b) == cmpBefore; });
            else
                std::sort(v.begin(), v.end(), less);
            benchmark::DoNotOptimize(v.data());
        },
        double(pool.shuffled.size()));
}
BENCHMARK(BM_TobjsSort_vsStd)->ArgsProduct({{1000, 100000}, {0, 1, 2}});

// range(0): the item count.
void BM_TobjsAdd_vsPushBack(benchmark::State& state) {
    const Tpool pool(static_cast<int>(state.range(0)));
    trevix::bench::runPaired(
        state,
        [&] {
            Tobjs l;
            for (TObject* k : pool.shuffled) l.add(k);
            benchmark::DoNotOptimize(l.items.data());
        },
        [&] {
            std::vector<TObject*> v;
            for (TObject* k : pool.shuffled) v.push_back(k);
            benchmark::DoNotOptimize(v.data());
        },
        double(pool.shuffled.size()));
}
BENCHMARK(BM_TobjsAdd_vsPushBack)->Arg(1000)->Arg(10000);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
