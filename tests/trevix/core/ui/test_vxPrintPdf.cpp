// A tall doc printed to a PDF file: the pages come out as the page grid says, and each page shows
// what the doc draws in that page's region.
#include "trevix/canvas/ui/vxPrinters.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/ui/vxQtPrintDevice.h"
#include "trevix/core/vxTvx.h"

#include "trevix/core/coreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace trevix {
namespace {

// Stripes, circles and a diagonal across a page rectangle 180 mm wide and 2.5 A4 pages tall.
class TstripedDoc : public TprintDoc {
public:
    TcoRect page{0, 0, 27000, -2.5 * 297 * 150, true};
    TcoRect area;
    TcoRect pageRect() const override { return page; }
    TcoRect drawingArea() const override { return area; }
    void setDrawingArea(const TcoRect& a) override { area = a; }
    void drawForPrint(TvxCanvas& c) override {
        for (int i = 0; i < 14; ++i) {
            c.setFillColor(i % 2 ? 0xFF2060C0 : 0xFFE0A030);
            const double top = -i * 8000.0;
            c.fillRect(TcoRect{1500, top - 1000, 25500, top - 5000, true});
            c.setFillColor(0xC0C02040);
            c.fillCircle(4000 + i * 1500, top - 6500, 1200);
        }
        c.setPenColorWidth(0xFF000000, 300);
        c.line(0, 0, 27000, page.bottom);
    }
};

struct Tppm {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Tppm readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Tppm p;
    in >> magic >> p.width >> p.height >> maxValue;
    in.get();
    p.rgb.resize(size_t(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
    return p;
}

class TprintPdfTest : public testing::TcoreHome {
protected:
    static void SetUpTestSuite() {
        initBlendUnit();
        initCanvasTables();
    }
    static void TearDownTestSuite() { doneCanvasTables(); }
};

TEST_F(TprintPdfTest, TallDocPrintsPageByPage) {
    const std::string pdf = (root / "doc.pdf").string();
    auto settings = std::make_shared<TdevMode>();
    settings->fields = TdevMode::dmPrintQuality;
    settings->printQuality = 150;  // small pages, bands across them
    printer().setPrinter(u"Trevix PDF", u"PDF", settings, std::u16string(pdf.begin(), pdf.end()));

    vx = new Tvx(frame);
    vx->printStart();
    vx->printDevice = std::make_unique<TqtPrintDevice>();
    ASSERT_TRUE(vx->printerAvailable());
    EXPECT_EQ(vx->printerName(), "Trevix PDF");
    TstripedDoc doc;
    vx->numberPages = true;
    vx->preparePages(doc);
    ASSERT_EQ(vx->pageColCount(), 1);
    ASSERT_EQ(vx->pageRowCount(), 3);
    vx->printPages();
    EXPECT_FALSE(printer().printing);
    freePrinter();

    const std::string prefix = (root / "page").string();
    ASSERT_EQ(std::system(("pdftoppm -r 150 " + pdf + " " + prefix).c_str()), 0);
    for (int row = 0; row < 3; ++row) {
        const Tppm page = readPpm(prefix + "-" + std::to_string(row + 1) + ".ppm");
        const TRect cell = vx->cellPixels(vx->pageCells[size_t(row)]);
        const int32_t w = cell.Right - cell.Left, h = cell.Bottom - cell.Top;
        ASSERT_GE(page.width, w);
        ASSERT_GE(page.height, h);

        // The page region drawn in one piece.
        TsmallWinDib whole;
        ASSERT_TRUE(whole.mapWorldRect(vx->cellRect(vx->pageCells[size_t(row)]), w, h));
        whole.clear(0xFFFFFFFF);
        doc.drawForPrint(whole);
        whole.makeOpaque();

        // A printed pixel must lie within the colours of its neighbourhood in the picture: the PDF
        // viewer smooths the image's edges a little.
        int64_t off = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* b = &page.rgb[(size_t(y) * page.width + x) * 3];
                for (int k = 0; k < 3; ++k) {
                    int lo = 255, hi = 0;
                    for (int32_t ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                        for (int32_t nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                            const int v = int((*whole.pixelAddr(nx, ny) >> (16 - 8 * k)) & 0xFF);
                            lo = std::min(lo, v);
                            hi = std::max(hi, v);
                        }
                    if (b[k] + 8 < lo || b[k] > hi + 8) {
                        ++off;
                        break;
                    }
                }
            }
        EXPECT_LT(off, int64_t(w) * h / 10000) << "page " << row + 1;
    }
}

}  // namespace
}  // namespace trevix
