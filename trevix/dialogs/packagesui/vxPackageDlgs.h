// The library's package dialogs: "Export as Trevix docs / Backup" writes a set of docs as a
// package into a folder; "Doc Library <= Trevix Docs" merges a package into the library. A package
// that is refused (a damaged one, a name that would leave the library, a bomb) shows the reader's
// text, and the library stays as it was.
#pragma once

#include <cstdint>

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace trevix {

class TdocPackages;
class TdocView;

class TexportDocsDlg : public TvxDlg {
public:
    TexportDocsDlg(TdocPackages& packages, const TdocView* view, QWidget* parent = nullptr);
    // Writes the chosen set into the folder; the result code, shown in the result line.
    int32_t exportNow();

    QComboBox* docSetBox = nullptr;
    QLineEdit* folderEdit = nullptr;
    QPushButton* findBtn = nullptr;
    QPushButton* exportBtn = nullptr;
    QLabel* resultLabel = nullptr;
    QPushButton* closeBtn = nullptr;

private:
    TdocPackages& packages_;
    const TdocView* view_;
};

class TimportDocsDlg : public TvxDlg {
public:
    explicit TimportDocsDlg(TdocPackages& packages, QWidget* parent = nullptr);
    // Merges the package into the library; the result code, shown in the result line.
    int32_t importNow();

    QLineEdit* packageEdit = nullptr;
    QPushButton* findBtn = nullptr;
    QPushButton* importBtn = nullptr;
    QLabel* resultLabel = nullptr;
    QPushButton* closeBtn = nullptr;

private:
    TdocPackages& packages_;
};

// The text of a package operation's result: "Done." for 0, the reader's text for -1, else the UI
// text of the code.
QString packageResultText(const TdocPackages& packages, int32_t code);

// Extracting a package lets the windows repaint now and then.
void installPackageMessagePump();

}  // namespace trevix
