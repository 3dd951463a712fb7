// Routines on the device side's integer rectangles and points (y grows downward).
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// r = a intersected with b; true unless the result is inverted (touching rectangles intersect).
bool intersectTRect(TRect& r, const TRect& a, const TRect& b);
// The same as a value; with right and bottom outside the rectangles it is empty (tRectIsEmpty)
// when they do not meet.
inline TRect tRectIntersection(const TRect& a, const TRect& b) {
    TRect r;
    intersectTRect(r, a, b);
    return r;
}
// True when r, its right and bottom outside it, holds no pixel.
inline bool tRectIsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
// The smallest rectangle holding a and b; an empty one adds nothing.
inline TRect tRectUnion(const TRect& a, const TRect& b) {
    if (tRectIsEmpty(a)) return b;
    if (tRectIsEmpty(b)) return a;
    return TRect{a.Left < b.Left ? a.Left : b.Left, a.Top < b.Top ? a.Top : b.Top,
                 a.Right > b.Right ? a.Right : b.Right, a.Bottom > b.Bottom ? a.Bottom : b.Bottom};
}
// s (inclusive bounds) is stretched onto d and clipped by c: i = d intersected with c, and m the
// part of s that lands in i. False when i is empty.
bool mapClippedTRect(const TRect& s, const TRect& d, const TRect& c, TRect& m, TRect& i);
// Inclusive to exclusive right and bottom.
void tRectToExclusive(const TRect& r, TRect& e);
void tRectAroundPoint(const TPoint& p, int32_t h, TRect& r);
bool tRectInside(const TRect& inner, const TRect& outer);
bool tRectsEqual(const TRect& a, const TRect& b);
// Cohen-Sutherland clipping of the segment against r, in place; false when nothing is left
// (the endpoints are then unchanged only if the segment was rejected at once).
bool clipSegmentToTRect(double& x1, double& y1, double& x2, double& y2, const TRect& r);
// False when all four points lie on the outer side of one of r's sides.
bool quadMayTouchTRect(const TPoint& p0, const TPoint& p1, const TPoint& p2, const TPoint& p3, const TRect& r);
// False exactly when p1 lies on p0's row at or right of it and p3 on p0's column at or below it.
bool isNotUprightTQuad(const TPoint& p0, const TPoint& p1, const TPoint& p2, const TPoint& p3);

}  // namespace trevix
