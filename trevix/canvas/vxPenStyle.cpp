#include "trevix/canvas/vxPenStyle.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxLineEndTrim.h"
#include "trevix/canvas/vxLineJoins.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomOffset.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

namespace {

// Edge pens nest in their pens' records; real pens nest one level. A deeper nesting is damaged
// data and must not run the reader down the stack.
constexpr int32_t maxEdgeNesting = 8;

bool near(double a, double b) { return std::fabs(a - b) <= 1e-7; }

TcoP towards(const TcoP& from, const TcoP& to, double length) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double d = std::hypot(dx, dy);
    if (d == 0) return from;
    return TcoP{from.x + dx / d * length, from.y + dy / d * length};
}

}  // namespace

// ---- line ends of rounded polylines -------------------------------------------------------------------

void initLineEndTrim(const TlineEndTrim& source, TlineEndTrim& record) {
    record = TlineEndTrim{};
    record.radius = source.radius;
    record.second = source.second;
}

void trimLineEnd(const TcoP& p, const TcoP& next, const TcoP& next2, TcoP& q, double trimLength, double plainLength,
                 double radius) {
    q = p;
    if (near(p.x, next.x) && near(p.y, next.y)) return;
    const bool plain = std::fabs(radius) <= 1e-7;
    const TcoP t = plain ? next : cornerRoundingStart(p, next, next2, radius);
    const double d = plain ? plainLength / 2 : trimLength;
    if (std::hypot(t.x - p.x, t.y - p.y) > d) q = towards(t, p, d);
}

void trimPolylineEnds(TcoPointArray& pts, const TlineEndTrim& options) {
    const size_t n = pts.size();
    if (n <= 2) return;
    TcoP q;
    if (options.atStart) {
        trimLineEnd(pts[0], pts[1], pts[2], q, options.trimLength, options.plainLength, options.radius);
        pts[0] = q;
    }
    if (options.atEnd) {
        trimLineEnd(pts[n - 1], pts[n - 2], pts[n - 3], q, options.trimLength, options.plainLength, options.radius);
        pts[n - 1] = q;
    }
}

// ---- construction ---------------------------------------------------------------------------------

TpenStyle::~TpenStyle() = default;

std::unique_ptr<TpenStyle> TpenStyle::createNone() {
    auto pen = std::make_unique<TpenStyle>();
    pen->setNone();
    return pen;
}

std::unique_ptr<TpenStyle> TpenStyle::createColorWidth(Tcolor32 c, double w) {
    auto pen = std::make_unique<TpenStyle>();
    pen->setColorWidth(c, w);
    return pen;
}

std::unique_ptr<TpenStyle> TpenStyle::clone() const {
    auto pen = std::make_unique<TpenStyle>();
    assignTo(*pen);
    return pen;
}

std::unique_ptr<TpenStyle> TpenStyle::corePen() const {
    auto pen = clone();
    pen->removeEdgePen();
    pen->width = coreWidth();
    return pen;
}

std::unique_ptr<TpenStyle> TpenStyle::copyWithInnerWidth() const {
    auto pen = clone();
    pen->removeEdgePen();
    pen->width = innerWidth();
    return pen;
}

std::unique_ptr<TpenStyle> TpenStyle::edgePen() const {
    if (!hasEdgePen()) return nullptr;
    auto pen = outlinePen->clone();
    pen->width = width;
    return pen;
}

std::unique_ptr<TpenStyle> TpenStyle::colorlessCopy() const {
    auto pen = clone();
    pen->setColor(0);
    return pen;
}

std::unique_ptr<TpenStyle> TpenStyle::edgePaintedCopy() const {
    auto pen = colorlessCopy();
    pen->takeEdgePaint();
    pen->setWidth(width);
    return pen;
}

// ---- stream -----------------------------------------------------------------------------------------

