#include "trevix/foundation/vxRoundedTrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxMathKernel.h"
#include "trevix/foundation/vxMathVec.h"

namespace trevix {
namespace {

// What the shortcuts must give: the C library's extended results rounded to double.
double libraryAngle(double y, double x) {
    long double a = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
    if (a < 0) a += kTwoPi;
    const double r = static_cast<double>(a);
    return r >= static_cast<double>(kTwoPi) ? 0.0 : r;
}

void libraryBisector(TcoP& direction, double& halfAngle, double ax, double ay, double bx, double by) {
    const long double alpha = libraryAngle(ay, ax);
    long double beta = libraryAngle(by, bx);
    if (beta < alpha) beta += kTwoPi;
    const long double m = (alpha + beta) / 2;
    direction = TcoP{static_cast<double>(std::cos(m)), static_cast<double>(std::sin(m))};
    halfAngle = static_cast<double>((beta - alpha) / 2);
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A mix of plain values, whole pixels, halves and tiny and huge magnitudes.
double someCoordinate(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(-1000, 1000);
    switch (rng() % 8) {
        case 0: return std::round(u(rng));
        case 1: return std::round(u(rng)) * 0.5;
        case 2: return u(rng) * 1e-12;
        case 3: return u(rng) * 1e12;
        default: return u(rng);
    }
}

TEST(RoundedTrig, AnglesAreTheLibrarysWhereverTheyAnswer) {
    const double tiny = std::numeric_limits<double>::denorm_min(), huge = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // Octant borders, the diagonal, the ends of the range and components that refuse.
    const double cases[][2] = {{1, 1},       {-1, 1},       {1, -1},       {-1, -1},  {1e-300, 1},
                               {-1e-300, 1}, {1, 1e-300},   {-1, -1e-300}, {tiny, 1}, {-tiny, -1},
                               {huge, huge}, {huge, -tiny}, {3, 4},        {-4, 3},   {0, 1},
                               {1, 0},       {-0.0, 1},     {inf, 1},      {1, nan},  {0, 0}};
    for (const auto& c : cases) {
        double fast = -1;
        if (roundedAngleOfVector(c[0], c[1], fast)) {
            EXPECT_TRUE(sameBits(fast, libraryAngle(c[0], c[1]))) << c[0] << ' ' << c[1];
        }
        EXPECT_TRUE(sameBits(angleOfVector(c[0], c[1]), libraryAngle(c[0], c[1])) || std::isnan(c[0] + c[1]));
    }
    std::mt19937_64 rng(3);
    int answered = 0;
    for (int i = 0; i < 300000; ++i) {
        const double y = someCoordinate(rng), x = someCoordinate(rng);
        double fast;
        if (!roundedAngleOfVector(y, x, fast)) continue;
        ++answered;
        ASSERT_TRUE(sameBits(fast, libraryAngle(y, x))) << std::hexfloat << y << ' ' << x;
    }
    EXPECT_GT(answered, 290000);  // the library is asked seldom
}

TEST(RoundedTrig, CosinesAndSinesAreTheLibrarysWhereverTheyAnswer) {
    std::mt19937_64 rng(4);
    std::uniform_real_distribution<double> u(0, 10);
    int answered = 0;
    double c, s;
    // Near the multiples of pi/2 and past the range the library answers.
    EXPECT_FALSE(roundedCosSin(kPi / 2, c, s));
    EXPECT_FALSE(roundedCosSin(-1, c, s));
    EXPECT_FALSE(roundedCosSin(16, c, s));
    EXPECT_FALSE(roundedCosSin(std::numeric_limits<long double>::quiet_NaN(), c, s));
    for (int i = 0; i < 300000; ++i) {
        // Extended angles as the bisector makes them: the mean of two doubles.
        const long double m = (static_cast<long double>(u(rng)) + u(rng)) / 2;
        if (!roundedCosSin(m, c, s)) continue;
        ++answered;
        ASSERT_TRUE(sameBits(c, static_cast<double>(std::cos(m))) && sameBits(s, static_cast<double>(std::sin(m))))
            << std::hexfloat << static_cast<double>(m);
    }
    EXPECT_GT(answered, 280000);
}

TEST(RoundedTrig, CosinesAndSinesOfDoublesAreTheLibrarysInAnyPrecision) {
    // Angles of either sign over the whole range, small ones, and ones a formula's sampler walks.
    std::mt19937_64 rng(6);
    std::uniform_real_distribution<double> wide(-1024, 1024), narrow(-20, 20);
    std::vector<double> angles;
    for (int i = 0; i < 200000; ++i) angles.push_back(i % 2 ? wide(rng) : narrow(rng));
    for (int i = 0; i < 20000; ++i) angles.push_back(i * 1e-3);
    for (int k = -650; k <= 650; ++k) angles.push_back(k * 1.5707963267948966);  // the library's
    const double refused[] = {1024, -1024, 0, -0.0, 1e-12, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double x : refused) angles.push_back(x);
    std::vector<double> wantC, wantS;
    for (double x : angles) {
        wantC.push_back(static_cast<double>(std::cos(static_cast<long double>(x))));
        wantS.push_back(static_cast<double>(std::sin(static_cast<long double>(x))));
    }
    // In extended precision, and with the unit set to double precision as the interpreter runs.
    for (const uint16_t mode : {fpuMaskedMode, uint16_t(0x123F)}) {
        TfpuModeScope scope(mode);
        size_t answered = 0;
        for (size_t i = 0; i < angles.size(); ++i) {
            double c = -2, s = -2;
            if (!roundedCosSinOfDouble(angles[i], c, s)) continue;
            ++answered;
            ASSERT_TRUE(sameBits(c, wantC[i]) && sameBits(s, wantS[i])) << std::hexfloat << angles[i] << ' ' << mode;
        }
        EXPECT_GT(answered, angles.size() * 9 / 10) << mode;
    }
    double c, s;
    for (double x : refused) EXPECT_FALSE(roundedCosSinOfDouble(x, c, s)) << x;
    // Rounding otherwise than to nearest: the library is asked.
    TfpuModeScope upward(0x1B3F);
    EXPECT_FALSE(roundedCosSinOfDouble(1, c, s));
}

TEST(RoundedTrig, BisectorsKeepEveryBitOfTheExtendedComputation) {
    // The axis directions of rectangles (from a table), and turns of every size.
    const double axes[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {250, 0}, {0, -0.5}};
    auto same = [](double ax, double ay, double bx, double by) {
        TcoP d1, d2;
        double h1, h2;
        bisector(d1, h1, ax, ay, bx, by);
        libraryBisector(d2, h2, ax, ay, bx, by);
        return sameBits(d1.x, d2.x) && sameBits(d1.y, d2.y) && sameBits(h1, h2);
    };
    for (const auto& a : axes)
        for (const auto& b : axes)
            EXPECT_TRUE(same(a[0], a[1], b[0], b[1])) << a[0] << ' ' << a[1] << ' ' << b[0] << ' ' << b[1];
    EXPECT_TRUE(same(1, -0.0, -1, 0));  // a negative zero takes the long way
    std::mt19937_64 rng(5);
    for (int i = 0; i < 200000; ++i) {
        const double ax = someCoordinate(rng), ay = someCoordinate(rng);
        double bx = someCoordinate(rng), by = someCoordinate(rng);
        if (i % 5 == 0) bx = -ax * 3, by = -ay * 3;  // straight on
        if (i % 7 == 0) bx = -ay, by = ax;  // a right angle
        ASSERT_TRUE(same(ax, ay, bx, by)) << std::hexfloat << ax << ' ' << ay << ' ' << bx << ' ' << by;
    }
}

}  // namespace
}  // namespace trevix
