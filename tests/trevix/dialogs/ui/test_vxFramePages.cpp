// The frames on the item and panel dialogs' own pages: the transform, the effect, the spacing in a
// tree, the lit edge and the sub-panes, each through the object's command in one step.
// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxOsPanel.h"
#pragma pop_macro("slots")

#include "dialogsUiSupport.h"

#include <QTest>
#include <functional>
#include <utility>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/dialogs/ui/vxBitTreeDlg.h"
#include "trevix/dialogs/ui/vxEffectFrame.h"
#include "trevix/dialogs/ui/vxLcsFrame.h"
#include "trevix/dialogs/ui/vxLitEdgeFrame.h"
#include "trevix/dialogs/ui/vxPanelPropsDlg.h"
#include "trevix/dialogs/ui/vxSubsFrames.h"
#include "trevix/dialogs/ui/vxTrDecoDlg.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorGrid.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix::testing {

namespace {

class TframePagesTest : public TdialogDocHome {
protected:
    Tbitem* item = nullptr;
    void SetUp() override {
        TdialogDocHome::SetUp();
        item = Tbitem::createWithText("Item").release();
        doc->addObject(item);
        item->recalc();
    }
};

double framePagesValue(const TvxSpinEditFloat* ed) { return double(ed->Value()); }

}  // namespace

// The item's transform, built anew from the four numbers and the mode after each edit; a skew
// that would leave the stretch not positive is refused; one step back restores the doc.
TEST_F(TframePagesTest, TheItemsTransformInOneStep) {
    doc->save();
    workDialogOf<TbitTreeDlg>([&] { item->visualPropsCmd(); }, [&](TbitTreeDlg& d) {
        TLcsFrame& f = *d.lcsFrame;
        ASSERT_TRUE(f.isEnabled());
        EXPECT_EQ(f.RCBox->currentText().toStdString(), "Angle:");
        EXPECT_EQ(framePagesValue(f.angleEd), 0);
        EXPECT_EQ(framePagesValue(f.sxEd), 1);
        EXPECT_EQ(framePagesValue(f.syEd), 1);
        EXPECT_EQ(framePagesValue(f.strEd), 0);

        typeValue(f.sxEd, "2");
        ASSERT_TRUE(item->transform);
        ASSERT_EQ(item->transform->count(), 1);
        auto* scale = dynamic_cast<T2atScale*>(item->transform->op(0));
        ASSERT_TRUE(scale);
        EXPECT_EQ(scale->sx, 2);
        EXPECT_EQ(scale->sy, 1);
        EXPECT_EQ(scale->centreMode, 1) << "about the item's centre";

        // 2 x 1 - 3 x 3 < 0: refused, the fields go back to the item's transform.
        typeValue(f.strEd, "3");
        EXPECT_EQ(framePagesValue(f.strEd), 0);
        ASSERT_EQ(item->transform->count(), 1);
        EXPECT_TRUE(dynamic_cast<T2atScale*>(item->transform->op(0)));

        typeValue(f.angleEd, "360");
        EXPECT_EQ(framePagesValue(f.angleEd), 0) << "a full turn shows as 0";
        EXPECT_EQ(item->transform->count(), 1) << "angle 0 makes no rotation";

        typeValue(f.angleEd, "30");
        pickEntry(f.RCBox, "TB-flip + angle:");
        auto* mirror = dynamic_cast<T2atReflectAL*>(item->transform->op(0));
        ASSERT_TRUE(mirror);
        const double axis = mirror->angle;
        EXPECT_NEAR(axis, 30 * std::numbers::pi / 180, 1e-9);
        // Another reading of the same reflection: the axis stays, the angle shown turns by 180.
        pickEntry(f.RCBox, "LR-flip + angle:");
        mirror = dynamic_cast<T2atReflectAL*>(item->transform->op(0));
        ASSERT_TRUE(mirror);
        EXPECT_DOUBLE_EQ(mirror->angle, axis);
        EXPECT_EQ(mirror->reflectMode, 1);
        EXPECT_NEAR(framePagesValue(f.angleEd), 210, 1e-6);

        f.moreCommand(TLcsMorePop::cmdRemove);
        EXPECT_FALSE(item->transform);
        EXPECT_EQ(f.RCBox->currentText().toStdString(), "Angle:");
        EXPECT_EQ(framePagesValue(f.sxEd), 1);
        typeValue(f.syEd, "3");

        pickEntry(d.bgzEffectFrame->CBox, "Glow");
        EXPECT_TRUE(dynamic_cast<TvxGlow*>(item->effect.get()));
    });
    expectOneStepBackRestores();
}

