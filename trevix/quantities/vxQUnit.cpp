#include "trevix/quantities/vxQUnit.h"

#include <cmath>
#include <cstdlib>

namespace trevix {

// ---- unit codes -------------------------------------------------------------------------------

int32_t subUnitCode(int prefix, int index) {
    return prefix >= 0 ? prefix * 100 + index : -(std::abs(prefix) * 100 + index);
}
int subUnitPrefix(int32_t code) { return code / 100; }
int subUnitIndex(int32_t code) { return std::abs(code) % 100; }

int32_t angleCode(uint16_t angleType, int unitIndex, int prefix) {
    return int32_t((uint32_t(angleType) << 16) | (uint32_t(unitIndex & 0xFF) << 8) | uint32_t(uint8_t(int8_t(prefix))));
}
uint16_t angleCodeType(int32_t code) { return uint16_t(uint32_t(code) >> 16); }
int angleCodeIndex(int32_t code) { return int((uint32_t(code) >> 8) & 0xFF); }
int angleCodePrefix(int32_t code) { return int(int8_t(uint8_t(uint32_t(code) & 0xFF))); }

int32_t ratioCode(const TratioUnits& r) {
    uint32_t high;
    if (r.litres) {
        high = uint32_t(r.numSub * 100 + r.denSub);
    } else {
        const int ni = prefixIndexOfPower(r.numPrefix), di = prefixIndexOfPower(r.denPrefix);
        high = uint32_t((ni < 0 ? 0 : ni) * 2500 + (di < 0 ? 0 : di) * 100 + r.denSub);
    }
    return int32_t((high << 16) | r.sample);
}

TratioUnits ratioUnits(int32_t code) {
    TratioUnits r;
    r.sample = uint16_t(uint32_t(code) & 0xFFFF);
    const int high = int(uint32_t(code) >> 16);
    if (high % 100 >= litreIndexBase) {
        r.litres = true;
        r.numSub = high / 100;
        r.denSub = high % 100;
        r.numPrefix = prefixPowerOfIndex(r.numSub - litreIndexBase);
        r.denPrefix = prefixPowerOfIndex(r.denSub - litreIndexBase);
    } else {
        r.numPrefix = prefixPowerOfIndex(high / 2500);
        r.denPrefix = prefixPowerOfIndex((high % 2500) / 100);
        r.denSub = high % 100;
    }
    return r;
}

long double pow10Prefix(int n) {
    // Exact decimal literals: the nearest extended to each power, not a product of rounded steps.
    static constexpr long double pos[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                          1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                          1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    static constexpr long double neg[] = {
        1e0L,   1e-1L,  1e-2L,  1e-3L,  1e-4L,  1e-5L,  1e-6L,  1e-7L,  1e-8L,  1e-9L,  1e-10L, 1e-11L, 1e-12L, 1e-13L,
        1e-14L, 1e-15L, 1e-16L, 1e-17L, 1e-18L, 1e-19L, 1e-20L, 1e-21L, 1e-22L, 1e-23L, 1e-24L, 1e-25L, 1e-26L, 1e-27L};
    if (n >= 0 && n <= 27) return pos[n];
    if (n < 0 && n >= -27) return neg[-n];
    return std::pow(10.0L, (long double)n);
}

// ---- construction and copying -----------------------------------------------------------------

Tfnu::Tfnu() { resetDisplay(); }

std::unique_ptr<Tfnu> Tfnu::create() { return std::make_unique<Tfnu>(); }

std::unique_ptr<Tfnu> Tfnu::createNumber() {
    auto f = create();
    f->setQType(qt::Number);
    return f;
}

std::unique_ptr<Tfnu> Tfnu::createFromExponents(const TqDims& exponents) {
    auto f = createNumber();
    f->exponents_ = exponents;
    f->typeStale_ = true;
    return f;
}

std::unique_ptr<Tfnu> Tfnu::createForType(int16_t qtype) {
    auto f = create();
    f->setQType(uint16_t(qtype));
    return f;
}

std::unique_ptr<Tfnu> Tfnu::createMoney(int16_t currency) {
    auto f = createForType(int16_t(qt::Money));
    f->setUnit(dimMoney, ukCurrency, int32_t(uint16_t(currency)));
    f->setCurrencyAsSymbol(false);
    f->setCurrencyFirst(true);
    return f;
}

std::unique_ptr<Tfnu> Tfnu::clone() const {
    auto f = create();
    copyTo(*f);
    return f;
}

void Tfnu::copyTo(Tfnu& t) const {
    t.qtype_ = qtype_;
    t.typeStale_ = typeStale_;
    t.format_ = format_;
    t.exponents_ = exponents_;
    copyUnitsTo(t);
    t.zone_ = zone_;
}

void Tfnu::copyUnitsTo(Tfnu& t) const {
    t.kinds_ = kinds_;
    t.codes_ = codes_;
    t.baseUnits_ = baseUnits_;
    t.displayKind_ = displayKind_;
    t.displayCode_ = displayCode_;
    t.displayList_ = displayList_;
    t.flags_ = flags_;
    t.symbolVariant_ = symbolVariant_;
}

// ---- type ------------------------------------------------------------------------------------

uint16_t Tfnu::qtype() {
    if (typeStale_) deriveQType();
    return qtype_;
}

void Tfnu::setQTypeRaw(uint16_t t) {
    qtype_ = t;
    typeStale_ = false;
}

void Tfnu::moneyDefaults() {
    const TmoneyPrefs& mp = moneyPrefs();
    format_.fractionDigits = 2;
    kinds_[dimMoney] = ukCurrency;
    codes_[dimMoney] = int32_t(uint16_t(mp.homeCurrency));
    setCurrencyAsSymbol(mp.symbolChoice != 0);
    setCurrencyFirst(true);
}

void Tfnu::setQType(uint16_t t) {
    format_ = TnumFormat{};
    format_.auxDigits = -1;
    format_.fractionDigits = 4;
    clearUnits(true);
    if (hasUnitQType(t)) qTypeDims(t, exponents_);
    qtype_ = t;
    typeStale_ = false;
    flags_ = 0;
    symbolVariant_ = 0;
    if (exponents_[dimMoney] != 0) moneyDefaults();
    switch (t) {
        case qt::DecimalFraction:
            exponents_[dimFactor] = 1;
            setUnit(dimFactor, ukFraction, 1);
            break;
        case qt::RatioOfSamples:
            exponents_[dimFactor] = 1;
            setUnit(dimFactor, ukRatio, ratioCode(TratioUnits{}));
            break;
        case qt::Angle:
        case qt::SolidAngle:
            exponents_[dimFactor] = 1;
            setUnit(dimFactor, ukAngle, angleCode(t, 1, 0));
            break;
        default: break;
    }
    setDefaultDisplay();
}

void Tfnu::markExponentsChanged() {
    if (!typeStale_) {
        typeStale_ = true;
        resetDisplay();
    }
}

void Tfnu::qtypeName(std::string& text) { text = trevix::qTypeName(qtype()); }

uint16_t Tfnu::findQTypeByExponents() const {
    if (dimsIsNonZero(exponents_)) {
        const uint16_t c = firstQTypeWithDims(exponents_);
        if (c == 0) return qt::NamelessCompound;
        TfindBeVts v;
        v.candidate = c;
        v.angleKind = kinds_[dimFactor] == ukAngle ? angleCodeType(codes_[dimFactor]) : 0;
        v.list = &displayList_;
        refineQType(v);
        return v.result;
    }
    switch (kinds_[dimFactor]) {
        case ukFraction: return qt::DecimalFraction;
        case ukAngle: {
            const uint16_t a = angleCodeType(codes_[dimFactor]);
            return isAngleQType(a) ? a : qt::Angle;
        }
        case ukRatio: return qt::RatioOfSamples;
        default: return qt::Number;
    }
}

static TqDims exponentsOfType(uint16_t t) {
    TqDims d;
    qTypeDims(t, d);
    return d;
}

void Tfnu::deriveQType() {
    typeStale_ = false;
    const uint16_t t = findQTypeByExponents();
    if (t == 0) {
        setQType(qt::Text);
        return;
    }
    uint16_t n = t;
    if (t == qt::Number) {
        n = hasUnitQType(qtype_) ? plainNumberQType(qtype_) : qtype_;
    } else if (isDimensionedQType(t) && !carriesOwnUnitQType(t) && dimsMatchQType(exponentsOfType(qtype_), t)) {
        n = qtype_;  // Work stays Work although the search gives Energy
    } else if (carriesOwnUnitQType(t) && carriesOwnUnitQType(qtype_)) {
        n = qtype_;
    }
    setQTypeRaw(n);
}

// ---- special set-ups -------------------------------------------------------------------------

void Tfnu::setLengthUnit(const std::string& name, uint8_t eMode, int16_t fractionDigits) {
    setQType(qt::Length);
    setEMode(eMode);
    format_.auxDigits = -1;
    setFractionDigits(fractionDigits);
    static const struct {
        const char* name;
        uint8_t kind;
        int prefix, index;
    } names[] = {{"km", ukPrefix, 3, 0},    {"m", ukPrefix, 0, 0},     {"cm", ukPrefix, -2, 0},
                 {"mm", ukPrefix, -3, 0},   {"pt", ukSubUnit, 0, 1},   {"inch", ukSubUnit, 0, 2},
                 {"foot", ukSubUnit, 0, 3}, {"yard", ukSubUnit, 0, 4}, {"mile", ukSubUnit, 0, 5}};
    for (const auto& n : names) {
        if (name != n.name) continue;
        if (n.kind == ukPrefix)
            setPrefixUnit(dimLength, n.prefix);
        else
            setSubUnit(dimLength, n.prefix, n.index);
        break;
    }
}

void Tfnu::setDateTime(const TzoneCode& zone) {
    setQType(qt::DateTime);
    format_.mode = 0;
    format_.auxDigits = -1;
    format_.fractionDigits = -1;
    setCalendarUnit(dimTime);
    zone_ = zone;
}

bool Tfnu::zone(TzoneCode& z) {
    if (isPlainNumber()) {
        z = TzoneCode{};
        return false;
    }
    z = zone_;
    return true;
}

bool Tfnu::setZone(const TzoneCode& z) {
    if (isPlainNumber()) return false;
    zone_ = z;
    return true;
}

// ---- number format ---------------------------------------------------------------------------

void Tfnu::setAuxDigits(int n) { format_.auxDigits = int16_t(n < -1 ? -1 : n > 32767 ? 32767 : n); }

void Tfnu::setFractionDigits(int n) {
    format_.fractionDigits = int16_t(n < -1 ? -1 : n > maxFractionDigits ? maxFractionDigits : n);
}

void Tfnu::setEMode(uint8_t m) {
    format_.mode = uint8_t((format_.mode & ~nfModeMask) | (m & nfModeMask));
    if ((m & nfModeMask) != 0) format_.mode &= uint8_t(~nfEAutoRange);
}

void Tfnu::setEAutoRange(uint8_t low, uint8_t high) {
    format_.mode = uint8_t((format_.mode & ~nfModeMask) | nfEAutoRange);
    format_.eAutoLow = low;
    format_.eAutoHigh = high;
}

bool Tfnu::eAutoRange(uint8_t& low, uint8_t& high) const {
    if (!(format_.mode & nfEAutoRange)) return false;
    low = format_.eAutoLow;
    high = format_.eAutoHigh;
    return true;
}

void Tfnu::setGrouping(bool on) {
    format_.mode = on ? uint8_t(format_.mode | nfGrouping) : uint8_t(format_.mode & ~nfGrouping);
}

void Tfnu::setExtraByte(uint8_t b) {
    format_.mode |= nfExtra;
    format_.extra = b;
}

// ---- units -----------------------------------------------------------------------------------

void Tfnu::setExponent(int dim, double value) {
    if (dim < 0 || dim >= dimCount) return;
    exponents_[size_t(dim)] = value;
    markExponentsChanged();
}

void Tfnu::setUnit(int dim, uint8_t kind, int32_t code) {
    if (dim < 0 || dim >= dimCount) return;
    kinds_[size_t(dim)] = kind;
    codes_[size_t(dim)] = code;
}

void Tfnu::setUnitFromTerm(const TunitTerm& term) {
    setUnit(term.family, term.kind, term.code);
    if (term.family == dimMoney) setCurrencyAsSymbol(isCurrencySignText(term.symbol));
}

void Tfnu::clearUnits(bool markStale) {
    exponents_.fill(0.0);
    for (int d = 0; d < dimMoney; ++d) setUnit(d, ukPrefix, 0);
    setUnit(dimMoney, ukCurrency, int32_t(uint16_t(moneyPrefs().homeCurrency)));
    resetDisplay();
    if (markStale && hasUnitQType(qtype_)) typeStale_ = true;
}

int Tfnu::currencyId() const { return exponents_[dimMoney] != 0 ? int(uint32_t(codes_[dimMoney]) & 0xFFFF) : 0; }

bool Tfnu::moneyFirst() { return currencyFirst() && qtype() == qt::Money; }

// ---- tests -----------------------------------------------------------------------------------

int Tfnu::dimensionCount() const {
    int n = 0;
    for (int d = 1; d < dimCount; ++d)
        if (exponents_[size_t(d)] != 0) ++n;
    return n;
}

void Tfnu::countSigns(int& positive, int& negative) const {
    positive = negative = 0;
    for (double e : exponents_) {
        if (e > 0)
            ++positive;
        else if (e < 0)
            ++negative;
    }
}

bool Tfnu::isDimensionless() const { return dimensionCount() == 0; }

bool Tfnu::isRatioType() { return isRatioOrAngleQType(qtype()); }

bool Tfnu::isPlainNumber() { return isDimensionless() && !isRatioType(); }

bool Tfnu::isTypedPlainNumber() { return qtype() > 1 && isPlainNumber(); }

bool Tfnu::isDerivedType() { return dimsIsNonZero(exponents_) && !isBaseQType(qtype()); }

bool Tfnu::baseDimension(int& dim, bool checkFactor) {
    if (!baseIndexOfQType(qtype(), dim)) return false;
    return !checkFactor || exponents_[dimFactor] == 0;
}

bool Tfnu::isCelsius() const {
    return exponents_[dimTemperature] != 0 && kinds_[dimTemperature] == ukSubUnit &&
        subUnitIndex(codes_[dimTemperature]) == 1;
}

bool Tfnu::hasTemperatureOffset() const {
    return isCelsius() && exponents_[dimTemperature] == 1 && dimensionCount() == 1;
}

bool Tfnu::hasLitreUnit() const {
    return exponents_[dimLength] == 3 && isLitreTerm(kinds_[dimLength], codes_[dimLength]);
}

int Tfnu::litrePrefix() const {
    return hasLitreUnit() ? prefixPowerOfIndex(subUnitIndex(codes_[dimLength]) - litreIndexBase) : 0;
}

// ---- display part ----------------------------------------------------------------------------

void Tfnu::setBaseUnits(bool on) {
    if (!on) resetDisplay();
    baseUnits_ = on;
}

void Tfnu::resetDisplay() {
    baseUnits_ = true;
    displayKind_ = dkNone;
    displayCode_ = 0;
    displayList_.clear();
}

void Tfnu::setDisplayCode(int prefix, int index) {
    baseUnits_ = false;
    displayKind_ = dkCode;
    displayCode_ = subUnitCode(prefix, index);
}

void Tfnu::addAltUnit(uint16_t qtype, int prefix, int index) {
    baseUnits_ = false;
    displayKind_ = dkList;
    displayList_.push_back(TsubZoom{int16_t(qtype), 2, subUnitCode(prefix, index)});
}

bool Tfnu::hasAltUnitFor(uint16_t qtype) const {
    for (const TsubZoom& z : displayList_)
        if (uint16_t(z.qtype) == qtype) return true;
    return false;
}

void Tfnu::setDefaultDisplay() {
    resetDisplay();
    const uint16_t t = qtype();
    auto list = [&](std::initializer_list<uint16_t> types) {
        for (uint16_t x : types) addAltUnit(x, 0, 1);
    };
    switch (t) {
        case 20:
        case 31:
        case 35:
        case 36:
        case 40:
        case 41:
        case 49:
        case 67:
        case 72:
        case 75:
        case 77:
        case 79:
        case 81:
        case 82:
        case 83:
        case 84:
        case 87:
        case 90:
        case 106:
        case 107:
        case 108:
        case 111:
        case 112:
        case 114: setDisplayCode(0, 1); break;
        case 32:
        case 39:
        case 48: list({qt::Force}); break;
        case 33:
        case 34:
        case 42:
        case 43:
        case 44:
        case 45:
        case 46:
        case 47:
        case 63:
        case 64:
        case 65:
        case 66:
        case 88:
        case 119:
        case 120: list({qt::Energy}); break;
        case 37: list({qt::Pressure}); break;
        case 50:
        case 51:
        case 52:
        case 53:
        case 54:
        case 91:
        case 93:
        case 94:
        case 96:
        case 97:
        case 116:
        case 117:
        case 118:
        case 121: list({qt::Power}); break;
        case 68: list({qt::CatalyticActivity}); break;
        case 73:
        case 74: list({qt::ElectricCharge}); break;
        case 76: list({qt::ElectricCapacitance}); break;
        case 80: list({qt::ElectricVoltage}); break;
        case 85: list({qt::ElectricInductance}); break;
        case 89: list({qt::Energy, qt::Frequency}); break;
        case 92:
        case 95:
        case 98: list({qt::Power, qt::Frequency}); break;
        case 99:
        case 100:
        case 102:
        case 103: list({qt::Power, qt::SolidAngle}); break;
        case 101:
        case 104: list({qt::Power, qt::SolidAngle, qt::Frequency}); break;
        case 105: list({qt::LuminousFlux}); break;
        case 109: list({qt::LuminousFlux, qt::SolidAngle}); break;
        case 110: list({qt::LuminousFlux, qt::Power}); break;
        case 113: list({qt::AbsorbedDose}); break;
        case qt::MoneyPerEnergy: addAltUnit(qt::Energy, 3, 2); break;
        default: break;
    }
}

void Tfnu::cleanAltUnits() {
    auto rule1 = [&] {
        if (displayKind_ == dkCode && subUnitIndex(displayCode_) == 0) resetDisplay();
    };
    rule1();
    if (displayKind_ != dkList) return;
    bool allBaseOrRatio = true;
    for (const TsubZoom& z : displayList_) allBaseOrRatio = allBaseOrRatio && isBaseOrRatioQType(uint16_t(z.qtype));
    const uint16_t t = qtype();
    if (allBaseOrRatio || t == qt::NamelessCompound) {
        resetDisplay();
        return;
    }
    if (displayList_.size() == 1) {
        TqDims a, b;
        const uint16_t itemType = uint16_t(displayList_[0].qtype);
        qTypeDims(itemType, a);
        qTypeDims(t, b);
        // The code becomes one of the value's own type: only where that type names the same unit
        // (a torque shown in kWh keeps its list, the torque's units having no kWh).
        const int index = subUnitIndex(displayList_[0].code);
        TsymRef itemSymbol = nullptr, ownSymbol = nullptr;
        long double itemFactor = 0, ownFactor = 0;
        unitSymbolAndFactor(itemType, index, itemSymbol, itemFactor);
        unitSymbolAndFactor(t, index, ownSymbol, ownFactor);
        const bool sameUnit =
            itemType == t || (itemSymbol && ownSymbol && *itemSymbol == *ownSymbol && itemFactor == ownFactor);
        if (dimsEqual(a, b) && sameUnit) {
            const int32_t code = displayList_[0].code;
            displayList_.clear();
            displayKind_ = dkCode;
            displayCode_ = code;
            baseUnits_ = false;
            rule1();
            return;
        }
    }
    TsubZooms kept;
    for (const TsubZoom& z : displayList_) {
        const uint16_t zt = uint16_t(z.qtype);
        if (isAngleQType(zt) && subUnitIndex(z.code) == 0) continue;
        if (isBaseQType(zt) && (zt == qt::Money || z.code == 0)) continue;
        kept.push_back(z);
    }
    if (kept.empty())
        resetDisplay();
    else
        displayList_ = std::move(kept);
}

void Tfnu::getAltUnit(bool forPicker, TaltUnit& alt) {
    alt = TaltUnit{};
    alt.qtype = qtype();
    alt.kind = dkNone;
    const bool derived = isDerivedType();
    if (derived && exponents_[dimMoney] != 0) {
        TunitTerm m;
        moneyTermOf(m);
        alt.moneyFactor = m.factor;
        alt.moneySymbol = m.symbol;
    }
    if (!derived) return;
    if ((baseUnits_ && forPicker) || displayKind_ == dkNone) return;
    alt.kind = displayKind_;
    alt.code = displayCode_;
    alt.subUnits = displayList_;
    if (displayKind_ == dkCode) {
        alt.prefix = int16_t(subUnitPrefix(displayCode_));
        alt.unitIndex = uint8_t(subUnitIndex(displayCode_));
        unitSymbolAndFactor(alt.qtype, alt.unitIndex, alt.symbol, alt.factor);
    } else {
        alt.factor = 1;
        alt.symbol = nullptr;
    }
}

void Tfnu::setAltUnit(const TaltUnit& alt) {
    if (alt.kind == dkNone || alt.baseUnits) {
        setBaseUnits(true);
        return;
    }
    resetDisplay();
    baseUnits_ = false;
    displayKind_ = alt.kind;
    if (alt.kind == dkList)
        displayList_ = alt.subUnits;
    else
        displayCode_ = alt.code;
}

// ---- unit terms ------------------------------------------------------------------------------

void Tfnu::moneyTermOf(TunitTerm& t) {
    t = TunitTerm{};
    t.family = dimMoney;
    t.kind = kinds_[dimMoney] == ukNone ? uint8_t(ukPrefix) : kinds_[dimMoney];
    t.code = codes_[dimMoney];
    t.power = exponents_[dimMoney];
    if (t.kind != ukCurrency) return;
    const int stored = int(uint32_t(t.code) & 0xFFFF);
    const int high = int(uint32_t(t.code) >> 16);
    const int shown = high ? high : stored;
    t.factor = currencyFactor(stored, shown);
    t.symbol = currencyText(shown, symbolStyle());
    t.codeText = currencyText(shown, 0);
}

void Tfnu::unitTerm(int dim, TunitTerm& t) {
    if (dim == dimMoney) {
        moneyTermOf(t);
        return;
    }
    t = TunitTerm{};
    if (dim < 0 || dim >= dimCount) return;
    t.family = dim;
    t.kind = kinds_[size_t(dim)] == ukNone ? uint8_t(ukPrefix) : kinds_[size_t(dim)];
    t.code = kinds_[size_t(dim)] == ukNone ? 0 : codes_[size_t(dim)];
    t.power = exponents_[size_t(dim)];
    const int32_t code = t.code;
    if (dim == dimFactor) {
        switch (t.kind) {
            case ukFraction: unitSymbolAndFactor(qt::DecimalFraction, code, t.symbol, t.factor); break;
            case ukAngle:
                t.angleKind = angleCodeType(code);
                unitSymbolAndFactor(t.angleKind, angleCodeIndex(code), t.symbol, t.factor);
                t.prefix = int16_t(angleCodePrefix(code));
                break;
            case ukRatio: {
                const TratioUnits r = ratioUnits(code);
                t.ratioQType = r.sample;
                long double f = pow10Prefix(r.numPrefix - r.denPrefix);
                if (!r.litres) {
                    if (r.sample == qt::Area)
                        f = f * f;
                    else if (r.sample == qt::Volume)
                        f = f * f * f;
                    // Named sub-units on both sides (never made by the parser) scale by their sizes.
                    f = f * unitFactor(r.sample, r.numSub) / unitFactor(r.sample, r.denSub);
                }
                t.factor = f;
                break;
            }
            case ukTimeFactor: {
                t.prefix = int16_t(uint32_t(code) >> 16);
                const int16_t low = int16_t(uint32_t(code) & 0xFFFF);
                const int a = std::abs(int(low));
                const long double f = a == 1 ? 60.0L : a == 2 ? 3600.0L : a == 3 ? 86400.0L : 1.0L;
                t.factor = low < 0 ? 1.0L / f : f;
                break;
            }
            case ukPrefix: t.prefix = int16_t(code); break;
            default: break;
        }
        return;
    }
    const uint16_t type = qTypeOfBaseIndex(dim);
    if (dim == dimTime && qtype() == qt::DateTime) {
        t.kind = ukCalendar;
        t.code = 0;
        return;
    }
    switch (t.kind) {
        case ukPrefix:
            t.prefix = int16_t(code);
            t.symbol = unitSymbol(type, 0);
            if (dim == dimMass) t.symbolOffset = 3;
            break;
        case ukSubUnit: {
            const int index = subUnitIndex(code);
            t.prefix = int16_t(subUnitPrefix(code));
            if (dim == dimLength && index >= litreIndexBase) {
                if (std::fabs(t.power) == 3) {
                    // The litre is a volume unit: its term carries the litre's size and power ±1.
                    t.symbol = litreSymbol(index - litreIndexBase);
                    t.factor = pow10Prefix(prefixPowerOfIndex(index - litreIndexBase) - 3);
                    t.power = t.power > 0 ? 1 : -1;
                } else {
                    t.kind = ukPrefix;
                    t.code = 0;
                    t.prefix = 0;
                    t.symbol = &sym::m;
                }
                break;
            }
            unitSymbolAndFactor(type, index, t.symbol, t.factor);
            break;
        }
        default: break;
    }
}

void Tfnu::baseUnitTerm(int dim, TunitTerm& t) {
    if (dim == dimMoney) {
        moneyTermOf(t);
        return;
    }
    t = TunitTerm{};
    t.family = dim;
    t.kind = ukPrefix;
    t.power = exponent(dim);
    t.symbol = unitSymbol(qTypeOfBaseIndex(dim), 0);
    if (dim == dimFactor) t.symbol = nullptr;
    if (dim == dimMass) t.symbolOffset = 3;
}

}  // namespace trevix
