#include "trevix/dialogs/ui/vxNLinesDlg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/core/ui/vxQtListControl.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/views/ui/vxNLineDlg.h"

namespace trevix {

bool isNLineName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

namespace {

// A button of the N-line dialogs, named for the tests and the settings.
template <class B = TvxSpacedBtn>
B* namedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named<B>(parent, name);
    b->setText(caption);
    return b;
}

// Cancel closes the dialog with 2.
TvxCancelDlgBtn* cancelButton(TvxDlg* dlg) {
    auto* b = namedButton<TvxCancelDlgBtn>(dlg, "cancelBtn", "Cancel");
    QObject::connect(b, &QAbstractButton::clicked, dlg, [dlg] { dlg->done(2); });
    return b;
}

TvxSpacedBtn* sideButton(QWidget* parent, QVBoxLayout* column, const QString& caption, const char* name) {
    auto* b = namedButton(parent, name, caption);
    b->setMinimumWidth(std::max(110, b->sizeHint().width()));
    column->addWidget(b);
    return b;
}

// The name dialog over the owner; true with the name (extension "nl") and the folder "..." chose.
bool askNLineName(QWidget* owner, const QString& caption, std::string& name, bool withFolder, std::string* folder) {
    TcrNLineNameDlg dlg(owner);
    dlg.init(caption, name);
    dlg.PFNameBtn->setVisible(withFolder);
    if (dlg.showModal() != 1) return false;
    name = dlg.name();
    if (folder) *folder = dlg.folder;
    return true;
}

}  // namespace

// ---- TNLinesDlg -----------------------------------------------------------------------------

TNLinesDlg::TNLinesDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "NLinesDlg", "N-Lines", QSize(380, 320));
    auto* top = new QHBoxLayout;
    LV = new QListWidget(this);
    LV->setObjectName("LV");
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    top->addWidget(LV, 1);
    rightPanel = new QWidget(this);
    auto* column = new QVBoxLayout(rightPanel);
    column->setContentsMargins(0, 0, 0, 0);
    addNLBtn = sideButton(rightPanel, column, "Add new", "addNLBtn");
    addFolderNLBtn = sideButton(rightPanel, column, "Add from folder", "addFolderNLBtn");
    renameBtn = sideButton(rightPanel, column, "Rename", "renameBtn");
    saveAsBtn = sideButton(rightPanel, column, "Save as", "saveAsBtn");
    copyAsLinkBtn = sideButton(rightPanel, column, "Copy as Link", "copyAsLinkBtn");
    delNLBtn = sideButton(rightPanel, column, "Delete", "delNLBtn");
    column->addStretch();
    top->addWidget(rightPanel);
    rows->addLayout(top, 1);
    loadBtn = namedButton(this, "loadBtn", "Load");
    cancelBtn = cancelButton(this);
    helpBtn = new TvxHelpBtn(this);
    rows->addLayout(rowOf({loadBtn, cancelBtn, nullptr, helpBtn}));

    connect(LV, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(LV, &QListWidget::itemDoubleClicked, this, [this] { load(); });
    connect(addNLBtn, &QAbstractButton::clicked, this, [this] { askAddNew(); });
    connect(addFolderNLBtn, &QAbstractButton::clicked, this, [this] { askAddFromFolder(); });
    connect(renameBtn, &QAbstractButton::clicked, this, [this] { askRename(); });
    connect(saveAsBtn, &QAbstractButton::clicked, this, [this] { askSaveAs(); });
    connect(copyAsLinkBtn, &QAbstractButton::clicked, this, [this] { copyAsLink(); });
    connect(delNLBtn, &QAbstractButton::clicked, this, [this] { deleteCurrent(); });
    connect(loadBtn, &QAbstractButton::clicked, this, [this] { load(); });
    closeOnEscape = true;
    loaded();
}

TNLinesDlg::~TNLinesDlg() = default;

