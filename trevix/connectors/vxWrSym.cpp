#include "trevix/connectors/vxWrSym.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxWConns.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

bool wrSymSame7(double a, double b) { return std::fabs(a - b) < 1e-7; }

TcoRect wrSymBox(double left, double top, double right, double bottom) { return TcoRect{left, top, right, bottom, true}; }

// The stored index of a logical point of the owner.
int32_t wrSymStored(const Twr& w, int32_t i) { return w.reversed ? w.points->count() - 1 - i : i; }

void wrSymSet(Twr& w, int32_t i, bool x, double v) {
    const int32_t k = wrSymStored(w, i);
    if (!w.points->isIndex(k)) return;
    TcoP p{w.points->getX(k), w.points->getY(k)};
    (x ? p.x : p.y) = v;
    w.points->setPoint(k, p);
    w.shapePts.reset();
}

}  // namespace

// ---- the segment cursor ---------------------------------------------------------------------------

TcoP TwrSeg::p1() const { return owner->pointAt(index); }
TcoP TwrSeg::p2() const { return owner->pointAt(index + 1); }
void TwrSeg::setX1(double x) { wrSymSet(*owner, index, true, x); }
void TwrSeg::setY1(double y) { wrSymSet(*owner, index, false, y); }
void TwrSeg::setX2(double x) { wrSymSet(*owner, index + 1, true, x); }
void TwrSeg::setY2(double y) { wrSymSet(*owner, index + 1, false, y); }

double TwrSeg::length() const { return std::hypot(x2() - x1(), y2() - y1()); }

bool TwrSeg::isShort() const { return length() <= TvxSysBase::stdLen3; }

bool TwrSeg::isLast() const { return index == owner->lastSegIndex(); }

int32_t TwrSeg::physIndex() const { return owner->reversed ? owner->lastSegIndex() - index : index; }

bool TwrSeg::isHorizontal() const {
    if (!wrSymSame7(y1(), y2())) return false;
    if (!wrSymSame7(x1(), x2())) return true;
    // Zero length: a second cursor looks for the nearest segment with an axis.
    TwrSeg other(owner);
    auto axisOf = [&](int32_t i) -> int {
        other.index = i;
        if (other.isDegenerate() || other.isOblique()) return -1;
        return wrSymSame7(other.y1(), other.y2()) ? 0 : 1;
    };
    for (int32_t i = index - 1; i >= 0; --i)
        if (const int a = axisOf(i); a >= 0) return ((index - i) % 2 == 0) == (a == 0);
    for (int32_t i = index + 1; i <= owner->lastSegIndex(); ++i)
        if (const int a = axisOf(i); a >= 0) return ((i - index) % 2 == 0) == (a == 0);
    if (isFirst() || isLast()) {
        const TwConn* c = isFirst() ? owner->connOf(owner->fixedEnd()) : owner->connOf(owner->movingEnd());
        if (c) return c->sideAxis() == 0;
    }
    return true;
}

bool TwrSeg::isVertical() const {
    if (!wrSymSame7(x1(), x2())) return false;
    return !wrSymSame7(y1(), y2()) || !isHorizontal();
}

bool TwrSeg::isOblique() const { return !wrSymSame7(y1(), y2()) && !wrSymSame7(x1(), x2()); }

uint8_t TwrSeg::axisKind() const {
    if (isHorizontal()) return 0;
    return isVertical() ? 1 : 2;
}

uint8_t TwrSeg::direction() const {
    if (isHorizontal()) return x2() < x1() ? 0 : 1;
    return y2() < y1() ? 2 : 3;
}

T2obj* TwrSeg::endObject() const {
    if (isFirst()) return owner->fixedObj();
    if (isLast()) return owner->movingObj();
    return nullptr;
}

double TwrSeg::minLength() const {
    const TwConn* c = nullptr;
    if (isFirst())
        c = owner->connOf(owner->fixedEnd());
    else if (isLast())
        c = owner->connOf(owner->movingEnd());
    return c ? TvxSysBase::stdLen2 : 0;
}

bool TwrSeg::canMoveX(double d) const {
    const double x = x1() + d;
    if (x2() >= x1()) return x < x2() && x2() - x > minLength();
    return x > x2() && x - x2() > minLength();
}

bool TwrSeg::canMoveY(double d) const {
    const double y = y1() + d;
    if (y2() >= y1()) return y < y2() && y2() - y > minLength();
    return y > y2() && y - y2() > minLength();
}

// ---- handles --------------------------------------------------------------------------------------

int32_t TwrSym::segIndex() const {
    if (owner->reversed == 0) return index;
    if (owner->reversed == 1) return owner->lastSegIndex() - index;
    return 0;
}

TwrSeg& TwrSym::segment() const {
    if (!owner->segCursor) owner->segCursor = std::make_unique<TwrSeg>(owner);
    owner->segCursor->index = segIndex();
    return *owner->segCursor;
}

bool TwrSym::isFirstCorner() const { return kind == kindCorner && index == 0; }

bool TwrSym::isLastCorner() const { return kind == kindCorner && index == owner->lastSegIndex(); }

bool TwrSym::isShort() const { return segment().length() < 3 * size; }

