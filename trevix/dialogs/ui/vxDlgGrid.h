// The layouts of the dialogs: the column a dialog starts with, and the rows of a dialog's grid
// (a caption in the first column, its controls in the columns after it).
#pragma once

#include <QSize>
#include <QString>
#include <initializer_list>

class QGridLayout;
class QVBoxLayout;
class QWidget;

namespace trevix {

// Names and titles the dialog, gives it its first size where one is given, and answers its own
// layout: the column its rows go into.
QVBoxLayout* startColumnDialog(QWidget* dialog, const char* name, const QString& title, QSize size = QSize());

// Lays row of grid out: the caption (a label in the first control's parent), then the controls,
// one column each.
void addCaptionedRow(QGridLayout* grid, int row, const QString& caption, std::initializer_list<QWidget*> controls);

}  // namespace trevix
