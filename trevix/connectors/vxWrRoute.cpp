// The step route: axis-parallel segments from the fixed end (N) to the moving end (F). The side
// of F's attachment picks one of four builders and the route case (how N leaves, or which kind
// of segment the kept route ends with) one of six shapes in it; each shape tries its conditions in
// order and appends the corners of the first that holds, then F itself.
//
// Indices count from the fixed end: while the connector is reversed the start is the moving end
// and new points go to the front of the list.
#include "trevix/connectors/vxWr.h"

#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxPointList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace trevix {

namespace {

// The room kept around an object, in doc units.
constexpr double clearance = TvxSysBase::stdLen2;

// What the builders read of one end: its point, its exit length, the distances to its object's
// clearance lines and the lines themselves, and its side.
struct TrouteEnd {
    double x = 0, y = 0;
    double d = 0;
    double u = 0, b = 0, l = 0, r = 0;
    double T = 0, B = 0, L = 0, R = 0;
    uint8_t side = 0;
};

TrouteEnd routeEnd(const Twr& w, uint8_t end) {
    TrouteEnd e;
    const TcoP p = end == 0 ? w.startPt() : w.endPt();
    e.x = p.x;
    e.y = p.y;
    e.side = w.sideOfEnd(end);
    TwConn* c = w.connOf(end);
    T2obj* o = w.objOf(end);
    if (!c || !o) {
        e.T = e.B = e.y;
        e.L = e.R = e.x;
        return e;
    }
    const double left = o->left;
    const double top = o->top;
    const double right = o->rightEdge();
    const double bottom = o->bottomEdge();
    e.T = top + clearance;
    e.B = bottom - clearance;
    e.L = left - clearance;
    e.R = right + clearance;
    const TcoP local = c->localPoint();
    e.u = e.T - local.y;
    e.b = local.y - e.B;
    e.l = local.x - e.L;
    e.r = e.R - local.x;
    double inward = 0;
    switch (e.side) {
    case 1: inward = local.x - left; break;
    case 2: inward = right - local.x; break;
    case 3: inward = top - local.y; break;
    case 4: inward = local.y - bottom; break;
    default: break;
    }
    e.d = inward > clearance ? 2 * clearance : clearance;
    return e;
}

}  // namespace

double Twr::exitLengthOf(uint8_t end) const { return routeEnd(*this, end).d; }

// ---- relative addressing ------------------------------------------------------------------------

int32_t Twr::lastSegIndex() const { return points->count() - 2; }

TcoP Twr::pointAt(int32_t i) const {
    const int32_t k = reversed ? points->count() - 1 - i : i;
    return points->isIndex(k) ? TcoP{points->getX(k), points->getY(k)} : TcoP{};
}

void Twr::addPoint(double x, double y) {
    if (reversed)
        points->insertXY(0, x, y);
    else
        points->add(x, y);
}

void Twr::deletePointAt(int32_t i) {
    const int32_t k = reversed ? points->count() - 1 - i : i;
    if (points->isIndex(k)) points->deleteAt(k);
}

namespace {

bool segHorizontal(const TcoP& a, const TcoP& b) { return nearlyEqual(a.y, b.y); }

}  // namespace

void Twr::moveLastPoint(double x, double y) {
    const int32_t n = points->count();
    if (n < 2) return;
    const int32_t last = reversed ? 0 : n - 1;
    // The last segment leaves the second-last point across the segment before it.
    const TcoP q = pointAt(n - 2);
    TcoP p = pointAt(n - 1);
    if (n == 2) {
        const bool touches = startObj() || endObj();
        const uint8_t side = touches ? sideOfEnd(fixedEnd()) : 1;
        if (side == 1 || side == 2)
            p = TcoP{x, q.y};
        else if (side == 3 || side == 4)
            p = TcoP{q.x, y};
    } else if (segHorizontal(pointAt(n - 3), q)) {
        p = TcoP{q.x, y};
    } else {
        p = TcoP{x, q.y};
    }
    points->setPoint(last, p);
}

