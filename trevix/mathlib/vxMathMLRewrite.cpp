#include "trevix/mathlib/vxMathMLRewrite.h"

#include <algorithm>
#include <cstdio>

namespace trevix {

namespace {

using Tu16 = std::u16string;

bool startsAt(const Tu16& s, size_t i, const Tu16& what) { return s.compare(i, what.size(), what) == 0 && i + what.size() <= s.size(); }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isHex(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The delimiters after which a keyword or a limit is taken.
bool isDelimiter(char16_t c) {
    static const Tu16 delimiters = u"\\;,:+-*^_(){}[]\u3016\u3017\u252C\u2534";
    return delimiters.find(c) != Tu16::npos;
}

// The character at i, written as itself or as a character reference "&#x…;" or "&#…;": its
// length, 0 when another character stands there. A bare "&" never matches.
size_t charAt(const Tu16& s, size_t i, char32_t c) {
    if (i >= s.size()) return 0;
    if (s[i] != u'&') return c < 0x10000 && s[i] == char16_t(c) ? 1 : 0;
    if (i + 2 >= s.size() || s[i + 1] != u'#') return 0;
    size_t j = i + 2;
    const bool hex = s[j] == u'x' || s[j] == u'X';
    if (hex) ++j;
    char32_t v = 0;
    const size_t first = j;
    while (j < s.size() && (hex ? isHex(s[j]) : isDigit(s[j])) && j - first < 8) {
        const char16_t d = s[j];
        v = v * (hex ? 16 : 10) + (isDigit(d) ? d - u'0' : (d | 0x20) - u'a' + 10);
        ++j;
    }
    if (j == first || j >= s.size() || s[j] != u';') return 0;
    return v == c ? j + 1 - i : 0;
}

// A start tag "<P:name …>" (not self-closing) at i: its length, 0 when none.
size_t startTagAt(const Tu16& s, size_t i, const Tu16& p, const Tu16& name) {
    const Tu16 head = u"<" + p + name;
    if (!startsAt(s, i, head)) return 0;
    size_t j = i + head.size();
    if (j >= s.size() || (s[j] != u'>' && !isBlank(s[j]))) return 0;
    const size_t close = s.find(u'>', j);
    if (close == Tu16::npos || s[close - 1] == u'/') return 0;
    return close + 1 - i;
}

size_t literalAt(const Tu16& s, size_t i, const Tu16& what) { return startsAt(s, i, what) ? what.size() : 0; }

// "<P:tag …>" c "</P:tag>" at i with c one of the characters given.
size_t tokenAt(const Tu16& s, size_t i, const Tu16& p, const Tu16& tag, char32_t c) {
    const size_t a = startTagAt(s, i, p, tag);
    if (!a) return 0;
    const size_t b = charAt(s, i + a, c);
    if (!b) return 0;
    const size_t e = literalAt(s, i + a + b, u"</" + p + tag + u">");
    return e ? a + b + e : 0;
}

// ---- colour groups

enum class Topener : uint8_t { mrow, mfenced, paren };

struct Tgroup {
    bool colour = false;
    std::vector<Topener> openers;
};

// An opening sequence at i: mrow start tags, one mfenced or "(" operator, further mrow starts.
size_t openingAt(const Tu16& s, size_t i, const Tu16& p, std::vector<Topener>& openers) {
    openers.clear();
    size_t j = i;
    bool fence = false;
    for (;;) {
        if (const size_t n = startTagAt(s, j, p, u"mrow")) {
            openers.push_back(Topener::mrow);
            j += n;
            continue;
        }
        if (fence) break;
        if (const size_t n = startTagAt(s, j, p, u"mfenced")) {
            openers.push_back(Topener::mfenced);
            j += n;
            fence = true;
            continue;
        }
        if (const size_t n = tokenAt(s, j, p, u"mo", U'(')) {
            openers.push_back(Topener::paren);
            j += n;
            fence = true;
            continue;
        }
        break;
    }
    return fence ? j - i : 0;
}

// The closing sequence of a group at i; the rows opened after its fence need not close.
size_t closingAt(const Tu16& s, size_t i, const Tu16& p, const std::vector<Topener>& openers) {
    size_t j = i;
    bool afterFence = true;
    for (auto o = openers.rbegin(); o != openers.rend(); ++o) {
        size_t n = 0;
        switch (*o) {
        case Topener::mrow:
            n = literalAt(s, j, u"</" + p + u"mrow>");
            if (!n && afterFence) continue;
            break;
        case Topener::mfenced:
            n = literalAt(s, j, u"</" + p + u"mfenced>");
            afterFence = false;
            break;
        case Topener::paren:
            n = tokenAt(s, j, p, u"mo", U')');
            afterFence = false;
            break;
        }
        if (!n) return 0;
        j += n;
    }
    return j - i;
}

// A colour start at i: the marker, the opening sequence, the index and the separator.
size_t colourStartAt(const Tu16& s, size_t i, const Tu16& p, const TimportedColors& colors, bool& background,
                     size_t& index, std::vector<Topener>& openers) {
    size_t j = i;
    size_t n = tokenAt(s, j, p, u"mi", colors.foreground);
    background = false;
    if (!n) {
        n = tokenAt(s, j, p, u"mi", colors.background);
        background = true;
    }
    if (!n) return 0;
    j += n;
    if (!(n = openingAt(s, j, p, openers))) return 0;
    j += n;
    if (!(n = startTagAt(s, j, p, u"mn"))) return 0;
    j += n;
    size_t value = 0, digits = 0;
    for (;;) {
        size_t d = 0;
        for (char32_t c = U'0'; c <= U'9' && !d; ++c)
            if ((d = charAt(s, j, c))) value = std::min<size_t>(value * 10 + (c - U'0'), 1u << 30);
        if (!d) break;
        j += d, ++digits;
    }
    if (!digits || !(n = literalAt(s, j, u"</" + p + u"mn>"))) return 0;
    j += n;
    if (!(n = tokenAt(s, j, p, u"mo", U'\u2212'))) return 0;
    if (value >= colors.entries.size()) return 0;
    index = value;
    return j + n - i;
}

std::string hex6(uint32_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%06X", v & 0xFFFFFF);
    return b;
}

// The 8-bit tag of a start tag "<mml:mn", "<mml:mo" or "<mml:mi" at i.
bool tokenStartAt(const std::string& s, size_t i) {
    if (s.compare(i, 7, "<mml:mn") != 0 && s.compare(i, 7, "<mml:mo") != 0 && s.compare(i, 7, "<mml:mi") != 0)
        return false;
    return i + 7 < s.size() && (s[i + 7] == '>' || s[i + 7] == ' ' || s[i + 7] == '/');
}

// "<mml:mo…>(</mml:mo><mml:mn>" at i: the position after it.
size_t markerHeadAt(const std::string& s, size_t i) {
    if (s.compare(i, 7, "<mml:mo") != 0 || i + 7 >= s.size() || (s[i + 7] != '>' && s[i + 7] != ' ')) return 0;
    const size_t close = s.find('>', i);
    if (close == std::string::npos) return 0;
    static const std::string rest = "(</mml:mo><mml:mn>";
    return s.compare(close + 1, rest.size(), rest) == 0 ? close + 1 + rest.size() : 0;
}

// "</mml:mn><mml:mo…>)</mml:mo>" at i: the position after it.
size_t markerTailAt(const std::string& s, size_t i) {
    static const std::string head = "</mml:mn><mml:mo";
    if (s.compare(i, head.size(), head) != 0) return 0;
    const size_t j = i + head.size();
    if (j >= s.size() || (s[j] != '>' && s[j] != ' ')) return 0;
    const size_t close = s.find('>', j);
    if (close == std::string::npos) return 0;
    static const std::string rest = ")</mml:mo>";
    return s.compare(close + 1, rest.size(), rest) == 0 ? close + 1 + rest.size() : 0;
}

}  // namespace

std::u16string mathMLPrefix(const std::u16string& text) {
    const size_t at = text.find(u":math ");
    if (at == Tu16::npos) return {};
    const size_t lt = text.rfind(u'<', at);
    if (lt == Tu16::npos) return {};
    return text.substr(lt + 1, at + 1 - (lt + 1));
}

void removeDefaultMathColor(std::u16string& text) {
    static const Tu16 attribute = u" mathcolor=\"";
    if (text.find(attribute) == Tu16::npos) return;
    Tu16 out = text;
    for (const Tu16& black : {Tu16(u" mathcolor=\"#000000\""), Tu16(u" mathcolor=\"#000\""), Tu16(u" mathcolor=\"black\"")})
        for (size_t at = out.find(black); at != Tu16::npos; at = out.find(black, at)) out.erase(at, black.size());
    if (out.find(attribute) == Tu16::npos) text.swap(out);
}

void restoreMathMLColors(std::u16string& text, const TimportedColors* colors) {
    if (!colors) return;
    // The colours the text services set are dropped first: the markers carry the real ones.
    static const Tu16 attribute = u" mathcolor=\"";
    Tu16 s = text;
    for (size_t at = s.find(attribute); at != Tu16::npos; at = s.find(attribute, at)) {
        const size_t end = s.find(u'"', at + attribute.size());
        if (end == Tu16::npos) {
            s = text;
            break;
        }
        s.erase(at, end + 1 - at);
    }
    const Tu16 p = mathMLPrefix(s);
    Tu16 out;
    out.reserve(s.size());
    std::vector<Tgroup> groups;
    std::vector<Topener> openers;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != u'<') {
            out += s[i++];
            continue;
        }
        bool background = false;
        size_t index = 0;
        if (const size_t n = colourStartAt(s, i, p, *colors, background, index, openers)) {
            out += u"<" + p + u"mstyle math" + (background ? u"background" : u"color") + u"=\"" +
                   colors->entries[index] + u"\">";
            groups.push_back({true, openers});
            i += n;
            continue;
        }
        if (!groups.empty()) {
            if (const size_t n = closingAt(s, i, p, groups.back().openers)) {
                if (groups.back().colour) out += u"</" + p + u"mstyle>";
                else out.append(s, i, n);
                groups.pop_back();
                i += n;
                continue;
            }
        }
        if (const size_t n = openingAt(s, i, p, openers)) {
            groups.push_back({false, openers});
            out.append(s, i, n);
            i += n;
            continue;
        }
        out += s[i++];
    }
    text.swap(out);
}

