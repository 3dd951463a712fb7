#include "trevix/foundation/vxTextEscape.h"

#include <algorithm>
#include <cstdio>

#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

bool needsUrlEscape(uint32_t c) {
    switch (c) {
        case ' ':
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}': return true;
        default: return false;
    }
}

void appendHex(std::string& out, const char* format, uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(v));
    out += buf;
}

// The clipped range [from, from + count) of a, or an empty range.
std::pair<std::size_t, std::size_t> clip(const TUnicodeCharArray& a, int32_t from, int32_t count) {
    if (from < 0 || count <= 0 || static_cast<std::size_t>(from) >= a.size()) return {0, 0};
    const std::size_t b = static_cast<std::size_t>(from);
    return {b, b + std::min<std::size_t>(static_cast<std::size_t>(count), a.size() - b)};
}

// The code point at i within [i, end) and the units it takes; a lone surrogate gives U+FFFD.
uint32_t scalarIn(const TUnicodeCharArray& a, std::size_t i, std::size_t end, std::size_t& used) {
    const char16_t u = a[i];
    used = 1;
    if (isHighSurrogate(u) && i + 1 < end && isLowSurrogate(a[i + 1])) {
        used = 2;
        return 0x10000 + ((u - 0xD800u) << 10) + (a[i + 1] - 0xDC00u);
    }
    return isSurrogate(u) ? 0xFFFD : u;
}

bool rangeStartsWith(const TUnicodeCharArray& a, std::size_t b, std::size_t e, const char* prefix) {
    for (std::size_t k = 0; prefix[k] != 0; ++k)
        if (b + k >= e || a[b + k] != static_cast<uint8_t>(prefix[k])) return false;
    return true;
}

std::string htmlOf(const TUnicodeCharArray& a, std::size_t b, std::size_t e, bool numeric) {
    static const char nbsp[] = "\xC2\xA0";
    std::string out;
    out.reserve((e - b) + 16);
    std::size_t used;
    for (std::size_t i = b; i < e; i += used) {
        const uint32_t c = scalarIn(a, i, e, used);
        switch (c) {
            case '\t':
                for (int k = 0; k < 4; ++k) out += nbsp;
                break;
            case ' ':
                if (i == b || a[i - 1] == ' ' || a[i - 1] == '\t')
                    out += nbsp;
                else
                    out += ' ';
                break;
            case '"':
            case '&':
            case '\'':
            case '<':
            case '>': appendHex(out, "&#x%X;", c); break;
            default:
                if (c < 128)
                    out.push_back(static_cast<char>(c));
                else if (numeric)
                    appendHex(out, "&#x%X;", c);
                else
                    out += codePointToUtf8(c);
        }
    }
    return out;
}

}  // namespace

std::string urlOfRange(const TUnicodeCharArray& a, int32_t from, int32_t count) {
    const auto [b, e] = clip(a, from, count);
    std::string out;
    if (rangeStartsWith(a, b, e, "//www."))
        out = "http:";
    else if (rangeStartsWith(a, b, e, "www."))
        out = "http://";
    std::size_t used;
    for (std::size_t i = b; i < e; i += used) {
        const uint32_t c = scalarIn(a, i, e, used);
        if (needsUrlEscape(c))
            appendHex(out, "%%%02X", c);
        else if (c < 128)
            out.push_back(static_cast<char>(c));
        else
            out += codePointToUtf8(c);
    }
    return out;
}

std::string urlOfUnicodeChars(const TUnicodeCharArray& a) {
    return urlOfRange(a, 0, static_cast<int32_t>(std::min<std::size_t>(a.size(), INT32_MAX)));
}

std::string normaliseUrlUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (needsUrlEscape(static_cast<uint8_t>(c))) {
            appendHex(out, "%%%02X", static_cast<uint8_t>(c));
        } else if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 8 &&
                   hexDigitValue(text[i + 2]) >= 0) {
            // %80 and above: the byte itself; lower escapes stay as they are.
            out.push_back(static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

TUnicodeCharArray decodeUrlUnicodeChars(const TUnicodeCharArray& a) {
    return utf8ToUnicodeChars(normaliseUrlUtf8(unicodeCharsToUtf8(a)));
}

std::string htmlOfRange(const TUnicodeCharArray& a, int32_t from, int32_t count) {
    const auto [b, e] = clip(a, from, count);
    return htmlOf(a, b, e, false);
}

std::string htmlOfUnicodeChars(const TUnicodeCharArray& a) { return htmlOf(a, 0, a.size(), false); }

std::string htmlOfUnicodeCharsEntities(const TUnicodeCharArray& a, bool numeric) {
    return htmlOf(a, 0, a.size(), numeric);
}

}  // namespace trevix
