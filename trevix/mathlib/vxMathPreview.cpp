#include "trevix/mathlib/vxMathPreview.h"

#include <algorithm>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/geometry/vxCanvasBase.h"

namespace trevix {

TmathPreview::TmathPreview() = default;
TmathPreview::~TmathPreview() = default;

bool TmathPreview::renderPreview(int32_t width, int32_t height, int32_t margin) {
    if (!previewDib) previewDib = std::make_unique<TsmallWinDib>();
    const int64_t w = std::max<int64_t>(int64_t(width) + 2 * int64_t(margin), 1);
    const int64_t h = std::max<int64_t>(int64_t(height) + 2 * int64_t(margin), 1);
    // A preview larger than a screen or two is no preview.
    constexpr int64_t largestSide = 16384;
    if (w > largestSide || h > largestSide) {
        previewDib.reset();
        return false;
    }
    const TcoRect world{0, double(h), double(w), 0, true};
    // A bitmap of the size already there is kept as it stands.
    if (!previewDib->mapWorldRect(world, int32_t(w), int32_t(h)) || !previewDib->hasDib()) {
        previewDib.reset();
        return false;
    }
    TcurrentCanvasScope current(previewDib.get());
    previewDib->setFillColor(0xFFFFFFFF);
    previewDib->clear(0xFFFFFFFF);
    if (formula)
        previewDib->drawMetafile(*formula, TcoRect{double(margin), double(margin + height), double(margin + width),
                                                   double(margin), true});
    previewDib->makeOpaque();
    return true;
}

}  // namespace trevix
