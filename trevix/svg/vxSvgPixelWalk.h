// The pixel walk over up to three images of equal purpose (a source, a second source, a target),
// row by row and optionally only inside one span of columns per row; masks and filter primitives
// visit their pixels this way. Which image is read and which written is up to the walker.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TImage32;

// The first and the last column of one row's span, relative to the walk's rectangle.
struct TxRange {
    int32_t first = 0;
    int32_t last = -1;
};
using TxRanges = std::vector<TxRange>;

struct TfilterRegion;
// Asked once when the walk starts: fills the spans (one per row, possibly none at all) and says
// whether anything is to be done.
using TspanProvider = bool (*)(void* context, uint8_t arg, TfilterRegion& walk);

struct TfilterRegion {
    TImage32* lead = nullptr;  // steers the walk; the third image when not given
    TImage32* second = nullptr;  // optional
    TImage32* third = nullptr;
    TRect leadRect;  // half-open, in each image's pixels
    TRect secondRect;
    TRect thirdRect;
    TspanProvider spanProvider = nullptr;
    void* providerContext = nullptr;
    uint8_t providerArg = 0;
    TxRanges spans;

    // Set by InitPixelWalk and SelectWalkRow.
    int32_t width = 0;
    int32_t height = 0;
    Tcolor32* leadRow = nullptr;
    Tcolor32* leadSpanStart = nullptr;
    Tcolor32* leadSpanEnd = nullptr;  // one past the span's last pixel
    Tcolor32* leadRowEnd = nullptr;
    Tcolor32* secondRow = nullptr;
    Tcolor32* secondSpanStart = nullptr;
    Tcolor32* secondSpanEnd = nullptr;
    Tcolor32* secondRowEnd = nullptr;
    Tcolor32* thirdRow = nullptr;
    Tcolor32* thirdSpanStart = nullptr;
    int32_t spanFirst = 0;  // the first column of the current span
};

// Cuts each rectangle to its image; the walk's size is the leading rectangle's, reduced to the
// smallest of the three; with a span provider the height is at most the number of spans, and
// nothing is walked (0 x 0) when the provider says there is nothing to do.
void InitPixelWalk(TfilterRegion& walk);
// The pixel addresses of one row (0 .. height - 1).
void SelectWalkRow(TfilterRegion& walk, int32_t row);

}  // namespace trevix
