#include "trevix/uikit/ui/vxDirTree.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/shellFiles.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxSingleFileLV.h"

namespace trevix {

namespace fs = std::filesystem;

namespace {

// The tree whose folder waits on the clipboard as its library-folder content.
QPointer<TdirTree>& folderClipSource() {
    static QPointer<TdirTree> source;
    return source;
}

constexpr uint8_t folderClipKind = 14;
constexpr uint8_t texturesClipKind = 11;

// The program's clipboard content kind; without a system object only folders are known.
uint8_t dirTreeClipContent() {
    if (vx && vx->clipboard) return vx->clipboard->content();
    return folderClipSource() ? folderClipKind : 0;
}

bool sameTextIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The names of the subfolders, "." and ".." left out.
std::vector<std::string> subfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_directory(ec2)) names.push_back(it->path().filename().string());
    }
    return names;
}

bool hasSubfolder(const std::string& folder) { return !subfolderNames(folder).empty(); }

// The hourglass while a folder operation runs, the previous cursor after it.
struct TwaitCursor {
    TwaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TwaitCursor() { QApplication::restoreOverrideCursor(); }
};

void errorBeep() { QApplication::beep(); }

}  // namespace

bool validFolderName(const std::string& name) {
    return !name.empty() && name.find_first_of("\\*?/=\"<>|:,;+^") == std::string::npos;
}

// ---- the shell

TdirTreeUser::TdirTreeUser(TdirTree& control) : control(control) { control.user.reset(this); }

TdirTree::TdirTree(QWidget* parent) : TvxTv(parent) {}

TdirTree::~TdirTree() {
    // The part's handlers go before the part does.
    onNodeEditing = nullptr;
    onNodeEdited = nullptr;
    onNodeExpanding = nullptr;
    onNodeDragOver = nullptr;
    onNodeDrop = nullptr;
    user.reset();
}

TdirTreeUser1* TdirTree::folderPart() const { return dynamic_cast<TdirTreeUser1*>(user.get()); }

void TdirTree::loaded() {
    loaded_ = true;
    if (user) user->loaded();
}

void TdirTree::showEvent(QShowEvent* event) {
    TvxTv::showEvent(event);
    if (!loaded_) loaded();
}

void TdirTree::mousePressEvent(QMouseEvent* event) {
    TvxTv::mousePressEvent(event);
    pressed_ = event->button() == Qt::LeftButton;
    pressPos_ = event->position().toPoint();
    if (user && event->button() == Qt::LeftButton) user->mouseDown(pressPos_);
}

void TdirTree::mouseMoveEvent(QMouseEvent* event) {
    // A folder is dragged only where the holder allows it (the tree's drag mode).
    if (pressed_ && dragEnabled() && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        pressed_ = false;
        TvxTv::mouseMoveEvent(event);
        return;
    }
    TvxTv::mouseMoveEvent(event);
}

void TdirTree::keyPressEvent(QKeyEvent* event) {
    // Only the arrow keys move in the tree; Home, End, F2 and letters do nothing.
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        event->accept();
        return;
    }
    TvxTv::keyPressEvent(event);
    if (user) user->keyDown(key);
}

void TdirTree::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    TdirTreeUser1* part = folderPart();
    if (!part || !part->popup) return;
    part->buildMenu();
    part->popup->popUp(this, event->pos().x(), event->pos().y());
}

// ---- the folder part

TdirTreeUser1::TdirTreeUser1(TdirTree& tree) : TdirTreeUser(tree) {
    tree.resize(180, 120);
    createPopup();
    tree.setSortingEnabled(false);
    tree.onNodeEditing = [this](TvxTv::Tnode* node, bool& allow) {
        allow = editingAllowed(node);
        if (allow) editedCaption_ = node->text(0);
    };
    tree.onNodeEdited = [this](TvxTv::Tnode* node, QString& text) { edited(node, text); };
    tree.onNodeExpanding = [this](TvxTv::Tnode* node, bool& allow) {
        allow = true;
        expanding(node);
    };
    tree.onNodeDragOver = [this](QObject* source, TvxTv::Tnode* node, bool& accept, TvxTv::TdragState) {
        accept = dragOver(source, node);
    };
    tree.onNodeDrop = [this](QObject* source, TvxTv::Tnode*) {
        dragDrop(source, control.viewport()->mapFromGlobal(QCursor::pos()));
    };
}

TdirTreeUser1::~TdirTreeUser1() {
    if (folderClipSource() == &control) folderClipSource() = nullptr;
}

