// The symbol lists of the symbol library: the base kind that loads, saves, draws and names the
// symbols of one symbol file through its behaviour part, and the selector kind of the symbol
// picker. An item's data is its symbol, which the list owns.
#pragma once

#include <QString>
#include <string>

#include "trevix/uikit/ui/vxLibFileLV.h"

class QPainter;

namespace trevix {

class TobjSym;
class TvxSymList;

class TbaseSymLV : public TlibFileLV {
    Q_OBJECT

public:
    explicit TbaseSymLV(QWidget* parent = nullptr);
    TobjSym* itemSymbol(const Titem* item) const { return static_cast<TobjSym*>(getItemData(item)); }
};

class TbaseSymLvUser1 : public TentryLvUser1<TbaseSymLV, TobjSym, TvxSymList> {
public:
    explicit TbaseSymLvUser1(TbaseSymLV& control);

    std::string libraryRoot() override;
    void saveToFile() override;
    void drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) override;
    QString displayText(const TvxLV::Titem* item) override;
    // The name of the listed symbol most like the given one: the same symbol with the same font
    // and colour before the same font before the same symbol only; the first of equals. Empty
    // when none is the same symbol.
    std::string bestMatchName(const TobjSym* symbol) const;
};

class TselSymLvUser1 : public TentrySelectorLvUser1<TbaseSymLvUser1> {
public:
    using TentrySelectorLvUser1::TentrySelectorLvUser1;
};

class TselSymLV : public TbaseSymLV {
    Q_OBJECT

public:
    explicit TselSymLV(QWidget* parent = nullptr);
    TselSymLvUser1* selectorPart() const;
};

}  // namespace trevix
