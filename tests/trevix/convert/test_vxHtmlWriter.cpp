#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxHtmlWriter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "trevix/foundation/tempFolder.h"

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

namespace trevix {
namespace {

// Lengths in em have two decimals and a point, also while the locale writes a decimal comma.
TEST(HtmlWriterText, EmLengthsKeepTheirPointUnderAnyLocale) {
    TvxHtmlWriter writer;
    const double tenPt = TvxHtmlWriter::tenPoints();
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A German locale, compiled into a folder of the test when the system has none.
    testing::TempFolder dir;
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        const std::string made = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8") + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(made.c_str()), 0);
        setenv("LOCPATH", dir.path().c_str(), 1);
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    }
    char comma[16];
    std::snprintf(comma, sizeof comma, "%.2f", 2.0);
    EXPECT_STREQ(comma, "2,00");  // the locale's own decimals
    EXPECT_EQ(writer.cssEm(2 * tenPt), "2.00em");
    EXPECT_EQ(writer.cssEm(1.5 * tenPt), "1.50em");
    EXPECT_EQ(writer.cssEm(0), "0.00em");
    std::setlocale(LC_NUMERIC, saved.c_str());
    unsetenv("LOCPATH");
}

}  // namespace
}  // namespace trevix
