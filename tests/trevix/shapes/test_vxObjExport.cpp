// Objects, trees and items written into HTML pages, SVG pictures and the intermediate doc.
#include "shapesTestSupport.h"

#include "htmlPageText.h"
#include "htmlParseCheck.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <fstream>

#include "trevix/canvas/dibCanvas.h"
#include "svgRenderCheck.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/drawTestSupport.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjExport.h"
#include "trevix/model/vxObjNote.h"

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

// The text equals the reviewed fixture; a differing text is left beside the build for review.
void expectFixture(const std::string& name, const std::string& text) {
    const std::string path = std::string(TREVIX_TEST_DATA) + "/export/" + name;
    const std::string expected = readBytes(path);
    EXPECT_EQ(text, expected) << name;
    if (text != expected) std::ofstream(name + ".actual", std::ios::binary) << text;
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
// a yellow face, and a free item "Gamma" on a blue one inside an ellipse frame.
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
        // The sub-item area has a green background of its own in a box, tree lines along the
        // box's left side and a wave on top.
        root->styleMode = 1;
        root->ownFace->fill->setColor(0xFFD8F0D8);
        root->setStylePen(2, 0xFF408040, 0.5 * mm);
        root->setLines(4, mm);
        root->setDecoration(3, mm);
        relayout(*root);
        gamma = newItem(cs, u"Gamma", 3300, 2700);
        gamma->setFaceFill(0xFFC0E0FF);
        createFrameShape(*gamma, 3, true);
        relayout(*gamma);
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
    const std::string html = htmlPageText(sys.html, doc.objects, u"Small doc");
    expectFixture("smallDoc.svg", svg);
    expectFixture("smallDoc.html", html);
    EXPECT_TRUE(isWellFormedXml(svg));
    EXPECT_TRUE(isCleanHtml(html));
}

// rsvg-convert draws the SVG as the canvas draws the items and the tree background; only the texts,
// which the two render apart, may differ.
TEST_F(TobjExport, AnIndependentRendererDrawsTheDocsSvgAsTheCanvasDoes) {
    TexportSys sys;
    TsmallDoc doc;
    const std::string svg = written([&](TvxFile& f) {
        writeSvgPage(f, doc.objects, TcoRect{0, 3000, 6000, 0, true}, 0xFFFFFFFF);
    });
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(svg, "smallDoc", rendered));

    TdibCanvas canvas(600, 300, 0xFFFFFFFF, 10);
    doc.root->drawTreeLook(canvas.dib);
    doc.root->drawFace(canvas.dib, 1);
    for (Tbitem* item : {doc.root, doc.alpha, doc.beta, doc.gamma}) item->drawBody(canvas.dib);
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

