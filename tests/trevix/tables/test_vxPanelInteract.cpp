// A panel driven by pointer, key and drop signals: what a pointer hits, the body selection and its
// drops, resizing the inner rectangle by its handles, Delete and the popup's commands.
#include "gridHistoryHome.h"
#include "tablesTestSupport.h"
#include "trevix/model/modelTestSupport.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "dibCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxVac.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/tables/vxOsPanel.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

class TpanelSignals : public TgridHistoryHome {
protected:
    TSL sl{nullptr};

    Tfocus& savedDoc(const char* name) {
        Tfocus* doc = adoptNewDoc(std::string(35, '0') + name);
        doc->materializeFile();
        host.doc = doc;
        return *doc;
    }
    TosPanel* panelIn(Tfocus& doc) {
        TosPanel* p = TosPanel::createDefault(u"Panel").release();
        doc.addObject(p);
        p->setInnerRect(TcoRect{10000, -10000, 16000, -14000, true});
        p->recalc();
        return p;
    }
    // A pointer signal as the view sends it: hit-tested by the panel first.
    void pointer(TosPanel& p, uint8_t action, double x, double y) {
        sl.clear();
        sl.setPoint(x, y);
        sl.local = TcoP{x, y};
        sl.pointerAction = action;
        p.hitTest(sl);
        sl.setTarget(&p);
        p.u_actOnSignal(sl);
    }
    void drop(TosPanel& p, int32_t kind, Tcolor32 colour) {
        sl.clear();
        sl.kind = kind;
        sl.color = colour;
        sl.setTarget(&p);
        p.u_actOnSignal(sl);
    }
};

}  // namespace

TEST_F(TpanelSignals, ThePointerHitsTheBodyTheTitleOrNothing) {
    Tfocus& doc = savedDoc("H");
    TosPanel* p = panelIn(doc);
    const TcoRect in = p->innerRect();
    const TcoRect b = p->boundsRect();
    struct Tcase {
        const char* name;
        TcoP at;
        bool hit;
        int32_t code;
    };
    for (const Tcase& c : {Tcase{"inside the inner rectangle", {in.left + 500, in.top - 500}, true, TosPanel::hitPanelBody},
                           Tcase{"the frame around it", {(b.left + in.left) / 2, in.top - 500}, true, TosPanel::hitPanelTitle},
                           Tcase{"outside", {b.right + 500, in.top - 500}, false, TSL::noHit}}) {
        SCOPED_TRACE(c.name);
        sl.clear();
        sl.setPoint(c.at.x, c.at.y);
        EXPECT_EQ(p->hitTest(sl), c.hit);
        if (c.hit) {
            EXPECT_EQ(sl.hitCode, c.code);
        }
    }
}

TEST_F(TpanelSignals, AColourDropOnTheSelectedBodyFillsTheInnerRectangle) {
    Tfocus& doc = savedDoc("C");
    TosPanel* p = panelIn(doc);
    const TcoRect in = p->innerRect();
    pointer(*p, TSL::paLeftDown, in.left + 500, in.top - 500);
    EXPECT_EQ(p->mode, TosPanel::modeBodyPressed);
    pointer(*p, TSL::paLeftUp, in.left + 500, in.top - 500);
    ASSERT_EQ(p->mode, TosPanel::modeBodySelected);
    doc.changed = 0;
    drop(*p, 5, 0xFF336699);
    EXPECT_TRUE(p->innerFace->fill->isSolidColor(0xFF336699));
    EXPECT_EQ(doc.changed, 1);
    // The same colour again, or colour 0, changes nothing.
    doc.changed = 0;
    drop(*p, 5, 0xFF336699);
    drop(*p, 5, 0);
    EXPECT_EQ(doc.changed, 0);
    // A read-only doc refuses the drop.
    doc.checkedOut = true;
    drop(*p, 5, 0xFF00FF00);
    EXPECT_TRUE(p->innerFace->fill->isSolidColor(0xFF336699));
    EXPECT_EQ(doc.changed, 0);
}

