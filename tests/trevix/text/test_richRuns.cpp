// Character runs and lines: the text-run stream byte for byte, the two run-list forms, measuring
// of special runs, and the line's layout, hit tests, caret steps and edits.
#include "trevix/model/docsHome.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/text/textTestSupport.h"

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxNLinkTarget.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"

#include <functional>
#include "expectRaises.h"

namespace trevix::testing {

namespace {

constexpr double runPt = TvxSysBase::unitsPerPt;

using TrichRuns = TtextParts;

// The texts of the round-trip table, each built in code.
struct TtextCase {
    const char* name;
    std::function<void(TrichDoc&)> build;
};

std::vector<TtextCase> textCases() {
    return {
        {"one style", [](TrichDoc& r) { r.appendLineChars(u"ab", pointFont(10).get()); }},
        {"two styles",
         [](TrichDoc& r) {
             r.appendLineChars(u"ab", pointFont(10).get());
             r.appendToLastLine(u"c", pointFont(10, TvxFont::styleBold).get());
         }},
        {"an empty line with its style",
         [](TrichDoc& r) {
             r.appendLineChars(u"first", pointFont(10).get());
             r.appendLineChars(u"", pointFont(14, TvxFont::styleItalic).get());
         }},
        {"an icon",
         [](TrichDoc& r) {
             r.appendLineChars(u"see", pointFont(10).get());
             r.line(0)->appendIcon("folder", *pointFont(10));
         }},
        {"a superscript",
         [](TrichDoc& r) {
             auto sup = pointFont(8);
             sup->baselineShift = 50;
             r.appendLineChars(u"x", pointFont(10).get());
             r.appendToLastLine(u"2", sup.get());
         }},
        {"a surrogate pair", [](TrichDoc& r) { r.appendLineChars(u"a\U0001F600b", pointFont(10).get()); }},
        {"a link run",
         [](TrichDoc& r) {
             r.appendLineChars(u"go ", pointFont(10).get());
             const std::u16string caption = u"Example";
             TLinkCatt* link = r.line(0)->appendLink(&caption, u"https://example.org", *pointFont(10));
             link->setDisplayMode(1);
         }},
    };
}

}  // namespace

TEST_F(TrichRuns, TextsReadAndWriteTheSameBytesAlsoAfterExpandingAndCollapsing) {
    for (const TtextCase& c : textCases()) {
        SCOPED_TRACE(c.name);
        TrichDoc rich(nullptr);
        c.build(rich);
        rich.recalc();
        const std::string bytes = streamOf(rich);
        TrichDoc back(nullptr);
        back.u_read(*fileOver(bytes));
        EXPECT_EQ(streamOf(back), bytes);
        back.expandRuns();
        EXPECT_EQ(streamOf(back), bytes);  // the stream holds the compact form
        back.collapseRuns();
        EXPECT_EQ(streamOf(back), bytes);
    }
}

// The blocks of freed plain runs are kept for plain runs: a larger run never lands in one.
TEST_F(TrichRuns, AFreedPlainRunsBlockGoesToNoLargerRun) {
    auto plain = std::make_unique<Tcatt>(nullptr);
    const void* block = plain.get();
    plain.reset();
    auto icon = std::make_unique<TiconCatt>(nullptr);
    EXPECT_NE(static_cast<const void*>(icon.get()), block);
}

TEST_F(TrichRuns, AVersionTwoStreamHasNoBoxAndKeepsItsLines) {
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"old", pointFont(10).get());
    const std::string bytes = streamOf(rich);
    const std::string linesOnly = bytes.substr(6);  // flags, alignment, wrap width
    TrichDoc old(nullptr);
    old.u_read(*fileOver(linesOnly, 2));
    EXPECT_EQ(old.wrapWidth, -1);
    EXPECT_EQ(old.alignment, 0);
    EXPECT_EQ(streamOf(old), bytes);
}

