// The button row at the bottom of the small dialogs: the buttons at its right, each at least as
// wide as its caption.
#pragma once

#include <initializer_list>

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
// The input dialogs' form: the edit on top, OK (the default) and Cancel at the bottom right.
void inputDlgRows(QWidget& dlg, QWidget* edit, TvxOkDlgBtn*& okBtn, TvxCancelDlgBtn*& cancelBtn);

}  // namespace trevix
