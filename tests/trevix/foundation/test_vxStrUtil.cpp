#include "trevix/foundation/vxStrUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;

TEST(StrUtil, HexForms) {
    EXPECT_EQ(bytesToHex(std::string("\x00\xAB\xFF", 3)), "00abff");
    EXPECT_EQ(int32ToHexLE(0x12345678), "78563412");
    EXPECT_EQ(int32ToHexLE(-1), "ffffffff");
    EXPECT_EQ(int16ToHexLE(0x1234), "3412");
    EXPECT_TRUE(isHexDigitUnit(u'f'));
    EXPECT_FALSE(isHexDigitUnit(u'g'));
    EXPECT_FALSE(isHexDigitUnit(0xFF10));  // a full-width digit is no hex digit
    EXPECT_EQ(lastChar(""), '\0');
}

TEST(StrUtil, ComparisonAndSearch) {
    EXPECT_TRUE(textEquals("Hello", "hELLO"));
    EXPECT_FALSE(textEquals("\xC3\xA9", "\xC3\x89"));  // only ASCII letters fold
    int32_t pos = -1;
    EXPECT_TRUE(posOf("lo", "hello", pos));
    EXPECT_EQ(pos, 4);
    EXPECT_FALSE(posOf("", "hello", pos));
    EXPECT_EQ(pos, 0);
    struct Case {
        std::string s;
        int32_t from, to;
        std::string prefix;
        bool result;
    } cases[] = {
        {"abcdef", 2, 6, "bcd", true}, {"abcdef", 2, 3, "bcd", false}, {"abcdef", 0, 6, "a", false},
        {"abcdef", 1, 7, "a", false},  {"abcdef", 3, 2, "", true},     {"", 1, 1, "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(matchesAt(c.s, c.from, c.to, c.prefix), c.result) << c.from;
    EXPECT_TRUE(startsWith("abc", "ab"));
    EXPECT_FALSE(startsWith("", ""));
    EXPECT_TRUE(isAllSpaces(""));
    EXPECT_FALSE(isAllSpaces(" \t"));
}

TEST(StrUtil, Shaping) {
    EXPECT_EQ(fitWidth("abc", 5), "abc  ");
    EXPECT_EQ(fitWidth("abc", 2), "ab");
    EXPECT_EQ(fitWidth("abc", 3), "abc");
    EXPECT_EQ(fitWidth("abc", -1), "");
    EXPECT_EQ(stringOfChar('x', 3), "xxx");
    EXPECT_EQ(stringOfChar('x', -3), "");
    EXPECT_EQ(removeChar("a,b,,c", ','), "abc");
    EXPECT_EQ(properCase("hELLO wORLD-wide o'neil (x)"), "Hello World-Wide O'Neil (X)");
    EXPECT_EQ(properCase("\xC3\xA9t\xC3\x89"), "\xC3\x89t\xC3\xA9");  // éTÉ -> Été
}

TEST(StrUtil, StringListOfText) {
    const auto list = stringListOfText("a\r\nb\n");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->get(1), "b");
}

TEST(StrUtil, SplitAtChar) {
    std::string l, r;
    EXPECT_TRUE(splitAtChar(" key = value ", '=', l, r, true));
    EXPECT_EQ(l, "key");
    EXPECT_EQ(r, "value");
    EXPECT_TRUE(splitAtChar("a=b=c", '=', l, r, false));
    EXPECT_EQ(r, "b=c");
    EXPECT_FALSE(splitAtChar(" abc ", '=', l, r, false));
    EXPECT_EQ(l, " abc ");
    EXPECT_EQ(r, "");
    std::u16string wl, wr;
    EXPECT_FALSE(splitAtChar(u" abc ", u'=', wl, wr, true));
    EXPECT_EQ(wl, u"abc");
    EXPECT_EQ(wr, u"");
}

TEST(StrUtil, Unquote) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"'x'", "x"}, {"'\"x\"'", "\"x\""}, {"\"'x'\"", "'x'"}, {"'", ""}, {"\"", ""},
        {"''", ""},   {"'x", "'x"},         {"x", "x"},         {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(unquote(c.in), c.out) << c.in;
    EXPECT_EQ(unquoteWide(u"\"a b\""), u"a b");
    EXPECT_EQ(unquoteChars({'\'', 'a', '\''}), TUnicodeCharArray{'a'});
    EXPECT_EQ(doubleQuoted("a\"b"), "\"a\"b\"");
}

