// The connector's properties dialog opened by the connector's command.
#include "dialogsUiSupport.h"

#include <QTest>

#include "trevix/connectors/vxDistR.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/dialogs/ui/vxArrowFrame.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/views/controls/ui/vxColorBtn.h"
#include "trevix/dialogs/ui/vxWrPropsDlg.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/controls/ui/vxSpinEdit.h"

namespace trevix::testing {

namespace {

class TwrPropsDlgTest : public TdialogDocHome {
protected:
    template <class W = Twr>
    W* connectorIn(const TcoPointArray& pts, uint8_t routing) {
        auto* w = new W();
        w->routing = routing;
        w->points->clear();
        for (const TcoP& p : pts) w->points->add(p.x, p.y);
        doc->addObject(w);
        return w;
    }
    void work(Twr& w, const std::function<void(TwrPropsDlg&)>& use) {
        workDialogOf<TwrPropsDlg>([&] { w.visualPropsCmd(); }, use);
    }
};

void choose(TvxDropDown* box, const char* entry) {
    const int i = box->findText(entry);
    ASSERT_GE(i, 0) << entry;
    box->setCurrentIndex(i);
    emit box->activated(i);
}

void type(TvxSpinEditFloat* ed, const char* text) {
    ed->setFocus();
    ed->selectAll();
    QTest::keyClicks(ed, text);
    QTest::keyClick(ed, Qt::Key_Return);
}

QStringList entries(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

bool tabShown(const TwrPropsDlg& d, QWidget* tab) { return d.pages->isTabVisible(d.pages->indexOf(tab)); }

}  // namespace

// Corners, their radius and the label's segment on a step connector: one showing is one step, and
// a step back brings the doc's bytes back.
TEST_F(TwrPropsDlgTest, AStepConnectorsCornersAndLabelSegmentInOneStep) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}, {3000, 3000}, {6000, 3000}}, 1);
    doc->save();
    const int32_t steps = vx->history->stepCount();
    work(*w, [&](TwrPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Step Connector");
        choose(d.i3rcmCBox, "Round");
        EXPECT_EQ(w->lineStyle, 1);
        EXPECT_DOUBLE_EQ(w->cornerRadius, 525) << "the default radius of 3.5 mm";
        EXPECT_FALSE(d.radiusEd->isHidden());
        type(d.radiusEd, "2");
        EXPECT_DOUBLE_EQ(w->cornerRadius, 300);
        type(d.penFrame->wEd, "0.7");
        EXPECT_DOUBLE_EQ(w->pen->coreWidth(), 105);
        choose(d.qSegCBox, "First but...");
        choose(d.qRelSegCBox, "3");
        EXPECT_EQ(w->labelAnchor.kind, 13);
        EXPECT_EQ(w->labelAnchor.index, 3);
        choose(d.qSegCBox, "Last but...");
        choose(d.qRelSegCBox, "3");
        EXPECT_EQ(w->labelAnchor.index, -3);
        choose(d.qSegCBox, "Last");
        EXPECT_EQ(w->labelAnchor.kind, 9);
        EXPECT_TRUE(d.qRelSegCBox->isHidden());
        choose(d.qOffsetCBox, "Other");
        EXPECT_EQ(w->labelAnchor.kind, 11);
        type(d.qOffsetEd, "25");
        EXPECT_DOUBLE_EQ(w->labelAnchor.at, 0.25);
        EXPECT_EQ(d.i3rcmAsVxDefaultBtn->text().remove('&').toStdString(), "be pref");
        choose(d.i3rcmCBox, "Sharp");
        EXPECT_TRUE(d.radiusEd->isHidden());
        EXPECT_EQ(d.i3rcmAsVxDefaultBtn->text().remove('&').toStdString(), "is pref") << "sharp corners are preferred";
        choose(d.i3rcmCBox, "Bevel");
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Connector/Visual Properties");
    EXPECT_EQ(w->lineStyle, 3);
    expectOneStepBackRestores();
}

// What each kind of connector offers.
TEST_F(TwrPropsDlgTest, TheTabsAndLabelSidesFollowTheKind) {
    TdistR* dist = connectorIn<TdistR>({{0, 0}, {3000, 0}}, 0);
    work(*dist, [&](TwrPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Distance Connector");
        EXPECT_TRUE(tabShown(d, d.heightTS));
        EXPECT_FALSE(tabShown(d, d.otherTS));
        EXPECT_TRUE(d.i2rcmGrpBox->isHidden());
        EXPECT_TRUE(d.i3rcmGrpBox->isHidden());
        EXPECT_TRUE(d.LGapCBox->isHidden());
        EXPECT_TRUE(d.qSegGrpBox->isHidden());
        EXPECT_EQ(entries(d.qSideCBox), QStringList({"Side A", "On Broken Line", "Side B"}));
        EXPECT_FALSE(d.distValueChkBox->isHidden());
        d.distValueChkBox->click();
        EXPECT_TRUE(dist->lengthLabel);
        d.distValueChkBox->click();
        EXPECT_FALSE(dist->lengthLabel);
        type(d.distRHeightEd, "12");
        EXPECT_DOUBLE_EQ(dist->dimOffset, 1800);
        type(d.distRHeightEd, "1");
        EXPECT_DOUBLE_EQ(dist->dimOffset, 300) << "held at the 2 mm least height";
    });
    Twr* step = connectorIn({{0, 5000}, {3000, 5000}, {3000, 8000}}, 1);
    work(*step, [&](TwrPropsDlg& d) {
        EXPECT_FALSE(tabShown(d, d.heightTS));
        EXPECT_FALSE(d.i3rcmGrpBox->isHidden());
        EXPECT_FALSE(d.qSegGrpBox->isHidden());
        EXPECT_TRUE(d.i2rcmGrpBox->isHidden());
        EXPECT_EQ(entries(d.qSideCBox), QStringList({"Side A", "On Line", "Side B"}));
        EXPECT_TRUE(d.distValueChkBox->isHidden()) << "a step connector has no length label";
        choose(d.qSideCBox, "On Line");
        EXPECT_EQ(step->labelAnchor.side, 2);
        EXPECT_EQ(step->noGap, 1);
    });
    Twr* straight = connectorIn({{0, 9000}, {3000, 9000}}, 0);
    work(*straight, [&](TwrPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Straight Connector");
        EXPECT_FALSE(d.i2rcmGrpBox->isHidden());
        EXPECT_TRUE(d.i3rcmGrpBox->isHidden());
        EXPECT_EQ(entries(d.qSideCBox), QStringList({"Side A", "On Broken Line", "On Line", "Side B"}));
        choose(d.qSideCBox, "On Broken Line");
        EXPECT_EQ(straight->labelAnchor.side, 2);
        EXPECT_EQ(straight->noGap, 0);
        choose(d.qSideCBox, "Side B");
        EXPECT_EQ(straight->labelAnchor.side, 1);
        choose(d.i2StyleGrpCBox, "Penwidth: taper");
        EXPECT_TRUE(straight->hasTaper());
        choose(d.i2StyleGrpCBox, "Penwidth: uniform");
        EXPECT_FALSE(straight->hasTaper());
    });
}

// The gap combos: "Auto", a listed length, and a length that none of the entries shows.
TEST_F(TwrPropsDlgTest, GapCombosShowAndStoreTheEndsGaps) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    w->startLeadMode = 1;
    w->startLead = 0.3 * TvxSysBase::unitsPerMm;  // no entry
    w->endLeadMode = 1;
    w->endLead = -0.35 * TvxSysBase::unitsPerMm;
    work(*w, [&](TwrPropsDlg& d) {
        EXPECT_EQ(d.LArrowGrpBox->title().toStdString(), "Left Arrow");
        EXPECT_EQ(d.LGapCBox->currentIndex(), -1) << "an unlisted gap selects nothing";
        EXPECT_EQ(d.RGapCBox->currentText().toStdString(), "-0.35");
        choose(d.LGapCBox, "1.5");
        EXPECT_EQ(w->startLeadMode, 1);
        EXPECT_DOUBLE_EQ(w->startLead, 225);
        choose(d.RGapCBox, "Auto");
        EXPECT_EQ(w->endLeadMode, 0);
        EXPECT_EQ(w->endLead, 0);
    });
}

}  // namespace trevix::testing

