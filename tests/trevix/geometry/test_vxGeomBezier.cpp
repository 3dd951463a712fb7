#include "trevix/geometry/vxGeomBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "trevix/geometry/expectPoint.h"
#include "trevix/geometry/vxGeomLine.h"

namespace trevix {
namespace {

using testing::expectPoint;

TcoP bezierAt(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, double t) {
    const double s = 1 - t;
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    return TcoP{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// The second derivatives at the end of piece j - 1 and at the start of piece j, at anchor j.
void secondDerivativesAt(const TcoPointArray& a, size_t j, TcoP& before, TcoP& after) {
    const size_t k = (a.size() - 1) / 3;
    const size_t i = 3 * j;
    const size_t prevC2 = i == 0 ? 3 * k - 1 : i - 1, prevC1 = i == 0 ? 3 * k - 2 : i - 2;
    const TcoP A = a[i];
    before = TcoP{6 * (A.x - 2 * a[prevC2].x + a[prevC1].x), 6 * (A.y - 2 * a[prevC2].y + a[prevC1].y)};
    after = TcoP{6 * (A.x - 2 * a[i + 1].x + a[i + 2].x), 6 * (A.y - 2 * a[i + 1].y + a[i + 2].y)};
}

TEST(GeomBezier, PowerFormAndEvaluation) {
    const TcubicCoefficients line = bezierPowerCoefficients(TcoP{0, 0}, TcoP{1, 0}, TcoP{2, 0}, TcoP{3, 0});
    EXPECT_EQ(line.c.x, 0);
    EXPECT_EQ(line.b.x, 0);
    EXPECT_EQ(line.a.x, 3);
    const TcoP p0{0, 0}, p1{1, 3}, p2{4, -2}, p3{5, 1};
    const TcubicCoefficients k = bezierPowerCoefficients(p0, p1, p2, p3);
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
        const TcoP e = bezierAt(p0, p1, p2, p3, t);
        expectPoint(evalCubicPoly(t, k), e.x, e.y);
    }

    TcubicCoefficients identity;  // x(t) = t
    identity.a = TcoP{1, 0};
    EXPECT_NEAR(bezierParamAtX(0.25, identity), 0.25, 0.001);
    EXPECT_EQ(bezierParamAtX(0, identity), 0);
    const double t = bezierParamAtX(3.5, k);
    EXPECT_NEAR(evalCubicPoly(t, k).x, 3.5, 0.01);
    TcubicCoefficients broken;
    broken.a = TcoP{NAN, 0};
    EXPECT_TRUE(std::isfinite(bezierParamAtX(0.5, broken)));  // no endless bisection
}

TEST(GeomBezier, SplittingReproducesTheCurve) {
    const TcoP p0{0, 0}, p1{1, 3}, p2{4, -2}, p3{5, 1};
    TbezierPiece l, r;
    splitBezierAt(p0, p1, p2, p3, 0, l, r);
    for (const TcoP& p : l) expectPoint(p, 0, 0);
    expectPoint(r[1], 1, 3);
    expectPoint(r[2], 4, -2);

    splitBezierAt(p0, p1, p2, p3, 0.3, l, r);
    for (double u : {0.0, 0.25, 0.5, 1.0}) {
        const TcoP whole = bezierAt(p0, p1, p2, p3, 0.3 * u);
        expectPoint(bezierAt(l[0], l[1], l[2], l[3], u), whole.x, whole.y);
        const TcoP rest = bezierAt(p0, p1, p2, p3, 0.3 + 0.7 * u);
        expectPoint(bezierAt(r[0], r[1], r[2], r[3], u), rest.x, rest.y);
    }
    TcoP q, rr;
    bezierHalfInnerControls(p0, p1, p2, p3, q, rr);
    splitBezierAt(p0, p1, p2, p3, 0.5, l, r);
    expectPoint(q, l[2].x, l[2].y);
    expectPoint(rr, r[1].x, r[1].y);

    const TbezierPiece c = quadToCubic(TcoP{0, 0}, TcoP{3, 3}, TcoP{6, 0});
    expectPoint(c[1], 2, 2);
    expectPoint(c[2], 4, 2);
}

TEST(GeomBezier, IndexArithmetic) {
    const TcoPointArray seven(7);
    EXPECT_EQ(bezierAnchorCount(seven), 3);
    EXPECT_EQ(bezierSegmentCount(seven), 2);
    EXPECT_EQ(bezierAnchorCount(TcoPointArray{}), 0);
    struct Case {
        int32_t i;
        int kind;
        int32_t anchorIndex, anchorNumber;
    };
    for (Case c :
         {Case{0, 0, 0, 0}, Case{1, 2, 0, 0}, Case{2, 1, 3, 1}, Case{3, 0, 3, 1}, Case{4, 2, 3, 1}, Case{5, 1, 6, 2}}) {
        EXPECT_EQ(bezierPointKind(c.i), c.kind) << c.i;
        EXPECT_EQ(bezierAnchorIndexOf(c.i), c.anchorIndex) << c.i;
        EXPECT_EQ(bezierAnchorNumberOf(c.i), c.anchorNumber) << c.i;
    }
    EXPECT_EQ(bezierIndexOfAnchor(4), 12);
    EXPECT_EQ(alignIndexDown(0, 7), 6);
    EXPECT_EQ(alignIndexDown(1, 7), 7);
    EXPECT_EQ(alignIndexDown(2, 7), 5);
}

// An open run of five anchors becomes C2 at its three inner anchors; its ends keep their tangents.
TEST(GeomBezier, SmoothOpenRunIsC2) {
    TcoPointArray a;
    const TcoP anchors[] = {{0, 0}, {10, 5}, {20, -3}, {35, 2}, {40, 10}};
    for (int j = 0; j < 5; ++j) {
        a.push_back(anchors[j]);
        if (j < 4) {
            a.push_back(TcoP{anchors[j].x + 1, anchors[j].y + 2});
            a.push_back(TcoP{anchors[j + 1].x - 1, anchors[j + 1].y});
        }
    }
    const TcoPointArray before = a;
    smoothBezierSpline(a, 0, 4, false);
    expectPoint(a[1], before[1].x, before[1].y);
    expectPoint(a[11], before[11].x, before[11].y);
    for (size_t j = 0; j <= 4; ++j) expectPoint(a[3 * j], anchors[j].x, anchors[j].y);
    for (size_t j = 1; j <= 3; ++j) {
        TcoP l, r;
        secondDerivativesAt(a, j, l, r);
        expectPoint(l, r.x, r.y, 1e-9);
        // The controls stay symmetric about their anchor.
        expectPoint(TcoP{a[3 * j - 1].x + a[3 * j + 1].x, a[3 * j - 1].y + a[3 * j + 1].y}, 2 * anchors[j].x,
                    2 * anchors[j].y, 1e-12);
    }

    // A sub-range only touches its own inner nodes.
    TcoPointArray part = before;
    smoothBezierSpline(part, 1, 3, false);
    for (size_t i : {1u, 4u, 8u, 11u}) expectPoint(part[i], before[i].x, before[i].y, 0);
    EXPECT_NE(part[7].x, before[7].x);
}

TEST(GeomBezier, SmoothLeavesShortOrMalformedArraysAlone) {
    auto unchanged = [](TcoPointArray a, int32_t first, int32_t last, bool closed) {
        const TcoPointArray copy = a;
        smoothBezierSpline(a, first, last, closed);
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].x != copy[i].x || a[i].y != copy[i].y) return false;
        return true;
    };
    const TcoPointArray onePiece{{0, 0}, {1, 1}, {2, 1}, {3, 0}};
    EXPECT_TRUE(unchanged(onePiece, 0, 1, false));  // two nodes only
    const TcoPointArray badLength{{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 4}};
    EXPECT_TRUE(unchanged(badLength, 0, 1, false));
    const TcoPointArray twoPieces{{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 4}, {5, 4}, {6, 0}};
    EXPECT_FALSE(unchanged(twoPieces, 0, 2, false));
    EXPECT_TRUE(unchanged(twoPieces, 2, 0, false));  // an open curve does not wrap
    EXPECT_TRUE(unchanged(twoPieces, 0, 3, false));  // beyond the last anchor
    EXPECT_TRUE(unchanged(TcoPointArray{}, -1, -1, true));
}

// Smoothing a whole closed curve approaches the periodic spline: C2 all round, the seam included.
TEST(GeomBezier, SmoothWholeClosedCurve) {
    TcoPointArray a;
    const TcoP anchors[] = {{0, 0}, {10, 0}, {12, 8}, {3, 11}};
    for (int j = 0; j < 4; ++j) {
        const TcoP& p = anchors[j];
        const TcoP& q = anchors[(j + 1) % 4];
        a.push_back(p);
        a.push_back(TcoP{p.x + (q.x - p.x) / 3, p.y + (q.y - p.y) / 3});
        a.push_back(TcoP{p.x + 2 * (q.x - p.x) / 3, p.y + 2 * (q.y - p.y) / 3});
    }
    a.push_back(anchors[0]);

    // A range that wraps past the closing anchor smooths the seam: node 0 is inner there.
    TcoPointArray seam = a;
    smoothBezierSpline(seam, 3, 1, true);
    TcoP l, r;
    secondDerivativesAt(seam, 0, l, r);
    expectPoint(l, r.x, r.y, 1e-9);
    expectPoint(seam[4], a[4].x, a[4].y, 0);  // outside the range

    smoothBezierSpline(a, -1, -1, true);
    expectPoint(a[12], 0, 0, 0);
    for (size_t j = 0; j < 4; ++j) {
        TcoP l, r;
        secondDerivativesAt(a, j, l, r);
        expectPoint(l, r.x, r.y, 1e-6);
    }
}

TEST(GeomBezier, ControlPolygonAsUniformBSpline) {
    // A closed curve of four pieces from a four-point control polygon.
    const TcoPointArray polygon{{0, 0}, {12, 0}, {12, 12}, {0, 12}};
    TcoPointArray a(13, TcoP{0, 0});
    controlPolygonToBezierAll(a, polygon, true);  // first..last 0..4 is not the whole curve: n = 5 != 6
    for (const TcoP& p : a) expectPoint(p, 0, 0, 0);
    controlPolygonToBezier(a, -1, -1, true, polygon);
    for (size_t j = 0; j < 4; ++j) {
        // Node j + 1 belongs to polygon point j: (P[j-1] + 4 P[j] + P[j+1]) / 6.
        const TcoP& prev = polygon[(j + 3) % 4];
        const TcoP& cur = polygon[j];
        const TcoP& next = polygon[(j + 1) % 4];
        const size_t anchor = 3 * ((j + 1) % 4);
        expectPoint(a[anchor], (prev.x + 4 * cur.x + next.x) / 6, (prev.y + 4 * cur.y + next.y) / 6);
    }
    expectPoint(a[12], a[0].x, a[0].y, 0);
    for (size_t j = 0; j < 4; ++j) {
        TcoP l, r;
        secondDerivativesAt(a, j, l, r);
        expectPoint(l, r.x, r.y, 1e-9);
    }

    // An open curve of three pieces takes a polygon of two points; its ends stay where they were.
    TcoPointArray open{{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {20, 0}};
    open[8] = TcoP{19, 1};
    controlPolygonToBezierAll(open, TcoPointArray{{5, 10}, {15, 10}}, false);
    expectPoint(open[0], 0, 0);
    expectPoint(open[1], 1, 1);
    expectPoint(open[9], 20, 0);
    expectPoint(open[8], 19, 1);
    expectPoint(open[2], 3, 5.5);  // midway between node 0's control and the first polygon point
    expectPoint(open[4], 5 + 10.0 / 3, 10);
    expectPoint(open[3], (open[2].x + open[4].x) / 2, (open[2].y + open[4].y) / 2);
    controlPolygonToBezierAll(open, TcoPointArray{{5, 10}}, false);  // wrong polygon length: nothing
    expectPoint(open[4], 5 + 10.0 / 3, 10);
}

TEST(GeomBezier, FatLineBoundsHoldTheWholePiece) {
    double left, right;
    bezierFatLineBounds(TcoP{0, 0}, TcoP{3, -1}, TcoP{6, -1}, TcoP{9, 0}, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_DOUBLE_EQ(right, 0.75);
    bezierFatLineBounds(TcoP{0, 0}, TcoP{3, 1}, TcoP{6, -1}, TcoP{9, 0}, left, right);
    EXPECT_DOUBLE_EQ(left, 4.0 / 9);
    EXPECT_DOUBLE_EQ(right, 4.0 / 9);

    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-100, 100);
    for (int round = 0; round < 500; ++round) {
        const TcoP p0{coord(rng), coord(rng)}, p1{coord(rng), coord(rng)}, p2{coord(rng), coord(rng)},
            p3{coord(rng), coord(rng)};
        bezierFatLineBounds(p0, p1, p2, p3, left, right);
        for (int i = 0; i <= 64; ++i) {
            const double d = signedLineDistance(bezierAt(p0, p1, p2, p3, i / 64.0), p0, p3);
            EXPECT_LE(d, right + 1e-9);
            EXPECT_GE(d, -left - 1e-9);
        }
    }
}

TEST(GeomBezier, MayTouchRect) {
    const TcoRect r = makeCoRect(0, 10, 10, 0);
    // Entirely above: rejected before the band test.
    EXPECT_FALSE(bezierMayTouchRect(TcoP{-5, 20}, TcoP{0, 30}, TcoP{10, 30}, TcoP{15, 20}, r));
    // The chord passes beside the rectangle, the bulge reaches into it.
    EXPECT_TRUE(bezierMayTouchRect(TcoP{-5, 14}, TcoP{0, 2}, TcoP{10, 2}, TcoP{15, 14}, r));
    // The band misses although the bounding box of the points overlaps.
    EXPECT_FALSE(bezierMayTouchRect(TcoP{-10, 40}, TcoP{-9, 39}, TcoP{39, -9}, TcoP{40, -10}, r));
    EXPECT_TRUE(bezierMayTouchRect(TcoP{-10, 5}, TcoP{0, 5}, TcoP{10, 5}, TcoP{20, 5}, r));
    EXPECT_TRUE(bezierMayTouchRect(TcoP{2, 2}, TcoP{3, 3}, TcoP{4, 3}, TcoP{5, 2}, r));  // inside
    // A loop whose ends meet, and controls beyond the chord's ends: the curve passes through boxes
    // the band along the chord misses.
    EXPECT_TRUE(bezierMayTouchRect(TcoP{0, 0}, TcoP{-5, 10}, TcoP{5, 10}, TcoP{0, 0}, makeCoRect(-0.5, 8, 0.5, 7)));
    EXPECT_TRUE(bezierMayTouchRect(TcoP{0, 0}, TcoP{-10, 1}, TcoP{20, 1}, TcoP{10, 0}, makeCoRect(-2, 1, -1.5, 0)));
    TcoQuad q;
    bezierFatLineQuad(TcoP{0, 0}, TcoP{3, -1}, TcoP{6, -1}, TcoP{9, 0}, q);
    expectPoint(q[2], 9, -0.75);
}

}  // namespace
}  // namespace trevix