void Twr::chooseRouteCase() {
    const int32_t n = points->count();
    const bool fixedAttached = fixedObj() != nullptr;
    auto caseFromSide = [this] {
        switch (sideOfEnd(fixedEnd())) {
        case 2: routeCase = 0; break;
        case 1: routeCase = 1; break;
        case 3: routeCase = 2; break;
        case 4: routeCase = 3; break;
        default: break;  // the case of the previous run stays
        }
    };
    auto caseFromSeg = [this](int32_t seg) {
        routeSeg = seg;
        routeCase = segHorizontal(pointAt(seg), pointAt(seg + 1)) ? 5 : 4;
    };
    const TcoP f = endPoint(movingEnd());
    if (n <= 2 && fixedAttached) {
        if (n == 2) deletePointAt(1);
        caseFromSide();
    } else if (n == 1) {
        addPoint(f.x, f.y);
        moveLastPoint(f.x, f.y);
        caseFromSeg(0);
    } else if (n == 2) {
        moveLastPoint(f.x, f.y);
        caseFromSeg(0);
    } else if (n > 2) {
        deletePointAt(n - 1);
        caseFromSeg(points->count() - 2);
    }
}

// Where a built route runs through the inside of an end object (the builders take a middle leg
// at the moving end's exit line, which can lie across the fixed object), that leg moves onto the
// object's clearance line on the side that keeps both ends' exits as they are.
void Twr::keepClearOfEndObjects() {
    const int32_t n = points->count();
    if (n < 4) return;
    std::vector<TcoP> r(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) r[static_cast<size_t>(i)] = pointAt(i);
    const uint8_t fSide = sideOfEnd(movingEnd());
    const uint8_t nSide = sideOfEnd(fixedEnd());
    const TcoP nPt = r.front();
    const TcoP fPt = r.back();
    T2obj* ends[2] = {fixedObj(), movingObj()};
    auto crossesObj = [](const T2obj* o, const TcoP& p, const TcoP& q) {
        return o && std::min(p.x, q.x) < const_cast<T2obj*>(o)->rightEdge() && std::max(p.x, q.x) > o->left &&
            std::min(p.y, q.y) < o->top && std::max(p.y, q.y) > const_cast<T2obj*>(o)->bottomEdge();
    };
    // Whether the legs around leg s, moved, run clear of both end objects.
    auto clearAround = [&](const std::vector<TcoP>& route, size_t s) {
        for (size_t k = s - 1; k <= s + 1; ++k)
            for (T2obj* e : ends)
                if (crossesObj(e, route[k], route[k + 1])) return false;
        return true;
    };
    for (T2obj* o : ends) {
        if (!o) continue;
        const double l = o->left, rt = o->rightEdge(), t = o->top, b = o->bottomEdge();
        // The middle legs only: the first leaves N, the last enters F.
        for (size_t s = 1; s + 2 < r.size(); ++s) {
            const TcoP p = r[s];
            const TcoP q = r[s + 1];
            if (!crossesObj(o, p, q)) continue;
            const bool vertical = p.x == q.x && p.y != q.y;
            const bool horizontal = p.y == q.y && p.x != q.x;
            if (!vertical && !horizontal) continue;
            const double lo = vertical ? l - clearance : b - clearance;
            const double hi = vertical ? rt + clearance : t + clearance;
            // A leg next to an end must keep that end's exit facing out of its side.
            auto allowed = [&](double v) {
                if (s == 1) {
                    if (vertical && ((nSide == 1 && v >= nPt.x) || (nSide == 2 && v <= nPt.x))) return false;
                    if (horizontal && ((nSide == 3 && v <= nPt.y) || (nSide == 4 && v >= nPt.y))) return false;
                }
                if (s + 2 == r.size() - 1) {
                    if (vertical && ((fSide == 1 && v >= fPt.x) || (fSide == 2 && v <= fPt.x))) return false;
                    if (horizontal && ((fSide == 3 && v <= fPt.y) || (fSide == 4 && v >= fPt.y))) return false;
                }
                return true;
            };
            const double at = vertical ? p.x : p.y;
            const bool loFirst = std::fabs(at - lo) <= std::fabs(hi - at);
            for (double v : {loFirst ? lo : hi, loFirst ? hi : lo}) {
                if (!allowed(v)) continue;
                std::vector<TcoP> moved = r;
                (vertical ? moved[s].x : moved[s].y) = v;
                (vertical ? moved[s + 1].x : moved[s + 1].y) = v;
                if (!clearAround(moved, s)) continue;
                r = std::move(moved);
                break;
            }
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = reversed ? n - 1 - i : i;
        points->setPoint(k, r[static_cast<size_t>(i)]);
    }
}

void Twr::autoRoute(T2obj* targetObj, const TwConnInfo& info) {
    attachMoving(targetObj, info);
    chooseRouteCase();
    if (const uint8_t side = sideOfEnd(movingEnd()); side >= 1 && side <= 4) routeTo(side);
    keepClearOfEndObjects();
    shapePts.reset();
    recalcBox();
}

void Twr::reroute() {
    needsRoute = 0;
    if (points->count() == 0) return;
    // A route that exists keeps its shape and follows its ends.
    if (points->count() >= 2 && (startConn || endConn || startLid != -1 || endLidValue != -1)) {
        followEnds();
        return;
    }
    layRoute();
}

void Twr::layRoute() {
    needsRoute = 0;
    if (points->count() == 0) return;
    if (routing != 1) {
        // A straight connector's ends sit on their attachment points.
        if (connOf(0)) points->setFirst(startPt());
        if (connOf(1)) points->setPoint(points->count() - 1, endPt());
        shapePts.reset();
        recalcBox();
        return;
    }
    // The route is laid again from the fixed end.
    const TcoP n = endPoint(fixedEnd());
    points->clear();
    points->add(n.x, n.y);
    chooseRouteCase();
    if (const uint8_t side = sideOfEnd(movingEnd()); side >= 1 && side <= 4) {
        routeTo(side);
    } else {
        const TcoP f = endPoint(movingEnd());
        if (points->count() < 2) addPoint(f.x, f.y);
    }
    keepClearOfEndObjects();
    shapePts.reset();
    recalcBox();
}

// ---- the builders -------------------------------------------------------------------------------
//
// One builder lays every route, in a frame turned so that the route reaches F from F's left
// side: the doc itself for F's left side, turned half round for its right side and a quarter
// round for its top and bottom sides. It reads N and F, and for the cases 4 and 5 the kept
// route's last point L; it appends the listed points and then F.

namespace {

// A coordinate on one axis of the frame. It keeps its doc value and whether the frame's axis
// runs against the doc's, so that each sum and comparison of the builder is the doc's own
// operation on doc values: the same numbers as a builder written for each side.
struct Tfc {
    double doc;
    bool against;
};

Tfc operator+(Tfc a, double d) { return {a.against ? a.doc - d : a.doc + d, a.against}; }
Tfc operator-(Tfc a, double d) { return {a.against ? a.doc + d : a.doc - d, a.against}; }
double operator-(Tfc a, Tfc b) { return a.against ? b.doc - a.doc : a.doc - b.doc; }
bool operator<(Tfc a, Tfc b) { return a.against ? b.doc < a.doc : a.doc < b.doc; }
bool operator<=(Tfc a, Tfc b) { return a.against ? b.doc <= a.doc : a.doc <= b.doc; }
bool operator>(Tfc a, Tfc b) { return b < a; }
bool operator>=(Tfc a, Tfc b) { return b <= a; }
bool operator!=(Tfc a, Tfc b) { return a.doc != b.doc; }

// How the frame lies in the doc: whether its x axis is the doc's y axis, and whether each of its
// axes runs against the doc axis it lies on.
struct TrouteFrame {
    bool swapped;
    bool xAgainst;
    bool yAgainst;
};

// The frame of F's side (1 left, 2 right, 3 top, 4 bottom), and the route cases as it sees them.
constexpr TrouteFrame routeFrames[4] = {
    {false, false, false}, {false, true, true}, {true, true, false}, {true, false, true}};
constexpr uint8_t frameCases[4][6] = {{0, 1, 2, 3, 4, 5}, {1, 0, 3, 2, 4, 5}, {2, 3, 1, 0, 5, 4}, {3, 2, 0, 1, 5, 4}};

// What the builder reads of an end in the frame: its point, its exit length, the distances to
// its object's clearance lines above (u) and below (b), and its left and right clearance lines.
struct TframeEnd {
    Tfc x, y;
    double d;
    double u, b;
    Tfc L, R;
};

TframeEnd inFrame(const TrouteEnd& e, const TrouteFrame& f) {
    // The frame's x axis lies on the doc's y axis when swapped; a doc axis's low side is the
    // frame's high side when the frame runs against it.
    auto room = [&e](bool onY, bool low) { return onY ? (low ? e.b : e.u) : (low ? e.l : e.r); };
    auto line = [&e](bool onY, bool low) { return onY ? (low ? e.B : e.T) : (low ? e.L : e.R); };
    TframeEnd n;
    n.x = {f.swapped ? e.y : e.x, f.xAgainst};
    n.y = {f.swapped ? e.x : e.y, f.yAgainst};
    n.d = e.d;
    n.u = room(!f.swapped, f.yAgainst);
    n.b = room(!f.swapped, !f.yAgainst);
    n.L = {line(f.swapped, !f.xAgainst), f.xAgainst};
    n.R = {line(f.swapped, f.xAgainst), f.xAgainst};
    return n;
}

// Appends frame points to the route as doc points.
struct Tpts {
    Twr& w;
    bool swapped;
    void operator()(std::initializer_list<std::pair<Tfc, Tfc>> list) const {
        for (const auto& [x, y] : list) {
            if (swapped)
                w.addPoint(y.doc, x.doc);
            else
                w.addPoint(x.doc, y.doc);
        }
    }
};

void buildRoute(const TframeEnd& N, const TframeEnd& F, Tfc Lx, Tfc Ly, uint8_t frameCase, const Tpts& add) {
    const Tfc Nx = N.x, Ny = N.y, Fx = F.x, Fy = F.y;
    const double Nd = N.d, Nu = N.u, Nb = N.b;
    const double Fd = F.d, Fu = F.u, Fb = F.b;
    switch (frameCase) {
    case 0:
        if (Nx + Nd <= Fx - Fd) {
            const Tfc m = Nx + std::fabs(Fx - Nx) / 2;
            add({{m, Ny}, {m, Fy}});
        } else if (Ny + Nu <= Fy - Fb) {
            add({{Nx + Nd, Ny}, {Nx + Nd, Ny + Nu}, {Fx - Fd, Ny + Nu}, {Fx - Fd, Fy}});
        } else if (Ny - Nb >= Fy + Fu) {
            add({{Nx + Nd, Ny}, {Nx + Nd, Ny - Nb}, {Fx - Fd, Ny - Nb}, {Fx - Fd, Fy}});
        } else if (Fu <= Fb) {
            const Tfc y1 = std::max(Ny + Nu, Fy + Fu);
            const Tfc x1 = std::min(N.L, Fx - Fd);
            add({{Nx + Nd, Ny}, {Nx + Nd, y1}, {x1, y1}, {x1, Fy}});
        } else {
            const Tfc y1 = std::min(Ny - Nb, Fy - Fb);
            const Tfc x1 = std::min(N.L, Fx - Fd);
            add({{Nx + Nd, Ny}, {Nx + Nd, y1}, {x1, y1}, {x1, Fy}});
        }
        break;
    case 1:
        if (Nx - Nd < Fx - Fd) {
            if (Ny + Nu <= Fy || Ny - Nb >= Fy)
                add({{Nx - Nd, Ny}, {Nx - Nd, Fy}});
            else if (Ny >= Fy)
                add({{Nx - Nd, Ny}, {Nx - Nd, Ny - Nb}, {Fx - Fd, Ny - Nb}, {Fx - Fd, Fy}});
            else
                add({{Nx - Nd, Ny}, {Nx - Nd, Ny + Nu}, {Fx - Fd, Ny + Nu}, {Fx - Fd, Fy}});
        } else if (Nx - Nd < F.R || Fy - Fb >= Ny || Fy + Fu <= Ny) {
            add({{Fx - Fd, Ny}, {Fx - Fd, Fy}});
        } else if (Fu <= Fb) {
            add({{Nx - Nd, Ny}, {Nx - Nd, Fy + Fu}, {Fx - Fd, Fy + Fu}, {Fx - Fd, Fy}});
        } else {
            add({{Nx - Nd, Ny}, {Nx - Nd, Fy - Fb}, {Fx - Fd, Fy - Fb}, {Fx - Fd, Fy}});
        }
        break;
    case 2:
        if (Fx - Fd >= Nx) {
            if (Ny + Nd <= Fy)
                add({{Nx, Fy}});
            else
                add({{Nx, Ny + Nd}, {Fx - Fd, Ny + Nd}, {Fx - Fd, Fy}});
        } else if (Ny + Nd <= Fy - Fb || Ny + Nd >= Fy + Fu) {
            add({{Nx, Ny + Nd}, {Fx - Fd, Ny + Nd}, {Fx - Fd, Fy}});
        } else if (Nx >= F.R) {
            add({{Nx, Fy + Fu}, {Fx - Fd, Fy + Fu}, {Fx - Fd, Fy}});
        } else {
            add({{Nx, Ny + Nd}, {Fx - Fd, Ny + Nd}, {Fx - Fd, Fy}});
        }
        break;
    case 3:
        if (Fx - Fd >= Nx) {
            if (Ny - Nd < Fy)
                add({{Nx, Ny - Nd}, {Fx - Fd, Ny - Nd}, {Fx - Fd, Fy}});
            else
                add({{Nx, Fy}});
        } else if (Ny - Nd <= Fy - Fb || Ny - Nd >= Fy + Fu) {
            add({{Nx, Ny - Nd}, {Fx - Fd, Ny - Nd}, {Fx - Fd, Fy}});
        } else if (Nx >= F.R) {
            add({{Nx, Fy - Fb}, {Fx - Fd, Fy - Fb}, {Fx - Fd, Fy}});
        } else {
            add({{Nx, Ny - Nd}, {Fx - Fd, Ny - Nd}, {Fx - Fd, Fy}});
        }
        break;
    case 4:
        if (Fx - Fd > Lx) {
            if (Ly != Fy) add({{Fx - Fd, Ly}, {Fx - Fd, Fy}});
        } else if (Lx < F.R || Fy - Fb >= Ly || Fy + Fu <= Ly) {
            add({{Fx - Fd, Ly}, {Fx - Fd, Fy}});
        } else if (Ly >= Fy) {
            add({{F.R, Ly}, {F.R, Fy + Fu}, {Fx - Fd, Fy + Fu}, {Fx - Fd, Fy}});
        } else {
            add({{F.R, Ly}, {F.R, Fy - Fb}, {Fx - Fd, Fy - Fb}, {Fx - Fd, Fy}});
        }
        break;
    case 5:
        if (Fx - Fd >= Lx) {
            add({{Lx, Fy}});
        } else if (Fy - Fb >= Ly) {
            add({{Lx, Fy - Fb}, {Fx - Fd, Fy - Fb}, {Fx - Fd, Fy}});
        } else if (Fy + Fu <= Ly) {
            add({{Lx, Fy + Fu}, {Fx - Fd, Fy + Fu}, {Fx - Fd, Fy}});
        } else if (Fu <= Fb) {
            if (Lx < F.R)
                add({{Lx, Ly}, {Fx - Fd, Ly}, {Fx - Fd, Fy}});
            else
                add({{Lx, Fy + Fu}, {Fx - Fd, Fy + Fu}, {Fx - Fd, Fy}});
        } else if (Lx < F.R) {
            add({{Lx, Ly}, {Fx - Fd, Ly}, {Fx - Fd, Fy}});
        } else {
            add({{Lx, Fy - Fb}, {Fx - Fd, Fy - Fb}, {Fx - Fd, Fy}});
        }
        break;
    default: break;
    }
}

}  // namespace

void Twr::routeTo(uint8_t side) {
    const TrouteFrame& frame = routeFrames[side - 1];
    const TrouteEnd n = routeEnd(*this, fixedEnd());
    const TrouteEnd f = routeEnd(*this, movingEnd());
    const TcoP last = pointAt(points->count() - 1);
    const Tfc Lx{frame.swapped ? last.y : last.x, frame.xAgainst};
    const Tfc Ly{frame.swapped ? last.x : last.y, frame.yAgainst};
    if (routeCase < 6)
        buildRoute(inFrame(n, frame), inFrame(f, frame), Lx, Ly, frameCases[side - 1][routeCase], Tpts{*this, frame.swapped});
    addPoint(f.x, f.y);
}

}  // namespace trevix
