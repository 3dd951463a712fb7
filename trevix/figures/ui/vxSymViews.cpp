#include "trevix/figures/ui/vxSymViews.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/fontFamilies.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxCharClass.h"

namespace trevix {

namespace {

QImage pictureImage(Tdib32Data& dib) {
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

}  // namespace

void paintCell(const TobjSym& symbol, QPainter& p, int left, int top, int width, int height,
               const QColor& background) {
    const QRect cell(left, top, width, height);
    if (symbol.kind == TobjSym::kindChars) {
        if (symbol.codes.empty()) return;
        const std::string fontName = symbol.font ? symbol.font->name : std::string();
        QString text = QString::fromStdU16String(symbol.codes);
        const uint32_t first = text.at(0).isHighSurrogate() && text.size() > 1
                                   ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                                   : text.at(0).unicode();
        if (isCombiningMark(first) && platform::fontHasGlyph(fontName, 0x25CC)) text.prepend(QChar(0x25CC));
        QFont f(QString::fromStdString(fontName));
        f.setPixelSize(std::max(1, height * 3 / 4));
        p.save();
        p.setClipRect(cell);
        p.setFont(f);
        const Tcolor32 c = symbol.font ? symbol.font->color : 0xFF000000;
        p.setPen(QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
        p.drawText(QPointF(left, top + 0.75 * height), text);
        p.restore();
        return;
    }
    if (symbol.kind != TobjSym::kindPicture) return;
    Tdib32File* dib = symbol.acquirePicture();
    if (!dib) return;
    const QImage img = pictureImage(*dib);
    if (img.isNull()) return;
    const int h = img.height() <= height ? img.height() : height - 2;
    const int w = int(std::lround(symbol.pictureAspect() * h));
    p.fillRect(QRect(left, top, w, h), background);
    p.drawImage(QRect(left, top, w, h), img);
}

// ---- the symbol list ------------------------------------------------------------------------------

TselSymLV::TselSymLV(QWidget* parent) : TsingleFileLV(parent) {
    const auto picked = [this](Titem* item) {
        if (const TobjSym* s = symbolOf(item); s && onSymbolPicked) onSymbolPicked(*s);
    };
    onClickItem = picked;
    onEnterItem = picked;
}

bool TselSymLV::fillFromFile(const std::string& path) {
    symbols_.freeAll();
    symbols_.loadFromFile(path);
    for (int32_t i = 0; i < symbols_.count(); ++i)
        addItem(QString::fromStdString(symbols_.sym(i)->name), reinterpret_cast<const void*>(intptr_t(i)));
    return true;
}

const TobjSym* TselSymLV::symbolOf(const Titem* item) const {
    const auto i = int32_t(reinterpret_cast<intptr_t>(getItemData(item)));
    return item && i >= 0 && i < symbols_.count() ? symbols_.sym(i) : nullptr;
}

std::string TselSymLV::bestMatchName(const TobjSym& symbol) const {
    int best = 0;
    std::string name;
    for (int32_t i = 0; i < symbols_.count(); ++i) {
        const TobjSym& s = *symbols_.sym(i);
        if (!TobjSym::sameGlyph(s, symbol)) continue;
        const int score = TobjSym::sameSymbolAndColor(s, symbol) ? 3 : TobjSym::sameSymbol(s, symbol) ? 2 : 1;
        if (score > best) {
            best = score;
            name = s.name;
        }
    }
    return name;
}

void TselSymLV::drawItem(Titem* item, QPainter& painter, const QRect& rect) {
    TsingleFileLV::drawItem(item, painter, rect);
    if (const TobjSym* s = symbolOf(item))
        paintCell(*s, painter, rect.left() + 5, rect.top(), std::max(0, textOffset() - 7), rect.height(), Qt::white);
}

// ---- the named field --------------------------------------------------------------------------------

TvxNamedSymField::TvxNamedSymField(QWidget* parent) : TvxCustomControl(parent), symbol_(std::make_unique<TobjSym>()) {}

void TvxNamedSymField::setSymbol(const TobjSym& symbol) {
    symbol.assignTo(*symbol_);
    update();
    if (onChange) onChange(this);
}

void TvxNamedSymField::setSymbolName(const std::string& name) {
    symbol_->name = name;
    update();
}

void TvxNamedSymField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int h = height() - 2;
    paintCell(*symbol_, p, 4, 1, 2 * h, h, Qt::white);
    p.setPen(Qt::black);
    p.setFont(font());
    p.drawText(QRect(2 * h + 12, 1, width() - 2 * h - 14, h), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(symbol_->isEmpty() ? std::string("no symbol") : symbol_->name));
}

}  // namespace trevix
