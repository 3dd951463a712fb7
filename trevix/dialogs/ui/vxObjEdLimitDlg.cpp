#include "trevix/dialogs/ui/vxObjEdLimitDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "trevix/model/vxObjChange.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TobjEdLimitDlg::TobjEdLimitDlg(QWidget* parent) : TvxCloseDlg(parent, "objEdLimitDlg", "Restrictions") {
    lockPosChkBox = captionedCheckBox(this, "Lock position");
    helpBtn = new TvxHelpBtn(this);
    addStretchedRow(rows_, {lockPosChkBox})->addWidget(helpBtn);
    auto* delGrp = titledGroupBox(this, "Prevent direct deletion");
    noDelChkBox = new TvxCheckBox(delGrp);
    copyToAllBtn = captionedButton(delGrp, "Copy to all");
    setRowOf(delGrp, {noDelChkBox, copyToAllBtn, nullptr});
    rows_->addWidget(delGrp);
    addCloseRow(rows_);
}

void TobjEdLimitDlg::setEvents() {
    TvxCloseDlg::setEvents();
    lockPosChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        obj_->positionLocked = on;
        objChanged();
    };
    noDelChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        obj_->deleteProtected = on;
        objChanged();
    };
    connect(copyToAllBtn, &QPushButton::clicked, this, [this] {
        TCSystem* cs = obj_->foc();
        if (!cs || !cs->layers) return;
        for (int32_t i = 0; i < cs->layers->count(); ++i)
            if (T2obj* o = cs->layers->obj(i); o && o != obj_ && o->deleteProtected != obj_->deleteProtected) {
                o->deleteProtected = obj_->deleteProtected;
                o->changed();
            }
        objChanged();
    });
}

void TobjEdLimitDlg::bind(T2obj& obj) {
    obj_ = &obj;
    helpBtn->setHelp(windowTitle(), 103);
    lockPosChkBox->setCheckedSilently(obj.positionLocked);
    noDelChkBox->setCheckedSilently(obj.deleteProtected);
}

void TobjEdLimitDlg::objChanged() { objectChanged(*obj_); }

namespace {
const bool objEdLimitDlgInstalled = (
    objectUi().restrictionsDialog = [](T2obj& obj) { showBoundDlg<TobjEdLimitDlg>(obj); }, true);
}  // namespace

}  // namespace trevix
