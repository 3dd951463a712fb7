#include "trevix/canvas/ui/vxPrinters.h"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <ctime>

#include "trevix/canvas/ui/painterDeviceContext.h"
#include "trevix/canvas/vxPrinterInfo.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

std::unique_ptr<TvxPrinter>& printerSlot() {
    static std::unique_ptr<TvxPrinter> p;
    return p;
}

QString qs(const std::u16string& s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }
std::u16string us(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

std::u16string onPort(const std::u16string& device, const std::u16string& port) { return device + u" on " + port; }

bool isPdf(const TvxPrinterDevice& d) { return d.driver == u"PDF"; }

}  // namespace

TvxPrinter& printer() {
    if (!printerSlot()) printerSlot() = std::make_unique<TvxPrinter>();
    return *printerSlot();
}

void freePrinter() { printerSlot().reset(); }

namespace {
// The default printer as the reference device of layouts below the toolkit (equation pictures).
const bool printerInfoInstalled = [] {
    setDefaultPrinterInfoSource([](TprinterInfo& info) {
        const QString name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty()) return false;
        try {
            TvxPrinter& p = printer();
            if (p.getPrinterIndex() < 0) return false;
            info.context = &p.getDC();
        } catch (const TvxException&) {
            return false;
        }
        info.caps = info.context->deviceCaps();
        info.device = us(name);
        return true;
    });
    return true;
}();
}  // namespace

// ---- canvas --------------------------------------------------------------------------------------

int32_t TprinterFont::size() const {
    return pixelsPerInch > 0 ? -int32_t(std::lround(height * 72.0 / pixelsPerInch)) : 0;
}

void TprinterFont::setSize(int32_t points) { height = -int32_t(std::lround(points * double(pixelsPerInch) / 72.0)); }

TvxPrinterCanvas::TvxPrinterCanvas(TvxPrinter& printer) : printerObject(printer) {
    if (printer.dcKind != TvxPrinter::dcNone) followResolution();
}

void TvxPrinterCanvas::followResolution() {
    if (printerObject.dcKind == TvxPrinter::dcNone) return;
    const int32_t ppi = printerObject.getDC().deviceCaps().logPixelsY;
    if (ppi <= 0 || ppi == font.pixelsPerInch) return;
    const int32_t points = font.size();
    font.pixelsPerInch = ppi;
    font.setSize(points);
}

DeviceContext& TvxPrinterCanvas::handle() {
    DeviceContext& dc = printerObject.getDC();
    followResolution();
    LogFont lf;
    lf.height = font.height;
    lf.weight = (font.font.Style & fsBold) ? fontWeightBold : fontWeightNormal;
    lf.italic = (font.font.Style & fsItalic) != 0;
    lf.underline = (font.font.Style & fsUnderline) != 0;
    lf.strikeOut = (font.font.Style & fsStrikeOut) != 0;
    lf.charSet = font.font.CharSet;
    std::u16string face = unicodeCharsToWide(utf8ToUnicodeChars(font.font.Name));
    if (face.size() > 31) face.resize(31);
    lf.faceName = face;
    dc.selectFont(lf);
    return dc;
}

void TvxPrinterCanvas::changing() {
    if (!printerObject.printing) throw TvxException("Not printing");
    followResolution();
}

// ---- printer ---------------------------------------------------------------------------------

TvxPrinter::TvxPrinter() = default;

TvxPrinter::~TvxPrinter() {
    if (printing) {
        try {
            endDoc();
        } catch (...) {}
    }
    dc_.reset();
    qprinter_.reset();
}

void TvxPrinter::requireState(bool wantPrinting) const {
    if (wantPrinting && !printing) throw TvxException("Not printing");
    if (!wantPrinting && printing) throw TvxException("Printing");
}

TprinterList& TvxPrinter::getPrinters() {
    if (!printers_) {
        auto list = std::make_unique<TprinterList>();
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            list->emplace_back(us(name), std::make_unique<TvxPrinterDevice>(u"", us(name), u""));
        printers_ = std::move(list);
    }
    return *printers_;
}

