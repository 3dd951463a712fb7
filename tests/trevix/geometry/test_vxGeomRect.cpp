#include "trevix/geometry/vxGeomRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "trevix/geometry/expectPoint.h"

namespace trevix {
namespace {

using testing::expectPoint;

void expectRect(const TcoRect& r, double l, double t, double rr, double b, double tol = 1e-12) {
    EXPECT_NEAR(r.left, l, tol);
    EXPECT_NEAR(r.top, t, tol);
    EXPECT_NEAR(r.right, rr, tol);
    EXPECT_NEAR(r.bottom, b, tol);
}

TEST(GeomRect, UnionsAndPoints) {
    TcoRect r;  // not valid yet
    TcoRect s = makeCoRect(1, 2, 3, 0);
    s.valid = false;
    EXPECT_TRUE(coRectUnion(r, s));  // copied, flag included
    EXPECT_FALSE(r.valid);
    r = makeCoRect(0, 10, 10, 0);
    EXPECT_FALSE(coRectUnion(r, makeCoRect(2, 8, 8, 2)));
    EXPECT_TRUE(coRectUnion(r, makeCoRect(2, 12, 8, 2)));
    expectRect(r, 0, 12, 10, 0);

    TcoRect b;
    coRectAddPoint(b, TcoP{3, 4});
    EXPECT_TRUE(b.valid);
    expectRect(b, 3, 4, 3, 4);
    const TcoP more[] = {{-1, 0}, {5, 9}};
    coRectAddPoints(b, more);
    expectRect(b, -1, 9, 5, 0);

    EXPECT_FALSE(coRectOfPoints({}).valid);
    const TcoRect q = coRectOfQuad(TcoP{0, 0}, TcoP{2, 1}, TcoP{1, 3}, TcoP{-1, 2});
    EXPECT_TRUE(q.valid);
    expectRect(q, -1, 3, 2, 0);
    TcoP tl, tr, br, bl;
    boundingCornerPoints(more, tl, tr, br, bl);
    expectPoint(tr, 5, 9);
    expectPoint(bl, -1, 0);
}

TEST(GeomRect, IntersectionAndOverlap) {
    TcoRect out;
    EXPECT_TRUE(coRectIntersection(makeCoRect(0, 10, 10, 0), makeCoRect(10, 5, 20, -5), out));
    expectRect(out, 10, 5, 10, 0);
    EXPECT_FALSE(coRectIntersection(makeCoRect(0, 10, 10, 0), makeCoRect(11, 5, 20, -5), out));
    EXPECT_TRUE(coRectsOverlap(makeCoRect(0, 10, 10, 0), makeCoRect(10, 10, 20, 0)));

    const TcoRect b = makeCoRect(0, 10, 10, 0);
    struct Case {
        TcoRect a;
        int code;
    };
    for (Case c : {Case{makeCoRect(-5, 20, 20, -5), 0},  // contains b
                   Case{makeCoRect(2, 8, 8, 2), 1},  // inside b
                   Case{makeCoRect(20, 8, 30, 2), 0},  // apart
                   Case{makeCoRect(5, 20, 20, -5), 2},  // only the left edge
                   Case{makeCoRect(-5, 20, 5, -5), 3},  // only the right edge
                   Case{makeCoRect(2, 20, 8, -5), 6},  // left and right
                   Case{makeCoRect(-5, 8, 20, 2), 7},  // top and bottom
                   Case{makeCoRect(5, 5, 20, -5), 8},  // top and left
                   Case{makeCoRect(-5, 5, 5, -5), 9},  // top and right
                   Case{makeCoRect(5, 20, 20, 5), 10},  // bottom and left
                   Case{makeCoRect(2, 20, 8, 5), 12},  // left, right and bottom
                   Case{makeCoRect(5, 8, 20, 2), 15}})  // left, top and bottom
        EXPECT_EQ(coRectEdgeOverlapCode(c.a, b), c.code)
            << c.a.left << " " << c.a.top << " " << c.a.right << " " << c.a.bottom;
}

TEST(GeomRect, GrowingAndMoving) {
    TcoRect r = makeCoRect(0, 10, 10, 0);
    coRectInflate(r, -6);
    expectRect(r, 0, 10, 10, 0);
    coRectInflate(r, -4);
    expectRect(r, 4, 6, 6, 4);

    const TcoRect s = makeCoRect(0, 10, 10, 0);
    expectRect(coRectInflatedX(s, -5), 0, 10, 10, 0);
    expectRect(coRectInflatedY(s, 1), 0, 11, 10, -1);
    expectRect(coRectInsetForPen(s, 2), 1, 9, 9, 1);
    expectRect(coRectInsetForPen(s, 100), 0.5 * 4.9999, 10 - 0.5 * 4.9999, 10 - 0.5 * 4.9999, 0.5 * 4.9999);
    expectRect(coRectWithMinHeight(s, 15), 0, 10, 10, -5);
    expectRect(coRectScaledAboutCenter(s, 2), -5, 15, 15, -5);
    expectRect(coRectScaled(s, 2), 0, 20, 20, 0);
    expectRect(coRectScaledFromTopLeft(s, 0.5), 0, 10, 5, 5);
    expectRect(coRectCenteredAt(s, TcoP{0, 0}), -5, 5, 5, -5);
    expectRect(coRectTurned(makeCoRect(0, 2, 10, 0)), 4, 6, 6, -4);
    expectRect(coRectOffsetted(s, 1, -1), 1, 9, 11, -1);
    EXPECT_DOUBLE_EQ(coRectMinSide(makeCoRect(0, 2, 10, 0)), 2);
    EXPECT_DOUBLE_EQ(coRectAspect(makeCoRect(0, 2, 10, 0), 7), 5);
    EXPECT_EQ(coRectAspect(makeCoRect(0, 0, 10, 0), 7), 7);

    double w = 20, h = 10;
    growSizePair(w, h, 10);
    EXPECT_DOUBLE_EQ(w, 30);
    EXPECT_DOUBLE_EQ(h, 15);
    growSizePairBySign(w, h, '-', 15);
    EXPECT_DOUBLE_EQ(w, 15);
    growSizePairBySign(w, h, '*', 15);
    EXPECT_DOUBLE_EQ(w, 15);
    double zw = 0, zh = 5;
    growSizePair(zw, zh, 3);
    EXPECT_EQ(zh, 5);
}

TEST(GeomRect, MappingFallsBackToIdentity) {
    double sx, sy, ox, oy;
    coRectMapping(makeCoRect(0, 10, 10, 0), makeCoRect(100, 50, 120, 30), sx, sy, ox, oy);
    EXPECT_DOUBLE_EQ(sx, 2);
    EXPECT_DOUBLE_EQ(sy, 2);
    EXPECT_DOUBLE_EQ(ox, 100);
    EXPECT_DOUBLE_EQ(oy, 30);
    coRectMapping(makeCoRect(0, 10, 0, 0), makeCoRect(100, 50, 120, 30), sx, sy, ox, oy);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
}

TEST(GeomRect, ThickSegmentsAndPolylines) {
    TcoQuad q;
    segmentQuadLR(TcoP{0, 0}, TcoP{10, 0}, 1, 2, q);  // left of +x is up
    expectPoint(q[0], 0, 1);
    expectPoint(q[2], 10, -2);
    segmentQuadLR(TcoP{10, 0}, TcoP{0, 0}, 1, 2, q);  // reversed: left is down
    expectPoint(q[0], 0, 2);
    expectPoint(q[3], 0, -1);
    segmentQuadLR(TcoP{0, 0}, TcoP{0, 10}, 1, 2, q);  // upward: left is -x
    expectPoint(q[0], -1, 10);
    expectPoint(q[2], 2, 0);
    segmentQuadLR(TcoP{0, 0}, TcoP{10, 10}, 1, 1, q);
    expectPoint(q[0], -std::sqrt(0.5), std::sqrt(0.5));

    const TcoPointArray pts{{0, 0}, {5, 0}, {10, 0}};
    expectRect(coRectOfThickPolyline(pts, false, 2), 0, 1, 10, -1);
    expectRect(coRectOfThickPolyline(pts, true, 2), -1, 1, 11, -1);
    expectRect(coRectOfThickPolyline(TcoPointArray{{3, 3}}, false, 2), 2, 4, 4, 2);
    EXPECT_FALSE(coRectOfThickPolyline(TcoPointArray{}, false, 2).valid);
    EXPECT_FALSE(coRectOfThickPolyline(TcoPointArray{}, true, 2).valid);
    TcoRect r;
    EXPECT_TRUE(coRectAddThickSegment(r, TcoP{0, 0}, TcoP{0, 10}, 4));
    expectRect(r, -2, 10, 2, 0);
}

TEST(GeomRect, CornersAndDragRectangles) {
    const TcoPointArray c = coRectCornerArray(makeCoRect(0, 4, 8, 0));
    ASSERT_EQ(c.size(), 4u);
    expectPoint(c[2], 8, 0);

    // A drag from (0, 10) to (4, 0), forced square: the far corner moves to keep the side 4.
    TcoP p0{0, 10}, p1{4, 99}, p2{99, 99}, p3{99, 0};
    dragRectCorners(p0, p1, p2, p3, true);
    expectPoint(p1, 4, 10);
    expectPoint(p2, 4, 6);
    expectPoint(p3, 0, 6);
    expectRect(coRectOfDragCorners(p0, p1, p2, p3), 0, 10, 4, 6);

    double a, b;
    coRectDiamondAngles(makeCoRect(0, 2, 2, 0), a, b);
    EXPECT_NEAR(a, M_PI / 2, 1e-12);
    EXPECT_NEAR(b, M_PI / 2, 1e-12);

    for (int code = 0; code < 9; ++code) {
        double u = 0.25, v = 0.125;
        unitSquareOrientation(u, v, code);
        EXPECT_TRUE(u >= 0 && u <= 1 && v >= 0 && v <= 1);
    }
    double u = 0.25, v = 0.125;
    unitSquareOrientation(u, v, 3);
    EXPECT_EQ(u, 0.875);
    EXPECT_EQ(v, 0.25);
}

TEST(GeomRect, AspectFitting) {
    double w, h;
    aspectFitSize(makeCoRect(0, 100, 0, 0), 2, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    aspectFitSize(makeCoRect(0, 100, 200, 0), 2, w, h);  // a tie keeps the full height
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    aspectFitSize(makeCoRect(0, 100, 200, 0), 4, w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 50);
    aspectFitSize(makeCoRect(0, 100, 200, 0), NAN, w, h);  // unordered: the width branch
    EXPECT_EQ(w, 200);
    int32_t iw, ih;
    aspectFitSizeInt(5, 5, 0.5, iw, ih);  // 2.5 x 5: halves go to the even neighbour
    EXPECT_EQ(iw, 2);
    EXPECT_EQ(ih, 5);

    const TcoRect r = makeCoRect(0, 100, 200, 0);
    expectRect(coRectFitAspect(r, 12, 1), 50, 100, 150, 0);  // centre, middle
    expectRect(coRectFitAspect(r, 16, 1), 100, 100, 200, 0);  // right, bottom
    expectRect(coRectFitAspect(r, 15, 4), 0, 50, 200, 0);  // bottom
    expectRect(coRectFitAspect(r, 6, 4), 0, 75, 200, 25);  // left, middle
    expectRect(coRectFitAspect(r, 99, 1), 0, 100, 100, 0);  // unknown: left, top
    expectRect(coRectFitAspectInSize(13, 200, 100, 1), 100, 100, 200, 0);
    expectRect(coRectFitAspectTopLeft(makeCoRect(10, 100, 210, 0), 16, 1), 10, 100, 110, 0);
}

TEST(GeomRect, ResizeByHandle) {
    const TcoRect r = makeCoRect(0, 100, 200, 0);
    // The left edge may not reach the right one.
    expectRect(coRectResizeByHandle(r, 0, TcoP{200, 50}, false), 0, 100, 200, 0);
    expectRect(coRectResizeByHandle(r, 0, TcoP{150, 50}, false), 150, 100, 200, 0);
    expectRect(coRectResizeByHandle(r, 7, TcoP{250, -20}, false), 0, 100, 250, -20);
    expectRect(coRectResizeByHandle(r, 9, TcoP{250, -20}, false), 0, 100, 200, 0);
    // Top-left with the aspect kept: the bottom stays.
    expectRect(coRectResizeByHandle(r, 4, TcoP{150, 500}, true), 150, 25, 200, 0);
    expectRect(coRectResizeByHandle(r, 2, TcoP{0, 50}, true), 0, 50, 100, 0);
    // No aspect to keep for a flat rectangle.
    expectRect(coRectResizeByHandle(makeCoRect(0, 0, 200, 0), 1, TcoP{300, 0}, true), 0, 0, 200, 0);
    // A drag that collapses the rectangle restarts it at the standard size.
    const TcoRect tiny = makeCoRect(0, 10, 20, 0);
    expectRect(coRectResizeByHandle(tiny, 1, TcoP{1e-8, 0}, true), 0, 10, 100, -40);

    const TcoRect inner = makeCoRect(50, 80, 150, 20);
    expectRect(coRectResizeByHandleAround(r, inner, 0, TcoP{50, 0}, false), 0, 100, 200, 0);
    expectRect(coRectResizeByHandleAround(r, inner, 0, TcoP{49, 0}, false), 49, 100, 200, 0);
    expectRect(coRectResizeByHandleAround(r, inner, 2, TcoP{0, 80}, false), 0, 100, 200, 0);
    expectRect(coRectResizeByHandleAround(r, inner, 2, TcoP{0, 81}, false), 0, 81, 200, 0);
}

}  // namespace
}  // namespace trevix
