#include "trevix/canvas/vxGradient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxWriterServices.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxLcsOps.h"

namespace trevix {

namespace {

constexpr double tolerance = 1e-7;

bool near(double a, double b, double tol = tolerance) { return std::fabs(a - b) <= tol; }
double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// Moves and scales the two points (ax, ay) and (bx, by) of a gradient's geometry.
void movePointPair(double& ax, double& ay, double& bx, double& by, double dx, double dy) {
    ax += dx;
    bx += dx;
    ay += dy;
    by += dy;
}

void scalePointPair(double& ax, double& ay, double& bx, double& by, double sx, double sy) {
    ax *= sx;
    bx *= sx;
    ay *= sy;
    by *= sy;
}

// The scale of the one axis a linear gradient runs along, about c, goes into its ends p1 and p2
// when one of the scaled ends stays in the unit range; the scale is then 1.
void bakeAxisScale(double& scale, double c, double& p1, double& p2) {
    if (scale == 1) return;
    const double a = c + scale * (p1 - c), b = c + scale * (p2 - c);
    if ((a >= 0 && a <= 1) || (b >= 0 && b <= 1)) {
        p1 = a;
        p2 = b;
        scale = 1;
    }
}
double distance(const TcoP& a, const TcoP& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The angle of a vector in [0, 2 pi).
double directionAngle(double dx, double dy) {
    double a = std::atan2(dy, dx);
    if (a < 0) a += 2 * std::numbers::pi;
    if (a >= 2 * std::numbers::pi) a = 0;
    return a;
}

T2atScale* singleScaleOf(TLcsOps* ops) {
    if (!ops || ops->count() != 1) return nullptr;
    return dynamic_cast<T2atScale*>(ops->op(0));
}

// Where a segment meets a rectangle (y upward, top >= bottom), ends included.
bool segmentMeetsRect(TcoP a, TcoP b, const TcoRect& r) {
    const double left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    const double bottom = std::min(r.top, r.bottom), top = std::max(r.top, r.bottom);
    double t0, t1;
    return segmentParamsInBox(a.x, a.y, b.x - a.x, b.y - a.y, left, bottom, right, top, t0, t1);
}

}  // namespace

// ---- TbaseGradient: lifetime, stream, copy, comparison -------------------------------------------

TbaseGradient::TbaseGradient() = default;
TbaseGradient::~TbaseGradient() = default;

void TbaseGradient::read(TvxFile& f) {
    f.readFields(streamFlags, units);
    ops.reset();
    if (streamFlags & sfOps) {
        ops = std::make_unique<TLcsOps>();
        ops->readFrom(f);
    }
    f.readByte(opacity);
    int32_t count = 0;
    f.readInt32(count);
    if (count < 0) count = 0;
    if (static_cast<int64_t>(count) * 16 > f.size() - f.position()) throw TvxException(streamDamagedText);
    stops.assign(static_cast<size_t>(count), TgradientStop{});
    for (TgradientStop& s : stops) {
        f.readFields(s.offset, s.color);
        uint32_t padding = 0;
        f.readUInt32(padding);  // ignored
    }
    legacyByte = 0;
    if (streamFlags & sfLegacy) f.readByte(legacyByte);
    f.readByte(spread);
    autoDirection = 0;
    if (streamFlags & sfAutoDirection) f.readByte(autoDirection);
    readGeometry(f);
}

void TbaseGradient::write(TvxFile& f) {
    streamFlags = 0;
    if (ops) streamFlags |= sfOps;
    if (legacyByte != 0) streamFlags |= sfLegacy;
    if (autoDirection != 0) streamFlags |= sfAutoDirection;
    f.writeByte(streamFlags);
    units = 0;
    f.writeByte(units);
    if (ops) ops->writeTo(f);
    f.writeByte(opacity);
    f.writeInt32(static_cast<int32_t>(stops.size()));
    for (const TgradientStop& s : stops) {
        f.writeDouble(s.offset);
        f.writeColor(s.color);
        f.writeUInt32(s.padding);
    }
    if (streamFlags & sfLegacy) f.writeByte(legacyByte);
    f.writeByte(spread);
    if (streamFlags & sfAutoDirection) f.writeByte(autoDirection);
    writeGeometry(f);
}

void TbaseGradient::assignTo(TbaseGradient& other) const {
    if (&other == this) return;
    other.units = units;
    other.refRect = refRect;
    other.ops.reset();
    if (ops) {
        other.ops = std::make_unique<TLcsOps>();
        ops->copyTo(*other.ops);
    }
    other.opacity = opacity;
    other.stops = stops;
    other.legacyByte = legacyByte;
    other.spread = spread;
    other.absoluteCoords = absoluteCoords;
    assignGeometry(other);
}

void TbaseGradient::assignFrom(const TbaseGradient* source) {
    if (source) source->assignTo(*this);
}

bool TbaseGradient::equals(const TbaseGradient* other) const {
    return other && equalsBase(*other, true) && equalsGeometry(*other);
}

bool TbaseGradient::equalsBase(const TbaseGradient& other, bool withUnits) const {
    if (withUnits && units != other.units) return false;
    if (ops || other.ops) return false;
    if (opacity != other.opacity || stops.size() != other.stops.size()) return false;
    for (size_t i = 0; i < stops.size(); ++i) {
        if (stops[i].offset != other.stops[i].offset || stops[i].color != other.stops[i].color) return false;
    }
    return spread == other.spread && absoluteCoords == other.absoluteCoords;
}

// ---- stops ------------------------------------------------------------------------------------------

bool TbaseGradient::hasTranslucentStop() const {
    return std::any_of(stops.begin(), stops.end(), [](const TgradientStop& s) { return alphaOf(s.color) != 255; });
}

bool TbaseGradient::isTwoStopFull() const {
    return stops.size() == 2 && near(stops[0].offset, 0) && near(stops[1].offset, 1);
}

bool TbaseGradient::isThreeStopFull() const {
    return stops.size() == 3 && near(stops[0].offset, 0) && near(stops[1].offset, 0.5) && near(stops[2].offset, 1);
}

void TbaseGradient::setStop(int32_t index, Tcolor32 color, double offset) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= stops.size()) stops.resize(static_cast<size_t>(index) + 1);
    stops[static_cast<size_t>(index)].color = color;
    stops[static_cast<size_t>(index)].offset = offset;
}

