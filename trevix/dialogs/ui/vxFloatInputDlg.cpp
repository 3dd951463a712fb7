#include "trevix/dialogs/ui/vxFloatInputDlg.h"

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

TfloatInputDlg::TfloatInputDlg(QWidget* parent) : TinputDlg(parent, "floatInputDlg") {
    edit = new TvxSpinEditFloat(this);
    layOut(edit, 194, 120);
}

bool askFloatInput(const std::string& caption, long double min, long double max, long double& value,
                   QWidget* parent) {
    return askSpinInput<TfloatInputDlg>(caption, min, max, value, parent);
}

}  // namespace trevix
