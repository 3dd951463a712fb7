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

}  // namespace trevix::fuzz
