#include "trevix/svg/vxSvgPixelWalk.h"

#include <algorithm>

#include "trevix/image32/img32.h"

namespace trevix {

void InitPixelWalk(TfilterRegion& walk) {
    if (!walk.lead) {
        walk.lead = walk.third;
        walk.leadRect = walk.thirdRect;
    }
    walk.width = walk.height = 0;
    if (!walk.lead || !walk.third) return;
    walk.leadRect = IntersectRect(walk.leadRect, walk.lead->bounds());
    walk.thirdRect = IntersectRect(walk.thirdRect, walk.third->bounds());
    int32_t w = std::min(RectWidth(walk.leadRect), RectWidth(walk.thirdRect));
    int32_t h = std::min(RectHeight(walk.leadRect), RectHeight(walk.thirdRect));
    if (walk.second) {
        walk.secondRect = IntersectRect(walk.secondRect, walk.second->bounds());
        w = std::min(w, RectWidth(walk.secondRect));
        h = std::min(h, RectHeight(walk.secondRect));
    }
    walk.spans.clear();
    if (walk.spanProvider) {
        if (!walk.spanProvider(walk.providerContext, walk.providerArg, walk)) return;
        if (!walk.spans.empty()) h = std::min(h, int32_t(walk.spans.size()));
    }
    walk.width = std::max(w, 0);
    walk.height = std::max(h, 0);
}

void SelectWalkRow(TfilterRegion& walk, int32_t row) {
    int32_t first = 0, end = walk.width;
    if (!walk.spans.empty() && row < int32_t(walk.spans.size())) {
        first = std::clamp(walk.spans[size_t(row)].first, 0, walk.width);
        end = std::clamp(walk.spans[size_t(row)].last + 1, first, walk.width);
    }
    walk.spanFirst = first;
    walk.leadRow = walk.lead->pixelRow(walk.leadRect.Top + row) + walk.leadRect.Left;
    walk.leadSpanStart = walk.leadRow + first;
    walk.leadSpanEnd = walk.leadRow + end;
    walk.leadRowEnd = walk.leadRow + walk.width;
    if (walk.second) {
        walk.secondRow = walk.second->pixelRow(walk.secondRect.Top + row) + walk.secondRect.Left;
        walk.secondSpanStart = walk.secondRow + first;
        walk.secondSpanEnd = walk.secondRow + end;
        walk.secondRowEnd = walk.secondRow + walk.width;
    }
    walk.thirdRow = walk.third->pixelRow(walk.thirdRect.Top + row) + walk.thirdRect.Left;
    walk.thirdSpanStart = walk.thirdRow + first;
}

}  // namespace trevix