namespace trevix::testing {

namespace {

// An image that writes a stand-in element: its alignment, "<img>" otherwise.
class TexportImage : public TtestImage {
public:
    using TtestImage::TtestImage;
    void writeHtml(TvxFile& f, const std::string& align) const override {
        f.writeChars(align.empty() ? "<img>" : "<img align=" + align + ">");
    }
    void writeSvg(TvxFile& f) const override { f.writeNewLineText("<image/>"); }
    void writeCDoc(TcDoc& doc, const std::u16string& altText) const override { doc.addPicture(altText); }
};

TexportImage& exportImage(Tbitem& item, uint8_t layout) {
    item.image = std::make_unique<TexportImage>(400, 300);
    item.image->shown = Tbitem::imageShownFor(layout);
    item.quantity->shown = Tbitem::textShownFor(layout);
    item.layout = layout;
    relayout(item);
    return static_cast<TexportImage&>(*item.image);
}

std::string htmlOf(Tbitem& item) {
    item.exported = 0;
    return written([&](TvxFile& f) { item.htmlExport(f, false); });
}

void giveNote(T2obj& o, const std::u16string& text) {
    TobjNote* n = o.ensureNote();
    n->noteDoc = std::make_unique<Tfocus>(n);
    std::u16string chars = text;
    std::string bytes;
    for (char16_t c : chars) bytes += {char(c & 0xFF), char(c >> 8)};
    n->noteDoc->noteText.writeBuffer(bytes.data(), int64_t(bytes.size()));
}

}  // namespace

// Sub-items in a table list (they carry text markers) get a spacer row for a gap above 1.6 mm,
// its height less 1.3 mm in em; the item's own row pads its top from 1.6 mm on.
TEST_F(TobjExport, GapsBetweenSubItemsBecomeSpacerRowsAndPaddings) {
    TexportSys sys;
    struct Case {
        double gapMm;
        const char* spacer;  // empty: none
    };
    for (const Case& c :
         {Case{1.5, ""}, Case{3.0, "<tr style=\"height: 0.48em\"><td class=civ colSpan=\"2\"></td></tr>"}}) {
        SCOPED_TRACE(c.gapMm);
        TsmallDoc doc;
        for (Tbitem* sub : {doc.alpha, doc.beta}) sub->marker = std::make_unique<TtestBoxPart>(100, 100);
        doc.alpha->top = doc.root->ownContentRect().bottom - c.gapMm * mm;
        const std::string html = htmlOf(*doc.root);
        EXPECT_NE(html.find("<table class=ivTable style=\"margin-left:"), std::string::npos);
        const size_t spacer = html.find("<tr style=\"height:");
        if (*c.spacer) {
            EXPECT_NE(html.find(c.spacer), std::string::npos) << html;
        } else {
            EXPECT_EQ(spacer, std::string::npos) << html;
        }
    }
    TsmallDoc doc;
    for (const auto& [gapMm, padding] : {std::pair{1.6, ""}, std::pair{1.61, " style=\"padding-top: 0.12em\""}}) {
        SCOPED_TRACE(gapMm);
        const std::string row = written([&](TvxFile& f) { doc.alpha->htmlOwnRow(f, ThtmlRowFrame{1, gapMm * mm, 1}); });
        EXPECT_EQ(row,
                  "<tr style=\" background-color: #FFFFFF;\"><td class=civ" + std::string(padding) +
                      "><span class=T0>Alpha</span></td></tr>");
    }
}

// The tree look's forms in SVG: the lines band before or after the box, a plain box or one open on
// the band's side, a flat decoration under everything, lines without a box, and styles resolved
// afresh from what the tree owns.
TEST_F(TobjExport, TreeLinesBoxesAndDecorationsInSvg) {
    TexportSys sys;
    constexpr const char* band = "fill: #C0C0C0;";
    constexpr const char* box = "<rect style=\" stroke: #408040;";
    constexpr const char* openBox = "<path style=\" stroke: #408040;";
    constexpr const char* flatDecor = "fill: #83ADFA;";
    struct Tcase {
        uint8_t mode, lines, decor;
        std::vector<const char*> inOrder;
        std::vector<const char*> absent;
    };
    const Tcase cases[] = {
        {2, 4, 0, {band, openBox}, {box}},
        {2, 3, 0, {openBox, band}, {box}},
        {2, 0, 1, {flatDecor, box}, {band, openBox}},
        {1, 3, 0, {band}, {box, openBox}},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << int(c.lines) << " " << int(c.decor));
        TsmallDoc doc;
        doc.root->styleMode = 1;
        doc.root->ownFace->fill->setColor(0xFFD8F0D8);
        doc.root->setStylePen(c.mode, 0xFF408040, 0.5 * mm);
        doc.root->setLines(c.lines, mm);
        doc.root->setDecoration(c.decor, mm);
        if (c.lines) doc.root->linesPen->setColor(0xFFC0C0C0);
        relayout(*doc.root);
        const std::string svg = written([&](TvxFile& f) { doc.root->svgTreeLook(f); });
        size_t at = 0;
        for (const char* piece : c.inOrder) {
            const size_t found = svg.find(piece, at);
            EXPECT_NE(found, std::string::npos) << piece << "\n" << svg;
            at = found == std::string::npos ? at : found;
        }
        for (const char* piece : c.absent) EXPECT_EQ(svg.find(piece), std::string::npos) << piece << "\n" << svg;
    }

