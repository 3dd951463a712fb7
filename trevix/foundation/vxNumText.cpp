#include "trevix/foundation/vxNumText.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <atomic>
#include <charconv>
#include <cmath>

#include "trevix/foundation/vxDecimalRound.h"
#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxMathKernel.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

// ---- decimal separator ------------------------------------------------------------------------

namespace {

char separatorOfUserLocale() {
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", locale_t(nullptr));
    if (!loc) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    const char c = (radix && radix[0] == ',' && radix[1] == 0) ? ',' : '.';
    freelocale(loc);
    return c;
}

std::atomic<char>& separatorCell() {
    static std::atomic<char> cell{separatorOfUserLocale()};
    return cell;
}

}  // namespace

char decimalSeparator() { return separatorCell().load(std::memory_order_relaxed); }

char setDecimalSeparator(char c) { return separatorCell().exchange(c, std::memory_order_relaxed); }

char separatorOfKind(int32_t kind) {
    switch (kind) {
        case 0: return '.';
        case 1: return ',';
        default: return decimalSeparator();
    }
}

// ---- decimal expansion ------------------------------------------------------------------------

namespace {

// Digits of a text "d.ddde+xx" from to_chars in scientific form.
void readScientific(const char* s, const char* end, TdecimalExpansion& out) {
    int32_t n = 0;
    const char* p = s;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && n < 18) out.digits[n++] = *p;
    int32_t e10 = 0;
    if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, e10);
    out.digitCount = n;
    out.exponent = e10 + 1;
}

// Digits of a text "iii.fff" from to_chars in fixed form.
void readFixed(std::string_view text, int32_t precision, TdecimalExpansion& out) {
    const size_t dot = text.find('.');
    const size_t intLen = dot == std::string_view::npos ? text.size() : dot;
    int32_t lead = 0;  // position of the first non-zero digit, counting the digits only
    int32_t pos = 0;
    bool found = false;
    int32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        if (!found && c == '0') {
            ++pos;
            continue;
        }
        if (!found) {
            found = true;
            lead = pos;
        }
        if (n < precision) out.digits[n++] = c;
    }
    if (!found) {
        out.digitCount = 0;
        out.exponent = 0;
        return;
    }
    out.digitCount = n;
    out.exponent = int32_t(intLen) - lead;
}

}  // namespace

void decimalExpansion(long double x, int32_t precision, int32_t decimals, TdecimalExpansion& out) {
    out = TdecimalExpansion{};
    if (kIsNaN(x)) {
        out.exponent = -32768;
        return;
    }
    out.negative = x < 0;
    if (kIsInf(x)) {
        out.exponent = 32767;
        return;
    }
    if (x == 0) return;
    const int32_t p = precision < 1 ? 1 : precision > 18 ? 18 : precision;
    const long double a = fabsl(x);
    const bool asDouble = isDoubleExact(a);
    const int32_t d = decimals < 0 ? 0 : decimals;

    // Small enough that the decimal limit, not the precision, decides: one rounding at that place.
    if (decimals < noDecimalLimit && p - d - 1 >= 0 && p - d - 1 <= 27 && a < pow10(p - d - 1)) {
        char buf[128];
        const auto f = asDouble ? std::to_chars(buf, buf + sizeof buf, double(a), std::chars_format::fixed, d)
                                : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, d);
        readFixed(std::string_view(buf, size_t(f.ptr - buf)), p, out);
    } else {
        char buf[64];
        const auto r = (p <= 17 && asDouble)
            ? std::to_chars(buf, buf + sizeof buf, double(a), std::chars_format::scientific, p - 1)
            : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, p - 1);
        readScientific(buf, r.ptr, out);
        // Fewer places after the point than the precision allows: round once at that place.
        if (decimals < noDecimalLimit && int64_t(out.exponent) + d < p) {
            std::string text(size_t(d) + 64, '\0');
            const auto f = std::to_chars(text.data(), text.data() + text.size(), a, std::chars_format::fixed, d);
            readFixed(std::string_view(text.data(), size_t(f.ptr - text.data())), p, out);
        }
    }
    while (out.digitCount > 0 && out.digits[out.digitCount - 1] == '0') --out.digitCount;
    out.digits[out.digitCount] = 0;
    if (out.digitCount == 0) out.exponent = 0;
}

