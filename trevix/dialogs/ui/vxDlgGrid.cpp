#include "trevix/dialogs/ui/vxDlgGrid.h"

#include <QGridLayout>
#include <QWidget>

#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

void addCaptionedRow(QGridLayout* grid, int row, const QString& caption, std::initializer_list<QWidget*> controls) {
    grid->addWidget(captionLabel((*controls.begin())->parentWidget(), caption), row, 0);
    int column = 1;
    for (QWidget* control : controls) grid->addWidget(control, row, column++);
}

}  // namespace trevix
