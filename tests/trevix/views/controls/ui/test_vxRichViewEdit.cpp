#include "trevix/views/controls/ui/vxRichViewEdit.h"

#include <gtest/gtest.h>

#include <QTextTable>
#include <fstream>
#include <iterator>

#include "trevix/foundation/vxStream.h"

namespace trevix {
namespace {

TvxRichViewEditUser1& partOf(TvxRichViewEdit& edit) { return dynamic_cast<TvxRichViewEditUser1&>(*edit.user); }

std::unique_ptr<TvxFont> fontOf(const char* name, double pt, uint8_t style = 0) {
    auto f = std::make_unique<TvxFont>();
    f->setName(name);
    f->setSizePt(pt);
    f->style = style;
    return f;
}

TEST(RichViewEdit, equalFontsShareOneTextStyleAndParagraphStylesAreReused) {
    TvxRichViewEdit edit;
    TvxRichViewEditUser1& rv = partOf(edit);
    rv.beginBuild();
    rv.setIndentUnit(40);
    rv.addDefaultParaStyle(0);
    const auto times = fontOf("Times New Roman", 12);
    const auto timesAgain = fontOf("Times New Roman", 12);
    const auto bold = fontOf("Times New Roman", 12, TvxFont::styleBold);
    rv.addText(u"one ", times.get());
    rv.addText(u"two ", timesAgain.get());
    rv.addText(u"three", bold.get());
    TcDocParaStyle right = TcDocParaStyle::create();
    right.alignment = 1;
    rv.addParaStyle(2, right);
    rv.newParagraphNext();
    rv.addText(u"four", timesAgain.get());
    rv.addParaStyle(2, right);
    rv.newParagraphNext();
    rv.addText(u"five", nullptr);
    rv.endBuild();

    // The two runs in one style are one run of the document.
    const std::vector<TrvItem> items = edit.items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, u"one two ");
    EXPECT_NE(items[0].styleNo, items[1].styleNo);
    EXPECT_FALSE(items[1].startsParagraph);
    EXPECT_EQ(items[2].styleNo, items[0].styleNo);
    EXPECT_EQ(rv.styles().TextStyles.size(), 3u);  // the default and the two fonts
    EXPECT_TRUE(items[2].startsParagraph);
    EXPECT_EQ(items[2].paraNo, items[3].paraNo);
    ASSERT_EQ(rv.styles().ParaStyles.size(), 2u);
    EXPECT_EQ(rv.styles().ParaStyles[size_t(items[2].paraNo)].RightIndent, 80);
    EXPECT_EQ(rv.plainText(), u"one two threefourfive");
}

TEST(RichViewEdit, listTableAndLinkReadBackAsBuilt) {
    TvxRichViewEdit edit;
    TvxRichViewEditUser1& rv = partOf(edit);
    rv.beginBuild();
    const auto font = fontOf("Arial", 10);
    TcListSpec numbered;
    numbered.listType = rvlstDecimal;
    numbered.levelCount = 2;
    rv.addListMarker(&numbered, 3);
    rv.addText(u"first", font.get());
    rv.addListMarker(&numbered, -1);
    rv.addText(u"second", font.get());
    rv.addListMarker(nullptr, -1);
    rv.addText(u"after", font.get());

    QTextTable* table = rv.addTable(2, 2);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(rv.enterCell(table, 1, 0));
    rv.addText(u"cell", font.get());
    EXPECT_FALSE(rv.enterCell(table, 2, 0));
    rv.leaveTable(table);
    rv.newParagraphNext();
    rv.addLink(u"site", *font, u"https://example.org");
    rv.endBuild();

    const std::vector<TrvItem> items = edit.items();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].kind, TrvItem::listMarker);
    EXPECT_EQ(items[0].startFrom, 3);
    EXPECT_EQ(items[1].text, u"first");
    EXPECT_FALSE(items[1].startsParagraph);
    EXPECT_EQ(items[2].kind, TrvItem::listMarker);
    EXPECT_EQ(items[2].listNo, items[0].listNo);
    EXPECT_EQ(items[4].text, u"after");
    EXPECT_TRUE(items[4].startsParagraph);
    EXPECT_EQ(items[5].kind, TrvItem::table);
    EXPECT_EQ(items[5].tableItem, table);
    EXPECT_EQ(items[6].text, u"site");
    EXPECT_TRUE(items[6].startsParagraph);
    EXPECT_EQ(items[6].tag, u"https://example.org");
    EXPECT_TRUE(rv.styles().TextStyles[size_t(items[6].styleNo)].Jump);
    ASSERT_EQ(rv.styles().ListStyles.size(), 1u);
    EXPECT_EQ(rv.styles().ListStyles[0].Levels.size(), 2u);
    EXPECT_EQ(rv.styles().ListStyles[0].Levels[1].FormatString, u"%s.");

    const std::vector<TrvItem> cell = edit.cellItems(table, 1, 0);
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_EQ(cell[0].text, u"cell");
    EXPECT_TRUE(edit.cellItems(table, 0, 1).at(0).text.empty());
}

