#include "trevix/dialogs/packagesui/vxPackageDlgs.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "trevix/core/ui/vxQtListControl.h"
#include "trevix/core/vxTvx.h"
#include "trevix/cabinet/CabSTComps.h"
#include "trevix/dialogs/packagesui/vxPackageRun.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxFocus.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

std::string formatSeeCount(int32_t count, const std::string& file) {
    return " " + std::to_string(count) + " (see " + file + ")";
}

}  // namespace

std::pair<std::string, std::string> importResultLines(int32_t code, int32_t restored, int32_t unreadable) {
    using P = TdocPackages;
    switch (code) {
        case P::ok:
        case P::importedAll: return {"Import ended successfully.", {}};
        case P::docNotFound: return {"Document not found.", {}};
        case P::packageNotFound: return {"Package not found.", {}};
        case P::invalidDocId: return {"Invalid Doc-ID", {}};
        case P::notCabinet: return {"Cancelled: Package is invalid", {}};
        case P::needsNewerProgram: return {"Package denied. Requires a newer Trevix Version.", {}};
        case P::noUserPath:
        case P::noUserIndex:
        case P::ownUserPath: return {"Other User Path required", {}};
        case P::noUnreadableLine: return {"N-Line not found", {}};
        case P::emptyNLine: return {"N-Line is empty", {}};
        case P::importedNothing: return {"Imported: Nothing", {}};
        case P::importedSome: return {{}, {}};
        case P::repairedNothing: return {"Repaired: Nothing", {}};
        case P::repairedSome:
            return {"Repaired:" + formatSeeCount(restored, "tempRestored.nl"),
                    "Still unreadable:" + formatSeeCount(unreadable, "tempUnreadable.nl")};
        case P::repairedAll: return {"All documents repaired by Backup. (see tempRestored.nl)", {}};
        case P::unreadableLineTooOld: return {"TempUnreadable.nl is too old, hence no import was started.", {}};
        default: return {"Error", {}};
    }
}

std::string exportResultText(int32_t code) {
    switch (code) {
        case TdocPackages::ok: return "Export ended successfully.";
        case TdocPackages::noDestination: return "Invalid destination path";
        case TdocPackages::emptyDocSet: return "Found no doc for export.";
        default: return "Error";
    }
}

// ---- export ----------------------------------------------------------------------------------------

TexportFocsDlg::TexportFocsDlg(QWidget* parent) : TvxCloseDlg(parent, "exportFocsDlg", "Export as Trevix docs / Backup") {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    srcFocsCBox = new TvxComboBox(this);
    srcFocsCBox->setMaxVisibleItems(10);
    rows_->addWidget(srcFocsCBox);
    speedCBox = new TvxComboBox(this);
    rows_->addWidget(speedCBox);
    auto* label = captionLabel(this, "Destination path for trevix.cab");
    rows_->addWidget(label);
    dstPathEdit = new TvxEdit(this);
    dstPathEdit->setReadOnly(true);
    dstPathEdit->setMinimumWidth(320);
    dstPathDlgBtn = captionedButton(this, "Find");
    rows_->addLayout(rowOf({dstPathEdit, dstPathDlgBtn}));
    rows_->addLayout(closeActionRow(this, closeDlgBtn, exportBtn, "Export", &helpBtn));
    closeResult_ = 2;
    loaded();
}

void TexportFocsDlg::init(TdocView* view) {
    view_ = view;
    if (TdocPackages* packages = currentPackages()) {
        TqtComboList list(*srcFocsCBox);
        packages->fillDocSetChoices(list, false);
    }
    if (const int last = srcFocsCBox->count() - 1; last >= 0)
        srcFocsCBox->setItemText(last, "All Domains (Complete Backup)");
    srcFocsCBox->setCurrentIndex(0);
    speedCBox->addItems({"Fast", "Slow"});
    speedCBox->setCurrentIndex(cabCompressionMode >= 2 ? 1 : 0);
    if (vx) dstPathEdit->setText(QString::fromStdString(vx->exportFolder));
    helpBtn->setHelp(windowTitle(), 24);
    initDlg();
}

void TexportFocsDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(speedCBox, &QComboBox::currentIndexChanged, this,
            [](int index) { cabCompressionMode = static_cast<uint8_t>(index + 1); });
    connect(dstPathDlgBtn, &QAbstractButton::clicked, this, [this] {
        const std::string folder = selectFolder({});
        if (!folder.empty()) dstPathEdit->setText(QString::fromStdString(folder));
    });
    connect(exportBtn, &QAbstractButton::clicked, this, [this] { runExport(); });
}

int32_t TexportFocsDlg::runExport() {
    return runDocSetExport(
        *srcFocsCBox, view_, dstPathEdit->text().toStdString(),
        [](TdocPackages& packages, TstringListD& docs, const std::string& folder) {
            return packages.exportPackage(docs, folder);
        },
        [](const std::string& folder) {
            if (vx) vx->exportFolder = folder;
        });
}

// ---- import ----------------------------------------------------------------------------------------

TimportFocsDlg::TimportFocsDlg(QWidget* parent) : TvxCloseDlg(parent, "importFocsDlg", "Import Trevix Docs") {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    srcCBox = new TvxComboBox(this);
    srcCBox->addItems({"from Trevix-Package (trevix.cab)", "from other User Path"});
    rows_->addWidget(srcCBox);
    auto* srcRow = new QGridLayout;
    srcEdit = new TvxEdit(this);
    srcEdit->setMinimumWidth(320);
    srcEdit->setLabelCaption({});
    srcDlgBtn = captionedButton(this, "Find");
    srcRow->addWidget(srcEdit, 0, 0);
    srcRow->addWidget(srcDlgBtn, 0, 1);
    rows_->addLayout(srcRow);
    srcDocCBox = new TvxComboBox(this);
    rows_->addWidget(srcDocCBox);
    auto* idRow = new QHBoxLayout;
    srcWidEd = new TvxEdit(this);
    srcWidEd->setMinimumWidth(280);
    srcWidEd->setLabelCaption("Doc-ID");
    idRow->addWidget(srcWidEd);
    rows_->addLayout(idRow);
    rows_->addLayout(closeActionRow(this, closeDlgBtn, importBtn, "Import", &helpBtn));
    closeResult_ = 2;
    loaded();
}

