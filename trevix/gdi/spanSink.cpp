#include "trevix/gdi/spanSink.h"

#include <algorithm>

namespace trevix {

namespace {

void colourBlend(void* data, Tcolor32* dst, int32_t, int32_t, int32_t n, const uint32_t* coverage) {
    const Tcolor32 colour = *static_cast<const Tcolor32*>(data);
    if (coverage) {
        for (int32_t i = 0; i < n; ++i) coverPixel(dst[i], colour, coverage[i]);
    } else if (colour >= 0xFF000000u) {
        fillPixels(dst, size_t(n), colour);
    } else {
        for (int32_t i = 0; i < n; ++i) blendPixel(colour, dst[i]);
    }
}

void colourOver(void* data, Tcolor32* dst, int32_t, int32_t, int32_t n, const uint32_t* coverage) {
    const Tcolor32 colour = *static_cast<const Tcolor32*>(data);
    if (coverage)
        for (int32_t i = 0; i < n; ++i) dst[i] = blendOver(colourAtCoverage(colour, coverage[i]), dst[i]);
    else
        for (int32_t i = 0; i < n; ++i) dst[i] = blendOver(colour, dst[i]);
}

void weighedColours(void*, Tcolor32* dst, int32_t, int32_t, int32_t n, const uint32_t* cells) {
    blendPixelRow(cells, dst, n);
}

}  // namespace

TspanSink colourBlendSink(const Tcolor32& colour) { return {colourBlend, const_cast<Tcolor32*>(&colour)}; }

TspanSink colourOverSink(const Tcolor32& colour) { return {colourOver, const_cast<Tcolor32*>(&colour)}; }

TspanSink weighedColourSink() { return {weighedColours, nullptr}; }

}  // namespace trevix
