// Unit arithmetic: the format of a product, quotient or power of quantity values.
#include <cmath>
#include <cstdlib>

#include "trevix/quantities/vxQUnit.h"

namespace trevix {

namespace {

bool carriesUnit(Tfnu* f) { return f && !f->isPlainNumber(); }

bool allZero(const TqDims& d) {
    for (double e : d)
        if (e != 0) return false;
    return true;
}

bool isPercentFamily(Tfnu* f) { return f && f->factorExponent() != 0 && f->unitKind(dimFactor) == ukFraction; }

}  // namespace

bool Tfnu::sameCurrency(Tfnu* a, Tfnu* b) {
    if (!a || !b || a->isPlainNumber() || b->isPlainNumber()) return false;
    if (a->moneyExponent() == 0 || b->moneyExponent() == 0) return false;
    return (uint32_t(a->unitCode(dimMoney)) & 0xFFFF) == (uint32_t(b->unitCode(dimMoney)) & 0xFFFF);
}

bool Tfnu::currencyConflict(Tfnu* a, Tfnu* b) {
    if (!a || !b || a->isPlainNumber() || b->isPlainNumber()) return false;
    if (a->moneyExponent() == 0 || b->moneyExponent() == 0) return false;
    return (uint32_t(a->unitCode(dimMoney)) & 0xFFFF) != (uint32_t(b->unitCode(dimMoney)) & 0xFFFF);
}

bool Tfnu::compatible(Tfnu* a, Tfnu* b) {
    const bool aNone = !a || a->isDimensionless();
    const bool bNone = !b || b->isDimensionless();
    if (aNone && bNone) return true;
    if (aNone != bNone) return false;
    if (!dimsEqual(a->exponents(), b->exponents())) return false;
    return !currencyConflict(a, b);
}

int32_t Tfnu::multiplyBy(Tfnu* other) {
    if (!other) return 0;
    if (currencyConflict(this, other)) return -2;
    auto old = clone();
    for (int d = 0; d < dimCount; ++d)
        exponents_[size_t(d)] = snapToInteger(exponents_[size_t(d)] + other->exponents_[size_t(d)]);
    markExponentsChanged();
    combineUnits(old.get(), other, false);
    return 0;
}

int32_t Tfnu::divideBy(Tfnu* other) {
    if (!other) return 0;
    if (currencyConflict(this, other)) return -2;
    auto old = clone();
    for (int d = 0; d < dimCount; ++d)
        exponents_[size_t(d)] = snapToInteger(exponents_[size_t(d)] - other->exponents_[size_t(d)]);
    markExponentsChanged();
    combineUnits(old.get(), other, true);
    return 0;
}

int32_t Tfnu::raiseTo(double x) {
    if (x == 0) {
        setQType(qt::Number);
        return 0;
    }
    if (x == 1) return 0;
    auto old = clone();
    for (double& e : exponents_) e = snapToInteger(e * x);
    markExponentsChanged();
    takeUnitsFrom(old.get());
    return 0;
}

static int32_t combine(Tfnu* a, Tfnu* b, bool division, std::unique_ptr<Tfnu>& result) {
    result.reset();
    if (a && b && Tfnu::currencyConflict(a, b)) return -2;
    TqDims e{};
    for (int d = 0; d < Tfnu::dimCount; ++d) {
        const double ea = a ? a->exponent(d) : 0, eb = b ? b->exponent(d) : 0;
        e[size_t(d)] = snapToInteger(division ? ea - eb : ea + eb);
    }
    if (allZero(e)) return 0;
    result = Tfnu::createFromExponents(e);
    result->combineUnits(a, b, division);
    return 0;
}

int32_t Tfnu::product(Tfnu* a, Tfnu* b, std::unique_ptr<Tfnu>& result) { return combine(a, b, false, result); }

int32_t Tfnu::quotient(Tfnu* a, Tfnu* b, std::unique_ptr<Tfnu>& result) {
    if (!a) {
        result = reciprocal(b);
        return 0;
    }
    return combine(a, b, true, result);
}

std::unique_ptr<Tfnu> Tfnu::reciprocal(Tfnu* a) {
    if (!a) return nullptr;
    TqDims e{};
    for (int d = 0; d < dimCount; ++d) e[size_t(d)] = snapToInteger(-a->exponent(d));
    if (allZero(e)) return nullptr;
    auto r = createFromExponents(e);
    r->combineUnits(nullptr, a, true);
    return r;
}

std::unique_ptr<Tfnu> Tfnu::power(Tfnu* a, double x) {
    if (!a) return nullptr;
    TqDims e{};
    for (int d = 0; d < dimCount; ++d) e[size_t(d)] = snapToInteger(a->exponent(d) * x);
    if (allZero(e)) return nullptr;
    auto r = createFromExponents(e);
    r->takeUnitsFrom(a);
    return r;
}

int32_t Tfnu::sameOrQuotient(Tfnu* a, Tfnu* b, std::unique_ptr<Tfnu>& result) {
    if (compatible(a, b)) {
        result.reset();
        if (currencyConflict(a, b)) return -2;
        if (a) result = a->clone();
        return 0;
    }
    return quotient(a, b, result);
}

void Tfnu::combineUnits(Tfnu* a, Tfnu* b, bool isDivision) {
    if (!a && !b) return;
    const bool ua = carriesUnit(a), ub = carriesUnit(b);
    if (ua != ub) {
        Tfnu* src = ua ? a : b;
        if (src == a || !isDivision) {
            if (src != this) {
                format_ = src->format_;
                src->copyUnitsTo(*this);
                // A plain number leaves the quantity what it was: its type is where the derivation
                // starts (a torque stays a torque, not the energy of the same exponents).
                bool same = true;
                for (int d = 1; d < dimCount; ++d) same = same && exponents_[size_t(d)] == src->exponents_[size_t(d)];
                if (same) {
                    qtype_ = src->qtype_;
                    typeStale_ = true;
                }
            }
            normalizeUnits(false);
            return;
        }
    }
    Tfnu* fmt = a && a != this ? a : b;
    if (fmt && fmt != this) format_ = fmt->format_;

    // Dimension 0.
    const double fa = a ? a->factorExponent() : 0, fb = b ? b->factorExponent() : 0;
    if ((fa != 0) != (fb != 0)) {
        Tfnu* s = fa != 0 ? a : b;
        const double e = (s == b && isDivision) ? -fb : s->factorExponent();
        exponents_[dimFactor] = e;
        setUnit(dimFactor, s->unitKind(dimFactor), s->unitCode(dimFactor));
    } else if (!isDivision && isPercentFamily(a) && isPercentFamily(b)) {
        exponents_[dimFactor] = 1;
        setUnit(dimFactor, a->unitKind(dimFactor), a->unitCode(dimFactor));
    } else {
        exponents_[dimFactor] = 0;
        setUnit(dimFactor, ukPrefix, 0);
    }

    // Dimensions 1..8: the unit of an operand that has the dimension.
    for (int d = 1; d < dimCount; ++d) {
        if (exponents_[size_t(d)] == 0) continue;
        const bool ha = a && a->exponent(d) != 0, hb = b && b->exponent(d) != 0;
        Tfnu* s = nullptr;
        if (ha && !hb)
            s = a;
        else if (hb && !ha)
            s = b;
        else if (ha && hb) {
            const bool pa = a->unitKind(d) == ukPrefix || a->unitKind(d) == ukNone;
            const bool pb = b->unitKind(d) == ukPrefix || b->unitKind(d) == ukNone;
            if (pa && !pb)
                s = a;
            else if (pb && !pa)
                s = b;
            else if (!pa && !pb)
                s = a;
            else
                s = std::abs(a->unitCode(d)) < std::abs(b->unitCode(d)) ? a : b;
        }
        if (s && s != this) setUnit(d, s->unitKind(d), s->unitCode(d));
    }
    normalizeUnits(false);
    setDefaultDisplay();
    takeCurrency(a, b);
}

void Tfnu::takeUnitsFrom(Tfnu* other) {
    if (other && other != this) {
        format_ = other->format_;
        kinds_ = other->kinds_;
        codes_ = other->codes_;
    }
    normalizeUnits(false);
    setDefaultDisplay();
    takeCurrency(other, nullptr);
}

bool Tfnu::takeCurrency(Tfnu* a, Tfnu* b) {
    const bool hasMoney = exponents_[dimMoney] != 0;
    for (Tfnu* s : {a, b}) {
        if (!s || s == this) continue;
        if (hasMoney && s->moneyExponent() != 0) {
            setUnit(dimMoney, s->unitKind(dimMoney), s->unitCode(dimMoney));
            setCurrencyAsSymbol(s->currencyAsSymbol());
            setCurrencyFirst(s->currencyFirst());
            return true;
        }
    }
    if (hasMoney) {
        const TmoneyPrefs& mp = moneyPrefs();
        setUnit(dimMoney, ukCurrency, int32_t(uint16_t(mp.homeCurrency)));
        setCurrencyAsSymbol(mp.symbolChoice != 0);
        setCurrencyFirst(true);
    } else {
        setCurrencyAsSymbol(false);
        setCurrencyFirst(false);
    }
    return false;
}

void Tfnu::normalizeUnits(bool factorOnly) {
    const uint8_t k0 = kinds_[dimFactor];
    if (k0 == ukPrefix || k0 == ukTimeFactor || k0 == ukNone) {
        exponents_[dimFactor] = 0;
        setUnit(dimFactor, ukPrefix, 0);
    }
    if (factorOnly) return;
    double& e0 = exponents_[dimFactor];
    if (e0 != 0) {
        if (kinds_[dimFactor] == ukRatio && dimensionCount() > 0) {
            e0 = 0;
            setUnit(dimFactor, ukPrefix, 0);
        } else {
            if (std::fabs(e0) != 1) e0 = e0 > 0 ? 1 : -1;
            if (kinds_[dimFactor] == ukRatio && e0 == -1) {
                e0 = 1;
                TratioUnits r = ratioUnits(codes_[dimFactor]);
                std::swap(r.numPrefix, r.denPrefix);
                std::swap(r.numSub, r.denSub);
                codes_[dimFactor] = ratioCode(r);
            }
        }
    }
    const double el = exponents_[dimLength];
    if (el != 0 && el != 3 && isLitreTerm(kinds_[dimLength], codes_[dimLength])) setUnit(dimLength, ukPrefix, 0);
}

}  // namespace trevix
