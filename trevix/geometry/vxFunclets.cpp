#include "trevix/geometry/vxFunclets.h"

#include <cmath>
#include <utility>

#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

namespace {

void readPoint(TvxFile& f, TcoP& p) {
    requireBytes(f, 16);
    f.readFields(p.x, p.y);
}

void writePoint(TvxFile& f, const TcoP& p) {
    f.writeFields(p.x, p.y);
}

// The Bezier controls of the parabola p0, apex, p3.
void parabolaControls(const TcoP& p0, const TcoP& a, const TcoP& p3, TcoP& c1, TcoP& c2) {
    c1 = TcoP{(2 * a.x + p0.x) / 3, (2 * a.y + p0.y) / 3};
    c2 = TcoP{(2 * a.x + p3.x) / 3, (2 * a.y + p3.y) / 3};
}

}  // namespace

// ---- Tfunclet -----------------------------------------------------------------------------------

std::unique_ptr<Tfunclet> Tfunclet::createOfClass(uint8_t classId) {
    switch (classId) {
        case 0: return std::make_unique<TftEllipticArc>();
        case 1: return std::make_unique<TftParabolicArc>();
        default: return nullptr;
    }
}

void Tfunclet::read(TvxFile& f) {
    requireBytes(f, 5);
    uint8_t unused = 0;
    f.readFields(unused, segment);
}

void Tfunclet::write(TvxFile& f) const {
    f.writeByte(classId());
    f.writeByte(0);
    f.writeInt32(segment);
}

void Tfunclet::assignTo(Tfunclet& other) const { other.segment = segment; }

bool Tfunclet::loadPoints(const TcoPointArray& pts, bool) {
    const int64_t i = 3 * static_cast<int64_t>(segment);
    if (i < 0 || static_cast<int64_t>(pts.size()) < i + 4) return false;
    const TcoP& a = pts[i];
    const TcoP& b = pts[i + 1];
    const TcoP& c = pts[i + 2];
    const TcoP& d = pts[i + 3];
    if (sameCoPoint(a, p0) && sameCoPoint(b, p1) && sameCoPoint(c, p2) && sameCoPoint(d, p3)) return false;
    p0 = a, p1 = b, p2 = c, p3 = d;
    return true;
}

void Tfunclet::addStraight(TPs& ps, bool addStart, bool addEnd) const {
    if (addStart) ps.addNoRepeat(p0);
    if (addEnd) ps.addNoRepeat(p3);
}

void Tfunclet::appendDegenerateBezier(TPs& ps) const {
    ps.addPoint(p0);
    ps.addPoint(p3);
    ps.addPoint(p3);
}

void Tfunclet::reverseSegment(const TcoPointArray& pts) {
    const int32_t n = (static_cast<int32_t>(pts.size()) + 2) / 3 - 1;
    segment = n - segment - 1;
}

// ---- TftParabolicArc ----------------------------------------------------------------------------

TftParabolicArc::TftParabolicArc() : apex(undefCoPoint()) {}

void TftParabolicArc::read(TvxFile& f) {
    Tfunclet::read(f);
    readPoint(f, apex);
}

void TftParabolicArc::write(TvxFile& f) const {
    Tfunclet::write(f);
    writePoint(f, apex);
}

void TftParabolicArc::assignTo(Tfunclet& other) const {
    Tfunclet::assignTo(other);
    static_cast<TftParabolicArc&>(other).apex = apex;
}

std::unique_ptr<Tfunclet> TftParabolicArc::clone() const {
    auto copy = std::make_unique<TftParabolicArc>();
    assignTo(*copy);
    return copy;
}

bool TftParabolicArc::loadPoints(const TcoPointArray& pts, bool keep) {
    const bool changed = Tfunclet::loadPoints(pts, keep);
    if (changed && !keep) recompute();
    return changed;
}

bool TftParabolicArc::isValid() const { return pointIsNotNaN(apex); }

