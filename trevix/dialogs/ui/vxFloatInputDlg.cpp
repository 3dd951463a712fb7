#include "trevix/dialogs/ui/vxFloatInputDlg.h"

#include "trevix/dialogs/ui/vxDlgButtonRow.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/controls/ui/vxSpinEdit.h"

namespace trevix {

TfloatInputDlg::TfloatInputDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("floatInputDlg");
    edit = new TvxSpinEditFloat(this);
    inputDlgRows(*this, edit, okBtn, cancelBtn);
    resize(194, 120);
    loaded();
}

bool askFloatInput(const std::string& caption, long double min, long double max, long double& value,
                   QWidget* parent) {
    TfloatInputDlg dialog(parent);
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
