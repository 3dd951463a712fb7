#include <gtest/gtest.h>

#include <cmath>

#include "trevix/quantities/vxQSymbols.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxQUnit.h"

using namespace trevix;

namespace {

std::string u8(const std::u16string& s) {
    std::string r;
    for (char16_t c : s) r += c < 0x80 ? char(c) : '?';
    return r;
}

constexpr long double piL = 3.141592653589793238462643383279502884L;

}  // namespace

TEST(QTypes, NamesAndDimensions) {
    EXPECT_EQ(qTypeName(0), "Text");
    EXPECT_EQ(qTypeName(7), "Nameless Compound");
    EXPECT_EQ(qTypeName(115), "Money/Energy");
    EXPECT_EQ(qTypeName(19), "");
    EXPECT_EQ(qTypeName(200), "");
    TqDims d;
    qTypeDims(75, d);  // capacitance: L-2 M-1 T4 I2
    EXPECT_EQ(d, (TqDims{0, -2, -1, 4, 2, 0, 0, 0, 0}));
    qTypeDims(25, d);
    EXPECT_TRUE(dimsIsZero(d));
    // Every named code's vector is found again, the lowest code of each vector first.
    for (uint16_t c = 8; c <= 121; ++c) {
        qTypeDims(c, d);
        if (dimsIsZero(d)) continue;
        const uint16_t first = firstQTypeWithDims(d);
        EXPECT_LE(first, c);
        EXPECT_TRUE(dimsMatchQType(d, first));
    }
    TqDims nan{};
    nan[3] = std::nan("");
    EXPECT_TRUE(dimsIsNonZero(nan));
    EXPECT_FALSE(dimsEqual(nan, nan));
}

TEST(QTypes, Predicates) {
    EXPECT_TRUE(sameDimension(39, 41));
    EXPECT_FALSE(sameDimension(6, 25));
    EXPECT_FALSE(sameDimension(7, 7));
    EXPECT_EQ(plainNumberQType(3), 2);
    EXPECT_EQ(plainNumberQType(10), 6);
    EXPECT_EQ(plainNumberQType(60000), 60000);
    EXPECT_FALSE(hasUnitQType(60000));
    EXPECT_TRUE(hasUnitQType(3));
    int i;
    EXPECT_TRUE(baseIndexOfQType(9, i));
    EXPECT_EQ(i, dimTime);
    EXPECT_FALSE(baseIndexOfQType(20, i));
    EXPECT_EQ(qTypeOfBaseIndex(7), qt::LuminousIntensity);
    EXPECT_EQ(qTypeOfBaseIndex(9), 0);
    EXPECT_TRUE(isLitreTerm(2, -366));
    EXPECT_FALSE(isLitreTerm(4, 66));
    EXPECT_EQ(snapToInteger(1.9999999995), 2.0);
    EXPECT_EQ(snapToInteger(1.99999), 1.99999);
    EXPECT_TRUE(std::isnan(snapToInteger(std::nan(""))));
    EXPECT_EQ(snapToInteger(INFINITY), INFINITY);
}

TEST(QTypes, RefinementRules) {
    struct Case {
        uint16_t candidate, angleKind;
        TsubZooms list;
        uint16_t result;
    };
    const Case cases[] = {
        {39, 0, {}, 41},
        {39, 25, {}, 39},
        {39, 0, {{20, 2, 1}}, 92},
        {39, 28, {{20, 2, 1}}, 101},
        {107, 0, {{106, 2, 1}}, 107},
        {107, 0, {{106, 2, 1}, {28, 2, 1}}, 109},
        {107, 0, {}, 109},
        {107, 28, {}, 107},
        {20, 25, {}, 26},
        {20, 0, {{111, 2, 1}}, 111},
        {48, 0, {{31, 2, 1}}, 48},
        {48, 0, {}, 119},
        {42, 0, {{114, 2, 1}}, 114},
        {14, 28, {}, 106},
        {68, 0, {}, 69},
        {22, 0, {}, 22},
    };
    for (const Case& c : cases) {
        TfindBeVts v;
        v.candidate = c.candidate;
        v.angleKind = c.angleKind;
        v.list = &c.list;
        refineQType(v);
        EXPECT_EQ(v.result, c.result) << c.candidate;
    }
}

