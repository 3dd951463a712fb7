// Streaming helpers of the style tests.
#pragma once

#include <cstring>
#include <vector>

#include "trevix/foundation/vxFile.h"

namespace styletest {

// The bytes a style writes.
template <class S>
std::vector<uint8_t> bytesOf(S& style) {
    auto f = trevix::TvxFile::createMemory();
    style.write(*f);
    std::vector<uint8_t> out(static_cast<size_t>(f->size()));
    f->rewind();
    f->readBuf(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

// A memory file holding the bytes, at its start, of the given format version.
inline std::unique_ptr<trevix::TvxFile> fileOf(const std::vector<uint8_t>& bytes, int32_t version = 100) {
    auto f = trevix::TvxFile::createMemory();
    f->writeBuf(bytes.data(), static_cast<int32_t>(bytes.size()));
    f->rewind();
    f->version = version;
    return f;
}

inline void append(std::vector<uint8_t>& b, const void* p, size_t n) {
    const auto* q = static_cast<const uint8_t*>(p);
    b.insert(b.end(), q, q + n);
}
inline void appendDouble(std::vector<uint8_t>& b, double d) { append(b, &d, 8); }
inline void appendSingle(std::vector<uint8_t>& b, float s) { append(b, &s, 4); }
inline void appendU32(std::vector<uint8_t>& b, uint32_t v) { append(b, &v, 4); }

}  // namespace styletest
