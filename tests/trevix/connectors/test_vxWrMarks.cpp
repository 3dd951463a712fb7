// The connector's marks in their two phases, the position read-out of the status bar and the
// distance connector's drag outline.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"
#include "dibCanvas.h"
#include "goldenPng.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxDistR.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxFocus.h"
#include "trevix/text/vxQLabel.h"

namespace trevix::testing {

namespace {

class TwrMarks : public TwrKinds {
protected:
    static int32_t inkedPixels(const TdibCanvas& c) {
        int32_t n = 0;
        for (int32_t y = 0; y < c.dib.height; ++y)
            for (int32_t x = 0; x < c.dib.width; ++x) n += c.at(x, y) != 0xFFFFFFFF ? 1 : 0;
        return n;
    }
};

}  // namespace

// The handles (mark 13) are drawn in the front phase only, the selection outline (mark 2) in the
// back phase only; an empty mark set draws nothing.
TEST_F(TwrMarks, EachMarkInItsPhase) {
    TCSystem cs;
    auto* w = new Twr();
    w->routing = 1;
    cs.addObject(w);
    for (const TcoP& p : {TcoP{2000, 8000}, TcoP{8000, 8000}, TcoP{8000, 2000}}) w->points->add(p.x, p.y);
    w->recalcBox();
    struct Case {
        const char* what;
        uint8_t mark;
        bool front, back;
    };
    for (const Case& c : {Case{"no mark", 0, false, false}, Case{"handles", 13, true, false}, Case{"outline", 2, false, true}}) {
        SCOPED_TRACE(c.what);
        w->resetMarks();
        if (c.mark) w->setMark(c.mark, true);
        for (const bool front : {true, false}) {
            TdibCanvas canvas(100, 100, 0xFFFFFFFF, 100);
            const TcurrentCanvasScope scope(&canvas.dib);
            w->drawMarks(front);
            EXPECT_EQ(inkedPixels(canvas) > 0, front ? c.front : c.back) << (front ? "front" : "back");
        }
    }
}

// A selected step connector with every handle shown (F6): the split and move handles of its
// segments, its two corners and its ends over the line, and the selection outline behind.
TEST_F(TwrMarks, ASelectedStepConnectorsHandlesAsTheGoldenPicture) {
    TCSystem cs;
    auto* a = placed<TtestShape>(cs, 200, 6600, 800, 1200);
    auto* w = new Twr();
    w->routing = 1;
    cs.addObject(w);
    for (const TcoP& p : {TcoP{1000, 6000}, TcoP{5000, 6000}, TcoP{5000, 2000}, TcoP{9000, 2000}}) w->points->add(p.x, p.y);
    w->attachStart(a, infoAt(a, {1000, 6000}, 2));
    w->recalcBox();
    w->editFlags = 1;
    w->buildHandles();
    w->resetMarks();
    w->setMark(13, true);
    w->setMark(2, true);
    TdibCanvas canvas(200, 160, 0xFFFFFFFF, 50);
    const TcurrentCanvasScope scope(&canvas.dib);
    w->drawMarks(false);
    w->drawBody(canvas.dib);
    w->drawMarks(true);
    const std::string diff = compareWithGolden("connector_handles", canvas.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

// The read-out shows the pointer's coordinates and the straight length in the doc's units, after
// its caption; a doc that measures no lengths, or a connector without its length label, shows none.
TEST_F(TwrMarks, ThePositionReadOut) {
    Tfocus doc;
    auto* w = new Twr();
    w->routing = 1;
    for (const TcoP& p : {TcoP{0, 0}, TcoP{4500, 0}, TcoP{4500, 6000}}) w->points->add(p.x, p.y);
    doc.addObject(w);
    EXPECT_EQ(w->positionText("Point", 4500, 6000), "");
    doc.ensureAxis(1);
    doc.ensureAxis(2);
    dynamic_cast<TcartCs&>(*doc.coordSystem).select(TcartCs::typeLength, TcartCs::typeLength);
    EXPECT_EQ(w->positionText("Point", 4500, 6000), "") << "no length label";
    w->lengthLabel = std::make_unique<TQLabelAtL>(w);
    w->initLengthLabelFormat();
    const std::string text = w->positionText("Point", 4500, 6000);
    EXPECT_EQ(text.rfind("Point:    x = ", 0), 0u) << text;
    EXPECT_NE(text.find("   y = "), std::string::npos) << text;
    EXPECT_NE(text.find("   length = 5"), std::string::npos) << text;
    EXPECT_EQ(w->positionText("", 4500, 6000).rfind("   x = ", 0), 0u);
}

// Dragged, a distance connector shows the start, the dimension line's ends and the end as an open
// blue line.
TEST_F(TwrMarks, TheDistanceConnectorsDragOutline) {
    auto d = TdistR::createDefault();
    d->points->setXY(1, 6000, 0);
    d->points->setXY(0, 2000, 0);
    d->dimOffset = 3000;
    d->beginMove();
    ASSERT_NE(d->ghost, nullptr);
    EXPECT_EQ(pointsOf(*d).size(), 2u);
    std::vector<Tpt> ghost;
    for (int32_t i = 0; i < d->ghost->count(); ++i) ghost.push_back({d->ghost->getX(i), d->ghost->getY(i)});
    EXPECT_EQ(ghost, (std::vector<Tpt>{{2000, 0}, {2000, 3000}, {6000, 3000}, {6000, 0}}));
    TdibCanvas canvas(100, 100, 0xFFFFFFFF, 100);
    const TcurrentCanvasScope scope(&canvas.dib);
    d->drawGhost();
    EXPECT_EQ(canvas.at(40, 100 - 30), 0xFF0000FFu) << "on the dimension line";
    EXPECT_EQ(canvas.at(40, 100 - 5), 0xFFFFFFFFu) << "the measured segment itself is not drawn";
}

}  // namespace trevix::testing
