// The 32-bit ARGB bitmaps that textures, icons and canvas snapshots share: a use-counted source of
// pixels that loads on demand and can drop its pixels while nobody uses them.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class Tdib32Data : public TObject {
public:
    explicit Tdib32Data(TObject* owner) : owner(owner) {}

    // ---- virtual operations, in slot order
    // The full path of the bitmap's file; empty for bitmaps without a file.
    virtual std::string filePath() const { return {}; }
    // The pixels (width × |height|, in row order), nullptr when there are none.
    virtual Tcolor32* bits() { return nullptr; }
    // Frees the pixels.
    virtual void unload() {}
    // Fills the pixels and the size.
    virtual void load() {}
    virtual int32_t pixelCount() { return 0; }
    virtual Tcolor32 pixelAt(int32_t) { return 0; }

    // The size in pixels, loading on demand; the height positive.
    int32_t width();
    int32_t height();
    bool isLoaded() const { return loaded; }
    bool hasPixels() { return bits() != nullptr; }

    // One use more (a count that would not be positive becomes 1).
    void addRef();
    // One use less, not below 0; at 0 the pixels are unloaded unless the owner keeps them.
    void release();
    // True when `name` followed by ".bmp" is the bitmap's name and the bitmap has pixels.
    bool matchesName(const std::string& baseName);

    TObject* owner = nullptr;
    int32_t useCount = 0;
    std::string name;  // the file name with its extension
    int32_t infoWidth = 0;
    int32_t infoHeight = 0;  // negative for a top-down bitmap
    bool loaded = false;
    bool keepLoaded = false;  // the owning cache keeps the pixels when nobody uses them
    uint8_t hasAlpha = 0;     // some pixel has an alpha below 255
};

}  // namespace trevix
