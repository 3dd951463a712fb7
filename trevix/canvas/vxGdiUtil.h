// Small routines over device contexts shared by the DIB canvas, the text code and the exporters:
// the clip box in device pixels, the world transform reset, read and inverted, the bounds of four
// points, the face name of a logical font, and the null brush.
#pragma once

#include <string>

#include "trevix/gdi/deviceContext.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

// The stock brush that paints nothing.
extern const Brush nullBrush;

// True when the context's clip box is a simple or complex region; r is then the bounding box,
// in device pixels, of the clip box's corners mapped from logical to device units. False (r
// unspecified) for a null region or an error.
bool deviceClipBox(DeviceContext& dc, TRect& r);

// Sets the identity world transform; true when the context accepted it.
bool resetWorldTransform(DeviceContext& dc);

// False when the determinant lies strictly between -1e-12 and 1e-12; else the inverse.
bool invertXform(const TxForm& x, TxForm& inverse);

// The inverse of the context's world transform; false when it cannot be inverted.
bool inverseWorldTransform(DeviceContext& dc, TxForm& inverse);

// The smallest rectangle holding the four points.
void boundsOf4Points(const TPoint points[4], TRect& r);

// The face name (UTF-8) into the logical font, cut to 31 UTF-16 units.
void setLogFontFace(LogFont& font, const std::string& name);

}  // namespace trevix
