#include "trevix/core/vxAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxAxisOut.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/quantities/vxQSymbols.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxValueFormat.h"

namespace trevix {

// ---- TaxisTitle ----------------------------------------------------------------------------

namespace {
TaxisTitle::Factory& titleFactory() {
    static TaxisTitle::Factory factory;
    return factory;
}
}  // namespace

void TaxisTitle::setFactory(Factory factory) { titleFactory() = std::move(factory); }

std::unique_ptr<TaxisTitle> TaxisTitle::make() { return titleFactory() ? titleFactory()() : nullptr; }

// ---- output of a scale pass ----------------------------------------------------------------

TaxisOut::TaxisOut(const TvxFont& font) : font_(font) {}

TaxisOut::~TaxisOut() = default;

TmeasureAxisOut::TmeasureAxisOut(const TvxFont& font) : TaxisOut(font) {}

TvxCanvas& TaxisOut::measure() {
    if (!ownMeasure_) ownMeasure_ = std::make_unique<TsmallWinDib>();
    return *ownMeasure_;
}

double TaxisOut::textWidth(const std::u16string& s) {
    TvxCanvas& c = measure();
    if (!fontSet_) {
        c.setFont(font_, 0);
        fontSet_ = true;
    }
    return c.textWidthAll(s);
}

void TcanvasAxisOut::line(const TcoP& a, const TcoP& b, const TpenStyle& pen) {
    canvas_.setPen(pen);
    if (a.y == b.y)
        canvas_.hLine(a.x, b.x, a.y);
    else if (a.x == b.x)
        canvas_.vLine(a.x, a.y, b.y);
    else
        canvas_.line(a.x, a.y, b.x, b.y);
}

void TcanvasAxisOut::text(const std::u16string& s, double x, double y) {
    canvas_.setFont(font_, 0);
    canvas_.textOutAll(s, x, y);
}

void TsvgAxisOut::line(const TcoP& a, const TcoP& b, const TpenStyle& pen) {
    file_.writeNewLineText(shapes_.lineElement(a, b, pen));
}

void TsvgAxisOut::text(const std::u16string& s, double x, double y) {
    file_.writeNewLineText(shapes_.textElement(font_, s, 'L', x, y));
}

// ---- TcsAxis: construction and copying -----------------------------------------------------

TcsAxis::TcsAxis()
    : format(std::make_unique<TvxValueFormat>()),
      scale(std::numeric_limits<long double>::quiet_NaN()),
      bandFace(TfaceStyle::create()),
      linePen(TpenStyle::create()),
      tickPen(TpenStyle::create()),
      labelFont(std::make_unique<TvxFont>()),
      title(TaxisTitle::make()),
      gridPen(TpenStyle::create()) {
    format->setFormatId(qt::Number);
}

TcsAxis::~TcsAxis() = default;

std::unique_ptr<TcsAxis> TcsAxis::makeOfKind(uint8_t kind) {
    switch (kind) {
        case 1: return std::make_unique<TLRAxis>();
        case 2: return std::make_unique<TBTAxis>();
        case 3: return std::make_unique<TdistAxis>();
        default: return nullptr;
    }
}

std::unique_ptr<TcsAxis> TcsAxis::clone() const {
    auto copy = makeOfKind(kind());
    assignTo(*copy);
    return copy;
}

void TcsAxis::assignTo(TcsAxis& dest) const {
    dest.flags = flags;
    format->assignTo(*dest.format);
    dest.byte1 = byte1;
    dest.byte2 = byte2;
    dest.rangeStart = rangeStart;
    dest.rangeEnd = rangeEnd;
    dest.scale = scale;
    dest.visible = visible;
    dest.bandKind = bandKind;
    dest.bandNear = bandNear;
    dest.bandFar = bandFar;
    bandFace->assignTo(*dest.bandFace);
    linePen->assignTo(*dest.linePen);
    dest.lineOpt1 = lineOpt1;
    dest.lineOpt2 = lineOpt2;
    dest.labelSpacing = labelSpacing;
    dest.minorTicks = minorTicks;
    dest.minorOpt = minorOpt;
    dest.tickLength = tickLength;
    dest.tickPlace = tickPlace;
    tickPen->assignTo(*dest.tickPen);
    dest.labelSide = labelSide;
    dest.labelOpt = labelOpt;
    labelFont->assignTo(*dest.labelFont);
    dest.labelFlag = labelFlag;
    dest.title = title ? title->clone() : nullptr;
    dest.gridOpts = gridOpts;
    dest.gridLength = gridLength;
    dest.gridColor = gridColor;
    gridPen->assignTo(*dest.gridPen);
    dest.gridForce = gridForce;
}

void TcsAxis::initTicks() {
    flags = flagTicks | flagLabelFlag;
    byte1 = 0;
    byte2 = 0;
    visible = true;
    labelSpacing = -1.0;
    minorTicks = -1;
    minorOpt = 0;
    tickLength = -1.0;
    tickPlace = 2;
    tickPen->setColorWidth(0xFF000000, TvxSysBase::thinPenWidth);
    labelSide = 1;
    labelOpt = 1;
    if (const TvxFont* font = vxSys().defaultFont())
        font->assignTo(*labelFont);
    else
        labelFont = std::make_unique<TvxFont>();
    labelFont->setSizePt(10);
    labelFlag = 0;
}

void TcsAxis::initTicksWithBand() {
    initTicks();
    flags |= flagBand;
    bandNear = -1.0;
    bandFar = -1.0;
}

uint16_t TcsAxis::formatId() const { return format->formatId(); }

// ---- range and scale -----------------------------------------------------------------------

void TcsAxis::getRange(long double& start, long double& end) const {
    start = rangeStart;
    end = rangeEnd;
}

void TcsAxis::setRange(long double start, long double end) {
    rangeStart = start;
    rangeEnd = end;
}

void TcsAxis::setRangeChecked(long double start, long double end) {
    if (formatId() == qt::DateTime) {
        start = std::clamp(start, firstDateTime, lastDateTime);
        end = std::clamp(end, firstDateTime, lastDateTime);
    }
    setRange(start, end);
}

void TcsAxis::resetRange() { setRangeChecked(0, 1); }

void TcsAxis::getVisibleRange(long double& start, long double& end) const {
    start = format->toVisible(rangeStart);
    end = format->toVisible(rangeEnd);
}

void TcsAxis::setVisibleRange(long double start, long double end) {
    setRange(format->fromVisible(start), format->fromVisible(end));
}

bool TcsAxis::isRangeValid() const { return !std::isnan(rangeStart) && !std::isnan(rangeEnd); }

void TcsAxis::clearRange() {
    rangeStart = std::numeric_limits<long double>::quiet_NaN();
    rangeEnd = rangeStart;
}

void TcsAxis::validRange() {
    if (!isRangeValid()) resetRange();
}

long double TcsAxis::span() const { return std::fabs(rangeEnd - rangeStart); }

void TcsAxis::setScale(long double s) {
    scale = s;
    if (std::isnan(s))
        flags &= static_cast<uint16_t>(~flagScale);
    else
        flags |= flagScale;
}

void TcsAxis::scaleRange(int32_t decimals, double factor) {
    if (factor == 1) return;
    long double end = rangeStart + (rangeEnd - rangeStart) * factor;
    if (decimals < 30) {
        const long double p = std::pow(10.0L, decimals);
        end = std::round(end * p) / p;
    }
    setRangeChecked(rangeStart, end);
}

namespace {

// The moving end of a range goes length x scale away from the fixed one, on its side of it; an
// empty range stays.
void moveEndToLength(long double fixed, long double& moving, double length, long double scale) {
    if (moving < fixed)
        moving = fixed - length * scale;
    else if (moving > fixed)
        moving = fixed + length * scale;
}

}  // namespace

void TcsAxis::fitToLength(double newLength, double oldLength) {
    if (flags & flagScale) {
        moveEndToLength(rangeStart, rangeEnd, newLength, scale);
    } else {
        scaleRange(255, newLength / oldLength);
    }
    setRangeChecked(rangeStart, rangeEnd);
}

void TBTAxis::resetRange() {
    if (formatId() != qt::DateTime) {
        TcsAxis::resetRange();
        return;
    }
    TtimeZone zone;
    long double now = 0;
    localToUtcNow(zone, now, nowSeconds());
    setRangeChecked(now + 86400, now);
}

void TBTAxis::fitToLength(double newLength, double oldLength) {
    if (flags & flagScale) {
        moveEndToLength(rangeEnd, rangeStart, newLength, scale);
    } else if (oldLength != 0 && newLength / oldLength != 1) {
        rangeStart = rangeEnd + (rangeStart - rangeEnd) * (newLength / oldLength);
    }
    setRangeChecked(rangeStart, rangeEnd);
}

// ---- stream --------------------------------------------------------------------------------

long double TcsAxis::legacyValue(double x) const {
    return formatId() == qt::DateTime ? static_cast<long double>(x) * 86400 : x;
}

namespace {

// The record's parts as read and as written: fields of a fixed width, and style objects.
struct TaxisReader {
    TvxFile& f;
    template <class... T>
    void fields(T&... x) {
        f.readFields(x...);
    }
    template <class P>
    void part(P& p) {
        p.read(f);
    }
};

struct TaxisWriter {
    TvxFile& f;
    template <class... T>
    void fields(const T&... x) {
        f.writeFields(x...);
    }
    template <class P>
    void part(P& p) {
        p.write(f);
    }
};

// The band, line, ticks and label flag parts that present marks, in their stream order.
template <class Io>
void streamStyleParts(TcsAxis& a, Io& io, uint16_t present) {
    if (present & TcsAxis::flagBand) {
        io.fields(a.bandKind, a.bandNear, a.bandFar);
        io.part(*a.bandFace);
    }
    if (present & TcsAxis::flagLine) {
        io.part(*a.linePen);
        io.fields(a.lineOpt1, a.lineOpt2);
    }
    if (present & TcsAxis::flagTicks) {
        io.fields(a.labelSpacing, a.minorTicks, a.minorOpt, a.tickLength, a.tickPlace);
        io.part(*a.tickPen);
        io.fields(a.labelSide, a.labelOpt);
        io.part(*a.labelFont);
    }
    if (present & TcsAxis::flagLabelFlag) io.fields(a.labelFlag);
}

}  // namespace

void TcsAxis::write(TvxFile& f) {
    // Without a title object there is nothing to store for the title.
    const uint16_t stored = title ? flags : static_cast<uint16_t>(flags & ~flagTitle);
    f.writeByte(kind());
    f.writeWord(stored);
    format->write(f);
    f.writeFields(byte1, byte2);
    f.writeInt32(2);
    f.writeExtended(rangeStart);
    f.writeExtended(rangeEnd);
    f.writeBool(visible);
    if (stored & flagScale) f.writeExtended(scale);
    TaxisWriter out{f};
    streamStyleParts(*this, out, stored);
    if (stored & flagTitle) title->write(f);
    if (stored & flagGrid) {
        f.writeFields(gridOpts, gridLength);
        gridPen->write(f);
        f.writeColor(gridColor);
    }
}

void TcsAxis::read(TvxFile& f) {
    f.readWord(flags);
    format->read(f);
    f.readFields(byte1, byte2);
    if (f.version >= extendedRangeVersion) {
        int32_t marker = 0;
        f.readInt32(marker);
        f.readExtended(rangeStart);
        f.readExtended(rangeEnd);
    } else {
        double start = 0, end = 0;
        f.readFields(start, end);
        rangeStart = legacyValue(start);
        rangeEnd = legacyValue(end);
    }
    f.readBool(visible);
    if (flags & flagScale) {
        if (f.version >= extendedRangeVersion) {
            f.readExtended(scale);
        } else {
            double s = 0;
            f.readDouble(s);
            scale = legacyValue(s);
        }
    }
    TaxisReader in{f};
    streamStyleParts(*this, in, flags);
    if (flags & flagTitle) {
        if (!title) title = TaxisTitle::make();
        if (!title) throw TvxException("Unknown Class-ID");
        title->read(f);
    }
    if (flags & flagGrid) {
        f.readFields(gridOpts, gridLength);
        gridPen->read(f);
        f.readColor(gridColor);
    }
}

// ---- scale geometry ------------------------------------------------------------------------

double TcsAxis::tickOut(bool full) const {
    const double len = full ? tickLen() : tickLen() / 2;
    switch (tickPlace) {
        case 0: return len;
        case 2: return len / 2;
        default: return 0;
    }
}

double TcsAxis::tickIn(bool full) const { return (full ? tickLen() : tickLen() / 2) - tickOut(full); }

TtickStep TcsAxis::chooseStep(long double start, long double end, double labelSize, double axisLen) const {
    TtickStep none;
    if (axisLen == 0 || !std::isfinite(axisLen) || !(labelSize > 0) || !std::isfinite(labelSize)) return none;
    const double slots = axisLen / labelSize;
    const long double n = std::max(1.0, std::trunc(std::min(slots, 1e6)));
    const long double span = (end - start) * n / slots;
    if (span == 0) return none;
    // A range running downward or not finite, or one far from zero for its span (the multiples
    // of the step no longer differ), has no spacing.
    if (!std::isfinite(span) || span < 0 || !std::isfinite(start) || !std::isfinite(end)) return none;
    const long double range = end - start;

    long double shrink = 1;
    for (int32_t attempt = 0; attempt < 200; ++attempt, shrink *= 0.8L) {
        long double raw = span / (n + 1e-6L) * shrink;
        long double q = 1;
        int32_t digits = 0;
        while (raw >= 5) {
            raw /= 10;
            q *= 10;
            --digits;
        }
        while (raw < 0.5L) {
            raw *= 10;
            q /= 10;
            ++digits;
        }
        TtickStep r;
        if (minorTicks == -1) {
            if (raw < 1) {
                r.step = q;
                r.minorStep = q / 5;
            } else if (raw < 2) {
                r.step = 2 * q;
                r.minorStep = r.step / 4;
            } else {
                r.step = 5 * q;
                r.minorStep = r.step / 5;
            }
        } else {
            if (raw < 1) {
                r.step = q;
            } else if (raw < 2.5L) {
                r.step = 2.5L * q;
                ++digits;
            } else {
                r.step = 5 * q;
            }
            r.minorStep = r.step / 4;
        }
        if (std::fabs(start / r.step) > 1e15L || std::fabs(end / r.step) > 1e15L) return none;
        // More than one multiple of the step on the axis: done.
        const long double first = std::trunc(start / r.step - 1);
        int32_t count = 0;
        for (int32_t i = 0; i < 1000 && count < 2; ++i) {
            const long double pos = ((first + i) * r.step - start) / range * axisLen;
            if (pos > axisLen) break;
            if (pos >= 0) ++count;
        }
        if (count > 1) {
            r.digits = std::min(digits, 99);
            return r;
        }
    }
    return none;
}

namespace {

// The number of integer digits of |x| above 1, minus the number of shifts that bring |x| above 1
// below 1; 0 for 0 and 1.
int32_t magnitudeDigits(long double x) {
    long double a = std::fabs(x);
    if (a == 0 || a == 1 || !std::isfinite(a)) return 0;
    int32_t c = 0;
    if (a > 1) {
        while (a >= 1 && c < 5000) {
            a /= 10;
            ++c;
        }
        return c;
    }
    while (a <= 1 && c < 5000) {
        a *= 10;
        ++c;
    }
    return -c;
}

int32_t digitWidth(int32_t n) { return n >= 0 ? n + 1 : 2 - n; }

std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string fixedDot(long double x, int32_t digits) {
    TdecimalSeparatorScope dot(0);
    return floatToStrFixed(static_cast<double>(x), std::clamp(digits, 0, 18));
}

}  // namespace

int32_t TcsAxis::labelCharCount(long double start, long double end) const {
    const long double m = std::max(std::fabs(start), std::fabs(end));
    const long double d = std::fabs(end - start);
    int32_t count = m > 1 && d < 1 ? digitWidth(magnitudeDigits(m)) + std::abs(magnitudeDigits(d)) + 1
                                   : std::max(digitWidth(magnitudeDigits(m)), digitWidth(magnitudeDigits(d)));
    if (count < 4) count = 4;
    if (count > 6) ++count;
    if (format->eMode() != 1) count = std::min(count, 5);
    return count;
}

std::u16string TcsAxis::labelText(long double x, int32_t digits) const {
    if (std::isnan(x)) return u"?";
    if (std::fabs(x) < 1e-12L) x = 0;
    std::string s;
    if (format->eMode() == 1) {  // "E none"
        s = fixedDot(x, std::max(digits, 0));
    } else if (x == 0) {
        s = "0";
    } else if (digits < -2) {
        s = fixedDot(x / std::pow(10.0L, -digits), 0) + "e" + std::to_string(-digits);
    } else if (digits > 0 && std::fabs(x) <= 0.0095L) {
        int32_t a = 0;
        while (std::fabs(x) < 1 && a < 5000) {
            x *= 10;
            ++a;
        }
        s = fixedDot(x, std::max(digits - a, 0)) + "e-" + std::to_string(a);
    } else if (digits > 0) {
        s = fixedDot(x, digits);
    } else {
        s = fixedDot(x, 0);
    }
    if (decimalChoice() == 1) {
        const size_t point = s.find('.');
        if (point != std::string::npos) s[point] = ',';
    }
    return ascii(s);
}

bool TcsAxis::gridShown() const { return (flags & flagGrid) && (gridForce || !(gridOpts & 1)); }

// ---- the linear scale ----------------------------------------------------------------------

void TcsAxis::linearScale(TaxisOut& out, const TcoP& origin, double length) {
    const bool valid = isRangeValid();
    long double vs = 0, ve = 1;
    if (valid) getVisibleRange(vs, ve);
    const double zeroWidth = out.textWidth(u"0");
    const TtickStep st = chooseStep(vs, ve, labelCharCount(vs, ve) * zeroWidth, length);
    std::u16string unit;
    format->visibleUnitTextSpaced(unit);
    const double unitWidth = out.textWidth(unit);
    double ascent = 0, descent = 0;
    labelFont->getAscentDescent(ascent, descent);
    const double labelY =
        origin.y + (labelSide == 0 ? tickOut(true) + labelGap + descent : -(tickIn(true) + labelGap + ascent));
    const double inMajor = tickIn(true), outMajor = tickOut(true);
    auto tick = [&](double p, double from, double to, const TpenStyle& pen) {
        out.line(TcoP{origin.x + p, origin.y + from}, TcoP{origin.x + p, origin.y + to}, pen);
    };

    if (st.step == 0 || st.minorStep == 0) {
        tick(length / 2, -inMajor, outMajor, *tickPen);
        return;
    }
    const long double range = ve - vs;
    auto position = [&](long double v) { return static_cast<double>((v - vs) / range * length); };
    const double eps = 1e-7 * std::max(1.0, std::fabs(length));
    const int32_t k = std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(st.step / st.minorStep))));
    const long double first = std::floor(vs / st.step);
    bool labelsDone = false;
    // The multiples of the step are counted rather than summed up, so that no rounding builds up;
    // the count is bounded by the spacing of chooseStep.
    for (int32_t i = 0; i < 100000; ++i) {
        const long double v = (first + i) * st.step;
        const double p = position(v);
        if (p > length + eps) break;
        if (p >= -eps) {
            if (gridShown()) {
                if (labelSide == 0)
                    tick(p, -inMajor, -gridLength, *gridPen);
                else
                    tick(p, outMajor, gridLength, *gridPen);
            }
            tick(p, -inMajor, outMajor, *tickPen);
            if (!labelsDone) {
                std::u16string text = valid ? labelText(v, st.digits) : u"?";
                const double w = out.textWidth(text);
                if (labelFlag == 0 && position(v + st.step) + w / 2 + unitWidth > length) {
                    text += unit;
                    labelsDone = true;
                }
                if (p - w / 2 >= 0 || text.size() == 1) out.text(text, origin.x + p - w / 2, labelY);
            }
        }
        for (int32_t j = 1; j < k; ++j) {
            const double mp = position(v + st.step * j / k);
            if (mp >= -eps && mp <= length + eps) tick(mp, -tickIn(false), tickOut(false), *tickPen);
        }
    }
}

