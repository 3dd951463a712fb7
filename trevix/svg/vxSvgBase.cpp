#include "trevix/svg/vxSvgBase.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "trevix/image32/svgCore.h"

namespace trevix {

namespace {

std::string_view trimControls(std::string_view s) {
    while (!s.empty() && uint8_t(s.front()) < 33) s.remove_prefix(1);
    while (!s.empty() && uint8_t(s.back()) < 33) s.remove_suffix(1);
    return s;
}

std::u16string_view trimControls(std::u16string_view s) {
    while (!s.empty() && s.front() < 33) s.remove_prefix(1);
    while (!s.empty() && s.back() < 33) s.remove_suffix(1);
    return s;
}

// UTF-16 to single bytes: characters beyond ASCII cannot be part of a number and become '?'.
std::string narrow(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text as a decimal number.
bool readDecimal(std::string_view s, double& value) {
    if (s.empty()) return false;
    size_t i = 0;
    if (s[0] == '+' || s[0] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    if (i != s.size()) return false;
    const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
    const auto r = std::from_chars(begin, s.data() + s.size(), v);
    if (r.ptr != s.data() + s.size()) return false;
    if (r.ec == std::errc::result_out_of_range) return false;
    value = v;
    return true;
}

uint8_t unitToByte(double fraction) {
    fraction = std::min(1.0, std::max(0.0, fraction));
    return uint8_t(std::nearbyint(fraction * 255));  // the rounding mode is to nearest, ties to even
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::u16string_view trimSpaces(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t' || s.front() < 33)) s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() < 33)) s.remove_suffix(1);
    return s;
}

// The id after "url(#" or "#".
std::u16string svgRefId(std::u16string_view rest) {
    constexpr std::u16string_view xpointer = u"xpointer(id(";
    if (rest.substr(0, xpointer.size()) == xpointer) {
        rest.remove_prefix(xpointer.size());
        const size_t close = rest.find(u')');
        if (close == std::u16string_view::npos || close == 0) return {};
        std::u16string_view id = trimSpaces(rest.substr(0, close));
        if (id.size() >= 2 && (id.front() == u'\'' || id.front() == u'"') && id.back() == id.front())
            id = id.substr(1, id.size() - 2);
        return std::u16string(id);
    }
    const size_t close = rest.find(u')');
    return std::u16string(trimSpaces(rest.substr(0, close)));
}

}  // namespace

bool tryStrToColor32(std::string_view text, Tcolor32& colour) {
    text = TrimBlanks(text);
    if (text.empty()) {
        colour = 0;
        return false;
    }
    if (text[0] == '#') {
        const std::string_view h = text.substr(1);
        if (h.size() != 3 && h.size() != 6) return false;
        int d[6];
        for (size_t i = 0; i < h.size(); ++i)
            if ((d[i] = hexDigit(h[i])) < 0) return false;
        if (h.size() == 3) colour = 0xFF000000u | uint32_t(d[0] * 17) << 16 | uint32_t(d[1] * 17) << 8 | uint32_t(d[2] * 17);
        else colour = 0xFF000000u | uint32_t(d[0] * 16 + d[1]) << 16 | uint32_t(d[2] * 16 + d[3]) << 8 | uint32_t(d[4] * 16 + d[5]);
        return true;
    }
    const std::string lower = ToLowerAscii(text);
    if (lower.rfind("rgb(", 0) == 0) {
        if (lower.back() != ')') return false;
        std::string_view args = std::string_view(lower).substr(4, lower.size() - 5);
        uint32_t channel[3];
        for (int i = 0; i < 3; ++i) {
            const size_t comma = args.find(',');
            if ((comma == std::string_view::npos) != (i == 2)) return false;
            std::string_view part = TrimBlanks(args.substr(0, comma));
            args = comma == std::string_view::npos ? std::string_view() : args.substr(comma + 1);
            const bool percent = !part.empty() && part.back() == '%';
            if (percent) part.remove_suffix(1);
            double v;
            if (!readDecimal(TrimBlanks(part), v)) return false;
            if (!percent && v != std::floor(v)) return false;
            v = percent ? std::round(std::min(100.0, std::max(0.0, v)) * 255 / 100) : std::min(255.0, std::max(0.0, v));
            channel[i] = uint32_t(v);
        }
        colour = 0xFF000000u | channel[0] << 16 | channel[1] << 8 | channel[2];
        return true;
    }
    return ColourFromName(lower, colour);
}

bool tryStrToFloatDot(std::string_view text, double& value) { return readDecimal(trimControls(text), value); }

bool trySvgColor(std::u16string_view text, Tcolor32& colour) { return tryStrToColor32(narrow(trimControls(text)), colour); }

bool trySvgFloat8(std::string_view text, double& value) { return tryStrToFloatDot(text, value); }

bool trySvgFloat(std::u16string_view text, double& value) { return tryStrToFloatDot(narrow(text), value); }

bool trySvgAngle(std::u16string_view text, double& value) {
    value = 0;
    if (text.empty()) return false;
    const long double pi = 3.141592653589793238462643383279502884L;
    long double factor = pi / 180;
    std::u16string_view number = text;
    if (const size_t at = text.find(u"deg"); at != std::u16string_view::npos) {
        number = text.substr(0, at);
    } else if (const size_t g = text.find(u"grad"); g != std::u16string_view::npos) {
        number = text.substr(0, g);
        factor = pi / 200;
    } else if (const size_t r = text.find(u"rad"); r != std::u16string_view::npos) {
        number = text.substr(0, r);
        factor = 1;
    }
    double v;
    if (!trySvgFloat(number, v)) return false;
    value = double(v * factor);
    return true;
}

bool trySvgFraction(std::u16string_view text, double& value) {
    text = trimControls(text);
    if (text.empty()) return false;
    if (text.back() == u'%') {
        double v;
        if (!trySvgFloat(text.substr(0, text.size() - 1), v)) return false;
        value = v / 100;
        return true;
    }
    return trySvgFloat(text, value);
}

namespace {

// The byte of the unit value that parse reads from text; 0 when it reads none.
bool tryUnitByteOf(std::u16string_view text, uint8_t& value, bool (*parse)(std::u16string_view, double&)) {
    double f;
    if (!parse(text, f)) {
        value = 0;
        return false;
    }
    value = unitToByte(f);
    return true;
}

}  // namespace

bool trySvgOpacityByte(std::u16string_view text, uint8_t& value) { return tryUnitByteOf(text, value, trySvgFraction); }

bool trySvgUnitByte(std::u16string_view text, uint8_t& value) { return tryUnitByteOf(text, value, trySvgFloat); }

bool trySvgInt(std::u16string_view text, int32_t& value) {
    text = trimControls(text);
    if (text.empty()) return false;
    bool negative = false;
    if (text.front() == u'-' || text.front() == u'+') {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    int64_t v = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
    value = int32_t(v);
    return true;
}

bool trySvgFloatCut(std::u16string_view text, uint8_t n, double& value) {
    text = trimControls(text);
    if (text.size() < n) return false;
    return trySvgFloat(text.substr(0, text.size() - n), value);
}

bool trySvgBool(std::u16string_view text, uint8_t& value) {
    text = trimControls(text);
    if (text == u"0") value = 0;
    else if (text == u"1") value = 1;
    else return false;
    return true;
}

bool trySvgRef(std::u16string_view kind, std::u16string_view value, std::u16string& id) {
    id.clear();
    value = trimControls(value);
    if (value.empty()) return false;
    if (kind == u"url") {
        if (value.substr(0, 5) != u"url(#") return false;
        id = svgRefId(value.substr(5));
    } else if (kind == u"#") {
        if (value.front() != u'#') return false;
        id = svgRefId(value.substr(1));
    } else {
        return false;
    }
    return !id.empty();
}

}  // namespace trevix
