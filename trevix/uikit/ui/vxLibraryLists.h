// The read-only views of a single-file library (colours, symbols): a tree of the library's
// folders, each folder holding one "*.txt" list file, and a list of the entries of one such file.
// The pickers show them; the library editors build on them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxLV.h"
#include "trevix/uikit/ui/vxTv.h"

namespace trevix {

// Folders below a base folder; each node's data is its full path, kept in the node.
class TdirTree : public TvxTv {
    Q_OBJECT

public:
    explicit TdirTree(QWidget* parent = nullptr);
    void setBaseFolder(const std::string& folder);
    const std::string& baseFolder() const { return base_; }
    bool foldersRead() const { return getCount() > 0; }
    // The folders below the base, again.
    void readFolders();
    // Selects the folder of the path when it is not empty, differs from the current one and is a
    // folder below the base; the folder-selected handler runs.
    void selectPath(const std::string& path);
    // The selected folder, with a trailing delimiter; empty when none.
    std::string selectedPath() const;
    std::function<void(TdirTree*, const std::string& folder)> onFolderSelected;

private:
    void addFolders(Tnode* parent, const std::string& folder, int depth);
    std::string base_;
};

class TsingleFileDirTree : public TdirTree {
    Q_OBJECT

public:
    using TdirTree::TdirTree;
    // The path of the selected folder's single "*.txt" file; a folder without one gets
    // "<folder>/<36-character id>.txt". Empty without a selection.
    std::string folderFile() const;
};

class TselColorDirTree : public TsingleFileDirTree {
    Q_OBJECT

public:
    explicit TselColorDirTree(QWidget* parent = nullptr);
};

// The entries of one library file.
class TsingleFileLV : public TvxLV {
    Q_OBJECT

public:
    explicit TsingleFileLV(QWidget* parent = nullptr);
    // 0 when the path is the one loaded; 2 when the list refuses the file; else the list is loaded
    // again from the file inside one batch update and 1 is given.
    int loadFile(const std::string& path);
    const std::string& filePath() const { return path_; }
    // The folder part of the list's file, with a trailing delimiter; empty when unset.
    std::string fileFolder() const;

protected:
    // Fills the list from the file; false refuses it.
    virtual bool fillFromFile(const std::string& path) = 0;

private:
    std::string path_;
};

// The named colours of a colour file; an item's data is its index in colors().
class TselColorLV : public TsingleFileLV {
    Q_OBJECT

public:
    explicit TselColorLV(QWidget* parent = nullptr);
    const TvxColorList& colors() const { return colors_; }
    // The name under which the colour is listed, empty when it is not.
    QString nameOfColor(TColor c) const;
    // An item became selected.
    std::function<void(TColor, const QString&)> onColorPicked;
    // A click on the selected item, or Enter on it.
    std::function<void(TColor, const QString&)> onColorChosen;

protected:
    bool fillFromFile(const std::string& path) override;

private:
    void itemColor(const Titem* item, TColor& c, QString& name) const;
    TvxColorList colors_;
};

}  // namespace trevix
