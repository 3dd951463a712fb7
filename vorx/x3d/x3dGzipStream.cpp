#include "vorx/x3d/x3dGzipStream.h"

#include <zlib.h>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDownload.h"
#include "vorx/x3d/qorX3DLexer.h"

namespace vorx {

namespace {

std::string gunzip(const std::string& packed) {
    z_stream z{};
    // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw EX3DError("Gzip: initialisation failed");
    std::string result;
    char chunk[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            const std::string reason = status == Z_BUF_ERROR ? "data truncated" : (z.msg ? z.msg : "data invalid");
            inflateEnd(&z);
            throw EX3DError("Gzip: " + reason);
        }
        result.append(chunk, sizeof chunk - z.avail_out);
        // A file of several gzip members is their texts one after another.
        if (status == Z_STREAM_END && z.avail_in > 0) {
            inflateReset(&z);
            status = Z_OK;
        }
    }
    inflateEnd(&z);
    return result;
}

}  // namespace

std::unique_ptr<TStream> openX3DStream(const std::string& url, bool gzipped) {
    std::unique_ptr<TStream> stream = openUrlStream(url);
    if (!gzipped) return stream;
    const std::string text = gunzip(readGrowingStreamToString(*stream));
    auto memory = std::make_unique<TMemoryStream>();
    if (!text.empty()) memory->writeBuffer(text.data(), int64_t(text.size()));
    memory->setPosition(0);
    return memory;
}

}  // namespace vorx
