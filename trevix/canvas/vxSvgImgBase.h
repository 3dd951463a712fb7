// What the DIB canvas asks of an SVG image it draws (the SVG image of the SVG subsystem, which
// holds a reader): the state of its last rendering, a rendering of the visible part of the
// picture, and a copy of that rendering onto the canvas's pixels.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

struct TdibPixels;

// The canvas's request for a rendering.
struct TsvgRenderRequest {
    int32_t visibleLeft = 0;  // the visible part's offset inside the full rendering
    int32_t visibleTop = 0;
    int32_t visibleWidth = 0;
    int32_t visibleHeight = 0;
    // From the picture's destination rectangle to the pixels of the full rendering, with the
    // translation relative to the visible part's top-left corner (row vectors: the translation
    // is the third row).
    double matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double scale = 1.0;  // the canvas's pen scale
    // The rectangle (left, top, right, bottom) the picture is fitted into: its size in device
    // pixels, centred on 0.
    double destRect[4] = {0, 0, 0, 0};
    int32_t fullWidth = 0;
    int32_t fullHeight = 0;
    bool wholeVisible = false;
    int32_t margin = 0;  // extra pixels rendered around a clipped view
};

class TvxSvgImgBase : public TObject {
public:
    // When not 0 the canvas fingerprints the background in its quick mode.
    int32_t quickCheck = 0;
    // The fingerprint of the pixels under the image that the canvas stored with a whole rendering.
    uint64_t backgroundFingerprint = 0;
    // The time the last rendering took; 0 when it came from the cache.
    float renderSeconds = 0;
    // 0 fill with backgroundFill, 1 copy the pixels of backgroundDc, 2 light grey with the
    // destination rectangle in backgroundFill.
    uint8_t backgroundMode = 0;
    Tcolor32 backgroundFill = 0xFF000000;
    const TdibPixels* backgroundDc = nullptr;
    int32_t backgroundX = 0;  // where the visible part lies on backgroundDc
    int32_t backgroundY = 0;

    // Forgets the rendering, so that the next drawing renders.
    virtual void resetView() = 0;
    virtual bool hasRendering() const = 0;
    virtual bool hasSize(int32_t width, int32_t height) const = 0;
    // The linear part of the rendering's matrix within 0.001; the translation is not compared.
    virtual bool matrixEquals(const double matrix[3][3]) const = 0;
    virtual bool scaleEquals(double scale) const = 0;
    virtual void render(const TsvgRenderRequest& request) = 0;
    // The whole rendering onto the pixels at (x, y), as it stands.
    virtual void drawToDc(TdibPixels& dc, int32_t x, int32_t y) = 0;
};

}  // namespace trevix