// Every unit of the symbol table: its symbol and its factor to the SI unit, exact where the SI
// definition is a decimal (the factor is then the nearest extended to it).
TEST(UnitTable, SymbolsAndExactFactors) {
    struct Case {
        uint16_t qtype;
        int index;
        const char16_t* symbol;  // nullptr: none
        long double factor;
    };
    const Case cases[] = {
        {8, 0, u"s", 1},
        {8, 1, u"min", 60},
        {8, 2, u"h", 3600},
        {8, 3, u"d", 86400},
        {8, 7, u"s", 1},
        {10, 0, u"m", 1},
        {10, 1, u"pt", 0.0254L / 72},
        {10, 2, u"\"", 0.0254L},
        {10, 3, u"'", 0.3048L},
        {10, 4, u"yd", 0.9144L},
        {10, 5, u"mi", 1609.344L},
        {10, 9, u"m", 1},
        {10, 81, nullptr, 1},
        {10, 84, nullptr, 1},
        {10, 85, u"m", 1},
        {10, 60, u"L", 0.1L},
        {10, 65, u"kL", 1},
        {10, 66, u"mL", 0.01L},
        {10, 67, u"ML", 10},
        {10, 68, u"\u00B5L", 0.001L},
        {10, 80, u"yL", 1e-9L},
        {22, 65, u"kL", 1},
        {22, 60, u"L", 0.1L * 0.1L * 0.1L},
        {21, 2, u"\"", 0.0254L * 0.0254L},
        {22, 3, u"'", 0.3048L * 0.3048L * 0.3048L},
        {11, 0, u"g", 1},
        {11, 1, nullptr, 1},
        {12, 0, u"A", 1},
        {13, 0, u"K", 1},
        {13, 1, u"\u00B0C", 1},
        {14, 0, u"cd", 1},
        {15, 0, u"mol", 1},
        {17, 1, u"%", 0.01L},
        {17, 2, u"\u2030", 0.001L},
        {17, 3, u"\u2031", 0.0001L},
        {20, 1, u"Hz", 1},
        {25, 0, nullptr, 1},
        {25, 1, u"rad", 1},
        {25, 2, u"\u00B0", piL / 180},
        {25, 3, u"deg", piL / 180},
        {25, 4, u"turn", 2 * piL},
        {28, 1, u"sr", 1},
        {31, 1, u"N", 1},
        {35, 1, u"Pa", 1},
        {36, 1, u"Pa", 1},
        {39, 1, u"J", 1},
        {87, 1, u"J", 1},
        {40, 1, u"J", 1},
        {41, 2, u"Wh", 3600},
        {49, 1, u"W", 1},
        {90, 1, u"W", 1},
        {99, 1, u"W", 1},
        {67, 1, u"kat", 1},
        {72, 1, u"C", 1},
        {75, 1, u"F", 1},
        {77, 1, u"\u03A9", 1},
        {79, 1, u"V", 1},
        {81, 1, u"S", 1},
        {82, 1, u"Wb", 1},
        {83, 1, u"T", 1},
        {84, 1, u"H", 1},
        {86, 0, u"m", 1},
        {106, 1, u"lm", 1},
        {107, 1, u"lx", 1},
        {108, 1, u"lx", 1},
        {111, 1, u"Bq", 1},
        {112, 1, u"Gy", 1},
        {114, 1, u"Sv", 1},
        {41, 0, nullptr, 1},
        {20, 0, nullptr, 1},
    };
    for (const Case& c : cases) {
        TsymRef s;
        long double f;
        unitSymbolAndFactor(c.qtype, c.index, s, f);
        SCOPED_TRACE(std::to_string(c.qtype) + "/" + std::to_string(c.index));
        if (c.symbol) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(*s, c.symbol);
        } else {
            EXPECT_EQ(s, nullptr);
        }
        EXPECT_EQ(f, c.factor);
    }
    // The same unit is always the same reference.
    EXPECT_EQ(unitSymbol(40, 1), unitSymbol(41, 1));
    // Cube roots for the litres whose prefix is no multiple of three.
    EXPECT_NEAR(double(std::pow(unitFactor(qt::Volume, 61), 1.0L)), 0.01, 1e-17);  // daL
    EXPECT_NEAR(double(unitFactor(qt::Volume, 63)), 0.1, 1e-16);  // hL
}

