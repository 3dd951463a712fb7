#include <gtest/gtest.h>

#include "platform/timeZone.h"

using platform::ZoneInfo;
using platform::ZoneTransition;

namespace {

std::string describe(const ZoneTransition& t) {
    return std::to_string(t.month) + "," + std::to_string(t.week) + "," + std::to_string(t.dayOfWeek) + "," +
        std::to_string(t.hour) + ":" + std::to_string(t.minute);
}

}  // namespace

TEST(TimeZone, TransitionsInDayInMonthForm) {
    struct Case {
        const char* id;
        int32_t offset;
        int32_t saving;
        const char* start;
        const char* end;
    } cases[] = {
        // Rules given in UTC ("1:00u") come out as local wall time before the change.
        {"Europe/London", 0, 60, "3,5,0,1:0", "10,5,0,2:0"},
        {"Europe/Berlin", 60, 60, "3,5,0,2:0", "10,5,0,3:0"},
        {"America/New_York", -300, 60, "3,2,0,2:0", "11,1,0,2:0"},
        {"Australia/Sydney", 600, 60, "10,1,0,2:0", "4,1,0,3:0"},
        {"Asia/Kolkata", 330, 0, "0,0,0,0:0", "0,0,0,0:0"},
    };
    for (const Case& c : cases) {
        ZoneInfo info;
        ASSERT_TRUE(platform::zoneInfo(info, c.id)) << c.id;
        EXPECT_EQ(info.standardOffsetMinutes, c.offset) << c.id;
        EXPECT_EQ(info.savingMinutes, c.saving) << c.id;
        EXPECT_EQ(describe(info.daylightStart), c.start) << c.id;
        EXPECT_EQ(describe(info.daylightEnd), c.end) << c.id;
    }
    ZoneInfo info;
    EXPECT_FALSE(platform::zoneInfo(info, "Nowhere/Atlantis"));
}
