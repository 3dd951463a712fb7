// Number texts and the number parser beside the standard library's conversions on the same values.
// Each benchmark reports "vsLimit": its time per value divided by that of the standard conversion
// (std::to_chars / std::from_chars with the same precision), measured on the same values.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "trevix/foundation/vxNumText.h"

namespace {

using trevix::floatToStrExp;
using trevix::floatToStrGeneral;
using trevix::floatToStrSafe;
using trevix::strToFloatSafe;

// Doubles over many magnitudes, short decimals, integers and values that need the extended type.
const std::vector<long double>& sampleValues() {
    static const std::vector<long double> values = [] {
        std::vector<long double> v;
        std::mt19937_64 rng(12345);
        std::uniform_real_distribution<double> mantissa(1.0, 10.0);
        std::uniform_int_distribution<int> exponent(-30, 30);
        for (int i = 0; i < 256; ++i) v.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
        for (int i = 0; i < 128; ++i) v.push_back(std::round(mantissa(rng) * 1000) / 100);  // like typed values: 12.34
        for (int i = 0; i < 64; ++i) v.push_back(std::floor(mantissa(rng) * 1e6));
        for (int i = 0; i < 64; ++i)
            v.push_back(1.0L / (i + 3) * std::pow(10.0L, exponent(rng)));  // not exact as doubles
        return v;
    }();
    return values;
}

template <class F>
double secondsPerValue(F&& f, int rounds) {
    const auto& values = sampleValues();
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (long double x : values) f(x);
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count() / (double(rounds) * values.size());
}

// Runs `ours` in the benchmark loop and reports its ratio to `reference`.
template <class Ours, class Reference>
void runAgainst(benchmark::State& state, Ours&& ours, Reference&& reference) {
    const auto& values = sampleValues();
    const auto start = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        for (long double x : values) ours(x);
        n += int64_t(values.size());
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    const double ourPerValue = d.count() / double(n);
    const double refPerValue = secondsPerValue(reference, 50);
    state.SetItemsProcessed(n);
    state.counters["vsLimit"] = ourPerValue / refPerValue;
}

char buffer[128];

void BM_GeneralText(benchmark::State& state) {
    trevix::setDecimalSeparator('.');
    runAgainst(
        state, [](long double x) { benchmark::DoNotOptimize(floatToStrGeneral(x)); },
        [](long double x) {
            auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
            benchmark::DoNotOptimize(std::string(buffer, r.ptr));
        });
}
BENCHMARK(BM_GeneralText);

void BM_FixedText(benchmark::State& state) {
    runAgainst(
        state, [](long double x) { benchmark::DoNotOptimize(floatToStrSafe(2, 0, 2, x)); },
        [](long double x) {
            auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2);
            benchmark::DoNotOptimize(std::string(buffer, r.ptr));
        });
}
BENCHMARK(BM_FixedText);

void BM_ExponentText(benchmark::State& state) {
    runAgainst(
        state, [](long double x) { benchmark::DoNotOptimize(floatToStrExp(0, 3, 3, false, x)); },
        [](long double x) {
            auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 3);
            benchmark::DoNotOptimize(std::string(buffer, r.ptr));
        });
}
BENCHMARK(BM_ExponentText);

void BM_Parse(benchmark::State& state) {
    trevix::setDecimalSeparator('.');
    std::vector<std::string> texts;
    for (long double x : sampleValues()) texts.push_back(floatToStrSafe(0, 17, 0, x));
    const auto start = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        for (const std::string& t : texts) benchmark::DoNotOptimize(strToFloatSafe(t, 0));
        n += int64_t(texts.size());
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    const auto refStart = std::chrono::steady_clock::now();
    const int rounds = 50;
    for (int r = 0; r < rounds; ++r)
        for (const std::string& t : texts) {
            long double v;
            std::from_chars(t.data(), t.data() + t.size(), v);
            benchmark::DoNotOptimize(v);
        }
    const std::chrono::duration<double> ref = std::chrono::steady_clock::now() - refStart;
    state.SetItemsProcessed(n);
    state.counters["vsLimit"] = (d.count() / double(n)) / (ref.count() / (double(rounds) * texts.size()));
}
BENCHMARK(BM_Parse);

}  // namespace
