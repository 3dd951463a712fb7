#include "hookScan.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace trevix::testing {

std::string codeOnly(const std::string& text, bool keepDirectives) {
    std::string out = text;
    size_t i = 0;
    bool lineStart = true;
    while (i < out.size()) {
        const char c = out[i];
        if (lineStart && c == '#' && !keepDirectives) {
            while (i < out.size() && out[i] != '\n') {
                // A line continued with a backslash stays part of the directive.
                if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] == '\n') out[i++] = ' ';
                out[i++] = ' ';
            }
            continue;
        }
        if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
            continue;
        }
        if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/')) {
                if (out[i] != '\n') out[i] = ' ';
                ++i;
            }
            if (i < out.size()) out[i++] = ' ';
            if (i < out.size()) out[i++] = ' ';
            continue;
        }
        if (c == '"' || c == '\'') {
            // A digit separator (1'000) is no literal.
            if (c == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(out[i - 1]))) {
                ++i;
                continue;
            }
            ++i;
            while (i < out.size() && out[i] != c) {
                if (out[i] == '\\') out[i++] = ' ';
                if (i < out.size() && out[i] != '\n') out[i] = ' ';
                ++i;
            }
            ++i;
            lineStart = false;
            continue;
        }
        if (c == '\n')
            lineStart = true;
        else if (!std::isspace(static_cast<unsigned char>(c)))
            lineStart = false;
        ++i;
    }
    return out;
}

std::string squeezed(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
        else if (out.empty() || out.back() != ' ')
            out += ' ';
    }
    return out;
}

std::vector<TcodeBlock> codeBlocks(const std::string& code,
                                   const std::function<void(TcodeBlock& block, const TcodeBlock& parent)>& classify) {
    std::vector<TcodeBlock> blocks(1);
    blocks[0].kind = TcodeBlock::file;
    blocks[0].close = code.size();
    std::vector<size_t> stack{0};
    size_t headStart = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '{') {
            TcodeBlock b;
            b.open = i;
            b.parent = int(stack.back());
            b.head = squeezed(code.substr(headStart, i - headStart));
            classify(b, blocks[stack.back()]);
            blocks[stack.back()].children.push_back(blocks.size());
            stack.push_back(blocks.size());
            blocks.push_back(std::move(b));
            headStart = i + 1;
        } else if (c == '}') {
            if (stack.size() > 1) {
                blocks[stack.back()].close = i;
                stack.pop_back();
            }
            headStart = i + 1;
        } else if (c == ';') {
            headStart = i + 1;
        }
    }
    return blocks;
}

namespace {

using Tscope = TcodeBlock;

// The text inside the scope with every inner block replaced by one ';'.
std::string ownText(const std::string& code, const std::vector<Tscope>& scopes, const Tscope& s) {
    const size_t begin = s.kind == Tscope::file ? 0 : s.open + 1;
    const size_t end = s.kind == Tscope::file ? code.size() : s.close;
    std::string out;
    size_t at = begin;
    for (size_t child : s.children) {
        const Tscope& c = scopes[child];
        out.append(code, at, c.open - at);
        out += ';';
        at = c.close + 1;
    }
    out.append(code, at, end - at);
    return out;
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The statements of a scope's own text: split at ';' with the access labels taken off.
std::vector<std::string> statements(const std::string& own) {
    static const std::regex access(R"(^\s*(public|protected|private)\s*:)");
    std::vector<std::string> out;
    size_t begin = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] != ';') continue;
        std::string s = squeezed(own.substr(begin, i - begin));
        std::smatch m;
        while (std::regex_search(s, m, access)) s = m.suffix();
        s = trim(s);
        if (!s.empty()) out.push_back(s);
        begin = i + 1;
    }
    return out;
}

// The position after the template argument list that starts at open ('<'), or npos.
size_t afterTemplate(const std::string& s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '<') ++depth;
        if (s[i] == '>' && --depth == 0) return i + 1;
    }
    return std::string::npos;
}

// What a statement that starts with std::function declares.
struct Tfunction {
    bool isStatic = false;
    bool isAlias = false;
    std::string aliasName;
    bool reference = false;  // a function handing out a reference
    bool call = false;  // the name is a function
    std::string name;
};

