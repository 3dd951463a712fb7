#include "trevix/connectors/vxDistR.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/text/vxQLabel.h"

#include <cmath>

namespace trevix {

namespace {

TcoP distRAdd(const TcoP& a, const TcoP& v, double f) { return {a.x + v.x * f, a.y + v.y * f}; }

}  // namespace

TdistR::TdistR() {
    // Twr's constructor ran the connector's own part before this class existed.
    dimOffset = defaultDimOffset;
    optionFlag = 0;
    routing = 0;
    setLineStyle(0, true);
}

std::unique_ptr<TdistR> TdistR::createDefault() {
    auto d = std::make_unique<TdistR>();
    d->addPoint(0, 0);
    d->addPoint(TvxSysBase::stdLen20, 0);
    d->dirty = true;
    d->recalc();
    return d;
}

TdistR* TdistR::insertNew(TCSystem& container, const TcoP& at) {
    if (vx && vx->history) vx->history->newTimeJump("Insert new Distance Connector");
    std::unique_ptr<TdistR> d = createDefault();
    d->moveBy(at.x, at.y);
    TdistR* raw = d.release();
    container.addObject(raw);
    return raw;
}

int32_t TdistR::u_classid() { return classId::distR; }

std::unique_ptr<Tdim> TdistR::u_createCopy() {
    auto c = std::make_unique<TdistR>();
    copyTo(*c);
    return c;
}

void TdistR::initOwn() {
    Twr::initOwn();
    dimOffset = defaultDimOffset;
    optionFlag = 0;
}

void TdistR::readOwn(TvxFile& f) {
    Twr::readOwn(f);
    f.readDouble(dimOffset);
    bool flag = false;
    f.readBool(flag);
    optionFlag = flag ? 1 : 0;
}

void TdistR::writeOwn(TvxFile& f) {
    Twr::writeOwn(f);
    f.writeDouble(dimOffset);
    f.writeBool(optionFlag != 0);
}

void TdistR::copyOwn(T2obj& other) {
    Twr::copyOwn(other);
    if (auto* d = dynamic_cast<TdistR*>(&other)) {
        d->dimOffset = dimOffset;
        d->optionFlag = optionFlag;
    }
}

void TdistR::applyLineStyleDefaults() { setLineStyle(0, true); }

TcoP TdistR::normal() const {
    if (!points || points->count() < 2) return {0, 0};
    const TcoP a = pointAt(0), b = pointAt(1);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len == 0) return {0, 0};
    return {-dy / len, dx / len};
}

void TdistR::layout() {
    const TcoP s = startPt(), e = endPt();
    const TcoP n = normal();
    ext1Start = s;
    ext1End = distRAdd(s, n, TvxSysBase::stdLen3 + dimOffset);
    ext2Start = e;
    ext2End = distRAdd(e, n, TvxSysBase::stdLen3 + dimOffset);
    dimStart = distRAdd(s, n, dimOffset);
    dimEnd = distRAdd(e, n, dimOffset);
}

void TdistR::outlinePoints(TPs& list) {
    list.clear();
    const TcoP s = startPt(), e = endPt(), n = normal();
    for (const TcoP& p : {s, distRAdd(s, n, dimOffset), distRAdd(e, n, dimOffset), e}) list.add(p.x, p.y);
}

void TdistR::beginMove() {
    TPs list;
    outlinePoints(list);
    ghostFrom(TcoPointArray(list.points.begin(), list.points.begin() + list.count()), false);
}

void TdistR::drawGhost() {
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!c || !ghost) return;
    const TcoPointArray outline(ghost->points.begin(), ghost->points.begin() + ghost->count());
    TcoPointArray pts(outline.size());
    ghost->at->transformPoints(outline, pts);
    c->setPenColorWidth(0xFF0000FF, TvxSysBase::stdLenD);
    c->polylineMode(pts, 1);
    ghostDrawn = std::make_unique<TresultPs>();
    for (const TcoP& p : pts) ghostDrawn->addPoint(p);
}

void TdistR::placeArrows() {
    if (!pen) return;
    if (TLineArrow::hasHead(startArrow.get())) startArrow->placeOnSegment(dimEnd, dimStart, *pen, 0);
    if (TLineArrow::hasHead(endArrow.get())) endArrow->placeOnSegment(dimStart, dimEnd, *pen, 0);
}

void TdistR::dimLineEnds(TcoP& a, TcoP& b) const {
    a = TLineArrow::hasHead(startArrow.get()) ? startArrow->base : dimStart;
    b = TLineArrow::hasHead(endArrow.get()) ? endArrow->base : dimEnd;
}

