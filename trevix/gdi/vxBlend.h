// Per-pixel compositing of straight ARGB colours, the one home of every blend the program draws
// with.
//
// The canvas's routines: one colour over a pixel, over a row, the same under a master opacity,
// and mixing two or four colours by weights. Every routine exists in a plain form (two channels
// per 32-bit operation) and in a vector form (16-bit words of a vector register). The two forms
// round the colour channels differently, so they are not interchangeable bit for bit; the vector
// form exists twice, for SSE2 and for AVX2, and those two agree to the bit. The routines that lay
// a colour over a pixel keep an opaque pixel opaque; over a pixel that is not opaque they
// composite straight source-over (straightSourceOver with the colour's weight for its alpha),
// the same bits in every form. The mixes weigh alpha like the other channels.
// initBlendUnit tests the processor once and binds the procedure variables; drawing code calls
// only through them.
//
// The exact source-over of the device layer (text of the device contexts, the direct text path):
// any destination alpha, every channel rounded to nearest.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

using TblendPixelProc = void (*)(Tcolor32 f, Tcolor32& b);
using TblendPixelRowProc = void (*)(const Tcolor32* s, Tcolor32* d, int32_t n);
using TblendPixelScaledProc = void (*)(Tcolor32 f, Tcolor32& b, int32_t m);
using TblendPixelRowScaledProc = void (*)(const Tcolor32* s, Tcolor32* d, int32_t n, int32_t m);
using TmixColorsProc = Tcolor32 (*)(Tcolor32 x, Tcolor32 y, int32_t w);
using TmixColors4Proc = Tcolor32 (*)(Tcolor32 c1, Tcolor32 c2, Tcolor32 c3, Tcolor32 c4, int32_t wx, int32_t wy);

// f over b by f's alpha: alpha 0 leaves b, alpha 255 copies f.
extern TblendPixelProc blendPixel;
// s[i] over d[i] for i = 0 .. n - 1; nothing for n <= 0.
extern TblendPixelRowProc blendPixelRow;
// f over b with f's alpha scaled by the master opacity m (0 .. 255). Never a plain copy over an
// opaque pixel; an opaque f at m = 255 over any other pixel gives f.
extern TblendPixelScaledProc blendPixelScaled;
extern TblendPixelRowScaledProc blendPixelRowScaled;
// x * w + y * (256 - w) per channel (vector form) or x * w + y * (255 - w) rounded apart (plain).
extern TmixColorsProc mixColors;
// c1 with c2 and c3 with c4 by wx, then the two results by wy.
extern TmixColors4Proc mixColors4;

// out[i] := mixColors4(c1[i], c2[i], c3[i], c4[i], wx[i], wy[i]) for i = 0 .. n - 1, the same bits
// as the bound routine gives, four pixels a step under the vector families (which skip the second
// mix when c3 is c1 and c4 is c2: a colour mixed with itself comes back unchanged there).
void mixColors4Row(const Tcolor32* c1, const Tcolor32* c2, const Tcolor32* c3, const Tcolor32* c4, const int32_t* wx,
                   const int32_t* wy, Tcolor32* out, int32_t n);

// blendPixelScaled(s[i], d[i], m[i]) for i = 0 .. n - 1: a row through a coverage mask, the same
// bits as the bound routine gives, four pixels a step under the vector families.
void blendPixelRowMasked(const Tcolor32* s, Tcolor32* d, const int32_t* m, int32_t n);

// d[0 .. n - 1] = c: a run of one colour stored at the speed of the C library's wide fills.
void fillPixels(Tcolor32* d, size_t n, Tcolor32 c);
// The same, storing only the lines of the cache that do not hold c already: for a picture drawn
// over again, most of which keeps its colour.
void refreshPixels(Tcolor32* d, size_t n, Tcolor32 c);
// The same with stores that go past the caches: for pixels that are not read again soon, which
// then take no cache room and need no read of their old values.
void streamPixels(Tcolor32* d, size_t n, Tcolor32 c);

// blendPixel(f, d[i]) for i = 0 .. n - 1: one colour over a row, the same bits as the bound
// routine gives, four pixels a step under the vector families.
void blendColourRow(Tcolor32 f, Tcolor32* d, int32_t n);

