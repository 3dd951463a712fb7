// The calendar scale of a Date Time axis along a vertical segment: ticks on whole seconds,
// minutes, hours, days, weeks, months or years of the value format's time zone, chosen so that
// labels keep a minimum distance. One pass serves the canvas, SVG output and measuring.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxAxisOut.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/quantities/vxValueFormat.h"

namespace trevix {

namespace {

constexpr int64_t secondsPerDay = 86400;
// A bound on the ticks of one pass, far above what a readable scale holds: a damaged range or
// font cannot make the pass run on.
constexpr int32_t tickLimit = 100000;

struct TspanCode {
    double code;
    long double seconds;
};

const TspanCode spanCodes[] = {
    {-0.02, 900},      {-0.03, 1800},      {-0.04, 3600},      {-0.05, 7200},      {-0.08, 43200},
    {-0.10, 86400},    {-0.15, 604800},    {-0.20, 2629800},   {-0.21, 5259600},   {-0.25, 31557600},
    {-0.26, 63115200}, {-0.28, 126230400}, {-0.29, 157788000}, {-0.34, 315576000},
};

struct TstepEntry {
    int32_t step;
    int32_t minor;
};

const TstepEntry secondSteps[] = {{1, 1}, {2, 1}, {5, 1}, {10, 5}, {15, 5}, {20, 5}, {30, 10}, {60, 15}};
const TstepEntry hourSteps[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 3}, {12, 6}, {24, 12}};
const TstepEntry monthSteps[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 2}, {12, 12}};
const TstepEntry yearSteps[] = {{1, 1},  {2, 1},  {4, 1},   {5, 1},   {10, 2},  {15, 5},
                                {20, 5}, {25, 5}, {30, 10}, {40, 10}, {50, 10}, {100, 20}};

