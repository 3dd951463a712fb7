#include "trevix/plots/ui/vxVorxExportDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>

#include <cmath>
#include <exception>
#include <memory>

#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TvorxExportDlg::TvorxExportDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName(QStringLiteral("vorxExportDlg"));
    setWindowTitle(QStringLiteral("Export as pixel-file (bmp, png, jpg)"));
    resize(366, 191);
    auto* form = new QFormLayout(this);
    fileTypeCBox = named<TvxDropDown>(this, "fileTypeCBox");
    pWEd = named<QSpinBox>(this, "pWEd");
    pHEd = named<QSpinBox>(this, "pHEd");
    pHEd->setEnabled(false);
    // The height of the narrowest picture at the flattest ratio still shows.
    pHEd->setRange(0, 1000000);
    exportBtn = namedButton(this, "exportBtn", "Export");
    closeDlgBtn = named<TvxCloseDlgBtn>(this, "closeDlgBtn");
    helpBtn = new TvxHelpBtn(this);
    askFileName = [](std::string& name) { return TvxPixWriter::askFileName(name); };
    form->addRow(fileTypeCBox);
    form->addRow(QStringLiteral("Destination width"), pWEd);
    form->addRow(QStringLiteral("Resulting destination height"), pHEd);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpBtn);
    buttons->addStretch();
    buttons->addWidget(exportBtn);
    buttons->addWidget(closeDlgBtn);
    form->addRow(buttons);
    loaded();
    initDlg();
}

void TvorxExportDlg::setEvents() {
    TvxDlg::setEvents();
    connect(pWEd, qOverload<int>(&QSpinBox::valueChanged), this, [this](int w) { updateHeight(w); });
    connect(exportBtn, &QAbstractButton::clicked, this, [this] { exportPicture(); });
}

void TvorxExportDlg::init(vorxHandle window, const TchViewCallbacks& viewSetup) {
    wnd = window;
    setup = viewSetup;
    fileTypeCBox->clear();
    fileTypeCBox->addItem(QStringLiteral("Pixel"), 0);
    fileTypeCBox->setCurrentIndex(0);
    pWEd->setRange(minWidth, maxWidth);
    updateHeight(1000);
    helpBtn->hide();
}

void TvorxExportDlg::updateHeight(int width) {
    if (pWEd->value() != width) pWEd->setValue(width);  // comes back here through valueChanged
    const double h = setup.aspect > 0 ? std::ceil(pWEd->value() / setup.aspect) : 0;
    pHEd->setValue(std::isfinite(h) && h <= pHEd->maximum() ? int(h) : pHEd->maximum());
}

bool TvorxExportDlg::exportPicture() {
    if (fileTypeCBox->currentData().toInt() != 0 || !setup.viewExportPicture) return false;
    std::string fileName;
    if (!askFileName || !askFileName(fileName) || fileName.empty()) return false;
    // The save dialog gives every name one of the four extensions; any other name would make a
    // file of no format, so nothing is written for it.
    int32_t format = TvxPixWriter::formatFromExt(fileName);
    if (format == 0) return false;
    if (TvxPixWriter::isNativeFormat(format)) format = 3;
    try {
        const std::unique_ptr<TwinDib> picture =
            setup.viewExportPicture(reinterpret_cast<uintptr_t>(wnd), pWEd->value(), setup.aspect);
        return picture && TvxPixWriter::saveCanvasToFile(picture.get(), fileName, format);
    } catch (const std::exception& e) {
        // The dialog stays open for another size or file.
        showError(e.what());
        return false;
    }
}

}  // namespace trevix
