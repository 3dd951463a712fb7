#include "trevix/core/vxLineArrow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

TLineArrow::TLineArrow() = default;

TLineArrow::~TLineArrow() = default;

// ---- size rules ----------------------------------------------------------------------------

double TLineArrow::headWidth() const {
    double factor = 1;
    switch (kind) {
        case kindOpenV:
        case kindBar:
        case kindRectangle:
        case kindDot:
        case kindDotCross: factor = 1.25; break;
        case kindDiamond: factor = 1.1; break;
        case kindHalfCircle: factor = 2.8; break;
        default: break;
    }
    return sizeOffset + lineWidth * factor * (2 + sizeClass);
}

double TLineArrow::lengthRatio() const {
    switch (kind) {
        case kindNone: return 0;
        case kindBar: return 0.1;
        case kindRectangle:
        case kindDot:
        case kindDotCross: return 1.0;
        case kindHalfCircle: return 0.5;
        default: return ratio / 1000.0;
    }
}

bool TLineArrow::ownPenEnabled() const { return ownPen && ownPen->kind != pkNone; }

bool TLineArrow::ownPenInUse() const { return penMode != penNone && ownPenEnabled(); }

double TLineArrow::ownPenWidth() const { return ownPenInUse() ? ownPen->width : 0; }

double TLineArrow::effectiveLength() const { return headLength() - ownPenWidth() / 2; }

double TLineArrow::halfWidth() const {
    if (ownPenInUse()) return std::max(0.0, (headWidth() - ownPen->width) / 2);
    return headWidth() / 2;
}

double TLineArrow::lineInset() const {
    if (headSuppressed) return 1;
    switch (kind) {
        case kindOpenV: return 0.8;
        case kindReversedTriangle:
        case kindDiamond: return 0.5;
        case kindNotched: return 0.333;
        case kindTriangle:
        case kindDot:
        case kindHalfCircle: return 0.1;
        default: return 0;
    }
}

TcoP TLineArrow::lineEnd() const { return pointAtFraction(base, tip, lineInset()); }

void TLineArrow::presetLength(uint8_t forKind, double lineW, double offset) {
    double value = 0;
    switch (forKind) {
        case kindTriangle:
        case kindReversedTriangle: value = lineW < offset ? 1.5 : lineW < 5 * offset ? 1 : 0.5; break;
        case kindOpenV: value = lineW < offset ? 1.35 : lineW < 5 * offset ? 1 : 0.5; break;
        case kindNotched: value = 1.5; break;
        case kindDiamond: value = 1.8; break;
        default: break;
    }
    ratio = static_cast<uint16_t>(std::lround(value * 1000));
}

std::vector<double> TLineArrow::lengthChoices(uint8_t forKind) {
    switch (forKind) {
        case kindTriangle:
        case kindReversedTriangle: return {0.3, 0.5, 0.7, 1.0, 1.5};
        case kindOpenV: return {0.3, 0.5, 0.7, 1.0, 1.35};
        case kindNotched: return {1.5};
        case kindDiamond: return {1.0, 1.8};
        default: return {0};
    }
}

// ---- own pen -------------------------------------------------------------------------------

void TLineArrow::addOwnPen() {
    if (ownPen) return;
    ownPen = TpenStyle::createColorWidth(color, headWidth() / 7);
    penMode = penClosedOutline;
    penFlags |= penFlagAutoWidth;
}

void TLineArrow::dropOwnPen() {
    penMode = penNone;
    penFlags = 0;
    ownPen.reset();
}

void TLineArrow::checkOwnPen(bool limitWidth) {
    if (!ownPenEnabled() || penMode == penNone) {
        dropOwnPen();
        return;
    }
    if (limitWidth) ownPen->width = std::min(ownPen->width, headWidth() / 3);
}

void TLineArrow::setPenOutline(bool open) {
    if (!ownPenInUse()) return;
    penMode = open && kind == kindTriangle ? penOpenOutline : penClosedOutline;
    updatePenWidth();
}

void TLineArrow::setAutoPenWidth(bool on) {
    if (on)
        penFlags |= penFlagAutoWidth;
    else
        penFlags &= static_cast<uint8_t>(~penFlagAutoWidth);
    updatePenWidth();
}

void TLineArrow::updatePenWidth() {
    if (!ownPen || !(penFlags & penFlagAutoWidth)) return;
    // An open outline of a triangle continues the line's edge lines around the head.
    if (edgeWidth != 0 && penMode == penOpenOutline && kind == kindTriangle)
        ownPen->width = edgeWidth;
    else
        ownPen->width = headWidth() / 7;
}

void TLineArrow::setSizeClass(uint8_t value) {
    sizeClass = value;
    updatePenWidth();
}