// The first entry whose step exceeds the value, or the last one.
template <size_t N>
void pickStep(const TstepEntry (&table)[N], int64_t value, TcalendarLevel& level) {
    const TstepEntry* e = &table[N - 1];
    for (const TstepEntry& candidate : table) {
        if (candidate.step > value) {
            e = &candidate;
            break;
        }
    }
    level.step = e->step;
    level.minorStep = e->minor;
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

int64_t dayStart(int64_t t) { return floorDiv(t, secondsPerDay) * secondsPerDay; }

// Calendar dates of the years 1 to 9999 as seconds; the start of 10000 follows the last day.
int64_t dateSeconds(int32_t year, int32_t month, int32_t day) {
    if (year >= 10000) return static_cast<int64_t>(encodeDateSeconds(9999, 12, 31)) + secondsPerDay;
    return static_cast<int64_t>(encodeDateSeconds(year, month, day));
}

int64_t monthStart(int64_t monthIndex) {  // year * 12 + month - 1
    return dateSeconds(static_cast<int32_t>(monthIndex / 12), static_cast<int32_t>(monthIndex % 12 + 1), 1);
}

struct Tparts {
    int32_t year = 0, month = 0, day = 0, weekday = 0;  // weekday 1 Monday .. 7 Sunday
    int32_t hour = 0, minute = 0, second = 0;
    int64_t timeOfDay = 0;
};

Tparts partsOf(int64_t t) {
    Tparts p;
    decodeDateSeconds(static_cast<long double>(t), p.year, p.month, p.day);
    p.weekday = dayOfWeekSeconds(static_cast<long double>(dayStart(t)));
    p.timeOfDay = t - dayStart(t);
    p.hour = static_cast<int32_t>(p.timeOfDay / 3600);
    p.minute = static_cast<int32_t>(p.timeOfDay / 60 % 60);
    p.second = static_cast<int32_t>(p.timeOfDay % 60);
    return p;
}

// Daylight saving between start and end (local standard time); a southern rule wraps the year.
bool insideWindow(long double t, long double start, long double end) {
    return start <= end ? start <= t && t < end : t >= start || t < end;
}

// The quarter-year groups of months whose first label shows the full date: January or February,
// April or May, July or August, October or November; -1 for the other months.
int32_t monthGroup(int32_t month) {
    switch (month) {
        case 1:
        case 2: return 0;
        case 4:
        case 5: return 1;
        case 7:
        case 8: return 2;
        case 10:
        case 11: return 3;
        default: return -1;
    }
}

class TcalendarPass {
public:
    TcalendarPass(TcsAxis& axis, TaxisOut& out, int32_t mode, const TcoP& p1, const TcoP& p2)
        : a_(axis), out_(out), mode_(mode), x_(p1.x), y1_(p1.y), y2_(p2.y) {
        // The positive side lies to the left of the direction p1 -> p2.
        nx_ = y2_ < y1_ ? 1 : -1;
    }

    void run(bool withGrid, bool withTicks, double& nearSide, double& farSide);

private:
    void setUp();
    void drawPieces();
    void piece(long double from, long double to, int64_t shift, bool last);
    void timeOfDayTicks(int64_t wa, int64_t wb);
    void dayTicks(int64_t wa, int64_t wb);
    void weekTicks(int64_t wa, int64_t wb);
    void monthTicks(int64_t wa, int64_t wb);
    void yearTicks(int64_t wa, int64_t wb);

    double position(long double t) const;
    bool inSegment(double y, double tolerance) const {
        return y >= std::min(y1_, y2_) - tolerance && y <= std::max(y1_, y2_) + tolerance;
    }
    // A wall-clock tick time of the current piece, within it.
    bool inPiece(int64_t wall) const {
        const long double t = wall - shift_;
        return t >= pieceFrom_ && (lastPiece_ ? t <= pieceTo_ : t < pieceTo_);
    }
    bool countTick() { return ++ticks_ <= tickLimit; }
    void across(double y, double from, double to, const TpenStyle& pen);
    void majorTick(int64_t wall);
    void minorTick(int64_t wall);
    void endTick(double y);
    // A label of a style for the tick at wall time `wall`, moved along the axis by `shift`
    // seconds (centred labels).
    void label(int32_t style, int64_t wall, int64_t shiftAlong);
    // The label of a tick at the start of a day: style 1 (the full date) for the first label of a
    // group of months (key) that lies within the first nine days of its month, else the style.
    void groupLabel(int32_t style, int64_t key, const Tparts& p, int64_t wall) {
        if (p.day <= 9 && key != lastGroup_) {
            pendingGroup_ = key;
            label(1, wall, 0);
            pendingGroup_ = std::numeric_limits<int64_t>::min();
        } else {
            label(style, wall, 0);
        }
    }

    TcsAxis& a_;
    TaxisOut& out_;
    int32_t mode_;
    double x_, y1_, y2_;
    double nx_ = 1;
    bool validRange_ = false;
    long double lo_ = 0, hi_ = 0;
    bool descending_ = false;
    TtimeZone zone_;
    long double minGap_ = 0;
    TcalendarLevel level_;
    double ascent_ = 0, descent_ = 0, height_ = 0;
    double weWidth_ = 0;
    int32_t labels_ = 0;
    int32_t ticks_ = 0;
    double widest_ = 0;
    // the piece in work
    long double pieceFrom_ = 0, pieceTo_ = 0;
    int64_t shift_ = 0;
    bool lastPiece_ = false;
    int64_t lastGroup_ = std::numeric_limits<int64_t>::min();
    int64_t pendingGroup_ = std::numeric_limits<int64_t>::min();
};

void TcalendarPass::run(bool withGrid, bool withTicks, double& nearSide, double& farSide) {
    setUp();
    if (mode_ != 2 || withTicks) {
        // Equal ends get the end ticks only.
        if (hi_ - lo_ >= 1e-7L) drawPieces();
        if (labels_ == 0) {
            endTick(y1_);
            endTick(y2_);
        }
    }
    if (mode_ != 2) return;
    nearSide = withTicks ? a_.tickOut(true) : 0;
    farSide = withTicks ? a_.tickIn(true) : 0;
    if (withTicks && widest_ > 0) {
        if (a_.labelSide == 0)
            nearSide = a_.tickOut(true) + TcsAxis::labelGap + widest_;
        else
            farSide = a_.tickIn(true) + TcsAxis::labelGap + widest_;
    }
    if (withGrid && (a_.flags & TcsAxis::flagGrid)) {
        if (a_.labelSide == 0)
            farSide = std::max(farSide, a_.gridLength);
        else
            nearSide = std::max(nearSide, a_.gridLength);
    }
}

void TcalendarPass::setUp() {
    TzoneCode code;
    a_.format->zone(code);
    zone_.offset = code.offset;
    zone_.rule = code.rule;
    const long double base = zone_.offset * 60.0L;
    validRange_ = a_.isRangeValid();
    if (validRange_) {
        lo_ = std::min(a_.rangeStart, a_.rangeEnd) + base;
        hi_ = std::max(a_.rangeStart, a_.rangeEnd) + base;
        descending_ = a_.rangeEnd < a_.rangeStart;
    } else {
        lo_ = nowSeconds();
        hi_ = lo_ + secondsPerDay;
    }
    lo_ = std::clamp(lo_, TcsAxis::firstDateTime, TcsAxis::lastDateTime);
    hi_ = std::clamp(hi_, TcsAxis::firstDateTime, TcsAxis::lastDateTime);

    a_.labelFont->getAscentDescent(ascent_, descent_);
    height_ = ascent_ + descent_;
    const long double secPerUnit = (hi_ - lo_) / std::fabs(y2_ - y1_);
    const long double byHeight = height_ * 1.1L * secPerUnit;
    if (!validRange_)
        minGap_ = byHeight;
    else if (a_.labelSpacing > -1)
        minGap_ = std::max(spanOfCode(a_.labelSpacing) * 0.99L, byHeight);
    else
        minGap_ = std::fabs(a_.labelSpacing) * height_ * secPerUnit;
    if (!(minGap_ > 0) || !std::isfinite(minGap_)) minGap_ = byHeight > 0 && std::isfinite(byHeight) ? byHeight : 1;
    level_ = calendarLevel(minGap_);
    weWidth_ = out_.textWidth(u"We");
}

void TcalendarPass::drawPieces() {
    if (minGap_ >= 2 * secondsPerDay) {
        piece(lo_, hi_, 0, true);
        return;
    }
    // Year by year, split where daylight saving begins and ends: ticks inside it stand at whole
    // wall-clock times, which are an hour (the saving) ahead of standard time.
    const int32_t firstYear = yearOfSeconds(lo_), lastYear = std::min(yearOfSeconds(hi_), 9999);
    for (int32_t year = firstYear; year <= lastYear; ++year) {
        const long double from = std::max(lo_, static_cast<long double>(dateSeconds(year, 1, 1)));
        const long double to = std::min(hi_, static_cast<long double>(dateSeconds(year + 1, 1, 1)));
        const bool lastYearPiece = year == lastYear;
        long double start = 0, end = 0, saving = 0;
        daylightWindow(year, zone_, start, end, saving);
        std::vector<long double> cuts{from};
        if (saving > 0 && start != 0 && end + saving != 0) {
            for (long double c : {std::min(start, end), std::max(start, end)})
                if (c > from && c < to) cuts.push_back(c);
        }
        cuts.push_back(to);
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const long double mid = (cuts[i] + cuts[i + 1]) / 2;
            const bool summer = saving > 0 && start != 0 && insideWindow(mid, start, end);
            piece(cuts[i], cuts[i + 1], summer ? static_cast<int64_t>(saving) : 0,
                  lastYearPiece && i + 2 == cuts.size());
        }
        if (ticks_ > tickLimit) return;
    }
}