std::function<std::string(QWidget*)>& TNLinesDlg::chooseNLineFile() {
    static std::function<std::string(QWidget*)> choose = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Add from folder"), {},
                                            QStringLiteral("N-Lines (*.nl)"))
            .toStdString();
    };
    return choose;
}

void TNLinesDlg::init(const std::string& f, const std::string& name, bool manage) {
    folder = includeTrailingDelimiter(f, true);
    selectedName = name;
    onRenaming = nullptr;
    onRenamed = nullptr;
    onDeleted = nullptr;
    if (manage) {
        helpBtn->setHelp(windowTitle(), 101);
    }
    rightPanel->setVisible(manage);
    helpBtn->setVisible(manage);
    refreshList();
    // The N-line the opener names is the selected row at first.
    const auto found = LV->findItems(QString::fromStdString(name), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) LV->setCurrentItem(found.front());
    updateButtons();
}

std::string TNLinesDlg::currentName() const {
    const QListWidgetItem* item = LV->currentItem();
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

void TNLinesDlg::refreshList(const std::string& show) {
    int row = LV->currentRow();
    TStringList files;
    if (!folder.empty()) listFiles(folder + "*.nl", files);
    QStringList names;
    for (int32_t i = 0; i < files.count(); ++i) names << QString::fromStdString(extractName(files.get(i)));
    names.sort(Qt::CaseInsensitive);
    {
        const QSignalBlocker block(LV);
        LV->clear();
        LV->addItems(names);
        if (const int at = show.empty() ? -1 : int(names.indexOf(QString::fromStdString(show))); at >= 0) row = at;
        if (row >= 0 && row < LV->count()) {
            LV->setCurrentRow(row);
            LV->scrollToItem(LV->item(row));
        }
    }
    updateButtons();
}

void TNLinesDlg::updateButtons() {
    const std::string n = currentName();
    renameBtn->setEnabled(!n.empty() && !TNLine::isSpecialLine(n));
    delNLBtn->setEnabled(!n.empty() && !TNLine::isHelpOrTempLine(n));
    saveAsBtn->setEnabled(!n.empty());
    copyAsLinkBtn->setEnabled(!n.empty());
    loadBtn->setEnabled(!n.empty());
}

void TNLinesDlg::addNew(const std::string& name) {
    if (isNLineName(name) && !fileExists(folder + name)) createEmptyFile(folder + name);
    refreshList(name);
}

void TNLinesDlg::renameTo(const std::string& newName) {
    const std::string old = currentName();
    if (old.empty() || TNLine::isSpecialLine(old) || !isNLineName(newName)) return;
    bool renamed = false;
    if (!fileExists(folder + newName)) {
        if (onRenaming) onRenaming(old, newName);
        renamed = renameFile(folder + old, folder + newName);
        if (renamed) {
            if (onRenamed) onRenamed(old, newName);
            if (selectedName == old) selectedName = newName;
        }
    }
    refreshList(renamed ? newName : std::string());
}

void TNLinesDlg::deleteCurrent() {
    const std::string name = currentName();
    if (name.empty() || TNLine::isHelpOrTempLine(name)) return;
    deleteFile(folder + name);
    if (!fileExists(folder + name)) {
        if (onDeleted) onDeleted(name);
        if (selectedName == name) selectedName.clear();
    }
    refreshList();
}

void TNLinesDlg::saveAs(const std::string& targetFolder, const std::string& newName) {
    const std::string old = currentName();
    if (old.empty() || !isNLineName(newName)) return;
    const std::string target = (targetFolder.empty() ? folder : includeTrailingDelimiter(targetFolder, true)) + newName;
    if (onRenaming) onRenaming(old, newName);
    if (!samePath(target, folder + old)) {
        try {
            copyFile(folder + old, target);
        } catch (const std::exception&) {
            // A target that cannot be written leaves the list as it was.
        }
    }
    refreshList();
}

void TNLinesDlg::copyAsLink() {
    const std::string name = currentName();
    if (name.empty()) return;
    auto links = TNLinks::createOwning();
    links->add(TNLink::createSub(name));
    links->copyToClipboard();
}

std::string TNLinesDlg::addFromFile(const std::string& path) {
    if (path.empty() || !fileExists(path) || extractExtLower(path) != "nl") return {};
    const std::string own = extractName(path);
    std::string target;
    uniqueFileName(folder + own, target);
    std::string added;
    try {
        if (copyFile(path, target)) added = extractName(target);
    } catch (const std::exception&) {
    }
    if (!added.empty() && added != own && vx) vx->frame().showInformation("Added as " + added);
    refreshList(added);
    return added;
}

void TNLinesDlg::load() {
    const std::string name = currentName();
    if (!name.empty()) selectedName = name;
    done(1);
}

void TNLinesDlg::askAddNew() {
    std::string name;
    if (askNLineName(this, "Add new N-Line", name, false, nullptr)) addNew(name);
}

void TNLinesDlg::askRename() {
    const std::string old = currentName();
    if (old.empty() || TNLine::isSpecialLine(old)) return;
    std::string name = old;
    if (askNLineName(this, "Rename N-Line to:", name, false, nullptr)) renameTo(name);
}

void TNLinesDlg::askSaveAs() {
    const std::string old = currentName();
    if (old.empty()) return;
    std::string name = old, target;
    if (askNLineName(this, saveAsBtn->text() + ":", name, true, &target)) saveAs(target, name);
}

void TNLinesDlg::askAddFromFolder() {
    if (chooseNLineFile()) addFromFile(chooseNLineFile()(this));
}

void TNLinesDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    if (event->spontaneous()) return;
    refreshList();
    LV->setMinimumWidth(std::max(200, LV->viewport()->width()));
}

