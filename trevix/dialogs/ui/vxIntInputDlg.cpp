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
    return askSpinInput<TintegerInputDlg>(caption, min, max, value, parent);
}

}  // namespace trevix
