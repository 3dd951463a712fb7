// The linear format read into the equation tree (build-up) and written from it (build-down).
// Reading is lenient: a character that starts no structure stands for itself, so every text
// gives a tree; only nesting deeper than maxNesting and texts longer than maxTextUnits are
// refused.
#include "trevix/mathlib/engine/mathTree.h"

#include <algorithm>

#include "trevix/foundation/vxUnicode.h"

namespace trevixmath {

namespace {

bool isOpening(char32_t c) {
    return c == '(' || c == '[' || c == '{' || c == 0x27E8 || c == 0x230A || c == 0x2308 || c == 0x3016 ||
           c == 0x251C;
}
bool isClosing(char32_t c) {
    return c == ')' || c == ']' || c == '}' || c == 0x27E9 || c == 0x230B || c == 0x2309 || c == 0x3017 ||
           c == 0x2524;
}
int32_t fractionKind(char32_t c) {
    switch (c) {
        case '/': return 0;
        case 0x2044: return 1;
        case 0x2215: return 2;
        case 0xA6: return 3;
        default: return -1;
    }
}
bool isNary(char32_t c) {
    return c == 0x2211 || c == 0x220F || c == 0x2210 || (c >= 0x222B && c <= 0x2233) || (c >= 0x22C0 && c <= 0x22C3) ||
           (c >= 0x2A00 && c <= 0x2A0C);
}
bool isIntegral(char32_t c) { return (c >= 0x222B && c <= 0x2233) || c == 0x2A0C; }
bool isAccent(char32_t c) { return (c >= 0x300 && c <= 0x36F) || (c >= 0x20D0 && c <= 0x20FF); }
bool isGroupChar(char32_t c) { return c >= 0x23DC && c <= 0x23DF; }
constexpr char32_t naryand = 0x2592;  // ▒
constexpr char32_t funcApply = 0x2061;
constexpr char32_t matrixChar = 0x25A0;  // ■
constexpr char32_t eqArrChar = 0x2588;   // █
constexpr char32_t delimSeparator = 0x2502;  // │

bool isSpace(char32_t c) { return c == ' ' || c == 0x2009 || c == 0x200A || c == 0x2005 || c == 0xA0 || c == 0x200B; }

// Letters, digits and the symbols that behave like them make up operands.
bool isAlnum(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.';
    if (c == 0x2202 || c == 0x2207 || c == 0x221E || c == 0x2205 || c == 0x210F) return true;
    if (c >= 0x2100 && c <= 0x214F) return true;  // letter-like symbols (ⅆ ⅇ ⅈ ℏ …)
    if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, operators, arrows, shapes
    if (c >= 0x3000 && c <= 0x303F) return false;
    if (c == 0xA6 || c == 0xAF || c == 0xB1 || c == 0xB7 || c == 0xD7 || c == 0xF7 || c == 0xAC) return false;
    if (isAccent(c)) return false;
    return c >= 0xC0;
}

bool isStop(char32_t c, bool inBrackets) {
    return inBrackets && (isClosing(c) || c == '&' || c == '@' || c == delimSeparator);
}

Tnode asRow(Tnode n) {
    if (n.kind == Tkind::row) return n;
    Tnode row;
    row.args.push_back(std::move(n));
    return row;
}

// An operand in parentheses gives its content; the parentheses only group.
Tnode stripped(Tnode n) {
    if (n.kind == Tkind::delim && n.chr == '(' && n.chr2 == ')' && n.args.size() == 1) return asRow(std::move(n.args[0]));
    return asRow(std::move(n));
}

struct Tcell {
    Tnode row;
    char32_t separatorAfter = 0;
};

class Tparser {
public:
    explicit Tparser(const std::u32string& text) : s_(text) {}

    Tnode parseAll() {
        Tnode root = parseRow(false);
        while (i_ < s_.size()) {
            // A closing character or separator at the top stands for itself.
            root.args.push_back(count(Tnode::makeRun(std::u32string(1, s_[i_++]))));
            Tnode more = parseRow(false);
            for (Tnode& n : more.args) root.args.push_back(std::move(n));
        }
        return root;
    }

private:
    const std::u32string& s_;
    size_t i_ = 0;
    int32_t depth_ = 0;
    size_t nodes_ = 0;

