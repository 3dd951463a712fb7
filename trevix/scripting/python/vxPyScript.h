// Scripts in the program's notation, turned into Python source line by line.
//
// Outside strings and comments "^" and U+02C6 become the power operator "**", U+212F (script
// small e) becomes the constant "natE" and U+22BB (xor) becomes "^". Strings (single, double and
// triple quoted, with backslash escapes) and comments keep every character.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trevix {

class TpyScript {
public:
    // root: the script that collects sub-scripts (a script whose root is itself accepts them).
    explicit TpyScript(TpyScript* root = nullptr) : root(root) {}
    TpyScript(const TpyScript&) = delete;
    TpyScript& operator=(const TpyScript&) = delete;

    int32_t indentLevel = 0;  // each level is two blanks
    int32_t lastIndent = 0;  // the indent level of the last added line
    TpyScript* root;
    std::string name;  // of a sub-script: the linked doc it comes from
    std::vector<std::string> lines;
    bool powerSignSeen = false;

    // Only on a script that is its own root; nullptr otherwise.
    TpyScript* addSubScript(const std::string& name);
    bool hasSubScript(const std::string& name) const;
    const std::vector<std::unique_ptr<TpyScript>>& subScripts() const { return subScripts_; }

    void addLine(const std::u16string& text);
    // Converts the text, indents it, appends " \" when continued. commentPos receives the text's
    // length, or the position before its comment sign when it has one.
    void addLineEx(const std::u16string& text, bool continued, int32_t& commentPos);
    // A line that fails to run with a syntax error showing the text.
    void addDisallowed(const std::string& text);
    // The lines joined with LF.
    std::string text() const;

    // One line in the program's notation as Python (UTF-16 still); powerSign is set when a "^"
    // was converted.
    static std::u16string convertLine(const std::u16string& text, int32_t& commentPos, bool& powerSign);

private:
    std::vector<std::unique_ptr<TpyScript>> subScripts_;
};

}  // namespace trevix
