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
#include "trevix/uikit/ui/vxBaseTexLv.h"

namespace trevix {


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
    const QImage img = dib32Image(*dib);
    if (img.isNull()) return;
    const int h = img.height() <= height ? img.height() : height - 2;
    const int w = int(std::lround(symbol.pictureAspect() * h));
    p.fillRect(QRect(left, top, w, h), background);
    p.drawImage(QRect(left, top, w, h), img);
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
