#include "trevix/core/vxRectDimers.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {

namespace {

TvxCanvas* currentDrawingCanvas() { return dynamic_cast<TvxCanvas*>(vxCurrentCanvas()); }

// min(a, b) that keeps a when b is not a number.
double lesserKeepingFirst(double a, double b) { return std::isnan(b) || a <= b ? a : b; }

TcoRect box(double left, double top, double right, double bottom) { return TcoRect{left, top, right, bottom, true}; }

}  // namespace

// ---- TrectDimer -------------------------------------------------------------------------------

TrectDimer::TrectDimer(const TcoRect& rect, bool fullEdge, uint8_t code) : code(code), rect(rect), fullEdge(fullEdge) {}

TrectDimer::TrectDimer(const TcoRect& rect, uint8_t code) : code(code), rect(rect) {}

TcoRect TrectDimer::hotZone() const {
    const double s = 6 * unit;
    const double h = s / 2;
    switch (code) {
        case dimTopLeft: return box(rect.left - h, rect.top + h, rect.left + h, rect.top - h);
        case dimTopRight: return box(rect.right - h, rect.top + h, rect.right + h, rect.top - h);
        case dimBottomLeft: return box(rect.left - h, rect.bottom + h, rect.left + h, rect.bottom - h);
        case dimBottomRight: return box(rect.right - h, rect.bottom + h, rect.right + h, rect.bottom - h);
        case dimLeft:
        case dimRight: {
            const double x = code == dimLeft ? rect.left : rect.right;
            const double c = fullEdge ? 0 : lesserKeepingFirst((rect.top - rect.bottom) / 2, 1.8 * s);
            return box(x - h, rect.top - c, x + h, rect.bottom + c);
        }
        case dimTop:
        case dimBottom: {
            const double y = code == dimTop ? rect.top : rect.bottom;
            const double c = fullEdge ? 0 : lesserKeepingFirst((rect.right - rect.left) / 2, 1.8 * s);
            return box(rect.left + c, y + h, rect.right - c, y - h);
        }
        default: return TcoRect{};
    }
}

bool TrectDimer::hits(const TSL& signal) const {
    const TcoRect z = hotZone();
    const double px = signal.world.x;
    const double py = signal.world.y;
    // Comparisons with a coordinate that is not a number are false, so it never hits.
    return z.valid && px >= z.left && px <= z.right && py >= z.bottom && py <= z.top;
}

// ---- TrectDimers ------------------------------------------------------------------------------

TrectDimers::TrectDimers(const TcoRect& r, uint8_t k) : kind(k), rect(r) {
    auto corners = [this] {
        for (uint8_t c = dimTopLeft; c <= dimBottomRight; ++c) add(new TrectDimer(rect, c));
    };
    auto edges = [this](uint8_t first, uint8_t last, bool full) {
        for (uint8_t c = first; c <= last; ++c) add(new TrectDimer(rect, full, c));
    };
    switch (kind) {
        case 1:
        case 2:
            corners();
            edges(dimLeft, dimBottom, false);
            break;
        case 3: corners(); break;
        case 4: edges(dimLeft, dimRight, true); break;
        case 5: edges(dimTop, dimBottom, true); break;
        default: break;
    }
}

TrectDimers::~TrectDimers() { freeAll(); }

void TrectDimers::resetColours() {
    frameColour = defaultFrameColour;
    cornerColour = defaultCornerColour;
}

double TrectDimers::zoomedHandleSize() const {
    const double s0 = handleSize;
    const TvxCanvas* canvas = currentDrawingCanvas();
    if (!canvas) return s0;
    const double z = canvas->zoom();
    if (z > 3) return 0.5 * s0;
    if (z > 2) return 0.7 * s0;
    if (z > 1.5) return 0.9 * s0;
    if (z > 1.2) return s0;
    if (z < 0.5) return 1.3 * s0;
    return s0;
}

void TrectDimers::setRect(const TcoRect& r) {
    rect = r;
    for (int32_t i = 0; i < count(); ++i) dimer(i)->rect = r;
}

void TrectDimers::drawCornerMarks(TvxCanvas& canvas, double cx, double cy) {
    const TcoRect& r = rect;
    canvas.strokeRectSidesW(true, true, false, false, box(r.left, r.top, r.left + cx, r.top - cy), true);
    canvas.strokeRectSidesW(false, true, true, false, box(r.right - cx, r.top, r.right, r.top - cy), true);
    canvas.strokeRectSidesW(true, false, false, true, box(r.left, r.bottom + cy, r.left + cx, r.bottom), true);
    canvas.strokeRectSidesW(false, false, true, true, box(r.right - cx, r.bottom + cy, r.right, r.bottom), true);
}

