// The linear-math editor's tables and grid layout: table integrity, no two-cell entry split over
// rows, the inserted and previewed texts and the caret codes.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "trevix/mathlib/vxLMathTables.h"

using namespace trevix;

TEST(LMathTables, TablesAreWhole) {
    // Expressions come in category order and every category has some.
    std::vector<int> perCategory(mathExpressionCategoryCount);
    for (int i = 0; i < mathExpressionCount; ++i) {
        if (i > 0) {
            EXPECT_GE(mathExpressions[i].category, mathExpressions[i - 1].category) << i;
        }
        ++perCategory[mathExpressions[i].category];
    }
    for (int c = 0; c < mathExpressionCategoryCount; ++c) EXPECT_GT(perCategory[size_t(c)], 0) << c;
    EXPECT_EQ(perCategory[10], 18);
    EXPECT_EQ(perCategory[17], 25);
    // Every symbol is shown by some category.
    std::set<int> used;
    for (const auto& category : mathSymbolCategories)
        for (int i = 0; i < category.cellCount; ++i) used.insert(category.cells[i]);
    used.erase(-1);
    EXPECT_EQ(used.size(), size_t(mathSymbolCount));
    EXPECT_EQ(mathSymbolCategories[0].cellCount, 71);
    EXPECT_EQ(mathSymbolCategories[9].cellCount, 74);
    // Names of functions are joined to their arguments, limits' second words by a no-break space.
    bool sawSine = false, sawLimInf = false;
    for (const auto& e : mathExpressions) {
        const std::string t = e.templ;
        if (t == "sin\u2061%") sawSine = true;
        if (t == "lim\u00A0inf\u252C(n\u2192\u221E)\u2061\u3016%_n\u3017") sawLimInf = true;
    }
    EXPECT_TRUE(sawSine);
    EXPECT_TRUE(sawLimInf);
    EXPECT_EQ(mathExpressionCategoryName(23), "Identity  Matrices");
    EXPECT_EQ(mathSymbolCategoryName(mathControlCharCategory), "Expression Control Characters");
    EXPECT_EQ(mathSymbolCategoryName(17), "");
}

TEST(LMathTables, CellShapes) {
    struct Case {
        uint8_t shape;
        int w, h, span;
    } cases[] = {{0, 36, 48, 1}, {2, 75, 48, 2}, {4, 120, 48, 2}, {5, 48, 64, 1}, {9, 64, 86, 1}, {42, 48, 48, 1}};
    for (const auto& c : cases) {
        const TmathCellSize s = mathCellSize(c.shape, 96);
        EXPECT_EQ(s.width, c.w) << int(c.shape);
        EXPECT_EQ(s.height, c.h) << int(c.shape);
        EXPECT_EQ(mathCellSpan(s), c.span) << int(c.shape);
    }
}

TEST(LMathTables, NoTwoCellEntryIsSplitOverRows) {
    for (int category = 0; category < mathExpressionCategoryCount; ++category) {
        for (int width : {10, 100, 130, 200, 333, 520}) {
            const TmathGridLayout g = layoutExpressionGrid(category, 96, width);
            ASSERT_GE(g.colCount, 1);
            EXPECT_EQ(g.rowCount, int((g.cells.size() + size_t(g.colCount) - 1) / size_t(g.colCount)));
            std::map<int, int> count;
            for (size_t i = 0; i < g.cells.size(); ++i) {
                const int e = g.cells[i];
                if (e < 0) continue;
                ++count[e];
                // The second cell of an entry sits on the row of its first.
                if (i > 0 && g.cells[i - 1] == e) {
                    EXPECT_NE(i % size_t(g.colCount), 0u) << category << " " << width;
                }
            }
            for (auto [e, n] : count) EXPECT_EQ(n, mathCellSpan(mathCellSize(mathExpressions[e].shape, 96)));
        }
    }
    // Too narrow for a two-cell entry: two columns all the same.
    EXPECT_EQ(layoutExpressionGrid(13, 96, 5).colCount, 2);
    // Fractions at 3 columns: two one-cell entries, then a pair that would start in the last
    // column gets an empty cell before it.
    const TmathGridLayout f = layoutExpressionGrid(0, 96, 3 * 37);
    EXPECT_EQ(f.colWidth, 37);
    EXPECT_EQ(f.colCount, 3);
    EXPECT_EQ(f.cells, (std::vector<int32_t>{0, 1, -1, 2, 2, -1, 3, 3}));
}

TEST(LMathTables, SymbolGrid) {
    const TmathGridLayout g = layoutSymbolGrid(mathControlCharCategory, 96, 100);
    EXPECT_EQ(g.rowHeight, 32);
    EXPECT_EQ(g.colWidth, 42);
    EXPECT_EQ(g.colCount, 2);
    EXPECT_EQ(g.rowCount, 5);
    EXPECT_EQ(layoutSymbolGrid(0, 96, 1).colCount, 1);
}

