// The connector's side of end merging: the merge state of its two ends, the points around where it
// leaves a merger, the merge of one segment, the form of the partners' last pieces after an end
// moved, the merge groups at an end point with the merge popup's commands, and taking over another
// end's merge settings.
#include "trevix/connectors/vxWr.h"
#include "trevix/connectors/vxWrMerge.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxWConns.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trevix {

namespace {

bool wrMeSame7(double a, double b) { return std::fabs(a - b) < 1e-7; }
bool wrMeSamePt7(const TcoP& a, const TcoP& b) { return wrMeSame7(a.x, b.x) && wrMeSame7(a.y, b.y); }
Twr* wrMeOf(const TwConn* c) { return c ? dynamic_cast<Twr*>(c->connector()) : nullptr; }

}  // namespace

// ---- points counted from an end -----------------------------------------------------------------

TcoP Twr::pointFromEnd(uint8_t end, int32_t i) const {
    const int32_t n = points->count();
    const int32_t k = end == 0 ? i : n - 1 - i;
    return points->isIndex(k) ? TcoP{points->getX(k), points->getY(k)} : TcoP{};
}

void Twr::setPointFromEnd(uint8_t end, int32_t i, const TcoP& p) {
    const int32_t k = end == 0 ? i : points->count() - 1 - i;
    if (points->isIndex(k)) points->setPoint(k, p);
}

// ---- merge state ----------------------------------------------------------------------------------

TwrEndMerger* Twr::mergerOf(uint8_t end) const { return mergeInfo ? mergeInfo->mergerOf(end) : nullptr; }

int32_t Twr::mergeCountOf(uint8_t end) const { return mergeInfo ? mergeInfo->countOf(end) : 0; }

int32_t Twr::mergedEndCount() const { return (mergeCountOf(0) != 0 ? 1 : 0) + (mergeCountOf(1) != 0 ? 1 : 0); }

bool Twr::segShared(uint8_t end, int32_t segIndex) const {
    const int32_t i = end == 0 ? segIndex : lastSegIndex() - segIndex;
    return i >= 0 && i <= mergeCountOf(end) - 1;
}

TmrSeg* Twr::mergeSegOf(uint8_t end) const { return mergeInfo ? mergeInfo->segOf(end, *this) : nullptr; }

void Twr::clearMergeEnd(uint8_t end) {
    if (!mergeInfo) return;
    mergeInfo->addCount(end, -mergeInfo->countOf(end));
    if (TwrEndMerger* m = mergeInfo->mergerOf(end); m && !m->busy) mergeInfo->setMerger(end, nullptr);
    dropIdleMergers();
}

void Twr::buildMerger(uint8_t end, bool merging) {
    if (!endCanMerge(*this, end) || endMerged(end) || !endHitsOtherConn(end)) return;
    mergers().setMerger(end, std::make_unique<TwrEndMerger>());
    TwrEndMerger* m = mergers().mergerOf(end);
    m->build(*this, end, merging);
    if (mergerOf(end) == m && m->segs.empty()) clearMergeEnd(end);
    dropIdleMergers();
}

void Twr::buildMergers(bool merging) {
    buildMerger(0, merging);
    buildMerger(1, merging);
}

void Twr::unmergeEnd(uint8_t end) {
    TwrEndMerger* m = mergerOf(end);
    if (m && !m->segs.empty()) {
        const std::vector<TwConn*> trunk = m->segs.front().conns;
        for (TwConn* c : trunk) {
            Twr* w = wrMeOf(c);
            if (w && w != this) w->clearMergeEnd(c->wrEnd);
        }
    }
    clearMergeEnd(end);
}

// ---- around the leaving point ---------------------------------------------------------------------

TcoP Twr::mergeLeavingPoint(uint8_t end) const { return pointFromEnd(end, mergeCountOf(end)); }

TcoP Twr::pointAfterMerge(uint8_t end) const {
    return pointFromEnd(end, std::min(mergeCountOf(end) + 1, points->count() - 1));
}

