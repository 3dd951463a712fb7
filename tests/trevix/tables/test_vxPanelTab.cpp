// Connectors on a panel with a tab title: the pointer finds places on the tab outline only, an
// aimed connector ends where its line meets it, and attachments move onto the tab and off it
// as the title mode changes.
#include "tablesTestSupport.h"

#include "dibCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxWConns.h"
#include "trevix/tables/vxOsPanel.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

class TpanelTab : public TtablesTest {
protected:
    Tfocus doc;
    TosPanel* p = nullptr;

    void SetUp() override {
        TtablesTest::SetUp();
        p = TosPanel::createDefault(u"Panel").release();
        doc.addObject(p);
        p->setInnerRect(TcoRect{2000, -2000, 14000, -10000, true});
        p->quantity->setShown(true);
        p->setTitleMode(TosPanel::titleTab);
        p->boxChanged = 1;
        p->recalc();
        ASSERT_EQ(p->effectiveTitleMode(), TosPanel::titleTab);
        ASSERT_GT(p->tabLeft(), p->left + 1000) << "a tab narrower than the panel";
        ASSERT_LT(p->shoulderY(), p->top - 500);
    }
    TwConn* attachAt(double x, double y) {
        if (!p->connections) p->initConnections();
        auto* c = new TwConn(p);
        c->wrLid = 999999;  // no connector behind it
        c->setFromPoint(x, y);
        p->connections->add(c);
        return c;
    }
};

TEST_F(TpanelTab, ThePointerFindsPlacesOnTheSegmentsOnly) {
    const double l = p->left, t = p->top, r = p->left + p->width, b = p->top - p->height;
    const double tl = p->tabLeft(), sy = p->shoulderY();
    struct Tcase {
        const char* where;
        TcoP at;
        bool hit;
        TcoP point;
        uint8_t side;
    };
    for (const Tcase& c : {
             Tcase{"over the shoulder", {(l + tl) / 2, sy + 100}, true, {(l + tl) / 2, sy}, 3},
             Tcase{"beside the tab's left side", {tl - 100, (t + sy) / 2}, true, {tl, (t + sy) / 2}, 1},
             Tcase{"above the tab's top", {(tl + r) / 2, t + 200}, true, {(tl + r) / 2, t}, 3},
             Tcase{"right of the right side", {r + 100, (t + b) / 2}, true, {r, (t + b) / 2}, 2},
             Tcase{"below the bottom", {(l + r) / 2, b - 100}, true, {(l + r) / 2, b}, 4},
             Tcase{"left of the body", {l - 100, (sy + b) / 2}, true, {l, (sy + b) / 2}, 1},
             Tcase{"in the air above the shoulder", {l + 10, t}, false, {}, 0},
             Tcase{"far away", {r + 5000, b - 5000}, false, {}, 0},
         }) {
        SCOPED_TRACE(c.where);
        TSL s(nullptr);
        s.setPoint(c.at.x, c.at.y);
        p->connTarget.reset();
        ASSERT_EQ(p->hitOutlinePoint(s), c.hit);
        if (!c.hit) continue;
        EXPECT_EQ(s.hitCode, TosPanel::hitTabOutline);
        ASSERT_NE(p->connTarget, nullptr);
        EXPECT_NEAR(p->connTarget->localPt.x, c.point.x, 1e-6);
        EXPECT_NEAR(p->connTarget->localPt.y, c.point.y, 1e-6);
        EXPECT_EQ(p->connTarget->side, c.side);
    }
}

