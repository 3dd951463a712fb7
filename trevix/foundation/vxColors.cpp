#include "trevix/foundation/vxColors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWChars.h"

namespace trevix {

namespace {

// Nearest integer, halves to even (the program runs with rounding to nearest).
int64_t roundEven(double x) { return roundToInt64(x); }

uint8_t channelByte(double v) { return static_cast<uint8_t>(std::clamp<int64_t>(roundEven(v * 255), 0, 255)); }

// The platform's default colours of the system colour indexes, as RRGGBB.
constexpr uint32_t defaultSysColors[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

TsysColorResolver sysColorResolver = nullptr;

}  // namespace

Tcolor32 straightSourceOver(Tcolor32 src, Tcolor32 dst) {
    const uint32_t sa = src >> 24, da = dst >> 24;
    const uint32_t oa255 = sa * 255 + da * (255 - sa);
    if (oa255 == 0) return 0;
    auto channel = [&](int shift) {
        const uint32_t sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
        const uint32_t v = (sc * sa * 255 + dc * da * (255 - sa) + oa255 / 2) / oa255;
        return std::min<uint32_t>(v, 255);
    };
    const uint32_t oa = (oa255 + 127) / 255;
    return (oa << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

namespace {

void builtInBlend(Tcolor32 f, Tcolor32& b) {
    const uint32_t fa = alphaOf(f);
    if (fa == 0) return;
    if (fa == 255) {
        b = f;
        return;
    }
    const uint32_t ba = alphaOf(b);
    uint32_t out = 0;
    if (ba == 255) {
        // The colour mixed in by its share fa / 256; an opaque pixel stays opaque.
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t fc = (f >> shift) & 0xFF;
            const uint32_t bc = (b >> shift) & 0xFF;
            out |= (((fc * fa + bc * (256 - fa) + 128) >> 8) & 0xFF) << shift;
        }
        b = out | 0xFF000000u;
        return;
    }
    b = straightSourceOver(f, b);
}

TblendPixelRoutine blendRoutine = builtInBlend;

}  // namespace

// ---- the toolkit's colour value ---------------------------------------------------------------

void setSysColorResolver(TsysColorResolver resolver) { sysColorResolver = resolver; }

TColor resolveColor(TColor c) {
    if (!isSystemColor(c)) return c;
    const uint8_t index = static_cast<uint8_t>(c);
    if (sysColorResolver) return sysColorResolver(index) & 0xFFFFFF;
    if (index >= std::size(defaultSysColors)) return clBlack;
    return swapRedBlue(defaultSysColors[index]);
}

uint32_t swapRedBlue(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

Tcolor32 colorToArgb(TColor c) {
    if (c == clNone) return 0;
    return swapRedBlue(resolveColor(c)) | 0xFF000000;
}

TColor argbToColor(Tcolor32 c) {
    if (c == 0) return clNone;
    return swapRedBlue(c);
}

void splitLcl(TColor c, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = lclRed(c);
    g = lclGreen(c);
    b = lclBlue(c);
}

// ---- Tcolor32 ---------------------------------------------------------------------------------

void color32ToRgbaF(Tcolor32 c, double (&rgba)[4]) {
    rgba[0] = argbRed(c) / 255.0;
    rgba[1] = argbGreen(c) / 255.0;
    rgba[2] = argbBlue(c) / 255.0;
    rgba[3] = alphaOf(c) / 255.0;
}

Tcolor32 color32OfRgbaF(const double (&rgba)[4]) {
    auto byte = [](double v) { return static_cast<uint8_t>(roundEven(v * 255)); };
    return color32FromBytes(byte(rgba[0]), byte(rgba[1]), byte(rgba[2]), byte(rgba[3]));
}

bool sameRgbaF(const double (&x)[4], const double (&y)[4]) { return color32OfRgbaF(x) == color32OfRgbaF(y); }

Tcolor32 readableColor(Tcolor32 back, Tcolor32 preferred, Tcolor32 onDark, Tcolor32 onLight) {
    const int32_t b = luma(back);
    if (std::abs(luma(preferred) - b) >= 128) return preferred;
    return b < 128 ? onDark : onLight;
}

std::string color32ToHex6(Tcolor32 c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return buf;
}

std::string color32ToHtml(Tcolor32 c) { return "#" + color32ToHex6(c); }

void color32ToHsl(Tcolor32 c, double& H, double& S, double& L) { colorToHsl(argbToColor(c), H, S, L); }

namespace {
// A TColor rule applied to the RGB of a Tcolor32, keeping its alpha.
template <class Rule>
Tcolor32 onRgbOf(Tcolor32 c, Rule rule) {
    return swapRedBlue(rule(swapRedBlue(c))) | (c & 0xFF000000);
}
bool isYellowHue(double H) {
    const double h = H * 3600;
    return h > 500 && h < 700;
}
}  // namespace

Tcolor32 darkenColor32(Tcolor32 c, double percent) {
    return onRgbOf(c, [&](TColor x) { return darkenColor(x, percent); });
}

Tcolor32 lightenColor32(Tcolor32 c, double percent) {
    return onRgbOf(c, [&](TColor x) { return lightenColor(x, percent); });
}

Tcolor32 withSaturation32(Tcolor32 c, double s) {
    return onRgbOf(c, [&](TColor x) { return withSaturation(x, s); });
}

Tcolor32 deepenColor32(Tcolor32 c) {
    double H, S, L;
    color32ToHsl(c, H, S, L);
    Tcolor32 d = darkenColor32(c, 40);
    if (isYellowHue(H)) {
        if (L > 0.8 && S > 0.6) d = withSaturation32(d, 0.6);
    } else if (S > 0.8) {
        d = withSaturation32(d, 0.8);
    }
    return d;
}

Tcolor32 deepenColor32Slightly(Tcolor32 c) {
    double H, S, L;
    color32ToHsl(c, H, S, L);
    Tcolor32 d = darkenColor32(c, 10);
    if (isYellowHue(H) && L > 0.8 && S > 0.6) d = withSaturation32(d, 0.6);
    return d;
}

void setBlendPixelRoutine(TblendPixelRoutine routine) { blendRoutine = routine ? routine : builtInBlend; }

Tcolor32 blendOnto(Tcolor32 base, Tcolor32 c) {
    blendRoutine(c, base);
    return base;
}

// ---- HSL --------------------------------------------------------------------------------------

void colorToHsl(TColor c, double& H, double& S, double& L) {
    c = resolveColor(c);
    const double r = lclRed(c) / 255.0;
    const double g = lclGreen(c) / 255.0;
    const double b = lclBlue(c) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    L = (mx + mn) / 2;
    if (mx == mn) {
        S = 0;
        H = 0;
        return;
    }
    const double d = mx - mn;
    S = L <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (r == mx)
        H = (g - b) / d;
    else if (g == mx)
        H = (b - r) / d + 2;
    else
        H = (r - g) / d + 4;
    H /= 6;
    if (H < 0) H += 1;
    if (H > 1) H -= 1;
}

TColor hslToColor(double L, double S, double H) {
    if (S == 0) {
        const uint8_t v = channelByte(L);
        return lclRgb(v, v, v);
    }
    const double q = L <= 0.5 ? L * (1 + S) : L + S - L * S;
    const double p = 2 * L - q;
    auto channel = [&](double t) {
        const double f = t - std::floor(t);
        double v;
        if (6 * f < 1)
            v = p + (q - p) * 6 * f;
        else if (2 * f < 1)
            v = q;
        else if (3 * f < 2)
            v = p + (q - p) * (2.0 / 3 - f) * 6;
        else
            v = p;
        return channelByte(v);
    };
    return lclRgb(channel(H + 1.0 / 3), channel(H), channel(H - 1.0 / 3));
}

void colorToHslInt(TColor c, int32_t& h, int32_t& s, int32_t& l) {
    double H, S, L;
    colorToHsl(c, H, S, L);
    h = static_cast<int32_t>(roundEven(H * 3599));
    s = static_cast<int32_t>(roundEven(S * 1000));
    l = static_cast<int32_t>(roundEven(L * 1000));
}

TColor hslIntToColor(int32_t h, int32_t s, int32_t l) { return hslToColor(l / 1000.0, s / 1000.0, h / 3599.0); }

TColor darkenColor(TColor c, double percent) {
    if (percent == 0) return c;
    double H, S, L;
    colorToHsl(c, H, S, L);
    L = std::max(0.0, L - L * percent / 100);
    return hslToColor(L, S, H);
}

TColor lightenColor(TColor c, double percent) {
    double H, S, L;
    colorToHsl(c, H, S, L);
    L = std::min(1.0, L + (1 - L) * percent / 100);
    return hslToColor(L, S, H);
}

TColor withSaturation(TColor c, double s) {
    double H, S, L;
    colorToHsl(c, H, S, L);
    return hslToColor(L, s, H);
}

bool isDarkRgb(uint8_t r, uint8_t g, uint8_t b) {
    const bool light = g > 220 || (r >= 201 && g > 200) || (b > 200 && g > 200) || (r >= 186 && g >= 186 && b > 185) ||
        (r >= 201 && g >= 101 && b > 200) || (r >= 241 && g >= 151 && b > 180);
    return !light;
}

bool isDarkColor(TColor c) {
    c = resolveColor(c);
    return isDarkRgb(lclRed(c), lclGreen(c), lclBlue(c));
}

bool isDarkColor32(Tcolor32 c) { return isDarkRgb(argbRed(c), argbGreen(c), argbBlue(c)); }

TColor contrastTextColor(TColor c) { return isDarkColor(c) ? clWhite : clBlack; }

// ---- mark colours -----------------------------------------------------------------------------

int32_t markLevel = 20;
Tcolor32 markColorBlue = 0;
Tcolor32 markColorGreen = 0;

void setMarkColors(int32_t level) {
    markLevel = level;
    markColorBlue = darkenColor32(0xFF6495ED, level + 10);
    markColorGreen = darkenColor32(0xFF6B8E23, std::min(level, 30));
}

namespace {
const bool markColorsSet = (setMarkColors(20), true);
}

// ---- colour texts -----------------------------------------------------------------------------

namespace {

// Every character a hexadecimal digit (at least one, at most eight).
bool readHex(const std::string& s, uint32_t& v) {
    if (s.empty() || s.size() > 8) return false;
    v = 0;
    for (char ch : s) {
        const int d = hexDigitValue(ch);
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return true;
}

// An optional sign and decimal digits, within the int32 range.
bool readDecimalInt(const std::string& s, int64_t& v) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return false;
    v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    return v >= INT32_MIN && v <= INT32_MAX;
}

// A decimal number with "." as separator: sign, digits, fraction, exponent; nothing else.
bool readDecimalNumber(const std::string& s, double& v) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    v = std::strtod(s.c_str(), nullptr);  // the C locale's separator is "."
    return true;
}

}  // namespace

bool parseColor(const std::string& text, Tcolor32& c) {
    if (parseColorCore(text, c)) return true;
    const std::string t = trimBlanks(text);
    if (t.size() > 2) return parseColorCore("#" + t, c);
    return false;
}

bool parseColorCore(const std::string& text, Tcolor32& c) {
    c = 0;
    const std::string t = trimBlanks(text);
    if (t.empty()) return false;
    if (vxSys().colorOfName(t, c)) return true;
    c = 0;
    if (t[0] == '#') {
        std::string digits;
        uint32_t v = 0;
        if (!hexColorText(t, digits) || !readHex(digits, v)) return false;
        c = v | 0xFF000000;
        return true;
    }
    return parseRgbFunction(t, c);
}

bool hexColorText(const std::string& text, std::string& digits) {
    digits.clear();
    if (text.empty() || text[0] != '#') return false;
    if (text.size() == 4) {
        for (size_t i = 1; i < 4; ++i) digits.append(2, text[i]);
        return true;
    }
    if (text.size() >= 7) {
        digits = text.substr(1, 6);
        return true;
    }
    return false;
}

bool parseRgbFunction(const std::string& text, Tcolor32& c) {
    c = 0;
    if (text.size() < 5 || text.compare(0, 4, "rgb(") != 0 || text.back() != ')') return false;
    const std::string inside = trimBlanks(text.substr(4, text.size() - 5));
    const size_t comma1 = inside.find(',');
    if (comma1 == std::string::npos) return false;
    const size_t comma2 = inside.find(',', comma1 + 1);
    if (comma2 == std::string::npos) return false;
    const int32_t r = rgbComponent(trimBlanks(inside.substr(0, comma1)));
    const int32_t g = rgbComponent(trimBlanks(inside.substr(comma1 + 1, comma2 - comma1 - 1)));
    const int32_t b = rgbComponent(trimBlanks(inside.substr(comma2 + 1)));
    if (r < 0 || g < 0 || b < 0) return false;
    c = color32FromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255);
    return true;
}

int32_t rgbComponent(const std::string& text) {
    std::string t = text.empty() ? "0" : text;
    if (t.back() == '%') {
        if (t[0] == '%' || t[0] == '.') t.insert(t.begin(), '0');
        t.pop_back();
        double v = 0;
        if (!readDecimalNumber(t, v) || std::isnan(v)) return -1;
        v = std::clamp(v, 0.0, 100.0);
        return static_cast<int32_t>(roundEven(v * 255 / 100));
    }
    int64_t v = 0;
    if (t[0] == '#') {
        uint32_t h = 0;
        if (!readHex(t.substr(1), h)) return -1;
        v = h;
    } else if (!readDecimalInt(t, v)) {
        return -1;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255));
}

bool colorOfWideName(const std::u16string& text, Tcolor32& c) {
    return colorOfWideBuf(text.data(), static_cast<int32_t>(text.size()), c);
}

bool colorOfWideBuf(const char16_t* p, int32_t n, Tcolor32& c) {
    c = 0;
    if (!p || n <= 0) return false;
    std::string s;
    s.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        if (p[i] > 127) return false;
        s.push_back(static_cast<char>(p[i]));
    }
    return parseColor(s, c);
}

