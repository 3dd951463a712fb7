// The colour of a text line: "Underline color" chooses between the font colour and a colour of its
// own for the underline of the font it works on. Changes take effect at once; it has only a close
// button.
#pragma once

#include <cstdint>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TvxCloseDlgBtn;
class TvxColorBtn;
class TvxComboBox;
class TvxFont;

class TfontLineDlg : public TvxDlg {
public:
    // Line kinds.
    static constexpr uint8_t underline = 2;
    static constexpr uint8_t strikeThrough = 3;
    static constexpr uint8_t overline = 4;
    // The entries of the colour box.
    static constexpr int autoColor = 0;
    static constexpr int manualColor = 1;

    explicit TfontLineDlg(QWidget* parent = nullptr);
    void initFor(TvxFont& font, uint8_t kind);

    TvxComboBox* colorCBox = nullptr;
    TvxColorBtn* colorBtn = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;

protected:
    void setEvents() override;

private:
    void setUnderlineColor(bool manual);
    void showUnderline();
    TvxFont* font_ = nullptr;
    uint8_t kind_ = underline;
};

// The underline colour dialog over the window for the font, modal.
void runFontLineDialog(QWidget& window, TvxFont& font);

}  // namespace trevix
