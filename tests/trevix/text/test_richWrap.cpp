// The rich text's layout: stacking and alignments, wrapping words across soft line ends with the
// cases that matter, and the hit codes of the text.
#include "trevix/model/docsHome.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/text/textTestSupport.h"

#include "trevix/core/coreTestSupport.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/text/vxScriptBuilder.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/core/vxNLinkTarget.h"

#include <functional>
#include <string>
#include <vector>

namespace trevix::testing {

namespace {

using TrichWrap = TtextParts;

// With the system object, for items that load pictures.
using TrichWrapItems = TtextHome;

std::vector<std::u16string> linesOf(const TrichDoc& rich) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < rich.lineCount(); ++i) out.push_back(rich.line(i)->chars);
    return out;
}

// The width that wrapping compares with the wrap width, of a line holding the text alone.
double wrapWidthOf(const std::u16string& text) {
    TrichDoc probe(nullptr);
    probe.appendLineChars(text, pointFont(12).get());
    probe.recalc();
    probe.expandRuns();
    return probe.line(0)->indentedWidth();
}

struct TwrapCase {
    const char* name;
    std::vector<std::u16string> lines;
    // The wrap width from the widths of texts.
    std::function<double()> width;
    std::vector<std::u16string> expected;
};

}  // namespace

TEST_F(TrichWrap, WordsMoveAcrossSoftLineEnds) {
    const std::vector<TwrapCase> cases = {
        {"a word moves down", {u"alpha beta"}, [] { return wrapWidthOf(u"alpha beta") - 1; }, {u"alpha ", u"beta"}},
        {"a word comes back and the empty last line goes",
         {u"alpha ", u"beta"},
         [] { return wrapWidthOf(u"alpha beta") + 10; },
         {u"alpha beta"}},
        {"a comma and a blank move with their word",
         {u"alpha beta, "},
         [] { return wrapWidthOf(u"alpha beta") - 1; },
         {u"alpha ", u"beta, "}},
        {"fragments that meet stay apart by a blank",
         {u"alpha beta", u"ga"},
         [] { return wrapWidthOf(u"alpha beta") - 1; },
         {u"alpha ", u"beta ga"}},
        {"a word without room stays below", {u"alpha ", u"beta"}, [] { return wrapWidthOf(u"alpha beta") - 1; },
         {u"alpha ", u"beta"}},
        {"a word with a combining mark without room stays below",
         {u"alpha ", u"be\u0301ta, gamma"},
         [] { return wrapWidthOf(u"alpha be\u0301ta") - 1; },
         {u"alpha ", u"be\u0301ta, ", u"gamma"}},
        {"a word that fits comes up and the next stays",
         {u"alpha ", u"beta gamma"},
         [] { return wrapWidthOf(u"alpha beta ") + 1; },
         {u"alpha beta ", u"gamma"}},
        {"nothing is pulled into a hard line end",
         {u"alpha", u"beta"},
         [] { return wrapWidthOf(u"alpha beta") * 3; },
         {u"alpha", u"beta"}},
        {"a line over twice the width gets a line of its own first",
         {u"aa bb cc dd ee ff", u"tail"},
         [] { return wrapWidthOf(u"aa bb ") + 1; },
         {u"aa bb ", u"cc dd ", u"ee ff ", u"tail"}},
    };
    for (const TwrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrichDoc rich(nullptr);
        for (const std::u16string& l : c.lines) rich.appendLineChars(l, pointFont(12).get());
        rich.recalc();
        rich.setWrapWidth(c.width());
        EXPECT_EQ(linesOf(rich), c.expected);
        // The lines are compact again and laid out.
        for (int32_t i = 0; i < rich.lineCount(); ++i) EXPECT_EQ(rich.line(i)->expanded, 0);
    }
}

TEST_F(TrichWrap, ALinkAtALineEndMovesAloneAndNoWidthMeansNoWrapping) {
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"alpha beta", pointFont(12).get());
    rich.line(0)->appendLink(nullptr, u"x", *pointFont(12));
    rich.recalc();
    rich.setWrapWidth(wrapWidthOf(u"alpha beta") + 5);
    ASSERT_EQ(rich.lineCount(), 2);
    EXPECT_EQ(rich.line(0)->chars, u"alpha beta");
    EXPECT_EQ(rich.line(1)->chars, u" ");
    EXPECT_EQ(rich.line(1)->runs.run(0)->kind(), 1);

    TrichDoc off(nullptr);
    off.appendLineChars(u"alpha beta", pointFont(12).get());
    for (double w : {0.0, -1.0}) {
        off.setWrapWidth(w);
        EXPECT_FALSE(off.isWrapping());
        EXPECT_EQ(off.lineCount(), 1);
    }
}

