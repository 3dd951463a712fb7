#include "trevix/foundation/vxUnicode.h"

#include <iconv.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

constexpr char16_t replacementChar = 0xFFFD;

const uint8_t* bytesOf(const void* p) { return static_cast<const uint8_t*>(p); }

std::size_t byteCount(const void* buffer, int64_t count) {
    return (buffer == nullptr || count <= 0) ? 0 : static_cast<std::size_t>(count);
}

template <class Out>
void appendCodePoint(Out& out, uint32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Decodes UTF-8. Each maximal ill-formed subsequence (an invalid lead byte, or a lead byte with
// the continuation bytes that still fitted before the fault) becomes one U+FFFD. Overlong forms,
// encoded surrogates and values beyond U+10FFFF are ill-formed.
// Returns whether the input was well-formed.
template <class Out>
bool decodeUtf8(const uint8_t* p, std::size_t n, Out& out) {
    bool wellFormed = true;
    std::size_t i = 0;
    while (i < n) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int need;
        uint32_t cp;
        uint8_t lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            out.push_back(replacementChar);
            wellFormed = false;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n || p[j] < lo || p[j] > hi) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[j] & 0x3F);
            lo = 0x80;
            hi = 0xBF;
        }
        if (ok) {
            appendCodePoint(out, cp);
        } else {
            out.push_back(replacementChar);
            wellFormed = false;
        }
        i = j;
    }
    return wellFormed;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The code point of the character starting at i and how many units it takes; a lone surrogate
// gives U+FFFD.
uint32_t scalarAt(const char16_t* p, std::size_t n, std::size_t i, std::size_t& used) {
    const char16_t u = p[i];
    used = 1;
    if (!isSurrogate(u)) return u;
    if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(p[i + 1])) {
        used = 2;
        return 0x10000 + ((u - 0xD800u) << 10) + (p[i + 1] - 0xDC00u);
    }
    return replacementChar;
}

void encodeUtf8(const char16_t* p, std::size_t n, std::string& out) {
    out.reserve(out.size() + n);
    std::size_t used;
    for (std::size_t i = 0; i < n; i += used) appendUtf8(out, scalarAt(p, n, i, used));
}

// Windows-1252; the five bytes it leaves undefined map to the C1 controls of the same value.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t cp1252ToUnit(uint8_t b) { return (b >= 0x80 && b < 0xA0) ? cp1252High[b - 0x80] : static_cast<char16_t>(b); }

std::string cp1252ToUtf8(const uint8_t* p, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) appendUtf8(out, cp1252ToUnit(p[i]));
    return out;
}

std::string iconvName(uint32_t codePage) {
    if (codePage >= 28591 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
    if (codePage == 20127) return "ASCII";
    if (codePage == 20866) return "KOI8-R";
    if (codePage == 21866) return "KOI8-U";
    if (codePage == 51932 || codePage == 20932) return "EUC-JP";
    if (codePage == 54936) return "GB18030";
    return "CP" + std::to_string(codePage);
}

// Code pages other than 1252 and UTF-8 go through iconv; a byte it cannot read becomes U+FFFD.
bool iconvToUtf8(uint32_t codePage, const uint8_t* p, std::size_t n, std::string& out) {
    iconv_t cd = iconv_open("UTF-8", iconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(p));
    std::size_t inLeft = n;
    char buf[1024];
    while (inLeft > 0) {
        char* o = buf;
        std::size_t oLeft = sizeof buf;
        const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<std::size_t>(o - buf));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out.append("\xEF\xBF\xBD");
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return true;
}

locale_t utf8Locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
    return loc;
}

// The user's collation order, from the environment; the code-point order of C.UTF-8 when the
// environment names no installed locale.
locale_t userCollateLocale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "", nullptr);
        if (l == nullptr) l = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return l;
    }();
    return loc;
}

std::wstring toWide32(const TUnicodeCharArray& a) {
    std::wstring w;
    w.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t u = a[i];
        if (isHighSurrogate(u) && i + 1 < a.size() && isLowSurrogate(a[i + 1])) {
            w.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800u) << 10) + (a[i + 1] - 0xDC00u)));
            ++i;
        } else {
            w.push_back(static_cast<wchar_t>(u));
        }
    }
    return w;
}