TEST(StrUtil, ColumnLettersAndRomanNumerals) {
    struct {
        int32_t n;
        const char* letters;
    } columns[] = {{0, ""},    {-5, ""},   {1, "A"},    {26, "Z"},   {27, "AA"},
                   {28, "AB"}, {52, "AZ"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& c : columns) EXPECT_EQ(columnLetters(c.n), c.letters) << c.n;
    struct {
        int32_t n;
        const char* roman;
    } romans[] = {{0, "?"}, {-1, "?"}, {4, "IV"}, {9, "IX"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {5000, "MMMMM"}};
    for (const auto& c : romans) EXPECT_EQ(romanNumeral(c.n), c.roman) << c.n;
}

TEST(StrUtil, UniqueIds) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string id = newUniqueId();
        EXPECT_EQ(id.size(), 36u);
        EXPECT_TRUE(isUniqueIdText(id)) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
        seen.insert(id.substr(0, 32));
    }
    EXPECT_EQ(seen.size(), 50u);

    TGUID g;
    g.D1 = 0x01234567;
    g.D2 = 0x89AB;
    g.D3 = 0xCDEF;
    for (int i = 0; i < 8; ++i) g.D4[i] = static_cast<uint8_t>(0x10 * i + 1);
    EXPECT_EQ(guidHex(g), "0123456789ABCDEF0111213141516171");
    EXPECT_EQ(addressTag().size(), 4u);

    EXPECT_TRUE(isUniqueIdText("abc-def_ghi+jkl0123456789ABCDEFGHIJK"));
    EXPECT_FALSE(isUniqueIdText("abc-def_ghi+jkl0123456789ABCDEFGHIJ."));
    EXPECT_FALSE(isUniqueIdText("short"));
    EXPECT_TRUE(isUniqueIdText(ensureUniqueId("x")));
    const std::string kept(36, '.');
    EXPECT_EQ(ensureUniqueId(kept), kept);  // only the length counts
}

TEST(StrUtil, StreamsOfBytes) {
    TMemoryStream stream;
    stream.writeBuffer("stale", 5);
    base64Decode("TWFu\r\nTWE=", stream);
    ASSERT_EQ(stream.byteCount(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.memory()), 5), "ManMa");
    base64Decode("TW Fu", stream);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.memory()), 3), "Man");
    base64Decode("T", stream);  // six bits make no byte
    EXPECT_EQ(stream.byteCount(), 0);

    stream.setSize(0);
    stream.writeBuffer("\x01\xAB\xFF\x10", 4);
    stream.setPosition(1);
    EXPECT_EQ(streamBytesToHex(stream, 2), "abff");
    EXPECT_EQ(streamBytesToHex(stream, 99), "abff10");
    EXPECT_EQ(stream.position(), 1);
    EXPECT_EQ(streamBytesToHex(stream, -1), "");
}

TEST(StrUtil, FixedNumberTexts) {
    const TdecimalSeparatorScope comma(1);
    struct Case {
        double x;
        int32_t n;
        const char *fixed, *trimmed, *dot;
    } cases[] = {
        {2.5, 3, "2,500", "2,5", "2.5"},
        {2.0, 3, "2,000", "2", "2"},
        {100, 0, "100", "100", "100"},
        {-0.125, 2, "-0,13", "-0,13", "-0.13"},
        {-0.001, 2, "0,00", "0", "0"},
        {0.0004, 5, "0,00040", "0,0004", "0.0004"},
        {1234567.891, 1, "1234567,9", "1234567,9", "1234567.9"},
        {0.1 + 0.2, 17, "0,30000000000000000", "0,3", "0.3"},  // 15 significant digits
        {1e20, 1, "100000000000000000000,0", "100000000000000000000", "100000000000000000000"},
        {2.5, -4, "3", "3", "3"},
        {2.675, 2, "2,68", "2,68", "2.68"},
        {9.996, 2, "10,00", "10", "10"},
        {0.004, 2, "0,00", "0", "0"},
        {0.005, 2, "0,01", "0,01", "0.01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floatToStrFixed(c.x, c.n), c.fixed) << c.x;
        EXPECT_EQ(floatToStrFixedTrim(c.x, c.n), c.trimmed) << c.x;
        EXPECT_EQ(floatToStrDot(c.x, c.n), c.dot) << c.x;
    }
    EXPECT_EQ(floatToStrFixed(std::nan(""), 2), "nan");
    EXPECT_EQ(floatToStrDot(-HUGE_VAL, 2), "-inf");
}
