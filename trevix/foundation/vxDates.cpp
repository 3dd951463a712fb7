#include "trevix/foundation/vxDates.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/timeZone.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxSimple.h"

namespace trevix {

namespace {

constexpr long double secondsPerDay = 86400.0L;

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

const int64_t dayZero = daysFromCivil(1899, 12, 30);

// Day counts beyond this many days (some 27000 years) are no dates of the calendar.
constexpr long double maxDays = 1.0e7L;

bool isValidDate(int32_t year, int32_t month, int32_t day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

// The day (counted from day 0) that holds the second x; false when x lies outside the calendar.
bool dayOfSeconds(long double x, int64_t& day) {
    const long double days = std::floor(x / secondsPerDay);
    if (!std::isfinite(days) || std::fabs(days) > maxDays) return false;
    day = static_cast<int64_t>(days);
    return true;
}

bool isLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

// ---- day counts and seconds

long double dateToSeconds(double d) {
    if (d >= 0) return static_cast<long double>(d) * secondsPerDay;
    const long double a = -static_cast<long double>(d);
    const long double whole = std::trunc(a);
    const long double frac = a - whole;
    if (frac == 0) return static_cast<long double>(d) * secondsPerDay;
    return (frac - whole) * secondsPerDay;
}

double secondsToDate(long double s) {
    if (s >= 0) return static_cast<double>(s / secondsPerDay);
    const long double a = -s / secondsPerDay;
    const long double whole = std::trunc(a);
    const long double frac = a - whole;
    return static_cast<double>(frac > 0 ? -whole - 2 + frac : -whole);
}

double combineDateTime(double date, double time) {
    const double timeOfDay = std::fabs(time - std::trunc(time));
    return date >= 0 ? std::trunc(date) + timeOfDay : std::trunc(date) - timeOfDay;
}

int32_t daysInMonth(int32_t year, int32_t month) {
    switch (month) {
        case 2: return isLeapYear(year) ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11: return 30;
        default: return 31;
    }
}

long double encodeDateSeconds(int32_t year, int32_t month, int32_t day) {
    if (!isValidDate(year, month, day)) throw EConvertError("Invalid argument to date encode");
    return static_cast<long double>(daysFromCivil(year, month, day) - dayZero) * secondsPerDay;
}

long double encodeDateTimeSeconds(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                  int32_t second) {
    return encodeDateSeconds(year, month, day) + hmsToSeconds(hour, minute, second, 0);
}

long double startOfYearSeconds(int32_t year) { return encodeDateSeconds(year, 1, 1); }

long double endOfYearSeconds(int32_t year) { return encodeDateSeconds(year, 12, 31) + hmsToSeconds(23, 59, 59, 999); }

void decodeDateSeconds(long double x, int32_t& year, int32_t& month, int32_t& day) {
    int64_t z = 0;
    if (!dayOfSeconds(x, z)) {
        year = month = day = 0;
        return;
    }
    int64_t y = 0, m = 0, d = 0;
    civilFromDays(z + dayZero, y, m, d);
    year = static_cast<int32_t>(y);
    month = static_cast<int32_t>(m);
    day = static_cast<int32_t>(d);
}

void decodeDateSeconds(long double x, uint16_t& year, uint16_t& month, uint16_t& day) {
    int32_t y = 0, m = 0, d = 0;
    decodeDateSeconds(x, y, m, d);
    year = static_cast<uint16_t>(y);
    month = static_cast<uint16_t>(m);
    day = static_cast<uint16_t>(d);
}

int32_t yearOfSeconds(long double x) {
    int32_t y = 0, m = 0, d = 0;
    decodeDateSeconds(x, y, m, d);
    return y;
}

int32_t dayOfWeekSeconds(long double x) {
    int64_t z = 0;
    if (!dayOfSeconds(x, z)) return 0;
    // Day 0 was a Saturday.
    return static_cast<int32_t>(((z + 5) % 7 + 7) % 7) + 1;
}

long double nowSeconds() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local;
    localtime_r(&ts.tv_sec, &local);
    return encodeDateSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
        hmsToSeconds(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int32_t>(ts.tv_nsec / 1000000));
}

// ---- time zones

uint32_t packTimeZone(const TtimeZone& zone) {
    return static_cast<uint16_t>(zone.offset) | (static_cast<uint32_t>(static_cast<uint8_t>(zone.rule)) << 16);
}

TtimeZone unpackTimeZone(uint32_t value) {
    TtimeZone zone;
    zone.offset = static_cast<int16_t>(value & 0xFFFF);
    zone.rule = static_cast<int16_t>((value >> 16) & 0xFF);
    return zone;
}

namespace {

struct RuleRow {
    int16_t offset;
    int8_t rule;
    uint8_t start[4];  // month, week, weekday, hour
    uint8_t end[4];
};

// Daylight-saving rules by standard offset (minutes east of UTC) and rule number.
const RuleRow ruleTable[] = {
    {0, 1, {3, 5, 0, 1}, {10, 5, 0, 2}},    {60, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},
    {120, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},  {120, 2, {3, 5, 0, 3}, {10, 5, 0, 4}},
    {120, 3, {5, 1, 5, 2}, {9, 5, 3, 2}},   {120, 4, {3, 5, 0, 0}, {10, 5, 0, 1}},
    {120, 5, {4, 5, 5, 0}, {9, 5, 5, 0}},   {180, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},
    {180, 2, {4, 1, 0, 3}, {10, 1, 0, 4}},  {210, 1, {3, 1, 0, 2}, {9, 4, 2, 2}},
    {240, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},  {300, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},
    {360, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},  {420, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},
    {480, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},  {540, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},
    {570, 1, {10, 5, 0, 2}, {3, 5, 0, 3}},  {600, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},
    {600, 2, {10, 1, 0, 2}, {3, 5, 0, 3}},  {600, 3, {10, 5, 0, 2}, {3, 5, 0, 3}},
    {720, 1, {10, 1, 0, 2}, {3, 3, 0, 2}},  {720, 2, {10, 1, 0, 2}, {3, 3, 0, 3}},
    {-60, 1, {3, 5, 0, 2}, {10, 5, 0, 3}},  {-120, 1, {3, 5, 0, 2}, {9, 5, 0, 2}},
    {-180, 1, {4, 1, 0, 2}, {10, 5, 0, 2}}, {-180, 2, {10, 3, 0, 2}, {2, 2, 0, 2}},
    {-180, 3, {3, 2, 0, 2}, {11, 1, 0, 2}}, {-180, 4, {11, 1, 0, 2}, {2, 5, 0, 2}},
    {-210, 1, {4, 1, 0, 2}, {10, 5, 0, 2}}, {-210, 2, {3, 2, 0, 2}, {11, 1, 0, 2}},
    {-210, 3, {11, 1, 0, 2}, {2, 5, 0, 2}}, {-240, 1, {10, 2, 6, 0}, {3, 2, 6, 0}},
    {-240, 2, {4, 1, 0, 2}, {10, 5, 0, 2}}, {-240, 3, {3, 2, 0, 2}, {11, 1, 0, 2}},
    {-240, 4, {11, 1, 0, 2}, {2, 5, 0, 2}}, {-240, 5, {10, 2, 0, 0}, {3, 2, 0, 0}},
    {-300, 1, {4, 1, 0, 2}, {10, 5, 0, 2}}, {-300, 2, {3, 2, 0, 2}, {11, 1, 0, 2}},
    {-480, 1, {4, 1, 0, 2}, {10, 5, 0, 2}}, {-480, 2, {3, 2, 0, 2}, {11, 1, 0, 2}},
    {-540, 1, {4, 1, 0, 2}, {10, 5, 0, 2}}, {-540, 2, {3, 2, 0, 2}, {11, 1, 0, 2}},
    {-360, 1, {5, 1, 0, 2}, {9, 5, 0, 2}},  {-360, 2, {4, 1, 0, 2}, {10, 5, 0, 2}},
    {-360, 3, {3, 2, 0, 2}, {11, 1, 0, 2}}, {-420, 1, {4, 1, 0, 2}, {10, 5, 0, 2}},
    {-420, 2, {5, 1, 0, 2}, {9, 5, 0, 2}},  {-420, 3, {3, 2, 0, 2}, {11, 1, 0, 2}},
};

TzoneTransition transitionOf(const uint8_t (&t)[4]) {
    TzoneTransition r;
    r.month = t[0];
    r.week = t[1];
    r.weekday = t[2];
    r.hour = t[3];
    return r;
}

// 1 = Sunday .. 7 = Saturday.
int32_t sundayWeekday(int32_t year, int32_t month, int32_t day) {
    return dayOfWeekSeconds(encodeDateSeconds(year, month, day)) % 7 + 1;
}

// The day of the month of a yearly transition, 0 when it names none.
int32_t transitionDay(const TzoneTransition& t, int32_t year) {
    const int32_t w = t.weekday + 1;
    if (t.weekday > 6) return 0;
    if (t.week >= 1 && t.week <= 4) {
        const int32_t first = w - sundayWeekday(year, t.month, 1) + 1;
        return first + 7 * t.week - (first > 0 ? 7 : 0);
    }
    if (t.week == 5) {
        const int32_t n = daysInMonth(year, t.month);
        int32_t day = w + n - sundayWeekday(year, t.month, n);
        if (day > n) day -= 7;
        return day;
    }
    return 0;
}

bool sameTransition(const TzoneTransition& a, const platform::ZoneTransition& b) {
    return a.year == b.year && a.month == b.month && a.weekday == b.dayOfWeek && a.week == b.week && a.hour == b.hour;
}

// The window of daylight saving in local standard time; false when the zone has no daylight
// saving in that year (no rule, or a transition that names no day).
bool windowOf(int32_t year, const TtimeZone& zone, long double& start, long double& end, long double& saving) {
    daylightWindow(year, zone, start, end, saving);
    return saving > 0 && start != 0 && end + saving != 0;
}

// Northern rules have start before end within the year; southern ones the other way round, so
// daylight saving runs from start to the end of the year and from its beginning to end.
bool insideWindow(long double t, long double start, long double end) {
    return start <= end ? start <= t && t < end : t >= start || t < end;
}

}  // namespace

bool daylightRuleOf(int32_t offset, int32_t rule, TdaylightRule& result) {
    for (const RuleRow& row : ruleTable) {
        if (row.offset == offset && row.rule == rule) {
            result.start = transitionOf(row.start);
            result.end = transitionOf(row.end);
            result.savingMinutes = 60;
            return true;
        }
    }
    return false;
}

long double transitionSeconds(const TzoneTransition& t, int32_t year) {
    if (t.month == 0) return 0;
    const long double time = hmsToSeconds(t.hour, t.minute, t.second, t.milliseconds);
    if (t.year != 0) {
        if (!isValidDate(t.year, t.month, t.week)) return 0;
        return encodeDateSeconds(t.year, t.month, t.week) + time;
    }
    if (year < 1 || year > 9999 || t.month > 12) return 0;
    const int32_t day = transitionDay(t, year);
    if (day < 1) return 0;
    return encodeDateSeconds(year, t.month, day) + time;
}

void detectTimeZone(TtimeZone& zone, bool& isDaylight) {
    zone = TtimeZone{};
    isDaylight = false;
    platform::ZoneInfo info;
    if (!platform::zoneInfo(info)) return;
    isDaylight = info.daylightNow;
    const int32_t offset = info.standardOffsetMinutes;
    if (offset < -1000 || offset > 1000) return;
    zone.offset = static_cast<int16_t>(offset);
    for (int32_t rule = 1; rule <= 10; ++rule) {
        TdaylightRule row;
        if (daylightRuleOf(offset, rule, row) && sameTransition(row.start, info.daylightStart) &&
            sameTransition(row.end, info.daylightEnd) && row.savingMinutes == info.savingMinutes) {
            zone.rule = static_cast<int16_t>(rule);
            return;
        }
    }
}

void daylightWindow(int32_t year, const TtimeZone& zone, long double& start, long double& end, long double& saving) {
    start = end = saving = 0;
    TdaylightRule row;
    if (zone.rule == 0 || zone.rule == 255 || !daylightRuleOf(zone.offset, zone.rule, row)) return;
    saving = row.savingMinutes * 60.0L;
    start = transitionSeconds(row.start, year);
    end = transitionSeconds(row.end, year) - saving;
}

long double utcToLocal(const TtimeZone& zone, long double x) {
    long double local = x + zone.offset * 60.0L;
    long double start, end, saving;
    if (windowOf(yearOfSeconds(local), zone, start, end, saving) && insideWindow(local, start, end)) local += saving;
    return local;
}

long double localToUtc(const TtimeZone& zone, long double x) {
    long double start, end, saving;
    // In local time the window begins and ends an hour later: the wall clock was put forward
    // at its start and runs through the repeated hour at its end.
    if (windowOf(yearOfSeconds(x), zone, start, end, saving) && insideWindow(x, start + saving, end + saving))
        x -= saving;
    return x - zone.offset * 60.0L;
}

void localToUtcNow(TtimeZone& zone, long double& utc, long double x) {
    bool isDaylight = false;
    detectTimeZone(zone, isDaylight);
    utc = x - zone.offset * 60.0L - (isDaylight ? 3600.0L : 0.0L);
}

// ---- labels and names

namespace {

const char* const monthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const weekdayAbbreviations[7] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
const char* const weekdayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

const char* monthAbbr(int32_t month) { return month >= 1 && month <= 12 ? monthAbbreviations[month - 1] : ""; }

const char* weekdayAbbr(int32_t weekday) {
    return weekday >= 1 && weekday <= 7 ? weekdayAbbreviations[weekday - 1] : "";
}

void setAscii(TUnicodeCharArray& text, const std::string& s) { text.assign(s.begin(), s.end()); }

}  // namespace

void dateLabel(int32_t kind, int32_t year, int32_t month, int32_t day, int32_t weekday, TUnicodeCharArray& text) {
    char s[64];
    switch (kind) {
        case 0: std::snprintf(s, sizeof s, "%04d", year); break;
        case 1: std::snprintf(s, sizeof s, "%04d-%d-%d", year, month, day); break;
        case 2: std::snprintf(s, sizeof s, "%s", monthAbbr(month)); break;
        case 3: std::snprintf(s, sizeof s, "%s-%d", monthAbbr(month), day); break;
        case 4: std::snprintf(s, sizeof s, "%s-%d %s", monthAbbr(month), day, weekdayAbbr(weekday)); break;
        case 5: std::snprintf(s, sizeof s, "%d", day); break;
        case 6: std::snprintf(s, sizeof s, "%d %s", day, weekdayAbbr(weekday)); break;
        default: s[0] = 0; break;
    }
    setAscii(text, s);
}

void timeLabel(int32_t kind, int32_t hours, int32_t minutes, int32_t seconds, TUnicodeCharArray& text) {
    char s[64];
    switch (kind) {
        case 7: std::snprintf(s, sizeof s, "%02d:%02d", hours, minutes); break;
        case 8: std::snprintf(s, sizeof s, "%02d:%02d:%02d", hours, minutes, seconds); break;
        default: s[0] = 0; break;
    }
    setAscii(text, s);
}

void monthAbbreviation(int32_t month, std::string& text) {
    if (month >= 1 && month <= 12) text = monthAbbreviations[month - 1];
}

void weekdayName(int32_t day, bool sundayFirst, std::string& text) {
    if (sundayFirst) day = day > 1 ? day - 1 : 7;
    if (day >= 1 && day <= 7) text = weekdayNames[day - 1];
}

}  // namespace trevix