namespace trevix::testing {

// "Text" on gives an empty label the placeholder "text"; off empties the label only when it still
// is exactly the placeholder.
TEST_F(TwrPropsDlgTest, TheVisibleBoxAndThePlaceholderText) {
    struct Case {
        std::u16string text;
        std::u16string afterOff;
    };
    const Case cases[] = {{u"text", u""}, {u"texts", u"texts"}, {u"Text", u"Text"}};
    for (const Case& c : cases) {
        Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
        ASSERT_TRUE(w->quantity);
        w->quantity->setWideText(c.text, nullptr);
        w->quantity->setShown(true);
        work(*w, [&](TwrPropsDlg& d) { d.QVisibleChkBox->click(); });
        EXPECT_FALSE(w->qVisible());
        EXPECT_EQ(w->quantity->plainText(), c.afterOff);
    }
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    w->quantity->setWideText(u"", nullptr);
    w->quantity->setShown(false);
    work(*w, [&](TwrPropsDlg& d) { d.QVisibleChkBox->click(); });
    EXPECT_TRUE(w->qVisible());
    EXPECT_EQ(w->quantity->plainText(), u"text");
}

}  // namespace trevix::testing

namespace trevix::testing {

// The arrow frames: a head's outline on and off, its size and stretch, a new head at the other
// end; one showing is one step that goes back byte-exact.
TEST_F(TwrPropsDlgTest, ArrowHeadsOutlineSizeAndStretchInOneStep) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    w->endArrow = std::make_unique<TLineArrow>();
    TLineArrow& head = *w->endArrow;
    head.kind = TLineArrow::kindTriangle;
    head.color = 0xFFFF0000;
    head.ratio = 1000;
    head.fitToPen(*w->pen);
    ASSERT_FALSE(w->startArrow);
    doc->save();
    work(*w, [&](TwrPropsDlg& d) {
        TarrowFrame* endFrame = d.LArrowFrame->arrow() == &head ? d.LArrowFrame : d.RArrowFrame;
        TarrowFrame* startFrame = endFrame == d.LArrowFrame ? d.RArrowFrame : d.LArrowFrame;
        EXPECT_EQ(entries(endFrame->stretchCBox),
                  QStringList({"Stretch 1", "Stretch 2", "Stretch 3", "Stretch 4", "Stretch 5"}));
        EXPECT_EQ(endFrame->stretchCBox->currentText().toStdString(), "Stretch 4");
        EXPECT_TRUE(endFrame->oGrpBox->isHidden());

        // Outline on: a white head outlined in the head's red, a seventh of the head wide.
        endFrame->typeBtn->user1()->onArrowChange(TLineArrow::kindTriangle, true);
        ASSERT_TRUE(head.ownPen);
        EXPECT_EQ(head.color, 0xFFFFFFFFu);
        EXPECT_EQ(head.ownPen->color, 0xFFFF0000u);
        EXPECT_DOUBLE_EQ(head.ownPen->width, head.headWidth() / 7);
        EXPECT_FALSE(endFrame->oGrpBox->isHidden());
        // ... and off again: the head takes the outline's colour.
        endFrame->typeBtn->user1()->onArrowChange(TLineArrow::kindTriangle, false);
        EXPECT_FALSE(head.ownPen);
        EXPECT_EQ(head.color, 0xFFFF0000u);

        choose(endFrame->sizeCBox, "Large 1");
        EXPECT_EQ(head.sizeClass, 2);
        choose(endFrame->stretchCBox, "Stretch 2");
        EXPECT_EQ(head.ratio, 500);

        // The start had no symbol: its frame shows no head until one is chosen; a dot has a
        // single stretch, so no stretch list.
        EXPECT_TRUE(startFrame->sizeCBox->isHidden());
        startFrame->typeBtn->user1()->onArrowChange(TLineArrow::kindDot, false);
        ASSERT_TRUE(w->startArrow);
        EXPECT_EQ(w->startArrow->kind, TLineArrow::kindDot);
        EXPECT_FALSE(startFrame->sizeCBox->isHidden());
        EXPECT_TRUE(startFrame->stretchCBox->isHidden());
    });
    expectOneStepBackRestores();
}