void TbaseGradient::insertFirstStop(Tcolor32 color, double offset) {
    const double oldFirst = stops.empty() ? 1.0 : stops.front().offset;
    TgradientStop s;
    s.color = color;
    s.offset = std::min(offset, oldFirst);
    stops.insert(stops.begin(), s);
}

void TbaseGradient::appendStop(Tcolor32 color, double offset) {
    const double oldLast = stops.empty() ? 0.0 : stops.back().offset;
    TgradientStop s;
    s.color = color;
    s.offset = std::max(offset, oldLast);
    stops.push_back(s);
}

void TbaseGradient::moveStop(int32_t index, double value, bool push) {
    if (index < 0 || static_cast<size_t>(index) >= stops.size()) return;
    const size_t i = static_cast<size_t>(index);
    const double lo = i > 0 ? stops[i - 1].offset : 0.0;
    const double hi = (i + 1 == stops.size() || push) ? 1.0 : stops[i + 1].offset;
    const double v = clamp01(std::clamp(value, std::min(lo, hi), std::max(lo, hi)));
    stops[i].offset = v;
    if (!push) return;
    for (size_t j = i + 1; j < stops.size() && stops[j].offset < v; ++j) stops[j].offset = v;
}

void TbaseGradient::setStopRgb(int32_t index, Tcolor32 c) {
    if (index < 0 || static_cast<size_t>(index) >= stops.size()) return;
    Tcolor32& s = stops[static_cast<size_t>(index)].color;
    s = withAlphaOf(s, c);
}

void TbaseGradient::setStopAlpha(int32_t index, uint8_t a) {
    if (index < 0 || static_cast<size_t>(index) >= stops.size()) return;
    Tcolor32& s = stops[static_cast<size_t>(index)].color;
    s = withAlpha(s, a);
}

void TbaseGradient::makeStopsOpaque() {
    for (TgradientStop& s : stops) s.color = opaque(s.color);
}

void TbaseGradient::setStopCount(int32_t count) {
    const int32_t n = std::max(count, 2);
    const TgradientStops old = stops;
    TgradientStops fresh(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        fresh[static_cast<size_t>(i)].offset = clamp01(static_cast<double>(i) / (n - 1));
        fresh[static_cast<size_t>(i)].color = i % 2 == 0 ? 0xFFFFFFFF : 0xFF0000FF;
    }
    const int32_t oldLast = static_cast<int32_t>(old.size()) - 1;
    for (int32_t i = 0; i < n && i <= oldLast; ++i) {
        TgradientStop& s = fresh[static_cast<size_t>(i)];
        s.color = old[static_cast<size_t>(i)].color;
        if (i > 0 && i < n - 1 && i < oldLast) {
            const double o = old[static_cast<size_t>(i)].offset;
            if (o >= fresh[static_cast<size_t>(i - 1)].offset && o <= fresh[static_cast<size_t>(i + 1)].offset)
                s.offset = o;
        }
    }
    stops = std::move(fresh);
}

