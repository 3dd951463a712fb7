// Equation texts rewritten by scanning: MathML colours and fences, the colour number groups of
// the Office Math path, and the preparation of linear and MathML input.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "trevix/mathlib/vxMathMLRewrite.h"

using namespace trevix;

namespace {

struct TrewriteCase {
    std::u16string in, out;
};

// Each case's text rewritten in place gives its output.
template <size_t N, class Rewrite>
void expectRewrites(const TrewriteCase (&cases)[N], Rewrite rewrite) {
    for (size_t i = 0; i < N; ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        std::u16string s = cases[i].in;
        rewrite(s);
        EXPECT_EQ(s, cases[i].out);
    }
}

}  // namespace

TEST(MathMLRewrite, DefaultColoursGoOnlyWhenAllAreBlack) {
    const TrewriteCase cases[] = {
        {u"<mi mathcolor=\"#000000\">x</mi><mi mathcolor=\"black\">y</mi><mi mathcolor=\"#000\">z</mi>",
         u"<mi>x</mi><mi>y</mi><mi>z</mi>"},
        {u"<mi mathcolor=\"#000000\">x</mi><mi mathcolor=\"red\">y</mi>",
         u"<mi mathcolor=\"#000000\">x</mi><mi mathcolor=\"red\">y</mi>"},
        {u"<mi>x</mi>", u"<mi>x</mi>"},
    };
    expectRewrites(cases, [&](std::u16string& s) { removeDefaultMathColor(s); });
}

TEST(MathMLRewrite, ColourMarkersBecomeStyles) {
    TimportedColors colors;
    colors.entries = {u"#FF0000", u"blue"};
    colors.foreground = u'B';
    colors.background = u'A';
    const std::u16string p = u"mml:";
    auto mi = [&](const std::u16string& t) { return u"<mml:mi>" + t + u"</mml:mi>"; };
    const std::u16string head = u"<mml:math xmlns:mml=\"x\">";
    const std::u16string tail = u"</mml:math>";
    const TrewriteCase cases[] = {
        // A fenced group, its colour set by the text services, with a row opened after the fence.
        {head + mi(u"B") + u"<mml:mfenced open=\"(\"><mml:mrow><mml:mn>0</mml:mn><mml:mo>\u2212</mml:mo>" +
             u"<mml:mi mathcolor=\"#000000\">x</mml:mi></mml:mfenced>" + tail,
         head + u"<mml:mstyle mathcolor=\"#FF0000\"><mml:mi>x</mml:mi></mml:mstyle>" + tail},
        // Parentheses as operators, the closing one as a reference; a plain group inside.
        {head + mi(u"A") + u"<mml:mrow><mml:mo>(</mml:mo><mml:mn>1</mml:mn><mml:mo>&#x2212;</mml:mo>" +
             u"<mml:mrow><mml:mo>(</mml:mo>" + mi(u"y") + u"<mml:mo>)</mml:mo></mml:mrow>" +
             u"<mml:mo>&#x29;</mml:mo></mml:mrow>" + tail,
         head + u"<mml:mstyle mathbackground=\"blue\"><mml:mrow><mml:mo>(</mml:mo>" + mi(u"y") +
             u"<mml:mo>)</mml:mo></mml:mrow></mml:mstyle>" + tail},
        // An index outside the list is no colour start.
        {head + mi(u"B") + u"<mml:mo>(</mml:mo><mml:mn>7</mml:mn><mml:mo>\u2212</mml:mo><mml:mo>)</mml:mo>" + tail,
         head + mi(u"B") + u"<mml:mo>(</mml:mo><mml:mn>7</mml:mn><mml:mo>\u2212</mml:mo><mml:mo>)</mml:mo>" + tail},
    };
    expectRewrites(cases, [&](std::u16string& s) { restoreMathMLColors(s, &colors); });
    std::u16string unchanged = cases[0].in;
    restoreMathMLColors(unchanged, nullptr);
    EXPECT_EQ(unchanged, cases[0].in);
}