void TcalendarPass::piece(long double from, long double to, int64_t shift, bool last) {
    pieceFrom_ = from;
    pieceTo_ = to;
    shift_ = shift;
    lastPiece_ = last;
    const int64_t wa = static_cast<int64_t>(std::floor(from)) + shift;
    const int64_t wb = static_cast<int64_t>(std::ceil(to)) + shift;
    switch (level_.unit) {
        case TcalendarLevel::seconds:
        case TcalendarLevel::minutes:
        case TcalendarLevel::hours: timeOfDayTicks(wa, wb); break;
        case TcalendarLevel::days: dayTicks(wa, wb); break;
        case TcalendarLevel::weeks: weekTicks(wa, wb); break;
        case TcalendarLevel::months: monthTicks(wa, wb); break;
        case TcalendarLevel::years: yearTicks(wa, wb); break;
    }
}

double TcalendarPass::position(long double t) const {
    const long double f = descending_ ? (hi_ - t) / (hi_ - lo_) : (t - lo_) / (hi_ - lo_);
    return static_cast<double>(y1_ + f * (y2_ - y1_));
}

void TcalendarPass::across(double y, double from, double to, const TpenStyle& pen) {
    if (mode_ == 2) return;
    out_.line(TcoP{x_ + from * nx_, y}, TcoP{x_ + to * nx_, y}, pen);
}

