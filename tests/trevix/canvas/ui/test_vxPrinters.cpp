#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPrinterInfo>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

#include "trevix/canvas/ui/vxPrinters.h"
#include "trevix/foundation/vxExceptions.h"

namespace trevix {
namespace {

class Printers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Before the program's exit: Qt's own statics must still be there.
    static void TearDownTestSuite() { app_.reset(); }
    void TearDown() override { freePrinter(); }

    static std::string pdfPath(const char* name) { return ::testing::TempDir() + name; }
    static std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
    // Pages of a PDF file: its page objects.
    static int pageCount(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        const std::string pdf((std::istreambuf_iterator<char>(f)), {});
        const std::regex page("/Type\\s*/Page[^s]");
        return int(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
    }
    static void expectError(const std::function<void()>& f, const char* text) {
        try {
            f();
            ADD_FAILURE() << "no error, expected " << text;
        } catch (const TvxException& e) {
            EXPECT_STREQ(e.what(), text);
        }
    }
    static inline std::unique_ptr<QGuiApplication> app_;
};

TEST_F(Printers, PrintsJobsPageByPageIntoAPdf) {
    const std::string path = pdfPath("job.pdf");
    TvxPrinter& p = printer();
    p.setPrinter(u"Trevix PDF", u"PDF", nullptr, u16(path));
    EXPECT_GE(p.printerIndex, 0);
    EXPECT_EQ(p.capabilities, 7);
    std::string name;
    p.printerName(name);
    EXPECT_EQ(name, "Trevix PDF");

    // Measuring before the job: an information context with the page in pixels.
    DeviceCaps caps = p.getDC().deviceCaps();
    EXPECT_EQ(p.dcKind, TvxPrinter::dcInfo);
    EXPECT_GT(caps.horzRes, 1000);
    EXPECT_GE(caps.logPixelsY, 300);

    // The canvas font keeps its size in points at the printer's resolution.
    TprinterFont& font = p.getCanvas().font;
    font.font.Name = "Liberation Sans";
    EXPECT_EQ(font.pixelsPerInch, caps.logPixelsY);
    font.setSize(12);
    EXPECT_EQ(font.height, -(12 * caps.logPixelsY + 36) / 72);

    p.title = u"Test job";
    ASSERT_TRUE(p.beginDoc());
    EXPECT_EQ(p.getCanvas().font.size(), 12);
    EXPECT_EQ(p.getCanvas().handle().font().height, font.height);
    EXPECT_TRUE(p.printing);
    EXPECT_EQ(p.pageNumber, 1);
    expectError([&] { p.beginDoc(); }, "Printing");
    expectError([&] { p.setPrinter(u"Other", u"PDF", nullptr, u"x.pdf"); }, "Printing");
    for (int page = 0; page < 3; ++page) {
        if (page > 0) {
            ASSERT_TRUE(p.newPage());
        }
        TvxPrinterCanvas& canvas = p.getCanvas();
        canvas.changing();
        DeviceContext& dc = canvas.handle();
        dc.selectBrush(Brush{brushSolid, 0xFF3060C0, 0});
        dc.rectangle(300, 300, 1500, 900);
        LogFont f;
        f.height = -100;
        f.faceName = u"Liberation Sans";
        dc.selectFont(f);
        dc.setBkMode(bkTransparent);
        dc.textOut(300, 1000, 0, nullptr, u"Page", 4);
    }
    EXPECT_EQ(p.pageNumber, 3);
    p.endDoc();
    EXPECT_FALSE(p.printing);
    EXPECT_EQ(p.pageNumber, 0);
    EXPECT_EQ(pageCount(path), 3);

    expectError([&] { p.newPage(); }, "Not printing");
    expectError([&] { p.endDoc(); }, "Not printing");
    expectError([&] { p.getCanvas().changing(); }, "Not printing");
}

// A job given up leaves nothing behind: the PDF file the toolkit wrote all the same goes again,
// and of the spooler's jobs the newest one of the title made since the run began is cancelled.
TEST_F(Printers, AGivenUpJobLeavesNothing) {
    const std::string path = pdfPath("given-up.pdf");
    TvxPrinter& p = printer();
    p.setPrinter(u"Trevix PDF", u"PDF", nullptr, u16(path));
    p.title = u"Given up";
    ASSERT_TRUE(p.beginDoc());
    p.getCanvas().changing();
    p.getCanvas().handle().rectangle(300, 300, 1500, 900);
    p.abort();
    EXPECT_FALSE(p.printing);
    EXPECT_FALSE(std::ifstream(path).good());

    const std::vector<TspoolerJob> jobs = {
        {7, "Trevix: Row 1, Col 1", 100}, {9, "Trevix: Row 1, Col 1", 200}, {8, "Other", 300}, {5, "Trevix: Row 1, Col 1", 50}};
    EXPECT_EQ(spoolerJobToCancel(jobs, "Trevix: Row 1, Col 1", 100), 9);
    EXPECT_EQ(spoolerJobToCancel(jobs, "Trevix: Row 1, Col 1", 201), 0);
    EXPECT_EQ(spoolerJobToCancel(jobs, "Trevix: 2 Pages", 0), 0);
}

TEST_F(Printers, SelectionAndItsErrors) {
    TvxPrinter& p = printer();
    // A printer that is not installed is listed when chosen, and refuses a context.
    p.setPrinter(u"No Such Printer", u"", nullptr, u"LPT9:");
    ASSERT_GE(p.printerIndex, 0);
    EXPECT_EQ(p.getPrinters()[size_t(p.printerIndex)].first, u"No Such Printer on LPT9:");
    EXPECT_EQ(p.capabilities, 0);
    expectError([&] { p.getDC(); }, "Invalid Printer");

    std::u16string device, driver, port;
    TdevModeHandle mode;
    p.getPrinter(device, driver, mode, port);
    EXPECT_EQ(device, u"No Such Printer");
    EXPECT_EQ(port, u"LPT9:");

    // Given settings decide the capabilities.
    auto settings = std::make_shared<TdevMode>();
    settings->fields = TdevMode::dmCopies;
    p.setPrinter(u"No Such Printer", u"", settings, u"LPT9:");
    EXPECT_EQ(p.capabilities, 1);

    // A printer that goes away between measuring and printing: the job is refused, and the
    // printer is left without a context rather than with a dead one.
    p.setPrinter(u"Vanishing", u"PDF", nullptr, u16(pdfPath("gone.pdf")));
    p.getDC();
    EXPECT_EQ(p.dcKind, TvxPrinter::dcInfo);
    p.getPrinters()[size_t(p.printerIndex)].second->driver.clear();
    expectError([&] { p.beginDoc(); }, "Invalid Printer");
    EXPECT_EQ(p.dcKind, TvxPrinter::dcNone);
    expectError([&] { p.getDC(); }, "Invalid Printer");

    // The default printer: whatever the machine has, or the error when it has none.
    freePrinter();
    TvxPrinter& fresh = printer();
    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        expectError([&] { fresh.selectDefaultPrinter(); }, "No Defaultprinter");
        std::string name = "x";
        fresh.printerName(name);
        EXPECT_EQ(name, "");
    } else {
        fresh.selectDefaultPrinter();
        EXPECT_GE(fresh.printerIndex, 0);
    }
    EXPECT_TRUE(printerAvailable());
}

}  // namespace
}  // namespace trevix
