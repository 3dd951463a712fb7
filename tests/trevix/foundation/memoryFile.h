// Memory files for the stream tests: the bytes a file holds or a write gives, and a file
// positioned at the start of given bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"

namespace trevix::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(TvxFile& f) {
    const TMemoryStream* ms = f.memoryStream();
    return Bytes(ms->memory(), ms->memory() + ms->byteCount());
}

// The bytes that write(file) puts into a fresh memory file.
template <class Write>
Bytes written(Write&& write) {
    auto f = TvxFile::createMemory();
    write(*f);
    return bytesOf(*f);
}

// The bytes of obj.writeTo(file).
template <class T>
Bytes streamed(const T& obj) {
    return written([&](TvxFile& f) { obj.writeTo(f); });
}

inline std::unique_ptr<TvxFile> fileOf(const Bytes& bytes) {
    auto f = TvxFile::createMemory();
    if (!bytes.empty()) f->writeBuf(bytes.data(), static_cast<int32_t>(bytes.size()));
    f->rewind();
    return f;
}

}  // namespace trevix::testing
