#include "docStandIns.h"

#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/model/vxPaste.h"
#include "trevix/model/vxVac.h"

namespace trevix::testing {

namespace {

// A doc shown in the master view of one window; signals reach its background object.
class TbackgroundObject : public TmodelParts {
protected:
    TtestWindows windows;
    TtestWindow* window = nullptr;
    Tfocus doc;

    void SetUp() override {
        TmodelParts::SetUp();
        window = &windows.add(1);
        window->doc = &doc;
    }
    Tvac& vac() { return *doc.placeholder; }
    TtestView& view() { return window->master; }
    // The view's signal, reset, filled in by fill and acted on by the placeholder.
    template <class Fill>
    TSL& send(Fill&& fill) {
        TSL& s = view().signal;
        s.reset();
        fill(s);
        s.target = &vac();
        vac().u_actOnSignal(s);
        return s;
    }
    TSL& key(int16_t code, uint8_t event, int32_t shift = 0) {
        return send([&](TSL& s) {
            s.keyCode = code;
            s.keyEvent = event;
            s.shiftState = shift;
        });
    }
    // A command of the canvas menu, which a right press opened.
    TSL& menuCommand(int32_t command) {
        TSL& s = view().signal;
        s.reset();
        s.subKind = command;
        s.target = &vac();
        vac().popup->menuShown = false;
        vac().popup->commandRunning = true;
        s.byteParam = 2;
        vac().u_actOnSignal(s);
        return s;
    }
    TSL& pointer(uint8_t action, TObject* hit = nullptr, int32_t hitCode = TSL::noHit) {
        return send([&](TSL& s) {
            s.pointerAction = action;
            s.hitObject = hit;
            s.hitCode = hitCode;
        });
    }
    bool called(const std::string& call) const {
        const auto& calls = window->master.calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

}  // namespace

TEST_F(TbackgroundObject, InsertOnAnEmptyDocMakesAFirstItem) {
    key(45, 1);
    ASSERT_EQ(doc.layers->count(), 1);
    T2obj* item = doc.layers->obj(0);
    EXPECT_EQ(item->u_classid(), classId::item);
    EXPECT_EQ(item->left, 5);
    EXPECT_EQ(item->top, -5);
    EXPECT_TRUE(called("scrollIntoView"));
    key(45, 1);  // a doc with objects gets no further item
    EXPECT_EQ(doc.layers->count(), 1);
}

TEST_F(TbackgroundObject, ReadOnlyDocsRefuseInsertion) {
    doc.lockAccess();
    key(45, 1);
    EXPECT_EQ(doc.layers->count(), 0);
    pointer(TSL::paRightDown);
    ASSERT_TRUE(called("menu"));
    menuCommand(91);  // "new item" from the menu
    EXPECT_EQ(doc.layers->count(), 0);
    EXPECT_EQ(vac().mode, modeIdle);
}

// "Insert Text-Item" from the menu makes an item at the menu's point that takes the signal, so
// that typing goes into it; a read-only doc gets none (above).
TEST_F(TbackgroundObject, InsertTextItemFromTheMenuHandsTheSignalToTheNewItem) {
    pointer(TSL::paRightDown);
    ASSERT_TRUE(called("menu"));
    TSL& s = menuCommand(91);
    ASSERT_EQ(doc.layers->count(), 1);
    EXPECT_EQ(s.target, doc.layers->obj(0));
    EXPECT_EQ(vac().mode, modeIdle);
}

TEST_F(TbackgroundObject, KeysGoToTheView) {
    struct Tcase {
        int16_t key;
        int32_t shift;
        std::string call;
    };
    const Tcase cases[] = {
        {115, 0, "noteWindow"},  // F4
        {'A', 0, "defer 0"},    {'E', 0, "defer 1"}, {'T', 0, "defer 2"},
        {'R', 0, "defer 3"},    {433, 0, "defer 4"}, {434, 0, "defer 5"},  // Ctrl+PageUp, Ctrl+PageDown
    };
    for (const Tcase& c : cases) {
        view().calls.clear();
        key(c.key, 1, c.shift);  // pressing does nothing
        EXPECT_FALSE(called(c.call)) << c.key;
        key(c.key, 2, c.shift);
        EXPECT_TRUE(called(c.call)) << c.key;
    }
    window->previewing = true;
    view().calls.clear();
    key('A', 2);
    EXPECT_FALSE(called("defer 0"));
}

// An object in focus hands A, E, T, R and Ctrl+Page Up and Down on to the view as the empty
// canvas does, and O shows the doc's links; not while the doc's display flags hold 0x20.
TEST_F(TbackgroundObject, AnObjectHandsTheViewKeysOn) {
    TpaintedShape* shape = addPainted(doc, 0, 0, 100, 100, 0xFF000000);
    TSL& s = view().signal;
    shape->signal = &s;
    const auto key = [&](int16_t code, uint8_t event) {
        s.reset();
        s.keyCode = code;
        s.keyEvent = event;
        shape->handleIdleSignal();
    };
    const std::pair<int16_t, const char*> cases[] = {{'A', "defer 0"}, {'E', "defer 1"}, {'T', "defer 2"},
                                                     {'R', "defer 3"}, {433, "defer 4"}, {434, "defer 5"}};
    for (const auto& [code, call] : cases) {
        view().calls.clear();
        key(code, 1);
        EXPECT_FALSE(called(call)) << code;
        key(code, 2);
        EXPECT_TRUE(called(call)) << code;
    }
    doc.viewCfg->switches |= 0x20;
    view().calls.clear();
    key('T', 2);
    EXPECT_TRUE(view().calls.empty());
}

TEST_F(TbackgroundObject, ConnectorStartShowsPortsAndEscapeEndsIt) {
    TpaintedShape* shape = addPainted(doc, 0, 0, 100, 100, 0xFF000000);
    TSL& s = view().signal;
    s.reset();
    s.kind = 411;
    vac().u_actOnSignal(s);
    ASSERT_EQ(vac().mode, Tvac::modeConnectorStart);
    pointer(TSL::paMove, shape);
    EXPECT_EQ(vac().hoverTarget, shape);
    EXPECT_TRUE(shape->markOn(7));
    EXPECT_FALSE(window->status.empty());
    key(27, 1);
    EXPECT_EQ(vac().mode, modeIdle);
    EXPECT_EQ(vac().hoverTarget, nullptr);
    EXPECT_FALSE(shape->markSet().any());
    EXPECT_TRUE(called("releaseConnector"));
}

// The connector button pressed again while an object (the last connector drawn) is in charge:
// the object hands the start to the background, which starts afresh, with nothing kept from the
// start before, so that the object under the pointer shows its ports and the hint shows.
TEST_F(TbackgroundObject, TheConnectorStartFromAnObjectInChargeStartsAfresh) {
    TpaintedShape* shape = addPainted(doc, 0, 0, 100, 100, 0xFF000000);
    TpaintedShape* inCharge = addPainted(doc, 200, 0, 300, 100, 0xFF000000);
    vac().hoverTarget = shape;  // left from the start before
    TSL& s = view().signal;
    s.reset();
    s.kind = 411;
    s.target = inCharge;
    inCharge->signal = &s;
    inCharge->handleIdleSignal();
    EXPECT_EQ(s.target, &vac());
    ASSERT_EQ(vac().mode, Tvac::modeConnectorStart);
    EXPECT_EQ(vac().hoverTarget, nullptr);
    window->status.clear();
    pointer(TSL::paMove, shape);
    EXPECT_EQ(vac().hoverTarget, shape);
    EXPECT_TRUE(shape->markOn(7));
    EXPECT_FALSE(window->status.empty());
}

// A connector made from the connector button lets the button up, as does a click on a port that
// the object under it takes.
TEST_F(TbackgroundObject, AConnectorMadeFromTheButtonReleasesIt) {
    registerObjectClass(classId::connector, [] { return std::make_unique<TtestShape>(); });
    for (const uint8_t action : {TSL::paLeftDown, TSL::paLeftUp}) {
        SCOPED_TRACE(int(action));
        TpaintedShape* shape = addPainted(doc, 0, 0, 100, 100, 0xFF000000);
        TSL& s = view().signal;
        s.reset();
        s.kind = 411;
        vac().u_actOnSignal(s);
        pointer(TSL::paMove, shape);
        view().calls.clear();
        pointer(action, shape, 110);
        EXPECT_EQ(vac().mode, modeIdle);
        EXPECT_TRUE(called("releaseConnector"));
    }
    EXPECT_EQ(doc.layers->count(), 3);  // the two shapes and the connector
    registerObjectClass(classId::connector, {});
}

TEST_F(TbackgroundObject, MovingOverTheEmptyCanvasClearsHoverMarks) {
    TpaintedShape* shape = addPainted(doc, 0, 0, 100, 100, 0xFF000000);
    shape->setMark(42, true);
    pointer(TSL::paMove);
    EXPECT_FALSE(shape->markSet().test(42));
    pointer(TSL::paLeftDown);
    EXPECT_EQ(vac().mode, Tvac::modeLeftDown);
    pointer(TSL::paLeftUp);
    EXPECT_EQ(vac().mode, Tvac::modeLeftUp);
    pointer(TSL::paMove);
    EXPECT_EQ(vac().mode, modeIdle);
}

// A drag on the empty canvas draws a rubber band from the press to the pointer; a click does not.
TEST_F(TbackgroundObject, ADragOnTheEmptyCanvasDrawsARubberBand) {
    std::vector<std::pair<TcoP, TcoP>> bands;  // (from, to)
    vacHooks().startRubberBand = [&](TCSystem& container, TSL& s, const TcoP& from) {
        EXPECT_EQ(&container, &doc);
        bands.emplace_back(from, s.world);
    };
    const auto at = [&](uint8_t action, double x, double y) {
        send([&](TSL& s) {
            s.pointerAction = action;
            s.hitObject = &vac();
            s.world = {x, y};
        });
    };
    at(TSL::paLeftDown, 100, -100);
    at(TSL::paLeftUp, 100, -100);
    EXPECT_TRUE(bands.empty());
    at(TSL::paMove, 200, -300);
    at(TSL::paLeftDown, 200, -300);
    at(TSL::paMove, 900, -700);
    vacHooks().startRubberBand = {};
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].first.x, 200);
    EXPECT_EQ(bands[0].first.y, -300);
    EXPECT_EQ(bands[0].second.x, 900);
    EXPECT_EQ(bands[0].second.y, -700);
    EXPECT_EQ(vac().mode, modeIdle);
}

// "New Placeholder" of the canvas menu makes a holder item (one that takes pasted objects as its
// sub-objects), which takes the focus.
TEST_F(TbackgroundObject, NewPlaceholderMakesAHolderItemThatTakesTheFocus) {
    class Tholder : public TtestItem {};
    itemMakers().holderItem = [] { return std::unique_ptr<T2obj>(new Tholder); };
    pointer(TSL::paRightDown);
    ASSERT_TRUE(called("menu"));
    TSL& s = menuCommand(327);
    itemMakers().holderItem = {};
    ASSERT_EQ(doc.layers->count(), 1);
    EXPECT_NE(dynamic_cast<Tholder*>(doc.layers->obj(0)), nullptr);
    EXPECT_EQ(s.target, doc.layers->obj(0));
    EXPECT_EQ(vac().mode, modeIdle);
}

// In charge since the pointer came in over the empty canvas, the background hands a press over
// an object to that object instead of starting a rubber band or its own menu.
TEST_F(TbackgroundObject, APressOverAnObjectGoesToIt) {
    TpaintedShape* shape = addPainted(doc, 0, 0, 100, 100, 0xFF000000);
    pointer(TSL::paMove, shape);
    EXPECT_EQ(view().signal.target, &vac()) << "a move keeps the background in charge";
    for (uint8_t press : {TSL::paLeftDown, TSL::paRightDown}) {
        const TSL& s = pointer(press, shape);
        EXPECT_EQ(s.target, shape);
        EXPECT_EQ(vac().mode, modeIdle);
    }
    pointer(TSL::paLeftDown, &vac());
    EXPECT_EQ(vac().mode, Tvac::modeLeftDown);
    // Right after a click on the empty canvas a press over the object is still the object's.
    pointer(TSL::paLeftUp, &vac());
    ASSERT_EQ(vac().mode, Tvac::modeLeftUp);
    EXPECT_EQ(pointer(TSL::paLeftDown, shape).target, shape);
}

TEST_F(TbackgroundObject, ScrollingOutsideTheDocSaysSo) {
    const auto command = [&](double x, double y) {
        view().calls.clear();
        TSL& s = pointer(TSL::paRightDown);
        s.world = {x, y};
        vac().showMenu();
        s.reset();
        s.subKind = 575;
        s.byteParam = 2;
        vac().popup->menuShown = false;
        vac().popup->commandRunning = true;
        vac().u_actOnSignal(s);
    };
    command(100, -100);
    EXPECT_TRUE(called("scrollTo"));
    EXPECT_FALSE(called("info Outside of document"));
    command(-100, -100);
    EXPECT_TRUE(called("info Outside of document"));
}

TEST_F(TbackgroundObject, BackgroundRecordKeepsColourItemOrNothing) {
    struct Tcase {
        uint8_t kind;
        size_t bytes;
    };
    for (const Tcase& c : {Tcase{0, 5}, Tcase{1, 0}, Tcase{7, 1}}) {
        Tvac source(&doc);
        source.bgKind = c.kind;
        source.bgColor = 0xFF102030;
        if (c.kind == 1) {
            source.bgItem = std::make_unique<TtestItem>();
            source.bgItem->width = 40;
        }
        const std::string bytes = bytesOf([&](TvxFile& f) { source.u_write(f); });
        if (c.bytes) {
            EXPECT_EQ(bytes.size(), c.bytes);
        }
        Tvac read(&doc);
        read.u_read(*fileOver(bytes));
        EXPECT_EQ(read.bgKind, c.kind);
        EXPECT_EQ(read.bgColor, c.kind == 0 ? 0xFF102030u : 0u);
        EXPECT_EQ(read.hasBackgroundItem(), c.kind == 1);
    }
}

}  // namespace trevix::testing
