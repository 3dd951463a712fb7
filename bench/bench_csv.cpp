// Reading a 50 MB CSV file row by row, every field of every row taken as text, beside libcsv
// parsing the same file. Ours also decodes the text into UTF-16 units (the rest of a file is checked
// for UTF-8 once a block is not plain ASCII) and copies every field out; libcsv hands out byte fields.
//
// Importing a 50 MB file of six number columns into six data lists as the import dialog does it
// (one column an import, each reading the file), beside libcsv reading the file once and strtod
// turning every field into a number; and the peak memory of one column's import.
#include <csv.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/benchPairs.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/plotdata/vxCsvReader.h"
#include "trevix/plotdata/vxGdmData.h"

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

// The peer reads the file in blocks of 64 KiB, calling field and row with data for each field and
// at each row's end.
void libcsvRead(const std::string& path, void (*field)(void*, size_t, void*), void (*row)(int, void*), void* data) {
    csv_parser p;
    csv_init(&p, CSV_APPEND_NULL);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<char> block(1 << 16);
    for (size_t got; (got = std::fread(block.data(), 1, block.size(), f)) > 0;) csv_parse(&p, block.data(), got, field, row, data);
    std::fclose(f);
    csv_fini(&p, field, row, data);
    csv_free(&p);
}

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
        TpeerCount n;
        auto field = [](void* s, size_t len, void* data) {
            auto* c = static_cast<TpeerCount*>(data);
            ++c->fields;
            c->bytes += len;
            benchmark::DoNotOptimize(s);
        };
        auto row = [](int, void* data) { ++static_cast<TpeerCount*>(data)->rows; };
        libcsvRead(path, field, row, &n);
        peerFields = n.fields;
    };
    bench::runPaired(state, ours, peer);
    if (ourFields != peerFields) state.SkipWithError("the readers disagree on the field count");
    state.counters["fields"] = double(ourFields);
}
BENCHMARK(BM_Read50MB_vsLibcsv)->Unit(benchmark::kMillisecond)->Iterations(4);

// About 50 MB of six number columns below a line of column names, as a measuring device writes
// them: counts, fixed decimals, exponents, signed values; under the dialog's import limit of a
// million rows.
const std::string& numbersFile() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("trevix_bench_n" + std::to_string(::getpid()) + ".csv")).string();
        std::ofstream out(p, std::ios::binary);
        out << "n,t,dx,u,level,rate\r\n";
        char row[192];
        size_t written = 0;
        for (int i = 0; written < 50u << 20; ++i) {
            const int n = std::snprintf(row, sizeof row, "%d,%.6f,%de-3,%.9g,%.3f,%.6e\r\n", i, i * 0.001 - 17.25,
                                        -(i % 31), std::sin(i * 0.37) * 1000, double(uint32_t(i * 2654435761u) % 1000000) / 1e3,
                                        std::exp((i % 200) / 10.0 - 9));
            out.write(row, n);
            written += size_t(n);
        }
        return p;
    }();
    return path;
}

constexpr int32_t numberColumns = 6;

// One column imported as the dialog imports it: a reader of its settings, the column's values.
int32_t importColumn(const std::string& path, int32_t column, TgdCol& col) {
    std::unique_ptr<TvxCsvFileReader> reader = makeCsvReader({path, 44, 999999});
    col.importValues(reader.get(), column);
    return col.valueCount();
}

struct TpeerColumns {
    std::vector<std::vector<double>> values = std::vector<std::vector<double>>(numberColumns);
    int32_t field = 0;
    std::string text;
};

void BM_Import6Columns50MB_vsLibcsvStrtod(benchmark::State& state) {
    const std::string& path = numbersFile();
    size_t ourValues = 0, peerValues = 0;
    double ourSum = 0, peerSum = 0;
    auto ours = [&] {
        size_t n = 0;
        double sum = 0;
        for (int32_t c = 0; c < numberColumns; ++c) {
            TgdCol col(nullptr, gdtNumber);
            n += size_t(importColumn(path, c, col));
            const auto* numbers = static_cast<const TcoList*>(col.values());
            for (int32_t i = 0; i < numbers->count(); i += 4096) sum += numbers->items[size_t(i)];
        }
        ourValues = n;
        ourSum = sum;
    };
    auto peer = [&] {
        TpeerColumns t;
        auto field = [](void* s, size_t, void* data) {
            auto* c = static_cast<TpeerColumns*>(data);
            if (c->field < numberColumns) c->values[size_t(c->field)].push_back(std::strtod(static_cast<const char*>(s), nullptr));
            ++c->field;
        };
        auto row = [](int, void* data) { static_cast<TpeerColumns*>(data)->field = 0; };
        libcsvRead(path, field, row, &t);
        size_t n = 0;
        double sum = 0;
        // The line of column names is no value.
        for (std::vector<double>& v : t.values) {
            v.erase(v.begin());
            n += v.size();
            for (size_t i = 0; i < v.size(); i += 4096) sum += v[i];
        }
        peerValues = n;
        peerSum = sum;
    };
    bench::runPaired(state, ours, peer);
    if (ourValues != peerValues || ourSum != peerSum) state.SkipWithError("the imports disagree on the values");
    state.counters["values"] = double(ourValues);
}
BENCHMARK(BM_Import6Columns50MB_vsLibcsvStrtod)->Unit(benchmark::kMillisecond)->Iterations(8);

// The resident set's peak while one number column of the 50 MB file is imported, over the file's
// size (the linux peak counter is reset first).
long residentKiB(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kib = std::atol(line + n);
    std::fclose(f);
    return kib;
}

void BM_Import50MB_peakMemory(benchmark::State& state) {
    const std::string& path = numbersFile();
    const double fileBytes = double(std::filesystem::file_size(path));
    double peak = 0;
    for (auto _ : state) {
        std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
        if (clear) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        const long before = residentKiB("VmRSS:");
        {
            TgdCol col(nullptr, gdtNumber);
            importColumn(path, 5, col);
        }
        peak = std::max(peak, double(residentKiB("VmHWM:") - before) * 1024);
    }
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak/file"] = peak / fileBytes;
}
BENCHMARK(BM_Import50MB_peakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace trevix

int main(int argc, char** argv) {
    const int r = trevix::bench::runWithRatios(argc, argv);
    std::filesystem::remove(trevix::csvFile());
    std::filesystem::remove(trevix::numbersFile());
    return r;
}
