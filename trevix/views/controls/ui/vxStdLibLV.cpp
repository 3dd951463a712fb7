#include "trevix/views/controls/ui/vxStdLibLV.h"

#include <QPainter>
#include <algorithm>

#include "trevix/figures/vxStdSym.h"
#include "trevix/figures/vxStdSymData.h"
#include "trevix/uikit/ui/vxBaseTexLv.h"

namespace trevix {

TstdLibLvUser::TstdLibLvUser(TstdLibLV& control) : control(control) { control.user.reset(this); }

TstdLibLV::TstdLibLV(QWidget* parent) : TvxLV(parent) { new TstdLibLvUser1(*this); }

TstdLibLV::~TstdLibLV() {
    // The rendered symbols go with their items while the part can still free them.
    clearItems();
    user.reset();
}

void TstdLibLV::reload() {
    if (user) user->fill();
}

TstdLibLvUser1* TstdLibLV::stdPart() const { return dynamic_cast<TstdLibLvUser1*>(user.get()); }

void TstdLibLV::drawItemImage(Titem* item, QPainter& p) {
    if (user) user->drawPicture(item, p, textOffset());
}

void TstdLibLV::itemDeleted(Titem* item) {
    if (user) user->itemDeleted(item);
}

TstdLibLvUser1::TstdLibLvUser1(TstdLibLV& list) : TstdLibLvUser(list) {
    list.setReadOnly(true);
    list.dragOnPress = false;
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    const int side = std::max(list.logicalDpiY() / 2, 60);
    list.setSmallImagesWidth(side);
    if (list.smallImages()) list.smallImages()->height = side;
    list.minRowHeight = side;
}

void TstdLibLvUser1::fill() {
    control.clearItems();
    const int side = control.smallImagesWidth();
    control.beginUpdate();
    for (int32_t m = 0;; ++m) {
        const int32_t id = stdSymIdAt(libraryIndex, groupIndex, m);
        if (id < 0) break;
        auto dib = std::make_unique<TstdSymDib>();
        dib->setSymbol(id, std::max(side - 2, 1), std::max(side - 2, 1));
        const QString name = QString::fromStdString(dib->name);
        control.addItem(name, dib.release());
    }
    control.endUpdate();
}

void TstdLibLvUser1::itemDeleted(TvxLV::Titem* item) { control.freeItemData<TstdSymDib>(item); }

void TstdLibLvUser1::drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) {
    TstdSymDib* dib = control.itemDib(item);
    if (!dib || !dib->hasPixels()) return;
    const int rowHeight = control.visualItemRect(item).height();
    const int w = std::min(dib->width(), squareWidth - 2);
    const int h = std::min(dib->height(), rowHeight - 2);
    drawDib32(p, *dib, QRect(1, 1, std::max(w, 0), std::max(h, 0)));
}

}  // namespace trevix
