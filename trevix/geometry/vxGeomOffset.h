// Offsetting polylines and polygons by a distance (stroke outlines, grown or shrunk shapes), and
// small clean-ups of point arrays: dropping exact repeats and rounding corners.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// The settings of one offset. The defaults are those of stroke outlines, which set delta to
// half the pen width.
struct TcurveOffsetCfg {
    TcoPointArray points;  // the path, in world units
    bool closed = true;  // a closed polygon
    uint8_t miterJoin = 0;  // 1: mitred joins; anything else: round joins
    bool roundEnds = false;  // open paths: round ends, else butt ends
    double delta = 0;  // offset in world units; positive grows a closed polygon
    double miterLimit = 2.0;  // a multiple of the offset
    double arcTolerance = 1.0;  // largest deviation of round joins and ends, in world units
    int32_t scale = 1000;  // world units to the offsetter's integer coordinates
};

// The offset outline of cfg.points. Only the first polygon of the result is returned: an offset
// that splits into several polygons, or that has holes, yields just one of them. Anything the
// offsetter cannot handle (coordinates out of its range, values that are not numbers) gives an
// empty array; callers draw nothing then.
void offsetCurve(const TcurveOffsetCfg& cfg, TcoPointArray& out);

// Whether some point has exactly the same x and y as the next one.
bool hasRepeatedPoints(const TcoPointArray& points);
// A copy in which each run of consecutive exactly equal points is reduced to its first point.
TcoPointArray withoutRepeatedPoints(const TcoPointArray& points);
// When enabled and points has repeats, storage receives withoutRepeatedPoints and is returned;
// otherwise points itself is returned (no copy is made).
const TcoPointArray& dropRepeatedPoints(const TcoPointArray& points, bool enabled, TcoPointArray& storage);

// Rounds the corners of points with at most the given radius, flattening the rounded corners at
// pixelsPerUnit. closedState: 1 open, 2 closed (a closed array wraps round). Arrays of fewer than
// 3 points are left alone. Works through one shared scratch list: GUI thread only.
void roundPointArrayCorners(TcoPointArray& points, int32_t closedState, double radius, double pixelsPerUnit);
// The open form.
void roundPointArrayCorners(TcoPointArray& points, double radius, double pixelsPerUnit);

}  // namespace trevix
