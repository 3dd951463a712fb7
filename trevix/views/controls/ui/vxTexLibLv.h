// The list of the texture bitmap library: its rows, picture squares, delete, replace and export
// are the icon list's (vxIconLibLV); its copy puts texture links on the clipboard.
#pragma once

#include "trevix/views/controls/ui/vxIconLibLV.h"

namespace trevix {

class TtexLibLvPop : public TlibListPop {};

class TtexLibLvUser1 : public TbitmapLibLvUser1 {
public:
    explicit TtexLibLvUser1(TbitmapLibLV& control);

    // A texture link (with an empty name) for each selected bitmap, on the clipboard.
    void copyAsTextureLinks();

    void buildMenu(TvxLV::Titem* item) override;
    void doCommand(int32_t command) override;
};

class TtexLibLv : public TbitmapLibLV {
public:
    explicit TtexLibLv(QWidget* parent = nullptr);
    TtexLibLvUser1* texturePart() const;
};

}  // namespace trevix
