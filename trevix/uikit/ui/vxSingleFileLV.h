// The list view of one library file: the items of the file as rows with a picture square and a
// name. The list remembers whether it was changed and writes the file back when asked, or, after
// a question, when it leaves the file for another one.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "trevix/uikit/ui/vxLV.h"

class QLabel;

namespace trevix {

class TsingleFileLV : public TvxLV {
    Q_OBJECT

public:
    explicit TsingleFileLV(QWidget* parent = nullptr);
    ~TsingleFileLV() override;

    // Set by the editors on every change; cleared by saving and closing.
    bool modified = false;
    // The shown library file (UTF-8); empty when none.
    std::string filePath;

    // The library's root folder with its trailing delimiter; empty here.
    virtual std::string libraryRoot() const { return {}; }
    // Shows another file, asking first whether the shown one is to be saved. The same path in
    // another letter case does nothing.
    virtual void openFile(const std::string& path);
    virtual void updateCaption();
    // The file's folder relative to the library root.
    virtual QString captionText() const;
    virtual void loadItems() {}
    virtual void saveItems() {}
    // Leaves the shown file; a modified one is saved after Yes. False when the user cancels.
    virtual bool closeFile();
    // Clears the items and loads them again from the file.
    virtual void reload();
    // Takes the selected items out of the list onto the clipboard; nothing in a list that
    // cannot be edited.
    virtual void cutSelectedItems() {}
    // The library ("colors", "symbols", "textures") whose editor this list is; empty for a list
    // that does not edit.
    virtual std::string editorLibrary() const { return {}; }

    // Finds the library file of that name in the folder or below it and makes it the shown file
    // without loading it; closes the shown file when there is none.
    void openFileByName(const std::string& folder, const std::string& name);
    std::string fileFolder() const;
    std::string fileName() const;
    bool hasFile() const;

    // The column header, shown only where the list shows its header.
    void setColumnCaption(int column, const QString& text);
    QString columnCaption() const { return caption_; }
    void setShowColumnHeaders(bool show);
    bool showColumnHeaders() const;

    // Drops the handlers that a behaviour part gave the list, before the part goes.
    void dropPartHandlers();

    // What the lists ask of the system: the system's own until a test puts others in place, and
    // again after installServices.
    static std::function<bool(const std::string&)> fileExistsService;
    static std::function<std::string(const std::string&)> extractPathService;
    static std::function<std::string(const std::string&)> extractNameService;
    static std::function<bool(const std::string& folder, const std::string& name, std::string& path)> findFileService;
    // 6 Yes, 7 No, 2 Cancel.
    static std::function<int(const std::string&)> confirmService;
    static void installServices();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Lets the shown file go without saving: no path, no items, the caption without a file.
    void dropFile();

private:
    QString caption_;
    QLabel* header_ = nullptr;
    // Sizes the header to its caption at the list's width and starts the rows below it.
    void placeHeader();
};

// The caption shown without a file.
inline constexpr const char* noCategoryCaption = "Select category in tree-branch / context-menu";

}  // namespace trevix