void TwrSym::place() {
    size = TvxSysBase::stdLen4 / owner->meanScale();
    adjustToZoom();
    TcoP c;
    const TcoP a{owner->points->getX(index), owner->points->getY(index)};
    const TcoP b = owner->points->isIndex(index + 1) ? TcoP{owner->points->getX(index + 1), owner->points->getY(index + 1)} : a;
    switch (kind) {
    case kindMove:
    case kindSplit: {
        const uint8_t axis = segment().axisKind();
        const TcoP p1 = segment().p1();
        c = axis == 0 ? TcoP{(a.x + b.x) / 2, p1.y} : axis == 1 ? TcoP{p1.x, (a.y + b.y) / 2} : TcoP{(a.x + b.x) / 2, (a.y + b.y) / 2};
        break;
    }
    case kindCorner: c = index == 0 ? b : a; break;
    case kindStart: c = owner->startPt(); break;
    default: c = owner->endPt(); break;
    }
    x = c.x - size;
    y = c.y + size;
}

bool TwrSym::isVisible() const {
    const int32_t segs = owner->lastSegIndex() + 1;
    auto segOblique = [&](int32_t i) {
        return isOblique(TcoP{owner->points->getX(i), owner->points->getY(i)}, TcoP{owner->points->getX(i + 1), owner->points->getY(i + 1)});
    };
    const bool endOblique = segOblique(0) || segOblique(segs - 1);
    const uint8_t f = owner->editFlags;
    if (kind == kindSplit) {
        if (isShort()) return false;
        if (!(f & 1) && segment().endObject() && (segs > 2 || endOblique)) return false;
        return true;
    }
    if (kind == kindCorner) {
        if (segs > 2) return segOblique(index) || (f & 1) || (isFirstCorner() && (f & 2)) || (isLastCorner() && (f & 4));
        return endOblique || (f & 7) != 0;
    }
    return true;
}

bool TwrSym::hitTest(TSL& signal) const {
    if (!isVisible()) return false;
    const TcoP p = signal.local;
    if (p.x < x || p.x > x + 2 * size || p.y > y || p.y < y - 2 * size) return false;
    signal.hitCode = kind <= kindSplit ? hitSegment : kind == kindCorner ? hitCorner : hitEnd;
    return true;
}

void TwrSym::draw() const {
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!c || !isVisible()) return;
    const double w = size / 4;
    const TcoRect r = bodyRect();
    switch (kind) {
    case kindMove: {
        c->setFillColor(0xFF0000FF);
        c->fillRect(r);
        c->setPenColorWidth(0xFFFFFFFF, w);
        c->strokeRect(r);
        if (isShort()) {
            const TwrSeg& s = segment();
            c->setPenColorWidth(0xFF0000CD, w);
            if (s.axisKind() == 0) {
                for (double dy : {0.2 * size, -0.2 * size}) c->line(r.left, s.y1() + dy, r.right, s.y1() + dy);
            } else {
                for (double dx : {-0.2 * size, 0.2 * size}) c->line(s.x1() + dx, r.top, s.x1() + dx, r.bottom);
            }
        }
        break;
    }
    case kindSplit:
        c->setFillColor(0xFFFFFFFF);
        c->fillRect(r);
        c->drawExpandKnob(true, centreX(), centreY(), size * 0.6, 0);
        c->setPenColorWidth(0xFF000000, size / 5);
        c->strokeRect(r);
        break;
    case kindCorner: {
        c->setFillColor(0xFFC0C0C0);
        c->fillRect(r);
        c->setPenColorWidth(0xFFFFFFFF, w);
        c->strokeRect(r);
        if (isFirstCorner() || isLastCorner()) {
            const uint8_t from = isFirstCorner() ? 0 : 1;
            const TcoP p0 = owner->pointFromEnd(from, 0), p1 = owner->pointFromEnd(from, 1), p2 = owner->pointFromEnd(from, 2);
            const bool distinct = !sameCoPoint(p0, p1) && !sameCoPoint(p1, p2) && !sameCoPoint(p0, p2);
            if (distinct && !isOblique(p0, p1) && !isOblique(p1, p2)) {
                // The inner side of the corner.
                const double l = 0.9 * (size - w / 2);
                auto toward = [&](const TcoP& q) {
                    const double d = std::hypot(q.x - p1.x, q.y - p1.y);
                    return TcoP{p1.x + (q.x - p1.x) * l / d, p1.y + (q.y - p1.y) * l / d};
                };
                const TcoP a = toward(p0), b = toward(p2);
                c->setFillColor(0xFF808080);
                c->fillRect(wrSymBox(std::min({p1.x, a.x, b.x}), std::max({p1.y, a.y, b.y}), std::max({p1.x, a.x, b.x}),
                                std::min({p1.y, a.y, b.y})));
            }
        }
        break;
    }
    default: {
        c->setFillColor(0xFFFF0000);
        c->fillEllipse(r);
        c->setPenColorWidth(0xFFFFFFFF, (r.right - r.left) / 6);
        c->strokeEllipse(r);
        break;
    }
    }
}

void TwrSym::erase() const {
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!c) return;
    const TcoRect r = bodyRect();
    c->restoreFromBuffer(wrSymBox(r.left - TvxSysBase::stdLen2, r.top + TvxSysBase::stdLen2, r.right + TvxSysBase::stdLen2,
                             r.bottom - TvxSysBase::stdLen2));
}

}  // namespace trevix
