// The library's package dialogs: "Export as Trevix docs / Backup" writes chosen docs, or the whole
// library as a backup, as a package "trevix.cab" into a folder; "Import Trevix Docs" takes docs
// from such a package or from another user path, or repairs unreadable docs from a backup. The
// work runs inside the long-action dialog, which shows the result.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TdocView;
class TvxComboBox;
class TvxEdit;
class TvxLabel;

// Lines 1 and 2 of an import's result; the counts are those of "tempRestored.nl" and
// "tempUnreadable.nl".
std::pair<std::string, std::string> importResultLines(int32_t code, int32_t restored, int32_t unreadable);
// Line 1 of an export's result.
std::string exportResultText(int32_t code);

class TexportFocsDlg : public TvxCloseDlg {
public:
    explicit TexportFocsDlg(QWidget* parent = nullptr);
    void init(TdocView* view);
    void setEvents() override;
    // Runs the export inside the long-action dialog; the result code.
    int32_t runExport();

    TvxComboBox* srcFocsCBox = nullptr;
    TvxComboBox* speedCBox = nullptr;
    TvxEdit* dstPathEdit = nullptr;
    TvxSpacedBtn* dstPathDlgBtn = nullptr;
    TvxSpacedBtn* exportBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    TdocView* view_ = nullptr;
};

class TimportFocsDlg : public TvxCloseDlg {
public:
    explicit TimportFocsDlg(QWidget* parent = nullptr);
    void init(TdocView* view);
    // The settings dialog's "Import Backup": a package repairs the unreadable docs; source and
    // choice are fixed.
    void initForBackup(TdocView* view);
    void setEvents() override;
    void fillDocChoices();
    void updateDocIdEdit();
    void updateHelp();
    void findSource();
    // Shows the warning under the source when the package was made for check-in.
    void setSource(const QString& path);
    // Runs the import inside the long-action dialog; the result code.
    int32_t runImport();

    TvxComboBox* srcCBox = nullptr;
    TvxEdit* srcEdit = nullptr;
    TvxSpacedBtn* srcDlgBtn = nullptr;
    TvxComboBox* srcDocCBox = nullptr;
    TvxEdit* srcWidEd = nullptr;
    TvxSpacedBtn* importBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    std::string viewedDocId() const;
    TdocView* view_ = nullptr;
};

// Extracting a package lets the windows repaint now and then.
void installPackageMessagePump();

}  // namespace trevix
