#include "trevix/connectors/vxWrMerge.h"

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxWConns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace trevix {

// ---- stored effects -----------------------------------------------------------------------------

void TwrEndMergeEffect::read(TvxFile& f) {
    f.readByte(flags);
    penKind = 0;
    color = 0;
    if (flags & flagPenKind) f.readByte(penKind);
    if (flags & flagColor) f.readInt32(color);
}

void TwrEndMergeEffect::write(TvxFile& f) const {
    f.writeByte(flags);
    if (flags & flagPenKind) f.writeByte(penKind);
    if (flags & flagColor) f.writeInt32(color);
}

void TwrEndMergeEffect::assignTo(TwrEndMergeEffect& other) const {
    other.flags = flags;
    other.penKind = penKind;
    other.color = color;
}

bool TwrEndMergeEffect::equals(const TwrEndMergeEffect& other) const {
    return flags == other.flags && penKind == other.penKind && color == other.color;
}

void TwrEndMergeEffect::setPenKind(bool on, uint8_t kind) {
    if (on) {
        flags |= flagPenKind;
        penKind = kind;
    } else {
        flags = static_cast<uint8_t>(flags & ~flagPenKind);
        penKind = 0;
    }
}

void TwrEndMergeEffect::setAnyWidth(bool on) {
    flags = on ? static_cast<uint8_t>(flags | flagAnyWidth) : static_cast<uint8_t>(flags & ~flagAnyWidth);
}

void TwrEndMergeEffect::setColor(bool on, Tcolor32 c) {
    if (on) {
        flags |= flagColor;
        color = static_cast<int32_t>(c);
    } else {
        flags = static_cast<uint8_t>(flags & ~flagColor);
    }
}

void TwrEndMergeEffects::read(TvxFile& f) {
    startEffect.read(f);
    endEffect.read(f);
}

void TwrEndMergeEffects::write(TvxFile& f) const {
    startEffect.write(f);
    endEffect.write(f);
}

std::unique_ptr<TwrEndMergeEffects> TwrEndMergeEffects::clone() const {
    auto c = std::make_unique<TwrEndMergeEffects>();
    startEffect.assignTo(c->startEffect);
    endEffect.assignTo(c->endEffect);
    return c;
}

// ---- the pen test -------------------------------------------------------------------------------

namespace {

const TwrEndMergeEffect* effectAt(const Twr& w, uint8_t end, bool withEffects) {
    if (!withEffects || !w.mergeEffects) return nullptr;
    return &w.mergeEffects->effectOf(end);
}

bool has(const TwrEndMergeEffect* e, uint8_t flag) { return e && (e->flags & flag) != 0; }

// The colour a side paints with in the merge, when it is known.
bool knownColor(const TpenStyle& pen, const TwrEndMergeEffect* e, Tcolor32& c) {
    if (has(e, TwrEndMergeEffect::flagColor)) {
        c = static_cast<Tcolor32>(e->color);
        return true;
    }
    if (pen.paint == 0 || pen.fillIsSolid()) {
        c = pen.paint == 0 ? pen.color : pen.fill->color;
        return true;
    }
    return false;
}

bool samePaint(const TpenStyle& a, const TwrEndMergeEffect* ea, const TpenStyle& b, const TwrEndMergeEffect* eb) {
    Tcolor32 ca = 0;
    Tcolor32 cb = 0;
    if (knownColor(a, ea, ca) && knownColor(b, eb, cb)) return ca == cb;
    if (has(ea, TwrEndMergeEffect::flagColor) || has(eb, TwrEndMergeEffect::flagColor)) return false;
    if (a.fill || b.fill) return a.fill && b.fill && a.fill->equals(b.fill.get());
    return a.equals(&b);
}

bool penTest(const Twr& a, uint8_t endA, const Twr& b, uint8_t endB, bool withEffects) {
    const TwrEndMergeEffect* ea = effectAt(a, endA, withEffects);
    const TwrEndMergeEffect* eb = effectAt(b, endB, withEffects);
    const TpenStyle& pa = *a.pen;
    const TpenStyle& pb = *b.pen;
    const uint8_t kindA = has(ea, TwrEndMergeEffect::flagPenKind) ? ea->penKind : static_cast<uint8_t>(pa.kind);
    const uint8_t kindB = has(eb, TwrEndMergeEffect::flagPenKind) ? eb->penKind : static_cast<uint8_t>(pb.kind);
    if (kindA != kindB) return false;
    const bool anyWidth = has(ea, TwrEndMergeEffect::flagAnyWidth) && has(eb, TwrEndMergeEffect::flagAnyWidth);
    if (!anyWidth && !nearlyEqual(pa.width, pb.width)) return false;
    if (!samePaint(pa, ea, pb, eb)) return false;
    if (pa.hasEdgePen() != pb.hasEdgePen()) return false;
    if (pa.hasEdgePen()) {
        if (!nearlyEqual(pa.outlinePen->width, pb.outlinePen->width)) return false;
        if (!samePaint(*pa.outlinePen, nullptr, *pb.outlinePen, nullptr)) return false;
    }
    return true;
}

}  // namespace

bool canMergeEnds(const Twr& a, uint8_t endA, bool withEffects, uint8_t endB, const Twr& b) {
    if (withEffects) return penTest(a, endA, b, endB, true);
    return penTest(a, endA, b, endB, false) && penTest(a, endA, b, endB, true);
}

double mergeDotSize(double penWidth) {
    const double w = penWidth / TvxSysBase::unitsPerMm;
    double mm = 0;
    if (w < 0.349)
        mm = 0.5;
    else if (w < 0.699)
        mm = 0.7;
    else if (w < 0.899)
        mm = 0.9;
    else
        mm = std::max(w, 1.0);
    return mm * TvxSysBase::unitsPerMm;
}

// ---- mergers ------------------------------------------------------------------------------------

namespace {

// Two connections' connectors and ends.
Twr* wrOf(const TwConn* c) { return c ? dynamic_cast<Twr*>(c->connector()) : nullptr; }

// A degenerate range widens to at least 1 unit on each side.
void widen(double& lo, double& hi) {
    if (hi - lo < 2) {
        const double m = (lo + hi) / 2;
        lo = m - 1;
        hi = m + 1;
    }
}

// The far value moves to the larger of half the range and 1 unit beyond the near one.
void widenFrom(double nearV, double& farV) {
    if (std::fabs(farV - nearV) >= 1) return;
    const double dir = farV < nearV ? -1 : 1;
    farV = nearV + dir * std::max(std::fabs(farV - nearV) / 2, 1.0);
}

void addCountOf(TwConn* c, int32_t n) {
    if (Twr* w = wrOf(c)) {
        w->mergers().addCount(c->wrEnd, n);
        w->dropIdleMergers();
    }
}

}  // namespace

bool TmrSeg::horizontal() const { return nearlyEqual(p0.y, p1.y); }
bool TmrSeg::vertical() const { return nearlyEqual(p0.x, p1.x) && !nearlyEqual(p0.y, p1.y); }
bool TmrSeg::lists(const TwConn* c) const { return std::find(conns.begin(), conns.end(), c) != conns.end(); }

bool TmrSeg::holdsInside(const TcoP& p, double margin) const {
    if (horizontal()) {
        const double lo = std::min(p0.x, p1.x), hi = std::max(p0.x, p1.x);
        return std::fabs(p.y - p0.y) < 1e-7 && p.x > lo + margin && p.x < hi - margin;
    }
    if (vertical()) {
        const double lo = std::min(p0.y, p1.y), hi = std::max(p0.y, p1.y);
        return std::fabs(p.x - p0.x) < 1e-7 && p.y > lo + margin && p.y < hi - margin;
    }
    return false;
}

void TwrEndMergers::addCount(uint8_t end, int32_t n) {
    int32_t& c = counts[end & 1];
    c += n;
    if (c < 0) c = 0;
    if (c == 0 && mergers[end & 1] && !mergers[end & 1]->busy) mergers[end & 1].reset();
}

bool TwrEndMergers::idle() const {
    if (anyMerged()) return false;
    for (const auto& m : mergers)
        if (m && m->busy) return false;
    return true;
}

TmrSeg* TwrEndMergers::segOf(uint8_t end, const Twr& wr) const {
    TwrEndMerger* m = mergerOf(end);
    if (!m) return nullptr;
    // Compared by address only: a copy may still list records of partners that have gone since.
    const TwConn* own[2] = {wr.connOf(0), wr.connOf(1)};
    for (TmrSeg& s : m->segs)
        for (TwConn* c : s.conns)
            if (c && (c == own[0] || c == own[1])) return &s;
    return nullptr;
}

TwrEndMergers& Twr::mergers() {
    if (!mergeInfo) mergeInfo = std::make_unique<TwrEndMergers>();
    return *mergeInfo;
}

void Twr::dropIdleMergers() {
    if (mergeInfo && mergeInfo->idle() && !mergeInfo->mergerOf(0) && !mergeInfo->mergerOf(1)) mergeInfo.reset();
}

bool endCanMerge(const Twr& wr, uint8_t end) {
    if (wr.routing != 1 || wr.needsRoute) return false;
    TwConn* c = wr.connOf(end);
    const int32_t n = wr.points->count();
    if (!c || n < 2) return false;
    const TcoP a = end == 0 ? wr.points->firstPoint() : wr.points->lastPoint();
    const TcoP b = end == 0 ? wr.points->secondPoint() : TcoP{wr.points->getX(n - 2), wr.points->getY(n - 2)};
    switch (c->sideOf()) {
    case 1: return nearlyEqual(a.y, b.y) && b.x <= a.x;
    case 2: return nearlyEqual(a.y, b.y) && b.x >= a.x;
    case 3: return nearlyEqual(a.x, b.x) && b.y >= a.y;
    case 4: return nearlyEqual(a.x, b.x) && b.y <= a.y;
    default: return true;
    }
}

std::unique_ptr<TwrEndMerger> TwrEndMerger::clone() const {
    auto m = std::make_unique<TwrEndMerger>();
    m->segs = segs;
    m->leadConn = leadConn;
    m->end = end;
    m->segFlag = segFlag;
    m->lead = lead;
    m->leadPt = leadPt;
    m->arrow = arrow;
    m->hasDotStyle = hasDotStyle;
    m->dotColor = dotColor;
    m->dotSize = dotSize;
    return m;
}

std::vector<TcoP> TwrEndMerger::routeOf(const TwConn* c) const {
    std::vector<TcoP> r;
    const Twr* w = wrOf(c);
    if (!w) return r;
    for (int32_t i = 0; i < w->points->count(); ++i) r.push_back({w->points->getX(i), w->points->getY(i)});
    if (c->wrEnd == 1) std::reverse(r.begin(), r.end());
    return r;
}

void TwrEndMerger::take(TmrSeg& s, TwConn* c, const TcoP& a, const TcoP& b) {
    const bool h = nearlyEqual(a.y, b.y);
    if (s.conns.empty()) {
        s.p0 = a;
        s.p1 = b;
        if (sameCoPoint(a, b)) {
            // A zero-length piece reaches 10 units out of the side it leaves by.
            switch (c->sideOf()) {
            case 1: s.p1.x -= 10; break;
            case 2: s.p1.x += 10; break;
            case 3: s.p1.y += 10; break;
            case 4: s.p1.y -= 10; break;
            default: break;
            }
        }
        if (s.horizontal())
            widenFrom(s.p0.x, s.p1.x);
        else
            widenFrom(s.p0.y, s.p1.y);
    } else if (h) {
        const bool up = s.p1.x >= s.p0.x;
        const double lo = std::min({s.p0.x, s.p1.x, a.x, b.x});
        const double hi = std::max({s.p0.x, s.p1.x, a.x, b.x});
        s.p0.x = up ? lo : hi;
        s.p1.x = up ? hi : lo;
    } else {
        const bool up = s.p1.y >= s.p0.y;
        const double lo = std::min({s.p0.y, s.p1.y, a.y, b.y});
        const double hi = std::max({s.p0.y, s.p1.y, a.y, b.y});
        s.p0.y = up ? lo : hi;
        s.p1.y = up ? hi : lo;
    }
    if (!s.lists(c)) {
        s.conns.push_back(c);
        addCountOf(c, 1);
    }
}

void TwrEndMerger::contribute(TwConn* c, int32_t n) {
    const std::vector<TcoP> r = routeOf(c);
    if (r.size() < 2) return;
    const int32_t segCount = static_cast<int32_t>(r.size()) - 1;
    // The last segment enters the other end and is never shared.
    if (n < 0 || n > segCount - 1) n = segCount - 1;
    for (int32_t k = 0; k < n; ++k) {
        const TcoP a = r[static_cast<size_t>(k)];
        const TcoP b = r[static_cast<size_t>(k + 1)];
        const bool h = nearlyEqual(a.y, b.y);
        const bool v = !h && nearlyEqual(a.x, b.x);
        if (!h && !v) break;
        TmrSeg* into = nullptr;
        for (size_t i = static_cast<size_t>(k); i < segs.size() && !into; ++i) {
            TmrSeg& s = segs[i];
            double lo = h ? std::min(a.x, b.x) : std::min(a.y, b.y);
            double hi = h ? std::max(a.x, b.x) : std::max(a.y, b.y);
            double slo = h ? std::min(s.p0.x, s.p1.x) : std::min(s.p0.y, s.p1.y);
            double shi = h ? std::max(s.p0.x, s.p1.x) : std::max(s.p0.y, s.p1.y);
            widen(lo, hi);
            widen(slo, shi);
            const bool sameLine = h ? (s.horizontal() && nearlyEqual(s.p0.y, a.y)) : (s.vertical() && nearlyEqual(s.p0.x, a.x));
            if (sameLine && lo < shi - 1e-7 && hi > slo + 1e-7) into = &s;
        }
        if (!into) {
            segs.emplace_back();
            into = &segs.back();
        }
        const bool fresh = into->conns.empty();
        take(*into, c, a, b);
        if (fresh) {
            into->r0 = into->p0;
            into->r1 = into->p1;
        }
        // Where the route turns away at an end of the segment, the end reaches toward its turn.
        auto turnsAt = [&](size_t at, size_t next) {
            return next < r.size() && !sameCoPoint(r[at], r[next]) && (h ? !nearlyEqual(r[next].y, r[at].y) : !nearlyEqual(r[next].x, r[at].x));
        };
        if (sameCoPoint(b, into->p1) && turnsAt(static_cast<size_t>(k + 1), static_cast<size_t>(k + 2)))
            into->r1 = r[static_cast<size_t>(k + 2)];
        if (k > 0 && sameCoPoint(a, into->p0) && turnsAt(static_cast<size_t>(k), static_cast<size_t>(k - 1)))
            into->r0 = r[static_cast<size_t>(k - 1)];
    }
    // A partner that is one straight line along the trunk.
    if (!segs.empty()) {
        const bool h = segs.front().horizontal();
        bool straight = true;
        for (const TcoP& p : r) straight = straight && (h ? nearlyEqual(p.y, r.front().y) : nearlyEqual(p.x, r.front().x));
        if (straight) segFlag = 1;
    }
}

int32_t TwrEndMerger::countOf(const TwConn* c) const {
    int32_t n = 0;
    for (const TmrSeg& s : segs) n += s.lists(c) ? 1 : 0;
    return n;
}

void TwrEndMerger::chooseLead() {
    leadConn = nullptr;
    lead = 0;
    arrow = nullptr;
    if (segs.empty() || segs.front().conns.empty()) return;
    const std::vector<TwConn*>& trunk = segs.front().conns;
    auto arrowOf = [](const TwConn* c) -> TLineArrow* {
        const Twr* w = wrOf(c);
        TLineArrow* a = c->wrEnd == 0 ? w->startArrow.get() : w->endArrow.get();
        return TLineArrow::hasHead(a) ? a : nullptr;
    };
    bool anyArrow = false;
    for (const TwConn* c : trunk) anyArrow = anyArrow || arrowOf(c);
    double widest = 0, longestFixed = 0, longestAuto = 0;
    bool fixedSeen = false;
    for (TwConn* c : trunk) {
        if (anyArrow && !arrowOf(c)) continue;
        const Twr* w = wrOf(c);
        const double len = w->leadLengthAt(c->wrEnd);
        const uint8_t mode = c->wrEnd == 0 ? w->startLeadMode : w->endLeadMode;
        if (w->pen->width > widest) {
            leadConn = c;
            widest = w->pen->width;
        }
        if (mode == 1 && std::fabs(len) >= longestFixed) {
            leadConn = c;
            longestFixed = std::fabs(len);
            fixedSeen = true;
        } else if (mode == 0 && !fixedSeen && std::fabs(len) >= longestAuto) {
            leadConn = c;
            longestAuto = std::fabs(len);
        }
        if (leadConn == c) {
            lead = len;
            arrow = arrowOf(c);
        }
    }
    if (!leadConn) {
        leadConn = trunk.front();
        lead = wrOf(leadConn)->leadLengthAt(leadConn->wrEnd);
        arrow = arrowOf(leadConn);
    }
    // The trunk's near end: the one nearer to the leading record's attachment point.
    TmrSeg& t = segs.front();
    const TcoP at = leadConn->docPoint();
    const bool nearIsP0 = std::hypot(t.p0.x - at.x, t.p0.y - at.y) <= std::hypot(t.p1.x - at.x, t.p1.y - at.y);
    TcoP& nearP = nearIsP0 ? t.p0 : t.p1;
    const TcoP farP = nearIsP0 ? t.p1 : t.p0;
    if (arrow && arrow->placeOnSegment(farP, nearP, *wrOf(leadConn)->pen, lead))
        leadPt = arrow->base;
    else
        leadPt = lead != 0 ? moveSegmentEnd(farP, nearP, -lead) : nearP;
    nearP = leadPt;
}

void TwrEndMerger::build(Twr& wr, uint8_t forEnd, bool merging) {
    segs.clear();
    built = 0;
    leadConn = nullptr;
    segFlag = 0;
    end = forEnd;
    TwConn* own = wr.connOf(forEnd);
    T2obj* obj = wr.objOf(forEnd);
    if (!own || !obj || !endCanMerge(wr, forEnd)) return;
    busy = 1;
    // The records at the same point and side whose connectors can take part.
    std::vector<TwConn*> shared;
    const TcoP at = own->docPoint();
    for (int32_t i = 0; i < obj->connectionCount(); ++i) {
        TwConn* c = obj->connections->conn(i);
        Twr* other = wrOf(c);
        if (!other || !sameCoPoint(c->docPoint(), at) || c->sideOf() != own->sideOf()) continue;
        if (!endCanMerge(*other, c->wrEnd)) continue;
        if (c != own && merging && !canMergeEnds(wr, forEnd, true, c->wrEnd, *other)) continue;
        shared.push_back(c);
    }
    if (shared.size() < 2) {
        busy = 0;
        return;
    }
    // Counts left by an earlier build of this merge start again from nothing.
    for (TwConn* c : shared) addCountOf(c, -wrOf(c)->mergers().countOf(c->wrEnd));
    for (TwConn* c : shared) contribute(c, -1);
    // Prune: a record alone in a segment shares nothing from there on.
    const std::vector<TwConn*> trunk = segs.empty() ? std::vector<TwConn*>{} : segs.front().conns;
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < segs.size() && !again; ++i) {
            if (segs[i].conns.size() != 1) continue;
            TwConn* lone = segs[i].conns.front();
            for (size_t k = i; k < segs.size(); ++k)
                if (std::erase(segs[k].conns, lone) > 0) addCountOf(lone, -1);
            again = true;
        }
    }
    // Rebuild from what each trunk record still shares.
    segs.clear();
    segFlag = 0;
    for (TwConn* c : trunk) {
        TwrEndMergers& m = wrOf(c)->mergers();
        const int32_t n = m.countOf(c->wrEnd);
        addCountOf(c, -n);
        if (n > 0) contribute(c, n);
    }
    for (const TmrSeg& s : segs)
        if (s.conns.size() < 2)
            for (TwConn* c : s.conns) addCountOf(c, -1);
    std::erase_if(segs, [](const TmrSeg& s) { return s.conns.size() < 2; });
    built = segs.empty() ? 0 : 1;
    if (!segs.empty()) {
        chooseLead();
        // Every partner holds its own copy of the merge.
        for (TwConn* c : segs.front().conns) {
            Twr* w = wrOf(c);
            if (w->mergers().mergerOf(c->wrEnd) != this) w->mergers().setMerger(c->wrEnd, clone());
        }
    }
    busy = 0;
    wr.dropIdleMergers();
}

std::vector<TcoP> TwrEndMerger::junctions() const {
    std::vector<TcoP> out;
    auto add = [&out](const TcoP& p) {
        for (const TcoP& q : out)
            if (sameCoPoint(p, q)) return;
        out.push_back(p);
    };
    for (size_t i = 0; i + 1 < segs.size(); ++i) {
        const TmrSeg& a = segs[i];
        const TmrSeg& b = segs[i + 1];
        for (const TcoP& p : {b.p0, b.p1})
            if (a.holdsInside(p)) add(p);
        for (const TcoP& p : {a.p0, a.p1})
            if (b.holdsInside(p)) add(p);
    }
    return out;
}

}  // namespace trevix
