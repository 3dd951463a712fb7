#include "trevix/dialogs/ui/vxBitmapLibDlgs.h"

#include "trevix/core/vxTvx.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSplitter.h"
#include "trevix/views/controls/ui/vxIconLibLV.h"
#include "trevix/views/controls/ui/vxTexLibLv.h"

namespace trevix {

TbitmapLibDlg::TbitmapLibDlg(QWidget* parent, const char* caption, int32_t helpText)
    : TvxAlignedDlg(parent), helpText_(helpText) {
    setWindowTitle(QString::fromLatin1(caption));
    upperPanel = new TalignPanel(this);
    bottomPanel = new TalignPanel(this);
    bottomPanel->resize(420, 38);
    copyBtn = placedButton(new TvxSpacedBtn(bottomPanel), "Copy", {8, 4, 80, 30});
    importBtn = placedButton(new TvxSpacedBtn(bottomPanel), "Import", {94, 4, 80, 30});
    closeBtn = placedButton(new TvxSpacedBtn(bottomPanel), "Close", {180, 4, 80, 30});
    helpBtn = new TvxHelpBtn(bottomPanel);
    helpBtn->setGeometry(266, 4, 24, 30);
}

void TbitmapLibDlg::arrange(TbitmapLibLV* list) {
    list_ = list;
    setAlign(*bottomPanel, Talign::alBottom);
    setAlign(*upperPanel, Talign::alClient);
    setAlign(*list_, Talign::alClient);
    resize(420, 460);
    loaded();
    initDlg();
}

void TbitmapLibDlg::initDlg() {
    TvxDlg::initDlg();
    helpBtn->setHelp(windowTitle(), helpText_);
}

void TbitmapLibDlg::setEvents() {
    TvxDlg::setEvents();
    setOnClick(copyBtn, [this](QObject*) { copySelected(); });
    setOnClick(importBtn, [this](QObject*) {
        importPicture();
        list_->reload();
    });
    setOnClick(closeBtn, [this](QObject*) { done(2); });
}

void TbitmapLibDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    list_->reload();
}

TvxIconLibDlg::TvxIconLibDlg(QWidget* parent) : TbitmapLibDlg(parent, "Icon Library", 37) {
    LV = new TiconLibLv(upperPanel);
    arrange(LV);
}

void TvxIconLibDlg::copySelected() { LV->iconPart()->copyAsSymbols(); }

bool TvxIconLibDlg::importPicture() { return vx && vx->importIcon(); }

TvxTexLibDlg::TvxTexLibDlg(QWidget* parent) : TbitmapLibDlg(parent, "Texture Library", 38) {
    LV = new TtexLibLv(upperPanel);
    arrange(LV);
}

void TvxTexLibDlg::copySelected() { LV->texturePart()->copyAsTextureLinks(); }

bool TvxTexLibDlg::importPicture() { return vx && vx->importTexture(); }

}  // namespace trevix
