// The mouse frame driven by pointer and key signals: the band and what it selects, moving the
// selection (also into and out of panels), Escape and deleting.
#include "gridHistoryHome.h"
#include "tablesTestSupport.h"
#include "trevix/model/modelTestSupport.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "dibCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxWindowControls.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/uikit/vxPopModel.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

// A new item of the text in the doc, placed at (left, top).
Tbitem* itemIn(Tfocus& doc, const std::u16string& text, double left, double top) {
    Tbitem* it = Tbitem::createWithWideText(text, nullptr, false).release();
    doc.addObject(it);
    it->left = left;
    it->top = top;
    it->recalc();
    return it;
}

// A pointer signal for the frame as the view sends it: the frame stays the signal's target, and
// what lies under the pointer is its hit object, found by the doc's hit test unless HIT names it.
void sendToFrame(TSL& sl, TMFrame& f, uint8_t action, double x, double y, TObject* hit, int32_t hitCode) {
    sl.clear();
    sl.setPoint(x, y);
    sl.pointerAction = action;
    if (hit) {
        sl.hitObject = hit;
        sl.hitCode = hitCode;
    } else if (f.owner) {
        f.owner->hitTest(sl);
        sl.hitObject = sl.target;
    }
    sl.setTarget(&f);
    f.u_actOnSignal(sl);
}

class TmouseFrame : public TtablesTest {
protected:
    TSL sl{nullptr};
    Tfocus doc;

    Tbitem* item(const std::u16string& text, double x, double y) { return itemIn(doc, text, x, y); }
    TosPanel* panelAt(double x, double y, double w, double h) {
        TosPanel* p = TosPanel::createDefault(u"Panel").release();
        doc.addObject(p);
        p->setInnerRect(TcoRect{x, y, x + w, y - h, true});
        p->recalc();
        return p;
    }
    Tbitem* member(TosPanel& p, const std::u16string& text, double x, double y) {
        Tbitem* it = item(text, x, y);
        it->putIntoPanel(&p, TcoP{x, y});
        return it;
    }
    void send(TMFrame& f, uint8_t action, double x, double y, TObject* hit = nullptr, int32_t hitCode = TSL::noHit) {
        sendToFrame(sl, f, action, x, y, hit, hitCode);
    }
    void key(TMFrame& f, int16_t code) {
        sl.clear();
        sl.keyCode = code;
        sl.keyEvent = 1;
        sl.setTarget(&f);
        f.u_actOnSignal(sl);
    }
    // A band from (x0, y0) to (x1, y1); the frame, or nil when it was released.
    TMFrame* band(double x0, double y0, double x1, double y1) {
        sl.clear();
        sl.setPoint(x0, y0);
        TMFrame& f = TMFrame::start(doc, sl, sl.world);
        send(f, TSL::paMove, x1, y1);
        send(f, TSL::paLeftUp, x1, y1);
        return dynamic_cast<TMFrame*>(doc.mouseFrame.get());
    }
    // A panel with the member m1, and the band frame drawn round m1 pressed 10 units inside m1's
    // corner; x0, y0: where m1 stood. No frame when the band selected nothing.
    struct TmemberPress {
        TosPanel* panel;
        Tbitem* m1;
        TMFrame* frame;
        double x0, y0;
    };
    TmemberPress pressMemberInBand() {
        TosPanel* p = panelAt(1000, -1000, 10000, 8000);
        Tbitem* m1 = member(*p, u"m1", 1500, -1500);
        TMFrame* f = band(1200, -1200, 4000, -4000);
        if (!f) return {p, m1, nullptr, 0, 0};
        f->recalc();
        const double x0 = m1->left, y0 = m1->top;
        send(*f, TSL::paLeftDown, x0 + 10, y0 - 10);
        return {p, m1, f, x0, y0};
    }
    static std::vector<TObject*> selected(const TMFrame& f) {
        std::vector<TObject*> out;
        for (int32_t i = 0; i < f.selection.count(); ++i) out.push_back(f.selection.getItem(i));
        return out;
    }
};

}  // namespace

