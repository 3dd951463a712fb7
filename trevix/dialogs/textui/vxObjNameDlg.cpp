#include "trevix/dialogs/textui/vxObjNameDlg.h"

#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/uikit/ui/vxDlgParts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>

namespace trevix {

TobjNameDlg::TobjNameDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "objNameDlg", "Identifiers", QSize(393, 137));
    // A titled group of one field and its help button.
    auto fieldGroup = [this, rows]<class Field>(const char* title, QGroupBox*& group, Field*& field, TvxHelpBtn*& help) {
        group = new QGroupBox(title, this);
        auto* row = new QHBoxLayout(group);
        field = new Field(group);
        help = new TvxHelpBtn(group);
        row->addWidget(field, 1);
        row->addWidget(help);
        rows->addWidget(group);
    };
    fieldGroup("Text is Data-Label:", labelGroup, QLmCBox, helpBtnLm);
    fieldGroup("Name (Watermark):", nameGroup, nameEd, helpBtnWm);
    closeDlgBtn = new QPushButton("Close", this);
    rows->addWidget(closeDlgBtn, 0, Qt::AlignLeft);

    connect(QLmCBox, &QComboBox::activated, this, [this](int index) {
        if (obj_ && index >= 0 && index <= 3 && obj_->quantity) obj_->setLabelMode(static_cast<uint8_t>(index));
    });
    connect(nameEd, &QLineEdit::editingFinished, this, [this] { storeName(); });
    connect(closeDlgBtn, &QPushButton::clicked, this, [this] { done(1); });
    loaded();
    closeOnEscape = true;
}

void TobjNameDlg::done(int result) {
    storeName();
    TvxDlg::done(result);
}

void TobjNameDlg::setObject(T2obj* obj) {
    obj_ = obj;
    if (!obj_) return;
    const std::vector<std::string> choices = obj_->labelModeChoices();
    labelGroup->setVisible(!choices.empty());
    if (!choices.empty()) {
        QLmCBox->clear();
        for (const std::string& c : choices) QLmCBox->addItem(QString::fromStdString(c));
        const int mode = obj_->labelMode();
        QLmCBox->setCurrentIndex(mode < QLmCBox->count() ? mode : -1);
        helpBtnLm->setHelp(labelGroup->title(), 155);
    }
    nameEd->setText(QString::fromStdU16String(obj_->u_name()));
    nameEd->setModified(false);
    helpBtnWm->setHelp(nameGroup->title(), 156);
}

void TobjNameDlg::storeName() {
    if (!obj_ || !nameEd->isModified()) return;
    obj_->u_set_name(nameEd->text().toStdU16String());
    nameEd->setModified(false);
}

void installObjNameDialog() {
    objectUi().idsDialog = [](T2obj& obj) { showDlgWith<TobjNameDlg>(obj, &TobjNameDlg::setObject); };
}

namespace {

const bool objNameDialogInstalled = (installObjNameDialog(), true);

}  // namespace

}  // namespace trevix
