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
