// Editing a free curve point by point: inserting and deleting nodes, moving nodes and handles
// with their symmetry, C2 joints, segment kinds and closing, each command in its history step.
#include "trevix/shapes/vxFreeCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxFunclets.h"
#include "trevix/geometry/vxGeomBezier.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix {

namespace {

bool samePt(const TcoP& a, const TcoP& b) { return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7; }

TcoP mid(const TcoP& a, const TcoP& b, double t) { return TcoP{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

TcoP mirrored(const TcoP& p, const TcoP& centre) { return TcoP{2 * centre.x - p.x, 2 * centre.y - p.y}; }

double dist(const TcoP& a, const TcoP& b) { return std::hypot(b.x - a.x, b.y - a.y); }

TcoP unitTo(const TcoP& from, const TcoP& to) {
    const double len = dist(from, to);
    return len > 0 ? TcoP{(to.x - from.x) / len, (to.y - from.y) / len} : TcoP{0, 0};
}

TcoP unitOf(const TcoP& v) { return unitTo(TcoP{0, 0}, v); }

// The turn of the first (or last) three distinct points: true when they turn counterclockwise.
bool turnsLeft(const TcoPointArray& pts, bool atEnd) {
    TcoP q[3];
    int found = 0;
    const size_t n = pts.size();
    for (size_t k = 0; k < n && found < 3; ++k) {
        const TcoP& p = pts[atEnd ? n - 1 - k : k];
        if (found == 0 || !samePt(p, q[found - 1])) q[found++] = p;
    }
    if (found < 3) return false;
    const double cross = (q[1].x - q[0].x) * (q[2].y - q[1].y) - (q[1].y - q[0].y) * (q[2].x - q[1].x);
    return atEnd ? cross < 0 : cross > 0;
}

}  // namespace

double TgeFreeCurve::extendDistance() const {
    // Five handle-symbol sizes: the standard length 4 (200 units) over the transform's scale.
    const double scale = meanScale();
    return 5 * 4 * TvxSysBase::stdLen / (scale > 0 ? scale : 1);
}

void TgeFreeCurve::insertNodeAt(int32_t s, double t) {
    toBezier();
    const int32_t i = 3 * s;
    if (s < 0 || i + 3 >= points->count()) return;
    const TcoP p0 = points->points[size_t(i)], p1 = points->points[size_t(i + 1)];
    const TcoP p2 = points->points[size_t(i + 2)], p3 = points->points[size_t(i + 3)];
    const TcoP a = mid(p0, p1, t), b = mid(p1, p2, t), c = mid(p2, p3, t);
    const TcoP d = mid(a, b, t), e = mid(b, c, t), node = mid(d, e, t);
    const bool c2 = isC2Joint(s) && isC2Joint(s + 1);
    points->setPoint(i + 1, a);
    points->setPoint(i + 2, d);
    points->insertPoint(i + 3, c);
    points->insertPoint(i + 3, e);
    points->insertPoint(i + 3, node);
    iRangesInsertAt(c2Joints, s + 1, c2);
    if (segFuncs)
        for (int32_t k = 0; k < segFuncs->count(); ++k)
            if (segFuncs->item(k)->segment > s) ++segFuncs->item(k)->segment;
    if (!c2) {
        // A corner: both handles of the new node on it.
        points->setPoint(i + 2, node);
        points->setPoint(i + 4, node);
    }
    trimFuncs();
    cleanC2();
    c2Spline();
    pointsChanged();
}

void TgeFreeCurve::extendAt(bool atEnd, double distance) {
    toBezier();
    const int32_t n = points->count();
    if (closed || n < 4) return;
    const TcoP endNode = atEnd ? points->points[size_t(n - 1)] : points->points[0];
    const TcoP other = atEnd ? points->points[size_t(n - 4)] : points->points[3];
    double dx = endNode.x - other.x, dy = endNode.y - other.y;
    const double len = std::hypot(dx, dy);
    if (len > 0) {
        dx /= len;
        dy /= len;
    } else {
        dx = 1;
        dy = 0;
    }
    const TcoP fresh{endNode.x + dx * distance, endNode.y + dy * distance};
    if (atEnd) {
        points->addPoint(endNode);
        points->addPoint(fresh);
        points->addPoint(fresh);
    } else {
        points->insertPoint(0, endNode);
        points->insertPoint(0, fresh);
        points->insertPoint(0, fresh);
        iRangesInsertAt(c2Joints, 0, false);
        if (segFuncs)
            for (int32_t k = 0; k < segFuncs->count(); ++k) ++segFuncs->item(k)->segment;
    }
    trimFuncs();
    cleanC2();
    pointsChanged();
}

bool TgeFreeCurve::deleteNode(int32_t n) {
    if (atMinimum()) return false;
    const int32_t last = lastNode();
    if (closed && n == last) n = 0;
    if (n < 0 || n > last) return false;
    const int32_t count = points->count();
    int32_t removedSegment = n;
    if (form == 0) {
        points->deleteAt(n);
        if (closed && n == 0) points->setPoint(points->count() - 1, points->points[0]);
    } else if (n == 0) {
        for (int k = 0; k < 3; ++k) points->deleteAt(0);
        if (closed) {
            // The closing point follows the new first node.
            points->setPoint(points->count() - 1, points->points[0]);
        }
    } else if (n == last) {
        for (int k = 0; k < 3; ++k) points->deleteAt(points->count() - 1);
        removedSegment = n - 1;
    } else {
        const int32_t i = 3 * n;
        if (i + 1 >= count) return false;
        for (int k = 0; k < 3; ++k) points->deleteAt(i - 1);
    }
    iRangesRemoveAt(c2Joints, n);
    renumberFuncs(removedSegment, -1);
    cleanC2();
    c2Spline();
    reloadFuncs();
    pointsChanged();
    return true;
}

uint8_t TgeFreeCurve::symmetryAt(int32_t i) const {
    if (form != 1) return 0;
    const int32_t node = (i % 3 == 2) ? i + 1 : (i % 3 == 1 ? i - 1 : i);
    if (handlesSymmetric(node)) return 2;
    return handlesCollinear(node) ? 1 : 0;
}

void TgeFreeCurve::movePoint(int32_t i, const TcoP& p, bool recomputeC2) {
    const int32_t n = points->count();
    if (i < 0 || i >= n) return;
    TcoPointArray& pts = points->points;
    const int32_t kind = form == 1 ? i % 3 : 0;
    if (kind == 0) {
        const TcoP old = pts[size_t(i)];
        if (samePt(old, p)) return;
        const double dx = p.x - old.x, dy = p.y - old.y;
        auto shift = [&](int32_t k) {
            if (k >= 0 && k < n) pts[size_t(k)] = TcoP{pts[size_t(k)].x + dx, pts[size_t(k)].y + dy};
        };
        const bool ring = closed && (i == 0 || i == n - 1);
        if (form == 1) {
            if (ring) {
                shift(1);
                shift(n - 2);
            } else {
                shift(i - 1);
                shift(i + 1);
            }
        }
        if (ring) {
            pts[0] = p;
            pts[size_t(n - 1)] = p;
        } else {
            pts[size_t(i)] = p;
        }
    } else {
        // The node of the handle and the node's other handle.
        int32_t node = kind == 1 ? i - 1 : i + 1;
        int32_t partner = kind == 1 ? i - 2 : i + 2;
        if (closed && kind == 1 && i == 1) partner = n - 2;
        if (closed && kind == 2 && i == n - 2) partner = 1;
        if (closed && node == n - 1) node = 0;
        pts[size_t(i)] = p;
        const TcoP centre = pts[size_t(node)];
        if (partner >= 0 && partner < n) {
            if (dragMode == 2) {
                pts[size_t(partner)] = mirrored(p, centre);
            } else if (dragMode == 1) {
                const double keep = std::hypot(pts[size_t(partner)].x - centre.x, pts[size_t(partner)].y - centre.y);
                const double dx = centre.x - p.x, dy = centre.y - p.y, len = std::hypot(dx, dy);
                if (len > 0) pts[size_t(partner)] = TcoP{centre.x + dx / len * keep, centre.y + dy / len * keep};
            }
        }
    }
    if (recomputeC2) c2Spline();
    reloadFuncs();
    pointsChanged();
}

std::vector<int32_t> TgeFreeCurve::c2RunFrom(int32_t anchor, int32_t step) const {
    // The nodes from an anchor through the joints that follow it (step 1) or precede it (-1) to the
    // next anchor, in curve order.
    const int32_t nodes = closed ? lastNode() : nodeCount();
    std::vector<int32_t> run{anchor};
    int32_t k = anchor;
    for (int32_t guard = 0; guard <= nodes; ++guard) {
        k += step;
        if (closed) k = (k + nodes) % nodes;
        if (k < 0 || k >= nodes) return {};
        run.push_back(k);
        if (!isC2Joint(k)) break;
    }
    if (isC2Joint(run.back()) || run.size() < 3) return {};
    if (step < 0) std::reverse(run.begin(), run.end());
    return run;
}

void TgeFreeCurve::movePointDeBoor(int32_t i, const TcoP& p) {
    if (form != 1 || i % 3 != 0) return movePoint(i, p, false);
    const int32_t nodes = closed ? lastNode() : nodeCount();
    int32_t k = i / 3;
    if (closed && k == nodes) k = 0;
    bool ring = closed;
    for (int32_t j = 0; ring && j < nodes; ++j) ring = isC2Joint(j);
    if (ring) return movePointOnDeBoorRing(k, p);
    std::vector<std::vector<int32_t>> runs;
    if (isC2Joint(k)) {
        int32_t a = k;
        for (int32_t guard = 0; guard <= nodes && isC2Joint(a); ++guard) a = closed ? (a - 1 + nodes) % nodes : a - 1;
        if (a >= 0) runs.push_back(c2RunFrom(a, 1));
    } else {
        runs.push_back(c2RunFrom(k, -1));
        runs.push_back(c2RunFrom(k, 1));
    }
    std::erase_if(runs, [](const std::vector<int32_t>& r) { return r.empty(); });
    if (runs.empty()) return movePoint(i, p, false);
    const int32_t count = points->count();
    TcoPointArray& pts = points->points;
    auto pre = [&](int32_t n) -> TcoP& { return pts[size_t(n == 0 ? (closed ? count - 2 : 0) : 3 * n - 1)]; };
    auto next = [&](int32_t n) -> TcoP& { return pts[size_t(3 * n + 1)]; };
    std::vector<TcoPointArray> deBoor;
    for (const auto& r : runs) {
        TcoPointArray d(r.size());
        for (size_t m = 1; m + 1 < r.size(); ++m) d[m] = mirrored(next(r[m - 1]), pre(r[m]));
        deBoor.push_back(d);
    }
    if (isC2Joint(k)) {
        const auto& r = runs[0];
        const size_t c = r.size();
        const size_t m = size_t(std::find(r.begin(), r.end(), k) - r.begin());
        const double a = c == 3 ? 2 : (m == 1 || m == c - 2 ? 2.4 : 3);
        const int terms = c == 3 ? 48 : (m == 1 || m == c - 2 ? 38 : 30);
        double sum = 0, term = 1;
        for (int t = 0; t <= terms; ++t, term /= a) sum += term;
        const TcoP old = pts[size_t(3 * k)];
        deBoor[0][m] = TcoP{deBoor[0][m].x + sum * (p.x - old.x), deBoor[0][m].y + sum * (p.y - old.y)};
    } else {
        movePoint(i, p, false);
    }
    for (size_t q = 0; q < runs.size(); ++q) {
        const auto& r = runs[q];
        const TcoPointArray& d = deBoor[q];
        const size_t c = r.size();
        pre(r[1]) = mid(next(r[0]), d[1], 0.5);
        for (size_t m = 1; m + 2 < c; ++m) {
            next(r[m]) = mid(d[m], d[m + 1], 1.0 / 3);
            pre(r[m + 1]) = mid(d[m], d[m + 1], 2.0 / 3);
        }
        next(r[c - 2]) = mid(pre(r[c - 1]), d[c - 2], 0.5);
        for (size_t m = 1; m + 1 < c; ++m) {
            const TcoP joint = mid(pre(r[m]), next(r[m]), 0.5);
            pts[size_t(3 * r[m])] = joint;
            if (closed && r[m] == 0) pts[size_t(count - 1)] = joint;
        }
    }
    reloadFuncs();
    pointsChanged();
}

void TgeFreeCurve::movePointOnDeBoorRing(int32_t k, const TcoP& p) {
    // One de Boor point per node, D(j) for node j = 1 .. n (node n closing the ring on node 0):
    // the previous node's next-handle mirrored through the node's pre-handle.
    const int32_t nodes = lastNode();
    const int32_t count = points->count();
    TcoPointArray& pts = points->points;
    TcoPointArray deBoor(size_t(nodes), TcoP{0, 0});
    for (int32_t j = 1; j <= nodes; ++j)
        deBoor[size_t(j - 1)] = mirrored(pts[size_t(3 * (j - 1) + 1)], pts[size_t(j == nodes ? count - 2 : 3 * j - 1)]);
    // A de Boor point weighs 4/6 in its node: moving it by 3/2 of the step brings the node there.
    double sum = 0, term = 1;
    for (int t = 0; t <= 30; ++t, term /= 3) sum += term;
    const TcoP old = pts[size_t(3 * k)];
    TcoP& moved = deBoor[size_t((k == 0 ? nodes : k) - 1)];
    moved = TcoP{moved.x + sum * (p.x - old.x), moved.y + sum * (p.y - old.y)};
    controlPolygonToBezier(pts, -1, -1, true, deBoor);
    reloadFuncs();
    pointsChanged();
}

void TgeFreeCurve::setSegmentKind(int32_t s, uint8_t kind) {
    if (form != 1) return;
    if (closed && s == lastNode()) s = 0;
    if (s < 0 || s >= lastNode()) return;
    if (segmentKind(s) == kind) return;
    if (segFuncs)
        for (int32_t k = segFuncs->count() - 1; k >= 0; --k)
            if (segFuncs->item(k)->segment == s) segFuncs->deleteAt(k);
    if (kind == segLine) {
        points->setPoint(3 * s + 1, points->points[size_t(3 * s)]);
        points->setPoint(3 * s + 2, points->points[size_t(3 * s + 3)]);
    } else if (kind >= segParabolic && kind <= segEllipticThrough) {
        std::unique_ptr<Tfunclet> f;
        if (kind == segParabolic) {
            f = std::make_unique<TftParabolicArc>();
        } else {
            auto e = std::make_unique<TftEllipticArc>();
            e->mode = kind == segEllipticThrough ? 1 : 0;
            const TcoP a = points->points[size_t(3 * s)], b = points->points[size_t(3 * s + 3)];
            e->through = TcoP{(a.x + b.x) / 2, (a.y + b.y) / 2};
            f = std::move(e);
        }
        f->segment = s;
        if (!segFuncs) segFuncs = std::make_unique<Tfunclets>();
        segFuncs->add(f.release());
    }
    trimFuncs();
    cleanC2();
    if (kind != segLine) {
        createBend(s, true, false);
        createBend(s + 1, false, true);
    }
    pointsChanged();
}

void TgeFreeCurve::setC2(int32_t n, bool on) {
    if (closed && n == lastNode()) n = 0;
    if (on && !canBeC2(n)) return;
    iRangesSet(c2Joints, n, on);
    cleanC2();
    c2Spline();
    reloadFuncs();
    pointsChanged();
}

void TgeFreeCurve::createBend(int32_t node, bool nextOnly, bool preOnly) {
    if (form != 1) return;
    const int32_t last = lastNode();
    if (closed && node == last) node = 0;
    if (node < 0 || node > last || last < 1) return;
    const double len = extendDistance();
    TcoPointArray& p = points->points;
    const int32_t count = points->count();
    const int32_t ni = 3 * node;
    const TcoP c = p[size_t(ni)];
    if (!closed && (node == 0 || node == last)) {
        const bool atStart = node == 0;
        const int32_t hi = atStart ? 1 : count - 2;
        if (dist(c, p[size_t(hi)]) >= len / 2) return;
        const TcoP u = unitTo(c, p[size_t(atStart ? 3 : count - 4)]);
        const TcoP right{u.y, -u.x}, left{-u.y, u.x};
        const TcoP n = atStart ? (turnsLeft(p, false) ? right : left) : (turnsLeft(p, true) ? left : right);
        const TcoP d = unitOf(TcoP{u.x + n.x, u.y + n.y});
        p[size_t(hi)] = TcoP{c.x + len * d.x, c.y + len * d.y};
    } else {
        const int32_t preI = node == 0 ? count - 2 : ni - 1;
        const int32_t nextI = ni + 1;
        const TcoP prevNode = p[size_t(node == 0 ? count - 4 : ni - 3)];
        const TcoP nextNode = p[size_t(ni + 3)];
        const bool hasPre = !samePt(p[size_t(preI)], c), hasNext = !samePt(p[size_t(nextI)], c);
        const bool doNext = !(preOnly && !hasNext), doPre = !(nextOnly && !hasPre);
        const double lenPre = dist(c, p[size_t(preI)]), lenNext = dist(c, p[size_t(nextI)]);
        if (hasPre && hasNext && !canBeC2(node) && lenPre > len / 2 && lenNext > len / 2 && handlesCollinear(ni))
            return;
        if (doPre && !doNext && lenPre > len / 2) return;
        if (doNext && !doPre && lenNext > len / 2) return;
        TcoP dPre, dNext;
        if (hasPre || hasNext) {
            dPre = hasPre ? unitTo(c, p[size_t(preI)]) : TcoP{0, 0};
            dNext = hasNext ? unitTo(c, p[size_t(nextI)]) : TcoP{-dPre.x, -dPre.y};
            if (!hasPre) dPre = TcoP{-dNext.x, -dNext.y};
        } else {
            dPre = unitTo(c, prevNode);
            dNext = unitTo(c, nextNode);
        }
        TcoP dir;
        if (segFunc(node)) {
            dir = TcoP{-dPre.x, -dPre.y};
        } else if (segFunc(node == 0 ? last - 1 : node - 1)) {
            dir = dNext;
        } else {
            const TcoP sum{dPre.x + dNext.x, dPre.y + dNext.y};
            if (std::hypot(sum.x, sum.y) < 1e-12) {
                dir = dNext;
            } else {
                dir = unitOf(TcoP{-sum.y, sum.x});
                if (dir.x * dNext.x + dir.y * dNext.y < 0) dir = TcoP{-dir.x, -dir.y};
            }
        }
        if (doNext) {
            p[size_t(nextI)] = TcoP{c.x + len * dir.x, c.y + len * dir.y};
            if (doPre) p[size_t(preI)] = mirrored(p[size_t(nextI)], c);
        } else if (doPre) {
            p[size_t(preI)] = TcoP{c.x - len * dir.x, c.y - len * dir.y};
        }
    }
    reloadFuncs();
    pointsChanged();
}

int32_t TgeFreeCurve::handlePartner(int32_t i) const {
    const int32_t n = points->count();
    if (form != 1 || i < 0 || i >= n || i % 3 == 0) return -1;
    int32_t partner = i % 3 == 1 ? i - 2 : i + 2;
    if (closed && i == 1) partner = n - 2;
    if (closed && i == n - 2) partner = 1;
    return partner >= 0 && partner < n ? partner : -1;
}

TcoP TgeFreeCurve::handleNode(int32_t i) const {
    const int32_t n = points->count();
    int32_t node = i % 3 == 1 ? i - 1 : i + 1;
    if (closed && node == n - 1) node = 0;
    return points->points[size_t(node)];
}

// ---- commands ---------------------------------------------------------------------------------------

void TgeFreeCurve::insertNextPointCmd(int32_t node) {
    if (readOnly()) return;
    openUndoStep("Insert next point");
    toBezier();
    if (node < 0) node = 0;
    if (!closed && node >= lastNode()) {
        const double arrow = TLineArrow::hasHead(endArrow.get()) ? endArrow->effectiveLength() : 0;
        extendAt(true, extendDistance() + arrow);
    } else {
        insertNodeAt(node, 0.5);
    }
    changed();
}

void TgeFreeCurve::insertPreviousPointCmd(int32_t node) {
    if (readOnly()) return;
    openUndoStep("Insert previous point");
    toBezier();
    if (!closed && node <= 0) {
        const double arrow = TLineArrow::hasHead(startArrow.get()) ? startArrow->effectiveLength() : 0;
        extendAt(false, extendDistance() + arrow);
    } else {
        insertNodeAt((node <= 0 ? lastNode() : node) - 1, 0.5);
    }
    changed();
}

void TgeFreeCurve::createBendCmd(int32_t node) {
    if (readOnly() || node < 0) return;
    openUndoStep("Create Bend");
    toBezier();
    createBend(node, false, false);
    changed();
}

void TgeFreeCurve::deleteBendHandleCmd() {
    if (readOnly() || form != 1 || selPoint < 0 || selPoint >= points->count() || selPoint % 3 == 0) return;
    openUndoStep("Delete Bend-Handle");
    const TcoP c = handleNode(selPoint);
    points->setPoint(selPoint, c);
    const int32_t partner = handlePartner(selPoint);
    if (partner >= 0 && !samePt(points->points[size_t(partner)], c)) selPoint = partner;
    reloadFuncs();
    pointsChanged();
    changed();
}

void TgeFreeCurve::moveBendHandleCmd() {
    if (readOnly() || form != 1 || selPoint < 0 || selPoint >= points->count() || selPoint % 3 == 0) return;
    openUndoStep("Move Bend-Handle");
    const TcoP h = points->points[size_t(selPoint)];
    points->setPoint(selPoint, TcoP{h.x + symbolSize(), h.y});
    c2Spline();
    reloadFuncs();
    pointsChanged();
    changed();
}

void TgeFreeCurve::deletePointCmd(int32_t node) {
    if (readOnly()) return;
    if (atMinimum()) return deleteObjCmd();
    openUndoStep("Delete Point");
    deleteNode(node);
    changed();
}

void TgeFreeCurve::toggleC2Cmd(int32_t node) {
    if (readOnly()) return;
    const bool on = isC2Joint(node);
    if (!on && !canBeC2(node)) return;
    openUndoStep("Joint " + std::to_string(node) + ": " + (on ? "Remove" : "Set") + " C2-Mode");
    setC2(node, !on);
    changed();
}

void TgeFreeCurve::changeSegmentTypeCmd(int32_t s, uint8_t kind) {
    if (readOnly()) return;
    const int32_t seg = closed && s == lastNode() ? 0 : s;
    if (seg < 0 || seg >= lastNode() || segmentKind(seg) == kind) return;
    openUndoStep("Change Segment Type");
    setSegmentKind(seg, kind);
    changed();
}

void TgeFreeCurve::becomeOpenCurveCmd(int32_t node) {
    if (readOnly() || !closed) return;
    const int32_t nodes = lastNode();  // distinct nodes of the closed curve
    if (nodes < 1) return;
    if (node == nodes) node = 0;
    if (node < 0 || node >= nodes) return;
    openUndoStep("Point " + std::to_string(node) + ": Become Open Curve");
    const int32_t step = form == 1 ? 3 : 1;
    if (node != 0 && (points->count() - 1) == nodes * step) {
        const TcoPointArray old = pointsOf(*points);
        const size_t ring = old.size() - 1;
        const size_t start = size_t(node * step);
        points->clear();
        for (size_t k = 0; k <= ring; ++k) points->addPoint(old[(start + k) % ring]);
        TiRanges moved;
        for (int32_t k = 0; k < nodes; ++k)
            if (iRangesContain(c2Joints, k)) iRangesInclude(moved, (k - node + nodes) % nodes);
        c2Joints = moved;
        if (segFuncs)
            for (int32_t k = 0; k < segFuncs->count(); ++k)
                segFuncs->item(k)->segment = (segFuncs->item(k)->segment - node + nodes) % nodes;
    }
    closed = false;
    trimFuncs();
    cleanC2();
    c2Spline();
    selNode = 0;
    pointsChanged();
    changed();
}

void TgeFreeCurve::closeCurveCmd() {
    if (readOnly() || closed) return;
    openUndoStep("Close Curve");
    closeOutline();
}

// ---- drawing and point editing ---------------------------------------------------------------

namespace {

constexpr int16_t keyEscape = 27;
constexpr int16_t keyF6 = 117;
constexpr int32_t signalInsertNext = 17;
constexpr int32_t signalInsertPrevious = 18;
constexpr int32_t signalDeletePoint = 19;
constexpr int32_t signalCreateBend = 14;
constexpr int32_t signalDeleteBendHandle = 399;
constexpr int32_t signalMoveBendHandle = 400;
constexpr uint8_t markPointHandles = 20;
constexpr int32_t cursorPointHandle = 34;  // "FSym"
constexpr int32_t statusIdPaste = 401;
constexpr Tcolor32 handleColor = 0xFF00A000;
constexpr Tcolor32 nodeColor = 0xFF000000;
constexpr Tcolor32 selectedNodeColor = 0xFFFF0000;

}  // namespace

void TgeFreeCurve::startDrawing() {
    toBezier();
    resetMarks();
    setMode(modeWaitingToDraw);
}

void TgeFreeCurve::dragLastPoint(const TcoP& p) {
    const int32_t n = points->count();
    if (n == 0) return;
    // The closing point of a closed curve is tied to its first node: the point before the
    // closing node follows instead.
    const int32_t i = closed ? n - 4 : n - 1;
    if (i < 0) return;
    points->setPoint(i, p);
    if (form == 1 && i > 0) points->setPoint(i - 1, p);
    if (form == 1 && closed && i + 1 < n) points->setPoint(i + 1, p);
}

void TgeFreeCurve::enterPointEditing() {
    if (readOnly()) return;
    toBezier();
    if (form != 1) return;
    if (segEnds.empty()) {
        segEnds.assign(size_t(std::max(0, nodeCount() - 1)), 0);
        buildOutline();
    }
    resetMarks();
    setMark(markPointHandles, true);
    if (selNode < 0) selNode = 0;
    setMode(modePointEditing);
    selState = shapePointEditing;
}

void TgeFreeCurve::saveViewState(TvxViewCfg& state) {
    TgeCurve::saveViewState(state);
    if (mode != modePointEditing && mode != modePointPopup) return;
    state.focusKind = TvxViewCfg::focusOneValue;
    int32_t i = selPoint;
    if (i < 0) i = selNode < 0 ? 0 : (form == 1 ? selNode * 3 : selNode);
    state.focusValue1 = i;
}

bool TgeFreeCurve::restoreViewState(TSL& s, const TvxViewCfg& record) {
    if (record.focusKind != TvxViewCfg::focusOneValue) return TgeCurve::restoreViewState(s, record);
    if (TgeFillGroup* g = fillGroup()) {
        g->takeFocus(s);
        g->enterFragmentEdit(this);
    } else {
        takeFocus(s);
    }
    toBezier();
    int32_t i = record.focusValue1;
    if (i < 0 || i >= points->count()) i = 0;
    selPoint = i;
    selNode = form == 1 ? (i % 3 == 2 ? i + 1 : i - i % 3) / 3 : i;
    if (closed && selNode == lastNode()) selNode = 0;
    enterPointEditing();
    return true;
}

void TgeFreeCurve::onBodyPress() {
    if (prefersBoxEditing() || readOnly()) return enterPressed();
    toBezier();
    resetMarks();
    selNode = 0;
    setMode(modePointIdle);
}

void TgeFreeCurve::onKindMode() {
    if (!signal) return;
    TSL& s = *signal;
    const bool escape = s.keyCode == keyEscape && s.isKeyDown();
    switch (mode) {
        case modeWaitingToDraw:
            if (s.pointerAction == TSL::paMove) {
                selNode = lastNode();
                setMode(modeDrawing);
                dragLastPoint(s.local);
            }
            return;
        case modeDrawing:
            if (s.pointerAction == TSL::paMove) return dragLastPoint(s.local);
            if (s.pointerAction == TSL::paLeftDown) {
                dirty = true;
                buildOutline();
                recalc();
                changed();
                drawMoves = 0;
                setMode(modeDrawingClicked);
                return;
            }
            if (s.pointerAction == TSL::paRightDown) return openMenu(modeDrawingPopup);
            if (escape) {
                if (atMinimum()) return deleteObjCmd();
                deleteNode(closed ? lastNode() - 1 : lastNode());
                selNode = closed ? 0 : lastNode();
                changed();
                return enterPointEditing();
            }
            return;
        case modeDrawingClicked:
            if (s.pointerAction == TSL::paMove && ++drawMoves == 2) {
                const TcoP p = s.local;
                if (closed) {
                    // A straight node before the closing node: its handles on it.
                    const int32_t n = points->count();
                    for (int k = 0; k < 3; ++k) points->insertPoint(n - 2, p);
                } else {
                    const TcoP last = points->points[size_t(points->count() - 1)];
                    points->addPoint(last);
                    points->addPoint(p);
                    points->addPoint(p);
                }
                selNode = closed ? lastNode() - 1 : lastNode();
                setMode(modeDrawing);
                return;
            }
            if (s.pointerAction == TSL::paLeftDown) {
                changed();
                setMode(modePointIdle);
                return;
            }
            if (escape) {
                if (points->count() < minPoints()) return deleteObjCmd();
                changed();
                return enterPointEditing();
            }
            return;
        case modeDrawingPopup:
            if (handlePopupSignal(popup)) return;
            drawingMenuCommand(commandId());
            return releaseClosedPopup(popup);
        case modePointPopup:
            if (handlePopupSignal(popup)) return;
            pointMenuCommand(commandId(), s.auxKind);
            return releaseClosedPopup(popup);
        case modePointIdle:
            if (s.pointerAction == TSL::paMove) return pressStep();
            if (s.pointerAction == TSL::paLeftUp) return enterPointEditing();
            return;
        case modePointEditing: return onPointEditMode();
        case modeSymbolPressed:
            if (s.pointerAction == TSL::paLeftUp) return setMode(modePointEditing);
            if (s.pointerAction == TSL::paMove && !readOnly()) {
                if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
                dragMode = (s.shiftState & TSL::ssShift) ? 0 : symmetryAt(selPoint);
                followFrom = TcoP{left, top};
                followPlaced = mapPoint(followFrom);
                setMode(modeSymbolDragged);
                dragPointStep(selPoint, s.local, s.shiftState);
                showStatus(pointStatusText(selPoint), 0);
            }
            return;
        case modeSymbolDragged:
            if (s.pointerAction == TSL::paMove) {
                dragPointStep(selPoint, s.local, s.shiftState);
                return showStatus(pointStatusText(selPoint), 0);
            }
            if (s.pointerAction == TSL::paLeftUp) {
                buildOutline();
                dirty = true;
                recalc();
                followTransform(followFrom, followPlaced);
                update();
                setMode(modePointEditing);
            }
            return;
        default: return;
    }
}

void TgeFreeCurve::followTransform(const TcoP& reference, const TcoP& placedBefore) {
    if (!hasTransform(false)) return;
    // The centred operations turn about the new box's centre now; the shift that brings the
    // reference point back moves every point of the curve the same way.
    const TcoP placedNow = mapPoint(reference);
    const double dx = placedBefore.x - placedNow.x, dy = placedBefore.y - placedNow.y;
    if (std::fabs(dx) < 1e-9 && std::fabs(dy) < 1e-9) return;
    offsetShape(dx, dy);
    buildOutline();
    dirty = true;
    recalc();
}

void TgeFreeCurve::drawingMenuCommand(int32_t id) {
    switch (id) {
        case 166: return deleteObjCmd();
        case 167:
            if (atMinimum()) return deleteObjCmd();
            deleteNode(closed ? lastNode() - 1 : lastNode());
            if (signal) dragLastPoint(signal->local);
            changed();
            setMode(modeDrawing);
            return;
        case 168: setMode(modeDrawing); return;
        default: setMode(modeDrawing); return;
    }
}

void TgeFreeCurve::buildPointMenu(TvxPopModel& menu, int32_t clipContent) {
    const TColor back = argbToColor(themeWhite);
    const bool editable = !readOnly();
    menu.addItem(nullptr, "Copy X", 498, back);
    menu.addItem(nullptr, "Copy Y", 499, back);
    if (clipContent == 15 || clipContent == 16)
        menu.addItemEnabled(nullptr, clipContent == 15 ? "Paste X" : "Paste Y", 500, back, editable);
    const int32_t node = selNode;
    menu.addSeparator(nullptr, back);
    TvxMenuItem* c2 = menu.addItemEnabled(nullptr, "Joint C2-Mode", 730, back, editable && canBeC2(node));
    c2->checkMark = node >= 0 && isC2Joint(node);
    if (node >= 0) {
        // The segment after the node (b) and the one before it (c).
        const int32_t nodes = nodeCount();
        int32_t b = node, c = node - 1;
        if (closed && b == 0) c = nodes - 2;
        if (closed && b == nodes - 1) b = 0;
        const bool hasAfter = b < nodes - 1, hasBefore = c >= 0;
        const bool numbered = closed && atMinimum();
        auto segmentMenu = [&](int32_t segment, bool after) {
            const std::string caption =
                numbered ? "Segment " + std::to_string(segment) : std::string("Segment Red-") + (after ? "Black" : "White");
            TvxMenuItem* sub = menu.addItemEnabled(nullptr, caption, after ? 732 : 731, back, editable);
            const uint8_t current = segmentKind(segment);
            const char* kinds[] = {"Line", "Bezier Curve", "Parabolic Arc", "Auto Elliptic-Arc"};
            for (int32_t k = 0; k < 4; ++k) {
                TvxMenuItem* item = menu.addItem(sub, kinds[k], 733 + k, back);
                item->checkMark = current == k;
                item->data = segment;
            }
        };
        if (hasAfter || hasBefore) menu.addSeparator(nullptr, back);
        bool beforeFirst = false;
        if (hasAfter && hasBefore) {
            // The submenus follow the way from the node before the two segments to the one after.
            const TcoP from = nodePoint(c), to = nodePoint(b + 1);
            const double dx = to.x - from.x, dy = to.y - from.y;
            beforeFirst = (dx > 0 && dy < 0) ||
                          (!(dx < 0 && dy > 0) && (std::fabs(dy) >= std::fabs(dx) ? dy < 0 : dx > 0));
        }
        if (beforeFirst) segmentMenu(c, false);
        if (hasAfter) segmentMenu(b, true);
        if (hasBefore && !beforeFirst) segmentMenu(c, false);
    }
    if (closed) {
        menu.addSeparator(nullptr, back);
        menu.addItemEnabled(nullptr, "Become Open Curve", 560, back, editable);
    }
}

void TgeFreeCurve::buildDrawingMenu(TvxPopModel& menu) {
    const TColor back = argbToColor(themeWhite);
    const bool editable = !readOnly();
    menu.addItemEnabled(nullptr, "Delete", 166, back, editable);
    if (!atMinimum()) menu.addItemEnabled(nullptr, "Delete Last Point", 167, back, editable);
    menu.addItem(nullptr, "Continue", 168, back);
}

void TgeFreeCurve::pointMenuCommand(int32_t id, int32_t segment) {
    switch (id) {
        case 498:
        case 499: copyCoordinateCmd(id == 499); break;
        case 500: pasteCoordinateCmd(); break;
        case 730: toggleC2Cmd(selNode); break;
        case 733:
        case 734:
        case 735:
        case 736:
        case 737: changeSegmentTypeCmd(segment, uint8_t(id - 733)); break;
        case 560: becomeOpenCurveCmd(selNode); break;
        default: break;
    }
    if (mode != modePointPopup) return;
    enterPointEditing();
    // A read-only doc keeps no point editing of its own; the popup ends all the same.
    if (mode == modePointPopup) setMode(modePointEditing);
    invalidateView();
}

void TgeFreeCurve::copyCoordinateCmd(bool y) {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb || selPoint < 0 || selPoint >= points->count()) return;
    const TcoP& p = points->points[size_t(selPoint)];
    cb->beginPut();
    if (y) {
        cb->copiedY = p.y;
        cb->kind = 16;
    } else {
        cb->copiedX = p.x;
        cb->kind = 15;
    }
    cb->endPut();
}

void TgeFreeCurve::pasteCoordinateCmd() {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    const uint8_t content = cb ? cb->content() : 0;
    if (content != 15 && content != 16) return;
    if (readOnly() || selPoint < 0 || selPoint >= points->count()) return;
    openUndoStep(content == 15 ? "Paste X" : "Paste Y");
    TcoP p = points->points[size_t(selPoint)];
    (content == 15 ? p.x : p.y) = content == 15 ? cb->copiedX : cb->copiedY;
    dragMode = symmetryAt(selPoint);
    movePoint(selPoint, p, true);
    dragMode = 0;
    update();
    changed();
    clearStatusId(statusIdPaste);
}

std::string TgeFreeCurve::pointStatusText(int32_t i) const {
    if (i < 0 || i >= points->count()) return {};
    const int32_t role = form == 1 ? i % 3 : 0;
    int32_t node = form == 1 ? (role == 2 ? i + 1 : i - role) / 3 : i;
    if (closed && node == lastNode()) node = 0;
    static const char* const roles[] = {"Point", "Next-Handle", "Pre-Handle"};
    const TcoP& p = points->points[size_t(i)];
    return std::string(roles[role]) + " " + std::to_string(node) + "   x = " + docLengthText(p.x) +
           "   y = " + docLengthText(p.y);
}

std::string TgeFreeCurve::segmentStatusText() const {
    const int32_t count = int32_t(segEnds.size());
    if (hitIndex < 0 || count == 0) return {};
    const int32_t middle = count / 2;
    int32_t s = hitIndex >= segEnds[size_t(middle)] ? middle : 0;
    while (s < count && segEnds[size_t(s)] <= hitIndex) ++s;
    if (s >= count) return {};
    static const char* const kinds[] = {"Line", "Bezier", "Parabolic", "Elliptic", ""};
    const uint8_t kind = segmentKind(s);
    std::string text = "Segment " + std::to_string(s) + ": " + (kind <= 4 ? kinds[kind] : "");
    if (const Tfunclet* f = segFunc(s); f && !f->isValid()) text += " (impossible)";
    return text;
}

bool TgeFreeCurve::handleShown(int32_t i) const {
    if (!vx || vx->bendHandleMode != 1) return true;
    const int32_t n = points->count();
    int32_t node = (i % 3 == 1 ? i - 1 : i + 1) / 3;
    if (closed && node == (n - 1) / 3) node = 0;
    return node == selNode;
}

void TgeFreeCurve::toggleHandleDisplay() {
    if (vx) vx->bendHandleMode = vx->bendHandleMode == 1 ? 0 : 1;
    showStatus("F6 toggles the visibility of green Bend-Handles:  Handles on red point, or Handles on all points", 0);
    invalidateView();
}

double TgeFreeCurve::symbolSize() const {
    const double scale = meanScale();
    return 4 * TvxSysBase::stdLen / (scale > 0 ? scale : 1);
}

int32_t TgeFreeCurve::hitSymbol(TSL& s) {
    const double half = symbolSize() / 2;
    for (int32_t i = points->count() - 1; i >= 0; --i) {
        const TcoP& p = points->points[size_t(i)];
        // A handle on its node is not shown: the node's symbol is the one there.
        if (form == 1 && i % 3 != 0 && (samePt(p, handleNode(i)) || !handleShown(i))) continue;
        if (std::fabs(s.local.x - p.x) <= half && std::fabs(s.local.y - p.y) <= half) {
            s.hitCode = 217;
            return i;
        }
    }
    return -1;
}

void TgeFreeCurve::dragPointStep(int32_t i, TcoP p, int32_t shiftState) {
    if (i < 0 || i >= points->count()) return;
    if (shiftState & TSL::ssShift) dragMode = 0;
    if (form == 1 && i % 3 != 0 && !(shiftState & TSL::ssAlt)) {
        const int32_t n = points->count();
        int32_t node = i % 3 == 1 ? i - 1 : i + 1;
        if (closed && node == n - 1) node = 0;
        const TcoP c = points->points[size_t(node)];
        const double t = 0.75 * symbolSize();
        if (std::fabs(p.x - c.x) < t) p.x = c.x;
        if (std::fabs(p.y - c.y) < t) p.y = c.y;
    }
    if (shiftState & TSL::ssCtrl) return movePointDeBoor(i, p);
    movePoint(i, p, true);
}

void TgeFreeCurve::drawMarks(bool restore) {
    drawOwnMarks(restore);
    if (!markOn(markPointHandles)) return;
    if (auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas())) drawPointHandles(*canvas);
}

