#include "trevix/geometry/vxCurvePath.h"

#include <initializer_list>
#include <numbers>

#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

namespace {

void movePoint(TcoP& p, double dx, double dy) {
    p.x += dx;
    p.y += dy;
}

}  // namespace

// ---- segments -----------------------------------------------------------------------------

void TcpSeg::moveBy(double, double) {}

void TcpToPoint::addToPs(TPs& ps) const { ps.addPoint(p); }

void TcpToPoint::moveBy(double dx, double dy) { movePoint(p, dx, dy); }

void TcpRectCorner::addToPs(TPs& ps) const {
    currentCanvasOrUnit().appendCornerArc(ps, corner, reverse, rx, ry, point);
}

void TcpRectCorner::moveBy(double dx, double dy) { movePoint(point, dx, dy); }

void TcpToCubicBezier::addToPs(TPs& ps) const {
    if (ps.count() == 0) return;
    ps.addCubicBezier(ps.lastPoint(), c1, c2, endPoint, 0, currentMaxPixelsPerUnit(), false, true);
}

void TcpToCubicBezier::moveBy(double dx, double dy) {
    movePoint(c1, dx, dy);
    movePoint(c2, dx, dy);
    movePoint(endPoint, dx, dy);
}

void TcpRect::addToPs(TPs& ps) const {
    if (reverse) {
        ps.add(rect.left, rect.bottom);
        ps.add(rect.right, rect.bottom);
        ps.add(rect.right, rect.top);
        ps.add(rect.left, rect.top);
    } else {
        ps.add(rect.left, rect.top);
        ps.add(rect.right, rect.top);
        ps.add(rect.right, rect.bottom);
        ps.add(rect.left, rect.bottom);
    }
}

void TcpRect::moveBy(double dx, double dy) { coRectOffset(rect, dx, dy); }

void TcpRoundedRect::addToPs(TPs& ps) const {
    static constexpr int32_t forward[4] = {4, 5, 7, 6};
    static constexpr int32_t backward[4] = {6, 7, 5, 4};
    const TvxCanvasBase& canvas = currentCanvasOrUnit();
    for (int32_t code : reverse ? backward : forward) {
        TcoP corner;
        coRectCorner(rect, code, corner);
        canvas.appendCornerArcRadii(ps, code, reverse, radii, corner);
    }
}

void TcpRoundedRect::moveBy(double dx, double dy) { coRectOffset(rect, dx, dy); }

void TcpToArc::addToPs(TPs& ps) const {
    // No ellipse fits a zero radius: the path goes straight on to the end point, and an arc that
    // ends where it starts adds nothing.
    if (arc.x1 == arc.x2 && arc.y1 == arc.y2) return;
    if (arc.rx == 0 || arc.ry == 0) {
        ps.addPoint(TcoP{arc.x2, arc.y2});
        return;
    }
    ps.addArc(arcEndpointsToParams(arc), 0, currentMaxPixelsPerUnit(), false, true);
}

void TcpToArc::moveBy(double dx, double dy) {
    arc.x1 += dx;
    arc.y1 += dy;
    arc.x2 += dx;
    arc.y2 += dy;
}

void TcpEllipse::addToPs(TPs& ps) const {
    ps.addEllipticArc(arcParamsOfRect(rect, 0, 2 * std::numbers::pi), reverse ? 1 : 0, 0, currentMaxPixelsPerUnit(),
                      true, false);
}

void TcpEllipse::moveBy(double dx, double dy) { coRectOffset(rect, dx, dy); }

// ---- making and copying -------------------------------------------------------------------

TcurvePath::~TcurvePath() { freeAll(); }

std::unique_ptr<TcurvePath> TcurvePath::createOpen() {
    auto path = std::make_unique<TcurvePath>();
    path->setClosed(false);
    return path;
}

std::unique_ptr<TcurvePath> TcurvePath::createClosed() {
    auto path = std::make_unique<TcurvePath>();
    path->setClosed(true);
    return path;
}

std::unique_ptr<TcurvePath> TcurvePath::createRect(const TcoRect& r) {
    auto path = std::make_unique<TcurvePath>();
    path->setRect(r);
    return path;
}

void TcurvePath::copyTo(TcurvePath& other) const {
    if (&other == this) return;
    other.freeSegments();
    for (int32_t i = 0; i < count(); ++i) other.add(seg(i)->clone().release());
    other.state = state;
    other.cornerRadius = cornerRadius;
    other.polylineRadius = polylineRadius;
    other.cachedBounds = cachedBounds;
}

std::unique_ptr<TcurvePath> TcurvePath::clone() const {
    auto path = std::make_unique<TcurvePath>();
    copyTo(*path);
    return path;
}

std::unique_ptr<TcurvePath> TcurvePath::cloneMovedBy(double dx, double dy) const {
    auto path = clone();
    path->moveBy(dx, dy);
    return path;
}

void TcurvePath::freeSegments() { freeAll(); }

// ---- building -----------------------------------------------------------------------------

void TcurvePath::addSeg(std::unique_ptr<TcpSeg> s) {
    add(s.release());
    cachedBounds.valid = false;
}

