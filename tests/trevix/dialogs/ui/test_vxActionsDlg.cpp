// The actions dialog: opened by an object's actions command and by the editing of an action
// list, it lists the actions and edits or deletes the selected one.
#include "dialogsUiSupport.h"

#include <QListWidget>
#include <QTest>

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxActions.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/dkest/vxObjActions.h"
#include "trevix/dialogs/ui/vxActionsDlg.h"
#include "trevix/uikit/ui/vxButton.h"

namespace trevix::testing {

namespace {

class TactionsDlgTest : public TdialogDocHome {
protected:
    TSL sl{nullptr};
    Tbitem* item = nullptr;
    void SetUp() override {
        TdialogDocHome::SetUp();
        item = added(Tbitem::createRichText());
        item->createActions();
        item->actions->add(new TvxoAction(nullptr));
    }
};

}  // namespace

// Command 140 lists the DKest; deleted there, it leaves the object without an action list, in
// the object's step.
TEST_F(TactionsDlgTest, TheObjectsDKestIsListedAndDeletedInOneStep) {
    doc->save();
    item->signal = &sl;
    sl.subKind = 140;
    workDialogOf<TactionsDlg>([&] { item->doCommonCmd(); }, [&](TactionsDlg& d) {
        ASSERT_EQ(d.actionsLB->count(), 1);
        EXPECT_EQ(d.actionsLB->item(0)->text().toStdString(), "DKest");
        EXPECT_TRUE(d.editBtn->isEnabled());
        QTest::mouseClick(d.deleteBtn, Qt::LeftButton);
        EXPECT_EQ(d.actionsLB->count(), 0);
        EXPECT_FALSE(d.editBtn->isEnabled());
        EXPECT_FALSE(d.deleteBtn->isEnabled());
    });
    item->signal = nullptr;
    EXPECT_FALSE(item->actions) << "an empty list is freed";
    EXPECT_EQ(lastStepCaption(), "Item/Actions");
}

// The action list's own editing shows the same dialog on the list.
TEST_F(TactionsDlgTest, TheListsEditingShowsTheDialog) {
    ASSERT_TRUE(vx->modelServices.actionsDialog);
    workDialogOf<TactionsDlg>([&] { item->actions->editActions(false); },
                              [&](TactionsDlg& d) { EXPECT_EQ(d.actionsLB->count(), 1); });
    ASSERT_TRUE(item->actions);
    EXPECT_EQ(item->actions->count(), 1);
}

}  // namespace trevix::testing
