#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <limits>
#include <memory>

#include "chartsTestSupport.h"
#include "trevix/charts/vxBroadcast.h"
#include "trevix/charts/vxChartUtil.h"
#include "trevix/charts/vxLblFormat.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

TEST(ChartValues, SameValueIsExactNearZeroAndRelative) {
    struct Case {
        double a, b;
        bool same;
    } cases[] = {
        {1e-13, -1e-13, true},  {1, 1 + 1e-10, false}, {1e6, 1e6 * (1 + 1e-13), true},
        {0, 2e-12, false},      {5, 5, true},          {std::numeric_limits<double>::infinity(), 1e308, false},
    };
    for (const Case& c : cases) EXPECT_EQ(sameValue(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_TRUE(inRangeTol(1 + 1e-14, 0, 1));
    EXPECT_FALSE(inRangeTol(1.001, 0, 1));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(minIgnoringNaN(nan, 3), 3);
    EXPECT_EQ(minIgnoringNaN(2, nan), 2);
    EXPECT_TRUE(std::isnan(minIgnoringNaN(nan, nan)));
}

TEST(ChartValues, SixSinglesCrossBitsOneAndTwo) {
    auto f = TvxFile::createMemory();
    TchPadding6 rec;
    rec.s[0] = 1;
    rec.s[1] = 2;
    writePadding6(rec, *f);
    const std::string b = bytesOf(*f);
    ASSERT_EQ(b.size(), 9u);
    EXPECT_EQ(uint8_t(b[0]), 0x05);
    float first, second;
    std::memcpy(&first, b.data() + 1, 4);
    std::memcpy(&second, b.data() + 5, 4);
    EXPECT_EQ(first, 1.0f);
    EXPECT_EQ(second, 2.0f);

    TchPadding6 back;
    back.s[4] = 9;  // absent singles read as 0
    f->rewind();
    readPadding6(back, *f);
    EXPECT_EQ(back.s[0], 1.0f);
    EXPECT_EQ(back.s[1], 2.0f);
    EXPECT_EQ(back.s[4], 0.0f);
}

TEST(ChartValues, NumberTextsFollowDigitsExponentsAndSeparator) {
    // Out-of-range digits count as 15 significant digits.
    EXPECT_EQ(formatChartNumber(-3, 4, 7, 1.0 / 3), formatChartNumber(15, 4, 7, 1.0 / 3));
    EXPECT_EQ(formatChartNumber(20, 4, 7, 1.0 / 3), "0" + std::string(1, decimalSeparator()) + "333333333333333");
    // exponentLow 0 behaves as 4: numbers below 0.001 take an exponent.
    EXPECT_EQ(formatChartNumber(9, 0, 7, 0.0005), formatChartNumber(9, 4, 7, 0.0005));
    EXPECT_EQ(formatChartNumber(9, 4, 7, 0.0005, 0), "5e-4");
    EXPECT_EQ(formatChartNumber(9, 4, 7, 0.002, 0), "0.002");
    EXPECT_EQ(formatChartNumber(9, 4, 7, 2.5, 1), "2,5");
    const char before = decimalSeparator();
    formatChartNumber(9, 4, 7, 2.5, before == '.' ? 1 : 0);
    EXPECT_EQ(decimalSeparator(), before);  // the setting applies to the call only
    TchLblFormat fmt = makeLblFormat(6);
    const TUnicodeCharArray w = formatChartNumberW(fmt, 12);
    EXPECT_EQ(std::u16string(w.begin(), w.end()), u"12");
}

struct TguardOwner {
    TvxBroadcaster* watched = nullptr;
};

TEST(ChangeBroadcast, AnEndedBroadcasterClearsEachGuardedReference) {
    auto b = std::make_unique<TvxBroadcaster>();
    TguardOwner o1, o2;
    o1.watched = o2.watched = b.get();
    TvxListener l1(reinterpret_cast<void**>(&o1.watched)), l2(reinterpret_cast<void**>(&o2.watched));
    b->addListener(&l1);
    b->addListener(&l2);
    b.reset();
    EXPECT_EQ(o1.watched, nullptr);
    EXPECT_EQ(o2.watched, nullptr);
    EXPECT_EQ(l1.broadcaster(), nullptr);
}

TEST(ChangeBroadcast, LocksAndAttachments) {
    TvxBroadcaster a, other;
    int calls = 0;
    TvxListener l(nullptr, [&](TObject*) { ++calls; });
    a.addListener(&l);
    a.lock();
    a.lock();
    a.unlock();
    a.broadcast(nullptr);
    EXPECT_EQ(calls, 0);  // still locked once
    a.unlock();
    a.broadcast(nullptr);
    EXPECT_EQ(calls, 1);
    // A listener attached elsewhere is neither added nor removed here.
    other.addListener(&l);
    EXPECT_EQ(other.count(), 0);
    other.removeListener(&l);
    EXPECT_EQ(l.broadcaster(), &a);
    {
        TvxListener shortLived(nullptr, [&](TObject*) { ++calls; });
        a.addListener(&shortLived);
        EXPECT_EQ(a.count(), 2);
    }
    EXPECT_EQ(a.count(), 1);  // a freed listener leaves its broadcaster
}

}  // namespace
