// Reading a 50 MB CSV file row by row, every field of every row taken as text, beside libcsv
// parsing the same file. Ours also decodes the text into UTF-16 units (the rest of a file is checked
// for UTF-8 once a block is not plain ASCII) and copies every field out; libcsv hands out byte fields.
#include <csv.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "bench/benchPairs.h"
#include "trevix/plotdata/vxCsvReader.h"

namespace trevix {
namespace {

// About 50 MB: numbers, signed small values and quoted labels holding separators and quotes.
const std::string& csvFile() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("trevix_bench_" + std::to_string(::getpid()) + ".csv")).string();
        std::ofstream out(p, std::ios::binary);
        std::string row;
        size_t written = 0;
        for (int i = 0; written < 50u << 20; ++i) {
            row = std::to_string(i) + "," + std::to_string(i * 0.001 - 17.25) + ",\"point " + std::to_string(i % 997) +
                  ", \"\"q\"\"\"," + std::to_string(-i % 31) + "e-3\r\n";
            out << row;
            written += row.size();
        }
        return p;
    }();
    return path;
}

struct TpeerCount {
    size_t fields = 0, rows = 0, bytes = 0;
};

void BM_Read50MB_vsLibcsv(benchmark::State& state) {
    const std::string& path = csvFile();
    size_t ourFields = 0, peerFields = 0;
    auto ours = [&] {
        auto r = newCsvFileReader(path);
        r->open();
        TUnicodeCharArray text;
        size_t fields = 0;
        while (!r->eof()) {
            for (int32_t c = 0; c < r->columnCount(); ++c) {
                r->cellText(c, text);
                ++fields;
            }
            r->next();
        }
        ourFields = fields;
        benchmark::DoNotOptimize(text.data());
    };
    auto peer = [&] {
        csv_parser p;
        csv_init(&p, CSV_APPEND_NULL);
        TpeerCount n;
        auto field = [](void* s, size_t len, void* data) {
            auto* c = static_cast<TpeerCount*>(data);
            ++c->fields;
            c->bytes += len;
            benchmark::DoNotOptimize(s);
        };
        auto row = [](int, void* data) { ++static_cast<TpeerCount*>(data)->rows; };
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::vector<char> block(1 << 16);
        for (size_t got; (got = std::fread(block.data(), 1, block.size(), f)) > 0;) csv_parse(&p, block.data(), got, field, row, &n);
        std::fclose(f);
        csv_fini(&p, field, row, &n);
        csv_free(&p);
        peerFields = n.fields;
    };
    bench::runPaired(state, ours, peer);
    if (ourFields != peerFields) state.SkipWithError("the readers disagree on the field count");
    state.counters["fields"] = double(ourFields);
}
BENCHMARK(BM_Read50MB_vsLibcsv)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
}  // namespace trevix

int main(int argc, char** argv) {
    const int r = trevix::bench::runWithRatios(argc, argv);
    std::filesystem::remove(trevix::csvFile());
    return r;
}
