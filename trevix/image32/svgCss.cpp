#include "trevix/image32/svgCss.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "trevix/image32/svgCore.h"

namespace trevix {

namespace {

// ---- text helpers

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        uint8_t(c) >= 0x80;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// The text without comments; quoted strings are kept as they stand.
std::string withoutComments(std::string_view css) {
    std::string s;
    s.reserve(css.size());
    char quote = 0;
    for (size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        if (quote) {
            s += c;
            if (c == '\\' && i + 1 < css.size()) s += css[++i];
            else if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const size_t close = css.find("*/", i + 2);
            if (close == std::string_view::npos) break;
            i = close + 1;
            s += ' ';
            continue;
        }
        s += c;
    }
    return s;
}

// The position of the first of stops at depth 0 outside quotes, from from; npos when none.
size_t findOutside(std::string_view text, size_t from, std::string_view stops) {
    int depth = 0;
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == '\\') ++i;
            else if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (depth == 0 && stops.find(c) != std::string_view::npos) {
            return i;
        }
    }
    return std::string_view::npos;
}

// ---- selectors

enum class Tkind : uint8_t { type, universal, id, cls, attr, pseudo };
enum class Tmatch : uint8_t { exists, equals, includes, dash, prefix, suffix, substring };
enum class Tpseudo : uint8_t {
    root,
    firstChild,
    lastChild,
    onlyChild,
    nthChild,
    nthLastChild,
    firstOfType,
    lastOfType,
    onlyOfType,
    nthOfType,
    nthLastOfType,
    empty,
    notOf,
    lang,
    link,
    never,
};

struct Tcompound;

struct Tsimple {
    Tkind kind = Tkind::universal;
    std::string name;
    std::string value;
    Tmatch match = Tmatch::exists;
    bool noCase = false;
    Tpseudo pseudo = Tpseudo::never;
    int64_t a = 0, b = 0;  // an+b
    std::vector<Tcompound> inner;  // the arguments of :not()
    std::vector<std::string> langs;
};

struct Tcompound {
    std::vector<Tsimple> parts;
    char combinator = 0;  // how it stands to the compound before it: ' ', '>', '+' or '~'
};

struct Tselector {
    std::vector<Tcompound> compounds;
    uint32_t specificity = 0;
};

// The specificity as ids, classes and types packed into one number (each capped at 255).
struct Tcount {
    uint32_t ids = 0, classes = 0, types = 0;
    uint32_t packed() const { return std::min(ids, 255u) << 16 | std::min(classes, 255u) << 8 | std::min(types, 255u); }
};

class TselectorParser {
public:
    explicit TselectorParser(std::string_view text) : s_(text) {}

    // A comma-separated list of complex selectors; false when any part does not read.
    bool list(std::vector<Tselector>& out) {
        for (;;) {
            Tselector sel;
            Tcount count;
            if (!complex(sel, count)) return false;
            sel.specificity = count.packed();
            out.push_back(std::move(sel));
            blanks();
            if (at_ == s_.size()) return true;
            if (s_[at_] != ',') return false;
            ++at_;
        }
    }

private:
    void blanks() {
        while (at_ < s_.size() && isBlank(s_[at_])) ++at_;
    }

    bool ident(std::string& out) {
        out.clear();
        const size_t start = at_;
        while (at_ < s_.size()) {
            const char c = s_[at_];
            if (c == '\\' && at_ + 1 < s_.size()) {
                out += s_[at_ + 1];
                at_ += 2;
            } else if (isNameChar(c)) {
                out += c;
                ++at_;
            } else {
                break;
            }
        }
        return at_ > start && !(out.size() >= 1 && out[0] >= '0' && out[0] <= '9');
    }

    bool quoted(std::string& out) {
        const char q = s_[at_++];
        out.clear();
        while (at_ < s_.size() && s_[at_] != q) {
            if (s_[at_] == '\\' && at_ + 1 < s_.size()) ++at_;
            out += s_[at_++];
        }
        if (at_ >= s_.size()) return false;
        ++at_;
        return true;
    }

