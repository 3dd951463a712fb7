#include "trevix/dialogs/ui/vxLibEditorDlgs.h"

#include <QCoreApplication>
#include <QEvent>
#include <exception>

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/ui/vxFormPlacement.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxBitmapLibDlgs.h"
#include "trevix/figures/ui/vxEdSymLV.h"
#include "trevix/figures/ui/vxFontCharsDlg.h"
#include "trevix/figures/ui/vxSymDlg.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/foundation/vxCharClass.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/uikit/ui/vxColorDlg.h"
#include "trevix/uikit/ui/vxDirTree.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxEdColorLV.h"
#include "trevix/uikit/ui/vxEdTexLv.h"
#include "trevix/uikit/ui/vxHSLDlg.h"
#include "trevix/uikit/ui/vxSplitter.h"
#include "trevix/uikit/ui/vxTexDlg.h"

namespace trevix {

namespace {

bool sameFileIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

TlibDirTreeUser1& libraryPart(TsingleFileDirTree& tree) { return dynamic_cast<TlibDirTreeUser1&>(*tree.user); }

constexpr int treeWidth = 219;

}  // namespace

// ---- the shared editor

TlibEditorDlg::TlibEditorDlg(QWidget* parent, const char* caption, std::string kind, int32_t helpText)
    : TvxAlignedDlg(parent), kind_(std::move(kind)), helpText_(helpText) {
    setWindowTitle(QString::fromLatin1(caption));
    upperPanel = new TalignPanel(this);
    upperPanel->resize(640, 260);
    hSplitter = new TvxSplitter(this);
    hSplitter->resize(10, TvxSplitter::barSize);
    bottomPanel = new TalignPanel(this);
    bottomPanel->resize(640, 40);
    lowerPanel = new TalignPanel(this);
    closeBtn = new TvxCloseDlgBtn(bottomPanel);
    helpBtn = new TvxHelpBtn(bottomPanel);
}

TlibEditorDlg::~TlibEditorDlg() = default;

void TlibEditorDlg::arrange(TsingleFileDirTree* tree, TlibFileLV* top, TlibFileLV* bottomLeft,
                            TlibFileLV* bottomRight, std::initializer_list<TvxButton*> toolButtons) {
    tree_ = tree;
    lists_ = {top, bottomLeft, bottomRight};
    wheelControls_ = {tree, top, bottomLeft, bottomRight};
    tree->resize(treeWidth, 10);
    bottomLeft->resize(treeWidth, 10);
    vSplitter = new TvxSplitter(lowerPanel);
    vSplitter->resize(TvxSplitter::barSize, 10);
    setAlign(*upperPanel, Talign::alTop);
    setAlign(*hSplitter, Talign::alTop);
    setAlign(*bottomPanel, Talign::alBottom);
    setAlign(*lowerPanel, Talign::alClient);
    setAlign(*tree, Talign::alLeft);
    setAlign(*top, Talign::alClient);
    setAlign(*bottomLeft, Talign::alLeft);
    setAlign(*vSplitter, Talign::alLeft);
    setAlign(*bottomRight, Talign::alClient);
    hSplitter->setAlignKind(Talign::alTop);
    hSplitter->setControlFirst(upperPanel);
    hSplitter->setControlSecond(lowerPanel);
    vSplitter->setControlFirst(bottomLeft);
    vSplitter->setControlSecond(bottomRight);
    int x = 8;
    for (TvxButton* b : toolButtons) {
        const int w = std::max(150, b->fontMetrics().horizontalAdvance(b->text()) + 24);
        b->setGeometry(x, 5, w, 30);
        x += w + 6;
    }
    closeBtn->setGeometry(x, 5, 80, 30);
    helpBtn->setGeometry(x + 86, 5, 24, 30);
    // The library of the selection dialogs when they were given another than the system's.
    if (kind_ == "symbols") libraryPart(*tree).libraryFolder = TvxSymDlg::symbolsFolder;
    if (kind_ == "textures") libraryPart(*tree).libraryFolder = TvxTexDlg::texturesFolder;
    resize(std::max(640, x + 130), 560);
    loaded();
    initDlg();
}

void TlibEditorDlg::initDlg() {
    TvxDlg::initDlg();
    helpBtn->setHelp(windowTitle(), helpText_);
    TedLibDirTreeUser1& part = dynamic_cast<TedLibDirTreeUser1&>(*tree_->user);
    part.onShowInView = [this](TdirTree&, int32_t command, const std::string& file) {
        listForCommand(command, file);
    };
    part.onFoldersChanged = [this](TdirTree&) { treeChanged(); };
    part.onOpenFile = [this](const std::string& file) { pasteIntoFile(file); };
}

void TlibEditorDlg::setEvents() { TvxDlg::setEvents(); }

std::string TlibEditorDlg::rootPath() const {
    TlibDirTreeUser1& part = libraryPart(*tree_);
    if (part.rootParent.empty()) part.initRoot();
    return part.rootPath();
}

TlibFileLV* TlibEditorDlg::listForCommand(int32_t command, const std::string& file) {
    if (command < 279 || command > 281 || file.empty()) return nullptr;
    for (TlibFileLV* l : lists_)
        if (sameFileIgnoringCase(l->filePath, file)) return l;
    TlibFileLV* l = lists_[size_t(command - 279)];
    l->openFile(file);
    return l;
}

void TlibEditorDlg::treeChanged() {
    const std::string root = rootPath();
    for (TlibFileLV* l : lists_) {
        if (l->filePath.empty()) continue;
        // Library files are named by unique ids, so a file is found again by its name wherever
        // its folder went; a file that went with a deleted folder is let go.
        try {
            l->openFileByName(root, l->fileName());
        } catch (const std::exception& e) {
            showError(e.what());
        }
    }
}

void TlibEditorDlg::pasteIntoFile(const std::string& file) {
    if (file.empty()) return;
    for (TlibFileLV* l : lists_) {
        if (!sameFileIgnoringCase(l->filePath, file)) continue;
        if (TlibListEditor* editor = l->listEditor()) editor->pasteAt(-1);
        return;
    }
    try {
        appendClipboardToFile(file);
    } catch (const std::exception& e) {
        showError(e.what());
    }
}

bool TlibEditorDlg::listsCanLeave() {
    // Every answer first: a Cancel anywhere leaves every list as it was, saved or not.
    std::array<int, 3> answers{7, 7, 7};
    for (size_t i = 0; i < lists_.size(); ++i) {
        TlibFileLV& l = *lists_[i];
        if (!l.modified || !l.hasFile()) continue;
        const std::string question = "Save changes in " + l.captionText().toStdString() + " ?";
        answers[i] = TsingleFileLV::confirmService ? TsingleFileLV::confirmService(question) : 6;
        if (answers[i] == 2) return false;
    }
    for (size_t i = 0; i < lists_.size(); ++i) {
        TlibFileLV& l = *lists_[i];
        if (!l.modified || !l.hasFile()) continue;
        if (answers[i] == 6) l.saveItems();
        l.modified = false;
    }
    return true;
}

void TlibEditorDlg::done(int result) {
    try {
        if (!listsCanLeave()) return;
    } catch (const std::exception& e) {
        // A list that could not be written stays open with its changes.
        showError(e.what());
        return;
    }
    if (vx) vx->colorWindowPlacement = getFormPlacement(*this);
    TvxDlg::done(result);
}

void TlibEditorDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    TlibDirTreeUser1& part = libraryPart(*tree_);
    if (!tree_->firstNode()) tree_->loaded();
    part.selectPath(libraryPath);
    // No two list files of one library may have one name: lists and trees find files by name.
    const std::string root = rootPath();
    if (root.size() > 1 && directoryExists(root)) makeIdNamesUnique(root, "txt");
    for (TlibFileLV* l : lists_) l->updateCaption();
    refreshClipboardView();
}