// ---- colour lists -----------------------------------------------------------------------------

namespace {

// The colour rides in the entry's object value.
TObject* colorValue(Tcolor32 c) { return reinterpret_cast<TObject*>(static_cast<uintptr_t>(c)); }

bool lookUp(const TStringList& list, const std::string& name, Tcolor32& c) {
    const int32_t i = list.indexOf(name);
    if (i < 0) return false;
    c = colorAt(list, i);
    return true;
}

bool lookUpRespelled(const TStringList& list, const std::string& name, const char* from, const char* to, Tcolor32& c) {
    const size_t at = name.find(from);
    if (at == std::string::npos) return false;
    std::string other = name;
    other.replace(at, 4, to);
    return lookUp(list, other, c);
}

std::string colorLines(const TStringList& list) {
    std::string text;
    for (int32_t i = 0; i < list.count(); ++i) {
        text += color32ToHex6(colorAt(list, i));
        text += ' ';
        text += list.get(i);
        text += "\r\n";
    }
    return text;
}

}  // namespace

int32_t addColor(TStringList& list, const std::string& name, Tcolor32 c) { return list.addObject(name, colorValue(c)); }

Tcolor32 colorAt(const TStringList& list, int32_t i) {
    return static_cast<Tcolor32>(reinterpret_cast<uintptr_t>(list.objects(i)));
}

