// The input dialogs: a number or a line asked for under the opener's caption, with OK and Cancel;
// and the run of a number input.
#pragma once

#include <QString>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QWidget;

namespace trevix {

class TvxCancelDlgBtn;
class TvxOkDlgBtn;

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

// An input dialog whose field is a new Edit, laid out in a dialog of that size.
template <class Edit>
class TfieldInputDlg : public TinputDlg {
public:
    Edit* edit = nullptr;

protected:
    TfieldInputDlg(QWidget* parent, const char* name, int width, int height) : TinputDlg(parent, name) {
        edit = new Edit(this);
        layOut(edit, width, height);
    }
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