TEST(MathMLRewrite, OmmlColourGroupsBecomeAttributes) {
    auto group = [](const std::string& n) {
        return "<mml:mo stretchy=\"false\">(</mml:mo><mml:mn>" + n + "</mml:mn><mml:mo stretchy=\"false\">)</mml:mo>";
    };
    std::string out;
    EXPECT_TRUE(applyOmmlColorMarkers("<mml:math>" + group("2222116711680") + "<mml:mi>x</mml:mi><mml:mo/>" +
                                          group("44444") + "<mml:mi>y</mml:mi></mml:math>",
                                      out));
    EXPECT_EQ(out, "<mml:math><mml:mi mathcolor=\"#FF0000\">x</mml:mi><mml:mo mathcolor=\"#FF0000\"/>"
                   "<mml:mi>y</mml:mi></mml:math>");
    EXPECT_TRUE(applyOmmlColorMarkers(group("222220006528000000025") + "<mml:mn>1</mml:mn>" + group("44444"), out));
    EXPECT_EQ(out, "<mml:mn mathbackground=\"#00FF00\" mathcolor=\"#000019\">1</mml:mn>");
    // An unknown kind stays in the text.
    const std::string unknown = group("2222316711680") + "<mml:mi>x</mml:mi>";
    EXPECT_FALSE(applyOmmlColorMarkers(unknown, out));
    EXPECT_EQ(out, unknown);
}

TEST(MathMLRewrite, FencesBecomeRowsWithOperators) {
    const TrewriteCase cases[] = {
        {u"<math><mfenced separators=\",;\"><mi>a</mi><mi>b</mi><mi>c</mi><mi>d</mi></mfenced></math>",
         u"<math><mrow><mo>(</mo><mi>a</mi><mo>,</mo><mi>b</mi><mo>;</mo><mi>c</mi><mo>;</mo><mi>d</mi>"
         u"<mo>)</mo></mrow></math>"},
        {u"<math><mfenced open=\"[\" close=\"\" separators=\"\"><mi>a</mi><mrow><mi>b</mi></mrow></mfenced></math>",
         u"<math><mrow><mo>[</mo><mi>a</mi><mrow><mi>b</mi></mrow></mrow></math>"},
        {u"<m:math xmlns:m=\"x\"><m:mfenced separators=\"&#x2223; \U0001D400\"><m:mi>a</m:mi><m:mi>b</m:mi>"
         u"<m:mi>c</m:mi></m:mfenced></m:math>",
         u"<m:math xmlns:m=\"x\"><m:mrow><m:mo>(</m:mo><m:mi>a</m:mi><m:mo>&#x2223;</m:mo><m:mi>b</m:mi>"
         u"<m:mo>\U0001D400</m:mo><m:mi>c</m:mi><m:mo>)</m:mo></m:mrow></m:math>"},
        {u"<math><mi>x</mi><mspace/></math>", u"<math><mi>x</mi><mspace/></math>"},
    };
    expectRewrites(cases, [&](std::u16string& s) { expandMfenced(s); });
}

TEST(MathMLRewrite, LinearKeywordsAndLimits) {
    const TrewriteCase cases[] = {
        {u"a\\over b", u"a/b"},
        {u"(a\\over)", u"(a/)"},
        {u"\\overline x", u"\\overline x"},
        {u"x\\nbsp", u"x\u00A0"},
        {u"\\nnbsp+\\lbrace(", u"\u202F+{("},
        {u"lim sup x", u"lim sup x"},
        {u"lim\u00A0sup_n", u"\"lim\u00A0sup\"_n"},
        {u"lim\u00A0inf", u"\"lim\u00A0inf\""},
        {u"lim\u00A0supx", u"lim\u00A0supx"},
    };
    expectRewrites(cases, [&](std::u16string& s) {
        replaceLinearKeywords(s);
        quoteLimits(s);
    });
}

