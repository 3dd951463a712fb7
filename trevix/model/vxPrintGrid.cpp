#include "trevix/model/vxPrintGrid.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/core/vxPrintPages.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxFocus.h"

namespace trevix {

namespace {

bool inside(const TcoRect& r, const TcoRect& visible) {
    return r.left >= visible.left && r.right <= visible.right && r.top <= visible.top && r.bottom >= visible.bottom;
}

}  // namespace

// The marks are painted in one pass, the first of the mark layer's two.
void TprintGrid::drawMarks(bool restore) {
    if (marksInUse.none() || !restore || !marksInUse.test(markGrid)) return;
    if (TvxCanvas* canvas = markCanvas()) paintGrid(*canvas);
}

void TprintGrid::eraseMarks(bool restore) {
    if (marksSnapshot.none() || !restore) return;
    if (marksSnapshot.test(markGrid))
        if (TvxCanvas* canvas = markCanvas()) eraseGrid(*canvas);
    marksSnapshot.reset();
}

bool TprintGrid::hitMarks(TSL&) { return false; }

TcoRect TprintGrid::pageRect(const TpageCell& cell) const { return vx->cellRectIn(doc->printArea, cell); }

void TprintGrid::paintGrid(TvxCanvas& canvas) const {
    if (!vx || !doc) return;
    TcoRect visible;
    canvas.getVisibleWorldRect(visible);
    const int32_t current = vx->currentCell;
    const auto others = [&](bool selected, auto&& act) {
        for (size_t i = 0; i < vx->pageCells.size(); ++i) {
            const TpageCell& cell = vx->pageCells[i];
            if ((cell.selected != 0) != selected || static_cast<int32_t>(i) == current) continue;
            const TcoRect r = pageRect(cell);
            if (inside(r, visible)) act(r);
        }
    };
    // On a canvas that keeps a buffer of the doc, pages no longer selected lose their frames.
    if (canvas.bufferCanvas) others(false, [&](const TcoRect& r) { canvas.restoreFrameFromBuffer(r, Tvx::stdLenD); });
    others(true, [&](const TcoRect& r) {
        canvas.setPenKind2Default();
        canvas.strokeRect(r);
    });
    if (current < 0 || static_cast<size_t>(current) >= vx->pageCells.size()) return;
    const TpageCell& cell = vx->pageCells[static_cast<size_t>(current)];
    canvas.setPenColor(cell.selected ? currentSelectedColor : currentColor);
    canvas.strokeRectFramePx(pageRect(cell));
}

void TprintGrid::eraseGrid(TvxCanvas& canvas) const {
    if (!vx || !doc || isMarkOn(markGrid, true)) return;
    for (const TpageCell& cell : vx->pageCells) canvas.restoreFrameFromBuffer(pageRect(cell), Tvx::stdLenD);
}

}  // namespace trevix
