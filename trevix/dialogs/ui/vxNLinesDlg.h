// The N-line dialogs: the list of the N-line files ("N-Lines") that also renames, deletes, copies
// and adds them; the question for an N-line's name; and the choice of docs to insert into one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace trevix {

class TfocWindow;
class TstringListD;

// A typed N-line name names a file of the N-line folder: it holds no path separator.
bool isNLineName(const std::string& name);

class TNLinesDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TNLinesDlg(QWidget* parent = nullptr);
    ~TNLinesDlg() override;

    // folder ends with a delimiter. Without manage the dialog is a plain choice: no buttons to
    // change the files, no help.
    void init(const std::string& folder, const std::string& selectedName, bool manage);

    // The name of the list's selected row; empty for none.
    std::string currentName() const;
    // Refills the list; the row of show (when it is listed), else the row selected before.
    void refreshList(const std::string& show = {});
    void updateButtons();

    // The actions of the buttons, once the name is known. Each refreshes the list.
    void addNew(const std::string& name);
    void renameTo(const std::string& newName);
    void deleteCurrent();
    // targetFolder empty: the N-line folder.
    void saveAs(const std::string& targetFolder, const std::string& newName);
    void copyAsLink();
    // A ".nl" file of another folder copied in under a free name; the name it got, empty when
    // nothing was added.
    std::string addFromFile(const std::string& path);
    void load();

    QListWidget* LV = nullptr;
    QWidget* rightPanel = nullptr;
    TvxSpacedBtn* addNLBtn = nullptr;
    TvxSpacedBtn* addFolderNLBtn = nullptr;
    TvxSpacedBtn* renameBtn = nullptr;
    TvxSpacedBtn* saveAsBtn = nullptr;
    TvxSpacedBtn* copyAsLinkBtn = nullptr;
    TvxSpacedBtn* delNLBtn = nullptr;
    TvxSpacedBtn* loadBtn = nullptr;
    TvxSpacedBtn* cancelBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

    std::string folder;
    // The result: the N-line to load; kept in step with renames and deletes.
    std::string selectedName;
    std::function<void(const std::string& oldName, const std::string& newName)> onRenaming;
    std::function<void(const std::string& oldName, const std::string& newName)> onRenamed;
    std::function<void(const std::string& name)> onDeleted;

    // The open dialog for "Add from folder"; the chosen file or empty. Tests replace it.
    static std::function<std::string(QWidget* owner)>& chooseNLineFile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void askAddNew();
    void askRename();
    void askSaveAs();
    void askAddFromFolder();
};

class TcrNLineNameDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TcrNLineNameDlg(QWidget* parent = nullptr);
    void init(const QString& caption, const std::string& name);
    // OK: a name with the extension "nl" gives 1; an empty edit 2; a name with a path separator
    // is refused and the dialog stays.
    void okClicked();
    void pickFile();
    std::string name() const;

    QLineEdit* ed = nullptr;
    TvxSpacedBtn* OKBtn = nullptr;
    TvxSpacedBtn* cancelBtn = nullptr;
    TvxSpacedBtn* PFNameBtn = nullptr;
    QLabel* refusedLabel = nullptr;
    // Set by "..." to the folder of the chosen file.
    std::string folder;
};

class TNLineInsDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TNLineInsDlg(QWidget* parent = nullptr);
    ~TNLineInsDlg() override;
    void init(TfocWindow* view);
    void insert();

    QLabel* Label1 = nullptr;
    QComboBox* srcFocsCBox = nullptr;
    TvxSpacedBtn* insBtn = nullptr;
    TvxSpacedBtn* cancelBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

    TfocWindow* view = nullptr;
    // The chosen docs' file names, after "Insert".
    std::unique_ptr<TstringListD> docs;
};

// The N-line window's questions answered by these dialogs; the dialogs module calls it once.
void installNLineDialogs();

}  // namespace trevix
