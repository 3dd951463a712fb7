#include <gtest/gtest.h>

#include <functional>

#include "vorx/base/qorStringUtils.h"
#include "expectRaises.h"

using namespace vorx;

namespace {

std::vector<std::string> itemsOf(const TStringList& list) {
    std::vector<std::string> result;
    for (int32_t i = 0; i < list.count(); ++i) result.push_back(list.strings(i));
    return result;
}

}  // namespace

TEST(StringUtils, TextHelpers) {
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {sEnding("abcd", 3), "cd"},
        {copyPos("abcdef", 2, 4), "bcd"},
        {copyPos("abc", 2, 9), "bc"},
        {sRight("abc", 2), "bc"},
        {sRight("abc", 5), "abc"},
        {prefixRemove("ab", "ABcd", true), "cd"},
        {prefixRemove("ab", "ABcd", false), "ABcd"},
        {suffixRemove(".WRL", "a.wrl", true), "a"},
        {sPad("7", 3, ' '), "  7"},
        {sZeroPad("1234", 3), "1234"},
        {sReplaceChars("a-b_c", TSetOfChars("-_"), '.'), "a.b.c"},
        {sReplaceChars("a\\b", '\\', '/'), "a/b"},
        {stripComment("x y # z"), "x y "},
        {sReadableForm("a\x01\xff"), "a#1#255"},
        {pointerToStr(reinterpret_cast<void*>(0xAB)), "0x000000AB"},
        {intToStrZPad(-5, 3), "0-5"},
        {intToStrZPad(42, 4), "0042"},
        {intToStrBase(255, 16), "FF"},
        {intToStrBase(0, 2), "0"},
        {intToStrBase(5, 2, 8), "00000101"},
        {intToStr16(0xABC, 5), "00ABC"},
        {sReplacePatterns("a-b=c", {"-", "=", "a"}, {"=", "-", "A"}, false), "A=b-c"},
        {sReplacePatterns("xX", {"x"}, {"y"}, true), "yy"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);

    EXPECT_TRUE(sCharIs("abc", 3, 'c'));
    EXPECT_FALSE(sCharIs("abc", 4, 'c'));
    EXPECT_FALSE(sCharIsInSet("abc", 0, TSetOfChars("a")));
    EXPECT_EQ(backPos("ab", "abxab"), 4);
    EXPECT_EQ(backPos("", "abc"), 4);
    EXPECT_EQ(backPosChar('/', "a/b/c"), 4);
    EXPECT_EQ(charsPos(TSetOfChars("/\\"), "ab\\c/d"), 3);
    EXPECT_EQ(charsBackPos(TSetOfChars("/\\"), "ab\\c/d"), 5);
    EXPECT_EQ(charsPos(TSetOfChars("x"), "abc"), 0);
    EXPECT_EQ(loCase('Q'), 'q');
    EXPECT_EQ(loCase('\xC4'), '\xC4');

    std::string s = "One one ONE";
    stringReplaceAllVar(s, "one", "1", true);
    EXPECT_EQ(s, "1 1 1");
    s = "One one";
    stringReplaceAllVar(s, "one", "1", false);
    EXPECT_EQ(s, "One 1");
}

TEST(StringUtils, TokensAndSplitting) {
    int32_t pos = 1;
    EXPECT_EQ(nextToken("  ab cd", pos), "ab");
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(nextToken("  ab cd", pos), "cd");
    EXPECT_EQ(nextToken("  ab cd", pos), "");
    EXPECT_EQ(nextTokenOnce("x,y", 1, TSetOfChars(",")), "x");
    EXPECT_EQ(itemsOf(*createTokens(" a  b\tc\n")), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(itemsOf(*splitString("a,,b,", ',')), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(itemsOf(*splitString("", ',')), (std::vector<std::string>{""}));

    TqorStringList list;
    list.addArray({"a", "b"});
    list.setCount(4);
    EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"a", "b", "", ""}));
    list.setCount(1);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.indexOf("A"), -1);  // case-sensitive
    EXPECT_THROW(list.strings(1), EListError);
}

TEST(StringUtils, HexToInt) {
    EXPECT_EQ(strHexToInt("-ff"), -255);
    EXPECT_EQ(strHexToInt("abc"), 0xABC);  // an odd number of digits
    EXPECT_EQ(strHexToInt("F"), 15);
    EXPECT_EQ(strHexToInt("+1A"), 26);
    EXPECT_EQ(strHexToInt("FFFFFFFFFFFFFFFF"), -1);  // wraps in 64 bits
    expectRaises<EConvertError>([&] { strHexToInt(""); }, "HexStr too short");
    EXPECT_THROW(strHexToInt("-"), EConvertError);
    expectRaises<EConvertError>([&] { strHexToInt("1g"); }, "Invalid hexDigit: g");
}

