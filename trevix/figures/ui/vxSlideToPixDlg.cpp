#include "trevix/figures/ui/vxSlideToPixDlg.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QSpinBox>

#include <cmath>

#include "trevix/shapes/vxBitImg.h"
#include "trevix/uikit/ui/vxButton.h"

namespace trevix {

TslideToPixDlg::TslideToPixDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName(QStringLiteral("slideToPixDlg"));
    setWindowTitle(QStringLiteral("Export slide as pixel-file (bmp, png, jpg)"));
    resize(294, 184);
    auto* form = new QFormLayout(this);
    pWEd = new QSpinBox(this);
    pWEd->setObjectName(QStringLiteral("pWEd"));
    pHEd = new QSpinBox(this);
    pHEd->setObjectName(QStringLiteral("pHEd"));
    pWEd->setRange(1, 8000);
    pHEd->setRange(0, 1000000);
    pHEd->setEnabled(false);
    exportBtn = new TvxSpacedBtn(this);
    exportBtn->setObjectName(QStringLiteral("exportBtn"));
    exportBtn->setText(QStringLiteral("Export"));
    closeDlgBtn = new TvxCloseDlgBtn(this);
    form->addRow(QStringLiteral("Destination width"), pWEd);
    form->addRow(QStringLiteral("Resulting destination height"), pHEd);
    form->addRow(exportBtn, closeDlgBtn);
    askFileName = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(),
                                            QStringLiteral("Pictures (*.png *.bmp *.jpg *.gif)"))
            .toStdString();
    };
    initDlg();
}

void TslideToPixDlg::setEvents() {
    connect(pWEd, qOverload<int>(&QSpinBox::valueChanged), this, [this](int w) { widthChanged(w); });
    connect(exportBtn, &QAbstractButton::clicked, this, [this] {
        const std::string path = askFileName ? askFileName() : std::string();
        if (!path.empty()) exportTo(path);
    });
}

void TslideToPixDlg::setSlide(Tslide* s) {
    slide = s;
    const int width = s && s->isBitmapSlide() ? s->pixelWidth() : 200;
    if (pWEd->value() != width)
        pWEd->setValue(width);
    else
        widthChanged(width);
}

void TslideToPixDlg::widthChanged(int width) {
    if (pWEd->value() != width) pWEd->setValue(width);
    const double ratio = slide ? slide->pixelAspect() : 1;
    pHEd->setValue(int(std::lround(width / (ratio > 0 ? ratio : 1))));
}

bool TslideToPixDlg::exportTo(const std::string& path) {
    try {
        return slide && slide->saveAsPicture(path, pWEd->value());
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace trevix
