#include "trevix/uikit/vxSpinEdits.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxNumText.h"

namespace trevix {

TspinNumberFormat TspinNumberFormat::standard() {
    TspinNumberFormat f;
    f.thousandSeparator.assign(1, decimalSeparator() == ',' ? '.' : ',');
    return f;
}

namespace {

void spinEraseAll(std::string& s, const std::string& what) {
    if (what.empty()) return;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p)) s.erase(p, what.size());
}

// Inserts the thousands separator into the integer part of a fixed-notation number.
std::string spinGroupThousands(const std::string& fixed, const std::string& separator) {
    if (separator.empty()) return fixed;
    size_t start = (!fixed.empty() && (fixed[0] == '-' || fixed[0] == '+')) ? 1 : 0;
    size_t end = start;
    while (end < fixed.size() && fixed[end] >= '0' && fixed[end] <= '9') ++end;
    std::string out = fixed.substr(0, start);
    for (size_t i = start; i < end; ++i) {
        if (i > start && (end - i) % 3 == 0) out += separator;
        out += fixed[i];
    }
    out += fixed.substr(end);
    return out;
}

// A plain number written with '.': sign only at the start, digits, one '.' after a digit and
// before the exponent, one exponent letter after a digit with an optional sign directly after it.
bool spinIsPlainDotNumber(const std::string& s) {
    bool digit = false, dot = false, exponent = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '+' || c == '-') {
            if (i != 0 && !(s[i - 1] == 'e' || s[i - 1] == 'E')) return false;
        } else if (c == '.') {
            if (dot || exponent || !digit) return false;
            dot = true;
        } else if (c == 'e' || c == 'E') {
            if (exponent || !digit) return false;
            exponent = true;
        } else {
            return false;
        }
    }
    return dot;
}

}  // namespace

// ---- floating-point fields -------------------------------------------------------------------

long double TspinFloatRules::rawValue(const std::string& text) const {
    if (hasSpecial && text.empty()) return specialValue;
    std::string s = text;
    spinEraseAll(s, numberFormat.currencyString);
    spinEraseAll(s, " ");
    const char sep = decimalSeparator();
    if (!numberFormat.thousandSeparator.empty() && numberFormat.thousandSeparator != std::string(1, sep))
        spinEraseAll(s, numberFormat.thousandSeparator);
    const size_t open = s.find('(');
    if (open != std::string::npos) {
        s.erase(open, 1);
        const size_t close = s.find(')');
        if (close != std::string::npos) s.erase(close, 1);
        s.insert(s.begin(), '-');
    }
    return strToFloatSafe(s, 0);
}

bool TspinFloatRules::isSpecial(long double v) const {
    if (!hasSpecial) return false;
    if (std::isnan(specialValue)) return std::isnan(v);
    return v == specialValue;
}

long double TspinFloatRules::clamp(long double v) const {
    if (std::isnan(v) || isSpecial(v)) return v;
    if (MinValue == MaxValue) return v;
    if (v < MinValue) return ValueCircle ? MaxValue : MinValue;
    if (v > MaxValue) return ValueCircle ? MinValue : MaxValue;
    return v;
}

std::string TspinFloatRules::format(long double x) const {
    TmaskedFpuScope masked;
    const int32_t precision = Precision < 1 ? 1 : Precision > 18 ? 18 : Precision;
    const int32_t digits = Digits < 0 ? 0 : Digits > 18 ? 18 : Digits;
    switch (FloatFormat) {
        case TfloatFormat::ffGeneral: return floatToStrSafe(0, precision, digits, x);
        case TfloatFormat::ffExponent: return floatToStrExp(2, precision - 1, digits + 1, false, x);
        case TfloatFormat::ffFixed:
        case TfloatFormat::ffNumber:
        case TfloatFormat::ffCurrency: {
            if (!std::isfinite(x)) return floatToStrGeneral(x);
            // More integer digits than the precision holds: scientific.
            if (x != 0 && std::floor(std::log10(std::fabs(x))) + 1 > precision)
                return floatToStrExp(2, precision - 1, 3, false, x);
            std::string text = floatToStrGrouped(2, digits, false, x);
            if (FloatFormat == TfloatFormat::ffFixed) return text;
            const std::string& thousands = numberFormat.thousandSeparator;
            if (thousands != std::string(1, decimalSeparator())) text = spinGroupThousands(text, thousands);
            if (FloatFormat == TfloatFormat::ffNumber || numberFormat.currencyString.empty()) return text;
            const bool negative = !text.empty() && text[0] == '-';
            if (negative) text.erase(0, 1);
            text = numberFormat.currencyAfter ? text + " " + numberFormat.currencyString
                                              : numberFormat.currencyString + text;
            if (negative) text.insert(text.begin(), '-');
            return text;
        }
    }
    return floatToStrGeneral(x);
}

std::string TspinFloatRules::textOf(long double x) const {
    if (isSpecial(x)) return {};
    return format(clamp(x));
}

bool TspinFloatRules::needsCorrection(const std::string& text) const {
    if (text.empty()) return !hasSpecial;
    const long double raw = rawValue(text);
    const long double clamped = clamp(raw);
    if (std::isnan(clamped)) return false;
    if (raw != clamped) return true;
    // 0 read from a text that is no number as it stands (a currency sign, blanks, separators).
    return raw == 0 && strToFloatSafe(text, 1) == 1;
}

std::optional<std::string> TspinFloatRules::stepped(const std::string& text, bool up) const {
    if (!(Increment > 0)) return std::nullopt;
    const long double raw = rawValue(text);
    long double next;
    {
        TmaskedFpuScope masked;
        if (text.find_first_of("Ee") != std::string::npos)
            next = raw * (up ? 10.0L : 0.1L);
        else
            next = up ? raw + Increment : raw - Increment;
    }
    return textOf(next);
}

bool TspinFloatRules::charAccepted(char16_t c) {
    return TspinIntRules::charAccepted(c) || c == u'E' || c == u'e' || c == char16_t(decimalSeparator());
}

std::optional<std::string> TspinFloatRules::afterPaste(const std::string& text) {
    const char sep = decimalSeparator();
    if (sep == '.' || !spinIsPlainDotNumber(text)) return std::nullopt;
    std::string s = text;
    s[s.find('.')] = sep;
    return s;
}

std::string TspinFloatRules::loadedText(const std::string& text) {
    const char sep = decimalSeparator();
    std::string s = text;
    for (char& c : s) {
        if ((c == '.' || c == ',') && c != sep) {
            c = sep;
            break;
        }
    }
    return s;
}

bool standardNamedValue(int32_t index, long double& value, std::string& caption) {
    struct TnamedSpinValue {
        const char* name;
        long double value;
    };
    static constexpr TnamedSpinValue values[] = {
        {"pi/4", 0.7854L}, {"pi/2", 1.5708L}, {"pi", 3.1416L}, {"3 pi/2", 4.7124L}, {"2 pi", 6.2832L}};
    if (index < 0 || index >= int32_t(std::size(values))) return false;
    value = values[index].value;
    caption = floatToStrGeneral(value) + " (" + values[index].name + ")";
    return true;
}

}  // namespace trevix