int collate(const TUnicodeCharArray& a, const TUnicodeCharArray& b) {
    const std::wstring wa = toWide32(a), wb = toWide32(b);
    const locale_t loc = userCollateLocale();
    const int r = loc ? wcscoll_l(wa.c_str(), wb.c_str(), loc) : wa.compare(wb);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool inArray(const TUnicodeCharArray& a, int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < a.size(); }

std::size_t pwcharLength(const char16_t* p) {
    std::size_t n = 0;
    if (p)
        while (p[n] != 0) ++n;
    return n;
}

bool upperContainsAt(const TUnicodeCharArray& a, std::size_t pos, const std::u16string& text) {
    for (std::size_t k = 0; k < text.size(); ++k)
        if (upperCaseUnit(a[pos + k]) != text[k]) return false;
    return true;
}

bool headContains(const TUnicodeCharArray& a, int32_t count, const std::u16string& text) {
    const std::size_t n = std::min<std::size_t>(count < 0 ? 0 : static_cast<std::size_t>(count), a.size());
    if (text.size() > n) return false;
    for (std::size_t pos = 0; pos + text.size() <= n; ++pos)
        if (upperContainsAt(a, pos, text)) return true;
    return false;
}

bool isBlankUnit(char16_t u) { return u <= 32; }

}  // namespace

// ---- into TUnicodeCharArray ----

TUnicodeCharArray utf8ToUnicodeChars(const std::string& s) {
    TUnicodeCharArray a;
    a.reserve(s.size());
    decodeUtf8(bytesOf(s.data()), s.size(), a);
    return a;
}

TUnicodeCharArray strToUnicodeChars(const std::string& s) { return utf8ToUnicodeChars(s); }
TUnicodeCharArray rawStrToUnicodeChars(const std::string& s) { return utf8ToUnicodeChars(s); }
TUnicodeCharArray utf8StrToUnicodeChars(const std::string& s) { return utf8ToUnicodeChars(s); }

TUnicodeCharArray utf8BufToUnicodeChars(const void* buffer, int64_t count) {
    TUnicodeCharArray a;
    const std::size_t n = byteCount(buffer, count);
    a.reserve(n);
    decodeUtf8(bytesOf(buffer), n, a);
    return a;
}

TUnicodeCharArray utf8BufToUnicodeCharsZ(const void* buffer, int64_t count) {
    TUnicodeCharArray a = utf8BufToUnicodeChars(buffer, count);
    a.push_back(0);
    return a;
}

TUnicodeCharArray pcharUtf8ToUnicodeCharsZ(const char* p) {
    return utf8BufToUnicodeCharsZ(p, p ? static_cast<int64_t>(std::strlen(p)) : 0);
}

TUnicodeCharArray wideToUnicodeChars(const std::u16string& s) { return {s.begin(), s.end()}; }
TUnicodeCharArray bstrToUnicodeChars(const std::u16string& s) { return wideToUnicodeChars(s); }

TUnicodeCharArray pwcharToUnicodeChars(const char16_t* p) { return pwcharToUnicodeCharsN(p, -1); }

TUnicodeCharArray pwcharToUnicodeCharsN(const char16_t* p, int32_t n) {
    TUnicodeCharArray a;
    if (!p) return a;
    for (int32_t i = 0; (n < 0 || i < n) && p[i] != 0; ++i) a.push_back(p[i]);
    return a;
}

TUnicodeCharArray charToUnicodeChars(char16_t u) { return {u}; }

TUnicodeCharArray wordPairToUnicodeChars(const TwordPair& pair) {
    if (pair.second != 0) return {pair.first, pair.second};
    return {pair.first};
}

char16_t ansiCharToWideChar(uint8_t c) { return c; }

TUnicodeCharArray intToUnicodeChars(int32_t n) {
    const std::string s = std::to_string(n);
    return {s.begin(), s.end()};
}

TUnicodeCharArray floatToUnicodeChars(double x) {
    const std::string s = floatToStrGeneral(x);
    return {s.begin(), s.end()};
}

TUnicodeCharArray hexToUnicodeChars(const std::string& s) {
    TUnicodeCharArray a(s.size() / 4);
    for (std::size_t k = 0; k < a.size(); ++k) {
        uint32_t v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const int h = hexDigitValue(static_cast<uint8_t>(s[k * 4 + j]));
            if (h < 0) return {};
            v = v * 16 + static_cast<uint32_t>(h);
        }
        a[k] = static_cast<char16_t>(v);
    }
    return a;
}

TUnicodeCharArray copyUnicodeChars(const TUnicodeCharArray& a) { return a; }

// ---- out of TUnicodeCharArray ----

