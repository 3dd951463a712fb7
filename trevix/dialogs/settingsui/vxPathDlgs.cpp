#include "trevix/dialogs/settingsui/vxPathDlgs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cstdio>

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

const char* const userPathMemo =
    "The User Path holds all Trevix documents of the current run. Its preference is set under "
    "\"Trevix settings / Location / User Path / Change\".\n"
    "Every computer account has its own folder \"Trevix3-users\", made on the account's first run. It holds "
    "the \"user<x>\" folders (more can be added by hand), exactly one of which (for example \"user1\") is "
    "chosen as the User Path for the next run. The chosen folder may be empty or incomplete: Trevix adds "
    "what is missing.\n"
    "An alternative installation (for example on portable memory) is a folder with the three sub-folders "
    "\"Trevix3-prog\" (the program and its sub-folder \"pythonRoot\"), \"Trevix3-sData\" and \"Trevix3-users\".";
const char* const sharedPathMemo =
    "Colors, textures, symbols are shared elements of Trevix-Documents. "
    "Ideally, you have only one SE Path per computer, "
    "and all SE Paths on your computers contain the same (copied) data.";
const char* const relLinkMemo =
    "Links without a drive letter are relative links and need a base path. On use, the base path and the "
    "relative link are joined: \"relativeFolder\\contents.doc\" becomes "
    "\"basepath\\relativeFolder\\contents.doc\".\n"
    "The relative folder can be moved to any base path on any drive, as long as the names of the relative "
    "folders and documents stay the same. Only the base path has to be set anew under "
    "\"Trevix settings / Location / Relative-Linked Special Docs / Change\".";

QPlainTextEdit* makeMemo(QWidget* parent, const char* text) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    memo->setPlainText(QString::fromUtf8(text));
    memo->setMinimumSize(420, 110);
    return memo;
}

TpathField makeField(QWidget* parent, QVBoxLayout* rows) {
    TpathField f;
    f.label = new TvxLabel(parent);
    f.edit = new TvxEdit(parent);
    f.edit->setLabelCaption({});
    f.edit->setReadOnly(true);
    rows->addWidget(f.label);
    rows->addWidget(f.edit);
    return f;
}

// A caption and its value, which takes the rest of the row.
void addValueRow(QVBoxLayout* rows, QWidget* caption, QWidget* value) {
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(value, 1);
    rows->addLayout(row);
}

std::string withDelimiter(const std::string& path) { return path.empty() ? path : includeTrailingDelimiter(path); }

std::string textOf(const TvxEdit* edit) { return edit->text().toStdString(); }

}  // namespace

QHBoxLayout* setPathRow(QWidget* box, QWidget* path, TvxSpacedBtn*& first, const char* firstCaption,
                        TvxSpacedBtn*& second, const char* secondCaption) {
    first = captionedButton(box, firstCaption);
    second = captionedButton(box, secondCaption);
    auto* line = new QHBoxLayout(box);
    line->addWidget(path, 1);
    line->addWidget(first);
    line->addWidget(second);
    return line;
}

std::string formatSpace(int64_t bytes) {
    char mb[64];
    std::snprintf(mb, sizeof mb, "%.2f", double(bytes) / 1048576.0);
    return std::string(mb) + " MB   (" + std::to_string(bytes) + " Bytes)";
}

std::function<std::string(const std::string& startFolder)>& pathFolderChooser() {
    static std::function<std::string(const std::string&)> chooser = [](const std::string& start) {
        return selectFolder(start);
    };
    return chooser;
}

void TpathField::show(const std::string& caption, const std::string& path) const {
    label->setText(QString::fromStdString(caption));
    edit->setText(QString::fromStdString(path));
}

void TpathField::setVisible(bool visible) const {
    label->setVisible(visible);
    edit->setVisible(visible);
}

// ---- the dialogs' common parts ----------------------------------------------------------------

TpathDlg::TpathDlg(QWidget* parent, const char* name, const char* caption)
    : TvxCloseDlg(parent, name, QString::fromUtf8(caption)) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

TpathInfoDlg::TpathInfoDlg(QWidget* parent, const char* name, const char* caption, const char* memoText)
    : TpathDlg(parent, name, caption) {
    memo = makeMemo(this, memoText);
    rows_->addWidget(memo);
}

TpathChangeDlg::TpathChangeDlg(QWidget* parent, const char* name, const char* caption, const char* groupCaption)
    : TpathDlg(parent, name, caption) {
    selGrpBox = titledGroupBox(this, QString::fromUtf8(groupCaption));
    pathEd = new TvxEdit(selGrpBox);
    pathEd->setLabelCaption({});
    pathEd->setMinimumWidth(360);
    setPathRow(selGrpBox, pathEd, resetBtn, "Default", pathEdBtn, "...")->setSpacing(8);
    rows_->addWidget(selGrpBox);
}

