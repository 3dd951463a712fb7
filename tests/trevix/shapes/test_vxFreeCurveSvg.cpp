// Free curves and fill groups written as SVG paths, and those paths drawn by an independent
// renderer as the canvas draws the shapes.
#include "shapesTestSupport.h"

#include "svgRenderCheck.h"
#include "trevix/canvas/dibCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/svgWriterSys.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/model/vxObjExport.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"

#include <regex>

namespace trevix::testing {

namespace {

// A system object whose SVG writer writes one unit a pixel of `perPixel` doc units.
// The SVG writer at one world unit per perPixel device pixels.
struct TcurveSvgSys : TsvgWriterSys {
    explicit TcurveSvgSys(double perPixel) : TsvgWriterSys(1 / perPixel) {}
};

TgeFreeCurve* addRing(TCSystem& cs, double cx, double cy, double r, bool clockwise) {
    // A circle of four Bezier quarters.
    const double k = 0.5522847498 * r;
    TcoPointArray pts{{cx + r, cy},     {cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r},     {cx - k, cy + r},
                      {cx - r, cy + k}, {cx - r, cy},     {cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r},
                      {cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy}};
    if (clockwise) std::reverse(pts.begin(), pts.end());
    return curveIn(cs, 1, true, pts);
}

std::string pathData(const std::string& svg) {
    std::smatch m;
    return std::regex_search(svg, m, std::regex(" d=\"([^\"]*)\"")) ? m[1].str() : std::string("<no path>");
}

size_t countOf(const std::string& text, char c) { return size_t(std::count(text.begin(), text.end(), c)); }

// The canvas's picture and rsvg-convert's picture of the same objects differ in edges only.
void expectSameAsCanvas(const std::vector<T2obj*>& objects, const std::string& name) {
    const std::string svg = written([&](TvxFile& f) {
        writeSvgPage(f, objects, TcoRect{0, 3000, 6000, 0, true}, 0xFFFFFFFF);
    });
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(svg, name, rendered));
    TdibCanvas canvas(600, 300, 0xFFFFFFFF, 10);
    for (T2obj* o : objects)
        if (o->standsFree()) o->drawBody(canvas.dib);
    const Tpicture drawn = canvas.picture();
    ASSERT_EQ(rendered.width, drawn.width);
    ASSERT_EQ(rendered.height, drawn.height);
    EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, TRect{0, 0, drawn.width, drawn.height}, 48), 0.03) << svg;
    if (::testing::Test::HasFailure()) {
        writePng(name + ".rsvg.png", rendered);
        writePng(name + ".dib.png", drawn);
    }
}

}  // namespace

using TfreeCurveSvg = TshapesParts;

TEST_F(TfreeCurveSvg, PathDataFollowsTheFormAndTheClosedState) {
    TcurveSvgSys sys(1);
    struct Tcase {
        const char* name;
        uint8_t form;
        bool closed;
        TcoPointArray points;
        std::string data;
    };
    const std::vector<Tcase> cases = {
        {"a closed polyline closes through Z only", 0, true, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}},
         "M 0,0 L 100,0 100,100 0,100 Z"},
        {"equal neighbours are written once", 0, false, {{0, 0}, {50, 0}, {50, 0}, {100, 20}},
         "M 0,0 L 50,0 100,20 "},
        {"a single point is only a move", 0, false, {{7.25, 3}}, "M 7.25,3 "},
        {"a straight last segment of a closed Bezier is left to Z", 1, true,
         {{0, 0}, {30, -20}, {70, -20}, {100, 0}, {100, 0}, {50, 80}, {50, 80}, {50, 80}, {0, 0}, {0, 0}},
         "M 0,0 C 30,-20 70,-20 100,0 L 50,80 Z"},
        {"an open Bezier", 1, false, {{0, 0}, {0, 50}, {100, 50}, {100, 0.123456}},
         "M 0,0 C 0,50 100,50 100,0.1235 "},
    };
    for (const Tcase& k : cases) {
        SCOPED_TRACE(k.name);
        TCSystem cs;
        TgeFreeCurve* c = curveIn(cs, k.form, k.closed, k.points);
        const std::string svg = written([&](TvxFile& f) { c->svgExport(f); });
        EXPECT_EQ(pathData(svg), k.data);
        EXPECT_EQ(svg.find("<path"), 1u);  // after the line end
    }
    // A curve without points writes nothing.
    TCSystem cs;
    TgeFreeCurve* empty = curveIn(cs, 0, false, {});
    EXPECT_EQ(written([&](TvxFile& f) { empty->svgExport(f); }), "");
}

TEST_F(TfreeCurveSvg, AnArrowPullsThePathBackAndWritesItsHead) {
    TcurveSvgSys sys(1);
    TCSystem cs;
    TgeFreeCurve* c = curveIn(cs, 0, false, {{0, 0}, {1000, 0}});
    TLineArrow& a = c->newStartArrow();
    a.kind = TLineArrow::kindTriangle;
    a.ratio = 1500;
    c->pointsChanged();
    const std::string svg = written([&](TvxFile& f) { c->svgExport(f); });
    EXPECT_NE(pathData(svg).rfind("M 0,0 ", 0), 0u) << svg;
    EXPECT_EQ(pathData(svg).substr(pathData(svg).size() - 7), "1000,0 ");
    EXPECT_GT(svg.find("<path", 5), svg.find(" d=")) << "the head follows the line";
    // The stored point stays where it was.
    EXPECT_TRUE(sameCoPoint(c->points->points[0], TcoP{0, 0}));
}