void TimportFocsDlg::init(TdocView* view) {
    view_ = view;
    srcCBox->setCurrentIndex(0);
    fillDocChoices();
    updateHelp();
    // The person starts with the source: its path typed, or "Find" one Tab away.
    srcEdit->setFocus();
    initDlg();
}

void TimportFocsDlg::initForBackup(TdocView* view) {
    init(view);
    srcCBox->setCurrentIndex(0);
    srcCBox->setEnabled(false);
    // The repair choice is there only while docs are listed as unreadable; without it the role
    // has no choice at all, and the import does nothing rather than take every doc of the backup.
    srcDocCBox->setCurrentIndex(srcDocCBox->count() > 3 ? 3 : -1);
    srcDocCBox->setEnabled(false);
    updateDocIdEdit();
    helpBtn->setHelpText(139);
}

void TimportFocsDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(srcCBox, &QComboBox::currentIndexChanged, this, [this] {
        fillDocChoices();
        updateHelp();
    });
    connect(srcDocCBox, &QComboBox::currentIndexChanged, this, [this] { updateDocIdEdit(); });
    connect(srcDlgBtn, &QAbstractButton::clicked, this, [this] { findSource(); });
    connect(importBtn, &QAbstractButton::clicked, this, [this] { runImport(); });
}

void TimportFocsDlg::fillDocChoices() {
    const QSignalBlocker quiet(srcDocCBox);
    srcDocCBox->clear();
    srcDocCBox->addItems({"All Docs", "Version of viewed Doc", "Version of Doc..."});
    if (srcCBox->currentIndex() == 0 && vx && vx->unreadableCount() > 0)
        srcDocCBox->addItem("Versions of Docs in tempUnreadable.nl");
    srcDocCBox->setCurrentIndex(0);
    updateDocIdEdit();
}

std::string TimportFocsDlg::viewedDocId() const {
    const auto* doc = view_ ? dynamic_cast<const Tfocus*>(view_->shownContainer()) : nullptr;
    return doc ? doc->id : std::string();
}

void TimportFocsDlg::updateDocIdEdit() {
    const int choice = srcDocCBox->currentIndex();
    if (choice == 1) {
        srcWidEd->setText(QString::fromStdString(viewedDocId()));
        srcWidEd->setReadOnly(true);
    } else {
        srcWidEd->clear();
        srcWidEd->setReadOnly(false);
    }
    srcWidEd->setVisible(choice == 1 || choice == 2);
}

void TimportFocsDlg::updateHelp() {
    helpBtn->setHelp(srcCBox->currentText(), srcCBox->currentIndex() == 0 ? 23 : 136);
    helpBtn->addHelpText(137);
}

void TimportFocsDlg::setSource(const QString& path) {
    srcEdit->setText(path);
    const bool forCheckIn =
        srcCBox->currentIndex() == 0 && isPackageOfKind(path.toStdString(), TdocPackages::kindMoveOut);
    srcEdit->setLabelCaption(forCheckIn ? "Warning: This package was created for check-in, not for import."
                                        : QString());
}

void TimportFocsDlg::findSource() {
    if (srcCBox->currentIndex() == 0) {
        const std::string file = openFileDialog(cabFileFilter, {});
        if (!file.empty()) setSource(QString::fromStdString(file));
    } else {
        const std::string folder = selectFolder({});
        if (!folder.empty()) srcEdit->setText(QString::fromStdString(folder));
    }
}

int32_t TimportFocsDlg::runImport() {
    TpackageRun run;
    run.runningText = "is importing ...";
    run.patience = true;
    run.call = [this](TvxLongActionDlg&) -> int32_t {
        TdocPackages* packages = currentPackages();
        const int choice = srcDocCBox->currentIndex();
        if (!packages || choice < 0) return -1;
        const std::string source = srcEdit->text().toStdString();
        const bool fromPackage = srcCBox->currentIndex() == 0;
        std::string id;
        if (choice == 1 || choice == 2) {
            id = choice == 1 ? viewedDocId() : srcWidEd->text().toStdString();
            // A typed id names a file in the package or the other library: only an id will do.
            if (!isUniqueIdText(id)) return TdocPackages::invalidDocId;
        }
        if (fromPackage) {
            if (choice == 0) return packages->importPackage(source, false);
            if (choice == 3) return packages->repairFromPackage(source);
            return packages->importDocFromPackage(source, id);
        }
        if (choice == 0) return packages->importUserPath(source);
        if (choice > 2) return -1;
        return packages->importDocFromUserPath(source, id);
    };
    run.resultLines = [](int32_t code) {
        return importResultLines(code, vx ? vx->restoredCount() : 0, vx ? vx->unreadableCount() : 0);
    };
    return runPackageAction(run);
}

void installPackageMessagePump() {
    TSTCabReader::messagePump = [] { QCoreApplication::processEvents(); };
}

namespace {

// The program links the dialogs whole, so this runs before main.
const bool packageMessagePumpInstalled = (installPackageMessagePump(), true);

}  // namespace

}  // namespace trevix