// f laid over a pixel b that is not opaque with weight w (1 .. 255): straight source-over, the
// same in every form.
inline Tcolor32 overTranslucent(Tcolor32 f, Tcolor32 b, uint32_t w) {
    return straightSourceOver((w << 24) | (f & 0x00FFFFFFu), b);
}

// Source over destination, straight alpha, rounded to nearest. An opaque destination (the usual
// case) stays opaque, and each channel becomes round((s * sa + d * (255 - sa)) / 255): all three
// at once in 16-bit lanes, divided by 255 with the exact add-and-shift form.
[[gnu::always_inline]] inline Tcolor32 blendOver(Tcolor32 src, Tcolor32 dst) {
    const uint32_t sa = src >> 24;
    if (sa == 0) return dst;
    if (sa == 255) return src;
    const uint32_t da = dst >> 24;
    auto spread = [](uint32_t c) { return (uint64_t(c & 0xFF0000) << 16) | ((c & 0xFF00) << 8) | (c & 0xFF); };
    if (da == 255) {
        constexpr uint64_t lanes = 0x00FF'00FF'00FF;
        const uint64_t x = spread(src) * sa + spread(dst) * (255 - sa) + 0x0080'0080'0080;
        const uint64_t r = ((x + ((x >> 8) & lanes)) >> 8) & lanes;
        return 0xFF000000u | uint32_t((r >> 16) & 0xFF0000) | uint32_t((r >> 8) & 0xFF00) | uint32_t(r & 0xFF);
    }
    return straightSourceOver(src, dst);
}
// The colour with its alpha times coverage / 255, rounded.
inline Tcolor32 colourAtCoverage(Tcolor32 argb, uint32_t coverage) {
    return (((argb >> 24) * coverage + 127) / 255) << 24 | (argb & 0xFFFFFF);
}

// A colour through a row of coverage bytes onto n pixels: each pixel gets colourAtCoverage,
// blended as blendOver blends.
void blendCoverageRow(Tcolor32* dst, const uint8_t* coverage, int32_t n, Tcolor32 argb);

// Adds n coverage bytes, each weighted by alpha / 255, to a line of coverages as blending the
// one over the other does: m + c - m c / 255, rounded. readable bytes of coverage may be read
// (at least n); the line has 8 bytes of room after its n, which keep their values.
void addCoverageRow(uint8_t* line, const uint8_t* coverage, int32_t n, int64_t readable, uint32_t alpha);

// One family of the six routines.
struct TblendRoutines {
    TblendPixelProc blendPixel;
    TblendPixelRowProc blendPixelRow;
    TblendPixelScaledProc blendPixelScaled;
    TblendPixelRowScaledProc blendPixelRowScaled;
    TmixColorsProc mixColors;
    TmixColors4Proc mixColors4;
};

// The families. The vector ones are null where the build or the processor lacks them
// (sse2BlendRoutines on non-x86 builds, avx2BlendRoutines without AVX2).
const TblendRoutines& plainBlendRoutines();
const TblendRoutines* sse2BlendRoutines();
const TblendRoutines* avx2BlendRoutines();

// One entry of the weight table: the weight eight times, for one aligned vector load.
struct alignas(16) TalphaEntry {
    uint16_t w[8];
};

// Coverage shaping for anti-aliased discs and lines: entry i = round(255 * (i / 255)^0.7).
// Empty until initBlendUnit.
extern TbyteArray gammaTable;
// 256 entries; entry w holds w eight times. Null until initBlendUnit.
extern const TalphaEntry* alphaTable;
// Entry 128 of alphaTable, the rounding term of the vector routines.
extern const TalphaEntry* roundingBias;

// Start-up: tests the processor, builds both tables and binds the routines.
void initBlendUnit();
// Builds both tables when the start-up has not run yet (the plain routines stay bound), so that
// drawing before it is slower but safe. Cheap once the tables exist.
void ensureBlendTables();
// Binds the six variables to the best family the processor test allowed.
void selectBlendRoutines();
// Binds the six variables to one family (tests and benchmarks compare the forms this way).
void bindBlendRoutines(const TblendRoutines& routines);
void buildGammaTable();
void buildAlphaTable();
// Shut-down: empties the gamma table and frees the weight table.
void doneBlendUnit();

// Whether the processor runs AVX2 code (and the system saves its registers); tested once.
bool hasAvx2();

}  // namespace trevix
