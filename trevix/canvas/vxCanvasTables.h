// The lookup tables and shared state of the canvas module: built once when the program starts,
// read by the pixel primitives on every pixel, freed when it ends. Also the lock under which a
// view paints, and a stamped per-pixel scratch matrix that is cleared only now and then.
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TSL;

// One cell of the line-pixel matrix: a generation stamp and seven bytes that the line
// primitives use as they like. A cell counts as written in the current pass when its stamp
// equals linePixelGeneration.
#pragma pack(push, 1)
struct TLinePixel {
    uint16_t stamp = 0;
    uint8_t payload[7] = {};
};
#pragma pack(pop)
static_assert(sizeof(TLinePixel) == 9);

using TLinePixelRow = std::vector<TLinePixel>;
using TLinePixelMatrix = std::vector<TLinePixelRow>;

// (1, 0, 0).
extern TcoP3 canvasUnitVector;
// Entry i = round(sqrt(i)), i = 0 .. 65025 (255 squared).
extern TbyteArray sqrtTable;
// A smooth ramp from 0 to 253: entry i = round(sin^2(1.5 i / 255) * 255 - 0.4999999).
extern TbyteArray edgeRamp;
// The cumulative Gaussian (sigma 63.5) from 244 at entry 0 down to 0 at entry 255.
extern TbyteArray gaussEdgeTable;
extern TLinePixelMatrix linePixelMatrix;
extern uint16_t linePixelGeneration;
// The one signal object the doc model and the text code borrow; null outside start-up and
// shut-down.
extern std::unique_ptr<TSL> spareSignal;

// Start-up and shut-down of the module's tables.
void initCanvasTables();
void doneCanvasTables();
// Builds the lookup tables of this module and of the blend unit when the start-up has not run
// yet; the drawing surfaces call it, so a picture drawn before the start-up (or in a program
// that never runs it) comes out right instead of reading empty tables.
void ensureCanvasTables();

// The distance between two points.
double pointDistance(double x1, double y1, double x2, double y2);
// Alpha of a soft edge 1.5 pixels wide: 255 when a - b >= 1.5, 0 when a - b <= 0, the ramp
// between. Always inlined: the stroke loops ask it per pixel, where a call costs more than the work.
[[gnu::always_inline]] inline uint8_t edgeAlpha15(double a, double b);
// The same over one pixel.
[[gnu::always_inline]] inline uint8_t edgeAlpha1(double a, double b);

namespace canvasTablesDetail {
// The ramp entry of x in [0, 255]: x rounded to nearest, halves to the even neighbour.
[[gnu::always_inline]] inline uint8_t rampAt(double x) {
#if defined(__SSE2__)
    // The processor's conversion rounds so, in the default rounding mode that the program keeps
    // while it strokes; it takes no branch, where the rounding of edge pixels follows no pattern
    // a branch could learn.
    return edgeRamp[size_t(_mm_cvtsd_si32(_mm_set_sd(x)))];
#else
    const int32_t whole = int32_t(x);
    const double part = x - whole;
    return edgeRamp[size_t(whole + (part > 0.5 || (part == 0.5 && (whole & 1) != 0) ? 1 : 0))];
#endif
}
}  // namespace canvasTablesDetail

[[gnu::always_inline]] inline uint8_t edgeAlpha15(double a, double b) {
    const double d = a - b;
    if (d >= 1.5) return 255;
    if (!(d > 0)) return 0;  // also a NaN
    return canvasTablesDetail::rampAt(d * 170);
}

[[gnu::always_inline]] inline uint8_t edgeAlpha1(double a, double b) {
    const double d = a - b;
    if (d >= 1) return 255;
    if (!(d > 0)) return 0;
    return canvasTablesDetail::rampAt(d * 255);
}

// Makes the matrix h rows of w cells and starts a new pass (the generation goes up by one).
// The cells are cleared only when the shape changes or after 65530 passes. Nothing happens for
// w < 1 or h < 1.
void prepareLinePixels(int32_t w, int32_t h);

// The canvas lock, held by a view while it paints. The same thread may take it again.
void lockCanvas();
void unlockCanvas();

class TcanvasLockScope {
public:
    TcanvasLockScope() { lockCanvas(); }
    ~TcanvasLockScope() { unlockCanvas(); }
    TcanvasLockScope(const TcanvasLockScope&) = delete;
    TcanvasLockScope& operator=(const TcanvasLockScope&) = delete;
};

}  // namespace trevix