    struct Tdeeper {
        Tparser& p;
        explicit Tdeeper(Tparser& parser) : p(parser) {
            if (++p.depth_ > maxNesting) throw TmathRefused("The equation nests too deeply.");
        }
        ~Tdeeper() { --p.depth_; }
    };

    Tnode count(Tnode n) {
        if (++nodes_ > maxNodes) throw TmathRefused("The equation is too large.");
        return n;
    }
    // Each link of a chain (a/b/c…, x^a^b…) nests the tree one level deeper.
    void deeperChain(int32_t& chain) const {
        if (depth_ + ++chain > 2 * maxNesting) throw TmathRefused("The equation nests too deeply.");
    }
    bool more() const { return i_ < s_.size(); }
    char32_t peek() const { return i_ < s_.size() ? s_[i_] : 0; }

    Tnode parseRow(bool inBrackets) {
        Tdeeper d(*this);
        Tnode row;
        while (more() && !isStop(peek(), inBrackets)) {
            if (isSpace(peek())) {
                ++i_;
                continue;
            }
            if (!inBrackets && isClosing(peek())) break;
            row.args.push_back(parseElement(inBrackets));
        }
        return row;
    }

    Tnode parseElement(bool inBrackets) {
        Tnode a = parseScripted(inBrackets);
        int32_t chain = 0;
        while (more() && fractionKind(peek()) >= 0) {
            deeperChain(chain);
            const int32_t kind = fractionKind(s_[i_++]);
            Tnode b = more() && !isStop(peek(), inBrackets) && !isSpace(peek()) ? parseScripted(inBrackets) : Tnode{};
            Tnode f;
            f.kind = Tkind::frac;
            f.flag = kind;
            f.args.push_back(stripped(std::move(a)));
            f.args.push_back(stripped(std::move(b)));
            a = count(std::move(f));
        }
        return a;
    }

    Tnode scriptOperand(bool inBrackets) {
        if (!more() || isStop(peek(), inBrackets) || isSpace(peek())) return Tnode{};
        return stripped(parsePrimary(inBrackets));
    }

    Tnode parseScripted(bool inBrackets) {
        Tdeeper d(*this);
        Tnode base = parsePrimary(inBrackets);
        int32_t chain = 0;
        while (more()) {
            const char32_t c = peek();
            if (isAccent(c) || c == '^' || c == '_' || c == 0x252C || c == 0x2534 || c == funcApply) deeperChain(chain);
            if (isAccent(c)) {
                ++i_;
                Tnode a;
                a.kind = Tkind::acc;
                a.chr = c;
                a.args.push_back(asRow(std::move(base)));
                base = count(std::move(a));
            } else if (c == '^' || c == '_') {
                ++i_;
                Tnode first = scriptOperand(inBrackets);
                Tnode n;
                const char32_t other = c == '^' ? '_' : '^';
                if (peek() == other) {
                    ++i_;
                    Tnode second = scriptOperand(inBrackets);
                    n.kind = Tkind::sSubSup;
                    n.args.push_back(asRow(std::move(base)));
                    n.args.push_back(c == '_' ? std::move(first) : std::move(second));
                    n.args.push_back(c == '_' ? std::move(second) : std::move(first));
                } else {
                    n.kind = c == '^' ? Tkind::sSup : Tkind::sSub;
                    n.args.push_back(asRow(std::move(base)));
                    n.args.push_back(std::move(first));
                }
                base = count(std::move(n));
            } else if (c == 0x252C || c == 0x2534) {
                ++i_;
                Tnode n;
                n.kind = c == 0x252C ? Tkind::limLow : Tkind::limUpp;
                n.args.push_back(asRow(std::move(base)));
                n.args.push_back(scriptOperand(inBrackets));
                base = count(std::move(n));
            } else if (c == funcApply) {
                ++i_;
                Tnode n;
                n.kind = Tkind::func;
                n.args.push_back(asRow(std::move(base)));
                while (more() && isSpace(peek())) ++i_;
                n.args.push_back(more() && !isStop(peek(), inBrackets) ? asRow(parseScripted(inBrackets)) : Tnode{});
                base = count(std::move(n));
            } else {
                break;
            }
        }
        return base;
    }

