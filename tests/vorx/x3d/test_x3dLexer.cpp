#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vorx/base/qorClassUtils.h"
#include "vorx/x3d/qorX3DLexer.h"
#include "resourceLimits.h"
#include "x3dTestSupport.h"
#include "expectRaises.h"

using namespace vorx;
using namespace x3dtest;

namespace {

// A stream that hands out at most a few bytes per read, so that tokens cross buffer refills.
class TrickleStream : public TMemoryStream {
public:
    explicit TrickleStream(const std::string& text, int64_t step) : step_(step) {
        write(text.data(), int64_t(text.size()));
        setPosition(0);
    }
    int64_t read(void* buffer, int64_t count) override { return TMemoryStream::read(buffer, std::min(count, step_)); }

private:
    int64_t step_;
};

std::unique_ptr<TX3DLexer> fileLexer(const std::string& text) {
    auto* stream = new TMemoryStream;
    stream->write(text.data(), int64_t(text.size()));
    stream->setPosition(0);
    return std::make_unique<TX3DLexer>(stream, true);
}

// Every token of the text as "kind:value".
std::vector<std::string> tokens(TX3DLexer& lexer) {
    std::vector<std::string> out;
    for (; lexer.token() != vtEnd; lexer.nextToken()) {
        switch (lexer.token()) {
            case vtKeyword: out.push_back("kw:" + std::string(x3dKeywordText(lexer.tokenKeyword()))); break;
            case vtName: out.push_back("name:" + lexer.tokenName()); break;
            case vtInteger: out.push_back("int:" + std::to_string(lexer.tokenInteger())); break;
            case vtFloat: out.push_back("float:" + x3dNumberText(double(lexer.tokenFloat()))); break;
            case vtString: out.push_back("string:" + lexer.tokenString()); break;
            default: out.push_back(std::string(x3dTokenDescription(lexer.token())));
        }
    }
    return out;
}

std::vector<std::string> tokens(const std::string& text, TX3DVersion version) {
    auto lexer = TX3DLexer::createForPartialString(text, version);
    return tokens(*lexer);
}

std::string lexerMessage(const std::string& text, TX3DVersion version = x3d32) {
    try {
        tokens(text, version);
    } catch (const EX3DLexerError& e) {
        return e.message();
    }
    return "no error";
}

}  // namespace

TEST(X3DLexer, SignatureSetsTheVersionOrRefusesTheFile) {
    struct Case {
        std::string firstLine;
        int32_t major, minor;
        std::string error;
    };
    const Case cases[] = {
        {"#x3d V3.2 utf8", 3, 2, ""},
        {"\xEF\xBB\xBF#X3D V3.3 utf8 trailing words", 3, 3, ""},
        {"#VRML V2.0 utf8", 2, 0, ""},
        {"#VRML Draft #2 V2.0 utf8", 2, 0, ""},
        {"#VRML V1.0 ascii", 1, 0, ""},
        {"#Inventor V1.0 ascii", 0, 0, ""},
        {"#X3D v3.2 utf8", 0, 0, "Error: at line 2, col 1: X3d: Invalid signature: V# missing"},
        {"#X3D V2.0 utf8", 0, 0, "Error: at line 2, col 1: X3d: v3.x needed"},
        {"#X3D V3.0 UTF8", 0, 0, "Error: at line 2, col 1: X3d: utf8 encoding needed"},
        {"#X3D V3 utf8", 0, 0, "Error: at line 2, col 1: X3d: Invalid signature: V#.# missing"},
        {"#X3D V.2 utf8", 0, 0,
         "Error: at line 2, col 1: X3d: Invalid signature: Major version invalid: \"\" is an invalid integer"},
        {"#VRML V1.0 binary", 0, 0, "Error: at line 2, col 1: VRML: ascii needed"},
        {"#Inventor V2.1 ascii  ", 0, 0, "Error: at line 2, col 1: Inventor V2.1 ascii unsupported"},
        {"# hello", 0, 0, "Error: at line 2, col 1: VRML: sig unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        try {
            auto lexer = fileLexer(c.firstLine + "\nGroup {}");
            EXPECT_EQ(c.error, "");
            EXPECT_EQ(lexer->version().major, c.major);
            EXPECT_EQ(lexer->version().minor, c.minor);
            EXPECT_EQ(lexer->token(), vtName);
        } catch (const EX3DLexerError& e) {
            EXPECT_EQ(e.message(), c.error);
        }
    }
}

TEST(X3DLexer, GzipAndMissingLineEndAreRecognisedFirst) {
    EXPECT_THROW(fileLexer("\x1F\x8B not really gzip\n"), EX3DGzipCompressed);
    EXPECT_THROW(fileLexer("\x1F\x8B"), EX3DGzipCompressed);
    expectRaises<EX3DLexerError>([&] { fileLexer("#X3D V3.2 utf8"); }, "Error: at line 1, col 15: EOF");
}