// An item in a tree opens its position page on the spacing; one free in the doc on the free-space
// entry. A transform cannot be set on an item with sub-items.
TEST_F(TframePagesTest, PositionEntryAndTransformFollowTheItemsPlace) {
    Tbitem* sub = Tbitem::createWithText("Sub").release();
    doc->addObject(sub);
    sub->enterTree(item, -1);
    item->recalc();
    ASSERT_TRUE(sub->inTree());
    workDialogOf<TbitTreeDlg>([&] { sub->visualPropsCmd(); }, [&](TbitTreeDlg& d) {
        EXPECT_EQ(d.posCBox->currentText().toStdString(), "for item in tree:");
        EXPECT_FALSE(d.PNSubSpacingFrame->isHidden());
        pickEntry(d.PNSubSpacingFrame->nextSpacingCBox, "4");
        EXPECT_EQ(sub->spaceAfterSteps, 5);
    });
    workDialogOf<TbitTreeDlg>([&] { item->visualPropsCmd(); }, [&](TbitTreeDlg& d) {
        EXPECT_EQ(d.posCBox->currentText().toStdString(), "for item in free space:");
        EXPECT_TRUE(d.PNSubSpacingFrame->isHidden());
        EXPECT_FALSE(d.lcsFrame->isEnabled());
        EXPECT_FALSE(d.subsGrpBox->isHidden()) << "an item with sub-items shows its sub-pane group";
    });
}

// The panel's field edge, sub-panes, spacing and effect: each changes the panel at once, and one
// step back restores the doc byte-exact.
TEST_F(TframePagesTest, ThePanelsFramePagesInOneStep) {
    TosPanel* panel = addedPanel();
    doc->save();
    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        EXPECT_EQ(d.fieldEdgeFrame->mainCBox->currentText().toStdString(), "Flat");
        pickEntry(d.fieldEdgeFrame->mainCBox, "3D (RB)");
        ASSERT_TRUE(panel->getLighting());
        EXPECT_EQ(panel->getLighting()->lightingType(), 1);
        pickEntry(d.subsFrame->indentCBox, "Large indent");
        EXPECT_FLOAT_EQ(panel->indent, float(28 * TvxSysBase::unitsPerPt));
        pickEntry(d.subsFrame->bottomCBox, "2");
        EXPECT_EQ(panel->gapBelowSubs, 4);
        pickEntry(d.PNSubSpacingFrame->preSpacingCBox, "Auto");
        EXPECT_EQ(panel->spaceBeforeSteps, 0);
        pickEntry(d.PNSubSpacingFrame->preSpacingCBox, "1");
        EXPECT_EQ(panel->spaceBeforeSteps, 2);
        // "Sub-frame" shows the decoration dialog in place of this one, on its sub-frame page.
        workDialogOf<TtrDecoDlg>([&] { d.subsFrame->frameBtn->click(); }, [&](TtrDecoDlg& deco) {
            EXPECT_EQ(deco.pages->currentWidget(), deco.frameTS);
            EXPECT_FALSE(d.isVisible()) << "the panel dialog gives way";
        });
        EXPECT_TRUE(d.isVisible());
        pickEntry(d.bgzEffectFrame->CBox, "Drop Shadow B");
        auto* shadow = dynamic_cast<TvxDropShadow*>(panel->effect.get());
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->directionCode(), TvxDropShadow::dropShadowB);
    });
    expectOneStepBackRestores();
}

