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

#include "trevix/text/vxScriptBuilder.h"

namespace trevix {

class Tfocus;

// A Kest run's script is its own root: the docs that its lines link to as code come in as its
// sub-scripts, each once.
class TpyScript : public TscriptBuilder {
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

    // ---- the builder that a rich text writes its code into
    // The UTF-8 line as it stands (a continuation already appended); the runs up to the
    // comment sign belong to the statement. The source text is never changed.
    int32_t addLine(const std::string& utf8, bool& changedLine) override;
    // The imports are the root's sub-scripts, named by their doc ids.
    bool containsImport(const std::string& docId) const override;
    void addImport(const std::string& docId) override;
    // The linked doc's caption is its code.
    void fillImport(const std::string& docId, Tfocus& doc) override;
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
