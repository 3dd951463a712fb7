#include "modelTestSupport.h"

#include "dibCanvas.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxWConns.h"

namespace trevix::testing {

namespace {

using TobjMarks = TmodelParts;

// A small doc: each object shows one kind of mark, drawn 20 doc units to a pixel.
constexpr double unitsPerPixel = 20;

void paintBodies(TvxCanvas& c, TCSystem& cs) {
    c.setFillColor(0xFFD8D8D8);
    for (int32_t i = 0; i < cs.layers->count(); ++i) c.fillRect(cs.layers->obj(i)->boundsRect());
}

}  // namespace

// Selection outline, hover frame, resize handles, ports with the hovered port and the connection
// point under the pointer, and the ghost of a move.
TEST_F(TobjMarks, GoldenMarksOfASmallDoc) {
    TCSystem cs;
    auto* selected = placed<TtestShape>(cs, 200, 2400, 800, 500);
    auto* linked = placed<TtestShape>(cs, 1400, 2400, 800, 500);
    auto link = std::make_unique<TtestLink>();
    link->target = "ANOTHERDOC";
    linked->linkPart = std::move(link);
    auto* sized = placed<TtestShape>(cs, 2600, 2400, 1000, 600);
    auto* ported = placed<TtestShape>(cs, 200, 1200, 800, 500);
    ported->addPort(0, 200, 950);
    ported->addPort(0, 600, 1200);
    ported->portHover = ported->ports->port(1);
    auto* moved = placed<TtestShape>(cs, 1600, 1200, 800, 500);

    selected->setMark(2, true);
    linked->setMark(42, true);
    sized->setMark(6, true);
    ported->setMark(7, true);
    TSL sl(nullptr);
    sl.world = {1010, 1000};
    ASSERT_TRUE(ported->hitConnectionPoint(sl));
    EXPECT_EQ(sl.hitCode, 110);
    EXPECT_DOUBLE_EQ(ported->connTarget->docPt.x, 1000);
    moved->beginMove();
    moved->signal = &sl;
    // The pointer is 600 right of and 300 below where the move began.
    moved->dragAnchor = {0, 0};
    sl.local = {600, -300};
    moved->dragStep(false);
    EXPECT_TRUE(moved->markOn(27));

    TdibCanvas c(200, 140, 0xFFFFFFFF, unitsPerPixel);
    TcurrentCanvasScope scope(&c.dib);
    paintBodies(c.dib, cs);
    for (int32_t i = 0; i < cs.layers->count(); ++i) cs.layers->obj(i)->drawOwnMarks(true);
    const std::string diff = compareWithGolden("objMarks", c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

// Erasing restores the screen from its buffer, except for a mark switched on again before the
// erase.
TEST_F(TobjMarks, AMarkSwitchedOnAgainIsNotErased) {
    TCSystem cs;
    auto* o = placed<TtestShape>(cs, 400, 2000, 1200, 800);
    TdibCanvas buffer(100, 120, 0xFFFFF8E0, unitsPerPixel);
    TdibCanvas screen(100, 120, 0xFFFFF8E0, unitsPerPixel);
    screen.dib.bufferCanvas = &buffer.dib;
    TcurrentCanvasScope scope(&screen.dib);
    const int32_t x = 20;  // the box's left edge
    const int32_t y = 40;  // half-way down its side
    o->setMark(2, true);
    o->drawOwnMarks(true);
    const Tcolor32 drawn = screen.at(x, y);
    EXPECT_NE(drawn, 0xFFFFF8E0u);
    o->excludeMarkOn(2);
    o->includeMarkOn(2);
    o->eraseOwnMarks(true);
    EXPECT_EQ(screen.at(x, y), drawn);
    o->excludeMarkOn(2);
    o->eraseOwnMarks(true);
    EXPECT_EQ(screen.at(x, y), 0xFFFFF8E0u);
    EXPECT_FALSE(o->marksToErase.test(2));
}

// A connector end within two radii (300 units) of the outline attaches to the nearest outline
// point; unless Alt is held the pointer is first pulled toward the box by one radius.
TEST_F(TobjMarks, OutlinePointsWithinTwoRadii) {
    TCSystem cs;
    auto* o = placed<TtestShape>(cs, 1000, 2000, 1000, 600);
    struct Case {
        double x, y;
        int32_t shift;
        bool hits;
        double px, py;
    } cases[] = {
        {1500, 1900, 0, true, 1500, 2000},  // inside, 100 below the top
        {1500, 2250, 0, true, 1500, 2000},  // 250 above, pulled to 100
        {2460, 1700, 0, false, 0, 0},  // 460 right of it, pulled to 310
        {2280, 1700, TSL::ssAlt, true, 2000, 1700},
        {2330, 1700, TSL::ssAlt, false, 0, 0},  // 330 away and not pulled
        {2330, 1700, 0, true, 2000, 1700},  // pulled to 180
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        TSL sl(nullptr);
        sl.world = {k.x, k.y};
        sl.shiftState = k.shift;
        o->connTarget.reset();
        EXPECT_EQ(o->hitOutlinePoint(sl), k.hits);
        if (!k.hits) continue;
        EXPECT_DOUBLE_EQ(o->connTarget->docPt.x, k.px);
        EXPECT_DOUBLE_EQ(o->connTarget->docPt.y, k.py);
    }
    // Toward a point outside, the ray from the centre crosses the outline.
    std::unique_ptr<TwConnInfo> toward = o->connectionPointToward({3500, 1700});
    EXPECT_DOUBLE_EQ(toward->docPt.x, 2000);
    EXPECT_DOUBLE_EQ(toward->docPt.y, 1700);
}

}  // namespace trevix::testing
