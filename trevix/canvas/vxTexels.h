// Ttexels: the texel source through which the DIB canvas paints textures, gradients and pen
// fills. It holds a grid of 32-bit texels (a texture's bitmap, or a buffer into which a gradient
// was rendered once), the device pixel of the grid's texel (0, 0), how indexes outside the grid
// wrap, and, unless the grid sits upright and unscaled on the device, the inverse of the
// texel-to-device mapping in fixed point (12 fraction bits).
//
// The span fillers write the device pixels x0 .. x1 of row y from dst on: copying texels, or
// compositing them with their alpha, an overall opacity and/or a coverage mask (one value 0 .. 255
// per pixel). The plain variants take the nearest texel at (x - originX, y - originY); the
// bilinear ones sample the mapping at the pixel. All per-pixel work is integer.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2AT;
class TvxCanvas;
class Tdib32Data;
class TLinearGradient;
class TradialGradient;
class TfillStyle;
class TpenStyle;

class Ttexels : public TObject {
public:
    // Brings an index outside 0 .. size - 1 inside.
    using TwrapProc = int32_t (*)(int32_t p, int32_t size);
    static int32_t wrapRepeat(int32_t p, int32_t size);
    static int32_t wrapClamp(int32_t p, int32_t size);
    static int32_t wrapMirror(int32_t p, int32_t size);

    // The colour of the device pixel (x, y) through the routine of samplerOf.
    using TsampleProc = void (*)(void* data, int32_t x, int32_t y, Tcolor32& colour);

    explicit Ttexels(TvxCanvas* canvas);
    ~Ttexels() override;
    Ttexels(const Ttexels&) = delete;
    Ttexels& operator=(const Ttexels&) = delete;

    // ---- preparation (false when there is nothing to sample)
    // For a texture (loaded first) or gradient fill; false for the other kinds and for a texture
    // without pixels.
    bool prepare(TfillStyle& fill);
    // prepare of the pen's fill when the pen paints it.
    bool preparePenFill(TpenStyle& pen);
    void releaseTexels(const TfillStyle& fill);
    void releasePenTexels(const TpenStyle& pen);
    // A texture bitmap with its world origin and its texel size in multiples of the standard
    // length; pinned textures are drawn unscaled from the origin's device pixel. Library textures
    // repeat, other bitmaps clamp.
    bool prepareTexture(Tdib32Data* bitmap, double originX, double originY, double scale, bool pinned);
    bool prepareLinear(const TLinearGradient& gradient);
    bool prepareRadial(const TradialGradient& gradient);
    // Frees a rendered gradient buffer; a texture's bitmap stays with its owner.
    void releaseTexels();

    // mapping := the canvas's world-to-device transform after its local transform.
    void resetMapping();
    // The fixed-point inverse of mapping.
    void computeInverse();
    void setWraps(bool repeatX, bool repeatY);

    // ---- spans
    void copySpan(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const;
    void copySpanBilinear(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const;
    void blendSpan(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const;
    void blendSpanBilinear(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const;
    void blendSpanOpacity(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const;
    void blendSpanOpacityBilinear(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const;
    void blendSpanMask(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, const int32_t* mask) const;
    void blendSpanMaskBilinear(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, const int32_t* mask) const;
    void blendSpanOpacityMask(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, const int32_t* mask) const;
    void blendSpanOpacityMaskBilinear(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, const int32_t* mask) const;

    // ---- single pixels
    void sampleNearest(int32_t x, int32_t y, Tcolor32& colour) const;
    // Transparent texels count as transparent black.
    void sampleBilinear(int32_t x, int32_t y, Tcolor32& colour) const;
    // sampleBilinear when transformed, else sampleNearest.
    void samplerOf(TsampleProc& proc, void*& data);

    // The system object's rendering quality, 0 .. 2.
    static uint8_t renderQuality();

    // ---- fields
    TvxCanvas* canvas = nullptr;  // not owned
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t texWidth = 1;
    int32_t texHeight = 1;
    const Tcolor32* texels = nullptr;  // texWidth per row; a bitmap's pixels or ownedTexels
    uint8_t opacity = 255;
    uint8_t transformed = 0;
    TwrapProc wrapX = wrapRepeat;
    TwrapProc wrapY = wrapRepeat;
    std::unique_ptr<T2AT> mapping;  // texel space to device
    int32_t uX = 0, uY = 0, uC = 0, vX = 0, vY = 0, vC = 0;
    // Radial buffers are capped at 600 texels a side on the printer canvas.
    bool printerCanvas = false;
    Tcolor32Array ownedTexels;  // a rendered gradient

private:
    // Device corners of a rectangle: left-top, left-bottom, right-bottom, right-top.
    void deviceCorners(const TcoRect& r, TPoint corners[4]) const;
    Tcolor32 texel(int32_t col, int32_t row) const { return texels[int64_t(row) * texWidth + col]; }
    Tcolor32 bilinear(int32_t x, int32_t y, bool clearTransparent) const;
    // The four texels around the fixed-point position (u, v) of texel rows row0 and row1, mixed.
    Tcolor32 mixAround(int64_t u, int64_t v, int32_t row0, int32_t row1, bool clearTransparent) const;
    template <class Write>
    void nearestSpan(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, Write write) const;
    template <class Write>
    void bilinearSpan(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, bool clearTransparent, Write write) const;
};

}  // namespace trevix
