// Number texts and the number parser beside the standard library's conversions on the same values
// (std::to_chars / std::from_chars with the same precision), interleaved in one run; each
// benchmark reports the ratio of the two times per value.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/benchPairs.h"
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

// Runs `ours` and `reference` over all sample values, interleaved, and reports the ratio.
template <class Ours, class Reference>
void runAgainst(benchmark::State& state, Ours&& ours, Reference&& reference) {
    const auto& values = sampleValues();
    trevix::bench::runPaired(
        state,
        [&] {
            for (long double x : values) ours(x);
        },
        [&] {
            for (long double x : values) reference(x);
        },
        double(values.size()));
}

char buffer[128];

// The standard library's text of x in the format, to the precision.
template <std::chars_format format, int precision>
void standardText(long double x) {
    auto r = std::to_chars(buffer, buffer + sizeof buffer, x, format, precision);
    benchmark::DoNotOptimize(std::string(buffer, r.ptr));
}

void BM_GeneralText(benchmark::State& state) {
    trevix::setDecimalSeparator('.');
    runAgainst(
        state, [](long double x) { benchmark::DoNotOptimize(floatToStrGeneral(x)); },
        [](long double x) { standardText<std::chars_format::general, 15>(x); });
}
BENCHMARK(BM_GeneralText);

void BM_FixedText(benchmark::State& state) {
    runAgainst(
        state, [](long double x) { benchmark::DoNotOptimize(floatToStrSafe(2, 0, 2, x)); },
        [](long double x) { standardText<std::chars_format::fixed, 2>(x); });
}
BENCHMARK(BM_FixedText);

void BM_ExponentText(benchmark::State& state) {
    runAgainst(
        state, [](long double x) { benchmark::DoNotOptimize(floatToStrExp(0, 3, 3, false, x)); },
        [](long double x) { standardText<std::chars_format::scientific, 3>(x); });
}
BENCHMARK(BM_ExponentText);

void BM_Parse(benchmark::State& state) {
    trevix::setDecimalSeparator('.');
    std::vector<std::string> texts;
    for (long double x : sampleValues()) texts.push_back(floatToStrSafe(0, 17, 0, x));
    trevix::bench::runPaired(
        state,
        [&] {
            for (const std::string& t : texts) benchmark::DoNotOptimize(strToFloatSafe(t, 0));
        },
        [&] {
            for (const std::string& t : texts) {
                long double v;
                std::from_chars(t.data(), t.data() + t.size(), v);
                benchmark::DoNotOptimize(v);
            }
        },
        double(texts.size()));
}
BENCHMARK(BM_Parse);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