// The sub-pane page's fill mode and its "Rbn" button: the decoration dialog on its "Sub-Ribbon"
// page, the ribbon's width, automatic colour and cover, and the streak and sub-frame colour grids.
TEST_F(TframePagesTest, TheSubRibbonAndTheDecorationGrids) {
    TosPanel* panel = addedPanel();
    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        EXPECT_EQ(d.subsFrame->fillCBox->currentText().toStdString(), "Fill color");
        pickEntry(d.subsFrame->fillCBox, "Try tr.mode");
        EXPECT_EQ(panel->subFillMode, 1);
        workDialogOf<TtrDecoDlg>([&] { d.subsFrame->rbnBtn->click(); }, [&](TtrDecoDlg& deco) {
            EXPECT_EQ(deco.pages->currentWidget(), deco.ribbonTS);
            EXPECT_EQ(deco.ribbonWidthCBox->currentText().toStdString(), "None");
            EXPECT_TRUE(deco.ribbonFillFrame->isHidden());
            pickEntry(deco.ribbonWidthCBox, "Width 2");
            EXPECT_EQ(panel->ribbonCode, 2);
            EXPECT_DOUBLE_EQ(panel->ribbonWidth, 300);
            ASSERT_NE(panel->ribbonFill, nullptr);
            EXPECT_FALSE(deco.ribbonFillFrame->isHidden());
            ASSERT_NE(deco.ribbonFillFrame->colorGrid, nullptr);
            EXPECT_EQ(deco.ribbonFillFrame->colorGrid->cellCount(), 32);
            EXPECT_TRUE(deco.ribbonCoverCBox->isHidden()) << "no sub-frame to cover";
            pickEntry(deco.ribbonFillFrame->typeCBox, "Auto Color");
            EXPECT_EQ(panel->ribbonCode, 1);
            deco.ribbonFillFrame->colorGrid->select(1, 0, true);
            EXPECT_EQ(panel->ribbonCode, 2) << "a colour of its own ends the automatic colour";
            EXPECT_EQ(panel->ribbonFill->color, 0xFFB7CEF7u);

            deco.pages->setCurrentWidget(deco.frameTS);
            pickEntry(deco.frameTypeCBox, "Thin");
            ASSERT_NE(panel->linesPen, nullptr);
            EXPECT_FALSE(deco.frameGrid->isHidden());
            EXPECT_EQ(deco.frameGrid->cellCount(), 24);
            deco.frameGrid->select(1, 0, true);
            EXPECT_EQ(panel->linesPen->color, 0xFF6495EDu);
            EXPECT_EQ(panel->linesKind, 2);
            deco.pages->setCurrentWidget(deco.ribbonTS);
            pickEntry(deco.ribbonWidthCBox, "Width 3");
            EXPECT_FALSE(deco.ribbonCoverCBox->isHidden());
            pickEntry(deco.ribbonCoverCBox, "Cover subframe-left");
            EXPECT_EQ(panel->ribbonCode, 4);

            deco.pages->setCurrentWidget(deco.streakTS);
            EXPECT_TRUE(deco.streakGrid->isHidden());
            pickEntry(deco.streakCBox, "Straight");
            EXPECT_FALSE(deco.streakGrid->isHidden());
            EXPECT_EQ(deco.streakGrid->cellCount(), 32);
            pickEntry(deco.colorIdCBox, "Uniform");
            deco.streakGrid->select(2, 1, true);
            EXPECT_EQ(panel->decorPen->mainColor(), decorPaletteColor(7));
            EXPECT_EQ(panel->decorPenEffect, 0) << "the mode the drop-down shows";
        });
    });
    EXPECT_EQ(panel->ribbonCode, 4);
    // A ribbon taken away leaves no fill behind once the dialog closes.
    workDialogOf<TtrDecoDlg>([&] { objectUi().treeDecorationDialog(*panel); }, [&](TtrDecoDlg& deco) {
        pickEntry(deco.ribbonWidthCBox, "None");
        EXPECT_EQ(panel->ribbonCode, 0);
    });
    EXPECT_EQ(panel->ribbonFill, nullptr);
}

// "Multi-change": "Any" to "Auto" over the whole doc clears every sub-object's spacing, in the
// item dialog's one step; a sub-object without siblings is offered no sibling region.
TEST_F(TframePagesTest, MultiChangeOfSpacings) {
    auto subOf = [&](Tbitem* tree, uint8_t before, uint8_t after) {
        Tbitem* s = Tbitem::createWithText("Sub").release();
        doc->addObject(s);
        s->enterTree(tree, -1);
        s->spaceBeforeSteps = before;
        s->spaceAfterSteps = after;
        return s;
    };
    Tbitem* first = subOf(item, 3, 0);
    Tbitem* second = subOf(item, 0, 5);
    Tbitem* other = Tbitem::createWithText("Other").release();
    doc->addObject(other);
    Tbitem* only = subOf(other, 4, 4);
    item->recalc();
    other->recalc();
    workDialogOf<TbitTreeDlg>([&] { only->visualPropsCmd(); }, [&](TbitTreeDlg& d) {
        workDialogOf<TsubSpaceDlg>([&] { d.PNSubSpacingFrame->multiChangeBtn->click(); }, [&](TsubSpaceDlg& m) {
            EXPECT_EQ(m.regionCBox->findText("All siblings (up/down)"), -1);
        });
    });
    doc->save();
    workDialogOf<TbitTreeDlg>([&] { first->visualPropsCmd(); }, [&](TbitTreeDlg& d) {
        workDialogOf<TsubSpaceDlg>([&] { d.PNSubSpacingFrame->multiChangeBtn->click(); }, [&](TsubSpaceDlg& m) {
            QStringList regions;
            for (int i = 0; i < m.regionCBox->count(); ++i) regions << m.regionCBox->itemText(i);
            EXPECT_EQ(regions, QStringList({"All siblings (up/down)", "All objects in doc"}));
            EXPECT_EQ(m.fromCBox->currentText().toStdString(), "Any");
            pickEntry(m.regionCBox, "All objects in doc");
            // The item dialog is hidden behind this one; "Apply" has the doc's view show the change.
            int repaints = 0;
            std::function<void()> kept = std::exchange(vx->repaintCurrentViewHook, [&] { ++repaints; });
            m.applyBtn->click();
            vx->repaintCurrentViewHook = std::move(kept);
            EXPECT_EQ(repaints, 1);
        });
    });
    for (Tbitem* s : {first, second, only}) {
        EXPECT_EQ(s->spaceBeforeSteps, 0);
        EXPECT_EQ(s->spaceAfterSteps, 0);
    }
    expectOneStepBackRestores();
}

}  // namespace trevix::testing
