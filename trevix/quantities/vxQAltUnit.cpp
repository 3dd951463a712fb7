#include "trevix/quantities/vxQAltUnit.h"

#include <cmath>

#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQSubUnits.h"

namespace trevix {

namespace {

// One group of an alternatives list: a named unit of the quantity's own type, a run of such units
// with prefixes 9, 6, ... -9, a compound of named sub-units, or a run of compounds whose first
// sub-unit takes those prefixes.
struct Sub {
    uint16_t qtype;
    int8_t prefix;
    uint8_t index;
};
struct Group {
    enum Kind : uint8_t { named, namedRun, compound, compoundRun } kind;
    int8_t prefix = 0;
    uint8_t index = 1;
    uint8_t nsubs = 0;
    Sub subs[3] = {};
    int size() const { return kind == namedRun || kind == compoundRun ? 7 : 1; }
};

constexpr Sub N{31, 0, 1}, J{41, 0, 1}, W{49, 0, 1}, Pa{35, 0, 1}, hour{8, 0, 2}, rad{25, 0, 1}, sr{28, 0, 1},
    Hz{20, 0, 1}, C{72, 0, 1}, V{79, 0, 1}, Ohm{77, 0, 1}, F{75, 0, 1}, Wb{82, 0, 1}, H{84, 0, 1}, lm{106, 0, 1},
    kat{67, 0, 1}, Gy{112, 0, 1}, gram{11, -3, 0};
constexpr Sub with(Sub s, int8_t prefix) { return Sub{s.qtype, prefix, s.index}; }
constexpr Sub Wh{41, 0, 2};

Group n(int8_t prefix = 0, uint8_t index = 1) { return Group{Group::named, prefix, index}; }
Group run() { return Group{Group::namedRun}; }
Group c(Sub a) { return Group{Group::compound, 0, 0, 1, {a}}; }
Group c(Sub a, Sub b) { return Group{Group::compound, 0, 0, 2, {a, b}}; }
Group c(Sub a, Sub b, Sub d) { return Group{Group::compound, 0, 0, 3, {a, b, d}}; }
Group crun(Sub a, Sub b) { return Group{Group::compoundRun, 0, 0, 2, {a, b}}; }

using Groups = std::vector<Group>;

// The alternatives after the base-units entry.
void groupsOf(uint16_t t, bool shortList, Groups& g) {
    g.clear();
    auto fullOrShort = [&](Groups full, Groups shrt) { g = shortList ? std::move(shrt) : std::move(full); };
    switch (t) {
        case 20:
        case 31:
        case 67:
        case 72:
        case 87:
        case 106:
        case 111: fullOrShort({run()}, {n()}); break;
        case 32: g = {c(N)}; break;
        case 33:
        case 34: g = {c(J), c(N)}; break;
        case 35:
        case 36: fullOrShort({run(), c(N)}, {n(), c(N)}); break;
        case 37: g = {c(Pa)}; break;
        case 39: fullOrShort({crun(J, rad), c(N)}, {c(J, rad), c(N)}); break;
        case 40:
        case 41:
            fullOrShort({run(), c(N), c(W), c(with(W, 3), hour), n(3, 2), c(Pa)},
                        {n(), c(N), c(W), c(with(W, 3), hour), n(3, 2), c(Pa)});
            break;
        case 42:
        case 43:
        case 44:
        case 45:
        case 46:
        case 47: g = {c(J)}; break;
        case 48:
        case 119: g = {c(N), c(J), c(W)}; break;
        case 49:
        case 90: fullOrShort({run(), c(J)}, {n(), c(J)}); break;
        case 50:
        case 51:
        case 52:
        case 53:
        case 54: g = {c(W)}; break;
        case 63:
        case 64:
        case 65:
        case 66: g = {c(J)}; break;
        case 68: g = {c(kat)}; break;
        case 73:
        case 74: g = {c(C)}; break;
        case 75: fullOrShort({run(), c(C, V), c(V)}, {n(), c(C, V), c(V)}); break;
        case 76: g = {c(F)}; break;
        case 77: fullOrShort({run(), c(V)}, {n(), c(V)}); break;
        case 79:
            fullOrShort({run(), c(W), c(J, C), c(J), c(N), c(Ohm)}, {n(), c(W), c(J, C), c(J), c(N), c(Ohm)});
            break;
        case 80: g = {c(V)}; break;
        case 81: fullOrShort({run(), c(V), c(Ohm)}, {n(), c(V), c(Ohm)}); break;
        case 82: fullOrShort({run(), c(V)}, {n(), c(V)}); break;
        case 83: fullOrShort({run(), c(Wb)}, {n(), c(Wb)}); break;
        case 84: fullOrShort({run(), c(Wb), c(V)}, {n(), c(Wb), c(V)}); break;
        case 85: g = {c(H)}; break;
        case 88: g = {c(J)}; break;
        case 89: g = {c(J, Hz), c(J)}; break;
        case 91:
        case 93:
        case 94:
        case 96:
        case 97:
        case 117:
        case 118: g = {c(W)}; break;
        case 92: g = {c(W, Hz), c(W)}; break;
        case 95:
        case 98: g = {c(W, Hz)}; break;
        case 99: g = {n(), c(W, sr)}; break;
        case 100:
        case 102:
        case 103: g = {c(W, sr)}; break;
        case 101:
        case 104: g = {c(W, sr, Hz)}; break;
        case 105: g = {c(lm)}; break;
        case 107:
        case 108: fullOrShort({run(), c(lm)}, {n(), c(lm)}); break;
        case 109: g = {c(lm, sr)}; break;
        case 110: g = {c(lm, W)}; break;
        case 112:
        case 114: fullOrShort({run(), c(J)}, {n(), c(J)}); break;
        case 113: g = {c(Gy)}; break;
        case 115:
            fullOrShort({c(with(J, 6)), c(with(J, 3)), c(J), c(with(Wh, 9)), c(with(Wh, 6)), c(with(Wh, 3)), c(Wh)},
                        {c(J), c(with(Wh, 3))});
            break;
        case 116: fullOrShort({c(with(W, 9)), c(with(W, 6)), c(with(W, 3)), c(W)}, {c(W)}); break;
        case 120:
            fullOrShort({c(with(Wh, 6)), c(with(Wh, 3)), c(J), c(with(Wh, 3), gram), c(with(J, 6), gram),
                         c(with(J, 3), gram), c(J, gram)},
                        {c(J), c(with(Wh, 3))});
            break;
        case 121: fullOrShort({c(W), c(with(W, 3), hour)}, {c(W)}); break;
        default: break;
    }
}

bool hasBaseEntry(uint16_t t) {
    return t == qt::DecimalFraction || t == qt::RatioOfSamples || isAngleQType(t) || isDimensionedQType(t);
}

}  // namespace

void altUnitReset(Tfnu& q, TaltUnit& alt) {
    alt = TaltUnit{};
    alt.qtype = q.qtype();
    alt.kind = dkNone;
    if (q.moneyExponent() != 0) {
        TunitTerm m;
        q.moneyTermOf(m);
        alt.moneyFactor = m.factor;
        alt.moneySymbol = m.symbol;
    }
}

void altUnitSetNamed(TaltUnit& alt, int prefix, int unitIndex) {
    unitSymbolAndFactor(alt.qtype, unitIndex, alt.symbol, alt.factor);
    alt.prefix = int16_t(prefix);
    alt.unitIndex = uint8_t(unitIndex);
    alt.kind = dkCode;
    alt.code = subUnitCode(prefix, unitIndex);
}

void altUnitAddSub(TaltUnit& alt, uint16_t qtype, int prefix, int unitIndex) {
    if (alt.kind != dkList) {
        alt.kind = dkList;
        alt.subUnits.clear();
    }
    alt.subUnits.push_back(TsubZoom{int16_t(qtype), 2, subUnitCode(prefix, unitIndex)});
}

bool altUnitAt(Tfnu& q, int i, bool shortList, TaltUnit& alt) {
    const uint16_t t = q.qtype();
    if (i < 0 || !hasBaseEntry(t)) return false;
    altUnitReset(q, alt);
    if (i == 0) {
        alt.baseUnits = 1;
        return true;
    }
    Groups groups;
    groupsOf(t, shortList, groups);
    int k = i - 1;
    static constexpr int8_t runPrefixes[7] = {9, 6, 3, 0, -3, -6, -9};
    for (const Group& g : groups) {
        if (k >= g.size()) {
            k -= g.size();
            continue;
        }
        switch (g.kind) {
            case Group::named: altUnitSetNamed(alt, g.prefix, g.index); break;
            case Group::namedRun: altUnitSetNamed(alt, runPrefixes[k], 1); break;
            case Group::compound:
            case Group::compoundRun:
                for (int s = 0; s < g.nsubs; ++s) {
                    const int p = g.kind == Group::compoundRun && s == 0 ? runPrefixes[k] : g.subs[s].prefix;
                    altUnitAddSub(alt, g.subs[s].qtype, p, g.subs[s].index);
                }
                break;
        }
        return true;
    }
    return false;
}

void altUnitText(const TaltUnit& alt, std::u16string& text) {
    if (alt.kind == dkList) {
        TsubUnitsSource src{alt.qtype, alt.subUnits, alt.moneyFactor, alt.moneySymbol};
        compositeText(src, text);
    } else {
        namedUnitText(alt.prefix, alt.symbol, 1, text);
    }
}

bool altUnitEqual(const TaltUnit& a, const TaltUnit& b) {
    if (a.baseUnits != b.baseUnits || a.qtype != b.qtype || a.kind != b.kind) return false;
    if (a.kind == dkList) return a.subUnits == b.subUnits && a.moneySymbol == b.moneySymbol;
    return a.unitIndex == b.unitIndex && a.prefix == b.prefix;
}

void namedUnitText(int prefix, TsymRef symbol, double power, std::u16string& text) {
    text.clear();
    if (symbol) {
        prefixSymbol(prefix, text);
        text += *symbol;
        if (power != 1) text += generalNumberText(power);
        return;
    }
    if (prefix == 0 || power == 0) {
        text = u"1";
        return;
    }
    text = u"(1e" + generalNumberText(prefix * power) + u")";
}

void unitTermText(const TunitTerm& t, std::u16string& text) {
    text.clear();
    if (t.kind == ukRatio && t.family == dimFactor) {
        const TratioUnits r = ratioUnits(t.code);
        double power = 1;
        if (r.sample == qt::Area)
            power = 2;
        else if (r.sample == qt::Volume && !r.litres)
            power = 3;
        const uint16_t symType = r.sample == qt::Area || r.sample == qt::Volume ? qt::Length : r.sample;
        std::u16string num, den;
        if (r.litres) {
            namedUnitText(0, unitSymbol(symType, r.numSub), power, num);
            namedUnitText(0, unitSymbol(symType, r.denSub), power, den);
        } else {
            namedUnitText(r.numPrefix, unitSymbol(symType, r.numSub), power, num);
            namedUnitText(r.denPrefix, unitSymbol(symType, r.denSub), power, den);
        }
        text = num + u"/" + den;
        return;
    }
    if (t.family != dimFactor && !t.symbol) return;
    namedUnitText(t.prefix + t.symbolOffset, t.symbol, std::fabs(t.power), text);
}

bool unitTermEqual(const TunitTerm& a, const TunitTerm& b) {
    if (a.family != b.family || a.kind != b.kind || a.code != b.code) return false;
    if (!(std::fabs(a.power - b.power) < 1e-7)) return false;
    return a.family != dimMoney || a.symbol == b.symbol;
}

bool stepSum(double count1, double step1, double count2, double step2, double& count, double& step, double& value) {
    value = count1 * step1 + count2 * step2;
    step = step1 + step2;
    count = 0;
    if (step == 0) return true;
    const double q = value / step;
    const double r = std::nearbyint(q);
    if (!(std::fabs(q - r) < 1e-6)) return false;
    count = r;
    value = 0;
    return true;
}

static bool validFnu(Tfnu* f) { return f && isNumberQType(f->qtype()); }

void guardedUnitText(Tfnu* f, std::u16string& text) {
    text.clear();
    if (validFnu(f)) f->unitText(true, text);
}

void guardedUnitSuffix(Tfnu* f, std::u16string& text) {
    text.clear();
    if (validFnu(f)) f->unitSuffix(f->useDisplayUnit(), text);
}

void guardedUnitTextWords(Tfnu* f, std::u16string& text) {
    text.clear();
    if (validFnu(f)) f->visibleUnitTextWords(text);
}

long double guardedToVisible(Tfnu* f, long double x) { return validFnu(f) ? f->toVisible(x) : x; }

long double guardedFromVisible(Tfnu* f, long double x) { return validFnu(f) ? f->fromVisible(x) : x; }

}  // namespace trevix
