// The length label and the parts behind the text: the label shows the straight distance between
// the connector's ends as the doc's coordinate system measures it, and a turned label, the symbol
// and the tick stand in a row on the text's baseline.
#include "trevix/connectors/vxWr.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxQuantity.h"

#include <algorithm>
#include <cmath>

namespace trevix {

const TcartCs* Twr::lengthCs() const {
    const auto* doc = dynamic_cast<const Tfocus*>(foc());
    const auto* cs = doc ? dynamic_cast<const TcartCs*>(doc->coordSystem.get()) : nullptr;
    if (!cs || !cs->isSelected() || cs->commonType() != TcartCs::typeLength) return nullptr;
    return cs;
}

bool Twr::isLengthLabelDrawnTurned() const { return isLengthLabelTurned(); }

void Twr::refreshLengthLabel() {
    if (!lengthLabel) return;
    lengthLabel->quantity->invalidateText(true);
    dirty = true;
    resizeParts();
}

void Twr::updateLengthLabel() {
    if (!lengthLabel || !foc() || !points || points->count() == 0) return;
    TvxQ& q = *lengthLabel->quantity;
    bool known = false;
    if (const TcartCs* cs = lengthCs()) {
        q.setRawValue(cs->valueDistance(points->firstPoint(), points->lastPoint(), false));
        q.valueFlags &= ~uint16_t(1);
        known = true;
    }
    q.updateValueText(known, false);
    refreshLengthLabel();
}

void Twr::initLengthLabelFormat() {
    if (!lengthLabel) return;
    TvxQ& q = *lengthLabel->quantity;
    q.format->setLengthFormat("cm", 0, 2);
    // Undetermined until a coordinate system measures it: the label shows "?".
    if (!q.value) {
        q.setRawValue(0.0L);
        q.valueFlags |= 1;
    }
}

void Twr::setLengthLabelTurned() {
    if (lengthLabel) lengthLabel->anchor.kind = 16;
}

void Twr::relayoutLengthLabel() {
    if (!lengthLabel) return;
    const bool turned = isLengthLabelDrawnTurned();
    lengthLabel->quantity->boxChanged = 1;
    // Measuring in the label transform keeps the screen rounding of the turned text.
    if (turned) {
        if (auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas())) {
            inTextTransform(*c, true, [&] { lengthLabel->recalc(); });
            return;
        }
    }
    lengthLabel->recalc();
}

void Twr::recalcParts() {
    if (lengthLabel) {
        if (foc()) lengthLabel->quantity->updateValueText(lengthCs() != nullptr, true);
        const double w = lengthLabel->width(), h = lengthLabel->height();
        relayoutLengthLabel();
        if (lengthLabel->width() != w || lengthLabel->height() != h) dirty = true;
    }
    T2obj::recalcParts();
}

void Twr::relayoutParts() {
    T2obj::relayoutParts();
    relayoutLengthLabel();
}

void Twr::resizeParts() {
    if (isLengthLabelTurned()) {
        const double w = lengthLabel->width(), h = lengthLabel->height();
        lengthLabel->setFontSize(caretInfo().fontSize);
        relayoutLengthLabel();
        if (lengthLabel->width() != w || lengthLabel->height() != h) dirty = true;
    }
    T2obj::resizeParts();
}

TboxPart* Twr::partsCarrier() const {
    if (isLengthLabelTurned()) return lengthLabel->quantity.get();
    if (TboxPart* s = symbolBox()) return s;
    return tickBox();
}

TcaretInfo Twr::caretInfo() {
    if (!quantity) return T2obj::caretInfo();
    if (quantity->shown) return quantity->caretInfo();
    TcaretInfo info;
    info.x = info.lineLeft = quantity->left;
    const TvxFont* font = vx ? vx->defaultFont() : nullptr;
    info.fontSize = font ? font->getSize() : 0;
    info.baseline = quantity->bottom();
    if (TboxPart* carrier = partsCarrier()) {
        double ascent = 0;
        if (auto* q = dynamic_cast<TvxQ*>(carrier)) {
            ascent = q->firstAscent();
            info.fontSize = q->fontSize();
        } else {
            ascent = carrier->height;
            if (carrier->partSize() > 0) info.fontSize = carrier->partSize();
        }
        info.baseline = quantity->bottom() + carrier->height - ascent;
    }
    info.lineHeight = info.fontSize;
    return info;
}

