// Following the objects at the ends: after they moved, a straight connector puts its ends on the
// new points or moves whole, a step connector shifts its end segments and, where an end would run
// back into its object, opens a corner pair. Also the small queries of the segment drag.
//
// Indices count from the fixed end N (relative index 0); F is the other end.
#include "trevix/connectors/vxWr.h"

#include "trevix/connectors/vxWrSym.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxWConns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace trevix {

namespace {

bool wrFollowMoved(const TcoP& d) { return !nearlyZero(d.x) || !nearlyZero(d.y); }

// Holds the update lock for a scope, also when the scope is left by an exception.
struct TwrUpdateLockScope {
    TwrUpdateLockScope() { lockUpdates(); }
    ~TwrUpdateLockScope() { unlockUpdates(); }
};

// One axis of an end's drag: a is the axis the end moves along (x or y), b the other one.
struct TwrDragAxis {
    bool x;
    double a(const TcoP& p) const { return x ? p.x : p.y; }
    double b(const TcoP& p) const { return x ? p.y : p.x; }
    double a1(const TwrSeg& s) const { return x ? s.x1() : s.y1(); }
    double a2(const TwrSeg& s) const { return x ? s.x2() : s.y2(); }
    double b1(const TwrSeg& s) const { return x ? s.y1() : s.x1(); }
    double b2(const TwrSeg& s) const { return x ? s.y2() : s.x2(); }
    TcoP point(double a, double b) const { return x ? TcoP{a, b} : TcoP{b, a}; }
    bool canMove(const TwrSeg& s, double d) const { return x ? s.canMoveX(d) : s.canMoveY(d); }
    void move(TwrSeg& s, double d) const { x ? s.moveX(d) : s.moveY(d); }
    void set(TwrSeg& s, double v) const { x ? s.setX(v) : s.setY(v); }
    // The segment lies along a, so that moving along a slides it, or across a.
    bool runsAlong(const TwrSeg& s) const { return x ? s.isHorizontal() : s.isVertical(); }
    bool runsAcross(const TwrSeg& s) const { return x ? s.isVertical() : s.isHorizontal(); }
};

}  // namespace

void Twr::setReversedBy(const TwConn* record) {
    if (!record) return;
    if (record == startConn)
        reversed = 0;
    else if (record == endConn)
        reversed = 1;
}

void Twr::resetReversed() {
    if (lastSegIndex() + 1 > 0) return;
    reversed = endObj() ? 1 : 0;
}

TcoP Twr::endShiftOf(const TwConn* record) const {
    if (record && record == startConn) return endShift[0];
    if (record && record == endConn) return endShift[1];
    return {};
}

uint8_t Twr::endMoves(TwConn*& moved) {
    moved = nullptr;
    refreshConns();
    bool didMove[2] = {false, false};
    // The record at relative index 0 first, then the other one.
    const uint8_t first = fixedEnd();
    for (uint8_t end : {first, otherEnd(first)}) {
        TwConn* c = connOf(end);
        if (!c) continue;
        setReversedBy(c);
        const TcoP at = c->docPoint();
        const TcoP p0 = pointAt(0);
        endShift[end] = TcoP{at.x - p0.x, at.y - p0.y};
        didMove[end] = wrFollowMoved(endShift[end]);
        if (didMove[end]) moved = c;
    }
    const int32_t attached = (startConn ? 1 : 0) + (endConn ? 1 : 0);
    if (attached == 0) return 0;
    if (attached == 1) {
        if (!moved) return 0;
        const uint8_t end = moved == startConn ? 0 : 1;
        return moved->isAuto || endHitsOtherConn(end) ? 2 : 1;
    }
    if (!didMove[0] && !didMove[1]) return 0;
    if (didMove[0] != didMove[1]) return 2;
    const bool alike = nearlyEqual(endShift[0].x, endShift[1].x) && nearlyEqual(endShift[0].y, endShift[1].y);
    return alike && !anyEndShared() ? 1 : 3;
}

