#include "trevix/connectors/vxWrMerge.h"

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxPointList.h"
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

}  // namespace trevix
