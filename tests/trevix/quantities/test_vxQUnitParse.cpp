#include <gtest/gtest.h>

#include "trevix/quantities/vxQUnit.h"

using namespace trevix;

namespace {

struct Parsed {
    int32_t result;
    std::unique_ptr<Tfnu> f;
};

Parsed parse(std::u16string_view text, uint8_t mode = 0) {
    auto f = Tfnu::createNumber();
    const int32_t r = f->parseUnitText(qt::Number, text, mode);
    return {r, std::move(f)};
}

class UnitParse : public ::testing::Test {
protected:
    void SetUp() override { initQuantityModule(); }
};

}  // namespace

TEST_F(UnitParse, AcceptedTextsGiveTheirTypeAndExponents) {
    struct Case {
        std::u16string text;
        uint16_t qtype;
        TqDims dims;  // factor, L, M, T, I, Θ, N, J, $
    };
    const Case cases[] = {
        {u"", qt::Number, {}},
        {u"   ", qt::Number, {}},
        {u"1/s", qt::Frequency, {0, 0, 0, -1}},
        {u"/s", qt::Frequency, {0, 0, 0, -1}},
        {u"m/(s\u00B7s)", qt::Acceleration, {0, 1, 0, -2}},
        {u"m/s2", qt::Acceleration, {0, 1, 0, -2}},
        {u"km/h", qt::Velocity, {0, 1, 0, -1}},
        {u"kWh", qt::Energy, {1, 2, 1, -2}},
        {u"W/(m2\u00B7K)", 117, {0, 0, 1, -3, 0, -1}},
        {u"J/kg\u00B7K", 45, {0, 2, 0, -2, 0, -1}},
        {u"J/(kg K)", 45, {0, 2, 0, -2, 0, -1}},
        {u"m/s\u00B7kg", 0, {0, 1, -1, -1}},
        {u"EUR", qt::Money, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {u"EUR/kWh", qt::MoneyPerEnergy, {1, -2, -1, 2, 0, 0, 0, 0, 1}},
        {u"Pa", qt::Pressure, {0, -1, 1, -2}},
        {u"kPa", qt::Pressure, {1, -1, 1, -2}},
        {u"km\u00B7m", qt::Area, {1, 2}},
        {u"mg/kg", qt::RatioOfSamples, {1}},
        {u"m/m", qt::RatioOfSamples, {1}},
        {u"mL/L", qt::RatioOfSamples, {1}},
        {u"kN/N", qt::NamelessCompound, {1}},  // a plain number would not stream its factor
        {u"\u00B0C2", qt::NamelessCompound, {0, 0, 0, 0, 0, 2}},
        {u"\u00B0C", qt::Temperature, {0, 0, 0, 0, 0, 1}},
        {u"%", qt::DecimalFraction, {1}},
        {u"rad/s", qt::AngularVelocity, {1, 0, 0, -1}},
        {u"J/rad", qt::Torque, {-1, 2, 1, -2}},
        {u"lx", qt::Illuminance, {1, -2, 0, 0, 0, 0, 0, 1}},
        {u"mL", qt::Volume, {0, 3}},
        {u"kg m2", 30, {0, 2, 1}},
        {u"kat", qt::CatalyticActivity, {0, 0, 0, -1, 0, 0, 1}},
        {u"mmol", qt::AmountOfSubstance, {0, 0, 0, 0, 0, 0, 1}},
        {u"\u03BCm", qt::Length, {0, 1}},
        {u"\u00B5m", qt::Length, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        Parsed p = parse(c.text);
        ASSERT_TRUE(unitParseOk(p.result)) << std::hex << p.result;
        if (c.qtype) {
            EXPECT_EQ(p.f->qtype(), c.qtype);
        }
        for (int d = 1; d < 9; ++d) EXPECT_EQ(p.f->exponent(d), c.dims[size_t(d)]) << "dimension " << d;
    }
}

TEST_F(UnitParse, RejectedTextsReportTheirKindAndCharacter) {
    struct Case {
        std::u16string text;
        int kind;
        char16_t ch;
    };
    const Case cases[] = {
        {u"s/1", upeInvalidChar, u'1'},
        {u"m/s/s", upeInvalidText, 0},
        {u"m23", upePower, 0},
        {u"m1", upeInvalidChar, u'1'},
        {u"m0", upeInvalidChar, u'0'},
        {u"m10", upeInvalidChar, u'1'},
        {u"m-2", upeInvalidChar, u'-'},
        {u"((m))", upeInvalidText, 0},
        {u"(m", upeInvalidText, 0},
        {u"m)", upeInvalidText, 0},
        {u"kh", upeInvalidText, 0},
        {u"%\u00B7%", upeInvalidText, 0},
        {u"%%", upeInvalidText, 0},
        {u"klm", upeInvalidText, 0},
        {u"msr", upeInvalidText, 0},
        {u"xyz", upeInvalidText, 0},
        {u"m*", upeInvalidText, 0},
        {u"EUR/USD", upeInvalidText, 0},
        {u"\u00B0C\u00B7\u00B0C", upeInvalidText, 0},
        {u"h\u00B7W", upeInvalidText, 0},
        {u"m(s)", upeInvalidChar, u'('},
        {u"m;s", upeInvalidChar, u';'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        Parsed p = parse(c.text);
        EXPECT_FALSE(unitParseOk(p.result));
        EXPECT_EQ(unitParseErrorKind(p.result), c.kind);
        if (c.kind == upeInvalidChar) {
            EXPECT_EQ(unitParseChar(p.result), c.ch);
        }
        // A rejected text never leaves a unit behind.
        EXPECT_TRUE(p.f->isDimensionless());
        EXPECT_EQ(p.f->factorExponent(), 0);
        EXPECT_EQ(p.f->qtype(), qt::Number);
    }
}

TEST_F(UnitParse, MessagesOfTheFourKinds) {
    std::string m;
    unitParseMessage(parse(u"m").result, m);
    EXPECT_EQ(m, "");
    unitParseMessage(parse(u"m\u2013").result, m);
    EXPECT_EQ(m, "invalid character: \u2013");
    unitParseMessage(parse(u"m23").result, m);
    EXPECT_EQ(m, "Trevix-version limit: unitPower in range 2..9");
    unitParseMessage(int32_t(upeSameQType << 8), m);
    EXPECT_EQ(m, "Required: Same Q-type");
    unitParseMessage(parse(u"m/s/s").result, m);
    EXPECT_EQ(m, "invalid unit-text");
    std::u16string w;
    unitParseMessageW(parse(u"m!").result, w);
    EXPECT_EQ(w, u"invalid character: !");
}

TEST_F(UnitParse, PrefixesAndSymbolsAreToldApart) {
    // EUR is a currency, not exa and UR; Pa is the pascal, not peta and a; cd, mol, min, kat and Gy
    // are symbols of their own; deg is the degree.
    Parsed eur = parse(u"EUR");
    EXPECT_EQ(eur.f->currencyId(), currencyEUR);
    Parsed pa = parse(u"Pa");
    EXPECT_EQ(pa.f->factorExponent(), 0);
    Parsed cd = parse(u"cd");
    EXPECT_EQ(cd.f->qtype(), qt::LuminousIntensity);
    Parsed min = parse(u"min");
    EXPECT_EQ(min.f->unitKind(dimTime), ukSubUnit);
    EXPECT_EQ(subUnitIndex(min.f->unitCode(dimTime)), 1);
    Parsed deg = parse(u"deg");
    EXPECT_EQ(angleCodeIndex(deg.f->unitCode(dimFactor)), 3);
    Parsed mdeg = parse(u"mdeg");
    EXPECT_EQ(angleCodePrefix(mdeg.f->unitCode(dimFactor)), -3);
    Parsed dam = parse(u"dam");
    EXPECT_EQ(dam.f->unitCode(dimLength), 1);
    Parsed ml = parse(u"mL");
    EXPECT_EQ(ml.f->unitCode(dimLength), 66);
    Parsed mxn = parse(u"MXN");
    EXPECT_EQ(mxn.f->currencyId(), 95);
}

TEST_F(UnitParse, UnitsAndFactorsOfCombinedSymbols) {
    Parsed kwh = parse(u"kWh");
    EXPECT_EQ(kwh.f->unitKind(dimFactor), ukTimeFactor);
    EXPECT_DOUBLE_EQ(double(kwh.f->ownFactor()), 3.6e6);
    EXPECT_EQ(kwh.f->displayKind(), dkCode);
    EXPECT_EQ(kwh.f->displayCode(), 302);

    Parsed kmm = parse(u"km\u00B7m");
    EXPECT_EQ(kmm.f->unitCode(dimLength), 0);
    EXPECT_EQ(kmm.f->unitKind(dimFactor), ukPrefix);
    EXPECT_EQ(kmm.f->unitCode(dimFactor), 3);

    Parsed mm2m = parse(u"mm2\u00B7m");  // 1e-6 m3: the cubic centimetre
    EXPECT_EQ(mm2m.f->exponent(dimLength), 3);
    EXPECT_EQ(mm2m.f->unitCode(dimLength), -2);

    Parsed kmN = parse(u"km\u00B7N");  // the newton's metre is not a kilometre
    EXPECT_EQ(kmN.f->unitCode(dimLength), 0);
    EXPECT_DOUBLE_EQ(double(kmN.f->ownFactor()), 1000.0);

    Parsed kmh = parse(u"km/h");
    EXPECT_EQ(kmh.f->unitCode(dimLength), 3);
    EXPECT_EQ(subUnitIndex(kmh.f->unitCode(dimTime)), 2);
    EXPECT_DOUBLE_EQ(double(kmh.f->ownFactor()), 1000.0 / 3600.0);

    Parsed mgkg = parse(u"mg/kg");
    EXPECT_DOUBLE_EQ(double(mgkg.f->ownFactor()), 1e-6);
    Parsed cm3 = parse(u"cm3/m3");
    EXPECT_EQ(cm3.f->qtype(), qt::RatioOfSamples);
    EXPECT_DOUBLE_EQ(double(cm3.f->ownFactor()), 1e-6);
    Parsed mlL = parse(u"mL/L");
    EXPECT_DOUBLE_EQ(double(mlL.f->ownFactor()), 1e-3);

    Parsed c = parse(u"\u00B0C");
    EXPECT_TRUE(c.f->isCelsius());
}

TEST_F(UnitParse, CurrenciesByModeAndSign) {
    Parsed dollar = parse(u"$");
    EXPECT_EQ(dollar.f->currencyId(), currencyUSD);
    EXPECT_TRUE(dollar.f->currencyAsSymbol());
    EXPECT_TRUE(dollar.f->currencyFirst());
    EXPECT_EQ(dollar.f->fractionDigits(), 2);

    EXPECT_FALSE(unitParseOk(parse(u"$", 1).result));
    Parsed usds = parse(u"USDs", 1);
    ASSERT_TRUE(unitParseOk(usds.result));
    EXPECT_EQ(usds.f->currencyId(), currencyUSD);
    EXPECT_TRUE(usds.f->currencyAsSymbol());
    EXPECT_FALSE(unitParseOk(parse(u"USDs", 0).result));
    EXPECT_FALSE(unitParseOk(parse(u"CHFs", 1).result));

    Parsed usd = parse(u"USD");
    EXPECT_FALSE(usd.f->currencyAsSymbol());

    // A value in Canadian dollars stays so when $ is typed.
    auto cad = Tfnu::createMoney(11);
    cad->setCurrencyFirst(false);
    ASSERT_TRUE(unitParseOk(cad->parseUnitText(qt::Number, u"$", 0)));
    EXPECT_EQ(cad->currencyId(), 11);
    EXPECT_FALSE(cad->currencyFirst());

    TmoneyPrefs prefs;
    prefs.dollarCurrency = 12;
    setMoneyPrefs(prefs);
    EXPECT_EQ(parse(u"$").f->currencyId(), 12);
}

TEST_F(UnitParse, DefaultTypeWithUnitChangesNothing) {
    auto f = Tfnu::createForType(int16_t(qt::Length));
    f->setPrefixUnit(dimLength, -3);
    const int32_t r = f->parseUnitText(qt::Length, u"m", 0);
    EXPECT_FALSE(unitParseOk(r));
    EXPECT_EQ(unitParseErrorKind(r), upeInvalidText);
    EXPECT_EQ(f->qtype(), qt::Length);
    EXPECT_EQ(f->unitCode(dimLength), -3);
}

TEST_F(UnitParse, ACompatibleOldTypeAndFormatStay) {
    auto f = Tfnu::createForType(int16_t(qt::Work));
    f->setFractionDigits(6);
    f->setUnitHidden(true);
    ASSERT_TRUE(unitParseOk(f->parseUnitText(qt::Number, u"kJ", 0)));
    EXPECT_EQ(f->qtype(), qt::Work);
    EXPECT_EQ(f->fractionDigits(), 6);
    EXPECT_TRUE(f->unitHidden());
}

TEST_F(UnitParse, DisplayUnitsRecordTheTypedNamedUnits) {
    Parsed kNm = parse(u"kN\u00B7m");
    ASSERT_EQ(kNm.f->displayKind(), dkList);
    ASSERT_EQ(kNm.f->displayList().size(), 1u);
    EXPECT_EQ(kNm.f->displayList()[0].qtype, qt::Force);
    EXPECT_EQ(kNm.f->displayList()[0].code, 301);

    Parsed kmh = parse(u"km/h");  // base units only: no display list
    EXPECT_EQ(kmh.f->displayKind(), dkNone);

    Parsed mpa = parse(u"MPa");
    EXPECT_EQ(mpa.f->displayKind(), dkCode);
    EXPECT_EQ(mpa.f->displayCode(), 601);
}