    // The cells up to the closing character (or the end), split at '&', '@' and '│'.
    std::vector<Tcell> parseCells(char32_t& closing) {
        std::vector<Tcell> cells;
        closing = 0;
        while (true) {
            Tcell cell;
            cell.row = parseRow(true);
            if (!more()) {
                cells.push_back(std::move(cell));
                break;
            }
            const char32_t c = s_[i_++];
            if (isClosing(c)) {
                closing = c;
                cells.push_back(std::move(cell));
                break;
            }
            cell.separatorAfter = c;
            cells.push_back(std::move(cell));
        }
        return cells;
    }

    Tnode parseBracket(bool) {
        Tdeeper d(*this);
        const char32_t open = s_[i_++];
        if (open == '(' && (peek() == '_' || peek() == '^')) {
            Tnode sub, sup;
            for (int k = 0; k < 2 && (peek() == '_' || peek() == '^'); ++k) {
                const char32_t c = s_[i_++];
                (c == '_' ? sub : sup) = scriptOperand(true);
            }
            if (peek() == ')') ++i_;
            Tnode n;
            n.kind = Tkind::sPre;
            n.args.push_back(std::move(sub));
            n.args.push_back(std::move(sup));
            n.args.push_back(more() ? asRow(parseScripted(false)) : Tnode{});
            return count(std::move(n));
        }
        char32_t closing = 0;
        std::vector<Tcell> cells = parseCells(closing);
        if (open == 0x3016 && cells.size() == 1) return cells[0].row;  // 〖…〗 groups only
        Tnode n;
        n.kind = Tkind::delim;
        n.chr = open == 0x251C || open == 0x3016 ? 0 : open;
        n.chr2 = closing == 0x2524 || closing == 0x3017 ? 0 : closing;
        if (closing == 0) n.flag = 1;  // no closing character was written
        for (Tcell& c : cells) {
            n.args.push_back(std::move(c.row));
            // '&' or '@' inside plain brackets stand for themselves.
            if (c.separatorAfter && c.separatorAfter != delimSeparator)
                n.args.back().args.push_back(Tnode::makeRun(std::u32string(1, c.separatorAfter)));
        }
        // Cells joined by '&' or '@' belong to one element.
        std::vector<Tnode> merged;
        bool join = false;
        for (size_t k = 0; k < n.args.size(); ++k) {
            if (join && !merged.empty()) {
                for (Tnode& e : n.args[k].args) merged.back().args.push_back(std::move(e));
            } else {
                merged.push_back(std::move(n.args[k]));
            }
            join = cells[k].separatorAfter && cells[k].separatorAfter != delimSeparator;
        }
        n.args = std::move(merged);
        return count(std::move(n));
    }

    Tnode parseGrid(Tkind kind) {
        Tdeeper d(*this);
        ++i_;  // ■ or █
        if (peek() != '(') return Tnode::makeRun(std::u32string(1, kind == Tkind::matrix ? matrixChar : eqArrChar));
        ++i_;
        char32_t closing = 0;
        std::vector<Tcell> cells = parseCells(closing);
        std::vector<std::vector<Tnode>> rows(1);
        for (Tcell& c : cells) {
            if (kind == Tkind::eqArr) {
                // An equation array has one cell a row; its alignment marks stay in it.
                if (rows.back().empty()) rows.back().emplace_back();
                for (Tnode& e : c.row.args) rows.back().back().args.push_back(std::move(e));
                if (c.separatorAfter == '&') rows.back().back().args.push_back(Tnode::makeRun(U"&"));
            } else {
                rows.back().push_back(std::move(c.row));
            }
            if (c.separatorAfter == '@') rows.emplace_back();
        }
        Tnode n;
        n.kind = kind;
        size_t cols = 1;
        for (auto& r : rows) cols = std::max(cols, r.size());
        if (rows.size() * cols > maxNodes) throw TmathRefused("The equation is too large.");
        for (auto& r : rows) {
            r.resize(kind == Tkind::eqArr ? 1 : cols);
            for (Tnode& c : r) n.args.push_back(std::move(c));
        }
        n.flag = kind == Tkind::eqArr ? 1 : static_cast<int32_t>(cols);
        return count(std::move(n));
    }

