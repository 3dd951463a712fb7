// A doc written as a whole SVG file: the header, size and viewBox, the <defs> ahead of the body,
// style classes or inline styles, and the file drawn by rsvg-convert as the doc's canvas draws it.
#include "shapesTestSupport.h"

#include <filesystem>
#include <fstream>
#include <numbers>

#include "svgRenderCheck.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxLayers.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapePresets.h"

namespace trevix::testing {

namespace {

constexpr double mm = TvxSysBase::unitsPerMm;

// A library texture of one colour held in memory: stretched over a box or tiled, it looks the same.
constexpr Tcolor32 weaveColour = 0xFF3070B0;
struct TweaveTexture : Tdib32Data {
    TweaveTexture() : Tdib32Data(nullptr) {
        pixels.assign(16, weaveColour);
        name = "weave.bmp";
        bitmapInfo.header.biSize = 40;
        bitmapInfo.header.biWidth = 4;
        bitmapInfo.header.biHeight = 4;
    }
    Tcolor32* pixelPtr() override { return pixels.data(); }
};

struct TdocSvgSys : TvxSysBase {
    TvxSvgWriter svg;
    TweaveTexture weave;
    TdocSvgSys() { setVxSys(this); }
    ~TdocSvgSys() override { setVxSys(nullptr); }
    TsvgWriterServices* svgWriter() override { return &svg; }
    Tdib32Data* acquireTexture(const std::string& name) override {
        if (name + ".bmp" != weave.name) return nullptr;
        weave.addRef();
        return &weave;
    }
};

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The text equals the reviewed fixture; a differing text is left beside the build for review.
void expectReviewed(const std::string& name, const std::string& text) {
    const std::string expected = readBytes(std::string(TREVIX_TEST_DATA) + "/export/" + name);
    EXPECT_EQ(text, expected) << name;
    if (text != expected) std::ofstream(name + ".actual", std::ios::binary) << text;
}

// Shapes of every kind of this layer with plain, gradient and translucent faces, lying in the
// doc's page (y downward from 0).
struct TshapesDoc {
    Tfocus doc;

    TshapesDoc() {
        TgeRect* plain = newRect(doc);
        plain->setCorners({200, 4900}, {1600, 4900}, {1600, 3900}, {200, 3900}, nullptr);
        TgeRect* same = newRect(doc);
        same->setCorners({2000, 4900}, {3400, 4900}, {3400, 3900}, {2000, 3900}, nullptr);
        TgeRect* rounded = newRect(doc);
        rounded->setCorners({3800, 4900}, {5200, 4900}, {5200, 3900}, {3800, 3900}, nullptr);
        rounded->setRoundCorners(300, 200);
        rounded->face->fill->setTwoColorLinear(0, 0xFFE08040, 0xFF4080E0);
        TgeEllipse* circle = newCircle(doc);
        circle->setBox(TcoRect{5600, 5000, 6700, 3900, true});
        circle->face->fill->setTwoColorLinear(0, 0xFFE08040, 0xFF4080E0);
        TgeEllipse* ellipse = newEllipse(doc);
        ellipse->setBox(TcoRect{7000, 4800, 8200, 4100, true});
        ellipse->face->fill->setColor(0x8020A040);
        TgeStar* star = newStar(doc);
        star->setBox(TcoRect{8500, 5000, 9600, 3900, true});
        star->face->fill->setColor(0xFFF0C020);
        TgeRect* textured = newRect(doc);
        textured->setCorners({200, 2000}, {2600, 2000}, {2600, 1000}, {200, 1000}, nullptr);
        textured->face->fill->setTexture("weave");
        for (uint8_t form = 5; form <= 10; ++form) {
            TgeArc* a = newArc(doc, form);
            const double x = 200 + (form - 5) * 1300;
            a->setBox(TcoRect{x, 3500, x + 1100, 2400, true});
        }
        for (int32_t i = 0; i < doc.layers->count(); ++i) doc.layers->obj(i)->update();
        // The doc's page starts at its origin: the shapes move below it.
        doc.fitObjectsToMargins(100, 100, 100, 100);
        doc.updateExtent();
    }
};

// Connectors with arrow heads (rounded corners, an edge pen), open curves with arrow heads (a
// free curve and an arc), items with a lit frame, a drop shadow and a glow, in the doc's page.
struct TeffectsDoc {
    Tfocus doc;

