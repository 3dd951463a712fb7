#include "trevix/geometry/vxGeomOffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/expectPoint.h"
#include "resourceLimits.h"

namespace trevix {
namespace {

using testing::signedArea;

const TcoPointArray kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TcurveOffsetCfg squareCfg(uint8_t miterJoin) {
    TcurveOffsetCfg cfg;
    cfg.points = kSquare;
    cfg.delta = 1;
    cfg.miterJoin = miterJoin;
    return cfg;
}

// How far p lies outside the square 0..10.
double outsideSquare(const TcoP& p) {
    const double dx = std::fmax(std::fmax(-p.x, p.x - 10), 0), dy = std::fmax(std::fmax(-p.y, p.y - 10), 0);
    return std::hypot(dx, dy);
}

bool hasPoint(const TcoPointArray& pts, double x, double y) {
    for (const TcoP& p : pts)
        if (std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9) return true;
    return false;
}

TEST(PathOffset, GrownSquareHasRoundOrSharpCorners) {
    TcoPointArray round, sharp;
    offsetCurve(squareCfg(0), round);
    offsetCurve(squareCfg(1), sharp);

    const TcoRect rb = coRectOfPointArray(round);
    EXPECT_NEAR(rb.left, -1, 1e-3);
    EXPECT_NEAR(rb.right, 11, 1e-3);
    EXPECT_NEAR(rb.bottom, -1, 1e-3);
    EXPECT_NEAR(rb.top, 11, 1e-3);
    // Round joins: the corners are cut. At the stroke outlines' arc tolerance of one unit a
    // corner of radius 1 takes a single chord; a finer tolerance puts points on the arc.
    EXPECT_FALSE(hasPoint(round, 11, 11));
    EXPECT_TRUE(hasPoint(round, 11, 10));
    EXPECT_TRUE(hasPoint(round, 10, 11));
    TcurveOffsetCfg fine = squareCfg(0);
    fine.arcTolerance = 0.01;
    TcoPointArray arcs;
    offsetCurve(fine, arcs);
    int cornerPoints = 0;
    for (const TcoP& p : arcs) {
        EXPECT_NEAR(outsideSquare(p), 1, 0.011);
        cornerPoints += p.x > 10.01 && p.y > 10.01;
    }
    EXPECT_GE(cornerPoints, 3);

    ASSERT_EQ(sharp.size(), 4u);
    for (const auto& [x, y] : {std::pair{-1.0, -1.0}, {11.0, -1.0}, {11.0, 11.0}, {-1.0, 11.0}})
        EXPECT_TRUE(hasPoint(sharp, x, y)) << x << ", " << y;
}

TEST(PathOffset, ClosingRepeatIsIgnored) {
    TcurveOffsetCfg repeated = squareCfg(0);
    repeated.points.push_back(kSquare.front());
    TcoPointArray a, b;
    offsetCurve(squareCfg(0), a);
    offsetCurve(repeated, b);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
    // The result never ends with its own first point.
    ASSERT_GT(a.size(), 2u);
    EXPECT_FALSE(a.back().x == a.front().x && a.back().y == a.front().y);
}

TEST(PathOffset, OpenSegmentEnds) {
    TcurveOffsetCfg cfg;
    cfg.points = {{0, 0}, {20, 0}};
    cfg.closed = false;
    cfg.delta = 0.5;
    TcoPointArray butt, round;
    offsetCurve(cfg, butt);
    cfg.roundEnds = true;
    offsetCurve(cfg, round);

    ASSERT_EQ(butt.size(), 4u);
    const TcoRect bb = coRectOfPointArray(butt);
    EXPECT_NEAR(bb.left, 0, 1e-3);
    EXPECT_NEAR(bb.right, 20, 1e-3);
    EXPECT_NEAR(bb.top, 0.5, 1e-3);
    EXPECT_NEAR(bb.bottom, -0.5, 1e-3);

    const TcoRect rb = coRectOfPointArray(round);
    EXPECT_NEAR(rb.left, -0.5, 0.01);
    EXPECT_NEAR(rb.right, 20.5, 0.01);
    for (const TcoP& p : round) {
        if (p.x < 0 || p.x > 20) {
            EXPECT_NEAR(std::hypot(p.x < 0 ? p.x : p.x - 20, p.y), 0.5, 1e-3);
        }
    }
}

// A path running along x is outlined with the axes exchanged, which must not show: the outline
// is the mirror image of the outline of the mirrored path, turning the same way.
TEST(PathOffset, PathsAlongXAndAlongYGiveMirroredOutlines) {
    TcurveOffsetCfg along;
    along.closed = false;
    along.roundEnds = true;
    along.delta = 2;
    for (int i = 0; i <= 60; ++i) along.points.push_back({i * 3.0, 4 * std::sin(i * 0.7)});
    TcurveOffsetCfg across = along;
    for (TcoP& p : across.points) std::swap(p.x, p.y);

    TcoPointArray a, b;
    offsetCurve(along, a);
    offsetCurve(across, b);
    ASSERT_GT(a.size(), 60u);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NEAR(std::fabs(signedArea(a)), std::fabs(signedArea(b)), 1e-6);
    EXPECT_GT(signedArea(a) * signedArea(b), 0);  // the same turning direction
    for (const TcoP& p : a) EXPECT_TRUE(hasPoint(b, p.y, p.x)) << p.x << " " << p.y;
}

TEST(PathOffset, FailuresGiveAnEmptyResult) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        TcurveOffsetCfg cfg;
    };
    Case cases[] = {{"shrunk away", squareCfg(0)},
                    {"out of range", squareCfg(0)},
                    {"not a number", squareCfg(0)},
                    {"delta not a number", squareCfg(0)},
                    {"too few points", squareCfg(0)}};
    cases[0].cfg.delta = -6;
    cases[1].cfg.points[2] = TcoP{1e17, 10};  // times the scale, beyond the integer range
    cases[2].cfg.points[1] = TcoP{nan, 0};
    cases[3].cfg.delta = nan;
    cases[4].cfg.points.resize(2);
    for (const Case& c : cases) {
        TcoPointArray out{{1, 2}};
        EXPECT_NO_THROW(offsetCurve(c.cfg, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

// Round joins of a huge offset overlap each other; outlining them costs what a few steps per join
// cost, not what the offset's size would ask for.
TEST(PathOffset, HugeOffsetsOfAZigzagStayBounded) {
    EXPECT_TRUE(testing::runsWithinLimits({10, size_t(1) << 30}, [] {
        for (const double delta : {1e8, 1e10}) {
            TcurveOffsetCfg cfg;
            for (int i = 0; i < 200; ++i) cfg.points.push_back(TcoP{double(i), double(i % 2 * 10)});
            cfg.closed = false;
            cfg.roundEnds = true;
            cfg.delta = delta;
            TcoPointArray out;
            offsetCurve(cfg, out);
            // The outline is a round blob of the offset's radius about the zigzag.
            if (out.size() < 16) return false;
            for (const TcoP& p : out)
                if (std::fabs(std::hypot(p.x - 100, p.y - 5) - delta) > 1e-3 * delta) return false;
        }
        return true;
    }));
}

TEST(PointArrayCleanup, RepeatsAreDroppedOnlyWhenConsecutive) {
    const TcoPointArray a{{0, 0}, {0, 0}, {1, 0}, {0, 0}};
    EXPECT_TRUE(hasRepeatedPoints(a));
    const TcoPointArray b = withoutRepeatedPoints(a);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[1].x, 1);
    EXPECT_EQ(b[2].x, 0);
    EXPECT_FALSE(hasRepeatedPoints(b));
    EXPECT_FALSE(hasRepeatedPoints({{0, 0}, {0, 1e-300}}));  // exact comparison

    TcoPointArray storage;
    EXPECT_EQ(&dropRepeatedPoints(a, false, storage), &a);
    EXPECT_EQ(&dropRepeatedPoints(b, true, storage), &b);
    const TcoPointArray& dropped = dropRepeatedPoints(a, true, storage);
    EXPECT_EQ(&dropped, &storage);
    EXPECT_EQ(dropped.size(), 3u);
}

TEST(PointArrayCleanup, CornerRounding) {
    TcoPointArray open{{0, 0}, {10, 0}, {10, 10}};
    roundPointArrayCorners(open, 2, 1);
    ASSERT_GT(open.size(), 4u);
    EXPECT_EQ(open.front().x, 0);
    EXPECT_EQ(open[1].x, 8);
    EXPECT_EQ(open.back().x, 10);
    EXPECT_EQ(open.back().y, 10);
    EXPECT_FALSE(hasPoint(open, 10, 0));

    TcoPointArray two{{0, 0}, {10, 0}};
    roundPointArrayCorners(two, 2, 1);
    EXPECT_EQ(two.size(), 2u);

    // Closed: every corner is rounded, the first one included; the same array open keeps its
    // end points.
    TcoPointArray closed = kSquare;
    roundPointArrayCorners(closed, 2, 2, 1);
    for (const TcoP& corner : kSquare) EXPECT_FALSE(hasPoint(closed, corner.x, corner.y));
    TcoPointArray stillOpen = kSquare;
    roundPointArrayCorners(stillOpen, 1, 2, 1);
    EXPECT_TRUE(hasPoint(stillOpen, 0, 0));
    EXPECT_TRUE(hasPoint(stillOpen, 0, 10));
    EXPECT_FALSE(hasPoint(stillOpen, 10, 0));
}

}  // namespace
}  // namespace trevix