// A symbol's tip either names the character by the linear format's control words ("\\ne, \\neq"),
// says something else about it, or is empty. A control word never names two characters.
TEST(LMathTables, SymbolTips) {
    int controlWordTips = 0, empty = 0;
    std::map<std::string, uint32_t> wordOf;
    for (const auto& s : mathSymbols) {
        const std::string tip = s.tip;
        if (tip.empty()) {
            ++empty;
            continue;
        }
        // Split at ", "; a control-word tip has only backslash-and-letters words.
        std::vector<std::string> words;
        for (size_t from = 0;;) {
            const size_t at = tip.find(", ", from);
            words.push_back(tip.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) break;
            from = at + 2;
        }
        bool onlyWords = true;
        for (const auto& w : words) {
            bool ok = w.size() > 1 && w[0] == '\\';
            for (size_t i = 1; ok && i < w.size(); ++i) ok = std::isalpha(static_cast<unsigned char>(w[i])) != 0;
            onlyWords = onlyWords && ok;
        }
        if (!onlyWords) continue;
        ++controlWordTips;
        for (const auto& w : words) {
            const auto [it, fresh] = wordOf.emplace(w, s.codePoint);
            EXPECT_TRUE(fresh || it->second == s.codePoint) << w << " names U+" << std::hex << s.codePoint;
        }
    }
    EXPECT_EQ(controlWordTips, 313);
    EXPECT_EQ(empty, 211);
    EXPECT_EQ(wordOf.at("\\setminus"), 0x2216u);
    EXPECT_EQ(wordOf.at("\\phi"), 0x03D5u);
    EXPECT_EQ(wordOf.at("\\preceq"), 0x227Cu);
}

TEST(LMathTables, InsertedAndPreviewedTexts) {
    EXPECT_EQ(expressionText("\u221A%", "x"), "\u221Ax");
    EXPECT_EQ(expressionText("\u221A%", ""), "\u221Aa");
    EXPECT_EQ(expressionText("\u25A0(%&b@c&%)", "xy"), "\u25A0(xy&b@c&xy)");
    EXPECT_EQ(expressionText("\u22EF", "x"), "\u22EF");
    int root = -1;
    for (int i = 0; i < mathExpressionCount; ++i)
        if (std::string(mathExpressions[i].templ) == "\u221A%") root = i;
    ASSERT_GE(root, 0);
    EXPECT_EQ(expressionPreviewLines(root)[0], "Menu: Square Root (\\sqrt(a))");
    EXPECT_EQ(expressionPreviewLines(root)[1], "\u221Aa");
    EXPECT_EQ(expressionPreviewLines(-1)[0], "");
    int sqrtSymbol = -1;
    for (int i = 0; i < mathSymbolCount; ++i)
        if (mathSymbols[i].codePoint == 0x221A) sqrtSymbol = i;
    ASSERT_GE(sqrtSymbol, 0);
    const auto lines = symbolPreviewLines(sqrtSymbol, "Square Root");
    EXPECT_EQ(lines[0], "Menu: Square Root:  \\sqrt");
    EXPECT_EQ(lines[1], "U+221A");
    // Symbols with tips given by their meaning, and the two letters that differ per category.
    for (int i = 0; i < mathSymbolCount; ++i) {
        if (mathSymbols[i].codePoint == 0x21D2) {
            EXPECT_STREQ(mathSymbols[i].tip, "P\\Rightarrow Q  (if P, then Q)");
        }
    }
    EXPECT_STREQ(mathSymbols[mathSymbolCategories[3].cells[15]].tip, "\\Im, Imaginary Part");
    EXPECT_STREQ(mathSymbols[mathSymbolCategories[12].cells[8]].tip, "");
    EXPECT_EQ(mathSymbols[mathSymbolCategories[12].cells[8]].codePoint, 0x2111u);
    EXPECT_EQ(codePointHex(0x3B1), "03B1");
    EXPECT_EQ(codePointHex(0x1D49C), "1D49C");
}

TEST(LMathTables, CaretCodes) {
    struct Case {
        std::u16string text;
        int caret;
        std::array<uint32_t, 3> codes;
        std::string shown;
    } cases[] = {
        {u"abc", 0, {0, 'a', 'b'}, " | 0061  0062"},
        {u"abc", 1, {'a', 'b', 'c'}, "0061 | 0062  0063"},
        {u"abc", 3, {'c', 0, 0}, "0063 |   "},
        {u"", 0, {0, 0, 0}, " |   "},
        {u"a\U0001D49Cb", 3, {0x1D49C, 'b', 0}, "1D49C | 0062  "},
        {u"\U0001D49C\u2061", 2, {0x1D49C, 0x2061, 0}, "1D49C | 2061  "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(caretCodePoints(c.text, c.caret), c.codes) << c.shown;
        EXPECT_EQ(caretCodesText(c.codes), c.shown);
    }
}

TEST(LMathTables, ArrowKeysSkipToTheNextEntry) {
    const TmathGridLayout f = layoutExpressionGrid(0, 96, 3 * 37);  // 0 1 - / 2 2 - / 3 3
    EXPECT_EQ(expressionKeyTarget(f, 0, 0, 1), 1);
    EXPECT_EQ(expressionKeyTarget(f, 1, 0, 1), -1);
    EXPECT_EQ(expressionKeyTarget(f, 1, 1, -1), -1);
    EXPECT_EQ(expressionKeyTarget(f, 1, 0, -1), 0);
}
