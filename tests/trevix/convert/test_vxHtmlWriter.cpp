#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxHtmlWriter.h"

#include <gtest/gtest.h>

namespace trevix {

namespace {

std::string html(const std::u16string& s) { return TvxHtmlWriter::htmlText(s.data(), static_cast<int32_t>(s.size())); }

const std::string nbsp = "\xC2\xA0";

}  // namespace

TEST(HtmlWriterText, BlanksTabsAndMarkupCharacters) {
    EXPECT_EQ(html(u" a  b"), nbsp + "a " + nbsp + "b");
    EXPECT_EQ(html(u"\tx"), nbsp + nbsp + nbsp + nbsp + "x");
    EXPECT_EQ(html(u"<&>\"'"), "&#x3C;&#x26;&#x3E;&#x22;&#x27;");
    EXPECT_EQ(html(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(HtmlWriterText, EqualFontsShareAClassAndLinkFontsTakeTheirHoverColour) {
    TvxHtmlWriter writer;
    TvxFont red;
    red.color = 0xFFFF0000;
    red.setSizePt(10);
    TvxFont blue;
    blue.color = 0xFF0000FF;
    blue.setSizePt(20);
    const char16_t text[] = u"ab";
    EXPECT_EQ(writer.spanChars(&red, text, 2), "<span class=T0>ab</span>");
    EXPECT_EQ(writer.spanChars(&blue, text, 2), "<span class=T1>ab</span>");
    EXPECT_EQ(writer.registerFont(red), "T0");
    EXPECT_EQ(writer.spanChars(nullptr, text, 1), "<span>a</span>");

    EXPECT_EQ(writer.registerLinkFont(blue), "L0");
    EXPECT_EQ(writer.registerLinkFont(blue), "L0");
    const std::string rules = writer.fontClassRules();
    EXPECT_NE(rules.find(" a.L0:hover { color: #000000;}"), std::string::npos) << rules;
    EXPECT_NE(rules.find(" .T1{ color: #0000FF; font-size: 200%;}"), std::string::npos) << rules;
}

TEST(HtmlWriterText, AColouredUnderlineGetsASpanOfItsOwn) {
    TvxHtmlWriter writer;
    TvxFont font;
    font.setUnderline(1, 0xFF00FF00);
    const char16_t text[] = u"u";
    EXPECT_EQ(writer.spanChars(&font, text, 1),
              "<span style=\" text-decoration: underline; color: #00FF00;\"><span style=\" color: #000000;\" "
              "class=T0>u</span></span>");
}

}  // namespace trevix
