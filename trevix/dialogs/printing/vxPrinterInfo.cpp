#include "trevix/dialogs/printing/vxPrinterInfo.h"

#include "trevix/foundation/vxUnicode.h"

#include <algorithm>
#include <cstring>

namespace trevix {

namespace {

uint16_t wordAt(const std::vector<uint8_t>& bytes, size_t at) {
    if (at + 2 > bytes.size()) return 0;
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void putWord(std::vector<uint8_t>& bytes, size_t at, uint16_t w) {
    bytes[at] = static_cast<uint8_t>(w & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(w >> 8);
}

// The zero-terminated UTF-16 text at a unit offset; its length in units, or -1 when it runs off
// the block.
int64_t unitsAt(const std::vector<uint8_t>& block, size_t unitOffset) {
    for (size_t i = unitOffset; (i + 1) * 2 <= block.size(); ++i)
        if (wordAt(block, i * 2) == 0) return static_cast<int64_t>(i - unitOffset);
    return -1;
}

bool sameTextIgnoreCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperCaseUnit(a[i]) != upperCaseUnit(b[i])) return false;
    return true;
}

constexpr int32_t maxPdfPrinterSearches = 4;

struct TpdfPrinterSearch {
    std::shared_ptr<TemfPrinterDevice> found;
    int32_t failed = 0;
};

TpdfPrinterSearch& pdfSearch() {
    static TpdfPrinterSearch search;
    return search;
}

std::shared_ptr<TemfPrinterDevice> deviceOf(const TprinterEntry& e) {
    auto d = std::make_shared<TemfPrinterDevice>();
    d->printerName = e.printerName;
    d->driverName = e.driverName;
    d->portName = e.portName;
    d->devMode = e.devMode;
    d->deviceName = TdevModeView::deviceName(e.devMode);
    return d;
}

std::shared_ptr<TemfPrinterDevice> findPdfPrinter() {
    TpdfPrinterSearch& s = pdfSearch();
    if (s.found) return s.found;
    if (s.failed >= maxPdfPrinterSearches) return nullptr;
    std::vector<TprinterEntry> printers;
    if (printerEnumerator().list) printers = printerEnumerator().list();
    for (const TprinterEntry& p : printers) {
        if (p.devMode.empty()) continue;
        if (!sameTextIgnoreCase(p.printerName, pdfPrinterName) &&
            !sameTextIgnoreCase(TdevModeView::deviceName(p.devMode), pdfPrinterName))
            continue;
        // A device mode smaller than a whole one ends the search.
        if (p.devMode.size() < TdevModeView::minSize) break;
        s.found = deviceOf(p);
        s.failed = 0;
        return s.found;
    }
    ++s.failed;
    return nullptr;
}

bool targetOf(const TemfPrinterDevice& d, bool asDeviceContext, TtargetDeviceResult& result) {
    std::vector<uint8_t> block =
        buildTargetDevice(makeDeviceNames(d.driverName, d.deviceName.empty() ? d.printerName : d.deviceName, d.portName),
                          d.devMode);
    if (block.empty()) return false;
    result.block = std::move(block);
    result.isDeviceContext = asDeviceContext;
    result.device = std::make_shared<TemfPrinterDevice>(d);
    return true;
}

}  // namespace

const std::u16string pdfPrinterName = u"Trevix PDF";

TprinterEnumerator& printerEnumerator() {
    static TprinterEnumerator e;
    return e;
}

std::u16string TdevModeView::deviceName(const std::vector<uint8_t>& devMode) {
    std::u16string name;
    for (size_t i = 0; i < 32; ++i) {
        const uint16_t u = wordAt(devMode, deviceNameOffset + i * 2);
        if (u == 0) break;
        name.push_back(static_cast<char16_t>(u));
    }
    return name;
}

int16_t TdevModeView::printQuality(const std::vector<uint8_t>& devMode) {
    return static_cast<int16_t>(wordAt(devMode, printQualityOffset));
}

int16_t TdevModeView::yResolution(const std::vector<uint8_t>& devMode) {
    return static_cast<int16_t>(wordAt(devMode, yResolutionOffset));
}

size_t TdevModeView::fullSize(const std::vector<uint8_t>& devMode) {
    if (devMode.empty()) return 0;
    return size_t(wordAt(devMode, sizeOffset)) + wordAt(devMode, driverExtraOffset);
}

std::vector<uint8_t> makeDeviceNames(const std::u16string& driver, const std::u16string& device,
                                     const std::u16string& port, uint16_t defaultFlag) {
    const size_t driverAt = 4, deviceAt = driverAt + driver.size() + 1, portAt = deviceAt + device.size() + 1;
    std::vector<uint8_t> block((portAt + port.size() + 1) * 2, 0);
    putWord(block, 0, static_cast<uint16_t>(driverAt));
    putWord(block, 2, static_cast<uint16_t>(deviceAt));
    putWord(block, 4, static_cast<uint16_t>(portAt));
    putWord(block, 6, defaultFlag);
    auto put = [&](size_t at, const std::u16string& s) {
        for (size_t i = 0; i < s.size(); ++i) putWord(block, (at + i) * 2, static_cast<uint16_t>(s[i]));
    };
    put(driverAt, driver);
    put(deviceAt, device);
    put(portAt, port);
    return block;
}

std::vector<uint8_t> buildTargetDevice(const std::vector<uint8_t>& deviceNames, const std::vector<uint8_t>& devMode) {
    if (deviceNames.size() < 8) return {};
    // The names end after the string that starts last.
    size_t lastAt = 0;
    for (size_t w = 0; w < 3; ++w) lastAt = std::max<size_t>(lastAt, wordAt(deviceNames, w * 2));
    const int64_t lastLength = unitsAt(deviceNames, lastAt);
    if (lastAt < 4 || lastLength < 0) return {};
    for (size_t w = 0; w < 3; ++w)
        if (wordAt(deviceNames, w * 2) < 4 || unitsAt(deviceNames, wordAt(deviceNames, w * 2)) < 0) return {};
    const size_t d = (lastAt + static_cast<size_t>(lastLength) + 1) * 2;
    size_t e = TdevModeView::fullSize(devMode);
    if (e > devMode.size()) e = devMode.size();
    const size_t total = d + e + 4;
    if (d + 4 > 0xFFFF) return {};
    std::vector<uint8_t> block(total, 0);
    const auto size32 = static_cast<uint32_t>(total);
    std::memcpy(block.data(), &size32, 4);
    std::memcpy(block.data() + 4, deviceNames.data(), d);
    for (size_t w = 0; w < 3; ++w)
        putWord(block, 4 + w * 2, static_cast<uint16_t>(wordAt(deviceNames, w * 2) * 2 + 4));
    putWord(block, 10, e > 0 ? static_cast<uint16_t>(d + 4) : 0);
    if (e > 0) std::memcpy(block.data() + d + 4, devMode.data(), e);
    return block;
}

bool getDefaultPrinterTarget(TtargetDeviceResult& result, bool asDeviceContext) {
    if (!printerEnumerator().list) return false;
    for (const TprinterEntry& p : printerEnumerator().list())
        if (p.isDefault) return targetOf(*deviceOf(p), asDeviceContext, result);
    return false;
}

bool getPdfPrinterTarget(TtargetDeviceResult& result, bool asDeviceContext) {
    std::shared_ptr<TemfPrinterDevice> pdf = findPdfPrinter();
    return pdf && targetOf(*pdf, asDeviceContext, result);
}

std::u16string pdfPrinterText() {
    std::shared_ptr<TemfPrinterDevice> pdf = findPdfPrinter();
    if (!pdf) return {};
    std::u16string text = u"Optional printer: ";
    text += pdf->deviceName.empty() ? u"Nameless" : pdf->deviceName;
    const int16_t quality = TdevModeView::printQuality(pdf->devMode);
    const int16_t y = TdevModeView::yResolution(pdf->devMode);
    if (quality > 0 && y > 0) {
        text += u": ";
        for (char c : std::to_string(y)) text.push_back(static_cast<char16_t>(c));
        text += u" dpi";
    }
    return text;
}

void resetPdfPrinterSearch() { pdfSearch() = TpdfPrinterSearch{}; }
int32_t failedPdfPrinterSearches() { return pdfSearch().failed; }

std::u16string replaceTextW(const std::u16string& text, const std::u16string& oldPattern,
                            const std::u16string& newPattern, uint32_t flags) {
    if (oldPattern.empty()) return text;
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    auto matchesAt = [&](size_t at) {
        if (at + oldPattern.size() > text.size()) return false;
        for (size_t i = 0; i < oldPattern.size(); ++i) {
            const char16_t a = text[at + i], b = oldPattern[i];
            if (ignoreCase ? upperCaseUnit(a) != upperCaseUnit(b) : a != b) return false;
        }
        return true;
    };
    std::u16string out;
    size_t i = 0;
    bool replaced = false;
    while (i < text.size()) {
        if ((!replaced || (flags & rfReplaceAll)) && matchesAt(i)) {
            out += newPattern;
            i += oldPattern.size();
            replaced = true;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

}  // namespace trevix
