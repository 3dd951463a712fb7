#include "tablesTestSupport.h"
#include "trevix/convert/svgWriterSys.h"

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/convert/vxSvgWriter.h"
#include "dibCanvas.h"
#include "../shapes/htmlPageText.h"
#include "../shapes/svgRenderCheck.h"
#include "trevix/model/vxObjExport.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/geometry/vxGeomBase.h"

#include <cmath>

using namespace trevix;
using namespace trevix::testing;

namespace {

constexpr double mm = TvxSysBase::unitsPerMm;

class TgridExport : public TtablesTest {
protected:
    TwritersSys sys;
};

TEST_F(TgridExport, CellCssOfBordersPaddingAndAlignment) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2);
    t->cellStyle->lineWidth = 50;
    TosGridCell* c = t->cell(0, 0);
    for (uint8_t s = 0; s < 4; ++s) c->setBorder(s, cellBorder::line, 0xFFC0C0C0);
    std::string css;
    c->cssStyle(css);
    // 50 units are 1.26 px: one declaration for four equal sides.
    EXPECT_EQ(css.rfind(" border: 1px solid #C0C0C0;", 0), 0u) << css;
    EXPECT_EQ(countOf(css, "border"), 1u) << css;

    c->setBorder(TosGridCell::sideTop, cellBorder::none, 0xFF000000);
    c->setBorder(TosGridCell::sideRight, cellBorder::highlight, 0xFF102030);
    c->cssStyle(css);
    EXPECT_EQ(css.rfind(" border-left: 1px solid #C0C0C0; border-top: 0px; border-right: 2px solid #102030;"
                        " border-bottom: 1px solid #C0C0C0;",
                        0),
              0u)
        << css;

    struct Tcase {
        const char* name;
        uint8_t paddingSides;
        uint8_t alignment;
        const char* expected;  // the declarations after the borders
    };
    const Tcase cases[] = {
        {"no padding", 0, 8, " padding: 0px; vertical-align: top; text-align: left;"},
        {"all sides", 15, 13, " padding: 4px; vertical-align: middle; text-align: right;"},
        {"some sides", 1 | 8, 15, " padding: 0px 0px 4px 4px; vertical-align: bottom; text-align: center;"},
    };
    TosGridCell* d = t->cell(0, 1);
    d->face->fill->kind = fkNone;
    for (const Tcase& k : cases) {
        SCOPED_TRACE(k.name);
        d->paddingSides = k.paddingSides;
        d->setAlign(k.alignment, true);
        std::string box;
        d->cssBoxStyle(box);
        EXPECT_EQ(box, k.expected);
    }
}

TEST_F(TgridExport, BoxCssOfACellWithMarginFrameAndRadius) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 1);
    TosGridCell* c = t->cell(0, 0);
    c->face->fill->kind = fkNone;
    c->setMarginAndColor(4 * TvxSysBase::unitsPerPx96, 0xFF00FF00);
    c->setFramePen(*TpenStyle::createColorWidth(0xFF0000FF, 2 * TvxSysBase::unitsPerPx96));
    c->setRadius(5 * TvxSysBase::unitsPerPx96);
    c->setAlign(9, true);  // centre top
    ASSERT_TRUE(c->hasBox());
    std::string css, box;
    c->cssStyle(css);
    EXPECT_NE(css.find(" height: 100%; background-color: #00FF00; padding: 4px;"), std::string::npos) << css;
    EXPECT_EQ(css.find("text-align"), std::string::npos) << css;
    c->cssBoxStyle(box);
    EXPECT_EQ(box,
              " height: 100%; border: 2px solid #0000FF; border-radius: 6px; padding: 4px;"
              " display: flex; justify-content: center; align-items: flex-start; text-align: center;");
}

TEST_F(TgridExport, ACellHoldingATableAlignsItsTextLeft) {
    Tfocus doc;
    TosGrid* outer = addTable(doc, 1, 1);
    TosGrid* inner = addTable(doc, 1, 1, u"Inner");
    inner->putIntoCell(outer, 0, 0);
    outer->cell(0, 0)->setAlign(16, true);
    std::string css;
    outer->cell(0, 0)->cssStyle(css);
    EXPECT_NE(css.find(" text-align: left;"), std::string::npos) << css;
    EXPECT_NE(css.find(" padding: 4px 12px;"), std::string::npos) << css;
}