std::string unicodeCharsToUtf8(const TUnicodeCharArray& a) {
    std::string s;
    encodeUtf8(a.data(), a.size(), s);
    return s;
}

std::string unicodeCharsToUtf8Part(const TUnicodeCharArray& a, int32_t index, int32_t count) {
    if (count <= 0 || !inArray(a, index)) return {};
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), a.size() - index);
    std::string s;
    encodeUtf8(a.data() + index, n, s);
    return s;
}

std::string unitToUtf8(char16_t u) {
    std::string s;
    encodeUtf8(&u, 1, s);
    return s;
}

std::string wideToUtf8(const std::u16string& w) {
    std::string s;
    encodeUtf8(w.data(), w.size(), s);
    return s;
}

std::u16string unicodeCharsToWide(const TUnicodeCharArray& a) { return {a.begin(), a.end()}; }

std::u16string unicodeCharsToWideN(const TUnicodeCharArray& a, int32_t count) {
    if (count <= 0) return {};
    return {a.begin(), a.begin() + std::min<std::size_t>(static_cast<std::size_t>(count), a.size())};
}

std::u16string unicodeCharsRangeToWide(const TUnicodeCharArray& a, int32_t from, int32_t count) {
    if (count <= 0 || !inArray(a, from)) return {};
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), a.size() - from);
    return {a.begin() + from, a.begin() + from + static_cast<std::ptrdiff_t>(n)};
}

std::u16string unicodeCharsToBstr(const TUnicodeCharArray& a) { return unicodeCharsToWide(a); }

std::u16string unicodeCharsToBstrN(const TUnicodeCharArray& a, int32_t count) { return unicodeCharsToWideN(a, count); }

std::string unicodeCharsToRawBytes(const TUnicodeCharArray& a) {
    std::string s;
    s.reserve(a.size() * 2);
    for (char16_t u : a) {
        s.push_back(static_cast<char>(u & 0xFF));
        s.push_back(static_cast<char>(u >> 8));
    }
    return s;
}

std::string utf8ToUtf16LeBytes(const std::string& s) { return unicodeCharsToRawBytes(utf8ToUnicodeChars(s)); }

std::string swapBytePairs(const std::string& s) {
    if (s.size() % 2 != 0) return {};
    std::string r(s);
    for (std::size_t i = 0; i < r.size(); i += 2) std::swap(r[i], r[i + 1]);
    return r;
}

std::string unicodeCharsToHex(const TUnicodeCharArray& a) {
    std::string s;
    s.reserve(a.size() * 4);
    char buf[8];
    for (char16_t u : a) {
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(u));
        s += buf;
    }
    return s;
}

std::string pwcharToAscii(const char16_t* p) {
    std::string s;
    for (std::size_t i = 0, n = pwcharLength(p); i < n; ++i) {
        if (p[i] > 127) return {};
        s.push_back(static_cast<char>(p[i]));
    }
    return s;
}

std::string codePointToUtf8(uint32_t c) {
    if (c >= 0x110000) return {};
    if (isSurrogate(c)) return "\xEF\xBF\xBD";
    std::string s;
    appendUtf8(s, c);
    return s;
}

std::u16string codePointToWide(uint32_t c) {
    std::u16string w;
    if (c < 0x110000) appendCodePoint(w, c);
    return w;
}

// ---- 8-bit helpers ----

bool isValidUtf8(const void* buffer, int64_t count) {
    struct Discard {
        void push_back(char16_t) {}
    } sink;
    return decodeUtf8(bytesOf(buffer), byteCount(buffer, count), sink);
}

void ensureUtf8(std::string& s) {
    if (!isValidUtf8(s.data(), static_cast<int64_t>(s.size()))) s = ansiToUtf8(s);
}

std::string markUtf8(const std::string& s) { return s; }

std::string bufToUtf8(const void* buffer, int64_t count, uint32_t codePage) {
    const std::size_t n = byteCount(buffer, count);
    const uint8_t* p = bytesOf(buffer);
    if (n == 0) return {};
    switch (codePage) {
        case cpAnsi:
        case cpWindows1252: return cp1252ToUtf8(p, n);
        case cpUtf8: {
            std::u16string w;
            decodeUtf8(p, n, w);
            std::string s;
            encodeUtf8(w.data(), w.size(), s);
            return s;
        }
        case 28591: {  // ISO-8859-1: every byte is its own code point
            std::string s;
            for (std::size_t i = 0; i < n; ++i) appendUtf8(s, p[i]);
            return s;
        }
        default: {
            std::string s;
            if (!iconvToUtf8(codePage, p, n, s)) return {};
            return s;
        }
    }
}

