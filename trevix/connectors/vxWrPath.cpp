// The drawn path of a connector: the stored route with its ends pulled back by lead and arrow
// head, the line style applied (curve, rounded or chamfered corners), the tapered outline, and
// the cleaning of redundant points after edits.
#include "trevix/connectors/vxWr.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomBezier.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxOsTree.h"

#include <cmath>

namespace trevix {

namespace {

bool samePt7(const TcoP& a, const TcoP& b) { return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7; }

TcoP toward(const TcoP& from, const TcoP& to, double d) {
    const double len = std::hypot(to.x - from.x, to.y - from.y);
    if (len == 0) return from;
    return {from.x + (to.x - from.x) * d / len, from.y + (to.y - from.y) * d / len};
}

}  // namespace

// ---- leads --------------------------------------------------------------------------------------

double Twr::autoLead(uint8_t end) const {
    if (pen->width < TvxSysBase::unitsPerMm) return 0;
    T2obj* o = objOf(end);
    if (o) {
        const int32_t id = o->u_classid();
        if (id == classId::knot || id == classId::lineKnot) return 0;
        if (id == classId::item) {
            if (TwConn* c = connOf(end); c && (c->code == 2 || c->code == 3)) return 0;
        }
        // A tapered line reaches into a tree by the width of its list marker.
        if (auto* tree = dynamic_cast<TosTree*>(o); tree && hasTaper() && connOf(end)) {
            const TpenEffectBasic* taper = penEffects->find(TpenEffectTaper::id);
            const double marker = tree->markerWidth();
            return taper->isTaperAt(end) && marker > 0 ? -marker : 0;
        }
    }
    return pen->width / 2;
}

double Twr::leadLengthAt(uint8_t end) const {
    if (endLid(end) < 0) return 0;
    const uint8_t mode = end == 0 ? startLeadMode : endLeadMode;
    if (mode == 0) return autoLead(end);
    return end == 0 ? startLead : endLead;
}

// ---- drawn ends ---------------------------------------------------------------------------------

void Twr::drawnEnds(TcoP& s, TcoP& e) {
    const int32_t n = points->count();
    s = n > 0 ? points->firstPoint() : TcoP{};
    e = n > 0 ? points->lastPoint() : TcoP{};
    if (n < 2) return;
    const double ls = leadLengthAt(0);
    const double le = leadLengthAt(1);
    if (!TLineArrow::hasHead(startArrow.get()) && !TLineArrow::hasHead(endArrow.get()) && ls == 0 && le == 0) return;
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        const TcoP tip = end == 0 ? points->firstPoint() : points->lastPoint();
        TcoP dir = end == 0 ? TcoP{points->getX(1), points->getY(1)} : TcoP{points->getX(n - 2), points->getY(n - 2)};
        if (routing == 1) {
            // The nearest point toward the inside of the route that differs from the tip.
            for (int32_t k = 1; k < n; ++k) {
                const int32_t i = end == 0 ? k : n - 1 - k;
                const TcoP p{points->getX(i), points->getY(i)};
                if (!samePt7(p, tip)) {
                    dir = p;
                    break;
                }
            }
        } else if (lineStyle == 2) {
            TcoP p0, c1, c2, p3;
            curveControlPointsOf(p0, c1, c2, p3);
            const TcoP c = end == 0 ? c1 : c2;
            if (!samePt7(c, tip)) dir = c;
        }
        const double lead = end == 0 ? ls : le;
        TLineArrow* arrow = end == 0 ? startArrow.get() : endArrow.get();
        TcoP drawn;
        if (TLineArrow::hasHead(arrow)) {
            arrow->placeOnSegment(dir, tip, *pen, lead);
            drawn = arrow->base;
        } else {
            drawn = toward(tip, dir, lead);
        }
        (end == 0 ? s : e) = drawn;
    }
}

void Twr::pullEnds() {
    if (!savedHead.empty() || !savedTail.empty() || points->count() < 2) return;
    TcoP s, e;
    drawnEnds(s, e);
    const int32_t n = points->count();
    if (n == 2) {
        // A line drawn nearly upright or level is drawn exactly so.
        if (std::fabs(e.x - s.x) <= TvxSysBase::stdLen) e.x = s.x;
        if (std::fabs(e.y - s.y) <= TvxSysBase::stdLen) e.y = s.y;
    }
    // Each end's points are read before either end moves them: with three points, the middle one
    // is both the head's second and the tail's last but one.
    const TcoP first = points->firstPoint(), second = points->secondPoint();
    const TcoP last = points->lastPoint(), beforeLast{points->getX(n - 2), points->getY(n - 2)};
    const bool headPair = n > 2 && sameCoPoint(second, first);
    const bool tailPair = n > 2 && sameCoPoint(beforeLast, last);
    savedHead.push_back(first);
    if (headPair) savedHead.push_back(second);
    savedTail.push_back(last);
    if (tailPair) savedTail.push_back(beforeLast);
    points->setFirst(s);
    if (headPair) points->setSecond(s);
    points->setPoint(n - 1, e);
    if (tailPair) points->setPoint(n - 2, e);
}

