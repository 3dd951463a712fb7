// The plot nodes drawn on llvmpipe: the two-sided surface look, its parameter lines, curves and
// plane line strips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>
#include <string>

#include "vorx/api/vorxMathNodes.h"
#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxPlaneLineSet.h"
#include "vorx/api/vorxSurfaceLook.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/scene/gl/qorGLImages.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/scene/goldenImage.h"
#include "vorx/scene/sceneDrawTest.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "unitModelBox.h"

using namespace vorx;

namespace {

class PlotRender : public SceneDrawTest {
protected:
    // Large enough for the thin lines of the model box to cover pixels.
    PlotRender() : SceneDrawTest(size) {}

    // A root with a light from the eye's side of +z and the shapes.
    void load(std::initializer_list<TX3DNode*> shapes) {
        auto* root = new TGroupNode("", "");
        auto* light = new TDirectionalLightNode("", "");
        light->fdDirection->setValue({0, 0, -1});
        light->fdGlobal->setValue(true);
        root->addChild(light);
        auto* back = new TDirectionalLightNode("", "");
        back->fdDirection->setValue({0, 0, 1});
        back->fdGlobal->setValue(true);
        root->addChild(back);
        for (TX3DNode* shape : shapes) root->addChild(shape);
        scene->load(root, true, false);
    }

    TVector3Byte draw(const TVector3Single& eye, int x = size / 2, int y = size / 2,
                      const TVector3Single& up = {0, 1, 0}) {
        return drawBothPasses(eye, {0, 0, 0}, up, false, x, y);
    }

    // A square surface from -1 to 1 in x and y at z = 0, (u, v) running 0 to 1 across it.
    static std::unique_ptr<tuvSurfRef> squareSurface(const TSurfaceLook& look) {
        TSurfRec rec{};
        const double box[6] = {-1, -1, -1, 1, 1, 1};
        std::memcpy(rec.bbox, box, sizeof box);
        std::memcpy(&rec.frontColor, &look, sizeof look);
        auto index = std::make_unique<TLongIntList>();
        for (int32_t i : {0, 1, 2, 0, 2, 3}) index->add(i);
        auto points = std::make_unique<TVector3DoubleList>();
        auto uv = std::make_unique<tuvList>();
        auto normals = std::make_unique<TVector3SingleList>();
        const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            points->add({c[0], c[1], 0});
            uv->add({float(c[0] + 1) / 2, float(c[1] + 1) / 2});
            normals->add({0, 0, 1});
        }
        return std::make_unique<tuvSurfRef>(rec, std::move(index), std::move(points), std::move(uv), std::move(normals));
    }

    static constexpr int size = 160;
};

TEST_F(PlotRender, TheSurfaceShowsItsFrontAndBackColours) {
    for (bool lines : {false, true}) {
        load({createMathShape(squareSurface(defaultLook(0, lines)), false)});
        const TVector3Byte front = draw({0, 0, 3});
        EXPECT_GT(front[1], front[2] + 5) << "green in front";
        EXPECT_GT(front[1], front[0] + 5);
        const TVector3Byte back = draw({0, 0, -3});
        EXPECT_GT(back[2], back[1] + 5) << "blue behind";
        EXPECT_GT(back[2], back[0] + 5);
    }
}

// The lights reach the two-sided shader (the colours are far above the unlit share of the
// material) and the shader texture's plug draws the u lines at the multiples of 1 / 4 in the pen
// colour, on both sides.
TEST_F(PlotRender, TheLitSurfaceShowsItsLinesOnBothSides) {
    TSurfaceLook look = defaultLook(0, true);
    look.vFreq = 0;
    load({createMathShape(squareSurface(look), false)});
    // u = 0.5 runs through the middle column; u = 0.375 lies between two lines.
    const int onLine = size / 2, between = 64;
    for (const bool front : {true, false}) {
        SCOPED_TRACE(front ? "front" : "back");
        const TVector3Byte colour = draw({0, 0, front ? 3.0f : -3.0f}, front ? between : size - between, 40);
        const int main = front ? 1 : 2;
        int darkest = 255;
        for (int x = onLine - 4; x <= onLine + 4; ++x) darkest = std::min<int>(darkest, (*picture->pixelAt(x, 40))[main]);
        EXPECT_GT(colour[main], 200) << "lit, not only the unlit share";
        EXPECT_LT(colour[(main + 1) % 3], 80);
        // The pen is half the colour; a line about a pixel wide takes up to 0.78 of the mix, less
        // at pixel centres beside it.
        EXPECT_LT(darkest, colour[main] - 30) << "a line in the pen colour";
        EXPECT_GT(darkest, colour[main] / 2 - 10);
        EXPECT_EQ(compareWithGolden(front ? "surface_lines_front" : "surface_lines_back", *picture, 8), "");
    }
}

