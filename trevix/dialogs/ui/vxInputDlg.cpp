#include "trevix/dialogs/ui/vxInputDlg.h"

#include <QVBoxLayout>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"

namespace trevix {

TinputDlg::TinputDlg(QWidget* parent, const char* name) : TvxDlg(parent) { setObjectName(name); }

void TinputDlg::layOut(QWidget* field, int width, int height) {
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(field);
    rows->addStretch(1);
    okBtn = new TvxOkDlgBtn(this);
    cancelBtn = new TvxCancelDlgBtn(this);
    okBtn->setDefault(true);
    addButtonRow(*rows, {okBtn, cancelBtn});
    resize(width, height);
    loaded();
}

}  // namespace trevix
