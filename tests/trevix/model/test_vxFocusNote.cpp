#include "docStandIns.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/core/vxDocSections.h"

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <filesystem>

namespace trevix::testing {

namespace {

std::u16string noteOf(const Tfocus& doc) {
    std::u16string s(static_cast<size_t>(doc.noteText.byteCount() / 2), u'\0');
    std::memcpy(s.data(), doc.noteText.memory(), s.size() * 2);
    return s;
}

void setNote(Tfocus& doc, const std::u16string& text) {
    doc.noteText.clear();
    doc.noteText.writeBuffer(text.data(), static_cast<int64_t>(text.size() * 2));
}

const TdocChars& run(const Tfocus& doc, size_t i) { return static_cast<const TdocChars&>(*doc.noteRuns[i]); }

void addRun(Tfocus& doc, int32_t firstChar, int32_t chars, int16_t font) {
    auto r = std::make_unique<TdocChars>();
    r->start = firstChar * 2;
    r->length = chars * 2;
    r->style = font;
    doc.noteRuns.push_back(std::move(r));
}

std::string bodyOf(const Tfocus& doc, ThtmlWriterServices& writer) {
    return bytesOf([&](TvxFile& f) { doc.writeNoteHtmlBody(f, writer); });
}

using TnoteText = TmodelParts;

}  // namespace

TEST_F(TnoteText, SingleStyleTypingIsStoredPlain) {
    Tfocus doc;
    TtestNoteEditor editor;
    editor.type(u"First");
    editor.type(u" line", 0, true);
    editor.type(u"\x01\x02Second");
    editor.type(u"\x03");  // a paragraph of control characters keeps one
    doc.noteFromEditor(editor);
    EXPECT_EQ(doc.noteKind, 0);
    EXPECT_TRUE(doc.noteRuns.empty());
    EXPECT_TRUE(doc.noteFonts.empty());
    EXPECT_EQ(noteOf(doc), u"First line\r\nSecond\r\n\x03");
}

TEST_F(TnoteText, StyledItemsBecomeRunsWithOneFontPerStyle) {
    Tfocus doc;
    TtestNoteEditor editor;
    editor.fonts[0] = doc.noteFont(0);
    std::unique_ptr<TvxFont> bold = doc.noteFont(0);
    bold->toggleBold();
    const int32_t boldStyle = editor.fontStyle(*bold);
    const int32_t plainCopy = editor.fontStyle(*doc.noteFont(0));  // equal to font 0
    std::unique_ptr<TvxFont> big = doc.noteFont(0);
    big->setSizePt(14);
    const int32_t bigStyle = editor.fontStyle(*big);  // differs from font 0 in its size only
    editor.type(u"plain ");
    editor.type(u"bold", boldStyle, true);
    editor.type(u" still", boldStyle, true);  // adjacent items of one style share a run
    editor.type(u"again", plainCopy);
    editor.type(u"!", bigStyle, true);
    doc.noteFromEditor(editor);
    ASSERT_EQ(doc.noteKind, 1);
    ASSERT_EQ(doc.noteFonts.size(), 2u);
    EXPECT_TRUE(doc.noteFonts[0]->isBold());
    EXPECT_EQ(doc.noteFonts[1]->sizePt(), 14);
    ASSERT_EQ(doc.noteRuns.size(), 4u);
    EXPECT_EQ(run(doc, 0).style, 0);
    EXPECT_EQ(run(doc, 1).style, 1);
    EXPECT_EQ(run(doc, 1).start, 12);
    EXPECT_EQ(run(doc, 1).length, 20);  // "bold still"
    EXPECT_EQ(run(doc, 2).style, 0);
    EXPECT_EQ(run(doc, 2).start, 32);  // the CR LF belongs to the run that follows it
    EXPECT_EQ(run(doc, 2).length, 14);

    // Back into an editor and out again gives the same note.
    TtestNoteEditor shown;
    doc.noteToEditor(shown);
    EXPECT_FALSE(shown.modified);
    EXPECT_TRUE(shown.formatted);
    Tfocus again;
    again.noteFromEditor(shown);
    EXPECT_EQ(noteOf(again), noteOf(doc));
    ASSERT_EQ(again.noteRuns.size(), 4u);
    EXPECT_EQ(run(again, 1).length, 20);
    ASSERT_EQ(again.noteFonts.size(), 2u);
    EXPECT_TRUE(again.noteFonts[0]->equals(doc.noteFonts[0].get()));
}

TEST_F(TnoteText, ARunBeyondTheTextEndsTheEditorsContent) {
    Tfocus doc;
    setNote(doc, u"abcdef");
    doc.noteKind = 1;
    addRun(doc, 0, 3, 0);
    addRun(doc, 3, 9, 0);  // reaches beyond the text
    addRun(doc, 3, 3, 0);
    TtestNoteEditor editor;
    doc.noteToEditor(editor);
    ASSERT_EQ(editor.items.size(), 1u);
    EXPECT_EQ(editor.items[0].text, u"abc");
}

TEST_F(TnoteText, NoteFontsShareTheSystemFontName) {
    Tfocus doc;
    auto big = std::make_unique<TvxFont>();
    big->setName("Courier New");
    big->setSizePt(20);
    doc.noteFonts.push_back(std::move(big));
    EXPECT_EQ(doc.noteFont(1)->name, doc.noteFont(0)->name);
    EXPECT_EQ(doc.noteFont(1)->sizePt(), 20);
    EXPECT_EQ(doc.noteFont(0)->sizePt(), 10);
    EXPECT_EQ(doc.noteFont(7)->sizePt(), 10);  // outside the list: font 0
}

TEST_F(TnoteText, SearchComparesUpperCasedText) {
    Tfocus doc;
    EXPECT_FALSE(doc.containsText(u"NOTE"));
    setNote(doc, u"A note of some length");
    EXPECT_TRUE(doc.noteContains(u"NOTE OF"));
    EXPECT_FALSE(doc.noteContains(u"note of"));  // the caller upper-cases
    EXPECT_FALSE(doc.noteContains(u""));
    EXPECT_FALSE(doc.noteContains(u"A NOTE OF SOME LENGTH AND MORE"));
    doc.keywords.add(wideToUnicodeChars(u"Keyword"));
    EXPECT_TRUE(doc.containsText(u"KEYW"));
}

TEST_F(TnoteText, HtmlBodyBreaksLinesAndKeepsEmptyLines) {
    Tfocus doc;
    TvxHtmlWriter writer;
    setNote(doc, u"a\r\n\r\nb");
    EXPECT_EQ(bodyOf(doc, writer), "<div class=T0><div>a</div><div><br></div><div>b</div></div>");
    // Markup in a note is text.
    setNote(doc, u"x<y & \"z\"");
    EXPECT_EQ(bodyOf(doc, writer), "<div class=T0><div>x&#x3C;y &#x26; &#x22;z&#x22;</div></div>");
}

TEST_F(TnoteText, RunPartsThatLookLikeAddressesBecomeLinks) {
    struct Tcase {
        std::u16string text;
        std::string expect;  // the link's href, empty for plain text
    };
    const Tcase cases[] = {
        {u"www.abc.de/xy", "http://www.abc.de/xy"},  // 13 characters
        {u"http://a.de/p", "http://a.de/p"},
        {u"www.ab.de", ""},  // 9 characters
        {u"http://" + std::u16string(94, u'x'), ""},  // 101 characters
        {u"see www.ab.de/", ""},  // does not begin with the address
        {u"http://q.de/\"onclick=x", "http://q.de/%22onclick=x"},
    };
    for (const Tcase& c : cases) {
        Tfocus doc;
        TvxHtmlWriter writer;
        setNote(doc, c.text);
        doc.noteKind = 1;
        auto font = std::make_unique<TvxFont>();
        font->setSizePt(12);
        doc.noteFonts.push_back(std::move(font));
        addRun(doc, 0, static_cast<int32_t>(c.text.size()), 1);
        const std::string body = bodyOf(doc, writer);
        const size_t href = body.find("href=\"");
        if (c.expect.empty()) {
            EXPECT_EQ(href, std::string::npos) << body;
        } else {
            ASSERT_NE(href, std::string::npos) << body;
            EXPECT_EQ(body.substr(href + 6, c.expect.size() + 1), c.expect + "\"");
            EXPECT_NE(body.find("<a class=L0 "), std::string::npos) << body;
        }
    }
}

TEST_F(TmodelHome, NotePageIsHtmlWithTheTextAndItsFonts) {
    startTvx();
    Tfocus doc;
    setNote(doc, u"Plain <start>\r\nBig words");
    doc.noteKind = 1;
    auto big = std::make_unique<TvxFont>();
    big->setSizePt(20);
    big->color = 0xFFFF0000;
    doc.noteFonts.push_back(std::move(big));
    addRun(doc, 0, 15, 0);
    addRun(doc, 15, 9, 1);
    const std::string path = (root / "note.html").string();
    doc.saveNoteHtml(path);

    htmlDocPtr html = htmlReadFile(path.c_str(), "UTF-8", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    ASSERT_NE(html, nullptr);
    xmlXPathContextPtr xpath = xmlXPathNewContext(html);
    const auto text = [&](const char* expr) {
        xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr), xpath);
        std::string s;
        if (found && found->nodesetval && found->nodesetval->nodeNr > 0) {
            xmlChar* content = xmlNodeGetContent(found->nodesetval->nodeTab[0]);
            s = reinterpret_cast<const char*>(content);
            xmlFree(content);
        }
        xmlXPathFreeObject(found);
        return s;
    };
    EXPECT_EQ(text("/html/body/div/div[1]"), "Plain <start>");
    EXPECT_EQ(text("/html/body/div/div[2]"), "Big words");
    EXPECT_EQ(text("/html/body/div/div[2]/span/@class"), "T1");
    const std::string style = text("/html/head/style");
    EXPECT_NE(style.find(".T1{"), std::string::npos) << style;
    EXPECT_NE(style.find("font-size: 200%;"), std::string::npos) << style;
    EXPECT_NE(style.find("color: #FF0000;"), std::string::npos) << style;
    xmlXPathFreeContext(xpath);
    xmlFreeDoc(html);

    doc.saveNoteHtml((root / "missing/folder/note.html").string());  // nothing happens
    EXPECT_FALSE(std::filesystem::exists(root / "missing"));
}

}  // namespace trevix::testing
