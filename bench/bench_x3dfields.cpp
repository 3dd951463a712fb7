// Reading an MFVec3f of 10^6 vectors, from the classic encoding and from an XML attribute, beside a
// plain std::from_chars loop over the same numbers, the bound of any reader of such text. Each
// pair runs interleaved, round by round; the MB/s counters give both speeds over the same bytes.
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "bench/benchPairs.h"
#include "vorx/x3d/X3DFieldsMulti.h"

using namespace vorx;

namespace {

constexpr int kVectors = 1000000;
constexpr TX3DVersion kVersion{3, 2};

struct Texts {
    std::string classic;  // "[ x y z, x y z, ... ]"
    std::string xml;  // "x y z x y z ..."
};

// Coordinates as a model exporter writes them: the shortest text of each float.
const Texts& texts() {
    static const Texts t = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-1000, 1000);
        Texts t;
        t.classic = "[ ";
        char buf[32];
        for (int i = 0; i < kVectors; ++i) {
            for (int c = 0; c < 3; ++c) {
                const auto r = std::to_chars(buf, buf + sizeof buf, u(rng));
                t.xml.append(buf, r.ptr);
                t.xml += ' ';
                t.classic.append(buf, r.ptr);
                t.classic += c < 2 ? " " : ", ";
            }
        }
        t.classic += "]";
        return t;
    }();
    return t;
}

// The peer: every number of the text with std::from_chars, separators passed over.
size_t fromCharsAll(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == ',' || c == '[' || c == ']') {
            ++p;
            continue;
        }
        float v;
        p = std::from_chars(p, end, v).ptr;
        numbers.push_back(v);
    }
    return numbers.size();
}

void finishCounters(benchmark::State& state, size_t bytes) {
    state.counters["ours_MB/s"] = double(bytes) / state.counters["ours_us"];
    state.counters["peer_MB/s"] = double(bytes) / state.counters["peer_us"];
}

void classicText(benchmark::State& state) {
    const std::string& text = texts().classic;
    trevix::bench::runPaired(
        state,
        [&] {
            TMFVec3f field(nullptr, false, "point");
            auto lexer = TX3DLexer::createForPartialString(text, kVersion);
            TX3DReader reader("", kVersion);
            field.parseValue(*lexer, reader);
            benchmark::DoNotOptimize(field.items().list());
        },
        [&] { benchmark::DoNotOptimize(fromCharsAll(text)); }, 3.0 * kVectors);
    finishCounters(state, text.size());
}

void xmlAttribute(benchmark::State& state) {
    const std::string& text = texts().xml;
    trevix::bench::runPaired(
        state,
        [&] {
            TMFVec3f field(nullptr, false, "point");
            TX3DReader reader("", kVersion);
            field.parseXMLAttribute(text, reader);
            benchmark::DoNotOptimize(field.items().list());
        },
        [&] { benchmark::DoNotOptimize(fromCharsAll(text)); }, 3.0 * kVectors);
    finishCounters(state, text.size());
}

BENCHMARK(classicText)->Name("MFVec3f/classic_vs_from_chars")->Unit(benchmark::kMillisecond);
BENCHMARK(xmlAttribute)->Name("MFVec3f/xml_attribute_vs_from_chars")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
