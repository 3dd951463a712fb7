// The value field classes: every type read from classic text and from XML attributes and written
// back, the errors of malformed values, comparison, interpolation, defaults and the registry.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DFieldValues : public X3DNodesTest {};

std::unique_ptr<TX3DField> makeField(std::string_view type, const std::string& name = "f") {
    TX3DFieldClass c = x3dFieldsManager().x3dTypeNameToClass(type);
    EXPECT_NE(c, nullptr) << type;
    return std::unique_ptr<TX3DField>(c->createUndefined(nullptr, false, name));
}

std::string readError(std::string_view type, const std::string& text, TX3DVersion version = x3d32) {
    auto field = makeField(type);
    try {
        readClassic(*field, text, version);
    } catch (const EX3DClassicReadError& e) {
        return e.message();
    }
    return "no error";
}

}  // namespace

TEST_F(X3DFieldValues, EveryTypeReadsAndWritesItsValue) {
    struct Case {
        std::string_view type;
        std::string classic;  // read from classic text
        std::string classicWritten;  // written in the classic encoding
        std::string xml;  // read from an XML attribute
        std::string xmlWritten;  // written as an XML attribute value
    };
    const std::vector<Case> cases = {
        {"SFBool", "TRUE", "TRUE", "false", "false"},
        {"SFFloat", "-1.5", "-1.5", "0.25", "0.25"},
        {"SFFloat", "3.4028234663852886E38", "3.4028234663852886E38", "0.1", "0.10000000149011612"},
        {"SFDouble", "0.1", "0.10000000000000001", "1.7976931348623157E308", "1.7976931348623157E308"},
        {"SFDouble", "4.9406564584124654E-324", "4.9406564584124654E-324", "-0.0", "-0"},
        // What the writer gives for negative zero, infinities and NaN reads back as itself.
        {"SFFloat", "-0", "-0", "-0", "-0"},
        {"SFFloat", "1e39", "Inf", "-Inf", "-Inf"},
        {"SFDouble", "Inf", "Inf", "NaN", "NaN"},
        {"MFFloat", "[ -0, -Inf, NaN ]", "[\r\n\t-0, -Inf, NaN,\r\n]", "+Inf -0", "Inf -0"},
        {"SFTime", "1e17", "1E17", "123456", "123456"},
        {"SFInt32", "-2147483648", "-2147483648", "2147483647", "2147483647"},
        {"SFInt32", "0x7FFFFFFF", "2147483647", "-0x10", "-16"},
        {"SFLong", "42", "42", "+7", "7"},
        {"SFVec2f", "1 2", "1 2", "-1,0.5", "-1 0.5"},
        {"SFVec3f", "1 -2 0.5", "1 -2 0.5", "0 0 0", "0 0 0"},
        {"SFColor", "1 0.5 0", "1 0.5 0", "0 0 1", "0 0 1"},
        {"SFVec4f", "1 2 3 4", "1 2 3 4", "0 0 0 1", "0 0 0 1"},
        {"SFColorRGBA", "1 1 1 0.5", "1 1 1 0.5", "0 0 0 0", "0 0 0 0"},
        {"SFVec2d", "0.1 2", "0.10000000000000001 2", "1 1", "1 1"},
        {"SFVec3d", "1e22 -1e-300 0", "1E22 -1E-300 0", "1 2 3", "1 2 3"},
        {"SFVec4d", "1 2 3 4", "1 2 3 4", "4 3 2 1", "4 3 2 1"},
        {"SFRotation", "0 1 0 3.14", "0 1 0 3.1400001049041748", "1 0 0 -1", "1 0 0 -1"},
        {"SFMatrix3f", "1 2 3 4 5 6 7 8 9", "1 2 3\r\n\t4 5 6\r\n\t7 8 9\r\n", "1 0 0 0 1 0 0 0 1",
         "1 0 0\r\n\t0 1 0\r\n\t0 0 1\r\n"},
        {"SFMatrix4d", "1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1", "1 0 0 0\r\n\t0 1 0 0\r\n\t0 0 1 0\r\n\t5 6 7 1\r\n",
         "2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1", "2 0 0 0\r\n\t0 2 0 0\r\n\t0 0 2 0\r\n\t0 0 0 1\r\n"},
        {"SFString", "\"a\\\"b\\\\c\"", "\"a\\\"b\\\\c\"", "a\"b<c", "\"a&quot;b&lt;c\""},
        {"SFString", "\"\"", "\"\"", "", "\"\""},
        {"SFImage", "1 2 3 0xFF0000 0x00FF00", "1 2 3\r\n\t0xFF0000 0x00FF00 ", "0 0 1", "0 0 1"},
        {"SFImage", "2 1 1 0 255", "2 1 1\r\n\t0x00 0xFF ", "1 1 2 0x80FF", "1 1 2\r\n\t0x80FF "},
        {"SFImage", "1 1 4 0x11223344", "1 1 4\r\n\t0x11223344 ", "0 5 3", "0 0 1"},
        {"MFBool", "[ TRUE FALSE ]", "[\r\n\tTRUE,\r\n\tFALSE,\r\n]", "true false true", "true false true"},
        {"MFInt32", "[]", "[]", "", ""},
        {"MFInt32", "[ 5 ]", "5", "5", "5"},
        {"MFInt32", "[ 1, -2, 3 ]", "[\r\n\t1, -2, 3,\r\n]", "1 -2 3", "1 -2 3"},
        {"MFLong", "7", "7", "7 8", "7 8"},
        {"MFFloat", "[1,2,3]", "[\r\n\t1, 2, 3,\r\n]", "1.5, 2", "1.5 2"},
        {"MFDouble", "[ 0.1 ]", "0.10000000000000001", "1 2", "1 2"},
        {"MFTime", "[ 0 1e20 ]", "[\r\n\t0, 1E20,\r\n]", "", ""},
        {"MFVec2f", "[ 1 2, 3 4 ]", "[\r\n\t1 2,\r\n\t3 4,\r\n]", "1 2 3 4", "1 2 3 4"},
        {"MFVec3f", "[ 1 2 3, 4 5 6 ]", "[\r\n\t1 2 3,\r\n\t4 5 6,\r\n]", "1 2 3, 4 5 6", "1 2 3 4 5 6"},
        {"MFVec3f", "1 2 3", "1 2 3", "1 2 3", "1 2 3"},
        {"MFColor", "[]", "[]", "1 0 0", "1 0 0"},
        {"MFVec4f", "[ 1 2 3 4 ]", "1 2 3 4", "0 0 0 1 1 1 1 1", "0 0 0 1 1 1 1 1"},
        {"MFColorRGBA", "[ 1 1 1 1 ]", "1 1 1 1", "", ""},
        {"MFVec2d", "[ 1 2 ]", "1 2", "1 2", "1 2"},
        {"MFVec3d", "[ 1 2 3 ]", "1 2 3", "1 2 3", "1 2 3"},
        {"MFVec4d", "[ 1 2 3 4 ]", "1 2 3 4", "1 2 3 4", "1 2 3 4"},
        {"MFRotation", "[ 0 1 0 1, 1 0 0 2 ]", "[\r\n\t0 1 0 1,\r\n\t1 0 0 2,\r\n]", "0 0 1 0", "0 0 1 0"},
        {"MFMatrix3f", "[ 1 0 0 0 1 0 0 0 1 ]", "1 0 0 0 1 0 0 0 1", "1 0 0 0 1 0 0 0 1", "1 0 0 0 1 0 0 0 1"},
        {"MFMatrix4f", "[]", "[]", "", ""},
        {"MFMatrix3d", "[ 1 2 3 4 5 6 7 8 9 ]", "1 2 3 4 5 6 7 8 9", "", ""},
        {"MFMatrix4d", "[]", "[]", "", ""},
        {"MFString", "[ \"a\" \"b\\\"\" ]", "[\r\n\t\"a\",\r\n\t\"b\\\"\",\r\n]", "\"a\" \"b\\\"\\\\\"",
         "'\"a\" \"b\\&quot;\\\\\"'"},
        {"MFString", "\"one\"", "\"one\"", "plain.png", "'\"plain.png\"'"},
    };
    Warnings warnings;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.classic + " | " + c.xml);
        auto field = makeField(c.type);
        readClassic(*field, c.classic);
        TMemoryStream stream;
        TX3DWriterNames writer(&stream, x3d32, xeClassic);
        field->saveToStreamValue(writer);
        EXPECT_EQ(streamText(stream), c.classicWritten);
        // What was written reads back to an equal value.
        auto again = makeField(c.type);
        readClassic(*again, c.classicWritten);
        EXPECT_TRUE(again->equals(field.get()));

        TX3DReaderNames reader("", x3d32);
        auto xml = makeField(c.type);
        xml->parseXMLAttribute(c.xml, reader);
        EXPECT_EQ(writeValue(*xml, xeXML), c.xmlWritten);
    }
}