TEST_F(TmouseFrame, ABandEitherWaySelectsTheSameObjects) {
    Tbitem* a = item(u"a", 1000, -1000);
    Tbitem* b = item(u"b", 3000, -2000);
    Tbitem* far = item(u"far", 20000, -20000);
    TMFrame* f = band(500, -500, 6000, -5000);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mode, modeIdle);
    const auto forward = selected(*f);
    EXPECT_EQ(forward, (std::vector<TObject*>{a, b}));
    EXPECT_EQ(a->ownerRef, f);
    EXPECT_EQ(far->ownerRef, nullptr);
    f->release();
    EXPECT_EQ(a->ownerRef, nullptr);

    TMFrame* g = band(6000, -5000, 500, -500);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(selected(*g), forward);
    EXPECT_DOUBLE_EQ(g->left, 500);
    EXPECT_DOUBLE_EQ(g->top, -500);
}

TEST_F(TmouseFrame, ATinyBandSelectsNothingAndReleasesTheFrame) {
    Tbitem* a = item(u"a", 1000, -1000);
    EXPECT_EQ(band(1000, -1000, 1200, -1200), nullptr);
    EXPECT_EQ(a->ownerRef, nullptr);
    // One side at 250 is enough for a band.
    EXPECT_NE(band(900, -900, 1150, -1100), nullptr);
}

TEST_F(TmouseFrame, TheBandShowsItsAspectAndArrowKeysAdjustIt) {
    sl.clear();
    sl.setPoint(1000, -1000);
    TMFrame& f = TMFrame::start(doc, sl, sl.world);
    EXPECT_EQ(f.mode, modeFrameBand);
    send(f, TSL::paMove, 1000, -3000);
    EXPECT_EQ(f.statusText, "");  // no width yet
    send(f, TSL::paMove, 5000, -3000);
    EXPECT_EQ(f.statusText, "Mouseframe: w=1  h=0.500");
    sl.worldPixel = TcoP{10, 10};
    key(f, 37);
    EXPECT_DOUBLE_EQ(f.left, 990);
    EXPECT_DOUBLE_EQ(f.width, 4010);
    key(f, 40);
    EXPECT_DOUBLE_EQ(f.height, 1990);
    // The top never passes the origin.
    f.top = -5;
    key(f, 38);
    EXPECT_DOUBLE_EQ(f.top, -5);
}

TEST_F(TmouseFrame, OverPartOfAPanelOnlyTheTouchedMembersAreSelected) {
    TosPanel* p = panelAt(1000, -1000, 10000, 8000);
    Tbitem* m1 = member(*p, u"m1", 1500, -1500);
    Tbitem* m2 = member(*p, u"m2", 8000, -7000);
    TMFrame* f = band(1200, -1200, 4000, -4000);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(selected(*f), (std::vector<TObject*>{m1}));
    EXPECT_EQ(f->container, p);
    EXPECT_EQ(m2->ownerRef, nullptr);
    EXPECT_EQ(p->ownerRef, nullptr);
}

TEST_F(TmouseFrame, EscapeDuringADragMovesNothing) {
    Tbitem* a = item(u"a", 1000, -1000);
    TMFrame* f = band(500, -500, 4000, -4000);
    ASSERT_NE(f, nullptr);
    f->recalc();
    send(*f, TSL::paLeftDown, 1100, -1100);
    EXPECT_EQ(f->mode, modeFramePressed);
    send(*f, TSL::paMove, 5100, -5100);
    EXPECT_EQ(f->mode, modeFrameMoving);
    EXPECT_TRUE(f->moving);
    key(*f, 27);
    EXPECT_DOUBLE_EQ(a->left, 1000);
    EXPECT_DOUBLE_EQ(a->top, -1000);
    EXPECT_EQ(doc.mouseFrame.get(), nullptr);
    EXPECT_EQ(a->ownerRef, nullptr);
}

TEST_F(TmouseFrame, DraggingMovesTheSelectionAndCarriesMembersOutOfTheirPanel) {
    const auto [p, m1, f, x0, y0] = pressMemberInBand();
    ASSERT_NE(f, nullptr);
    send(*f, TSL::paMove, x0 + 20010, y0 - 20010);
    send(*f, TSL::paLeftUp, x0 + 20010, y0 - 20010);
    EXPECT_EQ(f->mode, modeIdle);
    EXPECT_NEAR(m1->left, x0 + 20000, 1e-6);
    EXPECT_NEAR(m1->top, y0 - 20000, 1e-6);
    EXPECT_FALSE(m1->inPanel());
    EXPECT_EQ(p->memberCount(), 0);
    EXPECT_EQ(f->container, nullptr);
}