    bool complex(Tselector& sel, Tcount& count) {
        blanks();
        char combinator = 0;
        for (;;) {
            Tcompound c;
            c.combinator = combinator;
            if (!compound(c, count)) return false;
            sel.compounds.push_back(std::move(c));
            if (sel.compounds.size() > 64) return false;
            const size_t before = at_;
            blanks();
            if (at_ == s_.size() || s_[at_] == ',' || s_[at_] == ')') return true;
            if (s_[at_] == '>' || s_[at_] == '+' || s_[at_] == '~') {
                combinator = s_[at_++];
                blanks();
            } else if (at_ > before) {
                combinator = ' ';
            } else {
                return false;
            }
        }
    }

    bool compound(Tcompound& c, Tcount& count) {
        std::string name;
        // A type or the universal selector, with an optional namespace prefix.
        if (at_ < s_.size() && (s_[at_] == '*' || isNameChar(s_[at_]) || s_[at_] == '|')) {
            Tsimple t;
            if (s_[at_] == '*') {
                ++at_;
                t.kind = Tkind::universal;
            } else if (s_[at_] != '|') {
                if (!ident(name)) return false;
                t.kind = Tkind::type;
                t.name = name;
            }
            if (at_ + 1 < s_.size() && s_[at_] == '|' && s_[at_ + 1] != '=') {
                ++at_;
                if (at_ < s_.size() && s_[at_] == '*') {
                    ++at_;
                    t.kind = Tkind::universal;
                } else if (ident(name)) {
                    t.kind = Tkind::type;
                    t.name = name;
                } else {
                    return false;
                }
            }
            if (t.kind == Tkind::type) ++count.types;
            c.parts.push_back(std::move(t));
        }
        while (at_ < s_.size()) {
            const char ch = s_[at_];
            Tsimple t;
            if (ch == '#') {
                ++at_;
                if (!ident(name) && name.empty()) return false;
                t.kind = Tkind::id;
                t.value = name;
                ++count.ids;
            } else if (ch == '.') {
                ++at_;
                if (!ident(name)) return false;
                t.kind = Tkind::cls;
                t.value = name;
                ++count.classes;
            } else if (ch == '[') {
                ++at_;
                if (!attribute(t)) return false;
                ++count.classes;
            } else if (ch == ':') {
                ++at_;
                if (at_ < s_.size() && s_[at_] == ':') return false;  // pseudo-elements draw nothing here
                if (!pseudoClass(t, count)) return false;
            } else {
                break;
            }
            c.parts.push_back(std::move(t));
        }
        return !c.parts.empty();
    }

    bool attribute(Tsimple& t) {
        t.kind = Tkind::attr;
        blanks();
        std::string name;
        if (at_ < s_.size() && s_[at_] == '*') ++at_;  // any namespace
        if (at_ < s_.size() && s_[at_] == '|') ++at_;
        if (!ident(name)) return false;
        if (at_ + 1 < s_.size() && s_[at_] == '|' && s_[at_ + 1] != '=') {
            // A namespace prefix: xlink|href is the attribute written xlink:href.
            std::string local;
            ++at_;
            if (!ident(local)) return false;
            name = name == "xlink" || name == "xml" ? name + ":" + local : local;
        }
        t.name = name;
        blanks();
        if (at_ >= s_.size()) return false;
        if (s_[at_] == ']') {
            ++at_;
            return true;
        }
        const char op = s_[at_];
        if (op == '=') {
            t.match = Tmatch::equals;
            ++at_;
        } else if (at_ + 1 < s_.size() && s_[at_ + 1] == '=') {
            switch (op) {
                case '~': t.match = Tmatch::includes; break;
                case '|': t.match = Tmatch::dash; break;
                case '^': t.match = Tmatch::prefix; break;
                case '$': t.match = Tmatch::suffix; break;
                case '*': t.match = Tmatch::substring; break;
                default: return false;
            }
            at_ += 2;
        } else {
            return false;
        }
        blanks();
        if (at_ >= s_.size()) return false;
        if (s_[at_] == '"' || s_[at_] == '\'') {
            if (!quoted(t.value)) return false;
        } else if (!ident(t.value)) {
            return false;
        }
        blanks();
        if (at_ < s_.size() && (s_[at_] == 'i' || s_[at_] == 'I' || s_[at_] == 's' || s_[at_] == 'S')) {
            t.noCase = lowerAscii(s_[at_]) == 'i';
            ++at_;
            blanks();
        }
        if (at_ >= s_.size() || s_[at_] != ']') return false;
        ++at_;
        return true;
    }

