// Editing free curves and fill groups by their commands: each change opens its history step, a
// step back restores the doc's file byte for byte, and a read-only doc changes nothing.
#include "docHistoryHost.h"

#include <functional>
#include <numbers>

#include "dibCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxCursors.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxOsGroup.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix::testing {

namespace {

// One Bezier segment over an arch and a second, straight one.
TgeFreeCurve* archIn(Tfocus& doc) {
    return curveIn(doc, 1, false,
                   {{0, 0}, {300, 300}, {700, 300}, {1000, 0}, {1000, 0}, {2000, 0}, {2000, 0}});
}

bool near(const TcoP& p, double x, double y) { return std::fabs(p.x - x) < 1e-6 && std::fabs(p.y - y) < 1e-6; }

}  // namespace

namespace {

void sendPointer(TgeCurve& c, TSL& s, uint8_t action, double x, double y) {
    s.clear();
    s.setPoint(x, y);
    s.local = TcoP{x, y};
    s.pointerAction = action;
    s.setTarget(&c);
    c.u_actOnSignal(s);
}

void sendEscape(TgeCurve& c, TSL& s) {
    s.clear();
    s.keyCode = 27;
    s.keyEvent = 1;
    c.u_actOnSignal(s);
}

TgeFreeCurve* newDrawnCurve(Tfocus& doc) {
    auto* c = new TgeFreeCurve();
    doc.addObject(c);
    c->initOpenLine();
    c->collapseTo(TcoP{100, 100});
    c->startDrawing();
    return c;
}

}  // namespace

class TfreeCurveEdit : public ThistoryShapesHome {
protected:
    TSL sl{nullptr};
};

