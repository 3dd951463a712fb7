// A pixel buffer that the line rasteriser draws into, for the canvas tests.
#pragma once

#include <vector>

#include "goldenPng.h"
#include "trevix/canvas/vxDibLines.h"
#include "trevix/canvas/vxPenStyle.h"

namespace trevix::testing {

class TlinesHost : public TlineHost {
public:
    TlinesHost(int32_t w, int32_t h, Tcolor32 background) {
        picture.width = w;
        picture.height = h;
        picture.pixels.assign(size_t(w) * size_t(h), background);
        dib = TdibPixels{picture.pixels.data(), w, h, w, TRect{0, 0, w - 1, h - 1}};
    }
    TdibPixels& linePixels() override { return dib; }
    bool& clipLinesFlag() override { return clipLines; }
    double crispLineLimit() override { return crispLimit; }
    bool exactRendering() override { return exact; }
    bool dirtyTracking() override { return trackDirty; }
    void addDirtyRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
        dirty.Left = std::min(dirty.Left, l);
        dirty.Top = std::min(dirty.Top, t);
        dirty.Right = std::max(dirty.Right, r);
        dirty.Bottom = std::max(dirty.Bottom, b);
    }
    const TdibPixels* restoreSource() override { return buffer; }

    Tcolor32& at(int32_t x, int32_t y) { return picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)]; }

    Tpicture picture;
    TdibPixels dib;
    bool clipLines = true;
    double crispLimit = 3.0;
    bool exact = false;
    bool trackDirty = false;
    TRect dirty{INT32_MAX, INT32_MAX, -1, -1};
    const TdibPixels* buffer = nullptr;
};

// A solid pen of a colour and a device width.
inline TstrokePen solidPen(Tcolor32 colour, double width, uint8_t cap = 0, uint8_t join = 0) {
    TstrokePen p;
    p.kind = pkSolid;
    p.width = width;
    p.cap = cap;
    p.join = join;
    p.paint.colour = colour;
    p.paint.alpha = (colour >> 24) / 255.0;
    p.paint.needsBlending = (colour >> 24) != 255;
    return p;
}

}  // namespace trevix::testing
