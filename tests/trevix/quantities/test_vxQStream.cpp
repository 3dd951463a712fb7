#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "trevix/foundation/memoryFile.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/quantities/parsedUnit.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/quantities/vxValueNumber.h"

using namespace trevix;
using trevix::testing::Bytes;
using trevix::testing::fileOf;
using trevix::testing::unit;
using trevix::testing::written;

namespace {

std::unique_ptr<TvxFile> reader(const Bytes& b, int32_t version = 60) {
    auto f = fileOf(b);
    f->version = version;
    return f;
}

// Writes, reads back, writes again: the two byte images must agree and the read value must equal
// the original in everything the stream holds.
void expectRoundTrip(Tfnu& original, bool withType) {
    const Bytes first = written([&](TvxFile& f) { original.write(f, withType); });
    Tfnu back;
    if (!withType) back.setQTypeRaw(original.qtype());
    auto r = reader(first);
    back.read(*r, withType);
    EXPECT_EQ(r->position(), int64_t(first.size()));
    const Bytes second = written([&](TvxFile& f) { back.write(f, withType); });
    EXPECT_EQ(first, second);
    EXPECT_EQ(back.qtype(), original.qtype());
    EXPECT_EQ(back.format(), original.format());
    EXPECT_EQ(back.exponents(), original.exponents());
    EXPECT_EQ(back.displayKind(), original.displayKind());
    EXPECT_EQ(back.displayCode(), original.displayCode());
    EXPECT_EQ(back.displayList(), original.displayList());
    EXPECT_EQ(back.ownFactor(), original.ownFactor());
}

class QStream : public ::testing::Test {
protected:
    void SetUp() override { initQuantityModule(); }
};

}  // namespace

TEST_F(QStream, BaseTypesWriteTheirOneUnit) {
    Tfnu mm;
    mm.setLengthUnit("mm", 0, 2);
    EXPECT_EQ(written([&](TvxFile& f) { mm.write(f, true); }), (Bytes{10, 0, 0xFF, 0xFF, 2, 0, 4, 0xFD, 0xFF, 0}));
    Tfnu m;
    m.setLengthUnit("m", 0, 2);
    EXPECT_EQ(written([&](TvxFile& f) { m.write(f, false); }), (Bytes{0, 0xFF, 0xFF, 2, 0, 0, 0}));
    Tfnu n;
    n.setQType(qt::Number);
    EXPECT_EQ(written([&](TvxFile& f) { n.write(f, true); }), (Bytes{6, 0, 0xFF, 0xFF, 4, 0}));
    Tfnu text;
    EXPECT_EQ(written([&](TvxFile& f) { text.write(f, true); }), (Bytes{0}));
    n.setEAutoRange(4, 7);
    EXPECT_EQ(written([&](TvxFile& f) { n.write(f, false); }), (Bytes{0x40, 0xFF, 0xFF, 4, 0, 4, 7}));
    n.setEMode(3);
    EXPECT_EQ(written([&](TvxFile& f) { n.write(f, false); }), (Bytes{3, 0xFF, 0xFF, 4, 0}));
    n.setExtraByte(9);
    EXPECT_EQ(written([&](TvxFile& f) { n.write(f, false); }), (Bytes{0x23, 0xFF, 0xFF, 4, 0, 9}));
}

TEST_F(QStream, DerivedTypesWriteEntriesAndDisplayPart) {
    auto kwh = unit(u"kWh");
    const Bytes b = written([&](TvxFile& f) { kwh->write(f, true); });
    // type 41, format, then dimension 0 (time-scaled factor, 4-byte code), 1, 2, 3, end mark.
    ASSERT_GE(b.size(), 8u);
    EXPECT_EQ(b[0], 41);
    EXPECT_EQ(b[6], 0);  // first entry: dimension 0
    EXPECT_EQ(b[6 + 1 + 8], ukTimeFactor);
    expectRoundTrip(*kwh, true);

    for (const char16_t* text : {u"EUR/kWh", u"W/(m2\u00B7K)", u"kN\u00B7m", u"mg/kg", u"mL/L", u"rad/s", u"\u00B0C",
                                 u"USD", u"km/h", u"%", u"J/rad", u"lx", u"\u00B0C2"}) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)).size());
        auto f = unit(text);
        expectRoundTrip(*f, true);
        expectRoundTrip(*f, false);
    }
}