TEST_F(TfreeCurveEdit, CommandsOpenTheirStepsAndAStepBackRestoresTheDoc) {
    struct Tcase {
        const char* name;
        std::function<TgeFreeCurve*(Tfocus&)> make;
        std::function<void(TgeFreeCurve&, TSL&)> edit;
        std::string caption;
        std::function<void(Tfocus&, TgeFreeCurve*)> check;
    };
    const std::vector<Tcase> cases = {
        {"a point inserted at t = 0.5 is a corner on the segment", archIn,
         [](TgeFreeCurve& c, TSL&) { c.insertNextPointCmd(0); }, "Insert next point",
         [](Tfocus&, TgeFreeCurve* c) {
             ASSERT_EQ(c->nodeCount(), 4);
             const TcoPointArray& p = c->points->points;
             EXPECT_TRUE(near(p[3], 500, 225));
             EXPECT_TRUE(near(p[2], 500, 225) && near(p[4], 500, 225));
             EXPECT_TRUE(near(p[1], 150, 150) && near(p[5], 850, 150));
         }},
        {"extending at the last node: 1000 units plus the arrow",
         [](Tfocus& doc) {
             TgeFreeCurve* c = curveIn(doc, 1, false, {{0, 0}, {0, 0}, {1000, 0}, {1000, 0}});
             TLineArrow& a = c->newEndArrow();
             a.kind = TLineArrow::kindTriangle;
             a.ratio = 1500;
             return c;
         },
         [](TgeFreeCurve& c, TSL&) { c.insertNextPointCmd(1); }, "Insert next point",
         [](Tfocus&, TgeFreeCurve* c) {
             ASSERT_EQ(c->nodeCount(), 3);
             EXPECT_NEAR(c->points->lastX(), 2000 + c->endArrow->effectiveLength(), 1e-9);
             EXPECT_GT(c->endArrow->effectiveLength(), 0);
         }},
        {"deleting a point", archIn, [](TgeFreeCurve& c, TSL&) { c.deletePointCmd(1); }, "Delete Point",
         [](Tfocus&, TgeFreeCurve* c) {
             EXPECT_EQ(c->nodeCount(), 2);
             EXPECT_TRUE(near(c->points->points[3], 2000, 0));
         }},
        {"deleting at the minimum point count deletes the curve",
         [](Tfocus& doc) { return curveIn(doc, 1, false, {{0, 0}, {0, 0}, {1000, 0}, {1000, 0}}); },
         [](TgeFreeCurve& c, TSL& s) {
             c.signal = &s;
             c.deletePointCmd(0);
         },
         "Delete Straight Line", [](Tfocus& doc, TgeFreeCurve*) { EXPECT_EQ(doc.layers->count(), 0); }},
        {"a bend at a node with one handle: both handles mirrored, five symbol sizes long", archIn,
         [](TgeFreeCurve& c, TSL&) { c.createBendCmd(1); }, "Create Bend",
         [](Tfocus&, TgeFreeCurve* c) {
             const TcoPointArray& p = c->points->points;
             const double h = 1000 / std::sqrt(2.0);
             EXPECT_TRUE(near(p[4], 1000 + h, -h));
             EXPECT_TRUE(near(p[2], 1000 - h, h));
         }},
        {"deleting a bend handle puts it on its node", archIn,
         [](TgeFreeCurve& c, TSL&) {
             c.selPoint = 2;
             c.deleteBendHandleCmd();
         },
         "Delete Bend-Handle",
         [](Tfocus&, TgeFreeCurve* c) {
             EXPECT_TRUE(near(c->points->points[2], 1000, 0));
             EXPECT_TRUE(near(c->points->points[1], 300, 300));
         }},
        {"moving a bend handle by a symbol size, its partner staying",
         [](Tfocus& doc) {
             return curveIn(doc, 1, false,
                            {{0, 0}, {0, 0}, {700, 0}, {1000, 0}, {1300, 0}, {2000, 0}, {2000, 0}});
         },
         [](TgeFreeCurve& c, TSL&) {
             c.selPoint = 4;
             c.moveBendHandleCmd();
         },
         "Move Bend-Handle",
         [](Tfocus&, TgeFreeCurve* c) {
             EXPECT_TRUE(near(c->points->points[4], 1500, 0));
             EXPECT_TRUE(near(c->points->points[2], 700, 0));
         }},
        {"a C2 joint", archIn, [](TgeFreeCurve& c, TSL&) { c.toggleC2Cmd(1); }, "Joint 1: Set C2-Mode",
         [](Tfocus&, TgeFreeCurve* c) {
             EXPECT_TRUE(c->isC2Joint(1));
             EXPECT_TRUE(c->handlesSymmetric(3));
         }},
        {"a parabolic segment", archIn, [](TgeFreeCurve& c, TSL&) { c.changeSegmentTypeCmd(0, segParabolic); },
         "Change Segment Type", [](Tfocus&, TgeFreeCurve* c) { EXPECT_EQ(c->segmentKind(0), segParabolic); }},
        {"closing", archIn, [](TgeFreeCurve& c, TSL&) { c.closeCurveCmd(); }, "Close Curve",
         [](Tfocus&, TgeFreeCurve* c) {
             EXPECT_TRUE(c->closed);
             EXPECT_TRUE(near(c->points->points[size_t(c->points->count() - 1)], 0, 0));
         }},
        {"opening a closed curve at a node",
         [](Tfocus& doc) { return curveIn(doc, 0, true, {{0, 0}, {900, 0}, {900, 900}, {0, 900}, {0, 0}}); },
         [](TgeFreeCurve& c, TSL&) { c.becomeOpenCurveCmd(2); }, "Point 2: Become Open Curve",
         [](Tfocus&, TgeFreeCurve* c) {
             EXPECT_FALSE(c->closed);
             ASSERT_EQ(c->points->count(), 5);
             EXPECT_TRUE(near(c->points->points[0], 900, 900));
             EXPECT_TRUE(near(c->points->points[4], 900, 900));
             EXPECT_TRUE(near(c->points->points[2], 0, 0));
         }},
        {"toggling hole and solid",
         [](Tfocus& doc) { return curveIn(doc, 0, true, {{0, 0}, {900, 0}, {900, 900}, {0, 0}}); },
         [](TgeFreeCurve& c, TSL& s) {
             c.signal = &s;
             c.toggleHoleSolidCmd();
         },
         "Toggle Hole-Solid", [](Tfocus&, TgeFreeCurve* c) { EXPECT_FALSE(c->isSolid()); }},
        {"a fragment makes the fill group and starts as a hole",
         [](Tfocus& doc) { return curveIn(doc, 0, true, {{0, 0}, {900, 0}, {900, 900}, {0, 0}}); },
         [](TgeFreeCurve& c, TSL& s) {
             c.signal = &s;
             c.insertFreeFormFragmentCmd();
         },
         "Insert Fragment",
         [](Tfocus&, TgeFreeCurve* c) {
             TgeFillGroup* g = c->fillGroup();
             ASSERT_NE(g, nullptr);
             ASSERT_EQ(g->memberCount(), 2);
             EXPECT_FALSE(g->curve(1)->isSolid());
             EXPECT_EQ(g->mode, modeGroupOpen);
         }},
        {"pasting a fragment",
         [](Tfocus& doc) {
             TgeFreeCurve* triangle = curveIn(doc, 0, true, {{3000, 0}, {3300, 0}, {3000, 300}, {3000, 0}});
             triangle->copyToClipboard();
             return curveIn(doc, 0, true, {{0, 0}, {900, 0}, {900, 900}, {0, 900}, {0, 0}});
         },
         [](TgeFreeCurve& c, TSL& s) {
             s.clear();
             s.setPoint(200, 700);
             c.signal = &s;
             c.pasteFragmentCmd();
         },
         "Paste Fragment",
         [](Tfocus& doc, TgeFreeCurve* c) {
             TgeFillGroup* g = c->fillGroup();
             ASSERT_NE(g, nullptr);
             ASSERT_EQ(g->memberCount(), 2);
             EXPECT_EQ(doc.layers->count(), 4);  // the triangle copied, the square, its hole and the group
             // The copy runs against the square: a hole, at the pointer.
             EXPECT_FALSE(g->curve(1)->isSolid());
             EXPECT_NEAR(g->curve(1)->left, 200, 1e-6);
             EXPECT_NEAR(g->curve(1)->top, 700, 1e-6);
         }},
    };
    int32_t n = 0;
    for (const Tcase& k : cases) {
        SCOPED_TRACE(k.name);
        std::string id = "F" + std::to_string(n++);
        id += std::string(36 - id.size() - 1, '0') + "F";
        Tfocus& doc = *newLibraryDoc(id);
        host.doc = &doc;
        TgeFreeCurve* c = k.make(doc);
        doc.save();
        vx->history->dropAllSteps();
        k.edit(*c, sl);
        ASSERT_EQ(vx->history->stepCount(), 1);
        EXPECT_EQ(lastStepCaption(), k.caption);
        k.check(doc, doc.layers->indexOf(c) >= 0 ? c : nullptr);
        expectStepBackRestores(doc);
        host.doc = nullptr;
        freeDeferredObjects();
    }
}

