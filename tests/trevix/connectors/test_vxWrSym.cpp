// The edit handles of a connector: where they sit, how large they are at a zoom, which are shown
// and hit; and the segment cursor's orientation of zero-length segments and its move limits.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"

#include "dibCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWrSym.h"
#include "trevix/geometry/vxCanvasBase.h"

namespace trevix::testing {

namespace {

class TwrHandles : public TwrInContainer {
protected:
    // A one-segment step connector from A's right side to B's left side, 500 units long.
    Twr* oneSegment() {
        auto* a = placed<TtestShape>(cs, 0, 1000, 1000, 600);
        auto* b = placed<TtestShape>(cs, 1500, 1000, 1000, 600);
        return wireThrough(cs, {sideMiddle(*a, 2), sideMiddle(*b, 1)}, a, 2, b, 1);
    }
};

}  // namespace

TEST_F(TwrHandles, AOneSegmentConnectorsHandlesAtTheirZooms) {
    Twr* w = oneSegment();
    struct Case {
        double zoom;
        double size;
        bool splitShown;
    };
    // At zoom 1 the segment (500) is shorter than three handle sizes: no split handle.
    for (const Case& c : {Case{1, 200, false}, Case{10, 20, true}, Case{0.4, 260, false}}) {
        TdibCanvas canvas(100, 100, 0xFFFFFFFF, 10);
        ASSERT_TRUE(canvas.dib.mapWorldRectAtZoom(TcoRect{0, 1000, 1000, 0, true}, c.zoom));
        const TcurrentCanvasScope scope(&canvas.dib);
        struct Expect {
            uint8_t kind;
            TcoP centre;
            bool shown;
            int32_t hit;
        };
        for (const Expect& e : {Expect{TwrSym::kindMove, {1250, 700}, true, TwrSym::hitSegment},
                                Expect{TwrSym::kindSplit, {1250, 700}, c.splitShown, TwrSym::hitSegment},
                                Expect{TwrSym::kindCorner, {1500, 700}, false, 0},
                                Expect{TwrSym::kindStart, {1000, 700}, true, TwrSym::hitEnd},
                                Expect{TwrSym::kindEnd, {1500, 700}, true, TwrSym::hitEnd}}) {
            SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " kind " << int(e.kind));
            TwrSym h(w);
            h.kind = e.kind;
            h.index = 0;
            h.place();
            EXPECT_NEAR(h.size, c.size, 1e-9);
            EXPECT_NEAR(h.centreX(), e.centre.x, 1e-9);
            EXPECT_NEAR(h.centreY(), e.centre.y, 1e-9);
            EXPECT_EQ(h.isVisible(), e.shown);
            TSL signal(nullptr);
            signal.local = {h.x + 2 * h.size, h.y};  // the box's corner counts as inside
            EXPECT_EQ(h.hitTest(signal), e.shown);
            if (e.shown) { EXPECT_EQ(signal.hitCode, e.hit); }
        }
    }
    // Edit flag 1 shows the corner handles.
    w->editFlags = 1;
    TwrSym corner(w);
    corner.kind = TwrSym::kindCorner;
    EXPECT_TRUE(corner.isVisible());
}

// The handle list: segment handles (1 at an attached end), corners, the two ends; an end segment
// turned oblique makes the list stale.
TEST_F(TwrHandles, TheHandleListFollowsTheRoute) {
    const auto kinds = [](const Twr& w) {
        std::vector<std::pair<int32_t, int>> out;
        for (const auto& h : w.wrHandles) out.emplace_back(h->index, int(h->kind));
        return out;
    };
    Twr* one = oneSegment();
    EXPECT_TRUE(one->handlesStale());
    one->buildHandles();
    EXPECT_EQ(kinds(*one), (std::vector<std::pair<int32_t, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}}));

    auto* w = new Twr();
    w->routing = 1;
    cs.addObject(w);
    for (const TcoP& p : {TcoP{0, 0}, TcoP{1000, 0}, TcoP{1000, 1000}, TcoP{2000, 1000}}) w->points->add(p.x, p.y);
    w->refreshHandles();
    EXPECT_EQ(kinds(*w), (std::vector<std::pair<int32_t, int>>{{0, 0}, {0, 2}, {1, 0}, {2, 2}, {2, 0}, {0, 3}, {0, 4}}));
    EXPECT_FALSE(w->handlesStale());
    w->points->setXY(3, 2000, 1500);
    EXPECT_TRUE(w->handlesStale()) << "the last segment turned oblique";
    w->refreshHandles();
    EXPECT_EQ(kinds(*w), (std::vector<std::pair<int32_t, int>>{{0, 0}, {0, 2}, {1, 0}, {2, 2}, {0, 3}, {0, 4}}));
    EXPECT_FALSE(w->handlesStale());
}

// Zero-length segments take their axis from the nearest segment with one, step routes
// alternating; with none, from the connection side at their end.
TEST_F(TwrHandles, TheAxisOfZeroLengthSegmentsAndTheMoveLimit) {
    struct Case {
        const char* what;
        TcoPointArray route;
        int32_t seg;
        bool horizontal;
    };
    const Case cases[] = {
        {"after a horizontal segment", {{0, 0}, {1000, 0}, {1000, 0}}, 1, false},
        {"before a vertical segment", {{0, 0}, {0, 0}, {0, 500}}, 0, true},
        {"two after a horizontal one", {{0, 0}, {1000, 0}, {1000, 0}, {1000, 0}}, 2, true},
        {"alone and free", {{0, 0}, {0, 0}}, 0, true},
    };
    for (const Case& c : cases) {
        Twr w;
        w.routing = 1;
        for (const TcoP& p : c.route) w.points->add(p.x, p.y);
        TwrSeg s(&w);
        s.index = c.seg;
        EXPECT_EQ(s.isHorizontal(), c.horizontal) << c.what;
        EXPECT_EQ(s.isVertical(), !c.horizontal) << c.what;
    }
    // A single point attached at the top of its object: vertical.
    auto* a = placed<TtestShape>(cs, 0, 1000, 1000, 600);
    auto* w = new Twr();
    w->routing = 1;
    cs.addObject(w);
    const TcoP top = sideMiddle(*a, 3);
    w->points->add(top.x, top.y);
    w->points->add(top.x, top.y);
    w->attachStart(a, infoAt(a, top, 3));
    TwrSeg s(w);
    EXPECT_FALSE(s.isHorizontal());
    EXPECT_TRUE(s.isVertical());
    // The first segment of an attached end keeps more than 100 units.
    Twr* one = oneSegment();
    TwrSeg first(one);
    EXPECT_TRUE(first.canMoveX(399));
    EXPECT_FALSE(first.canMoveX(400));
    EXPECT_FALSE(first.canMoveX(-10) && first.canMoveX(600)) << "past its other point";
}

}  // namespace trevix::testing
