// The equation tree in markup: Office Math (OMML) and MathML read with libxml2 and written as
// text, and RTF math groups written as RTF and read back through the program's Office Math
// reader of math zones.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "trevix/mathlib/engine/mathTree.h"

namespace trevixmath {

namespace {

// ---- shared helpers

std::string xmlEscaped(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (c < 0x20 || (c >= 0xD800 && c < 0xE000) || c == 0xFFFE || c == 0xFFFF)
                    out += "\xEF\xBF\xBD";
                else
                    out += toUtf8(std::u32string(1, c));
        }
    }
    return out;
}

struct TxmlDoc {
    xmlDocPtr doc = nullptr;
    explicit TxmlDoc(const std::string& text) {
        if (text.size() > 16 * maxTextUnits) throw TmathRefused("The equation is too long.");
        doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc) throw TmathRefused("The markup could not be read.");
    }
    ~TxmlDoc() { xmlFreeDoc(doc); }
    TxmlDoc(const TxmlDoc&) = delete;
    TxmlDoc& operator=(const TxmlDoc&) = delete;
};

std::string localName(xmlNodePtr n) { return n && n->name ? reinterpret_cast<const char*>(n->name) : ""; }

std::string attribute(xmlNodePtr n, const char* name) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    if (!v) return {};
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}
bool hasAttribute(xmlNodePtr n, const char* name) {
    return xmlHasProp(n, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

std::u32string textOf(xmlNodePtr n) {
    xmlChar* v = xmlNodeGetContent(n);
    if (!v) return {};
    std::u32string s = fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

std::vector<xmlNodePtr> elements(xmlNodePtr n) {
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out.push_back(c);
    return out;
}

xmlNodePtr child(xmlNodePtr n, const char* name) {
    for (xmlNodePtr c : elements(n))
        if (localName(c) == name) return c;
    return nullptr;
}

xmlNodePtr findElement(xmlNodePtr n, const char* name, int depth = 0) {
    if (!n || depth > 4 * maxNesting) return nullptr;
    if (n->type == XML_ELEMENT_NODE && localName(n) == name) return n;
    for (xmlNodePtr c = n->children; c; c = c->next)
        if (xmlNodePtr f = findElement(c, name, depth + 1)) return f;
    return nullptr;
}

char32_t firstChar(const std::string& utf8, char32_t fallback) {
    const std::u32string s = fromUtf8(utf8);
    return s.empty() ? fallback : s[0];
}

Tnode rowOf(std::vector<Tnode> items) {
    Tnode r;
    r.args = std::move(items);
    return r;
}

// A matrix's cells row by row, short rows filled up to the widest; the column count in its flag.
void fillGrid(Tnode& n, std::vector<std::vector<Tnode>>& rows, size_t cols) {
    if (rows.size() * cols > maxNodes) throw TmathRefused("The equation is too large.");
    for (auto& r : rows) {
        r.resize(cols);
        for (Tnode& e : r) n.args.push_back(std::move(e));
    }
    n.flag = static_cast<int32_t>(cols);
}

void guard(int32_t depth) {
    if (depth > 2 * maxNesting) throw TmathRefused("The equation nests too deeply.");
}

bool isNaryChar(char32_t c) {
    return c == 0x2211 || c == 0x220F || c == 0x2210 || (c >= 0x222B && c <= 0x2233) || (c >= 0x22C0 && c <= 0x22C3) ||
        (c >= 0x2A00 && c <= 0x2A0C);
}
bool isIntegralChar(char32_t c) { return (c >= 0x222B && c <= 0x2233) || c == 0x2A0C; }

// ---- Office Math

class TommlReader {
public:
    Tnode row(xmlNodePtr parent, int32_t depth) {
        guard(depth);
        Tnode r;
        for (xmlNodePtr c : elements(parent)) {
            const std::string name = localName(c);
            if (name.size() > 2 && name.compare(name.size() - 2, 2, "Pr") == 0) continue;
            Tnode n = element(c, depth + 1);
            if (n.kind == Tkind::row)
                for (Tnode& k : n.args) r.args.push_back(std::move(k));
            else
                r.args.push_back(std::move(n));
        }
        return r;
    }

private:
    static std::string prop(xmlNodePtr n, const char* pr, const char* name, bool& found) {
        xmlNodePtr p = child(child(n, pr), name);
        found = p != nullptr;
        return p ? attribute(p, "val") : std::string();
    }
    static std::string prop(xmlNodePtr n, const char* pr, const char* name) {
        bool found = false;
        return prop(n, pr, name, found);
    }
    // The character a property names: `absent` without the property, `empty` for an empty value.
    static char32_t charProp(xmlNodePtr n, const char* pr, const char* name, char32_t absent, char32_t empty) {
        bool found = false;
        const std::string v = prop(n, pr, name, found);
        return found ? firstChar(v, empty) : absent;
    }
    Tnode arg(xmlNodePtr n, const char* name, int32_t depth) { return row(child(n, name), depth); }

    Tnode element(xmlNodePtr c, int32_t depth) {
        guard(depth);
        const std::string name = localName(c);
        Tnode n;
        if (name == "r") {
            std::u32string text;
            for (xmlNodePtr t : elements(c))
                if (localName(t) == "t") text += textOf(t);
            n = Tnode::makeRun(std::move(text));
            const std::string sty = prop(c, "rPr", "sty");
            if (sty == "p")
                n.style = 1;
            else if (sty == "b")
                n.style = 2;
            else if (sty == "bi")
                n.style = 3;
            if (child(child(c, "rPr"), "nor")) n.style = 1;
            return n;
        }
        if (name == "f") {
            n.kind = Tkind::frac;
            const std::string type = prop(c, "fPr", "type");
            n.flag = type == "skw" ? 1 : type == "lin" ? 2 : type == "noBar" ? 3 : 0;
            n.args = {arg(c, "num", depth), arg(c, "den", depth)};
            return n;
        }
        if (name == "sSub" || name == "sSup" || name == "sSubSup" || name == "sPre") {
            n.kind = name == "sSub" ? Tkind::sSub
                : name == "sSup"    ? Tkind::sSup
                : name == "sSubSup" ? Tkind::sSubSup
                                    : Tkind::sPre;
            if (n.kind == Tkind::sSub)
                n.args = {arg(c, "e", depth), arg(c, "sub", depth)};
            else if (n.kind == Tkind::sSup)
                n.args = {arg(c, "e", depth), arg(c, "sup", depth)};
            else if (n.kind == Tkind::sSubSup)
                n.args = {arg(c, "e", depth), arg(c, "sub", depth), arg(c, "sup", depth)};
            else
                n.args = {arg(c, "sub", depth), arg(c, "sup", depth), arg(c, "e", depth)};
            return n;
        }
        if (name == "rad") {
            n.kind = Tkind::rad;
            const std::string hide = prop(c, "radPr", "degHide");
            n.args = {arg(c, "deg", depth), arg(c, "e", depth)};
            n.flag = (hide == "1" || hide == "on" || hide == "true") || n.args[0].isEmptyRow() ? 1 : 0;
            if (n.flag) n.args[0] = Tnode{};
            return n;
        }
        if (name == "nary") {
            n.kind = Tkind::nary;
            n.chr = charProp(c, "naryPr", "chr", 0x222B, 0x222B);
            const std::string loc = prop(c, "naryPr", "limLoc");
            n.flag = loc.empty() ? (isIntegralChar(n.chr) ? 0 : 1) : loc == "undOvr" ? 1 : 0;
            n.args = {arg(c, "sub", depth), arg(c, "sup", depth), arg(c, "e", depth)};
            return n;
        }
        if (name == "d") {
            n.kind = Tkind::delim;
            n.chr = charProp(c, "dPr", "begChr", '(', 0);
            n.chr2 = charProp(c, "dPr", "endChr", ')', 0);
            for (xmlNodePtr e : elements(c))
                if (localName(e) == "e") n.args.push_back(row(e, depth + 1));
            return n;
        }
        if (name == "func") {
            n.kind = Tkind::func;
            n.args = {arg(c, "fName", depth), arg(c, "e", depth)};
            return n;
        }
        if (name == "acc") {
            n.kind = Tkind::acc;
            n.chr = charProp(c, "accPr", "chr", 0x302, 0x302);
            n.args = {arg(c, "e", depth)};
            return n;
        }
        if (name == "bar") {
            n.kind = Tkind::bar;
            n.flag = prop(c, "barPr", "pos") == "top" ? 0 : 1;
            n.args = {arg(c, "e", depth)};
            return n;
        }
        if (name == "box" || name == "borderBox") {
            n.kind = name == "box" ? Tkind::box : Tkind::borderBox;
            n.args = {arg(c, "e", depth)};
            return n;
        }
        if (name == "groupChr") {
            n.kind = Tkind::groupChr;
            n.chr = charProp(c, "groupChrPr", "chr", 0x23DF, 0x23DF);
            n.flag = prop(c, "groupChrPr", "pos") == "top" ? 1 : 0;
            n.args = {arg(c, "e", depth)};
            return n;
        }
        if (name == "limLow" || name == "limUpp") {
            n.kind = name == "limLow" ? Tkind::limLow : Tkind::limUpp;
            n.args = {arg(c, "e", depth), arg(c, "lim", depth)};
            return n;
        }
        if (name == "eqArr") {
            n.kind = Tkind::eqArr;
            n.flag = 1;
            for (xmlNodePtr e : elements(c))
                if (localName(e) == "e") n.args.push_back(row(e, depth + 1));
            return n;
        }
        if (name == "m") {
            n.kind = Tkind::matrix;
            std::vector<std::vector<Tnode>> rows;
            size_t cols = 1;
            for (xmlNodePtr mr : elements(c)) {
                if (localName(mr) != "mr") continue;
                rows.emplace_back();
                for (xmlNodePtr e : elements(mr))
                    if (localName(e) == "e") rows.back().push_back(row(e, depth + 1));
                cols = std::max(cols, rows.back().size());
            }
            fillGrid(n, rows, cols);
            return n;
        }
        // Anything else (phantoms, groups, a nested oMath) gives what it holds.
        return row(c, depth);
    }
};

// One walk of the tree writes Office Math markup and RTF math groups alike: both name the same
// elements and properties (RTF with an "m" in front) and differ only in how they are spelt.
class TofficeMathSyntax {
public:
    virtual ~TofficeMathSyntax() = default;
    virtual void open(std::string& out, const char* name) const = 0;
    virtual void close(std::string& out, const char* name) const = 0;
    virtual void prop(std::string& out, const char* name, const std::u32string& value) const = 0;
    virtual void run(std::string& out, const Tnode& n) const = 0;
};

class TommlSyntax final : public TofficeMathSyntax {
public:
    void open(std::string& out, const char* name) const override { out += std::string("<m:") + name + ">"; }
    void close(std::string& out, const char* name) const override { out += std::string("</m:") + name + ">"; }
    void prop(std::string& out, const char* name, const std::u32string& value) const override {
        out += std::string("<m:") + name + " m:val=\"" + xmlEscaped(value) + "\"/>";
    }
    void run(std::string& out, const Tnode& n) const override {
        out += "<m:r>";
        if (n.style)
            out += std::string("<m:rPr><m:sty m:val=\"") +
                (n.style == 1       ? "p"
                     : n.style == 2 ? "b"
                                    : "bi") +
                "\"/></m:rPr>";
        out += "<m:t>" + xmlEscaped(n.text) + "</m:t></m:r>";
    }
};

void rtfText(std::string& out, const std::u32string& text);

class TrtfSyntax final : public TofficeMathSyntax {
public:
    void open(std::string& out, const char* name) const override { out += std::string("{\\m") + name; }
    void close(std::string& out, const char*) const override { out += "}"; }
    void prop(std::string& out, const char* name, const std::u32string& value) const override {
        out += std::string("{\\m") + name + " ";
        rtfText(out, value);
        out += "}";
    }
    void run(std::string& out, const Tnode& n) const override {
        out += "{\\mr";
        if (n.style)
            out += std::string("{\\mrPr{\\msty") + (n.style == 1 ? "0" : n.style == 2 ? "1" : "3") + "}}";
        else
            out += " ";
        rtfText(out, n.text);
        out += "}";
    }
};

class TofficeMathWriter {
public:
    explicit TofficeMathWriter(const TofficeMathSyntax& syntax) : x_(syntax) {}
    std::string out;

    void row(const Tnode& r) {
        if (r.kind != Tkind::row) {
            element(r);
            return;
        }
        for (const Tnode& e : r.args) element(e);
    }

private:
    const TofficeMathSyntax& x_;

    void arg(const char* name, const Tnode& r) {
        x_.open(out, name);
        row(r);
        x_.close(out, name);
    }
    void prop(const char* name, const std::u32string& v) { x_.prop(out, name, v); }
    void chr(const char* name, char32_t c) { prop(name, c ? std::u32string(1, c) : std::u32string()); }
    // An element of the given name with its arguments, each named as given.
    void structure(const char* name, std::initializer_list<const char*> argNames, const Tnode& n) {
        x_.open(out, name);
        size_t k = 0;
        for (const char* a : argNames) arg(a, n.args[k++]);
        x_.close(out, name);
    }
    // An element whose property group holds the props the function writes.
    template <class F>
    void withProps(const char* name, const char* props, F&& writeProps) {
        x_.open(out, name);
        x_.open(out, props);
        writeProps();
        x_.close(out, props);
    }
    void repeated(const char* name, const Tnode& n) {
        x_.open(out, name);
        for (const Tnode& e : n.args) arg("e", e);
        x_.close(out, name);
    }

    void element(const Tnode& n) {
        switch (n.kind) {
            case Tkind::row: row(n); return;
            case Tkind::run: x_.run(out, n); return;
            case Tkind::frac:
                x_.open(out, "f");
                if (n.flag) {
                    x_.open(out, "fPr");
                    prop("type", n.flag == 1 ? U"skw" : n.flag == 2 ? U"lin" : U"noBar");
                    x_.close(out, "fPr");
                }
                arg("num", n.args[0]);
                arg("den", n.args[1]);
                x_.close(out, "f");
                return;
            case Tkind::sSub: structure("sSub", {"e", "sub"}, n); return;
            case Tkind::sSup: structure("sSup", {"e", "sup"}, n); return;
            case Tkind::sSubSup: structure("sSubSup", {"e", "sub", "sup"}, n); return;
            case Tkind::sPre: structure("sPre", {"sub", "sup", "e"}, n); return;
            case Tkind::rad:
                x_.open(out, "rad");
                if (n.flag) {
                    x_.open(out, "radPr");
                    prop("degHide", U"1");
                    x_.close(out, "radPr");
                }
                arg("deg", n.args[0]);
                arg("e", n.args[1]);
                x_.close(out, "rad");
                return;
            case Tkind::nary:
                withProps("nary", "naryPr", [&] {
                    chr("chr", n.chr);
                    prop("limLoc", n.flag ? U"undOvr" : U"subSup");
                    if (n.args[0].isEmptyRow()) prop("subHide", U"1");
                    if (n.args[1].isEmptyRow()) prop("supHide", U"1");
                });
                arg("sub", n.args[0]);
                arg("sup", n.args[1]);
                arg("e", n.args[2]);
                x_.close(out, "nary");
                return;
            case Tkind::delim:
                withProps("d", "dPr", [&] {
                    chr("begChr", n.chr);
                    chr("endChr", n.chr2);
                });
                for (const Tnode& e : n.args) arg("e", e);
                x_.close(out, "d");
                return;
            case Tkind::func: structure("func", {"fName", "e"}, n); return;
            case Tkind::acc:
                withProps("acc", "accPr", [&] { chr("chr", n.chr); });
                arg("e", n.args[0]);
                x_.close(out, "acc");
                return;
            case Tkind::bar:
                withProps("bar", "barPr", [&] { prop("pos", n.flag ? U"bot" : U"top"); });
                arg("e", n.args[0]);
                x_.close(out, "bar");
                return;
            case Tkind::box: structure("box", {"e"}, n); return;
            case Tkind::borderBox: structure("borderBox", {"e"}, n); return;
            case Tkind::groupChr:
                withProps("groupChr", "groupChrPr", [&] {
                    chr("chr", n.chr);
                    prop("pos", n.flag ? U"top" : U"bot");
                });
                arg("e", n.args[0]);
                x_.close(out, "groupChr");
                return;
            case Tkind::limLow: structure("limLow", {"e", "lim"}, n); return;
            case Tkind::limUpp: structure("limUpp", {"e", "lim"}, n); return;
            case Tkind::eqArr: repeated("eqArr", n); return;
            case Tkind::matrix: {
                x_.open(out, "m");
                const size_t cols = static_cast<size_t>(std::max(1, n.flag));
                for (size_t k = 0; k < n.args.size(); ++k) {
                    if (k % cols == 0) {
                        if (k) x_.close(out, "mr");
                        x_.open(out, "mr");
                    }
                    arg("e", n.args[k]);
                }
                if (!n.args.empty()) x_.close(out, "mr");
                x_.close(out, "m");
                return;
            }
        }
    }
};

// ---- MathML

std::string hexColor(uint32_t argb) {
    char b[8];
    std::snprintf(b, sizeof b, "#%06X", unsigned(argb & 0xFFFFFF));
    return b;
}

uint32_t parseColor(const std::string& v) {
    static const struct {
        const char* name;
        uint32_t rgb;
    } named[] = {{"red", 0xFF0000},   {"green", 0x008000},  {"blue", 0x0000FF},   {"black", 0x000000},
                 {"white", 0xFFFFFF}, {"yellow", 0xFFFF00}, {"gray", 0x808000},   {"fuchsia", 0xFF00FF},
                 {"aqua", 0x00FFFF},  {"lime", 0x00FF00},   {"maroon", 0x800000}, {"navy", 0x000080},
                 {"olive", 0x808000}, {"purple", 0x800080}, {"silver", 0xC0C0C0}, {"teal", 0x008080}};
    if (v.size() == 7 && v[0] == '#') {
        unsigned rgb = 0;
        if (std::sscanf(v.c_str() + 1, "%x", &rgb) == 1) return 0xFF000000u | rgb;
    }
    if (v.size() == 4 && v[0] == '#') {
        unsigned rgb = 0;
        if (std::sscanf(v.c_str() + 1, "%x", &rgb) == 1)
            return 0xFF000000u | ((rgb & 0xF00) * 0x1100) | ((rgb & 0xF0) * 0x110) | ((rgb & 0xF) * 0x11);
    }
    for (const auto& n : named)
        if (v == n.name) return 0xFF000000u | n.rgb;
    return 0;
}

bool isMathOperator(char32_t c) {
    if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.');
    if (c == 0x2202 || c == 0x2207 || c == 0x221E || (c >= 0x2100 && c <= 0x214F)) return false;
    return (c >= 0x2000 && c <= 0x2BFF) || c == 0xB1 || c == 0xD7 || c == 0xF7 || c == 0xAC || c == 0xB7 || c == 0xA6;
}

bool isOpenFence(char32_t c) {
    return c == '(' || c == '[' || c == '{' || c == 0x27E8 || c == 0x230A || c == 0x2308 || c == '|' || c == 0x2016;
}
bool isCloseFence(char32_t c) {
    return c == ')' || c == ']' || c == '}' || c == 0x27E9 || c == 0x230B || c == 0x2309 || c == '|' || c == 0x2016;
}

class TmathMLReader {
public:
    Tnode row(xmlNodePtr parent, int32_t depth, uint32_t color) {
        guard(depth);
        std::vector<Tnode> items;
        for (xmlNodePtr c : elements(parent)) {
            Tnode n = element(c, depth + 1, color);
            // Elements that give nothing (spaces, empty rows) leave no trace.
            if (n.isEmptyRow()) continue;
            items.push_back(std::move(n));
        }
        return rowOf(gather(fences(std::move(items))));
    }

private:
    static bool singleRun(const Tnode& n, char32_t& c) {
        const Tnode* e = &n;
        if (e->kind == Tkind::row && e->args.size() == 1) e = &e->args[0];
        if (e->kind != Tkind::run || e->text.size() != 1) return false;
        c = e->text[0];
        return true;
    }

    // An operator run that opens a fence, up to its closing partner, becomes a delimiter.
    std::vector<Tnode> fences(std::vector<Tnode> items) {
        std::vector<Tnode> out;
        for (size_t k = 0; k < items.size(); ++k) {
            char32_t c = 0;
            if (singleRun(items[k], c) && isOpenFence(c) && items[k].flag2 == 1) {
                int32_t level = 0;
                size_t close = k + 1;
                for (; close < items.size(); ++close) {
                    char32_t d = 0;
                    if (!singleRun(items[close], d) || items[close].flag2 != 1) continue;
                    if (d == c && c == '|') break;
                    if (isOpenFence(d) && d != '|')
                        ++level;
                    else if (isCloseFence(d) && level-- == 0)
                        break;
                }
                if (close < items.size()) {
                    Tnode d;
                    d.kind = Tkind::delim;
                    d.chr = c;
                    singleRun(items[close], d.chr2);
                    std::vector<Tnode> inner(std::make_move_iterator(items.begin() + long(k) + 1),
                                             std::make_move_iterator(items.begin() + long(close)));
                    d.args.push_back(rowOf(std::move(inner)));
                    out.push_back(std::move(d));
                    k = close;
                    continue;
                }
            }
            out.push_back(std::move(items[k]));
        }
        return out;
    }

    static bool mergeable(const Tnode& n) { return n.kind == Tkind::run && n.flag2 == 0 && n.style != 1; }

    // Letters and digits of one style make one run; a name before U+2061 becomes a function of the
    // element after it; a scripted n-ary operator takes the rest of its row as its body.
    static std::vector<Tnode> gather(std::vector<Tnode> items) {
        std::vector<Tnode> out;
        for (size_t k = 0; k < items.size(); ++k) {
            Tnode& n = items[k];
            char32_t c = 0;
            if (n.kind == Tkind::nary && n.args[2].isEmptyRow() && k + 1 < items.size()) {
                std::vector<Tnode> rest(std::make_move_iterator(items.begin() + long(k) + 1),
                                        std::make_move_iterator(items.end()));
                n.args[2] = rowOf(gather(std::move(rest)));
                out.push_back(std::move(n));
                break;
            }
            if (singleRun(n, c) && c == 0x2061 && !out.empty()) {
                Tnode f;
                f.kind = Tkind::func;
                Tnode name = std::move(out.back());
                out.pop_back();
                f.args.push_back(name.kind == Tkind::row ? std::move(name) : rowOf({std::move(name)}));
                if (k + 1 < items.size()) {
                    Tnode e = std::move(items[++k]);
                    f.args.push_back(e.kind == Tkind::row ? std::move(e) : rowOf({std::move(e)}));
                } else {
                    f.args.emplace_back();
                }
                out.push_back(std::move(f));
                continue;
            }
            if (!out.empty() && mergeable(out.back()) && mergeable(n) && out.back().style == n.style &&
                out.back().color == n.color) {
                out.back().text += n.text;
                continue;
            }
            out.push_back(std::move(n));
        }
        for (Tnode& n : out)
            if (n.kind == Tkind::run) n.flag2 = 0;
        return out;
    }

    Tnode arg(const std::vector<xmlNodePtr>& kids, size_t k, int32_t depth, uint32_t color) {
        if (k >= kids.size()) return Tnode{};
        Tnode n = element(kids[k], depth, color);
        return n.kind == Tkind::row ? n : rowOf({std::move(n)});
    }

    static Tnode scriptsOrNary(Tnode base, Tnode sub, Tnode sup, bool under) {
        char32_t c = 0;
        if (singleRun(base, c) && isNaryChar(c)) {
            Tnode n;
            n.kind = Tkind::nary;
            n.chr = c;
            n.flag = under ? 1 : 0;
            n.args = {std::move(sub), std::move(sup), Tnode{}};
            return n;
        }
        Tnode n;
        if (!under) {
            if (sub.isEmptyRow())
                n.kind = Tkind::sSup, n.args = {std::move(base), std::move(sup)};
            else if (sup.isEmptyRow())
                n.kind = Tkind::sSub, n.args = {std::move(base), std::move(sub)};
            else
                n.kind = Tkind::sSubSup, n.args = {std::move(base), std::move(sub), std::move(sup)};
            return n;
        }
        // Under and over: accents, bars, group characters, else limits.
        char32_t mark = 0;
        if (sub.isEmptyRow() && singleRun(sup, mark)) {
            if (mark == 0xAF || mark == 0x203E || mark == '_') {
                n.kind = Tkind::bar, n.flag = 0, n.args = {std::move(base)};
                return n;
            }
            if (mark >= 0x23DC && mark <= 0x23DF) {
                n.kind = Tkind::groupChr, n.chr = mark, n.flag = 1, n.args = {std::move(base)};
                return n;
            }
            if ((mark >= 0x300 && mark <= 0x36F) || mark == '^' || mark == '~' || mark == 0x2D9 || mark == 0x2192 ||
                mark == 0x2C6 || mark == 0x2DC) {
                n.kind = Tkind::acc, n.chr = mark, n.args = {std::move(base)};
                return n;
            }
        }
        if (sup.isEmptyRow() && singleRun(sub, mark)) {
            if (mark == '_' || mark == 0x332 || mark == 0xAF || mark == 0x203E) {
                n.kind = Tkind::bar, n.flag = 1, n.args = {std::move(base)};
                return n;
            }
            if (mark >= 0x23DC && mark <= 0x23DF) {
                n.kind = Tkind::groupChr, n.chr = mark, n.flag = 0, n.args = {std::move(base)};
                return n;
            }
        }
        if (sup.isEmptyRow()) {
            n.kind = Tkind::limLow, n.args = {std::move(base), std::move(sub)};
            return n;
        }
        if (sub.isEmptyRow()) {
            n.kind = Tkind::limUpp, n.args = {std::move(base), std::move(sup)};
            return n;
        }
        Tnode low;
        low.kind = Tkind::limLow;
        low.args = {std::move(base), std::move(sub)};
        n.kind = Tkind::limUpp;
        n.args = {rowOf({std::move(low)}), std::move(sup)};
        return n;
    }

    Tnode token(xmlNodePtr c, const std::string& name, uint32_t color) {
        std::u32string text = textOf(c);
        // Blanks around a token's text are not part of it.
        while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t')) text.pop_back();
        size_t start = 0;
        while (start < text.size() && (text[start] == ' ' || text[start] == '\n' || text[start] == '\t')) ++start;
        text.erase(0, start);
        Tnode n = Tnode::makeRun(std::move(text));
        n.color = color;
        const std::string variant = attribute(c, "mathvariant");
        if (name == "mtext" || name == "ms" || (name == "mi" && variant == "normal" && n.text.size() == 1))
            n.style = 1;
        else if (variant == "bold")
            n.style = 2;
        else if (variant == "bold-italic")
            n.style = 3;
        if (name == "mo") n.flag2 = 1;  // an operator: may be a fence
        return n;
    }

    Tnode element(xmlNodePtr c, int32_t depth, uint32_t color) {
        guard(depth);
        const std::string name = localName(c);
        const std::vector<xmlNodePtr> kids = elements(c);
        if (name == "mi" || name == "mn" || name == "mo" || name == "mtext" || name == "ms")
            return token(c, name, color);
        if (name == "mstyle" || name == "mrow" || name == "mpadded" || name == "mphantom" || name == "math" ||
            name == "merror") {
            const uint32_t own = parseColor(attribute(c, "mathcolor"));
            return row(c, depth, own ? own : color);
        }
        if (name == "semantics") return kids.empty() ? Tnode{} : element(kids[0], depth + 1, color);
        Tnode n;
        if (name == "mfrac") {
            n.kind = Tkind::frac;
            const std::string thickness = attribute(c, "linethickness");
            n.flag = attribute(c, "bevelled") == "true"                          ? 1
                : (thickness == "0" || thickness == "0px" || thickness == "0pt") ? 3
                                                                                 : 0;
            n.args = {arg(kids, 0, depth + 1, color), arg(kids, 1, depth + 1, color)};
            return n;
        }
        if (name == "msup")
            return scriptsOrNary(arg(kids, 0, depth + 1, color), Tnode{}, arg(kids, 1, depth + 1, color), false);
        if (name == "msub")
            return scriptsOrNary(arg(kids, 0, depth + 1, color), arg(kids, 1, depth + 1, color), Tnode{}, false);
        if (name == "msubsup")
            return scriptsOrNary(arg(kids, 0, depth + 1, color), arg(kids, 1, depth + 1, color),
                                 arg(kids, 2, depth + 1, color), false);
        if (name == "mover")
            return scriptsOrNary(arg(kids, 0, depth + 1, color), Tnode{}, arg(kids, 1, depth + 1, color), true);
        if (name == "munder")
            return scriptsOrNary(arg(kids, 0, depth + 1, color), arg(kids, 1, depth + 1, color), Tnode{}, true);
        if (name == "munderover")
            return scriptsOrNary(arg(kids, 0, depth + 1, color), arg(kids, 1, depth + 1, color),
                                 arg(kids, 2, depth + 1, color), true);
        if (name == "msqrt") {
            n.kind = Tkind::rad;
            n.flag = 1;
            n.args = {Tnode{}, row(c, depth + 1, color)};
            return n;
        }
        if (name == "mroot") {
            n.kind = Tkind::rad;
            n.args = {arg(kids, 1, depth + 1, color), arg(kids, 0, depth + 1, color)};
            return n;
        }
        if (name == "mfenced") {
            n.kind = Tkind::delim;
            n.chr = hasAttribute(c, "open") ? firstChar(attribute(c, "open"), 0) : '(';
            n.chr2 = hasAttribute(c, "close") ? firstChar(attribute(c, "close"), 0) : ')';
            for (size_t k = 0; k < kids.size(); ++k) n.args.push_back(arg(kids, k, depth + 1, color));
            if (n.args.empty()) n.args.emplace_back();
            return n;
        }
        if (name == "menclose") {
            n.kind = Tkind::borderBox;
            n.args = {row(c, depth + 1, color)};
            return n;
        }
        if (name == "mtable") {
            // One column shown in display style is an equation array.
            const bool array = attribute(c, "displaystyle") == "true";
            n.kind = Tkind::matrix;
            std::vector<std::vector<Tnode>> rows;
            size_t cols = 1;
            for (xmlNodePtr tr : kids) {
                rows.emplace_back();
                for (xmlNodePtr td : elements(tr)) rows.back().push_back(row(td, depth + 2, color));
                cols = std::max(cols, rows.back().size());
            }
            fillGrid(n, rows, cols);
            if (array && cols == 1) n.kind = Tkind::eqArr;
            return n;
        }
        if (name == "mmultiscripts") {
            Tnode base = arg(kids, 0, depth + 1, color);
            size_t pre = kids.size();
            for (size_t k = 0; k < kids.size(); ++k)
                if (localName(kids[k]) == "mprescripts") pre = k;
            if (pre < kids.size()) {
                n.kind = Tkind::sPre;
                n.args = {arg(kids, pre + 1, depth + 1, color), arg(kids, pre + 2, depth + 1, color), std::move(base)};
                return n;
            }
            return scriptsOrNary(std::move(base), arg(kids, 1, depth + 1, color), arg(kids, 2, depth + 1, color),
                                 false);
        }
        if (name == "mspace" || name == "none" || name == "mprescripts" || name == "annotation") return Tnode{};
        return row(c, depth, color);
    }
};

class TmathMLWriter {
public:
    std::string out;

    void row(const Tnode& r, bool wrap) {
        // A run of letters and digits is written as several tokens, which must stay one argument.
        const bool many = r.kind == Tkind::row &&
            (r.args.size() != 1 || (r.args[0].kind == Tkind::run && r.args[0].style != 1 && r.args[0].text.size() > 1));
        if (wrap && many) out += "<mrow>";
        if (r.kind != Tkind::row)
            element(r);
        else
            for (const Tnode& e : r.args) element(e);
        if (wrap && many) out += "</mrow>";
    }

private:
    void op(char32_t c) { out += "<mo>" + xmlEscaped(std::u32string(1, c)) + "</mo>"; }

    void run(const Tnode& n, bool asName) {
        const bool colored = n.color != 0;
        if (colored) out += "<mstyle mathcolor=\"" + hexColor(n.color) + "\">";
        if (n.style == 1) {
            out += "<mtext>" + xmlEscaped(n.text) + "</mtext>";
        } else if (asName) {
            out += "<mi>" + xmlEscaped(n.text) + "</mi>";
        } else {
            const char* variant = n.style == 2 ? " mathvariant=\"bold\""
                : n.style == 3                 ? " mathvariant=\"bold-italic\""
                                               : "";
            for (size_t k = 0; k < n.text.size();) {
                const char32_t c = n.text[k];
                if ((c >= '0' && c <= '9') || c == '.') {
                    size_t e = k;
                    while (e < n.text.size() && ((n.text[e] >= '0' && n.text[e] <= '9') || n.text[e] == '.')) ++e;
                    out += std::string("<mn") + variant + ">" + xmlEscaped(n.text.substr(k, e - k)) + "</mn>";
                    k = e;
                } else if (isMathOperator(c)) {
                    op(c);
                    ++k;
                } else {
                    out += std::string("<mi") + variant + ">" + xmlEscaped(std::u32string(1, c)) + "</mi>";
                    ++k;
                }
            }
        }
        if (colored) out += "</mstyle>";
    }

    void two(const char* tag, const Tnode& a, const Tnode& b) {
        out += std::string("<") + tag + ">";
        row(a, true);
        row(b, true);
        out += std::string("</") + tag + ">";
    }

    void element(const Tnode& n) {
        switch (n.kind) {
            case Tkind::row: row(n, true); return;
            case Tkind::run: run(n, false); return;
            case Tkind::frac:
                if (n.flag == 2) {
                    // A linear fraction stays on the line.
                    out += "<mrow>";
                    row(n.args[0], true);
                    op('/');
                    row(n.args[1], true);
                    out += "</mrow>";
                    return;
                }
                out += n.flag == 1 ? "<mfrac bevelled=\"true\">"
                    : n.flag == 3  ? "<mfrac linethickness=\"0\">"
                                   : "<mfrac>";
                row(n.args[0], true);
                row(n.args[1], true);
                out += "</mfrac>";
                return;
            case Tkind::sSub: two("msub", n.args[0], n.args[1]); return;
            case Tkind::sSup: two("msup", n.args[0], n.args[1]); return;
            case Tkind::sSubSup:
                out += "<msubsup>";
                row(n.args[0], true);
                row(n.args[1], true);
                row(n.args[2], true);
                out += "</msubsup>";
                return;
            case Tkind::sPre:
                out += "<mmultiscripts>";
                row(n.args[2], true);
                out += "<mprescripts/>";
                if (n.args[0].isEmptyRow())
                    out += "<none/>";
                else
                    row(n.args[0], true);
                if (n.args[1].isEmptyRow())
                    out += "<none/>";
                else
                    row(n.args[1], true);
                out += "</mmultiscripts>";
                return;
            case Tkind::rad:
                if (n.flag || n.args[0].isEmptyRow()) {
                    out += "<msqrt>";
                    row(n.args[1], false);
                    out += "</msqrt>";
                } else {
                    two("mroot", n.args[1], n.args[0]);
                }
                return;
            case Tkind::nary: {
                const bool sub = !n.args[0].isEmptyRow(), sup = !n.args[1].isEmptyRow();
                out += "<mrow>";
                const char* tag = !sub && !sup ? nullptr
                    : n.flag                   ? (sub && sup ? "munderover"
                                                      : sub  ? "munder"
                                                             : "mover")
                                               : (sub && sup ? "msubsup"
                                                      : sub  ? "msub"
                                                             : "msup");
                if (tag) out += std::string("<") + tag + ">";
                op(n.chr);
                if (sub) row(n.args[0], true);
                if (sup) row(n.args[1], true);
                if (tag) out += std::string("</") + tag + ">";
                row(n.args[2], true);
                out += "</mrow>";
                return;
            }
            case Tkind::delim:
                out += "<mrow>";
                if (n.chr) op(n.chr);
                for (size_t k = 0; k < n.args.size(); ++k) {
                    if (k) op('|');
                    row(n.args[k], true);
                }
                if (n.chr2) op(n.chr2);
                out += "</mrow>";
                return;
            case Tkind::func:
                out += "<mrow>";
                if (n.args[0].args.size() == 1 && n.args[0].args[0].kind == Tkind::run)
                    run(n.args[0].args[0], true);
                else
                    row(n.args[0], true);
                out += "<mo>\xE2\x81\xA1</mo>";
                row(n.args[1], true);
                out += "</mrow>";
                return;
            case Tkind::acc:
                out += "<mover accent=\"true\">";
                row(n.args[0], true);
                op(n.chr);
                out += "</mover>";
                return;
            case Tkind::bar:
                out += n.flag ? "<munder>" : "<mover>";
                row(n.args[0], true);
                op(n.flag ? '_' : 0xAF);
                out += n.flag ? "</munder>" : "</mover>";
                return;
            case Tkind::box: row(n.args[0], true); return;
            case Tkind::borderBox:
                out += "<menclose notation=\"box\">";
                row(n.args[0], false);
                out += "</menclose>";
                return;
            case Tkind::groupChr:
                out += n.flag ? "<mover>" : "<munder>";
                row(n.args[0], true);
                op(n.chr);
                out += n.flag ? "</mover>" : "</munder>";
                return;
            case Tkind::limLow: two("munder", n.args[0], n.args[1]); return;
            case Tkind::limUpp: two("mover", n.args[0], n.args[1]); return;
            case Tkind::eqArr:
            case Tkind::matrix: {
                out += n.kind == Tkind::eqArr ? "<mtable displaystyle=\"true\">" : "<mtable>";
                const size_t cols = n.kind == Tkind::eqArr ? 1 : static_cast<size_t>(std::max(1, n.flag));
                for (size_t k = 0; k < n.args.size(); ++k) {
                    if (k % cols == 0) out += k ? "</mtr><mtr>" : "<mtr>";
                    out += "<mtd>";
                    row(n.args[k], false);
                    out += "</mtd>";
                }
                if (!n.args.empty()) out += "</mtr>";
                out += "</mtable>";
                return;
            }
        }
    }
};

// ---- RTF

void rtfText(std::string& out, const std::u32string& text) {
    for (char32_t c : toU32(toU16(text))) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x80) {
            out += char(c);
        } else {
            for (char16_t u : toU16(std::u32string(1, c))) out += "\\u" + std::to_string(int16_t(u)) + "?";
        }
    }
}

}  // namespace

