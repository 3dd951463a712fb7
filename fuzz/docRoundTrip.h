// Any bytes as a doc file: read whole or refused with the program's exception; what reads writes
// bytes that read back to the same bytes.
#pragma once

#include "fuzz/fuzzSupport.h"
#include "trevix/model/vxDocStream.h"
#include "trevix/model/vxFocus.h"

#include <cstdint>
#include <vector>

namespace trevix::fuzz {

inline std::vector<uint8_t> docBytes(trevix::Tfocus& doc) {
    auto f = trevix::TvxFile::createMemory();
    doc.writeTo(*f);
    return bytesOf(*f);
}

inline void requireDocRoundTrip(const uint8_t* data, size_t size) {
    using namespace trevix;
    Tfocus doc;
    try {
        TvxFile f(new TdocReadStream(data, static_cast<int64_t>(size)));
        doc.readFrom(f);
    } catch (const TvxException&) {
        return;
    }
    if (doc.isNewerThanProgram()) return;
    const std::vector<uint8_t> once = docBytes(doc);
    Tfocus again;
    TvxFile f(new TdocReadStream(once.data(), static_cast<int64_t>(once.size())));
    again.readFrom(f);
    require(docBytes(again) == once);
}

// The bytes after the first as an object's record (after its class id) in the format version the
// first byte picks from versions; what reads writes the newest form, which reads back to itself.
template <class T, size_t N>
void requireRecordRoundTrip(const uint8_t* data, size_t size, const int32_t (&versions)[N]) {
    using namespace trevix;
    if (size < 1) return;
    const auto written = [](T& object) {
        auto f = TvxFile::createMemory();
        f->version = docFormatVersion;
        object.u_write(*f);
        return bytesOf(*f);
    };
    auto f = memoryFileOf(data + 1, size - 1);
    f->version = versions[data[0] % N];
    T object;
    try {
        object.u_read(*f);
    } catch (const TvxException&) {
        return;
    }
    const std::vector<uint8_t> once = written(object);
    auto back = memoryFileOf(once.data() + 4, once.size() - 4);
    back->version = docFormatVersion;
    T again;
    again.u_read(*back);
    require(written(again) == once);
}

}  // namespace trevix::fuzz
