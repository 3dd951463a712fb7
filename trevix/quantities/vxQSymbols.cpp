#include "trevix/quantities/vxQSymbols.h"

#include <array>
#include <cmath>

#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxQUnitLists.h"

namespace trevix {

namespace sym {
const std::u16string autoText = u"auto", m = u"m", pt = u"pt", inch = u"\"", foot = u"'", yd = u"yd", mi = u"mi",
                     g = u"g", s = u"s", min = u"min", h = u"h", d = u"d", A = u"A", K = u"K", degC = u"\u00B0C",
                     mol = u"mol", cd = u"cd", Hz = u"Hz", percent = u"%", permille = u"\u2030",
                     perTenThousand = u"\u2031", radIv = u"(rad iv.)", rad = u"rad", degSign = u"\u00B0", deg = u"deg",
                     turn = u"turn", sr = u"sr", N = u"N", Pa = u"Pa", J = u"J", Wh = u"Wh", W = u"W", kat = u"kat",
                     C = u"C", F = u"F", Ohm = u"\u03A9", V = u"V", S = u"S", Wb = u"Wb", T = u"T", H = u"H",
                     lm = u"lm", lx = u"lx", Bq = u"Bq", Gy = u"Gy", Sv = u"Sv", empty = u"";
}  // namespace sym

namespace {

constexpr int prefixPowers[prefixCount] = {0,  1,   -1, 2,   -2, 3,   -3, 6,   -6, 9,  -9,
                                           12, -12, 15, -15, 18, -18, 21, -21, 24, -24};

const std::array<std::u16string, prefixCount> litreSymbols = {u"L",  u"daL",     u"dL", u"hL", u"cL", u"kL", u"mL",
                                                              u"ML", u"\u00B5L", u"GL", u"nL", u"TL", u"pL", u"PL",
                                                              u"fL", u"EL",      u"aL", u"ZL", u"zL", u"YL", u"yL"};

// Length of the edge of a cube that holds the litre with prefix place p: 10^((e - 3) / 3) m for
// the prefix power e. Exact decimals where the power is a multiple of three, cube roots otherwise.
long double litreLengthFactor(int p) {
    switch (prefixPowers[p]) {
        case 0: return 0.1L;
        case 3: return 1.0L;
        case -3: return 0.01L;
        case 6: return 10.0L;
        case -6: return 0.001L;
        case 9: return 100.0L;
        case -9: return 0.0001L;
        case 12: return 1000.0L;
        case -12: return 0.00001L;
        case 15: return 10000.0L;
        case -15: return 0.000001L;
        case 18: return 100000.0L;
        case -18: return 1e-7L;
        case 21: return 1e6L;
        case -21: return 1e-8L;
        case 24: return 1e7L;
        case -24: return 1e-9L;
        case 1: return std::cbrt(0.01L);
        case -1: return std::cbrt(0.0001L);
        case 2: return std::cbrt(0.1L);
        case -2: return std::cbrt(0.00001L);
        default: return 1.0L;
    }
}

constexpr long double piL = 3.141592653589793238462643383279502884L;

struct CurrencyRow {
    int number;
    std::u16string code, sign, minor, plural;
};

struct CurrencyTable {
    std::array<const CurrencyRow*, 100> byNumber{};
    std::array<CurrencyRow, 47> rows;
    CurrencyTable()
        : rows{{{1, u"$", u"$", u"\u00A2", u""},
                {2, u"\u00A3", u"\u00A3", u"p", u""},
                {3, u"\u00A5", u"\u00A5", u"", u""},
                {10, u"USD", u"$", u"", u"USDs"},
                {11, u"CAD", u"$", u"", u"CADs"},
                {12, u"AUD", u"$", u"", u"AUDs"},
                {13, u"NZD", u"$", u"", u"NZDs"},
                {16, u"EUR", u"\u20AC", u"", u"EURs"},
                {17, u"GBP", u"\u00A3", u"", u"GBPs"},
                {51, u"JPY", u"\u00A5", u"", u"JPYs"},
                {21, u"RUB", u"", u"", u""},
                {22, u"BYR", u"", u"", u""},
                {23, u"UAH", u"", u"", u""},
                {30, u"CZK", u"", u"", u""},
                {31, u"HUF", u"", u"", u""},
                {32, u"BGN", u"", u"", u""},
                {33, u"RON", u"", u"", u""},
                {34, u"PLN", u"", u"", u""},
                {35, u"LVL", u"", u"", u""},
                {36, u"LTL", u"", u"", u""},
                {37, u"DKK", u"", u"", u""},
                {38, u"SEK", u"", u"", u""},
                {39, u"CHF", u"", u"", u""},
                {40, u"NOK", u"", u"", u""},
                {52, u"CNY", u"", u"", u""},
                {53, u"KRW", u"", u"", u""},
                {54, u"INR", u"", u"", u""},
                {55, u"IDR", u"", u"", u""},
                {56, u"THB", u"", u"", u""},
                {57, u"VND", u"", u"", u""},
                {58, u"PHP", u"", u"", u""},
                {59, u"MYR", u"", u"", u""},
                {60, u"SGD", u"", u"", u""},
                {61, u"TWD", u"", u"", u""},
                {62, u"HKD", u"", u"", u""},
                {71, u"TRY", u"", u"", u""},
                {72, u"SAR", u"", u"", u""},
                {73, u"AED", u"", u"", u""},
                {74, u"PKR", u"", u"", u""},
                {75, u"AFN", u"", u"", u""},
                {80, u"ZAR", u"", u"", u""},
                {91, u"ARS", u"", u"", u""},
                {92, u"BRL", u"", u"", u""},
                {93, u"CLP", u"", u"", u""},
                {94, u"COP", u"", u"", u""},
                {95, u"MXN", u"", u"", u""},
                {96, u"VEB", u"", u"", u""}}} {
        for (const CurrencyRow& r : rows) byNumber[r.number] = &r;
    }
};

const CurrencyTable& currencies() {
    static const CurrencyTable table;
    return table;
}

const CurrencyRow* currencyRow(int number) {
    return number > 0 && number < 100 ? currencies().byNumber[number] : nullptr;
}

bool hasSign(int number) { return (number >= 10 && number <= 13) || number == 16 || number == 17 || number == 51; }

// Process-wide settings.
struct ModuleSettings {
    uint8_t decimalChoice = 0;
    TmoneyPrefs money;
    std::array<double, 256> rates;
    ModuleSettings() { rates.fill(1.0); }
};

ModuleSettings& settings() {
    static ModuleSettings s;
    return s;
}

}  // namespace

int prefixPowerOfIndex(int index) { return index >= 0 && index < prefixCount ? prefixPowers[index] : 0; }

int prefixIndexOfPower(int power) {
    for (int i = 0; i < prefixCount; ++i)
        if (prefixPowers[i] == power) return i;
    return -1;
}

TsymRef litreSymbol(int prefixIndex) {
    return prefixIndex >= 0 && prefixIndex < prefixCount ? &litreSymbols[prefixIndex] : nullptr;
}

void unitSymbolAndFactor(uint16_t qtype, int unitIndex, TsymRef& symbol, long double& factor) {
    symbol = nullptr;
    factor = 1.0L;
    const int i = unitIndex;
    auto named = [&](int index, const std::u16string& s) {
        if (i == index) symbol = &s;
    };
    auto scaled = [&](int index, const std::u16string& s, long double f) {
        if (i != index) return;
        symbol = &s;
        factor = f;
    };
    switch (qtype) {
        case qt::Time:
            if (i < 1 || i > 3) symbol = &sym::s;
            scaled(1, sym::min, 60);
            scaled(2, sym::h, 3600);
            scaled(3, sym::d, 86400);
            break;
        case qt::Length:
            named(0, sym::m);
            scaled(1, sym::pt, 0.0254L / 72);
            scaled(2, sym::inch, 0.0254L);
            scaled(3, sym::foot, 0.3048L);
            scaled(4, sym::yd, 0.9144L);
            scaled(5, sym::mi, 1609.344L);
            if (i >= litreIndexBase && i < litreIndexBase + prefixCount) {
                symbol = litreSymbol(i - litreIndexBase);
                factor = litreLengthFactor(i - litreIndexBase);
            } else if ((i < 0 || i > 5) && (i < 81 || i > 84)) {
                symbol = &sym::m;
            }
            break;
        case qt::Area:
        case qt::Volume: {
            long double f;
            unitSymbolAndFactor(qt::Length, i, symbol, f);
            factor = qtype == qt::Area ? f * f : f * f * f;
            break;
        }
        case qt::Mass: named(0, sym::g); break;
        case qt::ElectricCurrent: named(0, sym::A); break;
        case qt::Temperature:
            named(0, sym::K);
            named(1, sym::degC);
            break;
        case qt::LuminousIntensity: named(0, sym::cd); break;
        case qt::AmountOfSubstance: named(0, sym::mol); break;
        case qt::DecimalFraction:
            scaled(1, sym::percent, 0.01L);
            scaled(2, sym::permille, 0.001L);
            scaled(3, sym::perTenThousand, 0.0001L);
            break;
        case qt::Frequency: named(1, sym::Hz); break;
        case qt::Angle:
            named(1, sym::rad);
            scaled(2, sym::degSign, piL / 180);
            scaled(3, sym::deg, piL / 180);
            scaled(4, sym::turn, 2 * piL);
            break;
        case qt::SolidAngle: named(1, sym::sr); break;
        case qt::Force: named(1, sym::N); break;
        case 35:
        case 36: named(1, sym::Pa); break;
        case 39:
        case 87: named(1, sym::J); break;
        case 40:
        case 41:
            named(1, sym::J);
            scaled(2, sym::Wh, 3600);
            break;
        case 49:
        case 90:
        case 99: named(1, sym::W); break;
        case 67: named(1, sym::kat); break;
        case 72: named(1, sym::C); break;
        case 75: named(1, sym::F); break;
        case 77: named(1, sym::Ohm); break;
        case 79: named(1, sym::V); break;
        case 81: named(1, sym::S); break;
        case 82: named(1, sym::Wb); break;
        case 83: named(1, sym::T); break;
        case 84: named(1, sym::H); break;
        case qt::WaveLength: named(0, sym::m); break;
        case 106: named(1, sym::lm); break;
        case 107:
        case 108: named(1, sym::lx); break;
        case 111: named(1, sym::Bq); break;
        case 112: named(1, sym::Gy); break;
        case 114: named(1, sym::Sv); break;
        default: break;
    }
}

TsymRef unitSymbol(uint16_t qtype, int unitIndex) {
    TsymRef s;
    long double f;
    unitSymbolAndFactor(qtype, unitIndex, s, f);
    return s;
}

long double unitFactor(uint16_t qtype, int unitIndex) {
    TsymRef s;
    long double f;
    unitSymbolAndFactor(qtype, unitIndex, s, f);
    return f;
}

TsymRef baseUnitSymbol(int baseIndex, int unitIndex) { return unitSymbol(qTypeOfBaseIndex(baseIndex), unitIndex); }

bool isCurrencyNumber(int number) { return currencyRow(number) != nullptr; }

TsymRef currencyText(int code, int style) {
    const int number = code % currencyMinorFlag;
    const bool minor = code / currencyMinorFlag == 1;
    const CurrencyRow* r = currencyRow(number);
    if (!r) return nullptr;
    if (number <= 3) return minor ? &r->minor : &r->code;
    if (hasSign(number)) {
        if (style == 1) return &r->sign;
        if (style == 2) return &r->plural;
    }
    return minor ? &r->minor : &r->code;
}

int currencyNumberOfCode(std::u16string_view letters) {
    if (letters.size() != 3) return 0;
    for (const CurrencyRow& r : currencies().rows)
        if (r.number >= 10 && r.code == letters) return r.number;
    return 0;
}

bool currencyCodeAt(std::u16string_view text, int i, int& number) {
    number = 0;
    if (i < 0 || size_t(i) + 3 > text.size()) return false;
    number = currencyNumberOfCode(text.substr(size_t(i), 3));
    return number != 0;
}

bool currencyCodeAround(std::u16string_view text, int i, int& number) { return currencyCodeAt(text, i - 1, number); }

bool currencyTokenAt(std::u16string_view text, int i, int length, bool plurals, int& number) {
    int n = 0;
    number = 0;
    if (!currencyCodeAround(text, i, n)) return false;
    if (length == 3) {
        number = n;
        return true;
    }
    if (length == 4 && plurals && size_t(i) + 2 < text.size() && text[size_t(i) + 2] == u's' &&
        signFitsCurrency(n, 0)) {
        number = n;
        return true;
    }
    return false;
}

bool isCurrencySign(char16_t c) { return c == u'$' || c == u'\u00A3' || c == u'\u00A5' || c == u'\u20AC'; }

bool isCurrencySignText(TsymRef text) { return text && text->size() == 1 && isCurrencySign((*text)[0]); }

bool signFitsCurrency(int number, char16_t sign) {
    switch (sign) {
        case 0: return hasSign(number);
        case u'$': return number >= 10 && number <= 13;
        case u'\u20AC': return number == 16;
        case u'\u00A3': return number == 17;
        case u'\u00A5': return number == 51;
        default: return false;
    }
}

long double currencyFactor(int a, int b) {
    if (a == b) return 1.0L;
    auto rate = [](int c) -> long double {
        const int n = c % currencyMinorFlag;
        return n >= 0 && n < 256 ? settings().rates[size_t(n)] : 1.0;
    };
    return rate(a) / rate(b);
}

bool moneyPrefsValid(const TmoneyPrefs& p) {
    if (p.homeCurrency <= 9) return false;
    if (p.symbolChoice != 0) {
        const char16_t signs[] = {u'\u20AC', u'$', u'\u00A3', u'\u00A5'};
        bool fits = false;
        for (char16_t s : signs) fits = fits || signFitsCurrency(p.homeCurrency, s);
        if (!fits) return false;
    }
    return signFitsCurrency(p.dollarCurrency, u'$') && signFitsCurrency(p.poundCurrency, u'\u00A3') &&
        signFitsCurrency(p.yenCurrency, u'\u00A5');
}

const TmoneyPrefs& moneyPrefs() { return settings().money; }

void setMoneyPrefs(const TmoneyPrefs& p) { settings().money = moneyPrefsValid(p) ? p : TmoneyPrefs{}; }

int currencyOfSign(char16_t sign) {
    switch (sign) {
        case u'$': return settings().money.dollarCurrency;
        case u'\u00A3': return settings().money.poundCurrency;
        case u'\u00A5': return settings().money.yenCurrency;
        case u'\u20AC': return currencyEUR;
        default: return 0;
    }
}

uint8_t decimalChoice() { return settings().decimalChoice; }

void setDecimalChoice(uint8_t choice) {
    if (choice <= 1) settings().decimalChoice = choice;
}

char16_t decimalSeparatorChar() { return settings().decimalChoice == 1 ? u',' : u'.'; }

void initQuantityModule() {
    ModuleSettings& s = settings();
    s.decimalChoice = 0;
    s.money = TmoneyPrefs{};
    s.rates.fill(1.0);
    resetRememberedChoices();
}

}  // namespace trevix
