#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "trevix/geometry/expectPoint.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomTRect.h"

namespace trevix {
namespace {

using testing::expectPoint;

void expectRect(const TcoRect& r, double l, double t, double rr, double b) {
    EXPECT_DOUBLE_EQ(r.left, l);
    EXPECT_DOUBLE_EQ(r.top, t);
    EXPECT_DOUBLE_EQ(r.right, rr);
    EXPECT_DOUBLE_EQ(r.bottom, b);
    EXPECT_TRUE(r.valid);
}

// Tolerant predicates treat anything closer than 1e-7 as equal; exact ones do not.
TEST(GeomTolerance, TolerantAndExactComparisons) {
    EXPECT_TRUE(belowEps(0.9e-7));
    EXPECT_FALSE(belowEps(1e-7));
    EXPECT_TRUE(belowEps(-5));  // signed
    EXPECT_TRUE(atLeastEps(1e-7));
    EXPECT_TRUE(atMostMinusEps(-1e-7));
    EXPECT_FALSE(outsideEps(-0.9e-7));
    EXPECT_TRUE(nearlyZero12(0.9e-12));
    EXPECT_FALSE(nearlyZero12(1e-9));
    EXPECT_TRUE(lessOrNearlyEqual(1 + 0.5e-7, 1));
    EXPECT_FALSE(definitelyLess(1, 1 + 0.5e-7));
    EXPECT_TRUE(definitelyLess(1, 1 + 2e-7));
    EXPECT_TRUE(greaterOrNearlyEqual(1 - 0.5e-7, 1));
    EXPECT_FALSE(definitelyGreater(1 + 0.5e-7, 1));
    EXPECT_TRUE(notNegativeTol(-0.5e-7));
    EXPECT_FALSE(withinTol(1, 2, 1));  // strict

    // coRectsEqual is tolerant; coRectHasArea and coRectContainsXY compare exactly.
    EXPECT_TRUE(coRectsEqual(makeCoRect(0, 1, 1, 0), makeCoRect(0.5e-7, 1, 1, -0.5e-7)));
    EXPECT_FALSE(coRectsEqual(makeCoRect(0, 1, 1, 0), makeCoRect(2e-7, 1, 1, 0)));
    EXPECT_TRUE(coRectHasArea(makeCoRect(0, 1, 1e-12, 0)));
    EXPECT_FALSE(coRectHasArea(makeCoRect(0, 1, 0, 0)));
    EXPECT_FALSE(coRectContainsXY(makeCoRect(0, 1, 1, 0), 1 + 1e-12, 0.5));
    EXPECT_TRUE(coRectContainsXY(makeCoRect(0, 1, 1, 0), 1, 1));  // edges inside
}

TEST(GeomRectBasics, ConstructionAndMeasures) {
    expectRect(makeCoRectXYWH(0, 10, 4, 3), 0, 10, 4, 7);
    const TcoRect e = emptyBoundsCoRect();
    EXPECT_TRUE(e.valid);
    EXPECT_EQ(e.left, std::numeric_limits<double>::infinity());
    EXPECT_EQ(e.top, -std::numeric_limits<double>::infinity());
    expectRect(coRectFromTRect(TRect{1, 2, 3, 4}), 1, 2, 3, 4);
    const TPoint p = coPToTPoint(TcoP{2.5, -2.5});
    EXPECT_EQ(p.X, 2);
    EXPECT_EQ(p.Y, -2);
    EXPECT_EQ(coPToTPoint(TcoP{3.5, 0.4}).X, 4);

    const TcoRect r = makeCoRect(0, 4, 8, 0);
    TcoP c{9, 9};
    coRectCorner(r, 3, c);  // not a corner code: untouched
    expectPoint(c, 9, 9);
    coRectCorner(r, 6, c);
    expectPoint(c, 0, 0);
    expectPoint(coRectCenter(r), 4, 2);
    EXPECT_TRUE(coRectHasSize(r, 8 + 0.5e-7, 4));
    const TcoPointArray d = coRectDiamond(r);
    ASSERT_EQ(d.size(), 8u);
    expectPoint(d[0], 0, 2);
    expectPoint(d[1], 2, 3);
    expectPoint(d[2], 4, 4);
    expectPoint(d[7], 2, 1);

    // Inflating to nothing keeps the rectangle.
    expectRect(coRectInflated(r, -1), 1, 3, 7, 1);
    expectRect(coRectInflated(r, -2), 0, 4, 8, 0);
}

TEST(GeomRectBasics, QuadToRectAcceptsAxisRectanglesInAnyOrder) {
    const TcoP tl{0, 4}, tr{8, 4}, br{8, 0}, bl{0, 0};
    const TcoQuad orders[] = {{tl, tr, br, bl}, {tr, br, bl, tl}, {br, bl, tl, tr}, {bl, tl, tr, br},
                              {tl, bl, br, tr}, {bl, br, tr, tl}, {br, tr, tl, bl}, {tr, tl, bl, br}};
    for (const TcoQuad& q : orders) {
        TcoRect r;
        ASSERT_TRUE(quadToCoRect(q, r));
        expectRect(r, 0, 4, 8, 0);
    }
    TcoRect untouched = makeCoRect(1, 2, 3, 4);
    EXPECT_FALSE(quadToCoRect(TcoQuad{TcoP{0, 1}, TcoP{1, 0}, TcoP{0, -1}, TcoP{-1, 0}}, untouched));
    expectRect(untouched, 1, 2, 3, 4);
}

TEST(GeomSegmentMeasures, DistancesAndProjections) {
    const TcoP a{0, 0}, b{10, 0};
    EXPECT_DOUBLE_EQ(pointSegmentDistance(TcoP{5, 3}, a, b), 3);
    EXPECT_EQ(pointSegmentDistance(TcoP{11, 3}, a, b), -2);  // beyond b: marker, not the distance
    EXPECT_DOUBLE_EQ(pointSegmentDistance(TcoP{3, 4}, a, a), 5);
    EXPECT_DOUBLE_EQ(pointLineDistance(TcoP{20, -3}, a, b), 3);
    EXPECT_DOUBLE_EQ(pointLineDistance(TcoP{3, 4}, a, TcoP{0.5e-7, 0}), 5);
    EXPECT_DOUBLE_EQ(projectionParameter(TcoP{5, 9}, a, b), 0.5);
    EXPECT_EQ(projectionParameter(TcoP{5, 9}, a, a), 0);
    expectPoint(projectPointOnLine(TcoP{15, 9}, a, b), 15, 0);
    EXPECT_TRUE(threePointsCollinear(a, TcoP{5, 0.5e-6}, b));
    EXPECT_FALSE(threePointsCollinear(a, TcoP{5, 1e-5}, b));
}

TEST(GeomEllipseBasics, ParameterAngleAndPoints) {
    const TcoP c{1, 1};
    EXPECT_NEAR(ellipseParamAngle(c, TcoP{1, -1}, 4, 2), 3 * M_PI / 2, 1e-15);
    // A zero radius is replaced by 0.0001 instead of dividing by zero.
    EXPECT_NEAR(ellipseParamAngle(c, TcoP{1, 3}, 0, 2), M_PI / 2, 1e-15);
    expectPoint(ellipsePointToward(c, TcoP{1, 50}, 4, 2), 1, 3);
    TcoP centre;
    double rx, ry;
    coRectToEllipse(makeCoRect(0, 4, 8, 0), centre, rx, ry);
    expectPoint(centre, 4, 2);
    EXPECT_EQ(rx, 4);
    EXPECT_EQ(ry, 2);
}

TEST(GeomCornerRadii, CodesLimitsAndTests) {
    TcornerRadii c = makeCornerRadii(3);
    double rx = 1, ry = 1;
    getCornerRadius(c, 2, rx, ry);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(ry, 0);
    setCornerRadius(c, 7, 5, 6);
    getCornerRadius(c, 7, rx, ry);
    EXPECT_EQ(rx, 5);
    EXPECT_EQ(ry, 6);
    EXPECT_EQ(c.r[2].x, 5);  // bottom-right is the third slot
    setCornerRadius(c, 1, 9, 9);  // an edge code changes nothing
    EXPECT_EQ(c.r[0].x, 3);

    const TcoRect r = makeCoRect(0, 20, 10, 0);
    TcornerRadii leftSquare = makeCornerRadii(2);
    setCornerRadiusR(leftSquare, 4, 0);
    setCornerRadiusR(leftSquare, 6, 0);
    EXPECT_DOUBLE_EQ(maxRadiusX(r, leftSquare), 9.9);
    EXPECT_DOUBLE_EQ(maxRadiusX(r, makeCornerRadii(2)), 4.99);
    EXPECT_DOUBLE_EQ(maxRadiusY(r, leftSquare), 0.499 * 20);  // top-left and bottom-left are on different sides

    raiseRadiiTo(leftSquare, 1);
    EXPECT_EQ(leftSquare.r[0].x, 1);
    EXPECT_EQ(leftSquare.r[1].x, 2);
    EXPECT_TRUE(hasRoundCorner(makeCornerRadiiXY(0.5e-7, 1)) == false);
    TcornerRadius4 v;
    fillRadius4(v, 0);
    EXPECT_FALSE(radius4HasAny(v));
    v.r[2] = 1;
    EXPECT_TRUE(radius4HasAny(v));
    EXPECT_TRUE(radius4HasZero(v));
}

TEST(GeomHit, RectangleSectorsAndSides) {
    const TcoRect sq = makeCoRect(-1, 1, 1, -1);
    struct Case {
        double x, y;
        int sector;
    };
    for (Case c : {Case{-5, 0, 0}, Case{5, 0, 1}, Case{0, 5, 2}, Case{0, -5, 3},
                   // on a diagonal, the other (strict) test decides
                   Case{-2, 2, 0}, Case{2, -2, 3}, Case{2, 2, 2}, Case{-2, -2, 0}})
        EXPECT_EQ(coRectSector(sq, c.x, c.y), c.sector) << c.x << "," << c.y;
    EXPECT_EQ(pointSector(TcoP{10, 10}, 10, 20), 2);

    const TcoRect r = makeCoRect(0, 10, 20, 0);
    EXPECT_EQ(nearestCoRectSide(r, 5, 9), 2);
    EXPECT_EQ(nearestCoRectSide(r, 5, 1), 3);
    EXPECT_EQ(nearestCoRectSide(r, 1, 5), 0);
    EXPECT_EQ(nearestCoRectSide(r, 19, 5), 1);
    EXPECT_EQ(nearestCoRectSide(r, 5, 5), 2);  // a tie keeps the side tried first
    EXPECT_TRUE(nearCoRectCorner(r, 0.5, 9.5, 1));
    EXPECT_FALSE(nearCoRectCorner(r, 1, 9.5, 1));
}

TEST(GeomHit, PointsOnQuadsTrianglesAndSegments) {
    const TcoQuad q{TcoP{0, 0}, TcoP{4, 0}, TcoP{4, 4}, TcoP{0, 4}};
    EXPECT_TRUE(pointInQuad(q, 2, 2));
    EXPECT_TRUE(pointInQuad(q, 4, 4));  // on a corner
    EXPECT_FALSE(pointInQuad(q, 2, 0));  // in the middle of a side
    EXPECT_FALSE(pointInQuad(q, 5, 2));
    EXPECT_TRUE(pointInTriangle(TcoP{0, 0}, TcoP{4, 0}, TcoP{0, 4}, 1, 1));
    EXPECT_FALSE(pointInTriangle(TcoP{0, 0}, TcoP{4, 0}, TcoP{0, 4}, 3, 3));
    EXPECT_TRUE(coRectCornerInQuad(makeCoRect(3, 5, 6, 3), q));
    EXPECT_FALSE(coRectCornerInQuad(makeCoRect(5, 6, 6, 5), q));

    EXPECT_TRUE(pointOnSegment(TcoP{0, 0}, TcoP{10, 10}, TcoP{5, 5}));
    EXPECT_TRUE(pointOnSegment(TcoP{0, 0}, TcoP{10, 10}, TcoP{0.5e-7, 0}));
    EXPECT_FALSE(pointOnSegment(TcoP{0, 0}, TcoP{10, 10}, TcoP{11, 11}));
    EXPECT_TRUE(pointNearSegment(TcoP{0, 0}, TcoP{10, 0}, 5, 1, 1));
    EXPECT_FALSE(pointNearSegment(TcoP{0, 0}, TcoP{10, 0}, 11, 0, 1));  // foot beyond the end
    EXPECT_TRUE(pointNearSegmentI(TPoint{0, 0}, TPoint{10, 0}, 5, -2, 2));
    EXPECT_EQ(sideOf(TcoP{0, 0}, TcoP{1, 0}, TcoP{2, -1}), 1);  // right of the direction
    EXPECT_EQ(sideOf(TcoP{0, 0}, TcoP{1, 0}, TcoP{2, 0}), 0);
    EXPECT_GT(isLeft(TcoP{0, 0}, TcoP{1, 0}, TcoP{0, 1}), 0);
    EXPECT_TRUE(threePointsDistinct(TcoP{0, 0}, TcoP{1, 0}, TcoP{0, 1}));
    EXPECT_FALSE(threePointsDistinct(TcoP{0, 0}, TcoP{1, 0}, TcoP{0.5e-7, 0}));
    EXPECT_TRUE(threePointsCoincideXY(1, 1, 1 + 0.5e-7, 1, 1, 1 - 0.5e-7));
    EXPECT_TRUE(pointInBox(TcoP{1, 1}, TcoP{2, 2}, TcoP{0, 1}));
    EXPECT_TRUE(coPInRange(TcoP{1, 2}, 2, 0));
    EXPECT_TRUE(pointInSquareAround(3, 1, 1, 1, 2));
    EXPECT_TRUE(pointInEllipse(makeCoRect(0, 2, 4, 0), 4, 1));
    EXPECT_FALSE(pointInEllipse(makeCoRect(0, 2, 4, 0), 3.9, 1.9));
}

// A pentagram covers its centre twice: inside by the non-zero rule, outside by even-odd.
TEST(GeomHit, PolygonFillRules) {
    TcoPointArray star;
    for (int k = 0; k < 5; ++k) {
        const double a = M_PI / 2 + k * 4 * M_PI / 5;
        star.push_back(TcoP{10 * std::cos(a), 10 * std::sin(a)});
    }
    int winding = 0;
    EXPECT_TRUE(pointInPolygonNonZero(star, 0, 0, winding));
    EXPECT_EQ(std::abs(winding), 2);
    EXPECT_FALSE(pointInPolygonEvenOdd(star, 0, 0));
    EXPECT_TRUE(pointInPolygonNonZero(star, 0, 8));  // a tip
    EXPECT_TRUE(pointInPolygonEvenOdd(star, 0, 8));
    EXPECT_FALSE(pointInPolygonNonZero(TcoPointArray{}, 0, 0));

    // Two nested rings: a hole by even-odd, filled by non-zero when both run the same way.
    const TcoPointArray outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const TcoPointArray inner{{3, 3}, {7, 3}, {7, 7}, {3, 7}};
    EXPECT_FALSE(pointInRingsEvenOdd(TcoPointMatrix{outer, inner}, 5, 5));
    EXPECT_TRUE(pointInRingsEvenOdd(TcoPointMatrix{outer, inner}, 1, 5));
    EXPECT_TRUE(pointInRingsNonZero(TcoPointMatrix{outer, inner}, 5, 5));
    const TcoPointArray innerReversed{{3, 7}, {7, 7}, {7, 3}, {3, 3}};
    EXPECT_FALSE(pointInRingsNonZero(TcoPointMatrix{outer, innerReversed}, 5, 5));

    EXPECT_TRUE(polygonHit(outer, 2, 10.9, 5));  // on the outline's width outside the fill
    EXPECT_FALSE(polygonHit(outer, 0, 10.9, 5));
}

TEST(GeomHit, OutlineHits) {
    const TcoRect r = makeCoRect(0, 10, 20, 0);
    TcoP p;
    ASSERT_TRUE(coRectOutlineHit(r, p, 5, 10.5, 2));
    expectPoint(p, 5, 10);
    ASSERT_TRUE(coRectOutlineHit(r, p, -0.8, 5, 2));
    expectPoint(p, 0, 5);
    ASSERT_TRUE(coRectOutlineHit(r, p, 20.5, 10.5, 2));  // corner: clamped onto the rectangle
    EXPECT_EQ(p.x, 20);
    EXPECT_FALSE(coRectOutlineHit(r, p, 10, 5, 2));  // the middle
    EXPECT_FALSE(coRectOutlineHit(r, p, 5, 11.5, 2));  // outside the band

    const TcoRect er = makeCoRect(-10, 5, 10, -5);  // rx 10, ry 5
    ASSERT_TRUE(ellipseOutlineHit(er, p, 10.5, 0, 2));
    expectPoint(p, 10, 0);
    EXPECT_FALSE(ellipseOutlineHit(er, p, 0, 0, 2));
    EXPECT_FALSE(ellipseOutlineHit(er, p, 12, 0, 2));
    EXPECT_TRUE(ellipseOutlineHitI(TPoint{0, 0}, 10, 5, 0, -5, 2));
    EXPECT_FALSE(ellipseOutlineHitI(TPoint{0, 0}, 10, 5, 0, 0, 2));
    // A band wider than the ellipse fills it: no inner boundary.
    EXPECT_TRUE(ellipseOutlineHit(er, p, 0, 0, 12));

    ASSERT_TRUE(diamondPointHit(makeCoRect(0, 4, 8, 0), p, 2.2, 2.8, 1));
    expectPoint(p, 2, 3);
    EXPECT_FALSE(diamondPointHit(makeCoRect(0, 4, 8, 0), p, 4, 2, 1));
}

TEST(GeomHit, NearestPolylineSegmentAndPoint) {
    const TcoPointArray pts{{0, 0}, {10, 0}, {10, 10}};
    int32_t i = 7;
    EXPECT_TRUE(nearestPolylineSegment(pts, false, i, 5, 0.5, 1));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(nearestPolylineSegment(pts, i, 10.5, 5, 1));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(nearestPolylineSegment(pts, false, i, 5, 5, 1));
    EXPECT_EQ(i, -1);
    // The closing segment exists only for a closed polyline.
    EXPECT_TRUE(nearestPolylineSegment(pts, true, i, 5, 5.2, 1));
    EXPECT_EQ(i, 2);
    // Near the open end only the last point counts; its segment is the last one.
    EXPECT_TRUE(nearestPolylineSegment(pts, false, i, 10.2, 10.5, 1));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(nearestPolylineSegment(TcoPointArray{}, false, i, 0, 0, 1));
    // Without any tolerance there is no hit, even exactly on the line.
    EXPECT_FALSE(nearestPolylineSegment(pts, false, i, 5, 0, 0));
    EXPECT_EQ(i, -1);

    TcoP p;
    ASSERT_TRUE(nearestPointOnPolyline(pts, false, p, 5, 0.4, 1));
    expectPoint(p, 5, 0);  // the foot
    ASSERT_TRUE(nearestPointOnPolyline(pts, false, p, -0.3, -0.1, 1));
    expectPoint(p, 0, 0);  // the vertex: foot outside the segment
    ASSERT_TRUE(nearestPointOnPolyline(pts, true, p, 5, 5.2, 1));
    expectPoint(p, 5.1, 5.1);
    EXPECT_FALSE(nearestPointOnPolyline(pts, false, 5, 5.2, 1));
    EXPECT_FALSE(nearestPointOnPolyline(pts, false, p, 5, 0, 0));
}

TEST(GeomHit, NearestPointSearches) {
    const TcoPointArray pts{{0, 0}, {4, 0}, {2, 0}, {8, 1}, {9, 9}, {2, 2}, {6, 5}};
    TcoP p{5, 5};
    nearestPoint(pts, -1, p, 1, 1);
    expectPoint(p, 0, 0);
    nearestPoint(pts, 2, p, 3, 0);  // (4, 0) and (2, 0) tie: the lower index wins
    expectPoint(p, 4, 0);
    nearestPoint(pts, 100, p, 9, 8);  // n beyond the array is clipped
    expectPoint(p, 9, 9);

    int32_t i;
    EXPECT_FALSE(nearestPointWithin(pts, 6, p, i, 1, 20, 20));
    EXPECT_EQ(i, -1);
    EXPECT_TRUE(nearestPointWithin(pts, 6, p, i, 1e200, 100, 100));
    EXPECT_EQ(i, 4);
    EXPECT_TRUE(nearestPointWithin(pts, 6, p, 1, 2.5, 2.5));
    expectPoint(p, 2, 2);

    double x;
    EXPECT_TRUE(nearestByX(pts, 6, x, 7.6, 0.5));
    EXPECT_EQ(x, 8);
    EXPECT_FALSE(nearestByX(pts, 6, x, 7.2, 0.5));
    EXPECT_EQ(x, 0);
    EXPECT_TRUE(nearestByY(pts, 6, i, 4.6, 0.5));
    EXPECT_EQ(i, 6);
    // Only anchors (indices 0, 3, 6) count for the node searches.
    EXPECT_TRUE(nearestNodeByX(pts, 6, i, 2, 10));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(nearestNodeByY(pts, 6, p, 5, 10));
    expectPoint(p, 6, 5);
}

TEST(GeomTRect, IntersectionMappingAndTests) {
    TRect r;
    EXPECT_TRUE(intersectTRect(r, TRect{0, 0, 10, 10}, TRect{10, 2, 20, 8}));
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Right, 10);
    EXPECT_FALSE(intersectTRect(r, TRect{0, 0, 10, 10}, TRect{11, 2, 20, 8}));