void TcurvePath::moveTo(const TcoP& p) {
    auto s = std::make_unique<TcpToPoint>(p);
    s->startsFigure = true;
    addSeg(std::move(s));
}

void TcurvePath::lineTo(const TcoP& p) { addSeg(std::make_unique<TcpToPoint>(p)); }

void TcurvePath::hLine(double y, double x1, double x2) {
    moveToXY(x1, y);
    lineToXY(x2, y);
}

void TcurvePath::vLine(double x, double y1, double y2) {
    moveToXY(x, y1);
    lineToXY(x, y2);
}

void TcurvePath::cubicBezierTo(const TcoP& c1, const TcoP& c2, const TcoP& p) {
    addSeg(std::make_unique<TcpToCubicBezier>(c1, c2, p));
}

void TcurvePath::addBeziers(const TcoPointArray& pts, bool withStart) {
    size_t i = 0;
    if (withStart && !pts.empty()) {
        moveTo(pts[0]);
        i = 1;
    }
    for (; i + 2 < pts.size(); i += 3) cubicBezierTo(pts[i], pts[i + 1], pts[i + 2]);
}

void TcurvePath::addArc(const TarcEndpoints& arc) { addSeg(std::make_unique<TcpToArc>(arc)); }

void TcurvePath::addEllipse(const TcoRect& r, bool reverse) { addSeg(std::make_unique<TcpEllipse>(r, reverse)); }

void TcurvePath::addRect(const TcoRect& r, bool reverse) {
    if (atLeastEps(cornerRadius))
        addSeg(std::make_unique<TcpRoundedRect>(TroundedRect{r, makeCornerRadii(cornerRadius)}, reverse));
    else
        addSeg(std::make_unique<TcpRect>(r, reverse));
}

void TcurvePath::addRoundedRect(const TroundedRect& rr, bool reverse) {
    TroundedRect raised = rr;
    if (atLeastEps(cornerRadius)) raiseRadiiTo(raised.radii, cornerRadius);
    addSeg(std::make_unique<TcpRoundedRect>(raised, reverse));
}

void TcurvePath::addCorner(uint8_t code, const TcoP& point, double rx, double ry, bool reverse) {
    if (atLeastEps(cornerRadius)) {
        rx = std::max(rx, cornerRadius);
        ry = std::max(ry, cornerRadius);
    }
    if (!nearlyZero(rx) && !nearlyZero(ry))
        addSeg(std::make_unique<TcpRectCorner>(code, point, rx, ry, reverse));
    else
        lineTo(point);
}

void TcurvePath::addBottomLeftCorner(const TcoRect& r, bool reverse, double rx, double ry) {
    addCorner(6, TcoP{r.left, r.bottom}, rx, ry, reverse);
}

void TcurvePath::addBottomRightCorner(const TcoRect& r, bool reverse, double rx, double ry) {
    addCorner(7, TcoP{r.right, r.bottom}, rx, ry, reverse);
}

void TcurvePath::addBottomCorners(const TcoRect& r, int32_t dir, double rx, double ry) {
    if (dir == 1) {
        addBottomLeftCorner(r, true, rx, ry);
        addBottomRightCorner(r, true, rx, ry);
    } else {
        addBottomRightCorner(r, false, rx, ry);
        addBottomLeftCorner(r, false, rx, ry);
    }
}

void TcurvePath::closeFigure() {
    if (count() == 0) return;
    TcpSeg* last = seg(count() - 1);
    if (auto* p = dynamic_cast<TcpToPoint*>(last))
        p->closes = true;
    else if (auto* b = dynamic_cast<TcpToCubicBezier*>(last))
        b->closes = true;
    else if (auto* a = dynamic_cast<TcpToArc*>(last))
        a->closes = true;
}

void TcurvePath::setRect(const TcoRect& r) {
    if (count() == 1) {
        bool reused = false;
        if (atLeastEps(cornerRadius)) {
            if (auto* rr = dynamic_cast<TcpRoundedRect*>(seg(0))) {
                rr->rect = r;
                raiseRadiiTo(rr->radii, cornerRadius);
                reused = true;
            }
        } else if (auto* rect = dynamic_cast<TcpRect*>(seg(0))) {
            rect->rect = r;
            reused = true;
        }
        if (reused) {
            cachedBounds.valid = false;
            state = 2;
            return;
        }
    }
    freeSegments();
    addRect(r, true);
    state = 2;
}

void TcurvePath::setClippedRectOutline(const TcoRect& r, const TcoRect& clip) {
    freeSegments();
    addClippedRectOutline(r, clip);
    state = isSingleRect() ? 2 : 1;
}

