// Rebuilding the documents index of a library of 1000 docs from their files, beside a plain read
// of the same files (each opened, read whole and closed), in one run. The benchmark reports docs
// per second and the time over the plain read's ("ratio"); it fails when the rebuilt index is
// not the one that the program kept while it created the docs.
//
// The comparison of the index with the doc files that every start makes, beside the listing of
// the doc files alone that any such comparison needs; it fails when it finds a fault in the
// index that the program kept.
//
// The parts that the subsystems above the model build are the model tests' stand-ins.
#include <benchmark/benchmark.h>

#include "bench/benchPairs.h"
#include "bench/benchModelHome.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using namespace trevix;

namespace {

constexpr int docCount = 1000;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A started system object whose library holds the docs.
class Tlibrary {
    bench::TbenchModelHome home_{"library"};

public:
    Tlibrary() {
        TdocLibrary& library = *TdocLibrary::current();
        for (int i = 1; i < docCount; ++i) {  // the default doc is the first
            auto doc = std::make_unique<Tfocus>();
            const std::string n = std::to_string(i);
            doc->id = "BENCH" + std::string(31 - n.size(), '0') + n;
            doc->initNew(nullptr, {});
            doc->setDomain(1 + i % 3);
            if (doc->title) doc->title->setWideText(u"Doc " + unicodeCharsToWide(utf8ToUnicodeChars(n)), nullptr);
            auto* shape = new testing::TtestShape();
            shape->color = i;
            doc->addObject(shape);
            Tfocus* raw = doc.get();
            library.adoptDoc(std::move(doc));
            raw->materializeFile();
            raw->save();
            library.releaseDoc(raw, false);
        }
        kept = fileText(vx->listFilePath());
        const auto names = vx->allDocFileNames();
        for (int32_t i = 0; i < names->count(); ++i)
            files.push_back(vx->resolveDocPath(vx->libFocsDir() + names->get(i)));
    }

    std::string kept;  // the index as the program kept it
    std::vector<std::string> files;
};

Tlibrary& library() {
    static Tlibrary l;
    return l;
}

void rebuild() {
    TdocLibrary& library = *TdocLibrary::current();
    library.rebuildListFile();
    library.openListFile();
}

void plainRead(const std::vector<std::string>& files) {
    std::vector<char> buffer;
    for (const std::string& path : files) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) continue;
        buffer.resize(static_cast<size_t>(std::filesystem::file_size(path)));
        benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
        ::close(fd);
    }
}

}  // namespace

static void BM_IndexRebuild(benchmark::State& state) {
    Tlibrary& l = library();
    rebuild();
    if (fileText(vx->listFilePath()) != l.kept) {
        state.SkipWithError("the rebuilt index differs from the kept one");
        return;
    }
    bench::runPaired(
        state, rebuild, [&] { plainRead(l.files); }, docCount);
    const double ours = state.counters["ours_us"] / 1e6;  // seconds of one rebuild
    state.counters["docs/s"] = ours > 0 ? docCount / ours : 0;
}
BENCHMARK(BM_IndexRebuild)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_IndexStartCheck(benchmark::State& state) {
    library();
    TdocLibrary& lib = *TdocLibrary::current();
    if (!lib.indexFault().empty()) {
        state.SkipWithError("the kept index is found at fault");
        return;
    }
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(lib.indexFault()); },
        [] { benchmark::DoNotOptimize(vx->allDocFileNames()); }, docCount);
}
BENCHMARK(BM_IndexStartCheck)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