    // A 10 x 10 source drawn onto a 20 x 20 destination of which the right half is visible.
    TRect m, i;
    ASSERT_TRUE(mapClippedTRect(TRect{0, 0, 9, 9}, TRect{100, 100, 119, 119}, TRect{110, 0, 500, 500}, m, i));
    EXPECT_EQ(i.Left, 110);
    EXPECT_EQ(i.Right, 119);
    EXPECT_EQ(m.Left, 5);
    EXPECT_EQ(m.Top, 0);
    EXPECT_EQ(m.Right, 9);
    EXPECT_EQ(m.Bottom, 9);
    EXPECT_FALSE(mapClippedTRect(TRect{0, 0, 9, 9}, TRect{100, 100, 119, 119}, TRect{0, 0, 50, 50}, m, i));

    TRect e;
    tRectToExclusive(TRect{1, 2, 3, 4}, e);
    EXPECT_EQ(e.Right, 4);
    EXPECT_EQ(e.Bottom, 5);
    tRectAroundPoint(TPoint{5, 5}, 2, e);
    EXPECT_TRUE(tRectsEqual(e, TRect{3, 3, 7, 7}));
    EXPECT_TRUE(tRectInside(TRect{3, 3, 7, 7}, e));
    // A union spans both; an empty side (even one placed far off) adds nothing.
    EXPECT_TRUE(tRectsEqual(tRectUnion(TRect{3, 3, 7, 7}, TRect{-2, 5, 4, 20}), TRect{-2, 3, 7, 20}));
    EXPECT_TRUE(tRectsEqual(tRectUnion(TRect{3, 3, 7, 7}, TRect{90, 90, 90, 99}), TRect{3, 3, 7, 7}));
    EXPECT_TRUE(tRectsEqual(tRectUnion(TRect{-50, 0, -60, 9}, TRect{3, 3, 7, 7}), TRect{3, 3, 7, 7}));

