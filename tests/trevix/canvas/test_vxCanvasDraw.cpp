#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "recordingCanvas.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/expectPoint.h"
#include "trevix/geometry/vxPointList.h"
#include "resourceLimits.h"

namespace trevix {
namespace {

using testing::signedArea;

using test::TcanvasCall;
using test::TrecordingCanvas;
using Ops = std::vector<std::string>;

class CanvasDraw : public test::TrecordingCanvasTest {};

double rectArea(const TcoRect& r) { return (r.right - r.left) * (r.top - r.bottom); }

// Rounded outlines asked for again are kept: after every change that cuts the corners otherwise
// (the zoom, the lit-edge mode, the radii, the place), each asked three times, the outline is
// point for point the one worked out anew.
TEST_F(CanvasDraw, KeptRoundedOutlinesFollowEveryChange) {
    struct Tcase {
        const char* name;
        double zoom;  // pixels of the canvas's width, 200 at first
        TcoRect rect;
        double radius;
        bool edgeOnly;
        double localScale = 1;  // of a local transform
    };
    const TcoRect r{100, 400, 300, 300, true};
    const Tcase cases[] = {
        {"as at first", 200, r, 40, false},
        {"zoomed in", 800, r, 40, false},
        {"zoomed in a little", 210, r, 40, false},
        {"lit edges", 200, r, 40, true},
        {"radius", 200, r, 41, false},
        {"moved a hair", 200, TcoRect{100 + 1e-9, 400, 300 + 1e-9, 300, true}, 40, false},
        {"in a scaled local transform", 200, r, 40, false, 3},
        {"as at first again", 200, r, 40, false},
    };
    for (const Tcase& c : cases) {
        ASSERT_TRUE(canvas.mapWorldRect(TcoRect{0, 500, 1000, 0, true}, int32_t(c.zoom), 100));
        canvas.transform->push();
        canvas.transform->scale(c.localScale, c.localScale);
        canvas.edgeOnlyMode = c.edgeOnly;
        const TcornerRadii radii = makeCornerRadii(c.radius);
        TPs fresh;
        canvas.roundRectOutline(c.rect, radii, fresh);
        const TcoPointArray expected(fresh.points.begin(), fresh.points.begin() + fresh.count());
        for (int i = 0; i < 3; ++i) {
            const TcoPointArray kept = canvas.roundRectPolygon(c.rect, radii);
            ASSERT_EQ(kept.size(), expected.size()) << c.name << ", time " << i + 1;
            for (size_t k = 0; k < kept.size(); ++k) {
                EXPECT_EQ(kept[k].x, expected[k].x) << c.name << ", point " << k;
                EXPECT_EQ(kept[k].y, expected[k].y) << c.name << ", point " << k;
            }
        }
        canvas.transform->pop();
    }
    canvas.edgeOnlyMode = false;
}

TEST_F(CanvasDraw, RoundedRectangles) {
    const TcoRect r{100, 400, 300, 300, true};
    canvas.fillRoundRect(r, 0);
    canvas.strokeRoundRect(r, 0);
    canvas.fillRoundRectCorners(r, TcornerRadius4{});
    EXPECT_EQ(canvas.ops(), (Ops{"fillRect", "strokeRect", "fillRect"}));

    canvas.calls.clear();
    canvas.fillRoundRectXY(r, 40, 20);
    ASSERT_EQ(canvas.ops(), Ops{"fillPolygon"});
    const TcoPointArray& pts = canvas.calls[0].points;
    const double area = signedArea(pts);
    EXPECT_GT(area, 0);  // counter-clockwise
    EXPECT_NEAR(area, 200 * 100 - (4 - std::numbers::pi) * 40 * 20, 200);
    for (const TcoP& p : pts) {
        EXPECT_GE(p.x, 100 - 1e-9);
        EXPECT_LE(p.x, 300 + 1e-9);
    }
    // Starts on the bottom-right corner's arc.
    EXPECT_NEAR(pts.front().x, 260, 1e-9);
    EXPECT_NEAR(pts.front().y, 300, 1e-9);

    // Radii are limited to the rectangle: 0.499 of a side where both corners are round.
    canvas.calls.clear();
    canvas.fillRoundRect(r, 1000);
    for (const TcoP& p : canvas.calls[0].points) EXPECT_GE(p.y, 300 - 1e-9);
    EXPECT_GT(signedArea(canvas.calls[0].points), 0.7 * 200 * 100);

    // Stroking needs a pen and nudges the closing point.
    canvas.calls.clear();
    canvas.strokeRoundRectXY(r, 40, 20);
    EXPECT_TRUE(canvas.calls.empty());
    canvas.pen = 10;
    canvas.strokeRoundRectXY(r, 40, 20);
    ASSERT_EQ(canvas.ops(), Ops{"strokePolygon"});
    const TcoPointArray& s = canvas.calls[0].points;
    EXPECT_DOUBLE_EQ(s.back().y, s.front().y + 1e-5);

    // Drawing skips a rectangle that the clip cannot show.
    canvas.calls.clear();
    canvas.drawRoundRectXY(TcoRect{2000, 400, 2100, 300, true}, 4, 4);
    EXPECT_TRUE(canvas.calls.empty());
    canvas.drawRoundRectXY(r, 4, 4);
    EXPECT_EQ(canvas.ops(), (Ops{"fillPolygon", "strokePolygon"}));

    canvas.calls.clear();
    canvas.fillRoundRectTop(r, 30);
    const TcoPointArray& top = canvas.calls[0].points;
    EXPECT_EQ(top.front().x, 300);  // square bottom-right corner
    EXPECT_EQ(top.front().y, 300);
}

TEST_F(CanvasDraw, RectangleBands) {
    canvas.fillRectOutside(TcoRect{0, 100, 100, 0, true}, TcoRect{0, 80, 60, 20, true});
    // No left band (inner touches outer's left side).
    ASSERT_EQ(canvas.ops(), (Ops{"fillRect", "fillRect", "fillRect"}));
    double area = 0;
    for (const TcanvasCall& c : canvas.calls) area += rectArea(c.rect);
    EXPECT_DOUBLE_EQ(area, 100 * 100 - 60 * 60);

    canvas.calls.clear();
    canvas.fillRectExceptCorner(TcoRect{0, 100, 100, 0, true}, 30, 20);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_DOUBLE_EQ(rectArea(canvas.calls[0].rect) + rectArea(canvas.calls[1].rect), 100 * 100 - 30 * 20);

    canvas.calls.clear();
    canvas.drawRectQuad({0, 10}, {20, 10}, {20, 0}, {0, 0});
    canvas.drawRectQuad({0, 10}, {20, 12}, {20, 0}, {0, 0});
    EXPECT_EQ(canvas.ops(), Ops{"drawRect"});
}

TEST_F(CanvasDraw, CirclesAndTheClippedHalfCircle) {
    canvas.drawCircleInRect(TcoRect{100, 300, 300, 100, true});
    ASSERT_EQ(canvas.ops(), Ops{"drawCircle"});
    EXPECT_EQ(canvas.calls[0].x, 200);
    EXPECT_EQ(canvas.calls[0].y, 200);
    EXPECT_EQ(canvas.calls[0].r, 100);

    // The clip's bottom above the centre: the whole circle under the clip as it is.
    canvas.calls.clear();
    TRect saved;
    canvas.pushClip(TcoRect{0, 500, 1000, 250, true}, saved);
    canvas.drawCircleClipped(500, 200, 40);
    ASSERT_EQ(canvas.ops(), (Ops{"drawCircle", "hLine"}));
    EXPECT_EQ(canvas.calls[0].clip.Bottom, 49);
    EXPECT_EQ(canvas.calls[1].points[0].x, 460);
    canvas.popClip(saved);

    // Otherwise the circle is drawn under a clip cut at the centre, then the clip comes back.
    canvas.calls.clear();
    canvas.drawCircleClipped(500, 200, 40);
    ASSERT_EQ(canvas.ops(), (Ops{"drawCircle", "hLine"}));
    EXPECT_EQ(canvas.calls[0].clip.Bottom, 59);  // y 200 is device row 60
    EXPECT_EQ(canvas.clipRect.Bottom, 99);

    canvas.calls.clear();
    canvas.drawRingXYR(10, 20, 5);
    EXPECT_EQ(canvas.calls[0].rect.top, 25);
    EXPECT_EQ(canvas.calls[0].rect.left, 5);
}

TEST_F(CanvasDraw, ArcsAndKnobs) {
    canvas.strokeArcThrough({0, 0}, {100, 0}, true, {0, 100}, 100);
    ASSERT_EQ(canvas.ops(), Ops{"polyline"});
    const TcoPointArray& pts = canvas.calls[0].points;
    EXPECT_NEAR(pts.front().x, 100, 1e-9);
    EXPECT_NEAR(pts.back().y, 100, 1e-9);
    for (const TcoP& p : pts) EXPECT_NEAR(std::hypot(p.x, p.y), 100, 1e-9);

    const TcoPointArray cw = canvas.arcPoints({0, 0}, false, 0, std::numbers::pi / 2, 100);
    EXPECT_LT(cw[1].y, 0);  // clockwise from 0 the long way to pi/2

    canvas.calls.clear();
    canvas.drawExpandKnob(true, 50, 50, 20, 5);
    EXPECT_EQ(canvas.ops(), (Ops{"setFillColor", "fillCircle", "setPenColorWidth", "line", "line"}));
    EXPECT_EQ(canvas.calls[3].points[0].x, 35);
    EXPECT_EQ(canvas.calls[4].points[0].y, 65);

    canvas.calls.clear();
    canvas.strokeTabOutline(TcoRect{0, 100, 100, 0, true}, 80, 20);
    const TcoPointArray& tab = canvas.calls[0].points;
    EXPECT_EQ(tab.front().x, 100);
    EXPECT_EQ(tab.front().y, 0);
    EXPECT_EQ(tab.back().x, 0);
    for (const TcoP& p : tab) EXPECT_LE(p.y, 100 + 1e-9);
    EXPECT_NEAR(tab[1].y, 80, 1e-9);  // ry 20 below the top
    EXPECT_NEAR(tab[1].x, 100, 1e-9);
}

TEST_F(CanvasDraw, CurvePathsReduceToPrimitives) {
    TcurvePath rect;
    rect.setRect(TcoRect{0, 100, 100, 0, true});
    TcurvePath ellipse;
    ellipse.addEllipse(TcoRect{0, 100, 100, 0, true}, false);
    TcurvePath closed;
    closed.moveToXY(0, 0);
    closed.lineToXY(100, 0);
    closed.lineToXY(50, 80);
    closed.setClosed(true);
    TcurvePath open;
    open.moveToXY(0, 0);
    open.lineToXY(100, 0);
    TcurvePath twoFigures;
    twoFigures.moveToXY(0, 0);
    twoFigures.lineToXY(100, 0);
    twoFigures.lineToXY(50, 80);
    twoFigures.closeFigure();
    twoFigures.moveToXY(200, 0);
    twoFigures.lineToXY(300, 0);

    struct Case {
        const TcurvePath* path;
        Ops draw, fill, stroke;
    };
    const Case cases[] = {
        {&rect, {"drawRect"}, {"fillRect"}, {"strokeRect"}},
        {&ellipse, {"drawEllipse"}, {"fillEllipse"}, {"strokeEllipse"}},
        {&closed, {"drawPolygon"}, {"fillPolygon"}, {"strokePolygon"}},
        {&open, {"fillPolygon", "polyline"}, {"fillPolygon"}, {"polyline"}},
        {&twoFigures, {"drawPolyPolygon"}, {"fillPolyPolygon"}, {"strokePolygon", "polyline"}},
    };
    canvas.pen = 10;
    for (const Case& c : cases) {
        canvas.calls.clear();
        canvas.drawCurvePath(*c.path, false);
        EXPECT_EQ(canvas.ops(), c.draw);
        canvas.calls.clear();
        canvas.fillCurvePath(*c.path, false);
        EXPECT_EQ(canvas.ops(), c.fill);
        canvas.calls.clear();
        canvas.strokeCurvePath(*c.path, false);
        EXPECT_EQ(canvas.ops(), c.stroke);
    }

    // A pen of width 1e-8 strokes nothing.
    canvas.pen = 1e-8;
    canvas.calls.clear();
    canvas.strokeCurvePath(closed, true);
    EXPECT_TRUE(canvas.calls.empty());

    // Fill bounds are set only when the fill needs them.
    canvas.calls.clear();
    canvas.drawCurvePath(closed, true);
    EXPECT_EQ(canvas.ops(), Ops{"drawPolygon"});
    canvas.boundsNeeded = true;
    canvas.calls.clear();
    canvas.drawCurvePath(closed, true);
    ASSERT_EQ(canvas.ops(), (Ops{"setFillBounds", "drawPolygon"}));
    EXPECT_EQ(canvas.calls[0].rect.top, 80);
}

TEST_F(CanvasDraw, CurvePathsFlattenForThisCanvas) {
    // Arcs are cut for this canvas's resolution while it draws, whatever canvas is current.
    TcurvePath path;
    path.addRoundedRect(TroundedRect{TcoRect{0, 400, 400, 0, true}, makeCornerRadii(150)}, false);
    canvas.fillCurvePath(path, false);
    ASSERT_EQ(canvas.ops(), Ops{"fillPolygon"});
    const size_t coarse = canvas.calls[0].points.size();
    ASSERT_TRUE(canvas.mapWorldRect(TcoRect{0, 500, 1000, 0, true}, 2000, 1000));
    canvas.calls.clear();
    canvas.fillCurvePath(path, false);
    EXPECT_GT(canvas.calls[0].points.size(), coarse + 8);
    EXPECT_EQ(vxCurrentCanvas(), nullptr);
}

// Mappings and radii from a damaged doc: a world window of no extent or not finite is refused
// and the mapping stays; nothing is flattened under a local transform that is not finite; one
// path's points stay bounded across all its pieces however fine the device makes them; corner
// radii that are no number, infinite or huge draw a bounded outline.
TEST_F(CanvasDraw, DamagedMappingsAndRadiiAreRefusedBeforeFlattening) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const TcoRect& window :
         {TcoRect{0, 500, 0, 0, true}, TcoRect{0, 500, 1000, 500, true}, TcoRect{nan, 500, 1000, 0, true},
          TcoRect{0, inf, 1000, 0, true}, TcoRect{-inf, 500, inf, 0, true}}) {
        EXPECT_FALSE(canvas.mapWorldRect(window, 200, 100));
        EXPECT_EQ(canvas.scaleX, 0.2);
        EXPECT_EQ(canvas.scaleY, 0.2);
    }