// A handle of the selected body drags the inner rectangle's edge; it stops at the members and at
// 150 units of height.
TEST_F(TpanelSignals, TheInnerRectangleStopsAtItsMembersAndAtItsLeastHeight) {
    Tfocus& doc = savedDoc("R");
    TosPanel* p = panelIn(doc);
    p->selectBody();
    const TcoRect in = p->innerRect();
    const auto dragBottom = [&](double toY) {
        sl.clear();
        sl.setPoint((in.left + in.right) / 2, in.bottom);
        sl.local = sl.world;
        sl.worldPixel = TcoP{1, 1};
        ASSERT_TRUE(p->hitTest(sl));
        ASSERT_EQ(sl.kind, signalKindDimmer);
        ASSERT_EQ(sl.hitCode, dimBottom);
        sl.pointerAction = TSL::paLeftDown;
        p->u_actOnSignal(sl);
        ASSERT_EQ(p->mode, TosPanel::modePanelResizing);
        pointer(*p, TSL::paMove, (in.left + in.right) / 2, toY);
        pointer(*p, TSL::paLeftUp, (in.left + in.right) / 2, toY);
        EXPECT_EQ(p->mode, TosPanel::modeBodySelected);
    };
    dragBottom(in.top + 5000);
    EXPECT_DOUBLE_EQ(p->innerRect().top, in.top);
    EXPECT_DOUBLE_EQ(p->innerRect().bottom, in.top - TvxSysBase::stdLen3);

    p->setInnerRect(in);
    p->recalc();
    Tbitem* m = addMember(doc, *p, u"member", in.left + 500, in.top - 1000);
    ASSERT_EQ(m->panel(), p);
    p->selectBody();
    dragBottom(in.top - 200);
    EXPECT_NEAR(p->innerRect().bottom, p->memberBounds().bottom, 1e-6);
}

TEST_F(TpanelSignals, DeleteOnTheSelectedBodyDeletesThePanelWithItsMembers) {
    Tfocus& doc = savedDoc("D");
    TosPanel* p = panelIn(doc);
    addMember(doc, *p, u"member", 10500, -10500);
    p->selectBody();
    // The step keeps which object had the focus; the doc before it shows the panel focused.
    doc.recordViewState(p);
    doc.save();
    const std::string before = fileBytes(doc);
    sl.clear();
    sl.keyCode = 46;
    sl.keyEvent = 1;
    sl.setTarget(p);
    p->u_actOnSignal(sl);
    EXPECT_EQ(doc.layers->count(), 0);
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Delete Panel");
    doc.save();
    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(doc), before);
}

// A press on the panel's tick selects the tick and its release keeps it selected, to be coloured
// or deleted.
TEST_F(TpanelSignals, APressOnThePanelsTickSelectsIt) {
    Tfocus& doc = savedDoc("T");
    TosPanel* p = panelIn(doc);
    p->setTick(0xFF008000);
    p->changed();
    TboxPart* box = p->tickBox();
    ASSERT_NE(box, nullptr);
    const TcoP at = coRectCenter(box->boundsRect());
    pointer(*p, TSL::paLeftDown, at.x, at.y);
    EXPECT_EQ(sl.hitCode, TosPanel::hitPanelTick);
    EXPECT_EQ(p->mode, modeTickPressed);
    pointer(*p, TSL::paLeftUp, at.x, at.y);
    EXPECT_EQ(p->mode, modeTickSelected);
}

TEST_F(TpanelSignals, InsertingATextItemPutsItIntoThePanelInOneStep) {
    Tfocus& doc = savedDoc("I");
    TosPanel* p = panelIn(doc);
    sl.clear();
    sl.setPoint(11000, -11000);
    p->signal = &sl;
    T2obj* item = p->insertItemCmd();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->panel(), p);
    EXPECT_EQ(p->memberCount(), 1);
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Insert new Item");
    // The edit of the new item's text, begun at once, waits with no step of its own.
    EXPECT_EQ(vx->history->pendingStep, nullptr);
    // A read-only doc only returns the panel to idle.
    doc.checkedOut = true;
    EXPECT_EQ(p->insertItemCmd(), nullptr);
    EXPECT_EQ(p->memberCount(), 1);
    EXPECT_EQ(p->mode, modeIdle);
}

