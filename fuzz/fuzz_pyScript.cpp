// Feeds any line of UTF-16 units to the script line converter: it converts without a failure,
// keeps every character of a comment and of a string, and changes nothing in a line without the
// program's signs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/scripting/python/vxPyScript.h"

using namespace trevix;
using trevix::fuzz::require;

namespace {

bool hasSign(const std::u16string& text) {
    for (char16_t c : text)
        if (c == u'^' || c == u'\u02C6' || c == u'\u212F' || c == u'\u22BB') return true;
    return false;
}

bool endsWith(const std::u16string& text, const std::u16string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string line(size / 2, u'\0');
    for (size_t i = 0; i < line.size(); ++i) line[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));

    int32_t commentPos = 0;
    bool power = false;
    const std::u16string out = TpyScript::convertLine(line, commentPos, power);
    require(commentPos >= -1 && commentPos <= int32_t(line.size()));
    if (commentPos < int32_t(line.size())) {
        const std::u16string comment = line.substr(size_t(commentPos + 1));
        require(!comment.empty() && comment[0] == u'#');
        require(endsWith(out, comment));
    }
    if (!hasSign(line)) require(out == line && !power);

    // The same characters as the content of a string literal stay as they are.
    std::u16string inner;
    for (char16_t c : line)
        if (c != u'\'' && c != u'\\' && c != u'\r' && c != u'\n') inner += c;
    const std::u16string literal = u"s = '" + inner + u"' # " + line;
    bool literalPower = false;
    int32_t literalComment = 0;
    require(TpyScript::convertLine(literal, literalComment, literalPower) == literal);
    require(!literalPower && literalComment == int32_t(inner.size()) + 6);

    TpyScript script;
    script.indentLevel = 2;
    script.addLineEx(line, true, commentPos);
    require(script.lines.size() == 1 && script.lines[0].rfind("    ", 0) == 0);
    require(script.lines[0].size() >= 6 && script.lines[0].compare(script.lines[0].size() - 2, 2, " \\") == 0);
    return 0;
}