TEST_F(X3DFieldValues, MalformedValuesGiveTheErrorWithLineAndColumn) {
    struct Case {
        std::string_view type;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"SFFloat", "nan", "Error: at line 1, col 4: Need float number, got \"nan\""},
        {"SFDouble", "\n -inf",
         "Error: at line 2, col 3: -, EInt64 (\"-\" is an invalid integer), EFloat (\"-\" is an invalid float)"},
        {"SFFloat", "1e5000", "Error: at line 1, col 7: Float invalid: 1e5000"},
        {"SFInt32", "1.5", "Error: at line 1, col 4: Need integer, got float 1.5"},
        {"SFBool", "2", "Error: at line 1, col 2: want: boolean constant (TRUE, FALSE), found: integer 2"},
        {"SFBool", "NULL", "Error: at line 1, col 5: want: boolean constant (TRUE, FALSE), found: keyword \"NULL\""},
        {"SFBool", "yes", "Error: at line 1, col 4: Need boolean constant (TRUE, FALSE), got \"yes\""},
        {"SFVec3f", "1 2", "Error: at line 1, col 4: Need float number, got end of stream"},
        {"SFString", "abc", "Error: at line 1, col 4: Need string, got \"abc\""},
        {"SFImage", "2 2 5 1 2 3 4", "Error: at line 1, col 8: SFImage: CompsCnt 5 invalid"},
        {"SFImage", "1 1 3", "Error: at line 1, col 6: Need integer, got end of stream"},
        {"SFImage", "-1 2 3 0 0", "Error: at line 1, col 9: SFImage: size -1 x 2 invalid"},
        {"SFImage", "65536 65536 1", "Error: at line 1, col 14: SFImage: size 65536 x 65536 invalid"},
        {"MFVec3f", "[ 1 2 3,\n 4 5 ]", "Error: at line 2, col 7: Need float number, got \"]\""},
        {"MFFloat", "[ 1 2", "Error: at line 1, col 6: Need float number, got end of stream"},
        {"MFString", "[ \"a\" b ]", "Error: at line 1, col 8: Need string, got \"b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(readError(c.type, c.text), c.message) << c.type << " " << c.text;
}

TEST_F(X3DFieldValues, SingleNumbersFollowTheirFlags) {
    Warnings warnings;
    TSFFloat nonnegative(nullptr, false, "r", -3, true);
    EXPECT_EQ(nonnegative.value(), 3);
    EXPECT_EQ(nonnegative.defaultValue(), 3);
    readClassic(nonnegative, "-2.5");
    EXPECT_EQ(nonnegative.value(), 2.5f);
    // The absolute value first, then the angle factor of the file's UNIT statement.
    nonnegative.angle = true;
    auto lexer = TX3DLexer::createForPartialString("-2", x3d33);
    TX3DReaderNames reader("", x3d33);
    reader.unitConversion("angle", 0.5);
    nonnegative.parseValue(*lexer, reader);
    EXPECT_EQ(nonnegative.value(), 1);

    TSFBool b(nullptr, false, "b");
    readClassic(b, "1", vrml1);
    EXPECT_TRUE(b.value());
    EXPECT_TRUE(warnings.list.empty());
    readClassic(b, "0", vrml97);
    EXPECT_FALSE(b.value());
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|Bool: ordinal needed"});
    warnings.clear();

    TSFInt32 i(nullptr, false, "i", 0, true);
    readClassic(i, "3000000000");
    EXPECT_EQ(i.value(), 1);  // -1 made non-negative
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|3000000000 needs i64"});
    readClassic(i, "-5");
    EXPECT_EQ(i.value(), 5);
}

// A list reserves its room from the words ahead before it reads: a well-formed list ends with
// exactly its items' room, whatever the brackets, commas and comments around the numbers.
TEST_F(X3DFieldValues, ListsEndWithTheRoomOfTheirItems) {
    struct Case {
        std::string text;
        bool xml;
        TX3DVersion version;
        std::vector<int32_t> indices;  // read into an MFInt32
        int32_t points;  // read into an MFVec3f from the same kind of text
    };
    const Case cases[] = {
        {"[ 0 1 2 -1 3 4 5 -1 ]", false, x3d32, {0, 1, 2, -1, 3, 4, 5, -1}, -1},
        {"[1,2,3]", false, x3d32, {1, 2, 3}, 1},
        {"[ 1, 2, 3 ]", false, vrml1, {1, 2, 3}, -1},
        {"[ 1 2 3 # a comment\n 4 5 6]", false, x3d32, {1, 2, 3, 4, 5, 6}, 2},
        {"[]", false, x3d32, {}, 0},
        {"[ 3000000000 7 ]", false, x3d32, {-1, 7}, -1},
        {"0 1 2 -1 3 4 5 -1", true, x3d32, {0, 1, 2, -1, 3, 4, 5, -1}, -1},
        {"1,2,3  4 5 6 ", true, x3d32, {1, 2, 3, 4, 5, 6}, 2},
        {"", true, x3d32, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Warnings warnings;
        auto read = [&](TX3DField& field) {
            TX3DReaderNames reader("", c.version);
            if (c.xml)
                field.parseXMLAttribute(c.text, reader);
            else
                readClassic(field, c.text, c.version);
        };
        TMFInt32 indices(nullptr, false, "coordIndex");
        read(indices);
        const std::vector<int32_t> got(indices.items().list(), indices.items().list() + indices.count());
        EXPECT_EQ(got, c.indices);
        EXPECT_EQ(indices.items().capacity(), indices.count());
        EXPECT_EQ(warnings.has("3000000000 needs i64"), c.text.find("3000000000") != std::string::npos);
        if (c.points < 0) continue;
        TMFVec3f points(nullptr, false, "point");
        read(points);
        EXPECT_EQ(points.count(), c.points);
        EXPECT_EQ(points.items().capacity(), c.points);
        if (c.points) {
            EXPECT_EQ(points.items().list()[c.points - 1][2], float(3 * c.points));
        }
    }
}

// Number lists of XML attributes are read without the lexer when they hold plain numbers only:
// every text must give what the lexer gives it, items, room and warnings, also a text that
// turns out not to be plain halfway, or at once (which leaves the list as it was).
TEST_F(X3DFieldValues, PlainNumberAttributesReadAsTheLexerReadsThem) {
    const char* tokens[] = {"1",     "-0",      "+5",   "0.5",   ".5",         "5.",       "1e3",     "1E-2",
                            "-.25e+1", "007",  "3000000000", "-2147483648", "9007199254740993", "0x1F", "#c",
                            "-Inf",  "NaN",     "1e",   ".",     "1a",         "1e999",    "1e-999",  "2.5e-3"};
    constexpr size_t plainTokens = 13;
    const char* blanks[] = {" ", "  ", "\t", "\n", "\r\n", ", "};
    std::mt19937 rng(146);
    // A decimal of up to 20 digits with its point anywhere and an exponent or not: the digits
    // and scales at which a double's conversion can be done exactly, and just beyond.
    auto decimal = [&] {
        std::string t = rng() % 2 ? "-" : "";
        const int digits = 1 + int(rng() % 20);
        const int point = int(rng() % uint32_t(digits + 2)) - 1;
        for (int k = 0; k < digits; ++k) {
            if (k == point) t += '.';
            t += char('0' + rng() % 10);
        }
        if (point < 0 || point >= digits) t += ".";
        if (rng() % 2) t += "e" + std::to_string(int(rng() % 61) - 30);
        return t;
    };
    std::vector<std::string> texts = {"", " ", "1 2 3", "1 2", "0.1 0.2 0.3 0.4 0.5 0.6", "1 2 3 4 5",
                                      "0.1 1e22 1e23 4.5e-22 9007199254740992.5 123456789012345678e-3",
                                      "true", "false", " true", "TRUE", "false 1", "falsehood"};
    for (int i = 0; i < 3000; ++i) {
        std::string t;
        const int n = int(rng() % 9);
        for (int k = 0; k < n; ++k) {
            if (k || rng() % 3 == 0) t += blanks[rng() % std::size(blanks)];
            // Mostly plain numbers, now and then another token.
            const uint32_t kind = rng() % 8;
            t += kind < 3 ? decimal() : tokens[kind < 7 ? rng() % plainTokens : rng() % std::size(tokens)];
        }
        texts.push_back(t);
    }
    // Long lists, whose room grows as they are read, and one that stops being plain at its end.
    std::string longText;
    for (int k = 0; k < 30000; ++k) longText += std::to_string(k % 977) + (k % 7 ? " " : ",\n");
    texts.push_back(longText);
    texts.push_back(longText + " 0x1F");
    Warnings warnings;
    const struct {
        std::string_view type;
        const char* start;
    } types[] = {{"MFInt32", "[ 7 8 9 10 11 12 ]"},
                 {"MFFloat", "[ 7 8 9 10 11 12 ]"},
                 {"MFVec3f", "[ 7 8 9 10 11 12 ]"},
                 {"MFVec2d", "[ 7 8 9 10 11 12 ]"},
                 {"MFColor", "[ 0.7 0.8 0.9 ]"},
                 {"SFVec3f", "7 8 9"},
                 {"SFVec2d", "7 8"},
                 {"SFColorRGBA", "0.7 0.8 0.9 1"},
                 {"SFRotation", "0 1 0 2"},
                 {"SFBool", "TRUE"}};
    for (const auto& [type, start] : types) {
        for (const std::string& text : texts) {
            TX3DReaderNames reader("", x3d32);
            auto fast = makeField(type), lexed = makeField(type);
            // Both start from the same value, which a text of no plain first number keeps.
            readClassic(*fast, start);
            readClassic(*lexed, start);
            if (auto* f = dynamic_cast<TMFFloat*>(fast.get())) {
                f->angle = true;
                static_cast<TMFFloat&>(*lexed).angle = true;
            }
            reader.angleConversionFactor = 0.5L;
            warnings.clear();
            fast->parseXMLAttribute(text, reader);
            const std::vector<std::string> fastWarnings = warnings.list;
            warnings.clear();
            lexed->TX3DField::parseXMLAttribute(text, reader);
            ASSERT_EQ(fastWarnings, warnings.list) << type << " '" << text << "'";
            ASSERT_EQ(writeValue(*fast, xeClassic), writeValue(*lexed, xeClassic)) << type << " '" << text << "'";
            if (auto* a = dynamic_cast<TX3DSimpleMultField*>(fast.get()))
                ASSERT_EQ(a->count(), static_cast<TX3DSimpleMultField*>(lexed.get())->count())
                    << type << " '" << text << "'";
        }
    }
    // The room too, which a plain text and a lexed one leave equal to the count.
    TX3DReaderNames reader("", x3d32);
    TMFVec3f points(nullptr, false, "point");
    points.parseXMLAttribute("0 0 0 1 1 1", reader);
    EXPECT_EQ(points.items().capacity(), points.count());
}

TEST_F(X3DFieldValues, ComparisonsUseTheToleranceOfTheirType) {
    auto equal = [](std::string_view type, const std::string& a, const std::string& b) {
        auto fa = makeField(type), fb = makeField(type);
        readClassic(*fa, a);
        readClassic(*fb, b);
        return fa->equals(fb.get());
    };
    EXPECT_TRUE(equal("SFFloat", "1000", "1000.09"));
    EXPECT_FALSE(equal("SFFloat", "0", "0.0002"));
    EXPECT_TRUE(equal("SFFloat", "0", "0.0001"));
    EXPECT_FALSE(equal("SFVec3f", "1 2 3", "1 2.000001 3"));
    EXPECT_TRUE(equal("SFVec3f", "1 2 3", "1 2.00000001 3"));
    EXPECT_FALSE(equal("SFDouble", "1", "1.000000001"));
    EXPECT_TRUE(equal("SFRotation", "0 1 0 1000", "0 1 0 1000.05"));
    EXPECT_FALSE(equal("MFFloat", "[ 1 2 ]", "[ 1 2.000001 ]"));
    EXPECT_FALSE(equal("MFVec3f", "[ 1 2 3, 4 5 6 ]", "[ 1 2 3 ]"));
    EXPECT_TRUE(equal("MFString", "[ \"a\" ]", "\"a\""));
    // Equal infinities and two NaNs are the same value in the items of every list and in a single
    // vector or matrix, as in a list of numbers: a vector or matrix with them equals the value it
    // writes.
    EXPECT_TRUE(equal("MFFloat", "[ Inf, NaN ]", "[ Inf, NaN ]"));
    EXPECT_TRUE(equal("MFVec2f", "1e39 6e11", "Inf 6e11"));
    EXPECT_TRUE(equal("MFVec3d", "[ -Inf NaN 1, 2 3 4 ]", "[ -Inf NaN 1, 2 3 4 ]"));
    EXPECT_TRUE(equal("MFMatrix3f", "Inf 0 0 0 1 0 0 0 NaN", "Inf 0 0 0 1 0 0 0 NaN"));
    EXPECT_TRUE(equal("SFVec3f", "666666666666666666666666666666666666666 NaN 6e11", "Inf NaN 6e11"));
    EXPECT_TRUE(equal("SFColorRGBA", "-Inf 0 0 1", "-Inf 0 0 1"));
    EXPECT_TRUE(equal("SFMatrix3d", "Inf 0 0 0 1 0 0 0 NaN", "Inf 0 0 0 1 0 0 0 NaN"));
    EXPECT_TRUE(equal("SFMatrix", "6 6 6 6e66 6 6 6 6 6 6 6 6 6 6 6 6", "6 6 6 Inf 6 6 6 6 6 6 6 6 6 6 6 6"));
    EXPECT_FALSE(equal("SFMatrix4f", "Inf 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", "-Inf 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"));
    EXPECT_TRUE(equal("SFRotation", "0 2e93 0 7", "0 Inf 0 7"));
    EXPECT_TRUE(equal("SFRotation", "NaN 0 1 7", "NaN 0 1 7"));
    EXPECT_FALSE(equal("SFRotation", "0 Inf 0 7", "0 -Inf 0 7"));
    EXPECT_FALSE(equal("MFVec2f", "Inf 1", "-Inf 1"));
    EXPECT_FALSE(equal("MFVec2f", "NaN 1", "0 1"));
    // Names take part; an exact comparison ignores them.
    auto a = makeField("SFFloat", "a"), b = makeField("SFFloat", "b");
    EXPECT_FALSE(a->equals(b.get()));
    EXPECT_TRUE(a->fastEqualsValue(b.get()));
}

TEST_F(X3DFieldValues, DefaultsDecideWhatIsWritten) {
    TMFFloat one(nullptr, false, "one", {5});
    EXPECT_EQ(one.defaultValuesCount(), 1);
    EXPECT_EQ(writeField(one, xeClassic), "");
    one.items().items(0) = 6;
    EXPECT_EQ(writeField(one, xeClassic), "one 6\r\n");
    TMFFloat two(nullptr, false, "two", {5, 6});
    EXPECT_EQ(two.defaultValuesCount(), -1);
    EXPECT_EQ(writeField(two, xeClassic), "two [\r\n\t5, 6,\r\n]\r\n");
    TMFInt32 empty(nullptr, false, "empty", {});
    EXPECT_EQ(writeField(empty, xeXML), "");
    empty.items().add(1);
    EXPECT_EQ(writeField(empty, xeXML), "\r\nempty=\"1\"");
    TSFString s(nullptr, false, "s", "a");
    s.setValue("x\"y");
    EXPECT_EQ(writeField(s, xeXML), "\r\ns=\"x&quot;y\"");
    TMFString strings(nullptr, false, "url", {"a", "b"});
    strings.items().add("c");
    EXPECT_EQ(writeField(strings, xeXML), "\r\nurl='\"a\" \"b\" \"c\"'");
    // A matrix field ends with an empty line in the classic encoding.
    TSFMatrix3f m(nullptr, false, "m", TMatrix3Single{});
    m.setValue({{{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}}});
    EXPECT_EQ(writeField(m, xeClassic), "m 1 0 0\r\n\t0 1 0\r\n\t0 0 1\r\n\r\n");
    // An image is always written, a bit mask too.
    TSFImage image(nullptr, false, "image");
    EXPECT_EQ(writeField(image, xeClassic), "image 0 0 1\r\n");
}

TEST_F(X3DFieldValues, InterpolationOfSingleAndMultipleValues) {
    TSFFloat f(nullptr, false, "f"), f1(nullptr, false, "a", 1), f2(nullptr, false, "b", 3);
    ASSERT_TRUE(f.canAssignLerp());
    f.assignLerp(0.25, &f1, &f2);
    EXPECT_EQ(f.value(), 1.5f);
    TSFRotation r(nullptr, false, "r"), r1(nullptr, false, "a", {{0, 1, 0}}, 0),
        r2(nullptr, false, "b", {{0, 1, 0}}, 3.14f);
    r.assignLerp(0.5, &r1, &r2);
    EXPECT_NEAR(r.axis()[1], 1, 1e-6);
    EXPECT_NEAR(r.rotationRad(), 1.57, 1e-6);
    EXPECT_FALSE(TSFBool(nullptr, false, "b").canAssignLerp());
    EXPECT_THROW(f.assignLerp(0.5, &f1, &r1), EX3DFieldAssignInvalidClass);

    TMFRotation m(nullptr, false, "m"), m1(nullptr, false, "a", {{{0, 1, 0, 0}}}),
        m2(nullptr, false, "b", {{{0, 1, 0, 2}}});
    m.assignLerp(0.5, &m1, &m2);
    ASSERT_EQ(m.count(), 1);
    EXPECT_EQ(m.items().items(0), (TVector4Single{{0, 1, 0, 1}}));
    TMFVec3f v(nullptr, false, "v"), v2(nullptr, false, "two", {{}, {}}), v3(nullptr, false, "three", {{}, {}, {}});
    try {
        v.assignLerp(0.5, &v2, &v3);
        FAIL();
    } catch (const EX3DMultFieldDifferentCount& e) {
        EXPECT_EQ(e.message(), "two,2 <> three,3");
    }
    // Lerp into one of its own operands.
    TMFFloat a(nullptr, false, "a", {0, 10}), b(nullptr, false, "b", {10, 20});
    a.assignLerp(0.5, &a, &b);
    EXPECT_EQ(a.items().items(0), 5);
    EXPECT_EQ(a.items().items(1), 15);
}

TEST_F(X3DFieldValues, RotationsTurnPointsAndWarnAboutAZeroAxis) {
    Warnings warnings;
    TSFRotation r(nullptr, false, "r", {{0, 0, 1}}, float(M_PI / 2));
    const TVector3Single p = r.rotatedPoint({{1, 0, 0}});
    EXPECT_NEAR(p[0], 0, 1e-6);
    EXPECT_NEAR(p[1], 1, 1e-6);
    TSFRotation zero(nullptr, false, "z");
    EXPECT_EQ(zero.rotatedPoint({{1, 2, 3}}), (TVector3Single{{1, 2, 3}}));
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|SFRotation z: rotationVector0"});
    zero.setValueDeg({{1, 0, 0, 180}});
    EXPECT_FLOAT_EQ(zero.rotationRad(), float(M_PI));
}

TEST_F(X3DFieldValues, ImagePixelsArePackedFromTheMostSignificantByte) {
    TSFImage image(nullptr, false, "image");
    readClassic(image, "1 2 3 0xFF0000 0x00FF00");
    ASSERT_EQ(image.value()->width(), 1);
    ASSERT_EQ(image.value()->height(), 2);
    EXPECT_EQ(image.value()->colorComponentsCount(), 3);
    const uint8_t* p = image.value()->rawPixels();
    EXPECT_EQ(std::vector<int>(p, p + 6), (std::vector<int>{255, 0, 0, 0, 255, 0}));
    TSFImage copy(nullptr, false, "image");
    copy.assign(image);
    EXPECT_NE(copy.value(), image.value());
    EXPECT_EQ(writeValue(copy, xeClassic), "1 2 3\r\n\t0xFF0000 0x00FF00 ");
    readClassic(image, "0 0 1");
    EXPECT_TRUE(image.value()->isEmpty());
}

TEST_F(X3DFieldValues, StringFieldsOfXmlAndEnumerations) {
    Warnings warnings;
    TX3DReaderNames reader("", x3d32);
    TSFString s(nullptr, false, "s");
    s.parseXMLAttribute("\"abc\"", reader);
    EXPECT_EQ(s.value(), "abc");
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|SFString: Quotes unneeded around \"abc\""});
    s.parseXMLAttribute("\"", reader);
    EXPECT_EQ(s.value(), "\"");
    warnings.clear();

    TMFString urls(nullptr, false, "url");
    urls.parseXMLAttribute("\"a.png\" \"b.png\"", reader);
    EXPECT_EQ(urls.count(), 2);
    EXPECT_TRUE(warnings.list.empty());
    urls.parseXMLAttribute("textures/c d.png", reader);
    ASSERT_EQ(urls.count(), 1);
    EXPECT_EQ(urls.items().strings(0), "textures/c d.png");
    ASSERT_EQ(warnings.list.size(), 1u);
    EXPECT_EQ(warnings.list[0], "X3d|MFString url: ERead: Error: at line 1, col 11: Need string, got \"textures/c\"");
    warnings.clear();

    TSFStringEnum e(nullptr, false, "sort", {"NONE", "ALL"}, 0);
    EXPECT_EQ(e.value(), "NONE");
    readClassic(e, "\"all\"");
    EXPECT_EQ(e.value(), "all");
    EXPECT_EQ(e.enumValue(), 1);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|Field sort: all should be uppercase"});
    warnings.clear();
    readClassic(e, "\"XYZ\"");
    EXPECT_EQ(e.enumValue(), 0);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|Field sort: enum XYZ unknown"});
    EXPECT_EQ(e.x3dType(), "SFString");
    EXPECT_EQ(e.eventFieldClass(), fieldClassOf<TSFString>());
}

