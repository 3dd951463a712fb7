#include <gtest/gtest.h>

#include "trevix/foundation/vxFindChar.h"
#include "trevix/foundation/vxMathStyle.h"
#include "trevix/foundation/vxTextEscape.h"
#include "trevix/foundation/vxUnicode.h"

using namespace trevix;

namespace {

TUnicodeCharArray U(const std::u16string& s) { return {s.begin(), s.end()}; }

struct Cursor {
    explicit Cursor(const std::string& text) : text(text) {
        f.first = this->text.data();
        f.last = this->text.data() + this->text.size() - 1;
    }
    int at() const { return static_cast<int>(f.cur - text.data()); }
    void moveTo(int i) { f.cur = text.data() + i; }
    std::string text;
    TfindChar f;
};

std::u16string styled(const std::u16string& text, uint8_t kind, bool basicOnly = false) {
    std::u16string r;
    mathStyleText(text, r, kind, basicOnly);
    return r;
}

}  // namespace

TEST(FindChar, StepsBackOverBlanks) {
    Cursor c("<m:math  >");
    c.moveTo(9);  // on '>'
    EXPECT_TRUE(c.f.backText("math"));
    EXPECT_EQ(c.at(), 3);
    EXPECT_TRUE(c.f.backChar(':'));
    EXPECT_FALSE(c.f.backChar('x'));
    EXPECT_EQ(c.at(), 2);
    EXPECT_TRUE(c.f.backEither('a', 'm'));
    EXPECT_EQ(c.at(), 1);
    EXPECT_FALSE(c.f.backNonBlank('m'));  // only '<' is left
    EXPECT_TRUE(c.f.backAny());
    EXPECT_EQ(c.at(), 0);
    EXPECT_FALSE(c.f.backAny());  // on the first byte
    EXPECT_EQ(c.at(), 0);

    c.moveTo(9);
    EXPECT_FALSE(c.f.backText("mat"));  // 'h' stands before the cursor
    EXPECT_FALSE(c.f.backText(""));
    EXPECT_EQ(c.at(), 9);
    EXPECT_TRUE(c.f.backFind(':'));
    EXPECT_EQ(c.at(), 2);
    EXPECT_FALSE(c.f.backFind('z'));
    EXPECT_EQ(c.at(), 2);
}

TEST(FindChar, StepsForwardUpToLast) {
    Cursor c("a  b ");
    c.moveTo(0);
    EXPECT_FALSE(c.f.nextNonBlank('c'));
    EXPECT_EQ(c.at(), 0);
    EXPECT_TRUE(c.f.nextNonBlank('b'));
    EXPECT_EQ(c.at(), 3);
    EXPECT_FALSE(c.f.nextAny());  // only blanks to the end
    EXPECT_EQ(c.at(), 3);
}

TEST(TextEscape, Urls) {
    EXPECT_EQ(urlOfUnicodeChars(U(u"www.a.org/x y")), "http://www.a.org/x%20y");
    EXPECT_EQ(urlOfUnicodeChars(U(u"//www.a.org")), "http://www.a.org");
    EXPECT_EQ(urlOfUnicodeChars(U(u"a<b>\"{|}^`\\")), "a%3Cb%3E%22%7B%7C%7D%5E%60%5C");
    EXPECT_EQ(urlOfUnicodeChars(U(u"caf\u00E9\U0001F600%")), "caf\xC3\xA9\xF0\x9F\x98\x80%");
    EXPECT_EQ(urlOfRange(U(u"xwww.a b"), 1, 5), "http://www.a");
    EXPECT_EQ(urlOfRange(U(u"abc"), 5, 2), "");

    EXPECT_EQ(normaliseUrlUtf8("caf%C3%A9%41 x%"), "caf\xC3\xA9%41%20x%");
    EXPECT_EQ(normaliseUrlUtf8("%4"), "%4");
    EXPECT_EQ(normaliseUrlUtf8("%zz%e9"), "%zz\xE9");
    EXPECT_EQ(decodeUrlUnicodeChars(U(u"a%C3%A9")), U(u"a\u00E9"));
    EXPECT_EQ(decodeUrlUnicodeChars(U(u"a%FF")), U(u"a\uFFFD"));
}

