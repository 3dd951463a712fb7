#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxExceptions.h"

using namespace trevix;

namespace {

std::string labelText(const TUnicodeCharArray& a) { return std::string(a.begin(), a.end()); }

std::string dateText(long double x) {
    int32_t y, m, d;
    decodeDateSeconds(x, y, m, d);
    const long double inDay = x - encodeDateSeconds(y, m, d);
    const int32_t minutes = static_cast<int32_t>(inDay / 60 + 0.5L);
    char s[40];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d", y, m, d, minutes / 60, minutes % 60);
    return s;
}

// Sets TZ for the lifetime of the object.
struct ScopedTz {
    explicit ScopedTz(const char* id) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) saved_ = old;
        setenv("TZ", id, 1);
        tzset();
    }
    ~ScopedTz() {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool had_ = false;
    std::string saved_;
};

}  // namespace

TEST(Dates, SecondsAndDayCounts) {
    struct Case {
        double days;
        long double seconds;
    } cases[] = {
        {0, 0}, {2.5, 216000}, {-1.25, -64800}, {-2.75, -108000}, {-2, -172800}, {44378.5, 3834302400.0L},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateToSeconds(c.days), c.seconds) << c.days;
        EXPECT_DOUBLE_EQ(secondsToDate(c.seconds), c.days) << c.days;
    }
    EXPECT_DOUBLE_EQ(combineDateTime(5.3, 0.25), 5.25);
    EXPECT_DOUBLE_EQ(combineDateTime(-1.7, 2.25), -1.25);
    EXPECT_DOUBLE_EQ(combineDateTime(-3, -0.5), -3.5);
}

TEST(Dates, Calendar) {
    EXPECT_EQ(encodeDateSeconds(1899, 12, 30), 0);
    EXPECT_EQ(encodeDateSeconds(1899, 12, 29), -86400);
    EXPECT_EQ(encodeDateSeconds(1900, 3, 1), 61 * 86400.0L);  // 1900 has no February 29
    EXPECT_EQ(dateText(-64800), "1899-12-29 06:00");
    EXPECT_EQ(dateText(encodeDateTimeSeconds(2021, 7, 1, 12, 30, 0)), "2021-07-01 12:30");

    // Round trips over leap days, century years and the turn of years, both sides of day 0.
    for (int32_t year : {1, 1600, 1899, 1900, 2000, 2021, 2024, 9999}) {
        for (int32_t month = 1; month <= 12; ++month) {
            for (int32_t day : {1, daysInMonth(year, month)}) {
                int32_t y, m, d;
                decodeDateSeconds(encodeDateSeconds(year, month, day) + 86399, y, m, d);
                EXPECT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
            }
        }
    }
    uint16_t y16, m16, d16;
    decodeDateSeconds(encodeDateSeconds(2000, 2, 29), y16, m16, d16);
    EXPECT_EQ(y16 * 10000 + m16 * 100 + d16, 20000229);

    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2021, 11), 30);
    EXPECT_EQ(daysInMonth(2021, 12), 31);

    EXPECT_EQ(dayOfWeekSeconds(0), 6);  // a Saturday
    EXPECT_EQ(dayOfWeekSeconds(-1), 5);  // the Friday before
    EXPECT_EQ(dayOfWeekSeconds(encodeDateSeconds(2021, 3, 7)), 7);  // Sunday
    EXPECT_EQ(dayOfWeekSeconds(encodeDateSeconds(2021, 3, 8)), 1);  // Monday
    EXPECT_EQ(yearOfSeconds(endOfYearSeconds(2021)), 2021);
    EXPECT_EQ(yearOfSeconds(startOfYearSeconds(2022)), 2022);
    EXPECT_NEAR(static_cast<double>(startOfYearSeconds(2022) - endOfYearSeconds(2021)), 0.001, 1e-9);

    EXPECT_THROW(encodeDateSeconds(2021, 2, 29), EConvertError);
    EXPECT_THROW(encodeDateSeconds(2021, 13, 1), EConvertError);
    EXPECT_THROW(encodeDateSeconds(0, 1, 1), EConvertError);
    // Seconds beyond the calendar decode to nothing instead of garbage.
    int32_t y, m, d;
    decodeDateSeconds(1e30L, y, m, d);
    EXPECT_EQ(y + m + d, 0);
    decodeDateSeconds(static_cast<long double>(NAN), y, m, d);
    EXPECT_EQ(y + m + d, 0);
}

