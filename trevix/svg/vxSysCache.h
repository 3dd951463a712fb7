// A block of bytes, or a 32-bit pixel map, parked outside the process's heap: an anonymous
// memory file (swappable like the page file) that is mapped only for the moment of one copy in
// or out. The SVG images park whole renderings here so that clipped views can be cut from them.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TsysCache {
public:
    TsysCache() = default;
    virtual ~TsysCache();
    TsysCache(const TsysCache&) = delete;
    TsysCache& operator=(const TsysCache&) = delete;

    bool isEmpty() const { return size_ == 0; }
    int64_t size() const { return size_; }
    // Closes the memory file.
    virtual void clear();
    // Copies count bytes in; a different size replaces the memory file. False (the cache left
    // empty) when the file cannot be made or mapped.
    bool store(const void* source, int64_t count);
    // Copies the bytes out, only when count is the stored size. A failing mapping empties the
    // cache.
    bool load(void* target, int64_t count);

private:
    int fd_ = -1;
    int64_t size_ = 0;
};

class TsysCacheForMap32 : public TsysCache {
public:
    void clear() override;
    // width x height pixels of 4 bytes; the size is recorded (0 x 0 on failure).
    bool storePixels(const Tcolor32* pixels, int32_t width, int32_t height);
    // Only for the size stored.
    bool loadPixels(Tcolor32* pixels, int32_t width, int32_t height);

    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace trevix
