#include "trevix/dialogs/ui/vxDlgButtonRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "trevix/uikit/ui/vxButton.h"

namespace trevix {

void addRightButtons(QBoxLayout& row, std::initializer_list<TvxButton*> buttons) {
    row.addStretch(1);
    for (TvxButton* b : buttons) row.addWidget(b);
}

QHBoxLayout* addButtonRow(QBoxLayout& rows, std::initializer_list<TvxButton*> buttons) {
    auto* row = new QHBoxLayout;
    addRightButtons(*row, buttons);
    rows.addLayout(row);
    return row;
}

void inputDlgRows(QWidget& dlg, QWidget* edit, TvxOkDlgBtn*& okBtn, TvxCancelDlgBtn*& cancelBtn) {
    auto* rows = new QVBoxLayout(&dlg);
    rows->addWidget(edit);
    rows->addStretch(1);
    okBtn = new TvxOkDlgBtn(&dlg);
    cancelBtn = new TvxCancelDlgBtn(&dlg);
    okBtn->setDefault(true);
    addButtonRow(*rows, {okBtn, cancelBtn});
}

}  // namespace trevix
