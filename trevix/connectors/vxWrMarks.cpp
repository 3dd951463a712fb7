// The connector's marks: the edit handles and the path highlight in the front phase, the
// selection outline behind; the hit test of the marks; the position read-out of the status bar.
#include "trevix/connectors/vxWr.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWrSym.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxPointList.h"

#include <algorithm>

namespace trevix {

namespace {

constexpr Tcolor32 wrPathBlue = 0xFF0000FF;

TcoRect wrBoundsOf(const TPs& ps, double grow) {
    TcoRect r{ps.getX(0), ps.getY(0), ps.getX(0), ps.getY(0), true};
    for (int32_t i = 1; i < ps.count(); ++i) {
        r.left = std::min(r.left, ps.getX(i));
        r.right = std::max(r.right, ps.getX(i));
        r.top = std::max(r.top, ps.getY(i));
        r.bottom = std::min(r.bottom, ps.getY(i));
    }
    return coRectInflated(r, grow);
}

}  // namespace

void Twr::showHandles() {
    if (!wrHandlesBuilt) buildHandles();
    for (auto& h : wrHandles) {
        h->place();
        h->draw();
    }
}

void Twr::hideHandles() {
    for (auto& h : wrHandles) h->erase();
}

void Twr::drawPathHighlight() {
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!c || !points || points->count() < 2) return;
    const TPs& path = displayPath();
    pathHighlightDrawn = std::make_unique<TPs>();
    path.copyTo(*pathHighlightDrawn);
    c->setPenColorWidth(wrPathBlue, TvxSysBase::stdLenD);
    c->polyline(TcoPointArray(path.points.begin(), path.points.begin() + path.count()));
}

void Twr::erasePathHighlight() {
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (c && pathHighlightDrawn && pathHighlightDrawn->count() > 0)
        c->restoreFromBuffer(wrBoundsOf(*pathHighlightDrawn, 2 * TvxSysBase::stdLenD));
    pathHighlightDrawn.reset();
}

void Twr::drawMarks(bool restore) {
    if (marksInUse.none()) return;
    const auto on = [this](uint8_t m) { return marksInUse.test(m) && marksOn.test(m); };
    if (!restore) {
        // Behind everything: the selection outline.
        if (on(wrMark::selection)) {
            drawSelOutlineBox();
            marksToErase.set(wrMark::selection);
        }
        return;
    }
    for (uint8_t m : {wrMark::ghost, wrMark::handles, wrMark::qSelection, wrMark::path, Twr::markLengthLabel, wrMark::symbolFrame,
                      wrMark::tickFrame, wrMark::hover}) {
        if (!on(m)) continue;
        switch (m) {
        case wrMark::ghost: drawGhost(); break;
        case wrMark::handles: showHandles(); break;
        case wrMark::qSelection: drawQSelection(); break;
        case wrMark::path: drawPathHighlight(); break;
        case Twr::markLengthLabel:
            if (auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas())) drawLengthLabelHighlight(*c);
            break;
        case wrMark::symbolFrame: drawSymbolFrame(); break;
        case wrMark::tickFrame: drawTickFrame(); break;
        default: drawHoverFrame(); break;
        }
        marksToErase.set(m);
    }
}

void Twr::eraseMarks(bool restore) {
    if (!restore) return;
    // The handles and the path move with every drag step: they go whenever they were drawn, and
    // so does the length label's frame, which the label's font changes resize.
    if (marksToErase.test(wrMark::handles)) {
        hideHandles();
        marksToErase.reset(wrMark::handles);
    }
    if (marksToErase.test(wrMark::path)) {
        erasePathHighlight();
        marksToErase.reset(wrMark::path);
    }
    if (marksToErase.test(Twr::markLengthLabel)) {
        if (auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas())) eraseLengthLabelHighlight(*c);
        marksToErase.reset(Twr::markLengthLabel);
    }
    eraseOwnMarks(true);
}

bool Twr::hitMarks(TSL& signal) {
    signal.hitObject = this;
    if (markOn(wrMark::handles) && hitHandles(signal)) return true;
    if (markOn(wrMark::qEdit) && hitTest(signal)) return true;
    signal.hitObject = nullptr;
    return false;
}

std::string Twr::positionText(const std::string& caption, double x, double y) {
    const TcartCs* cs = lengthCs();
    if (!cs || !lengthLabel || !points || points->count() == 0) return {};
    std::u16string xs, ys, ls;
    if (!cs->positionTexts(TcoP{x, y}, xs, ys)) return {};
    cs->distanceText(pointAt(0), pointAt(points->count() - 1), ls);
    std::string text = "   x = " + wideToUtf8(xs) + "   y = " + wideToUtf8(ys) + "   length = " + wideToUtf8(ls);
    if (!caption.empty()) text = caption + ": " + text;
    return text;
}

void Twr::showPosition(const std::string& caption, double x, double y) {
    const std::string text = positionText(caption, x, y);
    if (!text.empty()) showStatusColored(text, 0, 0);
}

}  // namespace trevix