TEST_F(QStream, DateTimeKeepsItsZone) {
    Tfnu dt;
    dt.setDateTime(TzoneCode{-300, 2});
    const Bytes b = written([&](TvxFile& f) { dt.write(f, true); });
    ASSERT_EQ(b.size(), 1u + 5u + 3u + 1u + 3u);
    Tfnu back;
    auto r = reader(b);
    back.read(*r, true);
    TzoneCode z;
    ASSERT_TRUE(back.zone(z));
    EXPECT_EQ(z, (TzoneCode{-300, 2}));
    EXPECT_EQ(back.unitKind(dimTime), ukCalendar);
}

TEST_F(QStream, ADamagedBodyStaysBounded) {
    // Dimension entries past nine and display lists of any stored count read without running away.
    Bytes b{41, 0, 0xFF, 0xFF, 4, 0};
    for (int i = 0; i < 12; ++i) {
        b.push_back(1);
        for (int k = 0; k < 8; ++k) b.push_back(0);
        b.push_back(0);
    }
    auto r = reader(b);
    Tfnu f;
    f.read(*r, true);
    EXPECT_LE(r->position(), int64_t(b.size()));
    Bytes list{41, 0, 0xFF, 0xFF, 4, 0, 255, 0, 9, 200};
    auto r2 = reader(list);
    Tfnu g;
    g.read(*r2, true);
    EXPECT_LE(g.displayList().size(), 200u);
}

TEST_F(QStream, ValueFormats) {
    TvxValueFormat v;
    EXPECT_EQ(written([&](TvxFile& f) { v.write(f); }), (Bytes{0}));
    EXPECT_FALSE(v.isCustom());

    v.setFormatId(300);
    const Bytes b = written([&](TvxFile& f) { v.write(f); });
    ASSERT_GE(b.size(), 3u);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[1], 300 & 0xFF);
    EXPECT_EQ(b[2], 300 >> 8);

    ASSERT_TRUE(v.setUnitText(qt::Number, u"kWh", 0));
    const Bytes kwh = written([&](TvxFile& f) { v.write(f); });
    TvxValueFormat back;
    auto r = reader(kwh);
    back.read(*r);
    EXPECT_EQ(written([&](TvxFile& f) { back.write(f); }), kwh);
    EXPECT_EQ(back.formatId(), qt::Energy);
    EXPECT_EQ(back.fromVisible(1), 3.6e6L);

    // A number without a unit read into a value format that had one leaves no trace of it.
    auto plain = reader(Bytes{6, 0, 0xFF, 0xFF, 4, 0});
    back.read(*plain);
    EXPECT_EQ(back.formatId(), 6);
    EXPECT_FALSE(back.hasUnit());
    EXPECT_EQ(back.toVisible(1), 1);
    EXPECT_EQ(back.fnu()->flags(), 0);

    auto zero = reader(Bytes{0});
    back.read(*zero);
    EXPECT_EQ(back.fnu(), nullptr);
    EXPECT_EQ(back.formatId(), 0);

    back.setFormatId(10);
    back.setFormatId(1);
    EXPECT_EQ(back.fnu(), nullptr);
    for (uint16_t code : {2, 6, 121, 40000, 60000}) {
        back.setFormatId(code);
        EXPECT_TRUE(back.isCustom()) << code;
    }

    TvxValueFormat failing;
    failing.setFormatId(qt::Length);
    EXPECT_FALSE(failing.setUnitText(qt::Number, u"m/s/s", 1));
    EXPECT_EQ(failing.formatId(), qt::Length);
    EXPECT_FALSE(failing.setUnitText(qt::Number, u"m/s/s", 0));
    EXPECT_EQ(failing.formatId(), 0);
    EXPECT_FALSE(failing.setUnitText(qt::Number, u"m", 2));

    TvxValueFormat len;
    len.setLengthFormat("KM", 0, 2);
    EXPECT_EQ(len.fnu()->unitCode(dimLength), 0);
    EXPECT_EQ(len.toVisible(5), 5);
    TvxValueFormat none;
    EXPECT_EQ(none.toVisible(5), 5);
    TvnuText t;
    none.valueText(-0.5L, t);
    EXPECT_EQ(t.text, u"\u22120.5");
}

