#include "trevix/dialogs/ui/vxActionsDlg.h"

#include <QHBoxLayout>
#include <QListWidget>

#include <algorithm>
#include <string>

#include "trevix/core/vxActions.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"

namespace trevix {

TactionsDlg::TactionsDlg(QWidget* parent) : TvxCloseDlg(parent, "actionsDlg", "Actions") {
    actionsLB = new QListWidget(this);
    actionsLB->setObjectName("actionsLB");
    actionsLB->setMinimumSize(260, 120);
    rows_->addWidget(actionsLB);
    auto* buttons = new QHBoxLayout;
    editBtn = new TvxSpacedBtn(this);
    editBtn->setText("Edit");
    deleteBtn = new TvxSpacedBtn(this);
    deleteBtn->setText("Delete");
    buttons->addWidget(editBtn);
    buttons->addWidget(deleteBtn);
    buttons->addStretch();
    rows_->addLayout(buttons);
    closeRows();
}

void TactionsDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(editBtn, &QAbstractButton::clicked, this, [this] { editSelected(); });
    connect(deleteBtn, &QAbstractButton::clicked, this, [this] { deleteSelected(); });
    connect(actionsLB, &QListWidget::itemDoubleClicked, this, [this] { editSelected(); });
}

void TactionsDlg::setActions(Tactions& actions) {
    actions_ = &actions;
    fill(actions.selectedIndex);
}

QString TactionsDlg::rowText(const Tactions& actions, int32_t index) {
    const Taction* a = actions.action(index);
    if (!a) return {};
    std::string text;
    a->description(text);
    if (text.empty()) text = a->classId() == Taction::editorActionClassId ? "DKest" : "Action";
    return QString::fromStdString(text);
}

void TactionsDlg::fill(int32_t selected) {
    actionsLB->clear();
    const int32_t n = actions_ ? actions_->count() : 0;
    for (int32_t i = 0; i < n; ++i) actionsLB->addItem(rowText(*actions_, i));
    if (n > 0) actionsLB->setCurrentRow(std::clamp(selected, 0, n - 1));
    editBtn->setEnabled(n > 0);
    deleteBtn->setEnabled(n > 0);
}

void TactionsDlg::editSelected() {
    const int32_t row = actionsLB->currentRow();
    Taction* a = actions_ ? actions_->action(row) : nullptr;
    if (!a) return;
    actions_->selectedIndex = row;
    a->edit();
    fill(row);
}

void TactionsDlg::deleteSelected() {
    const int32_t row = actionsLB->currentRow();
    Taction* a = actions_ ? actions_->action(row) : nullptr;
    if (!a) return;
    actions_->removeAction(a);
    if (vx && vx->history) vx->history->markChanged();
    fill(row);
}

namespace {

void showActionsDlg(Tactions& actions) { showDlgWith<TactionsDlg>(actions, &TactionsDlg::setActions); }

// The object command and the action list's own editing both show it; the program links the
// dialogs whole, so this runs before main.
const bool actionsDlgInstalled = [] {
    objectUi().actionsDialog = [](T2obj&, Tactions& actions) { showActionsDlg(actions); };
    modelServiceDefaults().actionsDialog = showActionsDlg;
    return true;
}();

}  // namespace

}  // namespace trevix
