#include "trevix/shapes/vxCurveSyms.h"

#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

bool samePoint(const TcoP& a, const TcoP& b) { return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7; }

TvxCanvas* canvasOf(const TFSym& s) {
    if (TfrontSymWindow* w = s.view())
        if (TvxCanvas* c = w->currentCanvas()) return c;
    return dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
}

}  // namespace

uint8_t TFSym::pointRole() const {
    switch (((pointIndex % 3) + 3) % 3) {
        case 0: return 0;
        case 1: return 2;
        default: return 1;
    }
}

int32_t TFSym::anchorIndex() const {
    const uint8_t role = pointRole();
    const int32_t a = role == 0 ? pointIndex : role == 1 ? pointIndex + 1 : pointIndex - 1;
    if (curve->isClosed() && curve->pointCount() == a + 1) return 0;
    return a;
}

void TFSym::layoutSymbol() {
    const double scale = curve->transformScale();
    size = std::isfinite(scale) && scale > 0 ? 200 / scale : 200;
    adjustToZoom();
    if (pointIndex >= 0 && pointIndex < curve->pointCount()) point = curve->pointAt(pointIndex);
    x = point.x - size;
    y = point.y + size;
    devicePoint = point;
    if (TvxCanvas* c = canvasOf(*this)) c->worldToDeviceF(point.x, point.y, devicePoint.x, devicePoint.y);
}

bool TFSym::hasMoved() const {
    if (pointIndex < 0 || pointIndex >= curve->pointCount()) return true;
    return !samePoint(curve->pointAt(pointIndex), point);
}

TFSym* TFSym::symbolAt(int32_t index) const {
    const int32_t count = curve->symbolCount();
    if (index < 0 || index >= count) return nullptr;
    if (curve->isClosed() && index == count - 1) return curve->symbol(0);
    return curve->symbol(index);
}

bool TFSym::hasMovedWithAnchor() const {
    if (hasMoved()) return true;
    const auto moved = [this](int32_t index) {
        const TFSym* s = symbolAt(index);
        return s && s->hasMoved();
    };
    switch (pointRole()) {
        case 0: return moved(pointIndex - 1) || moved(pointIndex + 1);
        case 1: return moved(pointIndex + 1);
        default: return moved(pointIndex - 1);
    }
}

bool TFSym::hitSymbol(TSL& signal) const {
    const TcoRect r = bodyRect();
    const TcoP& p = signal.world;
    if (p.x < r.left || p.x > r.right || p.y > r.top || p.y < r.bottom) return false;
    signal.hitCode = hitCode;
    return true;
}

bool TFSym::anchorSelected() const {
    const TFSym* a = symbolAt(anchorIndex());
    return a && a->selected != 0;
}

bool TFSym::prevAnchorSelected() const {
    int32_t index = pointIndex - 3;
    if (pointIndex < 3) {
        if (!curve->isClosed()) return false;
        index = curve->pointCount() - 1 - (3 - pointIndex);
    }
    const TFSym* s = symbolAt(index);
    return s && s->selected != 0;
}

uint8_t TFSym::handleKind() const {
    if (!isHandle()) return 0;
    if (curve->anchorSymmetric(anchorIndex())) return 2;
    return curve->anchorSmooth(anchorIndex()) ? 1 : 0;
}

void TFSym::updateShown() {
    shown = 1;
    const int32_t last = curve->pointCount() - 1;
    const uint8_t role = pointRole();
    if (role == 0) {
        // The closing anchor of a closed curve is its first one.
        if (curve->isClosed() && pointIndex == last) shown = 0;
        return;
    }
    // A handle lying on its anchor shows nothing.
    if (role == 1 && pointIndex < last && samePoint(curve->pointAt(pointIndex), curve->pointAt(pointIndex + 1)))
        shown = 0;
    if (role == 2 && pointIndex > 0 && pointIndex <= last &&
        samePoint(curve->pointAt(pointIndex), curve->pointAt(pointIndex - 1)))
        shown = 0;
    if (shown && vxSys().curveHandleDisplay() == 1 && !anchorSelected()) shown = 0;
}

void TFSym::drawSymbol() {
    if (!shown) return;
    Tcolor32 fill = 0, pen = 0xFFFFFFFF;
    if (!isHandle()) {
        if (selected)
            fill = 0xFFFF0000;
        else if (prevAnchorSelected())
            fill = 0xFF000000;
        else
            fill = 0xFFFFFFFF, pen = 0xFF000000;
    } else {
        // A straight segment has no handles to show.
        if (curve->segmentKind(anchorNumber()) == 7) return;
        fill = selected ? 0xFF00BFFF : 0xFF008000;
    }
    TvxCanvas* c = canvasOf(*this);
    if (c) c->drawingSymbols = true;
    draw(fill, pen);
    if (c) c->drawingSymbols = false;
}

bool TFSym::undisturbed() const { return curve->editMarksOnScreen() && !anchorSelected(); }

void TFSym::drawHandleLine(uint8_t mode) {
    if (!shown || !isHandle()) return;
    TvxCanvas* c = canvasOf(*this);
    if (!c) return;
    const TFSym* anchor = symbolAt(pointRole() == 1 ? pointIndex + 1 : pointIndex - 1);
    const TcoP to = anchor ? anchor->point : TcoP{0, 0};
    c->setPenColorWidth(0xFF008000, size / 4);
    if (undisturbed() && !hasMovedWithAnchor())
        c->line(point.x, point.y, to.x, to.y);
    else
        c->lineMode(mode, point.x, point.y, to.x, to.y);
}

void TFSym::eraseSymbol() {
    if (undisturbed() && !hasMoved()) return;
    if (TvxCanvas* c = canvasOf(*this)) c->restoreInflatedFromBuffer(bodyRect(), 100);
}

}  // namespace trevix
