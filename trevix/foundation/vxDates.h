// Dates and times.
//
// A point in time is a count of seconds (an extended value) or a day count (a double counting
// days since 1899-12-30 00:00, the fraction being the time of day). For negative day counts the
// integer part is the day, counted toward the past, and the fraction is still the time of day
// measured forward: -1.25 is 1899-12-29 06:00, which is 64800 seconds before day 0.
//
// A time zone is the standard offset from UTC and the number of a daylight-saving rule from a
// built-in table of rules per offset.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// ---- day counts and seconds

long double dateToSeconds(double d);
double secondsToDate(long double s);
// The day of date with the time of day of time.
double combineDateTime(double date, double time);

// Raise EConvertError for a date outside the calendar (years 1 .. 9999).
long double encodeDateSeconds(int32_t year, int32_t month, int32_t day);
long double encodeDateTimeSeconds(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                  int32_t second);
long double startOfYearSeconds(int32_t year);  // January 1, 00:00
long double endOfYearSeconds(int32_t year);  // December 31, 23:59:59.999

void decodeDateSeconds(long double x, int32_t& year, int32_t& month, int32_t& day);
void decodeDateSeconds(long double x, uint16_t& year, uint16_t& month, uint16_t& day);
int32_t yearOfSeconds(long double x);
int32_t dayOfWeekSeconds(long double x);  // 1 = Monday .. 7 = Sunday
int32_t daysInMonth(int32_t year, int32_t month);

// The local date and time now.
long double nowSeconds();

// ---- time zones

struct TtimeZone {
    int16_t offset = 0;  // minutes east of UTC of standard time, within +-1000
    int16_t rule = 0;  // 1 .. 10 a rule of the table for that offset; 0 (or 255) none
};

// The stored form: the offset in the low 16 bits, the rule in bits 16 .. 23.
uint32_t packTimeZone(const TtimeZone& zone);
TtimeZone unpackTimeZone(uint32_t value);

// A yearly transition: the week-th weekday (0 = Sunday) of the month at the given time; week 5
// is the last one. A non-zero year makes it a single date, the day of the month in `week`.
struct TzoneTransition {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t weekday = 0;
    uint16_t week = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

struct TdaylightRule {
    TzoneTransition start;  // in local standard time
    TzoneTransition end;  // in local daylight time
    int32_t savingMinutes = 60;
};

// The table's rule for (offset, rule number); false when the table has no such row.
bool daylightRuleOf(int32_t offset, int32_t rule, TdaylightRule& result);
// The transition in that year as seconds; 0 for a transition outside the calendar.
long double transitionSeconds(const TzoneTransition& t, int32_t year);

// Reads the computer's zone: the standard offset, the matching rule of the table (0 when none
// matches) and whether daylight saving is in force now. A failed query gives (0, 0), false.
void detectTimeZone(TtimeZone& zone, bool& isDaylight);

// Start and end of daylight saving in that year in local standard time, and the saving, all in
// seconds; all 0 for a zone without a rule.
void daylightWindow(int32_t year, const TtimeZone& zone, long double& start, long double& end, long double& saving);

long double utcToLocal(const TtimeZone& zone, long double x);
long double localToUtc(const TtimeZone& zone, long double x);
// Converts with the computer's zone and its daylight state of this moment, whatever the date of x.
void localToUtcNow(TtimeZone& zone, long double& utc, long double x);

// ---- labels and names

// Labels of time axes, in UTF-16 of exactly the label's length. Kinds 0 .. 6 of dateLabel:
// year; year-month-day; month; month-day; month-day weekday; day; day weekday. Kinds 7 and 8 of
// timeLabel: hh:mm and hh:mm:ss. Weekdays count 1 = Monday .. 7 = Sunday.
void dateLabel(int32_t kind, int32_t year, int32_t month, int32_t day, int32_t weekday, TUnicodeCharArray& text);
void timeLabel(int32_t kind, int32_t hours, int32_t minutes, int32_t seconds, TUnicodeCharArray& text);

// "Jan" .. "Dec"; text unchanged for other numbers.
void monthAbbreviation(int32_t month, std::string& text);
// "Monday" .. "Sunday" for 1 .. 7; with sundayFirst the day counts from Sunday = 1. Text
// unchanged for days outside 1 .. 7.
void weekdayName(int32_t day, bool sundayFirst, std::string& text);

}  // namespace trevix