TEST_F(TgridExport, HtmlOfATableWithASpanningCell) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 2, 2);
    t->setCaptionMode(captionMode::none);
    ASSERT_TRUE(t->rows->merge(0, 0, 1, 2));
    t->setColWidth(0, false, 30 * TvxSysBase::unitsPerPt);
    t->setColWidth(1, false, 30 * TvxSysBase::unitsPerPt);
    const std::string html = writtenText([&](TvxFile& f) { t->writeHtmlTable(f, 0); });
    // The spanning cell 60 points wide gets five spaces, the cells below it their own count as
    // they span less; no caption row.
    EXPECT_EQ(html,
              "<table class=vTable><tr><td class=c0 colSpan=\"2\">&#xA0;&#xA0;&#xA0;&#xA0;&#xA0;</td></tr>"
              "<tr><td class=c0>&#xA0;&#xA0;</td><td class=c0>&#xA0;&#xA0;</td></tr></table>");
    EXPECT_EQ(sys.html.cellCssTexts.size(), 1u) << "equal cells share one class";

    // Below a cell of the same span an empty cell gets one space.
    ASSERT_TRUE(t->rows->merge(1, 0, 1, 2));
    const std::string again = writtenText([&](TvxFile& f) { t->writeHtmlTable(f, 0); });
    EXPECT_NE(again.find("<tr><td class=c0 colSpan=\"2\">&#xA0;</td></tr></table>"), std::string::npos) << again;
}

// Copied as rich text, a table is its caption, then a table whose rows hold the cells' texts:
// the spanning cell once, ending where its last column ends.
TEST_F(TgridExport, TheIntermediateDocHoldsTheTableWithItsMergesAndCellTexts) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 2, 2, u"Prices");
    ASSERT_TRUE(t->rows->merge(0, 0, 1, 2));
    for (int32_t j = 0; j < 2; ++j) t->setColWidth(j, false, TvxSysBase::unitsPerCm);
    addItemInCell(doc, *t, 0, 0, u"both");
    addItemInCell(doc, *t, 1, 0, u"left");
    addItemInCell(doc, *t, 1, 1, u"right");
    t->recalc();
    TcDoc cdoc;
    t->writeCDoc(cdoc, 0);
    EXPECT_EQ(cdoc.plainText(), u"Prices\nboth\nleft\tright\n");
    EXPECT_EQ(cdoc.currentTable, -1) << "the doc's table is set back";
    ASSERT_EQ(cdoc.tables.size(), 1u);
    EXPECT_EQ(cdoc.tables[0].cells.size(), 3u);
    EXPECT_EQ(cdoc.tables[0].cells[0].colSpan, 2);

    const std::string rtf = cdocRtf(cdoc);
    const size_t first = rtf.find("\\trowd");
    const size_t second = rtf.find("\\trowd", first + 1);
    ASSERT_NE(second, std::string::npos) << rtf;
    // A centimetre is 567 twips: one cell to the second column's end, then two.
    auto twips = [&](double units) { return std::to_string(std::lround(units * 567 / TvxSysBase::unitsPerCm)); };
    const std::string left = twips(t->colWidth(0)), both = twips(t->colWidth(0) + t->colWidth(1));
    EXPECT_EQ(countOf(rtf.substr(first, second - first), "\\cellx"), 1u) << rtf;
    EXPECT_NE(rtf.find("\\cellx" + both, first), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\cellx" + left, second), std::string::npos) << rtf;
    EXPECT_EQ(countOf(rtf, "\\row"), 2u) << rtf;
    EXPECT_EQ(cdocUnicodeText(cdoc), u"Prices\r\nboth\r\nleft\tright");

    // Asked for as a whole (the exporter's third pass, with the marks of the pass before
    // cleared), the table writes the same.
    for (int32_t i = 0; i < doc.layers->count(); ++i) doc.layers->obj(i)->exported = 0;
    TcDoc whole;
    t->toCDoc(whole, 0);
    EXPECT_EQ(whole.plainText(), cdoc.plainText());
    ASSERT_EQ(whole.tables.size(), 1u);
    EXPECT_EQ(whole.tables[0].cells.size(), 3u);
}

TEST_F(TgridExport, HtmlTopGapBecomesAMarginAboveOnePointSixMillimetres) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 1);
    t->setCaptionMode(captionMode::none);
    auto head = [&](double gap) {
        const std::string html = writtenText([&](TvxFile& f) { t->writeHtmlTable(f, gap); });
        return html.substr(0, html.find('>') + 1);
    };
    EXPECT_EQ(head(1.6 * mm), "<table class=vTable>");
    EXPECT_EQ(head(2 * mm), "<table class=vTable style=\" margin-top: " + sys.html.cssEm(0.8 * mm) + ";\">");
}

TEST_F(TgridExport, HtmlCaptionRowWritesTheInlineBlockOnlyForADifferentFace) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 3, u"Prices");
    ASSERT_TRUE(t->hasCaption());
    t->captionFace->fill->setColor(0xFF123456);
    std::string html = writtenText([&](TvxFile& f) { t->writeHtmlTable(f, 0); });
    EXPECT_NE(html.find("<td class=civ_am colSpan=\"3\">"), std::string::npos) << html;
    EXPECT_NE(html.find("<div style=\"display: inline; padding: 0 6px; background-color: #123456;\">"),
              std::string::npos)
        << html;
    t->tableFace->fill->assignTo(*t->captionFace->fill);
    html = writtenText([&](TvxFile& f) { t->writeHtmlTable(f, 0); });
    EXPECT_EQ(html.find("<div"), std::string::npos) << html;
}