void TdistR::placeText() {
    if (!quantity || !points || points->count() < 2) return;
    layout();
    placeTextOnSegment(dimStart.x, dimStart.y, dimEnd.x, dimEnd.y);
}

void TdistR::recalcBounds() {
    if (!points || points->count() == 0) return;
    layout();
    TcoRect box;
    for (const TcoP& p : {startPt(), endPt(), ext1End, ext2End}) coRectAddPoint(box, p);
    box = coRectInflated(box, pen ? pen->width / 2 : 0);
    placeArrows();
    for (const TLineArrow* a : {startArrow.get(), endArrow.get()})
        if (TLineArrow::hasHead(a)) coRectUnion(box, a->bounds());
    if (qVisible() || lengthLabel) {
        T2AT at;
        u_localize_AT(at, TlocalizePurpose{457});
        const auto addTurned = [&](const TcoRect& r, bool turned) {
            for (const TcoP& c : {TcoP{r.left, r.top}, TcoP{r.right, r.top}, TcoP{r.left, r.bottom}, TcoP{r.right, r.bottom}})
                coRectAddPoint(box, turned ? at.transformPoint(c) : c);
        };
        if (qVisible()) addTurned(quantity->boundsRect(), true);
        if (lengthLabel) addTurned(lengthLabel->boundsRect(), isLengthLabelDrawnTurned());
    }
    setFromRect(box);
    dirty = false;
}

bool TdistR::hitBody(const TcoP& p) {
    layout();
    const double r = hitRadius();
    return pointNearSegment(ext1Start, ext1End, p.x, p.y, r) || pointNearSegment(dimStart, dimEnd, p.x, p.y, r) ||
        pointNearSegment(ext2Start, ext2End, p.x, p.y, r);
}

bool TdistR::hitParts(TSL& signal) {
    layout();
    placeArrows();
    if (hitPartsBeforeLine(signal)) return true;
    if (!hitBody(signal.local)) return false;
    signal.hitCode = hitLineCode;
    return true;
}

void TdistR::drawBody(TvxCanvas& canvas) {
    if (displayFlags & displayNoLine) return;
    if (!pen) return;
    layout();
    placeArrows();
    canvas.setPen(*pen);
    canvas.polyline({ext1Start, ext1End});
    canvas.setPen(*pen);
    TcoP a, b;
    dimLineEnds(a, b);
    if (hasTextGap()) {
        canvas.polyline({a, gapStart});
        canvas.polyline({gapEnd, b});
    } else {
        canvas.polyline({a, b});
    }
    canvas.setPen(*pen);
    canvas.polyline({ext2Start, ext2End});
    for (const TLineArrow* h : {startArrow.get(), endArrow.get()})
        if (TLineArrow::hasHead(h)) h->draw(canvas);
}

void TdistR::drawParts(TvxCanvas& canvas) {
    if (qVisible()) drawQ(canvas);
    drawLengthLabel(canvas);
    for (TboxPart* part : {symbolBox(), tickBox()})
        if (part) inTextTransform(canvas, true, [&] { part->drawPart(canvas); });
    // The body always comes last.
    drawBody(canvas);
}

void TdistR::svgExport(TvxFile& f) {
    prepareSvgPen();
    if (qVisible() || lengthLabel) svgPartsGroup(f);
    writeSvgBody(f);
}

void TdistR::writeSvgBody(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || !pen || !points || points->count() < 2) return;
    TsvgShapes shapes(*w);
    layout();
    placeArrows();
    const auto line = [&](const TcoP& a, const TcoP& b) {
        return "<line x1=" + shapes.quoted(shapes.mapX(a.x)) + " y1=" + shapes.quoted(shapes.mapY(a.y)) +
            " x2=" + shapes.quoted(shapes.mapX(b.x)) + " y2=" + shapes.quoted(shapes.mapY(b.y)) + " />";
    };
    f.writeNewLineText("<g style=\"" + shapes.strokeCss(*pen) + " fill: none;\">");
    f.writeNewLineText(line(ext1Start, ext1End));
    TcoP a, b;
    dimLineEnds(a, b);
    if (hasTextGap()) {
        f.writeNewLineText(line(a, gapStart));
        f.writeNewLineText(line(gapEnd, b));
    } else {
        f.writeNewLineText(line(a, b));
    }
    f.writeNewLineText(line(ext2Start, ext2End));
    f.writeNewLineText("</g>");
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        TLineArrow* h = end == 0 ? startArrow.get() : endArrow.get();
        if (TLineArrow::hasHead(h)) f.writeNewLineText(h->writeSvg(shapes, end, false));
    }
}

}  // namespace trevix
