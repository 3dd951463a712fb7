#include "trevix/quantities/vxQUnitLists.h"

#include <cmath>
#include <cstdlib>

#include "trevix/quantities/vxQAltUnit.h"

namespace trevix {

namespace {

// Remembered choices of the run.
struct Remembered {
    int lengthPrefix = 0;
    bool lengthIsLitre = false;
    int familyPrefix[9] = {};  // mass .. luminous intensity by family index
    int angleIndex = 1, anglePrefix = 0;
    TaltUnit altUnit = [] {
        TaltUnit a;
        a.baseUnits = 1;
        return a;
    }();
    struct {
        uint8_t side;
        int32_t value;
    } ratio[2] = {{0, 0}, {1, 0}};
};

Remembered& remembered() {
    static Remembered r;
    return r;
}

constexpr int lengthPrefixes[] = {12, 9, 6, 3, 2, 1, 0, -1, -2, -3, -6, -9, -12, -15};
constexpr int litrePrefixes[] = {6, 3, 2, 1, 0, -1, -2, -3, -6, -9, -12, -15, -18};
constexpr int massPrefixes[] = {12, 9, 6, 3, 0, -3, -6, -9, -12, -15, -18};
constexpr int timePrefixes[] = {3, 0, -1, -2, -3, -6, -9, -12, -15};
constexpr int currentPrefixes[] = {9, 6, 3, 0, -3, -6, -9, -12, -15};
constexpr int smallPrefixes[] = {3, 0, -3, -6, -9, -12, -15};
constexpr struct {
    int index, prefix;
} angleUnits[] = {{1, 0}, {2, 0}, {4, 0}, {4, -2}, {4, -3}, {3, 0}, {3, -2}, {3, -3}, {1, -2}, {1, -3}};
constexpr uint16_t ratioTypes[] = {qt::Mass, qt::Length, qt::AmountOfSubstance, qt::Volume};
constexpr struct {
    int16_t currency;
    uint8_t style;
} moneyEntries[] = {
    {16, 0}, {16, 1}, {10, 0}, {10, 1}, {11, 0}, {11, 1}, {12, 0}, {12, 1}, {13, 0}, {13, 1}, {17, 0}, {17, 1}, {21, 0},
    {22, 0}, {23, 0}, {30, 0}, {31, 0}, {32, 0}, {33, 0}, {34, 0}, {35, 0}, {36, 0}, {37, 0}, {38, 0}, {39, 0}, {40, 0},
    {51, 0}, {51, 1}, {52, 0}, {53, 0}, {54, 0}, {55, 0}, {56, 0}, {57, 0}, {58, 0}, {59, 0}, {60, 0}, {61, 0}, {62, 0},
    {71, 0}, {72, 0}, {73, 0}, {74, 0}, {75, 0}, {80, 0}, {91, 0}, {92, 0}, {93, 0}, {94, 0}, {95, 0}, {96, 0},
};

template <size_t N>
bool contains(const int (&a)[N], int v) {
    for (int x : a)
        if (x == v) return true;
    return false;
}

void prefixEntry(const TunitTerm& term, int prefix, TunitTerm& e) {
    e.kind = ukPrefix;
    e.prefix = int16_t(prefix);
    e.code = prefix;
    e.symbol = unitSymbol(qTypeOfBaseIndex(term.family), 0);
    if (term.family == dimMass) e.symbolOffset = 3;
}

// The power of a length term in metres: a litre stands for a cubed metre.
double cubicPower(const TunitTerm& term) { return isLitreTerm(term.kind, term.code) ? term.power * 3 : term.power; }

void litreEntry(int prefix, TunitTerm& e) {
    const int index = litreIndexBase + prefixIndexOfPower(prefix);
    e.kind = ukSubUnit;
    e.code = index;
    e.prefix = 0;
    unitSymbolAndFactor(qt::Length, index, e.symbol, e.factor);
}

bool angleEntry(int index, int prefix, TunitTerm& e) {
    if (std::abs(prefix) >= 128) return false;
    e.kind = ukAngle;
    e.angleKind = qt::Angle;
    e.prefix = int16_t(prefix);
    e.code = angleCode(qt::Angle, index, prefix);
    unitSymbolAndFactor(qt::Angle, index, e.symbol, e.factor);
    if (index == 0) e.symbol = &sym::radIv;
    return e.symbol != nullptr;
}

template <size_t N>
bool pick(const int (&a)[N], int& i, int& out) {
    if (i < int(N)) {
        out = a[i];
        return true;
    }
    i -= int(N);
    return false;
}

// The extra entry of a family with a remembered choice (i counted past the fixed entries).
bool extraEntry(const TunitTerm& term, int i, TunitTerm& e) {
    if (i != 0) return false;
    Remembered& r = remembered();
    const int f = term.family;
    if (f == dimFactor) {
        if (term.kind == ukAngle && term.angleKind == qt::Angle) {
            const int idx = angleCodeIndex(term.code), p = angleCodePrefix(term.code);
            bool fixed = false;
            for (auto a : angleUnits) fixed = fixed || (a.index == idx && a.prefix == p);
            if (!fixed) r.angleIndex = idx, r.anglePrefix = p;
        }
        for (auto a : angleUnits)
            if (a.index == r.angleIndex && a.prefix == r.anglePrefix) return false;
        return angleEntry(r.angleIndex, r.anglePrefix, e);
    }
    const TsymRef familySymbol = unitSymbol(qTypeOfBaseIndex(f), 0);
    const bool prefixTerm = term.kind == ukPrefix && term.symbol == familySymbol;
    if (f == dimLength) {
        const double cubic = cubicPower(term);
        const bool cube = std::fabs(cubic) == 3;
        if (prefixTerm && !contains(lengthPrefixes, term.prefix)) r.lengthPrefix = term.prefix, r.lengthIsLitre = false;
        if (isLitreTerm(term.kind, term.code)) {
            const int p = prefixPowerOfIndex(subUnitIndex(term.code) - litreIndexBase);
            if (!contains(litrePrefixes, p)) r.lengthPrefix = p, r.lengthIsLitre = true;
        }
        if (r.lengthIsLitre) {
            if (!cube || contains(litrePrefixes, r.lengthPrefix) || prefixIndexOfPower(r.lengthPrefix) < 0)
                return false;
            litreEntry(r.lengthPrefix, e);
            e.power = cubic / 3;
            return true;
        }
        if (contains(lengthPrefixes, r.lengthPrefix)) return false;
        prefixEntry(term, r.lengthPrefix, e);
        e.power = cubic;
        return true;
    }
    int& rp = r.familyPrefix[f];
    auto fixedFor = [&](int p) {
        switch (f) {
            case dimMass: return contains(massPrefixes, p);
            case dimTime: return contains(timePrefixes, p);
            case dimCurrent: return contains(currentPrefixes, p);
            default: return contains(smallPrefixes, p);
        }
    };
    if (prefixTerm && !fixedFor(term.prefix)) rp = term.prefix;
    if (fixedFor(rp)) return false;
    prefixEntry(term, rp, e);
    return true;
}

}  // namespace

TaltUnit& rememberedAltUnit() { return remembered().altUnit; }

void resetRememberedChoices() {
    Remembered& r = remembered();
    r = Remembered{};
}

void moneyTerm(int currency, int style, TunitTerm& t) {
    t = TunitTerm{};
    t.family = dimMoney;
    t.kind = ukCurrency;
    t.code = currency;
    t.power = 1;
    t.symbol = currencyText(currency, style);
    t.codeText = t.symbol;
}

bool unitChoiceAt(const TunitTerm& term, int i, TunitTerm& e) {
    if (i < 0) return false;
    e = TunitTerm{};
    e.family = term.family;
    e.power = term.power;
    int p;
    switch (term.family) {
        case dimFactor:
            switch (term.kind) {
                case ukFraction:
                    if (i >= 3) return false;
                    e.kind = ukFraction;
                    e.code = i + 1;
                    unitSymbolAndFactor(qt::DecimalFraction, i + 1, e.symbol, e.factor);
                    return true;
                case ukAngle:
                    if (term.angleKind == qt::SolidAngle) {
                        if (i != 0) return false;
                        e.kind = ukAngle;
                        e.angleKind = qt::SolidAngle;
                        e.code = angleCode(qt::SolidAngle, 1, 0);
                        unitSymbolAndFactor(qt::SolidAngle, 1, e.symbol, e.factor);
                        return true;
                    }
                    if (term.angleKind != qt::Angle) return false;
                    if (i < 10) return angleEntry(angleUnits[i].index, angleUnits[i].prefix, e);
                    return extraEntry(term, i - 10, e);
                case ukRatio:
                    if (i >= 4) return false;
                    e.kind = ukRatio;
                    e.ratioQType = ratioTypes[i];
                    e.code = ratioCode(TratioUnits{ratioTypes[i]});
                    return true;
                default: return false;
            }
        case dimLength: {
            // A volume is offered in cubed metres and in litres, whichever of the two the term is.
            const double cubic = cubicPower(term);
            e.power = cubic;
            if (pick(lengthPrefixes, i, p)) return prefixEntry(term, p, e), true;
            if (std::fabs(cubic) == 3 && pick(litrePrefixes, i, p)) {
                litreEntry(p, e);
                e.power = cubic / 3;
                return true;
            }
            return extraEntry(term, i, e);
        }
        case dimMass:
            if (pick(massPrefixes, i, p)) return prefixEntry(term, p, e), true;
            return extraEntry(term, i, e);
        case dimTime:
            if (pick(timePrefixes, i, p)) return prefixEntry(term, p, e), true;
            if (i < 3) {
                e.kind = ukSubUnit;
                e.code = i + 1;
                unitSymbolAndFactor(qt::Time, i + 1, e.symbol, e.factor);
                return true;
            }
            return extraEntry(term, i - 3, e);
        case dimCurrent:
            if (pick(currentPrefixes, i, p)) return prefixEntry(term, p, e), true;
            return extraEntry(term, i, e);
        case dimTemperature:
            if (pick(smallPrefixes, i, p)) return prefixEntry(term, p, e), true;
            if (std::fabs(term.power) == 1) {
                if (i == 0) {
                    e.kind = ukSubUnit;
                    e.code = 1;
                    unitSymbolAndFactor(qt::Temperature, 1, e.symbol, e.factor);
                    return true;
                }
                --i;
            }
            return extraEntry(term, i, e);
        case dimAmount:
        case dimLuminous:
            if (pick(smallPrefixes, i, p)) return prefixEntry(term, p, e), true;
            return extraEntry(term, i, e);
        case dimMoney: {
            if (i >= int(std::size(moneyEntries))) return false;
            moneyTerm(moneyEntries[i].currency, moneyEntries[i].style, e);
            e.codeText = currencyText(moneyEntries[i].currency, 0);
            e.power = term.power;
            return true;
        }
        default: return false;
    }
}

bool currencyChoiceAt(int i, TunitTerm& entry) {
    TunitTerm t;
    moneyTerm(moneyPrefs().homeCurrency, 0, t);
    return unitChoiceAt(t, i, entry);
}

void fillCurrencyChooser(TchoiceList& list, int currency, int style) {
    TunitTerm t;
    moneyTerm(currency, style, t);
    fillUnitChooser(list, t);
}

void fillUnitChooser(TchoiceList& list, const TunitTerm& term) {
    list.items.clear();
    list.selected = -1;
    TunitTerm e;
    std::u16string text;
    for (int i = 0; unitChoiceAt(term, i, e); ++i) {
        const double ap = std::fabs(e.power);  // a litre term's metres are cubed
        if (e.kind == ukRatio && e.family == dimFactor) {
            const std::string name = qTypeName(e.ratioQType);
            text = std::u16string(name.begin(), name.end()) + u" Ratio";
            if (term.kind == ukRatio && ratioUnits(term.code).sample == e.ratioQType) e.code = term.code;
        } else {
            unitTermText(e, text);
            if (e.family == dimFactor && ap == 1 && e.prefix == 0 && e.angleKind == qt::Angle &&
                e.symbol == &sym::degSign)
                text += u" (deg)";
            else if (e.family == dimLength && ap == 2 && e.kind == ukPrefix && (e.prefix == 2 || e.prefix == 1))
                text += e.prefix == 2 ? u" (ha)" : u" (a)";
            else if (e.family == dimLength && ap == 3 && e.kind == ukPrefix && e.prefix <= 0 && e.prefix >= -3)
                text += e.prefix == 0 ? u" (kL)" : e.prefix == -1 ? u" (L)" : e.prefix == -2 ? u" (mL)" : u" (\u00B5L)";
            else if (e.family == dimMass && ap == 1 && e.kind == ukPrefix && e.prefix >= 3 && e.prefix % 3 == 0 &&
                     e.prefix <= 12)
                text += e.prefix == 12 ? u" (Gt)" : e.prefix == 9 ? u" (Mt)" : e.prefix == 6 ? u" (kt)" : u" (t)";
            else if (e.family == dimMoney && isCurrencySignText(e.symbol) && e.codeText)
                text = *e.codeText + u": " + *e.symbol;
        }
        list.items.push_back(text);
        if (list.selected < 0 && unitTermEqual(e, term)) list.selected = i;
    }
}

void fillRatioUnitList(TchoiceList& list, int32_t ratio, int side, bool withTexts, std::vector<int32_t>& codes) {
    list.items.clear();
    list.selected = -1;
    codes.clear();
    const TratioUnits cur = ratioUnits(ratio);
    auto add = [&](TratioUnits r) {
        const int32_t c = ratioCode(r);
        codes.push_back(c);
        if (withTexts) {
            TunitTerm t;
            t.kind = ukRatio;
            t.code = c;
            std::u16string text;
            unitTermText(t, text);
            // Only this side's unit is the choice.
            const size_t slash = text.find(u'/');
            list.items.push_back(side == 0 ? text.substr(0, slash) : text.substr(slash + 1));
        }
        if (c == ratio && list.selected < 0) list.selected = int(codes.size()) - 1;
    };
    auto withPrefix = [&](int p) {
        TratioUnits r = cur;
        (side == 0 ? r.numPrefix : r.denPrefix) = p;
        add(r);
    };
    auto withLitre = [&](int p) {
        TratioUnits r = cur;
        (side == 0 ? r.numSub : r.denSub) = litreIndexBase + prefixIndexOfPower(p);
        (side == 0 ? r.numPrefix : r.denPrefix) = p;
        add(r);
    };
    switch (cur.sample) {
        case qt::Length:
            for (int p : {3, 0, -3, -6, -9, -12, -15}) withPrefix(p);
            break;
        case qt::Mass:
        case qt::AmountOfSubstance:
            for (int p = 6; p >= -18; p -= 3) withPrefix(p);
            break;
        case qt::Volume:
            // Both sides of a volume ratio are litres or both are cubic metres.
            if (cur.litres)
                for (int p : litrePrefixes) withLitre(p);
            else
                for (int p = 6; p >= -18; p -= 3) withPrefix(p);
            break;
        default: return;
    }
    auto& rem = remembered().ratio[side == 0 ? 0 : 1];
    if (list.selected < 0) rem.value = ratio;
    if (rem.value != 0 && ratioUnits(rem.value).sample == cur.sample) {
        const TratioUnits rr = ratioUnits(rem.value);
        if (rr.litres == cur.litres) {
            TratioUnits r = cur;
            if (side == 0)
                r.numPrefix = rr.numPrefix, r.numSub = rr.numSub;
            else
                r.denPrefix = rr.denPrefix, r.denSub = rr.denSub;
            bool listed = false;
            for (int32_t c : codes) listed = listed || c == ratioCode(r);
            if (!listed) add(r);
        }
    }
}

}  // namespace trevix
