// Trimming the ends of rounded polylines, shared by the canvas and the SVG element writer.
#pragma once

#include "trevix/canvas/vxPenStyle.h"

namespace trevix {

// The first and last points of a polyline of more than two points pulled back as the options ask
// (trimLineEnd at each flagged end).
void trimPolylineEnds(TcoPointArray& points, const TlineEndTrim& options);

}  // namespace trevix
