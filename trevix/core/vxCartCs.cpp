#include "trevix/core/vxCartCs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/core/vxAxis.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxNumUtil.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/quantities/vxQNumText.h"
#include "trevix/quantities/vxQSymbols.h"
#include "trevix/quantities/vxValueFormat.h"

namespace trevix {

namespace {

constexpr double notSet = std::numeric_limits<double>::quiet_NaN();

TM33 unsetMatrix() {
    TM33 m;
    m.m11 = notSet;
    return m;
}

}  // namespace

// ---- Tcs -------------------------------------------------------------------------------------

void Tcs::write(TvxFile& f) { f.writeByte(kind()); }

std::unique_ptr<Tcs> Tcs::readCs(TvxFile& f, TpageRectSource pageRectSource) {
    uint8_t kind = 0;
    f.readByte(kind);
    if (kind != 1) throw TvxException("Unknown Class-ID");
    auto cs = std::make_unique<TcartCs>(std::move(pageRectSource));
    cs->read(f);
    return cs;
}

// ---- TcartCs: axes and stream ----------------------------------------------------------------

TcartCs::TcartCs(TpageRectSource pageRectSource)
    : Tcs(std::move(pageRectSource)),
      map_(std::make_unique<T2AT>()),
      lengthMatrix_(unsetMatrix()),
      timeMatrix_(unsetMatrix()) {
    unsetMap();
}

TcartCs::~TcartCs() = default;

void TcartCs::write(TvxFile& f) {
    Tcs::write(f);
    f.writeWord(flags);
    f.writeInt32(axisCount());
    for (auto& a : axes_) a->write(f);
}

void TcartCs::read(TvxFile& f) {
    f.readWord(flags);
    int32_t n = 0;
    f.readInt32(n);
    try {
        for (int32_t i = 0; i < n; ++i) {
            uint8_t kind = 0;
            f.readByte(kind);
            auto axis = TcsAxis::makeOfKind(kind);
            if (!axis) throw TvxException("Unknown Class-ID");
            axis->read(f);
            axes_.push_back(std::move(axis));
        }
    } catch (...) {
        deselect();
        throw;
    }
    deselect();
}

std::unique_ptr<Tcs> TcartCs::clone() const {
    auto copy = std::make_unique<TcartCs>(pageRectSource);
    assignTo(*copy);
    return copy;
}

void TcartCs::assignTo(Tcs& dest) const {
    auto* d = dynamic_cast<TcartCs*>(&dest);
    if (!d) return;
    d->flags = flags;
    for (const auto& a : axes_) d->axes_.push_back(a->clone());
}

TcsAxis* TcartCs::addAxis(std::unique_ptr<TcsAxis> axis) {
    axes_.push_back(std::move(axis));
    return axes_.back().get();
}

bool TcartCs::removeAxis(TcsAxis* axis) {
    for (auto it = axes_.begin(); it != axes_.end(); ++it) {
        if (it->get() != axis) continue;
        if (axis == xAxis_ || axis == yAxis_) deselect();
        axes_.erase(it);
        return true;
    }
    return false;
}

TcsAxis* TcartCs::xAxisOf(uint16_t type) const {
    for (const auto& a : axes_)
        if (dynamic_cast<const TLRAxis*>(a.get()) && a->formatId() == type) return a.get();
    return nullptr;
}

TcsAxis* TcartCs::yAxisOf(uint16_t type) const {
    for (const auto& a : axes_)
        if (dynamic_cast<const TBTAxis*>(a.get()) && a->formatId() == type) return a.get();
    return nullptr;
}

bool TcartCs::pairUsable(uint16_t type) const {
    const TcsAxis* x = xAxisOf(type);
    const TcsAxis* y = yAxisOf(type);
    if (!x || !y) return false;
    auto zeroLength = [](const TcsAxis* a) { return a->isRangeValid() && a->rangeStart == a->rangeEnd; };
    return !zeroLength(x) && !zeroLength(y);
}

void TcartCs::removePair(uint16_t type) {
    deselect();
    for (TcsAxis* a : {xAxisOf(type), yAxisOf(type)}) {
        for (auto it = axes_.begin(); it != axes_.end(); ++it) {
            if (it->get() == a) {
                axes_.erase(it);
                break;
            }
        }
    }
}

void TcartCs::cleanUp() {
    for (uint16_t type : {typeLength, typeDateTime})
        if (hasPair(type) && !pairUsable(type)) removePair(type);
}

bool TcartCs::ensurePair(uint16_t type) {
    if (hasPair(type)) return true;
    if (type != typeDateTime && type != typeLength) return false;
    TzoneCode zone;
    if (type == typeDateTime) {
        TtimeZone computer;
        bool daylight = false;
        detectTimeZone(computer, daylight);
        zone.offset = computer.offset;
        zone.rule = static_cast<uint8_t>(computer.rule);
    }
    for (uint8_t kind : {uint8_t(1), uint8_t(2)}) {
        std::unique_ptr<TcsAxis> a = TcsAxis::makeOfKind(kind);
        if (type == typeDateTime)
            a->format->setDateTimeFormat(zone);
        else
            a->format->setLengthFormat("cm", 0, 2);
        a->initTicksWithBand();
        axes_.push_back(std::move(a));
    }
    // The new axes get their ranges from the default scale before the pair is selected: with
    // ranges of no length there would be no mapping to select.
    xAxis_ = xAxisOf(type);
    yAxis_ = yAxisOf(type);
    defaultScale();
    return select(type, type);
}

bool TcartCs::select(uint16_t typeX, uint16_t typeY) {
    xAxis_ = xAxisOf(typeX);
    yAxis_ = yAxisOf(typeY);
    if (!xAxis_ || !yAxis_) {
        deselect();
        return false;
    }
    switch (commonType()) {
        case typeDateTime:
            map_->matrix = timeMatrix_;
            snapping = timeSnap_;
            break;
        case typeLength:
            map_->matrix = lengthMatrix_;
            snapping = lengthSnap_;
            break;
        default: unsetMap(); break;
    }
    if (mapIsSet()) return true;
    rebuild();
    if (mapIsSet()) return true;
    deselect();
    return false;
}

void TcartCs::deselect() {
    unsetMap();
    lengthMatrix_ = unsetMatrix();
    timeMatrix_ = unsetMatrix();
    xAxis_ = nullptr;
    yAxis_ = nullptr;
}

uint16_t TcartCs::commonType() const {
    if (!xAxis_ || !yAxis_) return 1;
    const uint16_t x = xAxis_->formatId();
    return x == yAxis_->formatId() ? x : 1;
}

bool TcartCs::mapIsSet() const { return !std::isnan(map_->matrix.m11); }

void TcartCs::unsetMap() {
    map_->reset();
    map_->matrix.m11 = notSet;
}

TcoRect TcartCs::pageRect() const { return pageRectSource ? pageRectSource() : TcoRect{}; }

// ---- formats ---------------------------------------------------------------------------------

void TcartCs::setLengthUnit(uint16_t type, const std::string& unitName, int16_t fractionLength) {
    if (!xAxis_ || !yAxis_) return;
    if (type == typeLength) {
        xAxis_->format->setLengthFormat(unitName, 0, fractionLength);
        yAxis_->format->setLengthFormat(unitName, 0, fractionLength);
    }
    rebuild();
}

void TcartCs::formats(TvxValueFormat*& x, TvxValueFormat*& y) const {
    x = xAxis_ ? xAxis_->format.get() : nullptr;
    y = yAxis_ ? yAxis_->format.get() : nullptr;
}

void TcartCs::copyFormats(std::unique_ptr<TvxValueFormat>& x, std::unique_ptr<TvxValueFormat>& y) const {
    x = xAxis_ ? xAxis_->format->clone() : nullptr;
    y = yAxis_ ? yAxis_->format->clone() : nullptr;
}

void TcartCs::unitTexts(std::u16string& x, std::u16string& y) const {
    x.clear();
    y.clear();
    if (xAxis_) xAxis_->format->visibleUnitTextSpaced(x);
    if (yAxis_) yAxis_->format->visibleUnitTextSpaced(y);
}

void TcartCs::unitWords(std::u16string& x, std::u16string& y) const {
    x.clear();
    y.clear();
    if (xAxis_) xAxis_->format->visibleUnitTextWords(x);
    if (yAxis_) yAxis_->format->visibleUnitTextWords(y);
}

// ---- scale -----------------------------------------------------------------------------------

void TcartCs::defaultScale() {
    switch (commonType()) {
        case typeDateTime: {
            TtimeZone zone;
            long double t = 0;
            localToUtcNow(zone, t, nowSeconds() - 86400);
            const long double sx = 3600.0L / TvxSysBase::unitsPerCm;
            setScale(t, t, sx, -sx);
            break;
        }
        case typeLength: {
            const long double s = 0.01L / TvxSysBase::unitsPerCm;
            setScale(0, 0, s, s);
            break;
        }
        default: break;
    }
}

void TcartCs::setScale(long double ox, long double oy, long double sx, long double sy) {
    if (!xAxis_ || !yAxis_) return;
    const TcoRect page = pageRect();
    const double w = page.right - page.left, h = page.top - page.bottom;
    xAxis_->setRangeChecked(ox, ox + w * sx);
    yAxis_->setRangeChecked(oy - h * sy, oy);
    rebuild();
}

void TcartCs::setScalesFromPage() {
    if (!xAxis_ || !yAxis_) return;
    const TcoRect page = pageRect();
    const double perMetre = TvxSysBase::unitsPerMm * 1000;
    xAxis_->setScaleFromLength((page.right - page.left) / perMetre);
    yAxis_->setScaleFromLength((page.top - page.bottom) / perMetre);
}

void TcartCs::rebuild() {
    if (!xAxis_ || !yAxis_ || !xAxis_->isRangeValid() || !yAxis_->isRangeValid()) return;
    unsetMap();
    const TcoRect page = pageRect();
    const long double valueW = xAxis_->rangeEnd - xAxis_->rangeStart;
    const long double valueH = yAxis_->rangeEnd - yAxis_->rangeStart;
    const double pageW = page.right - page.left, pageH = page.top - page.bottom;
    // A rectangle without width or height maps nothing: the mapping stays unset.
    if (valueW == 0 || valueH == 0 || pageW == 0 || pageH == 0) return;
    const long double sx = pageW / valueW, sy = pageH / valueH;
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0) return;
    map_->reset();
    map_->matrix.m11 = static_cast<double>(sx);
    map_->matrix.m22 = static_cast<double>(sy);
    map_->matrix.m13 = static_cast<double>(page.left - xAxis_->rangeStart * sx);
    map_->matrix.m23 = static_cast<double>(page.top - yAxis_->rangeEnd * sy);

