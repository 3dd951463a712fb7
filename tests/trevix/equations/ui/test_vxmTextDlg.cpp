// The linear-math editor and the equation dialog as the user drives them: grid layout on resize,
// inserting templates and symbols, the held-mouse preview, the caret codes, font-style
// conversion, and the dialog's "OK" checks with and without conversion libraries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "standIn.h"
#include "trevix/core/charNames.h"
#include "trevix/equations/ui/vxLMathTxtGui.h"
#include "trevix/equations/ui/vxmTextDlg.h"
#include "trevix/mathlib/vxRtfPaint.h"
#include "trevix/mathlib/vxMsftedit.h"
#include "trevix/uikit/ui/vxMCmdGrid.h"

using namespace trevix;

namespace {

// Answers every message box that shows while fn runs, keeping their texts.
std::vector<std::string> answeringBoxes(const std::function<void()>& fn) {
    std::vector<std::string> texts;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts.push_back(box->text().toStdString());
            box->accept();
        }
    });
    timer.start(20);
    fn();
    return texts;
}

int cellOf(const TvxMathTxtGuiHandler& h, const std::string& templ) {
    for (size_t i = 0; i < h.layout().cells.size(); ++i) {
        const int e = h.layout().cells[i];
        if (e >= 0 && h.mode() == 0 && templ == mathExpressions[e].templ) return int(i);
        if (e >= 0 && h.mode() == 1 && std::to_string(mathSymbols[e].codePoint) == templ) return int(i);
    }
    return -1;
}

QPoint centreOf(TvxDrawGrid& grid, int cell, int colCount) {
    return grid.clientOrigin() + grid.cellRect(cell % colCount, cell / colCount).center();
}

class EquationDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // No conversion library: the system has none.
        loadMathLibrary("/nonexistent-folder/");
        mathAvailable(false);
        dlg = std::make_unique<TmTextDlg>();
        dlg->resize(600, 500);
    }
    void TearDown() override {
        dlg.reset();
        freeSharedPainter();
        unloadTextServices();
    }
    void open(const TmathTextPair& pair) {
        dlg->setup(pair, false);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        dlg->book->setCurrentWidget(dlg->importTextTs);
        QApplication::processEvents();
    }
    std::unique_ptr<TmTextDlg> dlg;
};

}  // namespace

TEST_F(EquationDialog, GridKeepsTwoCellEntriesWholeAfterAResize) {
    open({});
    TvxMathTxtGuiHandler& h = *dlg->editorHandler();
    dlg->cmdECBox->setCurrentIndex(13);  // trigonometric functions: many two-cell entries
    for (int width : {150, 260, 333, 500}) {
        dlg->cmdGrid->resize(width, 120);
        QApplication::processEvents();
        QApplication::processEvents();
        const TmathGridLayout& g = h.layout();
        ASSERT_EQ(dlg->cmdGrid->colCount(), g.colCount) << width;
        EXPECT_EQ(g.colCount, std::max(dlg->cmdGrid->clientSize().width() / g.colWidth, 2)) << width;
        for (size_t i = 1; i < g.cells.size(); ++i)
            if (g.cells[i] >= 0 && g.cells[i] == g.cells[i - 1]) {
                EXPECT_NE(i % size_t(g.colCount), 0u) << width;
            }
    }
}