void TpenStyle::write(TvxFile& f) {
    f.writeByte(kind);
    if (kind == pkNone) return;
    streamFlags = 0;
    if (paint != 0) streamFlags |= 0x01;
    if (cap != pcFlat) streamFlags |= 0x02;
    if (hasEdgePen()) streamFlags |= 0x04;
    if (join != pjRound) streamFlags |= 0x08;
    if (widthScaled) streamFlags |= 0x10;
    f.writeFields(streamFlags, width);
    if (kind > pkSolid) f.writeSingle(patternFactor);
    if (streamFlags & 0x01) {
        f.writeByte(paint);
        if (paint == 1) {
            if (fill) {
                fill->write(f);
            } else {
                TfillStyle none;  // a pen that paints a fill it lacks paints nothing
                none.setNone();
                none.write(f);
            }
        }
    } else {
        f.writeColor(color);
    }
    if (streamFlags & 0x02) f.writeByte(cap);
    if (streamFlags & 0x08) {
        f.writeFields(join, miterLimit);
    }
    if (streamFlags & 0x04) {
        f.writeFields(edgeFlags, edgeActive);
        outlinePen->write(f);
    }
}

void TpenStyle::read(TvxFile& f) { readRecord(f, 0); }

void TpenStyle::readRecord(TvxFile& f, int32_t depth) {
    uint8_t k = 0;
    f.readByte(k);
    kind = static_cast<TpenKind>(k);
    if (kind == pkNone) {
        width = 0;
        return;
    }
    if (f.version < 20) {
        f.readDouble(width);
        if (kind > pkSolid) f.readSingle(patternFactor);
        f.readColor(color);
        return;
    }
    f.readFields(streamFlags, width);
    if (kind > pkSolid) f.readSingle(patternFactor);
    if (streamFlags & 0x01) {
        f.readByte(paint);
        if (paint == 1) {
            fill = std::make_unique<TfillStyle>();
            fill->read(f);
        }
    } else {
        paint = 0;
        f.readColor(color);
    }
    cap = pcFlat;
    if (streamFlags & 0x02) f.readByte(cap);
    join = pjRound;
    if (streamFlags & 0x08) {
        f.readFields(join, miterLimit);
    }
    if (streamFlags & 0x04) {
        if (depth >= maxEdgeNesting) throw TvxException(streamDamagedText);
        f.readFields(edgeFlags, edgeActive);
        outlinePen = std::make_unique<TpenStyle>();
        outlinePen->readRecord(f, depth + 1);
    } else {
        edgeFlags = 0;
    }
    if (streamFlags & 0x10) widthScaled = 1;
}

// ---- copy and comparison --------------------------------------------------------------------------

void TpenStyle::copyPaintFrom(const TpenStyle& other) {
    if (&other == this) return;
    paint = other.paint;
    color = other.color;
    blendMode = other.blendMode;
    edgeMode = other.edgeMode;
    profileKind = other.profileKind;
    profileLength = other.profileLength;
    fill = other.fill ? other.fill->clone() : nullptr;
}

bool TpenStyle::paintEquals(const TpenStyle& other) const {
    if (paint != other.paint || color != other.color || blendMode != other.blendMode || edgeMode != other.edgeMode ||
        profileKind != other.profileKind || profileLength != other.profileLength)
        return false;
    if (!fill || !other.fill) return !fill && !other.fill;
    return fill->equals(other.fill.get());
}

void TpenStyle::copyEdgeFrom(const TpenStyle& other) {
    if (&other == this) return;
    edgeFlags = other.edgeFlags;
    edgeActive = other.edgeActive;
    outlinePen = other.outlinePen ? other.outlinePen->clone() : nullptr;
}

bool TpenStyle::edgeEquals(const TpenStyle& other) const {
    if (edgeFlags != other.edgeFlags || edgeActive != other.edgeActive) return false;
    if (!outlinePen || !other.outlinePen) return !outlinePen && !other.outlinePen;
    return outlinePen->equals(other.outlinePen.get());
}

void TpenStyle::assignTo(TpenStyle& other) const {
    if (&other == this) return;
    other.kind = kind;
    other.width = width;
    other.patternFactor = patternFactor;
    other.widthScaled = widthScaled;
    other.widthScale = widthScale;
    other.copyPaintFrom(*this);
    other.cap = cap;
    other.join = join;
    other.miterLimit = miterLimit;
    other.copyEdgeFrom(*this);
    other.edgeOnly = edgeOnly;
    other.edgeOnlyArg = edgeOnlyArg;
}

void TpenStyle::assignFrom(const TpenStyle* source) {
    if (source) source->assignTo(*this);
}

bool TpenStyle::equals(const TpenStyle* other) const {
    if (!other) return false;
    if (kind != other->kind || !near(width, other->width)) return false;
    if (kind >= pkUnitPattern && !near(patternFactor, other->patternFactor)) return false;
    if (!paintEquals(*other) || cap != other->cap || join != other->join) return false;
    if (join == pjMiter && miterLimit != other->miterLimit) return false;
    return edgeEquals(*other) && edgeOnly == other->edgeOnly;
}