TEST_F(TgridExport, SvgPassesPutFillsUnderLinesAndStrongerLinesLast) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2);
    t->cellStyle->lineWidth = 50;
    TosGridCell* a = t->cell(0, 0);
    TosGridCell* b = t->cell(0, 1);
    a->face->fill->setColor(0xFFFFFF00);
    b->face->fill->setColor(0xFF00FFFF);
    for (uint8_t s = 0; s < 4; ++s) {
        a->setBorder(s, cellBorder::none, 0);
        b->setBorder(s, cellBorder::none, 0);
    }
    a->setBorder(TosGridCell::sideRight, cellBorder::highlight, 0xFFFF0000);
    b->setBorder(TosGridCell::sideLeft, cellBorder::dots, 0xFF0000FF);
    b->setBorder(TosGridCell::sideBottom, cellBorder::line, 0xFF00FF00);
    const std::string svg = writtenText([&](TvxFile& f) { t->writeCellsSvg(f); });
    // Two fills, then the dotted line, the plain line, the highlight; no line for kind "None".
    const size_t fillB = svg.find("00FFFF"), fillA = svg.find("FFFF00");
    const size_t dots = svg.find("0000FF"), line = svg.find("#00FF00;"), high = svg.find("FF0000");
    ASSERT_NE(high, std::string::npos) << svg;
    EXPECT_LT(fillB, fillA) << "the last column comes first";
    EXPECT_LT(fillA, dots);
    EXPECT_LT(dots, line);
    EXPECT_LT(line, high);
    EXPECT_EQ(countOf(svg, "<line"), 3u) << svg;
    // Only the dotted line is dashed: dashes of two line widths and gaps of four.
    EXPECT_EQ(countOf(svg, "stroke-dasharray:"), 1u);
    const size_t dash = svg.find(" stroke-dasharray:");
    EXPECT_EQ(svg.substr(dash, dots - dash), " stroke-dasharray:100,200; stroke: #") << svg;
}

// A lit cell keeps its lighting: its fill and frame stand inside the writer's lighting group;
// an unlit cell has none.
TEST_F(TgridExport, SvgOfALitCellWrapsItsFillAndFrameInTheLightingGroup) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2);
    TosGridCell* lit = t->cell(0, 0);
    lit->face->fill->setColor(0xFFFFFF00);
    t->cell(0, 1)->face->fill->setColor(0xFF00FFFF);
    auto lighting = std::make_unique<TfaceLighting>();
    lighting->bandWidth = 2 * mm;
    lit->setLighting(lighting.get());
    const std::string svg = writtenText([&](TvxFile& f) { t->writeCellsSvg(f); });
    ASSERT_EQ(countOf(svg, "<filter"), 1u) << svg;
    const size_t group = svg.find("<g filter=\"url(#");
    const size_t close = svg.find("</g>", group);
    const size_t fill = svg.find("FFFF00");
    ASSERT_NE(close, std::string::npos) << svg;
    EXPECT_LT(group, fill);
    EXPECT_LT(fill, close);
    EXPECT_EQ(countOf(svg, "</g>"), 1u) << svg;
    const size_t other = svg.find("00FFFF");
    EXPECT_TRUE(other < group || other > close) << svg;
}

}  // namespace

namespace {

// A 2 x 3 table 10 units a pixel: a merged pair on top with a highlight below it, a dotted
// line, a cell without lines, a cell with margin colour, frame and radius, and a selection tint;
// the grid lies 20 pixels inside the picture.
struct TgridSheet {
    Tfocus doc;
    TosGrid* t = nullptr;
    static constexpr double upp = 10;

    TgridSheet() {
        t = addTable(doc, 2, 3);
        t->setCaptionMode(captionMode::none);
        t->cellStyle->lineWidth = 30;
        for (int32_t j = 0; j < 3; ++j) t->setColWidth(j, false, 800);
        for (int32_t i = 0; i < 2; ++i) t->setRowHeight(i, false, 500);
        const TcoRect g = t->gridRect();
        t->moveGrid(200 - g.left, 200 - g.bottom);
        EXPECT_TRUE(t->rows->merge(0, 0, 1, 2));
        TosGridCell* top = t->cell(0, 0);
        top->face->fill->setColor(0xFFFFE0A0);
        top->setBorder(TosGridCell::sideBottom, cellBorder::highlight, 0xFFC00000);
        t->cell(0, 2)->setBorder(TosGridCell::sideLeft, cellBorder::dots, 0xFF0000C0);
        TosGridCell* bare = t->cell(1, 0);
        for (uint8_t s = 0; s < 4; ++s) bare->setBorder(s, cellBorder::none, 0);
        TosGridCell* boxed = t->cell(1, 1);
        boxed->face->fill->setColor(0xFFA0E0FF);
        boxed->setMarginAndColor(60, 0xFF60C060);
        boxed->setFramePen(*TpenStyle::createColorWidth(0xFF004080, 20));
        boxed->setRadius(80);
    }
    int32_t widthPx() const { return int32_t(std::ceil((t->gridRect().right + 200) / upp)); }
    int32_t heightPx() const { return int32_t(std::ceil((t->gridRect().top + 200) / upp)); }
    Tpicture draw(bool tint, bool body = false) {
        TdibCanvas c(widthPx(), heightPx(), 0xFFFFFFFF, upp);
        if (body) t->drawBody(c.dib);
        else t->drawCells(c.dib);
        if (tint) t->cell(1, 2)->fillSelection(c.dib, 0x600000C0);
        return c.picture();
    }
    // The SVG document of the cells, one SVG unit a pixel, y turned down.
    std::string svg(TvxSvgWriter& writer, bool body = false) {
        writer.setScale(1 / upp);
        return svgPageText(widthPx(), heightPx(), [&](TvxFile& f) {
            if (body) t->svgExport(f);
            else t->writeCellsSvg(f);
        });
    }
};

}  // namespace

