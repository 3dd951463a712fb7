#include "vorx/base/qorFormat.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "vorx/base/qorExceptions.h"

namespace vorx {

namespace {

[[noreturn]] void invalidFormat(std::string_view pattern) {
    throw EConvertError("Format \"" + std::string(pattern) + "\" invalid or incompatible with argument");
}

std::string pad(std::string s, int width, bool left) {
    if (width > 0 && static_cast<int>(s.size()) < width) {
        const std::string fill(static_cast<size_t>(width) - s.size(), ' ');
        s = left ? s + fill : fill + s;
    }
    return s;
}

// Digits of an integer padded with zeros up to the precision (the sign stays in front).
std::string integerText(std::string digits, bool negative, int precision) {
    if (precision > 0 && static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string unsignedDigits(uint64_t v, int base) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v, base);
    std::string s(buf, r.ptr);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An exponent written as the engine writes it: "E", a "-" when negative, no leading zeros.
std::string tidyExponent(const std::string& s) {
    const size_t e = s.find_first_of("eE");
    if (e == std::string::npos) return s;
    std::string mantissa = s.substr(0, e);
    std::string exponent = s.substr(e + 1);
    bool negative = false;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        negative = exponent[0] == '-';
        exponent.erase(0, 1);
    }
    const size_t firstDigit = exponent.find_first_not_of('0');
    exponent = firstDigit == std::string::npos ? "0" : exponent.substr(firstDigit);
    return mantissa + "E" + (negative ? "-" : "") + exponent;
}

// Locale-independent: the decimal separator is "." whatever the process's locale says.
std::string floatText(long double v, char conversion, int precision) {
    char buf[5000];
    std::to_chars_result r;
    if (conversion == 'f') {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed,
                          precision < 0 ? 2 : std::min(precision, 60));
        return std::string(buf, r.ptr);
    }
    if (conversion == 'e') {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific,
                          precision < 0 ? 14 : std::min(precision, 60));
        return tidyExponent(std::string(buf, r.ptr));
    }
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general,
                      precision <= 0 ? 15 : std::min(precision, 60));
    return tidyExponent(std::string(buf, r.ptr));
}

}  // namespace

std::string format(std::string_view pattern, TFormatArgs args) {
    std::string out;
    const TFormatArg* const argv = args.begin();
    const size_t argc = args.size();
    size_t nextArg = 0;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i >= pattern.size()) invalidFormat(pattern);
        if (pattern[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[index:][-][width][.precision]type
        auto readNumber = [&](int& value) {
            bool any = false;
            value = 0;
            while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) {
                value = std::min(value * 10 + (pattern[i] - '0'), 100000);
                ++i;
                any = true;
            }
            return any;
        };
        int number = 0;
        const size_t start = i;
        if (readNumber(number) && i < pattern.size() && pattern[i] == ':') {
            nextArg = static_cast<size_t>(number);
            ++i;
        } else {
            i = start;
        }
        bool left = false;
        if (i < pattern.size() && pattern[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        readNumber(width);
        int precision = -1;
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            readNumber(precision);
        }
        if (i >= pattern.size()) invalidFormat(pattern);
        const char conversion = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i++])));
        if (nextArg >= argc) throw EConvertError("Invalid argument index in format \"" + std::string(pattern) + "\"");
        const TFormatArg& arg = argv[nextArg++];
        using K = TFormatArg::Kind;
        const bool isInt = arg.kind() == K::integer || arg.kind() == K::unsignedInteger;
        std::string text;
        switch (conversion) {
            case 'd':
                if (!isInt) invalidFormat(pattern);
                if (arg.kind() == K::integer && arg.asInteger() < 0)
                    text = integerText(unsignedDigits(0 - static_cast<uint64_t>(arg.asInteger()), 10), true, precision);
                else
                    text = integerText(unsignedDigits(arg.asUnsigned(), 10), false, precision);
                break;
            case 'u':
                if (!isInt) invalidFormat(pattern);
                text = integerText(unsignedDigits(arg.asUnsigned(), 10), false, precision);
                break;
            case 'x':
                if (!isInt) invalidFormat(pattern);
                text = integerText(unsignedDigits(arg.asUnsigned(), 16), false, precision);
                break;
            case 's':
                if (arg.kind() != K::text) invalidFormat(pattern);
                text = std::string(arg.asText());
                if (precision >= 0 && static_cast<size_t>(precision) < text.size())
                    text.resize(static_cast<size_t>(precision));
                break;
            case 'f':
            case 'e':
            case 'g':
                if (arg.kind() != K::floating) invalidFormat(pattern);
                text = floatText(arg.asFloat(), conversion, precision);
                break;
            case 'p':
                if (arg.kind() != K::pointer) invalidFormat(pattern);
                text = unsignedDigits(reinterpret_cast<uintptr_t>(arg.asPointer()), 16);
                text.insert(0, 16 - std::min<size_t>(16, text.size()), '0');
                break;
            default: invalidFormat(pattern);
        }
        out += pad(std::move(text), width, left);
    }
    return out;
}

namespace {

template <class T>
bool parseInteger(std::string_view s, T& value) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    }
    if (i >= s.size()) return false;
    uint64_t magnitude = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), magnitude, base);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    using Limits = std::numeric_limits<T>;
    const uint64_t maxPositive = static_cast<uint64_t>(Limits::max());
    if (negative) {
        if (magnitude > maxPositive + 1) return false;
        value = static_cast<T>(0 - magnitude);
    } else {
        if (magnitude > maxPositive) return false;
        value = static_cast<T>(magnitude);
    }
    return true;
}

}  // namespace

bool tryStrToInt(std::string_view s, int32_t& value) { return parseInteger(s, value); }
bool tryStrToInt64(std::string_view s, int64_t& value) { return parseInteger(s, value); }

int32_t strToInt(std::string_view s) {
    int32_t v = 0;
    if (!tryStrToInt(s, v)) throw EConvertError("\"" + std::string(s) + "\" is an invalid integer");
    return v;
}

int64_t strToInt64(std::string_view s) {
    int64_t v = 0;
    if (!tryStrToInt64(s, v)) throw EConvertError("\"" + std::string(s) + "\" is an invalid integer");
    return v;
}

int32_t strToIntDef(std::string_view s, int32_t defaultValue) {
    int32_t v = 0;
    return tryStrToInt(s, v) ? v : defaultValue;
}

bool tryStrToFloat(std::string_view s, long double& value) {
    // The grammar is checked here; from_chars alone would also take "inf", "nan" and hex floats.
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t numberStart = i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    std::string number(s.substr(numberStart));
    if (number[0] == '.') number.insert(0, "0");
    long double v = 0;
    auto r = std::from_chars(number.data(), number.data() + number.size(), v);
    // Out-of-range values are taken as the nearest representable value (zero or infinity).
    if (r.ec == std::errc::result_out_of_range) {
        const size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string::npos && number.find('-', e) != std::string::npos;
        v = tiny ? 0.0L : std::numeric_limits<long double>::infinity();
    } else if (r.ec != std::errc() || r.ptr != number.data() + number.size()) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

long double strToFloat(std::string_view s) {
    long double v = 0;
    if (!tryStrToFloat(s, v)) throw EConvertError("\"" + std::string(s) + "\" is an invalid float");
    return v;
}

std::string intToStr(int64_t v) { return std::to_string(v); }

}  // namespace vorx