void TpenStyle::collectUsedFiles(TusedFiles& collector) const {
    if (collector.collectBitmaps && paint == 1 && fill) fill->collectUsedFiles(collector);
    if (hasEdgePen()) outlinePen->collectUsedFiles(collector);
}

// ---- kind, colour and width -----------------------------------------------------------------------

void TpenStyle::setNone() {
    kind = pkNone;
    width = 0;
    setColor(0);
    profileKind = ppNone;
    profileLength = 0;
    removeEdgePen();
    edgeOnly = 0;
}

void TpenStyle::setColor(Tcolor32 c) {
    paint = 0;
    color = c;
    blendMode = pbmPaint;
    edgeMode = 0;
    fill.reset();
}

void TpenStyle::setWidth(double w) {
    kind = pkSolid;
    width = w;
    patternFactor = 1.0f;
}

void TpenStyle::setColorWidth(Tcolor32 c, double w) {
    setWidth(w);
    setColor(c);
}

void TpenStyle::setColorWidthOrNone(Tcolor32 c, double w) {
    if (w != 0 && c != 0)
        setColorWidth(c, w);
    else
        setNone();
}

void TpenStyle::setBars(TpenKind k, float factor, double w) {
    kind = k;
    patternFactor = factor;
    width = w;
}

void TpenStyle::setBarsKind(TpenKind k, double w) {
    switch (k) {
        case pkBarsShort: setBars(k, 6.0f, w); break;
        case pkBarsLong: setBars(k, 12.0f, w); break;
        case pkBarsLongShort: setBars(k, 18.0f, w); break;
        case pkBarsLongShortShort: setBars(k, 24.0f, w); break;
        default: break;
    }
}

void TpenStyle::setBarsShort(Tcolor32 c, double w) {
    setBarsKind(pkBarsShort, w);
    setColor(c);
}

void TpenStyle::setBarsLong(Tcolor32 c, double w) {
    setBarsKind(pkBarsLong, w);
    setColor(c);
}

void TpenStyle::setBarsLongShort(Tcolor32 c, double w) {
    setBarsKind(pkBarsLongShort, w);
    setColor(c);
}

void TpenStyle::setBarsLongShortShort(Tcolor32 c, double w) {
    setBarsKind(pkBarsLongShortShort, w);
    setColor(c);
}

void TpenStyle::setKindColorWidth(uint8_t k, Tcolor32 c, double w) {
    if (k != 0) {
        if (w <= 0) w = TvxSysBase::thinPenWidth;
        if (c == 0) c = 0xFF000000;
    }
    switch (k) {
        case 0: setNone(); break;
        case 1: setColorWidth(c, w); break;
        case 3: setBarsShort(c, w); break;
        case 4: setBarsLong(c, w); break;
        case 5: setBarsLongShort(c, w); break;
        case 6: setBarsLongShortShort(c, w); break;
        default: break;
    }
}

void TpenStyle::setMarkPen(double w) {
    setNone();
    setColorWidth(0xFFFF0000, w);
    blendMode = pbmMark;
    setEdgeMode(1);
}

void TpenStyle::setAlpha(uint8_t a) {
    if (hasEdgePen()) a = 255;
    if (paint == 0) {
        color = withAlpha(color, a);
        if (fill) fill->setAlpha(a);
    } else if (fill) {
        fill->setAlpha(a);
    }
    if (hasEdgePen()) outlinePen->setAlpha(a);
}

void TpenStyle::setEdgeMode(uint8_t m) {
    edgeMode = m;
    if (hasEdgePen()) outlinePen->setEdgeMode(m);
}

void TpenStyle::scaleBy(double f) {
    width *= f;
    if (fill) fill->scaleTexture(f);
    if (hasEdgePen()) outlinePen->scaleBy(f);
}

// ---- fill of the pen ------------------------------------------------------------------------------

void TpenStyle::ensureFill() {
    if (!fill) fill = TfillStyle::createColor(color);
}

void TpenStyle::syncPaintFromFill() {
    if (!fill) return;
    if (fill->kind == fkTexture || fill->isGradient()) {
        paint = 1;
    } else {
        paint = 0;
        color = fill->color;
    }
}

