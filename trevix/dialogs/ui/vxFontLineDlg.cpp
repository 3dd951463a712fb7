#include "trevix/dialogs/ui/vxFontLineDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {
// The automatic underline keeps opaque black as its own colour.
constexpr Tcolor32 fontLineAutoColor = 0xFF000000;
}  // namespace

TfontLineDlg::TfontLineDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("fontLineDlg");
    auto* rows = new QVBoxLayout(this);
    colorCBox = new TvxComboBox(this);
    colorCBox->addItems({"Auto-color ( = font color )", "Manual color"});
    colorBtn = new TvxColorBtn(this);
    rows->addLayout(rowOf({colorCBox, colorBtn}));
    closeBtn = new TvxCloseDlgBtn(this);
    rows->addLayout(rowOf({nullptr, closeBtn}));
    loaded();
    initDlg();
}

void TfontLineDlg::initFor(TvxFont& font, uint8_t kind) {
    font_ = &font;
    kind_ = kind;
    switch (kind) {
        case underline: setWindowTitle("Underline color"); break;
        case strikeThrough: setWindowTitle("Strike through color"); break;
        case overline: setWindowTitle("Overline color"); break;
        default: break;
    }
    showUnderline();
}

void TfontLineDlg::showUnderline() {
    if (!font_ || kind_ != underline) return;
    const bool manual = font_->underlineKind == ukColored;
    colorCBox->setCurrentIndex(manual ? manualColor : autoColor);
    colorBtn->setVisible(manual);
    // Until a colour of its own is chosen the button offers the font colour.
    if (colorBtn->user1())
        colorBtn->user1()->setColor(argbToColor(manual ? font_->underlineColor : font_->color), std::string(),
                                    std::string());
}

void TfontLineDlg::setUnderlineColor(bool manual) {
    if (!font_ || kind_ != underline) return;
    if (manual) {
        font_->underlineKind = ukColored;
        font_->underlineColor = colorBtn->user1() ? colorToArgb(colorBtn->user1()->color) : fontLineAutoColor;
    } else {
        font_->underlineKind = ukPlain;
        font_->underlineColor = fontLineAutoColor;
    }
}

void TfontLineDlg::setEvents() {
    TvxDlg::setEvents();
    connect(closeBtn, &QAbstractButton::clicked, this, [this] { accept(); });
    colorCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (index == autoColor || index == manualColor) setUnderlineColor(index == manualColor);
        showUnderline();
    };
    if (TvxColorBtnUser1* part = colorBtn->user1())
        part->onColorChange = [this](bool) {
            setUnderlineColor(true);
            showUnderline();
        };
}

void runFontLineDialog(QWidget& window, TvxFont& font) {
    TfontLineDlg dialog(&window);
    dialog.initFor(font, TfontLineDlg::underline);
    dialog.showModal();
}

}  // namespace trevix
