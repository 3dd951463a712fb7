#include "trevix/dialogs/printing/ui/vxPrinterSetupDlg.h"

#include "trevix/canvas/ui/vxPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

namespace trevix {
namespace {

// The PDF printer at 72 dpi on A4 portrait, as a fresh program has it in the tests.
void usePdfPrinter() {
    freePrinter();
    auto settings = std::make_shared<TdevMode>();
    settings->fields = TdevMode::dmPrintQuality;
    settings->printQuality = 72;
    printer().setPrinter(u"Trevix PDF", u"PDF", settings, u"/tmp/trevix-setup-test.pdf");
}

// Runs the dialog as a person would: once it is up, `use` works its controls.
bool runWith(const std::function<void(TvxPrinterSetupDialog&)>& use, bool* shown = nullptr) {
    // The timer may only fire after the call (when no dialog runs), so it keeps its own copies.
    QTimer::singleShot(0, [use, shown] {
        auto* dialog = dynamic_cast<TvxPrinterSetupDialog*>(QApplication::activeModalWidget());
        if (shown) *shown = dialog != nullptr;
        if (!dialog) return;
        use(*dialog);
    });
    return runPrinterSetupDialog(nullptr);
}

void choosePaper(TvxPrinterSetupDialog& d, QPageSize::PageSizeId id) {
    const int at = d.paperBox->findData(int(id));
    ASSERT_GE(at, 0);
    d.paperBox->setCurrentIndex(at);
}

TEST(PrinterSetupDialog, ConfirmedPaperAndOrientationReachThePrinter) {
    usePdfPrinter();
    const DeviceCaps before = printer().getDC().deviceCaps();
    EXPECT_LT(before.horzRes, before.vertRes);
    const bool confirmed = runWith([](TvxPrinterSetupDialog& d) {
        EXPECT_TRUE(d.printerBox->currentText().startsWith("Trevix PDF"));
        EXPECT_TRUE(d.portraitBtn->isChecked());
        choosePaper(d, QPageSize::A5);
        d.landscapeBtn->click();
        QTest::mouseClick(d.okBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(confirmed);
    const DeviceCaps after = printer().getDC().deviceCaps();
    // A5 across: 210 x 148 mm at the 72 dpi the program set before, which the choice keeps.
    EXPECT_EQ(after.logPixelsX, 72);
    EXPECT_NEAR(after.horzRes, 210 / 25.4 * 72, 2);
    EXPECT_NEAR(after.vertRes, 148 / 25.4 * 72, 2);

    // Opened again, the dialog shows what was chosen.
    runWith([](TvxPrinterSetupDialog& d) {
        EXPECT_EQ(d.paperBox->currentData().toInt(), int(QPageSize::A5));
        EXPECT_TRUE(d.landscapeBtn->isChecked());
        QTest::mouseClick(d.cancelBtn, Qt::LeftButton);
    });
}

TEST(PrinterSetupDialog, CancelLeavesThePrinterAsItWas) {
    usePdfPrinter();
    const DeviceCaps before = printer().getDC().deviceCaps();
    const bool confirmed = runWith([](TvxPrinterSetupDialog& d) {
        choosePaper(d, QPageSize::A3);
        d.landscapeBtn->click();
        QTest::mouseClick(d.cancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(confirmed);
    const DeviceCaps after = printer().getDC().deviceCaps();
    EXPECT_EQ(after.horzRes, before.horzRes);
    EXPECT_EQ(after.vertRes, before.vertRes);
}

TEST(PrinterSetupDialog, WithoutPrintersNothingIsShown) {
    freePrinter();
    if (!printer().getPrinters().empty()) GTEST_SKIP() << "this machine has printers installed";
    bool shown = false;
    const bool confirmed = runWith([](TvxPrinterSetupDialog& d) { d.reject(); }, &shown);
    EXPECT_FALSE(confirmed);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace trevix
