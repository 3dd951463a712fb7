// Opening a model file that may be gzip-compressed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vorx/base/qorStreams.h"

namespace vorx {

// What a packed X3D text may unpack to. The reader holds the whole text, so its size is bounded,
// and past a small size it may not grow beyond a ratio of the packed bytes read so far: honest
// text packs well under it, a bomb goes over within its first megabytes.
struct TGunzipLimits {
    uint64_t maxBytes = uint64_t(512) << 20;
    uint64_t ratioFreeBytes = uint64_t(1) << 20;
    uint64_t maxRatio = 256;
};

// The text of gzip data (one or more members); EX3DError "Gzip: ..." for damaged or cut data and
// for data beyond the limits, raised as soon as unpacking gets there.
std::string gunzipX3D(const std::string& packed, const TGunzipLimits& limits = {});

// The stream of the URL; with gzipped, its contents decompressed in memory. A damaged or cut
// compressed stream raises EX3DError "Gzip: ..." before anything is read from it.
std::unique_ptr<TStream> openX3DStream(const std::string& url, bool gzipped);

}  // namespace vorx
