// Scaled drawing of pixel images: a separable filter with integer weights.
//
// One mapping table for the columns and one for the rows list, for every destination pixel, the
// source pixels that contribute and their weights in 1/256 (each entry adds up to exactly 256).
// A vertical pass sums the source rows of one destination row into a per-column accumulator, a
// horizontal pass sums accumulator columns into the destination. Five kernels are offered,
// chosen by the resampling filter setting.
//
// Two variants: half-open rectangles with destination clipping (pixel arrays and whole bitmaps;
// transparent source pixels are left out of the sums), and inclusive rectangles without clipping
// (bitmaps of which only the needed part was read; every source pixel counts).
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/gdi/spanSink.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

// One source pixel of a destination pixel and its weight in 1/256.
struct TmapContributor {
    int32_t pixel = 0;
    int32_t weight = 0;
};

// Per destination pixel its contributors.
using TMappingTable = std::vector<std::vector<TmapContributor>>;

// The resampling filters: 0 box, 1 triangle, 2 cubic B-spline, 3 Lanczos with three lobes,
// 4 Mitchell-Netravali (B = C = 1/3). Other values count as 0.
inline constexpr int32_t resampleBox = 0;
inline constexpr int32_t resampleTriangle = 1;
inline constexpr int32_t resampleBSpline = 2;
inline constexpr int32_t resampleLanczos = 3;
inline constexpr int32_t resampleMitchell = 4;

// The kernel of a filter at x (source pixels at unit scale) and its radius, in single precision.
float resampleKernel(int32_t filter, float x);
float resampleRadius(int32_t filter);

// Half-open spans: destination [dLo, dHi), its clipped part [cLo, cHi), source [sLo, sHi).
// One entry per clipped destination pixel; empty when there is nothing to draw.
TMappingTable buildMappingTable(int32_t dLo, int32_t dHi, int32_t cLo, int32_t cHi, int32_t sLo, int32_t sHi,
                                int32_t filter);
// Inclusive spans: destination [dLo, dHi], source [sLo, sHi]; one entry per destination pixel.
TMappingTable buildMappingTableInclusive(int32_t dLo, int32_t dHi, int32_t sLo, int32_t sHi, int32_t filter);

// Source pixels: rows of straight ARGB, stride in pixels.
struct TpixelSource {
    const Tcolor32* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

// The filter that scaled pictures are drawn with: the program's setting, or the one a drawer
// picked for its pictures while a TpictureFilterScope of the drawing thread lives.
int32_t pictureFilter();
class TpictureFilterScope {
public:
    explicit TpictureFilterScope(int32_t filter);
    ~TpictureFilterScope();
    TpictureFilterScope(const TpictureFilterScope&) = delete;
    TpictureFilterScope& operator=(const TpictureFilterScope&) = delete;

private:
    int32_t saved_;
};

struct TresampleMode {
    int32_t filter = resampleBox;
    bool imageAlpha = false;  // composite over the destination instead of storing
    int32_t masterOpacity = 255;  // with imageAlpha: the opacity the colours are scaled by
};

// Draws srcRect of the source scaled into dstRect, writing only the pixels of clipRect (all
// half-open; the pixels outside the destination memory are never written). A source rectangle
// that does not lie within the source draws nothing.
void resample(const TpixelSource& src, const TRect& srcRect, const TRect& clipRect, const TRect& dstRect,
              TdibPixels& dst, const TresampleMode& mode);
// The same with inclusive rectangles and no clipping (beyond the destination memory).
void resampleInclusive(const TpixelSource& src, const TRect& srcRect, const TRect& dstRect, TdibPixels& dst,
                       const TresampleMode& mode);

}  // namespace trevix