TEST_F(EquationDialog, DoubleClickInsertsTheTemplateAroundTheSelection) {
    open({});
    TvxMathTxtGuiHandler& h = *dlg->editorHandler();
    dlg->cmdECBox->setCurrentIndex(2);  // radicals
    QApplication::processEvents();
    const int cell = cellOf(h, "\u221A%");
    ASSERT_GE(cell, 0);
    const QPoint at = centreOf(*dlg->cmdGrid, cell, h.layout().colCount);
    dlg->textEd->setPlainText("1+x");
    QTextCursor c = dlg->textEd->textCursor();
    c.setPosition(2);
    c.setPosition(3, QTextCursor::KeepAnchor);
    dlg->textEd->setTextCursor(c);
    QTest::mouseDClick(dlg->cmdGrid, Qt::LeftButton, {}, at);
    EXPECT_EQ(dlg->textEd->toPlainText().toStdString(), "1+\u221Ax");
    EXPECT_EQ(dlg->textEd->textCursor().position(), 4);
    dlg->textEd->clear();
    QTest::mouseDClick(dlg->cmdGrid, Qt::LeftButton, {}, at);
    EXPECT_EQ(dlg->textEd->toPlainText().toStdString(), "\u221Aa");
    // The second cell of a two-cell entry inserts its entry; an empty cell inserts nothing.
    const int pair = cellOf(h, "(\u2212b\u00B1\u221A(b^2\u22124ac))/2a");
    ASSERT_GE(pair, 0);
    dlg->textEd->clear();
    QTest::mouseDClick(dlg->cmdGrid, Qt::LeftButton, {}, centreOf(*dlg->cmdGrid, pair + 1, h.layout().colCount));
    EXPECT_EQ(dlg->textEd->toPlainText().toStdString(), "(\u2212b\u00B1\u221A(b^2\u22124ac))/2a");
}

TEST_F(EquationDialog, HeldMouseOnASymbolShowsItsNameAndCode) {
    const std::filesystem::path names = std::filesystem::temp_directory_path() / "trevixEqNames.txt";
    std::ofstream(names) << "221A SQUARE ROOT\n";
    loadCharNamesFile(names.string());
    open({});
    TvxMathTxtGuiHandler& h = *dlg->editorHandler();
    QTest::mouseClick(dlg->cmdBookBtn, Qt::LeftButton);
    ASSERT_EQ(h.mode(), 1);
    EXPECT_EQ(dlg->cmdBookBtn->text().toStdString(), "2) Symbols:");
    const int cell = cellOf(h, std::to_string(0x221A));
    ASSERT_GE(cell, 0);
    const QPoint at = centreOf(*dlg->cmdGrid, cell, h.layout().colCount);
    // Hovering alone shows nothing.
    QTest::mouseMove(dlg->cmdGrid, at);
    EXPECT_FALSE(h.previewActive());
    QTest::mousePress(dlg->cmdGrid, Qt::LeftButton, {}, at);
    ASSERT_TRUE(h.previewActive());
    EXPECT_EQ(h.previewLines()[0], "Menu: Square Root:  \\sqrt");
    EXPECT_EQ(h.previewLines()[1], "U+221A");
    QTest::mouseRelease(dlg->cmdGrid, Qt::LeftButton, {}, at);
    // The control-characters button shows their category.
    QTest::mouseClick(dlg->cmdEcBtn, Qt::LeftButton);
    EXPECT_EQ(dlg->cmdSCBox->currentText().toStdString(), "Expression Control Characters");
    EXPECT_EQ(h.symbolCategory(), mathControlCharCategory);
    freeCharNames();
}

TEST_F(EquationDialog, CaretPanelShowsThreeCodes) {
    open({});
    dlg->textEd->setPlainText(QString::fromUtf8("a\u2061\U0001D465"));
    QTextCursor c = dlg->textEd->textCursor();
    c.setPosition(1);
    dlg->textEd->setTextCursor(c);
    EXPECT_EQ(caretCodesText(TvxMathTxtRveHandler::instance().codes()), "0061 | 2061  1D465");
    c.setPosition(0);
    dlg->textEd->setTextCursor(c);
    EXPECT_EQ(caretCodesText(TvxMathTxtRveHandler::instance().codes()), " | 0061  2061");
}