std::string ansiBufToUtf8(const void* buffer, int64_t count) {
    return cp1252ToUtf8(bytesOf(buffer), byteCount(buffer, count));
}

std::string ansiToUtf8(const std::string& s) { return cp1252ToUtf8(bytesOf(s.data()), s.size()); }

std::string pcharToUtf8String(const char* p) { return p ? std::string(p) : std::string(); }

// ---- code points and surrogates ----

bool isSurrogateAt(const TUnicodeCharArray& a, int32_t i) { return inArray(a, i) && isSurrogate(a[i]); }

bool isHighSurrogateAt(const TUnicodeCharArray& a, int32_t i) { return inArray(a, i) && isHighSurrogate(a[i]); }

bool isLowSurrogateAt(const TUnicodeCharArray& a, int32_t i) { return inArray(a, i) && isLowSurrogate(a[i]); }

bool isSurrogatePairAt(const TUnicodeCharArray& a, int32_t i) {
    return isHighSurrogateAt(a, i) && isLowSurrogateAt(a, i + 1);
}

bool isSurrogatePairAt1(const std::u16string& s, int32_t i) {
    return i >= 1 && static_cast<std::size_t>(i) < s.size() && isHighSurrogate(s[i - 1]) && isLowSurrogate(s[i]);
}

int32_t utf16UnitCount(const TwordPair& pair) {
    return (isHighSurrogate(pair.first) && isLowSurrogate(pair.second)) ? 2 : 1;
}

int32_t unitCountOfCodePoint(uint32_t c) { return c > 0xFFFF ? 2 : 1; }

TwordPair unitPairAt(const TUnicodeCharArray& a, int32_t i) {
    TwordPair pair;
    if (inArray(a, i)) pair.first = a[i];
    if (i >= -1 && inArray(a, i + 1)) pair.second = a[i + 1];
    return pair;
}

bool wordPairAt(const TUnicodeCharArray& a, int32_t i, TwordPair& pair) {
    pair = unitPairAt(a, i);
    if (isHighSurrogate(pair.first) && isLowSurrogate(pair.second)) return true;
    pair.second = 0;
    return false;
}

bool wordPairAround(const TUnicodeCharArray& a, int32_t& i, TwordPair& pair) {
    if (isLowSurrogateAt(a, i) && isHighSurrogateAt(a, i - 1)) --i;
    return wordPairAt(a, i, pair);
}

uint32_t codePointOfPair(const TwordPair& pair) {
    if (isHighSurrogate(pair.first) && isLowSurrogate(pair.second))
        return 0x10000 + ((pair.first - 0xD800u) << 10) + (pair.second - 0xDC00u);
    return pair.first;
}

uint32_t codePointAtCounted(const TUnicodeCharArray& a, int32_t i, int32_t& count) {
    count = 0;
    if (!inArray(a, i)) return 0;
    const char16_t u = a[i];
    if (!isSurrogate(u)) {
        count = 1;
        return u;
    }
    if (isLowSurrogate(u)) throw TvxException("Invalid highSg");
    if (!isLowSurrogateAt(a, i + 1)) throw TvxException("Invalid LowSg");
    count = 2;
    return codePointOfPair({u, a[i + 1]});
}

uint32_t codePointAt(const TUnicodeCharArray& a, int32_t i) {
    if (!inArray(a, i)) return 0;
    if (isSurrogatePairAt(a, i)) return codePointOfPair({a[i], a[i + 1]});
    return a[i];
}

bool codePointAt1(const std::u16string& s, int32_t i, uint32_t& c) {
    c = 0;
    if (i < 1 || static_cast<std::size_t>(i) > s.size()) return false;
    const char16_t u = s[i - 1];
    if (!isSurrogate(u)) {
        c = u;
        return true;
    }
    if (isSurrogatePairAt1(s, i)) {
        c = codePointOfPair({u, s[i]});
        return true;
    }
    return false;
}

TwordPair wordPairOfCodePoint(uint32_t c) {
    TwordPair pair;
    codePointToUnits(c, pair.first, pair.second);
    return pair;
}

void codePointToUnits(uint32_t c, char16_t& first, char16_t& second) {
    if (c >= 0x110000) throw TvxException("InvalidUTF32");
    if (c > 0xFFFF) {
        first = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        second = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        first = static_cast<char16_t>(c);
        second = 0;
    }
}

