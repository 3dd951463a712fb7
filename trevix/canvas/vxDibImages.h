// Pixel images and canvas copies drawn into the pixel memory of a DIB canvas along device
// rectangles: raw ARGB arrays and bitmap streams scaled into a rectangle (resampled, or by
// nearest pixel), bitmap streams copied unscaled, and one canvas's pixels copied 1:1 onto another.
//
// The canvas maps its world rectangles to the device rectangles given here and handles the
// transformed cases itself (as a texture fill). Device rectangles are inclusive on all four sides.
// The mode carries the canvas's resampling filter, its image-alpha flag and master opacity: with
// the flag, image pixels are composited (scaled by the master opacity) instead of stored. Each
// routine returns the device rectangle it may have changed, for the canvas's dirty rectangle,
// and false when it drew nothing.
#pragma once

#include <cstdint>

#include "trevix/gdi/spanSink.h"
#include "trevix/canvas/vxResample.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;
class TbmpRowReader;

// w × h pixels (rows of w) resampled into the destination rectangle r, within the clip.
bool drawPixelArrayInto(TdibPixels& dst, const TRect& r, const Tcolor32* pixels, int32_t w, int32_t h,
                        const TresampleMode& mode, TRect& touched);

// The same by nearest pixel.
bool drawPixelsNearest(TdibPixels& dst, const TRect& r, const Tcolor32* pixels, int32_t w, int32_t h,
                       const TresampleMode& mode, TRect& touched);

// A bitmap stream stretched over r: resampled when the mode's filter is not 0, else by nearest
// pixel. A stream that is not a readable 32-bit BMP raises TvxException before anything is drawn.
bool drawBitmapInto(TdibPixels& dst, const TRect& r, TStream& bitmap, const TresampleMode& mode, TRect& touched);
// The same with the filter and the reader given.
bool drawBitmapNearest(TdibPixels& dst, const TRect& r, TbmpRowReader& reader, const TresampleMode& mode,
                       TRect& touched);
// The whole bitmap resampled; when its memory cannot be had, only the part that meets the clip.
bool drawBitmapSmooth(TdibPixels& dst, const TRect& r, TbmpRowReader& reader, const TresampleMode& mode,
                      TRect& touched);
// The smooth drawing's second way: the part of the bitmap that the clipped rectangle shows, read
// alone and resampled with inclusive rectangles.
bool drawBitmapPart(TdibPixels& dst, const TRect& r, TbmpRowReader& reader, const TresampleMode& mode, TRect& touched);
// A bitmap stream unscaled with its top-left pixel at (x, y).
bool drawBitmapAtPixel(TdibPixels& dst, int32_t x, int32_t y, TStream& bitmap, const TresampleMode& mode,
                       TRect& touched);

// Copies the source's pixels from (sx, sy) on into the destination rectangle d (whose pixels
// outside either pixel memory are skipped); the two may be the same memory.
bool blitPixels(TdibPixels& dst, const TRect& d, const TdibPixels& src, int32_t sx, int32_t sy, TRect& touched);

}  // namespace trevix
