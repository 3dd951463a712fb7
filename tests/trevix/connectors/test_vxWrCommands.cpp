// The connector's commands and the operations of its properties dialog.
#include <gtest/gtest.h>

#include "connectorsHistoryHome.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxDistR.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/model/vxLayers.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix::testing {

namespace {

class TwrCommands : public TwrHistoryHome {
protected:
    Tfocus* doc = nullptr;
    void SetUp() override {
        TwrHistoryHome::SetUp();
        doc = newLibraryDoc("W0000000000000000000000000000000000W");
        host.doc = doc;
    }
    Twr* straightIn(const TcoPointArray& pts, uint8_t routing = 0) {
        auto* w = new Twr();
        w->routing = routing;
        for (const TcoP& p : pts) w->points->add(p.x, p.y);
        doc->addObject(w);
        return w;
    }
    std::vector<std::string> drawMenu(Twr& w) {
        TvxPopModel menu;
        w.buildDrawMenu(menu);
        std::vector<std::string> out;
        for (int32_t i = 0; i < menu.menu()->count(); ++i) {
            const TvxMenuItem& item = *menu.menu()->item(i);
            out.push_back(item.caption);
            // Drawn white, as every plain menu item, so that its black caption can be read.
            EXPECT_EQ(item.backColor, argbToColor(themeWhite)) << item.caption;
        }
        return out;
    }
};

}  // namespace

// The draw menu's captions follow the mode it was opened from; "Continue" returns to that mode;
// deleting the last corner of a connector of two points deletes the connector in one step.
TEST_F(TwrCommands, TheDrawMenuAndItsCommands) {
    Twr* w = straightIn({{0, 0}, {1000, 0}, {1000, 1000}}, 1);
    for (const int16_t from : {Twr::modeDrawOblique, Twr::modeDrawPerpendicular}) {
        w->mode = from;
        w->setMode(Twr::modeDrawMenu);
        const std::vector<std::string> captions = drawMenu(*w);
        const std::string end = from == Twr::modeDrawOblique ? "Perpendicular End-Segment" : "Oblique End-Segment";
        EXPECT_EQ(captions, (std::vector<std::string>{"Delete Connector", "Delete last Corner", end, "Continue"}));
        w->doDrawMenuCmd(Twr::cmdContinue);
        EXPECT_EQ(w->mode, from);
    }
    w->doDrawMenuCmd(Twr::cmdDeleteLastCorner);
    EXPECT_EQ(w->points->count(), 2);
    EXPECT_EQ(drawMenu(*w).size(), 3u) << "no corner left to delete";
    doc->save();
    w->doDrawMenuCmd(Twr::cmdDeleteLastCorner);
    EXPECT_EQ(doc->layers->indexOf(w), -1);
    EXPECT_EQ(lastStepCaption(), "Delete Connector");
    // A step back restores the doc's bytes.
    const std::string saved = host.recordedBytes;
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(*doc), saved);
    EXPECT_EQ(w->u_get_vxoActionName(), "onWrEvent");
}

// On the line a step connector never breaks it; a straight one keeps what the dialog chose.
TEST_F(TwrCommands, TheNoGapRules) {
    struct Case {
        const char* what;
        uint8_t routing, side;
        bool broken;
        uint8_t noGap;
    };
    const Case cases[] = {
        {"straight, on broken line", 0, 2, true, 0},
        {"straight, on line", 0, 2, false, 1},
        {"step, on line", 1, 2, true, 1},
        {"straight, side A", 0, 0, false, 1},
    };
    for (const Case& c : cases) {
        Twr* w = straightIn({{0, 0}, {1000, 0}}, c.routing);
        w->setLabelSide(c.side, c.broken);
        EXPECT_EQ(w->noGap, c.noGap) << c.what;
        EXPECT_EQ(w->labelAnchor.side, c.side) << c.what;
    }
    // Without keep, on the line, no text and no label: the line is broken.
    Twr* w = straightIn({{0, 0}, {1000, 0}});
    w->labelAnchor.side = 2;
    w->noGap = 1;
    w->quantity->setShown(false);
    w->checkNoGap(false);
    EXPECT_EQ(w->noGap, 0);
}

