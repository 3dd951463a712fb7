// Conversion of quantity values between coherent SI units and the units they are shown in, and
// the texts of numbers, units and values.
#include <cmath>
#include <cstdlib>

#include "trevix/quantities/vxQAltUnit.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQNumText.h"
#include "trevix/quantities/vxQSubUnits.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxQUnitLists.h"

namespace trevix {

namespace {

constexpr long double celsiusOffset = 273.15L;

long double raise(long double f, double e) { return e == 1 ? f : std::pow(f, (long double)e); }

// A display list of one unit of another type with the value's own exponents (a radiant energy in
// kWh): that unit stands for the value as a display code would.
const TsubZoom* singleUnitOfLikeType(Tfnu& f) {
    if (f.displayKind() != dkList || f.displayList().size() != 1) return nullptr;
    const TsubZoom& z = f.displayList()[0];
    TqDims a, b;
    qTypeDims(uint16_t(z.qtype), a);
    qTypeDims(f.qtype(), b);
    return dimsEqual(a, b) ? &z : nullptr;
}

TsubUnitsSource sourceOf(Tfnu& f) {
    TsubUnitsSource s;
    s.qtype = f.qtype();
    s.list = f.displayList();
    if (f.moneyExponent() != 0) {
        TunitTerm m;
        f.moneyTermOf(m);
        s.moneyFactor = m.factor;
        s.moneySymbol = m.symbol;
    }
    return s;
}

const char16_t* const eModeNames[eModeCount] = {u"E auto", u"E none", u"Ex", u"E+x", u"E+xx", u"E+xxx", u"E+xxxx"};

// Whole-token replacement of an imperial symbol by its word.
void replaceToken(std::u16string& t, std::u16string_view token, std::u16string_view word) {
    auto isLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    size_t pos = 0;
    while ((pos = t.find(token, pos)) != std::u16string::npos) {
        const size_t end = pos + token.size();
        const bool before = pos > 0 && isLetter(t[pos - 1]);
        const bool after = end < t.size() && isLetter(t[end]);
        if (before || after) {
            pos = end;
            continue;
        }
        t.replace(pos, token.size(), word);
        pos += word.size();
    }
}

}  // namespace

void eModeName(int mode, std::u16string& text) { text = mode >= 0 && mode < eModeCount ? eModeNames[mode] : u""; }

bool eModeByName(std::u16string_view text, int& mode) {
    for (int i = 0; i < eModeCount; ++i)
        if (text == eModeNames[i]) {
            mode = i;
            return true;
        }
    return false;
}

void prefixSymbol(int power, std::u16string& text) {
    switch (power) {
        case 24: text = u"Y"; break;
        case 21: text = u"Z"; break;
        case 18: text = u"E"; break;
        case 15: text = u"P"; break;
        case 12: text = u"T"; break;
        case 9: text = u"G"; break;
        case 6: text = u"M"; break;
        case 3: text = u"k"; break;
        case 2: text = u"h"; break;
        case 1: text = u"da"; break;
        case -1: text = u"d"; break;
        case -2: text = u"c"; break;
        case -3: text = u"m"; break;
        case -6: text = u"\u03BC"; break;
        case -9: text = u"n"; break;
        case -12: text = u"p"; break;
        case -15: text = u"f"; break;
        case -18: text = u"a"; break;
        case -21: text = u"z"; break;
        case -24: text = u"y"; break;
        default: text.clear(); break;
    }
}

// ---- conversion --------------------------------------------------------------------------------

long double Tfnu::ownFactor() {
    long double f = 1;
    TunitTerm t;
    for (int d = 0; d < dimCount; ++d) {
        if (exponents_[size_t(d)] == 0) continue;
        unitTerm(d, t);
        f *= raise(pow10Prefix(t.prefix) * t.factor, t.power);
    }
    return f;
}

long double Tfnu::displayFactor() {
    if (const TsubZoom* z = singleUnitOfLikeType(*this))
        return pow10Prefix(subUnitPrefix(z->code)) * unitFactor(uint16_t(z->qtype), subUnitIndex(z->code));
    if (displayKind_ == dkList) return compositeFactor(sourceOf(*this));
    return pow10Prefix(subUnitPrefix(displayCode_)) * unitFactor(qtype(), subUnitIndex(displayCode_));
}

long double Tfnu::toScale(long double x, long double factor) {
    if (qtype() == qt::DateTime) x = zoneLocalTime(zone_, x);
    if (hasTemperatureOffset()) x -= celsiusOffset;
    return x / factor;
}

long double Tfnu::fromScale(long double x, long double factor) {
    x *= factor;
    if (hasTemperatureOffset()) x += celsiusOffset;
    if (qtype() == qt::DateTime) x = zoneUniversalTime(zone_, x);
    return x;
}

long double Tfnu::toShown(long double x) { return toScale(x, ownFactor()); }
long double Tfnu::fromShown(long double x) { return fromScale(x, ownFactor()); }
long double Tfnu::toDisplay(long double x) { return toScale(x, displayFactor()); }
long double Tfnu::fromDisplay(long double x) { return fromScale(x, displayFactor()); }

long double Tfnu::toVisible(long double x) { return useDisplayUnit() ? toDisplay(x) : toShown(x); }

long double Tfnu::fromVisible(long double x) { return useDisplayUnit() ? fromDisplay(x) : fromShown(x); }

// ---- texts -------------------------------------------------------------------------------------

void Tfnu::numberText(bool viaDisplayUnit, TvnuText& result, long double x) {
    result.text.clear();
    result.expPos = -1;
    if (!std::isfinite(x)) {
        result.text = nonFiniteNumberText(x);
        for (char16_t& c : result.text)
            if (c == u'-') c = minusSign;
        return;
    }
    const long double y = viaDisplayUnit ? toDisplay(x) : toShown(x);
    const int digits = fractionDigitsOr(2);
    const uint8_t mode = eMode();
    const bool group = grouping();
    const uint8_t sep = decimalChoice();
    switch (mode) {
        case 0: {
            const long double a = std::fabs(y);
            const bool expForm = std::isfinite(y) && (a > 1e15L || (a >= 1e-15L && a < pow10Prefix(-digits)));
            result.text =
                expForm ? exponentNumberText(sep, digits, 2, group, y) : fixedNumberText(sep, digits, group, y);
            break;
        }
        case 1: result.text = fixedNumberText(sep, digits, group, y); break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6: result.text = exponentNumberText(sep, digits, mode, group, y); break;
        default: return;
    }
    tidyNumberText(result);
}

void Tfnu::valueText(TvnuText& result, long double x) { valueTextVia(useDisplayUnit(), result, x); }

void Tfnu::valueTextVia(bool viaDisplayUnit, TvnuText& result, long double x) {
    numberText(viaDisplayUnit, result, x);
    if (unitHidden()) return;
    if (viaDisplayUnit || !moneyFirst()) {
        std::u16string suffix;
        unitSuffix(viaDisplayUnit, suffix);
        result.text += suffix;
        return;
    }
    TunitTerm m;
    moneyTermOf(m);
    if (!m.symbol) return;
    std::u16string prefix = *m.symbol;
    if (isCurrencySignText(m.symbol)) {
        result.text = prefix + result.text;
        if (result.text.size() > 1 && isMinusChar(result.text[1])) std::swap(result.text[0], result.text[1]);
    } else {
        prefix += u' ';
        result.text = prefix + result.text;
    }
    if (result.expPos > 0) result.expPos += int32_t(prefix.size());
}

void Tfnu::unitText(bool ownUnits, std::u16string& text) {
    text.clear();
    TunitTerm t;
    int dim;
    if (baseDimension(dim, true)) {
        if (ownUnits)
            unitTerm(dim, t);
        else
            baseUnitTerm(dim, t);
        unitTermText(t, text);
        return;
    }
    int pos, neg;
    countSigns(pos, neg);
    if (pos == 0 && neg == 0) return;
    static constexpr int normalOrder[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    static constexpr int moneyFirstOrder[9] = {8, 0, 1, 2, 3, 4, 5, 6, 7};
    const int* order = exponents_[dimMoney] > 0 ? moneyFirstOrder : normalOrder;
    std::u16string num, den, part;
    int denCount = 0;
    auto put = [&](const std::u16string& p, bool positive) {
        std::u16string& side = positive ? num : den;
        if (!side.empty()) side += u' ';
        side += p;
        if (!positive) ++denCount;
    };
    // The seconds that a written time-scaled factor takes over from the time dimension. When the
    // time dimension is a prefixed second, the power of ten those seconds carried moves to the
    // factor; when it is another time unit (minutes, say), the factor is written as the ratio of its
    // time unit to the second instead.
    double timeShift = 0;
    int tenShift = 0;
    bool secondBeside = false;
    if (ownUnits && kinds_[dimFactor] == ukTimeFactor && exponents_[dimFactor] != 0) {
        const double shift = int16_t(uint32_t(codes_[dimFactor]) & 0xFFFF) > 0 ? -1 : 1;
        if (kinds_[dimTime] == ukPrefix) {
            timeShift = shift;
            tenShift = -codes_[dimTime] * int(shift);
        } else {
            secondBeside = true;
        }
    }
    for (int k = 0; k < dimCount; ++k) {
        const int d = order[k];
        const double e = exponents_[size_t(d)] + (d == dimTime ? timeShift : 0);
        if (e == 0) continue;
        if (ownUnits)
            unitTerm(d, t);
        else
            baseUnitTerm(d, t);
        if (d == dimTime) t.power = e;
        if (d == dimFactor && t.kind == ukTimeFactor) {
            // A time-scaled factor (the hour of kWh) is written as its power of ten and its time
            // unit, the unit below the line when the factor divides by it.
            const int power = t.prefix + tenShift;
            if (power != 0) {
                namedUnitText(int16_t(power), nullptr, 1, part);
                put(part, e > 0);
            }
            const int16_t low = int16_t(uint32_t(t.code) & 0xFFFF);
            if (TsymRef s = low ? unitSymbol(qt::Time, std::abs(low)) : nullptr) {
                put(*s, (low > 0) == (e > 0));
                if (secondBeside) put(*unitSymbol(qt::Time, 0), (low > 0) != (e > 0));
            }
            continue;
        }
        unitTermText(t, part);
        if (part.empty() || (d == dimFactor && part == u"1")) continue;
        put(part, e > 0);
    }
    if (num.empty()) num = u"1";
    if (!den.empty())
        text = num + (denCount > 1 ? u"/(" + den + u")" : u"/" + den);
    else
        text = num;
    if (text == u"1") text.clear();
}

void Tfnu::displayUnitText(std::u16string& text) {
    text.clear();
    if (displayKind_ == dkCode) {
        namedUnitText(subUnitPrefix(displayCode_), unitSymbol(qtype(), subUnitIndex(displayCode_)), 1, text);
    } else if (const TsubZoom* z = singleUnitOfLikeType(*this)) {
        namedUnitText(subUnitPrefix(z->code), unitSymbol(uint16_t(z->qtype), subUnitIndex(z->code)), 1, text);
    } else if (displayKind_ == dkList) {
        compositeText(sourceOf(*this), text);
    }
    if (text == u"1") text.clear();
}

void Tfnu::visibleUnitText(std::u16string& text) {
    if (useDisplayUnit())
        displayUnitText(text);
    else
        unitText(true, text);
}

void Tfnu::visibleUnitTextWords(std::u16string& text) {
    visibleUnitText(text);
    replaceToken(text, sym::inch, u"inch");
    replaceToken(text, sym::foot, u"foot");
    replaceToken(text, sym::yd, u"yard");
    replaceToken(text, sym::mi, u"mile");
}

void Tfnu::unitSuffix(bool viaDisplayUnit, std::u16string& text) {
    if (!viaDisplayUnit)
        unitText(true, text);
    else if (hasDisplayUnit())
        displayUnitText(text);
    else
        unitText(false, text);
    if (text.empty() || text == sym::inch || text == sym::foot || text == sym::degSign) return;
    text.insert(text.begin(), u' ');
}

void Tfnu::displayUnitsList(std::u16string& text) {
    text.clear();
    TaltUnit alt;
    std::u16string part;
    for (int i = 0; altUnitAt(*this, i, true, alt); ++i) {
        if (alt.baseUnits) {
            unitText(true, part);
            if (qtype() == qt::Volume) part += u", kL";
        } else {
            altUnitText(alt, part);
        }
        if (!text.empty()) text += u", ";
        text += part;
    }
}

void Tfnu::fillDigitsList(TchoiceList& list) {
    if (list.items.empty()) {
        const int n = std::max(9, int(fractionDigits()));
        list.items.push_back(u"x");
        const char16_t sep = systemDecimalSeparator();
        for (int k = 1; k <= n; ++k) {
            std::u16string s = u"x";
            s += sep;
            s.append(size_t(k), u'x');
            std::string num = std::to_string(k);
            s += u" (" + std::u16string(num.begin(), num.end()) + u")";
            list.items.push_back(s);
        }
    }
    const int d = fractionDigits() < 0 ? 2 : fractionDigits();
    list.selected = d < int(list.items.size()) ? d : -1;
}

void Tfnu::fillEModeList(TchoiceList& list) {
    if (list.items.empty())
        for (const char16_t* n : eModeNames) list.items.push_back(n);
    list.selected = eMode() < list.items.size() ? eMode() : -1;
}

void Tfnu::fillDisplayUnitList(TchoiceList& list) {
    TaltUnit cur;
    getAltUnit(true, cur);
    list.items.clear();
    list.selected = -1;
    TaltUnit alt;
    std::u16string text;
    bool curListed = false, rememberedListed = false;
    TaltUnit& remembered = rememberedAltUnit();
    for (int i = 0; altUnitAt(*this, i, false, alt); ++i) {
        if (alt.baseUnits)
            text = u"base units";
        else
            altUnitText(alt, text);
        list.items.push_back(text);
        if (altUnitEqual(alt, cur)) {
            if (list.selected < 0) list.selected = i;
            curListed = true;
        }
        if (altUnitEqual(alt, remembered)) rememberedListed = true;
    }
    if (list.selected < 0 && usesBaseUnits() && !list.items.empty()) list.selected = 0;
    if (list.items.empty()) return;
    if (!curListed && cur.kind != dkNone) {
        remembered = cur;
        rememberedListed = false;
    }
    if (!rememberedListed && remembered.kind != dkNone && remembered.qtype == cur.qtype) {
        altUnitText(remembered, text);
        list.items.push_back(text);
        if (altUnitEqual(remembered, cur)) list.selected = int(list.items.size()) - 1;
    }
}

}  // namespace trevix
