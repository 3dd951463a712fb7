#include "trevix/dialogs/ui/vxIntInputDlg.h"

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"

namespace trevix {

TintegerInputDlg::TintegerInputDlg(QWidget* parent) : TfieldInputDlg(parent, "integerInputDlg", 194, 120) {}

bool askIntegerInput(const std::string& caption, int32_t min, int32_t max, int32_t& value, QWidget* parent) {
    return askSpinInput<TintegerInputDlg>(caption, min, max, value, parent);
}

}  // namespace trevix