void TrectDimers::draw() {
    TvxCanvas* canvas = currentDrawingCanvas();
    if (!canvas || kind < 1 || kind > 5) return;
    // Wide handle strokes are drawn as plain device polygons; the switch is this drawing's only.
    auto* dib = dynamic_cast<TwinDib*>(canvas);
    const bool savedDirect = dib ? dib->directStroke : false;
    if (dib) {
        dib->directStroke = true;
        if (dib->transform->isFlippedOrRotated()) dib->rasterMarksDrawn = true;
    }
    const double s = zoomedHandleSize();
    const TcoRect& r = rect;
    switch (kind) {
        case 1: {
            const double cx = std::min((r.right - r.left) / 2, 1.8 * 6 * s);
            const double cy = std::min((r.top - r.bottom) / 2, 1.8 * 6 * s);
            canvas->setPenColorWidth(cornerColour, 1.2 * s);
            drawCornerMarks(*canvas, cx, cy);
            canvas->setPenColorWidth(frameColour, 1.2 * s);
            canvas->strokeRectSidesW(true, false, true, false, box(r.left, r.top - cy, r.right, r.bottom + cy), false);
            canvas->strokeRectSidesW(false, true, false, true, box(r.left + cx, r.top, r.right - cx, r.bottom), false);
            break;
        }
        case 2:
            canvas->setPenColorWidth(frameColour, s);
            canvas->strokeRectFrame(r, false);
            break;
        case 3:
            canvas->setPenColorWidth(frameColour, s);
            drawCornerMarks(*canvas, 6 * s, 6 * s);
            break;
        case 4:
            canvas->setPenColorWidth(frameColour, s);
            canvas->strokeRectSidesW(true, false, true, false, r, false);
            break;
        case 5:
            canvas->setPenColorWidth(frameColour, s);
            canvas->strokeRectSidesW(false, true, false, true, r, false);
            break;
        default: break;
    }
    if (dib) dib->directStroke = savedDirect;
}

void TrectDimers::erase() {
    TvxCanvas* canvas = currentDrawingCanvas();
    if (canvas) canvas->restoreFrameFromBuffer(rect, 3.5 * zoomedHandleSize());
}

bool TrectDimers::hitTest(TSL& signal) {
    const double s = zoomedHandleSize();
    for (int32_t i = 0; i < count(); ++i) {
        TrectDimer* d = dimer(i);
        d->unit = s;
        if (d->hits(signal)) {
            signal.kind = signalKindDimmer;
            signal.hitCode = d->code;
            return true;
        }
    }
    return false;
}

// ---- TfrontSym --------------------------------------------------------------------------------

void TfrontSym::adjustToZoom() {
    const TvxCanvas* canvas = currentDrawingCanvas();
    if (!canvas) return;
    const double z = canvas->zoom();
    double f = 1;
    if (z > 9)
        f = 0.1;
    else if (z > 7)
        f = 0.2;
    else if (z > 5)
        f = 0.3;
    else if (z > 3)
        f = 0.4;
    else if (z > 2)
        f = 0.7;
    else if (z > 1.5)
        f = 0.8;
    else if (z < 0.5)
        f = 1.3;
    size *= f;
}

TcoRect TfrontSym::bodyRect() const { return box(x, y, x + 2 * size, y - 2 * size); }

void TfrontSym::draw(Tcolor32 fillColor, Tcolor32 penColor) {
    TfrontSymWindow* window = view();
    if (!window) return;
    TvxCanvas* current = window->currentCanvas();
    TvxCanvas* main = window->mainScreenCanvas();
    if (!current || !main) return;
    TvxCanvas* target = current;
    const bool onScreen = current == main || current == window->spareScreenCanvas();
    T2AT savedTransform;
    if (!onScreen) {
        target = window->overlayCanvas();
        if (!target) return;
        savedTransform.matrix = target->transform->matrix;
        target->transform->matrix = current->transform->matrix;
    }
    const TcoRect r = bodyRect();
    const double w = (r.right - r.left) / 6;
    const TcoRect area = box(r.left - w, r.top + w, r.right + w, r.bottom - w);

    window->setCurrentCanvas(target);
    if (target != main) target->blitCanvas(area, *main, area.left, area.top);
    target->setFillColor(fillColor);
    target->setPenColorWidth(penColor, w);
    target->drawRing(r);
    if (target != current) current->blitCanvas(area, *target, area.left, area.top);
    window->setCurrentCanvas(current);
    if (!onScreen) target->transform->matrix = savedTransform.matrix;
}

}  // namespace trevix
