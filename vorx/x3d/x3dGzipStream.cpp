#include "vorx/x3d/x3dGzipStream.h"

#include <zlib.h>

#include <algorithm>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDownload.h"
#include "vorx/x3d/qorX3DLexer.h"

namespace vorx {

namespace {

std::string megabytes(uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

std::string gunzipX3D(const std::string& packed, const TGunzipLimits& limits) {
    z_stream z{};
    // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw EX3DError("Gzip: initialisation failed");
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    std::string result;
    char chunk[65536];
    const auto* input = reinterpret_cast<const Bytef*>(packed.data());
    size_t inputLeft = packed.size();
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // zlib counts in 32 bits: a large input goes in in pieces.
        if (z.avail_in == 0 && inputLeft > 0) {
            z.next_in = const_cast<Bytef*>(input);
            z.avail_in = uInt(std::min<size_t>(inputLeft, 1u << 30));
            input += z.avail_in;
            inputLeft -= z.avail_in;
        }
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            if (status == Z_BUF_ERROR && z.avail_in == 0 && inputLeft > 0) continue;
            throw EX3DError("Gzip: " + std::string(status == Z_BUF_ERROR ? "data truncated"
                                                                          : (z.msg ? z.msg : "data invalid")));
        }
        const size_t produced = sizeof chunk - z.avail_out;
        // The text is held whole by the reader: a bomb is refused while it unpacks, not after.
        const uint64_t consumed = packed.size() - inputLeft - z.avail_in;
        const uint64_t total = result.size() + produced;
        if (total > limits.maxBytes)
            throw EX3DError("Gzip: unpacked data larger than " + megabytes(limits.maxBytes));
        if (total > limits.ratioFreeBytes && total > limits.maxRatio * std::max<uint64_t>(consumed, 1))
            throw EX3DError("Gzip: data unpacks to more than " + std::to_string(limits.maxRatio) +
                            " times its packed size");
        result.append(chunk, produced);
        // A file of several gzip members is their texts one after another.
        if (status == Z_STREAM_END && (z.avail_in > 0 || inputLeft > 0)) {
            inflateReset(&z);
            status = Z_OK;
        }
    }
    return result;
}

std::unique_ptr<TStream> openX3DStream(const std::string& url, bool gzipped) {
    std::unique_ptr<TStream> stream = openUrlStream(url);
    if (!gzipped) return stream;
    const std::string text = gunzipX3D(readGrowingStreamToString(*stream));
    auto memory = std::make_unique<TMemoryStream>();
    if (!text.empty()) memory->writeBuffer(text.data(), int64_t(text.size()));
    memory->setPosition(0);
    return memory;
}

}  // namespace vorx
