// Drawing and editing connectors with the mouse, as sequences of the view's signals on a doc of
// two objects: the connector is started on a port through the container's background object,
// drawn, then dragged by its handles. Each sequence leaves its history step, and a step back
// restores the doc's file byte for byte.
#include <gtest/gtest.h>

#include "connectorsHistoryHome.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWrSym.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxVac.h"
#include "trevix/text/linkRunText.h"
#include "trevix/uikit/vxPopModel.h"

#include <functional>

namespace trevix::testing {

namespace {

constexpr int32_t hitPort = 110;
constexpr int32_t kindStartConnector = 411;

class TwrModes : public TwrHistoryHome {
public:
    // The case tables drive the fixture from lambdas.
    Tfocus* doc = nullptr;
    TtestShape* a = nullptr;  // right side's middle at (1000, 700)
    TtestShape* b = nullptr;  // left side's middle at (4000, 2200)
    TSL s{nullptr};
    std::string before;  // the doc's file before the sequence

    int docs = 0;

    void SetUp() override {
        TwrHistoryHome::SetUp();
        freshDoc();
    }
    // A doc of its own for each sequence: the history restores files, not the doc in memory.
    void freshDoc() {
        std::string id(36, '0');
        id.front() = 'W';
        id.back() = 'M';
        id[34] = static_cast<char>('A' + docs++);
        doc = newLibraryDoc(id);
        host.doc = doc;
        a = placed<TtestShape>(*doc, 0, 1000, 1000, 600);
        b = placed<TtestShape>(*doc, 4000, 2500, 1000, 600);
        doc->save();
        before = fileBytes(*doc);
    }
    void TearDown() override {
        wrHooks().mouseFrameDrag = nullptr;
        TwrHistoryHome::TearDown();
    }

    Twr* wire() const { return dynamic_cast<Twr*>(s.target); }