TEST_F(TrichRuns, ARecordOfKindFourIsAnUnknownClassAndLeavesTheTextAsItWas) {
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"ab", pointFont(10).get());
    rich.appendLineChars(u"cd", pointFont(10).get());
    const std::string bytes = streamOf(rich);
    // The second line's run record follows its characters.
    const size_t run = bytes.find(std::string("cd", 2)) + 2;
    std::string bad = bytes;
    bad[run] = 4;
    TrichDoc target(nullptr);
    target.appendLineChars(u"kept", pointFont(10).get());
    expectRaises<TvxException>([&] { target.u_read(*fileOver(bad)); }, unknownClassIdText, "kind 4 was read");
    ASSERT_EQ(target.lineCount(), 1);
    EXPECT_EQ(target.plainText(), u"kept");
    bad[run] = 200;
    EXPECT_THROW(target.u_read(*fileOver(bad)), TvxException);
}

TEST_F(TrichRuns, LinkCaptionsNestedWithoutEndAreRefused) {
    // A link run whose caption holds a link run whose caption holds ... : built as bytes by
    // wrapping one text into the caption of the next.
    TrichDoc inner(nullptr);
    inner.appendLineChars(u"x", pointFont(10).get());
    std::string text = streamOf(inner);
    TrichDoc one(nullptr);
    one.appendLineChars(u"", nullptr);
    const std::u16string caption = u"c";
    one.line(0)->appendLink(&caption, u"a", *pointFont(10));
    const std::string linkText = streamOf(one);
    // Deep nesting is made by reading and writing texts whose link captions hold the next text.
    std::unique_ptr<TrichDoc> level = std::make_unique<TrichDoc>(nullptr);
    level->u_read(*fileOver(linkText));
    for (int i = 0; i < 40; ++i) {
        auto outer = std::make_unique<TrichDoc>(nullptr);
        outer->u_read(*fileOver(linkText));
        auto* link = static_cast<TLinkCatt*>(outer->line(0)->runs.run(0));
        ASSERT_EQ(link->kind(), 1);
        TrichDoc* cap = link->caption->richDoc();
        cap->clearLines();
        level->copyTo(*cap);
        level = std::move(outer);
    }
    const std::string deep = streamOf(*level);
    TrichDoc back(nullptr);
    EXPECT_THROW(back.u_read(*fileOver(deep)), TvxException);
    EXPECT_EQ(back.lineCount(), 0);
}

