// The hooks that the headers of the program declare, found in their text: every std::function or
// function-pointer member of a struct that a function of the namespace hands out by reference
// (`TobjectUi& objectUi();`), every static std::function member of a class and every static or
// namespace function that hands out a std::function (or a struct of them) by reference, and the
// std::function members of the system object and of what it keeps as members or hands out by
// reference.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace trevix::testing {

// The qualified names ("TobjectUi::idsDialog", "TosGrid::popupOpener()", "mainWindowFactory()")
// of the hooks that the headers of a program declare: the headers in the folders of the sources
// of every target the program declares below itself, as the configure step's target graph (the
// layer check's) names them, below the tree's root.
std::set<std::string> declaredHooks(const std::string& root, const std::string& targetGraph,
                                    const std::string& program);

// The same for the text of one header (for the scanner's own test).
std::set<std::string> hooksOfHeaders(const std::vector<std::string>& texts);

// The text without comments, string and character literals and (unless kept) preprocessor lines;
// what is left out becomes spaces, so that positions stay.
std::string codeOnly(const std::string& text, bool keepDirectives = false);

// A brace block of a source text: the file itself, a namespace, a record or another block.
struct TcodeBlock {
    enum Kind { file, ns, record, other } kind = file;
    std::string name;  // a record's name, qualified by the records around it
    std::string head;  // the text before the brace, white space squeezed
    bool isStruct = false;
    size_t open = 0;  // the brace's position (0 for the file)
    size_t close = 0;  // the matching brace's position
    int parent = -1;
    std::vector<size_t> children;
};

// The blocks of the code (comments and literals blanked) in the order of their braces, the file
// first; classify sets a new block's kind (and name) from its head and its parent.
std::vector<TcodeBlock> codeBlocks(const std::string& code,
                                   const std::function<void(TcodeBlock& block, const TcodeBlock& parent)>& classify);

// The text with each run of white space made one space. The library's regular expressions match
// a repeat by recursion, a level for each character, so the blanks that a long macro or comment
// leaves (thousands of them) would overflow the stack.
std::string squeezed(const std::string& text);

}  // namespace trevix::testing
