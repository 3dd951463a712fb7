// The colour lists of the colour library: the base kind that loads, saves, draws and names the
// entries of one colour file through its behaviour part, and the selector kind of the colour
// picker. An item's data is the colour itself (0xAARRGGBB); its text is the name as stored, a
// title entry ending in ";s".
#pragma once

#include <QString>
#include <functional>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxLibFileLV.h"

class QPainter;

namespace trevix {

class TbaseColorLV;

// The behaviour base: every operation does nothing.
class TbaseColorLvUser : public TlibFileLvUser {
public:
    explicit TbaseColorLvUser(TbaseColorLV& control);
    TbaseColorLV& control;

    virtual QString colorName(TColor colour) {
        (void)colour;
        return {};
    }
};

class TbaseColorLV : public TlibFileLV {
    Q_OBJECT

public:
    explicit TbaseColorLV(QWidget* parent = nullptr);

    // The stored name of the first entry of that colour; empty when none has it.
    QString colorName(TColor colour) const;
    // The colour of an item, 0xAARRGGBB.
    static Tcolor32 itemColor(const TvxLV& list, const Titem* item);
};

class TbaseColorLvUser1 : public TbaseColorLvUser {
public:
    explicit TbaseColorLvUser1(TbaseColorLV& control);

    std::string libraryRoot() override;
    QString colorName(TColor colour) override;
    void loadFromFile() override;
    void saveToFile() override;
    void drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) override;
    QString displayText(const TvxLV::Titem* item) override;

    // An entry became selected: its colour (no alpha; 0 gives "none") and its stored name.
    std::function<void(TColor, const QString&)> onPick;
};

class TselColorLvUser1 : public TbaseColorLvUser1 {
public:
    explicit TselColorLvUser1(TbaseColorLV& control);
    // A click on an item or Enter on it.
    void choose(TvxLV::Titem* item);
    std::function<void(TColor, const QString&)> onChoose;
};

// The colour picker's list: read-only, nothing dragged out of it.
class TselColorLV : public TbaseColorLV {
    Q_OBJECT

public:
    explicit TselColorLV(QWidget* parent = nullptr);
    TselColorLvUser1* selectorPart() const;
};

// The text of a colour entry as shown: a title entry without its ";s".
QString colorDisplayText(const QString& stored);

}  // namespace trevix