TEST(Dates, NowIsTheLocalTime) {
    ScopedTz tz("Asia/Kolkata");
    const std::time_t t = std::time(nullptr);
    std::tm local;
    localtime_r(&t, &local);
    const long double expected = encodeDateTimeSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                       local.tm_hour, local.tm_min, local.tm_sec);
    EXPECT_NEAR(static_cast<double>(nowSeconds() - expected), 0.5, 1.5);
}

TEST(Dates, ZoneRecordStoredForm) {
    EXPECT_EQ(packTimeZone({-300, 2}), 0x0002FED4u);
    const TtimeZone z = unpackTimeZone(0x12FF003Cu);  // bits above 23 are not part of it
    EXPECT_EQ(z.offset, 60);
    EXPECT_EQ(z.rule, 255);
    long double start, end, saving;
    daylightWindow(2021, z, start, end, saving);
    EXPECT_EQ(start + end + saving, 0);
}

TEST(Dates, DaylightWindows) {
    struct Case {
        TtimeZone zone;
        const char* start;
        const char* end;
    } cases[] = {
        {{60, 1}, "2021-03-28 02:00", "2021-10-31 02:00"},
        {{-300, 2}, "2021-03-14 02:00", "2021-11-07 01:00"},
        {{0, 1}, "2021-03-28 01:00", "2021-10-31 01:00"},
        {{120, 3}, "2021-05-07 02:00", "2021-09-29 01:00"},  // first Friday, last Wednesday
        {{600, 2}, "2021-10-03 02:00", "2021-03-28 02:00"},  // southern: ends in March, starts in October
        {{-240, 1}, "2021-10-09 00:00", "2021-03-12 23:00"},  // second Saturdays
    };
    for (const Case& c : cases) {
        long double start, end, saving;
        daylightWindow(2021, c.zone, start, end, saving);
        EXPECT_EQ(dateText(start), c.start) << c.zone.offset << "/" << c.zone.rule;
        EXPECT_EQ(dateText(end), c.end) << c.zone.offset << "/" << c.zone.rule;
        EXPECT_EQ(saving, 3600);
    }
    for (TtimeZone none : {TtimeZone{60, 0}, TtimeZone{60, 2}, TtimeZone{330, 1}}) {
        long double start, end, saving;
        daylightWindow(2021, none, start, end, saving);
        EXPECT_EQ(start + end + saving, 0);
    }
    // A week outside 1..5 names no day.
    TzoneTransition t;
    t.month = 3;
    t.week = 6;
    EXPECT_EQ(transitionSeconds(t, 2021), 0);
}

TEST(Dates, UtcAndLocalTime) {
    const long double noon = encodeDateTimeSeconds(2021, 7, 1, 12, 0, 0);
    EXPECT_EQ(dateText(utcToLocal({60, 1}, noon)), "2021-07-01 14:00");
    EXPECT_EQ(dateText(utcToLocal({60, 1}, encodeDateTimeSeconds(2021, 1, 15, 12, 0, 0))), "2021-01-15 13:00");
    EXPECT_EQ(dateText(utcToLocal({330, 0}, noon)), "2021-07-01 17:30");
    // Southern hemisphere: daylight saving over the turn of the year, not in July.
    EXPECT_EQ(dateText(utcToLocal({600, 2}, encodeDateTimeSeconds(2021, 1, 15, 0, 0, 0))), "2021-01-15 11:00");
    EXPECT_EQ(dateText(utcToLocal({600, 2}, noon)), "2021-07-01 22:00");
    EXPECT_EQ(dateText(utcToLocal({600, 2}, encodeDateTimeSeconds(2021, 12, 20, 0, 0, 0))), "2021-12-20 11:00");
    EXPECT_EQ(dateText(localToUtc({600, 2}, encodeDateTimeSeconds(2021, 1, 15, 11, 0, 0))), "2021-01-15 00:00");
    EXPECT_EQ(dateText(localToUtc({-300, 2}, encodeDateTimeSeconds(2021, 7, 1, 8, 0, 0))), "2021-07-01 12:00");
}