    // The text up to the closing parenthesis of a pseudo-class's arguments.
    bool arguments(std::string_view& args) {
        if (at_ >= s_.size() || s_[at_] != '(') return false;
        const size_t close = findOutside(s_, at_ + 1, ")");
        if (close == std::string_view::npos) return false;
        args = s_.substr(at_ + 1, close - at_ - 1);
        at_ = close + 1;
        return true;
    }

    static bool nth(std::string_view text, int64_t& a, int64_t& b) {
        std::string s;
        for (char c : text)
            if (!isBlank(c)) s += lowerAscii(c);
        if (s == "odd") {
            a = 2, b = 1;
            return true;
        }
        if (s == "even") {
            a = 2, b = 0;
            return true;
        }
        auto number = [](std::string_view n, int64_t& v) {
            if (n.empty() || n.size() > 9) return false;
            v = 0;
            for (char c : n) {
                if (c < '0' || c > '9') return false;
                v = v * 10 + (c - '0');
            }
            return true;
        };
        const size_t npos = s.find('n');
        if (npos == std::string::npos) {
            a = 0;
            const bool negative = !s.empty() && s[0] == '-';
            const size_t from = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
            if (!number(std::string_view(s).substr(from), b)) return false;
            if (negative) b = -b;
            return true;
        }
        const std::string head = s.substr(0, npos), tail = s.substr(npos + 1);
        if (head.empty() || head == "+") a = 1;
        else if (head == "-") a = -1;
        else {
            const bool negative = head[0] == '-';
            if (!number(std::string_view(head).substr(head[0] == '-' || head[0] == '+' ? 1 : 0), a)) return false;
            if (negative) a = -a;
        }
        b = 0;
        if (tail.empty()) return true;
        if (tail[0] != '+' && tail[0] != '-') return false;
        if (!number(std::string_view(tail).substr(1), b)) return false;
        if (tail[0] == '-') b = -b;
        return true;
    }