void TpenStyle::dropFill() {
    if (paint == 1) {
        if (!fill || fill->kind == fkNone)
            setColor(0);
        else if (fill->kind == fkColor)
            setColor(fill->color);
    } else {
        setColor(color);
    }
}

void TpenStyle::setTwoColorGradient(int32_t direction, Tcolor32 c1, Tcolor32 c2) {
    fill = std::make_unique<TfillStyle>();
    fill->setTwoColorLinear(direction, c1, c2);
    paint = 1;
}

void TpenStyle::setGradientStops(int32_t direction, const TgradientStops& stops) {
    fill = std::make_unique<TfillStyle>();
    fill->setLinear(direction, stops);
    paint = 1;
}

TLinearGradient* TpenStyle::directedGradient() const {
    TLinearGradient* g = linearGradient();
    return g && g->autoDirection ? g : nullptr;
}

void TpenStyle::copyGradientDirection(const TpenStyle& other) {
    TLinearGradient* mine = linearGradient();
    const TLinearGradient* theirs = other.linearGradient();
    if (mine && theirs && mine != theirs) theirs->assignGeometry(*mine);
}

bool TpenStyle::hasGradientInEditor() const {
    const TLinearGradient* g = linearGradient();
    if (g && g->inEditor) return true;
    return hasEdgePen() && outlinePen->hasGradientInEditor();
}

void TpenStyle::setFillBounds(const TcoRect& rect, uint8_t anchoring, bool scaled) {
    if (fill) fill->setPlacement(rect, anchoring, scaled);
    if (hasEdgePen()) outlinePen->setFillBounds(rect, anchoring, scaled);
}

void TpenStyle::setFillBoundsIfRelative(const TcoRect& rect, bool scaled) {
    if (fill) fill->setBoundsIfRelative(rect, scaled);
    if (hasEdgePen()) outlinePen->setFillBoundsIfRelative(rect, scaled);
}

void TpenStyle::setFillAnchoring(uint8_t a) {
    if (fill) fill->setAnchoring(a);
    if (hasEdgePen()) outlinePen->setFillAnchoring(a);
}

void TpenStyle::setFillPlacement(double length, const TcoRect& rect) {
    if (fill) fill->setPlacementRecord(length, rect);
    if (hasEdgePen()) outlinePen->setFillPlacement(length, rect);
}

void TpenStyle::setFillBoundsFromPath(const TcurvePath& path) {
    if (!hasFill()) return;
    TcoRect bounds;
    path.strokeBounds(bounds, width);
    setFillBoundsIfRelative(bounds, true);
}

void TpenStyle::normalizeGradient() {
    if (fill) fill->normalizeGradient();
    if (hasEdgePen()) outlinePen->normalizeGradient();
}

// ---- edge pen ---------------------------------------------------------------------------------------

void TpenStyle::ensureEdgePen() {
    if (outlinePen) return;
    edgeFlags = defaultEdgeFlags;
    edgeActive = 1;
    outlinePen = std::make_unique<TpenStyle>();
}

void TpenStyle::setEdgePen(Tcolor32 c, double w) {
    ensureEdgePen();
    outlinePen->setColorWidth(c, w);
}

void TpenStyle::removeEdgePen() {
    edgeFlags = 0;
    edgeActive = 0;
    outlinePen.reset();
}

void TpenStyle::dropDeadEdgePen() {
    if (edgeFlags == 0 || edgeActive == 0 || !outlinePen || outlinePen->kind == pkNone) removeEdgePen();
}

void TpenStyle::setEdgeStartFlag(bool on) { edgeFlags = on ? (edgeFlags | edgeStart) : (edgeFlags & ~edgeStart); }

void TpenStyle::setEdgeEndFlagBit(bool on) { edgeFlags = on ? (edgeFlags | edgeEnd) : (edgeFlags & ~edgeEnd); }

void TpenStyle::setEdgeEndFlag(int32_t which, bool on) {
    if (which == 0)
        setEdgeStartFlag(on);
    else if (which == 1)
        setEdgeEndFlagBit(on);
}

bool TpenStyle::edgeFlagOf(int32_t end) const {
    if (end == 0) return (edgeFlags & edgeStart) != 0;
    if (end == 1) return (edgeFlags & edgeEnd) != 0;
    return false;
}