std::string codePointsHex(const TUnicodeCharArray& a) {
    std::string s;
    char buf[16];
    for (std::size_t i = 0; i < a.size();) {
        const int32_t at = static_cast<int32_t>(i);
        const bool pair = isSurrogatePairAt(a, at);
        if (!s.empty()) s.push_back(',');
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(codePointAt(a, at)));
        s += buf;
        i += pair ? 2 : 1;
    }
    return s;
}

void clearWordPair(TwordPair& pair) { pair = TwordPair{}; }
bool isEmptyWordPair(const TwordPair& pair) { return pair.first == 0 && pair.second == 0; }
TwordPair wordPairOfUnit(char16_t u) { return {u, 0}; }

// ---- encodings and byte-order marks ----

bool hasUtf8Bom(const void* buffer, int64_t n) {
    const uint8_t* p = bytesOf(buffer);
    return byteCount(buffer, n) > 2 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

bool hasUtf16LeBom(const void* buffer, int64_t n) {
    const uint8_t* p = bytesOf(buffer);
    return byteCount(buffer, n) > 1 && p[0] == 0xFF && p[1] == 0xFE;
}

bool hasUtf16BeBom(const void* buffer, int64_t n) {
    const uint8_t* p = bytesOf(buffer);
    return byteCount(buffer, n) > 1 && p[0] == 0xFE && p[1] == 0xFF;
}

TtextEncodingInfo detectTextEncoding(const void* buffer, int64_t n, const std::string& hint) {
    TtextEncodingInfo info;
    const std::size_t size = byteCount(buffer, n);
    if (size < 2) return info;
    if (hasUtf16LeBom(buffer, n)) {
        info.encoding = teUtf16Le;
        info.bomLength = 2;
    } else if (hasUtf16BeBom(buffer, n)) {
        info.encoding = teUtf16Be;
        info.bomLength = 2;
    } else if (hasUtf8Bom(buffer, n)) {
        info.encoding = teUtf8;
        info.bomLength = 3;
    }
    if (info.bomLength > 0) {
        info.hasBom = true;
        return info;
    }
    if (!hint.empty()) {
        const std::string le = utf8ToUtf16LeBytes(hint);
        if (bytesContain(buffer, n, hint)) {
            info.encoding = teUtf8;
            return info;
        }
        if (bytesContain(buffer, n, le)) {
            info.encoding = teUtf16Le;
            return info;
        }
        if (bytesContain(buffer, n, swapBytePairs(le))) {
            info.encoding = teUtf16Be;
            return info;
        }
    }
    // A zero byte followed by a non-zero one looks like UTF-16 holding Latin text.
    const uint8_t* p = bytesOf(buffer);
    info.encoding = teUtf8;
    for (std::size_t i = 0; i + 1 < size; ++i)
        if (p[i] == 0 && p[i + 1] != 0) {
            info.encoding = teUtf16Le;
            break;
        }
    return info;
}

namespace {

// A new stream, at its start, of the byte-order mark and the bytes of the text.
std::unique_ptr<TMemoryStream> streamOf(std::string_view mark, const std::string& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->writeBuffer(mark.data(), static_cast<int64_t>(mark.size()));
    stream->writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->setPosition(0);
    return stream;
}

}  // namespace

std::unique_ptr<TMemoryStream> utf8ToUtf16Stream(const void* buffer, int64_t n, bool mark) {
    const std::size_t bom = hasUtf8Bom(buffer, n) ? 3 : 0;
    std::u16string w;
    decodeUtf8(bytesOf(buffer) + bom, byteCount(buffer, n) - bom, w);
    if (w.empty()) return nullptr;
    return streamOf(mark ? "\xFF\xFE" : "", unicodeCharsToRawBytes(TUnicodeCharArray(w.begin(), w.end())));
}

std::unique_ptr<TMemoryStream> utf16ToUtf8Stream(const void* buffer, int64_t n, bool mark) {
    const std::size_t bom = hasUtf16LeBom(buffer, n) ? 2 : 0;
    const uint8_t* p = bytesOf(buffer) + bom;
    TUnicodeCharArray units((byteCount(buffer, n) - bom) / 2);
    for (std::size_t k = 0; k < units.size(); ++k) units[k] = static_cast<char16_t>(p[2 * k] | (p[2 * k + 1] << 8));
    const std::string text = unicodeCharsToUtf8(units);
    if (text.empty()) return nullptr;
    return streamOf(mark ? "\xEF\xBB\xBF" : "", text);
}

int32_t utf8ToUtf16Buf(char16_t* dest, int32_t destUnits, const char* src, int32_t srcBytes) {
    if (srcBytes < -1 || (src == nullptr && srcBytes > 0) || destUnits < 0) return 0;
    const std::size_t n = srcBytes == -1 ? (src ? std::strlen(src) : 0) : static_cast<std::size_t>(srcBytes);
    std::u16string w;
    decodeUtf8(bytesOf(src), n, w);
    if (dest == nullptr || destUnits == 0) return static_cast<int32_t>(w.size() + 1);
    std::size_t k = std::min<std::size_t>(w.size(), static_cast<std::size_t>(destUnits) - 1);
    if (k > 0 && k < w.size() && isHighSurrogate(w[k - 1])) --k;  // keep pairs whole
    std::copy(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(k), dest);
    dest[k] = 0;
    return static_cast<int32_t>(k + 1);
}

int32_t utf16ToUtf8Buf(char* dest, int32_t destBytes, const char16_t* src, int32_t srcUnits) {
    if (srcUnits < -1 || (src == nullptr && srcUnits > 0) || destBytes < 0) return 0;
    const std::size_t n = srcUnits == -1 ? pwcharLength(src) : static_cast<std::size_t>(srcUnits);
    if (dest == nullptr || destBytes == 0) {
        std::string s;
        encodeUtf8(src, n, s);
        return static_cast<int32_t>(s.size() + 1);
    }
    std::size_t written = 0, used;
    std::string ch;
    for (std::size_t i = 0; i < n; i += used) {
        ch.clear();
        appendUtf8(ch, scalarAt(src, n, i, used));
        if (written + ch.size() > static_cast<std::size_t>(destBytes) - 1) break;
        std::memcpy(dest + written, ch.data(), ch.size());
        written += ch.size();
    }
    dest[written] = 0;
    return static_cast<int32_t>(written + 1);
}

int32_t utf8SizeOfPwchar(const char16_t* p) { return utf16ToUtf8Buf(nullptr, 0, p, -1); }

// ---- comparison and case ----

char16_t upperCaseUnit(char16_t u) {
    if (u < 128) return (u >= 'a' && u <= 'z') ? static_cast<char16_t>(u - 32) : u;
    if (isSurrogate(u) || !utf8Locale()) return u;
    const wint_t r = towupper_l(u, utf8Locale());
    return r <= 0xFFFF ? static_cast<char16_t>(r) : u;
}

char16_t lowerCaseUnit(char16_t u) {
    if (u < 128) return (u >= 'A' && u <= 'Z') ? static_cast<char16_t>(u + 32) : u;
    if (isSurrogate(u) || !utf8Locale()) return u;
    const wint_t r = towlower_l(u, utf8Locale());
    return r <= 0xFFFF ? static_cast<char16_t>(r) : u;
}

void upperCaseInPlace(TUnicodeCharArray& a) {
    for (char16_t& u : a) u = upperCaseUnit(u);
}

bool sameUnicodeChars(const TUnicodeCharArray& a, const TUnicodeCharArray& b) { return a == b; }

bool sameUnicodeCharsStr(const TUnicodeCharArray& a, const std::string& s) { return a == strToUnicodeChars(s); }

bool sameUnicodeCharsIgnoreCase(const TUnicodeCharArray& a, const TUnicodeCharArray& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperCaseUnit(a[i]) != upperCaseUnit(b[i])) return false;
    return true;
}

