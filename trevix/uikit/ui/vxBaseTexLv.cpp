#include "trevix/uikit/ui/vxBaseTexLv.h"

#include <QPainter>
#include <algorithm>

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxTvx.h"

namespace trevix {

QImage dib32Image(Tdib32Data& dib) {
    const int w = dib.width(), h = dib.height();
    const Tcolor32* px = dib.pixelPtr();
    if (w <= 0 || h <= 0 || !px || int64_t(dib.pixelCount()) < int64_t(w) * h) return {};
    QImage img(w, h, QImage::Format_ARGB32);
    // Bitmap rows run bottom-up unless the header's height is negative.
    const bool bottomUp = dib.bitmapInfo.header.biHeight > 0;
    for (int y = 0; y < h; ++y) {
        const Tcolor32* row = px + int64_t(bottomUp ? h - 1 - y : y) * w;
        std::copy(row, row + w, reinterpret_cast<Tcolor32*>(img.scanLine(y)));
    }
    if (!dib.hasAlpha)
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
        }
    return img;
}

void drawDib32(QPainter& p, Tdib32Data& dib, const QRect& box) {
    const QImage img = dib32Image(dib);
    if (img.isNull() || box.isEmpty()) return;
    p.fillRect(box, Qt::white);
    p.drawImage(box, img, QRect(0, 0, box.width(), box.height()));
}

TbaseTexLV::TbaseTexLV(QWidget* parent) : TlibFileLV(parent) {}

// ---- the behaviour part

TbaseTexLvUser1::TbaseTexLvUser1(TbaseTexLV& control) : TentryLvUser1(control, 32) {}

std::string TbaseTexLvUser1::libraryRoot() { return vx ? vx->texturesDir() : std::string(); }

void TbaseTexLvUser1::saveToFile() {
    TborrowedEntries<TvxTexLinks, TvxTexLink>(control.entries<TvxTexLink>(false)).saveToFile(control.filePath);
    control.modified = false;
}

void TbaseTexLvUser1::drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) {
    TvxTexLink* link = control.itemLink(item);
    if (!link) return;
    link->resolve();
    if (!link->hasPixels()) return;  // the square stays white
    const int rowHeight = control.visualItemRect(item).height();
    const int w = std::min(link->bitmap->width(), squareWidth - 10);
    const int h = std::min(link->bitmap->height(), rowHeight - 2);
    drawDib32(p, *link->bitmap, QRect(5, 1, std::max(w, 0), std::max(h, 0)));
}

QString TbaseTexLvUser1::displayText(const TvxLV::Titem* item) {
    TvxTexLink* link = control.itemLink(item);
    if (!link) return control.itemText(item);
    QString text = QString::fromStdString(link->name);
    link->resolve();
    if (!link->hasPixels()) text += QStringLiteral(" (texture not available)");
    return text;
}

// ---- the selector

TselTexLV::TselTexLV(QWidget* parent) : TbaseTexLV(parent) { new TselTexLvUser1(*this); }

TselTexLvUser1* TselTexLV::selectorPart() const { return dynamic_cast<TselTexLvUser1*>(user.get()); }

}  // namespace trevix
