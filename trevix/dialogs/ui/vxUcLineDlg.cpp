#include "trevix/dialogs/ui/vxUcLineDlg.h"

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

namespace trevix {

TucLineDlg::TucLineDlg(QWidget* parent) : TfieldInputDlg(parent, "ucLineDlg", 202, 96) {}

bool askUcLine(const std::string& caption, std::u16string& text, QWidget* parent) {
    TucLineDlg dialog(parent);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.edit->setText(QString::fromStdU16String(text));
    if (showModalOver(dialog, parent) == 2) return false;
    text = dialog.edit->text().toStdU16String();
    return true;
}

}  // namespace trevix