TEST_F(TmouseFrame, DroppingOnAnotherPanelMakesTheSelectionItsMembers) {
    Tbitem* a = item(u"a", 1000, -1000);
    TosPanel* target = panelAt(20000, -20000, 10000, 8000);
    TMFrame* f = band(500, -500, 4000, -4000);
    ASSERT_NE(f, nullptr);
    f->recalc();
    send(*f, TSL::paLeftDown, 1010, -1010);
    send(*f, TSL::paMove, 22010, -22010, target, 98);
    EXPECT_EQ(f->mode, modeFrameOverDrop);
    EXPECT_EQ(f->dropPanel, target);
    EXPECT_TRUE(target->markSet().test(23)) << "the drop panel is highlighted";
    send(*f, TSL::paLeftUp, 22010, -22010, target, 98);
    EXPECT_FALSE(target->markSet().test(23));
    EXPECT_EQ(a->panel(), target);
    EXPECT_EQ(target->memberCount(), 1);
    EXPECT_EQ(f->container, target);
    EXPECT_EQ(f->dropPanel, nullptr);
}

// Over an object that stands in another panel, the drag aims at that panel as over its body;
// the dragged objects themselves never count.
TEST_F(TmouseFrame, OverAMemberOfAnotherPanelTheDropGoesIntoThatPanel) {
    Tbitem* a = item(u"a", 1000, -1000);
    TosPanel* target = panelAt(20000, -20000, 10000, 8000);
    Tbitem* inside = member(*target, u"inside", 21000, -21000);
    TMFrame* f = band(500, -500, 4000, -4000);
    ASSERT_NE(f, nullptr);
    f->recalc();
    EXPECT_EQ(f->leadObject, nullptr);
    send(*f, TSL::paLeftDown, 1010, -1010);
    send(*f, TSL::paMove, 1500, -1500, a, 0);
    EXPECT_EQ(f->mode, modeFrameMoving) << "the dragged object is no drop target";
    EXPECT_EQ(f->leadObject, a) << "the first movable item leads the drag";
    send(*f, TSL::paMove, 21110, -21110, inside, 0);
    EXPECT_EQ(f->mode, modeFrameOverDrop);
    EXPECT_EQ(f->dropPanel, target);
    send(*f, TSL::paLeftUp, 21110, -21110, inside, 0);
    EXPECT_EQ(a->panel(), target);
    EXPECT_EQ(target->memberCount(), 2);
    // Over an object outside every panel the drop goes nowhere.
    Tbitem* loose = item(u"loose", 60000, -60000);
    f->recalc();
    send(*f, TSL::paLeftDown, a->left + 10, a->top - 10);
    send(*f, TSL::paMove, 21110, -21110, inside, 0);
    EXPECT_TRUE(target->markSet().test(23)) << "over its own container";
    send(*f, TSL::paMove, 60010, -60010, loose, 0);
    EXPECT_EQ(f->mode, modeFrameMoving);
    EXPECT_EQ(f->dropPanel, nullptr);
    EXPECT_FALSE(target->markSet().test(23)) << "the highlight goes with the pointer";
}

