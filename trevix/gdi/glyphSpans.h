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

}  // namespace trevix