// A paragraph many lines long breaks in one go: each line holds the whole words that fit with
// their blanks, the text reads the same, the caret stays on its character, and past the line cap
// the rest stays on the last line.
TEST_F(TrichWrap, ALongParagraphBreaksIntoFullLines) {
    auto paragraph = [](int count) {
        std::vector<std::u16string> words;
        for (int i = 0; i < count; ++i) {
            std::u16string w = u"w";
            for (char c : std::to_string(i)) w += static_cast<char16_t>(c);
            words.push_back(w);
        }
        return words;
    };
    const std::vector<std::u16string> words = paragraph(400);
    std::u16string text;
    for (size_t i = 0; i < words.size(); ++i) text += (i ? u" " : u"") + words[i];
    const double width = wrapWidthOf(u"w100 w101 w102 w103 ") + 1;
    std::vector<std::u16string> expected;
    std::u16string current;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::u16string piece = words[i] + (i + 1 < words.size() ? u" " : u"");
        if (!current.empty() && wrapWidthOf(current + piece) > width) {
            expected.push_back(current);
            current.clear();
        }
        current += piece;
    }
    expected.push_back(current);

    TrichDoc rich(nullptr);
    rich.appendLineChars(text, pointFont(12).get());
    rich.recalc();
    rich.expandRuns();
    rich.wrapWidth = static_cast<float>(width);
    const size_t caretAt = text.find(u"w250") + 2;
    rich.setCaret(0, static_cast<int32_t>(caretAt));
    rich.breakLine(0);
    EXPECT_EQ(linesOf(rich), expected);
    ASSERT_GE(rich.caretIndex, 2);
    EXPECT_EQ(rich.line(rich.caretLine)->chars.substr(static_cast<size_t>(rich.caretIndex) - 2, 4), u"w250");

    TrichDoc capped(nullptr);
    std::u16string many;
    for (const std::u16string& w : paragraph(3000)) many += w + u" ";
    capped.appendLineChars(many, pointFont(12).get());
    capped.recalc();
    capped.setWrapWidth(wrapWidthOf(u"w1000 w1001 ") + 1);
    ASSERT_EQ(capped.lineCount(), wrapLineLimit + 1);
    EXPECT_EQ(capped.line(wrapLineLimit - 1)->chars.size(), 12u);
    EXPECT_GT(capped.line(wrapLineLimit)->chars.size(), 1000u);
}

// Typing pushes words down line after line and counts the run lengths only where words moved:
// after every keystroke and Backspace each line must hold the lengths, height and places that
// laying it out from scratch gives, also where words of another size or colour move across.
TEST_F(TrichWrap, TypingKeepsEveryLinesRunsAsAFullLayoutCountsThem) {
    auto small = pointFont(12);
    auto large = pointFont(20);
    auto red = pointFont(12);
    red->color = 0xFFCC0000;
    const TvxFont* styles[] = {small.get(), large.get(), small.get(), red.get()};
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"start ", small.get());
    for (int k = 0; k < 48; ++k)
        rich.line(0)->appendChars(u"word" + std::u16string(1, char16_t(u'a' + k % 26)) + u" and more ", styles[k % 4]);
    rich.recalc();
    rich.setWrapWidth(wrapWidthOf(u"word word word word word word ") + 1);
    ASSERT_GT(rich.lineCount(), 8);

    auto expectAsLaidOutAnew = [&](const std::string& step) {
        for (int32_t i = 0; i < rich.lineCount(); ++i) {
            TQLine* l = rich.line(i);
            if (!l->expanded) continue;
            std::vector<int16_t> lengths;
            std::vector<double> xs;
            for (int32_t k = 0; k < l->runs.count(); ++k) {
                lengths.push_back(l->runs.run(k)->length);
                xs.push_back(l->runs.run(k)->x);
            }
            const double width = l->width;
            const double height = l->height;
            l->forgetLengths();
            l->boxChanged = 1;
            l->layout();
            for (int32_t k = 0; k < l->runs.count(); ++k) {
                ASSERT_EQ(lengths[static_cast<size_t>(k)], l->runs.run(k)->length) << step << ", line " << i << ", entry " << k;
                ASSERT_DOUBLE_EQ(xs[static_cast<size_t>(k)], l->runs.run(k)->x) << step << ", line " << i << ", entry " << k;
            }
            ASSERT_DOUBLE_EQ(width, l->width) << step << ", line " << i;
            ASSERT_DOUBLE_EQ(height, l->height) << step << ", line " << i;
        }
    };
    const std::u16string typed = u"typing goes on ";
    // At the start of a line, inside a large word and after a red one.
    for (const int32_t at : {0, 2, 5}) {
        rich.setCaret(1, 0);
        for (int32_t k = 0; k < at; ++k) rich.setCaret(rich.caretLine, rich.caretIndex + 1);
        for (int i = 0; i < 40; ++i) {
            rich.typeChar(typed[static_cast<size_t>(i) % typed.size()], 0);
            rich.recalc();
            expectAsLaidOutAnew("typing at " + std::to_string(at) + ", key " + std::to_string(i));
        }
        for (int i = 0; i < 25; ++i) {
            rich.keyBackspace();
            rich.recalc();
            expectAsLaidOutAnew("Backspace at " + std::to_string(at) + ", key " + std::to_string(i));
        }
    }
}