TEST_F(X3DFieldValues, Vrml1BitMasksAndEnumerations) {
    TSFBitMask parts(nullptr, false, "parts", {"SIDES", "BOTTOM", "TOP"}, "NONE", "ALL", {true, true, true});
    readClassic(parts, "(SIDES|TOP)", vrml1);
    EXPECT_TRUE(parts.flag(0));
    EXPECT_FALSE(parts.flag(1));
    EXPECT_TRUE(parts.flag(2));
    EXPECT_EQ(writeValue(parts, xeClassic, vrml1), "(SIDES|TOP)");
    readClassic(parts, "ALL", vrml1);
    EXPECT_EQ(writeValue(parts, xeClassic, vrml1), "ALL");
    readClassic(parts, "NONE", vrml1);
    EXPECT_EQ(writeValue(parts, xeClassic, vrml1), "NONE");
    EXPECT_EQ(readError("SFBitMask", "FOO", vrml1), "Error: at line 1, col 4: Bitmask invalid: \"FOO\"");

    TSFEnum e(nullptr, false, "binding", {"DEFAULT", "OVERALL"}, 0);
    readClassic(e, "OVERALL", vrml1);
    EXPECT_EQ(e.value(), 1);
    EXPECT_EQ(writeValue(e, xeClassic, vrml1), "OVERALL");
    EXPECT_EQ(readError("SFEnum", "OVERALL", vrml1), "Error: at line 1, col 8: Enum invalid: \"OVERALL\"");
}

