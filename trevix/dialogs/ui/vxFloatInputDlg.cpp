#include "trevix/dialogs/ui/vxFloatInputDlg.h"

#include "trevix/dialogs/ui/vxDlgButtonRow.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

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
    return askSpinInput<TfloatInputDlg>(caption, min, max, value, parent);
}

}  // namespace trevix
