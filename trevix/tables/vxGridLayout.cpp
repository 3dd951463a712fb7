// The table's layout: the caption in its row at the top of the box (or left of the grid as a
// tree item), the grid below it, the box around both, and every held object placed in its cell.
#include <algorithm>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/penCodes.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"

namespace trevix {

double TosGrid::facePenWidth() const {
    const TpenStyle* pen = tableFace && tableFace->pen ? tableFace->pen.get() : nullptr;
    return pen && pen->isVisible() ? pen->width : 0.0;
}

TcoRect TosGrid::captionRowRect() const {
    if (!hasCaption()) return TcoRect{left, top, left, top, true};
    TcoRect r{left, top, left + width, top - height, true};
    const TcoRect t = tableRect();
    if (!t.valid) return r;
    if (isExpanded()) {
        r.bottom = std::max(r.bottom, t.bottom);
        r.right = t.right;
        if (qVisible()) r.right = std::max(r.right, quantity->right());
    }
    if (r.left >= t.left - 1e-7 && r.right <= t.right + 1e-7) r.bottom = t.top - 2 * cellStyle->lineWidth;
    return r;
}

TcoRect TosGrid::captionRowBox(bool forFrame) const {
    TcoRect r = captionRowRect();
    const double p = facePenWidth();
    if (forFrame) {
        r.top -= p / 2;
        r.left += p / 2;
        r.right -= p / 2;
    } else if (tableFace && tableFace->pen && tableFace->pen->kind == pkSolid) {
        r.top -= p / 3;
        r.left += p / 3;
        r.right -= p / 3;
    }
    r.left += TvxSysBase::stdLen / 2;
    r.right -= 0.2 * TvxSysBase::stdLen;
    return r;
}

void TosGrid::recalc() {
    if (!boxChanged) return;
    relayoutParts();
    width = height = 0;
    const double p = facePenWidth();
    const double s2 = TvxSysBase::stdLen2;
    double captionLower = top;
    if (hasCaption()) {
        const bool shown = qVisible();
        TtextPart* q = shown ? quantity.get() : nullptr;
        TboxPart* m = markerBox();
        if (q) {
            q->moveTo(left, top);
            growTo(q->right(), q->bottom());
        }
        placeSymbolAndTick(true);
        double h = std::max(q ? q->top - bottom() : 0.0, TvxSysBase::stdLen4);
        if (m) h = std::max(h, m->height);
        const double textWidth = q ? right() - q->left : 0.0;
        setBottom(top - p - s2);
        const double markerW = m ? m->width : 0.0;
        if (captionMode() == captionMode::above) {
            const double x0 = left + p + s2;
            const TcoRect g = gridRect();
            const double tableWidth = g.valid ? g.right - g.left + 2 * outerAllowance() : 0.0;
            const double cx = std::max(x0 + markerW + textWidth / 2, left + tableWidth / 2);
            if (q) q->moveCenteredX(cx, bottom());
            if (m) {
                const double mx = (q ? q->left : cx) - markerW;
                if (q) m->setPosAtBase(mx, q->top - q->firstAscent());
                else m->moveTo(mx, bottom());
            }
        } else {
            const double x0 = left + p + TvxSysBase::stdLen3;
            const auto* parentTree = dynamic_cast<const TosTree*>(treeParent());
            const double textX = x0 + (inTree() && parentTree ? parentTree->indent : markerW);
            if (q) q->moveTo(textX, bottom());
            if (m) {
                if (q) m->setPosAtBase(x0, q->top - q->firstAscent());
                else m->moveTo(x0, bottom());
            }
        }
        if (q) growTo(q->right() + s2 + p, q->top - h - s2);
        else growTo(right(), top - h - s2);
        if (q) captionLower = q->bottom() - s2;
        else if (TboxPart* part = m ? m : symbolBox() ? symbolBox() : tickBox()) captionLower = part->bottom() - s2;
        else captionLower = top - p - 8 * TvxSysBase::stdLen;
    }
    const double a = outerAllowance();
    moveGrid(left + a - 10 - gridLeft, captionLower - a - gridTop);
    const TcoRect t = tableRect();
    if (t.valid) growTo(t.right, t.bottom);
    for (TosGridCell* c : cellList(false))
        if (T2obj* o = c->contentObj()) o->placeInCell();
    if (isExpanded()) layoutSubs();
    boxChanged = 0;
}

double TosGrid::ownContentBottom() {
    const TcoRect t = tableRect();
    return t.valid ? t.bottom : top;
}

}  // namespace trevix