TcoP Twr::pointBeforeLeaving(uint8_t end) const { return pointFromEnd(end, std::max(mergeCountOf(end) - 1, 0)); }

bool Twr::lastPieceLoose(uint8_t e) const {
    const int32_t segCount = points->count() - 1;
    return segCount >= 2 && !endMerged(e) && mergeCountOf(otherEnd(e)) == segCount - 1 &&
        isOblique(pointFromEnd(e, 0), pointFromEnd(e, 1));
}

bool Twr::lastPieceOnMerger(uint8_t e) const {
    if (!lastPieceLoose(e)) return false;
    const TmrSeg* s = mergeSegOf(otherEnd(e));
    return s && s->holdsInside(pointFromEnd(e, 1));
}

bool Twr::lastPieceOffMerger(uint8_t e) const {
    if (!lastPieceLoose(e)) return false;
    const TmrSeg* s = mergeSegOf(otherEnd(e));
    return s && !s->holdsInside(pointFromEnd(e, 1));
}

// ---- merge of a segment ---------------------------------------------------------------------------

bool Twr::buildMergeInfo(const TmergeInfoQuery& query, std::unique_ptr<TwrEndMergeInfo>& info) {
    info.reset();
    struct Tunmerge {
        Twr& w;
        ~Tunmerge() {
            w.unmergeEnd(0);
            w.unmergeEnd(1);
        }
    } unmergeAfter{*this};
    buildMergers(query.merging != 0);
    if (!anyEndMerged()) return false;
    auto out = std::make_unique<TwrEndMergeInfo>();
    out->mergedEnds = static_cast<uint8_t>(mergedEndCount());
    uint8_t e = 0;
    if (segShared(0, query.segIndex)) {
        e = 0;
        out->onShared = 1;
    } else if (segShared(1, query.segIndex)) {
        e = 1;
        out->onShared = 1;
    } else if (out->mergedEnds == 1) {
        e = mergerOf(0) ? 0 : 1;
    } else {
        e = lastSegIndex() - query.segIndex > query.segIndex ? 0 : 1;
    }
    out->end = e;
    TwrEndMerger* m = mergerOf(e);
    const int32_t count = mergeCountOf(e);
    const int32_t i = e == 0 ? query.segIndex : lastSegIndex() - query.segIndex;
    out->atTrunk = out->onShared && i == 0;
    out->lastLoose = out->mergedEnds == 1 && !out->onShared && lastSegIndex() == count;
    out->conn = connOf(e);
    if (m) {
        out->leadConn = m->leadConn;
        if (!m->segs.empty()) out->partners = m->segs.front().conns;
    }
    if (query.wantShape) {
        const int32_t k = std::clamp(query.segIndex, 0, std::max(lastSegIndex(), 0));
        const bool oblique = isOblique(TcoP{points->getX(k), points->getY(k)}, TcoP{points->getX(k + 1), points->getY(k + 1)});
        if (out->lastLoose && query.shapeCheck && !oblique)
            out->shape.form = 2;
        else if (m)
            out->shape = m->shape();
        out->hasShape = out->shape.form != 0;
    }
    info = std::move(out);
    return true;
}

bool Twr::mergeInfoOfSeg(int32_t segIndex, bool merging, std::unique_ptr<TwrEndMergeInfo>& info) {
    TmergeInfoQuery q;
    q.segIndex = segIndex;
    q.merging = merging ? 1 : 0;
    return buildMergeInfo(q, info);
}

bool Twr::branchShapeInfo(int32_t segIndex, bool shapeCheck, std::unique_ptr<TwrEndMergeInfo>& info) {
    TmergeInfoQuery q;
    q.segIndex = segIndex;
    q.wantShape = 1;
    q.shapeCheck = shapeCheck ? 1 : 0;
    if (!buildMergeInfo(q, info)) return false;
    if (!info->hasShape) info.reset();
    return info != nullptr;
}