    // A hundred turns of radius 1e12, each cut as finely as one arc may be.
    TcurvePath curves;
    curves.moveToXY(0, 0);
    for (int i = 0; i < 100; ++i) {
        TarcEndpoints turn;
        turn.x1 = 0, turn.y1 = i, turn.x2 = 0, turn.y2 = i + 1;
        turn.rx = turn.ry = 1e12;
        turn.largeArc = true;
        turn.sweep = i % 2 == 0;
        curves.addArc(turn);
    }
    canvas.pen = 10;
    for (double scale : {nan, inf}) {
        canvas.transform->push();
        canvas.transform->scale(scale, 1);
        canvas.calls.clear();
        canvas.drawCurvePath(curves, true);
        canvas.fillCurvePath(curves, true);
        canvas.strokeCurvePath(curves, true);
        canvas.strokeArc(TcoP{50, 50}, true, 0, 3, 20, 20);
        EXPECT_TRUE(canvas.calls.empty()) << scale;
        canvas.transform->pop();
    }
    EXPECT_TRUE(trevix::testing::runsWithinLimits({}, [&] {
        canvas.calls.clear();
        canvas.strokeCurvePath(curves, false);
        return canvas.calls.size() == 1 &&
            canvas.calls[0].points.size() <= size_t(TPs::maxFlattenedPoints) + (size_t(1) << 16);
    }));

