#include "trevix/dialogs/ui/vxFloatInputDlg.h"

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

TfloatInputDlg::TfloatInputDlg(QWidget* parent) : TfieldInputDlg(parent, "floatInputDlg", 194, 120) {}

bool askFloatInput(const std::string& caption, long double min, long double max, long double& value,
                   QWidget* parent) {
    return askSpinInput<TfloatInputDlg>(caption, min, max, value, parent);
}

}  // namespace trevix
