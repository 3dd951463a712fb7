// The printer target device: text formatting needs a target device, given as a target-device
// block (a size, four offsets, the names and the device mode) together with the device it
// describes. The program prefers its PDF printer and falls back to the default printer.
//
// Printers are listed through an enumerator that the printing layer installs; without one there
// is no printer, and every query says so by its result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trevix {

// A printer as the enumerator lists it.
struct TprinterEntry {
    std::u16string printerName;
    std::u16string driverName;
    std::u16string portName;
    // The printer's device mode in its stored form; empty when it has none.
    std::vector<uint8_t> devMode;
    bool isDefault = false;
};

struct TprinterEnumerator {
    std::function<std::vector<TprinterEntry>()> list;
};
TprinterEnumerator& printerEnumerator();

// The device mode as far as the target device reads it (the stored layout's offsets).
struct TdevModeView {
    static constexpr size_t minSize = 220;  // a whole device mode
    static constexpr size_t deviceNameOffset = 0;  // 32 UTF-16 units
    static constexpr size_t sizeOffset = 68;
    static constexpr size_t driverExtraOffset = 70;
    static constexpr size_t printQualityOffset = 90;
    static constexpr size_t yResolutionOffset = 96;
    static std::u16string deviceName(const std::vector<uint8_t>& devMode);
    static int16_t printQuality(const std::vector<uint8_t>& devMode);
    static int16_t yResolution(const std::vector<uint8_t>& devMode);
    // Its size plus the driver's extra bytes; 0 for none.
    static size_t fullSize(const std::vector<uint8_t>& devMode);
};

class TemfPrinterDevice {
public:
    std::u16string printerName;
    std::u16string driverName;
    std::u16string deviceName;  // from the device mode
    std::u16string portName;
    std::vector<uint8_t> devMode;
};

// A device-names block: four 16-bit words (driver, device and output offsets in UTF-16 units
// from the block's start, and a default flag), then the three names, each ending in a zero unit.
std::vector<uint8_t> makeDeviceNames(const std::u16string& driver, const std::u16string& device,
                                     const std::u16string& port, uint16_t defaultFlag = 0);

// The target-device block of a device-names block and an optional device mode: an int32 total
// size, then the names with their offsets turned into byte offsets from the block's start, the
// fourth word the device mode's offset (0 without one) and the device mode behind the names.
// Empty when the names block is damaged.
std::vector<uint8_t> buildTargetDevice(const std::vector<uint8_t>& deviceNames, const std::vector<uint8_t>& devMode);

struct TtargetDeviceResult {
    std::vector<uint8_t> block;
    bool isDeviceContext = false;
    // The printer the block describes.
    std::shared_ptr<TemfPrinterDevice> device;
};

// The default printer, without a dialog; false when there is none.
bool getDefaultPrinterTarget(TtargetDeviceResult& result, bool asDeviceContext = false);
// The PDF printer; false when it is not there.
bool getPdfPrinterTarget(TtargetDeviceResult& result, bool asDeviceContext = false);
// "Optional printer: <device name>[: <n> dpi]"; empty without a PDF printer.
std::u16string pdfPrinterText();
// The name the PDF printer is found by (case does not matter).
extern const std::u16string pdfPrinterName;
// Forgets the found PDF printer and the failed searches (the unit's start).
void resetPdfPrinterSearch();
// How many searches found no PDF printer; at 4 the search is given up for the run.
int32_t failedPdfPrinterSearches();

// Replace flags of replaceTextW.
inline constexpr uint32_t rfReplaceAll = 1;
inline constexpr uint32_t rfIgnoreCase = 2;
// The text with the first (or with rfReplaceAll every) occurrence of the pattern replaced; an
// empty pattern changes nothing.
std::u16string replaceTextW(const std::u16string& text, const std::u16string& oldPattern,
                            const std::u16string& newPattern, uint32_t flags);

}  // namespace trevix