void Twr::restoreEnds() {
    const int32_t n = points->count();
    for (size_t i = 0; i < savedHead.size() && static_cast<int32_t>(i) < n; ++i)
        points->setPoint(static_cast<int32_t>(i), savedHead[i]);
    for (size_t i = 0; i < savedTail.size() && n - 1 - static_cast<int32_t>(i) >= 0; ++i)
        points->setPoint(n - 1 - static_cast<int32_t>(i), savedTail[i]);
    savedHead.clear();
    savedTail.clear();
}

// ---- the display path ---------------------------------------------------------------------------


void wrRoundCorners(const TPs& route, const TwrCorners& corners, TPs& out) {
    const int32_t n = route.count();
    if (n == 0) return;
    out.add(route.getX(0), route.getY(0));
    for (int32_t i = 1; i + 1 < n; ++i) {
        const TcoP p0{route.getX(i - 1), route.getY(i - 1)};
        const TcoP p1{route.getX(i), route.getY(i)};
        const TcoP p2{route.getX(i + 1), route.getY(i + 1)};
        const double r = orthoCornerRadius(p0, p1, p2, corners.radius);
        if (r <= 0) {
            out.addNoRepeat(p1);
            continue;
        }
        const TcoP a = toward(p1, p0, r);
        const TcoP b = toward(p1, p2, r);
        if (corners.chamfer) {
            out.addNoRepeat(a);
            out.addNoRepeat(b);
        } else {
            // A quarter circle as one cubic.
            constexpr double k = 0.5522847498307936;
            const TcoP c1{a.x + (p1.x - a.x) * k, a.y + (p1.y - a.y) * k};
            const TcoP c2{b.x + (p1.x - b.x) * k, b.y + (p1.y - b.y) * k};
            out.addNoRepeat(a);
            out.addCubicBezier(a, c1, c2, b, 0, 0, false, true);
        }
    }
    out.addNoRepeat(TcoP{route.getX(n - 1), route.getY(n - 1)});
}

TPs& Twr::displayPath() {
    shapePts.reset();
    if (routing == 0) {
        if (hasTaper()) {
            shapePts = buildPathPoints();
            if (lineStyle == 2 && shapePts->count() > 3) {
                // A smooth closed curve through the outline's points.
                const int32_t n = shapePts->count();
                TcoPointArray chain;
                for (int32_t i = 0; i <= n; ++i) {
                    const TcoP p{shapePts->getX(i % n), shapePts->getY(i % n)};
                    if (i > 0) chain.insert(chain.end(), {p, p});
                    chain.push_back(p);
                }
                smoothBezierSpline(chain, -1, -1, true);
                auto smooth = std::make_unique<TPs>();
                smooth->addBezierChain(chain, int32_t(chain.size()), pen->width, 0, true);
                smooth->closedState = shapePts->closedState;
                shapePts = std::move(smooth);
            }
        } else if (lineStyle == 2 && points->count() >= 2) {
            shapePts = std::make_unique<TPs>();
            TcoP p0, c1, c2, p3;
            curveControlPointsOf(p0, c1, c2, p3);
            shapePts->add(p0.x, p0.y);
            shapePts->addCubicBezier(p0, c1, c2, p3, pen->width, 0, false, true);
            shapePts->closedState = 1;
        }
    } else if (lineStyle == 0) {
        bool repeats = false;
        for (int32_t i = 1; i < points->count() && !repeats; ++i)
            repeats = sameCoPoint(TcoP{points->getX(i), points->getY(i)}, TcoP{points->getX(i - 1), points->getY(i - 1)});
        if (repeats) {
            shapePts = std::make_unique<TPs>();
            for (int32_t i = 0; i < points->count(); ++i) shapePts->addNoRepeat(TcoP{points->getX(i), points->getY(i)});
        }
    } else {
        shapePts = std::make_unique<TPs>();
        wrRoundCorners(*points, cornerSpec(), *shapePts);
    }
    return shapePts ? *shapePts : *points;
}

// ---- the tapered outline ------------------------------------------------------------------------

