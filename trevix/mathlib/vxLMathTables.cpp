#include "trevix/mathlib/vxLMathTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace trevix {

namespace {

const char* const expressionCategoryNames[mathExpressionCategoryCount] = {
    "Fractions", "Subscripts and Superscripts", "Radicals", "Integrals", "Contour Integrals", "Differentials",
    "Summations", "Products and Co-Products", "Unions and Intersections", "Disjunctions and Conjunctions",
    "Brackets", "Single Brackets", "Stacks and Equation Arrays", "Trigonometric Functions and Inverses",
    "Hyperbolic Functions and Inverses", "Logarithms", "Limits", "Accents", "Box and Bars", "Stretchable Brackets",
    "Labeled Arrows", "Matrices", "Dots", "Identity  Matrices", "Matrices with Brackets", "Sparse Matrices",
    "Normal-style letters (upright, unbold)", "Colors"};

const char* const symbolCategoryNames[mathSymbolCategoryCount] = {
    "Basic Math", "Greek Lowercase", "Greek Uppercase", "Letter-Like Symbols", "Common Binary Operators",
    "Common Relational Operators", "Basic N-ary Operators", "Advanced Binary Operators",
    "Advanced Relational Operators", "Arrows", "Negated Relations", "Scripts", "Fraktur", "Double-Struck",
    "Geometry", "Space Characters", "Expression Control Characters"};

struct TshapeFactors {
    double width;
    double height;
};
const TshapeFactors shapeFactors[10] = {{0.75, 1},  {1.17, 1},   {1.56, 1}, {2, 1},    {2.5, 1},
                                        {1, 1.33}, {1.8, 1.33}, {2.5, 1.33}, {1, 1.8}, {1.33, 1.8}};

}  // namespace

std::string mathExpressionCategoryName(int32_t category) {
    return category >= 0 && category < mathExpressionCategoryCount ? expressionCategoryNames[category] : "";
}

std::string mathSymbolCategoryName(int32_t category) {
    return category >= 0 && category < mathSymbolCategoryCount ? symbolCategoryNames[category] : "";
}

TmathCellSize mathCellSize(uint8_t shape, int32_t pixelsPerInch) {
    const TshapeFactors f = shape < 10 ? shapeFactors[shape] : TshapeFactors{1, 1};
    const double base = pixelsPerInch / 2.0;
    return {int32_t(std::lround(f.width * base)), int32_t(std::lround(f.height * base))};
}

int32_t mathCellSpan(const TmathCellSize& size) {
    return size.height > 0 && double(size.width) / size.height > 1.5 ? 2 : 1;
}

TmathGridLayout layoutExpressionGrid(int32_t category, int32_t pixelsPerInch, int32_t clientWidth) {
    TmathGridLayout grid;
    int32_t widest = 0, highest = 0, largestSpan = 1;
    std::vector<int32_t> list;
    for (int32_t i = 0; i < mathExpressionCount; ++i) {
        if (mathExpressions[i].category != category) continue;
        const TmathCellSize size = mathCellSize(mathExpressions[i].shape, pixelsPerInch);
        const int32_t span = mathCellSpan(size);
        list.insert(list.end(), size_t(span), i);
        widest = std::max(widest, size.width / span);
        highest = std::max(highest, size.height);
        largestSpan = std::max(largestSpan, span);
    }
    grid.colWidth = std::max(widest, 1);
    grid.rowHeight = std::max(highest, 1);
    grid.colCount = std::max(clientWidth / grid.colWidth, largestSpan);
    // A two-cell entry that would start in the last column moves to the next row.
    int32_t column = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const bool startsPair = i + 1 < list.size() && list[i + 1] == list[i] && (i == 0 || list[i - 1] != list[i]);
        if (startsPair && column == grid.colCount - 1) {
            grid.cells.push_back(-1);
            column = 0;
        }
        grid.cells.push_back(list[i]);
        column = (column + 1) % grid.colCount;
    }
    grid.rowCount = std::max<int32_t>(1, int32_t((grid.cells.size() + size_t(grid.colCount) - 1) / size_t(grid.colCount)));
    return grid;
}

