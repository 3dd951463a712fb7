// Objects, trees and items written into HTML pages, SVG pictures and the intermediate doc.
#include "shapesTestSupport.h"

#include <libxml/HTMLparser.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "dibCanvas.h"
#include "svgRenderCheck.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/drawTestSupport.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/model/vxObjExport.h"

namespace trevix::testing {

namespace {

constexpr double mm = TvxSysBase::unitsPerMm;

// A system object with both writers; the SVG writer writes one unit a pixel of 10 doc units.
struct TexportSys : TvxSysBase {
    TvxSvgWriter svg;
    TvxHtmlWriter html;
    TexportSys() {
        svg.setScale(0.1);
        setVxSys(this);
    }
    ~TexportSys() override { setVxSys(nullptr); }
    TsvgWriterServices* svgWriter() override { return &svg; }
    ThtmlWriterServices* htmlWriter() override { return &html; }
};

std::string written(const std::function<void(TvxFile&)>& write) {
    auto f = newFile(docFormatVersion);
    write(*f);
    return bytesOf(static_cast<const TvxFile&>(*f));
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text equals the reviewed fixture; a differing text is left beside the build for review.
void expectFixture(const std::string& name, const std::string& text) {
    const std::string path = std::string(TREVIX_TEST_DATA) + "/export/" + name;
    const std::string expected = readText(path);
    EXPECT_EQ(text, expected) << name;
    if (text != expected) std::ofstream(name + ".actual", std::ios::binary) << text;
}

// libxml2's HTML parser reads the page without an error.
bool isCleanHtml(const std::string& text) {
    htmlParserCtxtPtr ctxt = htmlCreateMemoryParserCtxt(text.data(), int(text.size()));
    if (!ctxt) return false;
    htmlCtxtUseOptions(ctxt, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    const int result = htmlParseDocument(ctxt);
    const bool clean = result == 0 && ctxt->wellFormed && ctxt->errNo == 0;
    if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
    htmlFreeParserCtxt(ctxt);
    return clean;
}

Tbitem* newItem(TCSystem& cs, const std::u16string& text, double left, double top) {
    auto* item = new Tbitem();
    cs.addObject(item);
    textOf(*item).text = text;
    textOf(*item).size = 300;
    setTextSize(*item, 150 * double(text.size()), 300);
    item->moveTo(left, top);
    item->boxChanged = 1;
    item->recalc();
    return item;
}

void relayout(Tbitem& item) {
    item.boxChanged = 1;
    item.recalc();
}

// The small doc: a tree "Plan" with the sub-items "Alpha" and "Beta" (linked to another doc) on
// a yellow face, and a free item "Gamma" on a blue one.
struct TsmallDoc {
    TCSystem cs;
    Tbitem* root;
    Tbitem* alpha;
    Tbitem* beta;
    Tbitem* gamma;
    std::vector<T2obj*> objects;

    TsmallDoc() {
        root = newItem(cs, u"Plan", 300, 2700);
        root->setFaceFill(0xFFFFE080);
        alpha = newItem(cs, u"Alpha", 0, 0);
        beta = newItem(cs, u"Beta", 0, 0);
        auto link = std::make_unique<TtestLink>();
        link->target = "D2";
        beta->linkPart = std::move(link);
        alpha->joinTree(root, nullptr);
        beta->joinTree(root, alpha);
        // The sub-item area has a green background of its own.
        root->styleMode = 1;
        root->ownFace->fill->setColor(0xFFD8F0D8);
        root->resolvedFace->fill->setColor(0xFFD8F0D8);
        relayout(*root);
        gamma = newItem(cs, u"Gamma", 3300, 2700);
        gamma->setFaceFill(0xFFC0E0FF);
        objects = {root, alpha, beta, gamma};
    }
};

}  // namespace

using TobjExport = TshapesParts;

TEST_F(TobjExport, ASmallDocIsWrittenAsSvgAndHtmlAsReviewed) {
    TexportSys sys;
    TsmallDoc doc;
    const TcoRect page{0, 3000, 6000, 0, true};
    const std::string svg = written([&](TvxFile& f) { writeSvgPage(f, doc.objects, page, 0xFFFFFFFF); });
    const std::string html = written([&](TvxFile& f) { writeHtmlPage(f, doc.objects, u"Small doc"); });
    expectFixture("smallDoc.svg", svg);
    expectFixture("smallDoc.html", html);
    EXPECT_TRUE(isWellFormedXml(svg));
    EXPECT_TRUE(isCleanHtml(html));
}

// rsvg-convert draws the SVG as the canvas draws the faces and backgrounds; only the texts, which
// the two render apart, may differ.
TEST_F(TobjExport, AnIndependentRendererDrawsTheDocsSvgAsTheCanvasDoes) {
    TexportSys sys;
    TsmallDoc doc;
    const std::string svg =
        written([&](TvxFile& f) { writeSvgPage(f, doc.objects, TcoRect{0, 3000, 6000, 0, true}, 0xFFFFFFFF); });
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(svg, "smallDoc", rendered));

    TdibCanvas canvas(600, 300, 0xFFFFFFFF, 10);
    canvas.dib.fillRectColor(doc.root->subsArea(), 0xFFD8F0D8);
    for (Tbitem* item : {doc.root, doc.alpha, doc.beta, doc.gamma}) {
        canvas.dib.setFillColor(item->face->fill->color);
        canvas.dib.fillRoundRect(item->faceRect(), 1.2 * mm);
    }
    const Tpicture drawn = canvas.picture();
    ASSERT_EQ(rendered.width, drawn.width);
    ASSERT_EQ(rendered.height, drawn.height);
    EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, TRect{0, 0, drawn.width, drawn.height}, 48), 0.06);
    // The faces lie where the canvas has them: the centre of each is its colour in both.
    for (Tbitem* item : {doc.root, doc.gamma}) {
        const TcoRect r = item->faceRect();
        const int32_t x = int32_t(r.left / 10 + 4), y = int32_t(300 - r.top / 10 + 4);
        EXPECT_EQ(rendered.pixels[size_t(y) * 600 + size_t(x)], drawn.pixels[size_t(y) * 600 + size_t(x)]);
    }
    if (HasFailure()) writePng("smallDoc.rsvg.png", rendered);
}

}  // namespace trevix::testing
