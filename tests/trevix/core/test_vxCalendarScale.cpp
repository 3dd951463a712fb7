// The calendar scale of time axes: its levels, its ticks on local calendar boundaries (across
// daylight-saving changes too) and its labels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drawTestSupport.h"
#include "trevix/canvas/dibCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxAxis.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/quantities/vxValueFormat.h"

namespace trevix {
namespace {

using testing::TtextRecordingCanvas;

constexpr long double hour = 3600, day = 86400;

long double utc(int32_t y, int32_t m, int32_t d, int32_t h = 0) { return encodeDateTimeSeconds(y, m, d, h, 0, 0); }

std::unique_ptr<TcsAxis> timeAxis(TzoneCode zone, long double from, long double to) {
    auto a = TcsAxis::makeOfKind(2);
    a->format->setDateTimeFormat(zone);
    a->initTicks();
    a->setRange(from, to);
    return a;
}

double labelHeight(const TcsAxis& a) {
    double ascent = 0, descent = 0;
    a.labelFont->getAscentDescent(ascent, descent);
    return ascent + descent;
}

// A scale drawn upward from (0, 0) over `length`: its major ticks as universal times, and its
// label texts (the weekday of a dated label comes as a text of its own).
struct Tcalendar {
    std::vector<long double> majors;
    std::vector<std::u16string> labels;
    size_t minors = 0;
};

Tcalendar drawCalendar(TcsAxis& a, double length) {
    TtextRecordingCanvas c;
    a.draw(c, {0, 0}, {0, length});
    Tcalendar r;
    const long double lo = std::min(a.rangeStart, a.rangeEnd), hi = std::max(a.rangeStart, a.rangeEnd);
    for (const TcoPointArray& l : c.lines()) {
        if (std::fabs(std::fabs(l[1].x - l[0].x) - 450) < 1e-6)
            r.majors.push_back(lo + (hi - lo) * l[0].y / length);
        else
            ++r.minors;
    }
    r.labels = c.textStrings();
    return r;
}

// The length over which a label-spacing of one label height gives this minimum distance.
double lengthFor(const TcsAxis& a, long double minGap) {
    return double(std::fabs(a.rangeEnd - a.rangeStart) * labelHeight(a) / minGap);
}

TEST(CalendarLevel, FromSecondsToCenturies) {
    using L = TcalendarLevel;
    struct Tcase {
        long double minGap;
        L::Tunit unit;
        int32_t step, minor;
        int64_t value;
    };
    const Tcase cases[] = {
        {0.5L, L::seconds, 1, 1, 0},
        {7, L::seconds, 10, 5, 7},
        {45, L::seconds, 60, 15, 45},
        {540, L::minutes, 10, 5, 9},
        {3599, L::minutes, 60, 15, 59},
        {5000, L::hours, 2, 1, 1},
        {20000, L::hours, 6, 3, 5},
        {80000, L::hours, 24, 12, 22},
        {1.5L * day, L::days, 1, 1, 1},
        {3 * day, L::days, 1, 1, 3},
        {14 * day, L::weeks, 2, 1, 2},
        {25 * day, L::weeks, 4, 1, 4},
        {100 * day, L::months, 4, 1, 3},
        {200 * day, L::months, 12, 12, 6},
        {3 * 365.25L * day, L::years, 4, 1, 3},
        {150 * 365.25L * day, L::years, 100, 20, 150},
        {std::numeric_limits<long double>::quiet_NaN(), L::seconds, 1, 1, 0},
    };
    for (const Tcase& c : cases) {
        const TcalendarLevel l = calendarLevel(c.minGap);
        EXPECT_EQ(l.unit, c.unit) << double(c.minGap);
        EXPECT_EQ(l.step, c.step) << double(c.minGap);
        EXPECT_EQ(l.minorStep, c.minor) << double(c.minGap);
        EXPECT_EQ(l.value, c.value) << double(c.minGap);
    }
    EXPECT_EQ(spanOfCode(-0.15), 604800);
    EXPECT_EQ(spanOfCode(-0.34), 315576000);
    EXPECT_EQ(spanOfCode(-0.5), 86400);
}

TEST(CalendarScale, NinetyMinutesInTenLabels) {
    auto a = timeAxis({0, 0}, utc(2024, 6, 10, 12), utc(2024, 6, 10, 12) + 90 * 60);
    const Tcalendar r = drawCalendar(*a, lengthFor(*a, 540));
    ASSERT_EQ(r.majors.size(), 10u);  // every 10 minutes, both ends included
    EXPECT_EQ(r.minors, 9u);  // and the 5 minutes between
    EXPECT_EQ(r.labels.front(), u"12:10");  // the end labels would stand out of the segment
    EXPECT_EQ(r.labels.back(), u"13:20");
    EXPECT_EQ(r.labels.size(), 8u);
}

TEST(CalendarScale, HourTicksStayOnLocalHoursAcrossDaylightSaving) {
    struct Tcase {
        const char* name;
        TzoneCode zone;
        long double from;  // universal time; the range is eight hours
    };
    const Tcase cases[] = {
        {"north, spring forward", {60, 1}, utc(2024, 3, 30, 22)},  // CET, last Sunday of March
        {"north, fall back", {60, 1}, utc(2024, 10, 26, 22)},
        {"south, spring forward", {600, 2}, utc(2024, 10, 5, 12)},  // first Sunday of October
        {"south, fall back", {600, 2}, utc(2024, 3, 30, 12)},  // last Sunday of March
    };
    for (const Tcase& c : cases) {
        auto a = timeAxis(c.zone, c.from, c.from + 8 * hour);
        const Tcalendar r = drawCalendar(*a, lengthFor(*a, 5000));  // hours, every 2
        TtimeZone zone{c.zone.offset, c.zone.rule};
        long double start = 0, end = 0, saving = 0;
        daylightWindow(yearOfSeconds(c.from), zone, start, end, saving);
        ASSERT_EQ(saving, 3600) << c.name;
        ASSERT_GE(r.majors.size(), 4u) << c.name;
        bool crossed = false;
        long double previous = -1;
        for (long double t : r.majors) {
            const long double local = utcToLocal(zone, t);
            const long double sinceMidnight = local - std::floor(local / day) * day;
            EXPECT_NEAR(double(std::fmod(sinceMidnight, 2 * hour)), 0, 1e-3) << c.name;
            if (previous >= 0 && std::fabs(double(t - previous - 2 * hour)) > 1) crossed = true;
            previous = t;
        }
        EXPECT_TRUE(crossed) << c.name << ": the change shows as one uneven gap";
        EXPECT_FALSE(r.labels.empty()) << c.name;
    }
}

TEST(CalendarScale, DayPeriodsFromSaturdayOrMonday) {
    // From Sunday 2024-03-03 for three weeks: Mondays and Saturdays by turns.
    auto a = timeAxis({0, 0}, utc(2024, 3, 3), utc(2024, 3, 24));
    const Tcalendar r = drawCalendar(*a, lengthFor(*a, 1.5L * day));
    ASSERT_GE(r.majors.size(), 5u);
    EXPECT_EQ(r.majors[0], utc(2024, 3, 4));
    for (size_t i = 0; i < r.majors.size(); ++i) EXPECT_EQ(dayOfWeekSeconds(r.majors[i]), i % 2 == 0 ? 1 : 6) << i;
    // The first label of the month shows the whole date; the weekdays stand apart.
    ASSERT_GE(r.labels.size(), 4u);
    EXPECT_EQ(r.labels[0], u"2024-3-4");
    EXPECT_EQ(r.labels[1], u"9 ");
    EXPECT_EQ(r.labels[2], u"Sa");
    EXPECT_EQ(r.labels[3], u"Mar-11 ");
}

TEST(CalendarScale, MonthsEveryFour) {
    // Labels centred in their months, the January ones with the year.
    auto a = timeAxis({0, 0}, utc(2023, 11, 1), utc(2025, 4, 1));
    const Tcalendar r = drawCalendar(*a, lengthFor(*a, 100 * day));
    const long double expected[] = {utc(2024, 1, 1), utc(2024, 5, 1), utc(2024, 9, 1), utc(2025, 1, 1)};
    ASSERT_EQ(r.majors.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(double(r.majors[i]), double(expected[i]), 1e-3);
    EXPECT_EQ(r.labels, (std::vector<std::u16string>{u"2024", u"May", u"Sep", u"2025"}));
}

TEST(CalendarScale, DegenerateRanges) {
    // Equal ends: the two end ticks only.
    auto a = timeAxis({0, 0}, utc(2024, 1, 1), utc(2024, 1, 1));
    Tcalendar r = drawCalendar(*a, 3000);
    EXPECT_EQ(r.majors.size(), 2u);
    EXPECT_TRUE(r.labels.empty());
    // A range lost to a damaged file: a day from now.
    a->clearRange();
    r = drawCalendar(*a, 30000);
    EXPECT_FALSE(r.labels.empty());
    // Clamped ends at the last day of the calendar end the iteration there.
    auto last = timeAxis({0, 0}, utc(9999, 12, 1), 0);
    last->setRangeChecked(utc(9999, 12, 1), 5.7e11L);
    r = drawCalendar(*last, 30000);
    EXPECT_FALSE(r.majors.empty());
    // Not vertical: no calendar.
    TtextRecordingCanvas c;
    a->setRange(utc(2024, 1, 1), utc(2024, 1, 2));
    a->draw(c, {0, 0}, {3000, 10});
    EXPECT_TRUE(c.lines().empty());
}

TEST(CalendarScale, ExtentsAndSvg) {
    testing::TsvgSystem sys;
    auto a = timeAxis({60, 1}, utc(2024, 6, 10), utc(2024, 6, 11));
    a->flags |= TcsAxis::flagLine | TcsAxis::flagBand;
    a->bandFace->pen->setColorWidth(0xFF000000, 10);
    double nearSide = 0, farSide = 0;
    a->extents({0, 20000}, {0, 0}, nearSide, farSide, false, true);
    EXPECT_EQ(nearSide, a->tickOut(true));
    EXPECT_GT(farSide, a->tickIn(true) + TcsAxis::labelGap);  // the labels on the negative side
    a->fitBand({0, 20000}, {0, 0});
    EXPECT_EQ(a->bandFar, farSide);
    a->extents({0, 0}, {10, 20000}, nearSide, farSide, false, true);
    EXPECT_EQ(nearSide, -1);

    auto f = testing::newFile(84);
    f->writeChars("<svg xmlns=\"http://www.w3.org/2000/svg\">");
    a->writeSvg(*f, {0, 20000}, {0, 0});
    f->writeNewLineText("</svg>");
    const std::string svg = testing::bytesOf(*f);
    EXPECT_NE(svg.find("\n<g>\n<rect style="), std::string::npos) << svg;
    EXPECT_NE(svg.find(">12:00</text>"), std::string::npos) << svg;
    EXPECT_TRUE(testing::isWellFormedXml(svg)) << svg;
}

TEST(CalendarScale, Golden) {
    testing::TdibCanvas c(400, 400, 0xFFFFFFFF, 10);
    // A week on a timeline running down the page, with grid lines to the right.
    auto a = timeAxis({0, 0}, utc(2024, 5, 3, 6), utc(2024, 5, 10, 18));
    a->setRange(a->rangeEnd, a->rangeStart);
    a->labelFont->setSizePt(6);
    a->flags |= TcsAxis::flagLine | TcsAxis::flagGrid;
    a->linePen->setColorWidth(0xFF000000, 20);
    a->gridPen->setColorWidth(0xFFC8C8C8, 10);
    a->gridLength = 1200;
    a->draw(c.dib, {1800, 200}, {1800, 3800});
    const std::string diff = testing::compareWithGolden("calendar_scale", c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

}  // namespace
}  // namespace trevix