    bool pseudoClass(Tsimple& t, Tcount& count) {
        std::string name;
        if (!ident(name)) return false;
        for (char& c : name) c = lowerAscii(c);
        t.kind = Tkind::pseudo;
        static const std::unordered_map<std::string_view, Tpseudo> plain{
            {"root", Tpseudo::root},
            {"first-child", Tpseudo::firstChild},
            {"last-child", Tpseudo::lastChild},
            {"only-child", Tpseudo::onlyChild},
            {"first-of-type", Tpseudo::firstOfType},
            {"last-of-type", Tpseudo::lastOfType},
            {"only-of-type", Tpseudo::onlyOfType},
            {"empty", Tpseudo::empty},
            {"link", Tpseudo::link},
            {"any-link", Tpseudo::link},
            // States of an interactive document: a still picture is in none of them.
            {"visited", Tpseudo::never},
            {"hover", Tpseudo::never},
            {"active", Tpseudo::never},
            {"focus", Tpseudo::never},
            {"focus-within", Tpseudo::never},
            {"focus-visible", Tpseudo::never},
            {"target", Tpseudo::never},
        };
        static const std::unordered_map<std::string_view, Tpseudo> withNumbers{
            {"nth-child", Tpseudo::nthChild},
            {"nth-last-child", Tpseudo::nthLastChild},
            {"nth-of-type", Tpseudo::nthOfType},
            {"nth-last-of-type", Tpseudo::nthLastOfType},
        };
        ++count.classes;
        if (const auto it = plain.find(name); it != plain.end()) {
            t.pseudo = it->second;
            return true;
        }
        std::string_view args;
        if (const auto it = withNumbers.find(name); it != withNumbers.end()) {
            t.pseudo = it->second;
            return arguments(args) && nth(args, t.a, t.b);
        }
        if (name == "lang") {
            t.pseudo = Tpseudo::lang;
            if (!arguments(args)) return false;
            size_t start = 0;
            while (start <= args.size()) {
                const size_t comma = findOutside(args, start, ",");
                std::string_view one = TrimBlanks(args.substr(start, comma == std::string_view::npos ? comma : comma - start));
                if (one.size() >= 2 && (one.front() == '"' || one.front() == '\'') && one.back() == one.front())
                    one = one.substr(1, one.size() - 2);
                if (one.empty()) return false;
                t.langs.emplace_back(one);
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
            return true;
        }
        if (name == "not") {
            --count.classes;  // counts as its most specific argument
            t.pseudo = Tpseudo::notOf;
            if (!arguments(args)) return false;
            std::vector<Tselector> inner;
            TselectorParser p(args);
            if (!p.list(inner)) return false;
            uint32_t best = 0;
            for (Tselector& sel : inner) {
                if (sel.compounds.size() != 1) return false;
                t.inner.push_back(std::move(sel.compounds.front()));
                best = std::max(best, sel.specificity);
            }
            count.ids += best >> 16;
            count.classes += best >> 8 & 0xFF;
            count.types += best & 0xFF;
            return true;
        }
        return false;
    }

    std::string_view s_;
    size_t at_ = 0;
};

// ---- the properties that style may set

const std::unordered_set<std::string_view>& cssProperties() {
    static const std::unordered_set<std::string_view> names{
        "alignment-baseline", "baseline-shift", "clip", "clip-path", "clip-rule", "color", "color-interpolation",
        "color-interpolation-filters", "color-profile", "color-rendering", "cursor", "direction", "display",
        "dominant-baseline", "enable-background", "fill", "fill-opacity", "fill-rule", "filter", "flood-color",
        "flood-opacity", "font", "font-family", "font-size", "font-size-adjust", "font-stretch", "font-style",
        "font-variant", "font-variant-caps", "font-variant-position", "font-weight", "glyph-orientation-horizontal",
        "glyph-orientation-vertical", "image-rendering", "isolation", "kerning", "letter-spacing", "lighting-color",
        "marker", "marker-end", "marker-mid", "marker-start", "mask", "mask-type", "mix-blend-mode", "opacity",
        "overflow", "paint-order", "pointer-events", "shape-rendering", "stop-color", "stop-opacity", "stroke",
        "stroke-dasharray", "stroke-dashoffset", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit",
        "stroke-opacity", "stroke-width", "text-anchor", "text-decoration", "text-decoration-color",
        "text-decoration-line", "text-decoration-style", "text-orientation", "text-rendering", "unicode-bidi",
        "vector-effect", "vertical-align", "visibility", "white-space", "word-spacing", "writing-mode",
    };
    return names;
}

}  // namespace

bool IsCssProperty(std::string_view name) { return cssProperties().count(name) != 0; }

void ParseCssDeclarations(std::string_view text, std::vector<TcssDeclaration>& out) {
    const std::string clean = withoutComments(text);
    const std::string_view all = clean;
    size_t start = 0;
    while (start < all.size()) {
        size_t semi = findOutside(all, start, ";");
        if (semi == std::string_view::npos) semi = all.size();
        const std::string_view decl = all.substr(start, semi - start);
        start = semi + 1;
        const size_t colon = decl.find(':');
        if (colon == std::string_view::npos) continue;
        TcssDeclaration d;
        d.name = ToLowerAscii(TrimBlanks(decl.substr(0, colon)));
        std::string_view value = TrimBlanks(decl.substr(colon + 1));
        const size_t bang = value.rfind('!');
        if (bang != std::string_view::npos && equalsNoCase(TrimBlanks(value.substr(bang + 1)), "important")) {
            d.important = true;
            value = TrimBlanks(value.substr(0, bang));
        }
        d.value = std::string(value);
        if (d.value.empty() || !IsCssProperty(d.name)) continue;
        out.push_back(std::move(d));
    }
}