void TcalendarPass::majorTick(int64_t wall) {
    const double y = position(wall - shift_);
    if (!inSegment(y, 0.01)) return;
    const double in = a_.tickIn(true), out = a_.tickOut(true);
    if ((a_.flags & TcsAxis::flagGrid) && (a_.gridForce || !(a_.gridOpts & 1))) {
        if (a_.labelSide == 0)
            across(y, -in, -a_.gridLength, *a_.gridPen);
        else
            across(y, out, a_.gridLength, *a_.gridPen);
    }
    across(y, -in, out, *a_.tickPen);
}

void TcalendarPass::minorTick(int64_t wall) {
    if (a_.minorTicks == 0 || !inPiece(wall)) return;
    const double y = position(wall - shift_);
    if (inSegment(y, 0.01)) across(y, -a_.tickIn(false), a_.tickOut(false), *a_.tickPen);
}

void TcalendarPass::endTick(double y) { across(y, -a_.tickIn(true), a_.tickOut(true), *a_.tickPen); }

void TcalendarPass::label(int32_t style, int64_t wall, int64_t shiftAlong) {
    const Tparts p = partsOf(wall);
    TUnicodeCharArray chars;
    if (style >= 7)
        timeLabel(style, p.hour, p.minute, p.second, chars);
    else
        dateLabel(style, p.year, p.month, p.day, p.weekday, chars);
    const std::u16string text(chars.begin(), chars.end());
    const double yc = position(wall - shift_ + shiftAlong);
    if (!inSegment(yc - height_ / 2, 0) || !inSegment(yc + height_ / 2, 0)) return;

    // The weekday of styles 4 and 6 stands in a slot as wide as "We", so that the dates line up.
    const bool weekdaySlot = (style == 4 || style == 6) && text.size() >= 3;
    const std::u16string rest = weekdaySlot ? text.substr(0, text.size() - 2) : text;
    const double restWidth = out_.textWidth(rest);
    const double width = weekdaySlot ? restWidth + weWidth_ : restWidth;
    ++labels_;
    if (pendingGroup_ != std::numeric_limits<int64_t>::min()) lastGroup_ = pendingGroup_;
    widest_ = std::max(widest_, width);
    if (mode_ == 2) return;
    const double offset =
        a_.labelSide == 0 ? a_.tickOut(true) + TcsAxis::labelGap : a_.tickIn(true) + TcsAxis::labelGap;
    const double side = (a_.labelSide == 0 ? 1 : -1) * nx_;
    const double left = side > 0 ? x_ + offset : x_ - offset - width;
    const double baseline = yc - (ascent_ - descent_) / 2;
    out_.text(rest, left, baseline);
    if (weekdaySlot) out_.text(text.substr(text.size() - 2), left + restWidth, baseline);
}

