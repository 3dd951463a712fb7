#include "trevix/figures/ui/vxEmbSvgDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "trevix/core/vxCursors.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

std::string chooseImportFile(int32_t kind, QWidget* over) {
    (void)over;
    // The folder of the last file chosen in any import, for the rest of the run.
    static std::string lastFolder;
    if (lastFolder.empty()) lastFolder = QDir::homePath().toStdString();
    const std::string filter = kind == 2 ? "SVG files (*.svg)|*.svg;*.SVG|All files (*.*)|*.*"
                                         : "Pictures (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff)|"
                                           "*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff|All files (*.*)|*.*";
    const std::string file = openFileDialog(filter, lastFolder);
    if (!file.empty()) lastFolder = QFileInfo(QString::fromStdString(file)).absolutePath().toStdString();
    return file;
}

TvxSpinEditFloat* newSizeMultiplierEdit(QWidget* parent) {
    auto* edit = named<TvxSpinEditFloat>(parent, "scaleEd");
    edit->rules.MinValue = 0.2L;
    edit->rules.MaxValue = 3;
    edit->rules.Increment = 0.1L;
    edit->setDigits(1);
    edit->setLabelCaption(QStringLiteral("Object-size multiplier"));
    edit->setValue(1);
    return edit;
}

bool isSvgFileName(const std::string& file) {
    return QFileInfo(QString::fromStdString(file)).suffix().toLower() == QLatin1String("svg");
}

TimportBusyCursor::TimportBusyCursor() : previous_(screenCursor()) { setScreenCursor(crHourGlass); }
TimportBusyCursor::~TimportBusyCursor() { setScreenCursor(previous_); }

TimportFileDlg::TimportFileDlg(QWidget* parent) : TvxDlg(parent) {
    inform = [](const std::string& text) { showInformation(text); };
    srcFileEdit = named<TvxEdit>(this, "srcFileEdit");
    srcFileEdit->setLabelPosition(TvxEdit::TlabelPosition::above);
    srcFileDlgBtn = namedButton(this, "srcFileDlgBtn", "Find");
    scaleEd = newSizeMultiplierEdit(this);
    scaleEd->setLabelPosition(TvxEdit::TlabelPosition::left);
    importBtn = namedButton(this, "importBtn", "Import");
    helpBtn = new TvxHelpBtn(this);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    closeDlgBtn->setText(QStringLiteral("Close"));
}

void TimportFileDlg::setEvents() {
    TvxDlg::setEvents();
    connect(srcFileDlgBtn, &QAbstractButton::clicked, this, [this] {
        const std::string file = chooseFile ? chooseFile() : std::string();
        if (!file.empty()) srcFileEdit->setText(QString::fromStdString(file));
    });
    connect(importBtn, &QAbstractButton::clicked, this, [this] { runImport(); });
    connect(closeDlgBtn, &QAbstractButton::clicked, this, [this] { done(2); });
}

TembSvgDlg::TembSvgDlg(QWidget* parent) : TimportFileDlg(parent) {
    setObjectName(QStringLiteral("embSvgDlg"));
    setWindowTitle(QStringLiteral("Import SVG Shapes from SVG File"));
    chooseFile = [this] { return chooseImportFile(2, this); };
    auto* rows = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    srcFileEdit->setMinimumWidth(360);
    srcFileEdit->setLabelCaption(QStringLiteral("SVG file:"));
    fileRow->addWidget(srcFileEdit, 1);
    fileRow->addWidget(srcFileDlgBtn);
    rows->addSpacing(18);
    rows->addLayout(fileRow);
    auto* scaleRow = new QHBoxLayout;
    scaleEd->setFixedWidth(60);
    scaleRow->addSpacing(150);
    scaleRow->addWidget(scaleEd);
    scaleRow->addStretch();
    rows->addLayout(scaleRow);
    rows->addLayout(rowOf({nullptr, importBtn, helpBtn, closeDlgBtn}));
    loaded();
    initDlg();
}

void TembSvgDlg::initFor(Ttarget image) {
    image_ = std::move(image);
    scaleEd->setValue(1);
    helpBtn->setHelp(windowTitle(), 134);
    helpBtn->addHelpText(135);
}

bool TembSvgDlg::import() {
    const std::string file = srcFileEdit->text().toStdString();
    if (!fileExists(file) || !isSvgFileName(file)) {
        inform("Import file invalid.");
        return false;
    }
    if (!image_) return false;
    std::string message;
    bool ok = false;
    {
        TimportBusyCursor busy;
        try {
            ok = image_(file, double(scaleEd->Value()), message);
        } catch (const std::exception& e) {
            message = e.what();
        }
    }
    if (!ok) inform(message);
    return ok;
}

}  // namespace trevix
