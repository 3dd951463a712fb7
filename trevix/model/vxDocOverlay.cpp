#include "trevix/model/vxDocOverlay.h"

#include "trevix/canvas/vxWinDib.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"

namespace trevix {

TdocOverlay::TdocOverlay(Tfocus* doc) : doc(doc) { initMode(); }

TCSystem* TdocOverlay::foc() const { return doc; }

bool TdocOverlay::isMarkOn(int32_t mark, bool onlyOn) const {
    if (mark < 0 || mark >= 256 || !marksOn.test(static_cast<size_t>(mark))) return false;
    if (onlyOn) return true;
    const TvxCanvas* canvas = markCanvas();
    return canvas && isWindowCanvas(*canvas);
}

void TdocOverlay::clearMarks() {
    if (doc && doc->marks) doc->marks->changed = 1;
    marksInUse.reset();
    // A mark still switched on would never be erased.
    marksOn.reset();
}

TvxCanvas* TdocOverlay::markCanvas() { return dynamic_cast<TvxCanvas*>(vxCurrentCanvas()); }

bool TdocOverlay::isWindowCanvas(const TvxCanvas& canvas) {
    return canvas.bufferCanvas && !dynamic_cast<const TwinDib*>(&canvas);
}

}  // namespace trevix
