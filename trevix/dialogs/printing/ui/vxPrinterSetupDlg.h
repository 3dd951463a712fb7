// The printer set-up dialog: chooses the program's printer and the paper it prints on (size and
// orientation). The choice goes to the printer object, so the print preview lays its pages out on
// the new paper and printing uses it.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace trevix {

class TvxPrinterSetupDialog : public TvxDlg {
public:
    explicit TvxPrinterSetupDialog(QWidget* parent = nullptr);

    // Shows the dialog modally; true when the user confirmed a printer. Without any installed
    // printer nothing is shown and the result is false.
    bool execute();

    // Fills the fields from the printer object; false when it lists no printers.
    bool fillFromPrinter();
    // Hands the chosen printer, paper and orientation to the printer object.
    void applyToPrinter();

    QComboBox* printerBox = nullptr;
    QComboBox* paperBox = nullptr;
    QRadioButton* portraitBtn = nullptr;
    QRadioButton* landscapeBtn = nullptr;
    QPushButton* okBtn = nullptr;
    QPushButton* cancelBtn = nullptr;
};

// Runs the dialog over a window; what the print preview's page-type button calls.
bool runPrinterSetupDialog(QWidget* over);

}  // namespace trevix