// ---- TcrNLineNameDlg ------------------------------------------------------------------------

TcrNLineNameDlg::TcrNLineNameDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("crNLineNameDlg");
    resize(330, 110);
    auto* rows = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    ed = new QLineEdit(this);
    ed->setObjectName("ed");
    line->addWidget(ed, 1);
    PFNameBtn = namedButton(this, "PFNameBtn", "...");
    line->addWidget(PFNameBtn);
    rows->addLayout(line);
    refusedLabel = new QLabel(this);
    refusedLabel->hide();
    rows->addWidget(refusedLabel);
    // A refused name keeps the dialog open: the button closes it only through okClicked.
    OKBtn = namedButton(this, "OKBtn", "OK");
    cancelBtn = cancelButton(this);
    rows->addLayout(rowOf({nullptr, OKBtn, cancelBtn}));
    connect(OKBtn, &QAbstractButton::clicked, this, [this] { okClicked(); });
    connect(ed, &QLineEdit::returnPressed, this, [this] { okClicked(); });
    connect(PFNameBtn, &QAbstractButton::clicked, this, [this] { pickFile(); });
    closeOnEscape = true;
    loaded();
}

void TcrNLineNameDlg::init(const QString& caption, const std::string& name) {
    setWindowTitle(caption);
    ed->setText(QString::fromStdString(name));
    folder.clear();
    PFNameBtn->hide();
}

std::string TcrNLineNameDlg::name() const { return ed->text().toStdString(); }

void TcrNLineNameDlg::okClicked() {
    std::string text = ed->text().trimmed().toStdString();
    if (text.empty()) {
        done(2);
        return;
    }
    // The name is joined to the N-line folder: a separator would reach out of it.
    if (text.find_first_of("/\\") != std::string::npos) {
        refusedLabel->setText("An N-Line name holds no \"/\" or \"\\\".");
        refusedLabel->show();
        ed->setFocus();
        return;
    }
    ensureFileExt(text, "nl");
    ed->setText(QString::fromStdString(text));
    done(1);
}

