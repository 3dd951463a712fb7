// Laying out trees of 10^3, 10^4 and 10^5 items: ten items under each tree, three levels and
// more, each item with its own content. The layout walks every item once, so its cost should
// grow linearly with the items (the fitted complexity, and items per second staying level).
// Beside it, a plain walk over an array of the same tree that does the same arithmetic of gaps
// and indents ("vsPlainWalk", measured in the same run): the floor that a layout of these rules
// can reach.
#include <benchmark/benchmark.h>

#include "tests/trevix/model/treeStandIns.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"

#include <chrono>
#include <memory>
#include <vector>

using namespace trevix;

namespace {

constexpr int32_t fanOut = 10;

struct Tree {
    TCSystem cs;
    testing::TtestNode* root = nullptr;
};

// n items below a root, fanOut under each tree, filled breadth first.
std::unique_ptr<Tree> treeOf(int64_t n) {
    auto t = std::make_unique<Tree>();
    std::vector<testing::TtestNode*> nodes;
    auto* root = new testing::TtestNode();
    t->cs.addObject(root);
    t->root = root;
    nodes.push_back(root);
    for (int64_t i = 1; i <= n; ++i) {
        auto* item = new testing::TtestNode();
        t->cs.addObject(item);
        item->attachToTree(nodes[static_cast<size_t>((i - 1) / fanOut)], -1);
        nodes.push_back(item);
    }
    return t;
}

// The same tree as parent indices, laid out by a plain recursive walk.
struct PlainNode {
    std::vector<int32_t> subs;
    double left = 0, top = 0, bottom = 0, right = 0;
};

void plainLayout(std::vector<PlainNode>& nodes, int32_t i) {
    PlainNode& n = nodes[static_cast<size_t>(i)];
    n.bottom = n.top - 300;
    n.right = n.left + 600;
    double gap = 90;
    for (int32_t s : n.subs) {
        PlainNode& c = nodes[static_cast<size_t>(s)];
        c.left = n.left + 600;
        c.top = n.bottom - gap;
        plainLayout(nodes, s);
        n.bottom = std::min(n.bottom, c.bottom);
        n.right = std::max(n.right, c.right);
        gap = 90;
    }
    if (!n.subs.empty()) n.bottom -= 120;
}

std::vector<PlainNode> plainOf(int64_t n) {
    std::vector<PlainNode> nodes(static_cast<size_t>(n + 1));
    for (int64_t i = 1; i <= n; ++i)
        nodes[static_cast<size_t>((i - 1) / fanOut)].subs.push_back(static_cast<int32_t>(i));
    return nodes;
}

void relayout(testing::TtestNode& root) {
    // Every tree is laid out again, as after a change of the doc's tree spacing.
    for (int32_t i = 0; i < root.foc()->layers->count(); ++i) root.foc()->layers->obj(i)->boxChanged = 1;
    root.recalc();
}

}  // namespace

static void BM_TreeLayout(benchmark::State& state) {
    testing::registerTestParts();
    std::unique_ptr<Tree> t = treeOf(state.range(0));
    std::vector<PlainNode> plain = plainOf(state.range(0));
    double plainSeconds = 0;
    double oursSeconds = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        relayout(*t->root);
        auto b = std::chrono::steady_clock::now();
        plainLayout(plain, 0);
        benchmark::DoNotOptimize(plain.data());
        auto c = std::chrono::steady_clock::now();
        oursSeconds += std::chrono::duration<double>(b - a).count();
        plainSeconds += std::chrono::duration<double>(c - b).count();
        state.SetIterationTime(std::chrono::duration<double>(b - a).count());
    }
    state.counters["items/s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["vsPlainWalk"] = plainSeconds > 0 ? oursSeconds / plainSeconds : 0;
    state.SetComplexityN(state.range(0));
    t.reset();
    freeDeferredObjects();
}
BENCHMARK(BM_TreeLayout)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