TEST_F(TrichWrap, TheLineCapStopsWrapping) {
    TrichDoc rich(nullptr);
    for (int i = 0; i < 1005; ++i) rich.appendLineChars(u"alpha beta", pointFont(12).get());
    rich.recalc();
    rich.setWrapWidth(wrapWidthOf(u"alpha beta") - 1);
    // Lines from index 1000 on are left as they are; those before were broken.
    EXPECT_EQ(rich.line(0)->chars, u"alpha ");
    EXPECT_EQ(rich.line(rich.lastLineIndex())->chars, u"alpha beta");
}

TEST_F(TrichWrap, SizeAndAlignments) {
    TrichDoc empty(nullptr);
    empty.recalc();
    const double size = empty.defaultFont().getSize();
    EXPECT_DOUBLE_EQ(empty.height, size);
    EXPECT_DOUBLE_EQ(empty.width, size / 2);

    TrichDoc rich(nullptr);
    rich.appendLineChars(u"a long first line", pointFont(12).get());
    rich.appendLineChars(u"short", pointFont(12).get());
    rich.recalc();
    const double w0 = rich.line(0)->width;
    const double w1 = rich.line(1)->width;
    EXPECT_DOUBLE_EQ(rich.width, w0 + 37.5);
    EXPECT_DOUBLE_EQ(rich.height, rich.line(0)->height + rich.line(1)->height);
    EXPECT_DOUBLE_EQ(rich.line(1)->top, rich.line(0)->bottom());
    rich.mode = modeEditingText;  // the alignment is taken from the host only while idle
    const double expectedLeft[3] = {0, rich.width / 2 - w1 / 2, rich.width - w1};
    for (uint8_t a = 0; a < 3; ++a) {
        rich.alignment = a;
        rich.layoutLines();
        EXPECT_DOUBLE_EQ(rich.line(1)->left, expectedLeft[a]) << int(a);
    }
}

TEST_F(TrichWrapItems, BesideAnItemPictureTheFirstLinesAreIndented) {
    const std::string pictureFile = std::string(TREVIX_TEST_DATA) + "/../shapes/fixtures/picture4x3.png";
    auto item = Tbitem::createWithText("Caption");
    ASSERT_TRUE(item->imageFromFile(pictureFile));
    item->bitImg()->setSize(false, 1000, 800);
    item->setLayout(3);
    auto* q = dynamic_cast<TvxQ*>(item->text());
    ASSERT_NE(q, nullptr);
    TrichDoc* rich = q->richDoc();
    rich->boxChanged = 1;
    rich->recalc();
    EXPECT_EQ(rich->alignment, 3);
    EXPECT_DOUBLE_EQ(rich->sideIndentX, 1250);
    EXPECT_DOUBLE_EQ(rich->sideIndentY, 900);
    EXPECT_GE(rich->height, 900);
    EXPECT_DOUBLE_EQ(rich->line(0)->left, 1250);
    EXPECT_DOUBLE_EQ(rich->lineSideIndent(rich->line(0)), 1250);
}