TEST_F(TfreeCurveEdit, AReadOnlyDocChangesNothing) {
    Tfocus& doc = *newLibraryDoc("R0000000000000000000000000000000000R");
    host.doc = &doc;
    TgeFreeCurve* c = archIn(doc);
    doc.checkedOut = true;
    const int32_t steps = vx->history->stepCount();
    c->insertNextPointCmd(0);
    c->deletePointCmd(1);
    c->toggleC2Cmd(1);
    c->closeCurveCmd();
    c->dropColor(0xFF123456);
    c->rotateByKey(u'+');
    EXPECT_EQ(vx->history->stepCount(), steps);
    EXPECT_EQ(c->nodeCount(), 3);
    EXPECT_FALSE(c->closed);
    EXPECT_EQ(c->transformOpCount(), 0);
    doc.checkedOut = false;
    host.doc = nullptr;
}

// A handle of a symmetric pair drags its partner to the mirror place; with the symmetry off (Shift
// held) the partner stays.
TEST_F(TfreeCurveEdit, SymmetricHandlesFollowEachOther) {
    TCSystem cs;
    auto* c = new TgeFreeCurve();
    cs.addObject(c);
    c->setFromPoints(1, {{0, 0}, {0, 0}, {800, -200}, {1000, 0}, {1200, 200}, {2000, 0}, {2000, 0}}, nullptr, false);
    ASSERT_EQ(c->symmetryAt(2), 2);
    c->dragMode = c->symmetryAt(2);
    c->movePoint(2, TcoP{700, -300});
    EXPECT_TRUE(near(c->points->points[4], 1300, 300));
    c->dragMode = 0;
    c->movePoint(2, TcoP{600, -100});
    EXPECT_TRUE(near(c->points->points[4], 1300, 300));
    EXPECT_EQ(c->symmetryAt(2), 0);
    // A node moves with both of its handles.
    c->movePoint(3, TcoP{1100, 100});
    EXPECT_TRUE(near(c->points->points[2], 700, 0) && near(c->points->points[4], 1400, 400));
}

// Colour drops go to a closed shape's fill, an open one's pen, and to every member of a fill
// group; rotation by key turns by one degree.
TEST_F(TfreeCurveEdit, DropsAndRotationByKey) {
    Tfocus& doc = *newLibraryDoc("D0000000000000000000000000000000000D");
    TgeFreeCurve* open = curveIn(doc, 0, false, {{0, 0}, {500, 500}});
    open->dropColor(0xFF00FF00);
    EXPECT_EQ(open->face->pen->color, 0xFF00FF00u);
    TgeFreeCurve* a = curveIn(doc, 0, true, {{0, 0}, {900, 0}, {900, 900}, {0, 0}});
    TgeFreeCurve* b = curveIn(doc, 0, true, {{2000, 0}, {2900, 0}, {2900, 900}, {2000, 0}});
    TgeFillGroup* g = a->makeFillGroup();
    b->joinGroup(g);
    b->dropColor(0xFF0000FF);
    EXPECT_TRUE(a->face->fill->isSolidColor(0xFF0000FF));
    EXPECT_TRUE(b->face->fill->isSolidColor(0xFF0000FF));
    doc.changed = 0;
    b->dropColor(0xFF0000FF);
    EXPECT_EQ(doc.changed, 0) << "the colour it already has changes nothing";
    open->rotateByKey(u'+');
    EXPECT_NEAR(open->rotationAngle(), 0.017453292519943295, 1e-15);
}