void TcalendarPass::timeOfDayTicks(int64_t wa, int64_t wb) {
    const int64_t unit = level_.unit == TcalendarLevel::seconds ? 1
        : level_.unit == TcalendarLevel::minutes                ? 60
                                                                : 3600;
    const int64_t step = level_.step * unit, minor = level_.minorStep * unit;
    const int64_t k = std::max<int64_t>(1, step / minor);
    const int64_t day0 = dayStart(wa);
    for (int64_t t = day0 + floorDiv(wa - day0, step) * step; t <= wb && countTick(); t += step) {
        if (inPiece(t)) {
            majorTick(t);
            const Tparts p = partsOf(t);
            const bool midnight = p.timeOfDay == 0;
            int32_t style = 7;
            int64_t along = 0;
            switch (level_.unit) {
                case TcalendarLevel::seconds: style = level_.step < 60 ? 8 : midnight ? 3 : 7; break;
                case TcalendarLevel::minutes: style = midnight ? 4 : 7; break;
                default:
                    if (midnight) style = level_.step == 24 && p.weekday != 1 && p.weekday != 6 ? 6 : 4;
                    if (level_.step == 24 && a_.minorTicks == 0) along = secondsPerDay / 2;
                    break;
            }
            label(style, t, along);
        }
        for (int64_t j = 1; j < k; ++j) minorTick(t + j * minor);
    }
}

void TcalendarPass::dayTicks(int64_t wa, int64_t wb) {
    const int64_t day0 = dayStart(wa);
    const int32_t wd = partsOf(day0).weekday;
    if (level_.value < 2) {
        // Mondays and Saturdays: periods of five and two days by turns, from the Monday before,
        // or from the Saturday when the range starts on a weekend.
        int64_t t = wd >= 6 ? day0 - (wd - 6) * secondsPerDay : day0 - (wd - 1) * secondsPerDay;
        while (t <= wb && countTick()) {
            const Tparts p = partsOf(t);
            const int64_t period = p.weekday == 1 ? 5 : 2;
            if (inPiece(t)) {
                majorTick(t);
                groupLabel(p.weekday == 1 ? 4 : 6, int64_t(p.year) * 12 + p.month, p, t);
            }
            for (int64_t j = 1; j < period; ++j) minorTick(t + j * secondsPerDay);
            t += period * secondsPerDay;
        }
        return;
    }
    // Mondays, weekly.
    for (int64_t t = day0 - (wd - 1) * secondsPerDay; t <= wb && countTick(); t += 7 * secondsPerDay) {
        if (inPiece(t)) {
            majorTick(t);
            const Tparts p = partsOf(t);
            const int32_t group = monthGroup(p.month);
            if (group >= 0)
                groupLabel(3, int64_t(p.year) * 4 + group, p, t);
            else
                label(3, t, 0);
        }
        for (int64_t j = 1; j < 7; ++j) minorTick(t + j * secondsPerDay);
    }
}

void TcalendarPass::weekTicks(int64_t wa, int64_t wb) {
    const int64_t k = std::max<int64_t>(1, level_.value);
    if (k <= 3) {
        // Mondays; every k-th (counted from a fixed Monday, so that the choice does not move
        // with the range) gets a label and a major tick, the others a minor tick.
        const int64_t day0 = dayStart(wa);
        const int32_t wd = partsOf(day0).weekday;
        for (int64_t t = day0 - (wd - 1) * secondsPerDay; t <= wb && countTick(); t += 7 * secondsPerDay) {
            const int64_t week = floorDiv(t / secondsPerDay - 2, 7);
            if (floorMod(week, k) != 0) {
                minorTick(t);
                continue;
            }
            if (!inPiece(t)) continue;
            majorTick(t);
            const Tparts p = partsOf(t);
            const int32_t group = monthGroup(p.month);
            const bool marked = group == 0 || group == 2 || (k == 1 && group >= 0);
            if (marked)
                groupLabel(3, int64_t(p.year) * 4 + group, p, t);
            else
                label(3, t, 0);
        }
        return;
    }
    // The first of each month, labelled in the middle of the month.
    const Tparts first = partsOf(wa);
    for (int64_t m = int64_t(first.year) * 12 + first.month - 1; countTick(); ++m) {
        if (m / 12 >= 10000) break;
        const int64_t t = monthStart(m);
        if (t > wb) break;
        if (!inPiece(t)) continue;
        majorTick(t);
        const int64_t next = monthStart(m + 1);
        label(m % 12 == 0 ? 0 : 2, t, (next - t) / 2);
    }
}

