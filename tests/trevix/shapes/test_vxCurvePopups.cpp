// Shapes in a doc shown in a window: the menus open in their modes and their commands come back
// to the shape, the coordinates travel through the object clipboard, and the status line follows
// the pointer over handles, segments and box handles.
#include "docHistoryHost.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/docStandIns.h"
#include "trevix/shapes/vxFreeCurve.h"

namespace trevix::testing {

namespace {

class TcurveInWindow : public TshownDocHome {
protected:
    void send(TgeCurve& c, uint8_t action, double x, double y, int32_t hitCode = hitShape, int32_t shift = 0) {
        sendTo(c, action, TcoP{x, y}, hitCode, shift);
    }
    void choose(TgeCurve& c, int32_t command, int32_t data = 0) { chooseIn(c, c.popup, command, data); }
    std::vector<std::string>& viewCalls() { return window->master.calls; }
    std::string lastStatus() const {
        return window->status.empty() ? std::string() : wideToUtf8(window->status.back());
    }
};

bool near(const TcoP& p, double x, double y) { return std::fabs(p.x - x) < 1e-6 && std::fabs(p.y - y) < 1e-6; }

}  // namespace

// A right press on a point handle opens the point popup in mode 501; the segment kind chosen there
// reaches the segment the item carried, and point editing resumes.
TEST_F(TcurveInWindow, ThePointPopupSendsItsCommandsBack) {
    Tfocus& doc = shownDoc("A0000000000000000000000000000000000A");
    TgeFreeCurve* c = curveIn(doc, 1, false, {{0, 0}, {0, 0}, {1000, 0}, {1000, 0}, {1000, 0}, {2000, 0}, {2000, 0}});
    c->enterPointEditing();
    send(*c, TSL::paRightDown, 1000, 0);
    EXPECT_EQ(c->mode, TgeFreeCurve::modePointPopup);
    EXPECT_EQ(c->selNode, 1);
    ASSERT_EQ(viewCalls().back(), "object menu 501");
    doc.save();
    choose(*c, 735, 1);
    EXPECT_EQ(c->segmentKind(1), segParabolic);
    EXPECT_EQ(c->segmentKind(0), segLine);
    EXPECT_EQ(lastStepCaption(), "Change Segment Type");
    EXPECT_EQ(c->mode, TgeFreeCurve::modePointEditing);
    expectStepBackRestores(doc);
}

// Copy Y puts the handle's y into the object clipboard; Paste Y gives it to another point in its
// own step. A clipboard without a coordinate pastes nothing and opens no step.
TEST_F(TcurveInWindow, CoordinatesAreCopiedAndPasted) {
    Tfocus& doc = shownDoc("B0000000000000000000000000000000000B");
    TgeFreeCurve* c = curveIn(doc, 1, false, {{0, 0}, {0, 0}, {1000, 700}, {1000, 700}, {1000, 700}, {2000, 0}, {2000, 0}});
    c->enterPointEditing();
    vx->history->dropAllSteps();
    vx->clipboard->beginPut();
    vx->clipboard->kind = 9;
    vx->clipboard->endPut();
    send(*c, TSL::paRightDown, 2000, 0);
    choose(*c, 500);
    EXPECT_TRUE(near(c->points->points[6], 2000, 0));
    EXPECT_EQ(vx->history->stepCount(), 0);

    send(*c, TSL::paRightDown, 1000, 700);
    choose(*c, 499);
    EXPECT_EQ(vx->clipboard->content(), 16);
    EXPECT_DOUBLE_EQ(vx->clipboard->copiedY, 700);
    EXPECT_EQ(vx->history->stepCount(), 0);

    send(*c, TSL::paRightDown, 2000, 0);
    ASSERT_EQ(c->selPoint, 6);
    doc.save();
    choose(*c, 500);
    EXPECT_TRUE(near(c->points->points[6], 2000, 700));
    EXPECT_EQ(lastStepCaption(), "Paste Y");
    expectStepBackRestores(doc);
}

// The drawing popup opens in mode 208: "Continue" draws on, "Delete Last Point" takes the last node
// back; the shape menu opens in mode 89 after a right press selects the shape, and "Close Curve"
// closes it in its step. A popup closed without a command hands the next press back to the mode
// before it.
TEST_F(TcurveInWindow, TheDrawingAndShapeMenus) {
    Tfocus& doc = shownDoc("C0000000000000000000000000000000000C");
    auto* c = new TgeFreeCurve();
    doc.addObject(c);
    c->initOpenLine();
    c->collapseTo(TcoP{100, 100});
    c->startDrawing();
    send(*c, TSL::paMove, 100, 100);
    send(*c, TSL::paMove, 900, 100);
    send(*c, TSL::paLeftDown, 900, 100);
    send(*c, TSL::paMove, 900, 100);
    send(*c, TSL::paMove, 900, 900);
    ASSERT_EQ(c->nodeCount(), 3);
    send(*c, TSL::paRightDown, 900, 900);
    EXPECT_EQ(viewCalls().back(), "object menu 208");
    choose(*c, 168);
    EXPECT_EQ(c->mode, TgeFreeCurve::modeDrawing);
    send(*c, TSL::paRightDown, 900, 900);
    choose(*c, 167);
    EXPECT_EQ(c->nodeCount(), 2);
    EXPECT_EQ(c->mode, TgeFreeCurve::modeDrawing);
    send(*c, TSL::paLeftDown, 900, 100);
    send(*c, TSL::paLeftDown, 900, 100);
    c->toIdle();

    send(*c, TSL::paRightDown, 500, 100);
    EXPECT_EQ(c->mode, modePopupCommand);
    EXPECT_EQ(viewCalls().back(), "object menu 89");
    // Closed without a command: the next press goes to the selected state's handling.
    c->popup->menuShown = false;
    send(*c, TSL::paMove, 500, 100);
    EXPECT_EQ(c->mode, shapeSelected);

    send(*c, TSL::paRightDown, 500, 100);
    doc.save();
    choose(*c, 559);
    EXPECT_TRUE(c->closed);
    EXPECT_EQ(lastStepCaption(), "Close Curve");
    expectStepBackRestores(doc);
}

// The status line over a handle, over a segment of the outline and while a handle is dragged.
TEST_F(TcurveInWindow, PointEditingStatusTexts) {
    Tfocus& doc = shownDoc("D0000000000000000000000000000000000D");
    TgeFreeCurve* c = curveIn(doc, 1, false, {{0, 0}, {300, 300}, {700, 300}, {1500, 0}, {1500, 0}, {3000, 0}, {3000, 0}});
    c->enterPointEditing();
    send(*c, TSL::paMove, 300, 300);
    EXPECT_EQ(lastStatus(), "Next-Handle 0   x = 2.00 mm   y = 2.00 mm");
    send(*c, TSL::paMove, 1500, 0);
    EXPECT_EQ(lastStatus(), "Point 1   x = 10.00 mm   y = 0.00 mm");
    EXPECT_EQ(c->mode, TgeFreeCurve::modePointEditing);
    for (const auto& [x, expected] : {std::pair{500.0, "Segment 0: Bezier"}, std::pair{2500.0, "Segment 1: Line"}}) {
        sl.clear();
        sl.setPoint(x, x < 1500 ? 225 : 0);
        sl.local = sl.world;
        ASSERT_TRUE(c->hitOutline(sl)) << x;
        send(*c, TSL::paMove, x, x < 1500 ? 225 : 0, hitShape);
        EXPECT_EQ(lastStatus(), expected);
    }
    c->changeSegmentTypeCmd(1, segElliptic);
    c->points->setPoint(4, TcoP{1500, 0});  // a handle on its node: the arc cannot be fitted
    c->reloadFuncs();
    c->pointsChanged();
    c->enterPointEditing();
    sl.clear();
    sl.setPoint(2250, 0);
    sl.local = sl.world;
    ASSERT_TRUE(c->hitOutline(sl));
    send(*c, TSL::paMove, 2250, 0, hitShape);
    EXPECT_EQ(lastStatus(), "Segment 1: Elliptic (impossible)");
    send(*c, TSL::paLeftDown, 3000, 0);
    send(*c, TSL::paMove, 3000, 600);
    EXPECT_EQ(lastStatus(), "Point 2   x = 20.00 mm   y = 4.00 mm");
}

// F6 switches the bend handles between those of all nodes and those of the selected node; a
// hidden handle is not there for the pointer.
TEST_F(TcurveInWindow, F6ShowsTheHandlesOfAllNodesOrOfTheSelectedOne) {
    Tfocus& doc = shownDoc("G0000000000000000000000000000000000G");
    TgeFreeCurve* c =
        curveIn(doc, 1, false, {{0, 0}, {300, 300}, {700, 300}, {1000, 0}, {1300, -300}, {1700, -300}, {2000, 0}});
    c->enterPointEditing();
    ASSERT_EQ(c->selNode, 0);
    auto hitAt = [&](double x, double y) {
        sl.clear();
        sl.setPoint(x, y);
        sl.local = sl.world;
        return c->hitSymbol(sl);
    };
    auto pressF6 = [&] {
        sl.clear();
        sl.keyCode = 117;
        sl.keyEvent = 2;
        c->u_actOnSignal(sl);
    };
    EXPECT_EQ(hitAt(1300, -300), 4);
    pressF6();
    EXPECT_EQ(vx->bendHandleMode, 1);
    EXPECT_EQ(vxSys().curveHandleDisplay(), 1);
    EXPECT_EQ(lastStatus(),
              "F6 toggles the visibility of green Bend-Handles:  Handles on red point, or Handles on all points");
    EXPECT_EQ(hitAt(1300, -300), -1);
    EXPECT_EQ(hitAt(300, 300), 1);
    pressF6();
    EXPECT_EQ(vx->bendHandleMode, 0);
    EXPECT_EQ(vxSys().curveHandleDisplay(), 0);
    EXPECT_EQ(hitAt(1300, -300), 4);
}

// Moving a shape by its body shows its top-left in the status line, by the pen-position rule:
// with "Pen-Center" chosen for curves and no Ctrl, the pen's centre line.
TEST_F(TcurveInWindow, AMovedShapeShowsItsPosition) {
    vx->snapToBoundary = false;
    Tfocus& doc = shownDoc("H0000000000000000000000000000000000H");
    // On the page, which runs down from y = 0.
    TgeFreeCurve* c = curveIn(doc, 0, true, {{0, -3000}, {1500, -3000}, {1500, -1500}, {0, -1500}, {0, -3000}});
    c->enterSelected(false);
    send(*c, TSL::paLeftDown, 750, 750, hitShape, TSL::ssAlt);
    double before = 750;
    for (double x : {760.0, 900.0, 1050.0}) {
        sl.clear();
        sl.setPoint(x, 750);
        sl.prevWorld = {before, 750};  // as the view fills it: the pointer's previous place
        before = x;
        sl.local = sl.world;
        sl.localDelta = TcoP{sl.world.x - sl.prevWorld.x, 0};
        sl.pointerAction = TSL::paMove;
        sl.hitObject = c;
        sl.hitCode = hitShape;
        sl.shiftState = TSL::ssAlt;
        sl.setTarget(c);
        c->u_actOnSignal(sl);
    }
    ASSERT_EQ(c->mode, modeMoving);
    const double h = c->halfPenWidth();
    char expected[96];
    std::snprintf(expected, sizeof expected, "   left = %.2f mm   top = %.2f mm   (pen center)",
                  (c->left + 300 + h) / 150, (c->top - h) / 150);
    EXPECT_EQ(lastStatus(), expected);
}

// Dragging a box handle shows the sides it moves; the pointer stands for the pen's boundary
// when the curves' choice in the canvas support settings ("Boundary", the default, or
// "Pen-Center") differs from the state of Ctrl, else for its centre line. Either way the box
// ends where the pointer says.
TEST_F(TcurveInWindow, ABoxHandleResizesTheShape) {
    struct Tcase {
        bool boundary;  // the curves' choice: "Boundary" or "Pen-Center"
        int32_t shift;
        double outside;  // the pointer's distance beyond the pen's centre line, in half pens
        const char* status;
        const char* doc;
    };
    for (const Tcase& k : {Tcase{false, 0, 0, "   right = 13.33 mm   top = 6.67 mm   (pen center)",
                                 "F0000000000000000000000000000000000F"},
                           Tcase{false, TSL::ssCtrl, 1, "   right = 13.51 mm   top = 6.84 mm   (boundary)",
                                 "E0000000000000000000000000000000000E"},
                           Tcase{true, 0, 1, "   right = 13.51 mm   top = 6.84 mm   (boundary)",
                                 "G0000000000000000000000000000000000G"},
                           Tcase{true, TSL::ssCtrl, 0, "   right = 13.33 mm   top = 6.67 mm   (pen center)",
                                 "J0000000000000000000000000000000000J"}}) {
        vx->snapToBoundary = k.boundary;
        Tfocus& doc = shownDoc(k.doc);
        TgeFreeCurve* c = curveIn(doc, 0, true, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}});
        const double h = c->halfPenWidth();
        ASSERT_NEAR(h, 26.25, 1e-9);
        c->enterSelected(false);
        vx->history->dropAllSteps();
        send(*c, TSL::paLeftDown, 1000 + h, 1000 + h, TSL::noHit, k.shift);
        ASSERT_EQ(c->mode, 175);
        const double off = k.outside * h;
        send(*c, TSL::paMove, 1500 + off, 1000 + off, TSL::noHit, k.shift);
        send(*c, TSL::paMove, 2000 + off, 1000 + off, TSL::noHit, k.shift);
        EXPECT_EQ(c->mode, 508);
        EXPECT_EQ(lastStatus(), k.status);
        send(*c, TSL::paLeftUp, 2000 + off, 1000 + off, TSL::noHit, k.shift);
        EXPECT_EQ(c->mode, 211);
        EXPECT_TRUE(near(c->points->points[2], 2000, 1000));
        EXPECT_TRUE(near(c->points->points[0], 0, 0));
        EXPECT_NEAR(c->width, 2000 + 2 * h, 1e-6);
        EXPECT_DOUBLE_EQ(c->halfPenWidth(), h);
        EXPECT_EQ(vx->history->stepCount(), 0);
        EXPECT_TRUE(doc.changed);
        windows.windows.clear();
        windows.current = nullptr;
    }
}

}  // namespace trevix::testing
