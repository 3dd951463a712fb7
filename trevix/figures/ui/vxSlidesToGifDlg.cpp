#include "trevix/figures/ui/vxSlidesToGifDlg.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QSpinBox>

#include <cmath>

#include "trevix/shapes/vxBitImg.h"
#include "trevix/uikit/ui/vxButton.h"

namespace trevix {

TslidesToGifDlg::TslidesToGifDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName(QStringLiteral("slidesToGifDlg"));
    setWindowTitle(QStringLiteral("Export slides as gif-animation"));
    resize(308, 181);
    auto* form = new QFormLayout(this);
    pWEd = new QSpinBox(this);
    pWEd->setObjectName(QStringLiteral("pWEd"));
    pHEd = new QSpinBox(this);
    pHEd->setObjectName(QStringLiteral("pHEd"));
    pWEd->setRange(1, 5000);
    pHEd->setRange(0, 5000);
    pHEd->setEnabled(false);
    exportBtn = new TvxSpacedBtn(this);
    exportBtn->setObjectName(QStringLiteral("exportBtn"));
    exportBtn->setText(QStringLiteral("Export"));
    closeDlgBtn = new TvxCloseDlgBtn(this);
    form->addRow(QStringLiteral("Destination width"), pWEd);
    form->addRow(QStringLiteral("Resulting destination height"), pHEd);
    form->addRow(exportBtn, closeDlgBtn);
    askFileName = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("GIF (*.gif)")).toStdString();
    };
    initDlg();
}

void TslidesToGifDlg::setEvents() {
    connect(pWEd, qOverload<int>(&QSpinBox::valueChanged), this, [this](int w) { widthChanged(w); });
    connect(exportBtn, &QAbstractButton::clicked, this, [this] {
        const std::string path = askFileName ? askFileName() : std::string();
        if (!path.empty()) exportTo(path);
    });
}

void TslidesToGifDlg::setSlides(Tslides* list) {
    slides = list;
    if (pWEd->value() != 100)
        pWEd->setValue(100);
    else
        widthChanged(100);
}

void TslidesToGifDlg::widthChanged(int width) {
    if (pWEd->value() != width) pWEd->setValue(width);
    const double ratio = slides ? slides->commonAspect() : 1;
    pHEd->setValue(int(std::lround(width / (ratio > 0 ? ratio : 1))));
}

bool TslidesToGifDlg::exportTo(const std::string& path) {
    // A failed write leaves the dialog open and says nothing.
    try {
        return slides && slides->saveGif(path, pWEd->value());
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace trevix
