#include "trevix/uikit/ui/vxSingleFileLV.h"

#include <QLabel>
#include <QResizeEvent>
#include <algorithm>

#include "trevix/foundation/vxFiles.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"

namespace trevix {

namespace {

bool fileExistsDefault(const std::string& p) { return fileExists(p); }
std::string extractPathDefault(const std::string& p) { return extractPath(p); }
std::string extractNameDefault(const std::string& p) { return extractName(p); }
bool findFileDefault(const std::string& folder, const std::string& name, std::string& path) {
    return findFileInTree(folder, name, path);
}
int confirmDefault(const std::string& q) { return int(askYesNoCancel(q)); }

}  // namespace

std::function<bool(const std::string&)> TsingleFileLV::fileExistsService = fileExistsDefault;
std::function<std::string(const std::string&)> TsingleFileLV::extractPathService = extractPathDefault;
std::function<std::string(const std::string&)> TsingleFileLV::extractNameService = extractNameDefault;
std::function<bool(const std::string&, const std::string&, std::string&)> TsingleFileLV::findFileService =
    findFileDefault;
std::function<int(const std::string&)> TsingleFileLV::confirmService = confirmDefault;

void TsingleFileLV::installServices() {
    fileExistsService = fileExistsDefault;
    extractPathService = extractPathDefault;
    extractNameService = extractNameDefault;
    findFileService = findFileDefault;
    confirmService = confirmDefault;
}

TsingleFileLV::TsingleFileLV(QWidget* parent) : TvxLV(parent) {}

TsingleFileLV::~TsingleFileLV() = default;

namespace {
// The file names compared as the file system of the library's origin does: letter case ignored.
bool sameFileNameIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

void TsingleFileLV::dropPartHandlers() {
    onItemSelected = nullptr;
    onClickItem = nullptr;
    onEnterItem = nullptr;
    onCaptionEdited = nullptr;
    onEditKey = nullptr;
    onItemContext = nullptr;
    onItemDragOver = nullptr;
    onItemDrop = nullptr;
}

void TsingleFileLV::reload() {
    clearItems();
    if (hasFile()) loadItems();
}

void TsingleFileLV::openFile(const std::string& path) {
    if (sameFileNameIgnoringCase(path, filePath)) return;
    beginUpdate();
    try {
        if (closeFile()) {
            filePath = path;
            if (hasFile()) loadItems();
            updateCaption();
        }
    } catch (...) {
        endUpdate();
        throw;
    }
    endUpdate();
}

bool TsingleFileLV::closeFile() {
    if (modified && hasFile()) {
        const int answer =
            confirmService ? confirmService("Save changes in " + captionText().toStdString() + " ?") : 6;
        if (answer == 2) return false;
        if (answer == 6) saveItems();
    }
    dropFile();
    return true;
}

void TsingleFileLV::dropFile() {
    filePath.clear();
    modified = false;
    clearItems();
    updateCaption();
}

void TsingleFileLV::updateCaption() { setColumnCaption(0, captionText()); }

QString TsingleFileLV::captionText() const {
    if (filePath.empty()) return QString::fromLatin1(noCategoryCaption);
    const std::string root = libraryRoot();
    const std::string name = fileName();
    const long count = long(filePath.size()) - long(root.size()) - long(name.size()) - 1;
    if (count <= 0 || root.size() >= filePath.size()) return {};
    return QString::fromStdString(filePath.substr(root.size(), size_t(count)));
}

void TsingleFileLV::openFileByName(const std::string& folder, const std::string& name) {
    if (name.empty() || !findFileService) return;
    std::string path;
    if (findFileService(folder, name, path)) {
        filePath = path;
        updateCaption();
    } else {
        closeFile();
    }
}

std::string TsingleFileLV::fileFolder() const { return extractPathService ? extractPathService(filePath) : std::string(); }

std::string TsingleFileLV::fileName() const { return extractNameService ? extractNameService(filePath) : std::string(); }

bool TsingleFileLV::hasFile() const { return fileExistsService && !filePath.empty() && fileExistsService(filePath); }

// ---- the column header

void TsingleFileLV::setColumnCaption(int column, const QString& text) {
    if (column != 0) return;
    caption_ = text;
    if (header_) {
        header_->setText(text);
        placeHeader();
    }
}

void TsingleFileLV::placeHeader() {
    // A caption longer than the list is wide goes onto a second line rather than being cut ("Select
    // category in tree-branch / context-menu" in a narrow list); the rows start below it.
    const int w = width() - 2 * frameWidth();
    const int h = std::max(header_->sizeHint().height(), header_->heightForWidth(w));
    setViewportMargins(0, h, 0, 0);
    header_->setGeometry(frameWidth(), frameWidth(), w, h);
}

void TsingleFileLV::setShowColumnHeaders(bool show) {
    if (show == showColumnHeaders()) return;
    if (show) {
        header_ = new QLabel(caption_, this);
        header_->setFrameStyle(QFrame::Panel | QFrame::Raised);
        header_->setContentsMargins(4, 0, 4, 0);
        header_->setWordWrap(true);
        placeHeader();
        header_->show();
    } else {
        delete header_;
        header_ = nullptr;
        setViewportMargins(0, 0, 0, 0);
    }
}

bool TsingleFileLV::showColumnHeaders() const { return header_ != nullptr; }

void TsingleFileLV::resizeEvent(QResizeEvent* event) {
    TvxLV::resizeEvent(event);
    if (header_) placeHeader();
}

}  // namespace trevix
