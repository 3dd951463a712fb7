#include "trevix/core/charNames.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "trevix/canvas/vxicu.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

constexpr uint32_t tableSize = 0x20000;

// Null when the names file could not be read.
std::unique_ptr<std::vector<std::string>> names;
// Where the start-up's names are (the program's own file, else the Unicode database), until a
// name is first asked for: a program that shows no name reads neither.
std::unique_ptr<std::pair<std::string, std::string>> pendingNames;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool wordBreak(unsigned char c) {
    return c <= 0x20 || c == '"' || (c >= 0x27 && c <= 0x29) || (c >= 0x2C && c <= 0x2F) || c == ':' || c == ';' ||
        (c >= 0x5B && c <= 0x5D) || c == '`' || c == '{' || c == '}';
}

// Lower case, with every character that starts a word in upper case.
std::string properCase(std::string s) {
    bool start = true;
    for (char& ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') ch = char(c + 32);
        if (start && ch >= 'a' && ch <= 'z') ch = char(ch - 32);
        start = wordBreak(c);
    }
    return s;
}

// Reads a names file line by line into a new table; splitLine finds a line's code digits and
// its name, and false from it ends the reading. A file that cannot be read leaves no table.
template <class SplitLine>
void loadNames(const std::string& path, SplitLine splitLine) {
    pendingNames.reset();
    names.reset();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return;
    auto table = std::make_unique<std::vector<std::string>>(tableSize);
    size_t from = 0;
    while (from < text.size()) {
        size_t to = text.find('\n', from);
        if (to == std::string::npos) to = text.size();
        std::string line = text.substr(from, to - from);
        from = to + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() <= 5) continue;
        size_t digits = 0;
        std::string name;
        if (!splitLine(line, digits, name)) break;
        uint32_t code = 0;
        bool parsed = digits > 0 && digits <= 6;
        for (size_t i = 0; i < digits && parsed; ++i) {
            const int v = hexValue(line[i]);
            parsed = v >= 0;
            code = code * 16 + uint32_t(v);
        }
        if (!parsed) break;
        if (code < tableSize) (*table)[code] = std::move(name);
    }
    names = std::move(table);
}

}  // namespace

void loadCharNamesFile(const std::string& path) {
    loadNames(path, [](const std::string& line, size_t& digits, std::string& name) {
        digits = static_cast<unsigned char>(line[4]) >= '0' ? 5 : 4;
        name = line.substr(digits + 1);
        return true;
    });
}

void loadUnicodeDataFile(const std::string& path) {
    loadNames(path, [](const std::string& line, size_t& digits, std::string& name) {
        digits = line.find(';');
        if (digits == std::string::npos) return false;
        const size_t end = line.find(';', digits + 1);
        name = line.substr(digits + 1, end == std::string::npos ? std::string::npos : end - digits - 1);
        // "<control>", "<CJK Ideograph, First>": no name of its own; ICU names such characters.
        if (!name.empty() && name.front() == '<') name.clear();
        return true;
    });
}

void loadCharNames(const std::string& programDir, const std::string& unicodeDataPath) {
    names.reset();
    pendingNames = std::make_unique<std::pair<std::string, std::string>>(programDir + "ucCharNames.txt", unicodeDataPath);
}

std::string ucCharName(uint32_t codePoint) {
    if (pendingNames) {
        const auto paths = std::move(pendingNames);
        if (std::ifstream(paths->first, std::ios::binary))
            loadCharNamesFile(paths->first);
        else
            loadUnicodeDataFile(paths->second);
    }
    if (!names || codePoint >= tableSize) return {};
    const std::string& own = (*names)[codePoint];
    if (!own.empty()) return properCase(own);
    std::string icuName;
    unicodeCharNameDefault(codePoint, icuName);
    return properCase(icuName);
}

std::string ucCharNameUtf16(uint32_t units) {
    return ucCharName(codePointOfPair(TwordPair{char16_t(units & 0xFFFF), char16_t(units >> 16)}));
}

void freeCharNames() {
    pendingNames.reset();
    names.reset();
}

}  // namespace trevix
