// Bitmaps as the UI kit keeps them in memory (24-bit blue, green, red or 32-bit blue, green, red,
// alpha; rows top first), their greyed look for disabled controls, transparency and alpha tests,
// the 32-bit BMP writer, colour shades and the choice of the glyph library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxColors.h"

namespace trevix {

class TStream;

enum class TpixelFormat : uint8_t { pf24bit, pf32bit };

struct Tbitmap {
    int32_t width = 0;
    int32_t height = 0;
    TpixelFormat format = TpixelFormat::pf24bit;
    bool transparent = false;
    TColor transparentColor = clNone;  // clNone: taken from the bottom-left pixel
    std::vector<uint8_t> bits;  // rows top first, no padding

    int32_t bytesPerPixel() const { return format == TpixelFormat::pf32bit ? 4 : 3; }
    int64_t rowBytes() const { return int64_t(width) * bytesPerPixel(); }
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int32_t x, int32_t y) { return bits.data() + y * rowBytes() + int64_t(x) * bytesPerPixel(); }
    const uint8_t* pixel(int32_t x, int32_t y) const {
        return bits.data() + y * rowBytes() + int64_t(x) * bytesPerPixel();
    }
    TColor colorAt(int32_t x, int32_t y) const;
};

// A bitmap of that format; sized when both sides are positive, empty when sizing fails.
std::unique_ptr<Tbitmap> newBitmap(int32_t width, int32_t height, TpixelFormat format);
std::unique_ptr<Tbitmap> newBitmap24(int32_t width, int32_t height);
std::unique_ptr<Tbitmap> newBitmap32(int32_t width, int32_t height);
// Unless it already is 24-bit of that size, the image is dropped and the bitmap made so.
void resizeBitmap24(Tbitmap& bitmap, int32_t width, int32_t height);
// The image copied into the other format (alpha 255 when gained, dropped when lost).
void convertPixelFormat(Tbitmap& bitmap, TpixelFormat format);

// A copy with every pixel whose column plus row is even made silver (alpha 0 in a 32-bit bitmap);
// nullptr when it cannot be made.
std::unique_ptr<Tbitmap> makeGreyedBitmap(const Tbitmap& bitmap);
void greyBitmapInPlace(Tbitmap& bitmap);

void makeTransparentAuto(Tbitmap& bitmap);
void makeTransparentColor(Tbitmap& bitmap, TColor color);
void make24AutoTransparent(Tbitmap& bitmap);
void make24TransparentColor(Tbitmap& bitmap, TColor color);
void make24Opaque(Tbitmap& bitmap);
bool bitmapHasTransparency(const Tbitmap& bitmap);
// The transparent colour as RGB (the bottom-left pixel's when automatic), 0 when not transparent.
TColor transparentColorRGB(const Tbitmap& bitmap);
// A 32-bit bitmap whose alpha values are neither all 0 nor all 255.
bool bitmapUsesAlpha(const Tbitmap& bitmap);
// row = height - 1; false when that is negative or the width is 0.
bool bitmapLastRow(const Tbitmap& bitmap, int32_t& row);

// A 32-bit bitmap as a BMP file, bottom row first; withV5 adds the 84 bytes of the version-5
// header (bit fields, sRGB). Bitmaps of other formats write nothing.
void saveBitmap32Bmp(const Tbitmap& bitmap, TStream& stream, bool withV5);

// percent 0 gives defaultColor; otherwise the colour darkened or lightened by percent of its
// lightness.
TColor shadeColor(TColor color, TColor defaultColor, double percent, bool darken);

// The high-resolution glyph library is used above 174 pixels per inch when its file exists.
inline constexpr const char* hiresGlyphsFile = "libhiresglyphs.so";
bool wantHiresGlyphs(double pixelsPerInch, bool libraryExists);

// The frame count of a glyph strip: a width that is 1 to 4 times the height gives that count, a
// wider one 1, any other keeps the current count.
int32_t glyphCountOf(int32_t glyphWidth, int32_t glyphHeight, int32_t current);
// The frame of a strip of numGlyphs for a button state (0 up, 1 disabled, 2 pressed, 3 down) and
// whether it is to be greyed.
int32_t glyphFrameOf(int32_t numGlyphs, int32_t state, bool& greyed);

// Rows needed by controls of these widths laid side by side (each 1 pixel apart) within rowWidth.
int32_t countButtonRows(const std::vector<int32_t>& widths, int32_t rowWidth);

}  // namespace trevix