TEST(X3DLexer, TokensDependOnTheVersion) {
    struct Case {
        std::string text;
        TX3DVersion version;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"1,2,3", vrml97, {"int:1", "int:2", "int:3"}},
        {"1,2,3", vrml1, {"int:1", "\",\"", "int:2", "\",\"", "int:3"}},
        {"field true FALSE", x3d32, {"name:field", "kw:TRUE", "kw:FALSE"}},
        {"field true eventIn", vrml97, {"kw:field", "name:true", "kw:eventIn"}},
        {"DEF PROTO IS", vrml1, {"kw:DEF", "name:PROTO", "name:IS"}},
        {"0x1F -0x10 +0xff 1x2", x3d32, {"int:31", "int:-16", "int:255", "int:1", "name:x2"}},
        {".5 1e3 -2.5E-1 1. 7e+2", x3d32, {"float:0.5", "float:1000", "float:-0.25", "float:1", "float:700"}},
        {"a.b .5", vrml97, {"name:a", "\".\"", "name:b", "float:0.5"}},
        {"a:b", vrml97, {"name:a:b"}},
        {"a:b", x3d32, {"name:a", "\":\"", "name:b"}},
        {"(A|B)", vrml1, {"\"(\"", "name:A", "\"|\"", "name:B", "\")\""}},
        {"[ ] { } # a comment\n\"x\"", x3d32, {"\"[\"", "\"]\"", "\"{\"", "\"}\"", "string:x"}},
        {"99999999999999999999", x3d32, {"float:1E20"}},
        {"-9223372036854775808", x3d32, {"int:-9223372036854775808"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokens(c.text, c.version), c.expected);
    }
}

TEST(X3DLexer, MalformedTextGivesTheErrorWithItsPosition) {
    EXPECT_EQ(lexerMessage("1 2\n  + 3"),
              "Error: at line 2, col 4: +, EInt64 (\"+\" is an invalid integer), EFloat (\"+\" is an invalid float)");
    EXPECT_EQ(lexerMessage("\n\n 'x'"), "Error: at line 3, col 3: Invalid char: ' (#39)");
    EXPECT_EQ(lexerMessage("\"open"), "Error: at line 1, col 6: String: EOF");
    EXPECT_EQ(lexerMessage("1e"), "Error: at line 1, col 3: Float invalid: EOF");
    EXPECT_EQ(lexerMessage("1ex"), "Error: at line 1, col 4: Float invalid: 1ex");
    EXPECT_EQ(lexerMessage("1e99999"), "Error: at line 1, col 8: Float invalid: 1e99999");
    EXPECT_EQ(lexerMessage("0x"), "Error: at line 1, col 3: HexStr too short");
    // In VRML 1.0 a period always starts a number.
    EXPECT_EQ(lexerMessage(". 5", vrml1), "Error: at line 1, col 2: Float invalid: .");
}

TEST(X3DLexer, StringsKeepLineEndsAndWarnOfUnknownEscapes) {
    Warnings warnings;
    EXPECT_EQ(tokens("\"a\\\"b\\\\c\\n\nd\"", x3d32), std::vector<std::string>{"string:a\"b\\c\\n\nd"});
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|String: \\n invalid"});
}

TEST(X3DLexer, ParserErrorsDescribeTheToken) {
    auto lexer = TX3DLexer::createForPartialString("Foo 12 \"s\" DEF", x3d32);
    auto message = [&](auto check) {
        try {
            check();
        } catch (const EX3DParserError& e) {
            return e.message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { lexer->checkTokenIsKeyword(vkPROTO); }),
              "Error: at line 1, col 4: Need PROTO, got \"Foo\"");
    lexer->nextToken();
    EXPECT_EQ(message([&] { lexer->checkTokenIs(vtString); }), "Error: at line 1, col 7: Need string, got integer 12");
    lexer->nextToken();
    EXPECT_EQ(message([&] { parseFloat(*lexer); }), "Error: at line 1, col 11: Need float number, got string \"s\"");
    lexer->nextToken();
    EXPECT_EQ(message([&] { lexer->checkTokenIs(vtName); }),
              "Error: at line 1, col 15: Need name, got keyword \"DEF\"");
    lexer->nextToken();
    EXPECT_EQ(message([&] { lexer->checkTokenIs(vtName); }), "Error: at line 1, col 15: Need name, got end of stream");
}

