// The linear-math editor's palettes without the toolkit: the expression templates in 28
// categories, the symbols in 17 categories, the cell sizes of the expression grid and how its
// cells are laid out, the texts inserted and previewed, and the code points around a caret.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trevix {

inline constexpr int32_t mathExpressionCount = 244;
inline constexpr int32_t mathSymbolCount = 569;
inline constexpr int32_t mathExpressionCategoryCount = 28;
inline constexpr int32_t mathSymbolCategoryCount = 17;
inline constexpr int32_t mathSymbolCategoryCells = 74;
// The symbol category of the expression control characters.
inline constexpr int32_t mathControlCharCategory = 16;

// An expression template: "%" marks where the selection (or "a") goes.
struct TmathExpression {
    uint8_t shape;  // 0-9, see mathCellSize
    uint8_t category;
    const char* templ;  // UTF-8, linear format
    const char* tip;  // UTF-8, shown after "Menu: "; may be empty
};

struct TmathSymbol {
    uint32_t codePoint;
    const char* tip;  // UTF-8; may be empty
};

// The cells of a symbol category: symbol numbers, -1 for an empty cell.
struct TmathSymbolCategory {
    uint8_t cellCount;
    int16_t cells[mathSymbolCategoryCells];
};

extern const TmathExpression mathExpressions[mathExpressionCount];
extern const TmathSymbol mathSymbols[mathSymbolCount];
extern const TmathSymbolCategory mathSymbolCategories[mathSymbolCategoryCount];

// Category names; empty for a number outside the tables.
std::string mathExpressionCategoryName(int32_t category);
std::string mathSymbolCategoryName(int32_t category);

struct TmathCellSize {
    int32_t width = 0;
    int32_t height = 0;
};
// The pixel size of an expression of the shape: factors of half the grid font's pixels per inch.
TmathCellSize mathCellSize(uint8_t shape, int32_t pixelsPerInch);
// 2 for an entry wider than 1.5 times its height (it takes two cells side by side), else 1.
int32_t mathCellSpan(const TmathCellSize& size);

// The expression grid of one category for a client width: for each cell in row-major order the
// expression shown there (a two-cell entry twice) or -1; no two-cell entry is split over rows.
struct TmathGridLayout {
    std::vector<int32_t> cells;
    int32_t colWidth = 0;
    int32_t rowHeight = 0;
    int32_t colCount = 1;
    int32_t rowCount = 1;
};
TmathGridLayout layoutExpressionGrid(int32_t category, int32_t pixelsPerInch, int32_t clientWidth);
// The cell counts of the symbol grid: square-ish cells of a third of an inch.
TmathGridLayout layoutSymbolGrid(int32_t category, int32_t pixelsPerInch, int32_t clientWidth);

// The template with every "%" replaced by the selection, or by "a" when there is none.
std::string expressionText(const std::string& templ, const std::string& selection);

// The two preview lines of an expression or symbol number (-1: both empty).
std::array<std::string, 2> expressionPreviewLines(int32_t expression);
// The symbol's line 1 holds its Unicode name, which the caller looks up.
std::array<std::string, 2> symbolPreviewLines(int32_t symbol, const std::string& charName);

// A code point as at least four upper-case hexadecimal digits.
std::string codePointHex(uint32_t codePoint);

// The three code points starting at the one before the caret (surrogate pairs count as one,
// 0 where there is none).
std::array<uint32_t, 3> caretCodePoints(const std::u16string& text, int32_t caret);
// The caret panel's text: "XXXX | XXXX  XXXX", a code point of 0 writing nothing.
std::string caretCodesText(const std::array<uint32_t, 3>& codes);

// The move of the expression grid's arrow keys: the nearest cell up to three away on the same
// row (direction -1 or 1) that holds an entry other than the current cell's; -1 when none.
int32_t expressionKeyTarget(const TmathGridLayout& grid, int32_t column, int32_t row, int32_t direction);

}  // namespace trevix
