// Helpers shared by the frame outlines: the corner inset of an elliptic corner, the size of a
// background effect, rays to polygons and outward offsets.
#pragma once

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TbgzEffect;
class TframeBasic;
class TvxCanvas;

// The extra padding that an elliptic corner of radii w and h asks of both its sides: for a
// circular corner w x 0.2929, else the larger of the two insets at the whole degree where they
// come closest (0° to 45° when w > h, else 45° to 90°).
double ellipticCornerInset(double w, double h);

// The size an outline grows by for a background effect: 0.9 of the glow's size or of the
// shadow's blur, at most 150.
double effectOutlineSize(const TbgzEffect& effect);

// Where the ray from c through p leaves the closed polygon; false when it does not cross it.
bool rayLeavesPolygon(const TcoP& c, const TcoP& p, const TcoPointArray& polygon, TcoP& out);

// Strokes the lighting's edge polygon of a pen-inset outline polygon (a polygon without a pen
// width takes mitred joins).
void strokeLitPolygon(TframeBasic& frame, TvxCanvas& canvas, const TcoPointArray& polygon);

// The closed polygon grown outward by d with mitred corners (unchanged for d <= 0).
TcoPointArray polygonGrown(const TcoPointArray& polygon, double d);

}  // namespace trevix