    for (double r : {nan, inf, 1e308, -inf}) {
        canvas.calls.clear();
        canvas.fillRoundRect(TcoRect{0, 400, 400, 0, true}, r);
        ASSERT_EQ(canvas.calls.size(), 1u) << r;
        const TcoPointArray& p = canvas.calls[0].points;
        EXPECT_LT(p.size(), 100000u) << r;
        for (const TcoP& q : p) ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << r;
    }
}

TEST_F(CanvasDraw, SelectionMarks) {
    canvas.drawRectMarks(TcoRect{0, 100, 100, 0, true}, 10);
    // Every side: marks at steps of 40 from one corner, then the far corner (0, 40, 80, 100).
    int rings = 0;
    for (const TcanvasCall& c : canvas.calls) rings += c.op == "drawRing";
    EXPECT_EQ(rings, 16);
    EXPECT_EQ(canvas.calls[0].op, "setPenColorWidth");
    EXPECT_NEAR(canvas.calls[0].r, 10.0 / 3, 1e-12);

    canvas.calls.clear();
    canvas.drawRectMarks(TcoRect{0, 100, 100, 0, true}, 0);  // a step that cannot advance
    rings = 0;
    for (const TcanvasCall& c : canvas.calls) rings += c.op == "drawRing";
    EXPECT_EQ(rings, 8);

    canvas.calls.clear();
    canvas.drawEllipseMarks(TcoRect{0, 100, 200, 0, true}, 5);
    ASSERT_EQ(canvas.calls.size(), 10u);
    const TcoRect& diagonal = canvas.calls[6].rect;  // the mark at pi/4
    EXPECT_NEAR((diagonal.left + diagonal.right) / 2, 100 + 100 * std::cos(std::numbers::pi / 4), 1e-9);
}