// Into the intermediate doc a panel writes its caption paragraph and its members one level
// deeper, each once.
TEST_F(TpanelSignals, ThePanelWritesItsCaptionAndThenItsMembersIntoTheIntermediateDoc) {
    Tfocus& doc = savedDoc("X");
    TosPanel* p = panelIn(doc);
    Tbitem* m = addMember(doc, *p, u"member text", 10500, -10500);
    TcDoc cdoc;
    p->writeCDoc(cdoc, 0);
    m->writeCDoc(cdoc, 0);
    ASSERT_EQ(cdoc.paragraphs.size(), 2u);
    EXPECT_EQ(cdoc.paragraphs[0].depth, 0);
    EXPECT_EQ(cdoc.paragraphs[0].style.background, 0xFFFFFFFFu);
    std::u16string caption;
    for (const TcDocRun& r : cdoc.paragraphs[0].runs) caption += r.text;
    EXPECT_EQ(caption, u"Panel");
    EXPECT_EQ(cdoc.paragraphs[1].depth, 1);
    std::u16string member;
    for (const TcDocRun& r : cdoc.paragraphs[1].runs) member += r.text;
    EXPECT_EQ(member, u"member text");
    EXPECT_EQ(cdoc.depth, 0);
}

// The selected body shows the inner rectangle's handles; a drag shows the edge it moves.
TEST_F(TpanelSignals, TheSelectedBodyShowsItsHandlesAndTheResizePreview) {
    Tfocus& doc = savedDoc("M");
    TosPanel* p = panelIn(doc);
    TdibCanvas c(100, 80, 0xFFFFFFFF, 100);
    c.dib.mapWorldRect(TcoRect{8000, -8000, 18000, -16000, true}, 100, 80);
    c.dib.clear(0xFFFFFFFF);
    TcurrentCanvasScope scope(&c.dib);
    const auto paintedNear = [&](int32_t x, int32_t y, Tcolor32 colour) {
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx)
                if (c.at(x + dx, y + dy) == colour) return true;
        return false;
    };
    p->drawMarks(true);
    EXPECT_FALSE(paintedNear(20, 40, TrectDimers::defaultFrameColour));
    EXPECT_FALSE(paintedNear(20, 20, TrectDimers::defaultCornerColour));
    p->selectBody();
    p->drawMarks(true);
    EXPECT_TRUE(paintedNear(20, 20, TrectDimers::defaultCornerColour)) << "the top-left handle";
    EXPECT_TRUE(paintedNear(80, 60, TrectDimers::defaultCornerColour)) << "the bottom-right handle";
    EXPECT_TRUE(paintedNear(20, 40, TrectDimers::defaultFrameColour)) << "the left side between them";
    // The resize preview draws the moved bottom edge only.
    c.dib.clear(0xFFFFFFFF);
    p->resizeRect = TcoRect{10000, -10000, 16000, -12000, true};
    p->resetMarks();
    p->includeMark(21);
    p->drawMarks(true);
    EXPECT_TRUE(paintedNear(50, 40, 0xFF0000FF)) << "the new bottom edge";
    EXPECT_FALSE(paintedNear(50, 20, 0xFF0000FF)) << "the unchanged top edge";
}