TEST(X3DLexer, ForcedNamesAndStringsTakeWordsWhateverTheyLookLike) {
    auto lexer = TX3DLexer::createForPartialString("x 12.5[ y hello! \"quoted one\" ", vrml1);
    lexer->nextTokenForceVTName();
    EXPECT_EQ(lexer->tokenName(), "12.5");
    lexer->nextToken();
    EXPECT_EQ(lexer->token(), vtOpenSqBracket);
    lexer->nextToken();
    lexer->nextTokenForceVTString();
    EXPECT_EQ(lexer->tokenString(), "hello!");
    lexer->nextTokenForceVTString();
    EXPECT_EQ(lexer->tokenString(), "quoted one");
    EXPECT_THROW(lexer->nextTokenForceVTString(), EX3DParserError);
}

TEST(X3DLexer, TokensCrossingBufferRefillsReadWhole) {
    // A file read a few bytes at a time: numbers, names and strings span the reads.
    std::string text = "#VRML V2.0 utf8\n# comment\nTransform { translation 1234.5e-1 -0x1f\n  name \"long ";
    text += std::string(50, 'z') + "\" anotherVeryLongName_1234567890 }";
    for (int64_t step : {1, 3, 7}) {
        SCOPED_TRACE(step);
        TX3DLexer lexer(new TrickleStream(text, step), true);
        EXPECT_EQ(tokens(lexer),
                  (std::vector<std::string>{"name:Transform", "\"{\"", "name:translation", "float:123.45", "int:-31",
                                            "name:name", "string:long " + std::string(50, 'z'),
                                            "name:anotherVeryLongName_1234567890", "\"}\""}));
        EXPECT_EQ(lexer.line(), 4);
    }
}

// The buffer grows with the file: a name longer than the first buffer, and a file of many
// buffers whose tokens fall across every refill.
TEST(X3DLexer, LongFilesAndTokensReadWhole) {
    const std::string longName = "n" + std::string(20000, 'x');
    std::string text = "#X3D V3.0 utf8\n" + longName + " ";
    for (int i = 0; i < 150000; ++i) text += std::to_string(i) + (i % 7 ? " " : "\n");
    auto lexer = fileLexer(text);
    EXPECT_EQ(lexer->tokenName(), longName);
    int64_t expected = 0;
    bool inOrder = true;
    for (lexer->nextToken(); lexer->token() == vtInteger; lexer->nextToken())
        inOrder = inOrder && lexer->tokenInteger() == expected++;
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, 150000);
    EXPECT_EQ(lexer->token(), vtEnd);
}

// A lexer over a short text takes memory in proportion to it: a thousand of them fit in a child
// held to 512 MiB of address space.
TEST(X3DLexer, ShortStreamsTakeLittleMemory) {
    EXPECT_TRUE(trevix::testing::runsWithinLimits({10, size_t(512) << 20, 60}, [] {
        std::vector<std::unique_ptr<TX3DLexer>> lexers;
        for (int i = 0; i < 1000; ++i) lexers.push_back(fileLexer("#X3D V3.0 utf8\nShape { }"));
        return lexers.back()->tokenName() == "Shape";
    }));
}

TEST(X3DLexer, NumberTextIsTheExactValueToSeventeenDigits) {
    const std::pair<double, std::string> cases[] = {
        {double(0.1f), "0.10000000149011612"},
        {0.1, "0.10000000000000001"},
        {0.25, "0.25"},
        {0.5, "0.5"},
        {1, "1"},
        {100, "100"},
        {123456, "123456"},
        {-1.5, "-1.5"},
        {-42, "-42"},
        // The last digit on either side of the eighth and ninth, zeros between.
        {12345678.5, "12345678.5"},
        {123456789.5, "123456789.5"},
        {10000000.5, "10000000.5"},
        {100000000.5, "100000000.5"},
        {1.0000000000000002, "1.0000000000000002"},
        {9999999999999998.0, "9999999999999998"},
        {1e16, "10000000000000000"},
        {1e17, "1E17"},
        {1e20, "1E20"},
        {1e-5, "0.000010000000000000001"},
        {9.5367431640625e-7, "9.5367431640625E-7"},
        {0.0, "0"},
        {-0.0, "-0"},
        {3.4028234663852886e38, "3.4028234663852886E38"},
        {-1.7976931348623157e308, "-1.7976931348623157E308"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(x3dNumberText(value), text) << value;
}

// The digits of numbers written are those of the standard conversion to 17 significant digits:
// singles and doubles of every magnitude, integers, short binary fractions, and exact halves at
// the 18th digit, which go to the even digit.
TEST(X3DLexer, NumberDigitsAreTheCorrectlyRoundedOnes) {
    std::vector<double> values = {1, 0.5, 0.125, 3, 1e16, 1e17, 123456789012345678.0, 9007199254740993.0,
                                  0.3f, 1e-7f, 4.5e15, 2.5, 1.75e-5, 0.1, 1.0 / 3, 5e-324, 1.7976931348623157e308};
    std::mt19937_64 rng(146);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t single = uint32_t(rng());
        float f;
        std::memcpy(&f, &single, sizeof f);
        values.push_back(double(f));
        const uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);
        values.push_back(std::ldexp(double(rng() >> (11 + rng() % 50)), int(rng() % 120) - 60));
    }
    // m * 2^-k is m * 5^k / 10^k: for odd m with m * 5^k of 18 digits, an exact half at the 18th.
    double five = 1;
    for (int k = 1; k <= 24; ++k) {
        five *= 5;
        const uint64_t first = uint64_t(1e17 / five) | 1;
        for (uint64_t m = first, n = 0; n < 50 && m * five < 1e18 && m < (uint64_t(1) << 53); m += 2, ++n)
            values.push_back(std::ldexp(double(m), -k));
    }
    for (const double v : values) {
        if (!std::isfinite(v) || v == 0) continue;
        char expected[48];
        const auto r = std::to_chars(expected, expected + sizeof expected, std::fabs(v), std::chars_format::scientific, 16);
        char digits[17];
        int exponent = 0;
        x3dSignificantDigits(v, digits, exponent);
        const std::string got = std::string(1, digits[0]) + "." + std::string(digits + 1, 16) + "e" +
                                (exponent < 0 ? "-" : "+") + (std::abs(exponent) < 10 ? "0" : "") +
                                std::to_string(std::abs(exponent));
        ASSERT_EQ(got, std::string(expected, r.ptr)) << v;
    }
}

