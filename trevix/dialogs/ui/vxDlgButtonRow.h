// The form of the small dialogs: the button row at their bottom, the buttons at its right, each at
// least as wide as its caption; and the input dialogs with the run of a number input.
#pragma once

#include <QString>
#include <initializer_list>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QBoxLayout;
class QHBoxLayout;
class QWidget;

namespace trevix {

class TvxButton;
class TvxCancelDlgBtn;
class TvxOkDlgBtn;

// Puts the buttons at the right end of row.
void addRightButtons(QBoxLayout& row, std::initializer_list<TvxButton*> buttons);
// A new row below what rows holds, with the buttons at its right.
QHBoxLayout* addButtonRow(QBoxLayout& rows, std::initializer_list<TvxButton*> buttons);

// The input dialogs: the field on top, OK (the default) and Cancel at the bottom right.
class TinputDlg : public TvxDlg {
public:
    TvxOkDlgBtn* okBtn = nullptr;
    TvxCancelDlgBtn* cancelBtn = nullptr;

protected:
    TinputDlg(QWidget* parent, const char* name);
    // Lays the field and the buttons out, sizes the dialog and applies the loading rules.
    void layOut(QWidget* field, int width, int height);
};

// Shows the number input dialog D over parent with the caption, the range and value; Cancel
// leaves value as it was.
template <class D, class T>
bool askSpinInput(const std::string& caption, T min, T max, T& value, QWidget* parent) {
    D dialog(parent);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.edit->rules.MinValue = min;
    dialog.edit->rules.MaxValue = max;
    dialog.edit->setValue(value);
    if (showModalOver(dialog, parent) == 2) return false;
    dialog.edit->correct();
    value = dialog.edit->Value();
    return true;
}

}  // namespace trevix