void TcurvePath::addClippedRectOutline(const TcoRect& r, const TcoRect& c) {
    // An open run of lines through the corners given.
    auto run = [this](std::initializer_list<TcoP> corners) {
        const TcoP* p = corners.begin();
        moveTo(*p);
        for (++p; p != corners.end(); ++p) lineTo(*p);
    };
    switch (coRectEdgeOverlapCode(r, c)) {
        case 1: addRect(r, true); break;
        case 2: vLine(r.left, c.top, c.bottom); break;
        case 3: vLine(r.right, c.top, c.bottom); break;
        case 4: hLine(r.top, c.left, c.right); break;
        case 5: hLine(r.bottom, c.left, c.right); break;
        case 6:
            vLine(r.left, c.top, c.bottom);
            vLine(r.right, c.top, c.bottom);
            break;
        case 7:
            hLine(r.bottom, c.left, c.right);
            hLine(r.top, c.left, c.right);
            break;
        case 8: run({{c.right, r.top}, {r.left, r.top}, {r.left, c.bottom}}); break;
        case 9: run({{r.right, c.bottom}, {r.right, r.top}, {c.left, r.top}}); break;
        case 10: run({{r.left, c.top}, {r.left, r.bottom}, {c.right, r.bottom}}); break;
        case 11: run({{c.left, r.bottom}, {r.right, r.bottom}, {r.right, c.top}}); break;
        case 12: run({{r.left, c.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, c.top}}); break;
        case 13: run({{c.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {c.left, r.top}}); break;
        case 14: run({{r.right, c.bottom}, {r.right, r.top}, {r.left, r.top}, {r.left, c.bottom}}); break;
        case 15: run({{c.right, r.top}, {r.left, r.top}, {r.left, r.bottom}, {c.right, r.bottom}}); break;
        default: break;
    }
}

// ---- recognising --------------------------------------------------------------------------

namespace {

// The path's one segment when it is of kind Seg; nullptr for any other path.
template <class Seg>
const Seg* singleSegment(const TcurvePath& path) {
    return path.count() == 1 ? dynamic_cast<const Seg*>(path.seg(0)) : nullptr;
}

// The rect of a path that is one segment of kind Seg; an invalid rect for any other path.
template <class Seg>
bool singleSegmentRect(const TcurvePath& path, TcoRect& r) {
    const Seg* s = singleSegment<Seg>(path);
    if (!s) {
        r.valid = false;
        return false;
    }
    r = s->rect;
    return true;
}

}  // namespace

bool TcurvePath::isSingleRect() const { return singleSegment<TcpRect>(*this) != nullptr; }

bool TcurvePath::getRect(TcoRect& r) const { return singleSegmentRect<TcpRect>(*this, r); }

bool TcurvePath::isSingleEllipse() const { return singleSegment<TcpEllipse>(*this) != nullptr; }

bool TcurvePath::getEllipseRect(TcoRect& r) const { return singleSegmentRect<TcpEllipse>(*this, r); }

bool TcurvePath::getRoundedRect(TroundedRect& rr) const {
    if (count() == 1) {
        if (auto* rect = dynamic_cast<TcpRect*>(seg(0))) {
            rr.rect = rect->rect;
            rr.radii = makeCornerRadii(0);
            return true;
        }
        if (auto* rounded = dynamic_cast<TcpRoundedRect*>(seg(0))) {
            rr.rect = rounded->rect;
            rr.radii = rounded->radii;
            return true;
        }
        return false;
    }
    if (count() != 4) return false;
    TcoQuad q;
    for (int32_t i = 0; i < 4; ++i) {
        if (auto* p = dynamic_cast<TcpToPoint*>(seg(i)))
            q[i] = p->p;
        else if (auto* c = dynamic_cast<TcpRectCorner*>(seg(i)))
            q[i] = c->point;
        else
            return false;
    }
    TcoRect r;
    if (!quadToCoRect(q, r)) return false;
    rr.rect = r;
    rr.radii = makeCornerRadii(0);
    for (int32_t i = 0; i < 4; ++i)
        if (auto* c = dynamic_cast<TcpRectCorner*>(seg(i))) setCornerRadius(rr.radii, c->corner, c->rx, c->ry);
    return true;
}

// ---- flattening and measuring -------------------------------------------------------------

std::unique_ptr<TPs> TcurvePath::toPs() const {
    auto ps = std::make_unique<TPs>();
    for (int32_t i = 0; i < count(); ++i) {
        const TcpSeg* s = seg(i);
        if (ps->count() > 0 && i > 0) {
            auto* p = dynamic_cast<const TcpToPoint*>(s);
            if (p && p->startsFigure) ps->closeFigure(1, seg(i - 1)->closesFigure());
        }
        s->addToPs(*ps);
    }
    // A path of one figure records none.
    if (!ps->sections.empty()) ps->closeFigure(1, seg(count() - 1)->closesFigure());
    ps->closedState = state;
    if (definitelyLess(cornerRadius, polylineRadius)) ps->roundCorners(polylineRadius, currentPixelsPerUnit());
    return ps;
}

void TcurvePath::strokeBounds(TcoRect& r, double w) const { toPs()->strokeBounds(state == 2, r, w); }

TcoRect TcurvePath::getBounds() {
    if (!cachedBounds.valid) strokeBounds(cachedBounds, 0);
    return cachedBounds;
}

void TcurvePath::moveBy(double dx, double dy) {
    for (int32_t i = 0; i < count(); ++i) seg(i)->moveBy(dx, dy);
}

}  // namespace trevix