void Twr::reshapeMergeBranches(int32_t segIndex, bool shapeCheck) {
    std::unique_ptr<TwrEndMergeInfo> info;
    if (!branchShapeInfo(segIndex, shapeCheck, info)) return;
    if (info->shape.form != 2 && info->shape.form != 3) return;
    for (TwConn* c : info->partners)
        if (Twr* w = wrMeOf(c)) w->applyBranchForm(c->wrEnd, info->shape);
}

// ---- branch forms ---------------------------------------------------------------------------------

void Twr::applyBranchForm(uint8_t end, const TwrBranchShape& shape) {
    if (shape.form != 2 && shape.form != 3) return;
    const uint8_t f = otherEnd(end);
    if (points->count() < 3) return;
    const TcoP p0 = pointFromEnd(f, 0);
    TcoP p1 = pointFromEnd(f, 1);
    const TcoP p2 = pointFromEnd(f, 2);
    const TcoP p3 = points->count() > 3 ? pointFromEnd(f, 3) : p2;
    uint8_t kind = 2;
    if (!wrMeSamePt7(p1, p2)) {
        kind = wrMeSame7(p1.y, p2.y) ? 0 : wrMeSame7(p1.x, p2.x) ? 1 : 2;
    } else {
        if (wrMeSamePt7(p1, p3)) return;
        kind = wrMeSame7(p1.y, p3.y) ? 1 : wrMeSame7(p1.x, p3.x) ? 0 : 2;
    }
    if (kind == 2) return;
    if (shape.form == 2) {
        p1 = kind == 0 ? TcoP{p0.x, p1.y} : TcoP{p1.x, p0.y};
    } else {
        if (kind == 0 && wrMeSame7(p1.x, p2.x)) p1.x += 1;
        if (kind == 1 && wrMeSame7(p1.y, p2.y)) p1.y += 1;
        TcoP c;
        if (lineIntersectionCore(p1, p2, p0, shape.branchPt, c)) {
            if (kind == 0)
                p1.x = c.x;
            else
                p1.y = c.y;
        }
    }
    setPointFromEnd(f, 1, p1);
    shapePts.reset();
}

void Twr::branchTurn(uint8_t end, uint8_t& kind, double& offset) const {
    kind = 2;
    offset = 0;
    if (points->count() < 3) return;
    const uint8_t f = otherEnd(end);
    const TcoP p0 = pointFromEnd(f, 0), p1 = pointFromEnd(f, 1), p2 = pointFromEnd(f, 2);
    if (wrMeSame7(p1.y, p2.y)) {
        const double d = p0.x - p2.x;
        if (d == 0) return;
        kind = ((p2.y >= p0.y && d > 0) || (p2.y < p0.y && d < 0)) ? 0 : 1;
        offset = std::fabs(d);
    } else if (wrMeSame7(p1.x, p2.x)) {
        const double d = p0.y - p2.y;
        if (d == 0) return;
        kind = ((p0.x <= p2.x && d > 0) || (p0.x > p2.x && d < 0)) ? 1 : 0;
        offset = std::fabs(d);
    }
}

double Twr::branchOffset(uint8_t end) const {
    uint8_t kind = 0;
    double offset = 0;
    branchTurn(end, kind, offset);
    return offset;
}

void Twr::branchPoint(uint8_t end, TwrBranchShape& shape, double angle) const {
    if (angle >= std::numbers::pi / 2 || points->count() < 3) {
        shape.form = 2;
        return;
    }
    const double t = branchOffset(end) * std::tan(angle);
    const uint8_t f = otherEnd(end);
    const TcoP p0 = pointFromEnd(f, 0), p1 = pointFromEnd(f, 1), p2 = pointFromEnd(f, 2);
    const TcoP p3 = points->count() > 3 ? pointFromEnd(f, 3) : p2;
    if (wrMeSame7(p1.y, p2.y)) {
        shape.branchPt = p2.y > p3.y ? TcoP{p2.x, p0.y - t} : TcoP{p2.x, p0.y + t};
        shape.form = 3;
    } else if (wrMeSame7(p1.x, p2.x)) {
        shape.branchPt = p3.x > p2.x ? TcoP{p0.x + t, p2.y} : TcoP{p0.x - t, p2.y};
        shape.form = 3;
    } else {
        shape.form = 2;
    }
}

