#include "trevix/foundation/vxColors.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUiColors.h"

using namespace trevix;

namespace {

// A system object that knows two colour names.
struct NamingSys : TvxSysBase {
    bool colorOfName(const std::string& name, Tcolor32& c) override {
        if (name == "red")
            c = 0xFFFF0000;
        else if (name == "abc")
            c = 0xFF123456;
        else
            return false;
        return true;
    }
};

struct InstallSys {
    NamingSys sys;
    InstallSys() { setVxSys(&sys); }
    ~InstallSys() { setVxSys(nullptr); }
};

}  // namespace

TEST(vxColors, ParseColorTexts) {
    struct Case {
        const char* text;
        bool ok;
        Tcolor32 color;
    };
    const Case cases[] = {
        {"#abc", true, 0xFFAABBCC},
        {"336699", true, 0xFF336699},
        {" \t#FfA\r\n", true, 0xFFFFFFAA},
        {"#12345", false, 0},
        {"#12345G", false, 0},  // never half-read
        {"#xyz", false, 0},
        {"#abcdef80", true, 0xFFABCDEF},  // an alpha pair after the six digits is ignored
        {"", false, 0},
        {"  ", false, 0},
        {"ab", false, 0},
        {"rgb(100%, 50%, 0)", true, 0xFFFF8000},
        {"rgb(10%,30%,50%)", true, 0xFF1A4C80},
        {"rgb(300,0,0)", true, 0xFFFF0000},
        {"rgb(-5, #10, 7)", true, 0xFF001007},
        {"rgb( , , )", true, 0xFF000000},  // empty parts count as 0
        {"rgb(.5%,%,0)", true, 0xFF010000},
        {"rgb(200%,0,0)", true, 0xFFFF0000},
        {"RGB(1,2,3)", false, 0},
        {"rgb(1,2)", false, 0},
        {"rgb(1,2,3,4)", false, 0},
        {"rgb(1,2,x)", false, 0},
        {"rgb(1,2,3", false, 0},
        {"rgb(1.5,2,3)", false, 0},
        {"rgb(1e2%,0,0)", true, 0xFFFF0000},
        {"rgb(99999999999,0,0)", false, 0},
        {"blue", false, 0},  // no system object: no names
    };
    for (const Case& c : cases) {
        Tcolor32 got = 0x12345678;
        EXPECT_EQ(parseColor(c.text, got), c.ok) << c.text;
        EXPECT_EQ(got, c.color) << c.text;
    }
    EXPECT_EQ(rgbComponent("50%"), 128);
    EXPECT_EQ(rgbComponent("abc"), -1);

    const std::u16string wide = u"#0A0B0C";
    Tcolor32 c = 0;
    EXPECT_TRUE(colorOfWideName(wide, c));
    EXPECT_EQ(c, 0xFF0A0B0Cu);
    EXPECT_FALSE(colorOfWideName(u"#0A0B0\u00C4", c));
    EXPECT_EQ(c, 0u);
}

TEST(vxColors, NamesComeFromTheSystemObjectFirst) {
    InstallSys installed;
    Tcolor32 c = 0;
    EXPECT_TRUE(parseColor("  red ", c));
    EXPECT_EQ(c, 0xFFFF0000u);
    EXPECT_TRUE(parseColor("abc", c));  // a name wins over bare hexadecimal digits
    EXPECT_EQ(c, 0xFF123456u);
    EXPECT_TRUE(parseColor("abd", c));
    EXPECT_EQ(c, 0xFFAABBDDu);

    Tc32List l;
    TUnicodeCharArray red{u'r', u'e', u'd'}, junk{u'?'};
    l.setTextAt(2, red);
    l.setTextAt(0, junk);
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(static_cast<Tcolor32>(l.getItem(2)), 0xFFFF0000u);
    EXPECT_EQ(l.getItem(0), 0);
}