bool functionStatement(const std::string& s, Tfunction& f) {
    static const std::regex alias(R"(^using\s+(\w+)\s*=\s*std::function\s*<)");
    static const std::regex prefix(R"(^((?:(?:static|inline|mutable)\s+)*)std::function\s*<)");
    std::smatch m;
    if (std::regex_search(s, m, alias)) {
        f.isAlias = true;
        f.aliasName = m[1];
        return true;
    }
    if (!std::regex_search(s, m, prefix)) return false;
    f.isStatic = m[1].str().find("static") != std::string::npos;
    const size_t end = afterTemplate(s, size_t(m.length(0)) - 1);
    if (end == std::string::npos) return false;
    static const std::regex rest(R"(^\s*(&?)\s*(\w+)\s*(\(\s*\))?\s*(?:=.*|\{.*|const\s*)?$)");
    const std::string tail = s.substr(end);
    if (!std::regex_match(tail, m, rest)) return false;
    f.reference = !m[1].str().empty();
    f.name = m[2];
    f.call = m[3].matched;
    // A function that hands out a copy is no hook, nor is a data member declared a reference.
    return f.call == f.reference;
}

struct Tfile {
    std::vector<Tscope> scopes;
    std::string code;
};

struct Tfound {
    // The hook members of each record: std::function data members, and function pointers.
    std::map<std::string, std::vector<std::string>> recordHooks;
    std::map<std::string, bool> recordIsStruct;
    std::set<std::string> aliases;  // names of std::function types, qualified like records
    // Namespace functions handing out a reference: its type, its name.
    std::vector<std::pair<std::string, std::string>> namespaceRefs;
    // Static members of records handing out a reference: the record, the type, the name.
    struct TstaticRef {
        std::string record, type, name;
    };
    std::vector<TstaticRef> staticRefs;
    // Static data members of records: the record, the type, the name.
    std::vector<TstaticRef> staticMembers;
    std::set<std::string> hooks;
    // The members of the system object, and what its methods hand out by reference, by type.
    std::vector<std::pair<std::string, std::string>> systemMembers;
};

std::vector<Tscope> scopesOf(const std::string& code) {
    static const std::regex nsHead(R"((^|[\s;}])(namespace(\s+[\w:]+)?|extern\s+"[^"]*")\s*$)");
    static const std::regex recordHead(R"(\b(struct|class)\s+(\w+)\b([^()=]*)$)");
    static const std::regex enumHead(R"(\benum\b)");
    return codeBlocks(code, [](Tscope& s, const Tscope& parent) {
        std::smatch m;
        const bool inOther = parent.kind == Tscope::other;
        if (!inOther && std::regex_search(s.head, m, nsHead)) {
            s.kind = Tscope::ns;
        } else if (!inOther && std::regex_search(s.head, m, recordHead) && !std::regex_search(s.head, enumHead) &&
                   m[3].str().find(';') == std::string::npos) {
            s.kind = Tscope::record;
            s.isStruct = m[1] == "struct";
            s.name = parent.kind == Tscope::record ? parent.name + "::" + m[2].str() : m[2].str();
        } else {
            s.kind = Tscope::other;
        }
    });
}

// The record's own name relative to the scope of a statement: a nested record of the enclosing
// record first, then the name itself.
std::string resolve(const Tfound& found, const std::string& within, const std::string& type) {
    for (std::string scope = within; !scope.empty();) {
        const std::string nested = scope + "::" + type;
        if (found.recordHooks.count(nested) || found.aliases.count(nested)) return nested;
        const size_t cut = scope.rfind("::");
        scope = cut == std::string::npos ? std::string() : scope.substr(0, cut);
    }
    return type;
}

void collect(const std::string& text, Tfound& found, std::vector<Tfile>& files) {
    Tfile file;
    file.code = codeOnly(text);
    file.scopes = scopesOf(file.code);
    static const std::regex pointer(R"(^[\w:<>,\s\*&]*\(\s*\*\s*(\w+)\s*\)\s*\(.*\)\s*(=\s*nullptr|\{\s*\})?$)");
    static const std::regex refFn(R"(^(?:(?:inline|static)\s+)*([\w:]+)\s*&\s*(\w+)\s*\(\s*\)$)");
    static const std::regex member(R"(^(?:[\w:]+::)?(\w+)\s+(\w+)(\s*\{\s*\})?$)");
    static const std::regex staticMember(R"(^(?:inline\s+)?static\s+(?:inline\s+)?([\w:]+)\s+(\w+)$)");
    for (const Tscope& s : file.scopes) {
        if (s.kind == Tscope::other) continue;
        for (const std::string& st : statements(ownText(file.code, file.scopes, s))) {
            Tfunction f;
            std::smatch m;
            if (functionStatement(st, f)) {
                if (f.isAlias) {
                    found.aliases.insert(s.kind == Tscope::record ? s.name + "::" + f.aliasName : f.aliasName);
                } else if (s.kind != Tscope::record) {
                    if (f.call) found.hooks.insert(f.name + "()");
                } else if (f.isStatic) {
                    found.hooks.insert(s.name + "::" + f.name + (f.call ? "()" : ""));
                } else if (!f.call) {
                    found.recordHooks[s.name].push_back(f.name);
                    if (s.name == "Tvx") found.hooks.insert("Tvx::" + f.name);
                }
            } else if (s.kind == Tscope::record && std::regex_match(st, m, pointer) &&
                       st.find("typedef") == std::string::npos && st.find("using") == std::string::npos &&
                       st.rfind("static", 0) != 0) {
                found.recordHooks[s.name].push_back(m[1]);
            } else if (std::regex_match(st, m, refFn)) {
                const bool isStatic = st.find("static") != std::string::npos;
                if (s.kind != Tscope::record)
                    found.namespaceRefs.emplace_back(m[1], m[2]);
                else if (isStatic)
                    found.staticRefs.push_back({s.name, m[1], m[2]});
                else if (s.name == "Tvx")
                    found.systemMembers.emplace_back(m[1], m[2].str() + "()");
            } else if (s.kind == Tscope::record && std::regex_match(st, m, staticMember)) {
                found.staticMembers.push_back({s.name, m[1], m[2]});
            } else if (s.kind == Tscope::record && s.name == "Tvx" && std::regex_match(st, m, member)) {
                found.systemMembers.emplace_back(m[1], m[2]);
            }
            if (s.kind == Tscope::record) found.recordIsStruct[s.name] = s.isStruct;
        }
    }
    files.push_back(std::move(file));
}

