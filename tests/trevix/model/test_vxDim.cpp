#include "modelTestSupport.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/model/vxDim.h"

namespace trevix::testing {

using TdimReports = TmodelHome;

// An operation that a kind does not override shows its name (with the class name for some) and
// answers a neutral value.
TEST_F(TdimReports, MissingOperationsShowTheirNames) {
    startTvx();
    T2dim box;
    std::unique_ptr<TvxFile> f = TvxFile::createMemory();
    box.u_write(*f);
    EXPECT_EQ(f->size(), 0);
    EXPECT_EQ(box.u_classid(), 0);
    EXPECT_EQ(box.u_name(), u"");
    box.u_contConns1_del();
    box.u_set_wid("ignored");
    ASSERT_EQ(frame.boxes.size(), 5u);
    EXPECT_EQ(frame.boxes[0].text, "u_write");
    EXPECT_EQ(frame.boxes[1].text, "u_classidT2dim");
    EXPECT_EQ(frame.boxes[2].text, "u_nameT2dim");
    EXPECT_EQ(frame.boxes[3].text, "u_contConns1_delT2dim");
    EXPECT_EQ(frame.boxes[4].text, "u_set_wid");
}

TEST(Tdim, SettingTheSameModeTwiceThenGivingUpAPopupStaysIdle) {
    struct Tcounting : T2dim {
        int dispatched = 0;
        void u_actOnSignal(TSL&) override { ++dispatched; }
    } obj;
    obj.initMode();
    obj.setMode(modeIdle);
    obj.setMode(modeIdle);
    EXPECT_EQ(obj.prevMode, modeIdle);
    obj.setMode(modePopupCommand);
    obj.mode = obj.prevMode = modeIdle;  // a handler that restored the mode twice
    TSL signal(nullptr);
    signal.pointerAction = TSL::paLeftDown;
    obj.signal = &signal;
    std::unique_ptr<TobjPopup> none;
    EXPECT_TRUE(obj.handlePopupSignal(none));
    EXPECT_EQ(obj.mode, modeIdle);
    EXPECT_EQ(obj.prevMode, modeIdle);
    EXPECT_EQ(obj.dispatched, 1);
}

TEST(Tdim, PopupHandlingFollowsTheMenuState) {
    struct Tobj : T2dim {
        void u_actOnSignal(TSL&) override {}
    } obj;
    TSL signal(nullptr);
    obj.signal = &signal;
    auto popup = std::make_unique<TobjPopup>();
    popup->menuShown = true;
    EXPECT_TRUE(obj.handlePopupSignal(popup));  // the menu is open: consumed
    popup->menuShown = false;
    popup->commandRunning = true;
    EXPECT_TRUE(obj.handlePopupSignal(popup));  // another signal while a command runs
    signal.byteParam = 2;  // sent by the menu's command
    EXPECT_FALSE(obj.handlePopupSignal(popup));
    popup->commandRunning = false;
    obj.releaseClosedPopup(popup);
    EXPECT_EQ(popup, nullptr);  // handed to the deferred-free list
    freeDeferredObjects();
}

TEST(T2dim, EdgesCountAsInside) {
    T2dim box;
    withBox(box, 10, 20, 30, 5);
    EXPECT_TRUE(box.containsPoint(40, 15));
    EXPECT_TRUE(box.containsPoint(10, 20));
    EXPECT_FALSE(box.containsPoint(40.001, 15));
    EXPECT_TRUE(box.intersectsRect({40, 30, 50, 15, true}));  // touches the right edge
    EXPECT_FALSE(box.intersectsRect({41, 30, 50, 15, true}));
    double r = 0, b = 0;
    box.fitCornerKeepingAspect(1, 0, 70, r, b);  // width 60 keeps the aspect 6
    EXPECT_DOUBLE_EQ(r, 70);
    EXPECT_DOUBLE_EQ(b, 10);
}

TEST(Tdim, HandleCodesGiveResizeCursors) {
    std::vector<int32_t> cursors;
    setScreenCursorHook([&](int32_t c) { cursors.push_back(c); });
    T2dim box;
    for (int32_t code = 0; code <= 8; ++code) box.setHandleCursor(code);
    setScreenCursorHook(nullptr);
    EXPECT_EQ(cursors, (std::vector<int32_t>{-9, -9, -7, -7, -8, -6, -6, -8}));
}

using TdimLinks = TmodelParts;

TEST_F(TdimLinks, LinkRefusalTextsNameTheKind) {
    TtestItem item;
    EXPECT_EQ(item.canHaveLink(1), "Item cannot have Links");
    item.curve = true;
    EXPECT_EQ(item.canHaveLink(1), "Shapes cannot have Links");
    EXPECT_EQ(item.canHaveLink(0), "");
    EXPECT_EQ(item.canHaveLink(4), "You can create a Link only for text that has no embedded Link.");
    EXPECT_EQ(item.canHaveLink(7), "");
}

TEST_F(TdimLinks, LidsFollowTheirCopiesAndDropTheRest) {
    TCSystem source;
    TCSystem target;
    std::vector<TtestShape*> objs;
    for (int i = 0; i < 3; ++i) {
        objs.push_back(new TtestShape());
        source.addObject(objs.back());
    }
    auto* copy = new TtestShape();
    target.addObject(new TtestShape());
    target.addObject(copy);
    objs[2]->pasteCopy = copy;
    TLids lids(objs[0]);
    for (int32_t lid : {0, 1, 2, -1}) lids.add(lid);
    lids.translateLids(*source.lidTable);
    ASSERT_EQ(lids.count(), 1);
    EXPECT_EQ(lids.get(0), 1);
    objs[2]->pasteCopy = nullptr;
    lids.translateLids(*source.lidTable);
    EXPECT_EQ(lids.count(), 0);
}

}  // namespace trevix::testing
