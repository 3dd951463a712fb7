#include "trevix/uikit/ui/vxMaxIntDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"

namespace trevix {

TmaxIntDlg::TmaxIntDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "maxIntDlg", "Maximal Number");
    hasLimitChkBox = new QCheckBox("has limit", this);
    rows->addWidget(hasLimitChkBox);
    maxIntEd = new TvxSpinEditInteger(this);
    rows->addWidget(maxIntEd);
    okBtn = new TvxOkDlgBtn(this);
    cancelBtn = new TvxCancelDlgBtn(this);
    okBtn->setDefault(true);
    rows->addLayout(rowOf({okBtn, cancelBtn}));
    connect(hasLimitChkBox, &QCheckBox::toggled, maxIntEd, &QWidget::setEnabled);
    loaded();
}

bool askMaxInt(const std::string& captionTail, int32_t lo, int32_t hi, int32_t& limit, QWidget* parent) {
    TmaxIntDlg dialog(parent);
    dialog.setWindowTitle(dialog.windowTitle() + QString::fromStdString(captionTail));
    dialog.maxIntEd->rules.MinValue = lo;
    dialog.maxIntEd->rules.MaxValue = hi;
    const bool has = limit > -1;
    dialog.maxIntEd->setValue(has ? limit : hi);
    dialog.hasLimitChkBox->setChecked(has);
    dialog.maxIntEd->setEnabled(has);
    if (dialog.showModal() != 1) return false;
    limit = dialog.hasLimitChkBox->isChecked() ? dialog.maxIntEd->Value() : -1;
    return true;
}

}  // namespace trevix