// Dragging a handle symbol: within 0.75 symbol sizes (150 units) of its node's x or y the handle
// snaps onto it unless Alt is held; a symmetric pair keeps its symmetry unless Shift is held.
TEST_F(TfreeCurveEdit, HandlesAreDraggedWithSnapAndSymmetry) {
    struct Tcase {
        const char* name;
        int32_t shiftState;
        TcoP to;
        TcoP handle;
        TcoP partner;
    };
    const std::vector<Tcase> cases = {
        {"snapped to the node's x", 0, {1100, 800}, {1000, 800}, {1000, -800}},
        {"Alt keeps the pointer", TSL::ssAlt, {1100, 800}, {1100, 800}, {900, -800}},
        {"the symmetric partner follows", 0, {600, -400}, {600, -400}, {1400, 400}},
        {"Shift leaves the partner", TSL::ssShift, {600, -400}, {600, -400}, {1200, 200}},
    };
    int32_t n = 0;
    for (const Tcase& k : cases) {
        SCOPED_TRACE(k.name);
        Tfocus& doc = *newLibraryDoc("S" + std::to_string(n++) + std::string(33, '0') + "S");
        TgeFreeCurve* c = curveIn(doc, 1, false, {{0, 0}, {0, 0}, {800, -200}, {1000, 0}, {1200, 200}, {2000, 0}, {2000, 0}});
        c->enterPointEditing();
        sendPointer(*c, sl, TSL::paLeftDown, 800, -200);
        ASSERT_EQ(c->mode, TgeFreeCurve::modeSymbolPressed);
        sl.clear();
        sl.setPoint(k.to.x, k.to.y);
        sl.local = k.to;
        sl.pointerAction = TSL::paMove;
        sl.shiftState = k.shiftState;
        c->u_actOnSignal(sl);
        sendPointer(*c, sl, TSL::paLeftUp, k.to.x, k.to.y);
        EXPECT_EQ(c->mode, TgeFreeCurve::modePointEditing);
        EXPECT_TRUE(near(c->points->points[2], k.handle.x, k.handle.y));
        EXPECT_TRUE(near(c->points->points[4], k.partner.x, k.partner.y));
    }
}

// A box handle dragged by synthetic signals resizes the shape through its points; the pen keeps
// its width, and the doc is marked changed without a history step.
TEST_F(TfreeCurveEdit, CtrlMovesAJointThroughItsDeBoorPoints) {
    struct Tcase {
        const char* name;
        int32_t nodes;
        int32_t moved;
    };
    for (const Tcase& k : {Tcase{"a single joint", 3, 1}, Tcase{"the first of three joints", 5, 1},
                           Tcase{"the middle of three joints", 5, 2}}) {
        SCOPED_TRACE(k.name);
        Tfocus& doc = *newLibraryDoc("D0000000000000000000000000000000000" + std::to_string(k.moved + k.nodes));
        TcoPointArray pts;
        for (int32_t n = 0; n < k.nodes; ++n) {
            const TcoP node{1000.0 * n, n % 2 ? 400.0 : 0.0};
            if (n > 0) pts.push_back(TcoP{node.x - 300, node.y});
            pts.push_back(node);
            if (n + 1 < k.nodes) pts.push_back(TcoP{node.x + 300, node.y});
        }
        TgeFreeCurve* c = curveIn(doc, 1, false, pts);
        for (int32_t n = 1; n + 1 < k.nodes; ++n) c->setC2(n, true);
        const TcoP outerNext = c->points->points[1];
        const TcoP outerPre = c->points->points[size_t(c->points->count() - 2)];
        const int32_t neighbour = k.moved == 1 ? 2 : 1;
        const TcoP neighbourBefore = c->nodePoint(neighbour);
        const TcoP target{1000.0 * k.moved + 150, 900};
        c->dragPointStep(3 * k.moved, target, TSL::ssCtrl);
        const TcoPointArray& p = c->points->points;
        EXPECT_NEAR(p[size_t(3 * k.moved)].x, target.x, 1e-6);
        EXPECT_NEAR(p[size_t(3 * k.moved)].y, target.y, 1e-6);
        EXPECT_TRUE(near(p[1], outerNext.x, outerNext.y));
        EXPECT_TRUE(near(p[size_t(c->points->count() - 2)], outerPre.x, outerPre.y));
        for (int32_t n = 1; n + 1 < k.nodes; ++n) EXPECT_TRUE(c->handlesSymmetric(3 * n)) << n;
        // The de Boor points move the joints beside the moved one; the full solve keeps them.
        if (k.nodes > 3) {
            EXPECT_FALSE(near(c->nodePoint(neighbour), neighbourBefore.x, neighbourBefore.y));
        }
    }
}

