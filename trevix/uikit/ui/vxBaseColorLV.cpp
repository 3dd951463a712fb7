#include "trevix/uikit/ui/vxBaseColorLV.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "trevix/core/vxTvx.h"

namespace trevix {

// ---- the shell

TbaseColorLvUser::TbaseColorLvUser(TbaseColorLV& control) : TlibFileLvUser(control), control(control) {}

TbaseColorLV::TbaseColorLV(QWidget* parent) : TlibFileLV(parent) {}

QString TbaseColorLV::colorName(TColor colour) const {
    auto* part = dynamic_cast<TbaseColorLvUser*>(user.get());
    return part ? part->colorName(colour) : QString();
}

Tcolor32 TbaseColorLV::itemColor(const TvxLV& list, const Titem* item) {
    return Tcolor32(reinterpret_cast<uintptr_t>(list.getItemData(item)));
}

QString colorDisplayText(const QString& stored) {
    if (stored.size() >= 2 && stored.endsWith(QLatin1String(";s"))) return stored.left(stored.size() - 2);
    return stored;
}

// ---- the behaviour part

TbaseColorLvUser1::TbaseColorLvUser1(TbaseColorLV& control) : TbaseColorLvUser(control) {
    control.setSquareRows(32);
    control.onItemSelected = [this](TvxLV::Titem* item) {
        if (!onPick || !item || this->control.isBusy()) return;
        onPick(argbToColor(TbaseColorLV::itemColor(this->control, item)), this->control.itemText(item));
    };
}

std::string TbaseColorLvUser1::libraryRoot() { return vx ? vx->colorsDir() : std::string(); }

void TbaseColorLvUser1::loadFromFile() {
    TvxColorList colors;
    loadColorFile(colors, control.filePath);
    control.beginUpdate();
    for (int32_t i = 0; i < colors.count(); ++i)
        control.addItem(QString::fromStdString(colors.get(i)),
                        reinterpret_cast<const void*>(uintptr_t(colorAt(colors, i) | 0xFF000000u)));
    control.endUpdate();
}

void TbaseColorLvUser1::saveToFile() {
    TvxColorList colors;
    for (int i = 0; i < control.getCount(); ++i) {
        TvxLV::Titem* item = control.itemAt(i);
        addColor(colors, control.itemText(item).toStdString(), TbaseColorLV::itemColor(control, item));
    }
    saveColorFile(colors, control.filePath);
    control.modified = false;
}

void TbaseColorLvUser1::drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) {
    const Tcolor32 c = TbaseColorLV::itemColor(control, item);
    const int rowHeight = control.visualItemRect(item).height();
    p.fillRect(QRect(0, 0, std::max(squareWidth - 2, 0), rowHeight), QColor::fromRgb(c & 0xFFFFFF));
}

QString TbaseColorLvUser1::displayText(const TvxLV::Titem* item) { return colorDisplayText(control.itemText(item)); }

QString TbaseColorLvUser1::colorName(TColor colour) {
    const Tcolor32 wanted = colorToArgb(colour);
    for (int i = 0; i < control.getCount(); ++i)
        if (TbaseColorLV::itemColor(control, control.itemAt(i)) == wanted) return control.getTextAt(i);
    return {};
}

// ---- the selector

TselColorLvUser1::TselColorLvUser1(TbaseColorLV& control) : TbaseColorLvUser1(control) {
    control.makeSelector([this](TvxLV::Titem* item) { choose(item); });
}

void TselColorLvUser1::choose(TvxLV::Titem* item) {
    if (!item || !onChoose) return;
    onChoose(argbToColor(TbaseColorLV::itemColor(control, item)), control.itemText(item));
}

TselColorLV::TselColorLV(QWidget* parent) : TbaseColorLV(parent) { new TselColorLvUser1(*this); }

TselColorLvUser1* TselColorLV::selectorPart() const { return dynamic_cast<TselColorLvUser1*>(user.get()); }

}  // namespace trevix