void TdirTreeUser1::loaded() {
    refill();
    if (TvxTv::Tnode* root = control.firstNode()) control.expandNode(root, false);
}

void TdirTreeUser1::refill() {
    control.beginUpdate();
    {
        const QSignalBlocker quiet(&control);
        control.clearNodes();
    }
    fill();
    control.endUpdate();
}

void TdirTreeUser1::fill() {
    const QSignalBlocker quiet(&control);
    TvxTv::Tnode* root = control.addRoot(QString::fromStdString(rootName));
    control.setHasChildren(root, true);
    control.setImageIndex(root, -1);
    control.setSelectedIndex(root, -1);
}

std::string TdirTreeUser1::nodePath(const TvxTv::Tnode* node) const {
    std::vector<std::string> names;
    for (; node; node = node->parent()) names.push_back(node->text(0).toStdString());
    std::string path = rootParent;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += *it + "/";
    return path;
}

void TdirTreeUser1::addSubfolders(TvxTv::Tnode* node, const std::string& folder) {
    control.beginUpdate();
    const QSignalBlocker quiet(&control);
    for (const std::string& name : subfolderNames(folder)) {
        TvxTv::Tnode* child = control.addChild(node, QString::fromStdString(name));
        control.setHasChildren(child, hasSubfolder(folder + name + "/"));
        control.setImageIndex(child, -1);
        control.setSelectedIndex(child, -1);
    }
    control.endUpdate();
}

void TdirTreeUser1::expanding(TvxTv::Tnode* node) {
    // A node marked as having children but without them reads its folder now.
    if (!node || node->childCount() > 0) return;
    const std::string path = nodePath(node);
    {
        const QSignalBlocker quiet(&control);
        control.setHasChildren(node, false);
    }
    addSubfolders(node, path);
    // By caption, letter case significant, in the locale's order.
    node->sortChildren(0, Qt::AscendingOrder);
}

void TdirTreeUser1::makeCurrent(TvxTv::Tnode* node) {
    if (!node) return;
    control.selectNode(node);
    const std::string path = nodePath(node);
    if (!sameTextIgnoringCase(path, currentPath)) currentPath = path;
    if (onFolderSelect) onFolderSelect(control);
}

TvxTv::Tnode* TdirTreeUser1::labelAt(const QPoint& pos) const {
    TvxTv::Tnode* node = control.itemAt(pos);
    if (!node) return nullptr;
    QRect r = control.visualItemRect(node);
    r.setWidth(control.fontMetrics().horizontalAdvance(node->text(0)) + 8);
    return r.contains(pos) ? node : nullptr;
}

void TdirTreeUser1::mouseDown(const QPoint& pos) {
    if (TvxTv::Tnode* node = labelAt(pos)) makeCurrent(node);
}

void TdirTreeUser1::keyDown(int) {
    if (TvxTv::Tnode* node = control.selectedNode()) makeCurrent(node);
}

void TdirTreeUser1::selectPath(const std::string& path) {
    if (path.empty() || sameTextIgnoringCase(path, requestedPath) || !directoryExists(path)) return;
    requestedPath = path;
    expandToPath(path);
}

void TdirTreeUser1::refillAndSelect(const std::string& path) {
    refill();
    expandToPath(path);
}

void TdirTreeUser1::expandToPath(const std::string& path) {
    if (path.size() < 2 || !directoryExists(path)) return;
    TvxTv::Tnode* node = control.firstNode();
    if (!node) return;
    control.beginUpdate();
    if (node->childCount() == 0) expanding(node);
    if (node->isExpanded()) control.collapseNode(node, true);
    const std::string root = rootPath();
    std::string rest = path.size() >= root.size() && sameTextIgnoringCase(path.substr(0, root.size()), root)
                           ? path.substr(root.size())
                           : std::string();
    for (size_t slash; (slash = rest.find('/')) != std::string::npos;) {
        const std::string segment = rest.substr(0, slash + 1);
        rest.erase(0, slash + 1);
        TvxTv::Tnode* match = nullptr;
        for (int i = 0; i < node->childCount() && !match; ++i)
            if (sameTextIgnoringCase(node->child(i)->text(0).toStdString() + "/", segment)) match = node->child(i);
        if (!match) {
            control.endUpdate();
            return;
        }
        control.selectNode(match);
        expanding(match);
        control.expandNode(match, false);
        control.scrollToItem(match);
        node = match;
    }
    control.endUpdate();
    if (!sameTextIgnoringCase(path, currentPath)) currentPath = path;
    if (onFolderSelect) onFolderSelect(control);
}