    static Twr* wire(Tfocus& doc, uint8_t routing, std::initializer_list<TcoP> points, Tcolor32 color, double width) {
        auto* w = new Twr();
        w->routing = routing;
        doc.addObject(w);
        for (const TcoP& p : points) w->points->add(p.x, p.y);
        w->pen->setColorWidth(color, width);
        return w;
    }
    static void arrowAt(std::unique_ptr<TLineArrow>& a, double penWidth) {
        a = std::make_unique<TLineArrow>();
        a->kind = TLineArrow::kindTriangle;
        a->presetLength(TLineArrow::kindTriangle, penWidth, 0);
    }
    static Tbitem* item(Tfocus& doc, double left, double top, Tcolor32 fill) {
        auto* i = new Tbitem();
        doc.addObject(i);
        setTextSize(*i, 900, 450);
        i->moveTo(left, top);
        i->setFaceFill(fill);
        i->boxChanged = 1;
        i->recalc();
        return i;
    }

    TeffectsDoc() {
        Twr* straight = wire(doc, 0, {{300, 4700}, {2700, 4200}}, 0xFF000000, 60);
        arrowAt(straight->startArrow, 60);
        arrowAt(straight->endArrow, 60);
        Twr* rounded = wire(doc, 1, {{300, 3800}, {1500, 3800}, {1500, 3000}, {2700, 3000}}, 0xFFFFD700, 150);
        rounded->lineStyle = 1;
        rounded->cornerRadius = 300;
        rounded->pen->setEdgePen(0xFF803000, 30);
        arrowAt(rounded->endArrow, 150);
        Twr* cut = wire(doc, 1, {{300, 2500}, {1500, 2500}, {1500, 2000}, {2700, 2000}}, 0xFFC03020, 80);
        cut->lineStyle = 3;
        cut->cornerRadius = 200;
        arrowAt(cut->endArrow, 80);
        Tbitem* lit = item(doc, 3300, 4700, 0xFFC0E0FF);
        createFrameShape(*lit, 1, true);
        lit->frameShape->face->lighting = TfaceLighting::createForType(1, false);
        lit->boxChanged = 1;
        lit->recalc();
        Tbitem* shadowed = item(doc, 3300, 3300, 0xFFFFE080);
        auto shadow = std::make_unique<TvxDropShadow>();
        shadow->color = 0xFF000000;
        shadowed->effect = std::move(shadow);
        Tbitem* glowing = item(doc, 3300, 1900, 0xFFD8F0D8);
        glowing->effect = std::make_unique<TvxGlow>();
        auto* wave = new TgeFreeCurve();
        doc.addObject(wave);
        wave->setFromPoints(
            1, {{4800, 4300}, {5200, 4900}, {5800, 4900}, {6200, 4300}, {6600, 3700}, {6900, 3700}, {7200, 4300}},
            nullptr, false);
        wave->face->pen->setColorWidth(0xFF204080, 50);
        for (TLineArrow* a : {&wave->newStartArrow(), &wave->newEndArrow()}) {
            a->kind = TLineArrow::kindTriangle;
            a->ratio = 1500;
        }
        wave->pointsChanged();
        TgeArc* arc = newArc(doc, 5);
        arc->setBox(TcoRect{4800, 3500, 6200, 2500, true});
        arc->face->pen->setColorWidth(0xFF008040, 50);
        TLineArrow& arcHead = arc->newEndArrow();
        arcHead.kind = TLineArrow::kindTriangle;
        arcHead.ratio = 1500;
        for (int32_t i = 0; i < doc.layers->count(); ++i) {
            doc.layers->obj(i)->dirty = true;
            doc.layers->obj(i)->recalc();
        }
        doc.fitObjectsToMargins(100, 100, 100, 100);
        doc.updateExtent();
    }
};

}  // namespace

class TdocSvgExport : public TshapesParts {
protected:
    TempFolder folder;
    std::string exportOf(TdocSvgSys& sys, Tfocus& doc, const std::string& name) {
        (void)sys;
        const std::string path = folder / name;
        doc.exportSvgFile(path);
        return readBytes(path);
    }
    // The doc's page as rsvg-convert draws its SVG file and as the doc's canvas draws it, both
    // 10 doc units a pixel (15 pixels a millimetre: rsvg-convert's 96 dpi zoomed) on white.
    void renderBoth(TdocSvgSys& sys, Tfocus& doc, const std::string& name, Tpicture& rendered, Tpicture& drawn) {
        const TcoRect page = doc.usedRect();
        const int32_t pixelWidth = static_cast<int32_t>(std::lround((page.right - page.left) / 10));
        sys.svg.zoom = 15 * 25.4 / 96;
        sys.svg.bodyColor = 0xFFFFFFFF;
        doc.exportSvgFile(folder / name);
        sys.svg.zoom = 1;
        sys.svg.bodyColor = 0;
        ASSERT_TRUE(renderSvgFile(folder / name, rendered));
        const std::unique_ptr<TwinDib> dib = doc.renderBitmap(page, pixelWidth);
        ASSERT_TRUE(dib);
        drawn.width = rendered.width;
        drawn.height = rendered.height;
        drawn.pixels.assign(size_t(rendered.width) * size_t(rendered.height), 0xFFFFFFFF);
        const int32_t w = std::min(rendered.width, dib->width), h = std::min(rendered.height, dib->height);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                drawn.pixels[size_t(y) * size_t(rendered.width) + size_t(x)] = *dib->pixelAddr(x, y);
    }
};

TEST_F(TdocSvgExport, DocumentFrameSizeAndStyles) {
    TdocSvgSys sys;
    TvxSvgWriter& w = sys.svg;

    // An empty doc is a complete file: the declaration first, then the frame and the <defs>.
    {
        Tfocus empty;
        const std::string text = exportOf(sys, empty, "empty.svg");
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg version=\"1.2\" width=\"", 0), 0u)
            << text;
        EXPECT_NE(text.find("<defs>\n<style type=\"text/css\"><![CDATA[\n text {}\n]]></style> \n</defs>\n</svg>"),
                  std::string::npos)
            << text;
        EXPECT_TRUE(isWellFormedXml(text));
        EXPECT_EQ(text.find('\r'), std::string::npos);
        // No picture was written: the companion folder is gone again.
        EXPECT_FALSE(std::filesystem::exists(folder / "empty.svg_files"));
        // A doc without a label is titled with the file's name.
        EXPECT_NE(text.find("<title>empty</title>"), std::string::npos) << text;
        EXPECT_EQ(text.find("<desc>"), std::string::npos) << text;
    }

    // The title is the doc's label, escaped as text.
    {
        Tfocus doc;
        doc.setManualLabel(u"", u"Costs <2026> & plans");
        const std::string text = exportOf(sys, doc, "labelled.svg");
        EXPECT_NE(text.find("\n<title>Costs &#x3C;2026&#x3E; &#x26; plans</title>\n"), std::string::npos) << text;
        EXPECT_TRUE(isWellFormedXml(text));
    }

    // Zoom and margins: 100 x 50 mm at zoom 2 with 10 mm all round.
    {
        Tfocus doc;
        doc.extentWidth = 100 * mm;
        doc.extentHeight = 50 * mm;
        w.zoom = 2;
        w.marginLeft = w.marginTop = w.marginRight = w.marginBottom = 10;
        w.setCs(&doc);
        w.exportFile(folder / "zoomed.svg");
        const std::string text = readBytes(folder / "zoomed.svg");
        EXPECT_NE(text.find("width=\"220mm\" height=\"120mm\" viewBox=\"-5 -5 110 60\""), std::string::npos) << text;
        w.zoom = 1;
        w.marginLeft = w.marginTop = w.marginRight = w.marginBottom = 0;
        w.setCs(nullptr);
    }

    // Classes: equal faces share one class; the gradient of two shapes is one definition.
    TshapesDoc d;
    const std::string classes = exportOf(sys, d.doc, "classes.svg");
    EXPECT_TRUE(isWellFormedXml(classes));
    EXPECT_EQ(countOf(classes, "<rect class=\"fa0\""), 2u) << classes;
    EXPECT_EQ(countOf(classes, "\n.fa0{"), 1u);
    EXPECT_EQ(countOf(classes, "<linearGradient id="), 1u);
    EXPECT_EQ(countOf(classes, "url(#grnt0)"), 1u);
    // A texture stretched over its element's box is drawn over the unit box of the pattern; its
    // picture is a PNG beside the file.
    EXPECT_NE(classes.find("<pattern id=\"tex0\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" "
                           "patternContentUnits=\"objectBoundingBox\"><image width=\"1\" height=\"1\" "
                           "preserveAspectRatio=\"none\" xlink:href=\"classes.svg_files/"),
              std::string::npos)
        << classes;
    EXPECT_EQ(countOf(classes, "url(#tex0)"), 1u);
    EXPECT_LT(classes.find("</defs>"), classes.find("<rect"));
    EXPECT_EQ(classes.find(" style=\""), std::string::npos);
    // The doc's y points up, the file's down: nothing lies above the page.
    EXPECT_EQ(classes.find("y=\"-"), std::string::npos);

    // Inline: no style sheet, every element carries its own style.
    w.flags |= TvxSvgWriter::soInlineStyles;
    const std::string inlined = exportOf(sys, d.doc, "inline.svg");
    w.flags &= ~TvxSvgWriter::soInlineStyles;
    EXPECT_TRUE(isWellFormedXml(inlined));
    EXPECT_EQ(inlined.find("<style"), std::string::npos);
    EXPECT_EQ(inlined.find("class=\""), std::string::npos);
    EXPECT_EQ(countOf(inlined, "url(#grnt0)"), 2u);
    expectReviewed("shapesDoc.classes.svg", classes);
    expectReviewed("shapesDoc.inline.svg", inlined);

    // The flipping group keeps the doc's y and turns the drawing over as a whole.
    w.flags |= TvxSvgWriter::soFlipGroup;
    const std::string flipped = exportOf(sys, d.doc, "flipped.svg");
    w.flags &= ~TvxSvgWriter::soFlipGroup;
    EXPECT_NE(flipped.find("<g transform=\"translate(0,"), std::string::npos);
    EXPECT_NE(flipped.find("y=\"-"), std::string::npos);
    EXPECT_NE(flipped.find("</g>\n</svg>"), std::string::npos);
}

