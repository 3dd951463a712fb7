// The program's printer: one object for the whole program that lists the installed printers,
// selects the default or a chosen one with its settings, hands out a context for measuring and
// drawing, and runs print jobs page by page. A printer whose driver is "PDF" prints into the PDF
// file named by its port; it stands in where no printer is installed, and in tests.
//
// Errors are raised as TvxException with the texts "Invalid Printer", "Printing", "Not printing"
// and "No Defaultprinter".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxTypes.h"

class QPrinter;

namespace trevix {

class TpainterDeviceContext;
class TvxPrinter;

// One installed printer.
class TvxPrinterDevice : public TObject {
public:
    TvxPrinterDevice(std::u16string driver, std::u16string device, std::u16string port)
        : driver(std::move(driver)), device(std::move(device)), port(std::move(port)) {}
    std::u16string driver;
    std::u16string device;
    std::u16string port;
};

// The device settings of a printer: which fields the printer lets the program set.
struct TdevMode {
    static constexpr uint32_t dmOrientation = 0x1;
    static constexpr uint32_t dmPaperSize = 0x2;
    static constexpr uint32_t dmCopies = 0x100;
    static constexpr uint32_t dmPrintQuality = 0x400;
    static constexpr uint32_t dmCollate = 0x8000;
    uint32_t fields = 0;
    int32_t printQuality = 0;  // dots per inch, with dmPrintQuality
    int32_t paperSize = 0;     // a QPageSize::PageSizeId, with dmPaperSize
    int16_t orientation = 1;   // 1 portrait, 2 landscape, with dmOrientation
};
using TdevModeHandle = std::shared_ptr<TdevMode>;

// The font of the printer canvas: a size in points kept at a resolution in pixels per inch.
struct TprinterFont {
    TlclFont font;
    int32_t pixelsPerInch = 96;
    int32_t height = -13;  // negative: the em height in pixels at pixelsPerInch

    int32_t size() const;
    void setSize(int32_t points);
};

// The canvas of the printer: draws into the printer's context.
class TvxPrinterCanvas : public TObject {
public:
    explicit TvxPrinterCanvas(TvxPrinter& printer);
    // The printer's context (an information context is made when there is none), with the
    // canvas's font selected at the printer's resolution.
    DeviceContext& handle();
    // Before drawing: raises "Not printing" outside a job; the font follows the printer.
    void changing();
    // Forgets the context (the printer is about to free it).
    void refresh() {}
    // The font keeps its size in points at the vertical resolution of the printer's context.
    void followResolution();

    TvxPrinter& printerObject;
    TprinterFont font;
};

// A job that the print spooler holds: its number, its title and when it was made (seconds since
// 1970).
struct TspoolerJob {
    int32_t id = 0;
    std::string title;
    int64_t created = 0;
};
// The job to cancel of a run that was given up: the newest job of the title made at or after the
// run's start; 0 when there is none.
int32_t spoolerJobToCancel(const std::vector<TspoolerJob>& jobs, const std::string& title, int64_t since);

// The display name and device of one list entry.
using TprinterList = std::vector<std::pair<std::u16string, std::unique_ptr<TvxPrinterDevice>>>;

class TvxPrinter : public TObject {
public:
    static constexpr uint8_t dcNone = 0;
    static constexpr uint8_t dcInfo = 1;
    static constexpr uint8_t dcDevice = 2;

    TvxPrinter();
    ~TvxPrinter() override;

    // The installed printers, listed on first use.
    TprinterList& getPrinters();
    // The selected entry; selects the default printer first when none is selected.
    int32_t getPrinterIndex();
    // The selected entry's device name as UTF-8; empty when none can be selected.
    void printerName(std::string& name);
    void selectDefaultPrinter();
    void setPrinter(const std::u16string& device, const std::u16string& driver, TdevModeHandle devMode,
                    const std::u16string& port);
    void getPrinter(std::u16string& device, std::u16string& driver, TdevModeHandle& devMode, std::u16string& port);

    void setDCKind(uint8_t kind);
    // An information context (or the device context of a running job).
    DeviceContext& getDC();
    // The toolkit's printer behind the device context; nullptr before the context exists.
    QPrinter* qprinter() const { return qprinter_.get(); }
    TvxPrinterCanvas& getCanvas();

    // Starts a job named title; false when the printer refuses.
    bool beginDoc();
    bool newPage();
    void endDoc();
    // Stops the running job: endDoc then ends it without finishing the document. The toolkit hands
    // the pages begun to the spooler all the same (or writes them to the output file); the spooler
    // then cancels the job, and the file goes again.
    void abort();

    std::u16string title;
    int32_t pageNumber = 0;
    int32_t printerIndex = -1;
    bool printing = false;
    bool aborted = false;
    uint8_t capabilities = 0;
    uint8_t dcKind = dcNone;

private:
    int64_t jobStart_ = 0;
    void requireState(bool wantPrinting) const;
    void takeCapabilities();
    void createContext();

    std::unique_ptr<TvxPrinterCanvas> canvas_;
    std::unique_ptr<TprinterList> printers_;
    std::unique_ptr<QPrinter> qprinter_;
    std::unique_ptr<TpainterDeviceContext> dc_;
    TdevModeHandle devMode_;
};

// The one printer object, made on first use.
TvxPrinter& printer();
// Frees it (module shut-down); the next printer() makes a new one.
void freePrinter();
inline bool printerAvailable() { return true; }

}  // namespace trevix
