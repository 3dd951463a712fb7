#include "trevix/dialogs/ui/vxIntInputDlg.h"

#include "trevix/dialogs/ui/vxDlgButtonRow.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"

namespace trevix {

TintegerInputDlg::TintegerInputDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("integerInputDlg");
    edit = new TvxSpinEditInteger(this);
    inputDlgRows(*this, edit, okBtn, cancelBtn);
    resize(194, 120);
    loaded();
}

bool askIntegerInput(const std::string& caption, int32_t min, int32_t max, int32_t& value, QWidget* parent) {
    TintegerInputDlg dialog(parent);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.edit->rules.MinValue = min;
    dialog.edit->rules.MaxValue = max;
    dialog.edit->setValue(value);
    if (showModalOver(dialog, parent) == 2) return false;
    dialog.edit->correct();
    value = dialog.edit->Value();
    return true;
}

}  // namespace trevix