    Tnode parsePrimary(bool inBrackets) {
        Tdeeper d(*this);
        const char32_t c = peek();
        if (isOpening(c)) return parseBracket(inBrackets);
        if (c == '"') {
            ++i_;
            std::u32string t;
            while (more() && peek() != '"') t += s_[i_++];
            if (more()) ++i_;
            return count(Tnode::makeRun(std::move(t), 1));
        }
        if (c == '\\' && i_ + 1 < s_.size()) {
            // An escaped character stands for itself.
            i_ += 2;
            return count(Tnode::makeRun(std::u32string(1, s_[i_ - 1])));
        }
        if (isNary(c)) return parseNary(inBrackets);
        if (c == 0x221A || c == 0x221B || c == 0x221C) return parseRadical(inBrackets);
        if (c == matrixChar) return parseGrid(Tkind::matrix);
        if (c == eqArrChar) return parseGrid(Tkind::eqArr);
        if (c == 0xAF || c == 0x2581 || c == 0x25A1 || c == 0x25AD || isGroupChar(c)) {
            ++i_;
            Tnode n;
            if (c == 0xAF || c == 0x2581) {
                n.kind = Tkind::bar;
                n.flag = c == 0x2581 ? 1 : 0;
            } else if (c == 0x25A1) {
                n.kind = Tkind::box;
            } else if (c == 0x25AD) {
                n.kind = Tkind::borderBox;
            } else {
                n.kind = Tkind::groupChr;
                n.chr = c;
                n.flag = (c == 0x23DE || c == 0x23DC) ? 1 : 0;
            }
            n.args.push_back(scriptOperand(inBrackets));
            return count(std::move(n));
        }
        if (isAlnum(c)) {
            std::u32string t;
            while (more() && isAlnum(peek())) t += s_[i_++];
            return count(Tnode::makeRun(std::move(t)));
        }
        ++i_;
        return count(Tnode::makeRun(std::u32string(1, c)));
    }

    Tnode parseRadical(bool inBrackets) {
        const char32_t c = s_[i_++];
        Tnode n;
        n.kind = Tkind::rad;
        n.flag2 = c == 0x221A ? 0 : static_cast<int32_t>(c);
        Tnode deg, e;
        if (peek() == '(') {
            Tdeeper d(*this);
            ++i_;
            char32_t closing = 0;
            std::vector<Tcell> cells = parseCells(closing);
            if (c == 0x221A && cells.size() == 2 && cells[0].separatorAfter == '&') {
                deg = std::move(cells[0].row);
                e = std::move(cells[1].row);
            } else {
                for (Tcell& cell : cells) {
                    for (Tnode& x : cell.row.args) e.args.push_back(std::move(x));
                    if (cell.separatorAfter) e.args.push_back(Tnode::makeRun(std::u32string(1, cell.separatorAfter)));
                }
            }
        } else if (more() && !isStop(peek(), inBrackets) && !isSpace(peek())) {
            e = asRow(parsePrimary(inBrackets));
        }
        if (c == 0x221B) deg = asRow(Tnode::makeRun(U"3"));
        if (c == 0x221C) deg = asRow(Tnode::makeRun(U"4"));
        n.flag = deg.isEmptyRow() ? 1 : 0;
        n.args.push_back(std::move(deg));
        n.args.push_back(std::move(e));
        return count(std::move(n));
    }

    Tnode parseNary(bool inBrackets) {
        Tdeeper d(*this);
        const char32_t c = s_[i_++];
        Tnode n;
        n.kind = Tkind::nary;
        n.chr = c;
        n.flag = isIntegral(c) ? 0 : 1;
        if (peek() == '1' || peek() == '2') {
            n.flag2 = static_cast<int32_t>(s_[i_++] - '0');
            n.flag = n.flag2 == 1 ? 1 : 0;
        }
        Tnode sub, sup;
        for (int k = 0; k < 2 && (peek() == '_' || peek() == '^'); ++k) {
            const char32_t s = s_[i_++];
            (s == '_' ? sub : sup) = scriptOperand(inBrackets);
        }
        Tnode e;
        if (peek() == naryand) {
            ++i_;
            if (more() && !isStop(peek(), inBrackets)) e = asRow(parseElement(inBrackets));
        } else {
            while (more() && isSpace(peek())) ++i_;
            if (more() && !isStop(peek(), inBrackets) && !(inBrackets ? false : isClosing(peek())))
                e = asRow(parseElement(inBrackets));
        }
        n.args.push_back(std::move(sub));
        n.args.push_back(std::move(sup));
        n.args.push_back(std::move(e));
        return count(std::move(n));
    }
};

// ---- writing

bool alnumEdge(char32_t c) { return isAlnum(c); }

class Twriter {
public:
    std::u32string row(const Tnode& n) {
        if (n.kind != Tkind::row) return element(n);
        std::u32string out;
        for (const Tnode& e : n.args) {
            std::u32string s = element(e);
            if (!out.empty() && !s.empty() && alnumEdge(out.back()) && alnumEdge(s.front())) out += ' ';
            out += s;
        }
        return out;
    }

private:
    static const Tnode* single(const Tnode& n) {
        if (n.kind != Tkind::row) return &n;
        return n.args.size() == 1 ? &n.args[0] : nullptr;
    }

