#include "emptyVirtualScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "hookScan.h"

namespace trevix::testing {

namespace {

using Tblock = TcodeBlock;

std::string lastComponent(const std::string& name) {
    const size_t cut = name.rfind("::");
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

std::vector<Tblock> blocksOf(const std::string& code) {
    static const std::regex nsHead(R"((^|[\s;}])(namespace(\s+[\w:]+)?|extern\s+"[^"]*")\s*$)");
    static const std::regex recordHead(R"((^|[\s;}:>])(class|struct|union)\s+(\w+)\s*(final\s*)?(:[^{]*)?$)");
    static const std::regex enumBefore(R"(\benum\s*$)");
    return codeBlocks(code, [](Tblock& b, const Tblock& parent) {
        std::smatch m;
        if (parent.kind != Tblock::other && std::regex_search(b.head, m, nsHead)) {
            b.kind = Tblock::ns;
        } else if (parent.kind != Tblock::other && std::regex_search(b.head, m, recordHead) &&
                   !std::regex_search(std::string(m.prefix()) + m[1].str(), enumBefore)) {
            b.kind = Tblock::record;
            b.name = parent.kind == Tblock::record ? parent.name + "::" + m[3].str() : m[3].str();
        } else {
            b.kind = Tblock::other;
        }
    });
}

// The base classes of a record's head, by their last name component.
std::string withoutAccess(const std::string& head);

std::vector<std::string> basesOf(const std::string& recordHead) {
    const std::string head = withoutAccess(recordHead);
    std::vector<std::string> out;
    // The first single colon (a qualified name has two).
    size_t at = std::string::npos;
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] != ':') continue;
        if (i + 1 < head.size() && head[i + 1] == ':') {
            ++i;
            continue;
        }
        at = i;
        break;
    }
    if (at == std::string::npos) return out;
    std::string list = head.substr(at + 1);
    int depth = 0;
    std::string current;
    // A base's template arguments count as bases too: a class made of a template that derives
    // from its argument (TplotKind<TLinePlot, TbasicPointsPlot, 1>) derives from that argument.
    auto flush = [&] {
        static const std::regex name(R"([A-Za-z_][\w:]*)");
        static const std::regex access(R"(^(public|protected|private|virtual)$)");
        for (auto it = std::sregex_iterator(current.begin(), current.end(), name); it != std::sregex_iterator(); ++it)
            if (!std::regex_match(it->str(), access)) out.push_back(lastComponent(it->str()));
        current.clear();
    };
    for (char ch : list) {
        if (ch == '(') ++depth;
        if (ch == ')') --depth;
        if (ch == ',' && depth == 0)
            flush();
        else if (depth == 0)
            current += ch;
    }
    flush();
    return out;
}

// A member declaration: its name, and whether it is virtual, pure, an override.
struct Tdeclarator {
    std::string name;
    bool isVirtual = false, pure = false, overrides = false, destructor = false;
};

// The parameter list is the last parenthesis group outside template arguments, so that a macro
// that stands before the declaration without a semicolon (X3D_FIELD_CLASS_BODY(TSFNode)) is
// passed over.
bool declaratorOf(const std::string& text, Tdeclarator& d) {
    int angle = 0, depth = 0;
    size_t paren = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<' && depth == 0) ++angle;
        if (c == '>' && depth == 0 && angle > 0 && (i == 0 || text[i - 1] != '-')) --angle;
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '>' && depth == 0 && paren != std::string::npos) break;
        if (c == '=' && angle == 0 && depth == 0 && paren == std::string::npos) return false;  // a data member
        if (c == '(') {
            if (depth == 0 && angle == 0) paren = i;
            ++depth;
        }
        if (c == ')' && depth > 0) --depth;
    }
    if (paren == std::string::npos) return false;
    size_t end = paren;
    while (end > 0 && text[end - 1] == ' ') --end;
    size_t begin = end;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_')) --begin;
    if (begin == end) return false;
    d.name = text.substr(begin, end - begin);
    d.destructor = begin > 0 && text[begin - 1] == '~';
    static const std::regex virtualWord(R"(\bvirtual\b)");
    static const std::regex overrideWord(R"(\)[^()]*\b(override|final)\b)");
    static const std::regex pureEnd(R"(=\s*0\s*$)");
    const std::string before = text.substr(0, begin);
    d.isVirtual = std::regex_search(before, virtualWord);
    // What follows the parameter list: the last ')' before the qualifiers.
    const size_t lastParen = text.rfind(')');
    const std::string after = lastParen == std::string::npos ? std::string() : text.substr(lastParen);
    d.overrides = std::regex_search(after, overrideWord);
    d.pure = std::regex_search(after, pureEnd);
    return true;
}

