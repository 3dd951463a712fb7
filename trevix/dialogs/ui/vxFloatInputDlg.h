// A number asked for under the opener's caption; the opener sets the range and the value, shows
// the dialog and reads the field unless it was cancelled.
#pragma once

#include <string>

#include "trevix/dialogs/ui/vxInputDlg.h"

namespace trevix {

class TvxSpinEditFloat;

class TfloatInputDlg : public TfieldInputDlg<TvxSpinEditFloat> {
    Q_OBJECT

public:
    explicit TfloatInputDlg(QWidget* parent = nullptr);
};

// Asks for a number between min and max, starting at value; on OK value takes the field's number.
// False on Cancel, value then left as it was.
bool askFloatInput(const std::string& caption, long double min, long double max, long double& value,
                   QWidget* parent = nullptr);

}  // namespace trevix