// Float tokens of up to 20 digits, the point anywhere, an exponent or not: the digits and scales
// at which the conversion is done exactly, and just beyond. Each must be the double that
// from_chars gives its text, its sign apart (a sign of zero included).
TEST(X3DLexer, FloatTokensAreTheCorrectlyRoundedDoubles) {
    std::mt19937 rng(154);
    std::vector<std::string> texts = {"0.", "-0.0", ".5", "5.", "1e22", "1.e-22", "9007199254740993.", "4.5E+015",
                                      "0.00000000000000000001", "123456789012345678.9e-3", "1e-9999"};
    for (int i = 0; i < 20000; ++i) {
        std::string t = rng() % 2 ? "-" : rng() % 5 == 0 ? "+" : "";
        const int digits = 1 + int(rng() % 20);
        const int point = int(rng() % uint32_t(digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point) t += '.';
            t += char('0' + rng() % 10);
        }
        if (point == digits) t += '.';
        if (rng() % 2) {
            const int exponent = int(rng() % 61) - 30;
            t += rng() % 2 ? "e" : "E";
            if (exponent >= 0 && rng() % 3 == 0) t += '+';
            t += std::to_string(exponent);
        }
        texts.push_back(t);
    }
    std::string all;
    for (const std::string& t : texts) all += t + " ";
    auto lexer = TX3DLexer::createForPartialString(all, x3d32);
    for (const std::string& t : texts) {
        ASSERT_EQ(lexer->token(), vtFloat) << t;
        const bool negative = t[0] == '-';
        const size_t start = t[0] == '-' || t[0] == '+' ? 1 : 0;
        double expected = 0;
        const auto r = std::from_chars(t.data() + start, t.data() + t.size(), expected);
        if (r.ec == std::errc()) {
            const double got = double(lexer->tokenFloat());
            EXPECT_EQ(std::signbit(got), negative) << t;
            EXPECT_EQ(std::fabs(got), expected) << t;
        } else {
            // Only "1e-9999" lies out of range: it underflows to zero.
            EXPECT_EQ(r.ec, std::errc::result_out_of_range) << t;
            EXPECT_EQ(double(lexer->tokenFloat()), 0.0) << t;
        }
        lexer->nextToken();
    }
    EXPECT_EQ(lexer->token(), vtEnd);
}

TEST(X3DLexer, StringLiteralsOfBothEncodings) {
    EXPECT_EQ(stringToX3DClassic("\\\"", true), "\"\\\\\\\"\"");
    EXPECT_EQ(stringToX3DClassic("\\\"", false), "\\\\\\\"");
    EXPECT_EQ(stringToX3DXml("a\"<\n&"), "\"a&quot;&lt;&#xA;&amp;\"");
    EXPECT_EQ(stringToX3DXml("&amp;'>\r\\"), "\"&amp;amp;&apos;&gt;&#xD;\\\"");
    EXPECT_EQ(stringToX3DXmlMulti("a\"b\\c"), "\"a\\&quot;b\\\\c\"");
    // A tab is kept as a reference: a raw one would read back as a blank.
    EXPECT_EQ(stringToX3DXmlMulti("a\tb"), "\"a&#x9;b\"");
}
