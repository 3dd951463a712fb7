// The queries of connection and port records that connector ends rely on: sides by sector,
// centred points by code, positions kept when a box is resized, ports hit by direction, and the
// first of two records for one end.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"

#include "trevix/canvas/vxSignal.h"

namespace trevix::testing {

using TwrConns = TwrParts;

TEST_F(TwrConns, SidesCentresAndPositions) {
    TtestShape box;
    withBox(box, 0, 1000, 1000, 1000);
    struct Case {
        uint8_t code, side;
        double x, y;
        uint8_t wantSide;
        bool centredX;
    };
    for (const Case& c : {Case{0, 0, 0, 50, 1, false}, Case{0, 2, 0, 50, 2, false}, Case{0, 0, 100, 50, 2, false},
                          Case{0, 0, 50, 100, 3, true}, Case{0, 0, 50, 0, 4, true}, Case{1, 0, 50, 0, 4, false},
                          Case{201, 0, 50, 100, 3, true}, Case{200, 0, 0, 50, 1, false}}) {
        SCOPED_TRACE(::testing::Message() << int(c.code) << " " << c.x << "," << c.y);
        TwConn k(&box);
        k.code = c.code;
        k.side = c.side;
        k.xPct = c.x;
        k.yPct = c.y;
        EXPECT_EQ(k.sideOf(), c.wantSide);
        EXPECT_EQ(k.centredX(), c.centredX);
    }
    // A frame without width gives 0 % and no cached position.
    TtestShape flat;
    flat.width = 0;
    flat.height = 500;
    TwConn z(&flat);
    z.setFromPoint(0, -250);
    EXPECT_EQ(z.xPct, 0);
    EXPECT_EQ(z.relX, -1.0);
    // Resizing keeps the absolute position only where it stays inside the box.
    TwConn k(&box);
    k.xPct = 20;  // x 200
    k.keepX(0, 1000, 100, 500);
    EXPECT_DOUBLE_EQ(k.xPct, 20);  // (200 - 100) / 500
    k.xPct = 20;
    k.keepX(0, 1000, 300, 500);  // x 200 lies left of the new box
    EXPECT_DOUBLE_EQ(k.xPct, 20);
    k.xPct = 80;  // x 800
    k.keepX(0, 1000, 0, 2000);
    EXPECT_DOUBLE_EQ(k.xPct, 40);
}

TEST_F(TwrConns, PortsAnswerTheirDirectionAndListsTheFirstMatch) {
    TCSystem cs;
    TtestShape* box = placed<TtestShape>(cs, 0, 1000, 1000, 1000);
    TwPort* port = box->addPort(0, 500, 1000);  // the middle of the top side
    port->directions = 1 << 3;  // up only
    for (TcoP p : {TcoP{500, 1100}, TcoP{450, 990}, TcoP{600, 1000}, TcoP{480, 920}}) {
        TSL sl(nullptr);
        sl.world = p;
        ASSERT_TRUE(port->hitTest(sl));
        EXPECT_EQ(port->hitSide, 3);
        EXPECT_EQ(sl.hitCode, 110);
    }
    TSL far(nullptr);
    far.world = {500, 1400};
    EXPECT_FALSE(port->hitTest(far));
    // All directions: the side of the pointer's sector around the port.
    port->directions = TwPort::defaultDirections;
    TSL right(nullptr);
    right.world = {600, 1000};
    ASSERT_TRUE(port->hitTest(right));
    EXPECT_EQ(port->hitSide, 2);

    TwConns list(box);
    for (double x : {10.0, 20.0}) {
        auto c = std::make_unique<TwConn>(box);
        c->wrLid = 4;
        c->wrEnd = 1;
        c->xPct = x;
        list.add(c.release());
    }
    ASSERT_NE(list.find(4, 1), nullptr);
    EXPECT_EQ(list.find(4, 1)->xPct, 10);
    EXPECT_EQ(list.find(4, 0), nullptr);
}

}  // namespace trevix::testing

namespace trevix::testing {

// The direction of a free end's segment, counted from the end.
TEST_F(TwrConns, TheSideOfAFreeEndsSegment) {
    struct Case {
        std::vector<Tpt> route;
        uint8_t side;
    };
    for (const Case& c : {Case{{{0, 0}}, 2}, Case{{{100, 0}, {0, 0}}, 1}, Case{{{0, 0}, {100, 0}}, 2},
                          Case{{{0, 0}, {0, 100}}, 3}, Case{{{0, 100}, {0, 0}}, 4}, Case{{{0, 0}, {100, 100}}, 0}}) {
        Twr w;
        for (Tpt p : c.route) w.points->add(p.x, p.y);
        EXPECT_EQ(w.segmentSide(0, 1), c.side) << ::testing::PrintToString(c.route);
        EXPECT_EQ(w.startSide(), c.side);
    }
}

}  // namespace trevix::testing
