// One line of text asked for under the opener's caption; the opener sets the text, shows the
// dialog and reads the line unless it was cancelled.
#pragma once

#include <string>

#include "trevix/dialogs/ui/vxInputDlg.h"

namespace trevix {

class TucLineEdit;

class TucLineDlg : public TfieldInputDlg<TucLineEdit> {
    Q_OBJECT

public:
    explicit TucLineDlg(QWidget* parent = nullptr);
};

// Asks for a line starting with text; on OK text takes the edited line. False on Cancel, text
// then left as it was.
bool askUcLine(const std::string& caption, std::u16string& text, QWidget* parent = nullptr);

}  // namespace trevix
