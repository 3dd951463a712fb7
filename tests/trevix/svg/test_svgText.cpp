// SVG text laid out with the program's fonts: golden pictures of the layout rules, the horizontal
// ones also loosely against rsvg-convert, and measured positions where a rule fixes a number.
#include <gtest/gtest.h>

#include "svgRenderCheck.h"
#include "svgTestSupport.h"
#include "trevix/canvas/vxD2d.h"
#include "trevix/svg/vxSvgGlue.h"
#include "trevix/svg/vxSvgText.h"

namespace trevix::testing {

namespace {

class SvgText : public ::testing::Test {
protected:
    void SetUp() override {
        initD2d();
        ensureFontList();
    }
};

// The box of every glyph outline below the element.
TdRect glyphBox(TBaseElement& element) {
    TdRect r;
    for (int32_t i = 0; i < element.ChildCount(); ++i) {
        TBaseElement* child = element.Child(i);
        if (auto* run = dynamic_cast<TTSpanElement*>(child); run && run->IsRun()) r = UnionRect(r, GetBoundsD(run->closedPaths));
        r = UnionRect(r, glyphBox(*child));
    }
    return r;
}

const char* textRoot = "font-family='DejaVu Sans' font-size='20'";

}  // namespace

TEST_F(SvgText, HorizontalTextDrawsAsRsvgConvertDoes) {
    const std::string svg = fixtureText("text.svg");
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(svg, "svg_text", rendered));
    const Tpicture reference = overWhite(rendered);
    const Tpicture drawn = drawSvg(svg, rendered.width, rendered.height);
    // Glyphs are hinted and placed by two different font engines: the check is on where ink lies.
    EXPECT_LT(shareOfBlocksDiffering(reference, drawn, TRect{0, 0, rendered.width, rendered.height}, 64), 0.06);
    if (HasFailure()) {
        writePng("svg_text.rsvg.png", reference);
        writePng("svg_text.ours.png", drawn);
    }
}

TEST_F(SvgText, LayoutRulesMatchTheirGoldenPictures) {
    struct Tgolden {
        const char* name;
        std::string body;
    };
    const Tgolden cases[] = {
        {"text_anchors", "<text x='100' y='25' text-anchor='end'>end <tspan fill='#c00'>span</tspan></text>"
                         "<text x='100' y='55' text-anchor='middle'>mid<tspan x='160'>x</tspan></text>"
                         "<text x='100' y='85' text-anchor='start'>start</text>"},
        {"text_spaces", "<text x='5' y='25'>  a   b  </text><text x='5' y='55' xml:space='preserve'>a  b&#13;&#10;c</text>"
                        "<text x='5' y='85' textLength='150'>ABCDE</text>"},
        {"text_shifts", "<text x='5' y='30'>x<tspan baseline-shift='super'>2</tspan> "
                        "<tspan text-decoration='underline' fill='#060'>under </tspan>end</text>"
                        "<text x='185' y='95' writing-mode='sideways-lr' font-size='14'>side</text>"},
        {"text_path", "<path id='p' d='M10 80 Q100 0 190 80' fill='none' stroke='#ccc'/>"
                      "<text><textPath href='#p' startOffset='50%'>along</textPath></text>"
                      "<text fill='#a00'><textPath href='#p' side='right'>right</textPath></text>"},
    };
    for (const Tgolden& c : cases) {
        SCOPED_TRACE(c.name);
        Tdrawn d(c.body, 200, 100, textRoot);
        EXPECT_EQ(compareWithGolden(c.name, pictureOf(d.image), 8), "");
    }
}