TwrBranchShape TwrEndMerger::shape() const {
    TwrBranchShape out;
    if (segs.size() < 2 || segs.front().conns.empty()) return out;
    const size_t n = segs.size();
    const std::vector<TwConn*>& trunk = segs.front().conns;
    for (TwConn* c : trunk) {
        const Twr* w = wrMeOf(c);
        if (!w || w->points->count() - 1 != static_cast<int32_t>(n) + 1) return out;
    }
    // The final pieces must run along one axis, all on one side of the trunk.
    const TmrSeg& t = segs.front();
    const TcoP along = coPSub(t.p1, t.p0);
    int axis = -1;  // 0 horizontal, 1 vertical
    double firstAcross = 0, firstAlong = 0;
    for (TwConn* c : trunk) {
        const Twr* w = wrMeOf(c);
        const uint8_t f = Twr::otherEnd(c->wrEnd);
        const TcoP a = w->pointFromEnd(f, 0), b = w->pointFromEnd(f, 1);
        if (wrMeSamePt7(a, b)) continue;
        if (isOblique(a, b)) return out;
        const int ax = wrMeSame7(a.y, b.y) ? 0 : 1;
        if (axis < 0) axis = ax;
        if (ax != axis) return out;
        // The far end's offset from the trunk's near point, across and along the trunk.
        const TcoP d = coPSub(a, t.p0);
        const double len = coPLength(along);
        if (len <= 0) return out;
        const double alongV = (d.x * along.x + d.y * along.y) / len;
        const double acrossV = (d.y * along.x - d.x * along.y) / len;
        if (firstAcross == 0) firstAcross = acrossV;
        if (firstAlong == 0) firstAlong = alongV;
        if (acrossV * firstAcross < 0 || alongV * firstAlong < 0) return out;
    }
    double best[2] = {0, 0};
    TwConn* bestConn[2] = {nullptr, nullptr};
    for (TwConn* c : trunk) {
        uint8_t kind = 2;
        double v = 0;
        wrMeOf(c)->branchTurn(c->wrEnd, kind, v);
        if (kind < 2 && v > best[kind]) {
            best[kind] = v;
            bestConn[kind] = c;
        }
    }
    const double sum = best[0] + best[1];
    const double share = sum > 0 ? best[0] / sum : 0;
    TwConn* chosen = nullptr;
    if (share > 0.01 && share < 0.99) chosen = best[0] > best[1] ? bestConn[0] : bestConn[1];
    out.form = 2;
    if (chosen) {
        const TwConn* first = trunk.front();
        const Twr* fw = wrMeOf(first);
        const uint8_t f = Twr::otherEnd(first->wrEnd);
        const bool turns = fw->points->count() >= 3 &&
            !isOblique(fw->pointFromEnd(f, 0), fw->pointFromEnd(f, 1)) &&
            !isOblique(fw->pointFromEnd(f, 1), fw->pointFromEnd(f, 2)) &&
            wrMeSame7(fw->pointFromEnd(f, 0).y, fw->pointFromEnd(f, 1).y) !=
                wrMeSame7(fw->pointFromEnd(f, 1).y, fw->pointFromEnd(f, 2).y);
        if (turns) wrMeOf(chosen)->branchPoint(chosen->wrEnd, out, std::numbers::pi / 4);
    }
    return out;
}

// ---- merge groups and the popup -------------------------------------------------------------------