void Twr::taperWidths(double& atStart, double& atEnd) const {
    atStart = atEnd = 0;
    auto* taper = penEffects ? static_cast<TpenEffectTaper*>(penEffects->find(TpenEffectTaper::id)) : nullptr;
    if (!taper) return;
    const double w = pen->coreWidth();
    (taper->end() == 0 ? atStart : atEnd) = w;
}

namespace {

// The points of a tapered curve's side per side of the outline.
constexpr int taperSidePoints = 7;

// One side of a tapered curve: the curve's control points moved sideways by half the width, which
// runs from ws at the start to we at the end (sign 1 left of the curve, -1 right), sampled evenly.
std::vector<TcoP> taperCurveSide(const TbezierPiece& c, double ws, double we, double sign) {
    auto normalAt = [](const TcoP& from, const TcoP& to, const TcoP& fallbackTo) {
        const TcoP d = sameCoPoint(from, to) ? coPSub(fallbackTo, from) : coPSub(to, from);
        return coPLength(d) > 0 ? coPNormalLeft(d) : TcoP{};
    };
    const TcoP n0 = normalAt(c[0], c[1], c[3]);
    const TcoP n1 = coPScale(normalAt(c[3], c[2], c[0]), -1);
    const double half = sign / 2;
    const TcoP q0 = coPAdd(c[0], coPScale(n0, ws * half));
    const TcoP q1 = coPAdd(c[1], coPScale(n0, (2 * ws + we) / 3 * half));
    const TcoP q2 = coPAdd(c[2], coPScale(n1, (ws + 2 * we) / 3 * half));
    const TcoP q3 = coPAdd(c[3], coPScale(n1, we * half));
    const TcubicCoefficients k = bezierPowerCoefficients(q0, q1, q2, q3);
    std::vector<TcoP> out;
    // The ends exactly, so that sides meeting at a pointed end share their last point.
    out.push_back(q0);
    for (int i = 1; i + 1 < taperSidePoints; ++i) out.push_back(evalCubicPoly(double(i) / (taperSidePoints - 1), k));
    out.push_back(q3);
    return out;
}

// Whether the two sides cross anywhere but at a point where they meet at an end.
bool taperSidesCross(const std::vector<TcoP>& a, const std::vector<TcoP>& b) {
    for (size_t i = 0; i + 1 < a.size(); ++i)
        for (size_t j = 0; j + 1 < b.size(); ++j) {
            TcoP p;
            if (!segmentIntersection(a[i], a[i + 1], b[j], b[j + 1], p)) continue;
            const bool atTip = (sameCoPoint(a.front(), b.front()) && sameCoPoint(p, a.front())) ||
                (sameCoPoint(a.back(), b.back()) && sameCoPoint(p, a.back()));
            if (!atTip) return true;
        }
    return false;
}

}  // namespace

std::unique_ptr<TPs> Twr::buildPathPoints() {
    auto out = std::make_unique<TPs>();
    if (points->count() < 2) return out;
    double ws = 0;
    double we = 0;
    taperWidths(ws, we);
    out->closedState = 2;
    if (lineStyle == 2) {
        // Each side follows the curve; the outline runs from the start's right point along the
        // left side to the end and back along the right side. A free end whose sides would cross
        // falls back to the straight outline.
        TcoP p0, c1, c2, p3;
        curveControlPointsOf(p0, c1, c2, p3);
        const TbezierPiece curve{p0, c1, c2, p3};
        const std::vector<TcoP> left = taperCurveSide(curve, ws, we, 1);
        const std::vector<TcoP> right = taperCurveSide(curve, ws, we, -1);
        if ((startObj() && endObj()) || !taperSidesCross(left, right)) {
            out->addNoRepeat(right.front());
            for (const TcoP& p : left) out->addNoRepeat(p);
            for (auto it = right.rbegin(); it + 1 != right.rend(); ++it) out->addNoRepeat(*it);
            return out;
        }
    }
    const TcoP s = points->firstPoint();
    const TcoP e = points->lastPoint();
    TcoP sa = s, sb = s, ea = e, eb = e;
    if (ws > 0) endSidePoints(e, s, ws, sa, sb);
    if (we > 0) endSidePoints(s, e, we, ea, eb);
    // Start side a, on to the end, back along the other side.
    out->addNoRepeat(sb);
    out->addNoRepeat(sa);
    out->addNoRepeat(eb);
    out->addNoRepeat(ea);
    return out;
}

// ---- the taper ------------------------------------------------------------------------------------

namespace {

// The outline and fill a plain pen takes with a taper.
constexpr Tcolor32 taperEdgeColor = 0xFFB8860B;
constexpr Tcolor32 taperCoreColor = 0xFFFFD700;

}  // namespace

