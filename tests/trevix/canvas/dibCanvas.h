// A DIB canvas for the tests: w × h pixels showing the world (0, 0) .. (w, h) one unit a pixel,
// world y upward (world y = h is device row 0), cleared to a background.
#pragma once

#include "goldenPng.h"
#include "trevix/canvas/vxWinDib.h"

namespace trevix::testing {

struct TdibCanvas {
    TsmallWinDib dib;

    TdibCanvas(int32_t w, int32_t h, Tcolor32 background = 0xFFFFFFFF, double unitsPerPixel = 1) {
        dib.mapWorldRect(TcoRect{0, h * unitsPerPixel, w * unitsPerPixel, 0, true}, w, h);
        dib.clear(background);
    }
    // The pixel at device (x, y).
    Tcolor32 at(int32_t x, int32_t y) const { return *dib.pixelAddr(x, y); }
    Tpicture picture() const {
        Tpicture p;
        p.width = dib.width;
        p.height = dib.height;
        p.pixels.assign(dib.pixels, dib.pixels + dib.pixelCount());
        return p;
    }
};

}  // namespace trevix::testing