// A factor that a unit text leaves on dimension 0 of a type whose stream has no place for it is
// folded into the base unit or kept by a form that streams it, so nothing is lost on the way.
TEST_F(QStream, FactorsOfParsedUnitsSurviveTheStream) {
    const struct {
        const char16_t* text;
        long double factor;  // fromShown(1)
        const char16_t* shown;  // the unit text before and after
    } cases[] = {
        {u"kN/N", 1e3L, u"(1e3)"},  {u"J/kWh", 1 / 3.6e6L, u"(1e-3) s/h"}, {u"km\u00B7m/m", 1e3L, u"km"},
        {u"kg\u00B7g/g", 1, u"kg"}, {u"s\u00B7h/s", 3600, u"h"},           {u"EUR\u00B7kN/N", 1e3L, u"EUR (1e3)"},
    };
    for (const auto& c : cases) {
        const std::string what = wideToUtf8(c.text);
        auto f = unit(c.text);
        std::u16string before;
        f->unitText(true, before);
        EXPECT_EQ(before, c.shown) << what;
        EXPECT_NEAR(double(f->fromShown(1) / c.factor), 1, 1e-15) << what;
        expectRoundTrip(*f, true);
        const Bytes b = written([&](TvxFile& w) { f->write(w, true); });
        Tfnu back;
        auto r = reader(b);
        back.read(*r, true);
        std::u16string after;
        back.unitText(true, after);
        EXPECT_EQ(after, c.shown) << what;
        EXPECT_NEAR(double(back.fromShown(1) / c.factor), 1, 1e-15) << what;
    }
    // A value format keeps how it shows a value.
    TvxValueFormat v;
    ASSERT_TRUE(v.setUnitText(qt::Number, u"kN/N", 0));
    TvnuText t;
    v.valueText(2000, t);
    EXPECT_EQ(t.text, u"2.0000 (1e3)");
    const Bytes b = written([&](TvxFile& w) { v.write(w); });
    TvxValueFormat back;
    auto r = reader(b);
    back.read(*r);
    back.valueText(2000, t);
    EXPECT_EQ(t.text, u"2.0000 (1e3)");
}

TEST_F(QStream, ValueNumbers) {
    TvxValueNumber n;
    n.setValue(0.1L);
    const Bytes b = written([&](TvxFile& f) { n.write(f, qt::Length); });
    ASSERT_EQ(b.size(), 14u);
    EXPECT_EQ(b[0], 2);
    TvxValueNumber back;
    auto r = reader(b);
    back.read(*r, qt::Length);
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.value(), 0.1L);

    n.kind = 1;
    const Bytes d = written([&](TvxFile& f) { n.write(f, qt::Length); });
    ASSERT_EQ(d.size(), 12u);
    auto rd = reader(d);
    back.read(*rd, qt::Length);
    EXPECT_EQ(back.value(), (long double)0.1);

    TvxValueNumber half;
    half.setValue(0.5L);
    EXPECT_EQ(written([&](TvxFile& f) { half.write(f, 2); }), (Bytes{1}));
    TvxValueNumber nan;
    nan.setValue(NAN);
    EXPECT_EQ(written([&](TvxFile& f) { nan.write(f, 3); }), (Bytes{1}));
    TvxValueNumber fromBool;
    auto rb = reader(Bytes{1});
    fromBool.read(*rb, 2);
    EXPECT_EQ(fromBool.value(), 1);
    EXPECT_EQ(fromBool.kind, 0);
    EXPECT_EQ(written([&](TvxFile& f) { fromBool.write(f, qt::Length); }), (Bytes{0, 0, 0, 0}));

    EXPECT_TRUE(written([&](TvxFile& f) { half.write(f, 1); }).empty());
    auto empty = reader(Bytes{});
    half.read(*empty, 0);
    EXPECT_EQ(half.value(), 0.5L);

    // Version 55: a double for every numeric type, read as an extended value.
    Bytes old(8);
    const double v = 2.5;
    std::memcpy(old.data(), &v, 8);
    auto r55 = reader(old, 55);
    TvxValueNumber legacy;
    legacy.read(*r55, qt::Length);
    EXPECT_EQ(legacy.kind, 2);
    EXPECT_EQ(legacy.value(), 2.5L);
    EXPECT_EQ(r55->position(), 8);
}