// The y axis by coordinate system: a doc's points up and is turned over unless the drawing is
// turned over as a whole; other systems keep their y. Text and pictures turn themselves upright
// only where the writer keeps the doc's y.
TEST_F(TdocSvgExport, TheYAxisFollowsTheCoordinateSystem) {
    TdocSvgSys sys;
    TvxSvgWriter& w = sys.svg;
    w.setScale(0.5);
    Tfocus doc;
    TcsRect picture;
    TfillStyle fill;
    struct Case {
        TObject* cs;
        uint32_t flags;
        const char* point;
        const char* upright;
        const char* rotate;
    } cases[] = {
        {nullptr, 0, "2,3", " scale(1,-1)", " rotate(90)"},
        {&doc, 0, "2,-3", "", " rotate(-90)"},
        {&doc, TvxSvgWriter::soFlipGroup, "2,3", " scale(1,-1)", " rotate(90)"},
        {&picture, 0, "2,3", " scale(1,-1)", " rotate(90)"},
        {&fill, 0, "2,3", " scale(1,-1)", " rotate(90)"},
    };
    for (const Case& c : cases) {
        w.setCs(c.cs);
        w.flags = c.flags;
        TsvgShapes shapes(w);
        EXPECT_EQ(shapes.pointText(TcoP{4, 6}, false), c.point);
        EXPECT_EQ(shapes.uprightScale(), c.upright);
        EXPECT_EQ(w.rotateText(std::numbers::pi / 2), c.rotate);
    }
    w.setCs(nullptr);
    w.flags = 0x4003;
}

