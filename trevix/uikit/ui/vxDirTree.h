// The folder trees of the colour, symbol and texture libraries: one root node for the library's
// root folder and one node per subfolder, read when its parent is expanded. The pickers select a
// folder in them; the library editors also create, rename, delete, cut, copy, paste and drag
// folders. Every folder of a library holds one library file, "*.txt", with a 36-character name.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxLibListPop.h"
#include "trevix/uikit/ui/vxTv.h"

namespace trevix {

class TdirTree;
class TdirTreeUser1;

class TdirTreeUser {
public:
    // Writes itself into the control's user field; the control owns it from then on.
    explicit TdirTreeUser(TdirTree& control);
    virtual ~TdirTreeUser() = default;
    TdirTree& control;

    virtual void loaded() {}
    virtual void mouseDown(const QPoint& pos) { (void)pos; }
    virtual void keyDown(int key) { (void)key; }
};

class TdirTree : public TvxTv {
    Q_OBJECT

public:
    explicit TdirTree(QWidget* parent = nullptr);
    ~TdirTree() override;

    std::unique_ptr<TdirTreeUser> user;
    TdirTreeUser1* folderPart() const;
    // The form holding the tree has been built: the part reads the root. Runs once, at the
    // first showing unless the holder calls it before.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool loaded_ = false;
    QPoint pressPos_;
    bool pressed_ = false;
};

class TdirTreePop : public TlibListPop {
public:
    explicit TdirTreePop(TdirTree& tree) : tree(tree) {}
    TdirTree& tree;
};

class TdirTreeUser1 : public TdirTreeUser {
public:
    explicit TdirTreeUser1(TdirTree& control);
    ~TdirTreeUser1() override;

    // The folder holding the library's root folder, with its trailing delimiter.
    std::string rootParent;
    // The root folder's name and the root node's caption.
    std::string rootName;
    std::unique_ptr<TdirTreePop> popup;
    std::string requestedPath;
    // The selected folder with its trailing delimiter; empty when none.
    std::string currentPath;
    std::function<void(TdirTree&)> onFolderSelect;
    std::function<void(TdirTree&)> onFoldersChanged;
    // The folder waiting to be pasted: 39 cut, 40 copy, anything else none.
    int32_t clipOp = -1;
    std::string clipPath;

    void loaded() override;
    void mouseDown(const QPoint& pos) override;
    void keyDown(int key) override;
    virtual void refill();
    virtual bool editingAllowed(TvxTv::Tnode* node);
    virtual void edited(TvxTv::Tnode* node, QString& text);
    virtual void createPopup();
    virtual bool dragOver(QObject* source, TvxTv::Tnode* node);
    virtual void dragDrop(QObject* source, const QPoint& pos);
    virtual void folderCreated(const std::string& path) { (void)path; }
    virtual bool canPaste();
    virtual void paste();
    virtual void folderCopied(const std::string& path) { (void)path; }

    void selectPath(const std::string& path);
    void refillAndSelect(const std::string& path);
    std::string rootPath() const { return rootParent + rootName + "/"; }
    // The folder of a node, with its trailing delimiter.
    std::string nodePath(const TvxTv::Tnode* node) const;
    bool isBelowRoot(const TvxTv::Tnode* node) const { return node && node->parent(); }
    bool newFolder(TvxTv::Tnode* parent, const std::string& name = "New");
    bool deleteFolder(TvxTv::Tnode* node);
    void cutFolder() { clipFolder(39); }
    void copyFolder() { clipFolder(40); }
    void pasteFolder();
    void expandToPath(const std::string& path);
    // Builds the menu as the context menu does before it pops up.
    virtual void buildMenu();
    virtual void doCommand(int32_t command);

protected:
    // The node becomes the selected one and its folder the current path; onFolderSelect fires.
    void makeCurrent(TvxTv::Tnode* node);
    // The node whose caption (not the rest of its row) lies under the point.
    TvxTv::Tnode* labelAt(const QPoint& pos) const;
    void fill();
    void addSubfolders(TvxTv::Tnode* node, const std::string& folder);

private:
    void clipFolder(int32_t op);
    void expanding(TvxTv::Tnode* node);
    QString editedCaption_;
};

class TsingleFileDirTreePop : public TdirTreePop {
public:
    using TdirTreePop::TdirTreePop;
};

class TsingleFileDirTreeUser1 : public TdirTreeUser1 {
public:
    using TdirTreeUser1::TdirTreeUser1;

