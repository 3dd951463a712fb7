#include "trevix/foundation/vxGzip.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace trevix {

namespace {

constexpr unsigned chunkSize = 0x4000;

struct TfileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using TfilePtr = std::unique_ptr<std::FILE, TfileCloser>;

}  // namespace

int32_t gzipFile(const std::string& fileName) { return compressFile(fileName, fileName + ".gz"); }

int32_t compressFile(const std::string& source, const std::string& target) {
    TfilePtr in(std::fopen(source.c_str(), "rb"));
    if (!in) return 1;
    gzFile out = gzopen(target.c_str(), "wb7");
    if (!out) return 2;
    char buffer[chunkSize];
    int32_t result = 0;
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
        if (n == 0) {
            if (std::ferror(in.get())) result = 1;
            break;
        }
        if (gzwrite(out, buffer, static_cast<unsigned>(n)) != static_cast<int>(n)) {
            result = 2;
            break;
        }
    }
    // Closing flushes the last block: a failure there is a failed write.
    if (gzclose(out) != Z_OK && result == 0) result = 2;
    return result;
}

int32_t decompressFile(const std::string& source, const std::string& target) {
    gzFile in = gzopen(source.c_str(), "rb");
    if (!in) return 1;
    TfilePtr out(std::fopen(target.c_str(), "wb"));
    if (!out) {
        gzclose(in);
        return 2;
    }
    char buffer[chunkSize];
    int32_t result = 0;
    for (;;) {
        const int n = gzread(in, buffer, sizeof buffer);
        if (n < 0) {
            result = 1;
            break;
        }
        if (n == 0) break;
        if (std::fwrite(buffer, 1, static_cast<size_t>(n), out.get()) != static_cast<size_t>(n)) {
            result = 2;
            break;
        }
    }
    if (std::fclose(out.release()) != 0 && result == 0) result = 2;
    gzclose(in);
    return result;
}

}  // namespace trevix