// What a connector hands over: free objects (no holder) or the members of the holder given; a
// press taken over starts a move from the signal's point with the box fitted to the selection.
TEST_F(TmouseFrame, AFrameOpenedForAConnectorSelectsByHolderAndTakesThePress) {
    Tbitem* a = item(u"a", 1000, -1000);
    Tbitem* b = item(u"b", 3000, -1000);
    TosPanel* p = panelAt(20000, -20000, 10000, 8000);
    Tbitem* m = member(*p, u"m", 21000, -21000);
    Tobjs list;
    for (TObject* o : std::initializer_list<TObject*>{a, b, m}) list.add(o);
    TMFrame& f = TMFrame::of(doc);
    f.selectForConnector(nullptr, list);
    EXPECT_EQ(selected(f), (std::vector<TObject*>{a, b}));
    sl.clear();
    sl.setPoint(1200, -1100);
    f.takePress(sl);
    EXPECT_EQ(f.mode, modeFramePressed);
    EXPECT_EQ(sl.target, &f);
    EXPECT_DOUBLE_EQ(f.pressPoint.x, 1200);
    EXPECT_DOUBLE_EQ(f.left, 1000);
    EXPECT_DOUBLE_EQ(f.right(), b->right());
    f.release();
    list.clear();

    TMFrame& g = TMFrame::of(doc);
    Tobjs members;
    members.add(a);
    members.add(m);
    g.selectForConnector(p, members);
    EXPECT_EQ(selected(g), (std::vector<TObject*>{m}));
    EXPECT_EQ(g.container, p);
    members.clear();
}

TEST_F(TmouseFrame, DeleteRemovesTheSelectionAndReleasesTheFrame) {
    item(u"a", 1000, -1000);
    Tbitem* keep = item(u"keep", 20000, -20000);
    const int32_t before = doc.objectCount();
    TMFrame* f = band(500, -500, 4000, -4000);
    ASSERT_NE(f, nullptr);
    f->setMode(modePopupCommand);
    f->doMenuCommand(cmdFrameDelete);
    EXPECT_EQ(doc.objectCount(), before - 1);
    EXPECT_EQ(doc.mouseFrame.get(), nullptr);
    EXPECT_EQ(keep->ownerRef, nullptr);
}

TEST_F(TmouseFrame, CreatePanelTakesTheBandAsInnerRectangle) {
    Tbitem* a = item(u"a", 1000, -1000);
    Tbitem* b = item(u"b", 3000, -2000);
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled);
        TMFrame* f = band(500, -500, 6000, -5000);
        ASSERT_NE(f, nullptr);
        const TcoRect bandRect{f->left, f->top, f->left + f->width, f->top - f->height, true};
        f->setMode(modePopupCommand);
        f->doMenuCommand(filled ? cmdFrameFilledPanel : cmdFrameEmptyPanel);
        EXPECT_EQ(doc.mouseFrame.get(), nullptr);
        auto* p = dynamic_cast<TosPanel*>(sl.target);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->quantity->plainText(), u"Panel");
        EXPECT_DOUBLE_EQ(p->innerRect().left, bandRect.left);
        EXPECT_DOUBLE_EQ(p->innerRect().top, bandRect.top);
        EXPECT_DOUBLE_EQ(p->innerRect().right, bandRect.right);
        EXPECT_DOUBLE_EQ(p->innerRect().bottom, bandRect.bottom);
        EXPECT_EQ(p->memberCount(), filled ? 2 : 0);
        EXPECT_EQ(a->panel(), filled ? p : nullptr);
        EXPECT_DOUBLE_EQ(a->left, 1000);
        EXPECT_DOUBLE_EQ(b->top, -2000);
        if (!filled) {
            Tobjs emptyPanel;
            emptyPanel.add(p);
            doc.deleteObjects(emptyPanel);
        }
    }
}

TEST_F(TmouseFrame, TheMenuEnablesByTheSelectionAndTheDoc) {
    struct Tcase {
        bool withObject;
        std::vector<std::pair<int32_t, bool>> enabled;
    };
    const Tcase cases[] = {
        {true, {{128, true}, {127, true}, {135, true}, {242, true}, {243, true}, {414, true}}},
        {false, {{128, false}, {127, false}, {135, false}, {242, true}, {243, false}, {414, false}}},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.withObject);
        TMFrame f(&doc);
        if (c.withObject) f.selection.add(item(u"a", 1000, -1000));
        TvxPopModel menu;
        f.buildMenu(menu);
        std::map<int32_t, bool> got;
        std::vector<std::string> captions;
        std::function<void(TvxMenuItem*)> walk = [&](TvxMenuItem* m) {
            for (int32_t i = 0; i < m->count(); ++i) {
                captions.push_back(m->item(i)->caption);
                got[m->item(i)->tag] = m->item(i)->enabled;
                walk(m->item(i));
            }
        };
        walk(menu.menu());
        for (auto [cmd, on] : c.enabled) EXPECT_EQ(got[cmd], on) << cmd;
        EXPECT_TRUE(got.count(418));
        EXPECT_EQ(captions.front(), "Copy");
        EXPECT_NE(std::find(captions.begin(), captions.end(), "Other ..."), captions.end());
        f.selection.clear();
    }
}

