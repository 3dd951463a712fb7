// Rectangles, stars and ellipses: their records, outlines, presets and SVG.
#include "shapesTestSupport.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/svgWriterSys.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeEllipse.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxShapePresets.h"

namespace trevix::testing {

namespace {

constexpr double pi = std::numbers::pi;

std::string objectBytes(T2obj& o) {
    return bytesOf([&](TvxFile& f) { o.u_write(f); });
}

std::unique_ptr<T2obj> readBack(const std::string& bytes) { return TCSystem::readObject(*fileOver(bytes)); }

std::string svgOf(T2obj& o) {
    return written([&](TvxFile& f) { o.svgExport(f); });
}

std::string pathDataOf(TgeCurve& c) {
    return written([&](TvxFile& f) { c.svgPathData(f); });
}

bool near(const TcoP& a, const TcoP& b, double tol = 1e-6) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

// The angle of the outline point about the centre, in [0, 2 pi).
double angleAbout(const TcoP& c, const TcoP& p) { return normAngle(std::atan2(p.y - c.y, p.x - c.x)); }

}  // namespace

using TgeShapes = TshapesParts;

TEST_F(TgeShapes, EveryKindRoundTripsWithItsDefaultsAndVariants) {
    struct Tcase {
        const char* name;
        std::function<TgeCurve*(TCSystem&)> make;
        std::function<void(TgeCurve&)> check;
    };
    const std::vector<Tcase> cases = {
        {"square rectangle", [](TCSystem& cs) { return newRect(cs); },
         [](TgeCurve& c) {
             auto& r = dynamic_cast<TgeRect&>(c);
             EXPECT_EQ(r.rounded, 0);
             EXPECT_FALSE(r.headerBit(hdr::kindExtra));
         }},
        {"rounded rectangle, radii kept as singles",
         [](TCSystem& cs) {
             TgeRect* r = newRect(cs);
             r->setRoundCorners(300.3, 120);
             return r;
         },
         [](TgeCurve& c) {
             auto& r = dynamic_cast<TgeRect&>(c);
             EXPECT_EQ(r.rounded, 1);
             EXPECT_EQ(r.cornerRx, 300.3f);
             EXPECT_EQ(r.cornerRy, 120.0f);
         }},
        {"mirrored rectangle",
         [](TCSystem& cs) {
             TgeRect* r = newRect(cs);
             r->setCorners({0, 900}, {1200, 900}, {1200, 0}, {0, 0}, nullptr);
             return r;
         },
         [](TgeCurve& c) { EXPECT_TRUE(near(c.points->points[0], {0, 900})); }},
        {"default star", [](TCSystem& cs) { return newStar(cs); },
         [](TgeCurve& c) {
             auto& s = dynamic_cast<TgeStar&>(c);
             EXPECT_EQ(s.pointCount, 5);
             EXPECT_EQ(s.density, 2.0);
             EXPECT_EQ(s.turnSteps, 12);
             EXPECT_TRUE(s.isCircular());
         }},
        {"turned elliptic star of 24 points with its spare bytes",
         [](TCSystem& cs) {
             TgeStar* s = newStar(cs);
             s->setPointCountIndex(9);
             s->setDensityIndex(3);
             s->setTurn(7);
             s->setCircular(false);
             s->spare1 = 9;
             s->spare2 = 200;
             return s;
         },
         [](TgeCurve& c) {
             auto& s = dynamic_cast<TgeStar&>(c);
             EXPECT_EQ(s.pointCount, 24);
             EXPECT_DOUBLE_EQ(s.density, 6.5);
             EXPECT_EQ(s.turn, 7);
             EXPECT_EQ(s.form, TgeStar::formElliptic);
             EXPECT_EQ(s.spare1, 9);
             EXPECT_EQ(s.spare2, 200);
         }},
        {"ellipse", [](TCSystem& cs) { return newEllipse(cs); },
         [](TgeCurve& c) { EXPECT_EQ(c.typeCaption(), "Ellipse"); }},
        {"circle turned into a hole",
         [](TCSystem& cs) {
             TgeEllipse* e = newCircle(cs);
             e->toggleHoleSolid();
             return e;
         },
         [](TgeCurve& c) {
             EXPECT_EQ(c.typeCaption(), "Circle");
             EXPECT_FALSE(c.isCounterClockwise());
         }},
    };
    for (const Tcase& k : cases) {
        SCOPED_TRACE(k.name);
        TCSystem cs;
        TgeCurve* made = k.make(cs);
        const std::string bytes = objectBytes(*made);
        std::unique_ptr<T2obj> back = readBack(bytes);
        ASSERT_TRUE(back);
        auto* c = dynamic_cast<TgeCurve*>(back.get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->u_classid(), made->u_classid());
        EXPECT_EQ(objectBytes(*c), bytes);
        k.check(*c);
        // A copy carries the same record.
        std::unique_ptr<Tdim> copy = made->u_createCopy();
        auto* copied = dynamic_cast<TgeCurve*>(copy.get());
        ASSERT_NE(copied, nullptr);
        k.check(*copied);
    }
}

TEST_F(TgeShapes, ARectangleReadWithoutItsBitHasSquareCorners) {
    TCSystem cs;
    TgeRect* r = newRect(cs);
    r->setRoundCorners(100, 100);
    std::string bytes = objectBytes(*r);
    // Without the bit the reader takes nothing after the shape record, so the same record minus
    // the nine bytes reads as square.
    r->rounded = 0;
    const std::string square = objectBytes(*r);
    EXPECT_EQ(square.size() + 9, bytes.size());
    std::unique_ptr<T2obj> back = readBack(square);
    EXPECT_EQ(dynamic_cast<TgeRect&>(*back).rounded, 0);
    EXPECT_EQ(dynamic_cast<TgeRect&>(*back).cornerRx, 0.0f);
}

TEST_F(TgeShapes, RoundedCornersAreDrawnAtMostAlmostHalfTheSides) {
    TsvgWriterSys sys;
    TCSystem cs;
    TgeRect* r = newRect(cs);
    r->setCorners({0, 0}, {1000, 0}, {1000, 400}, {0, 400}, nullptr);
    // Radii that are not positive change nothing.
    r->setRoundCorners(0, 5);
    r->setRoundCorners(5, 0);
    EXPECT_EQ(r->rounded, 0);
    EXPECT_EQ(r->builtOutline().count(), 4);

    r->setRoundCorners(900, 900);
    double rx = 0, ry = 0;
    r->drawnRadii(rx, ry);
    EXPECT_DOUBLE_EQ(rx, 499);
    EXPECT_DOUBLE_EQ(ry, 0.499 * 400);
    TcoRect b;
    r->builtOutline().bounds(b);
    EXPECT_NEAR(b.left, 0, 1e-9);
    EXPECT_NEAR(b.right, 1000, 1e-9);
    EXPECT_NEAR(b.top, 400, 1e-9);
    // The first corner arc starts at angle pi about (rx, ry) and runs counter-clockwise.
    EXPECT_TRUE(near(r->builtOutline().points[0], {0, ry}));
    EXPECT_TRUE(r->isCounterClockwise());
    EXPECT_GT(signedArea2(pointsOf(r->builtOutline())), 0);
    // The element keeps the stored radii.
    const std::string svg = svgOf(*r);
    EXPECT_NE(svg.find(" rx=\"900\""), std::string::npos) << svg;
    EXPECT_EQ(svg.find(" ry="), std::string::npos) << "ry equals rx";
    r->setRoundCorners(900, 300);
    EXPECT_NE(svgOf(*r).find(" ry=\"300\""), std::string::npos);
}

TEST_F(TgeShapes, AMirroredRectangleKeepsItsPointOrderAndRunsItsCornersClockwise) {
    TCSystem cs;
    TgeRect* r = newRect(cs);
    r->setCorners({0, 400}, {1000, 400}, {1000, 0}, {0, 0}, nullptr);
    r->setRoundCorners(100, 100);
    const TcoPointArray o = pointsOf(r->builtOutline());
    // The first arc runs from angle pi about (100, 300) up to pi / 2: from (0, 300) to (100, 400).
    EXPECT_TRUE(near(o.front(), {0, 300}));
    EXPECT_LT(signedArea2(o), 0);
    // The first corner's arc reaches the top edge before the second corner begins.
    bool reachedTop = false;
    for (const TcoP& p : o) {
        if (near(p, {100, 400})) reachedTop = true;
        if (p.x > 500) {
            EXPECT_TRUE(reachedTop);
            break;
        }
    }
}

TEST_F(TgeShapes, StarPresetsDensitiesAndTurns) {
    TCSystem cs;
    TgeStar* s = newStar(cs);
    // A new point count takes the first whole-numbered density of its row.
    struct Tpreset {
        int32_t index;
        int32_t points;
        double density;
    };
    for (const Tpreset& p : std::vector<Tpreset>{{0, 5, 2.0}, {4, 9, 2.0}, {7, 14, 3.0}, {8, 16, 4.0}, {9, 24, 5.0}}) {
        s->setPointCountIndex(p.index);
        EXPECT_EQ(s->pointCount, p.points);
        EXPECT_DOUBLE_EQ(s->density, p.density) << p.points;
        EXPECT_EQ(s->pointCountIndex(), p.index);
    }
    // Invalid indexes change nothing.
    s->setPointCountIndex(10);
    s->setDensityIndex(14);
    s->setDensityIndex(-1);
    EXPECT_EQ(s->pointCount, 24);
    EXPECT_DOUBLE_EQ(s->density, 5.0);
    EXPECT_EQ(s->densityIndex(), 0);
    // A count read from a file has no presets.
    s->pointCount = 11;
    EXPECT_EQ(s->pointCountIndex(), -1);
    double d = 0;
    EXPECT_FALSE(s->densityPreset(0, d));

    s->setPointCountIndex(0);
    s->setTurn(12);
    EXPECT_EQ(s->turn, 0);
    s->setTurn(6);
    EXPECT_DOUBLE_EQ(s->startAngle(), pi / 2 + 2 * pi * 6 / 60);
    double a = 0;
    EXPECT_TRUE(s->turnAngle(11, a));
    EXPECT_FALSE(s->turnAngle(12, a));
}

TEST_F(TgeShapes, StarOutlinesFollowDensityTurnAndOrientation) {
    TCSystem cs;
    TgeStar* s = newStar(cs);
    const TcoP c{1250, 1250};
    // The pentagram: inner points on the lines between the outer ones.
    TcoPointArray o = pointsOf(s->builtOutline());
    ASSERT_EQ(o.size(), 10u);
    EXPECT_TRUE(near(o[0], {1250, 2500}, 1e-6)) << "the first point points up";
    const double x = (o[1].x - o[8].x) * (o[2].y - o[8].y) - (o[1].y - o[8].y) * (o[2].x - o[8].x);
    EXPECT_NEAR(x, 0, 1e-3) << "inner point 1 on the line from outer 8 to outer 2";
    // Density 1.5 is fatter.
    s->setDensityIndex(0);
    o = pointsOf(s->builtOutline());
    EXPECT_NEAR(std::hypot(o[1].x - c.x, o[1].y - c.y) / 1250, std::cos(0.3 * pi) / std::cos(0.1 * pi), 1e-9);
    EXPECT_NEAR(std::cos(0.3 * pi) / std::cos(0.1 * pi), 0.618, 1e-3);
    // Turned: the first point leaves the top.
    s->setTurn(6);
    o = pointsOf(s->builtOutline());
    EXPECT_NEAR(angleAbout(c, o[0]), pi / 2 + 2 * pi * 6 / 60, 1e-9);
    // Clockwise points lay the vertices out clockwise from the same start.
    const double ccwSecond = angleAbout(c, o[1]);
    s->toggleHoleSolid();
    o = pointsOf(s->builtOutline());
    EXPECT_NEAR(angleAbout(c, o[0]), pi / 2 + 2 * pi * 6 / 60, 1e-9);
    EXPECT_NEAR(angleAbout(c, o[1]), normAngle(2 * (pi / 2 + 2 * pi * 6 / 60) - ccwSecond), 1e-9);
    EXPECT_LT(signedArea2(o), 0);
}

TEST_F(TgeShapes, CircularFormsSquareTheirBoxByMovingTheLowerEdge) {
    TCSystem cs;
    TgeStar* s = newStar(cs);
    s->setCircular(false);
    EXPECT_TRUE(s->freeAspect);
    s->points->setXY(0, 0, -500);
    s->points->setXY(1, 2500, -500);
    s->setCircular(false);  // already elliptic: nothing
    EXPECT_EQ(s->box().bottom, -500);
    s->setCircular(true);
    EXPECT_FALSE(s->freeAspect);
    EXPECT_EQ(s->box().top, 2500);
    EXPECT_EQ(s->box().bottom, 0);

    // A new ellipse is a 2500 square of form 3; only the circle squares itself when resized.
    TgeEllipse* e = newEllipse(cs);
    EXPECT_EQ(e->form, TgeEllipse::formEllipse);
    EXPECT_EQ(e->radiusX(), 1250);
    EXPECT_EQ(e->radiusY(), 1250);
    e->setBox(TcoRect{0, 1000, 3000, 0, true});
    EXPECT_NEAR(e->box().top - e->box().bottom, 1000 - e->penWidth(), 0.01);  // the outline is a polygon
    TgeEllipse* circle = newCircle(cs);
    circle->points->setXY(0, 0, 0);
    circle->points->setXY(1, 3000, 0);
    circle->points->setXY(2, 3000, 1000);
    circle->points->setXY(3, 0, 1000);
    circle->normalize();
    EXPECT_EQ(circle->box().top, 1000);
    EXPECT_EQ(circle->box().bottom, -2000);
}

TEST_F(TgeShapes, EllipsesAreCutByTheirSizeOnScreen) {
    TCSystem cs;
    TgeEllipse* e = newEllipse(cs);
    // A circle of radius 1250 has the perimeter 2500 pi; a tenth of it is 785.4 units.
    struct Tcase {
        double pixels;  // the tenth of the perimeter on screen
        int32_t points;
    };
    for (const Tcase& k : std::vector<Tcase>{{10, 40}, {45, 60}, {200, 200}}) {
        TscaleCanvas canvas(k.pixels / (2500 * pi / 10));
        TcurrentCanvasScope scope(&canvas);
        e->outline.reset();
        EXPECT_EQ(e->builtOutline().count(), k.points) << k.pixels;
    }
    // Points closer than two pixels to the last one kept are left out, but the last stays.
    TscaleCanvas coarse(10 / (2500 * pi / 10));
    TcurrentCanvasScope scope(&coarse);
    e->setRadiusX(10);
    e->setRadiusY(10);
    e->outline.reset();
    const TcoPointArray o = pointsOf(e->builtOutline());
    EXPECT_LT(o.size(), 40u);
    EXPECT_TRUE(near(o.back(), e->pointAt(2 * pi * 39 / 40)));
}

TEST_F(TgeShapes, AReversedEllipseRunsDownwardAndKeepsItsBoxAndUpperEdge) {
    TCSystem cs;
    TgeEllipse* e = newEllipse(cs);
    e->setRadiusY(500);
    const TcoRect before = e->box();
    e->toggleHoleSolid();
    const TcoRect after = e->box();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(e->radiusX(), 1250);
    const TcoPointArray o = pointsOf(e->builtOutline());
    const TcoP c = e->centre();
    EXPECT_TRUE(near(o[0], {c.x + 1250, c.y}));
    EXPECT_LT(o[1].y, c.y) << "from 2 pi downward";
    e->setRadiusY(200);
    EXPECT_EQ(e->box().top, before.top);
    EXPECT_EQ(e->box().bottom, before.top - 400);
    // The angle of a point and the point at an angle agree.
    EXPECT_NEAR(e->angleOf(e->pointAt(2.5)), 2.5, 1e-12);
}

TEST_F(TgeShapes, SvgElementsAndPathData) {
    TsvgWriterSys sys;
    TCSystem cs;
    TgeRect* r = newRect(cs);
    EXPECT_NE(svgOf(*r).find("<rect"), std::string::npos);
    EXPECT_EQ(pathDataOf(*r), "M 0,0 L 2500,0 2500,2500 0,2500 Z");
    r->setRoundCorners(100, 100);
    // Four sides and four corners, counter-clockwise in doc units, so clockwise once y points down.
    EXPECT_EQ(pathDataOf(*r),
              "M 100,0 L 2400,0 A 100,100 0 0,1 2500,100 L 2500,2400 A 100,100 0 0,1 2400,2500 L 100,2500 "
              "A 100,100 0 0,1 0,2400 L 0,100 A 100,100 0 0,1 100,0 Z");
    TgeStar* s = newStar(cs);
    const std::string star = svgOf(*s);
    EXPECT_NE(star.find("<path"), std::string::npos);
    EXPECT_EQ(std::count(star.begin(), star.end(), 'L'), 1);
    EXPECT_NE(star.find("Z\"/>"), std::string::npos);
    TgeEllipse* e = newCircle(cs);
    EXPECT_NE(svgOf(*e).find("<ellipse"), std::string::npos);
    EXPECT_EQ(pathDataOf(*e), "M 2500,1250 A 1250,1250 0 0,1 0,1250 A 1250,1250 0 0,1 2500,1250 Z");
    e->toggleHoleSolid();
    EXPECT_EQ(pathDataOf(*e), "M 2500,1250 A 1250,1250 0 0,0 0,1250 A 1250,1250 0 0,0 2500,1250 Z");
}

// A pen drawn at half its width: geometry 0.4 to 0.6 widths inside the page border moves out by a
// quarter width, so that the stroke's outer border stays where the full pen would put it.
TEST_F(TgeShapes, AScaledPenKeepsItsOuterBorderAtThePageBorder) {
    TsvgWriterSys sys;
    TCSystem cs;
    const double w = cs.pageWidth, h = cs.pageHeight;  // the page runs from y = 0 down to -h
    auto halfPen = [](TgeCurve& c, bool scaled) {
        c.pen()->setColorWidth(0xFF000000, 100);
        c.pen()->widthScaled = scaled ? 1 : 0;
        c.pen()->setWidthScale(0.5);
    };
    auto outlineBox = [](TgeCurve& c) {
        c.pointsChanged();
        TcoRect b;
        c.builtOutline().bounds(b);
        return b;
    };
    struct Tcase {
        const char* name;
        bool scaled;
        TcoRect box;  // the shape's corners
        TcoRect expected;  // its outline's bounds
    };
    const Tcase cases[] = {
        {"left and top in their bands", true, {50, -50, 1000, -1000, true}, {25, -25, 1000, -1000, true}},
        {"right and bottom in their bands", true, {w - 1000, -1000, w - 45, -h + 55, true},
         {w - 1000, -1000, w - 20, -h + 30, true}},
        {"on the border and too far inside", true, {0, -61, 1000, -1000, true}, {0, -61, 1000, -1000, true}},
        {"a pen at full width", false, {50, -50, 1000, -1000, true}, {50, -50, 1000, -1000, true}},
    };
    for (const Tcase& t : cases) {
        SCOPED_TRACE(t.name);
        const TcoRect& r = t.box;
        TgeRect* rect = newRect(cs);
        rect->setCorners({r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}, nullptr);
        halfPen(*rect, t.scaled);
        const TcoRect b = outlineBox(*rect);
        EXPECT_NEAR(b.left, t.expected.left, 1e-9);
        EXPECT_NEAR(b.top, t.expected.top, 1e-9);
        EXPECT_NEAR(b.right, t.expected.right, 1e-9);
        EXPECT_NEAR(b.bottom, t.expected.bottom, 1e-9);
        // The stored corners stay.
        EXPECT_EQ(rect->points->points[0].x, r.left);

        TgeFreeCurve* curve = new TgeFreeCurve();
        cs.addObject(curve);
        curve->setFromPoints(0, {{r.left, r.top}, {r.right, r.bottom}}, nullptr, false);
        halfPen(*curve, t.scaled);
        const TcoRect cb = outlineBox(*curve);
        EXPECT_NEAR(cb.left, t.expected.left, 1e-9);
        EXPECT_NEAR(cb.top, t.expected.top, 1e-9);
        EXPECT_NEAR(cb.right, t.expected.right, 1e-9);
    }

    // An ellipse whose left extreme lies in the band grows its x radius only.
    TgeEllipse* e = newEllipse(cs);
    halfPen(*e, true);
    e->points->assignArray({{50, -2000}, {1050, -2000}, {1050, -1000}, {50, -1000}}, 4);
    const TcoRect eb = outlineBox(*e);
    EXPECT_NEAR(eb.left, 25, 1e-6);
    EXPECT_NEAR(eb.right, 1075, 1e-6);
    EXPECT_NEAR(eb.top, -1000, 0.1);

    // The SVG element of a rectangle draws the corrected box, its path the stored corners.
    TgeRect* rect = newRect(cs);
    rect->setCorners({50, -1000}, {1000, -1000}, {1000, -50}, {50, -50}, nullptr);
    halfPen(*rect, true);
    const std::string svg = svgOf(*rect);
    EXPECT_NE(svg.find(" x=\"25\""), std::string::npos) << svg;
    EXPECT_NE(svg.find(" width=\"975\""), std::string::npos) << svg;
}

}  // namespace trevix::testing
