// A doc holding every shape kind of this layer, drawn through the DIB canvas as a golden picture,
// and its SVG drawn by rsvg-convert agreeing with the canvas. Also writes the doc as a seed of the
// doc fuzz target when asked.
#include "shapesTestSupport.h"

#include <cstdlib>
#include <fstream>

#include "svgRenderCheck.h"
#include "trevix/canvas/dibCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/svgWriterSys.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxAxis.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjExport.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxRuler.h"
#include "trevix/shapes/vxShapePresets.h"

namespace trevix::testing {

namespace {

constexpr int32_t pictureW = 1000;
constexpr int32_t pictureH = 640;
constexpr double unitsPerPixel = 10;

// Every kind, laid out on a page of 10000 x 6400 units: the shapes left of x 8000 and above
// y 2300, the rulers below and on the right.
struct TeveryKindDoc {
    Tfocus doc;
    std::vector<T2obj*> shapes;  // the geometric shapes
    std::vector<T2obj*> rulers;

    TeveryKindDoc() {
        // Row 1: a mirrored rounded rectangle, an over-rounded one, a star, a circle.
        TgeRect* mirrored = newRect(doc);
        mirrored->setCorners({200, 4900}, {1600, 4900}, {1600, 3900}, {200, 3900}, nullptr);
        mirrored->setRoundCorners(300, 200);
        TgeRect* over = newRect(doc);
        over->setCorners({2000, 3900}, {3400, 3900}, {3400, 4900}, {2000, 4900}, nullptr);
        over->setRoundCorners(2000, 2000);
        over->face->fill->setColor(0xFFE08040);
        TgeStar* star = newStar(doc);
        star->setBox(TcoRect{3800, 5000, 4900, 3900, true});
        star->face->fill->setColor(0xFFF0C020);
        TgeEllipse* circle = newCircle(doc);
        circle->setBox(TcoRect{5300, 5000, 6400, 3900, true});
        TgeEllipse* ellipse = newEllipse(doc);
        ellipse->setBox(TcoRect{6700, 4800, 7900, 4100, true});
        shapes = {mirrored, over, star, circle, ellipse};
        // Row 2: the six arcs.
        for (uint8_t form = 5; form <= 10; ++form) {
            TgeArc* a = newArc(doc, form);
            const double x = 200 + (form - 5) * 1300;
            a->setBox(TcoRect{x, 3500, x + 1100, 2400, true});
            shapes.push_back(a);
        }
        // Row 3: a knot, a line knot and two rulers.
        Tknot* k = newKnot(doc);
        k->setCentre(7400, 1200);
        k->dirty = true;
        k->recalc();
        TLineKnot* bar = newLineKnot(doc, true);
        bar->moveBy(7800, 2000);
        shapes.push_back(k);
        shapes.push_back(bar);
        TLenRuler* x = newRulerX(doc);
        x->moveBy(300, 1400);
        x->face->fill->setColor(0xFFE8F0FF);
        TLenRuler* y = newRulerY(doc);
        y->moveBy(9300, 700);
        rulers = {x, y};
        for (TLenRuler* r : {x, y}) r->axes[0]->labelFont->setSizePt(6);
        for (T2obj* o : shapes) o->update();
        for (T2obj* o : rulers) o->update();
    }

    Tpicture draw() {
        TdibCanvas canvas(pictureW, pictureH, 0xFFFFFFFF, unitsPerPixel);
        TcurrentCanvasScope scope(&canvas.dib);
        for (T2obj* o : shapes) {
            if (auto* c = dynamic_cast<TgeCurve*>(o)) c->outline.reset();
            o->drawBody(canvas.dib);
        }
        for (T2obj* o : rulers) o->drawBody(canvas.dib);
        return canvas.picture();
    }
};

}  // namespace

using TshapesPicture = TshapesParts;

TEST_F(TshapesPicture, EveryKindDrawnAndWrittenAsSvgAgree) {
    TsvgWriterSys sys(0.1);
    TeveryKindDoc d;
    const Tpicture drawn = d.draw();
    const std::string diff = compareWithGolden("everyShapeKind", drawn, 2);
    EXPECT_TRUE(diff.empty()) << diff;

    std::vector<T2obj*> all = d.shapes;
    all.insert(all.end(), d.rulers.begin(), d.rulers.end());
    const std::string svg = written([&](TvxFile& f) {
        writeSvgPage(f, all, TcoRect{0, pictureH * unitsPerPixel, pictureW * unitsPerPixel, 0, true}, 0xFFFFFFFF);
    });
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(svg, "everyShapeKind", rendered));
    ASSERT_EQ(rendered.width, drawn.width);
    ASSERT_EQ(rendered.height, drawn.height);
    // The shapes agree up to their edges; the rulers' labels come from two text renderers, so
    // their rows are held to a looser measure.
    const TRect shapesArea{0, 0, 800, 420};
    EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, shapesArea, 48), 0.03) << svg;
    EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, TRect{0, 0, pictureW, pictureH}, 48), 0.12);
    if (::testing::Test::HasFailure()) {
        writePng("everyShapeKind.rsvg.png", rendered);
        writePng("everyShapeKind.dib.png", drawn);
    }
}

TEST_F(TshapesPicture, ADocOfEveryKindRoundTrips) {
    TeveryKindDoc d;
    Tfocus again;
    const std::string first = expectDocRoundTrip(d.doc, again);
    EXPECT_EQ(again.layers->count(), d.doc.layers->count());
    const char* dir = std::getenv("TREVIX_WRITE_FUZZ_SEEDS");
    if (!dir) return;
    std::ofstream(std::string(dir) + "/fuzz_doc/every-shape-kind.fc", std::ios::binary) << first;
    // The shape target's seeds: the kind's index in its list, then the record after the class id.
    const std::vector<std::pair<int32_t, const char*>> kinds = {
        {classId::rect, "rect"}, {classId::star, "star"},         {classId::ellipse, "ellipse"},
        {classId::arc, "arc"},   {classId::knot, "knot"},         {classId::lineKnot, "line-knot"},
        {classId::lenRuler, "ruler"}};
    std::vector<T2obj*> all = d.shapes;
    all.insert(all.end(), d.rulers.begin(), d.rulers.end());
    for (size_t k = 0; k < kinds.size(); ++k)
        for (T2obj* o : all) {
            if (o->u_classid() != kinds[k].first) continue;
            const std::string record = bytesOf([&](TvxFile& f) { o->u_write(f); }).substr(4);
            std::ofstream(std::string(dir) + "/fuzz_shapes/" + kinds[k].second, std::ios::binary)
                << char(3 + k) << record;
            break;
        }
}

}  // namespace trevix::testing
