#include "trevix/foundation/vxNumText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "trevix/foundation/vxDecimalRound.h"
#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxMathKernel.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {
namespace {

const long double kInf = std::numeric_limits<long double>::infinity();
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Texts are checked with '.' as the process-wide separator unless a test installs another.
class NumText : public ::testing::Test {
protected:
    void SetUp() override { previous_ = setDecimalSeparator('.'); }
    void TearDown() override { setDecimalSeparator(previous_); }
    char previous_ = '.';
};

TEST_F(NumText, DecimalExpansion) {
    TdecimalExpansion ex;
    decimalExpansion(1234.5L, 18, noDecimalLimit, ex);
    EXPECT_STREQ(ex.digits, "12345");
    EXPECT_EQ(ex.exponent, 4);
    decimalExpansion(0.001L, 18, noDecimalLimit, ex);
    EXPECT_STREQ(ex.digits, "1");
    EXPECT_EQ(ex.exponent, -2);
    decimalExpansion(-9.96L, 2, noDecimalLimit, ex);  // rounding carries into a new digit
    EXPECT_STREQ(ex.digits, "1");
    EXPECT_EQ(ex.exponent, 2);
    EXPECT_TRUE(ex.negative);
    decimalExpansion(0.125L, 18, 2, ex);  // the decimal limit rounds once, halves to even
    EXPECT_STREQ(ex.digits, "12");
    decimalExpansion(0.004L, 18, 2, ex);
    EXPECT_EQ(ex.digitCount, 0);
    decimalExpansion(kNaN, 18, noDecimalLimit, ex);
    EXPECT_EQ(ex.exponent, -32768);
    decimalExpansion(-kInf, 18, noDecimalLimit, ex);
    EXPECT_EQ(ex.exponent, 32767);
    decimalExpansion(LDBL_MAX, 18, noDecimalLimit, ex);
    EXPECT_EQ(ex.exponent, 4933);
    EXPECT_EQ(ex.digitCount, 18);
}

TEST_F(NumText, GeneralNotation) {
    const struct {
        long double x;
        const char* text;
    } cases[] = {
        {-0.0L, "-0"},
        {0.0L, "0"},
        {kNaN, "nan"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {1e-5L, "0.00001"},
        {1e-6L, "1e-6"},
        {1e15L, "1e15"},
        {999999999999999.0L, "999999999999999"},
        {(long double)(0.1 + 0.2), "0.3"},
        {-2.5L, "-2.5"},
        {1.5e20L, "1.5e20"},
        {2e-7L, "2e-7"},
        {123456.789L, "123456.789"},
        {-0.000123L, "-0.000123"},
        {1e4000L, "1e4000"},
        {9.99999999999999999L, "10"},
    };
    for (const auto& c : cases) EXPECT_EQ(floatToStrGeneral(c.x), c.text);
    EXPECT_EQ(floatToStrSafe(0, 4, 0, 3.14159L), "3.142");
    EXPECT_EQ(floatToStrSafe(0, 40, 0, 0.1L), "0.1");  // precision capped at 17
    setDecimalSeparator(',');
    EXPECT_EQ(floatToStrGeneral(-2.5L), "-2,5");
}

TEST_F(NumText, FixedNotation) {
    EXPECT_EQ(floatToStrSafe(2, 0, 2, 3.14159L), "3.14");
    EXPECT_EQ(floatToStrSafe(2, 0, 0, 2.5L), "2");
    EXPECT_EQ(floatToStrSafe(2, 0, -1, 7), "7.00");  // -1 means 2
    EXPECT_EQ(floatToStrSafe(2, 0, 3, -0.0L), "-0.000");
    EXPECT_EQ(floatToStrSafe(2, 0, 1, 1e20L), "100000000000000000000.0");
    EXPECT_EQ(floatToStrSafe(2, 0, 2, -0.004L), "0.00");
    EXPECT_EQ(floatToStrSafe(2, 0, 30, 0.5L), "0.500000000000000000");
    EXPECT_EQ(floatToStrSafe(2, 0, 2, kNaN), "nan");
}

TEST_F(NumText, GroupedNotation) {
    EXPECT_EQ(floatToStrGrouped(0, 2, true, 1234567.891L), "1 234 567.89");
    EXPECT_EQ(floatToStrGrouped(1, 2, true, 1234567.891L), "1 234 567,89");
    EXPECT_EQ(decimalSeparator(), '.');  // the kind was installed for the call only
    EXPECT_EQ(floatToStrGrouped(0, 4, true, 0.1234567L), "0.123 5");
    EXPECT_EQ(floatToStrGrouped(0, 0, true, -123456), "-123 456");
    EXPECT_EQ(floatToStrGrouped(0, 3, true, -1234567.891L), "-1 234 567.891");
    EXPECT_EQ(floatToStrGrouped(0, 2, true, 123.5L), "123.50");
    EXPECT_EQ(floatToStrGrouped(0, 2, false, 2.675), "2.68");  // the stored value is a hair below
    EXPECT_EQ(floatToStrGrouped(0, 0, false, 2.5L), "2");
    EXPECT_EQ(floatToStrGrouped(1, 2, true, kNaN), "nan");
    setDecimalSeparator(',');
    EXPECT_EQ(floatToStrGrouped(7, 1, false, 0.25L), "0,2");  // the current separator
}

TEST_F(NumText, ExponentNotation) {
    EXPECT_EQ(floatToStrExp(0, 2, 3, false, 12345), "1.23e+04");
    EXPECT_EQ(floatToStrExp(0, 2, 1, false, 12345), "1.23e4");
    EXPECT_EQ(floatToStrExp(0, 2, 3, false, 0), "0.00e+00");
    EXPECT_EQ(floatToStrExp(0, 1, 3, false, -1.5e-12L), "-1.5e-12");
    EXPECT_EQ(floatToStrExp(0, 1, 3, false, 4.2e123L), "4.2e+123");
    EXPECT_EQ(floatToStrExp(0, 1, 0, false, 4.2e-5L), "4.2e-5");
    EXPECT_EQ(floatToStrExp(1, 3, 2, false, 0.5L), "5,000e-1");
    EXPECT_EQ(floatToStrExp(0, 2, 3, false, 9.999L), "1.00e+01");  // never a mantissa of 10
    EXPECT_EQ(floatToStrExp(0, 2, 3, false, -kInf), "-inf");
}

TEST_F(NumText, CompactNotation) {
    EXPECT_EQ(floatToStrCompact(6, 0, 0, 0.001L), "0.001");
    EXPECT_EQ(floatToStrCompact(6, 0, 0, 0.0001L), "1e-4");
    EXPECT_EQ(floatToStrCompact(6, 0, 0, 1234567), "1234570");
    EXPECT_EQ(floatToStrCompact(6, 0, 0, 12345678), "1.23457e7");
    EXPECT_EQ(floatToStrCompact(6, 0, 0, -2.5L), "-2.5");
    EXPECT_EQ(floatToStrCompact(6, 0, 0, -0.0L), "-0");
    EXPECT_EQ(floatToStrCompact(3, 2, 0, 0.05L), "5e-2");
    EXPECT_EQ(floatToStrCompact(3, 0, 4, 1e6L), "1e6");
    EXPECT_EQ(floatToStrCompact(3, 0, 4, 1e5L), "1e5");
    EXPECT_EQ(floatToStrCompact(3, 0, 4, 1e3L), "1000");
    EXPECT_EQ(floatToStrCompact(3, 0, 2, 120), "120");  // above the limit but within digitCount + 1
    EXPECT_EQ(floatToStrCompact(6, 0, 0, kNaN), "nan");
}

TEST_F(NumText, ParsingSpecialWordsAndDefaults) {
    EXPECT_TRUE(std::isnan(strToFloatSafe("NaN", 0)));
    EXPECT_TRUE(std::isnan(strToFloatSafe("na", 0)));
    EXPECT_EQ(strToFloatSafe("abc", 7), 7.0L);
    EXPECT_EQ(strToFloatSafe("INF", 0), kInf);
    EXPECT_EQ(strToFloatSafe("+inf", 0), kInf);
    EXPECT_EQ(strToFloatSafe("-Inf", 0), -kInf);
    const struct {
        const char* text;
        bool ok;
        long double value;
    } cases[] = {
        {"1.5", true, 1.5L},        {" -2.5e3 ", true, -2500}, {"+.5", true, 0.5L},    {"5.", true, 5},
        {"1E-2", true, 0.01L},      {"1e+2", true, 100},       {"", false, 0},         {".", false, 0},
        {"1e", false, 0},           {"1,5", false, 0},         {"1.5.2", false, 0},    {"0x10", false, 0},
        {"1 000", false, 0},        {"--1", false, 0},         {"infinity", false, 0}, {"1e99999", true, kInf},
        {"-1e-99999", true, -0.0L},
    };
    for (const auto& c : cases) {
        const long double v = strToFloatSafe(c.text, 42);
        if (!c.ok) {
            EXPECT_EQ(v, 42.0L) << c.text;
            continue;
        }
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
    }
    setDecimalSeparator(',');
    EXPECT_EQ(strToFloatSafe("1,5", 0), 1.5L);
    EXPECT_EQ(strToFloatSafe("1.5", 0), 0.0L);
}

TEST_F(NumText, ParsedNaNHasTheProgramsPattern) {
    const long double n = strToFloatSafe("nan", 0);
    EXPECT_TRUE(std::signbit(n));
    EXPECT_TRUE(isNaNExt(n));
}

TEST_F(NumText, OwnOutputReadsBack) {
    const long double values[] = {0,       -0.0L,       1,        -2.5L, 0.1L, 1e-300L, 123456789.125L, -9.87654321e45L,
                                  1e4000L, 1.18e-4931L, LDBL_MAX, kInf,  -kInf};
    for (const char sep : {'.', ','}) {
        setDecimalSeparator(sep);
        for (long double x : values) {
            const std::string general = floatToStrSafe(0, 17, 0, x);
            const long double back = strToFloatSafe(general, 42);
            EXPECT_NE(back, 42.0L) << general;
            if (std::isfinite(x) && fabsl(x) < 1e4000L) {
                EXPECT_LE(fabsl(back - x), fabsl(x) * 1e-16L) << general;
            }
            EXPECT_EQ(std::signbit(back), std::signbit(x)) << general;
            const std::string expText = floatToStrExp(2, 12, 3, false, x);
            EXPECT_NE(strToFloatSafe(expText, 42), 42.0L) << expText;
            const std::string fixed = floatToStrSafe(2, 0, 4, x);
            EXPECT_NE(strToFloatSafe(fixed, 42), 42.0L) << fixed;
            const std::string compact = floatToStrCompact(18, 0, 0, x);
            EXPECT_NE(strToFloatSafe(compact, 42), 42.0L) << compact;
        }
    }
    setDecimalSeparator('.');
    EXPECT_EQ(strToFloatSafe(floatToStrGeneral(0.3L), 0), 0.3L);
    EXPECT_EQ(strToFloatSafe(floatToStrSafe(2, 0, 2, 2.5L), 0), 2.5L);
    EXPECT_EQ(strToFloatSafe(floatToStrExp(0, 2, 3, false, 12345), 0), 12300.0L);
}

TEST_F(NumText, UnicodeParses) {
    auto chars = [](const char16_t* s) { return TUnicodeCharArray(s, s + std::char_traits<char16_t>::length(s)); };
    EXPECT_EQ(unicodeCharsToFloat(chars(u"2.5")), 2.5L);
    EXPECT_TRUE(std::isnan(unicodeCharsToFloat(chars(u"x2"))));
    EXPECT_EQ(unicodeCharsToFloatDef(chars(u"x2"), 3), 3.0L);
    EXPECT_EQ(unicodeCharsToFloat(chars(u"1e400")), 1e400L);
    EXPECT_EQ(unicodeCharsToDouble(chars(u"1e400")), HUGE_VAL);  // beyond the double range
    EXPECT_EQ(unicodeCharsToDouble(chars(u"-1e400")), -HUGE_VAL);
    EXPECT_EQ(unicodeCharsToDouble(chars(u"-inf")), -HUGE_VAL);
    EXPECT_TRUE(std::isnan(unicodeCharsToDouble(chars(u"\u00b2"))));
    EXPECT_TRUE(std::isnan(unicodeCharsToDouble({})));
}

// Units read in place give the value of their UTF-8 text, bit for bit: in both separators, in the
// double-precision mode, for the words, for digits past the short path's reach and for texts that
// are almost numbers.
TEST_F(NumText, UnitsInPlaceReadAsTheirText) {
    std::vector<std::string> texts = {"0", "-0", "+0.000", "007", "1.5", " -2.5e3\t", "+.5", "5.", ".", "-", "+-1",
                                      "1e", "1e+", "1E-27", "9e27", "1e28", "1e-28", "0e99999999999", "-0e-5", "NaN",
                                      "na", "iNf", "+INF", "-inf", "\x0binf", "nan1", "1,5", "1.5.2", "0x10", "1 000",
                                      "12345678901234567890", "1234567890123456789", "18446744073709551615",
                                      "9999999999999999999e-27", "0.00000000000000000000000001234", "1e4000", "2.5\r",
                                      "\xc2\xb2", "1\xe2\x80\xaf" "000"};
    std::mt19937_64 rng(146);
    const char alphabet[] = "0123456789012345678901234567890123456789..,,ee+-";
    for (int i = 0; i < 20000; ++i) {
        std::string t;
        for (size_t n = rng() % 24 + 1; n > 0; --n) t += alphabet[rng() % (sizeof alphabet - 1)];
        texts.push_back(t);
        char buf[64];
        const double x = std::ldexp(double(rng() >> 11), int(rng() % 200) - 150);
        texts.emplace_back(buf, std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, int(rng() % 20 + 1)).ptr);
    }
    auto same = [](long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; };
    auto check = [&](const char* mode) {
        for (const char sep : {'.', ','}) {
            setDecimalSeparator(sep);
            for (const std::string& t : texts) {
                const TUnicodeCharArray units = utf8ToUnicodeChars(t);
                ASSERT_TRUE(same(unitsToFloat(units.data(), units.size(), 42), strToFloatSafe(t, 42)))
                    << t << " " << sep << " " << mode;
                const double d = unitsToDouble(units.data(), units.size());
                const double expected = kToDouble(strToFloatSafe(t, defaultNaN()));
                ASSERT_EQ(std::memcmp(&d, &expected, sizeof d), 0) << t;
            }
        }
    };
    check("extended");
    const uint16_t previous = currentFpuMode();
    doubleFpuControlWord();
    check("double");
    swapFpuMode(previous);
}

TEST_F(NumText, SeparatorScopeRestoresAlsoOnThrow) {
    try {
        TdecimalSeparatorScope comma(1);
        EXPECT_EQ(decimalSeparator(), ',');
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(decimalSeparator(), '.');
    EXPECT_EQ(separatorOfKind(0), '.');
    EXPECT_EQ(separatorOfKind(1), ',');
    EXPECT_EQ(separatorOfKind(5), '.');
}

// Values whose digit after the last written place is 3 or 7 are no ties: their texts must be
// the correctly rounded digits of the standard conversion, at every magnitude (also beyond the
// double range, where the exponent search falls back to its loop) and with up to 16 digits.
struct TclearCut {
    long double mantissa;  // 1 <= |mantissa| < 10
    long double x;  // mantissa * 10^e
    int32_t digits;
};

std::vector<TclearCut> clearCutValues() {
    std::mt19937_64 rng(2024);
    std::vector<TclearCut> v;
    for (int i = 0; i < 3000; ++i) {
        const int32_t d = int32_t(rng() % 16);
        const uint64_t first = uint64_t(pow10(d)), span = uint64_t(pow10(d + 1)) - first;
        const long double digits = (long double)(first + rng() % span);
        const long double m = (i % 3 ? 1 : -1) * (digits * 10 + (i % 2 ? 3 : 7)) / pow10(d + 1);
        const int32_t e = int32_t(rng() % 900) - 450;
        v.push_back({m, m * powl(10.0L, (long double)e), d});
    }
    return v;
}

std::string standardScientific(long double x, int32_t d) {
    char buf[96];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, d).ptr);
}