bool applyOmmlColorMarkers(const std::string& mathML, std::string& out) {
    const std::string& s = mathML;
    out.clear();
    out.reserve(s.size());
    std::string attributes;
    bool changed = false;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            out += s[i++];
            continue;
        }
        if (const size_t h = markerHeadAt(s, i)) {
            // "2222" with its kind and colours starts a region; "44444" ends it.
            size_t d = h;
            while (d < s.size() && s[d] >= '0' && s[d] <= '9') ++d;
            const std::string digits = s.substr(h, d - h);
            if (const size_t t = markerTailAt(s, d)) {
                bool known = false;
                if (digits == "44444") {
                    attributes.clear();
                    known = true;
                } else if (digits.size() > 5 && digits.compare(0, 4, "2222") == 0) {
                    const char kind = digits[4];
                    const std::string numbers = digits.substr(5);
                    auto colour = [&](size_t k) { return hex6(uint32_t(std::stoul(numbers.substr(k * 8, 8)))); };
                    if (kind == '0' && numbers.size() == 8) {
                        attributes = " mathbackground=\"#" + colour(0) + "\"";
                        known = true;
                    } else if (kind == '1' && numbers.size() == 8) {
                        attributes = " mathcolor=\"#" + colour(0) + "\"";
                        known = true;
                    } else if (kind == '2' && numbers.size() == 16) {
                        attributes = " mathbackground=\"#" + colour(0) + "\" mathcolor=\"#" + colour(1) + "\"";
                        known = true;
                    }
                }
                if (known) {
                    changed = true;
                    i = t;
                    continue;
                }
            }
        }
        if (!attributes.empty() && tokenStartAt(s, i)) {
            const size_t close = s.find('>', i);
            if (close != std::string::npos) {
                const size_t at = s[close - 1] == '/' ? close - 1 : close;
                out.append(s, i, at - i);
                out += attributes;
                out.append(s, at, close + 1 - at);
                i = close + 1;
                continue;
            }
        }
        out += s[i++];
    }
    if (!changed) out = mathML;
    return changed;
}

