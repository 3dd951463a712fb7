// Knots, line knots and rulers in a doc shown in a window: a right press opens their menu and the
// chosen command comes back to the object.
#include "docHistoryHost.h"

#include <functional>

#include "trevix/canvas/vxSignal.h"
#include "trevix/model/docStandIns.h"
#include "trevix/model/vxLayers.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxRuler.h"

namespace trevix::testing {

namespace {

class TknotMenusInWindow : public TshownDocHome {
protected:
    // A pointer signal over the object in charge: the object is both the target and what lies
    // under the pointer.
    void send(T2obj& o, uint8_t action, const TcoP& at, int32_t hitCode) { sendTo(o, action, at, hitCode); }
    void choose(T2obj& o, std::unique_ptr<TobjPopup>& popup, int32_t command) { chooseIn(o, popup, command); }
    std::vector<std::string>& viewCalls() { return window->master.calls; }
};

}  // namespace

// Each kind opens its menu in mode 89 on a right press over its body. A menu closed without a
// command hands the next signal back to the mode before it (idle or selected); "Send to Back" chosen from it puts the
// object under the others in its own step.
TEST_F(TknotMenusInWindow, TheMenusOpenOnARightPressAndSendTheirCommandsBack) {
    struct Tcase {
        const char* docId;
        std::function<T2obj*(Tfocus&)> make;
        int32_t hitCode;
        int16_t selectedMode;
        std::unique_ptr<TobjPopup>& (*popupOf)(T2obj&);
    };
    const Tcase cases[] = {
        {"K0000000000000000000000000000000000K", [](Tfocus& d) -> T2obj* { return newKnot(d); }, hitKnot, 358,
         [](T2obj& o) -> std::unique_ptr<TobjPopup>& { return static_cast<Tknot&>(o).popup; }},
        {"L0000000000000000000000000000000000L", [](Tfocus& d) -> T2obj* { return newLineKnot(d, false); },
         hitLineKnot, 464, [](T2obj& o) -> std::unique_ptr<TobjPopup>& { return static_cast<TLineKnot&>(o).popup; }},
        {"R0000000000000000000000000000000000R", [](Tfocus& d) -> T2obj* { return newRulerX(d); }, hitRulerBand, 464,
         [](T2obj& o) -> std::unique_ptr<TobjPopup>& { return static_cast<Truler&>(o).popup; }},
    };
    for (const Tcase& k : cases) {
        SCOPED_TRACE(k.docId);
        Tfocus& doc = shownDoc(k.docId);
        newItem(doc, u"below", -20000, 20000);
        T2obj* o = k.make(doc);
        o->recalc();
        const TcoP at{o->left + o->width / 2, o->top - o->height / 2};
        ASSERT_EQ(o->layerIndex, 1);

        send(*o, TSL::paRightDown, at, k.hitCode);
        EXPECT_EQ(o->mode, modePopupCommand);
        ASSERT_EQ(viewCalls().back(), "object menu 89");
        EXPECT_EQ(sl.pointerAction, TSL::paNone) << "the press is spent on the menu";
        // Closed without a command: the signal goes to the mode before the menu.
        k.popupOf(*o)->menuShown = false;
        send(*o, TSL::paMove, at, k.hitCode);
        EXPECT_EQ(o->mode, modeIdle);
        EXPECT_FALSE(k.popupOf(*o));
        // From the selected state the menu goes back there.
        o->showNoteState();
        ASSERT_EQ(o->mode, k.selectedMode);
        send(*o, TSL::paRightDown, at, k.hitCode);
        k.popupOf(*o)->menuShown = false;
        send(*o, TSL::paMove, at, k.hitCode);
        EXPECT_EQ(o->mode, k.selectedMode);

        send(*o, TSL::paRightDown, at, k.hitCode);
        ASSERT_EQ(o->mode, modePopupCommand);
        choose(*o, k.popupOf(*o), 144);
        EXPECT_EQ(o->layerIndex, 0);
        EXPECT_EQ(doc.layers->obj(0), o);
        EXPECT_EQ(lastStepCaption(), "Send to Back");
        windows.windows.clear();
        windows.current = nullptr;
    }
}

// "Become port of underlying image" comes back to the knot: with no image below it the knot stays
// and is shown selected.
TEST_F(TknotMenusInWindow, BecomePortWithoutAnImageBelowKeepsTheKnot) {
    Tfocus& doc = shownDoc("P0000000000000000000000000000000000P");
    Tknot* k = newKnot(doc);
    send(*k, TSL::paRightDown, k->centre(), hitKnot);
    choose(*k, k->popup, cmdBecomePort);
    EXPECT_EQ(doc.layers->count(), 1);
    EXPECT_EQ(doc.layers->obj(0), k);
    EXPECT_EQ(k->mode, 358);
}

// A knot snaps points to the grid of the knot and connector level, the same step on both axes; the
// x and y grid levels of other objects do not apply to it.
TEST_F(TknotMenusInWindow, KnotsSnapToTheirOwnGridLevel) {
    Tfocus& doc = shownDoc("S0000000000000000000000000000000000S");
    Tknot* k = newKnot(doc);
    struct Tcase {
        uint8_t knotLevel, xLevel;
        TcoP in, out;
    };
    for (const Tcase& c : {Tcase{0, 3, {130, -290}, {130, -290}}, Tcase{2, 0, {130, -290}, {200, -200}},
                           Tcase{1, 5, {-149, 51}, {-100, 100}}}) {
        vx->snapKnotPx = c.knotLevel;
        vx->snapXGridPx = c.xLevel;
        const TcoP p = k->snapPoint(c.in);
        EXPECT_DOUBLE_EQ(p.x, c.out.x) << int(c.knotLevel);
        EXPECT_DOUBLE_EQ(p.y, c.out.y) << int(c.knotLevel);
    }
}

}  // namespace trevix::testing