bool sameUnicodeCharsIgnoreCaseStr(const TUnicodeCharArray& a, const std::string& s) {
    return sameUnicodeCharsIgnoreCase(a, strToUnicodeChars(s));
}

int32_t compareUnicodeChars(const TUnicodeCharArray& a, const TUnicodeCharArray& b) {
    if (a.empty() || b.empty()) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    return collate(a, b);
}

bool sameTextLocale(const std::string& s1, const std::string& s2) {
    if (s1.empty() || s2.empty()) return s1.empty() && s2.empty();
    TUnicodeCharArray a = strToUnicodeChars(s1), b = strToUnicodeChars(s2);
    upperCaseInPlace(a);
    upperCaseInPlace(b);
    return a == b || collate(a, b) == 0;
}

// ---- search and edits ----

bool containsUpperCased(const TUnicodeCharArray& a, const std::u16string& text) {
    return headContains(a, static_cast<int32_t>(a.size()), text);
}

bool headContainsUpperCased(const TUnicodeCharArray& a, int32_t count, const std::u16string& text) {
    return headContains(a, count, text);
}

bool headContainsUpperCasedStr(const TUnicodeCharArray& a, int32_t count, const std::string& text) {
    const TUnicodeCharArray t = strToUnicodeChars(text);
    return headContains(a, count, std::u16string(t.begin(), t.end()));
}