void TpathChangeDlg::setEvents() {
    TpathDlg::setEvents();
    connect(pathEdBtn, &QAbstractButton::clicked, this, [this] { chooseFolder(); });
    connect(resetBtn, &QAbstractButton::clicked, this, [this] { resetPath(); });
}

void TpathChangeDlg::chooseFolder() {
    const std::string folder = pathFolderChooser()({});
    if (folder.empty() || !vx) return;
    storePath(chosenPath(includeTrailingDelimiter(folder)));
    showPath();
}

void TpathChangeDlg::resetPath() {
    if (!vx) return;
    storePath({});
    showPath();
}

void TpathChangeDlg::closing() { storePath(withDelimiter(textOf(pathEd))); }

void TpathChangeDlg::done(int result) {
    // However the dialog closes, the path shown becomes the preference; it always closes.
    if (vx) closing();
    TpathDlg::done(result);
}

// ---- the user path ----------------------------------------------------------------------------

TuPathInfoDlg::TuPathInfoDlg(QWidget* parent) : TpathInfoDlg(parent, "uPathInfoDlg", "Info: User Path", userPathMemo) {
    prefPathEd = makeField(this, rows_);
    curPathEd = makeField(this, rows_);
    usBtn = captionedButton(this, "Used Path-Space:");
    usedSpaceLabel = new TvxLabel(this);
    addValueRow(rows_, usBtn, usedSpaceLabel);
    frLabel = captionLabel(this, "Free Path-Space:");
    freeSpaceLabel = new TvxLabel(this);
    addValueRow(rows_, frLabel, freeSpaceLabel);
    closeRows();
}

void TuPathInfoDlg::setEvents() {
    TpathInfoDlg::setEvents();
    connect(usBtn, &QAbstractButton::clicked, this, [this] {
        if (!vx) return;
        usedSpaceLabel->setText("Calculating ...");
        usedSpaceLabel->repaint();
        usedSpaceLabel->setText(QString::fromStdString(formatSpace(folderSize(vx->userDir))));
    });
}

void TuPathInfoDlg::showPath() {
    if (!vx) return;
    const std::string prefix = "The preferred User Path ";
    std::string pref = vx->prefUserPath();
    if (pref.empty()) pref = vx->defaultUserPath();
    if (vx->isUserPathInUse(pref)) {
        prefPathEd.show(prefix + "is used:", vx->userDir);
        curPathEd.setVisible(false);
    } else {
        std::string prefCaption, curCaption = "Instead, this path is used:";
        if (!directoryExists(pref)) {
            prefCaption = prefix + "is not available:";
        } else if (vx->isNewerVersionPath(pref)) {
            prefCaption = prefix + "(A newer Trevix Version is needed.)";
        } else {
            prefCaption = prefix + "set for the next run:";
            curCaption = "Currently, this path is used:";
        }
        prefPathEd.show(prefCaption, pref);
        curPathEd.show(curCaption, vx->userDir);
        curPathEd.setVisible(true);
    }
    freeSpaceLabel->setText("?");
    freeSpaceLabel->repaint();
    freeSpaceLabel->setText(QString::fromStdString(formatSpace(diskFreeBytes(vx->userDir))));
    usedSpaceLabel->setText("Press button to calculate");
}

TuPathChangeDlg::TuPathChangeDlg(QWidget* parent)
    : TpathChangeDlg(parent, "uPathChangeDlg", "Change: User Path for the next Trevix run (after restart)",
                     "Select the preferred User Path (Default or any disk path)") {
    closeRows(&helpBtn);
}

void TuPathChangeDlg::showPath() {
    if (!vx) return;
    std::string pref = vx->prefUserPath();
    if (pref.empty()) pref = vx->defaultUserPath();
    pathEd->setText(QString::fromStdString(pref));
    helpBtn->hide();
}

void TuPathChangeDlg::storePath(const std::string& path) { vx->setPrefUserPath(path); }

// The users' folder itself stands for its first user.
std::string TuPathChangeDlg::chosenPath(const std::string& folder) const {
    return Tvx::isUsersFolder(folder) ? folder + "user1/" : folder;
}

// ---- the shared-elements path -----------------------------------------------------------------

TsPathInfoDlg::TsPathInfoDlg(QWidget* parent)
    : TpathInfoDlg(parent, "sPathInfoDlg", "Info: Shared-Elements Path (Colors, Textures, Symbols)", sharedPathMemo) {
    prefPathEd = makeField(this, rows_);
    curPathEd = makeField(this, rows_);
    closeRows();
}