bool TdirTreeUser1::editingAllowed(TvxTv::Tnode* node) { return isBelowRoot(node) && !control.readOnly; }

void TdirTreeUser1::edited(TvxTv::Tnode* node, QString& text) {
    if (!isBelowRoot(node) || text == editedCaption_) return;
    const std::string name = text.toStdString();
    if (!validFolderName(name)) {
        if (!text.isEmpty()) {
            errorBeep();
            showError("Invalid Directory Name\r" + name);
        }
        text = editedCaption_;
        return;
    }
    // The node may show the new caption already; its folder still has the old name.
    const std::string parent = nodePath(node->parent());
    const std::string folder = parent + editedCaption_.toStdString() + "/";
    bool done;
    {
        TwaitCursor wait;
        done = platform::shellFileOp(platform::TshellFileOp::rename, folder, parent + name);
    }
    if (!done) {
        text = editedCaption_;
        return;
    }
    node->setText(0, text);
    makeCurrent(node);
    if (onFoldersChanged) onFoldersChanged(control);
}

void TdirTreeUser1::createPopup() { popup = std::make_unique<TdirTreePop>(control); }

bool TdirTreeUser1::newFolder(TvxTv::Tnode* parent, const std::string& name) {
    if (!parent) parent = control.selectedNode();
    if (!parent) return false;
    if (!validFolderName(name)) {
        errorBeep();
        showError("Folder Name contains invalid characters");
        return false;
    }
    const std::string path = nodePath(parent) + name + "/";
    if (!createFolder(path)) return false;
    folderCreated(path);
    control.beginUpdate();
    refillAndSelect(path);
    control.endUpdate();
    TvxTv::Tnode* node = control.selectedNode();
    if (node && name == "New" && sameTextIgnoringCase(nodePath(node), path)) control.editNode(node);
    return true;
}

bool TdirTreeUser1::deleteFolder(TvxTv::Tnode* node) {
    if (!isBelowRoot(node)) return false;
    TwaitCursor wait;
    const std::string path = nodePath(node);
    if (!directoryExists(path)) {
        errorBeep();
        showError(path + "not found");
        return false;
    }
    if (!platform::shellFileOp(platform::TshellFileOp::remove, path, "")) return false;
    TvxTv::Tnode* parent = node->parent();
    control.deleteNode(node);
    makeCurrent(parent);
    if (onFoldersChanged) onFoldersChanged(control);
    return true;
}

void TdirTreeUser1::clipFolder(int32_t op) {
    clipOp = -1;
    if (!control.selectedNode() || currentPath.empty()) return;
    clipPath = currentPath;
    clipOp = op;
    folderClipSource() = &control;
    if (vx && vx->clipboard) {
        vx->clipboard->beginPut();
        vx->clipboard->kind = folderClipKind;
        vx->clipboard->endPut();
    }
}

bool TdirTreeUser1::canPaste() { return dirTreeClipContent() == folderClipKind && folderClipSource() == &control; }

void TdirTreeUser1::paste() {
    if (folderClipSource() == &control) pasteFolder();
}

void TdirTreeUser1::pasteFolder() {
    if (!control.selectedNode() || currentPath.empty() || clipPath.empty()) return;
    if (currentPath.find(clipPath) != std::string::npos) {
        msgBox("Append to itself is not allowed", "", 0);
        return;
    }
    const std::string target = currentPath;
    if (clipOp == 39) {
        if (platform::shellFileOp(platform::TshellFileOp::move, clipPath, target)) {
            refillAndSelect(target);
            if (onFoldersChanged) onFoldersChanged(control);
        } else {
            showError("move operation failed");
        }
    } else if (clipOp == 40) {
        const std::vector<std::string> before = subfolderNames(target);
        if (platform::shellFileOp(platform::TshellFileOp::copy, clipPath, target)) {
            for (const std::string& name : subfolderNames(target))
                if (std::find(before.begin(), before.end(), name) == before.end()) folderCopied(target + name + "/");
            refillAndSelect(target);
        } else {
            showError("copy operation failed");
        }
    }
}

bool TdirTreeUser1::dragOver(QObject*, TvxTv::Tnode*) { return false; }

void TdirTreeUser1::dragDrop(QObject* source, const QPoint& pos) {
    if (source != &control) return;
    cutFolder();
    if (TvxTv::Tnode* node = labelAt(pos)) makeCurrent(node);
    pasteFolder();
}

