// Following the end objects after they moved, and the segment drag's snap to a connector that
// shares an end point.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"

#include "trevix/connectors/vxWrSym.h"
#include "trevix/model/vxWConns.h"

namespace trevix::testing {

namespace {

class TwrFollow : public TwrInContainer {
protected:
    static void shift(T2obj* o, double dx, double dy) {
        o->left += dx;
        o->top += dy;
    }
};

}  // namespace

// Both objects moved by the same vector: the connector moves whole. One object moved: its end
// follows and the rest of the route stays. A zero move changes nothing.
TEST_F(TwrFollow, TheConnectorMovesWholeOrItsEndFollows) {
    auto* a = placed<TtestShape>(cs, 0, 1000, 1000, 600);
    auto* b = placed<TtestShape>(cs, 4000, 1000, 1000, 600);
    // From the middle of A's right side (1000, 700) to B's left side (4000, 700) with a jog.
    Twr* w = wireThrough(cs, {{1000, 700}, {2500, 700}, {2500, 700}, {4000, 700}}, a, 2, b, 1);
    const std::vector<Tpt> before = pointsOf(*w);
    TwConn* moved = nullptr;
    EXPECT_EQ(w->endMoves(moved), 0) << "nothing moved";
    w->followEnds();
    EXPECT_EQ(pointsOf(*w), before) << "a zero move changes nothing";

    shift(a, 300, -200);
    shift(b, 300, -200);
    EXPECT_EQ(w->endMoves(moved), 1);
    w->followEnds();
    std::vector<Tpt> expected;
    for (const Tpt& p : before) expected.push_back({p.x + 300, p.y - 200});
    EXPECT_EQ(pointsOf(*w), expected) << "moved whole";

    // Only B moves up: its end segment goes along, the others stay.
    shift(b, 0, 400);
    EXPECT_EQ(w->endMoves(moved), 2);
    EXPECT_EQ(moved, w->endConn);
    w->followEnds();
    EXPECT_EQ(pointsOf(*w).back(), (Tpt{4300, 900}));
    EXPECT_EQ(pointsOf(*w).front(), (Tpt{1300, 500}));
}

// One end attached at an automatic point follows; with a fixed point the connector moves whole.
TEST_F(TwrFollow, AnAutomaticPointFollows) {
    auto* a = placed<TtestShape>(cs, 0, 1000, 1000, 600);
    for (const uint8_t isAuto : {uint8_t(1), uint8_t(0)}) {
        Twr* w = wireThrough(cs, {{1000, 700}, {3000, 700}, {3000, -1000}}, a, 2, nullptr, 0);
        w->startConn->isAuto = isAuto;
        shift(a, 0, 100);
        TwConn* moved = nullptr;
        EXPECT_EQ(w->endMoves(moved), isAuto ? 2 : 1);
        w->followEnds();
        if (isAuto) {
            EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 800}, {3000, 800}, {3000, -1000}})) << "the free end stays";
        } else {
            EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 800}, {3000, 800}, {3000, -900}})) << "moved whole";
        }
        shift(a, 0, -100);
        w->unlinkAll();
    }
}

// An L whose horizontal first segment would run backward gets a corner pair at the other end's
// exit height; an oblique first segment lets the end point alone follow.
TEST_F(TwrFollow, AnLGetsItsCornerPairAndObliqueSegmentsFollowAlone) {
    auto* a = placed<TtestShape>(cs, 0, 1000, 1000, 600);
    auto* b = placed<TtestShape>(cs, 2000, -1000, 1000, 600);
    // From A's right side (1000, 700) right to x 2500, down to B's top (2500, -1000).
    Twr* w = wireThrough(cs, {{1000, 700}, {2500, 700}, {2500, -1000}}, a, 2, b, 3);
    const double fd = w->exitLengthOf(1);
    shift(a, 2000, 0);
    w->followEnds();
    EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{3000, 700}, {4500, 700}, {4500, -1000 + fd}, {2500, -1000 + fd}, {2500, -1000}}))
        << "four segments";

    auto* c = placed<TtestShape>(cs, 0, -3000, 1000, 600);
    auto* d = placed<TtestShape>(cs, 3000, -4000, 1000, 600);
    Twr* o = wireThrough(cs, {{1000, -3300}, {3000, -4300}}, c, 2, d, 1);
    shift(c, 100, 50);
    o->followEnds();
    EXPECT_EQ(pointsOf(*o), (std::vector<Tpt>{{1100, -3250}, {3000, -4300}}));
}

