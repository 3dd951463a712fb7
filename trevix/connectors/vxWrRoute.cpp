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
    switch (sideOfEnd(movingEnd())) {
    case 1: routeToLeft(); break;
    case 2: routeToRight(); break;
    case 3: routeToTop(); break;
    case 4: routeToBottom(); break;
    default: break;
    }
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
    switch (sideOfEnd(movingEnd())) {
    case 1: routeToLeft(); break;
    case 2: routeToRight(); break;
    case 3: routeToTop(); break;
    case 4: routeToBottom(); break;
    default: {
        const TcoP f = endPoint(movingEnd());
        if (points->count() < 2) addPoint(f.x, f.y);
    }
    }
    keepClearOfEndObjects();
    shapePts.reset();
    recalcBox();
}

// ---- the builders -------------------------------------------------------------------------------
//
// Each builder reads N and F, and for the cases 4 and 5 the kept route's last point L; it appends
// the listed points and then F.

namespace {

struct Tpts {
    Twr& w;
    void operator()(std::initializer_list<TcoP> list) const {
        for (const TcoP& p : list) w.addPoint(p.x, p.y);
    }
};

}  // namespace

void Twr::routeToLeft() {
    const TrouteEnd N = routeEnd(*this, fixedEnd());
    const TrouteEnd F = routeEnd(*this, movingEnd());
    const TcoP last = pointAt(points->count() - 1);
    const double Lx = last.x, Ly = last.y;
    const double Nx = N.x, Ny = N.y, Nd = N.d, Nu = N.u, Nb = N.b;
    const double Fx = F.x, Fy = F.y, Fd = F.d, Fu = F.u, Fb = F.b;
    Tpts add{*this};
    switch (routeCase) {
    case 0:
        if (Nx + Nd <= Fx - Fd) {
            const double m = Nx + std::fabs(Fx - Nx) / 2;
            add({{m, Ny}, {m, Fy}});
        } else if (Ny + Nu <= Fy - Fb) {
            add({{Nx + Nd, Ny}, {Nx + Nd, Ny + Nu}, {Fx - Fd, Ny + Nu}, {Fx - Fd, Fy}});
        } else if (Ny - Nb >= Fy + Fu) {
            add({{Nx + Nd, Ny}, {Nx + Nd, Ny - Nb}, {Fx - Fd, Ny - Nb}, {Fx - Fd, Fy}});
        } else if (Fu <= Fb) {
            const double y1 = std::max(Ny + Nu, Fy + Fu);
            const double x1 = std::min(N.L, Fx - Fd);
            add({{Nx + Nd, Ny}, {Nx + Nd, y1}, {x1, y1}, {x1, Fy}});
        } else {
            const double y1 = std::min(Ny - Nb, Fy - Fb);
            const double x1 = std::min(N.L, Fx - Fd);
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
    addPoint(Fx, Fy);
}

void Twr::routeToRight() {
    const TrouteEnd N = routeEnd(*this, fixedEnd());
    const TrouteEnd F = routeEnd(*this, movingEnd());
    const TcoP last = pointAt(points->count() - 1);
    const double Lx = last.x, Ly = last.y;
    const double Nx = N.x, Ny = N.y, Nd = N.d, Nu = N.u, Nb = N.b;
    const double Fx = F.x, Fy = F.y, Fd = F.d, Fu = F.u, Fb = F.b;
    Tpts add{*this};
    switch (routeCase) {
    case 0:
        if (Nx + Nd > Fx + Fd) {
            if (Ny - Nb >= Fy || Ny + Nu <= Fy)
                add({{Nx + Nd, Ny}, {Nx + Nd, Fy}});
            else if (Ny <= Fy)
                add({{Nx + Nd, Ny}, {Nx + Nd, Ny + Nu}, {Fx + Fd, Ny + Nu}, {Fx + Fd, Fy}});
            else
                add({{Nx + Nd, Ny}, {Nx + Nd, Ny - Nb}, {Fx + Fd, Ny - Nb}, {Fx + Fd, Fy}});
        } else if (Nx + Nd > F.L || Fy + Fu <= Ny || Fy - Fb >= Ny) {
            add({{Fx + Fd, Ny}, {Fx + Fd, Fy}});
        } else if (Fu >= Fb) {
            add({{Nx + Nd, Ny}, {Nx + Nd, Fy - Fb}, {Fx + Fd, Fy - Fb}, {Fx + Fd, Fy}});
        } else {
            add({{Nx + Nd, Ny}, {Nx + Nd, Fy + Fu}, {Fx + Fd, Fy + Fu}, {Fx + Fd, Fy}});
        }
        break;
    case 1:
        if (Nx - Nd >= Fx + Fd) {
            const double m = Nx - std::fabs(Fx - Nx) / 2;
            add({{m, Ny}, {m, Fy}});
        } else if (Ny - Nb >= Fy + Fu) {
            add({{Nx - Nd, Ny}, {Nx - Nd, Ny - Nb}, {Fx + Fd, Ny - Nb}, {Fx + Fd, Fy}});
        } else if (Ny + Nu <= Fy - Fb) {
            add({{Nx - Nd, Ny}, {Nx - Nd, Ny + Nu}, {Fx + Fd, Ny + Nu}, {Fx + Fd, Fy}});
        } else if (Fu >= Fb) {
            const double y1 = std::min(Ny - Nb, Fy - Fb);
            const double x1 = std::max(N.R, Fx + Fd);
            add({{Nx - Nd, Ny}, {Nx - Nd, y1}, {x1, y1}, {x1, Fy}});
        } else {
            const double y1 = std::max(Ny + Nu, Fy + Fu);
            const double x1 = std::max(N.R, Fx + Fd);
            add({{Nx - Nd, Ny}, {Nx - Nd, y1}, {x1, y1}, {x1, Fy}});
        }
        break;
    case 2:
        if (Fx + Fd <= Nx) {
            if (Ny + Nd > Fy)
                add({{Nx, Ny + Nd}, {Fx + Fd, Ny + Nd}, {Fx + Fd, Fy}});
            else
                add({{Nx, Fy}});
        } else if (Ny + Nd >= Fy + Fu || Ny + Nd <= Fy - Fb) {
            add({{Nx, Ny + Nd}, {Fx + Fd, Ny + Nd}, {Fx + Fd, Fy}});
        } else if (Nx <= F.L) {
            add({{Nx, Fy + Fu}, {Fx + Fd, Fy + Fu}, {Fx + Fd, Fy}});
        } else {
            add({{Nx, Ny + Nd}, {Fx + Fd, Ny + Nd}, {Fx + Fd, Fy}});
        }
        break;
    case 3:
        if (Fx + Fd <= Nx) {
            if (Ny - Nd >= Fy)
                add({{Nx, Fy}});
            else
                add({{Nx, Ny - Nd}, {Fx + Fd, Ny - Nd}, {Fx + Fd, Fy}});
        } else if (Ny - Nd >= Fy + Fu || Ny - Nd <= Fy - Fb) {
            add({{Nx, Ny - Nd}, {Fx + Fd, Ny - Nd}, {Fx + Fd, Fy}});
        } else if (Nx <= F.L) {
            add({{Nx, Fy - Fb}, {Fx + Fd, Fy - Fb}, {Fx + Fd, Fy}});
        } else {
            add({{Nx, Ny - Nd}, {Fx + Fd, Ny - Nd}, {Fx + Fd, Fy}});
        }
        break;
    case 4:
        if (Fx + Fd < Lx) {
            if (Ly != Fy) add({{Fx + Fd, Ly}, {Fx + Fd, Fy}});
        } else if (Lx > F.L || Fy + Fu <= Ly || Fy - Fb >= Ly) {
            add({{Fx + Fd, Ly}, {Fx + Fd, Fy}});
        } else if (Ly <= Fy) {
            add({{F.L, Ly}, {F.L, Fy - Fb}, {Fx + Fd, Fy - Fb}, {Fx + Fd, Fy}});
        } else {
            add({{F.L, Ly}, {F.L, Fy + Fu}, {Fx + Fd, Fy + Fu}, {Fx + Fd, Fy}});
        }
        break;
    case 5:
        if (Fx + Fd <= Lx) {
            add({{Lx, Fy}});
        } else if (Fy + Fu <= Ly) {
            add({{Lx, Fy + Fu}, {Fx + Fd, Fy + Fu}, {Fx + Fd, Fy}});
        } else if (Fy - Fb >= Ly) {
            add({{Lx, Fy - Fb}, {Fx + Fd, Fy - Fb}, {Fx + Fd, Fy}});
        } else if (Fu >= Fb) {
            if (Lx > F.L)
                add({{Lx, Ly}, {Fx + Fd, Ly}, {Fx + Fd, Fy}});
            else
                add({{Lx, Fy - Fb}, {Fx + Fd, Fy - Fb}, {Fx + Fd, Fy}});
        } else if (Lx > F.L) {
            add({{Lx, Ly}, {Fx + Fd, Ly}, {Fx + Fd, Fy}});
        } else {
            add({{Lx, Fy + Fu}, {Fx + Fd, Fy + Fu}, {Fx + Fd, Fy}});
        }
        break;
    default: break;
    }
    addPoint(Fx, Fy);
}

void Twr::routeToTop() {
    const TrouteEnd N = routeEnd(*this, fixedEnd());
    const TrouteEnd F = routeEnd(*this, movingEnd());
    const TcoP last = pointAt(points->count() - 1);
    const double Lx = last.x, Ly = last.y;
    const double Nx = N.x, Ny = N.y, Nd = N.d, Nl = N.l, Nr = N.r;
    const double Fx = F.x, Fy = F.y, Fd = F.d, Fl = F.l, Fr = F.r;
    Tpts add{*this};
    switch (routeCase) {
    case 0:
        if (Fy + Fd <= Ny) {
            if (Nx + Nd <= Fx)
                add({{Fx, Ny}});
            else
                add({{Nx + Nd, Ny}, {Nx + Nd, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Nx + Nd <= Fx - Fl || Nx + Nd >= Fx + Fr) {
            add({{Nx + Nd, Ny}, {Nx + Nd, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Ny <= F.B) {
            add({{Fx + Fr, Ny}, {Fx + Fr, Fy + Fd}, {Fx, Fy + Fd}});
        } else {
            add({{Nx + Nd, Ny}, {Nx + Nd, Fy + Fd}, {Fx, Fy + Fd}});
        }
        break;
    case 1:
        if (Fy + Fd <= Ny) {
            if (Nx - Nd < Fx)
                add({{Nx - Nd, Ny}, {Nx - Nd, Fy + Fd}, {Fx, Fy + Fd}});
            else
                add({{Fx, Ny}});
        } else if (Nx - Nd <= Fx - Fl || Nx - Nd >= Fx + Fr) {
            add({{Nx - Nd, Ny}, {Nx - Nd, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Ny <= F.B) {
            add({{Fx - Fl, Ny}, {Fx - Fl, Fy + Fd}, {Fx, Fy + Fd}});
        } else {
            add({{Nx - Nd, Ny}, {Nx - Nd, Fy + Fd}, {Fx, Fy + Fd}});
        }
        break;
    case 2:
        if (Ny + Nd > Fy + Fd) {
            if (Nx + Nr <= Fx || Nx - Nl >= Fx)
                add({{Nx, Ny + Nd}, {Fx, Ny + Nd}});
            else if (Nx >= Fx)
                add({{Nx, Ny + Nd}, {Nx - Nl, Ny + Nd}, {Nx - Nl, Fy + Fd}, {Fx, Fy + Fd}});
            else
                add({{Nx, Ny + Nd}, {Nx + Nr, Ny + Nd}, {Nx + Nr, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Ny + Nd > F.B || Fx - Fl >= Nx || Fx + Fr <= Nx) {
            add({{Nx, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Fl >= Fr) {
            add({{Nx, Ny + Nd}, {Fx + Fr, Ny + Nd}, {Fx + Fr, Fy + Fd}, {Fx, Fy + Fd}});
        } else {
            add({{Nx, Ny + Nd}, {Fx - Fl, Ny + Nd}, {Fx - Fl, Fy + Fd}, {Fx, Fy + Fd}});
        }
        break;
    case 3:
        if (Ny - Nd >= Fy + Fd) {
            const double m = Ny - std::fabs(Fy - Ny) / 2;
            add({{Nx, m}, {Fx, m}});
        } else if (Nx + Nr <= Fx - Fl) {
            add({{Nx, Ny - Nd}, {Nx + Nr, Ny - Nd}, {Nx + Nr, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Nx - Nl >= Fx + Fr) {
            add({{Nx, Ny - Nd}, {Nx - Nl, Ny - Nd}, {Nx - Nl, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Fl >= Fr) {
            const double x1 = std::max(Nx + Nr, Fx + Fr);
            const double y1 = std::max(N.T, Fy + Fd);
            add({{Nx, Ny - Nd}, {x1, Ny - Nd}, {x1, y1}, {Fx, y1}});
        } else {
            const double x1 = std::min(Nx - Nl, Fx - Fl);
            const double y1 = std::max(N.T, Fy + Fd);
            add({{Nx, Ny - Nd}, {x1, Ny - Nd}, {x1, y1}, {Fx, y1}});
        }
        break;
    case 4:
        if (Fy + Fd <= Ly) {
            add({{Fx, Ly}});
        } else if (Fx - Fl >= Lx) {
            add({{Fx - Fl, Ly}, {Fx - Fl, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Fx + Fr <= Lx) {
            add({{Fx + Fr, Ly}, {Fx + Fr, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Fl >= Fr) {
            if (Ly > F.B)
                add({{Lx, Ly}, {Lx, Fy + Fd}, {Fx, Fy + Fd}});
            else
                add({{Fx + Fr, Ly}, {Fx + Fr, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Ly > F.B) {
            add({{Lx, Ly}, {Lx, Fy + Fd}, {Fx, Fy + Fd}});
        } else {
            add({{Fx - Fl, Ly}, {Fx - Fl, Fy + Fd}, {Fx, Fy + Fd}});
        }
        break;
    case 5:
        if (Fy + Fd < Ly) {
            if (Lx != Fx) add({{Lx, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Ly > F.B || Fx - Fl >= Lx || Fx + Fr <= Lx) {
            add({{Lx, Fy + Fd}, {Fx, Fy + Fd}});
        } else if (Lx >= Fx) {
            add({{Lx, F.B}, {Fx + Fr, F.B}, {Fx + Fr, Fy + Fd}, {Fx, Fy + Fd}});
        } else {
            add({{Lx, F.B}, {Fx - Fl, F.B}, {Fx - Fl, Fy + Fd}, {Fx, Fy + Fd}});
        }
        break;
    default: break;
    }
    addPoint(Fx, Fy);
}

void Twr::routeToBottom() {
    const TrouteEnd N = routeEnd(*this, fixedEnd());
    const TrouteEnd F = routeEnd(*this, movingEnd());
    const TcoP last = pointAt(points->count() - 1);
    const double Lx = last.x, Ly = last.y;
    const double Nx = N.x, Ny = N.y, Nd = N.d, Nl = N.l, Nr = N.r;
    const double Fx = F.x, Fy = F.y, Fd = F.d, Fl = F.l, Fr = F.r;
    Tpts add{*this};
    switch (routeCase) {
    case 0:
        if (Fy - Fd >= Ny) {
            if (Nx + Nd > Fx)
                add({{Nx + Nd, Ny}, {Nx + Nd, Fy - Fd}, {Fx, Fy - Fd}});
            else
                add({{Fx, Ny}});
        } else if (Nx + Nd >= Fx + Fr || Nx + Nd <= Fx - Fl) {
            add({{Nx + Nd, Ny}, {Nx + Nd, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Ny >= F.T) {
            add({{Fx + Fr, Ny}, {Fx + Fr, Fy - Fd}, {Fx, Fy - Fd}});
        } else {
            add({{Nx + Nd, Ny}, {Nx + Nd, Fy - Fd}, {Fx, Fy - Fd}});
        }
        break;
    case 1:
        if (Fy - Fd >= Ny) {
            if (Nx - Nd >= Fx)
                add({{Fx, Ny}});
            else
                add({{Nx - Nd, Ny}, {Nx - Nd, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Nx - Nd >= Fx + Fr || Nx - Nd <= Fx - Fl) {
            add({{Nx - Nd, Ny}, {Nx - Nd, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Ny >= F.T) {
            add({{Fx - Fl, Ny}, {Fx - Fl, Fy - Fd}, {Fx, Fy - Fd}});
        } else {
            add({{Nx - Nd, Ny}, {Nx - Nd, Fy - Fd}, {Fx, Fy - Fd}});
        }
        break;
    case 2:
        if (Ny + Nd <= Fy - Fd) {
            const double m = Ny + std::fabs(Fy - Ny) / 2;
            add({{Nx, m}, {Fx, m}});
        } else if (Nx - Nl >= Fx + Fr) {
            add({{Nx, Ny + Nd}, {Nx - Nl, Ny + Nd}, {Nx - Nl, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Nx + Nr <= Fx - Fl) {
            add({{Nx, Ny + Nd}, {Nx + Nr, Ny + Nd}, {Nx + Nr, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Fl <= Fr) {
            const double x1 = std::min(Nx - Nl, Fx - Fl);
            const double y1 = std::min(N.B, Fy - Fd);
            add({{Nx, Ny + Nd}, {x1, Ny + Nd}, {x1, y1}, {Fx, y1}});
        } else {
            const double x1 = std::max(Nx + Nr, Fx + Fr);
            const double y1 = std::min(N.B, Fy - Fd);
            add({{Nx, Ny + Nd}, {x1, Ny + Nd}, {x1, y1}, {Fx, y1}});
        }
        break;
    case 3:
        if (Ny - Nd < Fy - Fd) {
            if (Nx - Nl >= Fx || Nx + Nr <= Fx)
                add({{Nx, Ny - Nd}, {Fx, Ny - Nd}});
            else if (Nx <= Fx)
                add({{Nx, Ny - Nd}, {Nx + Nr, Ny - Nd}, {Nx + Nr, Fy - Fd}, {Fx, Fy - Fd}});
            else
                add({{Nx, Ny - Nd}, {Nx - Nl, Ny - Nd}, {Nx - Nl, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Ny - Nd < F.T || Fx + Fr <= Nx || Fx - Fl >= Nx) {
            add({{Nx, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Fl <= Fr) {
            add({{Nx, Ny - Nd}, {Fx - Fl, Ny - Nd}, {Fx - Fl, Fy - Fd}, {Fx, Fy - Fd}});
        } else {
            add({{Nx, Ny - Nd}, {Fx + Fr, Ny - Nd}, {Fx + Fr, Fy - Fd}, {Fx, Fy - Fd}});
        }
        break;
    case 4:
        if (Fy - Fd >= Ly) {
            add({{Fx, Ly}});
        } else if (Fx + Fr <= Lx) {
            add({{Fx + Fr, Ly}, {Fx + Fr, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Fx - Fl >= Lx) {
            add({{Fx - Fl, Ly}, {Fx - Fl, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Fl <= Fr) {
            if (Ly < F.T)
                add({{Lx, Ly}, {Lx, Fy - Fd}, {Fx, Fy - Fd}});
            else
                add({{Fx - Fl, Ly}, {Fx - Fl, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Ly < F.T) {
            add({{Lx, Ly}, {Lx, Fy - Fd}, {Fx, Fy - Fd}});
        } else {
            add({{Fx + Fr, Ly}, {Fx + Fr, Fy - Fd}, {Fx, Fy - Fd}});
        }
        break;
    case 5:
        if (Fy - Fd > Ly) {
            if (Lx != Fx) add({{Lx, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Ly < F.T || Fx + Fr <= Lx || Fx - Fl >= Lx) {
            add({{Lx, Fy - Fd}, {Fx, Fy - Fd}});
        } else if (Lx <= Fx) {
            add({{Lx, F.T}, {Fx - Fl, F.T}, {Fx - Fl, Fy - Fd}, {Fx, Fy - Fd}});
        } else {
            add({{Lx, F.T}, {Fx + Fr, F.T}, {Fx + Fr, Fy - Fd}, {Fx, Fy - Fd}});
        }
        break;
    default: break;
    }
    addPoint(Fx, Fy);
}

}  // namespace trevix