TEST_F(TgridExport, CellsDrawMergedBlocksBorderKindsAndBoxes) {
    TgridSheet sheet;
    const std::string diff = compareWithGolden("gridCells", sheet.draw(true), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

// A table whose sides show no line still shows its inner lines as light dots while the doc's view
// asks for that editing aid, and shows nothing of them otherwise; the dotted pass must not be left
// out for want of dotted sides.
TEST_F(TgridExport, SidesWithoutLinesShowTheEditingAidOnlyWhileTheViewAsksForIt) {
    TgridSheet sheet;
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 3; ++c)
            if (TosGridCell* cell = sheet.t->cell(r, c))
                for (uint8_t s = 0; s < 4; ++s) cell->setBorder(s, cellBorder::none, 0);
    sheet.t->cell(0, 0)->face->fill->setColor(0xFFFFFFFF);
    sheet.t->cell(1, 1)->face->fill->setColor(0xFFFFFFFF);
    sheet.t->cell(1, 1)->setMarginAndColor(0, 0xFFFFFFFF);
    sheet.t->cell(1, 1)->setFramePen(*TpenStyle::createNone());
    sheet.t->cell(1, 1)->setRadius(0);
    auto greyPixels = [&] {
        const Tpicture p = sheet.draw(false);
        int grey = 0;
        for (const Tcolor32 px : p.pixels) grey += px != 0xFFFFFFFFu;
        return grey;
    };
    EXPECT_EQ(greyPixels(), 0);
    sheet.doc.viewCfg->switches = 1;
    EXPECT_GT(greyPixels(), 20);
}

// The grid's lines drawn as runs along its rows and columns, and plain cell fills of one opaque
// colour drawn as one box, give the pixels that drawing every cell pass by pass gives: at whole
// and fractional scales, with merged cells, highlight sides, sides of another colour, cells about
// a pixel in size (some sides are dots) and wide lines; fills in one colour, with one cell of
// another colour, translucent, or with a cell that has rounded corners.
TEST_F(TgridExport, LineRunsAndOneBoxOfFillsMatchTheCellsDrawnOneByOne) {
    enum Tfills { whiteFills, oneColour, oneCellOther, translucent, oneRounded };
    struct Tcase {
        const char* name;
        double upp;
        double lineWidth;
        bool merged, highlight, otherColour, narrow;
        Tfills fills = whiteFills;
    };
    const Tcase cases[] = {
        {"plain", 10, 10, false, false, false, false},
        {"fractional scale", 7.3, 10, false, false, false, false},
        {"merged", 10, 10, true, false, false, false},
        {"highlight", 9.1, 10, true, true, false, false},
        {"other colour", 10, 10, false, true, true, false},
        {"narrow cells", 260, 10, false, false, false, true},
        {"wide lines", 10, 45, true, true, false, false},
        {"fills of one colour", 10, 10, false, false, false, false, oneColour},
        {"fills of one colour, fractional scale", 7.3, 10, false, false, false, false, oneColour},
        {"fills of one colour, merged", 9.1, 10, true, false, false, false, oneColour},
        {"fills of one colour, narrow cells", 260, 10, false, false, false, true, oneColour},
        {"one cell filled in another colour", 10, 10, false, false, false, false, oneCellOther},
        {"translucent fills", 7.3, 10, true, false, false, false, translucent},
        {"one cell with rounded corners", 10, 10, false, false, false, false, oneRounded},
    };
    for (const Tcase& k : cases) {
        SCOPED_TRACE(k.name);
        Tfocus doc;
        TosGrid* t = addTable(doc, 3, 4);
        t->setCaptionMode(captionMode::none);
        t->cellStyle->lineWidth = k.lineWidth;
        for (int32_t j = 0; j < 4; ++j) t->setColWidth(j, false, 313 + 17 * j);
        for (int32_t i = 0; i < 3; ++i) t->setRowHeight(i, false, 207 + 31 * i);
        const TcoRect g = t->gridRect();
        t->moveGrid(203 - g.left, 197 - g.bottom);
        if (k.merged) { ASSERT_TRUE(t->rows->merge(1, 1, 2, 2)); }
        if (k.highlight) {
            t->cell(0, 0)->setBorder(TosGridCell::sideBottom, cellBorder::highlight, 0xFFC00000);
            t->cell(2, 3)->setBorder(TosGridCell::sideLeft, cellBorder::highlight, 0xFFC00000);
        }
        if (k.otherColour) t->cell(0, 1)->setBorder(TosGridCell::sideRight, cellBorder::line, 0xFF2040A0);
        if (k.fills != whiteFills)
            for (int32_t r = 0; r < 3; ++r)
                for (int32_t c = 0; c < 4; ++c)
                    if (TosGridCell* cell = t->cell(r, c))
                        cell->face->fill->setColor(k.fills == translucent ? 0x8020A040 : 0xFF20A040);
        if (k.fills == oneCellOther) t->cell(1, 2)->face->fill->setColor(0xFF2040A0);
        if (k.fills == oneRounded) t->cell(2, 0)->setRadius(40);
        const TcoRect box = t->gridRect();
        const int32_t w = int32_t(std::ceil((box.right + 200) / k.upp)),
                      h = int32_t(std::ceil((box.top + 200) / k.upp));
        TdibCanvas runs(w, h, 0xFFFFFFFF, k.upp), sides(w, h, 0xFFFFFFFF, k.upp);
        t->drawCells(runs.dib);
        for (int32_t pass = 0; pass <= 6; ++pass)
            for (int32_t r = t->lastRowIndex(); r >= 0; --r)
                for (int32_t c = t->lastColIndex(); c >= 0; --c)
                    if (TosGridCell* cell = t->cell(r, c)) cell->draw(sides.dib, pass, 15);
        const Tpicture a = runs.picture(), b = sides.picture();
        int32_t differing = 0, lines = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) {
            differing += a.pixels[i] != b.pixels[i];
            lines += b.pixels[i] != 0xFFFFFFFFu;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(lines, k.narrow ? 5 : 100);
    }
}

// The marks over the drawn table: the selected cells (18), the cell under a drop (19) and the
// whole-table selection on the caption cell of a captionless table (35).
TEST_F(TgridExport, GoldenPictureOfTheSelectionAndHoverMarks) {
    TgridSheet sheet;
    TdibCanvas c(sheet.widthPx(), sheet.heightPx(), 0xFFFFFFFF, TgridSheet::upp);
    sheet.t->drawBody(c.dib);
    TcurrentCanvasScope scope(&c.dib);
    sheet.t->setSelection(1, 1, 0, 1);
    sheet.t->hoverCell = sheet.t->cell(0, 2);
    for (uint8_t m : {18, 19}) sheet.t->includeMark(m);
    sheet.t->drawMarks(true);
    std::string diff = compareWithGolden("gridMarksSelection", c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;

    TdibCanvas whole(sheet.widthPx(), sheet.heightPx(), 0xFFFFFFFF, TgridSheet::upp);
    sheet.t->drawBody(whole.dib);
    TcurrentCanvasScope wholeScope(&whole.dib);
    for (uint8_t m : {18, 19}) sheet.t->excludeMark(m);
    sheet.t->includeMark(35);
    sheet.t->drawMarks(true);
    diff = compareWithGolden("gridMarksWhole", whole.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

// rsvg-convert draws the cells' SVG as the canvas draws them: line edges may differ by their
// anti-aliasing, areas not.
TEST_F(TgridExport, AnIndependentRendererDrawsTheCellSvgAsTheCanvasDoes) {
    TgridSheet sheet;
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(sheet.svg(sys.svg), "gridCells", rendered));
    const Tpicture drawn = sheet.draw(false);
    ASSERT_EQ(rendered.width, drawn.width);
    ASSERT_EQ(rendered.height, drawn.height);
    const TRect grid{20, 20, drawn.width - 20, drawn.height - 20};
    EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, grid, 48), 0.1);
    if (HasFailure() || std::getenv("TREVIX_KEEP_RSVG")) writePng("gridCells.rsvg.png", rendered);
}

// A double outer border: the outer line in the first colour and the inner one in the second
// fill the room between the grid and the table rectangle, on the canvas and in SVG alike.
TEST_F(TgridExport, TheOuterBorderFillsTheAllowanceAroundTheGrid) {
    TgridSheet sheet;
    TosGridBorderStyle& b = *sheet.t->outerBorder;
    b.kind = TosGridBorderStyle::kindDouble;
    b.firstWidth = 60;
    b.firstColor = 0xFF303080;
    b.secondWidth = 40;
    b.secondColor = 0xFFE0C000;
    double wA = 0, wB = 0;
    sheet.t->outerLineWidths(wA, wB);
    EXPECT_DOUBLE_EQ(wA + wB, sheet.t->outerAllowance());
    const TcoRect g = sheet.t->gridRect(), r = sheet.t->tableRect();
    EXPECT_DOUBLE_EQ(g.left - r.left, 60 + 40 + 30);
    EXPECT_DOUBLE_EQ(g.bottom - r.bottom, 60 + 40 + 30);

    const Tpicture drawn = sheet.draw(false, true);
    const std::string diff = compareWithGolden("gridOuterBorder", drawn, 2);
    EXPECT_TRUE(diff.empty()) << diff;
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(sheet.svg(sys.svg, true), "gridOuterBorder", rendered));
    ASSERT_EQ(rendered.width, drawn.width);
    const TRect band{4, 4, drawn.width - 4, drawn.height - 4};
    EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, band, 48), 0.1);
    if (HasFailure()) writePng("gridOuterBorder.rsvg.png", rendered);

    // Without an outer border the cell lines alone close the table.
    b.setNone();
    sheet.t->outerLineWidths(wA, wB);
    EXPECT_EQ(wA + wB, 0);
    EXPECT_DOUBLE_EQ(sheet.t->gridRect().bottom - sheet.t->tableRect().bottom, 45);
}

