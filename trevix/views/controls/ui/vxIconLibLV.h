// The lists of the icon and texture bitmap libraries: one row per bitmap of the library's cache
// that "hidden.txt" does not hide, oldest file first, captioned with the file's day. Their menus
// copy the bitmaps (as picture symbols or texture links), delete them, replace their content by
// an imported picture and export them; the icon list also switches the transparency of an icon's
// left-bottom colour. The commands change the library's files at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/uikit/ui/vxLV.h"
#include "trevix/uikit/ui/vxLibListPop.h"

class QPainter;

namespace trevix {

class Tdib32File;
class Tdib32Files;
class TbitmapLibLV;

// The behaviour base: every operation does nothing.
class TbitmapLibLvUser {
public:
    // Writes itself into the control's user field; the control owns it from then on.
    explicit TbitmapLibLvUser(TbitmapLibLV& control);
    virtual ~TbitmapLibLvUser() = default;
    TbitmapLibLV& control;

    virtual void fill() {}
    virtual void drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) {
        (void)item, (void)p, (void)squareWidth;
    }
};

// The list of one bitmap library; an item's data is the cache's bitmap.
class TbitmapLibLV : public TvxLV {
public:
    explicit TbitmapLibLV(QWidget* parent = nullptr);
    ~TbitmapLibLV() override;

    std::unique_ptr<TbitmapLibLvUser> user;

    // Rebuilds the rows from the library (the holder calls it on opening and after changes).
    void reload();
    Tdib32File* itemBitmap(const Titem* item) const { return static_cast<Tdib32File*>(getItemData(item)); }

protected:
    void drawItemImage(Titem* item, QPainter& p) override;
};

// What the icon and texture parts share: the rows, the picture square, the selection, delete,
// replace and export, and the context menu.
class TbitmapLibLvUser1 : public TbitmapLibLvUser {
public:
    // The square of a row: the list font's pixels per inch divided by ppiDivisor, at least minSide.
    TbitmapLibLvUser1(TbitmapLibLV& control, int ppiDivisor, int minSide);
    ~TbitmapLibLvUser1() override;

    void fill() override;
    void drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) override;

    // The selected items' bitmaps in list order; the cache keeps them.
    std::vector<Tdib32File*> selectedBitmaps() const;
    // Deletes the selected bitmaps' files, without a way back, and refills.
    void deleteBitmaps();
    // The selected bitmap takes the content of a picture the user imports; nothing on cancel.
    void replaceByImport();
    // Writes the selected bitmap into a picture file the user names; nothing on cancel.
    void exportBitmap();

    // Builds the menu for the item under the pointer (nullptr: empty space), as the context menu
    // does before it pops up.
    virtual void buildMenu(TvxLV::Titem* item) = 0;
    virtual void doCommand(int32_t command);

    // The library shown and its "hidden.txt"; the system's unless the holder sets others.
    Tdib32Files* cache = nullptr;
    std::string hiddenFile;
    // Imports a picture into the library as a new bitmap; nullptr when the user cancels.
    std::function<Tdib32File*()> importBitmap;
    // The file an export writes; empty when the user cancels.
    std::function<std::string()> askExportFile;

    std::unique_ptr<TlibListPop> popup;

protected:
    // The menu's command numbers of replace and export.
    int32_t replaceCommand = 0;
    int32_t exportCommand = 0;
};

class TiconLibLvPop : public TlibListPop {};

class TiconLibLvUser1 : public TbitmapLibLvUser1 {
public:
    explicit TiconLibLvUser1(TbitmapLibLV& control);

    // The selected icons as picture symbols on the clipboard.
    void copyAsSymbols();
    // Switches the transparency of the selected icon's left-bottom colour and saves it; tells the
    // user when the icon is already semi-transparent.
    void toggleCornerTransparency();

    void buildMenu(TvxLV::Titem* item) override;
    void doCommand(int32_t command) override;

    // Tells the user something; a message box unless replaced.
    std::function<void(const std::string&)> showInformation;
};

class TiconLibLv : public TbitmapLibLV {
public:
    explicit TiconLibLv(QWidget* parent = nullptr);
    TiconLibLvUser1* iconPart() const;
};

}  // namespace trevix