// The text of a block's own statements: inner blocks left out, each statement with its access
// label taken off.
std::vector<std::string> ownStatements(const std::string& code, const std::vector<Tblock>& blocks, const Tblock& b) {
    std::vector<std::string> out;
    std::string current;
    auto flush = [&] {
        const std::string s = withoutAccess(squeezed(current));
        if (s.find_first_not_of(' ') != std::string::npos) out.push_back(s);
        current.clear();
    };
    size_t at = b.open + 1;
    auto take = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (code[i] == ';')
                flush();
            else
                current += code[i];
        }
    };
    for (size_t child : b.children) {
        const Tblock& c = blocks[child];
        take(at, c.open);
        current.clear();  // the head of the inner block is read with the block
        at = c.close + 1;
    }
    take(at, b.close);
    return out;
}

// The text after the last access label (one that follows a macro without a semicolon too).
std::string withoutAccess(const std::string& head) {
    static const std::regex access(R"(\b(public|protected|private)\s*:(?!:))");
    std::string s = head;
    std::smatch m;
    while (std::regex_search(s, m, access)) s = m.suffix();
    return s;
}

// The preprocessor directives of the text, each with its continued lines, white space squeezed.
std::vector<std::string> directivesOf(const std::string& code) {
    std::vector<std::string> out;
    std::stringstream lines(code);
    std::string line, directive;
    bool inDirective = false;
    while (std::getline(lines, line)) {
        const size_t first = line.find_first_not_of(" \t");
        if (!inDirective && (first == std::string::npos || line[first] != '#')) continue;
        const size_t last = line.find_last_not_of(" \t\r");
        inDirective = last != std::string::npos && line[last] == '\\';
        directive += (inDirective ? line.substr(0, last) : line) + " ";
        if (!inDirective) {
            out.push_back(squeezed(directive));
            directive.clear();
        }
    }
    return out;
}

// A body that does nothing: empty, or parameters marked unused and a return of 0, false, null or
// an empty value.
bool emptyBody(const std::string& body) {
    static const std::regex empty(
        R"(^\s*(\(void\)\s*\w+\s*;\s*)*(return\s*(0|0u|0\.0|0\.0f|false|nullptr|\{\s*\}|""|u""|-1|std::u16string\(\s*\)|std::string\(\s*\))?\s*;\s*)?$)");
    return std::regex_match(squeezed(body), empty);
}

int lineAt(const std::string& text, size_t pos) {
    return 1 + int(std::count(text.begin(), text.begin() + long(pos), '\n'));
}

bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Counts the names called in [from, to): a name followed by '(' and a member taken by its address
// (&Tclass::name).
void countCalls(const std::string& code, size_t from, size_t to, std::map<std::string, int>& calls) {
    size_t i = from;
    while (i < to) {
        if (!isIdent(code[i]) || (i > 0 && isIdent(code[i - 1]))) {
            ++i;
            continue;
        }
        size_t e = i;
        while (e < to && isIdent(code[e])) ++e;
        if (std::isdigit(static_cast<unsigned char>(code[i]))) {
            i = e;
            continue;
        }
        size_t k = e;
        while (k < to && code[k] == ' ') ++k;
        bool called = k < to && code[k] == '(';
        if (!called && i >= 2 && code[i - 1] == ':' && code[i - 2] == ':') {
            // &Tclass::name, the class maybe nested
            size_t b = i;
            while (b >= 2 && code[b - 1] == ':' && code[b - 2] == ':') {
                b -= 2;
                while (b > 0 && isIdent(code[b - 1])) --b;
            }
            while (b > 0 && code[b - 1] == ' ') --b;
            called = b > 0 && code[b - 1] == '&';
        }
        if (called) ++calls[code.substr(i, e - i)];
        i = e;
    }
}

}  // namespace

