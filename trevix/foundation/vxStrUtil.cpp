#include "trevix/foundation/vxStrUtil.h"

#include <sys/random.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <type_traits>

#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

bool isBlank(uint32_t c) { return c <= 32; }

template <class Str>
Str trimmed(const Str& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(static_cast<std::make_unsigned_t<typename Str::value_type>>(s[b]))) ++b;
    while (e > b && isBlank(static_cast<std::make_unsigned_t<typename Str::value_type>>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

template <class Str, class Ch>
bool splitAt(const Str& s, Ch c, Str& left, Str& right, bool trim) {
    const std::size_t at = s.find(c);
    if (at == Str::npos) {
        left = trim ? trimmed(s) : s;
        right.clear();
        return false;
    }
    left = s.substr(0, at);
    right = s.substr(at + 1);
    if (trim) {
        left = trimmed(left);
        right = trimmed(right);
    }
    return true;
}

template <class Seq>
Seq unquoted(const Seq& s) {
    auto enclosedBy = [&s](auto q) { return !s.empty() && s.front() == q && s.back() == q; };
    if (enclosedBy('\'') || enclosedBy('"')) return s.size() < 2 ? Seq() : Seq(s.begin() + 1, s.end() - 1);
    return s;
}

bool isProperCaseSeparator(char16_t u) {
    if (u <= 32) return true;
    switch (u) {
        case '"':
        case '\'':
        case '(':
        case ')':
        case ',':
        case '-':
        case '.':
        case '/':
        case ':':
        case ';':
        case '[':
        case '\\':
        case ']':
        case '`':
        case '{':
        case '}': return true;
        default: return false;
    }
}

void fillRandom(void* buffer, std::size_t n) {
    auto* p = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        const ssize_t got = getrandom(p, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // No kernel source: fall back on the C++ library's.
            std::random_device rd;
            for (; n > 0; --n) *p++ = static_cast<uint8_t>(rd());
            return;
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
}

// Rounds to 15 significant digits first, then at the n-th decimal with halves away from zero, as
// a reader of the 15-digit text would (2.675 gives 2.68 with 2 decimals).
std::string fixedText(double x, int32_t n, char separator) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    n = std::clamp(n, 0, 18);
    TdecimalExpansion e;
    decimalExpansion(x, 15, noDecimalLimit, e);
    // |x| = 0.DDD * 10^exponent. Keep the digits down to the n-th decimal, rounding the rest away.
    std::string digits(e.digits, static_cast<std::size_t>(e.digitCount));
    int64_t exponent = e.exponent;
    const int64_t keep = exponent + n;
    if (keep < 0 || digits.empty()) {
        digits.clear();
    } else if (keep < static_cast<int64_t>(digits.size())) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            } else {
                ++digits[i - 1];
            }
        }
    }
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    auto digitAt = [&](int64_t i) {
        return i >= 0 && i < static_cast<int64_t>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    };
    std::string r;
    if (e.negative && !zero) r.push_back('-');
    if (exponent <= 0)
        r.push_back('0');
    else
        for (int64_t i = 0; i < exponent; ++i) r.push_back(digitAt(i));
    if (n > 0) {
        r.push_back(separator);
        for (int64_t i = exponent; i < exponent + n; ++i) r.push_back(digitAt(i));
    }
    return r;
}

std::string trimFraction(std::string s, char separator) {
    if (s.find(separator) == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == separator) s.pop_back();
    return s;
}

}  // namespace

// ---- characters and hex ----

std::string charToStr(char c) { return std::string(1, c); }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool isHexDigitUnit(char16_t u) { return u < 128 && isHexDigit(static_cast<char>(u)); }

int hexDigitValue(uint32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

char lastChar(const std::string& s) { return s.empty() ? '\0' : s.back(); }

std::string bytesToHex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string r;
    r.reserve(s.size() * 2);
    for (unsigned char b : s) {
        r.push_back(digits[b >> 4]);
        r.push_back(digits[b & 15]);
    }
    return r;
}

std::string int32ToHexLE(int32_t n) {
    const uint32_t v = static_cast<uint32_t>(n);
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    return bytesToHex(std::string(bytes, 4));
}

