#include "trevix/plots/ui/vxChPropDlgs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxFont.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/core/ui/vxQtListControl.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/controls/ui/vxColorBtn.h"

namespace trevix {

void selectRefilled(QComboBox* box, int i) { box->setCurrentIndex(i >= 0 && i < box->count() ? i : -1); }

namespace {

// A row of controls above the close button.
QHBoxLayout* closeRow(QWidget* dlg, TvxCloseDlgBtn*& closeBtn) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    closeBtn = new TvxCloseDlgBtn(dlg);
    row->addWidget(closeBtn);
    return row;
}

}  // namespace

// ---- font --------------------------------------------------------------------------------------

TchFontDlg::TchFontDlg(QWidget* parent) : TchPropDlg(parent) {
    setObjectName("chFontDlg");
    setWindowTitle("Font");
    auto* rows = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    nameCBox = new TvxDropDown(this);
    nameCBox->setMaxVisibleItems(20);
    HPtsCBox = new TvxComboBox(this);
    HPtsCBox->setEditable(true);
    HPtsCBox->setMaxVisibleItems(20);
    fontColorBtn = new TvxColorBtn(this);
    line->addWidget(nameCBox, 1);
    line->addWidget(HPtsCBox);
    line->addWidget(fontColorBtn);
    rows->addLayout(line);
    rows->addLayout(closeRow(this, closeBtn));
    loaded();
    initDlg();
}

void TchFontDlg::load(TvxFont& font) {
    font_ = &font;
    beginRefill(nameCBox);
    if (auto* sys = dynamic_cast<Tvx*>(&vxSys())) {
        TqtComboList list(*nameCBox);
        sys->fillFontList(list, font.name);
    }
    endUpdate(nameCBox);
    selectRefilled(nameCBox, nameCBox->findText(QString::fromStdString(font.name)));
    beginRefill(HPtsCBox);
    for (int n = 8; n <= 20; ++n) addItem(HPtsCBox, QString::number(n));
    endUpdate(HPtsCBox);
    HPtsCBox->setCurrentIndex(-1);
    HPtsCBox->setEditText(QString::fromStdString(floatToStrFixedTrim(font.sizePtF(), 2)));
    if (TvxColorBtnUser1* u = fontColorBtn->user1()) {
        u->noColorAllowed = false;
        u->color = argbToColor(font.color);
        fontColorBtn->update();
    }
}

void TchFontDlg::applySize() {
    if (!font_) return;
    long double v = 0;
    const std::string text = HPtsCBox->currentText().trimmed().toStdString();
    if (!parseDecimal(text, decimalSeparator(), v) || !std::isfinite(double(v))) v = 10;
    font_->setSizePt(std::clamp(double(v), 2.0, 1000.0));
    notifyApply();
}

void TchFontDlg::setEvents() {
    TchPropDlg::setEvents();
    connect(closeBtn, &QAbstractButton::clicked, this, [this] { accept(); });
    nameCBox->onIndexChosen = [this](TvxComboBox*, int) {
        if (!font_) return;
        font_->setName(nameCBox->currentText().toStdString());
        notifyApply();
    };
    HPtsCBox->onIndexChosen = [this](TvxComboBox*, int) { applySize(); };
    // A typed size takes effect on leaving the box.
    connect(HPtsCBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (HPtsCBox->currentIndex() < 0 || HPtsCBox->currentText() != HPtsCBox->itemText(HPtsCBox->currentIndex()))
            applySize();
    });
    if (TvxColorBtnUser1* u = fontColorBtn->user1())
        u->onColorChange = [this, u](bool changed) {
            if (!changed || !font_) return;
            font_->color = colorToArgb(u->color);
            notifyApply();
        };
}

// ---- domain gaps -------------------------------------------------------------------------------

TdomGapsDlg::TdomGapsDlg(QWidget* parent) : TchPropDlg(parent) {
    setObjectName("domGapsDlg");
    setWindowTitle("Domain Exclusions (gaps)");
    auto* rows = new QVBoxLayout(this);
    modeCBox = new TvxDropDown(this);
    rows->addWidget(modeCBox);
    rows->addLayout(closeRow(this, closeBtn));
    loaded();
    initDlg();
}

void TdomGapsDlg::load(TchDomainGaps& gaps) {
    gaps_ = &gaps;
    beginRefill(modeCBox);
    addItem(modeCBox, "Auto gaps");
    addItem(modeCBox, "No gaps");
    endUpdate(modeCBox);
    // "No gaps" draws one line across undefined stretches.
    selectRefilled(modeCBox, gaps.joinAcrossGaps ? 1 : 0);
}

void TdomGapsDlg::setEvents() {
    TchPropDlg::setEvents();
    connect(closeBtn, &QAbstractButton::clicked, this, [this] { accept(); });
    modeCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (gaps_ && (index == 0 || index == 1)) gaps_->joinAcrossGaps = index == 1;
        notifyApply();
    };
}

// ---- axis labels -------------------------------------------------------------------------------

TchaxLblDlg::TchaxLblDlg(QWidget* parent) : TchPropDlg(parent) {
    setObjectName("chaxLblDlg");
    setWindowTitle("Prefer E-Notation in Magnitude Ranges:");
    auto* rows = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    negECBox = new TvxDropDown(this);
    plusECBox = new TvxDropDown(this);
    line->addWidget(negECBox);
    line->addWidget(plusECBox);
    rows->addLayout(line);
    rows->addLayout(closeRow(this, closeBtn));
    loaded();
    initDlg();
}

void TchaxLblDlg::load(TchBasicMarks& marks) {
    marks_ = &marks;
    beginRefill(negECBox);
    for (int n = 2; n <= 9; ++n) addItem(negECBox, QString("0 ... e-%1").arg(n));
    endUpdate(negECBox);
    selectRefilled(negECBox, marks.content.exponentLow - 2);
    beginRefill(plusECBox);
    for (int n = 2; n <= 9; ++n) addItem(plusECBox, QString("e%1 ... INF").arg(n));
    endUpdate(plusECBox);
    selectRefilled(plusECBox, marks.content.exponentHigh - 2);
}

void TchaxLblDlg::setEvents() {
    TchPropDlg::setEvents();
    connect(closeBtn, &QAbstractButton::clicked, this, [this] { accept(); });
    negECBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (marks_) marks_->content.exponentLow = uint8_t(index + 2);
        notifyApply();
    };
    plusECBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (marks_) marks_->content.exponentHigh = uint8_t(index + 2);
        notifyApply();
    };
}

}  // namespace trevix
