#include "trevix/quantities/vxQSubUnits.h"

#include <cmath>

#include "trevix/quantities/vxQAltUnit.h"

namespace trevix {

void subUnitText(const TsubUnitItem& it, bool absPower, std::u16string& text) {
    TsymRef s = it.symbol ? it.symbol : unitSymbol(it.qtype, it.subIndex);
    namedUnitText(it.prefix + it.prefixOffset, s, absPower ? std::fabs(it.exponent) : it.exponent, text);
}

TsubUnits::TsubUnits(const TsubZooms& list) : list_(list) {}

const TsubZoom* TsubUnits::find(uint16_t qtype) const {
    for (const TsubZoom& z : list_)
        if (uint16_t(z.qtype) == qtype && z.kind == 2) return &z;
    return nullptr;
}

bool TsubUnits::listHas(uint16_t qtype) const {
    for (const TsubZoom& z : list_)
        if (uint16_t(z.qtype) == qtype) return true;
    return false;
}

void TsubUnits::put(const TsubUnitItem& it, bool fromList) {
    const int slot = count + addedCount;
    if (slot >= maxItems) {
        clear();
        return;
    }
    items[size_t(slot)] = it;
    if (fromList)
        ++count;
    else
        ++addedCount;
}

static TsubUnitItem itemOf(uint16_t qtype, int prefix, int index, double exponent) {
    TsubUnitItem it;
    it.qtype = qtype;
    it.prefix = int16_t(prefix);
    it.prefixOffset = qtype == qt::Mass ? 3 : 0;
    it.subIndex = uint8_t(index);
    unitSymbolAndFactor(qtype, index, it.symbol, it.factor);
    it.exponent = exponent;
    return it;
}

bool TsubUnits::tryList(uint16_t qtype, double exponent) {
    clear();
    const TsubZoom* z = find(qtype);
    if (!z) return false;
    put(itemOf(qtype, subUnitPrefix(z->code), subUnitIndex(z->code), exponent), true);
    return true;
}

bool TsubUnits::tryEnergy(double exponent) {
    if (tryList(qt::Energy, exponent)) return true;
    if (!tryList(qt::Power, exponent)) return false;
    add(qt::Time, 0, exponent);
    return true;
}

void TsubUnits::add(uint16_t qtype, int subUnit, double exponent) {
    if (const TsubZoom* z = find(qtype))
        put(itemOf(qtype, subUnitPrefix(z->code), subUnitIndex(z->code), exponent), true);
    else
        put(itemOf(qtype, 0, subUnit, exponent), false);
}

void TsubUnits::addMoney(long double moneyFactor, TsymRef moneySymbol, double exponent) {
    TsubUnitItem it;
    it.qtype = qt::Money;
    it.factor = moneyFactor;
    it.symbol = moneySymbol;
    it.exponent = exponent;
    put(it, false);
}

void TsubUnits::countSigns(int& nonNegative, int& negative) const {
    nonNegative = negative = 0;
    for (int i = 0; i < itemCount(); ++i) {
        if (items[size_t(i)].exponent < 0)
            ++negative;
        else
            ++nonNegative;
    }
}

void TsubUnits::text(std::u16string& text) const {
    std::u16string num, den, part;
    int nden = 0;
    for (int i = 0; i < itemCount(); ++i) {
        const TsubUnitItem& it = items[size_t(i)];
        if (it.exponent == 0) continue;
        subUnitText(it, true, part);
        std::u16string& side = it.exponent > 0 ? num : den;
        if (!side.empty()) side += u' ';
        side += part;
        if (it.exponent < 0) ++nden;
    }
    text = num.empty() ? u"1" : num;
    if (nden > 0) text += nden > 1 ? u"/(" + den + u")" : u"/" + den;
}

long double TsubUnits::factor() const {
    long double f = 1;
    for (int i = 0; i < itemCount(); ++i) {
        const TsubUnitItem& it = items[size_t(i)];
        const long double u = pow10Prefix(it.prefix) * it.factor;
        f *= it.exponent == 1 ? u : std::pow(u, (long double)it.exponent);
    }
    return f;
}

std::unique_ptr<TsubUnits> compositeFor(const TsubUnitsSource& src) {
    auto s = std::make_unique<TsubUnits>(src.list);
    TsubUnits& u = *s;
    auto E = [&](double e) { return u.tryEnergy(e); };
    auto L = [&](uint16_t t, double e = 1) { return u.tryList(t, e); };
    auto A = [&](uint16_t t, double e, int sub = 0) { u.add(t, sub, e); };
    auto frequencyOrTime = [&] {
        if (u.listHas(qt::Frequency))
            A(qt::Frequency, -1, 1);
        else
            A(qt::Time, 1);
    };
    auto energyRecipe = [&] {
        if (L(qt::Force)) return A(qt::Length, 1), true;
        if (L(qt::Power)) return A(qt::Time, 1), true;
        if (L(qt::Pressure)) return A(qt::Length, 3), true;
        return false;
    };
    constexpr uint16_t Len = qt::Length, Time = qt::Time, Mass = qt::Mass, Temp = qt::Temperature,
                       Amount = qt::AmountOfSubstance, Cur = qt::ElectricCurrent, Solid = qt::SolidAngle;
    switch (src.qtype) {
        case 31:
            if (E(1)) A(Len, -1);
            break;
        case 32:
            if (L(qt::Force)) A(Time, 1);
            break;
        case 33:
        case 34:
            if (L(qt::Energy))
                A(Time, 1);
            else if (L(qt::Power))
                A(Time, 2);
            else if (L(qt::Force))
                A(Len, 1), A(Time, 1);
            break;
        case 35:
        case 36:
            if (L(qt::Force))
                A(Len, -2);
            else if (L(qt::Power))
                A(Time, 1), A(Len, -3);
            break;
        case 37:
            if (L(qt::Pressure)) A(Time, 1);
            break;
        case 39:
            if (energyRecipe() || L(qt::Energy)) {
                if (u.listHas(qt::Angle)) A(qt::Angle, -1, 1);
            }
            break;
        case 40:
        case 41: energyRecipe(); break;
        case 42:
        case 112:
        case 114:
            if (E(1)) A(Mass, -1);
            break;
        case 43:
            if (E(1)) A(Len, -3);
            break;
        case 44:
        case 46:
            if (E(1)) A(Temp, -1);
            break;
        case 45:
        case 47:
            if (E(1)) A(Mass, -1), A(Temp, -1);
            break;
        case 48:
        case 119:
            if (L(qt::Force))
                A(Len, -1);
            else if (E(1))
                A(Len, -2);
            break;
        case 49:
        case 90:
            if (L(qt::Energy)) A(Time, -1);
            break;
        case 50:
        case 93:
        case 96:
            if (L(qt::Power)) A(Len, -2);
            break;
        case 51:
            if (L(qt::Power)) A(Len, -1), A(Temp, -1);
            break;
        case 52:
            if (L(qt::Power, -1)) A(Len, 1), A(Temp, 1);
            break;
        case 53:
            if (L(qt::Power)) A(Temp, -1);
            break;
        case 54:
            if (L(qt::Power, -1)) A(Temp, 1);
            break;
        case 63:
        case 64:
            if (E(1)) A(Amount, -1);
            break;
        case 65:
        case 66:
            if (E(1)) A(Amount, -1), A(Temp, -1);
            break;
        case 68:
            if (L(qt::CatalyticActivity)) A(Len, -3);
            break;
        case 73:
            if (L(qt::ElectricCharge)) A(Len, -2);
            break;
        case 74:
            if (L(qt::ElectricCharge)) A(Len, -3);
            break;
        case 75:
            if (L(qt::ElectricCharge))
                A(qt::ElectricVoltage, -1, 1);
            else if (L(qt::ElectricVoltage, -1))
                A(Cur, 1), A(Time, 1);
            break;
        case 76:
            if (L(qt::ElectricCapacitance)) A(Len, -1);
            break;
        case 77:
            if (L(qt::ElectricVoltage)) A(Cur, -1);
            break;
        case 79: {
            if (L(qt::Power)) {
                A(Cur, -1);
                break;
            }
            bool energy = L(qt::Energy);
            if (!energy && L(qt::Force)) {
                A(Len, 1);
                energy = true;
            }
            if (energy) {
                if (u.listHas(qt::ElectricCharge))
                    A(qt::ElectricCharge, -1, 1);
                else
                    A(Cur, -1), A(Time, -1);
                break;
            }
            if (L(qt::ElectricResistance)) A(Cur, 1);
            break;
        }
        case 80:
            if (L(qt::ElectricVoltage)) A(Len, -1);
            break;
        case 81:
            if (L(qt::ElectricVoltage, -1))
                A(Cur, 1);
            else
                L(qt::ElectricResistance, -1);
            break;
        case 82:
            if (L(qt::ElectricVoltage)) A(Time, 1);
            break;
        case 83:
            if (L(qt::MagneticFlux)) A(Len, -2);
            break;
        case 84:
            if (L(qt::ElectricVoltage))
                A(Time, 1), A(Cur, -1);
            else if (L(qt::MagneticFlux))
                A(Cur, -1);
            break;
        case 85:
            if (L(qt::ElectricInductance)) A(Len, -1);
            break;
        case 88:
            if (E(1)) A(Len, -1);
            break;
        case 89:
            if (L(qt::Energy)) frequencyOrTime();
            break;
        case 91:
            if (L(qt::Power)) A(Len, -1);
            break;
        case 92:
            if (L(qt::Power)) frequencyOrTime();
            break;
        case 94:
        case 97:
            if (L(qt::Power)) A(Len, -3);
            break;
        case 95:
        case 98:
            if (L(qt::Power)) A(Len, -2), frequencyOrTime();
            break;
        case 99:
            if (L(qt::Power)) A(Solid, -1, 1);
            break;
        case 100:
            if (L(qt::Power)) A(Solid, -1, 1), A(Len, -1);
            break;
        case 101:
            if (L(qt::Power)) A(Solid, -1, 1), frequencyOrTime();
            break;
        case 102:
            if (L(qt::Power)) A(Len, -2), A(Solid, -1, 1);
            break;
        case 103:
            if (L(qt::Power)) A(Len, -3), A(Solid, -1, 1);
            break;
        case 104:
            if (L(qt::Power)) A(Len, -2), A(Solid, -1, 1), frequencyOrTime();
            break;
        case 105:
            if (L(qt::LuminousFlux)) A(Time, 1);
            break;
        case 107:
        case 108:
            if (L(qt::LuminousFlux)) A(Len, -2);
            break;
        case 109:
            if (L(qt::LuminousFlux)) A(Solid, -1, 1), A(Len, -2);
            break;
        case 110:
            if (L(qt::LuminousFlux) && u.listHas(qt::Power)) A(qt::Power, -1, 1);
            break;
        case 113:
            if (L(qt::AbsorbedDose)) A(Time, -1);
            break;
        case 115:
            if (E(-1)) u.addMoney(src.moneyFactor, src.moneySymbol, 1);
            break;
        case 116:
            if (L(qt::Power, -1)) u.addMoney(src.moneyFactor, src.moneySymbol, 1);
            break;
        case 117:
            if (L(qt::Power)) A(Len, -2), A(Temp, -1);
            break;
        case 118:
            if (L(qt::Power, -1)) A(Len, 2), A(Temp, 1);
            break;
        case 120:
            if (E(-1)) A(Mass, 1);
            break;
        case 121:
            if (L(qt::Power)) A(Time, -1);
            break;
        default: break;
    }
    return s;
}

void compositeText(const TsubUnitsSource& source, std::u16string& text) { compositeFor(source)->text(text); }

long double compositeFactor(const TsubUnitsSource& source) { return compositeFor(source)->factor(); }

}  // namespace trevix