TEST_F(EquationDialog, FontStyleEntriesConvertTheSelection) {
    open({});
    TvxMathTxtGuiHandler& h = *dlg->editorHandler();
    dlg->textEd->setPlainText("x+1");
    dlg->textEd->selectAll();
    // The menu is made on first use.
    TrvePop pop(*dlg->textEd);
    pop.rebuildAll();
    auto find = [&](int32_t tag) -> TvxMenuItem* {
        for (int32_t i = 0; i < pop.menu()->count(); ++i)
            for (int32_t j = 0; j < pop.menu()->item(i)->count(); ++j)
                if (pop.menu()->item(i)->item(j)->tag == tag) return pop.menu()->item(i)->item(j);
        return nullptr;
    };
    TvxMenuItem* italic = find(TrvePop::cmdItalic);
    ASSERT_TRUE(italic);
    EXPECT_EQ(italic->caption, "Become Italic");
    EXPECT_TRUE(italic->enabled);
    pop.runCommand(TrvePop::cmdItalic);
    EXPECT_EQ(dlg->textEd->toPlainText().toStdString(), "\U0001D465+1");
    dlg->textEd->selectAll();
    pop.rebuildAll();
    TvxMenuItem* upright = find(TrvePop::cmdUpright);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->caption, "Become Upright");
    // Nothing selected: disabled.
    QTextCursor c = dlg->textEd->textCursor();
    c.clearSelection();
    dlg->textEd->setTextCursor(c);
    pop.rebuildAll();
    EXPECT_FALSE(find(TrvePop::cmdItalic) ? find(TrvePop::cmdItalic)->enabled : find(TrvePop::cmdUpright)->enabled);
    (void)h;
}

TEST_F(EquationDialog, WithoutConvertersOkGivesAnEmptyPair) {
    TmathTextPair pair;
    pair.mathML = u"<math><mi>x</mi></math>";
    open(pair);
    EXPECT_EQ(dlg->importLbl->text().toStdString(), "Newer converters needed.");
    dlg->textEd->setPlainText("y");
    const auto boxes = answeringBoxes([&] { dlg->okClicked(); });
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->pairIsSet());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EquationDialog, LayoutCompactHidesAndResetsNestedFractions) {
    TmathTextPair pair;
    pair.nestedFractions = 1;
    open(pair);
    dlg->book->setCurrentWidget(dlg->styleTs);
    EXPECT_TRUE(dlg->smallFracCBox->isVisible());
    dlg->LayoutCBox->setCurrentIndex(1);
    emit dlg->LayoutCBox->activated(1);
    EXPECT_EQ(dlg->pair().layout, 1);
    EXPECT_EQ(dlg->pair().nestedFractions, 0);
    EXPECT_FALSE(dlg->smallFracCBox->isVisible());
    EXPECT_EQ(dlg->LMSaveCBox->itemText(2).toStdString(), "UnicodeMath:   has completeness (for final MathML)");
}

