#include "trevix/dialogs/packagesui/vxTransferDlgs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "trevix/core/ui/vxQtListControl.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/packagesui/vxPackageRun.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

struct TkindTexts {
    const char* name;      // the dialog's object name
    const char* pathName;  // the edit's object name
    int32_t helpText;
    const char* caption;
    const char* editLabel;
    const char* action;
    const char* running;
    const char* success;
    bool folder;  // the edit names a folder, else a package file
    bool pathReadOnly;
};

const TkindTexts& textsOf(TtransferKind kind) {
    static const TkindTexts texts[] = {
        {"HBaseToMBaseDlg", "mPathEdit", 19, "Home-Base => Partial-Base", "Destination path for goPartial.cab",
         "Check out", "is checking out ...", "Check-Out ended successfully.", true, false},
        {"HBaseFromMBaseDlg", "mBasePkgEdit", 20, "Home-Base <= Partial-Base", "goHome-Package (goHome.cab):",
         "Check in", "is checking in ...", "Check-In ended successfully.", false, false},
        {"MBaseToHBaseDlg", "hPathEdit", 21, "Partial-Base => Home-Base", "Destination path for goHome.cab",
         "Move out", "is moving out ...", "Move-Out ended successfully.", true, true},
        {"MBaseFromHBaseDlg", "hBasePkgEdit", 22, "Partial-Base <= Home-Base", "goPartial-Package (goPartial.cab):",
         "Move in", "is moving in ...", "Move-In ended successfully.", false, false},
    };
    return texts[static_cast<int>(kind)];
}

constexpr const char* noMatchQuestion =
    "The Trevix userpath contains no matching (checked-out) docs\r\nfor the docs you want to check-in. Is this "
    "userpath\r\nreally the desired destination for the given package?";

void refreshViews() {
    if (TvxWindows* windows = TvxWindows::current()) windows->updateAllViews();
}

void reloadViews() {
    if (TdocLibrary* library = TdocLibrary::current(); library && library->windows.refresh) library->windows.refresh();
}

}  // namespace

std::string transferResultText(TtransferKind kind, int32_t code) {
    using P = TdocPackages;
    if (code == P::ok) return textsOf(kind).success;
    switch (kind) {
        case TtransferKind::checkOut:
            if (code == P::noDestination) return "Invalid destination path";
            if (code == P::emptyDocSet) return "Found no doc for Check-Out.";
            break;
        case TtransferKind::moveOut:
            if (code == P::noDestination) return "Invalid destination path";
            break;
        case TtransferKind::checkIn:
            if (code == P::exportForCheckIn) return "Cancelled: This package is for import, not for check-in.";
            if (code == P::noMatchingDoc) return "Cancelled.";
            [[fallthrough]];
        case TtransferKind::moveIn:
            if (code == P::packageNotFound) return "Package not found.";
            if (code == P::notCabinet) return "Cancelled: Package is invalid";
            if (code == P::needsNewerProgram) return "Package denied. Requires a newer Trevix Version.";
            break;
    }
    return "Error";
}

TtransferDlg::TtransferDlg(TtransferKind kind, QWidget* parent)
    : TvxCloseDlg(parent, textsOf(kind).name, textsOf(kind).caption), kind_(kind) {
    const TkindTexts& t = textsOf(kind);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* pathRow = new QGridLayout;
    auto* pathLabel = captionLabel(this, t.editLabel);
    pathRow->addWidget(pathLabel, 0, 0, 1, 2);
    pathEdit = new TvxEdit(this);
    pathEdit->setObjectName(t.pathName);
    pathEdit->setReadOnly(t.pathReadOnly);
    pathEdit->setMinimumWidth(320);
    pathRow->addWidget(pathEdit, 1, 0);
    findBtn = captionedButton(this, "Find");
    pathRow->addWidget(findBtn, 1, 1);
    rows_->addLayout(pathRow);
    actionBtn = captionedButton(this, t.action);
    rows_->addLayout(rowOf({actionBtn, nullptr}));
    helpBtn = new TvxHelpBtn(this);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    rows_->addLayout(rowOf({closeDlgBtn, nullptr, helpBtn}));
    closeResult_ = 2;
    loaded();
}