bool containsColor(const TStringList& list, Tcolor32 c) { return indexOfColor(list, c) >= 0; }

void addIfMissing(TStringList& list, Tcolor32 c, const std::string& name) {
    if (!containsColor(list, c)) addColor(list, name, c);
}

void addMissingFrom(TStringList& list, const TStringList& other) {
    for (int32_t i = 0; i < other.count(); ++i) addIfMissing(list, colorAt(other, i), other.get(i));
}

bool colorOfName(const TStringList& list, const std::string& name, Tcolor32& c) {
    if (lookUp(list, name, c)) return true;
    const std::string lower = lowerAsciiStr(name);
    if (lower == "magenta" || lower == "fuchsia") {
        c = 0xFFFF00FF;
        return true;
    }
    if (lower == "cyan" || lower == "aqua") {
        c = 0xFF00FFFF;
        return true;
    }
    if (lookUpRespelled(list, lower, "grey", "gray", c)) return true;
    if (lookUpRespelled(list, lower, "gray", "grey", c)) return true;
    c = 0;
    return false;
}

void loadColorText(TStringList& list, const void* data, int64_t n) {
    const char* p = static_cast<const char*>(data);
    if (!p || n <= 0) return;
    int64_t pos = 0;
    const bool utf8 = hasUtf8Bom(p, n);
    if (utf8) pos = 3;
    while (n - pos >= 6) {
        uint32_t rgb = 0;
        if (!readHex(std::string(p + pos, 6), rgb)) rgb = 0;
        pos += 6;
        while (pos < n && p[pos] == ' ') ++pos;
        const int64_t start = pos;
        while (pos < n && p[pos] != ';' && p[pos] != '\r' && p[pos] != '\n') ++pos;
        // A ";" with one more character before the line end is a tag of the name (a title entry
        // ends in ";s") and stays with it; any longer rest is a comment.
        const auto lineEnds = [&](int64_t i) { return i >= n || p[i] == '\r' || p[i] == '\n'; };
        if (pos < n && p[pos] == ';' && !lineEnds(pos + 1) && lineEnds(pos + 2)) pos += 2;
        std::string name(p + start, static_cast<size_t>(pos - start));
        if (!utf8) ensureUtf8(name);
        addColor(list, name, rgb | 0xFF000000);
        // the rest of the line, then its line break (blank lines included)
        while (pos < n && p[pos] != '\r' && p[pos] != '\n') ++pos;
        while (pos < n && (p[pos] == '\r' || p[pos] == '\n')) ++pos;
    }
}

