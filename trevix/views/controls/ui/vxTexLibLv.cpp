#include "trevix/views/controls/ui/vxTexLibLv.h"

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxTvx.h"

namespace trevix {

TtexLibLvUser1::TtexLibLvUser1(TbitmapLibLV& list) : TbitmapLibLvUser1(list, 2, 60) {
    popup = std::make_unique<TtexLibLvPop>();
    popup->onCommand = [this](int32_t command) { doCommand(command); };
    replaceCommand = 390;
    exportCommand = 391;
    if (vx) {
        cache = vx->textureLib();
        hiddenFile = vx->hiddenTexturesFile();
    }
    importBitmap = [] { return vx ? vx->importTexture() : nullptr; };
}

void TtexLibLvUser1::copyAsTextureLinks() {
    const std::vector<Tdib32File*> bitmaps = selectedBitmaps();
    if (bitmaps.empty()) return;
    TvxTexLinks links;
    for (Tdib32File* b : bitmaps) links.add(new TvxTexLink(b->baseName(), ""));
    links.copyToClipboard();
}

void TtexLibLvUser1::buildMenu(TvxLV::Titem* item) {
    TlibListPop& m = *popup;
    m.newMenu();
    m.clickedItem = item;
    const bool on = item != nullptr;
    m.add("Copy", 270, on);
    m.add("Delete", 272, on);
    m.add("Replace texture content by import", 390, on);
    m.add("Export", 391, on);
}

void TtexLibLvUser1::doCommand(int32_t command) {
    if (command == 270)
        copyAsTextureLinks();
    else
        TbitmapLibLvUser1::doCommand(command);
}

TtexLibLv::TtexLibLv(QWidget* parent) : TbitmapLibLV(parent) { new TtexLibLvUser1(*this); }

TtexLibLvUser1* TtexLibLv::texturePart() const { return dynamic_cast<TtexLibLvUser1*>(user.get()); }

}  // namespace trevix