TEST(UnitTable, EveryParsedUnitHasItsDimensionsAndFactor) {
    initQuantityModule();
    struct Case {
        const char16_t* text;
        TqDims dims;  // L, M, T, I, Θ, N, J, $ in slots 1..8; slot 0 ignored
        long double factor;
    };
    const long double inch = 0.0254L;
    const Case cases[] = {
        {u"m", {0, 1}, 1},
        {u"km", {0, 1}, 1000},
        {u"nm", {0, 1}, 1e-9L},
        {u"g", {0, 0, 1}, 1e-3L},
        {u"kg", {0, 0, 1}, 1},
        {u"t", {}, 0},  // no tonne symbol: rejected
        {u"s", {0, 0, 0, 1}, 1},
        {u"ms", {0, 0, 0, 1}, 1e-3L},
        {u"min", {0, 0, 0, 1}, 60},
        {u"h", {0, 0, 0, 1}, 3600},
        {u"d", {0, 0, 0, 1}, 86400},
        {u"A", {0, 0, 0, 0, 1}, 1},
        {u"mA", {0, 0, 0, 0, 1}, 1e-3L},
        {u"K", {0, 0, 0, 0, 0, 1}, 1},
        {u"mol", {0, 0, 0, 0, 0, 0, 1}, 1},
        {u"cd", {0, 0, 0, 0, 0, 0, 0, 1}, 1},
        {u"L", {0, 3}, 1e-3L},
        {u"kL", {0, 3}, 1},
        {u"mL", {0, 3}, 1e-6L},
        {u"daL", {0, 3}, 1e-2L},
        {u"N", {0, 1, 1, -2}, 1},
        {u"kN", {0, 1, 1, -2}, 1000},
        {u"Pa", {0, -1, 1, -2}, 1},
        {u"MPa", {0, -1, 1, -2}, 1e6L},
        {u"J", {0, 2, 1, -2}, 1},
        {u"Wh", {0, 2, 1, -2}, 3600},
        {u"kWh", {0, 2, 1, -2}, 3.6e6L},
        {u"W", {0, 2, 1, -3}, 1},
        {u"C", {0, 0, 0, 1, 1}, 1},
        {u"V", {0, 2, 1, -3, -1}, 1},
        {u"F", {0, -2, -1, 4, 2}, 1},
        {u"\u00B5F", {0, -2, -1, 4, 2}, 1e-6L},
        {u"\u03A9", {0, 2, 1, -3, -2}, 1},
        {u"k\u03A9", {0, 2, 1, -3, -2}, 1000},
        {u"S", {0, -2, -1, 3, 2}, 1},
        {u"Wb", {0, 2, 1, -2, -1}, 1},
        {u"T", {0, 0, 1, -2, -1}, 1},
        {u"H", {0, 2, 1, -2, -2}, 1},
        {u"Hz", {0, 0, 0, -1}, 1},
        {u"GHz", {0, 0, 0, -1}, 1e9L},
        {u"Bq", {0, 0, 0, -1}, 1},
        {u"Gy", {0, 2, 0, -2}, 1},
        {u"Sv", {0, 2, 0, -2}, 1},
        {u"kat", {0, 0, 0, -1, 0, 0, 1}, 1},
        {u"lm", {0, 0, 0, 0, 0, 0, 0, 1}, 1},
        {u"lx", {0, -2, 0, 0, 0, 0, 0, 1}, 1},
        {u"rad", {}, 1},
        {u"mrad", {}, 1e-3L},
        {u"\u00B0", {}, piL / 180},
        {u"deg", {}, piL / 180},
        {u"turn", {}, 2 * piL},
        {u"sr", {}, 1},
        {u"%", {}, 0.01L},
        {u"\u2030", {}, 0.001L},
        {u"\u2031", {}, 0.0001L},
        {u"EUR", {0, 0, 0, 0, 0, 0, 0, 0, 1}, 1},
        {u"\u20AC", {0, 0, 0, 0, 0, 0, 0, 0, 1}, 1},
        {u"\u00A3", {0, 0, 0, 0, 0, 0, 0, 0, 1}, 1},
        {u"\u00A5", {0, 0, 0, 0, 0, 0, 0, 0, 1}, 1},
        {u"\u00B0C", {0, 0, 0, 0, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.text));
        auto f = Tfnu::createNumber();
        const bool ok = unitParseOk(f->parseUnitText(qt::Number, c.text, 0));
        if (c.factor == 0) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        for (int d = 1; d < 9; ++d) EXPECT_EQ(f->exponent(d), c.dims[size_t(d)]) << "dimension " << d;
        EXPECT_EQ(f->ownFactor(), c.factor);
    }
    (void)inch;
}