namespace {

// The caption row is filled with the table face as a rounded band from the box's top to just
// below the grid's top line, before the cells; a captionless table has none.
TEST_F(TgridExport, TheCaptionRowIsFilledBeforeTheCells) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 2, 2);
    const TcoRect row = t->captionRowRect();
    EXPECT_DOUBLE_EQ(row.top, t->top);
    EXPECT_DOUBLE_EQ(row.bottom, t->tableRect().top - 2 * t->cellStyle->lineWidth);
    sys.svg.setScale(1);
    const std::string svg = writtenText([&](TvxFile& f) { t->svgExport(f); });
    const size_t band = svg.find("fill: #E0EAFC;");
    ASSERT_NE(band, std::string::npos) << svg;
    EXPECT_LT(band, svg.find("<line"));
    const size_t end = svg.find("/>", band);
    EXPECT_NE(svg.substr(band, end - band).find(" rx="), std::string::npos) << "rounded";

    t->setCaptionMode(captionMode::none);
    const std::string bare = writtenText([&](TvxFile& f) { t->svgExport(f); });
    EXPECT_EQ(bare.find("#E0EAFC"), std::string::npos) << bare;
}

}  // namespace

namespace {

// The page's style sheet names a rule for every cell and box class the tables used, so that the
// classes written into the cells resolve.
TEST_F(TgridExport, ThePageStyleSheetHoldsTheCellAndBoxClasses) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2);
    t->cell(0, 1)->setMarginAndColor(60, 0xFF60C060);
    std::vector<T2obj*> objects{t};
    const std::string page = htmlPageText(sys.html, objects, u"Cells");
    ASSERT_FALSE(sys.html.cellCssTexts.empty());
    ASSERT_FALSE(sys.html.boxCssTexts.empty());
    for (size_t i = 0; i < sys.html.cellCssTexts.size(); ++i) {
        const std::string name = "c" + std::to_string(i);
        EXPECT_NE(page.find(" td." + name + " {" + sys.html.cellCssTexts[i] + "}"), std::string::npos) << page;
        EXPECT_NE(page.find("<td class=" + name), std::string::npos);
    }
    EXPECT_NE(page.find(" div.b0 {" + sys.html.boxCssTexts[0] + "}"), std::string::npos) << page;
    EXPECT_NE(page.find("div.fit { height: 100%;}"), std::string::npos);
    EXPECT_LT(page.find("</style>"), page.find("<table class=vTable"));
}

}  // namespace

