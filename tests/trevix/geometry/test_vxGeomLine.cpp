#include "trevix/geometry/vxGeomLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "trevix/geometry/expectPoint.h"

namespace trevix {
namespace {

using testing::expectPoint;

TEST(GeomLine, SignedDistanceIsPositiveOnTheRight) {
    struct Case {
        TcoP a, b, p;
        double d;
    };
    for (Case c : {Case{{0, 0}, {0, 5}, {2, 1}, 2},  // upward: right is +x
                   Case{{0, 0}, {0, -5}, {2, 1}, -2},  // downward
                   Case{{0, 0}, {5, 0}, {1, -3}, 3},  // rightward: right is -y
                   Case{{0, 0}, {-5, 0}, {1, -3}, -3},  // leftward
                   Case{{0, 0}, {4, 4}, {4, 0}, std::sqrt(8.0)}})
        EXPECT_NEAR(signedLineDistance(c.p, c.a, c.b), c.d, 1e-12);
}

TEST(GeomLine, EquationsAndValues) {
    TlineEquation e = lineEquation(TcoP{1, 1}, TcoP{3, 5});
    EXPECT_FALSE(e.vertical);
    EXPECT_DOUBLE_EQ(e.slope, 2);
    EXPECT_DOUBLE_EQ(e.intercept, -1);
    e = lineEquation(TcoP{2, 0}, TcoP{2 + 0.5e-7, 9});
    EXPECT_TRUE(e.vertical);
    EXPECT_EQ(e.x, 2);
    EXPECT_EQ(e.slope, 0);

    EXPECT_DOUBLE_EQ(lineYAtX(4, TcoP{1, 1}, TcoP{3, 5}), 7);
    EXPECT_DOUBLE_EQ(lineYAtX(4, TcoP{2, 0}, TcoP{2, 9}), 9);  // vertical: the second point's y
    EXPECT_DOUBLE_EQ(lineYAtX(4, TcoP{0, 3}, TcoP{9, 3}), 3);
    EXPECT_DOUBLE_EQ(lineXAtY(7, TcoP{1, 1}, TcoP{3, 5}), 4);
    EXPECT_DOUBLE_EQ(lineXAtY(7, TcoP{2, 0}, TcoP{2, 9}), 2);
    EXPECT_DOUBLE_EQ(lineXAtY(7, TcoP{0, 3}, TcoP{9, 3}), 9);  // horizontal: the second point's x

    double y = 42;
    EXPECT_FALSE(segmentYAtX(TcoP{1, 1}, TcoP{3, 5}, 4, y));
    EXPECT_EQ(y, 42);
    EXPECT_TRUE(segmentYAtX(TcoP{3, 5}, TcoP{1, 1}, 2, y));
    EXPECT_DOUBLE_EQ(y, 3);
    double x;
    EXPECT_TRUE(segmentXAtY(TcoP{1, 1}, TcoP{3, 5}, 5, x));
    EXPECT_DOUBLE_EQ(x, 3);
}

TEST(GeomLine, Intersections) {
    TcoP p;
    // A vertical line is taken as one of slope 1e10: the crossing is close, not exact.
    ASSERT_TRUE(lineIntersection(TcoP{1, 0}, TcoP{1, 5}, TcoP{0, 0}, TcoP{2, 2}, p));
    expectPoint(p, 1, 1, 1e-9);

    // Parallel verticals: the first point and false; the segment test still looks at that point.
    EXPECT_FALSE(lineIntersection(TcoP{1, 0}, TcoP{1, 5}, TcoP{3, 0}, TcoP{3, 5}, p));
    expectPoint(p, 1, 0);
    EXPECT_FALSE(segmentIntersection(TcoP{1, 0}, TcoP{1, 5}, TcoP{3, 0}, TcoP{3, 5}, p));
    EXPECT_TRUE(segmentIntersection(TcoP{1, 0}, TcoP{1, 5}, TcoP{1, -2}, TcoP{1, 2}, p));
    TcoP untouched{7, 7};
    EXPECT_FALSE(lineIntersectionCore(TcoP{0, 0}, TcoP{1, 1}, TcoP{0, 1}, TcoP{1, 2}, untouched));
    expectPoint(untouched, 7, 7);

    EXPECT_TRUE(segmentIntersection(TcoP{0, 0}, TcoP{1, 0}, TcoP{1.0005, -1}, TcoP{1.0005, 1}, p));
    EXPECT_FALSE(segmentIntersection(TcoP{0, 0}, TcoP{1, 0}, TcoP{1.002, -1}, TcoP{1.002, 1}, p));

    const TcoP poly[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    ASSERT_TRUE(polylineSegmentHit(TcoP{5, 5}, TcoP{15, 5}, poly, 3, false, p));
    expectPoint(p, 10, 5, 1e-9);
    EXPECT_FALSE(polylineSegmentHit(TcoP{-5, 5}, TcoP{1, 5}, poly, 3, false, p));
    EXPECT_TRUE(polylineSegmentHit(TcoP{-5, 5}, TcoP{1, 5}, poly, 3, true, p));  // the closing side
    EXPECT_FALSE(polylineSegmentHit(TcoP{5, 5}, TcoP{15, 5}, poly, 0, false, p));
    EXPECT_TRUE(samePointPairs(TcoP{0, 0}, TcoP{0.5e-7, 0}, TcoP{3, 3}, TcoP{3, 3}));
}

TEST(GeomLine, RectangleCrossings) {
    const TcoRect r = makeCoRect(0, 10, 10, 0);
    TcoP q1, q2;
    ASSERT_TRUE(lineRectCrossings(r, TcoP{-5, 4}, TcoP{20, 4}, q1, q2));
    expectPoint(q1, 0, 4);
    expectPoint(q2, 10, 4);
    ASSERT_TRUE(lineRectCrossings(r, TcoP{20, 4}, TcoP{-5, 4}, q1, q2));  // ordered from a to b
    expectPoint(q1, 10, 4);
    expectPoint(q2, 0, 4);
    ASSERT_TRUE(lineRectCrossings(r, TcoP{3, 50}, TcoP{3, 40}, q1, q2));
    expectPoint(q1, 3, 10);
    expectPoint(q2, 3, 0);
    ASSERT_TRUE(lineRectCrossings(r, TcoP{-1, -1}, TcoP{1, 1}, q1, q2));  // through two corners
    expectPoint(q1, 0, 0);
    expectPoint(q2, 10, 10);
    // Through one corner and across a side: the corner, met twice, must not hide the other end.
    ASSERT_TRUE(lineRectCrossings(r, TcoP{-2, -1}, TcoP{30, 15}, q1, q2));
    expectPoint(q1, 0, 0);
    expectPoint(q2, 10, 5);
    ASSERT_TRUE(lineRectCrossings(r, TcoP{30, 15}, TcoP{-2, -1}, q1, q2));
    expectPoint(q1, 10, 5);
    expectPoint(q2, 0, 0);
    // Touching only a corner gives that corner twice.
    ASSERT_TRUE(lineRectCrossings(r, TcoP{0, 20}, TcoP{20, 0}, q1, q2));
    expectPoint(q1, 10, 10);
    expectPoint(q2, 10, 10);
    EXPECT_FALSE(lineRectCrossings(r, TcoP{20, 0}, TcoP{30, 1}, q1, q2));

    EXPECT_TRUE(segmentTouchesRect(r, TcoP{5, 5}, TcoP{50, 50}));
    EXPECT_TRUE(segmentTouchesRect(r, TcoP{-5, 5}, TcoP{15, 5}));
    EXPECT_FALSE(segmentTouchesRect(r, TcoP{-5, 5}, TcoP{-1, 5}));  // on the line, short of it

    TcoP p;
    ASSERT_TRUE(coRectSegmentHit(r, TcoP{5, 5}, TcoP{5, 50}, p));
    expectPoint(p, 5, 10, 1e-9);
    EXPECT_FALSE(coRectSegmentHit(r, TcoP{2, 2}, TcoP{3, 3}, p));
}

// The parameter range of a segment inside the box 0..10 x 0..10.
TEST(GeomLine, SegmentParametersInABox) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        double x0, y0, dx, dy;
        bool inside;
        double u0, u1;
    };
    const Case cases[] = {
        {"crossing the box", -10, 5, 40, 0, true, 0.25, 0.5},
        {"wholly inside", 2, 2, 6, 6, true, 0, 1},
        {"diagonal through two corners", -10, -10, 30, 30, true, 1.0 / 3, 2.0 / 3},
        {"ending on the left side", -10, 5, 10, 0, true, 1, 1},
        {"along the top side", 2, 10, 6, 0, true, 0, 1},
        {"parallel, above the box", 2, 11, 6, 0, false, 0, 0},
        {"short of the box", -10, 5, 9, 0, false, 0, 0},
        {"passing a corner outside", 9, 12, 3, -3, false, 0, 0},
        {"a start that is no number", nan, 5, 10, 0, true, 0, 1},
        {"a direction that is no number", 5, 5, nan, 0, true, 0, 1},
    };
    for (const Case& c : cases) {
        double u0 = -1, u1 = -1;
        ASSERT_EQ(segmentParamsInBox(c.x0, c.y0, c.dx, c.dy, 0, 0, 10, 10, u0, u1), c.inside) << c.what;
        if (!c.inside) continue;
        EXPECT_NEAR(u0, c.u0, 1e-12) << c.what;
        EXPECT_NEAR(u1, c.u1, 1e-12) << c.what;
    }
}

// One side cut of a square, and the four cuts that leave the part inside a box.
TEST(GeomLine, PolygonsAreCutSideBySide) {
    const std::vector<TcoP> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto atX = [](double x) {
        return [x](const TcoP& a, const TcoP& b) { return TcoP{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](double y) {
        return [y](const TcoP& a, const TcoP& b) { return TcoP{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    auto expectCorners = [](const std::vector<TcoP>& got, const std::vector<TcoP>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) expectPoint(got[i], want[i].x, want[i].y);
    };
    std::vector<TcoP> a, b;
    clipPolygonToSide(square, a, [](const TcoP& p) { return p.x <= 4; }, atX(4));
    expectCorners(a, {{0, 0}, {4, 0}, {4, 10}, {0, 10}});
    clipPolygonToSide(square, a, [](const TcoP& p) { return p.x >= 20; }, atX(20));
    EXPECT_TRUE(a.empty());
    // A triangle cut to 2..8 x 2..8 on each side in turn keeps its corner inside.
    const std::vector<TcoP> triangle{{5, 5}, {20, 5}, {5, 20}};
    clipPolygonToSide(triangle, a, [](const TcoP& p) { return p.x >= 2; }, atX(2));
    clipPolygonToSide(a, b, [](const TcoP& p) { return p.x <= 8; }, atX(8));
    clipPolygonToSide(b, a, [](const TcoP& p) { return p.y >= 2; }, atY(2));
    clipPolygonToSide(a, b, [](const TcoP& p) { return p.y <= 8; }, atY(8));
    expectCorners(b, {{5, 8}, {5, 5}, {8, 5}, {8, 8}});
}

TEST(GeomLine, Orientation) {
    const TcoP ccw[] = {{0, 0}, {1, 0}, {0, 1}};
    const TcoP cw[] = {{0, 0}, {0, 1}, {1, 0}};
    const TcoP line[] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_TRUE(polygonIsCounterClockwise(ccw));
    EXPECT_TRUE(polygonIsClockwise(cw));
    EXPECT_TRUE(polygonIsClockwise(line));
    EXPECT_FALSE(polygonIsCounterClockwise(line));
    EXPECT_FALSE(polygonIsCounterClockwise({}));

    // Repeated points are skipped while collecting three.
    const TcoP repeats[] = {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 1}, {5, -7}};
    EXPECT_TRUE(orientationOfFirstThree(repeats, false));
    const TcoP tail[] = {{9, 9}, {0, 0}, {1, 0}, {1, 0}, {0, 1}, {0, 1}};
    EXPECT_TRUE(orientationOfLastThree(tail, false));
    const TcoP same[] = {{0, 0}, {0, 0}, {1, 1}};
    EXPECT_TRUE(orientationOfFirstThree(same, true));
    EXPECT_FALSE(orientationOfLastThree(same, false));
}

TEST(GeomLine, AxisTestsAndOrthogonalCorners) {
    EXPECT_EQ(axisDirectionCode(TcoP{1, 1}, TcoP{1, 1}), 0);
    EXPECT_EQ(axisDirectionCodeAlt(TcoP{1, 1}, TcoP{1, 1}), 1);
    EXPECT_EQ(axisDirectionCode(TcoP{1, 1}, TcoP{1, 5}), 1);
    EXPECT_EQ(axisDirectionCodeAlt(TcoP{1, 1}, TcoP{1, 5}), 0);
    EXPECT_EQ(axisDirectionCode(TcoP{1, 1}, TcoP{2, 5}), 2);
    EXPECT_TRUE(isOblique(TcoP{0, 0}, TcoP{1, 1}));
    EXPECT_FALSE(isOblique(TcoP{0, 0}, TcoP{0, 0}));

    const TcoP p0{0, 0}, p1{10, 0}, p2{10, 4};
    EXPECT_DOUBLE_EQ(orthoCornerRadius(p0, p1, p2, 5), 2);
    EXPECT_DOUBLE_EQ(orthoCornerRadius(p0, p1, p2, 1), 1);
    EXPECT_EQ(orthoCornerRadius(p0, p1, TcoP{12, 4}, 5), 0);
    expectPoint(cornerRoundingStart(p0, p1, p2, 5), 8, 0);
    expectPoint(cornerRoundingStart(p0, p1, p2, 0.5e-7), 10, 0);
}

}  // namespace
}  // namespace trevix
