// The editors of the symbol, colour and texture libraries: the library's folder tree on the left
// of the top list, two more lists below, so items move and copy between three list files, and a
// tool window beside them (the character map, the colour spectrum, the icon or texture library).
// The selection dialogs of symbols, colours and textures open them in their own place.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TedColorDirTree;
class TedColorLV;
class TedSymDirTree;
class TedSymLV;
class TedTexDirTree;
class TedTexLV;
class TfontCharsDlg;
class THSLDlg;
class TlibFileLV;
class TobjSym;
class TsingleFileDirTree;
class TvxIconLibDlg;
class TvxSplitter;
class TvxTexLibDlg;

// What the three editors share: the panels, the tree's hooks, the closing rule and the placement
// they all keep in one record of the system object.
class TlibEditorDlg : public TvxAlignedDlg {
    Q_OBJECT

public:
    ~TlibEditorDlg() override;

    void initDlg() override;
    void setEvents() override;
    // Closing waits until every list has let go of its file; a Cancel keeps the editor open.
    void done(int result) override;

    // The folder whose list the selection dialog showed; the tree selects it on showing.
    std::string libraryPath;

    QWidget *upperPanel = nullptr, *lowerPanel = nullptr, *bottomPanel = nullptr;
    TvxSplitter *hSplitter = nullptr, *vSplitter = nullptr;
    TvxButton* closeBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

    TsingleFileDirTree& tree() const { return *tree_; }
    // Top, bottom-left and bottom-right.
    TlibFileLV& list(int i) const { return *lists_[size_t(i)]; }

    // ---- the tree's hooks
    // The list that shows the file for command 279 (top), 280 (bottom left) or 281 (bottom
    // right): a list already showing it, else the commanded one, which opens it.
    TlibFileLV* listForCommand(int32_t command, const std::string& file);
    // The tree's folders changed: each list follows its file to where it is now, or lets it go.
    void treeChanged();
    // The clipboard goes to the end of a list file of the tree: into the list that shows it, else
    // into the file itself.
    void pasteIntoFile(const std::string& file);

    // The library root: the tree's root folder.
    std::string rootPath() const;
    // True when every list lets go of its unsaved changes: each modified list asks; Yes saves,
    // No drops them; one Cancel and nothing is saved or dropped.
    bool listsCanLeave();

protected:
    // kind: "symbols", "colors" or "textures"; the help button's text id.
    TlibEditorDlg(QWidget* parent, const char* caption, std::string kind, int32_t helpText);
    // Called by each editor's constructor once its tree and lists stand in the panels.
    void arrange(TsingleFileDirTree* tree, TlibFileLV* top, TlibFileLV* bottomLeft, TlibFileLV* bottomRight,
                 std::initializer_list<TvxButton*> toolButtons);
    // Appends the clipboard's items of the library's kind to a list file no list shows; false
    // when the clipboard holds none.
    virtual bool appendClipboardToFile(const std::string& file) = 0;
    // Brings the object clipboard's view of the desktop clipboard up to date.
    virtual void refreshClipboardView() {}
    void repaintLists();

    void showEvent(QShowEvent* event) override;

    const std::string kind_;
    const int32_t helpText_;

private:
    TsingleFileDirTree* tree_ = nullptr;
    std::array<TlibFileLV*, 3> lists_{};
};

// An editor of one kind, with its tree and lists of the kind's classes: the tree and the top list
// above, the other two below.
template <class Tree, class List>
class TkindEditorDlg : public TlibEditorDlg {
public:
    Tree* dirTree = nullptr;
    List *LvRT = nullptr, *LvLB = nullptr, *LvRB = nullptr;

protected:
    TkindEditorDlg(QWidget* parent, const char* caption, std::string kind, int32_t helpText)
        : TlibEditorDlg(parent, caption, std::move(kind), helpText) {
        dirTree = new Tree(upperPanel);
        LvRT = new List(upperPanel);
        LvLB = new List(lowerPanel);
        LvRB = new List(lowerPanel);
    }
    // The tree and the lists go into their places, the kind's tool buttons beside them.
    void arrange(std::initializer_list<TvxButton*> toolButtons) {
        TlibEditorDlg::arrange(dirTree, LvRT, LvLB, LvRB, toolButtons);
    }
};

class TvxEdSymDlg : public TkindEditorDlg<TedSymDirTree, TedSymLV> {
    Q_OBJECT

public:
    explicit TvxEdSymDlg(QWidget* parent = nullptr);

    void initDlg() override;
    void setEvents() override;

    TvxButton *availCharsBtn = nullptr, *availIconsBtn = nullptr;

    // The list that last took the focus; nullptr until one did.
    TedSymLV* focusedList = nullptr;
    TfontCharsDlg* charsTool = nullptr;
    TvxIconLibDlg* iconLib = nullptr;

    // The character map as a tool over the editor, at the symbol's font and first character (the
    // default font and character 0 for a picture, an empty symbol or none).
    Q_INVOKABLE void searchCharacters(void* symbol);
    // The icon library, modally; the lists repaint afterwards.
    Q_INVOKABLE void searchIcons(void* symbol);

protected:
    bool appendClipboardToFile(const std::string& file) override;
    void refreshClipboardView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The symbol selected in the focused list, or nullptr.
    TobjSym* focusedSymbol() const;
};

class TvxEdColorDlg : public TkindEditorDlg<TedColorDirTree, TedColorLV> {
    Q_OBJECT

public:
    explicit TvxEdColorDlg(QWidget* parent = nullptr);

    void initDlg() override;
    void setEvents() override;

    TvxButton* otherBtn = nullptr;

    THSLDlg* colorTool = nullptr;
    // The colour clicked last in any list, and its name.
    TColor pickedColor = clBlack;
    QString pickedColorName;

    // The colour spectrum as a tool over the editor, at the colour clicked last.
    Q_INVOKABLE void showSpectrum();

protected:
    bool appendClipboardToFile(const std::string& file) override;
    void refreshClipboardView() override;

private:
    void colorPicked(TColor colour, const QString& name);
};

class TvxEdTexDlg : public TkindEditorDlg<TedTexDirTree, TedTexLV> {
    Q_OBJECT

public:
    explicit TvxEdTexDlg(QWidget* parent = nullptr);

    void initDlg() override;
    void setEvents() override;

    TvxButton* availableBtn = nullptr;

    TvxTexLibDlg* texLib = nullptr;

    // The texture library, modally; the lists repaint afterwards.
    Q_INVOKABLE void searchTextures();

protected:
    bool appendClipboardToFile(const std::string& file) override;
};

// Shows an editor modally in place of the selection dialog over, on the folder, at the placement
// the editors share.
void showLibraryEditor(TlibEditorDlg& editor, TvxDlg& over, const std::string& folder);

}  // namespace trevix