namespace {

class TmouseFrameHistory : public TgridHistoryHome {
protected:
    TSL sl{nullptr};

    void send(TMFrame& f, uint8_t action, double x, double y, TObject* hit = nullptr, int32_t hitCode = TSL::noHit) {
        sendToFrame(sl, f, action, x, y, hit, hitCode);
    }
    // Bands the objects around (x, y) and drags them by (dx, dy), over hit at the end.
    void bandAndDrag(Tfocus& doc, double x, double y, double dx, double dy, TObject* hit) {
        sl.clear();
        sl.setPoint(x - 500, y + 500);
        TMFrame& f = TMFrame::start(doc, sl, sl.world);
        send(f, TSL::paMove, x + 3000, y - 3000);
        send(f, TSL::paLeftUp, x + 3000, y - 3000);
        ASSERT_EQ(doc.mouseFrame.get(), &f);
        f.recalc();
        send(f, TSL::paLeftDown, x + 10, y - 10);
        send(f, TSL::paMove, x + 10 + dx, y - 10 + dy, hit, hit ? 98 : TSL::noHit);
        send(f, TSL::paLeftUp, x + 10 + dx, y - 10 + dy, hit, hit ? 98 : TSL::noHit);
    }
};

}  // namespace

TEST_F(TmouseFrameHistory, MovingIntoAndOutOfPanelsOpensStepsThatGoBackExactly) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    Tbitem* a = itemIn(doc, u"a", 20000, -20000);
    TosPanel* p = TosPanel::createDefault(u"Panel").release();
    doc.addObject(p);
    p->setInnerRect(TcoRect{40000, -20000, 50000, -28000, true});
    p->recalc();
    doc.save();
    const std::string before = fileBytes(doc);

    bandAndDrag(doc, 20000, -20000, 21000, -1000, p);
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Move Mouseframe into Panel");
    EXPECT_EQ(a->panel(), p);
    doc.freeMouseFrame();

    bandAndDrag(doc, a->left, a->top, -30000, 0, nullptr);
    ASSERT_EQ(vx->history->stepCount(), 2);
    EXPECT_EQ(vx->history->step(1)->caption, "Mouseframe leaves Panel");
    EXPECT_FALSE(a->inPanel());
    doc.freeMouseFrame();
    doc.save();

    ASSERT_TRUE(vx->history->goBack(&host.view));
    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(doc), before);
}

// "Create Group (Image-Item)": the selection moves into the inner doc of a new image item at the
// frame's corner, with the copies' top-left at the inner doc's origin; one step back restores the
// doc file exactly.
TEST_F(TmouseFrameHistory, GroupingAsAnImageItemMovesTheSelectionIntoAnInnerDoc) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    TMFrame& f = TMFrame::of(doc);
    for (TcoP at : {TcoP{20000, -20000}, TcoP{23000, -21000}}) f.selection.add(itemIn(doc, u"a", at.x, at.y));
    f.recalc();
    const double frameLeft = f.left, frameTop = f.top;
    doc.save();
    const std::string before = fileBytes(doc);
    const int32_t count = doc.objectCount();

    sl.clear();
    f.signal = &sl;
    f.setMode(modePopupCommand);
    f.doMenuCommand(cmdFrameGroupItem);
    auto* item = dynamic_cast<Tbitem*>(sl.target);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(doc.mouseFrame.get(), nullptr);
    EXPECT_EQ(doc.objectCount(), count - 1);
    EXPECT_DOUBLE_EQ(item->left, frameLeft);
    EXPECT_DOUBLE_EQ(item->top, frameTop);
    ASSERT_NE(item->bitImg(), nullptr);
    Tslide* slide = item->bitImg()->currentSlide();
    ASSERT_EQ(slide->kind, skInnerDoc);
    Tfocus* inner = slide->resolveDoc();
    ASSERT_EQ(inner->objectCount(), 2);
    double minLeft = 1e300, maxTop = -1e300;
    for (int32_t i = 0; i < inner->layers->count(); ++i) {
        minLeft = std::min(minLeft, inner->layers->obj(i)->left);
        maxTop = std::max(maxTop, inner->layers->obj(i)->top);
    }
    EXPECT_DOUBLE_EQ(minLeft, 0);
    EXPECT_DOUBLE_EQ(maxTop, 0);
    EXPECT_DOUBLE_EQ(item->bitImg()->width, slide->width());
    EXPECT_GT(slide->width(), 3000) << "the picture is as wide as the inner doc's objects";
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Mouseframe/ Create Group (Image-Item)");

    doc.save();
    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(doc), before);
}

