#include "trevix/core/ui/vxQtPrintDevice.h"

#include "trevix/canvas/ui/painterDeviceContext.h"
#include "trevix/canvas/ui/vxPrinters.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QString>

#include <exception>

namespace trevix {

namespace {

// The unprintable border of each side in device pixels: the layout's minimum margins.
QMargins unprintableBorder(TvxPrinter& p) {
    const QPrinter* q = p.qprinter();
    if (!q) return {};
    QPageLayout layout = q->pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF m = layout.minimumMargins();
    const double x = q->logicalDpiX() / 72.0, y = q->logicalDpiY() / 72.0;
    return QMargins(qRound(m.left() * x), qRound(m.top() * y), qRound(m.right() * x), qRound(m.bottom() * y));
}

}  // namespace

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
        const QMargins border = unprintableBorder(printer());
        caps = TprinterCaps{c.horzRes - border.left() - border.right(), c.vertRes - border.top() - border.bottom(),
                            c.logPixelsX, c.logPixelsY, border.left(), border.top()};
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
    const QMargins border = unprintableBorder(p);
    return p.getDC().stretchPixels(x + border.left(), y + border.top(), band.width, band.height, band, 0, 0, band.width, band.height);
}

}  // namespace trevix
