#include "trevix/geometry/vxGeomVec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "trevix/geometry/expectPoint.h"

namespace trevix {
namespace {

using testing::expectPoint;

TEST(GeomVec, NormalsAndZeroVectors) {
    expectPoint(coPNormalLeft(TcoP{3, 0}), 0, 1);
    expectPoint(coPNormalRight(TcoP{3, 0}), 0, -1);
    expectPoint(coPNormalRightScaled(TcoP{0, 2}, 5), 5, 0);
    expectPoint(coPNormalLeftOf(TcoP{1, 1}, TcoP{1, 3}), -2, 0);
    expectPoint(normalRightXY(0, 0, 0, 2), 2, 0);
    // Only an exactly zero vector stays as it is.
    expectPoint(coPNormalized(TcoP{1e-9, 0}), 1, 0);
    expectPoint(coPNormalized(TcoP{0, 0}), 0, 0);
    expectPoint(coPNormalLeft(TcoP{0, 0}), 0, 0);
    expectPoint(coPUnitVectorTo(TcoP{2, 2}, TcoP{2, 2}), 0, 0);
    EXPECT_TRUE(coPIsZero(TcoP{0.5e-7, -0.5e-7}));
    EXPECT_TRUE(coPPointsUp(TcoP{0.5e-7, 3}));
    EXPECT_FALSE(coPPointsRight(TcoP{3, 2e-7}));
    EXPECT_TRUE(coPPointsLeft(TcoP{-3, 0}));
}

TEST(GeomVec, Angles) {
    EXPECT_NEAR(coPAngleBetween(TcoP{1, 0}, TcoP{0, 1}), M_PI / 2, 1e-15);
    EXPECT_NEAR(coPAngleBetween(TcoP{0, 1}, TcoP{1, 0}), 3 * M_PI / 2, 1e-15);
    EXPECT_EQ(coPAngleBetween(TcoP{0, 0}, TcoP{0, 0}), 0);
    EXPECT_NEAR(directionAngle(TcoP{0, 0}, TcoP{0, -1}), 3 * M_PI / 2, 1e-15);
    EXPECT_EQ(directionAngle(TcoP{0, 0.1 + 0.2}, TcoP{1, 0.3}), 0);  // a hair below 0 is not a whole turn
    EXPECT_NEAR(angleAtFromTo(TcoP{1, 1}, TcoP{2, 1}, TcoP{1, 2}), M_PI / 2, 1e-15);
    EXPECT_NEAR(cornerAngle(TcoP{0, 0}, TcoP{0, 1}, TcoP{1, 0}), M_PI / 2, 1e-15);  // folded into [0, pi]
}

TEST(GeomVec, PointsAndDistances) {
    EXPECT_DOUBLE_EQ(coPDistance(TcoP{0, 0}, TcoP{3, 4}), 5);
    EXPECT_DOUBLE_EQ(coPDistanceSq(TcoP{0, 0}, TcoP{3, 4}), 25);
    EXPECT_DOUBLE_EQ(pointDistance(TPoint{1, 1}, TPoint{4, 5}), 5);
    EXPECT_TRUE(coPCoincide(TcoP{1, 1}, TcoP{1 + 0.5e-7, 1}));
    expectPoint(mirrorPoint(TcoP{1, 1}, TcoP{2, 3}), 0, -1);
    expectPoint(mirrorPointGuarded(TcoP{2, 3}, TcoP{1, 1}), 0, -1);
    expectPoint(mirrorPointGuarded(TcoP{1, 1}, TcoP{1, 1 + 0.5e-7}), 1, 1);
    expectPoint(scalePointAbout(TcoP{3, 3}, 1, 1, 2, 0.5), 5, 2);
    expectPoint(rotatePointAbout(TcoP{1, 1}, TcoP{2, 1}, M_PI / 2), 1, 2);
    TcoP p{1, 2};
    expectPoint(coPOffset(p, 1, 1), 2, 3);
    expectPoint(offsetPointArray(TcoPointArray{{0, 0}, {1, 1}}, 2, 0)[1], 3, 1);
    EXPECT_DOUBLE_EQ(diagonalFactor(3, 4), 1.25);
    EXPECT_DOUBLE_EQ(diagonalFactor(-4, 3), 1.25);
    EXPECT_EQ(diagonalFactor(0, 4), 1);
}

TEST(GeomVec, PointsAlongASegment) {
    const TcoP p{0, 0}, q{10, 0};
    expectPoint(pointAtFraction(p, q, 0.50000001), 5, 0, 0);  // snapped to the exact midpoint
    expectPoint(pointAtFraction(p, q, 0.6), 6, 0);
    expectPoint(pointAtFraction(p, q, 1 - 0.5e-7), 10, 0, 0);
    expectPoint(pointToward(p, q, -2), -2, 0);
    expectPoint(pointToward(p, p, 5), 0, 0);

    TcoP r;
    EXPECT_FALSE(pointBeforeEnd(p, p, 5, r));
    expectPoint(r, 0, 0);
    EXPECT_TRUE(pointBeforeEnd(p, p, 0, r));  // d = 0 succeeds even without a segment
    EXPECT_TRUE(pointBeforeEnd(p, q, 4, r));
    expectPoint(r, 6, 0);

    expectPoint(moveSegmentEnd(p, q, -3), 7, 0);
    expectPoint(moveSegmentEnd(p, q, 3), 13, 0);
    expectPoint(moveSegmentEnd(p, q, 0.5e-7), 10, 0, 0);
    expectPoint(extendBeyondEnd(p, p, 3), 0, 0);
    expectPoint(translateByEndMove(p, q, TcoP{1, 1}, 2), 3, 1);
    const TcoPointArray pushed = pushPointsFrom(TcoP{0, 0}, TcoPointArray{{0, 5}, {3, 4}}, 5);
    expectPoint(pushed[0], 0, 10);
    expectPoint(pushed[1], 6, 8);
}

TEST(GeomVec, LineEndPoints) {
    // A line of length 10 ending in a symbol of length 2, stopping 3 before its end.
    TcoP e, f;
    EXPECT_TRUE(pointsBeforeEnd(TcoP{0, 0}, TcoP{10, 0}, 2, 3, e, f));
    expectPoint(e, 7, 0);
    expectPoint(f, 5, 0);
    // A gap longer than the line first lengthens it backwards.
    EXPECT_TRUE(pointsBeforeEnd(TcoP{0, 0}, TcoP{2, 0}, 1, 3, e, f));
    expectPoint(e, -1, 0);
    expectPoint(f, -2, 0);

    TcoPointArray line{{0, 0}, {10, 0}, {10, 10}};
    shortenArrayEnd(line, 0, 2);
    shortenArrayEnd(line, 1, 3);
    shortenArrayEnd(line, 5, 100);  // not an end: nothing
    expectPoint(line[0], 2, 0);
    expectPoint(line[2], 10, 7);
    lengthenArrayStart(line, 2);
    lengthenArrayLast(line, 3);
    expectPoint(line[0], 0, 0);
    expectPoint(line[2], 10, 10);
    TcoPointArray single{{1, 1}};
    shortenArrayStart(single, 1);  // too short: left alone
    lengthenArrayLast(single, 1);
    expectPoint(single[0], 1, 1);

    TcoP a, b;
    endSidePoints(TcoP{0, 0}, TcoP{10, 0}, 4, a, b);
    expectPoint(a, 10, -2);
    expectPoint(b, 10, 2);
    TcoP m[4];
    cornerMarkPoints(TcoP{0, 10}, TcoP{0, 0}, TcoP{10, 0}, 1, m);
    expectPoint(m[0], 0, 1);
    expectPoint(m[2], 1, 0);
    expectPoint(m[3], 1, 1);
}

TEST(GeomVec, ThreeDimensional) {
    const TcoP3 n = unitNormalLeftXY3(0, 0, 3, 0);
    EXPECT_DOUBLE_EQ(n.y, 1);
    EXPECT_EQ(n.z, 0);
    EXPECT_DOUBLE_EQ(coP3Length(TcoP3{2, 3, 6}), 7);
    const TcoP3 z = coP3Normalized(TcoP3{0, 0, 0});
    EXPECT_EQ(z.x, 0);
    EXPECT_TRUE(coP3SameWithin(coP3Add(TcoP3{1, 2, 3}, coP3Scale(TcoP3{1, 1, 1}, 0.5e-7)), TcoP3{1, 2, 3}));
    EXPECT_DOUBLE_EQ(coP3Dot(TcoP3{1, 2, 3}, TcoP3{4, 5, 6}), 32);
    EXPECT_DOUBLE_EQ(normalRightXY3(0, 0, 0, 2).x, 2);
}

TEST(GeomVec, AffineMatrices) {
    // Rotation by 90 degrees about the origin, then a move by (5, 0).
    TM33 rot{0, -1, 0, 1, 0, 0, 0, 0, 1};
    TM33 move{1, 0, 5, 0, 1, 0, 7, 7, 7};  // the third row is ignored
    TM33 both;
    m33Multiply(move, rot, both);
    const TcoP p = m33Displacement(both, TcoP{1, 0});  // (1, 0) -> (0, 1) -> (5, 1)
    EXPECT_DOUBLE_EQ(p.x, 4);
    EXPECT_DOUBLE_EQ(p.y, 1);
    EXPECT_EQ(both.m31, 0);
    EXPECT_EQ(both.m33, 1);

    TM33 inv, id;
    m33Inverse(both, inv);
    m33Multiply(inv, both, id);
    EXPECT_TRUE(m33SameWithin(id, TM33{}));

    TM33 scale{2, 0, 1, 0, 3, 0, 0, 0, 1};
    m33Inverse(scale, inv);
    EXPECT_DOUBLE_EQ(inv.m11, 0.5);
    EXPECT_DOUBLE_EQ(inv.m13, -0.5);

    // A determinant within 1e-7 of 1 is taken as 1: the adjugate is not divided.
    TM33 nearUnit{1.00000005, 0, 0, 0, 1, 0, 0, 0, 1};
    m33Inverse(nearUnit, inv);
    EXPECT_EQ(inv.m11, 1);
    EXPECT_EQ(inv.m22, 1.00000005);
}

}  // namespace
}  // namespace trevix