TEST(RichViewEdit, emptinessAndPlainText) {
    TvxRichViewEdit edit;
    TvxRichViewEditUser1& rv = partOf(edit);
    EXPECT_TRUE(rv.isEmpty());
    rv.setPlainText(u"a\r\nb");
    EXPECT_FALSE(rv.isEmpty());
    EXPECT_FALSE(edit.document()->isModified());
    EXPECT_EQ(rv.plainText(), u"ab");
    EXPECT_EQ(rv.itemText(1), u"b");
    rv.clear();
    EXPECT_TRUE(rv.isEmpty());
    EXPECT_EQ(rv.stripLineBreaks(u"a\r\nb\n", true), u"ab");
}

TEST(RichViewEdit, pastedTextLosesEmptyLinesAndWhatFollowsANul) {
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"\r\n\r\nx", u"x"},
        {u"A\r\n\r\nB", u"A\r\nB"},
        {u"A\n\n\nB\r\r\nC\r\n", u"A\nB\r\nC"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(removeEmptyLines(c.in), c.out);

    TvxRichViewEdit edit;
    TvxRichViewEditUser1& rv = partOf(edit);
    TMemoryStream s;
    const std::u16string text = u"ab\u0000cd";
    s.writeBuffer(text.data(), int64_t(text.size() * 2));
    s.setPosition(0);
    rv.pasteTextFromStream(s, true);
    EXPECT_EQ(rv.plainText(), u"ab");
}

// An OLE formula made from a small placeable metafile; its frame is 200 × 100 at 96 units per inch.
std::unique_ptr<TgcMTObj> fixtureFormula() {
    auto f = std::make_unique<TgcMTObj>();
    f->className = "Equation.DSMT4";
    f->data.write("\x1c\x00\x02\x03", 4);
    f->picture = std::make_unique<TMetafile>();
    f->picture->loadFromFile(TREVIX_CANVAS_METAFILES "/placeable.wmf");
    f->width = 1440;
    f->height = 720;
    f->baseline = 0.25;
    return f;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RichViewEdit, oleFormulaRtf) {
    TvxRichViewEdit edit;
    TvxRichViewEditUser1& rv = partOf(edit);
    const std::unique_ptr<TgcMTObj> formula = fixtureFormula();
    const std::string withMetafile = rv.controlRtf(*formula, 10);
    EXPECT_EQ(withMetafile, readText(TREVIX_RV_FIXTURES "/oleFormula.rtf"));

    // The metafile's bits appear twice, both times without the placeable header.
    TMetafile wmf;
    wmf.assign(formula->picture.get());
    wmf.enhanced = false;
    TMemoryStream s;
    wmf.saveToStream(s);
    std::string hex;
    const auto* p = static_cast<const uint8_t*>(s.memory());
    for (int64_t i = 22; i < s.byteCount(); ++i) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", p[i]);
        hex += b;
    }
    const size_t first = withMetafile.find(hex);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(withMetafile.find(hex, first + 1), std::string::npos);
    EXPECT_EQ(withMetafile.find("d7cdc69a"), std::string::npos);

    formula->presentation.write("\x01\x00\x09\x00\xab", 5);
    EXPECT_EQ(rv.controlRtf(*formula, 10), readText(TREVIX_RV_FIXTURES "/oleFormulaPresentation.rtf"));

    TgcMathML math;
    math.mathML = u"<math/>";
    EXPECT_EQ(math.rtfMath, "");  // made only when a rich-text control asks
    mathMLRtfConverter() = [](const std::string& m, int32_t size) { return "{" + m + " " + std::to_string(size) + "}"; };
    EXPECT_EQ(rv.controlRtf(math, 12), "{<math/> 12}");
    EXPECT_EQ(math.rtfMath, "{<math/> 12}");
    mathMLRtfConverter() = nullptr;
}

// The converter doc serves a rich-text box: the hidden one by default, any other when attached;
// clearing the doc empties the box, and a box that goes away lets the doc go.
TEST(RichViewEdit, servesTheConverterDoc) {
    installRichViewEditHook();
    TcDoc doc;
    doc.attachDefault();
    ASSERT_NE(doc.editor, nullptr);
    auto* hidden = dynamic_cast<TvxRichViewEditUser1*>(converterRichViewEdit().user.get());
    EXPECT_EQ(doc.editor, hidden);
    EXPECT_EQ(hidden->attachedDoc, &doc);
    EXPECT_FALSE(converterRichViewEdit().isVisible());
    auto box = std::make_unique<TvxRichViewEdit>();
    auto& user = dynamic_cast<TvxRichViewEditUser1&>(*box->user);
    user.setPlainText(u"old text");
    doc.attachTo(user);
    EXPECT_EQ(hidden->attachedDoc, nullptr);
    doc.clear();
    EXPECT_TRUE(user.isEmpty());
    box.reset();
    EXPECT_EQ(doc.editor, nullptr);
    doc.detach();
    cdocConverters().defaultEditor = nullptr;
}

}  // namespace
}  // namespace trevix
