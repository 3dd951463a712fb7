// Clip regions of the metafile player, in device pixels.
//
// A region made only of rectangles stays an exact set of disjoint rectangles, whatever the
// combining operations; a region that involves a path or a turned rectangle becomes a coverage
// mask (255 inside, 0 outside, partly covered pixels between) over a bounded area, so that a
// curved clip has smooth edges. Regions are values; the player shares them between saved states.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// How a new region combines with the clip (RGN_AND ... RGN_COPY).
inline constexpr int32_t rgnAnd = 1;
inline constexpr int32_t rgnOr = 2;
inline constexpr int32_t rgnXor = 3;
inline constexpr int32_t rgnDiff = 4;
inline constexpr int32_t rgnCopy = 5;

// Coverage of polygons given in device space (pixel centres on whole numbers) over the pixels
// of area, row by row: 255 for a pixel inside, 0 outside, the covered share between. winding
// chooses the non-zero rule over the alternate one. The polygons are closed implicitly.
void rasterizeCoverage(const std::vector<TcoPointArray>& polygons, bool winding, const TRect& area,
                       std::vector<uint8_t>& coverage);

class ClipRegion {
public:
    ClipRegion() = default;
    // The union of the rectangles (empty ones are left out).
    static ClipRegion fromRects(const std::vector<TRect>& rects);
    // The inside of device polygons, as a mask over their bounding box within area.
    static ClipRegion fromPolygons(const std::vector<TcoPointArray>& polygons, bool winding, const TRect& area);
    // A mask of coverage values over box, row by row.
    static ClipRegion fromMask(const TRect& box, std::vector<uint8_t> coverage);
    // a combined with b; universe bounds what a mask may hold (the pixels that can be drawn).
    static ClipRegion combine(const ClipRegion& a, const ClipRegion& b, int32_t mode, const TRect& universe);

    bool isMask() const { return masked_; }
    bool isEmpty() const;
    // The disjoint rectangles of a region of rectangles.
    const std::vector<TRect>& rects() const { return rects_; }
    // The bounding box (exclusive right and bottom); empty for an empty region.
    TRect bounds() const;
    // The coverage of a pixel, 0 outside the region.
    uint8_t coverage(int32_t x, int32_t y) const;
    // The mask row of a pixel row inside the bounds (masks only), its first entry for bounds().Left.
    const uint8_t* maskRow(int32_t y) const { return mask_.data() + size_t(y - box_.Top) * size_t(width()); }
    // The region moved by whole pixels.
    ClipRegion offset(int32_t dx, int32_t dy) const;
    // The region as a mask over its bounds within universe.
    ClipRegion asMask(const TRect& universe) const;

    // Regions of more rectangles than this are taken as their bounding box.
    static constexpr size_t maxRects = 4096;

private:
    int32_t width() const { return box_.Right - box_.Left; }
    bool masked_ = false;
    std::vector<TRect> rects_;
    TRect box_;  // the mask's area
    std::vector<uint8_t> mask_;
};

}  // namespace trevix