void TtransferDlg::init(TdocView* view) {
    view_ = view;
    helpBtn->setHelp(windowTitle(), textsOf(kind_).helpText);
    initDlg();
}

void TtransferDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(findBtn, &QAbstractButton::clicked, this, [this] { findPath(); });
    connect(actionBtn, &QAbstractButton::clicked, this, [this] { runTransfer(); });
}

void TtransferDlg::findPath() {
    const std::string chosen = textsOf(kind_).folder ? selectFolder({}) : openFileDialog(cabFileFilter, {});
    if (!chosen.empty()) pathEdit->setText(QString::fromStdString(chosen));
}

int32_t TtransferDlg::runTransfer() {
    const TtransferKind kind = kind_;
    TpackageRun run;
    run.runningText = textsOf(kind).running;
    run.patience = kind == TtransferKind::checkIn || kind == TtransferKind::moveIn;
    run.saveOpenDocs = kind == TtransferKind::checkOut || kind == TtransferKind::moveOut;
    run.call = [this](TvxLongActionDlg& dialog) { return transfer(dialog); };
    if (kind == TtransferKind::checkOut) run.after = refreshViews;
    if (kind == TtransferKind::moveOut || kind == TtransferKind::moveIn) run.after = reloadViews;
    run.resultLines = [kind](int32_t code) { return std::make_pair(transferResultText(kind, code), std::string()); };
    return runPackageAction(run);
}

// ---- check-out --------------------------------------------------------------------------------------

THBaseToMBaseDlg::THBaseToMBaseDlg(QWidget* parent) : TtransferDlg(TtransferKind::checkOut, parent) {
    Label1 = captionLabel(this, "Home-Base / ...");
    homeCBox = new TvxComboBox(this);
    homeCBox->setObjectName("homeCBox");
    rows_->insertWidget(0, Label1);
    rows_->insertWidget(1, homeCBox);
    // The choice comes first, as it stands first.
    setTabOrder(homeCBox, pathEdit);
}

void THBaseToMBaseDlg::init(TdocView* view) {
    if (TdocPackages* packages = currentPackages()) {
        TqtComboList list(*homeCBox);
        packages->fillDocSetChoices(list, false);
    }
    if (homeCBox->count() > 1) homeCBox->setCurrentIndex(1);
    homeCBox->setFocus();
    TtransferDlg::init(view);
}

int32_t THBaseToMBaseDlg::transfer(TvxLongActionDlg&) {
    TdocPackages* packages = currentPackages();
    if (!packages) return -1;
    TqtComboList list(*homeCBox);
    std::unique_ptr<TstringListD> docs = packages->docSetOfChoice(list, view_);
    if (!docs) return TdocPackages::emptyDocSet;
    return packages->checkOutPackage(*docs, folderWithDelimiter(pathEdit->text().toStdString()));
}

// ---- check-in ---------------------------------------------------------------------------------------

template <>
int32_t THBaseFromMBaseDlg::transfer(TvxLongActionDlg& dialog) {
    TdocPackages* packages = currentPackages();
    if (!packages) return -1;
    const std::string package = pathEdit->text().toStdString();
    int32_t code = packages->checkInPackage(package, true);
    if (code != TdocPackages::noMatchingDoc) return code;
    // The progress hook stays off while the user is asked.
    vx->libraryProgress = nullptr;
    for (int question = 0; question < 2; ++question)
        if (vx->frame().askYesNo(noMatchQuestion) != 6) return code;
    TprogressHookScope hook(dialog, true);
    return packages->checkInPackage(package, false);
}

// ---- move-out ---------------------------------------------------------------------------------------

template <>
int32_t TMBaseToHBaseDlg::transfer(TvxLongActionDlg&) {
    TdocPackages* packages = currentPackages();
    if (!packages) return -1;
    return packages->moveOutPackage(folderWithDelimiter(pathEdit->text().toStdString()));
}

// ---- move-in ----------------------------------------------------------------------------------------

template <>
int32_t TMBaseFromHBaseDlg::transfer(TvxLongActionDlg&) {
    TdocPackages* packages = currentPackages();
    if (!packages) return -1;
    return packages->moveInPackage(pathEdit->text().toStdString());
}

}  // namespace trevix