// ---- the sheet

struct TcssStyleSheet::Timpl {
    struct Trule {
        Tselector selector;
        uint32_t order = 0;
        size_t first = 0, count = 0;  // declarations
    };
    // An element's place among the element children of its parent.
    struct Tplace {
        int64_t index = 0, count = 1;  // 1-based
        int64_t typeIndex = 0, typeCount = 1;
        const TSvgXmlEl* previous = nullptr;
    };

    std::vector<TcssDeclaration> declarations;
    std::vector<Trule> rules;
    uint32_t nextOrder = 0;
    int64_t budget = matchBudget;
    bool rulesCut = false;
    std::unordered_map<const TSvgXmlEl*, Tplace> places;

    const Tplace& place(const TSvgXmlEl& el) {
        if (const auto it = places.find(&el); it != places.end()) return it->second;
        if (!el.parent) return places[&el];
        std::vector<const TSvgXmlEl*> siblings;
        for (const auto& c : el.parent->childs)
            if (!c->isText) siblings.push_back(c.get());
        std::unordered_map<std::string_view, int64_t> typeTotals, typeSeen;
        for (const TSvgXmlEl* s : siblings) ++typeTotals[s->name];
        const TSvgXmlEl* previous = nullptr;
        for (size_t i = 0; i < siblings.size(); ++i) {
            Tplace& p = places[siblings[i]];
            p.index = int64_t(i) + 1;
            p.count = int64_t(siblings.size());
            p.typeIndex = ++typeSeen[siblings[i]->name];
            p.typeCount = typeTotals[siblings[i]->name];
            p.previous = previous;
            previous = siblings[i];
        }
        return places[&el];
    }

    static bool nthMatches(int64_t a, int64_t b, int64_t position) {
        if (a == 0) return position == b;
        const int64_t d = position - b;
        return d % a == 0 && d / a >= 0;
    }

    static std::string language(const TSvgXmlEl& el) {
        for (const TSvgXmlEl* e = &el; e; e = e->parent)
            for (const TSvgAttrib& a : e->attribs)
                if (a.name == "xml:lang" || a.name == "lang") return a.value;
        return std::string();
    }

    static bool attributeMatches(const Tsimple& t, const TSvgXmlEl& el) {
        for (const TSvgAttrib& a : el.attribs) {
            if (a.name != t.name) continue;
            std::string v = a.value, w = t.value;
            if (t.noCase) {
                v = ToLowerAscii(v);
                w = ToLowerAscii(w);
            }
            switch (t.match) {
                case Tmatch::exists: return true;
                case Tmatch::equals: return v == w;
                case Tmatch::includes: {
                    if (w.empty() || w.find_first_of(" \t\r\n") != std::string::npos) return false;
                    size_t i = 0;
                    while (i < v.size()) {
                        while (i < v.size() && isBlank(v[i])) ++i;
                        const size_t s = i;
                        while (i < v.size() && !isBlank(v[i])) ++i;
                        if (v.compare(s, i - s, w) == 0 && i - s == w.size()) return true;
                    }
                    return false;
                }
                case Tmatch::dash: return v == w || (v.size() > w.size() && v.compare(0, w.size(), w) == 0 && v[w.size()] == '-');
                case Tmatch::prefix: return !w.empty() && v.compare(0, w.size(), w) == 0;
                case Tmatch::suffix:
                    return !w.empty() && v.size() >= w.size() && v.compare(v.size() - w.size(), w.size(), w) == 0;
                case Tmatch::substring: return !w.empty() && v.find(w) != std::string::npos;
            }
        }
        return false;
    }

