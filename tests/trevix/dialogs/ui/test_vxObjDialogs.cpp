// The object dialogs that every object's menu opens: the restrictions.
#include "dialogsUiSupport.h"

#include "trevix/dialogs/ui/vxObjEdLimitDlg.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix::testing {

namespace {

void runObjCommand(T2obj& obj, int32_t command) {
    TSL sl{nullptr};
    sl.subKind = command;
    obj.signal = &sl;
    obj.doCommonCmd();
    obj.signal = nullptr;
}

}  // namespace

// The lock and the protection of one object in one step; "Copy to all" hands the protection to
// every other object of the doc, which the same step takes back.
TEST_F(TdialogDocHome, RestrictionsLockAndProtectInOneStep) {
    Tknot* a = newKnot(*doc);
    Tknot* b = newKnot(*doc);
    Tknot* c = newKnot(*doc);
    c->deleteProtected = true;
    doc->save();
    const int32_t steps = vx->history->stepCount();
    workDialogOf<TobjEdLimitDlg>([&] { runObjCommand(*a, 402); }, [&](TobjEdLimitDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Restrictions");
        EXPECT_FALSE(d.noDelChkBox->isChecked());
        d.lockPosChkBox->click();
        EXPECT_TRUE(a->positionLocked);
        d.noDelChkBox->click();
        EXPECT_TRUE(a->deleteProtected);
        EXPECT_FALSE(b->deleteProtected);
        d.copyToAllBtn->click();
        EXPECT_TRUE(b->deleteProtected);
        d.noDelChkBox->click();
        d.copyToAllBtn->click();
        EXPECT_FALSE(a->deleteProtected);
        EXPECT_FALSE(c->deleteProtected);
        d.noDelChkBox->click();
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Knot/Restrictions");
    expectOneStepBackRestores();
}

}  // namespace trevix::testing