    switch (commonType()) {
        case typeDateTime: timeMatrix_ = map_->matrix; break;
        case typeLength: {
            lengthMatrix_ = map_->matrix;
            TcoP origin, stepX, stepY;
            pageAt(0, 0, true, origin);
            pageAt(std::pow(10.0L, -xAxis_->format->fractionLengthOr(2)), 0, true, stepX);
            pageAt(0, std::pow(10.0L, -yAxis_->format->fractionLengthOr(2)), true, stepY);
            snapping.origin = origin;
            snapping.stepX = std::fabs(stepX.x - origin.x);
            snapping.stepY = std::fabs(stepY.y - origin.y);
            lengthSnap_ = snapping;
            break;
        }
        default: break;
    }
}

// ---- conversions -----------------------------------------------------------------------------

bool TcartCs::valueAt(const TcoP& page, bool visible, long double& vx, long double& vy) const {
    if (!xAxis_ || !yAxis_ || !mapIsSet()) return false;
    // The mapping only scales and moves: each coordinate is inverted by itself.
    const TM33& m = map_->matrix;
    vx = (static_cast<long double>(page.x) - m.m13) / m.m11;
    vy = (static_cast<long double>(page.y) - m.m23) / m.m22;
    if (visible) {
        vx = xAxis_->format->toVisible(vx);
        vy = yAxis_->format->toVisible(vy);
    }
    return true;
}