// ---- placement -----------------------------------------------------------------------------

void TLineArrow::fitToPen(const TpenStyle& linePen) {
    sizeOffset = TvxSysBase::unitsPerMm * linePen.effectiveWidthRatio();
    if (linePen.width > 0) {
        lineWidth = linePen.effectiveWidth();
    } else {
        lineWidth = TvxSysBase::stdPenWidth;
        sizeOffset = TvxSysBase::unitsPerMm;
    }
    edgeWidth = linePen.hasEdgePen() ? linePen.outlinePen->effectiveWidth() : 0;
    updatePenWidth();
}

bool TLineArrow::placeOnSegment(TcoP a, const TcoP& b, const TpenStyle& linePen, double d) {
    fitToPen(linePen);
    const double len = coPDistance(a, b);
    if (len < 1e-7) return false;
    if (d > 0 && d >= len) a = extendBeyondEnd(b, a, d);
    tip = pointToward(b, a, d);
    base = pointToward(tip, a, effectiveLength());
    return true;
}

TcoP TLineArrow::midPoint() const { return coPMidpoint(tip, base); }

// ---- value operations ----------------------------------------------------------------------

void TLineArrow::assignTo(TLineArrow& other) const {
    other.kind = kind;
    other.sizeClass = sizeClass;
    other.ratio = ratio;
    other.option = option;
    other.color = color;
    other.penMode = penMode;
    other.penFlags = penFlags;
    other.ownPen = ownPen ? ownPen->clone() : nullptr;
    other.lineWidth = lineWidth;
    other.edgeWidth = edgeWidth;
    other.sizeOffset = sizeOffset;
    other.headSuppressed = headSuppressed;
    other.filled = filled;
    other.referenceShift = referenceShift;
}

bool TLineArrow::sameLook(const TLineArrow& other) const {
    if (kind != other.kind || sizeClass != other.sizeClass || ratio != other.ratio || option != other.option ||
        color != other.color || penMode != other.penMode || penFlags != other.penFlags)
        return false;
    // A head with an own pen never shares a marker with one without.
    if ((ownPen != nullptr) != (other.ownPen != nullptr)) return false;
    if (ownPen && !ownPen->equals(other.ownPen.get())) return false;
    return std::fabs(lineWidth - other.lineWidth) < 1e-7 && std::fabs(sizeOffset - other.sizeOffset) < 1e-7 &&
        headSuppressed == other.headSuppressed && referenceShift == other.referenceShift;
}

int32_t markerOfLook(std::vector<std::unique_ptr<TLineArrow>>& list, const TLineArrow& arrow) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->sameLook(arrow)) return static_cast<int32_t>(i);
    auto copy = std::make_unique<TLineArrow>();
    arrow.assignTo(*copy);
    list.push_back(std::move(copy));
    return static_cast<int32_t>(list.size() - 1);
}

void TLineArrow::write(TvxFile& f) {
    f.writeByte(kind);
    if (kind == kindNone) return;
    flags = ownPenInUse() ? static_cast<uint8_t>(flags | flagOwnPen) : static_cast<uint8_t>(flags & ~flagOwnPen);
    f.writeFields(flags, sizeClass, ratio, option, color);
    if (flags & flagOwnPen) {
        f.writeFields(penMode, penFlags);
        ownPen->write(f);
    }
}

namespace {

// The length ratio that a legacy kind stands for; every legacy head becomes a triangle.
uint16_t legacyRatio(uint8_t legacyKind) {
    switch (legacyKind) {
        case 2: return 1000;
        case 3: return 700;
        case 4: return 500;
        case 5: return 300;
        default: return 1500;
    }
}

}  // namespace

void TLineArrow::read(TvxFile& f) {
    f.readByte(kind);
    if (kind == kindNone) return;
    if (f.version < currentFormVersion) {
        readLegacy(f);
        return;
    }
    f.readFields(flags, sizeClass, ratio, option, color);
    if (flags & flagOwnPen) {
        f.readFields(penMode, penFlags);
        if (!ownPen) ownPen = TpenStyle::create();
        ownPen->read(f);
    } else {
        penMode = penNone;
    }
}

void TLineArrow::readLegacy(TvxFile& f) {
    ratio = legacyRatio(kind);
    kind = kindTriangle;
    if (f.version >= ownPenFormVersion) {
        f.readFields(flags, sizeClass, option, color);
        if (flags & flagOwnPen) {
            f.readByte(penMode);
            if (!ownPen) ownPen = TpenStyle::create();
            ownPen->read(f);
        } else {
            penMode = penNone;
        }
        return;
    }
    f.readByte(sizeClass);
    bool skipped = false;
    f.readBool(skipped);
    f.readColor(color);
}

}  // namespace trevix
