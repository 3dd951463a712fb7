// Writing and reading a stream of mixed values through a memory TvxFile, beside a plain memcpy
// of the same bytes (the limit any stream could reach); and a million int32 values written and
// read one by one, beside appending them to a std::vector<char> and reading them back through a
// plain pointer; and the mixed records read beside a plain pointer decoder of the same bytes. The
// pairs run interleaved in one run with the ratio printed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/benchPairs.h"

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

// The same records decoded by a plain pointer reader: every field copied from the bytes with
// memcpy, counts trusted, the containers reused as readRecords reuses them.
struct TplainDecoder {
    const uint8_t* p;
    template <class T>
    void fixed(T& x, size_t n = sizeof(T)) {
        std::memcpy(&x, p, n);
        p += n;
    }
    template <class A>
    void array(A& a) {
        int32_t n;
        fixed(n);
        a.resize(size_t(n));
        std::memcpy(a.data(), p, size_t(n) * sizeof(typename A::value_type));
        p += size_t(n) * sizeof(typename A::value_type);
    }
    void compactText(TUnicodeCharArray& a) {
        int16_t n;
        fixed(n);
        if (n >= 0) {
            a.resize(size_t(n));
            std::memcpy(a.data(), p, size_t(n) * 2);
            p += size_t(n) * 2;
        } else {
            a.resize(size_t(-n));
            for (char16_t& c : a) c = *p++;
        }
    }
};

// Everything the decoder calls is inlined into it, as a hand-written decoder would have it. Else
// its string assignment is inlined or not depending on how many other callers this file has,
// and the peer changes whenever the stream's inline readers do.
[[gnu::flatten]] void decodeRecords(const uint8_t* bytes, Sample& s) {
    TplainDecoder d{bytes};
    uint8_t b;
    bool flag;
    int32_t i32;
    double d64;
    long double e = 0;
    Tcolor32 c;
    uint16_t w;
    int64_t i64;
    for (int i = 0; i < recordsPerPass; ++i) {
        d.fixed(b);
        uint8_t f;
        d.fixed(f);
        flag = f != 0;
        d.fixed(i32);
        d.fixed(d64);
        d.fixed(e, 10);
        d.fixed(c);
        uint8_t wb;
        d.fixed(wb);
        if (wb == 255)
            d.fixed(w);
        else
            w = wb;
        uint8_t tag;
        d.fixed(tag);
        uint64_t v = 0;
        d.fixed(v, tag);
        i64 = int64_t(v);
        int32_t n;
        d.fixed(n);
        s.name.assign(reinterpret_cast<const char*>(d.p), size_t(n));
        d.p += n;
        d.compactText(s.narrowText);
        d.compactText(s.wideText);
        TlabelPlacement& lp = s.placement;
        d.fixed(lp.kind);
        if (lp.kind != 16) {
            if (lp.kind >= 12) d.fixed(lp.segment);
            if (lp.kind % 4 == 3) d.fixed(lp.fraction);
            d.fixed(lp.side);
            uint8_t has;
            d.fixed(has);
            lp.hasOffset = has != 0;
            lp.offset = 0;
            if (lp.hasOffset) d.fixed(lp.offset);
        }
        d.array(s.ints);
        d.array(s.points);
    }
    benchmark::DoNotOptimize(b + flag + i32 + d64 + static_cast<double>(e) + c + w + i64);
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

// The typed stream's read of the mixed records beside the plain decoder of the same bytes.
static void BM_MixedRead_vsPointerDecode(benchmark::State& state) {
    Sample ours, plain;
    auto f = TvxFile::createMemory();
    writeRecords(*f, ours);
    const std::vector<uint8_t> bytes(f->memoryStream()->memory(), f->memoryStream()->memory() + f->size());
    TvxFile& file = *f;
    trevix::bench::runPaired(
        state,
        [&] {
            file.rewind();
            readRecords(file, ours);
        },
        [&] { decodeRecords(bytes.data(), plain); }, recordsPerPass);
    if (ours.name != plain.name || ours.wideText != plain.wideText || ours.points.size() != plain.points.size() || ours.points.back().y != plain.points.back().y ||
        ours.placement.offset != plain.placement.offset)
        state.SkipWithError("the two readers disagree");
}
BENCHMARK(BM_MixedRead_vsPointerDecode)->Unit(benchmark::kMicrosecond);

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

namespace {

constexpr int32_t valueCount = 1000000;

// Hands a value on to nowhere: it must exist, one by one, but nothing else is forced to memory.
inline void consume(int32_t v) { asm volatile("" : : "r"(v)); }

// The two read loops are compiled once each, with the function and the loop's first instruction
// on 64- and 32-byte lines (a rotated loop starts at a jump target). A loop of a few
// instructions that straddles a line takes half as long again or more, so where the code around
// each inlined copy happened to put it decided the ratio, not the reads.
#if defined(__GNUC__) && !defined(__clang__)
#define TREVIX_BENCH_LOOP [[gnu::noinline, gnu::aligned(64), gnu::optimize("align-jumps=32")]]
#else
#define TREVIX_BENCH_LOOP [[gnu::noinline, gnu::aligned(64)]]
#endif

TREVIX_BENCH_LOOP void readValues(TvxFile& file) {
    file.rewind();
    int32_t x = 0;
    for (int32_t i = 0; i < valueCount; ++i) {
        file.readInt32(x);
        consume(x);
    }
}

TREVIX_BENCH_LOOP void pointerReadValues(const char* p) {
    for (int32_t i = 0; i < valueCount; ++i) {
        int32_t x;
        std::memcpy(&x, p, 4);
        p += 4;
        consume(x);
    }
}

}  // namespace

// The typed stream is used as the program's readers and writers get it: as a TvxFile&.
static void BM_Int32Write_vsVectorAppend(benchmark::State& state) {
    auto f = TvxFile::createMemory();
    TvxFile& file = *f;
    std::vector<char> v;
    trevix::bench::runPaired(
        state,
        [&] {
            file.clear();  // keeps the memory block
            for (int32_t i = 0; i < valueCount; ++i) file.writeInt32(i * 7);
            benchmark::ClobberMemory();
        },
        [&] {
            v.clear();  // keeps the capacity
            for (int32_t i = 0; i < valueCount; ++i) {
                const int32_t x = i * 7;
                const char* p = reinterpret_cast<const char*>(&x);
                v.insert(v.end(), p, p + 4);
            }
            benchmark::ClobberMemory();
        },
        valueCount);
}
BENCHMARK(BM_Int32Write_vsVectorAppend)->Unit(benchmark::kMillisecond);

static void BM_Int32Read_vsPointerRead(benchmark::State& state) {
    auto f = TvxFile::createMemory();
    for (int32_t i = 0; i < valueCount; ++i) f->writeInt32(i * 7);
    std::vector<char> bytes(size_t(valueCount) * 4);
    std::memcpy(bytes.data(), f->memoryStream()->memory(), bytes.size());
    TvxFile& file = *f;
    trevix::bench::runPaired(
        state, [&] { readValues(file); }, [&] { pointerReadValues(bytes.data()); }, valueCount);
}
BENCHMARK(BM_Int32Read_vsPointerRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
