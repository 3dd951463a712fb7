#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxRtfReader.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxReaderItems.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/mathlib/vxGenericControl.h"
#include "trevix/mathlib/vxRvRtfReader.h"

using namespace trevix;

namespace {

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::string bytesOf(TMemoryStream* s) {
    return s ? std::string(reinterpret_cast<const char*>(s->memory()), size_t(s->byteCount())) : std::string();
}

// The stream as words: kind and index, a run's text and link, a picture's pixel size and tag,
// an equation's sub-kind and data.
std::vector<std::string> itemsOf(TcDoc& doc) {
    std::vector<std::string> out;
    doc.itemCallback = [&out](TreaderSL& item) {
        std::string w = std::to_string(item.kind);
        if (auto* i = dynamic_cast<TindexedSL*>(&item)) w += ":" + std::to_string(i->index);
        if (auto* s = dynamic_cast<TLineSegSL*>(&item)) w += ":" + narrow(s->chars) + "|" + narrow(s->link);
        if (auto* c = dynamic_cast<TTableCellStartSL*>(&item))
            w += ":" + std::to_string(c->row) + "," + std::to_string(c->col) + "/" + std::to_string(c->colSpan) + "x" +
                 std::to_string(c->rowSpan);
        if (auto* p = dynamic_cast<TpictureSL*>(&item))
            w += ":" + std::to_string(int(p->width())) + "x" + std::to_string(int(p->height())) + "|" + p->tag;
        if (auto* m = dynamic_cast<TmathDataSL*>(&item)) w += "/" + std::to_string(m->subKind) + ":" + bytesOf(m->data);
        out.push_back(w);
    };
    doc.emitItems();
    return out;
}

bool readRtf(TcDoc& doc, const std::string& rtf) {
    TMemoryStream s;
    s.writeBuffer(rtf.data(), int64_t(rtf.size()));
    s.setPosition(0);
    return doc.loadRtf(s);
}

std::string rtfOf(TcDoc& doc) {
    TMemoryStream s;
    doc.saveRtf(s);
    return bytesOf(&s);
}

// A PNG's signature and header chunk: enough for the picture's size.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string d("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) d += char(v >> (8 * i));
    d += std::string("\x08\x06\0\0\0", 5);
    return d;
}

// A stored OLE object: "BDOC", aspect 1, the size, the native bytes.
std::string storedObject(const std::string& native) {
    std::string d = "BDOC";
    for (uint32_t v : {1u, uint32_t(native.size())})
        for (int i = 0; i < 4; ++i) d += char(v >> (8 * i));
    return d + native;
}

const char* mathRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\pard Sum "
    "{\\*\\mmathPr\\mdispDef1\\mwrapIndent1440 }{\\mmath{\\*\\moMathPara{\\*\\moMath{\\mr x}{\\mr +}{\\mr 1}}}} and "
    "{\\mmath{\\*\\moMath{\\mr y}}} end\\par}";

struct TcdocConvertersInstalled : ::testing::Test {
    void SetUp() override { registerTextConverters(); }
};

}  // namespace

using RtfRoundTrip = TcdocConvertersInstalled;
using RtfMath = TcdocConvertersInstalled;