TEST_F(TdocSvgExport, AnIndependentRendererDrawsTheFileAsTheDocCanvasDoes) {
    TdocSvgSys sys;
    TshapesDoc d;
    Tpicture rendered, drawn;
    renderBoth(sys, d.doc, "render.svg", rendered, drawn);
    if (::testing::Test::HasFatalFailure()) return;
    const int32_t w = rendered.width, h = rendered.height;
    // The shapes cover a good part of the page, so that agreeing says something.
    size_t inked = 0;
    for (Tcolor32 c : drawn.pixels) inked += (c & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, drawn.pixels.size() / 5);
    EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, TRect{0, 0, w, h}, 48), 0.03);
    // The textured rectangle is painted with its texture by both.
    auto weaveShare = [](const Tpicture& p) {
        size_t n = 0;
        auto near = [](Tcolor32 a, Tcolor32 b) {
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
            return true;
        };
        for (Tcolor32 c : p.pixels) n += near(c, weaveColour);
        return double(n) / double(p.pixels.size());
    };
    EXPECT_GT(weaveShare(drawn), 0.02);
    EXPECT_NEAR(weaveShare(rendered), weaveShare(drawn), 0.01);
    if (::testing::Test::HasFailure()) {
        writePng("docSvg.rsvg.png", rendered);
        writePng("docSvg.dib.png", drawn);
    }
}

