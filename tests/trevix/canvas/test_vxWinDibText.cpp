// Text on the DIB canvas: greeking, glyph placement, the halo and the one-shot top alignment.
#include <gtest/gtest.h>

#include <cmath>

#include "dibCanvas.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {
namespace {

using testing::TdibCanvas;

constexpr Tcolor32 background = 0xFFFFFFFF;

class TglyphPlacementSys : public TvxSysBase {
public:
    uint8_t glyphPlacement() const override { return 1; }
};

class TglyphPlacementScope {
public:
    TglyphPlacementScope() { setVxSys(&sys_); }
    ~TglyphPlacementScope() { setVxSys(nullptr); }

private:
    TglyphPlacementSys sys_;
};

struct Tink {
    TRect box{INT32_MAX, INT32_MAX, -1, -1};
    int pixels = 0;
    int partial = 0;
};
Tink inkOf(const TdibCanvas& c) {
    Tink k;
    for (int32_t y = 0; y < c.dib.height; ++y)
        for (int32_t x = 0; x < c.dib.width; ++x) {
            const Tcolor32 p = c.at(x, y);
            if (p == background) continue;
            ++k.pixels;
            k.partial += p != 0xFF000000u;
            k.box = {std::min(k.box.Left, x), std::min(k.box.Top, y), std::max(k.box.Right, x),
                     std::max(k.box.Bottom, y)};
        }
    return k;
}

const std::u16string sample = u"Greek me";

TEST(WinDibText, TinyTextIsGreekedOverItsWidth) {
    TdibCanvas c(100, 40);
    TvxFont f;
    f.size = 5.9;
    c.dib.setFont(f, 0);
    c.dib.widthHint() = 40;
    c.dib.textOutAll(sample, 10, 20);
    const Tink k = inkOf(c);
    EXPECT_EQ(k.partial, 0);  // solid bars, no glyphs
    EXPECT_EQ(k.box.Left, 10);
    EXPECT_EQ(k.box.Right, 50);
    EXPECT_LE(k.box.Bottom - k.box.Top, 2);
    EXPECT_EQ(c.dib.widthHint(), -1.0);

    TdibCanvas g(100, 40);
    f.size = 6;
    g.dib.setFont(f, 0);
    g.dib.textOutAll(sample, 10, 20);
    EXPECT_GT(inkOf(g).partial, 5);  // anti-aliased glyphs
}

// Glyph placement: the advances at any height add up to the text's end position at the reference
// height, scaled and rounded once.
TEST(WinDibText, GlyphAdvancesNeverAccumulateRounding) {
    TglyphPlacementScope scope;
    TdibCanvas c(400, 100);
    TvxFont f;
    f.size = 200;
    c.dib.setFont(f, 0);
    const std::u16string text = u"Illuminated manuscripts, 1234567890";
    const double atReference = c.dib.textWidthAll(text);  // pixels = world units here
    ASSERT_GT(atReference, 100);
    for (double h : {3.0, 5.0, 7.0, 13.0, 19.0, 31.0, 47.0}) {  // small heights too: the glyphs are drawn
        f.size = h;
        c.dib.setFont(f, 0);
        EXPECT_DOUBLE_EQ(c.dib.textWidthAll(text), std::nearbyint(atReference * h / 200)) << h;
    }
    // and the glyphs land on the canvas
    f.size = 14;
    c.dib.setFont(f, 0);
    c.dib.textOutAll(text, 10, 50);
    EXPECT_GT(inkOf(c).pixels, 50);
}

TEST(WinDibText, WhiteTextGetsADarkHalo) {
    auto reddish = [](const TdibCanvas& c) {
        int n = 0;
        for (int32_t i = 0; i < c.dib.pixelCount(); ++i) {
            const Tcolor32 p = c.dib.pixelAt(i);
            n += ((p >> 16) & 0xFF) > (p & 0xFF) + 40;
        }
        return n;
    };
    for (bool halo : {false, true}) {
        TdibCanvas c(120, 60, 0xFF808080);
        c.dib.halo = halo;
        c.dib.haloColor = 0xFFFF0000;
        TvxFont f;
        f.size = 40;  // a halo offset of one pixel
        f.color = 0xFFFFFFFF;
        c.dib.setFont(f, 0);
        c.dib.textOutAll(u"Wx", 10, 15);
        EXPECT_EQ(reddish(c) > 20, halo);
        EXPECT_EQ(c.dib.textColor, 0xFFFFFFFFu);  // white again afterwards
    }
}

// The top-aligned mark places one text by its top and is cleared by it.
TEST(WinDibText, TopAlignmentLastsOneOutput) {
    TvxFont f;
    f.size = 20;
    TdibCanvas top(60, 80);
    top.dib.setFont(f, 0);
    top.dib.topAligned() = true;
    top.dib.textOutAll(u"H", 10, 40);  // below world y 40: device rows from 40 down
    EXPECT_FALSE(top.dib.topAligned());
    TdibCanvas second(60, 80);
    second.dib.setFont(f, 0);
    second.dib.topAligned() = true;
    second.dib.textOutAll(u"H", 10, 0);  // used up here, off the canvas
    second.dib.textOutAll(u"H", 10, 40);  // on its baseline: above device row 40
    const Tink a = inkOf(top), b = inkOf(second);
    EXPECT_GE(a.box.Top, 40);
    EXPECT_LE(b.box.Bottom, 40);
}

}  // namespace
}  // namespace trevix
