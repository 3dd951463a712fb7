#include "trevix/canvas/vxLineJoins.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trevix {
namespace {

double dist(const TcoP& a, const TcoP& b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Toutline {
    TcoPointArray left, right;
};

Toutline outlineOf(const TcoPointArray& pts, double w, uint8_t join, uint8_t endMode = 0) {
    TLineJoins j;
    j.width = w;
    j.joinKind = join;
    j.endMode = endMode;
    j.setPoints(pts.data(), int32_t(pts.size()));
    Toutline o;
    j.leftOutline(false, o.left);
    j.rightOutline(o.right);
    return o;
}

TEST(LineJoins, OpenEndsArePerpendicularAtHalfTheWidth) {
    // Device y grows downward: travelling right, the left side is above (smaller y).
    const Toutline o = outlineOf({{10, 20}, {10, 20}, {50, 20}}, 10, TLineJoins::jkClippedMiter);
    ASSERT_EQ(o.left.size(), 2u);  // the repeated point is dropped
    ASSERT_EQ(o.right.size(), 2u);
    EXPECT_EQ(o.left[0].x, 10);
    EXPECT_EQ(o.left[0].y, 15);
    EXPECT_EQ(o.left[1].x, 50);
    EXPECT_EQ(o.left[1].y, 15);
    EXPECT_EQ(o.right[0].y, 25);
    EXPECT_EQ(o.right[1].y, 25);

    // Whole-pixel offsets from the vertex: the sides of a 3-pixel line are 2 pixels from it.
    const Toutline thin = outlineOf({{10.3, 20.25}, {50.3, 20.25}}, 3, TLineJoins::jkClippedMiter);
    EXPECT_DOUBLE_EQ(thin.left[0].y, 18.25);
    EXPECT_DOUBLE_EQ(thin.right[0].y, 22.25);
}

TEST(LineJoins, CornerShapesByJoinKind) {
    // Right, then down: a right turn on the screen (negative with y up), outer side left.
    const TcoPointArray corner = {{0, 0}, {40, 0}, {40, 40}};
    const TcoP P{40, 0};
    const double h = 5;
    for (uint8_t join : {TLineJoins::jkClippedMiter, TLineJoins::jkMiter}) {
        const Toutline o = outlineOf(corner, 2 * h, join);
        ASSERT_EQ(o.left.size(), 3u) << int(join);  // start, one miter point, end
        EXPECT_NEAR(dist(o.left[1], P), h * std::sqrt(2.0), 1e-9);
        EXPECT_EQ(o.left[1].x, 45);
        EXPECT_EQ(o.left[1].y, -5);
        ASSERT_EQ(o.right.size(), 3u);  // the inner miter
        EXPECT_EQ(o.right[1].x, 35);
        EXPECT_EQ(o.right[1].y, 5);
    }

    // A sharp turn: the clipped miter cuts it with two points at h * sqrt(2); the miter keeps one.
    const TcoP Q{40, 0};
    const double a = 150 * M_PI / 180;
    const TcoPointArray sharp = {{0, 0}, Q, {40 - 30 * std::cos(M_PI - a), 30 * std::sin(M_PI - a)}};
    const Toutline clipped = outlineOf(sharp, 2 * h, TLineJoins::jkClippedMiter);
    ASSERT_EQ(clipped.left.size(), 4u);
    EXPECT_NEAR(dist(clipped.left[1], Q), h * std::sqrt(2.0), 0.71);
    EXPECT_NEAR(dist(clipped.left[2], Q), h * std::sqrt(2.0), 0.71);
    EXPECT_EQ(outlineOf(sharp, 2 * h, TLineJoins::jkMiter).left.size(), 3u);

    // Round joins of wide pens follow the circle of radius h around the vertex.
    const Toutline round = outlineOf(sharp, 2 * h, TLineJoins::jkRound);
    ASSERT_GT(round.left.size(), 6u);
    for (size_t i = 1; i + 1 < round.left.size(); ++i) EXPECT_NEAR(dist(round.left[i], Q), h, 0.71) << i;
    // Round joins of thin pens are bevelled.
    EXPECT_EQ(outlineOf(sharp, 3, TLineJoins::jkRound).left.size(), 4u);
}

TEST(LineJoins, ReversalsAndShortNeighbours) {
    // A U-turn with a thin round pen: the two points across, in opposite orders (between the
    // two end points).
    const Toutline u = outlineOf({{0, 0}, {30, 0}, {0, 0.0}}, 2, TLineJoins::jkRound);
    ASSERT_EQ(u.left.size(), 4u);
    ASSERT_EQ(u.right.size(), 4u);
    EXPECT_EQ(u.left[1].x, u.right[2].x);
    EXPECT_EQ(u.left[1].y, u.right[2].y);
    EXPECT_EQ(u.left[2].y, u.right[1].y);
    EXPECT_EQ(u.left[1].y, -1);
    EXPECT_EQ(u.left[2].y, 1);
    // A wide round pen turns back round a half circle ahead of the vertex.
    const Toutline cap = outlineOf({{0, 0}, {30, 0}, {0, 0.0}}, 10, TLineJoins::jkRound);
    double ahead = 0;
    for (const TcoP& p : cap.left) ahead = std::max(ahead, p.x);
    EXPECT_NEAR(ahead, 35, 0.01);

    // A sharp turn after a very short segment: the inner point is not the far miter but lies at
    // h from the short segment's end, so the outline does not fold over the long one.
    // (The miter point would be near (29.5, -3.4).)
    const Toutline s = outlineOf({{0, 0}, {40, 0}, {41, 1}, {0, 3}}, 10, TLineJoins::jkClippedMiter);
    ASSERT_EQ(s.right.size(), 4u);
    EXPECT_NEAR(s.right[2].x, 40, 0.5) << s.right[2].y;
    EXPECT_NEAR(s.right[2].y, -4, 0.5);
}

TEST(LineJoins, ClosedPathsJoinAtEveryVertex) {
    const TcoPointArray square = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    const Toutline o = outlineOf(square, 4, TLineJoins::jkMiter, TLineJoins::closedPath);
    ASSERT_EQ(o.left.size(), 4u);
    ASSERT_EQ(o.right.size(), 4u);
    // Clockwise on the screen: the left side is outside.
    const double expectLeft[4][2] = {{8, 8}, {52, 8}, {52, 52}, {8, 52}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(o.left[size_t(i)].x, expectLeft[i][0]) << i;
        EXPECT_EQ(o.left[size_t(i)].y, expectLeft[i][1]) << i;
    }
    EXPECT_EQ(o.right[0].x, 12);
    EXPECT_EQ(o.right[0].y, 12);

    // The reversed left side runs from the last vertex back.
    TLineJoins j;
    j.width = 4;
    j.joinKind = TLineJoins::jkMiter;
    j.setPoints(square.data(), 4);
    TcoPointArray back;
    j.leftOutline(true, back);
    ASSERT_EQ(back.size(), 4u);  // open: two ends and two miters
    EXPECT_EQ(back[0].x, 10);  // the end, left of travel going back along the bottom side
    EXPECT_EQ(back[0].y, 52);
    EXPECT_EQ(back[3].x, 10);
    EXPECT_EQ(back[3].y, 8);
    EXPECT_EQ(j.totalLeft, 4);

    // Fewer than two points give no outline.
    TLineJoins one;
    one.width = 4;
    one.setPoints(square.data(), 1);
    one.rightOutline(back);
    EXPECT_TRUE(back.empty());
}

}  // namespace
}  // namespace trevix
