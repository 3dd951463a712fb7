#include "trevix/dialogs/ui/vxValueFormatDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TvalueFormatDlg::TvalueFormatDlg(QWidget* parent) : TvxCloseDlg(parent, "valueFormatDlg", "Value format") {
    fracDigitCBox = new TvxDropDown(this);
    rows_->addWidget(fracDigitCBox);
    auto* unitGrp = titledGroupBox(this, "Unit");
    unitCBox = new TvxDropDown(unitGrp);
    unitCBox->setMaxVisibleItems(9);
    for (const char* u : units) unitCBox->addItem(u);
    unitHideChkBox = captionedCheckBox(unitGrp, "Hide");
    setRowOf(unitGrp, {unitCBox, unitHideChkBox});
    rows_->addWidget(unitGrp);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    cancelBtn = captionedButton(this, "Cancel");
    rows_->addLayout(rowOf({nullptr, closeDlgBtn, cancelBtn}));
}

void TvalueFormatDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(cancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    fracDigitCBox->onIndexChosen = [this](TvxComboBox*, int) { applyLength(); };
    unitCBox->onIndexChosen = [this](TvxComboBox*, int) { applyLength(); };
    unitHideChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (filling_ || !format_) return;
        format_->setUnitHidden(on);
        if (onChange) onChange();
    };
}

void TvalueFormatDlg::openOn(TvxValueFormat& format) {
    format_ = &format;
    filling_ = true;
    TchoiceList digits;
    if (Tfnu* fnu = format.fnu()) {
        fnu->fillDigitsList(digits);
    } else {
        Tfnu plain;
        plain.fillDigitsList(digits);
    }
    fracDigitCBox->clear();
    for (const std::u16string& s : digits.items) fracDigitCBox->addItem(QString::fromStdU16String(s));
    fracDigitCBox->setCurrentIndex(digits.selected);
    std::u16string unit;
    format.visibleUnitTextWords(unit);
    unitCBox->setCurrentIndex(unitCBox->findText(QString::fromStdU16String(unit)));
    unitHideChkBox->setChecked(format.unitHidden());
    filling_ = false;
}

void TvalueFormatDlg::applyLength() {
    if (filling_ || !format_) return;
    // A length needs its unit; without one chosen the format stays as it is.
    const int unit = unitCBox->currentIndex();
    if (unit < 0) return;
    format_->setLengthFormat(units[unit], 0, int16_t(std::max(0, fracDigitCBox->currentIndex())));
    format_->setUnitHidden(unitHideChkBox->isChecked());
    if (onChange) onChange();
}

bool editValueFormat(TvxValueFormat& format, TvxDlg* over, const std::function<void()>& onChange) {
    const std::unique_ptr<TvxValueFormat> saved = format.clone();
    TvalueFormatDlg dlg;
    dlg.initDlg();
    dlg.openOn(format);
    dlg.onChange = onChange;
    const int result = over ? dlg.showModalReplacing(over) : dlg.showModal();
    if (result == QDialog::Accepted) return true;
    saved->assignTo(format);
    if (onChange) onChange();
    return false;
}

}  // namespace trevix