TEST_F(TfreeCurveSvg, AFillGroupIsOnePathWithOneMovePerMember) {
    TcurveSvgSys sys(1);
    TCSystem cs;
    TgeFreeCurve* a = curveIn(cs, 0, true, {{0, 0}, {100, 0}, {100, 100}, {0, 0}});
    TgeFreeCurve* b = addRing(cs, 300, 300, 50, true);
    TgeFreeCurve* c = curveIn(cs, 0, true, {{500, 0}, {600, 0}, {500, 100}, {500, 0}});
    TgeFillGroup* g = a->makeFillGroup();
    b->joinGroup(g);
    c->joinGroup(g);
    g->fill()->fillRule = 1;
    g->spreadStyle();
    std::vector<T2obj*> objects{a, b, c, g};
    const std::string svg = written([&](TvxFile& f) {
        writeSvgPage(f, objects, TcoRect{0, 1000, 1000, 0, true}, 0xFFFFFFFF);
    });
    EXPECT_EQ(svg.find("<path"), svg.rfind("<path")) << svg;
    const std::string d = pathData(svg.substr(svg.find("<path")));
    EXPECT_EQ(countOf(d, 'M'), 3u) << d;
    EXPECT_NE(svg.find("fill-rule: evenodd;"), std::string::npos);
    EXPECT_TRUE(isWellFormedXml(svg));
}

// Two loops of opposite orientation: a ring under both fill rules; two of the same orientation
// fill the inner one under the non-zero rule only.
TEST_F(TfreeCurveSvg, AnIndependentRendererDrawsFillGroupsAsTheCanvasDoes) {
    TcurveSvgSys sys(10);
    for (uint8_t rule : {0, 1}) {
        SCOPED_TRACE(int(rule));
        TCSystem cs;
        TgeFreeCurve* outer = addRing(cs, 1500, 1500, 1200, false);
        TgeFreeCurve* inner = addRing(cs, 1500, 1500, 600, true);
        TgeFillGroup* g = outer->makeFillGroup();
        inner->joinGroup(g);
        g->setFillColor(0xFF2060C0);
        g->fill()->fillRule = rule;
        g->spreadStyle();
        g->markDirty();
        g->recalc();
        expectSameAsCanvas({outer, inner, g}, "fillGroupRule" + std::to_string(rule));
        TdibCanvas canvas(600, 300, 0xFFFFFFFF, 10);
        g->drawBody(canvas.dib);
        EXPECT_EQ(canvas.at(150, 150), 0xFFFFFFFFu) << "the hole";
        EXPECT_EQ(canvas.at(150, 150 - 90), 0xFF2060C0u) << "the ring";
    }
}

TEST_F(TfreeCurveSvg, AnIndependentRendererDrawsOpenCurvesWithArrowsAndClosedCurves) {
    TcurveSvgSys sys(10);
    TCSystem cs;
    TgeFreeCurve* wave = curveIn(cs, 1, false,
                                  {{500, 500}, {800, 1500}, {1500, 1500}, {1800, 500}, {2100, -500}, {2800, 2500},
                                   {3100, 1500}});
    wave->face->pen->setColorWidth(0xFF000000, 60);
    TLineArrow& end = wave->newEndArrow();
    end.kind = TLineArrow::kindTriangle;
    end.ratio = 1500;
    TgeFreeCurve* line = curveIn(cs, 0, false, {{500, 2500}, {2500, 2500}});
    line->face->pen->setColorWidth(0xFF800000, 80);
    TLineArrow& start = line->newStartArrow();
    start.kind = TLineArrow::kindTriangle;
    start.ratio = 1500;
    TgeFreeCurve* blob = curveIn(cs, 1, true,
                                  {{4000, 500}, {5200, 300}, {5800, 1200}, {5000, 2000}, {4600, 2400}, {3800, 1600},
                                   {4000, 500}});
    blob->face->fill->setColor(0xFF40A040);
    for (TgeFreeCurve* c : {wave, line, blob}) c->pointsChanged();
    expectSameAsCanvas({wave, line, blob}, "openAndClosedCurves");
}

}  // namespace trevix::testing

namespace trevix::testing {

// An open curve drawn with an edge pen is a group of the edge and the core; a line of the edge
// pen closes each end that has no arrow, as the canvas closes the outlined stroke.
TEST_F(TfreeCurveSvg, AnOutlinedOpenCurveIsClosedAcrossItsEnds) {
    TcurveSvgSys sys(10);
    TCSystem cs;
    auto outlined = [&](double y) {
        TgeFreeCurve* c = curveIn(cs, 0, false, {{800, y}, {2500, y + 600}, {4500, y}});
        c->face->pen->setColorWidth(0xFF202020, 300);
        c->face->pen->setEdgePen(0xFFD02020, 60);
        c->face->pen->edgeFlags = 15;
        c->pointsChanged();
        return c;
    };
    TgeFreeCurve* plain = outlined(600);
    TgeFreeCurve* arrowed = outlined(1800);
    TLineArrow& end = arrowed->newEndArrow();
    end.kind = TLineArrow::kindTriangle;
    end.ratio = 1500;
    arrowed->face->pen->edgeFlagsFromArrows(1 << 8);
    arrowed->pointsChanged();
    for (const auto& [curve, lines] : {std::pair{plain, 2}, std::pair{arrowed, 1}}) {
        const std::string svg = written([&](TvxFile& f) { curve->svgExport(f); });
        EXPECT_NE(svg.find("<g>"), std::string::npos);
        size_t found = 0;
        for (size_t at = svg.find("<line"); at != std::string::npos; at = svg.find("<line", at + 1)) ++found;
        EXPECT_EQ(found, size_t(lines)) << svg;
    }
    expectSameAsCanvas({plain, arrowed}, "outlinedOpenCurves");
}

}  // namespace trevix::testing
