#include "trevix/dialogs/packagesui/vxPackageDlgs.h"

#include "trevix/core/ui/vxQtListControl.h"
#include "trevix/core/vxUiTxtL.h"
#include "trevix/dialogs/cabinet/CabSTComps.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxDocPackages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace trevix {

QString packageResultText(const TdocPackages& packages, int32_t code) {
    if (code == TdocPackages::ok) return "Done.";
    if (code == TdocPackages::failed)
        return packages.lastErrorText.empty() ? QString("Failed.") : QString::fromStdString(packages.lastErrorText);
    const std::string text = uiText(code);
    return text.empty() ? QString("Not done (%1).").arg(code) : QString::fromStdString(text);
}

// ---- export ----------------------------------------------------------------------------------------

TexportDocsDlg::TexportDocsDlg(TdocPackages& packages, const TdocView* view, QWidget* parent)
    : TvxDlg(parent), packages_(packages), view_(view) {
    setObjectName("exportDocsDlg");
    setWindowTitle("Export as Trevix docs / Backup");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Docs:", this), 0, 0);
    docSetBox = new QComboBox(this);
    grid->addWidget(docSetBox, 0, 1, 1, 2);
    grid->addWidget(new QLabel("Folder:", this), 1, 0);
    folderEdit = new QLineEdit(this);
    grid->addWidget(folderEdit, 1, 1);
    findBtn = new QPushButton("Find", this);
    grid->addWidget(findBtn, 1, 2);
    exportBtn = new QPushButton("Export", this);
    grid->addWidget(exportBtn, 2, 0);
    resultLabel = new QLabel(this);
    resultLabel->setWordWrap(true);
    grid->addWidget(resultLabel, 2, 1, 1, 2);
    closeBtn = new QPushButton("Close", this);
    grid->addWidget(closeBtn, 3, 0);

    TqtComboList list(*docSetBox);
    packages_.fillDocSetChoices(list, false);
    connect(findBtn, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, windowTitle(), folderEdit->text());
        if (!folder.isEmpty()) folderEdit->setText(folder);
    });
    connect(exportBtn, &QPushButton::clicked, this, [this] { exportNow(); });
    connect(closeBtn, &QPushButton::clicked, this, [this] { done(0); });
    loaded();
}

int32_t TexportDocsDlg::exportNow() {
    std::string folder = folderEdit->text().toStdString();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    int32_t code = TdocPackages::noDestination;
    if (!folder.empty()) {
        TqtComboList list(*docSetBox);
        std::unique_ptr<TstringListD> set = packages_.docSetOfChoice(list, view_);
        try {
            code = set ? packages_.exportPackage(*set, folder) : int32_t(TdocPackages::emptyDocSet);
        } catch (const std::exception& e) {
            packages_.lastErrorText = e.what();
            code = TdocPackages::failed;
        }
    }
    resultLabel->setText(packageResultText(packages_, code));
    return code;
}

// ---- import ----------------------------------------------------------------------------------------

TimportDocsDlg::TimportDocsDlg(TdocPackages& packages, QWidget* parent) : TvxDlg(parent), packages_(packages) {
    setObjectName("importDocsDlg");
    setWindowTitle("Doc Library <= Trevix Docs");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Package:", this), 0, 0);
    packageEdit = new QLineEdit(this);
    grid->addWidget(packageEdit, 0, 1);
    findBtn = new QPushButton("Find", this);
    grid->addWidget(findBtn, 0, 2);
    importBtn = new QPushButton("Import", this);
    grid->addWidget(importBtn, 1, 0);
    resultLabel = new QLabel(this);
    resultLabel->setWordWrap(true);
    grid->addWidget(resultLabel, 1, 1, 1, 2);
    closeBtn = new QPushButton("Close", this);
    grid->addWidget(closeBtn, 2, 0);
    connect(findBtn, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, windowTitle(), packageEdit->text(),
                                                          "Trevix docs (*.cab);;All files (*)");
        if (!file.isEmpty()) packageEdit->setText(file);
    });
    connect(importBtn, &QPushButton::clicked, this, [this] { importNow(); });
    connect(closeBtn, &QPushButton::clicked, this, [this] { done(0); });
    loaded();
}

int32_t TimportDocsDlg::importNow() {
    const int32_t code = packages_.importPackage(packageEdit->text().toStdString(), false);
    resultLabel->setText(packageResultText(packages_, code));
    return code;
}

void installPackageMessagePump() {
    TSTCabReader::messagePump = [] { QCoreApplication::processEvents(); };
}

namespace {

// The program links the dialogs whole, so this runs before main.
const bool packageMessagePumpInstalled = (installPackageMessagePump(), true);

}  // namespace

}  // namespace trevix
