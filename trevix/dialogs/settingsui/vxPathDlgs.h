// The info and change dialogs of the three locations the program works with: the user path and
// the shared-elements path (preferences read at the next start, kept in "prefUserPath.dat" and
// "prefSharedEsPath.dat"), and the base path of relative links (a setting that counts at once).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QPlainTextEdit;

namespace trevix {

class TvxEdit;
class TvxGroupBox;
class TvxLabel;

// Bytes as megabytes with two decimals and the exact count: "3.00 MB   (3145728 Bytes)".
std::string formatSpace(int64_t bytes);

// The folder dialog of the change dialogs: the folder chosen (with a trailing delimiter), empty
// when cancelled. The toolkit's by default.
std::function<std::string(const std::string& startFolder)>& pathFolderChooser();

// A read-only path field with its caption above.
struct TpathField {
    TvxLabel* label = nullptr;
    TvxEdit* edit = nullptr;
    void show(const std::string& caption, const std::string& path) const;
    void setVisible(bool visible) const;
};

class TuPathInfoDlg : public TvxDlg {
public:
    explicit TuPathInfoDlg(QWidget* parent = nullptr);
    void showInfo();
    static void run(QWidget* parent);
    QPlainTextEdit* memo = nullptr;
    TpathField prefPathEd, curPathEd;
    TvxSpacedBtn* usBtn = nullptr;
    TvxLabel* usedSpaceLabel = nullptr;
    TvxLabel* frLabel = nullptr;
    TvxLabel* freeSpaceLabel = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;

protected:
    void setEvents() override;
};

// The change dialogs' common part: the group with the path, "Default" and "...".
class TpathChangeDlg : public TvxDlg {
public:
    explicit TpathChangeDlg(QWidget* parent, const char* caption, const char* groupCaption);
    TvxGroupBox* selGrpBox = nullptr;
    TvxEdit* pathEd = nullptr;
    TvxSpacedBtn* resetBtn = nullptr;
    TvxSpacedBtn* pathEdBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;

protected:
    void setEvents() override;
    void done(int result) override;
    // What the three buttons and closing do.
    virtual void chooseFolder() = 0;
    virtual void resetPath() = 0;
    virtual void closing() = 0;
};

class TuPathChangeDlg : public TpathChangeDlg {
public:
    explicit TuPathChangeDlg(QWidget* parent = nullptr);
    void showPath();
    static void run(QWidget* parent);

protected:
    void chooseFolder() override;
    void resetPath() override;
    void closing() override;
};

class TsPathInfoDlg : public TvxDlg {
public:
    explicit TsPathInfoDlg(QWidget* parent = nullptr);
    void showInfo();
    static void run(QWidget* parent);
    QPlainTextEdit* memo = nullptr;
    TpathField prefPathEd, curPathEd;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;

protected:
    void setEvents() override;
};

class TsPathChangeDlg : public TpathChangeDlg {
public:
    explicit TsPathChangeDlg(QWidget* parent = nullptr);
    void showPath();
    void suggestImportSource();
    // Copies the shared elements from the import folder into the path above; the outcome is
    // shown.
    void importElements();
    static void run(QWidget* parent);
    TvxGroupBox* importGrpBox = nullptr;
    TvxSpacedBtn* importBtn = nullptr;
    TvxEdit* importEd = nullptr;
    TvxSpacedBtn* importEdBtn = nullptr;

protected:
    void setEvents() override;
    void chooseFolder() override;
    void resetPath() override;
    void closing() override;
};

class TrLinkInfoDlg : public TvxDlg {
public:
    explicit TrLinkInfoDlg(QWidget* parent = nullptr);
    void showInfo();
    static void run(QWidget* parent);
    QPlainTextEdit* memo = nullptr;
    TvxEdit* pathEd = nullptr;
    TvxLabel* pathLbl = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;

protected:
    void setEvents() override;
};

class TrLinkChangeDlg : public TpathChangeDlg {
public:
    explicit TrLinkChangeDlg(QWidget* parent = nullptr);
    void showPath();
    static void run(QWidget* parent);

protected:
    void chooseFolder() override;
    void resetPath() override;
    void closing() override;
};

}  // namespace trevix