void Twr::addTaper() {
    setLineStyle(0, true);
    if (!penEffects) penEffects = std::make_unique<TpenEffects>();
    while (TpenEffectBasic* old = penEffects->find(TpenEffectTaper::id)) penEffects->deleteItem(old);
    penEffects->add(new TpenEffectTaper());
    if (!pen->hasEdgePen()) {
        pen->setEdgePen(taperEdgeColor, TvxSysBase::unitsPerMm * 0.5);
        pen->setCoreColorWidth(taperCoreColor, TvxSysBase::unitsPerMm * 3);
    }
    shapePts.reset();
}

void Twr::removeTaper() {
    setLineStyle(0, true);
    if (penEffects) {
        while (TpenEffectBasic* old = penEffects->find(TpenEffectTaper::id)) penEffects->deleteItem(old);
        if (penEffects->count() == 0) penEffects.reset();
    }
    // Only the outline the taper gave goes; a pen the user chose stays.
    if (pen->hasEdgePen() && pen->outlinePen->color == taperEdgeColor) {
        pen->removeEdgePen();
        pen->setColorWidth(0xFF000000, TvxSysBase::stdPenWidth);
    }
    shapePts.reset();
}

// ---- cleaning -----------------------------------------------------------------------------------

void Twr::cleanPath() {
    if (routing != 1) return;
    auto pt = [this](int32_t i) { return TcoP{points->getX(i), points->getY(i)}; };
    auto fromEnd = [this](uint8_t end, int32_t k) { return end == 0 ? k : points->count() - 1 - k; };
    // Zero-length first segments go, unless the next segment would leave across the side.
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        while (points->count() > 3 && sameCoPoint(pt(fromEnd(end, 0)), pt(fromEnd(end, 1)))) {
            if (TwConn* c = connOf(end)) {
                int32_t k = 1;
                while (k + 1 < points->count() && sameCoPoint(pt(fromEnd(end, k)), pt(fromEnd(end, k + 1)))) ++k;
                if (k + 1 < points->count()) {
                    const int code = axisDirectionCode(pt(fromEnd(end, k)), pt(fromEnd(end, k + 1)));
                    if (code != 2 && code != c->sideAxis()) break;
                }
            }
            points->deleteAt(fromEnd(end, 0));
        }
    }
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        if (points->count() > 2 && isOblique(pt(fromEnd(end, 0)), pt(fromEnd(end, 1))) &&
            sameCoPoint(pt(fromEnd(end, 1)), pt(fromEnd(end, 2))))
            points->deleteAt(fromEnd(end, 1));
    }
    auto direction = [](const TcoP& a, const TcoP& b) {
        if (sameCoPoint(a, b) || isOblique(a, b)) return 0;
        if (nearlyEqual(a.y, b.y)) return b.x < a.x ? 1 : 2;
        return b.y > a.y ? 3 : 4;
    };
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        if (points->count() > 2) {
            const int d1 = direction(pt(fromEnd(end, 0)), pt(fromEnd(end, 1)));
            const int d2 = direction(pt(fromEnd(end, 1)), pt(fromEnd(end, 2)));
            if (d1 != 0 && d1 == d2) points->deleteAt(fromEnd(end, 1));
        }
    }
    const bool bothAttached = connOf(0) && connOf(1);
    if (points->count() > 3 && !(bothAttached && points->count() == 4)) {
        for (int32_t i = 1; i + 2 < points->count(); ++i) {
            if (!sameCoPoint(pt(i), pt(i + 1))) continue;
            const int before = direction(pt(i - 1), pt(i));
            const int after = direction(pt(i + 1), pt(i + 2));
            if (before != 0 && before == after) {
                points->deleteAt(i + 1);
                points->deleteAt(i);
                i = 0;
            }
        }
    }
    if (points->count() == 2) {
        const TcoP a = pt(0);
        const TcoP b = pt(1);
        if (bothAttached) {
            if (nearlyEqual(a.x, b.x) && !nearlyEqual(a.y, b.y)) {
                const TcoP m{a.x, midpoint(a.y, b.y)};
                points->insertPoint(1, m);
                points->insertPoint(1, m);
            } else if (nearlyEqual(a.y, b.y) && !nearlyEqual(a.x, b.x)) {
                const TcoP m{midpoint(a.x, b.x), a.y};
                points->insertPoint(1, m);
                points->insertPoint(1, m);
            }
        } else if (connOf(1) && !connOf(0)) {
            points->setFirst(startPt());
        }
    }
    shapePts.reset();
}

}  // namespace trevix
