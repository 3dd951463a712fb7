// The pixel memory of a 32-bit canvas as the rasterisers see it: rows of straight ARGB pixels
// and the part of them that drawing may change. The DIB canvas owns the memory and keeps this
// record up to date; the face list, the polygon renderer and the span writers work on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

struct TdibPixels {
    Tcolor32* pixels = nullptr;  // the top row
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // pixels from the start of one row to the next
    TRect clipRect;  // device pixels, inclusive on all four sides

    Tcolor32* row(int32_t y) const { return pixels + ptrdiff_t(y) * stride; }
    // The clip rectangle cut to the pixel memory; false when nothing is left.
    bool writableRect(TRect& r) const {
        r.Left = clipRect.Left > 0 ? clipRect.Left : 0;
        r.Top = clipRect.Top > 0 ? clipRect.Top : 0;
        r.Right = clipRect.Right < width - 1 ? clipRect.Right : width - 1;
        r.Bottom = clipRect.Bottom < height - 1 ? clipRect.Bottom : height - 1;
        return pixels && r.Left <= r.Right && r.Top <= r.Bottom;
    }
};

// A routine that paints n pixels of row y from column x, dst pointing at pixel (x, y), each
// pixel's share given by alpha[i] (0 .. 255, one per 32-bit cell; null means fully covered).
// Texture and gradient fills provide one; data is the routine's own state.
struct TrowFiller {
    using Tcode = void (*)(void* data, Tcolor32* dst, int32_t x, int32_t y, int32_t n, const uint32_t* alpha);
    Tcode code = nullptr;
    void* data = nullptr;

    explicit operator bool() const { return code != nullptr; }
    void operator()(Tcolor32* dst, int32_t x, int32_t y, int32_t n, const uint32_t* alpha) const {
        code(data, dst, x, y, n, alpha);
    }
};

}  // namespace trevix
