// Unit symbol texts, the symbol and factor of each unit of a quantity type, the litre units,
// currencies with their texts and recognisers, and the process-wide settings of the quantities
// module (decimal separator, money preferences, exchange rates).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trevix {

// A symbol is a reference to one of the module's constant texts, so two references to the same
// unit compare equal. nullptr means "no symbol".
using TsymRef = const std::u16string*;

namespace sym {
extern const std::u16string autoText, m, pt, inch, foot, yd, mi, g, s, min, h, d, A, K, degC, mol, cd, Hz, percent,
    permille, perTenThousand, radIv, rad, degSign, deg, turn, sr, N, Pa, J, Wh, W, kat, C, F, Ohm, V, S, Wb, T, H, lm,
    lx, Bq, Gy, Sv, empty;
}

// Decimal prefixes by their place in the order none, da, d, h, c, k, m, M, µ, G, n, T, p, P, f, E,
// a, Z, z, Y, y (odd places raise, even places lower the power of ten).
constexpr int prefixCount = 21;
int prefixPowerOfIndex(int index);  // 0 for an index outside 0..20
int prefixIndexOfPower(int power);  // -1 for a power without prefix
// The litre unit with prefix place p: unit index 60 + p of Length and Volume.
constexpr int litreIndexBase = 60;
TsymRef litreSymbol(int prefixIndex);

// Symbol and conversion factor (a number in the unit times the factor gives the SI number) of the
// unit of a quantity type at a unit index.
void unitSymbolAndFactor(uint16_t qtype, int unitIndex, TsymRef& symbol, long double& factor);
TsymRef unitSymbol(uint16_t qtype, int unitIndex);
long double unitFactor(uint16_t qtype, int unitIndex);
// The symbol of a base unit (base index of a Tfnu dimension) at a unit index.
TsymRef baseUnitSymbol(int baseIndex, int unitIndex);

// Currencies. A currency code holds the currency number (1..96) modulo 10000 and, at 10000, the
// flag of the minor unit (cent, penny).
constexpr int currencyMinorFlag = 10000;
constexpr int currencyEUR = 16, currencyUSD = 10, currencyGBP = 17, currencyJPY = 51;
bool isCurrencyNumber(int number);
// Text of a currency code in style 0 (code), 1 (sign) or 2 (code and "s"); nullptr for no currency.
TsymRef currencyText(int code, int style);
int currencyNumberOfCode(std::u16string_view letters);  // 0 when no currency has this code
bool currencyCodeAt(std::u16string_view text, int i, int& number);
bool currencyCodeAround(std::u16string_view text, int i, int& number);
bool currencyTokenAt(std::u16string_view text, int i, int length, bool plurals, int& number);
bool isCurrencySign(char16_t c);
bool isCurrencySignText(TsymRef text);
bool signFitsCurrency(int number, char16_t sign);
// Conversion factor between stored currency a and shown currency b: rate(a) / rate(b).
long double currencyFactor(int a, int b);

// Money preferences, 9 bytes packed as stored in the settings.
#pragma pack(push, 1)
struct TmoneyPrefs {
    int16_t homeCurrency = currencyEUR;
    uint8_t symbolChoice = 1;  // the home currency is shown by its sign
    int16_t dollarCurrency = currencyUSD;
    int16_t poundCurrency = currencyGBP;
    int16_t yenCurrency = currencyJPY;
};
#pragma pack(pop)
static_assert(sizeof(TmoneyPrefs) == 9);

bool moneyPrefsValid(const TmoneyPrefs& p);
const TmoneyPrefs& moneyPrefs();
// Takes the record when it passes moneyPrefsValid, else the defaults.
void setMoneyPrefs(const TmoneyPrefs& p);
// The currency the settings assign to a generic sign ($, £, ¥), 16 for €, 0 for other characters.
int currencyOfSign(char16_t sign);

// Decimal separator of quantity texts: 0 the point, 1 the comma.
uint8_t decimalChoice();
void setDecimalChoice(uint8_t choice);
char16_t decimalSeparatorChar();

// Module initialisation: settings to their defaults, exchange rates to 1, remembered choices of the
// unit lists cleared.
void initQuantityModule();

}  // namespace trevix
