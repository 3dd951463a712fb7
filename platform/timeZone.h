// The computer's time zone as the date routines need it: the standard offset, the daylight
// saving and the two yearly transitions in the day-in-month form (the n-th or last weekday of a
// month at a local hour).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A yearly transition: the week-th weekday of the month (week 5 = the last one) at the given
// local time. A month of 0 means "no transition". A year other than 0 makes it a single date
// (year, month, day) instead.
struct ZoneTransition {
    uint16_t year = 0;
    uint16_t month = 0;  // 1 .. 12
    uint16_t dayOfWeek = 0;  // 0 = Sunday .. 6 = Saturday
    uint16_t week = 0;  // 1 .. 4 = first .. fourth, 5 = last; the day of the month for a single date
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

struct ZoneInfo {
    int32_t standardOffsetMinutes = 0;  // east of UTC
    int32_t savingMinutes = 0;  // added while daylight saving is in force; 0 without
    ZoneTransition daylightStart;  // local standard time
    ZoneTransition daylightEnd;  // local daylight time
    bool daylightNow = false;  // daylight saving is in force at this moment
};

// The zone with the given id ("Europe/Berlin"), or the computer's own zone for an empty id
// (the TZ variable first, then the system's setting). The transitions are those in force around
// the present date. False when the zone is unknown.
bool zoneInfo(ZoneInfo& info, const std::string& zoneId = {});

}  // namespace platform
