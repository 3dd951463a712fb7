// Saving and loading docs of 10^3, 10^4 and 10^5 objects, beside a plain write (with the same
// flush to the disk) and a plain read of the same bytes. Each benchmark reports objects and
// bytes per second and its time over the plain transfer's ("vsPlain", measured in the same run).
// The cost of a doc should grow linearly with its objects: objects per second stay level.
//
// The parts that the subsystems above the model build are the model tests' stand-ins; every
// object has a name and a colour of its own.
#include <benchmark/benchmark.h>

#include "bench/benchModelHome.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace trevix;

namespace {

bench::TbenchModelHome& home() {
    static bench::TbenchModelHome h("doc");
    return h;
}

// A saved doc of n objects, in the cache.
Tfocus* docOf(int64_t n) {
    home();
    const std::string id = "BENCH" + std::string(31 - std::to_string(n).size(), '0') + std::to_string(n);
    TdocLibrary& library = *TdocLibrary::current();
    if (Tfocus* cached = library.cachedDoc(vx->libDocPath(id))) return cached;
    auto doc = std::make_unique<Tfocus>();
    doc->id = id;
    doc->initNew(nullptr, {});
    for (int64_t i = 0; i < n; ++i) {
        auto* shape = new testing::TtestShape();
        shape->left = static_cast<double>(i % 1000) * 150;
        shape->top = -static_cast<double>(i / 1000) * 150;
        shape->width = shape->height = 100;
        shape->color = static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(i));
        shape->u_set_name(u"Object " + unicodeCharsToWide(utf8ToUnicodeChars(std::to_string(i))));
        doc->addObject(shape);
    }
    Tfocus* raw = doc.get();
    library.adoptDoc(std::move(doc));
    raw->save();
    return raw;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
    return bytes;
}

// The plain transfers: the bytes written and flushed to a file, and read back whole.
void plainWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
}

void plainRead(const std::string& path, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
    ::close(fd);
}

template <class F>
double secondsPer(F&& f, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) f();
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count() / rounds;
}

void report(benchmark::State& state, int64_t objects, int64_t bytes, double ours, double plain) {
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["vsPlain"] = plain > 0 ? ours / plain : 0;
}

}  // namespace

static void BM_DocSave(benchmark::State& state) {
    Tfocus* doc = docOf(state.range(0));
    const std::string path = vx->resolveDocPath(doc->filePath());
    const std::vector<uint8_t> bytes = fileBytes(path);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        doc->markChanged();
        doc->save();
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    const std::string plainPath = path + ".plain";
    const double plain = secondsPer([&] { plainWrite(plainPath, bytes); }, 5);
    std::filesystem::remove(plainPath);
    report(state, state.range(0), static_cast<int64_t>(bytes.size()),
           d.count() / static_cast<double>(state.iterations()), plain);
}
BENCHMARK(BM_DocSave)->RangeMultiplier(10)->Range(1000, 100000)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_DocLoad(benchmark::State& state) {
    Tfocus* doc = docOf(state.range(0));
    const std::string path = doc->filePath();
    std::vector<uint8_t> bytes = fileBytes(vx->resolveDocPath(path));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Tfocus loaded;
        benchmark::DoNotOptimize(loaded.load(path));
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    const std::string real = vx->resolveDocPath(path);
    const double plain = secondsPer([&] { plainRead(real, bytes); }, 20);
    report(state, state.range(0), static_cast<int64_t>(bytes.size()),
           d.count() / static_cast<double>(state.iterations()), plain);
}
BENCHMARK(BM_DocLoad)->RangeMultiplier(10)->Range(1000, 100000)->UseRealTime()->Unit(benchmark::kMillisecond);