// A closed curve whose every node is a C2 joint: the handles solve the cyclic spline system
// exactly, after the joints are set, after a node is dragged (full solve) and after a Ctrl drag
// through the closed polygon of de Boor points, which brings the node onto the pointer.
TEST_F(TfreeCurveEdit, ARingOfC2Joints) {
    Tfocus& doc = *newLibraryDoc("K0000000000000000000000000000000000K");
    TgeFreeCurve* c = curveIn(doc, 0, true, {{0, 0}, {1000, 0}, {1300, 900}, {200, 1200}, {-400, 500}, {0, 0}});
    c->toBezier();
    const int32_t nodes = c->lastNode();
    ASSERT_EQ(nodes, 5);
    for (int32_t n = 0; n < nodes; ++n) c->setC2(n, true);
    auto expectSpline = [&](const char* when) {
        SCOPED_TRACE(when);
        const TcoPointArray& p = c->points->points;
        auto node = [&](int32_t j) { return p[size_t(3 * ((j + nodes) % nodes))]; };
        auto offset = [&](int32_t j) {
            j = (j + nodes) % nodes;
            return TcoP{p[size_t(3 * j + 1)].x - node(j).x, p[size_t(3 * j + 1)].y - node(j).y};
        };
        for (int32_t j = 0; j < nodes; ++j) {
            EXPECT_TRUE(c->handlesSymmetric(3 * j)) << j;
            const TcoP a = offset(j - 1), b = offset(j), d = offset(j + 1);
            EXPECT_NEAR(a.x + 4 * b.x + d.x, node(j + 1).x - node(j - 1).x, 1e-9) << j;
            EXPECT_NEAR(a.y + 4 * b.y + d.y, node(j + 1).y - node(j - 1).y, 1e-9) << j;
        }
        EXPECT_TRUE(near(p.back(), p[0].x, p[0].y));
    };
    expectSpline("set");
    c->dragMode = 0;
    c->dragPointStep(6, TcoP{1600, 1000}, 0);
    EXPECT_TRUE(near(c->nodePoint(2), 1600, 1000));
    expectSpline("full solve");
    const TcoP neighbour = c->nodePoint(3);
    c->dragPointStep(6, TcoP{1500, 1500}, TSL::ssCtrl);
    EXPECT_NEAR(c->nodePoint(2).x, 1500, 1e-6);
    EXPECT_NEAR(c->nodePoint(2).y, 1500, 1e-6);
    EXPECT_FALSE(near(c->nodePoint(3), neighbour.x, neighbour.y));
    expectSpline("de Boor");
    // Node 0 is the closing point too.
    c->dragPointStep(0, TcoP{-100, -100}, TSL::ssCtrl);
    EXPECT_NEAR(c->nodePoint(0).x, -100, 1e-6);
    EXPECT_NEAR(c->nodePoint(0).y, -100, 1e-6);
    expectSpline("de Boor at node 0");
}

TEST_F(TfreeCurveEdit, PointAndDrawingPopups) {
    auto listed = [](const TvxMenuItem* m) {
        std::string out;
        for (int32_t k = 0; m && k < m->count(); ++k) {
            const TvxMenuItem* i = m->item(k);
            out += i->caption + ":" + std::to_string(i->tag) + (i->checkMark ? "*" : "") + (i->enabled ? "" : "-");
            if (i->data) out += "@" + std::to_string(i->data);
            if (i->count()) out += "[" + std::to_string(i->count()) + "]";
            out += " ";
        }
        return out;
    };
    Tfocus& doc = *newLibraryDoc("M0000000000000000000000000000000000M");
    TgeFreeCurve* c = archIn(doc);
    c->selNode = 1;
    c->setC2(1, true);
    {
        TvxPopModel m;
        c->buildPointMenu(m, 16);
        // Left to right, the segment before the node comes first.
        EXPECT_EQ(listed(m.menu()), "Copy X:498 Copy Y:499 Paste Y:500 -:1 Joint C2-Mode:730* -:1 "
                                    "Segment Red-White:731[4] Segment Red-Black:732[4] ");
        // Each kind carries its segment for the command.
        EXPECT_EQ(listed(m.menu()->item(7)),
                  "Line:733@1 Bezier Curve:734*@1 Parabolic Arc:735@1 Auto Elliptic-Arc:736@1 ");
    }
    {
        // The end node of an open curve: no C2 joint possible, no segment after it; nothing pasted.
        c->selNode = 2;
        TvxPopModel m;
        c->buildPointMenu(m, 0);
        EXPECT_EQ(listed(m.menu()), "Copy X:498 Copy Y:499 -:1 Joint C2-Mode:730- -:1 Segment Red-White:731[4] ");
        // The C2 joint bent the straight segment before this node.
        EXPECT_EQ(listed(m.menu()->item(5)),
                  "Line:733@1 Bezier Curve:734*@1 Parabolic Arc:735@1 Auto Elliptic-Arc:736@1 ");
    }
    TgeFreeCurve* ring = curveIn(doc, 0, true, {{0, 0}, {900, 0}, {900, 900}, {0, 0}});
    ring->selNode = 0;
    ring->toBezier();
    {
        TvxPopModel m;
        ring->buildPointMenu(m, 15);
        // Going down from the node before the two segments to the one after, the segment before
        // node 0 (the closing one, 2) comes first.
        EXPECT_EQ(listed(m.menu()), "Copy X:498 Copy Y:499 Paste X:500 -:1 Joint C2-Mode:730 -:1 "
                                    "Segment Red-White:731[4] Segment Red-Black:732[4] -:1 Become Open Curve:560 ");
        EXPECT_EQ(listed(m.menu()->item(6)), "Line:733*@2 Bezier Curve:734@2 Parabolic Arc:735@2 Auto Elliptic-Arc:736@2 ");
    }
    {
        // A closed curve at its minimum names its segments by number.
        TgeFreeCurve* least = curveIn(doc, 0, true, {{0, 0}, {900, 0}, {0, 0}});
        least->toBezier();
        least->selNode = 0;
        TvxPopModel m;
        least->buildPointMenu(m, 0);
        EXPECT_EQ(listed(m.menu()), "Copy X:498 Copy Y:499 -:1 Joint C2-Mode:730 -:1 Segment 0:732[4] Segment 1:731[4] "
                                    "-:1 Become Open Curve:560 ");
    }
    {
        // The shape menu: an open curve offers closing, a member of a fill group the fragments.
        TvxPopModel open;
        c->buildShapeMenu(open, false);
        EXPECT_EQ(listed(open.menu()), "Cut:169 Copy:170 Delete:166 -:1 Paste:90 -:1 Go to Linked Doc:13 "
                                       "Visual Properties:136 Other Properties:320[3] -:1 Close Curve:559 -:1 "
                                       "Send to Back:144 Bring to Front:143 ");
        TgeFreeCurve* member = curveIn(doc, 0, true, {{0, 0}, {900, 0}, {900, 900}, {0, 0}});
        ASSERT_TRUE(member->makeFillGroup());
        TvxPopModel inGroup;
        member->buildShapeMenu(inGroup, true);
        EXPECT_EQ(listed(inGroup.menu()), "Cut:169 Copy:170 Delete:166 -:1 Paste:90 -:1 Go to Linked Doc:13 "
                                          "Visual Properties:136 Other Properties:320[3] -:1 Insert Fragment:354[7] "
                                          "Toggle Hole-Solid:221 End Fragment-edit:222 -:1 Send to Back:144 "
                                          "Bring to Front:143 ");
        EXPECT_EQ(listed(inGroup.menu()->item(10)),
                  "Paste:439 Free-Form:355 Rectangle:383 Circle:382 Ellipse:356 Arc:394 Star:901 ");
    }
    for (const auto& [pts, expected] :
         {std::pair{TcoPointArray{{0, 0}, {0, 0}, {9, 0}, {9, 0}}, "Delete:166 Continue:168 "},
          std::pair{TcoPointArray{{0, 0}, {0, 0}, {9, 0}, {9, 0}, {9, 0}, {9, 9}, {9, 9}},
                    "Delete:166 Delete Last Point:167 Continue:168 "}}) {
        TvxPopModel m;
        curveIn(doc, 1, false, pts)->buildDrawingMenu(m);
        EXPECT_EQ(listed(m.menu()), expected);
    }
}