void TgeFreeCurve::drawPointHandles(TvxCanvas& canvas) {
    const int32_t n = points->count();
    const double half = symbolSize() / 2;
    const TcoPointArray& p = points->points;
    auto square = [&](const TcoP& c) { return TcoRect{c.x - half, c.y + half, c.x + half, c.y - half, true}; };
    if (form == 1) {
        canvas.setPenColorWidth(handleColor, TvxSysBase::stdLen / 2);
        for (int32_t i = 0; i < n; ++i) {
            if (i % 3 == 0) continue;
            const int32_t node = i % 3 == 1 ? i - 1 : i + 1;
            if (samePt(p[size_t(i)], p[size_t(node)]) || !handleShown(i)) continue;
            canvas.line(p[size_t(node)].x, p[size_t(node)].y, p[size_t(i)].x, p[size_t(i)].y);
        }
        canvas.setFillColor(handleColor);
        for (int32_t i = 0; i < n; ++i) {
            if (i % 3 == 0) continue;
            const int32_t node = i % 3 == 1 ? i - 1 : i + 1;
            if (!samePt(p[size_t(i)], p[size_t(node)]) && handleShown(i)) canvas.fillRect(square(p[size_t(i)]));
        }
    }
    const int32_t step = form == 1 ? 3 : 1;
    for (int32_t i = 0; i < n; i += step) {
        const int32_t node = i / step;
        const bool selected = node == selNode || (closed && i == n - 1 && selNode == 0);
        canvas.setFillColor(selected ? selectedNodeColor : nodeColor);
        canvas.fillRect(square(p[size_t(i)]));
    }
}