std::string int16ToHexLE(int16_t n) {
    const uint16_t v = static_cast<uint16_t>(n);
    const char bytes[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    return bytesToHex(std::string(bytes, 2));
}

std::string streamBytesToHex(TMemoryStream& stream, int64_t count) {
    const int64_t pos = stream.position();
    const int64_t n = std::min<int64_t>(count, stream.byteCount() - pos);
    if (n <= 0) return {};
    return bytesToHex(std::string(reinterpret_cast<const char*>(stream.memory()) + pos, static_cast<std::size_t>(n)));
}

// ---- comparison and search ----

bool textEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string lowerAsciiStr(std::string s) {
    for (char& c : s) c = lowerAscii(c);
    return s;
}

bool posOf(const std::string& sub, const std::string& s, int32_t& pos) {
    const std::size_t at = sub.empty() ? std::string::npos : s.find(sub);
    pos = at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
    return pos > 0;
}

bool matchesAt(const std::string& s, int32_t from, int32_t to, const std::string& prefix) {
    const int64_t len = static_cast<int64_t>(s.size());
    if (from < 1 || from > len || to < 1 || to > len) return false;
    if (static_cast<int64_t>(to) - from + 1 < static_cast<int64_t>(prefix.size())) return false;
    return s.compare(static_cast<std::size_t>(from - 1), prefix.size(), prefix) == 0;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return matchesAt(s, 1, static_cast<int32_t>(s.size()), prefix);
}

bool isAllSpaces(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// ---- shaping ----

std::string stringOfChar(char c, int32_t n) {
    return n > 0 ? std::string(static_cast<std::size_t>(n), c) : std::string();
}

std::string fitWidth(const std::string& s, int32_t n) {
    if (n <= 0) return {};
    std::string r = s.substr(0, static_cast<std::size_t>(n));
    r.resize(static_cast<std::size_t>(n), ' ');
    return r;
}

std::string removeChar(const std::string& s, char c) {
    std::string r;
    r.reserve(s.size());
    for (char x : s)
        if (x != c) r.push_back(x);
    return r;
}

std::unique_ptr<TStringList> stringListOfText(const std::string& s) {
    auto list = std::make_unique<TStringList>();
    list->setText(s);
    return list;
}

std::string trimBlanks(const std::string& s) { return trimmed(s); }
std::u16string trimBlanks(const std::u16string& s) { return trimmed(s); }

bool splitAtChar(const std::string& s, char c, std::string& left, std::string& right, bool trim) {
    return splitAt(s, c, left, right, trim);
}

bool splitAtChar(const std::u16string& s, char16_t c, std::u16string& left, std::u16string& right, bool trim) {
    return splitAt(s, c, left, right, trim);
}

std::string doubleQuoted(const std::string& s) { return '"' + s + '"'; }

std::string unquote(const std::string& s) { return unquoted(s); }
std::u16string unquoteWide(const std::u16string& s) { return unquoted(s); }
TUnicodeCharArray unquoteChars(const TUnicodeCharArray& a) { return unquoted(a); }

std::string properCase(const std::string& s) {
    TUnicodeCharArray a = utf8ToUnicodeChars(s);
    bool wordStart = true;
    for (char16_t& u : a) {
        const bool separator = isProperCaseSeparator(u);
        u = wordStart && !separator ? upperCaseUnit(u) : lowerCaseUnit(u);
        wordStart = separator;
    }
    return unicodeCharsToUtf8(a);
}

// ---- numbers as text ----

std::string floatToStrFixed(double x, int32_t n) { return fixedText(x, n, decimalSeparator()); }

std::string floatToStrFixedTrim(double x, int32_t n) {
    const char separator = decimalSeparator();
    return trimFraction(fixedText(x, n, separator), separator);
}

std::string floatToStrDot(double x, int32_t n) { return trimFraction(fixedText(x, n, '.'), '.'); }

std::string columnLetters(int32_t n) {
    std::string r;
    for (uint32_t v = n > 0 ? static_cast<uint32_t>(n) : 0; v > 0; v = (v - 1) / 26)
        r.insert(r.begin(), static_cast<char>('A' + (v - 1) % 26));
    return r;
}

std::string romanNumeral(int32_t n) {
    if (n <= 0) return "?";
    static const struct {
        int32_t value;
        const char* text;
    } numerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                    {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string r;
    for (const auto& numeral : numerals)
        for (; n >= numeral.value; n -= numeral.value) r += numeral.text;
    return r;
}

// ---- unique ids ----

TGUID newGuid() {
    TGUID g;
    uint8_t b[16];
    fillRandom(b, sizeof b);
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    g.D1 = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    g.D2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
    g.D3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
    std::memcpy(g.D4, b + 8, 8);
    return g;
}

std::string guidHex(const TGUID& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X", static_cast<unsigned>(g.D1),
                  static_cast<unsigned>(g.D2), static_cast<unsigned>(g.D3), g.D4[0], g.D4[1], g.D4[2], g.D4[3], g.D4[4],
                  g.D4[5], g.D4[6], g.D4[7]);
    return buf;
}

std::string addressTag() {
    const auto probe = std::make_unique<int32_t>(0);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(probe.get())));
    return std::string(buf + std::strlen(buf) - 4);
}

std::string newUniqueId() {
    std::string id = guidHex(newGuid()) + addressTag();
    id.resize(36, '0');
    return id;
}

bool isUniqueIdLength(const std::string& s) { return s.size() == 36; }

bool isUniqueIdText(const std::string& s) {
    if (s.size() != 36) return false;
    for (char c : s) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '+' ||
            c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string ensureUniqueId(const std::string& s) { return isUniqueIdLength(s) ? s : newUniqueId(); }

// ---- base64 ----

void base64Decode(const std::string& text, TMemoryStream& stream) {
    stream.setSize(0);
    stream.setPosition(0);
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            continue;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    stream.writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace trevix