// An end without a symbol that got no head in the dialog keeps none.
TEST_F(TwrPropsDlgTest, AnUntouchedEndGetsNoSymbol) {
    Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
    ASSERT_FALSE(w->startArrow);
    ASSERT_FALSE(w->endArrow);
    work(*w, [&](TwrPropsDlg&) {});
    EXPECT_FALSE(w->startArrow);
    EXPECT_FALSE(w->endArrow);
}

// The outline dialog: "Open" only for triangles, and a typed outline width ends the automatic
// width.
TEST_F(TwrPropsDlgTest, TheOutlineDialogOfAnArrow) {
    struct Case {
        uint8_t kind;
        bool openEnabled;
    };
    for (const Case c : {Case{TLineArrow::kindTriangle, true}, Case{TLineArrow::kindDiamond, false}}) {
        Twr* w = connectorIn({{0, 0}, {3000, 0}}, 0);
        w->endArrow = std::make_unique<TLineArrow>();
        w->endArrow->kind = c.kind;
        w->endArrow->fitToPen(*w->pen);
        work(*w, [&](TwrPropsDlg& d) {
            TarrowFrame* f = d.LArrowFrame->arrow() == w->endArrow.get() ? d.LArrowFrame : d.RArrowFrame;
            workDialogOf<TarrowDlg>([&] { f->moreBtn->click(); },
                                    [&](TarrowDlg& a) {
                                        EXPECT_EQ(a.openChkBox->isEnabled(), c.openEnabled);
                                        EXPECT_TRUE(a.autoWChkBox->isChecked());
                                        type(a.penFrame->wEd, "0.5");
                                        EXPECT_DOUBLE_EQ(w->endArrow->ownPen->width, 75);
                                        EXPECT_FALSE(a.autoWChkBox->isChecked());
                                        EXPECT_EQ(w->endArrow->penFlags & TLineArrow::penFlagAutoWidth, 0);
                                    });
            EXPECT_FALSE(f->oGrpBox->isHidden()) << "the dialog gave the head an outline";
        });
    }
}

}  // namespace trevix::testing