namespace {

// Two seamless tables stacked flush in a tree are drawn as one: the bottom lines of the upper
// one are left to the lower one, which draws them once, over its own top row.
TEST_F(TgridExport, ASeamlessPairSharesOneLine) {
    Tfocus doc;
    Tbitem* parent = Tbitem::createWithWideText(u"parent", nullptr, false).release();
    doc.addObject(parent);
    TosGrid* upper = addTable(doc, 1, 2, u"");
    TosGrid* lower = addTable(doc, 1, 2, u"");
    for (TosGrid* t : {upper, lower}) {
        t->setCaptionMode(captionMode::none);
        t->outerBorder->setNone();
    }
    upper->joinTree(parent, nullptr);
    lower->joinTree(parent, upper);
    lower->moveGrid(upper->gridLeft - lower->gridLeft, upper->gridRect().bottom - lower->gridRect().top);
    ASSERT_TRUE(upper->isSeamless());
    ASSERT_EQ(lower->seamlessAbove(), upper);
    ASSERT_EQ(upper->seamlessBelow(), lower);
    for (int32_t c = 0; c < 2; ++c) upper->cell(0, c)->setBorder(TosGridCell::sideBottom, cellBorder::line, 0xFF123456);
    const std::string top = writtenText([&](TvxFile& f) { upper->writeCellsSvg(f); });
    const std::string bottom = writtenText([&](TvxFile& f) { lower->writeCellsSvg(f); });
    EXPECT_EQ(countOf(top, "#123456"), 0u) << top;
    EXPECT_EQ(countOf(bottom, "#123456"), 2u) << bottom;
    EXPECT_EQ(countOf(top, "<line") + countOf(bottom, "<line"), 16u) << "every side once";
}

// In a tree the table is the main cell of its item row; in a block list it is the table alone
// with its gap as a margin.
TEST_F(TgridExport, HtmlTreeRowsHoldTheTable) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 1);
    t->setCaptionMode(captionMode::none);
    const std::string table = writtenText([&](TvxFile& f) { t->writeHtmlTable(f, 0); });
    const std::string pad = " style=\"padding-top: " + sys.html.cssEm(0.8 * mm) + "\"";
    struct Tcase {
        ThtmlRowFrame frame;
        std::string expected;
    };
    for (const Tcase& c : {
             Tcase{{1, 0, 1}, "<tr><td class=civMainOf2>" + table + "</td></tr>"},
             Tcase{{1, 2 * mm, 1}, "<tr><td class=civMainOf2" + pad + ">" + table + "</td></tr>"},
             Tcase{{1, 2 * mm, 2},
                   "<tr><td class=civMinPosmaOf2" + pad + "></td><td class=civMainOf2" + pad + ">" + table + "</td></tr>"},
             Tcase{{2, 2 * mm, 1}, writtenText([&](TvxFile& f) { t->writeHtmlTable(f, 2 * mm); })},
         })
        EXPECT_EQ(writtenText([&](TvxFile& f) { t->htmlOwnRow(f, c.frame); }), c.expected)
            << int(c.frame.kind) << " " << c.frame.gap << " " << c.frame.columns;

    // A table with items of its own writes the item table once, its own row first.
    Tbitem* sub = Tbitem::createWithWideText(u"below", nullptr, false).release();
    doc.addObject(sub);
    sub->joinTree(t, nullptr);
    ASSERT_TRUE(t->isExpanded());
    const std::string html = writtenText([&](TvxFile& f) {
        t->htmlExport(f, false);
        t->htmlExport(f, false);
    });
    EXPECT_EQ(html.rfind("<table class=ivTable><tr><td class=civMainOf2><table class=vTable", 0), 0u) << html;
    EXPECT_EQ(countOf(html, "<table class=ivTable"), 1u) << html;
    EXPECT_NE(html.find("below"), std::string::npos) << html;
}