    static bool simpleRun(const Tnode& e) {
        if (e.kind != Tkind::run || e.style == 1 || e.text.empty()) return false;
        if (e.text.size() == 1) return !isOpening(e.text[0]) && !isClosing(e.text[0]) && !isSpace(e.text[0]);
        for (char32_t c : e.text)
            if (!isAlnum(c)) return false;
        return true;
    }

    // An operand of a fraction or script: bare when it reads back as one, else in parentheses.
    std::u32string operand(const Tnode& n, bool fractionPart) {
        if (n.isEmptyRow()) return U"";
        const Tnode* e = single(n);
        bool bare = false;
        if (e) {
            switch (e->kind) {
                case Tkind::run: bare = simpleRun(*e); break;
                case Tkind::delim: bare = !(e->chr == '(' && e->chr2 == ')' && e->args.size() == 1); break;
                case Tkind::rad:
                case Tkind::acc:
                case Tkind::matrix:
                case Tkind::eqArr:
                case Tkind::bar:
                case Tkind::box:
                case Tkind::borderBox:
                case Tkind::groupChr: bare = true; break;
                case Tkind::sSub:
                case Tkind::sSup:
                case Tkind::sSubSup:
                case Tkind::func: bare = fractionPart; break;
                default: bare = false;
            }
        }
        const std::u32string s = row(n);
        return bare ? s : U"(" + s + U")";
    }