TEST_F(TmouseFrameHistory, CopyPutsTheSelectionWithAFrameOnTheClipboard) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    Tbitem* a = itemIn(doc, u"a", 20000, -20000);
    TMFrame& f = TMFrame::of(doc);
    f.selection.add(a);
    f.setMode(modePopupCommand);
    f.doMenuCommand(cmdFrameCopy);
    EXPECT_EQ(f.mode, modeIdle);
    EXPECT_EQ(vx->clipboard->content(), 2);
    EXPECT_EQ(vx->clipboard->objects().objectCount(), 1);
    EXPECT_EQ(vx->history->stepCount(), 0);
    f.selection.clear();
}

TEST_F(TmouseFrame, ARightClickOpensThePopupAndItsCommandRuns) {
    item(u"a", 1000, -1000);
    const int32_t before = doc.objectCount();
    TobjPopup* shown = nullptr;
    mframeUi().framePopup = [&](TMFrame&) {
        auto p = std::make_unique<TobjPopup>();
        p->menuShown = true;
        shown = p.get();
        return p;
    };
    TMFrame* f = band(500, -500, 4000, -4000);
    ASSERT_NE(f, nullptr);
    f->recalc();
    send(*f, TSL::paRightDown, 1100, -1100);
    mframeUi() = TmframeUi{};
    EXPECT_EQ(f->mode, modePopupCommand);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(f->popup.get(), shown);

    shown->menuShown = false;
    shown->commandRunning = true;
    sl.clear();
    sl.byteParam = 2;  // a command chosen in the popup
    sl.subKind = cmdFrameDelete;
    sl.setTarget(f);
    f->u_actOnSignal(sl);
    EXPECT_EQ(doc.objectCount(), before - 1);
    EXPECT_EQ(doc.mouseFrame.get(), nullptr);
}

// The frame lies over its selection: a right press inside the band opens the frame's popup also
// where the hit test names another object there (the panel the members stand in).
TEST_F(TmouseFrame, ARightPressInTheBandIsTheSelectionsOverItsPanel) {
    TosPanel* p = panelAt(1000, -1000, 10000, 8000);
    member(*p, u"m1", 1500, -1500);
    bool shown = false;
    mframeUi().framePopup = [&](TMFrame&) {
        shown = true;
        auto popup = std::make_unique<TobjPopup>();
        popup->menuShown = true;
        return popup;
    };
    TMFrame* f = band(1200, -1200, 6000, -6000);
    ASSERT_NE(f, nullptr);
    f->recalc();
    send(*f, TSL::paRightDown, 5500, -5500, p, 98);
    mframeUi() = TmframeUi{};
    EXPECT_TRUE(shown);
    EXPECT_EQ(f->mode, modePopupCommand);
    EXPECT_EQ(doc.mouseFrame.get(), f);
}

TEST_F(TmouseFrame, AClickElsewhereReleasesTheFrameAndReachesTheObject) {
    Tbitem* a = item(u"a", 1000, -1000);
    Tbitem* other = item(u"other", 20000, -20000);
    TMFrame* f = band(500, -500, 4000, -4000);
    ASSERT_NE(f, nullptr);
    send(*f, TSL::paMove, 20100, -20100);
    ASSERT_EQ(sl.hitObject, other);
    EXPECT_EQ(doc.mouseFrame.get(), f);  // a hover elsewhere keeps it
    send(*f, TSL::paLeftDown, 20100, -20100);
    EXPECT_EQ(doc.mouseFrame.get(), nullptr);
    EXPECT_EQ(a->ownerRef, nullptr);
    EXPECT_EQ(sl.target, other);
}