TEST_F(CanvasDraw, RestoringFromTheBuffer) {
    TrecordingCanvas buffer;
    canvas.restoreFromBuffer(TcoRect{0, 10, 10, 0, true});  // no buffer: nothing
    EXPECT_TRUE(canvas.calls.empty());
    canvas.bufferCanvas = &buffer;

    // Width 0 still restores two pixels (10 units) to each side of every side line.
    canvas.restoreFrameFromBuffer(TcoRect{100, 400, 300, 200, true}, 0);
    ASSERT_EQ(canvas.ops(), (Ops{"blitCanvas", "blitCanvas", "blitCanvas", "blitCanvas"}));
    const TcoRect& left = canvas.calls[0].rect;
    EXPECT_DOUBLE_EQ(left.left, 90);
    EXPECT_DOUBLE_EQ(left.right, 110);
    EXPECT_DOUBLE_EQ(left.top, 410);
    const TcoRect& bottom = canvas.calls[3].rect;
    EXPECT_DOUBLE_EQ(bottom.bottom, 190);
    EXPECT_DOUBLE_EQ(bottom.top, 210);

    // Marks: the square of max(s, one pixel) + 1.5 pixels about each mark.
    canvas.calls.clear();
    canvas.restorePointMarks({{50, 50}}, 2);
    EXPECT_DOUBLE_EQ(canvas.calls[0].rect.left, 50 - 12.5);

    // Under a rotation the transformed bounds are restored untransformed.
    canvas.calls.clear();
    canvas.transform->rotate(std::numbers::pi / 4);
    canvas.restoreFromBuffer(TcoRect{0, 10, 10, 0, true});
    ASSERT_EQ(canvas.ops(), Ops{"blitCanvas"});
    EXPECT_NEAR(canvas.calls[0].rect.right - canvas.calls[0].rect.left, 10 * std::sqrt(2.0), 1e-9);
    EXPECT_FALSE(canvas.transform->isIdentity());  // given back afterwards
}