// ---- text output ------------------------------------------------------------------------------

namespace {

std::string nonFiniteText(long double x) {
    if (kIsNaN(x)) return "nan";
    return x < 0 ? "-inf" : "inf";
}

// Minus zero keeps its sign.
void markMinusZero(long double x, std::string& s) {
    if (x == 0 && std::signbit(x) && !s.empty() && s[0] == '0') s.insert(s.begin(), '-');
}

// The digits of an expansion with its sign: "0" when there are none, else either in scientific
// form (one digit, the fraction, "e" and the exponent) or written out round the decimal point.
std::string expansionText(const TdecimalExpansion& ex, bool scientific) {
    if (ex.digitCount == 0) return "0";
    const char sep = decimalSeparator();
    const int32_t k = ex.exponent;  // the digits before the point
    std::string s;
    if (ex.negative) s += '-';
    if (scientific) {
        s += ex.digits[0];
        if (ex.digitCount > 1) {
            s += sep;
            s.append(ex.digits + 1, size_t(ex.digitCount - 1));
        }
        s += 'e';
        s += std::to_string(k - 1);
    } else if (k > 0) {
        for (int32_t i = 0; i < k; ++i) s += i < ex.digitCount ? ex.digits[i] : '0';
        if (ex.digitCount > k) {
            s += sep;
            s.append(ex.digits + k, size_t(ex.digitCount - k));
        }
    } else {
        s += '0';
        s += sep;
        s.append(size_t(-k), '0');
        s.append(ex.digits, size_t(ex.digitCount));
    }
    return s;
}

std::string generalText(long double x, int32_t precision) {
    if (!isFiniteExt(x)) return nonFiniteText(x);
    const int32_t p = precision < 1 ? 1 : precision > 17 ? 17 : precision;
    TdecimalExpansion ex;
    decimalExpansion(x, p, noDecimalLimit, ex);
    const int32_t e = ex.exponent - 1;
    std::string s = expansionText(ex, e >= p || e < -5);
    markMinusZero(x, s);
    return s;
}

// The fixed text of a value within a thousandth of its last place of a multiple of that place,
// as every value already rounded to those places is: the digits of the multiple, which are what
// the correctly rounded expansion gives for it (with up to 18 digits, so the expansion's 18
// significant digits hold them all). False for other values, and when the unit does not compute
// in the full extended precision.
bool nearMultipleText(long double x, int32_t d, char sep, std::string& out) {
    if (d > 17 || !fpuExtendedNearest()) return false;
    const long double y = fabsl(x) * pow10(d);
    const long double k = roundl(y);
    if (!(k < 1e18L) || fabsl(y - k) > 1e-3L) return false;
    char digits[24];
    const int32_t n = int32_t(std::to_chars(digits, digits + sizeof digits, uint64_t(k)).ptr - digits);
    char text[48];
    int32_t len = 0;
    if ((k != 0 && x < 0) || (x == 0 && std::signbit(x))) text[len++] = '-';
    const int32_t intDigits = n - d;
    if (intDigits <= 0) text[len++] = '0';
    for (int32_t i = 0; i < intDigits; ++i) text[len++] = digits[i];
    if (d > 0) {
        text[len++] = sep;
        for (int32_t i = intDigits; i < n; ++i) text[len++] = i >= 0 ? digits[i] : '0';
    }
    out.assign(text, size_t(len));
    return true;
}

std::string fixedText(long double x, int32_t digits, char sep) {
    if (!isFiniteExt(x)) return nonFiniteText(x);
    const int32_t d = digits == -1 ? 2 : digits > 18 ? 18 : digits < 0 ? 0 : digits;
    std::string s;
    if (nearMultipleText(x, d, sep, s)) return s;
    TdecimalExpansion ex;
    decimalExpansion(x, 18, d, ex);
    if (ex.negative && ex.digitCount > 0) s += '-';
    if (ex.exponent > 0) {
        for (int32_t i = 0; i < ex.exponent; ++i) s += i < ex.digitCount ? ex.digits[i] : '0';
    } else {
        s += '0';
    }
    if (d > 0) {
        s += sep;
        for (int32_t k = 0; k < d; ++k) {
            const int32_t i = ex.exponent + k;
            s += (i >= 0 && i < ex.digitCount) ? ex.digits[i] : '0';
        }
    }
    markMinusZero(x, s);
    return s;
}

// Blanks before every third digit of the integer part counted from its end, and after every third
// digit of the fraction counted from its start.
std::string groupDigits(const std::string& text, char sep) {
    const size_t cut = text.find(sep);
    const std::string intPart = text.substr(0, cut);
    std::string out;
    size_t start = 0;
    if (!intPart.empty() && intPart[0] == '-') {
        out += '-';
        start = 1;
    }
    const size_t n = intPart.size() - start;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ' ';
        out += intPart[start + i];
    }
    if (cut != std::string::npos) {
        out += sep;
        const std::string frac = text.substr(cut + 1);
        for (size_t i = 0; i < frac.size(); ++i) {
            out += frac[i];
            if ((i + 1) % 3 == 0 && i + 1 < frac.size()) out += ' ';
        }
    }
    return out;
}

}  // namespace

