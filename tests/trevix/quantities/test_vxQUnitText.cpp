#include <gtest/gtest.h>

#include <cmath>

#include "trevix/foundation/vxUnicode.h"
#include "trevix/quantities/parsedUnit.h"
#include "trevix/quantities/vxQAltUnit.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQSubUnits.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxQUnitLists.h"

using namespace trevix;
using trevix::testing::unit;

namespace {

std::u16string number(Tfnu& f, long double x) {
    TvnuText t;
    f.numberText(false, t, x);
    return t.text;
}

class UnitText : public ::testing::Test {
protected:
    void SetUp() override { initQuantityModule(); }
    void TearDown() override { initQuantityModule(); }
};

// The base unit of the family, with a decimal prefix (its power of ten), raised to a power.
TunitTerm baseTerm(int family, TsymRef symbol, double power, int16_t prefix = 0) {
    TunitTerm t;
    t.family = family;
    t.kind = ukPrefix;
    t.code = t.prefix = prefix;
    t.symbol = symbol;
    t.power = power;
    return t;
}

TunitTerm metreTerm(int16_t prefix, double power) { return baseTerm(dimLength, &sym::m, power, prefix); }

}  // namespace

TEST_F(UnitText, ExponentModes) {
    auto f = Tfnu::createNumber();
    f->setFractionDigits(2);
    struct Case {
        uint8_t mode;
        long double x;
        std::u16string text;
        int expPos;
    };
    const Case cases[] = {
        {0, 0, u"0.00", -1},
        {0, 1.5e16L, u"1.50e16", 5},
        {0, 0.001L, u"1.00e\u22123", 5},
        {0, 0.01L, u"0.01", -1},
        {0, 1e15L, u"1000000000000000.00", -1},
        {1, 1.5e16L, u"15000000000000000.00", -1},
        {2, 12345, u"1.23e4", 5},
        {3, 12345, u"1.23e+4", 5},
        {4, -5, u"\u22125.00e+00", 6},
        {5, 0.00012L, u"1.20e\u2212004", 5},
        {6, 1e-12L, u"1.00e\u22120012", 5},
        {7, 1, u"", -1},
    };
    for (const Case& c : cases) {
        f->setEMode(c.mode);
        TvnuText t;
        f->numberText(false, t, c.x);
        EXPECT_EQ(t.text, c.text) << int(c.mode);
        EXPECT_EQ(t.expPos, c.expPos) << int(c.mode);
    }
    EXPECT_EQ(number(*f, INFINITY), u"inf");
    EXPECT_EQ(number(*f, -INFINITY), u"\u2212inf");
    EXPECT_EQ(number(*f, NAN), u"nan");
}

TEST_F(UnitText, GroupingAndSeparator) {
    auto f = Tfnu::createNumber();
    f->setFractionDigits(2);
    f->setGrouping(true);
    setDecimalChoice(1);
    EXPECT_EQ(number(*f, 1234567.891L), u"1 234 567,89");
    EXPECT_EQ(number(*f, -123456), u"\u2212123 456,00");
}

TEST_F(UnitText, CelsiusAndImperialRoundTrip) {
    auto c = unit(u"\u00B0C");
    c->setFractionDigits(2);
    EXPECT_EQ(number(*c, 300), u"26.85");
    EXPECT_NEAR(double(c->fromShown(26.85L)), 300.0, 1e-12);

    // In a compound unit a degree Celsius is a kelvin-sized step: no offset.
    for (const char16_t* text :
         {u"J/(kg\u00B7\u00B0C)", u"W/(m\u00B7\u00B0C)", u"W/\u00B0C", u"\u00B0C/s", u"\u00B0C2"}) {
        auto d = unit(text);
        ASSERT_TRUE(d->isCelsius());
        EXPECT_EQ(d->fromShown(1), 1) << wideToUtf8(text);
        EXPECT_EQ(d->toVisible(1), 1) << wideToUtf8(text);
        EXPECT_EQ(d->fromDisplay(1), 1) << wideToUtf8(text);
    }
    EXPECT_NEAR(double(unit(u"m\u00B0C")->fromShown(1000)), 274.15, 1e-12);

    Tfnu inch;
    inch.setLengthUnit("inch", 0, 2);
    TvnuText t;
    inch.valueText(t, 1);
    EXPECT_EQ(t.text, u"39.37\"");
    std::u16string w;
    inch.visibleUnitTextWords(w);
    EXPECT_EQ(w, u"inch");
}