int32_t TvxPrinter::getPrinterIndex() {
    if (printerIndex == -1) selectDefaultPrinter();
    return printerIndex;
}

void TvxPrinter::printerName(std::string& name) {
    name.clear();
    int32_t i = -1;
    try {
        i = getPrinterIndex();
    } catch (const TvxException&) {
        return;
    }
    if (i < 0) return;
    name = qs(getPrinters()[size_t(i)].second->device).toStdString();
}

void TvxPrinter::selectDefaultPrinter() {
    const std::u16string def = us(QPrinterInfo::defaultPrinterName());
    if (def.empty()) throw TvxException("No Defaultprinter");
    for (auto& entry : getPrinters()) {
        const TvxPrinterDevice& d = *entry.second;
        if (qs(d.device).compare(qs(def), Qt::CaseInsensitive) == 0) {
            setPrinter(d.device, d.driver, nullptr, d.port);
            return;
        }
    }
    throw TvxException("No Defaultprinter");
}

void TvxPrinter::takeCapabilities() {
    capabilities = 0;
    if (!devMode_) return;
    const uint32_t f = devMode_->fields & 0xFFFF;
    if (f & TdevMode::dmOrientation) capabilities |= 2;
    if (f & TdevMode::dmCopies) capabilities |= 1;
    if (f & TdevMode::dmCollate) capabilities |= 4;
}

void TvxPrinter::setPrinter(const std::u16string& device, const std::u16string& driver, TdevModeHandle devMode,
                            const std::u16string& port) {
    requireState(false);
    if (devMode != devMode_) devMode_ = std::move(devMode);
    takeCapabilities();
    setDCKind(dcNone);
    TprinterList& list = getPrinters();
    int32_t index = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        TvxPrinterDevice& d = *list[i].second;
        if (d.device == device && (d.port.empty() || d.port == port)) {
            d.port = port;
            index = int32_t(i);
            break;
        }
    }
    if (index < 0) {
        list.emplace_back(onPort(device, port), std::make_unique<TvxPrinterDevice>(driver, device, port));
        index = int32_t(list.size()) - 1;
    }
    printerIndex = index;
    // The printer's own settings when none were given: Qt lets every printer set these.
    const TvxPrinterDevice& d = *list[size_t(index)].second;
    if (!devMode_ && (isPdf(d) || !QPrinterInfo::printerInfo(qs(d.device)).isNull())) {
        devMode_ = std::make_shared<TdevMode>();
        devMode_->fields = TdevMode::dmOrientation | TdevMode::dmCopies | TdevMode::dmCollate;
    }
    takeCapabilities();
}

void TvxPrinter::getPrinter(std::u16string& device, std::u16string& driver, TdevModeHandle& devMode,
                            std::u16string& port) {
    device.clear();
    driver.clear();
    port.clear();
    devMode = devMode_;
    if (printerIndex < 0 || size_t(printerIndex) >= getPrinters().size()) return;
    const TvxPrinterDevice& d = *getPrinters()[size_t(printerIndex)].second;
    device = d.device;
    driver = d.driver;
    port = d.port;
}