TmathGridLayout layoutSymbolGrid(int32_t category, int32_t pixelsPerInch, int32_t clientWidth) {
    TmathGridLayout grid;
    const int32_t cellCount =
        category >= 0 && category < mathSymbolCategoryCount ? mathSymbolCategories[category].cellCount : 0;
    grid.rowHeight = std::max(pixelsPerInch / 3, 1);
    grid.colWidth = std::max(grid.rowHeight * 4 / 3, 1);
    grid.colCount = std::max(clientWidth / grid.colWidth, 1);
    grid.rowCount = std::max((cellCount + grid.colCount - 1) / grid.colCount, 1);
    grid.cells.resize(size_t(cellCount));
    for (int32_t i = 0; i < cellCount; ++i) grid.cells[size_t(i)] = mathSymbolCategories[category].cells[i];
    return grid;
}

std::string expressionText(const std::string& templ, const std::string& selection) {
    const std::string& with = selection.empty() ? std::string("a") : selection;
    std::string out;
    for (char c : templ) {
        if (c == '%')
            out += with;
        else
            out += c;
    }
    return out;
}

std::array<std::string, 2> expressionPreviewLines(int32_t expression) {
    if (expression < 0 || expression >= mathExpressionCount) return {};
    const TmathExpression& e = mathExpressions[expression];
    return {std::string("Menu: ") + e.tip, expressionText(e.templ, "")};
}

std::array<std::string, 2> symbolPreviewLines(int32_t symbol, const std::string& charName) {
    if (symbol < 0 || symbol >= mathSymbolCount) return {};
    const TmathSymbol& s = mathSymbols[symbol];
    std::string line1 = "Menu: " + charName;
    if (*s.tip) line1 += std::string(":  ") + s.tip;
    return {line1, "U+" + codePointHex(s.codePoint)};
}

std::string codePointHex(uint32_t codePoint) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04X", codePoint);
    return buffer;
}

std::array<uint32_t, 3> caretCodePoints(const std::u16string& text, int32_t caret) {
    std::array<uint32_t, 3> codes{0, 0, 0};
    const auto n = int32_t(text.size());
    caret = std::clamp(caret, 0, n);
    // The character before the caret; a low surrogate steps back over its pair.
    int32_t i = caret - 1;
    if (i > 0 && text[size_t(i)] >= 0xDC00 && text[size_t(i)] <= 0xDFFF && text[size_t(i - 1)] >= 0xD800 &&
        text[size_t(i - 1)] <= 0xDBFF)
        --i;
    int32_t slot = 0;
    if (i < 0) {
        slot = 1;  // nothing before the caret
        i = 0;
    }
    for (; slot < 3 && i < n; ++slot) {
        uint32_t c = text[size_t(i)];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[size_t(i + 1)] >= 0xDC00 && text[size_t(i + 1)] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[size_t(i + 1)] - 0xDC00);
            i += 2;
        } else {
            ++i;
        }
        codes[size_t(slot)] = c;
    }
    return codes;
}

std::string caretCodesText(const std::array<uint32_t, 3>& codes) {
    auto code = [](uint32_t c) { return c ? codePointHex(c) : std::string(); };
    return code(codes[0]) + " | " + code(codes[1]) + "  " + code(codes[2]);
}

int32_t expressionKeyTarget(const TmathGridLayout& grid, int32_t column, int32_t row, int32_t direction) {
    auto at = [&](int32_t c) {
        const size_t index = size_t(row) * size_t(grid.colCount) + size_t(c);
        return index < grid.cells.size() ? grid.cells[index] : -1;
    };
    const int32_t current = at(column);
    for (int32_t step = 1; step <= 3; ++step) {
        const int32_t c = column + direction * step;
        if (c < 0 || c >= grid.colCount) break;
        const int32_t entry = at(c);
        if (entry >= 0 && entry != current) return c;
    }
    return -1;
}

}  // namespace trevix
