// Soft strokes: an outline stroked with a wide pen whose edges fade out, as the background
// effects draw their drop shadows and glows.
//
// On the DIB canvas the stroke is rasterised into a coverage mask, the mask is blurred with three
// passes of a running box filter along each axis (a close approximation of a Gaussian whose cost
// per pixel does not depend on the blur size), and the colour is composited through the mask.
// Other canvases get the hard core of the stroke.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxCanvas;

// The pen of a soft stroke, world units: the stroke covers width in all, its outer softWidth
// (half on each side) fading from the full colour to nothing.
struct TsoftPen {
    Tcolor32 color = 0;
    double width = 0;
    double softWidth = 0;
};

// Strokes the contours (each closed or open) with the soft pen on the canvas.
void drawSoftStroke(TvxCanvas& canvas, const TcoPointMatrix& contours, const std::vector<bool>& closed,
                    const TsoftPen& pen);

// ---- the blur (exposed for the tests and the benchmark)

// A plane of 8-bit values, row after row.
struct TalphaPlane {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> values;
    uint8_t at(int32_t x, int32_t y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
};

// The widths of the three boxes whose repeated application approximates a Gaussian of sigma
// (pixels); odd widths, each at least 1.
void gaussBoxes(double sigma, int32_t widths[3]);
// Blurs the plane in place as a Gaussian of sigma (pixels); values beyond the plane count as 0.
// The cost per value is constant: linear in the plane's size, independent of sigma.
void boxBlur(TalphaPlane& plane, double sigma);

}  // namespace trevix
