// Writing and reading a stream of mixed values through a memory TvxFile, beside a plain memcpy
// of the same bytes (the limit any stream could reach).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;

namespace {

constexpr int recordsPerPass = 1000;

struct Sample {
    std::string name = "a label of a doc object";
    TUnicodeCharArray narrowText;
    TUnicodeCharArray wideText;
    TintArray ints;
    TcoPointArray points;
    TlabelPlacement placement;
    Sample() {
        for (char16_t c : std::u16string(u"Trevix keeps docs")) narrowText.push_back(c);
        for (char16_t c : std::u16string(u"Größe – Δx ≈ 3")) wideText.push_back(c);
        for (int i = 0; i < 16; ++i) ints.push_back(i * 977);
        for (int i = 0; i < 8; ++i) points.push_back(TcoP{i * 1.5, -i * 2.25});
        placement.kind = 15;
        placement.hasOffset = true;
    }
};

void writeRecords(TvxFile& f, const Sample& s) {
    for (int i = 0; i < recordsPerPass; ++i) {
        f.writeByte(static_cast<uint8_t>(i));
        f.writeBool(i & 1);
        f.writeInt32(i * 31);
        f.writeDouble(i * 0.5);
        f.writeExtended(i * 0.25L);
        f.writeColor(0xFF00FF00u + i);
        f.writeCompactWord(static_cast<uint16_t>(i));
        f.writePackedInt64(int64_t(i) << (i % 40));
        f.writeString(s.name);
        f.writeCompactUnicodeChars(s.narrowText);
        f.writeCompactUnicodeChars(s.wideText);
        f.writeLabelPlacement(s.placement);
        f.writeIntArray(s.ints);
        f.writeCoPointArray(s.points);
    }
}

void readRecords(TvxFile& f, Sample& s) {
    uint8_t b;
    bool flag;
    int32_t i32;
    double d;
    long double e;
    Tcolor32 c;
    uint16_t w;
    int64_t i64;
    for (int i = 0; i < recordsPerPass; ++i) {
        f.readByte(b);
        f.readBool(flag);
        f.readInt32(i32);
        f.readDouble(d);
        f.readExtended(e);
        f.readColor(c);
        f.readCompactWord(w);
        f.readPackedInt64(i64);
        f.readString(s.name);
        f.readCompactUnicodeChars(s.narrowText);
        f.readCompactUnicodeChars(s.wideText);
        f.readLabelPlacement(s.placement);
        f.readIntArray(s.ints);
        f.readCoPointArray(s.points);
    }
    benchmark::DoNotOptimize(b + flag + i32 + d + static_cast<double>(e) + c + w + i64);
}

int64_t passBytes() {
    const Sample s;
    auto f = TvxFile::createMemory();
    writeRecords(*f, s);
    return f->size();
}

}  // namespace

static void BM_TvxFileWrite(benchmark::State& state) {
    const Sample s;
    auto f = TvxFile::createMemory();
    for (auto _ : state) {
        f->clear();  // keeps the memory block
        writeRecords(*f, s);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * f->size());
}
BENCHMARK(BM_TvxFileWrite);

static void BM_TvxFileRead(benchmark::State& state) {
    Sample s;
    auto f = TvxFile::createMemory();
    writeRecords(*f, s);
    for (auto _ : state) {
        f->rewind();
        readRecords(*f, s);
    }
    state.SetBytesProcessed(state.iterations() * f->size());
}
BENCHMARK(BM_TvxFileRead);

// The reference: the same number of bytes moved by one memcpy.
static void BM_MemcpySameBytes(benchmark::State& state) {
    const size_t n = static_cast<size_t>(passBytes());
    std::vector<uint8_t> src(n, 0x5A), dst(n);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_MemcpySameBytes);
