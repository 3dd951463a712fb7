// The dialogs of a Kest: its property dialog (the table dialog under the caption "Kest") and
// its run configuration ("Solver / Settings"): up to seven external modules with their binding,
// and whether scripts print quantities with more digits.
#pragma once

#include <array>

#include "trevix/dialogs/ui/vxGridPropsDlg.h"
#include "trevix/uikit/ui/vxDlg.h"

class QLineEdit;
class QScrollArea;
class QWidget;

namespace trevix {

class Tkest;
class TvxCheckBox;
class TvxCloseDlgBtn;
class TvxDropDown;
class TvxHelpBtn;
class TvxPageControl;

class TkestDlg : public TgridPropsDlg {
    Q_OBJECT

public:
    explicit TkestDlg(QWidget* parent = nullptr);
};

class TkestRunCfgDlg : public TvxDlg {
    Q_OBJECT

public:
    static constexpr int rowCount = 7;

    explicit TkestRunCfgDlg(QWidget* parent = nullptr);

    // Shows the Kest's imports and the print option.
    void setKest(Tkest& kest);
    // The rows into the Kest's imports (the dialog does this when it closes).
    void storeRows();
    // Creates the dialog for the Kest, shows it modally and redraws the Kest.
    static void open(Tkest& kest);

    // The handler of "print(Q) more digits".
    void prtQDigitsChecked(bool checked);

    // The binding of a drop-down index, and back.
    static uint8_t kindOfIndex(int index);
    static int indexOfKind(uint8_t kind);

    TvxPageControl* book = nullptr;
    QWidget* importTS = nullptr;
    QScrollArea* importBox = nullptr;
    std::array<QLineEdit*, rowCount> piiNameEd{};
    std::array<TvxDropDown*, rowCount> ppiBindCBox{};
    QLineEdit* piiNameDefEd = nullptr;
    TvxDropDown* ppiBindDefCBox = nullptr;
    QWidget* otherTS = nullptr;
    TvxCheckBox* prtQDigitsChkBox = nullptr;
    TvxHelpBtn* oHelpBtn = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;
    TvxHelpBtn* impHelpBtn = nullptr;

protected:
    void done(int result) override;

private:
    Tkest* kest_ = nullptr;
    bool stored_ = false;
};

// Installs both dialogs into the Kest's commands.
void installKestDialogs();

}  // namespace trevix