void TbaseGradient::reverseStops() {
    const TgradientStops old = stops;
    const size_t n = old.size();
    for (size_t i = 0; i < n; ++i) {
        stops[i].color = old[n - 1 - i].color;
        stops[i].offset = clamp01(1 - old[n - 1 - i].offset);
    }
}

void TbaseGradient::completeStops() {
    if (stops.empty()) return;
    if (near(stops.front().offset, 0, 0.001)) stops.front().offset = 0;
    if (near(stops.back().offset, 1, 0.001)) stops.back().offset = 1;
    if (stops.front().offset > 0) {
        TgradientStop s;
        s.color = stops.front().color;
        stops.insert(stops.begin(), s);
    }
    if (stops.back().offset < 1) {
        TgradientStop s;
        s.color = stops.back().color;
        s.offset = 1;
        stops.push_back(s);
    }
}

Tcolor32 TbaseGradient::dominantColor() const {
    const size_t n = stops.size();
    std::vector<double> share(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double before = i == 0 ? stops[i].offset : stops[i].offset - stops[i - 1].offset;
        const double after = i + 1 < n ? stops[i + 1].offset - stops[i].offset : 0.0;
        share[i] = before / 2 + after / 2;
    }
    auto totalOf = [&](Tcolor32 c) {
        double t = 0;
        for (size_t i = 0; i < n; ++i)
            if (stops[i].color == c) t += share[i];
        return t;
    };
    Tcolor32 winner = 0;
    double winnerShare = 0;
    for (size_t i = 0; i < n; ++i) {
        if (stops[i].color == winner) continue;
        const double t = totalOf(stops[i].color);
        if (t > winnerShare) {
            winner = stops[i].color;
            winnerShare = t;
        }
    }
    return winner;
}

// ---- transform ------------------------------------------------------------------------------------

TLcsOps& TbaseGradient::ensureOps() {
    if (!ops) ops = std::make_unique<TLcsOps>();
    return *ops;
}

int32_t TbaseGradient::opCount() const { return ops ? ops->count() : 0; }

bool TbaseGradient::isSinglePositiveScale() const {
    const T2atScale* s = singleScaleOf(ops.get());
    return s && s->isPositive();
}

void TbaseGradient::addOpFirst(std::unique_ptr<T2atOp> op) { ensureOps().insertFirst(op.release()); }

void TbaseGradient::addOpLast(std::unique_ptr<T2atOp> op) { ensureOps().add(op.release()); }

void TbaseGradient::dropIneffectiveOps() {
    if (!ops) return;
    for (int32_t i = 0; i < ops->count(); ++i)
        if (ops->op(i)->isEffective()) return;
    ops.reset();
}

void TbaseGradient::dropLastOp() {
    if (!ops) return;
    if (ops->count() > 0) ops->deleteAt(ops->count() - 1);
    if (ops->count() == 0) ops.reset();
}

void TbaseGradient::buildTransform(T2AT& at) const {
    if (!ops) return;
    const TcoP c = centre();
    for (int32_t i = 0; i < ops->count(); ++i) {
        const T2atOp* op = ops->op(i);
        if (op->isCentredOnOwner()) {
            // Centred operations turn about the gradient's own centre.
            auto copy = op->clone();
            static_cast<T2atCpOp*>(copy.get())->centre = c;
            at.applyOp(*copy);
        } else {
            at.applyOp(*op);
        }
    }
}

void TbaseGradient::opsMatrix(TM33& m) const {
    T2AT at;
    buildTransform(at);
    m = at.matrix;
}

void TbaseGradient::mappedCorners(const TcoRect& rect, TcoP corners[4]) const {
    if (!ops) {
        corners[0] = {rect.left, rect.top};
        corners[1] = {rect.right, rect.top};
        corners[2] = {rect.right, rect.bottom};
        corners[3] = {rect.left, rect.bottom};
        return;
    }
    T2AT at;
    buildTransform(at);
    at.inverseTransformRect(rect, corners);
}