    static bool hasClass(const TSvgXmlEl& el, const std::string& name) {
        for (const TSvgAttrib& a : el.attribs) {
            if (a.name != "class") continue;
            std::string_view v = a.value;
            size_t i = 0;
            while (i < v.size()) {
                while (i < v.size() && isBlank(v[i])) ++i;
                const size_t s = i;
                while (i < v.size() && !isBlank(v[i])) ++i;
                if (i > s && v.substr(s, i - s) == name) return true;
            }
        }
        return false;
    }

    bool simpleMatches(const Tsimple& t, const TSvgXmlEl& el) {
        switch (t.kind) {
            case Tkind::universal: return true;
            case Tkind::type: return el.name == t.name;
            case Tkind::id: {
                const TSvgAttrib* a = el.FindAttrib(GetHash("id"));
                return a && a->name == "id" && a->value == t.value;
            }
            case Tkind::cls: return hasClass(el, t.value);
            case Tkind::attr: return attributeMatches(t, el);
            case Tkind::pseudo: break;
        }
        switch (t.pseudo) {
            case Tpseudo::root: return el.parent == nullptr;
            case Tpseudo::firstChild: return el.parent && place(el).index == 1;
            case Tpseudo::lastChild: return el.parent && place(el).index == place(el).count;
            case Tpseudo::onlyChild: return el.parent && place(el).count == 1;
            case Tpseudo::nthChild: return el.parent && nthMatches(t.a, t.b, place(el).index);
            case Tpseudo::nthLastChild: return el.parent && nthMatches(t.a, t.b, place(el).count - place(el).index + 1);
            case Tpseudo::firstOfType: return el.parent && place(el).typeIndex == 1;
            case Tpseudo::lastOfType: return el.parent && place(el).typeIndex == place(el).typeCount;
            case Tpseudo::onlyOfType: return el.parent && place(el).typeCount == 1;
            case Tpseudo::nthOfType: return el.parent && nthMatches(t.a, t.b, place(el).typeIndex);
            case Tpseudo::nthLastOfType:
                return el.parent && nthMatches(t.a, t.b, place(el).typeCount - place(el).typeIndex + 1);
            case Tpseudo::empty: return el.childs.empty();
            case Tpseudo::notOf:
                for (const Tcompound& c : t.inner)
                    if (compoundMatches(c, el)) return false;
                return true;
            case Tpseudo::lang: {
                const std::string lang = language(el);
                if (lang.empty()) return false;
                for (const std::string& want : t.langs)
                    if (equalsNoCase(lang, want) ||
                        (lang.size() > want.size() && equalsNoCase(std::string_view(lang).substr(0, want.size()), want) &&
                         lang[want.size()] == '-'))
                        return true;
                return false;
            }
            case Tpseudo::link:
                return el.name == "a" && (el.FindAttrib(GetHash("href")) || el.FindAttrib(GetHash("xlink:href")));
            case Tpseudo::never: return false;
        }
        return false;
    }

    bool compoundMatches(const Tcompound& c, const TSvgXmlEl& el) {
        if (--budget < 0) return false;
        for (const Tsimple& t : c.parts)
            if (!simpleMatches(t, el)) return false;
        return true;
    }

    // Right to left: the compound at index matches el and what stands before it matches el's
    // ancestors or earlier siblings as its combinator asks.
    bool matches(const Tselector& sel, size_t index, const TSvgXmlEl& el) {
        if (!compoundMatches(sel.compounds[index], el)) return false;
        if (index == 0) return true;
        switch (sel.compounds[index].combinator) {
            case '>': return el.parent && matches(sel, index - 1, *el.parent);
            case '+': {
                const TSvgXmlEl* p = el.parent ? place(el).previous : nullptr;
                return p && matches(sel, index - 1, *p);
            }
            case '~':
                for (const TSvgXmlEl* p = el.parent ? place(el).previous : nullptr; p && budget > 0; p = place(*p).previous)
                    if (matches(sel, index - 1, *p)) return true;
                return false;
            default:
                for (const TSvgXmlEl* p = el.parent; p && budget > 0; p = p->parent)
                    if (matches(sel, index - 1, *p)) return true;
                return false;
        }
    }
};

