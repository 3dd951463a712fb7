// The panel's properties dialog opened by the panel's command.
// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxOsPanel.h"
#pragma pop_macro("slots")

#include "dialogsUiSupport.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/dialogs/ui/vxPanelPropsDlg.h"
#include "trevix/dialogs/ui/vxPenDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix::testing {

namespace {

void pickPanelEntry(TvxComboBox* box, const char* entry) {
    const int i = box->findText(entry);
    ASSERT_GE(i, 0) << entry;
    box->setCurrentIndex(i);
    emit box->activated(i);
}

}  // namespace

// "Invisible" hides the caption's groups and the text; back to a bar the text's earlier
// visibility returns. Corners and the field's top pen; all in one step.
TEST_F(TdialogDocHome, PanelCaptionLayoutCornersAndFieldInOneStep) {
    installFigures();
    installTables();
    TosPanel* panel = TosPanel::createDefault(u"Panel").release();
    doc->addObject(panel);
    panel->recalc();
    ASSERT_TRUE(panel->qVisible());
    doc->save();
    const int32_t steps = vx->history->stepCount();
    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        EXPECT_EQ(d.layoutCBox->currentText(), "Auto layout");
        pickPanelEntry(d.layoutCBox, "Invisible");
        EXPECT_EQ(panel->titleMode(), TosPanel::titleNone);
        EXPECT_FALSE(panel->qVisible());
        EXPECT_TRUE(d.capPenGrpBox->isHidden());
        EXPECT_TRUE(d.textGrpBox->isHidden());
        pickPanelEntry(d.layoutCBox, "Long bar, centric text");
        EXPECT_EQ(panel->titleMode(), TosPanel::titleCentred);
        EXPECT_TRUE(panel->qVisible()) << "the text shows as it did before";
        EXPECT_FALSE(d.textGrpBox->isHidden());
        pickPanelEntry(d.capCornerCBox, "Corner: 3");
        EXPECT_EQ(panel->outerCornerPreset(), 2);
        pickPanelEntry(d.fieldCornerCBox, "Corner: 5");
        EXPECT_EQ(panel->innerCornerPreset(), 5);
        EXPECT_TRUE(d.sidesCBox->isEnabled());
        pickPanelEntry(d.sidesCBox, "Left, bottom, right:");
        ASSERT_NE(panel->separatorPen, nullptr);
        EXPECT_TRUE(panel->separatorPen->isInvisible());
        framePickColor(d.fieldFillFrame->colorBtn, 0xFFFFEEDD);
        EXPECT_TRUE(panel->innerFace->fill->isSolidColor(0xFFFFEEDD));
        pickPanelEntry(d.layoutCBox, "Short, right-aligned bar");
        EXPECT_EQ(panel->separatorPen, nullptr) << "a tab has no separate top pen";
        EXPECT_FALSE(d.sidesCBox->isEnabled());
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Panel/Visual Properties");
    expectOneStepBackRestores();
}

// "Top" shows only with a separate top pen and edits it in the pen dialog, in the panel dialog's
// step.
TEST_F(TdialogDocHome, PanelTopPenDialog) {
    installFigures();
    installTables();
    TosPanel* panel = TosPanel::createDefault(u"Panel").release();
    doc->addObject(panel);
    panel->recalc();
    doc->save();
    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        EXPECT_TRUE(d.topPenBtn->isHidden());
        pickPanelEntry(d.sidesCBox, "Left, bottom, right:");
        ASSERT_NE(panel->separatorPen, nullptr);
        EXPECT_FALSE(d.topPenBtn->isHidden());
        workDialogOf<TpenDlg>([&] { d.topPenBtn->click(); }, [&](TpenDlg& p) {
            EXPECT_EQ(p.windowTitle().toStdString(), "Panel / Field / Top / Pen");
            pickPanelEntry(p.penFrame->TypeCBox, "Solid");
            framePickColor(p.penFrame->colorBtn, 0xFF0000FF);
        });
        EXPECT_TRUE(panel->separatorPen->isVisible());
        EXPECT_EQ(panel->separatorPen->color, 0xFF0000FFu);
        pickPanelEntry(d.sidesCBox, "All sides:");
        EXPECT_TRUE(d.topPenBtn->isHidden());
        pickPanelEntry(d.sidesCBox, "Left, bottom, right:");
    });
    expectOneStepBackRestores();
}

}  // namespace trevix::testing