TEST(UnitTable, ImperialLengthsConvertExactly) {
    initQuantityModule();
    struct Case {
        const char* name;
        long double metres;
    } cases[] = {{"inch", 0.0254L},    {"foot", 0.3048L}, {"yard", 0.9144L}, {"mile", 1609.344L},
                 {"pt", 0.0254L / 72}, {"km", 1000},      {"mm", 0.001L},    {"cm", 0.01L}};
    for (const auto& c : cases) {
        Tfnu f;
        f.setLengthUnit(c.name, 0, 2);
        EXPECT_EQ(f.fromShown(1), c.metres) << c.name;
        EXPECT_EQ(f.toShown(c.metres), 1) << c.name;
    }
    Tfnu other;
    other.setLengthUnit("Km", 0, 2);  // names compare exactly
    EXPECT_EQ(other.unitCode(dimLength), 0);
}

TEST(Currencies, TextsCodesAndSigns) {
    initQuantityModule();
    EXPECT_EQ(*currencyText(10001, 0), u"\u00A2");
    EXPECT_EQ(*currencyText(10001, 1), u"\u00A2");
    EXPECT_EQ(*currencyText(10010, 0), u"");
    EXPECT_EQ(*currencyText(10010, 1), u"$");
    EXPECT_EQ(*currencyText(10, 2), u"USDs");
    EXPECT_EQ(*currencyText(39, 1), u"CHF");
    EXPECT_EQ(currencyText(4, 0), nullptr);
    EXPECT_EQ(currencyNumberOfCode(u"JPY"), 51);
    EXPECT_EQ(currencyNumberOfCode(u"jpy"), 0);
    int n;
    EXPECT_TRUE(currencyTokenAt(u"USDs", 1, 4, true, n));
    EXPECT_EQ(n, 10);
    EXPECT_FALSE(currencyTokenAt(u"USDs", 1, 4, false, n));
    EXPECT_FALSE(currencyTokenAt(u"CHFs", 1, 4, true, n));
    EXPECT_FALSE(currencyCodeAt(u"EU", 0, n));
    EXPECT_FALSE(signFitsCurrency(16, u'$'));
    EXPECT_FALSE(signFitsCurrency(21, 0));
    EXPECT_TRUE(signFitsCurrency(13, u'$'));
    EXPECT_EQ(currencyFactor(16, 10), 1.0L);

    TmoneyPrefs bad;
    bad.poundCurrency = 10;  // the pound sign cannot mean dollars
    setMoneyPrefs(bad);
    EXPECT_EQ(+moneyPrefs().poundCurrency, 17);
    TmoneyPrefs good;
    good.homeCurrency = 39;
    good.symbolChoice = 0;
    setMoneyPrefs(good);
    EXPECT_EQ(+moneyPrefs().homeCurrency, 39);
    good.symbolChoice = 1;  // CHF has no sign
    EXPECT_FALSE(moneyPrefsValid(good));
    initQuantityModule();
}
