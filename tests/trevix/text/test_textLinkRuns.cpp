// A link run inside an item's text as the item handles it: pressed, marked, coloured, followed
// through its menu, what a read-only doc refuses, and the mark coming back with the doc.
#include <gtest/gtest.h>

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSysBase.h"
#include "linkRunText.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/model/docStandIns.h"
#include "trevix/model/docsHome.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

namespace {

class TtextLinkRuns : public TrealPartsHome {
protected:
    void SetUp() override {
        TrealPartsHome::SetUp();
        auto owned = Tbitem::createWithText("x");
        item = owned.get();
        doc->addObject(owned.release());
        q = putLinkRunIntoText(*item);
        doc->changed = 0;
        sl.setTarget(item);
        item->signal = &sl;
    }
    TLinkCatt* run() const { return q->richText->linkRunAt(0, 4); }
    // The pointer over the run, as the text's hit test leaves it.
    void pointer(uint8_t action) { pointAtLinkRun(*item, *q, sl, action); }
    void color(Tcolor32 c) {
        sl.pointerAction = TSL::paNone;
        sl.kind = TSL::kindColor;
        sl.font = std::make_unique<TvxFont>();
        sl.font->color = c;
        item->u_actOnSignal(sl);
        sl.kind = TSL::noKind;
    }
    // A command of the run's menu while the menu has it run.
    void menuCommand(int32_t command) {
        ASSERT_EQ(item->mode, modeTextLinkPopup);
        item->linkRunPopup = std::make_unique<TobjPopup>();
        item->linkRunPopup->commandRunning = true;
        sl.pointerAction = TSL::paNone;
        sl.keyEvent = 0;
        sl.kind = 431;
        sl.subKind = command;
        sl.byteParam = 2;
        item->u_actOnSignal(sl);
        item->linkRunPopup.reset();
    }

    Tbitem* item = nullptr;
    TvxQ* q = nullptr;
    TSL sl{nullptr};
};

}  // namespace

TEST_F(TtextLinkRuns, APressOnTheRunMarksItAndAColourIsNoHistoryStep) {
    ASSERT_NE(run(), nullptr);
    pointer(TSL::paLeftDown);
    EXPECT_EQ(item->mode, modeTextLinkHover);
    EXPECT_EQ(item->linkRunIndex, 4);
    // An empty link is not followed by the release; the run is marked.
    const int32_t steps = vx->history->stepCount();
    pointer(TSL::paLeftUp);
    EXPECT_EQ(item->mode, modeTextLinkMarked);
    EXPECT_TRUE(item->markOn(33));

    color(0xFFFF0000);
    EXPECT_EQ(run()->color, 0xFFFF0000u);
    EXPECT_EQ(doc->changed, 1);
    EXPECT_EQ(vx->history->stepCount(), steps);
    EXPECT_EQ(item->mode, modeTextLinkMarked);
}

TEST_F(TtextLinkRuns, AReadOnlyDocKeepsTheRunsColourAndMakesNoDoc) {
    pointer(TSL::paLeftDown);
    pointer(TSL::paLeftUp);
    const Tcolor32 before = run()->color;
    doc->lockAccess();
    color(0xFF00FF00);
    EXPECT_EQ(run()->color, before);
    EXPECT_EQ(doc->changed, 0);

    const int32_t steps = vx->history->stepCount();
    TtestWindows windows;
    windows.add(1).doc = doc;
    followTextLink(*item);
    EXPECT_EQ(vx->history->stepCount(), steps);
    auto* link = dynamic_cast<TnFocLink*>(run()->link.get());
    ASSERT_NE(link, nullptr);
    EXPECT_LT(link->kind(), 2);
}

TEST_F(TtextLinkRuns, TheMenusFollowCommandMakesTheDocInItsOwnStep) {
    TtestWindows windows;
    windows.add(1).doc = doc;
    // A second window keeps showing the item's doc when the first one shows the new doc.
    windows.add(2).doc = doc;
    // A right click on the run: marked, then its menu is open.
    pointer(TSL::paRightDown);
    EXPECT_EQ(item->mode, modeTextLinkPopup);
    EXPECT_EQ(item->linkRunIndex, 4);
    menuCommand(13);
    EXPECT_EQ(lastStepCaption(), "Create new doc");
    auto* link = dynamic_cast<TnFocLink*>(run()->link.get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->kind(), 2);
    EXPECT_EQ(vx->history->currentStep()->createdDocId, link->targetId());
}

TEST_F(TtextLinkRuns, AMarkedRunIsMarkedAgainWhenTheDocIsShownAgain) {
    pointer(TSL::paLeftDown);
    pointer(TSL::paLeftUp);
    ASSERT_EQ(item->mode, modeTextLinkMarked);
    doc->recordViewState(item);
    // The record goes out with the doc and comes back with it.
    TvxViewCfg saved;
    saved.read(*fileOver(bytesOf([&](TvxFile& f) { doc->viewCfg->write(f); })));
    EXPECT_EQ(saved.focusKind, TvxViewCfg::focusTwoValues);
    EXPECT_EQ(saved.focusValue2, linkRunTestIndex);

    struct Case {
        const char* what;
        int32_t index;  // where the record says the run is
        bool marked;
    };
    const Case cases[] = {
        {"the run is still there", linkRunTestIndex, true},
        {"no run at the recorded place", 2, false},
    };
    for (const Case& c : cases) {
        item->toIdle();
        item->linkRunIndex = -1;
        *doc->viewCfg = saved;
        doc->viewCfg->focusValue2 = c.index;
        TSL view(nullptr);
        doc->restoreFocus(view);
        EXPECT_EQ(view.target, item) << c.what;
        if (c.marked) {
            EXPECT_EQ(item->mode, modeTextLinkMarked) << c.what;
            EXPECT_EQ(item->linkRunIndex, linkRunTestIndex) << c.what;
            EXPECT_TRUE(item->markOn(33)) << c.what;
        } else {
            EXPECT_NE(item->mode, modeTextLinkMarked) << c.what;
            EXPECT_FALSE(item->markOn(33)) << c.what;
        }
    }
    // An idle object records no run.
    item->toIdle();
    doc->recordViewState(item);
    EXPECT_EQ(doc->viewCfg->focusKind, TvxViewCfg::focusNone);
}

}  // namespace trevix::testing