void TdirTreeUser1::buildMenu() {
    if (!popup) return;
    TdirTreePop& m = *popup;
    m.newMenu();
    TvxTv::Tnode* sel = control.selectedNode();
    const bool below = isBelowRoot(sel);
    m.add("Add New", 277, sel != nullptr);
    m.add("Rename", 278, below);
    m.add("Delete", 42, below);
    m.separator();
    m.add("Cut", 39, below);
    m.add("Copy", 40, below);
    m.add("Paste", 41, canPaste());
    m.onCommand = [this](int32_t command) { doCommand(command); };
}

void TdirTreeUser1::doCommand(int32_t command) {
    switch (command) {
        case 277: newFolder(control.selectedNode(), "New"); break;
        case 278: control.editNode(control.selectedNode()); break;
        case 42: deleteFolder(control.selectedNode()); break;
        case 39: cutFolder(); break;
        case 40: copyFolder(); break;
        case 41: paste(); break;
        default: break;
    }
}

// ---- one library file per folder

void TsingleFileDirTreeUser1::refill() {
    initRoot();
    TdirTreeUser1::refill();
}

void TsingleFileDirTreeUser1::createPopup() { popup = std::make_unique<TsingleFileDirTreePop>(control); }

void TsingleFileDirTreeUser1::folderCopied(const std::string& path) {
    // No library file name may occur twice in a library.
    if (path.size() >= 3) renameAllToIds(path, "txt");
}

void TsingleFileDirTreeUser1::buildMenu() {
    if (!popup) return;
    TdirTreeUser1::buildMenu();
    const bool below = isBelowRoot(control.selectedNode());
    popup->separator();
    popup->add("Show in right top view", 279, below);
    popup->add("Show in left bottom view", 280, below);
    popup->add("Show in right bottom view", 281, below);
}

void TsingleFileDirTreeUser1::doCommand(int32_t command) {
    TdirTreeUser1::doCommand(command);
    if ((command == 279 || command == 280 || command == 281) && onShowInView)
        onShowInView(control, command, folderFile());
}

std::string TsingleFileDirTreeUser1::ensureFolderFile(const std::string& folder) {
    if (folder.size() < 3) return {};
    std::string path;
    if (findFirstMatch(folder, "*.txt", path)) return path;
    path = folder + newUniqueId() + ".txt";
    return createEmptyFile(path) ? path : std::string();
}

TsingleFileDirTreeUser1* TsingleFileDirTree::singleFilePart() const {
    return dynamic_cast<TsingleFileDirTreeUser1*>(user.get());
}

// ---- the libraries

TlibDirTreeUser1::TlibDirTreeUser1(TdirTree& tree, std::string library)
    : TsingleFileDirTreeUser1(tree), library(std::move(library)) {
    rootName = this->library;
}

void TlibDirTreeUser1::initRoot() {
    std::string folder = libraryFolder;
    if (folder.empty() && vx)
        folder = library == "colors" ? vx->colorsDir() : library == "symbols" ? vx->symbolsDir() : vx->texturesDir();
    if (folder.empty()) return;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    rootParent = extractPath(folder);
    rootName = extractName(folder);
}

bool TedLibDirTreeUser1::dragOver(QObject* source, TvxTv::Tnode* node) {
    if (!node) return false;
    if (source == &control) return true;
    auto* list = qobject_cast<TsingleFileLV*>(source);
    return list && list->editorLibrary() == library && isBelowRoot(node);
}

void TedLibDirTreeUser1::dragDrop(QObject* source, const QPoint& pos) {
    if (source == &control) {
        TdirTreeUser1::dragDrop(source, pos);
        return;
    }
    auto* list = qobject_cast<TsingleFileLV*>(source);
    if (!list || list->editorLibrary() != library) return;
    list->cutSelectedItems();
    if (TvxTv::Tnode* node = labelAt(pos)) makeCurrent(node);
    if (onOpenFile) onOpenFile(folderFile());
    control.viewport()->update();
}

bool TedLibDirTreeUser1::canPaste() {
    const uint8_t kind = dirTreeClipContent();
    if (kind == folderClipKind) return folderClipSource() == &control;
    if (library == "textures") return kind == texturesClipKind;
    if (!vx || !vx->clipboard) return false;
    return library == "colors" ? vx->clipboard->hasColor() : vx->clipboard->hasSymbols();
}

void TedLibDirTreeUser1::paste() {
    const uint8_t kind = dirTreeClipContent();
    if (kind == folderClipKind) {
        TdirTreeUser1::paste();
    } else if (library != "textures" || kind == texturesClipKind) {
        if (onOpenFile) onOpenFile(folderFile());
    }
}

}  // namespace trevix