void TftParabolicArc::recompute() {
    apex = undefCoPoint();
    if (sameCoPoint(p0, p1) || sameCoPoint(p2, p3)) return;  // no tangent direction
    const bool side = turnsRight(p1, p0, p3);
    if (turnsRight(p2, p0, p3) != side) return;  // an S-shaped segment
    TcoP a;
    if (!lineIntersectionCore(p0, p1, p2, p3, a)) return;
    if (turnsRight(a, p0, p3) != side) return;
    if (coPDistance(coPMidpoint(p0, p3), a) > 14 * coPDistance(p0, p3)) return;
    apex = a;
}

void TftParabolicArc::transformed(const TcoPointArray& pts, const T2AT&) {
    Tfunclet::loadPoints(pts, true);
    recompute();
}

void TftParabolicArc::scaledAbout(const TcoPointArray& pts, double, double, double, double) {
    Tfunclet::loadPoints(pts, true);
    recompute();
}

void TftParabolicArc::movedBy(const TcoPointArray& pts, double, double) {
    Tfunclet::loadPoints(pts, true);
    recompute();
}

void TftParabolicArc::reversed(const TcoPointArray& pts) {
    reverseSegment(pts);
    Tfunclet::loadPoints(pts, true);
    recompute();
}

void TftParabolicArc::addToPs(TPs& ps, bool addStart, double penWidth, double pixelsPerUnit, bool addEnd) const {
    if (!isValid()) {
        addStraight(ps, addStart, addEnd);
        return;
    }
    TcoP c1, c2;
    parabolaControls(p0, apex, p3, c1, c2);
    ps.addCubicBezier(p0, c1, c2, p3, penWidth, pixelsPerUnit, addStart, addEnd);
}

void TftParabolicArc::appendBezierPoints(TPs& ps) const {
    if (!isValid()) {
        appendDegenerateBezier(ps);
        return;
    }
    TcoP c1, c2;
    parabolaControls(p0, apex, p3, c1, c2);
    ps.addPoint(c1);
    ps.addPoint(c2);
    ps.addPoint(p3);
}

// ---- TftEllipticArc -----------------------------------------------------------------------------

void TftEllipticArc::read(TvxFile& f) {
    Tfunclet::read(f);
    requireBytes(f, 1);
    f.readByte(mode);
    if (mode == 1) readPoint(f, through);
    requireBytes(f, 7 * 8);
    for (double* x : {&arc.cx, &arc.cy, &arc.rx, &arc.ry, &arc.rotation, &arc.start, &arc.end}) f.readDouble(*x);
    arc.flag = 0;
}

void TftEllipticArc::write(TvxFile& f) const {
    Tfunclet::write(f);
    f.writeByte(mode);
    if (mode == 1) writePoint(f, through);
    for (double x : {arc.cx, arc.cy, arc.rx, arc.ry, arc.rotation, arc.start, arc.end}) f.writeDouble(x);
}

void TftEllipticArc::assignTo(Tfunclet& other) const {
    Tfunclet::assignTo(other);
    auto& o = static_cast<TftEllipticArc&>(other);
    o.mode = mode;
    o.through = through;
    o.arc = arc;
}

std::unique_ptr<Tfunclet> TftEllipticArc::clone() const {
    auto copy = std::make_unique<TftEllipticArc>();
    assignTo(*copy);
    return copy;
}

bool TftEllipticArc::loadPoints(const TcoPointArray& pts, bool keep) {
    const bool changed = Tfunclet::loadPoints(pts, keep);
    if (changed && !keep) recompute();
    return changed;
}

void TftEllipticArc::recompute() {
    bool ok = false;
    if (mode == 0)
        ok = fitArcToTangents(p0, p1, p2, p3, arc);
    else if (mode == 1)
        ok = arcThroughPointWithTangents(p0, coPSub(p1, p0), p3, coPSub(p3, p2), through, arc);
    if (!ok) arc.rx = arc.ry = 0;
}