// ---- band and drawing ----------------------------------------------------------------------

bool TcsAxis::bandRect(const TcoP& p1, const TcoP& p2, TcoRect& rect) const {
    const double len = coPDistance(p1, p2);
    if (!(len >= 1e-7)) return false;
    const TcoP n = coPScale(coPTurnLeft(coPSub(p2, p1)), 1 / len);
    const TcoQuad quad{coPAdd(p1, coPScale(n, bandNear)), coPAdd(p2, coPScale(n, bandNear)),
                       coPSub(p2, coPScale(n, bandFar)), coPSub(p1, coPScale(n, bandFar))};
    return quadToCoRect(quad, rect);
}

void TcsAxis::drawBand(TvxCanvas& canvas, const TcoP& p1, const TcoP& p2) const {
    TcoRect rect;
    if (!bandRect(p1, p2, rect)) return;
    canvas.setFill(*bandFace->fill);
    canvas.fillRoundRect(rect, bandRadius);
    if (bandFace->pen->isVisible()) {
        canvas.setPen(*bandFace->pen);
        canvas.strokeRoundRect(rect, bandRadius);
    }
}

namespace {

bool isVertical(const TcoP& p1, const TcoP& p2) { return p1.x == p2.x && p1.y != p2.y; }

}  // namespace