TEST_F(EquationDialog, StandInImportPreviewAndOkChecks) {
    // The stand-in library chosen as the folder of conversion utilities.
    open({});
    dlg->book->setCurrentWidget(dlg->otherSoftTs);
    dlg->rpVersionEd->setText(QString::fromStdString(trevix::testing::standInFolder()));
    dlg->book->setCurrentWidget(dlg->importTextTs);
    dlg->textEd->setPlainText("x^2");
    dlg->importText();
    ASSERT_TRUE(mathAvailable(false)) << mathLibraryMessage();
    EXPECT_EQ(dlg->importLbl->text().toStdString(), "");
    EXPECT_FALSE(dlg->pair().mathML.empty());
    EXPECT_EQ(dlg->pair().unicodeMath, "x^2");
    EXPECT_EQ(dlg->pair().storageState, 2);
    EXPECT_EQ(dlg->mMLEd->toPlainText().toStdU16String(), dlg->pair().mathML);
    // A changed text after the import asks for another import.
    dlg->textEd->setPlainText("x^3");
    auto boxes = answeringBoxes([&] { dlg->okClicked(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Import required before \"OK\"");
    EXPECT_EQ(dlg->book->currentWidget(), dlg->importTextTs);
    dlg->importText();
    // The MathML edited without a preview asks for one.
    dlg->mMLEd->selectAll();
    dlg->mMLEd->insertPlainText("<math><mi>z</mi></math>");
    boxes = answeringBoxes([&] { dlg->okClicked(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Preview required before \"OK\"");
    EXPECT_EQ(dlg->book->currentWidget(), dlg->mMLTs);
    dlg->preview();
    EXPECT_EQ(dlg->pair().mathML, u"<math><mi>z</mi></math>");
    EXPECT_EQ(dlg->pair().storageState, 1);
    boxes = answeringBoxes([&] { dlg->okClicked(); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(dlg->pairIsSet());
}

// The style entries offer a style while any character of the selection can take it, and its
// opposite only when none can.
TEST_F(EquationDialog, FontStyleEntriesLookAtTheWholeSelection) {
    open({});
    struct Case {
        const char* text;
        int32_t slant;
        int32_t weight;
        bool enabled;
    };
    const Case cases[] = {
        {"\U0001D465+y", TrvePop::cmdItalic, TrvePop::cmdBold, true},     // italic x, plain y
        {"\U0001D465\U0001D466", TrvePop::cmdUpright, TrvePop::cmdBold, true},
        {"\U0001D431y", TrvePop::cmdItalic, TrvePop::cmdBold, true},      // bold x, plain y
        {"\U0001D431\U0001D432", TrvePop::cmdItalic, TrvePop::cmdLight, true},
        {"+=", TrvePop::cmdItalic, TrvePop::cmdBold, false},
    };
    TrvePop pop(*dlg->textEd);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dlg->textEd->setPlainText(QString::fromUtf8(c.text));
        dlg->textEd->selectAll();
        pop.rebuildAll();
        TvxMenuItem* group = nullptr;
        for (int32_t i = 0; i < pop.menu()->count(); ++i)
            if (pop.menu()->item(i)->tag == TrvePop::cmdFontStyle) group = pop.menu()->item(i);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->count(), 2);
        EXPECT_EQ(group->item(0)->tag, c.slant);
        EXPECT_EQ(group->item(1)->tag, c.weight);
        EXPECT_EQ(group->item(0)->enabled, c.enabled);
        EXPECT_EQ(group->item(1)->enabled, c.enabled);
    }
    // The offered entry converts the whole selection: the plain y of a mixed one turns italic.
    dlg->textEd->setPlainText(QString::fromUtf8("\U0001D465+y"));
    dlg->textEd->selectAll();
    pop.rebuildAll();
    pop.runCommand(TrvePop::cmdItalic);
    EXPECT_EQ(dlg->textEd->toPlainText().toStdString(), "\U0001D465+\U0001D466");
}

// "Copy" and "Copy All" of a whole math element put an equation on the clipboard with its line
// ends as typed; anything else is copied as plain text.
TEST_F(EquationDialog, MathMLMenuCopiesAMathElementAsAnEquation) {
    const QString math = "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">\n<mi>x</mi>\n</math>";
    struct Case {
        int32_t command;
        QString text;
        bool equation;
    };
    const Case cases[] = {
        {TucPlainEdPop::cmdCopy, math, true},
        {TucPlainEdPop::cmdCopyAll, math, true},
        {TucPlainEdPop::cmdCopy, "<mi>x</mi>", false},
    };
    open({});
    TmMLPop pop(*dlg->mMLEd);
    pop.rebuild();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QApplication::clipboard()->clear();
        dlg->mMLEd->setPlainText(c.text);
        dlg->mMLEd->selectAll();
        TvxMenuItem* entry = nullptr;
        for (int32_t i = 0; i < pop.menu()->count(); ++i)
            if (pop.menu()->item(i)->tag == c.command) entry = pop.menu()->item(i);
        ASSERT_TRUE(entry);
        pop.clickItem(entry);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->hasFormat("application/mathml-presentation+xml"), c.equation);
        const QString copied = c.equation ? QString::fromUtf8(data->data("application/mathml-presentation+xml"))
                                          : data->text();
        EXPECT_FALSE(copied.contains(QChar::ParagraphSeparator));
        EXPECT_TRUE(copied.contains("<mi>x</mi>"));
    }
}