// "Paste" of two objects makes both members; "Visual Properties" runs the dialog in its step; a
// read-only doc changes nothing.
TEST_F(TpanelSignals, PasteAndVisualPropertiesCommands) {
    Tfocus& doc = savedDoc("P");
    TosPanel* p = panelIn(doc);
    Tobjs copied;
    for (double x : {30000.0, 32000.0}) {
        Tbitem* it = Tbitem::createWithWideText(u"copied", nullptr, false).release();
        doc.addObject(it);
        it->left = x;
        it->top = -30000;
        it->recalc();
        copied.add(it);
    }
    TMFrame& f = TMFrame::of(doc);
    f.selectObjects(nullptr, copied);
    f.recalc();
    f.copy();
    f.release();
    copied.clear();
    sl.clear();
    sl.setPoint(11000, -11000);
    p->signal = &sl;
    p->pasteIntoPanelCmd();
    EXPECT_EQ(p->memberCount(), 2);
    EXPECT_EQ(p->mode, modeIdle);

    int32_t dialogRuns = 0;
    panelUi().propertiesDialog = [&](TosPanel& shown) {
        EXPECT_EQ(&shown, p);
        ++dialogRuns;
    };
    const int32_t steps = vx->history->stepCount();
    p->visualPropsCmd();
    EXPECT_EQ(dialogRuns, 1);
    ASSERT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(vx->history->step(steps)->caption, "Panel/Visual Properties");
    EXPECT_EQ(p->mode, TosPanel::modeBodySelected);
    doc.checkedOut = true;
    p->visualPropsCmd();
    p->pasteIntoPanelCmd();
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_EQ(p->memberCount(), 2);
    panelUi().propertiesDialog = nullptr;
}

// The vertical axis's strip: a press selects it (marks 39 and 40), a colour drop fills it, and the
// grip drags the inner rectangle's bottom edge with the axis keeping its scale. A linked axis has no
// grip; a read-only doc refuses the press.
TEST_F(TpanelSignals, TheAxisStripIsSelectedAndItsGripMovesTheBottomEdge) {
    Tfocus& doc = savedDoc("A");
    TosPanel* p = panelIn(doc);
    TcsAxis* a = p->ensureAxis(TosPanel::axisVertical);
    ASSERT_NE(a, nullptr);
    a->setRange(1000, 3000);
    p->updateAxes();
    const TcoRect in = p->innerRect();
    const TcoRect strip = p->axisStrip();
    ASSERT_TRUE(strip.valid);
    EXPECT_DOUBLE_EQ(strip.left, in.left + TvxSysBase::stdLen2);
    EXPECT_GT(strip.right, strip.left) << "a new axis measures its strip";
    ASSERT_TRUE(p->axisStripFits());

    const double x = (strip.left + strip.right) / 2;
    sl.clear();
    sl.setPoint(x, in.top - 1000);
    ASSERT_TRUE(p->hitTest(sl));
    EXPECT_EQ(sl.hitCode, TosPanel::hitPanelBody);
    EXPECT_EQ(sl.hitCode2, TosPanel::hitSubAxisStrip);
    pointer(*p, TSL::paLeftDown, x, in.top - 1000);
    EXPECT_EQ(p->mode, TosPanel::modeStripPressed);
    pointer(*p, TSL::paLeftUp, x, in.top - 1000);
    ASSERT_EQ(p->mode, TosPanel::modeStripSelected);
    EXPECT_TRUE(p->markSet().test(39));
    EXPECT_TRUE(p->markSet().test(40));
    drop(*p, 5, 0xFF445566);
    EXPECT_TRUE(a->bandFace->fill->isSolidColor(0xFF445566));
    EXPECT_FALSE(p->innerFace->fill->isSolidColor(0xFF445566));

    // The grip: 1 mm either side of the bottom edge, across the strip.
    sl.clear();
    sl.setPoint(x, in.bottom + 100);
    ASSERT_TRUE(p->hitTest(sl));
    EXPECT_EQ(sl.hitCode, TosPanel::hitAxisGrip);
    pointer(*p, TSL::paLeftDown, x, in.bottom + 100);
    ASSERT_EQ(p->mode, TosPanel::modeGripDragging);
    pointer(*p, TSL::paMove, x, in.bottom - 2000);
    EXPECT_FALSE(p->markSet().test(40));
    EXPECT_TRUE(p->markSet().test(41));
    pointer(*p, TSL::paLeftUp, x, in.bottom - 2000);
    EXPECT_EQ(p->mode, TosPanel::modeStripSelected);
    EXPECT_DOUBLE_EQ(p->innerRect().bottom, in.bottom - 2000);
    EXPECT_DOUBLE_EQ(p->innerRect().top, in.top);
    // The top keeps its value; the bottom's value grows by the scale.
    const double length = in.top - in.bottom - 2 * TvxSysBase::stdLen2;
    EXPECT_DOUBLE_EQ(double(a->rangeStart), 1000);
    EXPECT_NEAR(double(a->rangeEnd), 3000 + 2000 * 2000 / length, 1e-6);

    // Linked: selected without grip, and a press on the edge does not drag.
    a->flags |= 0x40;
    p->selectAxis();
    EXPECT_FALSE(p->markSet().test(40));
    pointer(*p, TSL::paLeftDown, x, p->innerRect().bottom);
    EXPECT_NE(p->mode, TosPanel::modeGripDragging);

    p->toIdle();
    doc.checkedOut = true;
    pointer(*p, TSL::paLeftDown, x, in.top - 1000);
    EXPECT_NE(p->mode, TosPanel::modeStripPressed);
}