// Shapes load the cursor of the point handles into slot 34.
TEST_F(TfreeCurveEdit, ShapesLoadTheHandleCursor) {
    TcursorLoader load = cursorLoaderOf("TgeCurve");
    ASSERT_NE(load, nullptr);
    TtestFrame frame;
    load(frame);
    EXPECT_EQ(frame.cursors, std::vector<int32_t>{34});
}

// Drawing click by click: the last point follows the pointer, a click fixes it, the second move
// after it adds the next node, a second click ends the drawing in the point-idle state.
TEST_F(TfreeCurveEdit, ACurveIsDrawnClickByClick) {
    Tfocus& doc = *newLibraryDoc("W0000000000000000000000000000000000W");
    TgeFreeCurve* c = newDrawnCurve(doc);
    sendPointer(*c, sl, TSL::paMove, 100, 100);
    EXPECT_EQ(c->mode, TgeFreeCurve::modeDrawing);
    sendPointer(*c, sl, TSL::paMove, 1000, 500);
    sendPointer(*c, sl, TSL::paLeftDown, 1000, 500);
    EXPECT_EQ(c->mode, TgeFreeCurve::modeDrawingClicked);
    sendPointer(*c, sl, TSL::paMove, 1010, 500);
    EXPECT_EQ(c->nodeCount(), 2);
    sendPointer(*c, sl, TSL::paMove, 1500, 0);
    EXPECT_EQ(c->nodeCount(), 3);
    sendPointer(*c, sl, TSL::paMove, 2500, 200);
    sendPointer(*c, sl, TSL::paLeftDown, 2500, 200);
    sendPointer(*c, sl, TSL::paLeftDown, 2500, 200);
    EXPECT_EQ(c->mode, TgeFreeCurve::modePointIdle);
    EXPECT_TRUE(near(c->points->points[3], 1000, 500));
    EXPECT_TRUE(near(c->points->points[6], 2500, 200));
    EXPECT_EQ(c->typeCaption(), "Open Curve");
}

