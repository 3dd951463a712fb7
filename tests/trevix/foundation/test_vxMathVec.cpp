#include "trevix/foundation/vxMathVec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace trevix {
namespace {

constexpr double kPi = 3.141592653589793;

TEST(SolveLinear, SolvesAndLeavesInverseAndSolutionInArguments) {
    TfMatrix a = {{2, 1}, {1, 3}};
    TfVector b = {3, 5};
    TfVector x = {42};
    ASSERT_EQ(solveLinear(a, b, x), 0);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_NEAR(x[0], 0.8, 1e-15);
    EXPECT_NEAR(x[1], 1.4, 1e-15);
    EXPECT_NEAR(a[0][0], 0.6, 1e-15);
    EXPECT_NEAR(a[0][1], -0.2, 1e-15);
    EXPECT_NEAR(a[1][0], -0.2, 1e-15);
    EXPECT_NEAR(a[1][1], 0.4, 1e-15);
    EXPECT_EQ(b, x);
}

TEST(SolveLinear, ReportsSingularAndMismatchedSystems) {
    TfMatrix singular = {{1, 2}, {2, 4}};
    TfVector b = {1, 2};
    TfVector x = {1};
    EXPECT_EQ(solveLinear(singular, b, x), -2);
    EXPECT_TRUE(x.empty());

    TfMatrix a = {{1, 0}, {0, 1}};
    TfVector b3 = {1, 2, 3};
    EXPECT_EQ(solveLinear(a, b3, x), -1);
    EXPECT_TRUE(x.empty());

    // A ragged matrix is refused instead of being read past a short row.
    TfMatrix ragged = {{1, 0}, {0}};
    TfVector b2 = {1, 2};
    EXPECT_EQ(solveLinear(ragged, b2, x), -1);

    TfMatrix empty;
    TfVector none;
    EXPECT_EQ(solveLinear(empty, none, x), 0);
    EXPECT_TRUE(x.empty());
}

// Full pivoting swaps rows and columns; the unscrambling must give back the true inverse and
// the solution in the order of the unknowns whatever the pivots were.
TEST(SolveLinear, RandomSystemsGiveInverseAndSolution) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-10, 10);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + round % 6;
        TfMatrix a;
        newMatrix(a, n, n);
        TfVector b(n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) a[i][j] = value(rng);
            b[i] = value(rng);
        }
        const TfMatrix original = a;
        const TfVector rhs = b;
        TfVector x;
        ASSERT_EQ(solveLinear(a, b, x), 0);
        for (int i = 0; i < n; ++i) {
            double sum = 0;
            for (int j = 0; j < n; ++j) sum += original[i][j] * x[j];
            EXPECT_NEAR(sum, rhs[i], 1e-8) << "round " << round;
            for (int j = 0; j < n; ++j) {
                double p = 0;
                for (int k = 0; k < n; ++k) p += original[i][k] * a[k][j];
                EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-8) << "round " << round;
            }
        }
    }
}

TEST(MatrixShapes, ResizeFillsWithZeros) {
    TfVector v = {5};
    setVectorLength(v, 3);
    EXPECT_EQ(v, (TfVector{5, 0, 0}));
    setVectorLength(v, -1);
    EXPECT_TRUE(v.empty());
    TfMatrix m;
    newMatrix(m, 2, 3);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1], (TfVector{0, 0, 0}));
}

TEST(UnitCirclePoints, HoldsWholeDegreesAsComputed) {
    const TcoPointArray& p = unitCirclePoints();
    ASSERT_EQ(p.size(), 91u);
    EXPECT_EQ(p[0].x, 1.0);
    EXPECT_EQ(p[0].y, 0.0);
    EXPECT_NEAR(p[45].x, std::sqrt(0.5), 1e-15);
    EXPECT_EQ(p[90].x, std::cos(1.5707963267948966));
    EXPECT_GT(p[90].x, 6e-17);
    EXPECT_EQ(p[90].y, 1.0);
}

