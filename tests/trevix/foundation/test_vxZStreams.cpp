#include "trevix/foundation/vxZStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"
#include "resourceLimits.h"

using namespace trevix;

namespace {

std::vector<uint8_t> bytesOf(const TMemoryStream& m) {
    return std::vector<uint8_t>(m.memory(), m.memory() + m.byteCount());
}

void put(TMemoryStream& m, const std::vector<uint8_t>& b) {
    m.write(b.data(), static_cast<int64_t>(b.size()));
    m.setPosition(0);
}

// Data that compresses somewhat and spans several 32 KB chunks.
std::vector<uint8_t> sample(size_t n) {
    std::mt19937 rng(7);
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(rng() % 16 + (i / 1000) % 7);
    return v;
}

}  // namespace

TEST(vxZStreams, RoundTripOverSeveralChunks) {
    const std::vector<uint8_t> data = sample(200000);
    TMemoryStream src, packed, unpacked;
    put(src, data);
    compressStream(src, packed, -1);
    EXPECT_LT(packed.size(), src.size());
    // Standard zlib data: the library's own inflate reads it.
    std::vector<uint8_t> check(data.size());
    uLongf n = static_cast<uLongf>(check.size());
    ASSERT_EQ(uncompress(check.data(), &n, packed.memory(), static_cast<uLong>(packed.size())), Z_OK);
    EXPECT_EQ(check, data);

    packed.setPosition(0);
    decompressStream(packed, unpacked);
    EXPECT_EQ(bytesOf(unpacked), data);
}

TEST(vxZStreams, EmptySourceGivesAnEmptyZlibStream) {
    TMemoryStream src, packed;
    compressStream(src, packed, static_cast<int8_t>(255));
    EXPECT_EQ(bytesOf(packed), std::vector<uint8_t>({0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

TEST(vxZStreams, SourceStopsRightAfterTheCompressedData) {
    const std::vector<uint8_t> data = sample(50000);
    TMemoryStream src, packed, out;
    put(src, data);
    compressStream(src, packed, 6);
    const int64_t end = packed.size();
    packed.write("TAIL", 4);
    packed.setPosition(0);
    decompressStream(packed, out);
    EXPECT_EQ(bytesOf(out), data);
    EXPECT_EQ(packed.position(), end);
}

TEST(vxZStreams, TruncatedAndCorruptData) {
    const std::vector<uint8_t> data = sample(100000);
    TMemoryStream src, packed;
    put(src, data);
    compressStream(src, packed, 9);

    std::vector<uint8_t> bytes = bytesOf(packed);
    TMemoryStream cut, part;
    put(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
    decompressStream(cut, part);  // no failure, a partial result
    EXPECT_GT(part.size(), 0);
    EXPECT_LT(part.size(), static_cast<int64_t>(data.size()));
    EXPECT_EQ(std::memcmp(part.memory(), data.data(), static_cast<size_t>(part.size())), 0);

    TMemoryStream bad, out;
    put(bad, {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    try {
        decompressStream(bad, out);
        ADD_FAILURE();
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), "EDecompress-3");
    }
}

TEST(vxZStreams, GzipWithWindowBits) {
    const std::string text = "compressed picture data, compressed picture data";
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> gz(256);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = gz.data();
    z.avail_out = static_cast<uInt>(gz.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    gz.resize(z.total_out);
    deflateEnd(&z);

    TMemoryStream src, out;
    put(src, gz);
    decompressStreamBits(src, out, 31);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.memory()), static_cast<size_t>(out.size())), text);

    TMemoryStream plain, out2;
    put(plain, gz);
    EXPECT_THROW(decompressStream(plain, out2), TvxException);  // not zlib format
}

namespace {

// Counts what is written and keeps none of it.
class TcountingSink : public TStream {
public:
    int64_t read(void*, int64_t) override { return 0; }
    int64_t write(const void*, int64_t count) override {
        written += count;
        return count;
    }
    int64_t seek(int64_t, TSeekOrigin) override { return written; }
    void setSize(int64_t) override {}
    int64_t written = 0;
};

// A kilobyte of zlib data per megabyte of zeros it inflates to: the deflate blocks of one
// fully flushed megabyte stand alone and are repeated (the stream has no end, which the limit meets
// first).
std::vector<uint8_t> zeroBomb(int megabytes) {
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<uint8_t> zeros(1 << 20), head(1 << 16), block(1 << 16);
    auto flushed = [&](std::vector<uint8_t>& out) {
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(zeros.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FULL_FLUSH);
        out.resize(out.size() - z.avail_out);
    };
    flushed(head);
    flushed(block);
    deflateEnd(&z);
    std::vector<uint8_t> bomb = head;
    for (int i = 1; i < megabytes; ++i) bomb.insert(bomb.end(), block.begin(), block.end());
    return bomb;
}

}  // namespace

TEST(vxZStreams, InflatingStopsAtItsLimit) {
    TMemoryStream small;
    put(small, zeroBomb(4));
    TcountingSink sink;
    try {
        decompressStream(small, sink, (3 << 20) + 5);
        ADD_FAILURE();
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), "EDecompress-4");
    }
    EXPECT_EQ(sink.written, (3 << 20) + 5);

    // About a megabyte that asks for a gigabyte stops at the default limit.
    EXPECT_TRUE(trevix::testing::runsWithinLimits({10, size_t(1) << 30}, [] {
        TMemoryStream bomb;
        put(bomb, zeroBomb(1024));
        TcountingSink out;
        try {
            decompressStreamBits(bomb, out, 15);
        } catch (const TvxException&) {
            return out.written == defaultInflateLimit && bomb.size() < (2 << 20);
        }
        return false;
    }));
}