TEST_F(TrichRuns, ExpandingCollapsingAndMergingKeepTheRunsApart) {
    TQLine line(nullptr);
    line.appendChars(u"abc", pointFont(10).get());
    line.expand();
    ASSERT_EQ(line.runs.count(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(line.runs.run(i), nullptr);
        EXPECT_EQ(line.runs.run(i)->length, 3 - i);
        EXPECT_TRUE(line.runs.run(i)->equals(line.runs.run(0)));
    }
    line.collapse();
    EXPECT_EQ(line.runs.run(0)->length, 3);
    EXPECT_EQ(line.runs.run(1), nullptr);
    EXPECT_EQ(line.runs.run(2), nullptr);

    // Equal neighbours merge, an icon never does; a last run too long is cut.
    TQLine two(nullptr);
    two.appendChars(u"ab", pointFont(10).get());
    two.appendChars(u"cd", pointFont(10).get());
    two.appendIcon("x", *pointFont(10));
    two.appendIcon("x", *pointFont(10));
    two.runs.mergeRuns();
    EXPECT_EQ(two.runs.run(0)->length, 4);
    EXPECT_EQ(two.runs.run(4)->kind(), 2);
    EXPECT_EQ(two.runs.run(5)->kind(), 2);
    two.runs.run(5)->length = 9;
    two.runs.mergeRuns();
    EXPECT_EQ(two.runs.run(5)->length, 1);
}

TEST_F(TrichRuns, SpecialRunsMeasureThemselves) {
    TQLine line(nullptr);
    line.appendChars(u"\U0001F600", pointFont(10).get());
    line.expand();
    EXPECT_EQ(line.runs.run(1)->measureCluster(line.chars, 1), 0);
    EXPECT_EQ(line.runs.run(1)->width, 0);
    EXPECT_GT(line.runs.run(0)->width, 0);

    const double size = 10 * runPt;
    const std::u16string caption = u"c";
    TLinkCatt* link = line.appendLink(&caption, u"x", *pointFont(10));
    link->measureCluster(line.chars, 0);
    EXPECT_DOUBLE_EQ(link->width, 1.45 * size / 2);
    link->setShowsSymbol(false);
    link->measureCluster(line.chars, 0);
    EXPECT_EQ(link->width, 0);
    link->setName("Times New Roman");
    link->setFontCode(3);
    EXPECT_EQ(link->code, fontCodeArial);

    TiconCatt* icon = line.appendIcon("no such icon", *pointFont(10));
    icon->measureCluster(line.chars, 0);
    EXPECT_DOUBLE_EQ(icon->width, 0.8 * 0.8 * size);
}

// A whole run measured again keeps its width only while its characters and face stay the same.
TEST_F(TrichRuns, AWholeRunIsMeasuredAgainWhenItsCharactersOrFaceChange) {
    Tcatt run(nullptr);
    run.copyStyleFrom(*pointFont(12));
    run.length = 4;
    auto widthOf = [&](const std::u16string& chars) {
        run.measureRun(chars, 0);
        return run.width;
    };
    const double narrow = widthOf(u"iiii");
    EXPECT_GT(widthOf(u"WWWW"), narrow);
    EXPECT_EQ(widthOf(u"iiii"), narrow);
    run.measureRun(u"xxiiiixx", 2);  // the same characters elsewhere in a line
    EXPECT_EQ(run.width, narrow);
    run.measureRun(u"xxWWWWxx", 2);
    EXPECT_GT(run.width, narrow);
    run.style = TvxFont::styleBold;
    EXPECT_GT(widthOf(u"iiii"), narrow);
    run.style = 0;
    EXPECT_EQ(widthOf(u"iiii"), narrow);
    run.size *= 2;
    EXPECT_GT(widthOf(u"iiii"), narrow);
}

// ---- lines

TEST_F(TrichRuns, ALineIsAsHighAsItsAscentAndDescentAndFiftyUnits) {
    TQLine line(nullptr);
    auto f = pointFont(0);
    f->size = 400;
    line.appendChars(u"x", f.get());
    line.layout();
    double a = 0;
    double d = 0;
    line.runs.run(0)->getAscentDescent(a, d);
    EXPECT_DOUBLE_EQ(line.height, a + d + 50);
    f->baselineShift = 50;
    line.appendChars(u"2", f.get());
    line.boxChanged = 1;
    line.layout();
    EXPECT_DOUBLE_EQ(line.height, a + 200 + d + 50);

    // An empty line lays out with its style.
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"", f.get());
    rich.recalc();
    TQLine* empty = rich.line(0);
    ASSERT_NE(empty->emptyStyle, nullptr);
    empty->emptyStyle->getAscentDescent(a, d);
    EXPECT_DOUBLE_EQ(empty->height, a + d + 50);
}

TEST_F(TrichRuns, BlockKeywordsAndSymbolFonts) {
    const std::pair<const char16_t*, bool> cases[] = {
        {u"else x", true}, {u"else:", false}, {u"elsewhere", false}, {u"def f", true}, {u"finally ", true}};
    for (const auto& [text, expected] : cases) {
        TQLine line(nullptr);
        line.appendChars(text, pointFont(10).get());
        EXPECT_EQ(line.startsWithBlockKeyword(), expected) << std::string(text, text + 4);
    }
    TQLine symbols(nullptr);
    auto sym = pointFont(10);
    sym->fontFlags = 1;
    symbols.insertChar(0, u'A', sym.get());
    EXPECT_EQ(symbols.charAt(0), u'\uF041');
}

namespace {

// A link record that counts the times it was handed back.
struct TcountingTarget : TplainLinkTarget {
    static inline int refreshed = 0;
    void refresh(bool) override { ++refreshed; }
    std::unique_ptr<TNLinkTargetBase> clone() const override { return std::make_unique<TcountingTarget>(*this); }
};

}  // namespace

