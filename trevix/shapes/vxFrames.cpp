#include "trevix/shapes/vxFrames.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/shapes/vxFrameShared.h"

#include <array>
#include <cmath>

namespace trevix {

namespace {

// The stream version from which frames store their pen join.
constexpr int32_t versionFramePenJoin = 24;

struct TkindEntry {
    const char* caption;
    int32_t listIndex;
};

constexpr std::array<TkindEntry, lastFrameKind + 1> kindTable{{{"None", 0},
                                                               {"Rectangle", 1},
                                                               {"Circle", 3},
                                                               {"Ellipse", 4},
                                                               {"Rounded rectangle", 2},
                                                               {"Rhombus", 5},
                                                               {"Paper sheet", 6},
                                                               {"", -1},
                                                               {"Horizontal tip", 7},
                                                               {"Vertical tip", 8},
                                                               {"Parallelogram", 9},
                                                               {"Trapezium", 10},
                                                               {"Trapezium 2", 11},
                                                               {"Quadrilateral", 12},
                                                               {"Bracket", 13},
                                                               {"Star", 14},
                                                               {"Star 2", 15},
                                                               {"Cloud", 16}}};

template <class T>
std::unique_ptr<TframeBasic> make(TosTree* owner) {
    return std::make_unique<T>(owner);
}

// Each class under its kind number.
template <class... T>
void registerKinds() {
    (registerFrameClass(T::kindNumber, make<T>), ...);
}

}  // namespace

std::string frameKindCaption(uint8_t kind) { return kind <= lastFrameKind ? kindTable[kind].caption : ""; }
int32_t frameKindListIndex(uint8_t kind) { return kind <= lastFrameKind ? kindTable[kind].listIndex : -1; }

void registerFrameClasses() {
    registerKinds<TframeRect, TframeCircle, TframeEllipse, TframeRoundRect, TframeRhombus, TframePaperRect,
                  TframeSideForms, TframeHTips, TframeVTips, TframePGram, TframeTrapezium, TframeTrapezium2, TframeQuad,
                  TframeBracket, TframeStarC, TframeStarE, TframeCloud>();
}

// ---- Rectangle ----------------------------------------------------------------------------------

TframeRect::TframeRect(TosTree* owner) : TframeOfKind(owner) { TframeRect::applyDefaultJoin(); }

void TframeRect::read(TvxFile& f) {
    TframeBasic::read(f);
    if (f.version < versionFramePenJoin) applyDefaultJoin();
}

void TframeRect::applyDefaultJoin() { face->pen->join = 1; }

// ---- Rounded rectangle --------------------------------------------------------------------------

TframeRoundRect::TframeRoundRect(TosTree* owner) : TframeOfKind(owner) {
    hPadding = vPadding = 75;
    cornerMode = 1;
    TframeRoundRect::applyDefaultJoin();
}

void TframeRoundRect::read(TvxFile& f) {
    TframeRect::read(f);
    if (extraFlags & 1) {
        f.readByte(cornerMode);
        if (cornerMode == 2) {
            f.readFields(cornerWidth, cornerHeight);
        }
    } else {
        cornerMode = defaultCornerMode();
    }
}

void TframeRoundRect::write(TvxFile& f) {
    TframeRect::write(f);
    if (extraFlags & 1) {
        f.writeByte(cornerMode);
        if (cornerMode == 2) {
            f.writeFields(cornerWidth, cornerHeight);
        }
    }
}

void TframeRoundRect::copyTo(TframeBasic& other) const {
    TframeRect::copyTo(other);
    auto& o = static_cast<TframeRoundRect&>(other);
    o.cornerMode = cornerMode;
    o.cornerWidth = cornerWidth;
    o.cornerHeight = cornerHeight;
}

void TframeRoundRect::prepareExtraFlags() {
    extraFlags = 0;
    if (cornerMode == 2 || cornerMode != defaultCornerMode()) extraFlags |= 1;
}

void TframeRoundRect::applyDefaultJoin() { face->pen->join = 0; }

double TframeRoundRect::effectiveCornerWidth() const {
    return cornerMode == 1 ? standardRadius : cornerMode == 2 ? cornerWidth : 0.0;
}

double TframeRoundRect::effectiveCornerHeight() const {
    return cornerMode == 1 ? standardRadius : cornerMode == 2 ? cornerHeight : 0.0;
}

double TframeRoundRect::cornerInset() const {
    if (cornerMode != 1 && cornerMode != 2) return 0;
    const double pw = penWidth();
    const double w = effectiveCornerWidth();
    const double h = effectiveCornerHeight();
    if (w < (pw + hPadding) / 2 || h < (pw + vPadding) / 2) return 0;
    if (cornerMode == 1) return standardRadius * 0.2929;
    return ellipticCornerInset(w, h);
}

TframePaddings TframeRoundRect::computePaddings(int32_t align, double w, double h) {
    TframePaddings out = TframeRect::computePaddings(align, w, h);
    if (align != alignLeft && align != alignCentre && align != alignRight) return out;
    const double c = cornerInset();
    double leftPart = hPadding / 2 + c;
    double rightPart = leftPart;
    if (align == alignLeft) {
        leftPart = effectiveAlignPadding() + c;
        rightPart = hPadding + c;
    } else if (align == alignRight) {
        leftPart = hPadding + c;
        rightPart = effectiveAlignPadding() + c;
    }
    distributeExtraWidth(align, out, leftPart, rightPart, w);
    distributeExtraHeight(out, vPadding / 2 + c, vPadding / 2 + c, h);
    return out;
}

TcoRect TframeRoundRect::innerRect(const TcoRect& outer, int32_t align) {
    return TframeRect::innerRect(coRectInflated(outer, -cornerInset()), align);
}

void TframeRoundRect::resetCorner() {
    cornerMode = 1;
    cornerWidth = cornerHeight = 0;
    ownerChanged();
}

void TframeRoundRect::setCorner(double w, double h) {
    if (!(w > 0) || !(h > 0)) return;
    if (std::fabs(w - h) < 1e-7 && std::fabs(w - standardRadius) < 1e-7) {
        resetCorner();
        return;
    }
    cornerMode = 2;
    cornerWidth = static_cast<float>(w);
    cornerHeight = static_cast<float>(h);
    ownerChanged();
}

// ---- Paper sheet --------------------------------------------------------------------------------

void TframePaperRect::read(TvxFile& f) {
    TframeRoundRect::read(f);
    f.readSingle(foldSize);
}

void TframePaperRect::write(TvxFile& f) {
    TframeRoundRect::write(f);
    f.writeSingle(foldSize);
}

void TframePaperRect::copyTo(TframeBasic& other) const {
    TframeRoundRect::copyTo(other);
    static_cast<TframePaperRect&>(other).foldSize = foldSize;
}

void TframePaperRect::setFoldSize(double size) {
    foldSize = static_cast<float>(size);
    ownerChanged();
}

// ---- Bracket ------------------------------------------------------------------------------------

void TframeBracket::read(TvxFile& f) {
    TframeRoundRect::read(f);
    f.readFields(bracketSide, bracketFlags, legLength);
}

void TframeBracket::write(TvxFile& f) {
    TframeRoundRect::write(f);
    f.writeFields(bracketSide, bracketFlags, legLength);
}

void TframeBracket::copyTo(TframeBasic& other) const {
    TframeRoundRect::copyTo(other);
    auto& o = static_cast<TframeBracket&>(other);
    o.bracketSide = bracketSide;
    o.bracketFlags = bracketFlags;
    o.legLength = legLength;
}

void TframeBracket::setBracketSide(uint8_t side) {
    bracketSide = side;
    ownerChanged();
}

void TframeBracket::setLegLength(double length) {
    legLength = static_cast<float>(length);
    ownerChanged();
}

// ---- Side forms ---------------------------------------------------------------------------------

TframeSideForms::TframeSideForms(TosTree* owner) : TframeSquareCorners(owner) { TframeSideForms::applyDefaultJoin(); }

void TframeSideForms::setForms(uint8_t l, uint8_t t, uint8_t r, uint8_t b, double slant) {
    const uint8_t forms[4] = {l, t, r, b};
    for (int i = 0; i < 4; ++i) {
        sides[i].form = forms[i];
        sides[i].slant = forms[i] != 0 ? slant : 0;
    }
}

void TframeSideForms::read(TvxFile& f) {
    TframeRoundRect::read(f);
    for (TframeSide& s : sides) {
        f.readFields(s.form, s.sideFlags);
        s.slant = 0;
        if (s.form != 0) f.readDouble(s.slant);
    }
}

void TframeSideForms::write(TvxFile& f) {
    TframeRoundRect::write(f);
    for (const TframeSide& s : sides) {
        f.writeFields(s.form, s.sideFlags);
        if (s.form != 0) f.writeDouble(s.slant);
    }
}

void TframeSideForms::copyTo(TframeBasic& other) const {
    TframeRoundRect::copyTo(other);
    auto& o = static_cast<TframeSideForms&>(other);
    for (int i = 0; i < 4; ++i) o.sides[i] = sides[i];
}

void TframeSideForms::readExtra(TvxFile& f) {
    f.readFields(sideInsets.left, sideInsets.top, sideInsets.right, sideInsets.bottom);
}

void TframeSideForms::writeExtra(TvxFile& f) {
    f.writeFields(sideInsets.left, sideInsets.top, sideInsets.right, sideInsets.bottom);
}

void TframeSideForms::copyExtra(TframeBasic& other) const {
    static_cast<TframeSideForms&>(other).sideInsets = sideInsets;
}
void TframeSideForms::applyDefaultJoin() { face->pen->join = 0; }
void TframeSideForms::setTwoSlants(int first, double a, int second, double b) {
    sides[first].slant = a;
    sides[second].slant = b;
    ownerChanged();
}

void TframeSideForms::setSlant(double) {}
void TframeSideForms::setSlants(double, double) {}

TframePGram::TframePGram(TosTree* owner) : TframeOfKind(owner) {
    setForms(1, 0, 1, 0, startSlant);
    sides[2].slant = -startSlant;
}

void TframePGram::setSlant(double v) {
    sides[0].slant = v;
    sides[2].slant = -v;
    ownerChanged();
}

TframeTrapezium::TframeTrapezium(TosTree* owner) : TframeOfKind(owner) { setForms(1, 0, 1, 0, startSlant); }

void TframeTrapezium::setSlant(double v) {
    sides[0].slant = sides[2].slant = v;
    ownerChanged();
}

TframeQuad::TframeQuad(TosTree* owner) : TframeOfKind(owner) { setForms(3, 4, 3, 4, startSlant); }

void TframeQuad::setQuadSlants(double l, double t, double r, double b) {
    sides[0].slant = l;
    sides[1].slant = t;
    sides[2].slant = r;
    sides[3].slant = b;
    ownerChanged();
}

// ---- Cloud --------------------------------------------------------------------------------------

TframeCloud::TframeCloud(TosTree* owner) : TframeOfKind(owner) {
    setForms(5, 5, 5, 5, startSlant);
    bumps[3].maxThickness = 150;
}

void TframeCloud::read(TvxFile& f) {
    TframeSideForms::read(f);
    f.readByte(cloudFlags);
    for (TcloudBumps& b : bumps) {
        f.readFields(b.bumpCount, b.maxThickness, b.minDepthPct, b.maxDepthPct);
    }
}

void TframeCloud::write(TvxFile& f) {
    TframeSideForms::write(f);
    f.writeByte(cloudFlags);
    for (const TcloudBumps& b : bumps) {
        f.writeFields(b.bumpCount, b.maxThickness, b.minDepthPct, b.maxDepthPct);
    }
}

void TframeCloud::copyTo(TframeBasic& other) const {
    TframeSideForms::copyTo(other);
    auto& o = static_cast<TframeCloud&>(other);
    o.cloudFlags = cloudFlags;
    for (int i = 0; i < 4; ++i) o.bumps[i] = bumps[i];
}

// ---- Circle, ellipse and rhombus ----------------------------------------------------------------

TframeEllipse::TframeEllipse(TosTree* owner) : TframeOfKind(owner) { hPadding = vPadding = 75; }

TframeRhombus::TframeRhombus(TosTree* owner) : TframeOfKind(owner) { hPadding = vPadding = 0.35 * 150; }

// ---- Stars --------------------------------------------------------------------------------------

TframeStar::TframeStar(TosTree* owner) : TframeBasic(owner) {}

void TframeStar::read(TvxFile& f) {
    TframeBasic::read(f);
    f.readByte(reserved[0]);
    f.readByte(reserved[1]);
    f.readFields(pointCount, density, turnSteps, turnIndex);
    starRect = TcoRect{};
}

void TframeStar::write(TvxFile& f) {
    TframeBasic::write(f);
    f.writeByte(0);
    f.writeByte(0);
    f.writeFields(pointCount, density, turnSteps, turnIndex);
}

void TframeStar::copyTo(TframeBasic& other) const {
    TframeBasic::copyTo(other);
    auto& o = static_cast<TframeStar&>(other);
    o.reserved[0] = reserved[0];
    o.reserved[1] = reserved[1];
    o.pointCount = pointCount;
    o.density = density;
    o.turnSteps = turnSteps;
    o.turnIndex = turnIndex;
    o.starRect = TcoRect{};
}

TframeStarE::TframeStarE(TosTree* owner) : TframeOfKind(owner) { hPadding = vPadding = 75; }

}  // namespace trevix