void Twr::followEnds() {
    if (!points || points->count() == 0) return;
    TwConn* record = nullptr;
    const uint8_t kind = endMoves(record);
    if (routing == 0) {
        if (kind == 1) {
            const TcoP d = endShiftOf(record);
            moveBy(d.x, d.y);
        } else if (kind == 2) {
            setReversedBy(record);
            const TcoP at = record->docPoint();
            setPointFromEnd(fixedEnd(), 0, at);
        } else if (kind == 3) {
            points->setFirst(startConn->docPoint());
            points->setPoint(points->count() - 1, endConn->docPoint());
        }
    } else if (routing == 1) {
        if (kind == 1) {
            const TcoP d = endShiftOf(record);
            moveBy(d.x, d.y);
        } else if (kind == 2) {
            dragSegment(record);
        } else if (kind == 3) {
            dragSegment(startConn);
            dragSegment(endConn);
        }
    } else {
        return;
    }
    shapePts.reset();
    {
        TwrUpdateLockScope lock;
        updateLengthLabel();
    }
    dirty = true;
    recalc();
}

void Twr::insertCornerPair(int32_t at, const TcoP& p) {
    const int32_t k = reversed ? points->count() - at : at;
    points->insertXY(k, p.x, p.y);
    points->insertXY(k, p.x, p.y);
    shapePts.reset();
}

void Twr::dragSegment(TwConn* record) {
    if (!record || points->count() < 2) return;
    const TcoP d = endShiftOf(record);
    const double dx = d.x, dy = d.y;
    setReversedBy(record);
    const uint8_t n = fixedEnd(), f = movingEnd();
    const bool shared = endHitsOtherConn(n);
    TwrSeg s0(this), s1(this), s2(this);
    s0.index = 0;
    s1.index = 1;
    s2.index = 2;
    const auto k = [this] { return lastSegIndex() + 1; };
    const auto moveP0 = [this](double ddx, double ddy) {
        const TcoP p = pointAt(0);
        const int32_t i = reversed ? points->count() - 1 : 0;
        points->setXY(i, p.x + ddx, p.y + ddy);
        shapePts.reset();
    };
    const auto nPt = [&] { return pointAt(0); };
    const auto fPt = [&] { return pointAt(lastSegIndex() + 1); };
    const double nd = exitLengthOf(n), fd = exitLengthOf(f);
    const auto oneLine = [&](bool horizontal) {
        for (int32_t i = 1; i < points->count(); ++i)
            if (!nearlyEqual(horizontal ? points->getY(i) : points->getX(i), horizontal ? points->getY(0) : points->getX(0)))
                return false;
        return routing == 1;
    };
    bool inserted = false;

    // The end's move d along one axis; across is the move along the other one.
    const auto followAlong = [&](const TwrDragAxis& ax, double d, double across) {
        const auto moveP0Along = [&](double by) {
            const TcoP v = ax.point(by, 0);
            moveP0(v.x, v.y);
        };
        // Against S0: the end moves toward the way S0 runs back.
        const auto against = [&] { return (d > 0 && ax.a2(s0) < ax.a1(s0)) || (d < 0 && ax.a2(s0) >= ax.a1(s0)); };
        if (ax.runsAlong(s0)) {
            if (k() == 2) {
                if (ax.canMove(s0, d) || shared) {
                    moveP0Along(d);
                } else {
                    const bool back = ax.b2(s1) < ax.b1(s1);
                    insertCornerPair(2, ax.point(ax.a2(s0), ax.b(fPt()) + (back ? fd : -fd)));
                    moveP0Along(d);
                    ax.move(s1, d);
                }
            } else if (k() == 3 && ((ax.a2(s0) >= ax.a1(s0)) != (ax.a2(s2) >= ax.a1(s2)))) {
                const bool can = ax.canMove(s0, d);
                const bool back = against();
                moveP0Along(d);
                if (!can && back) ax.move(s1, d);
            } else if (k() == 3) {
                const bool line = oneLine(ax.x) && nearlyZero(across);
                const TcoP np = nPt(), fp = fPt();
                if (ax.canMove(s0, d)) {
                    moveP0Along(d);
                } else if (ax.canMove(s2, d)) {
                    const bool back = against();
                    moveP0Along(d);
                    if (back) ax.move(s1, d);
                } else if (line || shared) {
                    moveP0Along(d);
                } else if (ax.runsAcross(s1)) {
                    insertCornerPair(2, ax.point(ax.a2(s0), (ax.b(np) + ax.b(fp)) / 2));
                    moveP0Along(d);
                    ax.move(s1, d);
                }
                if (k() == 3 && line) {
                    const double na = ax.a(nPt()), fa = ax.a(fPt());
                    const double lo = std::min(na, fa), hi = std::max(na, fa), margin = 0.1 * (hi - lo);
                    const double a = ax.a1(s1);
                    if (!(a > lo + margin && a < hi - margin)) ax.set(s1, (na + fa) / 2);
                }
            } else {
                const bool can = ax.canMove(s0, d);
                const bool back = against();
                moveP0Along(d);
                // A corner pair opened by the other axis's move keeps S1 where it is.
                if (!can && !inserted && back) ax.move(s1, d);
            }
        } else if (ax.runsAcross(s0)) {
            if (k() == 2) {
                if (ax.canMove(s1, d) || shared) {
                    ax.move(s0, d);
                } else {
                    const bool back = ax.b2(s0) < ax.b1(s0);
                    insertCornerPair(1, ax.point(ax.a1(s0), ax.b(nPt()) + (back ? -nd : nd)));
                    ax.move(s0, d);
                    inserted = true;
                }
            } else {
                ax.move(s0, d);
            }
        }
    };

    if (s0.isOblique() || k() < 1) {
        moveP0(dx, dy);
    } else if (s1.isOblique()) {
        if (!nearlyZero(dx)) {
            if (s0.isVertical())
                s0.moveX(dx);
            else
                moveP0(dx, 0);
        }
        if (!nearlyZero(dy)) {
            if (s0.isHorizontal())
                s0.moveY(dy);
            else
                moveP0(0, dy);
        }
    } else {
        if (!nearlyZero(dx)) followAlong(TwrDragAxis{true}, dx, dy);
        if (!nearlyZero(dy)) followAlong(TwrDragAxis{false}, dy, dx);
    }
    // The connectors merged at this end come along.
    const uint8_t keepRoute = needsRoute;
    needsRoute = 0;
    try {
        reshapeMergeBranches(s0.physIndex(), false);
    } catch (...) {
        needsRoute = keepRoute;
        throw;
    }
    needsRoute = keepRoute;
}