TEST_F(TrichRuns, DeletingALinkCharacterReleasesItsTarget) {
    TNLinkTargetBase::setFactory([](TNLink*) { return std::make_unique<TcountingTarget>(); });
    TcountingTarget::refreshed = 0;
    {
        TQLine line(nullptr);
        line.appendChars(u"ab", pointFont(10).get());
        line.appendLink(nullptr, u"x", *pointFont(10));
        line.expand();
        line.deleteRange(2, 2);
        EXPECT_EQ(TcountingTarget::refreshed, 1);
        EXPECT_EQ(line.chars, u"ab");
    }
    TNLinkTargetBase::setFactory(nullptr);
}

TEST_F(TrichRuns, EditsInTheExpandedFormPlaceCharactersAsAFullLayoutDoes) {
    TQLine line(nullptr);
    line.appendChars(u"Hello world", pointFont(12).get());
    line.layout();
    line.expand();
    line.insertChar(5, u',', pointFont(12).get());
    line.insertChars(0, u"Oh ", pointFont(12, TvxFont::styleBold).get());
    line.deleteRange(3, 4);
    line.insertChar(3, 0xD83D, pointFont(12).get(), 0xDE00);
    EXPECT_EQ(line.chars, u"Oh \U0001F600llo, world");
    std::vector<double> xs;
    for (int32_t i = 0; i < line.charCount(); ++i) xs.push_back(line.runs.run(i)->x);
    const double w = line.width;
    line.resetAllMeasures();
    line.layout();
    for (int32_t i = 0; i < line.charCount(); ++i) EXPECT_NEAR(line.runs.run(i)->x, xs[size_t(i)], 1e-6) << i;
    EXPECT_NEAR(line.width, w, 1e-6);
    // The lengths count to the end of each run: "Oh " bold, the rest plain.
    EXPECT_EQ(line.runs.run(0)->length, 3);
    EXPECT_EQ(line.runs.run(3)->length, line.charCount() - 3);
}

TEST_F(TrichRuns, CaretPlacesAndRunsUnderThePointer) {
    TQLine line(nullptr);
    line.appendChars(u"ab", pointFont(12).get());
    line.appendLink(nullptr, u"x", *pointFont(12));
    line.layout();
    line.expand();
    const Tcatt* b = line.runs.run(1);
    EXPECT_EQ(line.caretIndexAt(b->x + b->width * 0.4), 1);
    EXPECT_EQ(line.caretIndexAt(b->x + b->width * 0.6), 2);
    const Tcatt* link = line.runs.run(2);
    EXPECT_EQ(line.caretIndexAt(link->x + link->width * 0.1), 2);
    EXPECT_EQ(line.caretIndexAt(link->x + link->width * 0.3), 3);
    EXPECT_EQ(line.caretIndexAt(link->right() + 1000), 3);
    EXPECT_EQ(line.runIndexAt(1u << 1, false, link->x + 1), 2);
    EXPECT_EQ(line.runIndexAt(1u << 1, false, b->x + 1), -1);
    EXPECT_EQ(line.runIndexAt(1u << 0, false, line.runs.run(0)->x + 1), 0);
}

TEST_F(TrichRuns, CaretAndWordSteps) {
    TQLine line(nullptr);
    line.appendChars(u"a\U0001F600b", pointFont(12).get());
    EXPECT_EQ(line.nextCaretIndex(1), 3);
    EXPECT_EQ(line.prevCaretIndex(3), 1);
    EXPECT_EQ(line.prevCaretIndex(0), -1);
    EXPECT_EQ(line.nextCaretIndex(4), 5);

    TQLine words(nullptr);
    words.appendChars(u"ab cd", pointFont(12).get());
    int32_t pos = 0;
    EXPECT_FALSE(words.stepWords(TwordCounter{true, 2, 0}, pos));
    EXPECT_EQ(pos, -2);
    EXPECT_TRUE(words.stepWords(TwordCounter{true, 2, 1}, pos));
    EXPECT_EQ(pos, 2);
    TwordCounter counter{true, 0, 0};
    words.countWords(counter, 2);
    EXPECT_EQ(counter.words, 2);
    EXPECT_EQ(counter.separators, 1);
}