TEST_F(UnitText, UnitTexts) {
    struct Case {
        std::u16string unit;
        bool own;
        std::u16string text;
    };
    const Case cases[] = {
        {u"1/s", false, u"1/s"},
        {u"m/(kg s)", true, u"m/(kg s)"},
        {u"km/h", true, u"km/h"},
        {u"mg/kg", true, u"mg/kg"},
        {u"mL/L", true, u"mL/L"},
        {u"cm3/m3", true, u"cm3/m3"},
        {u"EUR/kWh", false, u"EUR s2/(m2 kg)"},
        {u"kg", true, u"kg"},
        {u"mg", true, u"mg"},
        {u"\u00B0", true, u"\u00B0"},
        {u"mL", true, u"mL"},
        {u"W/(m2\u00B7K)", true, u"kg/(s3 K)"},
        {u"m", false, u"m"},
        {u"kWh", true, u"(1e3) h m2 kg/s3"},
        {u"W/h", true, u"m2 kg/(h s3)"},
        // A time factor beside a prefixed second keeps that second's power of ten; beside
        // another time unit it is written as a ratio to the second.
        {u"s\u00B7h/ms", true, u"(1e3) h"},
        {u"s/d\u00B7m\u00B7ms", true, u"(1e3)/(d m)"},
        {u"s/d\u00B7min", true, u"s/(d min)"},
    };
    for (const Case& c : cases) {
        auto f = unit(c.unit);
        std::u16string t;
        f->unitText(c.own, t);
        EXPECT_EQ(t, c.text) << std::string(c.unit.begin(), c.unit.end());
    }
}

TEST_F(UnitText, MoneyBeforeTheNumber) {
    auto usd = Tfnu::createMoney(10);
    TvnuText t;
    usd->valueText(t, -5);
    EXPECT_EQ(t.text, u"USD \u22125.00");
    usd->setCurrencyAsSymbol(true);
    usd->valueText(t, -5);
    EXPECT_EQ(t.text, u"\u2212$5.00");
    usd->setEMode(2);
    usd->valueText(t, 12345);
    EXPECT_EQ(t.text, u"$1.23e4");
    EXPECT_EQ(t.expPos, 6);
    usd->setUnitHidden(true);
    usd->valueText(t, 1);
    EXPECT_EQ(t.text, u"1.00e0");
}

TEST_F(UnitText, DisplayUnits) {
    auto kwh = unit(u"kWh");
    TvnuText t;
    kwh->valueText(t, 3.6e6L);
    EXPECT_EQ(t.text, u"1.0000 kWh");
    EXPECT_EQ(kwh->fromVisible(1), 3.6e6L);

    // Torque with a force display: N m, and kN m/rad with factor 1000.
    TsubZooms list{{int16_t(qt::Force), 2, 1}};
    std::u16string s;
    compositeText(TsubUnitsSource{qt::Torque, list}, s);
    EXPECT_EQ(s, u"N m");
    list = {{int16_t(qt::Force), 2, 301}, {int16_t(qt::Angle), 2, 1}};
    compositeText(TsubUnitsSource{qt::Torque, list}, s);
    EXPECT_EQ(s, u"kN m/rad");
    EXPECT_EQ(compositeFactor(TsubUnitsSource{qt::Torque, list}), 1000);

    compositeText(TsubUnitsSource{51, {{int16_t(qt::Power), 2, 1}}}, s);
    EXPECT_EQ(s, u"W/(m K)");
    compositeText(TsubUnitsSource{42, {{int16_t(qt::Power), 2, 1}}}, s);
    EXPECT_EQ(s, u"W s/kg");
    compositeText(TsubUnitsSource{42, {}}, s);
    EXPECT_EQ(s, u"1");

    auto price = unit(u"EUR/kWh");
    price->displayUnitText(s);
    EXPECT_EQ(s, u"EUR/kWh");
    EXPECT_EQ(price->displayFactor(), 1 / 3.6e6L);
    price->valueText(t, 0.25L / 3.6e6L);
    EXPECT_EQ(t.text, u"0.25 EUR/kWh");

    // A type given the unit of a like type (same exponents, other unit table) shows that unit.
    struct Case {
        int16_t qtype;
        std::u16string unitText;
        long double value;
        std::u16string text;
    };
    const Case cases[] = {
        {qt::Torque, u"kWh", 3.6e6L, u"1.0000 kWh"},
        {87, u"kWh", 3.6e6L, u"1.0000 kWh"},
        {78, u"k\u03A9", 1500, u"1.5000 k\u03A9"},
        {qt::AngularVelocity, u"kHz", 2000, u"2.0000 kHz"},
    };
    for (const Case& c : cases) {
        auto f = Tfnu::createForType(c.qtype);
        ASSERT_TRUE(unitParseOk(f->parseUnitText(qt::Number, c.unitText, 0))) << c.qtype;
        f->valueText(t, c.value);
        EXPECT_EQ(t.text, c.text) << c.qtype;
    }
}

