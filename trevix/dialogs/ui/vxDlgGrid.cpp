#include "trevix/dialogs/ui/vxDlgGrid.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

QVBoxLayout* startColumnDialog(QWidget* dialog, const char* name, const QString& title, QSize size) {
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(title);
    if (size.isValid()) dialog->resize(size);
    return new QVBoxLayout(dialog);
}

void addCaptionedRow(QGridLayout* grid, int row, const QString& caption, std::initializer_list<QWidget*> controls) {
    grid->addWidget(captionLabel((*controls.begin())->parentWidget(), caption), row, 0);
    int column = 1;
    for (QWidget* control : controls) grid->addWidget(control, row, column++);
}

}  // namespace trevix
