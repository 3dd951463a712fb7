// TvxWmfFile: a Windows metafile picture, its 16-byte header and the metafile's bits.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxWmfFile : public TObject {
public:
    // The marker that tags metafile data carrying this header.
    static constexpr int32_t headerMarker = 0x22223333;

    int32_t marker = 0;
    int32_t mapMode = 0;
    int32_t xExt = 0;
    int32_t yExt = 0;
    std::unique_ptr<TMemoryStream> bits = std::make_unique<TMemoryStream>();

    // True when there are no bits.
    bool isEmpty() const { return !bits || bits->byteCount() == 0; }
};

}  // namespace trevix