bool TcartCs::pageAt(long double vx, long double vy, bool fromVisible, TcoP& page) const {
    if (!xAxis_ || !yAxis_ || !mapIsSet()) return false;
    if (fromVisible) {
        vx = xAxis_->format->fromVisible(vx);
        vy = yAxis_->format->fromVisible(vy);
    }
    const TM33& m = map_->matrix;
    page.x = static_cast<double>(m.m11 * vx + m.m13);
    page.y = static_cast<double>(m.m22 * vy + m.m23);
    return true;
}

long double TcartCs::valueDistance(const TcoP& p1, const TcoP& p2, bool visible) const {
    long double x1, y1, x2, y2;
    if (!valueAt(p1, visible, x1, y1) || !valueAt(p2, visible, x2, y2)) return 0;
    return std::hypot(x2 - x1, y2 - y1);
}

double TcartCs::pageDistance(long double ax, long double ay, long double bx, long double by, bool fromVisible) const {
    TcoP a, b;
    if (!pageAt(ax, ay, fromVisible, a) || !pageAt(bx, by, fromVisible, b)) return 0;
    return std::hypot(b.x - a.x, b.y - a.y);
}

namespace {

std::u16string valueWithUnit(const TvxValueFormat& format, long double value) {
    std::u16string unit;
    format.visibleUnitTextSpaced(unit);
    return fixedNumberText(decimalChoice(), format.fractionLengthOr(2), false, value) + unit;
}

}  // namespace

bool TcartCs::positionTexts(const TcoP& page, std::u16string& x, std::u16string& y) const {
    long double vx, vy;
    if (!valueAt(page, true, vx, vy)) return false;
    x = valueWithUnit(*xAxis_->format, vx);
    y = valueWithUnit(*yAxis_->format, vy);
    return true;
}

bool TcartCs::distanceText(const TcoP& p1, const TcoP& p2, std::u16string& text) const {
    if (!xAxis_ || !yAxis_ || !mapIsSet()) return false;
    text = valueWithUnit(*xAxis_->format, valueDistance(p1, p2, true));
    return true;
}

long double TcartCs::lengthInValues(double length, bool visible) const {
    if (!xAxis_ || !yAxis_ || !mapIsSet()) return 0;
    const long double d = std::fabs(length / static_cast<long double>(map_->matrix.m11));
    if (!visible || commonType() == typeDateTime) return d;
    return std::fabs(xAxis_->format->toVisible(d) - xAxis_->format->toVisible(0));
}

bool TcartCs::snap(const TcoP& centre, const TcoP& size, TcoP& out) const {
    if (commonType() != typeLength || !mapIsSet()) return false;
    auto snapOne = [](double c, double s, double step, double origin) {
        const double a = c - s / 2, b = c + s / 2;
        if (!(step > 0) || !std::isfinite(step)) return a;
        const double r = origin + roundestValueBetween(a - origin, b - origin, step);
        return std::clamp(r, a, b);
    };
    out.x = snapOne(centre.x, size.x, snapping.stepX, snapping.origin.x);
    out.y = snapOne(centre.y, size.y, snapping.stepY, snapping.origin.y);
    return true;
}

}  // namespace trevix