std::vector<TemptyVirtual> emptyVirtualsOfSources(const std::vector<std::pair<std::string, std::string>>& sources) {
    // What the sources declare, by the last name component of each record.
    std::map<std::string, std::set<std::string>> bases, members;
    struct Tcandidate {
        TemptyVirtual found;
        bool hasBody = false;
    };
    std::vector<Tcandidate> candidates;
    std::map<std::pair<std::string, std::string>, size_t> outOfLine;  // (record, name) -> candidate
    std::set<std::string> macroOverrides;
    std::map<std::string, int> calls;
    struct TdefinitionSeen {
        std::string file;
        int line;
        std::string record, name;
        bool empty;
    };
    std::vector<TdefinitionSeen> definitions;
    static const std::regex defaulted(R"(=\s*(default|delete)\s*$)");
    static const std::regex qualifiedName(R"(([\w]+)\s*::\s*(\w+)\s*\($)");
    static const std::regex macroOverride(R"((\w+)\s*\(([^()]|\([^()]*\))*\)\s*(const\s*)?(noexcept\s*)?(override|final)\b)");
    for (const auto& [path, text] : sources) {
        const bool header = path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0;
        // Overrides that a macro brings into the classes that use it.
        for (const std::string& directive : directivesOf(codeOnly(text, true)))
            for (auto it = std::sregex_iterator(directive.begin(), directive.end(), macroOverride);
                 it != std::sregex_iterator(); ++it)
                macroOverrides.insert((*it)[1]);
        const std::string code = codeOnly(text);
        const std::vector<Tblock> blocks = blocksOf(code);
        for (const Tblock& b : blocks) {
            if (b.kind == Tblock::other) {
                if (blocks[size_t(b.parent)].kind != Tblock::other) countCalls(code, b.open, b.close, calls);
                if (blocks[size_t(b.parent)].kind == Tblock::record) continue;
                // A definition outside its class: Tclass::name(...) { ... }.
                const std::string head = b.head;
                int depth = 0;
                size_t paren = std::string::npos;
                for (size_t i = 0; i < head.size(); ++i) {
                    if (head[i] == '<') ++depth;
                    if (head[i] == '>' && depth > 0) --depth;
                    if (head[i] == '(' && depth == 0) {
                        paren = i;
                        break;
                    }
                }
                std::smatch m;
                const std::string upToParen = paren == std::string::npos ? std::string() : head.substr(0, paren + 1);
                if (paren != std::string::npos && std::regex_search(upToParen, m, qualifiedName))
                    definitions.push_back({path, lineAt(text, b.open), m[1], m[2],
                                           emptyBody(code.substr(b.open + 1, b.close - b.open - 1))});
                continue;
            }
            if (b.kind != Tblock::record) continue;
            const std::string simple = lastComponent(b.name);
            for (const std::string& base : basesOf(b.head)) bases[simple].insert(base);
            auto declare = [&](const std::string& statement, const Tblock* body) {
                Tdeclarator d;
                if (!declaratorOf(withoutAccess(statement), d) || d.destructor) return;
                members[simple].insert(d.name);
                if (!header || !d.isVirtual || d.overrides || d.pure) return;
                if (body) {
                    if (!emptyBody(code.substr(body->open + 1, body->close - body->open - 1))) return;
                    candidates.push_back({{path, lineAt(text, body->open), b.name, d.name}, true});
                } else if (!std::regex_search(statement, defaulted)) {
                    outOfLine[{simple, d.name}] = candidates.size();
                    candidates.push_back({{path, 0, b.name, d.name}, false});
                }
            };
            for (const std::string& s : ownStatements(code, blocks, b)) declare(s, nullptr);
            for (size_t child : b.children) {
                const Tblock& c = blocks[child];
                if (c.kind == Tblock::other) declare(c.head, &c);
            }
        }
    }
    // A body moved into a source file makes its declaration a candidate when it does nothing.
    for (const TdefinitionSeen& d : definitions) {
        const auto it = outOfLine.find({d.record, d.name});
        if (it == outOfLine.end()) continue;
        Tcandidate& c = candidates[it->second];
        if (!d.empty) {
            c.found.line = -1;  // has a body that acts
            continue;
        }
        if (c.found.line == 0) {
            c.found.file = d.file;
            c.found.line = d.line;
            c.hasBody = true;
        }
    }
    // The classes below each record.
    std::map<std::string, std::set<std::string>> derived;
    for (const auto& [record, bs] : bases)
        for (const std::string& base : bs) derived[base].insert(record);
    auto closure = [](const std::map<std::string, std::set<std::string>>& graph, const std::string& from) {
        std::set<std::string> seen;
        std::vector<std::string> todo{from};
        while (!todo.empty()) {
            const std::string r = todo.back();
            todo.pop_back();
            if (!seen.insert(r).second) continue;
            if (const auto it = graph.find(r); it != graph.end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
        }
        seen.erase(from);
        return seen;
    };
    // Overridden in a class below the record, or in a base of such a class that is not the record
    // nor above it (a template that derives from its argument declares its overrides there).
    auto overridden = [&](const std::string& record, const std::string& name) {
        if (macroOverrides.count(name)) return true;
        std::set<std::string> above = closure(bases, record);
        above.insert(record);
        for (const std::string& d : closure(derived, record)) {
            if (members[d].count(name)) return true;
            for (const std::string& b : closure(bases, d))
                if (!above.count(b) && members[b].count(name)) return true;
        }
        return false;
    };
    std::vector<TemptyVirtual> out;
    for (const Tcandidate& c : candidates) {
        if (!c.hasBody || c.found.line <= 0) continue;
        if (overridden(lastComponent(c.found.record), c.found.name)) continue;
        if (calls[c.found.name] == 0) continue;
        out.push_back(c.found);
    }
    return out;
}

std::vector<TemptyVirtual> emptyVirtuals(const std::string& root) {
    std::vector<std::pair<std::string, std::string>> sources;
    for (const char* folder : {"trevix", "vorx", "platform"}) {
        const std::filesystem::path top = std::filesystem::path(root) / folder;
        if (!std::filesystem::exists(top)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            sources.emplace_back(std::filesystem::relative(entry.path(), root).string(), s.str());
        }
    }
    return emptyVirtualsOfSources(sources);
}

}  // namespace trevix::testing