void TlibEditorDlg::repaintLists() {
    for (TlibFileLV* l : lists_) l->viewport()->update();
}

void showLibraryEditor(TlibEditorDlg& editor, TvxDlg& over, const std::string& folder) {
    editor.libraryPath = folder;
    if (vx) setFormPlacement(editor, vx->colorWindowPlacement);
    editor.showModalReplacing(&over);
}

// ---- symbols

namespace {

// Calls back when the tool window goes, by its Close button or the window's own.
void onToolHidden(TvxDlg* tool, TvxButton* button) {
    QObject::connect(tool, &QDialog::finished, button, [button](int) { trySetFocus(button); });
}

}  // namespace

TvxEdSymDlg::TvxEdSymDlg(QWidget* parent) : TkindEditorDlg(parent, "Edit symbol tree", "symbols", 35) {
    availCharsBtn = captionedButton(bottomPanel, QStringLiteral("Available characters"));
    availIconsBtn = captionedButton(bottomPanel, QStringLiteral("Available icons"));
    arrange({availCharsBtn, availIconsBtn});
}

void TvxEdSymDlg::initDlg() {
    TlibEditorDlg::initDlg();
    charsTool = new TfontCharsDlg(this);
    charsTool->useAsTool();
    iconLib = new TvxIconLibDlg(this);
    onToolHidden(charsTool, availCharsBtn);
    for (TedSymLV* l : {LvRT, LvLB, LvRB}) l->installEventFilter(this);
}