// Escape while drawing: at the minimum point count the new curve goes, in its delete step;
// above it the last node goes and point editing begins.
TEST_F(TfreeCurveEdit, EscapeWhileDrawing) {
    Tfocus& doc = *newLibraryDoc("E0000000000000000000000000000000000E");
    host.doc = &doc;
    TgeFreeCurve* c = newDrawnCurve(doc);
    sendPointer(*c, sl, TSL::paMove, 800, 100);
    sendEscape(*c, sl);
    EXPECT_EQ(doc.layers->count(), 0);
    EXPECT_EQ(lastStepCaption(), "Delete Straight Line");
    freeDeferredObjects();

    c = newDrawnCurve(doc);
    sendPointer(*c, sl, TSL::paMove, 800, 100);
    sendPointer(*c, sl, TSL::paLeftDown, 800, 100);
    sendPointer(*c, sl, TSL::paMove, 800, 100);
    sendPointer(*c, sl, TSL::paMove, 900, 900);
    ASSERT_EQ(c->nodeCount(), 3);
    sendEscape(*c, sl);
    EXPECT_EQ(c->nodeCount(), 2);
    EXPECT_EQ(c->mode, TgeFreeCurve::modePointEditing);
    EXPECT_TRUE(c->isPointEditing());
    host.doc = nullptr;
}

// Point editing takes the point commands as signals: kind 17 inserts after the selected node, the
// Delete key removes it.
TEST_F(TfreeCurveEdit, PointEditingTakesItsSignals) {
    Tfocus& doc = *newLibraryDoc("P0000000000000000000000000000000000P");
    host.doc = &doc;
    TgeFreeCurve* c = archIn(doc);
    c->enterPointEditing();
    ASSERT_EQ(c->mode, TgeFreeCurve::modePointEditing);
    sl.clear();
    sl.kind = 17;
    c->u_actOnSignal(sl);
    EXPECT_EQ(c->nodeCount(), 4);
    EXPECT_EQ(lastStepCaption(), "Insert next point");
    sl.clear();
    sl.keyCode = TSL::vkDelete;
    sl.keyEvent = 1;
    c->selNode = 1;
    c->u_actOnSignal(sl);
    EXPECT_EQ(c->nodeCount(), 3);
    EXPECT_EQ(lastStepCaption(), "Delete Point");
    host.doc = nullptr;
}

}  // namespace trevix::testing