TEST(vxColors, ToolkitColourConversions) {
    EXPECT_EQ(colorToArgb(clNone), 0u);
    EXPECT_EQ(argbToColor(0), clNone);
    EXPECT_EQ(colorToArgb(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(argbToColor(0x80112233), 0x332211u);
    EXPECT_EQ(swapRedBlue(0xAA112233), 0x332211u);
    // a system colour resolves through the table, or through the toolkit's resolver
    EXPECT_EQ(colorToArgb(clSystemColor | 5), 0xFFFFFFFFu);
    setSysColorResolver([](uint8_t) -> TColor { return 0x00FF00; });
    EXPECT_EQ(colorToArgb(clSystemColor | 5), 0xFF00FF00u);
    setSysColorResolver(nullptr);
    EXPECT_EQ(color32ToHex6(0x800A0B0C), "0A0B0C");
    EXPECT_EQ(color32ToHtml(0xFFABCDEF), "#ABCDEF");

    double rgba[4];
    color32ToRgbaF(0x80FF0000, rgba);
    EXPECT_DOUBLE_EQ(rgba[0], 1.0);
    EXPECT_NEAR(rgba[3], 128 / 255.0, 1e-12);
    EXPECT_EQ(color32OfRgbaF(rgba), 0x80FF0000u);
    const double half[4] = {0.5, 0.5, 0.5, 0.5};  // 127.5 goes to the even 128
    EXPECT_EQ(color32OfRgbaF(half), 0x80808080u);
}

TEST(vxColors, HslRoundTripAndRules) {
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const TColor c = rng() & 0xFFFFFF;
        double H, S, L;
        colorToHsl(c, H, S, L);
        ASSERT_EQ(hslToColor(L, S, H), c) << std::hex << c;
    }
    EXPECT_EQ(hslIntToColor(0, 1000, 500), 0x0000FFu);  // pure red
    int32_t h, s, l;
    colorToHslInt(0x00FFFF, h, s, l);  // yellow
    EXPECT_EQ(h, 600);  // 1/6 of 3599 rounds to 600
    EXPECT_EQ(s, 1000);
    EXPECT_EQ(l, 500);

    EXPECT_EQ(darkenColor(0x336699, 0), 0x336699u);
    EXPECT_EQ(darkenColor(0x336699, 100), 0u);
    EXPECT_EQ(lightenColor(0x336699, 100), 0xFFFFFFu);
    EXPECT_EQ(darkenColor32(0x40336699, 100), 0x40000000u);  // the alpha stays
    EXPECT_EQ(withSaturation(0x808080, 1) != 0x808080u, true);

    EXPECT_EQ(deepenColor32(0xFFFFFF00), 0xFF999900u);  // yellow: darkened only
    EXPECT_EQ(deepenColor32(0xFF0000FF), 0xFF0F0F8Au);  // saturation capped at 0.8
    EXPECT_EQ(alphaOf(deepenColor32Slightly(0xFFFFFF00)), 255);
}

TEST(vxColors, DarknessReadabilityAndBlend) {
    struct Case {
        uint8_t r, g, b;
        bool dark;
    };
    const Case cases[] = {{255, 255, 255, false}, {255, 255, 0, false}, {0, 255, 255, false},   {0, 0, 0, true},
                          {255, 0, 0, true},      {0, 0, 255, true},    {190, 190, 190, false}, {185, 185, 185, true}};
    for (const Case& c : cases) EXPECT_EQ(isDarkRgb(c.r, c.g, c.b), c.dark) << int(c.r) << "," << int(c.g);
    EXPECT_EQ(contrastTextColor(0x000080), clWhite);
    EXPECT_EQ(contrastTextColor(0xFFFFFF), clBlack);

    EXPECT_EQ(luma(0xFFFFFFFF), 255);
    EXPECT_EQ(readableColor(0xFFFFFFFF, 0xFFFFFFFF, 1, 2), 2u);
    EXPECT_EQ(readableColor(0xFF000000, 0xFFFFFFFF, 1, 2), 0xFFFFFFFFu);
    EXPECT_EQ(readableColor(0xFF000000, 0xFF202020, 1, 2), 1u);

    EXPECT_EQ(blendOnto(0xFFFFFFFF, 0), 0xFFFFFFFFu);
    EXPECT_EQ(blendOnto(0xFFFFFFFF, 0xFF102030), 0xFF102030u);
    EXPECT_EQ(blendOnto(0xFFFFFFFF, 0x80000000), 0xFF808080u);  // an opaque base stays opaque
    EXPECT_EQ(blendOnto(0x00000000, 0x80FFFFFF), 0x80FFFFFFu);  // straight: the colour, not darkened
    EXPECT_EQ(blendOnto(0x80000000, 0x40FF0000), 0xA0660000u);
}

TEST(vxColors, ThemeAndMarkColours) {
    EXPECT_EQ(uiBackground1, 0xF1EDE9u);
    EXPECT_EQ(uiBackground2, uiBackground1);
    EXPECT_EQ(uiAccent, 0xE16941u);
    EXPECT_EQ(uiGreys[6], 0xF5F5F5u);
    EXPECT_EQ(uiSelectionLight, lightenColor(uiSelection, 30));
    EXPECT_NE(uiSelectionLight, uiSelection);

    EXPECT_EQ(markLevel, 20);
    const Tcolor32 blue20 = markColorBlue;
    setMarkColors(50);
    EXPECT_EQ(markLevel, 50);
    EXPECT_EQ(markColorGreen, darkenColor32(0xFF6B8E23, 30));  // green darkens at most 30 %
    EXPECT_NE(markColorBlue, blue20);
    setMarkColors(20);
    EXPECT_EQ(markColorBlue, blue20);
    EXPECT_EQ(alphaOf(markColorBlue), 255);
}