TEST_F(X3DFieldValues, TheRegistryFindsClassesByExactTypeName) {
    TX3DFieldsManager& registry = x3dFieldsManager();
    EXPECT_EQ(registry.x3dTypeNameToClass("MFVec3f"), fieldClassOf<TMFVec3f>());
    EXPECT_EQ(registry.x3dTypeNameToClass("mfvec3f"), nullptr);
    EXPECT_EQ(registry.x3dTypeNameToClass("SFNode"), fieldClassOf<TSFNode>());
    EXPECT_EQ(registry.x3dTypeNameToClass("MFNode"), fieldClassOf<TMFNode>());
    // The enumerated string field answers SFString but is not found as such.
    EXPECT_EQ(registry.x3dTypeNameToClass("SFString"), fieldClassOf<TSFString>());
    EXPECT_EQ(registry.x3dTypeNameToClass("XFAny"), nullptr);
    // Exposed events carry the class of their field.
    auto color = makeField("SFColor");
    color->setExposed(true);
    EXPECT_EQ(color->eventIn()->fieldClass(), fieldClassOf<TSFColor>());
    EXPECT_NE(dynamic_cast<TSFColorEvent*>(color->eventIn()), nullptr);
    EXPECT_EQ(x3dChangesToStr({0, 3, 35}), "[0,3,35]");
    EXPECT_EQ(x3dChangesToStr({}), "[]");
}