    // A background changed on the tree since it was last drawn is written as it now is.
    TsmallDoc doc;
    doc.root->ownFace->fill->setColor(0xFFF0D8D8);
    const std::string svg = written([&](TvxFile& f) { doc.root->svgTreeLook(f); });
    EXPECT_NE(svg.find("fill: #F0D8D8;"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("#D8F0D8"), std::string::npos) << svg;
}

// A doc that shows tree lines frames its trees: the SVG holds the lines the canvas draws, where it
// draws them, also for a tree without a box of its own.
TEST_F(TobjExport, TheTreeFrameOfADocWithTreeLinesIsWrittenAsTheCanvasDrawsIt) {
    TexportSys sys;
    Tfocus doc;
    doc.viewCfg->switches |= 0x8;  // tree lines
    Tbitem* root = newItem(doc, u"Root", 300, 2700);
    Tbitem* one = newItem(doc, u"one", 0, 0);
    Tbitem* two = newItem(doc, u"two", 0, 0);
    one->joinTree(root, nullptr);
    two->joinTree(root, one);
    relayout(*root);
    test::TrecordingCanvas canvas;
    root->drawTreeLines(canvas);
    std::vector<std::string> drawn;
    for (const auto& c : canvas.calls)
        if (c.op == "line") drawn.push_back(sys.svg.numberText(c.points[0].x / 10) + "," + sys.svg.numberText(c.points[0].y / 10) + " " +
                                            sys.svg.numberText(c.points[1].x / 10) + "," + sys.svg.numberText(c.points[1].y / 10));
    ASSERT_GE(drawn.size(), 4u);
    const std::string svg = written([&](TvxFile& f) { root->svgTreeLook(f); });
    std::vector<std::string> lines;
    for (size_t at = svg.find("<line"); at != std::string::npos; at = svg.find("<line", at + 1)) {
        const auto attr = [&](const char* name) {
            const size_t from = svg.find(std::string(name) + "=\"", at) + std::strlen(name) + 2;
            return svg.substr(from, svg.find('"', from) - from);
        };
        lines.push_back(attr("x1") + "," + attr("y1") + " " + attr("x2") + "," + attr("y2"));
    }
    EXPECT_EQ(lines, drawn) << svg;
}

// Without markers the sub-items are blocks; a collapsed tree writes no sub-items unless the writer
// asks for collapsed trees, and a tree whose background is its parent's writes no background.
TEST_F(TobjExport, TreesWriteBlocksAndLeaveCollapsedSubItemsOut) {
    TexportSys sys;
    TsmallDoc doc;
    std::string html = htmlOf(*doc.root);
    EXPECT_NE(html.find("<div style=\"margin-left:2.24em\"><p"), std::string::npos) << html;
    EXPECT_EQ(html.find("<tr style=\"height"), std::string::npos);

    doc.root->expanded = false;
    sys.html.flags |= 0x10000;
    for (T2obj* o : doc.objects) o->exported = 0;
    EXPECT_NE(htmlOf(*doc.root).find("Alpha"), std::string::npos);
    sys.html.flags &= ~0x10000u;
    for (T2obj* o : doc.objects) o->exported = 0;
    html = htmlOf(*doc.root);
    EXPECT_EQ(html.find("Alpha"), std::string::npos) << html;

    // The sub-item area on white without a box, like the page: no background, the cell keeps its class.
    doc.root->expanded = true;
    TfillStyle white;
    white.setColor(0xFFFFFFFF);
    doc.root->setStyle(1, nullptr, &white);
    for (T2obj* o : doc.objects) o->exported = 0;
    html = htmlOf(*doc.root);
    EXPECT_NE(html.find("<tr><td class=civ><div"), std::string::npos) << html;
    const std::string svg = written([&](TvxFile& f) { doc.root->svgOut(f); });
    EXPECT_EQ(svg.find("#D8F0D8"), std::string::npos);
    EXPECT_EQ(svg.find("fill: #FFFFFF;\" x=\"30\""), std::string::npos) << svg;
}

// The look the HTML export dialog gives the pages: "Indent" scales the sub-item blocks' indent,
// "ListSp." the gaps between sub-items, the window colour is the body's background and the link
// symbol is what follows a link's text.
TEST_F(TobjExport, ThePageSettingsOfTheExportDialogReachThePage) {
    TexportSys sys;
    const auto rootHtml = [](TsmallDoc& doc) {
        for (T2obj* o : doc.objects) o->exported = 0;
        return htmlOf(*doc.root);
    };
    for (const auto& [scale, indent] : {std::pair{1.0, "margin-left:2.24em"}, std::pair{0.5, "margin-left:1.12em"}}) {
        sys.html.emFactor = scale;
        TsmallDoc doc;
        EXPECT_NE(rootHtml(doc).find(indent), std::string::npos) << scale << "\n" << rootHtml(doc);
    }
    sys.html.emFactor = 1;

    // A gap of 1.5 mm makes no spacer row; twice the list spacing makes it a 3 mm gap.
    for (const auto& [scale, spacer] : {std::pair{1.0, ""}, std::pair{2.0, "<tr style=\"height: 0.48em\">"}}) {
        sys.html.lengthScale = scale;
        TsmallDoc doc;
        for (Tbitem* sub : {doc.alpha, doc.beta}) sub->marker = std::make_unique<TtestBoxPart>(100, 100);
        doc.alpha->top = doc.root->ownContentRect().bottom - 1.5 * mm;
        const std::string html = rootHtml(doc);
        if (*spacer) {
            EXPECT_NE(html.find(spacer), std::string::npos) << html;
        } else {
            EXPECT_EQ(html.find("<tr style=\"height:"), std::string::npos) << html;
        }
    }
    sys.html.lengthScale = 1;

    EXPECT_NE(sys.html.styleSheet().find("body { background-color: #EEEEEE;}"), std::string::npos);
    sys.html.bodyColor = 0xFF336699;
    EXPECT_NE(sys.html.styleSheet().find("body { background-color: #336699;}"), std::string::npos);
    sys.html.noBodyColor = 1;
    EXPECT_NE(sys.html.styleSheet().find("body {} "), std::string::npos);

    TsmallDoc doc;
    TobjSym arrow;
    arrow.setChars("", "Arial", u"\u2192");
    sys.html.setLinkSymbol(arrow);
    EXPECT_NE(rootHtml(doc).find("\u2192</span>"), std::string::npos) << rootHtml(doc);
    sys.html.resetLinkSymbol();
    EXPECT_NE(rootHtml(doc).find("...</span>"), std::string::npos);
    EXPECT_EQ(rootHtml(doc).find("\u2192"), std::string::npos);
}

// The text converters see the tree one level deeper per sub-item; a collapsed tree hides its
// sub-items there too, and a right-aligned cell's item is right-aligned.
TEST_F(TobjExport, TheIntermediateDocHoldsOneParagraphPerItem) {
    TexportSys sys;
    TsmallDoc doc;
    TcDoc cdoc;
    writeObjectsCDoc(cdoc, doc.objects);
    EXPECT_EQ(cdoc.plainText(), u"Plan\nAlpha\nBetato D2\nGamma\n");
    ASSERT_EQ(cdoc.paragraphs.size(), 4u);
    EXPECT_EQ(cdoc.paragraphs[0].style.background, 0xFFFFE080);
    EXPECT_EQ(cdoc.paragraphs[1].depth, 1);
    EXPECT_EQ(cdoc.paragraphs[3].depth, 0);
    EXPECT_EQ(cdoc.depth, 0);

    // The outline adds each note after its item.
    giveNote(*doc.alpha, u"one\r\ntwo");
    TcDoc outline;
    doc.root->outlineToCDoc(outline, 0);
    EXPECT_EQ(outline.plainText(), u"Plan\nAlpha\none\ntwo\nBetato D2\n");
    ASSERT_EQ(outline.paragraphs.size(), 5u);
    EXPECT_EQ(outline.paragraphs[2].depth, 1);
    EXPECT_EQ(outline.depth, 0);

    // Hidden sub-items take their notes with them.
    doc.root->expanded = false;
    TcDoc collapsed;
    writeObjectsCDoc(collapsed, doc.objects);
    EXPECT_EQ(collapsed.plainText(), u"Plan\nGamma\n");

    auto* table = new TtestTable();
    doc.cs.addObject(table);
    doc.gamma->putIntoCellCmd(table, 0, 0);
    for (const auto& [code, alignment] : {std::pair{4, 1}, std::pair{3, 2}, std::pair{2, 0}, std::pair{0, -1}}) {
        table->cells[0][0].align = code;
        TcDoc cell;
        doc.gamma->writeSelfCDoc(cell, 0);
        ASSERT_EQ(cell.paragraphs.size(), 1u);
        EXPECT_EQ(cell.paragraphs[0].style.alignment, alignment) << code;
    }
}

// The image of an item: floated left beside the text in layout 3, above it with a line break
// otherwise; an image that is the whole item needs no block; the link goes around an image
// without text.
TEST_F(TobjExport, ItemImagesInHtml) {
    TexportSys sys;
    TCSystem cs;
    Tbitem* item = newItem(cs, u"Text", 0, 3000);
    exportImage(*item, 3);
    EXPECT_EQ(htmlOf(*item), "<div><img align=left><span class=T0>Text</span></div>");
    exportImage(*item, 2);
    EXPECT_EQ(htmlOf(*item), "<div><img><br><span class=T0>Text</span></div>");

    TexportImage& only = exportImage(*item, 6);
    withBox(only, item->left, item->top, item->width, item->height);
    EXPECT_EQ(htmlOf(*item), "<img>");

    auto link = std::make_unique<TtestLink>();
    link->target = "D9";
    item->linkPart = std::move(link);
    exportImage(*item, 5);
    EXPECT_EQ(htmlOf(*item), "<a href=\"D9.html\"><img></a>");
    // The intermediate doc takes the link text as the picture's text.
    TcDoc cdoc;
    item->writeSelfCDoc(cdoc, 0);
    ASSERT_EQ(cdoc.paragraphs.size(), 1u);
    ASSERT_EQ(cdoc.paragraphs[0].runs.size(), 1u);
    EXPECT_TRUE(cdoc.paragraphs[0].runs[0].picture);
    EXPECT_EQ(cdoc.paragraphs[0].runs[0].text, u"to D9");
}

// An object is written once per pass; turned parts stand in a rotated group.
TEST_F(TobjExport, SvgOfAnObjectOncePerPassWithItsTurnedParts) {
    TexportSys sys;
    TCSystem cs;
    Tbitem* item = newItem(cs, u"Up", 1000, 2000);
    const std::string once = written([&](TvxFile& f) { item->svgOut(f); });
    EXPECT_NE(once.find(">Up</text>"), std::string::npos);
    EXPECT_EQ(written([&](TvxFile& f) { item->svgOut(f); }), "");

    item->setLayout(7);
    item->exported = 0;
    const std::string turned = written([&](TvxFile& f) { item->svgOut(f); });
    const TtextPart& q = *item->quantity;
    const std::string group = "\n<g transform=\" rotate(90," + sys.svg.pointText(q.left, q.bottom(), true) + ")\">";
    EXPECT_NE(turned.find(group), std::string::npos) << turned << "\n" << group;
    EXPECT_LT(turned.find(group), turned.find(">Up</text>"));
    EXPECT_EQ(turned.substr(turned.size() - 5), "\n</g>");
}

// Notes become footnotes: the block opens once and counts them; the see-more marker follows the
// options that suppress it, and "(...)" is written as "..." in Arial.
TEST_F(TobjExport, NotesBecomeFootnotesWithSeeMoreMarkers) {
    TexportSys sys;
    TsmallDoc doc;
    giveNote(*doc.alpha, u"first");
    giveNote(*doc.gamma, u"second");
    const std::string page = htmlPageText(sys.html, doc.objects, u"Notes");
    EXPECT_NE(page.find("<a class=T0 href=\"#" + doc.alpha->anchorId() + "\"><span class=T0>Alpha</span>"),
              std::string::npos)
        << page;
    size_t blocks = 0;
    for (size_t at = page.find("<div style=\"padding: 0.25em"); at != std::string::npos;
         at = page.find("<div style=\"padding: 0.25em", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 1u);
    EXPECT_NE(page.find("<p>(1) <a name=\"" + doc.alpha->anchorId() + "\"></a>"), std::string::npos) << page;
    EXPECT_NE(page.find("<p>(2) <a name=\"" + doc.gamma->anchorId() + "\"></a>"), std::string::npos);
    EXPECT_NE(page.find("first"), std::string::npos);
    EXPECT_TRUE(isCleanHtml(page));

    const auto seeMore = [&](Tbitem& item) {
        item.exported = 0;
        const std::string html = written([&](TvxFile& f) { item.htmlParts(f); });
        return html.find("...</span>") != std::string::npos;
    };
    EXPECT_TRUE(seeMore(*doc.beta));
    sys.html.flags |= 0x2000;
    EXPECT_FALSE(seeMore(*doc.beta));
    sys.html.flags = (sys.html.flags & ~0x2000u) | 0x1000;
    EXPECT_TRUE(seeMore(*doc.beta));
    doc.beta->marker = std::make_unique<TtestBoxPart>(100, 100);
    EXPECT_FALSE(seeMore(*doc.beta));

    sys.html.resetPage();
    sys.html.seeMoreText = u"(...)";
    const std::string marker = written([&](TvxFile& f) { doc.gamma->seeMoreMarker(f, false); });
    EXPECT_NE(marker.find(">...</span>"), std::string::npos) << marker;
    EXPECT_EQ(sys.html.fontClasses.back()->name, "Arial");
}

// The kind of an object's text: scripts and tags count only with a link to a doc.
TEST_F(TobjExport, TheShownTextKind) {
    class TkindText : public TtestText {
    public:
        TlinkPart* link = nullptr;
        int32_t paragraphCount() const override { return 1; }
        TlinkPart* firstLinkRun() const override { return link; }
    };
    TtestLink docLink;
    docLink.target = "D1";
    struct Case {
        const char16_t* text;
        bool linked;
        int32_t kind, simple;
    };
    TCSystem cs;
    auto* o = new TtestShape();
    cs.addObject(o);
    auto text = std::make_unique<TkindText>();
    TkindText& t = *text;
    o->quantity = std::move(text);
    for (const Case& c : {Case{u"", false, 1, 1}, Case{u"   ", true, 1, 1}, Case{u"#.a", false, 0, 0},
                          Case{u" #a", true, 1, 1}, Case{u"<b>", true, 2, 1}, Case{u"<b>", false, 3, 3},
                          Case{u"def f():", true, 4, 3}, Case{u"finally", true, 3, 3}, Case{u"text", true, 3, 3}}) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        t.text = c.text;
        t.link = c.linked ? &docLink : nullptr;
        EXPECT_EQ(o->shownTextKind(false), c.kind);
        EXPECT_EQ(o->shownTextKind(true), c.simple);
    }
    t.shown = false;
    EXPECT_EQ(o->shownTextKind(false), 1);
}

}  // namespace trevix::testing

