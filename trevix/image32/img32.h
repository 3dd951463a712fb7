// The raster image under the SVG renderer: straight (not premultiplied) ARGB pixels, the top row
// first, with the few whole-image and rectangle operations that drawing, layers and the image
// holders need.
//
// Rectangles of this layer are half-open: a TRect covers the columns Left .. Right - 1 and the
// rows Top .. Bottom - 1 (unlike the inclusive device rectangles of the DIB canvas).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

struct TdibPixels;

// ---- half-open integer rectangles

inline bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
inline int32_t RectWidth(const TRect& r) { return r.Right - r.Left; }
inline int32_t RectHeight(const TRect& r) { return r.Bottom - r.Top; }
// The common part; empty (all zero) when there is none.
TRect IntersectRect(const TRect& a, const TRect& b);
// The smallest rectangle holding both; an empty one adds nothing.
TRect UnionRect(const TRect& a, const TRect& b);

// How one source pixel lands on a destination pixel.
using TBlendFunction = Tcolor32 (*)(Tcolor32 dst, Tcolor32 src);
// Source over destination, straight alpha (any destination alpha).
Tcolor32 BlendToAlpha(Tcolor32 dst, Tcolor32 src);

class TImage32 {
public:
    // The largest image made: more pixels than any screen, band or export view needs, so that a
    // damaged size cannot ask for gigabytes.
    static constexpr int64_t maxPixels = int64_t(1) << 26;

    TImage32() = default;
    TImage32(int32_t width, int32_t height);
    TImage32(const TImage32&) = default;
    TImage32& operator=(const TImage32&) = default;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    TRect bounds() const { return TRect{0, 0, width_, height_}; }

    // Every pixel transparent (or the colour). Negative sides count as 0; a size beyond
    // maxPixels raises TvxException "Image too large" and leaves the image as it was.
    void setSize(int32_t width, int32_t height, Tcolor32 colour = 0);
    void assign(const TImage32& other) { *this = other; }

    Tcolor32* pixels() { return pixels_.data(); }
    const Tcolor32* pixels() const { return pixels_.data(); }
    Tcolor32* pixelRow(int32_t y) { return pixels_.data() + ptrdiff_t(y) * width_; }
    const Tcolor32* pixelRow(int32_t y) const { return pixels_.data() + ptrdiff_t(y) * width_; }
    // 0 outside the image.
    Tcolor32 pixel(int32_t x, int32_t y) const;
    void setPixel(int32_t x, int32_t y, Tcolor32 colour);

    void clear(Tcolor32 colour = 0);
    // The part of the rectangle inside the image takes the colour.
    void clear(const TRect& rect, Tcolor32 colour = 0);
    void fillRect(const TRect& rect, Tcolor32 colour) { clear(rect, colour); }
    // Scales the alpha of the pixels in the rectangle by opacity / 255.
    void reduceOpacity(uint8_t opacity, const TRect& rect);
    // The source's srcRect onto this image's rectangle of the same size at dstRect's top-left,
    // each pixel through blend (a plain copy without one); both rectangles are cut to their
    // images together.
    void copyBlend(const TImage32& source, const TRect& srcRect, const TRect& dstRect, TBlendFunction blend = nullptr);
    // Keeps only the rectangle (cut to the image).
    void crop(const TRect& rect);
    // Whether every pixel of the rectangle (cut to the image) has one colour, and that colour;
    // false for an empty rectangle.
    bool isUniformColor(const TRect& rect, Tcolor32& colour) const;

    // Pixels of a 32-bit device: this image's rectangle copied from them (their (x, y) at its
    // top-left), or the whole image copied onto them at (x, y), opaque as it stands.
    void copyFromDib(const TdibPixels& source, int32_t x, int32_t y, const TRect& rect);
    void copyToDib(TdibPixels& target, int32_t x, int32_t y) const;

    // A drawing in progress; the counter lets nested users bracket it too.
    void beginUpdate() { ++updateCount_; }
    void endUpdate() {
        if (updateCount_ > 0) --updateCount_;
    }
    bool updating() const { return updateCount_ > 0; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t updateCount_ = 0;
    std::vector<Tcolor32> pixels_;
};

}  // namespace trevix