TEST_F(UnitText, AlternativeUnitLists) {
    Tfnu energy;
    energy.setQType(qt::Energy);
    TaltUnit a;
    std::u16string s;
    ASSERT_TRUE(altUnitAt(energy, 0, false, a));
    EXPECT_EQ(a.baseUnits, 1);
    ASSERT_TRUE(altUnitAt(energy, 1, false, a));
    altUnitText(a, s);
    EXPECT_EQ(s, u"GJ");
    ASSERT_TRUE(altUnitAt(energy, 8, false, a));
    altUnitText(a, s);
    EXPECT_EQ(s, u"N m");
    ASSERT_TRUE(altUnitAt(energy, 11, false, a));
    altUnitText(a, s);
    EXPECT_EQ(s, u"kWh");
    ASSERT_TRUE(altUnitAt(energy, 12, false, a));
    EXPECT_FALSE(altUnitAt(energy, 13, false, a));
    Tfnu number;
    number.setQType(qt::Number);
    EXPECT_FALSE(altUnitAt(number, 0, false, a));

    namedUnitText(0, nullptr, 0, s);
    EXPECT_EQ(s, u"1");
    namedUnitText(3, nullptr, 2, s);
    EXPECT_EQ(s, u"(1e6)");
    namedUnitText(0, &sym::m, 2, s);
    EXPECT_EQ(s, u"m2");

    TaltUnit x, y;
    x.kind = y.kind = dkList;
    x.subUnits = {{31, 2, 1}, {10, 2, 0}};
    y.subUnits = {{10, 2, 0}, {31, 2, 1}};
    EXPECT_FALSE(altUnitEqual(x, y));

    Tfnu force;
    force.setQType(qt::Force);
    force.displayUnitsList(s);
    EXPECT_EQ(s, u"m kg/s2, N");

    TchoiceList list;
    energy.fillDisplayUnitList(list);
    EXPECT_EQ(list.items.size(), 13u);
    EXPECT_EQ(list.items[0], u"base units");
    EXPECT_EQ(list.selected, 4);  // the joule of the default display
}

TEST_F(UnitText, UnitChoosers) {
    const TunitTerm area = metreTerm(-2, 2);
    TchoiceList list;
    fillUnitChooser(list, area);
    ASSERT_EQ(list.items.size(), 14u);
    EXPECT_EQ(list.items[4], u"hm2 (ha)");
    EXPECT_EQ(list.items[5], u"dam2 (a)");
    EXPECT_EQ(list.items[list.selected], u"cm2");

    fillUnitChooser(list, metreTerm(0, 3));
    ASSERT_EQ(list.items.size(), 27u);
    EXPECT_EQ(list.items[list.selected], u"m3 (kL)");
    EXPECT_EQ(list.items[14], u"ML");
    EXPECT_EQ(list.items[21], u"mL");

    // A volume in litres is offered the same list, its own litre selected.
    TunitTerm millilitre;
    unit(u"mL")->unitTerm(dimLength, millilitre);
    fillUnitChooser(list, millilitre);
    ASSERT_EQ(list.items.size(), 27u);
    EXPECT_EQ(list.items[6], u"m3 (kL)");
    ASSERT_GE(list.selected, 0);
    EXPECT_EQ(list.items[list.selected], u"mL");

    fillUnitChooser(list, metreTerm(15, 1));
    ASSERT_EQ(list.items.size(), 15u);
    EXPECT_EQ(list.items[14], u"Pm");
    fillUnitChooser(list, metreTerm(0, 1));
    EXPECT_EQ(list.items.size(), 15u);  // still offered

    fillUnitChooser(list, baseTerm(dimTime, &sym::s, 1));
    ASSERT_EQ(list.items.size(), 12u);
    EXPECT_EQ(list.items[9], u"min");

    fillUnitChooser(list, baseTerm(dimTemperature, &sym::K, 2));
    EXPECT_EQ(list.items.size(), 7u);

    fillCurrencyChooser(list, 10, 0);
    ASSERT_EQ(list.items.size(), 51u);
    EXPECT_EQ(list.items[3], u"USD: $");
    EXPECT_EQ(list.selected, 2);

    TunitTerm degree;
    degree.family = dimFactor;
    degree.kind = ukAngle;
    degree.angleKind = qt::Angle;
    degree.code = angleCode(qt::Angle, 2, 0);
    degree.power = 1;
    fillUnitChooser(list, degree);
    ASSERT_GE(list.selected, 0);
    EXPECT_EQ(list.items[size_t(list.selected)], u"\u00B0 (deg)");
}

