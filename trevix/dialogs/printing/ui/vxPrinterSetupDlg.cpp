#include "trevix/dialogs/printing/ui/vxPrinterSetupDlg.h"

#include "trevix/canvas/ui/vxPrinters.h"
#include "trevix/views/ui/vxPrintPreview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>

#include <exception>

namespace trevix {

namespace {

QString qsOfU16(const std::u16string& s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// The paper sizes offered, the usual ones first.
const QPageSize::PageSizeId offeredPaperSizes[] = {
    QPageSize::A4,     QPageSize::A3,       QPageSize::A5,      QPageSize::Letter, QPageSize::Legal,
    QPageSize::Tabloid, QPageSize::Executive, QPageSize::B4,    QPageSize::B5,     QPageSize::A2,
    QPageSize::A1,     QPageSize::A0,       QPageSize::A6,      QPageSize::EnvelopeDL, QPageSize::EnvelopeC5,
};

}  // namespace

TvxPrinterSetupDialog::TvxPrinterSetupDialog(QWidget* parent) : TvxDlg(parent) {
    setWindowTitle(QStringLiteral("Printer Setup"));
    auto* form = new QFormLayout(this);
    printerBox = new QComboBox(this);
    printerBox->setObjectName("printer");
    form->addRow(QStringLiteral("Printer:"), printerBox);
    paperBox = new QComboBox(this);
    paperBox->setObjectName("paper");
    for (QPageSize::PageSizeId id : offeredPaperSizes) paperBox->addItem(QPageSize::name(id), int(id));
    form->addRow(QStringLiteral("Paper:"), paperBox);
    auto* orientationRow = new QHBoxLayout();
    portraitBtn = new QRadioButton(QStringLiteral("Portrait"), this);
    portraitBtn->setObjectName("portrait");
    landscapeBtn = new QRadioButton(QStringLiteral("Landscape"), this);
    landscapeBtn->setObjectName("landscape");
    portraitBtn->setChecked(true);
    orientationRow->addWidget(portraitBtn);
    orientationRow->addWidget(landscapeBtn);
    form->addRow(QStringLiteral("Orientation:"), orientationRow);
    auto* buttons = new QHBoxLayout();
    okBtn = new QPushButton(QStringLiteral("OK"), this);
    okBtn->setObjectName("ok");
    okBtn->setDefault(true);
    cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelBtn->setObjectName("cancel");
    buttons->addStretch();
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    form->addRow(buttons);
    connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TvxPrinterSetupDialog::fillFromPrinter() {
    TvxPrinter& p = printer();
    TprinterList& list = p.getPrinters();
    if (list.empty()) return false;
    printerBox->clear();
    for (const auto& entry : list) printerBox->addItem(qsOfU16(entry.first));
    int32_t index = -1;
    try {
        index = p.getPrinterIndex();
    } catch (const std::exception&) {
        index = -1;  // no default printer: the first one is offered
    }
    printerBox->setCurrentIndex(index >= 0 && index < printerBox->count() ? index : 0);
    std::u16string device, driver, port;
    TdevModeHandle mode;
    p.getPrinter(device, driver, mode, port);
    int paper = paperBox->findData(int(QPageSize::A4));
    if (mode && (mode->fields & TdevMode::dmPaperSize)) {
        const int at = paperBox->findData(int(mode->paperSize));
        if (at >= 0) paper = at;
    }
    paperBox->setCurrentIndex(paper);
    const bool landscape = mode && (mode->fields & TdevMode::dmOrientation) && mode->orientation == 2;
    (landscape ? landscapeBtn : portraitBtn)->setChecked(true);
    return true;
}

void TvxPrinterSetupDialog::applyToPrinter() {
    TvxPrinter& p = printer();
    TprinterList& list = p.getPrinters();
    const int index = printerBox->currentIndex();
    if (index < 0 || size_t(index) >= list.size()) return;
    const TvxPrinterDevice chosen = *list[size_t(index)].second;
    // The chosen printer keeps the settings the program gave it (resolution and others); only the
    // paper and orientation change.
    std::u16string device, driver, port;
    TdevModeHandle current;
    p.getPrinter(device, driver, current, port);
    auto mode = std::make_shared<TdevMode>();
    if (current && device == chosen.device) *mode = *current;
    else mode->fields = TdevMode::dmCopies | TdevMode::dmCollate;
    mode->fields |= TdevMode::dmPaperSize | TdevMode::dmOrientation;
    mode->paperSize = paperBox->currentData().toInt();
    mode->orientation = landscapeBtn->isChecked() ? 2 : 1;
    p.setPrinter(chosen.device, chosen.driver, mode, chosen.port);
}

bool TvxPrinterSetupDialog::execute() {
    if (!fillFromPrinter()) return false;
    if (showModal() != QDialog::Accepted) return false;
    applyToPrinter();
    return true;
}

bool runPrinterSetupDialog(QWidget* over) {
    TvxPrinterSetupDialog dialog(over);
    return dialog.execute();
}

namespace {

const bool printerSetupDialogInstalled = (TprintPreviewBar::printerSetupDialog = runPrinterSetupDialog, true);

}  // namespace

}  // namespace trevix