// Arrow heads become shared markers of the file, rounded corners arcs, lit frames, shadows and
// glows filters of its <defs>; rsvg-convert draws the file close to the doc's canvas picture.
TEST_F(TdocSvgExport, ArrowsCornersAndEffectsGoThroughTheDefinitions) {
    TdocSvgSys sys;
    TeffectsDoc d;
    const std::string classes = exportOf(sys, d.doc, "effects.svg");
    EXPECT_TRUE(isWellFormedXml(classes)) << classes;
    // Equal heads share one marker; a start head has its own. The free curve and the arc have
    // equal end heads: one marker for both.
    EXPECT_EQ(countOf(classes, "<marker id=\"mas"), 2u) << classes;
    EXPECT_EQ(countOf(classes, "marker-start=\"url(#mas0)\""), 1u) << classes;
    EXPECT_EQ(countOf(classes, "<marker id=\"mae"), 3u) << classes;
    EXPECT_EQ(countOf(classes, "marker-end=\"url(#mae2)\""), 2u) << classes;
    // The line with an edge pen draws its head as its own shape, beside its edge lines.
    EXPECT_EQ(countOf(classes, "marker-end=\"url(#mae"), 4u) << classes;
    EXPECT_LT(classes.find("<marker id=\"mae0\""), classes.find("</defs>"));
    // The rounded route turns through arcs; the cut one through lines only.
    EXPECT_NE(classes.find(" A 2,2 0 0,"), std::string::npos) << classes;
    // A lit frame, a shadow and a glow: three filters in the definitions, each used once.
    for (int i = 0; i < 3; ++i) {
        const std::string id = "filter" + std::to_string(i);
        EXPECT_EQ(countOf(classes, "<filter id=\"" + id + "\""), 1u) << classes;
        EXPECT_EQ(countOf(classes, "filter=\"url(#" + id + ")\""), 1u) << classes;
    }
    EXPECT_NE(classes.find("<feDiffuseLighting"), std::string::npos);

    sys.svg.flags |= TvxSvgWriter::soInlineStyles;
    const std::string inlined = exportOf(sys, d.doc, "effectsInline.svg");
    sys.svg.flags &= ~TvxSvgWriter::soInlineStyles;
    EXPECT_TRUE(isWellFormedXml(inlined));
    EXPECT_EQ(inlined.find("class=\""), std::string::npos);
    EXPECT_EQ(countOf(inlined, "<marker id="), countOf(classes, "<marker id="));
    // The open curves carry their heads as marker references on their own path, as the
    // connectors do: one line each, with no shapes of heads beside it.
    const std::string body = inlined.substr(inlined.find("</defs>"));
    for (const auto& [colour, ends] : {std::pair{"#204080", 2}, std::pair{"#008040", 1}}) {
        EXPECT_EQ(countOf(body, colour), 1u) << colour;
        const size_t at = body.find(colour);
        ASSERT_NE(at, std::string::npos) << colour;
        const std::string line = body.substr(body.rfind('\n', at), body.find('\n', at) - body.rfind('\n', at));
        EXPECT_EQ(line.find("marker-start=\"url(#mas") != std::string::npos, ends == 2) << line;
        EXPECT_NE(line.find("marker-end=\"url(#mae"), std::string::npos) << line;
    }
    // The one head drawn as a shape is the connector's with the edge pen.
    EXPECT_EQ(countOf(body, "fill: #000000;"), 1u) << body;
    expectReviewed("effectsDoc.classes.svg", classes);
    expectReviewed("effectsDoc.inline.svg", inlined);

    Tpicture rendered, drawn;
    renderBoth(sys, d.doc, "effectsRender.svg", rendered, drawn);
    if (::testing::Test::HasFatalFailure()) return;
    const int32_t w = rendered.width, h = rendered.height;
    // Filters are drawn by each renderer its own way: the pictures agree loosely.
    EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, TRect{0, 0, w, h}, 64), 0.08);
    if (::testing::Test::HasFailure()) {
        writePng("effectsSvg.rsvg.png", rendered);
        writePng("effectsSvg.dib.png", drawn);
    }
}

