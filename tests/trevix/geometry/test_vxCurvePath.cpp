#include "trevix/geometry/vxCurvePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/geometry/expectPoint.h"

namespace trevix {
namespace {

constexpr double pi = std::numbers::pi;

// A canvas that knows only its resolution.
class TresolutionCanvas : public TvxCanvasBase {
public:
    explicit TresolutionCanvas(double ppu) : ppu_(ppu) {}
    double pixelsPerUnit() const override { return ppu_; }
    double worldLenMaxToDeviceF(double len) const override { return ppu_ * len; }

private:
    double ppu_;
};

// One world unit per pixel, and no point is ever close enough to be dropped.
class TkeepAllCanvas : public TresolutionCanvas {
public:
    TkeepAllCanvas() : TresolutionCanvas(1) {}
    double deviceLenToLocal(double) const override { return -1; }
};

double signedArea(const TPs& ps) { return testing::signedArea(ps.points.data(), size_t(ps.count())); }

// ---- arc flattening ---------------------------------------------------------------------

TEST(ArcFlattening, DegenerateArcsAppendTheCentre) {
    TresolutionCanvas canvas(1);
    for (const double rx : {0.0, -1.0, 1e-8}) {
        TPs ps;
        canvas.appendArc(ps, TcoP{3, 4}, rx, 5, 0, pi, true);
        ASSERT_EQ(ps.count(), 1);
        EXPECT_EQ(ps.getX(0), 3);
        EXPECT_EQ(ps.getY(0), 4);
    }
    TPs ps;
    canvas.appendArc(ps, TcoP{3, 4}, 5, 5, 0, INFINITY, true);
    EXPECT_EQ(ps.count(), 1);
    // Radii or a device scale that are not finite have no arc either.
    for (const double bad : {double(INFINITY), double(NAN)}) {
        TPs r;
        canvas.appendArc(r, TcoP{3, 4}, bad, 5, 0, pi, true);
        EXPECT_EQ(r.count(), 1) << bad;
        TPs s;
        TresolutionCanvas(bad).appendArc(s, TcoP{3, 4}, 5, 5, 0, pi, true);
        EXPECT_EQ(s.count(), 1) << bad;
    }
}

TEST(ArcFlattening, PointsLieOnTheArcBetweenExactEnds) {
    TresolutionCanvas canvas(0.5);
    TPs ps;
    canvas.appendArc(ps, TcoP{10, 20}, 40, 40, 0, pi / 2, true);
    ASSERT_GE(ps.count(), 4);
    EXPECT_NEAR(ps.getX(0), 50, 1e-12);
    EXPECT_NEAR(ps.getY(0), 20, 1e-12);
    EXPECT_NEAR(ps.lastX(), 10, 1e-12);
    EXPECT_NEAR(ps.lastY(), 60, 1e-12);
    double prevAngle = -1;
    for (int32_t i = 0; i < ps.count(); ++i) {
        EXPECT_NEAR(std::hypot(ps.getX(i) - 10, ps.getY(i) - 20), 40, 1e-9);
        const double a = std::atan2(ps.getY(i) - 20, ps.getX(i) - 10);
        EXPECT_GT(a, prevAngle);  // counter-clockwise
        prevAngle = a;
    }
}

TEST(ArcFlattening, ClockwiseTakesTheOtherWayRound) {
    TresolutionCanvas canvas(1);
    TPs ps;
    // From pi/2 clockwise to 0: a quarter, not three quarters.
    canvas.appendArc(ps, TcoP{0, 0}, 10, 10, pi / 2, 0, false);
    EXPECT_NEAR(ps.getX(0), 0, 1e-12);
    EXPECT_NEAR(ps.getY(0), 10, 1e-12);
    EXPECT_NEAR(ps.lastX(), 10, 1e-12);
    for (int32_t i = 0; i < ps.count(); ++i) {
        EXPECT_GE(ps.getX(i), -1e-9);
        EXPECT_GE(ps.getY(i), -1e-9);
    }
}

TEST(ArcFlattening, PieceCountFollowsTheDeviceSize) {
    // Points closer than two device pixels are dropped: a quarter arc of one pixel radius keeps
    // only its two ends.
    TresolutionCanvas canvas(1);
    TPs tiny;
    canvas.appendArc(tiny, TcoP{0, 0}, 1, 1, 0, pi / 2, true);
    EXPECT_EQ(tiny.count(), 2);

    // Without dropping, the pieces show: round(pi/2 * 0.35 * 1) = 1, raised by 3 below 10
    // pieces; edge-only mode adds 40.
    TkeepAllCanvas keepAll;
    TPs plain;
    keepAll.appendArc(plain, TcoP{0, 0}, 1, 1, 0, pi / 2, true);
    EXPECT_EQ(plain.count(), 5);
    keepAll.edgeOnlyMode = true;
    TPs edges;
    keepAll.appendArc(edges, TcoP{0, 0}, 1, 1, 0, pi / 2, true);
    EXPECT_EQ(edges.count(), 45);
    // Unequal radii count by their mean at 0.15: round(pi/2 * 0.075 * 200) = 24 pieces.
    keepAll.edgeOnlyMode = false;
    TPs ellipse;
    keepAll.appendArc(ellipse, TcoP{0, 0}, 100, 100.5, 0, pi / 2, true);
    EXPECT_EQ(ellipse.count(), 25);
}

TEST(ArcFlattening, HugeArcsAreCappedNotExhausting) {
    TresolutionCanvas canvas(1e6);
    TPs ps;
    canvas.appendArc(ps, TcoP{0, 0}, 1e9, 1e9, 0, 2 * pi, true);
    EXPECT_LE(ps.count(), (1 << 16) + 1);
}

TEST(ArcFlattening, CornerArcsRunBetweenTheSidesOfTheCorner) {
    TresolutionCanvas canvas(1);
    struct Case {
        int32_t code;
        TcoP corner;
        TcoP firstCcw;  // the end at the smaller angle
        TcoP lastCcw;
    };
    // A corner of radii (4, 2): the arc leaves the corner's sides rx and ry away from it.
    const Case cases[] = {
        {4, {0, 10}, {4, 10}, {0, 8}},  // top-left: pi/2 .. pi
        {5, {20, 10}, {20, 8}, {16, 10}},  // top-right: 0 .. pi/2
        {6, {0, 0}, {0, 2}, {4, 0}},  // bottom-left: pi .. 3pi/2
        {7, {20, 0}, {16, 0}, {20, 2}},  // bottom-right: 3pi/2 .. 2pi
    };
    for (const Case& c : cases) {
        for (const bool ccw : {true, false}) {
            TPs ps;
            canvas.appendCornerArc(ps, c.code, ccw, 4, 2, c.corner);
            const TcoP first = ccw ? c.firstCcw : c.lastCcw;
            const TcoP last = ccw ? c.lastCcw : c.firstCcw;
            EXPECT_NEAR(ps.getX(0), first.x, 1e-9) << c.code << ccw;
            EXPECT_NEAR(ps.getY(0), first.y, 1e-9) << c.code << ccw;
            EXPECT_NEAR(ps.lastX(), last.x, 1e-9) << c.code << ccw;
            EXPECT_NEAR(ps.lastY(), last.y, 1e-9) << c.code << ccw;
        }
    }
    TPs none;
    canvas.appendCornerArc(none, 3, true, 4, 2, TcoP{});
    EXPECT_EQ(none.count(), 0);
}

// ---- curve paths ------------------------------------------------------------------------

TEST(CurvePath, FiguresAreRecordedOnlyWhenThereAreSeveral) {
    TcurvePath path;
    path.moveToXY(0, 0);
    path.lineToXY(1, 0);
    path.lineToXY(1, 1);
    path.closeFigure();
    path.moveToXY(5, 5);
    path.lineToXY(6, 5);
    auto ps = path.toPs();
    ASSERT_EQ(ps->count(), 5);
    ASSERT_EQ(ps->sections.size(), 2u);
    EXPECT_EQ(+ps->sections[0].start, 0);
    EXPECT_EQ(+ps->sections[0].count, 3);
    EXPECT_TRUE(ps->sections[0].closed);
    EXPECT_EQ(+ps->sections[1].count, 2);
    EXPECT_FALSE(ps->sections[1].closed);
    EXPECT_EQ(ps->closedState, 0);  // the path's state was never set

    TcurvePath single;
    single.moveToXY(0, 0);
    single.lineToXY(1, 0);
    single.lineToXY(1, 1);
    single.setClosed(true);
    auto one = single.toPs();
    EXPECT_EQ(one->count(), 3);
    EXPECT_TRUE(one->sections.empty());
    EXPECT_EQ(one->closedState, 2);
}

TEST(CurvePath, SegmentsFlattenInTheirOwnWay) {
    TresolutionCanvas canvas(10);
    TcurrentCanvasScope scope(&canvas);

    TcurvePath bezierFirst;
    bezierFirst.cubicBezierTo({0, 10}, {10, 10}, {10, 0});
    EXPECT_EQ(bezierFirst.toPs()->count(), 0);

    TcurvePath bezier;
    bezier.moveToXY(0, 0);
    bezier.cubicBezierTo({0, 10}, {10, 10}, {10, 0});
    auto b = bezier.toPs();
    EXPECT_GT(b->count(), 3);
    EXPECT_EQ(b->getX(0), 0);  // the start point is not repeated
    EXPECT_NE(b->getX(1), 0);
    EXPECT_EQ(b->lastX(), 10);

    // Rectangles run clockwise, reversed ones counter-clockwise (y up).
    const TcoRect r{0, 10, 20, 0, true};
    TcurvePath rect;
    rect.addRect(r, false);
    auto rp = rect.toPs();
    ASSERT_EQ(rp->count(), 4);
    EXPECT_LT(signedArea(*rp), 0);
    TcurvePath rectRev;
    rectRev.addRect(r, true);
    EXPECT_NEAR(signedArea(*rectRev.toPs()), 200, 1e-12);

    for (const bool reverse : {false, true}) {
        TcurvePath rounded;
        rounded.addRoundedRect(TroundedRect{r, makeCornerRadiiXY(4, 2)}, reverse);
        auto p = rounded.toPs();
        const double area = signedArea(*p);
        // Less than the rectangle by four corner cut-offs of (4 - pi) * rx * ry / 4 each.
        EXPECT_NEAR(std::fabs(area), 200 - (4 - pi) * 8, 1.5) << reverse;
        EXPECT_EQ(area > 0, reverse);
        for (int32_t i = 0; i < p->count(); ++i) {
            EXPECT_GE(p->getX(i), -1e-9);
            EXPECT_LE(p->getX(i), 20 + 1e-9);
        }
    }

    // An arc of zero radius runs straight to its end point; one that ends where it starts adds nothing.
    TcurvePath flat;
    flat.moveToXY(0, 0);
    flat.lineToXY(10, 0);
    TarcEndpoints straight;
    straight.x1 = 10, straight.x2 = 30;
    flat.addArc(straight);
    TarcEndpoints none;
    none.x1 = none.x2 = 30;
    none.rx = none.ry = 5;
    flat.addArc(none);
    auto fp = flat.toPs();
    EXPECT_EQ(fp->lastX(), 30);
    EXPECT_EQ(fp->lastY(), 0);
    EXPECT_EQ(fp->count(), 3);

    TcurvePath ellipse;
    ellipse.addEllipse(r, false);
    auto e = ellipse.toPs();
    EXPECT_NEAR(std::fabs(signedArea(*e)), pi * 50, 3);
    EXPECT_FALSE(e->lastX() == e->getX(0) && e->lastY() == e->getY(0));  // not closed twice
}

TEST(CurvePath, SetRectReusesItsSegment) {
    const TcoRect r1{0, 10, 10, 0, true};
    const TcoRect r2{5, 20, 15, 0, true};
    TcurvePath path;
    path.setRect(r1);
    TcpSeg* first = path.seg(0);
    path.getBounds();
    path.setRect(r2);
    ASSERT_EQ(path.count(), 1);
    EXPECT_EQ(path.seg(0), first);
    EXPECT_EQ(static_cast<TcpRect*>(first)->rect.left, 5);
    EXPECT_FALSE(path.cachedBounds.valid);
    EXPECT_EQ(path.state, 2);

    path.cornerRadius = 2;
    path.setRect(r2);
    ASSERT_EQ(path.count(), 1);
    auto* rr = dynamic_cast<TcpRoundedRect*>(path.seg(0));
    ASSERT_NE(rr, nullptr);
    EXPECT_EQ(rr->radii.r[0].x, 2);
    EXPECT_EQ(rr->radii.r[3].y, 2);
    EXPECT_TRUE(rr->reverse);
}

TEST(CurvePath, CornersAndBeziersFromArrays) {
    TcurvePath path;
    path.addCorner(4, TcoP{0, 10}, 0, 3, false);
    EXPECT_EQ(path.seg(0)->kind, 0);  // a straight line to the corner
    path.cornerRadius = 1;
    path.addCorner(4, TcoP{0, 10}, 0, 3, false);
    auto* c = dynamic_cast<TcpRectCorner*>(path.seg(1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rx, 1);
    EXPECT_EQ(c->ry, 3);

    TcurvePath beziers;
    beziers.addBeziers({{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 4}}, true);
    ASSERT_EQ(beziers.count(), 2);
    EXPECT_TRUE(static_cast<TcpToPoint*>(beziers.seg(0))->startsFigure);
    EXPECT_EQ(static_cast<TcpToCubicBezier*>(beziers.seg(1))->endPoint.x, 3);

    TcurvePath corners;
    corners.addBottomCorners(TcoRect{0, 10, 20, 0, true}, 1, 2, 2);
    ASSERT_EQ(corners.count(), 2);
    EXPECT_EQ(static_cast<TcpRectCorner*>(corners.seg(0))->corner, 6);
    EXPECT_TRUE(static_cast<TcpRectCorner*>(corners.seg(1))->reverse);
}

TEST(CurvePath, RecognisesRoundedRectangles) {
    TcurvePath path;
    path.moveToXY(0, 10);
    path.lineToXY(20, 10);
    path.addCorner(7, TcoP{20, 0}, 3, 2, false);
    path.lineToXY(0, 0);
    TroundedRect rr;
    ASSERT_TRUE(path.getRoundedRect(rr));
    EXPECT_EQ(rr.rect.left, 0);
    EXPECT_EQ(rr.rect.top, 10);
    EXPECT_EQ(rr.rect.right, 20);
    EXPECT_EQ(rr.radii.r[2].x, 3);  // bottom-right
    EXPECT_EQ(rr.radii.r[2].y, 2);
    EXPECT_EQ(rr.radii.r[0].x, 0);

    TcurvePath diamond;  // a rotated square
    diamond.moveToXY(0, 1);
    diamond.lineToXY(1, 0);
    diamond.lineToXY(0, -1);
    diamond.lineToXY(-1, 0);
    EXPECT_FALSE(diamond.getRoundedRect(rr));

    TcurvePath ellipse;
    ellipse.addEllipse(TcoRect{0, 1, 1, 0, true}, false);
    EXPECT_FALSE(ellipse.getRoundedRect(rr));
    TcoRect r;
    EXPECT_TRUE(ellipse.getEllipseRect(r));
    EXPECT_FALSE(ellipse.getRect(r));
    EXPECT_FALSE(r.valid);
}

TEST(CurvePath, ClippedRectOutline) {
    const TcoRect r{0, 10, 10, 0, true};
    TcurvePath path;
    // Left, right and bottom sides reach into the clip, the top does not.
    path.setClippedRectOutline(r, TcoRect{-5, 5, 15, -5, true});
    EXPECT_EQ(path.state, 1);
    auto ps = path.toPs();
    const TcoPointArray expected{{0, 5}, {0, 0}, {10, 0}, {10, 5}};
    ASSERT_EQ(ps->count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ps->getX(i), expected[i].x);
        EXPECT_EQ(ps->getY(i), expected[i].y);
    }
    path.setClippedRectOutline(r, TcoRect{-1, 11, 11, -1, true});
    EXPECT_TRUE(path.isSingleRect());
    EXPECT_EQ(path.state, 2);
    path.setClippedRectOutline(r, TcoRect{50, 60, 60, 50, true});
    EXPECT_EQ(path.count(), 0);
}

TEST(CurvePath, BoundsAreCachedAndCloneCopiesEverything) {
    TcurvePath path;
    path.moveToXY(0, 0);
    path.lineToXY(4, 2);
    TcoRect b = path.getBounds();
    EXPECT_TRUE(b.valid);
    EXPECT_EQ(b.right, 4);
    path.moveBy(10, 0);
    EXPECT_EQ(path.getBounds().right, 4);  // cached before the move

    path.polylineRadius = 3;
    auto copy = path.cloneMovedBy(1, 1);
    EXPECT_EQ(copy->count(), 2);
    EXPECT_NE(copy->seg(0), path.seg(0));
    EXPECT_EQ(copy->polylineRadius, 3);
    EXPECT_EQ(static_cast<TcpToPoint*>(copy->seg(1))->p.x, 15);
    EXPECT_EQ(static_cast<TcpToPoint*>(path.seg(1))->p.x, 14);

    TcurvePath empty;
    const TcoRect e = empty.getBounds();
    EXPECT_FALSE(e.valid);
}

}  // namespace
}  // namespace trevix
