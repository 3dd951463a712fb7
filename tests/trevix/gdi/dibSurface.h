// Pixels for the device-layer tests: w × h straight ARGB pixels, opaque white at first, and the
// DIB description the canvas's pixel context draws into.
#pragma once

#include <vector>

#include "trevix/gdi/spanSink.h"
#include "trevix/canvas/goldenPng.h"

namespace trevix::testing {

struct Tsurface {
    std::vector<Tcolor32> pixels;
    TdibPixels dib;
    Tsurface(int32_t w, int32_t h) : pixels(size_t(w) * h, 0xFFFFFFFF) {
        dib.pixels = pixels.data();
        dib.width = w;
        dib.height = h;
        dib.stride = w;
        dib.clipRect = TRect{0, 0, w - 1, h - 1};
    }
    Tcolor32 at(int32_t x, int32_t y) const { return pixels[size_t(y) * dib.width + x]; }
    Tpicture picture() const { return Tpicture{dib.width, dib.height, pixels}; }
};

}  // namespace trevix::testing