TEST_F(SvgText, MeasuredPlacements) {
    // textLength 200 over five characters: the gaps grow so that the first glyph's start and the
    // last one's end lie 200 apart, give or take the side bearings.
    Tdrawn spread("<text id='t' x='10' y='50' textLength='200'>ABCDE</text>", 300, 100, textRoot);
    auto* text = spread.element<TTextElement>("t");
    ASSERT_TRUE(text);
    const TdRect spreadBox = glyphBox(*text);
    EXPECT_NEAR(spreadBox.left, 10, 3);
    EXPECT_NEAR(spreadBox.width(), 200, 5);

    // Anchors shift a chunk (a run and the tspan after it) as a whole.
    Tdrawn anchored("<text id='s' x='10' y='50'>ab<tspan>cd</tspan></text>"
                    "<text id='e' x='200' y='50' text-anchor='end'>ab<tspan>cd</tspan></text>"
                    "<text id='m' x='150' y='80' text-anchor='middle'>ab<tspan>cd</tspan></text>",
                    300, 100, textRoot);
    const TdRect start = glyphBox(*anchored.element<TTextElement>("s"));
    const TdRect end = glyphBox(*anchored.element<TTextElement>("e"));
    const TdRect mid = glyphBox(*anchored.element<TTextElement>("m"));
    EXPECT_NEAR(end.width(), start.width(), 0.5);
    EXPECT_GT(end.right, 196);
    EXPECT_LE(end.right, 200.5);
    EXPECT_NEAR((mid.left + mid.right) / 2, 150, 2);

    // "super" raises the glyphs by a third of the font size.
    Tdrawn shifted("<text x='10' y='50'><tspan id='a'>x</tspan><tspan id='b' baseline-shift='super'>x</tspan></text>",
                   300, 100, textRoot);
    const TdRect a = glyphBox(*shifted.element<TTSpanElement>("a"));
    const TdRect b = glyphBox(*shifted.element<TTSpanElement>("b"));
    EXPECT_NEAR(a.bottom - b.bottom, 20 * 0.33, 0.5);

    // White space: collapsed runs keep one space between words and none at the ends.
    Tdrawn spaces("<text id='c' x='10' y='50'>  a  </text><text id='d' x='10' y='80'>a</text>", 300, 100, textRoot);
    EXPECT_NEAR(glyphBox(*spaces.element<TTextElement>("c")).left, glyphBox(*spaces.element<TTextElement>("d")).left, 0.01);

    // An underline keeps the paint of the element that declared it, under glyphs of another paint.
    Tdrawn underlined("<text x='10' y='50' font-size='40' fill='#00f' text-decoration='underline'>"
                      "<tspan fill='#f00'>mmm</tspan></text>",
                      200, 100);
    int blueBelow = 0, redBelow = 0, redAbove = 0;
    for (int32_t y = 20; y < 70; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const Tcolor32 c = underlined.at(x, y);
            if (y > 50 && colourNear(c, 0xFF0000FF, 8)) ++blueBelow;
            if (colourNear(c, 0xFFFF0000, 8)) ++(y > 51 ? redBelow : redAbove);
        }
    EXPECT_GT(blueBelow, 50);
    EXPECT_EQ(redBelow, 0);
    EXPECT_GT(redAbove, 200);

    // sideways-lr advances upwards.
    Tdrawn sideways("<text id='v' x='50' y='90' writing-mode='sideways-lr'>abc</text>", 100, 100, textRoot);
    const TdRect up = glyphBox(*sideways.element<TTextElement>("v"));
    EXPECT_LT(up.bottom, 91);
    EXPECT_LT(up.top, 70);
}

TEST_F(SvgText, AFamilyNotInstalledIsDrawnInTheFamilyTheFontConfigurationPutsInItsPlace) {
    // "Century Schoolbook L" is C059 on the desktop, "Bitstream Vera Serif" DejaVu Serif, the
    // latter after a first name that nothing stands for.
    const std::string svg = fixtureText("substitutedFonts.svg");
    auto withFamilies = [&](const std::string& first, const std::string& second) {
        std::string out = svg;
        out.replace(out.find("'Century Schoolbook L', serif"), 29, first);
        const std::string list = "No Such Family, 'Bitstream Vera Serif', sans-serif";
        out.replace(out.find(list), list.size(), second);
        return out;
    };
    const Tpicture drawn = drawSvg(svg, 240, 90);
    EXPECT_TRUE(drawn.pixels == drawSvg(withFamilies("C059", "DejaVu Serif"), 240, 90).pixels);
    EXPECT_FALSE(drawn.pixels == drawSvg(withFamilies("serif", "serif"), 240, 90).pixels);
    expectLikeRsvg(svg, "svg_substitutedFonts", 240, 90);
}

}  // namespace trevix::testing