void loadColorFile(TStringList& list, const std::string& fileName) {
    const std::unique_ptr<TMemoryStream> ms = loadFileToMemory(fileName);
    if (ms) loadColorText(list, ms->memory(), ms->byteCount());
}

void saveColorFile(const TStringList& list, const std::string& fileName) {
    const std::unique_ptr<TfileStreamX> f = TfileStreamX::createOrOpen(fileName);
    writeUtf8Bom(*f);
    saveToStream(list, *f);
    f->truncate();
}

void saveToStream(const TStringList& list, TStream& stream) {
    const std::string text = colorLines(list);
    stream.writeBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void copyToClipboard(const TvxColorList& list) {
    auto copy = std::make_unique<TvxColorList>();
    for (int32_t i = 0; i < list.count(); ++i) addColor(*copy, list.get(i), colorAt(list, i));
    vxSys().clipboardTakeColorList(std::move(copy));
}

TUnicodeCharArray colorListClipboardText(const TStringList& list) {
    TUnicodeCharArray text = utf8ToUnicodeChars(colorLines(list));
    text.push_back(0);
    return text;
}

int32_t indexOfColor(const TStringList& list, Tcolor32 c) {
    for (int32_t i = 0; i < list.count(); ++i)
        if (colorAt(list, i) == c) return i;
    return -1;
}

void removeColor(TStringList& list, Tcolor32 c) {
    const int32_t i = indexOfColor(list, c);
    if (i >= 0) list.deleteAt(i);
}

void putRecent(TStringList& list, Tcolor32 c, const std::string& name, bool moveToFront) {
    if (moveToFront) {
        if (list.count() > 0 && colorAt(list, 0) == c) return;
        removeColor(list, c);
    }
    if (list.count() == 0)
        addColor(list, name, c);
    else
        list.insertObject(0, name, colorValue(c));
}

// ---- list helpers -----------------------------------------------------------------------------

bool hasItems(const TvxBaseList* list) { return list && list->count() > 0; }

bool hasItems(const TStringList* list) { return list && list->count() > 0; }

bool hasStrings(const TStringList* list) { return list && list->count() > 0; }

int32_t countOf(const TvxBaseList* list) { return list ? list->count() : 0; }

int32_t countOf(const TStringList* list) { return list ? list->count() : 0; }

bool isListIndex(const TvxBaseList* list, int32_t i) { return list && list->isIndex(i); }

bool isListIndex(const TStringList* list, int32_t i) { return list && list->isIndex(i); }

bool inStrings(const TStringList* list, const std::string& s) { return list && list->indexOf(s) >= 0; }

bool isEmptyList(const TvxBaseList* list) { return !hasItems(list); }

bool isEmptyList(const TStringList* list) { return !hasItems(list); }

TUnicodeCharArray detachWChars(TwChars*& list) {
    std::unique_ptr<TwChars> owned(list);
    list = nullptr;
    return detachWChars(owned);
}

TUnicodeCharArray detachWChars(std::unique_ptr<TwChars>& list) {
    TUnicodeCharArray chars;
    if (list) list->toArray(chars);
    list.reset();
    return chars;
}

}  // namespace trevix