void TvxEdSymDlg::setEvents() {
    TlibEditorDlg::setEvents();
    setOnClick(availCharsBtn, [this](QObject*) { searchCharacters(focusedSymbol()); });
    setOnClick(availIconsBtn, [this](QObject*) { searchIcons(nullptr); });
}

bool TvxEdSymDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        for (TedSymLV* l : {LvRT, LvLB, LvRB})
            if (watched == l) {
                focusedList = l;
                cacheControlDc(l, l->viewport());
            }
    return TlibEditorDlg::eventFilter(watched, event);
}

TobjSym* TvxEdSymDlg::focusedSymbol() const {
    if (!focusedList) return nullptr;
    TvxLV::Titem* item = focusedList->selectedItem();
    return item ? focusedList->itemSymbol(item) : nullptr;
}

void TvxEdSymDlg::searchCharacters(void* symbol) {
    const TobjSym none;
    const TobjSym& s = symbol ? *static_cast<const TobjSym*>(symbol) : none;
    std::string fontName;
    uint32_t packed = 0;
    const bool hasChar = s.firstChar(fontName, packed);
    const uint32_t high = packed & 0xFFFF;
    const uint32_t cp = isHighSurrogate(high) ? surrogatesToCodePoint(high, packed >> 16) : high;
    charsTool->selectFont(fontName, hasChar, cp);
    showOver(*charsTool, this);
}

void TvxEdSymDlg::searchIcons(void*) {
    iconLib->showModal();
    repaintLists();
}

bool TvxEdSymDlg::appendClipboardToFile(const std::string& file) {
    if (!vx || !vx->clipboard || !vx->clipboard->hasSymbols()) return false;
    std::unique_ptr<TObject> got = vx->clipboard->symbolsFromClipboard();
    auto* symbols = dynamic_cast<TvxSymList*>(got.get());
    if (!symbols) return false;
    TvxSymList list;
    list.loadFromFile(file);
    list.addCopies(*symbols, false);
    if (!list.saveToFile(file)) showError("Cannot write " + file);
    return true;
}

void TvxEdSymDlg::refreshClipboardView() {
    if (vx && vx->clipboard) vx->clipboard->hasSymbols();
}

// ---- colours

