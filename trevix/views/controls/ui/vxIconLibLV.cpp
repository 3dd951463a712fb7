#include "trevix/views/controls/ui/vxIconLibLV.h"

#include <QFileDialog>
#include <QPainter>
#include <algorithm>

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/uikit/ui/vxBaseTexLv.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/views/controls/vxBitmapLibLists.h"

namespace trevix {

// ---- the shell

TbitmapLibLvUser::TbitmapLibLvUser(TbitmapLibLV& control) : control(control) { control.user.reset(this); }

TbitmapLibLV::TbitmapLibLV(QWidget* parent) : TvxLV(parent) {}

TbitmapLibLV::~TbitmapLibLV() {
    clearItems();
    onItemContext = nullptr;
    user.reset();
}

void TbitmapLibLV::reload() {
    if (user) user->fill();
}

void TbitmapLibLV::drawItemImage(Titem* item, QPainter& p) {
    if (user) user->drawPicture(item, p, textOffset());
}

// ---- the shared part

TbitmapLibLvUser1::TbitmapLibLvUser1(TbitmapLibLV& list, int ppiDivisor, int minSide) : TbitmapLibLvUser(list) {
    list.setReadOnly(true);
    list.dragOnPress = false;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    const int side = std::max(list.logicalDpiY() / ppiDivisor, minSide);
    list.setSmallImagesWidth(side);
    if (list.smallImages()) list.smallImages()->height = side;
    list.minRowHeight = side;
    list.onItemContext = [this](TvxLV::Titem* item, bool, int x, int y) {
        if (x == -1 && y == -1) x = 1, y = 1;
        buildMenu(item);
        popup->popUp(&control, x, y);
    };
    popup = std::make_unique<TlibListPop>();
    popup->onCommand = [this](int32_t command) { doCommand(command); };
    askExportFile = [this] {
        return QFileDialog::getSaveFileName(&control, QString(), QString::fromStdString(dialogStartFolder()),
                                            QStringLiteral("PNG (*.png);;Bitmap (*.bmp);;JPEG (*.jpg)"))
            .toStdString();
    };
}

TbitmapLibLvUser1::~TbitmapLibLvUser1() = default;

void TbitmapLibLvUser1::fill() {
    control.clearItems();
    if (!cache) return;
    const std::vector<TbitmapLibRow> rows = bitmapLibRows(*cache, hiddenFile);
    control.beginUpdate();
    for (const TbitmapLibRow& row : rows) control.addItem(QString::fromStdString(row.caption), row.bitmap);
    control.endUpdate();
}

void TbitmapLibLvUser1::drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) {
    Tdib32File* bitmap = control.itemBitmap(item);
    if (!bitmap) return;
    try {
        if (!bitmap->hasPixels()) return;  // the square stays white
    } catch (const std::exception&) {
        return;  // a damaged file draws as an empty square too
    }
    const int rowHeight = control.visualItemRect(item).height();
    const int w = std::min(bitmap->width(), squareWidth - 10);
    const int h = std::min(bitmap->height(), rowHeight - 2);
    drawDib32(p, *bitmap, QRect(5, 1, std::max(w, 0), std::max(h, 0)));
}

std::vector<Tdib32File*> TbitmapLibLvUser1::selectedBitmaps() const {
    std::vector<Tdib32File*> bitmaps;
    for (int i = 0; i < control.getCount(); ++i)
        if (control.isSelectedAt(i))
            if (Tdib32File* b = control.itemBitmap(control.itemAt(i))) bitmaps.push_back(b);
    return bitmaps;
}

void TbitmapLibLvUser1::deleteBitmaps() {
    if (!cache) return;
    std::vector<std::string> names;
    for (Tdib32File* b : selectedBitmaps()) names.push_back(b->name);
    if (names.empty()) return;
    // The rows point into the cache: they go before the bitmaps do.
    control.clearItems();
    deleteLibBitmaps(*cache, names);
    fill();
}

void TbitmapLibLvUser1::replaceByImport() {
    Tdib32File* target = control.itemBitmap(control.selectedItem());
    if (!target || !cache || !importBitmap) return;
    Tdib32File* imported = importBitmap();
    if (!imported) return;
    if (!replaceLibBitmap(*cache, *target, imported)) return;
    control.viewport()->update();
}

void TbitmapLibLvUser1::exportBitmap() {
    Tdib32File* bitmap = control.itemBitmap(control.selectedItem());
    if (!bitmap || !askExportFile) return;
    const std::string fileName = askExportFile();
    if (fileName.empty()) return;
    exportLibBitmap(*bitmap, fileName);
}

void TbitmapLibLvUser1::doCommand(int32_t command) {
    if (command == 272)
        deleteBitmaps();
    else if (command == replaceCommand)
        replaceByImport();
    else if (command == exportCommand)
        exportBitmap();
}

// ---- the icon list

TiconLibLvUser1::TiconLibLvUser1(TbitmapLibLV& list) : TbitmapLibLvUser1(list, 3, 36) {
    popup = std::make_unique<TiconLibLvPop>();
    popup->onCommand = [this](int32_t command) { doCommand(command); };
    replaceCommand = 388;
    exportCommand = 389;
    if (vx) {
        cache = vx->iconLib();
        hiddenFile = vx->hiddenIconsFile();
    }
    importBitmap = [] { return vx ? vx->importIcon() : nullptr; };
    showInformation = [](const std::string& text) { trevix::showInformation(text); };
}

void TiconLibLvUser1::copyAsSymbols() {
    const std::vector<Tdib32File*> bitmaps = selectedBitmaps();
    if (bitmaps.empty()) return;
    TvxSymList symbols;
    for (Tdib32File* b : bitmaps) {
        auto* s = new TobjSym();
        s->setPicture("", b->baseName());
        symbols.add(s);
    }
    symbols.copyToClipboard();
}

void TiconLibLvUser1::toggleCornerTransparency() {
    Tdib32File* icon = control.itemBitmap(control.selectedItem());
    if (!icon) return;
    bool toggled = false;
    try {
        toggled = trevix::toggleCornerTransparency(*icon);
    } catch (const std::exception& e) {
        if (showInformation) showInformation(e.what());
        return;
    }
    if (!toggled) {
        if (icon->hasPixels() && showInformation) showInformation(alreadySemiTransparent);
        return;
    }
    control.viewport()->update();
}

void TiconLibLvUser1::buildMenu(TvxLV::Titem* item) {
    TlibListPop& m = *popup;
    m.newMenu();
    m.clickedItem = item;
    if (item) {
        m.add("Copy", 270);
        m.add("Delete", 272);
        m.add("Toggle visibility of left-bottom color", 449);
        m.add("Replace icon content by import", 388);
        m.add("Export", 389);
    } else {
        m.add("Copy", 270, false);
        m.add("Delete", 272, false);
        m.add("Replace icon content by import", 388, false);
        m.add("Export", 389, false);
    }
}

void TiconLibLvUser1::doCommand(int32_t command) {
    switch (command) {
        case 270: copyAsSymbols(); break;
        case 449: toggleCornerTransparency(); break;
        default: TbitmapLibLvUser1::doCommand(command); break;
    }
}

TiconLibLv::TiconLibLv(QWidget* parent) : TbitmapLibLV(parent) { new TiconLibLvUser1(*this); }

TiconLibLvUser1* TiconLibLv::iconPart() const { return dynamic_cast<TiconLibLvUser1*>(user.get()); }

}  // namespace trevix
