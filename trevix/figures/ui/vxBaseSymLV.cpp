#include "trevix/figures/ui/vxBaseSymLV.h"

#include <QPainter>
#include <algorithm>

#include "trevix/core/vxTvx.h"
#include "trevix/figures/ui/vxSymViews.h"
#include "trevix/figures/vxObjSym.h"

namespace trevix {

TbaseSymLV::TbaseSymLV(QWidget* parent) : TlibFileLV(parent) {}

// ---- the behaviour part

TbaseSymLvUser1::TbaseSymLvUser1(TbaseSymLV& control) : TentryLvUser1(control, 24) {}

std::string TbaseSymLvUser1::libraryRoot() { return vx ? vx->symbolsDir() : std::string(); }

void TbaseSymLvUser1::saveToFile() {
    if (TborrowedEntries<TvxSymList, TobjSym>(control.entries<TobjSym>(false)).saveToFile(control.filePath))
        control.modified = false;
}

void TbaseSymLvUser1::drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) {
    const TobjSym* s = control.itemSymbol(item);
    if (!s) return;
    const int rowHeight = control.visualItemRect(item).height();
    paintCell(*s, p, 5, 1, std::max(squareWidth - 5, 0), std::max(rowHeight - 1, 0), Qt::white);
    p.setFont(control.font());
}

QString TbaseSymLvUser1::displayText(const TvxLV::Titem* item) {
    const TobjSym* s = control.itemSymbol(item);
    if (!s) return control.itemText(item);
    QString text = QString::fromStdString(s->name);
    if (s->kind == TobjSym::kindPicture && !s->hasPicture()) text += QStringLiteral(" (icon not available)");
    return text;
}

std::string TbaseSymLvUser1::bestMatchName(const TobjSym* symbol) const {
    if (!symbol) return {};
    int best = 0;
    std::string name;
    for (int i = 0; i < control.getCount(); ++i) {
        const TobjSym* s = control.itemSymbol(control.itemAt(i));
        if (!s || !TobjSym::sameGlyph(*s, *symbol)) continue;
        const int score = TobjSym::sameSymbolAndColor(*s, *symbol) ? 3 : TobjSym::sameSymbol(*s, *symbol) ? 2 : 1;
        if (score > best) {
            best = score;
            name = control.getTextAt(i).toStdString();
        }
    }
    return name;
}

// ---- the selector

TselSymLV::TselSymLV(QWidget* parent) : TbaseSymLV(parent) { new TselSymLvUser1(*this); }

TselSymLvUser1* TselSymLV::selectorPart() const { return dynamic_cast<TselSymLvUser1*>(user.get()); }

}  // namespace trevix