    std::u32string element(const Tnode& n) {
        switch (n.kind) {
            case Tkind::row: return row(n);
            case Tkind::run: return n.style == 1 ? U"\"" + n.text + U"\"" : n.text;
            case Tkind::frac: {
                static const char32_t ops[4] = {'/', 0x2044, 0x2215, 0xA6};
                return operand(n.args[0], true) + std::u32string(1, ops[n.flag & 3]) + operand(n.args[1], true);
            }
            case Tkind::sSub: return row(n.args[0]) + U"_" + operand(n.args[1], false);
            case Tkind::sSup: return row(n.args[0]) + U"^" + operand(n.args[1], false);
            case Tkind::sSubSup:
                return row(n.args[0]) + U"_" + operand(n.args[1], false) + U"^" + operand(n.args[2], false);
            case Tkind::sPre: {
                std::u32string s = U"(";
                if (!n.args[0].isEmptyRow()) s += U"_" + operand(n.args[0], false);
                if (!n.args[1].isEmptyRow()) s += U"^" + operand(n.args[1], false);
                return s + U")" + row(n.args[2]);
            }
            case Tkind::rad: {
                if (n.flag2) return std::u32string(1, char32_t(n.flag2)) + radicand(n.args[1]);
                if (n.flag || n.args[0].isEmptyRow()) return U"√" + radicand(n.args[1]);
                // A third or fourth root is written with its own sign.
                const Tnode* d = single(n.args[0]);
                if (d && d->kind == Tkind::run && (d->text == U"3" || d->text == U"4"))
                    return std::u32string(1, d->text == U"3" ? char32_t(0x221B) : char32_t(0x221C)) + radicand(n.args[1]);
                return U"√(" + row(n.args[0]) + U"&" + row(n.args[1]) + U")";
            }
            case Tkind::nary: {
                std::u32string s(1, n.chr);
                const int32_t usual = isIntegral(n.chr) ? 0 : 1;
                if (n.flag2) s += char32_t('0' + n.flag2);
                else if (n.flag != usual) s += n.flag == 1 ? U"1" : U"2";
                if (!n.args[0].isEmptyRow()) s += U"_" + operand(n.args[0], false);
                if (!n.args[1].isEmptyRow()) s += U"^" + operand(n.args[1], false);
                s += char32_t(naryand);
                const Tnode* e = single(n.args[2]);
                if (n.args[2].isEmptyRow()) return s;
                return s + (e ? row(n.args[2]) : U"〖" + row(n.args[2]) + U"〗");
            }
            case Tkind::delim: {
                std::u32string s(1, n.chr ? n.chr : char32_t(0x251C));
                for (size_t k = 0; k < n.args.size(); ++k) {
                    if (k) s += delimSeparator;
                    s += row(n.args[k]);
                }
                if (n.chr2) s += n.chr2;
                else if (!n.flag) s += char32_t(0x2524);
                return s;
            }
            case Tkind::func: {
                const Tnode* e = single(n.args[1]);
                const std::u32string body = row(n.args[1]);
                return row(n.args[0]) + char32_t(funcApply) + (e || n.args[1].isEmptyRow() ? body : U"〖" + body + U"〗");
            }
            case Tkind::acc: return operand(n.args[0], false) + std::u32string(1, n.chr);
            case Tkind::bar: return std::u32string(1, n.flag ? char32_t(0x2581) : char32_t(0xAF)) + operand(n.args[0], false);
            case Tkind::box: return U"□" + operand(n.args[0], false);
            case Tkind::borderBox: return U"▭" + operand(n.args[0], false);
            case Tkind::groupChr: return std::u32string(1, n.chr ? n.chr : char32_t(0x23DF)) + operand(n.args[0], false);
            case Tkind::limLow: return row(n.args[0]) + U"┬" + operand(n.args[1], false);
            case Tkind::limUpp: return row(n.args[0]) + U"┴" + operand(n.args[1], false);
            case Tkind::eqArr: {
                std::u32string s = U"█(";
                for (size_t k = 0; k < n.args.size(); ++k) {
                    if (k) s += U"@";
                    s += row(n.args[k]);
                }
                return s + U")";
            }
            case Tkind::matrix: {
                std::u32string s = U"■(";
                const size_t cols = static_cast<size_t>(std::max(1, n.flag));
                for (size_t k = 0; k < n.args.size(); ++k) {
                    if (k) s += k % cols ? U"&" : U"@";
                    s += row(n.args[k]);
                }
                return s + U")";
            }
        }
        return U"";
    }

    std::u32string radicand(const Tnode& e) {
        const Tnode* one = single(e);
        if (one && one->kind == Tkind::run && simpleRun(*one)) return row(e);
        return U"(" + row(e) + U")";
    }
};

}  // namespace

Tnode parseLinear(const std::u32string& text) {
    if (text.size() > maxTextUnits) throw TmathRefused("The equation is too long.");
    Tparser parser(text);
    Tnode tree = parser.parseAll();
    checkBounds(tree);
    return tree;
}

std::u32string writeLinear(const Tnode& root) {
    Twriter w;
    return w.row(root);
}

std::u32string toU32(const std::u16string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        out += c;
    }
    return out;
}

std::u16string toU16(const std::u32string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c > 0x10FFFF ? 0xFFFD : c);
        }
    }
    return out;
}

// UTF-8 goes through the program's own conversions, by way of UTF-16.
std::string toUtf8(const std::u32string& s) { return trevix::wideToUtf8(toU16(s)); }

std::u32string fromUtf8(const std::string& s) {
    return toU32(trevix::unicodeCharsToWide(trevix::utf8ToUnicodeChars(s)));
}

void checkBounds(const Tnode& root) {
    size_t nodes = 0;
    struct Twalk {
        size_t& nodes;
        void operator()(const Tnode& n, int32_t depth) const {
            if (depth > 2 * maxNesting) throw TmathRefused("The equation nests too deeply.");
            if (++nodes > maxNodes) throw TmathRefused("The equation is too large.");
            for (const Tnode& a : n.args) (*this)(a, depth + 1);
        }
    } walk{nodes};
    walk(root, 0);
}

}  // namespace trevixmath