void TsPathInfoDlg::showPath() {
    if (!vx) return;
    const std::string prefix = "The preferred SE Path ";
    const std::string pref = vx->prefSharedPath();
    if (vx->isSharedPathInUse(pref)) {
        prefPathEd.show(prefix + "is used:", pref);
        curPathEd.setVisible(false);
        return;
    }
    std::string curCaption = "Instead, this path is used:";
    if (directoryExists(pref)) {
        const std::string legacy = vx->legacySharedPath();
        if (!legacy.empty() && vx->isSharedPathInUse(legacy))
            curCaption = "Instead, different Trevix versions share the same path:";
        prefPathEd.show(prefix + "is not used:", pref);
    } else {
        prefPathEd.show(prefix + "is not available:", pref);
    }
    curPathEd.show(curCaption, vx->elementsDir);
    curPathEd.setVisible(true);
}

TsPathChangeDlg::TsPathChangeDlg(QWidget* parent)
    : TpathChangeDlg(parent, "sPathChangeDlg", "Change: Shared-Elements Path (Colors, Textures, Symbols)",
                     "Select the preferred SE-Path (Default or any disk path)") {
    importGrpBox =
        titledGroupBox(this, "Import data into preferred SE-Path (above). Data source can be any other SE-Path.");
    auto* line = new QHBoxLayout(importGrpBox);
    line->setSpacing(8);
    importBtn = captionedButton(importGrpBox, "Import:");
    importBtn->setHint("Press to start the import.");
    importEd = new TvxEdit(importGrpBox);
    importEd->setLabelCaption({});
    importEdBtn = captionedButton(importGrpBox, "...");
    line->addWidget(importBtn);
    line->addWidget(importEd, 1);
    line->addWidget(importEdBtn);
    rows_->addWidget(importGrpBox);
    closeRows(&helpBtn);
}

void TsPathChangeDlg::setEvents() {
    TpathChangeDlg::setEvents();
    connect(importEdBtn, &QAbstractButton::clicked, this, [this] {
        const std::string folder = pathFolderChooser()(vx ? vx->legacySharedPath() : std::string());
        if (!folder.empty()) importEd->setText(QString::fromStdString(folder));
    });
    connect(importBtn, &QAbstractButton::clicked, this, [this] { importElements(); });
}

void TsPathChangeDlg::showPath() {
    if (!vx) return;
    pathEd->setText(QString::fromStdString(vx->prefSharedPath()));
    suggestImportSource();
    helpBtn->setHelp(windowTitle(), 140);
}

void TsPathChangeDlg::suggestImportSource() {
    if (!vx || !importEd->text().isEmpty()) return;
    const std::string legacy = vx->legacySharedPath();
    if (!legacy.empty() && legacy != textOf(pathEd)) importEd->setText(QString::fromStdString(legacy));
}

void TsPathChangeDlg::storePath(const std::string& path) { vx->setPrefSharedPath(path); }

void TsPathChangeDlg::importElements() {
    if (!vx) return;
    std::string message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        switch (vx->importSharedElements(withDelimiter(textOf(importEd)), withDelimiter(textOf(pathEd)))) {
            case 0: message = "Import ended successfully."; break;
            case 610: message = "Required: Sourcepath unequal Destinationpath"; break;
            case 611: message = "Invalid source path"; break;
            case 612: message = "Invalid destination path"; break;
            default: message = "Error"; break;
        }
    } catch (...) {
        message = "Error";
    }
    QApplication::restoreOverrideCursor();
    vx->frame().showInformation(message);
}

void TsPathChangeDlg::closing() {
    // The preference counts from the next start; the elements in use stay as they are. The
    // check makes the element folders of the preferred path; its answer is not needed here.
    TpathChangeDlg::closing();
    (void)vx->checkSharedPath();
}

// ---- the base path of relative links ----------------------------------------------------------

TrLinkInfoDlg::TrLinkInfoDlg(QWidget* parent)
    : TpathInfoDlg(parent, "rLinkInfoDlg", "Info: Basepath for Relative-Linked Special Docs", relLinkMemo) {
    pathField = makeField(this, rows_);
    closeRows();
}

void TrLinkInfoDlg::showPath() {
    if (!vx) return;
    const std::string path = vx->relLinkPath();
    pathField.show(directoryExists(path) ? "The Basepath is available." : "The Basepath is not available.", path);
}

TrLinkChangeDlg::TrLinkChangeDlg(QWidget* parent)
    : TpathChangeDlg(parent, "rLinkChangeDlg", "Change: Basepath for Relative-Linked Special Docs",
                     "Select the preferred Basepath (Default or any disk path)") {
    closeRows(&helpBtn);
    helpBtn->hide();
}

void TrLinkChangeDlg::showPath() {
    if (vx) pathEd->setText(QString::fromStdString(vx->relLinkPath()));
}

void TrLinkChangeDlg::storePath(const std::string& path) { vx->setRelLinkPath(path); }

}  // namespace trevix
