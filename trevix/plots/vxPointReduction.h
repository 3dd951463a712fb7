// Thinning of a 3D polyline: a point stays when leaving it out would move the line by more than
// a tolerance (distances measured to the chord's segment, not its infinite line).
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/plots/vxDllClientList.h"

namespace trevix {

// The kept points of points[first..last] in their order, and their number; 0 (kept empty) when
// nothing was reduced: fewer than three points or a tolerance below 1e-150.
int32_t reducePointRange(const TvorxPnt* points, int32_t first, int32_t last, std::vector<TvorxPnt>& kept,
                         double tolerance);
int32_t reducePoints(const std::vector<TvorxPnt>& points, std::vector<TvorxPnt>& kept, double tolerance);

}  // namespace trevix