void TgeFreeCurve::onPointEditMode() {
    if (!signal) return;
    TSL& s = *signal;
    if (s.target == this) {
        const int32_t i = hitSymbol(s);
        if (i >= 0) {
            if (s.pointerAction == TSL::paMove) {
                setCursor(cursorPointHandle);
                return showStatus(pointStatusText(i), 0);
            }
            if (s.pointerAction != TSL::paLeftDown && s.pointerAction != TSL::paRightDown) return;
            if (s.pointerAction == TSL::paLeftDown && readOnly()) return;
            const int32_t before = selPoint;
            selPoint = i;
            selNode = form == 1 ? (i % 3 == 2 ? i + 1 : i - i % 3) / 3 : i;
            if (closed && selNode == lastNode()) selNode = 0;
            if (s.pointerAction == TSL::paLeftDown) return setMode(modeSymbolPressed);
            if (before != selPoint) invalidateView();
            return openMenu(modePointPopup);
        }
        if (s.hitObject == this && s.hitCode == hitShape) {
            if (s.pointerAction == TSL::paLeftDown) {
                clearStatus();
                return setMode(modePointIdle);
            }
            if (s.pointerAction == TSL::paMove && hitIndex >= 0) {
                const std::string text = segmentStatusText();
                if (!text.empty()) showStatus(text, 0);
                return;
            }
        }
    }
    if (s.keyCode == keyF6 && s.isKeyUp() && (s.shiftState & (TSL::ssShift | TSL::ssCtrl | TSL::ssAlt)) == 0)
        return toggleHandleDisplay();
    const int32_t node = selNode < 0 ? 0 : selNode;
    if (s.kind == signalInsertNext) return insertNextPointCmd(node);
    if (s.kind == signalInsertPrevious) return insertPreviousPointCmd(node);
    if (s.kind == signalCreateBend) return createBendCmd(selNode);
    if (s.kind == signalDeleteBendHandle) return deleteBendHandleCmd();
    if (s.kind == signalMoveBendHandle) return moveBendHandleCmd();
    if (s.kind == signalDeletePoint || (s.keyCode == TSL::vkDelete && s.isKeyDown())) return deletePointCmd(node);
    onHover();
}

}  // namespace trevix
