#include "trevix/uikit/ui/vxEnableFileReadDlg.h"

#include <QLabel>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <memory>

#include "trevix/foundation/vxFiles.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"

namespace trevix {

TenableFileReadDlg::TenableFileReadDlg(QWidget* parent) : TvxDlg(parent) {
    setWindowTitle(QStringLiteral("file help"));
    resize(394, 147);
    label1_ = new QLabel(QStringLiteral("The file is still used by another application."), this);
    label1_->setGeometry(16, 16, 362, 20);
    label2_ = new QLabel(QStringLiteral("Please close the file in the other application, and retry using the file."), this);
    label2_->setGeometry(16, 40, 362, 40);
    label2_->setWordWrap(true);
    useFileBtn_ = captionedButton(this, QStringLiteral("use file"));
    useFileBtn_->setGeometry(147, 100, 100, 28);
    initDlg();
}

void TenableFileReadDlg::setEvents() {
    TvxDlg::setEvents();
    connect(useFileBtn_, &QAbstractButton::clicked, this, &TenableFileReadDlg::useFile);
}

void TenableFileReadDlg::setFile(const std::string& fileName) {
    fileName_ = fileName;
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return;
    std::string ext = fileName.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "bmp" || ext == "emf" || ext == "svg") setWindowTitle(QStringLiteral("Image File"));
}

void TenableFileReadDlg::useFile() {
    QThread::msleep(static_cast<unsigned long>(std::max(retryDelayMs, 0)));
    if (canOpenForReading(fileName_)) {
        done(1);
        return;
    }
    if (askYesNo("File-usage still impossible, try again ?") != 6) done(2);
}

bool canOpenForReading(const std::string& path) {
    std::unique_ptr<TfileStreamX> stream;
    return openFileStream(path, stream);
}

bool waitUntilReadable(const std::string& path) {
    auto dlg = std::make_unique<TenableFileReadDlg>();
    dlg->setFile(path);
    return dlg->showModal() == 1;
}

}  // namespace trevix
