// The save dialog of the raster exports: the toolkit's file dialog with the raster filters.
#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/ui/vxFileDialogs.h"

namespace trevix {

bool TvxPixWriter::askFileName(std::string& fileName) {
    QStringList filters;
    for (int32_t i = 1; !extOfFilter(i).empty(); ++i) {
        const QString pattern = QStringLiteral("*.") + QString::fromStdString(extOfFilter(i));
        filters << pattern + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
    // The toolkit's own dialog on every desktop: resizable, in detail view, asking before it
    // overwrites; it never changes the process's current folder.
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(QString::fromStdString(dialogStartFolder()));
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilters(filters);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const int32_t filter = int32_t(filters.indexOf(dialog.selectedNameFilter())) + 1;
    fileName = withFilterExt(dialog.selectedFiles().first().toStdString(), filter);
    return !fileName.empty();
}

}  // namespace trevix