// Which side the dialog's end controls stand for, and which end lies at a side.
TEST_F(TwrCommands, ArrowSidesAndEndsAtSides) {
    struct Case {
        const char* what;
        TcoPointArray pts;
        uint8_t routing;
        uint8_t firstSide;
    };
    const Case cases[] = {
        {"straight, 299 apart in x", {{0, 0}, {299, 2000}}, 0, 2},
        {"straight, 300 apart in x", {{0, 0}, {300, 2000}}, 0, 0},
        {"step, level ends", {{0, 0}, {100, 0}, {100, 299}, {2000, 299}}, 1, 0},
        {"step, ends above each other", {{0, 0}, {1000, 0}, {1000, 2000}, {299, 2000}}, 1, 2},
    };
    for (const Case& c : cases) {
        Twr* w = straightIn(c.pts, c.routing);
        EXPECT_EQ(w->arrowSide(true), c.firstSide) << c.what;
        EXPECT_EQ(w->arrowSide(false), c.firstSide + 1) << c.what;
    }
    Twr* w = straightIn({{0, 0}, {1000, -500}});
    EXPECT_EQ(w->endAtSide(0), 0);
    EXPECT_EQ(w->endAtSide(1), 1);
    EXPECT_EQ(w->endAtSide(2), 0) << "the start lies above";
    EXPECT_EQ(w->endAtSide(3), 1);
}

// The properties command opens its step and hands the connector to the dialog; once the dialog
// has closed the connector is selected, also when the command came from its popup (whose mode,
// taken back, would hand the connector the dialog's mode again with the next signal).
TEST_F(TwrCommands, PropertiesGoThroughTheDialogHook) {
    Twr* w = straightIn({{0, 0}, {1000, 0}});
    Twr* shown = nullptr;
    wrHooks().propertiesDialog = [&](Twr& c) {
        shown = &c;
        EXPECT_EQ(c.mode, Twr::modeProperties);
    };
    for (const int16_t from : {Twr::modeSelected, Twr::modeSelectedMenu}) {
        SCOPED_TRACE(from);
        shown = nullptr;
        w->mode = modeIdle;
        w->setMode(Twr::modeSelected);
        if (from != Twr::modeSelected) w->setMode(from);
        w->visualPropsCmd();
        EXPECT_EQ(shown, w);
        EXPECT_EQ(w->mode, Twr::modeSelected);
        EXPECT_EQ(lastStepCaption(), "Connector/Visual Properties");
    }
    wrHooks().propertiesDialog = nullptr;
}

// At start-up the connector's move pointers 20 and 21 are the two size shapes; its other numbers
// stay unassigned.
TEST_F(TwrCommands, TheConnectorLoadsItsTwoMovePointers) {
    std::vector<std::pair<int32_t, TcursorShape>> mine;
    for (const auto& c : frame.cursorShapes)
        if ((c.first >= 12 && c.first <= 21) || c.first == 4) mine.push_back(c);
    EXPECT_EQ(mine, (std::vector<std::pair<int32_t, TcursorShape>>{{20, TcursorShape::sizeWE}, {21, TcursorShape::sizeNS}}));
}

// The insert command puts the preset at the pointer in its own step.
TEST_F(TwrCommands, ADistanceConnectorIsInsertedInItsOwnStep) {
    TdistR* d = TdistR::insertNew(*doc, {3000, -2000});
    EXPECT_EQ(lastStepCaption(), "Insert new Distance Connector");
    EXPECT_GE(doc->layers->indexOf(d), 0);
    EXPECT_EQ(pointsOf(*d), (std::vector<Tpt>{{3000, -2000}, {4000, -2000}}));
}

}  // namespace trevix::testing