void TpenStyle::edgeStartFromArrows(int32_t arrows) {
    if (!hasEdgePen()) return;
    setEdgeStartFlag((arrows & 0xFF) == 0 && ((arrows >> 16) & 0xFF) == 0);
}

void TpenStyle::edgeEndFromArrows(int32_t arrows) {
    if (!hasEdgePen()) return;
    setEdgeEndFlagBit(((arrows >> 8) & 0xFF) == 0 && ((arrows >> 16) & 0xFF) == 0);
}

void TpenStyle::edgeFlagsFromArrows(int32_t arrows) {
    if (!hasEdgePen()) return;
    if ((arrows >> 16) & 0xFF) {
        setEdgeStartFlag(false);
        setEdgeEndFlagBit(false);
        return;
    }
    setEdgeStartFlag((arrows & 0xFF) == 0);
    setEdgeEndFlagBit(((arrows >> 8) & 0xFF) == 0);
}

void TpenStyle::setCoreWidthRaw(double w) { width = hasEdgePen() ? w + 2 * outlinePen->width : w; }

void TpenStyle::setCoreWidth(double w) {
    setCoreWidthRaw(w);
    kind = pkSolid;
    patternFactor = 1.0f;
}

void TpenStyle::setCoreColorWidth(Tcolor32 c, double w) {
    setCoreWidthRaw(w);
    setColorWidth(c, width);
}

void TpenStyle::takeEdgePaint() {
    if (outlinePen) copyPaintFrom(*outlinePen);
}

bool TpenStyle::paintEqualsEdge() const { return outlinePen && paintEquals(*outlinePen); }

uint8_t TpenStyle::edgeKind() const {
    if (!hasEdgePen()) return 0;
    return kind <= pkSolid ? 1 : 2;
}

TpenStyle* TpenStyle::partPen(bool edgePart) { return edgePart ? outlinePen.get() : this; }

// ---- queries ----------------------------------------------------------------------------------------

double TpenStyle::coreWidth() const { return hasEdgePen() ? std::fabs(width - 2 * outlinePen->width) : width; }

double TpenStyle::innerWidth() const { return std::fabs(width - edgeWidth()); }

double TpenStyle::effectiveWidthRatio() const { return width > 0 ? effectiveWidth() / width : 1; }

bool TpenStyle::isInvisible() const {
    if (kind == pkNone || width == 0) return true;
    if (hasEdgePen()) return false;
    if (paint == 0) return alpha() == 0;  // a unit-pattern pen is opaque whatever its colour
    return paint == 1 && TfillStyle::isNilOrInvisible(fill.get());
}

uint8_t TpenStyle::alpha() const {
    if (kind == pkNone) return 0;
    if (kind == pkUnitPattern) return 255;
    if (paint == 0) return alphaOf(color);
    return fill ? fill->alpha() : 0;
}

bool TpenStyle::needsBlending() const {
    if (kind != pkNone && alpha() != 255) return true;
    if (paint != 1 || !fill) return false;
    if (fill->kind == fkTexture) {
        Tdib32Data* b = fill->textureBitmap();
        return b && b->hasPixels() && b->hasAlpha;
    }
    return fill->gradient && fill->gradient->hasTranslucentStop();
}

bool TpenStyle::isWideOpaque(const TvxCanvas& canvas) const {
    if (!isPlainOpaque()) return false;
    const double w = canvas.worldLenToDeviceF(width);
    return std::isnan(w) || w >= 3;
}

bool TpenStyle::paintMatchesFill(const TfillStyle& f) const {
    if (isColorPen() && f.isSolidColor(color)) return true;
    return fill && fill->equals(&f);
}

bool TpenStyle::hasFill() const { return paintsFill() || (hasEdgePen() && outlinePen->hasFill()); }

Tcolor32 TpenStyle::mainColor() const {
    if (paint == 0) return color;
    return fill ? fill->mainColor() : 0;
}

Tcolor32 TpenStyle::firstColor() const {
    if (paint == 0) return color;
    return fill ? fill->firstColor() : 0;
}

Tcolor32 TpenStyle::lastColor() const {
    if (paint == 0) return color;
    return fill ? fill->lastColor() : 0;
}

bool TpenStyle::miterFits(double angle, double& ratio) const {
    if (join != pjMiter) return false;
    const double s = std::sin(angle);
    ratio = s == 0 ? 1e7 : 1 / std::fabs(s);
    return ratio <= miterLimit;
}

