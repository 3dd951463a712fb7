#include "trevix/foundation/vxSimple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "trevix/foundation/vxStream.h"

using namespace trevix;

namespace trevix {
static bool operator==(const TiRange& a, const TiRange& b) { return a.first == b.first && a.last == b.last; }
}  // namespace trevix

namespace {

TiRanges R(std::initializer_list<TiRange> r) { return TiRanges(r); }

TcoPointArray P(std::initializer_list<TcoP> p) { return TcoPointArray(p); }

bool samePoints(const TcoPointArray& a, const TcoPointArray& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

}  // namespace

TEST(vxSimple, Comparisons) {
    EXPECT_TRUE(nearlyEqual(1, 1 + 0.9e-7));
    EXPECT_FALSE(nearlyEqual(1, 1 + 1.1e-7));
    EXPECT_TRUE(nearlyZero(-0.9e-7));
    EXPECT_TRUE(withinEps(0.5, 1, 1.4));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(minDouble(nan, 2), 2);
    EXPECT_TRUE(std::isnan(minDouble(2, nan)));
    EXPECT_TRUE(std::isnan(maxDouble(nan, 2)));
    EXPECT_EQ(maxDouble(1, 2), 2);
    EXPECT_EQ(minOf3(3, 1, 2), 1);
    EXPECT_EQ(midpoint(4, 2), 3);
    EXPECT_TRUE(fractionAtLeast(-2.3, 0.25));
    EXPECT_TRUE(fractionBelow(5.0, 1e-9));
    EXPECT_FALSE(isFiniteDouble(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(pointIsNotNaN(undefCoPoint()));
    EXPECT_EQ(difference(5, 3), -2);
}

TEST(vxSimple, BitFieldsAndCodes) {
    uint32_t x = 0x12345678;
    EXPECT_EQ(hiWord(x), 0x1234);
    setLoWord(x, 0xAAAA);
    EXPECT_EQ(x, 0x1234AAAAu);
    EXPECT_EQ(makeLong(1, 2), 0x00010002u);
    EXPECT_EQ(makeInt64(1, 2), 0x0000000100000002LL);
    uint8_t b = 0x12;
    setHiNibble(b, 0xF);
    EXPECT_EQ(b, 0xF2);
    EXPECT_EQ(twoBitCode(0, true), 1);
    EXPECT_EQ(twoBitCode(7, false), 2);
    EXPECT_EQ(singleBits(1.0), 0x3F800000u);
    EXPECT_EQ(toggleBinary(0), 1);
    EXPECT_EQ(toggleBinary(1), 0);
    EXPECT_EQ(toggleBinary(5), 4);
    int32_t from, to, step;
    EXPECT_TRUE(loopBounds(true, 2, 5, from, to, step));
    EXPECT_EQ(from, 5);
    EXPECT_EQ(step, -1);

    EXPECT_EQ(rasterFormatExt(5), "png");
    EXPECT_EQ(rasterFormatExt(0), "");
    EXPECT_EQ(rasterFormatExt(9), "gif");
    EXPECT_EQ(horizontalPart(13), 4);
    EXPECT_EQ(verticalPart(13), 6);
    EXPECT_EQ(horizontalPart(1), 1);
    EXPECT_EQ(oppositeHandle(5), 6);
    uint8_t kind = 13;
    setVariant(kind, 3);
    EXPECT_EQ(kind, 15);
    kind = 16;
    setVariant(kind, 2);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(linkKindGroup(7), 0);
    EXPECT_EQ(linkKindGroup(5), 2);
}

TEST(vxSimple, TimeSteps) {
    EXPECT_EQ(timeStepSeconds(-0.2), 2629800);
    EXPECT_EQ(timeStepSeconds(5), 86400);
    EXPECT_EQ(timeStepSeconds(-0.34), 315576000);
    EXPECT_EQ(timeStepIndex(-0.34), 14);
    EXPECT_EQ(timeStepIndex(0), 0);
    EXPECT_EQ(timeStepCode(20), -1.1);
}

TEST(vxSimple, HoursMinutesSeconds) {
    const struct {
        double x;
        int h, m, s, ms;
    } cases[] = {
        {5400, 1, 30, 0, 0},
        {7199.9996, 2, 0, 0, 0},
        {3725.25, 1, 2, 5, 250},
        {59.999, 0, 0, 59, 999},
    };
    for (const auto& c : cases) {
        int32_t h;
        int16_t m, s, ms;
        secondsToHms(c.x, h, m, s, ms);
        EXPECT_EQ(h, c.h) << c.x;
        EXPECT_EQ(m, c.m) << c.x;
        EXPECT_EQ(s, c.s) << c.x;
        EXPECT_EQ(ms, c.ms) << c.x;
    }
    EXPECT_DOUBLE_EQ(hmsToSeconds(1, 2, 3, 500), 3723.5);

    int16_t m;
    offsetMinutes(m, -5, 30);
    EXPECT_EQ(m, -330);
    EXPECT_EQ(offsetSeconds(-330), -19800);
    int32_t hours;
    int16_t minutes;
    splitOffset(-330, hours, minutes);
    EXPECT_EQ(hours, -5);
    EXPECT_EQ(minutes, -30);
}

TEST(vxSimple, IntegerRanges) {
    TiRanges r = R({{1, 3}, {7, 9}});
    iRangesInclude(r, 5);
    EXPECT_EQ(r, R({{1, 3}, {5, 5}, {7, 9}}));
    r = R({{1, 3}, {7, 9}});
    iRangesInclude(r, 4);
    EXPECT_EQ(r, R({{1, 4}, {7, 9}}));
    iRangesInclude(r, 5);
    iRangesInclude(r, 6);
    EXPECT_EQ(r, R({{1, 9}}));
    iRangesInclude(r, 0);
    iRangesInclude(r, 12);
    EXPECT_EQ(r, R({{0, 9}, {12, 12}}));
    EXPECT_TRUE(iRangesValid(r));
    EXPECT_TRUE(iRangesContain(r, 12));
    EXPECT_FALSE(iRangesContain(r, 10));
    EXPECT_EQ(iRangesLast(r), 12);

    r = R({{1, 3}});
    iRangesExclude(r, 2);
    EXPECT_EQ(r, R({{1, 1}, {3, 3}}));
    iRangesExclude(r, 1);
    EXPECT_EQ(r, R({{3, 3}}));

    r = R({{3, 5}});
    iRangesInsertAt(r, 1, true);
    EXPECT_EQ(r, R({{1, 1}, {4, 6}}));
    r = R({{3, 5}});
    iRangesInsertAt(r, 1, false);
    EXPECT_EQ(r, R({{4, 6}}));
    r = R({{0, 2}, {4, 6}});
    iRangesRemoveAt(r, 3);
    EXPECT_EQ(r, R({{0, 5}}));
    r = R({{0, 2}, {5, 5}});
    iRangesMirror(r, 10);
    EXPECT_EQ(r, R({{4, 4}, {7, 9}}));
    r = R({{0, 2}, {5, 8}});
    iRangesTruncate(r, 6);
    EXPECT_EQ(r, R({{0, 2}, {5, 5}}));
    iRangesTruncate(r, 0);
    EXPECT_TRUE(r.empty());

    EXPECT_FALSE(iRangesValid(R({{0, 2}, {3, 4}})));  // touching ranges
    EXPECT_FALSE(iRangesValid(R({{-1, 2}})));
}

TEST(vxSimple, PointArrays) {
    TcoPointArray a = P({{0, 0}, {0, 0}, {1, 1}, {1, 1}});
    trimRepeatedEnds(a);
    EXPECT_TRUE(samePoints(a, P({{0, 0}, {1, 1}})));
    EXPECT_FALSE(hasRepeatedNeighbours(a));

    a = P({{1, 1}, {2, 2}});
    EXPECT_EQ(joinSegment(a, {2, 2}, {3, 3}), 2);
    EXPECT_TRUE(samePoints(a, P({{1, 1}, {2, 2}, {3, 3}})));
    EXPECT_EQ(joinSegment(a, {0, 0}, {1, 1}), 0);
    EXPECT_TRUE(samePoints(a, P({{0, 0}, {1, 1}, {2, 2}, {3, 3}})));
    EXPECT_EQ(joinSegment(a, {7, 7}, {8, 8}), -1);
    TcoPointArray empty;
    EXPECT_EQ(joinSegment(empty, {1, 1}, {2, 2}), 1);

    TcoP p;
    pointAt(a, 1, 0, p);
    EXPECT_EQ(p.x, 3);
    pointAt(a, 0, 9, p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);

    const TcoP buf[] = {{0, 0}, {1, 1}, {2, 2}};
    TcoPointArray s;
    pointsSlice(buf, 2, 1, 5, s);
    EXPECT_TRUE(samePoints(s, P({{1, 1}, {2, 2}})));
    pointsSlice(buf, 2, 3, 1, s);
    EXPECT_TRUE(s.empty());
    const int16_t small[] = {1, -2, 3, 4};
    pointsFromSmallints(small, 2, s);
    EXPECT_TRUE(samePoints(s, P({{1, -2}, {3, 4}})));
}

TEST(vxSimple, Placements) {
    TformPlacement p = formPlacementDefault();
    p.right = 4;
    p.bottom = 2;
    placementScale(p, 1.5);
    EXPECT_EQ(p.right, 4);
    EXPECT_TRUE(p.maximised);
    placementScale(p, 0.5);
    EXPECT_FALSE(p.maximised);
    EXPECT_EQ(p.right, 2);
    EXPECT_EQ(p.bottom, 1);
    EXPECT_FALSE(floatRectIsValid(formPlacementNone()));

    TformPlacement a = formPlacementNone(), b = formPlacementNone();
    a.right = 3;
    a.bottom = 3;
    b.right = 3.00005f;
    b.bottom = 2;
    EXPECT_TRUE(placementCovers(a, b));
    b.maximised = true;
    EXPECT_FALSE(placementWideEnough(a, b));  // a maximised placement needs a maximised one
}

TEST(vxSimple, StepParameters) {
    TnDeltaParam d;
    d.setStepsAbsolute(-2);
    d.wrapNegativeSteps(10);
    EXPECT_EQ(d.steps, 8);
    d.incrementSteps();
    EXPECT_EQ(d.steps, 9);
    EXPECT_FALSE(d.stepsRelative);

    TObject cell;
    TrefSrcParam src;
    src.kind = 1;
    src.cell = &cell;
    TnCellParam c;
    c.column.setSteps(4);
    c.setRowFromValueFlagged(src);
    EXPECT_EQ(c.row.kind, 2);
    EXPECT_EQ(c.row.value2, &cell);
    EXPECT_EQ(c.row.flag, 1);
    EXPECT_EQ(c.column.steps, 0);  // the other half is cleared

    src.kind = 4;
    src.matchText = {u'x'};
    src.textMode = 3;
    d.setFromValue(src);
    EXPECT_EQ(d.kind, 5);
    EXPECT_EQ(d.name, TUnicodeCharArray{u'x'});
    EXPECT_EQ(d.nameFlag, 3);
    src.kind = 9;
    d.setFromValue(src);
    EXPECT_EQ(d.kind, 1);

    c.addColumnDone(3);
    c.addColumnDone(2);
    EXPECT_EQ(c.totalOf(2), 5);
    EXPECT_EQ(c.totalOf(0), 0);
    c.setHalf(1, d);
    EXPECT_EQ(c.totalOf(2), 0);
}

TEST(vxSimple, MemoryAndThreads) {
    const char text[] = {'a', 'b', 0};
    auto g = globalMemFromBuffer(text, 3, 1);  // already ends with a zero
    ASSERT_TRUE(g);
    EXPECT_EQ(g->size(), 3u);
    g = globalMemFromBuffer(text, 2, 2);
    EXPECT_EQ(*g, TbyteArray({'a', 'b', 0, 0}));
    auto ms = memStreamFromGlobal(g.get(), 3);
    ASSERT_TRUE(ms);
    EXPECT_EQ(ms->size(), 3);
    TbyteArray none;
    EXPECT_FALSE(memStreamFromGlobal(&none, 10));
    EXPECT_TRUE(streamHasData(ms.get()));
    EXPECT_FALSE(streamHasData(nullptr));

    EXPECT_TRUE(isMainThread());
    bool other = true;
    std::thread([&] { other = isMainThread(); }).join();
    EXPECT_FALSE(other);

    static void* seen = nullptr;
    EXPECT_FALSE(hasDcReleaseHook());
    notifyDcReleased(&seen);  // no hook: nothing happens
    setDcReleaseHook([](void* dc) { seen = dc; });
    notifyDcReleased(&other);
    EXPECT_EQ(seen, &other);
    setDcReleaseHook(nullptr);
    EXPECT_EQ(defaultFontName, "Arial");
    EXPECT_EQ(unicodeFontName, "Arial");
}