std::string floatToStrSafe(int32_t format, int32_t precision, int32_t digits, long double x) {
    if (format == 2) return fixedText(x, digits, decimalSeparator());
    return generalText(x, precision);
}

std::string floatToStrGeneral(long double x) { return generalText(x, 15); }

namespace {

// Fixed notation of a value already rounded to `digits` decimals.
std::string groupedText(int32_t separatorKind, int32_t digits, bool group, long double rounded) {
    const char sep = separatorOfKind(separatorKind);
    std::string text = fixedText(rounded, digits, sep);
    if (group) text = groupDigits(text, sep);
    return text;
}

}  // namespace

std::string floatToStrGrouped(int32_t separatorKind, int32_t digits, bool group, long double x) {
    if (!isFiniteExt(x)) return floatToStrGeneral(x);
    return groupedText(separatorKind, digits, group, roundHalfEven(digits, x));
}

std::string floatToStrExp(int32_t separatorKind, int32_t digits, int32_t exponentWidth, bool group, long double x) {
    if (!isFiniteExt(x)) return floatToStrGeneral(x);
    long double m;
    int32_t e;
    decomposeDecimal(x, m, e);
    long double rounded = roundHalfEven(digits, m);
    // A mantissa that rounds up to 10 at this many decimals is written as 1 with the next exponent.
    if (fabsl(rounded) >= 10) {
        m /= 10;
        ++e;
        rounded = roundHalfEven(digits, m);
    }
    std::string s = groupedText(separatorKind, digits, group, rounded);
    char text[16];
    int32_t len = 0;
    text[len++] = 'e';
    if (exponentWidth > 1) {
        char magnitude[12];
        const int32_t n = int32_t(
            std::to_chars(magnitude, magnitude + sizeof magnitude, e < 0 ? -int64_t(e) : int64_t(e)).ptr - magnitude);
        text[len++] = e < 0 ? '-' : '+';
        s.append(text, size_t(len));
        if (n < exponentWidth - 1) s.append(size_t(exponentWidth - 1 - n), '0');
        s.append(magnitude, size_t(n));
    } else {
        len = int32_t(std::to_chars(text + len, text + sizeof text, e).ptr - text);
        s.append(text, size_t(len));
    }
    return s;
}