Tnode parseOmml(const std::string& xml) {
    TxmlDoc doc(xml);
    xmlNodePtr root = xmlDocGetRootElement(doc.doc);
    xmlNodePtr math = findElement(root, "oMath");
    if (!math) throw TmathRefused("No math zone.");
    TommlReader reader;
    Tnode tree = reader.row(math, 0);
    checkBounds(tree);
    return tree;
}

std::string writeOmml(const Tnode& root) {
    static const TommlSyntax syntax;
    TofficeMathWriter w(syntax);
    w.row(root);
    return "<m:oMathPara xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"><m:oMath>" + w.out +
        "</m:oMath></m:oMathPara>";
}

Tnode parseMathML(const std::string& xml) {
    TxmlDoc doc(xml);
    xmlNodePtr math = findElement(xmlDocGetRootElement(doc.doc), "math");
    if (!math) throw TmathRefused("No math element.");
    TmathMLReader reader;
    Tnode tree = reader.row(math, 0, 0);
    checkBounds(tree);
    return tree;
}

std::string writeMathML(const Tnode& root) {
    TmathMLWriter w;
    w.row(root, false);
    return "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\">" + w.out + "</math>";
}

std::string writeRtf(const Tnode& root) {
    static const TrtfSyntax syntax;
    TofficeMathWriter w(syntax);
    w.row(root);
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Cambria Math;}}"
           "{\\*\\mmathPr\\mmathFont0\\mdispDef1}\\pard{\\mmath{\\*\\moMath" +
        w.out + "}}\\par}";
}

}  // namespace trevixmath