// Records the outlines an effect is asked to paint.
struct TrecordingShadow : TvxDropShadow {
    std::vector<std::string> calls;
    static std::string r(const TcoRect& x) {
        return std::to_string(std::lround(x.left)) + "," + std::to_string(std::lround(x.top)) + "," +
            std::to_string(std::lround(x.right)) + "," + std::to_string(std::lround(x.bottom));
    }
    void drawRect(const TcoRect& x) override { calls.push_back("rect " + r(x)); }
    void drawRoundRect(const TcoRect& x, const TcornerRadii& radii) override {
        std::string text = "round " + r(x);
        for (int code : {4, 5, 6, 7}) {
            double rx = 0, ry = 0;
            getCornerRadius(radii, code, rx, ry);
            text += " " + std::to_string(std::lround(rx));
        }
        calls.push_back(text);
    }
    void drawPolygon(const TcoPointArray& points) override {
        calls.push_back("polygon from " + std::to_string(std::lround(points.front().x)) + "," +
                        std::to_string(std::lround(points.front().y)) + " to " +
                        std::to_string(std::lround(points.back().x)) + "," +
                        std::to_string(std::lround(points.back().y)));
    }
};
struct TrecordingGlow : TvxGlow {
    std::vector<std::string> calls;
    void drawRect(const TcoRect& x) override { calls.push_back("rect " + TrecordingShadow::r(x)); }
    void drawRoundRect(const TcoRect& x, const TcornerRadii&) override {
        calls.push_back("round " + TrecordingShadow::r(x));
    }
    void drawPolygon(const TcoPointArray& points) override {
        calls.push_back("polygon from " + std::to_string(std::lround(points.front().x)) + "," +
                        std::to_string(std::lround(points.front().y)) + " to " +
                        std::to_string(std::lround(points.back().x)) + "," +
                        std::to_string(std::lround(points.back().y)));
    }
};