    // Fills the signal as the view does and hands it to its target.
    void send(uint8_t action, TcoP p, T2obj* over = nullptr, int32_t hit = TSL::noHit, int32_t shift = 0) {
        s.clear();
        s.setPoint(p.x, p.y);
        s.local = p;
        s.pointerAction = action;
        s.hitObject = over;
        s.hitCode = hit;
        s.shiftState = shift;
        dispatch();
    }
    void dispatch() {
        auto* d = dynamic_cast<Tdim*>(s.target);
        ASSERT_NE(d, nullptr);
        d->u_actOnSignal(s);
    }
    void move(TcoP p, T2obj* over = nullptr, int32_t hit = TSL::noHit, int32_t shift = 0) {
        send(TSL::paMove, p, over, hit, shift);
    }
    void key(int16_t code, uint8_t event) {
        s.clear();
        s.keyCode = code;
        s.keyEvent = event;
        dispatch();
    }
    // The object's connection point under the pointer, on the middle of a side.
    TcoP port(T2obj* o, uint8_t side) {
        const TcoP p = sideMiddle(*o, side);
        o->connTarget = std::make_unique<TwConnInfo>(infoAt(o, p, side));
        return p;
    }
    // The connector button, the pointer over A, a press on A's right port.
    Twr* pressOnPortOfA() {
        s.setTarget(doc->placeholder.get());
        s.clear();
        s.kind = kindStartConnector;
        dispatch();
        move({500, 700}, a);
        send(TSL::paLeftDown, port(a, 2), a, hitPort);
        Twr* w = wire();
        EXPECT_NE(w, nullptr) << "the new connector takes the signal";
        return w;
    }
    // A step connector clicked point by point from A's port, ending free at the last point:
    // each point is reached by two moves and clicked; a second click finishes.
    Twr* clickStepRoute(const TcoPointArray& pts) {
        Twr* w = pressOnPortOfA();
        send(TSL::paLeftUp, {1000, 700});
        for (const TcoP& p : pts) {
            move(p);
            move(p);
            send(TSL::paLeftDown, p);
            send(TSL::paLeftUp, p);
        }
        send(TSL::paLeftDown, pts.back());
        return w;
    }
    // The centre of a handle of the selected connector, hit as the view hits marks.
    void onHandle(Twr* w, uint8_t kind, int32_t index) {
        TwrSym* found = nullptr;
        for (auto& h : w->wrHandles)
            if (h->kind == kind && h->index == index) found = h.get();
        ASSERT_NE(found, nullptr) << "handle kind " << int(kind) << " at " << index;
        found->place();
        s.local = TcoP{found->x + found->size, found->y - found->size};
        ASSERT_TRUE(w->hitMarks(s));
    }
    void pressHandle(Twr* w, uint8_t kind, int32_t index, int32_t shift = 0) {
        s.clear();
        s.pointerAction = TSL::paLeftDown;
        s.shiftState = shift;
        onHandle(w, kind, index);
        s.setPoint(s.local.x, s.local.y);
        dispatch();
    }
    int32_t connectorCount() const {
        int32_t n = 0;
        for (int32_t i = 0; i < doc->layers->count(); ++i) n += doc->layers->obj(i)->isConnector() ? 1 : 0;
        return n;
    }
    // The last step is the drag's, which recorded the connector as drawn; a step back restores
    // that, and the step before it the doc without the connector.
    void expectDragStepThenInsertStep() {
        EXPECT_EQ(lastStepCaption(), "Drag Connector");
        const std::string drawn = host.recordedBytes;
        EXPECT_NE(drawn, before);
        ASSERT_TRUE(vx->history->goBack(&host.view));
        EXPECT_EQ(fileBytes(*doc), drawn) << "the connector as drawn, before the drag";
        ASSERT_TRUE(vx->history->goBack(&host.view));
        EXPECT_EQ(fileBytes(*doc), before);
    }
    void expectStepBackRestores(const std::string& caption) {
        EXPECT_EQ(lastStepCaption(), caption);
        ASSERT_TRUE(vx->history->goBack(&host.view));
        EXPECT_EQ(fileBytes(*doc), before) << "the doc as it was before the sequence";
    }
};

}  // namespace

// Drawing: up to five moves before the release give a step connector clicked point by point, a
// sixth a straight one dragged to its port; a double click ends a step connector at the pointer,
// a click on the target ends it there; after a corner click the pointer leaving the spot and a
// right press start the next segment at once.
TEST_F(TwrModes, DrawingFromAPort) {
    struct Case {
        const char* what;
        std::function<void(TwrModes&, Twr*)> run;
        std::function<void(TwrModes&, Twr*)> check;
    };
    const Case cases[] = {
        {"five moves, then point by point to B's port",
         [](TwrModes& t, Twr*) {
             // The pointer still lies on A's ports: those hits count as plain moves.
             t.move({1000, 700}, t.a, hitPort);
             for (double x : {1100.0, 1200.0, 1300.0, 1400.0}) t.move({x, 700});
             EXPECT_EQ(t.wire()->mode, Twr::modeFirstLeg);
             t.send(TSL::paLeftUp, {1400, 700});
             EXPECT_EQ(t.wire()->mode, Twr::modeDrawPerpendicular);
             EXPECT_EQ(t.wire()->routing, 1);
             t.move({2500, 1500});
             t.send(TSL::paLeftDown, {2500, 700});
             t.move({2500, 1500});
             t.move({2500, 1500});
             t.move({3000, 2000}, t.b);  // B becomes the target, and the line follows
             EXPECT_EQ(t.wire()->target, t.b);
             EXPECT_EQ(pointsOf(*t.wire()).back(), (Tpt{2500, 2000}));
             // B offers the point of its outline that faces A's centre (500, 700).
             ASSERT_NE(t.b->connTarget, nullptr);
             EXPECT_EQ((Tpt{t.b->connTarget->docPt.x, t.b->connTarget->docPt.y}), (Tpt{4000, 2012.5}));
             t.move(t.port(t.b, 1), t.b, hitPort);
             EXPECT_EQ(t.wire()->mode, Twr::modeStepOnPort);
             t.send(TSL::paLeftDown, t.port(t.b, 1), t.b, hitPort);
         },
         [](TwrModes& t, Twr* w) {
             EXPECT_EQ(w->mode, Twr::modeStepSelected);
             EXPECT_EQ(w->startObj(), t.a);
             EXPECT_EQ(w->endObj(), t.b);
             EXPECT_EQ(pointsOf(*w).front(), (Tpt{1000, 700}));
             EXPECT_EQ(pointsOf(*w).back(), (Tpt{4000, 2200}));
             for (int32_t i = 0; i < w->points->count() - 1; ++i) {
                 TwrSeg seg(w);
                 seg.index = i;
                 EXPECT_FALSE(seg.isOblique()) << "segment " << i;
             }
         }},
        {"a sixth move, then straight onto B's port",
         [](TwrModes& t, Twr*) {
             for (double x : {1100.0, 1200.0, 1300.0, 1400.0, 1500.0, 1600.0}) t.move({x, 900});
             EXPECT_EQ(t.wire()->mode, Twr::modeStraightFree);
             // Never onto a port of its own fixed object.
             t.move({500, 700}, t.a);
             t.move(t.port(t.a, 3), t.a, hitPort);
             EXPECT_EQ(t.wire()->mode, Twr::modeStraightFree);
             EXPECT_EQ(t.wire()->endObj(), nullptr);
             t.move({3000, 2000}, t.b);
             t.move(t.port(t.b, 1), t.b, hitPort);
             EXPECT_EQ(t.wire()->mode, Twr::modeStraightOnPort);
             t.send(TSL::paLeftUp, t.port(t.b, 1), t.b, hitPort);
         },
         [](TwrModes& t, Twr* w) {
             EXPECT_EQ(w->mode, Twr::modeSelected);
             EXPECT_EQ(w->routing, 0);
             EXPECT_EQ(w->endObj(), t.b);
             EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 700}, {4000, 2200}}));
         }},
        {"a quick drag released on B's port that no move reached",
         [](TwrModes& t, Twr*) {
             for (double x : {1100.0, 1200.0, 1300.0, 1400.0, 1500.0, 1600.0}) t.move({x, 900});
             t.move({2500, 1500});
             // The one move over B makes it the target and shows its ports; the release is on one.
             t.move(t.port(t.b, 1), t.b);
             EXPECT_EQ(t.wire()->target, t.b);
             t.send(TSL::paLeftUp, t.port(t.b, 1), t.b, hitPort);
         },
         [](TwrModes& t, Twr* w) {
             EXPECT_EQ(w->mode, Twr::modeSelected);
             EXPECT_EQ(w->endObj(), t.b);
             EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 700}, {4000, 2200}}));
         }},
        {"a release on B's port that no move over B reached",
         [](TwrModes& t, Twr*) {
             for (double x : {1100.0, 1200.0, 1300.0, 1400.0, 1500.0, 1600.0}) t.move({x, 900});
             t.send(TSL::paLeftUp, t.port(t.b, 1), t.b, hitPort);
         },
         [](TwrModes& t, Twr* w) {
             EXPECT_EQ(w->mode, Twr::modeSelected);
             EXPECT_EQ(w->endObj(), t.b);
             EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 700}, {4000, 2200}}));
         }},
        {"a quick click, then a double click ends it free",
         [](TwrModes& t, Twr*) {
             t.send(TSL::paLeftUp, {1000, 700});
             t.move({2500, 1800});
             t.send(TSL::paLeftDown, {2500, 1800});
             EXPECT_EQ(t.wire()->mode, Twr::modeCornerAdded);
             t.send(TSL::paLeftUp, {2500, 1800});
             t.send(TSL::paLeftDown, {2500, 1800});
         },
         [](TwrModes&, Twr* w) {
             EXPECT_EQ(w->mode, Twr::modeStepSelected);
             EXPECT_EQ(w->endObj(), nullptr);
             // The first leg runs right from A's side; two points get a corner.
             EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 700}, {2500, 700}, {2500, 700}}));
         }},
        {"after a corner the first move off the click starts the next segment, a jitter does not",
         [](TwrModes& t, Twr*) {
             t.s.worldPixel = {10, 10};
             t.send(TSL::paLeftUp, {1000, 700});
             t.move({2500, 700});
             t.send(TSL::paLeftDown, {2500, 700});
             t.send(TSL::paLeftUp, {2500, 700});
             t.move({2500, 1800});
             EXPECT_EQ(t.wire()->mode, Twr::modeDrawPerpendicular);
             EXPECT_EQ(pointsOf(*t.wire()).back(), (Tpt{2500, 1800}));
             t.send(TSL::paLeftDown, {2500, 1800});
             t.send(TSL::paLeftUp, {2500, 1800});
             t.move({2510, 1810});  // less than 3 pixels off: still the spot of the click
             EXPECT_EQ(t.wire()->mode, Twr::modeCornerAdded);
             t.send(TSL::paLeftDown, {2510, 1810});
             t.s.worldPixel = {};
         },
         [](TwrModes&, Twr* w) {
             EXPECT_EQ(w->mode, Twr::modeStepSelected);
             EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 700}, {2500, 700}, {2500, 1800}}));
         }},
        {"a right press at once after a corner click opens the drawing menu and keeps the corner",
         [](TwrModes& t, Twr* w) {
             t.send(TSL::paLeftUp, {1000, 700});
             t.move({2500, 700});
             t.send(TSL::paLeftDown, {2500, 700});
             t.send(TSL::paLeftUp, {2500, 700});
             t.send(TSL::paRightDown, {2500, 700});
             EXPECT_EQ(w->points->count(), 3) << "the next segment starts at the corner";
             if (w->mode == Twr::modeDrawMenu) w->doDrawMenuCmd(Twr::cmdContinue);
             EXPECT_EQ(w->mode, Twr::modeDrawPerpendicular);
             t.move({2500, 1800});
             t.send(TSL::paLeftDown, {2500, 1800});
             t.send(TSL::paLeftUp, {2500, 1800});
             t.send(TSL::paLeftDown, {2500, 1800});
         },
         [](TwrModes&, Twr* w) {
             EXPECT_EQ(w->mode, Twr::modeStepSelected);
             EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 700}, {2500, 700}, {2500, 1800}}));
         }},
        {"a click on B's body that no move reached ends it on B, facing A",
         [](TwrModes& t, Twr*) {
             t.send(TSL::paLeftUp, {1000, 700});
             t.move({2500, 700});
             t.send(TSL::paLeftDown, {2500, 700});
             t.move({2500, 1500});
             t.move({2500, 1500});
             t.send(TSL::paLeftDown, {4500, 2200}, t.b);
         },
         [](TwrModes& t, Twr* w) {
             EXPECT_EQ(w->mode, Twr::modeStepSelected);
             EXPECT_EQ(w->endObj(), t.b);
             EXPECT_EQ(pointsOf(*w).back(), (Tpt{4000, 2012.5}));
             for (int32_t i = 0; i < w->points->count() - 1; ++i) {
                 TwrSeg seg(w);
                 seg.index = i;
                 EXPECT_FALSE(seg.isOblique()) << "segment " << i;
             }
         }},
        {"an oblique last segment ends straight on B's body where it is clicked",
         [](TwrModes& t, Twr*) {
             t.send(TSL::paLeftUp, {1000, 700});
             t.move({2500, 1800});
             t.key(16, 2);
             EXPECT_EQ(t.wire()->mode, Twr::modeDrawOblique);
             t.move({2500, 1800});
             t.send(TSL::paLeftDown, {4500, 2200}, t.b);
         },
         [](TwrModes& t, Twr* w) {
             EXPECT_EQ(w->mode, Twr::modeStepSelected);
             EXPECT_EQ(w->endObj(), t.b);
             EXPECT_EQ(pointsOf(*w).back(), (Tpt{4000, 2012.5}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Twr* w = pressOnPortOfA();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->mode, Twr::modeFirstLeg);
        EXPECT_EQ(w->startObj(), a);
        c.run(*this, w);
        c.check(*this, w);
        EXPECT_EQ(connectorCount(), 1);
        expectStepBackRestores("Insert new Connector");
        freshDoc();
    }
}

// Dragging a drawn step connector by its handles: the corner snaps to the first point's x within
// 105 units; a step of 150 units or less goes unless Shift is held; a click turns a move handle
// into a split handle and back, and dragging a split handle cuts its segment into thirds. Each
// drag opens a step of its own: a step back gives the connector as drawn, one more removes it.
TEST_F(TwrModes, DraggingHandles) {
    const TcoPointArray fourSegments{{2500, 700}, {2500, 2000}, {3500, 2000}, {3500, 2120}};
    struct Case {
        const char* what;
        TcoPointArray route;
        std::function<void(TwrModes&, Twr*)> drag;
    };
    const Case cases[] = {
        {"corner 104 units from the first x snaps to it", {{2500, 700}, {2500, 1500}},
         [](TwrModes& t, Twr* w) {
             // F6 shows the corner handles of a route of two axis-parallel segments.
             t.key(117, 2);
             t.pressHandle(w, TwrSym::kindCorner, 0);
             EXPECT_EQ(w->mode, Twr::modeCornerPressed);
             t.move({1104, 1200});
             EXPECT_EQ(w->mode, Twr::modeCornerDrag);
             EXPECT_EQ(pointsOf(*w)[1], (Tpt{1000, 1200}));
             t.move({1105, 1200});
             EXPECT_EQ(pointsOf(*w)[1], (Tpt{1105, 1200})) << "at 105 units it follows the pointer";
             t.send(TSL::paLeftUp, {1105, 1200});
         }},
        {"a step of 120 units goes", fourSegments,
         [](TwrModes& t, Twr* w) {
             t.pressHandle(w, TwrSym::kindMove, 2);
             t.move({3000, 2100});
             EXPECT_EQ(w->points->getY(3), 2120) << "the segment joins the next one's end";
             t.send(TSL::paLeftUp, {3000, 2100});
             EXPECT_EQ(w->mode, Twr::modeStepSelected);
             EXPECT_EQ(w->points->count(), 4) << "the cleaned path lost the step";
         }},
        {"with Shift the step stays", fourSegments,
         [](TwrModes& t, Twr* w) {
             t.pressHandle(w, TwrSym::kindMove, 2, TSL::ssShift);
             t.move({3000, 2100}, nullptr, TSL::noHit, TSL::ssShift);
             EXPECT_EQ(w->points->getY(3), 2100);
             t.send(TSL::paLeftUp, {3000, 2100});
             EXPECT_EQ(w->points->count(), 5);
         }},
        {"click toggles a move handle, a split handle cuts thirds", fourSegments,
         [](TwrModes& t, Twr* w) {
             t.pressHandle(w, TwrSym::kindMove, 1);
             t.send(TSL::paLeftUp, t.s.local);
             ASSERT_EQ(w->wrHandles[2]->kind, TwrSym::kindSplit) << "the move handle became a split handle";
             t.pressHandle(w, TwrSym::kindSplit, 1);
             t.send(TSL::paLeftUp, t.s.local);
             EXPECT_EQ(w->wrHandles[2]->kind, TwrSym::kindMove) << "and back";
             // Split the segment and drag its middle third.
             t.pressHandle(w, TwrSym::kindMove, 1);
             t.send(TSL::paLeftUp, t.s.local);
             t.pressHandle(w, TwrSym::kindSplit, 1);
             t.move({2900, 1350});
             EXPECT_EQ(w->mode, Twr::modeSegDrag);
             const std::vector<Tpt> p = pointsOf(*w);
             ASSERT_EQ(p.size(), 9u);
             EXPECT_EQ(p[2].y, p[3].y);
             EXPECT_EQ(p[3].x, 2900) << "the middle third moved";
             EXPECT_EQ(p[4].x, 2900);
             EXPECT_NEAR(p[3].y, 700 + 1300.0 / 3, 1e-9);
             EXPECT_NEAR(p[4].y, 700 + 2600.0 / 3, 1e-9);
             t.send(TSL::paLeftUp, {2900, 1350});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Twr* w = clickStepRoute(c.route);
        ASSERT_EQ(w->mode, Twr::modeStepSelected);
        ASSERT_EQ(pointsOf(*w).size(), c.route.size() + 1);
        c.drag(*this, w);
        EXPECT_EQ(w->mode, Twr::modeStepSelected);
        expectDragStepThenInsertStep();
        freshDoc();
    }
}

// An end handle detaches its end only on the third move, which opens the drag's step; the Delete
// key deletes the connector in its own step.
TEST_F(TwrModes, EndDragAndDelete) {
    Twr* w = pressOnPortOfA();
    for (double x : {1100.0, 1200.0, 1300.0, 1400.0, 1500.0, 1600.0}) move({x, 900});
    move({3000, 2000}, b);
    move(port(b, 1), b, hitPort);
    send(TSL::paLeftUp, port(b, 1), b, hitPort);
    ASSERT_EQ(w->endObj(), b);
    pressHandle(w, TwrSym::kindEnd, 0);
    EXPECT_EQ(w->mode, Twr::modeStraightEndPressed);
    move({3900, 2000});
    move({3800, 2000});
    EXPECT_EQ(w->endObj(), b) << "still attached after two moves";
    EXPECT_EQ(lastStepCaption(), "Insert new Connector");
    move({3700, 2000});
    EXPECT_EQ(w->endObj(), nullptr);
    EXPECT_EQ(lastStepCaption(), "Drag Connector");
    EXPECT_EQ(w->mode, Twr::modeStraightFree);
    send(TSL::paLeftUp, {3700, 2000});
    EXPECT_EQ(w->mode, Twr::modeSelected);
    EXPECT_EQ(pointsOf(*w).back(), (Tpt{3700, 2000}));

    s.hitObject = nullptr;
    key(TSL::vkDelete, 1);
    EXPECT_EQ(connectorCount(), 0);
    EXPECT_EQ(lastStepCaption(), "Delete Connector");
    // The step recorded the doc with the connector (and it as the focus object).
    const std::string drawn = host.recordedBytes;
    ASSERT_NE(drawn, before);
    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(*doc), drawn);
}

// Shift switches the last segment between perpendicular and oblique while drawing; F6 shows every
// handle of a step connector and back; a colour becomes the pen's without a step; a press on the
// line of an attached connector hands the drag to the mouse frame after the press threshold.
TEST_F(TwrModes, KeysColoursAndTheFrameDrag) {
    Twr* w = pressOnPortOfA();
    send(TSL::paLeftUp, {1000, 700});
    move({2500, 1800});
    key(16, 2);
    EXPECT_EQ(w->mode, Twr::modeDrawOblique);
    move({2500, 1800});
    EXPECT_EQ(pointsOf(*w).back(), (Tpt{2500, 1800})) << "oblique: the end follows the pointer";
    key(16, 2);
    EXPECT_EQ(w->mode, Twr::modeDrawPerpendicular);
    EXPECT_EQ(pointsOf(*w).back(), (Tpt{2500, 700}));
    send(TSL::paLeftDown, {2500, 700});
    send(TSL::paLeftDown, {2500, 700});
    ASSERT_EQ(w->mode, Twr::modeStepSelected);

    s.target = w;
    key(117, 2);
    EXPECT_EQ(w->editFlags, 1);
    key(117, 2);
    EXPECT_EQ(w->editFlags, 0);

    const int32_t steps = vx->history->stepCount();
    s.clear();
    s.kind = TSL::kindBackground;
    s.color = 0xFF00AA00;
    dispatch();
    EXPECT_EQ(w->pen->color, 0xFF00AA00u);
    EXPECT_EQ(vx->history->stepCount(), steps);

    // The connector hangs on A only; the frame takes it with A.
    std::vector<TObject*> taken;
    TcoP pressedAt;
    TObject frame;
    wrHooks().mouseFrameDrag = [&](T2obj* holder, const Tobjs& objects, TSL& signal, const TcoP& p) {
        EXPECT_EQ(holder, nullptr);
        for (int32_t i = 0; i < objects.count(); ++i) taken.push_back(objects.getItem(i));
        pressedAt = p;
        signal.setTarget(&frame);
        return true;
    };
    send(TSL::paLeftDown, {1800, 700}, w, Twr::hitLineCode);
    EXPECT_EQ(w->mode, Twr::modeFrameDrag);
    move({1810, 700}, w, Twr::hitLineCode);
    EXPECT_TRUE(taken.empty()) << "the first move stays under the threshold";
    move({1820, 700}, w, Twr::hitLineCode);
    EXPECT_EQ(taken, (std::vector<TObject*>{w, a}));
    EXPECT_EQ(pressedAt.x, 1800);
    EXPECT_EQ(s.target, &frame);
    EXPECT_EQ(w->mode, modeIdle);
}

// The selected connector's menu lists Cut, Copy and Delete, the common entries, then the layer
// steps; without a view to show it the connector stays selected.
TEST_F(TwrModes, TheSelectedMenu) {
    Twr* w = clickStepRoute({{2500, 700}, {2500, 1500}});
    TvxPopModel menu;
    w->buildSelectedMenu(menu);
    std::vector<std::string> captions;
    for (int32_t i = 0; i < menu.menu()->count(); ++i) captions.push_back(menu.menu()->item(i)->caption);
    ASSERT_GE(captions.size(), 5u);
    EXPECT_EQ((std::vector<std::string>(captions.begin(), captions.begin() + 3)),
              (std::vector<std::string>{"Cut", "Copy", "Delete"}));
    EXPECT_EQ((std::vector<std::string>(captions.end() - 2, captions.end())),
              (std::vector<std::string>{"Send to Back", "Bring to Front"}));
    send(TSL::paRightDown, {1800, 700}, w, Twr::hitLineCode);
    EXPECT_EQ(w->mode, Twr::modeStepSelected);
}

// A link run in the connector's text: a press lights it, the release marks it, a right click
// marks it for its menu (no view here to show the menu in); once the doc is shown again the run
// is marked again. Beside the run a press still edits the text.
TEST_F(TwrModes, ALinkRunInTheTextIsPressedAndMarked) {
    Twr* w = stepWire(*doc, a, 2, b, 1);
    TvxQ* q = putLinkRunIntoText(*w);
    ASSERT_NE(q, nullptr);
    expectLinkRunPresses(*w, *q, s, linkRunPresses());

    doc->recordViewState(w);
    w->toIdle();
    TSL shown(nullptr);
    doc->restoreFocus(shown);
    EXPECT_EQ(shown.target, w);
    EXPECT_EQ(w->mode, modeTextLinkMarked);

    w->toIdle();
    pointAtLinkRun(*w, *q, s, TSL::paLeftDown);
    w->toIdle();
    s.hitCode2 = TSL::noHit;
    w->u_actOnSignal(s);
    EXPECT_EQ(w->mode, 105);
}

}  // namespace trevix::testing