void TcsAxis::draw(TvxCanvas& canvas, const TcoP& p1, const TcoP& p2) {
    if (flags & flagBand) drawBand(canvas, p1, p2);
    if (flags & flagLine) {
        TcanvasAxisOut lineOut(canvas, *labelFont);
        lineOut.line(p1, p2, *linePen);
    }
    if (!(flags & flagTicks)) return;
    const uint16_t type = formatId();
    if (type == qt::Length) {
        const double length = coPDistance(p1, p2);
        if (!(length > 0) || !std::isfinite(length)) return;
        const double angle = directionAngle(p1, p2);
        TcanvasAxisOut out(canvas, *labelFont);
        if (angle == 0) {
            linearScale(out, p1, length);
            return;
        }
        canvas.transform->push();
        canvas.transform->rotateAt(p1.x, p1.y, angle);
        try {
            linearScale(out, p1, length);
        } catch (...) {
            canvas.transform->pop();
            throw;
        }
        canvas.transform->pop();
    } else if (type == qt::DateTime && isVertical(p1, p2)) {
        TcanvasAxisOut out(canvas, *labelFont);
        double nearSide = 0, farSide = 0;
        calendarScale(&out, 0, p1, p2, nearSide, farSide, false, true);
    }
}

void TcsAxis::draw(const TcoP& p1, const TcoP& p2) {
    if (auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas())) draw(*canvas, p1, p2);
}

