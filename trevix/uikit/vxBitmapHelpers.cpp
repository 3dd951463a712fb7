#include "trevix/uikit/vxBitmapHelpers.h"

#include <cstring>
#include <new>

#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

void putU16(uint8_t*& p, uint32_t v) {
    *p++ = uint8_t(v);
    *p++ = uint8_t(v >> 8);
}

void putU32(uint8_t*& p, uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = uint8_t(v >> (8 * i));
}

// Width and height within the bitmap limits, else false.
bool sizeBitmap(Tbitmap& b, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return false;
    const int64_t bytes = int64_t(width) * height * b.bytesPerPixel();
    if (int64_t(width) * height > (int64_t(1) << 28)) return false;
    try {
        b.bits.assign(size_t(bytes), 0);
    } catch (const std::bad_alloc&) {
        b.bits.clear();
        return false;
    }
    b.width = width;
    b.height = height;
    return true;
}

}  // namespace

TColor Tbitmap::colorAt(int32_t x, int32_t y) const {
    const uint8_t* p = pixel(x, y);
    return lclRgb(p[2], p[1], p[0]);
}

std::unique_ptr<Tbitmap> newBitmap(int32_t width, int32_t height, TpixelFormat format) {
    auto b = std::make_unique<Tbitmap>();
    b->format = format;
    if (width > 0 && height > 0 && !sizeBitmap(*b, width, height)) {
        b->width = b->height = 0;
        b->bits.clear();
    }
    return b;
}

std::unique_ptr<Tbitmap> newBitmap24(int32_t width, int32_t height) {
    return newBitmap(width, height, TpixelFormat::pf24bit);
}

std::unique_ptr<Tbitmap> newBitmap32(int32_t width, int32_t height) {
    return newBitmap(width, height, TpixelFormat::pf32bit);
}

void resizeBitmap24(Tbitmap& bitmap, int32_t width, int32_t height) {
    if (bitmap.format == TpixelFormat::pf24bit && bitmap.width == width && bitmap.height == height) return;
    bitmap.format = TpixelFormat::pf24bit;
    bitmap.width = bitmap.height = 0;
    bitmap.bits.clear();
    sizeBitmap(bitmap, width, height);
}

void convertPixelFormat(Tbitmap& bitmap, TpixelFormat format) {
    if (bitmap.format == format) return;
    Tbitmap to;
    to.format = format;
    to.transparent = bitmap.transparent;
    to.transparentColor = bitmap.transparentColor;
    if (!bitmap.empty() && sizeBitmap(to, bitmap.width, bitmap.height)) {
        for (int32_t y = 0; y < bitmap.height; ++y)
            for (int32_t x = 0; x < bitmap.width; ++x) {
                const uint8_t* s = bitmap.pixel(x, y);
                uint8_t* d = to.pixel(x, y);
                std::memcpy(d, s, 3);
                if (format == TpixelFormat::pf32bit) d[3] = 255;
            }
    }
    bitmap = std::move(to);
}