// A linked axis shows the values the enclosing panel's axis has at its ends; without such a panel
// it falls back to the default range.
TEST_F(TpanelSignals, ALinkedAxisTakesTheEnclosingPanelsValues) {
    Tfocus& doc = savedDoc("L");
    TosPanel* outer = panelIn(doc);
    outer->setInnerRect(TcoRect{10000, -10000, 30000, -30200, true});
    TcsAxis* oa = outer->ensureAxis(TosPanel::axisVertical);
    oa->setRange(0, 20000);  // one value per unit between the ends at -10100 and -30100
    outer->updateAxes();
    TosPanel* in = TosPanel::createDefault(u"Inner").release();
    doc.addObject(in);
    in->putIntoPanel(outer, TcoP{15000, -12000});
    in->setInnerRect(TcoRect{15000, -14000, 18000, -20000, true});
    TcsAxis* ia = in->ensureAxis(TosPanel::axisVertical);
    ia->flags |= 0x40;
    in->updateAxes();
    EXPECT_NEAR(double(ia->rangeStart), -10100 - (-14100), 1e-6);
    EXPECT_NEAR(double(ia->rangeEnd), -10100 - (-19900), 1e-6);

    in->leaveHolders();
    in->updateAxes();
    const std::unique_ptr<TcsAxis> reset = TcsAxis::makeOfKind(2);
    ia->assignTo(*reset);
    reset->resetRange();
    EXPECT_NEAR(double(ia->rangeStart), double(reset->rangeStart), 60);
    EXPECT_NEAR(double(ia->rangeEnd), double(reset->rangeEnd), 60);
}

// A panel in charge (as one is right after it was inserted) hands a press on the empty canvas to
// the canvas, so that the canvas's own keys and menu work again.
TEST_F(TpanelSignals, APressOnTheCanvasGoesToTheCanvas) {
    Tfocus& doc = savedDoc("K");
    TosPanel* p = panelIn(doc);
    const TcoRect b = p->boundsRect();
    Tvac* canvas = doc.placeholder.get();
    for (uint8_t action : {TSL::paRightDown, TSL::paLeftDown}) {
        SCOPED_TRACE(int(action));
        canvas->setMode(modeIdle);
        // As the view sends it: the panel stays the target, the canvas is what the pointer is over.
        sl.clear();
        sl.setPoint(b.right + 2000, b.top);
        sl.pointerAction = action;
        EXPECT_FALSE(p->hitTest(sl));
        sl.hitObject = canvas;
        sl.setTarget(p);
        p->u_actOnSignal(sl);
        EXPECT_EQ(sl.target, canvas);
        EXPECT_EQ(p->mode, modeIdle);
    }
    EXPECT_EQ(canvas->mode, Tvac::modeLeftDown);
}
