#include "trevix/figures/ui/vxSymBtn.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "trevix/figures/ui/vxSymDlg.h"
#include "trevix/figures/ui/vxSymViews.h"
#include "trevix/figures/vxObjSym.h"

namespace trevix {

TvxSymBtn::TvxSymBtn(QWidget* parent) : TvxButton(parent), symbol_(std::make_unique<TobjSym>()) { refreshFace(); }

TvxSymBtn::~TvxSymBtn() = default;

void TvxSymBtn::setSymbol(const TobjSym* symbol) {
    if (!symbol) return;
    symbol->assignTo(*symbol_);
    refreshFace();
}

void TvxSymBtn::getSymbol(TobjSym& target) const { symbol_->assignTo(target); }

void TvxSymBtn::pickWithDialog() {
    TvxSymDlg dlg("", window());
    dlg.setStartSymbol(*symbol_);
    dlg.noSymbolBtn->setVisible(noSymbolAllowed);
    if (dlg.exec() == 1) setSymbol(dlg.symbol.get());
}

void TvxSymBtn::resizeEvent(QResizeEvent* event) {
    TvxButton::resizeEvent(event);
    refreshFace();
}

void TvxSymBtn::refreshFace() {
    const TobjSym& s = *symbol_;
    if (s.kind == TobjSym::kindPicture) {
        Tdib32File* picture = s.acquirePicture();
        if (!picture) {
            clearGlyph();
            return;
        }
        s.releasePicture();
    }
    const int c = std::max(std::abs(QFontMetrics(font()).height()), 4) * 7 / 5;
    const int h = s.kind == TobjSym::kindPicture ? height() : std::min(height(), c);
    QImage glyph(std::max(width(), 1), std::max(h, 1), QImage::Format_RGB888);
    // The fill is the transparent colour; a red symbol needs another than red.
    const bool red = s.partColor(false) == 0xFFFF0000;
    glyph.fill(red ? QColor(0, 0x80, 0) : QColor(0xFF, 0, 0));
    if (!s.isEmpty()) {
        QPainter p(&glyph);
        paintCell(s, p, 5, 0, glyph.width() - 5, glyph.height(), glyph.pixelColor(0, 0));
    }
    setGlyph(glyph);
    setNumGlyphs(1);
}

}  // namespace trevix