namespace trevix::testing {

// A damaged doc whose sub-item leads back to its tree is written once over, not without end.
TEST_F(TobjExport, ACycleOfSubItemsIsWrittenOnce) {
    TexportSys sys;
    TsmallDoc doc;
    doc.alpha->subLids->add(doc.root->u_Lid());
    doc.alpha->expanded = true;
    giveNote(*doc.root, u"note");
    const std::string svg = written([&](TvxFile& f) {
        writeSvgPage(f, doc.objects, TcoRect{0, 3000, 6000, 0, true}, 0xFFFFFFFF);
    });
    EXPECT_TRUE(isWellFormedXml(svg));
    const std::string html = htmlPageText(sys.html, doc.objects, u"Cycle");
    EXPECT_TRUE(isCleanHtml(html));
    size_t plans = 0;
    for (size_t at = html.find(">Plan<"); at != std::string::npos; at = html.find(">Plan<", at + 1)) ++plans;
    EXPECT_EQ(plans, 2u);  // the row and the footnote
    TcDoc cdoc;
    writeObjectsCDoc(cdoc, doc.objects);
    EXPECT_EQ(cdoc.plainText().substr(0, 17), u"Plan\nAlpha\nBetato");
    TcDoc outline;
    doc.root->outlineToCDoc(outline, 0);
    EXPECT_EQ(outline.plainText().substr(0, 16), u"Plan\nnote\nAlpha\n");
    doc.root->checkLinks(*doc.root, 0);
}

}  // namespace trevix::testing

