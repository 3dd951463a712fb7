// The list of one group of the built-in standard symbol library: a row per symbol with its name
// and a picture rendered for the row. Empty until the holder names the library and group and
// reloads.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/uikit/ui/vxLV.h"

class QPainter;

namespace trevix {

class TstdLibLV;
class TstdSymDib;

// The behaviour base: every operation does nothing.
class TstdLibLvUser {
public:
    // Writes itself into the control's user field; the control owns it from then on.
    explicit TstdLibLvUser(TstdLibLV& control);
    virtual ~TstdLibLvUser() = default;
    TstdLibLV& control;

    virtual void fill() {}
    virtual void itemDeleted(TvxLV::Titem* item) { (void)item; }
    virtual void drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) {
        (void)item, (void)p, (void)squareWidth;
    }
};

class TstdLibLV : public TvxLV {
public:
    explicit TstdLibLV(QWidget* parent = nullptr);
    ~TstdLibLV() override;

    std::unique_ptr<TstdLibLvUser> user;

    void reload();
    TstdSymDib* itemDib(const Titem* item) const { return static_cast<TstdSymDib*>(getItemData(item)); }
    class TstdLibLvUser1* stdPart() const;

protected:
    void drawItemImage(Titem* item, QPainter& p) override;
    void itemDeleted(Titem* item) override;
};

class TstdLibLvUser1 : public TstdLibLvUser {
public:
    explicit TstdLibLvUser1(TstdLibLV& control);

    void fill() override;
    void itemDeleted(TvxLV::Titem* item) override;
    void drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) override;

    // Which group of which standard library the list shows.
    int32_t libraryIndex = 0;
    int32_t groupIndex = 0;
};

}  // namespace trevix
