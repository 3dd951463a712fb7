#include "trevix/core/ui/vxQtPrintDevice.h"

#include "trevix/canvas/ui/painterDeviceContext.h"
#include "trevix/canvas/ui/vxPrinters.h"

#include <QPainter>
#include <QString>

#include <exception>

namespace trevix {

bool TqtPrintDevice::available() {
    try {
        TvxPrinter& p = printer();
        if (p.getPrinters().empty()) return false;
        p.getDC();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string TqtPrintDevice::name() {
    std::string n;
    printer().printerName(n);
    return n;
}

bool TqtPrintDevice::caps(TprinterCaps& caps) {
    try {
        const DeviceCaps c = printer().getDC().deviceCaps();
        caps = TprinterCaps{c.horzRes, c.vertRes, c.logPixelsX, c.logPixelsY, 0, 0};
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TqtPrintDevice::beginDoc(const std::string& title) {
    try {
        TvxPrinter& p = printer();
        p.title = QString::fromStdString(title).toStdU16String();
        if (!p.beginDoc()) return false;
        // Bands are line art and text: never stored with lossy compression.
        static_cast<TpainterDeviceContext&>(p.getDC()).painter().setRenderHint(QPainter::LosslessImageRendering);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TqtPrintDevice::newPage() {
    TvxPrinter& p = printer();
    return p.printing && p.newPage();
}

void TqtPrintDevice::endDoc() {
    if (printer().printing) printer().endDoc();
}

void TqtPrintDevice::abortDoc() {
    if (printer().printing) printer().abort();
}

bool TqtPrintDevice::stretchBand(int32_t x, int32_t y, const ArgbImage& band) {
    TvxPrinter& p = printer();
    if (!p.printing) return false;
    return p.getDC().stretchPixels(x, y, band.width, band.height, band, 0, 0, band.width, band.height);
}

}  // namespace trevix