double TpenStyle::miterExtension() const {
    if (join != pjMiter) return 0;
    return std::max(0.0, (miterLimit - 1) * width / 2);
}

// ---- width scale ------------------------------------------------------------------------------------

void TpenStyle::setWidthScale(double f) {
    widthScale = widthScaled ? static_cast<float>(f) : 1.0f;
    if (outlinePen) {
        outlinePen->widthScaled = widthScaled;
        outlinePen->setWidthScale(f);
    }
}

void TpenStyle::bakeWidthScale() {
    if (!widthScaled) return;
    width *= widthScale;
    widthScaled = 0;
    if (outlinePen) {
        outlinePen->width *= widthScale;
        outlinePen->widthScaled = 0;
    }
}

void TpenStyle::copyScaleToEdgePen() {
    if (!outlinePen) return;
    outlinePen->widthScaled = widthScaled;
    outlinePen->widthScale = widthScale;
}

bool TpenStyle::scaleShift(double& d) const {
    d = 0;
    if (!widthScaled) return false;
    d = (width - width * widthScale) / 2;
    return std::fabs(d) >= 1e-7;
}

// The open bands 0.4 w to 0.6 w inside each side of the frame: left, right, bottom, top.
void TpenStyle::edgeBands(const TcoRect& r, double bands[4][2]) const {
    const double w = width;
    bands[0][0] = r.left + 0.4 * w, bands[0][1] = r.left + 0.6 * w;
    bands[1][0] = r.right - 0.6 * w, bands[1][1] = r.right - 0.4 * w;
    bands[2][0] = r.bottom + 0.4 * w, bands[2][1] = r.bottom + 0.6 * w;
    bands[3][0] = r.top - 0.6 * w, bands[3][1] = r.top - 0.4 * w;
}

namespace {
bool inBand(const double band[2], double v) { return v > band[0] && v < band[1]; }
}  // namespace

void TpenStyle::adjustRectForScale(const TcoRect& frame, const TcoRect& x, TcoRect& y) const {
    y = x;
    double d = 0;
    if (!frame.valid || !scaleShift(d)) return;
    double b[4][2];
    edgeBands(frame, b);
    if (inBand(b[0], x.left)) y.left = x.left - d;
    if (inBand(b[1], x.right)) y.right = x.right + d;
    if (inBand(b[3], x.top)) y.top = x.top + d;
    if (inBand(b[2], x.bottom)) y.bottom = x.bottom - d;
}

void TpenStyle::adjustRadiiForScale(const TcoRect& frame, const TcoP& centre, double rx, double ry, double& rxOut,
                                    double& ryOut) const {
    rxOut = rx;
    ryOut = ry;
    double d = 0;
    if (!frame.valid || !scaleShift(d)) return;
    double b[4][2];
    edgeBands(frame, b);
    if ((inBand(b[0], centre.x - rx) || inBand(b[1], centre.x + rx)) && rx + d > 0) rxOut = rx + d;
    if ((inBand(b[3], centre.y + ry) || inBand(b[2], centre.y - ry)) && ry + d > 0) ryOut = ry + d;
}

const TcoPointArray& TpenStyle::adjustPointsForScale(const TcoRect& frame, const TcoPointArray& points,
                                                     TcoPointArray& storage) const {
    double d = 0;
    if (points.size() < 2 || !frame.valid || !scaleShift(d)) return points;
    double b[4][2];
    edgeBands(frame, b);
    bool moved = false;
    storage = points;
    for (TcoP& p : storage) {
        const TcoP before = p;
        if (inBand(b[0], before.x)) p.x = before.x - d;
        if (inBand(b[1], before.x)) p.x = before.x + d;
        if (inBand(b[2], before.y)) p.y = before.y - d;
        if (inBand(b[3], before.y)) p.y = before.y + d;
        moved = moved || p.x != before.x || p.y != before.y;
    }
    return moved ? storage : points;
}