void TbaseGradient::addScaleOrStretch(bool stretch, double sx, double sy) {
    if (stretch)
        addOpLast(std::make_unique<T2atStretch>(1, sx, sy, 0));
    else
        addOpLast(std::make_unique<T2atScale>(1, sx, sy));
}

void TbaseGradient::decomposeInto(const TM33& m) {
    ops.reset();
    bool isReflection = false;
    double angle = 0, sx = 1, sy = 1, skew = 0;
    if (!T2AT::decomposeMatrix(m.m11, m.m12, m.m21, m.m22, isReflection, angle, sx, sy, skew)) return;
    if (isReflection)
        addOpLast(std::make_unique<T2atReflectAL>(1, angle));
    else if (angle != 0)
        addOpLast(std::make_unique<T2atRotate>(1, angle));
    if (skew != 0)
        addOpLast(std::make_unique<T2atStretch>(1, sx, sy, skew));
    else if (sx != 1 || sy != 1)
        addScaleOrStretch(false, sx, sy);
}

void TbaseGradient::bakeTransform() {
    if (!ops) return;
    if (ops->count() == 0) {
        ops.reset();
        return;
    }
    T2AT at;
    buildTransform(at);
    ops.reset();
    const TcoP c = centre();
    const TcoP moved = at.transformPoint(c);
    moveBy(moved.x - c.x, moved.y - c.y);
    decomposeInto(at.matrix);
}

// ---- units ------------------------------------------------------------------------------------------

void TbaseGradient::convertUnits() {
    if (units == 0 && absoluteCoords == 0) return;
    // 1. The reference rectangle as the transform sees it.
    const TcoRect R = refRect;
    {
        TcoP q[4];
        mappedCorners(R, q);
        const double w = std::max(distance(q[0], q[1]), 0.0001);
        const double h = std::max(distance(q[0], q[3]), 0.0001);
        refRect.left = q[0].x;
        refRect.top = q[0].y;
        refRect.right = q[0].x + w;
        refRect.bottom = q[0].y - h;
        refRect.valid = true;
    }
    // 2. SVG user space: turn y upward and move the geometry to the rectangle's corner.
    if (units == 3) {
        if (ops) ops->mirrorY(placementLength);
        moveBy(0, -placementLength);
        scaleBy(1, -1);
        refRect.top = placementLength - refRect.top;
        refRect.bottom = placementLength - refRect.bottom;
        std::swap(refRect.top, refRect.bottom);
        units = 4;
        T2AT M;
        buildTransform(M);
        if (M.isPositiveScaleOnly()) {
            if (M.hasTranslation()) {
                double tx = 0, ty = 0;
                M.getTranslation(tx, ty);
                addOpFirst(std::make_unique<T2atTranslate>(-tx, -ty));
            }
            const double dx = -refRect.left, dy = -refRect.bottom;
            moveBy(dx, dy);
            refRect.left += dx;
            refRect.right += dx;
            refRect.top += dy;
            refRect.bottom += dy;
        } else {
            if (M.hasTranslation()) {
                const TM33 M0 = M.matrix;
                double tx = 0, ty = 0;
                M.getTranslation(tx, ty);
                addOpFirst(std::make_unique<T2atTranslate>(-tx, -ty));
                T2AT N;
                buildTransform(N);
                const std::unique_ptr<T2AT> W = N.relativeTo(M0);
                transformBy(*W);
                refRect.left += W->matrix.m13;
                refRect.right += W->matrix.m13;
                refRect.top += W->matrix.m23;
                refRect.bottom += W->matrix.m23;
            }
            T2AT N;
            buildTransform(N);
            double x = 0, y = 0;
            N.inverseTransformXY(R.left, placementLength - R.top, x, y);
            moveBy(-x, -y);
            refRect.left -= x;
            refRect.right -= x;
            refRect.top -= y;
            refRect.bottom -= y;
        }
        units = 2;
    }
    // 3. Absolute lengths become fractions of a square box under a scale operation.
    if (absoluteCoords == 1) {
        const double w = refRect.right - refRect.left;
        addOpLast(std::make_unique<T2atScale>(0, w, w));
        refRect.top = refRect.bottom + w;
        std::vector<double> values;
        unitCoords(values);
        setUnitCoords(values);
        absoluteCoords = 0;
    }
    // 4. The square box to the object's box.
    if (units == 2) {
        const double w = R.right - R.left, h = R.top - R.bottom;
        addOpFirst(std::make_unique<T2atScale>(0, w == 0 ? 1 : 1 / w, h == 0 ? 1 : 1 / h));
    }
    units = 0;
    refRect = R;
    bakeTransform();
}

