#include "trevix/image32/img32.h"

#include <algorithm>
#include <cstring>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/gdi/spanSink.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/geometry/vxGeomTRect.h"

namespace trevix {

TRect IntersectRect(const TRect& a, const TRect& b) {
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    return IsEmptyRect(r) ? TRect{} : r;
}

TRect UnionRect(const TRect& a, const TRect& b) { return tRectUnion(a, b); }

Tcolor32 BlendToAlpha(Tcolor32 dst, Tcolor32 src) { return blendOver(src, dst); }

TImage32::TImage32(int32_t width, int32_t height) { setSize(width, height); }

void TImage32::setSize(int32_t width, int32_t height, Tcolor32 colour) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (int64_t(width) * height > maxPixels) throw TvxException("Image too large");
    if (width == 0 || height == 0) width = height = 0;
    pixels_.assign(size_t(width) * size_t(height), colour);
    width_ = width;
    height_ = height;
}

Tcolor32 TImage32::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixelRow(y)[x];
}

void TImage32::setPixel(int32_t x, int32_t y, Tcolor32 colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixelRow(y)[x] = colour;
}

void TImage32::clear(Tcolor32 colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

void TImage32::clear(const TRect& rect, Tcolor32 colour) {
    const TRect r = IntersectRect(rect, bounds());
    for (int32_t y = r.Top; y < r.Bottom; ++y) std::fill_n(pixelRow(y) + r.Left, RectWidth(r), colour);
}

void TImage32::reduceOpacity(uint8_t opacity, const TRect& rect) {
    if (opacity == 255) return;
    const TRect r = IntersectRect(rect, bounds());
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        Tcolor32* p = pixelRow(y) + r.Left;
        for (int32_t x = 0; x < RectWidth(r); ++x) {
            const uint32_t a = ((p[x] >> 24) * opacity + 127) / 255;
            p[x] = (p[x] & 0x00FFFFFFu) | (a << 24);
        }
    }
}

void TImage32::copyBlend(const TImage32& source, const TRect& srcRect, const TRect& dstRect, TBlendFunction blend) {
    // Cut both rectangles together: first the source to its image, then the destination.
    TRect s = IntersectRect(srcRect, source.bounds());
    if (IsEmptyRect(s)) return;
    int32_t dx = dstRect.Left + (s.Left - srcRect.Left), dy = dstRect.Top + (s.Top - srcRect.Top);
    const int32_t w = std::min(RectWidth(s), RectWidth(dstRect)), h = std::min(RectHeight(s), RectHeight(dstRect));
    TRect d = IntersectRect(TRect{dx, dy, dx + w, dy + h}, bounds());
    if (IsEmptyRect(d)) return;
    s.Left += d.Left - dx;
    s.Top += d.Top - dy;
    for (int32_t y = 0; y < RectHeight(d); ++y) {
        const Tcolor32* from = source.pixelRow(s.Top + y) + s.Left;
        Tcolor32* to = pixelRow(d.Top + y) + d.Left;
        if (!blend) {
            std::memmove(to, from, sizeof(Tcolor32) * size_t(RectWidth(d)));
            continue;
        }
        for (int32_t x = 0; x < RectWidth(d); ++x) to[x] = blend(to[x], from[x]);
    }
}

void TImage32::crop(const TRect& rect) {
    const TRect r = IntersectRect(rect, bounds());
    if (r == bounds()) return;
    TImage32 cropped(RectWidth(r), RectHeight(r));
    cropped.copyBlend(*this, r, cropped.bounds());
    pixels_.swap(cropped.pixels_);
    width_ = cropped.width_;
    height_ = cropped.height_;
}

bool TImage32::isUniformColor(const TRect& rect, Tcolor32& colour) const {
    const TRect r = IntersectRect(rect, bounds());
    if (IsEmptyRect(r)) return false;
    const Tcolor32 first = pixelRow(r.Top)[r.Left];
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        const Tcolor32* p = pixelRow(y) + r.Left;
        for (int32_t x = 0; x < RectWidth(r); ++x)
            if (p[x] != first) return false;
    }
    colour = first;
    return true;
}

void TImage32::copyFromDib(const TdibPixels& source, int32_t x, int32_t y, const TRect& rect) {
    if (!source.pixels) return;
    const TRect r = IntersectRect(rect, bounds());
    for (int32_t row = r.Top; row < r.Bottom; ++row) {
        const int32_t sy = y + row - r.Top;
        if (sy < 0 || sy >= source.height) continue;
        Tcolor32* to = pixelRow(row);
        const Tcolor32* from = source.row(sy);
        for (int32_t col = r.Left; col < r.Right; ++col) {
            const int32_t sx = x + col - r.Left;
            if (sx >= 0 && sx < source.width) to[col] = from[sx];
        }
    }
}

void TImage32::copyToDib(TdibPixels& target, int32_t x, int32_t y) const {
    TRect writable;
    if (isEmpty() || !target.writableRect(writable)) return;
    // The writable rectangle is inclusive; make it half-open and place the image in it.
    const TRect d =
        IntersectRect(TRect{x, y, x + width_, y + height_},
                      TRect{writable.Left, writable.Top, writable.Right + 1, writable.Bottom + 1});
    for (int32_t row = d.Top; row < d.Bottom; ++row)
        std::memcpy(target.row(row) + d.Left, pixelRow(row - y) + (d.Left - x), sizeof(Tcolor32) * size_t(RectWidth(d)));
}

}  // namespace trevix
