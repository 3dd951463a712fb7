// What the fuzz targets share: a failed check that ends the run, memory files over the input,
// and the check that a value read from any bytes writes a form that reads back to itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"

namespace trevix::fuzz {

// Ends the run (a finding) when a property does not hold.
inline void require(bool ok) {
    if (!ok) std::abort();
}

// Takes the first byte of a non-empty input, which picks what the rest is fed to.
inline uint8_t takeSelector(const uint8_t*& data, size_t& size) {
    const uint8_t selector = data[0];
    ++data;
    --size;
    return selector;
}

inline std::vector<uint8_t> bytesOf(TvxFile& f) {
    const TMemoryStream* ms = f.memoryStream();
    return std::vector<uint8_t>(ms->memory(), ms->memory() + ms->byteCount());
}

// A memory file holding the bytes, positioned at their start.
inline std::unique_ptr<TvxFile> memoryFileOf(const uint8_t* data, size_t size) {
    auto f = TvxFile::createMemory();
    if (size) f->writeBuf(data, static_cast<int32_t>(size));
    f->rewind();
    return f;
}

// Reads a T from the bytes with read(value, file); a refusal with the program's exception is
// fine. A T read whole must write a form that reads into a T writing the same bytes again. The
// bytes are read at readVersion and the written form at againVersion (a file's own version when
// either is negative), as a doc reads an older record and writes the newest form.
template <class T, class Read, class Write>
void requireStableRoundTrip(const uint8_t* data, size_t size, Read read, Write write, int32_t readVersion = -1,
                            int32_t againVersion = -1) {
    auto f = memoryFileOf(data, size);
    if (readVersion >= 0) f->version = readVersion;
    T value;
    try {
        read(value, *f);
    } catch (const TvxException&) {
        return;
    }
    auto once = TvxFile::createMemory();
    write(value, *once);
    once->rewind();
    if (againVersion >= 0) once->version = againVersion;
    T again;
    read(again, *once);
    auto twice = TvxFile::createMemory();
    write(again, *twice);
    require(bytesOf(*once) == bytesOf(*twice));
}

// The same for the lists that stream with readFrom and writeTo.
template <class T>
void requireStableRoundTrip(const uint8_t* data, size_t size) {
    requireStableRoundTrip<T>(
        data, size, [](T& value, TvxFile& f) { value.readFrom(f); },
        [](const T& value, TvxFile& f) { value.writeTo(f); });
}

}  // namespace trevix::fuzz