TEST_F(UnitText, ValueTextWithoutFormat) {
    TvnuText t;
    valueText(nullptr, t, -2.5L);
    EXPECT_EQ(t.text, u"\u22122.5");
    valueText(nullptr, t, 1e20L);
    EXPECT_EQ(t.text, u"1e20");
    EXPECT_EQ(t.expPos, 2);
    EXPECT_EQ(generalNumberText(0.000001L), u"1e-6");
    EXPECT_EQ(generalNumberText(0.00001L), u"0.00001");
}

// The own unit text of a parsed unit, where it reads back, reads back to the same unit.
TEST_F(UnitText, UnitTextsReadBackToTheSameUnit) {
    for (const char16_t* text :
         {u"Pm V\u00B7C", u"km/h", u"mg/kg", u"kN\u00B7m", u"W/(m2\u00B7K)", u"mL", u"cm3/m3", u"EUR/kWh", u"\u00B0C",
          u"J/rad", u"lx", u"\u00B5s", u"daL/s", u"GBq", u"\u00A3/Wh", u"W/h", u"kWh"}) {
        auto f = unit(text);
        std::u16string own;
        f->unitText(true, own);
        auto g = Tfnu::createNumber();
        if (!unitParseOk(g->parseUnitText(qt::Number, own, 0))) continue;
        SCOPED_TRACE(std::string(own.begin(), own.end()));
        EXPECT_EQ(f->exponents(), g->exponents());
        EXPECT_NEAR(double(f->ownFactor() / g->ownFactor()), 1.0, 1e-15);
    }
}

TEST_F(UnitText, FormatFieldsTypeDerivationAndDateTime) {
    Tfnu f;
    f.setQType(qt::Number);
    f.setFractionDigits(25);
    EXPECT_EQ(f.fractionDigits(), 18);
    f.setFractionDigits(-5);
    EXPECT_EQ(f.fractionDigits(), -1);
    f.setAuxDigits(-7);
    EXPECT_EQ(f.auxDigits(), -1);

    auto energy = Tfnu::createFromExponents(TqDims{0, 2, 1, -2});
    EXPECT_EQ(energy->qtype(), qt::Energy);
    auto work = Tfnu::createForType(int16_t(qt::Work));
    work->setExponent(dimLength, 2);
    EXPECT_EQ(work->qtype(), qt::Work);
    auto odd = Tfnu::createFromExponents(TqDims{0, 7});
    EXPECT_EQ(odd->qtype(), qt::NamelessCompound);

    auto money = Tfnu::createForType(int16_t(qt::Money));
    EXPECT_EQ(money->fractionDigits(), 2);
    EXPECT_EQ(money->currencyId(), currencyEUR);
    EXPECT_TRUE(money->currencyFirst());

    Tfnu dt;
    dt.setDateTime(TzoneCode{60, 0});
    EXPECT_EQ(dt.toShown(0), 3600);
    EXPECT_EQ(dt.fromShown(3600), 0);
    Tfnu plain;
    plain.setQType(qt::Number);
    TzoneCode z{5, 1};
    EXPECT_FALSE(plain.zone(z));
    EXPECT_EQ(z, TzoneCode{});
}
