// The unit text parser: km/h, kN·m, W/(m2·K), mg/kg, °C, EUR/kWh, 1/s ... into a Tfnu.
#include <cmath>
#include <cstdlib>

#include "trevix/foundation/vxUnicode.h"
#include "trevix/quantities/vxQAltUnit.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQUnit.h"

namespace trevix {

namespace {

bool isUnitChar(char16_t c) {
    return (c >= u'2' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'%' ||
        c == u'\u00B0' || c == u'\u00B5' || c == u'\u03A9' || c == u'\u03BC' || c == u'\u2030' || c == u'\u2031' ||
        isCurrencySign(c);
}

bool prefixOfLetter(char16_t c, int& power) {
    switch (c) {
        case u'Y': power = 24; return true;
        case u'Z': power = 21; return true;
        case u'E': power = 18; return true;
        case u'P': power = 15; return true;
        case u'T': power = 12; return true;
        case u'G': power = 9; return true;
        case u'M': power = 6; return true;
        case u'k': power = 3; return true;
        case u'h': power = 2; return true;
        case u'd': power = -1; return true;
        case u'c': power = -2; return true;
        case u'm': power = -3; return true;
        case u'\u00B5':
        case u'\u03BC': power = -6; return true;
        case u'n': power = -9; return true;
        case u'p': power = -12; return true;
        case u'f': power = -15; return true;
        case u'a': power = -18; return true;
        case u'z': power = -21; return true;
        case u'y': power = -24; return true;
        default: return false;
    }
}

// Symbols of the table, by what applying them does.
enum class Sym {
    none,
    m,
    g,
    s,
    A,
    K,
    mol,
    cd,
    min,
    h,
    d,
    L,
    degC,
    N,
    Pa,
    J,
    Wh,
    W,
    C,
    V,
    F,
    Ohm,
    S,
    Wb,
    T,
    H,
    Hz,
    Bq,
    Gy,
    Sv,
    kat,
    lm,
    lx,
    rad,
    degSign,
    deg,
    turn,
    sr,
    percent,
    permille,
    perTenThousand,
};

Sym symbolOf(std::u16string_view s) {
    static const struct {
        std::u16string_view text;
        Sym sym;
    } table[] = {
        {u"m", Sym::m},
        {u"g", Sym::g},
        {u"s", Sym::s},
        {u"A", Sym::A},
        {u"K", Sym::K},
        {u"mol", Sym::mol},
        {u"cd", Sym::cd},
        {u"min", Sym::min},
        {u"h", Sym::h},
        {u"d", Sym::d},
        {u"L", Sym::L},
        {u"\u00B0C", Sym::degC},
        {u"N", Sym::N},
        {u"Pa", Sym::Pa},
        {u"J", Sym::J},
        {u"Wh", Sym::Wh},
        {u"W", Sym::W},
        {u"C", Sym::C},
        {u"V", Sym::V},
        {u"F", Sym::F},
        {u"\u03A9", Sym::Ohm},
        {u"S", Sym::S},
        {u"Wb", Sym::Wb},
        {u"T", Sym::T},
        {u"H", Sym::H},
        {u"Hz", Sym::Hz},
        {u"Bq", Sym::Bq},
        {u"Gy", Sym::Gy},
        {u"Sv", Sym::Sv},
        {u"kat", Sym::kat},
        {u"lm", Sym::lm},
        {u"lx", Sym::lx},
        {u"rad", Sym::rad},
        {u"\u00B0", Sym::degSign},
        {u"deg", Sym::deg},
        {u"turn", Sym::turn},
        {u"sr", Sym::sr},
        {u"%", Sym::percent},
        {u"\u2030", Sym::permille},
        {u"\u2031", Sym::perTenThousand},
    };
    for (const auto& e : table)
        if (e.text == s) return e.sym;
    return Sym::none;
}

// Named derived units: their exponents over length, mass, time, current, their type and sub-unit.
struct Derived {
    Sym sym;
    int8_t l, m, t, i, j, n;
    uint16_t qtype;
    uint8_t sub;
};
constexpr Derived derivedUnits[] = {
    {Sym::N, 1, 1, -2, 0, 0, 0, qt::Force, 1},
    {Sym::Pa, -1, 1, -2, 0, 0, 0, qt::Pressure, 1},
    {Sym::J, 2, 1, -2, 0, 0, 0, qt::Energy, 1},
    {Sym::Wh, 2, 1, -3, 0, 0, 0, qt::Energy, 2},
    {Sym::W, 2, 1, -3, 0, 0, 0, qt::Power, 1},
    {Sym::C, 0, 0, 1, 1, 0, 0, qt::ElectricCharge, 1},
    {Sym::V, 2, 1, -3, -1, 0, 0, qt::ElectricVoltage, 1},
    {Sym::F, -2, -1, 4, 2, 0, 0, qt::ElectricCapacitance, 1},
    {Sym::Ohm, 2, 1, -3, -2, 0, 0, qt::ElectricResistance, 1},
    {Sym::S, -2, -1, 3, 2, 0, 0, qt::ElectricConductance, 1},
    {Sym::Wb, 2, 1, -2, -1, 0, 0, qt::MagneticFlux, 1},
    {Sym::T, 0, 1, -2, -1, 0, 0, qt::MagneticFluxDensity, 1},
    {Sym::H, 2, 1, -2, -2, 0, 0, qt::ElectricInductance, 1},
    {Sym::Hz, 0, 0, -1, 0, 0, 0, qt::Frequency, 1},
    {Sym::Bq, 0, 0, -1, 0, 0, 0, qt::Activity, 1},
    {Sym::Gy, 2, 0, -2, 0, 0, 0, qt::AbsorbedDose, 1},
    {Sym::Sv, 2, 0, -2, 0, 0, 0, qt::DoseEquivalent, 1},
    {Sym::lm, 0, 0, 0, 0, 1, 0, qt::LuminousFlux, 1},
    {Sym::lx, -2, 0, 0, 0, 1, 0, qt::Illuminance, 1},
    {Sym::kat, 0, 0, -1, 0, 0, 1, qt::CatalyticActivity, 1},
};

struct SampleEntry {
    double exponent = 0;
    uint8_t kind = ukPrefix;
    int32_t code = 0;
};

// One parse: the value being built and the bookkeeping beside it.
class UnitParser {
public:
    UnitParser(Tfnu& f, uint8_t mode, int rememberedCurrency, bool hadCurrency)
        : f_(f), mode_(mode), rememberedCurrency_(rememberedCurrency), hadCurrency_(hadCurrency) {}

    // Finishes one symbol: ok, or the error kind.
    static constexpr int ok = -1;
    int symbol(std::u16string_view text, bool denominator);

    bool samplesStopped = false;
    SampleEntry num[9], den[9];
    bool currencySet = false;

private:
    bool applyBase(int dim, int prefix, double n);
    bool addFactor(double power);
    bool applyDerived(const Derived& d, int prefix, double n);
    bool applyTime(int sub, double n);
    bool applyLitre(int prefixIndex, double n);
    bool applyAngle(uint16_t type, int index, int prefix, double n);
    bool applyCurrency(int number, bool bySymbol, double n);
    void record(uint16_t qtype, int prefix, int index);
    void sample(int dim, double exponent, uint8_t kind, int32_t code);

    Tfnu& f_;
    uint8_t mode_;
    int rememberedCurrency_;
    bool hadCurrency_;
    bool recording_ = true;
};

void UnitParser::record(uint16_t qtype, int prefix, int index) {
    if (!recording_) return;
    if (f_.hasAltUnitFor(qtype)) {
        f_.resetDisplay();
        recording_ = false;
        return;
    }
    f_.addAltUnit(qtype, prefix, index);
}

void UnitParser::sample(int dim, double exponent, uint8_t kind, int32_t code) {
    if (samplesStopped || exponent == 0) return;
    SampleEntry& e = exponent > 0 ? num[dim] : den[dim];
    if (e.exponent != 0) {
        samplesStopped = true;
        return;
    }
    e = SampleEntry{std::fabs(exponent), kind, code};
}

bool UnitParser::addFactor(double power) {
    if (power == 0) return true;
    const double e0 = f_.exponent(dimFactor);
    if (e0 == 0) {
        f_.setExponent(dimFactor, 1);
        f_.setUnit(dimFactor, ukPrefix, int32_t(power));
        return true;
    }
    if (e0 == 1 && f_.unitKind(dimFactor) == ukPrefix) {
        f_.setUnit(dimFactor, ukPrefix, f_.unitCode(dimFactor) + int32_t(power));
        return true;
    }
    return false;
}

bool UnitParser::applyBase(int dim, int prefix, double n) {
    const double old = f_.exponent(dim);
    if (old == 0) {
        f_.setExponent(dim, n);
        f_.setUnit(dim, ukPrefix, prefix);
        return true;
    }
    if (f_.unitKind(dim) != ukPrefix) return false;
    double count, step, value;
    const double ne = old + n;
    // The summed power stays on the dimension only as a prefix that can be written; any other
    // power goes to the factor.
    const int massOffset = dim == dimMass ? 3 : 0;
    if (ne != 0 && stepSum(f_.unitCode(dim), old, prefix, n, count, step, value) &&
        prefixIndexOfPower(int(count) + massOffset) >= 0) {
        f_.setExponent(dim, ne);
        f_.setUnit(dim, ukPrefix, int32_t(count));
        return true;
    }
    const double power = f_.unitCode(dim) * old + prefix * n;
    const double r = std::nearbyint(power);
    if (!(std::fabs(power - r) < 1e-5)) return false;
    f_.setExponent(dim, ne);
    f_.setUnit(dim, ukPrefix, 0);
    return addFactor(r);
}

bool UnitParser::applyDerived(const Derived& d, int prefix, double n) {
    const int8_t exps[] = {d.l, d.m, d.t, d.i, d.n};
    const int dims[] = {dimLength, dimMass, dimTime, dimCurrent, dimAmount};
    for (int k = 0; k < 5; ++k) {
        if (!exps[k]) continue;
        if (!applyBase(dims[k], 0, exps[k] * n)) return false;
        sample(dims[k], exps[k] * n, ukPrefix, 0);
    }
    if (d.j) {
        // Lumen and lux carry the steradian; they take no prefix.
        if (prefix != 0) return false;
        if (!applyBase(dimLuminous, 0, d.j * n)) return false;
        if (!applyAngle(qt::SolidAngle, 1, 0, n)) return false;
        return true;
    }
    if (!addFactor(prefix * n)) return false;
    if (prefix != 0) sample(dimFactor, prefix * n, ukPrefix, prefix);
    return true;
}

bool UnitParser::applyTime(int sub, double n) {
    samplesStopped = true;
    if (f_.exponent(dimTime) == 0) {
        f_.setExponent(dimTime, n);
        f_.setSubUnit(dimTime, 0, sub);
        return true;
    }
    if (f_.unitKind(dimTime) != ukPrefix || f_.unitCode(dimTime) != 0) return false;
    const double e0 = f_.exponent(dimFactor);
    if (!((e0 == 0 || e0 == 1) && f_.unitKind(dimFactor) == ukPrefix)) return false;
    if (n != 1 && n != -1) return false;
    const int power = e0 == 1 ? f_.unitCode(dimFactor) : 0;
    const int16_t low = int16_t(sub * int(n));
    f_.setExponent(dimFactor, 1);
    f_.setUnit(dimFactor, ukTimeFactor, int32_t((uint32_t(uint16_t(int16_t(power))) << 16) | uint16_t(low)));
    f_.setExponent(dimTime, f_.exponent(dimTime) + n);
    return true;
}

bool UnitParser::applyLitre(int prefixIndex, double n) {
    const int index = litreIndexBase + prefixIndex;
    if (f_.exponent(dimLength) == 0) {
        f_.setExponent(dimLength, 3 * n);
        f_.setUnit(dimLength, ukSubUnit, index);
        sample(dimLength, 3 * n, ukSubUnit, index);
        return true;
    }
    if (f_.exponent(dimLength) == 3 && isLitreTerm(f_.unitKind(dimLength), f_.unitCode(dimLength)) && n == -1) {
        const int oldPrefix = prefixPowerOfIndex(subUnitIndex(f_.unitCode(dimLength)) - litreIndexBase);
        sample(dimLength, -3, ukSubUnit, index);
        f_.setExponent(dimLength, 0);
        f_.setUnit(dimLength, ukPrefix, 0);
        return addFactor(oldPrefix - prefixPowerOfIndex(prefixIndex));
    }
    return false;
}

bool UnitParser::applyAngle(uint16_t type, int index, int prefix, double n) {
    samplesStopped = true;
    const double e0 = f_.exponent(dimFactor);
    if (e0 == 0) {
        f_.setExponent(dimFactor, n);
        f_.setUnit(dimFactor, ukAngle, angleCode(type, index, prefix));
        return true;
    }
    if (prefix == 0 && f_.unitKind(dimFactor) == ukAngle && f_.unitCode(dimFactor) == angleCode(type, index, 0)) {
        f_.setExponent(dimFactor, e0 + n);
        return true;
    }
    return false;
}

bool UnitParser::applyCurrency(int number, bool bySymbol, double n) {
    samplesStopped = true;
    if (f_.moneyExponent() != 0 || number == 0) return false;
    if (!hadCurrency_ && n == 1) f_.setFractionDigits(2);
    f_.setExponent(dimMoney, n);
    f_.setUnit(dimMoney, ukCurrency, int32_t(uint16_t(number)));
    f_.setCurrencyAsSymbol(bySymbol);
    if (!hadCurrency_) f_.setCurrencyFirst(true);
    currencySet = true;
    return true;
}

int UnitParser::symbol(std::u16string_view text, bool denominator) {
    // The trailing power digit.
    size_t digits = 0;
    while (digits < text.size() && isDigitChar(text[text.size() - 1 - digits])) ++digits;
    if (digits >= 2) return upePower;
    double n = digits == 1 ? double(text.back() - u'0') : 1.0;
    const std::u16string_view base = text.substr(0, text.size() - digits);
    if (base.empty()) return upeInvalidText;
    if (denominator) n = -n;

    // Split off the decimal prefix.
    int prefix = 0;
    std::u16string_view rest = base;
    if (base.size() >= 2) {
        int p = 0;
        const bool unsplit = base == u"Gy" || base == u"Pa" || base == u"cd" || base == u"kat" || base == u"min" ||
            base == u"mol" || base.substr(0, 3) == u"deg";
        int dummy;
        const bool currencyLetter = base[0] >= u'A' && base[0] <= u'Z' && currencyCodeAt(base, 0, dummy);
        if (!unsplit && !currencyLetter) {
            if (base.size() > 2 && base.substr(0, 2) == u"da") {
                prefix = 1;
                rest = base.substr(2);
            } else if (prefixOfLetter(base[0], p)) {
                prefix = p;
                rest = base.substr(1);
            }
        }
    }

    const Sym s = symbolOf(rest);
    if (s == Sym::none) {
        // Currencies take no prefix: the whole symbol is a sign or a currency token.
        int number = 0;
        bool bySymbol = false;
        if (base.size() == 1 && isCurrencySign(base[0])) {
            const char16_t c = base[0];
            if (c != u'\u20AC' && mode_ == 1) return upeInvalidText;
            number = currencyOfSign(c);
            if (c != u'\u20AC' && hadCurrency_ && signFitsCurrency(rememberedCurrency_, c))
                number = rememberedCurrency_;
            bySymbol = true;
        } else if (currencyTokenAt(base, 1, int(base.size()), mode_ == 1, number)) {
            bySymbol = base.size() == 4;
        } else {
            return upeInvalidText;
        }
        return applyCurrency(number, bySymbol, n) ? ok : upeInvalidText;
    }

    auto noPrefix = [&] { return prefix == 0; };
    switch (s) {
        case Sym::m:
            if (!applyBase(dimLength, prefix, n)) return upeInvalidText;
            sample(dimLength, n, ukPrefix, prefix);
            record(qt::Length, prefix, 0);
            return ok;
        case Sym::g:
            if (!applyBase(dimMass, prefix - 3, n)) return upeInvalidText;
            sample(dimMass, n, ukPrefix, prefix - 3);
            record(qt::Mass, prefix - 3, 0);
            return ok;
        case Sym::s:
            if (!applyBase(dimTime, prefix, n)) return upeInvalidText;
            sample(dimTime, n, ukPrefix, prefix);
            record(qt::Time, prefix, 0);
            return ok;
        case Sym::A:
            if (!applyBase(dimCurrent, prefix, n)) return upeInvalidText;
            sample(dimCurrent, n, ukPrefix, prefix);
            record(qt::ElectricCurrent, prefix, 0);
            return ok;
        case Sym::K:
            if (!applyBase(dimTemperature, prefix, n)) return upeInvalidText;
            sample(dimTemperature, n, ukPrefix, prefix);
            record(qt::Temperature, prefix, 0);
            return ok;
        case Sym::mol:
            if (!applyBase(dimAmount, prefix, n)) return upeInvalidText;
            sample(dimAmount, n, ukPrefix, prefix);
            record(qt::AmountOfSubstance, prefix, 0);
            return ok;
        case Sym::cd:
            if (!applyBase(dimLuminous, prefix, n)) return upeInvalidText;
            sample(dimLuminous, n, ukPrefix, prefix);
            record(qt::LuminousIntensity, prefix, 0);
            return ok;
        case Sym::min:
        case Sym::h:
        case Sym::d: {
            if (!noPrefix()) return upeInvalidText;
            const int sub = s == Sym::min ? 1 : s == Sym::h ? 2 : 3;
            if (!applyTime(sub, n)) return upeInvalidText;
            record(qt::Time, 0, sub);
            return ok;
        }
        case Sym::L: {
            const int k = prefixIndexOfPower(prefix);
            if (k < 0 || !applyLitre(k, n)) return upeInvalidText;
            record(qt::Length, 0, litreIndexBase + k);
            return ok;
        }
        case Sym::degC:
            samplesStopped = true;
            if (f_.temperatureExponent() != 0) return upeInvalidText;
            f_.setExponent(dimTemperature, n);
            f_.setSubUnit(dimTemperature, prefix, 1);
            record(qt::Temperature, prefix, 1);
            return ok;
        case Sym::rad:
        case Sym::deg:
        case Sym::turn: {
            const int index = s == Sym::rad ? 1 : s == Sym::deg ? 3 : 4;
            if (prefix < -128 || prefix > 127 || !applyAngle(qt::Angle, index, prefix, n)) return upeInvalidText;
            record(qt::Angle, prefix, index);
            return ok;
        }
        case Sym::degSign:
            if (!noPrefix() || !applyAngle(qt::Angle, 2, 0, n)) return upeInvalidText;
            record(qt::Angle, 0, 2);
            return ok;
        case Sym::sr:
            if (!noPrefix() || !applyAngle(qt::SolidAngle, 1, 0, n)) return upeInvalidText;
            record(qt::SolidAngle, 0, 1);
            return ok;
        case Sym::percent:
        case Sym::permille:
        case Sym::perTenThousand:
            samplesStopped = true;
            if (!noPrefix() || f_.exponent(dimFactor) != 0) return upeInvalidText;
            f_.setExponent(dimFactor, n);
            f_.setUnit(dimFactor, ukFraction, s == Sym::percent ? 1 : s == Sym::permille ? 2 : 3);
            return ok;
        default: break;
    }
    for (const Derived& d : derivedUnits) {
        if (d.sym != s) continue;
        if (!applyDerived(d, prefix, n)) return upeInvalidText;
        if (s == Sym::Wh && !applyTime(2, n)) return upeInvalidText;
        record(d.qtype, d.j ? 0 : prefix, d.sub);
        return ok;
    }
    return upeInvalidText;
}

int32_t errorResult(int kind, char16_t c = 0) { return int32_t((uint32_t(c) << 16) | (uint32_t(kind & 0xFF) << 8)); }

}  // namespace

void unitParseMessage(int32_t result, std::string& text) {
    std::u16string w;
    unitParseMessageW(result, w);
    text = wideToUtf8(w);
}

void unitParseMessageW(int32_t result, std::u16string& text) {
    text.clear();
    if (unitParseOk(result)) return;
    switch (unitParseErrorKind(result)) {
        case upeInvalidChar:
            text = u"invalid character: ";
            text += unitParseChar(result);
            break;
        case upePower: text = u"Trevix-version limit: unitPower in range 2..9"; break;
        case upeSameQType: text = u"Required: Same Q-type"; break;
        default: text = u"invalid unit-text"; break;
    }
}

// The stream form keeps the dimension-0 unit only for types that write every dimension: a plain
// number writes no unit and a base type only its own dimension's. A factor that a text leaves there
// (kN/N, km·m/m, s·h/s, J/kWh) moves into the base unit where that unit can carry it (km, h);
// otherwise the value becomes a nameless compound, which writes every dimension.
void Tfnu::keepFactorStorable() {
    if (exponents_[dimFactor] == 0) return;
    const uint16_t t = qtype();
    int base = -1;
    const bool isBase = baseIndexOfQType(t, base);
    if (hasUnitQType(t) && !isBase) return;
    const uint8_t k0 = kinds_[dimFactor];
    const int32_t c0 = codes_[dimFactor];
    const uint8_t kb = isBase ? kinds_[size_t(base)] : uint8_t(ukNone);
    const int32_t cb = isBase ? codes_[size_t(base)] : 0;
    bool folded = false;
    if (isBase && exponents_[dimFactor] == 1 && exponents_[size_t(base)] == 1) {
        if (k0 == ukPrefix && kb == ukPrefix) {
            // The base unit's prefix takes the power when the sum has a symbol (kg for a mass).
            const int p = cb + c0;
            if (prefixIndexOfPower(p + (base == dimMass ? 3 : 0)) >= 0) {
                setUnit(base, ukPrefix, p);
                folded = true;
            }
        } else if (k0 == ukPrefix && kb == ukSubUnit && base == dimTemperature && subUnitIndex(cb) == 1) {
            const int p = subUnitPrefix(cb) + c0;
            if (prefixIndexOfPower(p) >= 0) {
                setSubUnit(base, p, 1);
                folded = true;
            }
        } else if (k0 == ukTimeFactor && base == dimTime && kb == ukPrefix && cb == 0) {
            // Seconds times a whole time unit without a prefix: that unit itself.
            const int power = int16_t(uint32_t(c0) >> 16);
            const int low = int16_t(uint32_t(c0) & 0xFFFF);
            if (power == 0 && low > 0) {
                setSubUnit(base, 0, low);
                folded = true;
            }
        }
    }
    if (folded) {
        exponents_[dimFactor] = 0;
        setUnit(dimFactor, ukPrefix, 0);
        return;
    }
    setQTypeRaw(qt::NamelessCompound);
}

int32_t Tfnu::parseUnitText(int16_t defaultType, std::u16string_view text, uint8_t mode) {
    if (hasUnitQType(uint16_t(defaultType))) return errorResult(upeInvalidText);

    // 1. What survives a new unit.
    const uint16_t oldType = qtype();
    const TnumFormat oldFormat = format_;
    const bool oldHidden = unitHidden();
    const bool hadCurrency = moneyExponent() != 0 && unitKind(dimMoney) == ukCurrency;
    const int oldCurrency = hadCurrency ? int(uint32_t(unitCode(dimMoney)) & 0xFFFF) : 0;
    const int32_t oldMoneyCode = unitCode(dimMoney);
    const bool oldCurrencyFirst = currencyFirst();

    // 2.
    setQType(uint16_t(defaultType));
    if (oldType > 1 && oldFormat.fractionDigits >= 0) format_ = oldFormat;

    // 3. Blanks around the text.
    size_t b = 0, e = text.size();
    while (b < e && isBlankChar(text[b])) ++b;
    while (e > b && isBlankChar(text[e - 1])) --e;
    const std::u16string_view t = text.substr(b, e - b);

    UnitParser p(*this, mode, oldCurrency, hadCurrency);
    int error = -1;
    char16_t errorChar = 0;
    auto fail = [&](int kind, char16_t c = 0) {
        error = kind;
        errorChar = c;
    };

    // 4. The scan.
    enum { expectFactor, inSymbol, afterFactor } state = afterFactor;
    if (!t.empty()) state = expectFactor;
    int depth = 0, divisions = 0;
    size_t symStart = 0;
    const size_t n = t.size();
    auto finish = [&](size_t end) {
        const int r = p.symbol(t.substr(symStart, end - symStart), divisions > 0);
        if (r != UnitParser::ok) fail(r);
        state = afterFactor;
    };
    auto unitCharAt = [&](size_t i) { return i < n && isUnitChar(t[i]); };
    for (size_t i = 0; i < n && error < 0; ++i) {
        const char16_t c = t[i];
        switch (state) {
            case expectFactor:
                if (c == u'1' && i == 0) {
                    state = afterFactor;
                } else if (isDivideChar(c) && i == 0) {
                    ++divisions;
                } else if (isBlankChar(c)) {
                } else if (c == u'(') {
                    if (++depth > 1) fail(upeInvalidText);
                } else if (!isUnitChar(c)) {
                    fail(upeInvalidChar, c);
                } else {
                    symStart = i;
                    state = inSymbol;
                    if (i + 1 == n) finish(n);
                }
                break;
            case inSymbol:
                if (isBlankChar(c)) {
                    finish(i);
                    if (error < 0) state = isNarrowBlankChar(c) && unitCharAt(i + 1) ? expectFactor : afterFactor;
                } else if (c == u')') {
                    finish(i);
                    if (--depth < 0) fail(upeInvalidText);
                } else if (isMultiplyChar(c)) {
                    finish(i);
                    state = expectFactor;
                } else if (isDivideChar(c)) {
                    finish(i);
                    state = expectFactor;
                    if (++divisions > 1) fail(upeInvalidText);
                } else if (!isUnitChar(c)) {
                    fail(upeInvalidChar, c);
                } else if (i + 1 == n) {
                    finish(n);
                }
                break;
            case afterFactor:
                if (isNarrowBlankChar(c) && unitCharAt(i + 1)) {
                    state = expectFactor;
                } else if (isBlankChar(c)) {
                } else if (c == u')') {
                    if (--depth < 0) fail(upeInvalidText);
                } else if (isMultiplyChar(c)) {
                    state = expectFactor;
                } else if (isDivideChar(c)) {
                    state = expectFactor;
                    if (++divisions > 1) fail(upeInvalidText);
                } else {
                    fail(upeInvalidText);
                }
                break;
        }
    }
    // 5.
    if (error < 0 && (state == expectFactor || depth != 0)) fail(upeInvalidText);

    if (error >= 0) {
        // 8. A rejected text leaves a plain number.
        clearUnits(false);
        typeStale_ = true;
        return errorResult(error, errorChar);
    }

    // 7. Acceptance.
    if (oldType > 1) qtype_ = oldType;
    deriveQType();
    if (isTypedPlainNumber() && !p.samplesStopped) {
        bool any = false, equal = true;
        for (int d = 1; d < dimCount; ++d) {
            any = any || p.num[d].exponent != 0;
            equal = equal && p.num[d].exponent == p.den[d].exponent;
        }
        if (any && equal) {
            TqDims dims{};
            for (int d = 1; d < dimCount; ++d) dims[size_t(d)] = p.num[d].exponent;
            TratioUnits r;
            bool ratio = true;
            const SampleEntry &nu = p.num[dimLength], &de = p.den[dimLength];
            if (dimsMatchQType(dims, qt::Mass)) {
                r.sample = qt::Mass;
                r.numPrefix = p.num[dimMass].code + 3;
                r.denPrefix = p.den[dimMass].code + 3;
            } else if (dimsMatchQType(dims, qt::Length)) {
                r.sample = qt::Length;
                r.numPrefix = nu.code;
                r.denPrefix = de.code;
            } else if (dimsMatchQType(dims, qt::AmountOfSubstance)) {
                r.sample = qt::AmountOfSubstance;
                r.numPrefix = p.num[dimAmount].code;
                r.denPrefix = p.den[dimAmount].code;
            } else if (dimsMatchQType(dims, qt::Volume)) {
                r.sample = qt::Volume;
                const bool nl = isLitreTerm(nu.kind, nu.code), dl = isLitreTerm(de.kind, de.code);
                if (nl != dl) ratio = false;
                r.litres = nl;
                if (nl) {
                    r.numSub = subUnitIndex(nu.code);
                    r.denSub = subUnitIndex(de.code);
                } else {
                    r.numPrefix = nu.code;
                    r.denPrefix = de.code;
                }
            } else {
                ratio = false;
            }
            if (ratio && !r.litres && (prefixIndexOfPower(r.numPrefix) < 0 || prefixIndexOfPower(r.denPrefix) < 0))
                ratio = false;
            if (ratio) {
                exponents_[dimFactor] = 1;
                setUnit(dimFactor, ukRatio, ratioCode(r));
                setQTypeRaw(qt::RatioOfSamples);
            }
        }
    }
    keepFactorStorable();
    if (moneyExponent() == 0) {
        setCurrencyFirst(false);
    } else if (hadCurrency && p.currencySet) {
        // A value that had a currency keeps where it writes it.
        setCurrencyFirst(oldCurrencyFirst);
    }
    (void)oldMoneyCode;
    cleanAltUnits();
    setUnitHidden(oldHidden);
    return unitParseAccepted;
}

}  // namespace trevix
