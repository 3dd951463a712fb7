// Numbers as text: the decimal expansion, the general, fixed, exponent and compact notations, and
// the parser that reads them back. Nothing here raises for NaN or infinities: they are written
// "nan", "inf" and "-inf".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// ---- the process-wide decimal separator -------------------------------------------------------

// Initialised from the user's regional settings ('.' or ',').
char decimalSeparator();
// Installs c and returns the previous separator.
char setDecimalSeparator(char c);
// Separator kinds of the fixed and exponent notations: 0 '.', 1 ',', other the current one.
char separatorOfKind(int32_t kind);

// Installs a separator kind for the lifetime of the scope and puts the previous one back.
class TdecimalSeparatorScope {
public:
    explicit TdecimalSeparatorScope(int32_t kind) : previous_(setDecimalSeparator(separatorOfKind(kind))) {}
    ~TdecimalSeparatorScope() { setDecimalSeparator(previous_); }
    TdecimalSeparatorScope(const TdecimalSeparatorScope&) = delete;
    TdecimalSeparatorScope& operator=(const TdecimalSeparatorScope&) = delete;

private:
    char previous_;
};

// ---- decimal expansion ------------------------------------------------------------------------

// |x| = 0.DDD... * 10^exponent with the digits rounded (correctly) to `precision` significant
// digits (1..18) and to at most `decimals` places after the decimal point, trailing zeros removed.
// Zero has no digits and exponent 0; NaN gives exponent -32768, an infinity 32767.
struct TdecimalExpansion {
    int32_t exponent = 0;
    bool negative = false;
    int32_t digitCount = 0;
    char digits[19] = {};
};
inline constexpr int32_t noDecimalLimit = 9999;
void decimalExpansion(long double x, int32_t precision, int32_t decimals, TdecimalExpansion& out);

// ---- text output ------------------------------------------------------------------------------

// format 2: fixed notation with `digits` decimals; any other format: general notation with
// `precision` significant digits.
std::string floatToStrSafe(int32_t format, int32_t precision, int32_t digits, long double x);
// The program's standard text of a number: general notation, 15 significant digits.
std::string floatToStrGeneral(long double x);
// Fixed notation with exactly `digits` decimals after rounding halves to even; with `group`,
// blanks between groups of three digits on both sides of the separator.
std::string floatToStrGrouped(int32_t separatorKind, int32_t digits, bool group, long double x);
// Mantissa in [1, 10) with `digits` decimals, "e" and the exponent: with exponentWidth > 1 signed
// and zero-padded to exponentWidth - 1 digits ("e+05"), else plain ("e5").
std::string floatToStrExp(int32_t separatorKind, int32_t digits, int32_t exponentWidth, bool group, long double x);
// General notation with its own thresholds for chart labels: scientific below the exponent
// 2 - smallLimit (4 when 0) or above bigLimit (precision when 0).
std::string floatToStrCompact(int32_t precision, int32_t smallLimit, int32_t bigLimit, long double x);

// ---- text input -------------------------------------------------------------------------------

// A decimal number written with the separator sep and nothing else: optional sign, digits,
// optional separator and digits (at least one digit in all), optional exponent letter with
// optional sign and digits. Beyond the extended range the value is the infinity or the zero it
// rounds to. False, value untouched, for any other text.
bool parseDecimal(std::string_view s, char sep, long double& value);
// "nan", "na", "inf", "+inf", "-inf" in any letter case, else a decimal number with the current
// separator: optional sign, digits, optional fraction, optional exponent; blanks around it are
// allowed. Anything else gives `def`.
long double strToFloatSafe(std::string_view text, long double def);
// The same on the UTF-8 form of the units: NaN when the text is no number.
long double unicodeCharsToFloat(const TUnicodeCharArray& chars);
long double unicodeCharsToFloatDef(const TUnicodeCharArray& chars, long double def);
// As unicodeCharsToFloat, with values beyond the double range made infinite.
double unicodeCharsToDouble(const TUnicodeCharArray& chars);
// The same on n units read in place (no copy of them is made).
long double unitsToFloat(const char16_t* units, size_t n, long double def);
double unitsToDouble(const char16_t* units, size_t n);

}  // namespace trevix
