// The symbol button's face: the symbol on a fill that its colour cannot be mistaken for.
#include <gtest/gtest.h>

#include "trevix/core/ui/vxQtFrame.h"
#include "tests/trevix/figures/ui/appFrameSuite.h"
#include "trevix/figures/ui/vxSymBtn.h"
#include "trevix/figures/vxObjSym.h"
#include "tests/trevix/uikit/ui/uiShots.h"

namespace trevix {
namespace {

class SymBtnFace : public TappFrameSuite {
protected:
};

// How many pixels of the glyph have that colour.
int pixelsOf(const QImage& glyph, QRgb colour) {
    int n = 0;
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) n += (glyph.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

TEST_F(SymBtnFace, ARedSymbolStandsOnGreenOthersOnRed) {
    TvxSymBtn button;
    button.resize(60, 30);
    TobjSym s;
    s.setFontChar("Block", "DejaVu Sans", 0x2588);
    s.setColor(0xFFFF0000);
    button.setSymbol(&s);
    QImage glyph = button.glyph();
    // The bottom-left pixel is the transparent colour.
    EXPECT_EQ(glyph.pixel(0, glyph.height() - 1) & 0xFFFFFF, 0x008000u);
    EXPECT_GT(pixelsOf(glyph, 0xFF0000), 20);  // the red block
    EXPECT_EQ(testing::checkShot(glyph, "symbol-button-red"), "");

    s.setColor(0xFF000000);
    button.setSymbol(&s);
    glyph = button.glyph();
    EXPECT_EQ(glyph.pixel(0, glyph.height() - 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_GT(pixelsOf(glyph, 0x000000), 20);
    button.setSymbol(nullptr);  // nothing changes
    EXPECT_EQ(button.symbol().partColor(false), 0xFF000000u);
}

}  // namespace
}  // namespace trevix
