// A whole number asked for under the opener's caption. The opener sets the range and the value,
// shows the dialog and reads the field unless it was cancelled.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/dialogs/ui/vxInputDlg.h"

namespace trevix {

class TvxSpinEditInteger;

class TintegerInputDlg : public TfieldInputDlg<TvxSpinEditInteger> {
    Q_OBJECT

public:
    explicit TintegerInputDlg(QWidget* parent = nullptr);
};

// Asks for a number between min and max, starting at value; on OK value takes the field's number.
// False on Cancel, value then left as it was.
bool askIntegerInput(const std::string& caption, int32_t min, int32_t max, int32_t& value, QWidget* parent = nullptr);

}  // namespace trevix