void TbaseGradient::normalize() {
    snapToAxis();
    if (units != 0 || absoluteCoords != 0)
        convertUnits();
    else
        bakeTransform();
    snapToAxis();
    fitToBox();
    snapToAxis();
}

// ---- SVG --------------------------------------------------------------------------------------------

std::string TbaseGradient::stopsSvg() const {
    const TsvgWriterServices* w = vxSys().svgWriter();
    if (!w) return {};
    std::string text;
    for (const TgradientStop& s : stops) {
        text +=
            "\n<stop offset=\"" + w->numberText(s.offset * 100) + "%\" stop-color=\"" + color32ToHtml(s.color) + "\"";
        if (alphaOf(s.color) != 255) text += " stop-opacity=\"" + w->opacityText(s.color) + "\"";
        text += "/>";
    }
    return text;
}

std::string TbaseGradient::spreadSvg(bool force) const {
    if (spread == spreadPad && !force) return {};
    static const char* const names[] = {"pad", "reflect", "repeat"};
    if (spread > 2) return {};
    return std::string(" spreadMethod=\"") + names[spread] + "\"";
}

std::string TbaseGradient::transformSvg() {
    if (!ops && units == 0) return {};
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w) return {};
    TObject* const savedCs = w->cs();
    const double savedScale = w->scale();
    w->setCs(this);
    if (units == 0) w->setScale(1);
    std::string text = " gradientTransform=\"";
    try {
        if (units == 1) {
            const double ratio = std::max(refRect.right - refRect.left, 0.001) /
                std::max(std::fabs(refRect.top - refRect.bottom), 0.001);
            text += w->translateText(refRect.left, refRect.top) + w->scaleText(ratio, 1) +
                w->translateText(-refRect.left, -refRect.top);
        }
        if (ops) text += w->opsText(*ops, centre());
    } catch (...) {
        w->setCs(savedCs);
        w->setScale(savedScale);
        throw;
    }
    w->setCs(savedCs);
    w->setScale(savedScale);
    return text + "\"";
}

void TbaseGradient::prepareForExport(bool makeAbsolute) {
    const TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || w->keepsWorldUnits()) return;
    if (makeAbsolute) units = 1;
    if (units == 0) {
        refRect = TcoRect{0, 0, 1, 1, true};
    } else if (units == 1) {
        TcoRect out;
        w->mapRectOut(refRect, out);
        refRect = out;
    }
}

// ---- TLinearGradient ------------------------------------------------------------------------------

std::unique_ptr<TbaseGradient> TLinearGradient::clone() const {
    auto g = std::make_unique<TLinearGradient>();
    assignTo(*g);
    return g;
}

void TLinearGradient::readGeometry(TvxFile& f) {
    f.readFields(x1, y1, x2, y2);
}

void TLinearGradient::writeGeometry(TvxFile& f) const {
    f.writeFields(x1, y1, x2, y2);
}

bool TLinearGradient::equalsGeometry(const TbaseGradient& other) const {
    const auto* o = dynamic_cast<const TLinearGradient*>(&other);
    return o && x1 == o->x1 && y1 == o->y1 && x2 == o->x2 && y2 == o->y2;
}

void TLinearGradient::assignGeometry(TbaseGradient& other) const {
    TbaseGradient::assignGeometry(other);
    if (auto* o = dynamic_cast<TLinearGradient*>(&other)) {
        o->x1 = x1;
        o->y1 = y1;
        o->x2 = x2;
        o->y2 = y2;
    }
}

double TLinearGradient::length() const { return std::hypot(x2 - x1, y2 - y1); }

void TLinearGradient::startAndAngle(TcoP& point, double& angle) const {
    point = start();
    angle = directionAngle(x2 - x1, y2 - y1);
}

void TLinearGradient::moveBy(double dx, double dy) { movePointPair(x1, y1, x2, y2, dx, dy); }

void TLinearGradient::scaleBy(double sx, double sy) { scalePointPair(x1, y1, x2, y2, sx, sy); }

void TLinearGradient::transformBy(const T2AT& at) {
    at.transformXY(x1, y1, x1, y1);
    at.transformXY(x2, y2, x2, y2);
}

