#include "trevix/foundation/vxUnicode.h"

#include <gtest/gtest.h>

#include <functional>

#include "trevix/foundation/vxCharClass.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;

namespace {

TUnicodeCharArray U(const std::u16string& s) { return {s.begin(), s.end()}; }

std::string thrownText(const std::function<void()>& f) {
    try {
        f();
    } catch (const TvxException& e) {
        return e.what();
    }
    return "(nothing raised)";
}

}  // namespace

TEST(Unicode, Utf8DecodesEveryPlaneAndRoundTrips) {
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € 😀
    const TUnicodeCharArray a = utf8ToUnicodeChars(text);
    EXPECT_EQ(a, U(u"A\u00E9\u20AC\U0001F600"));
    EXPECT_EQ(unicodeCharsToUtf8(a), text);
    EXPECT_EQ(utf8ToUtf16LeBytes("A\xC3\xA9"), std::string("A\0\xE9\0", 4));
}

TEST(Unicode, IllFormedUtf8BecomesReplacementPerMaximalSubpart) {
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xE2\x82", u"\uFFFD"},  // truncated 3-byte form
        {"\xE2\x82"
         "x",
         u"\uFFFDx"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\x80\x80", u"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUnicodeChars(c.in), U(c.out)) << c.in;
        EXPECT_FALSE(isValidUtf8(c.in.data(), static_cast<int64_t>(c.in.size()))) << c.in;
    }
    EXPECT_TRUE(isValidUtf8("\xEF\xBF\xBD", 3));  // a real U+FFFD is valid
    EXPECT_TRUE(isValidUtf8("", 0));
}