TwConn* Twr::mergeGroupLeader(uint8_t end, int32_t rank) const {
    const std::unique_ptr<Tobjs> list = sharedConnsAt(end, false);
    if (!list || list->count() == 0) return nullptr;
    std::vector<std::pair<int32_t, TwConn*>> leaders;
    for (int32_t i = 0; i < list->count(); ++i) {
        auto* r = static_cast<TwConn*>(list->getItem(i));
        const Twr* rw = wrMeOf(r);
        int32_t size = 1;
        bool leads = false;
        for (int32_t j = 0; j < list->count(); ++j) {
            auto* s = static_cast<TwConn*>(list->getItem(j));
            if (s == r) {
                leads = size == 1;
                continue;
            }
            const Twr* sw = wrMeOf(s);
            if (rw && sw && canMergeEnds(*rw, r->wrEnd, false, s->wrEnd, *sw)) ++size;
        }
        if (leads) leaders.emplace_back(size, r);
    }
    if (leaders.empty()) return nullptr;
    // Groups of equal size keep their list order.
    std::stable_sort(leaders.begin(), leaders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const int32_t k = std::clamp(rank - 1, 0, static_cast<int32_t>(leaders.size()) - 1);
    return leaders[static_cast<size_t>(k)].second;
}

bool Twr::inTopMergeGroup(uint8_t end) const {
    TwConn* l1 = mergeGroupLeader(end, 1);
    if (!l1 || l1 == connOf(end)) return true;
    const Twr* lw = wrMeOf(l1);
    return lw && canMergeEnds(*this, end, false, l1->wrEnd, *lw);
}

bool Twr::mergesWithConn(uint8_t end, const TwConn* c) const {
    if (c == connOf(end)) return true;
    const Twr* w = wrMeOf(c);
    return w && canMergeEnds(*this, end, true, c->wrEnd, *w);
}

TwConn* Twr::mergePartnerConn(uint8_t end) const {
    if (inTopMergeGroup(end)) {
        TwConn* l2 = mergeGroupLeader(end, 2);
        return l2 == mergeGroupLeader(end, 1) ? nullptr : l2;
    }
    return mergeGroupLeader(end, 1);
}

bool Twr::allSharersMerge(uint8_t end) const { return sharedConnCount(end, false) == sharedConnCount(end, true); }

uint8_t Twr::mergeEffectFlags(uint8_t end) const { return mergeEffects ? mergeEffects->effectOf(end).flags : 0; }

void Twr::mergeStateOf(uint8_t end, uint8_t changes, uint8_t state[2]) const {
    TwConn* l1 = mergeGroupLeader(end, 1);
    TwConn* l2 = mergeGroupLeader(end, 2);
    if (l2 == l1) l2 = nullptr;
    auto effectOfLeader = [](const TwConn* l) -> const TwrEndMergeEffect* {
        const Twr* w = wrMeOf(l);
        if (!w || !w->mergeEffects || w->mergeEffects->effectOf(l->wrEnd).flags == 0) return nullptr;
        return &w->mergeEffects->effectOf(l->wrEnd);
    };
    const bool swap = (changes & 3) != 0;
    auto set = [&](uint8_t a, uint8_t b, bool swaps) {
        state[0] = swaps && swap ? b : a;
        state[1] = swaps && swap ? a : b;
    };
    const uint8_t e = mergeEffectFlags(end);
    const bool top = inTopMergeGroup(end);
    const TwrEndMergeEffect* e1 = effectOfLeader(l1);
    const TwrEndMergeEffect* e2 = effectOfLeader(l2);
    if (e != 0) {
        const TwrEndMergeEffect& own = mergeEffects->effectOf(end);
        if (top)
            set(allSharersMerge(end) ? 1 : 0, e2 && !own.equals(*e2) ? 4 : 5, false);
        else if (e1 && own.equals(*e1))
            set(3, 1, true);
        else if (e1)
            set(2, 0, true);
        else
            set(0, 3, false);
    } else if (top) {
        set(1, e2 && !mergesWithConn(end, l2) ? 4 : 5, false);
    } else if (e1 && !mergesWithConn(end, l1)) {
        set(2, 1, true);
    } else {
        set(3, 1, true);
    }
}

// ---- taking over settings -------------------------------------------------------------------------

void Twr::ensureMergeEffects() {
    if (!mergeEffects) mergeEffects = std::make_unique<TwrEndMergeEffects>();
}

void Twr::takeMergeSettings(uint8_t targetEnd, Twr& source, uint8_t setting, uint8_t sourceEnd) {
    if (&source == this && sourceEnd == targetEnd) return;
    const TwrEndMergeEffect* from = source.mergeEffects ? &source.mergeEffects->effectOf(sourceEnd) : nullptr;
    ensureMergeEffects();
    if (setting & 0x02) {
        TwrEndMergeEffect& to = mergeEffects->effectOf(targetEnd);
        if (from) {
            // The source may be this very record when it is the other end's.
            const TwrEndMergeEffect copy = *from;
            copy.assignTo(to);
        } else {
            to.flags = 0;
        }
    }
    if (&source != this) {
        const double oldWidth = pen->width;
        if (setting & 0x01) {
            pen->kind = source.pen->kind;
            pen->patternFactor = source.pen->patternFactor;
        }
        pen->width = source.pen->width;
        if (setting & 0x01) pen->copyPaintFrom(*source.pen);
        if (source.pen->hasEdgePen()) {
            if (pen->hasEdgePen()) {
                pen->outlinePen->width = source.pen->outlinePen->width;
                if (setting & 0x01) pen->outlinePen->copyPaintFrom(*source.pen->outlinePen);
            } else {
                pen->copyEdgeFrom(*source.pen);
            }
        } else if (pen->hasEdgePen()) {
            pen->removeEdgePen();
        }
        pruneMergeEffects(false);
        if (!(pen->width == oldWidth)) changed();
        return;
    }
    pruneMergeEffects(false);
}

void Twr::applyMergeCommand(uint8_t end, int32_t command) {
    // Setting 2 is the merge line and the width, 3 the pen's kind and paint as well.
    switch (command) {
        case 0: return mergeAllAtEnd(end, 2);
        case 1: return mergeAllAtEnd(end, 3);
        case 2:
        case 4: return mergeOneAtEnd(end, 2);
        case 3:
        case 5: return mergeOneAtEnd(end, 3);
        default: return;
    }
}

void Twr::mergeAllAtEnd(uint8_t end, uint8_t setting) {
    const TwConn* own = connOf(end);
    const std::unique_ptr<Tobjs> list = sharedConnsAt(end, false);
    for (int32_t i = 0; i < list->count(); ++i) {
        auto* c = static_cast<TwConn*>(list->getItem(i));
        if (c == own) continue;
        if (Twr* w = wrMeOf(c)) w->takeMergeSettings(c->wrEnd, *this, setting, end);
    }
}

void Twr::mergeOneAtEnd(uint8_t end, uint8_t setting) {
    TwConn* partner = mergePartnerConn(end);
    if (!partner || partner == connOf(end)) return;
    if (Twr* w = wrMeOf(partner)) takeMergeSettings(end, *w, setting, partner->wrEnd);
}

int32_t Twr::mergeAllCount(uint8_t end) const {
    const int32_t n = sharedConnCount(end, false);
    return n == 1 ? 0 : n;
}

int32_t Twr::mergeOneCount(uint8_t end) const {
    TwConn* partner = mergePartnerConn(end);
    const Twr* w = wrMeOf(partner);
    if (!w) return 0;
    int32_t n = w->sharedConnCount(partner->wrEnd, true);
    if (partner != connOf(end) && !mergesWithConn(end, partner)) ++n;
    return n == 1 ? 0 : n;
}

void Twr::pruneMergeEffects(bool keep) {
    if (keep || !mergeEffects) return;
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        TwrEndMergeEffect& e = mergeEffects->effectOf(end);
        if ((e.flags & TwrEndMergeEffect::flagPenKind) && e.penKind == static_cast<uint8_t>(pen->kind))
            e.setPenKind(false, 0);
        if ((e.flags & TwrEndMergeEffect::flagColor) && pen->isColorPenOf(static_cast<Tcolor32>(e.color)) &&
            pen->kind == pkSolid)
            e.setColor(false, 0);
    }
    if (!mergeEffects->hasAny()) mergeEffects.reset();
}

}  // namespace trevix