int32_t indexOfUpperCased(const TUnicodeCharArray& a, const std::u16string& text, int32_t from, int32_t to) {
    if (text.empty() || from < 0 || to < from) return -1;
    const std::size_t start = static_cast<std::size_t>(from);
    if (start + text.size() > a.size()) return -1;
    const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(to), a.size() - 1);
    for (std::size_t pos = start; pos + text.size() - 1 <= end; ++pos)
        if (upperContainsAt(a, pos, text)) return static_cast<int32_t>(pos);
    return -1;
}

bool matchesAsciiAt(const TUnicodeCharArray& a, int32_t from, int32_t to, const std::string& s) {
    if (!inArray(a, from) || !inArray(a, to)) return false;
    if (static_cast<int64_t>(to) - from + 1 < static_cast<int64_t>(s.size())) return false;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const uint8_t b = static_cast<uint8_t>(s[k]);
        if (b >= 128 || a[from + k] != b) return false;
    }
    return true;
}

bool startsWithAscii(const TUnicodeCharArray& a, const std::string& s) {
    return !a.empty() && matchesAsciiAt(a, 0, static_cast<int32_t>(a.size()) - 1, s);
}

bool startsWithUnit(const TUnicodeCharArray& a, char16_t u) { return !a.empty() && a.front() == u; }
bool endsWithUnit(const TUnicodeCharArray& a, char16_t u) { return !a.empty() && a.back() == u; }

bool hasNonBlank(const TUnicodeCharArray& a) {
    return std::any_of(a.begin(), a.end(), [](char16_t u) { return u > 32; });
}

char16_t unitAtWrapped(const TUnicodeCharArray& a, int32_t i) {
    if (i < 0) i += static_cast<int32_t>(a.size());
    return inArray(a, i) ? a[i] : char16_t(0);
}

bool isPercentEscapeAt(const TUnicodeCharArray& a, int32_t i) {
    return inArray(a, i) && inArray(a, i + 2) && a[i] == '%' && hexDigitValue(a[i + 1]) >= 0 &&
        hexDigitValue(a[i + 2]) >= 0;
}

int64_t bytesIndexOf(const void* buffer, int64_t n, const std::string& pattern) {
    const std::size_t size = byteCount(buffer, n);
    if (pattern.empty() || pattern.size() > size) return -1;
    const uint8_t* p = bytesOf(buffer);
    const uint8_t* hit = std::search(p, p + size, pattern.begin(), pattern.end(),
                                     [](uint8_t x, char y) { return x == static_cast<uint8_t>(y); });
    return hit == p + size ? -1 : hit - p;
}

bool bytesContain(const void* buffer, int64_t n, const std::string& pattern) {
    return bytesIndexOf(buffer, n, pattern) >= 0;
}

const uint8_t* bytesFind(const void* buffer, int64_t n, const std::string& pattern) {
    const int64_t i = bytesIndexOf(buffer, n, pattern);
    return i < 0 ? nullptr : bytesOf(buffer) + i;
}

std::u16string quotedValueAfter(const std::u16string& text, const std::u16string& key,
                                const std::u16string& defaultValue) {
    const std::size_t at = text.find(key);
    if (at == std::u16string::npos) return defaultValue;
    const std::size_t q1 = text.find(u'"', at);
    if (q1 == std::u16string::npos) return {};
    const std::size_t q2 = text.find(u'"', q1 + 1);
    if (q2 == std::u16string::npos) return {};
    std::size_t b = q1 + 1, e = q2;
    while (b < e && isBlankUnit(text[b])) ++b;
    while (e > b && isBlankUnit(text[e - 1])) --e;
    return text.substr(b, e - b);
}

int32_t indentWidth(const TUnicodeCharArray& a) {
    int32_t w = 0;
    for (char16_t u : a) {
        if (u == '\t')
            w += 8;
        else if (u == ' ')
            w += 1;
        else
            break;
    }
    return w;
}

void trimLeadingBlanks(TUnicodeCharArray& a) {
    auto it = std::find_if(a.begin(), a.end(), [](char16_t u) { return u != '\t' && u != ' '; });
    a.erase(a.begin(), it);
}

