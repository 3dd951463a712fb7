// Sorting object lists through their compare functions (plain and stable second order) beside
// std::sort and std::stable_sort of the same references, and appending to an object list beside
// a std::vector.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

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

std::vector<Keyed>& pool(int n) {
    static std::vector<Keyed> items;
    if (static_cast<int>(items.size()) != n) {
        items.assign(static_cast<size_t>(n), Keyed{});
        std::mt19937 rng(1);
        for (Keyed& k : items) k.key = static_cast<int>(rng() % (n / 4 + 1));
    }
    return items;
}

void BM_TobjsSort(benchmark::State& state) {
    auto& items = pool(static_cast<int>(state.range(0)));
    Tobjs l;
    l.compare = byKey;
    l.compareAlt = [](TObject* a, TObject* b) { return byKey(b, a); };
    for (auto _ : state) {
        state.PauseTiming();
        l.clear();
        for (Keyed& k : items) l.add(&k);
        state.ResumeTiming();
        if (state.range(1))
            l.sortSecondOrderStable();
        else
            l.sort();
        benchmark::DoNotOptimize(l.items.data());
    }
}
BENCHMARK(BM_TobjsSort)->Args({1000, 0})->Args({100000, 0})->Args({1000, 1})->Args({100000, 1});

void BM_StdSort(benchmark::State& state) {
    auto& items = pool(static_cast<int>(state.range(0)));
    std::vector<TObject*> v;
    for (auto _ : state) {
        state.PauseTiming();
        v.clear();
        for (Keyed& k : items) v.push_back(&k);
        state.ResumeTiming();
        auto less = [](TObject* a, TObject* b) { return byKey(a, b) == cmpBefore; };
        if (state.range(1))
            std::stable_sort(v.begin(), v.end(), [&](TObject* a, TObject* b) { return less(b, a); });
        else
            std::sort(v.begin(), v.end(), less);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_StdSort)->Args({1000, 0})->Args({100000, 0})->Args({1000, 1})->Args({100000, 1});

void BM_TobjsAdd(benchmark::State& state) {
    auto& items = pool(10000);
    for (auto _ : state) {
        Tobjs l;
        for (Keyed& k : items) l.add(&k);
        benchmark::DoNotOptimize(l.items.data());
    }
}
BENCHMARK(BM_TobjsAdd);

void BM_VectorPushBack(benchmark::State& state) {
    auto& items = pool(10000);
    for (auto _ : state) {
        std::vector<TObject*> v;
        for (Keyed& k : items) v.push_back(&k);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_VectorPushBack);

}  // namespace

BENCHMARK_MAIN();