std::string standardFixed(long double x, int32_t d) {
    char buf[128];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, d).ptr);
}

TEST_F(NumText, ExponentAndFixedTextsAreTheCorrectlyRoundedDigits) {
    for (const TclearCut& v : clearCutValues()) {
        ASSERT_EQ(floatToStrExp(0, v.digits, 3, false, v.x), standardScientific(v.x, v.digits)) << v.digits;
        const long double tens = v.mantissa * 10;
        const int32_t places = std::max(0, v.digits - 1);
        ASSERT_EQ(floatToStrSafe(2, 0, places, tens), standardFixed(tens, places));
    }
}

TEST_F(NumText, TextsDoNotDependOnTheUnitsPrecision) {
    // In the double-precision mode products of extended values round to 53 bits: the texts must
    // not take shortcuts that rely on the full precision.
    auto values = clearCutValues();
    for (TclearCut& v : values) v.mantissa *= 100;  // up to 18 digits in fixed notation
    auto texts = [&] {
        std::vector<std::string> t;
        for (const TclearCut& v : values)
            t.push_back(floatToStrExp(0, v.digits, 3, false, v.x) + " " + floatToStrGrouped(0, v.digits, false, v.x) +
                        " " + floatToStrSafe(2, 0, v.digits, v.mantissa));
        return t;
    };
    const std::vector<std::string> expected = texts();
    const uint16_t previous = currentFpuMode();
    doubleFpuControlWord();
    const std::vector<std::string> inDoubleMode = texts();
    swapFpuMode(previous);
    EXPECT_EQ(inDoubleMode, expected);
}

}  // namespace
}  // namespace trevix
