#include "trevix/dialogs/ui/vxUcLineDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

namespace trevix {

TucLineDlg::TucLineDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("ucLineDlg");
    auto* rows = new QVBoxLayout(this);
    edit = new TucLineEdit(this);
    rows->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    okBtn = new TvxOkDlgBtn(this);
    okBtn->fitToTextMinimum();
    cancelBtn = new TvxCancelDlgBtn(this);
    cancelBtn->fitToTextMinimum();
    okBtn->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    rows->addLayout(buttons);
    resize(202, 96);
    loaded();
}

bool askUcLine(const std::string& caption, std::u16string& text, QWidget* parent) {
    TucLineDlg dialog(parent);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.edit->setText(QString::fromStdU16String(text));
    if (showModalOver(dialog, parent) == 2) return false;
    text = dialog.edit->text().toStdU16String();
    return true;
}

}  // namespace trevix
