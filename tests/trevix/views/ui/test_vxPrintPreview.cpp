// The print controls of the preview: page navigation, the print caption, and printing the
// selected pages into the program's PDF printer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QCloseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QWindow>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <memory>
#include <string>

#include "trevix/canvas/ui/vxPrinters.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/core/coreTestSupport.h"
#include "trevix/core/ui/vxQtPrintDevice.h"
#include "trevix/core/vxTvx.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/model/vxFocus.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/views/ui/docWindowSupport.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxPrintPreview.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/views/vxWindowMenus.h"

namespace trevix {
namespace {

// A doc of a given size that draws a frame on each page.
class TpagedDoc : public TprintDoc {
public:
    TcoRect page;
    TcoRect area;
    TcoRect pageRect() const override { return page; }
    TcoRect drawingArea() const override { return area; }
    void setDrawingArea(const TcoRect& a) override { area = a; }
    void drawForPrint(TvxCanvas& c) override {
        c.setPenColorWidth(0xFF000000, 300);
        c.line(page.left, page.top, page.right, page.bottom);
    }
};

// The pages of a PDF file as pdfinfo counts them; -1 when it cannot be read.
int pdfPageCount(const std::string& path) {
    FILE* p = popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r");
    if (!p) return -1;
    char line[512];
    int pages = -1;
    while (fgets(line, sizeof line, p))
        if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
    pclose(p);
    return pages;
}

class TprintPreviewTest : public testing::TcoreHome {
protected:
    std::string pdf;
    TpagedDoc doc;
    static void SetUpTestSuite() {
        initBlendUnit();
        initCanvasTables();
    }
    static void TearDownTestSuite() { doneCanvasTables(); }
    void SetUp() override {
        testing::TcoreHome::SetUp();
        pdf = (root / "preview.pdf").string();
        auto settings = std::make_shared<TdevMode>();
        settings->fields = TdevMode::dmPrintQuality;
        settings->printQuality = 72;
        printer().setPrinter(u"Trevix PDF", u"PDF", settings, std::u16string(pdf.begin(), pdf.end()));
        vx = new Tvx(frame);
        vx->printStart();
        vx->printDevice = std::make_unique<TqtPrintDevice>();
    }
    void TearDown() override {
        vx->printDone();
        delete vx;
        vx = nullptr;
        freePrinter();
        testing::TcoreHome::TearDown();
    }
    // A doc as wide as cols pages and as tall as rows pages.
    void sizeDoc(int cols, int rows) {
        TprinterCaps caps;
        vx->printDevice->caps(caps);
        const double w = double(caps.horzRes) / caps.logPixelsX * TvxSysBase::unitsPerInch;
        const double h = double(caps.vertRes) / caps.logPixelsY * TvxSysBase::unitsPerInch;
        doc.page = TcoRect{0, 0, w * cols - 1, -(h * rows - 1), true};
    }
};

// One page: both labels read "1 (of 1)" and every arrow is disabled.
TEST_F(TprintPreviewTest, OnePageDisablesTheArrows) {
    sizeDoc(1, 1);
    TprintPreviewBar bar(doc);
    ASSERT_TRUE(bar.rebuildPages());
    EXPECT_EQ(bar.rowLabel->text(), "1 (of 1)");
    EXPECT_EQ(bar.colLabel->text(), "1 (of 1)");
    for (QToolButton* b : {bar.nextRowBtn, bar.prevRowBtn, bar.nextColBtn, bar.prevColBtn}) EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(bar.printBtn->text(), "Print 1 pages");
    EXPECT_EQ(bar.pageTypeBtn->text(), " PDF / Page-Type ");
}

// Three of six pages left selected: the caption counts them, a right click switches to the line
// of pages, and printing gives a PDF of exactly those pages.
TEST_F(TprintPreviewTest, PrintsTheSelectedPagesAsALine) {
    sizeDoc(2, 3);
    TprintPreviewBar bar(doc);
    bar.show();
    ASSERT_TRUE(bar.rebuildPages());
    ASSERT_EQ(vx->pageCells.size(), 6u);
    EXPECT_EQ(bar.rowLabel->text(), "1 (of 3)");
    EXPECT_EQ(bar.colLabel->text(), "1 (of 2)");
    EXPECT_FALSE(bar.prevRowBtn->isEnabled());
    EXPECT_TRUE(bar.nextRowBtn->isEnabled());

    // Unselect the pages of the first column, moving down with the arrows.
    for (int row = 0; row < 3; ++row) {
        QTest::mouseClick(bar.pageCheck, Qt::LeftButton);
        if (row < 2) QTest::mouseClick(bar.nextRowBtn, Qt::LeftButton);
    }
    EXPECT_EQ(bar.rowLabel->text(), "3 (of 3)");
    EXPECT_FALSE(bar.nextRowBtn->isEnabled());
    EXPECT_FALSE(bar.pageCheck->isChecked());
    EXPECT_EQ(bar.printBtn->text(), "Print 3 pages");
    QTest::mouseClick(bar.printBtn, Qt::RightButton);
    EXPECT_EQ(bar.printBtn->text(), "Print line of 3 pages");
    QTest::mouseClick(bar.nextColBtn, Qt::LeftButton);
    EXPECT_EQ(bar.colLabel->text(), "2 (of 2)");
    EXPECT_TRUE(bar.pageCheck->isChecked());

    QTest::mouseClick(bar.printBtn, Qt::LeftButton);
    EXPECT_TRUE(bar.isEnabled());
    EXPECT_EQ(pdfPageCount(pdf), 3);
}

// Whatever is selected goes into one PDF: a job a page would leave only the last page in the file.
TEST_F(TprintPreviewTest, EveryPrintMakesOnePdfOfTheSelectedPages) {
    sizeDoc(2, 3);
    TprintPreviewBar bar(doc);
    bar.show();
    ASSERT_TRUE(bar.rebuildPages());
    const struct {
        int pages;
        bool line;
        const char* caption;
    } cases[] = {{1, false, "Print 1 pages"}, {3, false, "Print 3 pages"}, {3, true, "Print line of 3 pages"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        std::remove(pdf.c_str());
        bar.selectAllPages(false);
        // Pages on both columns and rows, picked with the arrows and the check box.
        const int32_t at[][2] = {{0, 1}, {1, 0}, {2, 1}};
        for (int i = 0; i < c.pages; ++i) {
            ASSERT_TRUE(bar.goToPage(at[i][0], at[i][1]));
            QTest::mouseClick(bar.pageCheck, Qt::LeftButton);
        }
        if (vx->numberPages != c.line) QTest::mouseClick(bar.printBtn, Qt::RightButton);
        EXPECT_EQ(bar.printBtn->text(), c.caption);
        QTest::mouseClick(bar.printBtn, Qt::LeftButton);
        EXPECT_FALSE(printer().printing);
        EXPECT_EQ(pdfPageCount(pdf), c.pages);
    }
}

// The window's menu command turns its tool bar into the print controls; Close and the window's
// close request both bring the tool bar back, and the window stays open.
TEST_F(TprintPreviewTest, TheWindowEntersAndLeavesThePreview) {
    installCtrlUserHooks();
    installTables();
    Tfocus shown;
    auto window = shownDocWindow(shown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    std::vector<QWidget*> shownBefore;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible()) shownBefore.push_back(w);

    for (int way = 0; way < 2; ++way) {
        window->menuCommand(windowCmd::printPreview);
        ASSERT_TRUE(window->inPrintPreview());
        TprintPreviewBar* bar = window->printPreviewBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_FALSE(bar->rowLabel->text().isEmpty());
        EXPECT_FALSE(vx->pageCells.empty());
        if (way == 0)
            QTest::mouseClick(bar->closeBtn, Qt::LeftButton);
        else {
            // The user's close request comes through the window system.
            window->windowHandle()->close();
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->inPrintPreview());
        EXPECT_TRUE(vx->pageCells.empty());
        EXPECT_TRUE(window->isVisible());
        for (QWidget* w : shownBefore) EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
    }
    window->setMasterDoc(nullptr);
    window.reset();
}

// The tool bar, and its zoom buttons with it, is hidden while the preview shows: the bar's own
// zoom buttons step the previewed view's zoom by 1.1, and its help button is the print help.
TEST_F(TprintPreviewTest, ThePreviewZoomsWithItsOwnButtons) {
    installCtrlUserHooks();
    installTables();
    Tfocus shown;
    auto window = shownDocWindow(shown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->menuCommand(windowCmd::printPreview);
    TprintPreviewBar* bar = window->printPreviewBar();
    ASSERT_NE(bar, nullptr);
    TfocViewCtl* view = window->activeViewCtl();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(bar->zoomInBtn->isVisible());
    EXPECT_TRUE(bar->zoomOutBtn->isVisible());
    EXPECT_TRUE(bar->helpBtn->isVisible());
    EXPECT_EQ(bar->helpBtn->helpTitle().toStdString(), "Print");

    const double before = view->zoom();
    QTest::mouseClick(bar->zoomInBtn, Qt::LeftButton);
    EXPECT_NEAR(view->zoom(), before * 1.1, 1e-6);
    QTest::mouseClick(bar->zoomOutBtn, Qt::LeftButton);
    QTest::mouseClick(bar->zoomOutBtn, Qt::LeftButton);
    EXPECT_NEAR(view->zoom(), before / 1.1, 1e-3);
    QTest::mouseClick(bar->closeBtn, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->inPrintPreview());
    window->setMasterDoc(nullptr);
    window.reset();
}

// The margins button runs the window's margins dialog and lays the pages out again with the
// margins it stored.
TEST_F(TprintPreviewTest, TheMarginsButtonLaysThePagesOutWithTheNewMargins) {
    sizeDoc(1, 1);
    TprintPreviewBar bar(doc);
    ASSERT_TRUE(bar.rebuildPages());
    const double width = vx->pageWidth;
    bar.marginsDialog = [] {
        vx->setMarginLeft(20);
        vx->setMarginBottom(15);
    };
    QTest::mouseClick(bar.marginsBtn, Qt::LeftButton);
    EXPECT_EQ(vx->marginLeftMm(), 20);
    EXPECT_EQ(vx->marginBottomMm(), 15);
    EXPECT_LT(vx->pageWidth, width);
}

// Bringing a page into view: inside the visible area (with a twentieth of a page to spare) only
// repaints; a page that fits across scrolls down to its top, one that fits down scrolls across
// to its left, anything else puts its top-left corner at the view's.
TEST(PrintPreviewScroll, APageIsBroughtIntoViewByTheLeastScroll) {
    const TcoRect visible{0, 1000, 1000, 0};  // left, top, right, bottom; y grows upwards
    auto pageAt = [](double left, double top) { return TcoRect{left, top, left + 400, top - 400}; };
    const struct {
        const char* what;
        TcoRect page;
        bool scrolls;
        TcoP to;
    } cases[] = {
        {"inside", pageAt(100, 900), false, {}},
        {"a twentieth over the edge", pageAt(620, 1019), false, {}},
        {"below, fits across", pageAt(100, -500), true, {0, -500}},
        {"to the right, fits down", pageAt(2000, 900), true, {2000, 1000}},
        {"elsewhere", pageAt(3000, -3000), true, {3000, -3000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TcoP to{-1, -1};
        EXPECT_EQ(previewScrollPoint(visible, c.page, to), c.scrolls);
        if (c.scrolls) {
            EXPECT_DOUBLE_EQ(to.x, c.to.x);
            EXPECT_DOUBLE_EQ(to.y, c.to.y);
        }
    }
}

}  // namespace
}  // namespace trevix
