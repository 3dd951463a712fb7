// The Cartesian coordinate system of a page: its pairs of axes, the mapping between page
// positions and values, snapping and its stream form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawTestSupport.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/quantities/vxValueFormat.h"

namespace trevix {
namespace {

using testing::bytesOf;
using testing::fileOf;
using testing::newFile;

// A page of 20 x 30 cm with its top-left corner at the origin.
const TcoRect page{0, 0, 30000, -45000, true};

TcartCs makeCs() {
    return TcartCs([] { return page; });
}

void expectRelativeNear(long double actual, long double expected, const std::string& what) {
    const long double scale = std::max<long double>(std::fabs(expected), 1e-300L);
    EXPECT_LE(std::fabs(double((actual - expected) / scale)), 1e-9)
        << what << ": " << double(actual) << " vs " << double(expected);
}

TEST(CartCs, LengthPairInCentimetres) {
    TcartCs cs = makeCs();
    ASSERT_TRUE(cs.ensurePair(TcartCs::typeLength));
    EXPECT_EQ(cs.axisCount(), 2);
    EXPECT_EQ(cs.commonType(), TcartCs::typeLength);
    EXPECT_EQ(cs.xAxis()->format->fractionLength(), 2);
    std::u16string ux, uy;
    cs.unitTexts(ux, uy);
    EXPECT_EQ(ux, uy);
    long double x = 1, y = 1;
    ASSERT_TRUE(cs.valueAt({0, 0}, false, x, y));
    EXPECT_NEAR(double(x), 0, 1e-15);
    EXPECT_NEAR(double(y), 0, 1e-15);
    ASSERT_TRUE(cs.valueAt({1500, -1500}, true, x, y));  // one centimetre right and down
    EXPECT_NEAR(double(x), 1, 1e-12);
    EXPECT_NEAR(double(y), -1, 1e-12);
    std::u16string tx, ty;
    ASSERT_TRUE(cs.positionTexts({1500, -1500}, tx, ty));
    EXPECT_EQ(tx, u"1.00" + ux);
    ASSERT_TRUE(cs.distanceText({0, 0}, {4500, 0}, tx));
    EXPECT_EQ(tx, u"3.00" + ux);
    EXPECT_NEAR(double(cs.lengthInValues(1500, true)), 1, 1e-12);
    EXPECT_NEAR(double(cs.lengthInValues(1500, false)), 0.01, 1e-15);
    EXPECT_NEAR(cs.pageDistance(0, 0, 3, 4, true), 5 * 1500, 1e-6);
    // A second call keeps the pair.
    EXPECT_TRUE(cs.ensurePair(TcartCs::typeLength));
    EXPECT_EQ(cs.axisCount(), 2);
}

TEST(CartCs, TimelineGrowsAnHourPerCentimetreFromADayAgo) {
    TcartCs cs = makeCs();
    TtimeZone zone;
    long double expectedTop = 0;
    localToUtcNow(zone, expectedTop, nowSeconds() - 86400);
    ASSERT_TRUE(cs.ensurePair(TcartCs::typeDateTime));
    long double x0, y0, x1, y1;
    ASSERT_TRUE(cs.valueAt({0, 0}, false, x0, y0));
    EXPECT_NEAR(double(y0), double(expectedTop), 5);
    EXPECT_NEAR(double(x0), double(y0), 1e-3);
    ASSERT_TRUE(cs.valueAt({1500, -1500}, false, x1, y1));
    EXPECT_NEAR(double(x1 - x0), 3600, 1e-3);
    EXPECT_NEAR(double(y1 - y0), 3600, 1e-3);  // later further down
}

TEST(CartCs, PageToValueAndBackAgree) {
    struct Tcase {
        uint16_t type;
        long double ox, oy, sx, sy;  // values at the top-left corner and per world unit
    };
    const Tcase cases[] = {
        {TcartCs::typeLength, 0, 0, 0.01L / 1500, 0.01L / 1500},
        {TcartCs::typeLength, -1e6L, 3e5L, 7.5e3L, 7.5e3L},  // kilometres per unit
        {TcartCs::typeLength, 1e-9L, -2e-9L, 1e-12L, 2e-12L},  // nanometres
        {TcartCs::typeDateTime, 3.9e9L, 3.9e9L, 2.4L, -2.4L},
        {TcartCs::typeDateTime, -5.9e10L, 2.5e11L, 1e5L, -1e5L},
    };
    const TcoP points[] = {{0, 0}, {30000, -45000}, {12345.678, -333.25}, {-5000, 7000}};
    for (const Tcase& c : cases) {
        TcartCs cs = makeCs();
        ASSERT_TRUE(cs.ensurePair(c.type));
        cs.setScale(c.ox, c.oy, c.sx, c.sy);
        ASSERT_TRUE(cs.isSelected());
        for (const TcoP& p : points) {
            long double vx, vy;
            TcoP back;
            ASSERT_TRUE(cs.valueAt(p, false, vx, vy));
            expectRelativeNear(vx, c.ox + c.sx * p.x, "value x");
            ASSERT_TRUE(cs.pageAt(vx, vy, false, back));
            EXPECT_NEAR(back.x, p.x, 1e-9 * 45000);
            EXPECT_NEAR(back.y, p.y, 1e-9 * 45000);
            // Visible units and back.
            ASSERT_TRUE(cs.valueAt(p, true, vx, vy));
            ASSERT_TRUE(cs.pageAt(vx, vy, true, back));
            EXPECT_NEAR(back.x, p.x, 1e-9 * 45000);
            EXPECT_NEAR(back.y, p.y, 1e-9 * 45000);
        }
    }
}

TEST(CartCs, SnapFollowsTheShownResolution) {
    TcartCs cs = makeCs();
    ASSERT_TRUE(cs.ensurePair(TcartCs::typeLength));
    cs.setLengthUnit(TcartCs::typeLength, "cm", 1);  // one millimetre shown
    EXPECT_NEAR(cs.snapping.stepX, 150, 1e-9);
    struct Tcase {
        double fromCm, toCm, expectCm;
    };
    const Tcase cases[] = {
        {3.14, 3.57, 3.5},  // counts 32 to 35: 35 is a multiple of 5
        {2.96, 3.13, 3.0},  // counts 30 and 31: 30 is a multiple of 10
        {3.14, 3.25, 3.14},  // a single whole count: the window's lower end
        {-0.3, 0.4, 0},  // straddling the origin
        {-3.57, -3.14, -3.5},
    };
    for (const Tcase& c : cases) {
        TcoP a, b, out;
        ASSERT_TRUE(cs.pageAt(c.fromCm, 0, true, a));
        ASSERT_TRUE(cs.pageAt(c.toCm, 0, true, b));
        ASSERT_TRUE(cs.snap({(a.x + b.x) / 2, -1000}, {b.x - a.x, 300}, out));
        long double vx, vy;
        cs.valueAt(out, true, vx, vy);
        EXPECT_NEAR(double(vx), c.expectCm, 1e-9) << c.fromCm << " .. " << c.toCm;
    }
    // Not a Length pair: no snapping here, the caller falls back to the doc's grid.
    TcartCs time = makeCs();
    ASSERT_TRUE(time.ensurePair(TcartCs::typeDateTime));
    TcoP out;
    EXPECT_FALSE(time.snap({100, 100}, {10, 10}, out));
}

TEST(CartCs, SelectingPairs) {
    TcartCs cs = makeCs();
    ASSERT_TRUE(cs.ensurePair(TcartCs::typeLength));
    ASSERT_TRUE(cs.ensurePair(TcartCs::typeDateTime));
    // A mixed pair has no saved mapping and is built from the ranges.
    ASSERT_TRUE(cs.select(TcartCs::typeLength, TcartCs::typeDateTime));
    EXPECT_EQ(cs.commonType(), 1);
    long double vx, vy;
    ASSERT_TRUE(cs.valueAt({1500, 0}, false, vx, vy));
    EXPECT_NEAR(double(vx), 0.01, 1e-12);
    EXPECT_FALSE(cs.select(TcartCs::typeLength, 6));
    EXPECT_EQ(cs.xAxis(), nullptr);
    EXPECT_FALSE(cs.valueAt({0, 0}, false, vx, vy));

    // A pair whose range has no length cannot be used and is cleaned away.
    ASSERT_TRUE(cs.select(TcartCs::typeDateTime, TcartCs::typeDateTime));
    cs.yAxis()->setRange(5, 5);
    EXPECT_FALSE(cs.pairUsable(TcartCs::typeDateTime));
    cs.cleanUp();
    EXPECT_FALSE(cs.hasPair(TcartCs::typeDateTime));
    EXPECT_TRUE(cs.hasPair(TcartCs::typeLength));
    EXPECT_EQ(cs.axisCount(), 2);
}

TEST(CartCs, StreamRoundTripAndUnknownKinds) {
    TcartCs cs = makeCs();
    cs.flags = 0x0102;
    ASSERT_TRUE(cs.ensurePair(TcartCs::typeLength));
    ASSERT_TRUE(cs.ensurePair(TcartCs::typeDateTime));
    auto f = newFile(84);
    cs.write(*f);
    const std::string bytes = bytesOf(*f);
    EXPECT_EQ(bytes.substr(0, 7), std::string("\x01\x02\x01\x04\x00\x00\x00", 7));

    auto back = Tcs::readCs(*fileOf(bytes, 84), [] { return page; });
    auto* read = dynamic_cast<TcartCs*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->axisCount(), 4);
    EXPECT_EQ(read->xAxis(), nullptr);  // the pair is chosen again after reading
    auto g = newFile(84);
    read->write(*g);
    EXPECT_EQ(bytesOf(*g), bytes);
    auto h = newFile(84);
    read->clone()->write(*h);
    EXPECT_EQ(bytesOf(*h), bytes);
    EXPECT_TRUE(read->select(TcartCs::typeLength, TcartCs::typeLength));

