#include "trevix/image32/svgCore.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <numbers>
#include <string>
#include <unordered_map>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/image32/svgCss.h"

namespace trevix {

// ---- names

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && uint8_t(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && uint8_t(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::string ToLowerAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = lower(c);
    return s;
}

// ---- lengths

double TValue::GetValue(double relSize, double fontSize) const {
    if (!IsValid()) return 0;
    switch (unitType) {
        case utPercent: return rawVal * relSize / 100;
        case utEm: return rawVal * fontSize;
        case utEx: return rawVal * fontSize / 2;
        case utCm: return rawVal * 96 / 2.54;
        case utMm: return rawVal * 96 / 25.4;
        case utInch: return rawVal * 96;
        case utPt: return rawVal * 96 / 72;
        case utPica: return rawVal * 16;
        case utRadian: return rawVal * 180 / std::numbers::pi;
        case utGrad: return rawVal * 0.9;
        default: return rawVal;
    }
}

void SkipBlanks(const char*& p, const char* end) {
    while (p < end && isBlank(*p)) ++p;
}

void SkipBlanksAndComma(const char*& p, const char* end) {
    SkipBlanks(p, end);
    if (p < end && *p == ',') {
        ++p;
        SkipBlanks(p, end);
    }
}

bool ParseNextNum(const char*& p, const char* end, bool skipComma, double& value) {
    const char* q = p;
    if (skipComma) SkipBlanksAndComma(q, end);
    else SkipBlanks(q, end);
    const char* start = q;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    // Only what SVG calls a number: a digit or a point must follow the sign (no "inf", no "nan").
    if (q >= end || !(isDigit(*q) || (*q == '.' && q + 1 < end && isDigit(q[1])))) return false;
    const char* digits = *start == '+' ? start + 1 : start;
    double v = 0;
    const auto r = std::from_chars(digits, end, v);
    if (r.ec == std::errc::invalid_argument) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond a double: infinity, or zero for a negative exponent, with the text's sign.
        bool tiny = false;
        for (const char* c = digits; c < r.ptr; ++c)
            if (*c == 'e' || *c == 'E') {
                tiny = c + 1 < r.ptr && c[1] == '-';
                break;
            }
        const bool negative = *start == '-';
        v = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    value = v;
    p = r.ptr;
    return true;
}

bool ParseNextNumEx(const char*& p, const char* end, bool skipComma, TValue& value) {
    const char* q = p;
    double v;
    if (!ParseNextNum(q, end, skipComma, v)) return false;
    TUnitType unit = utNumber;
    auto takes = [&](std::string_view u) {
        if (size_t(end - q) < u.size()) return false;
        for (size_t i = 0; i < u.size(); ++i)
            if (lower(q[i]) != u[i]) return false;
        q += u.size();
        return true;
    };
    if (q < end && *q == '%') {
        ++q;
        unit = utPercent;
    } else if (takes("px")) unit = utPixel;
    else if (takes("em")) unit = utEm;
    else if (takes("ex")) unit = utEx;
    else if (takes("cm")) unit = utCm;
    else if (takes("mm")) unit = utMm;
    else if (takes("in")) unit = utInch;
    else if (takes("pt")) unit = utPt;
    else if (takes("pc")) unit = utPica;
    else if (takes("deg")) unit = utDegree;
    else if (takes("grad")) unit = utGrad;
    else if (takes("rad")) unit = utRadian;
    value.SetValue(v, unit);
    p = q;
    return true;
}

bool ParseLength(std::string_view text, TValue& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    TValue v;
    if (!ParseNextNumEx(p, end, false, v)) return false;
    SkipBlanks(p, end);
    if (p != end) return false;
    value = v;
    return true;
}

void ParseNumberList(std::string_view text, TcoArray& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    double v;
    bool first = true;
    while (ParseNextNum(p, end, !first, v)) {
        out.push_back(v);
        first = false;
    }
}

void ParseLengthList(std::string_view text, TarrayOfValue& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    TValue v;
    bool first = true;
    while (ParseNextNumEx(p, end, !first, v)) {
        out.push_back(v);
        first = false;
    }
}

// ---- colours

namespace {

const std::unordered_map<std::string_view, uint32_t>& colourNames() {
    static const std::unordered_map<std::string_view, uint32_t> names{
        {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
        {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
        {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
        {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
        {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
        {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
        {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B},
        {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC},
        {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
        {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F}, {"darkturquoise", 0x00CED1},
        {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969},
        {"dimgrey", 0x696969}, {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0},
        {"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF},
        {"gold", 0xFFD700}, {"goldenrod", 0xDAA520}, {"gray", 0x808080}, {"grey", 0x808080},
        {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4},
        {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C},
        {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD},
        {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF},
        {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3}, {"lightgreen", 0x90EE90},
        {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA},
        {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
        {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00}, {"limegreen", 0x32CD32},
        {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66CDAA},
        {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3}, {"mediumpurple", 0x9370DB},
        {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE}, {"mediumspringgreen", 0x00FA9A},
        {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585}, {"midnightblue", 0x191970},
        {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD},
        {"navy", 0x000080}, {"oldlace", 0xFDF5E6}, {"olive", 0x808000}, {"olivedrab", 0x6B8E23},
        {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6}, {"palegoldenrod", 0xEEE8AA},
        {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE}, {"palevioletred", 0xDB7093},
        {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F}, {"pink", 0xFFC0CB},
        {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399},
        {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513},
        {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE},
        {"sienna", 0xA0522D}, {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD},
        {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F},
        {"steelblue", 0x4682B4}, {"tan", 0xD2B48C}, {"teal", 0x008080}, {"thistle", 0xD8BFD8},
        {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3},
        {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32},
    };
    return names;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

uint32_t clampByte(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return uint32_t(std::lround(v));
}

// The arguments of a functional colour: numbers, each with a flag for a trailing '%'.
bool colourArguments(std::string_view text, std::vector<std::pair<double, bool>>& args) {
    const char* p = text.data();
    const char* end = p + text.size();
    double v;
    bool first = true;
    while (true) {
        SkipBlanks(p, end);
        if (p < end && *p == '/') ++p;  // the alpha of the space-separated forms
        if (!ParseNextNum(p, end, !first, v)) break;
        bool percent = false;
        if (p < end && *p == '%') {
            percent = true;
            ++p;
        } else {
            // Angle units of hsl hues are read and taken as degrees.
            while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) ++p;
        }
        args.emplace_back(v, percent);
        first = false;
    }
    SkipBlanksAndComma(p, end);
    return p == end && !args.empty();
}

double hueToRgb(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

}  // namespace

bool UTF8StringToColor32(std::string_view text, Tcolor32& colour) {
    text = TrimBlanks(text);
    if (text.empty()) return false;
    if (text[0] == '#') {
        const std::string_view h = text.substr(1);
        int d[8];
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
        for (size_t i = 0; i < h.size(); ++i)
            if ((d[i] = hexDigit(h[i])) < 0) return false;
        if (h.size() <= 4) {
            const uint32_t a = h.size() == 4 ? uint32_t(d[3] * 17) : 255;
            colour = a << 24 | uint32_t(d[0] * 17) << 16 | uint32_t(d[1] * 17) << 8 | uint32_t(d[2] * 17);
        } else {
            const uint32_t a = h.size() == 8 ? uint32_t(d[6] * 16 + d[7]) : 255;
            colour = a << 24 | uint32_t(d[0] * 16 + d[1]) << 16 | uint32_t(d[2] * 16 + d[3]) << 8 |
                uint32_t(d[4] * 16 + d[5]);
        }
        return true;
    }
    const std::string name = ToLowerAscii(text);
    const size_t open = name.find('(');
    if (open != std::string::npos) {
        if (name.back() != ')') return false;
        const std::string_view fn = TrimBlanks(std::string_view(name).substr(0, open));
        std::vector<std::pair<double, bool>> args;
        if (!colourArguments(std::string_view(name).substr(open + 1, name.size() - open - 2), args)) return false;
        if (args.size() != 3 && args.size() != 4) return false;
        double alpha = 255;
        if (args.size() == 4) alpha = args[3].second ? args[3].first * 255 / 100 : args[3].first * 255;
        uint32_t r, g, b;
        if (fn == "rgb" || fn == "rgba") {
            auto channel = [](const std::pair<double, bool>& a) {
                return clampByte(a.second ? std::clamp(a.first, 0.0, 100.0) * 255 / 100 : a.first);
            };
            r = channel(args[0]);
            g = channel(args[1]);
            b = channel(args[2]);
        } else if (fn == "hsl" || fn == "hsla") {
            double hue = std::fmod(args[0].first, 360) / 360;
            if (hue < 0) hue += 1;
            const double s = std::clamp(args[1].first / 100, 0.0, 1.0), l = std::clamp(args[2].first / 100, 0.0, 1.0);
            const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
            r = clampByte(hueToRgb(p, q, hue + 1.0 / 3) * 255);
            g = clampByte(hueToRgb(p, q, hue) * 255);
            b = clampByte(hueToRgb(p, q, hue - 1.0 / 3) * 255);
        } else {
            return false;
        }
        colour = clampByte(alpha) << 24 | r << 16 | g << 8 | b;
        return true;
    }
    if (name == "none" || name == "transparent") {
        colour = 0;
        return true;
    }
    return ColourFromName(name, colour);
}

bool ColourFromName(std::string_view name, Tcolor32& colour) {
    const auto& names = colourNames();
    const auto it = names.find(ToLowerAscii(name));
    if (it == names.end()) return false;
    colour = 0xFF000000u | it->second;
    return true;
}

// ---- transform lists

bool ParseTransform(std::string_view text, TdMatrix& matrix) {
    TdMatrix result;
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        SkipBlanksAndComma(p, end);
        if (p >= end) break;
        const char* nameStart = p;
        while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) ++p;
        const std::string name = ToLowerAscii(std::string_view(nameStart, size_t(p - nameStart)));
        SkipBlanks(p, end);
        if (name.empty() || p >= end || *p != '(') return false;
        ++p;
        double v[6];
        int n = 0;
        while (n < 6 && ParseNextNum(p, end, n > 0, v[n])) ++n;
        SkipBlanks(p, end);
        if (p >= end || *p != ')') return false;
        ++p;
        TdMatrix item;
        if (name == "matrix") {
            if (n != 6) return false;
            item.m[0][0] = v[0];
            item.m[0][1] = v[1];
            item.m[1][0] = v[2];
            item.m[1][1] = v[3];
            item.m[2][0] = v[4];
            item.m[2][1] = v[5];
        } else if (name == "translate") {
            if (n != 1 && n != 2) return false;
            MatrixTranslate(item, v[0], n == 2 ? v[1] : 0);
        } else if (name == "scale") {
            if (n != 1 && n != 2) return false;
            MatrixScale(item, v[0], n == 2 ? v[1] : v[0]);
        } else if (name == "rotate") {
            if (n != 1 && n != 3) return false;
            const double angle = v[0] * std::numbers::pi / 180;
            MatrixRotate(item, n == 3 ? TcoP{v[1], v[2]} : TcoP{0, 0}, angle);
        } else if (name == "skewx") {
            if (n != 1) return false;
            MatrixSkew(item, v[0] * std::numbers::pi / 180, 0);
        } else if (name == "skewy") {
            if (n != 1) return false;
            MatrixSkew(item, 0, v[0] * std::numbers::pi / 180);
        } else {
            return false;
        }
        result = MatrixMultiply(item, result);
    }
    matrix = result;
    return true;
}

// ---- the parse tree

const TSvgAttrib* TSvgXmlEl::FindAttrib(uint32_t h) const {
    for (const TSvgAttrib& a : attribs)
        if (a.hash == h) return &a;
    return nullptr;
}

std::string TSvgXmlEl::Text() const {
    std::string s;
    for (const auto& c : childs)
        if (c->isText) s += c->text;
    return s;
}

namespace {

// What a document's entities may expand to in all: their text is copied out by us, so a nest of
// entities (the "billion laughs") is cut here instead of in memory.
constexpr size_t maxExpandedText = size_t(8) << 20;
constexpr int maxEntityDepth = 16;
// What an element brought in by an entity counts against that budget, in bytes.
constexpr size_t entityElementCost = 256;

// Character data that is only blanks is kept inside the elements whose text is read; elsewhere
// (between the shapes of a group, say) nobody reads it, and a node for it would cost as much as
// an element.
bool keepsBlankText(uint32_t hash) {
    static constexpr uint32_t readers[] = {GetHash("text"), GetHash("tspan"),  GetHash("textPath"), GetHash("tref"),
                                           GetHash("a"),    GetHash("title"),  GetHash("desc"),     GetHash("style"),
                                           GetHash("script")};
    return std::find(std::begin(readers), std::end(readers), hash) != std::end(readers);
}

bool isBlankText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return isBlank(c); });
}

[[noreturn]] void refuseTooManyElements(TsvgLimitNotes& notes) {
    notes.Tell(SvgTooManyElementsText());
    throw TvxException(SvgTooManyElementsText());
}

// A style element whose type names no style language but CSS holds no sheet of ours.
bool isCssType(const TSvgXmlEl& style) {
    const TSvgAttrib* type = style.FindAttrib(GetHash("type"));
    if (!type) return true;
    const std::string t = ToLowerAscii(TrimBlanks(type->value));
    return t.empty() || t.rfind("text/css", 0) == 0;
}

class TtreeBuilder {
public:
    TtreeBuilder(xmlDoc* doc, TsvgLimitNotes& notes) : doc_(doc), notes_(notes) {}

    std::unique_ptr<TSvgXmlEl> build(xmlNode* root) {
        auto el = element(root, nullptr, 0);
        if (el) expandStyles(*el);
        if (textCut_) notes_.Tell("text past " + std::to_string(maxExpandedText >> 20) + " MB (entities expanded) is left out");
        if (entitiesTooDeep_)
            notes_.Tell("entities nested deeper than " + std::to_string(maxEntityDepth) + " are left out");
        if (elementsTooDeep_)
            notes_.Tell("elements nested deeper than " + std::to_string(TSvgParser::maxDepth) + " are left out");
        if (sheet_.RulesCut())
            notes_.Tell("style rules past " + std::to_string(TcssStyleSheet::maxRules) + " are left out");
        if (sheet_.MatchingStopped())
            notes_.Tell("style rules stopped matching at their work limit; the rest of the document keeps its own style");
        return el;
    }

private:
    // The text of a node list: character data as it stands, user entities expanded within the
    // budget (predefined and character references are already replaced by libxml2).
    void appendText(xmlNode* node, std::string& out, int depth) {
        for (; node; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (!node->content) continue;
                const size_t n = xmlStrlen(node->content);
                if (expanded_ + n > maxExpandedText) {
                    textCut_ = true;
                    return;
                }
                expanded_ += n;
                out.append(reinterpret_cast<const char*>(node->content), n);
            } else if (node->type == XML_ENTITY_REF_NODE) {
                xmlEntity* entity = xmlGetDocEntity(doc_, node->name);
                if (!entity || entity->etype != XML_INTERNAL_GENERAL_ENTITY) continue;
                if (depth >= maxEntityDepth) {
                    entitiesTooDeep_ = true;
                    continue;
                }
                if (entity->children) appendText(entity->children, out, depth + 1);
                else if (entity->content) appendRaw(entity->content, out);
            }
        }
    }
    void appendRaw(const xmlChar* text, std::string& out) {
        const size_t n = xmlStrlen(text);
        if (expanded_ + n > maxExpandedText) {
            textCut_ = true;
            return;
        }
        expanded_ += n;
        out.append(reinterpret_cast<const char*>(text), n);
    }

    // entityDepth: how many entity references the element lies within.
    std::unique_ptr<TSvgXmlEl> element(xmlNode* node, TSvgXmlEl* parent, int32_t depth, int entityDepth = 0) {
        auto el = std::make_unique<TSvgXmlEl>();
        el->parent = parent;
        el->name = reinterpret_cast<const char*>(node->name);
        el->hash = GetHash(el->name);
        for (xmlAttr* a = node->properties; a; a = a->next) {
            TSvgAttrib attrib;
            if (a->ns && a->ns->prefix) {
                attrib.name = reinterpret_cast<const char*>(a->ns->prefix);
                attrib.name += ':';
            }
            attrib.name += reinterpret_cast<const char*>(a->name);
            attrib.hash = GetHash(attrib.name);
            appendText(a->children, attrib.value, 0);
            el->attribs.push_back(std::move(attrib));
        }
        if (el->hash == GetHash("style") && isCssType(*el)) {
            std::string css;
            appendText(node->children, css, 0);
            styleSheets_.push_back(std::move(css));
        }
        addChildren(node->children, *el, depth, entityDepth);
        return el;
    }

    // The children of a node list into el: elements, character data, and what user entities
    // stand for, elements included, within the expansion budget.
    void addChildren(xmlNode* first, TSvgXmlEl& el, int32_t depth, int entityDepth) {
        for (xmlNode* c = first; c; c = c->next) {
            if (c->type == XML_ELEMENT_NODE) {
                if (depth + 1 >= TSvgParser::maxDepth) {
                    elementsTooDeep_ = true;
                    continue;
                }
                // The parse counted the elements of the text; those that entities bring in, as
                // often as they are referenced, are counted here.
                if (++elements_ > TSvgParser::maxElements) refuseTooManyElements(notes_);
                // Elements that entities bring in count against the budget as well.
                if (entityDepth > 0) {
                    if (expanded_ + entityElementCost > maxExpandedText) {
                        textCut_ = true;
                        return;
                    }
                    expanded_ += entityElementCost;
                }
                el.childs.push_back(element(c, &el, depth + 1, entityDepth));
            } else if (c->type == XML_ENTITY_REF_NODE && entityDepth < maxEntityDepth && holdsElements(c)) {
                xmlEntity* entity = xmlGetDocEntity(doc_, c->name);
                addChildren(entity->children, el, depth, entityDepth + 1);
            } else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE || c->type == XML_ENTITY_REF_NODE) {
                // Elements of an entity nested too deep are left out; its text stays.
                if (c->type == XML_ENTITY_REF_NODE && holdsElements(c)) entitiesTooDeep_ = true;
                std::string text;
                xmlNode* next = c->next;
                c->next = nullptr;  // one node at a time
                appendText(c, text, 0);
                c->next = next;
                if (text.empty()) continue;
                if (!keepsBlankText(el.hash) && isBlankText(text)) continue;
                if (!el.childs.empty() && el.childs.back()->isText) {
                    el.childs.back()->text += text;
                    continue;
                }
                auto t = std::make_unique<TSvgXmlEl>();
                t->isText = true;
                t->parent = &el;
                t->text = std::move(text);
                el.childs.push_back(std::move(t));
            }
        }
    }

    // Whether an entity reference stands for content with elements in it.
    bool holdsElements(xmlNode* ref) const {
        xmlEntity* entity = xmlGetDocEntity(doc_, ref->name);
        if (!entity || entity->etype != XML_INTERNAL_GENERAL_ENTITY) return false;
        for (xmlNode* n = entity->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE) return true;
        return false;
    }

    // ---- style sheets and style attributes

    void expandStyles(TSvgXmlEl& root) {
        for (const std::string& sheet : styleSheets_) sheet_.Parse(sheet);
        // Every element is matched before any gets its entries: selectors look at the attributes
        // as the document wrote them.
        std::vector<std::pair<TSvgXmlEl*, std::vector<TcssDeclaration>>> found;
        collect(root, found);
        for (auto& [el, declarations] : found) apply(*el, declarations);
    }

    void collect(TSvgXmlEl& el, std::vector<std::pair<TSvgXmlEl*, std::vector<TcssDeclaration>>>& found) {
        if (el.isText) return;
        std::vector<const TcssDeclaration*> normal, important;
        if (!sheet_.Empty()) sheet_.Match(el, normal, important);
        std::vector<TcssDeclaration> fromStyle;
        for (const TSvgAttrib& a : el.attribs)
            if (a.hash == GetHash("style")) ParseCssDeclarations(a.value, fromStyle);
        // Lowest priority first, as later entries win: the sheet's rules, the style attribute,
        // then the important declarations of both.
        std::vector<TcssDeclaration> all;
        for (const TcssDeclaration* d : normal) all.push_back(*d);
        for (const TcssDeclaration& d : fromStyle)
            if (!d.important) all.push_back(d);
        for (const TcssDeclaration* d : important) all.push_back(*d);
        for (const TcssDeclaration& d : fromStyle)
            if (d.important) all.push_back(d);
        found.emplace_back(&el, std::move(all));
        for (auto& child : el.childs) collect(*child, found);
    }

    static void apply(TSvgXmlEl& el, const std::vector<TcssDeclaration>& declarations) {
        std::erase_if(el.attribs, [](const TSvgAttrib& a) { return a.hash == GetHash("style"); });
        for (const TcssDeclaration& d : declarations) el.attribs.push_back(TSvgAttrib{d.name, GetHash(d.name), d.value});
    }

    xmlDoc* doc_;
    TsvgLimitNotes& notes_;
    size_t expanded_ = 0;
    int64_t elements_ = 1;  // the root
    bool textCut_ = false, entitiesTooDeep_ = false, elementsTooDeep_ = false;
    std::vector<std::string> styleSheets_;
    TcssStyleSheet sheet_;
};

struct TdocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct TcontextFree {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

// The elements of the parse on this thread, counted as libxml2 makes them: past the bound the
// parse stops, before its tree has grown to the size of what the file holds.
struct TelementCount {
    int64_t count = 0;
    bool over = false;
    startElementNsSAX2Func startElement = nullptr;
};
thread_local TelementCount* elementCount = nullptr;

void countingStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                          int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                          const xmlChar** attributes) {
    TelementCount& c = *elementCount;
    if (c.over || ++c.count > TSvgParser::maxElements) {
        c.over = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
        return;
    }
    c.startElement(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                   attributes);
}

}  // namespace

namespace {

SvgLogSink logSink = nullptr;

}  // namespace

void setSvgLogSink(SvgLogSink sink) { logSink = sink; }

std::string SvgTooManyElementsText() {
    return "Import file invalid or unsupported.: more than " + std::to_string(TSvgParser::maxElements) + " elements";
}

void TsvgLimitNotes::Tell(const std::string& what) {
    if (std::find(told_.begin(), told_.end(), what) != told_.end()) return;
    told_.push_back(what);
    const std::string line = "SVG: " + what;
    if (logSink) logSink(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

bool TSvgParser::LoadFromBuffer(const char* data, size_t size) {
    Clear();
    if (size == 0 || size > size_t(INT32_MAX)) return false;
    // No network, no external entities or DTDs, no messages on stderr: the document is only read,
    // so its small texts may be kept compact.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    std::unique_ptr<xmlParserCtxt, TcontextFree> context(xmlNewParserCtxt());
    if (!context || !context->sax) throw std::bad_alloc();
    TelementCount count;
    count.startElement = context->sax->startElementNs;
    context->sax->startElementNs = countingStartElement;
    TelementCount* const outer = elementCount;
    elementCount = &count;
    std::unique_ptr<xmlDoc, TdocFree> doc(xmlCtxtReadMemory(context.get(), data, int(size), nullptr, nullptr, options));
    elementCount = outer;
    context.reset();
    if (count.over) {
        doc.reset();
        refuseTooManyElements(notes);
    }
    if (!doc) return false;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) return false;
    TtreeBuilder builder(doc.get(), notes);
    svgTree = builder.build(root);
    return svgTree != nullptr;
}

bool TSvgParser::LoadFromStream(TStream& stream) {
    std::string bytes;
    char buffer[65536];
    for (int64_t n; (n = stream.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
    return LoadFromBuffer(bytes.data(), bytes.size());
}

}  // namespace trevix