namespace trevix::testing {

// A shadow and a glow become a filter and the group that uses it around the item; rsvg-convert
// draws the shadow below and right of the face and the glow around it.
TEST_F(TobjExport, ShadowsAndGlowsAreFilterGroups) {
    TexportSys sys;
    TsmallDoc doc;
    auto shadow = std::make_unique<TvxDropShadow>();
    shadow->color = 0xFF000000;
    doc.gamma->effect = std::move(shadow);
    const TcoRect page{0, 3000, 6000, 0, true};
    std::string svg = written([&](TvxFile& f) { writeSvgPage(f, doc.objects, page, 0xFFFFFFFF); });
    EXPECT_TRUE(isWellFormedXml(svg));
    const size_t filter = svg.find("<filter id=\"fx1\" filterUnits=\"userSpaceOnUse\"");
    const size_t group = svg.find("\n<g filter=\"url(#fx1)\">\n<ellipse");
    ASSERT_NE(filter, std::string::npos) << svg;
    ASSERT_NE(group, std::string::npos) << svg;
    EXPECT_NE(svg.find("<feOffset dx=\"15\" dy=\"-15\""), std::string::npos) << svg;
    EXPECT_NE(svg.find(">Gamma</text></g>\n</g>"), std::string::npos);
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(svg, "shadow", rendered));
    // Right of the ellipse's right end, half the offset lower: shadow, not page.
    const TcoRect box = doc.gamma->boundsRect();
    const auto px = [&](double x, double y) { return rendered.pixels[size_t(300 - y / 10) * 600 + size_t(x / 10)]; };
    EXPECT_LT(px(box.right + 100, (box.top + box.bottom) / 2 - 150) & 0xFF, 0xC0u);
    EXPECT_EQ(px(box.left - 200, box.top + 100), 0xFFFFFFFF);

    auto glow = std::make_unique<TvxGlow>();
    doc.gamma->effect = std::move(glow);
    svg = written([&](TvxFile& f) { writeSvgPage(f, doc.objects, page, 0xFFFFFFFF); });
    EXPECT_TRUE(isWellFormedXml(svg));
    EXPECT_NE(svg.find("<feMorphology in=\"SourceAlpha\" operator=\"dilate\" radius=\"15\"/>"), std::string::npos)
        << svg;
    EXPECT_NE(svg.find("flood-color=\"#FF0000\""), std::string::npos);
    // A shadow that hides in trees leaves a sub-item without one.
    auto hidden = std::make_unique<TvxDropShadow>();
    hidden->flags = TvxDropShadow::flagHideInTree;
    doc.alpha->effect = std::move(hidden);
    EXPECT_FALSE(doc.alpha->hasEffect());
}

}  // namespace trevix::testing
