// Drawing a connector on a canvas: the path line (plain, tapered or around a text gap), its arrow
// heads, the trunks of merged ends, and the text and length label in their order.
#include "trevix/connectors/vxWr.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxObjParts.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/text/vxQLabel.h"

#include <algorithm>

namespace trevix {

namespace {

constexpr Tcolor32 wrHighlightBlue = 0xFF0000FF;

TcoPointArray wrDrawPointsOf(const TPs& list) {
    return TcoPointArray(list.points.begin(), list.points.begin() + list.count());
}

bool wrDrawPatterned(const TpenStyle& pen) {
    return pen.isPatterned() || (pen.hasEdgePen() && pen.outlinePen->isPatterned());
}

}  // namespace

TcoPointArray wrHeadUpTo(const TcoPointArray& pts, const TcoP& gap) {
    size_t best = 0;
    double bestD = -1;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const TcoP& a = pts[i];
        const TcoP& b = pts[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        const double t = std::clamp(len2 > 0 ? ((gap.x - a.x) * dx + (gap.y - a.y) * dy) / len2 : 0.0, 0.0, 1.0);
        const double px = a.x + t * dx - gap.x, py = a.y + t * dy - gap.y;
        const double d = px * px + py * py;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    TcoPointArray head(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    head.push_back(gap);
    return head;
}

TcoPointArray wrTailFrom(const TcoPointArray& pts, const TcoP& gap) {
    const TcoPointArray back(pts.rbegin(), pts.rend());
    const TcoPointArray t = wrHeadUpTo(back, gap);
    return TcoPointArray(t.rbegin(), t.rend());
}

void Twr::prepareDrawPen(TvxCanvas& canvas) {
    if (pen) pen->setWidthScale(canvas.penScale);
}

void Twr::prepareSvgPen() {
    if (pen) pen->setWidthScale(1);
}

void Twr::drawBody(TvxCanvas& canvas) {
    prepareDrawPen(canvas);
    drawParts(canvas);
}

void Twr::drawParts(TvxCanvas& canvas) {
    const bool lineFirst = noGap == 1;
    if (lineFirst) drawLine(canvas);
    if (qVisible()) drawQ(canvas);
    drawLengthLabel(canvas);
    // The symbol, the tick and the link handle turn with the text.
    inTextTransform(canvas, true, [&] {
        for (TboxPart* part : {symbolBox(), tickBox()})
            if (part) part->drawPart(canvas);
        drawHandleBand(*this, canvas);
    });
    if (!lineFirst) drawLine(canvas);
}

void Twr::drawLine(TvxCanvas& canvas) {
    if (!points || points->count() < 2 || !pen) return;
    if (displayFlags & displayNoLine) return;
    // A connector that takes part in a merge draws its trunk (when it leads) and its own route.
    if (drawMerged(canvas)) return;
    pullEnds();
    try {
        const TcoPointArray pts = wrDrawPointsOf(displayPath());
        if (routing == 0 && hasTaper()) {
            // The outline filled with the pen's paint and edged with its edge pen.
            const auto face = TfaceStyle::createFromLinePen(*pen);
            canvas.setFace(*face);
            canvas.drawPolygon(pts);
        } else {
            canvas.setPen(*pen);
            canvas.adjustThinPen();
            const bool gap = routing == 0 && hasTextGap();
            if (gap) {
                canvas.polyline(wrHeadUpTo(pts, gapStart));
                // A dash pattern starts where a stroke starts: the piece after the gap is stroked
                // from the connector's end, so that both ends begin with the pattern's start.
                TcoPointArray tail = wrTailFrom(pts, gapEnd);
                if (wrDrawPatterned(*pen)) std::reverse(tail.begin(), tail.end());
                canvas.polyline(tail);
            } else {
                canvas.polyline(pts);
            }
        }
        for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
            const TLineArrow* a = end == 0 ? startArrow.get() : endArrow.get();
            if (TLineArrow::hasHead(a)) a->draw(canvas);
        }
    } catch (...) {
        restoreEnds();
        throw;
    }
    restoreEnds();
}

void Twr::drawSelOutlineBox() {
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!c || routing != 0 || lineStyle != 2 || !points || points->count() < 2) {
        T2obj::drawSelOutlineBox();
        return;
    }
    TcoP p0, c1, c2, p3;
    curveControlPointsOf(p0, c1, c2, p3);
    auto curve = std::make_unique<TPs>();
    curve->add(p0.x, p0.y);
    curve->addCubicBezier(p0, c1, c2, p3, 0, c->pixelsPerUnit(), false, true);
    c->setPenColorWidth(wrHighlightBlue, TvxSysBase::stdLenD);
    c->polyline(wrDrawPointsOf(*curve));
    // Erased like any highlight outline: the area around these points is restored.
    selOutline = std::move(curve);
}

}  // namespace trevix