void TcsAxis::writeSvg(TvxFile& f, const TcoP& p1, const TcoP& p2) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes shapes(*writer);
    const uint16_t type = formatId();
    if (type == qt::DateTime) {
        f.writeNewLineText("<g>");
        TcoRect rect;
        if ((flags & flagBand) && bandFace->isVisible() && bandRect(p1, p2, rect))
            f.writeNewLineText(shapes.rectElement(rect, *bandFace, bandRadius));
        if (flags & flagLine) f.writeNewLineText(shapes.lineElement(p1, p2, *linePen));
        if ((flags & flagTicks) && isVertical(p1, p2)) {
            TsvgAxisOut out(shapes, f, *labelFont);
            double nearSide = 0, farSide = 0;
            calendarScale(&out, 1, p1, p2, nearSide, farSide, false, true);
        }
        f.writeNewLineText("</g>");
    } else if (type == qt::Length) {
        const double length = coPDistance(p1, p2);
        const double angle = length > 0 ? directionAngle(p1, p2) : 0;
        f.writeNewLineText("<g" + (angle != 0 ? shapes.rotateAttr(angle, p1) : std::string()) + ">");
        // Inside the group the axis runs along +x from p1.
        const TcoP end{p1.x + length, p1.y};
        if (flags & flagLine) f.writeNewLineText(shapes.lineElement(p1, end, *linePen));
        if ((flags & flagTicks) && length > 0 && std::isfinite(length)) {
            TsvgAxisOut out(shapes, f, *labelFont);
            linearScale(out, p1, length);
        }
        f.writeNewLineText("</g>");
    }
}

void TcsAxis::extents(const TcoP& p1, const TcoP& p2, double& nearSide, double& farSide, bool withGrid,
                      bool withTicks) {
    nearSide = -1.0;
    farSide = -1.0;
    const uint16_t type = formatId();
    if (type == qt::Length) {
        double L = 0, O = 0, I = 0;
        if (withTicks) {
            double ascent = 0, descent = 0;
            labelFont->getAscentDescent(ascent, descent);
            L = labelGap + ascent + descent;
            O = labelGap + tickOut(true);
            I = labelGap + tickIn(true);
        }
        const double G = withGrid && (flags & flagGrid) ? gridLength : 0;
        if (labelSide == 0) {
            nearSide = L + O;
            farSide = std::max(G, I);
        } else {
            farSide = L + I;
            nearSide = std::max(G, O);
        }
    } else if (type == qt::DateTime && isVertical(p1, p2)) {
        TmeasureAxisOut out(*labelFont);
        calendarScale(&out, 2, p1, p2, nearSide, farSide, withGrid, withTicks);
    }
}

}  // namespace trevix