bool Twr::hasSymbolOrTick() { return isLengthLabelTurned() || T2obj::hasSymbolOrTick(); }

double Twr::symbolTickWidth() {
    double w = T2obj::symbolTickWidth();
    if (isLengthLabelTurned()) {
        if (w != 0) w += TvxSysBase::stdLen2;
        w += lengthLabel->width();
    }
    return w;
}

void Twr::placeSymbolAndTick(bool grow) {
    if (!hasSymbolOrTick()) return;
    const TcaretInfo caret = caretInfo();
    double x = quantity && quantity->shown ? caret.x : caret.lineLeft;
    if (isLengthLabelTurned()) {
        lengthLabel->moveTo(x, caret.baseline + lengthLabel->firstAscent());
        if (grow) growTo(x + lengthLabel->width(), caret.baseline + lengthLabel->firstAscent() - lengthLabel->height());
        x += lengthLabel->width() + TvxSysBase::stdLen2;
    }
    if (TboxPart* s = symbolBox()) {
        s->setPosAtBase(x, caret.baseline);
        if (grow) growTo(s->right(), s->bottom());
        x += s->width + TvxSysBase::stdLen;
    }
    if (TboxPart* t = tickBox()) {
        t->setPosAtBase(x, caret.baseline);
        if (grow) growTo(t->right(), t->bottom());
    }
}

void Twr::moveParts(double dx, double dy) {
    const bool gap = hasTextGap();
    T2obj::moveParts(dx, dy);
    if (lengthLabel) lengthLabel->moveBy(dx, dy);
    if (gap) {
        gapStart = TcoP{gapStart.x + dx, gapStart.y + dy};
        gapEnd = TcoP{gapEnd.x + dx, gapEnd.y + dy};
    }
}

TcoRect Twr::lengthLabelBox() const {
    if (!lengthLabel) return {};
    TcoRect r = lengthLabel->boundsRect();
    // Beside a shown text the label stands on the text's last line and takes its height.
    auto* q = dynamic_cast<TvxQ*>(quantity.get());
    if (q && q->shown && q->textMode() == 1 && q->richText && q->richText->lineCount() > 0) {
        if (const TQLine* last = q->richText->line(q->richText->lineCount() - 1)) {
            // Lines stand relative to the text box's bottom.
            r.top = q->bottom() + last->top;
            r.bottom = q->bottom() + last->bottom();
        }
    }
    return r;
}

void Twr::drawLengthLabelHighlight(TvxCanvas& canvas) {
    if (!lengthLabel) return;
    const bool turned = isLengthLabelDrawnTurned();
    inTextTransform(canvas, turned, [&] {
        canvas.setPenColorWidth(0xFF0000FF, TvxSysBase::stdLenD);
        canvas.strokeRect(lengthLabelBox());
    });
}

void Twr::eraseLengthLabelHighlight(TvxCanvas& canvas) {
    if (!lengthLabel) return;
    // A turned label's area is restored as the device rectangle around it.
    const bool turned = isLengthLabelDrawnTurned();
    inTextTransform(canvas, turned, [&] { canvas.restoreWorldRect(lengthLabelHighlightArea()); });
}

TcoRect Twr::lengthLabelHighlightArea() const {
    TcoRect r = lengthLabelBox();
    if (!lengthLabel) return r;
    const double grow = (isLengthLabelDrawnTurned() ? 1.5 : 2.0) * TvxSysBase::stdLenD;
    r.left -= grow;
    r.right += grow;
    // The y axis grows upward: the top is the greater y.
    r.top += grow;
    r.bottom -= grow;
    return r;
}

TcoP Twr::snapPoint(const TcoP& p) {
    if (!vx || vx->snapKnotPx == 0) return p;
    const double step = Tvx::scaleByLevel(TvxSysBase::stdLen, vx->snapKnotPx).x;
    return {std::round(p.x / step) * step, std::round(p.y / step) * step};
}

}  // namespace trevix