const TcoPointArray& TpenStyle::adjustBezierForScale(const TcoRect& frame, const TcoPointArray& points,
                                                     TcoPointArray& storage) const {
    double d = 0;
    if (points.size() < 4 || !frame.valid || !scaleShift(d)) return points;
    double b[4][2];
    edgeBands(frame, b);
    bool moved = false;
    storage = points;
    for (size_t i = 0; i < points.size(); i += 3) {
        const TcoP v = points[i];
        double dx = 0, dy = 0;
        if (inBand(b[0], v.x)) dx = -d;
        if (inBand(b[1], v.x)) dx = d;
        if (inBand(b[2], v.y)) dy = -d;
        if (inBand(b[3], v.y)) dy = d;
        if (dx == 0 && dy == 0) continue;
        moved = true;
        for (size_t j : {i - 1, i, i + 1}) {
            if (j >= points.size()) continue;  // i - 1 wraps for the first vertex
            storage[j].x += dx;
            storage[j].y += dy;
        }
    }
    return moved ? storage : points;
}

void TpenStyle::prepareForExport() {
    const TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || w->keepsWorldUnits()) return;
    bakeWidthScale();
    width *= w->scale();
    if (fill) fill->prepareForExport(true);
    if (hasEdgePen()) outlinePen->prepareForExport();
}

// ---- outlines ---------------------------------------------------------------------------------------

void TpenStyle::edgeOutline(const TcoPointArray& points, bool noCaps, TpenEdgeOutline& out) const {
    const bool drawLeft = (edgeFlags & edgeLeft) != 0;
    const bool drawRight = (edgeFlags & edgeRight) != 0;
    const uint8_t endFlags = noCaps ? 0 : edgeFlags;
    out = TpenEdgeOutline{};
    if (points.empty()) return;

    // The outline builder works in device space with y downward; the world's y grows upward, so
    // the points go in mirrored and the sides come back mirrored.
    TcoPointArray mirrored(points);
    for (TcoP& p : mirrored) p.y = -p.y;
    TLineJoins joins;
    joins.width = innerWidth();
    joins.endMode = noCaps ? TLineJoins::closedPath : cap;
    if (join == pjRound) {
        joins.joinKind = TLineJoins::jkRound;
    } else {
        joins.joinKind = TLineJoins::jkMiter;
        joins.miterLimit = 0.5f;
    }
    joins.setPoints(mirrored.data(), static_cast<int32_t>(mirrored.size()));
    TcoPointArray left, right;
    joins.leftOutline(false, left);
    joins.rightOutline(right);
    for (TcoP& p : left) p.y = -p.y;
    for (TcoP& p : right) p.y = -p.y;

    if (drawLeft) out.left = left;
    if (drawRight) out.right = right;
    TcoPointArray rightReversed(right.rbegin(), right.rend());
    if ((endFlags & edgeEnd) && !noCaps) {
        out.caps = left;
        out.caps.insert(out.caps.end(), rightReversed.begin(), rightReversed.end());
        out.closed = (endFlags & edgeStart) ? 1 : 0;
    } else if ((endFlags & edgeStart) && !noCaps) {
        out.caps = rightReversed;
        out.caps.insert(out.caps.end(), left.begin(), left.end());
        out.closed = 0;
    }
    if (!left.empty()) {
        out.leftFirst = left.front();
        out.leftLast = left.back();
    }
    if (!right.empty()) {
        out.rightFirst = right.front();
        out.rightLast = right.back();
    }
}

void TpenStyle::edgeOutlineOfSegment(const TcoP& p1, const TcoP& p2, TpenEdgeOutline& out) const {
    edgeOutline(TcoPointArray{p1, p2}, false, out);
}

void TpenStyle::closedStrokeOutline(const TcurvePath& path, bool noCaps, TcoPointArray& out) const {
    const std::unique_ptr<TPs> flat = path.toPs();
    TcurveOffsetCfg cfg;
    cfg.points.assign(flat->points.begin(), flat->points.begin() + flat->count());
    cfg.closed = true;
    cfg.miterJoin = noCaps ? 1 : join;
    cfg.roundEnds = cap == pcRound;
    cfg.delta = width / 2;
    cfg.miterLimit = 2.0;
    cfg.arcTolerance = 1.0;
    cfg.scale = 1000;
    offsetCurve(cfg, out);
}

void TpenStyle::shortenForEdgeCaps(TcoPointArray& points) const {
    if (!hasEdgePen() || points.size() < 2) return;
    const double h = outlinePen->width / 2;
    if (edgeFlags & edgeStart) points.front() = towards(points.front(), points[1], h);
    if (edgeFlags & edgeEnd) points.back() = towards(points.back(), points[points.size() - 2], h);
}

}  // namespace trevix
