// Connectors drawn on the DIB canvas: straight, step with rounded and cut corners, curved and
// tapered lines with arrow heads, as a golden picture; the same connectors written as SVG and
// drawn by an independent renderer agree with the canvas.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"

#include "dibCanvas.h"
#include "goldenPng.h"
#include "svgRenderCheck.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxObjExport.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQuantity.h"

#include <numbers>

namespace trevix::testing {

namespace {

// A system object whose SVG writer writes one unit a pixel of 10 doc units.
struct TwrSvgSys : TvxSysBase {
    TvxSvgWriter svg;
    TwrSvgSys() {
        svg.setScale(0.1);
        setVxSys(this);
    }
    ~TwrSvgSys() override { setVxSys(nullptr); }
    TsvgWriterServices* svgWriter() override { return &svg; }
};

class TwrDraw : public TwrInContainer {
protected:
    std::vector<T2obj*> wires;
    Twr* wire(uint8_t routing, const TcoPointArray& pts, Tcolor32 color, double width) {
        auto* w = new Twr();
        cs.addObject(w);
        w->routing = routing;
        for (const TcoP& p : pts) w->points->add(p.x, p.y);
        w->pen->setColorWidth(color, width);
        wires.push_back(w);
        return w;
    }
    // The other renderer draws the SVG as the canvas drew the picture: at most the share of
    // blocks differ; both pictures are written out when they do not.
    static void expectRenderedAlike(const std::string& svg, const std::string& name, const Tpicture& picture,
                                    double share) {
        Tpicture rendered;
        ASSERT_TRUE(renderSvg(svg, name, rendered));
        ASSERT_EQ(rendered.width, picture.width);
        ASSERT_EQ(rendered.height, picture.height);
        EXPECT_LT(shareOfBlocksDiffering(rendered, picture, TRect{0, 0, picture.width, picture.height}, 48), share) << svg;
        if (::testing::Test::HasFailure()) {
            writePng(name + ".rsvg.png", rendered);
            writePng(name + ".dib.png", picture);
        }
    }
    static void arrowAt(std::unique_ptr<TLineArrow>& a, double penWidth) {
        a = std::make_unique<TLineArrow>();
        a->kind = TLineArrow::kindTriangle;
        a->presetLength(TLineArrow::kindTriangle, penWidth, 0);
    }
    // A straight line with arrows at both ends, a step route with rounded corners, one with cut
    // corners, a curve and a tapered line.
    void buildSampleDoc() {
        Twr* straight = wire(0, {{300, 2700}, {2700, 2200}}, 0xFF000000, 60);
        arrowAt(straight->startArrow, 60);
        arrowAt(straight->endArrow, 60);
        Twr* rounded = wire(1, {{300, 1800}, {1500, 1800}, {1500, 1000}, {2700, 1000}}, 0xFF2050C0, 80);
        rounded->lineStyle = 1;
        rounded->cornerRadius = 300;
        arrowAt(rounded->endArrow, 80);
        Twr* cut = wire(1, {{300, 700}, {1500, 700}, {1500, 200}, {2700, 200}}, 0xFFC03020, 80);
        cut->lineStyle = 3;
        cut->cornerRadius = 200;
        Twr* curve = wire(0, {{3300, 2600}, {5700, 1900}}, 0xFF208040, 60);
        curve->setLineStyle(2, true);
        arrowAt(curve->endArrow, 60);
        Twr* tapered = wire(0, {{3300, 900}, {5700, 400}}, 0xFF000000, 60);
        tapered->addTaper();
        for (T2obj* o : wires) {
            o->dirty = true;
            o->recalc();
        }
    }
    // Three step connectors from the middle of A's right side, merged there with junction dots;
    // three more with rounded corners and an edge pen from E's right side, the first with an
    // arrow at the merged end.
    void buildMergedDoc() {
        auto* a = placed<TtestShape>(cs, 0, 2500, 1000, 600);
        for (auto [x, y, w] : {std::tuple{3000.0, 2700.0, 1000.0}, {3000.0, 1000.0, 1000.0}, {2000.0, 1800.0, 600.0}}) {
            Twr* wr = stepWire(cs, a, 2, placed<TtestShape>(cs, x, y, w, 600), 1);
            wr->pen->setColorWidth(0xFF2050C0, 80);
            wr->mergeMode = 1;
            wires.push_back(wr);
        }
        auto* e = placed<TtestShape>(cs, 3400, 1900, 400, 600);
        for (auto [x, y] : {std::pair{5400.0, 2900.0}, {5400.0, 900.0}, {4700.0, 1300.0}}) {
            Twr* wr = stepWire(cs, e, 2, placed<TtestShape>(cs, x, y, 500, 500), 1);
            wr->pen->setColorWidth(0xFFFFD700, 150);
            wr->pen->setEdgePen(0xFF803000, 30);
            wr->lineStyle = 1;
            wr->cornerRadius = 200;
            wr->mergeMode = 1;
            wires.push_back(wr);
        }
        arrowAt(static_cast<Twr*>(wires[3])->startArrow, 150);
        for (T2obj* o : wires) {
            o->dirty = true;
            o->recalc();
        }
    }
    Tpicture drawn() {
        TdibCanvas canvas(600, 300, 0xFFFFFFFF, 10);
        for (T2obj* o : wires) o->drawBody(canvas.dib);
        return canvas.picture();
    }
};

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool allWhite(const Tpicture& p) {
    return std::all_of(p.pixels.begin(), p.pixels.end(), [](Tcolor32 c) { return c == 0xFFFFFFFF; });
}


// A symbol or tick that paints its box in one colour, on the canvas and in SVG.
class TwrPaintedBox : public TboxPart {
public:
    TwrPaintedBox(double w, double h, Tcolor32 c) : colour(c) {
        width = w;
        height = h;
    }
    void setPosAtBase(double x, double baseY) override {
        left = x;
        top = baseY + height;
    }
    void drawPart(TvxCanvas& canvas) override {
        canvas.setFillColor(colour);
        canvas.fillRect(boundsRect());
    }
    void writeSvg(TvxFile& f) const override {
        TsvgShapes shapes(*vxSys().svgWriter());
        f.writeNewLineText("<rect" + shapes.rectAttributes(boundsRect()) + " style=\"fill: " + color32ToHtml(colour) +
                           ";\"/>");
    }
    std::unique_ptr<TobjPart> clonePart(TObject*) const override {
        return std::make_unique<TwrPaintedBox>(width, height, colour);
    }
    void readPart(TvxFile&) override {}
    void writePart(TvxFile&) const override {}
    Tcolor32 colour;
};

}  // namespace

TEST_F(TwrDraw, LineStylesArrowsAndTaperDrawAsTheGoldenPicture) {
    buildSampleDoc();
    const Tpicture picture = drawn();
    const std::string diff = compareWithGolden("connectors_lines", picture, 2);
    EXPECT_TRUE(diff.empty()) << diff;
    // Drawing leaves the stored points where they were.
    EXPECT_EQ(pointsOf(*static_cast<Twr*>(wires[0])), (std::vector<Tpt>{{300, 2700}, {2700, 2200}}));
}

TEST_F(TwrDraw, AnIndependentRendererDrawsTheConnectorsAsTheCanvasDoes) {
    TwrSvgSys sys;
    buildSampleDoc();
    const std::string svg = bytesOf([&](TvxFile& f) {
        writeSvgPage(f, wires, TcoRect{0, 3000, 6000, 0, true}, 0xFFFFFFFF);
    });
    expectRenderedAlike(svg, "connectors", drawn(), 0.03);
}

TEST_F(TwrDraw, MergedEndsDrawTheirTrunkAndDotsAsTheGoldenPictureAndTheSvg) {
    TwrSvgSys sys;
    buildMergedDoc();
    const Tpicture picture = drawn();
    const std::string diff = compareWithGolden("connectors_merged", picture, 2);
    EXPECT_TRUE(diff.empty()) << diff;
    const std::string svg = bytesOf([&](TvxFile& f) {
        writeSvgPage(f, wires, TcoRect{0, 3000, 6000, 0, true}, 0xFFFFFFFF);
    });
    // The trunks once each: the thin one as one path, the edged one as a group of two passes. A
    // dot where D leaves each trunk, and one where B and C part at its end.
    EXPECT_EQ(countOf(svg, "<circle"), 4) << svg;
    EXPECT_EQ(countOf(svg, "<path"), 3 + 1 + 3 + 2 + 1) << "own routes, trunks, and the arrow head\n" << svg;
    expectRenderedAlike(svg, "connectorsMerged", picture, 0.03);
}

// Texts along the path: beside a horizontal line on a yellow face, in the gap of a broken line,
// turned along an oblique line; a step connector's turned length label with a symbol and a tick
// behind its hidden text on the vertical segment. The doc measures lengths in centimetres.
TEST_F(TwrDraw, TextsLengthLabelSymbolAndTickDrawAsTheGoldenPictureAndTheSvg) {
    TwrSvgSys sys;
    Tfocus doc;
    doc.ensureAxis(1);
    doc.ensureAxis(2);
    dynamic_cast<TcartCs&>(*doc.coordSystem).select(TcartCs::typeLength, TcartCs::typeLength);
    const auto add = [&](uint8_t routing, const TcoPointArray& pts, const char16_t* text, uint8_t side) {
        auto* w = new Twr();
        doc.addObject(w);
        w->routing = routing;
        for (const TcoP& p : pts) w->points->add(p.x, p.y);
        w->pen->setColorWidth(0xFF203060, 40);
        if (text) {
            w->quantity->setWideText(text, nullptr);
            w->quantity->setShown(true);
        }
        w->labelAnchor.side = side;
        wires.push_back(w);
        return w;
    };
    Twr* beside = add(0, {{300, 2300}, {2700, 2300}}, u"Flow", 0);
    beside->labelFace->fill->setColor(0xFFFFD060);
    add(0, {{300, 1600}, {2700, 1600}}, u"Gap", 2);
    add(0, {{300, 300}, {2700, 1300}}, u"Up", 1);
    Twr* step = add(1, {{3300, 2700}, {4000, 2700}, {4000, 300}, {5700, 300}}, nullptr, 0);
    step->lengthLabel = std::make_unique<TQLabelAtL>(step);
    step->setLengthLabelTurned();
    step->initLengthLabelFormat();
    step->symbol = std::make_unique<TwrPaintedBox>(150, 150, 0xFFC02020);
    step->tick = std::make_unique<TwrPaintedBox>(100, 200, 0xFF20A040);
    step->updateLengthLabel();
    for (T2obj* o : wires) {
        o->dirty = true;
        o->recalc();
    }
    EXPECT_EQ(step->lengthLabel->quantity->plainText(), u"2.26 cm") << "the straight distance";
    ASSERT_NEAR(step->labelAnchor.offset, std::numbers::pi / 2, 1e-9) << "on the longest, vertical segment";
    ASSERT_TRUE(static_cast<Twr*>(wires[1])->hasTextGap());

    const Tpicture picture = drawn();
    const std::string diff = compareWithGolden("connectors_texts", picture, 2);
    EXPECT_TRUE(diff.empty()) << diff;
    const std::string svg = bytesOf([&](TvxFile& f) {
        writeSvgPage(f, wires, TcoRect{0, 3000, 6000, 0, true}, 0xFFFFFFFF);
    });
    // The other renderer takes the text's font from the system: glyphs stand a few pixels apart
    // along the lines of text, which are most of this picture.
    expectRenderedAlike(svg, "connectorsTexts", picture, 0.06);
}

// A dashed line broken by its text begins with a dash at both of its ends, wherever the end lies:
// the piece after the gap starts its pattern at the connector's end. The period is 48 pixels here;
// the piece after the centred text grows by 6 pixels from one end to the next, a whole period in all.
TEST_F(TwrDraw, ADashedLineAroundATextGapStartsItsPatternAtBothEnds) {
    for (const double endX : {5200.0, 5320.0, 5440.0, 5560.0, 5680.0, 5800.0, 5920.0, 6040.0}) {
        SCOPED_TRACE(endX);
        Twr* w = wire(0, {{300, 1500}, {endX, 1500}}, 0xFF000000, 40);
        w->pen->setBarsLong(0xFF000000, 40);
        w->quantity->setWideText(u"Gap", nullptr);
        w->quantity->setShown(true);
        w->labelAnchor.side = 2;
        w->dirty = true;
        w->recalc();
        ASSERT_TRUE(w->hasTextGap());
        TdibCanvas canvas(700, 300, 0xFFFFFFFF, 10);
        w->drawLine(canvas.dib);
        EXPECT_NE(canvas.at(32, 150), 0xFFFFFFFFu) << "a dash at the start";
        EXPECT_NE(canvas.at(int32_t(endX / 10) - 3, 150), 0xFFFFFFFFu) << "a dash at the end";
        wires.clear();
    }
}

// A curved straight connector highlights its curve in blue; a step connector keeps the box.
TEST_F(TwrDraw, ACurvedConnectorHighlightsItsCurveAndOthersTheirBox) {
    Twr* curve = wire(0, {{600, 1000}, {5400, 1600}}, 0xFF000000, 60);
    curve->setLineStyle(2, true);
    Twr* step = wire(1, {{600, 2800}, {3000, 2800}, {3000, 2300}, {5400, 2300}}, 0xFF000000, 60);
    for (Twr* w : {curve, step}) {
        w->dirty = true;
        w->recalc();
    }
    TdibCanvas canvas(600, 300, 0xFFFFFFFF, 10);
    const TcurrentCanvasScope scope(&canvas.dib);
    auto pixelAt = [&](double x, double y) { return canvas.at(int32_t(x / 10), int32_t((3000 - y) / 10)); };
    curve->drawSelOutlineBox();
    TcoP p0, c1, c2, p3;
    curve->curveControlPointsOf(p0, c1, c2, p3);
    const TcoP mid{(p0.x + 3 * c1.x + 3 * c2.x + p3.x) / 8, (p0.y + 3 * c1.y + 3 * c2.y + p3.y) / 8};
    EXPECT_EQ(pixelAt(mid.x, mid.y), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(curve->left + 30, curve->top - 30), 0xFFFFFFFFu) << "no box around the curve";
    ASSERT_NE(curve->selOutline, nullptr);
    step->drawSelOutlineBox();
    EXPECT_EQ(pixelAt(step->left + 10, step->top - step->height / 2), 0xFF0000FFu) << "the box's left side";
}

// Display bit 4 hides the line and its arrow heads; a pen's width scale follows the canvas only
// for a pen that scales.
TEST_F(TwrDraw, DisplayBitFourHidesTheLineAndPensScaleWithTheCanvas) {
    Twr* w = wire(0, {{300, 1500}, {5700, 1500}}, 0xFF000000, 200);
    arrowAt(w->endArrow, 200);
    w->dirty = true;
    w->recalc();
    EXPECT_FALSE(allWhite(drawn()));
    w->displayFlags = Twr::displayNoLine;
    EXPECT_TRUE(allWhite(drawn()));

    TdibCanvas canvas(10, 10, 0xFFFFFFFF, 10);
    canvas.dib.penScale = 2;
    w->prepareDrawPen(canvas.dib);
    EXPECT_EQ(w->pen->widthScale, 1.0f);
    w->pen->widthScaled = 1;
    w->prepareDrawPen(canvas.dib);
    EXPECT_EQ(w->pen->widthScale, 2.0f);
    w->prepareSvgPen();
    EXPECT_EQ(w->pen->widthScale, 1.0f);
}

}  // namespace trevix::testing