TEST_F(TpanelTab, AnAimedConnectorEndsWhereItsLineMeetsTheTabOutline) {
    const double l = p->left, t = p->top, b = p->top - p->height;
    const double sy = p->shoulderY();
    const TcoP centre{p->left + p->width / 2, (t + b) / 2};
    // From far up and left the line passes the empty corner and meets the shoulder or the
    // tab's left side, never the box's top edge.
    const TcoP far{l - 20000, t + 20000 * (t - centre.y) / (centre.x - l) * 0.2};
    std::unique_ptr<TwConnInfo> info = p->connectionPointToward(far);
    ASSERT_NE(info, nullptr);
    EXPECT_LE(info->localPt.y, t - 1) << "not on the box's top edge";
    EXPECT_TRUE(std::fabs(info->localPt.y - sy) < 1e-6 || std::fabs(info->localPt.x - p->tabLeft()) < 1e-6 ||
                std::fabs(info->localPt.x - l) < 1e-6);
    // Straight down onto the tab: its top.
    info = p->connectionPointToward(TcoP{(p->tabLeft() + p->left + p->width) / 2, t + 10});
    EXPECT_NEAR(info->localPt.y, t, 1e-6);
}

TEST_F(TpanelTab, AttachmentsMoveOffTheTabAndOntoItWithTheTitleMode) {
    const double l = p->left, t = p->top, b = p->top - p->height;
    const double tl = p->tabLeft(), sy = p->shoulderY();
    TwConn* shoulder = attachAt(l + 200, sy);
    TwConn* tabSide = attachAt(tl, (t + sy) / 2);
    TwConn* right = attachAt(p->left + p->width, (sy + b) / 2);

    p->setTitleMode(TosPanel::titleCentred);
    EXPECT_NEAR(shoulder->localPoint().x, l + 200, 1e-6);
    EXPECT_NEAR(shoulder->localPoint().y, t, 1e-6) << "up to the top edge";
    EXPECT_NEAR(tabSide->xPct, 0, 1e-9);
    EXPECT_NEAR(tabSide->yPct, 99, 1e-9);
    EXPECT_NEAR(right->localPoint().y, (sy + b) / 2, 1e-6) << "a point off the tab stays";
    for (TwConn* c : {shoulder, tabSide, right}) EXPECT_EQ(c->side, 0);

    // Back into the tab (the box as it was): each point onto the segment of its sector.
    p->setTitleMode(TosPanel::titleTab);
    EXPECT_NEAR(shoulder->localPoint().y, sy, 1e-6) << "top sector left of the tab: the shoulder";
    EXPECT_EQ(shoulder->side, 3);
    EXPECT_NEAR(tabSide->localPoint().x, l, 1e-6);
    EXPECT_LT(tabSide->localPoint().y, sy) << "left sector: below the shoulder";
    EXPECT_EQ(tabSide->side, 1);
    EXPECT_EQ(right->side, 2);
}

// With its ports shown the panel highlights the six segments and dots them; the empty corner
// above the shoulder stays empty.
TEST_F(TpanelTab, GoldenPictureOfTheTabOutlineWhilePortsAreShown) {
    const double upp = 100;
    const int32_t w = int32_t(std::ceil((p->width + 1000) / upp)), h = int32_t(std::ceil((p->height + 1000) / upp));
    TdibCanvas c(w, h, 0xFFFFFFFF, upp);
    c.dib.mapWorldRect(TcoRect{p->left - 500, p->top + 500, p->left - 500 + w * upp, p->top + 500 - h * upp, true}, w,
                       h);
    c.dib.clear(0xFFFFFFFF);
    TcurrentCanvasScope scope(&c.dib);
    p->drawPortsFrame();
    const std::string diff = compareWithGolden("panelTabPorts", c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

// A taller header moves the shoulder away from the top: an end on the shoulder stays on it.
TEST_F(TpanelTab, AnEndOnTheShoulderStaysOnItWhenTheBoxChanges) {
    const double l = p->left;
    TwConn* c = attachAt(l + 200, p->shoulderY());
    c->side = 3;
    TwConn* onTop = attachAt(p->left + p->width - 200, p->top);
    onTop->side = 3;
    const TcoRect in = p->innerRect();
    p->setInnerRect(TcoRect{in.left, in.top, in.right, in.bottom - 6000, true});
    p->boxChanged = 1;
    p->recalc();
    EXPECT_NEAR(c->localPoint().y, p->shoulderY(), 1e-6);
    EXPECT_NEAR(onTop->localPoint().y, p->top, 1e-6);
}

}  // namespace