TEST(Angles, NormalisationToAFullTurn) {
    struct Case {
        double in, out;
    };
    for (Case c :
         {Case{-kPi / 2, 3 * kPi / 2}, Case{2 * kPi, 0}, Case{7 * kPi, kPi}, Case{1.0, 1.0}, Case{-4 * kPi, 0}})
        EXPECT_NEAR(normalizeRadians(c.in), c.out, 1e-12) << c.in;
    EXPECT_EQ(normalizeRadians(2 * kPi), 0.0);
    EXPECT_EQ(normalizeRadians(-1e-17), 0.0);  // not a whole turn

    for (Case c : {Case{-90, 270}, Case{720, 0}, Case{360, 0}, Case{-720.5, 359.5}, Case{45, 45}})
        EXPECT_NEAR(normalizeDegrees(c.in), c.out, 1e-12) << c.in;

    EXPECT_NEAR(radToDegNormalized(-kPi / 2), 270, 1e-12);
    EXPECT_NEAR(degToRadNormalized(-90), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(radToDeg(kPi), 180, 1e-12);
    EXPECT_NEAR(degToRad(180), kPi, 1e-15);
    EXPECT_EQ(degToRadSnapped(359.999999999), 0.0);
    EXPECT_EQ(degToRadSnapped(720), 0.0);
    EXPECT_NEAR(degToRadSnapped(90), kPi / 2, 1e-15);
}

TEST(Angles, AddAnglesSnapsNearFullTurnToZero) {
    EXPECT_EQ(addAngles(3 * kPi / 2, kPi / 2 - 1e-9), 0.0);
    EXPECT_NEAR(addAngles(3 * kPi / 2, kPi / 2 + 1e-9), 1e-9, 1e-12);
    EXPECT_NEAR(addAngles(-kPi / 2, -kPi), kPi / 2, 1e-12);
    EXPECT_NEAR(addAngles(1e300, 0), std::fmod(1e300, 2 * kPi), 7);  // terminates, stays in a turn
    EXPECT_TRUE(std::isnan(addAngles(NAN, 1)));
    EXPECT_EQ(zeroToFullTurn(5e-8), 6.283185307179586);
    EXPECT_EQ(zeroToFullTurn(0.5), 0.5);
}

TEST(Angles, DirectionAndVerticalTests) {
    EXPECT_EQ(angleOfVector(0, 1), 0.0);
    EXPECT_NEAR(angleOfVector(-1, 0), 3 * kPi / 2, 1e-15);
    EXPECT_NEAR(angleOfVector(0, -1), kPi, 1e-15);
    EXPECT_TRUE(isVerticalAngle(kPi / 2 + 5e-8));
    EXPECT_TRUE(isVerticalAngle(3 * kPi / 2));
    EXPECT_FALSE(isVerticalAngle(kPi / 2 + 2e-7));
    EXPECT_NEAR(static_cast<double>(acotPlain(1)), kPi / 4, 1e-15);
    EXPECT_NEAR(static_cast<double>(acotPlain(0)), kPi / 2, 1e-15);
}

TEST(Bisector, HalvesTheCounterClockwiseTurn) {
    TcoP d;
    double half;
    bisector(d, half, 1, 0, 0, 1);
    EXPECT_NEAR(d.x, std::cos(kPi / 4), 1e-15);
    EXPECT_NEAR(d.y, std::sin(kPi / 4), 1e-15);
    EXPECT_NEAR(half, kPi / 4, 1e-15);

    bisector(d, half, 0, 1, 1, 0);
    EXPECT_NEAR(d.x, std::cos(5 * kPi / 4), 1e-15);
    EXPECT_NEAR(d.y, std::sin(5 * kPi / 4), 1e-15);
    EXPECT_NEAR(half, 3 * kPi / 4, 1e-15);
}

TEST(Bisector, WeightedByWidths) {
    TcoP d;
    double half;
    // Equal widths meeting head-on take the plain bisector.
    weightedBisector(d, half, 1, 0, 2, -1, 0, 2);
    EXPECT_NEAR(d.x, 0, 1e-15);
    EXPECT_NEAR(d.y, 1, 1e-15);
    EXPECT_NEAR(half, kPi / 2, 1e-15);

    // Equal widths at a right angle: the weighted direction is the bisector as well.
    weightedBisector(d, half, 1, 0, 3, 0, 1, 3);
    EXPECT_NEAR(d.x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(d.y, std::sqrt(0.5), 1e-15);

    // A wider second segment pulls the join toward the first direction.
    weightedBisector(d, half, 1, 0, 1, 0, 1, 3);
    EXPECT_NEAR(std::atan2(d.y, d.x), std::atan2(1.0, 3.0), 1e-15);
    EXPECT_NEAR(half, kPi / 4, 1e-15);
}

}  // namespace
}  // namespace trevix