TEST_F(TmouseFrame, AReadOnlyDocRefusesMovesAndChangingCommands) {
    Tbitem* a = item(u"a", 1000, -1000);
    const int32_t before = doc.objectCount();
    TMFrame* f = band(500, -500, 4000, -4000);
    ASSERT_NE(f, nullptr);
    f->recalc();
    doc.checkedOut = true;
    ASSERT_TRUE(doc.isReadOnly());
    send(*f, TSL::paLeftDown, 1100, -1100);
    send(*f, TSL::paMove, 9100, -9100);
    EXPECT_EQ(f->mode, modeFramePressed);
    send(*f, TSL::paLeftUp, 9100, -9100);
    EXPECT_DOUBLE_EQ(a->left, 1000);
    for (int32_t cmd : {cmdFrameCut, cmdFrameDelete, cmdFrameEmptyPanel, cmdFrameFilledPanel}) {
        f->setMode(modePopupCommand);
        f->doMenuCommand(cmd);
        EXPECT_EQ(f->mode, modeIdle) << cmd;
        EXPECT_EQ(doc.objectCount(), before) << cmd;
        EXPECT_EQ(doc.mouseFrame.get(), f) << cmd;
    }
    doc.checkedOut = false;
}

TEST_F(TmouseFrame, MembersDraggedWithinTheirPanelStayMembers) {
    const auto [p, m1, f, x0, y0] = pressMemberInBand();
    ASSERT_NE(f, nullptr);
    send(*f, TSL::paMove, x0 + 2010, y0 - 1010, p, 98);
    EXPECT_EQ(f->mode, modeFrameOverContainer);
    EXPECT_EQ(f->dropPanel, nullptr);
    send(*f, TSL::paLeftUp, x0 + 2010, y0 - 1010, p, 98);
    EXPECT_EQ(f->mode, modeIdle);
    EXPECT_EQ(m1->panel(), p);
    EXPECT_EQ(f->container, p);
    EXPECT_NEAR(m1->left, x0 + 2000, 1e-6);
    EXPECT_NEAR(m1->top, y0 - 1000, 1e-6);
}

namespace {

bool redNear(const TdibCanvas& c, int32_t x, int32_t y) {
    for (int32_t dx = -1; dx <= 1; ++dx)
        if (c.at(x + dx, y) == 0xFFFF0000) return true;
    return false;
}

// The doc's frame with its box and the place a drag would put it.
TMFrame& frameOf(Tfocus& doc, double left, double top, double width, double height, const TcoP& dragPos) {
    TMFrame& f = TMFrame::of(doc);
    std::tie(f.left, f.top, f.width, f.height, f.dragPos) = std::tuple{left, top, width, height, dragPos};
    return f;
}

// The canvas shows the doc from (0, 0) over width and down height, on white.
void showOnWhite(TdibCanvas& c, double width, double height) {
    c.dib.mapWorldRect(TcoRect{0, 0, width, -height, true}, c.dib.width, c.dib.height);
    c.dib.clear(0xFFFFFFFF);
}

}  // namespace

// Mark 24 outlines the band or selection in red, mark 25 the box where the drag would put it;
// neither draws while it is off.
TEST_F(TmouseFrame, TheMarksOutlineTheBoxAndItsDragPlaceInRed) {
    TMFrame& f = frameOf(doc, 1000, -1000, 3000, 3000, TcoP{2000, -500});
    TdibCanvas c(100, 100, 0xFFFFFFFF, 50);
    showOnWhite(c, 5000, 5000);
    TcurrentCanvasScope scope(&c.dib);
    f.drawMarks(true);
    EXPECT_FALSE(redNear(c, 20, 50));
    f.currentMarks.set(24);
    f.drawMarks(true);
    EXPECT_TRUE(redNear(c, 20, 50)) << "the box's left edge";
    EXPECT_TRUE(redNear(c, 80, 50)) << "its right edge";
    EXPECT_FALSE(redNear(c, 40, 70)) << "the drag place is not drawn yet";
    f.currentMarks.set(25);
    f.drawMarks(true);
    EXPECT_TRUE(redNear(c, 40, 50)) << "the left edge at the drag place";
    EXPECT_EQ(c.at(50, 50), 0xFFFFFFFFu) << "only outlines";
    f.release();
}