    // An axis of kind 4 after the first axis: the first stays, the error names the class id.
    auto one = newFile(84);
    cs.axis(0)->write(*one);
    std::string damaged = std::string("\x01\x00\x00\x02\x00\x00\x00", 7) + bytesOf(*one) + std::string("\x04", 1);
    TcartCs partial = makeCs();
    auto r = fileOf(damaged, 84);
    r->skip(1);
    try {
        partial.read(*r);
        ADD_FAILURE() << "no exception";
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), "Unknown Class-ID");
    }
    EXPECT_EQ(partial.axisCount(), 1);
    // A coordinate system of another kind, and a count that runs past the data.
    EXPECT_THROW(Tcs::readCs(*fileOf(std::string("\x02", 1), 84), nullptr), TvxException);
    EXPECT_THROW(Tcs::readCs(*fileOf(std::string("\x01\x00\x00\xFF\xFF\xFF\x7F", 7), 84), nullptr), TvxException);
}

TEST(CartCs, APageWithoutAreaMapsNothing) {
    TcartCs cs([] { return TcoRect{0, 0, 30000, 0, true}; });
    EXPECT_FALSE(cs.ensurePair(TcartCs::typeLength));
    EXPECT_TRUE(cs.hasPair(TcartCs::typeLength));
    long double vx, vy;
    EXPECT_FALSE(cs.valueAt({0, 0}, false, vx, vy));
    TcoP out;
    EXPECT_FALSE(cs.snap({0, 0}, {10, 10}, out));
}

TEST(CartCs, ScalesFromThePage) {
    TcartCs cs = makeCs();
    ASSERT_TRUE(cs.ensurePair(TcartCs::typeLength));
    cs.setScalesFromPage();
    // 0.2 m of values over a page 0.2 m wide: one value unit per metre of page.
    EXPECT_NEAR(double(cs.xAxis()->scale), 1, 1e-12);
    EXPECT_NEAR(double(cs.yAxis()->scale), 1, 1e-12);
}

}  // namespace
}  // namespace trevix