std::set<std::string> finish(Tfound& found) {
    auto addMembers = [&](const std::string& record) {
        for (const std::string& m : found.recordHooks[record]) found.hooks.insert(record + "::" + m);
    };
    for (const auto& [type, name] : found.namespaceRefs) {
        if (found.aliases.count(type)) {
            found.hooks.insert(name + "()");
        } else if (found.recordHooks.count(type) && found.recordIsStruct[type]) {
            addMembers(type);
        }
    }
    for (const auto& r : found.staticRefs) {
        const std::string type = resolve(found, r.record, r.type);
        if (found.aliases.count(type))
            found.hooks.insert(r.record + "::" + r.name + "()");
        else if (found.recordHooks.count(type) && found.recordIsStruct[type])
            addMembers(type);
    }
    for (const auto& r : found.staticMembers) {
        const std::string type = resolve(found, r.record, r.type);
        if (found.aliases.count(type))
            found.hooks.insert(r.record + "::" + r.name);
        else if (found.recordHooks.count(type) && found.recordIsStruct[type])
            addMembers(type);
    }
    // What the system object keeps or hands out counts whether it is a struct or a class.
    for (const auto& [type, name] : found.systemMembers) {
        const std::string t = resolve(found, "Tvx", type);
        if (found.recordHooks.count(t)) addMembers(t);
    }
    return found.hooks;
}

}  // namespace

std::set<std::string> hooksOfHeaders(const std::vector<std::string>& texts) {
    Tfound found;
    std::vector<Tfile> files;
    // Records first, so that the references of one header find the records of another.
    for (const std::string& t : texts) collect(t, found, files);
    return finish(found);
}

std::set<std::string> declaredHooks(const std::string& root, const std::string& targetGraph,
                                    const std::string& program) {
    std::set<std::string> targets;
    std::map<std::string, std::vector<std::string>> sources, rawDeps;
    std::ifstream graph(targetGraph);
    for (std::string line; std::getline(graph, line);) {
        std::vector<std::string> fields;
        std::stringstream cut(line);
        for (std::string f; std::getline(cut, f, '\t');) fields.push_back(f);
        if (fields.size() != 3) continue;
        if (fields[0] == "target") targets.insert(fields[1]);
        if (fields[0] == "source") sources[fields[1]].push_back(fields[2]);
        if (fields[0] == "dep") rawDeps[fields[1]].push_back(fields[2]);
    }
    // A dependency may be wrapped in a generator expression; only the names of targets count.
    static const std::regex name(R"([A-Za-z0-9_.+-]+)");
    std::set<std::string> below;
    std::vector<std::string> todo{program};
    while (!todo.empty()) {
        const std::string t = todo.back();
        todo.pop_back();
        if (!below.insert(t).second) continue;
        for (const std::string& dep : rawDeps[t])
            for (auto it = std::sregex_iterator(dep.begin(), dep.end(), name); it != std::sregex_iterator(); ++it)
                if (targets.count(it->str())) todo.push_back(it->str());
    }
    std::set<std::filesystem::path> folders;
    for (const std::string& t : below)
        for (const std::string& source : sources[t]) folders.insert((std::filesystem::path(root) / source).parent_path());
    std::vector<std::string> texts;
    for (const auto& folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            texts.push_back(s.str());
        }
    }
    return hooksOfHeaders(texts);
}

}  // namespace trevix::testing
