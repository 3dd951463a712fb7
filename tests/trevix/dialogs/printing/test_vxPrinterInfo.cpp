#include <gtest/gtest.h>

#include <cstring>

#include "trevix/dialogs/printing/vxPrinterInfo.h"

namespace trevix {

namespace {

uint16_t wordOf(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

std::u16string textAt(const std::vector<uint8_t>& b, size_t byteOffset) {
    std::u16string s;
    for (size_t i = byteOffset; wordOf(b, i) != 0; i += 2) s.push_back(static_cast<char16_t>(wordOf(b, i)));
    return s;
}

// A whole device mode with its device name, print quality and vertical resolution.
std::vector<uint8_t> devModeOf(const std::u16string& device, int16_t quality, int16_t yResolution,
                               size_t size = TdevModeView::minSize, uint16_t driverExtra = 0) {
    std::vector<uint8_t> m(size + driverExtra, 0);
    for (size_t i = 0; i < device.size() && i < 31; ++i) {
        m[i * 2] = static_cast<uint8_t>(device[i]);
        m[i * 2 + 1] = static_cast<uint8_t>(device[i] >> 8);
    }
    auto put = [&](size_t at, uint16_t w) {
        if (at + 2 > m.size()) return;
        m[at] = static_cast<uint8_t>(w);
        m[at + 1] = static_cast<uint8_t>(w >> 8);
    };
    put(TdevModeView::sizeOffset, static_cast<uint16_t>(size));
    put(TdevModeView::driverExtraOffset, driverExtra);
    put(TdevModeView::printQualityOffset, static_cast<uint16_t>(quality));
    put(TdevModeView::yResolutionOffset, static_cast<uint16_t>(yResolution));
    return m;
}

class PrinterInfo : public ::testing::Test {
protected:
    int enumerations = 0;
    std::vector<TprinterEntry> printers;
    void SetUp() override {
        resetPdfPrinterSearch();
        printerEnumerator().list = [this] {
            ++enumerations;
            return printers;
        };
    }
    void TearDown() override {
        printerEnumerator() = TprinterEnumerator{};
        resetPdfPrinterSearch();
    }
};

}  // namespace

// Without device mode the block is the names behind the size, offset 0 for the device mode.
TEST(TargetDevice, BlockWithoutDeviceMode) {
    const std::vector<uint8_t> names = makeDeviceNames(u"drv", u"Device", u"port");
    const size_t d = (4 + 4 + 7 + 5) * 2;
    const std::vector<uint8_t> block = buildTargetDevice(names, {});
    ASSERT_EQ(block.size(), d + 4);
    uint32_t size = 0;
    std::memcpy(&size, block.data(), 4);
    EXPECT_EQ(size, d + 4);
    EXPECT_EQ(wordOf(block, 10), 0);
    EXPECT_EQ(textAt(block, wordOf(block, 4)), u"drv");
    EXPECT_EQ(textAt(block, wordOf(block, 6)), u"Device");
    EXPECT_EQ(textAt(block, wordOf(block, 8)), u"port");
}

// With a device mode (and its driver's extra bytes) the mode follows the names at d + 4.
TEST(TargetDevice, BlockWithDeviceMode) {
    const std::vector<uint8_t> names = makeDeviceNames(u"d", u"e", u"p");
    const std::vector<uint8_t> mode = devModeOf(u"e", 1, 300, TdevModeView::minSize, 12);
    const std::vector<uint8_t> block = buildTargetDevice(names, mode);
    const size_t d = names.size();
    ASSERT_EQ(block.size(), d + mode.size() + 4);
    EXPECT_EQ(wordOf(block, 10), d + 4);
    EXPECT_EQ(std::memcmp(block.data() + d + 4, mode.data(), mode.size()), 0);
}

// A names block whose offsets point outside it, or whose last name has no end, gives no block.
TEST(TargetDevice, DamagedNamesGiveNoBlock) {
    std::vector<uint8_t> names = makeDeviceNames(u"d", u"e", u"p");
    std::vector<uint8_t> cut(names.begin(), names.end() - 2);
    EXPECT_TRUE(buildTargetDevice(cut, {}).empty());
    names[4] = 200;
    EXPECT_TRUE(buildTargetDevice(names, {}).empty());
    EXPECT_TRUE(buildTargetDevice({1, 2, 3}, {}).empty());
}

TEST_F(PrinterInfo, PdfPrinterTextNamesTheDeviceAndItsResolution) {
    printers = {{u"Office", u"drv", u"p1", devModeOf(u"Office", 1, 300), true},
                {u"trevix pdf", u"pdf", u"file", devModeOf(u"PDF device", 3, 600), false}};
    EXPECT_EQ(pdfPrinterText(), u"Optional printer: PDF device: 600 dpi");
    TtargetDeviceResult pdf;
    ASSERT_TRUE(getPdfPrinterTarget(pdf, true));
    EXPECT_TRUE(pdf.isDeviceContext);
    EXPECT_EQ(pdf.device->portName, u"file");
    EXPECT_EQ(enumerations, 1);  // found once, kept
    TtargetDeviceResult def;
    ASSERT_TRUE(getDefaultPrinterTarget(def));
    EXPECT_EQ(def.device->printerName, u"Office");

    resetPdfPrinterSearch();
    printers = {{u"Trevix PDF", u"pdf", u"file", devModeOf(u"", 0, 600), false}};
    EXPECT_EQ(pdfPrinterText(), u"Optional printer: Nameless");
}

// Without the PDF printer the text is empty, and after four failed searches no call lists the
// printers again. A device mode smaller than a whole one ends the search.
TEST_F(PrinterInfo, FailedSearchesAreGivenUpAfterFour) {
    printers = {{u"Trevix PDF", u"pdf", u"file", devModeOf(u"Trevix PDF", 1, 600, 100), false}};
    TtargetDeviceResult r;
    EXPECT_EQ(pdfPrinterText(), u"");
    EXPECT_FALSE(getPdfPrinterTarget(r));
    EXPECT_EQ(pdfPrinterText(), u"");
    EXPECT_FALSE(getPdfPrinterTarget(r));
    EXPECT_EQ(enumerations, 4);
    EXPECT_EQ(pdfPrinterText(), u"");
    EXPECT_FALSE(getPdfPrinterTarget(r));
    EXPECT_EQ(enumerations, 4);
    EXPECT_EQ(failedPdfPrinterSearches(), 4);
}

TEST(ReplaceTextW, Flags) {
    struct Case {
        std::u16string text, from, to;
        uint32_t flags;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"a-b-a", u"a", u"x", 0, u"x-b-a"},
        {u"a-b-a", u"a", u"x", rfReplaceAll, u"x-b-x"},
        {u"A-b-a", u"a", u"xy", rfReplaceAll, u"A-b-xy"},
        {u"A-b-a", u"a", u"", rfReplaceAll | rfIgnoreCase, u"-b-"},
        {u"aaa", u"aa", u"b", rfReplaceAll, u"ba"},
        {u"abc", u"", u"x", rfReplaceAll, u"abc"},
        {u"\u00e4X\u00c4", u"\u00c4", u"o", rfReplaceAll | rfIgnoreCase, u"oXo"},
    };
    for (const Case& c : cases) EXPECT_EQ(replaceTextW(c.text, c.from, c.to, c.flags), c.expected);
}

}  // namespace trevix
