// The crisp polygon filler of the DIB canvas: an integer scan-line filler at 1/256 pixel across,
// used where an opaque pen will cover the edges. Each row's spans go to a span sink.
#pragma once

#include "trevix/foundation/vxTypes.h"
#include "trevix/gdi/spanSink.h"

namespace trevix {

// The filler works in 24.8 fixed point on int32 rows: false for device polygons with points far
// outside the pixel memory (or not finite), which the anti-aliased route takes instead.
bool crispFillable(const TcoPointMatrix& device, const TdibPixels& dib);

// Fills the device polygons (pixel centres on whole numbers) by the alternate (even-odd) or the
// winding rule into the writable rectangle of the pixels; no pixel of a row is painted twice.
// False when there is nothing to fill (no writable pixels, polygons less than a row high).
bool fillCrispPolygons(const TcoPointMatrix& device, bool alternate, const TdibPixels& dib, TspanSink sink);

}  // namespace trevix