namespace {

struct Telement {
    bool fenced = false;
    Tu16 close;
    std::vector<Tu16> separators;
    int32_t children = -1;
};

// The value of an attribute in a start tag; def when it is missing.
Tu16 attributeValue(const Tu16& tag, const Tu16& name, const Tu16& def) {
    for (size_t at = tag.find(name); at != Tu16::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !isBlank(tag[at - 1])) continue;
        size_t j = at + name.size();
        while (j < tag.size() && isBlank(tag[j])) ++j;
        if (j >= tag.size() || tag[j] != u'=') continue;
        ++j;
        while (j < tag.size() && isBlank(tag[j])) ++j;
        if (j >= tag.size() || (tag[j] != u'"' && tag[j] != u'\'')) continue;
        const size_t end = tag.find(tag[j], j + 1);
        if (end == Tu16::npos) return def;
        return tag.substr(j + 1, end - j - 1);
    }
    return def;
}

std::vector<Tu16> splitSeparators(const Tu16& list) {
    std::vector<Tu16> out;
    for (size_t i = 0; i < list.size();) {
        if (isBlank(list[i])) {
            ++i;
            continue;
        }
        size_t n = 1;
        if (list[i] == u'&') {
            const size_t semi = list.find(u';', i);
            if (semi != Tu16::npos) n = semi + 1 - i;
        } else if (list[i] >= 0xD800 && list[i] < 0xDC00 && i + 1 < list.size()) {
            n = 2;
        }
        out.push_back(list.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

void expandMfenced(std::u16string& text) {
    const Tu16 p = mathMLPrefix(text);
    const Tu16 open = u"<" + p;
    Tu16 out;
    out.reserve(text.size() + text.size() / 4);
    std::vector<Telement> stack;
    bool recognised = false;
    auto separator = [&] {
        if (stack.empty() || !stack.back().fenced) return;
        Telement& parent = stack.back();
        const int32_t k = ++parent.children;
        if (k < 1 || parent.separators.empty()) return;
        const Tu16& sep = parent.separators[std::min<size_t>(size_t(k - 1), parent.separators.size() - 1)];
        out += u"<" + p + u"mo>" + sep + u"</" + p + u"mo>";
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t close = text[i] == u'<' ? text.find(u'>', i) : Tu16::npos;
        if (close == Tu16::npos) {
            out += text[i++];
            continue;
        }
        const Tu16 tag = text.substr(i, close + 1 - i);
        const bool end = startsAt(tag, 0, u"</" + p);
        if (!end && (!startsAt(tag, 0, open) || tag.size() <= open.size() || tag[open.size()] == u'!' ||
                     tag[open.size()] == u'?' || tag[open.size()] == u'/')) {
            out += tag;
            i = close + 1;
            continue;
        }
        const bool selfClosing = tag[tag.size() - 2] == u'/';
        if (end) {
            if (tag == u"</" + p + u"mfenced>" && !stack.empty() && stack.back().fenced) {
                if (!stack.back().close.empty()) out += u"<" + p + u"mo>" + stack.back().close + u"</" + p + u"mo>";
                out += u"</" + p + u"mrow>";
            } else {
                out += tag;
            }
            if (!stack.empty()) stack.pop_back();
        } else if (startTagAt(tag, 0, p, u"mfenced")) {
            separator();
            Telement e;
            e.fenced = true;
            const Tu16 o = attributeValue(tag, u"open", u"(");
            e.close = attributeValue(tag, u"close", u")");
            e.separators = splitSeparators(attributeValue(tag, u"separators", u","));
            out += u"<" + p + u"mrow>";
            if (!o.empty()) out += u"<" + p + u"mo>" + o + u"</" + p + u"mo>";
            stack.push_back(std::move(e));
            recognised = true;
        } else {
            separator();
            out += tag;
            if (!selfClosing) stack.push_back(Telement());
        }
        i = close + 1;
    }
    if (recognised) text.swap(out);
}

// ---- linear text

void replaceLinearKeywords(std::u16string& text) {
    static const std::pair<const char16_t*, const char16_t*> keywords[] = {
        {u"funcapply", u"\u2061"}, {u"imath", u"\U0001D6A4"}, {u"jmath", u"\U0001D6A5"}, {u"prcue", u"\u227C"},
        {u"lbrace", u"{"},         {u"subsetneq", u"\u228A"}, {u"over", u"/"},         {u"nbsp", u"\u00A0"},
        {u"nnbsp", u"\u202F"},     {u"color", u"\u270E"},     {u"backcolor", u"\u2601"}};
    for (const auto& [word, ch] : keywords) {
        const Tu16 key = Tu16(u"\\") + word;
        if (text.find(key) == Tu16::npos) continue;
        Tu16 out;
        out.reserve(text.size());
        size_t i = 0;
        for (size_t at = text.find(key); at != Tu16::npos; at = text.find(key, i)) {
            out.append(text, i, at - i);
            const size_t after = at + key.size();
            if (after == text.size()) {
                out += ch;
                i = after;
            } else if (text[after] == u' ') {
                out += ch;
                i = after + 1;
            } else if (isDelimiter(text[after])) {
                out += ch;
                i = after;
            } else {
                out.append(key);
                i = after;
            }
        }
        out.append(text, i, Tu16::npos);
        text.swap(out);
    }
}

void quoteLimits(std::u16string& text) {
    for (const Tu16& limit : {Tu16(u"lim\u00A0sup"), Tu16(u"lim\u00A0inf")}) {
        Tu16 out;
        size_t i = 0;
        for (size_t at = text.find(limit); at != Tu16::npos; at = text.find(limit, i)) {
            const size_t after = at + limit.size();
            out.append(text, i, at - i);
            if (after == text.size() || isDelimiter(text[after])) out += u"\"" + limit + u"\"";
            else out += limit;
            i = after;
        }
        out.append(text, i, Tu16::npos);
        text.swap(out);
    }
}

void chooseColorMarkers(const std::u16string& text, TimportedColors& colors) {
    auto occurs = [&text](char16_t c) {
        if (text.find(c) != Tu16::npos) return true;
        if (c < u'A' || c > u'Z') return false;
        // Its mathematical italic capital.
        const char32_t italic = char32_t(c) + 119795;
        const char16_t pair[2] = {char16_t(0xD800 + ((italic - 0x10000) >> 10)), char16_t(0xDC00 + ((italic - 0x10000) & 0x3FF))};
        return text.find(Tu16(pair, 2)) != Tu16::npos;
    };
    auto first = [&occurs](const Tu16& alphabet) {
        for (const char16_t c : alphabet)
            if (!occurs(c)) return c;
        return alphabet.back();
    };
    colors.background = first(u"ACEGIKMOQSUWY\u0104\u014A\u0187\u0193");
    colors.foreground = first(u"BDFHJLNPRTVXZ\u0118\u0181\u018A\u0198");
    colors.separator = u'\u2212';
}

bool encodeLinearColors(std::u16string& text, TimportedColors& colors, bool& found) {
    found = false;
    TimportedColors list;
    Tu16 out;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if ((c == foregroundColorChar || c == backgroundColorChar) && i + 1 < text.size() && text[i + 1] == u'(') {
            const size_t amp = text.find(u'&', i + 2);
            if (amp == Tu16::npos) return false;
            if (!found) chooseColorMarkers(text, list), found = true;
            Tu16 spec;
            for (size_t k = i + 2; k < amp; ++k)
                if (text[k] >= u'!' && text[k] <= u'z') spec += text[k];
            out += c == foregroundColorChar ? list.foreground : list.background;
            out += u'(';
            const std::string n = std::to_string(list.entries.size());
            out.append(n.begin(), n.end());
            out += list.separator;
            list.entries.push_back(spec);
            i = amp + 1;
            continue;
        }
        out += c;
        ++i;
    }
    if (found) {
        text.swap(out);
        colors = std::move(list);
    }
    return true;
}

std::u16string restoreLinearColors(const std::u16string& text, const TimportedColors& colors) {
    auto italicOf = [](char16_t c) -> Tu16 {
        if (c < u'A' || c > u'Z') return {};
        const char32_t v = char32_t(c) + 119795 - 0x10000;
        return Tu16{char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
    };
    const Tu16 fgItalic = italicOf(colors.foreground), bgItalic = italicOf(colors.background);
    Tu16 out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t n = 0;
        bool background = false;
        if (text[i] == colors.foreground) n = 1;
        else if (!fgItalic.empty() && startsAt(text, i, fgItalic)) n = 2;
        else if (text[i] == colors.background) n = 1, background = true;
        else if (!bgItalic.empty() && startsAt(text, i, bgItalic)) n = 2, background = true;
        if (n) {
            size_t j = i + n;
            while (j < text.size() && text[j] == u' ') ++j;
            if (j < text.size() && text[j] == u'(') {
                size_t d = j + 1, value = 0;
                while (d < text.size() && isDigit(text[d]) && d - j < 10) value = value * 10 + (text[d++] - u'0');
                const bool separated = d < text.size() && (text[d] == colors.separator ||
                                                            (colors.separator == u'\u2212' && text[d] == u'-'));
                if (d == j + 1 || !separated || value >= colors.entries.size()) return text;
                out += background ? backgroundColorChar : foregroundColorChar;
                out += u'(';
                out += colors.entries[value] + u"&";
                i = d + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// ---- MathML input

void addMathNamespace(std::u16string& text) {
    if (startsAt(text, 0, u"<math>"))
        text = u"<math xmlns=\"http://www.w3.org/1998/Math/MathML\"" + text.substr(5);
}

void convertMtext(std::u16string& text) {
    const Tu16 p = mathMLPrefix(text);
    const Tu16 open = u"<" + p + u"mtext>", close = u"</" + p + u"mtext>";
    Tu16 out;
    size_t i = 0;
    for (size_t at = text.find(open); at != Tu16::npos; at = text.find(open, i)) {
        const size_t from = at + open.size();
        const size_t to = text.find(close, from);
        if (to == Tu16::npos) return;
        out.append(text, i, at - i);
        const Tu16 content = text.substr(from, to - from);
        auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
        bool name = !content.empty() && letter(content[0]);
        for (size_t k = 1; name && k < content.size(); ++k) name = letter(content[k]) || isDigit(content[k]);
        if (content.empty()) out += open + close;
        else if (name)
            out += u"<" + p + u"mi" + (content.size() == 1 ? u" mathvariant=\"normal\"" : u"") + u">" + content +
                   u"</" + p + u"mi>";
        else out += u"<" + p + u"ms lquote=\"\" rquote=\"\">" + content + u"</" + p + u"ms>";
        i = to + close.size();
    }
    out.append(text, i, Tu16::npos);
    text.swap(out);
}

bool wrapInEmptyFence(std::u16string& text) {
    const Tu16 p = mathMLPrefix(text);
    const Tu16 head = u"<" + p + u"math ";
    const size_t at = text.find(head);
    if (at == Tu16::npos) return false;
    const size_t gt = text.find(u'>', at);
    const Tu16 end = u"</" + p + u"math>";
    const size_t close = text.rfind(end);
    if (gt == Tu16::npos || close == Tu16::npos || close <= gt || text[gt - 1] == u'/') return false;
    text.insert(close, u"</" + p + u"mfenced>");
    text.insert(gt + 1, u"<" + p + u"mfenced open=\"\" close=\"\" separators=\"\">");
    return true;
}

std::u16string plainLinear(const std::u16string& text) {
    Tu16 out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\u2032') {
            out += u'\'';
            continue;
        }
        if (c == u'\u2212') {
            out += u'-';
            continue;
        }
        if (c >= 0xD835 && c <= 0xD835 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            const char32_t v = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Thirteen alphabets of 52 letters, the dotless i and j, five digit styles.
            if (v >= 0x1D400 && v < 0x1D6A4) {
                const uint32_t k = (v - 0x1D400) % 52;
                out += char16_t(k < 26 ? u'A' + k : u'a' + (k - 26));
                ++i;
                continue;
            }
            if (v == 0x1D6A4 || v == 0x1D6A5) {
                out += v == 0x1D6A4 ? u'\u0131' : u'\u0237';
                ++i;
                continue;
            }
            if (v >= 0x1D7CE && v <= 0x1D7FF) {
                out += char16_t(u'0' + (v - 0x1D7CE) % 10);
                ++i;
                continue;
            }
        }
        // The letters that stand outside the block, in the letterlike symbols.
        static const std::pair<char16_t, char16_t> letterlike[] = {
            {0x210E, u'h'}, {0x212C, u'B'}, {0x2130, u'E'}, {0x2131, u'F'}, {0x210B, u'H'}, {0x2110, u'I'},
            {0x2112, u'L'}, {0x2133, u'M'}, {0x211B, u'R'}, {0x212F, u'e'}, {0x210A, u'g'}, {0x2134, u'o'},
            {0x212D, u'C'}, {0x210C, u'H'}, {0x2111, u'I'}, {0x211C, u'R'}, {0x2128, u'Z'}, {0x2102, u'C'},
            {0x210D, u'H'}, {0x2115, u'N'}, {0x2119, u'P'}, {0x211A, u'Q'}, {0x211D, u'R'}, {0x2124, u'Z'}};
        char16_t folded = c;
        for (const auto& [from, to] : letterlike)
            if (c == from) folded = to;
        out += folded;
    }
    return out;
}

}  // namespace trevix