TEST(StringUtils, NameCounters) {
    int32_t done = -1;
    EXPECT_EQ(formatNameCounter("frame@counter(4).png", 12, false, done), "frame0012.png");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(formatNameCounter("@counter(1)_@counter(3)", 7, false, done), "7_007");
    EXPECT_EQ(done, 2);
    EXPECT_EQ(formatNameCounter("frame%3d.png", 12, true, done), "frame012.png");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(formatNameCounter("frame%3d.png", 12, false, done), "frame%3d.png");
    EXPECT_EQ(done, 0);
    EXPECT_EQ(formatNameCounter("a%d%%b%x%2y%", 5, true, done), "a5%b%x%2y%");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(formatNameCounter("plain.png", 3, true, done), "plain.png");
    EXPECT_EQ(done, 0);
    EXPECT_EQ(formatNameCounter("@counter(x)", 3, true), "@counter(x)");
}

namespace {

// The message of the EDeformatError that f raises, or "" when it raises none.
std::string deformatError(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDeformatError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

TEST(StringUtils, DeFormatConversions) {
    int32_t major = -1, minor = -1;
    EXPECT_EQ(tryDeFormat("3.2", "%d.%d", {&major, &minor}), 2);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 2);
    minor = -1;
    EXPECT_EQ(tryDeFormat("3", "%d.%d", {&major, &minor}), 1);
    EXPECT_EQ(minor, -1);
    EXPECT_EQ(deformatError([&] { deFormat("3", "%d.%d", {&major, &minor}); }), "Data (3) lacks format (%d.%d)");

    std::string a = "?", b = "?";
    EXPECT_EQ(tryDeFormat("x 12", "x %s%s", {&a, &b}), 2);
    EXPECT_EQ(a, "12");
    EXPECT_EQ(b, "");
    b = "?";
    EXPECT_EQ(tryDeFormat("x 12", "x %s %s", {&a, &b}), 1);
    EXPECT_EQ(b, "?");

    int32_t w = 0, h = 0;
    deFormat("-Y 480 +X 640", "-Y %d +X %d", {&h, &w}, false, true);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(w, 640);

    long double f = 0;
    float s = 0;
    double d = 0;
    int32_t skipped = 0;
    int32_t v = 0;
    EXPECT_EQ(tryDeFormat("1.5e2 2.5 -0.25 7", "%f %.single. %.double. %.other.%d", {&f, &s, &d, &skipped, &v}), 5);
    EXPECT_EQ(f, 150.0L);
    EXPECT_EQ(s, 2.5f);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(skipped, 0);  // an unknown type reads nothing but uses its pointer
    EXPECT_EQ(v, 7);

    EXPECT_EQ(tryDeFormat("  7", "%d", {&v}), 1);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(tryDeFormat("50%", "%d%%", {&v}), 1);
    EXPECT_EQ(tryDeFormat("X", "x", {}, true, true), 0);
}

TEST(StringUtils, DeFormatErrors) {
    int32_t a = 0, b = 0, c = 0;
    long double f = 0;
    struct Case {
        std::function<void()> run;
        std::string message;
    };
    const Case cases[] = {
        {[&] {
             deFormat("1 2 3 4", "%d %d %d", {&a, &b, &c});
         },
         "Data (1 2 3 4) too long for format (%d %d %d)"},
        {[&] { deFormat("  7", "%d", {&a}, true, false); }, "(  7) lacks num at 1"},
        {[&] { deFormat("x", "%d", {&a}); }, "(x) lacks num at 1"},
        {[&] {
             deFormat("1x", "%d %d", {&a, &b});
         },
         "(1x) lacks spacing of (%d %d)"},
        {[&] { deFormat("ab", "a%", {&a}); }, "(a%) too short"},
        {[&] { deFormat("1", "%.single", {&a}); }, "(%.single) lacks type"},
        {[&] { deFormat("1", "%q", {&a}); }, "Wrong \"%\" format: %q"},
        {[&] { deFormat("ab", "aX", {}, false); }, "Data (ab) lacks format (aX)"},
        {[&] { deFormat("+", "%d", {&a}); }, "\"+\" is an invalid integer"},
        {[&] { deFormat("99999999999", "%d", {&a}); }, "\"99999999999\" is an invalid integer"},
        {[&] { deFormat("1e", "%f", {&f}); }, "\"1e\" is an invalid float"},
    };
    for (const Case& k : cases) EXPECT_EQ(deformatError(k.run), k.message);
    // A format with more conversions than pointers is refused, not written through.
    EXPECT_THROW(deFormat("1 2", "%d %d", {&a}), EInternalError);
    // Values stored before the failure keep their new values.
    a = 0;
    deformatError([&] { deFormat("5 x", "%d %d", {&a, &b}); });
    EXPECT_EQ(a, 5);
}
