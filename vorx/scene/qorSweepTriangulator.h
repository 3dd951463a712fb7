// Cutting a large polygon into triangles in O(n log n): the corners are projected onto the plane
// of the face normal, duplicate and collinear corners dropped, the polygon split into monotone
// pieces by a sweep and each piece cut by a stack walk. Ear clipping looks at every corner for
// every ear, which a face of many thousand corners (or of many repeated ones) cannot afford.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "vorx/base/qorVectors.h"

namespace vorx {

// Triangles of the polygon whose corner k lies at corners[k], as corner numbers, each oriented
// like the polygon around normal. Never fails: a polygon that crosses itself gets triangles that
// may overlap, a polygon without area gets none.
void sweepTriangulate(const std::vector<TVector3Single>& corners, const TVector3Single& normal,
                      const std::function<void(int32_t, int32_t, int32_t)>& emit);

}  // namespace vorx
