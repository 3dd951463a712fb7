#include "trevix/canvas/vxScreenDib.h"
#include "trevix/core/vxPrintPages.h"
#include "trevix/core/vxTvx.h"
#include "trevix/geometry/vxCanvasBase.h"

#include "trevix/core/coreTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace trevix {
namespace {

// A printer that records what it is asked; its bands fail while failures are left.
class TrecordingPrinter : public TprintDevice {
public:
    TprinterCaps c{2400, 3300, 300, 300, 0, 0};
    std::vector<std::string> calls;
    int failures = 0;
    bool refusePages = false;

    bool available() override { return true; }
    std::string name() override { return "Recorder"; }
    bool caps(TprinterCaps& caps) override {
        caps = c;
        return true;
    }
    bool beginDoc(const std::string& title) override {
        calls.push_back("begin " + title);
        return true;
    }
    bool newPage() override {
        calls.push_back(refusePages ? "page refused" : "page");
        return !refusePages;
    }
    void endDoc() override { calls.push_back("end"); }
    void abortDoc() override { calls.push_back("abort"); }
    bool stretchBand(int32_t x, int32_t y, const ArgbImage& band) override {
        if (failures > 0) {
            --failures;
            return false;
        }
        calls.push_back("band " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(band.width) + "x" +
                        std::to_string(band.height));
        return true;
    }
};

class TtestDoc : public TprintDoc {
public:
    TcoRect page{0, 0, 1, -1, true};
    TcoRect area;
    std::vector<TRect> bands;  // the printer DIB's band at each drawing
    bool fail = false;

    TcoRect pageRect() const override { return page; }
    TcoRect drawingArea() const override { return area; }
    void setDrawingArea(const TcoRect& a) override { area = a; }
    void drawForPrint(TvxCanvas& canvas) override {
        EXPECT_EQ(vxCurrentCanvas(), &canvas);
        bands.push_back(static_cast<TprinterDib&>(canvas).bandRect);
        if (fail) throw std::runtime_error("drawing failed");
    }
};

class TvxPrintTest : public testing::TcoreHome {
protected:
    TrecordingPrinter* device = nullptr;
    TtestDoc doc;

    // The printable page of the recorder is 8 × 11 inches.
    static constexpr double pageW = 8 * 3810.0, pageH = 11 * 3810.0;

