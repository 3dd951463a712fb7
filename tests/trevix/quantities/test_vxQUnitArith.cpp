#include <gtest/gtest.h>

#include "trevix/quantities/parsedUnit.h"
#include "trevix/quantities/vxQUnit.h"

using namespace trevix;
using trevix::testing::unit;

namespace {

class UnitArith : public ::testing::Test {
protected:
    void SetUp() override { initQuantityModule(); }
};

}  // namespace

TEST_F(UnitArith, ProductDropsDecimalFactorsOfDerivedUnits) {
    auto kN = unit(u"kN"), m = unit(u"m");
    std::unique_ptr<Tfnu> r;
    ASSERT_EQ(Tfnu::product(kN.get(), m.get(), r), 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->exponents(), (TqDims{0, 2, 1, -2}));
    EXPECT_EQ(r->qtype(), qt::Energy);
    EXPECT_EQ(r->ownFactor(), 1);
    // The operands are not changed.
    EXPECT_EQ(kN->unitCode(dimFactor), 3);
}

TEST_F(UnitArith, PlainNumbersAndQuantities) {
    auto n = Tfnu::createNumber();
    auto m = unit(u"km");
    m->setFractionDigits(3);
    std::unique_ptr<Tfnu> r;
    Tfnu::product(n.get(), m.get(), r);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->unitCode(dimLength), 3);
    EXPECT_EQ(r->fractionDigits(), 3);

    auto s = unit(u"s");
    Tfnu::quotient(n.get(), s.get(), r);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->exponent(dimTime), -1);
    EXPECT_EQ(r->qtype(), qt::Frequency);
    EXPECT_EQ(r->displayKind(), dkCode);

    auto v1 = unit(u"m/s"), v2 = unit(u"m/s");
    EXPECT_EQ(Tfnu::quotient(v1.get(), v2.get(), r), 0);
    EXPECT_EQ(r, nullptr);

    // A plain number leaves a quantity its type, also where another type has its exponents.
    for (const uint16_t type : {qt::Torque, uint16_t(111), uint16_t(112), uint16_t(99)}) {
        auto q = Tfnu::createForType(int16_t(type));
        Tfnu::product(n.get(), q.get(), r);
        ASSERT_TRUE(r) << type;
        EXPECT_EQ(r->qtype(), type);
        Tfnu::quotient(q.get(), n.get(), r);
        ASSERT_TRUE(r) << type;
        EXPECT_EQ(r->qtype(), type);
    }
}

TEST_F(UnitArith, CurrencyConflictChangesNothing) {
    auto eur = Tfnu::createMoney(16), usd = Tfnu::createMoney(10);
    EXPECT_TRUE(Tfnu::currencyConflict(eur.get(), usd.get()));
    EXPECT_EQ(eur->multiplyBy(usd.get()), -2);
    EXPECT_EQ(eur->exponent(dimMoney), 1);
    EXPECT_FALSE(Tfnu::compatible(eur.get(), usd.get()));
    std::unique_ptr<Tfnu> r;
    EXPECT_EQ(Tfnu::product(eur.get(), usd.get(), r), -2);
    EXPECT_EQ(eur->multiplyBy(nullptr), 0);
}

TEST_F(UnitArith, FactorsPowersAndRatios) {
    auto p1 = unit(u"%"), p2 = unit(u"%");
    std::unique_ptr<Tfnu> r;
    Tfnu::product(p1.get(), p2.get(), r);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->factorExponent(), 1);
    EXPECT_EQ(r->unitKind(dimFactor), ukFraction);

    auto m = unit(u"m");
    auto root = Tfnu::power(m.get(), 0.5);
    EXPECT_EQ(root->exponent(dimLength), 0.5);
    auto m2 = unit(u"m2");
    EXPECT_EQ(Tfnu::power(m2.get(), 0.5)->exponent(dimLength), 1);
    m2->raiseTo(0);
    EXPECT_EQ(m2->qtype(), qt::Number);

    auto mgkg = unit(u"mg/kg");
    auto inv = Tfnu::reciprocal(mgkg.get());
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->factorExponent(), 1);
    const TratioUnits ru = ratioUnits(inv->unitCode(dimFactor));
    EXPECT_EQ(ru.numPrefix, 3);
    EXPECT_EQ(ru.denPrefix, -3);
    EXPECT_EQ(inv->ownFactor(), 1e6L);

    auto ml = unit(u"mL");
    ml->divideBy(m.get());
    EXPECT_EQ(ml->exponent(dimLength), 2);
    EXPECT_EQ(ml->unitKind(dimLength), ukPrefix);
    EXPECT_EQ(ml->unitCode(dimLength), 0);
}

TEST_F(UnitArith, CompatibilityAndSameOrQuotient) {
    auto a = unit(u"km"), b = unit(u"mm"), c = unit(u"s");
    EXPECT_TRUE(Tfnu::compatible(a.get(), b.get()));
    EXPECT_TRUE(Tfnu::compatible(nullptr, nullptr));
    EXPECT_FALSE(Tfnu::compatible(a.get(), nullptr));
    std::unique_ptr<Tfnu> r;
    Tfnu::sameOrQuotient(a.get(), b.get(), r);
    EXPECT_EQ(r->unitCode(dimLength), 3);
    Tfnu::sameOrQuotient(a.get(), c.get(), r);
    EXPECT_EQ(r->qtype(), qt::Velocity);
}

TEST_F(UnitArith, UnitChoiceOfCommonDimensions) {
    // Both operands have length: plain SI beats a sub-unit, the smaller prefix beats the larger.
    auto km = unit(u"km"), mm = unit(u"mm");
    km->multiplyBy(mm.get());
    EXPECT_EQ(km->unitCode(dimLength), -3);
    auto workMoney = unit(u"EUR/kWh");
    auto energy = unit(u"kWh");
    workMoney->multiplyBy(energy.get());
    EXPECT_EQ(workMoney->qtype(), qt::Money);
    EXPECT_EQ(workMoney->currencyId(), currencyEUR);
}