    EXPECT_FALSE(quadMayTouchTRect(TPoint{0, 0}, TPoint{1, 5}, TPoint{2, 9}, TPoint{3, 1}, TRect{4, 0, 9, 9}));
    EXPECT_TRUE(quadMayTouchTRect(TPoint{0, 0}, TPoint{5, 5}, TPoint{2, 9}, TPoint{3, 1}, TRect{4, 0, 9, 9}));
    EXPECT_FALSE(isNotUprightTQuad(TPoint{0, 0}, TPoint{5, 0}, TPoint{-3, 99}, TPoint{0, 4}));
    EXPECT_TRUE(isNotUprightTQuad(TPoint{0, 0}, TPoint{-5, 0}, TPoint{5, 4}, TPoint{0, 4}));
}

TEST(GeomTRect, ClipSegment) {
    const TRect r{0, 0, 10, 10};
    double x1 = -5, y1 = 5, x2 = 15, y2 = 5;
    ASSERT_TRUE(clipSegmentToTRect(x1, y1, x2, y2, r));
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 10);
    EXPECT_EQ(y1, 5);

    x1 = -5, y1 = -5, x2 = 5, y2 = 15;  // a diagonal through the box
    ASSERT_TRUE(clipSegmentToTRect(x1, y1, x2, y2, r));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(y1, 5);
    EXPECT_DOUBLE_EQ(x2, 2.5);
    EXPECT_DOUBLE_EQ(y2, 10);

    x1 = 12, y1 = 1, x2 = 20, y2 = 9;  // wholly right of the box: untouched
    EXPECT_FALSE(clipSegmentToTRect(x1, y1, x2, y2, r));
    EXPECT_EQ(x1, 12);
    EXPECT_EQ(y2, 9);

    x1 = -3, y1 = 8, x2 = 3, y2 = 14;  // passes outside the corner (0, 10) after moves
    EXPECT_FALSE(clipSegmentToTRect(x1, y1, x2, y2, r));
}

}  // namespace
}  // namespace trevix