bool TftEllipticArc::runsCounterClockwise() const {
    const TcoP pts[3] = {p0, coPMidpoint(p1, p2), p3};
    return polygonIsCounterClockwise(pts);
}

void TftEllipticArc::transformed(const TcoPointArray& pts, const T2AT& t) {
    Tfunclet::loadPoints(pts, true);
    if (mode == 1) t.transformXY(through.x, through.y, through.x, through.y);
    recompute();
}

void TftEllipticArc::scaledAbout(const TcoPointArray& pts, double cx, double cy, double sx, double sy) {
    Tfunclet::loadPoints(pts, true);
    if (mode == 1) through = TcoP{cx + sx * (through.x - cx), cy + sy * (through.y - cy)};
    recompute();
}

void TftEllipticArc::movedBy(const TcoPointArray& pts, double dx, double dy) {
    Tfunclet::loadPoints(pts, true);
    if (mode == 1) through = TcoP{through.x + dx, through.y + dy};
    recompute();
}

void TftEllipticArc::reversed(const TcoPointArray& pts) {
    // The through point is absolute, as when the curve moves: running the segment the other way
    // round leaves the arc where it was.
    reverseSegment(pts);
    Tfunclet::loadPoints(pts, true);
    recompute();
}

void TftEllipticArc::addToPs(TPs& ps, bool addStart, double penWidth, double pixelsPerUnit, bool addEnd) const {
    if (!isValid()) {
        addStraight(ps, addStart, addEnd);
        return;
    }
    ps.addEllipticArc(arc, runsCounterClockwise() ? 1 : 0, penWidth, pixelsPerUnit, addStart, addEnd);
}

void TftEllipticArc::appendBezierPoints(TPs& ps) const {
    if (!isValid()) {
        appendDegenerateBezier(ps);
        return;
    }
    TarcParams a = arc;
    const bool ccw = runsCounterClockwise();
    if (ccw ? a.start > a.end : a.start < a.end) std::swap(a.start, a.end);
    appendArcBeziers(ps, a);
}

// ---- Tfunclets ----------------------------------------------------------------------------------

Tfunclets::~Tfunclets() { freeAll(); }

void Tfunclets::readFrom(TvxFile& f) {
    requireBytes(f, 4);
    int32_t n = 0;
    f.readInt32(n);
    // Items are appended one by one, so a count beyond the data fails at the first missing item.
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<Tfunclet> item = readItemOfClassByte<Tfunclet>(f);
        add(item.get());
        item.release();
    }
}

void Tfunclets::writeTo(TvxFile& f) const {
    f.writeInt32(count());
    for (int32_t i = 0; i < count(); ++i) item(i)->write(f);
}

std::unique_ptr<Tfunclets> Tfunclets::clone() const {
    auto list = std::make_unique<Tfunclets>();
    copyTo(*list);
    return list;
}

void Tfunclets::copyTo(Tfunclets& other) const {
    if (&other == this) return;
    other.freeAll();
    for (int32_t i = 0; i < count(); ++i) {
        std::unique_ptr<Tfunclet> copy = item(i)->clone();
        if (!copy) continue;
        other.add(copy.get());
        copy.release();
    }
}

Tfunclet* Tfunclets::itemWithIndex(int32_t i) {
    Tfunclet* f = item(i);
    f->listIndex = i;
    return f;
}

bool Tfunclets::next(const Tfunclet* cur, Tfunclet*& f) {
    const int32_t i = cur ? cur->listIndex + 1 : 0;
    if (i < 0 || i >= count()) {
        f = nullptr;
        return false;
    }
    f = itemWithIndex(i);
    return true;
}

void Tfunclets::sortBySegment() {
    compare = [](TObject* a, TObject* b) -> uint8_t {
        const int32_t x = static_cast<Tfunclet*>(a)->segment, y = static_cast<Tfunclet*>(b)->segment;
        return x < y ? cmpBefore : x > y ? cmpAfter : cmpEqual;
    };
    sortIfNeeded();
}

}  // namespace trevix