TUnicodeCharArray prependUnit(const TUnicodeCharArray& a, char16_t u) {
    TUnicodeCharArray r;
    r.reserve(a.size() + 1);
    r.push_back(u);
    r.insert(r.end(), a.begin(), a.end());
    return r;
}

TUnicodeCharArray prependSpace(const TUnicodeCharArray& a) { return prependUnit(a, u' '); }
TUnicodeCharArray prependHash(const TUnicodeCharArray& a) { return prependUnit(a, u'#'); }

TUnicodeCharArray prependAnsi(const TUnicodeCharArray& a, const std::string& s) {
    TUnicodeCharArray r;
    r.reserve(s.size() + a.size());
    for (char c : s) r.push_back(static_cast<uint8_t>(c));
    r.insert(r.end(), a.begin(), a.end());
    return r;
}

TUnicodeCharArray concatUnicodeChars(const TUnicodeCharArray& a, const TUnicodeCharArray& b) {
    TUnicodeCharArray r;
    r.reserve(a.size() + b.size());
    r.insert(r.end(), a.begin(), a.end());
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

TUnicodeCharArray concat3UnicodeChars(const TUnicodeCharArray& a, const TUnicodeCharArray& b,
                                      const TUnicodeCharArray& c) {
    TUnicodeCharArray r = concatUnicodeChars(a, b);
    r.insert(r.end(), c.begin(), c.end());
    return r;
}

TUnicodeCharArray lastUnicodeChars(const TUnicodeCharArray& a, int32_t n) {
    if (n <= 0) return {};
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), a.size());
    return {a.end() - static_cast<std::ptrdiff_t>(k), a.end()};
}

TUnicodeCharArray zeroUnicodeChars(int32_t n) { return TUnicodeCharArray(n > 0 ? static_cast<std::size_t>(n) : 0, 0); }

TUnicodeCharArray ensureEndsWith(const TUnicodeCharArray& a, char16_t u) {
    TUnicodeCharArray r(a);
    if (r.empty() || r.back() != u) r.push_back(u);
    return r;
}

TUnicodeCharArray ensureTerminated(const TUnicodeCharArray& a) { return ensureEndsWith(a, 0); }

void cutAtUnit(TUnicodeCharArray& a, char16_t u) { a.erase(std::find(a.begin(), a.end(), u), a.end()); }

void cutAtTerminator(TUnicodeCharArray& a) { cutAtUnit(a, 0); }

void cutAtControl(TUnicodeCharArray& a) {
    a.erase(std::find_if(a.begin(), a.end(), [](char16_t u) { return u < 32; }), a.end());
}

void replaceUnit(std::u16string& s, char16_t from, char16_t to) { std::replace(s.begin(), s.end(), from, to); }

void removeAll(std::u16string& s, const std::u16string& sub) {
    if (sub.empty()) return;
    std::u16string r;
    r.reserve(s.size());
    std::size_t pos = 0;
    for (std::size_t hit; (hit = s.find(sub, pos)) != std::u16string::npos; pos = hit + sub.size())
        r.append(s, pos, hit - pos);
    r.append(s, pos, std::u16string::npos);
    s.swap(r);
}

bool charFromString(const std::string& s, TwordPair& pair) {
    clearWordPair(pair);
    if (s.empty() || s.size() > 255) return false;
    if (s.size() == 1 && static_cast<uint8_t>(s[0]) < 128) {
        pair.first = static_cast<uint8_t>(s[0]);
        return true;
    }
    const TUnicodeCharArray a = utf8ToUnicodeChars(s);
    if (a.size() == 1 && a[0] != replacementChar && !isSurrogate(a[0])) {
        pair.first = a[0];
        return true;
    }
    if (a.size() == 2 && isSurrogatePairAt(a, 0)) {
        pair = {a[0], a[1]};
        return true;
    }
    return false;
}

// ---- character classes ----

bool isCombiningMarkPair(const TwordPair& pair) { return isCombiningMark(codePointOfPair(pair)); }
bool isInvisibleFormatPair(const TwordPair& pair) { return isInvisibleFormat(codePointOfPair(pair)); }

bool hasNoPrivateUse(const TUnicodeCharArray& a) {
    for (std::size_t i = 0; i < a.size();) {
        const int32_t at = static_cast<int32_t>(i);
        if (isPrivateUse(codePointAt(a, at))) return false;
        i += isSurrogatePairAt(a, at) ? 2 : 1;
    }
    return true;
}

}  // namespace trevix
