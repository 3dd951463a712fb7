// The style sheets of an SVG document: CSS rules with the selectors of CSS level 3 (type,
// universal, id, class and attribute selectors, the structural pseudo-classes, :not(), :lang()
// and :root, with the four combinators), matched against the parse tree, and the cascade that
// orders what applies to an element by importance, specificity and order of appearance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trevix {

class TSvgXmlEl;

struct TcssDeclaration {
    std::string name;  // lower case
    std::string value;
    bool important = false;
};

// "name: value" pairs separated by semicolons (a style attribute or a rule's block); semicolons
// inside quotes and parentheses do not separate. Names that are no style property are left out.
void ParseCssDeclarations(std::string_view text, std::vector<TcssDeclaration>& out);

// Whether a name is a property that style sheets and style attributes may set.
bool IsCssProperty(std::string_view name);

class TcssStyleSheet {
public:
    TcssStyleSheet();
    ~TcssStyleSheet();
    TcssStyleSheet(const TcssStyleSheet&) = delete;
    TcssStyleSheet& operator=(const TcssStyleSheet&) = delete;

    // Adds the rules of a sheet; a rule whose selector does not read is left out as a whole.
    // At-rules (@import, @media and the others) are passed over.
    void Parse(std::string_view css);
    bool Empty() const;
    // The declarations that the rules give the element, lowest priority first: the normal ones by
    // specificity and order, then the important ones likewise.
    void Match(const TSvgXmlEl& element, std::vector<const TcssDeclaration*>& normal,
               std::vector<const TcssDeclaration*>& important);

    // Rules a document may hold, and the selector steps that matching may take over the whole
    // document: a sheet made to multiply matching work stops matching there.
    static constexpr size_t maxRules = 20000;
    static constexpr int64_t matchBudget = int64_t(50) << 20;
    // Whether rules past maxRules were left out, and whether matching stopped at its budget.
    bool RulesCut() const;
    bool MatchingStopped() const;

private:
    struct Timpl;
    std::unique_ptr<Timpl> impl_;
};

}  // namespace trevix
