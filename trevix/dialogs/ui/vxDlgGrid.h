// The rows of a dialog's grid: a caption in the first column, its controls in the columns after
// it.
#pragma once

#include <QString>
#include <initializer_list>

class QGridLayout;
class QWidget;

namespace trevix {

// Lays row of grid out: the caption (a label in the first control's parent), then the controls,
// one column each.
void addCaptionedRow(QGridLayout* grid, int row, const QString& caption, std::initializer_list<QWidget*> controls);

}  // namespace trevix