void TcrNLineNameDlg::pickFile() {
    const QString path = QFileDialog::getSaveFileName(this, windowTitle(), QString::fromStdString(folder),
                                                      QStringLiteral("N-Lines (*.nl)"));
    if (path.isEmpty()) return;
    const std::string file = path.toStdString();
    if (extractExtLower(file) != "nl") return;
    folder = extractPath(file);
    ed->setText(QString::fromStdString(extractName(file)));
    done(1);
}

// ---- TNLineInsDlg ---------------------------------------------------------------------------

TNLineInsDlg::TNLineInsDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "NLineInsDlg", "Insert docs into N-Line", QSize(360, 110));
    auto* line = new QHBoxLayout;
    Label1 = new QLabel("Doc Library /", this);
    srcFocsCBox = new QComboBox(this);
    srcFocsCBox->setObjectName("srcFocsCBox");
    srcFocsCBox->setMaxVisibleItems(12);
    line->addWidget(Label1);
    line->addWidget(srcFocsCBox, 1);
    rows->addLayout(line);
    insBtn = namedButton(this, "insBtn", "Insert");
    cancelBtn = cancelButton(this);
    helpBtn = new TvxHelpBtn(this);
    rows->addLayout(rowOf({insBtn, cancelBtn, nullptr, helpBtn}));
    connect(insBtn, &QAbstractButton::clicked, this, [this] { insert(); });
    closeOnEscape = true;
    loaded();
}

TNLineInsDlg::~TNLineInsDlg() = default;

void TNLineInsDlg::init(TfocWindow* v) {
    view = v;
    if (TdocLibrary* library = TdocLibrary::current()) {
        TqtComboList list(*srcFocsCBox);
        library->packages().fillDocSetChoices(list, true);
    }
    if (srcFocsCBox->count() > 1) srcFocsCBox->setCurrentIndex(1);
    docs.reset();
    helpBtn->setHelp(windowTitle(), 102);
}

void TNLineInsDlg::insert() {
    insBtn->setText("wait ...");
    // The work below holds the event loop: the button takes its new caption's room now.
    if (layout()) layout()->activate();
    insBtn->repaint();
    if (TdocLibrary* library = TdocLibrary::current()) {
        TqtComboList list(*srcFocsCBox);
        docs = library->packages().docSetOfChoice(list, view ? view->masterView() : nullptr);
    }
    done(1);
}

// ---- the N-line window's questions ----------------------------------------------------------

void installNLineDialogs() {
    TNLineDlg::Tservices& s = TNLineDlg::services();
    s.chooseNLine = [](TNLineDlg& owner, std::string& name) {
        if (!vx) return false;
        TNLinesDlg dlg(&owner);
        dlg.init(vx->nLinesDir(), owner.nLineName, true);
        dlg.onRenaming = [&owner](const std::string& old, const std::string&) { TNLineDlg::lineAboutToBeUsed(&owner, old); };
        dlg.onRenamed = [](const std::string& old, const std::string& now) { TNLineDlg::lineRenamed(old, now); };
        dlg.onDeleted = [](const std::string& gone) { TNLineDlg::lineDeleted(gone); };
        if (dlg.showModal() != 1 || dlg.selectedName.empty()) return false;
        name = dlg.selectedName;
        TNLineDlg::lineAboutToBeUsed(&owner, name);
        return true;
    };
    s.askName = [](QWidget* owner, const std::string& caption, std::string& name) {
        return askNLineName(owner, QString::fromStdString(caption), name, false, nullptr);
    };
    s.chooseDocs = [](QWidget* owner, TfocWindow* view, std::vector<std::string>& files) {
        TNLineInsDlg dlg(owner);
        dlg.init(view);
        if (dlg.showModal() != 1 || !dlg.docs) return false;
        for (int32_t i = 0; i < dlg.docs->count(); ++i) files.push_back(dlg.docs->get(i));
        return !files.empty();
    };
}

}  // namespace trevix
