#include "trevix/quantities/vxQNumText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "trevix/foundation/vxDates.h"

namespace trevix {

namespace {

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Digits of |x| to p significant digits and the decimal exponent of the first one.
void decimalDigits(long double x, int p, std::string& digits, int& exponent) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", p - 1, std::fabs(x));
    const std::string s = buf;
    const size_t e = s.find('e');
    digits.clear();
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') digits += s[i];
    exponent = std::atoi(s.c_str() + e + 1);
}

std::string groupDigits(const std::string& fixed) {
    const size_t sep = fixed.find_first_of(".,");
    std::string intPart = fixed.substr(0, sep), frac = sep == std::string::npos ? "" : fixed.substr(sep + 1);
    std::string sign;
    if (!intPart.empty() && intPart[0] == '-') {
        sign = "-";
        intPart.erase(0, 1);
    }
    std::string gi;
    for (size_t i = 0; i < intPart.size(); ++i) {
        if (i > 0 && (intPart.size() - i) % 3 == 0) gi += ' ';
        gi += intPart[i];
    }
    std::string gf;
    for (size_t i = 0; i < frac.size(); ++i) {
        if (i > 0 && i % 3 == 0) gf += ' ';
        gf += frac[i];
    }
    return sign + gi + (sep == std::string::npos ? "" : fixed.substr(sep, 1) + gf);
}

std::string fixed8(int separatorChoice, int digits, bool grouping, long double x) {
    if (digits < 0) digits = 2;
    if (digits > 18) digits = 18;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Lf", digits, x);
    std::string s = buf;
    if (s == "-0" || (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)) s.erase(0, 1);
    if (separatorChoice == 1)
        for (char& c : s)
            if (c == '.') c = ',';
    return grouping ? groupDigits(s) : s;
}

}  // namespace

std::u16string nonFiniteNumberText(long double x) {
    if (std::isnan(x)) return u"nan";
    return x < 0 ? u"-inf" : u"inf";
}

std::u16string fixedNumberText(int separatorChoice, int digits, bool grouping, long double x) {
    if (!std::isfinite(x)) return nonFiniteNumberText(x);
    return widen(fixed8(separatorChoice, digits, grouping, x));
}

std::u16string exponentNumberText(int separatorChoice, int digits, int mode, bool grouping, long double x) {
    if (!std::isfinite(x)) return nonFiniteNumberText(x);
    if (digits < 0) digits = 2;
    int e = 0;
    long double m = x;
    if (x != 0) {
        e = int(std::floor(std::log10(std::fabs(x))));
        m = x / std::pow(10.0L, (long double)e);
        // The rounded mantissa may reach 10.
        const long double r = std::fabs(std::strtold(fixed8(0, digits, false, m).c_str(), nullptr));
        if (r >= 10) {
            ++e;
            m = x / std::pow(10.0L, (long double)e);
        } else if (r < 1) {
            --e;
            m = x / std::pow(10.0L, (long double)e);
        }
    }
    std::string s = fixed8(separatorChoice, digits, grouping, m) + "e";
    if (mode <= 2) {
        s += std::to_string(e);
    } else {
        std::string d = std::to_string(std::abs(e));
        const size_t width = size_t(mode - 2);
        if (d.size() < width) d.insert(0, width - d.size(), '0');
        s += (e < 0 ? "-" : "+") + d;
    }
    return widen(s);
}

std::u16string generalText(long double x, int precision) {
    if (!std::isfinite(x)) return nonFiniteNumberText(x);
    if (x == 0) return std::signbit(x) ? u"-0" : u"0";
    std::string digits;
    int e;
    decimalDigits(x, precision, digits, e);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const char sep = decimalChoice() == 1 ? ',' : '.';
    std::string s = x < 0 ? "-" : "";
    if (e >= precision || e < -5) {
        s += digits[0];
        if (digits.size() > 1) s += sep + digits.substr(1);
        s += "e" + std::to_string(e);
    } else if (e < 0) {
        s += "0";
        s += sep;
        s += std::string(size_t(-e - 1), '0') + digits;
    } else {
        std::string intPart = digits.substr(0, std::min(digits.size(), size_t(e + 1)));
        intPart.append(size_t(e + 1) - intPart.size(), '0');
        s += intPart;
        if (digits.size() > size_t(e + 1)) s += sep + digits.substr(size_t(e + 1));
    }
    return widen(s);
}

char16_t systemDecimalSeparator() { return u'.'; }

static TtimeZone timeZoneOf(const TzoneCode& z) { return TtimeZone{z.offset, int16_t(z.rule)}; }

long double zoneLocalTime(const TzoneCode& zone, long double x) { return utcToLocal(timeZoneOf(zone), x); }

long double zoneUniversalTime(const TzoneCode& zone, long double x) { return localToUtc(timeZoneOf(zone), x); }

}  // namespace trevix
