// The hooks that the headers of the program declare, found in their text: every std::function or
// function-pointer member of a struct that a function of the namespace hands out by reference
// (`TobjectUi& objectUi();`), every static std::function member of a class and every static or
// namespace function that hands out a std::function (or a struct of them) by reference, and the
// std::function members of the system object and of what it keeps as members or hands out by
// reference.
#pragma once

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

// The text with each run of white space made one space. The library's regular expressions match
// a repeat by recursion, a level for each character, so the blanks that a long macro or comment
// leaves (thousands of them) would overflow the stack.
std::string squeezed(const std::string& text);

}  // namespace trevix::testing