TEST_F(PlotRender, CurvesAndPlaneStripsAreDrawn) {
    auto* curve = createMathShape(apitest::unitBoxCurve({{-1, 0, 0}, {1, 0, 0}}, 0.2f), false);

    auto* strips = new TShapeNode("", "");
    TplaneLineSetNode* lines = TplaneLineSetNode::create(2, 0);
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems({{0, -1, 0}, {0, 1, 0}});
    lines->fdCoord->setValue(coord);
    lines->fdVertexCount->setItems({2});
    strips->fdGeometry->setValue(lines);
    setUnlitColor(strips, {0, 0, 1});
    // Widened 20 times so that the strip covers whole pixels.
    auto* widened = new TTransformNode("", "");
    widened->fdScale->setValue({20, 1, 1});
    widened->addChild(strips);

    load({curve, widened});
    const TVector3Byte tube = draw({0, 0, 3}, size / 6, size / 2);
    EXPECT_GT(tube[0], 60);
    EXPECT_LT(tube[2], 30);
    const TVector3Byte strip = draw({0, 0, 3}, size / 2, size / 6);
    EXPECT_GT(strip[2], 200);
}

// Records as the main program may send them damaged: lists shorter than the points, coordinates
// that are not numbers or huge, boxes without extent. They draw without crashing.
TEST_F(PlotRender, DamagedRecordsDrawWithoutCrashing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<TVector3Double> points;
        double box[6];
        int32_t extras;  // texture coordinates and normals given
    } cases[] = {
        {"short extras", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {-1, -1, -1, 1, 1, 1}, 1},
        {"no extent", {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, {2, 2, 2, 2, 2, 2}, 4},
        {"not numbers", {{nan, 0, 0}, {1, nan, 0}, {1, 1, 0}, {0, 1, 0}}, {nan, 0, 0, 1, 1, nan}, 4},
        {"huge", {{-1e300, 0, 0}, {1e300, 0, 0}, {0, 1e300, 0}, {0, 0, 1e300}}, {-1e300, 0, 0, 1e300, 1e300, 1e300}, 4},
    };
    for (const Case& c : cases) {
        TSurfRec surf{};
        std::memcpy(surf.bbox, c.box, sizeof c.box);
        const TSurfaceLook look = defaultLook(1, true);
        std::memcpy(&surf.frontColor, &look, sizeof look);
        auto index = std::make_unique<TLongIntList>();
        for (int32_t i : {0, 1, 2, 0, 2, 3}) index->add(i);
        auto points = std::make_unique<TVector3DoubleList>();
        for (const TVector3Double& p : c.points) points->add(p);
        auto uv = std::make_unique<tuvList>();
        auto normals = std::make_unique<TVector3SingleList>();
        for (int32_t i = 0; i < c.extras; ++i) {
            uv->add({0.5f, 0.5f});
            normals->add({0, 0, 1});
        }
        auto surfRef = std::make_unique<tuvSurfRef>(surf, std::move(index), std::move(points), std::move(uv),
                                                    std::move(normals));

        TCurveRec curveRec{};
        std::memcpy(curveRec.bbox, c.box, sizeof c.box);
        curveRec.lineWidth = c.extras == 1 ? 0.1f : float(c.box[0]);
        auto counts = std::make_unique<TLongIntList>();
        counts->add(4);
        auto curvePoints = std::make_unique<TVector3DoubleList>();
        for (const TVector3Double& p : c.points) curvePoints->add(p);
        auto curveRef = std::make_unique<tdim3CurveRef>(curveRec, std::move(counts), std::move(curvePoints));

        auto* box = tbboxNode::create("refBox0");
        TBox3DDouble dataBox;
        for (int i = 0; i < 3; ++i) dataBox[0][i] = c.box[i], dataBox[1][i] = c.box[3 + i];
        box->setBox(dataBox, defaultBoxColors);
        load({createMathShape(std::move(surfRef), false), createMathShape(std::move(curveRef), true), box});
        TViewParams view;
        view.modelview = lookAtMatrix({0, 0, 3}, {0, 0, 0}, {0, 1, 0});
        view.projection = applyPerspective(45, 1, 0.5f, 50);
        view.width = view.height = size;
        box->UpdateView(view);
        draw({0, 0, 3});
        draw({0, 0, -3});
        SUCCEED() << c.what;
    }
}