std::unique_ptr<Tbitmap> makeGreyedBitmap(const Tbitmap& bitmap) {
    try {
        auto g = std::make_unique<Tbitmap>(bitmap);
        const bool alpha = g->format == TpixelFormat::pf32bit;
        for (int32_t y = 0; y < g->height; ++y)
            for (int32_t x = (y & 1); x < g->width; x += 2) {
                uint8_t* p = g->pixel(x, y);
                p[0] = p[1] = p[2] = 192;
                if (alpha) p[3] = 0;
            }
        return g;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void greyBitmapInPlace(Tbitmap& bitmap) {
    if (auto g = makeGreyedBitmap(bitmap)) bitmap = std::move(*g);
}

void makeTransparentAuto(Tbitmap& bitmap) {
    bitmap.transparent = true;
    bitmap.transparentColor = clNone;
}

void makeTransparentColor(Tbitmap& bitmap, TColor color) {
    bitmap.transparent = true;
    bitmap.transparentColor = color;
}

void make24AutoTransparent(Tbitmap& bitmap) {
    convertPixelFormat(bitmap, TpixelFormat::pf24bit);
    makeTransparentAuto(bitmap);
}

void make24TransparentColor(Tbitmap& bitmap, TColor color) {
    convertPixelFormat(bitmap, TpixelFormat::pf24bit);
    makeTransparentColor(bitmap, color);
}

void make24Opaque(Tbitmap& bitmap) {
    convertPixelFormat(bitmap, TpixelFormat::pf24bit);
    bitmap.transparent = false;
}

bool bitmapHasTransparency(const Tbitmap& bitmap) { return bitmap.transparent || bitmapUsesAlpha(bitmap); }

TColor transparentColorRGB(const Tbitmap& bitmap) {
    if (!bitmap.transparent) return 0;
    if (bitmap.transparentColor != clNone) return resolveColor(bitmap.transparentColor);
    if (bitmap.empty()) return 0;
    return bitmap.colorAt(0, bitmap.height - 1);
}

bool bitmapUsesAlpha(const Tbitmap& bitmap) {
    if (bitmap.format != TpixelFormat::pf32bit || bitmap.empty()) return false;
    bool zero = false, full = false;
    for (size_t i = 3; i < bitmap.bits.size(); i += 4) {
        const uint8_t a = bitmap.bits[i];
        if (a == 0)
            zero = true;
        else if (a == 255)
            full = true;
        else
            return true;
        if (zero && full) return true;
    }
    return false;
}

bool bitmapLastRow(const Tbitmap& bitmap, int32_t& row) {
    row = bitmap.height - 1;
    return row >= 0 && bitmap.width != 0;
}

void saveBitmap32Bmp(const Tbitmap& bitmap, TStream& stream, bool withV5) {
    if (bitmap.format != TpixelFormat::pf32bit) return;
    const uint32_t extra = withV5 ? 84 : 0;
    const uint32_t rowBytes = uint32_t(bitmap.width) * 4;
    const uint32_t imageSize = rowBytes * uint32_t(bitmap.height);
    uint8_t head[54 + 84] = {};
    uint8_t* p = head;
    *p++ = 'B';
    *p++ = 'M';
    putU32(p, 54 + extra + imageSize);
    putU32(p, 0);
    putU32(p, 54 + extra);
    putU32(p, 40 + extra);
    putU32(p, uint32_t(bitmap.width));
    putU32(p, uint32_t(bitmap.height));
    putU16(p, 1);
    putU16(p, 32);
    putU32(p, withV5 ? 3 : 0);
    putU32(p, imageSize);
    p += 16;  // resolution and colour counts
    if (withV5) {
        putU32(p, 0xff0000);
        putU32(p, 0xff00);
        putU32(p, 0xff);
        putU32(p, 0xff000000);
        putU32(p, 0x73524742);  // "sRGB"
        p += 36 + 12;  // end points, gammas
        putU32(p, 2);  // intent: graphics
        p += 12;  // profile data, profile size, reserved
    }
    stream.writeBuffer(head, p - head);
    for (int32_t y = bitmap.height - 1; y >= 0; --y) stream.writeBuffer(bitmap.pixel(0, y), rowBytes);
}

TColor shadeColor(TColor color, TColor defaultColor, double percent, bool darken) {
    if (percent == 0) return defaultColor;
    const TColor c = resolveColor(color);
    return darken ? darkenColor(c, percent) : lightenColor(c, percent);
}

bool wantHiresGlyphs(double pixelsPerInch, bool libraryExists) { return pixelsPerInch > 174 && libraryExists; }

int32_t glyphCountOf(int32_t glyphWidth, int32_t glyphHeight, int32_t current) {
    if (glyphHeight <= 0 || glyphWidth <= 0 || glyphWidth % glyphHeight != 0) return current;
    const int32_t n = glyphWidth / glyphHeight;
    return n > 4 ? 1 : n;
}

int32_t glyphFrameOf(int32_t numGlyphs, int32_t state, bool& greyed) {
    greyed = false;
    switch (state) {
    case 1:
        if (numGlyphs <= 1) {
            greyed = true;
            return 0;
        }
        return 1;
    case 2:
        return numGlyphs >= 3 ? 2 : 0;
    case 3:
        return numGlyphs >= 4 ? 3 : (numGlyphs == 3 ? 2 : 0);
    default:
        return 0;
    }
}

int32_t countButtonRows(const std::vector<int32_t>& widths, int32_t rowWidth) {
    int32_t rows = 1, run = 0;
    for (int32_t w : widths) {
        run += w + 1;
        if (run > rowWidth) {
            run = w + 1;
            ++rows;
        }
    }
    return rows;
}

}  // namespace trevix