namespace {

// The band and the drag place as they are drawn over the doc.
TEST_F(TmouseFrame, GoldenPictureOfTheBandAndItsDragPlace) {
    item(u"a", 1500, -1500);
    TMFrame& f = frameOf(doc, 1000, -1000, 2500, 2000, TcoP{1800, -1800});
    TdibCanvas c(120, 100, 0xFFFFFFFF, 50);
    showOnWhite(c, 6000, 5000);
    TcurrentCanvasScope scope(&c.dib);
    f.currentMarks.set(24);
    f.currentMarks.set(25);
    f.drawMarks(true);
    const std::string diff = compareWithGolden("mouseFrameBand", c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
    f.release();
}

// A view whose window lets a band start on an object.
struct TbandView : TblankView, TwindowControls {
    TSL signal{nullptr};
    TSL* viewSignal() override { return &signal; }
    void setPanelFont(const TvxFont&) override {}
    void showTextFont(const TtextPart&) override {}
    void showTickButton(bool) override {}
    bool stepFontSize(TSL&, bool) override { return false; }
    void showInfoLabel(Tcolor32, const std::u16string&) override {}
};
struct TbandDoc : Tfocus {
    mutable TbandView view;
    TdocView* docView(bool) const override { return &view; }
};

class TmouseFrameOnBody : public TtablesTest {};

// Dragging on a panel's body moves the panel, unless the window lets a band start there: then the
// band selects the members it touches and the panel stays where it is.
TEST_F(TmouseFrameOnBody, ABandStartsOnThePanelBodyWhereTheWindowAllowsIt) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "band allowed" : "no band");
        TbandDoc doc;
        doc.view.allowsBandFromObject = allowed;
        TosPanel* p = TosPanel::createDefault(u"Panel").release();
        doc.addObject(p);
        p->setInnerRect(TcoRect{1000, -1000, 11000, -9000, true});
        p->recalc();
        Tbitem* m1 = Tbitem::createWithWideText(u"m1", nullptr, false).release();
        doc.addObject(m1);
        m1->recalc();
        m1->putIntoPanel(p, TcoP{2500, -2500});
        const TcoRect before = p->boundsRect();

        TSL s(nullptr);
        auto pointer = [&](uint8_t action, double x, double y) {
            s.clear();
            s.setPoint(x, y);
            s.local = TcoP{x, y};
            s.pointerAction = action;
            s.hitObject = nullptr;
            s.hitCode = TSL::noHit;
        };
        pointer(TSL::paLeftDown, 2000, -2000);
        ASSERT_TRUE(p->hitTest(s));
        s.setTarget(p);
        p->u_actOnSignal(s);
        ASSERT_EQ(p->mode, TosPanel::modeBodyPressed);
        pointer(TSL::paMove, 2000, -2000);
        s.setTarget(p);
        p->u_actOnSignal(s);
        auto* f = dynamic_cast<TMFrame*>(doc.mouseFrame.get());
        if (!allowed) {
            EXPECT_TRUE(f == nullptr || f->mode != modeFrameBand);
            EXPECT_EQ(s.target, p);
            continue;
        }
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->mode, modeFrameBand);
        EXPECT_EQ(s.target, f);
        EXPECT_EQ(p->mode, modeIdle);
        for (uint8_t action : {TSL::paMove, TSL::paLeftUp}) {
            pointer(action, 5000, -5000);
            s.setTarget(f);
            f->u_actOnSignal(s);
        }
        ASSERT_EQ(f->selection.count(), 1);
        EXPECT_EQ(f->selection.getItem(0), m1);
        EXPECT_EQ(f->container, p);
        const TcoRect after = p->boundsRect();
        EXPECT_EQ(before.left, after.left);
        EXPECT_EQ(before.top, after.top);
        f->release();
    }
}

}  // namespace