// ---- the segment drag's queries --------------------------------------------------------------------

TwrSeg* Twr::segAt(int32_t i) {
    if (i < 0 || i > lastSegIndex()) return nullptr;
    if (!segCursor) segCursor = std::make_unique<TwrSeg>(this);
    segCursor->index = i;
    return segCursor.get();
}

TwrSeg* Twr::dragSegPrev2() { return segAt(dragSeg - 2); }
TwrSeg* Twr::dragSegPrev() { return segAt(dragSeg - 1); }
TwrSeg* Twr::dragSegCur() { return segAt(dragSeg); }
TwrSeg* Twr::dragSegNext() { return segAt(dragSeg + 1); }
TwrSeg* Twr::dragSegNext2() { return segAt(dragSeg + 2); }

namespace {

// The extent of segment i across x (or y); -1 when there is none.
double wrFollowExtent(Twr& w, int32_t i, bool x) {
    TwrSeg* s = w.segAt(i);
    if (!s) return -1;
    return x ? std::fabs(s->x2() - s->x1()) : std::fabs(s->y2() - s->y1());
}

bool wrFollowShort(Twr& w, int32_t near, int32_t far, bool x) {
    const double a = wrFollowExtent(w, near, x);
    if (a < 0 || a > TvxSysBase::stdLen3) return false;
    const double b = wrFollowExtent(w, far, x);
    return b < 0 || b >= a;
}

}  // namespace

bool Twr::prevShortX() { return wrFollowShort(*this, dragSeg - 1, dragSeg + 1, true); }
bool Twr::prevShortY() { return wrFollowShort(*this, dragSeg - 1, dragSeg + 1, false); }
bool Twr::nextShortX() { return wrFollowShort(*this, dragSeg + 1, dragSeg - 1, true); }
bool Twr::nextShortY() { return wrFollowShort(*this, dragSeg + 1, dragSeg - 1, false); }

uint8_t Twr::pickOf3(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    if (a == b) return 0;
    return c == d ? 1 : 2;
}

bool Twr::snapToSharedSeg(const TcoP& point, double& value, double tolerance) {
    TwrSeg* cur = dragSegCur();
    if (!cur) return false;
    const bool horizontal = cur->isHorizontal();
    const int32_t physSeg = cur->physIndex();
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        if (!endHitsOtherConn(end)) continue;
        const std::unique_ptr<Tobjs> list = sharedConnsAt(end, false);
        // The dragged segment counted from this end.
        const int32_t b = end == 0 ? physSeg : lastSegIndex() - physSeg;
        double best = std::numeric_limits<double>::quiet_NaN();
        double bestDist = tolerance / 2;
        for (int32_t i = 0; i < list->count(); ++i) {
            auto* c = static_cast<TwConn*>(list->getItem(i));
            auto* other = dynamic_cast<Twr*>(c->connector());
            if (!other || other == this || other->lastSegIndex() + 1 < b) continue;
            const TcoP q = other->pointFromEnd(c->wrEnd, b);
            const double cand = horizontal ? q.y : q.x;
            const double dist = std::fabs(cand - (horizontal ? point.y : point.x));
            if (bestDist > dist) {
                bestDist = dist;
                best = cand;
            }
        }
        if (!std::isnan(best)) {
            value = best;
            return true;
        }
    }
    return false;
}

}  // namespace trevix