TEST(MathMLRewrite, LinearColoursRoundTrip) {
    std::u16string s = u"\\color(#FF0000&x)+\\backcolor(yellow&y)+\u270E(#FF0000&z)";
    replaceLinearKeywords(s);
    TimportedColors colors;
    bool found = false;
    ASSERT_TRUE(encodeLinearColors(s, colors, found));
    ASSERT_TRUE(found);
    EXPECT_EQ(colors.entries, (std::vector<std::u16string>{u"#FF0000", u"yellow", u"#FF0000"}));
    EXPECT_EQ(s, u"B(0\u2212x)+A(1\u2212y)+B(2\u2212z)");
    EXPECT_EQ(restoreLinearColors(u"B (0-x)+A(1\u2212y)+\U0001D435(2\u2212z)", colors),
              u"\u270E(#FF0000&x)+\u2601(yellow&y)+\u270E(#FF0000&z)");
    // An index beyond the list gives the text as read.
    EXPECT_EQ(restoreLinearColors(u"B(9\u2212x)", colors), u"B(9\u2212x)");

    std::u16string open = u"\u270E(red x";
    EXPECT_FALSE(encodeLinearColors(open, colors, found));
    EXPECT_EQ(open, u"\u270E(red x");
}

TEST(MathMLRewrite, MarkersAvoidLettersOfTheText) {
    TimportedColors colors;
    chooseColorMarkers(u"A\U0001D435C", colors);  // B as mathematical italic
    EXPECT_EQ(colors.background, u'E');
    EXPECT_EQ(colors.foreground, u'D');
    chooseColorMarkers(u"ACEGIKMOQSUWY\u0104\u014A\u0187\u0193BDFHJLNPRTVXZ\u0118\u0181\u018A\u0198", colors);
    EXPECT_EQ(colors.background, u'\u0193');
    EXPECT_EQ(colors.foreground, u'\u0198');
}

TEST(MathMLRewrite, MathMLInputPreparation) {
    std::u16string plain = u"<math><mi>x</mi></math>";
    addMathNamespace(plain);
    EXPECT_EQ(plain, u"<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>");
    std::u16string block = u"<math display=\"block\"></math>";
    addMathNamespace(block);
    EXPECT_EQ(block, u"<math display=\"block\"></math>");

    const TrewriteCase mtext[] = {
        {u"<mtext>x</mtext><mtext>ab1</mtext><mtext>1 a</mtext><mtext></mtext>",
         u"<mi mathvariant=\"normal\">x</mi><mi>ab1</mi><ms lquote=\"\" rquote=\"\">1 a</ms><mtext></mtext>"},
        {u"<m:math xmlns:m=\"x\"><m:mtext>sin</m:mtext></m:math>", u"<m:math xmlns:m=\"x\"><m:mi>sin</m:mi></m:math>"},
        {u"<mtext>x</mtext><mtext>y", u"<mtext>x</mtext><mtext>y"},
    };
    for (const TrewriteCase& c : mtext) {
        std::u16string s = c.in;
        convertMtext(s);
        EXPECT_EQ(s, c.out);
    }

    std::u16string wrap = u"<mml:math xmlns:mml=\"x\"><mml:mi>x</mml:mi></mml:math>";
    EXPECT_TRUE(wrapInEmptyFence(wrap));
    EXPECT_EQ(wrap, u"<mml:math xmlns:mml=\"x\"><mml:mfenced open=\"\" close=\"\" separators=\"\"><mml:mi>x</mml:mi>"
                    u"</mml:mfenced></mml:math>");
    std::u16string bare = u"<math><mi>x</mi></math>";
    EXPECT_FALSE(wrapInEmptyFence(bare));
}

TEST(MathMLRewrite, PlainLinearFoldsMathLetters) {
    EXPECT_EQ(plainLinear(u"\U0001D44E\u2032\u2212\U0001D7CF\u210E"), u"a'-1h");
}
