// Rich text written out: paragraph ends in HTML, the SVG text element of a right-aligned text as
// an independent renderer draws it, the intermediate doc and the script kind of the first line.
#include "trevix/model/docsHome.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/text/textTestSupport.h"

#include <libxml/parser.h>

#include "trevix/shapes/svgRenderCheck.h"

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

namespace {

template <class F>
std::string writtenBy(F&& write) {
    auto f = TvxFile::createMemory();
    write(*f);
    const TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

using TrichExport = TtextParts;

}  // namespace

TEST_F(TrichExport, OnlyALineEndingWithoutASoftBreakIsFollowedByABreakTag) {
    struct Tcase {
        const char16_t* first;
        bool br;
    };
    for (const Tcase& c : {Tcase{u"ends with a blank ", false}, Tcase{u"ends with a letter", true},
                           Tcase{u"hyphen-", false}}) {
        SCOPED_TRACE(wideToUtf8(c.first));
        TrichDoc rich(nullptr);
        rich.appendLineChars(c.first, pointFont(10).get());
        rich.appendLineChars(u"second", pointFont(10).get());
        TvxHtmlWriter writer;
        const std::string html = writtenBy([&](TvxFile& f) { rich.htmlExport(f, writer); });
        EXPECT_EQ(html.find("<br>") != std::string::npos, c.br) << html;
        if (c.br) { EXPECT_LT(html.find("letter"), html.find("<br>")); }
        EXPECT_LT(html.find("<br>") == std::string::npos ? 0 : html.find("<br>"), html.find("second"));

        // The intermediate doc starts a paragraph where HTML breaks the line.
        TcDoc doc;
        rich.writeRunsToCDoc(doc);
        EXPECT_EQ(doc.paragraphs.size(), c.br ? 2u : 1u);
    }
}

TEST_F(TrichExport, TheIntermediateDocGetsTheSeeMoreMarkOnlyForAText) {
    TrichDoc rich(nullptr);
    rich.appendLineChars(u"abc", pointFont(10).get());
    TcDoc plain;
    rich.writeCDoc(plain, u"");
    EXPECT_EQ(plain.plainText(), u"abc\n");
    TcDoc marked;
    rich.writeCDoc(marked, u"https://example.org");
    EXPECT_EQ(marked.plainText(), u"abc [...]\n");
}

// A right-aligned text is the caption of an item laid out to the right.
using TrichExportSvg = TtextHome;

TEST_F(TrichExportSvg, ARightAlignedTextIsOneTextElementAnchoredAtItsEnd) {
    std::unique_ptr<Tbitem> item = Tbitem::createWithText("x");
    item->setLayout(4);
    auto* q = dynamic_cast<TvxQ*>(item->text());
    ASSERT_NE(q, nullptr);
    TrichDoc& rich = *q->richDoc();
    rich.clearLines();
    rich.appendLineChars(u"A much longer first line", pointFont(12).get());
    rich.appendLineChars(u"short", pointFont(12).get());
    rich.recalc();
    ASSERT_EQ(rich.alignment, 2);
    // The text's box sits in the first quadrant.
    rich.left = 0;
    rich.top = rich.height;
    TvxSvgWriter writer;
    writer.setScale(0.1);
    const std::string body = writtenBy([&](TvxFile& f) { rich.svgExport(f, writer); });
    EXPECT_EQ(body.find("<text text-anchor=\"end\">"), body.find("<text"));
    EXPECT_EQ(body.find("<text", body.find("<text") + 1), std::string::npos) << body;

    const double w = rich.width * 0.1 + 20;
    const double h = rich.height * 0.1 + 20;
    // The page's y points down: the doc is turned over as a whole.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(int(w)) +
        "\" height=\"" + std::to_string(int(h)) + "\"><rect width=\"100%\" height=\"100%\" fill=\"white\"/>" +
        "<g transform=\"translate(10," + std::to_string(int(h) - 10) + ") scale(1,-1)\">" + body + "</g></svg>";
    xmlDocPtr parsed = xmlReadMemory(svg.data(), int(svg.size()), "text.svg", nullptr, XML_PARSE_NONET);
    EXPECT_NE(parsed, nullptr) << svg;
    xmlFreeDoc(parsed);

    Tpicture picture;
    ASSERT_TRUE(renderSvg(svg, "rightAligned", picture));
    // Both lines end at the right edge: the ink of the upper and the lower half ends within a
    // few pixels of each other, while the short line starts far to the right.
    auto inkSpan = [&](int32_t y0, int32_t y1, int32_t& first, int32_t& last) {
        first = picture.width;
        last = -1;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = 0; x < picture.width; ++x)
                if ((picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] & 0xFF) < 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
    };
    int32_t firstTop = 0, lastTop = 0, firstBottom = 0, lastBottom = 0;
    inkSpan(0, picture.height / 2, firstTop, lastTop);
    inkSpan(picture.height / 2, picture.height, firstBottom, lastBottom);
    ASSERT_GE(lastTop, 0);
    ASSERT_GE(lastBottom, 0);
    EXPECT_NEAR(lastTop, lastBottom, 6);
    EXPECT_GT(firstBottom, firstTop + picture.width / 3);
}

TEST_F(TrichExport, TheScriptKindOfTheFirstLine) {
    struct Tcase {
        const char16_t* text;
        int32_t kind;
    };
    for (const Tcase& c : {Tcase{u"", 1}, Tcase{u"   ", 1}, Tcase{u"  #. a comment", 0}, Tcase{u"#x", 1},
                           Tcase{u"x = 1", 3}, Tcase{u"<b>", 3}}) {
        SCOPED_TRACE(wideToUtf8(c.text));
        TrichDoc rich(nullptr);
        if (*c.text) rich.appendLineChars(c.text, pointFont(10).get());
        EXPECT_EQ(rich.codeKind(), c.kind);
    }
}

}  // namespace trevix::testing