TEST_F(TrichWrap, HitCodesOfTheText) {
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"go ", pointFont(12).get());
    rich.line(0)->appendLink(nullptr, u"x", *pointFont(12));
    rich.recalc();
    rich.left = 1000;
    rich.top = 2000;
    TSL signal(nullptr);
    const TLinkCatt* link = static_cast<const TLinkCatt*>(rich.line(0)->runs.run(3));
    const double linkX = rich.left + rich.line(0)->left + link->x + link->width / 2;
    const double midY = rich.top - rich.height / 2;

    signal.pointerAction = TSL::paMove;
    signal.setPoint(linkX, midY);
    signal.local = signal.world;
    EXPECT_TRUE(rich.hitTest(signal));
    EXPECT_EQ(signal.hitCode, hitQuantityText);
    EXPECT_EQ(signal.hitCode2, hitTextLink);
    EXPECT_EQ(rich.hoverIndex, 3);

    // With Ctrl and Shift held no link is looked for.
    TSL held(nullptr);
    held.pointerAction = TSL::paMove;
    held.shiftState = TSL::ssCtrl | TSL::ssShift;
    held.local = signal.local;
    EXPECT_TRUE(rich.hitTest(held));
    EXPECT_NE(held.hitCode2, hitTextLink);

    TSL outside(nullptr);
    outside.local = TcoP{rich.left - 10, midY};
    EXPECT_FALSE(rich.hitTest(outside));

    // While edited, a point inside belongs to the text.
    rich.mode = modeEditingText;
    TSL edit(nullptr);
    edit.local = TcoP{rich.left + 10, midY};
    EXPECT_TRUE(rich.hitTest(edit));
    EXPECT_EQ(edit.hitCode, hitTextEdit);
    EXPECT_EQ(edit.target, &rich);
}

namespace {

// A canvas that keeps where the caret was made.
class TcaretCanvas : public TsmallWinDib {
public:
    void createCaret(double x, double y, double w, double h) override {
        made = true;
        cx = x;
        cy = y;
        ch = h;
        (void)w;
    }
    bool made = false;
    double cx = 0, cy = 0, ch = 0;
};

}  // namespace

TEST_F(TrichWrap, TheCaretIsTheCanvasCaretAtItsCharacter) {
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"abc", pointFont(12).get());
    rich.appendLineChars(u"de", pointFont(12).get());
    rich.recalc();
    rich.mode = modeEditingText;
    rich.setCaret(1, 1);
    TcaretCanvas canvas;
    ASSERT_TRUE(canvas.mapWorldRect(TcoRect{0, 2000, 2000, 0, true}, 100, 100));
    rich.drawCaret(canvas);
    ASSERT_TRUE(canvas.made);
    TQLine* second = rich.line(1);
    EXPECT_DOUBLE_EQ(canvas.cx, second->runs.run(1)->x);
    EXPECT_DOUBLE_EQ(canvas.cy, second->top);
    EXPECT_DOUBLE_EQ(canvas.ch, second->height);
}

namespace {

// A script builder that keeps what it was given.
struct TrecordingScript : TscriptBuilder {
    std::vector<std::string> lines;
    std::vector<std::string> imports;
    int32_t addLine(const std::string& utf8, bool& changed) override {
        lines.push_back(utf8);
        changed = false;
        return 1000;
    }
    bool containsImport(const std::string& id) const override {
        return std::find(imports.begin(), imports.end(), id) != imports.end();
    }
    void addImport(const std::string& id) override { imports.push_back(id); }
    void fillImport(const std::string&, Tfocus&) override {}
};

}  // namespace

TEST_F(TrichWrapItems, LinesGoToTheScriptBuilderWithTheDefinitionsTheyLink) {
    Tfocus& lib = *adoptNewDoc();
    lib.title->setWideText(u"def area(r)", nullptr);
    ASSERT_TRUE(lib.save());

    TrichDoc rich(nullptr);
    rich.appendLineChars(u"x = 1", pointFont(12).get());
    rich.appendLineChars(u"y = 2 \\", pointFont(12).get());
    rich.appendLineChars(u"z = area(x) ", pointFont(12).get());
    TLinkCatt* link = rich.line(2)->appendLink(nullptr, u"", *pointFont(12));
    link->link->setDocTarget(lib.id, false);
    TrecordingScript script;
    for (int32_t i = 0; i < rich.lineCount(); ++i) rich.line(i)->addToScript(script, i == rich.lastLineIndex());
    // A line end ends the statement; a line that ends in a backslash goes on as it stands.
    const std::vector<std::string> expected = {"x = 1", "y = 2 \\", "z = area(x)  "};
    EXPECT_EQ(script.lines, expected);
    ASSERT_EQ(script.imports.size(), 1u);
    EXPECT_EQ(script.imports[0], lib.id);
    // A doc that is imported already is not imported twice.
    rich.line(2)->addToScript(script, true);
    EXPECT_EQ(script.imports.size(), 1u);
}

}  // namespace trevix::testing
