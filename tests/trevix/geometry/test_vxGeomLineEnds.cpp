#include "trevix/geometry/vxGeomLineEnds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "trevix/geometry/vxGeomVec.h"

namespace trevix {
namespace {

void expectPoint(const TcoP& p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

TEST(LineEnds, SymbolOutlines) {
    const TcoP p1{0, 0}, p2{10, 0};
    std::array<TcoP, 3> tri;
    arrowTriangle(p1, p2, 2, tri);
    expectPoint(tri[0], 10, 0);
    expectPoint(tri[1], 0, 2);
    expectPoint(tri[2], 0, -2);

    arrowTriangleBack(p1, p2, 2, tri);
    expectPoint(tri[0], 0, 0);
    expectPoint(tri[1], 10, -2);
    expectPoint(tri[2], 10, 2);

    TcoQuad q;
    arrowNotched(p1, p2, 2, q);
    expectPoint(q[3], 3.33, 0);

    arrowHeadAtEnd(p1, p2, 4, 1, tri);
    expectPoint(tri[0], 10, 0);
    expectPoint(tri[1], 6, 1);

    arrowDiamond(p1, p2, 1, q);
    expectPoint(q[0], 10, 0);
    expectPoint(q[1], 5, 1);
    expectPoint(q[2], 0, 0);
    expectPoint(q[3], 5, -1);

    segmentBox(p1, p2, 1, q);
    expectPoint(q[0], 10, -1);
    expectPoint(q[1], 10, 1);
    expectPoint(q[2], 0, 1);
    expectPoint(q[3], 0, -1);

    // A segment without length gives its point for every corner.
    segmentBox(p2, p2, 1, q);
    for (const TcoP& c : q) expectPoint(c, 10, 0);
}

TEST(OutlineGaps, RectangleGapMovesRoundTheCornerTowardsQ) {
    const TcoRect r = makeCoRect(0, 100, 50, 0);
    ToutlineGap g;
    g.p = TcoP{0, 98};
    g.q = TcoP{-20, 150};
    g.w = 10;
    coRectSideAnchor(r, g);
    EXPECT_TRUE(g.done);
    expectPoint(g.a, std::sqrt(51.0), 100);
    expectPoint(g.b, 0, 93);
    EXPECT_NEAR(coPDistance(g.a, g.b), 10, 1e-9);

    // Approached from below, the top end is not moved; away from the corners nothing moves.
    g.q = TcoP{-20, -50};
    coRectSideAnchor(r, g);
    expectPoint(g.a, 0, 100);
    g.p = TcoP{30, 1};
    coRectSideAnchor(r, g);
    expectPoint(g.a, 25, 0);
    expectPoint(g.b, 35, 0);
    // On the bottom side approached from the right, the right end is cut at the corner.
    g.p = TcoP{48, 0};
    g.q = TcoP{80, -10};
    coRectSideAnchor(r, g);
    expectPoint(g.a, 43, 0);
    expectPoint(g.b, 50, std::sqrt(51.0));
}

TEST(OutlineGaps, EllipseGapIsSymmetric) {
    const TcoRect r = makeCoRect(-100, 100, 100, -100);
    ToutlineGap g;
    g.p = TcoP{0, 100};
    g.w = 20;
    ellipseGapEnds(r, g);
    EXPECT_TRUE(g.done);
    EXPECT_NEAR(coPDistance(g.a, g.b), 20, 0.2);
    EXPECT_NEAR(g.a.x, -g.b.x, 1e-9);
    EXPECT_NEAR(g.a.y, g.b.y, 1e-9);

    // Degenerate: no width collapses to p; a flat ellipse or a width beyond its size stops at a
    // quarter turn each way.
    g.w = 0;
    ellipseGapEnds(r, g);
    expectPoint(g.a, 0, 100);
    expectPoint(g.b, 0, 100);
    for (const TcoRect& flat : {makeCoRect(0, 0, 0, 0), r}) {
        g.w = 1e6;
        ellipseGapEnds(flat, g);
        EXPECT_TRUE(std::isfinite(g.a.x));
    }
}

TlabelLayout label(uint8_t mode, double t) {
    TlabelLayout L;
    L.w = 20;
    L.h = 10;
    L.code = 0;
    L.t = t;
    L.mode = mode;
    L.gap = 5;
    return L;
}

TEST(SegmentLabels, HorizontalSegment) {
    TlabelLayout L = label(0, 0.5);
    placeSegmentLabel(L, 0, 0, 100, 0);
    EXPECT_DOUBLE_EQ(L.x, 40);
    EXPECT_DOUBLE_EQ(L.y, 15);
    EXPECT_TRUE(std::isnan(L.c1.x));

    // Given the other way round: fraction 1 - t, and the left normal points down.
    L = label(0, 0.25);
    placeSegmentLabel(L, 100, 0, 0, 0);
    EXPECT_DOUBLE_EQ(L.x, 65);
    EXPECT_DOUBLE_EQ(L.y, -5);

    // Centred on the line, which breaks 150 units beyond each end of the label, in the given
    // direction.
    TlabelLayout c = label(2, 0.5);
    c.w = 200;
    placeSegmentLabel(c, 1000, 0, 0, 0);
    EXPECT_DOUBLE_EQ(c.x, 400);
    EXPECT_DOUBLE_EQ(c.y, 5);
    expectPoint(c.c1, 750, 0);
    expectPoint(c.c2, 250, 0);
    // When the breaks would fall off the segment, the label goes beside it.
    c = label(2, 0.5);
    placeSegmentLabel(c, 0, 0, 100, 0);
    EXPECT_TRUE(std::isnan(c.c1.x));
    EXPECT_DOUBLE_EQ(c.y, 15);
}

TEST(SegmentLabels, VerticalAndObliqueSegments) {
    TlabelLayout L = label(1, 0.5);  // right of an upward line
    L.along = true;
    L.angle = 7;
    placeSegmentLabel(L, 0, 0, 0, 100);
    EXPECT_DOUBLE_EQ(L.x, 15);
    EXPECT_DOUBLE_EQ(L.y, 50);
    EXPECT_DOUBLE_EQ(L.angle, M_PI / 2);

    L = label(0, 0.5);  // left of an upward line, upright
    L.angle = 7;
    placeSegmentLabel(L, 0, 0, 0, 100);
    EXPECT_DOUBLE_EQ(L.x, -5 - 20 - 150);
    EXPECT_DOUBLE_EQ(L.y, 55);
    EXPECT_EQ(L.angle, 7);  // upright labels keep their angle

    // Oblique, upright, above a rising line: the box's bottom-right corner sits 55 units off
    // the line's midpoint along the normal.
    L = label(0, 0.5);
    placeSegmentLabel(L, 0, 0, 100, 100);
    const double k = 55 / std::sqrt(2.0);
    EXPECT_NEAR(L.x, 50 - k - 20, 1e-9);
    EXPECT_NEAR(L.y, 50 + k + 10, 1e-9);

    // Oblique, along: rotated by the line's direction, the box starts at the fraction.
    L = label(0, 0.5);
    L.along = true;
    placeSegmentLabel(L, 0, 0, 100, 100);
    EXPECT_NEAR(L.angle, M_PI / 4, 1e-12);
    const double d = std::sqrt(2.0) * 50 - 10;  // offset along the line
    const TcoP D{d / std::sqrt(2.0), d / std::sqrt(2.0)};
    EXPECT_NEAR(L.x, D.x - 5 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(L.y, D.y + 5 / std::sqrt(2.0) + 10, 1e-9);

    // Centred on an oblique line: both crossings lie on it, in the given direction.
    L = label(2, 0.5);
    placeSegmentLabel(L, 1000, 1000, 0, 0);
    ASSERT_FALSE(std::isnan(L.c1.x));
    EXPECT_NEAR(L.c1.x, L.c1.y, 1e-9);
    EXPECT_GT(L.c1.x, L.c2.x);
    EXPECT_NEAR(L.x, 500 - 10, 1e-9);
    EXPECT_NEAR(L.y, 500 + 5, 1e-9);

    // Nearly vertical: the crossings share their x and are ordered up the line, as on a vertical one.
    for (const double dx : {0.0, 1e-9}) {
        L = label(2, 0.5);
        placeSegmentLabel(L, 0, 0, dx, 1000);
        ASSERT_FALSE(std::isnan(L.c1.x)) << dx;
        EXPECT_LT(L.c1.y, L.c2.y) << dx;
    }
}

TEST(SegmentLabels, ZeroLengthSegment) {
    TlabelLayout L = label(0, 0.5);
    L.angle = 3;
    placeSegmentLabel(L, 7, 8, 7, 8);
    EXPECT_EQ(L.x, 7);
    EXPECT_EQ(L.y, 8);
    EXPECT_EQ(L.angle, 0);
    EXPECT_TRUE(std::isnan(L.c1.x));
}

}  // namespace
}  // namespace trevix