namespace trevix {

void Twr::dragSegmentTo(const TcoP& p, bool shift, bool alt, double pixel) {
    TwrSeg cur(this), prev(this), next(this);
    cur.index = dragSeg;
    prev.index = dragSeg - 1;
    next.index = dragSeg + 1;
    if (dragSeg < 0 || dragSeg > lastSegIndex() || cur.isOblique()) return;
    const bool hasPrev = dragSeg > 0, hasNext = dragSeg < lastSegIndex();
    // Snap step and distance: a pixel with Alt, the connectors' grid, else a pixel and six.
    double step = pixel, dist = 6 * pixel;
    if (alt) {
        dist = pixel;
    } else if (vx && vx->snapKnotPx != 0) {
        step = dist = Tvx::scaleByLevel(TvxSysBase::stdLen, std::min<uint8_t>(vx->snapKnotPx, 4)).x;
    }
    const auto neighbourTooShort = [&] { return (hasPrev && prev.tooShort()) || (hasNext && next.tooShort()); };
    const bool align = !shift && !neighbourTooShort();
    const bool horizontal = cur.isHorizontal();
    const double old = horizontal ? cur.y1() : cur.x1();
    double value = 0;
    if (!snapToSharedSeg(p, value, dist)) {
        const double at = horizontal ? p.y : p.x;
        value = step > 0 ? std::round(at / step) * step : at;
    }
    const auto set = [&](double v) {
        if (horizontal)
            cur.setY(v);
        else
            cur.setX(v);
    };
    set(value);
    if (align) {
        if (neighbourTooShort()) {
            set(old);
        } else if (horizontal ? prevShortY() : prevShortX()) {
            set(horizontal ? prev.y1() : prev.x1());
        } else if (horizontal ? nextShortY() : nextShortX()) {
            set(horizontal ? next.y2() : next.x2());
        }
    }
    shapePts.reset();
}

void Twr::dragCorner(double px, double py) {
    constexpr double tol = 0.7 * TvxSysBase::stdLen3;
    const int32_t last = lastSegIndex();
    if (last < 1) return;
    const auto stored = [this](int32_t i) { return reversed ? points->count() - 1 - i : i; };
    const TcoP first = pointAt(0), end = pointAt(last + 1);
    if (last == 1) {
        TcoP c{px, py};
        if (std::fabs(first.x - px) < tol)
            c.x = first.x;
        else if (std::fabs(end.x - px) < tol)
            c.x = end.x;
        if (std::fabs(first.y - py) < tol)
            c.y = first.y;
        else if (std::fabs(end.y - py) < tol)
            c.y = end.y;
        points->setPoint(stored(1), c);
        shapePts.reset();
        return;
    }
    // The corner after the first segment or before the last one, against its neighbour.
    const bool atStart = dragSeg == 0;
    const int32_t corner = atStart ? 1 : last;
    TwrSeg nb(this);
    nb.index = atStart ? 1 : last - 1;
    const TcoP anchor = atStart ? first : end;
    TcoP c = pointAt(corner);
    // The far point of the neighbour segment: its end after the first corner, its start before the last.
    const auto farOf = [&] { return atStart ? nb.p2() : nb.p1(); };
    if (nb.isHorizontal()) {
        c.x = std::fabs(anchor.x - px) < tol ? anchor.x : px;
        points->setPoint(stored(corner), c);
        if (std::fabs(farOf().x - c.x) <= TvxSysBase::stdLen3) c.x = farOf().x;
    } else if (nb.isVertical()) {
        c.y = std::fabs(anchor.y - py) < tol ? anchor.y : py;
        points->setPoint(stored(corner), c);
        if (std::fabs(farOf().y - c.y) <= TvxSysBase::stdLen3) c.y = farOf().y;
    }
    points->setPoint(stored(corner), c);
    shapePts.reset();
}

}  // namespace trevix