TcssStyleSheet::TcssStyleSheet() : impl_(std::make_unique<Timpl>()) {}
TcssStyleSheet::~TcssStyleSheet() = default;

bool TcssStyleSheet::Empty() const { return impl_->rules.empty(); }
bool TcssStyleSheet::RulesCut() const { return impl_->rulesCut; }
bool TcssStyleSheet::MatchingStopped() const { return impl_->budget <= 0; }

void TcssStyleSheet::Parse(std::string_view source) {
    const std::string css = withoutComments(source);
    const std::string_view all = css;
    size_t i = 0;
    while (i < all.size()) {
        while (i < all.size() && isBlank(all[i])) ++i;
        if (i < all.size() && impl_->rules.size() >= maxRules) {
            impl_->rulesCut = true;
            break;
        }
        // The markers of an HTML comment around a sheet are no part of it.
        if (all.substr(i, 4) == "<!--") {
            i += 4;
            continue;
        }
        if (all.substr(i, 3) == "-->") {
            i += 3;
            continue;
        }
        if (i >= all.size()) break;
        const size_t open = findOutside(all, i, all[i] == '@' ? "{;" : "{");
        if (open == std::string_view::npos) break;
        const std::string_view prelude = TrimBlanks(all.substr(i, open - i));
        if (all[open] == ';') {  // a statement at-rule (@import, @charset, @namespace)
            i = open + 1;
            continue;
        }
        size_t close = open + 1;
        for (int level = 1; close < all.size(); ++close) {
            if (all[close] == '"' || all[close] == '\'') {
                const size_t end = all.find(all[close], close + 1);
                if (end == std::string_view::npos) break;
                close = end;
            } else if (all[close] == '{') {
                ++level;
            } else if (all[close] == '}' && --level == 0) {
                break;
            }
        }
        const std::string_view body = all.substr(open + 1, std::min(close, all.size()) - open - 1);
        i = close + 1;
        if (prelude.empty() || prelude[0] == '@') continue;
        std::vector<Tselector> selectors;
        TselectorParser parser(prelude);
        if (!parser.list(selectors)) continue;
        std::vector<TcssDeclaration> declarations;
        ParseCssDeclarations(body, declarations);
        if (declarations.empty()) continue;
        const size_t first = impl_->declarations.size();
        impl_->declarations.insert(impl_->declarations.end(), std::make_move_iterator(declarations.begin()),
                                   std::make_move_iterator(declarations.end()));
        const uint32_t order = impl_->nextOrder++;
        for (Tselector& sel : selectors) {
            if (impl_->rules.size() >= maxRules) {
                impl_->rulesCut = true;
                break;
            }
            impl_->rules.push_back(Timpl::Trule{std::move(sel), order, first, declarations.size()});
        }
    }
}

void TcssStyleSheet::Match(const TSvgXmlEl& element, std::vector<const TcssDeclaration*>& normal,
                           std::vector<const TcssDeclaration*>& important) {
    normal.clear();
    important.clear();
    if (element.isText) return;
    std::vector<const Timpl::Trule*> matched;
    for (const Timpl::Trule& rule : impl_->rules) {
        if (impl_->budget <= 0) break;
        if (impl_->matches(rule.selector, rule.selector.compounds.size() - 1, element)) matched.push_back(&rule);
    }
    std::stable_sort(matched.begin(), matched.end(), [](const Timpl::Trule* a, const Timpl::Trule* b) {
        return a->selector.specificity != b->selector.specificity ? a->selector.specificity < b->selector.specificity
                                                                  : a->order < b->order;
    });
    for (const Timpl::Trule* rule : matched)
        for (size_t k = 0; k < rule->count; ++k) {
            const TcssDeclaration& d = impl_->declarations[rule->first + k];
            (d.important ? important : normal).push_back(&d);
        }
}

}  // namespace trevix
