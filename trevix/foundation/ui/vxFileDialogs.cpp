#include "trevix/foundation/ui/vxFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxSysUtils.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

QString toQ(const std::string& s) { return QString::fromStdString(s); }

std::string fromQ(const QString& s) { return s.toStdString(); }

// "Description|*.a;*.b|..." as Qt's name filters "Description (*.a *.b)". "*.*" means every
// name, also one without a dot, so it becomes "*".
QStringList nameFilters(const std::string& filter) {
    const QStringList parts = toQ(filter.empty() ? allFilesFilter() : filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const qsizetype paren = description.lastIndexOf('(');
        if (paren > 0 && description.endsWith(')')) description = description.left(paren).trimmed();
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == "*.*") p = "*";
        }
        out << description + " (" + patterns.join(' ') + ")";
    }
    if (out.isEmpty()) out << "All files (*)";
    return out;
}

std::string runFileDialog(QFileDialog::AcceptMode accept, const std::string& filter, const std::string& folder,
                          const std::string& initialName) {
    QFileDialog dlg;
    dlg.setAcceptMode(accept);
    dlg.setFileMode(accept == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg.setNameFilters(nameFilters(filter));
    dlg.selectNameFilter(dlg.nameFilters().front());
    // A bare initial name lies in the start folder.
    const std::string start = !folder.empty() ? folder : extractPath(initialName).empty() ? dialogStartFolder() : "";
    if (!start.empty()) dlg.setDirectory(toQ(systemPath(start)));
    if (!initialName.empty()) dlg.selectFile(toQ(systemPath(initialName)));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return fromQ(dlg.selectedFiles().front());
}

}  // namespace

std::string openFileDialog(const std::string& filter, const std::string& initialFolder) {
    return runFileDialog(QFileDialog::AcceptOpen, filter, initialFolder, {});
}

TUnicodeCharArray openFileDialogChars(const TUnicodeCharArray& filter, const TUnicodeCharArray& initialFolder) {
    return utf8ToUnicodeChars(openFileDialog(unicodeCharsToUtf8(filter), unicodeCharsToUtf8(initialFolder)));
}

std::string runSaveDialog(const std::string& filter, const std::string& initialName) {
    return runFileDialog(QFileDialog::AcceptSave, filter, {}, initialName);
}

std::string saveFileDialogForExt(const std::string& ext, const std::string& initialName) {
    std::string name = runSaveDialog("*." + ext + "|*." + ext, initialName);
    if (!name.empty()) ensureFileExt(name, ext);
    return name;
}

std::string dialogStartFolder() {
    const std::string documents = documentsFolder();
    return documents.empty() ? fromQ(QDir::homePath()) : documents;
}

std::string selectFolder(const std::string& folder) {
    QFileDialog dlg;
    dlg.setWindowTitle("Select Directory");
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    dlg.setDirectory(toQ(systemPath(folder.empty() ? dialogStartFolder() : folder)));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    const std::string chosen = fromQ(dlg.selectedFiles().front());
    // A picked name that repeats the last folder of its parent ("lib/lib") means the parent.
    const std::string parent = parentFolder(chosen);
    if (!directoryExists(chosen) && directoryExists(parent) && sameLastName(parent, chosen)) return parent;
    return includeTrailingDelimiter(chosen);
}

TUnicodeCharArray selectFolderChars(const TUnicodeCharArray& folder) {
    return utf8ToUnicodeChars(selectFolder(unicodeCharsToUtf8(folder)));
}

}  // namespace trevix