void TLinearGradient::transformPoints(TcoPointArray& points, const T2AT& at) const {
    points = {at.transformPoint(start()), at.transformPoint(end())};
}

void TLinearGradient::setDirection(int32_t direction, const TgradientStops& s) {
    switch (direction) {
        case 0: x1 = 0, y1 = 0, x2 = 1, y2 = 0; break;
        case 1: x1 = 0, y1 = 0, x2 = 0, y2 = 1; break;
        case 2: x1 = 0, y1 = 0, x2 = 1, y2 = 1; break;
        case 3: x1 = 1, y1 = 0, x2 = 0, y2 = 1; break;
        case 4: setAutoDirection(true); break;
        default: break;
    }
    stops = s;
}

void TLinearGradient::setAutoDirection(bool on) {
    TbaseGradient::setAutoDirection(on);
    if (on) x1 = 0.4, y1 = 0.5, x2 = 0.6, y2 = 0.5;
}

void TLinearGradient::setHorizontal(double a, double b) {
    x1 = a;
    x2 = b;
    y1 = y2 = 0;
}

void TLinearGradient::setVertical(double a, double b) {
    y1 = a;
    y2 = b;
    x1 = x2 = 0;
}

bool TLinearGradient::isHorizontalInBox() const { return isHorizontal() && x1 >= 0 && x1 <= 1 && x2 >= 0 && x2 <= 1; }

bool TLinearGradient::isVerticalInBox() const { return isVertical() && y1 >= 0 && y1 <= 1 && y2 >= 0 && y2 <= 1; }

bool TLinearGradient::presetBase() const {
    return isTwoStopFull() && !hasTranslucentStop() && spread == spreadPad && !hasOps();
}

bool TLinearGradient::matchesHorizontalPreset() const {
    return presetBase() && x1 == 0 && y1 == 0 && x2 == 1 && y2 == 0;
}
bool TLinearGradient::matchesVerticalPreset() const { return presetBase() && x1 == 0 && y1 == 0 && x2 == 0 && y2 == 1; }
bool TLinearGradient::matchesDiagonalPreset() const { return presetBase() && isDiagonalDown(); }
bool TLinearGradient::matchesAntiDiagonalPreset() const { return presetBase() && isAntiDiagonal(); }

void TLinearGradient::snapToAxis() {
    bool horizontal = near(y1, y2);
    bool vertical = !horizontal && near(x1, x2);
    if (!horizontal && !vertical) {
        const double q = std::fabs(x2 - x1) / std::fabs(y2 - y1);
        if (q < 0.04)
            vertical = true;
        else if (1 / q < 0.04)
            horizontal = true;
    }
    if (!horizontal && !vertical) return;
    bool singleScale = false;
    if (T2atScale* s = singleScaleOf(ops.get()); s && s->isPositive()) {
        if (horizontal)
            s->sy = 1;
        else
            s->sx = 1;
        if (near(s->sx, 1, 0.02) && near(s->sy, 1, 0.02))
            ops.reset();
        else
            singleScale = true;
    }
    if (!ops || singleScale) {
        if (horizontal)
            setHorizontal(x1, x2);
        else
            setVertical(y1, y2);
    } else if (horizontal) {
        y2 = y1;
    } else {
        x2 = x1;
    }
}

void TLinearGradient::bakeTransform() {
    TbaseGradient::bakeTransform();
    if (absoluteCoords != 0 || !ops) return;
    auto* s = dynamic_cast<T2atScale*>(ops->op(ops->count() - 1));
    if (!s || !s->isEffective()) return;
    const TcoP c = centre();
    if (near(y1, y2)) {
        s->sy = 1;
        bakeAxisScale(s->sx, c.x, x1, x2);
    } else if (near(x1, x2)) {
        s->sx = 1;
        bakeAxisScale(s->sy, c.y, y1, y2);
    } else {
        const double dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
        const double a = std::min(dx, dy), b = std::max(dx, dy);
        const double L = std::sqrt(1 + (a / b) * (a / b));
        const double len = length();
        if (len > L && c.x >= 0 && c.x <= 1 && c.y >= 0 && c.y <= 1) {
            const double r = L / len;
            x1 = c.x + r * (x1 - c.x);
            y1 = c.y + r * (y1 - c.y);
            x2 = c.x + r * (x2 - c.x);
            y2 = c.y + r * (y2 - c.y);
            s->sx /= r;
            s->sy /= r;
        }
    }
    if (!s->isEffective()) dropLastOp();
}