namespace trevix::testing {

// A small doc drawn 20 doc units to a pixel: a curve with its box handles, an idle one and one in
// point editing with its nodes (the selected one red) and Bezier handles.
TEST_F(TfreeCurveEdit, GoldenHandlesOfASmallDoc) {
    TCSystem cs;
    auto add = [&](uint8_t form, bool closed, const TcoPointArray& pts) { return curveIn(cs, form, closed, pts); };
    TgeFreeCurve* boxed = add(0, true, {{300, 1500}, {1300, 1500}, {1300, 2500}, {300, 1500}});
    TgeFreeCurve* idle = add(0, false, {{1700, 1600}, {2300, 2500}, {2900, 1600}});
    TgeFreeCurve* edited =
        add(1, false, {{500, 300}, {800, 1100}, {1500, 1100}, {1900, 600}, {2300, 100}, {3000, 300}, {3400, 900}});
    boxed->enterSelected(false);
    boxed->setMark(6, true);
    edited->enterPointEditing();
    edited->selNode = 1;
    TdibCanvas c(200, 140, 0xFFFFFFFF, 20);
    TcurrentCanvasScope scope(&c.dib);
    for (TgeFreeCurve* x : {boxed, idle, edited}) x->drawBody(c.dib);
    for (TgeFreeCurve* x : {boxed, idle, edited}) x->drawMarks(true);
    const std::string diff = compareWithGolden("curveHandles", c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

}  // namespace trevix::testing

namespace trevix::testing {

// Deleting members by command: the first member hands the group's style to the next, and the
// second-last deletion dissolves the group so that the last member stands alone.
TEST_F(TfreeCurveEdit, DeletingFillGroupMembersByCommand) {
    Tfocus& doc = *newLibraryDoc("G0000000000000000000000000000000000G");
    host.doc = &doc;
    TgeFreeCurve* a = curveIn(doc, 0, true, {{0, 0}, {900, 0}, {900, 900}, {0, 0}});
    TgeFreeCurve* b = curveIn(doc, 0, true, {{2000, 0}, {2900, 0}, {2900, 900}, {2000, 0}});
    TgeFreeCurve* c = curveIn(doc, 0, true, {{4000, 0}, {4900, 0}, {4900, 900}, {4000, 0}});
    TgeFillGroup* g = a->makeFillGroup();
    b->joinGroup(g);
    c->joinGroup(g);
    g->setFillColor(0xFF804020);
    a->face->pen->setColor(0xFF102030);
    a->signal = &sl;
    a->deleteObjCmd();
    EXPECT_EQ(lastStepCaption(), "Delete Closed Curve");
    ASSERT_EQ(g->memberCount(), 2);
    EXPECT_EQ(g->pen()->color, 0xFF102030u);
    EXPECT_TRUE(g->fill()->isSolidColor(0xFF804020));
    b->signal = &sl;
    b->deleteObjCmd();
    EXPECT_FALSE(c->inGroup());
    EXPECT_EQ(doc.layers->count(), 1);
    EXPECT_TRUE(c->standsFree());
    EXPECT_TRUE(c->face->fill->isSolidColor(0xFF804020));
    freeDeferredObjects();
    host.doc = nullptr;
}

}  // namespace trevix::testing

namespace trevix::testing {

// Point editing and its point popup are kept in the view state as the selected point; restoring
// goes back to point editing there (through fragment editing inside a fill group), a point the
// curve no longer has selects the first, and other states go to the object base.
TEST_F(TfreeCurveEdit, PointEditingComesBackFromTheViewState) {
    Tfocus& doc = *newLibraryDoc("V0000000000000000000000000000000000V");
    TgeFreeCurve* c = archIn(doc);
    c->enterPointEditing();
    sendPointer(*c, sl, TSL::paLeftDown, 1000, 0);
    sendPointer(*c, sl, TSL::paLeftUp, 1000, 0);
    ASSERT_EQ(c->mode, TgeFreeCurve::modePointEditing);
    ASSERT_EQ(c->selNode, 1);
    TvxViewCfg state;
    c->saveViewState(state);
    EXPECT_EQ(state.focusObject, c->u_Lid());
    EXPECT_EQ(state.focusKind, TvxViewCfg::focusOneValue);
    EXPECT_EQ(state.focusValue1, 3);

    c->toIdle();
    c->selNode = -1;
    EXPECT_TRUE(c->restoreViewState(sl, state));
    EXPECT_EQ(c->mode, TgeFreeCurve::modePointEditing);
    EXPECT_EQ(c->selNode, 1);

    state.focusValue1 = 99;
    c->toIdle();
    EXPECT_TRUE(c->restoreViewState(sl, state));
    EXPECT_EQ(c->mode, TgeFreeCurve::modePointEditing);
    EXPECT_EQ(c->selNode, 0);

    c->toIdle();
    TvxViewCfg idle;
    c->saveViewState(idle);
    EXPECT_EQ(idle.focusKind, TvxViewCfg::focusNone);
    EXPECT_TRUE(c->restoreViewState(sl, idle));
    EXPECT_NE(c->mode, TgeFreeCurve::modePointEditing);

    TgeFreeCurve* a = curveIn(doc, 0, true, {{0, 2000}, {900, 2000}, {900, 2900}, {0, 2000}});
    TgeFreeCurve* b = curveIn(doc, 0, true, {{2000, 2000}, {2900, 2000}, {2900, 2900}, {2000, 2000}});
    TgeFillGroup* g = a->makeFillGroup();
    b->joinGroup(g);
    TvxViewCfg member;
    member.focusObject = b->u_Lid();
    member.focusKind = TvxViewCfg::focusOneValue;
    member.focusValue1 = 3;
    EXPECT_TRUE(b->restoreViewState(sl, member));
    EXPECT_EQ(g->mode, modeGroupOpen);
    EXPECT_EQ(b->mode, TgeFreeCurve::modePointEditing);
    EXPECT_EQ(b->selNode, 1);
}

// A node dragged while the curve is turned about its box centre: the box and its centre change,
// and the curve shifts so that the nodes left alone stay where they were on the page.
TEST_F(TfreeCurveEdit, ANodeDraggedUnderARotationLeavesTheOtherNodesInPlace) {
    Tfocus& doc = *newLibraryDoc("T0000000000000000000000000000000000T");
    TgeFreeCurve* c = archIn(doc);
    c->rotateBy(std::numbers::pi / 2);
    ASSERT_TRUE(c->hasTransform(false));
    const TcoP first = c->mapPoint(c->points->points[0]);
    const TcoP middle = c->mapPoint(c->points->points[3]);
    const auto send = [&](uint8_t action, const TcoP& local) {
        sl.clear();
        const TcoP world = c->mapPoint(local);
        sl.setPoint(world.x, world.y);
        sl.local = local;
        sl.pointerAction = action;
        sl.setTarget(c);
        c->u_actOnSignal(sl);
    };
    c->enterPointEditing();
    send(TSL::paLeftDown, {2000, 0});
    ASSERT_EQ(c->mode, TgeFreeCurve::modeSymbolPressed);
    send(TSL::paMove, {3000, 1500});
    send(TSL::paLeftUp, {3000, 1500});
    ASSERT_EQ(c->mode, TgeFreeCurve::modePointEditing);
    EXPECT_TRUE(near(c->mapPoint(c->points->points[0]), first.x, first.y));
    EXPECT_TRUE(near(c->mapPoint(c->points->points[3]), middle.x, middle.y));
    // The dragged node itself went where it was dropped relative to the others.
    const TcoPointArray& p = c->points->points;
    EXPECT_TRUE(near(TcoP{p[6].x - p[3].x, p[6].y - p[3].y}, 2000, 1500));
}

}  // namespace trevix::testing