std::string floatToStrCompact(int32_t precision, int32_t smallLimit, int32_t bigLimit, long double x) {
    if (!isFiniteExt(x)) return nonFiniteText(x);
    const int32_t p = precision < 2 ? 2 : precision > 18 ? 18 : precision;
    const int32_t minExponent = 2 - (smallLimit == 0 ? 4 : smallLimit);
    const int32_t maxExponent = bigLimit == 0 ? p : bigLimit;
    TdecimalExpansion ex;
    decimalExpansion(x, p, noDecimalLimit, ex);
    const int32_t e = ex.exponent;
    std::string s = expansionText(ex, e < minExponent || (e > maxExponent && e > ex.digitCount + 1));
    markMinusZero(x, s);
    return s;
}

// ---- text input -------------------------------------------------------------------------------

namespace {

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Beyond the extended range from_chars reports an error; the C library then gives the infinity or
// the zero the value rounds to.
long double parseOutOfRange(std::string_view text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string copy(text);
    return strtold_l(copy.c_str(), nullptr, cLocale);
}

size_t skipDigits(std::string_view s, size_t i) {
    while (i < s.size() && isDigit(s[i])) ++i;
    return i;
}

}  // namespace

bool parseDecimal(std::string_view s, char sep, long double& value) {
    size_t i = 0;
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);  // the conversion below takes a minus sign only
    else if (!s.empty() && s[0] == '-')
        ++i;
    const size_t intStart = i;
    i = skipDigits(s, i);
    size_t mantissaDigits = i - intStart;
    size_t sepAt = std::string_view::npos;
    if (i < s.size() && s[i] == sep) {
        sepAt = i;
        const size_t fracStart = ++i;
        i = skipDigits(s, i);
        mantissaDigits += i - fracStart;
    }
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const size_t expStart = i;
        i = skipDigits(s, i);
        if (i == expStart) return false;
    }
    if (i != s.size()) return false;
    std::string replaced;
    if (sepAt != std::string_view::npos && sep != '.') {
        replaced.assign(s);
        replaced[sepAt] = '.';
        s = replaced;
    }
    long double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        v = parseOutOfRange(s);
    else if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    value = v;
    return true;
}

long double strToFloatSafe(std::string_view text, long double def) {
    while (!text.empty() && isSpaceOrTab(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpaceOrTab(text.back())) text.remove_suffix(1);
    const std::string word(text);
    if (textEquals(word, "nan") || textEquals(word, "na")) return defaultNaN();
    if (textEquals(word, "inf") || textEquals(word, "+inf")) return positiveInfinity();
    if (textEquals(word, "-inf")) return negativeInfinity();
    long double v;
    if (parseDecimal(text, decimalSeparator(), v)) return v;
    return def;
}

namespace {

// Exact in the extended format: 5^27 < 2^64.
constexpr int32_t exactPowerLimit = 27;
struct TexactPowers {
    long double p[exactPowerLimit + 1];
    constexpr TexactPowers() : p() {
        p[0] = 1;
        for (int32_t i = 1; i <= exactPowerLimit; ++i) p[i] = p[i - 1] * 10;
    }
};
constexpr TexactPowers exactPowersOfTen;

// One extended operation rounds as the conversion of the C library does: the x87 unit computes
// with the 64-bit mantissa and rounds to nearest.
bool x87ExtendedNearest() {
#if defined(__x86_64__) || defined(__i386__)
    uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return (word & 0x0F00) == 0x0300;
#else
    return false;
#endif
}

enum class Tquick { number, none, general };

// The decimal number parseDecimal reads, from ASCII units without blanks around them. A value of
// at most 19 significant digits scaled by a power of ten up to 10^27 is one correctly rounded
// extended operation on exact operands, so it equals the conversion's value; anything else is
// left to the general path.
Tquick quickDecimal(const char16_t* p, const char16_t* end, char16_t sep, long double& value) {
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    uint64_t m = 0;
    int32_t significant = 0, mantissaDigits = 0, e10 = 0;
    for (; p != end && unsigned(*p - '0') < 10; ++p, ++mantissaDigits) {
        const unsigned d = unsigned(*p - '0');
        if (m == 0 && d == 0) continue;
        if (significant == 19) return Tquick::general;
        m = m * 10 + d;
        ++significant;
    }
    if (p != end && *p == sep) {
        for (++p; p != end && unsigned(*p - '0') < 10; ++p, ++mantissaDigits) {
            const unsigned d = unsigned(*p - '0');
            --e10;
            if (m == 0 && d == 0) continue;
            if (significant == 19) return Tquick::general;
            m = m * 10 + d;
            ++significant;
        }
    }
    if (mantissaDigits == 0) return Tquick::none;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        if (p == end || unsigned(*p - '0') >= 10) return Tquick::none;
        int32_t x = 0;
        for (; p != end && unsigned(*p - '0') < 10; ++p)
            if (x < 100000) x = x * 10 + int32_t(*p - '0');
        e10 += negativeExponent ? -x : x;
    }
    if (p != end) return Tquick::none;
    if (e10 < -exactPowerLimit || e10 > exactPowerLimit || !x87ExtendedNearest()) return Tquick::general;
    long double v = static_cast<long double>(m);
    if (e10 > 0)
        v *= exactPowersOfTen.p[e10];
    else if (e10 < 0)
        v /= exactPowersOfTen.p[-e10];
    value = negative ? -v : v;
    return Tquick::number;
}

bool isAsciiWord(const char16_t* p, const char16_t* end, const char* word) {
    for (; p != end; ++p, ++word) {
        const char16_t c = *p >= 'A' && *p <= 'Z' ? char16_t(*p + 32) : *p;
        if (*word == 0 || c != char16_t(*word)) return false;
    }
    return *word == 0;
}

}  // namespace