void TcalendarPass::monthTicks(int64_t wa, int64_t wb) {
    const int64_t step = level_.step, minor = level_.minorStep;
    const int64_t k = std::max<int64_t>(1, step / minor);
    const Tparts first = partsOf(wa);
    const int64_t m0 = int64_t(first.year) * 12 + first.month - 1;
    for (int64_t m = floorDiv(m0, step) * step; countTick(); m += step) {
        if (m / 12 >= 10000) break;
        const int64_t t = monthStart(m);
        if (t > wb) break;
        if (inPiece(t)) {
            majorTick(t);
            int64_t along = 0;
            if (step == 12)
                along = (monthStart(m + 12) - t) / 2;
            else if (!(a_.minorTicks == 0 && k > 1))
                along = (monthStart(m + 1) - t) / 2;
            label(m % 12 == 0 ? 0 : 2, t, along);
        }
        for (int64_t j = 1; j < k && (m + j * minor) / 12 < 10000; ++j) minorTick(monthStart(m + j * minor));
    }
}

void TcalendarPass::yearTicks(int64_t wa, int64_t wb) {
    const int64_t step = level_.step, minor = level_.minorStep;
    const int64_t k = std::max<int64_t>(1, step / minor);
    for (int64_t y = floorDiv(partsOf(wa).year, step) * step; y < 10000 && countTick(); y += step) {
        if (y >= 1) {
            const int64_t t = dateSeconds(static_cast<int32_t>(y), 1, 1);
            if (t > wb) break;
            if (inPiece(t)) {
                majorTick(t);
                const int64_t along = step == 1 ? (dateSeconds(static_cast<int32_t>(y + 1), 1, 1) - t) / 2 : 0;
                label(0, t, along);
            }
        }
        for (int64_t j = 1; j < k; ++j) {
            const int64_t ym = y + j * minor;
            if (ym >= 1 && ym < 10000) minorTick(dateSeconds(static_cast<int32_t>(ym), 1, 1));
        }
    }
}

}  // namespace

long double spanOfCode(double code) {
    for (const TspanCode& s : spanCodes)
        if (std::fabs(code - s.code) < 1e-7) return s.seconds;
    return secondsPerDay;
}

TcalendarLevel calendarLevel(long double d) {
    TcalendarLevel level;
    auto whole = [](long double x) { return static_cast<int64_t>(std::trunc(std::min(x, 1e15L))); };
    if (!(d >= 0)) d = 0;
    if (d < 60) {
        level.unit = TcalendarLevel::seconds;
        level.value = whole(d);
        pickStep(secondSteps, level.value, level);
    } else if (d < 3600) {
        level.unit = TcalendarLevel::minutes;
        level.value = whole(d / 60);
        pickStep(secondSteps, level.value, level);
    } else if (d < 86400) {
        level.unit = TcalendarLevel::hours;
        level.value = whole(d / 3600);
        pickStep(hourSteps, level.value, level);
    } else if (d < 345600) {
        level.unit = TcalendarLevel::days;
        level.value = whole(d / 86400);
    } else if (d < 2678400) {
        level.unit = TcalendarLevel::weeks;
        level.value = static_cast<int64_t>(std::llround(static_cast<double>(d / 86400 / 7)));
        level.step = static_cast<int32_t>(level.value);
    } else if (d < 31622400) {
        level.unit = TcalendarLevel::months;
        level.value = whole(d / 86400 / 30.5L);
        pickStep(monthSteps, level.value, level);
    } else {
        level.unit = TcalendarLevel::years;
        level.value = whole(d / 86400 / 365.25L);
        pickStep(yearSteps, level.value, level);
    }
    return level;
}

void TcsAxis::calendarScale(TaxisOut* out, int32_t mode, const TcoP& p1, const TcoP& p2, double& nearSide,
                            double& farSide, bool withGrid, bool withTicks) {
    if (!out || p1.y == p2.y) return;
    TcalendarPass pass(*this, *out, mode, p1, p2);
    pass.run(withGrid, withTicks, nearSide, farSide);
}

}  // namespace trevix
