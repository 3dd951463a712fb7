#include "trevix/foundation/vxZStreams.h"

#include <cstring>
#include <string>

#include <zlib.h>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

constexpr int chunkSize = 32768;

int check(int result, const char* name, bool acceptBufError = false) {
    if (result < 0 && !(acceptBufError && result == Z_BUF_ERROR))
        throw TvxException(std::string(name) + std::to_string(result));
    return result;
}

// Ends the inflate state however the inflating ends.
struct InflateGuard {
    z_stream& z;
    bool armed = true;
    ~InflateGuard() {
        if (armed) inflateEnd(&z);
    }
};

void inflateAll(TStream& src, TStream& dst, z_stream& z, int64_t limit) {
    unsigned char in[chunkSize];
    unsigned char out[chunkSize];
    bool ended = false;
    int64_t written = 0;
    int64_t got = src.read(in, chunkSize);
    while (!ended && got > 0) {
        z.next_in = in;
        z.avail_in = static_cast<uInt>(got);
        do {
            z.next_out = out;
            z.avail_out = chunkSize;
            const int r = check(inflate(&z, Z_NO_FLUSH), "EDecompress", true);
            ended = r == Z_STREAM_END;
            const int64_t n = chunkSize - z.avail_out;
            if (n > limit - written) {
                dst.write(out, limit - written);
                check(Z_MEM_ERROR, "EDecompress");
            }
            dst.write(out, n);
            written += n;
        } while (!ended && z.avail_out == 0);
        // The compressed data ended inside this chunk: give the rest back to the source.
        if (ended && z.avail_in > 0) src.seek(-static_cast<int64_t>(z.avail_in), TSeekOrigin::soCurrent);
        if (!ended) got = src.read(in, chunkSize);
    }
}

void inflateWith(TStream& src, TStream& dst, bool withBits, int32_t windowBits, int64_t limit) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    check(withBits ? inflateInit2(&z, windowBits) : inflateInit(&z), "EDecompress");
    InflateGuard guard{z};
    inflateAll(src, dst, z, limit);
    guard.armed = false;
    check(inflateEnd(&z), "EDecompress");
}

void deflateWith(TStream& src, TStream& dst, int8_t level, bool withBits, int32_t windowBits) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    check(withBits ? deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) : deflateInit(&z, level),
          "ECompress");
    unsigned char in[chunkSize];
    unsigned char out[chunkSize];
    // Deflates until the input is taken (with Z_FINISH: until the stream is complete), writing
    // each chunk of output as it comes.
    auto pump = [&](int flush) {
        int r;
        do {
            z.next_out = out;
            z.avail_out = chunkSize;
            r = check(deflate(&z, flush), "ECompress");
            dst.write(out, chunkSize - z.avail_out);
        } while (r != Z_STREAM_END && (flush == Z_FINISH || z.avail_in > 0));
    };
    try {
        int64_t got = src.read(in, chunkSize);
        while (got > 0) {
            z.next_in = in;
            z.avail_in = static_cast<uInt>(got);
            pump(Z_NO_FLUSH);
            got = src.read(in, chunkSize);
        }
        pump(Z_FINISH);
    } catch (...) {
        deflateEnd(&z);
        throw;
    }
    check(deflateEnd(&z), "ECompress");
}

}  // namespace

void compressStream(TStream& src, TStream& dst, int8_t level) { deflateWith(src, dst, level, false, 0); }

void compressStreamBits(TStream& src, TStream& dst, int8_t level, int32_t windowBits) {
    deflateWith(src, dst, level, true, windowBits);
}

void decompressStream(TStream& src, TStream& dst, int64_t limit) { inflateWith(src, dst, false, 0, limit); }

void decompressStreamBits(TStream& src, TStream& dst, int32_t windowBits, int64_t limit) {
    inflateWith(src, dst, true, windowBits, limit);
}

}  // namespace trevix
