// Where the rasterisers put what they cover: the pixel memory they draw into and the span sink that
// paints their runs of pixels. A rasteriser works out which pixels of a row a shape covers and how
// much; the sink decides what those pixels become (a colour stored or blended, texels, a
// gradient), so that the polygon fillers, the glyph rasterisers and the line rasteriser's colour
// writes paint a colour the same way.
//
// The sinks of a plain colour are here; the canvas's textures and gradients provide their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "trevix/foundation/vxTypes.h"
#include "trevix/gdi/vxBlend.h"

namespace trevix {

// The pixel memory of a 32-bit canvas or device context: rows of straight ARGB pixels, the top
// row first, and the part of them that drawing may change.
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

// Paints n pixels of row y from column x, dst pointing at pixel (x, y), each pixel's share given
// by coverage[i] (0 .. 255, one per 32-bit cell; null means fully covered). data is the sink's own
// state.
struct TspanSink {
    using Tcode = void (*)(void* data, Tcolor32* dst, int32_t x, int32_t y, int32_t n, const uint32_t* coverage);
    Tcode code = nullptr;
    void* data = nullptr;

    explicit operator bool() const { return code != nullptr; }
    void operator()(Tcolor32* dst, int32_t x, int32_t y, int32_t n, const uint32_t* coverage) const {
        code(data, dst, x, y, n, coverage);
    }
};

// One pixel as colourBlendSink paints it: the colour at the coverage over the pixel through the
// bound blend routine; an opaque colour that covers the pixel fully is stored.
inline void coverPixel(Tcolor32& pixel, Tcolor32 colour, uint32_t coverage) {
    if (coverage == 255 && colour >= 0xFF000000u)
        pixel = colour;
    else if (coverage != 0)
        blendPixel(colourAtCoverage(colour, coverage), pixel);
}

// A plain colour as a sink; the colour must outlive the sink.
//   colourBlendSink: the canvas's compositing (the bound blend routines, coverPixel).
//   colourOverSink: the exact source-over of the device layer (blendOver).
TspanSink colourBlendSink(const Tcolor32& colour);
TspanSink colourOverSink(const Tcolor32& colour);
// Colours that the rasteriser weighed by coverage itself (the polygon rasteriser does so at
// 16-bit precision, in the coverage cells): blended as they stand through the bound row routine.
TspanSink weighedColourSink();

}  // namespace trevix