TEST(TextEscape, Html) {
    EXPECT_EQ(htmlOfUnicodeChars(U(u"a  b")),
              "a \xC2\xA0"
              "b");
    EXPECT_EQ(htmlOfUnicodeChars(U(u" a")),
              "\xC2\xA0"
              "a");
    EXPECT_EQ(htmlOfUnicodeChars(U(u"\t ")), "\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0");
    EXPECT_EQ(htmlOfUnicodeChars(U(u"<a href='x'>&\"")), "&#x3C;a href=&#x27;x&#x27;&#x3E;&#x26;&#x22;");
    EXPECT_EQ(htmlOfUnicodeChars(U(u"\u00E9\n")), "\xC3\xA9\n");
    EXPECT_EQ(htmlOfUnicodeCharsEntities(U(u"\u00E9\U0001F600"), true), "&#xE9;&#x1F600;");
    EXPECT_EQ(htmlOfRange(U(u"a b"), 1, 2),
              "\xC2\xA0"
              "b");  // the range starts with the space
}

TEST(MathStyle, ConvertsSingleCharacters) {
    struct Case {
        uint32_t c;
        uint8_t kind;
        bool basicOnly;
        uint32_t result;  // 0: no counterpart
    } cases[] = {
        {'h', msItalicOn, false, 0x210E},
        {0x210E, msItalicOff, false, 'h'},
        {'A', msItalicOn, true, 0x1D434},
        {'z', msItalicOn, true, 0x1D467},
        {0x3A9, msItalicOn, true, 0},
        {0x3A9, msItalicOn, false, 0x1D6FA},
        {0x3C9, msItalicOn, true, 0x1D714},
        {0x3D6, msItalicOn, true, 0x1D71B},
        {0x131, msItalicOn, true, 0x1D6A4},
        {0x1D400, msItalicOn, false, 0x1D468},
        {0x1D455, msItalicOff, false, 0},
        {'1', msItalicOn, false, 0},
        {0x210B, msBoldOn, false, 0x1D4D7},
        {0x1D4D7, msBoldOff, false, 0x210B},
        {0x210E, msBoldOn, false, 0x1D489},
        {0x1D489, msBoldOff, false, 0x210E},
        {'7', msBoldOn, false, 0x1D7D5},
        {'a', msBoldOn, true, 0},
        {0x211C, msBoldOn, false, 0x1D57D},
        {0x3DD, msBoldOn, false, 0x1D7CB},
        {0x1D6E2, msBoldOn, false, 0x1D71C},
        {0x2207, msBoldOff, false, 0},
        {'a', 7, false, 0},
    };
    for (const Case& c : cases) {
        char16_t first = 1, second = 1;
        const bool ok = mathStyleConvert(c.c, first, second, c.kind, c.basicOnly);
        EXPECT_EQ(ok, c.result != 0) << std::hex << c.c << " kind " << int(c.kind);
        const uint32_t got = second ? 0x10000 + ((first - 0xD800u) << 10) + (second - 0xDC00u) : first;
        EXPECT_EQ(got, c.result) << std::hex << c.c << " kind " << int(c.kind);
    }
}

TEST(MathStyle, TextRoundTripsAndDetection) {
    const std::u16string plain = u"Ah 2\u03B1";
    const std::u16string italic = styled(plain, msItalicOn);
    EXPECT_EQ(italic, u"\U0001D434\u210E 2\U0001D6FC");
    EXPECT_EQ(styled(italic, msItalicOff), plain);
    EXPECT_EQ(styled(styled(plain, msBoldOn), msBoldOff), plain);
    EXPECT_EQ(styled(u"x\xD800", msBoldOn), u"\U0001D431\xD800");  // a lone surrogate is copied

    uint8_t kind = msItalicOn;
    EXPECT_TRUE(detectMathStyle(italic, kind));
    EXPECT_EQ(kind, msItalicOff);
    kind = msItalicOn;
    EXPECT_TRUE(detectMathStyle(u"12x", kind));
    EXPECT_EQ(kind, msItalicOn);
    for (uint8_t k : {msItalicOff, msItalicOn}) {
        kind = k;
        EXPECT_FALSE(detectMathStyle(u"0123", kind));
        EXPECT_EQ(kind, k);
    }
}
