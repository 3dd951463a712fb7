// The window's doc commands as the program installs them: "Document Settings", "Export as SVG"
// and "Export as Pixel file" open their dialog on the doc of the window's active view, which is the
// note doc while the note view is the active one and the master doc once the master view is; the
// print preview shows the pages of that doc. The About box and a new equation tell when a file the
// program needs is missing. A click on the past or future button gives the keys back to the doc.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2eProgram.h"
#include "trevix/canvas/ui/vxPrinters.h"
#include "trevix/convert/ui/vxFocExportDlgs.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/dialogs/ui/vxFocSettingsDlg.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/ui/vxPrintPreview.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/views/vxWindowMenus.h"

namespace trevix::testing {

namespace {

// The doc the dialog of the command opened on, once it shows; the dialog is closed unchanged.
Tfocus* docOfDialog(TvxView& window, int32_t command) {
    Tfocus* seen = nullptr;
    bool up = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || up) return;
        up = true;
        if (auto* d = dynamic_cast<TfocSettingsDlg*>(dialog)) seen = d->doc();
        if (auto* d = dynamic_cast<TfocToSvgDlg*>(dialog)) seen = d->doc();
        if (auto* d = dynamic_cast<TfocToPixDlg*>(dialog)) seen = d->doc();
        dialog->reject();
    });
    timer.start(20);
    window.menuCommand(command);
    return seen;
}

void makeActive(TvxView& window, TfocViewCtl& view) {
    view.setFocus(Qt::OtherFocusReason);
    window.viewEntered(view);
}

}  // namespace

TEST(ProgramStart, TheDocCommandsTakeTheActiveViewsDoc) {
    e2e::runProgram([](TvxView& window) {
        Tfocus* master = window.doc();
        ASSERT_NE(master, nullptr);
        Tfocus* note = TdocLibrary::current()->newDoc();
        ASSERT_NE(note, nullptr);
        window.setNoteLayout(1);
        window.setNoteDoc(note);
        const struct {
            const char* name;
            TfocViewCtl* view;
            Tfocus* doc;
        } views[] = {{"note view", window.noteViewCtl(), note}, {"master view", window.masterViewCtl(), master}};
        for (const auto& v : views) {
            SCOPED_TRACE(v.name);
            for (const int32_t command : {windowCmd::docSettings, windowCmd::exportSvg, windowCmd::exportPixels}) {
                SCOPED_TRACE(command);
                makeActive(window, *v.view);
                ASSERT_EQ(window.activeDoc(), v.doc);
                EXPECT_EQ(docOfDialog(window, command), v.doc);
            }
        }
        // The preview of the note view's doc, on a PDF printer.
        const std::string pdf = QDir::tempPath().toStdString() + "/trevixPreview.pdf";
        auto settings = std::make_shared<TdevMode>();
        printer().setPrinter(u"Trevix PDF", u"PDF", settings, std::u16string(pdf.begin(), pdf.end()));
        makeActive(window, *window.noteViewCtl());
        window.menuCommand(windowCmd::printPreview);
        ASSERT_TRUE(window.inPrintPreview());
        auto* previewed = dynamic_cast<TfocusPrintDoc*>(vx->printDoc);
        ASSERT_NE(previewed, nullptr);
        EXPECT_EQ(&previewed->doc(), note);
        window.endPrintPreview();
        EXPECT_FALSE(window.inPrintPreview());
        window.setNoteDoc(nullptr);
    });
}

TEST(ProgramStart, TheAboutBoxAndANewEquationTellAMissingProgramFile) {
    e2e::runProgram([](TvxView& window) {
        const std::string path = vx->missingFilePath(0);
        ASSERT_FALSE(fileExists(path));
        vx->setMissingFile(0);
        // The About box is closed, the message boxes are read and answered.
        std::vector<std::string> told;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&told] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told.push_back(box->text().toStdString());
                box->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        timer.start(20);
        window.toolButton(TvxView::tbAbout)->click();
        EXPECT_EQ(told, std::vector<std::string>{"Missing file: " + path});
        told.clear();
        TvxButton* equation = window.toolButton(TvxView::tbNewEquation);
        ASSERT_NE(equation, nullptr);
        QTest::mouseClick(equation, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(told, std::vector<std::string>{"Missing file: " + path});
        if (equation->down()) QTest::mouseClick(equation, Qt::LeftButton);
    });
}

// While a window shows its print preview its doc is the one that prints: its view flags say so, and
// they stop saying so when the preview ends.
TEST(ProgramStart, ADocInThePrintPreviewIsThePrintingDoc) {
    e2e::runProgram([](TvxView& window) {
        Tfocus* doc = window.masterDoc();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->viewFlags() & TvxViewCfg::swPrinting, 0u);
        const std::string pdf = QDir::tempPath().toStdString() + "/trevixPrintingDoc.pdf";
        printer().setPrinter(u"Trevix PDF", u"PDF", std::make_shared<TdevMode>(), std::u16string(pdf.begin(), pdf.end()));
        window.menuCommand(windowCmd::printPreview);
        ASSERT_TRUE(window.inPrintPreview());
        EXPECT_EQ(doc->viewFlags() & TvxViewCfg::swPrinting, TvxViewCfg::swPrinting);
        window.endPrintPreview();
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.inPrintPreview());
        EXPECT_EQ(doc->viewFlags() & TvxViewCfg::swPrinting, 0u);
    });
}

TEST(ProgramStart, ThePastAndFutureButtonsGiveTheKeysBack) {
    e2e::runProgram([](TvxView& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (const auto b : {TvxView::tbPast, TvxView::tbFuture}) {
            SCOPED_TRACE(int(b));
            TvxButton* button = window.toolButton(b);
            ASSERT_NE(button, nullptr);
            // Without steps to go the buttons are off; the keys go back all the same.
            button->setEnabled(true);
            window.masterViewCtl()->setFocus(Qt::OtherFocusReason);
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), window.masterViewCtl());
        }
        window.updatePastFuture();
    });
}

}  // namespace trevix::testing
