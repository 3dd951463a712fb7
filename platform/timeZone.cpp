#include "platform/timeZone.h"

#include <unicode/basictz.h>
#include <unicode/dtrule.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/ucal.h>

#include <memory>

namespace platform {

namespace {

constexpr int32_t msPerDay = 24 * 3600 * 1000;

int32_t daysInMonth(int32_t year, int32_t month) {
    static const int8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

// 0 = Sunday .. 6 = Saturday for a date of the Gregorian calendar.
int32_t weekdayOf(int32_t year, int32_t month, int32_t day) {
    static const int8_t t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
}

int32_t currentYear(UDate now) {
    UErrorCode status = U_ZERO_ERROR;
    UCalendar* cal = ucal_open(u"UTC", -1, "", UCAL_GREGORIAN, &status);
    if (U_FAILURE(status)) return 2000;
    ucal_setMillis(cal, now, &status);
    int32_t year = ucal_get(cal, UCAL_YEAR, &status);
    ucal_close(cal);
    return U_SUCCESS(status) ? year : 2000;
}

// The rule's date in the day-in-month form, with its time as local wall time before the change.
// wallShift is what turns the rule's kind of time into that wall time.
ZoneTransition transitionOf(const icu::AnnualTimeZoneRule& rule, int32_t rawOffset, int32_t savingBefore,
                            int32_t year) {
    const icu::DateTimeRule* dr = rule.getRule();
    ZoneTransition t;
    const int32_t month = dr->getRuleMonth() + 1;
    int32_t ms = dr->getRuleMillisInDay();
    switch (dr->getTimeRuleType()) {
        case icu::DateTimeRule::UTC_TIME: ms += rawOffset + savingBefore; break;
        case icu::DateTimeRule::STANDARD_TIME: ms += savingBefore; break;
        default: break;
    }
    int32_t dayShift = 0;
    while (ms < 0) {
        ms += msPerDay;
        --dayShift;
    }
    while (ms >= msPerDay) {
        ms -= msPerDay;
        ++dayShift;
    }

    int32_t weekday = 0;  // 0 = Sunday
    int32_t week = 0;
    const int32_t n = daysInMonth(year, month);
    switch (dr->getDateRuleType()) {
        case icu::DateTimeRule::DOW:
            weekday = dr->getRuleDayOfWeek() - 1;
            week = dr->getRuleWeekInMonth() < 0 || dr->getRuleWeekInMonth() > 4 ? 5 : dr->getRuleWeekInMonth();
            break;
        case icu::DateTimeRule::DOW_GEQ_DOM: {
            weekday = dr->getRuleDayOfWeek() - 1;
            const int32_t from = dr->getRuleDayOfMonth();
            week = from + 6 >= n ? 5 : (from - 1) / 7 + 1;
            break;
        }
        case icu::DateTimeRule::DOW_LEQ_DOM: {
            weekday = dr->getRuleDayOfWeek() - 1;
            const int32_t to = dr->getRuleDayOfMonth();
            week = to >= n - (month == 2 ? 1 : 0) ? 5 : (to + 6) / 7;
            break;
        }
        default: {  // a fixed day: described by its weekday in this year
            const int32_t day = dr->getRuleDayOfMonth();
            weekday = weekdayOf(year, month, day);
            week = day + 7 > n ? 5 : (day - 1) / 7 + 1;
            break;
        }
    }
    weekday = ((weekday + dayShift) % 7 + 7) % 7;

    t.month = static_cast<uint16_t>(month);
    t.dayOfWeek = static_cast<uint16_t>(weekday);
    t.week = static_cast<uint16_t>(week);
    t.hour = static_cast<uint16_t>(ms / 3600000);
    t.minute = static_cast<uint16_t>(ms / 60000 % 60);
    t.second = static_cast<uint16_t>(ms / 1000 % 60);
    t.milliseconds = static_cast<uint16_t>(ms % 1000);
    return t;
}

}  // namespace

bool zoneInfo(ZoneInfo& info, const std::string& zoneId) {
    info = ZoneInfo{};
    std::unique_ptr<icu::TimeZone> zone(zoneId.empty()
                                            ? icu::TimeZone::detectHostTimeZone()
                                            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)));
    if (!zone || *zone == icu::TimeZone::getUnknown()) return false;

    const UDate now = ucal_getNow();
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    zone->getOffset(now, false, raw, dst, status);
    if (U_FAILURE(status)) return false;
    info.standardOffsetMinutes = raw / 60000;
    info.daylightNow = dst != 0;

    auto* basic = dynamic_cast<icu::BasicTimeZone*>(zone.get());
    if (!basic) return true;
    icu::InitialTimeZoneRule* initial = nullptr;
    icu::AnnualTimeZoneRule* toStandard = nullptr;
    icu::AnnualTimeZoneRule* toDaylight = nullptr;
    basic->getSimpleRulesNear(now, initial, toStandard, toDaylight, status);
    std::unique_ptr<icu::InitialTimeZoneRule> ownInitial(initial);
    std::unique_ptr<icu::AnnualTimeZoneRule> ownStandard(toStandard);
    std::unique_ptr<icu::AnnualTimeZoneRule> ownDaylight(toDaylight);
    if (U_FAILURE(status) || !toStandard || !toDaylight) return true;

    const int32_t saving = toDaylight->getDSTSavings();
    const int32_t year = currentYear(now);
    info.standardOffsetMinutes = toDaylight->getRawOffset() / 60000;
    info.savingMinutes = saving / 60000;
    info.daylightStart = transitionOf(*toDaylight, toDaylight->getRawOffset(), 0, year);
    info.daylightEnd = transitionOf(*toStandard, toStandard->getRawOffset(), saving, year);
    return true;
}

}  // namespace platform