    // Command 279, 280 or 281 with the selected folder's library file.
    std::function<void(TdirTree&, int32_t command, const std::string& file)> onShowInView;

    void refill() override;
    void createPopup() override;
    void folderCreated(const std::string& path) override { ensureFolderFile(path); }
    void folderCopied(const std::string& path) override;
    void buildMenu() override;
    void doCommand(int32_t command) override;
    virtual void initRoot() {}

    // The library file of the current folder, made when the folder has none.
    std::string folderFile() { return ensureFolderFile(currentPath); }
    static std::string ensureFolderFile(const std::string& folder);
};

class TsingleFileDirTree : public TdirTree {
    Q_OBJECT

public:
    using TdirTree::TdirTree;
    TsingleFileDirTreeUser1* singleFilePart() const;
};

// The root of one library below the system's element folder; without a system object the root
// stays as the holder set it.
class TlibDirTreeUser1 : public TsingleFileDirTreeUser1 {
public:
    TlibDirTreeUser1(TdirTree& control, std::string library);
    void initRoot() override;
    const std::string library;  // "colors", "symbols" or "textures"
    // The library's root folder when the holder gives another than the system's.
    std::string libraryFolder;
};

// The library editors' trees: folders dragged within the tree and items of the library's editor
// list dropped onto a folder.
class TedLibDirTreeUser1 : public TlibDirTreeUser1 {
public:
    using TlibDirTreeUser1::TlibDirTreeUser1;
    // The library file that items dropped or pasted onto a folder go to.
    std::function<void(const std::string& file)> onOpenFile;

    bool dragOver(QObject* source, TvxTv::Tnode* node) override;
    void dragDrop(QObject* source, const QPoint& pos) override;
    bool canPaste() override;
    void paste() override;
};

// The pickers' trees have no menu.
class TselLibDirTreeUser1 : public TlibDirTreeUser1 {
public:
    using TlibDirTreeUser1::TlibDirTreeUser1;
    void createPopup() override { popup.reset(); }
};

// The tree part of one library, of the picker's or the editor's kind.
template <class Part, const char* library>
class TlibTreePart : public Part {
public:
    explicit TlibTreePart(TdirTree& c) : Part(c, library) {}
};
inline constexpr char colorsLibrary[] = "colors";
inline constexpr char symbolsLibrary[] = "symbols";
inline constexpr char texturesLibrary[] = "textures";
using TselColorDirTreeUser1 = TlibTreePart<TselLibDirTreeUser1, colorsLibrary>;
using TedColorDirTreeUser1 = TlibTreePart<TedLibDirTreeUser1, colorsLibrary>;
using TselSymDirTreeUser1 = TlibTreePart<TselLibDirTreeUser1, symbolsLibrary>;
using TedSymDirTreeUser1 = TlibTreePart<TedLibDirTreeUser1, symbolsLibrary>;
using TselTexDirTreeUser1 = TlibTreePart<TselLibDirTreeUser1, texturesLibrary>;
using TedTexDirTreeUser1 = TlibTreePart<TedLibDirTreeUser1, texturesLibrary>;

#define TREVIX_LIB_DIR_TREE(Shell, Part, cast)                                          \
    class Shell : public TsingleFileDirTree {                                           \
    public:                                                                             \
        explicit Shell(QWidget* parent = nullptr) : TsingleFileDirTree(parent) { new Part(*this); } \
        Part* cast() const { return dynamic_cast<Part*>(user.get()); }                  \
    };
TREVIX_LIB_DIR_TREE(TselColorDirTree, TselColorDirTreeUser1, selectorPart)
TREVIX_LIB_DIR_TREE(TedColorDirTree, TedColorDirTreeUser1, editorPart)
TREVIX_LIB_DIR_TREE(TselSymDirTree, TselSymDirTreeUser1, selectorPart)
TREVIX_LIB_DIR_TREE(TedSymDirTree, TedSymDirTreeUser1, editorPart)
TREVIX_LIB_DIR_TREE(TselTexDirTree, TselTexDirTreeUser1, selectorPart)
TREVIX_LIB_DIR_TREE(TedTexDirTree, TedTexDirTreeUser1, editorPart)
#undef TREVIX_LIB_DIR_TREE

// True when a folder name holds none of the characters that folder names may not hold
// (\ * ? / = " < > | : , ; + ^) and is not empty.
bool validFolderName(const std::string& name);

}  // namespace trevix
