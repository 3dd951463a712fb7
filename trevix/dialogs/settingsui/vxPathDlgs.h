// The info and change dialogs of the three locations the program works with: the user path and
// the shared-elements path (preferences read at the next start, kept in "prefUserPath.dat" and
// "prefSharedEsPath.dat"), and the base path of relative links (a setting that counts at once).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QHBoxLayout;
class QPlainTextEdit;
class QWidget;

namespace trevix {

class TvxEdit;
class TvxGroupBox;
class TvxLabel;
class TvxSpacedBtn;

// Bytes as megabytes with two decimals and the exact count: "3.00 MB   (3145728 Bytes)".
std::string formatSpace(int64_t bytes);

// The folder dialog of the change dialogs: the folder chosen (with a trailing delimiter), empty
// when cancelled. The toolkit's by default.
std::function<std::string(const std::string& startFolder)>& pathFolderChooser();

// The path row of a group box, in the box's own layout: the path in the room left, then two
// buttons of the captions made in the box.
QHBoxLayout* setPathRow(QWidget* box, QWidget* path, TvxSpacedBtn*& first, const char* firstCaption,
                        TvxSpacedBtn*& second, const char* secondCaption);

// A read-only path field with its caption above.
struct TpathField {
    TvxLabel* label = nullptr;
    TvxEdit* edit = nullptr;
    void show(const std::string& caption, const std::string& path) const;
    void setVisible(bool visible) const;
};

// What the six path dialogs share: the caption, a fixed frame, their rows, and "Close" at the
// bottom; each shows the state of its path when it opens.
class TpathDlg : public TvxCloseDlg {
public:
    virtual void showPath() = 0;
    // Opens a dialog of the kind modally, with its path shown.
    template <class Dlg>
    static void run(QWidget* parent) {
        Dlg dialog(parent);
        dialog.showPath();
        dialog.showModal();
    }

protected:
    TpathDlg(QWidget* parent, const char* name, const char* caption);
};

// The info dialogs' common part: the explanation above the paths.
class TpathInfoDlg : public TpathDlg {
public:
    QPlainTextEdit* memo = nullptr;

protected:
    TpathInfoDlg(QWidget* parent, const char* name, const char* caption, const char* memoText);
};

class TuPathInfoDlg : public TpathInfoDlg {
public:
    explicit TuPathInfoDlg(QWidget* parent = nullptr);
    void showPath() override;
    TpathField prefPathEd, curPathEd;
    TvxSpacedBtn* usBtn = nullptr;
    TvxLabel* usedSpaceLabel = nullptr;
    TvxLabel* frLabel = nullptr;
    TvxLabel* freeSpaceLabel = nullptr;

protected:
    void setEvents() override;
};

// The change dialogs' common part: the group with the path, "Default" and "...". The path chosen
// or reset is stored and shown at once; the one shown is stored however the dialog closes.
class TpathChangeDlg : public TpathDlg {
public:
    TvxGroupBox* selGrpBox = nullptr;
    TvxEdit* pathEd = nullptr;
    TvxSpacedBtn* resetBtn = nullptr;
    TvxSpacedBtn* pathEdBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

protected:
    TpathChangeDlg(QWidget* parent, const char* name, const char* caption, const char* groupCaption);
    void setEvents() override;
    void done(int result) override;
    // Writes the preference; empty stands for the default.
    virtual void storePath(const std::string& path) = 0;
    // The folder the chooser gave, as the preference stores it.
    virtual std::string chosenPath(const std::string& folder) const { return folder; }
    virtual void closing();

private:
    void chooseFolder();
    void resetPath();
};

class TuPathChangeDlg : public TpathChangeDlg {
public:
    explicit TuPathChangeDlg(QWidget* parent = nullptr);
    void showPath() override;

protected:
    void storePath(const std::string& path) override;
    std::string chosenPath(const std::string& folder) const override;
};

class TsPathInfoDlg : public TpathInfoDlg {
public:
    explicit TsPathInfoDlg(QWidget* parent = nullptr);
    void showPath() override;
    TpathField prefPathEd, curPathEd;
};

class TsPathChangeDlg : public TpathChangeDlg {
public:
    explicit TsPathChangeDlg(QWidget* parent = nullptr);
    void showPath() override;
    void suggestImportSource();
    // Copies the shared elements from the import folder into the path above; the outcome is
    // shown.
    void importElements();
    TvxGroupBox* importGrpBox = nullptr;
    TvxSpacedBtn* importBtn = nullptr;
    TvxEdit* importEd = nullptr;
    TvxSpacedBtn* importEdBtn = nullptr;

protected:
    void setEvents() override;
    void storePath(const std::string& path) override;
    void closing() override;
};

class TrLinkInfoDlg : public TpathInfoDlg {
public:
    explicit TrLinkInfoDlg(QWidget* parent = nullptr);
    void showPath() override;
    TpathField pathField;
};

class TrLinkChangeDlg : public TpathChangeDlg {
public:
    explicit TrLinkChangeDlg(QWidget* parent = nullptr);
    void showPath() override;

protected:
    void storePath(const std::string& path) override;
};

}  // namespace trevix