bool TLinearGradient::meetsBox(const TcoRect& box) const { return segmentMeetsRect(start(), end(), box); }

void TLinearGradient::fitToBox() {
    const bool axisParallel = near(x1, x2) || near(y1, y2);
    if (ops && !(axisParallel && isSinglePositiveScale())) return;
    const double len = length();
    if (len <= tolerance) return;
    const TcoRect box = absoluteCoords == 1 ? refRect : TcoRect{0, 1, 1, 0, true};
    if (meetsBox(box)) return;
    const double dx = x2 - x1, dy = y2 - y1;
    const bool steep = std::fabs(dy) > std::fabs(dx);
    const double boxCx = (box.left + box.right) / 2, boxCy = (box.top + box.bottom) / 2;
    // Slide perpendicular to the vector (the painting stays the same) onto the box's centre line.
    const TcoP n{-dy / len, dx / len};
    const TcoP m = centre();
    const double t = steep ? (boxCx - m.x) / n.x : (boxCy - m.y) / n.y;
    moveBy(t * n.x, t * n.y);
    if (meetsBox(box) || (spread != spreadReflect && spread != spreadRepeat)) return;
    // Move by whole periods along the axis toward the box.
    const double period =
        steep ? (dx == 0 ? len : len * len / std::fabs(dy)) : (dy == 0 ? len : len * len / std::fabs(dx));
    const double gap = steep ? boxCy - centre().y : boxCx - centre().x;
    if (!(period > 0) || !std::isfinite(gap)) return;
    const double stepLength = gap > 0 ? period : -period;
    const double maxSteps = std::ceil(std::fabs(gap) / period) + 1;
    if (maxSteps > 1e6) return;
    auto shift = [&](double d) { steep ? moveBy(0, d) : moveBy(d, 0); };
    int64_t steps = 0;
    bool met = false;
    while (steps < static_cast<int64_t>(maxSteps)) {
        shift(stepLength);
        ++steps;
        if (meetsBox(box)) {
            met = true;
            break;
        }
        const double now = steep ? boxCy - centre().y : boxCx - centre().x;
        if ((now > 0) != (gap > 0)) break;  // went past without meeting
    }
    while (!met && steps > 0) {
        shift(-stepLength);
        --steps;
        met = meetsBox(box);
    }
    if (spread == spreadReflect && steps % 2 != 0) reverseStops();
}

void TLinearGradient::orientAlong(const TcoP& p, const TcoP& q) {
    if (autoDirection != 1 || inEditor != 0) return;
    const double alpha = directionAngle(q.x - p.x, q.y - p.y);
    const TcoP c{0.5, 0.5};
    auto rounded = [](double d) { return std::round(d * 10000) / 10000; };
    const double ds = rounded(distance(start(), c)), de = rounded(distance(end(), c));
    const double as = std::atan2(y1 - c.y, x1 - c.x), ae = std::atan2(y2 - c.y, x2 - c.x);
    double between = std::fabs(as - ae);
    if (between > std::numbers::pi) between = 2 * std::numbers::pi - between;
    double startAngle = -alpha, endAngle = -alpha;
    if (between > std::numbers::pi / 2) {
        startAngle = -alpha - std::numbers::pi;
    } else if (ds > de) {
        startAngle = endAngle = -alpha + std::numbers::pi;
    }
    x1 = c.x + ds * std::cos(startAngle);
    y1 = c.y + ds * std::sin(startAngle);
    x2 = c.x + de * std::cos(endAngle);
    y2 = c.y + de * std::sin(endAngle);
}

void TLinearGradient::unitCoords(std::vector<double>& values) const {
    values = {x1, y1, x2, y2};
    if (!absoluteCoords) return;
    const double width = refRect.right - refRect.left, height = refRect.top - refRect.bottom;
    for (size_t i = 0; i < 4; i += 2) {
        double& x = values[i];
        double& y = values[i + 1];
        x = (units == 1 || units == 3 || units == 4) ? (x - refRect.left) / width : x / width;
        if (units == 1 || units == 3)
            y = (refRect.top - y) / height;
        else if (units == 4)
            y = (y - refRect.bottom) / height;
        else
            y = y / height;
    }
}

void TLinearGradient::setUnitCoords(const std::vector<double>& values) {
    if (values.size() < 4) return;
    x1 = values[0];
    y1 = values[1];
    x2 = values[2];
    y2 = values[3];
}

// ---- TradialGradient ------------------------------------------------------------------------------

