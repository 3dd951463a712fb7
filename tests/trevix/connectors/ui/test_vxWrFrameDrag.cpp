// An attached connector pressed on its line and dragged: after the press threshold the container's
// mouse frame takes the connector with its end objects, the signal and the press point.
#include <gtest/gtest.h>

#include "trevix/connectors/connectorsTestSupport.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/views/vxConnectorFrame.h"

namespace trevix::testing {

namespace {

using TwrFrameDrag = TwrParts;

}  // namespace

TEST_F(TwrFrameDrag, TheMouseFrameTakesTheConnectorWithItsEnds) {
    installConnectorFrame();
    TCSystem cs;
    auto* a = placed<TtestShape>(cs, 0, 1000, 1000, 600);
    auto* b = placed<TtestShape>(cs, 4000, 1000, 1000, 600);
    Twr* w = wireThrough(cs, {sideMiddle(*a, 2), sideMiddle(*b, 1)}, a, 2, b, 1, 0);
    w->mode = Twr::modeSelected;
    TSL s(nullptr);
    const auto send = [&](uint8_t action, double x) {
        s.clear();
        s.setPoint(x, 700);
        s.local = TcoP{x, 700};
        s.pointerAction = action;
        s.hitObject = w;
        s.hitCode = Twr::hitLineCode;
        s.setTarget(w);
        w->u_actOnSignal(s);
    };
    send(TSL::paLeftDown, 2500);
    ASSERT_EQ(w->mode, Twr::modeFrameDrag);
    send(TSL::paMove, 2510);
    send(TSL::paMove, 2520);
    TMFrame& frame = TMFrame::of(cs);
    EXPECT_EQ(s.target, &frame);
    EXPECT_TRUE(frame.selection.contains(w));
    EXPECT_TRUE(frame.selection.contains(a));
    EXPECT_TRUE(frame.selection.contains(b));
    EXPECT_EQ(frame.pressPoint.x, 2500);
    EXPECT_EQ(w->mode, modeIdle);
    wrHooks().mouseFrameDrag = nullptr;
}

}  // namespace trevix::testing
