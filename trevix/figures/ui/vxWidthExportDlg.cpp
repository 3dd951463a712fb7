#include "trevix/figures/ui/vxWidthExportDlg.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QSpinBox>

#include <cmath>
#include <exception>

#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"

namespace trevix {

TwidthExportDlg::TwidthExportDlg(QWidget* parent, const QString& name, const QString& title, int maxWidth,
                                 int maxHeight, const QString& filter)
    : TvxDlg(parent) {
    setObjectName(name);
    setWindowTitle(title);
    resize(300, 184);
    auto* form = new QFormLayout(this);
    pWEd = named<QSpinBox>(this, "pWEd");
    pHEd = named<QSpinBox>(this, "pHEd");
    pWEd->setRange(1, maxWidth);
    pHEd->setRange(0, maxHeight);
    pHEd->setEnabled(false);
    exportBtn = namedButton(this, "exportBtn", "Export");
    closeDlgBtn = new TvxCloseDlgBtn(this);
    form->addRow(QStringLiteral("Destination width"), pWEd);
    form->addRow(QStringLiteral("Resulting destination height"), pHEd);
    form->addRow(exportBtn, closeDlgBtn);
    askFileName = [this, filter] {
        return QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(dialogStartFolder()), filter)
            .toStdString();
    };
    initDlg();
}

void TwidthExportDlg::setEvents() {
    connect(pWEd, qOverload<int>(&QSpinBox::valueChanged), this, [this](int w) { widthChanged(w); });
    connect(exportBtn, &QAbstractButton::clicked, this, [this] {
        const std::string path = askFileName ? askFileName() : std::string();
        if (!path.empty()) exportTo(path);
    });
}

void TwidthExportDlg::startAt(int width) {
    if (pWEd->value() != width)
        pWEd->setValue(width);
    else
        widthChanged(width);
}

void TwidthExportDlg::widthChanged(int width) {
    if (pWEd->value() != width) pWEd->setValue(width);
    const double ratio = aspect();
    pHEd->setValue(int(std::lround(width / (ratio > 0 ? ratio : 1))));
}

bool TwidthExportDlg::exportTo(const std::string& path) {
    // A failed write leaves the dialog open and says nothing.
    try {
        return write(path, pWEd->value());
    } catch (const std::exception&) {
        return false;
    }
}

// ---- one slide ----------------------------------------------------------------------------------

TslideToPixDlg::TslideToPixDlg(QWidget* parent)
    : TwidthExportDlg(parent, QStringLiteral("slideToPixDlg"), QStringLiteral("Export slide as pixel-file (bmp, png, jpg)"),
                      8000, 1000000, QStringLiteral("Pictures (*.png *.bmp *.jpg *.gif)")) {}

void TslideToPixDlg::setSlide(Tslide* s) {
    slide = s;
    startAt(s && s->isBitmapSlide() ? s->pixelWidth() : 200);
}

double TslideToPixDlg::aspect() const { return slide ? slide->pixelAspect() : 1; }

bool TslideToPixDlg::write(const std::string& path, int width) { return slide && slide->saveAsPicture(path, width); }

// ---- all slides as an animation -------------------------------------------------------------------

TslidesToGifDlg::TslidesToGifDlg(QWidget* parent)
    : TwidthExportDlg(parent, QStringLiteral("slidesToGifDlg"), QStringLiteral("Export slides as gif-animation"), 5000,
                      5000, QStringLiteral("GIF (*.gif)")) {}

void TslidesToGifDlg::setSlides(Tslides* list) {
    slides = list;
    startAt(100);
}

double TslidesToGifDlg::aspect() const { return slides ? slides->commonAspect() : 1; }

bool TslidesToGifDlg::write(const std::string& path, int width) { return slides && slides->saveGif(path, width); }

}  // namespace trevix