TEST_F(CanvasDraw, CanvasImagesSkipTheExclusion) {
    TrecordingCanvas source;
    const TcoRect rect{0, 100, 100, 0, true};
    source.onGetExcludeRect = [](TcoRect& e) { e = TcoRect{20, 70, 60, 30, true}; };
    canvas.drawCanvasImage(rect, source);
    ASSERT_EQ(canvas.calls.size(), 4u);
    double area = 0;
    for (const TcanvasCall& c : canvas.calls) area += rectArea(c.rect);
    EXPECT_DOUBLE_EQ(area, 100 * 100 - 40 * 40);

    // Covered wholly: nothing is copied.
    canvas.calls.clear();
    source.onGetExcludeRect = [](TcoRect& e) { e = TcoRect{-10, 110, 110, -10, true}; };
    canvas.drawCanvasImage(rect, source);
    EXPECT_TRUE(canvas.calls.empty());

    // Without the exclusion the whole rectangle; the source lends its matrix for the time of
    // the copy only.
    source.useExcludeRect = false;
    canvas.transform->translate(5, 5);
    canvas.drawCanvasImage(rect, source);
    EXPECT_EQ(canvas.ops(), Ops{"blitCanvas"});
    EXPECT_TRUE(source.transform->isIdentity());
}

TEST_F(CanvasDraw, TextWrappersAndStateDefaults) {
    canvas.textOutAll(u"abc", 1, 2);  // the base draws no text
    double w = 1, h = 1;
    canvas.textExtentAll(w, h, u"abc");
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(canvas.textWidthRefAll(u"abc"), 0);
    EXPECT_EQ(canvas.textValue, -1.0);
    EXPECT_TRUE(canvas.lastMetafileOk());
    EXPECT_FALSE(canvas.rasterMarksDrawn);
    canvas.createCaret(0, 0, 1, 10);
    EXPECT_TRUE(canvas.rasterMarksDrawn);

    canvas.setPenColor(0xFF000000);
    EXPECT_EQ(canvas.pen, 50);  // the standard small length
    canvas.pen = 10;
    const TcoRect r = canvas.penAdjustedRect(TcoRect{0, 100, 100, 0, true}, 1);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 95);
}

}  // namespace
}  // namespace trevix
