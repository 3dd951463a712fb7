// The table's headers name a member "slots", which Qt's keyword macro would replace.
#pragma push_macro("slots")
#undef slots
#include "trevix/scripting/kest/vxKest.h"
#pragma pop_macro("slots")

#include "trevix/scripting/ui/vxKestDlgs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "trevix/core/vxTvx.h"
#include "trevix/scripting/types/vxPiQ.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

const char* const bindingTexts[] = {"disabled", "attr", "mod.attr", "p.mod.attr"};

void fillBindings(TvxDropDown& box) {
    if (box.count() > 0) return;
    for (const char* text : bindingTexts) box.addItem(QString::fromLatin1(text));
}

}  // namespace

// ---- TkestDlg --------------------------------------------------------------------------------------------

TkestDlg::TkestDlg(QWidget* parent) : TgridPropsDlg(parent) {
    setWindowTitle(QStringLiteral("Kest"));
}

// ---- TkestRunCfgDlg ---------------------------------------------------------------------------------------

TkestRunCfgDlg::TkestRunCfgDlg(QWidget* parent) : TvxDlg(parent) {
    setWindowTitle(QStringLiteral(" "));
    auto* outer = new QVBoxLayout(this);
    book = new TvxPageControl(this);
    outer->addWidget(book, 1);

    importTS = new QWidget;
    auto* importLayout = new QVBoxLayout(importTS);
    importBox = new QScrollArea(importTS);
    importBox->setWidgetResizable(true);
    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    for (int i = 0; i < rowCount; ++i) {
        piiNameEd[size_t(i)] = new QLineEdit(rows);
        piiNameEd[size_t(i)]->setObjectName(QStringLiteral("piiNameEd%1").arg(i));
        ppiBindCBox[size_t(i)] = new TvxDropDown(rows);
        ppiBindCBox[size_t(i)]->setObjectName(QStringLiteral("ppiBindCBox%1").arg(i));
        grid->addWidget(piiNameEd[size_t(i)], i, 0);
        grid->addWidget(ppiBindCBox[size_t(i)], i, 1);
    }
    piiNameDefEd = new QLineEdit(rows);
    ppiBindDefCBox = new TvxDropDown(rows);
    grid->addWidget(piiNameDefEd, rowCount, 0);
    grid->addWidget(ppiBindDefCBox, rowCount, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(rowCount + 1, 1);
    importBox->setWidget(rows);
    importLayout->addWidget(importBox);
    book->addTab(importTS, QStringLiteral("External Modules"));

    otherTS = new QWidget;
    auto* otherLayout = new QHBoxLayout(otherTS);
    prtQDigitsChkBox = new TvxCheckBox(otherTS);
    prtQDigitsChkBox->setText(QStringLiteral("print(Q) more digits"));
    oHelpBtn = new TvxHelpBtn(otherTS);
    otherLayout->addWidget(prtQDigitsChkBox, 1, Qt::AlignTop);
    otherLayout->addWidget(oHelpBtn, 0, Qt::AlignTop);
    book->addTab(otherTS, QStringLiteral("other"));

    auto* bottom = new QHBoxLayout;
    impHelpBtn = new TvxHelpBtn(this);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    bottom->addWidget(impHelpBtn);
    bottom->addStretch(1);
    bottom->addWidget(closeDlgBtn);
    bottom->setContentsMargins(0, 0, 12, 0);
    outer->addLayout(bottom);

    connect(prtQDigitsChkBox, &QCheckBox::clicked, this, &TkestRunCfgDlg::prtQDigitsChecked);
    connect(closeDlgBtn, &QPushButton::clicked, this, [this] { done(1); });
    resize(420, 320);
}

// The switch holds at once, also while the dialog stays open; the settings store gets it when the
// program stops.
void TkestRunCfgDlg::prtQDigitsChecked(bool checked) {
    prtQDigits = checked;
    if (vx) vx->prtQDigits = checked;
}

uint8_t TkestRunCfgDlg::kindOfIndex(int index) {
    static const uint8_t kinds[] = {0, 5, 2, 1};
    return index >= 0 && index < 4 ? kinds[index] : 0;
}

int TkestRunCfgDlg::indexOfKind(uint8_t kind) {
    if (kind & 4) return 1;
    if (kind & 2) return 2;
    if (kind & 1) return 3;
    return 0;
}

void TkestRunCfgDlg::setKest(Tkest& kest) {
    kest_ = &kest;
    stored_ = false;
    for (int i = 0; i < rowCount; ++i) {
        fillBindings(*ppiBindCBox[size_t(i)]);
        QString text;
        int index = 0;
        if (i < kest.imports.count()) {
            const TpiImport& imp = kest.imports.at(i);
            text = QString::fromStdString(imp.moduleText);
            if (!imp.attrList.empty()) text += QStringLiteral(": ") + QString::fromStdString(imp.attrList);
            index = indexOfKind(imp.kind);
        }
        piiNameEd[size_t(i)]->setText(text);
        ppiBindCBox[size_t(i)]->setCurrentIndex(index);
    }
    fillBindings(*ppiBindDefCBox);
    piiNameDefEd->setText(QStringLiteral("trevix"));
    ppiBindDefCBox->setCurrentIndex(1);
    piiNameDefEd->setEnabled(false);
    ppiBindDefCBox->setEnabled(false);
    prtQDigitsChkBox->setChecked(prtQDigits);
    impHelpBtn->setHelpTitle(QStringLiteral("External Modules"));
    impHelpBtn->setHelpText(159);
    oHelpBtn->setHelpTitle(prtQDigitsChkBox->text());
    oHelpBtn->setHelpText(160);
}

void TkestRunCfgDlg::storeRows() {
    if (!kest_) return;
    TpiImports& imports = kest_->imports;
    int32_t n = 0;
    for (int i = 0; i < rowCount; ++i) {
        const QString text = piiNameEd[size_t(i)]->text();
        const int colon = text.indexOf(QLatin1Char(':'));
        const QString name = (colon < 0 ? text : text.left(colon)).trimmed();
        if (name.isEmpty()) continue;
        TpiImport& imp = n < imports.count() ? imports.at(n) : imports.add();
        imp.moduleText = name.toStdString();
        imp.attrList = colon < 0 ? std::string() : text.mid(colon + 1).trimmed().toStdString();
        imp.kind = kindOfIndex(ppiBindCBox[size_t(i)]->currentIndex());
        ++n;
    }
    imports.items.resize(size_t(n));
    removeDuplicateImports(imports);
}

void TkestRunCfgDlg::done(int result) {
    if (!stored_) {
        stored_ = true;
        storeRows();
    }
    TvxDlg::done(result);
}

void TkestRunCfgDlg::open(Tkest& kest) {
    TkestRunCfgDlg dlg;
    dlg.setKest(kest);
    dlg.setWindowTitle(QStringLiteral("Solver / Settings"));
    dlg.showModal();
    kest.invalidateView();
}

void installKestDialogs() {
    kestDialogs().runConfig = [](Tkest& kest) { TkestRunCfgDlg::open(kest); };
    kestDialogs().properties = [](Tkest& kest) { showDlgWith<TkestDlg>(kest, &TkestDlg::setGrid); };
}

namespace {
const bool installed = (installKestDialogs(), true);
}  // namespace

}  // namespace trevix