TEST_F(TrichRuns, CopyRangeCutsACompactRunAtLayout) {
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"abcd", pointFont(10).get());
    rich.recalc();
    // A compact line copies its range through the expanded form.
    TQLine* source = rich.line(0);
    source->collapse();
    TQLine detached(nullptr);
    source->copyRange(detached, 1, 2);
    EXPECT_EQ(detached.chars, u"bc");
    ASSERT_NE(detached.runs.run(0), nullptr);
    detached.collapse();
    detached.boxChanged = 1;
    detached.layout();
    EXPECT_EQ(detached.runs.run(0)->length, 2);
}

TEST_F(TrichRuns, ALinkExportsAroundItsTextAndPointsOut) {
    TQLine line(nullptr);
    line.appendChars(u"see ", pointFont(10).get());
    line.appendChars(u"here", pointFont(10, TvxFont::styleBold).get());
    TLinkCatt* link = line.appendLink(nullptr, u"https://example.org/?a=1&b=\"2\"", *pointFont(10));
    link->setDisplayMode(1);  // the text before it is the link's, its symbol hidden
    line.appendIcon("missing", *pointFont(10));
    line.layout();

    TcDoc doc;
    line.exportToDoc(doc);
    EXPECT_EQ(doc.plainText(), u"see here\n");

    TvxHtmlWriter writer;
    auto f = TvxFile::createMemory();
    line.writeHtml(*f, writer);
    const TMemoryStream* ms = f->memoryStream();
    const std::string html(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
    const size_t a = html.find("<a href=\"https://example.org/?a=1&#x26;b=&#x22;2&#x22;\">");
    ASSERT_NE(a, std::string::npos) << html;
    EXPECT_NE(html.find("here", a), std::string::npos);
    EXPECT_LT(html.find("see"), a);
    EXPECT_EQ(html.find("<img"), std::string::npos);  // an icon without picture is left out

    // A symbol that shows adds the see-more marker to the intermediate doc.
    link->setDisplayMode(3);
    link->setFontCode(0);
    TcDoc shown;
    line.exportToDoc(shown);
    EXPECT_EQ(shown.plainText(), u"see here [...]\n");

    // A link with no text run before it (pasted from a list of links) keeps its caption as its
    // text, to an outside target or to a doc alike.
    for (const char16_t* target : {u"https://example.org", u""}) {
        TQLine alone(nullptr);
        const std::u16string caption = u"the site";
        alone.appendLink(&caption, target, *pointFont(10));
        alone.layout();
        TcDoc pasted;
        alone.exportToDoc(pasted);
        EXPECT_EQ(pasted.plainText(), u"the site\n");
    }
}

TEST_F(TrichRuns, JoinedLinesTakeTheRunsAndLeaveTheirHost) {
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"ab", pointFont(10).get());
    rich.appendLineChars(u"cd", pointFont(10, TvxFont::styleBold).get());
    rich.appendLineChars(u"ef", pointFont(10).get());
    rich.recalc();
    TQLine* first = rich.line(0);
    first->appendLine(rich.line(1));
    ASSERT_EQ(rich.lineCount(), 2);
    EXPECT_EQ(first->chars, u"abcd");
    EXPECT_EQ(first->runs.run(2)->line, first);
    EXPECT_TRUE(first->runs.run(2)->isBold());
    first->insertLine(1, rich.line(1));
    ASSERT_EQ(rich.lineCount(), 1);
    EXPECT_EQ(first->chars, u"aefbcd");
    // Deleting across runs of a compact line keeps its records whole.
    first->collapse();
    first->deleteRange(1, 3);
    EXPECT_EQ(first->chars, u"acd");
    const std::string bytes = streamOf(rich);
    TrichDoc back(nullptr);
    back.u_read(*fileOver(bytes));
    EXPECT_EQ(back.plainText(), u"acd");
    EXPECT_EQ(streamOf(back), bytes);
}

}  // namespace trevix::testing