std::unique_ptr<TbaseGradient> TradialGradient::clone() const {
    auto g = std::make_unique<TradialGradient>();
    assignTo(*g);
    return g;
}

void TradialGradient::readGeometry(TvxFile& f) {
    f.readFields(cx, cy, r, fx, fy);
}

void TradialGradient::writeGeometry(TvxFile& f) const {
    f.writeFields(cx, cy, r, fx, fy);
}

bool TradialGradient::equalsGeometry(const TbaseGradient& other) const {
    const auto* o = dynamic_cast<const TradialGradient*>(&other);
    return o && cx == o->cx && cy == o->cy && r == o->r && fx == o->fx && fy == o->fy;
}

void TradialGradient::assignGeometry(TbaseGradient& other) const {
    TbaseGradient::assignGeometry(other);
    if (auto* o = dynamic_cast<TradialGradient*>(&other)) {
        o->cx = cx;
        o->cy = cy;
        o->r = r;
        o->fx = fx;
        o->fy = fy;
    }
}

void TradialGradient::snapToAxis() {
    if (const T2atScale* s = singleScaleOf(ops.get());
        s && s->isPositive() && near(s->sx, 1, 0.02) && near(s->sy, 1, 0.02))
        ops.reset();
}

void TradialGradient::setGeometry(double ncx, double ncy, double nr, double nfx, double nfy) {
    cx = ncx;
    cy = ncy;
    r = std::max(nr, 1e-6);
    fx = nfx;
    fy = nfy;
    const double d = std::hypot(fx - cx, fy - cy);
    if (d > r) {
        fx = cx + (fx - cx) * r / d;
        fy = cy + (fy - cy) * r / d;
    }
}

void TradialGradient::setCentreKeepOffset(const TcoP& p) {
    fx += p.x - cx;
    fy += p.y - cy;
    cx = p.x;
    cy = p.y;
}

void TradialGradient::setRadiusTo(const TcoP& p) { setRadius(std::hypot(p.x - cx, p.y - cy)); }

TcoP TradialGradient::focusHandle() const {
    if (focusAtCentre()) return fx + r > 1 ? TcoP{fx - r, fy} : TcoP{fx + r, fy};
    const double d = std::hypot(fx - cx, fy - cy);
    return TcoP{cx - (fx - cx) / d * r, cy - (fy - cy) / d * r};
}

bool TradialGradient::matchesTwoStopPreset() const {
    return isDefaultGeometry() && isTwoStopFull() && !hasTranslucentStop() && spread == spreadPad && !hasOps();
}

bool TradialGradient::matchesThreeStopPreset() const {
    return isDefaultGeometry() && isThreeStopFull() && !hasTranslucentStop() && spread == spreadPad && !hasOps();
}

void TradialGradient::moveBy(double dx, double dy) { movePointPair(cx, cy, fx, fy, dx, dy); }

void TradialGradient::scaleBy(double sx, double sy) {
    scalePointPair(cx, cy, fx, fy, sx, sy);
    r *= std::fabs(sx);
}

void TradialGradient::transformBy(const T2AT& at) {
    const TcoP o = at.transformPoint(TcoP{0, 0});
    const TcoP e = at.transformPoint(TcoP{r, 0});
    at.transformXY(cx, cy, cx, cy);
    at.transformXY(fx, fy, fx, fy);
    r = distance(o, e);
}

void TradialGradient::transformPoints(TcoPointArray& points, const T2AT& at) const {
    points = {at.transformPoint(centre()), at.transformPoint(focus())};
}

void TradialGradient::unitCoords(std::vector<double>& values) const {
    values = {cx, cy, r, fx, fy};
    if (!absoluteCoords) return;
    const double width = refRect.right - refRect.left, height = refRect.top - refRect.bottom;
    auto ux = [&](double x) {
        return (units == 1 || units == 3 || units == 4) ? (x - refRect.left) / width : x / width;
    };
    auto uy = [&](double y) {
        if (units == 1 || units == 3) return (refRect.top - y) / height;
        if (units == 4) return (y - refRect.bottom) / height;
        return y / height;
    };
    values = {ux(cx), uy(cy), r / width, ux(fx), uy(fy)};
}

void TradialGradient::setUnitCoords(const std::vector<double>& values) {
    if (values.size() < 5) return;
    cx = values[0];
    cy = values[1];
    r = values[2];
    fx = values[3];
    fy = values[4];
}

}  // namespace trevix