// A small plot from above a corner: the surface in its look, a curve, the box with its grids on
// the faces turned away and without the edges at the nearest corner.
TEST_F(PlotRender, APlotInItsModelBox) {
    tbboxNode* box = apitest::unitModelBox();
    load({createMathShape(squareSurface(defaultLook(1, false)), false),
          createMathShape(apitest::unitBoxCurve({{-1, -1, 0.5}, {0, 1, 0.5}, {1, -1, 0.5}}, 0.08f, 1, 0.5f), false),
          box});
    const TVector3Single eye{3.5f, 2.5f, 4.5f};
    TViewParams view;
    view.modelview = lookAtMatrix(eye, {0, 0, 0}, {0, 1, 0});
    view.projection = applyPerspective(45, 1, 0.5f, 50);
    view.width = view.height = size;
    box->UpdateView(view);
    draw(eye);
    EXPECT_EQ(compareWithGolden("plot_box_corner", *picture, 8), "");
}

// The usual look of a plot: a sampled surface of many small triangles with its u and v lines, in
// the model box with its grids, seen from above a corner so that both sides and lines running at
// a slant show. The picture any faster way of drawing the lines must keep.
TEST_F(PlotRender, TheUsualLookOfASampledSurfaceInItsBox) {
    constexpr int samples = 41;
    TSurfRec rec{};
    const double bbox[6] = {-1, -1, -1, 1, 1, 1};
    std::memcpy(rec.bbox, bbox, sizeof bbox);
    const TSurfaceLook look = defaultLook(1, true);
    std::memcpy(&rec.frontColor, &look, sizeof look);
    auto index = std::make_unique<TLongIntList>();
    auto points = std::make_unique<TVector3DoubleList>();
    auto uv = std::make_unique<tuvList>();
    auto normals = std::make_unique<TVector3SingleList>();
    for (int j = 0; j < samples; ++j)
        for (int i = 0; i < samples; ++i) {
            const double x = -1 + 2.0 * i / (samples - 1), y = -1 + 2.0 * j / (samples - 1);
            points->add({x, y, std::sin(3 * x) * std::cos(2 * y) / 2});
            const double dx = 1.5 * std::cos(3 * x) * std::cos(2 * y), dy = -std::sin(3 * x) * std::sin(2 * y);
            const double l = std::sqrt(dx * dx + dy * dy + 1);
            normals->add({float(-dx / l), float(-dy / l), float(1 / l)});
            uv->add({float(i) / (samples - 1), float(j) / (samples - 1)});
        }
    for (int j = 0; j + 1 < samples; ++j)
        for (int i = 0; i + 1 < samples; ++i) {
            const int32_t a = j * samples + i, b = a + 1, c = a + samples + 1, d = a + samples;
            for (int32_t k : {a, b, c, a, c, d}) index->add(k);
        }
    tbboxNode* box = apitest::unitModelBox();
    load({createMathShape(std::make_unique<tuvSurfRef>(rec, std::move(index), std::move(points), std::move(uv),
                                                       std::move(normals)),
                          false),
          box});
    const TVector3Single eye{2.6f, -3.2f, 2.4f};
    TViewParams view;
    view.modelview = lookAtMatrix(eye, {0, 0, 0}, {0, 0, 1});
    view.projection = applyPerspective(45, 1, 0.5f, 50);
    view.width = view.height = size;
    box->UpdateView(view);
    draw(eye, size / 2, size / 2, {0, 0, 1});
    EXPECT_EQ(compareWithGolden("plot_usual_look", *picture, 8), "");
}

// Strips 0.006 wide seen from close by (the scene scaled up 20 times): a grid of single segments
// with butt ends, and a polyline whose sharp turn is squared off while the gentle one is mitered.
TEST_F(PlotRender, PlaneLineStrips) {
    std::vector<TVector3Single> points;
    std::vector<int32_t> counts;
    for (float v : {-0.04f, 0.0f, 0.04f}) {
        points.insert(points.end(), {{-0.045f, v, 0}, {0.045f, v, 0}, {v, -0.045f, 0}, {v, 0.045f, 0}});
        counts.insert(counts.end(), {2, 2});
    }
    points.insert(points.end(), {{-0.03f, -0.03f, 0}, {0.0f, 0.03f, 0}, {0.005f, -0.03f, 0}, {0.03f, 0.0f, 0}});
    counts.push_back(4);
    TplaneLineSetNode* lines = TplaneLineSetNode::create(2, 0);
    auto* coord = new TCoordinateNode("", "");
    coord->fdPoint->setItems(std::span<const TVector3Single>(points));
    lines->fdCoord->setValue(coord);
    lines->fdVertexCount->setItems(std::span<const int32_t>(counts));
    auto* shape = new TShapeNode("", "");
    shape->fdGeometry->setValue(lines);
    setUnlitColor(shape, {1, 1, 0.5f});
    auto* zoom = new TTransformNode("", "");
    zoom->fdScale->setValue({20, 20, 20});
    zoom->addChild(shape);
    load({zoom});
    draw({0, 0, 2.6f});
    EXPECT_EQ(compareWithGolden("plane_line_strips", *picture, 8), "");
}

}  // namespace