// A step connector follows its moved start the same way across x as across y: each case, mirrored
// over the diagonal, ends as the mirror of its own route. The far end stays on B's side.
TEST_F(TwrFollow, EndsFollowAlikeAlongXAndAlongY) {
    struct Tbox {
        double left, top, w, h;
    };
    struct Case {
        const char* name;
        TcoPointArray pts;
        Tbox b;
        uint8_t sideB;
        TcoP move;
    };
    const Tbox lB{2000, -1000, 1000, 600}, zB{3000, 1700, 1000, 600}, uB{-500, 1700, 1000, 600};
    const TcoPointArray l{{1000, 700}, {2500, 700}, {2500, -1000}};
    const TcoPointArray z{{1000, 700}, {2000, 700}, {2000, 2000}, {3000, 2000}};
    const TcoPointArray u{{1000, 700}, {2000, 700}, {2000, 2000}, {500, 2000}};
    const Case cases[] = {
        {"an L whose first segment would run back", l, lB, 3, {2000, 0}},
        {"an L whose first segment grows", l, lB, 3, {-600, 0}},
        {"an L moved across its first segment", l, lB, 3, {0, 300}},
        {"an L moved both ways", l, lB, 3, {2000, 300}},
        {"a Z moved past its middle leg", z, zB, 1, {1500, 0}},
        {"a Z moved a little", z, zB, 1, {300, 0}},
        {"a Z moved across", z, zB, 1, {0, -400}},
        {"a U moved back", u, uB, 2, {-800, 0}},
        {"a U moved on", u, uB, 2, {1500, 0}},
    };
    const auto mirrored = [](const TcoPointArray& pts) {
        TcoPointArray out;
        for (const TcoP& p : pts) out.push_back({p.y, p.x});
        return out;
    };
    const uint8_t mirrorSide[] = {0, 3, 4, 1, 2};
    for (const Case& c : cases) {
        auto* a = placed<TtestShape>(cs, 0, 400, 1000, 600);
        auto* b = placed<TtestShape>(cs, c.b.left, c.b.top, c.b.w, c.b.h);
        auto* ma = placed<TtestShape>(cs, 400, 0, 600, 1000);
        auto* mb = placed<TtestShape>(cs, c.b.top, c.b.left, c.b.h, c.b.w);
        Twr* w = wireThrough(cs, c.pts, a, 2, b, c.sideB);
        Twr* m = wireThrough(cs, mirrored(c.pts), ma, 4, mb, mirrorSide[c.sideB]);
        shift(a, c.move.x, c.move.y);
        shift(ma, c.move.y, c.move.x);
        w->followEnds();
        m->followEnds();
        const std::vector<Tpt> route = pointsOf(*w);
        std::vector<Tpt> expected;
        for (const Tpt& p : route) expected.push_back({p.y, p.x});
        EXPECT_EQ(pointsOf(*m), expected) << c.name;
        EXPECT_EQ(route.front(), (Tpt{c.pts.front().x + c.move.x, c.pts.front().y + c.move.y})) << c.name;
        EXPECT_EQ(route.back(), (Tpt{c.pts.back().x, c.pts.back().y})) << c.name;
        w->unlinkAll();
        m->unlinkAll();
    }
}

// The dragged segment snaps to the matching segment of a connector sharing its end point only
// when it lies strictly closer than half the tolerance.
TEST_F(TwrFollow, ASharedSegmentSnapsStrictlyWithinHalfTheTolerance) {
    auto* a = placed<TtestShape>(cs, 0, 1000, 1000, 600);
    Twr* w = wireThrough(cs, {{1000, 700}, {2000, 700}, {2000, 0}, {3000, 0}}, a, 2, nullptr, 0);
    Twr* other = wireThrough(cs, {{1000, 700}, {2100, 700}, {2100, -500}, {3000, -500}}, a, 2, nullptr, 0);
    (void)other;
    w->dragSeg = 1;  // the vertical middle segment at x 2000
    ASSERT_TRUE(w->endHitsOtherConn(0));
    double value = 0;
    EXPECT_FALSE(w->snapToSharedSeg({2000, 300}, value, 200)) << "100 is exactly half the tolerance";
    EXPECT_TRUE(w->snapToSharedSeg({2000, 300}, value, 201));
    EXPECT_EQ(value, 2100);
}

// A dragged segment that leaves a neighbouring step of 150 units or less takes that step away,
// unless Shift is held.
TEST_F(TwrFollow, ADraggedSegmentRemovesASmallStepUnlessShiftIsHeld) {
    struct Case {
        double pointerY;
        bool shift;
        double y;
    };
    for (const Case& c : {Case{1020, false, 1100}, Case{1020, true, 1020}, Case{700, false, 700}, Case{1240, false, 1100}}) {
        Twr* w = wireThrough(cs, {{0, 0}, {1000, 0}, {1000, 1000}, {2000, 1000}, {2000, 1100}, {3000, 1100}}, nullptr, 0, nullptr, 0);
        w->dragSeg = 2;
        w->dragSegmentTo({1500, c.pointerY}, c.shift, false, 1);
        EXPECT_EQ(w->points->getY(2), c.y) << c.pointerY << (c.shift ? " with Shift" : "");
        EXPECT_EQ(w->points->getY(3), c.y);
    }
}

// The corner of a two-segment connector lines up with an end closer than 105 units.
TEST_F(TwrFollow, ACornerSnapsWithin105Units) {
    struct Case {
        TcoP pointer;
        Tpt corner;
    };
    for (const Case& c : {Case{{104, 500}, {0, 500}}, Case{{105, 500}, {105, 500}}, Case{{1950, 40}, {2000, 0}},
                          Case{{1000, 1000 - 104.9}, {1000, 1000}}}) {
        Twr* w = wireThrough(cs, {{0, 0}, {2000, 0}, {2000, 1000}}, nullptr, 0, nullptr, 0);
        w->dragSeg = 0;
        w->dragCorner(c.pointer.x, c.pointer.y);
        EXPECT_EQ(pointsOf(*w)[1], c.corner) << c.pointer.x << ", " << c.pointer.y;
    }
}

}  // namespace trevix::testing