void TvxPrinter::createContext() {
    if (printerIndex < 0) selectDefaultPrinter();
    const TvxPrinterDevice& d = *getPrinters()[size_t(printerIndex)].second;
    std::unique_ptr<QPrinter> p;
    if (isPdf(d)) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(qs(d.port));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(qs(d.device));
        if (info.isNull()) throw TvxException("Invalid Printer");
        p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    if (devMode_ && (devMode_->fields & TdevMode::dmPrintQuality) && devMode_->printQuality > 0)
        p->setResolution(devMode_->printQuality);
    if (devMode_) {
        QPageLayout layout = p->pageLayout();
        if ((devMode_->fields & TdevMode::dmPaperSize) && devMode_->paperSize >= 0 &&
            devMode_->paperSize <= int32_t(QPageSize::LastPageSize) && devMode_->paperSize != int32_t(QPageSize::Custom))
            layout.setPageSize(QPageSize(QPageSize::PageSizeId(devMode_->paperSize)));
        if (devMode_->fields & TdevMode::dmOrientation)
            layout.setOrientation(devMode_->orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        p->setPageLayout(layout);
    }
    p->setFullPage(true);
    if (!p->isValid()) throw TvxException("Invalid Printer");
    qprinter_ = std::move(p);
    dc_ = std::make_unique<TpainterDeviceContext>(*qprinter_);
}

void TvxPrinter::setDCKind(uint8_t kind) {
    if (kind == dcKind) return;
    switch (kind) {
        case dcNone:
            requireState(false);
            if (canvas_) canvas_->refresh();
            dc_.reset();
            qprinter_.reset();
            break;
        case dcInfo:
            if (dcKind == dcDevice && dc_) return;  // a device context serves as well
            dcKind = dcNone;  // until the new context exists: a failure leaves none
            createContext();
            break;
        case dcDevice:
            if (canvas_) canvas_->refresh();
            dc_.reset();
            qprinter_.reset();
            dcKind = dcNone;
            createContext();
            break;
        default: return;
    }
    dcKind = kind;
}

DeviceContext& TvxPrinter::getDC() {
    setDCKind(dcInfo);
    return *dc_;
}

TvxPrinterCanvas& TvxPrinter::getCanvas() {
    if (!canvas_) canvas_ = std::make_unique<TvxPrinterCanvas>(*this);
    return *canvas_;
}

bool TvxPrinter::beginDoc() {
    requireState(false);
    setDCKind(dcDevice);
    getCanvas().refresh();
    getCanvas().followResolution();
    aborted = false;
    jobStart_ = int64_t(std::time(nullptr));
    qprinter_->setDocName(qs(title));
    // Painting starts the document and its first page.
    if (!dc_->begin()) return false;
    printing = true;
    pageNumber = 1;
    return true;
}

bool TvxPrinter::newPage() {
    requireState(true);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    if (!qprinter_->newPage()) return false;
    ++pageNumber;
    getCanvas().refresh();
    return true;
}

int32_t spoolerJobToCancel(const std::vector<TspoolerJob>& jobs, const std::string& title, int64_t since) {
    int32_t chosen = 0;
    for (const TspoolerJob& job : jobs)
        if (job.title == title && job.created >= since && job.id > chosen) chosen = job.id;
    return chosen;
}

namespace {

// Cancels the newest job of ours with the title that the spooler holds for the printer.
void cancelSpooledJob(const std::string& printer, const std::string& title, int64_t since) {
    cups_job_t* list = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, printer.empty() ? nullptr : printer.c_str(), 1,
                               CUPS_WHICHJOBS_ACTIVE);
    std::vector<TspoolerJob> jobs;
    for (int i = 0; i < n; ++i)
        jobs.push_back({list[i].id, list[i].title ? list[i].title : "", int64_t(list[i].creation_time)});
    cupsFreeJobs(n, list);
    if (const int32_t id = spoolerJobToCancel(jobs, title, since))
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.empty() ? nullptr : printer.c_str(), id, 0);
}

}  // namespace

void TvxPrinter::endDoc() {
    requireState(true);
    // The toolkit cannot drop a job it has begun: ending it hands the pages to the spooler or the
    // output file, from where a given-up job goes again.
    const bool giveUp = aborted && !qprinter_->abort();
    dc_->end();
    if (giveUp) {
        const QString file = qprinter_->outputFileName();
        if (!file.isEmpty())
            QFile::remove(file);
        else
            cancelSpooledJob(qprinter_->printerName().toStdString(), qprinter_->docName().toStdString(), jobStart_);
    }
    printing = false;
    aborted = false;
    pageNumber = 0;
}

void TvxPrinter::abort() {
    requireState(true);
    aborted = true;
    endDoc();
}

}  // namespace trevix