// In SVG the effect is a filter group around the whole table.
TEST_F(TgridExport, SvgOfATableWithAShadowIsWrappedInItsFilterGroup) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2, u"Prices");
    t->effect = TvxDropShadow::createDirection(TvxDropShadow::dropShadowRB);
    t->recalc();
    const std::string svg = writtenText([&](TvxFile& f) { t->svgExport(f); });
    const size_t filter = svg.find("<filter id=");
    const size_t group = svg.find("<g filter=\"url(#");
    ASSERT_NE(filter, std::string::npos) << svg;
    ASSERT_NE(group, std::string::npos) << svg;
    EXPECT_LT(filter, group);
    EXPECT_LT(group, svg.find("<rect")) << "the table inside the group";
    EXPECT_EQ(svg.rfind("</g>"), svg.size() - 4) << svg;

    t->effect.reset();
    EXPECT_EQ(writtenText([&](TvxFile& f) { t->svgExport(f); }).find("<filter"), std::string::npos);
}

TEST_F(TgridExport, TheEffectOutlineFollowsCaptionAndSubItems) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2, u"Prices");
    t->outerBorder->setNone();
    t->recalc();
    auto R = TrecordingShadow::r;
    const double p = t->facePenWidth();
    const std::string radius = std::to_string(std::lround(1.75 * mm + p / 2));
    TcoRect b = t->boundsRect();
    b.bottom += t->cellStyle->lineWidth;  // no outer border: raised by a cell line
    {
        TrecordingShadow e;
        t->effectOutline(e);
        EXPECT_EQ(e.calls, std::vector<std::string>{"round " + R(b) + " " + radius + " " + radius + " 0 0"});
    }
    t->setCaptionMode(captionMode::none);
    t->recalc();
    b = t->boundsRect();
    b.bottom += t->cellStyle->lineWidth;
    {
        TrecordingShadow e;
        t->effectOutline(e);
        EXPECT_EQ(e.calls, std::vector<std::string>{"rect " + R(b)});
    }

    // A wide sub-item sticks out to the right: the table, then the band of the sub-items.
    Tbitem* sub = Tbitem::createWithWideText(u"a sub-item far wider than the little table above it", nullptr, false)
                      .release();
    doc.addObject(sub);
    sub->joinTree(t, nullptr);
    t->recalc();
    b = t->boundsRect();
    const TcoRect table = t->tableRect();
    ASSERT_GT(b.right, table.right + 30);
    {
        TrecordingShadow e;
        t->effectOutline(e);
        EXPECT_EQ(e.calls, (std::vector<std::string>{"rect " + R(table),
                                                     "rect " + R(TcoRect{b.left, table.bottom, b.right, b.bottom, true})}));
        TrecordingGlow g;
        t->effectOutline(g);
        EXPECT_EQ(g.calls, std::vector<std::string>{"polygon from " + std::to_string(std::lround(b.right)) + "," +
                                                   std::to_string(std::lround(b.bottom)) + " to " +
                                                   std::to_string(std::lround(table.left)) + "," +
                                                   std::to_string(std::lround(b.bottom))});
    }
}

}  // namespace

namespace trevix::testing {

namespace {

// The colour drawn 0.6 mm left of the caption text, halfway down its box, 10 units a pixel.
Tcolor32 besideTheCaption(TosGrid& t) {
    t.recalc();
    const TcoRect b = t.boundsRect();
    constexpr double upp = 10;
    const int32_t w = int32_t(std::ceil((b.right - b.left + 400) / upp)), h = int32_t(std::ceil((b.top - b.bottom + 400) / upp));
    TsmallWinDib dib;
    dib.mapWorldRect(TcoRect{b.left - 200, b.top + 200, b.left - 200 + w * upp, b.top + 200 - h * upp, true}, w, h);
    dib.clear(0xFFFFFFFF);
    t.drawBody(dib);
    const TcoRect q = t.quantity->boundsRect();
    const double x = q.left - 0.6 * TvxSysBase::unitsPerMm, y = (q.top + q.bottom) / 2;
    return *dib.pixelAddr(int32_t((x - (b.left - 200)) / upp), int32_t((b.top + 200 - y) / upp));
}

}  // namespace

// The caption face lies behind the caption text, a little wider than the text, over the caption
// row; a face without fill or pen, or a hidden caption, shows none.
TEST_F(TgridExport, TheCaptionFaceLiesBehindTheCaptionText) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2, u"Prices");
    t->captionFace->fill->setNone();
    t->captionFace->pen->setNone();
    const Tcolor32 without = besideTheCaption(*t);
    t->captionFace->fill->setColor(0xFFFFD040);
    t->boxChanged = 1;
    EXPECT_EQ(besideTheCaption(*t), 0xFFFFD040u);
    EXPECT_NE(writtenText([&](TvxFile& f) { t->svgExport(f); }).find("FFD040"), std::string::npos)
        << "the SVG has the face too";
    t->quantity->setShown(false);
    t->boxChanged = 1;
    t->recalc();
    EXPECT_NE(without, 0xFFFFD040u);
    EXPECT_NE(besideTheCaption(*t), 0xFFFFD040u) << "a hidden caption shows no face";
}

}  // namespace trevix::testing
