#include "trevix/figures/ui/vxEdImgLeafDlg.h"

#include <QGridLayout>

#include "platform/launch.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxEnableFileReadDlg.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TedImgLeafDlg::TedImgLeafDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName(QStringLiteral("edImgLeafDlg"));
    setWindowTitle(QStringLiteral("Edit image file"));
    resize(431, 153);
    auto* grid = new QGridLayout(this);
    tCmdEdit = named<TvxEdit>(this, "tCmdEdit");
    tCmdEdit->setLabelCaption(QStringLiteral("Edit-Command:"));
    tCmdHelpBtn = new TvxHelpBtn(this);
    editBtn = namedButton(this, "editBtn", "Start Edit");
    helpBtn = new TvxHelpBtn(this);
    closeDlgBtn = named<TvxCloseDlgBtn>(this, "closeDlgBtn");
    closeDlgBtn->setText(QStringLiteral("Close Dialog"));
    // The result depends on the check box and on whether the edit was started.
    closeDlgBtn->setModalResult(0);
    acceptChkBox = named<TvxCheckBox>(this, "acceptChkBox");
    acceptChkBox->setText(QStringLiteral("Accept changes"));
    if (tCmdEdit->editLabel()) grid->addWidget(tCmdEdit->editLabel(), 0, 0, 1, 3);
    grid->addWidget(tCmdEdit, 1, 0, 1, 2);
    grid->addWidget(tCmdHelpBtn, 1, 2);
    grid->addWidget(editBtn, 2, 0);
    grid->addWidget(acceptChkBox, 2, 1);
    grid->addWidget(helpBtn, 3, 0);
    grid->addWidget(closeDlgBtn, 3, 1, 1, 2);
    initDlg();
}

void TedImgLeafDlg::setup(const std::string& cmd, const std::string& path) {
    setWindowTitle(QString::fromStdString("Edit special file: " + extractName(path)));
    command = cmd;
    filePath = path;
    tCmdEdit->setText(QString::fromStdString(cmd));
    started = false;
    acceptChkBox->setChecked(true);
    helpBtn->setHelp(windowTitle(), 96);
    tCmdHelpBtn->setHelp(tCmdEdit->labelCaption(), 97);
}

std::string TedImgLeafDlg::commandText() const { return tCmdEdit->text().toStdString(); }

void TedImgLeafDlg::setEvents() {
    connect(editBtn, &QAbstractButton::clicked, this, [this] { startEdit(); });
    connect(closeDlgBtn, &QAbstractButton::clicked, this, [this] { closeDialog(); });
}

void TedImgLeafDlg::startEdit() {
    started = true;
    // The program runs on its own; the caller checks the file when the dialog closes.
    platform::runCommandWithFile(commandText(), filePath);
}

void TedImgLeafDlg::closeDialog() { done(acceptChkBox->isChecked() && started ? 1 : 2); }

void installSlideEditDialogs() {
    TslideEditHooks& hooks = slideEditHooks();
    hooks.editPictureFile = [](std::string& command, const std::string& path) {
        TedImgLeafDlg dlg;
        dlg.setup(command, path);
        const int result = dlg.exec();
        command = dlg.commandText();
        return result;
    };
    hooks.waitUntilReadable = [](const std::string& path) { return waitUntilReadable(path); };
    hooks.showInformation = [](const std::string& text) { showInformation(text); };
}

namespace {

// The module's initialisation: the program links the figures' dialogs whole, so this runs before
// main.
const bool slideEditDialogsInstalled = (installSlideEditDialogs(), true);

}  // namespace

}  // namespace trevix