TvxEdColorDlg::TvxEdColorDlg(QWidget* parent) : TkindEditorDlg(parent, "Edit color-tree", "colors", 33) {
    otherBtn = captionedButton(bottomPanel, QStringLiteral("Available colors"));
    arrange({otherBtn});
}

void TvxEdColorDlg::initDlg() {
    TlibEditorDlg::initDlg();
    colorTool = new THSLDlg(this);
    colorTool->useAsTool();
    onToolHidden(colorTool, otherBtn);
    for (TedColorLV* l : {LvRT, LvLB, LvRB})
        l->editorPart()->onPick = [this](TColor c, const QString& name) { colorPicked(c, name); };
}

void TvxEdColorDlg::setEvents() {
    TlibEditorDlg::setEvents();
    setOnClick(otherBtn, [this](QObject*) { showSpectrum(); });
}

void TvxEdColorDlg::colorPicked(TColor colour, const QString& name) {
    pickedColor = colour;
    pickedColorName = name;
    if (!colorTool->isVisible()) return;
    colorTool->spectrumColor = colour;
    colorTool->spectrumColorName = name;
    colorTool->showColor();
}

void TvxEdColorDlg::showSpectrum() {
    colorTool->spectrumColor = pickedColor;
    colorTool->spectrumColorName = pickedColorName;
    colorTool->showColor();
    showOver(*colorTool, this);
}

bool TvxEdColorDlg::appendClipboardToFile(const std::string& file) {
    if (!vx || !vx->clipboard || !vx->clipboard->hasColor()) return false;
    TvxColorList colours;
    if (!vx->clipboard->colorsFromClipboard(colours)) return false;
    TvxColorList list;
    loadColorFile(list, file);
    for (int32_t i = 0; i < colours.count(); ++i) addColor(list, colours[i], colorAt(colours, i));
    saveColorFile(list, file);
    return true;
}

void TvxEdColorDlg::refreshClipboardView() {
    if (vx && vx->clipboard) vx->clipboard->hasColor();
}

// ---- textures

TvxEdTexDlg::TvxEdTexDlg(QWidget* parent) : TkindEditorDlg(parent, "Edit texture tree", "textures", 34) {
    availableBtn = captionedButton(bottomPanel, QStringLiteral("Available textures"));
    arrange({availableBtn});
}

void TvxEdTexDlg::initDlg() {
    TlibEditorDlg::initDlg();
    texLib = new TvxTexLibDlg(this);
}

void TvxEdTexDlg::setEvents() {
    TlibEditorDlg::setEvents();
    setOnClick(availableBtn, [this](QObject*) { searchTextures(); });
}

void TvxEdTexDlg::searchTextures() {
    texLib->showModal();
    repaintLists();
}

bool TvxEdTexDlg::appendClipboardToFile(const std::string& file) {
    constexpr uint8_t texLinksClipKind = 11;
    if (!vx || !vx->clipboard || vx->clipboard->content() != texLinksClipKind || !vx->clipboard->texLinks)
        return false;
    TvxTexLinks links;
    links.loadFromFile(file);
    links.addMissing(*vx->clipboard->texLinks);
    links.saveToFile(file);
    return true;
}

// ---- the selection dialogs open the editors in their place

namespace {

template <class Editor>
void openEditorInPlace(TvxDlg& over, const std::string& folder) {
    Editor editor(over.parentWidget());
    showLibraryEditor(editor, over, folder);
}

void installLibraryEditors() {
    TvxSymDlg::editSymbolsHook = openEditorInPlace<TvxEdSymDlg>;
    TvxColorDlg::editColorsHook = openEditorInPlace<TvxEdColorDlg>;
    TvxTexDlg::editTexturesHook = openEditorInPlace<TvxEdTexDlg>;
}

}  // namespace

// With the application object: the hooks are statics of other units, which a module initialiser
// of this one could run before and then see emptied again.
Q_COREAPP_STARTUP_FUNCTION(installLibraryEditors)

}  // namespace trevix