TEST_F(RtfRoundTrip, TextLinkPictureMergedTableAndOleEquation) {
    TcDoc doc;
    TvxFont bold;
    bold.style = TvxFont::styleBold;
    bold.setSizePt(12);
    doc.addParagraph(0);
    doc.addText(u"Hello ", &bold);
    doc.addLinkText(u"site", &bold, u"https://example.org/a?b=1");
    auto picture = std::make_shared<TcDocPicture>();
    picture->data = pngHeader(3, 2);
    picture->width = 3;
    picture->height = 2;
    doc.addPicture(picture);
    doc.allowNewParagraph();
    const int32_t t = doc.addTable(2, 2);
    doc.mergeCells(0, 0, 2, 1);
    const char16_t* cells[3] = {u"wide", u"left", u"right"};
    int k = 0;
    for (const auto& [r, c] : {std::pair{0, 0}, {1, 0}, {1, 1}}) {
        ASSERT_TRUE(doc.enterCell(t, r, c));
        doc.addParagraph(0);
        doc.addText(cells[k++], nullptr);
    }
    doc.leaveTable(t);
    doc.allowNewParagraph();
    doc.addParagraph(0);
    const std::string native("compound file bytes \0{}\\ with braces", 36);
    TMemoryStream ole;
    const std::string stored = storedObject(native);
    ole.writeBuffer(stored.data(), int64_t(stored.size()));
    ole.setPosition(0);
    doc.addOleEquation("Equation.3", ole, 0, nullptr, nullptr, 600, 300);
    doc.addText(u" done", nullptr);

    const std::vector<std::string> written = itemsOf(doc);
    const std::string rtf = rtfOf(doc);
    TcDoc back;
    ASSERT_TRUE(readRtf(back, rtf));
    const std::vector<std::string> read = itemsOf(back);
    EXPECT_EQ(read, written) << rtf;
    EXPECT_NE(std::find(read.begin(), read.end(), "910/419:" + stored), read.end());
    EXPECT_NE(std::find(read.begin(), read.end(), "73:150x100|"), read.end());
    EXPECT_NE(std::find(read.begin(), read.end(), "75:0,0/2x1"), read.end());

    // Another reader sees the same text (it shows a link by its target).
    trevix::testing::TempFolder dir;
    const std::string file = dir / "doc.rtf";
    std::ofstream(file, std::ios::binary) << rtf;
    std::string text;
    if (FILE* p = popen(("unrtf --text '" + file + "' 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        pclose(p);
    }
    for (const char* word : {"Hello", "https://example.org/a?b=1", "wide", "left", "right", "done"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
}

TEST_F(RtfMath, MathGroupsBecomeRtfMathControls) {
    TcDoc doc;
    ASSERT_TRUE(readRtf(doc, mathRtf));
    const std::string colors = "{\\colortbl;\\red255\\green0\\blue0;}";
    const std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 "
                             "Cambria Math;}}" + colors;
    EXPECT_EQ(itemsOf(doc),
              (std::vector<std::string>{
                  "63", "66:0", "67:0", "69:Sum |",
                  "910/911:" + head + "{\\mmath{\\*\\moMathPara{\\*\\moMath{\\mr x}{\\mr +}{\\mr 1}}}}}", "69: and |",
                  "910/911:" + head + "{\\mmath{\\*\\moMath{\\mr y}}}}", "69: end|", "74:0", "265:0", "65"}));

    TcDoc ignored;
    ignored.ignoreRtfMath = true;
    ASSERT_TRUE(readRtf(ignored, mathRtf));
    std::string text;
    for (const std::string& w : itemsOf(ignored)) {
        EXPECT_EQ(w.rfind("910", 0), std::string::npos) << w;
        if (w.rfind("69:", 0) == 0) text += w.substr(3, w.size() - 4);
    }
    EXPECT_EQ(text, "Sum  and  end");
}

TEST_F(RtfMath, PropertiesAreLinkedToTheEquationsThatFollow) {
    TvxRVRTFReader reader;
    std::vector<std::string> props;
    reader.onMath = [&props](TrtfReaderHost&, TvxRvRtfMath& m, bool& inserted, uint8_t) {
        props.push_back(m.properties ? bytesOf(const_cast<TMemoryStream*>(&m.properties->stream)) : "-");
        inserted = true;
    };
    TcDoc doc;
    ASSERT_TRUE(readRtfInto("{\\rtf1 {\\mmath{\\mr a}}{\\*\\mmathPr\\mdispDef1}{\\mmath{\\mr b}}"
                            "{\\*\\mmathPr\\mdispDef0}{\\mmath{\\mr c}}}",
                            doc, &reader));
    EXPECT_EQ(props, (std::vector<std::string>{"-", "{\\*\\mmathPr\\mdispDef1}", "{\\*\\mmathPr\\mdispDef0}"}));
}

TEST(RtfMathDocument, ColourTables) {
    const std::string eq = "{\\mmath{\\mr x}}";
    const std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 "
                             "Cambria Math;}}";
    struct Case {
        std::vector<uint32_t> colors;
        std::string table;
    } cases[] = {
        {{}, ""},
        {{0x1000000, 0x0000FF}, "{\\colortbl;\\red255\\green0\\blue0;}"},
        {{0xFF8000, 0x1000000}, "{\\colortbl\\red0\\green128\\blue255;}"},  // a last automatic colour is left out
    };
    for (const Case& c : cases) EXPECT_EQ(rtfMathDocument(c.colors, eq), head + c.table + eq + "}");
}

TEST(RtfMathKeywords, Table) {
    EXPECT_EQ(rtfMathKeywordId("macc"), 48);
    EXPECT_EQ(rtfMathKeywordId("mmath"), 93);
    EXPECT_EQ(rtfMathKeywordId("mmathPr"), 95);
    EXPECT_EQ(rtfMathKeywordId("mr"), 116);
    EXPECT_EQ(rtfMathKeywordId("mzeroWid"), 144);
    EXPECT_EQ(rtfMathKeywordId("margSz"), 198);
    EXPECT_EQ(rtfMathKeywordId("mwrapRight"), 226);
    EXPECT_EQ(rtfMathKeywordId("par"), -1);
    EXPECT_EQ(mathDestinationState(93), mmathState);
    EXPECT_TRUE(isMathTextDestination(mathDestinationState(116)));
    EXPECT_FALSE(isMathTextDestination(mathDestinationState(48)));
    EXPECT_EQ(mathPropertyDefault(rtfMathKeywordId("mlimLoc")), "undOvr");
    EXPECT_EQ(mathPropertyDefault(rtfMathKeywordId("mgrow")), "1");
    EXPECT_EQ(mathPropertyDefault(rtfMathKeywordId("mr")), "");
}

TEST(RtfMathRuns, CloseRunAndLastNumber) {
    TvxRvRtfMath m(nullptr);
    const std::string more = "\\i x";
    m.stream.writeBuffer(more.data(), int64_t(more.size()));
    m.appendRunChar(U'x', false);
    m.closeRun();
    EXPECT_EQ(m.text(), "{\\mmath{\\i {\\mr x}");
    const std::string word = "\\fs24";
    m.stream.writeBuffer(word.data(), int64_t(word.size()));
    EXPECT_EQ(m.lastControlWord(), "\\fs24");
    m.setLastNumber(30);
    EXPECT_EQ(m.text(), "{\\mmath{\\i {\\mr x}\\fs30");
}

TEST(RtfEquationObjects, OnlyEquationClassesAreTaken) {
    auto ole1 = [](const std::string& cls, uint32_t nativeSize, const std::string& native) {
        std::string d;
        auto put = [&d](uint32_t v) {
            for (int i = 0; i < 4; ++i) d += char(v >> (8 * i));
        };
        put(0x501), put(2), put(uint32_t(cls.size() + 1));
        d += cls + '\0';
        put(0), put(0), put(nativeSize);
        return d + native;
    };
    struct Case {
        std::string data;
        bool equation;
    } cases[] = {
        {ole1("Equation.3", 4, "abcd"), true},
        {ole1("equation.dsmt4", 4, "abcd"), true},
        {ole1("DSEQUATIONS", 0, ""), true},
        {ole1("Paint.Picture", 4, "abcd"), false},
        {ole1("Equation.3", 400, "abcd"), false},  // native data beyond the end
        {std::string("\x01\x05\0\0", 4), false},
    };
    for (const Case& c : cases) {
        TMemoryStream s;
        s.writeBuffer(c.data.data(), int64_t(c.data.size()));
        s.setPosition(0);
        uint32_t n = 0;
        EXPECT_EQ(isEquationOleData(s, n), c.equation) << c.data.substr(12, 12);
    }
}

TEST(RtfReader, DamageAndNonRtf) {
    TcDoc doc;
    EXPECT_FALSE(readRtfInto("plain text", doc, nullptr));
    EXPECT_TRUE(doc.paragraphs.empty());
    // Unclosed groups, a \bin past the end, a table never closed, deep nesting.
    for (const std::string& rtf : {std::string("{\\rtf1 abc{\\b def"), std::string("{\\rtf1 {\\pict\\pngblip\\bin99999 xx"),
                                  std::string("{\\rtf1\\trowd\\cellx100\\clvmrg\\cellx-5\\intbl a\\cell"),
                                  "{\\rtf1" + std::string(5000, '{') + "x"}) {
        TcDoc d;
        EXPECT_TRUE(readRtfInto(rtf, d, nullptr));
        d.emitItems();
    }
}

// What the reader's limits leave out is said in its log: groups nested too deep are left out
// whole and the text after them is read; a table wider than the reader takes loses its last
// columns.
TEST(RtfReader, WhatTheLimitsLeaveOutIsSaid) {
    static std::vector<std::string> lines;
    setRtfLogSink([](const std::string& line) { lines.push_back(line); });
    const auto textOf = [](const TcDoc& doc) {
        std::u16string text;
        for (const TcDocParagraph& p : doc.paragraphs)
            for (const TcDocRun& r : p.runs) text += r.text;
        return narrow(text);
    };
    std::string wide = "{\\rtf1\\trowd";
    for (int i = 1; i <= 300; ++i) wide += "\\cellx" + std::to_string(100 * i);
    wide += "\\intbl a\\cell\\row}";
    const struct {
        std::string rtf;
        std::string text;  // of the doc's paragraphs, tables aside
        std::vector<std::string> lines;
    } cases[] = {
        {"{\\rtf1 before " + std::string(600, '{') + "deep\\}" + std::string(600, '}') + " after}", "before  after",
         {"RTF: groups nested deeper than 512 are left out"}},
        {"{\\rtf1 a{\\b b}c}", "abc", {}},
        {wide, "", {"RTF: table columns past 256 are left out"}},
    };
    for (const auto& c : cases) {
        lines.clear();
        TcDoc doc;
        EXPECT_TRUE(readRtfInto(c.rtf, doc, nullptr));
        EXPECT_EQ(textOf(doc), c.text) << c.rtf.substr(0, 40);
        EXPECT_EQ(lines, c.lines) << c.rtf.substr(0, 40);
    }
    setRtfLogSink(nullptr);
}

TEST_F(RtfRoundTrip, ForeignTableMerges) {
    TcDoc doc;
    ASSERT_TRUE(readRtf(doc, "{\\rtf1\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl a\\cell\\cell b\\cell\\row"
                             "\\trowd\\clvmgf\\cellx1000\\cellx2000\\cellx3000\\intbl c\\cell d\\cell e\\cell\\row"
                             "\\trowd\\clvmrg\\cellx1000\\cellx2000\\cellx3000\\intbl\\cell f\\cell g\\cell\\row"
                             "\\pard after\\par}"));
    std::vector<std::string> cells;
    std::string text;
    for (const std::string& w : itemsOf(doc)) {
        if (w.rfind("75:", 0) == 0) cells.push_back(w.substr(3));
        if (w.rfind("69:", 0) == 0) text += w.substr(3, w.size() - 4);
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"0,0/2x1", "0,2/1x1", "1,0/1x2", "1,1/1x1", "1,2/1x1", "2,1/1x1", "2,2/1x1"}));
    EXPECT_EQ(text, "abcdefgafter");
}

// Rows are read alike whether their paragraphs carry \intbl or only lie between \trowd and \row,
// as some writers leave the mark out.
TEST_F(RtfRoundTrip, RowsAreTablesWithOrWithoutInTableMarks) {
    for (const std::string mark : {"\\intbl", ""}) {
        SCOPED_TRACE(mark);
        TcDoc doc;
        ASSERT_TRUE(readRtf(doc, "{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000" + mark +
                                     " a\\cell b\\cell\\row\\trowd\\cellx1000\\cellx2000\\pard" + mark +
                                     " c\\cell d\\cell\\row\\pard after\\par}"));
        std::vector<std::string> cells;
        std::string text;
        for (const std::string& w : itemsOf(doc)) {
            if (w.rfind("75:", 0) == 0) cells.push_back(w.substr(3));
            if (w.rfind("69:", 0) == 0) text += w.substr(3, w.size() - 4);
        }
        EXPECT_EQ(cells, (std::vector<std::string>{"0,0/1x1", "0,1/1x1", "1,0/1x1", "1,1/1x1"}));
        EXPECT_EQ(text, "beforeabcdafter");
        ASSERT_EQ(doc.tables.size(), 1u);
        ASSERT_EQ(doc.tables[0].cells.size(), 4u);
        EXPECT_EQ(cdocUnicodeText(doc), u"before\r\na\tb\r\nc\td\r\nafter");
    }
}