// A free curve in a file with style classes takes its style, fill rule included, from a class as
// every other shape does; path data never leaves a line command without a point, also where the
// points all fall together.
TEST_F(TdocSvgExport, FreeCurvesTakeClassesAndPathDataHasNoEmptyLineCommand) {
    TdocSvgSys sys;
    Tfocus doc;
    auto* curve = new TgeFreeCurve();
    doc.addObject(curve);
    curve->setFromPoints(0, {{1000, -1000}, {3000, -1000}, {2000, -3000}, {1000, -1000}}, nullptr, true);
    curve->face->fill->setColor(0xFF2080C0);
    curve->face->fill->fillRule = 1;
    curve->pointsChanged();
    doc.updateExtent();
    const std::string text = exportOf(sys, doc, "curve.svg");
    EXPECT_TRUE(isWellFormedXml(text));
    EXPECT_EQ(text.find(" style=\""), std::string::npos) << text;
    EXPECT_NE(text.find("<path class=\"fa0\""), std::string::npos) << text;
    EXPECT_NE(text.find("fill-rule: evenodd;}"), std::string::npos) << text;

    TsvgShapes shapes(sys.svg);
    const auto face = TfaceStyle::createFillColor(0xFF000000);
    const struct {
        TcoPointArray points;
        size_t lineCommands;
    } cases[] = {{{{5, 5}, {5, 5}, {5, 5}}, 0}, {{{5, 5}}, 0}, {{{5, 5}, {5, 5}, {9, 5}, {9, 9}}, 1}};
    for (const auto& c : cases) {
        const std::string path = shapes.polylineElement(c.points, *face, true);
        EXPECT_EQ(countOf(path, "L "), c.lineCommands) << path;
        EXPECT_NE(path.find("Z\""), std::string::npos) << path;
    }
}

}  // namespace trevix::testing