TEST(Unicode, LoneSurrogatesEncodeAsReplacement) {
    EXPECT_EQ(unicodeCharsToUtf8(concat3UnicodeChars(U(u"a"), {0xD800}, U(u"b"))),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(unitToUtf8(0xDC00), "\xEF\xBF\xBD");
    EXPECT_EQ(wideToUtf8(std::u16string(1, char16_t(0xDBFF))), "\xEF\xBF\xBD");
    // A part that cuts a pair leaves a lone half.
    EXPECT_EQ(unicodeCharsToUtf8Part(U(u"x\U0001F600"), 0, 2), "x\xEF\xBF\xBD");
}

TEST(Unicode, BufferConversionsAndTerminators) {
    EXPECT_EQ(utf8BufToUnicodeCharsZ("", 0), TUnicodeCharArray{0});
    EXPECT_TRUE(utf8BufToUnicodeChars("", 0).empty());
    EXPECT_TRUE(utf8BufToUnicodeChars(nullptr, 5).empty());
    EXPECT_TRUE(utf8BufToUnicodeChars("abc", -1).empty());
    EXPECT_EQ(pcharUtf8ToUnicodeCharsZ(nullptr), TUnicodeCharArray{0});
    EXPECT_EQ(pcharUtf8ToUnicodeCharsZ("ab"), (TUnicodeCharArray{'a', 'b', 0}));
    EXPECT_EQ(pwcharToUnicodeCharsN(u"abcd", 2), U(u"ab"));
    EXPECT_EQ(pwcharToUnicodeCharsN(u"ab", 10), U(u"ab"));
    EXPECT_EQ(pwcharToUnicodeCharsN(u"abcd", -1), U(u"abcd"));
    EXPECT_EQ(pwcharToAscii(u"abc"), "abc");
    EXPECT_EQ(pwcharToAscii(u"ab\u00E9"), "");
}

TEST(Unicode, RangesAreClipped) {
    const TUnicodeCharArray a = U(u"hello");
    EXPECT_EQ(unicodeCharsToUtf8Part(a, 3, 10), "lo");
    EXPECT_EQ(unicodeCharsToUtf8Part(a, 5, 1), "");
    EXPECT_EQ(unicodeCharsToUtf8Part(a, -1, 2), "");
    EXPECT_EQ(unicodeCharsToUtf8Part(a, 0, 0), "");
    EXPECT_EQ(unicodeCharsToWideN(a, 99), u"hello");
    EXPECT_EQ(unicodeCharsToWideN(a, -3), u"");
    EXPECT_EQ(unicodeCharsRangeToWide(a, 1, 3), u"ell");
    EXPECT_EQ(unicodeCharsRangeToWide(a, 4, 3), u"o");
    EXPECT_EQ(unicodeCharsRangeToWide(a, -1, 3), u"");
    EXPECT_EQ(lastUnicodeChars(a, 2), U(u"lo"));
    EXPECT_EQ(lastUnicodeChars(a, 9), a);
    EXPECT_TRUE(lastUnicodeChars(a, 0).empty());
}

TEST(Unicode, AnsiAndCodePages) {
    std::string s = "caf\xE9 \x80";  // Windows-1252 é and €
    ensureUtf8(s);
    EXPECT_EQ(s, "caf\xC3\xA9 \xE2\x82\xAC");
    ensureUtf8(s);  // already valid: unchanged
    EXPECT_EQ(s, "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(ansiBufToUtf8("\x81\x9F", 2), "\xC2\x81\xC5\xB8");  // undefined byte keeps its value
    EXPECT_EQ(bufToUtf8("\xC0", 1, 1251), "\xD0\x90");  // Cyrillic А
    EXPECT_EQ(bufToUtf8("a\xFF", 2, cpUtf8), "a\xEF\xBF\xBD");
    EXPECT_EQ(bufToUtf8("\xE9", 1, 28591), "\xC3\xA9");
    EXPECT_EQ(bufToUtf8("abc", 3, 4242424), "");
}

TEST(Unicode, NumbersAsText) {
    EXPECT_EQ(intToUnicodeChars(-42), U(u"-42"));
    const TdecimalSeparatorScope comma(1);
    EXPECT_EQ(floatToUnicodeChars(0.1 + 0.2), U(u"0,3"));
    EXPECT_EQ(floatToUnicodeChars(-2.5e-7), U(u"-2,5e-7"));
}

TEST(Unicode, HexForms) {
    EXPECT_EQ(hexToUnicodeChars("004100"), TUnicodeCharArray{0x41});
    EXPECT_EQ(hexToUnicodeChars("00410x42"), TUnicodeCharArray{});
    EXPECT_EQ(hexToUnicodeChars("d83Dde00"), (TUnicodeCharArray{0xD83D, 0xDE00}));
    EXPECT_EQ(unicodeCharsToHex({0xD83D, 0x41}), "D83D0041");
    EXPECT_EQ(codePointsHex(concatUnicodeChars(U(u"A\U0001F600"), {0xDC00})), "0041,1F600,DC00");
    EXPECT_EQ(codePointsHex({}), "");
    EXPECT_EQ(swapBytePairs("abc"), "");
    EXPECT_EQ(swapBytePairs("abcd"), "badc");
}

TEST(Unicode, CodePointsAndSurrogates) {
    const TUnicodeCharArray a = concatUnicodeChars(U(u"a\U0001F600"), {0xD800});
    int32_t count = -1;
    EXPECT_EQ(codePointAtCounted(a, 1, count), 0x1F600u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(thrownText([&] { codePointAtCounted(a, 3, count); }), "Invalid LowSg");
    EXPECT_EQ(thrownText([&] { codePointAtCounted(a, 2, count); }), "Invalid highSg");
    EXPECT_EQ(codePointAt(a, 3), 0xD800u);
    EXPECT_EQ(codePointAt(a, 2), 0xDE00u);
    EXPECT_EQ(codePointAt(a, 9), 0u);

    TwordPair p = wordPairOfCodePoint(0x1F600);
    EXPECT_EQ(p.first, 0xD83D);
    EXPECT_EQ(p.second, 0xDE00);
    EXPECT_EQ(thrownText([] { wordPairOfCodePoint(0x110000); }), "InvalidUTF32");
    EXPECT_EQ(codePointOfPair(p), 0x1F600u);
    EXPECT_EQ(utf16UnitCount(p), 2);

    EXPECT_TRUE(wordPairAt(a, 1, p));
    EXPECT_FALSE(wordPairAt(a, 0, p));
    EXPECT_EQ(p.second, 0);
    int32_t i = 2;
    EXPECT_TRUE(wordPairAround(a, i, p));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(unitPairAt(a, 3).second, 0);  // past the end
    EXPECT_EQ(unitPairAt(a, -1).first, 0);

    uint32_t c = 7;
    const std::u16string w = u"\U0001F600x";
    EXPECT_TRUE(codePointAt1(w, 1, c));
    EXPECT_EQ(c, 0x1F600u);
    EXPECT_FALSE(codePointAt1(w, 2, c));  // the low half alone
    EXPECT_FALSE(codePointAt1(w, 4, c));
    EXPECT_EQ(c, 0u);
    EXPECT_TRUE(isSurrogatePairAt1(w, 1));
    EXPECT_FALSE(isSurrogatePairAt1(w, 2));
}

TEST(Unicode, DetectTextEncoding) {
    struct Case {
        std::string bytes;
        std::string hint;
        TtextEncoding encoding;
        int32_t bom;
    } cases[] = {
        {std::string("a\0b\0", 4), "", teUtf16Le, 0},
        {"plain text", "", teUtf8, 0},
        {"a", "", teAnsi, 0},
        {"\xFF\xFE"
         "a",
         "", teUtf16Le, 2},
        {"\xFE\xFF", "", teUtf16Be, 2},
        {"\xEF\xBB\xBF<a/>", "", teUtf8, 3},
        {std::string("\0<\0m\0a\0t\0h", 10), "math", teUtf16Be, 0},
        {std::string("<\0m\0a\0t\0h\0", 10), "math", teUtf16Le, 0},
        {"<math/>", "math", teUtf8, 0},
    };
    for (const Case& c : cases) {
        const TtextEncodingInfo info = detectTextEncoding(c.bytes.data(), static_cast<int64_t>(c.bytes.size()), c.hint);
        EXPECT_EQ(info.encoding, c.encoding) << c.bytes;
        EXPECT_EQ(info.bomLength, c.bom) << c.bytes;
        EXPECT_EQ(info.hasBom, c.bom > 0);
    }
    EXPECT_FALSE(hasUtf8Bom("\xEF\xBB", 2));
}

TEST(Unicode, TerminatedBufferConvertersKeepWholeCharacters) {
    EXPECT_EQ(utf8ToUtf16Buf(nullptr, 0, "a\xF0\x9F\x98\x80", -1), 4);
    char16_t w[8];
    EXPECT_EQ(utf8ToUtf16Buf(w, 3, "a\xF0\x9F\x98\x80", 5), 2);  // the pair does not fit
    EXPECT_EQ(w[0], u'a');
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(utf8ToUtf16Buf(w, 8, "ab", 2), 3);
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(utf8ToUtf16Buf(w, 8, nullptr, 4), 0);

    EXPECT_EQ(utf8SizeOfPwchar(u"a\u00E9"), 4);
    char b[8];
    EXPECT_EQ(utf16ToUtf8Buf(b, 3, u"a\u20AC", -1), 2);  // € needs three bytes
    EXPECT_STREQ(b, "a");
    EXPECT_EQ(utf16ToUtf8Buf(b, 8, u"a\u20AC", 2), 5);
    EXPECT_STREQ(b, "a\xE2\x82\xAC");
}

TEST(Unicode, ComparisonAndCase) {
    EXPECT_EQ(compareUnicodeChars({}, U(u"a")), -1);
    EXPECT_EQ(compareUnicodeChars(U(u"a"), {}), 1);
    EXPECT_EQ(compareUnicodeChars({}, {}), 0);
    EXPECT_EQ(compareUnicodeChars(U(u"abc"), U(u"abd")), -1);
    EXPECT_EQ(compareUnicodeChars(U(u"abc"), U(u"abc")), 0);
    EXPECT_TRUE(sameUnicodeCharsIgnoreCase(U(u"Caf\u00E9"), U(u"CAF\u00C9")));
    EXPECT_FALSE(sameUnicodeCharsIgnoreCase(U(u"abc"), U(u"ab")));
    EXPECT_TRUE(sameUnicodeCharsStr(U(u"\u00E9"), "\xC3\xA9"));
    EXPECT_TRUE(
        sameTextLocale("Stra\xC3\x9F"
                       "e",
                       "STRA\xC3\x9F"
                       "E"));
    EXPECT_TRUE(sameTextLocale("", ""));
    EXPECT_FALSE(sameTextLocale("", "a"));
    EXPECT_EQ(upperCaseUnit(u'\u03C9'), u'\u03A9');
    EXPECT_EQ(upperCaseUnit(0xD800), 0xD800);
}

TEST(Unicode, UpperCasedSearch) {
    const TUnicodeCharArray a = U(u"Hello World");
    EXPECT_TRUE(containsUpperCased(a, u"WORLD"));
    EXPECT_FALSE(containsUpperCased(a, u"world"));  // the needle is taken as given
    EXPECT_FALSE(headContainsUpperCased(a, 8, u"WORLD"));
    EXPECT_TRUE(headContainsUpperCasedStr(a, 99, "LO W"));
    struct Case {
        std::u16string text;
        int32_t from, to, result;
    } cases[] = {
        {u"O", 0, 10, 4},   {u"O", 5, 10, 7}, {u"WORLD", 0, 9, -1}, {u"WORLD", 0, 10, 6}, {u"", 0, 10, -1},
        {u"O", -1, 10, -1}, {u"O", 5, 4, -1}, {u"LD", 10, 10, -1},  {u"D", 10, 50, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(indexOfUpperCased(a, c.text, c.from, c.to), c.result) << c.from << ".." << c.to;
}

TEST(Unicode, MatchesAsciiAt) {
    const TUnicodeCharArray a = U(u"http://x");
    struct Case {
        int32_t from, to;
        std::string s;
        bool result;
    } cases[] = {
        {0, 7, "http", true}, {0, 2, "http", false}, {4, 7, "://", true},   {0, 8, "h", false},
        {3, 2, "", true},     {3, 1, "", false},     {0, 7, "\xC3", false},
    };
    for (const Case& c : cases) EXPECT_EQ(matchesAsciiAt(a, c.from, c.to, c.s), c.result) << c.from;
    EXPECT_TRUE(startsWithAscii(a, "http:"));
    EXPECT_FALSE(startsWithAscii({}, ""));
}

TEST(Unicode, SmallEdits) {
    EXPECT_EQ(indentWidth(U(u"\t  x")), 10);
    TUnicodeCharArray t = U(u" \t x ");
    trimLeadingBlanks(t);
    EXPECT_EQ(t, U(u"x "));
    EXPECT_EQ(unitAtWrapped(U(u"abc"), -1), u'c');
    EXPECT_EQ(unitAtWrapped(U(u"abc"), -4), 0);
    EXPECT_EQ(unitAtWrapped(U(u"abc"), 3), 0);
    EXPECT_EQ(ensureTerminated({}), TUnicodeCharArray{0});
    EXPECT_EQ(ensureTerminated({'a', 0}), (TUnicodeCharArray{'a', 0}));
    EXPECT_EQ(prependAnsi(U(u"x"), "ab"), U(u"abx"));
    TUnicodeCharArray c = U(u"ab\ncd");
    cutAtControl(c);
    EXPECT_EQ(c, U(u"ab"));
    std::u16string s = u"a--b---c";
    removeAll(s, u"--");
    EXPECT_EQ(s, u"ab-c");
    removeAll(s, u"");
    EXPECT_EQ(s, u"ab-c");
    EXPECT_TRUE(isPercentEscapeAt(U(u"a%2F"), 1));
    EXPECT_FALSE(isPercentEscapeAt(U(u"a%2"), 1));
    EXPECT_EQ(bytesIndexOf("abcabc", 6, "ca"), 2);
    EXPECT_EQ(bytesIndexOf("abc", 3, ""), -1);
    EXPECT_EQ(bytesIndexOf("abc", 2, "abc"), -1);
}

TEST(Unicode, QuotedValueAfter) {
    const std::u16string text = u"<x name = \"  value \" other=\"y\">";
    EXPECT_EQ(quotedValueAfter(text, u"name", u"def"), u"value");
    EXPECT_EQ(quotedValueAfter(text, u"other", u"def"), u"y");
    EXPECT_EQ(quotedValueAfter(text, u"missing", u"def"), u"def");
    EXPECT_EQ(quotedValueAfter(u"key=\"open", u"key", u"def"), u"");
}

TEST(Unicode, CharFromString) {
    struct Case {
        std::string s;
        bool result;
        char16_t first, second;
    } cases[] = {
        {"a", true, u'a', 0},
        {"\xC3\xA9", true, 0xE9, 0},
        {"\xF0\x9F\x98\x80", true, 0xD83D, 0xDE00},
        {"ab", false, 0, 0},
        {"", false, 0, 0},
        {"\xFF", false, 0, 0},
        {"\xEF\xBF\xBD", false, 0, 0},
        {std::string(300, 'a'), false, 0, 0},
    };
    for (const Case& c : cases) {
        TwordPair p{1, 1};
        EXPECT_EQ(charFromString(c.s, p), c.result) << c.s;
        EXPECT_EQ(p.first, c.first);
        EXPECT_EQ(p.second, c.second);
    }
}

TEST(Unicode, CharacterClasses) {
    EXPECT_FALSE(isCombiningMark(0x2FF));
    EXPECT_TRUE(isCombiningMark(0x300));
    EXPECT_TRUE(isCombiningMark(0x1D244));
    EXPECT_FALSE(isCombiningMark(0x1D245));
    EXPECT_TRUE(isInvisibleFormat('\t'));
    EXPECT_FALSE(isInvisibleFormat(0x0B));
    EXPECT_TRUE(isInvisibleFormat(0x1BCA3));
    EXPECT_TRUE(isPrivateUse(0xDB80));
    EXPECT_FALSE(isPrivateUse(0xDB7F));
    EXPECT_FALSE(isPrivateUse(0xEFFFF));

    EXPECT_TRUE(isCombiningMarkPair(wordPairOfCodePoint(0x1D167)));
    EXPECT_TRUE(isInvisibleFormatPair(wordPairOfUnit(0xFEFF)));
    EXPECT_TRUE(hasNoPrivateUse(U(u"abc\U0001F600")));
    EXPECT_FALSE(hasNoPrivateUse(U(u"a\uE000")));
    EXPECT_FALSE(hasNoPrivateUse(U(u"a\U000F0001")));
    EXPECT_FALSE(hasNoPrivateUse(TUnicodeCharArray{0xDB80}));
}

TEST(Unicode, ConversionStreams) {
    auto bytesOf = [](TMemoryStream& s) {
        return std::string(reinterpret_cast<const char*>(s.memory()), static_cast<std::size_t>(s.byteCount()));
    };
    auto s = utf8ToUtf16Stream(
        "\xEF\xBB\xBF"
        "a\xC3\xA9",
        6, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(bytesOf(*s),
              std::string("\xFF\xFE"
                          "a\0\xE9\0",
                          6));
    EXPECT_EQ(s->position(), 0);
    EXPECT_FALSE(utf8ToUtf16Stream("\xEF\xBB\xBF", 3, true));
    EXPECT_FALSE(utf8ToUtf16Stream(nullptr, 0, false));

    s = utf16ToUtf8Stream(
        "\xFF\xFE"
        "a\0\xE9\0x",
        7, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(bytesOf(*s),
              "\xEF\xBB\xBF"
              "a\xC3\xA9");
    s = utf16ToUtf8Stream("a\0", 2, false);
    EXPECT_EQ(bytesOf(*s), "a");
    EXPECT_FALSE(
        utf16ToUtf8Stream("\xFF\xFE"
                          "a",
                          3, true));
}
