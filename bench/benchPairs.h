// Our code and a peer's timed on the same work in one run. Every round of the benchmark loop runs
// both, in alternating order so that neither always finds the caches as the other left them; each
// run is timed on its own, and the medians of the rounds give the ratio ours / peer (below 1: we
// are faster). After the usual table the programs print every pair's ratio, the median over the
// repetitions when --benchmark_repetitions asks for several.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace trevix::bench {

inline double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    const size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(mid), v.end());
    const double upper = v[mid];
    if (v.size() % 2 == 1) return upper;
    return (upper + *std::max_element(v.begin(), v.begin() + ptrdiff_t(mid))) / 2;
}

// Runs ours() and peer() once each per round; items is the work of one run (values, points,
// pixels) for the per-item counters. When the two runs do different amounts of work (peerItems),
// the ratio compares the times per item.
template <class Ours, class Peer>
void runPaired(benchmark::State& state, Ours&& ours, Peer&& peer, double items = 0, double peerItems = -1) {
    using clock = std::chrono::steady_clock;
    auto seconds = [](auto&& f) {
        const auto t0 = clock::now();
        f();
        return std::chrono::duration<double>(clock::now() - t0).count();
    };
    std::vector<double> oursTimes, peerTimes;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            oursTimes.push_back(seconds(ours));
            peerTimes.push_back(seconds(peer));
        } else {
            peerTimes.push_back(seconds(peer));
            oursTimes.push_back(seconds(ours));
        }
        oursFirst = !oursFirst;
    }
    if (peerItems < 0) peerItems = items;
    double o = medianOf(oursTimes), p = medianOf(peerTimes);
    state.counters["ours_us"] = o * 1e6;
    state.counters["peer_us"] = p * 1e6;
    if (items > 0 && peerItems > 0) {
        o /= items;
        p /= peerItems;
        state.counters["ours_ns/item"] = o * 1e9;
        state.counters["peer_ns/item"] = p * 1e9;
    }
    state.counters["ratio"] = p > 0 ? o / p : 0;
}

// The console table; each timed run that ended well goes to takeRun as well, for what the
// program prints after the table.
class TrunsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) takeRun(run);
    }

protected:
    virtual void takeRun(const Run& run) = 0;
};

// The console table, then one line per pair: its ratio (the median over repetitions).
class TratioReporter : public TrunsReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nOurs / peer, time (below 1: faster):\n");
        for (const std::string& name : order_) {
            const std::vector<double>& r = ratios_[name];
            std::printf("  %-48s %7.3f  (%zu repetition%s)\n", name.c_str(), medianOf(r), r.size(),
                        r.size() == 1 ? "" : "s");
        }
    }

protected:
    void takeRun(const Run& run) override {
        const auto ratio = run.counters.find("ratio");
        if (ratio == run.counters.end()) return;
        const std::string name = run.run_name.str();
        if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
        ratios_[name].push_back(ratio->second.value);
    }

private:
    std::map<std::string, std::vector<double>> ratios_;
    std::vector<std::string> order_;
};

// The program's main: runs the benchmarks the command line asks for, reported by a Reporter.
template <class Reporter>
int runWithReporter(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

inline int runWithRatios(int argc, char** argv) { return runWithReporter<TratioReporter>(argc, argv); }

}  // namespace trevix::bench
