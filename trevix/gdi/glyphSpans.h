// Outlines (glyphs and the shapes of the direct text path) rendered with FreeType's anti-aliasing
// rasteriser straight into pixel memory: the rasteriser's spans go to a span sink, which paints
// them.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"
#include "trevix/gdi/spanSink.h"

typedef struct FT_LibraryRec_* FT_Library;
struct FT_Outline_;

namespace trevix {

// Renders the outline (26.6 pixels, y upward) whose origin lies on device pixel (x, y): scan line
// n of the outline covers device row y - n - 1. Only the pixels inside clip (right and bottom
// outside it) and inside the pixel memory are painted. aliased: a coverage of 128 or more paints
// the pixel fully, less leaves it.
void renderOutlineSpans(FT_Library library, FT_Outline_& outline, int32_t x, int32_t y, const TRect& clip,
                        const TdibPixels& pixels, TspanSink sink, bool aliased = false);

// The same for an outline scaled by `scale` about its origin, of any size: the parts of it that
// lie outside clip are cut away before rasterising, so that the work follows the points of the
// outline and the pixels inside clip, not the size of the shape. The origin (x, y) is a device
// position in pixel edges, as above, and may lie far outside the pixels.
void renderScaledOutlineSpans(FT_Library library, const FT_Outline_& outline, double scale, double x, double y,
                              const TRect& clip, const TdibPixels& pixels, TspanSink sink);

}  // namespace trevix
