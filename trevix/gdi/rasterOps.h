// Pixel work of the metafile player on a device context's pixels (straight ARGB): the binary
// raster operations of pens and brushes (ROP2), the ternary ones of blits (ROP3) with source,
// pattern and destination, gradient fills, and the hatch patterns of hatched brushes. Colours
// take part with their 24 colour bits; what a raster operation writes is opaque.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/gdi/deviceContext.h"

namespace trevix {

// Binary raster operations (SETROP2).
inline constexpr int32_t r2Black = 1;
inline constexpr int32_t r2Nop = 11;
inline constexpr int32_t r2CopyPen = 13;
inline constexpr int32_t r2White = 16;

// Ternary raster operations beside those of enhMetafile.h.
inline constexpr uint32_t ropSrcPaint = 0x00EE0086;
inline constexpr uint32_t ropSrcAnd = 0x008800C6;
inline constexpr uint32_t ropSrcInvert = 0x00660046;
inline constexpr uint32_t ropSrcErase = 0x00440328;
inline constexpr uint32_t ropNotSrcCopy = 0x00330008;
inline constexpr uint32_t ropNotSrcErase = 0x001100A6;
inline constexpr uint32_t ropMergeCopy = 0x00C000CA;
inline constexpr uint32_t ropMergePaint = 0x00BB0226;
inline constexpr uint32_t ropPatPaint = 0x00FB0A09;
inline constexpr uint32_t ropPatInvert = 0x005A0049;
inline constexpr uint32_t ropDstInvert = 0x00550009;

// The colour bits of mode applied to a pen (or brush) colour and a destination pixel; the
// result is opaque. Modes outside 1 .. 16 copy the pen.
uint32_t rop2Apply(int32_t mode, uint32_t pen, uint32_t dst);
// The same for a ternary operation (its index in bits 16 .. 23).
uint32_t rop3Apply(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t dst);
// Whether the outcome of a ternary operation depends on the source (the pattern).
bool rop3UsesSource(uint32_t rop);
bool rop3UsesPattern(uint32_t rop);

// The pixels of a device context that its clip lets a drawing touch.
struct PixelArea {
    TdibPixels target;
    std::vector<TRect> clips;  // disjoint, inside the target
    bool contains(int32_t x, int32_t y) const;
    // The bounding box of the clips.
    TRect bounds() const;
};

// An image's source rectangle laid on the device parallelogram of corners (the image of the
// source's top-left, top-right and bottom-left pixel corners), sampled at pixel centres.
// mask, when given, is a second picture of the image's size whose white pixels choose rop and
// whose black ones choose backRop; a source pixel of alpha 0 leaves the destination as it is.
void blitWithRop(const PixelArea& area, const ArgbImage& image, const TRect& source, const TcoP corners[3],
                 uint32_t rop, uint32_t backRop, const ArgbImage* mask, uint32_t pattern);

// Gradient fills. Colours are 16-bit channels as metafiles store them (red, green, blue).
struct GradientColour {
    uint16_t red = 0, green = 0, blue = 0;
};
// The logical rectangle [left, right) x [top, bottom), from c0 to c1 along x (or y when
// vertical), through the logical-to-device map.
void fillGradientRect(const PixelArea& area, const TM33& map, TcoP topLeft, TcoP bottomRight, GradientColour c0,
                      GradientColour c1, bool vertical);
// A triangle of device points (pixel centres on whole numbers), colours blended across it.
void fillGradientTriangle(const PixelArea& area, const TcoP p[3], const GradientColour c[3]);

// Hatch styles of hatched brushes (HS_HORIZONTAL ... HS_DIAGCROSS); whether the 8 x 8 pattern
// of a style has the hatch at (x, y) of the device.
bool hatchAt(uint32_t style, int32_t x, int32_t y);

}  // namespace trevix