long double unitsToFloat(const char16_t* units, size_t n, long double def) {
    const char16_t* p = units;
    const char16_t* end = units + n;
    char16_t any = 0;
    for (const char16_t* q = p; q != end; ++q) any |= *q;
    if (any >= 128) return strToFloatSafe(unicodeCharsToUtf8(TUnicodeCharArray(p, end)), def);
    // As strToFloatSafe on the same (ASCII) text.
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    while (p != end && (end[-1] == ' ' || end[-1] == '\t')) --end;
    if (end - p <= 4 && p != end && !(unsigned(*p - '0') < 10)) {
        if (isAsciiWord(p, end, "nan") || isAsciiWord(p, end, "na")) return defaultNaN();
        if (isAsciiWord(p, end, "inf") || isAsciiWord(p, end, "+inf")) return positiveInfinity();
        if (isAsciiWord(p, end, "-inf")) return negativeInfinity();
    }
    const char sep = decimalSeparator();
    const bool plainSeparator = sep != 'e' && sep != 'E' && sep != '+' && sep != '-' && !isDigit(sep);
    long double v = 0;
    if (plainSeparator) switch (quickDecimal(p, end, char16_t(uint8_t(sep)), v)) {
            case Tquick::number: return v;
            case Tquick::none: return def;
            case Tquick::general: break;
        }
    const std::string text(p, end);
    return parseDecimal(text, sep, v) ? v : def;
}

double unitsToDouble(const char16_t* units, size_t n) {
    // A plain number, blanks around it at most, takes the short path; anything else the whole one.
    const char16_t* p = units;
    const char16_t* end = units + n;
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    while (p != end && (end[-1] == ' ' || end[-1] == '\t')) --end;
    const char sep = decimalSeparator();
    long double v;
    // Within 10^19 * 10^27, far inside the double range.
    if ((sep == '.' || sep == ',') && quickDecimal(p, end, char16_t(sep), v) == Tquick::number) return double(v);
    return kToDouble(unitsToFloat(units, n, defaultNaN()));
}

long double unicodeCharsToFloat(const TUnicodeCharArray& chars) {
    return unitsToFloat(chars.data(), chars.size(), defaultNaN());
}

long double unicodeCharsToFloatDef(const TUnicodeCharArray& chars, long double def) {
    return unitsToFloat(chars.data(), chars.size(), def);
}

double unicodeCharsToDouble(const TUnicodeCharArray& chars) { return kToDouble(unicodeCharsToFloat(chars)); }

}  // namespace trevix