    Tvx& tvx() {
        if (!vx) {
            vx = new Tvx(frame);
            vx->printStart();
            auto d = std::make_unique<TrecordingPrinter>();
            device = d.get();
            vx->printDevice = std::move(d);
        }
        return *vx;
    }
    void prepare(double widthPages, double heightPages) {
        doc.page = TcoRect{100, 500, 100 + widthPages * pageW, 500 - heightPages * pageH, true};
        tvx().preparePages(doc);
    }
};

TEST_F(TvxPrintTest, GridCoversTheAreaWithWholePages) {
    prepare(2.5, 1);
    Tvx& t = tvx();
    EXPECT_EQ(t.pageColCount(), 3);
    EXPECT_EQ(t.pageRowCount(), 1);
    EXPECT_EQ(t.selectedPageCount(), 3);
    EXPECT_DOUBLE_EQ(doc.area.right, 100 + 3 * pageW);
    EXPECT_DOUBLE_EQ(doc.area.bottom, 500 - pageH);
    EXPECT_DOUBLE_EQ(t.pxPerUnitX, 300 / 3810.0);
    const TRect px = t.cellPixels(t.pageCells[2]);
    EXPECT_EQ(px.Left, 4800);
    EXPECT_EQ(px.Right - px.Left, 2400);
    EXPECT_EQ(px.Bottom - px.Top, 3300);

    // A point on the third page, and one beside the grid.
    EXPECT_TRUE(t.selectCellAt(TcoP{100 + 2.2 * pageW, 400}));
    EXPECT_EQ(t.currentCell, t.findCell(0, 2));
    EXPECT_FALSE(t.selectCellAt(TcoP{100 + 3.5 * pageW, 400}));
    EXPECT_EQ(t.findCell(1, 0), -1);

    // A page without a size gives one page; a printer without a resolution no grid.
    prepare(0, 0);
    EXPECT_EQ(t.pageCells.size(), 1u);
    device->c.logPixelsX = 0;
    prepare(2, 2);
    EXPECT_FALSE(t.pagesPrepared());
    EXPECT_EQ(t.pageRowCount(), 0);
}

TEST_F(TvxPrintTest, ThePagesLeftOutStaySoAtAnotherZoom) {
    prepare(2.5, 1);
    Tvx& t = tvx();
    t.pageCells[size_t(t.findCell(0, 1))].selected = 0;
    t.currentCell = t.findCell(0, 2);
    t.printZoom = 2;  // pages twice as large: two columns
    t.preparePages(doc);
    ASSERT_EQ(t.pageColCount(), 2);
    EXPECT_EQ(t.pageCells[size_t(t.findCell(0, 1))].selected, 0);
    EXPECT_EQ(t.currentCell, 0);  // the current page is gone
    t.selectAllCells(true);
    EXPECT_EQ(t.selectedPageCount(), 2);
}

TEST_F(TvxPrintTest, JobsTitlesAndBands) {
    prepare(2.5, 1);
    Tvx& t = tvx();
    t.pageCells[1].selected = 0;
    t.printPages();
    // The selected pages in one job; a page of 2400 × 3300 pixels in bands of 1024.
    std::vector<std::string> expected{"begin Trevix: 2 Pages, 300 dpi"};
    for (int page = 0; page < 2; ++page) {
        if (page > 0) expected.push_back("page");
        for (int y = 0; y < 3300; y += 1024)
            for (int x = 0; x < 2400; x += 1024)
                expected.push_back("band " + std::to_string(x) + "," + std::to_string(y) + " " +
                                   std::to_string(std::min(1024, 2400 - x)) + "x" +
                                   std::to_string(std::min(1024, 3300 - y)));
    }
    expected.push_back("end");
    EXPECT_EQ(device->calls, expected);
    // The third page's first band shows the page's pixels from its corner on.
    ASSERT_EQ(doc.bands.size(), 24u);
    EXPECT_EQ(doc.bands[12].Left, 4800);
    EXPECT_EQ(doc.bands[12].Right, 4800 + 1023);
    EXPECT_EQ(vxCurrentCanvas(), nullptr);

    // Counted pages: one job; at 600 dpi with margins, bands of 1420 placed inside the margins.
    // The pages are smaller by the margins: 3 × 2 of them, one left out.
    device->calls.clear();
    device->c = TprinterCaps{4800, 6600, 600, 600, 0, 0};
    t.setMarginLeft(10);
    t.setMarginTop(5);
    t.numberPages = true;
    t.preparePages(doc);
    t.printPages();
    EXPECT_EQ(t.printerDib->bandSize, TprinterDib::largeBandSize);
    ASSERT_FALSE(device->calls.empty());
    EXPECT_EQ(device->calls.front(), "begin Trevix: 5 Pages, 600 dpi");
    EXPECT_EQ(device->calls[1], "band 236,118 1420x1420");
    EXPECT_EQ(std::count(device->calls.begin(), device->calls.end(), "page"), 4);
    EXPECT_EQ(std::count(device->calls.begin(), device->calls.end(), "end"), 1);
    EXPECT_EQ(device->calls.back(), "end");
}

// However many pages are selected, and with or without the numbered line, one job holds them all.
TEST_F(TvxPrintTest, SelectedPagesMakeOneJob) {
    struct Tcase {
        int32_t selected;
        bool line;
        const char* title;
    };
    for (const Tcase& k : {Tcase{1, false, "Trevix: Row 1, Col 2"}, Tcase{3, false, "Trevix: 3 Pages, 300 dpi"},
                           Tcase{3, true, "Trevix: 3 Pages, 300 dpi"}, Tcase{1, true, "Trevix: 1 Pages, 300 dpi"}}) {
        SCOPED_TRACE(k.title);
        prepare(4, 1);
        Tvx& t = tvx();
        t.selectAllCells(false);
        for (int32_t c = 1; c <= k.selected; ++c) t.pageCells[size_t(c)].selected = 1;
        t.numberPages = k.line;
        device->calls.clear();
        t.printPages();
        ASSERT_FALSE(device->calls.empty());
        EXPECT_EQ(device->calls.front(), std::string("begin ") + k.title);
        EXPECT_EQ(std::count_if(device->calls.begin(), device->calls.end(),
                                [](const std::string& c) { return c.rfind("begin", 0) == 0; }),
                  1);
        EXPECT_EQ(std::count(device->calls.begin(), device->calls.end(), "page"), k.selected - 1);
        EXPECT_EQ(device->calls.back(), "end");
    }
}

TEST_F(TvxPrintTest, AFailedBandIsRetriedOrTheJobEnds) {
    prepare(1, 1);
    Tvx& t = tvx();
    frame.answer = 6;  // Yes
    device->failures = 2;
    t.printPages();
    EXPECT_EQ(frame.boxes.size(), 2u);
    EXPECT_EQ(frame.boxes[0].text, "Print problem. Retry ?");
    EXPECT_EQ(device->calls.back(), "end");
    EXPECT_EQ(std::count_if(device->calls.begin(), device->calls.end(),
                            [](const std::string& c) { return c.rfind("band", 0) == 0; }),
              12);

    // No: the job is ended at once, and the pages after it are not printed.
    prepare(2, 1);
    device->calls.clear();
    frame.answer = 7;
    device->failures = 1;
    EXPECT_EQ(t.printCell(t.pageCells[0], 1, 1), -2);
    EXPECT_EQ(device->calls, (std::vector<std::string>{"begin Trevix: Row 1, Col 1", "abort"}));
    device->calls.clear();
    device->failures = 1;
    t.printPages();
    EXPECT_EQ(device->calls, (std::vector<std::string>{"begin Trevix: 2 Pages, 300 dpi", "abort"}));

    // A printer that refuses the second page: the job is not left open.
    device->calls.clear();
    device->refusePages = true;
    t.printPages();
    ASSERT_GE(device->calls.size(), 2u);
    EXPECT_EQ(device->calls[device->calls.size() - 2], "page refused");
    EXPECT_EQ(device->calls.back(), "abort");
    device->refusePages = false;

    // A doc that fails while drawing: the failure is passed on, the job is ended.
    device->calls.clear();
    doc.fail = true;
    EXPECT_THROW(t.printPages(), std::runtime_error);
    EXPECT_EQ(device->calls.back(), "abort");
    EXPECT_EQ(vxCurrentCanvas(), nullptr);
}

TEST_F(TvxPrintTest, MarginsInMillimetres) {
    Tvx& t = tvx();
    device->c.physicalOffsetX = 50;
    device->c.physicalOffsetY = 30;
    struct Case {
        double mm;
        int32_t left, leftMm;
    };
    for (const Case& c : {Case{2, 0, 4}, Case{10, 68, 10}, Case{25.4, 250, 25}}) {
        t.setMarginLeft(c.mm);
        EXPECT_EQ(t.marginLeft, c.left) << c.mm;
        EXPECT_EQ(t.marginLeftMm(), c.leftMm) << c.mm;
    }
    t.setMarginBottom(1);  // 12 pixels, less than the offset
    EXPECT_EQ(t.marginBottom, 0);
    t.setMarginBottom(20);
    EXPECT_EQ(t.marginBottom, 236 - 30);
    EXPECT_EQ(t.marginBottomMm(), 20);
    EXPECT_EQ(t.printerName(), "Recorder");
    t.printDevice.reset();
    EXPECT_FALSE(t.printerAvailable());
    EXPECT_EQ(t.printerName(), "");
}

}  // namespace
}  // namespace trevix