// Walks UTC in steps of a quarter of an hour across both changes of the year and checks that
// local time runs on with the saving in between and converts back.
TEST(Dates, RoundTripsAcrossDaylightChanges) {
    const TtimeZone zones[] = {{60, 1}, {-300, 2}, {600, 2}, {720, 1}, {-180, 2}};
    for (const TtimeZone& zone : zones) {
        long double start, end, saving;
        daylightWindow(2021, zone, start, end, saving);
        for (long double change : {start, end}) {
            const long double utcChange = change - zone.offset * 60.0L;
            int sawStandard = 0, sawDaylight = 0;
            for (int step = -12; step <= 12; ++step) {
                const long double utc = utcChange + step * 900.0L;
                const long double local = utcToLocal(zone, utc);
                const long double shift = local - utc - zone.offset * 60.0L;
                ASSERT_TRUE(shift == 0 || shift == 3600) << zone.offset << " " << dateText(utc);
                (shift == 0 ? sawStandard : sawDaylight)++;
                const bool startsDaylight = change == start;
                // Daylight before the change of its end, standard before the change of its start.
                EXPECT_EQ(shift == 3600, startsDaylight ? step >= 0 : step < 0) << zone.offset << " " << dateText(utc);
                const long double back = localToUtc(zone, local);
                // The wall clock runs through the hour after the end of daylight saving twice;
                // those local times are read as their first pass.
                const bool repeated = !startsDaylight && step >= 0 && step < 4;
                EXPECT_EQ(back, repeated ? utc - 3600 : utc) << zone.offset << " " << dateText(utc);
            }
            EXPECT_GT(sawStandard, 0);
            EXPECT_GT(sawDaylight, 0);
        }
    }
}

TEST(Dates, DetectsTheComputersZone) {
    struct Case {
        const char* id;
        int16_t offset;
        int16_t rule;
    } cases[] = {
        {"Europe/Berlin", 60, 1},
        {"Europe/London", 0, 1},
        {"America/New_York", -300, 2},
        {"America/Chicago", -360, 3},
        {"Asia/Kolkata", 330, 0},
        // Sydney's rules of today (first Sunday of April) are none of the table's rows.
        {"Australia/Sydney", 600, 0},
    };
    for (const Case& c : cases) {
        ScopedTz tz(c.id);
        TtimeZone zone;
        bool isDaylight = true;
        detectTimeZone(zone, isDaylight);
        EXPECT_EQ(zone.offset, c.offset) << c.id;
        EXPECT_EQ(zone.rule, c.rule) << c.id;
        const std::time_t now = std::time(nullptr);
        std::tm local;
        localtime_r(&now, &local);
        EXPECT_EQ(isDaylight, local.tm_isdst > 0) << c.id;
    }
    ScopedTz tz("Asia/Kolkata");
    TtimeZone zone;
    long double utc = 0;
    localToUtcNow(zone, utc, 100000);
    EXPECT_EQ(utc, 100000 - 330 * 60);
}

TEST(Dates, Labels) {
    struct Case {
        int32_t kind;
        const char* text;
    } cases[] = {
        {0, "2021"}, {1, "2021-3-7"}, {2, "Mar"}, {3, "Mar-7"}, {4, "Mar-7 Su"}, {5, "7"}, {6, "7 Su"}, {9, ""},
    };
    for (const Case& c : cases) {
        TUnicodeCharArray text{u'x'};
        dateLabel(c.kind, 2021, 3, 7, 7, text);
        EXPECT_EQ(labelText(text), c.text) << c.kind;
    }
    TUnicodeCharArray text;
    dateLabel(0, 33, 12, 25, 1, text);
    EXPECT_EQ(labelText(text), "0033");
    dateLabel(4, 2021, 12, 25, 6, text);
    EXPECT_EQ(labelText(text), "Dec-25 Sa");
    timeLabel(7, 5, 3, 9, text);
    EXPECT_EQ(labelText(text), "05:03");
    timeLabel(8, 23, 59, 9, text);
    EXPECT_EQ(labelText(text), "23:59:09");

    std::string s = "keep";
    monthAbbreviation(13, s);
    EXPECT_EQ(s, "keep");
    monthAbbreviation(9, s);
    EXPECT_EQ(s, "Sep");

    struct Day {
        int32_t day;
        bool sundayFirst;
        const char* name;
    } days[] = {{1, true, "Sunday"},  {1, false, "Monday"}, {7, true, "Saturday"}, {0, true, "Sunday"},
                {-3, true, "Sunday"}, {7, false, "Sunday"}, {0, false, "keep"},    {8, false, "keep"}};
    for (const Day& d : days) {
        std::string name = "keep";
        weekdayName(d.day, d.sundayFirst, name);
        EXPECT_EQ(name, d.name) << d.day << " " << d.sundayFirst;
    }
}
